// The processing commands on pen-drawn sketches: Update Objects and Update
// Relations with their progress and status texts, reprocessing objects,
// segmenting again, the line/region switch, and what bad sketches give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/MessageOnce.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

namespace {

// The values the tests expect in the three entries of views.lights; G is grey and N is green.
constexpr int G = LightGrey, R = LightRed, N = LightGreen;

// Every test gets its own document with fake views, a pen that draws into that document, and a
// capture of the messages shown. The tests call the commands straight on the document and then
// read what reached the views, the messages and the objects.
class ProcessingCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { doc.AttachViews(&views); }
    // Members are destroyed in reverse order, so views goes before doc. Detaching here keeps the
    // document from holding a pointer to views that no longer exist.
    void TearDown() override { doc.AttachViews(nullptr); }

    // Counts by the type an object has at the moment of the call, so the same call gives other
    // numbers before and after a processing command.
    int Count(int type) const {
        return static_cast<int>(std::count_if(doc.Sketch().Objects().begin(), doc.Sketch().Objects().end(),
                                              [type](const auto& o) { return o->m_Type == type; }));
    }

    // The order of these members matters: the folder and the message capture are built before the
    // document and outlive it, and the pen comes last because it is bound to doc.
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    SketchPen sketch{doc};
};

TEST_F(ProcessingCommandsTest, UpdateObjectsThenRelationsOnTwentyObjects) {
    DrawMixedSketch(sketch, 20, 4);
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 20);
    const int texts = Count(ObjText);
    const int n = 20 - texts;
    // Without at least one text, n would be 20 and the checks below could not tell whether texts
    // are left out of the processing.
    ASSERT_GE(texts, 1);

    doc.OnUpdateAllObjects();
    // Two steps for each non-text object, one for its regions and one for its lines. With 3 texts
    // n is 17 and the range is 34.
    EXPECT_EQ(views.progressRange, 2 * n);
    EXPECT_FALSE(views.progressShown);
    // Regions and lines together make up all non-text objects, so none of them is left
    // unclassified.
    EXPECT_EQ(Count(ObjRegion) + Count(ObjLine), n);
    EXPECT_GE(Count(ObjRegion), 6);
    EXPECT_GE(Count(ObjLine), 4);
    // Looks for a road: two strokes kept together in one line object, with an outline line for
    // each of the two.
    const bool hasRoad = std::any_of(doc.Sketch().Objects().begin(), doc.Sketch().Objects().end(), [](const auto& o) {
        return o->m_Type == ObjLine && o->GetStrokeCount() == 2 && o->m_OutlineLines.size() == 2;
    });
    EXPECT_TRUE(hasRoad);

    doc.OnUpdateAllRelations();
    // Three steps for each pair of non-text objects and seven that do not depend on the number of
    // objects. With n = 17 there are 17 * 16 / 2 = 136 pairs, so the range is 3 * 136 + 7 = 415.
    EXPECT_EQ(views.progressRange, 3 * n * (n - 1) / 2 + 7);
    ASSERT_EQ(doc.Network().AllRelations().size(), static_cast<size_t>(n * (n - 1) / 2));
    // A full run takes every step of its range; the text-only test below shows a run that ends
    // early.
    EXPECT_EQ(views.progressSteps, views.progressRange);
    EXPECT_EQ(views.statusTexts,
              (std::vector<std::string>{"Processing all binary relations between non-text objects", ""}));
    EXPECT_EQ(doc.m_RelationsExist, 1);
    EXPECT_EQ(doc.m_Reprocessed, 1);

    const RelationList& active = *doc.Network().GetRelationList(ListActive);
    // An empty list would let the loop below pass without checking a single pair.
    ASSERT_FALSE(active.empty());
    for (CSRelation* r : active) {
        ASSERT_EQ(r->m_RelationKind, RelationBinary);
        // The cast is unchecked and relies on the assertion just above, which ends the test for
        // any other kind of relation.
        auto* pair = static_cast<CSBinRelation*>(r);
        SCOPED_TRACE(testing::Message() << pair->m_pObjA->m_ID << "-" << pair->m_pObjB->m_ID);
        EXPECT_NE(pair->m_pObjA->m_Type, ObjText);
        EXPECT_NE(pair->m_pObjB->m_Type, ObjText);
        EXPECT_GE(pair->m_Topology, TopoDisjoint);
        EXPECT_LE(pair->m_Topology, TopoEqual);
        EXPECT_EQ(pair->m_MetricDone, 1);
        EXPECT_GE(pair->DirPos0, 1);
        EXPECT_LE(pair->DirPos0, 13);
        EXPECT_GE(pair->DirPos1, 1);
        EXPECT_LE(pair->DirPos1, 13);
        // The cells of a direction matrix are shares of a whole, so over all columns they add up
        // to 1, give or take rounding. Both matrices of the pair are checked.
        for (const DirectionMatrix* m : {&pair->DMA, &pair->DMB}) {
            double sum = 0;
            for (const auto& column : *m)
                sum += std::accumulate(column.begin(), column.end(), 0.0);
            EXPECT_NEAR(sum, 1.0, 0.01);
        }
        // Where A contains B, the value must be exactly the area of A divided by the area of B, so
        // it has to come from the same areas that GetArea gives.
        EXPECT_EQ(pair->m_MetricValues[Metric::AratA],
                  pair->m_Topology == TopoContains ? pair->m_pObjA->GetArea() / pair->m_pObjB->GetArea()
                                                   : pair->m_MetricValues[Metric::AratA]);
        EXPECT_GT(pair->m_MetricValues[Metric::AratB], 0.0);
    }
    // Objects are numbered for the description tables.
    int next = 0, nextText = 1000;
    // Two counters run side by side in list order. For a region, a text, a line and another text
    // the numbers are 0, 1000, 1 and 1001.
    for (const auto& o : doc.Sketch().Objects())
        EXPECT_EQ(o->m_ID, o->m_Type == ObjText ? nextText++ : next++);
    EXPECT_EQ(views.lights, (std::array<int, 3>{N, N, R}));
    EXPECT_TRUE(messages.Texts().empty());
}

