// Update Relations of a drawn map of 100 objects, through the window and
// headless, side by side on the same document: the command run on the
// sketch document of the main frame (its progress bar in the status bar
// stepped 3 x relations + 7 times, the views told of the new relations),
// and on the same document with its windows detached. Goal: the window's
// run within 1.2 times the headless one. Update Objects of the same map
// beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "app/SketchViews.h"
#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "support/QuietMessages.h"
#include "support/SketchPen.h"

namespace {

constexpr int MapObjects = 100;

// The main frame's sketch document with the map drawn and analysed, once.
CPendrixWxDoc* MapDocument() {
    static CPendrixWxDoc* drawn = nullptr;
    if (drawn) return drawn;
    wxDocManager* manager = wxGetApp().GetDocManager();
    auto* wxDoc = manager ? dynamic_cast<CPendrixWxDoc*>(manager->GetCurrentDocument()) : nullptr;
    if (!wxDoc) return nullptr;
    CPendrixDoc& doc = wxDoc->GetModel();
    Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0});
    SketchPen sketch(doc, 17);
    sketch.synth.jitter = 1;
    DrawMap(sketch, MapObjects, 5);
    doc.OnUpdateAllObjects();
    wxTheApp->Yield(true);
    return drawn = wxDoc;
}

// The map's document, or null with the benchmark skipped.
CPendrixWxDoc* MapDocumentOrSkip(benchmark::State& state) {
    CPendrixWxDoc* wxDoc = MapDocument();
    if (!wxDoc) state.SkipWithError("no sketch window");
    return wxDoc;
}

void Run(benchmark::State& state, bool window, int command = CmdUpdateRelations) {
    QuietMessages quiet;
    CPendrixWxDoc* wxDoc = MapDocumentOrSkip(state);
    if (!wxDoc) return;
    CPendrixDoc& doc = wxDoc->GetModel();
    // A command runs from the application's event loop, which its progress
    // bar yields to.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    if (!window) doc.AttachViews(nullptr);
    for (auto _ : state) {
        // Update Objects with Shift held: every object processed again.
        if (command == CmdUpdateObjects) doc.m_ForceAll = 1;
        if (!RunDocumentCommand(doc, command)) state.SkipWithError("the command did not run");
    }
    if (!window) doc.AttachViews(&wxDoc->GetSketchViews());
    wxTheApp->Yield(true);
    state.counters["objects"] = static_cast<double>(doc.Sketch().GetObjectCount());
    state.counters["relations"] = static_cast<double>(doc.Network().AllRelations().size());
}

void BM_UpdateRelationsHeadless(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_UpdateRelationsHeadless)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_UpdateRelationsThroughTheWindow(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_UpdateRelationsThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

// The two side by side in one case, so that both meet the same machine:
// each iteration runs the command headless and through the window in
// turn (which goes first alternates), and window_per_headless is the
// window's time over the headless one's, on the clock and in processor
// time (the process's, its threads included). Run one after the other,
// the two cases above meet a machine whose load changes between them
// (eight builds and tests beside them here), and their ratio shows that
// change as much as the window's own work.
void BM_UpdateRelationsWindowPerHeadless(benchmark::State& state) {
    QuietMessages quiet;
    CPendrixWxDoc* wxDoc = MapDocumentOrSkip(state);
    if (!wxDoc) return;
    CPendrixDoc& doc = wxDoc->GetModel();
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    double wall[2] = {0, 0}, cpu[2] = {0, 0};
    int64_t k = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool window = (turn + k) % 2 == 1;
            state.PauseTiming();
            doc.AttachViews(window ? &wxDoc->GetSketchViews() : nullptr);
            state.ResumeTiming();
            const auto w0 = std::chrono::steady_clock::now();
            const double c0 = Clock::ProcessorMs();
            if (!RunDocumentCommand(doc, CmdUpdateRelations)) state.SkipWithError("the command did not run");
            cpu[window] += Clock::ProcessorMs() - c0;
            wall[window] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
        }
        ++k;
    }
    doc.AttachViews(&wxDoc->GetSketchViews());
    wxTheApp->Yield(true);
    const double runs = static_cast<double>(std::max<int64_t>(k, 1));
    state.counters["headless_ms"] = wall[0] / runs;
    state.counters["window_ms"] = wall[1] / runs;
    state.counters["headless_cpu_ms"] = cpu[0] / runs;
    state.counters["window_cpu_ms"] = cpu[1] / runs;
    state.counters["window_per_headless"] = wall[0] > 0 ? wall[1] / wall[0] : 0;
    state.counters["window_per_headless_cpu"] = cpu[0] > 0 ? cpu[1] / cpu[0] : 0;
}
BENCHMARK(BM_UpdateRelationsWindowPerHeadless)->Unit(benchmark::kMillisecond)->Iterations(20);

// Update Objects of the same map, every object processed again: each one
// invalidated and its view updated as it is done.
void BM_UpdateObjectsHeadless(benchmark::State& state) {
    Run(state, false, CmdUpdateObjects);
}
BENCHMARK(BM_UpdateObjectsHeadless)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_UpdateObjectsThroughTheWindow(benchmark::State& state) {
    Run(state, true, CmdUpdateObjects);
}
BENCHMARK(BM_UpdateObjectsThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
