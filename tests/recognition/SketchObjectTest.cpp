/*
 * Exercises a sketch object as the holder of shared strokes: what it derives from them (time span,
 * rectangle, linearity, direction, length), how it shares, copies and releases them, and how it
 * moves, resets and draws. Strokes come from a synthesiser and are finished before they are added,
 * since the object works on completed strokes. Most tests use a bare object; moving needs a
 * document, because the sheet and the view limit it. Errors are reported as message texts, which
 * the tests capture and compare word for word and in order.
 */
#include "recognition/SketchObject.h"

#include <gtest/gtest.h>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Canvas.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

// Makes a finished straight stroke with a chosen pen and chosen times in seconds. The pen width is
// set on the synthesiser itself and so also applies to strokes drawn from it later. The times are
// set last, replacing those the synthesiser gave.
StrokePtr Timed(StrokeSynth& synth, CPoint a, CPoint b, double t0, double t1, int pen = 5) {
    synth.penSize = pen;
    auto s = StrokeSynth::Finished(synth.Line(a, b));
    StrokeSynth::SetTimes(*s, t0, t1);
    return s;
}

TEST(SketchObjectTest, NewObjectHasTheDefaults) {
    CSObject o;
    EXPECT_EQ(o.m_Type, -1);
    EXPECT_EQ(o.m_PrevType, -1);
    EXPECT_EQ(o.m_Color, 0xF28769u);
    EXPECT_EQ(o.m_Direction, -1.0);
    EXPECT_EQ(o.m_Orientation, -1.0);
    // Both axes are inverted, left 20000 beyond right 0 and top 0 beyond bottom -20000. Taking
    // minima and maxima against such a rectangle yields the first stroke's own bounds, with no
    // special case for an empty object.
    EXPECT_EQ(o.m_Rect, CRect(20000, 0, 0, -20000));
    EXPECT_EQ(o.m_Interpretation, "No Interpretation assigned");
    EXPECT_EQ(o.m_Location, "No Location assigned");
    EXPECT_EQ(o.m_Active, 1);
    EXPECT_EQ(o.m_NeedsAssessment, 1);
    EXPECT_EQ(o.m_Weight, 100);
    EXPECT_EQ(o.m_PenWidth, 6);
    EXPECT_EQ(o.m_LineWidth, 8);
    EXPECT_EQ(o.m_Colors[4], 0xECEAFFu);
    EXPECT_EQ(o.m_Description.Type, -1);
}

TEST(SketchObjectTest, TimeSpanFollowsTheStrokesInAnyOrder) {
    StrokeSynth synth(3);
    CSObject o;
    o.AddElement(Timed(synth, {100, -100}, {300, -100}, 5.0, 6.0));
    EXPECT_DOUBLE_EQ(o.m_StartTime.GetSeconds(), 5.0);
    EXPECT_DOUBLE_EQ(o.m_EndTime.GetSeconds(), 6.0);
    // Added second but drawn earlier: the start moves back to 2.0 while the end stays at 6.0. The
    // span is thus a minimum and a maximum over the strokes, not the times of the first and last
    // in the list.
    o.AddElement(Timed(synth, {100, -200}, {300, -200}, 2.0, 3.0));
    EXPECT_DOUBLE_EQ(o.m_StartTime.GetSeconds(), 2.0);
    EXPECT_DOUBLE_EQ(o.m_EndTime.GetSeconds(), 6.0);
    EXPECT_EQ(o.GetStrokeCount(), 2);
}

