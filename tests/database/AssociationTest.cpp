// The association of sketch objects with stored objects: ranking, the
// greedy pairing from the best score down, the two scale estimates, the
// association threshold, the records kept and dropped, the score list
// order, and the greedy pairing against the best pairing found by trying
// every one.
#include "database/Association.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "database/Similarity.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"
#include "relations/RelationNetwork.h"
#include "support/DocTestSupport.h"

namespace {

const char* const InvalidScoreText = "Error in CSObject::RankDBRecord()\nInvalid Similarity Value!";

// A well-formed description of one element: sides a and b, the total (area
// of a region, length of a line) and the turn counts and sums.
CObjDescription Description(int type, double a, double b, double total, int turns = 4) {
    CObjDescription d;
    d.Type = type;
    d.Cnt = 1;
    d.Weight = 100;
    d.TMBR_A = a;
    d.TMBR_B = b;
    d.AreaLength = {total, total};
    d.TMBRRatio = {std::min(a, b) / std::max(a, b)};
    d.AngularSum = {90.0 * turns};
    d.DirChangeSum = {90.0 * turns};
    d.PerpAngleCount = {turns};
    d.DirChangeCount = {0};
    d.AbsDirChangeCount = {turns};
    return d;
}

CObjDescription Region(double a, double b) {
    return Description(ObjRegion, a, b, a * b);
}
CObjDescription Line(double length) {
    return Description(ObjLine, length, length / 10, length, 1);
}

// Long and thin, with many turns: far from any plain stored region.
CObjDescription Wiggly() {
    CObjDescription d = Description(ObjRegion, 10, 1000, 10000, 40);
    d.DirChangeCount = {30};
    return d;
}

CObjDescription Stored(CObjDescription d, int id) {
    d.ID = id;
    return d;
}

class AssociationTest : public ::testing::Test {
protected:
    // A sketch object numbered id whose description is d; its area and
    // length are those of the description.
    CSObject* Add(int id, const CObjDescription& d, int type = -2) {
        auto o = doc.Sketch().NewObject();
        o->m_Type = type == -2 ? d.Type : type;
        o->m_ID = id;
        o->m_Description = d;
        o->m_Description.ID = id;
        o->m_Description.Type = o->m_Type;
        const double total = d.AreaLength.empty() ? 0.0 : d.AreaLength.front();
        if (o->m_Type == ObjRegion) o->m_Area = total;
        if (o->m_Type == ObjLine) o->m_DescriptionLength = total;
        return doc.Sketch().AddObject(std::move(o));
    }
    CDBRecord& AddRecord(std::vector<CObjDescription> stored, const std::string& name = "db1.dmp") {
        CDBRecord r;
        r.m_FileName = name;
        r.m_ObjDescriptions = std::move(stored);
        doc.Session().Records().push_back(std::move(r));
        return doc.Session().Records().back();
    }
    int Count(const std::string& text) const {
        return static_cast<int>(std::count(messages.Texts().begin(), messages.Texts().end(), text));
    }

    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
};

// ---- score lists ----

TEST(ScoreListTest, SortsHighestFirstAndKeepsTheOrderOfEqualScores) {
    struct Case {
        const char* name;
        std::vector<double> scores;
        std::vector<int> order; // items after sorting
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"one", {0.3}, {0}},
        {"ascending", {0.1, 0.2, 0.3}, {2, 1, 0}},
        {"ties keep their order", {0.5, 0.7, 0.5, 0.7}, {1, 3, 0, 2}},
        {"zeros last", {0.0, 0.9, 0.0}, {1, 0, 2}},
        {"all equal", {0.4, 0.4, 0.4}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::list<ScoreEntry> list;
        for (size_t i = 0; i < c.scores.size(); ++i)
            list.push_back({static_cast<int>(i), c.scores[i]});
        SortScoreList(list);
        std::vector<int> items;
        for (const ScoreEntry& e : list)
            items.push_back(e.Item);
        EXPECT_EQ(items, c.order) << c.name;
    }
}

// The list built by insertion from the back, word for word, against the
// library's stable sort that stands in for it; with a score that is no
// number only the insertion decides.
std::list<ScoreEntry> InsertedFromTheBack(std::list<ScoreEntry> list) {
    if (list.size() < 2) return list;
    std::list<ScoreEntry> sorted{list.back()};
    for (auto it = std::next(list.rbegin()); it != list.rend(); ++it) {
        auto before = std::find_if(sorted.begin(), sorted.end(),
                                   [&](const ScoreEntry& e) { return !(e.Score > it->Score); });
        sorted.insert(before, *it);
    }
    return sorted;
}

TEST(ScoreListTest, EqualsInsertionFromTheBackOnSeededLists) {
    std::mt19937 random(19);
    for (int round = 0; round < 300; ++round) {
        std::list<ScoreEntry> list;
        const int n = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < n; ++i) {
            // Few distinct values, so that ties are common.
            double score = std::uniform_int_distribution<int>(0, 8)(random) / 8.0;
            if (round % 10 == 9 && i % 7 == 3) score = std::numeric_limits<double>::quiet_NaN();
            list.push_back({i, score});
        }
        const std::list<ScoreEntry> expected = InsertedFromTheBack(list);
        // The candidate lists are arrays: the same order.
        std::vector<ScoreEntry> array(list.begin(), list.end());
        SortScoreList(list);
        SortScoreList(array);
        ASSERT_EQ(list.size(), expected.size());
        ASSERT_EQ(array.size(), expected.size());
        auto e = expected.begin();
        auto a = array.begin();
        for (const ScoreEntry& got : list) {
            EXPECT_EQ(a++->Item, e->Item) << "round " << round;
            EXPECT_EQ(got.Item, (e++)->Item) << "round " << round;
        }
    }
}

