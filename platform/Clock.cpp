/*
 * Reads the system clock and the processor clock, each replaced by its fixed value while one is
 * set. The fixed values are shared by the whole process, and passing an empty optional returns to
 * the real clock.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace {
std::optional<UtcTime> g_FixedUtc;
std::optional<double> g_FixedCpu;
} // namespace

namespace Clock {

UtcTime NowUtc()
{
    if (g_FixedUtc) return *g_FixedUtc;
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    // Taken from the same reading as secs, so both parts belong to one moment.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    UtcTime t;
    // tm counts years from 1900 and months from 0.
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.millisecond = static_cast<int>(ms);
    return t;
}

double ProcessorMs()
{
    if (g_FixedCpu) return *g_FixedCpu;
    // clock() counts in CLOCKS_PER_SEC ticks (a million on Linux), not milliseconds.
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

void SetFixedUtc(std::optional<UtcTime> t) { g_FixedUtc = t; }
void SetFixedProcessorMs(std::optional<double> ms) { g_FixedCpu = ms; }

} // namespace Clock
