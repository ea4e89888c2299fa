// The drawing-mode commands, the view switch and the editing commands on
// small synthesised sketches: bind, detach, undo and redo, delete, group and
// ungroup, and the text toggle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Messages.h"
#include "relations/Relation.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"

namespace {

// Common ground of the tests here: a fresh document with a fake view attached, a capture for
// message boxes, and helpers that build objects straight into the sketch, without pen input. A
// test sets modes, selection and view state by hand, calls a command handler and then reads back
// the sketch, the editor, the fake view's counters and the captured messages. TearDown adds an
// ownership check over the strokes to each test.
class EditingCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { doc.AttachViews(&views); }
    // Commands move strokes between objects, so the owner check runs after each test and not just
    // where a test asks for it. The views must be detached here: members are destroyed in reverse
    // order, so views goes before doc, and the document would otherwise be left holding a pointer
    // to a destroyed object.
    void TearDown() override {
        EXPECT_EQ(CheckStrokeOwners(doc), "");
        doc.AttachViews(nullptr);
    }

    // An object of n straight strokes drawn one after the other at x, each
    // later than everything drawn before.
    CSObject* Object(int n, int x, int type = ObjUnclassified) {
        // Strokes are horizontal, 400 wide and 100 apart downwards: Object(2, 100) gives lines
        // from x 100 to 500 at y -200 and -300. Tests choose x to put objects near each other or
        // well apart.
        auto o = doc.Sketch().NewObject();
        for (int k = 0; k < n; ++k) {
            auto s = StrokeSynth::Finished(synth.Line({x, -200 - 100 * k}, {x + 400, -200 - 100 * k}));
            // Each stroke lasts 1.0 and the clock moves on by 2.0, so the first two strokes of a
            // test run from 10 to 11 and from 12 to 13. Undo tests rely on this strict order in
            // time.
            StrokeSynth::SetTimes(*s, clock, clock + 1.0);
            clock += 2.0;
            o->AddElement(s);
        }
        // The type is set before the object is handed over, so the sketch receives a text object
        // already marked as text. After the move the sketch owns the object; the pointer returned
        // is only borrowed and is of no use once a command has removed the object.
        o->m_Type = type;
        return doc.Sketch().AddObject(std::move(o));
    }
    // Counts over the objects in the sketch only, so strokes waiting on the undo stack are not
    // included. Comparing it with UndoCount shows whether a deleted stroke was kept.
    int StrokeTotal() const {
        int n = 0;
        for (const auto& o : doc.Sketch().Objects())
            n += o->GetStrokeCount();
        return n;
    }
    // A binary relation between the two objects, as Update Relations makes.
    CSRelation* Relate(CSObject* a, CSObject* b) {
        // Order matters to the reader of the test: a is the first member of the pair and b the
        // second. The network keeps the relation; the caller gets a pointer to compare or inspect.
        CSObject* pair[] = {a, b};
        return doc.Network().CreateGroupRelation(pair, RelationBinary);
    }

    // Declared before doc, as is messages, so both exist before the document is built and are
    // still there while it is destroyed.
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    StrokeSynth synth{3};
    // Runs on through a whole test and is not set back by ClearSketch, so objects made in a later
    // table row are still later than those of the rows before.
    double clock = 10.0;
};

// ---- drawing modes ----

TEST_F(EditingCommandsTest, ModeCommandsRememberTheModeLeftAndRepeatingChangesNothing) {
    // Each row gives the modes before the command, the command, and the modes wanted after it. The
    // "again" rows guard the previous mode: Write pressed in Write with Select remembered must
    // leave Select, where a plain copy of the current mode would store Write.
    struct Case {
        const char* name;
        int mode, prev;
        void (CPendrixDoc::*command)();
        int wantMode, wantPrev;
    };
    const Case cases[] = {
        {"select from sketch", ModeSketch, ModeSelect, &CPendrixDoc::OnSelectMode, ModeSelect, ModeSketch},
        {"select again", ModeSelect, ModeSketch, &CPendrixDoc::OnSelectMode, ModeSelect, ModeSketch},
        {"sketch from write", ModeWrite, ModeSelect, &CPendrixDoc::OnSketchMode, ModeSketch, ModeWrite},
        {"write from select", ModeSelect, ModeSketch, &CPendrixDoc::OnWriteMode, ModeWrite, ModeSelect},
        {"write again", ModeWrite, ModeSelect, &CPendrixDoc::OnWriteMode, ModeWrite, ModeSelect},
        {"digitize from type", ModeType, ModeSketch, &CPendrixDoc::OnDigitizeMode, ModeDigitize, ModeType},
        {"zoom in from write", ModeWrite, ModeSketch, &CPendrixDoc::OnZoomMode, ModeZoom, ModeWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both modes are set by hand so that a row does not start from what the row before left
        // behind.
        doc.Editor().SetMode(c.mode);
        doc.Editor().SetPrevMode(c.prev);
        (doc.*c.command)();
        EXPECT_EQ(doc.Editor().Mode(), c.wantMode);
        EXPECT_EQ(doc.Editor().PrevMode(), c.wantPrev);
    }
}

TEST_F(EditingCommandsTest, ModeCommandsButZoomCompleteAPendingBind) {
    CSObject* a = Object(1, 100);
    CSObject* b = Object(1, 2000);
    // The bind target is looked for backwards from the current object, so with b current the first
    // press proposes a. Nothing is merged yet; the bind only becomes pending.
    doc.Sketch().SetCurrentObject(b);
    doc.OnBindButton();
    ASSERT_EQ(doc.Editor().BindPending(), 1);
    ASSERT_EQ(doc.Editor().BindTarget(), a);

    // Zoom is an interruption, not a decision: the proposal stays open and both objects remain.
    doc.OnZoomMode();
    EXPECT_EQ(doc.Editor().BindPending(), 1);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);
    // The second press leaves Zoom again, so Select is then given from an ordinary mode. It
    // completes the bind: b's one stroke joins a's one, b disappears and a is current with two
    // strokes.
    doc.OnZoomMode();
    doc.OnSelectMode();
    EXPECT_EQ(doc.Editor().BindPending(), 0);
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    EXPECT_EQ(doc.Sketch().CurrentObject(), a);
    EXPECT_EQ(a->GetStrokeCount(), 2);
}

