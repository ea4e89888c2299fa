// Memory for a great many small objects made at once. Every first touch of
// a page of fresh memory costs the process a fault, which on some systems
// takes as long as hundreds of the objects' own work; memory asked for here
// is aligned to the system's huge pages and, where the system gives them
// on request (Linux), asks for them, so that touching it costs a fault for
// every 2 MB instead of every 4 KB.
#pragma once

#include <cstddef>

class CLargeBlock {
public:
    // The most a huge page holds, and the least worth a block of its own.
    static constexpr size_t PageBytes = size_t{2} << 20;

    // Whether the system gives huge pages for such memory. Without them a
    // block is only ordinary memory, which the heap serves as well and
    // keeps for reuse, so callers ask the heap instead.
    static bool HugePagesGiven();

    CLargeBlock() = default;
    // At least bytes; empty (null data) when they cannot be had.
    explicit CLargeBlock(size_t bytes);
    CLargeBlock(CLargeBlock&& other) noexcept;
    CLargeBlock& operator=(CLargeBlock&& other) noexcept;
    CLargeBlock(const CLargeBlock&) = delete;
    CLargeBlock& operator=(const CLargeBlock&) = delete;
    ~CLargeBlock();

    void* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }

private:
    void* m_Data = nullptr;
    size_t m_Size = 0;
};
