// The sketch view's commands on a real window: fit, the intuitive zoom, the
// lasso and typing an annotation, driven by mouse and key events sent to
// the canvas.
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/CommandBars.h"
#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "document/Commands.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "gui/GuiTestSupport.h"
#include "presentation/ViewCommands.h"
#include "recognition/SketchObject.h"
#include "views/PendrixView.h"
#include "views/SketchCanvas.h"
#include "views/ViewCommandWindow.h"

namespace {

class ViewCommandsGuiTest : public testing::Test {
protected:
    void SetUp() override {
        doc = OpenSketchDocument();
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CPendrixView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
        canvas = view->GetCanvas();
        commands = GetViewCommands(view);
        ASSERT_NE(commands, nullptr);
        model().ClearSketch();
        model().Editor().SetMode(ModeSketch);
        model().Editor().SetPrevMode(ModeSelect);
        commands->SetZoomFactor(1.0);
        commands->CenterSketch();
        PumpEvents();
    }
    void TearDown() override {
        model().Editor().ClearTypedText();
        model().Editor().SetMode(ModeSketch);
        model().ClearSketch();
        model().SetModifiedFlag(false);
        PumpEvents();
    }
    CPendrixDoc& model() { return doc->GetModel(); }

    void Mouse(wxEventType type, CPoint p, bool left, bool shift = false) {
        wxMouseEvent e(type);
        e.SetEventObject(canvas);
        e.SetPosition(wxPoint(p.x, p.y));
        e.m_leftDown = left;
        e.m_shiftDown = shift;
        canvas->GetEventHandler()->ProcessEvent(e);
    }
    // A drag through the client points.
    void Drag(const std::vector<CPoint>& path, bool shift = false) {
        Mouse(wxEVT_LEFT_DOWN, path.front(), true, shift);
        for (size_t k = 1; k < path.size(); ++k)
            Mouse(wxEVT_MOTION, path[k], true, shift);
        Mouse(wxEVT_LEFT_UP, path.back(), false, shift);
        PumpEvents();
    }
    void Key(int code, int unicode) {
        for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_CHAR, wxEVT_KEY_UP}) {
            if (type == wxEVT_CHAR && unicode == 0) continue;
            wxKeyEvent e(type);
            e.SetEventObject(canvas);
            e.m_keyCode = code;
            e.m_uniChar = unicode;
            canvas->GetEventHandler()->ProcessEvent(e);
        }
    }
    // Where a point of the sketch shows in the window now.
    CPoint OnScreen(CPoint logical) { return commands->GetPaintMapping().LPtoDP(logical); }
    CPoint InSketch(CPoint device) { return commands->GetPaintMapping().DPtoLP(device); }
    CSize Client() const {
        const wxSize s = canvas->GetClientSize();
        return {s.x, s.y};
    }
    // A line of points from a to b, about step pixels apart.
    static std::vector<CPoint> Line(CPoint a, CPoint b, int step = 6) {
        const int n = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / step));
        std::vector<CPoint> points;
        for (int k = 0; k <= n; ++k)
            points.emplace_back(a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n);
        return points;
    }

    // An object of one straight stroke between two client points.
    CSObject* Object(CPoint from, CPoint to) {
        auto object = model().Sketch().NewObject();
        const CTimeStamp t(1.0);
        auto stroke = std::make_shared<CStroke>(InSketch(from), InSketch(to), t, t, NewStrokeColor, 5, 0);
        stroke->m_Straight = 1;
        object->AddElement(stroke);
        object->UpdateGeometry();
        CSObject* added = model().Sketch().AddObject(std::move(object));
        view->GetCanvas()->Refresh();
        return added;
    }

    CPendrixWxDoc* doc = nullptr;
    CPendrixView* view = nullptr;
    CSketchCanvas* canvas = nullptr;
    CViewCommands* commands = nullptr;
};

TEST_F(ViewCommandsGuiTest, FitAfterDrawingAtTheFarCornerShowsTheWholeSketch) {
    // The bottom-right corner of the document area.
    const CSize client = Client();
    const wxSize area = canvas->GetVirtualSize();
    canvas->Scroll(area.x - client.cx, area.y - client.cy);
    PumpEvents();
    // Large enough for the fitting zoom to stay within its range.
    Drag(Line({client.cx - 700, client.cy - 450}, {client.cx - 40, client.cy - 380}));
    Drag(Line({client.cx - 700, client.cy - 100}, {client.cx - 60, client.cy - 30}));
    ASSERT_GE(model().Sketch().GetObjectCount(), 1);
    const CRect extent = model().Sketch().Extent();
    ASSERT_GT(extent.left, 8000);
    ASSERT_LT(extent.top, -8000);

    canvas->Scroll(0, 0);
    PumpEvents();
    // F4 reaches the main window as its command.
    wxCommandEvent fit(wxEVT_MENU, WxCommandId(CmdFitSketchKey));
    fit.SetEventObject(wxGetApp().GetMainFrame());
    wxGetApp().GetMainFrame()->ProcessWindowEvent(fit);
    PumpEvents();
    EXPECT_GT(commands->m_Zoom, 1.0);
    CRect shown =
        commands->GetPaintMapping().LPtoDP(CRect(extent.left, extent.top, extent.right, extent.bottom));
    shown.NormalizeRect();
    EXPECT_GE(shown.left, 0);
    EXPECT_GE(shown.top, 0);
    EXPECT_LE(shown.right, client.cx);
    EXPECT_LE(shown.bottom, client.cy);
    const double fill = std::max(double(shown.Width()) / client.cx, double(shown.Height()) / client.cy);
    EXPECT_NEAR(fill, 0.9, 0.03);
    EXPECT_TRUE(SaveScreenshot("view-fit-far-corner.png"));
}

