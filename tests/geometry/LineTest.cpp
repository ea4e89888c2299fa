/*
 * Checks the line operations of CSLine against small coordinates whose results can be worked out
 * by hand: midlines, trimming, joining, crossings, buffers, lengths, copies and drawing. Most
 * tests walk a table of cases: MakeLine turns a row's points into fresh lines, the operation runs
 * on them, and PointsOf turns the result back into plain points, so that one comparison covers
 * position and order. Many operations change both lines, which is why rows often state the
 * expected points of either one. SCOPED_TRACE puts the row's name into a failure, since all rows
 * of a table share the same assertions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "geometry/Line.h"
#include "geometry/Region.h"
#include "platform/Messages.h"
#include "support/GeometryTestSupport.h"

namespace {

using Op = RecordingCanvas::Op;
using Pts = std::vector<CPoint>;

// Adds nothing to the fixture but a suite name. GoogleTest builds a new LineTest object for each
// test, so the constructor and SetUp of AppDefaultsTest run again before each one.
class LineTest : public AppDefaultsTest {};

// Sets position and pen size only; the other fields stay as PPoint's constructor leaves them.
// Tests that need a Flag, or a different pen size at one point, change m_PointList afterwards.
CSLine MakeLine(const Pts& pts, int penSize = 0) {
    CSLine l;
    for (const CPoint& p : pts) {
        PPoint q;
        q.X = p.x;
        q.Y = p.y;
        q.PenSize = penSize;
        l.m_PointList.push_back(q);
    }
    return l;
}

// Keeps coordinates only, so a comparison through it says nothing about PenSize or Flag; tests
// that care read m_PointList. The result is a copy, so a test can take it before a call and
// compare afterwards.
Pts PointsOf(const CPointList& list) {
    return Pts(list.begin(), list.end());
}

// ---------------------------------------------------------------- midlines

TEST_F(LineTest, IsParallelFindsMidlinesOfRoadsOnly) {
    struct Case {
        const char* name;
        Pts a, b;
        int lines;      // expected answer
        int y;          // midline's y when lines == 1
        // Half the distance between the two sides: sides at y 0 and -100 give 50, sides at 0 and
        // -80 give 40.
        int penSize;    // pen size of its points
        int xMin, xMax; // its extent in x
    } cases[] = {
        {"road 100 wide", {{0, 0}, {1000, 0}}, {{0, -100}, {1000, -100}}, 1, -50, 50, 0, 1000},
        {"road drawn the other way", {{0, 0}, {1000, 0}}, {{1000, -100}, {0, -100}}, 1, -50, 50, 0, 1000},
        {"road with a bend in one side",
         {{0, 0}, {500, 0}, {1000, 0}},
         {{0, -80}, {1000, -80}},
         1,
         -40,
         40,
         0,
         1000},
        {"one-point line makes no probe", {{0, 0}}, {{0, -100}, {1000, -100}}, 0, 0, 0, 0, 0},
        {"crossing at 60 degrees", {{0, 0}, {1000, 0}}, {{0, -866}, {1000, 866}}, 0, 0, 0, 0, 0},
        {"300 apart exceeds ParaAbsolutWidth", {{0, 0}, {1000, 0}}, {{0, -300}, {1000, -300}}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSLine a = MakeLine(c.a), b = MakeLine(c.b);
        std::list<CSLine> out;
        // An assertion that ends the test, because out.front() below needs an element to exist.
        ASSERT_EQ(a.IsParallel(b, out), c.lines);
        ASSERT_EQ(out.size(), static_cast<size_t>(c.lines));
        // Rows without a midline carry zeros in the remaining fields; those are fillers and must
        // not be compared.
        if (c.lines != 1) continue;
        const CSLine& mid = out.front();
        EXPECT_EQ(mid.m_Type, 1);
        // The limits start outside the coordinates in use, so the first point replaces both. A
        // midline without points would leave them as they are and fail the extent checks, although
        // the loop itself checks nothing.
        int lo = 1 << 30, hi = -(1 << 30);
        for (const PPoint& p : mid.m_PointList) {
            EXPECT_EQ(p.Y, c.y);
            EXPECT_EQ(p.PenSize, c.penSize);
            // Only the extent is compared, which leaves the midline's direction and its number of
            // points open.
            lo = std::min(lo, p.X);
            hi = std::max(hi, p.X);
        }
        EXPECT_EQ(lo, c.xMin);
        EXPECT_EQ(hi, c.xMax);
        // The two input lines are left as they were.
        EXPECT_EQ(PointsOf(a), c.a);
        EXPECT_EQ(PointsOf(b), c.b);
    }
}

// The same two lines are used throughout and only settings change between the calls, so a
// different answer can come only from values read at call time. A value kept from the first call
// would go on answering 0.
TEST_F(LineTest, IsParallelReadsItsSettingsAtEachCall) {
    CSLine a = MakeLine({{0, 0}, {1000, 0}}), b = MakeLine({{0, -300}, {1000, -300}});
    std::list<CSLine> out;
    EXPECT_EQ(a.IsParallel(b, out), 0);
    GetSettings().ParaAbsolutWidth = 0; // no absolute limit: a third of 1000 allows 300
    EXPECT_EQ(a.IsParallel(b, out), 1);
    // Half of the 300 between the lines, as in the table of the midline test.
    EXPECT_EQ(out.front().m_PointList.front().PenSize, 150);
    // The width limit is still lifted here, so the 0 that follows comes from the angle alone.
    GetSettings().ParallelAlpha = 0; // no angle is strictly below 0
    out.clear();
    EXPECT_EQ(a.IsParallel(b, out), 0);
}

// An empty line answers -1, apart from the 0 for two valid lines that are not parallel. It makes
// no difference which of the two is empty, and each call shows one message.
TEST_F(LineTest, IsParallelOfAnEmptyLineIsReported) {
    ScopedMessageCapture capture;
    CSLine a, b = MakeLine({{0, 0}, {10, 0}});
    std::list<CSLine> out;
    EXPECT_EQ(a.IsParallel(b, out), -1);
    EXPECT_EQ(b.IsParallel(a, out), -1);
    ASSERT_EQ(capture.Texts().size(), 2u);
    EXPECT_EQ(capture.Texts()[0], "Error in: CSLine::IsParallel()\none of the PointLists is empty!");
    EXPECT_TRUE(out.empty());
}

// The lines are parallel and w lies midway between them, so each 0 is due to the missing or empty
// argument. All four calls share w, and the single comparison at the end shows that none of them
// moved it.
TEST_F(LineTest, FindParallelStretchNeedsItsArguments) {
    CSLine a = MakeLine({{0, 0}, {1000, 0}}), b = MakeLine({{0, -100}, {1000, -100}});
    CSLine w = MakeLine({{100, -50}, {200, -50}});
    ProbeRecord s, e;
    EXPECT_EQ(a.FindParallelStretch(nullptr, &s, &e, &b), 0);
    EXPECT_EQ(a.FindParallelStretch(&w, nullptr, &e, &b), 0);
    EXPECT_EQ(a.FindParallelStretch(&w, &s, &e, nullptr), 0);
    CSLine empty;
    EXPECT_EQ(a.FindParallelStretch(&w, &s, &e, &empty), 0);
    EXPECT_EQ(PointsOf(w), (Pts{{100, -50}, {200, -50}}));
}

// ---------------------------------------------------------------- trimming

TEST_F(LineTest, IsCloseToTrimsTheLineNearTheOther) {
    struct Case {
        const char* name;
        Pts a, b;
        // Counts the points taken from either line: in the second row the other line loses two of
        // its three, in the third this line loses both of its own.
        int removed;
        Pts aAfter, bAfter;
    } cases[] = {
        {"far apart",
         {{0, 0}, {100, 0}},
         {{0, -200}, {100, -200}},
         0,
         {{0, 0}, {100, 0}},
         {{0, -200}, {100, -200}}},
        {"other runs along and leaves: reversed rest",
         {{0, 0}, {100, 0}, {200, 0}},
         {{0, -10}, {100, -10}, {100, -100}},
         2,
         {{0, 0}, {100, 0}, {200, 0}},
         {{100, -100}}},
        {"this line runs along the other's start",
         {{0, -10}, {50, -10}},
         {{0, 0}, {300, 0}},
         2,
         {},
         {{0, 0}, {300, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSLine a = MakeLine(c.a), b = MakeLine(c.b);
        EXPECT_EQ(a.IsCloseTo(b), c.removed);
        EXPECT_EQ(PointsOf(a), c.aAfter);
        EXPECT_EQ(PointsOf(b), c.bAfter);
    }
    CSLine a = MakeLine({{0, 0}, {10, 0}});
    // Against itself every point is at distance zero, yet the answer is 0 and not a count of
    // points.
    EXPECT_EQ(a.IsCloseTo(a), 0);
}

// Where the point occurs twice, both directions cut as much as they can: the head goes up to the
// last occurrence, the tail back to the first. The point itself stays as the new end.
TEST_F(LineTest, TrimHeadAndTailToPoint) {
    struct Case {
        const char* name;
        bool head;
        Pts in;
        CPoint s;
        // The number of points left after a cut, not the number removed: three points cut at the
        // middle one answer 2. The answer is -1 when nothing was cut, either because the point is
        // missing or because it is already the end.
        int answer;
        Pts out;
    } cases[] = {
        {"head to the first point", true, {{0, 0}, {10, 0}, {20, 0}}, {0, 0}, -1, {{0, 0}, {10, 0}, {20, 0}}},
        {"head to a middle point", true, {{0, 0}, {10, 0}, {20, 0}}, {10, 0}, 2, {{10, 0}, {20, 0}}},
        {"head to a missing point", true, {{0, 0}, {10, 0}}, {5, 5}, -1, {{0, 0}, {10, 0}}},
        {"head to the last of two occurrences",
         true,
         {{0, 0}, {10, 0}, {0, 0}, {5, 5}},
         {0, 0},
         2,
         {{0, 0}, {5, 5}}},
        {"tail to the last point",
         false,
         {{0, 0}, {10, 0}, {20, 0}},
         {20, 0},
         -1,
         {{0, 0}, {10, 0}, {20, 0}}},
        {"tail to a middle point", false, {{0, 0}, {10, 0}, {20, 0}}, {10, 0}, 2, {{0, 0}, {10, 0}}},
        {"tail to the first of two occurrences",
         false,
         {{5, 5}, {0, 0}, {10, 0}, {0, 0}},
         {0, 0},
         2,
         {{5, 5}, {0, 0}}},
        {"empty line", true, {}, {0, 0}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSLine l = MakeLine(c.in);
        EXPECT_EQ(c.head ? l.TrimHeadToPoint(c.s) : l.TrimTailToPoint(c.s), c.answer);
        EXPECT_EQ(PointsOf(l), c.out);
    }
}

// A shared point splits a line in two, and a short piece at an end is dropped while the shared
// point stays. With short pieces on both lines, (20, 0) splits this line into 20 and 180 and the
// other into 10 and 200; the 20 and the 10 go, and both lines then start at (20, 0).
TEST_F(LineTest, TrimAtSharedPointsCutsShortEndPieces) {
    struct Case {
        const char* name;
        Pts a, b;
        bool found;
        Pts aAfter, bAfter;
    } cases[] = {
        {"no shared point",
         {{0, 0}, {100, 0}},
         {{0, -50}, {100, -50}},
         false,
         {{0, 0}, {100, 0}},
         {{0, -50}, {100, -50}}},
        {"short head of this line",
         {{0, 0}, {20, 0}, {200, 0}},
         {{20, 0}, {20, 200}},
         true,
         {{20, 0}, {200, 0}},
         {{20, 0}, {20, 200}}},
        {"short pieces on both lines",
         {{0, 0}, {20, 0}, {200, 0}},
         {{20, -10}, {20, 0}, {20, 200}},
         true,
         {{20, 0}, {200, 0}},
         {{20, 0}, {20, 200}}},
        {"short tail of this line",
         {{0, 0}, {180, 0}, {200, 0}},
         {{180, 0}, {180, 200}},
         true,
         {{0, 0}, {180, 0}},
         {{180, 0}, {180, 200}}},
        // The head trim goes to the later occurrence of the shared point and
        // takes the point the walk stood on with it.
        {"shared point twice in this line",
         {{10, 0}, {0, 0}, {0, 10}, {5, 10}, {0, 0}, {100, 0}},
         {{0, 0}, {0, -100}},
         true,
         {{0, 0}, {100, 0}},
         {{0, 0}, {0, -100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSLine a = MakeLine(c.a), b = MakeLine(c.b);
        EXPECT_EQ(a.TrimAtSharedPoints(&b), c.found);
        EXPECT_EQ(PointsOf(a), c.aAfter);
        EXPECT_EQ(PointsOf(b), c.bAfter);
    }
    CSLine a = MakeLine({{0, 0}, {10, 0}});
    EXPECT_FALSE(a.TrimAtSharedPoints(nullptr));
    CSLine self = MakeLine({{0, 0}, {10, 0}, {100, 0}});
    EXPECT_TRUE(self.TrimAtSharedPoints(&self)); // every point is shared; must end
}

// ---------------------------------------------------------------- joining

TEST_F(LineTest, CombineJoinsContinuations) {
    struct Case {
        const char* name;
        Pts a, b;
        // Not a sign of whether the other line was used up: a single point is taken over and its
        // line emptied, yet the answer is 0. Callers that need to know must look at the other
        // line's points.
        int answer;
        Pts aAfter;
        bool bEmptied;
    } cases[] = {
        {"continues the last point",
         {{0, 0}, {100, 0}},
         {{110, 0}, {200, 0}},
         1,
         {{0, 0}, {100, 0}, {110, 0}, {200, 0}},
         true},
        {"continues the last point backwards",
         {{0, 0}, {100, 0}},
         {{200, 0}, {110, 0}},
         1,
         {{0, 0}, {100, 0}, {110, 0}, {200, 0}},
         true},
        {"ends before the first point",
         {{0, 0}, {100, 0}},
         {{-200, 0}, {-10, 0}},
         1,
         {{-200, 0}, {-10, 0}, {0, 0}, {100, 0}},
         true},
        {"starts before the first point",
         {{0, 0}, {100, 0}},
         {{-10, 0}, {-200, 0}},
         1,
         {{-200, 0}, {-10, 0}, {0, 0}, {100, 0}},
         true},
        {"single point before the first",
         {{0, 0}, {100, 0}},
         {{-10, 0}},
         0,
         {{-10, 0}, {0, 0}, {100, 0}},
         true},
        {"single point after the last",
         {{0, 0}, {100, 0}},
         {{110, 1}},
         0,
         {{0, 0}, {100, 0}, {110, 1}},
         true},
        {"too far", {{0, 0}, {100, 0}}, {{400, 0}, {500, 0}}, 0, {{0, 0}, {100, 0}}, false},
        {"turns off at a right angle",
         {{0, 0}, {100, 0}},
         {{110, 0}, {110, 100}},
         0,
         {{0, 0}, {100, 0}},
         false},
        {"one-point line does not join", {{0, 0}}, {{10, 0}, {20, 0}}, 0, {{0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSLine a = MakeLine(c.a), b = MakeLine(c.b);
        EXPECT_EQ(a.Combine(&b), c.answer);
        EXPECT_EQ(PointsOf(a), c.aAfter);
        EXPECT_EQ(b.m_PointList.empty(), c.bEmptied);
    }
    CSLine a = MakeLine({{0, 0}, {100, 0}});
    // Joining moves the points out of the argument, so a line joined to itself would be at risk of
    // losing its own; the answer is 0 and both points stay.
    EXPECT_EQ(a.Combine(&a), 0);
    EXPECT_EQ(a.Combine(nullptr), 0);
    EXPECT_EQ(a.m_PointList.size(), 2u);
}

TEST_F(LineTest, ConnectToClosesTheGapOfATJunction) {
    // The stem ends 30 short of the bar; its end is extended onto the bar and
    // the joint is inserted into the bar as well.
    CSLine stem = MakeLine({{0, 0}, {100, 0}}), bar = MakeLine({{130, -100}, {130, 100}});
    EXPECT_EQ(stem.ConnectTo(bar), 1);
    EXPECT_EQ(PointsOf(stem), (Pts{{0, 0}, {100, 0}, {130, 0}}));
    // The joint lies between its neighbours, so the bar keeps its shape, and both lines now hold a
    // vertex with the same coordinates.
    EXPECT_EQ(PointsOf(bar), (Pts{{130, -100}, {130, 0}, {130, 100}}));
}

// The refused rows differ from the accepted gap of 30 in one respect each. The slanted bar also
// crosses at (130, 0), the middle of its two points, but rises only 136 over 376, about 20
// degrees. The bar at x = 400 leaves a gap of 300, and the one starting at y = 10 never reaches y
// = 0. Where the bar already has a vertex at the crossing, no second one is inserted.
TEST_F(LineTest, JoinEndAcceptsOnlyNearSteepCrossingsAhead) {
    struct Case {
        const char* name;
        Pts a, b;
        // Which end of this line is extended: 1 for the last point, 0 for the first, where the
        // joint goes in front of the list.
        int end;
        bool joined;
        Pts aAfter, bAfter;
    } cases[] = {
        {"gap of 30 at the last point",
         {{0, 0}, {100, 0}},
         {{130, -100}, {130, 100}},
         1,
         true,
         {{0, 0}, {100, 0}, {130, 0}},
         {{130, -100}, {130, 0}, {130, 100}}},
        {"gap of 30 at the first point",
         {{100, 0}, {200, 0}},
         {{70, 100}, {70, -100}},
         0,
         true,
         {{70, 0}, {100, 0}, {200, 0}},
         {{70, 100}, {70, 0}, {70, -100}}},
        {"crossing on an existing point",
         {{0, 0}, {100, 0}},
         {{130, -100}, {130, 0}, {130, 100}},
         1,
         true,
         {{0, 0}, {100, 0}, {130, 0}},
         {{130, -100}, {130, 0}, {130, 100}}},
        {"20 degree crossing refused",
         {{0, 0}, {100, 0}},
         {{-58, -68}, {318, 68}},
         1,
         false,
         {{0, 0}, {100, 0}},
         {{-58, -68}, {318, 68}}},
        {"bar behind the end",
         {{0, 0}, {100, 0}},
         {{-30, -100}, {-30, 100}},
         1,
         false,
         {{0, 0}, {100, 0}},
         {{-30, -100}, {-30, 100}}},
        {"bar farther than ConnsectionWidth",
         {{0, 0}, {100, 0}},
         {{400, -100}, {400, 100}},
         1,
         false,
         {{0, 0}, {100, 0}},
         {{400, -100}, {400, 100}}},
        {"bar ends short of the crossing",
         {{0, 0}, {100, 0}},
         {{130, 10}, {130, 100}},
         1,
         false,
         {{0, 0}, {100, 0}},
         {{130, 10}, {130, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSLine a = MakeLine(c.a), b = MakeLine(c.b);
        EXPECT_EQ(a.JoinEnd(b, c.end), c.joined);
        // Compared for refused rows too, because a refusal must leave both lines as they were.
        EXPECT_EQ(PointsOf(a), c.aAfter);
        EXPECT_EQ(PointsOf(b), c.bAfter);
    }
}

TEST_F(LineTest, JoinedPointTakesTheEdgeEndsAttributes) {
    CSLine a = MakeLine({{0, 0}, {100, 0}}), b = MakeLine({{130, -100}, {130, 100}});
    // Only the second point of the bar's edge is changed while the first keeps pen size 0, so a 7
    // on the joint can come only from the edge's end.
    b.m_PointList.back().PenSize = 7;
    b.m_PointList.back().Flag = PF_NODE;
    // Without a join, back() would still be the old end at (100, 0) and the checks below would
    // look at the wrong point.
    ASSERT_TRUE(a.JoinEnd(b, 1));
    EXPECT_EQ(a.m_PointList.back().PenSize, 7);
    EXPECT_EQ(a.m_PointList.back().Flag, PF_NODE);
    // The second point of the bar is the inserted joint, which must carry the same pen size as the
    // one added to this line.
    EXPECT_EQ(std::next(b.m_PointList.begin())->PenSize, 7);
}

// ---------------------------------------------------------------- crossings

TEST_F(LineTest, CollectCrossingsInsertsTheCrossingsOfTheElement) {
    // Closed by repeating the first corner, which supplies the fourth edge. The edge at x = 20
    // comes before the one at x = 60, so crossings come out as 20, 60 even for a line running from
    // 100 to 0. Callers cannot count on crossings being sorted along the line.
    const Pts square = {{20, -20}, {20, 20}, {60, 20}, {60, -20}, {20, -20}};
    struct Case {
        const char* name;
        Pts line, element;
        Pts out;
    } cases[] = {
        {"line through a square", {{0, 0}, {100, 0}}, square, {{0, 0}, {20, 0}, {60, 0}, {100, 0}}},
        {"crossing the other way: order of the element's edges",
         {{100, 0}, {0, 0}},
         square,
         {{100, 0}, {20, 0}, {60, 0}, {0, 0}}},
        {"crossing at a vertex of the line is not repeated",
         {{20, 0}, {100, 0}},
         square,
         {{20, 0}, {60, 0}, {100, 0}}},
        {"T junction", {{0, 0}, {100, 0}}, {{50, 0}, {50, 100}}, {{0, 0}, {50, 0}, {100, 0}}},
        {"crossing lines", {{0, 0}, {100, 100}}, {{0, 100}, {100, 0}}, {{0, 0}, {50, 50}, {100, 100}}},
        {"repeated points in the line",
         {{0, 0}, {0, 0}, {100, 0}},
         square,
         {{0, 0}, {0, 0}, {20, 0}, {60, 0}, {100, 0}}},
        {"overlap inside the edge",
         {{0, 0}, {100, 0}},
         {{20, 0}, {60, 0}},
         {{0, 0}, {20, 0}, {60, 0}, {100, 0}}},
        {"overlap reaching an end adds nothing", {{0, 0}, {100, 0}}, {{20, 0}, {100, 0}}, {{0, 0}, {100, 0}}},
        {"no crossing", {{0, 0}, {100, 0}}, {{0, 50}, {100, 50}}, {{0, 0}, {100, 0}}},
        {"one-point line", {{5, 5}}, square, {{5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The line gets pen size 9 so that the zeros checked below show that the output takes over
        // positions and not attributes.
        CSLine l = MakeLine(c.line, 9), e = MakeLine(c.element);
        CSLine out;
        l.CollectCrossings(&e, &out);
        EXPECT_EQ(PointsOf(out), c.out);
        for (const PPoint& p : out.m_PointList) {
            EXPECT_EQ(p.PenSize, 0);
            EXPECT_EQ(p.Flag, 0);
        }
    }
    CSLine l = MakeLine({{0, 0}, {10, 0}}), out;
    l.CollectCrossings(nullptr, &out);
    // With no element even the line's own points are left out, unlike an element that merely does
    // not cross, where they are copied.
    EXPECT_TRUE(out.m_PointList.empty());
}

// ---------------------------------------------------------------- buffers

TEST_F(LineTest, BuildBufferMakesAClosedOutline) {
    struct Case {
        const char* name;
        Pts line;
        // Acts as half the buffer's width: 10 puts the sides at y = 10 and y = -10. This fits the
        // midlines of IsParallel, whose pen size is half the distance between the two sides.
        int penSize;
        Pts buffer;
    } cases[] = {
        {"straight two-point line",
         {{0, 0}, {100, 0}},
         10,
         {{0, 10}, {100, 10}, {100, -10}, {0, -10}, {0, 10}}},
        {"right-angle bend: corners averaged",
         {{0, 0}, {100, 0}, {100, -100}},
         10,
         {{0, 10}, {105, 5}, {110, -100}, {90, -100}, {95, -5}, {0, -10}, {0, 10}}},
        {"one point", {{5, 5}}, 10, {}},
        // Repeated points and zero widths must not pull corners to the origin.
        {"repeated point",
         {{50, 50}, {50, 50}, {150, 50}},
         10,
         {{50, 60}, {150, 60}, {150, 40}, {50, 40}, {50, 60}}},
        {"all points equal", {{50, 50}, {50, 50}}, 10, {}},
        {"pen size 0", {{50, 50}, {150, 50}}, 0, {{50, 50}, {150, 50}, {150, 50}, {50, 50}, {50, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSLine l = MakeLine(c.line, c.penSize);
        l.BuildBuffer();
        EXPECT_EQ(PointsOf(l.GetBuffer()), c.buffer);
        l.BuildBuffer(); // the old buffer goes first
        EXPECT_EQ(PointsOf(l.GetBuffer()), c.buffer);
    }
}

TEST_F(LineTest, BufferWidthFollowsEachPointsPenSize) {
    CSLine l = MakeLine({{0, 0}, {100, 0}});
    l.m_PointList.back().PenSize = 30;
    l.m_PointList.front().PenSize = 10;
    l.BuildBuffer();
    // Each end is widened by its own pen size, 10 at the start and 30 at the end, so the outline
    // is a trapezoid and not a band of one width.
    EXPECT_EQ(PointsOf(l.GetBuffer()), (Pts{{0, 10}, {100, 30}, {100, -30}, {0, -10}, {0, 10}}));
    const CSRegion r = l.GetBufferRegion();
    EXPECT_EQ(PointsOf(r), PointsOf(l.GetBuffer()));
    EXPECT_EQ(r.m_Type, 4);
    EXPECT_TRUE(CSLine().GetBufferRegion().m_PointList.empty());
}

// ---------------------------------------------------------------- measures and copies

TEST_F(LineTest, GetShorterPartLength) {
    struct Case {
        const char* name;
        Pts line;
        CPoint v;
        // The smaller of the two parts the point divides the line into: at (80, 0) they are 80 and
        // 20, so 20. Zero is a valid answer for an end point, so a missing point answers -1. (25,
        // 0) lies on the line but is not one of its points and counts as missing.
        double length;
    } cases[] = {
        {"middle of a straight line", {{0, 0}, {50, 0}, {100, 0}}, {50, 0}, 50},
        {"first point", {{0, 0}, {50, 0}, {100, 0}}, {0, 0}, 0},
        {"last point", {{0, 0}, {50, 0}, {100, 0}}, {100, 0}, 0},
        {"not a point of the line", {{0, 0}, {50, 0}, {100, 0}}, {25, 0}, -1},
        {"the remaining part is shorter", {{0, 0}, {80, 0}, {100, 0}}, {80, 0}, 20},
        {"empty line", {}, {0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSLine l = MakeLine(c.line);
        EXPECT_DOUBLE_EQ(l.GetShorterPartLength(c.v), c.length);
    }
}

TEST_F(LineTest, CopiesDropTheBufferMovesKeepIt) {
    CSLine l = MakeLine({{0, 0}, {100, 0}}, 10);
    l.BuildBuffer();
    l.m_Inner = 1;
    const CSLine copy(l);
    EXPECT_EQ(PointsOf(copy), PointsOf(l));
    EXPECT_EQ(copy.m_Inner, 1);
    EXPECT_EQ(copy.m_Type, 1);
    EXPECT_TRUE(copy.GetBuffer().empty());

    CSLine assigned = MakeLine({{7, 7}, {8, 8}}, 3);
    assigned.BuildBuffer();
    // Taken before the assignment, which replaces the points but not the buffer. The assigned line
    // then has the points of l with an outline around (7, 7) to (8, 8), and the two disagree until
    // BuildBuffer is called again.
    const Pts ownBuffer = PointsOf(assigned.GetBuffer());
    assigned = l;
    EXPECT_EQ(PointsOf(assigned), PointsOf(l));
    EXPECT_EQ(PointsOf(assigned.GetBuffer()), ownBuffer); // the buffer stays

    // Containers that relocate their lines keep every field.
    std::vector<CSLine> lines;
    // Pushing one by one makes the vector grow and relocate its lines. std::vector moves elements
    // only if their move constructor is noexcept or they cannot be copied; otherwise it copies
    // them, and a copied line arrives without its buffer.
    for (int i = 0; i < 20; ++i) {
        lines.push_back(MakeLine({{0, i}, {100, i}}, 5));
        // Built after the line is in the vector, so only a later relocation could lose it.
        lines.back().BuildBuffer();
    }
    for (const CSLine& each : lines)
        EXPECT_EQ(each.GetBuffer().size(), 5u);
}

TEST_F(LineTest, OffsetMovesThePointsButNotTheBuffer) {
    CSLine l = MakeLine({{0, 0}, {100, 0}}, 10);
    l.BuildBuffer();
    const Pts before = PointsOf(l.GetBuffer());
    l.Offset(CPoint(10, -5));
    EXPECT_EQ(PointsOf(l), (Pts{{10, -5}, {110, -5}}));
    // The buffer still surrounds the old position, so code that moves a line and needs its outline
    // has to build it again.
    EXPECT_EQ(PointsOf(l.GetBuffer()), before);
}

TEST_F(LineTest, SimplifyAndIntersectSegmentOnShortLines) {
    CSLine empty;
    EXPECT_EQ(empty.Simplify(1), 0);
    CSLine one = MakeLine({{0, 0}});
    CPoint x;
    // The segment passes straight through (0, 0), but a single point forms no edge that could be
    // crossed.
    EXPECT_EQ(one.IntersectSegment({-10, -10}, {10, 10}, x), 0);
    CSLine l = MakeLine({{0, 0}, {100, 0}});
    EXPECT_EQ(l.IntersectSegment({50, -10}, {50, 10}, x), 1);
    EXPECT_EQ(x, CPoint(50, 0));
    EXPECT_TRUE(l.HasPointInRect(CRect(0, 0, 1, 1)));
    EXPECT_FALSE(l.HasPointInRect(CRect(-1, -1, 0, 0))); // right and bottom are outside
}

// ---------------------------------------------------------------- drawing

TEST_F(LineTest, DrawRestoresThePenAndMarksTheEnds) {
    CSLine l = MakeLine({{0, 0}, {100, 0}, {100, -50}});
    RecordingCanvas dc;
    // Kept for comparison, because Draw must put the canvas's own pen back after using its own.
    const Pen before = dc.CurrentPen();
    l.Draw(dc, 0x0000FF, 2, false);
    EXPECT_EQ(dc.CurrentPen(), before);
    ASSERT_EQ(dc.Count(Op::Polyline), 1u);
    EXPECT_EQ(dc.Count(Op::LineTo), 2u); // the two strokes of the end cross
    EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].points, PointsOf(l));
    // Pen lists the width before the colour while Draw takes the colour first, so 2 and 0x0000FF
    // change places.
    EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].pen, (Pen{PenStyle::Solid, 2, 0x0000FF}));
    EXPECT_EQ(dc.Count(Op::Arc), 1u);

    // The canvas adds up its calls, so it is cleared to make the next counts belong to a single
    // Draw.
    dc.Clear();
    l.Draw(dc, 0x0000FF, 2, true);
    EXPECT_EQ(dc.Count(Op::Polyline), 1u);
    EXPECT_EQ(dc.Count(Op::Arc), 0u);

    dc.Clear();
    l.BuildBuffer();
    l.Draw(dc, 0x00FF00, 1);
    EXPECT_EQ(dc.CurrentPen(), before);
    EXPECT_EQ(dc.Count(Op::Polyline), 1u);
}

// Both forms of Draw must report the failure, hence two messages, and neither may go on to draw
// with whatever pen the canvas still holds.
TEST_F(LineTest, DrawWithoutAPenShowsTheMessageAndDrawsNothing) {
    ScopedMessageCapture capture;
    CSLine l = MakeLine({{0, 0}, {100, 0}});
    RecordingCanvas dc;
    dc.failPenCreation = true;
    l.Draw(dc, 0, 1, false);
    l.Draw(dc, 0, 1);
    ASSERT_EQ(capture.Texts().size(), 2u);
    EXPECT_EQ(capture.Texts()[0], "Pen creation failed in CSLine::Draw!");
    EXPECT_EQ(dc.Count(Op::Polyline), 0u);
    EXPECT_EQ(dc.Count(Op::LineTo), 0u);
}

} // namespace
