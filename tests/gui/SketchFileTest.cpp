// Sketch files in the window: Open, Save, Save As and the recent files on
// dump files the model writes, the question before a close, the file named
// on the command line, and the background image from the first attachment.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/modalhook.h>
#include <wx/image.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "app/SketchViews.h"
#include "document/BackgroundImage.h"
#include "document/Commands.h"
#include "document/NullDocumentViews.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "document/SketchRecovery.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"
#include "presentation/ViewCommands.h"
#include "support/ImageFiles.h"
#include "support/StrokeSynth.h"
#include "support/ViewPen.h"
#include "views/CommandMenus.h"
#include "views/PendrixView.h"
#include "views/SketchCanvas.h"

namespace {

constexpr const char* NotOpened = "The file could not be opened!\nPlease try again.";

// A document of the model alone needs some view to read a file into.
class HeadlessViews : public NullDocumentViews {
public:
    bool HasActiveView() const override { return true; }
};

// The points of every stroke of every object, in order.
std::vector<std::vector<CPoint>> StrokePoints(const CPendrixDoc& doc) {
    std::vector<std::vector<CPoint>> out;
    for (const auto& o : doc.Sketch().Objects())
        for (const StrokePtr& s : o->m_StrokeList) {
            std::vector<CPoint> points;
            for (const PPoint& p : s->m_PointList)
                points.push_back(p.Pt());
            out.push_back(points);
        }
    return out;
}

// Three objects drawn and saved by the model alone, moved by shift, with
// the attachments given.
void WriteModelSketch(const std::string& path, const std::list<std::string>& attachments = {},
                      CSize shift = CSize(0, 0)) {
    CPendrixDoc model;
    StrokeSynth synth(3);
    ASSERT_TRUE(
        model.Editor().PenUp(synth.Rectangle(CPoint(500, -500) + shift, CPoint(1500, -1300) + shift)).accepted);
    synth.PauseBetweenObjects();
    ASSERT_TRUE(
        model.Editor().PenUp(synth.Line(CPoint(2000, -700) + shift, CPoint(3500, -1800) + shift)).accepted);
    synth.PauseBetweenObjects();
    ASSERT_TRUE(model.Editor().PenUp(synth.Circle(CPoint(1200, -2400) + shift, 400)).accepted);
    model.m_Attachments = attachments;
    ASSERT_TRUE(model.SaveDumpFileAs(path));
}

class SketchFileTest : public testing::Test {
protected:
    CPendrixApp& app = GetPendrixApp();
    ScopedMessageCapture messages;
    std::string folder;
    int savedSaveOnExit = 1;
    FileChooser previousChooser;

    // The answers the file dialog gives, in turn; an empty queue cancels.
    std::deque<std::string> choices;
    std::vector<std::pair<bool, std::string>> asked; // save?, initial name

    void SetUp() override {
        savedSaveOnExit = app.Settings().m_SaveOnExit;
        app.Settings().m_SaveOnExit = 0;
        app.Settings().SK_ShowAttachmentChk = 0;
        folder = MakeTestFolder(std::string("files-") +
                                testing::UnitTest::GetInstance()->current_test_info()->name());
        previousChooser = SetFileChooser([this](bool save, const std::string& initial, std::string& path) {
            asked.emplace_back(save, initial);
            if (choices.empty()) return false;
            path = choices.front();
            choices.pop_front();
            return !path.empty();
        });
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        // Every test starts from one empty sketch window.
        Docs()->CloseDocuments(true);
        PumpEvents();
        ASSERT_NE(Docs()->CreateDocument(wxString(), wxDOC_NEW), nullptr);
        PumpEvents();
        messages.Clear();
    }
    void TearDown() override {
        Docs()->CloseDocuments(true);
        PumpEvents();
        SetFileChooser(previousChooser);
        app.Settings().SK_ShowAttachmentChk = 0;
        app.Settings().m_SaveOnExit = savedSaveOnExit;
        if (wxGetApp().GetMainFrame()) Docs()->CreateDocument(wxString(), wxDOC_NEW);
        PumpEvents();
    }

