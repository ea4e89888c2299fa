/*
 * Draws small markers, circles, diamonds, crosses and rectangles onto a canvas. Each public draw
 * function first makes a ScopedPen, returns false before drawing anything if that pen could not be
 * made, and otherwise strokes its shape and returns true. The pen's destructor then puts the
 * canvas back to its earlier pen. Sizes given in pixels pass through MarkerSizeToLogical, while
 * radii and rectangles given in logical units are used as they are.
 */
#include "geometry/DrawHelpers.h"

#include <string>

#include "platform/Messages.h"

namespace {

// Selects a fresh solid pen and gives the previous one back on leaving. A pen
// that cannot be made is reported and the drawing abandoned; the program goes on.
class ScopedPen {
public:
    ScopedPen(Canvas& dc, int width, Color color, const char* failure) : m_Dc(dc) {
        Pen pen;
        m_Ok = dc.CreatePen(PenStyle::Solid, width, color, pen);
        if (!m_Ok) {
            ShowMessage(failure);
            return;
        }
        m_Old = dc.SelectPen(pen);
    }
    // After a failed creation nothing was selected and m_Old is still a default Pen, so it must
    // not be selected.
    ~ScopedPen() {
        if (m_Ok) m_Dc.SelectPen(m_Old);
    }
    // A copy would select the old pen a second time when it is destroyed.
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;
    bool Ok() const { return m_Ok; }

private:
    Canvas& m_Dc;
    Pen m_Old;
    bool m_Ok = false;
};

const char* const CircleFailure = "Pen creation failed in DrawCircle()!";

void CircleOutline(Canvas& dc, CPoint p, int r) {
    // Start and end are the same point, the leftmost, so the arc goes all the way round: p (10,
    // 20) with r 5 starts and ends at (5, 20).
    const CPoint start(p.x - r, p.y);
    dc.Arc(CRect(p.x - r, p.y + r, p.x + r, p.y - r), start, start);
}

} // namespace

int MarkerSizeToLogical(const Canvas& dc, int pixels) {
    // Zero and negative sizes count as one pixel, so 0 and -3 both give the length of 1 pixel.
    return dc.PixelsToLogical(pixels <= 0 ? 1 : pixels);
}

bool DrawCircle(Canvas& dc, CPoint point, int size, Color color) {
    ScopedPen pen(dc, 0, color, CircleFailure);
    if (!pen.Ok()) return false;
    // The size is a radius, not a diameter: 4 gives a circle about 8 pixels across.
    const int r = MarkerSizeToLogical(dc, size);
    dc.Ellipse(CRect(point.x - r, point.y + r, point.x + r, point.y - r));
    return true;
}

bool DrawCircle(Canvas& dc, CPoint point, int width, Color color, int radius) {
    ScopedPen pen(dc, width, color, CircleFailure);
    if (!pen.Ok()) return false;
    CircleOutline(dc, point, radius);
    return true;
}

bool DrawCircle(Canvas& dc, CPoint point, int width, Color color, PixelSize size) {
    ScopedPen pen(dc, width, color, CircleFailure);
    if (!pen.Ok()) return false;
    CircleOutline(dc, point, MarkerSizeToLogical(dc, size.pixels));
    return true;
}

bool DrawDiamond(Canvas& dc, CPoint point, int width, Color color, int a) {
    ScopedPen pen(dc, width, color, "Pen creation failed in DrawDiamond()!");
    if (!pen.Ok()) return false;
    // a is half a diagonal: around (0, 0) with a = 3 the corners are (-3, 0), (0, -3), (3, 0) and
    // (0, 3), then back to the first to close the shape.
    dc.MoveTo({point.x - a, point.y});
    dc.LineTo({point.x, point.y - a});
    dc.LineTo({point.x + a, point.y});
    dc.LineTo({point.x, point.y + a});
    dc.LineTo({point.x - a, point.y});
    return true;
}

bool DrawCross1(Canvas& dc, CPoint point, int size, Color color) {
    ScopedPen pen(dc, 0, color, "Pen creation failed in DrawCross1()!");
    if (!pen.Ok()) return false;
    const int r = MarkerSizeToLogical(dc, size);
    dc.MoveTo({point.x, point.y + r});
    dc.LineTo({point.x, point.y - r});
    dc.MoveTo({point.x - r, point.y});
    dc.LineTo({point.x + r, point.y});
    return true;
}

bool DrawCross2(Canvas& dc, CPoint point, int size, Color color) {
    ScopedPen pen(dc, 0, color, "Pen creation failed in DrawCross2()!");
    if (!pen.Ok()) return false;
    const int r = MarkerSizeToLogical(dc, size);
    dc.MoveTo({point.x - r, point.y + r});
    dc.LineTo({point.x + r, point.y - r});
    dc.MoveTo({point.x - r, point.y - r});
    dc.LineTo({point.x + r, point.y + r});
    return true;
}

namespace {

void RectOutline(Canvas& dc, const CRect& r) {
    dc.MoveTo({r.left, r.top});
    dc.LineTo({r.right, r.top});
    dc.LineTo({r.right, r.bottom});
    dc.LineTo({r.left, r.bottom});
    dc.LineTo({r.left, r.top});
}

} // namespace

bool DrawRect(Canvas& dc, const CRect& rect, Color color) {
    ScopedPen pen(dc, 0, color, "Pen creation failed in DrawRect()!");
    if (!pen.Ok()) return false;
    RectOutline(dc, rect);
    return true;
}

bool DrawRect(Canvas& dc, const CRect& rect, int width, Color color, Color fill) {
    ScopedPen pen(dc, width, color, "Pen creation failed in DrawRect()!");
    if (!pen.Ok()) return false;
    Brush brush;
    // Without a fill brush the outline still shows the rectangle.
    if (dc.CreateBrush(BrushStyle::Solid, fill, brush)) dc.FillRect(rect, brush);
    // Drawn after the fill, which would otherwise cover the part of the border inside the
    // rectangle.
    RectOutline(dc, rect);
    return true;
}