TEST(SketchObjectTest, RectangleIsInflatedByHalfTheWidestPen) {
    struct Case {
        int pens[2];
        int inflation;
    };
    // Half the widest pen is rounded up: 5 gives 3 and 1 gives 1, while 8 gives 4 and 0 gives 0.
    // The row {2, 8} has its widest pen on the second stroke, so looking at the first alone would
    // fail.
    const Case cases[] = {{{5, 1}, 3}, {{1, 1}, 1}, {{2, 8}, 4}, {{0, 0}, 0}};
    for (const Case& c : cases) {
        StrokeSynth synth(1);
        CSObject o;
        auto first = Timed(synth, {100, -100}, {400, -100}, 1.0, 2.0, c.pens[0]);
        auto second = Timed(synth, {100, -300}, {400, -300}, 2.5, 3.0, c.pens[1]);
        o.AddElement(first);
        o.AddElement(second);
        const int r = o.UpdateGeometry();
        EXPECT_EQ(r, c.inflation);
        // The first stroke brings its hit rectangle (inflated by its pen),
        // the others their plain rectangles; then all of it by r.
        CRect expected = first->GetHitRect();
        // Top is the smaller y in these rectangles. Both lines run from x = 100 to 400, so the
        // second one, at y = -300, extends the expected rectangle in this direction only.
        expected.top = std::min(expected.top, second->m_Rect.top);
        expected.InflateRect(r, r);
        EXPECT_EQ(o.m_Rect, expected);
        // The start is taken from the first stroke and the end from the last, in list order.
        EXPECT_EQ(o.m_StartPoint, CPoint(100, -100));
        EXPECT_EQ(o.m_EndPoint, CPoint(400, -300));
    }
}

TEST(SketchObjectTest, LinearityOfStrokeCentres) {
    StrokeSynth synth(5);
    // Without jitter the stroke centres lie exactly where the table puts them, which the exact
    // results below need.
    synth.jitter = 0;
    struct Case {
        std::vector<int> centresY; // strokes 200 apart along x, centres at these y
        double expected;
    };
    const Case cases[] = {
        {{-500, -500, -500}, 1.0},       // collinear, equally spaced
        {{-500, -500, -500, -500}, 1.0}, // four on a line
        {{-500, -500}, 0.0},             // two strokes are never linear
    };
    for (const Case& c : cases) {
        CSObject o;
        int x = 100;
        for (int y : c.centresY) {
            // A vertical stroke 80 high has its centre at y, so the table can state the centres
            // directly.
            o.AddElement(StrokeSynth::Finished(synth.Line({x, y + 40}, {x, y - 40})));
            x += 200;
        }
        EXPECT_DOUBLE_EQ(o.Linearity(), c.expected) << c.centresY.size() << " strokes";
    }
    // A centre far off the line counts its deviation, capped at 1.
    CSObject bent;
    // The centres are at y = -500, -100 and -500. The middle one lies 400 off the line through its
    // neighbours, far enough for the deviation to reach its cap and the result to be 0 and not
    // negative.
    bent.AddElement(StrokeSynth::Finished(synth.Line({100, -460}, {100, -540})));
    bent.AddElement(StrokeSynth::Finished(synth.Line({300, -60}, {300, -140})));
    bent.AddElement(StrokeSynth::Finished(synth.Line({500, -460}, {500, -540})));
    EXPECT_DOUBLE_EQ(bent.Linearity(), 0.0);
}

TEST(SketchObjectTest, DirectionOfAClosedObjectIsNeverCached) {
    StrokeSynth synth(2);
    CSObject o;
    o.AddElement(StrokeSynth::Finished(synth.Rectangle({100, -100}, {400, -300})));
    // With start and end on the same point there is no bearing to compute. The answer is -1, the
    // same value a new object holds in m_Direction, and a second call has to give it again.
    ASSERT_EQ(o.m_StartPoint, o.m_EndPoint);
    EXPECT_EQ(o.GetDirection(), -1.0);
    EXPECT_EQ(o.GetDirection(), -1.0);
    CSObject line;
    // From y = -100 to 0 is upwards on the sheet, hence north. Bearings run clockwise from there,
    // so the line to the right below gives 90.
    line.AddElement(StrokeSynth::Finished(synth.Line({100, -100}, {100, 0})));
    EXPECT_DOUBLE_EQ(line.GetDirection(), 0.0); // due north
    CSObject east;
    east.AddElement(StrokeSynth::Finished(synth.Line({100, -100}, {400, -100})));
    EXPECT_DOUBLE_EQ(east.GetDirection(), 90.0);
}

