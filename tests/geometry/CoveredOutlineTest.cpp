// The rings of the sheet an outline covers where it crosses itself.
#include "geometry/CoveredOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <string>
#include <vector>

#include "geometry/PointList.h"

namespace {

// GetArea is signed by the direction a ring runs in. Dropping the sign lets the rows give plain
// areas whichever way round a ring is traced.
double AbsoluteArea(const std::vector<CPoint>& ring) {
    const double a = GetArea(std::span<const CPoint>(ring));
    return a < 0 ? -a : a;
}

// No rule is passed, so this is the default: sheet wound round more than once counts as covered
// once. The strip overlaps itself on 100 by 20 units, and its single ring has the area of the
// union, 1000 + 6000 + 4000 = 11000.
TEST(CoveredOutlineTest, RingsOfTheSheetAnOutlineCovers) {
    struct Row {
        const char* name;
        std::vector<CPoint> outline;
        // The expected return value. Where it is false the outline needs no splitting and the ring
        // list stays empty, as for outlines that only touch themselves or have too few points.
        bool crosses;
        std::vector<double> outer, holes; // ring areas, in any order
    };
    const Row rows[] = {
        {"a square", {{0, 0}, {100, 0}, {100, -100}, {0, -100}, {0, 0}}, false, {}, {}},
        {"a square not closed", {{0, 0}, {100, 0}, {100, -100}, {0, -100}}, false, {}, {}},
        {"touching itself at a vertex", {{0, 0}, {100, 0}, {50, -50}, {100, -100}, {0, -100}, {50, -50}, {0, 0}},
         false, {}, {}},
        {"a vertex on another edge", {{0, 0}, {100, 0}, {100, -100}, {50, 0}, {0, -100}, {0, 0}}, false, {}, {}},
        {"a bow tie", {{0, 0}, {100, -100}, {100, 0}, {0, -100}, {0, 0}}, true, {2500, 2500}, {}},
        {"a square run round twice",
         {{0, 0}, {100, 0}, {100, -100}, {0, -100}, {0, 0}, {100, 0}, {100, -100}, {0, -100}, {0, 0}},
         true, {10000}, {}},
        {"a strip folded back over itself",
         {{0, 0}, {300, 0}, {300, -20}, {100, -20}, {100, 10}, {200, 10}, {200, -40}, {0, -40}, {0, 0}}, true,
         {11000}, {}},
        {"too few points", {{0, 0}, {100, 0}, {0, 0}}, false, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<CoveredRing> rings;
        EXPECT_EQ(FindCoveredRings(row.outline, rings), row.crosses);
        std::vector<double> outer, holes;
        for (const CoveredRing& r : rings) {
            // Each ring is closed: its last point repeats its first.
            EXPECT_EQ(r.points.front(), r.points.back());
            (r.hole ? holes : outer).push_back(AbsoluteArea(r.points));
        }
        // The order in which rings are found is not fixed by the test, so the areas are sorted
        // before comparing. The holes need no sorting, as no row expects one.
        std::sort(outer.begin(), outer.end());
        // Exact comparison of doubles works because ring points have whole coordinates, which
        // makes every area a multiple of a half.
        EXPECT_EQ(outer, row.outer);
        EXPECT_EQ(holes, row.holes);
    }
}

TEST(CoveredOutlineTest, RingsOfTheSheetACrossingCountFindsInsideAnOutline) {
    // By the odd rule sheet the outline winds round twice is open, and an
    // outline that only touches or runs along itself is not traced.
    struct Row {
        const char* name;
        std::vector<CPoint> outline;
        bool crosses;
        std::vector<double> outer; // ring areas, smallest first
    };
    // In the strip the part covered twice, 2000, drops out of the 11000 and leaves three separate
    // pieces: 1000 above, 2000 to the right and 6000 to the left and below. The square run round
    // twice is covered an even number of times throughout, so it yields nothing and counts as not
    // crossing.
    const Row rows[] = {
        {"a square", {{0, 0}, {100, 0}, {100, -100}, {0, -100}, {0, 0}}, false, {}},
        {"touching itself at a vertex", {{0, 0}, {100, 0}, {50, -50}, {100, -100}, {0, -100}, {50, -50}, {0, 0}},
         false, {}},
        {"a square run round twice",
         {{0, 0}, {100, 0}, {100, -100}, {0, -100}, {0, 0}, {100, 0}, {100, -100}, {0, -100}, {0, 0}}, false, {}},
        {"a bow tie", {{0, 0}, {100, -100}, {100, 0}, {0, -100}, {0, 0}}, true, {2500, 2500}},
        {"a strip folded back over itself",
         {{0, 0}, {300, 0}, {300, -20}, {100, -20}, {100, 10}, {200, 10}, {200, -40}, {0, -40}, {0, 0}}, true,
         {1000, 2000, 6000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<CoveredRing> rings;
        EXPECT_EQ(FindCoveredRings(row.outline, rings, CoverRule::EvenOdd), row.crosses);
        std::vector<double> outer;
        for (const CoveredRing& r : rings) {
            // The sheet left open lies between the pieces here, not inside one, so no ring is a
            // hole.
            EXPECT_FALSE(r.hole);
            outer.push_back(AbsoluteArea(r.points));
        }
        std::sort(outer.begin(), outer.end());
        EXPECT_EQ(outer, row.outer);
    }
}

// A rectangle, however thin, from whichever corner and either way round,
// neither crosses nor touches itself: no rings by either rule.
TEST(CoveredOutlineTest, ARectangleHasNoRings) {
    // Each box is given by two opposite corners. They include the smallest possible, one unit each
    // way, a strip one unit wide and 8980 high, and one reaching coordinates of 32767.
    const std::vector<std::array<int, 4>> boxes = {
        {0, 0, 100, -50}, {0, 0, 1, -1}, {500, -20, 501, -9000}, {-30, 40, 32767, -32767}};
    for (const auto& [x0, y0, x1, y1] : boxes) {
        const std::vector<CPoint> corners = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        // Step 1 walks the corners in order and step 3 walks them backwards, since adding 3 modulo
        // 4 is the same as taking 1 away. From corner 1, step 3 visits 1, 0, 3, 2 and 1 again, the
        // fifth point closing the outline.
        for (size_t first = 0; first < 4; ++first)
            for (int step : {1, 3}) {
                std::vector<CPoint> outline;
                for (size_t k = 0; k <= 4; ++k)
                    outline.push_back(corners[(first + k * step) % 4]);
                for (CoverRule rule : {CoverRule::Winding, CoverRule::EvenOdd}) {
                    // Starts with one ring in the list, so finding it empty proves that the call
                    // clears old results even when it returns false.
                    std::vector<CoveredRing> rings(1);
                    EXPECT_FALSE(FindCoveredRings(outline, rings, rule)) << x0 << " " << y0 << " " << first;
                    EXPECT_TRUE(rings.empty());
                }
            }
    }
}

} // namespace
