/*
 * Checks CSElement and the free helpers that work on it against small hand-computed outlines, and
 * against CGAL for the minimum rectangle. MakeElement turns a list of corners into an element, a
 * test calls one operation on it, and the result is read back through PointsOf, the public cached
 * fields and the captured message texts. Many tests are tables of cases, so each case builds its
 * own element and no cached value carries over. Type 4 elements are treated as closed regions and
 * type 1 as open lines, and several expectations differ on that alone. The cached measures matter
 * throughout: a test often seeds them by hand to see whether an operation keeps, recomputes or
 * clears them.
 */
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/convex_hull_2.h>
#include <CGAL/min_quadrilateral_2.h>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "document/PendrixApp.h"
#include "geometry/Element.h"
#include "geometry/ElementHelpers.h"
#include "geometry/Segment.h"
#include "platform/Messages.h"
#include "support/GeometryTestSupport.h"

namespace {

class ElementTest : public AppDefaultsTest {};

// Stands in for the region element: its orientation and polygon copy.
class RegionStandIn : public CSElement {
public:
    // Code under test branches on m_Type, so the overrides alone would not make this a region.
    // MakeElement leaves the value in place when its type argument is -1.
    RegionStandIn() { m_Type = 4; }
    int32_t* GetRegionOrientation() override { return &orientation; }
    // Records the list size at the moment of the call, not just that a call came. A caller that
    // refreshed the copy before changing its points would leave the old size in arrayCount.
    void UpdatePointArray() override {
        ++arrayUpdates;
        arrayCount = m_PointList.size();
    }
    int32_t orientation = 0;
    int arrayUpdates = 0;
    size_t arrayCount = 0;
};

// Builds and returns the requested class itself, so RegionStandIn keeps its overrides. Points get
// times 1, 2, 3 and so on and pen size 3, all non-zero, so that a point created by the code under
// test can be told from an original one. A type of -1 keeps the constructor's type.
template <class Element = CSElement>
Element MakeElement(const std::vector<CPoint>& pts, int type = -1, std::vector<int32_t> flags = {}) {
    Element e;
    if (type != -1) e.m_Type = type;
    size_t i = 0;
    for (const CPoint& p : pts) {
        PPoint q;
        q.X = p.x;
        q.Y = p.y;
        q.Time = CTimeStamp(1.0 + static_cast<double>(i));
        q.PenSize = 3;
        // The flag list may be shorter than the point list; points beyond its end get 0.
        q.Flag = i < flags.size() ? flags[i] : 0;
        e.m_PointList.push_back(q);
        ++i;
    }
    return e;
}

// The first corner is repeated at the end: five points, four edges. Region tests rely on that
// closing point.
const std::vector<CPoint> ClosedSquare{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}; // clockwise, y up

TEST_F(ElementTest, FreshElementComputesTheTurningStatisticsOnFirstUse) {
    // The fields stay 0 until a getter is called. Asking for the count also fills m_DirChangeSum,
    // so one pass serves several getters: four right-angle turns give 4 and 360.
    CSElement e = MakeElement(ClosedSquare, 4);
    EXPECT_EQ(e.m_DirChangeSum, 0);
    EXPECT_EQ(e.m_AbsDirChangeCount, 0);
    EXPECT_EQ(e.GetAbsDirChangeCount(0), 4);
    EXPECT_EQ(e.m_DirChangeSum, 360);
}

TEST_F(ElementTest, TurningStatistics) {
    // angular adds the sizes of the turns, while dirChangeSum adds them signed, with clockwise
    // positive. sharp counts turns above the threshold, perp the right angles, and changes how
    // often the turning sense flips.
    struct Case {
        const char* name;
        std::vector<CPoint> pts;
        int type;
        double angular;
        double dirChangeSum;
        int sharp, perp, changes;
    };
    // The square has four corners as a region but three as a line, because the turn at the closing
    // point counts only for type 4: 4 * 90 = 360 against 3 * 90 = 270. The zigzag turns 45 degrees
    // four times with alternating sign, hence 180 in size, 0 signed and 3 flips. In the last case
    // the reversal counts as +180, followed by -90, -90 and +90: 450 in size, 90 signed, and only
    // three of the four turns are perpendicular.
    const Case cases[] = {
        {"three collinear points", {{0, 0}, {50, 0}, {100, 0}}, 1, 0, 0, 0, 0, 0},
        {"closed square region", ClosedSquare, 4, 360, 360, 4, 4, 0},
        {"same square as a line", ClosedSquare, 1, 270, 270, 3, 3, 0},
        {"zigzag of 45 degree turns",
         {{0, 0}, {1000, 0}, {2000, -1000}, {3000, -1000}, {4000, -2000}, {5000, -2000}},
         1,
         180,
         0,
         4,
         0,
         3},
        {"two points", {{0, 0}, {100, 0}}, 1, 0, 0, 0, 0, 0},
        {"a first reversal ends the change counting",
         {{0, 0}, {200, 0}, {0, 0}, {0, -200}, {200, -200}, {200, -400}},
         1,
         450,
         90,
         4,
         3,
         0},
    };
    for (const Case& c : cases) {
        CSElement e = MakeElement(c.pts, c.type);
        EXPECT_NEAR(e.GetAngularSum(0), c.angular, 1e-9) << c.name;
        EXPECT_NEAR(e.GetDirChangeSum(0), c.dirChangeSum, 1e-9) << c.name;
        EXPECT_EQ(e.GetAbsDirChangeCount(0), c.sharp) << c.name;
        EXPECT_EQ(e.GetPerpAngleCount(0), c.perp) << c.name;
        EXPECT_EQ(e.GetDirChangeCount(0), c.changes) << c.name;
    }
}

TEST_F(ElementTest, TurningStatisticsReadTheSettingsAndLeaveThem) {
    CSElement e = MakeElement(ClosedSquare, 4);
    EXPECT_EQ(e.GetAngularSum(0), 360);
    EXPECT_EQ(GetSettings().Tolerance1, 2.0);
    // The corners turn by 90, so a threshold of 95 excludes all four. Argument 0 still returns the
    // cached 4; argument 1 forces a new computation that reads the changed setting.
    GetSettings().DirChangeTreshold = 95;
    EXPECT_EQ(e.GetAbsDirChangeCount(0), 4) << "cached";
    EXPECT_EQ(e.GetAbsDirChangeCount(1), 0) << "recomputed with the new threshold";
    // A smoothing tolerance above the square's size thins it to a line.
    GetSettings().SmoothFactor = 200;
    // With the square thinned to a line no turn is left, so the sum is 0. Tolerance1 must still
    // read 2.0 afterwards, since other code shares that setting.
    EXPECT_EQ(e.GetAngularSum(1), 0);
    EXPECT_EQ(GetSettings().Tolerance1, 2.0);
}

TEST_F(ElementTest, BoundingRectIsInflatedTheCacheIsNot) {
    CSElement e = MakeElement({{0, 0}, {100, -50}});
    // The returned rectangle is 20 larger on each side: 0 - 20, -50 - 20, 100 + 20, 0 + 20. m_Rect
    // keeps the tight box, otherwise repeated calls would grow it. The smaller y comes first, as
    // top.
    EXPECT_EQ(e.GetBoundingRect(), CRect(-20, -70, 120, 20));
    EXPECT_EQ(e.m_Rect, CRect(0, -50, 100, 0));
}

TEST_F(ElementTest, OffsetComputesAnEmptyCacheFromTheMovedPoints) {
    CSElement e = MakeElement({{0, 0}, {100, -50}});
    e.Offset(CPoint(10, -5));
    // The cache was empty, so it must come from the points after the move: 0 + 10, -50 - 5, 100 +
    // 10, 0 - 5. Applying the offset once more to that fresh box would give 20, -60, 120, -10.
    EXPECT_EQ(e.m_Rect, CRect(10, -55, 110, -5));
    e.Offset(CPoint(1, 1));
    EXPECT_EQ(e.m_Rect, CRect(11, -54, 111, -4));
    EXPECT_EQ(PointsOf(e).front(), CPoint(11, -4));
    // Without points there is no box to compute, and the null rectangle must not be shifted to a
    // bogus one at (3, 3).
    CSElement empty;
    empty.Offset(CPoint(3, 3));
    EXPECT_TRUE(empty.m_Rect.IsRectNull());
}

TEST_F(ElementTest, TMBROfAnAxisParallelRectangleIsNotTheStartCandidate) {
    CSElement e = MakeElement({{0, 0}, {200, 0}, {200, -100}, {0, -100}});
    const TMBRRecord r = e.GetTMBR();
    // The 200 by 100 rectangle fits equally well unturned, yet the reported angle is 90. The area
    // is 200 * 100, and the ratio is short side over long side, 100 / 200.
    EXPECT_EQ(r.Angle, 90);
    EXPECT_EQ(r.Area, 20000);
    EXPECT_NEAR(e.GetTMBRRatio(), 0.5, 0.01);
    // A single point spans no rectangle: the record stays default-constructed and the ratio is 0
    // instead of a division by zero.
    CSElement one = MakeElement({{5, -5}});
    EXPECT_EQ(one.GetTMBR(), TMBRRecord());
    EXPECT_EQ(one.GetTMBRRatio(), 0);
}

TEST_F(ElementTest, TMBRAgreesWithCGALMinimumRectangle) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    // The fixed seed makes every run use the same clouds, so a failing round number can be
    // reproduced.
    std::mt19937 rnd(99);
    for (int round = 0; round < 30; ++round) {
        // An elongated cloud at a random angle, well inside the sheet.
        const double angle = (rnd() % 3600) / 10.0 * 3.14159265358979 / 180;
        // Divides only the v range, giving clouds from square (1) to six times as long as wide
        // (6). Narrow clouds are the hard ones: half a degree off adds about 2000 * sin(0.5) = 17
        // to a width of 333, some 5 percent.
        const double aspect = 1 + rnd() % 6;
        std::vector<CPoint> pts;
        std::vector<K::Point_2> cgalPts;
        for (int i = 0; i < 40; ++i) {
            const double u = static_cast<double>(rnd() % 2001) - 1000;
            const double v = (static_cast<double>(rnd() % 2001) - 1000) / aspect;
            // Turns (u, v) by the angle and moves the centre to (5000, -5000). Truncation to int
            // happens before both lists are filled, so the element and CGAL see identical points.
            const CPoint p(static_cast<int>(5000 + u * std::cos(angle) - v * std::sin(angle)),
                           static_cast<int>(-5000 + u * std::sin(angle) + v * std::cos(angle)));
            pts.push_back(p);
            cgalPts.emplace_back(p.x, p.y);
        }
        std::vector<K::Point_2> hull;
        // min_rectangle_2 needs the vertices of a convex polygon in counterclockwise order, which
        // is what convex_hull_2 delivers; the raw cloud would break its precondition.
        CGAL::convex_hull_2(cgalPts.begin(), cgalPts.end(), std::back_inserter(hull));
        std::vector<K::Point_2> rect;
        CGAL::min_rectangle_2(hull.begin(), hull.end(), std::back_inserter(rect));
        ASSERT_EQ(rect.size(), 4u);
        // The four corners come in order around the rectangle, so sides 0-1 and 1-2 are adjacent
        // and their lengths multiply to the area.
        const double exact = std::sqrt(CGAL::squared_distance(rect[0], rect[1])) *
                             std::sqrt(CGAL::squared_distance(rect[1], rect[2]));
        CSElement e = MakeElement(pts);
        const TMBRRecord r = e.GetTMBR();
        // One-degree steps and integer rounding: within a few percent, never below the exact minimum by more
        // than the rounding of the turned points.
        EXPECT_LE(r.Area, exact * 1.09 + 2000) << "round " << round;
        EXPECT_GE(r.Area, exact * 0.99 - 2000) << "round " << round;
    }
}

