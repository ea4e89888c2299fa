/*
 * Stores an outline in one array and converts it to and from a region. Both Assign overloads and
 * AddPoint get their room from Allocate, which writes the count and returns the slot of the first
 * point; CopyTo and Draw read the points back through GetPoints.
 */
#include "relations/ClosenessBuffer.h"

#include <cstdint>

#include "geometry/Region.h"

namespace {

// The most points an outline is drawn with, as for every region.
constexpr size_t MaxDrawnPoints = 1000;

} // namespace

CPoint* CClosenessBuffer::Allocate(size_t count) {
    if (count == 0) {
        m_Block.reset();
        return nullptr;
    }
    // A block of the same count is reused with its old points still in it, so the caller must
    // write all count slots.
    if (count != GetCount()) m_Block = std::make_unique_for_overwrite<CPoint[]>(count + 1);
    m_Block[0] = CPoint(static_cast<int32_t>(count), 0);
    return m_Block.get() + 1;
}

void CClosenessBuffer::Assign(const CSRegion& region) {
    CPoint* out = Allocate(region.m_PointList.size());
    for (const PPoint& p : region.m_PointList)
        *out++ = p.Pt();
}

void CClosenessBuffer::Assign(std::span<const CPoint> points) {
    CPoint* out = Allocate(points.size());
    for (const CPoint& p : points)
        *out++ = p;
}

void CClosenessBuffer::AddPoint(CPoint point) {
    // Taking the block out first keeps the old points alive while Allocate makes the larger one.
    // Every call copies all points held.
    std::unique_ptr<CPoint[]> held = std::move(m_Block);
    const size_t count = held ? static_cast<size_t>(held[0].x) : 0;
    CPoint* out = Allocate(count + 1);
    for (size_t k = 1; k <= count; ++k)
        *out++ = held[k];
    *out = point;
}

void CClosenessBuffer::CopyTo(CSRegion& work) const {
    work.ResetGeometry();
    for (const CPoint& p : GetPoints())
        work.AddPoint(p);
    work.SetPointMark(true);
    work.UpdatePointArray();
}

CSRegion CClosenessBuffer::ToRegion() const {
    CSRegion region;
    CopyTo(region);
    return region;
}

int CClosenessBuffer::Draw(Canvas& dc, Color colour, int width) const {
    Pen pen;
    // A pen that cannot be made is not reported; drawing goes on with the
    // pen already selected.
    const bool own = dc.CreatePen(PenStyle::Solid, width, colour, pen);
    const Pen old = own ? dc.SelectPen(pen) : dc.CurrentPen();
    const std::span<const CPoint> points = GetPoints();
    // An outline over the limit is left out whole, not cut short; a single point only moves the
    // drawing position.
    if (!points.empty() && points.size() <= MaxDrawnPoints) {
        dc.MoveTo(points.front());
        for (size_t k = 1; k < points.size(); ++k)
            dc.LineTo(points[k]);
    }
    if (own) dc.SelectPen(old);
    return own ? 1 : 0;
}
