#include "recognition/StrokeAnalyser.h"

#include <cmath>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "geometry/Geometry.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"

namespace {

class StrokeAnalyserTest : public ::testing::Test {
protected:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    StrokeSynth synth{11};

    // A finished stroke from a to b drawn from t0 to t1 seconds.
    StrokePtr Stroke(CPoint a, CPoint b, double t0, double t1) {
        auto s = StrokeSynth::Finished(synth.Line(a, b));
        StrokeSynth::SetTimes(*s, t0, t1);
        return s;
    }
    // An object of one stroke, made and listed by the document.
    CSObject* Object(CPoint a, CPoint b, double t0, double t1, int type = ObjUnclassified) {
        auto o = doc.Sketch().NewObject();
        o->AddElement(Stroke(a, b, t0, t1));
        o->m_Type = type;
        return doc.Sketch().AddObject(std::move(o));
    }
};

TEST_F(StrokeAnalyserTest, TimeComponent) {
    CSObject* o = Object({100, -1000}, {500, -1000}, 10.0, 11.0);
    struct Case {
        double s0, s1;
        double value;
        bool decisive;
    };
    const Case cases[] = {
        {11.5, 12.0, 1.0, true},   // 0.5 s after the end
        {12.2, 13.0, 0.25, false}, // 1.2 s: graded 1 - 1.2 / 1.6
        {13.0, 14.0, 0.0, false},  // 2.0 s: beyond twice the span
        {11.0, 12.0, 1.0, true},   // starts as the object ends
        {9.0, 9.5, 1.0, true},     // ends 0.5 s before the object starts
        {8.0, 9.2, 0.5, false},    // ends 0.8 s before: the earlier side is strict
        {9.0, 10.0, 1.0, true},    // ends as the object starts
        {10.5, 10.8, 1.0, false},  // overlaps
    };
    for (const Case& c : cases) {
        CStroke s = *Stroke({700, -500}, {900, -500}, c.s0, c.s1);
        bool decisive = false;
        const double t = GetTimeComponent(s, *o, GetSettings(), decisive);
        EXPECT_NEAR(t, c.value, 1e-9) << c.s0 << " .. " << c.s1;
        EXPECT_EQ(decisive, c.decisive) << c.s0 << " .. " << c.s1;
    }
    // A gap of exactly max_TimeSpan is still decisive after the object, not
    // before it.
    GetSettings().max_TimeSpan = 0.5;
    bool decisive = false;
    CStroke after = *Stroke({700, -500}, {900, -500}, 11.5, 12.0);
    EXPECT_EQ(GetTimeComponent(after, *o, GetSettings(), decisive), 1.0);
    EXPECT_TRUE(decisive);
    CStroke before = *Stroke({700, -500}, {900, -500}, 9.0, 9.5);
    EXPECT_DOUBLE_EQ(GetTimeComponent(before, *o, GetSettings(), decisive), 0.5);
    EXPECT_FALSE(decisive);
}

TEST_F(StrokeAnalyserTest, PointComponentGradesByTheClosestEndPair) {
    CSObject* o = Object({100, -1000}, {500, -1000}, 10.0, 11.0);
    // Later stroke, 100 from the object's end, far from its strokes.
    auto s = Stroke({600, -1000}, {900, -1000}, 13.0, 14.0);
    bool decisive = true;
    const double v = GetPointComponent(*s, *o, GetSettings(), decisive);
    const CRect hit = s->GetHitRect();
    const double D = GetDistance(hit.TopLeft(), hit.BottomRight()) +
                     GetDistance(o->m_Rect.TopLeft(), o->m_Rect.BottomRight());
    EXPECT_FALSE(decisive);
    EXPECT_NEAR(v, 1.0 - 100.0 / D, 1e-9);
    EXPECT_FALSE(StrokeBelongsToObject(*s, *o)); // time 0: the mean stays below 0.5

    // The same pair for an earlier stroke has the factor 0.5.
    auto early = Stroke({600, -1000}, {900, -1000}, 5.0, 6.0);
    const double ve = GetPointComponent(*early, *o, GetSettings(), decisive);
    EXPECT_NEAR(ve, 0.5 * (1.0 - 100.0 / D), 1e-9);

    // Near the object's stroke (not its ends): graded by that distance.
    auto touching = Stroke({300, -900}, {300, -1100}, 13.0, 14.0);
    const double vt = GetPointComponent(*touching, *o, GetSettings(), decisive);
    EXPECT_FALSE(decisive);
    const CRect th = touching->GetHitRect();
    const double Dt = GetDistance(th.TopLeft(), th.BottomRight()) +
                      GetDistance(o->m_Rect.TopLeft(), o->m_Rect.BottomRight());
    EXPECT_NEAR(vt, 1.0 - 100.0 / Dt, 1e-9);

    // Within max_SnapDist of an end point, or of a stroke: decisive.
    auto snap = Stroke({501, -1000}, {900, -1300}, 13.0, 14.0);
    EXPECT_DOUBLE_EQ(GetPointComponent(*snap, *o, GetSettings(), decisive), 1.0);
    EXPECT_TRUE(decisive);
    auto onLine = Stroke({300, -1006}, {300, -1400}, 13.0, 14.0);
    EXPECT_DOUBLE_EQ(GetPointComponent(*onLine, *o, GetSettings(), decisive), 1.0);
    EXPECT_TRUE(decisive);
}

TEST_F(StrokeAnalyserTest, AssignmentDecidesCurrentEarlierOrNew) {
    struct Step {
        const char* what;
        CPoint a, b;
        double pause; // seconds after the previous stroke
        int answer;
        int objects;
    };
    const Step steps[] = {
        {"first stroke of the sketch", {100, -1000}, {500, -1000}, 0.0, 1, 1},
        {"0.5 s later, apart", {700, -1200}, {1000, -1200}, 0.5, 2, 1},
        {"1.2 s later, 1 unit from the end", {1001, -1200}, {1300, -1400}, 1.2, 2, 1},
        {"2 s later, 100 from the end, alone", {1400, -1400}, {1700, -1400}, 2.0, 3, 2},
        {"5 s later, at the first object's start", {95, -1002}, {90, -1300}, 5.0, 4, 2},
        {"overlapping the current object in time, far away", {8000, -8000}, {8400, -8000}, -1.5, 2, 2},
    };
    double t = 1.0;
    for (const Step& s : steps) {
        t += s.pause;
        auto stroke = Stroke(s.a, s.b, t, t + 0.5);
        t += 0.5;
        const int answer = AssignStrokeToObject(doc.Sketch(), stroke);
        EXPECT_EQ(answer, s.answer) << s.what;
        EXPECT_EQ(doc.Sketch().GetObjectCount(), s.objects) << s.what;
        ASSERT_NE(doc.Sketch().CurrentObject(), nullptr);
        EXPECT_TRUE(doc.Sketch().CurrentObject()->HasStroke(stroke.get())) << s.what;
        EXPECT_EQ(stroke->m_State, 1);
        EXPECT_EQ(stroke->m_pObject, doc.Sketch().CurrentObject());
    }
    EXPECT_EQ(doc.Sketch().CurrentObject(), doc.Sketch().FirstObject());
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(StrokeAnalyserTest, TheLatestAcceptingObjectWins) {
    CSObject* older = Object({100, -1000}, {500, -1000}, 1.0, 2.0);
    CSObject* newer = Object({900, -1000}, {510, -1000}, 3.0, 4.0);
    CSObject* current = Object({5000, -5000}, {5400, -5000}, 5.0, 6.0);
    doc.Sketch().SetCurrentObject(current);
    // Both ends lie within the snap distance of both objects' ends.
    auto s = Stroke({505, -1005}, {505, -1400}, 20.0, 21.0);
    EXPECT_EQ(AssignStrokeToObject(doc.Sketch(), s), 4);
    EXPECT_EQ(doc.Sketch().CurrentObject(), newer);
    EXPECT_EQ(older->GetStrokeCount(), 1);
    EXPECT_EQ(newer->GetStrokeCount(), 2);
}

TEST_F(StrokeAnalyserTest, SearchEndsAfterOnePassOverTextAndUnacceptingObjects) {
    Object({100, -100}, {300, -100}, 1.0, 2.0, ObjText);
    Object({100, -300}, {300, -300}, 2.5, 3.0, ObjText);
    CSObject* far = Object({9000, -9000}, {9500, -9000}, 3.5, 4.0);
    doc.Sketch().SetCurrentObject(far);
    auto s = Stroke({4000, -4000}, {4400, -4000}, 30.0, 31.0);
    EXPECT_EQ(AssignStrokeToObject(doc.Sketch(), s), 3);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 4);
    EXPECT_EQ(doc.Sketch().CurrentObject(), doc.Sketch().LastObject());
    // With nothing but text besides the current object the answer is the same.
    ScopedAppFolder other;
    CPendrixDoc textOnly;
    auto t1 = textOnly.Sketch().NewObject();
    t1->AddElement(Stroke({100, -100}, {300, -100}, 1.0, 2.0));
    t1->m_Type = ObjText;
    textOnly.Sketch().AddObject(std::move(t1));
    auto cur = textOnly.Sketch().NewObject();
    cur->AddElement(Stroke({6000, -6000}, {6300, -6000}, 2.5, 3.0));
    textOnly.Sketch().SetCurrentObject(textOnly.Sketch().AddObject(std::move(cur)));
    EXPECT_EQ(AssignStrokeToObject(textOnly.Sketch(), Stroke({3000, -3000}, {3300, -3000}, 30.0, 31.0)), 3);
}

TEST_F(StrokeAnalyserTest, OverlappingTimeAlwaysJoinsWithEqualWeights) {
    CSObject* o = Object({100, -1000}, {500, -1000}, 10.0, 12.0);
    doc.Sketch().SetCurrentObject(o);
    const CPoint far[] = {{9000, -9000}, {5000, -200}, {200, -9800}};
    for (CPoint p : far) {
        auto s = Stroke(p, p + CPoint(300, -100), 10.5, 11.0);
        EXPECT_TRUE(StrokeBelongsToObject(*s, *o));
    }
    GetSettings().m_TimeWeight = 0.5; // the weights decide: not any more
    auto s = Stroke({9000, -9000}, {9300, -9100}, 10.5, 11.0);
    EXPECT_FALSE(StrokeBelongsToObject(*s, *o));
}

TEST_F(StrokeAnalyserTest, AnAnswerOutsideOneToFourIsReportedAndTheStrokeKept) {
    auto s = Stroke({100, -1000}, {500, -1000}, 1.0, 2.0);
    EXPECT_EQ(doc.Editor().CheckAnalyserAnswer(7, s), 3);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Something went wrong in the Stroke Analyzer (OnLButtonUp)");
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    EXPECT_TRUE(doc.Sketch().FirstObject()->HasStroke(s.get()));
    EXPECT_EQ(doc.Editor().CheckAnalyserAnswer(0, s), 2); // already in an object: it stays there
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 1);
    EXPECT_EQ(doc.Editor().CheckAnalyserAnswer(4, s), 4);
}