TEST_F(EditingCommandsTest, ZoomReturnsToTheModesOneRememberedValueHolds) {
    // Pressed twice, Zoom gives back the modes in force before.
    doc.Editor().SetMode(ModeWrite);
    // While zoomed, the editor's previous mode is Write, so the Select set here has to be
    // remembered elsewhere to come back on the second press.
    doc.Editor().SetPrevMode(ModeSelect);
    doc.OnZoomMode();
    EXPECT_EQ(doc.Editor().Mode(), ModeZoom);
    EXPECT_EQ(doc.Editor().PrevMode(), ModeWrite);
    doc.OnZoomMode();
    EXPECT_EQ(doc.Editor().Mode(), ModeWrite);
    EXPECT_EQ(doc.Editor().PrevMode(), ModeSelect);

    // Another document zoomed in between, in the same modes: the first still
    // returns to its own.
    CPendrixDoc other;
    // Both documents start from the same pair of modes on purpose. The second one overwrites the
    // remembered value with an equal one, so the sharing cannot be seen yet.
    doc.Editor().SetModes(ModeSketch, ModeSelect);
    other.Editor().SetModes(ModeSketch, ModeSelect);
    doc.OnZoomMode();
    other.OnZoomMode();
    other.OnZoomMode();
    // The other document has already left Zoom by now. Leaving must not use up the remembered
    // value, or this document would have nothing to return to.
    doc.OnZoomMode();
    EXPECT_EQ(doc.Editor().Mode(), ModeSketch);
    EXPECT_EQ(doc.Editor().PrevMode(), ModeSelect);

    // The value is the program's, not the document's: after the other
    // document zoomed from other modes, leaving Zoom gives those.
    doc.Editor().SetMode(ModeSelect);
    doc.Editor().SetPrevMode(ModeWrite);
    doc.OnZoomMode();
    other.Editor().SetMode(ModeDigitize);
    other.Editor().SetPrevMode(ModeSketch);
    other.OnZoomMode();
    // Entering Zoom here remembered Select and Write, then the other document replaced that with
    // Digitize and Sketch. Leaving takes whatever was remembered last, so this document ends in
    // modes it was not in before.
    doc.OnZoomMode();
    EXPECT_EQ(doc.Editor().Mode(), ModeDigitize);
    EXPECT_EQ(doc.Editor().PrevMode(), ModeSketch);
    // The value lives in the application object, so it outlasts a document and also a single test.
    // A test that leaves Zoom should therefore have entered it first.
    EXPECT_EQ(GetPendrixApp().m_ZoomReturnMode, ModeDigitize);
}

// ---- the view switch ----

class ViewSwitchTest : public EditingCommandsTest {
protected:
    // Draws two separate rectangles with the pen, so these tests have shapes that can be analysed,
    // unlike the plain lines of Object. The base SetUp has to run first to attach the views before
    // anything is drawn.
    void SetUp() override {
        EditingCommandsTest::SetUp();
        sketch.Rect({1000, -1000}, {2000, -2000});
        // The pause in time is what makes the second rectangle an object of its own instead of
        // further strokes of the first.
        sketch.synth.PauseBetweenObjects();
        sketch.Rect({4000, -1000}, {5000, -2000});
        sketch.Finish();
        // Starts the caption list empty, so that a test compares only captions set by the switch
        // itself.
        views.captions.clear();
    }
    // Built on doc, which belongs to the base class and so is constructed before the pen and
    // destroyed after it.
    SketchPen sketch{doc, 9};
};

// Forward the order is sketch, object view, formal view and back to sketch; Shift walks the same
// ring the other way. Each row sets the fake view up from scratch and presses the button once.
TEST_F(ViewSwitchTest, CyclesThePresentationsForwardAndWithShiftBackwards) {
    struct Case {
        const char* name;
        int from; // ViewFormal: the formal view is active
        bool shift;
        bool formalOpen;
        int wantFrom; // presentation afterwards
        // A nullptr means that no caption at all is expected, which is the case when Shift leads
        // from the formal view back to the object view.
        const char* caption;
    };
    const Case cases[] = {
        {"sketch to object view", ViewSketch, false, false, ViewInterpreted, "Object View"},
        {"object view to a new formal view", ViewInterpreted, false, false, ViewFormal, "Formal View"},
        {"object view to the open formal view", ViewInterpreted, false, true, ViewFormal, "Formal View"},
        {"formal view to sketch", ViewFormal, false, true, ViewSketch, "Sketch View"},
        {"any other value counts as the sketch", 7, false, false, ViewInterpreted, "Object View"},
        {"shift: sketch to formal view", ViewSketch, true, false, ViewFormal, "Formal View"},
        {"shift: object view to sketch", ViewInterpreted, true, false, ViewSketch, "Sketch View"},
        {"shift: formal view to object view", ViewFormal, true, true, ViewInterpreted, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake view keeps the formal view apart from the sketch view's own mode. A row
        // starting in the formal view therefore sets the flag, leaves ViewInterpreted as the mode
        // behind it, and counts the formal view as open whatever the row says.
        views.formal = c.from == ViewFormal;
        views.mode = c.from == ViewFormal ? ViewInterpreted : c.from;
        views.formalOpen = c.formalOpen || c.from == ViewFormal;
        views.shift = c.shift;
        views.captions.clear();
        // Sketch mode and a picked object are put in place so that the checks below prove
        // something: the switch must go to Select mode and drop the pick.
        doc.Editor().SetMode(ModeSketch);
        doc.Editor().SetPicked(doc.Sketch().FirstObject());
        // The fake's counters run on over the rows, so each row compares against the values just
        // before its press.
        const int created = views.formalCreated;
        const int shown = views.formalShown;

        doc.OnChangeviewsButton();
        // Folds the flag and the mode into one value that can be compared with the row's
        // presentation, reversing the split made above.
        const int now = views.formal ? static_cast<int>(ViewFormal) : views.mode;
        EXPECT_EQ(now, c.wantFrom);
        const std::vector<std::string> wantCaptions =
            c.caption ? std::vector<std::string>{c.caption} : std::vector<std::string>{};
        EXPECT_EQ(views.captions, wantCaptions);
        EXPECT_EQ(doc.Editor().Mode(), ModeSelect);
        EXPECT_EQ(doc.Editor().PickedObject(), nullptr);
        if (c.wantFrom == ViewFormal) {
            // An open formal view is brought to the front and not made twice. From the object view
            // with none open, created rises by 1 and shown by 0; with one open it is the other way
            // round.
            EXPECT_EQ(views.formalCreated - created, c.formalOpen ? 0 : 1);
            EXPECT_EQ(views.formalShown - shown, c.formalOpen ? 1 : 0);
        }
    }
    EXPECT_TRUE(messages.Texts().empty());
    // These totals cover the whole table. Tracking ends at least once for each of the eight
    // presses, while the legend is closed once in all.
    EXPECT_EQ(views.legendClosed, 1);
    EXPECT_GE(views.trackingEnded, 8);
}

TEST_F(ViewSwitchTest, TheObjectViewProcessesWhatIsNotProcessedAndNeedsAnalysedObjects) {
    // Puts both rectangles back to unanalysed, so the two processed objects counted after the
    // press can only come from the switch.
    for (const auto& o : doc.Sketch().Objects())
        o->ResetAnalysis(ObjUnclassified);
    ASSERT_EQ(doc.CountProcessedObjects(), 0);
    // A selection is made so that its loss can be seen: entering the object view empties it.
    doc.Sketch().AddToObjectSelection(doc.Sketch().FirstObject());
    doc.OnChangeviewsButton();
    EXPECT_EQ(doc.CountProcessedObjects(), 2);
    EXPECT_EQ(doc.m_ForceAll, 0);
    EXPECT_EQ(views.mode, ViewInterpreted);
    EXPECT_TRUE(doc.Sketch().ObjectSelection().empty());

    // Nothing to show as objects: the view stays as it is.
    views.mode = ViewSketch;
    doc.ClearSketch();
    // The only object left is text, which does not count as something to show in the object view.
    // The press must then change neither the mode nor the caption.
    Object(1, 100, ObjText);
    views.captions.clear();
    doc.OnChangeviewsButton();
    EXPECT_EQ(views.mode, ViewSketch);
    EXPECT_TRUE(views.captions.empty());
}

TEST_F(ViewSwitchTest, FailuresToFindOrMakeAViewAreReported) {
    views.mode = ViewInterpreted;
    // From the object view the next step is the formal view, and the fake refuses to make one. The
    // failure is reported once and the switch falls back to the sketch, caption included, so the
    // user is not left between two views.
    views.formalCreatable = false;
    doc.OnChangeviewsButton();
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "Error in: CPendrixDoc::OnChangeviewsButton()\nCould not initiate the new View"});
    EXPECT_EQ(views.mode, ViewSketch);
    EXPECT_FALSE(views.formal);
    EXPECT_EQ(views.captions, std::vector<std::string>{"Sketch View"});

    messages.Clear();
    views.formal = views.formalOpen = true;
    // Here the way leads out of the formal view, but there is no sketch view to go to. The message
    // appears and the formal view stays active.
    views.hasSketchView = false;
    doc.OnChangeviewsButton();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Error in:\nCould not find the appropriate view!"});
    EXPECT_TRUE(views.formal);
}

