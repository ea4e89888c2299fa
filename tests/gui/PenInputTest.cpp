// Drawing with the mouse: mouse events posted to the real sketch view
// become strokes and objects of the sketch, which is painted as it grows.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/image.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/CommandBars.h"
#include "app/LightStatusBar.h"
#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "app/SketchViews.h"
#include "document/DatabaseTools.h"
#include "document/Commands.h"
#include "document/DatabaseTools.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"
#include "presentation/DocumentDialogs.h"
#include "support/ViewPen.h"
#include "views/PendrixView.h"
#include "views/SketchCanvas.h"

namespace {

// Drives the sketch window through synthesized mouse, key and menu events and checks the resulting
// model, pixels, messages and files. SetUp opens an empty document and reads the visible logical
// area; At turns offsets in that area into logical points, Stroke turns such points into device
// events, and Finish assesses the last object drawn. Pauses in simulated time decide whether
// strokes join one object or start another. The application object, its settings and the main
// window outlive each test, so TearDown puts them back and leaves a new document open.
class PenInputTest : public testing::Test {
protected:
    // A reference to the one application object the tests share: settings changed through it stay
    // changed for later tests unless they are restored.
    CPendrixApp& app = GetPendrixApp();
    ScopedMessageCapture messages;
    int savedDetect = 0;
    int savedSaveOnExit = 1;
    // These four pointers are filled by SetUp and own nothing; they point into the open document
    // and its window. A test that closes the document has to set doc to null or fetch the new one,
    // because TearDown reads through doc when it isn't null.
    CPendrixWxDoc* doc = nullptr;
    CPendrixView* view = nullptr;
    CSketchCanvas* canvas = nullptr;
    CSketchViewController* controller = nullptr;
    CPoint origin; // logical: the top-left corner of what the window shows
    CSize visible; // logical: the size of what the window shows
    double scale = 1.0; // of the points At gives, for a drawing larger than the window

    // The settings are saved before any step that can fail, so TearDown has real values to restore
    // even when an ASSERT ends SetUp early. Saving on exit and text detection are switched off
    // before documents are closed or created; a test that wants text detection asks for it through
    // Finish.
    void SetUp() override {
        savedDetect = app.Settings().AutoDetectText;
        savedSaveOnExit = app.Settings().m_SaveOnExit;
        app.Settings().m_SaveOnExit = 0;
        app.Settings().AutoDetectText = 0;
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        // Documents left by earlier tests are closed with force, and the events are pumped so that
        // their windows are gone before the new document is made and looked up as the current one.
        Docs()->CloseDocuments(true);
        PumpEvents();
        ASSERT_NE(Docs()->CreateDocument(wxString(), wxDOC_NEW), nullptr);
        PumpEvents();
        doc = dynamic_cast<CPendrixWxDoc*>(Docs()->GetCurrentDocument());
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CPendrixView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
        canvas = view->GetCanvas();
        controller = view->GetController();
        ASSERT_NE(controller, nullptr);
        // The visible rectangle read next is right only after the first paint has centred the
        // document. If centring were still pending, origin would be taken too early and every
        // point from At would land elsewhere.
        EXPECT_EQ(controller->m_CenterPending, 0) << "the first paint centred the document area";
        const CRect shown = doc->GetSketchViews().GetVisibleLogicalRect();
        // Logical y grows upwards, so the top edge of the window is the value in shown.bottom, and
        // the height can come out negative, hence the abs below.
        origin = CPoint(shown.left, shown.bottom);
        visible = CSize(shown.Width(), std::abs(shown.Height()));
        // Messages raised while the window was set up are dropped, so a test that expects no
        // messages sees just its own.
        messages.Clear();
    }
    // Runs even when SetUp stopped at a failed ASSERT, which is why doc and the main frame are
    // tested before use. The modified flag is cleared before closing, and the settings are put
    // back after the documents are gone.
    void TearDown() override {
        // Nothing drawn here is to be saved.
        if (doc) doc->GetModel().SetModifiedFlag(false);
        Docs()->CloseDocuments(true);
        PumpEvents();
        app.Settings().AutoDetectText = savedDetect;
        app.Settings().m_SaveOnExit = savedSaveOnExit;
        // The processing wrote its progress there; the window starts with the idle prompt.
        if (wxGetApp().GetMainFrame() && wxGetApp().GetMainFrame()->GetStatusBar())
            wxGetApp().GetMainFrame()->GetStatusBar()->SetStatusText("Ready", 0);
        // Leaves an empty document open, as the tests that run next may expect a window with a
        // sketch in it.
        if (wxGetApp().GetMainFrame()) Docs()->CreateDocument(wxString(), wxDOC_NEW);
        PumpEvents();
    }

    static wxDocManager* Docs() { return wxGetApp().GetDocManager(); }
    CPendrixDoc& Model() { return doc->GetModel(); }
    // A logical point at (x, y) units right of and below the window's corner.
    CPoint At(int x, int y) const {
        // The y offset is subtracted because logical y grows upwards. With scale 0.5, At(300, 500)
        // is 150 units right of the origin and 250 below it; int cuts off fractions.
        return CPoint(origin.x + int(x * scale), origin.y - int(y * scale));
    }

