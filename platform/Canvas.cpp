/*
 * Converts between logical and device coordinates and implements the canvas that records instead
 * of drawing. The conversions all rest on MulDiv, so they share its rounding. In RecordingCanvas
 * the members hold the current selection and pen position; Record copies pen, brush, font and mix
 * into a new Call, and the calling method then adds its own points, text or colour. Setters change
 * the member before recording, so their call already shows the new state.
 */
#include "platform/Canvas.h"

#include "platform/PackedImage.h"

#include <cmath>
#include <cstdlib>

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0) return -1;
    int64_t num = static_cast<int64_t>(a) * b;
    int64_t den = c;
    // With a positive divisor the rounding below needs to look only at the sign of the numerator.
    if (den < 0) { num = -num; den = -den; }
    // Integer division cuts toward zero, so half the divisor is added away from zero first: 5 / 2
    // becomes (5 + 1) / 2 = 3, and -5 / 2 becomes (-5 - 1) / 2 = -3.
    int64_t q = (num >= 0 ? num + den / 2 : num - den / 2) / den;
    // A quotient outside 32 bits gives -1 too, so -1 can be an error or a true result.
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return static_cast<int32_t>(q);
}

namespace {
int32_t ToDevice(int32_t v, int32_t wOrg, int32_t wExt, int32_t vOrg, int32_t vExt)
{
    // A zero window extent cannot be divided by; every coordinate then falls on the viewport
    // origin.
    if (wExt == 0) return vOrg;
    return MulDiv(v - wOrg, vExt, wExt) + vOrg;
}
// The inverse of ToDevice with the extents swapped. Both directions round, so a round trip need
// not return the exact starting value.
int32_t ToLogical(int32_t v, int32_t wOrg, int32_t wExt, int32_t vOrg, int32_t vExt)
{
    if (vExt == 0) return wOrg;
    return MulDiv(v - vOrg, wExt, vExt) + wOrg;
}
} // namespace

Mapping Mapping::Metric(int pixelsPerInch, double zoom)
{
    // 254 tenths of a millimetre to the inch; zoom enlarges the picture.
    Mapping m;
    // The factor 1000 stands in both extents and cancels out; it keeps digits that rounding after
    // the division by zoom would lose. At 96 pixels per inch and zoom 1, 254 units give 254 *
    // 96000 / 254000 = 96 pixels; zoom 2 halves the window extent and gives 192. zoom must not be
    // 0.
    m.windowExt = CSize(static_cast<int32_t>(std::lround(254.0 * 1000.0 / zoom)),
                        static_cast<int32_t>(std::lround(254.0 * 1000.0 / zoom)));
    // The negative y extent turns the axis upward: logical y 254 lands at device y -96 at 96
    // pixels per inch.
    m.viewportExt = CSize(pixelsPerInch * 1000, -pixelsPerInch * 1000);
    return m;
}

CPoint Mapping::LPtoDP(CPoint p) const
{
    return {ToDevice(p.x, windowOrg.x, windowExt.cx, viewportOrg.x, viewportExt.cx),
            ToDevice(p.y, windowOrg.y, windowExt.cy, viewportOrg.y, viewportExt.cy)};
}

CPoint Mapping::DPtoLP(CPoint p) const
{
    return {ToLogical(p.x, windowOrg.x, windowExt.cx, viewportOrg.x, viewportExt.cx),
            ToLogical(p.y, windowOrg.y, windowExt.cy, viewportOrg.y, viewportExt.cy)};
}

// The two corners are mapped one by one and not reordered here, so under a Metric mapping top and
// bottom change their order.
CRect Mapping::LPtoDP(const CRect& r) const { return CRect(LPtoDP(r.TopLeft()), LPtoDP(r.BottomRight())); }
CRect Mapping::DPtoLP(const CRect& r) const { return CRect(DPtoLP(r.TopLeft()), DPtoLP(r.BottomRight())); }

