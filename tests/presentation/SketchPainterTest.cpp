// The sketch view's painting on the recording canvas: which layers are
// drawn, in which order and with which pens, for the display switches.
#include "presentation/SketchPainter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "geometry/PointList.h"
#include "platform/Messages.h"
#include "presentation/SketchViewController.h"
#include "relations/Relation.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

namespace {

using Op = RecordingCanvas::Op;
using Call = RecordingCanvas::Call;

struct View : CSketchViewState {};

// GoogleTest builds a new fixture for each test, so the document, the view switches and the canvas
// start from their defaults every time. A test sets only the switches it is about and relies on
// the defaults for the rest.
class SketchPainterTest : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the folder and the message
    // capture are in place before the document is constructed and are still there while it is
    // destroyed.
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    View view;
    CSketchPainter painter;
    // The canvas records points in logical units, so the tests compare them directly with the
    // document's coordinates. The mapping matters where device units come in, as for the band
    // rectangle.
    RecordingCanvas dc{SketchMapping(CSize(96, 96), CSize(10000, 10000), 1.0)};

    void SetUp() override { doc.AttachViews(&views); }
    // The views are declared after the document and so are destroyed before it. Detaching them
    // here, before any member goes, keeps the document from holding a pointer to a dead object.
    void TearDown() override { doc.AttachViews(nullptr); }

    // A region, a road, a line and a text object, assessed.
    void DrawSmallSketch() {
        SketchPen pen(doc);
        // The shapes lie apart from each other, which lets the matchers below tell objects by
        // their points alone. Clip boxes and relation buffers in later tests are laid round these
        // coordinates, so moving a shape means moving those too.
        pen.Rect({1000, -1000}, {2000, -1800});
        pen.Road({3000, -1000}, {5000, -1000}, 100);
        pen.Line({{1000, -3000}, {2500, -3600}});
        pen.Text({3000, -3000}, 4);
        pen.Finish();
        // With no current object, whatever is painted for one shows up only in the tests that set
        // it themselves.
        doc.Sketch().SetCurrentObject(nullptr);
    }
    // Returns the first match in list order, or null. The road and the line are both of type
    // ObjLine, so OfType(ObjLine) gives only the earlier of the two, which the tests call the
    // road.
    CSObject* OfType(int type) {
        for (const auto& o : doc.Sketch().Objects())
            if (o->m_Type == type) return o.get();
        return nullptr;
    }
    std::vector<Call> Paint() {
        // Clearing first makes the recorded calls belong to one paint. It leaves clipBox alone, so
        // a clip box set by a test holds for the following paints until the test resets it.
        dc.Clear();
        painter.Paint(dc, doc, view, CRect());
        // The caller gets its own copy, which stays valid through later paints, while dc.Count and
        // dc.CallsOf tell of the latest recording only.
        return dc.Calls();
    }
    // Gives calls.size() when nothing matches, one past the last index. Tests for presence compare
    // with that value, and it has to be ruled out before the result is used as an index.
    static size_t First(const std::vector<Call>& calls, const std::function<bool(const Call&)>& is) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (is(calls[i])) return i;
        return calls.size();
    }
    static size_t Count(const std::vector<Call>& calls, const std::function<bool(const Call&)>& is) {
        size_t n = 0;
        for (const Call& c : calls)
            n += is(c) ? 1 : 0;
        return n;
    }
    // A call that draws the object's strokes.
    static std::function<bool(const Call&)> StrokeOf(CSObject* o) {
        // Matches on the complete point list and ignores the pen, so a highlight drawn along the
        // same points counts as well. The matcher keeps the bare object pointer and reads its
        // strokes at each call, so the object must outlive it.
        return [o](const Call& c) {
            if (c.op != Op::Polyline) return false;
            for (const StrokePtr& s : o->m_StrokeList)
                if (c.points == PointPositions(s->m_PointList)) return true;
            return false;
        };
    }
    static std::function<bool(const Call&)> Text(const std::string& text) {
        return [text](const Call& c) { return c.op == Op::TextOut && c.text == text; };
    }
    // A call that draws the object's strokes with their own pens.
    static std::function<bool(const Call&)> OwnStrokeOf(CSObject* o) {
        return [o](const Call& c) {
            if (c.op != Op::Polyline) return false;
            // Width and colour must also be the stroke's own, which tells the stroke from a
            // highlight drawn over the same points with another pen.
            for (const StrokePtr& s : o->m_StrokeList)
                if (c.points == PointPositions(s->m_PointList) && c.pen.width == s->m_PenSize &&
                    c.pen.color == s->m_Color)
                    return true;
            return false;
        };
    }
    // The last stroke drawn in the strokes layer: the one of the last object.
    std::function<bool(const Call&)> LastStroke() {
        // The points are copied when the matcher is made. Because strokes are painted in list
        // order, the last stroke of the last object marks the end of the strokes layer, and what
        // is found after it lies above all strokes.
        const std::vector<CPoint> last =
            PointPositions(doc.Sketch().Objects().back()->m_StrokeList.back()->m_PointList);
        return [last](const Call& c) { return c.op == Op::Polyline && c.points == last; };
    }
    // A line drawn with the pen.
    static std::function<bool(const Call&)> LineIn(Color color, int width) {
        return [color, width](const Call& c) {
            // A line may be recorded as single segments or as one polyline, so both count. Asking
            // for a solid pen leaves out shapes drawn with the null pen.
            return (c.op == Op::LineTo || c.op == Op::Polyline) && c.pen.style == PenStyle::Solid &&
                   c.pen.color == color && c.pen.width == width;
        };
    }
    // The second matcher is asked only when the first one holds.
    static std::function<bool(const Call&)> And(std::function<bool(const Call&)> a,
                                                std::function<bool(const Call&)> b) {
        return [a, b](const Call& c) { return a(c) && b(c); };
    }
    // A call with one of its points on the element.
    static std::function<bool(const Call&)> On(const PPointList& element) {
        // Copying the positions keeps the matcher usable when the vector holding the element later
        // reallocates. One shared point is enough for a match, so the element must not have points
        // in common with other shapes that the test has to tell apart.
        const std::vector<CPoint> points = PointPositions(element);
        return [points](const Call& c) {
            for (CPoint p : c.points)
                if (std::find(points.begin(), points.end(), p) != points.end()) return true;
            return false;
        };
    }
    // The analysis label of an object: its number.
    static std::string AddressOf(const CSObject* o) {
        return std::to_string(o->m_ObjectNumber);
    }
    // One expected drawing step; the text serves only the failure message.
    struct Step {
        const char* what;
        std::function<bool(const Call&)> is;
    };
    // Each step is drawn, after the one before it.
    static void ExpectInOrder(const std::vector<Call>& calls, const std::vector<Step>& steps,
                              const std::string& name) {
        // The search for a step begins just after the call that matched the one before, and other
        // calls may lie between. For calls A B A the steps A, B, A match at 0, 1 and 2, while A,
        // B, B fails at the third step although B was drawn. The same matcher may therefore be
        // listed twice to ask for two separate calls.
        size_t from = 0;
        const char* previous = "the start";
        for (const Step& step : steps) {
            size_t at = from;
            while (at < calls.size() && !step.is(calls[at]))
                ++at;
            EXPECT_LT(at, calls.size()) << name << ": " << step.what << " after " << previous;
            // Without a match there is no position to go on from, so the remaining steps are not
            // reported as failures of their own.
            if (at == calls.size()) return;
            from = at + 1;
            previous = step.what;
        }
    }
};

