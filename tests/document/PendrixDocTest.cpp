/*
 * Drives CPendrixDoc end to end, without a window, through its editor, its sketch and its
 * commands. Strokes come in two ways: through PenUp, which numbers and groups them as the user's
 * drawing would be, or straight into the sketch as ready-made objects with chosen times and types.
 * The tests then check what the document holds: object and stroke numbers, extent, selections,
 * undo stack, links, colours and view calls. Ownership runs through many of them: a stroke names
 * the object that holds it, and CheckStrokeOwners is asked after operations that move, copy or
 * delete strokes. Later tests cover settings that pass between documents through the configuration
 * file, which a document reads when constructed and may write when destroyed.
 */
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "presentation/ConfigSheetModel.h"
#include "recognition/StrokeAnalyser.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"

namespace {

// The order of the members matters. The folder and the message capture are constructed before doc
// and destroyed after it, so both the configuration read in the document's constructor and the
// write in its destructor happen while the scoped folder is in place.
class PendrixDocTest : public ::testing::Test {
protected:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    // One generator serves the whole test, so a pause asked for at the end of one helper call
    // separates its strokes from those of the next call.
    StrokeSynth synth{21};

    // Sets the start and end times explicitly, so a test can place strokes in time without the
    // generator's pauses.
    StrokePtr Stroke(CPoint a, CPoint b, double t0, double t1) {
        auto s = StrokeSynth::Finished(synth.Line(a, b));
        StrokeSynth::SetTimes(*s, t0, t1);
        return s;
    }
    // Goes round PenUp: the object is neither grouped with its neighbours by time nor made current
    // by a pen-up, so tests that need a current object set one themselves. The sketch takes
    // ownership; the returned pointer is only good while the object stays in the sketch.
    CSObject* Object(CPoint a, CPoint b, double t0, double t1, int type = ObjUnclassified) {
        auto o = doc.Sketch().NewObject();
        o->AddElement(Stroke(a, b, t0, t1));
        // The stroke and the type go in first because o is empty once it has been moved into the
        // sketch.
        o->m_Type = type;
        return doc.Sketch().AddObject(std::move(o));
    }
    // Draws n objects of one stroke each, far apart and seconds apart.
    std::vector<CSObject*> Sketch(int n) {
        std::vector<CSObject*> out;
        for (int k = 0; k < n; ++k) {
            // Ten objects to a row, 900 units apart, with rows going down into negative y. Object
            // 12, for example, starts at x = 200 + 900 * 2 = 2000 and y = -200 - 900 * 1 = -1100,
            // and its line is only 400 wide, so neighbours stay 500 apart.
            const int x = 200 + 900 * (k % 10);
            const int y = -200 - 900 * (k / 10);
            EXPECT_TRUE(doc.Editor().PenUp(synth.Line({x, y}, {x + 400, y - 100})).accepted);
            // Read right after the pen-up, since the next stroke makes another object the current
            // one.
            out.push_back(doc.Sketch().CurrentObject());
            // Also runs after the last object, so that whatever is drawn next, by a second call
            // for instance, begins a new object instead of joining this one.
            synth.PauseBetweenObjects();
        }
        return out;
    }
};

TEST_F(PendrixDocTest, NewDocument) {
    EXPECT_EQ(doc.Editor().Mode(), ModeSketch);
    EXPECT_EQ(doc.Editor().PrevMode(), ModeSelect);
    EXPECT_EQ(doc.Sketch().Extent(), CRect(0, 0, 0, 0));
    EXPECT_EQ(doc.Sketch().CurrentObject(), nullptr);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    EXPECT_EQ(doc.m_RecordPrefix, "db");
    EXPECT_EQ(doc.m_RecordExtension, ".dmp");
    EXPECT_EQ(doc.m_Query.m_BaseFolder, folder.Folder());
    EXPECT_EQ(doc.m_Query.m_RLMethod, 1);
    EXPECT_EQ(doc.m_Query.m_RelationCompWeight, 25);
    // Masked, so the check holds whatever other flags the sketch level object carries.
    EXPECT_EQ(doc.m_SketchLevelObject.m_Flags & SketchLevelFlag, SketchLevelFlag);
    EXPECT_EQ(doc.Sketch().DocSize(), CSize(10000, 10000));
    EXPECT_EQ(doc.GetDumpFilePath(), "Sketch1.dmp");
    EXPECT_EQ(doc.m_DumpPath, "Sketch1.dmp");
    EXPECT_TRUE(messages.Texts().empty());
}

// Uses no fixture because the lifetime of the documents is what is tested: each scope ends with a
// destructor that may write the file, and the next document reads it back.
TEST(PendrixDocConfigTest, ReadsTheConfigurationAtConstructionAndWritesItOnExit) {
    ScopedAppFolder folder;
    CPendrixApp& app = GetPendrixApp();
    const std::string ini = app.m_IniPath;
    {
        CPendrixDoc doc;
        EXPECT_FALSE(std::filesystem::exists(ini)); // nothing read, nothing written yet
        doc.m_Query.m_TopologyWeight = 55;
        app.Settings().max_TimeSpan = 1.25;
    }
    ASSERT_TRUE(std::filesystem::exists(ini)); // Save on exit is 1
    // Changes the value in memory after the file was written. Only a real read of the file by the
    // next constructor can bring 1.25 back.
    app.Settings().max_TimeSpan = 0.8;
    {
        CPendrixDoc doc;
        EXPECT_EQ(app.Settings().max_TimeSpan, 1.25);
        EXPECT_EQ(doc.m_Query.m_TopologyWeight, 55);
        // With saving switched off, the destructor at the end of this scope must leave the file
        // alone, so the weight 77 set below is lost and 55 survives.
        app.Settings().m_SaveOnExit = 0;
        doc.m_Query.m_TopologyWeight = 77;
    }
    // The switch belongs to the application and not to the document, so it outlives the scope
    // above and is set back by hand.
    app.Settings().m_SaveOnExit = 1;
    CPendrixDoc again;
    EXPECT_EQ(again.m_Query.m_TopologyWeight, 55); // the last document wrote nothing
}

// Numbers come from a counter and not from the list. Deleting object 2, the highest, leaves two
// objects, yet the next one gets 3; neither the count nor the highest remaining number plus one
// would give that. ClearSketch starts the counter at 0 again.
TEST_F(PendrixDocTest, ObjectNumbersAreNotReusedAndRestartAfterClearing) {
    auto objects = Sketch(3);
    EXPECT_EQ(objects[0]->m_ObjectNumber, 0);
    EXPECT_EQ(objects[1]->m_ObjectNumber, 1);
    EXPECT_EQ(objects[2]->m_ObjectNumber, 2);
    EXPECT_EQ(objects[1]->m_pSketch, &doc.Sketch());
    doc.DeleteObject(objects[2]);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);
    auto more = Sketch(1);
    EXPECT_EQ(more[0]->m_ObjectNumber, 3);
    doc.ClearSketch();
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    EXPECT_EQ(doc.Sketch().CurrentObject(), nullptr);
    EXPECT_EQ(Sketch(1)[0]->m_ObjectNumber, 0);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(PendrixDocTest, SketchExtent) {
    doc.Sketch().ExtendSketchExtent({50, -30});
    // Drawing goes down into negative y, so the lower edge, -30, sits in the rectangle's second
    // value and the origin's 0 in its fourth.
    EXPECT_EQ(doc.Sketch().Extent(), CRect(0, -30, 50, 0)); // the origin stays inside
    doc.Sketch().ExtendSketchExtent({20, -10});
    EXPECT_EQ(doc.Sketch().Extent(), CRect(0, -30, 50, 0));
    CSObject* o = Object({100, -100}, {400, -300}, 1.0, 2.0);
    // The first object replaces the extent set by hand instead of being joined to it: the
    // rectangle of the object alone remains, without the origin.
    EXPECT_EQ(doc.Sketch().Extent(), o->m_Rect);
    const CRect before = doc.Sketch().Extent();
    // Removal hands the object back to the caller. Keeping it in taken keeps o valid for the
    // second removal below, which must fail because the object is no longer listed, not because it
    // is gone.
    auto taken = doc.Sketch().RemoveObjectFromList(o);
    EXPECT_EQ(taken.get(), o);
    EXPECT_EQ(doc.Sketch().Extent(), before); // removing the last object keeps the extent
    EXPECT_EQ(doc.Sketch().RemoveObjectFromList(o), nullptr);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Error in CPendrixDoc::RemoveObjectFromList(CSObject* pObject)");
}

TEST_F(PendrixDocTest, Selections) {
    auto objects = Sketch(2);
    CStroke* s = objects[0]->GetFirstElement();
    doc.Sketch().ToggleStrokeSelection(s);
    doc.Sketch().ToggleStrokeSelection(s);
    EXPECT_TRUE(doc.Sketch().StrokeSelection().empty());
    doc.Sketch().AddToStrokeSelection(s);
    doc.Sketch().AddToStrokeSelection(s);
    // Adding is idempotent where toggling is not: two toggles cancel out, two additions leave one
    // entry.
    EXPECT_EQ(doc.Sketch().StrokeSelection().size(), 1u);
    doc.Sketch().ToggleObjectSelection(objects[1]);
    // Adding an object that a toggle already selected leaves it selected, so the two objects end
    // up listed once each.
    doc.Sketch().AddToObjectSelection(objects[1]);
    doc.Sketch().AddToObjectSelection(objects[0]);
    EXPECT_EQ(doc.Sketch().ObjectSelection().size(), 2u);
    doc.Sketch().AddToLassoList(objects[0]);
    doc.Sketch().AddToLassoList(objects[0]);
    doc.Sketch().AddToLassoList(nullptr);
    // The lasso list differs from the selections: it keeps duplicates, and only the null is
    // refused. That is why deleting the object further down has to remove both entries and bring
    // the count from 2 to 0.
    EXPECT_EQ(doc.Sketch().LassoList().size(), 2u);
    EXPECT_EQ(doc.Sketch().LassoCount(), 2);
    doc.Sketch().SetCurrentStroke(s);
    // Deleting an object takes it out of every list that names it.
    doc.DeleteObject(objects[0]);
    EXPECT_TRUE(doc.Sketch().StrokeSelection().empty());
    // The remaining entry is the other object, which the deletion must not disturb.
    EXPECT_EQ(doc.Sketch().ObjectSelection().size(), 1u);
    EXPECT_TRUE(doc.Sketch().LassoList().empty());
    EXPECT_EQ(doc.Sketch().LassoCount(), 0);
    EXPECT_EQ(doc.Sketch().CurrentStroke(), nullptr);
    doc.Sketch().ClearSelection();
    EXPECT_TRUE(doc.Sketch().ObjectSelection().empty());
}

TEST_F(PendrixDocTest, UndoStackOrderAndErrors) {
    auto o = doc.Sketch().NewObject();
    std::vector<CStroke*> strokes;
    for (int k = 0; k < 3; ++k) {
        auto s = Stroke({100, -100 - 100 * k}, {400, -100 - 100 * k}, 1.0 + k, 1.5 + k);
        strokes.push_back(s.get());
        o->AddElement(s);
    }
    CSObject* object = doc.Sketch().AddObject(std::move(o));
    doc.Sketch().AddObjectToStack(object);
    // The strokes move to the stack but the object itself stays in the sketch, now empty.
    EXPECT_EQ(object->GetStrokeCount(), 0);
    ASSERT_EQ(doc.Sketch().UndoCount(), 3);
    auto it = doc.Sketch().UndoStack().begin();
    // The strokes are stacked last one first, so the first one drawn ends up on top. Taking them
    // off again therefore returns them in the order they were drawn: strokes[0] comes back first.
    EXPECT_EQ((it++)->get(), strokes[2]);
    EXPECT_EQ((it++)->get(), strokes[1]);
    EXPECT_EQ((it++)->get(), strokes[0]);
    EXPECT_EQ(doc.Sketch().RemoveElementFromStack().get(), strokes[0]);
    EXPECT_EQ(doc.Sketch().UndoCount(), 2);
    doc.Sketch().ResetUndoStack();
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
    EXPECT_TRUE(doc.Sketch().UndoStack().empty());
    // Taking from an empty stack gives null and one message, and the count stays at 0 instead of
    // going negative.
    EXPECT_EQ(doc.Sketch().RemoveElementFromStack(), nullptr);
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
    doc.Sketch().AddStrokeToStack(nullptr);
    doc.Sketch().AddObjectToStack(nullptr);
    const std::vector<std::string> expected = {"Error in:CPendrixDoc::RemoveElementFromStack()",
                                               "Error in CPendrixDoc::AddStrokeToStack(pStroke)",
                                               "Error in: AddObjectToStack(CSObject* pObject)"};
    // One message for each failing call, in the order of the calls; the successful calls before
    // them added none.
    EXPECT_EQ(messages.Texts(), expected);
}

TEST_F(PendrixDocTest, UndoAndRedoOfTheLastStroke) {
    // One object of two strokes, then a text object of one stroke.
    ASSERT_TRUE(doc.Editor().PenUp(synth.Line({100, -100}, {500, -100})).accepted);
    // Short enough for the next stroke to join the first object; the longer pause after it,
    // together with Write mode, separates the text.
    synth.PauseWithinObject();
    ASSERT_TRUE(doc.Editor().PenUp(synth.Line({100, -200}, {500, -200})).accepted);
    synth.PauseBetweenObjects();
    doc.Editor().SetMode(ModeWrite);
    ASSERT_TRUE(doc.Editor().PenUp(synth.Line({3000, -3000}, {3100, -3100})).accepted);
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    CSObject* text = doc.Sketch().LastObject();
    EXPECT_EQ(text->m_Type, ObjText);

    // Undo takes the latest stroke: the text object goes with it, and no
    // selection keeps naming the stroke.
    doc.Sketch().AddToStrokeSelection(text->GetFirstElement());
    // The undone stroke moves to the undo stack, and an object left without strokes is removed
    // along with it. The selection made just above must be emptied too, or it would name a stroke
    // that is no longer in the sketch.
    doc.OnUndoButton();
    EXPECT_TRUE(doc.Sketch().StrokeSelection().empty());
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 1);
    EXPECT_EQ(doc.Sketch().CountTextObjects(), 0);
    EXPECT_EQ(doc.Sketch().UndoCount(), 1);
    EXPECT_TRUE(CheckStrokeOwners(doc).empty()) << CheckStrokeOwners(doc);
    // Then the second stroke of the first object; the object stays.
    doc.OnUndoButton();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    // Here the object has another stroke left, so it stays in the sketch and only its stroke count
    // falls from 2 to 1.
    EXPECT_EQ(doc.Sketch().FirstObject()->GetStrokeCount(), 1);
    EXPECT_EQ(doc.Sketch().UndoCount(), 2);

