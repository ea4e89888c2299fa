// The editor's rules, stated on the editor itself without a window: what a
// pen-up, a digitized polygon, a pick, a drag preview, typing and the modes
// do to the sketch, and that nothing it or the sketch keeps names an object
// or a stroke that has gone.
#include "document/SketchEditor.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"
#include "recognition/Sketch.h"
#include "recognition/StrokeAnalyser.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

// Drives the editor of a real document with synthesised pen strokes. Each test acts through
// editor, or sets up state through doc.Sketch(), then reads the result from sketch, from the fake
// views that record what they are told, and from the captured messages. The synthesiser keeps its
// own clock, so the pauses between strokes are part of a test's input and must be asked for before
// the next stroke is made.
class SketchEditorTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared and destroyed in reverse, so the folder and
    // the message capture exist before the document and outlive it.
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    StrokeSynth synth{23};
    // Both references are taken from doc while the fixture is being built, so they must stay
    // declared after it.
    CSketchEditor& editor = doc.Editor();
    // The const reference keeps the checks from changing the sketch; a test that has to set state
    // goes through doc.Sketch() instead.
    const CSketch& sketch = doc.Sketch();

    void SetUp() override { doc.AttachViews(&views); }
    // views is declared after doc and so is destroyed first; detaching here keeps the document
    // from holding a pointer to views that are gone.
    void TearDown() override { doc.AttachViews(nullptr); }

    // A rectangle drawn with one stroke, a new object after a pause.
    CSObject* Rectangle(CPoint topLeft, CPoint bottomRight) {
        synth.PauseBetweenObjects();
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one. After a refused stroke the helper therefore still returns
        // whatever object is current, possibly null.
        EXPECT_TRUE(editor.PenUp(synth.Rectangle(topLeft, bottomRight)).accepted);
        // This is the object the stroke ended up in. A stroke laid close to an earlier object may
        // join it, and then the earlier one comes back, so tests place their objects far apart.
        return doc.Sketch().CurrentObject();
    }
    // A straight line of one stroke, a new object after a pause.
    CSObject* Line(CPoint from, CPoint to) {
        synth.PauseBetweenObjects();
        EXPECT_TRUE(editor.PenUp(synth.Line(from, to)).accepted);
        return doc.Sketch().CurrentObject();
    }
};

// ---- the pen-up ----

TEST_F(SketchEditorTest, APenUpNumbersItsStrokeAndStartsAnObjectOrJoinsTheCurrentOne) {
    // The counter is read first and the later checks are relative to it, so they hold whatever
    // number the sketch starts with.
    const int strokes = sketch.NextStrokeNumber();
    const StrokeOutcome first = editor.PenUp(synth.Line({1000, -1000}, {2000, -1000}));
    ASSERT_TRUE(first.accepted);
    EXPECT_EQ(first.answer, AssignedFirstObject);
    ASSERT_NE(sketch.CurrentObject(), nullptr);
    EXPECT_EQ(sketch.CurrentObject()->GetFirstElement()->m_StrokeNumber, strokes);
    EXPECT_EQ(sketch.NextStrokeNumber(), strokes + 1);
    EXPECT_TRUE(editor.StrokeDrawn());
    EXPECT_TRUE(doc.IsModified());

    synth.PauseWithinObject();
    // The second line begins where the first ended, (2000, -1000), after a short pause, so both
    // place and time speak for the same object.
    const StrokeOutcome second = editor.PenUp(synth.Line({2000, -1000}, {2000, -2000}));
    EXPECT_EQ(second.answer, AssignedCurrent);
    EXPECT_EQ(sketch.GetObjectCount(), 1);
    EXPECT_EQ(sketch.CurrentObject()->GetStrokeCount(), 2);
    EXPECT_EQ(sketch.NextStrokeNumber(), strokes + 2);

    // Too short a stroke takes no number and changes nothing.
    CStroke dot;
    // A single point, stamped with the synthesiser's present time so that it follows the two
    // lines.
    dot.AddPoint({5000, -5000}, 5, CTimeStamp(synth.Now()));
    EXPECT_FALSE(editor.PenUp(dot).accepted);
    EXPECT_EQ(sketch.NextStrokeNumber(), strokes + 2);
    EXPECT_EQ(sketch.GetObjectCount(), 1);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SketchEditorTest, AStrokeWrittenInWriteModeMakesALabel) {
    // An ordinary object comes first, so that the count of one label below also shows that the
    // line is not counted.
    Line({1000, -1000}, {3000, -1000});
    editor.SetMode(ModeWrite);
    synth.PauseBetweenObjects();
    ASSERT_TRUE(editor.PenUp(synth.ZigZag({1000, -1200}, 4, 15, 80)).accepted);
    EXPECT_EQ(sketch.CurrentObject()->m_Type, ObjText);
    EXPECT_EQ(sketch.CountTextObjects(), 1) << "the labels are counted from the list";
}

