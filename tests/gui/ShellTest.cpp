// The application shell: main frame, menus, the first sketch window, the
// recent-file list and the way the program ends.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include "app/AboutDlg.h"
#include "views/ChildFrame.h"
#include "app/CommandBars.h"
#include "app/MainFrame.h"
#include "app/PendrixDocManager.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "app/SketchViews.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchRecovery.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"
#include "views/PendrixView.h"
#include "views/SketchCanvas.h"

namespace {

// Runs the real application inside the test process and checks its shell from outside: the main
// frame, its menus, its sketch windows, and what is written or kept when it ends. The tests share
// one application object, one document manager and one set of settings, so what a test leaves open
// or changed is what the next one finds. SetUp makes a main window when the test before has closed
// it. Tests that end the program go through RunToEnd, which runs the event loop under a guard
// timer and leaves no main frame behind when the end succeeds. Dialogs are answered by modal hooks
// or by a message capture, which have to be in place before the step that asks.
class ShellTest : public testing::Test {
protected:
    // A main window left by the test before is used again together with its open sketches; a new
    // one is made only when there is none. A failed assertion here keeps the test body from
    // running, so the tests may use Frame() without checking it again.
    void SetUp() override {
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        PumpEvents();
        ASSERT_NE(Frame(), nullptr);
    }

    static CMainFrame* Frame() { return wxGetApp().GetMainFrame(); }
    static wxDocManager* Docs() { return wxGetApp().GetDocManager(); }

    // One expected menu entry. For a separator only the id counts; its label and enabled state are
    // filled in but not compared.
    struct ItemRow {
        int id; // wxID_SEPARATOR for a separator
        const char* label;
        bool enabled;
    };

    // Compares the entries in order, with label text that includes the '&' mnemonics and the
    // accelerator after the tab. An ASSERT here leaves only this helper: the test is marked as
    // failed but goes on with its next line.
    static void ExpectMenu(wxMenu* menu, const std::vector<ItemRow>& expected) {
        const wxMenuItemList& items = menu->GetMenuItems();
        // The sizes must agree before the loop, which walks the menu's items and reads the
        // expected row by index without a check of its own.
        ASSERT_EQ(items.size(), expected.size());
        size_t i = 0;
        for (wxMenuItem* item : items) {
            const ItemRow& row = expected[i++];
            // The index has already moved on when the row was taken, so the trace uses i - 1: the
            // first entry is reported as item 0.
            SCOPED_TRACE(testing::Message() << "item " << i - 1 << " " << row.label);
            if (row.id == wxID_SEPARATOR) {
                EXPECT_TRUE(item->IsSeparator());
                continue;
            }
            EXPECT_EQ(item->GetId(), row.id);
            EXPECT_EQ(item->GetItemLabel().utf8_string(), row.label);
            EXPECT_EQ(item->IsEnabled(), row.enabled);
        }
    }

    // Closes the main frame as the user does and runs the event loop until
    // the program would end. False when the loop had to be stopped by force.
    static bool CloseMainFrameAndRunToEnd() {
        // The frame is looked up when the action runs, inside the loop. Close() is not forced, so
        // the frame may refuse it, for instance after a Cancel; the loop then runs on until the
        // guard stops it and the result is false.
        return RunToEnd([] { Frame()->Close(); });
    }

    // Runs the event loop with action as its first work, until the program
    // would end; false when the loop had to be stopped by force.
    template <class Action> static bool RunToEnd(Action action) {
        // Set by the timer's handler through a reference. Handler, timer and flag all live in this
        // call, and OnRun returns before any of them goes.
        bool stoppedByGuard = false;
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&stoppedByGuard](wxTimerEvent&) {
            stoppedByGuard = true;
            wxTheApp->ExitMainLoop();
        });
        // 20000 ms, so a program that does not end costs 20 seconds and a failed check instead of
        // a test run that hangs. The timer is armed before OnRun because that call blocks.
        guard.StartOnce(20000);
        // CallAfter only queues the action. It runs once OnRun is handling events, so an action
        // that ends the program finds a running main loop to end.
        wxTheApp->CallAfter(action);
        wxTheApp->OnRun();
        guard.Stop();
        // Lets events still waiting when the loop stopped be handled before the caller checks that
        // the main frame and the documents are gone.
        PumpEvents();
        return !stoppedByGuard;
    }
};

TEST_F(ShellTest, MainFrameIsMaximisedWithReadyStatusBar) {
    CMainFrame* frame = Frame();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(frame->IsMaximized());
    EXPECT_EQ(frame->GetTitle(), "Pendrix");
    EXPECT_EQ(wxTheApp->GetTopWindow(), frame);
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetFieldsCount(), 3);
    EXPECT_EQ(bar->GetStatusText(0), "Ready");
    wxRect pane2;
    ASSERT_TRUE(bar->GetFieldRect(2, pane2));
    // Passes for a width from 56 to 64 pixels, which leaves room for the borders a theme adds.
    EXPECT_NEAR(pane2.width, 60, 4);
}

