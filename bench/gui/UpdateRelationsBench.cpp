// Update Relations of a drawn map of 100 objects, through the window and
// headless, side by side: the command run on the sketch document of the
// main frame (its progress bar in the status bar stepped 3 x relations + 7
// times), and on a document without windows. Goal: the window's run within
// 1.2 times the headless one.
#include <benchmark/benchmark.h>

#include <memory>

#include <wx/app.h>

#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "support/QuietMessages.h"
#include "support/SketchPen.h"

namespace {

constexpr int MapObjects = 100;

void DrawAnalysedMap(CPendrixDoc& doc) {
    Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0});
    SketchPen sketch(doc, 17);
    sketch.synth.jitter = 1;
    DrawMap(sketch, MapObjects, 5);
    doc.OnUpdateAllObjects();
}

void Run(benchmark::State& state, CPendrixDoc& doc) {
    for (auto _ : state)
        if (!RunDocumentCommand(doc, CmdUpdateRelations)) state.SkipWithError("the command did not run");
    state.counters["relations"] = static_cast<double>(doc.m_RelationList.size());
}

void BM_UpdateRelationsHeadless(benchmark::State& state) {
    QuietMessages quiet;
    CPendrixApp& app = GetPendrixApp();
    app.m_SaveOnExit = 0;
    CPendrixDoc doc;
    DrawAnalysedMap(doc);
    Run(state, doc);
}
BENCHMARK(BM_UpdateRelationsHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UpdateRelationsThroughTheWindow(benchmark::State& state) {
    QuietMessages quiet;
    wxDocManager* manager = wxGetApp().GetDocManager();
    auto* wxDoc = manager ? dynamic_cast<CPendrixWxDoc*>(manager->GetCurrentDocument()) : nullptr;
    if (!wxDoc) {
        state.SkipWithError("no sketch window");
        return;
    }
    CPendrixDoc& doc = wxDoc->GetModel();
    DrawAnalysedMap(doc);
    wxTheApp->Yield(true);
    Run(state, doc);
}
BENCHMARK(BM_UpdateRelationsThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