// ---- the erase gesture ----

struct Cross {
    const char* what;
    CPoint a, b, c, e;
    int gesture;
};

TEST_F(StrokeAnalyserTest, EraseGestureShapes) {
    // Chords of 300 at 45 and 135 degrees crossing at (1000, -1000).
    const Cross cases[] = {
        {"45/135 at the midpoints", {894, -1106}, {1106, -894}, {894, -894}, {1106, -1106}, 1},
        {"135/45, drawn the other way", {1106, -894}, {894, -1106}, {1106, -1106}, {894, -894}, 1},
        {"first stroke at 90 degrees", {850, -1000}, {1150, -1000}, {1000, -850}, {1000, -1150}, 0},
        {"crossing at 30 percent of the first", {936, -1064}, {1148, -852}, {894, -894}, {1106, -1106}, 0},
        {"lengths too different", {894, -1106}, {1106, -894}, {950, -950}, {1050, -1050}, 0},
        {"not crossing", {894, -1106}, {1106, -894}, {1200, -894}, {1412, -1106}, 0},
        {"too flat a turn", {894, -1106}, {1106, -894}, {860, -1050}, {1140, -950}, 0},
    };
    for (const Cross& c : cases) {
        CSObject o;
        o.AddElement(StrokeSynth::Finished(synth.Line(c.a, c.b)));
        o.AddElement(StrokeSynth::Finished(synth.Line(c.c, c.e)));
        int flag = -1;
        EXPECT_EQ(IsEraseGesture(o, flag), c.gesture) << c.what;
        EXPECT_EQ(flag, c.gesture) << c.what;
    }
    CSObject one;
    one.AddElement(StrokeSynth::Finished(synth.Line({894, -1106}, {1106, -894})));
    int flag = -1;
    EXPECT_EQ(IsEraseGesture(one, flag), 0);
    EXPECT_EQ(flag, 0);
}