TEST_F(ShellTest, MenusFollowWhetherASketchIsOpenWithSaveOnlyForASketchWithObjects) {
    const std::vector<wxString> sketchMenus = {"&File",  "&Edit",   "&Preferences", "&Interface", "&Tools",
                                               "&Views", "Analyze", "Process",      "Windows",    "&Help"};
    // With an empty sketch window open and with none: Save needs a sketch
    // with objects, Save As a sketch; New, Open, Exit and About are always
    // there; what nothing carries out yet is greyed.
    for (bool withDocument : {true, false}) {
        // The order of the two rounds matters: the first uses the sketch window that is already
        // open, the second closes it and looks at the menus that are left.
        SCOPED_TRACE(withDocument ? "with a sketch window" : "without a sketch window");
        if (!withDocument) {
            // The argument forces the closing, so no question about unsaved changes can hold up
            // the test.
            ASSERT_TRUE(Docs()->CloseDocuments(true));
        }
        PumpEvents();
        EXPECT_EQ(Docs()->GetDocuments().size(), withDocument ? 1u : 0u);
        wxMenuBar* bar = Frame()->GetMenuBar();
        ASSERT_NE(bar, nullptr);
        // Brings the enabled states up to date now; otherwise they would depend on whether an idle
        // update had already run since the windows changed.
        Frame()->DoMenuUpdates();
        if (withDocument) {
            ASSERT_EQ(bar->GetMenuCount(), sketchMenus.size());
            for (size_t i = 0; i < sketchMenus.size(); ++i)
                EXPECT_EQ(bar->GetMenuLabel(i), sketchMenus[i]);
            // Save is expected greyed because the sketch is empty, while Save As, Close and Attach
            // Files need only an open sketch.
            ExpectMenu(bar->GetMenu(0), {{wxID_NEW, "&New\tCtrl+N", true},
                                         {wxID_OPEN, "&Open...   Shit-Ctrl+G", true},
                                         {wxID_CLOSE, "&Close", true},
                                         {wxID_SAVE, "&Save\tCtrl+S", false},
                                         {wxID_SAVEAS, "Save &As...    Shift-Ctrl-P", true},
                                         {WxCommandId(CmdAttachFiles), "A&ttach Files to Sketch", true},
                                         {wxID_SEPARATOR, "", true},
                                         {WxCommandId(CmdFilePrint), "&Print...\tCtrl+P", false},
                                         {WxCommandId(CmdFilePrintPreview), "Print Pre&view", false},
                                         {WxCommandId(CmdPrintDatabase), "Print &Database", true},
                                         {WxCommandId(CmdFilePrintSetup), "P&rint Setup...", true},
                                         {wxID_SEPARATOR, "", true},
                                         {ID_APP_EXIT, "E&xit", true}});
            ExpectMenu(bar->GetMenu(9), {{WxCommandId(CmdHelpTopics), "&Help Topics", true},
                                         {wxID_SEPARATOR, "", true},
                                         {wxID_ABOUT, "&About Pendrix...", true}});
        } else {
            ASSERT_EQ(bar->GetMenuCount(), 3u);
            EXPECT_EQ(bar->GetMenuLabel(0), "&File");
            EXPECT_EQ(bar->GetMenuLabel(1), "&View");
            EXPECT_EQ(bar->GetMenuLabel(2), "&Help");
            // Without a sketch the File menu has six entries, not thirteen, and Print Setup,
            // available while a sketch is open, is greyed.
            ExpectMenu(bar->GetMenu(0), {{wxID_NEW, "&New\tCtrl+N", true},
                                         {wxID_OPEN, "&Open...\tCtrl+O", true},
                                         {wxID_SEPARATOR, "", true},
                                         {WxCommandId(CmdFilePrintSetup), "P&rint Setup...", false},
                                         {wxID_SEPARATOR, "", true},
                                         {ID_APP_EXIT, "E&xit", true}});
            ExpectMenu(bar->GetMenu(1), {{WxCommandId(CmdViewToolBar), "&Toolbar", true},
                                         {WxCommandId(CmdViewStatusBar), "&Status Bar", true}});
            ExpectMenu(bar->GetMenu(2), {{WxCommandId(CmdHelpTopics), "&Help Topics", true},
                                         {wxID_SEPARATOR, "", true},
                                         {wxID_ABOUT, "&About Pendrix...", true}});
        }
    }
    // Puts back the one empty sketch that other tests count on; the menu bar must change back to
    // the sketch menus with it.
    ASSERT_NE(Docs()->CreateDocument(wxString(), wxDOC_NEW), nullptr);
    PumpEvents();
    EXPECT_TRUE(Frame()->ShowsSketchMenus());
}

TEST_F(ShellTest, OneEmptySketchWindowOpensAtStart) {
    const wxList& documents = Docs()->GetDocuments();
    // Holds only if the tests before have left exactly one sketch window, untouched since it was
    // opened.
    ASSERT_EQ(documents.size(), 1u);
    // The list hands out untyped objects. The dynamic_cast gives null for a document of another
    // class, which the next line turns into a failure.
    auto* doc = dynamic_cast<CPendrixWxDoc*>(static_cast<wxDocument*>(documents.GetFirst()->GetData()));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->GetTitle().StartsWith("Sketch"));
    // The title is held twice, by the wx document and by the model behind it, and the two must
    // agree.
    EXPECT_EQ(doc->GetModel().m_Title, doc->GetTitle().utf8_string());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetModel().Sketch().GetObjectCount(), 0);
    EXPECT_EQ(doc->GetModel().m_Query.m_BaseFolder, GetPendrixApp().m_AppFolder);
    EXPECT_EQ(doc->GetModel().m_Query.m_DBFolder, "database/");
    EXPECT_EQ(GetPendrixApp().GetDocumentCount(), 1);

    ASSERT_EQ(doc->GetViews().size(), 1u);
    auto* view = dynamic_cast<CPendrixView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<CChildFrame*>(view->GetFrame());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetMDIParent(), Frame());
    ASSERT_NE(view->GetCanvas(), nullptr);
    EXPECT_EQ(view->GetCanvas()->GetView(), view);

    // The scrollable area is the document area: 10000 x 10000 units of
    // 0.1 mm at 96 dpi, 37 whole pixels to the centimetre.
    const CRect area = CPendrixView::DocumentAreaPixels(96);
    // 96 dpi is 96 / 2.54 = 37.8 pixels to the centimetre, cut to 37. 10000 units of 0.1 mm are
    // 100 cm, so the width is 100 * 37 = 3700.
    EXPECT_EQ(area.Width(), 3700);
    EXPECT_EQ(area.Height(), 3699);
    EXPECT_EQ(view->GetCanvas()->GetVirtualSize(), wxSize(3700, 3699));
}

