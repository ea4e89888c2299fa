#include "views/WxCanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <dlfcn.h>
#include <pango/pangocairo.h>
#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/math.h>

#include "platform/PackedImage.h"
#include "views/LayerPictureWork.h"
#include "views/PenPixels.h"
#include "views/WxLayerPicture.h"

namespace {

wxColour ToWx(Color c) {
    return wxColour(static_cast<unsigned char>(GetRValue(c)), static_cast<unsigned char>(GetGValue(c)),
                    static_cast<unsigned char>(GetBValue(c)));
}

wxString Utf8(const std::string& text) {
    wxString s = wxString::FromUTF8(text.data(), text.size());
    if (s.empty() && !text.empty()) s = wxString(text.data(), wxConvISO8859_1, text.size());
    return s;
}

wxPenStyle ToWx(PenStyle style) {
    switch (style) {
    case PenStyle::Solid:
    case PenStyle::InsideFrame:
        return wxPENSTYLE_SOLID;
    case PenStyle::Dash:
        return wxPENSTYLE_SHORT_DASH;
    case PenStyle::Dot:
        return wxPENSTYLE_DOT;
    case PenStyle::DashDot:
    case PenStyle::DashDotDot:
        return wxPENSTYLE_DOT_DASH;
    case PenStyle::Null:
        return wxPENSTYLE_TRANSPARENT;
    }
    return wxPENSTYLE_SOLID;
}

wxBrushStyle ToWx(BrushStyle style) {
    switch (style) {
    case BrushStyle::Solid:
        return wxBRUSHSTYLE_SOLID;
    case BrushStyle::Null:
        return wxBRUSHSTYLE_TRANSPARENT;
    case BrushStyle::HatchHorizontal:
        return wxBRUSHSTYLE_HORIZONTAL_HATCH;
    case BrushStyle::HatchVertical:
        return wxBRUSHSTYLE_VERTICAL_HATCH;
    case BrushStyle::HatchFDiagonal:
        return wxBRUSHSTYLE_FDIAGONAL_HATCH;
    case BrushStyle::HatchBDiagonal:
        return wxBRUSHSTYLE_BDIAGONAL_HATCH;
    case BrushStyle::HatchCross:
        return wxBRUSHSTYLE_CROSS_HATCH;
    case BrushStyle::HatchDiagCross:
        return wxBRUSHSTYLE_CROSSDIAG_HATCH;
    }
    return wxBRUSHSTYLE_SOLID;
}

// Angle of the ray from the centre to p, in degrees counter-clockwise from
// east, with y pointing up as in the logical units.
double RayAngle(CPoint centre, CPoint p) {
    return std::atan2(static_cast<double>(p.y - centre.y), static_cast<double>(p.x - centre.x)) * 180.0 /
           M_PI;
}

} // namespace

namespace {
// A new painting for the strokes kept on this thread (KeptStrokes).
void NextStrokePainting();
} // namespace

CWxCanvas::CWxCanvas(wxDC& dc, const Mapping& mapping) : m_Dc(dc), m_Mapping(mapping) {
    // The program's drawing is made for a device without anti-aliasing,
    // which is also twice as fast here.
    if (wxGraphicsContext* gc = m_Dc.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);
    m_Dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    m_Dc.SetTextBackground(ToWx(m_BkColor));
    m_Dc.SetTextForeground(ToWx(m_TextColor));
    ApplyPen();
    ApplyBrush();
    m_Batches.swap(SpareBatches());
    m_HeldRuns.swap(SpareHeldRuns());
    NextStrokePainting();
}

CWxCanvas::~CWxCanvas() {
    FlushLines();
    // Every batch is cleared and the table of runs is empty.
    SpareBatches().swap(m_Batches);
    SpareHeldRuns().swap(m_HeldRuns);
    m_Dc.SetPen(wxNullPen);
    m_Dc.SetBrush(wxNullBrush);
    m_Dc.SetFont(wxNullFont);
}

wxPoint CWxCanvas::ToDevice(CPoint p) const {
    const CPoint d = m_Mapping.LPtoDP(p);
    return wxPoint(d.x, d.y);
}

wxRect CWxCanvas::ToDevice(const CRect& r) const {
    CRect d = m_Mapping.LPtoDP(r);
    d.NormalizeRect();
    return wxRect(d.left, d.top, d.Width(), d.Height());
}

int CWxCanvas::PenPixels(int logicalWidth) const {
    return PenPixelsFor(m_Mapping, logicalWidth);
}

int CWxCanvas::FontPixels(int logicalHeight) const {
    const int px = std::abs(m_Mapping.LPtoDP(CSize(0, std::abs(logicalHeight))).cy);
    return std::max(px, 1);
}

namespace {

// Enough for any one painting; a canvas that meets more starts over.
constexpr size_t MaxCached = 64;

template <class Key, class Object, class Make>
Object Cached(std::vector<std::pair<Key, Object>>& cache, const Key& key, Make make) {
    for (const auto& [k, object] : cache)
        if (k == key) return object;
    if (cache.size() >= MaxCached) cache.clear();
    cache.emplace_back(key, make());
    return cache.back().second;
}

// The device context keeps a copy of what it was given: the same data when
// that is selected already.
template <class Object> bool Selected(const Object& current, const Object& wanted) {
    return current.IsOk() && current.GetRefData() == wanted.GetRefData();
}

} // namespace

CWxCanvas::PenKey CWxCanvas::PenKeyOf(const Pen& pen) const {
    return PenKey{pen.style, PenPixels(pen.width), pen.color};
}

wxPen CWxCanvas::PenFor(const PenKey& key) {
    return Cached(m_Pens, key, [&] { return wxPen(ToWx(key.color), key.pixels, ToWx(key.style)); });
}

wxGraphicsPen CWxCanvas::GraphicsPenFor(wxGraphicsContext& gc, const PenKey& key) {
    return Cached(m_GraphicsPens, key, [&] { return gc.CreatePen(PenFor(key)); });
}

wxBrush CWxCanvas::BrushFor(BrushStyle style, Color color) {
    const BrushKey key{style, color};
    return Cached(m_Brushes, key, [&] { return wxBrush(ToWx(key.color), ToWx(key.style)); });
}

CWxCanvas::FontKey CWxCanvas::FontKeyOf(const Font& font) const {
    return FontKey{font.face, FontPixels(font.height ? font.height : 40), font.weight >= 600, font.italic};
}

wxFont CWxCanvas::FontFor(const Font& font) {
    const FontKey key = FontKeyOf(font);
    return Cached(m_Fonts, key, [&] {
        wxFontInfo info(wxSize(0, key.pixels));
        info.FaceName(Utf8(key.face)).Bold(key.bold).Italic(key.italic);
        return wxFont(info);
    });
}

void CWxCanvas::ApplyPen() {
    const wxPen pen = PenFor(PenKeyOf(m_Pen));
    // Held lines may have left their own pen in the graphics context.
    if (!m_GcPenStale && Selected(m_Dc.GetPen(), pen)) return;
    m_Dc.SetPen(pen);
    m_GcPenStale = false;
}

void CWxCanvas::PrepareDc() {
    FlushLines();
    ApplyPen();
    ApplyTextColours();
}

void CWxCanvas::PrepareDcFor(const HeldBox& box) {
    FlushLinesMeeting(box);
    ApplyPen();
    ApplyTextColours();
}

void CWxCanvas::ApplyBrush() {
    const wxBrush brush = BrushFor(m_Brush.style, m_Brush.color);
    if (!Selected(m_Dc.GetBrush(), brush)) m_Dc.SetBrush(brush);
}

void CWxCanvas::ApplyFont() {
    const wxFont font = FontFor(m_Font);
    if (!Selected(m_Dc.GetFont(), font)) m_Dc.SetFont(font);
}

void CWxCanvas::ApplyTextColours() {
    // The context makes its text font again at each change of colour.
    const wxColour fg = ToWx(m_TextColor), bg = ToWx(m_BkColor);
    if (m_Dc.GetTextForeground() != fg) m_Dc.SetTextForeground(fg);
    if (m_Dc.GetTextBackground() != bg) m_Dc.SetTextBackground(bg);
    const int mode = m_BkTransparent ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID;
    if (m_Dc.GetBackgroundMode() != mode) m_Dc.SetBackgroundMode(mode);
}

const std::vector<wxPoint>& CWxCanvas::DevicePoints(const std::vector<CPoint>& points) {
    m_Points.clear();
    m_Points.reserve(points.size());
    for (const CPoint& p : points)
        m_Points.push_back(ToDevice(p));
    return m_Points;
}

Pen CWxCanvas::SelectPen(const Pen& pen) {
    // The context gets the pen when something else than held lines is
    // drawn with it.
    EndRun();
    const Pen old = m_Pen;
    m_Pen = pen;
    return old;
}

Brush CWxCanvas::SelectBrush(const Brush& brush) {
    EndRun();
    const Brush old = m_Brush;
    m_Brush = brush;
    ApplyBrush();
    return old;
}

Font CWxCanvas::SelectFont(const Font& font) {
    EndRun();
    const Font old = m_Font;
    m_Font = font;
    ApplyFont();
    return old;
}

DrawMix CWxCanvas::SetMix(DrawMix mix) {
    FlushLines();
    // Kept for the callers' bookkeeping only; see the class comment.
    const DrawMix old = m_Mix;
    m_Mix = mix;
    return old;
}

Color CWxCanvas::SetTextColor(Color c) {
    EndRun();
    const Color old = m_TextColor;
    m_TextColor = c;
    return old;
}

Color CWxCanvas::SetBkColor(Color c) {
    EndRun();
    const Color old = m_BkColor;
    m_BkColor = c;
    return old;
}

bool CWxCanvas::SetBkTransparent(bool transparent) {
    EndRun();
    const bool old = m_BkTransparent;
    m_BkTransparent = transparent;
    return old;
}

bool CWxCanvas::HoldsLines() const {
    // Dashes would start again at every segment; other mixes are drawn as
    // they come.
    return m_JoinedLines && m_Pen.style == PenStyle::Solid && m_Mix == DrawMix::Copy;
}

void CWxCanvas::HeldBatch::Clear() {
    run.clear();
    runEnds.clear();
    circles.clear();
    pixels.clear();
    boxes.clear();
    dropped.clear();
    circlesDropped.clear();
    polygon = false;
    if (text) g_object_unref(text);
    text = nullptr;
}

