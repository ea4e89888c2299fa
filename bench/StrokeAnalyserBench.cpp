// Assigning one 300-point stroke in a sketch of 100 objects: the analyser
// tests the current object, then walks every earlier object, and makes a
// new object when none takes the stroke (the longest path).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "recognition/StrokeAnalyser.h"

namespace {

// A pen stroke through the vertices, a point about every `spacing` units with a
// jitter of one unit, 10 ms apart from t0 on.
CStroke PenStroke(const std::vector<CPoint>& vertices, double t0, std::mt19937& rng, double spacing = 3.0) {
    std::uniform_int_distribution<int> jitter(-1, 1);
    std::vector<CPoint> points{vertices.front()};
    for (size_t i = 1; i < vertices.size(); ++i) {
        const CPoint a = vertices[i - 1], b = vertices[i];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const int n = std::max(1, static_cast<int>(length / spacing));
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

// 100 objects of three strokes each on a 10 x 10 grid, 3 s apart.
void BuildSketch(CPendrixDoc& doc, std::mt19937& rng) {
    double t = 1.0;
    for (int k = 0; k < 100; ++k) {
        const int x = 300 + 950 * (k % 10);
        const int y = -300 - 950 * (k / 10);
        const std::vector<std::vector<CPoint>> parts = {
            {{x, y}, {x + 300, y}, {x + 300, y - 300}},
            {{x + 300, y - 300}, {x, y - 300}, {x, y}},
            {{x + 50, y - 150}, {x + 250, y - 150}},
        };
        for (const auto& part : parts) {
            CStroke s = PenStroke(part, t, rng);
            t = s.m_EndTime.GetSeconds() + 0.3;
            doc.Editor().PenUp(s);
        }
        t += 3.0;
    }
}

class AnalyserFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        GetSettings().m_SaveOnExit = 0;
        GetPendrixApp().m_IniPath = "/nonexistent/pendrix.ini";
        std::mt19937 rng(4242);
        doc = std::make_unique<CPendrixDoc>();
        BuildSketch(*doc, rng);
        // Far from every object: a stroke in the free margin below the grid.
        std::vector<CPoint> margin;
        for (int i = 0; i <= 3; ++i)
            margin.push_back(CPoint(200 + 300 * i, i % 2 ? -9700 : -9900));
        farStroke = PenStroke(margin, 5000.0, rng, 1082.0 / 299.0);
        // Across the whole sketch, drawn fast: its rectangle meets every
        // object, its ends lie far from them.
        const std::vector<CPoint> across = {{100, -9950}, {3300, -100}, {6500, -9950}, {9900, -100}};
        acrossStroke = PenStroke(across, 5000.0, rng, 3.0 * 10300.0 / 299.0);
        current = doc->Sketch().CurrentObject();
    }
    void TearDown(const benchmark::State&) override { doc.reset(); }

    void Run(benchmark::State& state, const CStroke& stroke) {
        int answer = 0;
        for (auto _ : state) {
            state.PauseTiming();
            auto s = std::make_shared<CStroke>(stroke);
            state.ResumeTiming();
            answer = AssignStrokeToObject(doc->Sketch(), s);
            benchmark::DoNotOptimize(answer);
            state.PauseTiming();
            if (answer == AssignedNewObject) doc->Sketch().RemoveObjectFromList(doc->Sketch().CurrentObject());
            doc->Sketch().SetCurrentObject(current);
            state.ResumeTiming();
        }
        state.counters["points"] = static_cast<double>(stroke.m_PointList.size());
        state.counters["objects"] = doc->Sketch().GetObjectCount();
        state.counters["answer"] = answer;
    }

    std::unique_ptr<CPendrixDoc> doc;
    CStroke farStroke;
    CStroke acrossStroke;
    CSObject* current = nullptr;
};

BENCHMARK_F(AnalyserFixture, AssignFarStroke)(benchmark::State& state) {
    Run(state, farStroke);
}
BENCHMARK_F(AnalyserFixture, AssignStrokeAcrossTheSketch)(benchmark::State& state) {
    Run(state, acrossStroke);
}

} // namespace
