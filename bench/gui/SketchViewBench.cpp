// The sketch view's drawing speed, offscreen on the display's toolkit (run
// under a virtual display):
//
// BM_PaintAnalysedSketch paints an analysed sketch of 100 objects (regions,
// lines, roads, text) into a 1280 x 1024 bitmap the way the view paints its
// back buffer: at the zoom that shows the whole document area (every object
// drawn), at zoom 1 (a window's part of it) and at 3, with the default
// layers and with every analysis layer on. Goal: 8 ms, half a 60 Hz frame.
// layers 2 is every display switch on, the relations' work regions (Show
// Buffers), segments, inner parts and the Voronoi edges included, on the
// sketch with its relations updated. Goal: 16 ms, one frame.
// kept 1 paints as the window does, the buffers kept as a picture between
// frames; kept 0 draws them anew in every frame.
//
// BM_BufferPictureBehindTheFrame is the frame of a new or moved picture as
// the sketch window paints it, the picture done behind the frame where it
// takes longer. Goal: 16 ms.
//
// BM_PaintFloor is its anchor: the same frame with nothing but the
// objects' strokes, each one call of the toolkit with a one-pixel pen, at
// the zoom that shows the whole area.
//
// BM_GrowingStrokeStep is one mouse move of a stroke being drawn with 50
// objects on the screen: the controller takes the point, and the repaint
// that asks for copies the back buffer there and draws the transient
// stroke over it. Goal: 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "geometry/PointList.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "presentation/SketchPainter.h"
#include "presentation/SketchViewController.h"
#include "relations/Relation.h"
#include "support/QuietMessages.h"
#include "support/SketchPen.h"
#include "views/WxCanvas.h"
#include "views/WxLayerPicture.h"

namespace {

constexpr int Width = 1280;
constexpr int Height = 1024;

// A sketch drawn with the pen of the seed by draw, and analysed.
std::unique_ptr<CPendrixDoc> DrawnSketch(uint32_t seed, const std::function<void(SketchPen&)>& draw) {
    CPendrixApp& app = GetPendrixApp();
    app.Settings().m_SaveOnExit = 0;
    app.m_IniPath = "/nonexistent/pendrix.ini";
    Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0});
    auto doc = std::make_unique<CPendrixDoc>();
    {
        SketchPen sketch(*doc, seed);
        draw(sketch);
        sketch.Finish();
    }
    doc->OnUpdateAllObjects();
    return doc;
}

std::unique_ptr<CPendrixDoc> AnalysedSketch(int objects) {
    return DrawnSketch(17, [objects](SketchPen& sketch) {
        sketch.synth.jitter = 1;
        DrawMixedSketch(sketch, objects, 5);
    });
}

// A window of 1280 x 1024 pixels that only counts what it is asked.
class BenchHost : public ISketchViewHost {
public:
    CRect pending;
    CSize GetClientSize() const override { return {Width, Height}; }
    void CaptureMouse() override { capture = true; }
    void ReleaseMouse() override { capture = false; }
    bool HasCapture() const override { return capture; }
    void Invalidate(const CRect& r, bool) override { pending |= r; }
    void InvalidateAll(bool) override { pending = CRect(0, 0, Width, Height); }
    void InvalidateOverlay(const CRect& r) override { pending |= r; }
    void UpdateNow() override {}
    void SetCursor(int) override {}
    CTimeStamp Now() const override { return CTimeStamp(seconds); }
    double seconds = 100.0;
    bool capture = false;
};

struct ViewState : CSketchViewState {};

// The back buffer's frame as the view starts it: the part to paint, white.
void ClearFrame(wxMemoryDC& dc) {
    dc.SetClippingRegion(0, 0, Width, Height);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, Width, Height);
}

// One frame of the sketch painted into the bitmap as the view paints its
// back buffer.
void PaintFrame(wxBitmap& bitmap, const Mapping& mapping, CSketchPainter& painter, CPendrixDoc& doc,
                CSketchViewState& view) {
    wxMemoryDC dc(bitmap);
    ClearFrame(dc);
    CWxCanvas canvas(dc, mapping);
    painter.Paint(canvas, doc, view, CRect(0, 0, 0, 0));
}

