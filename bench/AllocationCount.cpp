#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <sys/resource.h>

namespace {

// The counts of one thread, on a cache line of its own: a thread writes
// only its own, without locked instructions, so that counting costs the
// measured code no more on several threads than on one (counts shared by
// every thread would pass their cache line from core to core at each
// allocation, and weigh on threaded runs as the product never does). A
// block outlives its thread and goes to the next thread that starts, its
// counts running on: the sums over all blocks stay the process's counts.
// Memory freed on another thread than it was taken on lowers that thread's
// count, so one block may hold less than nothing; the sums are right.
struct alignas(64) Counts {
    std::atomic<int64_t> live{0};
    std::atomic<int64_t> peak{0};
    std::atomic<int64_t> allocations{0};
    std::atomic<bool> taken{false};
    Counts* next = nullptr;
};

std::atomic<Counts*> g_Blocks{nullptr};
// Counted with locked instructions: allocations of a thread after its
// thread-local objects have ended.
Counts g_Late;

void Add(std::atomic<int64_t>& count, int64_t n) {
    count.store(count.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}

Counts* TakeBlock() {
    for (Counts* c = g_Blocks.load(std::memory_order_acquire); c; c = c->next) {
        bool free = false;
        if (c->taken.compare_exchange_strong(free, true, std::memory_order_acq_rel)) return c;
    }
    void* memory = std::malloc(sizeof(Counts));
    if (!memory) return nullptr;
    Counts* c = new (memory) Counts;
    c->taken.store(true, std::memory_order_relaxed);
    c->next = g_Blocks.load(std::memory_order_relaxed);
    while (!g_Blocks.compare_exchange_weak(c->next, c, std::memory_order_acq_rel)) {
    }
    return c;
}

thread_local Counts* t_Block = nullptr;
thread_local bool t_Ended = false;

// Gives the thread's block back when the thread ends.
struct Release {
    ~Release() {
        if (t_Block) t_Block->taken.store(false, std::memory_order_release);
        t_Block = nullptr;
        t_Ended = true;
    }
};

// The block of the calling thread, or nullptr when its counts go to g_Late.
Counts* Mine() {
    if (t_Block) return t_Block;
    if (t_Ended) return nullptr;
    t_Block = TakeBlock();
    thread_local Release release;
    return t_Block;
}

void Count(int64_t bytes, int64_t allocations) {
    Counts* c = Mine();
    if (!c) {
        g_Late.live.fetch_add(bytes, std::memory_order_relaxed);
        g_Late.allocations.fetch_add(allocations, std::memory_order_relaxed);
        return;
    }
    Add(c->live, bytes);
    const int64_t live = c->live.load(std::memory_order_relaxed);
    if (live > c->peak.load(std::memory_order_relaxed)) c->peak.store(live, std::memory_order_relaxed);
    if (allocations) Add(c->allocations, allocations);
}

void* Take(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) return nullptr;
    Count(static_cast<int64_t>(malloc_usable_size(p)), 1);
    return p;
}

void Give(void* p) noexcept {
    if (!p) return;
    Count(-static_cast<int64_t>(malloc_usable_size(p)), 0);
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

// The peak is each block's most, summed: on one thread the most held at
// once, with several threads allocating an upper bound of it.
Snapshot Now() {
    Snapshot s;
    s.Live = g_Late.live.load(std::memory_order_relaxed);
    s.Peak = s.Live;
    s.Allocations = g_Late.allocations.load(std::memory_order_relaxed);
    for (Counts* c = g_Blocks.load(std::memory_order_acquire); c; c = c->next) {
        s.Live += c->live.load(std::memory_order_relaxed);
        s.Peak += c->peak.load(std::memory_order_relaxed);
        s.Allocations += c->allocations.load(std::memory_order_relaxed);
    }
    return s;
}

void ResetPeak() {
    for (Counts* c = g_Blocks.load(std::memory_order_acquire); c; c = c->next)
        c->peak.store(c->live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

int64_t MaxResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

} // namespace AllocationCount
