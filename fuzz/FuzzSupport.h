// What the fuzz targets of the readers share: views that only say they are
// there, messages dropped (they are part of reading bad files), and an
// application that never reads or writes a configuration file.
#pragma once

#include <string>

#include "document/NullDocumentViews.h"
#include "document/PendrixApp.h"
#include "platform/Messages.h"

struct FuzzViews : NullDocumentViews {
    bool HasActiveView() const override { return true; }
};

// Once per run, before the first input.
inline void QuietFuzzApplication() {
    struct Silent : IMessageHandler {
        MsgAnswer Show(const std::string&, MsgButtons) override { return MsgAnswer::OK; }
    };
    static Silent silent;
    static bool ready = [] {
        SetMessageHandler(&silent);
        CPendrixApp& app = GetPendrixApp();
        app.m_SaveOnExit = 0;
        app.m_IniPath = "/nonexistent/pendrix.ini";
        return true;
    }();
    (void)ready;
}
