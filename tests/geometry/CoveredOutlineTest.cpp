// The rings of the sheet an outline covers where it crosses itself.
#include "geometry/CoveredOutline.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "geometry/Line.h"
#include "geometry/PointList.h"
#include "support/PairObjects.h"

namespace {

double AbsoluteArea(const std::vector<CPoint>& ring) {
    const double a = GetArea(std::span<const CPoint>(ring));
    return a < 0 ? -a : a;
}

TEST(CoveredOutlineTest, RingsOfTheSheetAnOutlineCovers) {
    struct Row {
        const char* name;
        std::vector<CPoint> outline;
        bool crosses;
        std::vector<double> outer, holes; // ring areas, in any order
    };
    const Row rows[] = {
        {"a square", {{0, 0}, {100, 0}, {100, -100}, {0, -100}, {0, 0}}, false, {}, {}},
        {"a square not closed", {{0, 0}, {100, 0}, {100, -100}, {0, -100}}, false, {}, {}},
        {"touching itself at a vertex", {{0, 0}, {100, 0}, {50, -50}, {100, -100}, {0, -100}, {50, -50}, {0, 0}},
         false, {}, {}},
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
            EXPECT_EQ(r.points.front(), r.points.back());
            (r.hole ? holes : outer).push_back(AbsoluteArea(r.points));
        }
        std::sort(outer.begin(), outer.end());
        EXPECT_EQ(outer, row.outer);
        EXPECT_EQ(holes, row.holes);
    }
}

TEST(CoveredOutlineTest, TheBufferOfALoopCoversARingRoundItsHole) {
    // Round a square and across its first side: the strips cross near the
    // start, and the sheet inside the loop is open.
    const CSLine kernel =
        PairObjects::MakeKernel({{100, -100}, {500, -100}, {500, -500}, {150, -500}, {150, 50}}, 8);
    const CPointList& buffer = kernel.GetBuffer();
    const std::vector<CPoint> outline(buffer.begin(), buffer.end());
    std::vector<CoveredRing> rings;
    ASSERT_TRUE(FindCoveredRings(outline, rings));
    ASSERT_EQ(rings.size(), 2u);
    const CoveredRing& outer = rings[0].hole ? rings[1] : rings[0];
    const CoveredRing& hole = rings[0].hole ? rings[0] : rings[1];
    EXPECT_FALSE(outer.hole);
    EXPECT_TRUE(hole.hole);
    // The open sheet is the square inside the strips, 334 by 384 less its
    // cut corners.
    EXPECT_NEAR(AbsoluteArea(hole.points), 334.0 * 384.0, 200);
    // The strips cover their length times their width, less the corners
    // and the square where they cross.
    const double covered = AbsoluteArea(outer.points) - AbsoluteArea(hole.points);
    EXPECT_NEAR(covered, (400 + 400 + 350 + 550) * 16.0, 400);
}

} // namespace
