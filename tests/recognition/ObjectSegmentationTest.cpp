/*
 * Checks how a sketch object's strokes become a graph of segments and how the closed outlines in
 * that graph become regions. Tests that draw run through the fixture: strokes are added to an
 * object, cut into segments, cleaned and numbered, and CleanSegments then traces the regions and
 * returns their count. Other tests put segments straight into m_Segments and call single steps, so
 * they must build links and types themselves where the tracing needs them. The captured messages
 * serve as a second result, since error paths report text as well as returning a value.
 */
#include "recognition/ObjectSegmentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/Stroke.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

// Builds a stroke whose points are exactly those given, for tests that depend on coincident
// coordinates. Stamps rise by 0.01 from t0, so a second stroke needs a later t0 to follow the
// first: two points from 1.0 end at 1.01, and the next stroke can start at 2.0. The end flags and
// the rectangle are set by hand because the points are added one by one here.
StrokePtr Exact(const std::vector<CPoint>& points, double t0 = 1.0) {
    auto s = std::make_shared<CStroke>();
    double t = t0;
    for (CPoint p : points) {
        s->AddPoint(p, 5, CTimeStamp(t));
        t += 0.01;
    }
    s->FrontFlag() |= PF_STROKESTART;
    s->BackFlag() |= PF_STROKEEND;
    s->m_PenSize = 5;
    s->UpdateRect();
    return s;
}

// Needs at least one point, since front() and back() are taken. Both ends become nodes, but no
// links, type or number are set, so a test that goes on to trace has to call UpdateConnections and
// UpdateSegmentTypes first.
CSegment MakeSegment(const std::vector<CPoint>& points) {
    CSegment s;
    for (CPoint p : points) {
        PPoint q;
        q.X = p.x;
        q.Y = p.y;
        s.m_PointList.push_back(q);
    }
    s.m_PointList.front().Flag |= PF_NODE;
    s.m_PointList.back().Flag |= PF_NODE;
    return s;
}

// GoogleTest builds a new fixture for each test, so messages and objects do not carry over between
// tests, though they do between the cases of one loop. Members are destroyed in reverse order: the
// objects go before the message capture and the folder they were made under.
class ObjectSegmentationTest : public ::testing::Test {
protected:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    SketchObjectList objects;
    StrokeSynth synth{5};

    // The object sits behind a unique_ptr, so the reference stays good while the list grows. It
    // dangles after objects.clear(), which is why the loops fetch a new one in each round.
    CSObject& NewObject() {
        objects.push_back(std::make_unique<CSObject>());
        return *objects.back();
    }
    void Add(CSObject& o, const CStroke& raw) {
        StrokePtr s = StrokeSynth::Finished(raw);
        // A failed ASSERT in a helper leaves just the helper: the test itself would run on without
        // this stroke.
        ASSERT_TRUE(s);
        o.AddElement(s);
        synth.PauseWithinObject();
    }
    // The segmentation of the document's assessment, then the regions.
    int Segment(CSObject& o) {
        // The order matters: strokes are cut into segments first, then UpdateSegmentation cleans
        // and numbers these from counter 0, and the regions are traced last. The object must come
        // from NewObject so that it is in the list passed here.
        o.ComputeStrokeSegments(objects, nullptr, 0);
        o.UpdateSegmentation(0);
        // The document's assessment also leaves this at 0, as AssessObjectSegments checks, so the
        // tracing starts from the same state here.
        o.m_Segmented = 0;
        return o.CleanSegments();
    }
};

