/*
 * Pins down the answers of the plane-geometry helpers: rounding, distances, crossings,
 * perpendiculars, directions, turns and rotations. Larger groups run as tables whose rows hold the
 * inputs, the expected return code and the expected output points. Many helpers return a code or
 * distance and write points or angles through reference arguments, so the tests check both. In
 * several tests the outputs start at values such as 99 that no row expects, which shows that they
 * are written even when there is no crossing. Error paths run under a ScopedMessageCapture, which
 * lets a test count and read the reported messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/Geometry.h"
#include "platform/Messages.h"
#include "support/CaseNames.h"

namespace {

// The rules differ at halves and on negative input: 2.5 gives 3 by rounding half away and 2 by
// truncation, and -0.5 gives -1 and 0. Swapping one helper for another would shift coordinates by
// a unit.
TEST(Rounding, ThreeRulesStayApart) {
    struct Case {
        double v;
        int32_t halfAway;
        int32_t trunc;
    } cases[] = {
        {2.5, 3, 2}, {-2.5, -3, -2}, {2.4999, 2, 2}, {-2.4999, -2, -2},
        {0.0, 0, 0}, {-0.5, -1, 0},  {7.9, 8, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfAway(c.v), c.halfAway) << c.v;
        EXPECT_EQ(TruncateTowardZero(c.v), c.trunc) << c.v;
    }
    // Sketch points: x + 0.5 and y - 0.5, each truncated toward zero.
    EXPECT_EQ(RoundSketchPoint(1.5, -1.5), CPoint(2, -2));
    EXPECT_EQ(RoundSketchPoint(1.2, -1.2), CPoint(1, -1));
    // The fixed offsets round to nearest just for x >= 0 and y <= 0. Here -0.7 + 0.5 = -0.2 and
    // 0.7 - 0.5 = 0.2 both truncate to 0, where rounding to nearest would give -1 and 1.
    EXPECT_EQ(RoundSketchPoint(-0.7, 0.7), CPoint(0, 0));
    EXPECT_EQ(RoundSketchPoint(-1.7, 1.7), CPoint(-1, 1));
}

TEST(Geometry, DistanceAxisAndGeneral) {
    EXPECT_EQ(GetDistance(CPoint(3, 4), CPoint(0, 0)), 5.0);
    EXPECT_EQ(GetDistance(CPoint(3, 4), CPoint(3, 4)), 0.0);
    EXPECT_EQ(GetDistance(CPoint(3, -4), CPoint(3, 9)), 13.0);
    EXPECT_EQ(GetDistance(CPoint(-7, 2), CPoint(5, 2)), 12.0);
}

// The checks bracket the tolerance: an overshoot of 1e-8 is accepted and one of 1e-6 refused. The
// bounds may come in either order, as the calls with 10 before 0 show.
TEST(Geometry, RangeToleranceIsOneTenMillionth) {
    EXPECT_TRUE(IsInRange(10 + 1e-8, 0, 10));
    EXPECT_TRUE(IsInRange(-1e-8, 10, 0));
    EXPECT_FALSE(IsInRange(10 + 1e-6, 0, 10));
    EXPECT_FALSE(IsInRange(-1e-6, 10, 0));
}

// One row for GetSegmentIntersection. The result is the number of points found: 0 for none, 1 for
// a crossing or touch, 2 for the ends of a shared stretch. Output slots beyond that number are
// expected to be (0, 0).
struct SegCase {
    const char* name;
    CPoint p1, p2, p3, p4;
    int result;
    CPoint out0, out1;
};

// The order of two output points matters. On horizontal and vertical overlaps they come in
// ascending coordinate order, whatever the direction of the segments. On sloped overlaps they
// follow the argument order p1 to p4: (0,0)-(6,6) with (10,10)-(4,4) gives p2 = (6,6), then p4 =
// (4,4). Crossings round half away from zero, so y = 2.5 becomes 3 and -2.5 becomes -3.
const std::vector<SegCase> SegmentCases = {
    {"crossing sloped", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, {5, 5}, {0, 0}},
    {"apart by box", {0, 0}, {1, 1}, {5, 5}, {6, 7}, 0, {0, 0}, {0, 0}},
    {"shared p2=p3", {0, 0}, {3, 7}, {3, 7}, {10, 1}, 1, {3, 7}, {0, 0}},
    {"shared p1=p4", {3, 7}, {0, 0}, {10, 1}, {3, 7}, 1, {3, 7}, {0, 0}},
    {"shared p2=p4", {0, 0}, {3, 7}, {10, 1}, {3, 7}, 1, {3, 7}, {0, 0}},
    {"shared p1=p3", {3, 7}, {0, 0}, {3, 7}, {10, 1}, 1, {3, 7}, {0, 0}},
    {"y half up rounds away", {0, 0}, {2, 5}, {1, 0}, {1, 5}, 1, {1, 3}, {0, 0}},
    {"y half down rounds away", {0, 0}, {2, -5}, {1, 0}, {1, -5}, 1, {1, -3}, {0, 0}},
    {"sloped x vertical outside", {0, 0}, {10, 10}, {5, 6}, {5, 9}, 0, {0, 0}, {0, 0}},
    {"sloped x horizontal", {0, 0}, {10, 5}, {0, 3}, {10, 3}, 1, {6, 3}, {0, 0}},
    {"horizontal x sloped", {0, 3}, {10, 3}, {0, 0}, {10, 5}, 1, {6, 3}, {0, 0}},
    {"horizontal x vertical", {0, 3}, {10, 3}, {4, 0}, {4, 9}, 1, {4, 3}, {0, 0}},
    {"vertical x sloped", {5, 0}, {5, 10}, {0, 0}, {10, 5}, 1, {5, 3}, {0, 0}},
    {"vertical x horizontal", {4, 0}, {4, 9}, {0, 3}, {10, 3}, 1, {4, 3}, {0, 0}},
    {"vertical touching end", {4, 0}, {4, 9}, {0, 9}, {10, 9}, 1, {4, 9}, {0, 0}},
    {"horizontal overlap", {0, 0}, {10, 0}, {5, 0}, {20, 0}, 2, {5, 0}, {10, 0}},
    {"horizontal overlap reversed", {10, 0}, {0, 0}, {20, 0}, {5, 0}, 2, {5, 0}, {10, 0}},
    {"horizontal touch", {0, 0}, {10, 0}, {10, 0}, {20, 0}, 1, {10, 0}, {0, 0}},
    {"horizontal touch other side", {10, 0}, {20, 0}, {0, 0}, {10, 0}, 1, {10, 0}, {0, 0}},
    {"horizontal different y", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {0, 0}, {0, 0}},
    {"vertical overlap lower first", {3, 10}, {3, -5}, {3, 2}, {3, 20}, 2, {3, 2}, {3, 10}},
    {"vertical touch", {3, 0}, {3, 5}, {3, 5}, {3, 9}, 1, {3, 5}, {0, 0}},
    {"vertical different x", {3, 0}, {3, 5}, {4, 0}, {4, 5}, 0, {0, 0}, {0, 0}},
    {"sloped contained", {0, 0}, {10, 10}, {7, 7}, {2, 2}, 2, {7, 7}, {2, 2}},
    {"sloped containing", {2, 2}, {7, 7}, {0, 0}, {10, 10}, 2, {2, 2}, {7, 7}},
    {"sloped identical extents", {10, 10}, {0, 0}, {0, 0}, {10, 10}, 2, {10, 10}, {0, 0}},
    {"sloped partial", {0, 0}, {6, 6}, {10, 10}, {4, 4}, 2, {6, 6}, {4, 4}},
    {"sloped touch", {0, 0}, {4, 4}, {4, 4}, {8, 8}, 1, {4, 4}, {0, 0}},
    {"sloped parallel", {0, 0}, {4, 4}, {0, 1}, {4, 5}, 0, {0, 0}, {0, 0}},
    {"degenerate on vertical", {3, 4}, {3, 4}, {3, 0}, {3, 4}, 1, {3, 4}, {0, 0}},
    {"degenerate on horizontal", {3, 4}, {3, 4}, {0, 4}, {9, 4}, 1, {3, 4}, {0, 0}},
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// SegCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const SegCase& c, std::ostream* os) {
    *os << c.name;
}

class SegmentIntersection : public ::testing::TestWithParam<SegCase> {};

TEST_P(SegmentIntersection, OfTheRowsSegments) {
    const SegCase& c = GetParam();
    // Both slots start at a point that no row expects, so a slot left unwritten fails the test
    // even when the result is 0.
    std::array<CPoint, 2> out{CPoint(99, 99), CPoint(99, 99)};
    EXPECT_EQ(GetSegmentIntersection(c.p1, c.p2, c.p3, c.p4, out), c.result) << c.name;
    EXPECT_EQ(out[0], c.out0) << c.name;
    EXPECT_EQ(out[1], c.out1) << c.name;
}

// gtest wants unique parameter names made of letters, digits and underscores, while the row names
// contain spaces and signs such as "=". The last argument supplies the generator for the test
// names.
INSTANTIATE_TEST_SUITE_P(Cases, SegmentIntersection, ::testing::ValuesIn(SegmentCases),
                         RowNames(SegmentCases));

TEST(Geometry, SlopedCollinearTestIsExactOnSlopeAndIntercept) {
    std::array<CPoint, 2> out;
    // Both segments have slope 1/3 and intercept 0, and they share the stretch from (3, 1) to (6,
    // 2). The points come back as p2, then p3.
    EXPECT_EQ(GetSegmentIntersection({0, 0}, {6, 2}, {3, 1}, {9, 3}, out), 2);
    EXPECT_EQ(out[0], CPoint(6, 2));
    EXPECT_EQ(out[1], CPoint(3, 1));
    // Truly collinear, but the intercepts taken at (13, 47) and at (1, -27)
    // differ in the last bit: the pair counts as parallel, and the shared end
    // point is not looked at.
    EXPECT_EQ(GetSegmentIntersection({13, 47}, {7, 10}, {1, -27}, {13, 47}, out), 0);
    // The slot still held (6, 2) from the call before, so this also shows that a result of 0
    // clears it.
    EXPECT_EQ(out[0], CPoint(0, 0));
}

// Counts the points a segment shares with the outline of the rectangle, not with its interior, so
// a segment wholly inside gives 0. A corner belongs to two sides but is reported once, as the
// diagonal row shows.
TEST(Geometry, RectIntersection) {
    struct Case {
        const char* name;
        CPoint p1, p2;
        CRect rect;
        int result;
        // The order does not follow the segment's direction: the row from (-5, 5) to (15, 5)
        // expects the right side's (10, 5) before the left side's (0, 5).
        CPoint out0, out1;
    } cases[] = {
        {"diagonal through corners", {-5, -5}, {15, 15}, {0, 0, 10, 10}, 2, {0, 0}, {10, 10}},
        {"through two sides", {-5, 5}, {15, 5}, {0, 0, 10, 10}, 2, {10, 5}, {0, 5}},
        {"one crossing", {5, 5}, {15, 5}, {0, 0, 10, 10}, 1, {10, 5}, {0, 0}},
        {"inside", {2, 2}, {8, 8}, {0, 0, 10, 10}, 0, {0, 0}, {0, 0}},
        {"along the top edge", {-5, 0}, {5, 0}, {0, 0, 10, 10}, 2, {0, 0}, {5, 0}},
        {"along the right edge", {10, 2}, {10, 30}, {0, 0, 10, 10}, 2, {10, 2}, {10, 10}},
    };
    for (const auto& c : cases) {
        std::array<CPoint, 2> out;
        EXPECT_EQ(GetRectIntersection(c.p1, c.p2, c.rect, out), c.result) << c.name;
        EXPECT_EQ(out[0], c.out0) << c.name;
        EXPECT_EQ(out[1], c.out1) << c.name;
    }
}

TEST(Geometry, PerpendicularFootAndDistances) {
    CPoint foot;
    EXPECT_NEAR(GetPerpFoot({0, 0}, {10, 10}, {0, 10}, foot), std::sqrt(50.0), 1e-12);
    EXPECT_EQ(foot, CPoint(5, 5));
    EXPECT_EQ(GetPerpFoot({0, 0}, {0, 10}, {7, 3}, foot), 7.0);
    EXPECT_EQ(foot, CPoint(0, 3));
    // With both base points equal there is no line direction. The foot is then that point, and the
    // distance is the plain one: offsets 3 and 4 give 5.
    EXPECT_EQ(GetPerpFoot({2, 2}, {2, 2}, {5, 6}, foot), 5.0);
    EXPECT_EQ(foot, CPoint(2, 2));
    EXPECT_EQ(GetPerpFoot({0, 1}, {10, 1}, {4, -3}, foot), 4.0);
    EXPECT_EQ(foot, CPoint(4, 1));

    // Off the segment: -1 and the zero point.
    EXPECT_EQ(GetPerpDistance({0, 0}, {10, 10}, {20, 30}, foot), -1.0);
    // The foot of (20, 30) on the line y = x would be (25, 25), past the end (10, 10). The
    // variable still held (4, 1), so the zero point shows that it was reset.
    EXPECT_EQ(foot, CPoint(0, 0));
    EXPECT_NEAR(GetPerpDistance({0, 0}, {10, 10}, {0, 10}, foot), std::sqrt(50.0), 1e-12);

    CPoint nearest;
    // Unlike GetPerpDistance, this one falls back to the nearer end point when the foot is off the
    // segment: (20, 16) projects to (18, 18), so (10, 10) is the answer.
    EXPECT_EQ(GetPointSegmentDistance({0, 0}, {10, 10}, {20, 16}, nearest),
              GetDistance(CPoint(10, 10), {20, 16}));
    EXPECT_EQ(nearest, CPoint(10, 10));
    EXPECT_EQ(GetPointSegmentDistance({0, 0}, {10, 10}, {-3, -7}, nearest),
              GetDistance(CPoint(0, 0), {-3, -7}));
    EXPECT_EQ(nearest, CPoint(0, 0));
    EXPECT_EQ(GetPointSegmentDistance({0, 0}, {10, 0}, {5, 4}, nearest), 4.0);
    EXPECT_EQ(nearest, CPoint(5, 0));
}

TEST(Geometry, MinMaxAndOrderByValue) {
    int lo = 0, hi = 0;
    GetMinMax(7, -3, lo, hi);
    EXPECT_EQ(lo, -3);
    EXPECT_EQ(hi, 7);
    KeyedValue first, second;
    // The order follows the second number in the braces, ascending, while Value is the first one
    // and just travels along. With equal numbers the arguments keep their order, as the second
    // call checks.
    OrderByValue({1, 5.0}, {2, 3.0}, first, second);
    EXPECT_EQ(first.Value, 2);
    EXPECT_EQ(second.Value, 1);
    OrderByValue({1, 3.0}, {2, 3.0}, first, second);
    EXPECT_EQ(first.Value, 1);
    EXPECT_EQ(second.Value, 2);
}

TEST(Geometry, DirectionAzimuthClockwiseFromNorth) {
    struct Case {
        CPoint a, b;
        // Selects the unit of the result: 1 gives degrees, 2 gives a scale on which a right angle
        // is 100, and 0 gives radians. The row with 7 shows that this unlisted mode gives radians
        // too.
        int mode;
        double expected;
    } cases[] = {
        {{0, 0}, {0, 5}, 1, 0},     {{0, 0}, {0, -5}, 1, 180}, {{0, 0}, {5, 0}, 1, 90},
        {{0, 0}, {-5, 0}, 1, 270},  {{0, 0}, {5, 5}, 1, 45},   {{0, 0}, {5, -5}, 1, 135},
        {{0, 0}, {-5, -5}, 1, 225}, {{0, 0}, {-5, 5}, 1, 315}, {{0, 0}, {5, 0}, 0, Pi / 2},
        {{0, 0}, {5, 0}, 2, 100},   {{0, 0}, {0, -5}, 7, Pi},  {{10, 10}, {10, 11}, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GetDirection(c.a, c.b, c.mode), c.expected, 1e-12)
            << c.b.x << "," << c.b.y << " m" << c.mode;

    ScopedMessageCapture capture;
    for (int mode : {0, 1, 2})
        EXPECT_EQ(GetDirection({3, 3}, {3, 3}, mode), -1.0);
    // One message is expected per failing call. The assertion ends the test on a mismatch, so the
    // index below cannot run past the list.
    ASSERT_EQ(capture.Texts().size(), 3u);
    EXPECT_EQ(capture.Texts()[0], "Error in: double GetDirection(CPoint& PtA, CPoint& PtB, int Mode)\n"
                                  "Found twice the same point in line!");
}

// Treats the four points as two endless lines, so a crossing may lie outside both point pairs: x =
// 1 and y = 9 meet at (1, 9), although the first pair ends at y = 5.
TEST(Geometry, LineIntersectionCases) {
    struct Case {
        const char* name;
        CPoint p1, p2, p3, p4;
        // 1 means one crossing, 0 parallel lines, -1 the same line. In the last two cases the
        // output point is expected to be zeroed.
        int result;
        CPoint out;
    } cases[] = {
        {"vertical vertical same", {1, 0}, {1, 5}, {1, 7}, {1, 9}, -1, {0, 0}},
        {"vertical vertical apart", {1, 0}, {1, 5}, {2, 7}, {2, 9}, 0, {0, 0}},
        {"vertical horizontal", {1, 0}, {1, 5}, {7, 9}, {8, 9}, 1, {1, 9}},
        {"vertical sloped", {1, 0}, {1, 5}, {0, 0}, {2, 5}, 1, {1, 3}},
        {"horizontal horizontal same", {0, 2}, {1, 2}, {5, 2}, {9, 2}, -1, {0, 0}},
        {"horizontal horizontal apart", {0, 2}, {1, 2}, {5, 3}, {9, 3}, 0, {0, 0}},
        {"horizontal vertical", {0, 2}, {1, 2}, {7, 9}, {7, 10}, 1, {7, 2}},
        {"horizontal sloped", {0, 3}, {1, 3}, {0, 0}, {10, 5}, 1, {6, 3}},
        {"sloped vertical", {0, 0}, {2, -5}, {1, 7}, {1, 8}, 1, {1, -3}},
        {"sloped horizontal", {0, 0}, {10, 5}, {40, 3}, {50, 3}, 1, {6, 3}},
        {"sloped parallel", {0, 0}, {1, 1}, {0, 1}, {1, 2}, 0, {0, 0}},
        {"sloped same line", {0, 0}, {1, 1}, {2, 2}, {3, 3}, -1, {0, 0}},
        {"sloped shared point", {0, 0}, {3, 7}, {3, 7}, {10, 1}, 1, {3, 7}},
        {"sloped crossing beyond segments", {0, 0}, {1, 1}, {10, 0}, {9, 1}, 1, {5, 5}},
    };
    for (const auto& c : cases) {
        CPoint out(99, 99);
        EXPECT_EQ(LineIntersection(c.p1, c.p2, c.p3, c.p4, out), c.result) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
    }
}

// The check for an undefined line goes by object identity, not by coordinates, so it depends on
// the points being passed by reference. Copying them on the way in would lose the -2 answer.
TEST(Geometry, LineIntersectionCatchesOnlyTheSamePointObject) {
    ScopedMessageCapture capture;
    CPoint p(1, 1), q(1, 1), r(5, 0), s(5, 9);
    CPoint out(9, 9);
    EXPECT_EQ(LineIntersection(p, p, r, s, out), -2);
    EXPECT_EQ(out, CPoint(0, 0));
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0], "Error in: int LineIntersection(\nOne line is not sufficienly defined");
    // Distinct objects with equal coordinates make a vertical line.
    EXPECT_EQ(LineIntersection(p, q, r, s, out), 0);
    // Still one message: p and q give the line x = 1, which is merely parallel to x = 5, so
    // nothing is reported.
    EXPECT_EQ(capture.Texts().size(), 1u);
}

// Crosses the vector from a to b with a line through the given points. Three points are replaced
// by a fitted line: (0,0), (10,1), (20,0) fit a horizontal one, which meets x = -10 at a y that
// rounds to 0.
TEST(Geometry, VectorIntersectAnswers) {
    struct Case {
        const char* name;
        CPoint a, b;
        std::vector<PtArray> pts;
        // How far outside the vector a crossing still counts as near, limit included: with 3, x =
        // 13 is near the end at 10 and x = 14 is not. With 0 there is no far class, so x = 14
        // gives position 1.
        int buffer;
        // Zero or more is the distance from the first line point back to the crossing: from (20,
        // 0) to (5, 0) is 15. Negative values are codes: -1 same line, -2 parallel, -4 crossing
        // within the extent of the points, -5 crossing on the far side of the first point, in the
        // direction of the line.
        double result;
        CPoint out;
        // Where the crossing lies along the vector: 0 on it, 1 after b, -1 before a, and 2 or -2
        // when it is farther out than the buffer. The sign follows the direction from a to b, so
        // reversing the vector turns 1 into -1.
        int position;
        double angle;
    } cases[] = {
        {"vertical vector, horizontal line", {5, -10}, {5, 10}, {{20, 0}, {30, 0}}, 0, 15, {5, 0}, 0, 90},
        {"crossing inside the box", {5, -10}, {5, 10}, {{0, 0}, {10, 0}}, 0, -4, {5, 0}, 0, 90},
        {"crossing ahead of the first point", {5, -10}, {5, 10}, {{-10, 0}, {0, 0}}, 0, -5, {5, 0}, 0, 90},
        {"parallel", {0, 0}, {10, 0}, {{100, 50}, {200, 50}}, 0, -2, {0, 0}, 0, 0},
        {"same line", {0, 50}, {10, 50}, {{200, 50}, {300, 50}}, 0, -1, {0, 0}, 0, 0},
        {"within buffer after the end", {0, 5}, {10, 5}, {{12, 0}, {12, -10}}, 3, 5, {12, 5}, 1, 90},
        {"exactly buffer after the end", {0, 5}, {10, 5}, {{13, 0}, {13, -10}}, 3, 5, {13, 5}, 1, 90},
        {"beyond buffer after the end", {0, 5}, {10, 5}, {{14, 0}, {14, -10}}, 3, 5, {14, 5}, 2, 90},
        {"after the end without buffer", {0, 5}, {10, 5}, {{14, 0}, {14, -10}}, 0, 5, {14, 5}, 1, 90},
        {"before the start within buffer", {0, 5}, {10, 5}, {{-3, 0}, {-3, -10}}, 3, 5, {-3, 5}, -1, 90},
        {"before the start beyond buffer", {0, 5}, {10, 5}, {{-4, 0}, {-4, -10}}, 3, 5, {-4, 5}, -2, 90},
        {"reversed vector", {10, 5}, {0, 5}, {{12, 0}, {12, -10}}, 3, 5, {12, 5}, -1, 90},
        {"on the vector", {0, 5}, {10, 5}, {{4, 0}, {4, -10}}, 3, 5, {4, 5}, 0, 90},
        {"three points fit horizontal",
         {-10, -5},
         {-10, 5},
         {{0, 0}, {10, 1}, {20, 0}},
         0,
         10,
         {-10, 0},
         0,
         90},
        {"sloped line",
         {0, 10},
         {10, 10},
         {{-10, -10}, {-20, -20}},
         0,
         GetDistance(CPoint(10, 10), {-10, -10}),
         {10, 10},
         0,
         45},
    };
    for (const auto& c : cases) {
        CPoint out(99, 99);
        int position = 99;
        double angle = 99;
        EXPECT_EQ(VectorIntersect(c.a, c.b, c.pts, out, c.buffer, position, angle, 1, 1), c.result) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
        EXPECT_EQ(position, c.position) << c.name;
        EXPECT_NEAR(angle, c.angle, 1e-9) << c.name;
    }
}

// A line of one point and a vector of zero length are both refused with -1, the same value as for
// coinciding lines. The reported message tells the two apart.
TEST(Geometry, VectorIntersectRefusesBadInput) {
    ScopedMessageCapture capture;
    CPoint a(0, 0), b(0, 10), out;
    int position = 5;
    double angle = 5;
    std::vector<PtArray> one{{3, 3}};
    EXPECT_EQ(VectorIntersect(a, b, one, out, 0, position, angle, 1, 1), -1.0);
    std::vector<PtArray> two{{3, 3}, {5, 3}};
    EXPECT_EQ(VectorIntersect(a, a, two, out, 0, position, angle, 1, 1), -1.0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(angle, 0.0);
    ASSERT_EQ(capture.Texts().size(), 2u);
    EXPECT_EQ(capture.Texts()[1], "Error in: double VectorIntersect!");
}

// Classifies the turn at b on the way from a to c, with y pointing up: 1 right, -1 left, 0
// straight on, 2 straight back, -3 when b coincides with a neighbour. The angle is the unsigned
// change of direction, so north then south-west gives -1 and 135.
TEST(Geometry, IntersectionAngleTurns) {
    struct Case {
        CPoint a, b, c;
        int result;
        double angle;
    } cases[] = {
        {{0, 0}, {0, 10}, {10, 10}, 1, 90},   {{0, 0}, {0, 10}, {-10, 10}, -1, 90},
        {{0, 0}, {0, 10}, {0, 0}, 2, 180},    {{0, 0}, {0, 10}, {0, 20}, 0, 0},
        {{0, 0}, {0, 0}, {5, 5}, -3, 0},      {{0, 0}, {5, 5}, {5, 5}, -3, 0},
        {{0, 0}, {0, 10}, {0, 5}, 2, 180},    {{0, 0}, {10, 0}, {10, -10}, 1, 90},
        {{0, 0}, {-10, 0}, {-10, 10}, 1, 90}, {{0, 0}, {-10, 0}, {-10, -10}, -1, 90},
        {{0, 0}, {10, 10}, {20, 10}, 1, 45},  {{0, 0}, {10, 10}, {10, 20}, -1, 45},
        {{0, 0}, {-5, 5}, {0, 10}, 1, 90},    {{0, 0}, {0, 10}, {-10, 0}, -1, 135},
    };
    for (const auto& c : cases) {
        double angle = -99;
        EXPECT_EQ(GetIntersectionAngle(c.a, c.b, c.c, angle), c.result) << c.c.x << "," << c.c.y;
        EXPECT_NEAR(angle, c.angle, 1e-9) << c.c.x << "," << c.c.y;
        double angle2 = -99;
        EXPECT_EQ(
            GetIntersectionAngle(PtArray{c.a.x, c.a.y}, PtArray{c.b.x, c.b.y}, PtArray{c.c.x, c.c.y}, angle2),
            c.result);
        // Compared exactly, so both overloads have to reach the very same floating-point value.
        EXPECT_EQ(angle2, angle);
    }
}

TEST(Geometry, SegmentAngleMovesTheSecondSegmentToB) {
    CPoint a(0, 0), b(0, 10), c(5, 5), d(15, 5);
    double angle = 0;
    // Shifting c onto b moves d by (-5, 5) to (10, 10), which makes a right turn of 90 degrees at
    // b. The check on d below shows that the caller's point stays as it was.
    EXPECT_EQ(GetSegmentAngle(a, b, c, d, angle), 1);
    EXPECT_NEAR(angle, 90, 1e-12);
    EXPECT_EQ(d, CPoint(15, 5));
    EXPECT_EQ(GetSegmentAngle(a, b, {3, 3}, {3, 3}, angle), -3);
    EXPECT_EQ(GetSegmentAngle(a, b, {3, 3}, {3, -7}, angle), 2);
}

// The point lies at a, square to the direction from a to b. Side 1 is the left; -1, 0 and 2 all
// give the right. The sign of the distance is ignored. For (3, 4) at distance 10 the left offset
// is (-0.8, 0.6) times 10, so (-8, 6). Halves round away from zero: 1 - 2.5 = -1.5 gives -2.
TEST(Geometry, PerpendicularPoint) {
    struct Case {
        CPoint a, b;
        double distance;
        int side;
        CPoint expected;
    } cases[] = {
        {{0, 0}, {10, 0}, 5, 1, {0, 5}},  {{0, 0}, {10, 0}, 5, -1, {0, -5}},
        {{0, 0}, {10, 0}, -5, 1, {0, 5}}, {{0, 0}, {3, 4}, 10, 1, {-8, 6}},
        {{0, 0}, {3, 4}, 10, 0, {8, -6}}, {{1, 1}, {1, 9}, 2.5, 1, {-2, 1}},
        {{1, 1}, {1, 9}, 2.5, 2, {4, 1}},
    };
    for (const auto& c : cases) {
        CPoint out;
        EXPECT_EQ(GetPerpPoint(out, c.a, c.b, c.distance, c.side), c.expected);
        EXPECT_EQ(out, c.expected);
    }
    ScopedMessageCapture capture;
    CPoint out(4, 4);
    EXPECT_EQ(GetPerpPoint(out, {2, 2}, {2, 2}, 5, 1), CPoint(0, 0));
    EXPECT_EQ(GetPerpPoint(out, {2, 2}, {5, 2}, 0, 1), CPoint(0, 0));
    ASSERT_EQ(capture.Texts().size(), 2u);
    EXPECT_EQ(capture.Texts()[0],
              "Error in GetPerpPoint()\nThe two provided points are the same, or the distance was 0!");
}

// Positive angles turn counterclockwise with y up. Results are rounded to whole units: (10, 10)
// has length 14.14, so an eighth of a turn puts it at (0, 14).
TEST(Geometry, RotationAndAngleUnits) {
    EXPECT_EQ(RotatePoint(10, 0, Pi / 2), CPoint(0, 10));
    EXPECT_EQ(RotatePoint(10, 0, -Pi / 2), CPoint(0, -10));
    EXPECT_EQ(RotatePoint(10, 10, Pi / 4), CPoint(0, 14));
    PPoint p;
    p.X = 0;
    p.Y = -20;
    p.PenSize = 3;
    p.Flag = PF_NODE;
    p.Time = CTimeStamp(1234u);
    // Only the position may change; pen size, flag and time have to come through the rotation
    // untouched.
    PPoint r = RotatePPoint(p, Pi);
    EXPECT_EQ(r.X, 0);
    EXPECT_EQ(r.Y, 20);
    EXPECT_EQ(r.PenSize, 3);
    EXPECT_EQ(r.Flag, PF_NODE);
    EXPECT_EQ(r.Time.GetWord(), 1234u);
    EXPECT_EQ(RadToDeg(Pi), 180.0);
    // The comparison is exact, so the order of the operations in the expected value matters:
    // another grouping could differ in the last bit.
    EXPECT_EQ(DegToRad(90), Pi * 90 * (1.0 / 180));
}

} // namespace