TEST(ScoreListTest, CompareScoreOrdersAscending) {
    EXPECT_LT(CompareScore({0, 0.2}, {1, 0.5}), 0);
    EXPECT_EQ(CompareScore({0, 0.5}, {1, 0.5}), 0);
    EXPECT_GT(CompareScore({0, 0.9}, {1, 0.5}), 0);
}

TEST(ScoreListTest, RelationListIndexOfAnUnknownKindIsTheVoronoiSlot) {
    EXPECT_EQ(GetRelationListIndex(3), 1);
    EXPECT_EQ(GetRelationListIndex(ListActive), 0);
    EXPECT_EQ(GetRelationListIndex(ListAll), 4);
}

// ---- ranking and pairing ----

TEST_F(AssociationTest, TheHigherScoreWinsAContestedStoredRegion) {
    CSObject* a = Add(0, Region(100, 50));
    CSObject* b = Add(1, Region(130, 50));
    CDBRecord& record = AddRecord({Stored(Region(100, 50), 7), Stored(Region(200, 50), 8)});
    // The premise: both rank stored 7 first, a by more.
    const double a7 = GetGeometrySimilarity(&a->m_Description, &record.m_ObjDescriptions[0], 1.0, 1);
    const double b7 = GetGeometrySimilarity(&b->m_Description, &record.m_ObjDescriptions[0], 1.0, 1);
    const double b8 = GetGeometrySimilarity(&b->m_Description, &record.m_ObjDescriptions[1], 1.0, 1);
    ASSERT_GT(a7, b7);
    ASSERT_GT(b7, b8);

    for (CSObject* o : {a, b})
        o->RankDBRecord(record, 1.0);
    ASSERT_EQ(b->m_RankList.front().Item, 0);
    doc.Session().AssignObjects(record);
    EXPECT_EQ(record.m_KeyArray, (std::vector<int>{7, 8}));
    EXPECT_DOUBLE_EQ(a->m_MatchValue, a7);
    EXPECT_DOUBLE_EQ(b->m_MatchValue, b8);
    // The stored region a won left b's list; b took its next candidate.
    EXPECT_EQ(b->m_RankList.size(), 1u);
    EXPECT_TRUE(a->m_Assigned && b->m_Assigned);
}

TEST_F(AssociationTest, ALineAndARegionNeverPair) {
    CSObject* line = Add(0, Line(300));
    CDBRecord& record = AddRecord({Stored(Region(300, 10), 0)});
    EXPECT_EQ(GetGeometrySimilarity(&line->m_Description, &record.m_ObjDescriptions[0], 1.0, 1), 0.0);
    EXPECT_EQ(doc.Session().AssociateDBObjects(), 1);
    EXPECT_EQ(record.m_KeyArray, (std::vector<int>{-1}));
    EXPECT_EQ(line->m_MatchValue, 0.0);
    EXPECT_EQ(record.m_GeometrySim, 0.0);
}

