#include "relations/ClosenessBuffer.h"

#include "geometry/Region.h"

namespace {

// The most points an outline is drawn with, as for every region.
constexpr size_t MaxDrawnPoints = 1000;

} // namespace

void CClosenessBuffer::Assign(const CSRegion& region) {
    const PPointList& list = region.m_PointList;
    if (list.size() != m_Points.capacity()) {
        // An array of the exact size: a relation keeps it for its life.
        std::vector<CPoint> exact;
        exact.reserve(list.size());
        m_Points.swap(exact);
    }
    m_Points.clear();
    for (const PPoint& p : list)
        m_Points.push_back(p.Pt());
}

void CClosenessBuffer::Clear() {
    std::vector<CPoint>().swap(m_Points);
}

void CClosenessBuffer::CopyTo(CSRegion& work) const {
    work.ResetGeometry();
    for (const CPoint& p : m_Points)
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
    if (!m_Points.empty() && m_Points.size() <= MaxDrawnPoints) {
        dc.MoveTo(m_Points.front());
        for (size_t k = 1; k < m_Points.size(); ++k)
            dc.LineTo(m_Points[k]);
    }
    if (own) dc.SelectPen(old);
    return own ? 1 : 0;
}