TEST_F(ObjectSegmentationTest, RectanglesGiveOneRegionOfTheirArea) {
    // Each case outlines the same 600 by 400 rectangle, so one expected area of 240000 with a
    // tolerance of 2 percent, 4800, serves them all. The cases differ in how the corners fail to
    // meet: open by 10 or 20, short of each other, or crossing.
    struct Case {
        const char* name;
        std::vector<std::vector<CPoint>> strokes;
    } cases[] = {
        {"closed stroke", {{{100, -100}, {700, -100}, {700, -500}, {100, -500}, {100, -100}}}},
        {"gap of 10", {{{100, -100}, {700, -100}, {700, -500}, {100, -500}, {100, -110}}}},
        {"gap of 20", {{{100, -100}, {700, -100}, {700, -500}, {100, -500}, {100, -120}}}},
        {"four strokes",
         {{{100, -100}, {700, -100}},
          {{700, -100}, {700, -500}},
          {{700, -500}, {100, -500}},
          {{100, -500}, {100, -100}}}},
        {"four strokes with gaps",
         {{{100, -100}, {692, -100}},
          {{700, -106}, {700, -492}},
          {{695, -500}, {108, -500}},
          {{100, -494}, {100, -108}}}},
        {"four strokes overshooting",
         {{{90, -100}, {710, -100}},
          {{700, -92}, {700, -508}},
          {{712, -500}, {88, -500}},
          {{100, -510}, {100, -90}}}},
    };
    for (const Case& c : cases) {
        // Drops the object of the previous case, so that the list given to the segmentation holds
        // just the one under test.
        objects.clear();
        CSObject& o = NewObject();
        for (const auto& v : c.strokes)
            Add(o, synth.Polyline(v));
        EXPECT_EQ(Segment(o), 1) << c.name;
        // Has to be an ASSERT: the lines below take front(), which is undefined on an empty
        // container.
        ASSERT_EQ(o.m_Regions.size(), 1u) << c.name;
        EXPECT_NEAR(o.m_Regions.front().GetArea(), 600.0 * 400.0, 0.02 * 600 * 400) << c.name;
        EXPECT_EQ(o.m_SavedRegions.size(), 1u);
        EXPECT_NEAR(o.GetRegionArea(), o.m_Regions.front().GetArea(), 1e-9);
        EXPECT_NEAR(o.m_Area, o.GetRegionArea(), 1e-9) << c.name;
        // The streamed text is evaluated on failure alone, so front() is not called while the list
        // is empty. Messages are not cleared between cases, so one from an early case fails the
        // later ones too.
        EXPECT_TRUE(messages.Texts().empty()) << c.name << ": " << messages.Texts().front();
    }
}

// The divider is pruned: the outline with the larger area wins the
// tracing, and what is left hangs by one end.
TEST_F(ObjectSegmentationTest, RectangleWithADividerGivesTheOuterOutline) {
    CSObject& o = NewObject();
    Add(o, synth.Rectangle({100, -100}, {700, -500}));
    Add(o, synth.Line({400, -100}, {400, -500}));
    EXPECT_EQ(Segment(o), 1);
    ASSERT_EQ(o.m_Regions.size(), 1u);
    // Each half beside the divider would have 300 * 400 = 120000, so the tolerance of 4800 tells
    // the outer outline from a half.
    EXPECT_NEAR(o.m_Regions.front().GetArea(), 600.0 * 400.0, 0.02 * 600 * 400);
    // The divider parts the outline in two, which together with the divider makes three; the
    // outline's own start may add another, hence a lower bound.
    EXPECT_GE(o.m_Segments.size(), 3u); // the object's own graph is untouched
}