// ---- bind ----

TEST_F(EditingCommandsTest, BindWithOneObjectOnlyMarksTheSketchChanged) {
    CSObject* a = Object(2, 100);
    // With a formal view open, the press also has to clear it, which the fake counts. That happens
    // even though there is no second object to bind to.
    views.formalOpen = true;
    doc.SetModifiedFlag(false);
    doc.Sketch().SetCurrentObject(a);
    doc.OnBindButton();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(views.formalCleared, 1);
    EXPECT_EQ(doc.Editor().BindPending(), 0);
    EXPECT_EQ(doc.Editor().BindTarget(), nullptr);
    // Not even a current stroke moves.
    doc.Sketch().SetCurrentStroke(a->GetLastElement());
    // With a current stroke Bind normally moves it at once, but a lone object has no earlier
    // neighbour to take it.
    doc.OnBindButton();
    EXPECT_EQ(a->GetStrokeCount(), 2);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 1);
}

TEST_F(EditingCommandsTest, BindStepsTheTargetBackAndCancelsAtTheCurrentObject) {
    CSObject* a = Object(1, 100);
    CSObject* b = Object(1, 2000);
    CSObject* c = Object(1, 4000);
    doc.Sketch().SetCurrentObject(c);
    // With c current the presses propose b, then a, and the third arrives back at c itself, which
    // cancels the bind; nullptr stands for that.
    const std::vector<CSObject*> targets = {b, a, nullptr};
    for (CSObject* want : targets) {
        doc.OnBindButton();
        EXPECT_EQ(doc.Editor().BindTarget(), want);
        EXPECT_EQ(doc.Editor().BindPending(), want ? 1 : 0);
    }
    // Stepping alone moves no stroke: after a full round all three objects are still there.
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 3);

    // Two objects: the second press already arrives back.
    doc.DeleteObject(b);
    doc.Sketch().SetCurrentObject(c);
    doc.OnBindButton();
    EXPECT_EQ(doc.Editor().BindTarget(), a);
    // The proposal shows on screen by colour alone: the target is painted as selected while the
    // current object keeps its own colour.
    EXPECT_EQ(a->m_Color, SelectionColor);
    EXPECT_EQ(c->m_Color, CurrentObjectColor);
    doc.OnBindButton();
    EXPECT_EQ(doc.Editor().BindTarget(), nullptr);
    EXPECT_EQ(doc.Editor().BindPending(), 0);

    // The first target may be text; a text object never binds.
    CSObject* text = Object(1, 6000, ObjText);
    // The objects now stand in the order a, c, text, d. From d the first press reaches the text
    // object and the second goes on to c.
    CSObject* d = Object(1, 8000);
    doc.Sketch().SetCurrentObject(d);
    doc.OnBindButton();
    EXPECT_EQ(doc.Editor().BindTarget(), text);
    doc.OnBindButton();
    EXPECT_EQ(doc.Editor().BindTarget(), c);
    // A mode command completes the pending bind, so nothing is left open when the text object
    // becomes current and is tried as the source.
    doc.OnSelectMode();
    doc.Sketch().SetCurrentObject(text);
    doc.OnBindButton();
    EXPECT_EQ(doc.Editor().BindPending(), 0);
    EXPECT_TRUE(messages.Texts().empty());
}