TEST_F(ShellTest, ApplicationKnowsWhetherASketchIsOpen) {
    ASSERT_EQ(Docs()->GetDocuments().size(), 1u);
    EXPECT_TRUE(GetSettings().HasSketchDocument());
    // Closing the last sketch must change the answer while the main window stays open, so the flag
    // follows the documents and not the frame.
    ASSERT_TRUE(Docs()->CloseDocuments(true));
    PumpEvents();
    EXPECT_FALSE(GetSettings().HasSketchDocument());
    // Checks the way back to true and also leaves one sketch open for the tests that follow.
    ASSERT_NE(Docs()->CreateDocument(wxString(), wxDOC_NEW), nullptr);
    PumpEvents();
    EXPECT_TRUE(GetSettings().HasSketchDocument());
}

TEST_F(ShellTest, NewOpensAnotherSketchWindow) {
    ASSERT_EQ(Docs()->GetDocuments().size(), 1u);
    wxDocument* first = Docs()->GetCurrentDocument();
    ASSERT_NE(first, nullptr);

    // The command is sent to the frame as the menu would send it, so the frame's own event
    // handling is tested and not just the document manager.
    wxCommandEvent command(wxEVT_MENU, wxID_NEW);
    Frame()->ProcessWindowEvent(command);
    PumpEvents();

    ASSERT_EQ(Docs()->GetDocuments().size(), 2u);
    wxDocument* second = Docs()->GetCurrentDocument();
    ASSERT_NE(second, nullptr);
    // The new sketch must become the current document, under a title of its own, so that two
    // unsaved sketches can be told apart.
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->GetTitle().StartsWith("Sketch"));
    EXPECT_NE(second->GetTitle(), first->GetTitle());
    EXPECT_NE(dynamic_cast<CPendrixView*>(second->GetFirstView()), nullptr);

    // Closes only the sketch made here, by force, and so returns to the one window the test began
    // with.
    EXPECT_TRUE(Docs()->CloseDocument(second, true));
    PumpEvents();
    EXPECT_EQ(Docs()->GetDocuments().size(), 1u);
}

TEST_F(ShellTest, RecentFilesKeepFiveBetweenSaveAsAndExit) {
    wxFileHistory* history = Docs()->GetFileHistory();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->GetMaxFiles(), static_cast<size_t>(RecentFileCount));
    // The newest comes first; a '&' in a name stays a letter.
    for (int i = 1; i <= 6; ++i)
        Docs()->AddFileToHistory(wxString::Format("/sketches/s%d.dmp", i));
    // The seventh name added to a list of five. What remains, newest first, is R&D, s6, s5, s4 and
    // s3; s1 and s2 have dropped out.
    Docs()->AddFileToHistory("/sketches/R&D.dmp");
    EXPECT_EQ(history->GetCount(), 5u);

    Frame()->DoMenuUpdates();
    wxMenu* file = Frame()->GetFileMenu();
    // 19 entries: the 13 of the plain File menu, the five names and one more separator before
    // Exit. The '&' of R&D is doubled in the label, as a single one would mark a mnemonic.
    ExpectMenu(file, {{wxID_NEW, "&New\tCtrl+N", true},
                      {wxID_OPEN, "&Open...   Shit-Ctrl+G", true},
                      {wxID_CLOSE, "&Close", true},
                      {wxID_SAVE, "&Save\tCtrl+S", false},
                      {wxID_SAVEAS, "Save &As...    Shift-Ctrl-P", true},
                      {WxCommandId(CmdAttachFiles), "A&ttach Files to Sketch", true},
                      {wxID_SEPARATOR, "", true},
                      {WxCommandId(CmdFilePrint), "&Print...\tCtrl+P", false},
                      {WxCommandId(CmdFilePrintPreview), "Print Pre&view", false},
                      {WxCommandId(CmdPrintDatabase), "Print &Database", true},
                      {WxCommandId(CmdFilePrintSetup), "P&rint Setup...", true},
                      {wxID_SEPARATOR, "", true},
                      {wxID_FILE1, "&1 /sketches/R&&D.dmp", true},
                      {wxID_FILE2, "&2 /sketches/s6.dmp", true},
                      {wxID_FILE3, "&3 /sketches/s5.dmp", true},
                      {wxID_FILE4, "&4 /sketches/s4.dmp", true},
                      {wxID_FILE5, "&5 /sketches/s3.dmp", true},
                      {wxID_SEPARATOR, "", true},
                      {ID_APP_EXIT, "E&xit", true}});

    // Removing entry 0 moves the others up, so the same index is used until the list is empty. The
    // names must not stay for later tests that compare the whole menu.
    while (history->GetCount() > 0)
        Docs()->RemoveFileFromHistory(0);
    // 19 less the five names and their separator is 13 again: the separator goes with the last
    // name.
    EXPECT_EQ(file->GetMenuItemCount(), 13u);
}

