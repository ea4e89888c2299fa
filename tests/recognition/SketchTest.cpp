// The sketch on its own, without a document: numbering, the object list and
// its extent, the selections, the undo stack, the navigation round the list.
#include "recognition/Sketch.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/StrokeSynth.h"

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty sketch whose
// object numbers begin at 0.
class SketchTest : public ::testing::Test {
protected:
    // A one-stroke object of the sketch, a horizontal line from..to at y,
    // drawn during [t0, t1].
    CSObject* Add(int from, int to, int y, double t0 = 1.0, double t1 = 2.0) {
        auto object = sketch.NewObject();
        StrokePtr s = StrokeSynth::Finished(synth.Line({from, y}, {to, y}));
        StrokeSynth::SetTimes(*s, t0, t1);
        object->AddElement(s);
        // Ownership passes to the sketch. The pointer returned is a plain reference to the object
        // and is good for as long as the sketch keeps it.
        return sketch.AddObject(std::move(object));
    }

    CSketch sketch;
    StrokeSynth synth{5};
};

TEST_F(SketchTest, NewObjectsAreNumberedInTurnAndNameTheSketchThatMadeThem) {
    auto a = sketch.NewObject();
    // Passing an object asks for a copy of it, which still takes the next number in turn and not
    // that of its source.
    auto b = sketch.NewObject(a.get());
    EXPECT_EQ(a->m_ObjectNumber, 0);
    EXPECT_EQ(b->m_ObjectNumber, 1) << "a copy has a number of its own";
    EXPECT_EQ(a->m_pSketch, &sketch);
    EXPECT_EQ(b->m_pSketch, &sketch);
    EXPECT_EQ(sketch.NextObjectNumber(), 2);
    EXPECT_EQ(sketch.GetObjectCount(), 0) << "not in the list until added";

    // Being current and being listed are separate: the new object is current at once, while the
    // caller still owns it and has to add it.
    auto c = sketch.NewCurrentObject();
    EXPECT_EQ(sketch.CurrentObject(), c.get());
    EXPECT_FALSE(sketch.IsInList(c.get()));
}

TEST_F(SketchTest, TheExtentCoversTheObjectsAddedAndShrinksWhenOneIsTakenOut) {
    CSObject* left = Add(100, 300, -100);
    CSObject* right = Add(2000, 2500, -900);
    EXPECT_EQ(sketch.GetObjectCount(), 2);
    // Held by value, as removing an object changes the sketch's extent.
    const CRect both = sketch.Extent();
    EXPECT_LE(both.left, left->m_Rect.left);
    EXPECT_GE(both.right, right->m_Rect.right);

    // The caller receives the ownership back, which keeps the object alive for the checks that
    // still use its pointer.
    std::unique_ptr<CSObject> taken = sketch.RemoveObjectFromList(right);
    ASSERT_EQ(taken.get(), right);
    EXPECT_FALSE(sketch.IsInList(right));
    // An exact match, so the extent is worked out again from what remains and does not just keep
    // the largest bounds seen.
    EXPECT_EQ(sketch.Extent(), left->m_Rect);
}

