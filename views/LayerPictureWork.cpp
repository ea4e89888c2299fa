#include "views/LayerPictureWork.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include <cairo.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/OrderedWork.h"
#include "views/PenPixels.h"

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

void CCairoLineCanvas::EndRun() {
    if (m_Run.size() >= 2) {
        const int pixels = PenPixelsFor(m_Mapping, m_RunPen.width);
        // The toolkit's cairo pen: its colour, opaque, and width, round
        // caps and joins, no dashes.
        cairo_set_source_rgba(m_Cr, GetRValue(m_RunPen.color) / 255.0, GetGValue(m_RunPen.color) / 255.0,
                              GetBValue(m_RunPen.color) / 255.0, 1.0);
        cairo_set_line_width(m_Cr, pixels);
        // Lines of odd widths go onto the pixels' centres.
        const double offset = m_Offset && pixels % 2 == 1 ? 0.5 : 0.0;
        if (offset > 0) cairo_translate(m_Cr, offset, offset);
        int x0 = m_Run.front().x, y0 = m_Run.front().y, x1 = x0, y1 = y0;
        for (const CPoint& p : m_Run) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // A line cut where it stays away from the draw box is a path of
        // pieces, stroked at once.
        size_t next = 0;
        for (size_t k = 0; k < m_Run.size(); ++k) {
            if (k == 0 || (next < m_Breaks.size() && m_Breaks[next] == k)) {
                if (k > 0) ++next;
                cairo_move_to(m_Cr, m_Run[k].x, m_Run[k].y);
            } else {
                cairo_line_to(m_Cr, m_Run[k].x, m_Run[k].y);
            }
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
    m_Breaks.clear();
    m_Broken = false;
}

Pen CCairoLineCanvas::SelectPen(const Pen& pen) {
    EndRun();
    m_WidestPen = std::max(m_WidestPen, PenPixelsFor(m_Mapping, pen.width));
    return CLineCanvasBase::SelectPen(pen);
}

void CCairoLineCanvas::SetDrawBox(int x0, int y0, int x1, int y1, int reach) {
    EndRun();
    // Device pixels round to the nearest: a pixel more covers that.
    m_Box = m_Mapping.DPtoLP(CRect(x0 - reach - 1, y0 - reach - 1, x1 + reach + 1, y1 + reach + 1));
    m_Box.NormalizeRect();
    // cairo leaves out what lies beyond the surface itself, in a way of
    // its own: lines there are given to it as they come.
    m_Inside = m_Mapping.DPtoLP(CRect(reach + 1, reach + 1, m_Width - reach - 1, m_Height - reach - 1));
    m_Inside.NormalizeRect();
    m_Boxed = true;
}

DrawMix CCairoLineCanvas::SetMix(DrawMix mix) {
    EndRun();
    return CLineCanvasBase::SetMix(mix);
}

void CCairoLineCanvas::MoveTo(CPoint p) {
    EndRun();
    m_Pos = p;
}

void CCairoLineCanvas::LineTo(CPoint p) {
    if (!SolidCopy()) {
        Cannot();
        return;
    }
    if (m_Boxed &&
        (std::max(m_Pos.x, p.x) < m_Box.left || std::min(m_Pos.x, p.x) > m_Box.right ||
         std::max(m_Pos.y, p.y) < m_Box.top || std::min(m_Pos.y, p.y) > m_Box.bottom) &&
        std::min(m_Pos.x, p.x) > m_Inside.left && std::max(m_Pos.x, p.x) < m_Inside.right &&
        std::min(m_Pos.y, p.y) > m_Inside.top && std::max(m_Pos.y, p.y) < m_Inside.bottom) {
        // A segment within the surface that cannot reach the box is left
        // out, and the line cut there: with round caps and joins a line's
        // pixels are its segments' own, each reaching half the pen's
        // width around it, and the cap that ends it differs from the join
        // only around the end, as far from the box.
        if (!m_Run.empty()) m_Broken = true;
        m_Pos = p;
        return;
    }
    if (m_Run.empty()) {
        m_RunPen = m_Pen;
        m_Run.push_back(m_Mapping.LPtoDP(m_Pos));
    } else if (m_Broken) {
        m_Breaks.push_back(m_Run.size());
        m_Run.push_back(m_Mapping.LPtoDP(m_Pos));
        m_Broken = false;
    }
    m_Run.push_back(m_Mapping.LPtoDP(p));
    m_Pos = p;
}

void CCairoLineCanvas::Polyline(const std::vector<CPoint>& points) {
    if (points.size() < 2) return;
    if (!SolidCopy()) {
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
    if (m_Culled) return m_Cull;
    CRect logical = m_Mapping.DPtoLP(CRect(0, 0, m_Width, m_Height));
    logical.NormalizeRect();
    return logical;
}

namespace {

cairo_user_data_key_t DrawnKey;
cairo_user_data_key_t SpansKey;

} // namespace

void SetSurfaceDrawn(cairo_surface_t* surface, int x0, int y0, int x1, int y1) {
    cairo_surface_set_user_data(surface, &SpansKey, nullptr, nullptr);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    auto* box = new int[4]{std::clamp(x0, 0, width), std::clamp(y0, 0, height), 0, 0};
    box[2] = std::clamp(x1, box[0], width);
    box[3] = std::clamp(y1, box[1], height);
    if (cairo_surface_set_user_data(surface, &DrawnKey, box, [](void* p) { delete[] static_cast<int*>(p); }) !=
        CAIRO_STATUS_SUCCESS)
        delete[] box;
}

void SetSurfaceUnknown(cairo_surface_t* surface) {
    cairo_surface_set_user_data(surface, &SpansKey, nullptr, nullptr);
    cairo_surface_set_user_data(surface, &DrawnKey, nullptr, nullptr);
}

void SurfaceDrawn(cairo_surface_t* surface, int box[4]) {
    if (const auto* drawn = static_cast<const int*>(cairo_surface_get_user_data(surface, &DrawnKey))) {
        std::copy(drawn, drawn + 4, box);
    } else {
        box[0] = box[1] = 0;
        box[2] = cairo_image_surface_get_width(surface);
        box[3] = cairo_image_surface_get_height(surface);
    }
}

bool KeepSurfaceSpans(cairo_surface_t* surface) {
    cairo_surface_set_user_data(surface, &SpansKey, nullptr, nullptr);
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return false;
    int box[4];
    SurfaceDrawn(surface, box);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto kept = std::make_unique<SurfaceSpans>();
    kept->y0 = box[1];
    kept->rowStarts.reserve(static_cast<size_t>(std::max(box[3] - box[1], 0)) + 1);
    kept->rowStarts.push_back(0);
    for (int y = box[1]; y < box[3]; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = box[0]; x < box[2];) {
            // Mostly nothing is drawn: eight pixels at a time pass over it.
            while (x + 8 <= box[2] && !(row[x] | row[x + 1] | row[x + 2] | row[x + 3] | row[x + 4] | row[x + 5] |
                                        row[x + 6] | row[x + 7]))
                x += 8;
            while (x < box[2] && !row[x])
                ++x;
            if (x == box[2]) break;
            const int begin = x;
            for (; x < box[2] && row[x]; ++x)
                if (row[x] >> 24 != 255) return false;
            kept->spans.emplace_back(begin, x);
        }
        kept->rowStarts.push_back(static_cast<uint32_t>(kept->spans.size()));
    }
    SurfaceSpans* spans = kept.release();
    if (cairo_surface_set_user_data(surface, &SpansKey, spans,
                                    [](void* p) { delete static_cast<SurfaceSpans*>(p); }) != CAIRO_STATUS_SUCCESS) {
        delete spans;
        return false;
    }
    return true;
}

const SurfaceSpans* KeptSurfaceSpans(cairo_surface_t* surface) {
    return static_cast<const SurfaceSpans*>(cairo_surface_get_user_data(surface, &SpansKey));
}

void ClearSurface(cairo_surface_t* surface) {
    int box[4];
    SurfaceDrawn(surface, box);
    if (box[2] > box[0] && box[3] > box[1]) {
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = box[1]; y < box[3]; ++y)
            std::memset(data + static_cast<ptrdiff_t>(y) * stride + box[0] * 4, 0,
                        static_cast<size_t>(box[2] - box[0]) * 4);
        cairo_surface_mark_dirty(surface);
    }
    SetSurfaceDrawn(surface, 0, 0, 0, 0);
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
            // A surface kept from an earlier picture is cleared first,
            // where that one was drawn.
            if (run.surface != runs[0].surface) ClearSurface(run.surface);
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
        if (run.surface != runs[0].surface) {
            if (ok) SetSurfaceDrawn(run.surface, run.box[0], run.box[1], run.box[2], run.box[3]);
            else SetSurfaceUnknown(run.surface);
        }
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
        if (!surface) {
            surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w.width, w.height);
            if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) SetSurfaceDrawn(surface, 0, 0, 0, 0);
        }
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
        // The picture holds what the runs drew.
        int box[4] = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const Run& run : w.runs)
            if (run.box[2] > run.box[0] && run.box[3] > run.box[1]) {
                box[0] = std::min(box[0], run.box[0]);
                box[1] = std::min(box[1], run.box[1]);
                box[2] = std::max(box[2], run.box[2]);
                box[3] = std::max(box[3], run.box[3]);
            }
        if (w.failed) SetSurfaceUnknown(w.runs[0].surface);
        else if (box[0] > box[2]) SetSurfaceDrawn(w.runs[0].surface, 0, 0, 0, 0);
        else SetSurfaceDrawn(w.runs[0].surface, box[0], box[1], box[2], box[3]);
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

