// What the benchmark binary allocates through operator new: the bytes held
// now, the most held since the last reset, and the number of allocations.
// The binary's operator new and delete count them (AllocationCount.cpp);
// memory taken by malloc directly (C streams, for one) is not counted. Each
// thread counts on its own (AllocationCount.cpp), so threaded runs pay no
// more for the counting than runs on one thread.
#pragma once

#include <cstdint>

namespace AllocationCount {

struct Snapshot {
    int64_t Live = 0;        // bytes held now
    int64_t Peak = 0;        // most bytes held since the last ResetPeak
    int64_t Allocations = 0; // allocations since the start
};

Snapshot Now();
// The peak starts again from the bytes held now.
void ResetPeak();

// The process's largest resident size so far, in bytes.
int64_t MaxResidentBytes();

} // namespace AllocationCount