namespace {

template <class Box> bool Meet(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// bounds grown to hold box too.
template <class Box> void Widen(Box& bounds, const Box& box) {
    bounds = {std::min(bounds.left, box.left), std::min(bounds.top, box.top), std::max(bounds.right, box.right),
              std::max(bounds.bottom, box.bottom)};
}

// At most this many batches (held texts and polygons among them) are
// held; the older half is drawn to make room.
constexpr size_t MaxBatches = 1024;

// The box of the points [begin, end), widened by the margin on every side.
template <class Box> Box PointsBox(const wxPoint* begin, const wxPoint* end, int margin) {
    Box box{begin->x, begin->y, begin->x, begin->y};
    for (const wxPoint* p = begin; p != end; ++p) {
        box.left = std::min(box.left, p->x);
        box.right = std::max(box.right, p->x);
        box.top = std::min(box.top, p->y);
        box.bottom = std::max(box.bottom, p->y);
    }
    return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

// A hash of a held piece: its pen, its kind and its coordinates; never 0.
class PieceHash {
public:
    template <class Key> PieceHash(const Key& pen, uint64_t kind) {
        for (const uint64_t v : {static_cast<uint64_t>(pen.style), static_cast<uint64_t>(pen.pixels),
                                 static_cast<uint64_t>(pen.color), kind})
            Add(v);
    }
    void Add(uint64_t v) {
        m_Hash = (m_Hash ^ v) * 0x9E3779B97F4A7C15ull;
        m_Hash ^= m_Hash >> 29;
    }
    void Add(int x, int y) {
        Add(static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y));
    }
    void Add(double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Add(bits);
    }
    uint64_t Value() const { return m_Hash | 1; }

private:
    uint64_t m_Hash = 0xCBF29CE484222325ull;
};

template <class Key> uint64_t RunHash(const Key& pen, const wxPoint* begin, const wxPoint* end) {
    PieceHash hash(pen, 1);
    for (const wxPoint* p = begin; p != end; ++p)
        hash.Add(p->x, p->y);
    return hash.Value();
}

template <class Key, class Circle> uint64_t CircleHash(const Key& pen, const Circle& c) {
    PieceHash hash(pen, 2);
    hash.Add(c.x, c.y);
    for (const double v : {c.radius, c.start, c.end})
        hash.Add(v);
    return hash.Value();
}

} // namespace

CWxCanvas::HeldBatch& CWxCanvas::BatchFor(const PenKey& pen, const HeldBox& box, const wxPoint* run,
                                          const wxPoint* runEnd) {
    HeldBatch* found = HeldBatchFor(pen, box, run, runEnd);
    if (!found) {
        found = &NewBatch();
        found->pen = pen;
    }
    HeldBatch& batch = *found;
    if (batch.boxes.empty())
        batch.bounds = box;
    else
        Widen(batch.bounds, box);
    batch.boxes.push_back(box);
    return batch;
}

CWxCanvas::HeldBatch* CWxCanvas::HeldBatchFor(const PenKey& pen, const HeldBox& box, const wxPoint* run,
                                              const wxPoint* runEnd) {
    // The batches are drawn in their order, and that gives the pixels of
    // every call drawn in its own: a piece goes before held things only
    // where it touches none of their pixels, or they are lines of its
    // colour. Held texts and polygons are things of their own in that
    // order, so that lines before and after one of them that do not touch
    // it go to the same batches, as across lines of another colour.
    //
    // Whether the piece touches the box of a text or a polygon: the stroke
    // of a run stays within the boxes of its segments widened by the pen
    // and a margin, as within its whole box.
    const int margin = pen.pixels + 2;
    auto meetsText = [&](const HeldBox& text) {
        if (!Meet(text, box)) return false;
        if (!run) return true;
        for (const wxPoint* p = run; p + 1 != runEnd; ++p)
            if (Meet(text, PointsBox<HeldBox>(p, p + 2, margin))) return true;
        return false;
    };
    HeldBatch* found = nullptr;
    for (size_t i = m_BatchCount; i-- > 0;) {
        HeldBatch& batch = m_Batches[i];
        if (!batch.Single() && batch.pen == pen) {
            found = &batch;
            break;
        }
        // Drawn before a batch of another colour, the piece must not touch
        // anything in it; the order of pixels of one colour does not show.
        // Nor may it touch a held text or polygon it would be drawn before:
        // a text's glyphs are blended with what lies under them, whatever
        // its colour.
        if (batch.Single()) {
            if (meetsText(batch.bounds)) break;
        } else if (batch.pen.color != pen.color && Meet(batch.bounds, box) &&
                   std::any_of(batch.boxes.begin(), batch.boxes.end(),
                               [&](const HeldBox& b) { return Meet(b, box); })) {
            break;
        }
    }
    return found;
}

CWxCanvas::HeldBatch& CWxCanvas::NewBatch() {
    if (m_BatchCount == MaxBatches) {
        // The older half is drawn, in its order: what is held before
        // waits for nothing.
        const size_t drawn = MaxBatches / 2;
        for (size_t i = 0; i < drawn; ++i)
            DrawBatch(m_Batches[i]);
        std::rotate(m_Batches.begin(), m_Batches.begin() + drawn, m_Batches.begin() + m_BatchCount);
        m_BatchCount -= drawn;
    }
    if (m_Batches.size() == m_BatchCount) m_Batches.emplace_back();
    HeldBatch& batch = m_Batches[m_BatchCount++];
    batch.Clear();
    batch.serial = ++m_NextSerial;
    return batch;
}

void CWxCanvas::PlaceOpenRun() {
    if (!m_RunOpen) return;
    m_RunOpen = false;
    if (m_Open.size() >= 2) {
        const wxPoint* points = m_Open.data();
        const wxPoint* end = points + m_Open.size();
        const HeldBox box = PointsBox<HeldBox>(points, end, m_OpenPen.pixels + 2);
        // The same run held before with the same pen is dropped: this one
        // gives each of its pixels the same colour, after whatever came
        // between, and the lines held with either are drawn after what
        // they must lie over all the same. (Its box stays: the pieces
        // held after it were placed with it.)
        uint64_t hash = 0;
        if (m_DroppedRepeats) {
            hash = RunHash(m_OpenPen, points, end);
            if (const HeldRun* found = FindHeldRun(hash)) {
                // Its batch, unless that was drawn or moved since.
                const HeldRun& held = *found;
                HeldBatch* before = held.batch < m_BatchCount ? &m_Batches[held.batch] : nullptr;
                if (before && before->serial == held.serial && held.end - held.begin == m_Open.size() &&
                    std::equal(points, end, before->run.begin() + static_cast<std::ptrdiff_t>(held.begin)))
                    before->dropped[held.index] = 1;
            }
        }
        HeldBatch& batch = BatchFor(m_OpenPen, box, points, end);
        const size_t begin = batch.run.size();
        batch.run.insert(batch.run.end(), m_Open.begin(), m_Open.end());
        batch.runEnds.push_back(batch.run.size());
        batch.dropped.push_back(0);
        if (m_DroppedRepeats)
            KeepHeldRun(hash, HeldRun{static_cast<size_t>(&batch - m_Batches.data()), batch.serial,
                                      batch.runEnds.size() - 1, begin, batch.run.size()});
    }
    m_Open.clear();
}

void CWxCanvas::HoldCircle(const PenKey& pen, const HeldCircle& circle) {
    const int reach = static_cast<int>(std::ceil(circle.radius)) + pen.pixels + 2;
    const HeldBox box{circle.x - reach, circle.y - reach, circle.x + reach, circle.y + reach};
    // As a run held again (see PlaceOpenRun): the same circle with the same
    // pen paints the same pixels.
    auto same = [&](const HeldCircle& c) {
        return c.x == circle.x && c.y == circle.y && c.radius == circle.radius && c.start == circle.start &&
               c.end == circle.end;
    };
    uint64_t hash = 0;
    if (m_DroppedRepeats) {
        hash = CircleHash(pen, circle);
        if (const HeldRun* found = FindHeldRun(hash)) {
            const HeldRun& held = *found;
            HeldBatch* before = held.batch < m_BatchCount ? &m_Batches[held.batch] : nullptr;
            if (before && before->serial == held.serial && held.index < before->circles.size() &&
                same(before->circles[held.index]))
                before->circlesDropped[held.index] = 1;
        }
    }
    HeldBatch& batch = BatchFor(pen, box);
    batch.circles.push_back(circle);
    batch.circlesDropped.push_back(0);
    if (m_DroppedRepeats)
        KeepHeldRun(hash, HeldRun{static_cast<size_t>(&batch - m_Batches.data()), batch.serial,
                                  batch.circles.size() - 1, 0, 0});
}

void CWxCanvas::EndRun() {
    if (!m_RunOpen) return;
    PlaceOpenRun();
    if (!m_BatchedLines) FlushLines();
}

void CWxCanvas::BeginPiece(wxPoint p) {
    EndRun();
    m_OpenPen = PenKeyOf(m_Pen);
    m_Open.push_back(p);
    m_RunOpen = true;
}

namespace {

// Where the pieces of a batch's groups lie: each box in the cells of a
// coarse grid of the pixels that it covers (those beyond the grid in its
// edge cells, which keeps boxes that meet in a cell they share), so that a
// small piece is compared only with the pieces near it.
template <class Box> class PieceGrid {
public:
    static constexpr int CellShift = 6; // cells of 64 pixels
    static constexpr int Cells = 32;    // a side
    // Boxes over more cells than this are compared with each group's
    // boxes instead.
    static constexpr int MaxCells = 16;

    void Clear() {
        for (const size_t c : m_Used)
            m_Cells[c].clear();
        m_Used.clear();
        m_Large.clear();
    }
    // Whether the box is small enough to be looked up in the grid.
    static bool Small(const Box& box) {
        const int w = Cell(box.right) - Cell(box.left) + 1, h = Cell(box.bottom) - Cell(box.top) + 1;
        return w * h <= MaxCells;
    }
    // The first of the groups none of whose boxes meets box (groups when
    // each has one that does).
    size_t FirstApart(const Box& box, size_t groups) {
        if (++m_Query == 0) {
            std::fill(m_Met.begin(), m_Met.end(), 0);
            m_Query = 1;
        }
        if (m_Met.size() < groups) m_Met.resize(groups, 0);
        ForCells(box, [&](size_t c) {
            for (const Entry& e : m_Cells[c])
                if (m_Met[e.group] != m_Query && Meet(e.box, box)) m_Met[e.group] = m_Query;
        });
        for (const Entry& e : m_Large)
            if (m_Met[e.group] != m_Query && Meet(e.box, box)) m_Met[e.group] = m_Query;
        size_t g = 0;
        while (g < groups && m_Met[g] == m_Query)
            ++g;
        return g;
    }
    void Add(const Box& box, size_t group) {
        if (!Small(box)) {
            m_Large.push_back({box, static_cast<uint32_t>(group)});
            return;
        }
        ForCells(box, [&](size_t c) {
            if (m_Cells[c].empty()) m_Used.push_back(c);
            m_Cells[c].push_back({box, static_cast<uint32_t>(group)});
        });
    }

private:
    struct Entry {
        Box box;
        uint32_t group;
    };
    static int Cell(int v) { return std::clamp(v >> CellShift, 0, Cells - 1); }
    template <class F> void ForCells(const Box& box, F&& f) {
        for (int y = Cell(box.top); y <= Cell(box.bottom); ++y)
            for (int x = Cell(box.left); x <= Cell(box.right); ++x)
                f(static_cast<size_t>(y * Cells + x));
    }
    std::vector<std::vector<Entry>> m_Cells = std::vector<std::vector<Entry>>(Cells * Cells);
    std::vector<size_t> m_Used;
    // The boxes over more cells, apart.
    std::vector<Entry> m_Large;
    std::vector<uint32_t> m_Met;
    uint32_t m_Query = 0;
};

} // namespace

namespace {

// The groups the pieces of held batches went to, by the pieces' boxes, kept
// on each thread between paintings: a painting holds the same batches as
// the one before it, and the grouping of a batch depends on its boxes
// alone.
template <class Box> class KeptGroupings {
public:
    struct Entry {
        std::vector<Box> boxes;
        std::vector<uint8_t> skipped;
        std::vector<int> groups; // of each piece that is not skipped
        size_t count = 0;
    };
    static KeptGroupings& ThisThread() {
        thread_local KeptGroupings kept;
        return kept;
    }
    const Entry* Find(uint64_t hash, const std::vector<Box>& boxes, const std::vector<uint8_t>& skipped) const {
        const auto it = m_Entries.find(hash);
        if (it == m_Entries.end()) return nullptr;
        const Entry& e = it->second;
        const auto same = [](const Box& a, const Box& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        };
        return e.boxes.size() == boxes.size() && e.skipped == skipped &&
                       std::equal(boxes.begin(), boxes.end(), e.boxes.begin(), same)
                   ? &e
                   : nullptr;
    }
    void Add(uint64_t hash, Entry entry) {
        if (m_Entries.size() >= MaxEntries || m_Boxes + entry.boxes.size() > MaxBoxes) {
            m_Entries.clear();
            m_Boxes = 0;
        }
        Entry& e = m_Entries[hash];
        m_Boxes -= e.boxes.size();
        m_Boxes += entry.boxes.size();
        e = std::move(entry);
    }

private:
    static constexpr size_t MaxEntries = 1 << 13;
    static constexpr size_t MaxBoxes = 1 << 20;
    std::unordered_map<uint64_t, Entry> m_Entries;
    size_t m_Boxes = 0;
};

} // namespace

void CWxCanvas::ListGroupItems(const std::vector<int>& of, size_t groups, std::vector<size_t>& starts,
                               std::vector<size_t>& items) {
    starts.assign(groups + 1, 0);
    for (const int g : of)
        if (g >= 0) ++starts[static_cast<size_t>(g) + 1];
    for (size_t g = 0; g < groups; ++g)
        starts[g + 1] += starts[g];
    items.resize(starts[groups]);
    m_ListNext.assign(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < of.size(); ++i)
        if (of[i] >= 0) items[m_ListNext[static_cast<size_t>(of[i])]++] = i;
}

size_t CWxCanvas::GroupHeldPieces(HeldBatch& batch) {
    // The context tessellates a path as a whole: where two of its pieces
    // cover one pixel, it may come out otherwise than with each piece on
    // its own. Pixels that only one piece covers come out as with that
    // piece alone, so a path takes only pieces that lie apart; the pieces
    // are of one colour, and their order does not show. A piece goes to
    // the first group none of whose pieces it meets: a small one found by
    // the grid of the pieces near it, a large one by each group's boxes.
    // The groups depend on the pieces' boxes alone: those of a batch met
    // before (KeptGroupings) are taken again.
    const int margin = batch.pen.pixels + 2;
    std::vector<HeldBox>& boxes = m_PieceBoxes;
    std::vector<uint8_t>& skipped = m_PieceSkipped;
    boxes.clear();
    skipped.clear();
    PieceHash hash(batch.pen, 4);
    const std::vector<wxPoint>& run = batch.run;
    size_t begin = 0;
    for (size_t r = 0; r < batch.runEnds.size(); begin = batch.runEnds[r++]) {
        const size_t end = batch.runEnds[r];
        const bool skip = end - begin < 2 || batch.dropped[r];
        skipped.push_back(skip ? 1 : 0);
        if (skip) {
            hash.Add(uint64_t{1});
            continue;
        }
        const HeldBox& box = boxes.emplace_back(PointsBox<HeldBox>(&run[begin], run.data() + end, margin));
        hash.Add(box.left, box.top);
        hash.Add(box.right, box.bottom);
    }
    for (size_t i = 0; i < batch.circles.size(); ++i) {
        const HeldCircle& c = batch.circles[i];
        const bool skip = batch.circlesDropped[i] != 0;
        skipped.push_back(skip ? 1 : 0);
        if (skip) {
            hash.Add(uint64_t{2});
            continue;
        }
        const int reach = static_cast<int>(std::ceil(c.radius)) + margin;
        const HeldBox& box = boxes.emplace_back(HeldBox{c.x - reach, c.y - reach, c.x + reach, c.y + reach});
        hash.Add(box.left, box.top);
        hash.Add(box.right, box.bottom);
    }
    KeptGroupings<HeldBox>& kept = KeptGroupings<HeldBox>::ThisThread();
    const KeptGroupings<HeldBox>::Entry* known = kept.Find(hash.Value(), boxes, skipped);
    std::vector<int>& pieceGroups = m_PieceGroups;
    size_t groups = 0;
    if (known) {
        pieceGroups = known->groups;
        groups = known->count;
    } else {
        pieceGroups.clear();
        thread_local PieceGrid<HeldBox> grid;
        grid.Clear();
        for (const HeldBox& box : boxes) {
            size_t g = 0;
            if (PieceGrid<HeldBox>::Small(box)) {
                g = grid.FirstApart(box, groups);
            } else {
                for (; g < groups; ++g) {
                    const std::vector<HeldBox>& others = m_GroupBoxes[g];
                    if (!Meet(m_GroupBounds[g], box) ||
                        std::none_of(others.begin(), others.end(), [&](const HeldBox& other) { return Meet(other, box); }))
                        break;
                }
            }
            if (g == groups) {
                if (m_GroupBoxes.size() <= g) m_GroupBoxes.emplace_back();
                m_GroupBoxes[g].clear();
                if (m_GroupBounds.size() <= g) m_GroupBounds.emplace_back();
                m_GroupBounds[g] = box;
                ++groups;
            }
            Widen(m_GroupBounds[g], box);
            m_GroupBoxes[g].push_back(box);
            grid.Add(box, g);
            pieceGroups.push_back(static_cast<int>(g));
        }
        kept.Add(hash.Value(), KeptGroupings<HeldBox>::Entry{boxes, skipped, pieceGroups, groups});
    }
    if (known) {
        // Each group's boxes and bounds, as the grouping left them.
        if (m_GroupBoxes.size() < groups) m_GroupBoxes.resize(groups);
        if (m_GroupBounds.size() < groups) m_GroupBounds.resize(groups);
        for (size_t g = 0; g < groups; ++g)
            m_GroupBoxes[g].clear();
        for (size_t k = 0; k < boxes.size(); ++k) {
            const auto g = static_cast<size_t>(pieceGroups[k]);
            const HeldBox& box = boxes[k];
            if (m_GroupBoxes[g].empty())
                m_GroupBounds[g] = box;
            else
                Widen(m_GroupBounds[g], box);
            m_GroupBoxes[g].push_back(box);
        }
    }
    // Each run's and circle's group, and each group's runs and circles in
    // their order.
    batch.runGroups.clear();
    batch.circleGroups.clear();
    size_t k = 0;
    for (size_t i = 0; i < skipped.size(); ++i) {
        const int g = skipped[i] ? -1 : pieceGroups[k++];
        (i < batch.runEnds.size() ? batch.runGroups : batch.circleGroups).push_back(g);
    }
    ListGroupItems(batch.runGroups, groups, m_GroupRunStarts, m_GroupRuns);
    ListGroupItems(batch.circleGroups, groups, m_GroupCircleStarts, m_GroupCircleItems);
    return groups;
}

namespace {

// A held circle as the toolkit makes it in a path.
template <class Circle> void AddCircle(wxGraphicsPath& path, const Circle& c) {
    path.MoveToPoint(c.x + c.radius * std::cos(c.start), c.y + c.radius * std::sin(c.start));
    path.AddArc(c.x, c.y, c.radius, c.start, c.end, false);
}

} // namespace

void CWxCanvas::StrokeHeldAsToolkitPaths(wxGraphicsContext& gc, const HeldBatch& batch, size_t groups) {
    for (size_t g = 0; g < groups; ++g) {
        wxGraphicsPath path = gc.CreatePath();
        for (size_t j = m_GroupRunStarts[g]; j < m_GroupRunStarts[g + 1]; ++j) {
            const size_t r = m_GroupRuns[j];
            const size_t begin = r ? batch.runEnds[r - 1] : 0;
            path.MoveToPoint(batch.run[begin].x, batch.run[begin].y);
            for (size_t k = begin + 1; k < batch.runEnds[r]; ++k)
                path.AddLineToPoint(batch.run[k].x, batch.run[k].y);
        }
        for (size_t j = m_GroupCircleStarts[g]; j < m_GroupCircleStarts[g + 1]; ++j)
            AddCircle(path, batch.circles[m_GroupCircleItems[j]]);
        gc.StrokePath(path);
    }
}

namespace {

// The paths of circles as the toolkit builds them, by centre, radius and
// angles, kept on each thread between paintings: the same markers are drawn
// in every frame.
class CirclePaths {
public:
    struct Key {
        int x, y;
        double radius, start, end;
        bool operator==(const Key&) const = default;
    };
    CirclePaths() = default;
    CirclePaths(const CirclePaths&) = delete;
    CirclePaths& operator=(const CirclePaths&) = delete;
    ~CirclePaths() { Drop(); }
    cairo_path_t*& Find(const Key& key) {
        if (m_Paths.size() >= 4096 && !m_Paths.count(key)) Drop();
        return m_Paths[key];
    }

private:
    struct Hash {
        size_t operator()(const Key& k) const {
            uint64_t h = 0xCBF29CE484222325ull;
            auto add = [&](uint64_t v) {
                h = (h ^ v) * 0x9E3779B97F4A7C15ull;
                h ^= h >> 29;
            };
            add(static_cast<uint64_t>(static_cast<uint32_t>(k.x)) << 32 | static_cast<uint32_t>(k.y));
            for (const double v : {k.radius, k.start, k.end}) {
                uint64_t bits = 0;
                std::memcpy(&bits, &v, sizeof bits);
                add(bits);
            }
            return static_cast<size_t>(h);
        }
    };
    void Drop() {
        for (auto& [key, path] : m_Paths)
            if (path) cairo_path_destroy(path);
        m_Paths.clear();
    }
    std::unordered_map<Key, cairo_path_t*, Hash> m_Paths;
};

} // namespace

cairo_path_t* CWxCanvas::CirclePath(wxGraphicsContext& gc, const HeldCircle& circle) {
    thread_local CirclePaths paths;
    cairo_path_t*& path = paths.Find({circle.x, circle.y, circle.radius, circle.start, circle.end});
    if (!path) {
        // The toolkit's own copy of the path, kept instead of given back.
        wxGraphicsPath built = gc.CreatePath();
        AddCircle(built, circle);
        path = static_cast<cairo_path_t*>(built.GetNativePath());
    }
    return path;
}

void CWxCanvas::SetCairoPen(wxGraphicsContext& gc, const PenKey& key) {
    auto* cr = static_cast<cairo_t*>(gc.GetNativeContext());
    for (const auto& [k, pen] : m_CairoPens)
        if (k == key) {
            cairo_set_source_rgba(cr, pen.red, pen.green, pen.blue, pen.alpha);
            cairo_set_line_width(cr, pen.width);
            cairo_set_line_cap(cr, static_cast<cairo_line_cap_t>(pen.cap));
            cairo_set_line_join(cr, static_cast<cairo_line_join_t>(pen.join));
            cairo_set_dash(cr, pen.dashes.data(), static_cast<int>(pen.dashes.size()), pen.dashOffset);
            return;
        }
    // The toolkit gives the context its pen (colour, width, caps, joins,
    // dashes) for every path it strokes, and stroking nothing draws
    // nothing; the pen stays for the strokes below.
    if (m_EmptyPath.IsNull()) m_EmptyPath = gc.CreatePath();
    gc.StrokePath(m_EmptyPath);
    // Kept where the colour is a plain one, as the toolkit gives a pen's.
    CairoPen pen{};
    if (cairo_pattern_get_rgba(cairo_get_source(cr), &pen.red, &pen.green, &pen.blue, &pen.alpha) != CAIRO_STATUS_SUCCESS)
        return;
    pen.width = cairo_get_line_width(cr);
    pen.cap = cairo_get_line_cap(cr);
    pen.join = cairo_get_line_join(cr);
    pen.dashes.resize(static_cast<size_t>(cairo_get_dash_count(cr)));
    cairo_get_dash(cr, pen.dashes.data(), &pen.dashOffset);
    if (m_CairoPens.size() >= MaxCached) m_CairoPens.clear();
    m_CairoPens.emplace_back(key, std::move(pen));
}

namespace {

// The pixels the strokes of held groups cover, kept on each thread between
// paintings: a screen painting strokes the same groups in every frame, and
// where a scroll moved them, the same groups by whole pixels. Without
// anti-aliasing a stroke of an opaque pen gives each pixel it covers the
// pen's colour and leaves the others as they were, so the pixels it covers,
// once known, can be given that colour without stroking. A group's pixels
// are kept the second time it is stroked (its lines stroked on a mask of
// its own as on the context, then checked against what the stroke on the
// context changed, row by row; a painting keeps up to many windows' worth
// of their boxes, see MayCapture, so that the painting after the first
// keeps them all), relative to its box, by its pen and its points
// relative to the box: the same lines moved by whole pixels cover the same
// pixels moved by as much. A group with circles is kept where it lies (an
// arc's curves are rounded where they are built), as is one the target's
// edge cuts.
class KeptStrokes {
public:
    struct Span {
        int y, x0, x1;
    };
    struct Entry {
        int penStyle = 0, penPixels = 0;
        Color penColor = 0;
        bool offset = false;
        // Kept where it lies, its points the target's own.
        bool where = false;
        std::vector<wxPoint> points; // relative to the box's corner
        std::vector<size_t> runEnds;
        // Its circles: centre, radius and angles.
        std::vector<double> circles;
        int width = 0, height = 0;
        // Once kept: the pixels, relative to the box's corner, and the
        // value the stroke wrote there, for the target's format.
        bool kept = false, never = false;
        std::vector<Span> spans;
        uint32_t value = 0;
        int format = 0;
        uint64_t lastUse = 0;
    };

