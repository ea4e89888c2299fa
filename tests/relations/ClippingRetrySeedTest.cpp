// The clipping's retries move outlines by amounts drawn from the outlines
// themselves, never from the clock: the same sketch processed at two times
// of day gives the same relations, value for value.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "document/PendrixDoc.h"
#include "geometry/Region.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "relations/Relation.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

namespace {

// Every value a relation computes, with the common regions' points.
std::vector<double> RelationValues(CPendrixDoc& doc) {
    std::vector<double> v;
    for (CSRelation* r : doc.Network().AllRelations()) {
        auto* b = dynamic_cast<CSBinRelation*>(r);
        if (!b) continue;
        v.push_back(b->m_Topology);
        v.push_back(b->GetIntersectionArea());
        v.insert(v.end(), b->m_MetricValues.begin(), b->m_MetricValues.end());
        for (const auto& m : {b->DMA, b->DMB})
            for (const auto& column : m)
                v.insert(v.end(), column.begin(), column.end());
        v.push_back(b->m_InsideLengthA);
        v.push_back(b->m_InsideLengthB);
        v.push_back(b->m_CommonBoundary);
        for (const CSRegion& part : b->m_IntersectionRegions)
            for (const PPoint& p : part.m_PointList) {
                v.push_back(p.X);
                v.push_back(p.Y);
            }
        for (const CClosenessBuffer* w : {&b->m_WorkRegionA, &b->m_WorkRegionB})
            for (const CPoint& p : w->GetPoints()) {
                v.push_back(p.x);
                v.push_back(p.y);
            }
    }
    return v;
}

// Blocks that share edges and corners, which only the retries clip, and a
// mixed sketch about them; processed under the clock at time.
std::vector<double> ProcessAt(const UtcTime& time, int* retried) {
    Clock::SetFixedUtc(time);
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    doc.AttachViews(&views);
    SketchPen pen(doc, 11);
    pen.Rect({1000, -1000}, {1600, -1500}, true);
    pen.Rect({1600, -1100}, {2100, -1700}, true);
    pen.Rect({1300, -1500}, {1900, -2000}, true);
    pen.Circle({2400, -1400}, 300, true);
    pen.Line({{700, -1300}, {2800, -1350}}, true);
    DrawMixedSketch(pen, 16, 9);
    doc.OnUpdateAllObjects();
    doc.OnUpdateAllRelations();
    std::vector<double> values = RelationValues(doc);
    // How many pairs of blocks touch without overlapping: their clipping
    // went through the retries.
    *retried = 0;
    for (CSRelation* r : doc.Network().AllRelations())
        if (auto* b = dynamic_cast<CSBinRelation*>(r); b && b->GetPairType() == PairRegionRegion && !b->m_IntersectionRegions.empty() &&
                                             b->GetIntersectionArea() < 700)
            ++*retried;
    doc.AttachViews(nullptr);
    return values;
}

TEST(ClippingRetrySeed, SameSketchAtTwoTimesOfDayGivesTheSameRelations) {
    ScopedAppFolder folder;
    int retriedMorning = 0, retriedEvening = 0;
    const std::vector<double> morning = ProcessAt(UtcTime{2026, 3, 2, 8, 15, 7, 0}, &retriedMorning);
    const std::vector<double> evening = ProcessAt(UtcTime{2026, 11, 23, 21, 48, 53, 0}, &retriedEvening);
    Clock::SetFixedUtc(std::nullopt);
    EXPECT_GE(retriedMorning, 1);
    ASSERT_EQ(morning.size(), evening.size());
    for (size_t k = 0; k < morning.size(); ++k)
        ASSERT_EQ(morning[k], evening[k]) << "value " << k;
}

TEST(ClippingRetrySeed, TheRetriesMoveTheSameOutlinesTheSameWay) {
    // Two squares sharing an edge: the exact clipping gives nothing, the
    // moved outlines a sliver, the same one at any time.
    auto square = [](int x, int y, int side) {
        CSRegion r;
        for (const CPoint& p : std::vector<CPoint>{{x, y}, {x + side, y}, {x + side, y - side}, {x, y - side}, {x, y}})
            r.AddPoint(p);
        return r;
    };
    std::vector<std::vector<CPoint>> results;
    for (const UtcTime& t : {UtcTime{2026, 1, 1, 0, 0, 0, 0}, UtcTime{2026, 6, 30, 23, 59, 59, 0}}) {
        Clock::SetFixedUtc(t);
        CSRegion a = square(0, 0, 100), b = square(100, 0, 100);
        std::list<CSRegion> parts;
        a.IntersectRegion(b, &parts);
        std::vector<CPoint> pts;
        for (const CSRegion& p : parts)
            for (const PPoint& q : p.m_PointList)
                pts.push_back(q.Pt());
        results.push_back(pts);
    }
    Clock::SetFixedUtc(std::nullopt);
    EXPECT_EQ(results[0], results[1]);
}

} // namespace