TEST_F(AssociationTest, TheThresholdDropsPairsNotAboveItsNinetieth) {
    struct Case {
        int threshold;
        double match;
        bool kept;
    };
    const Case cases[] = {
        {40, 0.44, false}, {40, 0.45, true}, {40, 0.4444, false}, {40, 40 / 90.0, false},
        {90, 1.0, false},  {0, 0.0, false},  {0, 0.01, true},     {100, 1.0, false},
    };
    CSObject* o = Add(0, Region(10, 10));
    CDBRecord& record = AddRecord({Stored(Region(10, 10), 3)});
    for (const Case& c : cases) {
        doc.m_Query.m_ObjAssessThreshold = c.threshold;
        record.m_KeyArray = {3};
        o->m_MatchValue = c.match;
        doc.Session().ApplyAssignmentThreshold(record);
        EXPECT_EQ(record.GetMatch(0), c.kept ? 3 : -1) << c.threshold << " " << c.match;
        EXPECT_EQ(o->m_MatchValue, c.match) << "an active object keeps its match value";
    }
    // An inactive object loses its match value, and the stored object its
    // similarity, but keeps the pair.
    o->m_Active = 0;
    o->m_MatchValue = 0.9;
    record.m_KeyArray = {3};
    record.m_ObjDescriptions.Unindexed(0).ObjSim = 0.9;
    doc.Session().ApplyAssignmentThreshold(record);
    EXPECT_EQ(o->m_MatchValue, 0.0);
    EXPECT_EQ(record.m_ObjDescriptions[0].ObjSim, 0.0);
    EXPECT_EQ(record.GetMatch(0), 3);
}

TEST_F(AssociationTest, RecordsStayUnlessTheSketchHasNoObjects) {
    struct Case {
        const char* name;
        std::vector<CObjDescription> sketch; // types as given
        std::vector<int> types;
        int kept;
    };
    const Case cases[] = {
        // Scores far below the threshold: every pair dropped, the records kept.
        {"no pair kept", {Wiggly()}, {ObjRegion}, 2},
        {"text only", {Region(50, 50), Region(50, 50)}, {ObjText, ObjText}, 2},
        {"no objects", {}, {}, 0},
    };
    for (const Case& c : cases) {
        doc.ClearSketch();
        doc.Session().Records().clear();
        for (size_t i = 0; i < c.sketch.size(); ++i)
            Add(static_cast<int>(i) + (c.types[i] == ObjText ? 1000 : 0), c.sketch[i], c.types[i]);
        AddRecord({Stored(Region(900, 700), 0), Stored(Line(5000), 1)}, "a.dmp");
        AddRecord({Stored(Region(800, 900), 0)}, "b.dmp");
        EXPECT_EQ(doc.Session().AssociateDBObjects(), c.kept) << c.name;
        ASSERT_EQ(static_cast<int>(doc.Session().Records().size()), c.kept) << c.name;
        for (const CDBRecord& r : doc.Session().Records())
            EXPECT_EQ(r.m_KeyArray, std::vector<int>(c.sketch.size(), -1)) << c.name;
    }
}

TEST_F(AssociationTest, AssociationOfAWholeRecord) {
    // Two regions and a line drawn at twice the stored size: the initial
    // scale finds it, and every object finds its own stored object again.
    CSObject* big = Add(0, Region(400, 200));
    CSObject* small = Add(1, Region(100, 60));
    CSObject* line = Add(2, Line(800));
    CDBRecord& record =
        AddRecord({Stored(Line(400), 12), Stored(Region(50, 30), 11), Stored(Region(200, 100), 10)});
    EXPECT_EQ(doc.Session().AssociateDBObjects(), 1);
    EXPECT_EQ(record.m_KeyArray, (std::vector<int>{10, 11, 12}));
    EXPECT_DOUBLE_EQ(record.m_Scale, 2.0);
    for (const CSObject* o : {big, small, line})
        EXPECT_DOUBLE_EQ(o->m_MatchValue, 1.0);
    EXPECT_DOUBLE_EQ(record.m_GeometrySim, 1.0);
    for (const CObjDescription& d : record.m_ObjDescriptions)
        EXPECT_DOUBLE_EQ(d.ObjSim, 1.0);
    EXPECT_TRUE(messages.Texts().empty());
}

// ---- scales ----