    static CMainFrame* Frame() { return wxGetApp().GetMainFrame(); }
    static wxDocManager* Docs() { return wxGetApp().GetDocManager(); }
    static CPendrixWxDoc* ActiveDoc() { return dynamic_cast<CPendrixWxDoc*>(Docs()->GetCurrentDocument()); }
    static CPendrixView* ViewOf(wxDocument* doc) { return dynamic_cast<CPendrixView*>(doc->GetFirstView()); }
    static void Command(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        Frame()->ProcessWindowEvent(command);
        PumpEvents();
    }
    static bool IsOpen(wxDocument* doc) {
        for (wxDocument* d : Docs()->GetDocumentsVector())
            if (d == doc) return true;
        return false;
    }

    // The sketch view's mapping at zoom 1 and 96 dpi, scrolled to the top.
    static Mapping ViewMapping() { return SketchMapping(CSize(96, 96), CSize(10000, 10000), 1.0); }
    // The sketch view painted off the screen: the device pixels of area.
    static wxImage Render(CPendrixView* view, const wxRect& area) {
        wxBitmap bitmap(area.width, area.height, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxLIGHT_GREY_BRUSH);
            dc.Clear();
            dc.SetDeviceOrigin(-area.x, -area.y);
            view->OnDraw(&dc);
        }
        return bitmap.ConvertToImage();
    }
    static uint32_t Rgb(const wxImage& image, int x, int y) {
        return (static_cast<uint32_t>(image.GetRed(x, y)) << 16) | (image.GetGreen(x, y) << 8) |
               image.GetBlue(x, y);
    }
    // True when a pixel within one of the logical point has the colour.
    static bool ColourNear(const wxImage& image, const wxRect& area, CPoint logical, uint32_t rgb) {
        const CPoint d = ViewMapping().LPtoDP(logical);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = d.x - area.x + dx, y = d.y - area.y + dy;
                if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight() &&
                    Rgb(image, x, y) == rgb)
                    return true;
            }
        return false;
    }
    // Scrolls the view so that the logical point is near the window's top
    // left corner.
    static void ScrollTo(CPendrixView* view, CPoint logical) {
        PumpEvents();
        const CPoint d = ViewMapping().LPtoDP(logical);
        view->GetCanvas()->Scroll(std::max(d.x - 200, 0), std::max(d.y - 150, 0));
        view->GetCanvas()->Refresh();
        PumpEvents();
    }
};

TEST_F(SketchFileTest, OpenShowsTheObjectsOfAFileTheModelWrote) {
    const std::string path = folder + "three.dmp";
    WriteModelSketch(path);
    CPendrixDoc reference;
    HeadlessViews headless;
    reference.AttachViews(&headless);
    ASSERT_TRUE(reference.OpenDumpFile(path));
    reference.AttachViews(nullptr);

    choices = {path};
    Command(wxID_OPEN);
    CPendrixWxDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    const CPendrixDoc& model = doc->GetModel();
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].first) << "the open dialog";
    EXPECT_EQ(model.Sketch().GetObjectCount(), 3);
    EXPECT_EQ(StrokePoints(model), StrokePoints(reference));
    EXPECT_EQ(doc->GetTitle(), "three.dmp");
    EXPECT_EQ(doc->GetFilename(), wxString::FromUTF8(path));
    EXPECT_EQ(Docs()->GetFileHistory()->GetHistoryFile(0), wxString::FromUTF8(path));
    EXPECT_EQ(Docs()->GetDocumentsVector().size(), 1u) << "Open reads into the active sketch";

    // The window shows every stroke.
    CPendrixView* view = ViewOf(doc);
    const wxRect area(0, 0, 1400, 1100);
    const wxImage shown = Render(view, area);
    for (const auto& o : model.Sketch().Objects()) {
        const Color c = o->m_StrokeList.front()->m_Color;
        const uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        for (const PPoint& p : o->m_StrokeList.front()->m_PointList)
            EXPECT_TRUE(ColourNear(shown, area, p.Pt(), rgb)) << p.X << ", " << p.Y;
    }
    EXPECT_TRUE(SaveScreenshot("opened-sketch.png"));

    // Open again: the file's objects are added to those there.
    choices = {path};
    Command(wxID_OPEN);
    EXPECT_EQ(doc->GetModel().Sketch().GetObjectCount(), 6);
}

