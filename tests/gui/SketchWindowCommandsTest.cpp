// The sketch window's commands as the user gives them from the menu, the
// tool bar and the keys: the view switch of Views > Change View, fitting a
// turned sketch, a sketch opened from its file drawn as the pen drew it,
// Redo after Delete, and the smaller things a user meets (the tool bar
// without a sketch window, the keys the File menu shows, the analysis
// labels, the question on Exit, the name a sketch is kept under).
#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/toolbar.h>

#include "app/CommandBars.h"
#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "app/SketchViews.h"
#include "dialogs/RotationDlg.h"
#include "document/Commands.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "document/SketchRecovery.h"
#include "gui/DialogScript.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"
#include "platform/Canvas.h"
#include "presentation/SketchPainter.h"
#include "presentation/ViewCommands.h"
#include "support/StrokeSynth.h"
#include "views/CommandMenus.h"
#include "views/FormalView.h"
#include "views/PendrixView.h"
#include "views/SketchCanvas.h"
#include "views/ViewCommandWindow.h"

namespace {

class SketchWindowCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        // One fresh, empty sketch window.
        for (wxDocument* d : Docs()->GetDocumentsVector())
            d->Modify(false);
        ASSERT_TRUE(Docs()->CloseDocuments(true));
        ASSERT_NE(Docs()->CreateDocument(wxString(), wxDOC_NEW), nullptr);
        PumpEvents();
        ASSERT_NE(Doc(), nullptr);
        Model().Editor().SetMode(ModeSketch);
        Model().Editor().SetPrevMode(ModeSelect);
        commands()->SetZoomFactor(1.0);
        commands()->CenterSketch();
        PumpEvents();
    }

    static CMainFrame* Frame() { return wxGetApp().GetMainFrame(); }
    static wxDocManager* Docs() { return wxGetApp().GetDocManager(); }
    static CPendrixWxDoc* Doc() { return dynamic_cast<CPendrixWxDoc*>(Docs()->GetCurrentDocument()); }
    static CPendrixDoc& Model() { return Doc()->GetModel(); }
    static CPendrixView* View() { return Doc()->GetSketchViews().SketchViews().front(); }
    static CSketchCanvas* Canvas() { return View()->GetCanvas(); }
    static CViewCommands* commands() { return GetViewCommands(View()); }
    static wxToolBar* Tools() { return Frame()->GetToolBar(); }

    // The idle pass of the toolkit: menus and tool bar ask for their state.
    static void UpdateStates() {
        Frame()->DoMenuUpdates();
        Tools()->UpdateWindowUI();
    }
    // The command as the user gives it from the menu (or its key).
    static void FromMenu(int command) {
        wxCommandEvent event(wxEVT_MENU, WxCommandId(command));
        event.SetEventObject(Frame());
        Frame()->ProcessWindowEvent(event);
        PumpEvents();
    }
    static bool MenuEnabled(int command) {
        wxMenuItem* item = Frame()->GetMenuBar()->FindItem(WxCommandId(command));
        EXPECT_NE(item, nullptr) << command;
        return item && item->IsEnabled();
    }
    static bool ToolEnabled(int command) { return Tools()->GetToolEnabled(WxCommandId(command)); }

    // A stroke dragged with the mouse through client points, in Sketch mode.
    static void Drag(const std::vector<CPoint>& path) {
        auto mouse = [](wxEventType type, CPoint p, bool left) {
            wxMouseEvent e(type);
            e.SetEventObject(Canvas());
            e.SetPosition(wxPoint(p.x, p.y));
            e.m_leftDown = left;
            Canvas()->GetEventHandler()->ProcessEvent(e);
        };
        mouse(wxEVT_LEFT_DOWN, path.front(), true);
        for (size_t k = 1; k < path.size(); ++k)
            mouse(wxEVT_MOTION, path[k], true);
        mouse(wxEVT_LEFT_UP, path.back(), false);
        PumpEvents();
    }
    // The points of a pen moved through the vertices, about 5 pixels apart.
    static std::vector<CPoint> Through(const std::vector<CPoint>& vertices) {
        std::vector<CPoint> path{vertices.front()};
        for (size_t v = 1; v < vertices.size(); ++v) {
            const CPoint a = vertices[v - 1], b = vertices[v];
            const int n = std::max(1, std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / 5);
            for (int k = 1; k <= n; ++k)
                path.emplace_back(a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n);
        }
        return path;
    }
    // Drawn by a synthetic pen in the sketch's own units.
    void Draw(const CStroke& stroke) { ASSERT_TRUE(Model().Editor().PenUp(stroke).accepted); }

    // Where an object's strokes lie on the screen now.
    static CRect ShownRect(const CSObject& o) {
        CRect r;
        bool first = true;
        for (const StrokePtr& s : o.m_StrokeList)
            for (const PPoint& p : s->m_PointList) {
                const CPoint d = commands()->GetPaintMapping().LPtoDP(p.Pt());
                if (first) r = CRect(d, d);
                r.left = std::min(r.left, d.x);
                r.right = std::max(r.right, d.x);
                r.top = std::min(r.top, d.y);
                r.bottom = std::max(r.bottom, d.y);
                first = false;
            }
        return r;
    }
    static CSize Client() {
        const wxSize s = Canvas()->GetClientSize();
        return {s.x, s.y};
    }
    static bool Inside(const CRect& r, CSize client) {
        return r.left >= 0 && r.top >= 0 && r.right <= client.cx && r.bottom <= client.cy;
    }
    // Rotate Sketch from the menu, the dialog set to the angle and closed
    // with OK as the user does.
    static void RotateSketchBy(int angle) {
        DialogScript script;
        script.Then([angle](wxDialog* d) {
            auto* slider = dynamic_cast<wxSlider*>(d->FindWindow(CRotationDlg::IdSlider));
            ASSERT_NE(slider, nullptr);
            slider->SetValue(angle);
            wxCommandEvent e(wxEVT_SLIDER, CRotationDlg::IdSlider);
            e.SetEventObject(slider);
            e.SetInt(angle);
            slider->GetEventHandler()->ProcessEvent(e);
            PressId(d, wxID_OK);
        });
        FromMenu(CmdRotateSketch);
        EXPECT_EQ(script.Opened(), 1);
    }

    StrokeSynth synth{23};
};

