// The three status lights: the rules over the sketch's counts, the
// application's values, and what the document shows through its views while
// it edits and processes.
#include "document/StatusLights.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

namespace {

// One-letter names keep the expectation tables narrow. A triple such as {N, G, R} lists the
// objects, relations and database lights in that order, the same order Doc() uses.
constexpr int G = LightGrey, R = LightRed, Y = LightYellow, N = LightGreen, B = LightBlue;

TEST(StatusLightRules, Table) {
    struct Case {
        const char* name;
        // nonText and analysed decide the objects light: grey for no objects, red for none
        // analysed, yellow for some, green for all. reprocessed is used as a flag, 0 or 1.
        int nonText, analysed, relations, records, reprocessed;
        StatusLightValues expected;
    };
    // The relations light stays grey below two objects, since a relation needs a pair. From two
    // objects on it is red without relations, and otherwise green or yellow as the objects are all
    // or partly analysed. Without records the database light is red once every object is analysed,
    // else grey. With records it is green only when all is analysed, relations exist and
    // reprocessed is 0: 3, 3, 3, 5, 0 gives green, and a last value of 1 turns it yellow.
    const Case cases[] = {
        {"empty sketch", 0, 0, 0, 0, 1, {G, G, G}},
        {"one analysed object", 1, 1, 0, 0, 1, {N, G, R}},
        {"one object not analysed", 1, 0, 0, 0, 1, {R, G, G}},
        {"two analysed, no relations", 2, 2, 0, 0, 1, {N, R, R}},
        {"two analysed with relations", 2, 2, 1, 0, 1, {N, N, R}},
        {"one of two analysed with relations", 2, 1, 1, 0, 1, {Y, Y, G}},
        {"none of two analysed", 2, 0, 0, 0, 1, {R, R, G}},
        {"records, all up to date", 3, 3, 3, 5, 0, {N, N, N}},
        {"records after reprocessing", 3, 3, 3, 5, 1, {N, N, Y}},
        {"records, objects not all analysed", 3, 2, 3, 5, 0, {Y, Y, Y}},
        {"records, no relations", 3, 3, 0, 5, 0, {N, R, Y}},
        {"records and nothing to process", 0, 0, 0, 2, 0, {G, G, Y}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeStatusLights(c.nonText, c.analysed, c.relations, c.records, c.reprocessed),
                  c.expected)
            << c.name;
}

// Member order matters here: sketch is built on doc, so doc is declared first. Destruction runs
// the other way, so views goes before doc, and TearDown has to detach it while both still exist.
class StatusLightsTest : public ::testing::Test {
protected:
    void SetUp() override { doc.AttachViews(&views); }
    void TearDown() override { doc.AttachViews(nullptr); }
    std::array<int, 3> App() const { return GetPendrixApp().m_StatusLights; }
    std::array<int, 3> Doc() const { return {doc.m_ObjectsLight, doc.m_RelationsLight, doc.m_DatabaseLight}; }

    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    SketchPen sketch{doc};
};

// A value outside one to five leaves its light as it was, so a caller can set one light alone:
// after (N, N, N) the call (0, 0, B) changes only the third.
TEST_F(StatusLightsTest, TheApplicationTakesValuesOneToFive) {
    doc.SetStatusLights(N, N, N);
    doc.SetStatusLights(0, 0, B);
    EXPECT_EQ(App(), (std::array<int, 3>{N, N, B}));
    // Cleared so that the single entry expected below can only come from the call with the sixes.
    views.lightsShown.clear();
    doc.SetStatusLights(6, 6, 6);
    EXPECT_EQ(App(), (std::array<int, 3>{N, N, B}));
    // Nothing changed, and still the bar is drawn again at once.
    ASSERT_EQ(views.lightsShown.size(), 1u);
    EXPECT_TRUE(views.lightsShown[0].redraw);
    // The outputs start at 0, which no light can hold, so a value left unwritten would show.
    int o = 0, r = 0, d = 0;
    GetPendrixApp().GetStatusLights(o, r, d);
    EXPECT_EQ((std::array<int, 3>{o, r, d}), (std::array<int, 3>{N, N, B}));
}

TEST_F(StatusLightsTest, ANewDocumentIsGrey) {
    // Three values other than grey, so that the grey found after InitDocument must have been set
    // by it.
    doc.SetStatusLights(N, R, Y);
    doc.InitDocument();
    EXPECT_EQ(App(), (std::array<int, 3>{G, G, G}));
    EXPECT_EQ(views.lights, (std::array<int, 3>{G, G, G}));
    // The document's own copy is computed only by the next update.
    EXPECT_EQ(Doc(), (std::array<int, 3>{0, 0, 0}));
}

// The steps run in order on one document, and each builds on the sketch the previous one left.
// They can't be reordered or run singly.
TEST_F(StatusLightsTest, EditsAndProcessingSetTheLights) {
    struct Step {
        const char* name;
        std::function<void()> act;
        std::array<int, 3> lights;
    };
    // Captured by reference: the step that draws the region sets it, and a later step clears that
    // region's geometry through it. It is still null while the table is being built.
    CSObject* first = nullptr;
    const std::vector<Step> steps = {
        {"empty", [&] { doc.RefreshStatusLights(); }, {G, G, G}},
        {"text only",
         [&] {
             sketch.Text({1000, -1000}, 4);
             sketch.Finish();
             // A fatal assertion inside a lambda returns from the lambda only. The loop would
             // still go on to check this step's lights.
             ASSERT_EQ(doc.Sketch().CountTextObjects(), 1);
             doc.RefreshStatusLights();
         },
         {G, G, G}},
        {"one region drawn, assessed",
         [&] {
             first = sketch.Rect({1000, -2000}, {1500, -2400});
             sketch.Finish();
             doc.RefreshStatusLights();
         },
         {N, G, R}},
        {"a second object not yet assessed",
         [&] {
             CSObject* line = sketch.Line({{3000, -3000}, {3800, -3000}});
             // Marks the new line as not analysed, which makes one of two objects analysed without
             // relations: yellow, red and grey.
             line->m_Type = ObjUnclassified;
             doc.RefreshStatusLights();
         },
         {Y, R, G}},
        {"both analysed, no relations",
         [&] {
             // Finish assesses the line drawn in the step before. Both objects now count as
             // analysed, so the database light goes from grey to red.
             sketch.Finish();
             doc.RefreshStatusLights();
         },
         {N, R, R}},
        {"relations processed", [&] { doc.OnUpdateAllRelations(); }, {N, N, R}},
        {"one object's regions reset, relations kept",
         [&] {
             // Without its geometry the object no longer counts as analysed, while the relations
             // remain. One of two analysed with relations gives yellow, yellow and grey.
             first->ClearGeometry();
             doc.RefreshStatusLights();
         },
         {Y, Y, G}},
        {"an edit deletes the relations",
         [&] {
             doc.OnUpdateAllObjects();
             doc.RefreshStatusLights();
         },
         {N, R, R}},
    };
    // After each step the views, the application and the document must agree on the same three
    // values.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(views.lights, s.lights);
        EXPECT_EQ(App(), s.lights);
        EXPECT_EQ(Doc(), s.lights);
    }
    EXPECT_TRUE(messages.Texts().empty());
}

// The commands run in table order on one sketch. Each whileRunning triple is what the lights
// showed before the command, with the light of the running work turned blue: {N, R, R} after
// Update Objects becomes {N, B, R} during Update Relations.
TEST_F(StatusLightsTest, ALightIsBlueWhileItsWorkRuns) {
    sketch.Rect({1000, -1000}, {1500, -1400});
    sketch.Line({{3000, -1000}, {3800, -1200}});
    sketch.Finish();
    struct Case {
        const char* name;
        std::function<void()> command;
        std::array<int, 3> whileRunning;
        std::array<int, 3> after;
    };
    const Case cases[] = {
        {"Update Objects", [&] { doc.OnUpdateAllObjects(); }, {B, G, G}, {N, R, R}},
        {"Update Relations", [&] { doc.OnUpdateAllRelations(); }, {N, B, R}, {N, N, R}},
        {"reprocess one object",
         [&] {
             // OnProcessObject works on the current object, so one has to be chosen first.
             doc.Sketch().SetCurrentObject(doc.Sketch().FirstObject());
             doc.OnProcessObject();
         },
         {B, N, R},
         {N, N, R}},
    };
    // Gives the first case a known start: its {B, G, G} holds only if the other two lights were
    // grey.
    doc.SetStatusLights(G, G, G);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        views.lightsShown.clear();
        c.command();
        // At least the blue state and the final one. The assertion also guards the calls to
        // front() below.
        ASSERT_GE(views.lightsShown.size(), 2u);
        EXPECT_EQ(views.lightsShown.front().values, c.whileRunning);
        EXPECT_TRUE(views.lightsShown.front().redraw);
        EXPECT_EQ(views.lights, c.after);
    }
    // Update Relations leaves its result for the bar's next paint.
    views.lightsShown.clear();
    doc.OnUpdateAllRelations();
    EXPECT_FALSE(views.lightsShown.back().redraw);
}