    static KeptStrokes& ThisThread() {
        thread_local KeptStrokes kept;
        return kept;
    }
    // A new painting: what no painting used for a while is dropped.
    void NextPainting() {
        ++m_Painting;
        m_Captured = 0;
        if (m_Entries.size() < MaxEntries && m_Points < MaxPoints) return;
        for (auto it = m_Entries.begin(); it != m_Entries.end();) {
            if (it->second.lastUse + 2 < m_Painting) {
                m_Points -= it->second.points.size() + it->second.spans.size();
                it = m_Entries.erase(it);
            } else {
                ++it;
            }
        }
        if (m_Entries.size() >= MaxEntries || m_Points >= MaxPoints) {
            m_Entries.clear();
            m_Points = 0;
        }
    }
    uint64_t Painting() const { return m_Painting; }
    size_t drawn = 0;
    // The entry of the key with these pen and points, or null.
    Entry* Find(uint64_t hash, int style, int pixels, Color color, bool offset, bool where,
                const std::vector<wxPoint>& points, const std::vector<size_t>& runEnds,
                const std::vector<double>& circles) {
        auto it = m_Entries.find(hash);
        if (it == m_Entries.end()) return nullptr;
        Entry& e = it->second;
        if (e.penStyle != style || e.penPixels != pixels || e.penColor != color || e.offset != offset || e.where != where ||
            e.points != points || e.runEnds != runEnds || e.circles != circles)
            return nullptr;
        e.lastUse = m_Painting;
        return &e;
    }
    Entry& Add(uint64_t hash) {
        Entry& e = m_Entries[hash];
        m_Points -= e.points.size() + e.spans.size();
        e = Entry{};
        e.lastUse = m_Painting;
        return e;
    }
    void Grew(size_t by) { m_Points += by; }
    // Whether a group whose boxes hold so many pixels may be kept in this
    // painting: a painting keeps the groups of boxes of up to a dozen
    // windows' pixels (each stroked twice, its boxes read a row at a time),
    // so that a painting with every layer keeps all it strokes and the
    // paintings after it stroke none of them; what is beyond that is kept
    // by the paintings after it.
    bool MayCapture(size_t pixels) {
        if (m_Captured + pixels > CapturedPerPainting) return false;
        m_Captured += pixels;
        return true;
    }

private:
    static constexpr size_t MaxEntries = 1 << 15;
    static constexpr size_t MaxPoints = 1 << 22;
    std::unordered_map<uint64_t, Entry> m_Entries;
    static constexpr size_t CapturedPerPainting = 1 << 24;
    size_t m_Points = 0;
    size_t m_Captured = 0;
    uint64_t m_Painting = 0;
};

void NextStrokePainting() {
    KeptStrokes::ThisThread().NextPainting();
}

} // namespace

size_t CWxCanvas::KeptStrokesDrawn() {
    return KeptStrokes::ThisThread().drawn;
}

namespace {

// A mask of the target's size for the strokes being kept, on each thread;
// transparent except while a stroke is read from it.
cairo_surface_t* StrokeMask(int width, int height) {
    // Given back when the thread ends.
    thread_local struct Held {
        cairo_surface_t* surface = nullptr;
        ~Held() {
            if (surface) cairo_surface_destroy(surface);
        }
    } held;
    cairo_surface_t*& mask = held.surface;
    if (mask && (cairo_image_surface_get_width(mask) != width || cairo_image_surface_get_height(mask) != height)) {
        cairo_surface_destroy(mask);
        mask = nullptr;
    }
    if (!mask) {
        mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(mask);
            mask = nullptr;
        }
    }
    return mask;
}

// The image surface a context draws on, where its pixels are its device
// coordinates and it holds 32-bit pixels; null otherwise.
cairo_surface_t* PixelTarget(cairo_t* cr) {
    cairo_surface_t* target = cairo_get_target(cr);
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return nullptr;
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(target, &dx, &dy);
    if (dx != 0 || dy != 0) return nullptr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return nullptr;
    return target;
}

// The context's clip as rectangles of whole pixels (the target's extent
// where nothing is clipped); false where it is not one.
template <class Rect> bool ClipRectangles(cairo_t* cr, cairo_surface_t* target, std::vector<Rect>& out) {
    out.clear();
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    bool ok = list->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; ok && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        const auto x = static_cast<int>(r.x), y = static_cast<int>(r.y);
        const auto w = static_cast<int>(r.width), h = static_cast<int>(r.height);
        if (x != r.x || y != r.y || w != r.width || h != r.height) ok = false;
        else if (w > 0 && h > 0) out.push_back({x, y, w, h});
    }
    const cairo_status_t status = list->status;
    cairo_rectangle_list_destroy(list);
    if (status == CAIRO_STATUS_CLIP_NOT_REPRESENTABLE) {
        // Without a clip the context answers so too: then its clip is the
        // target's extent.
        const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        if (x0 == 0 && y0 == 0 && x1 == width && y1 == height && cairo_in_clip(cr, 0.5, 0.5) &&
            cairo_in_clip(cr, width - 0.5, height - 0.5) && cairo_in_clip(cr, 0.5, height - 0.5) &&
            cairo_in_clip(cr, width - 0.5, 0.5)) {
            out.push_back({0, 0, width, height});
            ok = true;
        }
    }
    return ok;
}

} // namespace

