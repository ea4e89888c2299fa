// The metric values of a pair of objects: area and length ratios, the
// splitting of areas and outlines by the other object, and the closeness of
// the objects by buffers of themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/ConvexHull.h"
#include "geometry/Region.h"
#include "recognition/SketchObject.h"
#include "relations/PairGeometry.h"
#include "relations/Relation.h"
#include "relations/RelationMetric.h"
#include "support/GeosOracle.h"
#include "support/SketchPen.h"

namespace {

using namespace Metric;

// A relation between two objects drawn with the pen, prepared as the
// relation processing prepares them, with its metric computed.
struct DrawnPair {
    // Draws the two objects, then takes the pair through preparation, topology and metric in that
    // order, since the metric picks its measures by the topology found. The draw function gets the
    // sketch and returns the pair as A and B, so its order decides which object the A values
    // belong to.
    template <class Draw> explicit DrawnPair(Draw draw, uint32_t seed = 5) : sketch(seed) {
        auto [pa, pb] = draw(sketch);
        a = pa;
        b = pb;
        // Without two different objects the relation is left with no objects and nothing is
        // measured; a test has to notice this through its own checks.
        if (!a || !b || a == b) return;
        sketch.Prepare(a, b);
        rel.m_pObjA = a;
        rel.m_pObjB = b;
        // The result is dropped here; the call is made for the topology the relation stores and
        // the metric then goes by.
        rel.GetTopologyB();
        rel.GetMetric();
    }
    double operator[](int i) const { return rel.m_MetricValues[i]; }

    // The relation holds plain pointers to objects drawn in this sketch. Members are destroyed in
    // reverse order, so with the sketch declared first the relation goes before it.
    PenDocument sketch;
    CSObject* a = nullptr;
    CSObject* b = nullptr;
    CSBinRelation rel;
};

void ExpectAllFinite(const MetricValues& m) {
    // Checks indices 0 to 20 with EXPECT rather than ASSERT, so one run names all the values that
    // are not finite.
    for (int i = 0; i < 21; ++i)
        EXPECT_TRUE(std::isfinite(m[i])) << "value " << i << " is " << m[i];
}

TEST(MetricTest, OuterClosenessOfTwoRegionsGrowsTowardOneAsTheyApproach) {
    double previousA = 0, previousB = 0;
    // The gaps must run from large to small, because each closeness is compared with that of the
    // gap before. The previous values start at 0, so the first gap asks for a closeness above 0.
    for (int gap : {400, 200, 100, 50, 20}) {
        SCOPED_TRACE(gap);
        DrawnPair p([gap](PenDocument& s) {
            // A is 400 by 400 and B 300 by 300. B's height range, -1100 to -1400, lies within A's,
            // so the least distance is the horizontal gap itself and not a distance between
            // corners.
            return std::pair{s.Rect({1000, -1000}, {1400, -1400}),
                             s.Rect({1400 + gap, -1100}, {1700 + gap, -1400})};
        });
        // Topology 0 means apart. The smallest gap of 20 still counts as that, while rectangles 10
        // apart already meet, as the test of meeting regions shows.
        ASSERT_EQ(p.rel.GetTopologyB(), 0);
        EXPECT_EQ(p[MinDist], gap);
        EXPECT_GT(p[OCA], previousA);
        EXPECT_GT(p[OCB], previousB);
        EXPECT_LT(p[OCA], 1.0);
        EXPECT_LT(p[OCB], 1.0);
        previousA = p[OCA];
        previousB = p[OCB];
        // A rectangle moved out by d is one 2d wider and higher.
        EXPECT_NEAR(p[OCA], 400.0 * 400 / ((400.0 + 2 * gap) * (400 + 2 * gap)), 1e-3);
        // With a gap of 100, B grows from 300 to 500 on a side, which gives 90000 / 250000 = 0.36;
        // A gives 160000 / 360000 = 0.444.
        EXPECT_NEAR(p[OCB], 300.0 * 300 / ((300.0 + 2 * gap) * (300 + 2 * gap)), 1e-3);
        // The relation keeps the two buffers.
        EXPECT_NEAR(p.rel.m_WorkRegionA.ToRegion().GetArea(), (400.0 + 2 * gap) * (400 + 2 * gap),
                    4 * (400.0 + 2 * gap));
        EXPECT_FALSE(p.rel.m_WorkRegionB.IsEmpty());
        // Regions apart are both compared with A's area: A gives exactly 1 and B gives 90000 /
        // 160000 = 0.5625.
        EXPECT_EQ(p[AratA], 1.0);
        EXPECT_NEAR(p[AratB], 300.0 * 300 / (400 * 400), 1e-3);
        for (int i : {ASpA, IASA, ICA, ITSpA, OASpA, OTSpA, ParA, PerpA})
            EXPECT_EQ(p[i], 0.0) << i;
        EXPECT_TRUE(p.sketch.messages.Texts().empty());
    }
}

TEST(MetricTest, InnerClosenessOfNestedRegions) {
    // The small square lies 200 inside the big one on all four sides, so the least distance is 200
    // wherever it is taken.
    auto big = [](PenDocument& s) { return s.Rect({1000, -1000}, {1800, -1800}); };
    auto small = [](PenDocument& s) { return s.Rect({1200, -1200}, {1600, -1600}); };
    {
        SCOPED_TRACE("A contains B");
        DrawnPair p([&](PenDocument& s) { return std::pair{big(s), small(s)}; });
        // Topology 5 is A containing B. The order of the pair decides between 5 and 6, so both
        // orders are drawn.
        ASSERT_EQ(p.rel.GetTopologyB(), 5);
        EXPECT_EQ(p[MinDist], 200);
        // The container moved in by 200 keeps a quarter of its area.
        EXPECT_NEAR(p[ICA], 0.75, 1e-3);
        // The contained square is moved out, not in: by 200 it grows from 400 to 800 on a side,
        // and 160000 / 640000 = 0.25.
        EXPECT_NEAR(p[ICB], 0.25, 1e-3);
        EXPECT_NEAR(p[AratA], 4.0, 1e-3);
        EXPECT_EQ(p[AratB], 1.0);
    }
    {
        SCOPED_TRACE("A contained by B");
        DrawnPair p([&](PenDocument& s) { return std::pair{small(s), big(s)}; });
        // With the order swapped the two closeness values swap too. The area ratios still divide
        // by the contained object's area, which is now A's, so A gets 1 and B gets 640000 / 160000
        // = 4.
        ASSERT_EQ(p.rel.GetTopologyB(), 6);
        EXPECT_NEAR(p[ICA], 0.25, 1e-3);
        EXPECT_NEAR(p[ICB], 0.75, 1e-3);
        EXPECT_EQ(p[AratA], 1.0);
        EXPECT_NEAR(p[AratB], 4.0, 1e-3);
    }
}

TEST(MetricTest, OverlapSplitsAreasAndOutlines) {
    DrawnPair p([](PenDocument& s) {
        return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Rect({1200, -1200}, {1600, -1600})};
    });
    ASSERT_EQ(p.rel.GetTopologyB(), 2);
    const double common = p.rel.GetIntersectionArea();
    // The squares share the corner from 1200 to 1400 both ways, 200 by 200. The tolerance of 400
    // leaves room for pen-drawn outlines that are not exact rectangles.
    EXPECT_NEAR(common, 200.0 * 200, 400);
    // From here the expected values are built from the relation's own stored area and lengths, so
    // they can be compared exactly; the loose checks beside them tie those to the drawn sizes.
    EXPECT_EQ(p[AratA], p.a->GetArea() / common);
    EXPECT_EQ(p[AratB], p.b->GetArea() / common);
    EXPECT_EQ(p[IASA], common / p.a->GetArea());
    EXPECT_NEAR(p[IASA], 0.25, 1e-2);
    EXPECT_NEAR(p[OASpB], 0.75, 1e-2);
    EXPECT_EQ(p[IASA] + p[OASpA], 1.0);
    EXPECT_GT(p.rel.m_InsideLengthA, 0.0);
    // The outline is split like the area: the length of A's outline inside B over A's total
    // length, and the rest as the outside share.
    EXPECT_EQ(p[ITSpA], p.rel.m_InsideLengthA / p.a->GetTotalLength());
    EXPECT_EQ(p[ITSpB], p.rel.m_InsideLengthB / p.b->GetTotalLength());
    EXPECT_EQ(p[OTSpA], 1.0 - p[ITSpA]);
    EXPECT_EQ(p[OTSpB], 1.0 - p[ITSpB]);
    // Closeness is measured for objects apart or inside one another; for an overlap both kinds
    // stay 0.
    EXPECT_EQ(p[OCA], 0.0);
    EXPECT_EQ(p[ICA], 0.0);
}