TEST(SketchObjectTest, AssignmentSharesStrokesAndCopyDuplicatesThem) {
    StrokeSynth synth(4);
    CSObject source;
    source.m_ObjectNumber = 7;
    source.AddElement(StrokeSynth::Finished(synth.Line({100, -100}, {400, -100})));
    synth.PauseWithinObject();
    source.AddElement(StrokeSynth::Finished(synth.Line({100, -200}, {400, -200})));
    source.m_Annotations = {"river"};
    source.m_Annotation = "river";
    source.m_Interpretation = "a river";

    CSObject shared;
    shared = source;
    ASSERT_EQ(shared.GetStrokeCount(), 2);
    auto a = source.m_StrokeList.begin();
    auto b = shared.m_StrokeList.begin();
    // Compares the pointers themselves: after an assignment both objects list the very same
    // strokes, so a change to a stroke through one is seen through the other. The count asserted
    // above keeps the second iterator in range.
    for (; a != source.m_StrokeList.end(); ++a, ++b)
        EXPECT_EQ(a->get(), b->get());
    EXPECT_EQ(shared.m_Interpretation, "a river");
    EXPECT_EQ(shared.m_Annotations, source.m_Annotations);
    EXPECT_TRUE(shared.m_Annotation.empty()); // the current annotation is not taken over

    CSObject copy;
    copy.Copy(source);
    ASSERT_EQ(copy.GetStrokeCount(), 2);
    a = source.m_StrokeList.begin();
    b = copy.m_StrokeList.begin();
    for (; a != source.m_StrokeList.end(); ++a, ++b) {
        EXPECT_NE(a->get(), b->get());
        // The sizes have to match first, because the three-iterator form of std::equal reads the
        // second list without checking its end.
        ASSERT_EQ((*a)->m_PointList.size(), (*b)->m_PointList.size());
        EXPECT_TRUE(std::equal((*a)->m_PointList.begin(), (*a)->m_PointList.end(), (*b)->m_PointList.begin(),
                               [](const PPoint& p, const PPoint& q) { return p.X == q.X && p.Y == q.Y; }));
        EXPECT_EQ((*b)->m_pObject, &source); // copies keep the source's owner
        EXPECT_EQ((*b)->m_ObjectNumber, 7);
    }
}

TEST(SketchObjectTest, StrokesOutliveAnObjectThatSharedThem) {
    StrokeSynth synth(9);
    auto keeper = std::make_unique<CSObject>();
    // Observes the stroke without keeping it alive, so it can tell when the last holder has let
    // go.
    std::weak_ptr<CStroke> watch;
    {
        auto gone = std::make_unique<CSObject>();
        auto s = StrokeSynth::Finished(synth.Line({100, -100}, {400, -100}));
        watch = s;
        gone->AddElement(s);
        // The strokes are shared with the keeper, not moved: both objects list them now, but the
        // back pointer names the keeper as owner.
        keeper->AddObject(gone.get());
        EXPECT_EQ(s->m_pObject, keeper.get());
        gone->RemoveAllElements(); // lets go; the keeper still lists it
    }
    // The local pointer and the first object went with the scope, which leaves the keeper as the
    // one holder.
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(keeper->GetStrokeCount(), 1);
    keeper.reset();
    EXPECT_TRUE(watch.expired()); // the last holder freed it, once
}

