// The program's start: checks that a display can be reached before the
// toolkit is touched, then runs the wx application.
#pragma once

// The one line printed when no display can be opened.
constexpr const char* NoDisplayMessage = "pendrix: cannot open a display (is DISPLAY set?)";

// True when DISPLAY or WAYLAND_DISPLAY names a display.
bool DisplayConfigured();

// Runs Pendrix to its end and answers the exit status.
int RunPendrix(int argc, char** argv);