    // Takes device pixels, not logical units, and left is the button's state after the event: true
    // for down and for moves while drawing, false for up. ProcessEvent runs the canvas's handlers
    // before it returns, while repaints wait until the caller pumps events.
    void Send(wxEventType type, CPoint device, bool left, bool shift = false) {
        wxMouseEvent e(type);
        e.SetEventObject(canvas);
        e.SetPosition(wxPoint(device.x, device.y));
        e.SetLeftDown(left);
        e.SetShiftDown(shift);
        canvas->GetEventHandler()->ProcessEvent(e);
    }
    // Time runs on by moving the program's start back: the next stamps are
    // later by that much.
    void Pause(double seconds) { app.m_StartTime -= seconds; }
    // Long enough for the next stroke to start a new object. The helpers that build one object
    // from several strokes pause 0.3 seconds instead, which keeps the strokes together.
    void PauseBetweenObjects() { Pause(5.0); }
    // Down, a move every few pixels with 10 ms between them, up.
    void Stroke(const std::vector<CPoint>& logicalVertices, bool shift = false) {
        // DevicePath maps the logical vertices to pixels and fills in points between them, so the
        // handlers see a drawn line and not jumps from corner to corner.
        const std::vector<CPoint> path = DevicePath(controller->GetMapping(), logicalVertices);
        Send(wxEVT_LEFT_DOWN, path.front(), true, shift);
        for (size_t i = 1; i < path.size(); ++i) {
            Pause(0.01);
            Send(wxEVT_MOTION, path[i], true, shift);
        }
        Send(wxEVT_LEFT_UP, path.back(), false, shift);
        EXPECT_FALSE(canvas->HasCapture()) << "the mouse is let go at button up";
    }
    void Rectangle(CPoint topLeft, CPoint bottomRight) {
        Stroke({topLeft, CPoint(bottomRight.x, topLeft.y), bottomRight, CPoint(topLeft.x, bottomRight.y),
                topLeft});
    }
    void FourStrokeRectangle(CPoint tl, CPoint br) {
        const CPoint tr(br.x, tl.y), bl(tl.x, br.y);
        // The first corner is repeated at the end so that side i runs from corners[i] to corners[i
        // + 1], and the fourth side closes the shape.
        const CPoint corners[] = {tl, tr, br, bl, tl};
        for (int i = 0; i < 4; ++i) {
            Stroke({corners[i], corners[i + 1]});
            Pause(0.3);
        }
    }
    // Goes round in 36 steps of 10 degrees. The 37th point, k = 36, rounds to the same place as
    // the first, so the stroke is closed. With radius 300, k = 9 gives the point 300 units
    // straight above the centre. The radius is in logical units and doesn't shrink with scale.
    void Circle(CPoint centre, int radius) {
        std::vector<CPoint> v;
        for (int k = 0; k <= 36; ++k) {
            const double a = k * M_PI / 18.0;
            v.push_back(CPoint(centre.x + static_cast<int>(std::lround(radius * std::cos(a))),
                               centre.y + static_cast<int>(std::lround(radius * std::sin(a)))));
        }
        Stroke(v);
    }
    // Two strokes in the same direction, the second width logical units below the first. The short
    // pause between them lets both belong to one object.
    void Road(CPoint from, CPoint to, int width) {
        Stroke({from, to});
        Pause(0.3);
        Stroke({from + CPoint(0, -width), to + CPoint(0, -width)});
    }
    // Handwriting: letters of zig-zags, each one stroke.
    void Text(CPoint at, int letters) {
        // Each letter is five points, 15 units apart, with heights 0, 80, 0, 80, 0: 60 units wide
        // with a gap of 30 before the next. Four letters cover 3 * 90 + 60 = 330 units. As y grows
        // upwards, the peaks stand above the given point.
        for (int k = 0; k < letters; ++k) {
            std::vector<CPoint> v;
            for (int i = 0; i <= 4; ++i)
                v.push_back(CPoint(at.x + 90 * k + 15 * i, at.y + (i % 2 ? 80 : 0)));
            Stroke(v);
            Pause(0.3);
        }
    }
    // The current object is assessed, as the next object's first stroke
    // would have it assessed; text detection on when asked.
    void Finish(bool detectText = false) {
        // Works on the current object alone. Objects drawn earlier were assessed when the next one
        // began, with text detection off, so text has to be the last object drawn before
        // Finish(true).
        CSObject* last = Model().Sketch().CurrentObject();
        ASSERT_NE(last, nullptr);
        app.Settings().AutoDetectText = detectText ? 1 : 0;
        Model().AssessObject(last, last->m_Type);
        // The object has just been assessed, so the mark that asks for it is taken off.
        last->m_NeedsAssessment = 0;
        app.Settings().AutoDetectText = 0;
        PumpEvents();
    }
    void Command(int command) {
        // The program's command number is translated to the toolkit's id and sent to the main
        // frame as a menu event, so the command takes the route of a menu choice. Events are
        // pumped afterwards so that the window has caught up when the test looks at it.
        wxCommandEvent e(wxEVT_MENU, WxCommandId(command));
        wxGetApp().GetMainFrame()->ProcessWindowEvent(e);
        PumpEvents();
    }
    // A press and release of the left button at the logical point.
    void Click(CPoint logical, bool shift = false) {
        const CPoint device = controller->GetMapping().LPtoDP(logical);
        Send(wxEVT_LEFT_DOWN, device, true, shift);
        Send(wxEVT_LEFT_UP, device, false, shift);
        PumpEvents();
    }
    // The key as the keyboard gives it (through the display server), with
    // the sketch window holding the focus.
    void PressKey(int key, int modifiers = wxMOD_NONE) {
        canvas->SetFocus();
        PumpEvents();
        // Simulated keys go out to the display server and come back later as ordinary events. One
        // pump could miss them, so the loop below pumps 15 times with 20 ms between, at least 300
        // ms in all.
        wxUIActionSimulator keys;
        ASSERT_TRUE(keys.Char(key, modifiers));
        for (int i = 0; i < 15; ++i) {
            PumpEvents();
            wxMilliSleep(20);
        }
    }
    // An ellipse, a rectangle and a line, each an object of its own.
    void ThreeObjects() {
        // Expects an empty sketch, since the count at the end has to be exactly 3. The ellipse
        // spans x 400 to 1000, the rectangle 1300 to 2100, and the line starts at y 1400, so a
        // click or a band can pick the rectangle without touching the others.
        Circle(At(700, 650), 300);
        PauseBetweenObjects();
        Rectangle(At(1300, 300), At(2100, 1000));
        PauseBetweenObjects();
        Stroke({At(300, 1400), At(2000, 1500)});
        Finish();
        PauseBetweenObjects();
        ASSERT_EQ(Model().Sketch().GetObjectCount(), 3);
    }
    // The rectangle, after ThreeObjects. The sketch must hold at least two objects, and the
    // pointer is good only while the object stays in the sketch.
    CSObject* SecondObject() { return std::next(Model().Sketch().Objects().begin())->get(); }
    // Compares addresses and doesn't read through the argument, so it can be asked about an object
    // that has been deleted.
    bool Holds(const CSObject* object) {
        for (const auto& o : Model().Sketch().Objects())
            if (o.get() == object) return true;
        return false;
    }
    // Pixels of the colour the window shows now.
    int PixelsOf(Color color) {
        // Repaints before capturing, so the count reflects the present state. Only exact matches
        // of all three channels count; each comparison adds 0 or 1, and pixels blended with the
        // background are left out.
        const wxImage shown = RepaintAndCaptureWindow(canvas);
        int n = 0;
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                n += shown.GetRed(x, y) == GetRValue(color) && shown.GetGreen(x, y) == GetGValue(color) &&
                     shown.GetBlue(x, y) == GetBValue(color);
        return n;
    }
};

TEST_F(PenInputTest, DrawnShapesBecomeObjectsOfTheirKind) {
    // One row for each kind of drawing: how to draw it, the type it should get and how many
    // strokes should end up in the one object. Only the text row sets detectText.
    struct Case {
        const char* name;
        std::function<void()> draw;
        int type;
        int strokes;
        bool detectText = false;
    };
    // The rows share one sketch and are drawn in this order, and the checks after the loop rely on
    // it: the first rectangle is the first object, the road is at index 3 and the text comes last.
    // The text covers x 1000 to 1330 and y 170 to 250, just above the first rectangle's top edge
    // at y 300.
    const Case cases[] = {
        {"a rectangle in one stroke", [this] { Rectangle(At(300, 300), At(1300, 1000)); }, ObjRegion, 1},
        {"a rectangle of four strokes", [this] { FourStrokeRectangle(At(1600, 300), At(2600, 1000)); },
         ObjRegion, 4},
        {"a straight line",
         [this] {
             Stroke({At(300, 1400), At(1500, 1700)}, true);
         },
         ObjLine, 1},
        {"two parallel strokes", [this] { Road(At(300, 2000), At(2000, 2000), 80); }, ObjLine, 2},
        {"a zig-zag beside a region", [this] { Text(At(1000, 250), 4); }, ObjText, 4, true},
    };
    for (const Case& c : cases) {
        const int before = Model().Sketch().GetObjectCount();
        c.draw();
        // Exactly one more object shows both that the pause before the case started a new object
        // and that the case's own strokes were not split up.
        ASSERT_EQ(Model().Sketch().GetObjectCount(), before + 1) << c.name;
        CSObject* o = Model().Sketch().LastObject();
        EXPECT_EQ(o->GetStrokeCount(), c.strokes) << c.name;
        Finish(c.detectText);
        EXPECT_EQ(o->m_Type, c.type) << c.name;
        PauseBetweenObjects();
    }
    ASSERT_EQ(Model().Sketch().GetObjectCount(), 5);
    // Index 3, counted from 0, is the case with two parallel strokes. A single kernel means that
    // both strokes were taken as the sides of one line.
    CSObject* road = std::next(Model().Sketch().Objects().begin(), 3)->get();
    EXPECT_EQ(road->m_Kernels.size(), 1u) << "the road is one line";
    // The text labels the rectangle it was written over.
    CSObject* text = Model().Sketch().LastObject();
    ASSERT_FALSE(text->m_Affiliations.empty());
    EXPECT_EQ(text->m_Affiliations.front().pObject, Model().Sketch().FirstObject());
    // The text after << is evaluated only when the check fails, and then the list has an entry, so
    // front() is not called on an empty list.
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST_F(PenInputTest, TheEraseGestureDeletesAnObjectAndUndoTakesBackTheLastStroke) {
    Rectangle(At(300, 300), At(1300, 1000));
    Finish();
    PauseBetweenObjects();
    // A cross over the rectangle's corner.
    const CPoint corner = At(300, 300);
    // Two diagonals through the corner, each reaching 106 units to every side, or about 150 along
    // the diagonal, drawn 0.3 seconds apart so that they count as one gesture.
    Stroke({corner + CPoint(-106, -106), corner + CPoint(106, 106)});
    Pause(0.3);
    Stroke({corner + CPoint(-106, 106), corner + CPoint(106, -106)});
    // The strokes of the cross are gone as well as the rectangle; otherwise an object would be
    // left here.
    EXPECT_EQ(Model().Sketch().GetObjectCount(), 0);
    EXPECT_EQ(Model().Sketch().CurrentObject(), nullptr);
    // Redo brings the erased rectangle back.
    Command(CmdRedoButton);
    ASSERT_EQ(Model().Sketch().GetObjectCount(), 1);
    EXPECT_EQ(Model().Sketch().FirstObject()->GetStrokeCount(), 1);

    // Without this pause the next stroke could join the restored rectangle instead of making a
    // second object. Undo then removes that object with its only stroke, and the rectangle keeps
    // its own.
    PauseBetweenObjects();
    Stroke({At(300, 1500), At(1500, 1600)});
    ASSERT_EQ(Model().Sketch().GetObjectCount(), 2);
    Command(CmdUndoButton);
    EXPECT_EQ(Model().Sketch().GetObjectCount(), 1) << "the last stroke is taken back";
    EXPECT_EQ(Model().Sketch().FirstObject()->GetStrokeCount(), 1);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST_F(PenInputTest, ARepaintInTheMiddleOfAStrokeKeepsTheStroke) {
    // The events are sent one by one instead of through Stroke, because the button has to stay
    // down while the window is repainted.
    const std::vector<CPoint> path = DevicePath(controller->GetMapping(), {At(300, 500), At(1500, 500)});
    Send(wxEVT_LEFT_DOWN, path.front(), true);
    for (size_t i = 1; i < path.size(); ++i)
        Send(wxEVT_MOTION, path[i], true);
    canvas->Refresh();
    PumpEvents();
    // Captures what the window shows after the pumped repaint. The middle of the horizontal path
    // is then searched two pixels up and down, since the pen line need not cover the exact row.
    const wxImage shown = CaptureWindow(canvas);
    const CPoint middle = path[path.size() / 2];
    bool found = false;
    for (int dy = -2; dy <= 2 && !found; ++dy)
        found = shown.GetRed(middle.x, middle.y + dy) == 105 &&
                shown.GetGreen(middle.x, middle.y + dy) == 135 &&
                shown.GetBlue(middle.x, middle.y + dy) == 242;
    EXPECT_TRUE(found) << "the growing stroke is drawn over the repainted sketch";
    EXPECT_TRUE(canvas->HasCapture());
    // Leaving the window ends the stroke.
    Send(wxEVT_MOTION, CPoint(canvas->GetClientSize().x + 5, path.back().y), true);
    // Passing the right edge with the button still down ends the stroke and makes the object. The
    // button release that follows must not add a second one.
    EXPECT_FALSE(canvas->HasCapture());
    EXPECT_EQ(Model().Sketch().GetObjectCount(), 1);
    Send(wxEVT_LEFT_UP, path.back(), false);
    EXPECT_EQ(Model().Sketch().GetObjectCount(), 1);
}

// Draws ten objects of mixed kinds in one sketch, checks how they were classified, and then
// switches on the analysis layers for a second picture.
TEST_F(PenInputTest, AHandDrawnMapWithItsAnalysisLayers) {
    // About 3200 x 2400 units, shrunk to what the window shows (the bars
    // above and below the sketch windows take their share of the screen).
    scale = std::min({1.0, visible.cx / 3200.0, visible.cy / 2400.0});
    Rectangle(At(200, 300), At(1000, 900));
    PauseBetweenObjects();
    FourStrokeRectangle(At(1300, 300), At(2100, 800));
    PauseBetweenObjects();
    Circle(At(2700, 600), 300);
    PauseBetweenObjects();
    Road(At(200, 1200), At(3000, 1200), 90);
    PauseBetweenObjects();
    Stroke({At(200, 1600), At(900, 1850), At(1500, 1650)});
    PauseBetweenObjects();
    Stroke({At(1800, 1600), At(3000, 2000)}, true);
    PauseBetweenObjects();
    Rectangle(At(300, 2000), At(1100, 2300));
    PauseBetweenObjects();
    Circle(At(2000, 2100), 150);
    PauseBetweenObjects();
    Stroke({At(2500, 2250), At(3100, 2280), At(2900, 2100)});
    PauseBetweenObjects();
    Text(At(350, 250), 3);
    // The letters were written last, so they are the object assessed here with text detection on.
    Finish(true);
    EXPECT_EQ(Model().Sketch().GetObjectCount(), 10);
    int regions = 0, lines = 0, texts = 0;
    for (const auto& o : Model().Sketch().Objects()) {
        // Each comparison adds 0 or 1. The five regions are three rectangles and two circles; the
        // four lines are the road, the straight stroke and the two bent ones.
        regions += o->m_Type == ObjRegion;
        lines += o->m_Type == ObjLine;
        texts += o->m_Type == ObjText;
    }
    EXPECT_EQ(regions, 5);
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(texts, 1);
    canvas->Refresh();
    EXPECT_TRUE(SaveScreenshot("sketch-map.png"));

    // The relations are computed first, so that the network has mesh edges before the layers are
    // shown. The switches are set directly on the controller, so the views have to be invalidated
    // by hand.
    Model().OnUpdateAllRelations();
    EXPECT_FALSE(Model().Network().MeshEdges().empty());
    controller->m_ShowDebugInfo = 1;
    controller->m_ShowKernels = 1;
    controller->m_ShowVoronoi = 1;
    doc->GetSketchViews().InvalidateAll(true);
    PumpEvents();
    EXPECT_TRUE(SaveScreenshot("sketch-map-analysis.png"));
}

TEST_F(PenInputTest, OnePressOfDeleteDeletesOneObject) {
    struct Way {
        const char* name;
        std::function<void()> pick;
    };
    // Both ways should make the rectangle the current object. The click hits the middle of its
    // left edge, x 1300 and y 650 between 300 and 1000; the band leaves 100 units round it and
    // takes in neither the ellipse nor the line.
    const Way ways[] = {
        {"a click on the rectangle's outline", [this] { Click(At(1300, 650)); }},
        {"a band round the rectangle",
         [this] {
             const std::vector<CPoint> band = DevicePath(controller->GetMapping(), {At(1200, 200), At(2200, 1100)});
             Send(wxEVT_LEFT_DOWN, band.front(), true);
             for (size_t i = 1; i < band.size(); ++i)
                 Send(wxEVT_MOTION, band[i], true);
             Send(wxEVT_LEFT_UP, band.back(), false);
             PumpEvents();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Model().ClearSketch();
        ThreeObjects();
        CSObject* rectangle = SecondObject();
        Command(CmdSelectMode);
        way.pick();
        ASSERT_EQ(Model().Sketch().CurrentObject(), rectangle);
        PressKey(WXK_DELETE);
        // The count shows that one press removed one object, and Holds shows that it was the
        // picked one. The rectangle pointer may no longer be read through here.
        EXPECT_EQ(Model().Sketch().GetObjectCount(), 2);
        EXPECT_FALSE(Holds(rectangle));
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    }
    EXPECT_TRUE(SaveScreenshot("delete-one-object.png"));
}

// Runs the same question in both modes, first answered with Cancel and then with OK. Comparing the
// whole list of texts also proves that the question came exactly once for each key press.
TEST_F(PenInputTest, ShiftDeleteDeletesTheWholeSketchOnlyAfterTheQuestion) {
    for (const int mode : {ModeSelect, ModeSketch}) {
        SCOPED_TRACE(mode == ModeSelect ? "Select mode" : "Sketch mode");
        Model().ClearSketch();
        ThreeObjects();
        Model().Editor().SetMode(mode);
        messages.Clear();
        messages.Answer(MsgAnswer::Cancel);
        PressKey(WXK_DELETE, wxMOD_SHIFT);
        EXPECT_EQ(Model().Sketch().GetObjectCount(), 3) << "Cancel deletes nothing";
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"This will delete the entire Sketch!"});
        messages.Clear();
        messages.Answer(MsgAnswer::OK);
        PressKey(WXK_DELETE, wxMOD_SHIFT);
        EXPECT_EQ(Model().Sketch().GetObjectCount(), 0) << "OK deletes the sketch";
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"This will delete the entire Sketch!"});
        // Shift+Delete is also a traditional key for Cut, so an empty clipboard shows that the
        // keys didn't cut the current object as well.
        EXPECT_EQ(Model().m_pClipboard.get(), nullptr) << "nothing was cut on the way";
    }
}

TEST_F(PenInputTest, ShiftDeleteAsksHoweverTheKeysArrive) {
    // A key event as the toolkit hands it to the sketch window.
    const auto key = [this](wxEventType type, bool shift) {
        wxKeyEvent e(type);
        e.SetEventObject(canvas);
        e.m_keyCode = WXK_DELETE;
        e.SetShiftDown(shift);
        canvas->GetEventHandler()->ProcessEvent(e);
        PumpEvents();
    };
    struct Way {
        const char* name;
        std::function<void()> press;
    };
    // Five routes by which the same keys can reach the program. Each has to lead to one question,
    // whichever of the events carries the Shift state.
    const Way ways[] = {
        {"one chord through the display server", [this] { PressKey(WXK_DELETE, wxMOD_SHIFT); }},
        {"separate keys, Shift let go first",
         [this] {
             canvas->SetFocus();
             PumpEvents();
             wxUIActionSimulator keys;
             // Shift goes down, Delete goes down, Shift comes up, Delete comes up: the release of
             // Delete arrives without Shift, which must not turn the press into a plain Delete.
             for (const auto& [down, code] : {std::pair{true, WXK_SHIFT}, std::pair{true, WXK_DELETE},
                                              std::pair{false, WXK_SHIFT}, std::pair{false, WXK_DELETE}}) {
                 EXPECT_TRUE(down ? keys.KeyDown(code) : keys.KeyUp(code));
                 for (int i = 0; i < 5; ++i) {
                     PumpEvents();
                     wxMilliSleep(20);
                 }
             }
         }},
        {"the key table's Shift+Delete",
         [] {
             wxCommandEvent e(wxEVT_MENU, ID_SHIFT_DELETE_KEY);
             wxGetApp().GetMainFrame()->ProcessWindowEvent(e);
             PumpEvents();
         }},
        {"Shift held at the press",
         [&key] {
             key(wxEVT_CHAR_HOOK, true);
             key(wxEVT_KEY_UP, false);
         }},
        {"Shift held at the release",
         [&key] {
             key(wxEVT_CHAR_HOOK, false);
             key(wxEVT_KEY_UP, true);
         }},
    };
    // Drawn once for all the ways, because Cancel leaves the three objects in place. The current
    // object, the mode and the active flag are set again before each way, so that one way can't
    // influence the next.
    ThreeObjects();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Model().Sketch().SetCurrentObject(SecondObject());
        Model().Editor().SetMode(ModeSelect);
        controller->m_Active = 1;
        messages.Clear();
        messages.Answer(MsgAnswer::Cancel);
        way.press();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"This will delete the entire Sketch!"});
        EXPECT_EQ(Model().Sketch().GetObjectCount(), 3) << "Cancel deletes nothing";
        EXPECT_EQ(Model().m_pClipboard.get(), nullptr) << "nothing was cut";
    }
    EXPECT_TRUE(SaveScreenshot("shift-delete-cancelled.png"));
}