    // Redo puts the stroke back into the object of its number...
    doc.OnRedoButton();
    // The stroke undone last is redone first: the stack holds the text stroke below and this one
    // on top.
    EXPECT_EQ(doc.Sketch().FirstObject()->GetStrokeCount(), 2);
    EXPECT_EQ(doc.Sketch().CurrentObject(), doc.Sketch().FirstObject());
    // ...and makes a new object with the old number when that one is gone.
    doc.OnRedoButton();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    // The number comes from the stroke, which remembers the object it belonged to; a number from
    // the counter would have been 2.
    EXPECT_EQ(doc.Sketch().LastObject()->m_ObjectNumber, 1);
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
    // Unlike RemoveElementFromStack called directly on an empty stack, the button stays silent, as
    // the check for no messages below confirms.
    doc.OnRedoButton(); // nothing left to redo
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_TRUE(CheckStrokeOwners(doc).empty()) << CheckStrokeOwners(doc);
}

TEST_F(PendrixDocTest, PenUpDropsShortStrokesAndNumbersTheRest) {
    // A freehand stroke of 2 points and length 7 is dropped; a straight one kept.
    EXPECT_FALSE(doc.Editor().PenUp(synth.Polyline({{100, -100}, {107, -100}})).accepted);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    CStroke straight = synth.Straight({100, -100}, {107, -100});
    // A number no document would give here, so that the check further down can tell whether it was
    // replaced.
    straight.m_StrokeNumber = 99;
    const StrokeOutcome out = doc.Editor().PenUp(straight);
    EXPECT_TRUE(out.accepted);
    EXPECT_EQ(out.answer, 1);
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    CStroke* final = doc.Sketch().FirstObject()->GetFirstElement();
    EXPECT_EQ(final->m_Straight, 1);
    // It is 0 although a stroke was tried before it: a dropped stroke uses up no number. The next
    // accepted stroke gets 1.
    EXPECT_EQ(final->m_StrokeNumber, 0); // the document's number, not the temporary's
    synth.PauseWithinObject();
    doc.Editor().PenUp(synth.Line({107, -100}, {300, -100}));
    EXPECT_EQ(doc.Sketch().FirstObject()->GetLastElement()->m_StrokeNumber, 1);
    EXPECT_EQ(doc.Editor().StrokeDrawn(), 1);
    EXPECT_TRUE(doc.IsModified());
    // In Write mode the stroke begins a text object of its own, however
    // close it follows: the drawn object keeps its strokes and its kind.
    doc.Editor().SetMode(ModeWrite);
    // The pause that would let a stroke join the object before it in Sketch mode, so only the mode
    // can be the cause of the new object.
    synth.PauseWithinObject();
    doc.Editor().PenUp(synth.Line({300, -100}, {300, -300}));
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_NE(doc.Sketch().FirstObject()->m_Type, ObjText);
    EXPECT_EQ(doc.Sketch().FirstObject()->GetStrokeCount(), 2);
    CSObject* label = doc.Sketch().LastObject();
    EXPECT_EQ(label->m_Type, ObjText);
    // A new object seconds later: the previous one is assessed.
    doc.Editor().SetMode(ModeSketch);
    synth.PauseBetweenObjects();
    const StrokeOutcome next = doc.Editor().PenUp(synth.Line({5000, -5000}, {5400, -5000}));
    EXPECT_EQ(next.answer, 3);
    // The outcome names the object that the new one follows, here the text object and not the
    // drawn one, and the pen-up has already cleared its mark for assessment.
    EXPECT_EQ(next.previous, label);
    EXPECT_EQ(label->m_NeedsAssessment, 0);
}