TEST_F(SketchPainterTest, TheDefaultLayersAreTheStrokesInListOrder) {
    DrawSmallSketch();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 4);
    ASSERT_NE(OfType(ObjRegion), nullptr);
    ASSERT_NE(OfType(ObjLine), nullptr);
    ASSERT_NE(OfType(ObjText), nullptr);
    const std::vector<Call> calls = Paint();
    size_t last = 0;
    for (const auto& o : doc.Sketch().Objects()) {
        const size_t at = First(calls, StrokeOf(o.get()));
        ASSERT_LT(at, calls.size());
        // Not strictly greater, because last starts at 0 and the first object's stroke may itself
        // be call 0.
        EXPECT_GE(at, last) << "in list order";
        last = at;
        // The count shows that the default layers paint each stroke once, with no second pass over
        // the same points.
        EXPECT_EQ(Count(calls, StrokeOf(o.get())), static_cast<size_t>(o->GetStrokeCount()));
    }
    EXPECT_EQ(dc.Count(Op::Polygon), 0u) << "no region is filled";
    EXPECT_EQ(dc.Count(Op::TextOut), 0u) << "no labels";
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SketchPainterTest, TheAnalysisLayersComeInTheirOrderWithTheirPens) {
    DrawSmallSketch();
    CSObject* region = OfType(ObjRegion);
    CSObject* road = OfType(ObjLine);
    view.m_ShowDebugInfo = 1;
    view.m_ShowKernels = 1;
    view.m_ShowObjectInfo = 1;
    const std::vector<Call> calls = Paint();
    // Regions are filled with a null pen and outlined by separate line calls, which is why fill
    // and outline can be found, and ordered, independently.
    const auto fill = [](const Call& c) { return c.op == Op::Polygon && c.pen.style == PenStyle::Null; };
    const auto regionOutline = [this](const Call& c) {
        return c.pen.color == view.m_RegionOutlineColor && c.pen.width == view.m_OutlineWidth &&
               (c.op == Op::LineTo || c.op == Op::Polyline);
    };
    const auto kernel = [this](const Call& c) {
        return c.pen.color == view.m_KernelColor && c.pen.width == view.m_LineWidth &&
               (c.op == Op::LineTo || c.op == Op::Polyline);
    };
    // This colour and width are written out here because they are not fields of the view, unlike
    // the outline and kernel pens above.
    const auto debugKernel = [](const Call& c) {
        return c.pen.color == MakeRGB(200, 183, 0) && c.pen.width == 2 &&
               (c.op == Op::LineTo || c.op == Op::Polyline);
    };
    const size_t filled = First(calls, fill);
    const size_t outlined = First(calls, regionOutline);
    const size_t kernels = First(calls, kernel);
    const size_t strokes = First(calls, StrokeOf(region));
    const size_t typeLabel = First(calls, Text("Region"));
    const size_t lineLabel = First(calls, Text("Line"));
    const size_t tightRects = First(calls, debugKernel);
    ASSERT_LT(filled, calls.size());
    ASSERT_LT(outlined, calls.size());
    ASSERT_LT(kernels, calls.size());
    ASSERT_LT(typeLabel, calls.size());
    ASSERT_LT(lineLabel, calls.size());
    ASSERT_LT(tightRects, calls.size());
    // Regions and kernels under the strokes, labels over them, the tight
    // rectangles and kernels of the debug layer last.
    EXPECT_LT(filled, outlined);
    EXPECT_LT(outlined, strokes);
    EXPECT_LT(kernels, First(calls, StrokeOf(road)));
    EXPECT_LT(strokes, typeLabel);
    EXPECT_LT(typeLabel, tightRects);
    EXPECT_EQ(First(calls, Text("Text")) < calls.size(), true) << "the text object's type label";
    EXPECT_EQ(calls[typeLabel].font, view.m_LabelFont);
    // The address labels end left of the objects.
    const size_t at = First(calls, Text(AddressOf(region)));
    ASSERT_LT(at, calls.size());
    EXPECT_LT(calls[at].points[0].x, region->GetLabelPoint(2).x);
}