TEST_F(AssociationTest, ScaleFromThePairs) {
    Add(0, Region(2, 2)); // area 4
    Add(1, Region(1, 1)); // area 1
    Add(2, Line(30));
    Add(3, Region(10, 10), ObjRegion);
    CDBRecord& record = AddRecord({Stored(Region(1, 1), 5), Stored(Region(1, 1), 6), Stored(Line(10), 7)});
    struct Case {
        const char* name;
        std::vector<int> keys;
        double scale;
    };
    const Case cases[] = {
        {"two regions, ratios 4 and 1", {5, 6, -1, -1}, std::sqrt(2.5)},
        {"a line of ratio 3", {-1, -1, 7, -1}, 3.0},
        {"both kinds", {5, 6, 7, -1}, (2 * std::sqrt(2.5) + 3.0) / 3},
        {"no pair", {-1, -1, -1, -1}, 1.0},
        {"an id naming no object", {99, -1, -1, -1}, 1.0},
        {"a region paired with a line", {7, -1, -1, -1}, 1.0},
        {"a Key Array shorter than the sketch", {5}, 2.0},
    };
    for (const Case& c : cases) {
        record.m_KeyArray = c.keys;
        record.m_Scale = 0.0;
        EXPECT_DOUBLE_EQ(doc.Session().GetScale(record), c.scale) << c.name;
        EXPECT_DOUBLE_EQ(record.m_Scale, c.scale) << c.name;
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(AssociationTest, InitialScaleFromTheMeanSizes) {
    struct Case {
        const char* name;
        std::vector<CObjDescription> sketch;
        std::vector<CObjDescription> stored;
        double scale;
    };
    const Case cases[] = {
        {"areas: square root of the ratio of the means",
         {Region(4, 4), Region(2, 2)},
         {Region(1, 2)},
         std::sqrt(5.0)},
        {"lengths: the ratio of the means", {Line(30)}, {Line(10), Line(20)}, 2.0},
        // Weights 1 + 1 (lengths) and 1 + 1 (areas).
        {"both kinds by their numbers",
         {Line(30), Region(4, 4)},
         {Line(10), Region(1, 1)},
         (2 * 3.0 + 2 * 4.0) / 4},
        {"nothing in common", {Line(30)}, {Region(1, 1)}, 1.0},
        {"zero sizes do not count", {Region(0, 0), Region(2, 2)}, {Region(1, 1), Region(0, 5)}, 2.0},
        {"no stored objects", {Region(2, 2)}, {}, 1.0},
    };
    for (const Case& c : cases) {
        doc.ClearSketch();
        doc.Session().Records().clear();
        for (size_t i = 0; i < c.sketch.size(); ++i)
            Add(static_cast<int>(i), c.sketch[i]);
        CDBRecord& record = AddRecord(c.stored);
        record.m_Scale = 0.0;
        EXPECT_DOUBLE_EQ(doc.Session().ComputeScale(record), c.scale) << c.name;
        EXPECT_DOUBLE_EQ(record.m_Scale, c.scale) << c.name;
    }
    // An inactive object takes no part.
    doc.ClearSketch();
    Add(0, Line(30))->m_Active = 0;
    Add(1, Line(10));
    EXPECT_DOUBLE_EQ(doc.Session().ComputeScale(AddRecord({Line(10)})), 1.0);
}

TEST_F(AssociationTest, ScalesOfSizesTooSmallToMeasureStayUsable) {
    // A stored total that divides a sketch length into infinity: the scale
    // is no number then, and the sketch is taken at the stored size.
    Add(0, Line(1e300));
    CDBRecord& record = AddRecord({Stored(Line(1e-300), 0)});
    EXPECT_EQ(doc.Session().ComputeScale(record), 1.0);
    record.m_KeyArray = {0};
    EXPECT_EQ(doc.Session().GetScale(record), 1.0);
}

// ---- messages and odd input ----

TEST_F(AssociationTest, MessagesOfTheAssociation) {
    EXPECT_EQ(doc.Session().AssociateDBObjects(), 0);
    EXPECT_EQ(doc.Session().ReAssociateDBObjects(), 0);
    CDBRecord empty;
    EXPECT_EQ(doc.Session().GetScale(empty), 1.0);
    EXPECT_EQ(doc.Session().GetObjDescrPtr(0), nullptr);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "Error in CPendrixDoc::AssociateDBObjects()\nThere are no DB Records to be processed",
                  "Error in CPendrixDoc::ReAssociateDBObjects()\nNo DB Records in List",
                  "Error in CPendrixDoc::GetScale()\nThere are no DB Records of Objects",
                  "Error in CPendrixDoc::GetObjDescrPtr()!\nNo Objects in List"}));
}

TEST_F(AssociationTest, AnInvalidScoreIsReportedOncePerQueryAndSkipped) {
    // A sketch description with negative sides scores below 0 against every
    // stored region of every record.
    CObjDescription odd = Region(10, 10);
    odd.TMBR_A = odd.TMBR_B = -1e6;
    Add(0, odd);
    Add(1, Region(10, 10));
    for (int r = 0; r < 3; ++r)
        AddRecord({Stored(Region(10, 10), 0), Stored(Region(10, 10), 1)}, "db" + std::to_string(r));
    EXPECT_EQ(doc.Session().AssociateDBObjects(), 3);
    EXPECT_EQ(Count(InvalidScoreText), 1);
    for (const CDBRecord& r : doc.Session().Records()) {
        EXPECT_EQ(r.GetMatch(0), -1);
        EXPECT_EQ(r.GetMatch(1), 0);
    }
    // Outside a query each ranking reports for itself.
    messages.Clear();
    doc.Sketch().FirstObject()->RankDBRecord(doc.Session().Records().front(), 1.0);
    EXPECT_EQ(Count(InvalidScoreText), 2);
    EXPECT_TRUE(doc.Sketch().FirstObject()->m_RankList.empty());
}

TEST_F(AssociationTest, AnObjectWithoutASlotInTheKeyArrayIsAssignedOnce) {
    // Numbered beyond the sketch (the numbering is stale): the pairing ends
    // and the next object still gets its pair.
    CSObject* stale = Add(5, Region(10, 10));
    CSObject* other = Add(0, Region(20, 20));
    CDBRecord& record = AddRecord({Stored(Region(10, 10), 3), Stored(Region(20, 20), 4)});
    for (CSObject* o : {stale, other})
        o->RankDBRecord(record, 1.0);
    doc.Session().AssignObjects(record);
    EXPECT_EQ(record.m_KeyArray, (std::vector<int>{4, -1}));
    EXPECT_TRUE(stale->m_Assigned);
    EXPECT_DOUBLE_EQ(stale->m_MatchValue, 1.0);
}

TEST_F(AssociationTest, ReassociationRecomputesTheMatchValuesOfTheHeldPairs) {
    CSObject* a = Add(0, Region(100, 50));
    CSObject* b = Add(1, Wiggly());
    CSObject* off = Add(2, Region(40, 40));
    off->m_Active = 0;
    CDBRecord& record = AddRecord({Stored(Region(100, 50), 0), Stored(Wiggly(), 1), Stored(Region(9, 9), 2)});
    ASSERT_EQ(doc.Session().AssociateDBObjects(), 1);
    ASSERT_EQ(record.m_KeyArray, (std::vector<int>{0, 1, -1}));
    // By hand: a and b swap their stored objects, the inactive one gets 2.
    record.m_KeyArray = {1, 0, 2};
    record.m_Selected = 1;
    AddRecord({}, "unselected.dmp").m_KeyArray = {};
    EXPECT_EQ(doc.Session().ReAssociateDBObjects(), 1);
    // At the scale of the swapped pairs, areas 5000 to 10000 and back.
    const double scale = std::sqrt((5000.0 / 10000 + 10000.0 / 5000) / 2);
    const double ab = GetGeometrySimilarity(&a->m_Description, &record.m_ObjDescriptions[1], scale, 1);
    EXPECT_DOUBLE_EQ(a->m_MatchValue, ab);
    EXPECT_DOUBLE_EQ(record.m_ObjDescriptions[1].ObjSim, ab);
    EXPECT_EQ(off->m_MatchValue, 0.0);
    EXPECT_EQ(record.m_ObjDescriptions[2].ObjSim, 0.0);
    // Both swapped pairs score below the threshold and are dropped.
    ASSERT_LT(ab, 0.4444);
    EXPECT_EQ(record.GetMatch(0), -1);
    EXPECT_EQ(record.GetMatch(1), -1);
    EXPECT_EQ(record.m_GeometrySim, 0.0);
    EXPECT_EQ(Count("Error in CPendrixDoc::ReAssociateDBObjects()\nRecords with empty Key Array found"), 1);
    (void)b;
}

// ---- greedy against the best pairing ----

// The best total score of a pairing of n objects with m stored objects,
// each used once, tried over every injective choice.
double BestPairing(const std::vector<std::vector<double>>& score, std::vector<int>& best) {
    const int n = static_cast<int>(score.size());
    const int m = static_cast<int>(score.front().size());
    std::vector<int> choice(static_cast<size_t>(n), -1);
    std::vector<bool> used(static_cast<size_t>(m), false);
    double bestTotal = -1.0;
    std::function<void(int, double)> walk = [&](int i, double total) {
        if (i == n) {
            if (total > bestTotal) {
                bestTotal = total;
                best = choice;
            }
            return;
        }
        for (int j = 0; j < m; ++j) {
            if (used[static_cast<size_t>(j)]) continue;
            used[static_cast<size_t>(j)] = true;
            choice[static_cast<size_t>(i)] = j;
            walk(i + 1, total + score[static_cast<size_t>(i)][static_cast<size_t>(j)]);
            used[static_cast<size_t>(j)] = false;
        }
        choice[static_cast<size_t>(i)] = -1;
    };
    walk(0, 0.0);
    return bestTotal;
}

// The greedy pairing of the score table through AssignObjects: the
// objects' candidate lists hold the table's rows.
std::vector<int> GreedyPairing(CPendrixDoc& doc, CDBRecord& record,
                               const std::vector<std::vector<double>>& score) {
    doc.Session().ClearCandidates();
    record.m_KeyArray.clear();
    size_t i = 0;
    for (const auto& o : doc.Sketch().Objects()) {
        for (size_t j = 0; j < score[i].size(); ++j)
            o->m_RankList.push_back({static_cast<int>(j), score[i][j]});
        SortScoreList(o->m_RankList);
        ++i;
    }
    doc.Session().AssignObjects(record);
    return record.m_KeyArray;
}

TEST_F(AssociationTest, GreedyEqualsTheBestPairingWhereTheChoiceIsClear) {
    std::mt19937 random(2024);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    for (int round = 0; round < 120; ++round) {
        const int n = 1 + round % 8;
        const int m = n + round % 2;
        doc.ClearSketch();
        doc.Session().Records().clear();
        std::vector<CObjDescription> stored;
        for (int j = 0; j < m; ++j)
            stored.push_back(Stored(Region(1, 1), j));
        CDBRecord& record = AddRecord(stored);
        for (int i = 0; i < n; ++i)
            Add(i, Region(1, 1));
        // Each object's own stored object clearly ahead of every other
        // score of its row and column.
        std::vector<int> own(static_cast<size_t>(m));
        std::iota(own.begin(), own.end(), 0);
        std::shuffle(own.begin(), own.end(), random);
        std::vector<std::vector<double>> score(static_cast<size_t>(n),
                                               std::vector<double>(static_cast<size_t>(m)));
        for (auto& row : score)
            for (double& s : row)
                s = uniform(0.0, 0.4);
        for (int i = 0; i < n; ++i)
            score[static_cast<size_t>(i)][static_cast<size_t>(own[static_cast<size_t>(i)])] =
                uniform(0.6, 1.0);

        std::vector<int> best;
        BestPairing(score, best);
        const std::vector<int> greedy = GreedyPairing(doc, record, score);
        ASSERT_EQ(greedy, best) << "round " << round;
    }
}

TEST_F(AssociationTest, GreedyReachesHalfTheBestPairingOnAnyTable) {
    std::mt19937 random(77);
    double worst = 1.0;
    for (int round = 0; round < 150; ++round) {
        const int n = 2 + round % 7;
        const int m = std::max(1, n + round % 3 - 1);
        doc.ClearSketch();
        doc.Session().Records().clear();
        std::vector<CObjDescription> stored;
        for (int j = 0; j < m; ++j)
            stored.push_back(Stored(Region(1, 1), j));
        CDBRecord& record = AddRecord(stored);
        for (int i = 0; i < n; ++i)
            Add(i, Region(1, 1));
        std::vector<std::vector<double>> score(static_cast<size_t>(n),
                                               std::vector<double>(static_cast<size_t>(m)));
        for (auto& row : score)
            for (double& s : row)
                s = std::uniform_real_distribution<double>(0.01, 1.0)(random);
        const std::vector<int> greedy = GreedyPairing(doc, record, score);
        double total = 0.0;
        std::vector<bool> used(static_cast<size_t>(m), false);
        for (int i = 0; i < n; ++i) {
            const int j = greedy[static_cast<size_t>(i)];
            if (j < 0) continue;
            ASSERT_FALSE(used[static_cast<size_t>(j)]) << "a stored object used twice";
            used[static_cast<size_t>(j)] = true;
            total += score[static_cast<size_t>(i)][static_cast<size_t>(j)];
        }
        // Every object pairs while stored objects are left.
        EXPECT_EQ(std::count_if(greedy.begin(), greedy.end(), [](int j) { return j >= 0; }), std::min(n, m));
        if (n > m) continue; // the brute force walks injective pairings of every object
        std::vector<int> best;
        const double optimum = BestPairing(score, best);
        worst = std::min(worst, total / optimum);
        EXPECT_GE(total, optimum / 2) << "round " << round;
    }
    RecordProperty("WorstGreedyRatio", std::to_string(worst));
}

// The pairing against the walk it stands for: the best candidate of all
// objects taken, assigned and removed from every other list, until none is
// left; on seeded lists with many equal scores, objects left out and lists
// of every length, the Key Array, match values, marks and what stays in
// every list must come out the same.
TEST_F(AssociationTest, PairingEqualsTheWalkOverEveryObjectForEachPair) {
    std::mt19937 random(23);
    for (int round = 0; round < 200; ++round) {
        const int n = std::uniform_int_distribution<int>(1, 12)(random);
        const int m = std::uniform_int_distribution<int>(1, 12)(random);
        std::vector<CObjDescription> stored;
        for (int j = 0; j < m; ++j)
            stored.push_back(Stored(Region(10, 10), 100 + j));
        CDBRecord record;
        record.m_ObjDescriptions = stored;
        while (doc.Sketch().GetObjectCount() < n)
            Add(doc.Sketch().GetObjectCount(), Region(10, 10));
        while (doc.Sketch().GetObjectCount() > n)
            doc.DeleteObject(doc.Sketch().LastObject());
        std::vector<std::list<ScoreEntry>> lists;
        std::vector<int> active;
        for (int i = 0; i < n; ++i) {
            std::vector<int> items(static_cast<size_t>(m));
            std::iota(items.begin(), items.end(), 0);
            std::shuffle(items.begin(), items.end(), random);
            items.resize(std::uniform_int_distribution<size_t>(0, items.size())(random));
            std::list<ScoreEntry> list;
            for (int item : items)
                list.push_back({item, std::uniform_int_distribution<int>(0, 4)(random) / 4.0});
            SortScoreList(list);
            lists.push_back(list);
            active.push_back(std::uniform_int_distribution<int>(0, 5)(random) != 0);
        }
        auto prepare = [&] {
            int i = 0;
            for (const auto& o : doc.Sketch().Objects()) {
                o->m_RankList.assign(lists[static_cast<size_t>(i)].begin(), lists[static_cast<size_t>(i)].end());
                o->m_Active = active[static_cast<size_t>(i)];
                o->m_Assigned = 0;
                o->m_MatchValue = -1.0;
                ++i;
            }
        };
        struct State {
            std::vector<int> keys;
            std::vector<double> values;
            std::vector<int> assigned;
            std::vector<std::vector<std::pair<int, double>>> lists;
            bool operator==(const State&) const = default;
        };
        auto state = [&](const CDBRecord& r) {
            State s{r.m_KeyArray, {}, {}, {}};
            for (const auto& o : doc.Sketch().Objects()) {
                s.values.push_back(o->m_MatchValue);
                s.assigned.push_back(o->m_Assigned);
                s.lists.emplace_back();
                for (const ScoreEntry& e : o->m_RankList)
                    s.lists.back().push_back({e.Item, e.Score});
            }
            return s;
        };

        prepare();
        CDBRecord fast = record;
        doc.Session().AssignObjects(fast);
        const State got = state(fast);

        prepare();
        CDBRecord walked = record;
        walked.InitMatches(n);
        while (CSObject* o = doc.Session().GetBestCandidate()) {
            const ScoreEntry best = o->m_RankList.front();
            o->m_MatchValue = best.Score;
            doc.Session().AssignCandidate(walked, o);
            doc.Session().RemoveCandidate(o, best.Item);
        }
        EXPECT_TRUE(got == state(walked)) << "round " << round;
    }
}

} // namespace