TEST_F(PendrixDocTest, HitTestBoundaries) {
    // Two parallel strokes 30 units apart, the first belonging to the current object. A stroke is
    // in reach when it is less than 20 away, and the current object wins over a nearer one if it
    // has a stroke in reach. At y = -1016 the distances are 16 and 14, and the current object is
    // still the answer; at -1020 they are 20 and 10, so it drops out.
    struct Case {
        CPoint point;
        bool found;
        int object; // index of the object found
    };
    CSObject* objects[] = {Object({100, -1000}, {600, -1000}, 1.0, 2.0),
                           Object({100, -1030}, {600, -1030}, 5.0, 6.0)};
    doc.Sketch().SetCurrentObject(objects[0]);
    const Case cases[] = {
        {{300, -1019}, true, 0},  // 19 from the current object's stroke
        {{300, -1020}, true, 1},  // exactly 20 from it: only the other qualifies
        {{300, -1025}, true, 1},  // nearer the other, current has none in reach
        {{300, -1016}, true, 0},  // nearer the other, but the current has one
        {{300, -1051}, false, 0}, // 21 below the other
        {{700, -1000}, false, 0}, // beyond the ends by 100
    };
    for (const Case& c : cases) {
        CSObject* obj = nullptr;
        CStroke* stroke = nullptr;
        EXPECT_EQ(doc.Sketch().FindNearestStroke(c.point, obj, stroke), c.found) << c.point.x << "," << c.point.y;
        if (c.found) {
            EXPECT_EQ(obj, objects[c.object]) << c.point.x << "," << c.point.y;
            EXPECT_EQ(stroke, objects[c.object]->GetFirstElement());
        } else {
            // A miss leaves both results null, so a caller can test the pointers as well as the
            // return value.
            EXPECT_EQ(obj, nullptr);
            EXPECT_EQ(stroke, nullptr);
        }
    }
    // The erase victim search walks from the latest object back.
    CSObject probe;
    // The probe is not part of the sketch. Its line rises from -1050 to -950 over 600 units and
    // crosses the second stroke near x = 170 and the first near x = 350, so both objects qualify
    // and the answer shows which one is tried first.
    probe.AddElement(Stroke({50, -1050}, {650, -950}, 9.0, 9.5));
    EXPECT_EQ(doc.Sketch().FindIntersectingObject(&probe), objects[1]);
    EXPECT_EQ(doc.Sketch().FindIntersectingObject(objects[1]), nullptr); // a's points lie outside b's rectangle
}

