#include "views/WxCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <wx/bitmap.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "platform/PackedImage.h"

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

CWxCanvas::CWxCanvas(wxDC& dc, const Mapping& mapping) : m_Dc(dc), m_Mapping(mapping) {
    // The program's drawing is made for a device without anti-aliasing,
    // which is also twice as fast here.
    if (wxGraphicsContext* gc = m_Dc.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);
    m_Dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    m_Dc.SetTextBackground(ToWx(m_BkColor));
    m_Dc.SetTextForeground(ToWx(m_TextColor));
    ApplyPen();
    ApplyBrush();
}

CWxCanvas::~CWxCanvas() {
    FlushLines();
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
    if (logicalWidth <= 0) return 1;
    const int px = std::abs(m_Mapping.LPtoDP(CSize(logicalWidth, 0)).cx);
    return std::max(px, 1);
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

wxPen CWxCanvas::PenFor(const Pen& pen) {
    const PenKey key{pen.style, PenPixels(pen.width), pen.color};
    return Cached(m_Pens, key, [&] { return wxPen(ToWx(key.color), key.pixels, ToWx(key.style)); });
}

wxBrush CWxCanvas::BrushFor(BrushStyle style, Color color) {
    const BrushKey key{style, color};
    return Cached(m_Brushes, key, [&] { return wxBrush(ToWx(key.color), ToWx(key.style)); });
}

wxFont CWxCanvas::FontFor(const Font& font) {
    const FontKey key{font.face, FontPixels(font.height ? font.height : 40), font.weight >= 600, font.italic};
    return Cached(m_Fonts, key, [&] {
        wxFontInfo info(wxSize(0, key.pixels));
        info.FaceName(Utf8(key.face)).Bold(key.bold).Italic(key.italic);
        return wxFont(info);
    });
}

void CWxCanvas::ApplyPen() {
    const wxPen pen = PenFor(m_Pen);
    if (!Selected(m_Dc.GetPen(), pen)) m_Dc.SetPen(pen);
}

void CWxCanvas::ApplyBrush() {
    const wxBrush brush = BrushFor(m_Brush.style, m_Brush.color);
    if (!Selected(m_Dc.GetBrush(), brush)) m_Dc.SetBrush(brush);
}

void CWxCanvas::ApplyFont() {
    const wxFont font = FontFor(m_Font);
    if (!Selected(m_Dc.GetFont(), font)) m_Dc.SetFont(font);
}

const std::vector<wxPoint>& CWxCanvas::DevicePoints(const std::vector<CPoint>& points) {
    m_Points.clear();
    m_Points.reserve(points.size());
    for (const CPoint& p : points)
        m_Points.push_back(ToDevice(p));
    return m_Points;
}

Pen CWxCanvas::SelectPen(const Pen& pen) {
    FlushLines();
    const Pen old = m_Pen;
    m_Pen = pen;
    ApplyPen();
    return old;
}

Brush CWxCanvas::SelectBrush(const Brush& brush) {
    FlushLines();
    const Brush old = m_Brush;
    m_Brush = brush;
    ApplyBrush();
    return old;
}

Font CWxCanvas::SelectFont(const Font& font) {
    FlushLines();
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
    FlushLines();
    const Color old = m_TextColor;
    m_TextColor = c;
    m_Dc.SetTextForeground(ToWx(c));
    return old;
}

Color CWxCanvas::SetBkColor(Color c) {
    FlushLines();
    const Color old = m_BkColor;
    m_BkColor = c;
    m_Dc.SetTextBackground(ToWx(c));
    return old;
}

bool CWxCanvas::SetBkTransparent(bool transparent) {
    FlushLines();
    const bool old = m_BkTransparent;
    m_BkTransparent = transparent;
    m_Dc.SetBackgroundMode(transparent ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID);
    return old;
}

void CWxCanvas::FlushLines() {
    if (m_Run.size() >= 2) m_Dc.DrawLines(static_cast<int>(m_Run.size()), m_Run.data());
    m_Run.clear();
}

void CWxCanvas::MoveTo(CPoint p) {
    FlushLines();
    m_Pos = p;
}

void CWxCanvas::LineTo(CPoint p) {
    // Dashes would start again at every segment; other mixes are drawn as
    // they come.
    if (!m_JoinedLines || m_Pen.style != PenStyle::Solid || m_Mix != DrawMix::Copy) {
        FlushLines();
        m_Dc.DrawLine(ToDevice(m_Pos), ToDevice(p));
    } else {
        if (m_Run.empty()) m_Run.push_back(ToDevice(m_Pos));
        m_Run.push_back(ToDevice(p));
    }
    m_Pos = p;
}

void CWxCanvas::Polyline(const std::vector<CPoint>& points) {
    FlushLines();
    if (points.size() < 2) return;
    const std::vector<wxPoint>& device = DevicePoints(points);
    m_Dc.DrawLines(static_cast<int>(device.size()), device.data());
}

void CWxCanvas::Polygon(const std::vector<CPoint>& points) {
    FlushLines();
    if (points.size() < 2) return;
    const std::vector<wxPoint>& device = DevicePoints(points);
    m_Dc.DrawPolygon(static_cast<int>(device.size()), device.data());
}

void CWxCanvas::Rectangle(const CRect& r) {
    FlushLines();
    m_Dc.DrawRectangle(ToDevice(r));
}

void CWxCanvas::Ellipse(const CRect& r) {
    FlushLines();
    m_Dc.DrawEllipse(ToDevice(r));
}

void CWxCanvas::Arc(const CRect& r, CPoint start, CPoint end) {
    FlushLines();
    const wxRect box = ToDevice(r);
    if (box.width <= 0 || box.height <= 0) {
        // An arc of less than a pixel across (a marker far zoomed out): the
        // toolkit's arc cannot be scaled to it.
        m_Dc.DrawPoint(box.x, box.y);
        return;
    }
    const CPoint centre = r.CenterPoint();
    // Angles taken with y up are the screen's counter-clockwise angles.
    const wxBrush old = m_Dc.GetBrush();
    m_Dc.SetBrush(*wxTRANSPARENT_BRUSH);
    m_Dc.DrawEllipticArc(box.x, box.y, box.width, box.height, RayAngle(centre, start), RayAngle(centre, end));
    m_Dc.SetBrush(old);
}

void CWxCanvas::FillRect(const CRect& r, const Brush& brush) {
    FlushLines();
    const wxPen oldPen = m_Dc.GetPen();
    const wxBrush oldBrush = m_Dc.GetBrush();
    m_Dc.SetPen(*wxTRANSPARENT_PEN);
    m_Dc.SetBrush(BrushFor(brush.style, brush.color));
    m_Dc.DrawRectangle(ToDevice(r));
    m_Dc.SetPen(oldPen);
    m_Dc.SetBrush(oldBrush);
}

void CWxCanvas::InvertRect(const CRect& r) {
    FlushLines();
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
    FlushLines();
    const wxPen old = m_Dc.GetPen();
    m_Dc.SetPen(PenFor(Pen{PenStyle::Solid, 0, c}));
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

void CWxCanvas::TextOut(CPoint p, const std::string& text) {
    FlushLines();
    if (!m_Dc.GetFont().IsOk()) ApplyFont();
    const wxString s = Utf8(text);
    const wxPoint at = ToDevice(p);
    // The context would measure the text after drawing it, for a bounding
    // box nobody asks for; a label costs twice as much that way. Left to
    // right on axes that are not flipped, its drawing is this; otherwise
    // it draws itself.
    wxGraphicsContext* gc = m_Dc.GetGraphicsContext();
    const bool plain = gc && m_Dc.GetLayoutDirection() != wxLayout_RightToLeft &&
                       m_Dc.LogicalToDeviceX(1) > m_Dc.LogicalToDeviceX(0) &&
                       m_Dc.LogicalToDeviceY(1) > m_Dc.LogicalToDeviceY(0) && s.find('\n') == wxString::npos;
    if (!plain) {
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

CSize CWxCanvas::GetTextExtent(const std::string& text) {
    if (!m_Dc.GetFont().IsOk()) ApplyFont();
    const wxSize px = m_Dc.GetTextExtent(Utf8(text));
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
    FlushLines();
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

void CTransientOverlay::Reset() {
    if (m_Active && m_Window) {
        // The overlay puts back what lay under the last frame.
        wxClientDC dc(m_Window);
        wxDCOverlay overlay(m_Overlay, &dc);
        overlay.Clear();
    }
    m_Overlay.Reset();
    m_Active = false;
}
