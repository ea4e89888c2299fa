// The sketch view's pen input without a window: mouse events in device
// pixels go to the controller, a fake window records what it asks for, and
// the document (with fake views) shows what became of the strokes.
#include "presentation/SketchViewController.h"

#include <cmath>
#include <iterator>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "geometry/PPoint.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/FakeViewHost.h"
#include "support/ViewPen.h"

namespace {

// Counts the view commands the pen input starts.
class CountingController : public CSketchViewController {
public:
    using CSketchViewController::CSketchViewController;
    int zoomBegun = 0;
    std::vector<CPoint> zoomed, panned;
    int lassoSelections = 0;
    // This override and the next two replace the view commands outright. No zoom or pan takes
    // place, so the mapping stays the same and later points in a test can still be worked out from
    // it.
    void BeginIntuitiveZoom() override { ++zoomBegun; }
    void IntuitiveZoom(CPoint p) override { zoomed.push_back(p); }
    void PanView(CPoint p) override { panned.push_back(p); }
    // Unlike the zoom and pan overrides this one still runs the base method and hands back its
    // result, so the lasso test covers the real selection as well as the count.
    int SelectInLasso() override {
        ++lassoSelections;
        return CSketchViewController::SelectInLasso();
    }
};

// GoogleTest builds a new fixture for each test, so strokes, clock, scroll position and mode do
// not carry over. Tests reach into the controller's members directly, both to check its state and
// to set up states such as panning.
class SketchViewControllerTest : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the folder and the message
    // capture are in place before the document exists and outlast it.
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    FakeViewHost host;
    // Declared last because it is built from doc and host, which must exist first and must outlive
    // it. The tests change host afterwards and expect the view to see the new clock, scroll and
    // client size.
    CountingController view{doc, host};

    void SetUp() override {
        doc.AttachViews(&views);
        // Time stamps count from 0 at the fake clock's 0.
        GetPendrixApp().m_StartTime = CTimeStamp();
    }
    // The views member is destroyed before doc, being declared after it. Detaching here, before
    // any destructor runs, keeps the document from holding a pointer to a dead object.
    void TearDown() override { doc.AttachViews(nullptr); }

    // Uses the mapping of the moment: a test that changes host.scroll must do so before it
    // converts points, or they land elsewhere in the sketch.
    CPoint Device(CPoint logical) { return view.GetMapping().LPtoDP(logical); }
    // Button down at the first point, a move to each of the others, up at
    // the last; the pen takes 10 ms from point to point.
    void Drag(const std::vector<CPoint>& path, unsigned flags = 0) {
        // The path must hold at least one point, since front() and back() are used unchecked. The
        // left button flag is added for the press and the moves but not for the release, where the
        // button is already up; Shift or Control in flags stays set throughout.
        view.OnLButtonDown(flags | MK_LBUTTON, path.front());
        for (size_t i = 1; i < path.size(); ++i) {
            host.seconds += 0.01;
            view.OnMouseMove(flags | MK_LBUTTON, path[i]);
        }
        view.OnLButtonUp(flags, path.back());
    }
    void Draw(const std::vector<CPoint>& logicalVertices, unsigned flags = 0) {
        Drag(DevicePath(view.GetMapping(), logicalVertices), flags);
    }
    void DrawRectangle(CPoint topLeft, CPoint bottomRight) {
        Drag(DeviceRectangle(view.GetMapping(), topLeft, bottomRight));
    }
    void Click(CPoint device, unsigned flags = 0) {
        view.OnLButtonDown(flags | MK_LBUTTON, device);
        view.OnLButtonUp(flags, device);
    }
    // Five seconds is the gap used where the next stroke should form a new object. Tests that want
    // strokes close together in time advance the clock by 0.3 seconds instead.
    void PauseBetweenObjects() { host.seconds += 5.0; }
    // Nothing is left of a drag: no stroke, no capture, no drag flags.
    void ExpectIdle(const char* what) {
        EXPECT_EQ(view.m_pStroke, nullptr) << what;
        EXPECT_FALSE(host.capture) << what;
        EXPECT_EQ(view.m_ButtonDown, 0) << what;
        // With flags that hold 0 or 1, the sum is 0 only if none of the three is set.
        EXPECT_EQ(view.m_BandActive + view.m_LassoActive + view.m_Straight, 0) << what;
    }
};

