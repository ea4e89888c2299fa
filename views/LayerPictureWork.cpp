#include "views/LayerPictureWork.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>
#include <utility>

#include <cairo.h>

CCairoLineCanvas::CCairoLineCanvas(cairo_t* cr, const Mapping& mapping, int width, int height, bool offset)
    : m_Cr(cr), m_Mapping(mapping), m_Width(width), m_Height(height), m_Offset(offset), m_X0(INT_MAX),
      m_Y0(INT_MAX), m_X1(INT_MIN), m_Y1(INT_MIN) {
    // As the window canvas sets up its context.
    cairo_set_antialias(m_Cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(m_Cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(m_Cr, CAIRO_LINE_JOIN_ROUND);
}

CCairoLineCanvas::~CCairoLineCanvas() {
    EndRun();
}

void CCairoLineCanvas::DrawnBox(int& x0, int& y0, int& x1, int& y1) {
    EndRun();
    x0 = std::clamp(m_X0, 0, m_Width);
    y0 = std::clamp(m_Y0, 0, m_Height);
    x1 = std::clamp(m_X1, x0, m_Width);
    y1 = std::clamp(m_Y1, y0, m_Height);
}

int CCairoLineCanvas::PenPixels(int logicalWidth) const {
    if (logicalWidth <= 0) return 1;
    const int px = std::abs(m_Mapping.LPtoDP(CSize(logicalWidth, 0)).cx);
    return std::max(px, 1);
}

void CCairoLineCanvas::EndRun() {
    if (m_Run.size() >= 2) {
        const int pixels = PenPixels(m_RunPen.width);
        // The toolkit's cairo pen: its colour, opaque, and width, round
        // caps and joins, no dashes.
        cairo_set_source_rgba(m_Cr, GetRValue(m_RunPen.color) / 255.0, GetGValue(m_RunPen.color) / 255.0,
                              GetBValue(m_RunPen.color) / 255.0, 1.0);
        cairo_set_line_width(m_Cr, pixels);
        // Lines of odd widths go onto the pixels' centres.
        const double offset = m_Offset && pixels % 2 == 1 ? 0.5 : 0.0;
        if (offset > 0) cairo_translate(m_Cr, offset, offset);
        cairo_move_to(m_Cr, m_Run.front().x, m_Run.front().y);
        int x0 = m_Run.front().x, y0 = m_Run.front().y, x1 = x0, y1 = y0;
        for (size_t k = 1; k < m_Run.size(); ++k) {
            const CPoint& p = m_Run[k];
            cairo_line_to(m_Cr, p.x, p.y);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        cairo_stroke(m_Cr);
        if (offset > 0) cairo_translate(m_Cr, -offset, -offset);
        const int margin = pixels + 2;
        m_X0 = std::min(m_X0, x0 - margin);
        m_Y0 = std::min(m_Y0, y0 - margin);
        m_X1 = std::max(m_X1, x1 + margin + 1);
        m_Y1 = std::max(m_Y1, y1 + margin + 1);
    }
    m_Run.clear();
}

Pen CCairoLineCanvas::SelectPen(const Pen& pen) {
    EndRun();
    return std::exchange(m_Pen, pen);
}

DrawMix CCairoLineCanvas::SetMix(DrawMix mix) {
    EndRun();
    return std::exchange(m_Mix, mix);
}

void CCairoLineCanvas::MoveTo(CPoint p) {
    EndRun();
    m_Pos = p;
}

void CCairoLineCanvas::LineTo(CPoint p) {
    if (m_Pen.style != PenStyle::Solid || m_Mix != DrawMix::Copy) {
        Cannot();
        return;
    }
    if (m_Run.empty()) {
        m_RunPen = m_Pen;
        m_Run.push_back(m_Mapping.LPtoDP(m_Pos));
    }
    m_Run.push_back(m_Mapping.LPtoDP(p));
    m_Pos = p;
}

void CCairoLineCanvas::Polyline(const std::vector<CPoint>& points) {
    if (points.size() < 2) return;
    if (m_Pen.style != PenStyle::Solid || m_Mix != DrawMix::Copy) {
        Cannot();
        return;
    }
    EndRun();
    m_RunPen = m_Pen;
    for (const CPoint& p : points)
        m_Run.push_back(m_Mapping.LPtoDP(p));
    EndRun();
}

CRect CCairoLineCanvas::GetClipBox() const {
    CRect logical = m_Mapping.DPtoLP(CRect(0, 0, m_Width, m_Height));
    logical.NormalizeRect();
    return logical;
}

namespace {

// One run of parts: the surface it is drawn on and the part of that surface
// its drawing can cover.
struct Run {
    size_t first = 0, last = 0;
    // The processor time its drawing took.
    double seconds = 0;
    cairo_surface_t* surface = nullptr;
    int box[4] = {0, 0, 0, 0};
    bool drawn = false;
};

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Where the parts are cut into count runs of like cost, by the profile of
// the cost (see CLayerRuns::Profile); evenly without one.
std::vector<size_t> RunStarts(size_t parts, size_t count, const std::vector<std::pair<double, double>>& profile) {
    std::vector<size_t> starts(count + 1, parts);
    starts[0] = 0;
    for (size_t k = 1; k < count; ++k) {
        double u = static_cast<double>(k) / static_cast<double>(count);
        const double c = u;
        for (size_t j = 0; j + 1 < profile.size(); ++j) {
            const auto [u0, c0] = profile[j];
            const auto [u1, c1] = profile[j + 1];
            if (c > c1) continue;
            u = c1 > c0 ? u0 + (c - c0) / (c1 - c0) * (u1 - u0) : u0;
            break;
        }
        const auto at = static_cast<size_t>(std::llround(std::clamp(u, 0.0, 1.0) * static_cast<double>(parts)));
        starts[k] = std::clamp(at, starts[k - 1], parts);
    }
    return starts;
}

// The premultiplied colour s over d, a channel at a time, rounded as the
// cairo image backend rounds it.
uint32_t Over(uint32_t s, uint32_t d) {
    const uint32_t inverse = 255 - (s >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t t = ((d >> shift) & 0xff) * inverse + 0x80;
        t = (t + (t >> 8)) >> 8;
        out |= std::min<uint32_t>(t + ((s >> shift) & 0xff), 255) << shift;
    }
    return out;
}

// The pixels [x0, x1) of a row of a run put over those below it.
void ComposeSpan(uint32_t* d, const uint32_t* s, int x0, int x1) {
    auto one = [&](int x) {
        if (const uint32_t c = s[x]) d[x] = c >> 24 == 255 ? c : Over(c, d[x]);
    };
    int x = x0;
    // Mostly nothing is drawn, and what is drawn is opaque: sixteen pixels
    // at a time pass over it or take what is drawn.
    constexpr int Block = 16;
    for (; x + Block <= x1; x += Block) {
        uint32_t any = 0, partial = 0;
        for (int i = 0; i < Block; ++i) {
            any |= s[x + i];
            partial |= static_cast<uint32_t>((s[x + i] >> 24) - 1u < 254u);
        }
        if (!any) continue;
        if (partial) {
            for (int i = 0; i < Block; ++i)
                one(x + i);
        } else {
            for (int i = 0; i < Block; ++i)
                d[x + i] = s[x + i] ? s[x + i] : d[x + i];
        }
    }
    for (; x < x1; ++x)
        one(x);
}

// The row of the runs after the first put over the first run's surface,
// in the order of the runs.
void ComposeRow(const std::vector<Run>& runs, int y) {
    auto* d = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(runs[0].surface) +
                                          static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(runs[0].surface));
    for (size_t k = 1; k < runs.size(); ++k) {
        const Run& run = runs[k];
        if (y < run.box[1] || y >= run.box[3]) continue;
        const auto* s = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(run.surface) +
                                                          static_cast<ptrdiff_t>(y) *
                                                              cairo_image_surface_get_stride(run.surface));
        ComposeSpan(d, s, run.box[0], run.box[2]);
    }
}

} // namespace

struct CLayerRuns::Work {
    LayerRunDrawing draw;
    std::vector<cairo_surface_t*>* spare = nullptr;
    std::vector<Run> runs;
    int width = 0, height = 0;
    std::vector<std::thread> threads;
    // The run threads and the calling thread meet here once the runs are
    // drawn and the calling thread asks for the picture.
    std::unique_ptr<std::barrier<>> drawn;
    std::atomic<int> nextRow{0};
    std::atomic<bool> failed{false};
    unsigned count = 1;
    size_t parts = 0;
    bool finished = false;

    void Draw(Run& run) {
        bool ok = false;
        try {
            if (run.surface != runs[0].surface) {
                // A surface kept from an earlier picture is cleared first.
                cairo_surface_flush(run.surface);
                std::memset(cairo_image_surface_get_data(run.surface), 0,
                            static_cast<size_t>(cairo_image_surface_get_stride(run.surface)) * height);
                cairo_surface_mark_dirty(run.surface);
            }
            cairo_t* cr = cairo_create(run.surface);
            const double start = ThreadSeconds();
            ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && draw(cr, run.first, run.last, run.box);
            run.seconds = ThreadSeconds() - start;
            cairo_destroy(cr);
            cairo_surface_flush(run.surface);
        } catch (...) {
            ok = false;
        }
        if (!ok) failed = true;
        run.drawn = ok;
    }
    void Compose() {
        // Rows a take.
        constexpr int Rows = 16;
        for (int top; (top = nextRow.fetch_add(Rows)) < height;)
            for (int y = top; y < std::min(top + Rows, height); ++y)
                ComposeRow(runs, y);
    }
};

CLayerRuns::CLayerRuns(cairo_surface_t* target, size_t parts, unsigned threads, LayerRunDrawing draw,
                       std::vector<cairo_surface_t*>* spare, const std::vector<std::pair<double, double>>& profile)
    : m_Work(std::make_unique<Work>()) {
    Work& w = *m_Work;
    w.draw = std::move(draw);
    const size_t count = std::max<size_t>(std::min<size_t>(std::max(threads, 1u), parts), 1);
    w.count = static_cast<unsigned>(count);
    w.width = cairo_image_surface_get_width(target);
    w.height = cairo_image_surface_get_height(target);
    w.runs.resize(count);
    const std::vector<size_t> starts = RunStarts(parts, count, profile);
    for (size_t k = 0; k < count; ++k) {
        w.runs[k].first = starts[k];
        w.runs[k].last = starts[k + 1];
    }
    w.parts = parts;
    cairo_surface_flush(target);
    w.runs[0].surface = target;
    w.spare = spare;
    for (size_t k = 1; k < count; ++k) {
        cairo_surface_t*& surface = w.runs[k].surface;
        while (spare && !spare->empty() && !surface) {
            surface = spare->back();
            spare->pop_back();
            if (cairo_image_surface_get_width(surface) != w.width ||
                cairo_image_surface_get_height(surface) != w.height) {
                cairo_surface_destroy(surface);
                surface = nullptr;
            }
        }
        if (!surface) surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w.width, w.height);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) w.failed = true;
    }
    w.drawn = std::make_unique<std::barrier<>>(static_cast<std::ptrdiff_t>(count + 1));
    w.threads.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        try {
            w.threads.emplace_back([&w, k] {
                if (!w.failed) w.Draw(w.runs[k]);
                w.drawn->arrive_and_wait();
                if (!w.failed) w.Compose();
            });
        } catch (...) {
            // Without a thread of its own the run is drawn here.
            if (!w.failed) w.Draw(w.runs[k]);
            w.drawn->arrive_and_drop();
        }
    }
}