TEST_F(SketchPainterTest, SwitchesDecideWhatIsDrawn) {
    DrawSmallSketch();
    CSObject* text = OfType(ObjText);
    CSObject* region = OfType(ObjRegion);
    region->SetAnnotation("lake");
    text->SetAnnotation("label");
    ASSERT_FALSE(region->m_Annotations.empty());
    struct Case {
        const char* name;
        int presentation, showStrokes, showText, showAnnotations;
        bool regionDrawn, textDrawn, regionLabel;
    };
    // What the region's label depends on changes with the view mode. In the sketch view it goes
    // with ShowStrokes: "strokes only" keeps it and "text only" drops it. In the interpreted view
    // the region's strokes are gone, yet its label stays while ShowText is on. ShowAnnotations has
    // to be on in both.
    const Case cases[] = {
        {"everything", ViewSketch, 1, 1, 1, true, true, true},
        {"text only", ViewSketch, 0, 1, 1, false, true, false},
        {"strokes only", ViewSketch, 1, 0, 1, true, false, true},
        {"no annotations", ViewSketch, 1, 1, 0, true, true, false},
        {"interpreted", ViewInterpreted, 1, 1, 1, false, true, true},
        {"interpreted without text", ViewInterpreted, 1, 0, 1, false, false, false},
    };
    for (const Case& c : cases) {
        // All four switches are set for every case, so no case depends on the one before.
        view.m_ViewMode = c.presentation;
        view.m_ShowStrokes = c.showStrokes;
        view.m_ShowText = c.showText;
        view.m_ShowAnnotations = c.showAnnotations;
        const std::vector<Call> calls = Paint();
        EXPECT_EQ(First(calls, StrokeOf(region)) < calls.size(), c.regionDrawn) << c.name;
        EXPECT_EQ(First(calls, StrokeOf(text)) < calls.size(), c.textDrawn) << c.name;
        EXPECT_EQ(First(calls, Text("lake")) < calls.size(), c.regionLabel) << c.name;
    }
}