// ---- mapping ----

TEST_F(SketchViewControllerTest, MappingOfThirtySevenPixelsToTheCentimetre) {
    struct Case {
        const char* name;
        int ppi;
        double zoom;
        CSize viewport;
    };
    // At 96 dpi, 96 / 2.54 is 37.8, cut to 37 whole pixels per centimetre; 10000 units are 100
    // centimetres, hence 3700. At 72 dpi, 28.3 becomes 28 and gives 2800. The height comes out one
    // pixel less than the width in each row.
    const Case cases[] = {
        {"96 dpi", 96, 1.0, {3700, 3699}},
        {"96 dpi at zoom 2", 96, 2.0, {7400, 7399}},
        {"96 dpi at zoom 0.5", 96, 0.5, {1850, 1849}},
        {"72 dpi", 72, 1.0, {2800, 2799}},
    };
    for (const Case& c : cases) {
        const Mapping m = SketchMapping(CSize(c.ppi, c.ppi), CSize(10000, 10000), c.zoom);
        EXPECT_EQ(m.windowExt, CSize(10000, -10000)) << c.name;
        EXPECT_EQ(m.viewportExt, c.viewport) << c.name;
        // The far corner of the document has a negative logical y but a positive device y, because
        // the two extents have opposite signs vertically.
        EXPECT_EQ(m.LPtoDP(CPoint(10000, -10000)), CPoint(c.viewport.cx, c.viewport.cy)) << c.name;
    }
    // Scrolled, the viewport origin follows; y grows upward.
    host.scroll = CPoint(100, 50);
    Mapping m = view.GetMapping();
    EXPECT_EQ(m.LPtoDP(CPoint(0, 0)), CPoint(-100, -50));
    // 37 pixels above the origin are 100 logical units up: -37 * -10000 / 3699 is 100.03, rounded
    // to 100.
    EXPECT_EQ(m.DPtoLP(CPoint(-100, -50 - 37)), CPoint(0, 100));
    EXPECT_EQ(view.m_AreaSmaller, 0);
    // One pixel more than the 3700 the document area takes at this resolution, so this is the
    // smallest width that counts as wider.
    host.client = CSize(3701, 300);
    // Called for its side effect: GetMapping also brings m_AreaSmaller up to date from the client
    // size, and the mapping it returns is not needed here.
    view.GetMapping();
    EXPECT_EQ(view.m_AreaSmaller, 1) << "wider than the document area";

    // The pan offset becomes the window origin in logical units.
    view.m_Panned = 1;
    view.m_PanOffset = CPoint(-37, -37);
    // 37 pixels make 100 units, and the sign of y flips: (-37, -37) in device pixels becomes
    // (-100, 100) in logical units.
    view.UpdatePanLP();
    EXPECT_EQ(view.m_PanLP, CPoint(-100, 100));
    EXPECT_EQ(view.GetPaintMapping().windowOrg, CPoint(-100, 100));
    view.m_Panned = 0;
    // With m_Panned at 0 the update clears the pixel offset as well as the logical one, so an old
    // offset cannot come back when panning starts again.
    view.UpdatePanLP();
    EXPECT_EQ(view.m_PanLP, CPoint(0, 0));
    EXPECT_EQ(view.m_PanOffset, CPoint(0, 0));
}

