/*
 * Checks the 15-bit random numbers for range, even spread and repeatability by seed. The free
 * functions share one global sequence, so a test seeds it before relying on its values, while a
 * sequence object keeps a state of its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Random.h"

namespace {

std::vector<int> Draw(uint32_t seed, size_t n) {
    SeedRand15(seed);
    std::vector<int> v(n);
    for (int& x : v)
        x = Rand15();
    return v;
}

TEST(Rand15, FifteenBitRangeOverManyDraws) {
    SeedRand15(1);
    const int draws = 1 << 20;
    int lo = RAND15_MAX, hi = 0;
    long long sum = 0;
    std::vector<int> buckets(16, 0);
    for (int i = 0; i < draws; ++i) {
        int v = Rand15();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, RAND15_MAX);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
        // The shift keeps the top four of 15 bits: 32767 >> 11 is 15, so 16 buckets cover 2048
        // values each.
        ++buckets[static_cast<size_t>(v >> 11)];
    }
    EXPECT_EQ(RAND15_MAX, 32767);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, RAND15_MAX);
    EXPECT_NEAR(static_cast<double>(sum) / draws, RAND15_MAX / 2.0, 100.0);
    // 2^20 draws over 16 buckets make 65536 expected in each, with a tolerance of 6553, about a
    // tenth.
    for (int b : buckets)
        EXPECT_NEAR(b, draws / 16, draws / 160);
}

TEST(Rand15, SameSeedSameSequence) {
    const uint32_t seeds[] = {0u, 1u, 12345u, 0xFFFFFFFFu};
    for (uint32_t seed : seeds) {
        std::vector<int> a = Draw(seed, 1000);
        std::vector<int> b = Draw(seed, 1000);
        EXPECT_EQ(a, b) << seed;
    }
    EXPECT_NE(Draw(1, 100), Draw(2, 100));

    // Seeding restarts the sequence in the middle of another one.
    SeedRand15(77);
    int first = Rand15();
    for (int i = 0; i < 50; ++i)
        Rand15();
    SeedRand15(77);
    EXPECT_EQ(Rand15(), first);
}

TEST(Rand15, ASequenceOfItsOwnGivesTheSharedValuesUndisturbed) {
    const std::vector<int> shared = Draw(4711, 20);
    CRand15Sequence own(4711);
    std::vector<int> values;
    for (int i = 0; i < 20; ++i) {
        values.push_back(own.Next());
        // Reseeding between the draws would spoil the values if the object used the shared state.
        SeedRand15(static_cast<uint32_t>(i)); // restarting the shared one
    }
    EXPECT_EQ(values, shared);
}

} // namespace