TEST_F(ViewCommandsGuiTest, IntuitiveZoomKeepsThePointUnderThePressInPlace) {
    model().Editor().SetMode(ModeZoom);
    const CSize client = Client();
    const CPoint centre = commands->GetClientCenter();
    const CPoint under = InSketch(centre);
    // Away from the corner the zoom is measured from: in; back towards it: out.
    std::vector<CPoint> path = Line(centre, {client.cx - 10, client.cy - 10}, 4);
    Mouse(wxEVT_LEFT_DOWN, centre, true);
    for (const CPoint& p : path)
        Mouse(wxEVT_MOTION, p, true);
    PumpEvents();
    const double zoomedIn = commands->m_Zoom;
    EXPECT_GT(zoomedIn, 1.5);
    const CPoint afterIn = OnScreen(under);
    // Each step of the zoom rounds to a pixel at its new scale.
    const int slack = std::max(4, client.cx / 100);
    EXPECT_NEAR(afterIn.x, centre.x, slack);
    EXPECT_NEAR(afterIn.y, centre.y, slack);
    for (const CPoint& p : Line(path.back(), {centre.x / 2, centre.y / 2}, 4))
        Mouse(wxEVT_MOTION, p, true);
    Mouse(wxEVT_LEFT_UP, {centre.x / 2, centre.y / 2}, false);
    PumpEvents();
    EXPECT_LT(commands->m_Zoom, zoomedIn);
    const CPoint afterOut = OnScreen(under);
    EXPECT_NEAR(afterOut.x, centre.x, slack);
    EXPECT_NEAR(afterOut.y, centre.y, slack);
}

TEST_F(ViewCommandsGuiTest, LassoDrawnWithTheMouseSelectsTheObjectsInsideIt) {
    const CSize client = Client();
    const CPoint c = commands->GetClientCenter();
    // Two objects in the window, one inside the lasso, one far off.
    CSObject* inside = Object({c.x - 60, c.y - 20}, {c.x + 40, c.y + 10});
    CSObject* outside = Object({30, client.cy - 40}, {120, client.cy - 60});
    model().Sketch().SetCurrentObject(outside);

    model().Editor().SetMode(ModeSelect);
    // Shift and a press away from every stroke start a lasso.
    std::vector<CPoint> loop;
    const std::vector<CPoint> corners{{c.x - 120, c.y - 90},
                                      {c.x + 110, c.y - 80},
                                      {c.x + 120, c.y + 90},
                                      {c.x - 110, c.y + 80},
                                      {c.x - 120, c.y - 90}};
    for (size_t k = 0; k + 1 < corners.size(); ++k)
        for (const CPoint& p : Line(corners[k], corners[k + 1], 8))
            loop.push_back(p);
    Drag(loop, true);
    EXPECT_EQ(model().Sketch().CurrentObject(), inside);
    EXPECT_TRUE(model().Sketch().ObjectSelection().empty());
    EXPECT_TRUE(commands->m_Lasso.empty());
    EXPECT_EQ(commands->m_LassoActive, 0);
}

TEST_F(ViewCommandsGuiTest, AKeyReachingTheMainWindowGoesToTheView) {
    const CPoint c = commands->GetClientCenter();
    Drag(Line({c.x - 60, c.y}, {c.x + 60, c.y}));
    ASSERT_NE(model().Sketch().CurrentObject(), nullptr);
    const int objects = model().Sketch().GetObjectCount();
    commands->m_Active = 1;
    wxFrame* frame = wxGetApp().GetMainFrame();
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
        wxKeyEvent e(type);
        e.SetEventObject(frame);
        e.m_keyCode = WXK_DELETE;
        frame->GetEventHandler()->ProcessEvent(e);
    }
    PumpEvents();
    EXPECT_EQ(model().Sketch().GetObjectCount(), objects - 1);
}

