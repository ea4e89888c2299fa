/*
 * Sends a message to the calling thread's held list if one is set, else to the installed handler,
 * else to standard error. The handler is shared by all threads; the held list and the caption
 * belong to one thread each. Setters return the previous value so that scopes can nest, which
 * works only if they end in reverse order.
 */
#include "platform/Messages.h"

#include <cstdio>
#include <utility>

namespace {
IMessageHandler* g_Handler = nullptr;
thread_local std::vector<HeldMessage>* t_Held = nullptr;
thread_local std::string t_Caption;

// The cautious answer of a box nobody sees.
MsgAnswer UnseenAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return MsgAnswer::OK;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::OKCancel: return MsgAnswer::Cancel;
    case MsgButtons::SaveDiscardCancel: return MsgAnswer::Cancel;
    }
    return MsgAnswer::OK;
}
} // namespace

MsgAnswer ShowMessage(const std::string& text, MsgButtons buttons)
{
    // Tested before the handler, so the caller goes on at once with the cautious answer and no
    // dialog opens.
    if (t_Held) {
        t_Held->push_back({text, buttons});
        return UnseenAnswer(buttons);
    }
    if (g_Handler) return g_Handler->Show(text, buttons);
    std::fprintf(stderr, "%s\n", text.c_str());
    return UnseenAnswer(buttons);
}

std::vector<HeldMessage>* HoldMessagesOnThisThread(std::vector<HeldMessage>* list)
{
    std::vector<HeldMessage>* previous = t_Held;
    t_Held = list;
    return previous;
}

IMessageHandler* SetMessageHandler(IMessageHandler* handler)
{
    IMessageHandler* previous = g_Handler;
    g_Handler = handler;
    return previous;
}

// The old caption is moved out before the body assigns the new one.
ScopedMessageCaption::ScopedMessageCaption(std::string caption) : m_Previous(std::move(t_Caption))
{
    t_Caption = std::move(caption);
}

ScopedMessageCaption::~ScopedMessageCaption() { t_Caption = std::move(m_Previous); }

const std::string& MessageCaption() { return t_Caption; }

ScopedMessageCapture::ScopedMessageCapture() : m_Previous(SetMessageHandler(this)) {}

ScopedMessageCapture::~ScopedMessageCapture() { SetMessageHandler(m_Previous); }

MsgAnswer ScopedMessageCapture::Show(const std::string& text, MsgButtons buttons)
{
    m_Texts.push_back(text);
    m_Buttons.push_back(buttons);
    // The three lists grow together, so one index finds a message's text, buttons and caption.
    m_Captions.push_back(t_Caption);
    // Scripted answers are used up in order, one a message, whatever its buttons: a queued No also
    // answers an OK box.
    if (!m_Script.empty()) {
        MsgAnswer a = m_Script.front();
        m_Script.pop_front();
        return a;
    }
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::SaveDiscardCancel ? MsgAnswer::Yes
                                                                                    : MsgAnswer::OK;
}