class EraseGestureTest : public StrokeAnalyserTest {
protected:
    FakeViews views;
    void SetUp() override { doc.AttachViews(&views); }
    void TearDown() override { doc.AttachViews(nullptr); }

    // A rectangle object, then (seconds later) two crossing strokes of 300
    // centred on centre, 0.3 s apart, all through the pen-up sequence.
    StrokeOutcome DrawRectangleAndCross(CPoint centre) {
        EXPECT_TRUE(doc.Editor().PenUp(synth.Rectangle({500, -500}, {1500, -1200})).accepted);
        synth.PauseBetweenObjects();
        synth.Pause(2.0);
        EXPECT_TRUE(
            doc.Editor().PenUp(synth.Line(centre + CPoint(-106, -106), centre + CPoint(106, 106))).accepted);
        synth.Pause(0.3);
        return doc.Editor().PenUp(synth.Line(centre + CPoint(-106, 106), centre + CPoint(106, -106)));
    }
};

TEST_F(EraseGestureTest, ACrossOverACornerErasesTheObjectUnderIt) {
    const StrokeOutcome out = DrawRectangleAndCross({500, -500});
    EXPECT_TRUE(out.erased);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    EXPECT_EQ(doc.Sketch().CurrentObject(), nullptr);
    EXPECT_EQ(doc.Sketch().UndoCount(), 1); // the rectangle's stroke, for Redo
    ASSERT_EQ(doc.Sketch().UndoStack().size(), 1u);
    EXPECT_EQ(doc.Sketch().UndoStack().back()->m_pObject, nullptr);
    EXPECT_EQ(views.forgotten.size(), 2u);
    EXPECT_TRUE(CheckStrokeOwners(doc).empty()) << CheckStrokeOwners(doc);
    // Redo brings the rectangle back as an object with its old number.
    doc.OnRedoButton();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    EXPECT_EQ(doc.Sketch().FirstObject()->m_ObjectNumber, 0);
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(EraseGestureTest, ACrossOverTheMiddleOfALongSideFindsNoVictim) {
    // The thinned rectangle keeps only its corners: no point lies under the cross.
    const StrokeOutcome out = DrawRectangleAndCross({1000, -500});
    EXPECT_TRUE(out.erased);
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    EXPECT_EQ(doc.Sketch().FirstObject()->GetStrokeCount(), 1);
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
    EXPECT_EQ(doc.Sketch().CurrentObject(), nullptr);
}

TEST_F(EraseGestureTest, ACrossOverNothingErasesOnlyItself) {
    EXPECT_TRUE(doc.Editor().PenUp(synth.Line({894, -1106}, {1106, -894})).accepted);
    synth.Pause(0.3);
    const StrokeOutcome out = doc.Editor().PenUp(synth.Line({894, -894}, {1106, -1106}));
    EXPECT_TRUE(out.erased);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
    // The next stroke starts a new object.
    synth.Pause(0.3);
    EXPECT_EQ(doc.Editor().PenUp(synth.Line({3000, -3000}, {3300, -3000})).answer, 1);
}

TEST_F(EraseGestureTest, WithoutViewsTheGestureStillErases) {
    doc.AttachViews(nullptr);
    const StrokeOutcome out = DrawRectangleAndCross({500, -500});
    EXPECT_TRUE(out.erased);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    EXPECT_EQ(doc.Sketch().UndoCount(), 1);
}

// The narrowed search for an earlier object against testing every object,
// on a hand-drawn map and the strokes drawn into it after: strokes that end
// near an object's end, near or across several objects, inside a region,
// labels written over roads and lines, circles closed past their start,
// strokes drawn at once after the last (the time decides) and after a
// pause, with objects moved, turned and pasted between them. The maps are
// drawn by other hands (pen seeds and jitters) with other objects.
struct HandMap {
    uint32_t pen;
    int jitter;
    int objects;
    uint32_t seed;
};
class NarrowedAssignment : public testing::TestWithParam<HandMap> {};
INSTANTIATE_TEST_SUITE_P(Maps, NarrowedAssignment,
                         testing::Values(HandMap{41, 1, 40, 5}, HandMap{142, 2, 71, 101}, HandMap{146, 0, 75, 105},
                                         HandMap{154, 2, 43, 113}, HandMap{168, 1, 57, 127}));
TEST_P(NarrowedAssignment, TheSameObjectTakesEachStrokeAsWhenEveryObjectIsTested) {
    const HandMap& map = GetParam();
    SketchDocument sketch;
    SketchPen pen(sketch.doc, map.pen);
    pen.synth.jitter = map.jitter;
    DrawHandMap(pen, map.objects, map.seed);
    CPendrixDoc& doc = sketch.doc;
    StrokeSynth& synth = pen.synth;
    int earlier = 0, compared = 0;
    auto compare = [&](const CStroke& stroke, bool text) {
        auto narrowed = std::make_shared<CStroke>(stroke);
        auto every = std::make_shared<CStroke>(stroke);
        CSObject* fast = EarlierObjectTaking(doc.Sketch(), *narrowed, text, true);
        CSObject* slow = EarlierObjectTaking(doc.Sketch(), *every, text, false);
        ASSERT_EQ(fast, slow) << "stroke " << compared;
        EXPECT_EQ(narrowed->m_StartPoint, every->m_StartPoint);
        EXPECT_EQ(narrowed->m_EndPoint, every->m_EndPoint);
        ++compared;
        if (fast) ++earlier;
    };
    auto draw = [&](const CStroke& stroke, bool text = false) {
        compare(stroke, text);
        const int mode = doc.Editor().Mode();
        if (text) doc.Editor().SetMode(ModeWrite);
        doc.Editor().PenUp(stroke);
        doc.Editor().SetMode(mode);
    };
    std::vector<CSObject*> objects;
    for (const auto& o : doc.Sketch().Objects())
        objects.push_back(o.get());
    ASSERT_GE(objects.size(), 30u);
    for (size_t k = 0; k < 36; ++k) {
        const CSObject& o = *objects[(k * 7) % objects.size()];
        const CSObject& other = *objects[(k * 11 + 3) % objects.size()];
        const CRect r = o.m_Rect.NormalizedCopy();
        const int near = static_cast<int>(k % 6) * 9; // 0 to 45 units off
        if (k % 3 == 0)
            synth.PauseBetweenObjects();
        else if (k % 3 == 1)
            synth.PauseWithinObject();
        switch (k % 9) {
        case 0: // from near one object's end to near another's
            draw(synth.Polyline(
                {o.m_EndPoint + CPoint(near, -near), other.m_StartPoint + CPoint(-near, near)}));
            break;
        case 1: // ending just outside the rectangle
            draw(synth.Polyline({CPoint(r.left - 300, r.top - 200), CPoint(r.left - near, r.top + 10)}));
            break;
        case 2: // across several objects
            draw(synth.Polyline(
                {CPoint(r.left - 500, r.CenterPoint().y), CPoint(r.right + 2500, r.CenterPoint().y + 90)}));
            break;
        case 3: // a label over a road or line
            draw(synth.ZigZag(CPoint(r.CenterPoint().x - 60, r.CenterPoint().y), 2, 30, 70), true);
            break;
        case 4: // a circle closed past its start, round an object
            draw(synth.Circle(r.CenterPoint(), std::max(r.Width(), r.Height()) / 2 + near));
            break;
        case 5: // inside a region
            draw(synth.Polyline({r.CenterPoint(), r.CenterPoint() + CPoint(40, -30)}));
            break;
        case 6: // a second label stroke next to the last
            draw(synth.ZigZag(CPoint(r.right + near, r.top), 2, 30, 70), true);
            break;
        case 7: // the current object moved, then a stroke at its new place
            if (CSObject* current = doc.Sketch().CurrentObject()) {
                doc.Editor().MoveCurrentObject(CSize(600, -400));
                const CRect moved = current->m_Rect.NormalizedCopy();
                draw(synth.Polyline({CPoint(moved.right + near, moved.bottom),
                                     CPoint(moved.right + 400, moved.bottom + 300)}));
            }
            break;
        default: // the current object copied and pasted, then touched
            if (CSObject* current = doc.Sketch().CurrentObject()) {
                doc.OnEditCopy();
                doc.OnEditPaste();
                if (CSObject* pasted = doc.Sketch().CurrentObject(); pasted && pasted != current) {
                    const CRect at = pasted->m_Rect.NormalizedCopy();
                    draw(synth.Polyline({CPoint(at.left - 200, at.top - 200),
                                         CPoint(at.left + near / 3, at.top + near / 3)}));
                }
            }
            break;
        }
    }
    EXPECT_GE(compared, 30);
    EXPECT_GE(earlier, 3) << "some strokes go to an earlier object";
}

} // namespace

