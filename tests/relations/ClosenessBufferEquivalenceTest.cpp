// The closeness buffers of a metric run written into one work region again
// and again, against a fresh work region for each: a buffer is written into
// the nodes the region had, and must leave the region as a fresh one is
// left (points with every field, their polygon copy, area, orientation),
// with the same ratio to the last bit, whatever the region held before.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/Region.h"
#include "platform/Clock.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "relations/RelationMetric.h"
#include "support/DocTestSupport.h"
#include "support/RelatedHandMap.h"
#include "support/SketchPen.h"

namespace {

using FullPoint = std::tuple<int32_t, int32_t, int32_t, int32_t, uint32_t>;

struct Buffer {
    uint64_t ratio = 0;
    std::vector<FullPoint> points;
    std::vector<std::pair<int32_t, int32_t>> array;
    uint64_t area = 0;
    int orientation = 0;
};

Buffer Take(double ratio, CSRegion& work) {
    Buffer b;
    b.ratio = std::bit_cast<uint64_t>(ratio);
    for (const PPoint& p : work.m_PointList)
        b.points.emplace_back(p.X, p.Y, p.PenSize, p.Flag, p.Time.GetWord());
    for (const PtArray& p : work.GetPointArray())
        b.array.emplace_back(p.x, p.y);
    // Asked last: an empty buffer is measured here again.
    b.orientation = work.GetOrientation();
    b.area = std::bit_cast<uint64_t>(work.GetArea());
    return b;
}

bool operator==(const Buffer& a, const Buffer& b) {
    return a.ratio == b.ratio && a.points == b.points && a.array == b.array && a.area == b.area &&
           a.orientation == b.orientation;
}

TEST(ClosenessBufferEquivalence, OneWorkRegionWrittenAgainAndAgainIsLeftAsAFreshOne) {
    GetSettings().m_SaveOnExit = 0;
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0});
    CPendrixDoc doc;
    FakeViews views;
    doc.AttachViews(&views);
    SketchPen sketch(doc, 41);
    sketch.synth.jitter = 1;
    DrawMap(sketch, 50, 3);
    sketch.Finish();
    doc.OnUpdateAllObjects();
    doc.ProcessRelations();

    // Distances out and in, small and large; a region left with a long
    // buffer, a short one, or none before each.
    const double distances[] = {0.5, 3, 17.25, 150, 900, 4321.5, -2, -20, -75};
    int compared = 0, filled = 0;
    {
        CBufferBaseScope run;
        CSRegion shared;
        for (const auto& o : doc.Sketch().Objects()) {
            if (o->m_Type != ObjRegion && o->m_Type != ObjLine) continue;
            for (double d : distances) {
                CSRegion fresh;
                const Buffer want = Take(GetBufferRatio(o.get(), d, fresh), fresh);
                const Buffer got = Take(GetBufferRatio(o.get(), d, shared), shared);
                EXPECT_TRUE(got == want) << "object " << o->m_ID << ", distance " << d;
                ++compared;
                if (!want.points.empty()) ++filled;
            }
        }
    }
    doc.AttachViews(nullptr);
    Clock::SetFixedUtc(std::nullopt);
    EXPECT_GT(compared, 300);
    EXPECT_GT(filled, compared * 3 / 4);
}

// Hand-drawn maps with their relations made on one thread and on several:
// every closeness of two objects apart and the buffer the relation keeps
// are those GetBufferRatio gives outside a metric run, in a region of its
// own, at the relation's least distance, to the last bit.
class ClosenessOnHandMaps : public testing::TestWithParam<HandMap> {};

TEST_P(ClosenessOnHandMaps, EveryRelationHoldsTheClosenessOfAFreshBuffer) {
    RelatedHandMap map(GetParam(), 700);
    int checked = 0;
    for (CSRelation* r : map.doc.Network().AllRelations()) {
        if (!r || r->m_RelationKind != RelationBinary) continue;
        auto* pair = static_cast<CSBinRelation*>(r);
        const PairType type = pair->GetPairType();
        if ((type != PairRegionRegion && type != PairLineRegion) || pair->GetTopologyB() != TopoDisjoint)
            continue;
        const double d = pair->m_MetricValues[Metric::MinDist];
        for (auto [object, closeness, buffer] :
             {std::tuple{pair->m_pObjA, Metric::OCA, &pair->m_WorkRegionA},
              std::tuple{pair->m_pObjB, Metric::OCB, &pair->m_WorkRegionB}}) {
            if (object->m_Type != ObjRegion) continue;
            CSRegion fresh;
            const double want = GetBufferRatio(object, d, fresh);
            EXPECT_EQ(std::bit_cast<uint64_t>(pair->m_MetricValues[closeness]), std::bit_cast<uint64_t>(want))
                << object->m_ObjectNumber << " at " << d;
            std::vector<CPoint> points;
            for (const PPoint& p : fresh.m_PointList)
                points.push_back(p.Pt());
            const std::span<const CPoint> kept = buffer->GetPoints();
            EXPECT_EQ(std::vector<CPoint>(kept.begin(), kept.end()), points)
                << object->m_ObjectNumber << " at " << d;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300);
}

INSTANTIATE_TEST_SUITE_P(Maps, ClosenessOnHandMaps,
                         testing::Values(HandMap{false, 7021, 1}, HandMap{true, 9013, 3}), HandMapName);

} // namespace
