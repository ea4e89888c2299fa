// The topology of every pair of a sketch of 100 objects drawn with the pen
// and analysed by the document: houses, parks, ponds, roads of two strokes
// and paths, placed at random so that many cross or contain one another.
// Every round starts from new relations, so nothing the relations cache
// (crossings, common areas, lengths, distances) is known yet; the objects
// keep what their analysis cached. Prepared as the relation processing
// prepares them: crossing outlines share their crossing points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "relations/Relation.h"

namespace {

// A pen stroke through the vertices, a point every 3 units with a jitter of
// one unit, 10 ms apart from t0 on.
CStroke PenStroke(const std::vector<CPoint>& vertices, double t0, std::mt19937& rng) {
    std::uniform_int_distribution<int> jitter(-1, 1);
    std::vector<CPoint> points{vertices.front()};
    for (size_t i = 1; i < vertices.size(); ++i) {
        const CPoint a = vertices[i - 1], b = vertices[i];
        const int n = std::max(1, static_cast<int>(std::lround(std::hypot(b.x - a.x, b.y - a.y) / 3.0)));
        for (int k = 1; k < n; ++k) {
            const double f = static_cast<double>(k) / n;
            points.push_back(CPoint(static_cast<int>(a.x + f * (b.x - a.x)) + jitter(rng),
                                    static_cast<int>(a.y + f * (b.y - a.y)) + jitter(rng)));
        }
        points.push_back(b);
    }
    double t = t0;
    CStroke s(points[0], points[1], CTimeStamp(t), CTimeStamp(t + 0.01), 0xF28769, 5, 0);
    t += 0.01;
    for (size_t i = 2; i < points.size(); ++i) {
        t += 0.01;
        s.AddPoint(points[i], 5, CTimeStamp(t));
    }
    s.SetEndTime(CTimeStamp(t));
    s.m_EndPoint = points.back();
    return s;
}

// Closed, from (x, y) with y up.
std::vector<CPoint> Box(int x, int y, int w, int h) {
    return {{x, y}, {x + w, y}, {x + w, y - h}, {x, y - h}, {x, y}};
}

std::vector<CPoint> Circle(int cx, int cy, int r) {
    std::vector<CPoint> out;
    for (int k = 0; k <= 36; ++k) {
        const double a = 2.0 * M_PI * k / 36;
        out.push_back(CPoint(cx + static_cast<int>(std::lround(r * std::cos(a))),
                             cy + static_cast<int>(std::lround(r * std::sin(a)))));
    }
    return out;
}

class TopologyFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        GetSettings().m_SaveOnExit = 0;
        GetPendrixApp().m_IniPath = "/nonexistent/pendrix.ini";
        placed = 0;
        std::mt19937 rng(1213);
        doc = std::make_unique<CPendrixDoc>();
        double t = 1.0;
        // Each object is drawn in a free place below the sketch and then
        // moved to its cell, so that the stroke analyser never takes it for
        // part of a neighbour it overlaps.
        const CPoint staging(3000, -8200);
        auto draw = [&](CPoint at, const std::vector<std::vector<CPoint>>& strokes) {
            for (const auto& vertices : strokes) {
                std::vector<CPoint> moved;
                for (const CPoint& p : vertices)
                    moved.push_back(CPoint(p.x + staging.x, p.y + staging.y));
                CStroke s = PenStroke(moved, t, rng);
                t = s.m_EndTime.GetSeconds() + 0.3;
                doc->Editor().PenUp(s);
            }
            CSObject* o = doc->Sketch().CurrentObject();
            if (o->MoveBy(CPoint(at.x - staging.x, at.y - staging.y), &doc->Sketch(), doc->GetActiveView(),
                          0))
                ++placed;
            o->UpdateGeometry();
            t += 3.0;
        };
        // Placed at random over the sketch, so that houses stand in parks,
        // roads and paths cross parks, ponds and each other, and many pairs
        // lie apart.
        std::uniform_int_distribution<int> x(200, 8000), y(-6400, -300), size(0, 1000);
        for (int k = 0; k < 100; ++k) {
            const CPoint at(x(rng), y(rng));
            const int s = size(rng);
            if (k < 30) { // house
                const int w = 200 + s % 300, h = 200 + (s / 3) % 300;
                draw(at, {Box(0, 0, w, h)});
            } else if (k < 40) { // park
                const int w = 700 + s % 600, h = 600 + (s / 2) % 500;
                draw(at, {Box(0, 0, w, h)});
            } else if (k < 55) { // pond
                const int r = 120 + s % 250;
                draw(CPoint(at.x + r, at.y - r), {Circle(0, 0, r)});
            } else if (k < 75) { // road of two strokes 80 apart
                const int dx = 900 + s % 900, dy = (s % 7 - 3) * 150;
                draw(CPoint(at.x, at.y - (dy > 0 ? 0 : -dy)),
                     {{{0, 0}, {dx, dy}}, {{0, -80}, {dx, dy - 80}}});
            } else { // path, straight or with one bend
                const int dx = 300 + s % 700, dy = -(200 + (s * 7) % 800);
                if (k % 2)
                    draw(at, {{{0, 0}, {dx, dy}}});
                else
                    draw(at, {{{0, 0}, {dx / 2, dy / 3}, {dx, dy}}});
            }
        }
        for (const auto& o : doc->Sketch().Objects())
            if (o->m_NeedsAssessment) {
                doc->AssessObject(o.get(), o->m_Type);
                o->m_NeedsAssessment = 0;
            }
        for (const auto& o : doc->Sketch().Objects()) {
            objects.push_back(o.get());
            o->InsertKernelIntersections();
        }
        for (size_t i = 0; i < objects.size(); ++i)
            for (size_t j = i + 1; j < objects.size(); ++j)
                objects[i]->InsertIntersectionsWith(objects[j]);
        for (CSObject* o : objects) {
            o->RecalcArea();
            o->RecalcLength();
        }
    }
    void TearDown(const benchmark::State&) override {
        objects.clear();
        doc.reset();
    }

    std::unique_ptr<CPendrixDoc> doc;
    std::vector<CSObject*> objects;
    int placed = 0;
};

BENCHMARK_F(TopologyFixture, AllPairsOfASketchOf100)(benchmark::State& state) {
    std::vector<int> codes(9);
    for (auto _ : state) {
        codes.assign(9, 0);
        for (size_t i = 0; i < objects.size(); ++i)
            for (size_t j = i + 1; j < objects.size(); ++j) {
                CSBinRelation rel;
                rel.m_pObjA = objects[i];
                rel.m_pObjB = objects[j];
                ++codes[rel.GetTopologyB() + 1];
            }
        benchmark::DoNotOptimize(codes.data());
    }
    int regions = 0, lines = 0;
    for (CSObject* o : objects) {
        regions += o->m_Type == ObjRegion;
        lines += o->m_Type == ObjLine;
    }
    state.counters["objects"] = static_cast<double>(objects.size());
    state.counters["placed"] = placed;
    state.counters["regions"] = regions;
    state.counters["lines"] = lines;
    const char* names[] = {"none",      "disjoint", "meet",        "overlap", "covers",
                           "coveredBy", "contains", "containedBy", "equal"};
    for (int c = 0; c < 9; ++c)
        state.counters[names[c]] = codes[c];
}

} // namespace