// With a current stroke Bind does not wait for a mode command: the stroke moves on the first
// press. Text objects in between are passed over, so the stroke goes from c past the text to a.
TEST_F(EditingCommandsTest, BindMovesTheCurrentStrokeToThePreviousNonTextObject) {
    CSObject* a = Object(1, 100);
    Object(1, 2000, ObjText);
    CSObject* c = Object(2, 4000);
    CStroke* moved = c->GetLastElement();
    doc.Sketch().SetCurrentObject(c);
    doc.Sketch().SetCurrentStroke(moved);
    doc.OnBindButton();
    EXPECT_EQ(a->GetStrokeCount(), 2);
    EXPECT_EQ(c->GetStrokeCount(), 1);
    EXPECT_EQ(moved->m_pObject, a);
    EXPECT_EQ(moved->m_Simplified, 1);
    EXPECT_EQ(doc.Sketch().CurrentObject(), a);

    // The object's last stroke: the emptied object goes.
    doc.Sketch().SetCurrentObject(c);
    // This is now c's only stroke. Moving it empties c, which is removed: a holds 3 strokes and
    // the text object 1, so 2 objects and 4 strokes remain.
    doc.Sketch().SetCurrentStroke(c->GetFirstElement());
    doc.OnBindButton();
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(a->GetStrokeCount(), 3);
    EXPECT_EQ(StrokeTotal(), 4);
    EXPECT_EQ(doc.Editor().StrokeDrawn(), 0);
}

// ---- detach ----

TEST_F(EditingCommandsTest, DetachMovesTheLastStrokeIntoANewObject) {
    CSObject* a = Object(3, 100);
    CStroke* last = a->GetLastElement();
    doc.Sketch().SetCurrentObject(a);
    // Set by hand so that the check below can show that Detach clears it.
    doc.Editor().SetStrokeDrawn(true);
    doc.OnDetatchButton();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(a->GetStrokeCount(), 2);
    EXPECT_EQ(doc.Sketch().LastObject()->GetFirstElement(), last);
    EXPECT_EQ(doc.Sketch().CurrentObject(), doc.Sketch().LastObject());
    EXPECT_EQ(doc.Editor().StrokeDrawn(), 0);

    // One stroke, or text: nothing.
    CSObject* single = doc.Sketch().LastObject();
    // The object just split off is already current and has a single stroke, so a second press
    // finds nothing to split.
    doc.OnDetatchButton();
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);
    CSObject* text = Object(2, 4000, ObjText);
    doc.Sketch().SetCurrentObject(text);
    doc.OnDetatchButton();
    EXPECT_EQ(text->GetStrokeCount(), 2);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 3);

    // With a current stroke Detach splits that stroke off.
    doc.Sketch().SetCurrentObject(a);
    doc.Sketch().SetCurrentStroke(a->GetFirstElement());
    // Taken before the press, because afterwards a's first element is a different stroke.
    CStroke* first = a->GetFirstElement();
    doc.OnDetatchButton();
    // The objects are now a, the first one split off, the text object and the new one, and a is
    // down from three strokes to one.
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 4);
    EXPECT_EQ(a->GetStrokeCount(), 1);
    EXPECT_EQ(doc.Sketch().CurrentObject()->GetFirstElement(), first);
    EXPECT_NE(doc.Sketch().CurrentObject(), single);
    EXPECT_TRUE(messages.Texts().empty());
}

// ---- undo and redo ----

