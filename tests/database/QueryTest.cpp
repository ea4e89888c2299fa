// The query from end to end: map-like sketches stored in a database folder,
// a distorted copy of one of them drawn and searched for; and the ways the
// query, Query! and Process the Sketch end early.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "database/Query.h"
#include "database/QuerySession.h"
#include "database/RecordFiles.h"
#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "relations/RelationNetwork.h"
#include "support/DocTestSupport.h"
#include "support/MapSketch.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// These texts are compared whole, so the blanks at both ends belong to the expected value.
const char* const NothingFound = " Sorry! - No matching datasets found ";
const char* const NothingAssociated = "Sorry!\nCould not associate any object pairs!";
const char* const ReadingText = "Reading and processing the selected database";

// The sketch's regions, lines and roads without its text labels.
void DrawWithoutText(CPendrixDoc& doc, uint32_t seed, int count) {
    // Labels are skipped after the map is made, so the sketch can hold fewer objects than count.
    // The indexes passed on still refer to the full map.
    const MapSketch map = MakeMapSketch(seed, count);
    std::vector<int> order;
    for (size_t k = 0; k < map.objects.size(); ++k)
        if (map.objects[k].kind != MapObject::Text) order.push_back(static_cast<int>(k));
    StrokeSynth synth(seed);
    DrawMapSketch(doc, synth, map, order);
}

// Gives each test a database folder of its own and a document attached to recording views.
// StoreSketches fills the folder through separate documents, so doc begins empty and meets the
// records by reading them from disk.
class QueryTest : public ::testing::Test {
public:
    QueryTest() : folder(CurrentTestFolderName("pendrix-query-")) {
        GetSettings().AutoDetectText = 0;
        Attach(doc, views);
        fs::create_directory(DB());
    }
    ~QueryTest() override {
        // The views are declared after the document and are destroyed before it, so the document
        // must let go of them here.
        doc.AttachViews(nullptr);
        // The fixed time belongs to the clock and not to this fixture, so it would carry over into
        // later tests.
        Clock::SetFixedProcessorMs(std::nullopt);
        Clock::SetFixedUtc(std::nullopt);
    }

    // Both parts end in a slash since they are joined as text. Together they name the folder that
    // DB() returns.
    void Attach(CPendrixDoc& d, FakeViews& v) const {
        d.AttachViews(&v);
        d.m_Query.m_BaseFolder = folder.Path().string() + "/";
        d.m_Query.m_DBFolder = "database/";
    }
    fs::path DB() const { return folder.Path() / "database"; }

    // Sketch k of the database: seeded, 5 to 15 objects.
    static MapSketch StoredSketch(int k) { return MakeMapSketch(500 + 31 * k, 5 + (k * 7) % 11); }

    // Stores the sketches 0 .. count - 1 as records db00000 ... in order.
    void StoreSketches(int count) {
        for (int k = 0; k < count; ++k) {
            CPendrixDoc d;
            FakeViews v;
            Attach(d, v);
            d.m_ConfirmStore = 0;
            StrokeSynth synth(900 + k);
            DrawMapSketch(d, synth, StoredSketch(k));
            d.StoreSketchInDB(0);
            // The local views go out of scope before the document, which must not keep a pointer
            // to them.
            d.AttachViews(nullptr);
        }
    }

    // Names in list order. After a query that is the order of rank, because the records have been
    // sorted.
    std::vector<std::string> Ranking() const {
        std::vector<std::string> names;
        for (const CDBRecord& r : doc.Session().Records())
            names.push_back(r.m_FileName);
        return names;
    }
    std::vector<double> Totals() const {
        std::vector<double> totals;
        for (const CDBRecord& r : doc.Session().Records())
            totals.push_back(r.m_TotalSim);
        return totals;
    }
    void DrawSomething() { DrawWithoutText(doc, 3, 6); }
    bool Shown(const std::string& text) const {
        return std::find(views.statusTexts.begin(), views.statusTexts.end(), text) != views.statusTexts.end();
    }