TEST_F(ViewCommandsGuiTest, TypingALabelMakesAnAnnotationAndTheCaretBlinks) {
    const CPoint c = commands->GetClientCenter();
    Drag(Line({c.x - 60, c.y}, {c.x + 60, c.y}));
    CSObject* target = model().Sketch().CurrentObject();
    ASSERT_NE(target, nullptr);
    commands->m_Active = 1;
    canvas->SetFocus();
    // The first letter switches to Type mode and is typed.
    Key('R', 'R');
    EXPECT_EQ(model().Editor().Mode(), ModeType);
    Key('I', 'i');
    Key('V', 'v');
    Key('E', 'e');
    Key('R', 'r');
    EXPECT_EQ(model().Editor().TypedText(), "River");

    // The caret timer runs while there is text: count its ticks.
    const int before = commands->m_CaretBlinks;
    wxStopWatch watch;
    while (watch.Time() < 1700) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    EXPECT_GE(commands->m_CaretBlinks - before, 2);
    EXPECT_TRUE(SaveScreenshot("view-typing-caret.png"));

    Key(WXK_BACK, WXK_BACK);
    EXPECT_EQ(model().Editor().TypedText(), "Rive");
    Key(WXK_RETURN, WXK_RETURN);
    EXPECT_TRUE(model().Editor().TypedText().empty());
    EXPECT_EQ(model().Editor().Mode(), ModeSketch);
    ASSERT_FALSE(target->m_Annotations.empty());
    EXPECT_EQ(target->m_Annotations.back(), "Rive");
    // Stopped with Return: no more ticks.
    const int stopped = commands->m_CaretBlinks;
    watch.Start();
    while (watch.Time() < 700) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    EXPECT_EQ(commands->m_CaretBlinks, stopped);
}

// The blinking caret's block goes with the typing: a Return and a mode
// command leave the window as white as before, without a repaint of their
// own.
TEST_F(ViewCommandsGuiTest, TheCaretBlockLeavesTheWindowWhenTypingEnds) {
    const CPoint c = commands->GetClientCenter();
    Drag(Line({c.x - 60, c.y + 90}, {c.x + 60, c.y + 90}));
    ASSERT_NE(model().Sketch().CurrentObject(), nullptr);
    commands->m_Active = 1;
    canvas->SetFocus();
    const auto darkAt = [&](wxPoint p) {
        const wxImage shown = CaptureWindow(canvas);
        return shown.GetRed(p.x, p.y) < 100 && shown.GetGreen(p.x, p.y) < 100 && shown.GetBlue(p.x, p.y) < 100;
    };
    struct Case {
        const char* name;
        std::function<void()> end;
        const char* screenshot;
    };
    const Case cases[] = {
        {"Return", [&] { Key(WXK_RETURN, WXK_RETURN); }, "view-caret-after-return.png"},
        // The next blink of the timer finds another mode and takes the
        // caret away.
        {"Select mode",
         [&] {
             model().OnSelectMode();
             wxStopWatch watch;
             while (watch.Time() < 1200) {
                 wxTheApp->Yield(true);
                 wxMilliSleep(10);
             }
         },
         "view-caret-after-mode-change.png"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        model().Editor().SetMode(ModeSketch);
        model().Editor().ClearTypedText();
        Key('A', 'a');
        Key('B', 'b');
        ASSERT_EQ(model().Editor().Mode(), ModeType);
        if (!commands->m_CaretInverted) commands->OnTimer();
        ASSERT_TRUE(commands->m_CaretInverted);
        PumpEvents();
        const CRect block = commands->GetPaintMapping().LPtoDP(commands->CaretBlockRect()).NormalizedCopy();
        const wxPoint middle((block.left + block.right) / 2, (block.top + block.bottom) / 2);
        // The blink timer may have turned it off meanwhile, also while the
        // window was read back (its events run first): asked after.
        const bool shownDark = darkAt(middle);
        if (commands->m_CaretInverted) EXPECT_TRUE(shownDark);
        k.end();
        PumpEvents();
        EXPECT_NE(model().Editor().Mode(), ModeType);
        EXPECT_FALSE(commands->m_CaretInverted);
        EXPECT_FALSE(darkAt(middle));
        EXPECT_TRUE(SaveScreenshot(k.screenshot));
    }
}

} // namespace

// The view binds its commands from one list; the command table says which
// commands the view carries out. The two name the same commands, and each
// of them is the view's alone.
TEST_F(ViewCommandsGuiTest, TheViewBindsJustTheCommandsTheTableGivesIt) {
    const std::vector<int> bound = ViewCommandIds();
    std::vector<int> sorted = bound;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a command bound twice";
    std::vector<int> table;
    for (const CommandInfo& info : CommandTable())
        if (info.target == CommandTarget::SketchView) table.push_back(info.id);
    std::sort(table.begin(), table.end());
    // The view's own identifiers, which no menu shows, are bound beside
    // the table's.
    std::vector<int> ownIds = {ViewCmdRedrawSketch, ViewCmdToggleStrokes};
    std::vector<int> expected = table;
    expected.insert(expected.end(), ownIds.begin(), ownIds.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    for (int id : table)
        EXPECT_EQ(FindCommand(id)->run, nullptr) << id << ": the view's command is not the document's";
}