bool CWxCanvas::StrokesDirectly(wxGraphicsContext& gc) const {
    return m_DirectStrokes && !m_Printing && gc.GetRenderer() == wxGraphicsRenderer::GetCairoRenderer() &&
           gc.GetNativeContext();
}

bool CWxCanvas::StrokeHeldDirectly(wxGraphicsContext& gc, const HeldBatch& batch, size_t groups) {
    if (!StrokesDirectly(gc)) return false;
    auto* cr = static_cast<cairo_t*>(gc.GetNativeContext());
    SetCairoPen(gc, batch.pen);
    // Lines of odd widths are moved by half a pixel onto the pixels'
    // centres, as the toolkit moves each path it strokes.
    double offset = 0;
    if (gc.ShouldOffset()) {
        double x = gc.GetContentScaleFactor(), y = x;
        cairo_user_to_device_distance(cr, &x, &y);
        offset = 0.5 / std::min(std::fabs(x), std::fabs(y));
    }
    // The groups' pixels are kept where the context draws on pixels of its
    // own, in an opaque colour, without anti-aliasing.
    cairo_surface_t* target = nullptr;
    double red = 0, green = 0, blue = 0, alpha = 0;
    if (m_KeptStrokes && cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE &&
        cairo_get_operator(cr) == CAIRO_OPERATOR_OVER &&
        cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha) == CAIRO_STATUS_SUCCESS &&
        alpha == 1.0 && cairo_get_dash_count(cr) == 0) {
        target = PixelTarget(cr);
        if (target && !ClipRectangles(cr, target, m_ClipRects)) target = nullptr;
    }
    for (size_t g = 0; g < groups; ++g) {
        if (target && StrokeKept(gc, cr, target, batch, g, offset)) continue;
        // The toolkit builds its path elsewhere and appends it; a line's
        // points arrive here as they are, so they go straight in.
        if (offset > 0) cairo_translate(cr, offset, offset);
        for (size_t j = m_GroupRunStarts[g]; j < m_GroupRunStarts[g + 1]; ++j) {
            const size_t r = m_GroupRuns[j];
            const size_t begin = r ? batch.runEnds[r - 1] : 0;
            cairo_move_to(cr, batch.run[begin].x, batch.run[begin].y);
            for (size_t k = begin + 1; k < batch.runEnds[r]; ++k)
                cairo_line_to(cr, batch.run[k].x, batch.run[k].y);
        }
        // An arc's curves are rounded where they are built: each is built
        // in a path of the toolkit's and appended as the toolkit appends it.
        for (size_t j = m_GroupCircleStarts[g]; j < m_GroupCircleStarts[g + 1]; ++j)
            cairo_append_path(cr, CirclePath(gc, batch.circles[m_GroupCircleItems[j]]));
        cairo_stroke(cr);
        if (offset > 0) cairo_translate(cr, -offset, -offset);
    }
    return true;
}