TEST_F(PendrixDocTest, AStrokeWithoutPointsIsNeverHit) {
    // Its distance is -1, which must not count as the nearest.
    auto o = doc.Sketch().NewObject();
    o->AddElement(std::make_shared<CStroke>());
    // Making the empty object current puts it where the search gives preference, so a distance of
    // -1 taken as "less than 20" would show up as a hit.
    doc.Sketch().SetCurrentObject(doc.Sketch().AddObject(std::move(o)));
    CSObject* obj = nullptr;
    CStroke* stroke = nullptr;
    EXPECT_FALSE(doc.Sketch().FindNearestStroke({300, -300}, obj, stroke));
    CSObject* near = Object({100, -300}, {500, -300}, 1.0, 2.0);
    // The pointless stroke must not hide a real one either: this point is 5 away from an object
    // that is not current.
    EXPECT_TRUE(doc.Sketch().FindNearestStroke({300, -305}, obj, stroke));
    EXPECT_EQ(obj, near);
}

TEST_F(PendrixDocTest, CyclicNavigation) {
    EXPECT_EQ(doc.Sketch().GetPrevObject(nullptr), nullptr);
    CSObject* a = Object({100, -100}, {400, -100}, 1.0, 2.0);
    EXPECT_EQ(doc.Sketch().GetPrevObject(a), a);
    // A single object is its own neighbour both ways, since the walk wraps round.
    EXPECT_EQ(doc.Sketch().GetNextObject(a), a);
    CSObject* t = Object({100, -300}, {400, -300}, 3.0, 4.0, ObjText);
    CSObject* c = Object({100, -500}, {400, -500}, 5.0, 6.0);
    // Never added to the sketch, so it has no position to walk from.
    CSObject stranger;
    struct Case {
        CSObject* given;
        CSObject* prev;
        CSObject* next;
        CSObject* prevNonText;
        CSObject* nextNonText;
    };
    // The order is a, t, c, with t the text. The plain steps wrap round, take null as "start at
    // the end or the beginning" and refuse a stranger. The non-text steps answer even for a
    // stranger, and going back from null gives a, not c, although c is the last object and not
    // text.
    const Case cases[] = {
        {a, c, t, c, c},
        {t, a, c, a, c},
        {c, t, a, a, a},
        {nullptr, c, a, a, a},
        {&stranger, nullptr, nullptr, a, a},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(doc.Sketch().GetPrevObject(k.given), k.prev);
        EXPECT_EQ(doc.Sketch().GetNextObject(k.given), k.next);
        EXPECT_EQ(doc.Sketch().GetPrevNonTextObject(k.given), k.prevNonText);
        EXPECT_EQ(doc.Sketch().GetNextNonTextObject(k.given), k.nextNonText);
    }
    // The stepping walk skips text, leaves the position before the answer
    // and wraps round.
    CSketch::ObjectPos pos = doc.Sketch().LastPosition();
    EXPECT_EQ(doc.Sketch().StepPrevNonTextObject(pos), c);
    // The position is left on the object before the answer, text or not; the next call is what
    // skips the text.
    EXPECT_EQ(pos->get(), t);
    EXPECT_EQ(doc.Sketch().StepPrevNonTextObject(pos), a);
    // Nothing comes before a, so the position becomes the null one, and the next call takes that
    // as the end of the list and returns c again.
    EXPECT_EQ(pos, doc.Sketch().NullPosition());
    EXPECT_EQ(doc.Sketch().StepPrevNonTextObject(pos), c);
    a->m_Type = c->m_Type = ObjText;
    // With text objects only, the walk has to stop with null instead of going round for ever.
    EXPECT_EQ(doc.Sketch().StepPrevNonTextObject(pos), nullptr);
    EXPECT_EQ(doc.Sketch().GetPrevNonTextObject(t), nullptr);
}