TEST_F(ElementTest, Clean) {
    const CPoint A(0, 0), B(10, -10), C(20, 0);
    // out and firstFlag describe the list after Clean. A null message means the case must succeed
    // silently.
    struct Case {
        const char* name;
        std::vector<CPoint> in;
        std::vector<int32_t> flags;
        int count;
        std::vector<CPoint> out;
        int32_t firstFlag;
        const char* message;
    };
    // Only neighbouring equal points merge, so A, B, A keeps its closing point. In the merge rule
    // case a run of three becomes one point whose flag joins the first and last of the run, 0x01 |
    // 0x04 = 0x05, while the middle 0x08 is lost. Lists that end with fewer than two points are
    // reported, each with its own text.
    const Case cases[] = {
        {"empty", {}, {}, 0, {}, 0, "CSElement::Clean()/nNo Points in List"},
        {"one point", {A}, {}, 1, {A}, 0, "Error in CSElement::Clean()\n less than 2 points in a segment"},
        {"two equal points",
         {A, A},
         {},
         1,
         {A},
         0,
         "Error in CSElement::Clean()\nThere are only two points in a segment and they are the same!"},
        {"closed three points stay", {A, B, A}, {}, 3, {A, B, A}, 0, nullptr},
        {"merge rule", {A, A, A, B}, {0x01, 0x08, 0x04, 0}, 2, {A, B}, 0x05, nullptr},
        {"whole run",
         {A, A, A},
         {},
         1,
         {A},
         0,
         "Error in CSElement::Clean()\n less than 2 points in this segment"},
        {"duplicates inside", {A, B, B, C}, {}, 3, {A, B, C}, 0, nullptr},
    };
    for (const Case& c : cases) {
        CSElement e = MakeElement(c.in, 1, c.flags);
        // Seeds a box so that the check below can see it cleared by a successful Clean.
        e.m_Rect = CRect(0, -10, 20, 0);
        ScopedMessageCapture cap;
        EXPECT_EQ(e.Clean(1), c.count) << c.name;
        EXPECT_EQ(PointsOf(e), c.out) << c.name;
        // front() on an empty list is undefined, and the first case ends empty.
        if (!e.m_PointList.empty()) {
            EXPECT_EQ(e.m_PointList.front().Flag, c.firstFlag) << c.name;
        }
        if (c.message) {
            ASSERT_EQ(cap.Texts().size(), 1u) << c.name;
            EXPECT_EQ(cap.Texts()[0], c.message) << c.name;
        } else {
            EXPECT_TRUE(cap.Texts().empty()) << c.name;
            EXPECT_TRUE(e.m_Rect.IsRectNull()) << c.name;
        }
    }
}

TEST_F(ElementTest, CopyElementAndGetGeometry) {
    CSElement src = MakeElement({{0, 0}, {10, -10}}, 1);
    src.m_Length = 14;
    src.m_AngularSum = 5;
    src.m_Inner = 1;
    src.m_Rect = CRect(0, -10, 10, 0);
    // Starts with another point and another type, so the test shows both that old points are
    // replaced and that the type survives.
    CSElement dst = MakeElement({{7, -7}}, 4);
    dst.CopyElement(&src);
    EXPECT_EQ(PointsOf(dst), PointsOf(src));
    EXPECT_EQ(dst.m_Type, 4) << "the type is not copied";
    EXPECT_EQ(dst.m_Length, 14);
    EXPECT_EQ(dst.m_AngularSum, 5);
    EXPECT_EQ(dst.m_Inner, 1);
    EXPECT_EQ(dst.m_PointList.front().Time, CTimeStamp(1.0));

    // Clearing the destination before reading the source would empty both here, as they are the
    // same object.
    dst.CopyElement(&dst);
    EXPECT_EQ(PointsOf(dst), PointsOf(src)) << "copying onto itself keeps the points";

    ScopedMessageCapture cap;
    // A null source still empties the destination, and reports it once.
    dst.CopyElement(nullptr);
    EXPECT_TRUE(dst.m_PointList.empty());
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Error in:CSElement::CopyElement()\nEither the list or the pointer was empty");

    CSElement geo = MakeElement({{1, 1}, {2, 2}, {3, 3}});
    // GetGeometry takes less than CopyElement: points, length and box come over, but the source's
    // angular sum of 5 must not appear.
    geo.m_Inner = 1;
    geo.GetGeometry(src);
    EXPECT_EQ(PointsOf(geo), PointsOf(src));
    EXPECT_EQ(geo.m_Length, 14);
    EXPECT_EQ(geo.m_Rect, src.m_Rect);
    EXPECT_EQ(geo.m_AngularSum, 0);
    EXPECT_EQ(geo.m_Inner, 1);
    // The capture still holds the text from the null copy; without clearing, the count below would
    // be 2.
    cap.Clear();
    // An empty source leaves the target's points alone, unlike the null source of CopyElement,
    // which empties them.
    geo.GetGeometry(CSElement());
    EXPECT_EQ(PointsOf(geo), PointsOf(src));
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Error in: CSElement::GetGeometry()\nNo points in List!");
}

TEST_F(ElementTest, AppendSegmentAndAddPointClearTheCachedMeasures) {
    CSElement e = MakeElement({{0, 0}, {10, 0}});
    // Non-zero measures are planted so that clearing them is visible. They are planted again
    // before AddPoint, because AppendSegment has already reset them.
    e.m_Length = 10;
    e.m_Rect = CRect(0, 0, 10, 1);
    CSegment s;
    PPoint p;
    p.X = 20;
    p.Y = -5;
    p.Flag = PF_NODE;
    s.m_PointList.push_back(p);
    e.AppendSegment(s);
    EXPECT_EQ(e.m_PointList.back().Flag, PF_NODE);
    EXPECT_TRUE(e.m_Rect.IsRectNull());
    EXPECT_EQ(e.m_Length, 0);
    e.m_Length = 10;
    e.m_Rect = CRect(0, 0, 10, 1);
    // A point added by coordinates alone gets zero pen size, flag and time, whereas the appended
    // segment point kept its PF_NODE.
    e.AddPoint(CPoint(30, -30));
    EXPECT_TRUE(e.m_Rect.IsRectNull());
    EXPECT_EQ(e.m_Length, 0);
    EXPECT_EQ(e.m_PointList.back().PenSize, 0);
    EXPECT_EQ(e.m_PointList.back().Flag, 0);
    EXPECT_EQ(e.m_PointList.back().Time.GetWord(), 0u);
}

TEST_F(ElementTest, ReverseAndResetOfARegion) {
    struct Case {
        int32_t before, after;
    };
    // Reversal flips the sign, but an orientation of 0 becomes -1 rather than staying 0.
    const Case cases[] = {{-1, 1}, {1, -1}, {0, -1}};
    for (const Case& c : cases) {
        RegionStandIn r = MakeElement<RegionStandIn>(ClosedSquare, 4);
        r.orientation = c.before;
        r.Reverse();
        EXPECT_EQ(r.orientation, c.after) << "from " << c.before;
        // The second corner was (0, 100). Read backwards, the list starts at the same closing
        // point and then goes to (100, 0).
        EXPECT_EQ(PointsOf(r).at(1), CPoint(100, 0));
    }
    // With no points nothing is reversed, so the orientation must not flip either.
    RegionStandIn empty;
    empty.orientation = 1;
    empty.Reverse();
    EXPECT_EQ(empty.orientation, 1);

    RegionStandIn r = MakeElement<RegionStandIn>(ClosedSquare, 4);
    r.m_Inner = 1;
    r.m_Length = 400;
    // For a region the reset drops the points too, and the polygon copy has to be refreshed once
    // to follow them.
    r.ResetGeometry();
    EXPECT_TRUE(r.m_PointList.empty());
    EXPECT_EQ(r.arrayUpdates, 1);
    EXPECT_EQ(r.m_Inner, 0);
    EXPECT_EQ(r.m_Length, 0);

    // The same call on a line keeps all five points and clears only the measures.
    CSElement line = MakeElement(ClosedSquare, 1);
    line.m_Length = 400;
    line.ResetGeometry();
    EXPECT_EQ(line.m_PointList.size(), 5u);
    EXPECT_EQ(line.m_Length, 0);
}