// ---- Views > Change View ----

TEST_F(SketchWindowCommandsTest, ChangeViewsItemsAreThereWheneverToggleViewsIs) {
    // An empty sketch: neither view is there; the sketch view is.
    UpdateStates();
    EXPECT_FALSE(ToolEnabled(CmdChangeViews));
    EXPECT_FALSE(MenuEnabled(CmdInterpretedView));
    EXPECT_FALSE(MenuEnabled(CmdFormalView));
    EXPECT_TRUE(MenuEnabled(CmdSketchView));
    Draw(synth.Rectangle({1000, -1000}, {2500, -2200}));
    synth.PauseBetweenObjects();
    Draw(synth.Line({3500, -1200}, {5200, -2600}));
    synth.PauseBetweenObjects();
    Draw(synth.Circle({2200, -3800}, 500));
    UpdateStates();
    EXPECT_EQ(MenuEnabled(CmdInterpretedView), ToolEnabled(CmdChangeViews));

    // Process > Objects, then > Relations: the lights go green.
    FromMenu(CmdUpdateObjects);
    UpdateStates();
    EXPECT_TRUE(ToolEnabled(CmdChangeViews));
    EXPECT_TRUE(MenuEnabled(CmdInterpretedView));
    EXPECT_FALSE(MenuEnabled(CmdFormalView)) << "no relations yet";
    FromMenu(CmdUpdateRelations);
    ASSERT_NE(Model().m_RelationsExist, 0);
    UpdateStates();
    for (int command : {CmdSketchView, CmdInterpretedView, CmdFormalView})
        EXPECT_TRUE(MenuEnabled(command)) << command;
    ASSERT_TRUE(SaveScreenshot("change-view-sketch-view.png"));

    // Each item switches as Toggle Views does.
    FromMenu(CmdInterpretedView);
    EXPECT_EQ(commands()->m_ViewMode, ViewInterpreted);
    UpdateStates();
    for (int command : {CmdSketchView, CmdInterpretedView, CmdFormalView})
        EXPECT_TRUE(MenuEnabled(command)) << "object view " << command;
    EXPECT_TRUE(ToolEnabled(CmdChangeViews));
    ASSERT_TRUE(SaveScreenshot("change-view-object-view.png"));

    FromMenu(CmdFormalView);
    CFormalView* formal = Doc()->GetSketchViews().FormalView();
    ASSERT_NE(formal, nullptr);
    EXPECT_EQ(Docs()->GetCurrentView(), formal);
    UpdateStates();
    for (int command : {CmdSketchView, CmdInterpretedView, CmdFormalView})
        EXPECT_TRUE(MenuEnabled(command)) << "formal view " << command;
    EXPECT_TRUE(ToolEnabled(CmdChangeViews));
    ASSERT_TRUE(SaveScreenshot("change-view-formal-view.png"));

    FromMenu(CmdSketchView);
    EXPECT_EQ(Docs()->GetCurrentView(), View());
    EXPECT_EQ(commands()->m_ViewMode, ViewSketch);
}

// ---- Zoom to Fit after Rotate Sketch ----

TEST_F(SketchWindowCommandsTest, ZoomToFitAfterRotatingTheSketchShowsEveryObject) {
    // A wide sketch: turned by 90 degrees it stands upright.
    Draw(synth.Rectangle({1600, -3600}, {2600, -4400}));
    synth.PauseBetweenObjects();
    Draw(synth.Line({3000, -4000}, {6600, -4100}));
    synth.PauseBetweenObjects();
    Draw(synth.Circle({7400, -4100}, 450));
    FromMenu(CmdFitSketchKey);
    for (const auto& o : Model().Sketch().Objects())
        ASSERT_TRUE(Inside(ShownRect(*o), Client()));

    RotateSketchBy(90);
    const CRect before = Model().Sketch().Extent();
    // The sketch's extent and each object's rectangle follow the strokes.
    for (const auto& o : Model().Sketch().Objects()) {
        CRect strokes = o->m_StrokeList.front()->m_Rect;
        for (const StrokePtr& s : o->m_StrokeList)
            strokes.Cover(s->m_Rect);
        EXPECT_LE(o->m_Rect.left, strokes.left);
        EXPECT_GE(o->m_Rect.right, strokes.right);
        EXPECT_LE(o->m_Rect.top, strokes.top);
        EXPECT_GE(o->m_Rect.bottom, strokes.bottom);
        EXPECT_LE(o->m_Rect.Width(), strokes.Width() + 40) << "no room left from before the turn";
        EXPECT_LE(before.left, o->m_Rect.left);
        EXPECT_GE(before.right, o->m_Rect.right);
    }
    EXPECT_GT(before.bottom - before.top, 3 * (before.right - before.left)) << "upright now";

    // F4, then Views > Zoom to Fit after processing: every object is shown.
    for (int command : {CmdFitSketchKey, CmdFitSketch}) {
        if (command == CmdFitSketch) FromMenu(CmdUpdateObjects);
        FromMenu(command);
        const CSize client = Client();

        CRect all;
        bool first = true;
        for (const auto& o : Model().Sketch().Objects()) {
            const CRect r = ShownRect(*o);
            EXPECT_TRUE(Inside(r, client)) << command << ": " << r.left << ", " << r.top << ", " << r.right
                                           << ", " << r.bottom;
            if (first) all = r;
            all.Cover(r);
            first = false;
        }
        // The limiting side fills about 90 % of the window.
        const double fill = std::max(double(all.Width()) / client.cx, double(all.Height()) / client.cy);
        EXPECT_NEAR(fill, 0.9, 0.05) << command;
    }
    ASSERT_TRUE(SaveScreenshot("rotated-sketch-fitted.png"));
}

// ---- the smaller things ----

int DifferingPixels(const wxImage& a, const wxImage& b) {
    if (a.GetSize() != b.GetSize()) return -1;
    int count = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            count += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                     a.GetBlue(x, y) != b.GetBlue(x, y);
    return count;
}

TEST_F(SketchWindowCommandsTest, WithoutASketchWindowTheSketchsToolsAreGreyed) {
    Draw(synth.Line({1000, -1000}, {3000, -1200}));
    synth.PauseBetweenObjects();
    Draw(synth.Line({1000, -2000}, {3000, -2200}));
    Model().OnDeleteButton(); // Redo has something to bring back
    UpdateStates();
    EXPECT_TRUE(ToolEnabled(CmdRedoButton));
    // The sketch window's close box.
    Doc()->Modify(false);
    View()->GetFrame()->Close();
    PumpEvents();
    ASSERT_TRUE(Docs()->GetDocumentsVector().empty());
    // The idle time after the close, as the user waits.
    for (int k = 0; k < 5; ++k) {
        wxMilliSleep(20);
        PumpEvents();
    }
    for (int command : {CmdDeleteButton, CmdUndoButton, CmdRedoButton, CmdBindButton, CmdDetachButton,
                        CmdUpdateObjects, CmdUpdateRelations, CmdSearchDatabase, CmdFileSave, CmdStoreSketch,
                        CmdGroupUngroup, CmdChangeViews, CmdSketchMode})
        EXPECT_FALSE(ToolEnabled(command)) << command;
    for (int command : {CmdFileNew, CmdFileOpen})
        EXPECT_TRUE(ToolEnabled(command)) << command;
    // What the screen shows is the greyed tools, without waiting for
    // something else to repaint the bar.
    const wxImage shown = CaptureWindow(Tools());
    const wxImage repainted = RepaintAndCaptureWindow(Tools());
    EXPECT_EQ(DifferingPixels(shown, repainted), 0);
    ASSERT_TRUE(SaveScreenshot("no-sketch-window-tool-bar.png"));
}

TEST_F(SketchWindowCommandsTest, ZoomToFitFitsASketchOfOneStroke) {
    // One stroke drawn with the mouse, a slanted one and a level one.
    for (const bool level : {false, true}) {
        SCOPED_TRACE(level ? "level" : "slanted");
        Model().ClearSketch();
        commands()->SetZoomFactor(1.0);
        commands()->CenterSketch();
        PumpEvents();
        const CSize client = Client();
        const CPoint from(client.cx / 2 - 60, client.cy / 2), to(client.cx / 2 + 60, client.cy / 2 + (level ? 0 : 40));
        Drag(Through({from, to}));
        ASSERT_EQ(Model().Sketch().GetObjectCount(), 1);
        FromMenu(CmdFitSketchKey);
        const CRect r = ShownRect(*Model().Sketch().FirstObject());
        EXPECT_TRUE(Inside(r, client)) << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
        // Too short to fill the window: as large as the zoom goes, in the
        // middle of the window, not left at 100 % in a corner.
        EXPECT_DOUBLE_EQ(commands()->m_Zoom, 4.0);
        EXPECT_NEAR((r.left + r.right) / 2, client.cx / 2, 12);
        EXPECT_NEAR((r.top + r.bottom) / 2, client.cy / 2, 12);
    }
    ASSERT_TRUE(SaveScreenshot("one-stroke-fitted.png"));
}

TEST_F(SketchWindowCommandsTest, TheAnalysisLabelsShowTheObjectsNumbers) {
    Draw(synth.Rectangle({1000, -1000}, {2000, -1800}));
    synth.PauseBetweenObjects();
    Draw(synth.Line({2600, -1200}, {4000, -1900}));
    RecordingCanvas dc;
    std::vector<std::string> labels, numbers;
    for (const auto& o : Model().Sketch().Objects()) {
        dc.Clear();
        CSketchPainter::DrawAddressLabel(dc, *o, *commands());
        const std::vector<RecordingCanvas::Call> texts = dc.CallsOf(RecordingCanvas::Op::TextOut);
        ASSERT_EQ(texts.size(), 1u);
        labels.push_back(texts.front().text);
        numbers.push_back(std::to_string(o->m_ObjectNumber));
    }
    EXPECT_EQ(labels, numbers);
    // As the View Configuration's "Enable Debug Information" shows them.
    commands()->m_ShowDebugInfo = 1;
    FromMenu(CmdFitSketchKey);
    Canvas()->Refresh();
    PumpEvents();
    ASSERT_TRUE(SaveScreenshot("debug-labels-object-numbers.png"));
    commands()->m_ShowDebugInfo = 0;
}

