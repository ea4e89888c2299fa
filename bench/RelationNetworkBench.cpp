// Process Relations on pen-drawn sketches of 25 to 400 objects (regions,
// lines, roads, text; some overlapping, crossing or nested): from the
// analysed objects to the active list with every relation's topology,
// metric and directions computed. Each round starts from a freshly drawn
// and analysed sketch, so nothing of an earlier round is cached.
//
// BM_ProcessRelations times the whole pipeline; BM_ProcessRelationsStages
// runs the same steps one by one and reports the milliseconds of each as
// counters (processor time, which other work on the machine does not
// lengthen), which says where the time goes. Goals: 100 objects in 30 ms,
// 400 in 200 ms.
//
// The Map cases do the same on drawn maps (DrawMap): blocks, ponds, paths,
// roads over several blocks and labels spread over the whole area, as a
// user sketches a neighbourhood.
//
// The Threads cases take the number of threads that compute the relations'
// values as their second argument (1, or 0 for one per core) and report
// wall time (the goal: 400 objects within 100 ms on every core, one thread
// no slower than before); the counters give the threads used, the wall and
// processor milliseconds of the three value passes (topology, metric,
// directions), the allocations they make, and of the rest of the pipeline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "AllocationCount.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "support/QuietMessages.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"

namespace {

// Messages of the run are dropped, not printed.
enum Drawing { Mixed, Map };

std::unique_ptr<CPendrixDoc> EmptySketch() {
    CPendrixApp& app = GetPendrixApp();
    app.Settings().m_SaveOnExit = 0;
    app.m_IniPath = "/nonexistent/pendrix.ini";
    // The clock seeds the clipping's retries: fixed, every round is alike.
    Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0});
    return std::make_unique<CPendrixDoc>();
}

std::unique_ptr<CPendrixDoc> AnalysedSketch(int objects, Drawing drawing = Mixed) {
    auto doc = EmptySketch();
    SketchPen sketch(*doc, 17);
    sketch.synth.jitter = 1;
    if (drawing == Map)
        DrawMap(sketch, objects, 5);
    else
        DrawMixedSketch(sketch, objects, 5);
    doc->OnUpdateAllObjects();
    return doc;
}

double Since(double& t) {
    const double now = Clock::ProcessorMs();
    const double ms = now - t;
    t = now;
    return ms;
}

void ProcessRelations(benchmark::State& state, Drawing drawing) {
    QuietMessages quiet;
    size_t relations = 0, active = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CPendrixDoc> doc = AnalysedSketch(static_cast<int>(state.range(0)), drawing);
        state.ResumeTiming();
        doc->ProcessRelations();
        state.PauseTiming();
        relations = doc->Network().AllRelations().size();
        active = doc->Network().GetRelationList(ListActive)->size();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["relations"] = static_cast<double>(relations);
    state.counters["active"] = static_cast<double>(active);
}

void BM_ProcessRelations(benchmark::State& state) {
    ProcessRelations(state, Mixed);
}
BENCHMARK(BM_ProcessRelations)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_ProcessRelationsOfAMap(benchmark::State& state) {
    ProcessRelations(state, Map);
}
BENCHMARK(BM_ProcessRelationsOfAMap)
    ->Arg(25)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void ProcessRelationsStages(benchmark::State& state, Drawing drawing) {
    QuietMessages quiet;
    enum { Pairs, Intersections, Voronoi, Close, Temporal, Active, Topology, Metric, Direction, Stages };
    const char* const names[Stages] = {"pairs",  "crossings", "voronoi", "close",    "temporal",
                                       "active", "topology",  "metric",  "direction"};
    double total[Stages] = {};
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CPendrixDoc> doc = AnalysedSketch(static_cast<int>(state.range(0)), drawing);
        state.ResumeTiming();
        double t = Clock::ProcessorMs();
        // The steps of ProcessRelations, in its order.
        doc->NumberObjects();
        doc->Network().ClearRelations();
        doc->Network().CollectObjectPairs();
        total[Pairs] += Since(t);
        doc->Network().InsertAllIntersections();
        total[Intersections] += Since(t);
        for (RelationList& list : doc->Network().Lists())
            list.clear();
        GetVoronoiNeighbors(&doc->Network());
        total[Voronoi] += Since(t);
        doc->Network().FilterCloseRelations();
        total[Close] += Since(t);
        doc->Network().BuildTemporalList();
        total[Temporal] += Since(t);
        doc->Network().BuildActiveRelationList();
        total[Active] += Since(t);
        doc->Network().ComputeAllTopologies();
        total[Topology] += Since(t);
        doc->Network().ComputeAllMetrics();
        total[Metric] += Since(t);
        doc->Network().ComputeAllDirections();
        doc->Network().UpdateAllCompleteness();
        total[Direction] += Since(t);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    for (int k = 0; k < Stages; ++k)
        state.counters[names[k]] = total[k] / static_cast<double>(state.iterations());
}

