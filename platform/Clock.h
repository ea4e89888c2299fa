// Wall clock in Coordinated Universal Time and the processor clock.
// Tests may fix either reading; the fixed values stay until cleared.
#pragma once

#include <optional>
#include <string>

struct UtcTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // day of the month, 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

namespace Clock {
// The time of day now (UTC), or the fixed reading.
UtcTime NowUtc();
// Processor time used by this process, in milliseconds.
double ProcessorMs();

void SetFixedUtc(std::optional<UtcTime> t);
void SetFixedProcessorMs(std::optional<double> ms);
} // namespace Clock