TEST_F(PenInputTest, ClicksInDigitizeModeMakeOnePolygon) {
    Command(CmdDigitizeMode);
    ASSERT_EQ(Model().Editor().Mode(), ModeDigitize);
    // The corners of a quadrilateral, each entered by a press and release in place and not by a
    // drawn line. Until the polygon is closed, the sketch has no object.
    const CPoint corners[] = {At(400, 400), At(1600, 400), At(1900, 1100), At(700, 1300)};
    for (const CPoint& corner : corners) {
        Click(corner);
        Pause(0.3);
    }
    EXPECT_EQ(Model().Sketch().GetObjectCount(), 0) << "the polygon is still open";
    EXPECT_TRUE(SaveScreenshot("digitize-open-polygon.png"));
    // A click on the first corner closes it.
    Click(corners[0]);
    ASSERT_EQ(Model().Sketch().GetObjectCount(), 1);
    CSObject* polygon = Model().Sketch().FirstObject();
    ASSERT_EQ(polygon->GetStrokeCount(), 1);
    const CStroke& stroke = *polygon->m_StrokeList.front();
    // Four corners plus the closing click make five points, the last equal to the first. The
    // ASSERTs before and here keep front() and back() from being called on empty lists.
    ASSERT_EQ(stroke.m_PointList.size(), 5u);
    EXPECT_EQ(stroke.m_PointList.front().Pt(), stroke.m_PointList.back().Pt()) << "closed on the first corner";
    EXPECT_EQ(polygon->m_Type, ObjRegion);
    // The controller lets go of its unfinished stroke once the polygon has become an object.
    EXPECT_EQ(controller->m_pDigiStroke, nullptr);
    EXPECT_TRUE(SaveScreenshot("digitize-polygon.png"));
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST_F(PenInputTest, TheMainWindowCaptionNamesTheViewShown) {
    Rectangle(At(300, 300), At(1300, 1000));
    PauseBetweenObjects();
    Rectangle(At(1600, 300), At(2600, 1000));
    Finish();
    Command(CmdUpdateObjects);
    wxFrame* main = wxGetApp().GetMainFrame();
    // In the order the command steps through them from the sketch view: objects, formal, and back
    // to the sketch. Three steps make a full round.
    const char* const captions[] = {"Pendrix - Object View", "Pendrix - Formal View", "Pendrix - Sketch View"};
    for (const char* caption : captions) {
        Command(CmdChangeViews);
        EXPECT_EQ(main->GetTitle(), caption);
        // Compares pointers, not text, which works because caption is copied from the same array.
        if (caption == captions[0]) {
            EXPECT_TRUE(SaveScreenshot("caption-object-view.png"));
        }
    }
    Model().SetModifiedFlag(false);
    ASSERT_TRUE(Docs()->CloseDocument(doc, true));
    // The document is closed already, so TearDown must not touch its model.
    doc = nullptr;
    PumpEvents();
    EXPECT_EQ(main->GetTitle(), "Pendrix") << "no view of the sketch is shown";
}

// The layers of the analysis as the window shows them: the current object's
// own outline is left out, so only the switches decide.
class AnalysisLayersTest : public PenInputTest {
protected:
    void SetUp() override {
        // The base part comes first, because it opens the document. TearDown goes the other way:
        // it restores this class's own setting and then lets the base close the document.
        PenInputTest::SetUp();
        savedSelected = app.Settings().ShowSelectedBkgr;
        app.Settings().ShowSelectedBkgr = 0;
    }
    void TearDown() override {
        app.Settings().ShowSelectedBkgr = savedSelected;
        PenInputTest::TearDown();
    }
    // Sets the controller's fields directly, 1 for on and 0 for off, without going through a menu
    // command, so the views are invalidated here to make the change visible.
    void Switches(int analysis, int outlines) {
        controller->m_ShowDebugInfo = analysis;
        controller->m_ShowOutlineLines = outlines;
        controller->m_ShowOutlineRegions = outlines;
        doc->GetSketchViews().InvalidateAll(true);
        PumpEvents();
    }
    // The number of pixels in the outline colour of regions, not the number of outlines; 0 means
    // that none is shown.
    int Outlines() { return PixelsOf(controller->m_RegionOutlineColor); }
    int savedSelected = 0;
};

TEST_F(AnalysisLayersTest, ProcessingAllObjectsSwitchesTheOutlinesOn) {
    Rectangle(At(300, 300), At(1300, 1000));
    PauseBetweenObjects();
    Road(At(300, 1400), At(2000, 1400), 80);
    Finish();
    // Analysis on but outlines off is the starting point: with no outline pixels before the
    // command, those found after it come from the command itself.
    Switches(1, 0);
    EXPECT_EQ(Outlines(), 0);
    Command(CmdProcessAllObjects);
    EXPECT_EQ(controller->m_ShowOutlineRegions, 1);
    EXPECT_EQ(controller->m_ShowOutlineLines, 1);
    EXPECT_GT(Outlines(), 100) << "the rectangle's outline is shown";
    EXPECT_TRUE(SaveScreenshot("processing-shows-outlines.png"));
}

TEST_F(AnalysisLayersTest, ALineTurnedIntoARegionIsDrawnAtOnce) {
    Road(At(300, 1400), At(2000, 1400), 80);
    Finish();
    ASSERT_EQ(Model().Sketch().CurrentObject()->m_Type, ObjLine);
    // With the analysis and the outline switches off and no outline pixels to begin with, any that
    // appear later are due to the change of type, without a further command.
    Switches(0, 0);
    EXPECT_EQ(Outlines(), 0);
    Command(CmdToggleObjectType);
    ASSERT_EQ(Model().Sketch().CurrentObject()->m_Type, ObjRegion);
    EXPECT_GT(Outlines(), 100) << "the new region's outline is drawn over the sketch";
    EXPECT_TRUE(SaveScreenshot("toggled-object-drawn-now.png"));
}

TEST_F(AnalysisLayersTest, ResettingTheSegmentationRepaintsTheWindow) {
    Rectangle(At(300, 300), At(1300, 1000));
    PauseBetweenObjects();
    Rectangle(At(1600, 300), At(2600, 1000));
    PauseBetweenObjects();
    Road(At(300, 1400), At(2000, 1400), 80);
    Finish();
    Command(CmdUpdateObjects);
    Switches(1, 1);
    // Confirms that there are outlines to lose; without it, the 0 after the reset would prove
    // nothing.
    EXPECT_GT(Outlines(), 100);
    Command(CmdResetSegmentationAll);
    EXPECT_EQ(Outlines(), 0) << "the outlines went with the analysis";
}

TEST_F(PenInputTest, CreateRandomDatasetsLeavesTheWindowEmptyAndSaysSo) {
    const std::string appFolder = app.m_AppFolder;
    // Redirected before the settings are initialised from app, and put back at the end of the
    // test, because app is shared with the other tests.
    app.m_AppFolder = MakeTestFolder("random");
    Rectangle(At(300, 300), At(1300, 1000));
    PauseBetweenObjects();
    Rectangle(At(1600, 300), At(2600, 1000));
    Finish();
    // Adds up the pixels of two drawing colours. With red in the low byte, 0xF28769 is 105, 135,
    // 242, the colour that the repaint test looks for in a growing stroke.
    const auto drawn = [this] { return PixelsOf(0xF28769) + PixelsOf(0x5EBC79); };
    ASSERT_GT(drawn(), 100);
    CRandomDBModel settings;
    settings.Init(app);
    settings.m_RecordCount = 2;
    settings.m_DeltaX = 300;
    const std::filesystem::path made = std::filesystem::path(settings.m_MainFolder) / settings.m_Name;
    std::filesystem::create_directories(made);
    DatabaseTools::GenerateRandomDatasets(Model(), settings, 7);
    PumpEvents();
    // A default-made directory_iterator marks the end, so the distance is the number of entries in
    // the folder: one for each of the two records asked for.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(made), std::filesystem::directory_iterator()), 2);
    EXPECT_EQ(Model().Sketch().GetObjectCount(), 0);
    EXPECT_EQ(drawn(), 0) << "no copy of the sketch is left in the window";
    const std::string said = wxGetApp().GetMainFrame()->GetLightStatusBar()->GetMessageText().utf8_string();
    EXPECT_NE(said.find("is empty now"), std::string::npos) << said;
    EXPECT_NE(said.find(settings.m_Name), std::string::npos) << said;
    EXPECT_TRUE(SaveScreenshot("random-datasets-empty-window.png"));
    app.m_AppFolder = appFolder;
}

// The menu item's state after the idle pass of the toolkit.
bool MenuEnabled(int command) {
    // Runs the menu and tool bar updates at once instead of waiting for idle time, so the answer
    // fits the present state of the sketch. An item that isn't found is reported as a failure and
    // counts as disabled.
    CMainFrame* frame = wxGetApp().GetMainFrame();
    frame->DoMenuUpdates();
    if (frame->GetToolBar()) frame->GetToolBar()->UpdateWindowUI();
    wxMenuItem* item = frame->GetMenuBar()->FindItem(WxCommandId(command));
    EXPECT_NE(item, nullptr) << command;
    return item && item->IsEnabled();
}

bool ToolEnabled(int command) {
    wxToolBar* tools = wxGetApp().GetMainFrame()->GetToolBar();
    // A command without a button counts as enabled, so a check with this function can fail only
    // over a button that is shown disabled.
    if (!tools || !tools->FindById(WxCommandId(command))) return true; // not on the tool bar
    return tools->GetToolEnabled(WxCommandId(command));
}

// The tool bar's Redo after the toolkit's idle pass.
bool RedoEnabled() {
    // The update has to come first, since ToolEnabled reads the button's state as it was last set.
    wxToolBar* tools = wxGetApp().GetMainFrame()->GetToolBar();
    tools->UpdateWindowUI();
    return ToolEnabled(CmdRedoButton);
}

// A command of the frame's own menu (File).
void FrameCommand(int id) {
    // The id is used as it is, unlike in Command, because stock ids such as wxID_SAVEAS are
    // already the toolkit's own.
    wxCommandEvent e(wxEVT_MENU, id);
    wxGetApp().GetMainFrame()->ProcessWindowEvent(e);
    PumpEvents();
}

int ObjectsLight() {
    return wxGetApp().GetMainFrame()->GetLightStatusBar()->GetLights()[0];
}

TEST_F(PenInputTest, ADeletedObjectTakesItsAnnotationAlong) {
    // The colour in which annotations are written; counting its pixels tells whether a label is on
    // the screen.
    const Color label = MakeRGB(152, 68, 121);
    struct Way {
        const char* name;
        int object; // from 0, in drawing order
        std::function<void()> remove;
    };
    // Two ways for an object to disappear: deleted as the picked object, index 1, or undone with
    // its only stroke. The line is drawn last, so Undo hits index 2.
    const Way ways[] = {
        {"Delete on the clicked rectangle", 1,
         [this] {
             Command(CmdSelectMode);
             Click(At(1300, 650));
             ASSERT_EQ(Model().Sketch().CurrentObject(), SecondObject());
             PressKey(WXK_DELETE);
         }},
        {"Undo of the line's only stroke", 2, [this] { Command(CmdUndoButton); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Model().ClearSketch();
        ThreeObjects();
        CSObject* labelled = std::next(Model().Sketch().Objects().begin(), way.object)->get();
        labelled->AddAnnotation("Harbour");
        // The annotation was added straight to the model, so the views have to be told to repaint.
        // The label must be visible before the removal, or its absence afterwards would show
        // nothing.
        doc->GetSketchViews().InvalidateAll(true);
        PumpEvents();
        ASSERT_GT(PixelsOf(label), 10) << "the annotation is written below its object";
        if (way.object == 1) {
            EXPECT_TRUE(SaveScreenshot("annotation-before-delete.png"));
        }
        way.remove();
        ASSERT_EQ(Model().Sketch().GetObjectCount(), 2);
        EXPECT_EQ(PixelsOf(label), 0) << "the annotation went with its object";
        // Later repaints of the window show the same.
        canvas->Refresh(true);
        PumpEvents();
        EXPECT_EQ(PixelsOf(label), 0);
        if (way.object == 1) {
            EXPECT_TRUE(SaveScreenshot("annotation-gone-with-its-object.png"));
        }
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    }
}

TEST_F(PenInputTest, RedoBringsBackWhatDeleteTookFromAProcessedSketch) {
    ThreeObjects();
    // Processed, shown as objects and as a graph, back to the strokes.
    Command(CmdProcessSketch);
    ASSERT_FALSE(Model().Network().AllRelations().empty());
    for (int k = 0; k < 3; ++k)
        Command(CmdChangeViews);
    // Three view changes are a full round, so the window is back in the sketch view, where the
    // click below can pick the rectangle's outline.
    ASSERT_EQ(controller->m_ViewMode, ViewSketch);
    CSObject* rectangle = SecondObject();
    rectangle->AddAnnotation("Harbour");
    rectangle->m_ShapeFlags = 0x08;
    // The stroke count and the bounds are copied before the delete, because the rectangle pointer
    // must not be used after it.
    const int strokes = rectangle->GetStrokeCount();
    const CRect where = rectangle->m_Rect;
    Command(CmdSelectMode);
    Click(At(1300, 650));
    ASSERT_EQ(Model().Sketch().CurrentObject(), rectangle);
    PressKey(WXK_DELETE);
    ASSERT_EQ(Model().Sketch().GetObjectCount(), 2);
    EXPECT_TRUE(RedoEnabled());
    // Redo brings back one stroke at a time, so it is run once for each stroke. The restored
    // object stands at the end of the list, not in its old second place, which is why LastObject
    // is checked.
    for (int k = 0; k < strokes; ++k)
        Command(CmdRedoButton);
    ASSERT_EQ(Model().Sketch().GetObjectCount(), 3) << "the rectangle is back";
    EXPECT_EQ(Model().Sketch().LastObject()->GetStrokeCount(), strokes);
    EXPECT_EQ(Model().Sketch().LastObject()->m_Rect, where);
    EXPECT_EQ(Model().Sketch().UndoCount(), 0);
    EXPECT_FALSE(RedoEnabled()) << "nothing is left to redo";
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    EXPECT_TRUE(SaveScreenshot("redo-after-delete-processed.png"));
    // Processing makes its relations again.
    Command(CmdProcessSketch);
    // Three objects form three pairs, and after processing there are again three relations.
    EXPECT_EQ(Model().Network().AllRelations().size(), 3u);
}

TEST_F(PenInputTest, AHandWrittenLabelLeavesTheRelationsToBeProcessed) {
    Circle(At(700, 600), 350);
    PauseBetweenObjects();
    Rectangle(At(1500, 300), At(2300, 900));
    PauseBetweenObjects();
    Stroke({At(300, 1300), At(1400, 1500), At(2400, 1400)});
    PauseBetweenObjects();
    Command(CmdUpdateObjects);
    EXPECT_EQ(ObjectsLight(), LightGreen);
    EXPECT_TRUE(MenuEnabled(CmdUpdateRelations));

    // Two letters inside the ellipse, written in Write mode.
    Command(CmdWriteMode);
    // Two letters cover x 560 to 710 and y 480 to 560, well inside the ellipse centred on (700,
    // 600). Text detection is off here, so it is Write mode that makes them text.
    Text(At(560, 560), 2);
    PauseBetweenObjects();
    Command(CmdSketchMode);
    Command(CmdUpdateObjects);
    int labels = 0;
    for (const auto& o : Model().Sketch().Objects())
        labels += o->m_Type == ObjText;
    // At least one, so the test holds whether the letters are kept together or apart.
    EXPECT_GE(labels, 1);
    EXPECT_EQ(ObjectsLight(), LightGreen) << "a label needs no processing";
    EXPECT_TRUE(MenuEnabled(CmdUpdateRelations));
    EXPECT_TRUE(ToolEnabled(CmdUpdateRelations));
    canvas->Refresh();
    EXPECT_TRUE(SaveScreenshot("sketch-label-processed.png"));

    Command(CmdUpdateRelations);
    EXPECT_FALSE(Model().Network().AllRelations().empty());
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();

    // The whole sketch deleted, its label with it: nothing is left to process.
    messages.Answer(MsgAnswer::OK);
    // This command asks before it deletes, so the OK has to be set beforehand.
    Command(CmdDeleteSketch);
    EXPECT_EQ(Model().Sketch().GetObjectCount(), 0);
    EXPECT_EQ(ObjectsLight(), LightGrey);
}

TEST_F(PenInputTest, SavingASketchThatWouldLoseWhatTheUserMadeSaysSoFirst) {
    const std::string folder = MakeTestFolder("pen-lossy-save");
    const std::string path = folder + "/labelled.dmp";
    std::vector<std::string> chooserAnswers{path};
    // Stands in for the file dialog: each call takes the next path from the list, and an empty
    // list acts like a cancelled dialog. It refers to local variables, so the previous chooser has
    // to be put back before the test ends.
    const FileChooser previous = SetFileChooser([&](bool, const std::string&, std::string& chosen) {
        if (chooserAnswers.empty()) return false;
        chosen = chooserAnswers.front();
        chooserAnswers.erase(chooserAnswers.begin());
        return true;
    });
    Rectangle(At(300, 300), At(1300, 1000));
    PauseBetweenObjects();
    Road(At(300, 1400), At(2000, 1400), 80);
    PauseBetweenObjects();
    Command(CmdWriteMode);
    Text(At(500, 500), 2);
    PauseBetweenObjects();
    Command(CmdSketchMode);
    Command(CmdUpdateObjects);
    Command(CmdUpdateRelations);
    CSObject* lake = Model().Sketch().FirstObject();
    CSObject* river = std::next(Model().Sketch().Objects().begin())->get();
    // Gives the sketch things the save has to warn about: two annotations, one chosen shape and
    // the written label. The weight is set to show that it does survive the file.
    lake->AddAnnotation("Lake Constance");
    river->AddAnnotation("Rhine");
    lake->m_ShapeFlags = 0x08; // chosen: Ellipse
    river->m_Weight = 40;

    // No: nothing is written.
    messages.Answer(MsgAnswer::No);
    FrameCommand(wxID_SAVEAS);
    // One question has to cover all the losses, and the ASSERT makes sure there is a text to read
    // before it is indexed.
    ASSERT_EQ(messages.Texts().size(), 1u);
    const std::string question = messages.Texts()[0];
    EXPECT_NE(question.find("1 text object(s)"), std::string::npos) << question;
    EXPECT_NE(question.find("2 object annotation(s)"), std::string::npos) << question;
    EXPECT_NE(question.find("1 chosen object shape(s)"), std::string::npos) << question;
    EXPECT_FALSE(std::filesystem::exists(path));
    // The path is still in the list, so the warning came before the file dialog and No ended the
    // save there.
    EXPECT_EQ(chooserAnswers.size(), 1u) << "the file is not asked for";

    // Yes: saved, and the weight comes back with the strokes.
    messages.Clear();
    messages.Answer(MsgAnswer::Yes);
    FrameCommand(wxID_SAVEAS);
    ASSERT_TRUE(std::filesystem::exists(path));
    // Closed, and opened into a new sketch window.
    Model().SetModifiedFlag(false);
    Docs()->CloseDocuments(true);
    Docs()->CreateDocument(wxString(), wxDOC_NEW);
    // Save As used up the only answer, so the path is supplied again for Open.
    chooserAnswers = {path};
    FrameCommand(wxID_OPEN);
    // Closing made the old doc pointer stale, so it is fetched again. The view, canvas and
    // controller still belong to the closed window, so the drawing helpers can't be used from here
    // on.
    doc = dynamic_cast<CPendrixWxDoc*>(Docs()->GetCurrentDocument());
    ASSERT_NE(doc, nullptr);
    // Of the three objects drawn, the rectangle and the road come back; the label was one of the
    // losses announced before saving.
    ASSERT_EQ(Model().Sketch().GetObjectCount(), 2) << "the label has no block of its own";
    EXPECT_EQ(std::next(Model().Sketch().Objects().begin())->get()->m_Weight, 40);
    Model().SetModifiedFlag(false);
    SetFileChooser(previous);
    // The recent files are the other tests' again.
    wxFileHistory* history = Docs()->GetFileHistory();
    // Goes from the last entry to the first, because removing one moves the later ones down. With
    // three entries, i takes the values 2, 1, 0; the test comes before the decrement, so the
    // unsigned index stops correctly at 0 or with an empty list.
    for (size_t i = history->GetCount(); i-- > 0;)
        if (history->GetHistoryFile(i).Contains("pen-lossy-save")) Docs()->RemoveFileFromHistory(i);
}

} // namespace