void BM_ProcessRelationsStages(benchmark::State& state) {
    ProcessRelationsStages(state, Mixed);
}
BENCHMARK(BM_ProcessRelationsStages)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ProcessRelationsStagesOfAMap(benchmark::State& state) {
    ProcessRelationsStages(state, Map);
}
BENCHMARK(BM_ProcessRelationsStagesOfAMap)
    ->Arg(25)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

double WallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void ProcessRelationsThreads(benchmark::State& state, Drawing drawing) {
    QuietMessages quiet;
    CPendrixApp& app = GetPendrixApp();
    const int before = app.Settings().m_RelationThreads;
    app.Settings().m_RelationThreads = static_cast<int>(state.range(1));
    size_t relations = 0;
    unsigned threads = 0;
    double valuesWall = 0, valuesProcessor = 0, restWall = 0, valuesAllocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CPendrixDoc> doc = AnalysedSketch(static_cast<int>(state.range(0)), drawing);
        state.ResumeTiming();
        // The steps of ProcessRelations, in its order.
        const double start = WallMs();
        doc->NumberObjects();
        doc->Network().ClearRelations();
        doc->Network().CollectObjectPairs();
        doc->Network().InsertAllIntersections();
        doc->Network().RebuildRelationLists();
        doc->Network().BuildActiveRelationList();
        const double values = WallMs();
        const double processor = Clock::ProcessorMs();
        const int64_t allocations = AllocationCount::Now().Allocations;
        doc->Network().ComputeAllValues();
        valuesProcessor += Clock::ProcessorMs() - processor;
        valuesAllocations += static_cast<double>(AllocationCount::Now().Allocations - allocations);
        const double rest = WallMs();
        valuesWall += rest - values;
        doc->Network().UpdateAllCompleteness();
        restWall += WallMs() - rest + (values - start);
        state.PauseTiming();
        relations = doc->Network().AllRelations().size();
        threads = doc->Network().PairThreadsUsed();
        doc.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["relations"] = static_cast<double>(relations);
    state.counters["threads"] = threads;
    state.counters["values_wall_ms"] = valuesWall / n;
    state.counters["values_cpu_ms"] = valuesProcessor / n;
    state.counters["rest_wall_ms"] = restWall / n;
    state.counters["values_allocations"] = valuesAllocations / n;
    app.Settings().m_RelationThreads = before;
}

