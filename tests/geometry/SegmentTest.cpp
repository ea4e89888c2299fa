/*
 * Checks CSegment: its copy rules, clean-up of repeated points, end point access, typing by
 * connections, measurements and their caches, joining, comparison, time range and drawing.
 * Segments are built by MakeSegment straight from point lists, changed through one method at a
 * time, and read back through their public fields. Many getters store what they compute, so the
 * tests also pin which operations clear, shift or leave those stored values. Misuse such as an
 * empty list is reported through messages, which are captured and compared word for word.
 */
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <cmath>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "geometry/Segment.h"
#include "platform/Messages.h"
#include "support/GeometryTestSupport.h"

namespace {

using Op = RecordingCanvas::Op;

class SegmentTest : public AppDefaultsTest {};

// Flags are matched to points by position, and points beyond the end of the flag list get 0, so a
// case can name just the leading flags it cares about. Points are pushed directly, leaving the
// caches at their start values.
CSegment MakeSegment(const std::vector<CPoint>& pts, std::vector<int32_t> flags = {}) {
    CSegment s;
    size_t i = 0;
    for (const CPoint& p : pts) {
        PPoint q;
        q.X = p.x;
        q.Y = p.y;
        q.Flag = i < flags.size() ? flags[i] : 0;
        s.m_PointList.push_back(q);
        ++i;
    }
    return s;
}

TEST_F(SegmentTest, DefaultsAndCopiesDropTheJoinedAndShortMarks) {
    CSegment s = MakeSegment({{1, -1}, {5, -5}});
    EXPECT_EQ(s.m_Type, -1);
    s.m_Joined = 1;
    s.m_Short = 1;
    s.m_Number = 4;
    s.m_Type = 3;
    s.m_Orientation = -1;
    s.m_HeadList.push_back({2, 7, -7});
    s.m_TailList.push_back({3, 8, -8});
    s.m_MinTime = CTimeStamp(1.0);

    // The copy constructor carries over number, type, orientation, connections and times, but
    // starts both marks at 0.
    const CSegment copy(s);
    EXPECT_EQ(copy.m_Joined, 0);
    EXPECT_EQ(copy.m_Short, 0);
    EXPECT_EQ(copy.m_Number, 4);
    EXPECT_EQ(copy.m_Type, 3);
    EXPECT_EQ(copy.m_Orientation, -1);
    EXPECT_EQ(copy.m_HeadList, s.m_HeadList);
    EXPECT_EQ(copy.m_TailList, s.m_TailList);
    EXPECT_EQ(copy.m_MinTime, CTimeStamp(1.0));
    EXPECT_EQ(PointsOf(copy), PointsOf(s));

    CSegment target;
    // The 5 differs from the source's 1 and from the constructor's 0, so the check below can tell
    // "left alone" apart from "copied" and "cleared".
    target.m_Joined = 5;
    target.m_Short = 1;
    target = s;
    EXPECT_EQ(target.m_Joined, 5) << "assignment leaves the marks";
    EXPECT_EQ(target.m_Short, 1);
}

TEST_F(SegmentTest, GrowingContainersKeepTheMarks) {
    std::vector<CSegment> segments;
    // Forty push_backs force the vector to reallocate. It moves its elements only if the move
    // constructor is noexcept or no copy is possible; otherwise it copies them, and copying drops
    // both marks. Removing noexcept from the move would therefore make this test fail.
    for (int i = 0; i < 40; ++i) {
        CSegment s = MakeSegment({{i, 0}, {i + 1, -1}});
        s.m_Joined = 1;
        s.m_Short = 1;
        segments.push_back(std::move(s));
    }
    for (const CSegment& s : segments) {
        EXPECT_EQ(s.m_Joined, 1);
        EXPECT_EQ(s.m_Short, 1);
        EXPECT_EQ(s.m_PointList.size(), 2u);
    }
}

TEST_F(SegmentTest, CleanSegment) {
    const CPoint A(0, 0), B(10, -10), C(20, 0), D(30, -10);
    struct Case {
        const char* name;
        std::vector<CPoint> in;
        std::vector<int32_t> flags;
        // The return value is the number of points left, which can be 0 or 1 when nothing drawable
        // remains.
        int count;
        std::vector<CPoint> out;
        // Flag of the surviving first point after a run of equal points is merged. From 0x01, 0x08
        // and 0x04 the 0x08 is dropped and the rest combined, 0x01 | 0x04 = 0x05. From 0x02 and
        // 0x04 only 0x04 remains, while 0x08 met by another 0x08 is kept.
        int32_t firstFlag;
        const char* message; // shown with report set
    };
    const Case cases[] = {
        {"empty", {}, {}, 0, {}, 0, "CSegment::CleanSegment()/nNo Points in List"},
        {"one point",
         {A},
         {},
         1,
         {A},
         0,
         "Error in CSegment::CleanSegment()\n less than 2 points in a segment"},
        {"two equal points shrink to one",
         {A, A},
         {},
         1,
         {A},
         0,
         "Error in CSegment::CleanSegment()\nThere are only two points in a segment and they are the same!"},
        {"two different points", {A, B}, {}, 2, {A, B}, 0, nullptr},
        {"node, remove, end merge to 0x05", {A, A, A, B}, {0x01, 0x08, 0x04, 0}, 2, {A, B}, 0x05, nullptr},
        {"start and end merge to end", {A, A, B}, {0x02, 0x04, 0}, 2, {A, B}, 0x04, nullptr},
        {"equal remove flags stay", {A, A, B}, {0x08, 0x08, 0}, 2, {A, B}, 0x08, nullptr},
        {"a run that is the whole segment",
         {A, A, A},
         {},
         1,
         {A},
         0,
         "Error in CSegment::CleanSegment()\n less than 2 points in this segment"},
        {"closed three points lose the last", {A, B, A}, {}, 2, {A, B}, 0, nullptr},
        {"closed four points stay", {A, B, C, A}, {}, 4, {A, B, C, A}, 0, nullptr},
        {"duplicates in a longer run", {A, B, B, C, D, D}, {}, 4, {A, B, C, D}, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Each case runs with reporting off and on. The argument must affect the message alone;
        // count, points and flags have to be the same both times.
        for (int report : {0, 1}) {
            CSegment s = MakeSegment(c.in, c.flags);
            ScopedMessageCapture cap;
            EXPECT_EQ(s.CleanSegment(report), c.count) << c.name;
            EXPECT_EQ(PointsOf(s), c.out) << c.name;
            // front() on an empty list is undefined, so the empty case skips the flag check.
            if (!s.m_PointList.empty()) {
                EXPECT_EQ(s.m_PointList.front().Flag, c.firstFlag) << c.name;
            }
            if (report && c.message) {
                ASSERT_EQ(cap.Texts().size(), 1u) << c.name;
                EXPECT_EQ(cap.Texts()[0], c.message) << c.name;
            } else {
                EXPECT_TRUE(cap.Texts().empty()) << c.name << " report " << report;
            }
        }
    }
}

TEST_F(SegmentTest, HeadAndTailPoints) {
    // Four points, so valid offsets run from 0 to 3. A larger offset is clamped to the opposite
    // end without a message: head 4 and head 9 both give (3, -3), and tail 4 gives (0, 0). A
    // negative offset is reported and answered with (0, 0).
    const CSegment s = MakeSegment({{0, 0}, {1, -1}, {2, -2}, {3, -3}});
    struct Case {
        const char* name;
        bool head;
        int offset;
        CPoint expected;
        const char* message;
    };
    const Case cases[] = {
        {"head 0", true, 0, {0, 0}, nullptr},
        {"head 2", true, 2, {2, -2}, nullptr},
        {"head beyond the end gives the tail", true, 9, {3, -3}, nullptr},
        {"head at the count", true, 4, {3, -3}, nullptr},
        {"tail 0", false, 0, {3, -3}, nullptr},
        {"tail 1", false, 1, {2, -2}, nullptr},
        {"tail beyond gives the head", false, 4, {0, 0}, nullptr},
        {"negative head",
         true,
         -1,
         {0, 0},
         "Error in: CSegment::GetHeadPoint(int offset)\nNo negative arguments allowed in function!"},
        {"negative tail",
         false,
         -1,
         {0, 0},
         "Error in: CSegment::GetTailPoint(int offset)\nNo negative arguments allowed in function!"},
    };
    for (const Case& c : cases) {
        ScopedMessageCapture cap;
        EXPECT_EQ(c.head ? s.GetHeadPoint(c.offset) : s.GetTailPoint(c.offset), c.expected) << c.name;
        if (c.message) {
            ASSERT_EQ(cap.Texts().size(), 1u) << c.name;
            EXPECT_EQ(cap.Texts()[0], c.message);
        } else {
            EXPECT_TRUE(cap.Texts().empty()) << c.name;
        }
    }
    ScopedMessageCapture cap;
    // With no points there is nothing to clamp to, so both getters return (0, 0) and report it.
    const CSegment empty;
    EXPECT_EQ(empty.GetHeadPoint(0), CPoint(0, 0));
    EXPECT_EQ(empty.GetTailPoint(0), CPoint(0, 0));
    EXPECT_EQ(cap.Texts(),
              (std::vector<std::string>{"Error in: CSegment::GetHeadPoint(int offset)\nNo points in list",
                                        "Error in: CSegment::GetTailPoint(int offset)\nNo points in list"}));
}

TEST_F(SegmentTest, SegmentTypeAndConnections) {
    struct Case {
        const char* name;
        std::vector<CPoint> pts;
        bool head, tail;
        // 2 for a closed outline, 0 for an open segment without connections, 1 when one end is
        // connected and 3 when both are. Which end it is makes no difference to the type.
        int type;
        bool message;
    };
    const std::vector<CPoint> square{{0, 0}, {0, -10}, {10, -10}, {10, 0}, {0, 0}};
    const Case cases[] = {
        {"closed square", square, false, false, 2, false},
        {"closed three points", {{0, 0}, {5, -5}, {0, 0}}, false, false, 2, true},
        {"free", {{0, 0}, {5, -5}}, false, false, 0, false},
        {"one end", {{0, 0}, {5, -5}}, true, false, 1, false},
        {"other end", {{0, 0}, {5, -5}}, false, true, 1, false},
        {"both ends", {{0, 0}, {5, -5}}, true, true, 3, false},
    };
    for (const Case& c : cases) {
        CSegment s = MakeSegment(c.pts);
        if (c.head) s.m_HeadList.push_back({1, 0, 0});
        if (c.tail) s.m_TailList.push_back({2, 0, 0});
        ScopedMessageCapture cap;
        // The type is both returned and stored in m_Type. A closed segment of three points still
        // gets type 2, but a message goes with it.
        EXPECT_EQ(s.GetSegmentType(), c.type) << c.name;
        EXPECT_EQ(s.m_Type, c.type) << c.name;
        EXPECT_EQ(cap.Texts().size(), c.message ? 1u : 0u) << c.name;
        if (c.message) {
            EXPECT_EQ(
                cap.Texts()[0],
                "Error in CSegment::GetSegmentType()!\nSelfClosed Segment with 3 or less points detected!");
        }
    }
    CSegment empty;
    // An empty segment keeps whatever type it had, so the 6 set here comes back unchanged.
    empty.m_Type = 6;
    EXPECT_EQ(empty.GetSegmentType(), 6);
}

TEST_F(SegmentTest, RemoveConnectionRetypesExceptClosedAndMarked) {
    struct Case {
        int type;
        int expected;
    };
    // Types 2, 5 and 6 survive a removal. The others are worked out again from what is left, and
    // since one head entry remains and the tail is empty, 99, -1 and 3 all become 1.
    const Case cases[] = {{2, 2}, {5, 5}, {6, 6}, {99, 1}, {-1, 1}, {3, 1}};
    for (const Case& c : cases) {
        CSegment s = MakeSegment({{0, 0}, {5, -5}});
        s.m_Type = c.type;
        // The first number of an entry is the one RemoveConnection matches. Number 4 stands twice
        // in the head list and once in the tail list, and a single call must remove all three
        // while leaving 7.
        s.m_HeadList = {{4, 1, 1}, {7, 2, 2}, {4, 3, 3}};
        s.m_TailList = {{4, 5, 5}};
        EXPECT_TRUE(s.IsConnectedTo(4));
        s.RemoveConnection(4);
        EXPECT_FALSE(s.IsConnectedTo(4)) << "type " << c.type;
        EXPECT_TRUE(s.IsConnectedTo(7));
        EXPECT_EQ(s.m_HeadList.size(), 1u);
        EXPECT_TRUE(s.m_TailList.empty());
        EXPECT_EQ(s.m_Type, c.expected) << "type " << c.type;
    }
    CSegment s = MakeSegment({{0, 0}, {5, -5}});
    s.m_HeadList = {{4, 1, 1}};
    s.RemoveConnection(4);
    // With its last connection gone the segment is free, so its type becomes 0.
    EXPECT_EQ(s.m_Type, 0);
}

TEST_F(SegmentTest, AreaOrientationAndReverse) {
    // The outline is left open; GetArea adds the edge from the last point back to the first, which
    // gives the full 100. It also sets m_Orientation, 1 for this listing and -1 for the opposite
    // one.
    CSegment cw = MakeSegment({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(cw.GetArea(), 100);
    EXPECT_EQ(cw.m_Orientation, 1);
    CSegment ccw = MakeSegment({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(ccw.GetArea(), 100);
    EXPECT_EQ(ccw.m_Orientation, -1);
    // Reverse reorders the points without touching the stored values, whereas CSRegion::Reverse
    // updates its cached orientation.
    ccw.Reverse();
    EXPECT_EQ(ccw.m_Orientation, -1) << "Reverse leaves the cached area and orientation";
    EXPECT_EQ(ccw.m_Area, 100);
    EXPECT_EQ(PointsOf(ccw), (std::vector<CPoint>{{0, 10}, {10, 10}, {10, 0}, {0, 0}}));
}

TEST_F(SegmentTest, AreaAndLengthAgreeWithBoostGeometry) {
    namespace bg = boost::geometry;
    using BPoint = bg::model::d2::point_xy<double>;
    using BPolygon = bg::model::polygon<BPoint>; // clockwise, closed
    using BLine = bg::model::linestring<BPoint>;
    // The seed is fixed and the raw output is reduced with %, because the standard defines the
    // sequence of mt19937 exactly but leaves the results of its distributions to each library.
    std::mt19937 rnd(1234);
    for (int round = 0; round < 100; ++round) {
        // A star-shaped outline around a centre, either way round.
        const int n = 3 + static_cast<int>(rnd() % 12);
        const double turn = rnd() % 2 ? 1 : -1;
        std::vector<CPoint> pts;
        for (int i = 0; i < n; ++i) {
            // The angle advances steadily in one direction, so edges do not cross whatever the
            // radii are. With x from the sine and y from the cosine, turn = 1 runs clockwise,
            // which is the direction in which Boost's default polygon has a positive area.
            const double a = turn * 2 * 3.14159265358979 * i / n;
            const double r = 50 + static_cast<double>(rnd() % 400);
            pts.emplace_back(static_cast<int>(1000 + r * std::sin(a)),
                             static_cast<int>(-1000 + r * std::cos(a)));
        }
        CSegment s = MakeSegment(pts);
        BPolygon poly;
        BLine line;
        for (const CPoint& p : pts) {
            poly.outer().push_back(BPoint(p.x, p.y));
            line.push_back(BPoint(p.x, p.y));
        }
        // Boost expects the ring to be closed explicitly, while the segment closes itself for the
        // area. The linestring stays open, as GetLength does not count the closing edge.
        poly.outer().push_back(BPoint(pts[0].x, pts[0].y));
        EXPECT_NEAR(s.GetArea(), std::fabs(bg::area(poly)), 1e-6) << "round " << round;
        // The sign comes from Boost's area, so this checks the orientation stored by the GetArea
        // call just above.
        EXPECT_EQ(s.m_Orientation, bg::area(poly) >= 0 ? 1 : -1) << "round " << round;
        EXPECT_NEAR(s.GetLength(), bg::length(line), 1e-6) << "round " << round;
    }
}

TEST_F(SegmentTest, CentroidRounding) {
    struct Case {
        std::vector<CPoint> pts;
        CPoint expected;
    };
    // The centroid is the mean of the points, with halves rounded away from zero: 1.5 becomes 2
    // and -1.5 becomes -2. A repeated point counts twice, (0 + 3 + 3) / 3 = 2. In the last case
    // the sum is 4000000000, which does not fit in 32 bits, so it needs a wider type.
    const Case cases[] = {
        {{{1, -1}, {2, -2}}, {2, -2}},
        {{{0, 0}, {1, -1}}, {1, -1}},
        {{{0, 0}, {3, -3}, {3, -3}}, {2, -2}},
        {{{2000000000, -2000000000}, {2000000000, -2000000000}}, {2000000000, -2000000000}},
    };
    for (const Case& c : cases) {
        CSegment s = MakeSegment(c.pts);
        EXPECT_EQ(s.GetCentroid(), c.expected);
    }
}

TEST_F(SegmentTest, OffsetMovesUncomputedCaches) {
    CSegment s = MakeSegment({{10, -10}, {20, -20}});
    s.Offset(CPoint(5, -5));
    EXPECT_EQ(PointsOf(s), (std::vector<CPoint>{{15, -15}, {25, -25}}));
    // The uncomputed centroid became the offset and now counts as cached.
    EXPECT_EQ(s.m_Centroid, CPoint(5, -5));
    EXPECT_EQ(s.GetCentroid(), CPoint(5, -5));
    // The rectangle is shifted in the same way as the centroid: its start value of four zeros
    // becomes (5, -5, 5, -5).
    EXPECT_EQ(s.m_Rect, CRect(5, -5, 5, -5));

    ScopedMessageCapture cap;
    CSegment empty;
    empty.Offset(CPoint(1, 1));
    // On an empty segment the rectangle is still shifted, even though the missing points are
    // reported.
    EXPECT_EQ(empty.m_Rect, CRect(1, 1, 1, 1));
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Error in: CSegment::Offset(CPoint& Offset)\nNo points in list");
}

TEST_F(SegmentTest, BoundingRectStartValues) {
    struct Case {
        const char* name;
        std::vector<CPoint> pts;
        CRect expected;
    };
    // The right edge starts at 0 and can only grow, and the top starts at 0 and can only fall.
    // Points with x from -40 to -10 therefore leave right at 0, and y from 20 to 50 leaves top at
    // 0. For positive x and negative y the box is exact.
    const Case cases[] = {
        {"sketch quadrant", {{10, -50}, {40, -20}}, {10, -50, 40, -20}},
        {"negative x keeps right at 0", {{-40, -50}, {-10, -20}}, {-40, -50, 0, -20}},
        {"positive y keeps the 0 edge", {{10, 20}, {40, 50}}, {10, 0, 40, 50}},
    };
    for (const Case& c : cases) {
        CSegment s = MakeSegment(c.pts);
        EXPECT_EQ(s.GetBoundingRect(), c.expected) << c.name;
    }
    CSegment flat = MakeSegment({{10, -5}, {40, -5}});
    // Zero height: never cached, scanned again at every call.
    EXPECT_EQ(flat.GetBoundingRect(), CRect(10, -5, 40, -5));
    EXPECT_EQ(flat.GetBoundingRect(), CRect(10, -5, 40, -5));
}

TEST_F(SegmentTest, AddSegmentAndInsertBeforeClearTheCaches) {
    CSegment a = MakeSegment({{0, 0}, {10, 0}});
    a.m_Type = 3;
    a.m_Number = 7;
    a.m_Orientation = 1;
    a.m_Length = 10;
    a.m_Rect = CRect(0, 0, 10, 1);
    a.m_HeadList.push_back({1, 0, 0});
    const CSegment b = MakeSegment({{10, 0}, {20, -5}});
    // The points are appended as they are, so the shared end (10, 0) appears twice; joining does
    // not merge it as CleanSegment would. Length, rectangle and connections are cleared because
    // they described the shorter segment, while type, number and orientation are kept.
    a.AddSegment(b);
    EXPECT_EQ(PointsOf(a), (std::vector<CPoint>{{0, 0}, {10, 0}, {10, 0}, {20, -5}}));
    EXPECT_EQ(a.m_Length, 0);
    EXPECT_TRUE(a.m_Rect.IsRectNull());
    EXPECT_TRUE(a.m_HeadList.empty());
    EXPECT_EQ(a.m_Type, 3);
    EXPECT_EQ(a.m_Number, 7);
    EXPECT_EQ(a.m_Orientation, 1);

    CSegment c = MakeSegment({{30, 0}, {40, 0}});
    c.InsertBefore(MakeSegment({{10, 0}, {20, 0}}));
    EXPECT_EQ(PointsOf(c), (std::vector<CPoint>{{10, 0}, {20, 0}, {30, 0}, {40, 0}}));

    CSegment self = MakeSegment({{1, 0}, {2, 0}});
    // Source and target are the same list here. Appending while walking it would keep finding new
    // points, so the points to add must be settled before the list grows.
    self.AddSegment(self);
    EXPECT_EQ(self.m_PointList.size(), 4u);

    ScopedMessageCapture cap;
    c.AddSegment(CSegment());
    c.InsertBefore(CSegment());
    // A null pointer is reported with the same text as an empty segment, and none of the three
    // calls changes the points.
    c.AddSegment(nullptr);
    EXPECT_EQ(c.m_PointList.size(), 4u);
    EXPECT_EQ(cap.Texts(), (std::vector<std::string>{"Error in: CSegment::AddSegment()\nList is empty",
                                                     "Error in: CSegment::InsertBefore()\nList is empty",
                                                     "Error in: CSegment::AddSegment()\nList is empty"}));
}

TEST_F(SegmentTest, ResetAttributesKeepsPointsAndOrientation) {
    CSegment s = MakeSegment({{0, 0}, {10, 0}});
    s.m_Orientation = -1;
    s.m_Joined = 1;
    s.m_Number = 3;
    s.m_Type = 2;
    s.m_Area = 5;
    s.m_MinTime = CTimeStamp(2.0);
    s.m_TailList.push_back({1, 1, 1});
    // Number, area, times and connections are cleared and the type returns to -1, its value in a
    // new segment. Points, orientation and the joined mark are outside its reach, so code that
    // wants those reset must do it separately.
    s.ResetAttributes();
    EXPECT_EQ(s.m_PointList.size(), 2u);
    EXPECT_EQ(s.m_Orientation, -1);
    EXPECT_EQ(s.m_Joined, 1);
    EXPECT_EQ(s.m_Number, 0);
    EXPECT_EQ(s.m_Type, -1);
    EXPECT_EQ(s.m_Area, 0);
    EXPECT_EQ(s.m_MinTime.GetWord(), 0u);
    EXPECT_TRUE(s.m_TailList.empty());
}

TEST_F(SegmentTest, CompareSegment) {
    const CPoint A(0, 0), B(10, 0), C(20, -5), D(30, 0), X(99, -99);
    const CSegment abcd = MakeSegment({A, B, C, D});
    struct Case {
        const char* name;
        std::vector<CPoint> other;
        // 1 when the other segment has the same points in either direction, 2 when it matches a
        // stretch of this one, 0 otherwise. {C, D, X} matches C and D and then runs out of points
        // to compare, which still gives 2, whereas {B, X} fails at C. A single point never counts
        // as a match.
        int expected;
    };
    const Case cases[] = {
        {"backward inside", {C, B}, 2},
        {"reversed whole", {D, C, B, A}, 1},
        {"same", {A, B, C, D}, 1},
        {"forward inside", {B, C}, 2},
        {"diverges", {B, X}, 0},
        {"diverges later", {A, B, X}, 0},
        {"longer than this", {A, B, C, D, X}, 0},
        {"one point", {A}, 0},
        {"inside up to the end", {C, D}, 2},
        {"a match that runs past the end still counts", {C, D, X}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(abcd.CompareSegment(MakeSegment(c.other)), c.expected) << c.name;
    ScopedMessageCapture cap;
    EXPECT_EQ(abcd.CompareSegment(CSegment()), 0);
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Error in: CSegment::CompareSegment()\nOne Point List is empty!");
}

TEST_F(SegmentTest, TimeRange) {
    CSegment s = MakeSegment({{0, 0}, {1, 0}, {2, 0}});
    auto it = s.m_PointList.begin();
    (it++)->Time = CTimeStamp(2.5);
    (it++)->Time = CTimeStamp(1.25);
    it->Time = CTimeStamp(3.0);
    // Asking for the minimum scans the whole list and stores both ends of the range, so the
    // maximum can be read from its field without another call. The times are out of order because
    // the earliest need not come first.
    EXPECT_DOUBLE_EQ(s.GetMinTime(), 1.25);
    EXPECT_DOUBLE_EQ(s.m_MaxTime.GetSeconds(), 3.0);

    CSegment zero = MakeSegment({{0, 0}, {1, 0}});
    zero.GetMinMaxTime();
    // Points without times give a range of zero at both ends, and no message.
    EXPECT_EQ(zero.m_MinTime.GetWord(), 0u);
    EXPECT_EQ(zero.m_MaxTime.GetWord(), 0u);

    ScopedMessageCapture cap;
    CSegment empty;
    empty.GetMinMaxTime();
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Error in: CSegment::GetMinMaxTime()!\nPointList is empty");
}

TEST_F(SegmentTest, MarkShortIsStrict) {
    CSegment s = MakeSegment({{0, 0}, {10, 0}});
    // The segment is 10 long and the limit is 100 * 0.1 = 10. Being equal is not short enough;
    // with 0.11 the limit is 11 and the mark is set.
    s.MarkShort(100, 0.1);
    EXPECT_EQ(s.m_Short, 0);
    s.MarkShort(100, 0.11);
    EXPECT_EQ(s.m_Short, 1);
}

TEST_F(SegmentTest, DrawMarksTheEndsWithTheSymbolSize) {
    Mapping m;
    m.windowExt = {5, 5};
    m.viewportExt = {2, -2}; // 2.5 units a pixel
    RecordingCanvas dc(m);
    const Pen before{PenStyle::Dot, 3, 0x777777};
    dc.SelectPen(before);
    // Discards the recorded calls but keeps the selected pen, so the first CreatePen looked up
    // below belongs to Draw and the old pen can be checked at the end.
    dc.Clear();
    GetSettings().SymbolSize = 3;
    CSegment s = MakeSegment({{100, -100}, {200, -100}, {200, -200}});
    EXPECT_TRUE(s.Draw(dc, 0x8213D8));
    EXPECT_EQ(dc.CallsOf(Op::CreatePen)[0].pen, (Pen{PenStyle::Solid, 0, 0x8213D8}));
    // The start circle has a logical radius of SymbolSize; the end cross is SymbolSize pixels.
    ASSERT_EQ(dc.Count(Op::Arc), 1u);
    // The radius of 3 is taken in logical units, giving 100 - 3 = 97 and -100 + 3 = -97 for the
    // corner of the circle's box.
    EXPECT_EQ(dc.CallsOf(Op::Arc)[0].points[0], CPoint(97, -97));
    ASSERT_EQ(dc.Count(Op::Polyline), 1u);
    EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].points, PointsOf(s));
    EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].pen, (Pen{PenStyle::Solid, 0, 0x8213D8}));
    const auto lines = dc.CallsOf(Op::LineTo);
    ASSERT_EQ(lines.size(), 2u);
    // Three pixels at 2.5 units each are 7.5, rounded to 8, so the first stroke of the cross runs
    // from 8 units before to 8 units past the last point (200, -200) on both axes.
    EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{192, -192}, {208, -208}}));
    EXPECT_EQ(dc.CurrentPen(), before);

    CSegment empty;
    RecordingCanvas plain;
    // Having no points is not a failure: the result is true and no polyline is drawn.
    EXPECT_TRUE(empty.Draw(plain, 0));
    EXPECT_EQ(plain.Count(Op::Polyline), 0u);

    RecordingCanvas refusing;
    refusing.failPenCreation = true;
    ScopedMessageCapture cap;
    EXPECT_FALSE(s.Draw(refusing, 0));
    ASSERT_EQ(cap.Texts().size(), 1u);
    EXPECT_EQ(cap.Texts()[0], "Pen creation failed in CSegment::Draw!");
    // The failed pen creation is the one call recorded, so Draw gives up before selecting or
    // drawing anything.
    EXPECT_EQ(refusing.Calls().size(), 1u);
}

} // namespace
