// Segmenting one object of 10 strokes of 300 points each: a grid of five
// horizontal and five vertical pen strokes, every one crossing the five of
// the other direction. One iteration is what the document does when it
// assesses the object (the strokes cut against each other, the segment
// graph built) followed by the region tracing that starts its analysis.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "document/PendrixApp.h"
#include "recognition/SketchObject.h"

namespace {

constexpr int PointsPerStroke = 300;
constexpr int Spacing = 3;

// A straight pen stroke of PointsPerStroke points from `from` in steps of
// (dx, dy), each point jittered by up to one unit across the stroke, 10 ms apart.
StrokePtr PenStroke(CPoint from, int dx, int dy, double t0, std::mt19937& rng) {
    std::uniform_int_distribution<int> jitter(-1, 1);
    auto s = std::make_shared<CStroke>();
    for (int k = 0; k < PointsPerStroke; ++k) {
        const int j = (k == 0 || k == PointsPerStroke - 1) ? 0 : jitter(rng);
        const CPoint p(from.x + k * dx + (dx == 0 ? j : 0), from.y + k * dy + (dy == 0 ? j : 0));
        s->AddPoint(p, 5, CTimeStamp(t0 + 0.01 * k));
    }
    s->FrontFlag() |= PF_STROKESTART;
    s->BackFlag() |= PF_STROKEEND;
    s->m_PenSize = 5;
    s->SetStartTime(CTimeStamp(t0));
    s->SetEndTime(CTimeStamp(t0 + 0.01 * (PointsPerStroke - 1)));
    s->UpdateRect();
    return s;
}

std::unique_ptr<CSObject> GridObject() {
    std::mt19937 rng(42);
    auto o = std::make_unique<CSObject>();
    const int length = Spacing * (PointsPerStroke - 1);
    const int gap = length / 6;
    double t = 1.0;
    for (int k = 1; k <= 5; ++k) {
        o->AddElement(PenStroke({500, -500 - k * gap}, Spacing, 0, t, rng));
        t += 3.3;
    }
    for (int k = 1; k <= 5; ++k) {
        o->AddElement(PenStroke({500 + k * gap, -500}, 0, -Spacing, t, rng));
        t += 3.3;
    }
    return o;
}

void BM_SegmentObject(benchmark::State& state) {
    SketchObjectList objects;
    objects.push_back(GridObject());
    CSObject& o = *objects.front();
    int segments = 0;
    int regions = 0;
    for (auto _ : state) {
        o.ComputeStrokeSegments(objects, nullptr, 0);
        o.UpdateSegmentation(0);
        o.m_Segmented = 0;
        regions = o.CleanSegments();
        segments = static_cast<int>(o.m_Segments.size());
        benchmark::DoNotOptimize(regions);
    }
    state.counters["segments"] = segments;
    state.counters["regions"] = regions;
}
BENCHMARK(BM_SegmentObject)->Unit(benchmark::kMillisecond);

// The stroke cutting alone, without the graph and the tracing.
void BM_CutStrokes(benchmark::State& state) {
    SketchObjectList objects;
    objects.push_back(GridObject());
    CSObject& o = *objects.front();
    for (auto _ : state) {
        o.ComputeStrokeSegments(objects, nullptr, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CutStrokes)->Unit(benchmark::kMillisecond);

} // namespace