TEST(MetricTest, AnOverlapWithoutCommonAreaHasTheLargestAreaRatios) {
    DrawnPair p([](PenDocument& s) {
        return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Rect({1200, -1200}, {1600, -1600})};
    });
    // The common parts are gone; the topology stays what it was found.
    p.rel.ResetMetric();
    // The metric was reset first, since GetMetric leaves finished values alone. With the common
    // parts removed, the area found for the stored overlap is 0.
    p.rel.m_IntersectionRegions.clear();
    p.rel.GetMetric();
    EXPECT_EQ(p.rel.GetIntersectionArea(), 0.0);
    // The area ratios of an overlap divide by the common area. With none, 99999.99 stands in for
    // the quotient; it is also the upper bound that the random pairs are held to.
    EXPECT_EQ(p[AratA], 99999.99);
    EXPECT_EQ(p[AratB], 99999.99);
    // Here the common area is the numerator, so 0 over A's area is a plain 0 and the outside share
    // is 1 - 0 = 1.
    EXPECT_EQ(p[IASA], 0.0);
    EXPECT_EQ(p[OASpA], 1.0);
}

TEST(MetricTest, MeetingAndEqualRegions) {
    {
        // The outlines cross, so the common boundary is measured.
        SCOPED_TRACE("common area 600");
        // The squares share 1080 to 1100 across and -1070 to -1100 down, 20 by 30 = 600. That is
        // little enough to count as a meeting instead of an overlap.
        DrawnPair p([](PenDocument& s) {
            return std::pair{s.Rect({1000, -1000}, {1100, -1100}), s.Rect({1080, -1070}, {1180, -1170})};
        });
        ASSERT_EQ(p.rel.GetTopologyB(), 1);
        EXPECT_GT(p.rel.m_CommonBoundary, 0.0);
        EXPECT_EQ(p[ASpA], p.rel.m_CommonBoundary / p.a->GetTotalLength());
        EXPECT_EQ(p[ASpB], p.rel.m_CommonBoundary / p.b->GetTotalLength());
        EXPECT_GT(p[ASpA], 0.0);
        EXPECT_LT(p[ASpA], 1.0);
        // Although 600 units of area are shared, a meeting is measured by its common boundary, so
        // the area share stays 0.
        EXPECT_EQ(p[IASA], 0.0);
        EXPECT_EQ(p[OCA], 0.0);
    }
    {
        // Apart, the outlines never cross: there is no common boundary.
        SCOPED_TRACE("10 apart");
        DrawnPair p([](PenDocument& s) {
            return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Rect({1410, -1000}, {1810, -1400})};
        });
        // A gap of 10 still counts as meeting, although no point is shared. The least distance is
        // kept all the same and is the full 10.
        ASSERT_EQ(p.rel.GetTopologyB(), 1);
        EXPECT_EQ(p.rel.m_CommonBoundary, 0.0);
        EXPECT_EQ(p[ASpA], 0.0);
        EXPECT_EQ(p[ASpB], 0.0);
        EXPECT_EQ(p[MinDist], 10.0);
    }
    {
        SCOPED_TRACE("equal");
        DrawnPair p([](PenDocument& s) {
            return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Rect({1000, -1000}, {1400, -1400})};
        });
        // Topology 7 is equality. The pen draws both rectangles from the same corners; the area
        // ratios are then exactly 1 and the distance exactly 0.
        ASSERT_EQ(p.rel.GetTopologyB(), 7);
        EXPECT_EQ(p[AratA], 1.0);
        EXPECT_EQ(p[AratB], 1.0);
        EXPECT_EQ(p[MinDist], 0.0);
    }
}

TEST(MetricTest, ClosenessOfLinesComesFromTheirLengths) {
    {
        SCOPED_TRACE("two lines");
        DrawnPair p([](PenDocument& s) {
            return std::pair{s.Line({{1000, -1000}, {1600, -1000}}), s.Line({{1000, -1300}, {1300, -1300}})};
        });
        ASSERT_EQ(p.rel.GetPairType(), 2);
        ASSERT_EQ(p.rel.GetTopologyB(), 0);
        const double d = p[MinDist];
        // The pen lines run 300 apart, but the distance is taken between the objects' line
        // regions, so the test asks for a safe lower bound and uses the measured value below.
        EXPECT_GT(d, 200.0);
        const double lenA = p.a->GetTotalLength(), lenB = p.b->GetTotalLength();
        // A line's closeness is its length over its length plus the distance. At a distance of
        // 300, a length of 600 would give 600 / 900 = 0.667 and one of 300 would give 0.5.
        EXPECT_EQ(p[OCA], lenA / (lenA + d));
        EXPECT_EQ(p[OCB], lenB / (lenB + d));
        // Two lines compare by their lengths, not their buffer areas.
        EXPECT_EQ(p[AratB], p.b->GetDescrLength() / p.a->GetDescrLength());
        EXPECT_NEAR(p[AratB], 0.5, 0.02);
    }
    for (bool regionFirst : {true, false}) {
        SCOPED_TRACE(regionFirst ? "a region and a line" : "a line and a region");
        DrawnPair p([regionFirst](PenDocument& s) {
            CSObject* region = s.Rect({1000, -1000}, {1400, -1400});
            CSObject* line = s.Line({{1700, -1100}, {2300, -1100}});
            return regionFirst ? std::pair{region, line} : std::pair{line, region};
        });
        // The pair type is 4 whichever object comes first, so the metric has to find out by itself
        // which of the two is the line.
        ASSERT_EQ(p.rel.GetPairType(), 4);
        ASSERT_EQ(p.rel.GetTopologyB(), 0);
        const double d = p[MinDist];
        CSObject* line = regionFirst ? p.b : p.a;
        CSObject* region = regionFirst ? p.a : p.b;
        // Beside a region the line's ratio is squared, unlike between two lines, which brings it
        // to the scale of an area ratio. A length of 600 at a distance of 300 gives 0.667 squared,
        // about 0.444.
        const double lineCloseness = std::pow(line->GetTotalLength() / (line->GetTotalLength() + d), 2);
        CSRegion work;
        // The region goes through the same function the metric is expected to use, with the
        // measured distance, so the comparison can be exact. The work region merely receives the
        // buffer.
        const double regionCloseness = GetBufferRatio(region, d, work);
        EXPECT_EQ(p[OCA], regionFirst ? regionCloseness : lineCloseness);
        EXPECT_EQ(p[OCB], regionFirst ? lineCloseness : regionCloseness);
        EXPECT_GT(regionCloseness, 0.0);
        EXPECT_LT(regionCloseness, 1.0);
    }
    {
        SCOPED_TRACE("a region containing a line");
        DrawnPair p([](PenDocument& s) {
            return std::pair{s.Rect({1000, -1000}, {1800, -1800}), s.Line({{1200, -1400}, {1600, -1450}})};
        });
        ASSERT_EQ(p.rel.GetTopologyB(), 5);
        const double d = p[MinDist];
        CSRegion work;
        // A negative distance moves the container in, and the ratio is then the share of its area
        // that is lost. The line inside it has the squared length formula, as it has outside a
        // region.
        EXPECT_EQ(p[ICA], GetBufferRatio(p.a, -d, work));
        EXPECT_EQ(p[ICB], std::pow(p.b->GetTotalLength() / (p.b->GetTotalLength() + d), 2));
        EXPECT_GT(p[ICA], 0.0);
        EXPECT_LT(p[ICA], 1.0);
    }
}

