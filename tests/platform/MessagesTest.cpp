/*
 * Checks where ShowMessage sends a text and which answer it returns. One handler is installed at a
 * time for the whole program, and SetMessageHandler swaps it and returns the one before.
 * ScopedMessageCapture installs itself, records texts and buttons, and answers from a script; with
 * no handler, the text goes to standard error. Captures nest, so they must end in the reverse
 * order of their creation.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Messages.h"

namespace {

// Runs a test body with no handler installed, whatever the test set-up did.
class NoHandler {
public:
    NoHandler() : m_Previous(SetMessageHandler(nullptr)) {}
    ~NoHandler() { SetMessageHandler(m_Previous); }
    // A copy would put the previous handler back a second time, possibly over a newer one.
    NoHandler(const NoHandler&) = delete;
    NoHandler& operator=(const NoHandler&) = delete;

private:
    IMessageHandler* m_Previous;
};

TEST(ShowMessage, CaptureRecordsTextsExactly) {
    ScopedMessageCapture capture;
    // The percent signs would be changed if a text were used as a format string, and the empty
    // text must still count as a message.
    const std::string texts[] = {
        "Error in: GetString()!\nNull ptr detected",
        "There is problem in CleanString()\nThe input string is too long",
        "  leading and trailing blanks  ",
        "",
        "100% %s %d",
    };
    for (const std::string& t : texts)
        ShowMessage(t);
    ShowMessage("Do you want to save this sketch?", MsgButtons::OKCancel);
    ASSERT_EQ(capture.Texts().size(), std::size(texts) + 1);
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(capture.Texts()[i], texts[i]);
        EXPECT_EQ(capture.Buttons()[i], MsgButtons::OK);
    }
    EXPECT_EQ(capture.Buttons().back(), MsgButtons::OKCancel);
    capture.Clear();
    EXPECT_TRUE(capture.Texts().empty());
    EXPECT_TRUE(capture.Buttons().empty());
}

TEST(ShowMessage, ScriptedAnswersThenDefaults) {
    ScopedMessageCapture capture;
    capture.Answer(MsgAnswer::No);
    capture.Answer(MsgAnswer::Cancel);
    capture.Answer(MsgAnswer::Yes);
    struct Step {
        MsgButtons buttons;
        MsgAnswer expected;
    };
    // The first three steps use up the scripted answers in order. After that the capture agrees by
    // default: OK or Yes, whichever the buttons offer.
    const Step steps[] = {
        {MsgButtons::YesNo, MsgAnswer::No},  {MsgButtons::OKCancel, MsgAnswer::Cancel},
        {MsgButtons::YesNo, MsgAnswer::Yes}, {MsgButtons::OK, MsgAnswer::OK},
        {MsgButtons::YesNo, MsgAnswer::Yes}, {MsgButtons::OKCancel, MsgAnswer::OK},
        {MsgButtons::SaveDiscardCancel, MsgAnswer::Yes},
    };
    int i = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(ShowMessage("question", s.buttons), s.expected) << i;
        ++i;
    }
    EXPECT_EQ(capture.Texts().size(), std::size(steps));
}

TEST(ShowMessage, NestedCapturesRestoreThePrevious) {
    NoHandler none;
    ScopedMessageCapture outer;
    ShowMessage("outer 1");
    {
        ScopedMessageCapture inner;
        inner.Answer(MsgAnswer::No);
        EXPECT_EQ(ShowMessage("inner", MsgButtons::YesNo), MsgAnswer::No);
        EXPECT_EQ(inner.Texts(), std::vector<std::string>{"inner"});
    }
    ShowMessage("outer 2");
    EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"outer 1", "outer 2"}));

    // The capture hands back whatever was installed before it.
    IMessageHandler* current = SetMessageHandler(nullptr);
    EXPECT_EQ(current, &outer);
    // Reinstalled so that the capture and then NoHandler can unwind from the state they expect.
    SetMessageHandler(current);
}

TEST(ShowMessage, WithoutHandlerWritesStandardErrorAndAnswersCautiously) {
    NoHandler none;
    struct Case {
        MsgButtons buttons;
        MsgAnswer expected;
    };
    // With nobody to ask, the answer is the one that declines: YesNo gives No here, where a
    // capture without a script gives Yes.
    const Case cases[] = {
        {MsgButtons::OK, MsgAnswer::OK},
        {MsgButtons::YesNo, MsgAnswer::No},
        {MsgButtons::OKCancel, MsgAnswer::Cancel},
        {MsgButtons::SaveDiscardCancel, MsgAnswer::Cancel},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        MsgAnswer a = ShowMessage("This will delete the entire Sketch!\n100% %s", c.buttons);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(a, c.expected);
        // The text is written unformatted, with one line break added.
        EXPECT_EQ(err, "This will delete the entire Sketch!\n100% %s\n");
    }
}

} // namespace
