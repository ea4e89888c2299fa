// The result browser's rules over a real query: map-like sketches stored in
// a database folder and a distorted copy of one of them searched for. Then
// the similarity ranking's sort and the result listing's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <list>
#include <numeric>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "database/QuerySession.h"
#include "database/RecordFiles.h"
#include "presentation/ResultPanePainter.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/DibImage.h"
#include "platform/Messages.h"
#include "presentation/ResultBrowser.h"
#include "relations/Relation.h"
#include "relations/RelationNetwork.h"
#include "support/DocTestSupport.h"
#include "support/ImageFiles.h"
#include "support/MapSketch.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Compared word for word with the message that opening the browser gives when no record passes.
const char* const NonePass =
    "No DB record that met the specified threshold has been found!\n\nYou may try to "
    "decrease the Similarity Threshold";

// Both arguments depend on k alone, so a later call asks for the same sketch again; the query
// relies on that to get back number 3, which is MakeMapSketch(593, 15). For the eight records the
// second argument takes eight different values between 5 and 15.
MapSketch StoredSketch(int k) {
    return MakeMapSketch(500 + 31 * k, 5 + (k * 7) % 11);
}

// A query of a distorted, reordered copy of sketch 3 over records of the
// sketches 0 .. 7.
class BrowserQuery {
public:
    explicit BrowserQuery(const TempFolder& folder, int records = 8) : m_Folder(folder) {
        // The query document is attached first and gets the same folders as the documents that
        // store the records.
        Attach(doc, views);
        fs::create_directories(folder.Path() / "database");
        // Each record is drawn in a document of its own, so storing them leaves nothing behind in
        // the document that runs the query.
        for (int k = 0; k < records; ++k) {
            CPendrixDoc d;
            FakeViews v;
            Attach(d, v);
            d.m_ConfirmStore = 0;
            StrokeSynth synth(900 + k);
            DrawMapSketch(d, synth, StoredSketch(k));
            d.StoreSketchInDB(0);
            // The views were declared after the document and are destroyed before it. They have to
            // be detached while they still exist.
            d.AttachViews(nullptr);
        }
    }
    // Same reason as for the stored documents: the views member is declared after the document and
    // goes first, so the document must let go of it here.
    ~BrowserQuery() { doc.AttachViews(nullptr); }

    // Points a document at the shared database, so that several documents in one test query the
    // same records. The base folder gets its closing slash here because the browser's title joins
    // it directly to the database folder.
    void Attach(CPendrixDoc& d, FakeViews& v) const {
        d.AttachViews(&v);
        d.m_Query.m_BaseFolder = m_Folder.Path().string() + "/";
        d.m_Query.m_DBFolder = "database/";
    }
    // Draws the query sketch into d and runs the query there.
    static void Search(CPendrixDoc& d) {
        const MapSketch original = StoredSketch(3);
        const MapSketch distorted = DistortMapSketch(original, 33, 0.05);
        // Indices of the objects to draw, in drawing order. Texts are left out; the rest is
        // shuffled and the last one dropped, so the query has one object fewer than the record it
        // should find.
        std::vector<int> order;
        for (size_t k = 0; k < original.objects.size(); ++k)
            if (original.objects[k].kind != MapObject::Text) order.push_back(static_cast<int>(k));
        // A fixed seed repeats the order from run to run, though std::shuffle may order
        // differently in another standard library.
        std::shuffle(order.begin(), order.end(), std::mt19937(34));
        order.pop_back();
        StrokeSynth synth(4343);
        DrawMapSketch(d, synth, distorted, order);
        // The result arrives at the attached views, which is why a document needs views before it
        // searches.
        d.OnQueryButton();
    }
    void Search() { Search(doc); }

    std::vector<std::string> Ranking() const { return RankingOf(doc); }
    // The records are read in the order the session keeps them, best first after a query, so index
    // k holds rank k + 1.
    static std::vector<std::string> RankingOf(const CPendrixDoc& d) {
        std::vector<std::string> names;
        for (const CDBRecord& r : d.Session().Records())
            names.push_back(r.m_FileName);
        return names;
    }
    // Same order as the names, so the two lists can be read side by side.
    static std::vector<double> TotalsOf(const CPendrixDoc& d) {
        std::vector<double> totals;
        for (const CDBRecord& r : d.Session().Records())
            totals.push_back(r.m_TotalSim);
        return totals;
    }

    // Just a reference: the folder must outlive this object. The fixture sees to that by declaring
    // the folder first.
    const TempFolder& m_Folder;
    CPendrixDoc doc;
    FakeViews views;
};

class ResultBrowserTest : public ::testing::Test {
public:
    // The database is written while the query member is built, so AutoDetectText is switched off
    // after the storing and before the query sketch is drawn. Messages of this preparation are
    // cleared, so each test sees just those of its own steps.
    ResultBrowserTest() : folder(CurrentTestFolderName("pendrix-browser-")), query(folder) {
        GetSettings().AutoDetectText = 0;
        query.Search();
        messages.Clear();
    }
    CPendrixDoc& Doc() { return query.doc; }
    // The latest result handed to the views, so a query must have run before.
    const QueryRun& Run() { return query.views.queryResults.back(); }
    // The browser opened over the query's result with the threshold given.
    void Open(CResultBrowser& b, int threshold) {
        // The threshold has to be in the document before the browser opens, as opening already
        // counts the passing records. ASSERT_TRUE ends this helper alone, not the test that called
        // it, and needs a function returning void.
        Doc().m_Query.m_RecordSimThreshold = threshold;
        ASSERT_TRUE(b.Open(Run()));
    }
    int Rank(const CResultBrowser& b) const { return b.Values().Rank; }
    // A threshold between the totals of ranks k and k + 1 (from 1): k pass.
    int ThresholdPassing(int k) {
        // The total at index k belongs to rank k + 1, the best record that must fail. Rounding it
        // up to a whole percent is enough, since a total equal to the threshold fails. With totals
        // 0.812, 0.764 and 0.703 and k = 2, 70.3 becomes 71, and 76.4 still passes. At least k + 1
        // records are needed; the check reports totals too close for a whole percent to part them.
        const std::vector<double> t = BrowserQuery::TotalsOf(Doc());
        const int threshold = static_cast<int>(std::ceil(t[static_cast<size_t>(k)] * 100.0));
        EXPECT_GT(t[static_cast<size_t>(k - 1)] * 100.0, threshold + 0.00001) << "totals too close for " << k;
        return threshold;
    }

    // The order matters: members are built from top to bottom and destroyed from bottom to top.
    // The query writes into the folder and keeps a reference to it, so it must stay below it.
    ScopedAppFolder app;
    ScopedMessageCapture messages;
    TempFolder folder;
    BrowserQuery query;
};

TEST_F(ResultBrowserTest, OpensOnTheBestRecordAndStepsThroughThePassingOnes) {
    ASSERT_EQ(Doc().GetDBRecordCount(), 8);
    // The ranks below mean something only if the record of the distorted sketch really comes out
    // best, so the test stops here otherwise.
    ASSERT_EQ(query.Ranking().front(), RecordFiles::RecordFileName("db", 3, ".dmp"));
    CResultBrowser b(&Doc());
    Open(b, 0);
    EXPECT_TRUE(messages.Texts().empty());
    const int n = b.PassingCount();
    // The steps below go to rank 3 and back, which needs at least three passing records.
    ASSERT_GE(n, 3);
    EXPECT_EQ(b.FileName(), query.Ranking().front());
    EXPECT_EQ(Rank(b), 1);
    // The browser shows percentages. The completeness carries an added 0.0001 which the overall
    // value does not, and both are compared exactly.
    EXPECT_EQ(b.Values().Overall, Doc().Session().Records().front().m_TotalSim * 100.0);
    EXPECT_EQ(b.Values().Completeness, Doc().Session().Records().front().m_Completeness * 100.0 + 0.0001);
    // The record's stored objects are loaded for display.
    EXPECT_EQ(Doc().Session().DBObjectList().size(),
              Doc().Session().Records().front().m_ObjDescriptions.size());
    EXPECT_EQ(b.RecordNames().size(), static_cast<size_t>(n));
    EXPECT_EQ(b.Title(), "Result Browser   \\   Current Database: " + Doc().m_Query.m_BaseFolder +
                             "database/     (8Entries)");
    // The lights are recomputed and the status text emptied.
    EXPECT_EQ(query.views.statusTexts.back(), "");
    EXPECT_FALSE(query.views.progressShown);

    struct Case {
        RecordStep step;
        int rank;
    };
    // One browser runs through the whole list, so each step starts where the one before ended.
    // Previous on rank 1 stays there, and Last goes to the last passing record, n.
    const Case steps[] = {{RecordStep::Previous, 1}, {RecordStep::Next, 2},        {RecordStep::Next, 3},
                          {RecordStep::Previous, 2}, {RecordStep::Last, n},        {RecordStep::First, 1},
                          {RecordStep::Last, n},     {RecordStep::Previous, n - 1}};
    for (const Case& c : steps) {
        b.Step(c.step);
        EXPECT_EQ(Rank(b), c.rank);
        EXPECT_EQ(b.FileName(), query.Ranking()[static_cast<size_t>(c.rank - 1)]);
    }
    // F on the last record of the list keeps it.
    b.Step(RecordStep::Last);
    // Positions count from 0, so position 7 is rank 8. The loop has work only where fewer than all
    // eight records pass; it then relies on Next going on beyond the passing ones.
    while (b.Position() + 1 < Doc().GetDBRecordCount())
        b.Step(RecordStep::Next);
    b.Step(RecordStep::Next);
    EXPECT_EQ(Rank(b), 8);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ResultBrowserTest, TheStepButtonsFollowRankAndPassingCount) {
    CResultBrowser b(&Doc());
    Open(b, ThresholdPassing(3));
    ASSERT_EQ(b.PassingCount(), 3);
    struct Case {
        RecordStep step;
        bool first, previous, next, last;
    };
    // With three records passing, rank 1 offers only the ways forward, rank 2 all four and rank 3
    // only the ways back. A further Next from there leaves the buttons as they are.
    const Case cases[] = {{RecordStep::First, false, false, true, true},
                          {RecordStep::Next, true, true, true, true},
                          {RecordStep::Next, true, true, false, false},
                          {RecordStep::Next, true, true, false, false}};
    for (const Case& c : cases) {
        b.Step(c.step);
        const BrowserButtons buttons = b.Buttons();
        EXPECT_EQ(buttons.First, c.first) << Rank(b);
        EXPECT_EQ(buttons.Previous, c.previous) << Rank(b);
        EXPECT_EQ(buttons.Next, c.next) << Rank(b);
        EXPECT_EQ(buttons.Last, c.last) << Rank(b);
        EXPECT_FALSE(buttons.Update);
        EXPECT_TRUE(buttons.Info);
    }
    // One passing record: all four off.
    EXPECT_FALSE(b.RankThresholdChanged(ThresholdPassing(3)));
    // The answer tells whether the threshold really changed: the same value as before gave false,
    // the new one gives true.
    EXPECT_TRUE(b.RankThresholdChanged(ThresholdPassing(1)));
    EXPECT_EQ(b.PassingCount(), 1);
    const BrowserButtons one = b.Buttons();
    EXPECT_FALSE(one.First || one.Previous || one.Next || one.Last);
}