TEST_F(SketchTest, SelectionsHoldEachEntryOnceAndToggleInAndOut) {
    CSObject* a = Add(100, 300, -100);
    CSObject* b = Add(100, 300, -600);
    CStroke* sa = a->GetFirstElement();
    CStroke* sb = b->GetFirstElement();

    sketch.AddToObjectSelection(a);
    // The second add has no effect; the toggle further down, by contrast, takes out an entry that
    // is already there.
    sketch.AddToObjectSelection(a);
    sketch.ToggleObjectSelection(b);
    EXPECT_EQ(sketch.ObjectSelection(), (std::list<CSObject*>{a, b}));
    sketch.ToggleObjectSelection(a);
    EXPECT_EQ(sketch.ObjectSelection(), (std::list<CSObject*>{b}));

    sketch.AddToStrokeSelection(sa);
    sketch.AddToStrokeSelection(sb);
    sketch.SetCurrentStroke(sb);
    // Forgetting a stroke removes it from the selection and from the current stroke in one call;
    // the other selected stroke stays.
    sketch.ForgetStroke(sb);
    EXPECT_EQ(sketch.CurrentStroke(), nullptr) << "a forgotten stroke is no longer current";
    EXPECT_EQ(sketch.StrokeSelection(), (std::list<CStroke*>{sa}));

    sketch.SetCurrentStroke(sa);
    sketch.ClearSelection();
    EXPECT_TRUE(sketch.ObjectSelection().empty());
    EXPECT_TRUE(sketch.StrokeSelection().empty());
    EXPECT_EQ(sketch.CurrentStroke(), nullptr);
}

TEST_F(SketchTest, AnObjectDroppedFromTheSelectionsLeavesTheLassoCountRight) {
    CSObject* a = Add(100, 300, -100);
    CSObject* b = Add(100, 300, -600);
    sketch.AddToLassoList(a);
    sketch.AddToLassoList(b);
    // Unlike the object selection, the lasso list accepts an object twice, so the count is 3 for
    // a, b, a. Dropping a removes both entries and has to lower the count by two, to 1.
    sketch.AddToLassoList(a);
    sketch.AddToObjectSelection(a);
    EXPECT_EQ(sketch.LassoCount(), 3);
    sketch.DropFromSelections(a);
    EXPECT_EQ(sketch.LassoList(), (std::list<CSObject*>{b}));
    EXPECT_EQ(sketch.LassoCount(), 1);
    EXPECT_TRUE(sketch.ObjectSelection().empty());
    sketch.ClearLassoList();
    EXPECT_EQ(sketch.LassoCount(), 0);
}

TEST_F(SketchTest, TheUndoStackTakesAnObjectsStrokesLastFirstAndGivesThemBackInTurn) {
    auto object = sketch.NewObject();
    std::vector<CStroke*> strokes;
    for (int i = 0; i < 3; ++i) {
        StrokePtr s = StrokeSynth::Finished(synth.Line({100, -100 - 200 * i}, {400, -100 - 200 * i}));
        strokes.push_back(s.get());
        object->AddElement(s);
    }
    CSObject* added = sketch.AddObject(std::move(object));
    sketch.SetCurrentStroke(strokes[2]);
    // Strokes 2, 1 and 0 go onto the stack in that order, which leaves stroke 0 on top. Taking
    // them back therefore returns 0, then 1, the order in which they were drawn. The object itself
    // ends up with no strokes.
    sketch.AddObjectToStack(added);
    EXPECT_EQ(added->GetStrokeCount(), 0);
    EXPECT_EQ(sketch.UndoCount(), 3);
    EXPECT_EQ(sketch.CurrentStroke(), nullptr) << "a stroke on the stack is no longer current";
    // The returned pointer is a temporary and may be the last holder of the stroke, so the raw
    // pointers in the vector serve for comparison only and are not dereferenced after this.
    EXPECT_EQ(sketch.RemoveElementFromStack().get(), strokes[0]);
    EXPECT_EQ(sketch.RemoveElementFromStack().get(), strokes[1]);
    EXPECT_EQ(sketch.UndoCount(), 1);
    sketch.ResetUndoStack();
    EXPECT_TRUE(sketch.UndoStack().empty());
    EXPECT_EQ(sketch.UndoCount(), 0);
}

TEST_F(SketchTest, TheLastStrokeIsTheOneThatEndedLast) {
    Add(100, 300, -100, 1.0, 2.0);
    // The latest stroke sits in the middle of the list, with end times 2, 9 and 4, so neither the
    // first nor the last position gives the right answer by chance.
    CSObject* latest = Add(100, 300, -600, 5.0, 9.0);
    Add(100, 300, -1100, 3.0, 4.0);
    CSObject* object = nullptr;
    CStroke* stroke = nullptr;
    ASSERT_EQ(sketch.FindLastStroke(object, stroke), 1);
    EXPECT_EQ(object, latest);
    EXPECT_EQ(stroke, latest->GetFirstElement());
}

