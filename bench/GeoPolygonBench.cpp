/*
 * Times the intersection of two overlapping star outlines of 1000 vertices each. The outlines are
 * built once from fixed seeds, so runs are comparable, and their crossings are found once before
 * the loop, only to be reported as a counter. Each timed pass fills a new result list, so the
 * piece count is that of a single intersection.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "geometry/GeoPolygon.h"

namespace {

// A wavy star outline of n vertices on integer coordinates, closed by
// repeating its first vertex, as the region element builds them.
std::unique_ptr<CGeoPolygon> WavyStar(int n, double cx, double cy, double lobes, double phase,
                                      uint32_t seed) {
    auto p = std::make_unique<CGeoPolygon>();
    uint32_t state = seed;
    double x0 = 0, y0 = 0;
    for (int i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. Its upper 16 bits
        // give a jitter from 0 to just under 40: an upper half of 32768 gives 20.
        state = state * 1664525u + 1013904223u;
        const double jitter = static_cast<double>(state >> 16) / 65536.0 * 40.0;
        const double t = 2.0 * 3.14159265358979323846 * i / n;
        const double r = 2000.0 + 500.0 * std::sin(lobes * t + phase) + jitter;
        const double x = std::trunc(cx + r * std::cos(t));
        const double y = std::trunc(cy + r * std::sin(t));
        if (i == 0) {
            x0 = x;
            y0 = y;
        }
        p->AddVertex(x, y);
    }
    p->AddVertex(x0, y0);
    return p;
}

} // namespace

static void BM_GeoPolygonIntersect1000(benchmark::State& state) {
    const auto a = WavyStar(1000, 5000, -5000, 9.0, 0.0, 1u);
    const auto b = WavyStar(1000, 5300, -4800, 14.0, 1.3, 2u);
    CGeoPointList<CGeoVertex> la, lb;
    a->FindOutlineIntersections(*b, la, lb);
    int pieces = 0;
    for (auto _ : state) {
        CGeoPointList<CGeoPolygon> result;
        benchmark::DoNotOptimize(a->Intersect(*b, result));
        pieces = result.GetCount();
    }
    state.counters["crossings"] = la.GetCount();
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_GeoPolygonIntersect1000)->Unit(benchmark::kMillisecond);