TEST_F(SketchEditorTest, AStrokeThatJoinsAnEarlierObjectMakesItCurrentAndRecoloursTheSketch) {
    CSObject* earlier = Rectangle({500, -500}, {1500, -1200});
    // Drawn thousands of units away from the rectangle, so it becomes an object of its own, takes
    // over as current and leaves the rectangle in the colour of a previous object.
    CSObject* later = Line({5000, -5000}, {6000, -5000});
    ASSERT_NE(earlier, later);
    ASSERT_EQ(later->m_Color, CurrentObjectColor);
    ASSERT_EQ(earlier->m_Color, PreviousObjectColor);

    // Drawn long after, along the rectangle's top side: the time says
    // nothing, the place says the rectangle.
    synth.PauseBetweenObjects();
    // The stroke runs 20 units above the top side at y = -500 and has the same ends, x from 500 to
    // 1500, while the later line lies some 4500 units off.
    const StrokeOutcome joined = editor.PenUp(synth.Line({500, -480}, {1500, -480}));
    ASSERT_EQ(joined.answer, AssignedEarlier);
    EXPECT_EQ(sketch.CurrentObject(), earlier);
    EXPECT_EQ(earlier->GetStrokeCount(), 2);
    // The colours follow the new current object at once.
    EXPECT_EQ(earlier->m_Color, CurrentObjectColor);
    // Only the loss of the current colour is required here; which other colour the object gets is
    // left open.
    EXPECT_NE(later->m_Color, CurrentObjectColor);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SketchEditorTest, NewPointsOfALoadedSketchFollowItsStoredOnes) {
    CPendrixApp& app = GetPendrixApp();
    const double start = app.m_StartTime.GetSeconds();
    // Setting the latest time stands in for loading a sketch whose last point was made at 100
    // seconds.
    doc.Sketch().SetLatestTime(CTimeStamp(100.0));
    // 5 seconds lies before the stored 100, so the point is moved behind it, 100 + 5 = 105, and
    // the application's start time goes back by the same 100 seconds. Later points measured from
    // that start then follow by themselves.
    EXPECT_DOUBLE_EQ(editor.StampPoint(5.0).GetSeconds(), 105.0);
    EXPECT_NEAR(app.m_StartTime.GetSeconds(), start - 100.0, 0.01) << "the clock starts earlier";
    EXPECT_DOUBLE_EQ(sketch.LatestTime().GetSeconds(), 105.0);
    // 200 is already later than 105, so no shift is made and the stamp simply becomes the new
    // latest time.
    EXPECT_DOUBLE_EQ(editor.StampPoint(200.0).GetSeconds(), 200.0) << "a later time stays as it is";
    EXPECT_DOUBLE_EQ(sketch.LatestTime().GetSeconds(), 200.0);
    const int number = sketch.NextStrokeNumber();
    EXPECT_EQ(editor.TakeStrokeNumber(), number);
    EXPECT_EQ(sketch.NextStrokeNumber(), number + 1);
}

// ---- the erase gesture ----

