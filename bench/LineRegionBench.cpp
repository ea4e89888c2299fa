#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <list>

#include "geometry/Line.h"
#include "geometry/Region.h"

namespace {

// A kernel-like line of n points: a gentle meander with a varying half-width
// in the pen sizes, as the parallel-stretch midlines give them.
CSLine Kernel(int n) {
    CSLine line;
    for (int i = 0; i < n; ++i) {
        PPoint p;
        p.X = i * 10;
        p.Y = static_cast<int32_t>(std::lround(-5000 + 800 * std::sin(i * 0.02)));
        p.PenSize = 20 + i % 30;
        line.m_PointList.push_back(p);
    }
    return line;
}

// A wavy star outline of n points, closed by repeating the first one.
CSRegion WavyRegion(int n, double cx, double cy, double lobes, double phase) {
    CSRegion r;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * 3.14159265358979323846 * i / n;
        const double radius = 2000.0 + 500.0 * std::sin(lobes * t + phase);
        r.AddPoint({static_cast<int32_t>(std::trunc(cx + radius * std::cos(t))),
                    static_cast<int32_t>(std::trunc(cy + radius * std::sin(t)))});
    }
    r.AddPoint(r.m_PointList.front().Pt());
    r.UpdatePointArray();
    return r;
}

void BM_BuildBuffer(benchmark::State& state) {
    CSLine line = Kernel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        line.BuildBuffer();
        benchmark::DoNotOptimize(line.GetBuffer().size());
    }
    state.counters["points"] = static_cast<double>(line.GetBuffer().size());
}
BENCHMARK(BM_BuildBuffer)->Arg(1000);

void BM_IntersectRegion(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CSRegion a = WavyRegion(n, 10000, -10000, 7, 0.0);
    CSRegion b = WavyRegion(n, 10700, -10400, 5, 0.7);
    size_t regions = 0;
    for (auto _ : state) {
        std::list<CSRegion> out;
        a.IntersectRegion(b, &out);
        regions = out.size();
        benchmark::DoNotOptimize(regions);
    }
    state.counters["regions"] = static_cast<double>(regions);
}
BENCHMARK(BM_IntersectRegion)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