// With texts alone there is no pair to process, but a relation may still be there from before. The
// command has to clear it away and put the lights back to grey.
TEST_F(ProcessingCommandsTest, UpdateRelationsOnTextOnlyDeletesTheRelationsAfterTwoStages) {
    CSObject* a = sketch.Text({1000, -1000}, 4);
    CSObject* b = sketch.Text({1000, -3000}, 3);
    sketch.Finish();
    ASSERT_EQ(doc.Sketch().CountTextObjects(), 2);
    CSObject* const pair[] = {a, b};
    // This relation is made by hand, since Update Relations makes none between texts; it gives the
    // command something to delete.
    ASSERT_NE(doc.Network().CreateRelation(pair, RelationBinary), nullptr);
    // A value the command cannot produce, so the 7 expected below must have been set by this run.
    views.progressRange = -1;
    doc.OnUpdateAllRelations();
    EXPECT_TRUE(doc.Network().AllRelations().empty());
    // The formula for the range with n = 0: no steps for pairs, only the seven fixed ones. The run
    // stops after two of them.
    EXPECT_EQ(views.progressRange, 7);
    EXPECT_EQ(views.progressSteps, 2);
    EXPECT_EQ(views.lights, (std::array<int, 3>{G, G, G}));
    EXPECT_EQ(doc.m_RelationsExist, 0);
}