TEST_F(EditingCommandsTest, UndoAndRedoGoInOrderAndTheMenuUndoNeedsADrawnStroke) {
    CSObject* a = Object(2, 100);
    Object(1, 2000, ObjText);
    // The order in which strokes should be undone, latest first: the text stroke, then a's second
    // and a's first.
    const std::vector<CStroke*> order = {doc.Sketch().LastObject()->GetFirstElement(), a->GetLastElement(),
                                         a->GetFirstElement()};
    const int number = doc.Sketch().LastObject()->m_ObjectNumber;

    doc.Sketch().SetCurrentObject(a);
    doc.OnEditUndo(); // no stroke drawn since
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
    doc.Editor().SetStrokeDrawn(true);
    // The drawn-stroke flag is set now, but the menu's Undo also wants the sketch view. Only with
    // both conditions met, three lines on, does a stroke go.
    views.mode = ViewInterpreted;
    doc.OnEditUndo();
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
    views.mode = ViewSketch;
    doc.OnEditUndo();
    EXPECT_EQ(doc.Sketch().UndoCount(), 1);
    EXPECT_EQ(doc.Sketch().CountTextObjects(), 0);
    // The button takes the remaining two strokes. Both objects are gone after that, so a must not
    // be used any more and the later checks go through the sketch.
    for (int k = 0; k < 2; ++k)
        doc.OnUndoButton();
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    ASSERT_EQ(doc.Sketch().UndoStack().size(), 3u);
    // The stack starts with the stroke undone first. Redo works from the other end, so a's strokes
    // return before the text stroke.
    auto it = doc.Sketch().UndoStack().begin();
    for (CStroke* s : order)
        EXPECT_EQ((it++)->get(), s);

    // Redo puts them back the other way round; the text stroke comes back
    // last, in a new object with the old object's number.
    for (int k = 0; k < 3; ++k)
        doc.OnRedoButton();
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(doc.Sketch().FirstObject()->GetStrokeCount(), 2);
    EXPECT_EQ(doc.Sketch().LastObject()->m_ObjectNumber, number);

    // The formal view stops both.
    views.formal = true;
    // Two objects are in the sketch, so an Undo that ran would raise the count to 1.
    doc.OnUndoButton();
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(EditingCommandsTest, RedoBringsBackAnObjectDeletedFromAProcessedSketch) {
    CSObject* a = Object(2, 100, ObjRegion);
    CSObject* b = Object(3, 2000, ObjRegion);
    CSObject* c = Object(1, 4000, ObjLine);
    Relate(a, b);
    // Relations on both sides of b make the sketch count as processed, and they must be gone after
    // the delete because the network no longer fits it.
    Relate(b, c);
    b->AddAnnotation("Harbour");
    b->m_ShapeFlags = 0x08;
    // Number and rectangle are copied because b does not survive the delete. They are what
    // identifies the restored object later.
    const int number = b->m_ObjectNumber;
    const CRect where = b->m_Rect;
    doc.Sketch().SetCurrentObject(b);
    doc.OnDeleteButton();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(doc.Sketch().UndoCount(), 3);
    EXPECT_TRUE(doc.Network().AllRelations().empty()) << "the sketch changed";
    // Redo works stroke by stroke, so b's three strokes need three presses. They gather in one
    // object with the old number, which now stands last in the sketch and no longer in the middle.
    for (int k = 0; k < 3; ++k)
        doc.OnRedoButton();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 3);
    CSObject* back = doc.Sketch().LastObject();
    EXPECT_EQ(back->m_ObjectNumber, number);
    EXPECT_EQ(back->GetStrokeCount(), 3);
    EXPECT_EQ(back->m_Rect, where);
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
    EXPECT_TRUE(doc.Sketch().UndoStack().empty());
    doc.OnRedoButton(); // nothing is left
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 3);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(EditingCommandsTest, RedoBringsBackWhatWasDeletedALabelAsALabelWithItsAnnotations) {
    // Each way a label or an annotated object leaves the sketch with its
    // strokes on the undo stack.
    enum How { CurrentObject, ObjectSelection, AllItsStrokes, UndoItsStroke, WholeSketch };
    const std::pair<const char*, How> ways[] = {
        {"delete the current object", CurrentObject},
        {"delete the object selection", ObjectSelection},
        {"delete all its strokes", AllItsStrokes},
        {"undo its stroke", UndoItsStroke},
        {"delete the whole sketch", WholeSketch},
    };
    for (const auto& [name, how] : ways) {
        SCOPED_TRACE(name);
        // Undone strokes need no reset here: the redo loop of the row before has run the undo
        // stack down to zero.
        doc.ClearSketch();
        CSObject* house = Object(2, 100);
        house->AddAnnotation("Church");
        house->AddAnnotation("Old church");
        CSObject* label = Object(1, 600, ObjText);
        label->AddAnnotation("Main St");
        // Links the label to the house, which ends at x 500 while the label starts at 600. The
        // link must exist before the delete, or its return would prove nothing.
        doc.AssociateText(label);
        ASSERT_FALSE(label->m_Affiliations.empty());
        // Everything compared later is copied now, since redo builds new objects and the old
        // pointers cannot be used then.
        const int houseNumber = house->m_ObjectNumber, labelNumber = label->m_ObjectNumber;
        const std::string houseShown = house->m_Annotation;
        const std::list<std::string> houseAll = house->m_Annotations;
        doc.Sketch().SetCurrentObject(label);
        switch (how) {
        case CurrentObject:
            doc.OnDeleteButton();
            // The label is deleted before the house. Redo reverses that, so the house is back in
            // the sketch when the label returns and can be linked to it.
            doc.Sketch().SetCurrentObject(house);
            doc.OnDeleteButton();
            break;
        case ObjectSelection:
            doc.Sketch().AddToObjectSelection(label);
            doc.Sketch().AddToObjectSelection(house);
            doc.OnDeleteButton();
            break;
        case AllItsStrokes:
            // The label has one stroke, so selecting it selects all of them and the whole object
            // goes. The house stays in the sketch in this row.
            doc.Sketch().AddToStrokeSelection(label->GetFirstElement());
            doc.OnDeleteButton();
            break;
        case UndoItsStroke:
            doc.OnUndoButton();
            break;
        case WholeSketch:
            // The answer is queued before the button is pressed, because the question is asked
            // inside the command.
            messages.Answer(MsgAnswer::OK);
            doc.Editor().SetDeleteWholeSketch(true);
            doc.OnDeleteButton();
            break;
        }
        ASSERT_EQ(doc.Sketch().CountTextObjects(), 0);
        // The number of presses depends on the row: 1 when only the label went, 3 when the house
        // with its two strokes went too.
        while (doc.Sketch().UndoCount() > 0)
            doc.OnRedoButton();
        CSObject* back = nullptr;
        CSObject* houseBack = nullptr;
        for (const auto& o : doc.Sketch().Objects()) {
            // The number is the only thing that ties a restored object to the deleted one, so both
            // are looked up by it.
            if (o->m_ObjectNumber == labelNumber) back = o.get();
            if (o->m_ObjectNumber == houseNumber) houseBack = o.get();
        }
        ASSERT_NE(back, nullptr);
        ASSERT_NE(houseBack, nullptr);
        EXPECT_EQ(back->m_Type, ObjText);
        EXPECT_EQ(doc.Sketch().CountTextObjects(), 1);
        EXPECT_EQ(back->m_Annotation, "Main St");
        EXPECT_EQ(back->m_Annotations, std::list<std::string>{"Main St"});
        EXPECT_EQ(houseBack->m_Annotation, houseShown);
        EXPECT_EQ(houseBack->m_Annotations, houseAll);
        // Linked again to the object it labels, when that is there before
        // it (the whole sketch comes back label first).
        if (how != WholeSketch) EXPECT_FALSE(back->m_Affiliations.empty()) << "linked again";
        EXPECT_NE(houseBack->m_Type, ObjText);
    }
}

// ---- delete ----