TEST(MetricTest, MetricIsComputedOnce) {
    DrawnPair p([](PenDocument& s) {
        return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Rect({1600, -1100}, {1900, -1400})};
    });
    const MetricValues first = p.rel.m_MetricValues;
    // Taking B's region away would change a new measurement, so unchanged values prove that the
    // second GetMetric did not measure. After the reset, B has nothing to buffer and its closeness
    // falls to 0.
    p.b->m_Regions.clear();
    p.rel.GetMetric();
    EXPECT_EQ(p.rel.m_MetricValues, first);
    p.rel.ResetMetric();
    p.rel.GetMetric();
    EXPECT_EQ(p.rel.m_MetricValues[OCB], 0.0);
}

// The buffer a relation keeps is the one its closeness was measured with:
// the points GetBufferRatio leaves in a work region for the same object and
// distance, each of them drawn to.
void ExpectKeptBuffer(const CClosenessBuffer& kept, CSObject* object, double distance, double ratio) {
    // A null object stands for a side that must have kept no buffer, as a line does; the distance
    // and ratio are then not looked at.
    if (!object) {
        EXPECT_TRUE(kept.IsEmpty());
        return;
    }
    CSRegion work;
    EXPECT_EQ(GetBufferRatio(object, distance, work), ratio);
    // This must stop the check when the counts differ, because the loop below steps through the
    // kept points once for each work point and would run past their end.
    ASSERT_EQ(kept.GetCount(), work.m_PointList.size());
    ASSERT_GT(kept.GetCount(), 2u);
    auto point = kept.GetPoints().begin();
    for (const PPoint& q : work.m_PointList) {
        EXPECT_TRUE(q.Flag & PF_LINETO);
        EXPECT_EQ(*point++, q.Pt());
    }
    // Made again from the kept points, the region measures the same.
    EXPECT_EQ(kept.ToRegion().GetArea(), work.GetArea());
}

TEST(MetricTest, TheRelationKeepsTheBuffersItsClosenessWasMeasuredWith) {
    using Draw = std::function<std::pair<CSObject*, CSObject*>(PenDocument&)>;
    auto rect = [](PenDocument& s) { return s.Rect({1000, -1000}, {1400, -1400}); };
    auto big = [](PenDocument& s) { return s.Rect({1000, -1000}, {1800, -1800}); };
    auto small = [](PenDocument& s) { return s.Rect({1200, -1200}, {1600, -1600}); };
    auto line = [](PenDocument& s) { return s.Line({{1700, -1100}, {2300, -1100}}); };
    auto inner = [](PenDocument& s) { return s.Line({{1200, -1400}, {1600, -1450}}); };
    // The signed distance of each object's buffer in units of MinDist; 0:
    // the object has none.
    struct Row {
        const char* name;
        Draw draw;
        int topology;
        // Multiplied by the least distance, the sign gives the distance handed to GetBufferRatio:
        // 1 moves the object out, -1 moves a container in. At a distance of 200 a container is
        // checked with -200.
        int signA, signB;
        // Indices of the metric values that hold the closeness of A and of B: the outer pair for
        // objects apart, the inner pair for one inside the other.
        int closenessA, closenessB;
    };
    const Row rows[] = {
        {"two regions apart",
         [&](PenDocument& s) {
             return std::pair{rect(s), s.Rect({1600, -1100}, {1900, -1400})};
         },
         0, 1, 1, OCA, OCB},
        {"a region and a line",
         [&](PenDocument& s) {
             return std::pair{rect(s), line(s)};
         },
         0, 1, 0, OCA, OCB},
        {"a line and a region",
         [&](PenDocument& s) {
             return std::pair{line(s), rect(s)};
         },
         0, 0, 1, OCA, OCB},
        {"two lines",
         [&](PenDocument& s) {
             return std::pair{line(s), s.Line({{1000, -1600}, {1600, -1600}})};
         },
         0, 0, 0, OCA, OCB},
        {"a region containing one",
         [&](PenDocument& s) {
             return std::pair{big(s), small(s)};
         },
         5, -1, 1, ICA, ICB},
        {"a region inside one",
         [&](PenDocument& s) {
             return std::pair{small(s), big(s)};
         },
         6, 1, -1, ICA, ICB},
        {"a region containing a line",
         [&](PenDocument& s) {
             return std::pair{big(s), inner(s)};
         },
         5, -1, 0, ICA, ICB},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DrawnPair p(row.draw);
        ASSERT_EQ(p.rel.GetTopologyB(), row.topology);
        const double d = p[MinDist];
        // At distance 0 the sign would be lost, and moving in could not be told from moving out.
        ASSERT_GT(d, 0.0);
        ExpectKeptBuffer(p.rel.m_WorkRegionA, row.signA ? p.a : nullptr, row.signA * d, p[row.closenessA]);
        ExpectKeptBuffer(p.rel.m_WorkRegionB, row.signB ? p.b : nullptr, row.signB * d, p[row.closenessB]);
        // Measured again, the relation keeps the same buffers.
        const std::vector<CPoint> keptA(p.rel.m_WorkRegionA.GetPoints().begin(),
                                        p.rel.m_WorkRegionA.GetPoints().end());
        // The reset also empties both buffers, so equal points afterwards can only have been made
        // by the new measurement and not left over from the old one.
        p.rel.ResetMetric();
        EXPECT_TRUE(p.rel.m_WorkRegionA.IsEmpty());
        EXPECT_TRUE(p.rel.m_WorkRegionB.IsEmpty());
        p.rel.GetMetric();
        // With both ends given, the comparison also fails when the number of points differs.
        EXPECT_TRUE(std::equal(keptA.begin(), keptA.end(), p.rel.m_WorkRegionA.GetPoints().begin(),
                               p.rel.m_WorkRegionA.GetPoints().end()));
    }
}

