#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/PendrixApp.h"
#include "geometry/Geometry.h"
#include "geometry/TMBR.h"
#include "platform/Messages.h"

namespace {

PPointList Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    PPointList list;
    for (CPoint c : {CPoint(x0, y0), CPoint(x1, y0), CPoint(x1, y1), CPoint(x0, y1), CPoint(x0, y0)}) {
        PPoint p;
        p.X = c.x;
        p.Y = c.y;
        list.push_back(p);
    }
    return list;
}

class RotDeltaGuard {
public:
    RotDeltaGuard() : m_Saved(GetSettings().RotDeltaAngle) {}
    ~RotDeltaGuard() { GetSettings().RotDeltaAngle = m_Saved; }

private:
    double m_Saved;
};

TEST(GetRotateTMBR, AxisOrderFollowsTheLongerSide) {
    struct Case {
        const char* name;
        PPointList list;
        double area;
        std::array<CPoint, 4> corners, midpoints;
    } cases[] = {
        {"wide",
         Box(0, 0, 20, 10),
         200,
         {{{0, 0}, {20, 0}, {20, 10}, {0, 10}}},
         {{{0, 5}, {20, 5}, {10, 0}, {10, 10}}}},
        {"tall",
         Box(0, 0, 10, 20),
         200,
         {{{0, 0}, {10, 0}, {10, 20}, {0, 20}}},
         {{{5, 0}, {5, 20}, {0, 10}, {10, 10}}}},
        {"square takes the tall order",
         Box(0, -10, 10, 0),
         100,
         {{{0, -10}, {10, -10}, {10, 0}, {0, 0}}},
         {{{5, -10}, {5, 0}, {0, -5}, {10, -5}}}},
        // Integer means truncate toward zero.
        {"odd sides",
         Box(-3, -3, 0, 4),
         21,
         {{{-3, -3}, {0, -3}, {0, 4}, {-3, 4}}},
         {{{-1, -3}, {-1, 4}, {-3, 0}, {0, 0}}}},
    };
    for (const auto& c : cases) {
        TMBRRecord rec;
        EXPECT_EQ(GetRotateTMBR(c.list, 0, rec), 1) << c.name;
        EXPECT_EQ(rec.Area, c.area) << c.name;
        EXPECT_EQ(rec.Angle, 0.0) << c.name;
        EXPECT_EQ(rec.Corners, c.corners) << c.name;
        EXPECT_EQ(rec.Midpoints, c.midpoints) << c.name;
    }
}

TEST(GetRotateTMBR, TurnsBackByTheAngle) {
    // A quarter turn maps (x, y) to (-y, x); the box there is 10 wide and 20
    // high, and its corners come back onto the original box.
    TMBRRecord rec;
    ASSERT_EQ(GetRotateTMBR(Box(0, 0, 20, 10), Pi / 2, rec), 1);
    EXPECT_EQ(rec.Area, 200);
    EXPECT_EQ(rec.Angle, 90);
    EXPECT_EQ(rec.Corners, (std::array<CPoint, 4>{{{0, 10}, {0, 0}, {20, 0}, {20, 10}}}));
    EXPECT_EQ(rec.Midpoints, (std::array<CPoint, 4>{{{0, 5}, {20, 5}, {10, 10}, {10, 0}}}));
}

TEST(GetRotateTMBR, EmptyListIsRefused) {
    ScopedMessageCapture capture;
    TMBRRecord rec;
    rec.Area = 5;
    EXPECT_EQ(GetRotateTMBR(PPointList(), 0.3, rec), 0);
    EXPECT_EQ(rec.Area, 5);
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"Error in: GetRotateTMBR()\nList is empty"}));
}

TEST(GetTMBR, AxisParallelBoxBeatsTheInflatedStart) {
    // Any turn but a quarter one widens this box.
    const TMBRRecord rec = GetTMBR(Box(0, 0, 200, 100));
    EXPECT_EQ(rec.Area, 20000);
    EXPECT_EQ(rec.Angle, 90);
    EXPECT_EQ(rec.Midpoints, (std::array<CPoint, 4>{{{0, 50}, {200, 50}, {100, 100}, {100, 0}}}));

    // In a small box a turn of one degree rounds back onto the same points,
    // and the earliest of equal areas wins.
    const TMBRRecord small = GetTMBR(Box(0, 0, 20, 10));
    EXPECT_EQ(small.Area, 200);
    EXPECT_NEAR(small.Angle, 1, 1e-12);
}

TEST(GetTMBR, TurnedRectangleIsFound) {
    // A 100 x 20 rectangle turned by 30 degrees lines up again at 60.
    PPointList list;
    const double a = DegToRad(30);
    for (CPoint c : {CPoint(0, 0), CPoint(100, 0), CPoint(100, 20), CPoint(0, 20)}) {
        PPoint p;
        CPoint q = RotatePoint(c.x, c.y, a);
        p.X = q.x;
        p.Y = q.y;
        list.push_back(p);
    }
    const TMBRRecord rec = GetTMBR(list);
    EXPECT_NEAR(rec.Angle, 60, 1e-9);
    EXPECT_NEAR(rec.Area, 2000, 150);
    EXPECT_NEAR(GetDistance(rec.Midpoints[0], rec.Midpoints[1]), 100, 2);
    EXPECT_NEAR(GetDistance(rec.Midpoints[2], rec.Midpoints[3]), 20, 2);
}

TEST(GetTMBR, StepsAndDegenerateInput) {
    RotDeltaGuard guard;
    EXPECT_EQ(GetTMBR(PPointList()), TMBRRecord());
    EXPECT_EQ(GetTMBR(PPointList(1)), TMBRRecord());

    // A step beyond a right angle leaves the inflated start candidate.
    GetSettings().RotDeltaAngle = 100;
    TMBRRecord start = GetTMBR(Box(0, 0, 20, 10));
    EXPECT_EQ(start.Area, 60.0 * 50.0);
    EXPECT_EQ(start.Angle, 0);
    EXPECT_EQ(start.Corners, (std::array<CPoint, 4>{{{-20, -20}, {40, -20}, {40, 30}, {-20, 30}}}));
    EXPECT_EQ(start.Midpoints, (std::array<CPoint, 4>{{{-20, 5}, {40, 5}, {10, -20}, {10, 30}}}));

    // No step at all: only the start candidate, and the search ends.
    GetSettings().RotDeltaAngle = 0;
    EXPECT_EQ(GetTMBR(Box(0, 0, 20, 10)), start);
    GetSettings().RotDeltaAngle = -1;
    EXPECT_EQ(GetTMBR(Box(0, 0, 20, 10)), start);
}

} // namespace
