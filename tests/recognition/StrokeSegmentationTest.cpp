#include "recognition/StrokeSegmentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "geometry/Stroke.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/PenFixture.h"
#include "support/StrokeSynth.h"

namespace {

// A stroke with exactly these points, 10 ms apart, as the pen-up sequence
// leaves it (ends flagged).
StrokePtr Exact(const std::vector<CPoint>& points, double t0 = 1.0) {
    auto s = std::make_shared<CStroke>();
    double t = t0;
    for (CPoint p : points) {
        s->AddPoint(p, 5, CTimeStamp(t));
        t += 0.01;
    }
    s->FrontFlag() |= PF_STROKESTART;
    s->BackFlag() |= PF_STROKEEND;
    s->m_PenSize = 5;
    s->UpdateRect();
    return s;
}

std::vector<CStroke*> Pointers(const CSObject& o) {
    std::vector<CStroke*> out;
    for (const StrokePtr& s : o.m_StrokeList)
        out.push_back(s.get());
    return out;
}

// Runs the stroke segmentation of o against its own strokes, as the
// document does when it assesses o.
void SegmentOwn(CSObject& o) {
    o.ResetSegments();
    const std::vector<CStroke*> list = Pointers(o);
    for (CStroke* s : list)
        s->GetSegments(&list);
}

bool HasNodeAt(const CStroke& s, CPoint p) {
    return std::any_of(s.m_PointList.begin(), s.m_PointList.end(),
                       [&](const PPoint& q) { return q.Pt() == p && (q.Flag & PF_NODE); });
}

int CountFlag(const CStroke& s, int flag) {
    return static_cast<int>(std::count_if(s.m_PointList.begin(), s.m_PointList.end(),
                                          [&](const PPoint& q) { return q.Flag & flag; }));
}

class StrokeSegmentationTest : public ::testing::Test {
protected:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
};

TEST_F(StrokeSegmentationTest, SnapDistancesRoundHalfUp) {
    struct Case {
        double start, perp;
        int snap, snap2;
    } cases[] = {{25.0, 15.0, 25, 15}, {24.5, 14.49, 25, 14}, {0.4, 0.5, 0, 1}};
    for (const Case& c : cases) {
        GetSettings().StartEndSnapDist = c.start;
        GetSettings().max_SnapDist2 = c.perp;
        EXPECT_EQ(GetSnapDistance(), c.snap);
        EXPECT_EQ(GetPerpSnapDistance(), c.snap2);
    }
}

// A plus of two strokes of one object: both strokes are cut at the
// crossing, which is a PF_REMOVE point on both.
TEST_F(StrokeSegmentationTest, CrossingStrokesAreCutAtTheCrossing) {
    CSObject o;
    o.AddElement(Exact({{100, -300}, {300, -300}, {500, -300}}));
    o.AddElement(Exact({{301, -100}, {301, -200}, {301, -400}, {301, -500}}));
    SegmentOwn(o);
    const CStroke& bar = *o.m_StrokeList.front();
    const CStroke& stem = *o.m_StrokeList.back();
    EXPECT_TRUE(HasNodeAt(bar, {301, -300}));
    EXPECT_TRUE(HasNodeAt(stem, {301, -300}));
    EXPECT_EQ(bar.m_PointList.size(), 4u);
    EXPECT_EQ(stem.m_PointList.size(), 5u);
    EXPECT_EQ(CountFlag(bar, PF_REMOVE), 1);
    EXPECT_EQ(CountFlag(stem, PF_REMOVE), 1);
    EXPECT_TRUE(messages.Texts().empty());
}

// A crossing that falls on a drawn point marks that point instead of
// adding one.
TEST_F(StrokeSegmentationTest, CrossingOnADrawnPointMarksIt) {
    CSObject o;
    o.AddElement(Exact({{100, -300}, {300, -300}, {500, -300}}));
    o.AddElement(Exact({{300, -100}, {300, -500}}));
    SegmentOwn(o);
    const CStroke& bar = *o.m_StrokeList.front();
    EXPECT_EQ(bar.m_PointList.size(), 3u);
    EXPECT_EQ(CountFlag(bar, PF_REMOVE), 0);
    EXPECT_TRUE(HasNodeAt(bar, {300, -300}));
}

// Synthesised strokes of two different objects: crossings on both, no end
// snapping between them.
TEST_F(StrokeSegmentationTest, OtherObjectsGetCrossingsButNoSnapping) {
    StrokeSynth synth(3);
    CSObject a, b;
    a.AddElement(StrokeSynth::Finished(synth.Line({0, -500}, {1000, -500})));
    synth.PauseBetweenObjects();
    // Crosses a's stroke, and ends 12 short of it further along.
    b.AddElement(StrokeSynth::Finished(synth.Line({200, -300}, {200, -700})));
    b.AddElement(StrokeSynth::Finished(synth.Line({600, -800}, {600, -512})));
    const std::vector<CStroke*> others = Pointers(b);
    a.m_StrokeList.front()->GetSegments(&others);
    const CStroke& crossing = *b.m_StrokeList.front();
    const CStroke& shortStem = *b.m_StrokeList.back();
    EXPECT_EQ(CountFlag(crossing, PF_REMOVE), 1);
    EXPECT_EQ(CountFlag(*a.m_StrokeList.front(), PF_REMOVE), 1);
    EXPECT_EQ(CountFlag(shortStem, PF_REMOVE), 0);
    EXPECT_EQ(shortStem.m_EndPoint, CPoint(600, -512));
}

// T junction: the stem stops 12 short of the bar, more than
// MinNodeDistThis from any node: the perpendicular foot becomes its end and
// a node of the bar.
TEST_F(StrokeSegmentationTest, PerpendicularSnapJoinsAShortStem) {
    CSObject o;
    o.AddElement(Exact({{0, -500}, {250, -500}, {500, -500}, {750, -500}, {1000, -500}}));
    o.AddElement(Exact({{500, -800}, {500, -700}, {500, -600}, {500, -512}}));
    SegmentOwn(o);
    const CStroke& bar = *o.m_StrokeList.front();
    const CStroke& stem = *o.m_StrokeList.back();
    EXPECT_EQ(stem.m_EndPoint, CPoint(500, -500));
    EXPECT_TRUE(stem.m_PointList.back().Flag & PF_REMOVE);
    EXPECT_TRUE(stem.m_PointList.back().Flag & PF_STROKEEND);
    EXPECT_TRUE(HasNodeAt(bar, {500, -500})); // a drawn point of the bar
}

TEST_F(StrokeSegmentationTest, PerpendicularSnapStopsAtTheSetting) {
    struct Case {
        int gap;
        bool joined;
    } cases[] = {{15, true}, {16, false}};
    for (const Case& c : cases) {
        CSObject o;
        o.AddElement(Exact({{0, -500}, {400, -500}, {1000, -500}}));
        o.AddElement(Exact({{520, -800}, {520, -700}, {520, -600}, {520, -500 - c.gap}}));
        SegmentOwn(o);
        EXPECT_EQ(o.m_StrokeList.back()->m_EndPoint == CPoint(520, -500), c.joined) << c.gap;
        EXPECT_EQ(HasNodeAt(*o.m_StrokeList.front(), {520, -500}), c.joined) << c.gap;
    }
}

// Two strokes whose ends are within StartEndSnapDist: the end of the other
// stroke is extended to the first stroke's end point, and both are nodes.
TEST_F(StrokeSegmentationTest, NearEndsAreJoined) {
    struct Case {
        CPoint start;
        bool joined;
    } cases[] = {{{415, -115}, true}, {{400, -125}, true}, {{418, -118}, false}};
    for (const Case& c : cases) {
        CSObject o;
        o.AddElement(Exact({{100, -100}, {250, -100}, {400, -100}}));
        o.AddElement(
            Exact({c.start, {c.start.x + 150, c.start.y - 150}, {c.start.x + 300, c.start.y - 300}}));
        SegmentOwn(o);
        const CStroke& second = *o.m_StrokeList.back();
        EXPECT_EQ(second.m_StartPoint == CPoint(400, -100), c.joined) << c.start.x << "," << c.start.y;
        if (c.joined) {
            const PPoint& p = second.m_PointList.front();
            EXPECT_EQ(p.Flag & (PF_NODE | PF_REMOVE | PF_STROKESTART), PF_NODE | PF_REMOVE | PF_STROKESTART);
            EXPECT_TRUE(o.m_StrokeList.front()->m_PointList.back().Flag & PF_NODE);
        }
    }
}

// A stroke whose ends come within snap of each other and that is longer
// than 4 x snap is closed by a copy of its start; one that is too short, or
// that already crosses itself near both ends, is not.
TEST_F(StrokeSegmentationTest, ClosingAStrokeThatAlmostMeetsItself) {
    struct Case {
        std::vector<CPoint> points;
        bool closed;
    } cases[] = {
        {{{100, -100}, {400, -100}, {400, -400}, {100, -400}, {100, -110}}, true},
        {{{100, -100}, {125, -100}, {125, -125}, {100, -125}, {90, -112}}, false}, // length 91
        {{{100, -100}, {100, -130}}, false},                                       // too few points
        {{{100, -100}, {400, -100}, {100, -110}}, false}, // three points: never against itself
    };
    for (const Case& c : cases) {
        CSObject o;
        o.AddElement(Exact(c.points));
        SegmentOwn(o);
        const CStroke& s = *o.m_StrokeList.front();
        EXPECT_EQ(s.m_EndPoint == s.m_StartPoint, c.closed) << c.points.size();
        if (c.closed) {
            EXPECT_EQ(s.m_PointList.back().Flag & (PF_NODE | PF_REMOVE), PF_NODE | PF_REMOVE);
            EXPECT_NEAR(s.m_PointList.back().Time.GetSeconds(), 1.05, 1e-3);
        }
    }
}

// A rectangle drawn from its top left corner whose pen runs on past the
// start beside the first edge: closed where the tail comes nearest the
// start, the start drawn out to that place and the tail cut there. Not
// when the tail crosses the stroke, when it stays farther off than the snap
// distance, nor when what runs on is no short tail.
TEST_F(StrokeSegmentationTest, ATailBesideItsStartClosesWhereItComesNearest) {
    const std::vector<CPoint> round{{100, -100}, {400, -100}, {400, -400}, {100, -400}};
    struct Case {
        const char* what;
        std::vector<CPoint> tail;
        bool closed;
        CPoint at;
    } cases[] = {
        {"8 units beside", {{108, -108}, {300, -108}}, true, {108, -108}},
        // Cut at the crossing instead, the start left as drawn.
        {"crossing the first edge", {{108, -108}, {200, -92}, {300, -92}}, false, {100, -100}},
        {"30 units off", {{130, -130}, {300, -130}}, false, {100, -100}},
        {"a long tail", {{108, -108}, {390, -108}, {390, -250}}, false, {100, -100}},
    };
    for (const Case& c : cases) {
        std::vector<CPoint> points = round;
        points.insert(points.end(), c.tail.begin(), c.tail.end());
        CSObject o;
        o.AddElement(Exact(points));
        SegmentOwn(o);
        const CStroke& s = *o.m_StrokeList.front();
        const PPoint& first = s.m_PointList.front();
        EXPECT_EQ(first.Pt(), c.at) << c.what;
        EXPECT_EQ((first.Flag & PF_REMOVE) != 0, c.closed) << c.what;
        if (!c.closed) continue;
        EXPECT_TRUE(first.Flag & PF_STROKESTART) << c.what;
        EXPECT_FALSE(std::next(s.m_PointList.begin())->Flag & PF_STROKESTART) << c.what;
        // The same place is a node on the tail, which runs on to the end.
        EXPECT_EQ(std::count_if(std::next(s.m_PointList.begin()), s.m_PointList.end(),
                                [&](const PPoint& p) { return p.Pt() == c.at && (p.Flag & PF_NODE); }),
                  1)
            << c.what;
        EXPECT_EQ(s.m_PointList.back().Pt(), c.tail.back()) << c.what;
        o.ResetSegments();
        EXPECT_EQ(o.m_StrokeList.front()->m_PointList.size(), points.size()) << c.what;
    }
    EXPECT_TRUE(messages.Texts().empty());
}

// A dot (a stroke the thinning left at one point) at the end of or on a
// line of its object is nothing to compare, and it has no direction for the
// hatch test to compare: no box, and the line is cut as before.
TEST_F(StrokeSegmentationTest, ADotInTheObjectIsNotCompared) {
    CSObject o;
    o.AddElement(Exact({{100, -100}, {600, -100}}));
    o.AddElement(Exact({{600, -100}}));
    o.AddElement(Exact({{300, -100}}));
    o.AddElement(Exact({{100, -200}, {600, -200}}));
    for (const StrokePtr& s : o.m_StrokeList) {
        s->m_StartPoint = s->m_PointList.front().Pt();
        s->m_EndPoint = s->m_PointList.back().Pt();
    }
    SegmentOwn(o);
    EXPECT_EQ(o.m_StrokeList.front()->m_PointList.size(), 2u);
    EXPECT_EQ(o.DetectHatch(), 0);
    EXPECT_EQ(o.m_StrokeList.back()->GetDirection(), 90.0);
    EXPECT_EQ(std::next(o.m_StrokeList.begin())->get()->GetDirection(), -1.0);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// The same through the pen-up sequence: dots drawn at both ends of a line
// join its object, the one that comes back to its first point thinned to a
// single point; assessing the object, then Update Objects and Update
// Relations, show no box.
TEST_F(StrokeSegmentationTest, DotsAtTheEndsOfALineShowNoBox) {
    CPendrixDoc doc;
    FakeViews views;
    doc.AttachViews(&views);
    const std::vector<CStroke> strokes = LoadPenFixture("dots/dots-at-line-ends.txt");
    ASSERT_EQ(strokes.size(), 5u);
    for (const CStroke& s : strokes)
        ASSERT_TRUE(doc.Editor().PenUp(s).accepted);
    CSObject* line = doc.Sketch().CurrentObject();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetStrokeCount(), 3);
    doc.AssessObject(line, line->m_Type);
    EXPECT_EQ(line->m_Type, ObjLine);
    doc.OnUpdateAllObjects();
    doc.OnUpdateAllRelations();
    EXPECT_EQ(line->m_Type, ObjLine);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    doc.AttachViews(nullptr);
}

TEST_F(StrokeSegmentationTest, SelfCrossingStrokeIsCutAtItsCrossing) {
    CSObject o;
    // An alpha: the tail crosses the first edge.
    o.AddElement(Exact({{100, -300}, {500, -300}, {500, -100}, {300, -100}, {300, -500}}));
    SegmentOwn(o);
    const CStroke& s = *o.m_StrokeList.front();
    EXPECT_EQ(
        std::count_if(s.m_PointList.begin(), s.m_PointList.end(),
                      [](const PPoint& p) { return p.Pt() == CPoint(300, -300) && (p.Flag & PF_NODE); }),
        2);
}

// The user's points come back after every segmentation, and a second run
// gives exactly what the first gave.
TEST_F(StrokeSegmentationTest, SegmentingTwiceKeepsTheUsersPoints) {
    StrokeSynth synth(11);
    CSObject o;
    o.AddElement(StrokeSynth::Finished(synth.Rectangle({100, -100}, {700, -500})));
    synth.PauseWithinObject();
    o.AddElement(StrokeSynth::Finished(synth.Line({400, -50}, {400, -560})));
    synth.PauseWithinObject();
    o.AddElement(StrokeSynth::Finished(synth.Polyline({{50, -300}, {500, -300}, {500, -488}})));
    std::vector<PPointList> drawn;
    for (const StrokePtr& s : o.m_StrokeList)
        drawn.push_back(s->m_PointList);

    SegmentOwn(o);
    std::vector<PPointList> first;
    for (const StrokePtr& s : o.m_StrokeList)
        first.push_back(s->m_PointList);
    SegmentOwn(o);
    size_t k = 0;
    int added = 0;
    for (const StrokePtr& s : o.m_StrokeList) {
        ASSERT_EQ(s->m_PointList.size(), first[k].size());
        auto a = first[k].begin();
        for (const PPoint& p : s->m_PointList) {
            EXPECT_EQ(p.Pt(), a->Pt());
            EXPECT_EQ(p.Flag, a->Flag);
            ++a;
        }
        added += CountFlag(*s, PF_REMOVE);
        ++k;
    }
    EXPECT_GT(added, 0);

    o.ResetSegments();
    k = 0;
    for (const StrokePtr& s : o.m_StrokeList) {
        ASSERT_EQ(s->m_PointList.size(), drawn[k].size());
        auto d = drawn[k].begin();
        for (const PPoint& p : s->m_PointList) {
            EXPECT_EQ(p.Pt(), d->Pt());
            EXPECT_EQ(p.Time, d->Time);
            // Only the node mark may have been added to a drawn point.
            EXPECT_EQ(p.Flag & ~PF_NODE, d->Flag & ~PF_NODE);
            ++d;
        }
        EXPECT_TRUE(s->m_PointList.front().Flag & PF_STROKESTART);
        EXPECT_TRUE(s->m_PointList.back().Flag & PF_STROKEEND);
        ++k;
    }
}

TEST_F(StrokeSegmentationTest, FailuresShowTheirMessages) {
    CStroke s;
    EXPECT_EQ(s.CloseToInterSect(2), 1);
    EXPECT_EQ(s.GetInnerDist({0, 0}, {1, 1}), -1);
    EXPECT_EQ(s.PreviousSelfIntersection(), 0);
    const std::vector<CStroke*> none;
    s.GetSegments(&none);
    CStroke one = *Exact({{0, 0}, {10, 0}});
    EXPECT_EQ(one.CloseToInterSect(3), 1);
    EXPECT_EQ(one.GetInnerDist({0, 0}, {5, 5}), -1);
    one.ExchangePtList(PPointList());
    EXPECT_EQ(one.m_PointList.size(), 2u);
    const std::vector<std::string> expected = {
        "Error in: CSegment::CloseToInterSect(int flag)\nList is empty",
        "Error in: CStroke::GetInnerDist()\nThe List is empty",
        "Error in: CStroke::PreviousSelfIntersection()\nThe List is empty!",
        "Error in: CStroke::GetSegments\nStroke list is empty!",
        "Error in: CSegment::CloseToInterSect(int flag)\nNo valid argument passed",
        "Error in: CStroke::GetInnerDist()\nOne of the points is not in this strokes's pointlist",
        "Error in CStroke::ExchangePtList(CList<PPoint, PPoint&> *pPPointList)\nPoint List is empty!",
    };
    EXPECT_EQ(messages.Texts(), expected);
}

TEST_F(StrokeSegmentationTest, CloseToInterSectMeasuresThePathToTheNearestNode) {
    struct Case {
        int nodeAt; // index of the inner node, -1 none
        int flag;
        int answer;
    } cases[] = {{1, 2, 1}, {2, 2, 0}, {3, 4, 1}, {2, 4, 0}, {-1, 2, 0}, {-1, 4, 0}};
    for (const Case& c : cases) {
        // Points 0, 50, 100, 150, 200 along x.
        StrokePtr s = Exact({{0, 0}, {50, 0}, {100, 0}, {150, 0}, {200, 0}});
        auto it = s->m_PointList.begin();
        if (c.nodeAt >= 0) s->FlagOf(std::next(it, c.nodeAt)) |= PF_NODE;
        EXPECT_EQ(s->CloseToInterSect(c.flag), c.answer) << c.nodeAt << " " << c.flag;
    }
}

TEST_F(StrokeSegmentationTest, InsertPointAfterTheFirstMatch) {
    StrokePtr s = Exact({{0, 0}, {10, 0}, {20, 0}, {10, 0}});
    PPoint x;
    x.X = 15;
    EXPECT_EQ(s->InsertPointAfter(x, {10, 0}), 1);
    EXPECT_EQ(std::next(s->m_PointList.begin(), 2)->X, 15);
    EXPECT_EQ(s->InsertPointAfter(x, {10, 0}), 1); // the first already has X behind it
    EXPECT_EQ(std::prev(s->m_PointList.end())->X, 15);
    EXPECT_EQ(s->InsertPointAfter(x, {15, 0}), 0);
    EXPECT_EQ(s->InsertPointAfter(x, {99, 0}), 0);
}

// A stroke whose start runs into its own body: the start is prolonged
// onto it, and the body gets the same point.
TEST_F(StrokeSegmentationTest, FindVectorIntersectionClosesOntoTheBody) {
    StrokePtr s = Exact({{300, -130}, {300, -200}, {300, -400}, {100, -400}, {100, -100}, {500, -100}});
    EXPECT_EQ(s->FindVectorIntersection(), 1);
    EXPECT_EQ(s->m_PointList.front().Pt(), CPoint(300, -100));
    EXPECT_EQ(s->m_PointList.front().Flag, PF_NODE | PF_STROKESTART | PF_REMOVE);
    EXPECT_TRUE(HasNodeAt(*s, {300, -100}));
    EXPECT_EQ(s->m_PointList.size(), 8u);
    StrokePtr tooShort = Exact({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(tooShort->FindVectorIntersection(), 0);
}

} // namespace