bool CWxCanvas::StrokeKept(wxGraphicsContext& gc, cairo_t* cr, cairo_surface_t* target, const HeldBatch& batch,
                           size_t g, double offset) {
    const HeldBox& groupBox = m_GroupBounds[g];
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    PieceHash hash(batch.pen, 3);
    hash.Add(offset);
    // Its circles, where it has some: then it is kept where it lies.
    std::vector<double>& circles = m_GroupCircles;
    circles.clear();
    for (size_t j = m_GroupCircleStarts[g]; j < m_GroupCircleStarts[g + 1]; ++j) {
        const HeldCircle& c = batch.circles[m_GroupCircleItems[j]];
        for (const double v : {static_cast<double>(c.x), static_cast<double>(c.y), c.radius, c.start, c.end}) {
            circles.push_back(v);
            hash.Add(v);
        }
    }
    // A group wholly on the target is kept wherever it lies (its stroke
    // stays within its box); one that the target's edge cuts, where it
    // lies.
    const bool onTarget = groupBox.left >= 0 && groupBox.top >= 0 && groupBox.right < width && groupBox.bottom < height;
    const bool where = !circles.empty() || !onTarget;
    hash.Add(static_cast<uint64_t>(where));
    const HeldBox bounds = where ? HeldBox{0, 0, groupBox.right, groupBox.bottom} : groupBox;
    // The group's lines relative to its box's corner.
    std::vector<wxPoint>& points = m_GroupPoints;
    std::vector<size_t>& ends = m_GroupEnds;
    points.clear();
    ends.clear();
    for (size_t j = m_GroupRunStarts[g]; j < m_GroupRunStarts[g + 1]; ++j) {
        const size_t r = m_GroupRuns[j];
        for (size_t k = r ? batch.runEnds[r - 1] : 0; k < batch.runEnds[r]; ++k) {
            const wxPoint p(batch.run[k].x - bounds.left, batch.run[k].y - bounds.top);
            points.push_back(p);
            hash.Add(p.x, p.y);
        }
        ends.push_back(points.size());
        hash.Add(static_cast<uint64_t>(points.size()));
    }
    KeptStrokes& kept = KeptStrokes::ThisThread();
    const int format = static_cast<int>(cairo_image_surface_get_format(target));
    KeptStrokes::Entry* entry = kept.Find(hash.Value(), static_cast<int>(batch.pen.style), batch.pen.pixels,
                                          batch.pen.color, offset > 0, where, points, ends, circles);
    if (entry && entry->kept && entry->format == format) {
        // Its pixels take the value the stroke gave them, within the clip.
        cairo_surface_flush(target);
        unsigned char* data = cairo_image_surface_get_data(target);
        const int stride = cairo_image_surface_get_stride(target);
        for (const PixelRect& clip : m_ClipRects)
            for (const KeptStrokes::Span& span : entry->spans) {
                const int y = span.y + bounds.top;
                if (y < clip.y || y >= clip.y + clip.height) continue;
                const int x0 = std::max(span.x0 + bounds.left, clip.x);
                const int x1 = std::min(span.x1 + bounds.left, clip.x + clip.width);
                if (x0 >= x1) continue;
                auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
                std::fill(row + x0, row + x1, entry->value);
            }
        const int x0 = std::max(groupBox.left, 0), y0 = std::max(groupBox.top, 0);
        cairo_surface_mark_dirty_rectangle(target, x0, y0, std::min(groupBox.right + 1, width) - x0,
                                           std::min(groupBox.bottom + 1, height) - y0);
        ++kept.drawn;
        return true;
    }
    if (!entry) {
        // Seen once: kept the next time it comes.
        KeptStrokes::Entry& added = kept.Add(hash.Value());
        added.penStyle = static_cast<int>(batch.pen.style);
        added.penPixels = batch.pen.pixels;
        added.penColor = batch.pen.color;
        added.offset = offset > 0;
        added.where = where;
        added.points = points;
        added.runEnds = ends;
        added.circles = circles;
        added.width = bounds.right - bounds.left + 1;
        added.height = bounds.bottom - bounds.top + 1;
        kept.Grew(points.size() + circles.size());
        return false;
    }
    if (entry->never) return false;
    // The second time: stroked on the mask and on the context, and kept
    // where what the context's stroke changed lies within the mask's
    // pixels, each of them now holding one value.
    cairo_surface_t* mask = StrokeMask(width, height);
    if (!mask) return false;
    const std::vector<HeldBox>& boxes = m_GroupBoxes[g];
    size_t pixels = 0;
    for (const HeldBox& b : boxes) {
        const int x0 = std::max(b.left, 0), x1 = std::min(b.right + 1, width);
        const int y0 = std::max(b.top, 0), y1 = std::min(b.bottom + 1, height);
        if (x0 < x1 && y0 < y1) pixels += static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0);
    }
    if (!kept.MayCapture(pixels)) return false;
    cairo_surface_flush(target);
    const unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    // What the boxes held before.
    std::vector<uint32_t>& before = m_BoxPixels;
    before.clear();
    auto boxRows = [&](const HeldBox& b, auto&& row) {
        const int x0 = std::max(b.left, 0), x1 = std::min(b.right + 1, width);
        const int y0 = std::max(b.top, 0), y1 = std::min(b.bottom + 1, height);
        if (x0 >= x1) return;
        for (int y = y0; y < y1; ++y)
            row(y, x0, x1);
    };
    for (const HeldBox& b : boxes)
        boxRows(b, [&](int y, int x0, int x1) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            before.insert(before.end(), row + x0, row + x1);
        });
    auto strokeOn = [&](cairo_t* c) {
        cairo_translate(c, offset, offset);
        for (size_t r = 0, b = 0; r < ends.size(); b = ends[r++]) {
            cairo_move_to(c, points[b].x + bounds.left, points[b].y + bounds.top);
            for (size_t k = b + 1; k < ends[r]; ++k)
                cairo_line_to(c, points[k].x + bounds.left, points[k].y + bounds.top);
        }
        for (size_t j = m_GroupCircleStarts[g]; j < m_GroupCircleStarts[g + 1]; ++j)
            cairo_append_path(c, CirclePath(gc, batch.circles[m_GroupCircleItems[j]]));
        cairo_stroke(c);
        cairo_translate(c, -offset, -offset);
    };
    {
        cairo_t* m = cairo_create(mask);
        cairo_set_antialias(m, cairo_get_antialias(cr));
        cairo_set_tolerance(m, cairo_get_tolerance(cr));
        cairo_set_line_width(m, cairo_get_line_width(cr));
        cairo_set_line_cap(m, cairo_get_line_cap(cr));
        cairo_set_line_join(m, cairo_get_line_join(cr));
        cairo_set_miter_limit(m, cairo_get_miter_limit(cr));
        cairo_set_source_rgba(m, 0, 0, 0, 1);
        strokeOn(m);
        cairo_destroy(m);
        cairo_surface_flush(mask);
    }
    strokeOn(cr);
    cairo_surface_flush(target);
    unsigned char* maskData = cairo_image_surface_get_data(mask);
    const int maskStride = cairo_image_surface_get_stride(mask);
    std::vector<KeptStrokes::Span> spans;
    bool ok = true, valued = false;
    uint32_t value = 0;
    size_t at = 0;
    // Row by row: the mask's covered runs, found eight bytes at a time
    // where it is empty; between them the target must hold what it held.
    for (const HeldBox& b : boxes)
        boxRows(b, [&](int y, int x0, int x1) {
            unsigned char* maskRow = maskData + static_cast<ptrdiff_t>(y) * maskStride;
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            const uint32_t* was = before.data() + at;
            for (int x = x0; x < x1;) {
                int a = x;
                for (uint64_t word = 0; a + 8 <= x1; a += 8) {
                    std::memcpy(&word, maskRow + a, sizeof word);
                    if (word) break;
                }
                while (a < x1 && !maskRow[a])
                    ++a;
                if (a > x && std::memcmp(row + x, was + (x - x0), static_cast<size_t>(a - x) * sizeof(uint32_t)) != 0)
                    ok = false;
                if (a == x1) break;
                int e = a;
                while (e < x1 && maskRow[e]) {
                    if (maskRow[e] != 255) ok = false;
                    ++e;
                }
                if (!spans.empty() && spans.back().y == y - bounds.top && spans.back().x1 == a - bounds.left)
                    spans.back().x1 = e - bounds.left;
                else
                    spans.push_back({y - bounds.top, a - bounds.left, e - bounds.left});
                for (const PixelRect& c : m_ClipRects) {
                    if (y < c.y || y >= c.y + c.height) continue;
                    for (int k = std::max(a, c.x); k < std::min(e, c.x + c.width); ++k) {
                        if (!valued) value = row[k];
                        valued = true;
                        if (row[k] != value) ok = false;
                    }
                }
                x = e;
            }
            at += static_cast<size_t>(x1 - x0);
            std::memset(maskRow + x0, 0, static_cast<size_t>(x1 - x0));
        });
    cairo_surface_mark_dirty(mask);
    // The boxes of a group lie apart, so no pixel was read twice; what
    // lies outside them the stroke does not reach.
    if (!ok) {
        entry->never = true;
    } else if (valued) {
        entry->kept = true;
        entry->format = format;
        entry->value = value;
        kept.Grew(spans.size());
        entry->spans = std::move(spans);
    }
    return true;
}

namespace {

void SetSource(cairo_t* cr, const wxColour& c) {
    cairo_set_source_rgba(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0, c.Alpha() / 255.0);
}

} // namespace

void CWxCanvas::DrawBatch(HeldBatch& batch) {
    if (batch.text) {
        DrawHeldText(batch);
    } else if (batch.polygon) {
        DrawHeldPolygon(batch);
    } else if (wxGraphicsContext* gc = m_Dc.GetGraphicsContext()) {
        const size_t groups = GroupHeldPieces(batch);
        if (groups) {
            gc->SetPen(GraphicsPenFor(*gc, batch.pen));
            m_GcPenStale = true;
            if (!StrokeHeldDirectly(*gc, batch, groups)) StrokeHeldAsToolkitPaths(*gc, batch, groups);
        }
        if (!batch.pixels.empty()) {
            // Held only where DrawPoint fills them; one fill of
            // rectangles of whole pixels fills each of them.
            auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
            SetSource(cr, ToWx(batch.pen.color));
            for (const wxPoint& p : batch.pixels)
                cairo_rectangle(cr, p.x, p.y, 1, 1);
            cairo_fill(cr);
        }
    } else {
        m_Dc.SetPen(PenFor(batch.pen));
        size_t begin = 0;
        for (size_t r = 0; r < batch.runEnds.size(); begin = batch.runEnds[r++]) {
            const size_t end = batch.runEnds[r];
            if (end - begin >= 2 && !batch.dropped[r])
                m_Dc.DrawLines(static_cast<int>(end - begin), &batch.run[begin]);
        }
    }
    batch.Clear();
}

void CWxCanvas::FlushLines() {
    PlaceOpenRun();
    for (size_t i = 0; i < m_BatchCount; ++i)
        DrawBatch(m_Batches[i]);
    m_BatchCount = 0;
    if (m_HeldRunsUsed) {
        for (HeldRunSlot& slot : m_HeldRuns)
            slot.hash = 0;
        m_HeldRunsUsed = 0;
    }
}

std::vector<CWxCanvas::HeldBatch>& CWxCanvas::SpareBatches() {
    thread_local std::vector<HeldBatch> spare;
    return spare;
}

std::vector<CWxCanvas::HeldRunSlot>& CWxCanvas::SpareHeldRuns() {
    thread_local std::vector<HeldRunSlot> spare;
    return spare;
}

const CWxCanvas::HeldRun* CWxCanvas::FindHeldRun(uint64_t hash) const {
    if (m_HeldRuns.empty()) return nullptr;
    const size_t mask = m_HeldRuns.size() - 1;
    for (size_t i = hash & mask; m_HeldRuns[i].hash; i = (i + 1) & mask)
        if (m_HeldRuns[i].hash == hash) return &m_HeldRuns[i].run;
    return nullptr;
}

void CWxCanvas::KeepHeldRun(uint64_t hash, const HeldRun& run) {
    if ((m_HeldRunsUsed + 1) * 2 > m_HeldRuns.size()) {
        std::vector<HeldRunSlot> old(std::max<size_t>(1024, m_HeldRuns.size() * 2), HeldRunSlot{0, {}});
        old.swap(m_HeldRuns);
        m_HeldRunsUsed = 0;
        for (const HeldRunSlot& slot : old)
            if (slot.hash) KeepHeldRun(slot.hash, slot.run);
    }
    const size_t mask = m_HeldRuns.size() - 1;
    size_t i = hash & mask;
    while (m_HeldRuns[i].hash && m_HeldRuns[i].hash != hash)
        i = (i + 1) & mask;
    if (!m_HeldRuns[i].hash) ++m_HeldRunsUsed;
    m_HeldRuns[i] = HeldRunSlot{hash, run};
}

