// Messages answered OK and dropped while the object lives, for long runs
// (benchmarks) that would otherwise keep every text.
#pragma once

#include <string>

#include "platform/Messages.h"

class QuietMessages : public IMessageHandler {
public:
    QuietMessages() : m_Previous(SetMessageHandler(this)) {}
    ~QuietMessages() override { SetMessageHandler(m_Previous); }
    QuietMessages(const QuietMessages&) = delete;
    QuietMessages& operator=(const QuietMessages&) = delete;
    MsgAnswer Show(const std::string&, MsgButtons) override { return MsgAnswer::OK; }

private:
    IMessageHandler* m_Previous;
};