TEST_F(SketchViewControllerTest, TheBorderOfTheDocumentAreaIsInside) {
    struct Case {
        CPoint p;
        bool outside;
    };
    // The area runs from (0, 0) to (10000, -10000) with both ends included. The outside cases each
    // step over one border by a single unit: left, right, top and bottom.
    const Case cases[] = {{{0, 0}, false},        {{10000, -10000}, false}, {{-1, -5000}, true},
                          {{10001, -5000}, true}, {{5000, 1}, true},        {{5000, -10001}, true},
                          {{5000, -5000}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(view.IsOutsideSketch(c.p), c.outside) << c.p.x << ", " << c.p.y;
    // The point (50, -10) alone is inside; with the pan offset it becomes (-50, -10), left of the
    // border.
    view.m_PanLP = CPoint(-100, 0);
    EXPECT_TRUE(view.IsOutsideSketch(CPoint(50, -10))) << "the pan offset is added first";
}

// ---- Sketch and Write mode ----

TEST_F(SketchViewControllerTest, AFreehandStrokeGrowsOnTheOverlayAndBecomesAnObject) {
    const std::vector<CPoint> path =
        DevicePath(view.GetMapping(), {{1000, -1000}, {2000, -1000}, {2000, -1500}});
    view.OnLButtonDown(MK_LBUTTON, path.front());
    EXPECT_TRUE(host.capture) << "the view holds the mouse while the button is down";
    for (size_t i = 1; i < path.size(); ++i) {
        host.seconds += 0.01;
        const size_t overlays = host.overlays.size();
        view.OnMouseMove(MK_LBUTTON, path[i]);
        ASSERT_EQ(host.overlays.size(), overlays + 1) << "one small repaint per move";
        // The first leg is 1000 units or 370 pixels long, so this limit also relies on DevicePath
        // placing many points between the vertices. A repaint of the whole stroke so far would
        // soon be wider than 12 pixels.
        EXPECT_LE(host.overlays.back().Width(), 12);
    }
    ASSERT_NE(view.m_pStroke, nullptr);
    EXPECT_EQ(view.m_pStroke->m_PointList.size(), path.size());
    EXPECT_TRUE(host.invalidated.empty()) << "the sketch itself is not repainted while the stroke grows";
    // Time-stamped points, 10 ms apart.
    const PPointList& points = view.m_pStroke->m_PointList;
    // The clock moves once before each mouse move and not at button down, so n points span n - 1
    // intervals. The list belongs to the temporary stroke, so it has to be read before button up,
    // after which m_pStroke is null.
    EXPECT_NEAR(points.back().Time.GetSeconds() - points.front().Time.GetSeconds(), 0.01 * (path.size() - 1),
                0.005);
    view.OnLButtonUp(0, path.back());

    ExpectIdle("after button up");
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    CSObject* o = doc.Sketch().FirstObject();
    ASSERT_EQ(o->GetStrokeCount(), 1);
    const CStroke* s = o->GetFirstElement();
    // The expected point goes back through DPtoLP instead of using the logical vertex, since a
    // pixel covers about 2.7 units and the conversion to device pixels rounds.
    EXPECT_EQ(s->m_StartPoint, view.GetMapping().DPtoLP(path.front()));
    EXPECT_EQ(s->m_EndPoint, view.GetMapping().DPtoLP(path.back()));
    EXPECT_EQ(s->m_StrokeNumber, 0);
    EXPECT_FALSE(host.invalidated.empty()) << "the finished stroke is painted into the sketch";
    EXPECT_EQ(view.m_ShowStrokes, 1);

    // The next stroke takes the next number: the temporary strokes take none.
    PauseBetweenObjects();
    Draw({{4000, -4000}, {5000, -4200}});
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(doc.Sketch().LastObject()->GetFirstElement()->m_StrokeNumber, 1);
    EXPECT_EQ(doc.Sketch().NextStrokeNumber(), 2);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SketchViewControllerTest, AClickWithoutAMoveMakesNoStrokeAndEmptiesTheUndoStack) {
    Draw({{1000, -1000}, {2000, -1000}});
    // Undo takes the only object out of the sketch, so the count of 0 checked after the click
    // means that the click added nothing.
    doc.OnUndoButton();
    ASSERT_EQ(doc.Sketch().UndoStack().size(), 1u);
    Click(Device({3000, -3000}));
    EXPECT_TRUE(doc.Sketch().UndoStack().empty());
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    ExpectIdle("after the click");
}

TEST_F(SketchViewControllerTest, AShortFreehandStrokeIsDroppedButAStraightOneIsKept) {
    // Two pixels across and down are (5, -5) units: a stroke of length 7.
    const CPoint a = Device({2000, -2000});
    const std::vector<CPoint> path = {a, a + CPoint(2, 2)};
    Drag(path);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0) << "freehand: shorter than MinStrokelength";
    ExpectIdle("freehand");
    // The very same two points, now with Shift held. As the freehand stroke was dropped, the
    // single object found next can only come from this drag.
    Drag(path, MK_SHIFT);
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1) << "straight: no length test";
    EXPECT_EQ(doc.Sketch().FirstObject()->GetFirstElement()->m_Straight, 1);
    ExpectIdle("straight");
}