void CWxCanvas::FlushLinesMeeting(const HeldBox& box) {
    PlaceOpenRun();
    // The batches up to the last one that touches the box, in their
    // order; those after it touch nothing drawn there now.
    size_t drawn = 0;
    for (size_t i = 0; i < m_BatchCount; ++i) {
        const HeldBatch& batch = m_Batches[i];
        if (Meet(batch.bounds, box) &&
            (batch.Single() || std::any_of(batch.boxes.begin(), batch.boxes.end(),
                                           [&](const HeldBox& b) { return Meet(b, box); })))
            drawn = i + 1;
    }
    for (size_t i = 0; i < drawn; ++i)
        DrawBatch(m_Batches[i]);
    std::rotate(m_Batches.begin(), m_Batches.begin() + drawn, m_Batches.begin() + m_BatchCount);
    m_BatchCount -= drawn;
}

void CWxCanvas::MoveTo(CPoint p) {
    EndRun();
    m_Pos = p;
}

void CWxCanvas::LineTo(CPoint p) {
    if (!HoldsLines()) {
        PrepareDc();
        m_Dc.DrawLine(ToDevice(m_Pos), ToDevice(p));
    } else {
        if (!m_RunOpen) BeginPiece(ToDevice(m_Pos));
        m_Open.push_back(ToDevice(p));
    }
    m_Pos = p;
}

void CWxCanvas::Polyline(const std::vector<CPoint>& points) {
    if (points.size() < 2) return;
    if (HoldsLines()) {
        BeginPiece(ToDevice(points.front()));
        for (size_t k = 1; k < points.size(); ++k)
            m_Open.push_back(ToDevice(points[k]));
        EndRun();
        return;
    }
    PrepareDc();
    const std::vector<wxPoint>& device = DevicePoints(points);
    m_Dc.DrawLines(static_cast<int>(device.size()), device.data());
}

void CWxCanvas::Polygon(const std::vector<CPoint>& points) {
    if (points.size() < 2) {
        PrepareDc();
        return;
    }
    const std::vector<wxPoint>& device = DevicePoints(points);
    // The fill and the outline stay within the points' box widened by the
    // pen.
    const HeldBox box =
        PointsBox<HeldBox>(device.data(), device.data() + device.size(), PenPixels(m_Pen.width) + 2);
    if (HoldsDrawings()) {
        PlaceOpenRun();
        HeldBatch& held = NewBatch();
        held.polygon = true;
        held.run.assign(device.begin(), device.end());
        held.polygonPen = PenKeyOf(m_Pen);
        held.polygonBrush = BrushKey{m_Brush.style, m_Brush.color};
        held.textColor = m_TextColor;
        held.bkColor = m_BkColor;
        held.bkTransparent = m_BkTransparent;
        held.bounds = box;
        return;
    }
    PrepareDcFor(box);
    m_Dc.DrawPolygon(static_cast<int>(device.size()), device.data());
}

bool CWxCanvas::HoldsDrawings() const {
    return m_HeldDrawings && m_BatchedLines && m_JoinedLines && !m_Printing && m_Mix == DrawMix::Copy &&
           m_Dc.GetGraphicsContext();
}

void CWxCanvas::DrawHeldPolygon(const HeldBatch& batch) {
    // A solid fill without an outline, where lines are stroked on the cairo
    // context: as the toolkit fills it there, the outline closed by its
    // first point again, with the brush's colour, by the even-odd rule,
    // not moved by half a pixel (it has no pen). The context is left as it
    // was.
    wxGraphicsContext* gc = m_Dc.GetGraphicsContext();
    if (gc && batch.polygonPen.style == PenStyle::Null && batch.polygonBrush.style == BrushStyle::Solid &&
        StrokesDirectly(*gc)) {
        auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
        const std::vector<wxPoint>& points = batch.run;
        cairo_move_to(cr, points.front().x, points.front().y);
        for (size_t k = 1; k < points.size(); ++k)
            cairo_line_to(cr, points[k].x, points[k].y);
        if (points.back() != points.front()) cairo_line_to(cr, points.front().x, points.front().y);
        SetSource(cr, ToWx(batch.polygonBrush.color));
        const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, rule);
        return;
    }
    // Otherwise as it is drawn when it comes: the context with the
    // polygon's pen, brush and text colours. What draws on the context by
    // itself later gives it its own again.
    const wxPen pen = PenFor(batch.polygonPen);
    if (m_GcPenStale || !Selected(m_Dc.GetPen(), pen)) {
        m_Dc.SetPen(pen);
        m_GcPenStale = false;
    }
    const wxColour fg = ToWx(batch.textColor), bg = ToWx(batch.bkColor);
    if (m_Dc.GetTextForeground() != fg) m_Dc.SetTextForeground(fg);
    if (m_Dc.GetTextBackground() != bg) m_Dc.SetTextBackground(bg);
    const int mode = batch.bkTransparent ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID;
    if (m_Dc.GetBackgroundMode() != mode) m_Dc.SetBackgroundMode(mode);
    const wxBrush brush = BrushFor(batch.polygonBrush.style, batch.polygonBrush.color);
    if (!Selected(m_Dc.GetBrush(), brush)) m_Dc.SetBrush(brush);
    m_Dc.DrawPolygon(static_cast<int>(batch.run.size()), batch.run.data());
    ApplyBrush();
}

void CWxCanvas::Rectangle(const CRect& r) {
    PrepareDc();
    m_Dc.DrawRectangle(ToDevice(r));
}

void CWxCanvas::Ellipse(const CRect& r) {
    PrepareDc();
    m_Dc.DrawEllipse(ToDevice(r));
}

void CWxCanvas::Arc(const CRect& r, CPoint start, CPoint end) {
    const wxRect box = ToDevice(r);
    const CPoint centre = r.CenterPoint();
    // Angles taken with y up are the screen's counter-clockwise angles.
    const double sa = RayAngle(centre, start), ea = RayAngle(centre, end);
    // Circles are held only for a graphics context, which strokes them
    // with the lines.
    const bool holds = m_BatchedLines && HoldsLines() && m_Dc.GetGraphicsContext();
    if (holds && sa == ea && box.width > 0 && box.width == box.height) {
        // A whole circle, where the context would draw it.
        const int cx = static_cast<int>(box.x + box.width / 2.0);
        const int cy = static_cast<int>(box.y + box.height / 2.0);
        const double radius = box.height / 2.0;
        const PenKey pen = PenKeyOf(m_Pen);
        HoldCircle(pen, {cx, cy, radius, wxDegToRad(-sa), wxDegToRad(-(sa + 360.0))});
        return;
    }
    if (holds && (box.width <= 0 || box.height <= 0) && FillsPoints()) {
        // The point below, in the pen's colour.
        BatchFor(PenKeyOf(m_Pen), {box.x, box.y, box.x, box.y}).pixels.push_back(box.GetTopLeft());
        return;
    }
    PrepareDc();
    if (box.width <= 0 || box.height <= 0) {
        // An arc of less than a pixel across (a marker far zoomed out): the
        // toolkit's arc cannot be scaled to it.
        DrawPoint(box.x, box.y);
        return;
    }
    const wxBrush old = m_Dc.GetBrush();
    m_Dc.SetBrush(*wxTRANSPARENT_BRUSH);
    m_Dc.DrawEllipticArc(box.x, box.y, box.width, box.height, sa, ea);
    m_Dc.SetBrush(old);
}

void CWxCanvas::FillRect(const CRect& r, const Brush& brush) {
    PrepareDc();
    const wxPen oldPen = m_Dc.GetPen();
    const wxBrush oldBrush = m_Dc.GetBrush();
    m_Dc.SetPen(*wxTRANSPARENT_PEN);
    m_Dc.SetBrush(BrushFor(brush.style, brush.color));
    m_Dc.DrawRectangle(ToDevice(r));
    m_Dc.SetPen(oldPen);
    m_Dc.SetBrush(oldBrush);
}

void CWxCanvas::InvertRect(const CRect& r) {
    PrepareDc();
    const wxPen oldPen = m_Dc.GetPen();
    const wxBrush oldBrush = m_Dc.GetBrush();
    const wxRasterOperationMode oldMode = m_Dc.GetLogicalFunction();
    m_Dc.SetPen(*wxTRANSPARENT_PEN);
    m_Dc.SetBrush(*wxWHITE_BRUSH);
    m_Dc.SetLogicalFunction(wxINVERT);
    m_Dc.DrawRectangle(ToDevice(r));
    m_Dc.SetLogicalFunction(oldMode);
    m_Dc.SetPen(oldPen);
    m_Dc.SetBrush(oldBrush);
}

void CWxCanvas::SetPixel(CPoint p, Color c) {
    PrepareDc();
    const wxPen old = m_Dc.GetPen();
    m_Dc.SetPen(PenFor(PenKeyOf(Pen{PenStyle::Solid, 0, c})));
    m_Dc.DrawPoint(ToDevice(p));
    m_Dc.SetPen(old);
}

void CWxCanvas::SetClipRect(const CRect& r) {
    FlushLines();
    m_Dc.SetClippingRegion(ToDevice(r));
}

void CWxCanvas::ResetClip() {
    FlushLines();
    m_Dc.DestroyClippingRegion();
}

namespace {

// The factor by which the toolkit scales the fonts of a graphics context it
// makes: the screen's font resolution against 96 dpi, from its windowing
// library, as the toolkit asks it. None where that library is not there.
std::optional<float> ToolkitFontScaling() {
    using DefaultScreen = void* (*)();
    using ScreenResolution = double (*)(void*);
    static const auto screenOf = reinterpret_cast<DefaultScreen>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
    static const auto resolutionOf =
        reinterpret_cast<ScreenResolution>(dlsym(RTLD_DEFAULT, "gdk_screen_get_resolution"));
    if (!screenOf || !resolutionOf) return std::nullopt;
    void* screen = screenOf();
    return screen ? static_cast<float>(resolutionOf(screen) / 96.0) : 1.0f;
}

// Text laid out once for the screen's contexts, by font and text: each
// layout is what the toolkit makes for the text at every drawing (the
// font's description, scaled as the toolkit scales it, the text, the font's
// underline and strike-through), in the text context the toolkit would make
// for the drawing context. When that would differ, every kept layout is
// dropped.
class TextLayoutCache {
public:
    struct Kept {
        PangoLayout* layout;
        int width, height; // in pixels, as the toolkit measures the text
        // The pixels the drawing may touch, from the point it is drawn at:
        // the background, the glyphs' ink and a margin.
        int left, top, right, bottom;
    };
    TextLayoutCache() = default;
    TextLayoutCache(const TextLayoutCache&) = delete;
    TextLayoutCache& operator=(const TextLayoutCache&) = delete;
    ~TextLayoutCache() {
        Drop();
        if (m_Context) g_object_unref(m_Context);
        if (m_Options) cairo_font_options_destroy(m_Options);
    }

