// The pair geometry: crossings, containment, least distances, sums and
// overlap lengths, their messages on bad input, and the topology of pairs
// that are not what the analysis normally gives.
#include "relations/PairGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/Geometry.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "support/HandShapes.h"
#include "support/PairObjects.h"

namespace {

using PairObjects::LineObject;
using PairObjects::MakeKernel;
using PairObjects::MakeRegion;
using PairObjects::RegionObject;
using PairObjects::Square;

using Texts = std::vector<std::string>;

// A typed null, because a bare nullptr would fit both the object and the element overloads of
// IsInside and GetMinDistance and leave the call ambiguous.
CSObject* const NoObject = nullptr;

TEST(PairGeometryTest, ElementCrossingsAndCommonStretches) {
    CSBinRelation rel;
    // Square takes the left x, the top y and the side, with y falling downwards: this one spans x
    // 0 to 100 and y 0 to -100.
    CSRegion a = MakeRegion(Square(0, 0, 100));
    CSRegion b = MakeRegion(Square(50, -50, 100));
    std::list<CPoint> list;
    // The second square's top edge cuts this one's right edge at (100, -50), and its left edge
    // cuts the bottom edge at (50, -100). The list follows the order of the first element's edges.
    EXPECT_EQ(DoIntersection(&rel, &a, &b, &list), 2);
    EXPECT_EQ(list, (std::list<CPoint>{{100, -50}, {50, -100}}));

    // Side by side on a common stretch of edge: both ends of the stretch,
    // and the corners where the other square's edges end on this one.
    CSRegion c = MakeRegion(Square(100, -40, 100));
    list.clear();
    // The returned count is not checked here, since a corner on the common stretch can be found by
    // more than one pair of edges. Only the count after removing duplicates is settled.
    DoIntersection(&rel, &a, &c, &list);
    EXPECT_EQ(RemoveDuplicatePoints(&list), 2);
    EXPECT_EQ(list, (std::list<CPoint>{{100, -40}, {100, -100}}));
}

// The crossings come in the order of the line's own walk even though the region is passed first.
// The line runs from x = 150 down to x = -50, so it reaches the right edge before the left one.
TEST(PairGeometryTest, LineRegionPairsWalkTheLineFirst) {
    auto region = RegionObject(Square(0, 0, 100));
    auto line = LineObject({{150, -50}, {-50, -50}});
    CSBinRelation rel;
    rel.m_pObjA = region.get();
    rel.m_pObjB = line.get();
    std::list<CPoint> list;
    // The region's edges first would give (0, -50) before (100, -50).
    DoIntersection(&rel, &region->m_Regions.front(), &line->m_Kernels.front(), &list);
    EXPECT_EQ(list, (std::list<CPoint>{{100, -50}, {0, -50}}));
    // Mode 1 crosses the kernels, any other mode the kernels' buffers.
    EXPECT_EQ(DoIntersection(&rel, region.get(), line.get(), &list, 1), 2);
    // The buffer's two long sides each cut the square's left and right edges, 2 * 2 = 4, while its
    // ends lie outside the square. The kernel alone gives 2.
    EXPECT_EQ(DoIntersection(&rel, region.get(), line.get(), &list, 0), 4);
}

TEST(PairGeometryTest, RemoveDuplicatePointsKeepsTheFirstInOrder) {
    std::list<CPoint> list{{1, 1}, {2, 2}, {1, 1}, {3, 3}, {2, 2}, {3, 3}};
    // The return value is the number of points left, not the number removed: six entries shrink to
    // three. Equal points need not be neighbours to count as duplicates.
    EXPECT_EQ(RemoveDuplicatePoints(&list), 3);
    EXPECT_EQ(list, (std::list<CPoint>{{1, 1}, {2, 2}, {3, 3}}));
    std::list<CPoint> one{{4, 4}};
    EXPECT_EQ(RemoveDuplicatePoints(&one), 1);
    EXPECT_EQ(RemoveDuplicatePoints(nullptr), 0);
}

TEST(PairGeometryTest, CrossingMessages) {
    ScopedMessageCapture messages;
    auto region = RegionObject(Square(0, 0, 100));
    auto text = RegionObject(Square(20, -20, 50));
    text->m_Type = ObjText;
    auto empty = RegionObject(Square(20, -20, 50));
    // The object keeps its type and loses only its elements, so the call gets past the type check
    // and stops at the empty list.
    empty->m_Regions.clear();
    CSBinRelation rel;
    // The list starts with a stale point so that the emptiness check below proves that the object
    // form clears it even when it fails.
    std::list<CPoint> list{{9, 9}};
    EXPECT_EQ(DoIntersection(nullptr, region.get(), region.get(), &list, 0), 0);
    EXPECT_EQ(DoIntersection(&rel, region.get(), text.get(), &list, 0), 0);
    EXPECT_EQ(DoIntersection(&rel, empty.get(), region.get(), &list, 0), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(DoIntersection(&rel, static_cast<CSElement*>(nullptr), &region->m_Regions.front(), &list), 0);
    // One message for each of the four failing calls, in call order. The whole text is compared,
    // so a change of wording or an extra message breaks the test.
    EXPECT_EQ(messages.Texts(), (Texts{"Error in: DoIntersection()\nAt least one ptr is NULL",
                                       "Error in: DoIntersection()\nUnhandled case -> Point???",
                                       "Error in: DoIntersection()\nNo Elements in List",
                                       "Error in: DoIntersection()\nAt least one element ptr is NULL"}));
}

TEST(PairGeometryTest, ContainmentNeedsTheWidenedRectangleInside) {
    ScopedMessageCapture messages;
    // The container's rectangle lies 8 beyond its outline, the element's
    // rectangle is widened by 20: inside from a gap of 12 on.
    auto outer = RegionObject(Square(1000, -1000, 400));
    struct Row {
        int gap, inside;
    };
    for (const Row r : {Row{11, 0}, Row{12, 1}, Row{100, 1}}) {
        // The inner square keeps the same gap on all four sides. At gap 11 it spans x 1011 to
        // 1389, widened to 991 to 1409, one too far for the container's 992 to 1408. At gap 12 the
        // widened rectangle is exactly 992 to 1408, so touching borders count as inside.
        CSRegion inner = MakeRegion(Square(1000 + r.gap, -1000 - r.gap, 400 - 2 * r.gap));
        EXPECT_EQ(IsInside(&inner, outer.get()), r.inside) << r.gap;
    }
    // Partly outside: a vertex outside the outline.
    CSRegion across = MakeRegion(Square(1300, -1100, 200));
    EXPECT_EQ(IsInside(&across, outer.get()), 0);

    auto inner = RegionObject(Square(1100, -1100, 200));
    EXPECT_EQ(IsInside(inner.get(), outer.get()), 1);
    // Containment is not symmetric: the same pair the other way round must fail.
    EXPECT_EQ(IsInside(outer.get(), inner.get()), 0);
    auto line = LineObject({{1100, -1200}, {1300, -1250}});
    EXPECT_EQ(IsInside(line.get(), outer.get()), 1);
    inner->m_Type = ObjCurve; // neither region nor line: inside by its rectangle alone
    EXPECT_EQ(IsInside(inner.get(), outer.get()), 1);
    // No message so far, so each 0 above is a real answer and not an error return.
    EXPECT_TRUE(messages.Texts().empty());

    // The same geometry was inside a moment ago. As a point object it gives 0 with a message,
    // because the type is turned away before any geometry counts.
    inner->m_Type = ObjPoint;
    EXPECT_EQ(IsInside(inner.get(), outer.get()), 0);
    // The two nulls reach different overloads, object and element, which report with different
    // texts.
    EXPECT_EQ(IsInside(NoObject, outer.get()), 0);
    EXPECT_EQ(IsInside(static_cast<CSElement*>(nullptr), outer.get()), 0);
    EXPECT_EQ(messages.Texts(), (Texts{"IsInside( ObjA, ObjB)\nPoint not yet implemented",
                                       "Error in: IsInside( ObjA, ObjB)\nAt least one obj ptr is NULL",
                                       "Error in: IsInside( )\nAt least one ptr is NULL"}));
}

TEST(PairGeometryTest, LeastDistances) {
    ScopedMessageCapture messages;
    auto a = RegionObject(Square(1000, -1000, 400));
    auto b = RegionObject(Square(1410, -1100, 100));
    // The first square ends at x = 1400, the second starts at x = 1410, and their heights overlap,
    // so the gap is purely horizontal.
    EXPECT_EQ(GetMinDistance(a.get(), b.get()), 10.0);
    // A line object answers with its buffer: 8 on either side of the kernel.
    auto line = LineObject({{1420, -1600}, {1420, -1450}});
    // Nearest are the square's corner (1400, -1400) and the buffer's corner (1412, -1450), 12
    // across and 50 down. The buffer widens the line sideways but does not lengthen it; a longer
    // one would shrink the 50.
    EXPECT_EQ(GetMinDistance(a.get(), line.get()), std::hypot(12.0, 50.0));
    EXPECT_EQ(GetMinDistance(&a->m_Regions.front(), &b->m_Regions.front()), 10.0);
    EXPECT_EQ(GetMinDistance(static_cast<const CSElement*>(&a->m_Regions.front()), CPoint(1200, -900)),
              100.0);
    // The point form asks the kernels, not the buffers.
    EXPECT_EQ(GetMinDistance(line.get(), CPoint(1400, -1500)), 20.0);
    // The square's centre is 200 from its outline. A point inside a region gets its distance to
    // the edge, not 0.
    EXPECT_EQ(GetMinDistance(a.get(), CPoint(1200, -1200)), 200.0);
    EXPECT_TRUE(messages.Texts().empty());

    // Objects without their elements are at distance 0, silently.
    auto noRegions = RegionObject(Square(0, 0, 10));
    noRegions->m_Regions.clear();
    auto noKernels = LineObject({{0, 0}, {100, 0}});
    noKernels->m_Kernels.clear();
    EXPECT_EQ(GetMinDistance(NoObject, a.get()), 0.0);
    EXPECT_EQ(GetMinDistance(noRegions.get(), a.get()), 0.0);
    EXPECT_EQ(GetMinDistance(a.get(), noKernels.get()), 0.0);
    EXPECT_TRUE(messages.Texts().empty());

    auto text = RegionObject(Square(0, 0, 10));
    text->m_Type = ObjText;
    // A text object gives 0 on either side, as missing elements do, but not silently: these two
    // calls add the first two texts expected below.
    EXPECT_EQ(GetMinDistance(text.get(), a.get()), 0.0);
    EXPECT_EQ(GetMinDistance(a.get(), text.get()), 0.0);
    CSRegion nothing;
    // A single point makes no edge, so there is nothing to measure to and the answer is
    // UndefinedDistance.
    CSLine onePoint = MakeKernel({{5, 5}}, 8);
    // Where the object pairs above answer 0, the element and point forms answer UndefinedDistance.
    // The tests below start their minimum from that value, so it must not be smaller than a real
    // distance.
    EXPECT_EQ(GetMinDistance(&nothing, &a->m_Regions.front()), UndefinedDistance);
    EXPECT_EQ(GetMinDistance(static_cast<const CSElement*>(&onePoint), CPoint(0, 0)), UndefinedDistance);
    EXPECT_EQ(GetMinDistance(NoObject, CPoint(0, 0)), UndefinedDistance);
    EXPECT_EQ(GetMinDistance(noRegions.get(), CPoint(0, 0)), UndefinedDistance);
    EXPECT_EQ(GetMinDistance(noKernels.get(), CPoint(0, 0)), UndefinedDistance);
    EXPECT_EQ(GetMinDistance(text.get(), CPoint(0, 0)), UndefinedDistance);
    // Eight calls but seven messages: the last one, a text object against a point, returns
    // UndefinedDistance without a message.
    EXPECT_EQ(messages.Texts(),
              (Texts{"Error in: GetMinDistance()\nUnhandled case -> Point???",
                     "Error in: DoIntersection()\nUnhandled case -> Point???",
                     "Error in: GetMinDistance()\nAt least one element ptr is NULL",
                     "Error in: GetMinDistance()\nElement Ptr is NULL or no points in elements",
                     "Error in: GetMinDistance()\nObject Ptr is NULL",
                     "Error in: GetMinDistance()\nNo Regions in Object",
                     "Error in: GetMinDistance()\nNo Kernels in Object"}));
}

// The searches pass over edges whose boxes are far off; the answers are
// those of trying every edge.
TEST(PairGeometryTest, PrunedSearchesAnswerAsTheFullOnes) {
    // A constant seed, so that a failing trial number can be run again with the same shapes.
    std::mt19937 rng(31337);
    // At least two points, so that every random element has at least one edge.
    std::uniform_int_distribution<int> coord(-400, 400), count(2, 40);
    auto randomElement = [&](CSElement& e) {
        const int n = count(rng);
        for (int i = 0; i < n; ++i)
            e.AddPoint({coord(rng), coord(rng)});
    };
    // The reference answer: the least distance from the point to every edge, with no edge passed
    // over.
    auto fullDistance = [](const CSElement& e, CPoint p) {
        double best = UndefinedDistance;
        // a and b move together, so each turn is one edge between neighbouring points. The list
        // must not be empty, since std::next would then step past its end.
        for (auto a = e.m_PointList.begin(), b = std::next(a); b != e.m_PointList.end(); ++a, ++b) {
            CPoint nearest;
            best = std::min(best, GetPointSegmentDistance(a->Pt(), b->Pt(), p, nearest));
        }
        return best;
    };
    // Pen-like outlines too: long walks of small steps, near each other or
    // apart, whose edges fall into many blocks of neighbouring edges.
    std::uniform_int_distribution<int> step(-25, 25), walkCount(2, 300), offset(-900, 900);
    // Each step moves at most 25 in x and in y, so no edge is longer than about 35, unlike the
    // random elements, whose edges can span the whole range.
    auto walk = [&](CSElement& e, CPoint from) {
        const int n = walkCount(rng);
        for (int i = 0; i < n; ++i) {
            e.AddPoint(from);
            from += CSize(step(rng), step(rng));
        }
    };
    CSBinRelation rel;
    for (int trial = 0; trial < 600; ++trial) {
        CSRegion e1, e2;
        if (trial < 300) {
            randomElement(e1);
            randomElement(e2);
        } else {
            walk(e1, CPoint(0, 0));
            // The second walk starts up to 900 away in each direction, so some pairs run into each
            // other and others lie far apart, where passing over edges matters.
            walk(e2, CPoint(offset(rng), offset(rng)));
        }
        // The least distance is taken from the vertices of each element to the edges of the other,
        // both ways round. Crossing elements therefore do not give 0: edges (0, 0)-(10, 0) and (5,
        // -5)-(5, 5) cross, yet the answer is 5.
        double full = UndefinedDistance;
        for (const PPoint& p : e1.m_PointList)
            full = std::min(full, fullDistance(e2, p.Pt()));
        for (const PPoint& p : e2.m_PointList)
            full = std::min(full, fullDistance(e1, p.Pt()));
        // Compared exactly and not within a tolerance: the search may skip edges, but it must
        // reach the very same double.
        ASSERT_EQ(GetMinDistance(&e1, &e2), full) << trial;
        for (int k = 0; k < 20; ++k) {
            const CPoint p(coord(rng), coord(rng));
            ASSERT_EQ(GetMinDistance(static_cast<const CSElement*>(&e1), p), fullDistance(e1, p)) << trial;
        }
        std::list<CPoint> crossings, expected;
        DoIntersection(&rel, &e1, &e2, &crossings);
        // Every edge of the first element against every edge of the second, in that nesting. The
        // lists are compared as they stand, so the search must keep the order and the repeated
        // points too.
        for (auto a = e1.m_PointList.begin(), b = std::next(a); b != e1.m_PointList.end(); ++a, ++b)
            for (auto c = e2.m_PointList.begin(), d = std::next(c); d != e2.m_PointList.end(); ++c, ++d) {
                std::array<CPoint, 2> out;
                // The code is used as the number of points filled into out, at most two.
                const int code = GetSegmentIntersection(a->Pt(), b->Pt(), c->Pt(), d->Pt(), out);
                for (int i = 0; i < code; ++i)
                    expected.push_back(out[i]);
            }
        ASSERT_EQ(crossings, expected) << trial;
    }
}

// Objects of several elements: the least distance of a run that keeps the
// elements' edges, which searches the element pairs from the nearest boxes
// on, is the least of every pair's, with the same messages.
TEST(PairGeometryTest, ObjectsOfManyElementsAnswerAsEveryElementPair) {
    std::mt19937 rng(2718);
    // One to six loops scattered up to 1500 around a common point, so that the boxes of the
    // elements lie at very different distances from the other object.
    auto regionObject = [&](CPoint around) {
        auto o = std::make_unique<CSObject>();
        o->m_Type = ObjRegion;
        const int n = HandShapes::Int(rng, 1, 6);
        for (int k = 0; k < n; ++k) {
            const CPoint centre(around.x + HandShapes::Int(rng, -1500, 1500),
                                around.y + HandShapes::Int(rng, -1500, 1500));
            o->m_Regions.push_back(MakeRegion(HandShapes::Loop(rng, centre, HandShapes::Real(rng, 20, 400))));
        }
        return o;
    };
    int pairs = 0;
    for (int trial = 0; trial < 150; ++trial) {
        const CPoint at(HandShapes::Int(rng, 4000, 20000), HandShapes::Int(rng, -20000, -4000));
        auto a = regionObject(at);
        // Every third trial puts both objects around the same point, where their elements are
        // likely to mingle. Otherwise the second lies 3000 lower and up to 6000 to the side.
        auto b = regionObject(trial % 3 == 0 ? at : CPoint(at.x + HandShapes::Int(rng, -6000, 6000), at.y - 3000));
        if (trial % 25 == 0) {
            // An element of one point: every search of it shows its message.
            CSRegion dot;
            dot.AddPoint(CPoint(at.x, at.y));
            b->m_Regions.push_back(dot);
        }
        // The three captures are nested, and the counts below hold only if a message reaches just
        // the innermost one. If the one-point element brings 4 messages here, the plain call must
        // also bring 4, and the two calls in the run 8.
        ScopedMessageCapture each;
        double every = UndefinedDistance;
        for (CSRegion& e1 : a->m_Regions)
            for (CSRegion& e2 : b->m_Regions)
                every = std::min(every, GetMinDistance(&e1, &e2));
        ScopedMessageCapture alone;
        const double unscoped = GetMinDistance(a.get(), b.get());
        ScopedMessageCapture inRun;
        double scoped = 0;
        {
            // The scope covers only the two calls in the block, so the plain call before it works
            // without kept edges.
            CEdgeCacheScope edges;
            scoped = GetMinDistance(a.get(), b.get());
            // The second call finds the edges already kept. It must give the same answer and show
            // its messages again, which is why the count below is doubled.
            ASSERT_EQ(GetMinDistance(a.get(), b.get()), scoped) << trial;
        }
        ASSERT_EQ(unscoped, every) << trial;
        ASSERT_EQ(scoped, every) << trial;
        const size_t once = alone.Texts().size();
        EXPECT_EQ(inRun.Texts().size(), 2 * once) << trial;
        // The object form must show as many messages as the element pairs did, and none in trials
        // without the one-point element.
        EXPECT_EQ(once, trial % 25 == 0 ? each.Texts().size() : 0u) << trial;
        ++pairs;
    }
    EXPECT_EQ(pairs, 150);
}

TEST(PairGeometryTest, Sums) {
    std::list<CSRegion> regions{MakeRegion(Square(0, 0, 10)), MakeRegion(Square(50, 0, 20))};
    // 10 * 10 + 20 * 20 = 500.
    EXPECT_EQ(GetRegionListArea(&regions), 500.0);
    std::list<CSLine> lines{MakeKernel({{0, 0}, {30, 40}}, 1), MakeKernel({{0, 0}, {0, 10}, {10, 10}}, 1)};
    // The first line is a 30-40-50 diagonal, the second is 10 + 10, so 50 + 20 = 70.
    EXPECT_EQ(GetLineListLength(&lines), 70.0);
    // A copy, so that taking points away leaves the line in the list as it was.
    PPointList points = lines.back().m_PointList;
    EXPECT_EQ(GetPolylineLength(&points), 20.0);
    points.pop_back();
    points.pop_back();
    // Of three points one is left, which has no edge and so no length.
    EXPECT_EQ(GetPolylineLength(&points), 0.0);
    EXPECT_EQ(GetRegionListArea(nullptr), 0.0);
    EXPECT_EQ(GetLineListLength(nullptr), 0.0);
    EXPECT_EQ(GetPolylineLength(nullptr), 0.0);
}

// The expected values are the least length from the shared vertex to an end of any line that has
// it. At (100, 0) the first line has 100 before and 200 after, but the second starts there, which
// gives 0.
TEST(PairGeometryTest, OverlapLengthAtASharedVertex) {
    ScopedMessageCapture messages;
    auto a = LineObject({{0, 0}, {100, 0}, {300, 0}});
    auto b = LineObject({{100, 0}, {100, 50}, {150, 50}});
    EXPECT_EQ(GetMinOverlapLength(a.get(), b.get(), 100, 0), 0.0);   // b starts there
    EXPECT_EQ(GetMinOverlapLength(b.get(), a.get(), 100, 50), 50.0); // only b has it
    auto c = LineObject({{100, 0}, {0, 0}, {0, -300}});
    EXPECT_EQ(GetMinOverlapLength(a.get(), c.get(), 0, 0), 0.0);
    // The line against itself at its middle vertex: 100 on one side, 200 on the other.
    EXPECT_EQ(GetMinOverlapLength(a.get(), a.get(), 100, 0), 100.0);
    // Neither line has this vertex. That is an ordinary answer and shows no message.
    EXPECT_EQ(GetMinOverlapLength(a.get(), b.get(), 7, 7), UndefinedDistance);
    EXPECT_TRUE(messages.Texts().empty());

    auto region = RegionObject(Square(0, 0, 10));
    auto bare = LineObject({{0, 0}, {10, 0}});
    bare->m_Kernels.clear();
    EXPECT_EQ(GetMinOverlapLength(NoObject, a.get(), 0, 0), UndefinedDistance);
    EXPECT_EQ(GetMinOverlapLength(a.get(), bare.get(), 0, 0), UndefinedDistance);
    // The region gets a kernel so that the check for empty kernel lists lets it through and the
    // type check is the one that answers.
    region->m_Kernels.push_back(MakeKernel({{0, 0}, {10, 0}}, 1));
    EXPECT_EQ(GetMinOverlapLength(region.get(), a.get(), 0, 0), UndefinedDistance);
    EXPECT_EQ(messages.Texts(), (Texts{"Error in GetMinOverlapLength\nNULL ptr detected",
                                       "Error in GetMinOverlapLength\nOne of the KernelLists is empty",
                                       "Error in GetMinOverlapLength\nOne of the Objects is not a line"}));
}

TEST(PairGeometryTest, LinesMeetUnlessTheyShareALongRun) {
    struct Row {
        const char* name;
        std::vector<CPoint> b;
        int longOverlap, meet;
    };
    const std::vector<CPoint> a{{0, -500}, {1000, -500}};
    // The parallel rows turn on the buffers, 8 on either side of each kernel: 20 - 16 = 4 still
    // meets, 30 - 16 = 14 does not. In the run rows a common stretch of 300 counts as long and
    // rules out meeting, while one of 10 does not.
    const Row rows[] = {
        {"clean crossing", {{500, 0}, {500, -1000}}, 0, 1},
        {"run of 300", {{400, -500}, {700, -500}, {800, -800}}, 1, 0},
        {"run of 10", {{400, -500}, {410, -500}, {500, -800}}, 0, 1},
        // Apart, the buffers 4 apart: within a third of max_MeetDistance.
        {"parallel, kernels 20 apart", {{0, -520}, {1000, -520}}, 0, 1},
        {"parallel, kernels 30 apart", {{0, -530}, {1000, -530}}, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScopedMessageCapture messages;
        // Built anew for each row, because inserting the crossings changes the lines.
        auto la = LineObject(a), lb = LineObject(r.b);
        // As the relation processing leaves them: crossings are vertices of both.
        la->InsertIntersectionsWith(lb.get());
        CSBinRelation rel;
        rel.m_pObjA = la.get();
        rel.m_pObjB = lb.get();
        EXPECT_EQ(rel.HasLongOverlap(), r.longOverlap);
        EXPECT_EQ(rel.IsLineMeet(), r.meet);
        EXPECT_TRUE(messages.Texts().empty());
    }
}

// Every double a relation keeps is a number.
void ExpectFinite(const CSBinRelation& rel) {
    // Neither NaN nor an infinity passes. These are EXPECTs, so one bad value does not hide the
    // others.
    for (double v : rel.m_MetricValues)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(rel.m_InsideLengthA));
    EXPECT_TRUE(std::isfinite(rel.m_InsideLengthB));
    EXPECT_TRUE(std::isfinite(rel.m_CommonBoundary));
    EXPECT_TRUE(std::isfinite(rel.m_IntersectionArea));
}

TEST(PairGeometryTest, MissingObjectsAreAskedAgain) {
    ScopedMessageCapture messages;
    auto a = RegionObject(Square(0, 0, 10));
    CSBinRelation rel;
    rel.m_pObjA = a.get();
    EXPECT_EQ(rel.GetTopologyB(), -1);
    // A failed topology is not kept: the second call tries again and shows the same message, as
    // the comparison of the first two texts checks.
    EXPECT_EQ(rel.GetTopologyB(), -1);
    EXPECT_EQ(rel.GetTrueInterSectCount(), 0);
    // The caller gets 0, but the field stays at -1, so the failure is not stored as a count of
    // none.
    EXPECT_EQ(rel.m_TrueIntersectionCount, -1);
    EXPECT_EQ(rel.IsLineMeet(), 0);
    EXPECT_EQ(rel.HasLongOverlap(), 0);
    rel.ComputeBoundaryOverlap();
    EXPECT_EQ(rel.GetIntersectionArea(), 0.0);
    const Texts texts = messages.Texts();
    // An ASSERT, because the lines below index the first three texts. The later calls may add
    // more, which are not checked.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Error in CSBinRelation::GetTopologyB()\n one Obj ptr is NULL!");
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[2], "Error in CSBinRelation::GetTrueInterSectCount()\nNull ptr detected!");
    ExpectFinite(rel);
}

TEST(PairGeometryTest, UnusualPairs) {
    // The clipping's retries jitter the outlines from a generator seeded
    // with the time of day.
    UtcTime now;
    now.year = 2026;
    // With the time held still, the jitter draws the same amounts on every run, which the expected
    // topologies below depend on.
    Clock::SetFixedUtc(now);
    struct Row {
        const char* name;
        // Each row owns two separate objects, while the relation further down only borrows plain
        // pointers to them.
        std::unique_ptr<CSObject> a, b;
        int topology;
        int messages;
    };
    std::vector<Row> rows;
    // An object with itself is equal to itself.
    auto self = RegionObject(Square(1000, -1000, 400));
    auto selfLine = LineObject({{1000, -1000}, {1300, -1100}, {1500, -1000}});
    // Regions of zero area: a flat outline and a single repeated point. The
    // flat one crossing a square has a common part only if the clipping's
    // retries find one where they move the outlines (by amounts drawn from
    // the two outlines); these two find none, and with no common part and
    // its points far from the square's edges the flat one is disjoint.
    rows.push_back({"flat region across a square",
                    RegionObject({{1000, -1200}, {1300, -1200}, {1600, -1200}, {1000, -1200}}),
                    RegionObject(Square(1100, -1000, 400)), TopoDisjoint, 0});
    // The single point (1200, -1200) lies in the middle of the square, so the first object is
    // contained by the second despite having no area.
    rows.push_back({"point-sized region in a square",
                    RegionObject({{1200, -1200}, {1200, -1200}, {1200, -1200}}),
                    RegionObject(Square(1000, -1000, 400)), TopoContainedBy, 0});
    // Repeated points answer as the outline without them.
    rows.push_back({"repeated points, 10 apart",
                    RegionObject({{1000, -1000},
                                  {1400, -1000},
                                  {1400, -1000},
                                  {1400, -1400},
                                  {1000, -1400},
                                  {1000, -1400},
                                  {1000, -1000}}),
                    RegionObject(Square(1410, -1000, 400)), TopoMeet, 0});
    // The outline of the row above, but the square now starts at x = 1200, so the two share a
    // strip 200 wide.
    rows.push_back({"repeated points, overlapping",
                    RegionObject({{1000, -1000},
                                  {1400, -1000},
                                  {1400, -1000},
                                  {1400, -1400},
                                  {1000, -1400},
                                  {1000, -1400},
                                  {1000, -1000}}),
                    RegionObject(Square(1200, -1000, 400)), TopoOverlap, 0});
    // Objects without their elements: no crossings to find, and a least
    // distance of 0, so they meet what lies near their rectangle.
    auto noRegions = RegionObject(Square(1300, -1300, 400));
    // Only the list is emptied, after the object was built as a square that overlaps the other
    // one.
    noRegions->m_Regions.clear();
    rows.push_back({"region object without regions", std::move(noRegions),
                    RegionObject(Square(1000, -1000, 400)), TopoMeet, 1});
    auto noKernels = LineObject({{900, -1200}, {1500, -1200}});
    noKernels->m_Kernels.clear();
    noKernels->m_BufferRegions.clear();
    rows.push_back({"line object without kernels", RegionObject(Square(1000, -1000, 400)),
                    std::move(noKernels), TopoMeet, 1});

    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScopedMessageCapture messages;
        CSBinRelation rel;
        rel.m_pObjA = r.a.get();
        rel.m_pObjB = r.b.get();
        EXPECT_EQ(rel.GetTopologyB(), r.topology);
        // Counted before the area is asked for, so that only messages from finding the topology
        // are included.
        EXPECT_EQ(static_cast<int>(messages.Texts().size()), r.messages);
        // The result itself is not checked; the call is there so that whatever it stores in the
        // relation goes through the finite check.
        rel.GetIntersectionArea();
        ExpectFinite(rel);
    }
    // Kept out of the table because a row owns its two objects separately, and here both pointers
    // must name the same one.
    for (CSObject* o : {self.get(), selfLine.get()}) {
        ScopedMessageCapture messages;
        CSBinRelation rel;
        rel.m_pObjA = rel.m_pObjB = o;
        EXPECT_EQ(rel.GetTopologyB(), TopoEqual);
        EXPECT_TRUE(messages.Texts().empty());
        ExpectFinite(rel);
    }
    // Releases the held time, which would otherwise stay in force for tests that run later in the
    // same process. The checks above are EXPECTs, which do not leave the test early, so a failed
    // one does not skip this line.
    Clock::SetFixedUtc(std::nullopt);
}

} // namespace