TEST_F(SketchPainterTest, TypeLabelsByType) {
    DrawSmallSketch();
    CSObject* o = OfType(ObjRegion);
    view.m_ShowObjectInfo = 1;
    struct Case {
        int type;
        const char* label; // null: none drawn
    };
    // Null and the empty string are different results: an unclassified object makes no text call
    // at all, while the type 7, which has no name, still makes one call with an empty text.
    const Case cases[] = {{ObjUnclassified, nullptr},
                          {ObjPoint, "Point"},
                          {ObjLine, "Line"},
                          {ObjCurve, "Curve"},
                          {ObjRegion, "Region"},
                          {ObjText, "Text"},
                          {7, ""}};
    for (const Case& c : cases) {
        // Overwriting the type lets one object run through all the cases without a new assessment.
        // The label function is called directly, so nothing but its own calls is recorded.
        o->m_Type = c.type;
        dc.Clear();
        CSketchPainter::DrawTypeLabel(dc, *o, view);
        if (!c.label) {
            EXPECT_EQ(dc.Count(Op::TextOut), 0u) << c.type;
        } else {
            // This must stop the test when it fails, as the next lines read element 0.
            ASSERT_EQ(dc.Count(Op::TextOut), 1u) << c.type;
            EXPECT_EQ(dc.CallsOf(Op::TextOut)[0].text, c.label);
            EXPECT_EQ(dc.CallsOf(Op::TextOut)[0].points[0], o->GetLabelPoint(3));
        }
    }
}

TEST_F(SketchPainterTest, VoronoiEdgesByClassInTheirOrder) {
    DrawSmallSketch();
    view.m_ShowDebugInfo = 1;
    view.m_ShowVoronoi = 1;
    // The outlines are switched off so that the lines of width 1 counted at the end come from the
    // Voronoi edges alone.
    view.m_ShowOutlineLines = view.m_ShowOutlineRegions = 0;
    // Each edge is vertical at x = 10 * k and has k as its class, so the x of a recorded line
    // tells which class it belongs to: x 30 is class 3.
    for (int k = 0; k <= 5; ++k)
        doc.Network().MeshEdges().push_back(
            MeshEdge{10 * k, -10, 10 * k, -20, nullptr, nullptr, nullptr, nullptr, k});
    dc.Clear();
    CSketchPainter::DrawVoronoiEdges(dc, doc);
    std::vector<std::pair<int, Color>> drawn; // x of the edge, colour
    for (const Call& c : dc.CallsOf(Op::LineTo))
        drawn.push_back({c.points[1].x, c.pen.color});
    // Comparing the vectors checks the order as well as the colours: class 3 first, then 2, 1 and
    // 4. Classes 0 and 5 are in the mesh but must not be drawn, which leaves four lines out of six
    // edges.
    const std::vector<std::pair<int, Color>> expected = {
        {30, MakeRGB(216, 19, 130)}, {20, MakeRGB(105, 135, 242)}, {10, MakeRGB(222, 222, 222)}, {40, 0}};
    EXPECT_EQ(drawn, expected);
    // Drawn in the sketch presentation after the analysis layers.
    const std::vector<Call> calls = Paint();
    EXPECT_EQ(Count(calls, [](const Call& c) { return c.op == Op::LineTo && c.pen.width == 1; }), 4u);
}

TEST_F(SketchPainterTest, TheGreySurroundAndTheCullingByThePaintedPart) {
    DrawSmallSketch();
    view.m_AreaSmaller = 1;
    dc.Clear();
    // The painted part reaches past the sketch area on every side: x from -500 to 12000 round 0 to
    // 10000, and y from 500 to -11000 round 0 to -10000.
    painter.Paint(dc, doc, view, CRect(-500, 500, 12000, -11000));
    const std::vector<Call> rects = dc.CallsOf(Op::Rectangle);
    ASSERT_GE(rects.size(), 2u);
    // The grey rectangle has to come first, since the white sketch area is painted over its
    // middle; the other way round the grey would cover the area.
    EXPECT_EQ(rects[0].brush.color, MakeRGB(192, 192, 192));
    EXPECT_EQ(rects[0].pen.color, MakeRGB(110, 110, 110));
    EXPECT_EQ(rects[1].brush.color, MakeRGB(255, 255, 255));
    EXPECT_EQ(rects[1].pen.style, PenStyle::Null);
    EXPECT_EQ(rects[1].points, (std::vector<CPoint>{{0, 0}, {10000, -10000}}));

    // Only what meets the part painted.
    view.m_AreaSmaller = 0;
    // The region, at x 1000 to 2000 and y -1000 to -1800, lies inside this box. The road and the
    // text both begin at x 3000 and must be left out. The box is given with the smaller y first
    // although the sketch runs downwards into negative y.
    dc.clipBox = CRect(900, -2100, 2100, -900); // round the region
    const std::vector<Call> calls = Paint();
    EXPECT_LT(First(calls, StrokeOf(OfType(ObjRegion))), calls.size());
    EXPECT_EQ(First(calls, StrokeOf(OfType(ObjText))), calls.size());
    EXPECT_EQ(First(calls, StrokeOf(OfType(ObjLine))), calls.size());
}

