// Help > Help Topics shows the user guide in a help window.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/CommandBars.h"
#include "app/HelpWindow.h"
#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"

namespace {

// Opens the help window through the main frame's own menu command and examines the page it shows,
// where it sits and how it closes. The tests look the window up again through CHelpWindow::Find,
// since the menu command hands back no pointer. The program folder is application-wide state that
// decides where the guide is read from: SetUp points it at the source tree, TearDown puts the old
// value back, and a test may change it in between. Events are pumped after the command and after
// the window is destroyed, and the captured messages separate a quiet success from a reported
// failure.
class HelpWindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        PumpEvents();
        saved = GetPendrixApp().m_ProgramFolder;
        // The source folder is laid out as the program's own.
        GetPendrixApp().m_ProgramFolder = std::string(PENDRIX_SOURCE_DIR) + "/";
    }
    void TearDown() override {
        // Destroy on a top-level window only queues the deletion; the pump after it lets the
        // deletion run, so that the next test does not find this window.
        if (CHelpWindow* help = CHelpWindow::Find()) help->Destroy();
        PumpEvents();
        GetPendrixApp().m_ProgramFolder = saved;
    }
    static CMainFrame* Frame() { return wxGetApp().GetMainFrame(); }
    // The command goes straight to the frame without a menu being opened, so a greyed-out item
    // would not stop it; the enabled state has to be tested separately.
    static void ChooseHelpTopics() {
        wxCommandEvent choose(wxEVT_MENU, WxCommandId(CmdHelpTopics));
        choose.SetEventObject(Frame());
        Frame()->ProcessWindowEvent(choose);
        PumpEvents();
    }

    std::string saved;
    ScopedMessageCapture messages;
};

TEST_F(HelpWindowTest, HelpTopicsShowsTheUserGuide) {
    // The menu item can be chosen.
    wxMenuItem* item = Frame()->GetMenuBar()->FindItem(WxCommandId(CmdHelpTopics));
    ASSERT_NE(item, nullptr);
    // Items take their enabled state from update handlers that otherwise run in idle time, so they
    // are run now to make IsEnabled current.
    Frame()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(item->IsEnabled());

    ChooseHelpTopics();
    CHelpWindow* help = CHelpWindow::Find();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->IsShown());
    EXPECT_EQ(help->GetTitle(), "Pendrix Help");
    const std::string text = help->GetPage()->ToText().utf8_string();
    for (const char* shown : {"Contents", "Starting Pendrix", "The annotation bar", "Searching the database"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
    EXPECT_EQ(help->GetPage()->GetOpenedPageTitle(), "Pendrix");
    // Centred on the main window.
    const wxRect main = Frame()->GetScreenRect();
    const wxRect shown = help->GetScreenRect();
    EXPECT_TRUE(main.Contains(shown)) << shown.x << ", " << shown.y;
    // Halving odd sizes drops half a pixel, so the two centres may lie up to two pixels apart on
    // each axis.
    EXPECT_LE(std::abs(shown.x + shown.width / 2 - (main.x + main.width / 2)), 2);
    EXPECT_LE(std::abs(shown.y + shown.height / 2 - (main.y + main.height / 2)), 2);
    EXPECT_TRUE(SaveScreenshot("help-topics.png"));

    // Chosen again: the same window.
    ChooseHelpTopics();
    EXPECT_EQ(CHelpWindow::Find(), help);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(HelpWindowTest, TheGuideOpensOnUsingTheProgramAndEscapeClosesIt) {
    ChooseHelpTopics();
    CHelpWindow* help = CHelpWindow::Find();
    ASSERT_NE(help, nullptr);
    // The first section after the list of sections is the guide's; the
    // build and test commands are the last.
    const std::string text = help->GetPage()->ToText().utf8_string();
    // Both titles stand first in the list of sections, so the search starts just past the last
    // entry there to reach the section itself.
    const size_t guide = text.find("What Pendrix is", text.find("Building and testing Pendrix") + 1);
    const size_t build = text.find("bash scripts/test.sh");
    ASSERT_NE(guide, std::string::npos);
    ASSERT_NE(build, std::string::npos);
    EXPECT_LT(guide, build);
    EXPECT_LT(text.find("What Pendrix is"), text.find("Building and testing Pendrix"))
        << "listed first, developers' section last";
    // About 200 ms of event handling lets the window be painted and take the focus before the
    // picture and the key press.
    for (int i = 0; i < 10; ++i) {
        PumpEvents();
        wxMilliSleep(20);
    }
    EXPECT_TRUE(SaveScreenshot("help-opens-on-the-guide.png"));
    // Escape as the keyboard gives it, through the display server.
    EXPECT_EQ(wxWindow::FindFocus(), help->GetPage());
    wxUIActionSimulator keys;
    ASSERT_TRUE(keys.Char(WXK_ESCAPE));
    // Waits 400 ms at most, and stops as soon as the window is gone.
    for (int i = 0; i < 20 && CHelpWindow::Find(); ++i) {
        PumpEvents();
        wxMilliSleep(20);
    }
    EXPECT_EQ(CHelpWindow::Find(), nullptr) << "Escape closed the help window";
    EXPECT_TRUE(SaveScreenshot("help-closed-by-escape.png"));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(HelpWindowTest, AMissingGuideIsNamedWithTheReason) {
    // Replaces the folder that SetUp chose. The trailing slash matters, since the file name is
    // appended to it as it stands.
    GetPendrixApp().m_ProgramFolder = "/nonexistent/";
    ChooseHelpTopics();
    EXPECT_EQ(CHelpWindow::Find(), nullptr);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"The user guide could not be read:\n/nonexistent/README.md\n"
                                                         "No such file or directory"});
}

} // namespace
