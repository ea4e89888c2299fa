/*
 * Times building a stroke from 2000 synthetic samples, cleaning it, thinning it, and the chain
 * from building to measuring. The samples are computed by formula without random numbers, so the
 * cases share the same input. Sampling stays outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/Stroke.h"

namespace {

// A hand-drawn-looking stroke: a wavy curve sampled every few units, with
// repeated samples where the pen rested and a few back-and-forth spikes, as
// a 100 Hz tablet delivers them.
struct Sample {
    CPoint p;
    double t;
};

std::vector<Sample> MakeSamples(int n) {
    std::vector<Sample> s;
    s.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double u = i * 0.01;
        CPoint p(static_cast<int>(1000 + 4.0 * i),
                 static_cast<int>(-5000 + 300 * std::sin(u * 3) + 40 * std::sin(u * 17)));
        if (i % 50 == 7 && !s.empty()) p = s.back().p;            // pen at rest
        // Sample 11 returns to the position of sample 9, so the pen doubles back over sample 10.
        // Where both rules hit, as at i = 1757, this one wins.
        if (i % 97 == 11 && s.size() >= 2) p = s[s.size() - 2].p; // spike back
        s.push_back({p, 1.0 + u});
    }
    return s;
}

// Needs at least one sample, since front() is read unconditionally.
CStroke Build(const std::vector<Sample>& samples) {
    CStroke st(samples.front().p, samples.front().p, CTimeStamp(samples.front().t),
               CTimeStamp(samples.front().t), 0, 5, 1);
    // The constructor was given the first sample twice; emptying the list lets the loop add each
    // sample once.
    st.SetPoints({});
    for (const Sample& s : samples)
        st.AddPoint(s.p, 5, CTimeStamp(s.t));
    st.UpdateRect();
    return st;
}

void BM_StrokeBuild(benchmark::State& state) {
    const std::vector<Sample> samples = MakeSamples(2000);
    for (auto _ : state) {
        CStroke st = Build(samples);
        benchmark::DoNotOptimize(st.m_Rect);
    }
}
BENCHMARK(BM_StrokeBuild);

void BM_StrokeClean(benchmark::State& state) {
    const CStroke base = Build(MakeSamples(2000));
    for (auto _ : state) {
        state.PauseTiming();
        // Cleaning changes the stroke, so each round needs a fresh copy, made with the clock
        // stopped.
        CStroke st(base);
        state.ResumeTiming();
        st.RemoveDuplicatePoints();
        st.TrimClosedEnd();
        st.RemoveMarkedPoints();
        benchmark::DoNotOptimize(st.m_PointList.size());
    }
}
BENCHMARK(BM_StrokeClean);

void BM_StrokeThin(benchmark::State& state) {
    CStroke clean = Build(MakeSamples(2000));
    // Done once before the loop, so that only the thinning is timed.
    clean.RemoveDuplicatePoints();
    for (auto _ : state) {
        state.PauseTiming();
        CStroke st(clean);
        state.ResumeTiming();
        st.SimplifyElement(1);
        benchmark::DoNotOptimize(st.m_PointList.size());
    }
}
BENCHMARK(BM_StrokeThin);

void BM_StrokeBuildCleanThinMeasure(benchmark::State& state) {
    const std::vector<Sample> samples = MakeSamples(2000);
    for (auto _ : state) {
        CStroke st = Build(samples);
        st.RemoveDuplicatePoints();
        st.SimplifyElement(1);
        // Using the sum keeps both measurements from being optimised away.
        benchmark::DoNotOptimize(st.GetLength() + st.GetDirChangeSum());
    }
}
BENCHMARK(BM_StrokeBuildCleanThinMeasure);

} // namespace