TEST(MetricTest, AnObjectWithoutABufferLeavesWhatTheRelationKept) {
    // B has no region to buffer: its closeness is 0 and the buffer the
    // relation held stays, as the work region it was made in would.
    DrawnPair p([](PenDocument& s) {
        return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Rect({1600, -1100}, {1900, -1400})};
    });
    ASSERT_EQ(p.rel.GetTopologyB(), 0);
    // Points that no buffer of these rectangles could have, so finding them afterwards shows that
    // nothing was written over them.
    const std::vector<CPoint> held = {{1, 1}, {5, 1}, {5, -4}, {1, 1}};
    p.b->m_Regions.clear();
    // The done mark is cleared by hand, because ResetMetric would also empty the buffers whose
    // survival is tested here.
    p.rel.m_MetricDone = 0;
    p.rel.m_WorkRegionB.Clear();
    for (CPoint q : held)
        p.rel.m_WorkRegionB.AddPoint(q);
    p.rel.GetMetric();
    EXPECT_EQ(p[OCB], 0.0);
    EXPECT_GT(p[OCA], 0.0);
    EXPECT_TRUE(std::equal(held.begin(), held.end(), p.rel.m_WorkRegionB.GetPoints().begin(),
                           p.rel.m_WorkRegionB.GetPoints().end()));
    // A still has its region, so its buffer is made anew in the same run; B's missing region does
    // not hold it back.
    ExpectKeptBuffer(p.rel.m_WorkRegionA, p.a, p[MinDist], p[OCA]);
}

// ---- no division by a zero area or length reaches the values ----

std::unique_ptr<CSObject> Hand(int type, std::vector<CPoint> ring = {}) {
    // Builds an object without pen or document. The ring is given open, its first point not
    // repeated; an empty ring leaves the object with no region at all, and so with no area or
    // length.
    auto o = std::make_unique<CSObject>();
    o->m_Type = type;
    if (!ring.empty()) {
        CSRegion r;
        for (CPoint q : ring)
            r.AddPoint(q);
        // Closes the ring. The square's four corners become five points, the count that the
        // closeness test checks later.
        r.AddPoint(ring.front());
        r.UpdatePointArray();
        // The bounding rectangle has to be read before the region is moved into the object's list
        // on the next line.
        o->m_Rect = r.GetBoundingRect();
        o->m_Regions.push_back(std::move(r));
    }
    return o;
}

const std::vector<CPoint> Square = {{3000, -1000}, {3400, -1000}, {3400, -1400}, {3000, -1400}};
// Crossing itself, so that its two halves cancel: no area.
const std::vector<CPoint> BowTie = {{1000, -1000}, {1200, -1200}, {1200, -1000}, {1000, -1200}};