TEST_F(ProcessingCommandsTest, UpdateObjectsOnAProcessedSketchOnlyRanksAndDeletesTheRelations) {
    CSObject* box = sketch.Rect({1000, -1000}, {1600, -1500});
    CSObject* line = sketch.Line({{3000, -1000}, {3800, -1500}});
    sketch.Finish();
    doc.OnUpdateAllObjects();
    doc.OnUpdateAllRelations();
    ASSERT_FALSE(doc.Network().AllRelations().empty());
    // The addresses of the first region and the first kernel stand for their identity. If the
    // command analysed the objects again, the elements would be rebuilt and the addresses would no
    // longer match.
    const CSRegion* region = &box->m_Regions.front();
    const CSLine* kernel = &line->m_Kernels.front();
    // Both ranks are wiped so that the 1 expected in each below can only come from the second
    // command. Each object is the only one of its type, so each ranks first.
    box->m_AreaRank = line->m_LengthRank = 0;
    doc.m_Reprocessed = 0;
    views.progressSteps = 0;

    doc.OnUpdateAllObjects();
    EXPECT_EQ(&box->m_Regions.front(), region);
    EXPECT_EQ(&line->m_Kernels.front(), kernel);
    // The counter was set to 0 before the command, so no object went through the region or line
    // steps.
    EXPECT_EQ(views.progressSteps, 0);
    EXPECT_TRUE(doc.Network().AllRelations().empty());
    EXPECT_EQ(doc.m_Reprocessed, 1);
    EXPECT_EQ(box->m_AreaRank, 1);
    EXPECT_EQ(line->m_LengthRank, 1);
}

TEST_F(ProcessingCommandsTest, ShiftOrTheObjectViewReprocessesEveryObject) {
    // Two ways lead to the same full reprocessing: pass 0 holds Shift in the views, pass 1 sets
    // m_ForceAll on the document. Both must give the same progress, texts and display settings.
    for (int way : {0, 1}) {
        SCOPED_TRACE(way ? "m_ForceAll" : "Shift");
        doc.ClearSketch();
        CSObject* box = sketch.Rect({1000, -1000}, {1600, -1500});
        sketch.Text({1000, -2000}, 3);
        sketch.Line({{3000, -1000}, {3800, -1500}});
        sketch.Finish();
        doc.OnUpdateAllObjects();
        const CSRegion* region = &box->m_Regions.front();
        // The first update has left its own status texts, and only those of the forced run are
        // compared below.
        views.statusTexts.clear();
        views.shift = way == 0;
        doc.m_ForceAll = way;
        doc.OnUpdateAllObjects();
        views.shift = false;
        // The old region may be gone by now, so its pointer is only compared and must not be
        // followed.
        EXPECT_NE(&box->m_Regions.front(), region);
        EXPECT_EQ(box->m_Type, ObjRegion);
        // The command uses up the request: on pass 1 the flag was 1 before the call, and if it
        // stayed set the next Update Objects would reprocess everything again.
        EXPECT_EQ(doc.m_ForceAll, 0);
        EXPECT_EQ(views.progressRange, 4);
        EXPECT_EQ(views.progressSteps, 4); // regions, then lines, of both non-text objects
        EXPECT_EQ(views.statusTexts,
                  (std::vector<std::string>{"Updating and processing all sketch objects", ""}));
        EXPECT_TRUE(views.outlineLines && views.outlineRegions);
    }
}

