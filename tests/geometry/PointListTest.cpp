/*
 * Checks the geometry on point lists: thinning, area and bounds, polygon and rectangle tests,
 * helper points beside segments, sorted insertion, sorting, and the decisions about crossings and
 * continuations. Tables of cases drive the larger tests: MakeList turns plain positions into a
 * list, the function under test changes or reads it, and PositionsOf turns it back for comparison.
 * Tolerances and percentages live in global settings, so a test that changes them holds a
 * SettingsGuard. Bad input is reported as a message, which a ScopedMessageCapture must be in place
 * to collect before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/PendrixApp.h"
#include "geometry/PointList.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "support/GeometryTestSupport.h"

namespace {

PPoint P(int32_t x, int32_t y, int32_t flag = 0) {
    PPoint p;
    p.X = x;
    p.Y = y;
    p.Flag = flag;
    return p;
}

PPointList MakeList(const std::vector<CPoint>& pts) {
    PPointList list;
    for (const CPoint& c : pts)
        list.push_back(P(c.x, c.y));
    return list;
}

// Restores the settings a test changes.
class SettingsGuard {
public:
    // Copies the whole application object, but the destructor puts back only the four settings it
    // names. A test that changes another setting needs it added there, or the change leaks into
    // later tests.
    SettingsGuard() : m_Saved(GetPendrixApp()) {}
    ~SettingsGuard() {
        CPendrixApp& app = GetPendrixApp();
        app.Settings().Tolerance1 = m_Saved.Settings().Tolerance1;
        app.Settings().Tolerance2 = m_Saved.Settings().Tolerance2;
        app.Settings().VectIntPercentage = m_Saved.Settings().VectIntPercentage;
        app.Settings().RotDeltaAngle = m_Saved.Settings().RotDeltaAngle;
    }

private:
    CPendrixApp m_Saved;
};

// A point is dropped when it lies within the tolerance of the line across its window; the mode
// picks the tolerance. In the last row (10, 3) deviates by 3 and is kept, then the window from
// there to (30, 0) leaves (20, 0) only about 1.48 off, so it goes. End points and points with
// PF_NODE stay whatever their deviation.
TEST(SimplifyPointList, KnownAnswers) {
    struct Case {
        const char* name;
        std::vector<CPoint> in;
        std::vector<int> nodes; // indices that carry PF_NODE
        int mode;
        std::vector<CPoint> out;
    } cases[] = {
        {"three points stay", {{0, 0}, {10, 9}, {20, 0}}, {}, 1, {{0, 0}, {10, 9}, {20, 0}}},
        {"collinear run",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
         {},
         1,
         {{0, 0}, {9, 0}}},
        {"collinear run with a node",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
         {4},
         1,
         {{0, 0}, {4, 0}, {9, 0}}},
        {"corner kept", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, {}, 1, {{0, 0}, {10, 0}, {10, 10}}},
        // The window restarts from each accepted end up to the last point,
        // so (30, -4) is kept here where the recursive form would drop it.
        {"forward window keeps more",
         {{0, 0}, {10, -3}, {20, 1}, {30, -4}, {40, -5}, {50, -2}},
         {},
         1,
         {{0, 0}, {10, -3}, {20, 1}, {30, -4}, {40, -5}, {50, -2}}},
        {"deviation 3 within mode 2", {{0, 0}, {10, 3}, {20, 0}, {30, 0}}, {}, 2, {{0, 0}, {30, 0}}},
        {"deviation 3 beyond mode 1", {{0, 0}, {10, 3}, {20, 0}, {30, 0}}, {}, 1, {{0, 0}, {10, 3}, {30, 0}}},
    };
    for (const Case& c : cases) {
        PPointList list = MakeList(c.in);
        for (int k : c.nodes)
            std::next(list.begin(), k)->Flag = PF_NODE;
        // The return value is the number of points left in the list.
        EXPECT_EQ(SimplifyPointList(list, c.mode), static_cast<int>(c.out.size())) << c.name;
        EXPECT_EQ(PositionsOf(list), c.out) << c.name;
    }
}

// Point 2 lies on the straight run and would be thinned out, but its PF_REMOVE mark keeps it. The
// result is therefore three points: the two ends and the marked one.
TEST(SimplifyPointList, RemoveMarksAreKeptAndOtherFieldsSurvive) {
    PPointList list;
    for (int i = 0; i < 6; ++i)
        list.push_back(P(i * 10, 0, i == 2 ? PF_REMOVE : 0));
    list.begin()->PenSize = 7;
    EXPECT_EQ(SimplifyPointList(list, 1), 3);
    EXPECT_EQ(PositionsOf(list), (std::vector<CPoint>{{0, 0}, {20, 0}, {50, 0}}));
    EXPECT_EQ(list.front().PenSize, 7);
    EXPECT_EQ(std::next(list.begin())->Flag, PF_REMOVE);
}

// Mode 1 takes Tolerance1 and mode 0 takes Tolerance2. With 4.0 the deviation of 3 is dropped;
// with 1.0 both (10, 3) and then (20, 0), about 1.48 off the remaining line, are kept.
TEST(SimplifyPointList, ReadsTheToleranceAtEachCall) {
    SettingsGuard guard;
    const std::vector<CPoint> pts{{0, 0}, {10, 3}, {20, 0}, {30, 0}};
    PPointList a = MakeList(pts);
    GetSettings().Tolerance1 = 4.0;
    EXPECT_EQ(SimplifyPointList(a, 1), 2);
    PPointList b = MakeList(pts);
    GetSettings().Tolerance2 = 1.0;
    EXPECT_EQ(SimplifyPointList(b, 0), 4);
}

// Even a deviation of 0 is greater than a negative tolerance, yet a straight run has no farthest
// point to split at. The thinning must end there and leave the two ends, while in the bent list
// every point deviates and stays.
TEST(SimplifyPointList, NegativeToleranceEnds) {
    SettingsGuard guard;
    GetSettings().Tolerance1 = -1.0;
    PPointList list;
    for (int i = 0; i < 10; ++i)
        list.push_back(P(i, 0));
    EXPECT_EQ(SimplifyPointList(list, 1), 2);
    PPointList bent = MakeList({{0, 0}, {5, 1}, {10, 0}, {15, 1}, {20, 0}});
    EXPECT_EQ(SimplifyPointListWithTolerance(bent, -3.0), 5);
}

// Checks the tolerance rule on random walks of 4 to 63 points with tolerances from 0 to 4.9. The
// tolerance is passed in directly, so no settings are touched.
TEST(SimplifyPointList, RemovedPointsLieWithinToleranceOfTheirChord) {
    SeedRand15(4711);
    for (int round = 0; round < 300; ++round) {
        PPointList list;
        int x = 0, y = 0;
        const int n = 4 + Rand15() % 60;
        for (int i = 0; i < n; ++i) {
            x += Rand15() % 9 - 4;
            y += Rand15() % 9 - 4;
            list.push_back(P(x, y));
            list.back().PenSize = i; // identifies the point after thinning
        }
        const std::vector<CPoint> before = PositionsOf(list);
        const double tol = (Rand15() % 50) / 10.0;
        SimplifyPointListWithTolerance(list, tol);
        std::vector<int> kept;
        for (const PPoint& p : list)
            kept.push_back(p.PenSize);
        ASSERT_GE(kept.size(), 2u);
        ASSERT_EQ(kept.front(), 0);
        ASSERT_EQ(kept.back(), n - 1);
        // Every dropped point was accepted inside some window whose two ends
        // are kept. With the forward window these need not be its nearest
        // kept neighbours: a point kept by an earlier split can lie inside a
        // later window.
        size_t next = 0;
        for (int i = 0; i < n; ++i) {
            // Both sequences rise, so one forward pass is enough to tell kept points from dropped
            // ones.
            if (next < kept.size() && kept[next] == i) {
                ++next;
                continue;
            }
            bool covered = false;
            // At this point next counts the kept points before i, so kept[u] lies before i and
            // kept[w] after it in each pair tried. One pair within the tolerance is enough.
            for (size_t u = 0; u < next && !covered; ++u)
                for (size_t w = next; w < kept.size() && !covered; ++w) {
                    CPoint nearest;
                    covered =
                        GetPointSegmentDistance(before[kept[u]], before[kept[w]], before[i], nearest) <= tol;
                }
            EXPECT_TRUE(covered) << "round " << round << " point " << i;
        }
    }
}

// Entries 1 and 2 both deviate by 3, and the first one wins. Between neighbours there is nothing
// to measure: the result is 0 and index keeps its old value, so a caller must not use it then.
TEST(GetMaxDeviation, FirstEntryReachingTheMaximum) {
    std::vector<SimplifyEntry> e{{0, 0, 1}, {5, 3, 0}, {10, -3, 0}, {15, 1, 0}, {20, 0, 1}};
    int index = -7;
    EXPECT_EQ(GetMaxDeviation(0, 4, e, index), 3.0);
    EXPECT_EQ(index, 1);
    index = -7;
    EXPECT_EQ(GetMaxDeviation(1, 2, e, index), 0.0);
    EXPECT_EQ(index, -7);
}

// The area is positive for an outline running clockwise with y pointing up, and negative for the
// reverse. Repeating the first point at the end changes nothing. The triangle with legs 4 and 3
// gives 4 * 3 / 2 = 6.
TEST(GetArea, SignFollowsOrientation) {
    struct Case {
        std::vector<CPoint> pts;
        double area;
    } cases[] = {
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 100},
        {{{10, 0}, {10, 10}, {0, 10}, {0, 0}}, -100},
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, 100},
        {{{0, -5}, {4, -5}, {0, -8}}, 6},
        {{{3, 3}}, 0},
    };
    for (const auto& c : cases) {
        PPointList list = MakeList(c.pts);
        EXPECT_EQ(GetArea(list), c.area);
        // Measuring must leave the list as it was.
        EXPECT_EQ(PositionsOf(list), c.pts);
    }
    ScopedMessageCapture capture;
    // An empty list gives 0 as a single point does, but also reports a message.
    EXPECT_EQ(GetArea(PPointList()), 0.0);
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0], "Error in: CSegment::GetArea()!\nPointList is empty");
}

// The rectangle is both stored in r and returned. It is built afresh rather than extended: after
// the larger result, a single point gives a rectangle of no size at that point. An empty list
// resets r and reports a message.
TEST(GetBoundRect, SmallestRectangle) {
    CRect r(1, 2, 3, 4);
    EXPECT_EQ(GetBoundRect(r, MakeList({{5, -3}, {-2, 7}, {4, 0}})), CRect(-2, -3, 5, 7));
    EXPECT_EQ(r, CRect(-2, -3, 5, 7));
    CPointList plain{{1, 1}};
    EXPECT_EQ(GetBoundRect(r, plain), CRect(1, 1, 1, 1));
    ScopedMessageCapture capture;
    EXPECT_EQ(GetBoundRect(r, PPointList()), CRect());
    EXPECT_EQ(r, CRect());
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0], "Error in: GetBoundRect()\nList is empty");
}

// The array is replaced, not appended to. Fewer than three points make no polygon, so the call
// returns false and still empties the array. The last argument turns the sign of y, so (3, -4)
// becomes (3, 4).
TEST(ListInArray, CopiesThreeOrMorePoints) {
    std::vector<PtArray> a{{9, 9}};
    EXPECT_FALSE(ListInArray(MakeList({{1, 2}, {3, 4}}), a, false));
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(ListInArray(MakeList({{1, 2}, {3, -4}, {5, 6}}), a, true));
    EXPECT_EQ(a, (std::vector<PtArray>{{1, -2}, {3, 4}, {5, -6}}));
    CPointList plain{{1, 2}, {3, -4}, {5, 6}};
    EXPECT_TRUE(ListInArray(plain, a, false));
    EXPECT_EQ(a, (std::vector<PtArray>{{1, 2}, {3, -4}, {5, 6}}));
}

// A point is inside when a ray from it crosses the outline an odd number of times. At y = 5 the
// ray's line meets the notch at its vertex (5, 5), which two edges share. Half-open edges count
// that vertex once; counted twice, either (2, 5) or (8, 5), depending on the ray's direction,
// would get the wrong answer. Fewer than three points hold nothing.
TEST(IsPointInPolygon, EvenOddWithHalfOpenEdges) {
    const std::vector<PtArray> square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const std::vector<PtArray> notch{{0, 0}, {0, 10}, {10, 10}, {5, 5}, {10, 0}};
    struct Case {
        const std::vector<PtArray>* poly;
        int32_t x, y;
        int inside;
    } cases[] = {
        {&square, 5, 5, 1}, {&square, 15, 5, 0}, {&square, -1, 5, 0}, {&square, 5, 11, 0},
        {&notch, 2, 5, 1},  {&notch, 8, 5, 0},   {&notch, 8, 9, 1},   {&notch, 8, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPointInPolygon(*c.poly, c.x, c.y), c.inside) << c.x << "," << c.y;
    const std::vector<PtArray> two{{0, 0}, {10, 10}};
    EXPECT_EQ(IsPointInPolygon(two, 5, 5), 0);
    // Far coordinates: the products exceed 64 bits but the answer holds.
    const std::vector<PtArray> huge{
        {INT32_MIN, INT32_MIN}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MIN}};
    EXPECT_EQ(IsPointInPolygon(huge, 0, 0), 1);
}

// Rectangles may be given with their corners swapped, and are put in order before comparing. Being
// inside includes equal edges, whereas intersecting needs a real overlap: two rectangles that only
// share the edge x = 10 do not intersect.
TEST(RectTests, InsideIntersectAndPoint) {
    const CRect r(0, 0, 10, 10);
    EXPECT_TRUE(IsRectInside(r, r));
    EXPECT_TRUE(IsRectInside(CRect(8, 8, 2, 2), CRect(10, 10, 0, 0)));
    EXPECT_FALSE(IsRectInside(CRect(0, 0, 11, 10), r));
    EXPECT_FALSE(IsRectInside(CRect(-1, 0, 10, 10), r));

    EXPECT_FALSE(IsRectIntersect(r, CRect(10, 0, 20, 10)));
    EXPECT_TRUE(IsRectIntersect(r, CRect(9, 0, 20, 10)));
    EXPECT_TRUE(IsRectIntersect(CRect(10, 10, 0, 0), CRect(20, 10, 9, 0)));

    CRect common(1, 1, 1, 1);
    GetIntersectRect(common, CRect(10, 10, 0, 0), CRect(5, 5, 20, 20));
    EXPECT_EQ(common, CRect(5, 5, 10, 10));
    // Without an overlap the earlier result is overwritten with an empty rectangle.
    GetIntersectRect(common, r, CRect(20, 20, 30, 30));
    EXPECT_EQ(common, CRect());

    // Unlike in many rectangle tests, the right and bottom edges belong to the rectangle here.
    EXPECT_TRUE(IsPointInRect({10, 10}, r));
    EXPECT_TRUE(IsPointInRect({0, 5}, CRect(10, 10, 0, 0)));
    EXPECT_FALSE(IsPointInRect({11, 5}, r));

    // The first two points span the box and the third is tested. Only the box counts: (10, 10)
    // passes although it lies off the segment itself.
    EXPECT_TRUE(IsInSegmentBox({10, 0}, {0, 10}, {10, 10}));
    EXPECT_FALSE(IsInSegmentBox({10, 0}, {0, 10}, {11, 10}));
}

// The four widths belong to p1 to p4 in order: p1 and p2 lie on either side of the start, p3 and
// p4 on either side of the end. A negative width counts as 0, so -1 puts p2 on the start point.
TEST(GetSegmentBuffer, FourCorners) {
    CPoint p1, p2, p3, p4;
    GetSegmentBuffer({0, 0}, {10, 0}, 5, 5, 5, 5, p1, p2, p3, p4);
    EXPECT_EQ(p1, CPoint(0, 5));
    EXPECT_EQ(p2, CPoint(0, -5));
    EXPECT_EQ(p3, CPoint(10, 5));
    EXPECT_EQ(p4, CPoint(10, -5));
    GetSegmentBuffer({0, 0}, {10, 0}, 5, -1, 0, 2, p1, p2, p3, p4);
    EXPECT_EQ(p1, CPoint(0, 5));
    EXPECT_EQ(p2, CPoint(0, 0));
    EXPECT_EQ(p3, CPoint(10, 0));
    EXPECT_EQ(p4, CPoint(10, -2));
    // With all widths 0, or with a segment of no length, every checked corner is reset: p4 becomes
    // CPoint(), not the end point (10, 0).
    p1 = p2 = p3 = p4 = CPoint(7, 7);
    GetSegmentBuffer({0, 0}, {10, 0}, 0, 0, 0, 0, p1, p2, p3, p4);
    EXPECT_EQ(p1, CPoint());
    EXPECT_EQ(p4, CPoint());
    p1 = CPoint(7, 7);
    GetSegmentBuffer({3, 3}, {3, 3}, 5, 5, 5, 5, p1, p2, p3, p4);
    EXPECT_EQ(p1, CPoint());
}

// The first result lies step units from a and the second step units from b, counted along the
// longer axis, with the other coordinate rounded and halves going away from zero. From (0, 0) to
// (10, 5), x = 1 gives y = 0.5, so 1, and x = 9 gives 4.5, so 5. A step of 0 or two equal points
// give (0, 0) twice.
TEST(GetEndOffsetPoints, AlongTheDominantAxis) {
    struct Case {
        CPoint a, b;
        int step;
        CPoint p, q;
    } cases[] = {
        {{0, 0}, {10, 5}, 1, {1, 1}, {9, 5}},  {{10, 5}, {0, 0}, 1, {9, 5}, {1, 1}},
        {{0, 0}, {0, 10}, 1, {0, 1}, {0, 9}},  {{0, 10}, {0, 0}, 2, {0, 8}, {0, 2}},
        {{0, 0}, {10, 10}, 1, {1, 1}, {9, 9}}, {{0, 0}, {-5, -10}, 1, {-1, -1}, {-5, -9}},
        {{0, 0}, {10, 0}, 0, {0, 0}, {0, 0}},  {{4, 4}, {4, 4}, 1, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        std::array<CPoint, 2> r{CPoint(7, 7), CPoint(7, 7)};
        GetEndOffsetPoints(c.a, c.b, r, c.step);
        EXPECT_EQ(r[0], c.p) << c.b.x << "," << c.b.y;
        EXPECT_EQ(r[1], c.q) << c.b.x << "," << c.b.y;
    }
}

// The edge of length 10 gains a point one unit from each end, at x = 1 and x = 9. The edge of
// length 1 has no room for any, and the repeated last point is dropped, which makes five. The pen
// size and flag checked on the new points are those given to the first vertex.
TEST(AddVertexNeighbours, InsertsPointsNextToVertices) {
    PPointList list = MakeList({{0, 0}, {10, 0}, {10, 1}, {10, 1}});
    list.front().PenSize = 4;
    list.front().Flag = PF_NODE;
    EXPECT_EQ(AddVertexNeighbours(list), 5);
    EXPECT_EQ(PositionsOf(list), (std::vector<CPoint>{{0, 0}, {1, 0}, {9, 0}, {10, 0}, {10, 1}}));
    EXPECT_EQ(std::next(list.begin())->PenSize, 4);
    EXPECT_EQ(std::next(list.begin(), 2)->Flag, PF_NODE);

    PPointList shortEdge = MakeList({{0, 0}, {1, 0}});
    EXPECT_EQ(AddVertexNeighbours(shortEdge), 2);
    PPointList one = MakeList({{0, 0}});
    // A single point has no edge, and the call returns 0 rather than the length of the list.
    EXPECT_EQ(AddVertexNeighbours(one), 0);
}

// The new point goes behind the last one that comes strictly before it in the list's direction.
// For (15, 3) that is (10, 0), while a point with an equal key ends up ahead of its equal. With
// nothing before it, the point is not inserted, except that lists of fewer than two points have no
// direction and simply take it at the end.
TEST(InsertPointSorted, AfterTheLastPointBeforeIt) {
    struct Case {
        const char* name;
        std::vector<CPoint> list;
        CPoint point;
        std::vector<CPoint> out;
    } cases[] = {
        {"empty", {}, {5, 5}, {{5, 5}}},
        {"one point", {{9, 9}}, {5, 5}, {{9, 9}, {5, 5}}},
        {"x rising", {{0, 0}, {10, 0}, {20, 0}}, {15, 3}, {{0, 0}, {10, 0}, {15, 3}, {20, 0}}},
        {"x rising before equal key",
         {{0, 0}, {10, 0}, {20, 0}},
         {10, 4},
         {{0, 0}, {10, 4}, {10, 0}, {20, 0}}},
        {"x rising at the tail", {{0, 0}, {10, 0}}, {30, 0}, {{0, 0}, {10, 0}, {30, 0}}},
        {"x rising before the head is dropped", {{0, 0}, {10, 0}}, {-5, 0}, {{0, 0}, {10, 0}}},
        {"x falling", {{20, 0}, {10, 0}, {0, 0}}, {15, 0}, {{20, 0}, {15, 0}, {10, 0}, {0, 0}}},
        {"y falling", {{0, 20}, {0, 10}, {0, 0}}, {3, 5}, {{0, 20}, {0, 10}, {3, 5}, {0, 0}}},
        {"y rising", {{0, 0}, {0, 10}, {0, 20}}, {3, 15}, {{0, 0}, {0, 10}, {3, 15}, {0, 20}}},
        {"equal last points count as falling",
         {{0, 0}, {0, 10}, {0, 10}},
         {0, 5},
         {{0, 0}, {0, 10}, {0, 10}, {0, 5}}},
    };
    for (const auto& c : cases) {
        PPointList list = MakeList(c.list);
        InsertPointSorted(list, P(c.point.x, c.point.y));
        EXPECT_EQ(PositionsOf(list), c.out) << c.name;
    }
}

// The points are ordered by the coordinate along which from and to differ, rising or falling as
// that direction does. Equal keys keep their input order: going down in y, (1, 3) stays ahead of
// (3, 3).
TEST(SortPointList, StableAlongTheDirection) {
    struct Case {
        CPoint from, to;
        std::vector<CPoint> in, out;
    } cases[] = {
        {{0, 0}, {0, -10}, {{0, -5}, {1, 3}, {2, -9}, {3, 3}}, {{1, 3}, {3, 3}, {0, -5}, {2, -9}}},
        {{0, 0}, {0, 10}, {{0, -5}, {1, 3}, {2, -9}, {3, 3}}, {{2, -9}, {0, -5}, {1, 3}, {3, 3}}},
        {{0, 0}, {10, 0}, {{5, 1}, {2, 2}, {5, 0}, {1, 9}}, {{1, 9}, {2, 2}, {5, 1}, {5, 0}}},
        {{10, 0}, {0, 0}, {{5, 1}, {2, 2}, {5, 0}, {1, 9}}, {{5, 1}, {5, 0}, {2, 2}, {1, 9}}},
    };
    for (const auto& c : cases) {
        PPointList list = MakeList(c.in);
        SortPointList(c.from, c.to, list);
        EXPECT_EQ(PositionsOf(list), c.out);
        CPointList plain(c.in.begin(), c.in.end());
        SortPointList(c.from, c.to, plain);
        EXPECT_EQ(std::vector<CPoint>(plain.begin(), plain.end()), c.out);
    }
    ScopedMessageCapture capture;
    // One point needs no order, and equal from and to give no direction. Each call reports one
    // message, and the two points keep their order.
    PPointList one = MakeList({{1, 1}});
    SortPointList({0, 0}, {1, 1}, one);
    PPointList two = MakeList({{1, 1}, {0, 0}});
    SortPointList({0, 0}, {0, 0}, two);
    EXPECT_EQ(PositionsOf(two), (std::vector<CPoint>{{1, 1}, {0, 0}}));
    EXPECT_EQ(capture.Texts(),
              (std::vector<std::string>{"Error in SortPointList!", "Error in SortPointList!"}));
}

// The result is 1 when the crossing lies near either end of the stroke. Its position is the length
// up to the given stroke point plus the distance from there: 40 + 55 = 95 of 100 is near the end,
// 40 + 15 = 55 is not. A point that is not on the stroke also gives 1, as does a total length of
// 0.
TEST(CheckIntSectLocation, EndZones) {
    SettingsGuard guard;
    const PPointList stroke = MakeList({{0, 0}, {40, 0}, {100, 0}});
    struct Case {
        CPoint point, crossing;
        int expected;
    } cases[] = {
        {{0, 0}, {5, 0}, 1},   {{0, 0}, {50, 0}, 0}, {{40, 0}, {55, 0}, 0}, {{40, 0}, {55, 0}, 0},
        {{40, 0}, {95, 0}, 1}, {{0, 0}, {10, 0}, 1}, {{7, 7}, {50, 0}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckIntSectLocation(stroke, c.point, c.crossing, 100), c.expected) << c.crossing.x;
    EXPECT_EQ(CheckIntSectLocation(stroke, {0, 0}, {50, 0}, 0), 1);
    // A smaller setting shrinks the end zones, so the crossing 5 units from the start now falls
    // outside.
    GetSettings().VectIntPercentage = 0.01;
    EXPECT_EQ(CheckIntSectLocation(stroke, {0, 0}, {5, 0}, 100), 0);
    ScopedMessageCapture capture;
    EXPECT_EQ(CheckIntSectLocation(PPointList(), {0, 0}, {5, 0}, 100), 0);
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"Error in: CheckIntSectLocation!\nList is Empty"}));
}

// The vector test limits the turn at b and the distance from b to c; the segment test also limits
// the angle between a-b and c-d. The fifth row fails on distance, since 300 - 10 = 290 exceeds
// 250. The reversal is refused although both limits allow 180 degrees.
TEST(Continuation, VectorAndSegment) {
    struct Case {
        CPoint a, b, c, d;
        double maxSegmentAngle, maxAngle, maxDistance;
        int vector, segment;
    } cases[] = {
        {{0, 0}, {0, 10}, {0, 20}, {0, 30}, 45, 35, 250, 1, 1},
        {{0, 0}, {0, 10}, {5, 15}, {5, 25}, 45, 35, 250, 0, 0},  // turn of 45 at b
        {{0, 0}, {0, 10}, {5, 15}, {5, 25}, 10, 50, 250, 1, 1},  // segments parallel
        {{0, 0}, {0, 10}, {0, 20}, {20, 20}, 45, 35, 250, 1, 0}, // second segment turns 90
        {{0, 0}, {0, 10}, {0, 300}, {0, 400}, 45, 35, 250, 0, 0},
        {{0, 0}, {0, 10}, {0, 0}, {0, -5}, 180, 180, 250, 0, 0}, // reversal
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsVectorContinuation(c.a, c.b, c.c, c.maxAngle, c.maxDistance), c.vector);
        EXPECT_EQ(IsSegmentContinuation(c.a, c.b, c.c, c.d, c.maxSegmentAngle, c.maxAngle, c.maxDistance),
                  c.segment);
    }
}

} // namespace
