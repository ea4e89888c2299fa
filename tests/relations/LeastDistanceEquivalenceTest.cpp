// The least distance of two objects against its literal form: every point
// of every element of one object to every edge of every element of the
// other and back, each point-edge distance taken when strictly smaller. The
// searches pass over elements, points and edges by boxes and by how far
// apart they lie along a direction between the two; whatever they pass
// over, both must give the same distance to the last bit, in a metric run
// (which keeps each object's elements and edges) and outside one, for
// either order of the two objects.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/Geometry.h"
#include "geometry/Region.h"
#include "platform/Clock.h"
#include "recognition/SketchObject.h"
#include "relations/PairGeometry.h"
#include "relations/Relation.h"
#include "support/DocTestSupport.h"
#include "support/HandShapes.h"
#include "support/PairObjects.h"
#include "support/RelatedHandMap.h"
#include "support/SketchPen.h"

namespace {

std::list<CSRegion>& ElementsOf(CSObject& o) {
    return o.m_Type == ObjLine ? o.GetLineRegions() : o.m_Regions;
}

double LiteralElementDistance(const CSElement& e1, const CSElement& e2, double best) {
    for (auto [from, to] : {std::pair{&e1, &e2}, std::pair{&e2, &e1}})
        for (const PPoint& p : from->m_PointList)
            for (auto a = to->m_PointList.begin(), b = std::next(a); b != to->m_PointList.end(); ++a, ++b) {
                CPoint nearest;
                const double d = GetPointSegmentDistance(a->Pt(), b->Pt(), p.Pt(), nearest);
                if (d < best) best = d;
            }
    return best;
}

double LiteralDistance(CSObject& a, CSObject& b) {
    double best = UndefinedDistance;
    for (const CSRegion& e1 : ElementsOf(a))
        for (const CSRegion& e2 : ElementsOf(b))
            best = LiteralElementDistance(e1, e2, best);
    return best;
}

uint64_t Bits(double v) {
    return std::bit_cast<uint64_t>(v);
}

// Every pair of objects, both orders, in a run and outside one.
int ExpectLiteralDistances(const std::vector<CSObject*>& objects, const std::string& name) {
    std::vector<double> literal;
    for (size_t i = 0; i < objects.size(); ++i)
        for (size_t j = i + 1; j < objects.size(); ++j)
            literal.push_back(LiteralDistance(*objects[i], *objects[j]));
    for (bool inRun : {false, true}) {
        std::optional<CEdgeCacheScope> run;
        if (inRun) run.emplace();
        size_t k = 0;
        for (size_t i = 0; i < objects.size(); ++i)
            for (size_t j = i + 1; j < objects.size(); ++j, ++k) {
                const std::string where = name + (inRun ? " in a run: " : ": ") + std::to_string(i) + " and " +
                                          std::to_string(j);
                EXPECT_EQ(Bits(GetMinDistance(objects[i], objects[j])), Bits(literal[k])) << where;
                EXPECT_EQ(Bits(GetMinDistance(objects[j], objects[i])), Bits(literal[k])) << where;
            }
    }
    return static_cast<int>(literal.size());
}

class LeastDistanceEquivalence : public testing::TestWithParam<int> {};

TEST_P(LeastDistanceEquivalence, DrawnObjectsAnswerTheLiteralDistance) {
    const int seed = GetParam();
    GetSettings().m_SaveOnExit = 0;
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    ScopedFixedClock clock;
    CPendrixDoc doc;
    FakeViews views;
    doc.AttachViews(&views);
    SketchPen sketch(doc, 29 + static_cast<uint32_t>(seed));
    sketch.synth.jitter = 1;
    DrawMapOrMixedSketch(sketch, 45, seed);
    doc.OnUpdateAllObjects();
    doc.ProcessRelations();
    std::vector<CSObject*> objects;
    int lines = 0;
    for (const auto& o : doc.Sketch().Objects())
        if ((o->m_Type == ObjRegion && !o->m_Regions.empty()) ||
            (o->m_Type == ObjLine && !o->m_Kernels.empty() && !o->GetLineRegions().empty())) {
            objects.push_back(o.get());
            if (o->m_Type == ObjLine && o->GetLineRegions().size() > 1) ++lines;
        }
    ASSERT_GT(objects.size(), 30u);
    EXPECT_GT(lines, 2) << "line objects of several line regions";
    EXPECT_GT(ExpectLiteralDistances(objects, "sketch " + std::to_string(seed)), 400);
    doc.AttachViews(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sketches, LeastDistanceEquivalence, testing::Values(2, 5));

// The closed outline of a bar from a to b, width wide.
std::vector<CPoint> Bar(CPoint a, CPoint b, double width) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
    std::vector<CPoint> out = {HandShapes::Round(a.x + nx, a.y + ny), HandShapes::Round(b.x + nx, b.y + ny),
                               HandShapes::Round(b.x - nx, b.y - ny), HandShapes::Round(a.x - nx, a.y - ny)};
    out.push_back(out.front());
    return out;
}

// Shapes where the passing over has little room: thin bars at every angle,
// side by side, end to end, crossing or apart by less than a unit; hand
// loops inside one another, touching or far apart; objects of several
// elements spread over each other.
TEST(LeastDistanceEquivalenceShapes, ThinBarsLoopsAndSpreadObjectsAnswerTheLiteralDistance) {
    std::mt19937 rng(8086);
    std::vector<std::unique_ptr<CSObject>> owned;
    auto object = [&](const std::vector<std::vector<CPoint>>& rings) {
        auto o = std::make_unique<CSObject>();
        o->m_Type = ObjRegion;
        for (const std::vector<CPoint>& ring : rings)
            o->m_Regions.push_back(PairObjects::MakeRegion(ring));
        owned.push_back(std::move(o));
        return owned.back().get();
    };
    int pairs = 0;
    for (int trial = 0; trial < 120; ++trial) {
        owned.clear();
        std::vector<CSObject*> objects;
        const CPoint centre(HandShapes::Int(rng, 3000, 20000), HandShapes::Int(rng, -20000, -3000));
        const double heading = HandShapes::Real(rng, 0, 2 * M_PI);
        const double length = HandShapes::Real(rng, 30, 3000);
        const CPoint end = HandShapes::Round(centre.x + length * std::cos(heading), centre.y + length * std::sin(heading));
        const double width = HandShapes::Real(rng, 1, 40);
        objects.push_back(object({Bar(centre, end, width)}));
        // A second bar beside the first, along it, across it or at its end,
        // from touching to far apart.
        const double gap = trial % 4 == 0 ? HandShapes::Real(rng, 0, 1.5) : HandShapes::Real(rng, 0, 600);
        const double turn = trial % 3 == 0 ? 0.0 : HandShapes::Real(rng, -M_PI, M_PI);
        const double shift = HandShapes::Real(rng, -length, length);
        const double side = width + gap;
        const CPoint from = HandShapes::Round(centre.x - side * std::sin(heading) + shift * std::cos(heading),
                                              centre.y + side * std::cos(heading) + shift * std::sin(heading));
        const double length2 = HandShapes::Real(rng, 5, 2000);
        const CPoint to = HandShapes::Round(from.x + length2 * std::cos(heading + turn),
                                            from.y + length2 * std::sin(heading + turn));
        objects.push_back(object({Bar(from, to, HandShapes::Real(rng, 1, 40))}));
        // Hand loops: nested, overlapping or apart.
        const double radius = HandShapes::Real(rng, 20, 900);
        objects.push_back(object({HandShapes::Loop(rng, centre, radius)}));
        objects.push_back(object({HandShapes::Loop(rng, centre, radius * HandShapes::Real(rng, 0.2, 0.95))}));
        const CPoint far(centre.x + HandShapes::Int(rng, -4000, 4000), centre.y + HandShapes::Int(rng, -4000, 4000));
        objects.push_back(object({HandShapes::Loop(rng, far, HandShapes::Real(rng, 10, 500))}));
        // Objects of several elements spread over each other's area.
        for (int k = 0; k < 2; ++k) {
            std::vector<std::vector<CPoint>> rings;
            const int n = HandShapes::Int(rng, 2, 6);
            for (int e = 0; e < n; ++e) {
                const CPoint at(centre.x + HandShapes::Int(rng, -2500, 2500),
                                centre.y + HandShapes::Int(rng, -2500, 2500));
                if (e % 2)
                    rings.push_back(HandShapes::Loop(rng, at, HandShapes::Real(rng, 15, 400)));
                else
                    rings.push_back(Bar(at, CPoint(at.x + HandShapes::Int(rng, -900, 900), at.y + HandShapes::Int(rng, -900, 900)),
                                        HandShapes::Real(rng, 2, 30)));
            }
            objects.push_back(object(rings));
        }
        pairs += ExpectLiteralDistances(objects, "trial " + std::to_string(trial));
        if (testing::Test::HasFailure()) break;
        // Each element pair outside a run, too.
        for (CSObject* a : objects)
            for (CSObject* b : objects) {
                if (a == b) continue;
                for (CSRegion& e1 : a->m_Regions)
                    for (CSRegion& e2 : b->m_Regions) {
                        ASSERT_EQ(Bits(GetMinDistance(&e1, &e2)),
                                  Bits(LiteralElementDistance(e1, e2, UndefinedDistance)))
                            << "trial " << trial;
                    }
            }
    }
    EXPECT_EQ(pairs, 120 * 21);
}

// Hand-drawn maps (regions closed in one stroke or in several, closes past
// their start, hairpin lines whose buffers cross themselves, labels, dots
// and ticks) with their relations made on one thread and on several: most
// pairs lie far apart, and every least distance the relations hold must be
// the literal one to the last bit.
class LeastDistanceOnHandMaps : public testing::TestWithParam<HandMap> {};

TEST_P(LeastDistanceOnHandMaps, EveryRelationHoldsTheLiteralDistance) {
    RelatedHandMap map(GetParam(), 500);
    int checked = 0;
    for (CSRelation* r : map.doc.Network().AllRelations()) {
        if (!r || r->m_RelationKind != RelationBinary) continue;
        auto* pair = static_cast<CSBinRelation*>(r);
        if (pair->GetPairType() != PairRegionRegion && pair->GetPairType() != PairLineLine &&
            pair->GetPairType() != PairLineRegion)
            continue;
        if (pair->GetTopologyB() != TopoDisjoint) continue;
        CSObject* a = pair->m_pObjA;
        CSObject* b = pair->m_pObjB;
        auto measured = [](CSObject& o) {
            return !ElementsOf(o).empty() && (o.m_Type != ObjLine || !o.m_Kernels.empty());
        };
        if (!measured(*a) || !measured(*b)) continue;
        EXPECT_EQ(Bits(pair->m_MetricValues[Metric::MinDist]), Bits(LiteralDistance(*a, *b)))
            << a->m_ObjectNumber << " and " << b->m_ObjectNumber;
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

INSTANTIATE_TEST_SUITE_P(Maps, LeastDistanceOnHandMaps,
                         testing::Values(HandMap{false, 7005, 1}, HandMap{false, 7013, 4},
                                         HandMap{true, 9004, 1}, HandMap{true, 9009, 3}),
                         HandMapName);

} // namespace