TEST(MetricTest, AZeroAreaOrLengthGivesZeroInsteadOfInfinity) {
    struct Row {
        const char* name;
        int typeA;
        std::vector<CPoint> ringA;
        int typeB;
        std::vector<CPoint> ringB;
        int topology; // as found before
        // Fills in what the topology step would have left, such as a common area of 500, so that
        // the numerator is not 0 and an unguarded division by zero would give infinity.
        std::function<void(CSBinRelation&)> setUp;
        std::vector<int> zeros; // values whose divisor is 0
    };
    const Row rows[] = {
        {"area ratio by an A without area", ObjRegion, {}, ObjRegion, Square, 0, nullptr, {AratB}},
        {"area ratio of a container by a B without area",
         ObjRegion,
         Square,
         ObjRegion,
         {},
         5,
         nullptr,
         {AratA}},
        {"overlap of an A without area or length",
         ObjRegion,
         {},
         ObjRegion,
         Square,
         2,
         [](CSBinRelation& r) {
             r.m_IntersectionArea = 500;
             r.m_InsideLengthA = 30;
         },
         {AratA, IASA, OASpA, ITSpA}},
        {"overlap of a B without area or length",
         ObjRegion,
         Square,
         ObjLine,
         {},
         2,
         [](CSBinRelation& r) {
             r.m_IntersectionArea = 500;
             r.m_InsideLengthB = 30;
         },
         {AratB, IASB, OASpB, ITSpB}},
        {"meeting objects without length",
         ObjLine,
         {},
         ObjLine,
         {},
         1,
         [](CSBinRelation& r) { r.m_CommonBoundary = 40; },
         {ASpA, ASpB, AratB}},
        {"lines without length at no distance", ObjLine, {}, ObjLine, {}, 0, nullptr, {OCA, OCB, AratB}},
        {"the container moved in without area",
         ObjRegion,
         BowTie,
         ObjRegion,
         Square,
         5,
         [](CSBinRelation& r) { r.m_MetricValues[MinDist] = 30; },
         {ICA}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScopedMessageCapture messages;
        auto a = Hand(r.typeA, r.ringA), b = Hand(r.typeB, r.ringB);
        CSBinRelation rel;
        rel.m_pObjA = a.get();
        rel.m_pObjB = b.get();
        // The topology is set by hand, because these objects could not produce it themselves: an
        // object without a region cannot overlap anything. GetMetric takes the stored value and
        // goes into the case under test.
        rel.m_Topology = r.topology;
        if (r.setUp) r.setUp(rel);
        rel.GetMetric();
        ExpectAllFinite(rel.m_MetricValues);
        for (int i : r.zeros)
            EXPECT_EQ(rel.m_MetricValues[i], 0.0) << i;
    }
    // The moved-in bow tie has an area of its own: the share it lost would
    // have been minus infinity.
    auto a = Hand(ObjRegion, BowTie);
    // The two triangles of the bow tie run opposite ways round and their signed areas cancel to
    // exactly 0, though the region has points and a length.
    ASSERT_EQ(a->GetArea(), 0.0);
    CSRegion work;
    EXPECT_EQ(GetBufferRatio(a.get(), -30, work), 0.0);
    // The buffer is still made and left in the work region; it is the ratio alone that is held at
    // 0.
    EXPECT_GT(work.GetArea(), 0.0);
}

TEST(MetricTest, WithoutItsObjectsTheMetricStaysEmpty) {
    ScopedMessageCapture messages;
    CSObject a;
    a.m_Type = ObjRegion;
    CSBinRelation rel;
    rel.m_pObjA = &a;
    rel.GetMetric();
    EXPECT_EQ(rel.m_MetricValues, MetricValues{});
    // The metric counts as done even though it found nothing, so later calls do not measure again
    // until it is reset.
    EXPECT_EQ(rel.m_MetricDone, 1);
    // The order of the messages shows the path: the topology is asked for first and reports the
    // missing object, then no case of the metric fits.
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Error in CSBinRelation::GetTopologyB()\n one Obj ptr is NULL!",
                                        "Uncovered case in ProcessRRMetric()"}));
}

TEST(MetricTest, ClosenessBufferOfAnObject) {
    ScopedMessageCapture messages;
    CSRegion work;
    // Nothing to buffer.
    EXPECT_EQ(GetBufferRatio(nullptr, 10, work), 0.0);
    auto empty = Hand(ObjRegion);
    EXPECT_EQ(GetBufferRatio(empty.get(), 10, work), 0.0);
    // This object has a region, yet its closeness is 0: the type decides whether there is anything
    // to buffer, not the region list.
    auto point = Hand(ObjPoint, Square);
    EXPECT_EQ(GetBufferRatio(point.get(), 10, work), 0.0);
    auto line = Hand(ObjLine);
    EXPECT_EQ(GetBufferRatio(line.get(), 10, work), 0.0);
    // One region: the region itself is the base, moved out or in.
    auto square = Hand(ObjRegion, Square);
    // Moved out by 50, the side grows from 400 to 500: 160000 / 250000 = 0.64.
    EXPECT_NEAR(GetBufferRatio(square.get(), 50, work), 400.0 * 400 / (500 * 500), 1e-9);
    EXPECT_NEAR(work.GetArea(), 500.0 * 500, 1e-9);
    // Moved in by 50, the side shrinks to 300 and the result is the share lost: 1 - 90000 / 160000
    // = 0.4375.
    EXPECT_NEAR(GetBufferRatio(square.get(), -50, work), 1 - 300.0 * 300 / (400 * 400), 1e-9);
    // Distance 0 is treated as moving in: nothing is lost, so the result is 0. The outward ratio
    // would have been 1.
    EXPECT_NEAR(GetBufferRatio(square.get(), 0, work), 0.0, 1e-9);
    // The object's region is not changed by being buffered.
    EXPECT_EQ(square->m_Regions.front().m_PointList.size(), 5u);
    // Two regions: their convex hull is the base.
    auto two = Hand(ObjRegion, Square);
    CSRegion second;
    for (CPoint q : {CPoint(3600, -1000), CPoint(4000, -1000), CPoint(4000, -1400), CPoint(3600, -1400),
                     CPoint(3600, -1000)})
        second.AddPoint(q);
    two->m_Regions.push_back(second);
    // The hull spans both squares and the gap of 200 between them, 1000 by 400. Moved out by 50 it
    // is 1100 by 500, so the ratio is 400000 / 550000, about 0.727.
    EXPECT_NEAR(GetBufferRatio(two.get(), 50, work), 1000.0 * 400 / (1100 * 500), 1e-9);
    EXPECT_TRUE(messages.Texts().empty());
}

// The turn at every vertex of the ring, in degrees; the smallest one.
double SmallestTurn(const std::vector<CPoint>& ring) {
    double least = 360;
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        // The neighbours wrap round the ends, so the ring must come open; a repeated first point
        // would give an edge of no length and a meaningless heading. Adding n before subtracting 1
        // keeps the unsigned index from wrapping below 0.
        const CPoint p = ring[(i + n - 1) % n], q = ring[i], r = ring[(i + 1) % n];
        const double a1 = std::atan2(q.y - p.y, q.x - p.x), a2 = std::atan2(r.y - q.y, r.x - q.x);
        double turn = std::fabs(a2 - a1) * 180 / 3.14159265358979323846;
        // Headings jump at 180 degrees: from 170 to -170 the difference is 340, but the turn is
        // 20.
        if (turn > 180) turn = 360 - turn;
        least = std::min(least, turn);
    }
    return least;
}

