// The object geometry the relations build on: elements and counts, nearest
// elements, inside lengths, intersections, lengths, orientation, annotations
// and the turning and scaling of an object's strokes. Objects are drawn
// through the document from synthesised pen input where the analysis matters,
// and built by hand where exact coordinates make the case.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/Geometry.h"
#include "platform/Canvas.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/DelaunayMesh.h"
#include "relations/ObjectRelations.h"
#include "relations/Relation.h"
#include "support/DocTestSupport.h"
#include "support/GeometryTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

// Sets only the coordinates; the remaining fields keep what PPoint's constructor gives them.
// RegionIterationAndDrawing depends on this, since it counts on points without PF_LINETO.
PPointList Points(const std::vector<CPoint>& points) {
    PPointList list;
    for (CPoint p : points) {
        PPoint q;
        q.X = p.x;
        q.Y = p.y;
        list.push_back(q);
    }
    return list;
}

// Fills m_PointList directly and then has the point array rebuilt, because the array is a second
// copy that does not follow the list by itself. The outline is taken as given, so a caller that
// wants it closed repeats the first corner at the end.
CSRegion Region(const std::vector<CPoint>& outline) {
    CSRegion r;
    r.m_PointList = Points(outline);
    r.UpdatePointArray();
    return r;
}

// Left, top (the least y), right, bottom; listed from the top-left corner.
CSRegion Box(int l, int t, int r, int b) {
    // Five points for four corners, as the last one closes the outline. Box(100, -300, 400, -100)
    // is 300 wide and 200 high, which gives the point counts and perimeters used below: 5 points
    // and a length of 1000.
    return Region({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
}

CSLine Kernel(const std::vector<CPoint>& points, int penSize = 8) {
    CSLine k;
    k.m_PointList = Points(points);
    k.SetPenSize(penSize);
    return k;
}

// The object rectangle as the strokes would give it: the elements' points,
// widened by 8.
void FitRect(CSObject& o) {
    // Regions and kernels go into one list, so the same code fits the rectangle of either type of
    // object. Outline lines are not looked at; a test that adds them afterwards leaves m_Rect as
    // it is.
    PPointList all;
    for (const CSRegion& r : o.m_Regions)
        all.insert(all.end(), r.m_PointList.begin(), r.m_PointList.end());
    for (const CSLine& k : o.m_Kernels)
        all.insert(all.end(), k.m_PointList.begin(), k.m_PointList.end());
    // Without points there is nothing to fit and m_Rect keeps its initial value.
    // BadInputGivesNeutralAnswers looks for such objects and gives them a rectangle itself.
    if (all.empty()) return;
    // Starts from a real point instead of zeros. With zeros a box at (1000, -1400) would get a
    // rectangle stretched to the origin.
    CRect u(all.front().X, all.front().Y, all.front().X, all.front().Y);
    for (const PPoint& p : all) {
        u.left = std::min(u.left, p.X);
        u.top = std::min(u.top, p.Y);
        u.right = std::max(u.right, p.X);
        u.bottom = std::max(u.bottom, p.Y);
    }
    // A straight horizontal or vertical kernel has no height or width of its own. Widened, the
    // kernel (1000, -1000)-(1100, -1000) gets the rectangle 992, -1008, 1108, -992, which is no
    // longer empty.
    u.InflateRect(8, 8);
    o.m_Rect = u;
}

// A region object built without strokes and without analysis: the type, the regions and m_Rect are
// set, everything else is as constructed. A test that needs the tight rectangle or the buffers
// sets them itself or draws the object. The rectangle is fitted last because it is read from the
// regions now in the object.
std::unique_ptr<CSObject> RegionObject(std::vector<CSRegion> regions) {
    auto o = std::make_unique<CSObject>();
    o->m_Type = ObjRegion;
    for (CSRegion& r : regions)
        o->m_Regions.push_back(std::move(r));
    FitRect(*o);
    return o;
}

// The counterpart for lines. Every kernel is also entered as an outline line, so both lists agree
// until a test changes one of them to tell which list a method reads.
std::unique_ptr<CSObject> LineObject(std::vector<CSLine> kernels) {
    auto o = std::make_unique<CSObject>();
    o->m_Type = ObjLine;
    for (CSLine& k : kernels) {
        // The copy has to come before the move on the next line; the other way round the outline
        // line would be copied from a kernel already emptied.
        o->m_OutlineLines.push_back(k);
        o->m_Kernels.push_back(std::move(k));
    }
    FitRect(*o);
    return o;
}

// Adds up all pieces, so a common area that comes back in several parts is still measured as a
// whole.
double RegionListArea(std::list<CSRegion>& regions) {
    double sum = 0;
    for (CSRegion& r : regions)
        sum += r.GetArea();
    return sum;
}

// Gives every test its own document and offers two ways to get objects: drawn through the document
// with Draw, where strokes and analysis results are needed, or built by the free functions above,
// where the coordinates must be exact.
class ObjectGeometryTest : public ::testing::Test {
protected:
    // Members are constructed in this order and destroyed in reverse, so folder and message
    // capture exist before the document and outlive it. Moving doc above them would lose that.
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    // The fixed seed, with a new fixture for every test, makes a test draw the same strokes
    // whichever other tests run.
    StrokeSynth synth{5};

    // Runs before the test body, so the setting is already 0 when Draw has an object assessed.
    void SetUp() override { GetSettings().AutoDetectText = 0; }

    // An object of the document from pen strokes, assessed as while drawing.
    CSObject* Draw(const std::vector<CStroke>& strokes) {
        // The new object is held by an owning pointer until AddObject takes it over. The plain
        // pointer returned at the end belongs to the document and must not be deleted by the test.
        auto o = doc.Sketch().NewObject();
        for (const CStroke& raw : strokes) {
            StrokePtr s = StrokeSynth::Finished(raw);
            EXPECT_NE(s, nullptr);
            // A failed EXPECT does not end the function, so the null stroke has to be kept out of
            // the object here.
            if (s) o->AddElement(s);
            synth.PauseWithinObject();
        }
        synth.PauseBetweenObjects();
        CSObject* object = doc.Sketch().AddObject(std::move(o));
        // Assessed after all strokes are in and the object belongs to the sketch; the callers rely
        // on type, kernels and measures being present on return.
        doc.AssessObject(object, -1);
        return object;
    }
    // y grows upwards, so the side is subtracted to get the lower corner: {1000, -1000} with side
    // 400 runs to {1400, -1400}.
    CSObject* DrawSquare(CPoint topLeft, int side) {
        return Draw({synth.Rectangle(topLeft, {topLeft.x + side, topLeft.y - side})});
    }
};

// ---- elements and counts ----

TEST_F(ObjectGeometryTest, ElementsAreRegionsOrKernelsByType) {
    // The type decides which list is counted. Two boxes give 2 elements and 10 points; the line
    // gives 2 + 3 = 5 kernel points.
    auto region = RegionObject({Box(100, -300, 400, -100), Box(500, -300, 600, -200)});
    auto line = LineObject({Kernel({{0, 0}, {100, 0}}), Kernel({{100, 0}, {100, -100}, {200, -100}})});
    // A third outline line without a kernel separates the two counts: GetElementCount answers 3
    // while the points still come from the two kernels.
    line->m_OutlineLines.push_back(Kernel({{0, -10}, {100, -10}}));
    auto text = RegionObject({Box(100, -300, 400, -100)});
    // The box stays in m_Regions, yet as a text object it must count no elements and no points.
    text->m_Type = ObjText;
    auto lineWithoutKernels = LineObject({});
    // The reverse case: an outline line makes the element count 1, but HasElements asks for
    // kernels and answers 0.
    lineWithoutKernels->m_OutlineLines.push_back(Kernel({{0, 0}, {10, 0}}));

    struct Case {
        const char* name;
        CSObject* object;
        int elementCount; // outline lines for a line object
        int hasElements;
        int pointCount;
    } cases[] = {
        {"region", region.get(), 2, 1, 10},
        {"line", line.get(), 3, 1, 5},
        {"text", text.get(), 0, 0, 0},
        {"line without kernels", lineWithoutKernels.get(), 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.object->GetElementCount(), c.elementCount);
        EXPECT_EQ(c.object->HasElements(), c.hasElements);
        EXPECT_EQ(c.object->GetPointCount(), c.pointCount);
        // One point is in the list beforehand, so the size shows that GetAllPoints appends: for
        // the region object 1 + 10 = 11.
        PPointList all = Points({{7, 7}});
        c.object->GetAllPoints(all);
        EXPECT_EQ(static_cast<int>(all.size()), 1 + c.pointCount);
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ObjectGeometryTest, ElementsAtAPointAndOfAnEdge) {
    // The two kernels share the point (100, 0), so one position can belong to several elements.
    auto line = LineObject({Kernel({{0, 0}, {100, 0}}), Kernel({{100, 0}, {100, -100}, {200, -100}})});
    std::list<CSElement*> found;
    EXPECT_EQ(line->GetElementsAt({100, 0}, found), 2);
    EXPECT_EQ(line->GetElementsAt({200, -100}, found), 1);
    // The list is extended and not cleared between calls: 2 from the first call and 1 from the
    // second make 3, while the answer counts the newly found ones.
    EXPECT_EQ(found.size(), 3u);
    EXPECT_EQ(found.back(), &line->m_Kernels.back());
    // (50, 0) lies on the first kernel but is not one of its points, and only points are compared.
    EXPECT_EQ(line->GetElementsAt({50, 0}, found), 0);

    // The edge is given against the kernel's own direction and is still found. (100, 0) belongs to
    // both kernels, but just the second one has (100, -100) next to it.
    EXPECT_EQ(line->FindElement({100, -100}, {100, 0}), &line->m_Kernels.back());
    EXPECT_EQ(line->FindElement({0, 0}, {100, 0}), &line->m_Kernels.front());
    // Both points exist, but in different kernels, so they form no edge.
    EXPECT_EQ(line->FindElement({0, 0}, {200, -100}), nullptr);

    // The kernels are still there; with the type changed they are no longer searched.
    line->m_Type = ObjText;
    EXPECT_EQ(line->GetElementsAt({100, 0}, found), 0);
    EXPECT_EQ(line->FindElement({0, 0}, {100, 0}), nullptr);
}

TEST_F(ObjectGeometryTest, CachedRectanglesAndCentre) {
    auto region = RegionObject({Box(100, -300, 400, -100), Box(500, -350, 600, -200)});
    // Each element's rectangle is widened by 20, the union by the pen width 6.
    const CRect expected(100 - 26, -350 - 26, 600 + 26, -100 + 26);
    EXPECT_EQ(region->GetRegionRect(), expected);
    EXPECT_EQ(region->GetElementRect(), expected);
    // The middle of the widened union: (74 + 626) / 2 = 350 and (-376 - 74) / 2 = -225.
    EXPECT_EQ(region->GetCenter(), CPoint(350, -225));
    // Cached: a change of the regions shows only after the reset.
    region->m_Regions.pop_back();
    EXPECT_EQ(region->GetRegionRect(), expected);
    // Whoever changes the regions must reset the cached rectangles. Only then does the second box
    // drop out, leaving 100 - 26 = 74 to 400 + 26 = 426.
    region->ResetCachedRects();
    EXPECT_EQ(region->GetRegionRect(), CRect(74, -326, 426, -74));

    auto line = LineObject({Kernel({{0, -50}, {100, -50}})});
    // The outline lines are replaced so that they reach further than the kernels; otherwise the
    // two rectangles would be equal and could not be told apart.
    line->m_OutlineLines.clear();
    line->m_OutlineLines.push_back(Kernel({{0, 0}, {300, -100}}));
    EXPECT_EQ(line->GetOutlineRect(), CRect(-26, -126, 326, 26));
    EXPECT_EQ(line->GetKernelRect(), CRect(-26, -76, 126, -24));
    // A line object's element rectangle is that of its outline lines.
    EXPECT_EQ(line->GetElementRect(), line->GetOutlineRect());
    // Taken from the outline lines: (-26 + 326) / 2 = 150. The kernel's rectangle would have given
    // 50.
    EXPECT_EQ(line->GetCenter(), CPoint(150, -50));

    // Without elements the centre falls back to m_Rect, halved in whole numbers towards zero: 31 /
    // 2 = 15 and -41 / 2 = -20. The element rectangles stay null.
    CSObject other;
    other.m_Rect = CRect(10, -31, 21, -10);
    EXPECT_TRUE(other.GetElementRect().IsRectNull());
    EXPECT_EQ(other.GetCenter(), CPoint(15, -20));
    EXPECT_TRUE(other.GetRegionRect().IsRectNull());
}

TEST_F(ObjectGeometryTest, RegionIterationAndDrawing) {
    auto region = RegionObject({Box(100, -300, 400, -100), Box(500, -350, 600, -200)});
    // A null position asks for the first region and stays null, so the caller has to store the
    // returned pointer before going on. From then on the call moves the position itself, and past
    // the last region both position and answer are null.
    CSRegion* position = nullptr;
    CSRegion* first = region->GetNextRegion(position);
    EXPECT_EQ(first, &region->m_Regions.front());
    EXPECT_EQ(position, nullptr);
    position = first;
    EXPECT_EQ(region->GetNextRegion(position), &region->m_Regions.back());
    EXPECT_EQ(position, &region->m_Regions.back());
    EXPECT_EQ(region->GetNextRegion(position), nullptr);
    EXPECT_EQ(position, nullptr);
    // A region with usable points that does not belong to the object: it ends the iteration and,
    // further down, is not drawn.
    CSRegion stranger = Box(0, -10, 10, 0);
    position = &stranger;
    EXPECT_EQ(region->GetNextRegion(position), nullptr);

    RecordingCanvas dc;
    region->DrawRegion(dc, &region->m_Regions.back(), 1);
    const auto lines = dc.CallsOf(RecordingCanvas::Op::LineTo);
    ASSERT_EQ(lines.size(), 0u); // the box's points carry no PF_LINETO
    // Every one of the box's five points becomes a move, since none is marked as reached by a
    // line.
    ASSERT_EQ(dc.Count(RecordingCanvas::Op::MoveTo), 5u);
    const auto pens = dc.CallsOf(RecordingCanvas::Op::CreatePen);
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(pens[0].pen.color, region->m_Colors[4]);
    EXPECT_EQ(pens[0].pen.width, region->m_LineWidth);
    dc.Clear();
    // Neither a foreign region nor null may leave a trace on the canvas, not even the creation of
    // a pen.
    region->DrawRegion(dc, &stranger, 0);
    region->DrawRegion(dc, nullptr, 0);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST_F(ObjectGeometryTest, RegionArraysFollowTheirPoints) {
    auto region = RegionObject({Box(100, -300, 400, -100)});
    // First and last point are the same corner, so both are moved to keep the outline closed.
    region->m_Regions.front().m_PointList.front().X = 90;
    region->m_Regions.front().m_PointList.back().X = 90;
    // The array still holds the old corner: changing the list does not reach it until it is
    // rebuilt.
    ASSERT_EQ(region->m_Regions.front().GetPointArray().front().x, 100);
    region->m_Type = ObjLine; // only a region object's arrays are rebuilt
    region->UpdateRegionArrays();
    EXPECT_EQ(region->m_Regions.front().GetPointArray().front().x, 100);
    region->m_Type = ObjRegion;
    region->UpdateRegionArrays();
    EXPECT_EQ(region->m_Regions.front().GetPointArray().front().x, 90);
    EXPECT_EQ(region->m_Regions.front().GetPointArray().size(), 5u);
}

// ---- distances and nearest elements ----

TEST_F(ObjectGeometryTest, NearestElementAnswersWithinTheSelectionThreshold) {
    // The line gives the distances around the limit. From (994, -981) it is sqrt(36 + 361), just
    // below 20, and answers 1; from (988, -984) it is sqrt(144 + 256) = 20 exactly and answers 0.
    auto line = LineObject({Kernel({{1000, -1000}, {1100, -1000}})});
    // The second box lies within the first, so (1200, -1200) is inside both and the order of the
    // regions decides.
    auto region = RegionObject({Box(1000, -1400, 1400, -1000), Box(1100, -1300, 1300, -1100)});
    // The gap between the boxes runs from x 1400 to 1500. Its middle, 1450, is 50 from either box,
    // and the tie goes to the one listed first.
    auto far = RegionObject({Box(1000, -1400, 1400, -1000), Box(1500, -1400, 1600, -1000)});
    CSObject text;
    text.m_Type = ObjText;
    struct Case {
        const char* name;
        CSObject* object;
        CPoint point;
        int answer;
        // Distance and element are reported even when the answer is 0; the answer just says
        // whether the distance is below the threshold.
        double distance;
        const CSElement* element;
    } cases[] = {
        // Beyond the kernel's start, sqrt(6^2 + 19^2) from it.
        {"19.9 from a kernel", line.get(), {994, -981}, 1, std::sqrt(397.0), &line->m_Kernels.front()},
        {"20 from a kernel", line.get(), {988, -984}, 0, 20.0, &line->m_Kernels.front()},
        {"on a kernel", line.get(), {1050, -1000}, 1, 0.0, &line->m_Kernels.front()},
        // Inside both regions: the first one ends the search.
        {"inside a region", region.get(), {1200, -1200}, 1, 0.0, &region->m_Regions.front()},
        {"near the second region", far.get(), {1490, -1200}, 1, 10.0, &far->m_Regions.back()},
        {"far from every region", far.get(), {1450, -1200}, 0, 50.0, &far->m_Regions.front()},
        {"text", &text, {0, 0}, 0, 0.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSElement* element = reinterpret_cast<CSElement*>(&text); // must be overwritten
        // A negative start value shows that the distance is written in every case, including the
        // text object, where it becomes 0.
        double distance = -5;
        EXPECT_EQ(c.object->GetNearestElement(element, c.point, distance), c.answer);
        EXPECT_DOUBLE_EQ(distance, c.distance);
        EXPECT_EQ(element, c.element);
    }
}

TEST_F(ObjectGeometryTest, NearestPointAndDistances) {
    auto region = RegionObject({Box(1000, -1400, 1400, -1000)});
    double d = 0;
    // The point is 50 above the top edge, so the nearest outline point is straight below it, and
    // not a corner.
    EXPECT_EQ(region->GetNearestPoint({1200, -950}, d), CPoint(1200, -1000));
    EXPECT_DOUBLE_EQ(d, 50.0);
    // Inside, the distance is to the outline.
    EXPECT_DOUBLE_EQ(region->GetMinDistance({1200, -1010}), 10.0);
    EXPECT_DOUBLE_EQ(region->GetMinDistance({1450, -1000}), 50.0);

    // Without elements the nearest point is (0, 0), which could also be a real position. The
    // distance tells the two apart, so a caller has to look at that.
    CSObject empty;
    EXPECT_EQ(empty.GetNearestPoint({5, 5}, d), CPoint(0, 0));
    EXPECT_EQ(d, UndefinedDistance);
    EXPECT_EQ(empty.GetMinDistance({5, 5}), UndefinedDistance);
    EXPECT_EQ(empty.GetStrokeDistance({5, 5}), UndefinedDistance);

    // GetStrokeDistance measures to the strokes, which the objects built by hand do not have, so
    // this one is drawn. The tolerance leaves room for the synthesised line.
    CSObject* drawn = Draw({synth.Line({100, -100}, {500, -100})});
    EXPECT_NEAR(drawn->GetStrokeDistance({300, -140}), 40.0, 1.5);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ObjectGeometryTest, NeighbourPointsAndSegmentCrossings) {
    // The outline runs (1000, -1400), (1400, -1400), (1400, -1000) and on, so the neighbours of
    // its second corner are the points before and after it in the list.
    auto region = RegionObject({Box(1000, -1400, 1400, -1000)});
    CPoint prev, next;
    EXPECT_EQ(region->GetNeighbourPoints({1400, -1400}, prev, next), 1);
    EXPECT_EQ(prev, CPoint(1000, -1400));
    EXPECT_EQ(next, CPoint(1400, -1000));
    // On the outline but not a point of it: the answer is 0.
    EXPECT_EQ(region->GetNeighbourPoints({1200, -1400}, prev, next), 0);

    auto line = LineObject({Kernel({{0, 0}, {100, 0}}), Kernel({{200, 0}, {300, 0}, {300, -100}})});
    // (200, 0) begins the second kernel and has no point before it, which is answered by 2 instead
    // of 1.
    EXPECT_EQ(line->GetNeighbourPoints({200, 0}, prev, next), 2);
    EXPECT_EQ(line->GetNeighbourPoints({300, 0}, prev, next), 1);
    EXPECT_EQ(prev, CPoint(200, 0));
    EXPECT_EQ(next, CPoint(300, -100));

    // Starts at a value that is neither a crossing nor the origin, so the checks below show that
    // the point is set on a hit and set to (0, 0) on a miss.
    CPoint crossing(9, 9);
    EXPECT_EQ(line->IntersectSegment({250, 50}, {250, -50}, crossing), 1);
    EXPECT_EQ(crossing, CPoint(250, 0));
    EXPECT_EQ(line->IntersectSegment({50, -50}, {150, -50}, crossing), 0);
    EXPECT_EQ(crossing, CPoint(0, 0));
    // This segment lies along the first kernel, so there is no single crossing; such an overlap is
    // answered by 2.
    EXPECT_EQ(line->IntersectSegment({20, 0}, {60, 0}, crossing), 2);
}

// ---- inside lengths ----

TEST_F(ObjectGeometryTest, InsideLengthSamplesAnEdgeOf25AtItsThirds) {
    // With m_MaxInterval 10 the edge (1000, -1000)-(1025, -1000) is sampled
    // at x 1000, 1008, 1016 and 1025; a vertical kernel at x meets the
    // samples within 8 units of it.
    struct Case {
        int kernelX;
        double meet;
    } cases[] = {
        {1004, 8.0}, // 1000 and 1008 meet
        {1012, 8.0}, // 1008 and 1016
        {1021, 9.0}, // 1016 and 1025: 16 is a third truncated
        {1100, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kernelX);
        auto line = LineObject({Kernel({{c.kernelX, -1100}, {c.kernelX, -900}})});
        double meet = -1;
        // A line encloses nothing, so the inside length is 0 and the result is in meet. A piece
        // between two samples counts if both of them meet the kernel: at 1012 the samples 1008 and
        // 1016 are 4 away, 1000 and 1025 are 12 and 13 away, so just the middle piece of 8 counts.
        EXPECT_EQ(line->GetInsideLength(CPoint(1000, -1000), CPoint(1025, -1000), meet), 0.0);
        EXPECT_DOUBLE_EQ(meet, c.meet);
    }
    // Not longer than the interval: the two ends only; so too for an
    // interval that is no length at all.
    auto line = LineObject({Kernel({{1005, -1100}, {1005, -900}})});
    double meet = -1;
    line->GetInsideLength(CPoint(1000, -1000), CPoint(1010, -1000), meet);
    // The edge is exactly as long as the interval. Its two ends are 5 from the kernel at 1005, so
    // both meet it and the full 10 counts.
    EXPECT_DOUBLE_EQ(meet, 10.0);
    // None of these values can be used to divide an edge into pieces. The setting is read on each
    // call, so changing it here takes effect at once.
    for (double interval : {0.0, -10.0, std::nan("")}) {
        SCOPED_TRACE(interval);
        GetSettings().m_MaxInterval = interval;
        line->GetInsideLength(CPoint(1000, -1000), CPoint(1010, -1000), meet);
        EXPECT_DOUBLE_EQ(meet, 10.0);
    }
}

TEST_F(ObjectGeometryTest, InsideLengthOfEdgesPolylinesAndObjects) {
    // The first edge below is 30 across and 40 up, so 50 long, and stays far from the outline,
    // hence nothing in meet.
    auto region = RegionObject({Box(1000, -1400, 1400, -1000)});
    double meet = -1;
    // Both ends inside: the whole edge counts.
    EXPECT_DOUBLE_EQ(region->GetInsideLength(CPoint(1100, -1200), CPoint(1130, -1160), meet), 50.0);
    EXPECT_DOUBLE_EQ(meet, 0.0);
    // One end outside: the part up to the outline counts.
    EXPECT_DOUBLE_EQ(region->GetInsideLength(CPoint(1100, -1200), CPoint(1500, -1200), meet), 300.0);
    // Both ends inside, the edge leaving and entering again: only what is
    // inside counts.
    auto notched = RegionObject({Region({{1000, -1000}, {1400, -1000}, {1400, -1400}, {1250, -1400},
                                         {1250, -1100}, {1150, -1100}, {1150, -1400}, {1000, -1400},
                                         {1000, -1000}})});
    // The notch is open between x 1150 and 1250 at this height: 50 inside, 100 outside, 50 inside
    // again.
    EXPECT_DOUBLE_EQ(notched->GetInsideLength(CPoint(1100, -1200), CPoint(1300, -1200), meet), 100.0);
    // An end on the outline (a crossing put into the line) counts by the
    // rest of the edge.
    EXPECT_DOUBLE_EQ(region->GetInsideLength(CPoint(1400, -1200), CPoint(1300, -1200), meet), 100.0);
    // The same starting point as before, but the edge leads outwards, so starting on the outline
    // adds nothing.
    EXPECT_DOUBLE_EQ(region->GetInsideLength(CPoint(1400, -1200), CPoint(1500, -1200), meet), 0.0);

    // A polyline with a repeated point; its last edge runs along the outline.
    const PPointList path =
        Points({{1100, -1200}, {1100, -1200}, {1300, -1200}, {1300, -1003}, {1100, -1003}});
    // Edge by edge: the repeated point adds 0, then 1100 to 1300 gives 200, -1200 to -1003 gives
    // 197, and the way back gives 200.
    EXPECT_DOUBLE_EQ(region->GetInsideLength(path, meet), 200.0 + 197.0 + 200.0);
    // The last edge is 3 below the top edge of the box and is counted twice, as inside and as met.
    // The lengths are therefore not shares of one total and must not be added up.
    EXPECT_DOUBLE_EQ(meet, 200.0);
    // One point makes no edge. Both results are 0, so meet does not keep the 200 from the call
    // before.
    EXPECT_EQ(region->GetInsideLength(Points({{1100, -1200}}), meet), 0.0);
    EXPECT_EQ(meet, 0.0);

    // A road's kernel inside the region, along its top edge.
    auto road = LineObject({Kernel({{1100, -1003}, {1300, -1003}})});
    EXPECT_DOUBLE_EQ(road->GetInsideLength(region.get(), meet), 200.0);
    EXPECT_DOUBLE_EQ(meet, 200.0);
    // Rectangles apart, no elements, no partner: nothing.
    auto away = LineObject({Kernel({{3000, -1003}, {3300, -1003}})});
    EXPECT_EQ(away->GetInsideLength(region.get(), meet), 0.0);
    EXPECT_EQ(meet, 0.0);
    CSObject empty;
    // With the region's own rectangle the two overlap, so the 0 comes from the missing elements
    // and not from rectangles lying apart.
    empty.m_Rect = region->m_Rect;
    EXPECT_EQ(empty.GetInsideLength(region.get(), meet), 0.0);
    EXPECT_EQ(road->GetInsideLength(static_cast<CSObject*>(nullptr), meet), 0.0);
    EXPECT_TRUE(messages.Texts().empty());
}

// ---- intersections ----

TEST_F(ObjectGeometryTest, RegionIntersectionsOfDrawnObjects) {
    // The squares share x 1200 to 1400 and y -1400 to -1200, so the common part is 200 by 200. The
    // 5 percent allow for the synthesised pen strokes.
    CSObject* a = DrawSquare({1000, -1000}, 400);
    CSObject* b = DrawSquare({1200, -1200}, 400);
    CSObject* apart = DrawSquare({3000, -1000}, 400);
    CSObject* road = Draw({synth.Line({900, -1300}, {1500, -1300})});
    ASSERT_EQ(a->m_Type, ObjRegion);
    ASSERT_EQ(b->m_Type, ObjRegion);
    ASSERT_EQ(road->m_Type, ObjLine);

    std::list<CSRegion> common;
    ASSERT_EQ(a->GetRegionIntersections(b, common), 1);
    EXPECT_NEAR(RegionListArea(common), 200.0 * 200.0, 0.05 * 200.0 * 200.0);
    // The same list is passed again and the area is still one overlap, not two: the call replaces
    // what the list held.
    EXPECT_EQ(b->GetRegionIntersections(a, common), 1);
    EXPECT_NEAR(RegionListArea(common), 200.0 * 200.0, 0.05 * 200.0 * 200.0);

    // The road answers with its buffer: 400 of its 600 units lie in the square.
    ASSERT_EQ(road->m_BufferRegions.size(), 1u);
    // The buffer is measured and not assumed, so the expected share stays right if its width
    // changes.
    const double buffer = road->m_BufferRegions.front().GetArea();
    ASSERT_GT(buffer, 0.0);
    ASSERT_EQ(road->GetRegionIntersections(a, common), 1);
    EXPECT_NEAR(RegionListArea(common), buffer * 400.0 / 600.0, 0.1 * buffer);

    EXPECT_EQ(a->GetRegionIntersections(apart, common), 0);
    EXPECT_TRUE(common.empty());
    EXPECT_EQ(a->GetRegionIntersections(nullptr, common), 0);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

TEST_F(ObjectGeometryTest, ClippingByARegion) {
    auto region = RegionObject({Box(1000, -1400, 1400, -1000)});
    // Overlaps the region in x 1200 to 1400 and y -1200 to -1000, which gives the 200 by 200
    // expected below.
    CSRegion clip = Box(1200, -1200, 1600, -800);
    // Two empty regions stand in the list at the start, so an answer of 1 with the right area at
    // the front shows that old content is dropped.
    std::list<CSRegion> parts(2);
    ASSERT_EQ(region->ClipRegions(clip, parts), 1);
    EXPECT_DOUBLE_EQ(parts.front().GetArea(), 200.0 * 200.0);
    CSRegion empty;
    EXPECT_EQ(region->ClipRegions(empty, parts), 0);
    // A failed clip has to empty the list too; otherwise the part from the call before would pass
    // for a result.
    EXPECT_TRUE(parts.empty());
    CSRegion away = Box(5000, -5200, 5200, -5000);
    EXPECT_EQ(region->ClipRegions(away, parts), 0);

    auto line = LineObject({Kernel({{900, -1100}, {1500, -1100}})});
    std::list<CSLine> pieces;
    ASSERT_EQ(line->ClipKernels(clip, pieces), 1);
    // The piece begins where the kernel enters the clip at 1200 and stops at the kernel's own end,
    // 1500, though the clip reaches to 1600.
    for (const PPoint& p : pieces.front().m_PointList) {
        EXPECT_GE(p.X, 1200);
        EXPECT_LE(p.X, 1500);
    }
    EXPECT_EQ(region->ClipKernels(clip, pieces), 0); // no kernels
}

TEST_F(ObjectGeometryTest, CrossingsBecomePointsOfBothOutlines) {
    // The kernels cross at (50, -50), a point neither of them has. Inserting it into both makes 3
    // points out of 2 in each.
    auto cross = LineObject({Kernel({{0, -50}, {100, -50}}), Kernel({{50, 0}, {50, -100}})});
    cross->InsertKernelIntersections();
    EXPECT_EQ(cross->m_Kernels.front().m_PointList.size(), 3u);
    EXPECT_EQ(cross->m_Kernels.back().m_PointList.size(), 3u);
    EXPECT_TRUE(cross->m_Kernels.back().HasPoint({50, -50}));

    // The road runs at y -50 through a box from x 20 to 80, so it enters at (20, -50) and leaves
    // at (80, -50).
    auto region = RegionObject({Box(20, -80, 80, -20)});
    auto road = LineObject({Kernel({{0, -50}, {100, -50}})});
    road->InsertIntersectionsWith(region.get());
    EXPECT_TRUE(road->m_Kernels.front().HasPoint({20, -50}));
    EXPECT_TRUE(road->m_Kernels.front().HasPoint({80, -50}));
    EXPECT_TRUE(region->m_Regions.front().HasPoint({80, -50}));
    // The points go into the region's list, so its array has to be rebuilt as well; a difference
    // in size would mean that later calls work on the old outline.
    EXPECT_EQ(region->m_Regions.front().GetPointArray().size(), region->m_Regions.front().m_PointList.size());

    // A partner without elements and a null partner must both leave the road's points alone.
    CSObject empty;
    const size_t before = road->m_Kernels.front().m_PointList.size();
    road->InsertIntersectionsWith(&empty);
    road->InsertIntersectionsWith(nullptr);
    EXPECT_EQ(road->m_Kernels.front().m_PointList.size(), before);
}

TEST_F(ObjectGeometryTest, ElementEdgesBecomeConstrainedMeshEdges) {
    const std::vector<CPoint2> frame = {{0, -3000}, {3000, -3000}, {3000, 0}, {0, 0}};
    CDelaunayMesh* mesh = DelaunayCreate(static_cast<int>(frame.size()), frame.data());
    // An ASSERT, since the calls that follow would be made with the null mesh.
    ASSERT_NE(mesh, nullptr);
    auto region = RegionObject({Box(1000, -1400, 1400, -1000)});
    AddEdgesToMesh(*region, mesh);
    AddEdgesToMesh(*region, nullptr);
    MeshEdgeList edges;
    // The edges are copied out before the mesh is deleted, and the checks below read this list
    // alone.
    DelaunayUpdateEdges(mesh, &edges, 0, 0, 1.0);
    DelaunayDelete(mesh);
    // Looks for an edge between two points in the list, in either direction, because the mesh may
    // store it the other way round from the outline. A non-zero edgeClass is what counts as
    // constrained.
    auto constrained = [&](CPoint p, CPoint q) {
        for (const MeshEdge& e : edges) {
            const bool forward = e.x1 == p.x && e.y1 == p.y && e.x2 == q.x && e.y2 == q.y;
            const bool backward = e.x1 == q.x && e.y1 == q.y && e.x2 == p.x && e.y2 == p.y;
            if ((forward || backward) && e.edgeClass != 0) return true;
        }
        return false;
    };
    const PPointList& outline = region->m_Regions.front().m_PointList;
    // Starts at the second point so that std::prev is valid; the five outline points give four
    // edges to look for.
    for (auto it = std::next(outline.begin()); it != outline.end(); ++it)
        EXPECT_TRUE(constrained(std::prev(it)->Pt(), it->Pt())) << it->X << ", " << it->Y;
}

// ---- lengths ----

TEST_F(ObjectGeometryTest, TotalAndDescriptionLengthsAreCached) {
    auto region = RegionObject({Box(100, -300, 400, -100), Box(500, -300, 600, -200)});
    // Perimeters: 2 * (300 + 200) = 1000 and 2 * (100 + 100) = 400.
    EXPECT_DOUBLE_EQ(region->GetTotalLength(), 1000.0 + 400.0);
    EXPECT_DOUBLE_EQ(region->GetDescrLength(), 1400.0);
    region->m_Regions.pop_back();
    // The second box is gone, but the stored length is returned until RecalcLength measures again
    // and overwrites m_ElementLength.
    EXPECT_DOUBLE_EQ(region->GetTotalLength(), 1400.0);
    EXPECT_DOUBLE_EQ(region->RecalcLength(), 1000.0);
    EXPECT_DOUBLE_EQ(region->m_ElementLength, 1000.0);

    // The analysis of a line object measures its kernels.
    CSObject* road = Draw({synth.Line({100, -100}, {900, -100})});
    ASSERT_EQ(road->m_Type, ObjLine);
    // Summed by hand, because the number and course of the kernels follow from the analysis of a
    // synthesised stroke.
    double kernels = 0;
    for (CSLine& k : road->m_Kernels)
        kernels += k.GetLength();
    EXPECT_DOUBLE_EQ(road->m_ElementLength, kernels);
    EXPECT_DOUBLE_EQ(road->m_DescriptionLength, kernels);
    EXPECT_DOUBLE_EQ(road->GetTotalLength(), kernels);

    CSObject text;
    text.m_Type = ObjText;
    EXPECT_EQ(text.RecalcLength(), 0.0);
}

// ---- orientation, completeness and weight ----

TEST_F(ObjectGeometryTest, OrientationIsTheMainAxisBelow180Degrees) {
    // A tight rectangle whose first axis points 190 degrees from north.
    auto region = RegionObject({Box(800, -2000, 1200, -1000)});
    region->m_TMBR.Area = 1.0;
    // The axis runs 174 west and 985 south, which is 180 + 10 degrees from north. Being at or
    // above 180 it is turned round by 180 and gives 10.
    region->m_TMBR.Midpoints[0] = CPoint(1000, -1000);
    region->m_TMBR.Midpoints[1] = CPoint(1000 - 174, -1000 - 985);
    EXPECT_NEAR(region->GetOrientation(), 10.0, 0.05);
    EXPECT_NEAR(region->m_Orientation, 10.0, 0.05);
    // The axis now points due north and would give 0; the 10 still returned is the stored value.
    region->m_TMBR.Midpoints[1] = CPoint(1000, 0);
    EXPECT_NEAR(region->GetOrientation(), 10.0, 0.05); // cached

    auto line = LineObject({Kernel({{1000, -1000}, {1000, -2000}})});
    // LineObject does not set the end points, and the direction of a line object is taken from
    // them and not from the kernel. The object closed below leaves them as constructed.
    line->m_StartPoint = CPoint(1000, -1000);
    line->m_EndPoint = CPoint(1000, -2000);
    EXPECT_DOUBLE_EQ(line->GetOrientation(), 0.0); // south, 180, folds to 0
    auto closed = LineObject({Kernel({{1000, -1000}, {1000, -2000}})});
    EXPECT_DOUBLE_EQ(closed->GetOrientation(), 0.0); // no direction: 0

    auto text = RegionObject({Box(800, -2000, 1200, -1000)});
    text->m_Type = ObjText;
    // -1 means that there is no orientation at all, as for text or a region object without
    // regions. This differs from the 0 of a line whose ends coincide, so callers have to test for
    // it before using the angle.
    EXPECT_EQ(text->GetOrientation(), -1.0);
    CSObject empty;
    empty.m_Type = ObjRegion;
    EXPECT_EQ(empty.GetOrientation(), -1.0);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ObjectGeometryTest, CompletenessAndWeight) {
    using Scores = std::array<int, 7>;
    CSObject* square = DrawSquare({1000, -1000}, 400);
    square->AddAnnotation("Lake");
    CSObject* road = Draw({synth.Line({100, -3000}, {900, -3000})});
    CSObject text;
    text.m_Type = ObjText;
    text.AddAnnotation("Name");
    struct Case {
        const char* name;
        CSObject* object;
        Scores scores; // interpretation, annotation, location, shape, area, length, direction
    } cases[] = {
        {"annotated region", square, {0, 100, 0, 0, 100, 0, 100}},
        {"line", road, {0, 0, 0, 0, 0, 100, 100}},
        {"text", &text, {0, 100, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from 55 everywhere, so a score that is not written shows up, including those that
        // should become 0.
        c.object->m_Completeness.fill(55);
        c.object->m_Weight = 30;
        c.object->UpdateCompleteness();
        EXPECT_EQ(c.object->m_Completeness, c.scores);
        // UpdateCompleteness also puts the weight back to 100, whatever the scores are.
        EXPECT_EQ(c.object->m_Weight, 100);
    }
    square->m_Weight = 30;
    square->m_Description.Weight = 30;
    // The weight is kept in two places, in the object and in its description, and both have to be
    // reset.
    square->ResetWeight();
    EXPECT_EQ(square->m_Weight, 100);
    EXPECT_EQ(square->m_Description.Weight, 100);
}

// ---- annotations ----

TEST_F(ObjectGeometryTest, AnnotationRules) {
    using List = std::vector<std::string>;
    // The rule behind the table: the current annotation is the first in the list, or empty if the
    // list is. Set works on that first entry, so "C" on A, B gives C, B and an empty text removes
    // A. Adding an empty text does nothing, so there the current one stays as it was.
    enum Op { Add, Set, Remove, Clear };
    struct Case {
        const char* name;
        List before;
        Op op;
        const char* text;
        List after;
        const char* current;
        int answer; // of RemoveAnnotation
    } cases[] = {
        {"add one present", {"A"}, Add, "A", {"A"}, "A", 0},
        {"add keeps the first current", {"A"}, Add, "B", {"A", "B"}, "A", 0},
        {"add empty", {}, Add, "", {}, "stale", 0},
        {"set empty of two", {"A", "B"}, Set, "", {"B"}, "B", 0},
        {"set empty of one", {"A"}, Set, "", {}, "", 0},
        {"set empty of none", {}, Set, "", {}, "", 0},
        {"set replaces the first", {"A", "B"}, Set, "C", {"C", "B"}, "C", 0},
        {"set on none", {}, Set, "C", {"C"}, "C", 0},
        {"remove of two", {"A", "B"}, Remove, "", {"B"}, "B", 1},
        {"remove of one", {"A"}, Remove, "", {}, "", 1},
        {"remove of none", {}, Remove, "", {}, "", 0},
        {"clear", {"A", "B"}, Clear, "", {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSObject o;
        for (const std::string& t : c.before)
            o.AddAnnotation(t);
        // With an empty list the current text is set by hand to something that does not belong
        // there. Add with an empty text must leave it, the other operations have to overwrite it.
        if (c.before.empty()) o.m_Annotation = "stale";
        // Stays 0 for the operations without an answer, as the table expects.
        int answer = 0;
        switch (c.op) {
        case Add:
            o.AddAnnotation(c.text);
            break;
        case Set:
            o.SetAnnotation(c.text);
            break;
        case Remove:
            answer = o.RemoveAnnotation();
            break;
        case Clear:
            o.ClearAnnotations();
            break;
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(List(o.m_Annotations.begin(), o.m_Annotations.end()), c.after);
        EXPECT_EQ(o.m_Annotation, c.current);
    }
}

// ---- clearing and changing the strokes ----

TEST_F(ObjectGeometryTest, ResetToTextLeavesAPlainTextObject) {
    CSObject* square = DrawSquare({1000, -1000}, 400);
    ASSERT_EQ(square->m_Type, ObjRegion);
    ASSERT_FALSE(square->m_Kernels.empty());
    // These calls fill the stored rectangle, length, orientation and scores. Without them the
    // checks after the reset would be met by values that had not been set in the first place.
    square->GetRegionRect();
    square->GetTotalLength();
    square->GetOrientation();
    square->UpdateCompleteness();
    square->m_Weight = 20;
    square->m_Interpretation = "Lake";
    const size_t strokes = square->m_StrokeList.size();

    // Drops everything derived from the strokes but keeps the strokes themselves, so their number
    // is compared with the one from before.
    square->ResetToText();
    EXPECT_EQ(square->m_Type, ObjText);
    EXPECT_EQ(square->m_Flags, 0);
    EXPECT_TRUE(square->m_Regions.empty());
    EXPECT_TRUE(square->m_Kernels.empty());
    EXPECT_TRUE(square->m_Segments.empty());
    EXPECT_TRUE(square->m_OutlineLines.empty());
    EXPECT_TRUE(square->m_BufferRegions.empty());
    EXPECT_TRUE(square->m_TMBRList.empty());
    EXPECT_TRUE(square->m_ConvexHull.m_PointList.empty());
    EXPECT_EQ(square->m_TMBR, TMBRRecord());
    EXPECT_TRUE(square->m_RegionRect.IsRectNull());
    EXPECT_EQ(square->m_Area, 0.0);
    EXPECT_EQ(square->m_ElementLength, 0.0);
    EXPECT_EQ(square->m_Length, 0.0);
    // Direction and orientation go back to -1, because 0 would be a real angle, north.
    EXPECT_EQ(square->m_Direction, -1.0);
    EXPECT_EQ(square->m_Orientation, -1.0);
    EXPECT_EQ(square->m_Completeness, (std::array<int, 7>{}));
    EXPECT_EQ(square->m_Weight, 100);
    EXPECT_EQ(square->m_Interpretation, NoInterpretationText);
    EXPECT_EQ(square->m_Location, NoLocationText);
    EXPECT_EQ(square->m_StrokeList.size(), strokes);
    EXPECT_EQ(square->GetElementCount(), 0);
}

TEST_F(ObjectGeometryTest, RemoveStrokeAndPenSize) {
    CSObject* o = Draw({synth.Line({100, -100}, {500, -100}), synth.Line({100, -400}, {500, -900})});
    ASSERT_EQ(o->GetStrokeCount(), 2);
    // Holds a share of the stroke, so its points can still be examined after the object has let go
    // of it.
    StrokePtr last = o->m_StrokeList.back();
    StrokePtr stranger = std::make_shared<CStroke>(synth.Line({0, 0}, {10, 0}));
    // Null and a stroke of no object are answered by 0, and the count must not change.
    EXPECT_EQ(o->RemoveStroke(nullptr), 0);
    EXPECT_EQ(o->RemoveStroke(stranger), 0);
    EXPECT_EQ(o->GetStrokeCount(), 2);
    EXPECT_EQ(o->RemoveStroke(last), 1);
    EXPECT_EQ(o->GetStrokeCount(), 1);
    // The classification rested on both strokes, so it is taken back; the object has to be
    // assessed again before its type can be used.
    EXPECT_EQ(o->m_Type, ObjUnclassified);
    EXPECT_EQ(o->m_Rect.bottom, o->m_StrokeList.front()->GetHitRect().bottom + 3);
    // The removed stroke reached down to -900, so a height below 100 shows that the rectangle was
    // fitted anew to the flat stroke that is left.
    EXPECT_LT(o->m_Rect.Height(), 100);
    EXPECT_FALSE(last->m_PointList.empty()); // the caller still holds it
    CSObject empty;
    EXPECT_EQ(empty.RemoveStroke(last), 0);

    // The size is written into every point as well as into the stroke, and the two have to agree.
    o->SetPenSize(11);
    for (const PPoint& p : o->m_StrokeList.front()->m_PointList)
        EXPECT_EQ(p.PenSize, 11);
    EXPECT_EQ(o->m_StrokeList.front()->m_PenSize, 11);
}

TEST_F(ObjectGeometryTest, RotateBy90ThenReassessTurnsTheMainAxis) {
    CSObject* o = Draw({synth.Rectangle({1000, -1000}, {1600, -1200})});
    ASSERT_EQ(o->m_Type, ObjRegion);
    // The rectangle is 600 wide and 200 high, so its main axis runs east, 90 degrees.
    EXPECT_NEAR(o->GetOrientation(), 90.0, 2.0);
    const double area = o->GetArea();
    const CRect before = o->m_Rect;

    o->RotateAboutCenter(90.0);
    // The turn changes the strokes, while the orientation just read is stored. The old results
    // have to be discarded and the geometry brought up to date before the object is assessed, or
    // the 90 degrees would still be returned.
    o->ResetAnalysis(ObjUnclassified);
    o->UpdateGeometry();
    doc.AssessObject(o, -1);

    ASSERT_EQ(o->m_Type, ObjRegion);
    const double turned = o->GetOrientation();
    // An upright axis may come out just above 0 or just below 180. The smaller of the two
    // distances treats 1 and 179 alike, as 1 degree off.
    EXPECT_LT(std::min(turned, 180.0 - turned), 2.0);
    EXPECT_NEAR(o->GetArea(), area, 0.02 * area);
    // The strokes' rectangles follow their points: the object now stands upright.
    EXPECT_NEAR(o->m_Rect.Width(), before.Height(), 4);
    EXPECT_NEAR(o->m_Rect.Height(), before.Width(), 4);
    EXPECT_EQ(o->m_Rect.CenterPoint().x, before.CenterPoint().x);
    // One unit is allowed because the centre is computed in whole numbers.
    EXPECT_NEAR(o->m_Rect.CenterPoint().y, before.CenterPoint().y, 1);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

TEST_F(ObjectGeometryTest, RotateTurnsEveryStrokePointAboutTheCentre) {
    // Three points show the sense of the turn: the one 100 east of the centre goes to 100 north of
    // it, the centre itself stays, and the one 50 south goes to 50 east. With y growing upwards
    // that is anticlockwise.
    CSObject o;
    auto s = std::make_shared<CStroke>();
    s->AddPoint({1100, -1000}, 5, CTimeStamp());
    s->AddPoint({1000, -1000}, 5, CTimeStamp());
    s->AddPoint({1000, -1050}, 5, CTimeStamp());
    s->UpdateRect();
    o.AddElement(s);
    o.Rotate(0.0, {1000, -1000});
    EXPECT_EQ(s->m_PointList.front().X, 1100);
    o.Rotate(90.0, {1000, -1000});
    EXPECT_EQ(s->m_PointList.front().Pt(), CPoint(1000, -900));
    EXPECT_EQ(std::next(s->m_PointList.begin())->Pt(), CPoint(1000, -1000));
    EXPECT_EQ(s->m_PointList.back().Pt(), CPoint(1050, -1000));
    // Rectangle and start point are stored in the stroke beside its points, so the turn has to
    // renew them too.
    EXPECT_EQ(s->m_Rect, CRect(1000, -1000, 1050, -900));
    EXPECT_EQ(s->m_StartPoint, CPoint(1000, -900));
    // An angle that is not a number is ignored; otherwise every coordinate would be lost.
    o.Rotate(std::nan(""), {1000, -1000});
    EXPECT_EQ(s->m_PointList.front().Pt(), CPoint(1000, -900));
}

TEST_F(ObjectGeometryTest, ScaleIsLimitedAndKeptInsideTheDocument) {
    struct Case {
        const char* name;
        double factor;
        // Factors are held between 0.1 and 10, which also turns -3 into 0.1. Zero and a value that
        // is not a number are refused, and Scale then returns false.
        double applied; // 0: nothing happens
    } cases[] = {
        {"20 scales by 10", 20.0, 10.0},
        {"0.05 scales by 0.1", 0.05, 0.1},
        {"2", 2.0, 2.0},
        {"0.5", 0.5, 0.5},
        {"negative", -3.0, 0.1},
        {"0", 0.0, 0.0},
        {"no number", std::nan(""), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drawn around (5000, -5000), far from the document's edges: even ten times as large it
        // spans about 4000 to 6000, so no case is refused for lack of room.
        CSObject* o = Draw({synth.Rectangle({4900, -4900}, {5100, -5100})});
        const CRect rect = o->m_Rect;
        const CPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        std::vector<CStroke> expected;
        for (const StrokePtr& s : o->m_StrokeList) {
            // The expected points are worked out on a copy before Scale changes the originals.
            CStroke e = *s;
            if (c.applied != 0.0) {
                // The conversion cuts towards zero, after adding 0.5 in x and subtracting 0.5 in
                // y. An offset of 101 at factor 0.5 gives 50.5, which becomes 51 in x but 50 in y.
                // The points are compared exactly, so this has to match Scale step by step.
                for (auto p = e.m_PointList.begin(); p != e.m_PointList.end(); ++p)
                    e.MovePoint(p, CPoint(centre.x + static_cast<int>((p->X - centre.x) * c.applied + 0.5),
                                          centre.y + static_cast<int>((p->Y - centre.y) * c.applied - 0.5)));
                // When reduced, neighbours can fall together: at 0.1 the x offsets 11 and 12 both
                // become 1. Scale leaves such repeats out, so they are removed here as well.
                e.RemoveDuplicatePoints();
            }
            expected.push_back(e);
        }
        const double length = o->GetLength();
        EXPECT_EQ(o->Scale(c.factor, &doc.Sketch(), doc.GetActiveView(), 0), c.applied != 0.0);
        auto e = expected.begin();
        for (const StrokePtr& s : o->m_StrokeList) {
            std::vector<CPoint> got, want;
            for (const PPoint& p : s->m_PointList)
                got.push_back(p.Pt());
            for (const PPoint& p : e->m_PointList)
                want.push_back(p.Pt());
            EXPECT_EQ(got, want);
            ++e;
        }
        // The strokes' measures follow their points.
        o->ResetAnalysis(ObjUnclassified);
        o->UpdateGeometry();
        // A refused factor must leave the measures unchanged, so they are compared with a factor
        // of 1.
        const double applied = c.applied != 0.0 ? c.applied : 1.0;
        // Rounding to whole units shifts the points a little, which matters most for the small
        // results, hence the fixed 2 on top of the 5 percent.
        EXPECT_NEAR(o->GetLength(), length * applied, 0.05 * length * applied + 2);
        EXPECT_NEAR(o->m_StrokeList.front()->m_Rect.Width(), 200 * applied, 2);
    }
    EXPECT_FALSE(doc.Sketch().Objects().front()->Scale(2.0, nullptr, doc.GetActiveView(), 0));
}

TEST_F(ObjectGeometryTest, EnlargementMustStayInsideTheDocumentAndTheView) {
    FakeViews views;
    views.visible = CRect(0, -6000, 6000, 0);
    doc.AttachViews(&views);
    CSObject* corner = Draw({synth.Rectangle({100, -100}, {300, -300})});
    CSObject* middle = Draw({synth.Rectangle({4900, -4900}, {5100, -5100})});
    const std::vector<CPoint> cornerPoints = PointsOf(*corner->m_StrokeList.front());
    EXPECT_FALSE(corner->Scale(2.0, &doc.Sketch(), doc.GetActiveView(), 0)); // would cross x = 0 and y = 0
    // A refusal has to come before any point is moved; a half-scaled stroke would show here.
    EXPECT_EQ(PointsOf(*corner->m_StrokeList.front()), cornerPoints);
    EXPECT_TRUE(corner->Scale(0.5, &doc.Sketch(), doc.GetActiveView(), 1)); // reductions are never refused

    const std::vector<CPoint> middlePoints = PointsOf(*middle->m_StrokeList.front());
    // The last argument, 1, asks for the result to stay in the view too. Ten times the 200 units
    // around 5000 reaches about 6000, where the visible part ends.
    EXPECT_FALSE(middle->Scale(10.0, &doc.Sketch(), doc.GetActiveView(), 1)); // leaves the visible part
    // The visible part is now large enough, so the refusal that follows is due to the formal view
    // alone.
    views.visible = CRect(0, -10000, 10000, 0);
    views.formal = true;
    EXPECT_FALSE(middle->Scale(10.0, &doc.Sketch(), doc.GetActiveView(), 1));
    // Detaching serves the next check and also ends the document's use of views, which is
    // destroyed before the document is.
    doc.AttachViews(nullptr);
    EXPECT_FALSE(middle->Scale(10.0, &doc.Sketch(), doc.GetActiveView(), 1)); // no view to stay in
    EXPECT_EQ(PointsOf(*middle->m_StrokeList.front()), middlePoints);
    // The same enlargement succeeds with 0, as then just the document's bounds are asked for.
    EXPECT_TRUE(middle->Scale(10.0, &doc.Sketch(), doc.GetActiveView(), 0));
}

// ---- relation references ----

TEST_F(ObjectGeometryTest, RelationReferences) {
    // Relations and objects refer to one another by plain pointers and own nothing here, so all of
    // them live on the stack of this test.
    CSObject a, b, c, d;
    CSBinRelation ab, ca, half;
    ab.m_pObjA = &a;
    ab.m_pObjB = &b;
    ca.m_pObjA = &c;
    ca.m_pObjB = &a;
    half.m_pObjA = &a; // an unfinished relation
    CSMultiRelation group;
    group.m_Members = {{&a, 0, 0}, {&b, 0, 0}, {&d, 0, 0}, {nullptr, 0, 0}};

    // The answer is the position in the object's list: 0, 1, 2 in order of entry. Adding the group
    // again answers its old place, 1, and null answers -1, so four entries remain.
    EXPECT_EQ(AddRelationRef(a, &half), 0);
    EXPECT_EQ(AddRelationRef(a, &group), 1);
    EXPECT_EQ(AddRelationRef(a, &ab), 2);
    EXPECT_EQ(AddRelationRef(a, &group), 1);
    EXPECT_EQ(AddRelationRef(a, nullptr), -1);
    EXPECT_EQ(AddRelationRef(a, &ca), 3);
    EXPECT_EQ(a.m_Relations.size(), 4u);

    // The partner is found whichever side it is on: b is the second object of its relation, c the
    // first.
    EXPECT_EQ(FindListedRelation(a, &b), &ab);
    EXPECT_EQ(FindListedRelation(a, &c), &ca);
    // ab and ca contain a as well, but their partner is another object. The unfinished relation
    // names none, and it is the one returned for a itself.
    EXPECT_EQ(FindListedRelation(a, &a), &half);
    EXPECT_EQ(FindListedRelation(a, &d), nullptr); // only in the group
    EXPECT_EQ(FindListedRelation(a, nullptr), nullptr);
    EXPECT_EQ(doc.Network().FindObjectRelation(&a, &d), nullptr); // no document
    a.m_pSketch = &doc.Sketch();
    EXPECT_EQ(doc.Network().FindObjectRelation(&a, &d), nullptr); // the document has none either

    // Goes through the relations in list order: half gives nothing, the group gives b and d while
    // a itself and the null member are passed over, ab gives b again, which is not repeated, and
    // ca gives c.
    EXPECT_EQ(CollectRelatedObjects(a), 3);
    EXPECT_EQ(std::vector<CSObject*>(a.m_RelatedObjects.begin(), a.m_RelatedObjects.end()),
              (std::vector<CSObject*>{&b, &d, &c}));

    RemoveRelationRef(a, &group);
    // Removing it a second time changes nothing: 4 entries become 3, not 2.
    RemoveRelationRef(a, &group);
    EXPECT_EQ(a.m_Relations.size(), 3u);
    // d was known through the group alone, so b and c are left.
    EXPECT_EQ(CollectRelatedObjects(a), 2);

    // Relations that name no partner leave the list as it was.
    CSObject e;
    // The list is filled beforehand to show that finding no partner does not clear it.
    e.m_RelatedObjects = {&d};
    EXPECT_EQ(CollectRelatedObjects(e), 0);
    CSBinRelation self;
    self.m_pObjA = &e;
    AddRelationRef(e, &self);
    EXPECT_EQ(CollectRelatedObjects(e), 0);
    EXPECT_EQ(e.m_RelatedObjects, std::list<CSObject*>{&d});
}

// ---- bad input ----

TEST_F(ObjectGeometryTest, BadInputGivesNeutralAnswers) {
    auto square = RegionObject({Box(1000, -1400, 1400, -1000)});
    std::vector<std::unique_ptr<CSObject>> bad;
    bad.push_back(std::make_unique<CSObject>()); // unclassified, nothing at all
    bad.push_back(RegionObject({}));             // region without regions
    bad.push_back(LineObject({}));               // line without kernels
    // An outline line alone: the element count is 1 although there is no kernel to measure.
    bad.back()->m_OutlineLines.push_back(Kernel({{1100, -1100}, {1200, -1100}}));
    // Three corners on one diagonal, so the outline is closed but encloses no area.
    bad.push_back(RegionObject({Region({{1000, -1000}, {1200, -1200}, {1400, -1400}, {1000, -1000}})}));
    // One position four times over: neither length nor area.
    bad.push_back(RegionObject({Region({{1100, -1100}, {1100, -1100}, {1100, -1100}, {1100, -1100}})}));
    bad.push_back(RegionObject({CSRegion()}));
    // A single point has no edge, which matters wherever a method walks over pairs of points.
    bad.push_back(LineObject({Kernel({{1100, -1100}})}));
    // Repeated points give edges of length 0, which have no direction and must not be divided by.
    bad.push_back(LineObject({Kernel({{1100, -1100}, {1100, -1100}, {1200, -1100}, {1200, -1100}})}));
    // Objects without points get the square's rectangle, so that comparing rectangles does not end
    // the calls below before they reach the elements.
    for (auto& o : bad)
        if (o->m_Rect.IsRectEmpty()) o->m_Rect = square->m_Rect;

    auto finite = [](double v) { return std::isfinite(v); };
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        CSObject& o = *bad[i];
        CSElement* element = nullptr;
        double d = 0;
        o.GetNearestElement(element, {1100, -1100}, d);
        EXPECT_TRUE(finite(d));
        // No element found is acceptable, but one that is returned must have points, since callers
        // go on to read them.
        if (element) {
            EXPECT_FALSE(element->m_PointList.empty());
        }
        o.GetNearestPoint({1100, -1100}, d);
        EXPECT_TRUE(finite(d));
        EXPECT_TRUE(finite(o.GetMinDistance({1100, -1100})));
        // Holds for UndefinedDistance too, so that value has to be finite and not negative.
        EXPECT_GE(o.GetMinDistance({1100, -1100}), 0.0);
        CPoint a, b;
        o.GetNeighbourPoints({1100, -1100}, a, b);
        o.IntersectSegment({1000, -1100}, {1300, -1100}, a);
        std::list<CSRegion> regions;
        EXPECT_GE(o.GetRegionIntersections(square.get(), regions), 0);
        EXPECT_GE(square->GetRegionIntersections(&o, regions), 0);
        // An object paired with itself shares all its edges and points, the extreme case of
        // overlapping outlines.
        EXPECT_GE(o.GetRegionIntersections(&o, regions), 0);
        for (CSRegion& r : regions)
            EXPECT_TRUE(finite(r.GetArea()));
        EXPECT_EQ(o.GetRegionIntersections(nullptr, regions), 0);
        double meet = 0;
        EXPECT_TRUE(finite(o.GetInsideLength(square.get(), meet)));
        EXPECT_TRUE(finite(meet));
        EXPECT_TRUE(finite(square->GetInsideLength(&o, meet)));
        EXPECT_TRUE(finite(meet));
        EXPECT_TRUE(finite(o.GetInsideLength(&o, meet)));
        EXPECT_TRUE(finite(o.GetInsideLength(CPoint(1100, -1100), CPoint(1100, -1100), meet)));
        EXPECT_EQ(o.GetInsideLength(nullptr, meet), 0.0);
        // These calls change points, so they follow the measurements. The square is the partner
        // and receives crossings as well, so later objects meet it with more points on the same
        // outline.
        o.InsertIntersectionsWith(square.get());
        o.InsertIntersectionsWith(&o);
        o.InsertKernelIntersections();
        EXPECT_TRUE(finite(o.GetTotalLength()));
        EXPECT_TRUE(finite(o.GetOrientation()));
        o.UpdateCompleteness();
        // The results of these last calls are not compared; it is enough that they return for such
        // objects.
        std::list<CSElement*> found;
        o.GetElementsAt({1100, -1100}, found);
        o.FindElement({1100, -1100}, {1200, -1100});
        o.GetRegionRect();
        o.GetKernelRect();
        o.GetCenter();
    }
    // The texts the operations report with, nothing else.
    const std::vector<std::string> expected = {
        "Error in: GetMinDistance()\nNo Regions in Object",
        "Error in: GetMinDistance()\nNo Kernels in Object",
        "Error in: GetMinDistance()\nElement Ptr is NULL or no points in elements",
        "Error in CSObject::IsInsideOutline()\nNo region in region object",
        "Error in: CSRegion::IsInsideOutline( CSegment &aSegment, int flag )\nNo outline present!",
        "Error in CSElement::GetLength()\n List is empty!",
        "Error in: CSObject::FindTMBRs()\nRegion List is empty!",
        "Error in: double GetDirection(CPoint& PtA, CPoint& PtB, int Mode)\nFound twice the same point in "
        "line!",
        "Error in: CSegment::GetArea()!\nPointList is empty",
        // Made by the copies of an empty region that build the objects.
        "Error in:CSElement::CopyElement()\nEither the list or the pointer was empty",
    };
    // Each captured text must be one of the list, but not every listed text has to occur, and
    // neither number nor order is checked. A new message text in these operations has to be
    // entered above.
    for (const std::string& t : messages.Texts())
        EXPECT_NE(std::find(expected.begin(), expected.end(), t), expected.end()) << t;
}

TEST_F(ObjectGeometryTest, StrokesWithoutPointsHaveNoDistance) {
    // The stroke list is not empty here, but there is no point to measure to, so the answer is the
    // same as without strokes.
    CSObject o;
    o.m_StrokeList.push_back(std::make_shared<CStroke>());
    EXPECT_EQ(o.GetStrokeDistance({0, 0}), UndefinedDistance);
    // The empty region comes first and must be passed over, not taken as the nearest. The box is
    // 50 away, beyond the threshold, so it is reported with an answer of 0.
    auto region = RegionObject({CSRegion(), Box(1000, -1400, 1400, -1000)});
    CSElement* element = nullptr;
    double d = 0;
    EXPECT_EQ(region->GetNearestElement(element, {1450, -1200}, d), 0);
    EXPECT_EQ(element, &region->m_Regions.back());
    EXPECT_DOUBLE_EQ(d, 50.0);
}

} // namespace