    // The text context for drawing on cr: the one the toolkit would make
    // for it. Bringing a context up to date always counts as a change to
    // its layouts, so it is made again only when what it is made from
    // differs: the font options of the surface and of cr, the part of cr's
    // transformation that is not a translation, and the font map.
    PangoContext* ContextFor(cairo_t* cr) {
        cairo_font_options_t* options = cairo_font_options_create();
        {
            cairo_font_options_t* own = cairo_font_options_create();
            cairo_surface_get_font_options(cairo_get_target(cr), options);
            cairo_get_font_options(cr, own);
            cairo_font_options_merge(options, own);
            cairo_font_options_destroy(own);
        }
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        matrix.x0 = matrix.y0 = 0;
        PangoFontMap* fonts = pango_cairo_font_map_get_default();
        const bool same = m_Context && fonts == m_FontMap && pango_font_map_get_serial(fonts) == m_FontMapSerial &&
                          cairo_font_options_equal(options, m_Options) && matrix.xx == m_Matrix.xx &&
                          matrix.yx == m_Matrix.yx && matrix.xy == m_Matrix.xy && matrix.yy == m_Matrix.yy;
        if (same) {
            cairo_font_options_destroy(options);
            return m_Context;
        }
        Drop();
        if (m_Context) g_object_unref(m_Context);
        if (m_Options) cairo_font_options_destroy(m_Options);
        m_Context = pango_cairo_create_context(cr);
        m_Options = options;
        m_Matrix = matrix;
        m_FontMap = fonts;
        m_FontMapSerial = pango_font_map_get_serial(fonts);
        return m_Context;
    }
    std::string& Key(const std::string& face, int pixels, bool bold, bool italic, float scaling,
                     const std::string& text) {
        m_Key.clear();
        m_Key.append(face).push_back('\0');
        m_Key.append(std::to_string(pixels)).push_back(bold ? 'b' : '-');
        m_Key.push_back(italic ? 'i' : '-');
        char bits[sizeof scaling];
        std::memcpy(bits, &scaling, sizeof scaling);
        m_Key.append(bits, sizeof bits);
        m_Key.append(text);
        return m_Key;
    }
    size_t Count() const { return m_Layouts.size(); }
    const Kept* Find(const std::string& key) const {
        const auto it = m_Layouts.find(key);
        return it == m_Layouts.end() ? nullptr : &it->second;
    }
    // Lays the text out in the font as the toolkit does (after ContextFor).
    const Kept& Add(const std::string& key, const wxFont& font, float scaling, const wxString& text) {
        if (m_Layouts.size() >= 2048) Drop();
        const wxFont applied = scaling == 1.0f ? font : font.Scaled(scaling);
        PangoLayout* layout = pango_layout_new(m_Context);
        pango_layout_set_font_description(layout, applied.GetNativeFontInfo()->description);
        const wxCharBuffer data = text.utf8_str();
        pango_layout_set_text(layout, data, static_cast<int>(data.length()));
        Kept kept{layout, 0, 0, 0, 0, 0, 0};
        // Measured before the attributes, as the toolkit measures.
        pango_layout_get_pixel_size(layout, &kept.width, &kept.height);
        font.GTKSetPangoAttrs(layout);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        constexpr int margin = 4;
        kept.left = std::min({0, ink.x, logical.x}) - margin;
        kept.top = std::min({0, ink.y, logical.y}) - margin;
        kept.right = std::max({kept.width, ink.x + ink.width, logical.x + logical.width}) + margin;
        kept.bottom = std::max({kept.height, ink.y + ink.height, logical.y + logical.height}) + margin;
        return m_Layouts.emplace(key, kept).first->second;
    }

private:
    void Drop() {
        for (auto& [key, kept] : m_Layouts)
            g_object_unref(kept.layout);
        m_Layouts.clear();
    }

    PangoContext* m_Context = nullptr;
    // What m_Context was made from.
    cairo_font_options_t* m_Options = nullptr;
    cairo_matrix_t m_Matrix{};
    PangoFontMap* m_FontMap = nullptr;
    guint m_FontMapSerial = 0;
    std::unordered_map<std::string, Kept> m_Layouts;
    std::string m_Key;
};

TextLayoutCache& ScreenTextLayouts() {
    static TextLayoutCache layouts;
    return layouts;
}

} // namespace

bool CWxCanvas::FillsPoints() const {
    double sx = 0, sy = 0, lx = 0, ly = 0;
    m_Dc.GetUserScale(&sx, &sy);
    m_Dc.GetLogicalScale(&lx, &ly);
    wxGraphicsContext* gc = m_Dc.GetGraphicsContext();
    return gc && gc->GetNativeContext() && m_BatchedLines && m_Dc.GetLogicalFunction() == wxCOPY && sx * lx == 1 &&
           sy * ly == 1;
}

void CWxCanvas::DrawPoint(int x, int y) {
    // The context fills the pixel with a brush of the pen's colour, its
    // brush and pen changed for it and put back; the same fill, straight.
    if (!FillsPoints()) {
        m_Dc.DrawPoint(x, y);
        return;
    }
    auto* cr = static_cast<cairo_t*>(m_Dc.GetGraphicsContext()->GetNativeContext());
    SetSource(cr, m_Dc.GetPen().GetColour());
    cairo_rectangle(cr, x, y, 1, 1);
    cairo_fill(cr);
}

size_t CWxCanvas::KeptTextLayouts() { return ScreenTextLayouts().Count(); }

bool CWxCanvas::DrawKeptText(wxGraphicsContext& gc, wxPoint at, const std::string& text) {
    if (!m_KeptText || m_Printing || !m_Dc.IsKindOf(wxCLASSINFO(wxMemoryDC))) return false;
    if (!m_FontScalingAsked) {
        m_FontScaling = ToolkitFontScaling();
        m_FontScalingAsked = true;
    }
    auto* cr = static_cast<cairo_t*>(gc.GetNativeContext());
    if (!m_FontScaling || !cr) return false;
    if (text.empty()) {
        FlushLines();
        return true;
    }
    TextLayoutCache& layouts = ScreenTextLayouts();
    layouts.ContextFor(cr);
    const FontKey font = FontKeyOf(m_Font);
    const std::string& key = layouts.Key(font.face, font.pixels, font.bold, font.italic, *m_FontScaling, text);
    const TextLayoutCache::Kept* kept = layouts.Find(key);
    if (!kept) kept = &layouts.Add(key, FontFor(m_Font), *m_FontScaling, Utf8(text));
    const HeldBox box{at.x + kept->left, at.y + kept->top, at.x + kept->right, at.y + kept->bottom};
    // Held, the text keeps its place among the held lines: those held
    // before it that it touches are drawn before it, and those that touch
    // it after it are held after it; the others may be drawn together with
    // lines on either side of it. Otherwise the held lines that touch none
    // of its pixels may be drawn after it.
    const bool held = HoldsDrawings();
    if (held)
        PlaceOpenRun();
    else
        FlushLinesMeeting(box);
    HeldBatch& shown = NewBatch();
    shown.text = g_object_ref(kept->layout);
    shown.textX = at.x;
    shown.textY = at.y;
    shown.textWidth = kept->width;
    shown.textHeight = kept->height;
    shown.textColor = m_TextColor;
    shown.bkColor = m_BkColor;
    shown.bkTransparent = m_BkTransparent;
    shown.bounds = box;
    if (!held) {
        DrawBatch(shown);
        --m_BatchCount;
    }
    return true;
}

void CWxCanvas::DrawHeldText(const HeldBatch& batch) {
    wxGraphicsContext* gc = m_Dc.GetGraphicsContext();
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (!cr) return;
    // What the context does for its text: the background as a rectangle of
    // the text's extent, then the layout from the given point, in the text
    // colour, over what is there.
    const wxCompositionMode mode = gc->GetCompositionMode();
    gc->SetCompositionMode(wxCOMPOSITION_OVER);
    if (!batch.bkTransparent) {
        SetSource(cr, ToWx(batch.bkColor));
        cairo_rectangle(cr, batch.textX, batch.textY, batch.textWidth, batch.textHeight);
        cairo_fill(cr);
    }
    SetSource(cr, ToWx(batch.textColor));
    cairo_move_to(cr, batch.textX, batch.textY);
    pango_cairo_show_layout(cr, static_cast<PangoLayout*>(batch.text));
    gc->SetCompositionMode(mode);
}

void CWxCanvas::TextOut(CPoint p, const std::string& text) {
    const wxPoint at = ToDevice(p);
    // The context would measure the text after drawing it, for a bounding
    // box nobody asks for; a label costs twice as much that way. Left to
    // right on axes that are not flipped, its drawing is this; otherwise
    // it draws itself.
    wxGraphicsContext* gc = m_Dc.GetGraphicsContext();
    const bool plain = gc && m_Dc.GetLayoutDirection() != wxLayout_RightToLeft &&
                       m_Dc.LogicalToDeviceX(1) > m_Dc.LogicalToDeviceX(0) &&
                       m_Dc.LogicalToDeviceY(1) > m_Dc.LogicalToDeviceY(0) && text.find('\n') == std::string::npos;
    if (plain && DrawKeptText(*gc, at, text)) return;
    FlushLines();
    ApplyTextColours();
    ApplyFont();
    const wxString s = Utf8(text);
    if (!plain) {
        if (!gc && !m_BkTransparent && !s.empty()) {
            // The toolkit's printer context fills an opaque text's box at
            // its origin and then draws the text there too: the box is
            // filled here and the text drawn over it without one.
            const wxDCPenChanger pen(m_Dc, *wxTRANSPARENT_PEN);
            const wxDCBrushChanger brush(m_Dc, wxBrush(m_Dc.GetTextBackground()));
            m_Dc.DrawRectangle(at, m_Dc.GetMultiLineTextExtent(s));
            m_Dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            m_Dc.DrawText(s, at);
            m_Dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
            return;
        }
        m_Dc.DrawText(s, at);
        return;
    }
    if (s.empty()) return;
    // Text is drawn over what is there, whatever the raster operation.
    const wxCompositionMode mode = gc->GetCompositionMode();
    gc->SetCompositionMode(wxCOMPOSITION_OVER);
    if (m_Dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT)
        gc->DrawText(s, at.x, at.y);
    else
        gc->DrawText(s, at.x, at.y, gc->CreateBrush(wxBrush(m_Dc.GetTextBackground())));
    gc->SetCompositionMode(mode);
}

namespace {

// Text extents on the screen's contexts, by font and text: a label is
// measured again at every paint, and the toolkit lays the text out for it
// each time.
class TextExtentCache {
public:
    std::string& Key(const std::string& face, int pixels, bool bold, bool italic, const wxDC& dc,
                     const std::string& text) {
        double sx = 1, sy = 1;
        dc.GetUserScale(&sx, &sy);
        m_Key.clear();
        m_Key.append(face).push_back('\0');
        m_Key.append(std::to_string(pixels)).push_back(bold ? 'b' : '-');
        m_Key.push_back(italic ? 'i' : '-');
        for (const double scale : {dc.GetContentScaleFactor(), sx, sy}) {
            char bits[sizeof scale];
            std::memcpy(bits, &scale, sizeof scale);
            m_Key.append(bits, sizeof bits);
        }
        m_Key.append(text);
        return m_Key;
    }
    const wxSize* Find(const std::string& key) const {
        const auto it = m_Extents.find(key);
        return it == m_Extents.end() ? nullptr : &it->second;
    }
    void Add(const std::string& key, wxSize extent) {
        if (m_Extents.size() >= 4096) m_Extents.clear();
        m_Extents.emplace(key, extent);
    }

private:
    std::unordered_map<std::string, wxSize> m_Extents;
    std::string m_Key;
};

TextExtentCache& ScreenTextExtents() {
    static TextExtentCache cache;
    return cache;
}

} // namespace