TEST_F(EditingCommandsTest, DeleteTakesTheFirstOfSelectionStrokeAndObject) {
    // Each row combines what is selected with what is current and gives the counts wanted
    // afterwards. In "selected objects" a current stroke is set as well: 4 strokes go to the undo
    // stack, where taking the current stroke would give 1.
    struct Case {
        const char* name;
        int strokesSelected; // of the current object
        int objectsSelected; // besides the current object
        bool currentStroke;
        bool currentIsText;
        int wantObjects, wantStrokes, wantUndo, wantText;
    };
    // Three objects of two strokes each; the current one is the last.
    const Case cases[] = {
        {"one selected stroke", 1, 0, true, false, 3, 5, 1, 0},
        {"all strokes selected", 2, 0, false, true, 2, 4, 2, 0},
        {"selected objects", 0, 2, true, false, 1, 2, 4, 0},
        {"the current stroke", 0, 0, true, false, 3, 5, 1, 0},
        {"the current object", 0, 0, false, false, 2, 4, 2, 0},
        {"the current text object", 0, 0, false, true, 2, 4, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ClearSketch();
        // Clearing the sketch is not relied on to empty the undo stack, so wantUndo can be read as
        // a count from zero.
        doc.Sketch().ResetUndoStack();
        CSObject* a = Object(2, 100);
        CSObject* b = Object(2, 2000);
        CSObject* cur = Object(2, 4000, c.currentIsText ? ObjText : ObjUnclassified);
        doc.Sketch().SetCurrentObject(cur);
        auto s = cur->m_StrokeList.begin();
        // Selects from the front of the current object's strokes, whereas the current stroke, when
        // set, is the last one.
        for (int k = 0; k < c.strokesSelected; ++k)
            doc.Sketch().AddToStrokeSelection((s++)->get());
        if (c.objectsSelected) {
            doc.Sketch().AddToObjectSelection(a);
            doc.Sketch().AddToObjectSelection(b);
        }
        if (c.currentStroke) doc.Sketch().SetCurrentStroke(cur->GetLastElement());

        doc.OnDeleteButton();
        EXPECT_EQ(doc.Sketch().GetObjectCount(), c.wantObjects);
        EXPECT_EQ(StrokeTotal(), c.wantStrokes);
        EXPECT_EQ(doc.Sketch().UndoCount(), c.wantUndo);
        EXPECT_EQ(doc.Sketch().CountTextObjects(), c.wantText);
        EXPECT_TRUE(doc.Sketch().StrokeSelection().empty());
        EXPECT_TRUE(doc.Sketch().ObjectSelection().empty());
        EXPECT_EQ(doc.Sketch().CurrentStroke(), nullptr);
        // Whatever was deleted, the last object still in the sketch becomes the current one.
        EXPECT_EQ(doc.Sketch().CurrentObject(), doc.Sketch().LastObject());
        EXPECT_EQ(CheckStrokeOwners(doc), "");
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(EditingCommandsTest, WhatTakesAnObjectAwayRepaintsItsLabels) {
    struct Case {
        const char* name;
        void (*remove)(CPendrixDoc&, CSObject*);
    };
    const Case cases[] = {
        {"Delete of the current object",
         [](CPendrixDoc& d, CSObject* o) {
             d.Sketch().SetCurrentObject(o);
             d.OnDeleteButton();
         }},
        {"Delete of its only stroke",
         [](CPendrixDoc& d, CSObject* o) {
             d.Sketch().SetCurrentObject(o);
             d.Sketch().SetCurrentStroke(o->GetFirstElement());
             d.OnDeleteButton();
         }},
        {"Delete of its stroke selected",
         [](CPendrixDoc& d, CSObject* o) {
             d.Sketch().SetCurrentObject(o);
             d.Sketch().AddToStrokeSelection(o->GetFirstElement());
             d.OnDeleteButton();
         }},
        {"Delete of the selected objects",
         [](CPendrixDoc& d, CSObject* o) {
             d.Sketch().SetCurrentObject(o);
             d.Sketch().AddToObjectSelection(o);
             d.OnDeleteButton();
         }},
        {"Undo of its only stroke", [](CPendrixDoc& d, CSObject*) { d.OnUndoButton(); }},
        {"Delete All", [](CPendrixDoc& d, CSObject*) { d.OnDeleteSketch(); }},
    };
    // Delete All's question is answered OK.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ClearSketch();
        doc.Sketch().ResetUndoStack();
        Object(2, 100);
        // Drawn last, so a plain Undo takes this object's only stroke; that row needs no selection
        // and ignores the object passed to it.
        CSObject* labelled = Object(1, 2000);
        labelled->AddAnnotation("Harbour");
        const int before = doc.Sketch().GetObjectCount();
        // Building and annotating the object may be reported too, so the list is emptied to leave
        // only what the removal reports.
        views.objectsChanged.clear();
        c.remove(doc, labelled);
        EXPECT_LT(doc.Sketch().GetObjectCount(), before);
        // The object has left the sketch by now, so from here on the pointer serves only as an
        // identity to look up and must not be followed.
        EXPECT_FALSE(doc.Sketch().IsInList(labelled));
        EXPECT_TRUE(views.ToldChanged(labelled));
    }
}

TEST_F(EditingCommandsTest, DeleteWithoutACurrentObjectReportsAndDeletesNothing) {
    Object(2, 100);
    CSObject* b = Object(2, 2000);
    // Each row leaves something to delete but no current object. The command must report that,
    // keep all 4 strokes, and still drop the selection or current stroke, so the next press does
    // not meet the same state.
    struct Case {
        const char* name;
        void (*prepare)(CPendrixDoc&, CSObject*);
        const char* text;
    };
    const Case cases[] = {
        {"stroke selection",
         [](CPendrixDoc& d, CSObject* o) { d.Sketch().AddToStrokeSelection(o->GetFirstElement()); },
         "Error in: CPendrixDoc::OnDeleteButton()/nCurrent Ptr is Ptr NULL"},
        {"object selection", [](CPendrixDoc& d, CSObject* o) { d.Sketch().AddToObjectSelection(o); },
         "Error in: CPendrixDoc::OnDeleteButton()/nCurrent Ptr is Ptr NULL"},
        {"current stroke", [](CPendrixDoc& d, CSObject* o) { d.Sketch().SetCurrentStroke(o->GetFirstElement()); },
         "Error in: CPendrixDoc::OnDeleteButton()/nObject Ptr NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.Sketch().SetCurrentObject(nullptr);
        c.prepare(doc, b);
        messages.Clear();
        doc.OnDeleteButton();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);
        EXPECT_EQ(StrokeTotal(), 4);
        EXPECT_TRUE(doc.Sketch().StrokeSelection().empty());
        EXPECT_TRUE(doc.Sketch().ObjectSelection().empty());
        EXPECT_EQ(doc.Sketch().CurrentStroke(), nullptr);
    }
}

TEST_F(EditingCommandsTest, DeleteWholeSketchAsksAndCancelKeepsTheSketch) {
    CSObject* a = Object(2, 100);
    CSObject* b = Object(1, 2000, ObjText);
    doc.Sketch().SetCurrentObject(a);
    doc.Sketch().SetCurrentStroke(a->GetFirstElement());
    Relate(a, b);
    // Cleared so that the check after Cancel shows the command setting it again.
    doc.SetModifiedFlag(false);
    // Shift turns the Delete button into a request for the whole sketch, even though a current
    // stroke is set that would otherwise be taken.
    views.shift = true;
    messages.Answer(MsgAnswer::Cancel);
    doc.OnDeleteButton();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"This will delete the entire Sketch!"});
    EXPECT_EQ(messages.Buttons(), std::vector<MsgButtons>{MsgButtons::OKCancel});
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(StrokeTotal(), 3);
    EXPECT_TRUE(doc.IsModified());
    // Cancel saves the objects, strokes and current stroke only. The relations are dropped and the
    // sketch is marked changed whichever way the question is answered.
    EXPECT_TRUE(doc.Network().AllRelations().empty());
    EXPECT_EQ(doc.Sketch().CurrentStroke(), a->GetFirstElement());
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);

    // Delete All from the menu on a sketch of a hundred objects.
    views.shift = false;
    messages.Clear();
    // Together with a and b this makes 100 objects. The strokes are 2 + 1 + 98 = 101, which is the
    // undo count expected below.
    for (int k = 0; k < 98; ++k)
        Object(1, 100 + 90 * k);
    doc.m_Query.m_DBFolder = "elsewhere/";
    views.allChanged = 0;
    views.shownNow = 0;
    // No answer is queued after the Clear, and the capture then lets the question pass as
    // accepted.
    doc.OnEditDeleteAll();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"This will delete the entire Sketch!"});
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    EXPECT_EQ(doc.Sketch().UndoCount(), 101);
    EXPECT_EQ(doc.Sketch().CountTextObjects(), 0);
    EXPECT_EQ(doc.Sketch().CurrentObject(), nullptr);
    EXPECT_EQ(doc.Editor().DeleteWholeSketch(), 0);
    EXPECT_EQ(doc.m_Query.m_DBFolder, "elsewhere/") << "the folder chosen stays chosen";
    // The emptied sketch is the news, shown at once.
    EXPECT_EQ(views.allChanged, 1);
    EXPECT_GE(views.shownNow, 1);
}