TEST_F(SketchViewControllerTest, AStraightStrokeFollowsTheMouseAsOneSegment) {
    const std::vector<CPoint> path =
        DevicePath(view.GetMapping(), {{1000, -1000}, {1800, -1500}, {3000, -1000}});
    view.OnLButtonDown(MK_LBUTTON | MK_SHIFT, path.front());
    for (size_t i = 1; i < path.size(); ++i)
        view.OnMouseMove(MK_LBUTTON | MK_SHIFT, path[i]);
    ASSERT_NE(view.m_pStroke, nullptr);
    // The path bends through (1800, -1500) and has at least three points, so a stroke that
    // collected its moves would be longer. Each move replaces the end point instead.
    EXPECT_EQ(view.m_pStroke->m_PointList.size(), 2u)
        << "the temporary stroke runs from the start to the pointer";
    EXPECT_TRUE(view.m_RubberShown);
    view.OnLButtonUp(MK_SHIFT, path.back());
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    const CStroke* s = doc.Sketch().FirstObject()->GetFirstElement();
    EXPECT_EQ(s->m_PointList.size(), 2u);
    EXPECT_EQ(s->m_PointList.back().Pt(), view.GetMapping().DPtoLP(path.back()));
    ExpectIdle("after the straight stroke");
}

TEST_F(SketchViewControllerTest, LeavingTheWindowOrLosingTheMouseEndsTheStroke) {
    struct Case {
        const char* name;
        bool leave; // else the capture is lost
    };
    // The two cases share one document. The pause at the top of the loop makes the second stroke
    // an object of its own, and before shifts it down by 500 units, to y = -1500, clear of the
    // first.
    for (const Case c : {Case{"leaving", true}, Case{"lost capture", false}}) {
        PauseBetweenObjects();
        const int before = doc.Sketch().GetObjectCount();
        const std::vector<CPoint> path =
            DevicePath(view.GetMapping(), {{1000, -1000 - 500 * before}, {2500, -1000 - 500 * before}});
        view.OnLButtonDown(MK_LBUTTON, path.front());
        for (size_t i = 1; i < path.size(); ++i) {
            host.seconds += 0.01;
            view.OnMouseMove(MK_LBUTTON, path[i]);
        }
        if (c.leave) {
            // Four pixels past the right edge of the client area. The button is still reported as
            // held, so it is the position alone that ends the stroke.
            view.OnMouseMove(MK_LBUTTON, CPoint(host.client.cx + 4, path.back().y));
            EXPECT_EQ(view.m_Active, 0) << c.name;
            EXPECT_EQ(host.annotationFocused, 1) << c.name;
        } else {
            // Cleared by hand before the call, because in this case the capture is already gone
            // when the view hears of it. ExpectIdle then checks that it stays released.
            host.capture = false; // the toolkit took it
            view.OnCaptureLost();
        }
        EXPECT_EQ(doc.Sketch().GetObjectCount(), before + 1) << c.name << ": the stroke ends as at button up";
        ExpectIdle(c.name);
        // Moves with the button still held draw nothing more.
        view.OnMouseMove(MK_LBUTTON, path.front());
        EXPECT_EQ(view.m_pStroke, nullptr) << c.name;
        // The real release arrives after the stroke has already been finished, and must not add it
        // a second time.
        view.OnLButtonUp(0, path.front());
        EXPECT_EQ(doc.Sketch().GetObjectCount(), before + 1) << c.name;
    }
}

TEST_F(SketchViewControllerTest, AStrokeStartedOutsideTheAreaBeginsWhereThePenEnters) {
    // Scrolled so that the area's left edge lies 100 pixels into the window.
    host.scroll = CPoint(-100, 0);
    // The left border lies at pixel 100 and 200 units are 74 pixels, so the pen goes down at pixel
    // 26: inside the window but outside the document area.
    const std::vector<CPoint> path = DevicePath(view.GetMapping(), {{-200, -1000}, {800, -1000}});
    Drag(path);
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    const CStroke* s = doc.Sketch().FirstObject()->GetFirstElement();
    EXPECT_EQ(s->m_PointList.front().X, 0) << "the entry point on the border";
    EXPECT_EQ(s->m_StartPoint.x, 0);
    ExpectIdle("after the stroke");
}