namespace {

// The pixels one axis of a picture moves by from one mapping to another of
// the same extents: the viewport origin's move, less the window origin's
// turned into pixels, where that is a whole number of them.
bool AxisShift(int32_t fromWindow, int32_t toWindow, int32_t fromViewport, int32_t toViewport, int32_t windowExt,
               int32_t viewportExt, int& shift) {
    if (windowExt == 0 || viewportExt == 0) return false;
    const int64_t moved = (static_cast<int64_t>(toWindow) - fromWindow) * viewportExt;
    if (moved % windowExt != 0) return false;
    const int64_t pixels = static_cast<int64_t>(toViewport) - fromViewport - moved / windowExt;
    if (pixels < INT_MIN / 4 || pixels > INT_MAX / 4) return false;
    shift = static_cast<int>(pixels);
    return true;
}

// Whether a coordinate lies strictly between two others.
bool Between(int32_t v, int32_t a, int32_t b) {
    return a < b ? a < v && v < b : b < v && v < a;
}

// Asks the layer for the points whose pixels the rounding of a window
// origin moved by a whole number of pixels could put otherwise than the
// others, and compares them: a mapped coordinate n + 1/2 rounds away from
// zero, so a point moves by the others' shift unless it lies strictly
// between the two origins. Anything but lines it cannot check.
class CShiftProbe : public CLinesOnlyCanvas {
public:
    CShiftProbe(const Mapping& from, const Mapping& to, CPoint shift) : m_From(from), m_To(to), m_Shift(shift) {
        constexpr int32_t Far = INT_MAX / 4;
        const bool x = from.windowOrg.x != to.windowOrg.x, y = from.windowOrg.y != to.windowOrg.y;
        // The parts that may have such points: those across the strip
        // between the origins, or all when both move.
        m_Box = CRect(-Far, -Far, Far, Far);
        if (x && !y)
            m_Box = CRect(std::min(from.windowOrg.x, to.windowOrg.x), -Far, std::max(from.windowOrg.x, to.windowOrg.x),
                          Far);
        if (y && !x)
            m_Box = CRect(-Far, std::min(from.windowOrg.y, to.windowOrg.y), Far,
                          std::max(from.windowOrg.y, to.windowOrg.y));
    }
    bool Exact() const { return m_Exact; }