TEST_F(ElementTest, PointMarksAndPenSizes) {
    CSElement e = MakeElement({{0, 0}, {1, 1}}, 1, {PF_NODE, 0});
    // The mark is a single bit, PF_LINETO, set on and removed from the points without touching
    // PF_NODE. Plain assignment would lose the node on the first point.
    e.SetPointMark(true);
    EXPECT_EQ(e.m_PointList.front().Flag, PF_NODE | PF_LINETO);
    EXPECT_EQ(e.m_PointList.back().Flag, PF_LINETO);
    e.SetPointMark(false);
    EXPECT_EQ(e.m_PointList.front().Flag, PF_NODE);
    e.SetPenSize(9);
    EXPECT_EQ(e.m_PointList.back().PenSize, 9);
}

TEST_F(ElementTest, PositionsAreCheckedBeforeTheyAreRead) {
    CSElement e = MakeElement({{1, -1}, {2, -2}, {3, -3}});
    CSElement::POSITION pos = e.GetHeadPosition();
    std::vector<CPoint> walked;
    // GetNext returns the point at pos and then moves pos on, so the position must be tested
    // before each call, not after.
    while (!e.IsNullPosition(pos))
        walked.push_back(e.GetNext(pos).Pt());
    EXPECT_EQ(walked, PointsOf(e));
    pos = e.GetTailPosition();
    walked.clear();
    while (!e.IsNullPosition(pos))
        walked.push_back(e.GetPrev(pos).Pt());
    EXPECT_EQ(walked, (std::vector<CPoint>{{3, -3}, {2, -2}, {1, -1}}));
    EXPECT_EQ(e.GetAt(e.GetHeadPosition()).Pt(), CPoint(1, -1));
    EXPECT_EQ(e.GetSecondHead().Pt(), CPoint(2, -2));
    EXPECT_EQ(e.GetSecondTail().Pt(), CPoint(2, -2));

    ScopedMessageCapture cap;
    pos = e.GetTailPosition();
    // Returns the last point and leaves pos null without a message. The next call finds the null
    // position, reports it and returns a default point.
    e.GetNext(pos);
    EXPECT_EQ(e.GetNext(pos).Pt(), CPoint(0, 0)) << "past the end";
    CSElement empty;
    CSElement::POSITION none = empty.GetHeadPosition();
    empty.GetAt(none);
    empty.GetPrev(none);
    EXPECT_EQ(empty.GetSecondHead().Pt(), CPoint(0, 0));
    empty.GetSecondTail();
    // The texts are compared as one list, so the order of the calls above matters. Each bad access
    // adds exactly one entry.
    EXPECT_EQ(
        cap.Texts(),
        (std::vector<std::string>{
            "Fatal error in CSElement::GetNext()\n List is empty!",
            "Fatal error in CSElement::GetAt()\n List is empty!",
            "Fatal error in CSElement::GetPrev()\n List is empty!",
            "Quite fatal Error in: CSElement::GetSecondHead()\nThere are not enough points in this list!!",
            "Quite fatal Error in: CSElement::GetSecondHead()\nThere are not enough points in this list!!",
        }));
}

TEST_F(ElementTest, Neighbours) {
    const CPoint A(0, 0), B(10, 0), C(10, -10), D(0, -10), X(50, 50);
    struct Case {
        const char* name;
        int type;
        std::vector<CPoint> pts;
        CPoint p;
        int answer;
        CPoint previous, next;
    };
    // Answers: 0 is not found or not applicable, 1 has both neighbours, 2 is the start of a line
    // and 3 its end. Only answer 1 comes with neighbours; for the others both points stay (0, 0).
    // The region's first point A appears again as the last, so its predecessor is D, not the
    // closing copy of itself.
    const Case cases[] = {
        {"line start", 1, {A, B, C}, A, 2, {}, {}},
        {"line end", 1, {A, B, C}, C, 3, {}, {}},
        {"line middle", 1, {A, B, C}, B, 1, A, C},
        {"line missing", 1, {A, B, C}, X, 0, {}, {}},
        {"region first point", 4, {A, B, C, D, A}, A, 1, D, B},
        {"region middle", 4, {A, B, C, D, A}, C, 1, B, D},
        {"region missing", 4, {A, B, C, D, A}, X, 0, {}, {}},
        {"untyped element", -1, {A, B, C}, B, 0, {}, {}},
        {"one-point region", 4, {A}, A, 0, {}, {}},
    };
    for (const Case& c : cases) {
        CSElement e = MakeElement(c.pts, c.type);
        CPoint previous, next;
        EXPECT_EQ(e.GetNeighbours(c.p, previous, next), c.answer) << c.name;
        EXPECT_EQ(previous, c.previous) << c.name;
        EXPECT_EQ(next, c.next) << c.name;
    }
}

