/*
 * Checks the convex hull of a point list, both through ComputeConvexHull and through the helpers
 * beneath it. The main table runs small inputs and compares three things: the returned count, the
 * hull points in order and the input list afterwards, which the call may shorten. A hull of three
 * or more input points is normally closed, its first point repeated at the end and included in the
 * count. Further tests cover the fields of the resulting points, a very large input, and the
 * orientation test, orderings and point buffer used to build the chains.
 */
#include <gtest/gtest.h>

#include <vector>

#include "geometry/ConvexHull.h"
#include "support/GeometryTestSupport.h"

namespace {

// The pen size, flag and time are deliberately not zero. They let a test tell a point copied from
// the input from one newly made for the hull.
PPointList MakeList(const std::vector<CPoint>& pts) {
    PPointList list;
    for (const CPoint& c : pts) {
        PPoint p;
        p.X = c.x;
        p.Y = c.y;
        p.PenSize = 3;
        p.Flag = PF_NODE;
        p.Time = CTimeStamp(77u);
        list.push_back(p);
    }
    return list;
}

TEST(ComputeConvexHull, Cases) {
    struct Case {
        const char* name;
        std::vector<CPoint> in;
        // Starts at the least x, and at the largest y among equals. The square's hull therefore
        // begins and ends at (0, 10) and has five points for four corners.
        std::vector<CPoint> hull;
        // Differs from the input where a short closed list loses its repeated end: (0, 0), (10,
        // 0), (0, 0) is left with two points.
        std::vector<CPoint> inputAfter;
    } cases[] = {
        {"square and centre",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}},
         {{0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}},
        {"three collinear", {{0, 0}, {5, 0}, {10, 0}}, {{0, 0}, {10, 0}, {0, 0}}, {{0, 0}, {5, 0}, {10, 0}}},
        {"closed triangle of four",
         {{0, 0}, {10, 0}, {5, 8}, {0, 0}},
         {{0, 0}, {10, 0}, {5, 8}, {0, 0}},
         {{0, 0}, {10, 0}, {5, 8}, {0, 0}}},
        {"closed three loses its end", {{0, 0}, {10, 0}, {0, 0}}, {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        {"single point", {{4, 4}}, {}, {}},
        {"two points copied", {{4, 4}, {1, 9}}, {{4, 4}, {1, 9}}, {{4, 4}, {1, 9}}},
        {"two equal points", {{4, 4}, {4, 4}}, {{4, 4}}, {{4, 4}}},
        {"start at least x, largest y",
         {{5, -8}, {0, -9}, {0, -1}, {9, -3}},
         {{0, -1}, {0, -9}, {5, -8}, {9, -3}, {0, -1}},
         {{5, -8}, {0, -9}, {0, -1}, {9, -3}}},
        {"collinear and duplicate points dropped",
         {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 10}, {0, 5}, {3, 3}},
         {{0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 10}, {0, 5}, {3, 3}}},
        {"all points equal",
         {{2, 2}, {2, 2}, {2, 2}, {2, 2}},
         {{2, 2}, {2, 2}},
         {{2, 2}, {2, 2}, {2, 2}, {2, 2}}},
    };
    for (const auto& c : cases) {
        PPointList input = MakeList(c.in);
        // The output starts with a stray point, so each row also shows that old contents are
        // discarded, even for the single point whose hull is empty.
        PPointList output = MakeList({{99, 99}});
        EXPECT_EQ(ComputeConvexHull(input, output), static_cast<int>(c.hull.size())) << c.name;
        EXPECT_EQ(PositionsOf(output), c.hull) << c.name;
        EXPECT_EQ(PositionsOf(input), c.inputAfter) << c.name;
    }
}

TEST(ComputeConvexHull, HullPointsAreFreshAndCopiesKeepTheirFields) {
    PPointList input = MakeList({{0, 0}, {10, 0}, {5, 8}});
    PPointList output;
    // Three corners and the closing repeat of the first make 4.
    ASSERT_EQ(ComputeConvexHull(input, output), 4);
    for (const PPoint& p : output) {
        EXPECT_EQ(p.PenSize, 0);
        EXPECT_EQ(p.Flag, 0);
        EXPECT_EQ(p.Time.GetWord(), 0u);
    }
    PPointList two = MakeList({{0, 0}, {10, 0}});
    // Two points are copied rather than built into a hull, so they keep their fields. The output
    // still holds the four points of the earlier call, and these must be gone.
    ASSERT_EQ(ComputeConvexHull(two, output), 2);
    EXPECT_EQ(output.front().PenSize, 3);
    EXPECT_EQ(output.front().Flag, PF_NODE);
}

TEST(ComputeConvexHull, EveryPointTakesPartHoweverMany) {
    // 100000 points in a box, and one more far outside that must be a vertex.
    PPointList input;
    // Fills rows of 317 points, with x from 0 to 316 and y from 0 down to -315. The last row is
    // only partly filled, ending at x = 144.
    for (int i = 0; i < 100000; ++i) {
        PPoint p;
        p.X = i % 317;
        p.Y = -(i / 317);
        input.push_back(p);
    }
    // Added last, so a limit on the number of points read would miss it and the hull would lack
    // this vertex.
    PPoint far;
    far.X = 1000;
    far.Y = 1000;
    input.push_back(far);
    PPointList output;
    const int n = ComputeConvexHull(input, output);
    ASSERT_GT(n, 3);
    bool found = false;
    for (const PPoint& p : output)
        found = found || (p.X == 1000 && p.Y == 1000);
    EXPECT_TRUE(found);
    EXPECT_EQ(input.size(), 100001u);
}

TEST(ConvexHullParts, ChainsAndOrientation) {
    // The indices 2, 1, 0 hand the points over in reverse, which is why a left turn a, b, c gives
    // false and the right turn a, b, d gives true.
    const HullPoint a{0, 0}, b{10, 0}, c{5, 5}, d{5, -5}, e{20, 0};
    std::vector<const HullPoint*> v{&a, &b, &c};
    EXPECT_FALSE(IsCcw(v, 2, 1, 0)) << "a -> b -> c turns left";
    v = {&a, &b, &d};
    EXPECT_TRUE(IsCcw(v, 2, 1, 0));
    v = {&a, &b, &e};
    EXPECT_TRUE(IsCcw(v, 2, 1, 0)) << "collinear counts";

    // The lower order sorts by smaller x, then by larger y, so p comes before q. The upper order
    // runs the other way. Comparing a point with itself must give false, as a sort requires of its
    // comparison.
    const HullPoint p{0, 5}, q{0, 1}, r{1, 9};
    EXPECT_TRUE(CompareLower(&p, &q));
    EXPECT_FALSE(CompareLower(&q, &p));
    EXPECT_TRUE(CompareLower(&q, &r));
    EXPECT_TRUE(CompareUpper(&r, &q));
    EXPECT_FALSE(CompareLower(&p, &p));

    HullPointBuffer buffer;
    PPointList input;
    EXPECT_EQ(ConvexHull2D(buffer.Pointers.empty() ? std::span<const HullPoint*>() : buffer.Pointers, 0), 0);
    EXPECT_EQ(CopyHullPoints(input, buffer), 0);
    // One pointer slot exists even for an empty input, so the size of Pointers is not the number
    // of points. The returned count is.
    EXPECT_EQ(buffer.Pointers.size(), 1u);
}

} // namespace
