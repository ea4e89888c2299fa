// Toolkit diagnostics go to standard error: a failed toolkit assertion
// returns instead of stopping in a dialog, and logged errors open no box.
#include <string>

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include "gui/GuiTestSupport.h"

namespace {

// Provokes a failed assertion and a logged error in turn while standard error is captured, then
// checks that the text arrived there and that no modal dialog tried to open. The counter is
// registered as a hook only while it lives, so each case has its own and starts from zero.
class DialogCounter : public wxModalDialogHook {
public:
    DialogCounter() { Register(); }
    ~DialogCounter() override { Unregister(); }
    int count = 0;

protected:
    int Enter(wxDialog*) override {
        ++count;
        // Any result other than wxID_NONE makes ShowModal return it at once, so a dialog is
        // counted without ever waiting for a user.
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

TEST(DiagnosticsTest, ToolkitMessagesGoToStandardErrorWithoutDialogs) {
    struct Case {
        const char* name;
        void (*provoke)();
        const char* expected;
    };
    const Case cases[] = {
        {"failed assertion", [] { wxFAIL_MSG("pendrix-test assertion"); }, "pendrix-test assertion"},
        {"logged error", [] { wxLogError("pendrix-test error"); }, "pendrix-test error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogCounter dialogs;
        testing::internal::CaptureStderr();
        c.provoke();
        // Log targets may hold messages until they are flushed, so this must come before the
        // capture ends.
        wxLog::FlushActive();
        PumpEvents();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_EQ(dialogs.count, 0);
    }
}

} // namespace