// Two strokes of equal length crossing at their middles, the second turned
// by turn degrees from the first, drawn right after each other.
StrokeOutcome DrawCross(CSketchEditor& editor, StrokeSynth& synth, CPoint centre, double turn) {
    const double pi = std::numbers::pi;
    // Gives the point at a distance and angle from the centre, rounded to whole units. At 45
    // degrees and 150 units the offset is 106.07 each way, so the first stroke runs from (-106,
    // -106) to (106, 106) about the centre and a turn of 90 gives (106, -106) to (-106, 106).
    auto end = [&](double degrees, double length) {
        return CPoint(centre.x + static_cast<int>(std::lround(length * std::cos(degrees * pi / 180.0))),
                      centre.y + static_cast<int>(std::lround(length * std::sin(degrees * pi / 180.0))));
    };
    synth.PauseBetweenObjects();
    // The further pause sets the cross clearly apart in time from what was drawn before, whereas
    // its own two strokes are only 0.3 apart.
    synth.Pause(2.0);
    EXPECT_TRUE(editor.PenUp(synth.Line(end(225.0, 150.0), end(45.0, 150.0))).accepted);
    synth.Pause(0.3);
    // The outcome returned is that of the second stroke, since the crossing exists only once that
    // one is drawn.
    return editor.PenUp(synth.Line(end(225.0 + turn, 150.0), end(45.0 + turn, 150.0)));
}

TEST_F(SketchEditorTest, OnlyACrossWithinThirtyDegreesOfSquareErases) {
    struct Case {
        double turn;
        bool erases;
    };
    // Square is 90 degrees, so the limits lie at 60 and 120. The cases sit five degrees to either
    // side of them: 55 and 125 are 35 off and stay, 65 and 115 are 25 off and erase.
    const Case cases[] = {{55.0, false}, {65.0, true}, {90.0, true}, {115.0, true}, {125.0, false}};
    int x = 1000;
    for (const Case& c : cases) {
        const int before = sketch.GetObjectCount();
        const StrokeOutcome out = DrawCross(editor, synth, {x, -1000}, c.turn);
        EXPECT_EQ(out.erased, c.erases) << c.turn << " degrees";
        // A cross that erases takes its own strokes away with it, so the count is as before; one
        // that does not stays behind as a single new object of two strokes.
        EXPECT_EQ(sketch.GetObjectCount(), c.erases ? before : before + 1) << c.turn << " degrees";
        // A cross reaches at most 150 units from its centre, so at steps of 1000 no cross touches
        // one that was left standing.
        x += 1000;
    }
}

TEST_F(SketchEditorTest, AnErasedObjectLeavesNoCurrentOrSelectedStrokeNorPickBehind) {
    CSObject* victim = Rectangle({500, -500}, {1500, -1200});
    CStroke* stroke = victim->GetFirstElement();
    editor.Pick(victim);
    ASSERT_EQ(editor.PickedObject(), victim);
    // The current stroke is set after the pick, because picking an object clears the current
    // stroke and the test would otherwise start with nothing to lose.
    doc.Sketch().SetCurrentStroke(stroke);
    doc.Sketch().AddToStrokeSelection(stroke);

    // The cross is centred on the rectangle's top left corner, so its strokes meet the outline.
    // The count of 0 below covers both the rectangle and the strokes of the gesture.
    const StrokeOutcome out = DrawCross(editor, synth, {500, -500}, 90.0);
    ASSERT_TRUE(out.erased);
    EXPECT_EQ(sketch.GetObjectCount(), 0);
    EXPECT_EQ(sketch.CurrentStroke(), nullptr);
    EXPECT_TRUE(sketch.StrokeSelection().empty());
    EXPECT_EQ(editor.PickedObject(), nullptr);
}