TEST_F(SketchPainterTest, ThePartHighlightsGoWhenTheCurrentObjectChanges) {
    DrawSmallSketch();
    CSObject* region = OfType(ObjRegion);
    doc.Sketch().SetCurrentObject(region);
    // Painting also writes to the view state: it stores the current object, and the next paint
    // compares with that to see whether the object has changed.
    Paint();
    EXPECT_EQ(view.m_pLastCurrent, region);
    view.m_RegionPartPos = 0;
    const std::vector<Call> calls = Paint();
    EXPECT_EQ(view.m_RegionPartPos, 0) << "the same object keeps its highlight";
    view.m_RegionPartPos = -1;
    // The first recording was made with part 0 highlighted and the new one with -1, which stands
    // for no highlight, so the difference in length is the highlight's own calls.
    EXPECT_GT(calls.size(), Paint().size()) << "the highlighted region is drawn";
    view.m_RegionPartPos = 0;
    doc.Sketch().SetCurrentObject(OfType(ObjLine));
    Paint();
    EXPECT_EQ(view.m_RegionPartPos, -1);
    EXPECT_EQ(view.m_LinePartPos, -1);
    // A place beyond the object's lists draws nothing and fails nothing.
    doc.Sketch().SetCurrentObject(region);
    // This paint takes in the change of current object, which sets both positions back to -1.
    // Without it the values of 1000 below would be reset before being used, and the case would
    // test nothing.
    Paint();
    view.m_RegionPartPos = 1000;
    view.m_LinePartPos = 1000;
    Paint();
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SketchPainterTest, TheGrowingStrokeIsDrawnOnlyWhereItMeetsThePaintedPart) {
    view.m_pStroke = std::make_unique<CStroke>();
    // From 0 to 3000 in steps of 10 gives 301 points, at x 1000 to 4000.
    for (int x = 0; x <= 3000; x += 10)
        view.m_pStroke->AddPoint(CPoint(1000 + x, -1000), 5, CTimeStamp());
    view.m_PenSize = 5;
    dc.Clear();
    painter.PaintOverlay(dc, doc, view);
    ASSERT_EQ(dc.Count(Op::Polyline), 1u);
    EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].points.size(), 301u);
    EXPECT_EQ(dc.CallsOf(Op::Polyline)[0].pen.color, GrowingStrokeColor);
    dc.Clear();
    // Only the six points from x 3950 to 4000 lie in this box. The limit of 20 below leaves room
    // for neighbouring points and a margin for the pen, yet fails if the complete stroke is drawn.
    dc.clipBox = CRect(3950, -1100, 4050, -900);
    painter.PaintOverlay(dc, doc, view);
    ASSERT_EQ(dc.Count(Op::Polyline), 1u);
    EXPECT_LT(dc.CallsOf(Op::Polyline)[0].points.size(), 20u);
    // The band in device units.
    view.m_BandActive = 1;
    view.m_BandRect = CRect(10, 20, 110, 220);
    // Removes the narrow box set above, which would otherwise still apply to the band.
    dc.clipBox = CRect();
    dc.Clear();
    painter.PaintOverlay(dc, doc, view);
    ASSERT_EQ(dc.Count(Op::Rectangle), 1u);
    // The band is held in device units but drawn in logical ones, so the recorded corner is mapped
    // back before it is compared.
    EXPECT_EQ(dc.GetMapping().LPtoDP(dc.CallsOf(Op::Rectangle)[0].points[0]), CPoint(10, 20));
    EXPECT_EQ(dc.CallsOf(Op::Rectangle)[0].pen.color, view.m_BandColor);
}

TEST_F(SketchPainterTest, AffiliatedObjectsAreHatchedBehindTheCurrentOne) {
    DrawSmallSketch();
    CSObject* text = OfType(ObjText);
    CSObject* region = OfType(ObjRegion);
    // The affiliation is entered on both objects, each naming the other, with a different first
    // argument on each side.
    text->AddAffiliatedObject(0, region);
    region->AddAffiliatedObject(1, text);
    doc.Sketch().SetCurrentObject(text);
    std::vector<Call> calls = Paint();
    const size_t hatch = First(calls, [](const Call& c) {
        return c.op == Op::FillRect && c.brush.style == BrushStyle::HatchDiagCross &&
               c.brush.color == MakeRGB(215, 240, 255);
    });
    ASSERT_LT(hatch, calls.size());
    // The hatching must come before the region's strokes, or it would be painted over them.
    EXPECT_LT(hatch, First(calls, StrokeOf(region)));
    view.m_BandActive = 1;
    calls = Paint();
    EXPECT_EQ(Count(calls, [](const Call& c) { return c.op == Op::FillRect; }), 0u)
        << "not while a band is drawn";
}