CLayerRuns::~CLayerRuns() {
    Finish();
}

bool CLayerRuns::Finish() {
    Work& w = *m_Work;
    if (!w.finished) {
        w.finished = true;
        w.drawn->arrive_and_wait();
        if (!w.failed) w.Compose();
        for (std::thread& thread : w.threads)
            thread.join();
        for (size_t k = 1; k < w.runs.size(); ++k) {
            cairo_surface_t* surface = w.runs[k].surface;
            if (w.spare && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
                w.spare->push_back(surface);
            else
                cairo_surface_destroy(surface);
        }
        cairo_surface_mark_dirty(w.runs[0].surface);
        w.draw = nullptr;
    }
    return !w.failed;
}

unsigned CLayerRuns::Runs() const {
    return m_Work->count;
}

std::vector<std::pair<double, double>> CLayerRuns::Profile() const {
    const Work& w = *m_Work;
    double total = 0;
    for (const Run& run : w.runs)
        total += run.seconds;
    if (!w.finished || w.failed || w.parts == 0 || total <= 0) return {};
    std::vector<std::pair<double, double>> profile{{0.0, 0.0}};
    double sum = 0;
    for (const Run& run : w.runs) {
        sum += run.seconds;
        profile.emplace_back(static_cast<double>(run.last) / static_cast<double>(w.parts), sum / total);
    }
    return profile;
}