TEST_F(PendrixDocTest, TextIsLinkedToTheObjectItCoversMost) {
    FakeViews views;
    doc.AttachViews(&views);
    // A big object overlapped a lot, a small one overlapped less but wholly.
    CSObject* big = Object({100, -100}, {2000, -1500}, 1.0, 2.0);
    CSObject* small = Object({2100, -100}, {2300, -300}, 3.0, 4.0);
    CSObject* text = Object({1500, -150}, {2350, -350}, 5.0, 6.0, ObjText);
    // By the end points given, the text covers about 500 by 200 of big, which is 100,000 of
    // 2,660,000 or some 4 percent, and 200 by 150 of small, which is 30,000 of 40,000 or 75
    // percent. The larger share wins, not the larger area.
    EXPECT_EQ(doc.AssociateText(text), small);
    EXPECT_TRUE(small->IsAffiliatedWith(text));
    EXPECT_TRUE(text->IsAffiliatedWith(small));
    EXPECT_FALSE(big->IsAffiliatedWith(text));

    // Not touching: the inflated rectangle catches objects up to 200 away.
    struct Case {
        int gap;
        bool linked;
    };
    for (const Case c : {Case{150, true}, Case{250, false}}) {
        ScopedAppFolder inner;
        CPendrixDoc d;
        d.AttachViews(&views);
        auto o = d.Sketch().NewObject();
        o->AddElement(Stroke({1000, -1000}, {1400, -1000}, 1.0, 2.0));
        CSObject* target = d.Sketch().AddObject(std::move(o));
        auto t = d.Sketch().NewObject();
        // Measured from the object's actual rectangle, since a drawn line need not end exactly
        // where it was asked to. The gaps of 150 and 250 lie on either side of the 200 that the
        // search reaches.
        const int x = target->m_Rect.right + c.gap;
        t->AddElement(Stroke({x, -1000}, {x + 100, -1000}, 3.0, 4.0));
        t->m_Type = ObjText;
        CSObject* label = d.Sketch().AddObject(std::move(t));
        EXPECT_EQ(d.AssociateText(label), c.linked ? target : nullptr) << c.gap;
        d.AttachViews(nullptr);
    }
    // Deleting the labelled object leaves no link behind.
    doc.DeleteObject(small);
    EXPECT_TRUE(text->m_Affiliations.empty());
    EXPECT_TRUE(CheckStrokeOwners(doc).empty());
    // The views are local to the test and are destroyed before doc, which belongs to the fixture,
    // so they are detached while they still exist. The other tests that attach views end the same
    // way.
    doc.AttachViews(nullptr);
}

TEST_F(PendrixDocTest, RepresentationColours) {
    CSObject* a = Object({100, -100}, {400, -100}, 1.0, 2.0);
    doc.ResetRepresentation();
    EXPECT_EQ(doc.Sketch().CurrentObject(), a);
    EXPECT_EQ(a->m_Color, CurrentObjectColor);
    CSObject* b = Object({100, -300}, {400, -300}, 3.0, 4.0);
    CSObject* t = Object({100, -500}, {400, -500}, 5.0, 6.0, ObjText);
    CSObject* d = Object({100, -700}, {400, -700}, 7.0, 8.0);
    doc.Sketch().SetCurrentObject(nullptr);
    doc.Sketch().SetCurrentStroke(b->GetFirstElement());
    doc.ResetRepresentation();
    // With no current object set, the reset chooses one itself and takes the last in the list.
    EXPECT_EQ(doc.Sketch().CurrentObject(), d); // the last one
    EXPECT_EQ(d->m_Color, CurrentObjectColor);
    EXPECT_EQ(t->m_Color, TextObjectColor); // text wins over "created before"
    // Only the object directly before the current one gets the "previous" colour. That is t here,
    // where the text colour takes precedence, so a and b stay at 0. Further down b is current and
    // a gets it.
    EXPECT_EQ(b->m_Color, 0u);
    // The current stroke is coloured by itself; its object keeps its own colour.
    EXPECT_EQ(b->GetFirstElement()->m_Color, SelectionColor);
    EXPECT_EQ(a->m_Color, 0u);
    doc.Sketch().SetCurrentObject(b);
    doc.Sketch().SetCurrentStroke(t->GetFirstElement()); // a text stroke is dropped
    doc.Sketch().AddToObjectSelection(d);
    doc.ResetRepresentation();
    EXPECT_EQ(a->m_Color, PreviousObjectColor);
    EXPECT_EQ(b->m_Color, CurrentObjectColor);
    EXPECT_EQ(d->m_Color, SelectionColor);
    // The reset clears a current stroke that belongs to text, so it changes state as well as
    // colours.
    EXPECT_EQ(doc.Sketch().CurrentStroke(), nullptr);
    doc.ClearSketch();
    doc.ResetRepresentation();
    EXPECT_EQ(doc.Sketch().CurrentObject(), nullptr);
}

