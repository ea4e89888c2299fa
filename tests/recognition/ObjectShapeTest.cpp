/*
 * Tests how a sketch object gets its tight rectangles, label points and label areas, how it draws
 * them, and how shape flags turn into text and back. Objects are either filled by hand with box
 * regions and two-point lines, or drawn as synthetic strokes into a document and, where needed,
 * assessed. FindTMBRs does the central work: it fills the rectangle list, the object's own
 * rectangle and, for regions, the kernels, and the drawing and offset tests build on that result.
 * Drawing goes to a recording canvas, and reported errors are read from a message capture, so both
 * can be compared exactly.
 */
#include "recognition/ObjectShape.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/Geometry.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

// Copies only the coordinates, so each point keeps whatever else a new PPoint holds.
CSegment Seg(const std::vector<CPoint>& points) {
    CSegment s;
    for (CPoint p : points) {
        PPoint q;
        q.X = p.x;
        q.Y = p.y;
        s.m_PointList.push_back(q);
    }
    return s;
}

// The outline has five points because the first corner is repeated to close it. Y falls towards
// the bottom, so a box from (100, -100) to (700, -500) is 600 wide and 400 high.
CSRegion Box(CPoint topLeft, CPoint bottomRight) {
    return CSRegion(
        Seg({topLeft, {bottomRight.x, topLeft.y}, bottomRight, {topLeft.x, bottomRight.y}, topLeft}));
}

// Midpoints come in pairs: 0 and 1 are the ends of axis A, 2 and 3 those of axis B.
double AxisA(const TMBRRecord& r) {
    return GetDistance(r.Midpoints[0], r.Midpoints[1]);
}
double AxisB(const TMBRRecord& r) {
    return GetDistance(r.Midpoints[2], r.Midpoints[3]);
}

// Members are built in this order and destroyed in reverse, so the document lives entirely within
// the lifetime of the application folder and the message capture.
class ObjectShapeTest : public ::testing::Test {
protected:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    StrokeSynth synth{3};

    // Puts the strokes into one new object and hands it to the sketch without assessing it. A test
    // that needs the type, regions or rectangles must call AssessObject or set them itself.
    CSObject* Draw(const std::vector<CStroke>& strokes) {
        auto o = doc.Sketch().NewObject();
        for (const CStroke& raw : strokes) {
            StrokePtr s = StrokeSynth::Finished(raw);
            EXPECT_NE(s, nullptr);
            // EXPECT_NE does not stop the helper, so a null stroke has to be kept out here.
            if (s) o->AddElement(s);
            synth.PauseWithinObject();
        }
        return doc.Sketch().AddObject(std::move(o));
    }
};

// Names are not listed in bit order: Meander is 0x80 and Complex 0x40, yet Meander is written
// first, as the 0xC0 case shows. Each text in this table must also parse back to its flags,
// including the one for no shape, which gives 0.
TEST(ShapeTextTest, FlagsAndTexts) {
    struct Case {
        int flags;
        const char* text;
    } cases[] = {
        {0, "No Shape assigned"},
        {ShapeCircle, "Circle"},
        {0x81, "Box, Meander"},
        {0x42, "Square, Complex"},
        {0xC0, "Meander, Complex"},
        {0xFF, "Box, Square, Circle, Ellipse, Straight, Curved, Meander, Complex"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetShapeString(c.flags), c.text);
        EXPECT_EQ(GetShapeFlags(c.text), c.flags) << c.text;
    }
    // Parsing looks for names anywhere in the text and ignores what stands between them, so
    // "Circle and Straight" gives 0x04 + 0x10 = 0x14 and "Squares" still counts as Square.
    struct TextCase {
        const char* text;
        int flags;
    } texts[] = {
        {"", 0},
        {"Circle and Straight", 0x14},
        {"Curved Meander", ShapeCurved | ShapeMeander},
        {"circle", 0}, // names are matched as written
        {"Squares", ShapeSquare},
    };
    for (const TextCase& t : texts)
        EXPECT_EQ(GetShapeFlags(t.text), t.flags) << t.text;
    // All 256 combinations of the eight flags must survive the round trip, so no name may be found
    // by accident inside the text of others.
    for (int flags = 0; flags < 256; ++flags)
        EXPECT_EQ(GetShapeFlags(GetShapeString(flags)), flags);
}