TEST_F(ObjectSegmentationTest, PartEdgeCases) {
    // The areas follow from the corners: the nested case has 700 * 700 and 200 * 200, and its
    // smaller square is drawn first to show that the result is sorted. For the tiny loop, 40 * 40
    // = 1600 is compared with the hull round both loops, 1000000 + 124800; half a percent of that
    // is 5624, so the loop goes.
    struct Case {
        const char* name;
        std::vector<std::vector<CPoint>> strokes;
        std::vector<double> areas; // largest first
        // Expected m_Inner in the same order as areas: 1 for the region lying within another, 0
        // for the rest.
        std::vector<int> inner;
    } cases[] = {
        {"single closed stroke",
         {{{100, -100}, {400, -100}, {400, -400}, {100, -400}, {100, -100}}},
         {90000},
         {0}},
        {"two closed strokes apart",
         {{{100, -100}, {300, -100}, {300, -300}, {100, -300}, {100, -100}},
          {{500, -100}, {900, -100}, {900, -500}, {500, -500}, {500, -100}}},
         {160000, 40000},
         {0, 0}},
        {"square with a tail",
         {{{100, -100}, {400, -100}, {400, -400}, {100, -400}, {100, -100}}, {{400, -400}, {600, -600}}},
         {90000},
         {0}},
        {"nested",
         {{{300, -300}, {500, -300}, {500, -500}, {300, -500}, {300, -300}},
          {{100, -100}, {800, -100}, {800, -800}, {100, -800}, {100, -100}}},
         {490000, 40000},
         {0, 1}},
        // A loop of less than half a percent of the hull goes.
        {"tiny loop dropped",
         {{{100, -100}, {1100, -100}, {1100, -1100}, {100, -1100}, {100, -100}},
          {{1300, -100}, {1340, -100}, {1340, -140}, {1300, -140}, {1300, -100}}},
         {1000000},
         {0}},
    };
    for (const Case& c : cases) {
        objects.clear();
        CSObject& o = NewObject();
        for (const auto& v : c.strokes)
            Add(o, synth.Polyline(v));
        EXPECT_EQ(Segment(o), static_cast<int>(c.areas.size())) << c.name;
        ASSERT_EQ(o.m_Regions.size(), c.areas.size()) << c.name;
        // Steps along with the list, so a region in the wrong place fails as well as one of the
        // wrong size.
        size_t k = 0;
        for (CSRegion& r : o.m_Regions) {
            EXPECT_NEAR(r.GetArea(), c.areas[k], 0.03 * c.areas[k]) << c.name << " " << k;
            EXPECT_EQ(r.m_Inner, c.inner[k]) << c.name << " " << k;
            EXPECT_TRUE(r.m_PointList.back().Flag & PF_LINETO);
            ++k;
        }
        EXPECT_NEAR(o.m_Area, o.GetRegionArea(), 1e-6) << c.name;
        EXPECT_TRUE(messages.Texts().empty()) << c.name << ": " << messages.Texts().front();
    }
}

// Node snapping: the node with the larger x finds the other inside its
// square, whose upper bounds are excluded.
TEST_F(ObjectSegmentationTest, VicinitySnapMovesNearNodesToTheirMean) {
    struct Case {
        // Distance between the end of the first segment at x = 100 and the start of the second. At
        // 10 the square round the node at 110 begins at 100 and still includes it; at 11 it begins
        // at 101 and misses. Searching from the node at 100 would not find 110, as that bound is
        // excluded.
        int gap;
        bool linked;
    } cases[] = {{10, true}, {11, false}, {0, true}};
    for (const Case& c : cases) {
        CSObject o;
        o.m_Segments.push_back(MakeSegment({{0, -100}, {50, -100}, {100, -100}}));
        o.m_Segments.push_back(MakeSegment({{100 + c.gap, -100}, {150 + c.gap, -100}, {200 + c.gap, -100}}));
        o.CleanUpConnections();
        o.UpdateConnections();
        ASSERT_EQ(o.m_Segments.size(), 2u);
        const CSegment& a = o.m_Segments[0];
        const CSegment& b = o.m_Segments[1];
        EXPECT_EQ(a.m_TailList.size(), c.linked ? 1u : 0u) << c.gap;
        if (c.linked) {
            // With a gap of 10 both nodes land on x = 105. The linked gaps are even, so the
            // integer division loses nothing.
            EXPECT_EQ(a.m_PointList.back().Pt(), CPoint(100 + c.gap / 2, -100));
            EXPECT_EQ(b.m_PointList.front().Pt(), a.m_PointList.back().Pt());
            // The link holds the index of the other segment and that segment's point next to the
            // shared node, here its middle point, which the snap leaves in place: (160, -100) for
            // a gap of 10. The outer parentheses keep the macro from splitting the braces at their
            // commas.
            EXPECT_EQ(a.m_TailList.front(), (SegmentLink{1, 150 + c.gap, -100}));
        }
    }
}

