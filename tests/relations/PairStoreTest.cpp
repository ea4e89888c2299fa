// The storage of the relations made for every pair of objects: relations
// side by side, born as a new relation is, freed together, and the memory
// of a large block kept for the next relations.
#include "relations/PairStore.h"

#include <gtest/gtest.h>

#include <utility>

#include "relations/Relation.h"

namespace {

// A relation as it is born: nothing computed, weights 100, enabled.
void ExpectNew(const CSBinRelation& r) {
    EXPECT_EQ(r.m_RelationKind, RelationBinary);
    EXPECT_EQ(r.m_Enabled, 1);
    EXPECT_EQ(r.m_Topology, TopoNone);
    EXPECT_EQ(r.m_PairType, PairNone);
    EXPECT_EQ(r.m_TrueIntersectionCount, -1);
    EXPECT_EQ(r.Weight + r.TopoW + r.MetrW + r.DireW, 400);
    EXPECT_EQ(r.m_pObjA, nullptr);
    EXPECT_EQ(r.m_MetricValues, MetricValues{});
    EXPECT_TRUE(r.m_WorkRegionA.IsEmpty());
    EXPECT_TRUE(r.m_IntersectionRegions.empty());
    EXPECT_EQ(r.m_pDescription, nullptr);
}

// Gives every relation something of its own to free.
void Fill(CSBinRelation* first, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        CSBinRelation& r = first[k];
        r.m_WorkRegionA.AddPoint({static_cast<int32_t>(k), 1});
        r.m_IntersectionPoints.push_back({1, 2});
        r.m_IntersectionRegions.emplace_back().AddPoint({3, 4});
        r.Description().Topo = 2;
        r.m_Topology = TopoMeet;
    }
}

TEST(PairStoreTest, BlocksOfRelationsBornNewAndFreedTogether) {
    const size_t large = CLargeBlock::PageBytes / sizeof(CSBinRelation);
    EXPECT_FALSE(CPairStore::IsLarge(large - 1));
    EXPECT_EQ(CPairStore::IsLarge(large), CLargeBlock::HugePagesGiven());
    CPairStore store;
    EXPECT_EQ(store.Make(0), nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (size_t count : {size_t{1}, size_t{64}, large, large + 1000}) {
            SCOPED_TRACE(count);
            CSBinRelation* first = store.Make(count);
            ASSERT_NE(first, nullptr);
            ExpectNew(first[0]);
            ExpectNew(first[count - 1]);
            Fill(first, count);
        }
        // What the relations hold is freed with them (the leak checker
        // of the sanitised build sees it).
        store.Clear();
    }
}

TEST(PairStoreTest, TheMemoryOfALargeBlockServesTheNextRelations) {
    if (!CLargeBlock::HugePagesGiven()) GTEST_SKIP() << "large blocks come from the heap here";
    const size_t large = CLargeBlock::PageBytes / sizeof(CSBinRelation) * 3;
    CPairStore store;
    CSBinRelation* first = store.Make(large);
    ASSERT_NE(first, nullptr);
    Fill(first, large);
    store.Clear();
    // As many or fewer fit into the memory kept; the relations there are new.
    CSBinRelation* again = store.Make(large - 10);
    EXPECT_EQ(again, first);
    ExpectNew(again[0]);
    ExpectNew(again[large - 11]);
    // The memory is in use: a second block takes other memory.
    CSBinRelation* other = store.Make(large);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
}

TEST(PairStoreTest, ALargeBlockMadeOnSeveralThreadsHoldsOnlyNewRelations) {
    const size_t perPage = CLargeBlock::PageBytes / sizeof(CSBinRelation);
    // Pages of relations and a part page, on more threads than pages, as
    // many, and fewer; twice, the second time in the memory kept.
    for (const auto& [pages, threads] : {std::pair{3u, 8u}, {3u, 3u}, {5u, 2u}, {4u, 0u}}) {
        SCOPED_TRACE(testing::Message() << pages << " pages, " << threads << " threads");
        const size_t count = perPage * pages + 11;
        CPairStore store;
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            CSBinRelation* first = store.Make(count, threads);
            ASSERT_NE(first, nullptr);
            for (size_t k = 0; k < count; ++k) {
                ExpectNew(first[k]);
                if (testing::Test::HasFailure()) FAIL() << "relation " << k;
            }
            Fill(first, count);
            store.Clear();
        }
    }
}

TEST(PairStoreTest, RelationsHandedToAnotherStoreAreFreedThereAndTheirMemoryComesBack) {
    const size_t large = CLargeBlock::PageBytes / sizeof(CSBinRelation) + 7;
    CPairStore store;
    CSBinRelation* first = store.Make(large);
    ASSERT_NE(first, nullptr);
    Fill(first, large);
    Fill(store.Make(64), 64);
    EXPECT_EQ(store.Count(), large + 64);
    CPairStore freeing;
    store.MoveRelationsTo(freeing);
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(freeing.Count(), large + 64);
    // New relations are made at once, beside the ones handed over.
    CSBinRelation* beside = store.Make(8);
    ASSERT_NE(beside, nullptr);
    ExpectNew(beside[0]);
    freeing.Clear();
    EXPECT_EQ(freeing.Count(), 0u);
    store.KeepSpareOf(freeing);
    store.Clear();
    CSBinRelation* again = store.Make(large);
    ASSERT_NE(again, nullptr);
    ExpectNew(again[large - 1]);
    // Where large blocks have memory of their own, it is the memory freed
    // in the other store.
    if (CPairStore::IsLarge(large)) EXPECT_EQ(again, first);
}

} // namespace