TEST_F(SketchTest, NavigationWrapsRoundTheListAndSkipsTextWhereAsked) {
    CSObject* a = Add(100, 300, -100);
    CSObject* t = Add(100, 300, -600);
    CSObject* c = Add(100, 300, -1100);
    t->m_Type = ObjText;
    struct Case {
        const char* step;
        CSObject* from;
        CSObject* expected;
    };
    // A null start means outside the list: next then gives the first object and prev the last.
    // From an end the step wraps round, c to a and a to c. The non-text rows show t being passed
    // over in both directions.
    const Case cases[] = {
        {"next", a, t},          {"next", c, a},          {"next", nullptr, a},
        {"prev", a, c},          {"prev", nullptr, c},    {"next-non-text", a, c},
        {"next-non-text", c, a}, {"prev-non-text", c, a}, {"prev-non-text", a, c},
    };
    for (const Case& k : cases) {
        const std::string step = k.step;
        CSObject* got = step == "next"            ? sketch.GetNextObject(k.from)
                        : step == "prev"          ? sketch.GetPrevObject(k.from)
                        : step == "next-non-text" ? sketch.GetNextNonTextObject(k.from)
                                                  : sketch.GetPrevNonTextObject(k.from);
        EXPECT_EQ(got, k.expected) << k.step << " from object " << (k.from ? k.from->m_ObjectNumber : -1);
    }
    // The position is advanced by each call, so repeated calls walk the list backwards: c, then a,
    // then c again.
    CSketch::ObjectPos pos = sketch.NullPosition();
    EXPECT_EQ(sketch.StepPrevNonTextObject(pos), c);
    EXPECT_EQ(sketch.StepPrevNonTextObject(pos), a) << "the text between is stepped over";
    EXPECT_EQ(sketch.StepPrevNonTextObject(pos), c) << "round again from the end";
}

TEST_F(SketchTest, AnEmptySketchHasNoObjectToStepTo) {
    EXPECT_EQ(sketch.FirstObject(), nullptr);
    EXPECT_EQ(sketch.LastObject(), nullptr);
    // With nothing in the list, the wrap-round has to end with null and not go on searching.
    EXPECT_EQ(sketch.GetNextObject(nullptr), nullptr);
    EXPECT_EQ(sketch.GetPrevNonTextObject(nullptr), nullptr);
    CSketch::ObjectPos pos = sketch.NullPosition();
    EXPECT_EQ(sketch.StepPrevNonTextObject(pos), nullptr);
    CSObject* object = nullptr;
    CStroke* stroke = nullptr;
    EXPECT_EQ(sketch.FindLastStroke(object, stroke), 0);
    EXPECT_FALSE(sketch.FindNearestStroke({0, 0}, object, stroke)) << "no current object";
}

