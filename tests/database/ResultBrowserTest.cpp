// The result browser's rules over a real query: map-like sketches stored in
// a database folder and a distorted copy of one of them searched for. Then
// the similarity ranking's sort and the result listing's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "database/RecordFiles.h"
#include "database/ResultBrowser.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/MapSketch.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const char* const NonePass =
    "No DB record that met the specified threshold has been found!\n\nYou may try to "
    "decrease the Similarity Threshold";

// Both arguments depend on k alone, so Search can rebuild sketch 3 instead of keeping the stored
// one. For k = 0 .. 7 the second argument is 5, 12, 8, 15, 11, 7, 14 and 10, so no two stored
// sketches share it.
MapSketch StoredSketch(int k) {
    return MakeMapSketch(500 + 31 * k, 5 + (k * 7) % 11);
}

// A query of a distorted, reordered copy of sketch 3 over records of the
// sketches 0 .. 7.
class BrowserQuery {
public:
    // Each record is drawn and stored through a document of its own, so nothing drawn for one
    // record is left over in the next or in doc. The folder is kept by reference and has to
    // outlive this object.
    explicit BrowserQuery(const TempFolder& folder, int records = 8) : m_Folder(folder) {
        Attach(doc, views);
        fs::create_directories(folder.Path() / "database");
        for (int k = 0; k < records; ++k) {
            CPendrixDoc d;
            FakeViews v;
            Attach(d, v);
            d.m_ConfirmStore = 0;
            StrokeSynth synth(900 + k);
            DrawMapSketch(d, synth, StoredSketch(k));
            d.StoreSketchInDB(0);
            // v is declared after d and so is destroyed before it. Detaching here keeps d from
            // holding a pointer to views that are already gone.
            d.AttachViews(nullptr);
        }
    }
    // The members die in reverse order, views before doc, so the document is detached while both
    // still exist.
    ~BrowserQuery() { doc.AttachViews(nullptr); }

    // Tests also call this for further documents of their own, which then search the same stored
    // records. Both folder strings end in a slash because they are joined as plain text, as the
    // title expected in the first test shows.
    void Attach(CPendrixDoc& d, FakeViews& v) const {
        d.AttachViews(&v);
        d.m_Query.m_BaseFolder = m_Folder.Path().string() + "/";
        d.m_Query.m_DBFolder = "database/";
    }
    // Draws the query sketch into d and runs the query there.
    static void Search(CPendrixDoc& d) {
        const MapSketch original = StoredSketch(3);
        const MapSketch distorted = DistortMapSketch(original, 33, 0.05);
        // The indices are gathered from the original but used to draw the distorted copy, so
        // DistortMapSketch has to keep the objects in their places. Text objects are left out of
        // the query.
        std::vector<int> order;
        for (size_t k = 0; k < original.objects.size(); ++k)
            if (original.objects[k].kind != MapObject::Text) order.push_back(static_cast<int>(k));
        // The seed is fixed, so repeated runs with one standard library draw the same order. The
        // C++ standard does not prescribe how std::shuffle uses the generator, so another library
        // may give another order.
        std::shuffle(order.begin(), order.end(), std::mt19937(34));
        // One object is dropped after the shuffle, which makes the query incomplete as well as
        // distorted. The sketch needs at least one object that is not text, since pop_back on an
        // empty vector is undefined.
        order.pop_back();
        StrokeSynth synth(4343);
        DrawMapSketch(d, synth, distorted, order);
        d.OnQueryButton();
    }
    void Search() { Search(doc); }

    // The names come in list order, which after a query is best first. Tests therefore find the
    // record of rank r at index r - 1.
    std::vector<std::string> Ranking() const { return RankingOf(doc); }
    static std::vector<std::string> RankingOf(const CPendrixDoc& d) {
        std::vector<std::string> names;
        for (const CDBRecord& r : d.m_DBRecords)
            names.push_back(r.m_FileName);
        return names;
    }
    // The totals are fractions in the same order as RankingOf. Thresholds are whole percents, so
    // callers multiply by 100 before comparing.
    static std::vector<double> TotalsOf(const CPendrixDoc& d) {
        std::vector<double> totals;
        for (const CDBRecord& r : d.m_DBRecords)
            totals.push_back(r.m_TotalSim);
        return totals;
    }