CSize CWxCanvas::GetTextExtent(const std::string& text) {
    // Printing contexts measure in their own way.
    const bool cached = !m_Printing && m_Dc.GetGraphicsContext() && m_Dc.IsKindOf(wxCLASSINFO(wxMemoryDC));
    wxSize px;
    TextExtentCache& extents = ScreenTextExtents();
    const FontKey font = FontKeyOf(m_Font);
    const std::string* key =
        cached ? &extents.Key(font.face, font.pixels, font.bold, font.italic, m_Dc, text) : nullptr;
    if (const wxSize* known = key ? extents.Find(*key) : nullptr) {
        px = *known;
    } else {
        ApplyFont();
        px = m_Dc.GetTextExtent(Utf8(text));
        if (key) extents.Add(*key, px);
    }
    const CSize logical = m_Mapping.DPtoLP(CSize(px.x, px.y));
    return CSize(std::abs(logical.cx), std::abs(logical.cy));
}

wxRect CWxCanvas::DrawableArea() const {
    wxCoord x = 0, y = 0, w = 0, h = 0;
    m_Dc.GetClippingBox(&x, &y, &w, &h);
    if (w > 0 && h > 0) return wxRect(x, y, w, h);
    const wxSize size = m_Dc.GetSize();
    return wxRect(m_Dc.DeviceToLogicalX(0), m_Dc.DeviceToLogicalY(0), size.x, size.y);
}

CRect CWxCanvas::GetClipBox() const {
    wxCoord x = 0, y = 0, w = 0, h = 0;
    m_Dc.GetClippingBox(&x, &y, &w, &h);
    if (w <= 0 || h <= 0) return {};
    CRect logical = m_Mapping.DPtoLP(CRect(x, y, x + w, y + h));
    logical.NormalizeRect();
    return logical;
}

int CWxCanvas::StretchDIBits(const CRect& dest, CPoint srcOrigin, CSize srcSize,
                             std::span<const uint8_t> dib) {
    PrepareDc();
    DibLayout layout;
    if (!ReadDibLayout(dib, layout)) return 0;
    const wxRect target = ToDevice(dest);
    if (target.width <= 0 || target.height <= 0) return 0;
    // Only the part that can show is rendered.
    const wxRect visible = target.Intersect(DrawableArea());
    int rows = 0;
    std::vector<uint8_t> rgb;
    const int clipWidth = std::max(visible.width, 0), clipHeight = std::max(visible.height, 0);
    rows = RenderDib(dib, srcOrigin.x, srcOrigin.y, srcSize.cx, srcSize.cy, target.width, target.height,
                     visible.x - target.x, visible.y - target.y, clipWidth, clipHeight, rgb);
    if (rows == 0 || rgb.empty()) return rows;
    // The image takes over a buffer allocated with malloc.
    auto* data = static_cast<unsigned char*>(std::malloc(rgb.size()));
    if (!data) return 0;
    std::copy(rgb.begin(), rgb.end(), data);
    wxImage picture(clipWidth, clipHeight, data, false);
    m_Dc.DrawBitmap(wxBitmap(picture), visible.x, visible.y, false);
    return rows;
}

void* CWxCanvas::LayerPictureContext(wxSize& size, unsigned& options) const {
    if (m_Printing || m_Mix != DrawMix::Copy || !m_Dc.IsKindOf(wxCLASSINFO(wxMemoryDC))) return nullptr;
    wxGraphicsContext* gc = m_Dc.GetGraphicsContext();
    if (!gc || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer()) return nullptr;
    auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    if (!cr) return nullptr;
    // The context's pixels are its coordinates: the picture's pixels are
    // the layer's coordinates too.
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    if (matrix.xx != 1 || matrix.yy != 1 || matrix.xy != 0 || matrix.yx != 0 || matrix.x0 != 0 || matrix.y0 != 0)
        return nullptr;
    size = m_Dc.GetSize();
    if (size.x <= 0 || size.y <= 0) return nullptr;
    options = (m_JoinedLines ? 1u : 0u) | (m_BatchedLines ? 2u : 0u) | (m_DirectStrokes ? 4u : 0u) |
              (gc->OffsetEnabled() ? 8u : 0u);
    return cr;
}

bool CWxCanvas::DrawLayerPicture(CWxLayerPicture& picture, uint64_t key, wxSize size, unsigned options, size_t parts,
                                 const std::function<void(Canvas&, size_t, size_t)>& paint) {
    picture.StopJob();
    cairo_surface_t* surface = picture.SpareSurface(size.x, size.y, true);
    if (!surface) return false;
    if (picture.m_Surface) picture.m_Spare.push_back(static_cast<cairo_surface_t*>(picture.m_Surface));
    picture.m_Surface = nullptr;
    cairo_t* layerCr = cairo_create(surface);
    try {
        // The same toolkit drawing as on the context, on the picture.
        wxGCDC layerDc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(layerCr));
        // Lines of odd widths are moved onto the pixels' centres as on the
        // context.
        if (wxGraphicsContext* layerGc = layerDc.GetGraphicsContext())
            layerGc->EnableOffset(m_Dc.GetGraphicsContext()->OffsetEnabled());
        layerDc.SetClippingRegion(0, 0, size.x, size.y);
        CWxCanvas layer(layerDc, m_Mapping);
        layer.m_JoinedLines = m_JoinedLines;
        layer.m_BatchedLines = m_BatchedLines;
        layer.m_DirectStrokes = m_DirectStrokes;
        paint(layer, 0, parts);
    } catch (...) {
        cairo_destroy(layerCr);
        picture.m_Spare.push_back(surface);
        throw;
    }
    cairo_destroy(layerCr);
    cairo_surface_flush(surface);
    // The toolkit may have drawn anywhere on it.
    SetSurfaceUnknown(surface);
    picture.m_Surface = surface;
    picture.m_Values = CWxLayerPicture::Values{key, m_Mapping, size.x, size.y, options};
    picture.m_ThreadsUsed = 1;
    ++picture.m_TimesDrawn;
    return true;
}

void CWxCanvas::BeginLayerPicture(CWxLayerPicture& picture, uint64_t key, size_t parts,
                                  const std::function<void(Canvas&, size_t, size_t)>& paint) {
    wxSize size;
    unsigned options = 0;
    if (!LayerPictureContext(size, options)) return;
    picture.m_PaintStart = std::chrono::steady_clock::now();
    picture.m_Begun = true;
    picture.Want(*this, CWxLayerPicture::Values{key, m_Mapping, size.x, size.y, options}, parts, paint);
}

namespace {

// A picture put over the context where it may hold pixels (elsewhere it is
// transparent), its corner at a and scaled by (sx, sy), each pixel from the
// nearest one.
// Put where it was drawn: the runs of its opaque pixels, where they are
// known, copied onto the context's own pixels within its clip, as the
// operator Over puts them there; false where that cannot be done.
bool PutPictureRuns(cairo_t* cr, cairo_surface_t* surface) {
    const SurfaceSpans* spans = KeptSurfaceSpans(surface);
    if (!spans) return false;
    cairo_surface_t* target = PixelTarget(cr);
    if (!target) return false;
    struct Rect {
        int x, y, width, height;
    };
    thread_local std::vector<Rect> clips;
    if (!ClipRectangles(cr, target, clips)) return false;
    const int width = std::min(cairo_image_surface_get_width(target), cairo_image_surface_get_width(surface));
    const int height = std::min(cairo_image_surface_get_height(target), cairo_image_surface_get_height(surface));
    cairo_surface_flush(target);
    unsigned char* to = cairo_image_surface_get_data(target);
    const unsigned char* from = cairo_image_surface_get_data(surface);
    const int toStride = cairo_image_surface_get_stride(target), fromStride = cairo_image_surface_get_stride(surface);
    const int rows = static_cast<int>(spans->rowStarts.size()) - 1;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const Rect& clip : clips) {
        const int top = std::max({clip.y, spans->y0, 0});
        const int bottom = std::min({clip.y + clip.height, spans->y0 + rows, height});
        const int left = std::max(clip.x, 0), right = std::min(clip.x + clip.width, width);
        for (int y = top; y < bottom; ++y) {
            const size_t r = static_cast<size_t>(y - spans->y0);
            auto* toRow = reinterpret_cast<uint32_t*>(to + static_cast<ptrdiff_t>(y) * toStride);
            const auto* fromRow = reinterpret_cast<const uint32_t*>(from + static_cast<ptrdiff_t>(y) * fromStride);
            for (uint32_t k = spans->rowStarts[r]; k < spans->rowStarts[r + 1]; ++k) {
                const int a = std::max(spans->spans[k].first, left), b = std::min(spans->spans[k].second, right);
                if (a >= b) continue;
                std::memcpy(toRow + a, fromRow + a, static_cast<size_t>(b - a) * sizeof(uint32_t));
                x0 = std::min(x0, a);
                x1 = std::max(x1, b);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
            }
        }
    }
    if (x0 < x1) cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
    return true;
}

void PutPicture(cairo_t* cr, cairo_surface_t* surface, CPoint a, double sx, double sy) {
    if (a == CPoint(0, 0) && sx == 1 && sy == 1 && PutPictureRuns(cr, surface)) return;
    int box[4];
    SurfaceDrawn(surface, box);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, a.x, a.y);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, box[0], box[1], box[2] - box[0], box[3] - box[1]);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

bool CWxCanvas::ShowLayerPicture(CWxLayerPicture& picture, uint64_t key, size_t parts,
                                 const std::function<void(Canvas&, size_t, size_t)>& paint) {
    wxSize size;
    unsigned options = 0;
    auto* cr = static_cast<cairo_t*>(LayerPictureContext(size, options));
    if (!cr) return false;
    if (!picture.m_Begun) picture.m_PaintStart = std::chrono::steady_clock::now();
    picture.m_Begun = false;
    const CWxLayerPicture::Values values{key, m_Mapping, size.x, size.y, options};
    if (!picture.Want(*this, values, parts, paint)) return false;
    // What is held back lies under the layer.
    FlushLines();
    // The layer is not read after this painting: its record is waited for.
    picture.KeepJobRecord();
    if (picture.m_Job) {
        bool done = true;
        // A layer that could not be recorded whole is drawn here at once,
        // as the job ends without a picture.
        if (picture.m_WhenDrawn && picture.m_Record)
            done = picture.m_Job->WaitUntil(picture.m_PaintStart + picture.m_Wait);
        else
            picture.m_Job->Wait();
        if (done) {
            if (!picture.TakeJob(*this, parts, paint)) return false;
        } else {
            // Until the picture is done, the last one of the layer where the
            // window put it: moved, or scaled as it was zoomed, each pixel
            // from the nearest one (exact for a move by whole pixels); or
            // none.
            picture.m_NotYetShown = true;
            const CWxLayerPicture::Values& kept = picture.m_Values;
            if (!picture.m_Surface || !kept.SameLayer(values)) return true;
            const CPoint a = m_Mapping.LPtoDP(kept.mapping.DPtoLP(CPoint(0, 0)));
            const CPoint b = m_Mapping.LPtoDP(kept.mapping.DPtoLP(CPoint(size.x, size.y)));
            const double sx = static_cast<double>(b.x - a.x) / size.x, sy = static_cast<double>(b.y - a.y) / size.y;
            if (!(sx > 0) || !(sy > 0)) return true;
            PutPicture(cr, static_cast<cairo_surface_t*>(picture.m_Surface), a, sx, sy);
            return true;
        }
    }
    auto* surface = static_cast<cairo_surface_t*>(picture.m_Surface);
    if (!surface) return true;
    // Shown over all of the context, the picture is on the screen.
    if (DrawableArea().Contains(wxRect(0, 0, size.x, size.y))) picture.m_NotYetShown = false;
    PutPicture(cr, surface, CPoint(0, 0), 1, 1);
    return true;
}