void BM_ProcessRelationsThreads(benchmark::State& state) {
    ProcessRelationsThreads(state, Mixed);
}
BENCHMARK(BM_ProcessRelationsThreads)
    ->ArgNames({"objects", "threads"})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({400, 1})
    ->Args({400, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ProcessRelationsThreads)
    ->ArgNames({"objects", "threads"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void BM_ProcessRelationsOfAMapThreads(benchmark::State& state) {
    ProcessRelationsThreads(state, Map);
}
BENCHMARK(BM_ProcessRelationsOfAMapThreads)
    ->ArgNames({"objects", "threads"})
    ->Args({400, 1})
    ->Args({400, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ProcessRelationsOfAMapThreads)
    ->ArgNames({"objects", "threads"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The first pen-up after Process Relations on a drawn map: one stroke of a
// new line drawn into the processed sketch, from the stroke's end to the
// window's repaint, as a user who adds a stroke meets it (the relations go
// with it). Wall time; the goal: within 1 ms at 1,000 objects.
void BM_FirstPenUpAfterProcessRelations(benchmark::State& state) {
    QuietMessages quiet;
    size_t relations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CPendrixDoc> doc = AnalysedSketch(static_cast<int>(state.range(0)), Map);
        doc->ProcessRelations();
        relations = doc->Network().AllRelations().size();
        StrokeSynth synth(31);
        const CStroke stroke = synth.Polyline({CPoint(300, -300), CPoint(900, -420), CPoint(1500, -380)});
        state.ResumeTiming();
        doc->Editor().PenUp(stroke);
        state.PauseTiming();
        if (!doc->Network().AllRelations().empty()) state.SkipWithError("the relations stayed");
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["relations before"] = static_cast<double>(relations);
}
BENCHMARK(BM_FirstPenUpAfterProcessRelations)
    ->ArgName("objects")
    ->Arg(100)
    ->Arg(400)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// Update Relations of a drawn map on every core (threads 0) and on two
// threads, where most pairs lie far apart: 100, 400 and 1,000 objects.
// Goals on every core: 400 objects within 50 ms, 1,000 within 300 ms; the
// values are the same on every thread count (the relation tests hold them).
void BM_ProcessRelationsOfAMapOnCores(benchmark::State& state) {
    ProcessRelationsThreads(state, Map);
}
BENCHMARK(BM_ProcessRelationsOfAMapOnCores)
    ->ArgNames({"objects", "threads"})
    ->Args({100, 0})
    ->Args({100, 2})
    ->Args({400, 0})
    ->Args({400, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ProcessRelationsOfAMapOnCores)
    ->ArgNames({"objects", "threads"})
    ->Args({1000, 0})
    ->Args({1000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Every pen-up of a hand-drawn sketch (DrawHandMap) of 100 objects: ten
// more objects drawn into it, each stroke's pen-up timed on its own. They
// are regions in one stroke and in three, bent lines, circles and labels
// written in Write mode, at seeded places among the objects, so the pen-ups
// join strokes, begin objects and assess the object drawn before. The time
// is the slowest pen-up of the round in wall time (the goal: 1 ms); the
// counters give its processor time, the mean and the pen-ups timed.
void BM_EveryPenUpOfAHandDrawnSketch(benchmark::State& state) {
    QuietMessages quiet;
    double slowestCpu = 0, meanWall = 0, penUps = 0;
    for (auto _ : state) {
        auto doc = EmptySketch();
        SketchPen pen(*doc, 23);
        pen.synth.jitter = 1;
        DrawHandMap(pen, static_cast<int>(state.range(0)), 9);
        StrokeSynth& synth = pen.synth;

        double slowest = 0, slowestProcessor = 0, sum = 0;
        int count = 0;
        auto penUp = [&](const CStroke& stroke) {
            const double cpu = Clock::ProcessorMs();
            const auto start = std::chrono::steady_clock::now();
            doc->Editor().PenUp(stroke);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            const double cpuMs = Clock::ProcessorMs() - cpu;
            slowest = std::max(slowest, ms);
            slowestProcessor = std::max(slowestProcessor, cpuMs);
            sum += ms;
            ++count;
        };
        for (int k = 0; k < 10; ++k) {
            synth.PauseBetweenObjects();
            const CPoint at(1000 + (k * 2711) % 8000, -1000 - (k * 1979) % 8000);
            switch (k % 5) {
            case 0:
                penUp(synth.Rectangle(at, CPoint(at.x + 420, at.y - 300)));
                break;
            case 1: // a region in three strokes, each beginning where the last ended
                penUp(synth.Polyline({at, CPoint(at.x + 500, at.y)}));
                synth.PauseWithinObject();
                penUp(synth.Polyline({CPoint(at.x + 500, at.y), CPoint(at.x + 500, at.y - 400)}));
                synth.PauseWithinObject();
                penUp(synth.Polyline({CPoint(at.x + 500, at.y - 400), CPoint(at.x, at.y - 400), at}));
                break;
            case 2:
                penUp(synth.Polyline({at, CPoint(at.x + 600, at.y - 150), CPoint(at.x + 1100, at.y + 80)}));
                break;
            case 3:
                penUp(synth.Circle(at, 260));
                break;
            default: { // a label of three letters
                const int mode = doc->Editor().Mode();
                doc->Editor().SetMode(ModeWrite);
                for (int letter = 0; letter < 3; ++letter) {
                    if (letter > 0) synth.PauseWithinObject();
                    penUp(synth.ZigZag(CPoint(at.x + letter * 90, at.y), 2, 30, 70));
                }
                doc->Editor().SetMode(mode);
            }
            }
        }
        state.SetIterationTime(slowest / 1000.0);
        slowestCpu = slowestProcessor;
        meanWall = sum / count;
        penUps = count;
    }
    state.counters["slowest cpu ms"] = slowestCpu;
    state.counters["mean wall ms"] = meanWall;
    state.counters["pen-ups"] = penUps;
}
BENCHMARK(BM_EveryPenUpOfAHandDrawnSketch)
    ->ArgName("objects")
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace

namespace {

// The steps of Process Relations around the three value passes on a drawn
// map: the pairs, the crossings, the Voronoi, close and temporal lists, the
// active list with the objects' lists, and the completeness. The second
// argument is the number of threads the relations get (0: one per core).
// Wall milliseconds of each step as counters; the case's time is their sum.
void BM_ProcessRelationsSerialSteps(benchmark::State& state) {
    QuietMessages quiet;
    CPendrixApp& app = GetPendrixApp();
    const int before = app.Settings().m_RelationThreads;
    app.Settings().m_RelationThreads = static_cast<int>(state.range(1));
    enum { Pairs, Intersections, Voronoi, Close, Temporal, Active, Completeness, Steps };
    const char* const names[Steps] = {"pairs", "crossings", "voronoi", "close", "temporal", "active", "complete"};
    double total[Steps] = {};
    size_t relations = 0, closePairs = 0, voronoiPairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CPendrixDoc> doc = AnalysedSketch(static_cast<int>(state.range(0)), Map);
        state.ResumeTiming();
        CRelationNetwork& network = doc->Network();
        double t = WallMs();
        auto lap = [&t](double& sum) {
            const double now = WallMs();
            sum += now - t;
            t = now;
        };
        doc->NumberObjects();
        network.ClearRelations();
        network.CollectObjectPairs(CRelationNetwork::ObjectLists::LeftToActiveList);
        lap(total[Pairs]);
        network.InsertAllIntersections();
        lap(total[Intersections]);
        for (RelationList& list : network.Lists())
            list.clear();
        GetVoronoiNeighbors(&network);
        lap(total[Voronoi]);
        network.FilterCloseRelations();
        lap(total[Close]);
        network.BuildTemporalList();
        lap(total[Temporal]);
        network.BuildActiveRelationList();
        lap(total[Active]);
        network.UpdateAllCompleteness();
        lap(total[Completeness]);
        state.PauseTiming();
        relations = network.AllRelations().size();
        closePairs = network.List(SlotClose).size();
        voronoiPairs = network.List(SlotVoronoi).size();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["close pairs"] = static_cast<double>(closePairs);
    state.counters["Voronoi pairs"] = static_cast<double>(voronoiPairs);
    for (int k = 0; k < Steps; ++k)
        state.counters[names[k]] = total[k] / static_cast<double>(state.iterations());
    state.counters["relations"] = static_cast<double>(relations);
    app.Settings().m_RelationThreads = before;
}
BENCHMARK(BM_ProcessRelationsSerialSteps)
    ->ArgNames({"objects", "threads"})
    ->Args({100, 0})
    ->Args({400, 0})
    ->Args({400, 2})
    ->Args({1000, 0})
    ->Args({1000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The whole of Process Relations on drawn maps on two threads, and of 100
// objects on every core (the cases above give 400 and 1,000 on every core).
BENCHMARK(BM_ProcessRelationsOfAMapThreads)
    ->ArgNames({"objects", "threads"})
    ->Args({100, 0})
    ->Args({100, 2})
    ->Args({400, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ProcessRelationsOfAMapThreads)
    ->ArgNames({"objects", "threads"})
    ->Args({1000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace
