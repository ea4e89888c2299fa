/*
 * Checks a CDBRecord, the in-memory form of one stored sketch, by filling its public lists
 * directly and comparing what its lookups, setters and resets give back. Obj and Rel build the
 * descriptions, and the Scan functions are plain walks of the lists that serve as the reference
 * answer. The last test changes the lists at random between lookups and asks both ways, so that a
 * lookup which remembers positions from before a change shows up. Where a key is repeated the
 * first description in list order counts, so the order of the lists decides many expected values.
 */
#include "database/DBRecord.h"

#include <gtest/gtest.h>
#include <iterator>
#include <new>
#include <random>

#include "platform/Messages.h"

namespace {

// Without a rectangle the object gets an empty one at the origin, which GetBoundRect leaves out.
CObjDescription Obj(int id, CRect r = {}, std::vector<int> neighbours = {}) {
    CObjDescription d;
    d.ID = id;
    d.left = r.left;
    d.top = r.top;
    d.right = r.right;
    d.bottom = r.bottom;
    d.VRNeighbors = std::move(neighbours);
    return d;
}

CRelDescription Rel(int a, int b, int topo = 0) {
    CRelDescription d;
    d.ID0 = a;
    d.ID1 = b;
    d.Topo = topo;
    return d;
}

// The lookups as the stored sketch's lists are walked: first match in list
// order, pairs in either order.
const CObjDescription* ScanObj(const CDBRecord& r, int id) {
    // There is no exception for -1 here, while GetObjDescrPtr answers null for it; a caller
    // comparing the two has to make that exception itself.
    for (const CObjDescription& d : r.m_ObjDescriptions)
        if (d.ID == id) return &d;
    return nullptr;
}
// A pair holding -1 is found like any other, which is also what GetRelDescrPtr is held to below.
const CRelDescription* ScanRel(const CDBRecord& r, int a, int b) {
    for (const CRelDescription& d : r.m_RelDescriptions)
        if ((d.ID0 == a && d.ID1 == b) || (d.ID0 == b && d.ID1 == a)) return &d;
    return nullptr;
}
// The answer 0 covers both a pair stored as asked and a pair that is not there. A pair of two
// equal IDs meets the first test and so counts as not inverse.
int ScanInverse(const CDBRecord& r, int a, int b) {
    for (const CRelDescription& d : r.m_RelDescriptions) {
        if (d.ID0 == a && d.ID1 == b) return 0;
        if (d.ID0 == b && d.ID1 == a) return 1;
    }
    return 0;
}
// Weighted mean of the parts above 0; a part at 0 adds neither to the sum nor to the weights. A
// description whose counted weights come to 0 is passed over, which avoids dividing by 0 and lets
// a later description of the same pair answer.
double ScanRelSim(const CDBRecord& r, int a, int b) {
    if (a == -1 || b == -1) return 0.0;
    for (const CRelDescription& d : r.m_RelDescriptions) {
        if (!((d.ID0 == a && d.ID1 == b) || (d.ID0 == b && d.ID1 == a))) continue;
        double s = 0, w = 0;
        if (d.TopoSim > 0) s += d.TopoW * d.TopoSim, w += d.TopoW;
        if (d.MetrSim > 0) s += d.MetrW * d.MetrSim, w += d.MetrW;
        if (d.DireSim > 0) s += d.DireW * d.DireSim, w += d.DireW;
        if (w > 0) return s / w;
    }
    return 0.0;
}

TEST(DBRecordTest, FreshRecordDefaults) {
    const CDBRecord r;
    // The scale is the one number checked here that starts at 1 and not at 0.
    EXPECT_EQ(r.m_Scale, 1.0);
    for (double v : {r.m_TotalSim, r.m_Completeness, r.m_ObjCompleteness, r.m_NeighbourRatio, r.m_GeometrySim,
                     r.m_SemanticSim, r.m_TopoSim, r.m_MetrSim, r.m_DireSim})
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(r.m_Selected, 0);
    EXPECT_EQ(r.m_CompletenessOnly, 0);
    EXPECT_EQ(r.m_Rank, 0);
    EXPECT_EQ(r.m_Regions + r.m_Lines + r.m_Points + r.m_TextObjects, 0);
    EXPECT_TRUE(r.m_FileName.empty() && r.m_Annotation.empty());
    EXPECT_TRUE(r.m_ObjDescriptions.empty() && r.m_RelDescriptions.empty());
    EXPECT_EQ(r.GetMatchCount(), 0);
    EXPECT_EQ(r.GetBoundRect(), CRect(0, 0, 0, 0));
}

TEST(DBRecordTest, KeyArrayBounds) {
    CDBRecord r;
    // A new array is filled with -1, the mark for a slot without a match.
    r.InitMatches(3);
    EXPECT_EQ(r.m_KeyArray, std::vector<int>({-1, -1, -1}));
    r.SetMatch(0, 5);
    r.SetMatch(2, 5);
    r.SetMatch(-1, 9); // outside: ignored
    r.SetMatch(3, 9);
    EXPECT_EQ(r.m_KeyArray, std::vector<int>({5, -1, 5}));
    struct Case {
        const char* name;
        int i;
        int match;
    } get[] = {{"before", -1, -1}, {"first", 0, 5}, {"unset", 1, -1}, {"last", 2, 5}, {"size", 3, -1}};
    // An index outside the array reads as -1, the same as an unset slot, so a caller cannot tell
    // the two apart.
    for (const Case& c : get)
        EXPECT_EQ(r.GetMatch(c.i), c.match) << c.name;
    struct Find {
        const char* name;
        int id;
        int index;
    } find[] = {{"two equal ids: the lower index", 5, 0}, {"negative", -1, -1}, {"absent", 9, -1}};
    // Asking for -1 gives -1 although slot 1 holds that value: the mark for no match is not itself
    // something to find.
    for (const Find& c : find)
        EXPECT_EQ(r.FindMatch(c.id), c.index) << c.name;
    // With equal IDs in several slots FindMatch gives the lowest, so going from a slot to its ID
    // and back can end at an earlier slot: slot 2 holds 5, and 5 is found at 0.
    for (int i = 0; i < r.GetMatchCount(); ++i) {
        if (r.GetMatch(i) >= 0) {
            EXPECT_LE(r.FindMatch(r.GetMatch(i)), i);
        }
    }
    // n of 0 or less keeps what the array holds.
    r.InitMatches(0);
    r.InitMatches(-4);
    EXPECT_EQ(r.m_KeyArray, std::vector<int>({5, -1, 5}));
    // A positive n starts over, also when the array gets shorter; the old 5 in slot 0 does not
    // survive.
    r.InitMatches(2);
    EXPECT_EQ(r.m_KeyArray, std::vector<int>({-1, -1}));
}

TEST(DBRecordTest, CollectMatchedObjectsWalksDescriptionNumbers) {
    CDBRecord r;
    // Four descriptions make the numbers 0 to 3 the ones looked for. The match 7 is the ID of a
    // description but lies beyond them.
    r.m_ObjDescriptions = {Obj(0), Obj(1), Obj(2), Obj(7)};
    r.InitMatches(4);
    r.SetMatch(0, 2);
    r.SetMatch(1, 0);
    r.SetMatch(3, 7); // beyond the number of descriptions: not listed
    r.m_MatchedObjects = {99};
    r.CollectMatchedObjects();
    // The list is ascending and not in slot order, where 2 came before 0, and the 99 left from
    // before is gone.
    EXPECT_EQ(r.m_MatchedObjects, std::vector<int>({0, 2}));
}

TEST(DBRecordTest, PairsInEitherOrder) {
    CDBRecord r;
    // The last two describe the same pair in opposite orders and differ in topology, so a 5 shows
    // that the first was used and a 6 that the second was.
    r.m_RelDescriptions = {Rel(1, 2, 0), Rel(7, 3, 5), Rel(3, 7, 6)};
    struct Case {
        const char* name;
        int a, b;
        // A topology of 0 is a real value, as the pair (1, 2) shows, so a missing pair has to
        // answer -1.
        int topo, inverse;
    } cases[] = {
        {"stored (7, 3) asked as (3, 7)", 3, 7, 5, 1},
        {"stored (7, 3) asked as (7, 3)", 7, 3, 5, 0},
        {"stored (1, 2)", 1, 2, 0, 0},
        {"stored (1, 2) asked as (2, 1)", 2, 1, 0, 1},
        {"no such pair", 1, 7, -1, 0},
        {"a is -1", -1, 2, -1, 0},
        {"b is -1", 1, -1, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.GetTopology(c.a, c.b), c.topo) << c.name;
        EXPECT_EQ(r.IsInverse(c.a, c.b), c.inverse) << c.name;
    }
    // The first of two descriptions of one pair is the one written to.
    r.SetTopoSim(3, 7, 0.5);
    r.SetMetrSim(7, 3, 0.25);
    r.SetDireSim(3, 7, 0.125);
    // With -1 as an ID nothing is written; the 0.125 set just before has to stay.
    r.SetDireSim(-1, 7, 0.9);
    EXPECT_EQ(r.m_RelDescriptions[1].TopoSim, 0.5);
    EXPECT_EQ(r.m_RelDescriptions[1].MetrSim, 0.25);
    EXPECT_EQ(r.m_RelDescriptions[1].DireSim, 0.125);
    EXPECT_EQ(r.m_RelDescriptions[2].TopoSim + r.m_RelDescriptions[2].MetrSim +
                  r.m_RelDescriptions[2].DireSim,
              0.0);
    EXPECT_EQ(r.GetRelDescrPtr(3, 7), &r.m_RelDescriptions[1]);
    EXPECT_EQ(r.GetRelDescrPtr(5, 6), nullptr);
    // Each reset clears the record's own total and the part in its descriptions, but for its own
    // kind only. After ResetTopoSim the 0.25 of MetrSim is still there.
    r.m_TopoSim = r.m_MetrSim = r.m_DireSim = 0.7;
    r.ResetTopoSim();
    EXPECT_EQ(r.m_TopoSim, 0.0);
    EXPECT_EQ(r.m_RelDescriptions[1].TopoSim, 0.0);
    EXPECT_EQ(r.m_RelDescriptions[1].MetrSim, 0.25);
    r.ResetMetrSim();
    r.ResetDireSim();
    EXPECT_EQ(r.m_MetrSim + r.m_DireSim + r.m_RelDescriptions[1].MetrSim + r.m_RelDescriptions[1].DireSim,
              0.0);
}

TEST(DBRecordTest, RelationSimilarityOfAPair) {
    CDBRecord r;
    CRelDescription none = Rel(4, 9);
    none.TopoW = none.MetrW = none.DireW = 100;
    CRelDescription d = Rel(9, 4);
    d.TopoW = d.MetrW = d.DireW = 100;
    d.TopoSim = 0.8;
    // MetrSim is 0, so its weight of 100 drops out: (100 * 0.8 + 100 * 0.5) / 200 = 0.65. Counting
    // that weight would give 130 / 300 instead.
    d.MetrSim = 0.0;
    d.DireSim = 0.5;
    r.m_RelDescriptions = {none, d};
    // The first description of the pair has no part above 0: the second answers.
    EXPECT_DOUBLE_EQ(r.GetRelSim(4, 9), 0.65);
    EXPECT_DOUBLE_EQ(r.GetRelSim(9, 4), 0.65);
    EXPECT_EQ(r.GetRelSim(-1, 9), 0.0);
    EXPECT_EQ(r.GetRelSim(4, 5), 0.0);
    // The only weight left belongs to the part that is 0, so no weight counts and the answer is
    // 0.0 without a division.
    r.m_RelDescriptions[1].TopoW = r.m_RelDescriptions[1].DireW = 0;
    EXPECT_EQ(r.GetRelSim(4, 9), 0.0);
}

TEST(DBRecordTest, ObjectLookups) {
    CDBRecord r;
    // ID 2 is there twice. Only the second of the two lists 0 as a neighbour, and only the first
    // has an area, so each check on ID 2 tells which one was used.
    r.m_ObjDescriptions = {Obj(0, {0, -500, 100, -400}, {2, 5}), Obj(2, {300, -900, 400, -600}),
                           Obj(2, {}, {0}), Obj(5, {50, -450, 50, -450})};
    EXPECT_EQ(r.GetObjDescrPtr(2), &r.m_ObjDescriptions[1]);
    EXPECT_EQ(r.GetObjDescrPtr(-1), nullptr);
    EXPECT_EQ(r.GetObjDescrPtr(3), nullptr);
    r.SetObjSim(2, 0.4);
    r.SetObjSim(-1, 0.9);
    r.SetObjSim(3, 0.9);
    EXPECT_EQ(r.GetObjSim(2), 0.4);
    // The second description with ID 2 keeps its 0.0, because SetObjSim writes to the first match
    // only.
    EXPECT_EQ(r.m_ObjDescriptions[2].ObjSim, 0.0);
    EXPECT_EQ(r.GetObjSim(3), 0.0);
    EXPECT_EQ(r.GetObjSim(-1), 0.0);
    struct Case {
        const char* name;
        int a, b, neighbour;
    } cases[] = {{"listed", 0, 5, 1},
                 {"not listed", 0, 3, 0},
                 {"first description has none", 2, 0, 0},
                 {"no description", 7, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(r.IsNeighbor(c.a, c.b), c.neighbour) << c.name;
    // The empty rectangles (one without extent, one without area) are left out.
    EXPECT_EQ(r.GetBoundRect(), CRect(0, -900, 400, -400));
}

TEST(DBRecordTest, EmptyListsSayWhichOne) {
    // The third expected text names GetRelDescrPtr again; it comes from the IsInverse call. The
    // setters on empty lists add nothing.
    ScopedMessageCapture messages;
    CDBRecord r;
    EXPECT_EQ(r.GetObjDescrPtr(0), nullptr);
    EXPECT_EQ(r.GetRelDescrPtr(0, 1), nullptr);
    EXPECT_EQ(r.IsInverse(0, 1), 0);
    // These answer their missing value silently.
    EXPECT_EQ(r.GetTopology(0, 1), -1);
    EXPECT_EQ(r.GetRelSim(0, 1), 0.0);
    EXPECT_EQ(r.GetObjSim(0), 0.0);
    EXPECT_EQ(r.IsNeighbor(0, 1), 0);
    r.SetTopoSim(0, 1, 1.0);
    r.SetObjSim(0, 1.0);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>(
                  {"Error in CDBRecord::GetObjDescrPtr()!\nNo Object Descriptions in List",
                   "Error in CDBRecord::GetRelDescrPtr()!\nNo Relation Descriptions in List",
                   "Error in CDBRecord::GetRelDescrPtr()!\nNo Relation Descriptions in List"}));
}

TEST(DBRecordTest, DisplayName) {
    struct Case {
        const char* annotation;
        const char* shown;
    } cases[] = {{"", "db00004.dmp"}, {" ", "db00004.dmp"}, {"  ", "  "}, {"Lake Park", "Lake Park"}};
    for (const Case& c : cases) {
        CDBRecord r;
        r.m_FileName = "db00004.dmp";
        r.m_Annotation = c.annotation;
        EXPECT_EQ(r.GetDisplayName(), c.shown) << '"' << c.annotation << '"';
    }
}

TEST(DBRecordTest, CopiesLeaveTheMatchedObjectsOut) {
    CDBRecord a;
    a.m_FileName = "db00001.dmp";
    a.m_Annotation = "Harbour";
    a.m_ObjDescriptions = {Obj(3)};
    a.m_RelDescriptions = {Rel(3, 4, 2)};
    a.m_Selected = 1;
    a.m_CompletenessOnly = 1;
    a.m_TotalSim = 0.1;
    a.m_Completeness = 0.2;
    a.m_ObjCompleteness = 0.3;
    a.m_NeighbourRatio = 0.4;
    a.m_GeometrySim = 0.5;
    a.m_SemanticSim = 0.6;
    a.m_TopoSim = 0.7;
    a.m_MetrSim = 0.8;
    a.m_DireSim = 0.9;
    a.m_Scale = 2.5;
    a.m_Rank = 4;
    a.m_Regions = 1;
    a.m_Lines = 2;
    a.m_Points = 3;
    a.m_TextObjects = 4;
    a.m_KeyArray = {3, -1};
    a.m_MatchedObjects = {3};
    // ASSERT_EQ leaves only this lambda, not the test. It stands before the access to element 0,
    // which needs the list to hold one. Some values are held to literals, so that x is also
    // checked apart from y.
    auto same = [](const CDBRecord& x, const CDBRecord& y) {
        EXPECT_EQ(x.m_FileName, y.m_FileName);
        EXPECT_EQ(x.m_Annotation, y.m_Annotation);
        ASSERT_EQ(x.m_ObjDescriptions.size(), 1u);
        EXPECT_EQ(x.m_ObjDescriptions[0].ID, 3);
        EXPECT_EQ(x.GetTopology(4, 3), 2);
        EXPECT_EQ(x.m_Selected, y.m_Selected);
        EXPECT_EQ(x.m_CompletenessOnly, y.m_CompletenessOnly);
        EXPECT_EQ(
            x.m_TotalSim + x.m_Completeness + x.m_ObjCompleteness + x.m_NeighbourRatio + x.m_GeometrySim,
            y.m_TotalSim + y.m_Completeness + y.m_ObjCompleteness + y.m_NeighbourRatio + y.m_GeometrySim);
        EXPECT_EQ(x.m_SemanticSim, y.m_SemanticSim);
        EXPECT_EQ(x.m_TopoSim + x.m_MetrSim + x.m_DireSim, y.m_TopoSim + y.m_MetrSim + y.m_DireSim);
        EXPECT_EQ(x.m_Scale, y.m_Scale);
        EXPECT_EQ(x.m_Rank, y.m_Rank);
        // Each count gets a decimal place of its own, so two counts swapped in copying change the
        // number: 1, 2, 3 and 4 give 1234.
        EXPECT_EQ(x.m_Regions * 1000 + x.m_Lines * 100 + x.m_Points * 10 + x.m_TextObjects, 1234);
        EXPECT_EQ(x.m_KeyArray, y.m_KeyArray);
    };
    const CDBRecord copied(a);
    same(copied, a);
    EXPECT_TRUE(copied.m_MatchedObjects.empty());
    CDBRecord assigned;
    assigned.m_MatchedObjects = {8, 9};
    assigned = a;
    same(assigned, a);
    // Assignment leaves the target's own matched objects in place, whereas a record built by copy
    // or move starts with none.
    EXPECT_EQ(assigned.m_MatchedObjects, std::vector<int>({8, 9}));
    CDBRecord moved(std::move(assigned));
    same(moved, a);
    EXPECT_TRUE(moved.m_MatchedObjects.empty());
}

// The index answers what the walk answers, through lists with many repeated
// keys and changes of every kind between the lookups; with the IDs the
// program gives (small, none negative) and any others; and with lookups
// going from record to record, records copied, moved and made anew.
TEST(DBRecordTest, IndexAnswersAsTheWalk) {
    // A record moved from and one made anew have no lists, and say so.
    ScopedMessageCapture messages;
    // The fixed seed repeats the same sequence on each run of a build, so a failing round can be
    // run again.
    std::mt19937 rng(18);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The IDs of a round: as the program numbers objects, with -1 among
    // them, reaching far, and near the end of what the tables take.
    struct Range {
        int lo, hi;
    };
    const Range ranges[] = {{0, 12}, {-1, 12}, {0, 70}, {60, 63}, {0, 64}, {-3, 2}};
    Range ids{-1, 12};
    // The range is read at the time of the call, so assigning to ids changes what all later draws
    // give.
    auto id = [&] { return pick(ids.lo, ids.hi); };
    auto refill = [&](CDBRecord& r, size_t n) {
        std::vector<CObjDescription> objs;
        std::vector<CRelDescription> rels;
        for (size_t i = 0; i < n; ++i) {
            objs.push_back(Obj(id(), {}, {id()}));
            // Topo is the position in the list, so among repeated pairs it tells which description
            // answered. The weights and similarities are often 0, which makes GetRelSim pass over
            // descriptions.
            CRelDescription d = Rel(id(), id(), static_cast<int>(i));
            d.TopoW = pick(0, 2) * 50;
            d.MetrW = 100;
            d.DireW = pick(0, 1) * 100;
            d.TopoSim = pick(0, 1) * 0.5;
            d.DireSim = pick(0, 1) * 0.25;
            rels.push_back(d);
        }
        r.m_ObjDescriptions = objs;
        r.m_RelDescriptions = rels;
    };
    auto expectAsTheWalk = [&](CDBRecord& r, int round) {
        const CDBRecord& c = r;
        // The loops go one past either end of the range so that absent keys are asked for too; for
        // 0 to 12 that is -1 to 13, or 225 pairs.
        for (int a = ids.lo - 1; a <= ids.hi + 1; ++a) {
            // GetObjDescrPtr gives null for -1 even if a description carries that ID.
            EXPECT_EQ(r.GetObjDescrPtr(a), a == -1 ? nullptr : ScanObj(c, a))
                << "round " << round << " id " << a;
            for (int b = ids.lo - 1; b <= ids.hi + 1; ++b) {
                const CRelDescription* walk = ScanRel(c, a, b);
                ASSERT_EQ(r.GetRelDescrPtr(a, b), walk) << "round " << round << " pair " << a << ", " << b;
                EXPECT_EQ(r.IsInverse(a, b), ScanInverse(c, a, b));
                EXPECT_EQ(r.GetTopology(a, b), a == -1 || b == -1 || !walk ? -1 : walk->Topo);
                // The doubles are compared exactly, so the indexed answer has to add the parts in
                // the same order as the walk.
                EXPECT_EQ(r.GetRelSim(a, b), ScanRelSim(c, a, b));
                const CObjDescription* o = a == -1 ? nullptr : ScanObj(c, a);
                const bool listed =
                    o && std::find(o->VRNeighbors.begin(), o->VRNeighbors.end(), b) != o->VRNeighbors.end();
                EXPECT_EQ(r.IsNeighbor(a, b), listed ? 1 : 0);
            }
        }
    };
    CDBRecord r;
    CDBRecord other;
    for (int round = 0; round < 300; ++round) {
        // The range changes every five rounds and goes round the six in turn: round 25 takes
        // number 5, which is -3 to 2.
        if (round % 5 == 0) ids = ranges[static_cast<size_t>(round / 5) % std::size(ranges)];
        switch (round % 5) {
        case 0: // new lists, often of the same length as before
            refill(r, round % 10 == 0 ? 40 : 30);
            refill(other, 30);
            break;
        case 1:
            r.m_ObjDescriptions.push_back(Obj(id()));
            r.m_RelDescriptions.push_back(Rel(id(), id(), 99));
            break;
        case 2: // keys rewritten through the lists
            // The lists hold at least 30 entries whenever this runs, so 0 to 29 is valid. Neither
            // length nor storage changes here, so an index cannot notice the new keys from those
            // alone.
            r.m_ObjDescriptions[static_cast<size_t>(pick(0, 29))].ID = id();
            r.m_RelDescriptions[static_cast<size_t>(pick(0, 29))].ID1 = id();
            break;
        case 3: { // cleared and refilled in place, same length
            const size_t n = r.m_RelDescriptions.size();
            // clear keeps the vector's capacity, so the refill ends with the same length in the
            // same storage but with other keys.
            r.m_RelDescriptions.clear();
            for (size_t i = 0; i < n; ++i)
                r.m_RelDescriptions.push_back(Rel(id(), id(), static_cast<int>(i)));
            break;
        }
        default: // similarities only
            r.SetMetrSim(id(), id(), 0.5);
            break;
        }
        expectAsTheWalk(r, round);
        // Another record looked up in between, and then this one again.
        expectAsTheWalk(other, round);
        expectAsTheWalk(r, round);
        // As 5 and 7 have no common factor, this block meets each of the five kinds of change in
        // the course of 35 rounds.
        if (round % 7 == 3) {
            // A copy, a record moved from, one given another's lists, and
            // one made anew where the last one stood.
            CDBRecord copy = r;
            expectAsTheWalk(copy, round);
            CDBRecord moved = std::move(copy);
            expectAsTheWalk(moved, round);
            // The record moved from has to answer from the lists it has now, not from those it
            // gave away.
            expectAsTheWalk(copy, round);
            other = r;
            expectAsTheWalk(other, round);
            refill(other, 20);
            expectAsTheWalk(other, round);
            // The new record stands at the same address with empty lists, so anything remembered
            // by address would be stale.
            r.~CDBRecord();
            new (&r) CDBRecord();
            expectAsTheWalk(r, round);
            // The rounds that follow pick entries up to number 29, so the new record needs 30
            // again.
            refill(r, 30);
            expectAsTheWalk(r, round);
        }
    }
}

} // namespace