TEST(SketchObjectTest, MoveByStaysInsideTheSheet) {
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    StrokeSynth synth(6);
    auto object = doc.Sketch().NewObject();
    object->AddElement(StrokeSynth::Finished(synth.Line({100, -100}, {400, -300})));
    CSObject* o = doc.Sketch().AddObject(std::move(object));
    // A copy, so that it still holds the original rectangle after the moves.
    const CRect start = o->m_Rect;
    struct Case {
        CPoint offset;
        bool moves;
    };
    // The offsets add up from row to row. After (50, -50) the line runs from x = 150 and y = -150;
    // -200 would take it to x = -50, and +200 to y = 50, both off the sheet. A refused move must
    // leave the points alone. The last row undoes the second, which brings the object back to its
    // start.
    const Case cases[] = {
        {{0, 0}, false},   {{50, -50}, true},   {{-200, 0}, false},                      // left of x = 0
        {{0, 200}, false}, {{20000, 0}, false}, {{0, -20000}, false}, {{-50, 50}, true}, // back again
    };
    for (const Case& c : cases) {
        const CPoint before = o->GetFirstElement()->m_PointList.front().Pt();
        EXPECT_EQ(o->MoveBy(c.offset, &doc.Sketch(), doc.GetActiveView(), 0), c.moves)
            << c.offset.x << "," << c.offset.y;
        const CPoint after = o->GetFirstElement()->m_PointList.front().Pt();
        EXPECT_EQ(after, c.moves ? before + c.offset : before);
        // Derives the rectangle afresh from the moved points, so the comparison after the loop
        // reflects where the strokes really are.
        o->UpdateGeometry();
    }
    EXPECT_EQ(o->m_Rect, start);
    // With the view check, the moved rectangle must also stay in the view.
    FakeViews views;
    // The lowest point is at y = -300, so moving down by 100 passes the view's edge at -350.
    // Moving right by 10 takes the line to x = 410, well within 450.
    views.visible = CRect(0, -350, 450, 0);
    doc.AttachViews(&views);
    EXPECT_FALSE(o->MoveBy({0, -100}, &doc.Sketch(), doc.GetActiveView(), 1));
    EXPECT_TRUE(o->MoveBy({10, 0}, &doc.Sketch(), doc.GetActiveView(), 1));
    // The same offset that has just succeeded is refused now, though x = 420 would still fit: the
    // formal view alone blocks the move.
    views.formal = true;
    EXPECT_FALSE(o->MoveBy({10, 0}, &doc.Sketch(), doc.GetActiveView(), 1));
    doc.AttachViews(nullptr);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(SketchObjectTest, StrokeListErrorsAreReported) {
    ScopedMessageCapture messages;
    StrokeSynth synth(1);
    CSObject o;
    auto s = StrokeSynth::Finished(synth.Line({100, -100}, {400, -100}));
    auto stranger = StrokeSynth::Finished(synth.Line({100, -200}, {400, -200}));
    EXPECT_EQ(o.RemoveElement(stranger.get()), nullptr); // empty list: nothing to say
    EXPECT_TRUE(messages.Texts().empty());
    o.AddElement(s);
    EXPECT_EQ(o.RemoveElement(stranger.get()), nullptr);
    EXPECT_EQ(o.RemoveElement(nullptr), nullptr);
    EXPECT_EQ(o.GetStrokeCount(), 1);
    EXPECT_EQ(o.RemoveLastElement(), s);
    // Taking the last stroke from an empty list returns null without a message, whereas the two
    // calls below each report the empty list.
    EXPECT_EQ(o.RemoveLastElement(), nullptr);
    o.UpdateGeometry();
    o.SimplifyObject();
    const std::vector<std::string> expected = {
        "Error in: CSObject::RemoveElement(CStroke* pStroke)",
        "Error in: CSObject::RemoveElement(CStroke* pStroke)",
        "Error in: CSObject::UpdateGeometry()\nList is Empty",
        "Error in: CSObject::SimplifyObject()\nList is Empty",
    };
    EXPECT_EQ(messages.Texts(), expected);
}

TEST(SketchObjectTest, AffiliationsAndTheirMessages) {
    ScopedMessageCapture messages;
    CSObject text, house, other;
    // Each side records the other by a call of its own, with its own affiliation type.
    text.AddAffiliatedObject(0, &house);
    house.AddAffiliatedObject(1, &text);
    EXPECT_TRUE(text.IsAffiliatedWith(&house));
    EXPECT_FALSE(text.IsAffiliatedWith(&other));
    EXPECT_TRUE(messages.Texts().empty());
    text.AddAffiliatedObject(0, nullptr);
    text.RemoveAffiliatedObject(nullptr);
    text.RemoveAffiliatedObject(&other);
    // A removal that succeeds is silent. Of the calls from the null add onwards, four report:
    // adding null, removing null, removing an object that was not affiliated, and searching for
    // null.
    text.RemoveAffiliatedObject(&house);
    EXPECT_FALSE(text.IsAffiliatedWith(&house));
    EXPECT_FALSE(text.IsAffiliatedWith(nullptr));
    const std::vector<std::string> expected = {
        "Error in: CSObject::AddAffiliatedObject(int AffiliationType, CSObject* pObject)\nNULL ptr detected!",
        "Error in: CSObject::AddAffiliatedObject(int AffiliationType, CSObject* pObject)\nFunction should "
        "not be "
        "passed a NULL ptr!",
        "Error in: CSObject::AddAffiliatedObject(int AffiliationType, CSObject* pObject)\nObject not found!",
        "Error in: CSObject::IsAffiliatedWith(CSObject* pObject)\nSearch for a NULL ptr!?!",
    };
    EXPECT_EQ(messages.Texts(), expected);
}

TEST(SketchObjectTest, ResetAnalysisClearsWhatTheAnalysisDerived) {
    StrokeSynth synth(8);
    CSObject o;
    o.AddElement(StrokeSynth::Finished(synth.Line({100, -100}, {400, -100})));
    // Fills the derived fields with values unlike their defaults, so that each check after the
    // reset shows a real change.
    o.m_Type = ObjRegion;
    o.m_Weight = 30;
    o.m_Completeness = {100, 100, 0, 0, 100, 0, 0};
    o.m_Interpretation = "lake";
    o.m_Segments.resize(3);
    o.m_Regions.resize(1);
    o.m_Kernels.resize(2);
    o.m_Length = 12.0;
    o.m_Simplified = 1;
    o.ResetAnalysis(ObjUnclassified);
    EXPECT_EQ(o.m_Type, -1);
    EXPECT_EQ(o.m_Weight, 100);
    EXPECT_EQ(o.m_Completeness, (std::array<int, 7>{}));
    EXPECT_EQ(o.m_Interpretation, NoInterpretationText);
    EXPECT_TRUE(o.m_Segments.empty());
    EXPECT_TRUE(o.m_Regions.empty());
    EXPECT_TRUE(o.m_Kernels.empty());
    EXPECT_EQ(o.m_Length, 0.0);
    EXPECT_EQ(o.m_Simplified, 0);
    EXPECT_EQ(o.m_NeedsAssessment, 1);
    // The reset clears the stored length but keeps the strokes, so the length is worked out again
    // from the line of 300 units. The stale 12.0 would fail here.
    EXPECT_GT(o.GetLength(), 290.0);
}

TEST(SketchObjectTest, DrawsEveryStrokeInItsColour) {
    StrokeSynth synth(2);
    CSObject o;
    o.AddElement(StrokeSynth::Finished(synth.Line({100, -100}, {400, -100})));
    o.AddElement(StrokeSynth::Finished(synth.Polyline({{100, -200}, {200, -300}, {400, -200}})));
    // Set after the strokes were added, so the colour has to reach those already in the list.
    o.SetColor(0x123456);
    RecordingCanvas dc;
    o.Draw(dc);
    const auto lines = dc.CallsOf(RecordingCanvas::Op::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& call : lines)
        EXPECT_EQ(call.pen.color, 0x123456u);
    // Drops the first pass, so that the widths checked next belong to the highlighted drawing
    // alone.
    dc.Clear();
    o.DrawHighlighted(dc, SelectionColor, 9);
    for (const auto& call : dc.CallsOf(RecordingCanvas::Op::Polyline))
        EXPECT_EQ(call.pen.width, 9);
    EXPECT_EQ(o.GetFirstElement()->m_Color, 0x123456u); // restored after highlighting
}

} // namespace