// The scroll positions of a window stepping down the document by step
// pixels and back up at end, from the top.
struct ScrollSteps {
    int step, end;
    int scroll = 0, direction = 1;
    int Next() {
        if (scroll + direction * step < 0 || scroll + direction * step > end) direction = -direction;
        scroll += direction * step;
        return scroll;
    }
};

// args: zoom in percent, layers: 0 the defaults, 1 every analysis layer,
// 2 every display switch (with the relations); kept: 1 paints as the
// sketch window does, with the picture of the buffers kept between frames
// (pictureDrawn counts how often it was drawn anew), 0 draws them at every
// frame, as the first frame after a zoom, a scroll or a change of the
// sketch does.
void BM_PaintAnalysedSketch(benchmark::State& state) {
    QuietMessages quiet;
    std::unique_ptr<CPendrixDoc> doc = AnalysedSketch(100);
    ViewState view;
    view.m_Zoom = state.range(0) / 100.0;
    if (state.range(1)) {
        view.m_ShowDebugInfo = view.m_ShowKernels = view.m_ShowObjectInfo = 1;
    }
    if (state.range(1) == 2) {
        if (!RunDocumentCommand(*doc, CmdUpdateRelations)) {
            state.SkipWithError("the relations were not updated");
            return;
        }
        view.m_ShowSegments = view.m_ShowInnerParts = view.m_ShowVoronoi = view.m_ShowBuffers = 1;
    }
    const Mapping mapping = SketchMapping(CSize(96, 96), doc->Sketch().DocSize(), view.m_Zoom);
    CSketchPainter painter;
    CWxLayerPicture picture;
    if (state.range(2)) painter.m_BufferPicture = &picture;
    wxBitmap bitmap(Width, Height, 24);
    for (auto _ : state) {
        PaintFrame(bitmap, mapping, painter, *doc, view);
    }
    state.counters["pictureDrawn"] = picture.TimesDrawn();
    state.counters["objects"] = doc->Sketch().GetObjectCount();
    state.counters["relations"] = static_cast<double>(doc->Network().AllRelations().size());
    // The points of the relations' work regions (drawn with Show Buffers).
    size_t bufferPoints = 0;
    for (CSRelation* r : doc->Network().AllRelations())
        if (auto* bin = dynamic_cast<CSBinRelation*>(r))
            bufferPoints += bin->m_WorkRegionA.GetCount() + bin->m_WorkRegionB.GetCount();
    state.counters["bufferPoints"] = static_cast<double>(bufferPoints);
}
BENCHMARK(BM_PaintAnalysedSketch)
    ->ArgNames({"zoom%", "layers", "kept"})
    ->Args({27, 0, 1})
    ->Args({27, 1, 1})
    ->Args({27, 2, 1})
    ->Args({27, 2, 0})
    ->Args({100, 0, 1})
    ->Args({100, 1, 1})
    ->Args({100, 2, 1})
    ->Args({100, 2, 0})
    ->Args({300, 2, 1})
    ->Args({300, 2, 0})
    ->Unit(benchmark::kMillisecond);

// The sketch's strokes in device pixels of the mapping.
std::vector<std::vector<wxPoint>> DeviceStrokes(const CPendrixDoc& doc, const Mapping& mapping) {
    std::vector<std::vector<wxPoint>> strokes;
    for (const auto& o : doc.Sketch().Objects())
        for (const auto& stroke : o->m_StrokeList) {
            std::vector<wxPoint>& device = strokes.emplace_back();
            for (const CPoint& p : PointPositions(stroke->m_PointList)) {
                const CPoint d = mapping.LPtoDP(p);
                device.emplace_back(d.x, d.y);
            }
        }
    return strokes;
}

// The floor's frame: each stroke one call of the toolkit with a one-pixel
// pen.
void PaintStrokesOnly(wxBitmap& bitmap, const std::vector<std::vector<wxPoint>>& strokes) {
    wxMemoryDC dc(bitmap);
    ClearFrame(dc);
    dc.SetPen(*wxBLACK_PEN);
    for (const auto& s : strokes)
        if (s.size() >= 2) dc.DrawLines(static_cast<int>(s.size()), s.data());
}