TEST_F(SketchViewControllerTest, ADoubleClickSwapsTheModesAndTheNextButtonUpDoesNothing) {
    doc.Editor().SetMode(ModeSketch);
    doc.Editor().SetPrevMode(ModeSelect);
    const CPoint p = Device({3000, -3000});
    Click(p);
    // Events come in the order of a real double click: down, up, double click, then a last button
    // up with no button down of its own. m_SkipButtonUp marks that last one to be ignored.
    view.OnLButtonDblClk(MK_LBUTTON, p);
    EXPECT_EQ(doc.Editor().Mode(), ModeSelect);
    EXPECT_EQ(doc.Editor().PrevMode(), ModeSketch);
    EXPECT_EQ(view.m_SkipButtonUp, 1);
    // The view is now in Select mode, where a move with the button held would normally open a
    // band. The 30 pixels check that the skip flag holds this back too.
    view.OnMouseMove(MK_LBUTTON, p + CPoint(30, 30));
    view.OnLButtonUp(0, p + CPoint(30, 30));
    EXPECT_EQ(view.m_SkipButtonUp, 0);
    EXPECT_EQ(view.m_BandActive, 0);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    ExpectIdle("after the double click");
}

TEST_F(SketchViewControllerTest, WriteModeMakesTheObjectText) {
    Draw({{1000, -1000}, {2000, -1000}});
    // The object is not classified while it may still get more strokes. It is found to be ObjLine
    // only after the written stroke has started the next object.
    ASSERT_EQ(doc.Sketch().CurrentObject()->m_Type, ObjUnclassified);
    doc.Editor().SetMode(ModeWrite);
    // Written right after it, the stroke is a label of its own: the drawn
    // object keeps its stroke and is read as the line it is.
    host.seconds += 0.3;
    Draw({{1000, -1100}, {2000, -1100}});
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(doc.Sketch().FirstObject()->m_Type, ObjLine);
    EXPECT_EQ(doc.Sketch().FirstObject()->GetStrokeCount(), 1);
    EXPECT_EQ(doc.Sketch().CurrentObject()->m_Type, ObjText);
    // The next written stroke joins the label.
    host.seconds += 0.3;
    Draw({{1000, -1200}, {2000, -1200}});
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(doc.Sketch().CurrentObject()->m_Type, ObjText);
    EXPECT_EQ(doc.Sketch().CurrentObject()->GetStrokeCount(), 2);
}

TEST_F(SketchViewControllerTest, AnEraseGestureOverAnObjectDeletesItAndTheNextStrokeStartsAnew) {
    DrawRectangle({500, -500}, {1500, -1200});
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    PauseBetweenObjects();
    // Two diagonals that cross at (500, -500), the rectangle's top left corner, each about 300
    // units long and drawn 0.3 seconds apart: together they are the erase gesture.
    Draw({{394, -606}, {606, -394}});
    host.seconds += 0.3;
    Draw({{394, -394}, {606, -606}});
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    EXPECT_EQ(doc.Sketch().CurrentObject(), nullptr);
    // The gap is short on purpose. Even so the stroke cannot join anything, as the gesture left no
    // current object, and it must come out as an object with one stroke.
    host.seconds += 0.3;
    Draw({{3000, -3000}, {4000, -3000}});
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    EXPECT_EQ(doc.Sketch().FirstObject()->GetStrokeCount(), 1);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SketchViewControllerTest, AStrokeInAModeThatIsNoneIsDroppedWithTheMessage) {
    DrawRectangle({500, -500}, {1500, -1200});
    PauseBetweenObjects();
    const std::vector<CPoint> path = DevicePath(view.GetMapping(), {{3000, -3000}, {4000, -3000}});
    view.OnLButtonDown(MK_LBUTTON, path.front());
    for (size_t i = 1; i < path.size(); ++i)
        view.OnMouseMove(MK_LBUTTON, path[i]);
    ASSERT_NE(view.m_pStroke, nullptr);
    // The mode changes while the button is down, so a stroke is already under way and the refusal
    // happens at button up, where the stroke would have been added.
    doc.Editor().SetMode(5);
    view.OnLButtonUp(0, path.back());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Not valid Drawing Mode.\n Program will be terminated!)");
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 1) << "the sketch stays as it was";
    EXPECT_EQ(doc.Sketch().FirstObject()->GetStrokeCount(), 1);
    ExpectIdle("after the refused stroke");
}

