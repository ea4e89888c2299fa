/*
 * Checks CStroke: how it gathers points, caches measures such as length, turning, direction and
 * centre, cleans and thins its point list, and draws itself. Most strokes come from a small
 * builder that adds points and then overlays flags; the expected values are worked by hand or
 * taken from a second stroke built directly through the expected points. Cached members are
 * sometimes written directly, to plant a stale value and see whether a getter trusts it. Tests
 * also change the shared settings, capture reported messages and compare their full text, and
 * replay drawing onto a canvas that records its calls. Coordinates follow the stroke's convention
 * of y running negative downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "geometry/Stroke.h"
#include "platform/Messages.h"
#include "support/GeometryTestSupport.h"

namespace {

using Op = RecordingCanvas::Op;

// Some tests count on the settings holding their defaults on entry: TurningCountsAndSums never
// sets DirChangeTreshold, while the test after it leaves that value at 95. The settings therefore
// have to be put back between tests.
class StrokeTest : public AppDefaultsTest {};

// Gives each point pen size 1 and an empty time. The start and end points are not set here, so a
// test that reads them, or a measure built on them, has to call UpdateRect first.
CStroke MakeStroke(const std::vector<CPoint>& pts, std::vector<int32_t> flags = {}) {
    CStroke s;
    for (const CPoint& p : pts)
        s.AddPoint(p, 1, CTimeStamp());
    size_t i = 0;
    for (auto p = s.m_PointList.begin(); p != s.m_PointList.end(); ++p) {
        // A flag list shorter than the point list is allowed: the remaining points keep the flag
        // AddPoint gave them.
        if (i < flags.size()) s.FlagOf(p) = flags[i];
        ++i;
    }
    return s;
}

std::vector<int32_t> FlagsOf(const CStroke& s) {
    std::vector<int32_t> v;
    for (const PPoint& p : s.m_PointList)
        v.push_back(p.Flag);
    return v;
}

TEST_F(StrokeTest, DefaultStrokeHasAnEmptyRectangleThatHitRectLeavesAlone) {
    CStroke s;
    // The empty rectangle is inside out, with left 20000 above right 0 and top 0 above bottom
    // -20000. Taking minimum and maximum over points with x in 0..20000 and y in -20000..0 then
    // replaces every side with a real coordinate.
    EXPECT_TRUE(s.m_Rect.IsRectEmpty());
    // Taken before m_Rect is compared, so that a GetHitRect which put the sides in order in the
    // member itself, and not in a copy, would be caught by the next check.
    const CRect hit = s.GetHitRect();
    EXPECT_EQ(s.m_Rect, CRect(20000, 0, 0, -20000));
    EXPECT_EQ(hit, CRect(0, -20000, 20000, 0));
    EXPECT_EQ(s.m_TimeStep, 0.01);
    EXPECT_EQ(s.m_Kind, 0);
}

TEST_F(StrokeTest, TwoPointConstructorMarksTheStartAsNode) {
    const CStroke s(CPoint(50, -10), CPoint(20, -40), CTimeStamp(1.0), CTimeStamp(2.0), 0x123456, 7, 12);
    EXPECT_EQ(s.m_Kind, 1);
    EXPECT_EQ(s.m_StrokeNumber, 12);
    EXPECT_EQ(s.m_PenSize, 7);
    EXPECT_EQ(s.m_Color, 0x123456u);
    // The stroke runs from right to left and downwards, yet the rectangle comes out ordered: left
    // 20 from the end point, right 50 from the start point, top -40, bottom -10.
    EXPECT_EQ(s.m_Rect, CRect(20, -40, 50, -10));
    ASSERT_EQ(s.m_PointList.size(), 2u);
    EXPECT_EQ(s.m_PointList.front().Flag, PF_NODE);
    EXPECT_EQ(s.m_PointList.back().Flag, 0);
    EXPECT_EQ(s.m_PointList.front().PenSize, 7);
    EXPECT_EQ(s.m_PointList.back().Time, CTimeStamp(2.0));
}

TEST_F(StrokeTest, AddPointWidensTheRectangleOnlyAndUpdateRectSetsTheEnds) {
    CStroke s = MakeStroke({{10, -10}, {30, -5}, {20, -50}});
    EXPECT_EQ(s.m_Rect, CRect(10, -50, 30, -5));
    // AddPoint keeps the rectangle current but not the end points, which still hold (0, 0) until
    // UpdateRect reads them from the list and marks the first and last point as nodes.
    EXPECT_EQ(s.m_StartPoint, CPoint(0, 0));
    s.UpdateRect();
    EXPECT_EQ(s.m_StartPoint, CPoint(10, -10));
    EXPECT_EQ(s.m_EndPoint, CPoint(20, -50));
    EXPECT_EQ(FlagsOf(s), (std::vector<int32_t>{PF_NODE, 0, PF_NODE}));
}

// Covers two kinds of cleaning: equal neighbours merge into one point, and a spike that goes out
// and comes back is folded. In A, B, C, B, C, D the walk back to B and out to C again is dropped,
// leaving A, B, C, D.
TEST_F(StrokeTest, RemoveDuplicatePoints) {
    const CPoint A(0, 0), B(10, -3), C(20, 0), D(30, -7), X(1, -1), Y(5, -1);
    struct Case {
        const char* name;
        std::vector<CPoint> in;
        std::vector<int32_t> flags;
        std::vector<CPoint> out;
        std::vector<int32_t> outFlags; // empty: not checked
    };
    // In these rows the bit 0x08 sets inserted points apart from drawn ones, and it decides which
    // of two equal points survives. Merged flags are not a plain OR: 0x03 and 0x0C give 0x05, not
    // 0x0F. The first row takes two steps: X, X, Y, X merges to X, Y, X, and that closed loop then
    // loses its last point. With an inserted start (0x0B) the same loop loses its first point
    // instead. A list of two points is left alone even when both are equal.
    const Case cases[] = {
        {"closed 3-point loop loses its last point", {X, X, Y, X}, {}, {X, Y}, {PF_NODE, PF_NODE}},
        {"spike in the middle", {A, B, C, B, C, D}, {}, {A, B, C, D}, {}},
        {"two points stay even when equal", {X, X}, {}, {X, X}, {}},
        {"merge rule of equal neighbours", {X, X, Y, C}, {0x03, 0x0C, 0, 0}, {X, Y, C}, {0x05, 0, 0}},
        {"equal flags are not merged", {X, X, Y, C}, {0x08, 0x08, 0, 0}, {X, Y, C}, {0x08, 0, 0}},
        {"spike merges its flags",
         {A, B, C, B, C, D},
         {0, 0, 0x02, 0, 0x04, 0},
         {A, B, C, D},
         {0, 0, 0x04, 0}},
        // Points put in by the segmentation (PF_REMOVE) never take the place
        // of drawn ones: the inserted ones go again, the drawn ones stay.
        {"a drawn tip stays when an inserted point comes back from it",
         {A, B, C, D, C},
         {0, 0, 0x02, 0, 0x0C},
         {A, B, C, D, C},
         {0, 0, 0x02, 0, 0x0C}},
        {"a drawn end between a crossing and the closing point stays",
         {A, B, C, X, D, X},
         {0x03, 0, 0, 0x09, 0x05, 0x09},
         {A, B, C, X, D, X},
         {0x03, 0, 0, 0x09, 0x05, 0x09}},
        {"an inserted tip goes", {A, B, C, X, C}, {0x03, 0, 0, 0x09, 0x05}, {A, B, C}, {0x03, 0, 0x05}},
        {"two inserted points stay one inserted point",
         {X, X, Y, C},
         {0x09, 0x0B, 0, 0},
         {X, Y, C},
         {0x0B, 0, 0}},
        {"a drawn point merged into an inserted one is kept",
         {X, X, Y, C},
         {0x09, 0x01, 0, 0},
         {X, Y, C},
         {0x01, 0, 0}},
        {"a closed 3-point loop loses its inserted start",
         {X, Y, X},
         {0x0B, 0, 0x04},
         {Y, X},
         {PF_NODE, 0x05}},
        {"repeated spikes collapse to the start", {X, Y, X, Y, X}, {}, {X}, {}},
        {"nothing to clean", {A, B, C, D}, {}, {A, B, C, D}, {}},
    };
    for (const Case& c : cases) {
        CStroke s = MakeStroke(c.in, c.flags);
        s.RemoveDuplicatePoints();
        EXPECT_EQ(PointsOf(s), c.out) << c.name;
        if (!c.outFlags.empty()) {
            EXPECT_EQ(FlagsOf(s), c.outFlags) << c.name;
        }
    }
}

TEST_F(StrokeTest, TurningCountsAndSums) {
    struct Case {
        const char* name;
        std::vector<CPoint> pts;
        int count;
        double sum;
        double signedSum;
    };
    // The zigzag turns +90, -90, +90, -90: the absolute sum is 360, the signed sum 0, and the sign
    // changes three times. In the second row the turns are 180, -90, -90, +90, giving 450 and 90,
    // while the count stays 0 because the reversal comes first. The third row bends by atan(0.36),
    // about 19.8 degrees, which is below the threshold and so reaches the signed sum alone.
    const Case cases[] = {
        {"zigzag counts each alternation",
         {{0, 0}, {10, 0}, {10, -10}, {20, -10}, {20, -20}, {30, -20}},
         3,
         360,
         0},
        {"a first reversal freezes the count",
         {{0, 0}, {10, 0}, {0, 0}, {0, -10}, {10, -10}, {10, -20}},
         0,
         450,
         90},
        {"gentle turns add to the signed sum only",
         {{0, 0}, {100, 0}, {200, -36}},
         0,
         0,
         std::atan(0.36) * 180 / Pi},
        {"two points", {{0, 0}, {10, 0}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CStroke s = MakeStroke(c.pts);
        EXPECT_EQ(s.GetDirChangeCount(), c.count) << c.name;
        // The three getters share one set of cached results, so the order in which they are asked
        // must not matter.
        EXPECT_NEAR(s.GetDirChangeSum(), c.sum, 1e-9) << c.name;
        EXPECT_NEAR(s.GetSignedDirChangeSum(), c.signedSum, 1e-9) << c.name;
    }
}

// The cache has no flag of its own: a non-zero signed sum means it is filled. A stroke whose turns
// cancel out is therefore measured anew on each call and sees a changed threshold, while a stroke
// with a net turn keeps its first result.
TEST_F(StrokeTest, ThresholdIsReadAtEachUseAndAZeroSignedSumIsCountedAgain) {
    CStroke s = MakeStroke({{0, 0}, {10, 0}, {10, -10}, {20, -10}, {20, -20}, {30, -20}});
    EXPECT_EQ(s.GetDirChangeCount(), 3);
    EXPECT_EQ(s.m_SignedDirChangeSum, 0);
    // Above the 90 degrees of every turn in this stroke, so a fresh count finds nothing.
    GetSettings().DirChangeTreshold = 95;
    // The signed sum came out as 0, so the cache counts as empty.
    EXPECT_EQ(s.GetDirChangeCount(), 0);
    EXPECT_EQ(s.GetDirChangeSum(), 0);

    GetSettings().DirChangeTreshold = 20;
    // A single right angle leaves a signed sum of 90, which fills the cache. Raising the threshold
    // afterwards no longer changes the answer.
    CStroke bent = MakeStroke({{0, 0}, {10, 0}, {10, -10}});
    EXPECT_EQ(bent.GetDirChangeSum(), 90);
    GetSettings().DirChangeTreshold = 95;
    EXPECT_EQ(bent.GetDirChangeSum(), 90) << "a non-zero signed sum is a cache hit";
}

TEST_F(StrokeTest, EmptyStrokeTurningReportsItsMessage) {
    // The capture has to be in place before the call that reports, since the message is sent
    // during the call.
    ScopedMessageCapture cap;
    CStroke s;
    EXPECT_EQ(s.GetDirChangeCount(), 0);
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Error in double CStroke::GetDirChangeCount()/nNo Points in List");
}

TEST_F(StrokeTest, IsValidStrokeAtTheLengthThreshold) {
    struct Case {
        const char* name;
        CPoint end; // from (0, 0)
        int minPtCount;
        bool valid;
    };
    // (6, 5) is sqrt(61), about 7.81, away from the origin and (8, 0) exactly 8, so the two rows
    // close in on the limit from both sides. The third row is long enough and fails on the number
    // of points alone.
    const Case cases[] = {
        {"7.81 is too short", {6, 5}, 2, false},
        {"8.0 is enough", {8, 0}, 2, true},
        {"too few points", {8, 0}, 3, false},
    };
    for (const Case& c : cases) {
        GetSettings().MinPtCount = c.minPtCount;
        CStroke s = MakeStroke({{0, 0}, c.end});
        EXPECT_EQ(s.IsValidStroke(), c.valid) << c.name;
    }
    // A length kept from other points is not the stroke's: it is taken
    // again from the points as they are.
    GetSettings().MinPtCount = 2;
    // The planted 8.0 would pass the length check, whereas the points measure 7.81. The stroke has
    // to be refused, which shows that the kept length is not believed.
    CStroke stale = MakeStroke({{0, 0}, {6, 5}});
    stale.m_Length = 8.0;
    EXPECT_FALSE(stale.IsValidStroke());
    CStroke empty;
    EXPECT_FALSE(empty.IsValidStroke());
}

TEST_F(StrokeTest, LengthDirectionAndCentre) {
    CStroke s = MakeStroke({{0, 0}, {30, 0}, {30, -40}});
    s.UpdateRect();
    // Length follows the pieces, 30 + 40, while the direction looks at the two ends only, and the
    // centre is the middle of the rectangle (0, -40, 30, 0), not a point on the stroke.
    EXPECT_EQ(s.GetLength(), 70);
    EXPECT_NEAR(s.GetDirection(), GetDirection(CPoint(0, 0), CPoint(30, -40), 1), 0);
    EXPECT_EQ(s.GetCenter(), CPoint(15, -20));

    CStroke loop = MakeStroke({{10, -10}, {20, -10}, {10, -10}});
    loop.UpdateRect();
    // A stroke whose ends coincide has no direction and answers -1.
    EXPECT_EQ(loop.GetDirection(), -1);
    // Writing the member directly bypasses the stroke's own methods, so nothing tells the cache to
    // empty. Ends that now differ would give a real direction if it were worked out again.
    loop.m_StartPoint = CPoint(0, 0);
    EXPECT_EQ(loop.GetDirection(), -1) << "-1 is cached";
}

TEST_F(StrokeTest, OffsetMovesTheCachedCentre) {
    CStroke s = MakeStroke({{0, 0}, {10, -10}});
    s.UpdateRect();
    // Asking for the centre here fills its cache before the move; without this call the last check
    // would only see a freshly computed centre.
    EXPECT_EQ(s.GetCenter(), CPoint(5, -5));
    s.Offset(CPoint(100, -100));
    EXPECT_EQ(s.m_Rect, CRect(100, -110, 110, -100));
    EXPECT_EQ(s.m_StartPoint, CPoint(100, -100));
    EXPECT_EQ(s.m_EndPoint, CPoint(110, -110));
    EXPECT_EQ(s.GetCenter(), CPoint(105, -105));
}

// A moved stroke measures as if it had been drawn where it now lies, whether
// its measures were asked for before the move or not.
TEST_F(StrokeTest, MovedStrokeMeasuresLikeOneDrawnThere) {
    const std::vector<CPoint> pts{{40, -30}, {90, -35}, {120, -80}, {100, -140}, {160, -150}, {175, -95}};
    const CPoint offset(100, -100);
    std::vector<CPoint> moved;
    for (const CPoint& p : pts)
        moved.emplace_back(p.x + offset.x, p.y + offset.y);
    // The reference is built from points that are already shifted and never sees Offset, so its
    // measures cannot share a mistake with the move.
    CStroke there = MakeStroke(moved);
    there.UpdateRect();

    for (const bool measuredBefore : {true, false}) {
        SCOPED_TRACE(measuredBefore ? "measured before the move" : "measured after it only");
        CStroke s = MakeStroke(pts);
        s.UpdateRect();
        // The results are thrown away: the calls are there to fill the caches, so that Offset has
        // to carry them along or drop them. In the second round the caches are still empty when
        // the stroke moves.
        if (measuredBefore) {
            s.GetCenter();
            s.GetLength();
            s.GetDirection();
            s.GetDirChangeCount();
        }
        s.Offset(offset);
        EXPECT_EQ(s.GetCenter(), there.GetCenter());
        EXPECT_EQ(s.m_Rect, there.m_Rect);
        EXPECT_EQ(s.GetHitRect(), there.GetHitRect());
        EXPECT_EQ(s.m_StartPoint, there.m_StartPoint);
        EXPECT_EQ(s.m_EndPoint, there.m_EndPoint);
        EXPECT_DOUBLE_EQ(s.GetLength(), there.GetLength());
        EXPECT_DOUBLE_EQ(s.GetDirection(), there.GetDirection());
        EXPECT_EQ(s.GetDirChangeCount(), there.GetDirChangeCount());
        EXPECT_DOUBLE_EQ(s.GetDirChangeSum(), there.GetDirChangeSum());
        EXPECT_DOUBLE_EQ(s.GetSignedDirChangeSum(), there.GetSignedDirChangeSum());
    }
}

TEST_F(StrokeTest, DistanceToPointsAndPieces) {
    CStroke s = MakeStroke({{0, 0}, {100, 0}});
    struct Case {
        const char* name;
        CPoint p;
        bool byPoints;
        double expected;
    };
    // From (50, -30) the piece is 30 away, but the nearer of the points is sqrt(50² + 30²), about
    // 58.3. Beyond the far end the distance is taken to the end point (100, 0): 30 across and 40
    // down make 50. Results are capped at 10000, which a caller cannot tell from a true distance
    // of that size.
    const Case cases[] = {
        {"perpendicular to the piece", {50, -30}, false, 30},
        {"nearest point", {50, -30}, true, GetDistance(CPoint(50, -30), CPoint(0, 0))},
        {"beyond the far end", {130, -40}, false, 50},
        {"farther than 10000", {20000, -20000}, false, 10000},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(s.GetDistance(c.p, c.byPoints), c.expected) << c.name;
    CStroke empty;
    // An empty stroke answers -1, which is less than any distance; a caller looking for the
    // nearest stroke has to rule it out before comparing.
    EXPECT_EQ(empty.GetDistance(CPoint(1, 1), false), -1);
    CStroke single = MakeStroke({{5, -5}});
    // One point forms no piece, so the cap comes back even though the asked position lies exactly
    // on that point.
    EXPECT_EQ(single.GetDistance(CPoint(5, -5), false), 10000);
}

TEST_F(StrokeTest, IsNearWithTheSelectionThreshold) {
    CStroke s = MakeStroke({{100, -100}, {200, -150}});
    struct Case {
        const char* name;
        double threshold;
        CPoint p;
        bool near;
    };
    // Nearness is judged against the stroke's rectangle widened by the threshold, not against its
    // line. (220, -170) is about 28.3 from the corner (200, -150) and still counts at threshold
    // 20, edges included. (150, -120) counts at threshold 0 although the line passes x = 150 at y
    // = -125.
    const Case cases[] = {
        {"20 outside", 20.0, {80, -100}, true},
        {"21 outside", 20.0, {79, -100}, false},
        {"corner 20 outside", 20.0, {220, -170}, true},
        {"threshold truncated", 20.9, {79, -100}, false},
        {"inside", 0.0, {150, -120}, true},
    };
    for (const Case& c : cases) {
        GetSettings().SelectionThreshold = c.threshold;
        EXPECT_EQ(s.IsNear(c.p), c.near) << c.name;
    }
}

TEST_F(StrokeTest, HasPointInRectExcludesRightAndBottom) {
    CStroke s = MakeStroke({{10, -10}});
    struct Case {
        const char* name;
        CRect r;
        bool hit;
    };
    // The point (10, -10) is in when it lies on the left or top edge and out on the right or
    // bottom edge, so rectangles laid side by side do not both claim it. A rectangle with its
    // sides swapped is not put in order first and contains nothing.
    const Case cases[] = {
        {"left and top edges", {10, -10, 20, 0}, true}, {"right edge", {0, -20, 10, 0}, false},
        {"bottom edge", {0, -20, 20, -10}, false},      {"not normalised", {20, 0, 0, -20}, false},
        {"empty", {10, -10, 10, -10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.HasPointInRect(c.r), c.hit) << c.name;
}

TEST_F(StrokeTest, ExtremePoints) {
    CStroke s = MakeStroke({{50, -20}, {10, -60}, {80, -20}, {10, -5}});
    struct Case {
        int side;
        CPoint expected;
    };
    // Sides 0 and 1 look for the greatest and smallest y, sides 2 and 3 for the smallest and
    // greatest x. Two points share x = 10, and the one earlier in the list, (10, -60), wins. An
    // unknown side gives (0, 0).
    const Case cases[] = {{0, {10, -5}}, {1, {10, -60}}, {2, {10, -60}}, {3, {80, -20}}, {7, {0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(s.GetExtremePoint(c.side), c.expected) << "side " << c.side;

    // No point lies below y = 0, so side 1 finds nothing and returns (0, 0), the same answer as
    // for an unknown side and not a point of the stroke.
    CStroke flat = MakeStroke({{10, 0}, {20, 0}});
    EXPECT_EQ(flat.GetExtremePoint(1), CPoint(0, 0));
    ScopedMessageCapture cap;
    CStroke empty;
    EXPECT_EQ(empty.GetExtremePoint(0), CPoint(0, 0));
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Error in: CStroke::PreviousSelfIntersection()\nThe List is empty!");
}

TEST_F(StrokeTest, TrimClosedEnd) {
    const CPoint P(0, 0), Q(10, 0), R(20, -5), S(30, -10), X(5, -30);
    struct Case {
        const char* name;
        std::vector<CPoint> in;
        std::vector<CPoint> out;
    };
    // Walkers start at both ends and move inwards while their points are equal. The tail goes only
    // if they meet: P, Q, R, S, R, Q, P does so at S. In P, Q, R, X, P the ends match, but Q and X
    // differ, so the closed stroke stays whole, closing point included. Lists of one or two points
    // are not touched.
    const Case cases[] = {
        {"retraced odd", {P, Q, R, S, R, Q, P}, {P, Q, R, S}},
        {"retraced even: stops where the walkers meet", {P, Q, R, R, Q, P}, {P, Q, R, R}},
        {"closed without retracing", {P, Q, R, X, P}, {P, Q, R, X, P}},
        {"open", {P, Q, R}, {P, Q, R}},
        {"three points", {P, Q, P}, {P, Q}},
        {"two equal points", {P, P}, {P, P}},
        {"one point", {P}, {P}},
    };
    for (const Case& c : cases) {
        CStroke s = MakeStroke(c.in);
        s.TrimClosedEnd();
        EXPECT_EQ(PointsOf(s), c.out) << c.name;
    }
}

TEST_F(StrokeTest, FillMissingTimes) {
    struct Case {
        const char* name;
        std::vector<double> in;
        std::vector<double> out;
    };
    // Between known times the gap is shared evenly: 1.0 to 2.5 over three steps gives 0.5 each.
    // Outside them the time step of 0.01 is added or subtracted per point. With no known time the
    // values start at 0.11.
    const Case cases[] = {
        {"interpolated between known times", {1.0, 0, 0, 2.5}, {1.0, 1.5, 2.0, 2.5}},
        {"after the last known time", {1.0, 0, 0}, {1.0, 1.01, 1.02}},
        {"before the first known time", {0, 0, 1.0}, {0.98, 0.99, 1.0}},
        {"no time at all", {0, 0, 0}, {0.11, 0.12, 0.13}},
        {"clamped at zero stays missing", {0, 0.01, 0.5}, {0, 0.01, 0.5}},
        {"nothing missing", {1.0, 2.0}, {1.0, 2.0}},
    };
    for (const Case& c : cases) {
        CStroke s;
        // A 0 in the table stands for a missing time and is passed as an empty time stamp.
        for (double t : c.in)
            s.AddPoint(CPoint(0, 0), 1, t == 0 ? CTimeStamp() : CTimeStamp(t));
        // Found by its name because the table has no column for the step. With 0.02 the first time
        // would be 0.01 - 0.02, below zero, and is held at 0. After a rename the step would be
        // 0.01 again, which gives exactly 0 without any clamping, so the row would pass and prove
        // nothing.
        if (std::string(c.name) == "clamped at zero stays missing") s.m_TimeStep = 0.02;
        s.FillMissingTimes();
        std::vector<double> got;
        for (const PPoint& p : s.m_PointList)
            got.push_back(p.Time.GetSeconds());
        ASSERT_EQ(got.size(), c.out.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.out[i], 1e-9) << c.name << " point " << i;
    }
}

TEST_F(StrokeTest, FillMissingTimesIsMonotoneOnIncreasingInput) {
    // The fixed seed makes each run produce the same strokes, so a reported round can be repeated.
    std::mt19937 rnd(4711);
    for (int round = 0; round < 200; ++round) {
        CStroke s;
        const int n = 1 + rnd() % 20;
        double t = 0.5;
        for (int i = 0; i < n; ++i) {
            // Steps of 0 to 0.4 allow equal neighbouring times. Starting at 0.5 keeps filled times
            // above zero: at most 19 missing points precede a known one, which reaches back by
            // 0.19.
            t += 0.1 * (rnd() % 5);
            const bool missing = rnd() % 2;
            s.AddPoint(CPoint(i, 0), 1, missing ? CTimeStamp() : CTimeStamp(t));
        }
        s.FillMissingTimes();
        double last = -1;
        for (const PPoint& p : s.m_PointList) {
            ASSERT_NE(p.Time.GetWord(), 0u) << "round " << round;
            // Equal times are allowed, and the small slack absorbs rounding in the interpolation.
            ASSERT_GE(p.Time.GetSeconds() + 1e-9, last) << "round " << round;
            last = p.Time.GetSeconds();
        }
    }
}

TEST_F(StrokeTest, SimplifyElementThinsAndClearsTheCaches) {
    std::vector<CPoint> line;
    for (int i = 0; i < 10; ++i)
        line.push_back({10 * i, -5});
    CStroke s = MakeStroke(line);
    // Planted values that do not fit the points. Any of them still present after thinning would
    // describe a list that no longer exists.
    s.m_Length = 5;
    s.m_DirChangeCount = 3;
    s.m_SignedDirChangeSum = 2;
    s.m_Direction = 7;
    s.SimplifyElement(1);
    // The ten points lie on one line, so only the two ends are needed to keep the shape.
    EXPECT_EQ(PointsOf(s), (std::vector<CPoint>{{0, -5}, {90, -5}}));
    EXPECT_EQ(s.m_Length, 0);
    EXPECT_EQ(s.m_DirChangeCount, 0);
    EXPECT_EQ(s.m_SignedDirChangeSum, 0);
    EXPECT_EQ(s.m_Direction, 0);
    EXPECT_EQ(s.m_EndPoint, CPoint(90, -5));
    EXPECT_EQ(s.m_Simplified, 1);

    ScopedMessageCapture cap;
    CStroke single = MakeStroke({{1, -1}});
    single.SimplifyElement(2);
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(
        cap.Texts()[0],
        "Error in: CStroke::SimplifyElement()\nOuups! We simplified too much! - Line has less than 2 points");
    // Mode 2 was asked for and the mark reads 1: it does not record the mode.
    EXPECT_EQ(single.m_Simplified, 1);
}

TEST_F(StrokeTest, SimplifyElementReadsTheToleranceOfItsMode) {
    // The middle point lies 3 units off the chord: above Tolerance1, below Tolerance2.
    const std::vector<CPoint> pts{{0, 0}, {10, 0}, {20, -3}, {30, 0}, {40, 0}};
    CStroke fine = MakeStroke(pts);
    fine.SimplifyElement(1);
    CStroke coarse = MakeStroke(pts);
    coarse.SimplifyElement(2);
    EXPECT_GT(fine.m_PointList.size(), 2u);
    EXPECT_EQ(coarse.m_PointList.size(), 2u);
    // Raised above the 3 units of the middle point, so mode 1 now drops it too. The setting is
    // read at the call, not kept from an earlier one.
    GetSettings().Tolerance1 = 4.0;
    CStroke changed = MakeStroke(pts);
    changed.SimplifyElement(1);
    EXPECT_EQ(changed.m_PointList.size(), 2u);
}

TEST_F(StrokeTest, RemoveMarkedPoints) {
    CStroke s = MakeStroke({{0, 0}, {5, -5}, {10, 0}, {15, -5}}, {PF_REMOVE, 0, PF_REMOVE | PF_NODE, 0});
    s.RemoveMarkedPoints();
    // A marked point goes even if it is a node as well. The points that become the new ends
    // receive the start and end flags, and m_StartPoint follows without a call to UpdateRect.
    EXPECT_EQ(PointsOf(s), (std::vector<CPoint>{{5, -5}, {15, -5}}));
    EXPECT_EQ(FlagsOf(s), (std::vector<int32_t>{PF_STROKESTART | PF_NODE, PF_STROKEEND | PF_NODE}));
    EXPECT_EQ(s.m_StartPoint, CPoint(5, -5));

    // Removing every point is allowed and leaves an empty list.
    CStroke all = MakeStroke({{0, 0}, {5, -5}}, {PF_REMOVE, PF_REMOVE});
    all.RemoveMarkedPoints();
    EXPECT_TRUE(all.m_PointList.empty());
}

TEST_F(StrokeTest, AssignmentLeavesStraightAndTimeStep) {
    CStroke src = MakeStroke({{1, -1}, {2, -2}});
    src.m_Straight = 1;
    src.m_TimeStep = 0.5;
    src.m_State = 1;
    src.m_StrokeNumber = 9;
    src.m_Length = 3;
    CStroke dst;
    dst = src;
    // Straight and time step stay as the target had them, here the defaults, while state, number,
    // length and points are taken over. The copy constructor drops the straight mark in the same
    // way, so copying a stroke is not a full duplicate.
    EXPECT_EQ(dst.m_Straight, 0);
    EXPECT_EQ(dst.m_TimeStep, 0.01);
    EXPECT_EQ(dst.m_State, 1);
    EXPECT_EQ(dst.m_StrokeNumber, 9);
    EXPECT_EQ(dst.m_Length, 3);
    EXPECT_EQ(PointsOf(dst), PointsOf(src));
    const CStroke copy(src);
    EXPECT_EQ(copy.m_Straight, 0);
    EXPECT_EQ(PointsOf(copy), PointsOf(src));

    dst = dst; // must not lose the points
    EXPECT_EQ(PointsOf(dst), PointsOf(src));

    ScopedMessageCapture cap;
    CStroke empty;
    empty.m_StrokeNumber = 4;
    // An empty source is reported but still assigned: the target loses its points and takes the
    // number.
    dst = empty;
    EXPECT_TRUE(dst.m_PointList.empty());
    EXPECT_EQ(dst.m_StrokeNumber, 4);
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0],
              "Error in: CStroke& CStroke::operator=(const CStroke& aStroke)\nThe point list is empty");
}

// A move has to carry the members that a copy leaves out. While the vector grows it moves its
// elements only if the move constructor is noexcept, and otherwise copies them; losing that
// noexcept would silently reset m_Straight and m_TimeStep in strokes already stored.
TEST_F(StrokeTest, GrowingContainersKeepEveryMember) {
    std::vector<CStroke> strokes;
    for (int i = 0; i < 50; ++i) {
        CStroke s = MakeStroke({{i, -i}, {i + 10, -i}});
        s.m_Straight = 1;
        s.m_TimeStep = 0.25;
        strokes.push_back(std::move(s));
    }
    for (const CStroke& s : strokes) {
        EXPECT_EQ(s.m_Straight, 1);
        EXPECT_EQ(s.m_TimeStep, 0.25);
        EXPECT_EQ(s.m_PointList.size(), 2u);
    }
}

TEST_F(StrokeTest, GetGeometryTakesPointsAndMeasuresOnly) {
    CStroke src = MakeStroke({{1, -1}, {9, -9}});
    src.UpdateRect();
    src.m_Length = 4;
    src.m_StrokeNumber = 8;
    CStroke dst = MakeStroke({{5, -5}, {6, -6}, {7, -7}});
    dst.GetGeometry(src);
    EXPECT_EQ(PointsOf(dst), PointsOf(src));
    EXPECT_EQ(dst.m_Length, 4);
    // The number belongs to the stroke and not to its shape, so the target keeps its own.
    EXPECT_EQ(dst.m_StrokeNumber, 0);
    EXPECT_EQ(dst.m_Rect, src.m_Rect);

    ScopedMessageCapture cap;
    // Unlike assignment, taking the geometry of an empty stroke changes nothing: the target still
    // has the points from the first call.
    dst.GetGeometry(CStroke());
    EXPECT_EQ(PointsOf(dst), PointsOf(src));
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Erros in: CStroke::GetGeometry(const CStroke& aStroke)\nList is Empty");
}

TEST_F(StrokeTest, IsInsidePolygonUsesTheNegatedOutline) {
    // The square (0,0)-(100,-100) in the y-negated form.
    const std::vector<PtArray> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    CStroke inside = MakeStroke({{10, -10}, {90, -50}});
    CStroke crossing = MakeStroke({{10, -10}, {150, -50}});
    CStroke mirrored = MakeStroke({{10, 10}, {90, 50}});
    EXPECT_TRUE(inside.IsInsidePolygon(square));
    EXPECT_FALSE(crossing.IsInsidePolygon(square));
    EXPECT_FALSE(mirrored.IsInsidePolygon(square));

    ScopedMessageCapture cap;
    // Two corners enclose no area: the call answers false and reports it, although the stroke lies
    // inside the full square.
    EXPECT_FALSE(inside.IsInsidePolygon(std::span<const PtArray>(square.data(), 2)));
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Error in: BOOL CStroke::IsInsidePolygon(PtArray *Polygon, int "
                              "ArrayCount)\nNot enough points in polygon!");
}

TEST_F(StrokeTest, SetPenSizeReachesEveryPoint) {
    CStroke s = MakeStroke({{1, -1}, {2, -2}});
    s.SetPenSize(6);
    EXPECT_EQ(s.m_PenSize, 6);
    // The size is kept both in the stroke and in each point, which the builder set to 1, so both
    // places have to change together.
    for (const PPoint& p : s.m_PointList)
        EXPECT_EQ(p.PenSize, 6);
}

// Drawing

TEST_F(StrokeTest, DrawSelectsItsPenAndRestoresThePrevious) {
    struct Case {
        const char* name;
        int straight;
    };
    const Case cases[] = {{"polyline", 0}, {"straight", 1}};
    for (const Case& c : cases) {
        CStroke s = MakeStroke({{0, 0}, {10, -10}, {20, 0}});
        s.UpdateRect();
        s.m_Color = 0x00FF00;
        s.m_PenSize = 3;
        s.m_Straight = c.straight;
        RecordingCanvas dc;
        const Pen before{PenStyle::Dash, 2, 0x0000FF};
        // A pen unlike the default is selected first, so that restoring it can be told from merely
        // leaving the default. Clearing the record afterwards leaves only the calls made by Draw.
        dc.SelectPen(before);
        dc.Clear();
        s.Draw(dc);
        const auto created = dc.CallsOf(Op::CreatePen);
        ASSERT_EQ(created.size(), 1u) << c.name;
        EXPECT_EQ(created[0].pen, (Pen{PenStyle::Solid, 3, 0x00FF00})) << c.name;
        EXPECT_EQ(dc.CurrentPen(), before) << c.name;
        if (c.straight) {
            ASSERT_EQ(dc.Count(Op::LineTo), 1u);
            // A straight stroke is one line from first to last point; the middle point (10, -10)
            // is passed over but stays in the list.
            EXPECT_EQ(dc.CallsOf(Op::LineTo)[0].points, (std::vector<CPoint>{{0, 0}, {20, 0}}));
            EXPECT_EQ(dc.CallsOf(Op::LineTo)[0].pen.width, 3);
            EXPECT_EQ(dc.Count(Op::Polyline), 0u);
        } else {
            ASSERT_EQ(dc.Count(Op::Polyline), 1u);
            EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].points, PointsOf(s));
            EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].pen.color, 0x00FF00u);
        }
    }
}

TEST_F(StrokeTest, RefusedPenIsReportedAndNothingIsDrawn) {
    CStroke s = MakeStroke({{0, 0}, {10, -10}});
    RecordingCanvas dc;
    dc.failPenCreation = true;
    ScopedMessageCapture cap;
    s.Draw(dc);
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Pen creation failed in CStroke::Draw!");
    // The canvas records the refused attempt too, hence one call and not none. Selecting or
    // drawing after the refusal would raise the count.
    EXPECT_EQ(dc.Calls().size(), 1u) << "only the refused CreatePen";
    s.DrawHighlighted(dc, 0xFF, 9);
    EXPECT_EQ(cap.Texts().size(), 2u);
    EXPECT_EQ(dc.Count(Op::Polyline), 0u);
}

TEST_F(StrokeTest, HighlightedDrawingRestoresColourAndWidth) {
    CStroke s = MakeStroke({{0, 0}, {10, -10}});
    s.m_Color = 0x111111;
    s.m_PenSize = 2;
    RecordingCanvas dc;
    s.DrawHighlighted(dc, 0xF2C374, 8);
    EXPECT_EQ(dc.CallsOf(Op::CreatePen)[0].pen, (Pen{PenStyle::Solid, 8, 0xF2C374}));
    // The highlight colour and width are used for this drawing only; the stroke's own values must
    // be back afterwards, or the next plain drawing would appear highlighted.
    EXPECT_EQ(s.m_Color, 0x111111u);
    EXPECT_EQ(s.m_PenSize, 2);
}

TEST_F(StrokeTest, ScaledDrawingForPrinting) {
    CStroke s = MakeStroke({{10, -10}, {15, -25}});
    s.m_Straight = 1; // not looked at
    RecordingCanvas dc;
    s.Draw(dc, 0x0000FF, 4, 1.5, CPoint(100, 200));
    ASSERT_EQ(dc.Count(Op::Polyline), 1u);
    // Points are scaled, cut towards zero and then shifted. 15 * 1.5 = 22.5 becomes 22 and with
    // 100 gives 122; -25 * 1.5 = -37.5 becomes -37 and with 200 gives 163. Shifting before cutting
    // would give 162.
    EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].points, (std::vector<CPoint>{{115, 185}, {122, 163}}));
    EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].pen, (Pen{PenStyle::Solid, 4, 0x0000FF}));

    // There a refused pen is reported and the drawing goes on.
    RecordingCanvas refusing;
    refusing.failPenCreation = true;
    ScopedMessageCapture cap;
    s.Draw(refusing, 0x0000FF, 4, 1.0, CPoint(0, 0));
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Pen creation failed in CStroke::Draw!");
    EXPECT_EQ(refusing.Count(Op::Polyline), 1u);
}

TEST_F(StrokeTest, XORDrawUsesTheTransientMixAndRestoresIt) {
    struct Case {
        const char* name;
        CPoint rubber;
        size_t lines;
    };
    const Case cases[] = {{"with rubber segment", {40, -40}, 1}, {"NoPoint suppresses it", NoPoint, 0}};
    for (const Case& c : cases) {
        CStroke s = MakeStroke({{0, 0}, {10, -10}, {20, -5}});
        RecordingCanvas dc;
        s.XORDraw(dc, 0xABCDEF, 2, c.rubber.x, c.rubber.y);
        // One change to the inverting mix and one back. Drawing the same line twice in that mix
        // restores the pixels below, which is how a line being dragged is taken away again.
        ASSERT_EQ(dc.Count(Op::SetMix), 2u) << c.name;
        EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].mix, DrawMix::NotXorPen) << c.name;
        EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].pen, (Pen{PenStyle::Solid, 2, 0xABCDEF})) << c.name;
        ASSERT_EQ(dc.Count(Op::LineTo), c.lines) << c.name;
        if (c.lines) {
            // The rubber line runs from the last point of the stroke to the given position.
            EXPECT_EQ(dc.CallsOf(Op::LineTo)[0].points, (std::vector<CPoint>{{20, -5}, c.rubber})) << c.name;
            EXPECT_EQ(dc.CallsOf(Op::LineTo)[0].mix, DrawMix::NotXorPen) << c.name;
        }
        EXPECT_EQ(dc.CurrentPen(), Pen()) << c.name;
        // SetMix hands back the mix that was active, so this call reads whether the drawing
        // restored it.
        EXPECT_EQ(dc.SetMix(DrawMix::Copy), DrawMix::Copy) << c.name;
    }
    CStroke one = MakeStroke({{0, 0}});
    RecordingCanvas dc;
    // With a single point nothing is drawn, not even the rubber line, and the canvas is not
    // touched.
    one.XORDraw(dc, 0, 1, 5, 5);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST_F(StrokeTest, InvalidRectIsTheHitRectInDeviceUnits) {
    CStroke s = MakeStroke({{100, -100}, {200, -300}});
    s.m_PenSize = 10;
    Mapping m;
    m.windowExt = {2, 2};
    m.viewportExt = {1, -1};
    // The rectangle (100, -300, 200, -100) grows by the pen size to (90, -310, 210, -90). The
    // mapping halves it and flips y, so -90 becomes the top at 45 and -310 the bottom at 155.
    EXPECT_EQ(s.GetInvalidRect(m), CRect(45, 45, 105, 155));
    CStroke empty;
    // An empty stroke asks for no repainting, even though its hit rectangle spans 20000 units.
    EXPECT_TRUE(empty.GetInvalidRect(m).IsRectNull());
}

// The measures describe the points as they are: points put in by a
// segmentation (an end carried on to a crossing) and taken out again before
// the next one change the length, the turning and the direction with them,
// as a stroke read from a file measures them.
TEST_F(StrokeTest, MeasuresFollowThePointsAsTheyChange) {
    CStroke s = MakeStroke({{0, 0}, {30, 0}, {30, -40}});
    s.UpdateRect();
    EXPECT_EQ(s.GetLength(), 70);
    const double turning = s.GetDirChangeSum();
    // Carried on past the end, as a snap onto another stroke does.
    PPoint on = s.m_PointList.back();
    on.Y = -55;
    on.Flag = PF_NODE | PF_REMOVE;
    s.PushBack(on);
    // The added point goes on straight down from -40 to -55, so the length grows by 15 and no turn
    // is added.
    EXPECT_EQ(s.GetLength(), 85);
    // Carried back at the start, turning there.
    PPoint back = s.m_PointList.front();
    back.Y = 20;
    back.Flag = PF_NODE | PF_REMOVE;
    s.PushFront(back);
    // The new start at y = 20 adds 20 to the length, and coming down from it into the first
    // horizontal piece adds a right angle to the turning.
    EXPECT_EQ(s.GetLength(), 105);
    EXPECT_GT(s.GetDirChangeSum(), turning);
    // Taken out again: the stroke as drawn, measured as drawn.
    s.RemoveMarkedPoints();
    EXPECT_EQ(s.GetLength(), 70);
    EXPECT_EQ(s.GetDirChangeSum(), turning);
    CStroke fresh = MakeStroke({{0, 0}, {30, 0}, {30, -40}});
    fresh.UpdateRect();
    EXPECT_EQ(s.GetDirection(), fresh.GetDirection());
    EXPECT_EQ(s.GetCenter(), fresh.GetCenter());
}

// Changes that keep the number of points and both ends: the measures taken
// before them must not stay. Each case changes a measured stroke and
// compares it with one drawn through the changed points.
TEST_F(StrokeTest, MeasuresFollowChangesThatKeepTheCountAndTheEnds) {
    const std::vector<CPoint> drawn{{0, 0}, {40, -10}, {60, -60}, {30, -90}, {90, -120}};
    struct Case {
        const char* name;
        std::vector<CPoint> after;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(CStroke&);
    };
    const std::vector<Case> cases{
        {"an interior point moved in a new list",
         {{0, 0}, {40, -10}, {100, -20}, {30, -90}, {90, -120}},
         [](CStroke& s) {
             // Works on a copy, so the stroke sees the moved point only when the whole list is
             // handed over.
             PPointList points = s.m_PointList;
             std::next(points.begin(), 2)->X = 100;
             std::next(points.begin(), 2)->Y = -20;
             s.ExchangePtList(points);
         }},
        {"a point put in and a marked one taken out",
         {{0, 0}, {20, -50}, {40, -10}, {30, -90}, {90, -120}},
         [](CStroke& s) {
             // One point is marked and another inserted, so the list has five points before and
             // after. A cache that watched only the count and the ends would miss the change.
             s.FlagOf(std::next(s.m_PointList.begin(), 2)) |= PF_REMOVE;
             PPoint inserted = s.m_PointList.front();
             inserted.X = 20;
             inserted.Y = -50;
             inserted.Flag = 0;
             s.InsertPointAfter(inserted, CPoint(0, 0));
             s.RemoveMarkedPoints();
         }},
        {"an interior point moved",
         {{0, 0}, {40, -10}, {60, -60}, {-30, -40}, {90, -120}},
         [](CStroke& s) { s.MovePoint(std::next(s.m_PointList.begin(), 3), CPoint(-30, -40)); }},
        {"one point replaced by another",
         {{0, 0}, {80, 0}, {60, -60}, {30, -90}, {90, -120}},
         [](CStroke& s) {
             PPoint replacement = *std::next(s.m_PointList.begin());
             replacement.X = 80;
             replacement.Y = 0;
             // The returned position is the point after the erased one, and the insertion goes in
             // front of it, which puts the replacement into the same place.
             const auto next = s.ErasePoint(std::next(s.m_PointList.begin()));
             s.InsertPoint(next, replacement);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStroke s = MakeStroke(drawn);
        s.UpdateRect();
        // Fills the caches from the old points. Without these calls nothing stale could survive,
        // and the comparison would pass whatever the change did.
        s.GetLength();
        s.GetDirChangeCount();
        s.GetDirection();
        s.GetCenter();
        c.change(s);
        s.UpdateRect();
        // Makes sure the change produced the listed points before measures are compared; otherwise
        // the differences below would say nothing about the caches.
        ASSERT_EQ(PointsOf(s), c.after);
        CStroke there = MakeStroke(c.after);
        there.UpdateRect();
        EXPECT_DOUBLE_EQ(s.GetLength(), there.GetLength());
        EXPECT_EQ(s.GetDirChangeCount(), there.GetDirChangeCount());
        EXPECT_DOUBLE_EQ(s.GetDirChangeSum(), there.GetDirChangeSum());
        EXPECT_DOUBLE_EQ(s.GetSignedDirChangeSum(), there.GetSignedDirChangeSum());
        EXPECT_DOUBLE_EQ(s.GetDirection(), there.GetDirection());
        EXPECT_EQ(s.m_Rect, there.m_Rect);
        EXPECT_EQ(s.GetCenter(), there.GetCenter());
        EXPECT_TRUE(s.IsValidStroke() == there.IsValidStroke());
    }
}

} // namespace