    const Mapping& GetMapping() const override { return m_To; }
    void SetMapping(const Mapping&) override { m_Exact = false; }
    void MoveTo(CPoint p) override { Check(p); }
    void LineTo(CPoint p) override { Check(p); }
    void Polyline(const std::vector<CPoint>& points) override {
        for (const CPoint& p : points)
            Check(p);
    }
    CRect GetClipBox() const override { return m_Box; }

private:
    void Cannot() override { m_Exact = false; }
    void Check(CPoint p) {
        if (!Between(p.x, m_From.windowOrg.x, m_To.windowOrg.x) && !Between(p.y, m_From.windowOrg.y, m_To.windowOrg.y))
            return;
        const CPoint a = m_From.LPtoDP(p), b = m_To.LPtoDP(p);
        if (b.x != a.x + m_Shift.x || b.y != a.y + m_Shift.y) m_Exact = false;
    }

    Mapping m_From, m_To;
    CPoint m_Shift;
    CRect m_Box;
    bool m_Exact = true;
};

// The pixels of from put on to moved by (dx, dy); those that come into view
// keep what to held.
void MovePixels(cairo_surface_t* from, cairo_surface_t* to, int dx, int dy) {
    const unsigned char* source = cairo_image_surface_get_data(from);
    unsigned char* target = cairo_image_surface_get_data(to);
    const int sourceStride = cairo_image_surface_get_stride(from), targetStride = cairo_image_surface_get_stride(to);
    const int width = cairo_image_surface_get_width(to), height = cairo_image_surface_get_height(to);
    const int x0 = std::max(0, dx), x1 = std::min(width, width + dx);
    if (x1 <= x0) return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
    for (int y = std::max(0, dy); y < std::min(height, height + dy); ++y)
        std::memcpy(target + static_cast<ptrdiff_t>(y) * targetStride + x0 * 4,
                    source + static_cast<ptrdiff_t>(y - dy) * sourceStride + (x0 - dx) * 4, bytes);
}

// The device pixels [x0, x1) x [y0, y1).
struct PixelBox {
    int x0, y0, x1, y1;
    long Area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
};

// The box of pixels of the picture drawn anew with the mapping: the parts
// of the layer that meet it, widened by margin, and not left out by the
// layer's clip box of a whole picture (window), drawn in their order
// without a clip on a surface of its own that reaches safety pixels
// beyond it (or to the picture's edge), and its pixels copied from there.
bool DrawBox(cairo_surface_t* target, const PixelBox& box, const Mapping& mapping, const CRect& window, bool offset,
             int margin, int safety, int widestPen, unsigned threads, size_t parts, const LayerPaint& paint) {
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const PixelBox piece{std::max(box.x0 - safety, 0), std::max(box.y0 - safety, 0), std::min(box.x1 + safety, width),
                         std::min(box.y1 + safety, height)};
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return true;
    CRect cull = mapping.DPtoLP(CRect(box.x0 - margin, box.y0 - margin, box.x1 + margin, box.y1 + margin));
    cull.NormalizeRect();
    // What meets the box and the whole picture's clip box meets where
    // they overlap.
    cull = CRect(std::max(cull.left, window.left), std::max(cull.top, window.top), std::min(cull.right, window.right),
                 std::min(cull.bottom, window.bottom));
    const bool any = cull.left <= cull.right && cull.top <= cull.bottom;
    // An empty box would ask for everything: the whole picture's then,
    // which holds it.
    if (cull.IsRectEmpty()) cull = window;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, piece.x1 - piece.x0, piece.y1 - piece.y0);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    auto draw = [&](cairo_t* cr, size_t first, size_t last, int drawn[4]) {
        cairo_translate(cr, -piece.x0, -piece.y0);
        CCairoLineCanvas layer(cr, mapping, width, height, offset);
        layer.SetDrawBox(box.x0, box.y0, box.x1, box.y1, margin);
        layer.SetCullBox(cull);
        if (any) paint(layer, first, last);
        layer.DrawnBox(drawn[0], drawn[1], drawn[2], drawn[3]);
        // On the piece's own pixels.
        drawn[0] = std::clamp(drawn[0] - piece.x0, 0, piece.x1 - piece.x0);
        drawn[2] = std::clamp(drawn[2] - piece.x0, drawn[0], piece.x1 - piece.x0);
        drawn[1] = std::clamp(drawn[1] - piece.y0, 0, piece.y1 - piece.y0);
        drawn[3] = std::clamp(drawn[3] - piece.y0, drawn[1], piece.y1 - piece.y0);
        return layer.AllDrawn() && layer.WidestPen() <= widestPen && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    };
    if (ok && threads > 1) {
        CLayerRuns runs(surface, parts, threads, draw);
        ok = runs.Finish();
    } else if (ok) {
        cairo_t* cr = cairo_create(surface);
        int drawn[4];
        ok = draw(cr, 0, parts, drawn);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    if (ok) {
        unsigned char* to = cairo_image_surface_get_data(target);
        const unsigned char* from = cairo_image_surface_get_data(surface);
        const int toStride = cairo_image_surface_get_stride(target), fromStride = cairo_image_surface_get_stride(surface);
        for (int y = box.y0; y < box.y1; ++y)
            std::memcpy(to + static_cast<ptrdiff_t>(y) * toStride + box.x0 * 4,
                        from + static_cast<ptrdiff_t>(y - piece.y0) * fromStride + (box.x0 - piece.x0) * 4,
                        static_cast<size_t>(box.x1 - box.x0) * 4);
    }
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace

std::optional<bool> ShiftLayerPicture(cairo_surface_t* from, cairo_surface_t* to, const Mapping& fromMapping,
                                      const Mapping& toMapping, bool offset, int maxPenWidth, unsigned threads,
                                      size_t parts, const LayerPaint& paint) {
    if (fromMapping.windowExt != toMapping.windowExt || fromMapping.viewportExt != toMapping.viewportExt) return {};
    CPoint shift;
    if (!AxisShift(fromMapping.windowOrg.x, toMapping.windowOrg.x, fromMapping.viewportOrg.x,
                   toMapping.viewportOrg.x, toMapping.windowExt.cx, toMapping.viewportExt.cx, shift.x) ||
        !AxisShift(fromMapping.windowOrg.y, toMapping.windowOrg.y, fromMapping.viewportOrg.y,
                   toMapping.viewportOrg.y, toMapping.windowExt.cy, toMapping.viewportExt.cy, shift.y))
        return {};
    const int width = cairo_image_surface_get_width(to), height = cairo_image_surface_get_height(to);
    if (std::abs(shift.x) >= width || std::abs(shift.y) >= height) return {};
    // The pixels a pen and the rounding of a part's extent may reach
    // beyond its points.
    const int widestPen = PenPixelsFor(toMapping, maxPenWidth);
    const int margin = widestPen + 3;
    // Drawn anew: the strip that comes into view, widened by the margin
    // (what the clip box of the earlier picture left out may show there),
    // and the margin at the other edge (what the new one leaves out may
    // have been drawn there), along each axis the picture moves.
    std::vector<PixelBox> boxes;
    auto strips = [&](int moved, int size, auto box) {
        if (moved > 0) {
            boxes.push_back(box(0, std::min(moved + margin, size)));
            boxes.push_back(box(std::max(size - margin, 0), size));
        } else if (moved < 0) {
            boxes.push_back(box(std::max(size + moved - margin, 0), size));
            boxes.push_back(box(0, std::min(margin, size)));
        }
    };
    strips(shift.x, width, [&](int a, int b) { return PixelBox{a, 0, b, height}; });
    strips(shift.y, height, [&](int a, int b) { return PixelBox{0, a, width, b}; });
    long area = 0;
    for (const PixelBox& box : boxes)
        area += box.Area();
    // More than a third of the picture is drawn faster anew on threads.
    if (area * 3 > static_cast<long>(width) * height) return {};
    if (fromMapping.windowOrg != toMapping.windowOrg) {
        CShiftProbe probe(fromMapping, toMapping, shift);
        paint(probe, 0, parts);
        if (!probe.Exact()) return {};
    }
    cairo_surface_flush(from);
    cairo_surface_flush(to);
    // Every pixel that does not come from from lies in the boxes.
    MovePixels(from, to, shift.x, shift.y);
    // What it holds: what from held, moved, and the boxes drawn anew.
    int held[4];
    SurfaceDrawn(from, held);
    PixelBox drawn{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    auto add = [&](const PixelBox& box) {
        if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
        drawn = PixelBox{std::min(drawn.x0, box.x0), std::min(drawn.y0, box.y0), std::max(drawn.x1, box.x1),
                         std::max(drawn.y1, box.y1)};
    };
    add(PixelBox{held[0] + shift.x, held[1] + shift.y, held[2] + shift.x, held[3] + shift.y});
    for (const PixelBox& box : boxes)
        add(box);
    if (drawn.x0 > drawn.x1) SetSurfaceDrawn(to, 0, 0, 0, 0);
    else SetSurfaceDrawn(to, drawn.x0, drawn.y0, drawn.x1, drawn.y1);
    CRect window = toMapping.DPtoLP(CRect(0, 0, width, height));
    window.NormalizeRect();
    bool ok = true;
    for (const PixelBox& box : boxes)
        ok = ok &&
             DrawBox(to, box, toMapping, window, offset, margin, margin + 16, widestPen, threads, parts, paint);
    cairo_surface_mark_dirty(to);
    return ok;
}

Pen CLayerRecord::SelectPen(const Pen& pen) {
    EndPiece();
    return CLineCanvasBase::SelectPen(pen);
}

DrawMix CLayerRecord::SetMix(DrawMix mix) {
    EndPiece();
    return CLineCanvasBase::SetMix(mix);
}

void CLayerRecord::EndPiece() {
    m_InRun = false;
}

CLayerRecord::Piece& CLayerRecord::NewPiece(bool polyline) {
    Piece& piece = m_Pieces.emplace_back();
    piece.first = m_Points.size();
    piece.pen = m_Pen;
    piece.polyline = polyline;
    return piece;
}

void CLayerRecord::Add(Piece& piece, CPoint p) {
    if (piece.count == 0) {
        piece.bounds = CRect(p.x, p.y, p.x, p.y);
    } else {
        piece.bounds.left = std::min(piece.bounds.left, p.x);
        piece.bounds.top = std::min(piece.bounds.top, p.y);
        piece.bounds.right = std::max(piece.bounds.right, p.x);
        piece.bounds.bottom = std::max(piece.bounds.bottom, p.y);
    }
    m_Points.push_back(p);
    ++piece.count;
}

void CLayerRecord::MoveTo(CPoint p) {
    EndPiece();
    m_Pos = p;
}

void CLayerRecord::LineTo(CPoint p) {
    if (!SolidCopy()) {
        Cannot();
        return;
    }
    if (!m_InRun) {
        // A run goes on from where the pen is, with the pen it began with.
        Add(NewPiece(false), m_Pos);
        m_InRun = true;
    }
    Add(m_Pieces.back(), p);
    m_Pos = p;
}

void CLayerRecord::Polyline(const std::vector<CPoint>& points) {
    if (points.size() < 2) return;
    if (!SolidCopy()) {
        Cannot();
        return;
    }
    EndPiece();
    Piece& piece = NewPiece(true);
    for (const CPoint& p : points)
        Add(piece, p);
}

bool CLayerRecord::Replay(Canvas& layer, size_t first, size_t last, int margin,
                          const std::atomic<bool>* stop) const {
    const CRect clip = layer.GetClipBox();
    const bool all = clip.IsRectEmpty();
    std::vector<CPoint> points;
    last = std::min(last, m_Pieces.size());
    for (size_t k = first; k < last; ++k) {
        // Now and then it looks whether it is to stop.
        if (stop && (k - first) % 64 == 0 && stop->load(std::memory_order_relaxed)) return false;
        const Piece& piece = m_Pieces[k];
        if (!all && (piece.bounds.left - margin > clip.right || clip.left > piece.bounds.right + margin ||
                     piece.bounds.top - margin > clip.bottom || clip.top > piece.bounds.bottom + margin))
            continue;
        layer.SelectPen(piece.pen);
        const CPoint* p = m_Points.data() + piece.first;
        if (piece.polyline) {
            points.assign(p, p + piece.count);
            layer.Polyline(points);
        } else {
            layer.MoveTo(p[0]);
            for (size_t i = 1; i < piece.count; ++i)
                layer.LineTo(p[i]);
        }
    }
    return !(stop && stop->load());
}

namespace {

// A thread that draws behind the painting gives way to it: the painting
// thread and the rest of the program come first where the processor's
// cores are all busy.
void GiveWayToThePainting() {
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
}

} // namespace

struct CLayerPictureJob::Work {
    Values v;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool recorded = false;
    std::atomic<bool> stop{false};
    bool ok = false, moved = false;
    std::vector<std::pair<double, double>> profile;
    unsigned threads = 0;

    void Record() {
        if (!v.record) {
            auto record = std::make_shared<CLayerRecord>(v.mapping);
            v.paint(*record, 0, v.parts);
            if (record->Complete()) v.record = std::move(record);
        }
        {
            std::lock_guard lock(mutex);
            recorded = true;
            v.paint = nullptr;
        }
        changed.notify_all();
    }

    void Run() {
        try {
            // Recorded at the painting's own priority: the painting waits
            // for the record before it ends.
            try {
                Record();
            } catch (...) {
                {
                    std::lock_guard lock(mutex);
                    recorded = true;
                    v.paint = nullptr;
                }
                changed.notify_all();
                throw;
            }
            GiveWayToThePainting();
            if (v.record) {
                if (v.threadsByPieces) v.threads = OrderedWorkThreads(v.threads, v.record->Pieces());
                Draw();
            }
            // The picture's opaque runs, for putting it over the painting.
            if (ok && !stop) KeepSurfaceSpans(v.target);
        } catch (...) {
            ok = false;
        }
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        changed.notify_all();
        if (!stop && v.done) {
            try {
                v.done();
            } catch (...) {
            }
        }
    }

    void Draw() {
        const CLayerRecord& record = *v.record;
        const size_t parts = record.Pieces();
        const int margin = v.maxPenWidth;
        if (v.from) {
            // The earlier picture moved, where it can be.
            LayerPaint paint = [this, &record, margin](Canvas& layer, size_t first, size_t last) {
                GiveWayToThePainting();
                record.Replay(layer, first, last, margin, &stop);
            };
            if (const std::optional<bool> drawn = ShiftLayerPicture(v.from, v.target, v.fromMapping, v.mapping,
                                                                    v.offset, v.maxPenWidth, v.threads, parts, paint)) {
                moved = true;
                threads = std::max(v.threads, 1u);
                ok = *drawn && !stop;
                return;
            }
        }
        ClearSurface(v.target);
        const int width = cairo_image_surface_get_width(v.target), height = cairo_image_surface_get_height(v.target);
        const Mapping mapping = v.mapping;
        const bool offset = v.offset;
        CLayerRuns runs(
            v.target, parts, std::max(v.threads, 1u),
            [this, &record, mapping, width, height, offset, margin](cairo_t* cr, size_t first, size_t last,
                                                                    int box[4]) {
                GiveWayToThePainting();
                CCairoLineCanvas layer(cr, mapping, width, height, offset);
                const bool all = record.Replay(layer, first, last, margin, &stop);
                layer.DrawnBox(box[0], box[1], box[2], box[3]);
                return all && layer.AllDrawn();
            },
            &v.spare, v.profile);
        threads = runs.Runs();
        ok = runs.Finish() && !stop;
        if (ok) profile = runs.Profile();
    }
};

CLayerPictureJob::CLayerPictureJob(Values values) : m_Work(std::make_unique<Work>()) {
    Work& w = *m_Work;
    w.v = std::move(values);
    try {
        w.thread = std::thread([&w] { w.Run(); });
    } catch (...) {
        // Without a thread of its own it is drawn here.
        w.Run();
    }
}

CLayerPictureJob::~CLayerPictureJob() {
    Stop();
}

std::shared_ptr<const CLayerRecord> CLayerPictureJob::WaitRecorded() {
    Work& w = *m_Work;
    std::unique_lock lock(w.mutex);
    w.changed.wait(lock, [&w] { return w.recorded; });
    return w.v.record;
}

void CLayerPictureJob::Stop() {
    Work& w = *m_Work;
    {
        std::lock_guard lock(w.mutex);
        if (!w.done) w.stop = true;
    }
    if (w.thread.joinable()) w.thread.join();
}

bool CLayerPictureJob::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    Work& w = *m_Work;
    std::unique_lock lock(w.mutex);
    if (!w.changed.wait_until(lock, deadline, [&w] { return w.done; })) return false;
    lock.unlock();
    if (w.thread.joinable()) w.thread.join();
    return true;
}

void CLayerPictureJob::Wait() {
    Work& w = *m_Work;
    if (w.thread.joinable()) w.thread.join();
}

bool CLayerPictureJob::Done() const {
    std::lock_guard lock(m_Work->mutex);
    return m_Work->done;
}

bool CLayerPictureJob::Ok() const {
    return Done() && m_Work->ok;
}

bool CLayerPictureJob::Moved() const {
    return m_Work->moved;
}

std::vector<std::pair<double, double>> CLayerPictureJob::Profile() const {
    return m_Work->profile;
}

std::vector<cairo_surface_t*> CLayerPictureJob::TakeSpare() {
    return std::exchange(m_Work->v.spare, {});
}

unsigned CLayerPictureJob::Threads() const {
    return m_Work->threads;
}
