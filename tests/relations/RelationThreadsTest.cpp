// The relations' values computed on several threads are those of one
// thread: on seeded maps and mixed sketches of 25 to 400 objects, every
// relation (in list order) has the same value bit for bit, the typed lists,
// the objects' relation lists and the messages are the same and come in the
// same order, and the
// progress counts one step per relation and pass as before.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "relations/Relation.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/RelationFingerprint.h"
#include "support/SketchPen.h"

namespace {

struct Outcome {
    std::vector<uint64_t> relations; // one fingerprint per relation, in list order
    uint64_t document = 0;
    std::vector<std::string> messages;
    // Each object's relations, as places in the relation list.
    std::vector<std::vector<size_t>> objectRelations;
    // The places of the relations the network finds for the pairs of the
    // binary relations, in list order.
    std::vector<size_t> found;
    int progress = 0;
    unsigned threadsUsed = 0;
};

// The threads the relations are computed on, as set, until the end of
// the scope; saving on exit is off.
class ScopedRelationThreads {
public:
    explicit ScopedRelationThreads(int threads) : m_Before(GetPendrixApp().Settings().m_RelationThreads) {
        GetPendrixApp().Settings().m_SaveOnExit = 0;
        Set(threads);
    }
    ~ScopedRelationThreads() { GetPendrixApp().Settings().m_RelationThreads = m_Before; }
    ScopedRelationThreads(const ScopedRelationThreads&) = delete;
    ScopedRelationThreads& operator=(const ScopedRelationThreads&) = delete;
    void Set(int threads) { GetPendrixApp().Settings().m_RelationThreads = threads; }

private:
    int m_Before;
};

// How the relations are made again: not (Once), cleared and made once
// more with the first ones freed beside the second ones' making (Freed),
// cleared while the freeing is held and made after the hold (HeldThenMade),
// or made while it is still held, two holds deep (MadeWhileHeld).
enum Again { Once, Freed, HeldThenMade, MadeWhileHeld };

Outcome Process(bool map, int objects, uint32_t seed, int threads, Again again = Once) {
    struct FixedClock {
        FixedClock() { Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0}); }
        ~FixedClock() { Clock::SetFixedUtc(std::nullopt); }
    } clock;
    ScopedRelationThreads restore(threads);
    ScopedMessageCapture messages;
    auto doc = std::make_unique<CPendrixDoc>();
    SketchPen sketch(*doc, 17 + seed);
    sketch.synth.jitter = 1;
    if (map)
        DrawMap(sketch, objects, seed);
    else
        DrawMixedSketch(sketch, objects, seed);
    doc->OnUpdateAllObjects();
    messages.Clear();
    std::optional<CRelationNetwork::FreeingHold> outer, inner;
    if (again != Once) {
        doc->ProcessRelations();
        EXPECT_GE(doc->Network().AllRelations().size(), 256u);
        if (again != Freed) outer.emplace(doc->Network());
        if (again == MadeWhileHeld) inner.emplace(doc->Network());
        doc->Network().ClearRelations();
        // Nothing names a cleared relation, at once.
        EXPECT_TRUE(doc->Network().AllRelations().empty());
        for (const auto& o : doc->Sketch().Objects()) {
            EXPECT_TRUE(o->m_Relations.empty());
            EXPECT_TRUE(o->m_RelatedObjects.empty());
        }
        messages.Clear();
        if (again == HeldThenMade) outer.reset();
    }
    doc->Network().ResetProgressCounter();
    doc->ProcessRelations();
    inner.reset();
    outer.reset();
    Outcome out;
    for (CSRelation* r : doc->Network().AllRelations()) {
        RelationFingerprint f;
        if (r && r->m_RelationKind == RelationBinary) f.AddRelation(*static_cast<CSBinRelation*>(r));
        out.relations.push_back(f.Value());
    }
    std::unordered_map<const CSRelation*, size_t> place;
    for (CSRelation* r : doc->Network().AllRelations())
        place.emplace(r, place.size());
    for (const auto& o : doc->Sketch().Objects()) {
        std::vector<size_t>& listed = out.objectRelations.emplace_back();
        for (const CSRelation* r : o->m_Relations)
            listed.push_back(place.count(r) ? place.at(r) : SIZE_MAX);
    }
    for (CSRelation* r : doc->Network().AllRelations()) {
        if (!r || r->m_RelationKind != RelationBinary) continue;
        const auto* pair = static_cast<const CSBinRelation*>(r);
        const CSRelation* f = doc->Network().FindRelation(pair->m_pObjA, pair->m_pObjB);
        out.found.push_back(place.count(f) ? place.at(f) : SIZE_MAX);
    }
    RelationFingerprint all;
    all.AddDocument(*doc);
    out.document = all.Value();
    out.messages = messages.Texts();
    out.progress = doc->Network().ProgressCounter();
    out.threadsUsed = doc->Network().PairThreadsUsed();
    return out;
}