void BM_PaintFloor(benchmark::State& state) {
    QuietMessages quiet;
    std::unique_ptr<CPendrixDoc> doc = AnalysedSketch(100);
    const Mapping mapping = SketchMapping(CSize(96, 96), doc->Sketch().DocSize(), 0.27);
    const std::vector<std::vector<wxPoint>> strokes = DeviceStrokes(*doc, mapping);
    wxBitmap bitmap(Width, Height, 24);
    size_t points = 0;
    for (const auto& s : strokes)
        points += s.size();
    for (auto _ : state)
        PaintStrokesOnly(bitmap, strokes);
    state.counters["strokes"] = static_cast<double>(strokes.size());
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PaintFloor)->Unit(benchmark::kMillisecond);

void BM_GrowingStrokeStep(benchmark::State& state) {
    QuietMessages quiet;
    std::unique_ptr<CPendrixDoc> doc = AnalysedSketch(50);
    BenchHost host;
    CSketchViewController view(*doc, host);
    view.m_Zoom = 0.27; // all 50 objects on the screen
    const Mapping mapping = view.GetPaintMapping();
    CSketchPainter painter;
    // The back buffer with the sketch, painted once; the window.
    wxBitmap buffer(Width, Height, 24), window(Width, Height, 24);
    {
        wxMemoryDC dc(buffer);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(0, 0, Width, Height);
        CWxCanvas canvas(dc, mapping);
        painter.Paint(canvas, *doc, view, CRect());
    }
    wxMemoryDC source(buffer);
    wxMemoryDC target(window);
    // The pen wanders to and fro over the sketch; a new stroke every 400
    // moves.
    int step = 0;
    CPoint p(300, 300);
    auto begin = [&] {
        view.OnLButtonUp(0, p);
        doc->Editor().SetMode(ModeSketch);
        p = CPoint(300 + step % 500, 300);
        view.OnLButtonDown(MK_LBUTTON, p);
    };
    begin();
    size_t moves = 0;
    for (auto _ : state) {
        ++step;
        if (step % 400 == 0) {
            state.PauseTiming();
            view.EndTracking();
            begin();
            state.ResumeTiming();
        }
        p = CPoint(300 + (step * 3) % 600, 300 + ((step / 200) % 2 ? 200 - step % 200 : step % 200));
        host.seconds += 0.01;
        host.pending = CRect();
        view.OnMouseMove(MK_LBUTTON, p);
        const CRect r = host.pending.NormalizedCopy();
        if (r.IsRectEmpty()) continue;
        target.SetClippingRegion(r.left, r.top, r.Width(), r.Height());
        target.Blit(r.left, r.top, r.Width(), r.Height(), &source, r.left, r.top);
        {
            CWxCanvas canvas(target, view.GetPaintMapping());
            painter.PaintOverlay(canvas, *doc, view);
        }
        target.DestroyClippingRegion();
        ++moves;
    }
    state.counters["objects"] = doc->Sketch().GetObjectCount();
    state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_GrowingStrokeStep)->Unit(benchmark::kMicrosecond);

// The analysed sketch of 100 objects with its relations, and a view of it
// with every display switch on at the zoom of the first argument (percent);
// null, the benchmark skipped, when the relations could not be made.
std::unique_ptr<CPendrixDoc> SketchWithEverySwitch(benchmark::State& state, ViewState& view) {
    std::unique_ptr<CPendrixDoc> doc = AnalysedSketch(100);
    if (!RunDocumentCommand(*doc, CmdUpdateRelations)) {
        state.SkipWithError("the relations were not updated");
        return nullptr;
    }
    view.m_Zoom = state.range(0) / 100.0;
    view.m_ShowDebugInfo = view.m_ShowKernels = view.m_ShowObjectInfo = 1;
    view.m_ShowSegments = view.m_ShowInnerParts = view.m_ShowVoronoi = view.m_ShowBuffers = 1;
    return doc;
}