// ---- an opened sketch drawn as the pen drew it ----

// Mouse events posted to the sketch view: a stroke through the logical
// vertices, a move every few pixels and 10 ms between them.
void PenStroke(CPendrixView* view, const std::vector<CPoint>& vertices) {
    CSketchCanvas* canvas = view->GetCanvas();
    const std::vector<CPoint> path = DevicePath(view->GetController()->GetMapping(), vertices);
    auto send = [canvas](wxEventType type, CPoint at, bool down) {
        wxMouseEvent e(type);
        e.SetEventObject(canvas);
        e.SetPosition(wxPoint(at.x, at.y));
        e.SetLeftDown(down);
        canvas->GetEventHandler()->ProcessEvent(e);
    };
    CPendrixApp& app = GetPendrixApp();
    send(wxEVT_LEFT_DOWN, path.front(), true);
    for (size_t i = 1; i < path.size(); ++i) {
        app.m_StartTime -= 0.01;
        send(wxEVT_MOTION, path[i], true);
    }
    send(wxEVT_LEFT_UP, path.back(), false);
    PumpEvents();
}

// How many pixels of the two pictures differ, over the part both cover;
// the differing ones are marked in diff.
int DifferingPixels(const wxImage& a, const wxImage& b, wxImage* diff = nullptr) {
    const int w = std::min(a.GetWidth(), b.GetWidth()), h = std::min(a.GetHeight(), b.GetHeight());
    if (diff) diff->Create(w, h);
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool same = a.GetRed(x, y) == b.GetRed(x, y) && a.GetGreen(x, y) == b.GetGreen(x, y) &&
                              a.GetBlue(x, y) == b.GetBlue(x, y);
            n += same ? 0 : 1;
            if (diff) diff->SetRGB(x, y, same ? 255 : 255, same ? 255 : 0, same ? 255 : 0);
        }
    return n;
}

int PointsAddedByTheAnalysis(const CPendrixDoc& doc) {
    int n = 0;
    for (const auto& o : doc.Sketch().Objects())
        for (const StrokePtr& s : o->m_StrokeList)
            n += static_cast<int>(std::count_if(s->m_PointList.begin(), s->m_PointList.end(),
                                                [](const PPoint& p) { return (p.Flag & PF_REMOVE) != 0; }));
    return n;
}