TEST_F(SketchPainterTest, TheHighlightedObjectIsDrawnBetweenTheAnalysisAndTheStrokes) {
    DrawSmallSketch();
    CSObject* road = OfType(ObjLine);
    CSObject* lastLine = nullptr; // the last line object: the end of the analysis under the strokes
    for (const auto& o : doc.Sketch().Objects())
        if (o->m_Type == ObjLine) lastLine = o.get();
    // The end of the analysis layer has to be marked by an object other than the highlighted one,
    // so the sketch needs a second line object.
    ASSERT_NE(lastLine, road);
    view.m_ShowDebugInfo = 1;
    // The highlight follows the same points as the road's strokes, so only the pen tells the two
    // apart.
    const auto highlight = And(StrokeOf(road), LineIn(MakeRGB(216, 19, 130), 15));
    struct Case {
        const char* name;
        int setting;
        bool object;
        bool drawn;
    };
    const Case cases[] = {
        {"on", 1, true, true}, {"setting off", 0, true, false}, {"nothing under the mouse", 1, false, false}};
    for (const Case& c : cases) {
        // The settings are reached through a function and are not part of the fixture, so each
        // case sets the value it needs.
        GetSettings().HighlightObjects = c.setting;
        view.m_pHighlightObject = c.object ? road : nullptr;
        const std::vector<Call> calls = Paint();
        EXPECT_EQ(Count(calls, highlight), c.drawn ? static_cast<size_t>(road->GetStrokeCount()) : 0u)
            << c.name;
        EXPECT_EQ(Count(calls, OwnStrokeOf(road)), static_cast<size_t>(road->GetStrokeCount()))
            << c.name << ": the strokes keep their own pens";
        if (!c.drawn) continue;
        // The first object's stroke opens the strokes layer. A highlight found between the last
        // line's outline and that stroke is therefore above the analysis and below all strokes.
        ExpectInOrder(
            calls,
            {{"the last line's outline lines", And(On(lastLine->m_OutlineLines.front().m_PointList),
                                                   LineIn(lastLine->m_Colors[2], lastLine->m_PenWidth))},
             {"the highlight", highlight},
             {"the strokes", OwnStrokeOf(doc.Sketch().Objects().front().get())}},
            c.name);
    }
}

TEST_F(SketchPainterTest, TheSelectedBackgroundOfTheCurrentObject) {
    DrawSmallSketch();
    CSObject* region = OfType(ObjRegion);
    CSObject* road = OfType(ObjLine);
    region->SetAnnotation("lake");
    road->SetAnnotation("road"); // the last annotation label
    // The analysis with nothing but its address labels, which come after.
    view.m_ShowDebugInfo = 1;
    // With the outline switches off, a fill, outline or kernel found below comes from the selected
    // background and not from the analysis layer.
    view.m_ShowOutlineLines = view.m_ShowOutlineRegions = 0;
    const auto fill = And(On(region->m_Regions.front().m_PointList), [](const Call& c) {
        return c.op == Op::Polygon && c.pen.style == PenStyle::Null && c.brush.style == BrushStyle::Solid;
    });
    const auto outline = And(On(region->m_Regions.front().m_PointList),
                             LineIn(view.m_RegionOutlineColor, view.m_OutlineWidth));
    const auto kernels = And(On(road->m_Kernels.front().m_PointList), LineIn(view.m_KernelColor, 0));
    struct Case {
        const char* name;
        int setting;
        CSObject* current;
        int hasSelection;
        bool filled, outlined, kernelsDrawn;
    };
    // A selection takes away the region's outline and the line's kernels but leaves the region's
    // fill. With the setting off, or with no current object, none of the three is drawn.
    const Case cases[] = {
        {"region", 1, region, 0, true, true, false},
        {"region with a selection", 1, region, 1, true, false, false},
        {"region, setting off", 0, region, 0, false, false, false},
        {"line", 1, road, 0, false, false, true},
        {"line with a selection", 1, road, 1, false, false, false},
        {"line, setting off", 0, road, 0, false, false, false},
        {"no current object", 1, nullptr, 0, false, false, false},
    };
    for (const Case& c : cases) {
        GetSettings().ShowSelectedBkgr = c.setting;
        doc.Sketch().SetCurrentObject(c.current);
        view.m_HasSelection = c.hasSelection;
        const std::vector<Call> calls = Paint();
        EXPECT_EQ(Count(calls, fill) > 0, c.filled) << c.name;
        EXPECT_EQ(Count(calls, outline) > 0, c.outlined) << c.name;
        EXPECT_EQ(Count(calls, kernels), c.kernelsDrawn ? road->m_Kernels.size() : 0u) << c.name;
        EXPECT_EQ(dc.Count(Op::Arc), 0u) << c.name << ": no end markers";
        const Step labels{"the annotation labels", Text("road")};
        // The first object's number label opens the address labels, so whatever precedes it is
        // drawn before that layer.
        const Step after{"the address labels", Text(AddressOf(doc.Sketch().Objects().front().get()))};
        // The parts of the background lie at different depths: the fill goes under the strokes,
        // while the outline and the kernels go over the strokes and the annotation labels.
        if (c.filled)
            ExpectInOrder(calls, {{"the fill", fill}, {"the strokes", OwnStrokeOf(region)}}, c.name);
        if (c.outlined)
            ExpectInOrder(calls, {{"the strokes", LastStroke()}, labels, {"the outline", outline}, after},
                          c.name);
        if (c.kernelsDrawn)
            ExpectInOrder(calls, {{"the strokes", LastStroke()}, labels, {"the kernels", kernels}, after},
                          c.name);
    }
}