// Answers the Exit question and notes which sketch the user sees then.
class SeenAtQuestion : public IMessageHandler {
public:
    SeenAtQuestion() : m_Previous(SetMessageHandler(this)) {}
    ~SeenAtQuestion() override { SetMessageHandler(m_Previous); }
    SeenAtQuestion(const SeenAtQuestion&) = delete;
    SeenAtQuestion& operator=(const SeenAtQuestion&) = delete;
    MsgAnswer Show(const std::string& text, MsgButtons) override {
        texts.push_back(text);
        wxDocument* current = wxGetApp().GetDocManager()->GetCurrentDocument();
        shown.push_back(current ? current->GetTitle().utf8_string() : std::string());
        captions.push_back(MessageCaption());
        return MsgAnswer::No; // Don't Save
    }
    std::vector<std::string> texts, shown, captions;

private:
    IMessageHandler* m_Previous;
};

TEST_F(SketchWindowCommandsTest, EachSketchIsInFrontWhileExitAsksAboutIt) {
    // Two sketches with unsaved objects; the second is active.
    CPendrixWxDoc* first = Doc();
    Draw(synth.Line({1000, -1000}, {3000, -1200}));
    CPendrixWxDoc* second = dynamic_cast<CPendrixWxDoc*>(Docs()->CreateDocument(wxString(), wxDOC_NEW));
    ASSERT_NE(second, nullptr);
    PumpEvents();
    ASSERT_EQ(Doc(), second);
    Draw(synth.Circle({2000, -2000}, 400));
    const std::string names[] = {first->GetTitle().utf8_string(), second->GetTitle().utf8_string()};
    ASSERT_NE(names[0], names[1]);
    SeenAtQuestion answers;
    // Exit closes every sketch, asking about each in turn.
    ASSERT_TRUE(Docs()->CloseDocuments(false));
    PumpEvents();
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_EQ(answers.texts[0], "Do you want to save this sketch?");
    EXPECT_EQ(answers.texts[1], answers.texts[0]);
    std::vector<std::string> asked = answers.shown;
    // The box names the sketch it asks about in its caption.
    EXPECT_EQ(answers.captions, asked);
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{names[0], names[1]})) << "each in front while asked about";
    EXPECT_EQ(MessageCaption(), "") << "later boxes are about nothing in particular";
}

TEST_F(SketchWindowCommandsTest, ASketchSavedUnderANewNameGoesByThatName) {
    const std::string folder = MakeTestFolder("saved-name");
    Draw(synth.Rectangle({1000, -1000}, {2000, -1800}));
    std::deque<std::string> choices = {folder + "mapE.dmp", folder + "mapE2.dmp"};
    const FileChooser previous = SetFileChooser([&choices](bool, const std::string&, std::string& path) {
        if (choices.empty()) return false;
        path = choices.front();
        choices.pop_front();
        return true;
    });
    FromMenu(CmdFileSaveAs);
    EXPECT_EQ(Model().m_Title, "mapE");
    FromMenu(CmdFileSaveAs);
    SetFileChooser(previous);
    EXPECT_EQ(Doc()->GetTitle(), "mapE2.dmp");
    // The kept copy of an unsaved change takes the same name.
    EXPECT_EQ(Model().m_Title, "mapE2");
    Draw(synth.Line({3000, -1000}, {4000, -1600}));
    Model().SetModifiedFlag(true);
    const std::string keptFolder = SketchRecovery::Folder();
    std::filesystem::remove_all(keptFolder);
    ASSERT_TRUE(SketchRecovery::Keep(Model()));
    EXPECT_TRUE(std::filesystem::exists(keptFolder + "mapE2.dmp"));
    std::filesystem::remove_all(keptFolder);
}

} // namespace
