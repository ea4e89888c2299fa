// Long commands walk many objects and pairs, and a fault met in the walk
// would show the same box once for each of them. While a ScopedMessageOnce
// lives, an OK box whose text was already shown is not shown again; the
// other messages and every question pass as they are. A command holds one
// for its whole run, so each text reaches the user once per command.
#pragma once

#include <set>
#include <string>

#include "platform/Messages.h"

class ScopedMessageOnce : public IMessageHandler {
public:
    ScopedMessageOnce();
    ~ScopedMessageOnce() override;
    ScopedMessageOnce(const ScopedMessageOnce&) = delete;
    ScopedMessageOnce& operator=(const ScopedMessageOnce&) = delete;

    MsgAnswer Show(const std::string& text, MsgButtons buttons) override;

private:
    IMessageHandler* m_Previous;
    std::set<std::string> m_Shown;
};