TEST_F(ProcessingCommandsTest, CommandsWithoutTheirObjectSayWhy) {
    struct Case {
        const char* name;
        // A pointer to a member function lets one loop run all the commands; it is called as
        // (doc.*c.command)().
        void (CPendrixDoc::*command)();
        // The texts expected while the sketch has no objects. An empty list means that the command
        // does nothing and says nothing.
        std::vector<std::string> empty;
    };
    // The expected texts are compared character by character, so they must match the program's
    // wording exactly.
    const std::string none = "There is no Object selected!";
    const std::string noObjects = "There is are no objects in this sketch!";
    const Case cases[] = {
        {"lines of one", &CPendrixDoc::OnProcessObjectLines, {none}},
        {"regions of one", &CPendrixDoc::OnProcessObjectRegions, {none}},
        {"both of one", &CPendrixDoc::OnProcessObject, {none}},
        {"lines of all", &CPendrixDoc::OnProcessAllLines, {noObjects}},
        {"regions of all", &CPendrixDoc::OnProcessAllRegions, {noObjects}},
        {"both of all", &CPendrixDoc::OnProcessAllObjects, {noObjects}},
        {"toggle", &CPendrixDoc::OnToggleObjectType, {}},
        {"reset segmentation", &CPendrixDoc::OnResetSegmentation, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        (doc.*c.command)();
        EXPECT_EQ(messages.Texts(), c.empty);
        // With the formal view active nothing is done or said.
        messages.Clear();
        views.formal = true;
        (doc.*c.command)();
        // Must be put back before the next case, whose first call expects its message with the
        // formal view inactive.
        views.formal = false;
        EXPECT_TRUE(messages.Texts().empty());
    }
    // A text object is never reprocessed.
    CSObject* text = sketch.Text({1000, -1000}, 4);
    sketch.Finish();
    // With an object selected the command gets past its "no Object selected" message, so the
    // silence checked below comes from the object being a text.
    doc.Sketch().SetCurrentObject(text);
    doc.OnProcessObject();
    EXPECT_EQ(text->m_Type, ObjText);
    EXPECT_TRUE(text->m_Regions.empty());
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ProcessingCommandsTest, ReprocessingOneObjectAsLinesOrRegions) {
    CSObject* box = sketch.Rect({1000, -1000}, {1600, -1500});
    sketch.Finish();
    doc.Sketch().SetCurrentObject(box);
    // Set to 0 so that the 1 expected after the command shows that processing a single object sets
    // the flag as well.
    doc.m_ObjectsProcessed = 0;
    doc.OnProcessObjectLines();
    EXPECT_TRUE(views.outlineLines);
    EXPECT_FALSE(views.outlineRegions);
    EXPECT_EQ(box->m_OutlineLines.size(), 1u);
    EXPECT_EQ(doc.m_ObjectsProcessed, 1);
    // The result of the first command is wiped, so the type and the region checked below must come
    // from processing the regions alone.
    box->ClearGeometry();
    box->m_Type = ObjUnclassified;
    doc.OnProcessObjectRegions();
    EXPECT_TRUE(views.outlineRegions);
    EXPECT_EQ(box->m_Type, ObjRegion);
    EXPECT_EQ(box->m_Regions.size(), 1u);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ProcessingCommandsTest, ResettingAllSegmentationNumbersSegmentsFromZero) {
    sketch.Rect({1000, -1000}, {1600, -1500});
    sketch.Line({{3000, -1000}, {3800, -1500}});
    sketch.Finish();
    doc.OnUpdateAllObjects();
    // Numbers given out before the reset.
    for (const auto& o : doc.Sketch().Objects())
        doc.Sketch().NumberSegments(*o);
    // The counter has to be above zero first, or the reset to 0 checked below would prove nothing.
    ASSERT_GT(doc.Sketch().SegmentCounter(), 0);
    // The view counters are cleared after the setup, so the 1 expected in each counts only what
    // the reset itself reports.
    views.allChanged = 0;
    views.shownNow = 0;
    doc.OnResetSegmentationAll();
    // The counter holds the last number given out, so at 0 the next segment gets number 1.
    EXPECT_EQ(doc.Sketch().SegmentCounter(), 0);
    for (const auto& o : doc.Sketch().Objects()) {
        EXPECT_TRUE(o->m_Segments.empty());
        EXPECT_EQ(o->m_Segmented, 0);
        EXPECT_TRUE(o->m_Regions.empty());
    }
    // The whole sketch changed, and is shown at once.
    EXPECT_EQ(views.allChanged, 1);
    EXPECT_EQ(views.shownNow, 1);
    // The objects are segmented again from number 1 on, against the others.
    doc.OnUpdateAllObjects();
    EXPECT_EQ(doc.Sketch().FirstObject()->m_Segments.front().m_Number, 1);
    EXPECT_EQ(doc.Sketch().FirstObject()->m_Type, ObjRegion);
    EXPECT_EQ(doc.Sketch().LastObject()->m_Type, ObjLine);

    // Segmenting every object again renumbers all segments from 1.
    doc.OnSegment();
    EXPECT_EQ(doc.Sketch().FirstObject()->m_Segments.front().m_Number, 1);
    int total = 0;
    for (const auto& o : doc.Sketch().Objects())
        total += static_cast<int>(o->m_Segments.size());
    // Numbers from 1 on without gaps make the counter equal to the number of segments: five
    // segments are numbered 1 to 5 and leave it at 5. If the command went on from the old counter,
    // the sum would not match.
    EXPECT_EQ(doc.Sketch().SegmentCounter(), total);
    EXPECT_TRUE(messages.Texts().empty());
}

// Follows one object through three switches that end where they began: the drawn region, a line, a
// region made of the line's buffers, and the drawn region again. m_OutlineRegion tells the two
// kinds of region apart, and it decides whether the next switch gives a line or brings back the
// drawn region.
TEST_F(ProcessingCommandsTest, TheLineRegionSwitch) {
    CSObject* box = sketch.Rect({1000, -1000}, {1600, -1500});
    CSObject* line = sketch.Line({{3000, -1000}, {3800, -1500}});
    sketch.Finish();
    doc.OnUpdateAllObjects();
    doc.OnUpdateAllRelations();
    // Flattens all regions into one list of positions. Flags and times of the points are left out,
    // so two lists are equal when the outlines run through the same places in the same order.
    auto points = [](const std::list<CSRegion>& regions) {
        std::vector<CPoint> out;
        for (const CSRegion& r : regions)
            for (const PPoint& p : r.m_PointList)
                out.push_back(p.Pt());
        return out;
    };
    const std::vector<CPoint> drawn = points(box->m_Regions);
    // The analysis keeps a second copy of the regions; the check after the third switch needs the
    // drawn outline to survive the change to a line and back.
    ASSERT_EQ(points(box->m_SavedRegions), drawn);

    doc.Sketch().SetCurrentObject(box);
    doc.OnToggleObjectType();
    EXPECT_TRUE(doc.Network().AllRelations().empty()); // the sketch changed
    EXPECT_EQ(box->m_Type, ObjLine);
    EXPECT_FALSE(box->m_Kernels.empty());
    EXPECT_EQ(views.analysed.back(), box);
    // As a line it is a region of its buffers, drawn by its outline lines.
    doc.OnToggleObjectType();
    EXPECT_EQ(box->m_Type, ObjRegion);
    EXPECT_EQ(box->m_OutlineRegion, 1);
    EXPECT_NE(points(box->m_Regions), drawn);
    // That region switched once more gets back the regions its strokes made.
    doc.OnToggleObjectType();
    EXPECT_EQ(box->m_Type, ObjRegion);
    EXPECT_EQ(box->m_OutlineRegion, 0);
    EXPECT_EQ(points(box->m_Regions), drawn);
    EXPECT_EQ(doc.Sketch().CurrentObject(), box);

    // In the interpreted view the switch works on the picked object.
    views.mode = ViewInterpreted;
    // The picked object and the current one differ here, so the checks below show which of them
    // the command takes.
    doc.Editor().SetPicked(line);
    // Without kernels and buffer regions the line has nothing a region could be made from.
    line->m_Kernels.clear();
    line->m_BufferRegions.clear();
    doc.OnToggleObjectType();
    EXPECT_EQ(line->m_Type, ObjLine); // no buffers: it stays a line
    EXPECT_EQ(doc.Sketch().CurrentObject(), box);
    doc.Editor().SetPicked(nullptr);
    EXPECT_TRUE(messages.Texts().empty());
}

// Bad sketches go through both buttons (objects left unanalysed through
// Update Relations only): the messages are the ones named, each once, or
// none, and nothing breaks.
TEST_F(ProcessingCommandsTest, BadSketches) {
    struct Case {
        const char* name;
        // Gets the document as well as the pen, because one case has to add objects that the pen
        // would have had analysed.
        std::function<void(CPendrixDoc&, SketchPen&)> draw;
        // Each text is listed once however many objects raise it: three objects without segments
        // give two texts in all.
        std::vector<std::string> messages;
        // One relation for each pair of non-text objects that have elements: none for one object,
        // 1 for two, 3 for three.
        int relations;
        bool updateObjects = true;
        int voronoi = -1; // the Voronoi neighbours; -1: not looked at
    };
    const std::string noHull = "Error in GetVoronoiNeighbors: Could not extract Convex Hull!";
    const std::string noSegments = "Error in CSObject::GetConvexHull()\n No Segments";
    const std::string noArea = "Error in: CSegment::GetArea()!\nPointList is empty";
    const std::vector<Case> cases = {
        {"empty sketch", [](CPendrixDoc&, SketchPen&) {}, {}, 0},
        {"one region",
         [](CPendrixDoc&, SketchPen& s) {
             s.Rect({1000, -1000}, {1500, -1500});
         },
         {},
         0},
        // Points that bound no area have no mesh: their neighbours are the
        // objects next to them along their line.
        {"one straight line: a hull of two points",
         [](CPendrixDoc&, SketchPen& s) {
             s.Line({{1000, -1000}, {2000, -1000}});
         },
         {},
         0,
         true,
         0},
        {"two lines on one line: a hull without area",
         [](CPendrixDoc&, SketchPen& s) {
             s.Line({{1000, -1000}, {2000, -1000}});
             s.Line({{3000, -1000}, {4000, -1000}});
         },
         {},
         1,
         true,
         1},
        {"two lines on one slanted line, drawn from its far end",
         [](CPendrixDoc&, SketchPen& s) {
             s.Line({{4000, -4000}, {3000, -3000}});
             s.Line({{2000, -2000}, {1000, -1000}});
         },
         {},
         1,
         true,
         1},
        {"three lines on one upright line, drawn out of order",
         [](CPendrixDoc&, SketchPen& s) {
             // The line drawn last lies between the other two, so the drawing order differs from
             // the order along the line. Neighbours taken in drawing order would wrongly join the
             // two ends. All three pairs get a relation, but only top with middle and middle with
             // bottom are neighbours.
             s.Line({{1000, -1000}, {1000, -2000}});
             s.Line({{1000, -5000}, {1000, -6000}});
             s.Line({{1000, -3000}, {1000, -4000}});
         },
         {},
         3,
         true,
         2},
        {"only text",
         [](CPendrixDoc&, SketchPen& s) {
             s.Text({1000, -1000}, 4);
             s.Text({1000, -3000}, 3);
         },
         {},
         0},
        {"objects without elements",
         [](CPendrixDoc& d, SketchPen& s) {
             s.Rect({1000, -1000}, {1500, -1500});
             s.Rect({3000, -1000}, {3500, -1500});
             s.Finish();
             // Strokes the analysis never saw: no segments, no elements.
             for (int k = 0; k < 3; ++k) {
                 // The object is built by hand and put straight into the sketch, so no pen-up ever
                 // assesses it. It has a stroke and its geometry, but nothing the analysis would
                 // add.
                 auto o = d.Sketch().NewObject();
                 o->AddElement(
                     StrokeSynth::Finished(s.synth.Line({1000, -3000 - 500 * k}, {1800, -3000 - 500 * k})));
                 o->UpdateGeometry();
                 // Ownership passes to the sketch, and o must not be used after this.
                 d.Sketch().AddObject(std::move(o));
             }
         },
         {noSegments, noArea},
         1,
         false},
        {"a line that crosses itself",
         [](CPendrixDoc&, SketchPen& s) {
             // The first and the last leg cross at (1500, -1300). The stroke still counts as one
             // object, so with the rectangle there is one pair.
             s.Line({{1000, -1000}, {2000, -1600}, {2000, -1000}, {1000, -1600}});
             s.Rect({3000, -1000}, {3500, -1500});
         },
         {},
         1},
        {"the same rectangle twice",
         [](CPendrixDoc&, SketchPen& s) {
             s.Rect({1000, -1000}, {1500, -1500});
             // Three relations are expected below, so this rectangle must stay an object of its
             // own although it lies exactly on the first.
             s.Rect({1000, -1000}, {1500, -1500}, true);
             s.Rect({3000, -1000}, {3500, -1500});
         },
         {},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ClearSketch();
        c.draw(doc, sketch);
        sketch.Finish();
        // Cleared after the drawing, so only what the two commands say is compared.
        messages.Clear();
        if (c.updateObjects) doc.OnUpdateAllObjects();
        doc.OnUpdateAllRelations();
        EXPECT_EQ(messages.Texts(), c.messages);
        EXPECT_EQ(doc.Network().AllRelations().size(), static_cast<size_t>(c.relations));
        if (c.voronoi >= 0) {
            const RelationList* voronoi = doc.Network().GetRelationList(1);
            ASSERT_NE(voronoi, nullptr);
            EXPECT_EQ(voronoi->size(), static_cast<size_t>(c.voronoi));
            if (c.voronoi == 2) {
                // The middle line (drawn last) neighbours both, the ends not each other.
                CSObject* middle = doc.Sketch().Objects().back().get();
                for (const CSRelation* r : *voronoi) {
                    const auto* pair = dynamic_cast<const CSBinRelation*>(r);
                    ASSERT_NE(pair, nullptr);
                    EXPECT_TRUE(pair->m_pObjA == middle || pair->m_pObjB == middle);
                }
            }
        }
        EXPECT_EQ(CheckStrokeOwners(doc), "");
    }
}

TEST_F(ProcessingCommandsTest, ARepeatedTextIsShownOncePerCommand) {
    sketch.Rect({1000, -1000}, {1500, -1500});
    sketch.Rect({3000, -1000}, {3500, -1500});
    sketch.Finish();
    for (int k = 0; k < 3; ++k) {
        auto o = doc.Sketch().NewObject();
        o->AddElement(
            StrokeSynth::Finished(sketch.synth.Line({1000, -3000 - 500 * k}, {1800, -3000 - 500 * k})));
        o->UpdateGeometry();
        doc.Sketch().AddObject(std::move(o));
    }
    const std::vector<std::string> once = {"Error in CSObject::GetConvexHull()\n No Segments",
                                           "Error in: CSegment::GetArea()!\nPointList is empty"};
    // Each object without segments says so when its area is measured.
    doc.Network().InsertAllIntersections();
    // Three objects without segments raise two texts each. The call goes straight to the network
    // and not through a command, so nothing holds the repeats back.
    EXPECT_EQ(messages.Texts().size(), 6u);
    // The second run must show both texts again: what has been shown is remembered for one
    // command, not for the whole session.
    for (int run = 0; run < 2; ++run) {
        messages.Clear();
        doc.OnUpdateAllRelations();
        EXPECT_EQ(messages.Texts(), once);
    }
    // Questions are never held back.
    messages.Clear();
    {
        // Repeats are held back only while this object lives. Of the five calls, both questions
        // and the first "Done" get through, the second "Done" is dropped, and the one after the
        // block is shown again, which makes four texts.
        ScopedMessageOnce filter;
        ShowMessage("Keep?", MsgButtons::YesNo);
        ShowMessage("Keep?", MsgButtons::YesNo);
        ShowMessage("Done", MsgButtons::OK);
        ShowMessage("Done", MsgButtons::OK);
    }
    ShowMessage("Done", MsgButtons::OK);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Keep?", "Keep?", "Done", "Done"}));
}

} // namespace