TEST_F(SketchFileTest, AnOpenedOrRecoveredSketchIsDrawnAsThePenDrewIt) {
    CPendrixWxDoc* drawn = ActiveDoc();
    ASSERT_NE(drawn, nullptr);
    CPendrixView* view = ViewOf(drawn);
    const CRect shown = drawn->GetSketchViews().GetVisibleLogicalRect();
    const auto at = [&shown](int x, int y) { return CPoint(shown.left + x, shown.bottom - y); };
    CPendrixApp& pen = GetPendrixApp();
    // Two houses, each a one-stroke outline whose end stops short of its
    // start (the analysis closes it) and a roof whose ends stop short of the
    // walls (carried to them); then a road, drawn last and left as drawn.
    for (const int left : {300, 1500}) {
        PenStroke(view, {at(left, 700), at(left + 800, 700), at(left + 800, 1300), at(left, 1300),
                         at(left, 720)});
        pen.m_StartTime -= 0.3;
        PenStroke(view, {at(left + 15, 690), at(left + 400, 300), at(left + 785, 690)});
        pen.m_StartTime -= 5.0;
    }
    PenStroke(view, {at(200, 1600), at(2600, 1650)});
    const CPendrixDoc& model = drawn->GetModel();
    ASSERT_EQ(model.Sketch().GetObjectCount(), 3);
    const int added = PointsAddedByTheAnalysis(model);
    ASSERT_GT(added, 0) << "closing points and carried ends";
    CSketchCanvas* canvas = view->GetCanvas();
    const wxPoint scrolled = canvas->GetViewStart();
    const double zoom = view->GetController()->m_Zoom;
    const wxImage byThePen = RepaintAndCaptureWindow(canvas);
    ASSERT_TRUE(SaveScreenshot("sketch-drawn-by-the-pen.png"));

    // The same sketch kept as at the end of a session, and saved.
    std::filesystem::remove_all(SketchRecovery::Folder());
    std::string kept;
    ASSERT_TRUE(SketchRecovery::Keep(drawn->GetModel(), &kept));
    const std::string path = folder + "houses.dmp";
    choices = {path};
    Command(wxID_SAVEAS);
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string saved = ReadWholeFile(path);

    struct Case {
        const char* name;
        std::function<CPendrixWxDoc*()> open;
        const char* screenshot;
    };
    const Case cases[] = {
        {"File > Open",
         [&] {
             Docs()->CreateDocument(wxString(), wxDOC_NEW);
             PumpEvents();
             choices = {path};
             Command(wxID_OPEN);
             return ActiveDoc();
         },
         "sketch-opened.png"},
        {"recovered at the start",
         [&] {
             wxGetApp().OfferKeptSketches();
             PumpEvents();
             return ActiveDoc();
         },
         "sketch-recovered.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        CPendrixWxDoc* doc = c.open();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc, drawn);
        EXPECT_EQ(doc->GetModel().Sketch().GetObjectCount(), 3);
        EXPECT_EQ(PointsAddedByTheAnalysis(doc->GetModel()), added) << "the file's points, every one";
        // Shown as the pen's window shows it (a recovered sketch is fitted
        // into its window first).
        CPendrixView* otherView = ViewOf(doc);
        CSketchCanvas* other = otherView->GetCanvas();
        RepaintAndCaptureWindow(other);
        if (auto* commands = dynamic_cast<CViewCommands*>(otherView->GetController()))
            commands->SetZoomFactor(zoom);
        PumpEvents();
        other->Scroll(scrolled);
        PumpEvents();
        const wxImage opened = RepaintAndCaptureWindow(other);
        wxImage diff;
        EXPECT_EQ(DifferingPixels(byThePen, opened, &diff), 0);
        EXPECT_TRUE(SaveScreenshot(c.screenshot));
        diff.SaveFile(std::string(PENDRIX_SCREENSHOTS) + "/" + c.screenshot + "-diff.png", wxBITMAP_TYPE_PNG);

        // Processed and saved again, it is the same file byte for byte.
        // (The file names itself: the same name in a folder of its own.)
        const std::string again = folder + "again-" + std::to_string(&c - cases) + "/houses.dmp";
        std::filesystem::create_directories(folder + "again-" + std::to_string(&c - cases));
        choices = {again};
        Command(wxID_SAVEAS);
        EXPECT_EQ(ReadWholeFile(again), saved);
        Docs()->CloseDocument(doc, true);
        PumpEvents();
    }
    std::filesystem::remove_all(SketchRecovery::Folder());
}

// ---- tool tips and the file dialog ----

// The tool tip windows the toolkit has on the screen now.
int ShownToolTips() {
    int shown = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (gtk_widget_get_mapped(GTK_WIDGET(w->data)) &&
            gtk_window_get_type_hint(GTK_WINDOW(w->data)) == GDK_WINDOW_TYPE_HINT_TOOLTIP)
            ++shown;
    g_list_free(windows);
    return shown;
}

// The toolkit's tool bar in the widget or below it.
GtkWidget* ToolkitToolBar(GtkWidget* widget) {
    if (!widget || GTK_IS_TOOLBAR(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next)
        found = ToolkitToolBar(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}

// Lets the events of the given time run.
void RunFor(int milliseconds) {
    const wxLongLong until = wxGetLocalTimeMillis() + milliseconds;
    while (wxGetLocalTimeMillis() < until) {
        PumpEvents();
        wxMilliSleep(10);
    }
}

TEST_F(SketchFileTest, NoToolTipStaysOverTheSaveAsDialog) {
    StrokeSynth synth(4);
    CPendrixDoc& model = ActiveDoc()->GetModel();
    ASSERT_TRUE(model.Editor().PenUp(synth.Line({1000, -1000}, {2500, -1500})).accepted);
    // The toolkit's own file dialog, until the test ends; nothing of it is
    // to be saved then.
    struct RealFileDialog {
        CPendrixDoc& model;
        FileChooser test;
        explicit RealFileDialog(CPendrixDoc& m) : model(m), test(SetFileChooser(nullptr)) {}
        ~RealFileDialog() {
            SetFileChooser(test);
            model.SetModifiedFlag(false);
        }
    } realDialog(model);
    wxToolBar* bar = Frame()->GetToolBar();
    ASSERT_NE(bar, nullptr);
    // The middle of the Save tool, where the toolkit placed it.
    GtkWidget* tools = ToolkitToolBar(GTK_WIDGET(bar->GetHandle()));
    ASSERT_NE(tools, nullptr);
    GtkToolItem* item = gtk_toolbar_get_nth_item(GTK_TOOLBAR(tools), bar->GetToolPos(WxCommandId(CmdFileSave)));
    ASSERT_NE(item, nullptr) << "the Save tool";
    GtkAllocation size;
    gtk_widget_get_allocation(GTK_WIDGET(item), &size);
    int x = 0, y = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(GTK_WIDGET(item), GTK_WIDGET(bar->GetHandle()), size.width / 2,
                                                 size.height / 2, &x, &y));
    const wxPoint onTool = bar->ClientToScreen(wxPoint(x, y));
    wxUIActionSimulator input;
    struct Case {
        const char* name;
        std::function<void()> saveAs;
    };
    const Case cases[] = {
        {"the tool clicked", [&] { input.MouseClick(); }},
        {"Ctrl+S typed", [&] { input.Char('s', wxMOD_CONTROL); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer comes onto the tool and rests there until its tip
        // shows.
        // (A busy machine can let the toolkit miss a short rest: the
        // pointer comes again every two seconds, for at most twenty.)
        for (int tries = 0; tries < 10 && ShownToolTips() == 0; ++tries) {
            input.MouseMove(onTool + wxPoint(0, 40));
            RunFor(300);
            input.MouseMove(onTool - wxPoint(3, 0));
            input.MouseMove(onTool);
            for (int i = 0; i < 200 && ShownToolTips() == 0; ++i)
                RunFor(10);
        }
        ASSERT_GT(ShownToolTips(), 0) << "the tool's tip is shown";
        // What the user sees once the dialog is up, then Cancel. (The
        // toolkit's file dialog passes the hook twice on its way up.)
        int tipsOverTheDialog = -1;
        std::string dialogTitle;
        const std::string screenshot = std::string("save-as-dialog-") + (&c == cases ? "clicked" : "typed") + ".png";
        struct FileDialogUser : wxModalDialogHook {
            std::function<void(wxDialog*)> steps;
            wxDialog* seen = nullptr;
            FileDialogUser() { Register(); }
            ~FileDialogUser() override { Unregister(); }
            int Enter(wxDialog* dialog) override {
                if (seen == dialog || !dynamic_cast<wxFileDialog*>(dialog)) return wxID_NONE;
                seen = dialog;
                dialog->CallAfter([this, dialog] { steps(dialog); });
                return wxID_NONE;
            }
            void Exit(wxDialog*) override {}
        } user;
        user.steps = [&](wxDialog* dialog) {
            RunFor(1500);
            dialogTitle = static_cast<wxFileDialog*>(dialog)->GetMessage().utf8_string();
            tipsOverTheDialog = ShownToolTips();
            SaveScreenshot(screenshot);
            dialog->EndModal(wxID_CANCEL);
        };
        c.saveAs();
        for (int i = 0; i < 500 && !user.seen; ++i)
            RunFor(10);
        ASSERT_NE(user.seen, nullptr) << "the Save As dialog";
        RunFor(100);
        EXPECT_EQ(dialogTitle, "Save As");
        EXPECT_EQ(tipsOverTheDialog, 0);
    }
    input.MouseMove(wxPoint(5, 600));
    RunFor(100);
}

TEST_F(SketchFileTest, SaveAsWritesWhatTheModelWritesAndTheRecentFilesHoldIt) {
    const std::string original = folder + "three.dmp";
    WriteModelSketch(original);
    choices = {original};
    Command(wxID_OPEN);
    ASSERT_EQ(ActiveDoc()->GetModel().Sketch().GetObjectCount(), 3);

    std::filesystem::create_directories(folder + "copy");
    const std::string copy = folder + "copy/three.dmp";
    choices = {copy};
    Command(wxID_SAVEAS);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].first) << "the save dialog";
    EXPECT_TRUE(messages.Texts().empty());
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(original)) << "byte for byte the model writer's file";
    EXPECT_EQ(ActiveDoc()->GetFilename(), wxString::FromUTF8(copy));
    wxFileHistory* history = Docs()->GetFileHistory();
    EXPECT_EQ(history->GetHistoryFile(0), wxString::FromUTF8(copy));
    EXPECT_EQ(history->GetHistoryFile(1), wxString::FromUTF8(original));
    EXPECT_FALSE(ActiveDoc()->GetModel().IsModified());

    // Save asks for the file each time, the last one offered.
    std::filesystem::create_directories(folder + "again");
    const std::string again = folder + "again/three.dmp";
    choices = {again};
    Command(wxID_SAVE);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].second, copy);
    EXPECT_EQ(ReadWholeFile(again), ReadWholeFile(original));

    // A recent file opens in a sketch window of its own.
    const int before = static_cast<int>(Docs()->GetDocumentsVector().size());
    for (size_t i = 0; i < history->GetCount(); ++i) {
        if (history->GetHistoryFile(i) != wxString::FromUTF8(original)) continue;
        Command(wxID_FILE1 + static_cast<int>(i));
        break;
    }
    EXPECT_EQ(static_cast<int>(Docs()->GetDocumentsVector().size()), before + 1);
    EXPECT_EQ(ActiveDoc()->GetModel().Sketch().GetObjectCount(), 3);
    EXPECT_EQ(ActiveDoc()->GetTitle(), "three.dmp");
    EXPECT_EQ(asked.size(), 3u) << "no dialog for a recent file";
}