    const TempFolder& m_Folder;
    CPendrixDoc doc;
    FakeViews views;
};

class ResultBrowserTest : public ::testing::Test {
public:
    // The records are already stored when the body starts, because query is built in the
    // initializer list. The body then runs the one search whose result the tests browse, and drops
    // the messages so far so that a test sees only what the browser says.
    ResultBrowserTest() : folder(CurrentTestFolderName("pendrix-browser-")), query(folder) {
        GetPendrixApp().AutoDetectText = 0;
        query.Search();
        messages.Clear();
    }
    CPendrixDoc& Doc() { return query.doc; }
    // This is the latest result the query handed to the views. It relies on the search in the
    // constructor having delivered one, as back() on an empty vector is undefined.
    const QueryRun& Run() { return query.views.queryResults.back(); }
    // The browser opened over the query's result with the threshold given.
    void Open(CResultBrowser& b, int threshold) {
        // The threshold must be in the document before Open, which reads it to count the passing
        // records. A failed ASSERT leaves only this helper, not the test that called it.
        Doc().m_Query.m_RecordSimThreshold = threshold;
        ASSERT_TRUE(b.Open(Run()));
    }
    // Ranks count from 1; 0 means that no record is current.
    int Rank(const CResultBrowser& b) const { return b.Values().Rank; }
    // A threshold between the totals of ranks k and k + 1 (from 1): k pass.
    int ThresholdPassing(int k) {
        const std::vector<double> t = BrowserQuery::TotalsOf(Doc());
        const int threshold = static_cast<int>(std::ceil(t[static_cast<size_t>(k)] * 100.0));
        EXPECT_GT(t[static_cast<size_t>(k - 1)] * 100.0, threshold + 0.00001) << "totals too close for " << k;
        return threshold;
    }

    ScopedAppFolder app;
    ScopedMessageCapture messages;
    TempFolder folder;
    // Declared after folder because its constructor writes the database there; it is also
    // destroyed before the folder is.
    BrowserQuery query;
};

TEST_F(ResultBrowserTest, OpensOnTheBestRecordAndStepsThroughThePassingOnes) {
    ASSERT_EQ(Doc().GetDBRecordCount(), 8);
    ASSERT_EQ(query.Ranking().front(), RecordFiles::RecordFileName("db", 3, ".dmp"));
    CResultBrowser b(&Doc());
    Open(b, 0);
    EXPECT_TRUE(messages.Texts().empty());
    const int n = b.PassingCount();
    // The steps below visit rank 3, which has to be a passing record for them to make sense.
    ASSERT_GE(n, 3);
    EXPECT_EQ(b.FileName(), query.Ranking().front());
    EXPECT_EQ(Rank(b), 1);
    // Both values are compared exactly, so the expressions must match the browser's arithmetic.
    // Completeness carries an extra 0.0001 that Overall does not.
    EXPECT_EQ(b.Values().Overall, Doc().m_DBRecords.front().m_TotalSim * 100.0);
    EXPECT_EQ(b.Values().Completeness, Doc().m_DBRecords.front().m_Completeness * 100.0 + 0.0001);
    // The record's stored objects are loaded for display.
    EXPECT_EQ(Doc().m_DBObjectList.size(), Doc().m_DBRecords.front().m_ObjDescriptions.size());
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
    // Starting at rank 1, Previous stays there, Last goes to the last passing record n rather than
    // the end of the list, and Previous from there gives n - 1.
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
    // Position counts from 0 and Next is bounded by the whole record list, not by the passing
    // count. The loop therefore walks over any records below the threshold until the eighth is
    // current, and runs zero times if all of them pass.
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
    // With three passing records the cases visit rank 1, where there is nothing before, rank 2,
    // where all four are on, and rank 3, where there is nothing passing after. One more Next must
    // not turn Next and Last on again.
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
    // The result tells whether the threshold differs from the one in force: the same value gave
    // false above, a new one gives true and a new passing count.
    EXPECT_TRUE(b.RankThresholdChanged(ThresholdPassing(1)));
    EXPECT_EQ(b.PassingCount(), 1);
    const BrowserButtons one = b.Buttons();
    EXPECT_FALSE(one.First || one.Previous || one.Next || one.Last);
}