// The first frame after a zoom, a scroll or a change of the relations as
// the sketch window paints it: every display switch on, the buffers'
// picture made anew in every frame. args: zoom in percent, the threads the
// picture is drawn on (0 one per processor core).
void BM_PaintNewBufferPicture(benchmark::State& state) {
    QuietMessages quiet;
    ViewState view;
    std::unique_ptr<CPendrixDoc> doc = SketchWithEverySwitch(state, view);
    if (!doc) return;
    const Mapping mapping = SketchMapping(CSize(96, 96), doc->Sketch().DocSize(), view.m_Zoom);
    CSketchPainter painter;
    CWxLayerPicture picture;
    picture.SetThreads(static_cast<int>(state.range(1)));
    painter.m_BufferPicture = &picture;
    wxBitmap bitmap(Width, Height, 24);
    for (auto _ : state) {
        picture.Invalidate();
        PaintFrame(bitmap, mapping, painter, *doc, view);
    }
    state.counters["pictureDrawn"] = picture.TimesDrawn();
    state.counters["threads"] = picture.ThreadsUsed();
}
BENCHMARK(BM_PaintNewBufferPicture)
    ->ArgNames({"zoom%", "threads"})
    ->Args({27, 1})
    ->Args({27, 2})
    ->Args({27, 4})
    ->Args({27, 0})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({300, 1})
    ->Args({300, 0})
    ->Unit(benchmark::kMillisecond);

// A frame of a scroll with every display switch on, as the sketch window
// paints it after each step: the window scrolls down the document by the
// step, and back up at its end, the buffers' picture kept (at 27 % the
// document is all in the window: a step down and back). args: zoom in
// percent, the step in pixels (1024: a page, which no picture survives).
void BM_ScrollWithBuffers(benchmark::State& state) {
    QuietMessages quiet;
    ViewState view;
    std::unique_ptr<CPendrixDoc> doc = SketchWithEverySwitch(state, view);
    if (!doc) return;
    Mapping mapping = SketchMapping(CSize(96, 96), doc->Sketch().DocSize(), view.m_Zoom);
    const int step = static_cast<int>(state.range(1));
    // As far as the document reaches below the window (or a step, where
    // it is all in the window).
    const int end = std::max(std::abs(mapping.viewportExt.cy) - Height, step);
    CSketchPainter painter;
    CWxLayerPicture picture;
    painter.m_BufferPicture = &picture;
    wxBitmap bitmap(Width, Height, 24);
    ScrollSteps steps{step, end};
    for (auto _ : state) {
        mapping.viewportOrg = CPoint(0, -steps.Next());
        PaintFrame(bitmap, mapping, painter, *doc, view);
    }
    state.counters["pictureDrawn"] = picture.TimesDrawn();
    state.counters["pictureMoved"] = picture.TimesMoved();
}
BENCHMARK(BM_ScrollWithBuffers)
    ->ArgNames({"zoom%", "step"})
    ->Args({27, 40})
    ->Args({100, 40})
    ->Args({300, 40})
    ->Args({100, 1024})
    ->Unit(benchmark::kMillisecond);