TEST_F(SketchTest, AReaderOfTheConstSketchFindsWhatItsHolderFinds) {
    CSObject* a = Add(100, 300, -100);
    CSObject* t = Add(100, 300, -600);
    CSObject* c = Add(100, 300, -1100);
    t->m_Type = ObjText;
    sketch.SetCurrentObject(c);
    sketch.SetCurrentStroke(c->GetFirstElement());
    // Calls through this reference pick the const overloads, which are compared with the non-const
    // ones on the same sketch.
    const CSketch& reader = sketch;

    EXPECT_EQ(reader.CurrentObject(), sketch.CurrentObject());
    EXPECT_EQ(reader.CurrentStroke(), sketch.CurrentStroke());
    EXPECT_EQ(reader.FirstObject(), sketch.FirstObject());
    EXPECT_EQ(reader.LastObject(), sketch.LastObject());
    // The casts give the list one element type, which the loop needs to deduce it; the null entry
    // covers a search with no starting object.
    for (const CSObject* from : {static_cast<const CSObject*>(nullptr), static_cast<const CSObject*>(a),
                                 static_cast<const CSObject*>(t), static_cast<const CSObject*>(c)}) {
        const int number = from ? from->m_ObjectNumber : -1;
        EXPECT_EQ(reader.GetNextObject(from), sketch.GetNextObject(from)) << number;
        EXPECT_EQ(reader.GetPrevObject(from), sketch.GetPrevObject(from)) << number;
        EXPECT_EQ(reader.GetNextNonTextObject(from), sketch.GetNextNonTextObject(from)) << number;
        EXPECT_EQ(reader.GetPrevNonTextObject(from), sketch.GetPrevNonTextObject(from)) << number;
        EXPECT_EQ(reader.FindIntersectingObject(from), sketch.FindIntersectingObject(from)) << number;
    }
    // On a stroke, beside one, and far from all.
    for (const CPoint point : {CPoint(200, -600), CPoint(200, -590), CPoint(5000, -5000)}) {
        // The two overloads take different pointer types for their results, hence a separate pair
        // for the reader.
        const CSObject* readObject = nullptr;
        const CStroke* readStroke = nullptr;
        CSObject* object = nullptr;
        CStroke* stroke = nullptr;
        EXPECT_EQ(reader.FindNearestStroke(point, readObject, readStroke),
                  sketch.FindNearestStroke(point, object, stroke));
        EXPECT_EQ(readObject, object) << point.x << ", " << point.y;
        EXPECT_EQ(readStroke, stroke) << point.x << ", " << point.y;
        // Uses the same object variables again. They were just shown to be equal, so the
        // comparison after this call also holds if a search that finds nothing leaves them
        // unchanged.
        EXPECT_EQ(reader.FindObjectInsideOutline(point, readObject),
                  sketch.FindObjectInsideOutline(point, object));
        EXPECT_EQ(readObject, object) << point.x << ", " << point.y;
    }
    const CSObject* found = nullptr;
    const CStroke* foundStroke = nullptr;
    // The comparisons above would also pass if both searches found nothing. This one requires a
    // known hit, the text object's line at y = -600.
    ASSERT_TRUE(reader.FindNearestStroke({200, -600}, found, foundStroke));
    EXPECT_EQ(found, t);
}

TEST_F(SketchTest, OnlyItsOwnObjectsAndStrokesComeBackEditable) {
    CSObject* a = Add(100, 300, -100);
    CSketch other;
    // Made by another sketch, so neither this object nor its stroke may come back from the sketch
    // under test.
    auto foreign = other.NewObject();
    foreign->AddElement(StrokeSynth::Finished(synth.Line({0, 0}, {100, 0})));
    // A stroke that belongs to no object at all.
    CStroke undone;

    // The casts choose between the object and the stroke overload. For the two null calls they are
    // essential, as a bare nullptr would fit either.
    EXPECT_EQ(sketch.Editable(static_cast<const CSObject*>(a)), a);
    EXPECT_EQ(sketch.Editable(static_cast<const CStroke*>(a->GetFirstElement())), a->GetFirstElement());
    EXPECT_EQ(sketch.Editable(static_cast<const CSObject*>(foreign.get())), nullptr);
    EXPECT_EQ(sketch.Editable(static_cast<const CStroke*>(foreign->GetFirstElement())), nullptr);
    EXPECT_EQ(sketch.Editable(static_cast<const CStroke*>(&undone)), nullptr);
    EXPECT_EQ(sketch.Editable(static_cast<const CSObject*>(nullptr)), nullptr);
    EXPECT_EQ(sketch.Editable(static_cast<const CStroke*>(nullptr)), nullptr);
}

} // namespace
