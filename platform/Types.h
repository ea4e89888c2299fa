// Integer point, size and rectangle of the sketch model.
//
// Coordinates are logical units of 0.1 mm with y pointing up; a sketch lies
// at x >= 0 and y <= 0. CRect keeps the classic rectangle conventions the
// geometry relies on: a normalised rectangle has left <= right and
// top <= bottom, so with y up "top" is the smaller y (the lower edge on
// screen). Left and top are inside the rectangle, right and bottom outside.
#pragma once

#include <cstdint>

struct CSize {
    int32_t cx = 0;
    int32_t cy = 0;

    constexpr CSize() = default;
    constexpr CSize(int32_t x, int32_t y) : cx(x), cy(y) {}
    constexpr bool operator==(const CSize&) const = default;
    constexpr CSize operator+(CSize o) const { return {cx + o.cx, cy + o.cy}; }
    constexpr CSize operator-(CSize o) const { return {cx - o.cx, cy - o.cy}; }
    constexpr CSize operator-() const { return {-cx, -cy}; }
};

struct CPoint {
    int32_t x = 0;
    int32_t y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(int32_t px, int32_t py) : x(px), y(py) {}
    constexpr explicit CPoint(CSize s) : x(s.cx), y(s.cy) {}

    constexpr bool operator==(const CPoint&) const = default;
    constexpr CPoint operator+(CSize s) const { return {x + s.cx, y + s.cy}; }
    constexpr CPoint operator-(CSize s) const { return {x - s.cx, y - s.cy}; }
    constexpr CPoint operator+(CPoint p) const { return {x + p.x, y + p.y}; }
    constexpr CSize operator-(CPoint p) const { return {x - p.x, y - p.y}; }
    constexpr CPoint operator-() const { return {-x, -y}; }
    constexpr CPoint& operator+=(CSize s) { x += s.cx; y += s.cy; return *this; }
    constexpr CPoint& operator-=(CSize s) { x -= s.cx; y -= s.cy; return *this; }
    constexpr CPoint& operator+=(CPoint p) { x += p.x; y += p.y; return *this; }
    constexpr CPoint& operator-=(CPoint p) { x -= p.x; y -= p.y; return *this; }
    constexpr void Offset(int32_t dx, int32_t dy) { x += dx; y += dy; }
    constexpr void Offset(CPoint p) { x += p.x; y += p.y; }
    constexpr void Offset(CSize s) { x += s.cx; y += s.cy; }
};

struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(CPoint topLeft, CPoint bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}
    constexpr CRect(CPoint topLeft, CSize size)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}

    constexpr bool operator==(const CRect&) const = default;

    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }

    // Empty: no area (width or height zero or negative).
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Null: all four coordinates zero.
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }

    // Left and top inclusive, right and bottom exclusive; never true for an
    // un-normalised rectangle.
    constexpr bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    constexpr void SetRect(int32_t l, int32_t t, int32_t r, int32_t b) { left = l; top = t; right = r; bottom = b; }
    constexpr void SetRectEmpty() { left = top = right = bottom = 0; }
    constexpr void NormalizeRect()
    {
        if (left > right) { int32_t t = left; left = right; right = t; }
        if (top > bottom) { int32_t t = top; top = bottom; bottom = t; }
    }
    constexpr CRect NormalizedCopy() const { CRect r = *this; r.NormalizeRect(); return r; }

    constexpr void InflateRect(int32_t dx, int32_t dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
    constexpr void InflateRect(CSize s) { InflateRect(s.cx, s.cy); }
    constexpr void InflateRect(int32_t l, int32_t t, int32_t r, int32_t b) { left -= l; top -= t; right += r; bottom += b; }
    constexpr void DeflateRect(int32_t dx, int32_t dy) { InflateRect(-dx, -dy); }
    constexpr void OffsetRect(int32_t dx, int32_t dy) { left += dx; right += dx; top += dy; bottom += dy; }
    constexpr void OffsetRect(CPoint p) { OffsetRect(p.x, p.y); }
    constexpr void OffsetRect(CSize s) { OffsetRect(s.cx, s.cy); }

    // Common part of a and b; when it has no area (the rectangles are apart or
    // only touch) the result is the null rectangle and the answer false.
    constexpr bool IntersectRect(const CRect& a, const CRect& b)
    {
        CRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        *this = r;
        return true;
    }
    // Smallest rectangle holding both; an empty operand is ignored.
    constexpr bool UnionRect(const CRect& a, const CRect& b)
    {
        if (a.IsRectEmpty() && b.IsRectEmpty()) { SetRectEmpty(); return false; }
        if (a.IsRectEmpty()) { *this = b; return true; }
        if (b.IsRectEmpty()) { *this = a; return true; }
        SetRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
        return true;
    }
    // Grows to cover o side by side. Unlike |=, an empty or a flat o counts:
    // the bounds of points and of straight strokes.
    constexpr CRect& Cover(const CRect& o)
    {
        SetRect(left < o.left ? left : o.left, top < o.top ? top : o.top, right > o.right ? right : o.right,
                bottom > o.bottom ? bottom : o.bottom);
        return *this;
    }
    constexpr CRect& operator&=(const CRect& o) { IntersectRect(*this, o); return *this; }
    constexpr CRect& operator|=(const CRect& o) { UnionRect(*this, o); return *this; }
    constexpr CRect operator&(const CRect& o) const { CRect r; r.IntersectRect(*this, o); return r; }
    constexpr CRect operator|(const CRect& o) const { CRect r; r.UnionRect(*this, o); return r; }
};