// ---- labels and drawing keep to themselves ----

// Strokes drawn through the document's pen-up, labels in Write mode.
class KindsOfStrokesTest : public ::testing::Test {
public:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    StrokeSynth synth{5};

    void Draw(const std::vector<CStroke>& strokes, bool text) {
        doc.Editor().SetMode(text ? ModeWrite : ModeSketch);
        for (size_t k = 0; k < strokes.size(); ++k) {
            if (k > 0) synth.Pause(0.3);
            EXPECT_TRUE(doc.Editor().PenUp(strokes[k]).accepted);
        }
        doc.Editor().SetMode(ModeSketch);
    }
    std::vector<CStroke> Label(CPoint at, int letters) {
        std::vector<CStroke> out;
        for (int k = 0; k < letters; ++k) {
            if (k > 0) synth.Pause(0.3);
            out.push_back(synth.ZigZag(at + CSize(60 * k, 0), 4, 12, 50));
        }
        return out;
    }
    std::vector<CStroke> Hatch(CPoint at) {
        std::vector<CStroke> out;
        for (int k = 0; k < 5; ++k) {
            if (k > 0) synth.Pause(0.3);
            out.push_back(synth.Line(at + CSize(80 * k, 0), at + CSize(80 * k + 200, 250)));
        }
        return out;
    }
};

