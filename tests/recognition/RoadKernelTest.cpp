// Roads drawn by hand as two parallel strokes (recorded pen input under
// tests/data/roads), and the centre line the kernels make of them.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "geometry/Line.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/PenFixture.h"

namespace {

std::vector<CPoint> PointsOf(const CSLine& line) {
    std::vector<CPoint> out;
    for (const PPoint& p : line.m_PointList)
        out.push_back(p.Pt());
    return out;
}

CSLine Line(const std::vector<CPoint>& points) {
    CSLine l;
    for (CPoint p : points)
        l.AddPoint(p);
    return l;
}

// Every one of these roads starts one of its strokes with a short hook of
// the pen (or, in road-09, with a first edge bent off the road's direction),
// so the first two midpoints of a centre line run against the road. The
// centre line's extension takes its walking direction from the whole
// midline, so the hook no longer sends it back along the partner stroke to
// the far end (which left two or three overlapping kernels): each road gives
// one kernel. In road-03 the hook's midpoint and the extension's first point
// make an exact reversal, a turn of 180 degrees that the split at sharp
// turns cuts off like any other, without a box.
TEST(RoadKernelTest, HandDrawnRoadsGiveCentreLinesBetweenTheStrokes) {
    struct Case {
        const char* file;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"roads/road-01.txt", {}},
        {"roads/road-02.txt", {}},
        {"roads/road-03.txt", {}},
        {"roads/road-04.txt", {}},
        {"roads/road-05.txt", {}},
        {"roads/road-06.txt", {}},
        {"roads/road-07.txt", {}},
        {"roads/road-08.txt", {}},
        {"roads/road-09.txt", {}},
        {"roads/road-10.txt", {}},
        {"roads/road-11.txt", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScopedAppFolder folder;
        ScopedMessageCapture messages;
        CPendrixDoc doc;
        FakeViews views;
        doc.AttachViews(&views);
        const std::vector<CStroke> strokes = LoadPenFixture(c.file);
        ASSERT_EQ(strokes.size(), 3u);
        // The two strokes of the road, then one far away that assesses it.
        ASSERT_TRUE(doc.Editor().PenUp(strokes[0]).accepted);
        CSObject* road = doc.Sketch().CurrentObject();
        ASSERT_TRUE(doc.Editor().PenUp(strokes[1]).accepted);
        ASSERT_EQ(doc.Sketch().CurrentObject(), road);
        ASSERT_TRUE(doc.Editor().PenUp(strokes[2]).accepted);
        ASSERT_NE(doc.Sketch().CurrentObject(), road);

        EXPECT_EQ(road->m_Type, ObjLine);
        ASSERT_EQ(road->m_OutlineLines.size(), 2u);
        EXPECT_EQ(road->m_Kernels.size(), 1u);
        // Each kernel point is a midpoint between the strokes, its pen size
        // half the distance across.
        for (const CSLine& k : road->m_Kernels)
            for (const PPoint& p : k.m_PointList)
                for (const CSLine& stroke : road->m_OutlineLines)
                    EXPECT_LE(stroke.GetMinDistance(p.Pt(), 0), p.PenSize + 2.0);
        EXPECT_EQ(messages.Texts(), c.messages);
        doc.AttachViews(nullptr);
    }
}

TEST(RoadKernelTest, HookAtTheStartKeepsTheCentreLineOnTheRoad) {
    ScopedAppFolder folder;
    // The first stroke starts with a 10-unit hook against its direction;
    // its probe lands ahead of the next one, so the first two midpoints
    // point back along the road. The extension at the start still walks the
    // way the road runs: it adds the partner's start and stops, instead of
    // walking the partner to its far end and back.
    CSLine hooked = Line({{10, 5}, {0, 0}, {1000, 0}});
    CSLine straight = Line({{0, -100}, {500, -100}, {1000, -100}});
    std::list<CSLine> out;
    EXPECT_EQ(hooked.IsParallel(straight, out), 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(PointsOf(out.front()), (std::vector<CPoint>{{0, -50}, {36, -48}, {0, -50}, {1000, -50}}));
}

} // namespace