TEST_F(SketchEditorTest, AnEraseGestureTellsTheAreasOfTheGestureAndItsVictimAndShowsThemAtOnce) {
    CSObject* victim = Rectangle({500, -500}, {1500, -1200});
    // A copy, taken while the victim still exists; the pointer must not be followed after the
    // erase.
    const CRect victimRect = victim->m_Rect;
    // Drawing the rectangle has already reported areas, so the records are emptied to leave those
    // of the cross. Its first stroke may report some too, which is why the checks below count from
    // the end of the list.
    views.areasChanged.clear();
    views.shownNow = 0;

    ASSERT_TRUE(DrawCross(editor, synth, {500, -500}, 90.0).erased);
    // First the gesture's own rectangle, then the victim's: both may lose
    // what was drawn there.
    ASSERT_GE(views.areasChanged.size(), 2u);
    // The victim was assessed once the cross began, which may move its
    // rectangle by a unit.
    const auto& last = views.areasChanged.back();
    EXPECT_NEAR(last.rect.left, victimRect.left, 2);
    EXPECT_NEAR(last.rect.top, victimRect.top, 2);
    EXPECT_NEAR(last.rect.right, victimRect.right, 2);
    EXPECT_NEAR(last.rect.bottom, victimRect.bottom, 2);
    EXPECT_TRUE(last.erase);
    EXPECT_TRUE(views.areasChanged[views.areasChanged.size() - 2].erase);
    EXPECT_GE(views.shownNow, 1);
}

// ---- objects that go ----

