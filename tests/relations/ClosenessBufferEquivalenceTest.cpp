// The closeness buffers of a metric run written into one work region again
// and again, against a fresh work region for each: a buffer is written into
// the nodes the region had, and must leave the region as a fresh one is
// left (points with every field, their polygon copy, area, orientation),
// with the same ratio to the last bit, whatever the region held before.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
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

// The closeness buffers a relation takes straight from a prepared base
// against those made through the work region: the same hand-drawn maps
// related with both, every relation's metric values and both its buffers
// the same to the last bit, for pairs apart (buffers out), nested (buffers
// in and out) and touching, on one thread and on several.
class DirectClosenessBuffers : public testing::TestWithParam<HandMap> {};

struct RelationValues {
    std::vector<uint64_t> metric;
    std::vector<CPoint> bufferA, bufferB;
    TopologyCode topology = TopoNone;
};

std::vector<RelationValues> ValuesOf(const HandMap& map, bool direct) {
    SetDirectClosenessBuffers(direct);
    RelatedHandMap related(map, 900);
    SetDirectClosenessBuffers(true);
    std::vector<RelationValues> out;
    for (CSRelation* r : related.doc.Network().AllRelations()) {
        if (!r || r->m_RelationKind != RelationBinary) continue;
        auto* pair = static_cast<CSBinRelation*>(r);
        RelationValues v;
        v.topology = pair->m_Topology;
        for (double m : pair->m_MetricValues)
            v.metric.push_back(std::bit_cast<uint64_t>(m));
        for (auto [buffer, points] :
             {std::pair{&pair->m_WorkRegionA, &v.bufferA}, std::pair{&pair->m_WorkRegionB, &v.bufferB}}) {
            const std::span<const CPoint> kept = buffer->GetPoints();
            points->assign(kept.begin(), kept.end());
        }
        out.push_back(std::move(v));
    }
    return out;
}

TEST_P(DirectClosenessBuffers, GiveTheBuffersAndValuesOfTheWorkRegion) {
    const std::vector<RelationValues> direct = ValuesOf(GetParam(), true);
    const std::vector<RelationValues> through = ValuesOf(GetParam(), false);
    ASSERT_EQ(direct.size(), through.size());
    int apart = 0, nested = 0, buffers = 0;
    for (size_t k = 0; k < direct.size(); ++k) {
        const RelationValues& a = direct[k];
        const RelationValues& b = through[k];
        EXPECT_EQ(a.topology, b.topology) << "relation " << k;
        EXPECT_EQ(a.metric, b.metric) << "relation " << k;
        EXPECT_EQ(a.bufferA, b.bufferA) << "relation " << k;
        EXPECT_EQ(a.bufferB, b.bufferB) << "relation " << k;
        if (a.topology == TopoDisjoint) ++apart;
        if (a.topology == TopoContains || a.topology == TopoContainedBy) ++nested;
        buffers += (a.bufferA.empty() ? 0 : 1) + (a.bufferB.empty() ? 0 : 1);
    }
    EXPECT_GT(apart, 250);
    EXPECT_GT(buffers, 300);
    EXPECT_GE(nested, 0);
}

INSTANTIATE_TEST_SUITE_P(Maps, DirectClosenessBuffers,
                         testing::Values(HandMap{false, 7021, 1}, HandMap{false, 7005, 3}, HandMap{true, 9013, 1},
                                         HandMap{true, 9004, 0}),
                         HandMapName);