// GEOS's mitre buffer of a convex outline, hulled, against the closeness
// buffer, on seeded random convex regions moved out by 5 to 300 units: the
// two buffers' areas differ by less than a unit times the perimeter. The
// moved outline's corners come from perpendicular points rounded to whole
// units, which by design loses a corner where the two rounded points of a
// gentle turn coincide and throws one far out where two edges run nearly on
// one line; the outlines here turn by at least 15 degrees at every vertex.
TEST(MetricTest, ClosenessAgreesWithGeosMitreBuffersOfConvexRegions) {
    GeosContext geos;
    std::mt19937 rng(103);
    // Both ends are included. The generator's sequence is fixed by the C++ standard, whereas the
    // results of the library's distributions are not.
    auto uniform = [&](int lo, int hi) {
        return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1));
    };
    double worst = 0;
    int regions = 0;
    while (regions < 300) {
        // Corners spread round a centre, each in its own share of the turn.
        const int n = uniform(3, 12);
        const int cx = uniform(3000, 7000), cy = uniform(-7000, -3000), r = uniform(150, 1500);
        const double share = 360.0 / n;
        PPointList points, hull;
        for (int i = 0; i < n; ++i) {
            // Each corner strays by at most a quarter of its share. With four corners the share is
            // 90 degrees and the stray 0 to 22.5, so neighbours stay at least 67.5 degrees apart
            // and in order round the centre.
            const double t =
                (i * share + uniform(0, static_cast<int>(share * 25)) / 100.0) * 3.14159265358979323846 / 180;
            const double q = uniform(r * 9 / 10, r);
            points.push_back(MakePPoint(CPoint(cx + static_cast<int>(std::lround(q * std::cos(t))),
                                               cy + static_cast<int>(std::lround(q * std::sin(t)))),
                                        CTimeStamp(), 0, 0));
        }
        ComputeConvexHull(points, hull);
        std::vector<CPoint> ring;
        // The last hull point is left out, since it repeats the first and Hand closes the ring
        // itself. The first condition keeps std::next from being called on the end of an empty
        // hull.
        for (auto it = hull.begin(); it != hull.end() && std::next(it) != hull.end(); ++it)
            ring.push_back(it->Pt());
        // Outlines that turn too gently are thrown away before the count goes up, so the loop runs
        // until 300 usable regions have been compared.
        if (ring.size() < 3 || SmallestTurn(ring) < 15) continue;
        ++regions;
        auto o = Hand(ObjRegion, ring);
        const double area = o->m_Regions.front().GetArea();
        const double d = uniform(5, 300);

        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos.Ctx(), static_cast<unsigned>(ring.size() + 1), 2);
        // One point more than the ring has is written, and the remainder brings the last index
        // back to the first corner, as GEOS takes closed rings only.
        for (unsigned i = 0; i <= ring.size(); ++i)
            GEOSCoordSeq_setXY_r(geos.Ctx(), seq, i, ring[i % ring.size()].x, ring[i % ring.size()].y);
        auto polygon = geos.Wrap(
            GEOSGeom_createPolygon_r(geos.Ctx(), GEOSGeom_createLinearRing_r(geos.Ctx(), seq), nullptr, 0));
        // A mitre limit this high keeps GEOS from cutting off sharp corners, so its outline runs
        // out to the full point where the moved edges meet.
        auto buffer = geos.Wrap(GEOSBufferWithStyle_r(geos.Ctx(), polygon.get(), d, 8, GEOSBUF_CAP_FLAT,
                                                      GEOSBUF_JOIN_MITRE, 1e9));
        auto hulled = geos.Wrap(GEOSConvexHull_r(geos.Ctx(), buffer.get()));
        const double expected = geos.Area(hulled.get());
        double perimeter = 0;
        GEOSLength_r(geos.Ctx(), hulled.get(), &perimeter);

        CSRegion work;
        const double ratio = GetBufferRatio(o.get(), d, work);
        EXPECT_EQ(ratio, area / work.GetArea());
        // The moved outline lies within a unit of GEOS's on average.
        const double drift = std::fabs(work.GetArea() - expected) / perimeter;
        worst = std::max(worst, drift);
        ASSERT_LT(drift, 1.0) << "region " << regions << " distance " << d;
        ASSERT_NEAR(ratio, area / expected, 0.01) << "region " << regions << " distance " << d;
    }
    RecordProperty("WorstBufferDrift", std::to_string(worst));
}

// ---- random pairs ----

// One random object: a rectangle, a circle or a line of a few vertices,
// somewhere around the centre.
CSObject* RandomObject(PenDocument& s, std::mt19937& rng, CPoint centre) {
    auto uniform = [&](int lo, int hi) {
        return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1));
    };
    const CPoint c(centre.x + uniform(-500, 500), centre.y + uniform(-500, 500));
    switch (rng() % 3) {
    case 0: {
        const int w = uniform(60, 500), h = uniform(60, 500);
        // The sizes drawn are half sizes about the centre, so a rectangle is 120 to 1000 units on
        // a side.
        return s.Rect({c.x - w, c.y + h}, {c.x + w, c.y - h});
    }
    case 1:
        return s.Circle(c, uniform(40, 400));
    default: {
        std::vector<CPoint> vertices;
        CPoint q(c.x + uniform(-400, 0), c.y + uniform(-300, 300));
        for (int n = uniform(2, 4); n > 0; --n) {
            vertices.push_back(q);
            // The next vertex always lies at least 80 units further right, so the line never
            // doubles back on itself.
            q = CPoint(q.x + uniform(80, 400), q.y + uniform(-300, 300));
        }
        return s.Line(vertices);
    }
    }
}