TEST_F(PendrixDocTest, TheFormalViewStopsEditing) {
    FakeViews views;
    views.formal = true;
    doc.AttachViews(&views);
    CSObject* a = Object({100, -100}, {400, -100}, 1.0, 2.0);
    doc.DeleteObject(a);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 1);
    // The object holds a stroke in this call and in the later one, so the change from 0 to 1 comes
    // from the view alone.
    EXPECT_EQ(doc.DiscardEmptyObject(a), 0);
    doc.AssessObject(nullptr, -1); // not even the message
    EXPECT_TRUE(messages.Texts().empty());
    views.formal = false;
    // The same call as before with only the view changed: the message now appears, which shows
    // that the silence above was due to the formal view.
    doc.AssessObject(nullptr, -1);
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(doc.DiscardEmptyObject(a), 1);
    doc.AttachViews(nullptr);
}

TEST_F(PendrixDocTest, AssessingNeverMakesTextWithDetectionOff) {
    CSObject* a = Object({100, -100}, {400, -100}, 1.0, 2.0);
    // The same object is assessed three times over, so each pass also checks that an object
    // already analysed comes out the same.
    for (int hint : {-1, 8, 32}) {
        doc.AssessObject(a, hint);
        // Analysed instead: a single straight stroke is a line.
        EXPECT_EQ(a->m_Type, ObjLine);
        EXPECT_EQ(a->m_Simplified, 1);
    }
    // A text object is reset as text and linked, nothing more.
    CSObject* t = Object({120, -110}, {300, -120}, 3.0, 4.0, ObjText);
    t->m_Annotations = {"x"};
    doc.AssessObject(t, 8);
    EXPECT_EQ(t->m_Type, ObjText);
    EXPECT_TRUE(t->m_Annotations.empty());
    EXPECT_EQ(t->m_Simplified, 0);
    // The text lies within the reach of a, so assessing it makes the link although its type and
    // strokes are left alone.
    EXPECT_TRUE(t->IsAffiliatedWith(a));
}

TEST_F(PendrixDocTest, TypedTextGoesToTheCurrentObjectOrTheSketch) {
    FakeViews views;
    doc.AttachViews(&views);
    for (const char c : std::string("harbour")) doc.Editor().TypeCharacter(c);
    doc.Editor().ApplyTypedText();
    // The sketch has no object yet, so the text goes to the sketch level object.
    EXPECT_EQ(doc.m_SketchLevelObject.m_Annotation, "harbour");
    EXPECT_EQ(views.annotation, "harbour");
    CSObject* a = Object({100, -100}, {400, -100}, 1.0, 2.0);
    doc.Sketch().SetCurrentObject(a);
    for (const char c : std::string("pier")) doc.Editor().TypeCharacter(c);
    doc.Editor().ApplyTypedText();
    // Exactly "pier": applying the first word must have emptied the typed text, or this would read
    // "harbourpier".
    EXPECT_EQ(a->m_Annotation, "pier");
    EXPECT_TRUE(doc.Editor().TypedText().empty());
    doc.AttachViews(nullptr);
}

TEST_F(PendrixDocTest, ViewModes) {
    FakeViews views;
    doc.AttachViews(&views);
    CSObject* a = Object({100, -100}, {400, -100}, 1.0, 2.0);
    doc.Sketch().AddToObjectSelection(a);
    // Nothing analysed yet: the formal and the interpreted view are refused.
    doc.SetViewMode(ViewFormal);
    doc.SetViewMode(ViewInterpreted);
    EXPECT_EQ(views.mode, ViewSketch);
    EXPECT_EQ(views.formalShown, 0);
    // One region, even an empty one, is enough for the sketch to count as analysed and for the two
    // refused views to open.
    a->m_Regions.emplace_back();
    struct Step {
        int mode;
        bool formal;
        int viewMode;
    };
    const Step steps[] = {
        {ViewFormal, true, ViewInterpreted}, // the sketch view turns interpreted first
        {ViewSketch, false, ViewSketch},     // back from the formal view
        {ViewInterpreted, false, ViewInterpreted},
        {ViewInterpreted, false, ViewInterpreted}, // already: nothing
        {ViewFormal, true, ViewInterpreted},
        {ViewInterpreted, false, ViewInterpreted},
        {9, false, ViewInterpreted},
    };
    for (const Step& s : steps) {
        doc.SetViewMode(s.mode);
        EXPECT_EQ(views.formal, s.formal) << s.mode;
        EXPECT_EQ(views.mode, s.viewMode) << s.mode;
    }
    EXPECT_TRUE(doc.Sketch().ObjectSelection().empty());
    EXPECT_EQ(views.formalShown, 2);
    // Five of the seven steps change the formal flag or the view mode; the repeated interpreted
    // mode and the unknown mode 9 change neither. The formal view is shown twice, once for each
    // ViewFormal step.
    EXPECT_EQ(views.allChanged, 5);
    doc.AttachViews(nullptr);
}

// ---- strokes shared and copied between objects ----

