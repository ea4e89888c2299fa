/*
 * Pins down the rectangle arithmetic with tables of cases: which points lie inside, what counts as
 * empty or null, and how normalising, intersecting, uniting, inflating and moving change the
 * edges. The rules build on each other, since an empty or reversed rectangle holds no point and
 * adds nothing to a union. Many cases use negative tops, so that nothing depends on coordinates
 * starting at zero.
 */
#include <gtest/gtest.h>

#include "platform/Types.h"

namespace {

// Left and top belong to the rectangle, right and bottom do not. With edges 0, -10, 10, 0 the last
// point inside is (9, -1). A reversed rectangle holds no point until it is normalised.
TEST(CRect, PointInRectIncludesLeftTopOnly) {
    struct Case {
        const char* name;
        CRect r;
        CPoint p;
        bool inside;
    };
    const Case cases[] = {
        {"left-top corner", CRect(0, -10, 10, 0), {0, -10}, true},
        {"inside", CRect(0, -10, 10, 0), {5, -5}, true},
        {"right edge", CRect(0, -10, 10, 0), {10, -5}, false},
        {"bottom edge", CRect(0, -10, 10, 0), {5, 0}, false},
        {"last inside", CRect(0, -10, 10, 0), {9, -1}, true},
        {"left of it", CRect(0, -10, 10, 0), {-1, -5}, false},
        {"un-normalised in x", CRect(10, -10, 0, 0), {5, -5}, false},
        {"un-normalised in y", CRect(0, 0, 10, -10), {5, -5}, false},
        {"empty rectangle", CRect(3, 3, 3, 3), {3, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.r.PtInRect(c.p), c.inside) << c.name;
}

TEST(CRect, EmptyWhenWidthOrHeightIsNotPositive) {
    struct Case {
        const char* name;
        CRect r;
        bool empty;
    };
    const Case cases[] = {
        {"area", CRect(0, 0, 10, 10), false},
        {"one unit", CRect(0, 0, 1, 1), false},
        {"zero width", CRect(0, 0, 0, 10), true},
        {"zero height", CRect(0, 0, 10, 0), true},
        {"negative width", CRect(10, 0, 0, 10), true},
        {"negative height", CRect(0, 10, 10, 0), true},
        {"null", CRect(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.r.IsRectEmpty(), c.empty) << c.name;
    EXPECT_TRUE(CRect().IsRectNull());
    // Zero width makes this one empty, but a null rectangle needs all four edges to be zero.
    EXPECT_FALSE(CRect(0, 0, 0, 1).IsRectNull());
}

// The two axes are swapped independently, so the cases reverse both, only y, only x and neither.
TEST(CRect, NormalizeSwapsReversedEdges) {
    struct Case {
        CRect in, out;
    };
    const Case cases[] = {
        {CRect(10, 5, 0, -5), CRect(0, -5, 10, 5)},
        {CRect(0, 5, 10, -5), CRect(0, -5, 10, 5)},
        {CRect(10, -5, 0, 5), CRect(0, -5, 10, 5)},
        {CRect(0, -5, 10, 5), CRect(0, -5, 10, 5)},
    };
    for (const Case& c : cases) {
        CRect r = c.in;
        r.NormalizeRect();
        EXPECT_EQ(r, c.out);
        // The copying form works on a const rectangle and leaves its source as it was.
        EXPECT_EQ(c.in.NormalizedCopy(), c.out);
        // Holds because these cases have a positive area; an empty rectangle would not contain its
        // own corner.
        EXPECT_TRUE(r.PtInRect(r.TopLeft()));
    }
}

TEST(CRect, IntersectIsEmptyWhenOnlyTouching) {
    struct Case {
        const char* name;
        CRect a, b;
        bool any;
        CRect result;
    };
    const Case cases[] = {
        {"overlap", CRect(0, 0, 10, 10), CRect(5, 5, 20, 20), true, CRect(5, 5, 10, 10)},
        {"contained", CRect(0, -20, 20, 0), CRect(5, -15, 10, -10), true, CRect(5, -15, 10, -10)},
        {"touching edge", CRect(0, 0, 10, 10), CRect(10, 0, 20, 10), false, CRect()},
        {"touching corner", CRect(0, 0, 10, 10), CRect(10, 10, 20, 20), false, CRect()},
        {"apart", CRect(0, 0, 10, 10), CRect(30, 30, 40, 40), false, CRect()},
        {"empty operand", CRect(0, 0, 10, 10), CRect(2, 2, 2, 8), false, CRect()},
    };
    for (const Case& c : cases) {
        // Starts with edges that match no expected result, so a failed intersection must be seen
        // to overwrite them with the null rectangle.
        CRect r(1, 2, 3, 4);
        EXPECT_EQ(r.IntersectRect(c.a, c.b), c.any) << c.name;
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(c.a & c.b, c.result) << c.name;
        EXPECT_EQ(c.b & c.a, c.result) << c.name;
    }
}

// An empty operand is left out even when it lies far away: the zero-width one at x = 100 does not
// stretch the result beyond 10. With both empty the result is null and the call returns false.
TEST(CRect, UnionIgnoresEmptyOperands) {
    struct Case {
        const char* name;
        CRect a, b;
        bool any;
        CRect result;
    };
    const Case cases[] = {
        {"two rectangles", CRect(0, 0, 10, 10), CRect(20, -5, 30, 5), true, CRect(0, -5, 30, 10)},
        {"empty second", CRect(0, 0, 10, 10), CRect(100, 100, 100, 200), true, CRect(0, 0, 10, 10)},
        {"empty first", CRect(50, 50, 40, 60), CRect(0, 0, 10, 10), true, CRect(0, 0, 10, 10)},
        {"both empty", CRect(5, 5, 5, 5), CRect(7, 7, 6, 9), false, CRect()},
        {"contained", CRect(0, 0, 10, 10), CRect(2, 2, 4, 4), true, CRect(0, 0, 10, 10)},
    };
    for (const Case& c : cases) {
        CRect r(1, 2, 3, 4);
        EXPECT_EQ(r.UnionRect(c.a, c.b), c.any) << c.name;
        EXPECT_EQ(r, c.result) << c.name;
        // The operator is given the operands the other way round, so the order must not matter.
        EXPECT_EQ(c.b | c.a, c.result) << c.name;
    }
}

TEST(CRect, InflateAndOffset) {
    CRect r(0, -10, 10, 0);
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(-2, -13, 12, 3));
    // Four values move left, top, right and bottom outwards in that order: -2-1, -13-2, 12+3 and
    // 3+4.
    r.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(-3, -15, 15, 7));
    r.DeflateRect(3, 5);
    EXPECT_EQ(r, CRect(0, -10, 12, 2));
    // A negative size shrinks: left goes from 0 to 6 and right from 12 to 6. The width is then 0,
    // which makes the rectangle empty.
    r.InflateRect(CSize(-6, -6));
    EXPECT_EQ(r, CRect(6, -4, 6, -4));
    EXPECT_TRUE(r.IsRectEmpty());

    CRect o(0, -10, 10, 0);
    o.OffsetRect(5, -7);
    EXPECT_EQ(o, CRect(5, -17, 15, -7));
    o.OffsetRect(CPoint(-5, 7));
    EXPECT_EQ(o, CRect(0, -10, 10, 0));
    o.OffsetRect(CSize(1, 1));
    EXPECT_EQ(o, CRect(1, -9, 11, 1));
    EXPECT_EQ(o.Size(), CSize(10, 10));
    // The centre is the mean of opposite edges: (1+11)/2 is 6 and (-9+1)/2 is -4.
    EXPECT_EQ(o.CenterPoint(), CPoint(6, -4));
}

} // namespace
