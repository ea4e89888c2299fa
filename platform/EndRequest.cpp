/*
 * Keeps one process-wide flag in a type that a signal handler may write.
 */
#include "platform/EndRequest.h"

#include <csignal>

namespace EndRequest {

namespace {
volatile std::sig_atomic_t g_Requested = 0;
} // namespace

void Request() {
    g_Requested = 1;
}

bool Requested() {
    return g_Requested != 0;
}

void Clear() {
    g_Requested = 0;
}

} // namespace EndRequest
