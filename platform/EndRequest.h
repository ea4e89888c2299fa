// Whether the run has been asked to end (the desktop's session ends, a
// SIGTERM, SIGHUP or Ctrl+C): long work (a query over many records,
// reprocessing a database) looks at it between its steps and stops, so that
// the program ends at once instead of when the work would have been done.
// Set from the signal itself, so it is seen even while no event is handled.
#pragma once

namespace EndRequest {

// Safe to call from a signal handler.
void Request();
bool Requested();
// A new session (the main window made again) starts without one.
void Clear();

} // namespace EndRequest