TEST_F(SketchFileTest, FailedOpenAndSaveLeaveSketchAndFileAndSayWhy) {
    const std::string good = folder + "three.dmp";
    WriteModelSketch(good);
    choices = {good};
    Command(wxID_OPEN);
    CPendrixWxDoc* doc = ActiveDoc();
    ASSERT_EQ(doc->GetModel().Sketch().GetObjectCount(), 3);
    const auto points = StrokePoints(doc->GetModel());
    const wxString title = doc->GetTitle();

    const std::string notDump = folder + "notes.dmp";
    WriteBytes(notDump, {'h', 'e', 'l', 'l', 'o', '\n'});
    struct Case {
        const char* name;
        std::deque<std::string> answers;
        std::string message;
    };
    const Case opens[] = {
        {"missing: asked again, then cancelled", {folder + "missing.dmp"},
         std::string(NotOpened) + "\n\n" + folder + "missing.dmp\nNo such file or directory"},
        {"not a dump file", {notDump}, ""},
    };
    for (const Case& c : opens) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        choices = c.answers;
        Command(wxID_OPEN);
        ASSERT_FALSE(messages.Texts().empty()) << "the user is told why";
        if (!c.message.empty()) {
            EXPECT_EQ(messages.Texts()[0], c.message);
        }
        EXPECT_EQ(StrokePoints(doc->GetModel()), points);
        EXPECT_EQ(doc->GetTitle(), title);
    }

    // Saving over a folder fails; the file saved before stays as it was.
    const std::string before = ReadWholeFile(good);
    std::filesystem::create_directories(folder + "taken.dmp");
    messages.Clear();
    choices = {folder + "taken.dmp"};
    Command(wxID_SAVEAS);
    ASSERT_FALSE(messages.Texts().empty());
    // It names the file and says why.
    EXPECT_EQ(messages.Texts()[0], std::string(NotOpened) + "\n\n" + folder + "taken.dmp\nIs a directory");
    EXPECT_EQ(StrokePoints(doc->GetModel()), points);
    EXPECT_EQ(ReadWholeFile(good), before);
    EXPECT_EQ(doc->GetFilename(), wxString::FromUTF8(good));
}