// ---- Select mode ----

TEST_F(SketchViewControllerTest, SelectModePicksByClickAndByBand) {
    DrawRectangle({1000, -1000}, {1500, -1500});
    PauseBetweenObjects();
    DrawRectangle({2000, -1000}, {2500, -1500});
    PauseBetweenObjects();
    Draw({{5000, -5000}, {6000, -5000}});
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 3);
    CSObject* first = doc.Sketch().FirstObject();
    doc.Editor().SetMode(ModeSelect);

    // On the left edge of the first rectangle. The third object drawn was current until now, so
    // the click has to change it.
    Click(Device({1000, -1200}));
    EXPECT_EQ(doc.Sketch().CurrentObject(), first) << "a click on its stroke";
    ExpectIdle("click");

    // A band round the two rectangles: both selected, the last one current.
    const CPoint from = Device({800, -800}), to = Device({2700, -1700});
    view.OnLButtonDown(MK_LBUTTON, from);
    view.OnMouseMove(MK_LBUTTON, to);
    EXPECT_EQ(view.m_BandActive, 1);
    EXPECT_EQ(view.m_BandRect, CRect(from, to));
    EXPECT_FALSE(host.overlays.empty()) << "the band is transient drawing";
    view.OnLButtonUp(0, to);
    EXPECT_EQ(doc.Sketch().ObjectSelection().size(), 2u);
    // Objects are kept in the order they were drawn, so the second entry is the later of the two
    // rectangles selected.
    EXPECT_EQ(doc.Sketch().CurrentObject(), std::next(doc.Sketch().Objects().begin())->get());
    ExpectIdle("band");

    // A band that meets nothing clears the selections and keeps the current object.
    CSObject* current = doc.Sketch().CurrentObject();
    view.OnLButtonDown(MK_LBUTTON, Device({7000, -7000}));
    view.OnMouseMove(MK_LBUTTON, Device({8000, -8000}));
    view.OnLButtonUp(0, Device({8000, -8000}));
    EXPECT_TRUE(doc.Sketch().ObjectSelection().empty());
    EXPECT_EQ(doc.Sketch().CurrentObject(), current);

    // Shift on empty paper starts a lasso.
    view.OnLButtonDown(MK_LBUTTON | MK_SHIFT, Device({7000, -7000}));
    EXPECT_EQ(view.m_LassoActive, 1);
    view.OnMouseMove(MK_LBUTTON | MK_SHIFT, Device({8000, -7000}));
    view.OnMouseMove(MK_LBUTTON | MK_SHIFT, Device({8000, -8000}));
    // The point of the button press counts as the first lasso point, and each of the two moves
    // adds one.
    EXPECT_EQ(view.m_Lasso.size(), 3u);
    view.OnLButtonUp(MK_SHIFT, Device({8000, -8000}));
    EXPECT_EQ(view.lassoSelections, 1);
    ExpectIdle("lasso");
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SketchViewControllerTest, ARotationPreviewIsRebuiltOnlyAfterMoreThanTwoDegrees) {
    DrawRectangle({2000, -2000}, {3000, -3000});
    doc.Editor().SetMode(ModeSelect);
    Click(Device({2000, -2500}));
    ASSERT_NE(doc.Sketch().CurrentObject(), nullptr);
    const CPoint centre = doc.Sketch().CurrentObject()->m_Rect.CenterPoint();
    // From the object's right side round the centre, by steps of 1.5 degrees.
    auto at = [&](double degrees) {
        const double a = degrees * M_PI / 180.0;
        // On a radius of 500 units, or 185 pixels, one pixel is about 0.3 degrees, so rounding to
        // pixels cannot blur steps of 1.5 degrees. Logical y grows upward, so rising angles turn
        // counterclockwise on the screen.
        return Device(CPoint(centre.x + static_cast<int>(std::lround(500 * std::cos(a))),
                             centre.y + static_cast<int>(std::lround(500 * std::sin(a)))));
    };
    view.OnLButtonDown(MK_LBUTTON | MK_CONTROL, at(0));
    EXPECT_EQ(view.m_RotationCenter, centre);
    std::vector<double> angles;
    for (int step = 1; step <= 6; ++step) {
        view.OnMouseMove(MK_LBUTTON | MK_CONTROL, at(1.5 * step));
        angles.push_back(view.m_LastAngle);
    }
    ASSERT_NE(view.m_pPreview, nullptr);
    EXPECT_EQ(view.m_Rotated, 1);
    // The angle kept changes only when it moved on by more than 2 degrees.
    for (size_t i = 1; i < angles.size(); ++i)
        if (angles[i] != angles[i - 1]) {
            EXPECT_GT(std::fabs(angles[i] - angles[i - 1]), 2.0);
        }
    // One step of 1.5 degrees stays under the limit while two make 3, so some moves must leave the
    // angle as it was. Fewer distinct values than moves shows that the preview was not rebuilt
    // each time.
    EXPECT_LT(std::set<double>(angles.begin(), angles.end()).size(), angles.size());
    // Copied after the moves and before the release, so a difference afterwards is the work of
    // button up and not of the preview.
    const CPoint before = doc.Sketch().CurrentObject()->GetFirstElement()->m_PointList.front().Pt();
    view.OnLButtonUp(MK_CONTROL, at(9));
    EXPECT_EQ(view.m_pPreview, nullptr);
    EXPECT_NE(doc.Sketch().CurrentObject()->GetFirstElement()->m_PointList.front().Pt(), before)
        << "the object turned";
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 1) << "the preview is no object of the sketch";
    ExpectIdle("after the rotation");
}