TEST_F(SketchPainterTest, SegmentsAreDrawnWithEachObjectsAddressLabel) {
    DrawSmallSketch();
    size_t segments = 0;
    for (const auto& o : doc.Sketch().Objects())
        segments += o->m_Segments.size();
    // Makes sure there are segments to look for; with none, the counts below would agree whatever
    // the painter did.
    ASSERT_GE(segments, 3u);
    const auto segmentOf = [](const CSegment& s) {
        const std::vector<CPoint> points = PointPositions(s.m_PointList);
        return [points](const Call& c) {
            return c.op == Op::Polyline && c.points == points &&
                   c.pen == Pen{PenStyle::Solid, 0, MakeRGB(216, 19, 130)};
        };
    };
    struct Case {
        const char* name;
        int debug, showSegments;
        bool drawn;
    };
    const Case cases[] = {{"on", 1, 1, true}, {"switch off", 1, 0, false}, {"analysis off", 0, 1, false}};
    for (const Case& c : cases) {
        view.m_ShowDebugInfo = c.debug;
        view.m_ShowSegments = c.showSegments;
        const std::vector<Call> calls = Paint();
        size_t drawn = 0;
        // The expected order alternates: after the strokes comes an object's label, then that
        // object's segments, then the next label. An object with two segments adds three steps.
        // The list is built for every case but checked only where segments are drawn.
        std::vector<Step> order{{"the strokes", LastStroke()}};
        for (const auto& o : doc.Sketch().Objects()) {
            order.push_back({"an address label", Text(AddressOf(o.get()))});
            for (const CSegment& s : o->m_Segments) {
                drawn += Count(calls, segmentOf(s));
                order.push_back({"its segment", segmentOf(s)});
            }
        }
        EXPECT_EQ(drawn, c.drawn ? segments : 0u) << c.name;
        if (c.drawn) ExpectInOrder(calls, order, c.name);
    }
}

TEST_F(SketchPainterTest, InnerPartsAreDrawnOnlyWithTheirSwitch) {
    DrawSmallSketch();
    CSObject* region = OfType(ObjRegion);
    CSObject* road = OfType(ObjLine);
    // An inner region and an inner outline line, each apart from every
    // other point of the sketch.
    CSRegion innerRegion = region->m_Regions.front();
    // Moves the copy to around x 6000 to 7000 and y -6000 to -6800, and the line's copy below goes
    // to about y -6000 at x 3000 to 5000. Sharing no points with anything else, they can be found
    // with On alone.
    innerRegion.Offset(CPoint(5000, -5000));
    innerRegion.UpdatePointArray();
    innerRegion.m_Inner = 1;
    region->m_Regions.push_back(innerRegion);
    CSLine innerLine = road->m_OutlineLines.front();
    innerLine.Offset(CPoint(0, -5000));
    innerLine.m_Inner = 1;
    road->m_OutlineLines.push_back(innerLine);
    // The references are taken after the push_back calls, which may reallocate the vectors and
    // would leave earlier references dangling.
    const PPointList& r = region->m_Regions.back().m_PointList;
    const PPointList& l = road->m_OutlineLines.back().m_PointList;
    const auto filled =
        And(On(r), [](const Call& c) { return c.op == Op::Polygon && c.pen.style == PenStyle::Null; });
    const auto outlined = And(On(r), LineIn(view.m_RegionOutlineColor, view.m_OutlineWidth));
    // The same boundary is drawn with two pens: the view's outline pen under the strokes and the
    // region's own pen over them. Matching the pen keeps the two passes apart.
    const auto ownOutline = And(On(r), LineIn(region->m_Colors[5], region->m_PenWidth));
    const auto lineColored = And(On(l), LineIn(road->m_Colors[2], road->m_PenWidth));
    view.m_ShowDebugInfo = 1;
    struct Case {
        const char* name;
        int presentation, inner;
    };
    const Case cases[] = {{"sketch", ViewSketch, 1},
                          {"sketch, switch off", ViewSketch, 0},
                          {"interpreted", ViewInterpreted, 1},
                          {"interpreted, switch off", ViewInterpreted, 0}};
    for (const Case& c : cases) {
        view.m_ViewMode = c.presentation;
        view.m_ShowInnerParts = c.inner;
        const std::vector<Call> calls = Paint();
        if (!c.inner) {
            EXPECT_EQ(Count(calls, On(r)) + Count(calls, On(l)), 0u) << c.name;
        } else if (c.presentation == ViewSketch) {
            // The outline line is listed twice with the same matcher, and the second match has to
            // come after the last stroke, so being drawn once under the strokes is not enough.
            ExpectInOrder(calls,
                          {{"the fill", filled},
                           {"the outline", outlined},
                           {"the outline line", lineColored},
                           {"the strokes", LastStroke()},
                           {"the outline in the region's own pen", ownOutline},
                           {"the outline line again", lineColored}},
                          c.name);
        } else {
            ExpectInOrder(
                calls, {{"the fill", filled}, {"the outline", outlined}, {"the outline line", lineColored}},
                c.name);
        }
    }
}

