#include "geometry/ElementHelpers.h"

#include <iterator>
#include <vector>

#include "geometry/ConvexHull.h"
#include "geometry/Geometry.h"
#include "geometry/PointList.h"

namespace {

struct OffsetEdge {
    CPoint start;
    CPoint end;
};

OffsetEdge OffsetOf(const CPoint& p, const CPoint& q, double distance, int side) {
    OffsetEdge e;
    GetPerpPoint(e.start, p, q, distance, side);
    GetPerpPoint(e.end, q, p, distance, -side);
    return e;
}

void AddCorner(CSElement& target, const OffsetEdge& previous, const OffsetEdge& next) {
    if (previous.end == next.start) return;
    CPoint corner;
    if (LineIntersection(previous.start, previous.end, next.start, next.end, corner) == 1)
        target.AddPoint(corner);
}

} // namespace

void OffsetOutline(CSElement& source, CSElement& target, double distance) {
    if (source.m_PointList.size() <= 2) return;
    if (distance == 0) {
        target.CopyElement(&source);
        return;
    }
    source.Clean(0);
    if (!source.m_PointList.empty() && GetArea(source.m_PointList) < 0) source.Reverse();
    target.m_PointList.clear();
    target.m_Rect = CRect();
    if (source.m_PointList.size() < 2) return;

    const int side = distance > 0 ? 1 : -1;
    const std::vector<CPoint> pts = [&] {
        std::vector<CPoint> v;
        for (const PPoint& p : source.m_PointList)
            v.push_back(p.Pt());
        return v;
    }();
    const OffsetEdge first = OffsetOf(pts[0], pts[1], distance, side);
    OffsetEdge previous = first;
    for (size_t i = 2; i < pts.size(); ++i) {
        const OffsetEdge next = OffsetOf(pts[i - 1], pts[i], distance, side);
        AddCorner(target, previous, next);
        previous = next;
    }
    AddCorner(target, previous, first);

    if (!target.m_PointList.empty()) target.AddPoint(target.m_PointList.front().Pt());
    target.SetPointMark(true);
}

void ConvexHullToElement(PPointList& list, CSElement& element) {
    if (list.size() <= 2) return;
    PPointList hull;
    ComputeConvexHull(list, hull);
    element.m_PointList.swap(hull);
}

void GetLengthsAtPoint(const CSElement& element, CPoint point, double& before, double& after) {
    before = 0;
    after = 0;
    const PPointList& pts = element.m_PointList;
    if (pts.size() < 2) return;
    bool passed = pts.front().X == point.x && pts.front().Y == point.y;
    for (auto it = std::next(pts.begin()); it != pts.end(); ++it) {
        const double d = GetDistance(*std::prev(it), *it);
        if (passed)
            after += d;
        else
            before += d;
        if (!passed && it->X == point.x && it->Y == point.y) passed = true;
    }
}
