#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <sys/resource.h>

namespace {

std::atomic<int64_t> g_Live{0};
std::atomic<int64_t> g_Peak{0};
std::atomic<int64_t> g_Allocations{0};

// The benchmarks allocate from one thread, so the counts are read and
// written without locked instructions: a count that cost the measured code
// more than the allocation itself would weigh on every case that allocates
// and on none of the floors that do not.
void Add(std::atomic<int64_t>& count, int64_t n) {
    count.store(count.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}

void* Take(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) return nullptr;
    const auto bytes = static_cast<int64_t>(malloc_usable_size(p));
    Add(g_Live, bytes);
    const int64_t live = g_Live.load(std::memory_order_relaxed);
    if (live > g_Peak.load(std::memory_order_relaxed)) g_Peak.store(live, std::memory_order_relaxed);
    Add(g_Allocations, 1);
    return p;
}

void Give(void* p) noexcept {
    if (!p) return;
    Add(g_Live, -static_cast<int64_t>(malloc_usable_size(p)));
    std::free(p);
}

void* TakeOrThrow(std::size_t size) {
    void* p = Take(size);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(std::size_t size) {
    return TakeOrThrow(size);
}
void* operator new[](std::size_t size) {
    return TakeOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void operator delete(void* p) noexcept {
    Give(p);
}
void operator delete[](void* p) noexcept {
    Give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Give(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Give(p);
}

namespace AllocationCount {

Snapshot Now() {
    return {g_Live.load(std::memory_order_relaxed), g_Peak.load(std::memory_order_relaxed),
            g_Allocations.load(std::memory_order_relaxed)};
}

void ResetPeak() {
    g_Peak.store(g_Live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

int64_t MaxResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

} // namespace AllocationCount