TEST_F(SketchPainterTest, RelationBuffersAreDrawnLast) {
    DrawSmallSketch();
    auto pair = std::make_unique<CSBinRelation>();
    // The first point is repeated at the end to close the ring, so five points make four lines,
    // the number counted below. This ring leaves 100 units round the region; the other one
    // encloses the road.
    for (CPoint p :
         {CPoint(900, -900), CPoint(2100, -900), CPoint(2100, -1900), CPoint(900, -1900), CPoint(900, -900)})
        pair->m_WorkRegionA.AddPoint(p);
    for (CPoint p : {CPoint(2900, -850), CPoint(5100, -850), CPoint(5100, -1150), CPoint(2900, -1150),
                     CPoint(2900, -850)})
        pair->m_WorkRegionB.AddPoint(p);
    // The network takes over the relation, and pair is empty from here on.
    doc.Network().AddRelation(std::move(pair));
    // A relation with empty work regions must add no lines, so the counts stay at four for each
    // pen.
    doc.Network().AddRelation(std::make_unique<CSBinRelation>()); // no buffers
    for (const char c : std::string("lake")) doc.Editor().TypeCharacter(c);
    view.m_TypedTextPos = CPoint(4000, -4000);
    view.m_CaretPos = CPoint(4300, -4000);
    // The buffers are told by pen alone, whatever their points, so the counts hold only while
    // nothing else in the sketch is drawn in these colours with width 3.
    const auto first = LineIn(MakeRGB(216, 19, 130), 3);
    const auto second = LineIn(0, 3);
    for (int on : {1, 0}) {
        view.m_ShowBuffers = on;
        const std::vector<Call> calls = Paint();
        EXPECT_EQ(Count(calls, first), on ? 4u : 0u) << on;
        EXPECT_EQ(Count(calls, second), on ? 4u : 0u) << on;
        EXPECT_EQ(dc.Count(Op::Arc), 0u) << "no end markers";
        if (on)
            ExpectInOrder(calls,
                          {{"the strokes", LastStroke()},
                           {"the typed text", Text("_")},
                           {"the first buffer", first},
                           {"the second buffer", second}},
                          "on");
    }
    // Only the buffers that meet the part being painted: the first lies at
    // x 900..2100, the second at 2900..5100.
    struct ClipCase {
        const char* name;
        CRect clip;
        size_t first, second;
    };
    // The first box lies wholly inside the buffer and touches none of its sides, yet all four
    // lines are expected: the whole buffer is tested against the painted part, not each line. The
    // last box starts at x 2110, 10 units beyond the buffer's side at 2100, and the buffer must
    // still be drawn because of the pen's width.
    const ClipCase clips[] = {{"the first only", CRect(1000, -1500, 1200, -1300), 4, 0},
                              {"the second only", CRect(4000, -1100, 4100, -900), 0, 4},
                              {"near neither", CRect(6000, -6000, 6100, -5900), 0, 0},
                              {"within the pen's reach of the first", CRect(2110, -1500, 2200, -1300), 4, 0}};
    view.m_ShowBuffers = 1;
    for (const ClipCase& c : clips) {
        dc.clipBox = c.clip;
        const std::vector<Call> calls = Paint();
        EXPECT_EQ(Count(calls, first), c.first) << c.name;
        EXPECT_EQ(Count(calls, second), c.second) << c.name;
    }
    dc.clipBox = CRect();
}

} // namespace
