/*
 * Takes one aligned block from the C heap, sized in whole huge pages, and on Linux advises the
 * kernel to back it with them. Each object owns its block: a move hands it over and leaves the
 * source empty, and the destructor frees it. The size is set only once the allocation has
 * succeeded, so null data goes with size 0.
 */
#include "platform/LargeBlock.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

bool CLargeBlock::HugePagesGiven() {
#if defined(MADV_HUGEPAGE)
    // The system's setting: "always [madvise] never", the chosen one in
    // brackets; read once.
    static const bool given = [] {
        std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string setting;
        std::getline(in, setting);
        return setting.find("[always]") != std::string::npos ||
               setting.find("[madvise]") != std::string::npos;
    }();
    return given;
#else
    return false;
#endif
}

CLargeBlock::CLargeBlock(size_t bytes) {
    // Without the second test the rounding below could wrap round to a tiny size.
    if (bytes == 0 || bytes > ~size_t{0} - PageBytes) return;
    // Rounded up to a multiple of the alignment: 3 MB becomes 4 MB, 2 MB stays 2 MB.
    const size_t size = (bytes + PageBytes - 1) / PageBytes * PageBytes;
    m_Data = std::aligned_alloc(PageBytes, size);
    if (!m_Data) return;
    m_Size = size;
#if defined(MADV_HUGEPAGE)
    // Only a request: without huge pages the block is ordinary memory.
    madvise(m_Data, m_Size, MADV_HUGEPAGE);
#endif
}

CLargeBlock::CLargeBlock(CLargeBlock&& other) noexcept
    : m_Data(std::exchange(other.m_Data, nullptr)), m_Size(std::exchange(other.m_Size, 0)) {}

CLargeBlock& CLargeBlock::operator=(CLargeBlock&& other) noexcept {
    if (this != &other) {
        // The old block goes first, hence the self test: a self-move would otherwise keep a freed
        // pointer.
        std::free(m_Data);
        m_Data = std::exchange(other.m_Data, nullptr);
        m_Size = std::exchange(other.m_Size, 0);
    }
    return *this;
}

CLargeBlock::~CLargeBlock() {
    std::free(m_Data);
}