// ---- Zoom, Digitize, context menu, cursors ----

TEST_F(SketchViewControllerTest, ZoomModeStartsTheZoomAndZoomsEverySecondMove) {
    doc.Editor().SetMode(ModeZoom);
    const CPoint p = Device({3000, -3000});
    view.OnLButtonDown(MK_LBUTTON, p);
    EXPECT_EQ(view.zoomBegun, 1);
    for (int i = 1; i <= 4; ++i)
        view.OnMouseMove(MK_LBUTTON, p + CPoint(i * 5, 0));
    // Moves go to 5, 10, 15 and 20 pixels; the second and the fourth zoom, and the other two are
    // passed over.
    EXPECT_EQ(view.zoomed, (std::vector<CPoint>{p + CPoint(10, 0), p + CPoint(20, 0)}));
    view.OnLButtonUp(0, p);
    view.OnLButtonDown(MK_LBUTTON, p);
    // Set by hand in the middle of a drag. Panning takes the very first move, where zooming waits
    // for the second, and button up ends the pan mode.
    view.m_PanMode = 1;
    view.OnMouseMove(MK_LBUTTON, p + CPoint(7, 7));
    EXPECT_EQ(view.panned, (std::vector<CPoint>{p + CPoint(7, 7)}));
    view.OnLButtonUp(0, p);
    EXPECT_EQ(view.m_PanMode, 0);
    ExpectIdle("zoom");
}

TEST_F(SketchViewControllerTest, DigitizedVerticesCloseIntoAPolygonNearTheFirst) {
    doc.Editor().SetMode(ModeDigitize);
    const std::vector<CPoint> vertices = {{1000, -1000}, {3000, -1000}, {3000, -3000}, {1000, -3000}};
    Click(Device(vertices[0]));
    EXPECT_EQ(view.m_DigiCount, 1);
    // One vertex makes no segment yet, so the first click is only counted; the stroke exists once
    // further vertices follow.
    EXPECT_EQ(view.m_pDigiStroke, nullptr);
    // No button flag: between clicks the pointer moves with the button up, and the rubber segment
    // has to follow all the same.
    view.OnMouseMove(0, Device({2000, -1500}));
    EXPECT_TRUE(view.m_DigiRubberShown) << "the rubber segment follows the pointer";
    for (size_t i = 1; i < vertices.size(); ++i)
        Click(Device(vertices[i]));
    ASSERT_NE(view.m_pDigiStroke, nullptr);
    // Four clicks give four points, so the rubber segment drawn in between leaves nothing in the
    // stroke.
    EXPECT_EQ(view.m_pDigiStroke->m_PointList.size(), 4u);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    // One pixel off the first vertex in both directions. Taken as it is, the point would lie near
    // (1003, -1003); the check for exactly (1000, -1000) shows that the end is put on the first
    // vertex.
    Click(Device(vertices[0]) + CPoint(1, 1));
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    const CStroke* s = doc.Sketch().FirstObject()->GetFirstElement();
    EXPECT_EQ(s->m_PointList.back().Pt(), CPoint(1000, -1000)) << "closed on the first vertex";
    EXPECT_EQ(view.m_pDigiStroke, nullptr);
    EXPECT_EQ(view.m_DigiCount, 0);
    EXPECT_FALSE(view.m_DigiRubberShown);
    EXPECT_TRUE(doc.IsModified());
    ExpectIdle("digitizing");
}