TEST_F(EditingCommandsTest, DeleteInTypeModeOnlyRingsTheView) {
    CSObject* a = Object(1, 100);
    doc.Sketch().SetCurrentObject(a);
    doc.Editor().SetMode(ModeType);
    // The typed text is the thing to protect: in Type mode Delete must leave both it and the
    // current object alone.
    for (const char c : std::string("Lake")) doc.Editor().TypeCharacter(c);
    doc.OnDeleteButton();
    EXPECT_EQ(views.typed, std::vector<int>{7});
    EXPECT_EQ(doc.Editor().TypedText(), "Lake");
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 1);
    // The menu's Delete needs the sketch shown and a current object.
    doc.Editor().SetMode(ModeSelect);
    doc.Sketch().SetCurrentObject(nullptr);
    // Without a current object the menu command does nothing, where the button reports an error in
    // similar cases.
    doc.OnEditDelete();
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 1);
    doc.Sketch().SetCurrentObject(a);
    doc.OnEditDelete();
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
}

TEST_F(EditingCommandsTest, DeleteInTheFormalViewSwitchesSymbols) {
    // Three objects in a chain, a-b and b-c, so switching off a should touch ab and leave bc
    // alone.
    CSObject* a = Object(1, 100);
    CSObject* b = Object(1, 2000);
    CSObject* c = Object(1, 4000);
    CSRelation* ab = Relate(a, b);
    CSRelation* bc = Relate(b, c);
    views.formal = true;
    doc.m_Query.m_RLMethod = 4;

    // The Edit menu's Delete is for the sketch only.
    views.formalObject = a;
    doc.Sketch().SetCurrentObject(a);
    doc.OnEditDelete();
    EXPECT_EQ(a->m_Active, 1);
    // In the formal view Delete removes nothing; it makes the object inactive, which disables its
    // relation ab. The fake's formal selection is dropped as well, so each further press below has
    // to set it again.
    doc.OnDeleteButton();
    EXPECT_EQ(a->m_Active, 0);
    EXPECT_EQ(ab->m_Enabled, 0);
    EXPECT_EQ(bc->m_Enabled, 1);
    EXPECT_EQ(views.formalObject, nullptr);

    // A relation of an inactive object stays off; one of active objects
    // switches.
    views.formalRelation = ab;
    // Object a is still inactive, so ab cannot be switched on again through the relation.
    doc.OnDeleteButton();
    EXPECT_EQ(ab->m_Enabled, 0);
    EXPECT_EQ(views.formalRelation, nullptr);
    views.formalRelation = bc;
    // Both b and c are active, so bc simply flips: from 1 to 0 here and back to 1 on the next
    // press.
    doc.OnDeleteButton();
    EXPECT_EQ(bc->m_Enabled, 0);
    views.formalRelation = bc;
    doc.OnDeleteButton();
    EXPECT_EQ(bc->m_Enabled, 1);

    // With Shift the relation leaves the active list and its objects.
    views.shift = true;
    views.formalRelation = bc;
    doc.OnDeleteButton();
    const RelationList& active = *doc.Network().GetRelationList(ListActive);
    EXPECT_EQ(std::count(active.begin(), active.end(), bc), 0);
    EXPECT_EQ(std::count(c->m_Relations.begin(), c->m_Relations.end(), bc), 0);
    // Neither the switching nor the Shift removal touches the sketch itself: objects and strokes
    // are as many as at the start.
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 3);
    EXPECT_EQ(StrokeTotal(), 3);
}

// ---- group and ungroup ----

TEST_F(EditingCommandsTest, GroupMergesSelectedObjectsAndUngroupSplitsThem) {
    CSObject* a = Object(1, 100);
    CSObject* b = Object(2, 2000, ObjText);
    CSObject* c = Object(1, 4000);
    // Given a classification so that its loss shows: after taking in other strokes a has to count
    // as unclassified again.
    a->m_Type = ObjRegion;
    doc.Sketch().SetCurrentObject(c);
    for (CSObject* o : {a, b, c})
        doc.Sketch().AddToObjectSelection(o);
    doc.OnGroupUngroupButton();
    // The first selected object receives the strokes of the others, 1 + 2 + 1 = 4, and the others
    // leave the sketch. The text object's strokes join as ordinary ones, so the text count falls
    // to 0.
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    EXPECT_EQ(doc.Sketch().FirstObject(), a);
    EXPECT_EQ(a->m_Type, ObjUnclassified);
    EXPECT_EQ(a->GetStrokeCount(), 4);
    EXPECT_EQ(doc.Sketch().CurrentObject(), a);
    EXPECT_TRUE(doc.Sketch().ObjectSelection().empty());
    EXPECT_EQ(doc.Sketch().CountTextObjects(), 0);

    // No selection: one object per stroke, in stroke order, the last current.
    std::vector<CStroke*> strokes;
    for (const StrokePtr& s : a->m_StrokeList)
        strokes.push_back(s.get());
    // The same button works both ways: grouping emptied the object selection, so this press
    // ungroups the current object.
    doc.OnGroupUngroupButton();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 4);
    auto it = doc.Sketch().Objects().begin();
    for (CStroke* s : strokes) {
        EXPECT_EQ((*it)->GetStrokeCount(), 1);
        EXPECT_EQ((*it++)->GetFirstElement(), s);
    }
    EXPECT_EQ(doc.Sketch().CurrentObject(), doc.Sketch().LastObject());
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(EditingCommandsTest, UngroupSplitsSelectedStrokesOffTheCurrentObject) {
    CSObject* a = Object(4, 100);
    doc.Sketch().SetCurrentObject(a);
    auto s = a->m_StrokeList.begin();
    // The pointers are taken before the split. Strokes keep their address when they change owner,
    // so first can be checked through its m_pObject later.
    CStroke* first = (s++)->get();
    CStroke* second = (s++)->get();
    doc.Sketch().AddToStrokeSelection(first);
    doc.Sketch().AddToStrokeSelection(second);
    doc.OnGroupUngroupButton();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(a->GetStrokeCount(), 2);
    EXPECT_EQ(doc.Sketch().CurrentObject(), doc.Sketch().LastObject());
    EXPECT_EQ(doc.Sketch().LastObject()->GetStrokeCount(), 2);
    EXPECT_EQ(first->m_pObject, doc.Sketch().LastObject());
    EXPECT_TRUE(doc.Sketch().StrokeSelection().empty());

    // Every stroke selected: nothing.
    doc.Sketch().SetCurrentObject(a);
    for (const StrokePtr& t : a->m_StrokeList)
        doc.Sketch().AddToStrokeSelection(t.get());
    // Splitting off all strokes would only leave an empty object behind, so the press must change
    // nothing.
    doc.OnGroupUngroupButton();
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(a->GetStrokeCount(), 2);

    // The object view leaves everything alone.
    doc.Sketch().ClearSelection();
    views.mode = ViewInterpreted;
    doc.Sketch().SetCurrentObject(a);
    doc.OnGroupUngroupButton();
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);
}