struct ThreadCase {
    bool map;
    int objects;
    uint32_t seed;
};

class RelationThreads : public testing::TestWithParam<ThreadCase> {
protected:
    ScopedAppFolder m_Folder;
};

TEST_P(RelationThreads, SeveralThreadsGiveTheValuesOfOne) {
    const ThreadCase& c = GetParam();
    const Outcome one = Process(c.map, c.objects, c.seed, 1);
    EXPECT_EQ(one.threadsUsed, 1u);
    ASSERT_FALSE(one.relations.empty());
    EXPECT_EQ(one.progress, 3 * static_cast<int>(one.relations.size()));
    for (int threads : {3, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const Outcome many = Process(c.map, c.objects, c.seed, threads);
        EXPECT_GT(many.threadsUsed, 1u);
        ASSERT_EQ(many.relations.size(), one.relations.size());
        for (size_t k = 0; k < one.relations.size(); ++k)
            ASSERT_EQ(many.relations[k], one.relations[k]) << "relation " << k;
        EXPECT_EQ(many.document, one.document);
        EXPECT_EQ(many.messages, one.messages);
        EXPECT_EQ(many.objectRelations, one.objectRelations);
        EXPECT_EQ(many.found, one.found);
        EXPECT_EQ(many.progress, one.progress);
    }
}

TEST(RelationsMadeAgain, ClearedRelationsFreedBesideTheNextGiveTheSameValues) {
    ScopedAppFolder folder;
    const Outcome first = Process(true, 60, 4, 3);
    ASSERT_FALSE(first.relations.empty());
    for (Again way : {Freed, HeldThenMade, MadeWhileHeld}) {
        SCOPED_TRACE(testing::Message() << "way " << way);
        const Outcome again = Process(true, 60, 4, 3, way);
        EXPECT_EQ(again.relations, first.relations);
        EXPECT_EQ(again.document, first.document);
        EXPECT_EQ(again.messages, first.messages);
        EXPECT_EQ(again.objectRelations, first.objectRelations);
        EXPECT_EQ(again.found, first.found);
        EXPECT_EQ(again.progress, first.progress);
    }
}

// The pairs as CollectObjectPairs leaves them: the objects of each relation
// in list order, each object's relations and what the network finds for
// each pair, as places in the list.
std::vector<size_t> PairsOf(CPendrixDoc& doc) {
    std::vector<size_t> out;
    std::unordered_map<const CSRelation*, size_t> place;
    for (CSRelation* r : doc.Network().AllRelations()) {
        place.emplace(r, place.size());
        const auto* pair = r && r->m_RelationKind == RelationBinary ? static_cast<const CSBinRelation*>(r) : nullptr;
        out.push_back(pair && pair->m_pObjA ? static_cast<size_t>(pair->m_pObjA->m_ID) : SIZE_MAX);
        out.push_back(pair && pair->m_pObjB ? static_cast<size_t>(pair->m_pObjB->m_ID) : SIZE_MAX);
    }
    auto placeOf = [&place](const CSRelation* r) { return place.count(r) ? place.at(r) : SIZE_MAX; };
    for (const auto& o : doc.Sketch().Objects()) {
        out.push_back(o->m_Relations.size());
        out.push_back(static_cast<size_t>(o->m_Active));
        for (const CSRelation* r : o->m_Relations)
            out.push_back(placeOf(r));
    }
    for (CSRelation* r : doc.Network().AllRelations()) {
        const auto* pair = static_cast<const CSBinRelation*>(r);
        out.push_back(placeOf(doc.Network().FindRelation(pair->m_pObjA, pair->m_pObjB)));
        out.push_back(placeOf(doc.Network().FindRelation(pair->m_pObjB, pair->m_pObjA)));
    }
    return out;
}

// A drawn map of analysed objects, numbered as processing numbers them.
std::unique_ptr<CPendrixDoc> NumberedMap(uint32_t penSeed, int objects, uint32_t seed) {
    auto doc = std::make_unique<CPendrixDoc>();
    SketchPen sketch(*doc, penSeed);
    sketch.synth.jitter = 1;
    DrawMap(sketch, objects, seed);
    doc->OnUpdateAllObjects();
    doc->NumberObjects();
    return doc;
}

TEST(PairsOnThreads, PairsMadeOnSeveralThreadsAreListedAsOnOne) {
    ScopedAppFolder folder;
    ScopedRelationThreads threads(1);
    ScopedMessageCapture messages;
    auto doc = NumberedMap(23, 300, 6);
    messages.Clear();
    std::vector<size_t> one;
    for (int count : {1, 2, 5, 0}) {
        SCOPED_TRACE(testing::Message() << count << " threads");
        threads.Set(count);
        doc->Network().ClearRelations();
        for (const auto& o : doc->Sketch().Objects())
            o->m_Active = 0;
        doc->Network().CollectObjectPairs();
        // Enough relations to be made on several threads, in a block of
        // their own where the system gives one.
        ASSERT_GT(doc->Network().AllRelations().size(), 32768u);
        if (count == 1)
            one = PairsOf(*doc);
        else
            EXPECT_EQ(PairsOf(*doc), one);
    }
    EXPECT_TRUE(messages.Texts().empty());
}

// The lists the active list is built into, as places in the relation
// list: each object's relations and Voronoi neighbours, the typed lists,
// and the objects' flags.
std::vector<size_t> ListsOf(CPendrixDoc& doc) {
    std::vector<size_t> out;
    std::unordered_map<const CSRelation*, size_t> place;
    for (CSRelation* r : doc.Network().AllRelations())
        place.emplace(r, place.size());
    auto placeOf = [&place](const CSRelation* r) { return place.count(r) ? place.at(r) : SIZE_MAX; };
    for (const auto& o : doc.Sketch().Objects()) {
        out.push_back(o->m_Relations.size());
        for (const CSRelation* r : o->m_Relations)
            out.push_back(placeOf(r));
        out.push_back(o->m_VoronoiNeighbors.size());
        for (int id : o->m_VoronoiNeighbors)
            out.push_back(static_cast<size_t>(id));
        out.push_back(static_cast<size_t>(o->m_Active));
    }
    for (const RelationList& list : doc.Network().Lists()) {
        out.push_back(list.size());
        for (const CSRelation* r : list)
            out.push_back(placeOf(r));
    }
    return out;
}

// The objects' relation lists left empty by the making of the pairs end as
// they end when filled at once, once the active list is built: for every
// choice of lists that make it, on one thread and on several, and with an
// object the network does not keep (whose list it must fill).
TEST(PairsOnThreads, ObjectListsLeftToTheActiveListEndAsListsFilledAtOnce) {
    ScopedAppFolder folder;
    ScopedRelationThreads threads(1);
    ScopedMessageCapture messages;
    auto doc = NumberedMap(29, 300, 7);
    messages.Clear();
    auto lists = [&doc](CRelationNetwork::ObjectLists made) {
        CRelationNetwork& network = doc->Network();
        network.ClearRelations();
        network.CollectObjectPairs(made);
        if (made == CRelationNetwork::ObjectLists::LeftToActiveList && doc->Sketch().Objects().front()->m_pSketch)
            for (const auto& o : doc->Sketch().Objects())
                EXPECT_TRUE(o->m_Relations.empty());
        network.RebuildRelationLists();
        network.BuildActiveRelationList();
        return ListsOf(*doc);
    };
    const int method = doc->m_Query.m_RLMethod;
    CSObject& first = *doc->Sketch().Objects().front();
    const CSketch* sketchOfFirst = first.m_pSketch;
    struct Case {
        int threads;
        int lists; // m_RLMethod
        bool kept;
    };
    for (const Case& c : {Case{1, 1, true}, Case{0, 0, true}, Case{0, 1, true}, Case{0, 3, true}, Case{0, 7, true},
                          Case{0, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, lists " << c.lists << (c.kept ? "" : ", one not kept"));
        first.m_pSketch = c.kept ? sketchOfFirst : nullptr;
        threads.Set(c.threads);
        doc->m_Query.m_RLMethod = c.lists;
        const std::vector<size_t> filled = lists(CRelationNetwork::ObjectLists::Filled);
        ASSERT_GT(doc->Network().AllRelations().size(), 32768u);
        EXPECT_EQ(lists(CRelationNetwork::ObjectLists::LeftToActiveList), filled);
    }
    first.m_pSketch = sketchOfFirst;
    doc->m_Query.m_RLMethod = method;
    EXPECT_TRUE(messages.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Sketches, RelationThreads,
                         testing::Values(ThreadCase{true, 25, 3}, ThreadCase{false, 25, 4},
                                         ThreadCase{true, 60, 4}, ThreadCase{false, 100, 3},
                                         ThreadCase{true, 200, 3}, ThreadCase{true, 400, 5}),
                         [](const testing::TestParamInfo<ThreadCase>& info) {
                             return std::string(info.param.map ? "Map" : "Mixed") +
                                    std::to_string(info.param.objects) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

} // namespace