// Runs the modal dialogs the test provokes without showing them.
class DialogRecorder : public wxModalDialogHook {
public:
    // The hook is active from construction to destruction, so it covers the dialogs opened in the
    // scope where the recorder lives.
    explicit DialogRecorder(int answer) : m_Answer(answer) { Register(); }
    ~DialogRecorder() override { Unregister(); }
    int count = 0;
    bool aboutBox = false;
    wxString title;

protected:
    // Any result other than wxID_NONE makes ShowModal return it at once without showing the
    // dialog. The count adds up, while title and aboutBox describe the last dialog only.
    int Enter(wxDialog* dialog) override {
        ++count;
        aboutBox = dynamic_cast<CAboutDlg*>(dialog) != nullptr;
        title = dialog->GetTitle();
        return m_Answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_Answer;
};

TEST_F(ShellTest, AboutShowsTheModalAboutBox) {
    // Must exist before the command is sent: the event is handled at once, and a dialog really
    // shown would wait for a user.
    DialogRecorder recorder(wxID_OK);
    wxCommandEvent command(wxEVT_MENU, wxID_ABOUT);
    Frame()->ProcessWindowEvent(command);
    EXPECT_EQ(recorder.count, 1);
    EXPECT_TRUE(recorder.aboutBox);
    EXPECT_EQ(recorder.title, "About Pendrix");
}

TEST_F(ShellTest, ClosingTheMainFrameClosesEverySketchAndEndsTheLoop) {
    // Two sketch windows; with "Save on exit?" off nothing is written.
    CPendrixApp& app = GetPendrixApp();
    // The configuration path is moved into a folder of the test, where the check for a file that
    // must not exist looks at the end.
    const std::string folder = MakeTestFolder("no-save");
    app.m_AppFolder = folder;
    app.m_IniPath = folder + "pendrix.ini";
    app.Settings().m_SaveOnExit = 0;
    ASSERT_NE(Docs()->CreateDocument(wxString(), wxDOC_NEW), nullptr);
    ASSERT_EQ(Docs()->GetDocuments().size(), 2u);

    EXPECT_TRUE(CloseMainFrameAndRunToEnd());
    EXPECT_EQ(wxGetApp().GetMainFrame(), nullptr);
    // The document manager outlives the main frame, so it can still be asked after the program's
    // end.
    EXPECT_EQ(Docs()->GetDocuments().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(app.m_IniPath));
    // The settings belong to the shared application object and outlive the window, so the switch
    // is put back for the following tests.
    app.Settings().m_SaveOnExit = 1;
}

TEST_F(ShellTest, ExitAndEndSignalsCloseLikeTheUser) {
    // One way to end the program. The action runs inside the event loop, so it finds the main
    // frame of its own round.
    struct WayOut {
        const char* name;
        std::function<void()> action;
    };
    // raise() sends the signal to the test process itself. The default action would kill the whole
    // test run, so these rounds also show that the application handles both signals.
    const WayOut ways[] = {
        {"File Exit",
         [] {
             wxCommandEvent exit(wxEVT_MENU, ID_APP_EXIT);
             Frame()->ProcessWindowEvent(exit);
         }},
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        // Each round ends with the main frame gone, so the second and third need a new one; the
        // first uses the one from SetUp.
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        GetSettings().m_SaveOnExit = 0;
        EXPECT_TRUE(RunToEnd(way.action));
        EXPECT_EQ(wxGetApp().GetMainFrame(), nullptr);
        EXPECT_EQ(Docs()->GetDocuments().size(), 0u);
    }
    GetSettings().m_SaveOnExit = 1;
}

TEST_F(ShellTest, ClosingTheMainFrameWritesTheConfigurationFile) {
    CPendrixApp& app = GetPendrixApp();
    // The window opened at set-up still belongs to the previous folder.
    app.Settings().m_SaveOnExit = 0;
    // Closed with saving switched off, so that the next window is created with the new folder
    // already set and nothing of the old one is written.
    ASSERT_TRUE(CloseMainFrameAndRunToEnd());

    const std::string folder = MakeTestFolder("save");
    app.m_AppFolder = folder;
    app.m_IniPath = folder + "pendrix.ini";
    // The comparison file describes default settings, so what earlier tests changed has to go
    // first. The save switch is set afterwards so that the reset cannot undo it.
    app.RestoreApplicationDefaults();
    app.Settings().m_SaveOnExit = 1;
    ASSERT_TRUE(wxGetApp().CreateMainWindow());
    PumpEvents();
    ASSERT_TRUE(CloseMainFrameAndRunToEnd());
    EXPECT_EQ(Docs()->GetDocuments().size(), 0u);

    const std::string goldenPath = std::string(PENDRIX_SOURCE_DIR) + "/tests/data/pendrix.ini.golden";
    // Without the comparison file the test is skipped at this point, but the start and the clean
    // end before it have already been checked.
    if (!std::filesystem::exists(goldenPath))
        GTEST_SKIP() << "no golden configuration file at " << goldenPath << " to compare with";
    std::string expected = ReadWholeFile(goldenPath);
    // The comparison file cannot know where the test folder lies, so it carries this mark, which
    // is replaced by the real folder wherever it occurs.
    const std::string placeholder = "<AppFolder>";
    // The search goes on behind the text just put in: with the mark at 10 and a folder name of 20
    // characters, the next search starts at 30. The inserted name is therefore never searched
    // itself.
    for (size_t at = expected.find(placeholder); at != std::string::npos;
         at = expected.find(placeholder, at + folder.size()))
        expected.replace(at, placeholder.size(), folder);
    ASSERT_TRUE(std::filesystem::exists(app.m_IniPath));
    EXPECT_EQ(ReadWholeFile(app.m_IniPath), expected);
}

TEST_F(ShellTest, AChangedSketchClosesWithSaveDontSaveOrCancel) {
    const std::string path = MakeTestFolder("close") + "kept.dmp";
    // Stands in for the file dialog and always picks the same path. SetFileChooser returns the
    // chooser used so far, which is put back at the end; this one refers to a local variable and
    // must not be used after the test.
    const FileChooser before = SetFileChooser([&path](bool, const std::string&, std::string& chosen) {
        chosen = path;
        return true;
    });
    struct Case {
        const char* name;
        MsgAnswer answer;
        bool closes;
        bool written;
    };
    // Save comes last on purpose: the cases share one path, and once the file is written the check
    // that nothing was written would fail for the other two.
    const Case cases[] = {{"Cancel", MsgAnswer::Cancel, false, false},
                          {"Don't Save", MsgAnswer::No, true, false},
                          {"Save", MsgAnswer::Yes, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* doc = dynamic_cast<CPendrixWxDoc*>(Docs()->CreateDocument(wxString(), wxDOC_NEW));
        ASSERT_NE(doc, nullptr);
        StrokeSynth synth(3);
        // Closing a sketch asks only when there is something to save, so each case draws two
        // strokes' worth of content first.
        DrawSketch(doc->GetModel(), synth, 2);
        PumpEvents();
        // Counted with the new sketch included, so the check works whatever else is open: the
        // count falls by one after Don't Save or Save and stays the same after Cancel.
        const size_t open = Docs()->GetDocuments().size();
        ScopedMessageCapture messages;
        messages.Answer(c.answer);
        // Not forced, unlike the other closings, since a forced one would not let Cancel keep the
        // sketch open.
        Docs()->CloseDocument(doc);
        PumpEvents();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Do you want to save this sketch?"});
        EXPECT_EQ(messages.Buttons(), std::vector<MsgButtons>{MsgButtons::SaveDiscardCancel});
        EXPECT_EQ(Docs()->GetDocuments().size(), c.closes ? open - 1 : open);
        EXPECT_EQ(std::filesystem::exists(path), c.written);
        // After Cancel the sketch is still there; it is marked unchanged and closed by force so
        // that it does not reach the next case. In the other cases doc has been destroyed and must
        // not be touched.
        if (!c.closes) {
            doc->Modify(false);
            Docs()->CloseDocument(doc, true);
            PumpEvents();
        }
    }
    SetFileChooser(before);
}

TEST_F(ShellTest, TheSessionsEndEndsTheProgramAndTheNextStartOffersTheUnsavedSketches) {
    CPendrixApp& app = GetPendrixApp();
    const std::string appFolder = app.m_AppFolder;
    app.m_AppFolder = MakeTestFolder("session");
    app.Settings().m_SaveOnExit = 0;
    auto* doc = dynamic_cast<CPendrixWxDoc*>(Docs()->CreateDocument(wxString(), wxDOC_NEW));
    ASSERT_NE(doc, nullptr);
    StrokeSynth synth(5);
    DrawSketch(doc->GetModel(), synth, 3);
    // Remembered now, because the document is destroyed with the program's end and the recovered
    // sketch is compared with this number.
    const int objects = doc->GetModel().Sketch().GetObjectCount();
    ASSERT_GT(objects, 0);
    PumpEvents();
    {
        ScopedMessageCapture messages;
        // The user cancels whatever is asked: the end comes all the same.
        messages.Answer(MsgAnswer::Cancel);
        EXPECT_TRUE(RunToEnd([] { std::raise(SIGTERM); }));
        EXPECT_EQ(wxGetApp().GetMainFrame(), nullptr);
        EXPECT_EQ(Docs()->GetDocuments().size(), 0u);
        // front() would not be allowed on an empty list, but the text after << is evaluated only
        // when the check fails, and then there is at least one message.
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    }
    // One kept file is expected, that of the sketch drawn above. The list is the reference for the
    // checks after each new start.
    const std::vector<std::string> kept = SketchRecovery::Kept();
    ASSERT_EQ(kept.size(), 1u);

    // The next start asks; No leaves the sketch where it is.
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        // Created before the main window, since it is the start itself that asks, and anew in each
        // round so that the count of one message holds per start.
        ScopedMessageCapture messages;
        messages.Answer(answer);
        if (wxGetApp().GetMainFrame()) ASSERT_TRUE(CloseMainFrameAndRunToEnd());
        ASSERT_TRUE(wxGetApp().CreateMainWindow());
        PumpEvents();
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_NE(messages.Texts()[0].find(SketchRecovery::Folder()), std::string::npos) << messages.Texts()[0];
        // Yes too leaves the kept file until the sketch is saved or closed:
        // a crash or a kill meanwhile loses nothing.
        EXPECT_EQ(SketchRecovery::Kept(), kept);
    }
    // Stays at -1 when no open sketch has objects, so a recovery that opened nothing fails the
    // comparison below. Empty sketches are passed over by the loop.
    int recovered = -1;
    CPendrixView* shown = nullptr;
    for (wxDocument* d : Docs()->GetDocumentsVector())
        if (auto* open = dynamic_cast<CPendrixWxDoc*>(d); open && open->GetModel().Sketch().GetObjectCount() > 0) {
            recovered = open->GetModel().Sketch().GetObjectCount();
            EXPECT_TRUE(open->IsModified()) << "the sketch is still to be saved";
            if (!open->GetSketchViews().SketchViews().empty())
                shown = open->GetSketchViews().SketchViews()[0];
        }
    EXPECT_EQ(recovered, objects);
    // Its window shows the whole of the recovered sketch, though it lies
    // off the middle of the sheet: zoomed and scrolled as Fit Sketch shows
    // it.
    ASSERT_NE(shown, nullptr);
    PumpEvents();
    CSketchViewController* controller = shown->GetController();
    ASSERT_NE(controller, nullptr);
    // A centring still waiting at this point could later move the view away from the position
    // checked below.
    EXPECT_EQ(controller->m_CenterPending, 0);
    const wxSize client = shown->GetCanvas()->GetClientSize();
    ASSERT_NE(shown->GetModel(), nullptr);
    const CRect extent = shown->GetModel()->Sketch().Extent();
    ASSERT_GT(extent.Width(), 0);
    // Turns the sketch's extent from logical units into window pixels. The mapping may turn an
    // axis round, so the rectangle is normalized before its sides are compared.
    CRect onScreen = shown->GetClientMapping().LPtoDP(CRect(extent.left, extent.top, extent.right, extent.bottom));
    onScreen.NormalizeRect();
    EXPECT_GE(onScreen.left, 0);
    EXPECT_GE(onScreen.top, 0);
    EXPECT_LE(onScreen.right, client.x);
    EXPECT_LE(onScreen.bottom, client.y);
    // The larger of the two ratios, as the tighter direction decides the zoom. A sketch shown 900
    // x 300 in a window of 1000 x 800 gives 0.9 and 0.375, so 0.9; values from 0.87 to 0.93 pass.
    const double fill =
        std::max(double(onScreen.Width()) / client.x, double(onScreen.Height()) / client.y);
    EXPECT_NEAR(fill, 0.9, 0.03);
    const wxImage window = CaptureWindow(shown->GetCanvas());
    // Counts dark pixels, those whose three channels add up to less than 384, an average below
    // 128. White adds up to 765 and is not counted. This proves that strokes were really drawn,
    // not only that the geometry fits.
    int ink = 0;
    for (int y = 0; y < window.GetHeight(); ++y)
        for (int x = 0; x < window.GetWidth(); ++x)
            ink += window.GetRed(x, y) + window.GetGreen(x, y) + window.GetBlue(x, y) < 384 ? 1 : 0;
    EXPECT_GT(ink, 500);
    EXPECT_TRUE(SaveScreenshot("recovered-sketch.png"));
    // The user closes the recovered sketch (Don't Save): its kept file goes.
    EXPECT_EQ(SketchRecovery::Kept(), kept);
    // Marking the sketches unchanged stands for the answer Don't Save: the closing then has
    // nothing to ask, and the kept file must go with it.
    for (wxDocument* d : Docs()->GetDocumentsVector())
        d->Modify(false);
    ASSERT_TRUE(CloseMainFrameAndRunToEnd());
    EXPECT_TRUE(SketchRecovery::Kept().empty());
    // The new start still looks in the test's folder, where nothing is kept any more; the
    // application folder is put back only afterwards.
    ASSERT_TRUE(wxGetApp().CreateMainWindow());
    PumpEvents();
    app.m_AppFolder = appFolder;
    app.Settings().m_SaveOnExit = 1;
}

TEST_F(ShellTest, AnEndInAFolderWhereNothingCanBeKeptKeepsTheSketchInTheUsersOwnOrSaysSo) {
    CPendrixApp& app = GetPendrixApp();
    const std::string appFolder = app.m_AppFolder;
    // The value is copied because setenv may invalidate the pointer. Later the pointer only tells
    // whether the variable was set at all, which is not the same as being empty.
    const char* stateWas = std::getenv("XDG_STATE_HOME");
    const std::string keepState = stateWas ? stateWas : "";
    struct Case {
        const char* name;
        bool userFolderWritable;
        const char* said;
    };
    // Parts of what the program must write to standard error, as no message box can be answered
    // while it is ending.
    const Case cases[] = {
        {"kept in the user's own folder", true, "was kept in "},
        {"kept nowhere", false, "could not be kept ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recovery folder cannot be made in the application folder (a
        // file stands under its name: so also for root), nor, in the second
        // case, in the user's own.
        const std::string folder = MakeTestFolder("unwritable-start");
        // Both cases use the same folder name, so the file and the state folder of the first round
        // are cleared away before the second.
        std::filesystem::remove_all(folder + "Recovery");
        std::filesystem::remove_all(folder + "state");
        std::ofstream(folder + "Recovery") << "a file";
        // In the second case the state folder would lie below Recovery, which is a plain file, so
        // no directory can be created there.
        const std::string state = c.userFolderWritable ? folder + "state" : folder + "Recovery/state";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        // Set after the main window exists, so that its start does not yet look for kept sketches
        // in this folder.
        app.m_AppFolder = folder;
        app.Settings().m_SaveOnExit = 0;
        auto* doc = dynamic_cast<CPendrixWxDoc*>(Docs()->CreateDocument(wxString(), wxDOC_NEW));
        ASSERT_NE(doc, nullptr);
        StrokeSynth synth(11);
        DrawSketch(doc->GetModel(), synth, 3);
        PumpEvents();
        // Standard error is caught just around the program's end. Each capture must be finished by
        // GetCapturedStderr before another can begin.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(RunToEnd([] { std::raise(SIGTERM); }));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        const std::vector<std::string> kept = SketchRecovery::Kept();
        if (!c.userFolderWritable) {
            EXPECT_TRUE(kept.empty());
            continue;
        }
        ASSERT_EQ(kept.size(), 1u);
        // rfind with position 0 looks only at the beginning, so the result 0 means that the path
        // starts with the user's own folder.
        EXPECT_EQ(kept[0].rfind(state + "/pendrix/Recovery/", 0), 0u) << kept[0];
        EXPECT_NE(said.find(kept[0]), std::string::npos) << said;
        // The next start in the same folder finds it and says where it is.
        ScopedMessageCapture messages;
        messages.Answer(MsgAnswer::No);
        ASSERT_TRUE(wxGetApp().CreateMainWindow());
        PumpEvents();
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_NE(messages.Texts()[0].find(state + "/pendrix/Recovery/"), std::string::npos) << messages.Texts()[0];
        // The kept sketch is removed so that later starts do not offer it again.
        std::filesystem::remove(kept[0]);
    }
    // A variable that was not set before is removed again instead of being left empty.
    if (stateWas)
        setenv("XDG_STATE_HOME", keepState.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
    app.m_AppFolder = appFolder;
    app.Settings().m_SaveOnExit = 1;
}

// Lets every modal window show, counting those of each kind.
class ModalWatcher : public wxModalDialogHook {
public:
    ModalWatcher() { Register(); }
    ~ModalWatcher() override { Unregister(); }
    // Exits are counted for dialogs of any kind, so comparing them with one kind also shows that
    // no other dialog was open.
    int fileDialogs = 0, messageBoxes = 0, ended = 0;

protected:
    // wxID_NONE lets the dialog run as usual, so its modal loop really starts and has to be ended
    // by the program.
    int Enter(wxDialog* dialog) override {
        fileDialogs += dynamic_cast<wxFileDialog*>(dialog) ? 1 : 0;
        messageBoxes += dynamic_cast<wxMessageDialog*>(dialog) ? 1 : 0;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { ++ended; }
};

TEST_F(ShellTest, AnEndSignalWhileAModalWindowIsShownEndsItAndTheProgramAndKeepsTheSketch) {
    // A modal window to open, the signal to send while it is shown, and fileDialog to say which
    // counter of the watcher applies. An empty screenshot name takes no picture.
    struct Case {
        const char* name;
        int signal;
        const char* screenshot;
        std::function<void()> show;
        bool fileDialog;
    };
    const Case cases[] = {
        {"the Open dialog, SIGTERM", SIGTERM, "end-signal-open-dialog.png",
         [] {
             wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
             Frame()->ProcessWindowEvent(open);
         },
         true},
        // A message box: see the start-up error box below (a message box of
        // the program itself, ended by a signal from outside).
    };
    CPendrixApp& app = GetPendrixApp();
    const std::string appFolder = app.m_AppFolder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        app.m_AppFolder = MakeTestFolder("modal-end");
        app.Settings().m_SaveOnExit = 0;
        auto* doc = dynamic_cast<CPendrixWxDoc*>(Docs()->CreateDocument(wxString(), wxDOC_NEW));
        ASSERT_NE(doc, nullptr);
        StrokeSynth synth(7);
        DrawSketch(doc->GetModel(), synth, 3);
        // Marks the sketch as unsaved, so that the end has something to keep.
        doc->Modify(true);
        PumpEvents();
        ModalWatcher watcher;
        // While the window is shown: a picture of it, then the signal.
        std::chrono::steady_clock::time_point signalled;
        bool raised = false;
        wxTimer signal;
        // Handled by the dialog's own event loop, since the action is still waiting inside
        // ShowModal at that moment. That is the situation under test: a signal arriving in a
        // nested loop.
        signal.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (*c.screenshot) {
                EXPECT_TRUE(SaveScreenshot(c.screenshot));
            }
            signalled = std::chrono::steady_clock::now();
            raised = true;
            std::raise(c.signal);
        });
        // Leaves the window 1.5 seconds to appear before the picture is taken, well within the 20
        // seconds of the guard.
        signal.StartOnce(1500);
        EXPECT_TRUE(RunToEnd([&] { c.show(); }));
        const auto ended = std::chrono::steady_clock::now();
        // Without this the time of the signal would be unset and the duration below would mean
        // nothing.
        ASSERT_TRUE(raised);
        // Ended, not waiting for the user (the guard stops a loop that runs
        // on after 20 s); how long it took is reported, not judged.
        std::cout << c.name << ": ended "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(ended - signalled).count()
                  << " ms after the signal\n";
        // (The file dialog passes the hook twice: its own ShowModal and the
        // dialog's.)
        const int shown = c.fileDialog ? watcher.fileDialogs : watcher.messageBoxes;
        EXPECT_GE(shown, 1) << "the window was shown";
        // Each pass through Enter needs its Exit; a smaller number would mean that a dialog was
        // abandoned while its loop still ran.
        EXPECT_EQ(watcher.ended, shown) << "and its loop ended";
        EXPECT_EQ(wxGetApp().GetMainFrame(), nullptr);
        EXPECT_EQ(Docs()->GetDocuments().size(), 0u);
        const std::vector<std::string> kept = SketchRecovery::Kept();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(SketchRecovery::ReviewKept().Message.empty());
    }
    app.m_AppFolder = appFolder;
    app.Settings().m_SaveOnExit = 1;
}

TEST_F(ShellTest, TheProgramEndsOnSigtermWhileItShowsTheStartUpErrorBox) {
    // The program itself, started on a file that is not there.
    const std::string folder = MakeTestFolder("start-error");
    // A separate process is needed because its exit status is examined. execl keeps the process
    // id, so child is also the id looked for on the windows of the program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(98);
        // A leak report at the end would change the exit status, which is expected to be 0.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(PENDRIX_BINARY, PENDRIX_BINARY, "/nonexistent.dmp", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers copied
        // from the test process; 97 and 98 tell a failed start from a failed change of folder.
        _exit(97);
    }
    // It starts and shows its message box (a program built with the
    // sanitizers starts slowly on a busy machine, so the wait is long).
    int status = 0;
    const auto started = std::chrono::steady_clock::now();
    bool shown = false;
    // Three ways out: the box is seen, the program has ended, or 120 seconds have passed. The
    // window is looked for first, so waitpid is not called once the box is there and the child
    // stays available for the later waits.
    while (!(shown = ShowsDialogOnScreen(child)) && waitpid(child, &status, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(120))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!shown) {
        // 0 means that the child still runs, so the time was up: it is killed and waited for,
        // leaving no process behind. If the loop has already collected it, waitpid returns -1 and
        // the other message applies.
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "no message box after 120 s";
        }
        FAIL() << "the program ended by itself";
    }
    std::cout << "the box was shown "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                     .count()
              << " ms after the start\n";
    // Mapped a moment ago, it draws its text at its next frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Makes sure that the end seen below follows from the signal and not from a program that had
    // already gone.
    ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the program ended by itself";
    EXPECT_TRUE(SaveScreenshot("end-signal-start-up-error-box.png"));
    kill(child, SIGTERM);
    const auto signalled = std::chrono::steady_clock::now();
    pid_t done = 0;
    // Polls instead of blocking, so a program that ignores the signal is given up after 20
    // seconds. done stays 0 while the child runs.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - signalled < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto ended = std::chrono::steady_clock::now();
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "still there 20 s after SIGTERM";
    }
    std::cout << "the program ended "
              << std::chrono::duration_cast<std::chrono::milliseconds>(ended - signalled).count()
              << " ms after SIGTERM\n";
    // Ended by itself, not by the signal's default action.
    EXPECT_TRUE(WIFEXITED(status));
    // 0 also rules out the codes 97 and 98 of a start that failed.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ShellTest, KeptSketchesAreOfferedAlsoWhenTheProgramStartsWithAFile) {
    CPendrixApp& app = GetPendrixApp();
    const std::string appFolder = app.m_AppFolder;
    app.Settings().m_SaveOnExit = 0;
    app.m_AppFolder = MakeTestFolder("start-with-file");
    // A sketch saved as a file, and one kept when the program was ended.
    const std::string file = app.m_AppFolder + "given.dmp";
    {
        auto* doc = dynamic_cast<CPendrixWxDoc*>(Docs()->CreateDocument(wxString(), wxDOC_NEW));
        ASSERT_NE(doc, nullptr);
        CPendrixDoc& sketch = doc->GetModel();
        StrokeSynth synth(9);
        DrawSketch(sketch, synth, 2);
        ASSERT_TRUE(sketch.SaveDumpFileAs(file));
        // Changed again after saving, so the sketch counts as unsaved when Keep writes its
        // recovery copy; the file given.dmp stays as it was.
        sketch.SketchChanged();
        sketch.SetModifiedFlag(true);
        ASSERT_TRUE(SketchRecovery::Keep(sketch));
        // Lets the main frame close without a question, as no answer is prepared yet.
        doc->Modify(false);
    }
    ASSERT_TRUE(CloseMainFrameAndRunToEnd());
    ScopedMessageCapture messages;
    messages.Answer(MsgAnswer::No);
    // Set before the main window is created, which is when the start reads it, as with a file
    // named on the command line.
    wxGetApp().SetStartFile(wxString::FromUTF8(file));
    ASSERT_TRUE(wxGetApp().CreateMainWindow());
    PumpEvents();
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("Do you want to open them now?"), std::string::npos) << messages.Texts()[0];
    // Only the given file is open: No left the kept sketch closed, and no empty sketch was added
    // beside the file.
    ASSERT_EQ(Docs()->GetDocuments().size(), 1u);
    EXPECT_GT(dynamic_cast<CPendrixWxDoc*>(Docs()->GetCurrentDocument())->GetModel().Sketch().GetObjectCount(), 0);
    app.m_AppFolder = appFolder;
    app.Settings().m_SaveOnExit = 1;
}

} // namespace