TEST_F(ElementTest, EdgesAndPoints) {
    const CPoint A(0, 0), B(10, 0), C(5, -10), X(50, 50);
    const CSElement closed = MakeElement({A, B, C, A});
    struct Case {
        CPoint p, q;
        bool edge;
    };
    // An edge counts in either direction. The pair A, C is found only through the closing edge
    // from C back to A.
    const Case cases[] = {{A, B, true}, {B, C, true},  {C, A, true}, {A, C, true},
                          {B, A, true}, {A, X, false}, {X, A, false}};
    for (const Case& c : cases)
        EXPECT_EQ(closed.HasEdge(c.p, c.q), c.edge)
            << c.p.x << "," << c.p.y << " - " << c.q.x << "," << c.q.y;
    const CSElement open = MakeElement({A, B, C});
    EXPECT_TRUE(open.HasEdge(A, C)) << "the successor of the last point is the first";
    EXPECT_TRUE(closed.HasPoint(C));
    EXPECT_FALSE(closed.HasPoint(X));

    PPointList other;
    PPoint x;
    // Only X is set; with the default Y this equals vertex B at (10, 0). Changing X to 11 leaves a
    // point the outline does not have.
    x.X = 10;
    other.push_back(x);
    EXPECT_TRUE(closed.IsContained(other));
    other.front().X = 11;
    EXPECT_FALSE(closed.IsContained(other));
    ScopedMessageCapture cap;
    EXPECT_FALSE(closed.IsContained(PPointList()));
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Error in CSElement::IsContained()\nOne of the lists is empty!");
}

TEST_F(ElementTest, MinDistance) {
    const CSElement e = MakeElement({{0, 0}, {100, 0}});
    struct Case {
        const char* name;
        CPoint p;
        int mode;
        double distance;
        CPoint nearest;
    };
    // Mode 0 measures to the edges, mode 1 to the vertices. From (50, -30) both vertices are
    // equally far, about 58.3, and the first one is kept. Beyond the end the nearest edge point is
    // the end itself: 30 across and 40 down give 50. The search starts at 10000, so a point some
    // 28000 away yields 10000 and no nearest point.
    const Case cases[] = {
        {"edge", {50, -30}, 0, 30, {50, 0}},
        {"points", {50, -30}, 1, std::sqrt(50.0 * 50 + 30 * 30), {0, 0}},
        {"beyond the end", {130, -40}, 0, 50, {100, 0}},
        {"farther than 10000", {20000, -20000}, 0, 10000, {0, 0}},
    };
    for (const Case& c : cases) {
        CPoint nearest;
        EXPECT_DOUBLE_EQ(e.GetMinDistance(c.p, c.mode, nearest), c.distance) << c.name;
        EXPECT_EQ(nearest, c.nearest) << c.name;
    }
    double d = 0;
    EXPECT_EQ(e.GetClosestOutlinePoint(CPoint(40, 20), d), CPoint(40, 0));
    EXPECT_EQ(d, 20);
    // An empty element answers -1. One point has no edge, so mode 0 returns the starting 10000
    // even on the point itself, while mode 1 finds 0.
    EXPECT_EQ(CSElement().GetMinDistance(CPoint(1, 1), 0), -1);
    EXPECT_EQ(MakeElement({{5, 5}}).GetMinDistance(CPoint(5, 5), 0), 10000);
    EXPECT_EQ(MakeElement({{5, 5}}).GetMinDistance(CPoint(5, 5), 1), 0);
}

TEST_F(ElementTest, IntersectSegmentAndBoundary) {
    CSElement e = MakeElement({{0, 0}, {100, 0}, {100, -100}});
    CPoint out;
    EXPECT_EQ(e.IntersectSegment(CPoint(50, 50), CPoint(50, -50), out), 1);
    EXPECT_EQ(out, CPoint(50, 0));
    EXPECT_EQ(e.IntersectSegment(CPoint(200, 50), CPoint(200, -50), out), 0);
    EXPECT_EQ(CSElement().IntersectSegment(CPoint(0, 0), CPoint(1, 1), out), 0);

    // Mode 0 accepts vertices only: (50, 0) lies on the first edge and is still refused.
    EXPECT_TRUE(e.IsPartOfBoundary(CPoint(100, 0), 0));
    EXPECT_FALSE(e.IsPartOfBoundary(CPoint(50, 0), 0));
    EXPECT_FALSE(e.IsPartOfBoundary(CPoint(500, 0), 1));
    ScopedMessageCapture cap;
    EXPECT_FALSE(e.IsPartOfBoundary(CPoint(100, 0), 1));
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0],
              "Error in: CSElement::IsPartOfBoundary()\nThis method is not yet implemented!!!");
}

