// Every ShowMessage of the program reaches a modal message box captioned
// "Pendrix", without an icon, and the box's answer comes back.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "app/WxMessageHandler.h"
#include "platform/Messages.h"

namespace {

// Answers message boxes in place of a user and records what each would have shown, so that
// ShowMessage can be tested without anyone at the screen. While a recorder exists, the toolkit
// calls its Enter before a modal dialog is shown; the value returned there becomes the dialog's
// result, and ShowMessage turns that into a MsgAnswer. The tests check this path for the button
// sets, captions and text encodings. The recorded fields describe the latest box only, while the
// count runs on for the recorder's lifetime.
class MessageBoxRecorder : public wxModalDialogHook {
public:
    explicit MessageBoxRecorder(int answer) : m_Answer(answer) { Register(); }
    ~MessageBoxRecorder() override { Unregister(); }

    int boxes = 0;
    wxString message;
    wxString caption;
    long style = 0;
    wxString yesLabel, noLabel;

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        // wxID_NONE tells the toolkit to show the dialog as usual, so dialogs other than message
        // boxes are neither counted nor answered.
        if (!box) return wxID_NONE;
        ++boxes;
        message = box->GetMessage();
        caption = box->GetCaption();
        style = box->GetMessageDialogStyle();
        yesLabel = box->GetYesLabel();
        noLabel = box->GetNoLabel();
        return m_Answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_Answer;
};

struct MessageCase {
    const char* name;
    std::string text;
    MsgButtons buttons;
    long buttonStyle;
    // What the box is made to return; expected is what ShowMessage must make of it.
    int dialogResult;
    MsgAnswer expected;
};

TEST(MessageHandlerTest, ShowMessageRunsAMessageBoxAndReturnsItsAnswer) {
    // The same wxID_CANCEL has two meanings: closing a Yes/No question counts as No, while a box
    // with a Cancel button of its own gives Cancel.
    const MessageCase cases[] = {
        {"error text", "Error in: CSegment::Offset(CPoint& Offset)\nNo points in list", MsgButtons::OK, wxOK,
         wxID_OK, MsgAnswer::OK},
        {"question yes", "Do you want to reset the weights?", MsgButtons::YesNo, wxYES_NO, wxID_YES,
         MsgAnswer::Yes},
        {"question no", "Do you want to reset the weights?", MsgButtons::YesNo, wxYES_NO, wxID_NO,
         MsgAnswer::No},
        {"question closed", "Do you want to reset the weights?", MsgButtons::YesNo, wxYES_NO, wxID_CANCEL,
         MsgAnswer::No},
        {"save ok", "Do you want to save this sketch?", MsgButtons::OKCancel, wxOK | wxCANCEL, wxID_OK,
         MsgAnswer::OK},
        {"save cancel", "Do you want to save this sketch?", MsgButtons::OKCancel, wxOK | wxCANCEL,
         wxID_CANCEL, MsgAnswer::Cancel},
        {"utf-8 text", "Angle 35.0\xC2\xB0", MsgButtons::OK, wxOK, wxID_OK, MsgAnswer::OK},
        {"close save", "Do you want to save this sketch?", MsgButtons::SaveDiscardCancel,
         wxYES_NO | wxCANCEL, wxID_YES, MsgAnswer::Yes},
        {"close don't save", "Do you want to save this sketch?", MsgButtons::SaveDiscardCancel,
         wxYES_NO | wxCANCEL, wxID_NO, MsgAnswer::No},
        {"close cancel", "Do you want to save this sketch?", MsgButtons::SaveDiscardCancel,
         wxYES_NO | wxCANCEL, wxID_CANCEL, MsgAnswer::Cancel},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder recorder(c.dialogResult);
        EXPECT_EQ(ShowMessage(c.text, c.buttons), c.expected);
        // Stops here when no box came, since the fields below would then still be empty.
        ASSERT_EQ(recorder.boxes, 1);
        EXPECT_EQ(recorder.message.utf8_string(), c.text);
        EXPECT_EQ(recorder.caption, "Pendrix");
        // Only the button bits are compared; other style bits may be set.
        EXPECT_EQ(recorder.style & (wxOK | wxYES_NO | wxCANCEL), c.buttonStyle);
        // wxICON_NONE is a flag of its own and not zero, so the handler has to set it; merely
        // naming no icon would fail here.
        EXPECT_EQ(recorder.style & wxICON_MASK, wxICON_NONE);
        if (c.buttons == MsgButtons::SaveDiscardCancel) {
            EXPECT_EQ(recorder.yesLabel, "Save");
            EXPECT_EQ(recorder.noLabel, "Don't Save");
        }
    }
}

TEST(MessageHandlerTest, ABoxAboutASketchNamesItInItsCaption) {
    MessageBoxRecorder recorder(wxID_NO);
    {
        const ScopedMessageCaption about("harbour.dmp");
        EXPECT_EQ(ShowMessage("Do you want to save this sketch?", MsgButtons::SaveDiscardCancel), MsgAnswer::No);
        {
            // Captions nest: the inner one applies while it lives, and its end brings the outer
            // one back.
            const ScopedMessageCaption inner("Sketch2");
            ShowMessage("Do you want to save this sketch?", MsgButtons::SaveDiscardCancel);
            EXPECT_EQ(recorder.caption, "Pendrix - Sketch2");
        }
        ShowMessage("The text as it stands", MsgButtons::OK);
        EXPECT_EQ(recorder.caption, "Pendrix - harbour.dmp");
        EXPECT_EQ(recorder.message, "The text as it stands");
    }
    ShowMessage("Afterwards", MsgButtons::OK);
    EXPECT_EQ(recorder.caption, "Pendrix");
    // One recorder served all four calls, so each ShowMessage opened exactly one box.
    EXPECT_EQ(recorder.boxes, 4);
}

TEST(MessageHandlerTest, TextThatIsNotUtf8IsStillShown) {
    MessageBoxRecorder recorder(wxID_OK);
    // The byte E9 followed by a space is not valid UTF-8. The text is expected to be read as
    // Latin-1, where E9 is the accented e, instead of coming out empty.
    ShowMessage("Caf\xE9 sketch", MsgButtons::OK);
    ASSERT_EQ(recorder.boxes, 1);
    EXPECT_EQ(recorder.message, wxString(L"Caf\u00E9 sketch"));
}

TEST(MessageHandlerTest, ExpectedModalYesAnswersYes) {
    // Starts with a value other than the expected one, so the check cannot pass unless the call
    // assigned its answer.
    MsgAnswer answer = MsgAnswer::OK;
    // The macro fails the test if no message box appears.
    wxTEST_DIALOG(answer = ShowMessage("Create the missing directory?", MsgButtons::YesNo),
                  wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_EQ(answer, MsgAnswer::Yes);
}

} // namespace