TEST_F(EditingCommandsTest, GroupInTheFormalViewMakesARelationOfTheGathered) {
    // Drawn with the pen because the new relation is computed from real shapes; the two upper
    // rectangles lie 1000 apart, which gives the disjoint topology expected below.
    SketchPen sketch(doc, 4);
    CSObject* a = sketch.Rect({1000, -1000}, {2000, -2000});
    sketch.synth.PauseBetweenObjects();
    CSObject* b = sketch.Rect({3000, -1000}, {4000, -2000});
    sketch.synth.PauseBetweenObjects();
    CSObject* c = sketch.Rect({1000, -3000}, {2000, -4000});
    sketch.Finish();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 3);
    views.formal = true;
    // A single object cannot form a relation. The press makes none but still empties the gathered
    // objects.
    views.multiSelection = {a};
    doc.OnGroupUngroupButton();
    EXPECT_TRUE(doc.Network().AllRelations().empty());
    EXPECT_TRUE(views.multiSelection.empty());

    views.multiSelection = {a, b};
    doc.OnGroupUngroupButton();
    ASSERT_EQ(doc.Network().AllRelations().size(), 1u);
    ASSERT_EQ(doc.Network().AllRelations().front()->m_RelationKind, RelationBinary);
    // The cast is valid only because the kind was asserted to be binary just before; keep that
    // check ahead of it.
    const auto* pair = static_cast<const CSBinRelation*>(doc.Network().AllRelations().front());
    EXPECT_EQ(pair->m_Topology, TopoDisjoint);
    EXPECT_EQ(pair->m_MetricDone, 1);
    views.multiSelection = {a, b, c};
    doc.OnGroupUngroupButton();
    ASSERT_EQ(doc.Network().AllRelations().size(), 2u);
    // Two gathered objects give a binary relation and three a multiple one. The objects themselves
    // stay separate, unlike grouping in the sketch view.
    EXPECT_EQ(doc.Network().AllRelations().back()->m_RelationKind, RelationMultiple);
    EXPECT_EQ(views.changedRelations.size(), 2u);
    EXPECT_TRUE(views.multiSelection.empty());
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 3);
    EXPECT_TRUE(messages.Texts().empty());
}

// ---- text toggle ----

TEST_F(EditingCommandsTest, TextToggleSwitchesTheCurrentObjectAndReAssociateKeepsText) {
    CSObject* house = Object(1, 1000);
    // Overlaps the house, 1100 to 1500 against 1000 to 1400 at the same height, so turning it into
    // text links it to the house.
    CSObject* label = Object(1, 1100);
    doc.Sketch().SetCurrentObject(label);
    doc.OnToggleTextMode();
    EXPECT_EQ(label->m_Type, ObjText);
    EXPECT_EQ(doc.Sketch().CountTextObjects(), 1);
    EXPECT_TRUE(label->IsAffiliatedWith(house));

    // Associating again must not turn the label back into a drawing object, count it twice or lose
    // its link.
    doc.OnReAssociate();
    EXPECT_EQ(label->m_Type, ObjText);
    EXPECT_EQ(doc.Sketch().CountTextObjects(), 1);
    EXPECT_TRUE(label->IsAffiliatedWith(house));

    // With text as the remembered earlier type, simply restoring that type would leave the label
    // as text. The toggle has to end in some other type all the same.
    label->m_PrevType = ObjText;
    label->AddAnnotation("River");
    doc.OnToggleTextMode();
    EXPECT_NE(label->m_Type, ObjText);
    EXPECT_EQ(doc.Sketch().CountTextObjects(), 0);
    EXPECT_FALSE(label->IsAffiliatedWith(house));
    EXPECT_TRUE(label->m_Annotations.empty());

    // Without a view nothing happens.
    doc.AttachViews(nullptr);
    // The label is not text at this point, so a toggle that ran would raise the count to 1.
    doc.OnToggleTextMode();
    EXPECT_EQ(doc.Sketch().CountTextObjects(), 0);
    doc.AttachViews(&views);
}

// ---- the command table runs the document's handlers ----

TEST_F(EditingCommandsTest, TheTableRunsTheDocumentsCommands) {
    doc.Editor().SetMode(ModeSketch);
    // The result tells whether the document handled the command. False covers both a command left
    // to the view and an id the table does not know, so a caller can pass it on.
    EXPECT_TRUE(RunDocumentCommand(doc, CmdSelectMode));
    EXPECT_EQ(doc.Editor().Mode(), ModeSelect);
    EXPECT_TRUE(RunDocumentCommand(doc, CmdZoomMode));
    EXPECT_EQ(doc.Editor().Mode(), ModeZoom);
    EXPECT_FALSE(RunDocumentCommand(doc, CmdFitSketch)); // the view's
    EXPECT_FALSE(RunDocumentCommand(doc, 12345));
}

} // namespace