TEST_F(SketchViewControllerTest, TheRightButtonOpensTheMenuForWhatLiesUnderIt) {
    DrawRectangle({1000, -1000}, {2000, -2000});
    // The first point lies on the rectangle's left edge, the second on empty paper far from it.
    view.OnRButtonDown(0, Device({1000, -1500}));
    view.OnRButtonDown(0, Device({6000, -6000}));
    ASSERT_EQ(host.menus.size(), 2u);
    EXPECT_EQ(host.menus[0].kind, ContextObject);
    EXPECT_EQ(host.menus[0].checked, CmdSketchMode);
    // Derived from the object's type, so the test does not depend on how the drawn rectangle was
    // classified.
    EXPECT_EQ(host.menus[0].info,
              doc.Sketch().FirstObject()->m_Type == ObjRegion || doc.Sketch().FirstObject()->m_Type == ObjLine);
    EXPECT_EQ(host.menus[1].kind, ContextNoObject);
    EXPECT_EQ(host.menus[1].at, Device({6000, -6000}));
}

TEST_F(SketchViewControllerTest, TheCursorFollowsTheMode) {
    struct Case {
        int mode;
        int panMode;
        int cursor;
    };
    // Mode 5 is none of the modes and falls back to the drawing cursor. Zoom mode appears twice
    // because m_PanMode picks between its two cursors.
    const Case cases[] = {{ModeSelect, 0, CursorSelect},
                          {ModeSketch, 0, CursorDraw},
                          {ModeWrite, 0, CursorDraw},
                          {ModeZoom, 0, CursorZoom},
                          {ModeZoom, 1, CursorPan},
                          {ModeDigitize, 0, CursorDigi},
                          {5, 0, CursorDraw}};
    for (const Case& c : cases) {
        doc.Editor().SetMode(c.mode);
        view.m_PanMode = c.panMode;
        // Forgetting the current cursor makes the first update set one even if the case before
        // ended with the same cursor. The second update must then add nothing, which leaves
        // exactly one entry.
        view.m_CurCursor = CursorNone;
        host.cursors.clear();
        view.UpdateCursor();
        view.UpdateCursor();
        EXPECT_EQ(host.cursors, std::vector<int>{c.cursor}) << c.mode << ": set once, only when it changes";
    }
    doc.Editor().SetMode(ModeType);
    host.cursors.clear();
    view.UpdateCursor();
    EXPECT_TRUE(host.cursors.empty()) << "typing without a current object keeps the cursor";
}

TEST_F(SketchViewControllerTest, TheViewForgetsWhatTheDocumentDeletes) {
    DrawRectangle({1000, -1000}, {2000, -2000});
    CSObject* o = doc.Sketch().FirstObject();
    // The view keeps plain pointers to document objects, so they must be cleared when an object
    // goes, or they would dangle.
    view.m_pHighlightObject = o;
    view.m_pLastCurrent = o;
    // Starts at 0 because -1 is the value expected after the reset; otherwise the check could pass
    // without any change.
    view.m_LinePartPos = 0;
    view.ForgetObject(o);
    EXPECT_EQ(view.m_pHighlightObject, nullptr);
    EXPECT_EQ(view.m_pLastCurrent, nullptr);
    EXPECT_EQ(view.m_LinePartPos, -1);
}

} // namespace