TEST_F(ObjectSegmentationTest, DegenerateSegmentsAreDeleted) {
    // Dropping the repeated (20, -10) in the last case leaves the closed three of the second,
    // hence the same two points. A closed segment of three points encloses nothing, while four
    // can.
    struct Case {
        std::vector<CPoint> points;
        size_t left;
        size_t pointsLeft;
    } cases[] = {
        {{{10, -10}, {10, -10}}, 0, 0},                       // one point after cleaning
        {{{10, -10}, {20, -10}, {10, -10}}, 1, 2},            // closed three: opened
        {{{10, -10}, {20, -10}, {20, -20}, {10, -10}}, 1, 4}, // closed four: kept
        {{{10, -10}, {20, -10}, {20, -10}, {10, -10}}, 1, 2}, // closed, two distinct points
    };
    for (const Case& c : cases) {
        CSObject o;
        o.m_Segments.push_back(MakeSegment(c.points));
        o.CleanUpConnections();
        ASSERT_EQ(o.m_Segments.size(), c.left);
        if (c.left) {
            EXPECT_EQ(o.m_Segments[0].m_PointList.size(), c.pointsLeft);
        }
    }
}

TEST_F(ObjectSegmentationTest, ChainsThroughTwoSegmentNodesAreJoined) {
    CSObject o;
    // The middle segment runs backwards, from 200 to 100, so joining has to turn it round. Six
    // points go in and the two shared nodes are kept once each, which leaves four.
    o.m_Segments.push_back(MakeSegment({{0, 0}, {100, 0}}));
    o.m_Segments.push_back(MakeSegment({{200, 0}, {100, 0}}));
    o.m_Segments.push_back(MakeSegment({{200, 0}, {300, 0}}));
    // Segments put in by hand have no links yet, so these are built before the steps that follow.
    o.UpdateConnections();
    o.SegmentsReady();
    o.CleanSegmentPoints();
    ASSERT_EQ(o.m_Segments.size(), 1u);
    std::vector<CPoint> pts;
    for (const PPoint& p : o.m_Segments[0].m_PointList)
        pts.push_back(p.Pt());
    EXPECT_EQ(pts, (std::vector<CPoint>{{0, 0}, {100, 0}, {200, 0}, {300, 0}}));
}

// An object whose segments all vanish loses its strokes.
TEST_F(ObjectSegmentationTest, AllDegenerateLosesItsStrokes) {
    CSObject o;
    o.AddElement(Exact({{50, -50}, {50, -50}}));
    // The returned counter is one above the 3 passed in even though no segment is left.
    EXPECT_EQ(o.UpdateSegmentation(3), 4);
    EXPECT_TRUE(o.m_Segments.empty());
    EXPECT_EQ(o.GetStrokeCount(), 0);
    // An object without segments gives -1, not a region count of 0.
    EXPECT_EQ(o.CleanSegments(), -1);
}

TEST_F(ObjectSegmentationTest, SegmentNumbersContinueTheCounter) {
    CSObject& o = NewObject();
    Add(o, synth.Rectangle({100, -100}, {700, -500}));
    Add(o, synth.Line({400, -100}, {400, -500}));
    o.ComputeStrokeSegments(objects, nullptr, 0);
    // Numbers start just after the counter passed in: from 10 the first is 11, and the return
    // value is the upper bound for the next object to go on from.
    const int next = o.UpdateSegmentation(10);
    EXPECT_GT(next, 10);
    EXPECT_EQ(o.m_SegmentCount, static_cast<int>(o.m_Segments.size()));
    for (const CSegment& s : o.m_Segments) {
        EXPECT_GT(s.m_Number, 10);
        EXPECT_LE(s.m_Number, next);
        EXPECT_EQ(s.m_pObject, &o);
        EXPECT_GE(s.m_Type, 0);
        EXPECT_LE(s.m_Type, 3);
    }
    messages.Clear();
    // A negative counter is reported and then treated as 0. The graph is unchanged, so the result
    // is the earlier one less 10: if next were 14, this would give 4.
    EXPECT_EQ(o.UpdateSegmentation(-4), next - 10);
    EXPECT_EQ(messages.Texts().at(0), "Error in: CSObject::UpdateSegmentation!\nBad argument");
}

// Of two identical segments one stays; one running inside a longer one goes.
TEST_F(ObjectSegmentationTest, DuplicateSegmentsLeaveOne) {
    CSObject o;
    o.m_Segments.push_back(MakeSegment({{0, 0}, {100, 0}}));
    // The same segment in the opposite direction, so the comparison must not depend on which end
    // comes first. The expected front of (0, 0) shows that the earlier one stays.
    o.m_Segments.push_back(MakeSegment({{100, 0}, {0, 0}}));
    o.m_Segments.push_back(MakeSegment({{100, 0}, {100, 100}}));
    o.CleanUpConnections();
    ASSERT_EQ(o.m_Segments.size(), 2u);
    EXPECT_EQ(o.m_Segments[0].m_PointList.front().Pt(), CPoint(0, 0));
    EXPECT_EQ(o.m_Segments[1].m_PointList.back().Pt(), CPoint(100, 100));
    CSObject p;
    p.m_Segments.push_back(MakeSegment({{0, 0}, {50, 0}}));
    p.m_Segments.push_back(MakeSegment({{0, 0}, {50, 0}, {100, 0}}));
    p.CleanUpConnections();
    ASSERT_EQ(p.m_Segments.size(), 1u);
    // Three points show that the longer segment survived; the short one has two.
    EXPECT_EQ(p.m_Segments[0].GetCount(), 3);
}

// A straight line drawn twice over the same points keeps its strokes.
TEST_F(ObjectSegmentationTest, LineDrawnTwiceKeepsItsStrokes) {
    CSObject& o = NewObject();
    o.AddElement(Exact({{100, -100}, {600, -100}}));
    // The later start time sets the strokes apart while their points coincide. One of the two
    // equal segments goes, but its stroke stays, unlike in an object whose segments all vanish.
    o.AddElement(Exact({{100, -100}, {600, -100}}, 2.0));
    o.ComputeStrokeSegments(objects, nullptr, 0);
    o.UpdateSegmentation(0);
    EXPECT_EQ(o.GetStrokeCount(), 2);
    EXPECT_EQ(o.m_Segments.size(), 1u);
}