// A label written across a line, over a hatch or inside a region close to
// its outline is an object of its own: the drawn object keeps its strokes
// and is no text. So is a line drawn through a label right after it.
TEST_F(KindsOfStrokesTest, ALabelAndTheDrawingUnderItStayTwoObjects) {
    struct Case {
        const char* name;
        std::function<void(KindsOfStrokesTest&)> draw;
        size_t drawnStrokes;
        bool labelFirst;
    };
    const Case cases[] = {
        {"a label across a line",
         [](KindsOfStrokesTest& t) {
             t.Draw({t.synth.Line({1000, -2000}, {2500, -2000})}, false);
             t.synth.PauseBetweenObjects();
             t.Draw(t.Label({1500, -2030}, 4), true);
         },
         1, false},
        {"a label written on over the line's end",
         [](KindsOfStrokesTest& t) {
             t.Draw({t.synth.Line({1000, -2000}, {1500, -2000})}, false);
             t.synth.PauseBetweenObjects();
             t.Draw(t.Label({1495, -2010}, 3), true);
         },
         1, false},
        {"a label over a hatch",
         [](KindsOfStrokesTest& t) {
             t.Draw(t.Hatch({1000, -3000}), false);
             t.synth.PauseBetweenObjects();
             t.Draw(t.Label({1100, -2875}, 5), true);
         },
         5, false},
        {"a label inside a region, begun at its outline",
         [](KindsOfStrokesTest& t) {
             t.Draw({t.synth.Circle({2000, -2000}, 500)}, false);
             t.synth.PauseBetweenObjects();
             t.Draw(t.Label({2495, -2000}, 3), true);
         },
         1, false},
        {"a line drawn through a label right after it",
         [](KindsOfStrokesTest& t) {
             t.Draw(t.Label({1500, -2030}, 4), true);
             t.synth.Pause(0.3);
             t.Draw({t.synth.Line({1400, -2000}, {2500, -2000})}, false);
         },
         1, true},
    };
    for (const Case& c : cases) {
        doc.ClearSketch();
        c.draw(*this);
        ASSERT_EQ(doc.Sketch().GetObjectCount(), 2) << c.name;
        CSObject* first = doc.Sketch().FirstObject();
        CSObject* last = doc.Sketch().LastObject();
        CSObject* label = c.labelFirst ? first : last;
        CSObject* drawn = c.labelFirst ? last : first;
        EXPECT_EQ(label->m_Type, ObjText) << c.name;
        EXPECT_NE(drawn->m_Type, ObjText) << c.name;
        EXPECT_EQ(drawn->GetStrokeCount(), static_cast<int>(c.drawnStrokes)) << c.name;
        doc.OnUpdateAllObjects();
        EXPECT_EQ(label->m_Type, ObjText) << c.name;
        EXPECT_TRUE(drawn->m_Type == ObjLine || drawn->m_Type == ObjRegion) << c.name << ": " << drawn->m_Type;
        synth.PauseBetweenObjects();
    }
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// The letters of one label written in two goes join each other, not the
// road they are written across.
TEST_F(KindsOfStrokesTest, ALabelWrittenOnLaterJoinsTheLabel) {
    Draw({synth.Line({1000, -2000}, {2500, -2000})}, false);
    synth.PauseBetweenObjects();
    Draw(Label({1500, -2030}, 2), true);
    synth.Pause(1.2);
    Draw(Label({1620, -2030}, 2), true);
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(doc.Sketch().FirstObject()->GetStrokeCount(), 1);
    EXPECT_EQ(doc.Sketch().LastObject()->GetStrokeCount(), 4);
    EXPECT_EQ(doc.Sketch().LastObject()->m_Type, ObjText);
}

// A large region drawn round a small object, its ends near the object's
// end but not touching it, is an object of its own; one drawn through the
// object still joins it.
TEST_F(KindsOfStrokesTest, ARegionDrawnRoundAnObjectDoesNotJoinIt) {
    Draw({synth.Line({3000, -3000}, {3300, -3100})}, false);
    synth.PauseBetweenObjects();
    // D / SnapFactor is about 140 units: the loop's start lies 100 from
    // the line's end, outside the snap distances of the strokes.
    Draw({synth.Polyline({{3300, -3200}, {4000, -3200}, {4000, -2000}, {2000, -2000}, {2000, -4000},
                          {3300, -4000}, {3310, -3210}})},
         false);
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(doc.Sketch().FirstObject()->GetStrokeCount(), 1);
    EXPECT_EQ(doc.Sketch().LastObject()->GetStrokeCount(), 1);
}

// Drawn through the object, with the same ends, the region joins it.
TEST_F(KindsOfStrokesTest, ARegionDrawnThroughAnObjectJoinsIt) {
    Draw({synth.Line({3000, -3000}, {3300, -3100})}, false);
    synth.PauseBetweenObjects();
    Draw({synth.Polyline({{3300, -3200}, {4000, -3200}, {4000, -2000}, {3150, -2000}, {3150, -3300},
                          {2000, -3300}, {2000, -4000}, {3300, -4000}, {3310, -3210}})},
         false);
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    EXPECT_EQ(doc.Sketch().FirstObject()->GetStrokeCount(), 2);
}
