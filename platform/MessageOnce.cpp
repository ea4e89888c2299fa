#include "platform/MessageOnce.h"

ScopedMessageOnce::ScopedMessageOnce() : m_Previous(SetMessageHandler(this)) {}

ScopedMessageOnce::~ScopedMessageOnce() {
    SetMessageHandler(m_Previous);
}

MsgAnswer ScopedMessageOnce::Show(const std::string& text, MsgButtons buttons) {
    if (buttons == MsgButtons::OK && !m_Shown.insert(text).second) return MsgAnswer::OK;
    // Passed on as if no one stood between: the handler before, or the
    // standard-error fallback when there was none.
    IMessageHandler* mine = SetMessageHandler(m_Previous);
    const MsgAnswer answer = ShowMessage(text, buttons);
    SetMessageHandler(mine);
    return answer;
}