TEST_F(PendrixDocTest, CopyCutPasteAndDeleteNeverLoseOrFreeAStrokeTwice) {
    auto objects = Sketch(2);
    CSObject* source = objects[0];
    // A weak pointer watches the stroke without keeping it alive, so after the cut it tells
    // whether anything still holds the original.
    std::weak_ptr<CStroke> original = source->m_StrokeList.front();

    // Copy: the clipboard holds duplicates.
    doc.m_pClipboard = doc.Sketch().NewObject(source);
    ASSERT_EQ(doc.m_pClipboard->GetStrokeCount(), 1);
    EXPECT_NE(doc.m_pClipboard->GetFirstElement(), source->GetFirstElement());

    // Cut: the source goes; the clipboard's strokes now name the clipboard.
    doc.DeleteObject(source);
    // The clipboard has duplicates, so deleting the source must free its stroke; a shared stroke
    // would still be alive here.
    EXPECT_TRUE(original.expired());
    EXPECT_EQ(doc.m_pClipboard->GetFirstElement()->m_pObject, doc.m_pClipboard.get());
    EXPECT_TRUE(CheckStrokeOwners(doc).empty()) << CheckStrokeOwners(doc);

    // Paste twice, then drop the clipboard.
    CSObject* first = doc.Sketch().AddObject(doc.Sketch().NewObject(doc.m_pClipboard.get()));
    CSObject* second = doc.Sketch().AddObject(doc.Sketch().NewObject(doc.m_pClipboard.get()));
    doc.ClearClipboard();
    // Each paste made its own copies with its own object as owner, so neither depends on the
    // clipboard that was just dropped or on the other paste.
    EXPECT_EQ(first->GetFirstElement()->m_pObject, first);
    EXPECT_EQ(second->GetFirstElement()->m_pObject, second);
    EXPECT_TRUE(CheckStrokeOwners(doc).empty()) << CheckStrokeOwners(doc);

    // Share by assignment, then delete one sharer: the other keeps the strokes.
    auto sharer = doc.Sketch().NewObject();
    *sharer = *first;
    CSObject* shared = doc.Sketch().AddObject(std::move(sharer));
    // Assignment shares the strokes, where NewObject with a source duplicates them.
    EXPECT_EQ(shared->GetFirstElement(), first->GetFirstElement());
    doc.DeleteObject(first);
    ASSERT_EQ(shared->GetStrokeCount(), 1);
    // A stroke names only one owner, so when one sharer goes, its strokes must name the other.
    // Otherwise they would point to a deleted object.
    EXPECT_EQ(shared->GetFirstElement()->m_pObject, shared);
    EXPECT_GT(shared->GetFirstElement()->GetLength(), 0.0);
    EXPECT_TRUE(CheckStrokeOwners(doc).empty()) << CheckStrokeOwners(doc);

    // Into the undo stack and back out again.
    doc.DeleteObject(shared, 1);
    // The second argument sends the strokes to the undo stack instead of dropping them with the
    // object.
    EXPECT_EQ(doc.Sketch().UndoCount(), 1);
    EXPECT_TRUE(CheckStrokeOwners(doc).empty()) << CheckStrokeOwners(doc);
    doc.ClearSketch();
    doc.Sketch().ResetUndoStack();
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
}

TEST_F(PendrixDocTest, BindMovesTheStrokesAndDeletesOnlyTheSource) {
    FakeViews views;
    doc.AttachViews(&views);
    auto objects = Sketch(3);
    doc.Sketch().SetCurrentObject(objects[2]);
    // Only notes the target. The current object, objects[2], is the source, and nothing moves
    // until FinishPendingAction runs.
    doc.Editor().SetBindTarget(objects[0], true);
    CStroke* moved = objects[2]->GetFirstElement();
    doc.FinishPendingAction();
    // Three less the source: objects[1], which had no part in the binding, is still there.
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(doc.Sketch().CurrentObject(), objects[0]);
    EXPECT_EQ(objects[0]->GetStrokeCount(), 2);
    EXPECT_EQ(moved->m_pObject, objects[0]);
    EXPECT_EQ(doc.Editor().BindPending(), 0);
    EXPECT_EQ(doc.Editor().BindTarget(), nullptr);
    // The views are told once to forget an object, so that they keep no pointer to the deleted
    // source.
    EXPECT_EQ(views.forgotten.size(), 1u);
    EXPECT_TRUE(CheckStrokeOwners(doc).empty()) << CheckStrokeOwners(doc);
    doc.AttachViews(nullptr);
}

TEST_F(PendrixDocTest, InitialisingALiveDocumentFreesWhatItHeld) {
    auto objects = Sketch(3);
    // Together with the next line this fills the three places a document keeps strokes in: the
    // object list, the undo stack and the clipboard. Initialising has to empty all of them.
    doc.Sketch().AddObjectToStack(objects[1]);
    doc.m_pClipboard = doc.Sketch().NewObject(objects[0]);
    doc.InitDocument();
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
    EXPECT_TRUE(doc.Sketch().UndoStack().empty());
    EXPECT_EQ(doc.m_pClipboard, nullptr);
    // A second call finds nothing to free and must still leave a usable document, numbered from 0.
    doc.InitDocument();
    EXPECT_EQ(Sketch(1)[0]->m_ObjectNumber, 0);
}