CSize Mapping::LPtoDP(CSize s) const
{
    // The origins are left out because a size has no position; an axis with a zero extent gives 0.
    return {windowExt.cx ? MulDiv(s.cx, viewportExt.cx, windowExt.cx) : 0,
            windowExt.cy ? MulDiv(s.cy, viewportExt.cy, windowExt.cy) : 0};
}

CSize Mapping::DPtoLP(CSize s) const
{
    return {viewportExt.cx ? MulDiv(s.cx, windowExt.cx, viewportExt.cx) : 0,
            viewportExt.cy ? MulDiv(s.cy, windowExt.cy, viewportExt.cy) : 0};
}

int Mapping::PixelsToLogical(int n) const
{
    // Without a y extent there is no scale, and n is returned as it came. Otherwise the magnitudes
    // keep the sign of the axis out: 10 pixels at 96 per inch and zoom 1 give 26.
    if (viewportExt.cy == 0) return n;
    return MulDiv(n, std::abs(windowExt.cy), std::abs(viewportExt.cy));
}

bool Canvas::CreatePen(PenStyle style, int width, Color color, Pen& out)
{
    // A pen is a plain value here, so the default cannot fail; a canvas with limited resources
    // overrides this.
    out = Pen{style, width, color};
    return true;
}

bool Canvas::CreateBrush(BrushStyle style, Color color, Brush& out)
{
    out = Brush{style, color};
    return true;
}

// ---------------------------------------------------------------------------

RecordingCanvas::Call& RecordingCanvas::Record(Op op)
{
    Call c;
    c.op = op;
    c.pen = m_Pen;
    c.brush = m_Brush;
    c.font = m_Font;
    c.mix = m_Mix;
    m_Calls.push_back(std::move(c));
    // The reference points into m_Calls and holds only until the next Record, which may move the
    // vector's elements; use it at once.
    return m_Calls.back();
}

std::vector<RecordingCanvas::Call> RecordingCanvas::CallsOf(Op op) const
{
    // The calls are copied in recorded order, so the result outlives Clear.
    std::vector<Call> out;
    for (const Call& c : m_Calls)
        if (c.op == op) out.push_back(c);
    return out;
}

size_t RecordingCanvas::Count(Op op) const
{
    size_t n = 0;
    for (const Call& c : m_Calls)
        if (c.op == op) ++n;
    return n;
}

bool RecordingCanvas::CreatePen(PenStyle style, int width, Color color, Pen& out)
{
    // Recorded before the failure switch is checked, so a refused request is counted as well. The
    // call holds the requested pen, out stays untouched on failure, and m_Pen changes only through
    // SelectPen.
    Call& c = Record(Op::CreatePen);
    c.pen = Pen{style, width, color};
    if (failPenCreation) return false;
    out = c.pen;
    return true;
}

bool RecordingCanvas::CreateBrush(BrushStyle style, Color color, Brush& out)
{
    // Same order as in CreatePen: the attempt is recorded even when it is refused, and out is then
    // left alone.
    Call& c = Record(Op::CreateBrush);
    c.brush = Brush{style, color};
    if (failBrushCreation) return false;
    out = c.brush;
    return true;
}

Pen RecordingCanvas::SelectPen(const Pen& pen)
{
    // The old pen is saved before it is overwritten, so the caller can select it again afterwards.
    Pen old = m_Pen;
    m_Pen = pen;
    Record(Op::SelectPen);
    return old;
}

Brush RecordingCanvas::SelectBrush(const Brush& brush)
{
    Brush old = m_Brush;
    m_Brush = brush;
    Record(Op::SelectBrush);
    return old;
}

Font RecordingCanvas::SelectFont(const Font& font)
{
    Font old = m_Font;
    m_Font = font;
    Record(Op::SelectFont);
    return old;
}

DrawMix RecordingCanvas::SetMix(DrawMix mix)
{
    DrawMix old = m_Mix;
    m_Mix = mix;
    Record(Op::SetMix);
    return old;
}

Color RecordingCanvas::SetTextColor(Color c)
{
    Color old = m_TextColor;
    m_TextColor = c;
    // Record does not copy the text colour, so it is put into the call here.
    Record(Op::SetTextColor).color = c;
    return old;
}