TEST_F(ElementTest, InsertIntersections) {
    struct Case {
        const char* name;
        std::vector<CPoint> mine, other;
        std::vector<CPoint> mineAfter, otherAfter;
    };
    // Both elements receive the crossing points. In the second case the other line meets the edge
    // at x = 250, 150 and 50 in its own order, but mine must get them as 50, 150, 250 to stay a
    // straight run. In the third, two edges of the other meet at (50, -50), so mine gets it once
    // for each, while the other already has that vertex and gains nothing.
    const Case cases[] = {
        {"two crossing lines",
         {{0, 0}, {100, -100}},
         {{0, -100}, {100, 0}},
         {{0, 0}, {50, -50}, {100, -100}},
         {{0, -100}, {50, -50}, {100, 0}}},
        {"several crossings sorted along the edge",
         {{0, -50}, {300, -50}},
         {{250, 0}, {250, -100}, {150, -100}, {150, 0}, {50, 0}, {50, -100}},
         {{0, -50}, {50, -50}, {150, -50}, {250, -50}, {300, -50}},
         {{250, 0},
          {250, -50},
          {250, -100},
          {150, -100},
          {150, -50},
          {150, 0},
          {50, 0},
          {50, -50},
          {50, -100}}},
        {"crossing at a vertex of the other is kept twice",
         {{0, -50}, {100, -50}},
         {{50, 0}, {50, -50}, {60, -100}},
         {{0, -50}, {50, -50}, {50, -50}, {100, -50}},
         {{50, 0}, {50, -50}, {60, -100}}},
        {"apart",
         {{0, 0}, {10, 0}},
         {{500, -500}, {600, -500}},
         {{0, 0}, {10, 0}},
         {{500, -500}, {600, -500}}},
    };
    for (const Case& c : cases) {
        CSElement a = MakeElement(c.mine, 1);
        CSElement b = MakeElement(c.other, 1);
        a.InsertIntersections(&b);
        EXPECT_EQ(PointsOf(a), c.mineAfter) << c.name;
        EXPECT_EQ(PointsOf(b), c.otherAfter) << c.name;
    }
    CSElement a = MakeElement({{0, 0}, {100, -100}}, 1);
    RegionStandIn b = MakeElement<RegionStandIn>({{0, -100}, {100, 0}}, 4);
    a.InsertIntersections(&b);
    // The new point is second, between the original ends. It is marked PF_LINETO and has no pen
    // size or time of its own, unlike the 3 and the times MakeElement gave the others.
    const PPoint& crossing = *std::next(a.m_PointList.begin());
    EXPECT_EQ(crossing.Flag, PF_LINETO);
    EXPECT_EQ(crossing.PenSize, 0);
    EXPECT_EQ(crossing.Time.GetWord(), 0u);
    EXPECT_EQ(b.arrayUpdates, 1);
    // Three points, not two: the region's polygon copy is refreshed after the crossing went in,
    // and just once.
    EXPECT_EQ(b.arrayCount, 3u);
    a.InsertIntersections(nullptr);
    EXPECT_EQ(a.m_PointList.size(), 3u);
}

// Element helpers

TEST_F(ElementTest, OffsetOutlineOfASquare) {
    struct Case {
        const char* name;
        std::vector<CPoint> source;
        double distance;
        std::vector<CPoint> expected;
    };
    // Positive distances grow the outline and negative ones shrink it, whichever way the source
    // runs. The result starts at the source's second corner: (0, 100) moved out by 10 is (-10,
    // 110). With two points there is no outline, so the target keeps its old (99, 99).
    const Case cases[] = {
        {"outward", ClosedSquare, 10, {{-10, 110}, {110, 110}, {110, -10}, {-10, -10}, {-10, 110}}},
        {"inward", ClosedSquare, -10, {{10, 90}, {90, 90}, {90, 10}, {10, 10}, {10, 90}}},
        {"counter-clockwise is reversed first",
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}},
         10,
         {{-10, 110}, {110, 110}, {110, -10}, {-10, -10}, {-10, 110}}},
        {"duplicates are cleaned first",
         {{0, 0}, {0, 100}, {0, 100}, {100, 100}, {100, 0}, {0, 0}},
         10,
         {{-10, 110}, {110, 110}, {110, -10}, {-10, -10}, {-10, 110}}},
        {"distance 0 copies", ClosedSquare, 0, ClosedSquare},
        {"two points do nothing", {{0, 0}, {10, 0}}, 10, {{99, 99}}},
    };
    for (const Case& c : cases) {
        CSElement source = MakeElement(c.source, 4);
        CSElement target = MakeElement({{99, 99}}, 4);
        OffsetOutline(source, target, c.distance);
        EXPECT_EQ(PointsOf(target), c.expected) << c.name;
        // Skips the plain copy, whose points carry the source's flags of 0, and the case that
        // leaves the target alone.
        if (c.distance != 0 && c.expected.size() > 1) {
            for (const PPoint& p : target.m_PointList)
                EXPECT_TRUE(p.Flag & PF_LINETO) << c.name;
        }
    }
}