// Two closed segments through one node. The tracing stops on the first
// repeated node pair, so the walk round the first loop does not go on into
// the second; the second, left free once the first is taken, is an outline
// of its own: a figure-eight gives both its loops, and a loop beside a hook
// that closed on itself where two strokes join (the hook, to the left, is
// traced first) keeps its outline when the hook is dropped as too small.
TEST_F(ObjectSegmentationTest, ClosedSegmentsThroughOneNodeAreOutlinesEach) {
    struct Case {
        const char* name;
        std::vector<CPoint> first, second;
        std::vector<double> areas; // of the regions kept, largest first
    };
    // Each triangle of the eight has base 400 and height 400, so 80000. The diamond has diagonals
    // of 800, so 320000. The hook covers 250, below half a percent of a hull that is at least
    // 320000, and is dropped.
    const Case cases[] = {
        {"a figure-eight",
         {{500, -500}, {100, -300}, {100, -700}, {500, -500}},
         {{500, -500}, {900, -300}, {900, -700}, {500, -500}},
         {80000, 80000}},
        {"a loop with a hook at its left",
         {{500, -500}, {490, -480}, {480, -510}, {500, -500}},
         {{500, -500}, {900, -100}, {1300, -500}, {900, -900}, {500, -500}},
         {320000}},
    };
    for (const Case& c : cases) {
        CSObject o;
        o.m_Segments.push_back(MakeSegment(c.first));
        o.m_Segments.push_back(MakeSegment(c.second));
        o.UpdateConnections();
        // Done by hand because UpdateSegmentation is not called here; the links must be there
        // first.
        o.UpdateSegmentTypes();
        EXPECT_EQ(o.CleanSegments(), static_cast<int>(c.areas.size())) << c.name;
        std::vector<double> areas;
        for (CSRegion& r : o.m_Regions)
            areas.push_back(r.GetArea());
        // Exact comparison of doubles works because all corners are integers, so the areas are
        // whole or half numbers that a double holds exactly.
        EXPECT_EQ(areas, c.areas) << c.name;
    }
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// A region is closed: its last point repeats its first, so the closing
// edge is there for the crossings and distances. An outline whose walk
// stopped short of its start gets that edge; a closed one keeps its points.
TEST_F(ObjectSegmentationTest, AddRegionClosesTheOutline) {
    struct Case {
        const char* name;
        std::vector<CPoint> outline, region;
    };
    const Case cases[] = {
        {"stopped short",
         {{0, 0}, {100, 0}, {100, -100}, {0, -100}},
         {{0, 0}, {100, 0}, {100, -100}, {0, -100}, {0, 0}}},
        {"closed",
         {{0, 0}, {100, 0}, {100, -100}, {0, -100}, {0, 0}},
         {{0, 0}, {100, 0}, {100, -100}, {0, -100}, {0, 0}}},
    };
    for (const Case& c : cases) {
        CSObject o;
        o.AddRegion(MakeSegment(c.outline));
        ASSERT_EQ(o.m_Regions.size(), 1u) << c.name;
        std::vector<CPoint> got;
        for (const PPoint& p : o.m_Regions.front().m_PointList)
            got.push_back(p.Pt());
        EXPECT_EQ(got, c.region) << c.name;
        // The closing edge is crossed like any other.
        CPoint at;
        // The probe runs along y = -50 from x = -20 to 20 and meets just the edge from (0, -100)
        // to (0, 0), which is the closing one. An outline left open would give no crossing.
        EXPECT_GE(o.m_Regions.front().IntersectSegment(CPoint(-20, -50), CPoint(20, -50), at), 1) << c.name;
    }
}

// Beyond x = 32767 no segment beats the start values of the start search;
// the tracing still starts and ends.
TEST_F(ObjectSegmentationTest, FarOutCoordinatesStillTrace) {
    // Corners are shared exactly, so the area can be held to 1e-6 instead of the 2 percent allowed
    // for drawn strokes. The fifth segment, at y = -300, must not cut the result: the part above
    // it would have 600 * 200 = 120000, not 240000.
    CSObject o;
    o.m_Segments.push_back(MakeSegment({{40000, -100}, {40600, -100}}));
    o.m_Segments.push_back(MakeSegment({{40600, -100}, {40600, -500}}));
    o.m_Segments.push_back(MakeSegment({{40600, -500}, {40000, -500}}));
    o.m_Segments.push_back(MakeSegment({{40000, -500}, {40000, -300}, {40000, -100}}));
    o.m_Segments.push_back(MakeSegment({{40000, -300}, {40600, -300}}));
    o.m_Segments[3].m_PointList.front().Flag |= PF_NODE;
    o.UpdateConnections();
    o.UpdateSegmentTypes();
    EXPECT_EQ(o.CleanSegments(), 1);
    ASSERT_EQ(o.m_Regions.size(), 1u);
    EXPECT_NEAR(o.m_Regions.front().GetArea(), 600.0 * 400.0, 1e-6);
}

TEST_F(ObjectSegmentationTest, SortRegionsByAreaIsStable) {
    std::list<CSRegion> regions;
    // The areas are 100, 900, 100 and 400. Largest first gives places 1, 3 and then the two equal
    // ones, 0 before 2, as they stood.
    const int sizes[] = {10, 30, 10, 20};
    for (int k = 0; k < 4; ++k) {
        CSRegion r;
        const int s = sizes[k];
        for (CPoint p : {CPoint(0, 0), CPoint(s, 0), CPoint(s, -s), CPoint(0, -s), CPoint(0, 0)})
            r.AddPoint(p);
        r.m_Inner = k; // marks the original place
        regions.push_back(r);
    }
    EXPECT_EQ(SortRegionsByArea(regions), 4);
    std::vector<int> order;
    for (const CSRegion& r : regions)
        order.push_back(r.m_Inner);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2}));
}

TEST_F(ObjectSegmentationTest, MessagesOfAnEmptyObject) {
    CSObject o;
    o.CleanUpConnections();
    o.CleanSpikes();
    o.SegmentsReady();
    o.CleanSegmentPoints();
    EXPECT_EQ(o.IsVisitedEdge({0, 0}, {1, 1}), 0);
    o.GetConvexHull();
    // The texts are compared to the letter and in the order of the calls, one for each of the six.
    // The fourth, which names CleanSegments, comes from CleanSegmentPoints.
    const std::vector<std::string> expected = {
        "Error in: CSObject::CleanUpConnections()\nNo Segments in Array",
        "Error in: CSObject::CleanSpikes()\nNo Segments in Array",
        "Error in: CSObject::SegmentsReady()\nNo Segments in Array",
        "Error in: CSObject::CleanSegments()\nNo Segments in Array",
        "m_VisitedPointsListis empty!",
        "Error in CSObject::GetConvexHull()\n No Segments",
    };
    EXPECT_EQ(messages.Texts(), expected);
}