TEST_F(ResultBrowserTest, TheThresholdHidesRecordsBelowIt) {
    CResultBrowser b(&Doc());
    // Five pass, and the step to the last one puts the browser on rank 5, so that raising the
    // threshold really removes the record shown.
    Open(b, ThresholdPassing(5));
    EXPECT_EQ(b.PassingCount(), 5);
    b.Step(RecordStep::Last);
    EXPECT_EQ(Rank(b), 5);
    // Raised above the current record: the lowest-ranked passing record
    // becomes current, not the best.
    EXPECT_TRUE(b.RankThresholdChanged(ThresholdPassing(2)));
    EXPECT_EQ(b.PassingCount(), 2);
    EXPECT_EQ(Rank(b), 2);
    EXPECT_EQ(b.RecordNames().size(), 2u);
    // Raised above every record: none is shown; lowered again, the best is.
    EXPECT_TRUE(b.RankThresholdChanged(100));
    EXPECT_EQ(b.PassingCount(), 0);
    // With nothing passing there is no current record, and the rank reads 0 instead of a stale
    // number.
    EXPECT_EQ(b.Current(), nullptr);
    EXPECT_EQ(Rank(b), 0);
    EXPECT_TRUE(b.RankThresholdChanged(0));
    EXPECT_EQ(Rank(b), 1);

    // The passing count stops at the first record that fails, and a total of
    // exactly the threshold fails.
    auto r = Doc().Session().Records().begin();
    // The first three totals are set by hand. At a threshold of 50 the first passes with 50.0001,
    // the second fails with exactly 50, and the third would pass with 90 but is not reached, so
    // the count is 1.
    r->m_TotalSim = 0.500001;
    (++r)->m_TotalSim = 0.5;
    (++r)->m_TotalSim = 0.9;
    b.RankThresholdChanged(50);
    EXPECT_EQ(b.PassingCount(), 1);
    // Now the first record has exactly 50 percent too, and the count ends before it starts.
    r->m_TotalSim = 0.4;
    Doc().Session().Records().front().m_TotalSim = 0.5;
    b.RankThresholdChanged(50);
    EXPECT_EQ(b.PassingCount(), 0);
}

TEST_F(ResultBrowserTest, NoPassingRecordAtOpeningIsSaid) {
    CResultBrowser b(&Doc());
    // Opening still succeeds with a threshold of 100; it gives the message once and shows no
    // record, so Info is off along with the four step buttons.
    Open(b, 100);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{NonePass});
    EXPECT_EQ(b.Current(), nullptr);
    const BrowserButtons buttons = b.Buttons();
    EXPECT_FALSE(buttons.First || buttons.Previous || buttons.Next || buttons.Last || buttons.Info);
}

TEST_F(ResultBrowserTest, OpeningWithoutWhatItNeedsEndsAtOnce) {
    // Three browsers lack one thing more each time: the document, then a sketch, then the records.
    // Each Open returns false and leaves one message, in this order.
    CResultBrowser none(nullptr);
    EXPECT_FALSE(none.Open(Run()));
    CPendrixDoc empty;
    CResultBrowser noObjects(&empty);
    EXPECT_FALSE(noObjects.Open(Run()));
    CPendrixDoc sketchOnly;
    // The temporary synth lives until the end of the statement, which covers the whole drawing
    // call.
    DrawMapSketch(sketchOnly, *std::make_unique<StrokeSynth>(5), StoredSketch(1));
    CResultBrowser noRecords(&sketchOnly);
    EXPECT_FALSE(noRecords.Open(Run()));
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Error in CResultDlg::OnInitDialog()\nDoc ptr is NULL!",
                                        "Error in CResultDlg::OnInitDialog()\nNo Sketch Obejcts!",
                                        "Error in CResultDlg::OnInitDialog()\nNo DB Records selected!"}));
}

// An Update after edits ranks as a fresh query with the edited settings does.
TEST_F(ResultBrowserTest, AnUpdateRanksAsAQueryWithTheChangedSettings) {
    // Each case states one change twice: as an edit in an open browser, and as settings made
    // before a query is run.
    struct Case {
        const char* name;
        std::function<void(CResultBrowser&)> edit;
        std::function<void(CQuerySettings&)> settings;
    };
    const Case cases[] = {
        {"weights",
         [](CResultBrowser& b) {
             b.m_Settings.Completeness = 0;
             b.m_Settings.Topology = 20;
             b.WeightChanged();
         },
         [](CQuerySettings& q) {
             q.m_SketchCompWeight = 0;
             q.m_TopologyWeight = 20;
         }},
        {"association threshold",
         [](CResultBrowser& b) {
             b.m_Settings.AssocThreshold = 70;
             b.AssocThresholdChanged();
         },
         [](CQuerySettings& q) { q.m_ObjAssessThreshold = 70; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPendrixDoc fresh;
        FakeViews v;
        query.Attach(fresh, v);
        // The settings must be in place before the search, since this document's ranking is the
        // yardstick for the update.
        c.settings(fresh.m_Query);
        fresh.m_Query.m_RecordSimThreshold = 0;
        BrowserQuery::Search(fresh);

        CPendrixDoc edited;
        FakeViews ev;
        query.Attach(edited, ev);
        // This document searches with the default settings; the edit comes later, through the
        // browser.
        BrowserQuery::Search(edited);
        edited.m_Query.m_RecordSimThreshold = 0;
        CResultBrowser b(&edited);
        ASSERT_TRUE(b.Open(ev.queryResults.back()));
        // The second record is shown, not the best, and its name is kept: the update ranks the
        // records anew, so a position would not identify it.
        b.Step(RecordStep::Next);
        const std::string shown = b.FileName();
        c.edit(b);
        EXPECT_TRUE(b.Buttons().Update);
        b.Update();
        // Names and totals are compared exactly. An update may save work, but it has to arrive at
        // the same doubles as a full query.
        EXPECT_EQ(BrowserQuery::RankingOf(edited), BrowserQuery::RankingOf(fresh));
        EXPECT_EQ(BrowserQuery::TotalsOf(edited), BrowserQuery::TotalsOf(fresh));
        // The record shown before is shown at its new rank.
        EXPECT_EQ(b.FileName(), shown);
        ASSERT_NE(edited.Session().FindDBRecord(shown), nullptr);
        EXPECT_EQ(Rank(b), edited.Session().FindDBRecord(shown)->m_Rank);
        EXPECT_FALSE(b.Buttons().Update);
        // A finished update clears the marks, so the next one starts from nothing pending.
        EXPECT_EQ(b.m_Marks, BrowserMarks());
        // Both view objects are destroyed before their documents at the end of the round, so they
        // are detached first.
        fresh.AttachViews(nullptr);
        edited.AttachViews(nullptr);
    }
}

TEST_F(ResultBrowserTest, TheUpdatePlanFollowsTheMarks) {
    CResultBrowser b(&Doc());
    Open(b, 0);
    // Deselects all records and then selects the first two, so that the plan's dependence on the
    // selection shows: s is 2 while n is 8.
    Doc().Session().SelectAllDBRecords(0);
    auto r = Doc().Session().Records().begin();
    r->m_Selected = 1;
    (++r)->m_Selected = 1;
    const int n = 8;
    const int s = 2;
    struct Case {
        const char* name;
        BrowserMarks marks;
        UpdatePlan plan;
    };
    // Each expected set of marks has an update pending; the function passed in adds what is
    // special to the case.
    auto marks = [](auto set) {
        BrowserMarks m;
        m.UpdatePending = true;
        set(m);
        return m;
    };
    // With n = 8 and s = 2, the first field comes to 8 for weights set in the browser, 18 for the
    // association threshold, 12 for both kinds of reassociation, 10 for relation weights and 8 for
    // the direction model.
    const Case cases[] = {
        {"weights in the browser", marks([](BrowserMarks&) {}), {n, false, false, false, false, false}},
        {"association threshold",
         marks([](BrowserMarks& m) { m.AssociateAll = true; }),
         {n + n + s, true, false, false, true, false}},
        {"by hand",
         marks([](BrowserMarks& m) { m.ReassociateByHand = true; }),
         {n + s + s, false, true, false, true, false}},
        {"reassociate and model",
         marks([](BrowserMarks& m) { m.Reassociate = m.RelationModelChanged = true; }),
         {n + s + s, false, true, true, true, false}},
        {"relation weights",
         marks([](BrowserMarks& m) { m.WeightsChanged = true; }),
         {n + s, false, false, false, true, false}},
        {"direction model",
         marks([](BrowserMarks& m) { m.DirectionModelChanged = true; }),
         {n, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        // The marks are set directly and the plan is only worked out, not carried out, so all
        // cases can share one browser and one selection.
        b.m_Marks = c.marks;
        EXPECT_EQ(b.PlanUpdate(), c.plan) << c.name;
    }
}

TEST_F(ResultBrowserTest, ClosingRunsAPendingUpdateUnlessTheDatabaseChanged) {
    {
        CResultBrowser b(&Doc());
        Open(b, 0);
        b.m_Settings.Completeness = 0;
        b.WeightChanged();
        // Changing a weight in the browser leaves the totals alone for now, so this value is still
        // the one from the query.
        const double before = Doc().Session().Records().front().m_TotalSim;
        // Closing runs the update that is pending: the best total changes, the browser's weight
        // reaches the document's settings, and the record objects loaded for display are released.
        b.Close();
        EXPECT_NE(Doc().Session().Records().front().m_TotalSim, before);
        EXPECT_EQ(Doc().m_Query.m_SketchCompWeight, 0);
        EXPECT_TRUE(Doc().Session().DBObjectList().empty());
    }
    {
        CResultBrowser b(&Doc());
        Open(b, 0);
        // The sheet moved the database elsewhere and changed a weight.
        b.Config([&] {
            // The callback plays the configuration sheet and works on the document's settings
            // directly; returning 1 means OK.
            Doc().m_Query.m_DBFolder = "other/";
            Doc().m_Query.m_TopologyWeight = 10;
            return 1;
        });
        EXPECT_TRUE(b.m_Marks.DatabaseChanged);
        EXPECT_TRUE(b.m_Marks.WeightsChanged);
        EXPECT_EQ(
            messages.Texts().back(),
            "The current database has changed!\n\nPlease exit the Result Browser and reload the database");
        const BrowserButtons buttons = b.Buttons();
        // After a change of database the records no longer belong to the folder set, so even the
        // pending weight change offers no Update.
        EXPECT_FALSE(buttons.Update || buttons.Output || buttons.Next || buttons.Info);
        const std::vector<double> totals = BrowserQuery::TotalsOf(Doc());
        // The weight change is still marked here, yet closing must leave the totals as they were.
        b.Close();
        EXPECT_EQ(BrowserQuery::TotalsOf(Doc()), totals);
    }
}

TEST_F(ResultBrowserTest, TheConfigurationSheetMarksWhatItChanged) {
    struct Case {
        const char* name;
        std::function<void(CPendrixDoc&)> change;
        BrowserMarks marks;
    };
    auto marks = [](auto set) {
        BrowserMarks m;
        m.UpdatePending = true;
        set(m);
        return m;
    };
    // What a change costs depends on what it touches: the geometry and object completeness weights
    // ask for a new association, the metric weight just for new totals. The database folder is
    // compared as text, so adding ./ counts as a change although it names the same directory. No
    // change leaves even the pending mark unset.
    const Case cases[] = {
        {"nothing", [](CPendrixDoc&) {}, BrowserMarks()},
        {"geometry weight", [](CPendrixDoc& d) { d.m_Query.m_GeometryWeight = 50; },
         marks([](BrowserMarks& m) { m.Reassociate = true; })},
        {"object completeness", [](CPendrixDoc& d) { d.m_Query.m_ObjectCompWeight = 50; },
         marks([](BrowserMarks& m) { m.Reassociate = true; })},
        {"metric weight", [](CPendrixDoc& d) { d.m_Query.m_MetricWeight = 50; },
         marks([](BrowserMarks& m) { m.WeightsChanged = true; })},
        {"association threshold", [](CPendrixDoc& d) { d.m_Query.m_ObjAssessThreshold = 60; },
         marks([](BrowserMarks& m) { m.AssociateAll = true; })},
        {"relation lists", [](CPendrixDoc& d) { d.m_Query.m_RLMethod = 3; },
         marks([](BrowserMarks& m) { m.RelationModelChanged = true; })},
        {"direction model", [](CPendrixDoc&) { GetSettings().m_DirRelApproach = 1; },
         marks([](BrowserMarks& m) { m.DirectionModelChanged = true; })},
        {"same path, other spelling", [](CPendrixDoc& d) { d.m_Query.m_BaseFolder += "./"; },
         marks([](BrowserMarks& m) { m.DatabaseChanged = true; })},
    };
    for (const Case& c : cases) {
        CResultBrowser b(&Doc());
        Open(b, 0);
        // The cases share one document, and the direction setting belongs to the whole
        // application, so both are kept here and put back after each run.
        const CQuerySettings saved = Doc().m_Query;
        const int dir = GetSettings().m_DirRelApproach;
        b.Config([&] {
            c.change(Doc());
            return 1;
        });
        EXPECT_EQ(b.m_Marks, c.marks) << c.name;
        // The browser takes its own copy of the settings over from the document after OK.
        EXPECT_EQ(b.m_Settings.Geometry, Doc().m_Query.m_GeometryWeight) << c.name;
        Doc().m_Query = saved;
        GetSettings().m_DirRelApproach = dir;
        // Cancel changes nothing.
        CResultBrowser cancelled(&Doc());
        Open(cancelled, 0);
        cancelled.Config([&] {
            c.change(Doc());
            // Returning 0 means Cancel. The callback has changed the settings by then, but the
            // browser must not mark anything because of it.
            return 0;
        });
        EXPECT_EQ(cancelled.m_Marks, BrowserMarks()) << c.name;
        Doc().m_Query = saved;
        GetSettings().m_DirRelApproach = dir;
    }
    // A ranking threshold from the sheet filters at once.
    CResultBrowser b(&Doc());
    Open(b, 0);
    b.Config([&] {
        // The list shortens as soon as the sheet closes; no Update is needed, because filtering
        // works on totals already there.
        Doc().m_Query.m_RecordSimThreshold = ThresholdPassing(2);
        return 1;
    });
    EXPECT_EQ(b.PassingCount(), 2);
}

TEST_F(ResultBrowserTest, TheRelationModelControls) {
    CResultBrowser b(&Doc());
    Open(b, 0);
    ASSERT_EQ(b.m_Settings.RelationModel, ModelVoronoi);
    // The models are bits of one number. Adding the closeness to the Voronoi model gives 3.
    b.ToggleModelBit(ModelCloseness);
    EXPECT_EQ(Doc().m_Query.m_RLMethod, 3);
    EXPECT_TRUE(b.m_Marks.RelationModelChanged);
    // The relation model concerns each record, so all of them are selected for the next update.
    for (const CDBRecord& r : Doc().Session().Records())
        EXPECT_EQ(r.m_Selected, 1);
    // Both bits can be switched off, which leaves 0; setting the subset brings the Voronoi model
    // back.
    b.ToggleModelBit(ModelVoronoi);
    b.ToggleModelBit(ModelCloseness);
    EXPECT_EQ(Doc().m_Query.m_RLMethod, 0);
    b.SetSubset();
    EXPECT_EQ(Doc().m_Query.m_RLMethod, ModelVoronoi);
    b.Update();
    EXPECT_EQ(b.m_Marks, BrowserMarks());
    // The model already is what the subset would set, so nothing is marked as pending.
    b.SetSubset();
    EXPECT_FALSE(b.m_Marks.UpdatePending);
}

TEST_F(ResultBrowserTest, ChoosingARecordByItsName) {
    CResultBrowser b(&Doc());
    Open(b, 0);
    const std::string third = query.Ranking()[2];
    // The list offers display names, so the choice is made by that name and the browser finds the
    // file belonging to it.
    b.ChooseRecord(Doc().Session().FindDBRecord(third)->GetDisplayName());
    EXPECT_EQ(b.FileName(), third);
    EXPECT_EQ(Rank(b), 3);
    // An unknown name gives an empty file name instead of some neighbouring record.
    EXPECT_EQ(b.GetRecordName("no such record"), "");
}

TEST_F(ResultBrowserTest, TheTimesOfTheQuery) {
    // A copy of the real result with fixed times. Both pairs are 2.5 seconds apart, one given in
    // milliseconds (3500 - 1000) and one in seconds (12.5 - 10).
    QueryRun run = Run();
    run.StartMs = 1000.0;
    run.EndMs = 3500.0;
    run.StartTime = CTimeStamp(10.0);
    run.EndTime = CTimeStamp(12.5);
    CResultBrowser b(&Doc());
    ASSERT_TRUE(b.Open(run));
    EXPECT_EQ(b.ProcessorTime().GetSeconds(), 2.5);
    EXPECT_EQ(b.Elapsed().GetSeconds(), 2.5);
    EXPECT_EQ(b.TimingText(), "Sorry, not yet implemented!\n\n" + CTimeStamp(2.5).Format() +
                                  " [s]   Elapsed Time\n" + CTimeStamp(2.5).Format() +
                                  " [s]   CPU-Processing Time");
}

// ---- the similarity ranking and the listing ----

// The value in percent cut to two decimals after 15 significant digits, as
// the listing writes it.
std::string Cut2(double fraction) {
    const double v = fraction * 100.0;
    // Counts the digits before the point: 87.5 has 2, which leaves 13 decimals. Values below 1
    // count none, which also keeps 0 away from the logarithm.
    const int before = v >= 1.0 ? static_cast<int>(std::floor(std::log10(v))) + 1 : 0;
    char text[64];
    // Rounding to 15 digits comes before the cutting. A fraction of 0.29 gives 28.999999999999996,
    // which becomes 29.0000000000000 here and is then cut to 29.00, not 28.99.
    std::snprintf(text, sizeof text, "%.*f", std::max(0, 15 - before), v);
    std::string s = text;
    // Keeps the point and two digits after it. Percentages up to 100 have at least 12 decimals
    // here, so there is a point to find.
    return s.substr(0, s.find('.') + 3);
}

TEST_F(ResultBrowserTest, TheListingOfTheRanking) {
    CPendrixDoc& d = Doc();
    d.m_SketchLevelObject.m_Annotation = "query sketch";
    // All three models are switched on so that each one's line appears in the header; the geometry
    // weight of 80 stands out among the weights of 100.
    d.m_Query.m_RLMethod = ModelVoronoi | ModelCloseness | ModelTemporal;
    d.m_Query.m_GeometryWeight = 80;
    d.m_Query.m_TimeConstraintLevel = 2;
    d.Session().Records().front().m_Annotation = "best";
    CResultRanking ranking;
    ranking.Build(d);
    // Column 4 is the geometry, and the first click on it sorts from the highest value down.
    ranking.ColumnClick(4);
    const ListingContext context{"12/15/26", "16:45:00", "result.txt", "query sketch"};

    const std::string R = "# "
                          "----------------------------------------------------------------------------------"
                          "--------------------#\n";
    // The text is put together from the document's own values, so the counts and paths may differ
    // between runs while the layout, tabs included, is fixed.
    std::string expected =
        R + "Results\t\t\tDate / Time:\t\t12/15/26\t16:45:00\n" + R + "Sketch Filename:\t\t\t" +
        d.GetDumpFilePath() + "\n" + "List Filename:\t\t\tresult.txt\n" + "Database:\t\t\t" +
        d.m_Query.m_BaseFolder + "database/\n" + R + "Sketch Statistics:\n" +
        "Annotatation:\t\t\tquery sketch\n" + "Region Objects:\t\t\t" + std::to_string(d.m_RegionCount) +
        "\n" + "Line Objects:\t\t\t" + std::to_string(d.m_LineCount) + "\n" + "Point Objects:\t\t\t" +
        std::to_string(d.m_PointCount) + "\n" + "Attachments:\t\t\t0\n" + "Main Attachment:\t\t\t---\n" + R +
        "Weights (%):\n" + "Completeness:\t\t\t100%\n" + "Geometry:\t\t\t80%\n" + "Semantic:\t\t\t100%\n" +
        "Topology:\t\t\t100%\n" + "Metric:\t\t\t100%\n" + "Directions:\t\t\t100%\n" + R +
        "Relation Model:\t\t\tVoronoi Neighborhood\t\t\tRing:\t1\n" +
        "\t\t\tObject Closeness Model\t\t\tDistance Factor:   4.0\n" +
        "\t\t\tTemporal Sequence\t\t\tConsidering Strokes\n" + R + "Direction Model:\t\t\tMBR Method\n" + R +
        "Result Listing:\t\t\tSortOrder:\tGeometry  (Descending)\n" + R + "\n" +
        "Weights:\t\t\t\t\t\t\t100\t80\t100\t100\t100\t100\n" +
        "Rank\tRecord Description / Filename / Sketch Annotation\t\t\t\t\tSimilarity\t"
        "Completeness\tGeometry\tSemantic\tTopology\tMetric\tDirections\n";
    // The rows by geometry, highest first, ties by description.
    struct Line {
        int rank;
        const CDBRecord* r;
    };
    // The rank is given from the session's order before the sorting, so the listing keeps the
    // overall rank of a record wherever its geometry puts the row.
    std::vector<Line> lines;
    int rank = 1;
    for (const CDBRecord& r : d.Session().Records())
        lines.push_back({rank++, &r});
    // A record goes by its annotation where it has one and by its file name otherwise; the first
    // record was annotated above to show the difference.
    auto description = [](const CDBRecord* r) {
        return r->m_Annotation.empty() ? r->m_FileName : r->m_Annotation;
    };
    // The rows are compared by the values as printed. Geometries of 91.234 and 91.237 percent both
    // read 91.23, so they count as equal and the description decides. A comparison of the full
    // doubles would order them differently from the listing.
    std::stable_sort(lines.begin(), lines.end(), [&](const Line& a, const Line& b) {
        const double ga = std::stod(Cut2(a.r->m_GeometrySim));
        const double gb = std::stod(Cut2(b.r->m_GeometrySim));
        return ga != gb ? ga > gb : description(a.r) < description(b.r);
    });
    for (const Line& l : lines)
        expected += std::to_string(l.rank) + "\t" + description(l.r) + "\t\t\t\t\t" + Cut2(l.r->m_TotalSim) +
                    "\t" + Cut2(l.r->m_Completeness) + "\t" + Cut2(l.r->m_GeometrySim) + "\t" +
                    Cut2(l.r->m_SemanticSim) + "\t" + Cut2(l.r->m_TopoSim) + "\t" + Cut2(l.r->m_MetrSim) +
                    "\t" + Cut2(l.r->m_DireSim) + "\n";
    expected += R + "# Listing End\n" + R;
    EXPECT_EQ(ranking.Listing(d, context), expected);

    // Other remarks are listed; no records, no rows and no end block.
    const std::string withRemarks = ranking.ListingHeader(d, {"", "", "x.txt", "remark"});
    EXPECT_NE(withRemarks.find("\nRemarks:\t\t\tremark\n"), std::string::npos);
    // With the records gone the ranking has to be built again, as it keeps rows of its own. Just
    // the two heading lines of the table remain.
    d.Session().Records().clear();
    ranking.Build(d);
    EXPECT_EQ(
        ranking.ListingTable(d),
        "Weights:\t\t\t\t\t\t\t100\t80\t100\t100\t100\t100\nRank\tRecord Description / Filename / Sketch "
        "Annotation\t\t\t\t\tSimilarity\tCompleteness\tGeometry\tSemantic\tTopology\tMetric\tDirections\n");
    EXPECT_TRUE(ranking.ListItems().empty());
}

// Records with given totals and names for the sort rules.
CPendrixDoc& RankingDoc(CPendrixDoc& d, const std::vector<std::pair<std::string, double>>& rows) {
    // The records stay in the order given, and the ranking numbers them by it. The geometry gets
    // the same value as the total, so sorting by either column must give the same order.
    d.Session().Records().clear();
    for (const auto& [name, total] : rows) {
        CDBRecord r;
        r.m_FileName = name;
        r.m_TotalSim = total;
        r.m_GeometrySim = total;
        d.Session().Records().push_back(r);
    }
    return d;
}

TEST(ResultRankingTest, SortingByColumns) {
    CPendrixDoc d;
    RankingDoc(d, {{"b", 0.9}, {"C", 0.5}, {"a", 0.5}, {"d", 0.1}, {"a", 0.5}});
    CResultRanking ranking;
    ranking.Build(d);
    // Reads the first cell of each displayed row, which holds the rank, so an expected order is
    // simply a list of the original positions.
    auto order = [&] {
        std::vector<std::string> ranks;
        for (const CResultRow* row : ranking.Display())
            ranks.push_back(row->Texts[0]);
        return ranks;
    };
    struct Case {
        int click;
        // Direction 1 is a column's first order, not an ascending one: for values it runs from
        // high to low, for names from a to z.
        int column, direction;
        std::vector<std::string> ranks;
        // The listing's sort line names the column and the way its rows run.
        const char* sortOrder;
    };
    // The clicks build on each other, so the cases cannot be reordered. Names ignore case: a comes
    // before b, and C after it. Reversing a value column is not a plain mirror image: among the
    // three totals of 0.5 the names still run from a to C, while the two rows named a change
    // places, 5 before 3.
    const Case cases[] = {
        // Rank sorts by the overall value but is a column of its own: Rank
        // then Overall sorts twice with direction 1, Overall again reverses.
        {0, 0, 1, {"1", "3", "5", "2", "4"}, "Overall Similarity  (Descending)"},
        {2, 2, 1, {"1", "3", "5", "2", "4"}, "Overall Similarity  (Descending)"},
        {2, 2, -1, {"4", "5", "3", "2", "1"}, "Overall Similarity  (Ascending)"},
        {1, 1, 1, {"3", "5", "1", "2", "4"}, "Record ID / Name  (Ascending)"},
        {1, 1, -1, {"4", "2", "1", "5", "3"}, "Record ID / Name  (Descending)"},
        {4, 4, 1, {"1", "3", "5", "2", "4"}, "Geometry  (Descending)"},
        {4, 4, -1, {"4", "5", "3", "2", "1"}, "Geometry  (Ascending)"},
        {0, 0, 1, {"1", "3", "5", "2", "4"}, "Overall Similarity  (Descending)"},
        {0, 0, -1, {"4", "5", "3", "2", "1"}, "Overall Similarity  (Ascending)"},
    };
    for (const Case& c : cases) {
        ranking.ColumnClick(c.click);
        EXPECT_EQ(ranking.SortColumn(), c.column);
        EXPECT_EQ(ranking.SortDirection(), c.direction);
        EXPECT_EQ(order(), c.ranks) << c.click;
        EXPECT_NE(ranking.ListingHeader(d, {"", "", "x.txt", ""})
                      .find(std::string("SortOrder:\t") + c.sortOrder + "\n"),
                  std::string::npos)
            << c.sortOrder;
        const auto items = ranking.ListItems();
        // Five records and, ahead of them, the row with the weights.
        ASSERT_EQ(items.size(), 6u);
        EXPECT_EQ(items[0][0], "Weights");
        EXPECT_EQ(items[0][3], "100.00");
    }
    // In the order shown.
    EXPECT_EQ(ranking.Descriptions(), (std::vector<std::string>{"d", "a", "a", "C", "b"}));
}

// Save in File: the folder and the name offered, the listing written under
// the name chosen, and the message for each way it can fail.
TEST(ResultRankingTest, SavingTheListingInAFile) {
    ScopedAppFolder app;
    ScopedMessageCapture messages;
    CPendrixDoc d;
    d.m_Title = "query";
    RankingDoc(d, {{"b", 0.9}, {"a", 0.5}});
    CResultRanking ranking;
    ranking.Build(d);

    // The result folder is made where it is missing.
    std::string message;
    // The folder name ends in a slash, which the blocking file below has to do without.
    const std::string results = app.Folder() + GetPendrixApp().m_ResultFolder;
    EXPECT_EQ(CResultRanking::ListingFolder(message), results);
    EXPECT_EQ(message, "");
    EXPECT_TRUE(fs::is_directory(results));
    // A file in its place: the application folder, said so.
    fs::remove_all(results);
    // A plain file under the folder's name makes creating the directory fail, whatever rights the
    // test runs with.
    std::FILE* blocker = std::fopen(results.substr(0, results.size() - 1).c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    EXPECT_EQ(CResultRanking::ListingFolder(message), app.Folder());
    EXPECT_EQ(message, "Error creating the result directory\nUsing current working directory!");

    // The sketch's file name with ".txt".
    EXPECT_EQ(CResultRanking::ListingFileName(d), "query.dmp.txt");
    // Once the document has a dump path, its file name counts; before that the name came from the
    // title with .dmp added.
    d.m_DumpPath = app.Folder() + "drawn/map.dmp";
    EXPECT_EQ(CResultRanking::ListingFileName(d), "map.dmp.txt");

    // The listing names the file it is written to.
    const std::string path = app.Folder() + "ranking.txt";
    // The file name in the context is a decoy: the saved listing has to carry the name taken from
    // the path, as the comparison with the corrected copy shows.
    const ListingContext context{"12/15/26", "16:45:00", "ignored.txt", "remark"};
    EXPECT_EQ(ranking.SaveListing(d, path, context), "");
    ListingContext named = context;
    named.ListFileName = "ranking.txt";
    EXPECT_EQ(ReadAll(path), ranking.Listing(d, named));
    // Dated now, with the remarks given.
    EXPECT_EQ(ranking.SaveListing(d, path, std::string("now")), "");
    const std::string dated = ReadAll(path);
    EXPECT_NE(dated.find("List Filename:\t\t\tranking.txt\n"), std::string::npos);
    EXPECT_NE(dated.find("\nRemarks:\t\t\tnow\n"), std::string::npos);
    EXPECT_EQ(dated.find("12/15/26"), std::string::npos);

    struct Case {
        const char* name;
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {"a folder, no file name", app.Folder(), "Please specify a valid file name!"},
        {"a folder that is not there", app.Folder() + "missing/ranking.txt",
         "Could not write the result file!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ranking.SaveListing(d, c.path, context), c.message) << c.name;
    // A failed save must not create the missing folder on its way.
    EXPECT_FALSE(fs::exists(app.Folder() + "missing"));
    EXPECT_TRUE(messages.Texts().empty());
}

// Save in File writes the listing whole beside the old one and only then
// puts it in its place: a full disk, or a kill at any moment, leaves the old
// listing byte for byte (or, after the last step, the new one whole).
TEST(ResultRankingTest, SaveInFileLeavesTheOldListingOnAFullDiskAndWhenKilled) {
    ScopedAppFolder app;
    ScopedMessageCapture messages;
    CPendrixDoc d;
    d.m_Title = "query";
    // The totals run from 0 to 996 / 997 and then start again, so equal totals turn up among the
    // 3000 rows.
    std::vector<std::pair<std::string, double>> rows;
    for (int k = 0; k < 3000; ++k)
        rows.emplace_back("record " + std::to_string(k), (k % 997) / 997.0);
    RankingDoc(d, rows);
    CResultRanking ranking;
    ranking.Build(d);
    const std::string path = app.Folder() + "ranking.txt";
    const ListingContext context{"12/15/26", "16:45:00", "", "remark"};
    ListingContext named = context;
    named.ListFileName = "ranking.txt";
    const std::string listing = ranking.Listing(d, named);
    // The listing must be far above the size limit set below and large enough that a kill can fall
    // into the middle of writing it.
    ASSERT_GT(listing.size(), 64u * 1024);
    // The old text shares no line with the new listing, so a mixture of the two could equal
    // neither of them.
    std::string old;
    for (int k = 0; k < 400; ++k)
        old += "the listing saved before, line " + std::to_string(k) + "\n";

    // A full disk: the old listing stays, and nothing is left beside it.
    WriteAll(path, old);
    {
        // The limit holds for this block only. The old listing is larger than 4096 bytes itself
        // and was therefore written before it.
        FileSizeLimit full(4096);
        EXPECT_EQ(ranking.SaveListing(d, path, context), "Error in COutputDlg::OnSaveInFile()\nCould not write the result file!");
    }
    const std::string afterFullDisk = ReadAll(path);
    // Compared inside EXPECT_TRUE, so that a failure reports the size and not thousands of lines
    // of text.
    EXPECT_TRUE(afterFullDisk == old) << "the old listing became " << afterFullDisk.size() << " bytes";
    // Finds the listing and whatever lies beside it under a name that starts the same way, as a
    // half-written helper file would.
    auto besideIt = [&] {
        std::vector<std::string> names;
        for (const std::string& name : FolderNames(app.Folder()))
            if (name.rfind("ranking.txt", 0) == 0) names.push_back(name);
        return names;
    };
    EXPECT_EQ(besideIt(), std::vector<std::string>{"ranking.txt"});

    // Kills at random moments of a save.
    std::mt19937 rng(8);
    // Waits of up to four milliseconds spread the kills over different moments of a save; the
    // fixed seed repeats the waits.
    std::uniform_int_distribution<int> wait(0, 4000);
    for (int kill = 0; kill < 16; ++kill) {
        // The round before may have ended with the new listing in place, so the old one is put
        // back each time.
        WriteAll(path, old);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child saves over and over until it is killed, so it does not return into the test,
        // and the kill can strike at any stage of a save.
        if (child == 0) {
            for (;;)
                ranking.SaveListing(d, path, context);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(wait(rng)));
        ::kill(child, SIGKILL);
        // Waits until the child is really gone; reading the file before that could catch a save
        // still running.
        waitpid(child, nullptr, 0);
        const std::string now = ReadAll(path);
        EXPECT_TRUE(now == old || now == listing) << "kill " << kill << ": " << now.size() << " bytes";
    }
    // The next save clears what the killed ones left behind.
    EXPECT_EQ(ranking.SaveListing(d, path, context), "");
    EXPECT_EQ(ReadAll(path), listing);
    EXPECT_EQ(besideIt(), std::vector<std::string>{"ranking.txt"});
    EXPECT_TRUE(messages.Texts().empty());
}

} // namespace

// ---- selection and hand association ----

namespace {

class BrowserSelectionTest : public ResultBrowserTest {
public:
    // Opening happens here and not in a constructor because the ASSERT macros need a function that
    // returns void.
    void SetUp() override {
        Open(b, 0);
        // Points at a record held by the session. An update ranks the records anew, so a test that
        // goes on after one looks the record up again by its name.
        record = b.Current();
        ASSERT_NE(record, nullptr);
    }
    // The ID of the record object paired with a sketch object, or -1 where it has no partner.
    // FindRecordObject turns the ID into the object.
    int Key(const CSObject* o) const { return record->GetMatch(o->m_ID); }
    // Two matched sketch objects of one type, and their record partners.
    bool FindSameTypePair(CSObject*& a, CSObject*& bb) {
        // Takes the first pair that fits, texts left out. When none does, the answer is false and
        // both pointers stay as they were.
        for (const auto& x : Doc().Sketch().Objects())
            for (const auto& y : Doc().Sketch().Objects())
                if (x != y && x->m_Type == y->m_Type && x->m_Type != ObjText && Key(x.get()) >= 0 &&
                    Key(y.get()) >= 0) {
                    a = x.get();
                    bb = y.get();
                    return true;
                }
        return false;
    }
    // A picture of 40 x 30 pixels placed over the record's left half; its
    // path.
    std::string PlaceSmallPicture() {
        const CRect bound = record->GetBoundRect().NormalizedCopy();
        BmpSpec spec;
        spec.width = 40;
        spec.height = 30;
        spec.pixel = [](int, int) { return 0x204080u; };
        const std::string path = (folder.Path() / "picture.bmp").string();
        WriteBytes(path, MakeBmpFile(spec));
        // In a normalised rectangle the bottom is the larger y, which is the upper edge in sketch
        // units, so the picture hangs from the record's upper left corner. Its size in pixels
        // comes before its size in sketch units.
        Doc().m_RecordImagePlacement = {bound.left,  bound.bottom,      spec.width,
                                        spec.height, bound.Width() / 2, bound.Height()};
        return path;
    }
    CResultBrowser b{&Doc()};
    CDBRecord* record = nullptr;
};

TEST_F(BrowserSelectionTest, StepsThroughObjectsAndWithShiftThroughMatchedRelations) {
    b.StepSelection(true, false);
    EXPECT_EQ(b.Selection().Object, Doc().Sketch().GetNextNonTextObject(nullptr));
    EXPECT_EQ(b.Selection().Partner, b.FindRecordObject(Key(b.Selection().Object)));
    const CSObject* first = b.Selection().Object;
    // The first step is counted already, and the walk ends when it meets the first object again.
    // Five objects give a count of 6, hence the 1 taken off below. The limit of 100 ends a walk
    // that does not come round.
    int steps = 1;
    do {
        b.StepSelection(true, false);
        ++steps;
    } while (b.Selection().Object != first && steps < 100);
    EXPECT_EQ(steps - 1, Doc().CountNonTextObjects());

    // With the second argument set, the step goes through relations. The object selection is
    // dropped, and both ends of the relation are selected with their partners.
    b.StepSelection(true, true);
    ASSERT_NE(b.Selection().Relation, nullptr);
    EXPECT_EQ(b.Selection().Relation, Doc().Network().GetNextActiveRelation(nullptr));
    EXPECT_EQ(b.Selection().Object, nullptr);
    EXPECT_EQ(b.Selection().RelA, b.Selection().Relation->m_pObjA);
    EXPECT_EQ(b.Selection().RelPartnerB, b.FindRecordObject(Key(b.Selection().RelB)));
    const SelectionState s = b.Selected(true);
    const int ka = Key(b.Selection().RelA);
    const int kb = Key(b.Selection().RelB);
    const double rel = record->GetRelSim(ka, kb) * 100.0;
    // A small amount is added for display, but only to values above 0, so that no similarity stays
    // exactly 0.
    EXPECT_EQ(s.Relation, rel > 0.0 ? rel + 0.00001 : rel);
    EXPECT_EQ(s.ObjectA, record->GetObjSim(ka) * 100.0);
    EXPECT_TRUE(s.RelationEnabled && s.ObjectBEnabled && s.Properties && s.TakeOut);
    EXPECT_FALSE(s.Unassign || s.PutBack || s.IdsEnabled);
    EXPECT_FALSE(b.Selected(false).Properties);
    // Without a selection every field and button is off.
    b.ClearSelection();
    EXPECT_EQ(b.Selected(true), SelectionState());
}

TEST_F(BrowserSelectionTest, TheThreeCasesOfAssociatingByHand) {
    CSObject* a = nullptr;
    CSObject* holder = nullptr;
    ASSERT_TRUE(FindSameTypePair(a, holder));
    const int ka = Key(a);
    const int kb = Key(holder);
    CSObject* p = b.FindRecordObject(ka);
    CSObject* x = b.FindRecordObject(kb);
    ASSERT_TRUE(p && x);
    // The expected state after an association: the partner of A, the partner of the former holder,
    // then the present and the previous selection.
    struct Expect {
        int keyA, keyB;
        CSObject* selected;
        CSObject* partner;
        CSObject* prevObject;
        CSObject* prevPartner;
    };
    struct Case {
        const char* name;
        std::function<void()> before; // leaves A selected
        Expect expect;
    };
    // Where X is taken from its holder, the selection moves on to the holder, so the user sees who
    // lost it, and A with X becomes the previous selection. Where X was free, A stays selected and
    // there is no previous one. With the exchange, A ends with kb and the holder with ka.
    const Case cases[] = {
        {"A with partner P takes X from B: they exchange",
         [&] { b.SelectObject(a); },
         {kb, ka, holder, p, a, x}},
        {"A without partner takes X from B: B is left without",
         [&] {
             b.SelectObject(a);
             b.Unassign();
             b.SelectObject(a);
         },
         {kb, -1, holder, nullptr, a, x}},
        {"A with partner takes a free X",
         [&] {
             b.SelectObject(holder);
             b.Unassign();
             b.SelectObject(a);
         },
         {kb, -1, a, x, nullptr, nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases change one and the same record, so both pairs and the marks are put back
        // before each of them.
        record->SetMatch(a->m_ID, ka);
        record->SetMatch(holder->m_ID, kb);
        b.m_Marks = BrowserMarks();
        c.before();
        // Cleared after the preparation, which may itself unassign objects, so the selection
        // checked below comes from the association alone.
        Doc().Session().SelectAllDBRecords(0);
        b.AssociateObjects(x);
        EXPECT_EQ(Key(a), c.expect.keyA);
        EXPECT_EQ(Key(holder), c.expect.keyB);
        EXPECT_EQ(b.Selection().Object, c.expect.selected);
        EXPECT_EQ(b.Selection().Partner, c.expect.partner);
        EXPECT_EQ(b.Selection().PrevObject, c.expect.prevObject);
        EXPECT_EQ(b.Selection().PrevPartner, c.expect.prevPartner);
        // The new pair has no similarity until the next update works it out.
        EXPECT_EQ(record->GetObjSim(x->m_ID), 0.0);
        EXPECT_TRUE(b.m_Marks.UpdatePending && b.m_Marks.ReassociateByHand);
        // This mark would ask for an association of everything again, which would do away with the
        // pair just made by hand.
        EXPECT_FALSE(b.m_Marks.AssociateAll);
        // Only the record shown is reprocessed.
        for (const CDBRecord& r : Doc().Session().Records())
            EXPECT_EQ(r.m_Selected, &r == record ? 1 : 0);
    }
    // Objects of different types are not associated.
    CSObject* other = nullptr;
    // The sketch may hold one type only, so a foreign object is not certain to be found; the check
    // is then left out.
    for (const auto& o : Doc().Session().DBObjectList())
        if (o->m_Type != a->m_Type && o->m_Type != ObjText) other = o.get();
    if (other) {
        b.SelectObject(a);
        // A copy of all pairs, to show that the refused attempt changed none of them.
        const std::vector<int> keys = record->m_KeyArray;
        b.AssociateObjects(other);
        EXPECT_EQ(record->m_KeyArray, keys);
        EXPECT_EQ(
            messages.Texts().back(),
            "You tried to associate two objects of differnt types.\nIn order for this to work both object's "
            "types must be the same: \n\ne.g. Region - Region or Line - Line.");
    }
}

TEST_F(BrowserSelectionTest, AHandAssociationCountsAfterUpdate) {
    CSObject* a = nullptr;
    CSObject* holder = nullptr;
    ASSERT_TRUE(FindSameTypePair(a, holder));
    // The name is kept because the record is looked up again after the update; the pointer is not
    // used beyond it.
    const std::string name = record->m_FileName;
    const int ka = Key(a);
    const int kb = Key(holder);
    const double before = record->m_TotalSim;
    b.SelectObject(a);
    b.AssociateObjects(b.FindRecordObject(kb));
    b.Update();
    const CDBRecord* after = Doc().Session().FindDBRecord(name);
    ASSERT_NE(after, nullptr);
    // The update must keep the pairs set by hand: the two objects still hold each other's former
    // partners.
    EXPECT_EQ(after->GetMatch(a->m_ID), kb);
    EXPECT_EQ(after->GetMatch(holder->m_ID), ka);
    // An exchange of partners the association had not chosen scores lower.
    EXPECT_LT(after->m_TotalSim, before);
}

TEST_F(BrowserSelectionTest, AnObjectTakenOutAndPutBackAndARelationSwitchedOff) {
    // Totals and order before any change; both have to come back exactly once the object and later
    // the relation are restored.
    const std::vector<double> original = BrowserQuery::TotalsOf(Doc());
    const std::vector<std::string> ranking = query.Ranking();
    b.StepSelection(true, false);
    CSObject* o = b.Selection().Object;
    ASSERT_NE(o, nullptr);
    ASSERT_GE(Key(o), 0);
    EXPECT_TRUE(b.Selected(true).TakeOut);
    // Taking an object out also ends its pairing. The object belongs to the query and not to one
    // record, so all records are selected for the update, unlike after an association by hand.
    b.TakeOut();
    EXPECT_EQ(o->m_Active, 0);
    EXPECT_EQ(Key(o), -1);
    EXPECT_EQ(b.Selection().Partner, nullptr);
    EXPECT_TRUE(b.m_Marks.AssociateAll && b.m_Marks.RelationModelChanged && b.m_Marks.UpdatePending);
    for (const CDBRecord& r : Doc().Session().Records())
        EXPECT_EQ(r.m_Selected, 1);
    EXPECT_TRUE(b.Selected(true).PutBack);
    b.Update();
    // Out of the query, the object is paired in no record, and the best
    // record's completeness falls.
    for (const CDBRecord& r : Doc().Session().Records())
        EXPECT_EQ(r.GetMatch(o->m_ID), -1) << r.m_FileName;
    EXPECT_NE(BrowserQuery::TotalsOf(Doc()), original);
    // Putting back acts on the selection, so the object is selected again first.
    b.SelectObject(o);
    b.PutBack();
    EXPECT_EQ(o->m_Active, 1);
    b.Update();
    EXPECT_EQ(query.Ranking(), ranking);
    EXPECT_EQ(BrowserQuery::TotalsOf(Doc()), original);

    // A relation's weight off and on again.
    b.StepSelection(true, true);
    CSBinRelation* rel = b.Selection().Relation;
    ASSERT_NE(rel, nullptr);
    // For a relation, taking out sets its weight to 0 and leaves the pairing of the objects alone,
    // so new totals are enough and no association is asked for.
    b.TakeOut();
    EXPECT_EQ(rel->Weight, 0);
    EXPECT_TRUE(b.m_Marks.WeightsChanged);
    EXPECT_FALSE(b.m_Marks.AssociateAll);
    EXPECT_TRUE(b.Selected(true).PutBack);
    b.Update();
    EXPECT_NE(BrowserQuery::TotalsOf(Doc()), original);
    // A relation of weight 0 can still be reached by stepping; otherwise there would be no way
    // here to select it and put it back.
    b.StepSelection(true, true);
    ASSERT_EQ(b.Selection().Relation, rel);
    b.PutBack();
    EXPECT_EQ(rel->Weight, 100);
    b.Update();
    EXPECT_EQ(BrowserQuery::TotalsOf(Doc()), original);
}

TEST_F(BrowserSelectionTest, PickingWithTheMouse) {
    CSObject* first = Doc().Sketch().GetNextNonTextObject(nullptr);
    // An object, then the same object again: cleared.
    b.PickInSketch(nullptr, first);
    EXPECT_EQ(b.Selection().Object, first);
    b.PickInSketch(nullptr, first);
    EXPECT_EQ(b.Selection().Object, nullptr);
    // A record object without a sketch selection brings its holder along.
    const int key = Key(first);
    ASSERT_GE(key, 0);
    // The record object has no selection to be associated with, so the sketch object paired with
    // it is selected instead.
    b.PickInRecord(b.FindRecordObject(key));
    EXPECT_EQ(b.Selection().Object, first);
    EXPECT_EQ(b.Selection().Partner, b.FindRecordObject(key));
    // Nothing hit: cleared.
    b.PickInRecord(nullptr);
    EXPECT_EQ(b.Selection().Object, nullptr);
    // A double click takes the selected object out, another puts it back.
    b.PickInSketch(nullptr, first);
    b.DoubleClickInSketch(first);
    EXPECT_EQ(first->m_Active, 0);
    b.DoubleClickInSketch(first);
    EXPECT_EQ(first->m_Active, 1);
    // The answer tells whether something was hit, which decides whether properties can be shown.
    EXPECT_TRUE(b.RightClickInSketch(nullptr, first));
    EXPECT_FALSE(b.RightClickInSketch(nullptr, nullptr));
}

} // namespace

namespace {

TEST(RingPositionTest, EightRSlotsClockwiseFromTheTopLeftCorner) {
    const CPoint m(100, 200);
    for (int ring = 1; ring <= 3; ++ring) {
        // Ring r has 8r slots, 2r along each side, so the corners fall on slots 0, 2r, 4r and 6r.
        // For ring 1 around (100, 200) with a step of 10 the slots begin (90, 210), (100, 210),
        // (110, 210). The larger y is the top.
        std::vector<CPoint> slots;
        for (int k = 0; k < 8 * ring; ++k)
            slots.push_back(GetRingPosition(m, 10, ring, k));
        EXPECT_EQ(slots.front(), CPoint(100 - 10 * ring, 200 + 10 * ring));
        EXPECT_EQ(slots[static_cast<size_t>(2 * ring)], CPoint(100 + 10 * ring, 200 + 10 * ring));
        EXPECT_EQ(slots[static_cast<size_t>(4 * ring)], CPoint(100 + 10 * ring, 200 - 10 * ring));
        EXPECT_EQ(slots[static_cast<size_t>(6 * ring)], CPoint(100 - 10 * ring, 200 - 10 * ring));
        // Every slot on the ring, none twice.
        for (size_t i = 0; i < slots.size(); ++i) {
            // The larger of the two distances from the centre is the same all along a square ring.
            EXPECT_EQ(std::max(std::abs(slots[i].x - m.x), std::abs(slots[i].y - m.y)), 10 * ring);
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(slots[i], slots[j]);
        }
    }
}

TEST(PaneMappingTest, FitsTheExtentAndCentresItAndAZeroExtentGivesNone) {
    // The mapping keeps 20 units free on each side, which leaves 189 by 128 of this pane.
    const CRect pane(4, 3, 233, 171);
    // Wide extent: fills the width, centred vertically.
    const PaneMapping wide = PaneMapping::Compute(pane, CRect(0, -1000, 4000, 0));
    ASSERT_TRUE(wide.Usable);
    EXPECT_DOUBLE_EQ(wide.Scale, 189.0 / 4000.0);
    // The drawn height is 189 / 4 = 47.25. Half of the remaining 80.75 is 40.375, cut to 40, so y
    // starts at 63.
    EXPECT_EQ(wide.ToPane(CPoint(0, 0)), CPoint(24, 23 + static_cast<int>((128 - 189.0 / 4.0) * 0.5)));
    EXPECT_EQ(wide.ToPane(CPoint(4000, 0)).x, 24 + 189);
    // Tall extent: fills the height, centred horizontally.
    const PaneMapping tall = PaneMapping::Compute(pane, CRect(0, -4000, 1000, 0));
    EXPECT_DOUBLE_EQ(tall.Scale, 128.0 / 4000.0);
    EXPECT_EQ(tall.ToPane(CPoint(0, 0)).y, 23);
    // The drawn width is 1000 * 0.032 = 32. Half of the remaining 157 is 78.5, cut to 78, so x
    // starts at 102.
    EXPECT_EQ(tall.ToPane(CPoint(0, 0)).x, 24 + static_cast<int>((189 - 32.0) * 0.5));
    // Round trip within one unit of the pane.
    for (const CPoint p : {CPoint(123, -456), CPoint(999, -1), CPoint(0, -999)}) {
        // Pane points are whole numbers, so the way there loses up to one unit, which at this
        // scale is 31.25 sketch units.
        const CPoint back = tall.FromPane(tall.ToPane(p));
        EXPECT_LE(std::abs(back.x - p.x), 1.0 / tall.Scale);
        EXPECT_LE(std::abs(back.y - p.y), 1.0 / tall.Scale);
    }
    EXPECT_FALSE(PaneMapping::Compute(pane, CRect(5, 5, 5, 5)).Usable);
    // One extent of 0 is enough to refuse, unlike the preview of the relation sheet, which still
    // fits such a union.
    EXPECT_FALSE(PaneMapping::Compute(pane, CRect(0, 0, 100, 0)).Usable);
}

TEST(RecordImageTest, TheImageIsCutToThePaneAndFramedWhereItEndsInside) {
    const CRect pane(238, 3, 466, 171);
    // A wide record: s = 188 / 2000, centred vertically (17 units); the
    // pane covers (-212, -1392)-(2212, 392) of the record.
    const CRect bound(0, -1000, 2000, 0);
    struct Case {
        const char* what;
        std::array<int, 6> placement; // origin x, y, width, height px, width, height LP
        bool usable;
        CRect placed;
        std::array<int, 4> crop;
        CRect frame;
    };
    // The inner picture covers x 500 to 1500. At 0.094 per unit its frame starts at 238 + 20 + 47
    // = 305 and ends at 399. The crop gives the pane's edges in picture pixels and may lie beyond
    // the picture: (2212 - 500) * 400 / 1000 is about 685 for a picture 400 wide. Where the
    // picture covers the pane, the frame is the pane itself and the crop starts inside the
    // picture, at 1000 - 212 = 788.
    const Case cases[] = {
        {"inside the pane",
         {500, -200, 400, 200, 1000, 500},
         true,
         CRect(500, -700, 1500, -200),
         {0, 0, 685, 477},
         CRect(305, 58, 399, 105)},
        {"height as the sketch keeps it",
         {500, -200, 400, 200, 1000, -500},
         true,
         CRect(500, -700, 1500, -200),
         {0, 0, 685, 477},
         CRect(305, 58, 399, 105)},
        {"covering the pane",
         {-1000, 1000, 4000, 3000, 4000, 3000},
         true,
         CRect(-1000, -2000, 3000, 1000),
         {788, 608, 3212, 2392},
         pane},
        {"no area", {500, -200, 400, 200, 0, 0}, false, CRect(500, -200, 500, -200), {0, 0, 0, 0}, CRect()},
        {"beside the pane",
         {3000, -200, 400, 200, 1000, 500},
         false,
         CRect(3000, -700, 4000, -200),
         {0, 0, 0, 0},
         CRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordImageFrame f = PlanRecordImage(pane, bound, c.placement);
        EXPECT_EQ(f.Usable, c.usable);
        // The placement is worked out even for a picture that cannot be shown; crop and frame are
        // checked only for a usable one.
        EXPECT_EQ(f.Placement, c.placed);
        if (!c.usable) continue;
        EXPECT_EQ(f.Extent, CRect(-212, -1392, 2212, 392));
        EXPECT_EQ((std::array<int, 4>{f.CropLeft, f.CropTop, f.CropRight, f.CropBottom}), c.crop);
        EXPECT_EQ(f.Frame, c.frame);
    }
    // A record without extent has no pane to show the image in.
    EXPECT_FALSE(PlanRecordImage(pane, CRect(5, 5, 5, 5), cases[0].placement).Usable);
}

TEST_F(BrowserSelectionTest, TheRecordImageIsCutAndProcessedAndAnUnreadableOneShowsNothing) {
    const CRect pane(238, 3, 466, 171);
    const CRect bound = record->GetBoundRect().NormalizedCopy();
    // Over the record's left half, in a colour each setting changes.
    const int widthLP = bound.Width() / 2;
    BmpSpec spec;
    spec.width = 120;
    // The height follows the shape of the record's left half, so a width of 120 pixels keeps the
    // proportions.
    spec.height = static_cast<int>(120.0 * bound.Height() / widthLP);
    spec.pixel = [](int, int) { return 0x204080u; };
    const std::string good = (folder.Path() / "picture.bmp").string();
    const std::string bad = (folder.Path() / "broken.bmp").string();
    WriteBytes(good, MakeBmpFile(spec));
    // Exists as a file but holds no image; this is a different case from the missing file further
    // down.
    WriteBytes(bad, std::vector<uint8_t>(64, 0x42));
    // The picture's size in sketch units is set equal to its size in pixels, one pixel to a unit.
    Doc().m_RecordImagePlacement = {bound.left,  bound.bottom, spec.width,
                                    spec.height, spec.width,   spec.height};
    const RecordImageFrame plan = PlanRecordImage(pane, bound, Doc().m_RecordImagePlacement);
    ASSERT_TRUE(plan.Usable);
    CPendrixApp& app = GetPendrixApp();
    // These settings belong to the whole application, so they are kept and put back at the end.
    const std::array<int, 4> saved{app.Settings().DB_GrayScaleChk, app.Settings().DB_BrightnessChk, app.Settings().DB_Brightness,
                                   app.Settings().DB_ReverseColorChk};

    struct Case {
        int grey, brightness, invert;
        Color pixel;
    };
    // Inverting takes each channel from 255, so 0x20 becomes 0xDF. A brightness of 200 doubles the
    // channels: 0x20 becomes 0x40, and 0x80 would pass the top and stops at 0xFF.
    for (const Case& c : {Case{0, 0, 0, MakeRGB(0x20, 0x40, 0x80)}, Case{0, 0, 1, MakeRGB(0xDF, 0xBF, 0x7F)},
                          Case{0, 1, 0, MakeRGB(0x40, 0x80, 0xFF)}}) {
        app.Settings().DB_GrayScaleChk = c.grey;
        app.Settings().DB_BrightnessChk = c.brightness;
        app.Settings().DB_Brightness = 200;
        app.Settings().DB_ReverseColorChk = c.invert;
        Doc().Session().DBAttachments() = {good};
        CDibImage* image = b.RecordImage(pane);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(b.ImageFrame().Frame, plan.Frame);
        // The crop may reach past the picture, so it is held to the last pixel. Both ends count,
        // hence the 1 added.
        EXPECT_EQ(image->GetWidth(), std::min(plan.CropRight, spec.width - 1) - plan.CropLeft + 1);
        EXPECT_EQ(image->GetHeight(), std::min(plan.CropBottom, spec.height - 1) - plan.CropTop + 1);
        const PackedImage* dib = image->GetDib();
        ASSERT_NE(dib, nullptr);
        const uint8_t* px = dib->data() + BmpBitsOffset;
        // A bitmap stores its channels as blue, green, red, so red is the third byte.
        EXPECT_EQ(MakeRGB(px[2], px[1], px[0]), c.pixel);
        EXPECT_TRUE(b.HasImageMarker(pane));
    }
    // Not an image file, or not there: nothing to draw and nothing said.
    Doc().Session().DBAttachments() = {bad};
    EXPECT_EQ(b.RecordImage(pane), nullptr);
    // The marker depends on the file being there and not on its being readable; it disappears only
    // for the missing file.
    EXPECT_TRUE(b.HasImageMarker(pane));
    Doc().Session().DBAttachments() = {(folder.Path() / "missing.bmp").string()};
    EXPECT_EQ(b.RecordImage(pane), nullptr);
    EXPECT_FALSE(b.HasImageMarker(pane));
    EXPECT_TRUE(messages.Texts().empty());
    app.Settings().DB_GrayScaleChk = saved[0];
    app.Settings().DB_BrightnessChk = saved[1];
    app.Settings().DB_Brightness = saved[2];
    app.Settings().DB_ReverseColorChk = saved[3];
}

TEST_F(BrowserSelectionTest, ClicksInTheRecordPaneCountOnlyWhileItsImageIsShown) {
    const CRect pane(238, 3, 466, 171);
    const std::string good = PlaceSmallPicture();
    const std::string bad = (folder.Path() / "broken.bmp").string();
    WriteBytes(bad, std::vector<uint8_t>(64, 0x42));
    CPendrixApp& app = GetPendrixApp();
    EXPECT_FALSE(b.RecordObjectsHidden());

    // A click counts only if the setting is on and the first attachment can be drawn as an image;
    // each case but the first breaks one of these conditions.
    struct Case {
        const char* name;
        int show;
        std::list<std::string> attachments;
        bool counts;
    };
    const Case cases[] = {
        {"image shown", 1, {good}, true},
        {"attachments not shown", 0, {good}, false},
        {"unreadable image", 1, {bad}, false},
        {"no attachment", 1, {}, false},
    };
    // Two double clicks in each round bring the objects back into view, so the next case starts
    // from the same state.
    for (const Case& c : cases) {
        app.Settings().DB_ShowAttachmentChk = c.show;
        Doc().Session().DBAttachments() = c.attachments;
        // A double click switches the record's objects off, another on.
        EXPECT_EQ(b.DoubleClickInRecord(pane), c.counts) << c.name;
        EXPECT_EQ(b.RecordObjectsHidden(), c.counts) << c.name;
        EXPECT_EQ(b.DoubleClickInRecord(pane), c.counts) << c.name;
        EXPECT_FALSE(b.RecordObjectsHidden()) << c.name;
        EXPECT_EQ(b.RightClickInRecord(pane), c.counts) << c.name;
        // The setting is the caller's to switch.
        EXPECT_EQ(app.Settings().DB_ShowAttachmentChk, c.show) << c.name;
    }
    // Hidden, then the image hidden too: they stay hidden until a double
    // click over the image shown again.
    app.Settings().DB_ShowAttachmentChk = 1;
    Doc().Session().DBAttachments() = {good};
    EXPECT_TRUE(b.DoubleClickInRecord(pane));
    app.Settings().DB_ShowAttachmentChk = 0;
    EXPECT_FALSE(b.DoubleClickInRecord(pane));
    EXPECT_TRUE(b.RecordObjectsHidden());
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(BrowserSelectionTest, SymbolsAreClearOfTheObjectsAndOfEachOther) {
    // Half the side of a symbol's square, in sketch units.
    const int g = 60;
    b.LayoutRelationSymbols(g);
    int placed = 0;
    std::vector<CRect> squares;
    for (CSRelation* r : Doc().Network().List(SlotActive)) {
        auto* rel = dynamic_cast<CSBinRelation*>(r);
        // A relation of another kind, or one without a layout, ends the test here: each active
        // relation must have its symbol.
        const SymbolLayout* s = rel ? b.Symbol(rel) : nullptr;
        ASSERT_NE(s, nullptr);
        ++placed;
        EXPECT_EQ(s->Square,
                  CRect(s->Points[2].x - g, s->Points[2].y - g, s->Points[2].x + g, s->Points[2].y + g));
        // The connector starts on a side of the square.
        const CPoint c = s->Points[2];
        EXPECT_EQ(std::abs(s->Points[1].x - c.x) + std::abs(s->Points[1].y - c.y), g);
        // The connector to the other object starts on the opposite side of the square, mirrored in
        // x.
        EXPECT_EQ(s->Points[3].x - c.x, -(s->Points[1].x - c.x));
        for (const auto& o : Doc().Sketch().Objects())
            EXPECT_FALSE(o->IsInsideOutline(c, 0));
        // Squares of side 2g are apart as soon as their centres differ by 2g in one direction, so
        // a clash needs both distances to be smaller.
        for (const CRect& other : squares)
            EXPECT_FALSE(std::abs(other.CenterPoint().x - c.x) < 2 * g &&
                         std::abs(other.CenterPoint().y - c.y) < 2 * g);
        squares.push_back(s->Square);
        // Hits are expected just for matched relations, although the others are laid out too.
        if (rel->m_Matched) {
            EXPECT_NE(b.HitTestRelation(c), nullptr);
        }
    }
    // Guards against a network without active relations, for which the loop would check nothing.
    EXPECT_GT(placed, 0);
}

} // namespace

// ---- the panes: clicks and painting ----

namespace {

// Strokes of at least two points among the non-text objects: each is one
// line of a pane.
size_t DrawnStrokes(const SketchObjectList& objects) {
    size_t n = 0;
    for (const auto& o : objects)
        if (o->m_Type != ObjText)
            for (const StrokePtr& s : o->m_StrokeList)
                n += s->m_PointList.size() >= 2 ? 1 : 0;
    return n;
}

// The pen colours of the pane's stroke lines (two pixels wide).
std::vector<Color> StrokeColours(const RecordingCanvas& dc) {
    std::vector<Color> colours;
    // The width tells the strokes from the relation symbols, whose diamonds are drawn with a pen
    // one pixel wide.
    for (const RecordingCanvas::Call& c : dc.CallsOf(RecordingCanvas::Op::Polyline))
        if (c.pen.width == 2) colours.push_back(c.pen.color);
    return colours;
}

TEST_F(BrowserSelectionTest, AClickInAPaneHitsWhatLiesUnderThePointer) {
    CSObject* first = Doc().Sketch().GetNextNonTextObject(nullptr);
    ASSERT_NE(first, nullptr);
    const int key = Key(first);
    ASSERT_GE(key, 0);
    CSObject* partner = b.FindRecordObject(key);
    ASSERT_NE(partner, nullptr);
    // As six pixels of a window with characters eight pixels wide.
    const double slack = 3.0;
    // A point of an object in dialog units of its pane.
    auto onObject = [&](int pane, const CSObject* o) {
        // The first point of the first stroke lies on the object's drawn line, so a click there is
        // within reach of it even without slack.
        return b.PaneMappingOf(pane).ToPane(o->m_StrokeList.front()->m_PointList.front().Pt());
    };
    // Far off every object: the pane's top-left corner.
    const CPoint empty = CResultBrowser::PaneRect(1).TopLeft();

    // No pane, or no record shown: nothing.
    EXPECT_EQ(b.ClickInPane(PaneClick::LeftUp, 0, onObject(1, first), slack, false, 60),
              PaneClickAnswer::Nothing);
    // Built over the same document but not opened, so it shows no record and answers no click.
    CResultBrowser closed(&Doc());
    EXPECT_EQ(closed.ClickInPane(PaneClick::LeftUp, 1, onObject(1, first), slack, false, 60),
              PaneClickAnswer::Nothing);
    EXPECT_EQ(closed.Selection().Object, nullptr);

    // The left button selects what it hits, as the pick does at the point
    // the pane's mapping gives.
    const PaneMapping sketch = b.PaneMappingOf(1);
    // The slack is given in pane units and divided by the scale to get sketch units: 3 at a scale
    // of 0.05 is 60. Another object may lie at the same point, so the later checks use the object
    // found and not the first one.
    CSObject* hit = b.HitTestQueryObject(sketch.FromPane(onObject(1, first)), slack / sketch.Scale);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(b.ClickInPane(PaneClick::LeftUp, 1, onObject(1, first), slack, false, 60),
              PaneClickAnswer::Changed);
    EXPECT_EQ(b.Selection().Object, hit);
    b.ClearSelection();
    // In the record pane a record object brings its sketch object along.
    EXPECT_EQ(b.ClickInPane(PaneClick::LeftUp, 2, onObject(2, partner), slack, false, 60),
              PaneClickAnswer::Changed);
    EXPECT_EQ(b.Selection().Partner, partner);
    EXPECT_EQ(b.Selection().Object, first);

    // A double click takes the object under the pointer out, another puts it
    // back; its relation symbols are laid out again.
    b.ClearSelection();
    // A double click acts on the selected object, so the object is picked first.
    b.PickInSketch(nullptr, hit);
    EXPECT_EQ(b.ClickInPane(PaneClick::DoubleClick, 1, onObject(1, hit), slack, false, 60),
              PaneClickAnswer::Changed);
    EXPECT_EQ(hit->m_Active, 0);
    EXPECT_EQ(b.ClickInPane(PaneClick::DoubleClick, 1, onObject(1, hit), slack, false, 60),
              PaneClickAnswer::Changed);
    EXPECT_EQ(hit->m_Active, 1);

    // The right button on an object asks for its properties; elsewhere it
    // only shows the selection.
    EXPECT_EQ(b.ClickInPane(PaneClick::RightUp, 1, onObject(1, hit), slack, false, 60),
              PaneClickAnswer::Properties);
    EXPECT_EQ(b.ClickInPane(PaneClick::RightUp, 1, empty, slack, false, 60), PaneClickAnswer::Changed);
    // Without the record's image, clicks of the record pane do nothing.
    GetSettings().DB_ShowAttachmentChk = 0;
    EXPECT_EQ(b.ClickInPane(PaneClick::DoubleClick, 2, onObject(2, partner), slack, false, 60),
              PaneClickAnswer::Nothing);
    EXPECT_EQ(b.ClickInPane(PaneClick::RightUp, 2, onObject(2, partner), slack, false, 60),
              PaneClickAnswer::Nothing);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(BrowserSelectionTest, ThePanesShowTheirCaptionsObjectsSelectionAndSymbols) {
    // Two pixels a dialog unit.
    const CResultPanePainter painter([](CPoint p) { return CPoint(2 * p.x, 2 * p.y); });
    // The pane from (4, 3) to (233, 171) in dialog units, doubled.
    EXPECT_EQ(painter.PanePixels(1), CRect(8, 6, 466, 342));
    EXPECT_EQ(painter.PanePixels(2), CRect(476, 6, 932, 342));
    GetSettings().DB_ShowAttachmentChk = 0;
    using Op = RecordingCanvas::Op;

    RecordingCanvas dc;
    painter.Paint(dc, b, 1, false);
    // The white frame, then the objects cut to its inside, then the caption.
    ASSERT_FALSE(dc.Calls().empty());
    const RecordingCanvas::Call& frame = dc.Calls().front();
    ASSERT_EQ(frame.op, Op::SelectPen);
    const auto rectangles = dc.CallsOf(Op::Rectangle);
    ASSERT_EQ(rectangles.size(), 1u);
    // Rectangle leaves out its right and lower edge, so the frame is drawn one pixel further; the
    // clip lies one pixel inside the border and keeps it from being painted over.
    EXPECT_EQ(rectangles[0].points, (std::vector<CPoint>{{8, 6}, {467, 343}}));
    EXPECT_EQ(rectangles[0].pen.color, MakeRGB(0, 0, 0));
    EXPECT_EQ(rectangles[0].brush, (Brush{BrushStyle::Solid, MakeRGB(255, 255, 255)}));
    const auto clips = dc.CallsOf(Op::SetClipRect);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].points, (std::vector<CPoint>{{9, 7}, {466, 342}}));
    EXPECT_EQ(dc.Count(Op::ResetClip), 1u);
    const auto texts = dc.CallsOf(Op::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Sketched Query: " + Doc().m_Title + ".dmp");
    EXPECT_EQ(texts[0].points, std::vector<CPoint>{CPoint(12, 10)});
    EXPECT_EQ(texts[0].font.height, 14);
    // Every stroke a line; the matched objects black, the others light grey.
    std::vector<Color> colours = StrokeColours(dc);
    EXPECT_EQ(colours.size(), DrawnStrokes(Doc().Sketch().Objects()));
    for (Color c : colours)
        EXPECT_TRUE(c == MakeRGB(0, 0, 0) || c == MakeRGB(222, 222, 222)) << std::hex << c;
    EXPECT_EQ(dc.Count(Op::LineTo), 0u) << "no symbol and no object out of the query";

    // The selected object and its partner in the selection's colour.
    CSObject* first = Doc().Sketch().GetNextNonTextObject(nullptr);
    b.SelectObject(first);
    const Color selected = MakeRGB(21, 104, 184);
    // The selection shows in both panes: the sketch object in the first and its partner in the
    // second.
    for (int pane : {1, 2}) {
        SCOPED_TRACE(pane);
        dc.Clear();
        painter.Paint(dc, b, pane, false);
        colours = StrokeColours(dc);
        const CSObject* shown = pane == 1 ? first : b.Selection().Partner;
        ASSERT_NE(shown, nullptr);
        size_t strokes = 0;
        for (const StrokePtr& s : shown->m_StrokeList)
            strokes += s->m_PointList.size() >= 2 ? 1 : 0;
        EXPECT_GE(static_cast<size_t>(std::count(colours.begin(), colours.end(), selected)), strokes);
        EXPECT_EQ(dc.Count(Op::LineTo), 0u);
    }
    EXPECT_EQ(dc.CallsOf(Op::TextOut).back().text, "Current DB Record: " + b.DisplayName());
    // An object out of the query is crossed out.
    b.TakeOut();
    dc.Clear();
    painter.Paint(dc, b, 1, false);
    // The cross consists of two lines. No symbols are painted in this call, so these are all the
    // lines there are.
    const auto crosses = dc.CallsOf(Op::LineTo);
    ASSERT_EQ(crosses.size(), 2u);
    for (const auto& c : crosses)
        EXPECT_EQ(c.pen.color, MakeRGB(216, 19, 130));
    // Back into the query before the symbols are laid out, so that the relations of this object
    // count again.
    b.PutBack();

    // The symbols of the matched relations: two diamonds each, linked to
    // their objects by two lines.
    b.LayoutRelationSymbols(20);
    size_t matched = 0;
    for (CSRelation* r : Doc().Network().List(SlotActive)) {
        auto* rel = dynamic_cast<CSBinRelation*>(r);
        const SymbolLayout* layout = rel ? b.Symbol(rel) : nullptr;
        // Only a matched relation whose symbol found a place is drawn; the same condition gives
        // the number expected.
        matched += rel && rel->m_Matched && layout && layout->Placed() ? 1 : 0;
    }
    ASSERT_GT(matched, 0u);
    dc.Clear();
    painter.Paint(dc, b, 1, true);
    size_t diamonds = 0;
    // A closed diamond has five points, its four corners and the first one again, in a pen one
    // pixel wide.
    for (const auto& c : dc.CallsOf(Op::Polyline))
        diamonds += c.points.size() == 5 && c.pen.width == 1 ? 1 : 0;
    EXPECT_EQ(diamonds, 2 * matched);
    EXPECT_GE(dc.Count(Op::LineTo), 2 * matched);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(BrowserSelectionTest, TheRecordPaneShowsTheAttachedImageBehindTheObjectsOrItsMarker) {
    const CResultPanePainter painter([](CPoint p) { return CPoint(2 * p.x, 2 * p.y); });
    Doc().Session().DBAttachments() = {PlaceSmallPicture()};
    CPendrixApp& app = GetPendrixApp();
    using Op = RecordingCanvas::Op;
    const Color marker = MakeRGB(105, 135, 242);
    // Recognised by its colour and the empty brush, so the pane's white rectangle is not counted.
    auto markers = [&](const RecordingCanvas& dc) {
        size_t n = 0;
        for (const auto& c : dc.CallsOf(Op::Rectangle))
            n += c.pen.color == marker && c.brush.style == BrushStyle::Null ? 1 : 0;
        return n;
    };

    // Shown: drawn into its frame, the record's strokes over it.
    app.Settings().DB_ShowAttachmentChk = 1;
    RecordingCanvas dc;
    painter.Paint(dc, b, 2, false);
    const auto images = dc.CallsOf(Op::StretchDIBits);
    ASSERT_EQ(images.size(), 1u);
    const CRect& f = b.ImageFrame().Frame;
    // The frame is in dialog units and the canvas in pixels, two to a unit.
    EXPECT_EQ(images[0].points[0], CPoint(2 * f.left, 2 * f.top));
    EXPECT_EQ(StrokeColours(dc).size(), DrawnStrokes(Doc().Session().DBObjectList()));
    EXPECT_EQ(markers(dc), 0u);
    // A double click over it hides the record's objects.
    ASSERT_TRUE(b.DoubleClickInRecord(CResultBrowser::PaneRect(2)));
    dc.Clear();
    painter.Paint(dc, b, 2, false);
    EXPECT_EQ(dc.Count(Op::StretchDIBits), 1u);
    EXPECT_TRUE(StrokeColours(dc).empty());
    // Not shown: the objects again, in the white pane, and the marker.
    app.Settings().DB_ShowAttachmentChk = 0;
    dc.Clear();
    painter.Paint(dc, b, 2, false);
    // The objects are still switched off by the double click, but this holds only while the image
    // is shown; otherwise the pane would be blank.
    EXPECT_EQ(dc.Count(Op::StretchDIBits), 0u);
    EXPECT_EQ(StrokeColours(dc).size(), DrawnStrokes(Doc().Session().DBObjectList()));
    ASSERT_EQ(markers(dc), 1u);
    for (const auto& c : dc.CallsOf(Op::Rectangle))
        if (c.pen.color == marker) {
            // A small box in the pane's lower right corner, 4 by 3 dialog units, with one pixel
            // added on the right and below because Rectangle leaves these edges out.
            EXPECT_EQ(c.points, (std::vector<CPoint>{{920, 332}, {929, 339}}));
        }
    EXPECT_TRUE(messages.Texts().empty());
}

} // namespace