TEST_F(ElementTest, ConvexHullToElement) {
    PPointList pts;
    for (CPoint p : std::vector<CPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}) {
        PPoint q;
        q.X = p.x;
        q.Y = p.y;
        pts.push_back(q);
    }
    CSElement e;
    ConvexHullToElement(pts, e);
    // The inner point (5, 5) is gone, the corners run counterclockwise with y up, and the first is
    // repeated to close the outline.
    EXPECT_EQ(PointsOf(e), (std::vector<CPoint>{{0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // Two points enclose nothing, so the target must stay as it was.
    PPointList two(pts.begin(), std::next(pts.begin(), 2));
    CSElement untouched = MakeElement({{7, 7}});
    ConvexHullToElement(two, untouched);
    EXPECT_EQ(PointsOf(untouched), (std::vector<CPoint>{{7, 7}}));
}

// Every field of every point, in order.
std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, uint32_t>> FullPoints(const CSElement& e) {
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, uint32_t>> out;
    for (const PPoint& p : e.m_PointList)
        out.emplace_back(p.X, p.Y, p.PenSize, p.Flag, p.Time.GetWord());
    return out;
}

TEST_F(ElementTest, OffsetOutlineIntoAnElementThatHeldPointsIsAsIntoAnEmptyOne) {
    const std::vector<CPoint> sources[] = {
        ClosedSquare,
        {{0, 0}, {40, 90}, {80, 0}, {120, 90}, {160, 0}, {80, -60}, {0, 0}},
        {{0, 0}, {0, 100}, {0, 100}, {100, 100}, {100, 0}, {0, 0}},
        {{0, 0}, {10, 0}, {0, 0}},
    };
    // Nothing, one point, and 40 points, more than any source has, so that old points left behind
    // would show at the end of the list.
    const std::vector<CPoint> held[] = {{}, {{5, 5}}, std::vector<CPoint>(40, CPoint{3, 4})};
    for (const auto& pts : sources)
        for (double distance : {12.5, -6.0, 30.0}) {
            CSElement fresh;
            CSElement freshSource = MakeElement(pts, 4);
            OffsetOutline(freshSource, fresh, distance);
            for (const auto& before : held) {
                // Built anew for every run, because OffsetOutline may clean or reverse its source;
                // a reused one would no longer be the same input.
                CSElement source = MakeElement(pts, 4);
                CSElement target = MakeElement(before, 4);
                target.m_Length = 7;
                OffsetOutline(source, target, distance);
                // Comparing coordinates alone would miss a pen size, flag or time inherited from
                // the points held before.
                EXPECT_EQ(FullPoints(target), FullPoints(fresh)) << pts.size() << " " << distance;
                EXPECT_EQ(target.m_Rect, fresh.m_Rect);
                // If no outline came out, the target is untouched and keeps its planted 7;
                // otherwise its length was cleared along with the new points.
                EXPECT_EQ(target.m_Length, fresh.m_PointList.empty() ? 7 : 0) << pts.size() << " " << distance;
            }
        }
}

TEST_F(ElementTest, ConvexHullOfAnElementsOwnPointsIsTheHullOfACopy) {
    const std::vector<CPoint> inputs[] = {
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}},
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
        {{0, 0}, {10, 0}, {0, 0}},
        {{0, 0}, {10, 0}, {20, 0}, {20, 0}, {5, 0}},
        {{3, 3}, {3, 3}, {3, 3}, {3, 3}},
        {{0, 0}, {50, 80}, {100, 0}, {50, 20}, {60, 10}, {40, 30}, {50, 80}, {0, 0}},
    };
    for (const auto& pts : inputs) {
        CSElement copySource = MakeElement(pts, 4, std::vector<int32_t>(pts.size(), PF_LINETO));
        PPointList copy = copySource.m_PointList;
        CSElement fromCopy = MakeElement({{7, 7}});
        ConvexHullToElement(copy, fromCopy);
        CSElement own = MakeElement(pts, 4, std::vector<int32_t>(pts.size(), PF_LINETO));
        // Input and output are the same list here. Clearing the element before the hull has been
        // read from it would lose the points, so the result must match the one made from a
        // separate copy.
        ConvexHullToElement(own.m_PointList, own);
        EXPECT_EQ(FullPoints(own), FullPoints(fromCopy)) << pts.size();
    }
}

TEST_F(ElementTest, LengthsAtPoint) {
    const CSElement e = MakeElement({{0, 0}, {30, 0}, {30, -40}, {60, -40}});
    struct Case {
        const char* name;
        CPoint p;
        double before, after;
    };
    // The edges are 30, 40 and 30 long. At (30, -40) that splits into 30 + 40 = 70 before and 30
    // after. A point that is no vertex, even one lying on an edge, gives 100 and 0, the same as
    // the last vertex, so a caller cannot tell the two apart.
    const Case cases[] = {
        {"first vertex", {0, 0}, 0, 100},
        {"inner vertex", {30, -40}, 70, 30},
        {"last vertex", {60, -40}, 100, 0},
        {"not a vertex", {15, 0}, 100, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that both outputs are written, including where the answer is 0.
        double before = -1, after = -1;
        GetLengthsAtPoint(e, c.p, before, after);
        EXPECT_EQ(before, c.before) << c.name;
        EXPECT_EQ(after, c.after) << c.name;
    }
    double before = -1, after = -1;
    GetLengthsAtPoint(MakeElement({{1, 1}}), CPoint(1, 1), before, after);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 0);
}

} // namespace