TEST_F(PendrixDocTest, NewStrokeNeedsAnOwner) {
    CSObject* a = Object({100, -100}, {400, -100}, 1.0, 2.0);
    const int next = doc.Sketch().NextStrokeNumber();
    auto s = doc.Editor().NewStroke({0, 0}, {10, -10}, CTimeStamp(1.0), CTimeStamp(2.0), 0xFF, 5, a);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_StrokeNumber, next);
    EXPECT_EQ(s->m_pObject, a);
    EXPECT_EQ(s->m_ObjectNumber, a->m_ObjectNumber);
    EXPECT_EQ(doc.Editor().NewStroke({0, 0}, {10, -10}, CTimeStamp(1.0), CTimeStamp(2.0), 0xFF, 5, nullptr), nullptr);
    // Two calls but one step of the counter: the refused stroke takes no number and leaves one
    // message.
    EXPECT_EQ(doc.Sketch().NextStrokeNumber(), next + 1);
    EXPECT_EQ(messages.Texts().size(), 1u);
}

// What the user chose last in the configuration sheet stays chosen: a window
// that closes writes back only what it changed itself, and Delete All keeps
// the database folder and the thresholds, so the next Store goes there.
TEST_F(PendrixDocTest, TheQuerySettingsChosenLastStayChosenAcrossWindowsAndDeleteAll) {
    namespace fs = std::filesystem;
    CPendrixApp& app = GetPendrixApp();
    const std::string base = folder.Folder();
    for (const char* name : {"mydb", "mydb2", "database"})
        fs::create_directories(base + name);
    app.Settings().m_SaveOnExit = 1;
    GetSettings().AutoDetectText = 0;
    CQuerySettings first;
    first.SetDefaults(base);
    first.m_DBFolder = "mydb/";
    first.m_RecordSimThreshold = 45;
    first.m_ObjAssessThreshold = 35;
    // Written before any document exists, so that both windows start from the same values: mydb/,
    // 45 and 35.
    ASSERT_TRUE(app.WriteIniFile(&first));
    // What the file holds for the two settings the user chooses here.
    auto inFile = [&] {
        // Reads through a copy of the application and into a fresh set of query settings, so
        // looking into the file does not disturb the documents under test.
        CPendrixApp reader = app;
        CQuerySettings q;
        q.SetDefaults(base);
        EXPECT_TRUE(reader.ReadIniFile(&q));
        return std::make_tuple(q.m_DBFolder, q.m_RecordSimThreshold, q.m_ObjAssessThreshold);
    };
    const auto chosen = std::make_tuple(std::string("mydb2/"), 55, 30);

    FakeViews olderViews;
    FakeViews newerViews;
    // Held by pointer so that the windows can be closed one at a time, in the order the test
    // needs.
    auto older = std::make_unique<CPendrixDoc>();
    auto newer = std::make_unique<CPendrixDoc>();
    older->AttachViews(&olderViews);
    newer->AttachViews(&newerViews);
    ASSERT_EQ(older->m_Query.m_DBFolder, "mydb/");
    ASSERT_EQ(newer->m_Query.m_RecordSimThreshold, 45);

    // The newer window chooses another folder and thresholds.
    newerViews.configScript = [](CConfigSheetModel& s) {
        s.Activate(CConfigSheetModel::PageQuery);
        // The sheet has the folder name without a slash; the document's settings and the file
        // carry it as "mydb2/".
        s.m_Query.m_DBFolderName = "mydb2";
        s.m_Query.m_OverallThreshold = 55;
        s.m_Query.m_ObjectThreshold = 30;
        return true;
    };
    ASSERT_TRUE(RunDocumentCommand(*newer, CmdEditConfiguration));
    // The file already holds the choice here, with both documents still open: the command writes
    // it without waiting for the window to close.
    EXPECT_EQ(inFile(), chosen);

    // The older window closes: it changed nothing, so nothing of it comes back.
    older->AttachViews(nullptr);
    // This document still has mydb/, 45 and 35 from its construction. If closing it wrote all its
    // settings, they would overwrite the newer choice.
    older.reset();
    EXPECT_EQ(inFile(), chosen);

    // Delete All in the newer window keeps what was chosen; the next Store
    // goes into the chosen folder.
    StrokeSynth pen(5);
    DrawSketch(*newer, pen, 4);
    // The answer is set before the command runs, because Delete All asks for confirmation while it
    // is running.
    messages.Answer(MsgAnswer::OK);
    ASSERT_TRUE(RunDocumentCommand(*newer, CmdEditDeleteAll));
    ASSERT_EQ(newer->Sketch().GetObjectCount(), 0);
    EXPECT_EQ(newer->m_Query.m_DBFolder, "mydb2/");
    EXPECT_EQ(newer->m_Query.m_RecordSimThreshold, 55);
    EXPECT_EQ(newer->m_Query.m_ObjAssessThreshold, 30);
    DrawSketch(*newer, pen, 4);
    // Switches off the question before storing, so no further answer has to be prepared.
    newer->m_ConfirmStore = 0;
    newer->StoreSketchInDB(0);
    // Exactly one new file in the chosen folder, and none in the default one or in the one the
    // file first named.
    EXPECT_EQ(Files::ListDumpFiles(base + "mydb2/").size(), 1u);
    EXPECT_TRUE(Files::ListDumpFiles(base + "database/").empty());
    EXPECT_TRUE(Files::ListDumpFiles(base + "mydb/").empty());

    // A window's own change is written when it closes; the others' choices stay.
    auto third = std::make_unique<CPendrixDoc>();
    EXPECT_EQ(third->m_Query.m_DBFolder, "mydb2/");
    // Changed in the document directly and not through the sheet, so the file learns of it only
    // when this document closes.
    third->m_Query.m_GeometryWeight = 60;
    newer->AttachViews(nullptr);
    // Closes while the third window has a change the file lacks; the weight must still get there
    // when that window closes after it.
    newer.reset();
    EXPECT_EQ(inFile(), chosen);
    third.reset();
    EXPECT_EQ(inFile(), chosen);
    CQuerySettings last;
    last.SetDefaults(base);
    CPendrixApp reader = app;
    EXPECT_TRUE(reader.ReadIniFile(&last));
    EXPECT_EQ(last.m_GeometryWeight, 60);
}

} // namespace
