// The one message service. Every message box of the program goes through
// ShowMessage: the GUI installs a handler that shows a dialog, tests install
// one that records the text and answers from a script, and without a handler
// the text goes to standard error with the cautious answer (No or Cancel).
#pragma once

#include <deque>
#include <string>
#include <vector>

// SaveDiscardCancel: the buttons "Save" (answer Yes), "Don't Save" (No) and
// "Cancel".
enum class MsgButtons { OK, YesNo, OKCancel, SaveDiscardCancel };
enum class MsgAnswer { OK, Cancel, Yes, No };

class IMessageHandler {
public:
    virtual ~IMessageHandler() = default;
    virtual MsgAnswer Show(const std::string& text, MsgButtons buttons) = 0;
};

// Shows text with the given buttons and returns the user's answer.
MsgAnswer ShowMessage(const std::string& text, MsgButtons buttons = MsgButtons::OK);

// Installs a handler (nullptr restores the standard-error fallback) and
// returns the previous one. The handler is not owned.
IMessageHandler* SetMessageHandler(IMessageHandler* handler);

// While it lives, the message boxes shown on the calling thread name what
// they are about (a sketch's window) in their caption, after the program's
// name; the texts stay as they are. The caption set before comes back when
// it ends.
class ScopedMessageCaption {
public:
    explicit ScopedMessageCaption(std::string caption);
    ~ScopedMessageCaption();
    ScopedMessageCaption(const ScopedMessageCaption&) = delete;
    ScopedMessageCaption& operator=(const ScopedMessageCaption&) = delete;

private:
    std::string m_Previous;
};

// What the boxes of the calling thread are about now; empty for none.
const std::string& MessageCaption();

// A message held back to be shown later.
struct HeldMessage {
    std::string text;
    MsgButtons buttons = MsgButtons::OK;
};

// While a list is set for the calling thread, every ShowMessage on that
// thread is appended to it instead of being shown, and answered as without a
// handler (OK, No or Cancel): work on other threads keeps its messages for
// the thread that shows them. Null ends the holding. Returns the list set
// before on this thread (null when there was none).
std::vector<HeldMessage>* HoldMessagesOnThisThread(std::vector<HeldMessage>* list);

// Records every message while it lives and answers from a script; an empty
// script answers OK for OK boxes, Yes for Yes/No and Save, OK for OK/Cancel.
class ScopedMessageCapture : public IMessageHandler {
public:
    ScopedMessageCapture();
    ~ScopedMessageCapture() override;
    ScopedMessageCapture(const ScopedMessageCapture&) = delete;
    ScopedMessageCapture& operator=(const ScopedMessageCapture&) = delete;

    MsgAnswer Show(const std::string& text, MsgButtons buttons) override;
    void Answer(MsgAnswer a) { m_Script.push_back(a); }

    const std::vector<std::string>& Texts() const { return m_Texts; }
    const std::vector<MsgButtons>& Buttons() const { return m_Buttons; }
    // The caption each message was shown with (MessageCaption).
    const std::vector<std::string>& Captions() const { return m_Captions; }
    void Clear() {
        m_Texts.clear();
        m_Buttons.clear();
        m_Captions.clear();
    }

private:
    IMessageHandler* m_Previous;
    std::deque<MsgAnswer> m_Script;
    std::vector<std::string> m_Texts;
    std::vector<MsgButtons> m_Buttons;
    std::vector<std::string> m_Captions;
};
