// The whole recognition of one finished stroke: a 300-point pen stroke
// closes the last object of a sketch of 50 analysed objects. Timed from the
// pen-up sequence (thinning, the stroke analyser, which puts the stroke into
// that object) through the object's assessment (segmentation, outline lines,
// type, kernels and shape) to the analysed region.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"

namespace {

// A pen stroke through the vertices, a point every `spacing` units with a
// jitter of one unit, 10 ms apart from t0 on.
CStroke PenStroke(const std::vector<CPoint>& vertices, double t0, std::mt19937& rng, double spacing = 3.0) {
    std::uniform_int_distribution<int> jitter(-1, 1);
    std::vector<CPoint> points{vertices.front()};
    for (size_t i = 1; i < vertices.size(); ++i) {
        const CPoint a = vertices[i - 1], b = vertices[i];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const int n = std::max(1, static_cast<int>(std::lround(length / spacing)));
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

std::vector<CPoint> Arc(CPoint centre, int radius, double from, double to, int steps) {
    std::vector<CPoint> out;
    for (int k = 0; k <= steps; ++k) {
        const double a = from + (to - from) * k / steps;
        out.push_back(CPoint(centre.x + static_cast<int>(std::lround(radius * std::cos(a))),
                             centre.y + static_cast<int>(std::lround(radius * std::sin(a)))));
    }
    return out;
}

class RecognitionFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        GetSettings().m_SaveOnExit = 0;
        GetPendrixApp().m_IniPath = "/nonexistent/pendrix.ini";
        std::mt19937 rng(977);
        doc = std::make_unique<CPendrixDoc>();
        double t = 1.0;
        auto draw = [&](const std::vector<CPoint>& vertices) {
            CStroke s = PenStroke(vertices, t, rng);
            t = s.m_EndTime.GetSeconds() + 0.3;
            doc->Editor().PenUp(s);
        };
        // 49 objects on a 7 x 7 grid: houses (a square and a roof), roads of
        // two strokes, circles.
        for (int k = 0; k < 49; ++k) {
            const int x = 300 + 1300 * (k % 7);
            const int y = -300 - 1300 * (k / 7);
            switch (k % 3) {
            case 0:
                draw({{x, y - 200}, {x + 400, y - 200}, {x + 400, y - 600}, {x, y - 600}, {x, y - 200}});
                draw({{x, y - 200}, {x + 200, y}, {x + 400, y - 200}});
                break;
            case 1:
                draw({{x, y}, {x + 600, y - 300}});
                draw({{x, y - 100}, {x + 600, y - 400}});
                break;
            default:
                draw(Arc({x + 300, y - 300}, 250, 0.0, 2.0 * M_PI, 36));
            }
            t += 3.0;
        }
        // The last object: a large U; the bench stroke closes it.
        const int x = 300, y = -9500;
        draw({{x, y}, {x + 900, y}, {x + 900, y - 900}, {x, y - 900}});
        last = doc->Sketch().CurrentObject();
        // 300 points up the open side, bowed a little as a hand draws it.
        std::vector<CPoint> side;
        for (int k = 0; k <= 12; ++k) {
            const double f = k / 12.0;
            side.push_back(CPoint(x + static_cast<int>(std::lround(25.0 * std::sin(M_PI * f))),
                                  y - 900 + static_cast<int>(std::lround(900.0 * f))));
        }
        stroke = PenStroke(side, t, rng, 901.0 / 299.0);
    }
    void TearDown(const benchmark::State&) override { doc.reset(); }

    std::unique_ptr<CPendrixDoc> doc;
    CSObject* last = nullptr;
    CStroke stroke;
};

BENCHMARK_F(RecognitionFixture, StrokeClosesObjectInSketchOf50)(benchmark::State& state) {
    StrokeOutcome outcome;
    for (auto _ : state) {
        outcome = doc->Editor().PenUp(stroke);
        doc->AssessObject(doc->Sketch().CurrentObject(), -1);
        benchmark::DoNotOptimize(doc->Sketch().CurrentObject()->m_Type);
        state.PauseTiming();
        // Back to the open U for the next round.
        doc->Sketch().CurrentObject()->RemoveLastElement();
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(stroke.m_PointList.size());
    state.counters["objects"] = doc->Sketch().GetObjectCount();
    state.counters["answer"] = outcome.answer;
    state.counters["joined"] = doc->Sketch().CurrentObject() == last;
    doc->Editor().PenUp(stroke);
    doc->AssessObject(doc->Sketch().CurrentObject(), -1);
    state.counters["type"] = doc->Sketch().CurrentObject()->m_Type;
    state.counters["regions"] = static_cast<double>(doc->Sketch().CurrentObject()->m_Regions.size());
    state.counters["area"] = doc->Sketch().CurrentObject()->GetArea();
}

} // namespace
