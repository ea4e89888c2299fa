// Memory for many objects at once: aligned to huge pages, whole huge pages
// of it, and moved rather than copied.
#include "platform/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

TEST(LargeBlockTest, WholeHugePagesOnAHugePageBoundary) {
    struct Row {
        size_t asked, size;
    };
    constexpr size_t Page = CLargeBlock::PageBytes;
    const Row rows[] = {
        {1, Page}, {Page - 1, Page}, {Page, Page}, {Page + 1, 2 * Page}, {5 * Page + 7, 6 * Page}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        CLargeBlock block(row.asked);
        ASSERT_NE(block.Data(), nullptr);
        EXPECT_EQ(block.Size(), row.size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.Data()) % Page, 0u);
        // All of it can be written.
        std::memset(block.Data(), 0x5A, block.Size());
        EXPECT_EQ(static_cast<unsigned char*>(block.Data())[block.Size() - 1], 0x5A);
    }
}

TEST(LargeBlockTest, NothingAskedOrTooMuchGivesAnEmptyBlock) {
    for (size_t asked : {size_t{0}, ~size_t{0}, ~size_t{0} - CLargeBlock::PageBytes / 2}) {
        CLargeBlock block(asked);
        EXPECT_EQ(block.Data(), nullptr) << asked;
        EXPECT_EQ(block.Size(), 0u) << asked;
    }
    CLargeBlock none;
    EXPECT_EQ(none.Data(), nullptr);
}

TEST(LargeBlockTest, MovingHandsTheMemoryOver) {
    CLargeBlock a(100);
    void* memory = a.Data();
    CLargeBlock b(std::move(a));
    EXPECT_EQ(b.Data(), memory);
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(a.Size(), 0u);
    CLargeBlock c(3 * CLargeBlock::PageBytes);
    c = std::move(b); // c's own memory is freed
    EXPECT_EQ(c.Data(), memory);
    EXPECT_EQ(c.Size(), CLargeBlock::PageBytes);
    EXPECT_EQ(b.Data(), nullptr);
}

} // namespace