    // The application folder and the message capture are declared first and thus destroyed last,
    // so they are in place for as long as the document exists.
    ScopedAppFolder app;
    ScopedMessageCapture messages;
    TempFolder folder;
    CPendrixDoc doc;
    FakeViews views;
};

TEST_F(QueryTest, ADistortedReorderedIncompleteCopyFindsItsRecordFirstAndTheSameWayTwice) {
    StoreSketches(20);
    // Checks the stored files and the silence of storing first, so that a failure there is not
    // mistaken for one of the query.
    ASSERT_EQ(Files::ListDumpFiles(DB().string()).size(), 20u);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "storing: " << t;
    messages.Clear();

    // Sketch 7 again: every vertex moved by up to 5 % of its object's size,
    // the objects in another order, one of them left out.
    const MapSketch original = StoredSketch(7);
    const MapSketch distorted = DistortMapSketch(original, 77, 0.05);
    std::vector<int> order(original.objects.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(78));
    // Removes the third entry of the shuffled order, so the object left out is not simply the
    // third one of the map.
    order.erase(order.begin() + 2);
    StrokeSynth synth(4242);
    DrawMapSketch(doc, synth, distorted, order);
    // Sketch 7 has 5 + 49 % 11 = 10 objects, so 9 are expected here. This also shows that each
    // object drawn became exactly one object of the sketch.
    ASSERT_EQ(doc.Sketch().GetObjectCount(), static_cast<int>(original.objects.size()) - 1);
    const bool labelled = std::any_of(order.begin(), order.end(), [&](int k) {
        return original.objects[static_cast<size_t>(k)].kind == MapObject::Text;
    });

    doc.OnQueryButton();
    const std::string expected = RecordFiles::RecordFileName("db", 7, ".dmp");
    const std::vector<std::string> first = Ranking();
    const std::vector<double> firstTotals = Totals();
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first.front(), expected);
    EXPECT_EQ(doc.Session().Records().front().m_Rank, 1);
    // Strictly greater: with a tie, the first place could be owed to the order of reading.
    EXPECT_GT(firstTotals[0], firstTotals[1]);
    // Ascending when read backwards, which means the totals fall or stay level from the first
    // record to the last.
    EXPECT_TRUE(std::is_sorted(firstTotals.rbegin(), firstTotals.rend()));
    ASSERT_EQ(views.queryResults.size(), 1u);
    EXPECT_EQ(views.queryResults[0].Records, 20);
    EXPECT_LE(views.queryResults[0].StartMs, views.queryResults[0].EndMs);
    EXPECT_TRUE(doc.Session().LastQueryRun().has_value());

    // The second query on an unchanged sketch must give equal doubles, not just close ones.
    // Anything the first run left behind in the objects would show here.
    doc.OnQueryButton();
    EXPECT_EQ(Ranking(), first);
    EXPECT_EQ(Totals(), firstTotals);
    EXPECT_EQ(views.queryResults.size(), 2u);
    // A label has no rectangle to describe and is passed over without a word.
    EXPECT_TRUE(messages.Texts().empty()) << (labelled ? "labelled: " : "") << messages.Texts().front();
}

