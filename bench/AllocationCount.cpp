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

void* Take(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) return nullptr;
    const auto bytes = static_cast<int64_t>(malloc_usable_size(p));
    const int64_t live = g_Live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    int64_t peak = g_Peak.load(std::memory_order_relaxed);
    while (live > peak && !g_Peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void Give(void* p) noexcept {
    if (!p) return;
    g_Live.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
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