// The frames as the sketch window paints them with every display switch on:
// a picture of the buffers that is not done a little after the frame began
// is not waited for, and is shown by a frame of its own when it is done.
// The time is the frame's; drawnMs is how long after the frame began the
// picture was done. args: zoom in percent; what changes before each frame:
// 0 the relations (a new picture), 1 a scroll of 40 pixels (down the
// document and back, as BM_ScrollWithBuffers).
void BM_BufferPictureBehindTheFrame(benchmark::State& state) {
    QuietMessages quiet;
    ViewState view;
    std::unique_ptr<CPendrixDoc> doc = SketchWithEverySwitch(state, view);
    if (!doc) return;
    Mapping mapping = SketchMapping(CSize(96, 96), doc->Sketch().DocSize(), view.m_Zoom);
    const bool scrolling = state.range(1) == 1;
    const int step = 40;
    const int end = std::max(std::abs(mapping.viewportExt.cy) - Height, step);
    CSketchPainter painter;
    CWxLayerPicture picture;
    std::atomic<int64_t> drawnAt{0};
    picture.SetWhenDrawn([&drawnAt] {
        drawnAt = std::chrono::steady_clock::now().time_since_epoch().count();
    });
    painter.m_BufferPicture = &picture;
    wxBitmap bitmap(Width, Height, 24);
    ScrollSteps steps{step, end};
    double drawnSeconds = 0;
    int frames = 0, waited = 0;
    for (auto _ : state) {
        if (scrolling) {
            mapping.viewportOrg = CPoint(0, -steps.Next());
        } else {
            picture.Invalidate();
        }
        const auto start = std::chrono::steady_clock::now();
        PaintFrame(bitmap, mapping, painter, *doc, view);
        state.PauseTiming();
        if (picture.Pending()) {
            ++waited;
            picture.WaitUntilDrawn();
            // The frame that shows it.
            PaintFrame(bitmap, mapping, painter, *doc, view);
        }
        drawnSeconds += std::chrono::duration<double>(std::chrono::steady_clock::duration(drawnAt.load()) -
                                                      start.time_since_epoch())
                            .count();
        ++frames;
        state.ResumeTiming();
    }
    state.counters["drawnMs"] = frames ? drawnSeconds * 1000 / frames : 0;
    state.counters["notWaitedFor"] = frames ? static_cast<double>(waited) / frames : 0;
    state.counters["pictureDrawn"] = picture.TimesDrawn();
    state.counters["pictureMoved"] = picture.TimesMoved();
}
BENCHMARK(BM_BufferPictureBehindTheFrame)
    ->ArgNames({"zoom%", "scroll"})
    ->Args({27, 0})
    ->Args({100, 0})
    ->Args({300, 0})
    ->Args({27, 1})
    ->Args({100, 1})
    ->Args({300, 1})
    ->Unit(benchmark::kMillisecond);