// The query takes the descriptions its preparation has just filled as the
// sketch's; the pairs' comparison refreshes them when its steps run on
// their own. Both give the same records and objects to the bit.
TEST_F(QueryTest, TheQueryGivesWhatItsStepsGiveRunOneByOne) {
    StoreSketches(12);
    const MapSketch distorted = DistortMapSketch(StoredSketch(4), 41, 0.08);
    std::vector<int> order(distorted.objects.size());
    std::iota(order.begin(), order.end(), 0);
    StrokeSynth synth(4343);
    DrawMapSketch(doc, synth, distorted, order);
    // Compares the bit pattern, which is stricter than ==: 0 and -0 differ, while a NaN equals
    // itself.
    auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // Flattens records and objects into one list of numbers, read from the document at the time of
    // the call. A match of -1 becomes the largest 64-bit value and so stays distinct from real
    // IDs.
    auto state = [&] {
        std::vector<uint64_t> s;
        for (const CDBRecord& r : doc.Session().Records()) {
            for (double v : {r.m_TotalSim, r.m_Completeness, r.m_ObjCompleteness, r.m_NeighbourRatio,
                             r.m_GeometrySim, r.m_TopoSim, r.m_MetrSim, r.m_DireSim, r.m_Scale})
                s.push_back(bits(v));
            s.push_back(static_cast<uint64_t>(r.m_Rank));
            for (int k : r.m_KeyArray)
                s.push_back(static_cast<uint64_t>(k));
            for (const CObjDescription& d : r.m_ObjDescriptions)
                s.push_back(bits(d.ObjSim));
            for (const CRelDescription& d : r.m_RelDescriptions)
                for (double v : {d.TopoSim, d.MetrSim, d.DireSim})
                    s.push_back(bits(v));
        }
        for (const auto& o : doc.Sketch().Objects()) {
            s.push_back(bits(o->m_MatchValue));
            s.push_back(static_cast<uint64_t>(o->m_Matched));
            s.push_back(static_cast<uint64_t>(o->m_Description.Weight));
            s.push_back(bits(o->m_Description.TMBR_A));
            for (double v : o->m_Description.AreaLength)
                s.push_back(bits(v));
            for (const RankEntry& e : o->m_RankList) {
                s.push_back(static_cast<uint64_t>(e.Item));
                s.push_back(bits(e.Score));
            }
        }
        return s;
    };

    doc.OnQueryButton();
    ASSERT_EQ(doc.GetDBRecordCount(), 12);
    const std::vector<uint64_t> query = state();

    // Reads the records afresh so that the steps do not work on values the query has left in them.
    // The steps then follow in the order they depend on: pairs, selection, similarities, ranking.
    ASSERT_EQ(doc.Session().ReadDB(doc.GetDBFolderPath(), nullptr, nullptr, nullptr), 12);
    ASSERT_EQ(doc.Session().AssociateDBObjects(), 12);
    doc.Session().SelectAllDBRecords(1);
    ASSERT_EQ(doc.Session().ComputeSimilarities(1), 1);
    doc.Session().SortDBRecords();
    EXPECT_EQ(state(), query);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST_F(QueryTest, TheSequenceOfOneQuery) {
    StoreSketches(3);
    // Only the relations of the drawing order are active, not all of them.
    doc.m_Query.m_RLMethod = ListTemporal;
    DrawSomething();
    // Processing the sketch beforehand turns both lights green, so the query has no processing of
    // its own to do. The logs are cleared afterwards, so what they hold comes from the query
    // alone.
    doc.OnUpdateAllObjects();
    doc.OnUpdateAllRelations();
    ASSERT_EQ(doc.m_ObjectsLight, LightGreen);
    ASSERT_EQ(doc.m_RelationsLight, LightGreen);
    views.lightsShown.clear();
    views.statusTexts.clear();
    views.progressBars = 0;
    // With the clock standing still the start and end of the run must be equal, and both can be
    // checked against known values.
    Clock::SetFixedProcessorMs(1500.0);
    Clock::SetFixedUtc(UtcTime{2026, 12, 15, 6, 44, 27, 250});
    CTimeStamp now;
    now.SetNow();

    doc.OnQueryButton();

    // The database light turned blue while the others stayed.
    ASSERT_FALSE(views.lightsShown.empty());
    EXPECT_EQ(views.lightsShown.front().values, (std::array<int, 3>{LightGreen, LightGreen, LightBlue}));
    EXPECT_EQ(doc.m_Reprocessed, 0);
    EXPECT_EQ(views.paneWidths.back(), doc.m_ProgressPaneWidth);
    EXPECT_TRUE(Shown(ReadingText));
    EXPECT_EQ(views.statusTexts.back(), "");
    EXPECT_EQ(views.progressBars, 1);
    EXPECT_FALSE(views.progressShown);
    // The bar's range is the one the database read set: the active
    // relations and four steps a record; every record is stepped while
    // read, associated, scored and ranked.
    const int relations = static_cast<int>(doc.Network().GetRelationList(ListActive)->size());
    // Were the two counts equal, the range below could not tell whether the active relations or
    // all of them had been used.
    EXPECT_LT(relations, static_cast<int>(doc.Network().AllRelations().size()));
    ASSERT_EQ(views.queryResults.size(), 1u);
    const QueryRun& run = views.queryResults[0];
    // For 20 active relations the range would be 20 + 12 + 5 = 37.
    EXPECT_EQ(run.ProgressRange, relations + 4 * 3 + 5);
    // Three steps each for reading, associating and scoring, and two for ranking, 11 in all. The
    // position need not reach the end of the range.
    EXPECT_EQ(run.ProgressPosition, 3 + 3 + 3 + 2);
    EXPECT_EQ(run.StartMs, 1500.0);
    EXPECT_EQ(run.EndMs, 1500.0);
    EXPECT_EQ(run.StartTime, now);
    EXPECT_EQ(run.EndTime, now);
    EXPECT_EQ(run.Records, 3);
    EXPECT_TRUE(Shown("Processing: db00002.dmp  (3/3)"));
    // The browser ran: the lights are its to recompute.
    EXPECT_EQ(views.lights[2], LightBlue);
    int rank = 1;
    for (const CDBRecord& r : doc.Session().Records()) {
        EXPECT_EQ(r.m_Rank, rank++);
        EXPECT_EQ(r.m_Selected, 1);
        EXPECT_FALSE(r.m_KeyArray.empty());
    }

    // Without a browser the query leaves the lights as the sketch has them.
    views.browserRuns = false;
    doc.OnQueryButton();
    EXPECT_EQ(views.lights, (std::array<int, 3>{LightGreen, LightGreen, LightGreen}));
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

TEST_F(QueryTest, UnprocessedSketchIsProcessedFirst) {
    StoreSketches(2);
    DrawSomething();
    // Makes sure the sketch is still unprocessed; otherwise the checks after the query would prove
    // nothing about it.
    ASSERT_NE(doc.m_ObjectsLight, LightGreen);
    doc.OnQuery();
    EXPECT_EQ(doc.m_ObjectsLight, LightGreen);
    EXPECT_EQ(doc.m_RelationsLight, LightGreen);
    EXPECT_GT(doc.CountProcessedObjects(), 0);
    EXPECT_FALSE(doc.Network().AllRelations().empty());
    // The objects counted by kind must add up to all objects that are not text, so none was passed
    // over in the processing.
    EXPECT_EQ(doc.m_RegionCount + doc.m_LineCount, doc.CountNonTextObjects());
    EXPECT_EQ(doc.GetDBRecordCount(), 2);
    EXPECT_EQ(views.queryResults.size(), 1u);
}

TEST_F(QueryTest, WaysTheQueryEndsEarly) {
    // One row for each way out. The % in a message stands for the database folder, whose path is
    // known only once the case runs.
    struct Case {
        const char* name;
        bool records;    // the folder holds records
        bool draw;       // the sketch has objects
        bool sketchView; // the window has a sketch view
        void (CPendrixDoc::*command)();
        std::vector<std::string> messages;
        int progressBars; // the query's and those of the processing it ran
    };
    const Case cases[] = {
        {"Query! on an empty sketch", true, false, true, &CPendrixDoc::OnQuery, {}, 0},
        {"Search Database without sketch view or objects",
         true,
         false,
         false,
         &CPendrixDoc::OnQueryButton,
         {},
         0},
        {"Search Database in an empty window",
         true,
         false,
         true,
         &CPendrixDoc::OnQueryButton,
         {"Error in CPendrixDoc::GetScale()\nThere are no DB Records of Objects", NothingAssociated},
         3},
        {"an empty database folder",
         false,
         true,
         true,
         &CPendrixDoc::OnQuery,
         {"No files in the database directory (%)", NothingFound},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own capture, folder, document and views, so nothing from the case
        // before can be counted in the next.
        ScopedMessageCapture capture;
        TempFolder db(CurrentTestFolderName("pendrix-query-case-"));
        CPendrixDoc d;
        FakeViews v;
        d.AttachViews(&v);
        v.hasSketchView = c.sketchView;
        d.m_Query.m_BaseFolder = db.Path().string() + "/";
        fs::create_directory(db.Path() / "database");
        if (c.records) {
            CPendrixDoc s;
            // Taking over the settings makes the second document store into the folder that the
            // first one will search.
            s.m_Query = d.m_Query;
            s.m_ConfirmStore = 0;
            DrawWithoutText(s, 11, 6);
            s.StoreSketchInDB(0);
        }
        if (c.draw) {
            DrawWithoutText(d, 12, 6);
            // Processed before the counters are reset, so the one progress bar expected for this
            // case is the query's own.
            d.OnUpdateAllObjects();
            d.OnUpdateAllRelations();
        }
        capture.Clear();
        v.progressBars = 0;
        v.statusTexts.clear();
        v.lightsShown.clear();
        (d.*c.command)();

        std::vector<std::string> expected = c.messages;
        // Fills in the folder path. Messages without a % stay as they are.
        for (std::string& m : expected)
            if (const auto at = m.find('%'); at != std::string::npos) m.replace(at, 1, d.GetDBFolderPath());
        EXPECT_EQ(capture.Texts(), expected);
        EXPECT_TRUE(v.queryResults.empty());
        EXPECT_EQ(v.progressBars, c.progressBars);
        EXPECT_FALSE(v.progressShown);
        // A query that opened a progress bar must tidy up: status text emptied, database light no
        // longer blue, no records kept. One that ended before that must not have touched the
        // status line or the lights.
        if (c.progressBars > 0) {
            EXPECT_EQ(v.statusTexts.back(), "");
            // The lights recomputed at the end: no light left blue.
            ASSERT_FALSE(v.lightsShown.empty());
            EXPECT_NE(v.lightsShown.back().values[2], LightBlue);
            EXPECT_EQ(d.GetDBRecordCount(), 0);
        } else {
            EXPECT_TRUE(v.statusTexts.empty());
            EXPECT_TRUE(v.lightsShown.empty());
        }
        d.AttachViews(nullptr);
    }
}

TEST_F(QueryTest, APreviousProgressBarIsReportedAndReplaced) {
    StoreSketches(1);
    DrawSomething();
    // Leaves a bar standing on purpose, as if an earlier run had not removed its own.
    doc.CreateProgressBar(10, 1);
    messages.Clear();
    doc.OnQueryButton();
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().front(),
              "Error in CPendrixDoc::OnQueryButton()\nThere is a previous Progressbar!");
    // The report does not stop the query: it delivers its result and leaves neither the old bar
    // nor its own behind.
    EXPECT_FALSE(views.progressShown);
    EXPECT_FALSE(doc.HasProgressBar());
    EXPECT_EQ(views.queryResults.size(), 1u);
}

TEST_F(QueryTest, ProcessTheSketch) {
    // Nothing to process without objects.
    doc.OnProcessSketch();
    EXPECT_TRUE(views.lightsShown.empty());

    DrawSomething();
    doc.OnProcessSketch();
    EXPECT_EQ(doc.m_ObjectsLight, LightGreen);
    EXPECT_EQ(doc.m_RelationsLight, LightGreen);
    EXPECT_FALSE(doc.Network().AllRelations().empty());
    // Kept to show that the next call neither adds relations nor builds them a second time.
    const size_t relations = doc.Network().AllRelations().size();

    // With green lights it does nothing.
    views.lightsShown.clear();
    views.statusTexts.clear();
    views.progressBars = 0;
    doc.OnProcessSketch();
    EXPECT_TRUE(views.lightsShown.empty());
    EXPECT_TRUE(views.statusTexts.empty());
    EXPECT_EQ(views.progressBars, 0);
    EXPECT_EQ(doc.Network().AllRelations().size(), relations);

    // Objects green, relations not: only the relations are processed.
    doc.m_RelationsLight = LightRed;
    doc.OnProcessSketch();
    ASSERT_FALSE(views.lightsShown.empty());
    // The third light is compared with itself and so is left open. What counts is that the objects
    // stay green while the relations turn blue.
    EXPECT_EQ(views.lightsShown.front().values,
              (std::array<int, 3>{LightGreen, LightBlue, views.lightsShown.front().values[2]}));
    EXPECT_EQ(doc.m_RelationsLight, LightGreen);
}

TEST_F(QueryTest, ASecondQueryReadsTheDatabaseAgain) {
    StoreSketches(2);
    DrawSomething();
    doc.OnQueryButton();
    ASSERT_EQ(doc.GetDBRecordCount(), 2);
    // Records left from the last query and a third record stored since.
    doc.Session().Records().front().m_TotalSim = 99.0;
    {
        // A document of its own stores the third record, so the one under test can learn of it
        // only by reading the folder.
        CPendrixDoc d;
        FakeViews v;
        Attach(d, v);
        d.m_ConfirmStore = 0;
        DrawWithoutText(d, 77, 6);
        d.StoreSketchInDB(0);
        d.AttachViews(nullptr);
    }
    doc.OnQueryButton();
    EXPECT_EQ(doc.GetDBRecordCount(), 3);
    EXPECT_EQ(doc.Session().ReadRecordNames().size(), 3u);
    // The total of 99 set above is out of reach for a real score, so it would stand out here if an
    // old record had been kept.
    for (const CDBRecord& r : doc.Session().Records())
        EXPECT_LE(r.m_TotalSim, 1.0);
    EXPECT_EQ(views.queryResults.size(), 2u);

    // The records gone: nothing of the last result is left standing.
    for (const std::string& name : Files::ListDumpFiles(DB().string()))
        fs::remove(DB() / name);
    messages.Clear();
    doc.OnQueryButton();
    // Looks at the last message, since others may come before it.
    EXPECT_EQ(messages.Texts().back(), NothingFound);
    EXPECT_EQ(doc.GetDBRecordCount(), 0);
    EXPECT_TRUE(doc.Session().ReadRecordNames().empty());
    EXPECT_FALSE(doc.Session().LastQueryRun().has_value());
    EXPECT_EQ(views.lights[2], LightRed);
    // Still 2, because a query that finds no records reports no result to the views.
    EXPECT_EQ(views.queryResults.size(), 2u);
}

TEST_F(QueryTest, TheQueryCommandsAreCarriedOut) {
    // Each command must be in the table and have a function behind it. An entry without one would
    // be found but could not be carried out.
    for (int id : {CmdQuery, CmdProcessSketch, CmdSearchDatabase}) {
        const CommandInfo* info = FindCommand(id);
        ASSERT_NE(info, nullptr);
        EXPECT_NE(info->run, nullptr) << id;
    }
    DrawSomething();
    EXPECT_TRUE(doc.GetCommandState(CmdQuery)->enabled);
    EXPECT_TRUE(doc.GetCommandState(CmdProcessSketch)->enabled);
    EXPECT_TRUE(doc.GetCommandState(CmdSearchDatabase)->enabled);
    // Goes through the command table and not straight to the document's method, so it also shows
    // that the entry leads to the right action.
    EXPECT_TRUE(RunDocumentCommand(doc, CmdProcessSketch));
    EXPECT_EQ(doc.m_RelationsLight, LightGreen);
}

} // namespace