// The values that are shares of a whole: the closeness of the convex shapes
// drawn here (rectangles, circles, line buffers), and the splits of areas
// and outlines.
constexpr int Shares[] = {IASA, ICA, ITSpA, OASpA, OCA, OTSpA, IASB, ICB, ITSpB, OASpB, OCB, OTSpB};

void ExpectDirectionMatrix(const DirectionMatrix& m) {
    double sum = 0;
    bool even = true;
    for (const auto& column : m)
        for (double c : column) {
            EXPECT_GE(c, 0.0);
            EXPECT_LE(c, 1.0);
            sum += c;
            // A matrix with 0.111 in all its cells is the even spread. It is let off the sum
            // check, as a rounded ninth cannot add up to 1 within 1e-9: nine of them make 0.999.
            even = even && c == 0.111;
        }
    if (!even) {
        EXPECT_NEAR(sum, 1.0, 1e-9);
    }
}

// Pairs of regions, of lines and of both, drawn at random over one another
// and apart: every value written to the record file is a number, and each
// lies in its range.
TEST(MetricTest, RandomPairsHaveFiniteValuesInTheirRanges) {
    std::mt19937 rng(2000);
    std::array<int, 8> topologies{};
    std::array<int, 7> pairTypes{};
    int pairs = 0, messages = 0;
    // Tries that do not give two usable objects are not counted. The limit of 4000 tries ends the
    // loop if too many fail, and the count of 2000 is then checked after it.
    for (int k = 0; pairs < 2000 && k < 4000; ++k) {
        PenDocument sketch(static_cast<uint32_t>(k + 1));
        CSObject* a = RandomObject(sketch, rng, {2500, -2500});
        CSObject* b = RandomObject(sketch, rng, {2500, -2500});
        if (!a || !b || a == b) continue;
        sketch.Prepare(a, b);
        if (a->m_Type != ObjRegion && a->m_Type != ObjLine) continue;
        if (b->m_Type != ObjRegion && b->m_Type != ObjLine) continue;
        ++pairs;
        SCOPED_TRACE(testing::Message() << "pair " << pairs);
        CSBinRelation rel;
        rel.m_pObjA = a;
        rel.m_pObjB = b;
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        // Nothing has been measured yet: writing the record has to find the topology, metric and
        // directions itself, and the values read below are the ones it left in the relation.
        rel.PutRelDescription(f);
        // C requires a repositioning between writing to a stream and reading from it, and the
        // reading has to begin at the start.
        std::rewind(f);
        char row[2048] = {};
        ASSERT_NE(std::fgets(row, sizeof row, f), nullptr);
        std::fclose(f);
        const std::string text(row);
        // Infinities and not-a-number values print as text containing these letters, so the search
        // catches them in any column of the row, also those outside the metric values.
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;

        const MetricValues& m = rel.m_MetricValues;
        const int t = rel.GetTopologyB();
        // Must hold before the next line uses the topology as an array index; a negative one would
        // write outside the array.
        ASSERT_GE(t, 0);
        ++topologies[t];
        ++pairTypes[rel.GetPairType()];
        for (int i = 0; i < 21; ++i)
            ASSERT_TRUE(std::isfinite(m[i])) << "value " << i;
        for (int i : Shares) {
            EXPECT_GE(m[i], 0.0) << "value " << i;
            EXPECT_LE(m[i], 1.0) << "value " << i;
        }
        for (int i : {ASpA, ASpB, MinDist})
            EXPECT_GE(m[i], 0.0) << "value " << i;
        for (int i : {ParA, PerpA, ParB, PerpB})
            EXPECT_EQ(m[i], 0.0) << "value " << i;
        for (int i : {AratA, AratB}) {
            EXPECT_GT(m[i], 0.0) << "value " << i;
            EXPECT_LE(m[i], 99999.99) << "value " << i;
        }
        ExpectDirectionMatrix(rel.DMA);
        ExpectDirectionMatrix(rel.DMB);
        EXPECT_GE(rel.DirPos0, 1);
        EXPECT_LE(rel.DirPos0, 13);
        EXPECT_GE(rel.DirPos1, 1);
        EXPECT_LE(rel.DirPos1, 13);
        messages += static_cast<int>(sketch.messages.Texts().size());
    }
    EXPECT_EQ(pairs, 2000);
    // Shows that the random shapes reached each topology from 0 to 6, so the range checks were not
    // passed for lack of cases. Equality, 7, is left out, since it is not to be expected of two
    // shapes drawn at random.
    for (int t = 0; t <= 6; ++t)
        EXPECT_GT(topologies[t], 0) << "topology " << t;
    // Type 2 is two lines and 4 a region with a line, which leaves 1 for two regions, as other
    // types were skipped above.
    for (int type : {1, 2, 4})
        EXPECT_GT(pairTypes[type], 100) << "pair type " << type;
    EXPECT_EQ(messages, 0);
}

} // namespace
