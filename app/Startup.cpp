#include "app/Startup.h"

#include <cstdio>
#include <cstdlib>

#include <wx/init.h>
#include <wx/log.h>

#include "app/PendrixWxApp.h"
#include "document/PendrixApp.h"

namespace {
bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

int ReportNoDisplay() {
    std::fprintf(stderr, "%s\n", NoDisplayMessage);
    return 1;
}
} // namespace

bool DisplayConfigured() {
    return Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

int RunPendrix(int argc, char** argv) {
    if (!DisplayConfigured()) return ReportNoDisplay();

    // The application object exists before any window: it takes the working
    // directory as the application folder and notes the start time.
    // Its pictures are the program's own unless the folder has its own.
    GetPendrixApp().UseProgramPicturesWhenMissing();
    InstallToolkitDiagnostics();

    bool started = false;
    {
        // The toolkit's own complaint about an unreachable display would
        // come on top of ours.
        wxLogNull quiet;
        started = wxEntryStart(argc, argv);
    }
    if (!started) return ReportNoDisplay();

    int status = 1;
    if (wxTheApp->CallOnInit()) {
        status = wxTheApp->OnRun();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return status;
}