TEST_F(SketchEditorTest, ADeletedObjectIsNamedByNothingTheEditorOrTheSketchKeeps) {
    // Deleting with and without the undo stack must both let go of every reference, so the same
    // checks run for each and print which round failed.
    for (int toUndoStack : {0, 1}) {
        // A second object stays in the sketch, so the deletion is tested with something left that
        // may become current.
        CSObject* keep = Line({1000, -4000}, {2000, -4000});
        CSObject* gone = Rectangle({500, -500}, {1500, -1200});
        CStroke* stroke = gone->GetFirstElement();
        // The pick comes first because it clears the current stroke and the object selection,
        // which are filled below.
        editor.Pick(gone);
        editor.SetBindTarget(gone, true);
        doc.Sketch().SetCurrentStroke(stroke);
        doc.Sketch().AddToStrokeSelection(stroke);
        doc.Sketch().AddToObjectSelection(gone);
        doc.Sketch().AddToLassoList(gone);

        doc.DeleteObject(gone, toUndoStack);
        // From here on gone serves as an address to compare and is not followed.
        EXPECT_FALSE(sketch.IsInList(gone));
        EXPECT_EQ(editor.PickedObject(), nullptr) << toUndoStack;
        EXPECT_EQ(editor.BindTarget(), nullptr) << toUndoStack;
        EXPECT_FALSE(editor.BindPending()) << toUndoStack;
        EXPECT_EQ(sketch.CurrentStroke(), nullptr) << toUndoStack;
        EXPECT_TRUE(sketch.StrokeSelection().empty()) << toUndoStack;
        EXPECT_TRUE(sketch.ObjectSelection().empty()) << toUndoStack;
        EXPECT_TRUE(sketch.LassoList().empty()) << toUndoStack;
        EXPECT_NE(sketch.CurrentObject(), gone);
        // The check returns a text that is empty when nothing is wrong, so the same text serves as
        // the failure message.
        EXPECT_TRUE(CheckStrokeOwners(doc).empty()) << CheckStrokeOwners(doc);
        // Removes the survivor as well, so the second round starts with an empty sketch.
        doc.DeleteObject(keep, 0);
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SketchEditorTest, AStrokeUndoneLeavesNoCurrentOrSelectedStrokeBehind) {
    CSObject* object = Line({1000, -1000}, {2000, -1000});
    synth.PauseWithinObject();
    // The stroke has to join the line: the undo is then expected to take one stroke away and leave
    // the object with the other.
    ASSERT_EQ(editor.PenUp(synth.Line({2000, -1000}, {2000, -2000})).answer, AssignedCurrent);
    CSObject* owner = nullptr;
    CStroke* last = nullptr;
    // Fills in both the stroke and its owner and returns 1 when it has found them.
    ASSERT_EQ(sketch.FindLastStroke(owner, last), 1);
    ASSERT_EQ(owner, object);
    doc.Sketch().AddToStrokeSelection(last);
    doc.OnUndoButton();
    EXPECT_EQ(object->GetStrokeCount(), 1);
    EXPECT_TRUE(sketch.StrokeSelection().empty());
    // The undone stroke is compared by address only, as it may no longer exist.
    EXPECT_NE(sketch.CurrentStroke(), last);
}

// ---- the object view ----

TEST_F(SketchEditorTest, APickedObjectBecomesCurrentWithoutStrokeOrSelections) {
    CSObject* a = Line({1000, -1000}, {2000, -1000});
    CSObject* b = Line({1000, -3000}, {2000, -3000});
    // b was drawn last and is current, so giving it a current stroke and a selection shows that
    // the pick of a replaces all three.
    doc.Sketch().SetCurrentStroke(b->GetFirstElement());
    doc.Sketch().AddToObjectSelection(b);
    editor.Pick(a);
    EXPECT_EQ(editor.PickedObject(), a);
    EXPECT_EQ(sketch.CurrentObject(), a);
    EXPECT_EQ(sketch.CurrentStroke(), nullptr);
    EXPECT_TRUE(sketch.ObjectSelection().empty());
    // Picking nothing leaves the current object as it is.
    editor.Pick(nullptr);
    EXPECT_EQ(editor.PickedObject(), nullptr);
    EXPECT_EQ(sketch.CurrentObject(), a);
}

// ---- digitizing ----

TEST_F(SketchEditorTest, ADigitizedPolygonIsANewCurrentObjectOfItsOwn) {
    // There is a current object beforehand, so the checks can tell a new object from a stroke
    // added to the current one.
    Line({1000, -4000}, {2000, -4000});
    // Drawing the line has marked the document as modified; the flag is cleared so that finding it
    // set later is the work of Digitize.
    doc.SetModifiedFlag(false);
    const int number = sketch.NextObjectNumber();
    // A closed square of 1000 by 1000 units: two corners from the constructor, then three points,
    // of which the last repeats the first.
    auto polygon = std::make_shared<CStroke>(CPoint(500, -500), CPoint(1500, -500), CTimeStamp(),
                                             CTimeStamp(), Color{255}, 4, doc.Sketch().TakeStrokeNumber());
    polygon->AddPoint({1500, -1500}, 4, CTimeStamp());
    polygon->AddPoint({500, -1500}, 4, CTimeStamp());
    polygon->AddPoint({500, -500}, 4, CTimeStamp());
    // The stroke's rectangle is brought up to date once the last point is in and before the editor
    // receives the stroke.
    polygon->UpdateRect();
    CSObject* added = editor.Digitize(polygon, 7);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(sketch.CurrentObject(), added);
    EXPECT_EQ(sketch.LastObject(), added);
    EXPECT_EQ(added->m_ObjectNumber, number);
    EXPECT_EQ(added->GetStrokeCount(), 1);
    // The object holds this very stroke and not a copy, which is why the pen size set by Digitize,
    // 7 in place of 4, can be read through polygon.
    EXPECT_EQ(added->GetFirstElement(), polygon.get());
    EXPECT_EQ(polygon->m_PenSize, 7);
    EXPECT_EQ(added->m_Type, ObjRegion) << "assessed as it is added";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(messages.Texts().empty());
}

// ---- dragging ----

TEST_F(SketchEditorTest, ADragPreviewUsesUpNoObjectNumber) {
    CSObject* moved = Rectangle({500, -500}, {1500, -1200});
    const int next = sketch.NextObjectNumber();
    // Repeated, because a drag makes one preview after another; if each took a number, three
    // rounds would move the counter on by 3.
    for (int i = 0; i < 3; ++i) {
        // The caller owns the preview, which goes at the end of each round. The first colour is
        // for the preview, the second for the original that stays in place.
        std::unique_ptr<CSObject> preview = editor.BeginPreview(0x123456, 0xE6E6E6);
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(sketch.IsInList(preview.get()));
        EXPECT_EQ(preview->GetStrokeCount(), moved->GetStrokeCount());
        EXPECT_EQ(preview->m_Color, 0x123456u);
        EXPECT_EQ(moved->m_Color, 0xE6E6E6u);
    }
    EXPECT_EQ(sketch.NextObjectNumber(), next);
    CSObject* after = Line({5000, -5000}, {6000, -5000});
    EXPECT_EQ(after->m_ObjectNumber, next) << "the next object takes the number the previews left";

    // With no current object there is nothing to preview, and null is returned.
    doc.Sketch().SetCurrentObject(nullptr);
    EXPECT_EQ(editor.BeginPreview(0x123456, 0xE6E6E6), nullptr);
}

// ---- selecting ----

TEST_F(SketchEditorTest, APressMakesTheObjectCurrentAndAShiftPressTogglesItInTheSelection) {
    CSObject* a = Line({1000, -1000}, {2000, -1000});
    CSObject* b = Line({1000, -3000}, {2000, -3000});
    CSObject* c = Line({1000, -5000}, {2000, -5000});
    editor.SelectAt(a, a->GetFirstElement(), false);
    EXPECT_EQ(sketch.CurrentObject(), a);
    EXPECT_EQ(a->m_Color, CurrentObjectColor) << "the colours follow";

    // The object that was current joins the selection together with the one pressed, so a single
    // shift press gives two entries, a and b.
    editor.SelectAt(b, b->GetFirstElement(), true);
    EXPECT_EQ(sketch.ObjectSelection(), (std::list<CSObject*>{a, b}));
    editor.SelectAt(c, c->GetFirstElement(), true);
    // The second shift press on b takes it out again: the selection goes from a, b, c to a, c, and
    // the order of the others is kept.
    editor.SelectAt(b, b->GetFirstElement(), true);
    EXPECT_EQ(sketch.ObjectSelection(), (std::list<CSObject*>{a, c}));
    EXPECT_EQ(b->m_Color, 0u);
    EXPECT_EQ(c->m_Color, SelectionColor);

    // A plain press empties the selection.
    editor.SelectAt(b, b->GetFirstElement(), false);
    EXPECT_TRUE(sketch.ObjectSelection().empty());
    EXPECT_EQ(sketch.CurrentObject(), b);
    // A press beside every object lets the current stroke go.
    doc.Sketch().SetCurrentStroke(b->GetFirstElement());
    editor.SelectAt(nullptr, nullptr, false);
    EXPECT_EQ(sketch.CurrentStroke(), nullptr);
    EXPECT_EQ(sketch.CurrentObject(), b);
}

TEST_F(SketchEditorTest, AShiftPressBetweenALabelAndAnObjectTogglesTheirLink) {
    CSObject* road = Line({1000, -1000}, {3000, -1000});
    editor.SetMode(ModeWrite);
    // The label is written 3000 units and more away from the road, so that no link arises by
    // itself and the first shift press is what makes it.
    synth.PauseBetweenObjects();
    ASSERT_TRUE(editor.PenUp(synth.ZigZag({6000, -6000}, 4, 15, 80)).accepted);
    CSObject* label = doc.Sketch().CurrentObject();
    ASSERT_EQ(label->m_Type, ObjText);
    ASSERT_FALSE(label->IsAffiliatedWith(road));

    // With a label current, a shift press on another object links the two instead of selecting.
    // The link is entered on both sides, and changed lists the label first, then the object
    // pressed.
    CSketchEditor::PressResult linked = editor.SelectAt(road, road->GetFirstElement(), true);
    EXPECT_TRUE(linked.linked);
    EXPECT_TRUE(label->IsAffiliatedWith(road));
    EXPECT_TRUE(road->IsAffiliatedWith(label));
    EXPECT_EQ(linked.changed, (std::vector<CSObject*>{label, road}));
    EXPECT_EQ(sketch.CurrentObject(), label) << "the label stays current";

    // The same press again takes the link away, on both sides. It relies on the label having
    // stayed current.
    editor.SelectAt(road, road->GetFirstElement(), true);
    EXPECT_FALSE(label->IsAffiliatedWith(road));
    EXPECT_FALSE(road->IsAffiliatedWith(label));
}

TEST_F(SketchEditorTest, TheBandSelectsTheObjectsWhollyInsideItButNoLabels) {
    CSObject* a = Rectangle({1000, -1000}, {1500, -1500});
    CSObject* b = Rectangle({2000, -1000}, {2500, -1500});
    Line({5000, -5000}, {6000, -5000});
    // y grows upwards, so the top, -800, is greater than the bottom, -1700. Both rectangles lie
    // within 1000 to 2500 across and -1000 to -1500 down, while the line at 5000 is outside.
    EXPECT_EQ(editor.SelectInRectangle(CRect(800, -800, 2700, -1700)), 2);
    EXPECT_EQ(sketch.ObjectSelection(), (std::list<CSObject*>{a, b}));
    // Of several objects inside the band, the last becomes current.
    EXPECT_EQ(sketch.CurrentObject(), b);
    EXPECT_TRUE(sketch.LassoList().empty());
    EXPECT_EQ(sketch.LassoCount(), 0);

    // The right edge at 1700 now stops short of b, which begins at 2000. The earlier selection of
    // two is emptied as well.
    EXPECT_EQ(editor.SelectInRectangle(CRect(800, -800, 1700, -1700)), 1);
    EXPECT_TRUE(sketch.ObjectSelection().empty()) << "one object inside is current, not selected";
    EXPECT_EQ(sketch.CurrentObject(), a);
    // An empty band returns 0 and leaves the current object alone.
    EXPECT_EQ(editor.SelectInRectangle(CRect(7000, -7000, 8000, -8000)), 0);
    EXPECT_EQ(sketch.CurrentObject(), a);
}

TEST_F(SketchEditorTest, TabStepsTheCurrentObjectRoundTheSketch) {
    CSObject* a = Line({1000, -1000}, {2000, -1000});
    CSObject* b = Line({1000, -3000}, {2000, -3000});
    doc.Sketch().AddToObjectSelection(a);
    // b is current here because it was drawn last.
    editor.StepCurrentObject(false);
    EXPECT_EQ(sketch.CurrentObject(), a) << "after the last comes the first";
    EXPECT_TRUE(sketch.ObjectSelection().empty());
    editor.StepCurrentObject(true);
    EXPECT_EQ(sketch.CurrentObject(), b);
    EXPECT_EQ(b->m_Color, CurrentObjectColor);
}

// ---- moving ----

TEST_F(SketchEditorTest, AMovedObjectIsAnalysedWhereItLiesAndTheSketchFollows) {
    CSObject* box = Rectangle({500, -500}, {1500, -1200});
    const CRect before = box->m_Rect;
    // The modified flag is cleared and the stroke-drawn flag set, each the opposite of what the
    // move must leave behind.
    doc.SetModifiedFlag(false);
    editor.SetStrokeDrawn(true);
    // The size is added to the position: the left side goes from about 500 to 3500 and the top
    // from about -500 to -2500, which is downwards.
    editor.MoveCurrentObject(CSize(3000, -2000));
    // Analysed again, the outline may come out a unit different.
    EXPECT_NEAR(box->m_Rect.left, before.left + 3000, 2);
    EXPECT_NEAR(box->m_Rect.right, before.right + 3000, 2);
    EXPECT_NEAR(box->m_Rect.top, before.top - 2000, 2);
    EXPECT_NEAR(box->m_Rect.bottom, before.bottom - 2000, 2);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(editor.StrokeDrawn());
    EXPECT_GE(sketch.Extent().right, box->m_Rect.right) << "the extent follows";
    EXPECT_EQ(box->m_Type, ObjRegion) << "analysed again";
    EXPECT_TRUE(messages.Texts().empty());
}

// ---- typing and the modes ----

TEST_F(SketchEditorTest, TypedTextGrowsAndShrinksByCharactersAndGoesToTheCurrentObject) {
    CSObject* object = Line({1000, -1000}, {2000, -1000});
    // The codes are Unicode code points and the text is UTF-8, so the four characters take 1, 2, 3
    // and 1 bytes. int{'L'} gives the list one element type, without which the loop does not
    // compile.
    for (int code : {int{'L'}, 0xE4, 0x20AC, int{'k'}})
        editor.TypeCharacter(code);
    EXPECT_EQ(editor.TypedText(), "L\xC3\xA4\xE2\x82\xACk");
    editor.EraseTypedCharacter();
    // The first erase removes the one byte of k, the second the three bytes of 0x20AC, so the text
    // shrinks from 7 bytes to 6 and then to 3. Cutting a single byte would leave invalid UTF-8.
    editor.EraseTypedCharacter();
    EXPECT_EQ(editor.TypedText(), "L\xC3\xA4") << "a character goes whole";
    editor.ApplyTypedText();
    EXPECT_TRUE(editor.TypedText().empty());
    EXPECT_EQ(object->m_Annotation, "L\xC3\xA4");

    // Without a current object the text is the sketch's.
    doc.Sketch().SetCurrentObject(nullptr);
    doc.Sketch().ClearSelection();
    doc.DeleteObject(object, 0);
    editor.TypeCharacter('x');
    editor.ApplyTypedText();
    // The text is kept in the document's sketch-level object and the views are told of it as well.
    EXPECT_EQ(doc.m_SketchLevelObject.m_Annotation, "x");
    EXPECT_EQ(views.annotation, "x");
}

TEST_F(SketchEditorTest, ModesArePushedPoppedAndSwapped) {
    EXPECT_EQ(editor.Mode(), ModeSketch);
    EXPECT_EQ(editor.PrevMode(), ModeSelect);
    editor.PushMode(ModeWrite);
    EXPECT_EQ(editor.Mode(), ModeWrite);
    EXPECT_EQ(editor.PrevMode(), ModeSketch);
    // Were this push carried out, the previous mode would become ModeWrite and the way back to
    // ModeSketch would be lost.
    editor.PushMode(ModeWrite);
    EXPECT_EQ(editor.PrevMode(), ModeSketch) << "pushing the mode it is changes nothing";
    // The editor remembers just one previous mode, so whoever pushes saves the one beneath. After
    // the push the pair is ModeType over ModeWrite; the pop makes ModeWrite the mode again and
    // puts the saved ModeSketch back under it.
    const int saved = editor.PrevMode();
    editor.PushMode(ModeType);
    editor.PopMode(saved);
    EXPECT_EQ(editor.Mode(), ModeWrite);
    EXPECT_EQ(editor.PrevMode(), ModeSketch);
    editor.SwapModes();
    EXPECT_EQ(editor.Mode(), ModeSketch);
    EXPECT_EQ(editor.PrevMode(), ModeWrite);

    // Both flags and some typed text are set, and the modes are still swapped, so each check after
    // ClearSketch has a changed state to find restored.
    editor.SetShiftDown(true);
    editor.SetDeleteWholeSketch(true);
    editor.TypeCharacter('a');
    doc.ClearSketch();
    EXPECT_EQ(editor.Mode(), ModeSketch);
    EXPECT_EQ(editor.PrevMode(), ModeSelect);
    EXPECT_FALSE(editor.ShiftDown());
    EXPECT_FALSE(editor.DeleteWholeSketch());
    EXPECT_TRUE(editor.TypedText().empty());
    EXPECT_EQ(sketch.NextStrokeNumber(), 0);
    EXPECT_EQ(sketch.NextObjectNumber(), 0);
}

} // namespace