TEST_F(ObjectSegmentationTest, AreaByType) {
    CSObject o;
    o.m_Type = ObjPoint;
    EXPECT_DOUBLE_EQ(o.GetArea(), 16.0);
    CSObject line;
    line.m_Type = ObjLine;
    CSLine l;
    l.AddPoint({0, 0});
    l.AddPoint({100, 0});
    line.m_OutlineLines.push_back(l);
    // A line of length 100 counts for 400, four per unit of length, so its area does not vanish.
    EXPECT_DOUBLE_EQ(line.GetArea(), 400.0);
    CSObject hull;
    hull.m_Segments.push_back(MakeSegment({{0, 0}, {100, 0}, {100, -50}, {0, -50}}));
    // With the type left as constructed, the area comes from the hull, which closes the open
    // outline: 100 * 50. No region was added, so the region area stays 0.
    EXPECT_DOUBLE_EQ(hull.GetArea(), 5000.0);
    EXPECT_EQ(hull.GetRegionArea(), 0.0);
}

// The document's assessment segments the object it assesses.
TEST_F(ObjectSegmentationTest, AssessObjectSegments) {
    CPendrixDoc doc;
    auto made = doc.Sketch().NewObject();
    made->AddElement(StrokeSynth::Finished(synth.Rectangle({100, -100}, {700, -500})));
    // The document takes ownership and hands back a plain pointer, valid while doc lives; made is
    // not to be used after the move.
    CSObject* o = doc.Sketch().AddObject(std::move(made));
    doc.AssessObject(o, -1);
    EXPECT_FALSE(o->m_Segments.empty());
    EXPECT_EQ(o->m_Segmented, 0);
    EXPECT_EQ(o->CleanSegments(), 1);
}

} // namespace

namespace {

// Rectangles of random size and place drawn in four strokes whose ends stop
// up to 15 units short of the corners or run up to 15 past them: always one
// region of the drawn area.
TEST_F(ObjectSegmentationTest, RandomFourStrokeRectangles) {
    // The fixed seed repeats the same rectangles from run to run, but the standard leaves the
    // distribution's algorithm open, so another library may draw others. The round in the failure
    // text identifies the case.
    std::mt19937 random(20261215);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 25; ++round) {
        objects.clear();
        CSObject& o = NewObject();
        const int x0 = uniform(100, 5000), y0 = -uniform(100, 5000);
        const int w = uniform(200, 2000), h = uniform(200, 2000);
        const CPoint c[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 - h}, {x0, y0 - h}};
        for (int k = 0; k < 4; ++k) {
            const CPoint a = c[k], b = c[(k + 1) % 4];
            // Direction of the side as -1, 0 or 1 on each axis; the top side gives dx = 1, dy = 0.
            const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
            // Positive values pull an end inwards, negative ones push it past the corner. On the
            // top side s0 = -15 starts at x0 - 15 and s1 = 10 ends at x0 + w - 10. The shortest
            // side is 200, so at least 170 remains and a line cannot turn round.
            const int s0 = uniform(-15, 15), s1 = uniform(-15, 15);
            Add(o, synth.Line({a.x + dx * s0, a.y + dy * s0}, {b.x - dx * s1, b.y - dy * s1}));
        }
        EXPECT_EQ(Segment(o), 1) << "round " << round;
        ASSERT_FALSE(o.m_Regions.empty()) << "round " << round;
        // For the smallest rectangle, 200 by 200, 2 percent is 800, as much as one side shifted by
        // 4 units, so the corners must be found close to where the lines meet.
        EXPECT_NEAR(o.m_Regions.front().GetArea(), double(w) * h, 0.02 * w * h) << "round " << round;
    }
}

} // namespace
