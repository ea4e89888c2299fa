/*
 * Times polyline simplification, the convex hull and GetTMBR on generated point lists. The
 * generators use fixed seeds or plain formulas, so every run sees the same points, and the lists
 * are built before the loops, with sizes taken from the benchmark argument.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "geometry/ConvexHull.h"
#include "geometry/Geometry.h"
#include "geometry/PointList.h"
#include "geometry/TMBR.h"

namespace {

// A pen-like stroke: a random walk with small steps, as sampled input gives.
PPointList Stroke(int n) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> step(-3, 6);
    PPointList list;
    int x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
        // The steps average 1.5 in x and 0.5 in y, so the walk drifts: 10,000 points end near
        // (15000, 5000).
        x += step(rng);
        y += step(rng) - 1;
        PPoint p;
        p.X = x;
        p.Y = y;
        list.push_back(p);
    }
    return list;
}

// Points spread evenly over a square, x from 0 to 20000 and y from -20000 to 0, in no spatial
// order. This contrasts with the ordered walk of the other hull benchmark.
PPointList Cloud(int n) {
    std::mt19937 rng(777);
    std::uniform_int_distribution<int> coord(0, 20000);
    PPointList list;
    for (int i = 0; i < n; ++i) {
        PPoint p;
        p.X = coord(rng);
        p.Y = -coord(rng);
        list.push_back(p);
    }
    return list;
}

// A closed, wobbly outline like a drawn region.
PPointList Outline(int n) {
    PPointList list;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * Pi * i / n;
        // Seven lobes take the radius between 920 and 1080.
        const double r = 1000 + 80 * std::sin(7 * a);
        PPoint p;
        p.X = RoundHalfAway(3000 + 1.6 * r * std::cos(a + 0.4));
        p.Y = RoundHalfAway(-3000 + r * std::sin(a));
        list.push_back(p);
    }
    // Asking for 1000 points thus gives 1001, the last equal to the first. n must be at least 1,
    // since front() needs an element.
    list.push_back(list.front());
    return list;
}

void BM_SimplifyPointList(benchmark::State& state) {
    const PPointList source = Stroke(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each pass simplifies its own copy of the full stroke, and the pause keeps the copying
        // out of the measured time.
        state.PauseTiming();
        PPointList list = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(SimplifyPointListWithTolerance(list, 2.0));
    }
}
BENCHMARK(BM_SimplifyPointList)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ComputeConvexHull(benchmark::State& state) {
    PPointList input = Cloud(static_cast<int>(state.range(0)));
    PPointList output;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeConvexHull(input, output));
}
BENCHMARK(BM_ComputeConvexHull)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ComputeConvexHullOfStroke(benchmark::State& state) {
    PPointList input = Stroke(static_cast<int>(state.range(0)));
    PPointList output;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeConvexHull(input, output));
}
BENCHMARK(BM_ComputeConvexHullOfStroke)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GetTMBR(benchmark::State& state) {
    const PPointList outline = Outline(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GetTMBR(outline));
}
BENCHMARK(BM_GetTMBR)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