TEST_F(ResultBrowserTest, TheThresholdHidesRecordsBelowIt) {
    CResultBrowser b(&Doc());
    Open(b, ThresholdPassing(5));
    EXPECT_EQ(b.PassingCount(), 5);
    // Making the last passing record current puts it among those the next, higher threshold hides.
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
    EXPECT_EQ(b.Current(), nullptr);
    EXPECT_EQ(Rank(b), 0);
    EXPECT_TRUE(b.RankThresholdChanged(0));
    EXPECT_EQ(Rank(b), 1);

    // The passing count stops at the first record that fails, and a total of
    // exactly the threshold fails.
    auto r = Doc().m_DBRecords.begin();
    // The threshold below is 50. The first record has 50.0001 percent and passes, the second has
    // exactly 50 and fails, and the third would pass with 90 but is not reached, so the count is
    // 1.
    r->m_TotalSim = 0.500001;
    (++r)->m_TotalSim = 0.5;
    (++r)->m_TotalSim = 0.9;
    b.RankThresholdChanged(50);
    EXPECT_EQ(b.PassingCount(), 1);
    // r still stands on the third record. With the first one now at exactly 50 percent the count
    // has to drop to 0, although the threshold passed in is the same as before, so the totals must
    // be looked at again.
    r->m_TotalSim = 0.4;
    Doc().m_DBRecords.front().m_TotalSim = 0.5;
    b.RankThresholdChanged(50);
    EXPECT_EQ(b.PassingCount(), 0);
}

TEST_F(ResultBrowserTest, NoPassingRecordAtOpeningIsSaid) {
    CResultBrowser b(&Doc());
    // Even a perfect total of 100 percent fails this threshold, because a record has to exceed it.
    // Open still succeeds: it gives one message and leaves the browser without a current record.
    Open(b, 100);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{NonePass});
    EXPECT_EQ(b.Current(), nullptr);
    const BrowserButtons buttons = b.Buttons();
    EXPECT_FALSE(buttons.First || buttons.Previous || buttons.Next || buttons.Last || buttons.Info);
}

TEST_F(ResultBrowserTest, OpeningWithoutWhatItNeedsEndsAtOnce) {
    // The three documents each get one check further: no document at all, a document without
    // sketch objects, and one with objects but no records. The expected messages below follow that
    // order.
    CResultBrowser none(nullptr);
    EXPECT_FALSE(none.Open(Run()));
    CPendrixDoc empty;
    CResultBrowser noObjects(&empty);
    EXPECT_FALSE(noObjects.Open(Run()));
    CPendrixDoc sketchOnly;
    // Dereferencing the temporary pointer gives an lvalue that can be passed by reference, and the
    // synth lives until the end of this statement.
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
    // edit makes a change through an open browser and settings makes the same change to a query
    // before it runs. The two must stay in step, or the rankings compared below answer different
    // questions.
    struct Case {
        const char* name;
        std::function<void(CResultBrowser&)> edit;
        std::function<void(CQuerySettings&)> settings;
    };
    const Case cases[] = {
        {"weights",
         [](CResultBrowser& b) {
             // Writing the setting alone does not mark anything; the call to WeightChanged after
             // it tells the browser that an update is due.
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
        // This document is searched once with the changed settings and serves as the reference.
        // The edited one is searched with the initial settings and reaches the same state through
        // the browser's Update.
        CPendrixDoc fresh;
        FakeViews v;
        query.Attach(fresh, v);
        c.settings(fresh.m_Query);
        fresh.m_Query.m_RecordSimThreshold = 0;
        BrowserQuery::Search(fresh);

        CPendrixDoc edited;
        FakeViews ev;
        query.Attach(edited, ev);
        BrowserQuery::Search(edited);
        edited.m_Query.m_RecordSimThreshold = 0;
        CResultBrowser b(&edited);
        ASSERT_TRUE(b.Open(ev.queryResults.back()));
        // Moving to rank 2 makes the check on the shown record stronger, since an update that
        // merely went back to the best record would not pass by habit. The name is copied because
        // the update may reorder the records.
        b.Step(RecordStep::Next);
        const std::string shown = b.FileName();
        c.edit(b);
        EXPECT_TRUE(b.Buttons().Update);
        b.Update();
        EXPECT_EQ(BrowserQuery::RankingOf(edited), BrowserQuery::RankingOf(fresh));
        // The totals are compared without a tolerance, so the update has to arrive at the very
        // same floating-point values as the query.
        EXPECT_EQ(BrowserQuery::TotalsOf(edited), BrowserQuery::TotalsOf(fresh));
        // The record shown before is shown at its new rank.
        EXPECT_EQ(b.FileName(), shown);
        ASSERT_NE(edited.FindDBRecord(shown), nullptr);
        EXPECT_EQ(Rank(b), edited.FindDBRecord(shown)->m_Rank);
        EXPECT_FALSE(b.Buttons().Update);
        EXPECT_EQ(b.m_Marks, BrowserMarks());
        // Both documents are detached by hand because their views, declared after them, are
        // destroyed first.
        fresh.AttachViews(nullptr);
        edited.AttachViews(nullptr);
    }
}

TEST_F(ResultBrowserTest, TheUpdatePlanFollowsTheMarks) {
    CResultBrowser b(&Doc());
    Open(b, 0);
    // Clearing the selection and then selecting the first two records makes s = 2, so that work on
    // the selected records can be told apart from work on all 8.
    Doc().SelectAllDBRecords(0);
    auto r = Doc().m_DBRecords.begin();
    r->m_Selected = 1;
    (++r)->m_Selected = 1;
    const int n = 8;
    const int s = 2;
    struct Case {
        const char* name;
        BrowserMarks marks;
        UpdatePlan plan;
    };
    // An update is pending in each case; set adds only the marks that tell the cases apart.
    auto marks = [](auto set) {
        BrowserMarks m;
        m.UpdatePending = true;
        set(m);
        return m;
    };
    // The first figure of a plan starts at n = 8 and grows with the work the marks ask for.
    // Associating all records gives 8 + 8 + 2 = 18, reassociating only the selected ones 8 + 2 + 2
    // = 12, and changed relation weights 8 + 2 = 10. A changed relation model sets a flag but adds
    // nothing to the figure.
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
        // The whole set of marks is replaced, so nothing carries over from the case before. The
        // plan is only asked for, not carried out.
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
        // Taken by value, because Close recomputes the totals in the document's own records.
        const double before = Doc().m_DBRecords.front().m_TotalSim;
        b.Close();
        EXPECT_NE(Doc().m_DBRecords.front().m_TotalSim, before);
        EXPECT_EQ(Doc().m_Query.m_SketchCompWeight, 0);
        EXPECT_TRUE(Doc().m_DBObjectList.empty());
    }
    {
        // This browser opens on the document as the first one left it, with the completeness
        // weight at 0 and the totals already updated.
        CResultBrowser b(&Doc());
        Open(b, 0);
        // The sheet moved the database elsewhere and changed a weight.
        b.Config([&] {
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
        EXPECT_FALSE(buttons.Update || buttons.Output || buttons.Next || buttons.Info);
        // A weight changed too, so an update is due at this point. Equal totals after Close show
        // that the changed database kept it from running.
        const std::vector<double> totals = BrowserQuery::TotalsOf(Doc());
        b.Close();
        EXPECT_EQ(BrowserQuery::TotalsOf(Doc()), totals);
    }
}

// The callback says only whether the sheet was accepted, so Config has to find out by itself which
// settings differ afterwards and set the matching marks.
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
    // Accepting the sheet without a change must leave even UpdatePending unset. In the last case
    // the added "./" names the same folder, yet counts as another database because the spelling is
    // what matters.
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
        {"direction model", [](CPendrixDoc&) { GetPendrixApp().m_DirRelApproach = 1; },
         marks([](BrowserMarks& m) { m.DirectionModelChanged = true; })},
        {"same path, other spelling", [](CPendrixDoc& d) { d.m_Query.m_BaseFolder += "./"; },
         marks([](BrowserMarks& m) { m.DatabaseChanged = true; })},
    };
    for (const Case& c : cases) {
        // Each case gets a new browser, as marks from an earlier one would otherwise remain.
        CResultBrowser b(&Doc());
        Open(b, 0);
        const CQuerySettings saved = Doc().m_Query;
        // The direction model belongs to the application and not to the document's query settings,
        // so it is saved and restored separately.
        const int dir = GetPendrixApp().m_DirRelApproach;
        b.Config([&] {
            c.change(Doc());
            return 1;
        });
        EXPECT_EQ(b.m_Marks, c.marks) << c.name;
        // Besides setting marks, Config must bring the browser's own copy of the settings up to
        // date with the document.
        EXPECT_EQ(b.m_Settings.Geometry, Doc().m_Query.m_GeometryWeight) << c.name;
        // The old settings return before the second browser opens; otherwise applying the change
        // again would make no difference and the cancel check would prove nothing.
        Doc().m_Query = saved;
        GetPendrixApp().m_DirRelApproach = dir;
        // Cancel changes nothing.
        CResultBrowser cancelled(&Doc());
        Open(cancelled, 0);
        // The callback edits the settings here as well, but returns 0. The marks must stay at
        // their defaults all the same.
        cancelled.Config([&] {
            c.change(Doc());
            return 0;
        });
        EXPECT_EQ(cancelled.m_Marks, BrowserMarks()) << c.name;
        Doc().m_Query = saved;
        GetPendrixApp().m_DirRelApproach = dir;
    }
    // A ranking threshold from the sheet filters at once.
    CResultBrowser b(&Doc());
    Open(b, 0);
    b.Config([&] {
        // No Update follows: a new threshold only changes which records pass, and the count has to
        // show that as soon as Config returns.
        Doc().m_Query.m_RecordSimThreshold = ThresholdPassing(2);
        return 1;
    });
    EXPECT_EQ(b.PassingCount(), 2);
}

TEST_F(ResultBrowserTest, TheRelationModelControls) {
    CResultBrowser b(&Doc());
    Open(b, 0);
    ASSERT_EQ(b.m_Settings.RelationModel, ModelVoronoi);
    // The model is a set of bits. From Voronoi alone, adding closeness gives 3; removing first
    // Voronoi and then closeness gives 0, where SetSubset puts Voronoi back. The first toggle must
    // also leave all records selected.
    b.ToggleModelBit(ModelCloseness);
    EXPECT_EQ(Doc().m_Query.m_RLMethod, 3);
    EXPECT_TRUE(b.m_Marks.RelationModelChanged);
    for (const CDBRecord& r : Doc().m_DBRecords)
        EXPECT_EQ(r.m_Selected, 1);
    b.ToggleModelBit(ModelVoronoi);
    b.ToggleModelBit(ModelCloseness);
    EXPECT_EQ(Doc().m_Query.m_RLMethod, 0);
    b.SetSubset();
    EXPECT_EQ(Doc().m_Query.m_RLMethod, ModelVoronoi);
    // The update clears the marks, so the next SetSubset is tested from a clean start. Voronoi is
    // already set by then, and a call that changes nothing must not ask for an update.
    b.Update();
    EXPECT_EQ(b.m_Marks, BrowserMarks());
    b.SetSubset();
    EXPECT_FALSE(b.m_Marks.UpdatePending);
}

TEST_F(ResultBrowserTest, ChoosingARecordByItsName) {
    CResultBrowser b(&Doc());
    Open(b, 0);
    const std::string third = query.Ranking()[2];
    // The browser looks records up by display name, while the document finds them by file name,
    // hence the way through FindDBRecord. An unknown name gives an empty string.
    b.ChooseRecord(Doc().FindDBRecord(third)->GetDisplayName());
    EXPECT_EQ(b.FileName(), third);
    EXPECT_EQ(Rank(b), 3);
    EXPECT_EQ(b.GetRecordName("no such record"), "");
}

TEST_F(ResultBrowserTest, TheTimesOfTheQuery) {
    // A copy is changed, so the run held by the views stays as it was.
    QueryRun run = Run();
    run.StartMs = 1000.0;
    run.EndMs = 3500.0;
    run.StartTime = CTimeStamp(10.0);
    run.EndTime = CTimeStamp(12.5);
    CResultBrowser b(&Doc());
    ASSERT_TRUE(b.Open(run));
    // Both pairs lie 2.5 seconds apart: (3500 - 1000) / 1000 and 12.5 - 10. These numbers are
    // exact in binary, so comparing with equality works.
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
    // Counts the digits before the point: 87.654 gives floor(1.94) + 1 = 2, which leaves 13
    // decimals. Below 1 the count is 0, which also keeps log10 away from zero.
    const int before = v >= 1.0 ? static_cast<int>(std::floor(std::log10(v))) + 1 : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::max(0, 15 - before), v);
    std::string s = text;
    // The text is cut, not rounded, so 87.659 becomes 87.65. Formatting to 15 digits first matters
    // for products just under a round number: 0.29 * 100 is 28.999999999999996 as a double, but
    // prints as 29.0000000000000 and gives 29.00 instead of 28.99.
    return s.substr(0, s.find('.') + 3);
}

TEST_F(ResultBrowserTest, TheListingOfTheRanking) {
    CPendrixDoc& d = Doc();
    d.m_SketchLevelObject.m_Annotation = "query sketch";
    d.m_Query.m_RLMethod = ModelVoronoi | ModelCloseness | ModelTemporal;
    // The settings change after the query without an update, so they show in the listing's header
    // and weights while the records keep their values.
    d.m_Query.m_GeometryWeight = 80;
    d.m_Query.m_TimeConstraintLevel = 2;
    d.m_DBRecords.front().m_Annotation = "best";
    CResultRanking ranking;
    ranking.Build(d);
    // Column 4 is the geometry. The first click on a column gives direction 1, which puts the
    // highest value first and which the listing calls Ascending.
    ranking.ColumnClick(4);
    // The date and time are passed in, which keeps the text reproducible. The remark equals the
    // sketch's annotation, and so no Remarks line is expected; a different remark is tried further
    // down.
    const ListingContext context{"12/15/26", "16:45:00", "result.txt", "query sketch"};

    const std::string R = "# "
                          "----------------------------------------------------------------------------------"
                          "--------------------#\n";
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
        "Result Listing:\t\t\tSortOrder:\tGeometry  (Ascending)\n" + R + "\n" +
        "Weights:\t\t\t\t\t\t\t100\t80\t100\t100\t100\t100\n" +
        "Rank\tRecord Description / Filename / Sketch Annotation\t\t\t\t\tSimilarity\t"
        "Completeness\tGeometry\tSemantic\tTopology\tMetric\tDirections\n";
    // The rows by geometry, highest first, ties by description.
    struct Line {
        int rank;
        const CDBRecord* r;
    };
    std::vector<Line> lines;
    // The rank is the record's place in the document's list and is kept with each line, because
    // the sort by geometry moves the lines around.
    int rank = 1;
    for (const CDBRecord& r : d.m_DBRecords)
        lines.push_back({rank++, &r});
    auto description = [](const CDBRecord* r) {
        return r->m_Annotation.empty() ? r->m_FileName : r->m_Annotation;
    };
    std::stable_sort(lines.begin(), lines.end(), [&](const Line& a, const Line& b) {
        // The values are compared as they are printed. Records at 87.651 and 87.659 percent both
        // read 87.65, so they tie and go by description.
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
    d.m_DBRecords.clear();
    // The ranking has to be built again after the records change. Without records even the Weights
    // row is missing from the list items.
    ranking.Build(d);
    EXPECT_EQ(
        ranking.ListingTable(d),
        "Weights:\t\t\t\t\t\t\t100\t80\t100\t100\t100\t100\nRank\tRecord Description / Filename / Sketch "
        "Annotation\t\t\t\t\tSimilarity\tCompleteness\tGeometry\tSemantic\tTopology\tMetric\tDirections\n");
    EXPECT_TRUE(ranking.ListItems().empty());
}

// Records with given totals and names for the sort rules.
CPendrixDoc& RankingDoc(CPendrixDoc& d, const std::vector<std::pair<std::string, double>>& rows) {
    d.m_DBRecords.clear();
    for (const auto& [name, total] : rows) {
        CDBRecord r;
        r.m_FileName = name;
        r.m_TotalSim = total;
        r.m_GeometrySim = total;
        d.m_DBRecords.push_back(r);
    }
    return d;
}

TEST(ResultRankingTest, SortingByColumns) {
    CPendrixDoc d;
    // The ranks follow the list order, so the two equal rows named "a" can be told apart only by
    // their ranks, 3 and 5.
    RankingDoc(d, {{"b", 0.9}, {"C", 0.5}, {"a", 0.5}, {"d", 0.1}, {"a", 0.5}});
    CResultRanking ranking;
    ranking.Build(d);
    auto order = [&] {
        std::vector<std::string> ranks;
        for (const CResultRow* row : ranking.Display())
            ranks.push_back(row->Texts[0]);
        return ranks;
    };
    struct Case {
        int click;
        int column, direction;
        std::vector<std::string> ranks;
    };
    // Equal totals go by name without regard to case, so "a" comes before "C" at 0.5. Reversing
    // turns the values around but not that tie rule: 4, 5, 3, 2, 1 still has both "a" rows before
    // "C", only the identical pair swaps to 5, 3. The cases build on each other, since a second
    // click on the same column reverses it.
    const Case cases[] = {
        // Rank sorts by the overall value but is a column of its own: Rank
        // then Overall sorts twice with direction 1, Overall again reverses.
        {0, 0, 1, {"1", "3", "5", "2", "4"}},  {2, 2, 1, {"1", "3", "5", "2", "4"}},
        {2, 2, -1, {"4", "5", "3", "2", "1"}}, {1, 1, 1, {"3", "5", "1", "2", "4"}},
        {1, 1, -1, {"4", "2", "1", "5", "3"}}, {4, 4, 1, {"1", "3", "5", "2", "4"}},
        {0, 0, 1, {"1", "3", "5", "2", "4"}},  {0, 0, -1, {"4", "5", "3", "2", "1"}},
    };
    for (const Case& c : cases) {
        ranking.ColumnClick(c.click);
        EXPECT_EQ(ranking.SortColumn(), c.column);
        EXPECT_EQ(ranking.SortDirection(), c.direction);
        EXPECT_EQ(order(), c.ranks) << c.click;
        const auto items = ranking.ListItems();
        // Five records and the Weights row, which stays on top whatever the sort column and
        // direction.
        ASSERT_EQ(items.size(), 6u);
        EXPECT_EQ(items[0][0], "Weights");
        EXPECT_EQ(items[0][3], "100.00");
    }
    // In the order shown.
    EXPECT_EQ(ranking.Descriptions(), (std::vector<std::string>{"d", "a", "a", "C", "b"}));
}

} // namespace