TEST_F(StatusLightsTest, UnderAnotherOperationsProgressBarTheLightsAreLeftAlone) {
    sketch.Rect({1000, -1000}, {1500, -1400});
    sketch.Line({{3000, -1000}, {3800, -1200}});
    sketch.Finish();
    doc.OnUpdateAllObjects();
    // The update above may have shown bars of its own. Counting from 0 here means the 1 expected
    // at the end is the bar this test creates.
    views.progressBars = 0;
    ASSERT_TRUE(doc.CreateProgressBar(100, 1));
    views.lightsShown.clear();
    doc.Sketch().SetCurrentObject(doc.Sketch().FirstObject());
    doc.OnProcessObject();
    doc.OnProcessAllLines();
    EXPECT_TRUE(views.lightsShown.empty());
    // The commands step the bar they found and leave it.
    doc.OnUpdateAllRelations();
    EXPECT_EQ(views.progressBars, 1);
    EXPECT_TRUE(views.progressShown);
    // Nothing resets the counter between the three commands, so the sum covers all of them under
    // the one bar.
    EXPECT_EQ(views.progressSteps, 2 + 7 + 3);
    // Only the relations light turned blue; the final values wait for the caller.
    ASSERT_EQ(views.lightsShown.size(), 1u);
    EXPECT_EQ(views.lightsShown[0].values[1], B);
    // The test made the bar and the commands leave it standing, so the test has to remove it.
    doc.DestroyProgressBar();
}

} // namespace