// The frames a user meets with every display switch on, Show Buffers
// included, on a hand-drawn map of 100 objects (DrawHandMap: loose closes,
// pen stops, hooks, roads of two strokes) at 27 %, the zoom that shows the
// whole sheet, painted as the sketch window paints them: a picture of the
// buffers not done 10 ms after the frame began is shown by a frame of its
// own when it is done (a whole repaint, as the window's). args: what comes
// before each frame: 0 a change of the relations (their buffers new), 1 a
// zoom step (27 % and 25 % in turn), 2 a scroll of 40 pixels (down the
// document and back), 3 nothing (the repaint, every picture kept). The
// time is the frame's. Counters: over16ms, how many of the frames took
// more than 16 ms (per 30 frames); medianMs and worstMs; shownMs, how long
// after a change the frame that shows the buffers ended; perFloor, the
// median frame over the median strokes-only frame of the same map at the
// same zoom (BM_PaintFloor's drawing), measured between the frames so that
// both meet the same machine (cpuMs and cpuPerFloor: the same on the
// painting thread's processor time). Goals: over16ms 0 and, for the
// repaint, perFloor at most 3.
// The processor time of the calling thread, in milliseconds.
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void BM_HandMapEverySwitch(benchmark::State& state) {
    QuietMessages quiet;
    std::unique_ptr<CPendrixDoc> doc = DrawnSketch(23, [](SketchPen& sketch) { DrawHandMap(sketch, 100, 23); });
    if (!RunDocumentCommand(*doc, CmdUpdateRelations)) {
        state.SkipWithError("the relations were not updated");
        return;
    }
    ViewState view;
    view.m_Zoom = 0.27;
    view.m_ShowDebugInfo = view.m_ShowKernels = view.m_ShowObjectInfo = 1;
    view.m_ShowSegments = view.m_ShowInnerParts = view.m_ShowVoronoi = view.m_ShowBuffers = 1;
    const int what = static_cast<int>(state.range(0));
    const Mapping whole = SketchMapping(CSize(96, 96), doc->Sketch().DocSize(), 0.27);
    const Mapping stepped = SketchMapping(CSize(96, 96), doc->Sketch().DocSize(), 0.25);
    Mapping mapping = whole;
    CSketchPainter painter;
    CWxLayerPicture picture;
    std::atomic<int64_t> drawnAt{0};
    picture.SetWhenDrawn([&drawnAt] { drawnAt = std::chrono::steady_clock::now().time_since_epoch().count(); });
    painter.m_BufferPicture = &picture;
    wxBitmap bitmap(Width, Height, 24);
    // The strokes-only floor of the same map.
    const std::vector<std::vector<wxPoint>> floorWhole = DeviceStrokes(*doc, whole),
                                            floorStepped = DeviceStrokes(*doc, stepped);
    wxBitmap floorBitmap(Width, Height, 24);
    // Every picture made once, as on the screen before the frames.
    PaintFrame(bitmap, mapping, painter, *doc, view);
    picture.WaitUntilDrawn();
    PaintFrame(bitmap, mapping, painter, *doc, view);
    const int end = std::max(std::abs(mapping.viewportExt.cy) - Height, 40);
    ScrollSteps steps{40, end};
    std::vector<double> frames, frameCpu, floors, floorCpu;
    double shownSeconds = 0;
    int changes = 0;
    bool zoomed = false;
    for (auto _ : state) {
        if (what == 0) {
            picture.Invalidate();
        } else if (what == 1) {
            zoomed = !zoomed;
            mapping = zoomed ? stepped : whole;
        } else if (what == 2) {
            mapping.viewportOrg = CPoint(0, -steps.Next());
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadMs();
        PaintFrame(bitmap, mapping, painter, *doc, view);
        const double cpu = ThreadMs() - cpuStart;
        const auto painted = std::chrono::steady_clock::now();
        state.PauseTiming();
        frames.push_back(std::chrono::duration<double, std::milli>(painted - start).count());
        frameCpu.push_back(cpu);
        if (picture.Pending()) {
            // The frame that shows the picture, once it is done.
            picture.WaitUntilDrawn();
            PaintFrame(bitmap, mapping, painter, *doc, view);
        }
        if (what == 0) {
            shownSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++changes;
        }
        {
            const auto floorStart = std::chrono::steady_clock::now();
            const double cpuStart = ThreadMs();
            PaintStrokesOnly(floorBitmap, mapping.viewportExt == stepped.viewportExt ? floorStepped : floorWhole);
            floorCpu.push_back(ThreadMs() - cpuStart);
            floors.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - floorStart).count());
        }
        state.ResumeTiming();
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double over = static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16; }));
    state.counters["over16ms"] = frames.empty() ? 0 : over * 30 / static_cast<double>(frames.size());
    state.counters["medianMs"] = median(frames);
    state.counters["worstMs"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    state.counters["floorMs"] = median(floors);
    state.counters["perFloor"] = median(floors) > 0 ? median(frames) / median(floors) : 0;
    // The same on the painting thread's processor time, which a busy
    // machine disturbs less.
    state.counters["cpuMs"] = median(frameCpu);
    state.counters["cpuPerFloor"] = median(floorCpu) > 0 ? median(frameCpu) / median(floorCpu) : 0;
    state.counters["shownMs"] = changes ? shownSeconds * 1000 / changes : 0;
    state.counters["objects"] = doc->Sketch().GetObjectCount();
    state.counters["relations"] = static_cast<double>(doc->Network().AllRelations().size());
}
BENCHMARK(BM_HandMapEverySwitch)
    ->ArgNames({"after"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The program's own application with its main frame, in a folder of its
    // own (the profile goes below HOME), for the cases that go through the
    // window.
    char folder[] = "/tmp/pendrix-gui-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("pendrix_gui_bench: mkdtemp");
        return 1;
    }
    setenv("HOME", folder, 1);
    if (chdir(folder) != 0) return 1;
    GetSettings().m_SaveOnExit = 0;
    // The toolkit needs its display; the benchmark's own options stay its own.
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) return 1;
    int status = 1;
    if (wxTheApp->CallOnInit()) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // The cases leave their sketches drawn; closing them asks whether
        // to save, and nobody is there to answer.
        struct DiscardChanges : IMessageHandler {
            MsgAnswer Show(const std::string&, MsgButtons) override { return MsgAnswer::No; }
        } discard;
        IMessageHandler* previous = SetMessageHandler(&discard);
        wxTheApp->OnExit();
        SetMessageHandler(previous);
        status = 0;
    }
    wxEntryCleanup();
    if (chdir("/") == 0) std::filesystem::remove_all(folder);
    return status;
}