TEST_F(SketchFileTest, ClosingAModifiedSketchAsksAndCancelKeepsIt) {
    CPendrixWxDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    StrokeSynth synth(9);
    ASSERT_TRUE(doc->GetModel().Editor().PenUp(synth.Line({1000, -1000}, {2500, -1500})).accepted);
    const auto points = StrokePoints(doc->GetModel());
    wxWindow* frame = ViewOf(doc)->GetFrame();

    messages.Answer(MsgAnswer::Cancel);
    frame->Close();
    PumpEvents();
    ASSERT_TRUE(IsOpen(doc)) << "Cancel keeps the sketch";
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Do you want to save this sketch?");
    EXPECT_EQ(messages.Buttons()[0], MsgButtons::SaveDiscardCancel);
    EXPECT_EQ(messages.Captions()[0], doc->GetUserReadableName().utf8_string()) << "the sketch asked about";
    EXPECT_EQ(StrokePoints(doc->GetModel()), points);

    // Save, then Cancel in the file dialog: still open.
    messages.Clear();
    messages.Answer(MsgAnswer::Yes);
    frame->Close();
    PumpEvents();
    ASSERT_TRUE(IsOpen(doc));
    EXPECT_EQ(asked.size(), 1u);

    // The main frame does not close over it either.
    messages.Clear();
    messages.Answer(MsgAnswer::Cancel);
    Frame()->Close();
    PumpEvents();
    ASSERT_NE(Frame(), nullptr);
    ASSERT_TRUE(IsOpen(doc));

    // Save and a file: saved, then closed.
    messages.Clear();
    messages.Answer(MsgAnswer::Yes);
    choices = {folder + "kept.dmp"};
    frame->Close();
    PumpEvents();
    EXPECT_FALSE(IsOpen(doc));
    EXPECT_TRUE(std::filesystem::exists(folder + "kept.dmp"));

    // When the session ends the close cannot be refused: asked once, and
    // the sketch goes whatever the answer.
    ASSERT_NE(Docs()->CreateDocument(wxString(), wxDOC_NEW), nullptr);
    PumpEvents();
    CPendrixWxDoc* last = ActiveDoc();
    ASSERT_TRUE(last->GetModel().Editor().PenUp(synth.Line({1000, -3000}, {2500, -3500})).accepted);
    messages.Clear();
    messages.Answer(MsgAnswer::Cancel);
    EXPECT_TRUE(Docs()->CloseDocuments(true));
    PumpEvents();
    EXPECT_FALSE(IsOpen(last));
    EXPECT_EQ(messages.Texts().size(), 1u);
}