Color RecordingCanvas::SetBkColor(Color c)
{
    Color old = m_BkColor;
    m_BkColor = c;
    Record(Op::SetBkColor).color = c;
    return old;
}

bool RecordingCanvas::SetBkTransparent(bool transparent)
{
    bool old = m_BkTransparent;
    m_BkTransparent = transparent;
    Record(Op::SetBkTransparent);
    return old;
}

void RecordingCanvas::MoveTo(CPoint p)
{
    Record(Op::MoveTo).points = {p};
    m_Pos = p;
}

void RecordingCanvas::LineTo(CPoint p)
{
    // Stores both ends, so a line can be checked without searching for the call before it. After
    // MoveTo (0, 0) and LineTo (5, 0) the points are (0, 0), (5, 0), and the next line starts at
    // (5, 0).
    Record(Op::LineTo).points = {m_Pos, p};
    m_Pos = p;
}

void RecordingCanvas::Polyline(const std::vector<CPoint>& points) { Record(Op::Polyline).points = points; }
void RecordingCanvas::Polygon(const std::vector<CPoint>& points) { Record(Op::Polygon).points = points; }
void RecordingCanvas::Rectangle(const CRect& r) { Record(Op::Rectangle).points = {r.TopLeft(), r.BottomRight()}; }
void RecordingCanvas::Ellipse(const CRect& r) { Record(Op::Ellipse).points = {r.TopLeft(), r.BottomRight()}; }

void RecordingCanvas::Arc(const CRect& r, CPoint start, CPoint end)
{
    Record(Op::Arc).points = {r.TopLeft(), r.BottomRight(), start, end};
}

void RecordingCanvas::FillRect(const CRect& r, const Brush& brush)
{
    Call& c = Record(Op::FillRect);
    c.points = {r.TopLeft(), r.BottomRight()};
    // Replaces the selected brush that Record copied in; the selection itself does not change.
    c.brush = brush;
}

void RecordingCanvas::InvertRect(const CRect& r) { Record(Op::InvertRect).points = {r.TopLeft(), r.BottomRight()}; }

void RecordingCanvas::SetPixel(CPoint p, Color c)
{
    Call& call = Record(Op::SetPixel);
    call.points = {p};
    call.color = c;
}

void RecordingCanvas::TextOut(CPoint p, const std::string& text)
{
    Call& c = Record(Op::TextOut);
    c.points = {p};
    c.text = text;
}

void RecordingCanvas::SetClipRect(const CRect& r)
{
    // Clipping is only noted: later calls are recorded uncut, and GetClipBox still answers
    // clipBox.
    Record(Op::SetClipRect).points = {r.TopLeft(), r.BottomRight()};
}

void RecordingCanvas::ResetClip()
{
    Record(Op::ResetClip);
}

CSize RecordingCanvas::GetTextExtent(const std::string& text)
{
    // A fixed-pitch guess: half the font height per character.
    int h = m_Font.height ? std::abs(m_Font.height) : 40;
    // A height of 0 counts as 40 and a negative one by its magnitude. The width counts bytes: 5
    // bytes at height 30 give 75 by 30.
    return {static_cast<int32_t>(text.size()) * h / 2, h};
}

int RecordingCanvas::StretchDIBits(const CRect& dest, CPoint srcOrigin, CSize srcSize,
                                   std::span<const uint8_t> dib)
{
    // Recorded before the checks, so a call that answers 0 still appears in the list.
    Call& c = Record(Op::StretchDIBits);
    c.points = {dest.TopLeft(), dest.BottomRight(), srcOrigin, CPoint(srcSize)};
    DibLayout layout;
    if (failBitmaps || !ReadDibLayout(dib, layout) || srcSize.cx <= 0 || srcSize.cy <= 0) return 0;
    const int rows = layout.height - srcOrigin.y;
    // Only rows from the origin upward exist: height 100, origin 80 and 50 wanted rows answer 20.
    return rows <= 0 ? 0 : (srcSize.cy < rows ? srcSize.cy : rows);
}