TEST_F(ObjectShapeTest, DrawnCircleHasASquareTightRectangle) {
    CSObject* o = Draw({synth.Circle({1500, -1500}, 300)});
    // Assessing runs the whole analysis: the circle becomes a region whose
    // tight rectangle is found on the way.
    doc.AssessObject(o, -1);
    ASSERT_EQ(o->m_Type, ObjRegion);
    // Fatal on purpose: front() below needs a record in the list.
    ASSERT_EQ(o->m_TMBRList.size(), 1u);
    EXPECT_EQ(o->m_TMBR, o->m_TMBRList.front());
    const double a = AxisA(o->m_TMBR);
    const double b = AxisB(o->m_TMBR);
    // A radius of 300 gives sides of 600. The drawn stroke is not an exact circle, so 12 units, or
    // 2 percent, are allowed.
    EXPECT_NEAR(a, 600, 12);
    EXPECT_NEAR(b, 600, 12);
    EXPECT_GT(std::min(a, b) / std::max(a, b), 0.98);
    EXPECT_NEAR(o->m_TMBR.Area, 600.0 * 600.0, 0.03 * 600 * 600);
    // The region's axes are the object's kernels, axis A first.
    ASSERT_EQ(o->m_Kernels.size(), 2u);
    EXPECT_EQ(o->m_Kernels.front().m_PointList.front().Pt(), o->m_TMBR.Midpoints[0]);
    EXPECT_EQ(o->m_Kernels.back().m_PointList.back().Pt(), o->m_TMBR.Midpoints[3]);
    // Nobody chose a shape for it.
    EXPECT_EQ(o->m_ShapeFlags, 0);
    EXPECT_EQ(GetShapeString(o->m_ShapeFlags), "No Shape assigned");
    // Found once: a second call changes nothing.
    EXPECT_EQ(o->FindTMBRs(), 0);
    // Adding the axes again would make this four.
    EXPECT_EQ(o->m_Kernels.size(), 2u);
    EXPECT_NEAR(o->RecalcArea(), Pi * 300 * 300, 0.03 * Pi * 300 * 300);
    // The streamed front() is evaluated only when the expectation fails, that is, when there is a
    // message to show.
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// A region object gains two kernels for each region, so two regions give four. A line object is
// measured from the kernels it already has, and their number stays the same. The error cases
// answer 0 with one message, and the text object answers 0 silently.
TEST_F(ObjectShapeTest, TightRectanglesByObjectKind) {
    struct Case {
        const char* name;
        int type;
        std::vector<std::pair<CPoint, CPoint>> boxes; // regions, or kernels from corner to corner
        int answer;
        size_t records;
        size_t kernels;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"region object with two regions",
         ObjRegion,
         {{{100, -100}, {300, -300}}, {{500, -100}, {900, -300}}},
         2,
         2,
         4,
         nullptr},
        {"region object with one 600 x 400 region",
         ObjRegion,
         {{{100, -100}, {700, -500}}},
         1,
         1,
         2,
         nullptr},
        {"line object with one kernel", ObjLine, {{{100, -100}, {700, -500}}}, 1, 1, 1, nullptr},
        {"line object with two kernels",
         ObjLine,
         {{{100, -100}, {700, -500}}, {{100, -900}, {900, -950}}},
         2,
         2,
         2,
         nullptr},
        {"region object without regions",
         ObjRegion,
         {},
         0,
         0,
         0,
         "Error in: CSObject::FindTMBRs()\nRegion List is empty!"},
        {"line object without kernels",
         ObjLine,
         {},
         0,
         0,
         0,
         "Error in: CSObject::FindTMBRs()\nRegion List is empty!"},
        {"unclassified object",
         ObjUnclassified,
         {},
         0,
         0,
         0,
         "Error in: CSObject::FindTMBRs()\nNot Region nor Line!"},
        {"text object, passed over", ObjText, {}, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is shared by all cases, so an earlier message would otherwise count against
        // the next one.
        messages.Clear();
        CSObject o;
        o.m_Type = c.type;
        for (const auto& [tl, br] : c.boxes) {
            if (c.type == ObjRegion) {
                o.m_Regions.push_back(Box(tl, br));
            } else {
                CSLine k;
                k.AddPoint(tl);
                k.AddPoint(br);
                o.m_Kernels.push_back(k);
                o.m_OutlineLines.push_back(k);
            }
        }
        // A kernel is planted so that the expected count of 0 proves the list was cleared, not
        // merely left empty.
        if (c.type == ObjRegion && c.boxes.empty()) o.m_Kernels.emplace_back(); // emptied with the message
        EXPECT_EQ(o.FindTMBRs(), c.answer);
        EXPECT_EQ(o.m_TMBRList.size(), c.records);
        EXPECT_EQ(o.m_Kernels.size(), c.kernels);
        if (c.message) {
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
            continue;
        }
        EXPECT_TRUE(messages.Texts().empty());
        if (c.type == ObjText) continue; // nothing to describe, nothing said
        if (c.records == 1) {
            EXPECT_EQ(o.m_TMBR, o.m_TMBRList.front());
        } else {
            // With several records the object's rectangle is not taken from the list: it is the
            // tight rectangle of the convex hull around everything, rebuilt here from the stored
            // hull points.
            CSElement hull;
            hull.AppendSegment(o.m_ConvexHull);
            EXPECT_FALSE(o.m_ConvexHull.m_PointList.empty());
            EXPECT_EQ(o.m_TMBR, hull.GetTMBR());
        }
    }
}

TEST_F(ObjectShapeTest, AxisParallelRectangle) {
    CSObject o;
    o.m_Type = ObjRegion;
    o.m_Regions.push_back(Box({100, -100}, {700, -500}));
    ASSERT_EQ(o.FindTMBRs(), 1);
    EXPECT_EQ(o.m_TMBR.Area, 600.0 * 400.0);
    // Axis A runs along the 600 wide side and axis B along the 400 high one.
    EXPECT_NEAR(AxisA(o.m_TMBR), 600, 1);
    EXPECT_NEAR(AxisB(o.m_TMBR), 400, 1);
    EXPECT_NEAR(o.m_TMBR.Angle, 90, 1e-9);
}

TEST_F(ObjectShapeTest, OffsetMovesComputedRectanglesAndFindsMissingOnes) {
    CSObject o;
    o.m_Type = ObjRegion;
    o.m_Regions.push_back(Box({100, -100}, {700, -500}));
    o.OffsetTMBRs({50, -20}); // not found yet: found now, not moved
    const TMBRRecord found = o.m_TMBR;
    EXPECT_NE(found.Area, 0.0);
    o.OffsetTMBRs({50, -20});
    // The object's rectangle and the list entry are separate records, so both must move: a corner
    // at (100, -100) goes to (150, -120).
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(o.m_TMBR.Corners[k], found.Corners[k] + CPoint(50, -20));
        EXPECT_EQ(o.m_TMBR.Midpoints[k], found.Midpoints[k] + CPoint(50, -20));
        EXPECT_EQ(o.m_TMBRList.front().Corners[k], found.Corners[k] + CPoint(50, -20));
    }
    CSObject text;
    text.m_Type = ObjText;
    text.OffsetTMBRs({5, 5});
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ObjectShapeTest, LabelPoints) {
    CSObject* o = Draw({synth.Line({200, -100}, {500, -300}), synth.Line({700, -150}, {900, -250})});
    // Each label point lies 10 units outside the extreme stroke point and keeps its other
    // coordinate: the lowest point (500, -300) gives (500, -310). A side outside 0 to 3 gives (0,
    // 0).
    struct Case {
        int side;
        CPoint point;
    } cases[] = {
        {0, {200, -90}},  // above the highest point
        {1, {500, -310}}, // below the lowest
        {2, {190, -100}}, // left of the leftmost
        {3, {910, -250}}, // right of the rightmost
        {4, {0, 0}},      {-1, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(o->GetLabelPoint(c.side), c.point) << c.side;
    // Cached: moving the strokes does not move the label.
    for (const StrokePtr& s : o->m_StrokeList)
        s->Offset({0, -100});
    EXPECT_EQ(o->GetLabelPoint(1), CPoint(500, -310));
    // UpdateGeometry drops the cached points, so the next call sees the lowest point at -400 and
    // answers -410.
    o->UpdateGeometry();
    EXPECT_EQ(o->GetLabelPoint(1), CPoint(500, -410));

    // An object with this flag gets (0, 0) silently even though it has strokes, whereas one
    // without strokes also reports an error.
    o->m_Flags |= SketchLevelFlag;
    EXPECT_EQ(o->GetLabelPoint(0), CPoint(0, 0));
    EXPECT_TRUE(messages.Texts().empty());
    CSObject empty;
    EXPECT_EQ(empty.GetLabelPoint(1), CPoint(0, 0));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Error in: CSObject::GetLabelPoint()\nObejct has no strokes!"});
}

TEST_F(ObjectShapeTest, Drawing) {
    CSObject o;
    o.m_Type = ObjRegion;
    o.m_Regions.push_back(Box({100, -100}, {700, -500}));
    o.FindTMBRs();
    RecordingCanvas dc;
    o.DrawConvexHull(dc);
    EXPECT_TRUE(dc.Calls().empty()); // no hull yet
    // Computes the hull and keeps it in the object, which is what DrawConvexHull draws from.
    o.GetConvexHull();
    o.DrawConvexHull(dc);
    ASSERT_FALSE(dc.CallsOf(RecordingCanvas::Op::Polyline).empty());
    EXPECT_EQ(dc.CallsOf(RecordingCanvas::Op::Polyline).front().pen.color, Color(0x00B7C8));

    dc.Clear();
    const Pen before = dc.CurrentPen();
    EXPECT_TRUE(o.DrawTMBRs(dc, 0x123456, 2));
    // The object's rectangle and its region's, each with its two axes.
    EXPECT_EQ(dc.Count(RecordingCanvas::Op::Polyline), 2u);
    EXPECT_EQ(dc.Count(RecordingCanvas::Op::LineTo), 4u);
    const auto outline = dc.CallsOf(RecordingCanvas::Op::Polyline).front();
    EXPECT_EQ(outline.points.size(), 5u);
    EXPECT_EQ(outline.points.front(), outline.points.back());
    EXPECT_EQ(outline.pen.width, 2);
    // The caller's pen must be selected again after drawing.
    EXPECT_EQ(dc.CurrentPen(), before);

    // A refused pen: reported, nothing drawn, the program goes on.
    dc.Clear();
    dc.failPenCreation = true;
    EXPECT_FALSE(o.DrawTMBRs(dc, 0x123456, 2));
    EXPECT_EQ(dc.Count(RecordingCanvas::Op::Polyline), 0u);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Pen creation failed in CSObject::DrawTMBRs()!"});
}

TEST_F(ObjectShapeTest, LabelAreas) {
    CSObject* o = Draw({synth.Line({200, -100}, {500, -300})});
    o->m_Type = ObjLine;
    RecordingCanvas dc;
    Font label;
    label.height = 40; // the recording canvas measures 20 x 40 a character
    const CPoint below = o->GetLabelPoint(1);
    const CPoint left = o->GetLabelPoint(2);
    const CPoint right = o->GetLabelPoint(3);

    // Without annotations there is no annotation label.
    EXPECT_EQ(o->AnnotationRect(dc, label), CRect());
    o->AddAnnotation("Town hall");
    // "Town hall" has 9 characters, so it is 180 wide. The rectangle hangs from the point below
    // the object, and its bottom is top minus 40 because y falls downwards.
    EXPECT_EQ(o->AnnotationRect(dc, label), CRect(below.x, below.y, below.x + 180, below.y - 40));
    // A text passed in replaces the stored annotation: 4 characters make 80.
    EXPECT_EQ(o->AnnotationRect(dc, label, "Hall"), CRect(below.x, below.y, below.x + 80, below.y - 40));
    EXPECT_EQ(dc.CurrentPen(), Pen());

    // The address label ends at the left label point and grows leftwards, while the type label
    // starts at the right one.
    const CRect address(left.x - 120, left.y, left.x, left.y - 40);
    const CRect annotation(below.x, below.y, below.x + 180, below.y - 40);
    const CRect type(right.x, right.y, right.x + 160, right.y - 40);
    struct Case {
        int code;
        bool debug, annotations, info;
        std::vector<CRect> rects;
    };
    // The code selects which labels are wanted and the switches can still suppress them: the type
    // label disappears when info is off. With LabelsAll the order is address, annotation, type.
    const std::vector<Case> cases = {
        {LabelsAll, true, true, true, {address, annotation, type}},
        {LabelsAll, false, false, false, {}},
        {LabelAddress, true, true, true, {address}},
        {LabelAnnotation, true, true, true, {annotation}},
        {LabelType, true, true, true, {type}},
        {LabelType, true, true, false, {}},
    };
    for (const Case& c : cases) {
        LabelDisplay display{label, c.debug, c.annotations, c.info, {}};
        EXPECT_EQ(o->LabelRects(dc, c.code, display), c.rects) << c.code;
    }
    // The sketch's own object writes its annotation where the view says.
    CSObject& sketch = doc.m_SketchLevelObject;
    sketch.m_Annotation = "Plan";
    // The annotation switch is off here, yet the sketch's annotation is still returned, placed at
    // the given point: "Plan" is 80 wide, from 300 to 380.
    EXPECT_EQ(sketch.LabelRects(dc, LabelsAll, LabelDisplay{label, true, false, false, {300, -200}}),
              std::vector<CRect>{CRect(300, -200, 380, -240)});
    // The last font selected must be the default one, so the label font does not stay in the
    // canvas.
    EXPECT_EQ(dc.CallsOf(RecordingCanvas::Op::SelectFont).back().font, Font());
}

} // namespace