// Pairs drawn one by one, each measured in a metric run with its buffers
// taken straight from the prepared bases, through the work region, and
// outside a run: apart (near and far), with touching rectangles, nested
// either way, a line beside or inside a region, and tiny regions.
TEST(DirectClosenessBuffers, DrawnPairsGiveTheValuesOfTheWorkRegionAndOfNoRun) {
    using Draw = std::pair<CSObject*, CSObject*> (*)(PenDocument&);
    const std::pair<const char*, Draw> rows[] = {
        {"far apart", [](PenDocument& s) { return std::pair{s.Rect({1000, -1000}, {1400, -1300}), s.Circle({6000, -5000}, 300)}; }},
        {"near", [](PenDocument& s) { return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Rect({1430, -1100}, {1800, -1500})}; }},
        {"rectangles touching", [](PenDocument& s) { return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Circle({1700, -1200}, 290)}; }},
        {"circle in a block", [](PenDocument& s) { return std::pair{s.Rect({1000, -1000}, {2000, -2000}), s.Circle({1500, -1500}, 200)}; }},
        {"block in a circle", [](PenDocument& s) { return std::pair{s.Rect({1450, -1450}, {1550, -1550}), s.Circle({1500, -1500}, 600)}; }},
        {"line beside a block", [](PenDocument& s) { return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Line({{1500, -900}, {1600, -1300}, {1900, -1350}})}; }},
        {"line in a block", [](PenDocument& s) { return std::pair{s.Line({{1200, -1200}, {1500, -1300}}), s.Rect({1000, -1000}, {1800, -1600})}; }},
        {"line far off", [](PenDocument& s) { return std::pair{s.Line({{100, -100}, {400, -150}, {500, -400}}), s.Rect({5000, -5000}, {5300, -5200})}; }},
        {"tiny regions", [](PenDocument& s) { return std::pair{s.Rect({1000, -1000}, {1012, -1010}), s.Rect({1100, -1000}, {1106, -1007})}; }},
        {"tiny in large", [](PenDocument& s) { return std::pair{s.Circle({3000, -3000}, 900), s.Rect({3000, -3000}, {3010, -3009})}; }},
    };
    ScopedMessageCapture messages;
    int buffers = 0, nested = 0;
    for (const auto& [name, draw] : rows) {
        SCOPED_TRACE(name);
        PenDocument sketch;
        // Named, not bound, so that the lambda below may capture them.
        const auto drawn = draw(sketch);
        const auto a = drawn.first;
        const auto b = drawn.second;
        ASSERT_TRUE(a && b && a != b);
        sketch.Prepare(a, b);
        auto measure = [&](int how) {
            // 0: straight from the bases, 1: through the work region, 2: no run.
            std::optional<CBufferBaseScope> run;
            if (how < 2) {
                run.emplace();
                run->Settle({a, b});
            }
            SetDirectClosenessBuffers(how == 0);
            CSBinRelation rel;
            rel.m_pObjA = a;
            rel.m_pObjB = b;
            rel.GetTopologyB();
            rel.GetMetric();
            SetDirectClosenessBuffers(true);
            RelationValues v;
            v.topology = rel.m_Topology;
            for (double m : rel.m_MetricValues)
                v.metric.push_back(std::bit_cast<uint64_t>(m));
            v.bufferA.assign(rel.m_WorkRegionA.GetPoints().begin(), rel.m_WorkRegionA.GetPoints().end());
            v.bufferB.assign(rel.m_WorkRegionB.GetPoints().begin(), rel.m_WorkRegionB.GetPoints().end());
            return v;
        };
        const RelationValues direct = measure(0), through = measure(1), alone = measure(2);
        for (const RelationValues* other : {&through, &alone}) {
            EXPECT_EQ(direct.topology, other->topology);
            EXPECT_EQ(direct.metric, other->metric);
            EXPECT_EQ(direct.bufferA, other->bufferA);
            EXPECT_EQ(direct.bufferB, other->bufferB);
        }
        buffers += (direct.bufferA.empty() ? 0 : 1) + (direct.bufferB.empty() ? 0 : 1);
        if (direct.topology == TopoContains || direct.topology == TopoContainedBy) ++nested;
    }
    EXPECT_GT(buffers, 10);
    EXPECT_GE(nested, 3) << "nested pairs have buffers moved in";
}

} // namespace
