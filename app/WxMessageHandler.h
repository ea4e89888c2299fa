// The GUI side of the message service: every ShowMessage of the program
// becomes a modal message box captioned "Pendrix" (followed by what the box
// is about, when a ScopedMessageCaption says so), without an icon.
#pragma once

#include "platform/Messages.h"

class CWxMessageHandler : public IMessageHandler {
public:
    MsgAnswer Show(const std::string& text, MsgButtons buttons) override;
};

// The answer a message box gives for the dialog's return code. A box closed
// any other way (Escape, the window manager) gives the cautious answer.
MsgAnswer AnswerFromDialogResult(MsgButtons buttons, int result);