TEST_F(SketchFileTest, ADumpFileNamedOnTheCommandLineOpensAtStart) {
    const std::string path = folder + "start.dmp";
    WriteModelSketch(path);
    struct Case {
        const char* name;
        std::string file;
        int objects;
        bool message;
    };
    const Case cases[] = {
        {"a dump file", path, 3, false},
        {"a missing file: an empty sketch", folder + "missing.dmp", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Docs()->CloseDocuments(true);
        Frame()->Close(true);
        PumpEvents();
        ASSERT_EQ(Frame(), nullptr);
        messages.Clear();
        wxGetApp().SetStartFile(wxString::FromUTF8(c.file));
        ASSERT_TRUE(wxGetApp().CreateMainWindow());
        PumpEvents();
        ASSERT_EQ(Docs()->GetDocumentsVector().size(), 1u);
        CPendrixWxDoc* doc = ActiveDoc();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetModel().Sketch().GetObjectCount(), c.objects);
        EXPECT_EQ(wxGetApp().GetDocumentCount(), 1);
        if (c.message) {
            ASSERT_EQ(messages.Texts().size(), 1u);
            // It names the file and the system's reason.
            EXPECT_EQ(messages.Texts()[0], std::string(NotOpened) + "\n\n" + c.file + "\nNo such file or directory");
            EXPECT_TRUE(doc->GetTitle().StartsWith("Sketch"));
        } else {
            EXPECT_TRUE(messages.Texts().empty());
            EXPECT_EQ(doc->GetTitle(), "start.dmp");
        }
    }
}

// The image of a test: its top half one colour, its bottom half another,
// so that upside down would show.
constexpr uint32_t TopColour = 0x3366CC;
constexpr uint32_t BottomColour = 0xCC9933;

TEST_F(SketchFileTest, BmpBackgroundOfAnOpenedSketchIsPlacedAndDrawnBehindIt) {
    const std::string bmp = folder + "map.bmp";
    BmpSpec spec;
    spec.width = 200;
    spec.height = 100;
    spec.pixel = [](int, int y) { return y < 50 ? TopColour : BottomColour; };
    WriteBytes(bmp, MakeBmpFile(spec));
    const std::string path = folder + "mapped.dmp";
    // The sketch lies over the image and beside it.
    WriteModelSketch(path, {bmp}, CSize(4300, -4300));

    app.Settings().SK_ShowAttachmentChk = 1;
    choices = {path};
    Command(wxID_OPEN);
    CPendrixWxDoc* doc = ActiveDoc();
    const CPendrixDoc& model = doc->GetModel();
    EXPECT_TRUE(messages.Texts().empty());
    ASSERT_EQ(model.GetMainAttachment(), bmp);
    ASSERT_NE(model.m_pBackgroundImage, nullptr);
    EXPECT_EQ(app.Settings().SK_ShowAttachmentChk, 1);
    EXPECT_EQ(app.m_AttachmentFlag, 1);
    // 200 x 100 pixels are 541 x 270 units at 96 dpi (37 pixels to the
    // centimetre), centred in the document of 10000 x 10000.
    EXPECT_EQ(model.m_ImagePlacement, (ImagePlacement{4730, -4865, 200, 100, 541, -270}));

    CPendrixView* view = ViewOf(doc);
    const wxRect area(1700, 1750, 400, 300);
    const wxImage shown = Render(view, area);
    // The image's corner (4730, -4865) is pixel (1750, 1800).
    EXPECT_EQ(Rgb(shown, 1750 + 100 - area.x, 1800 + 20 - area.y), TopColour);
    EXPECT_EQ(Rgb(shown, 1750 + 100 - area.x, 1800 + 80 - area.y), BottomColour);
    EXPECT_EQ(Rgb(shown, 1745 - area.x, 1810 - area.y), 0xFFFFFFu) << "the sheet around it";

    ScrollTo(view, CPoint(4730, -4865));
    EXPECT_TRUE(SaveScreenshot("background-bmp.png"));
}

TEST_F(SketchFileTest, PngBackgroundFromTheFirstAttachmentLiesBehindTheStrokes) {
    const std::string png = folder + "photo.png";
    wxImage picture(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const uint32_t c = y < 150 ? TopColour : BottomColour;
            picture.SetRGB(x, y, static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                           static_cast<unsigned char>(c));
        }
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG));

    CPendrixWxDoc* doc = ActiveDoc();
    CPendrixDoc& model = doc->GetModel();
    StrokeSynth synth(4);
    // A stroke across the image.
    ASSERT_TRUE(model.Editor().PenUp(synth.Line({4300, -4900}, {5800, -5300})).accepted);
    model.m_Attachments = {png};
    app.Settings().SK_ShowAttachmentChk = 1;

    CPendrixView* view = ViewOf(doc);
    const wxRect area(1600, 1650, 500, 400);
    const wxImage shown = Render(view, area); // the first paint loads it
    EXPECT_TRUE(messages.Texts().empty());
    ASSERT_NE(model.m_pBackgroundImage, nullptr);
    // 400 x 300 pixels are 1081 x 811 units.
    EXPECT_EQ(model.m_ImagePlacement, (ImagePlacement{4460, -4595, 400, 300, 1081, -811}));
    EXPECT_EQ(view->GetPainter().m_ImageLoaded, 1);
    // Corner (4460, -4595) is pixel (1650, 1700).
    EXPECT_EQ(Rgb(shown, 1650 + 50 - area.x, 1700 + 20 - area.y), TopColour);
    EXPECT_EQ(Rgb(shown, 1650 + 50 - area.x, 1700 + 280 - area.y), BottomColour);
    const Color c = model.Sketch().Objects().front()->m_StrokeList.front()->m_Color;
    const uint32_t strokeRgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    const PPointList& drawn = model.Sketch().Objects().front()->m_StrokeList.front()->m_PointList;
    const CPoint middle((drawn.front().X + drawn.back().X) / 2, (drawn.front().Y + drawn.back().Y) / 2);
    EXPECT_TRUE(ColourNear(shown, area, middle, strokeRgb)) << "the stroke over the image";

    ScrollTo(view, CPoint(4460, -4595));
    EXPECT_TRUE(SaveScreenshot("background-png.png"));
}

} // namespace
