#include "geometry/ElementHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// How far a corner may reach from its outline's vertex, in distances: the
// offset edges of a sharp turn meet far out (at a near reversal, as a hook
// or a closing overshoot gives, arbitrarily far), so beyond this the corner
// is cut off square to the turn at the ends of the two offset edges.
constexpr double MitreLimit = 4.0;

// Appends points to an element as CSElement::AddPoint does, in the nodes
// of its earlier points where it had some: an outline moved again and
// again keeps its storage.
class PointAppender {
public:
    explicit PointAppender(CSElement& target) : m_Target(target) {
        m_Spare.splice(m_Spare.end(), target.m_PointList);
    }
    void AddPoint(CPoint point) {
        PPointList& list = m_Target.m_PointList;
        if (m_Spare.empty()) {
            list.push_back(MakePPoint(point, CTimeStamp(), 0, 0));
        } else {
            list.splice(list.end(), m_Spare, m_Spare.begin());
            list.back() = MakePPoint(point, CTimeStamp(), 0, 0);
        }
        m_Added = true;
    }
    // The measures of the points go, as after every AddPoint.
    void Finish() {
        if (m_Added) m_Target.PointsChanged();
    }

private:
    CSElement& m_Target;
    PPointList m_Spare;
    bool m_Added = false;
};

// previous runs along the outline to vertex a, next from vertex b on (the
// same vertex, or the two ends of an outline that is not closed).
void AddCorner(std::vector<CPoint>& target, const OffsetEdge& previous, const OffsetEdge& next, const CPoint& a,
               const CPoint& b, double distance) {
    if (previous.end == next.start) return;
    CPoint corner;
    if (LineIntersection(previous.start, previous.end, next.start, next.end, corner) != 1) return;
    const double reach = MitreLimit * (distance < 0 ? -distance : distance);
    const double from = a == b ? GetDistance(a, corner) : std::min(GetDistance(a, corner), GetDistance(b, corner));
    if (from <= reach) {
        target.push_back(corner);
        return;
    }
    target.push_back(previous.end);
    target.push_back(next.start);
}

} // namespace

void PrepareOutline(CSElement& source, PreparedOutline& out) {
    source.Clean(0);
    if (!source.m_PointList.empty() && GetArea(source.m_PointList) < 0) source.Reverse();
    out.points.clear();
    out.lengths.clear();
    for (const PPoint& p : source.m_PointList)
        out.points.push_back(p.Pt());
    for (size_t k = 1; k < out.points.size(); ++k) {
        const CPoint& p = out.points[k - 1];
        const CPoint& q = out.points[k];
        const double dx = static_cast<double>(q.x) - p.x;
        const double dy = static_cast<double>(q.y) - p.y;
        out.lengths.push_back(std::sqrt(dx * dx + dy * dy));
    }
}

void OffsetOutlinePoints(const PreparedOutline& outline, double distance, std::vector<CPoint>& out) {
    out.clear();
    const std::vector<CPoint>& pts = outline.points;
    if (pts.size() < 2 || distance == 0) return;
    const int side = distance > 0 ? 1 : -1;
    const double d = std::fabs(distance);
    // The edge moved by its perpendicular as GetPerpPoint finds it from
    // either end: both ends move by the same rounded amount.
    auto offsetOf = [&](size_t k) {
        const CPoint& p = pts[k];
        const CPoint& q = pts[k + 1];
        if (p == q) return OffsetOf(p, q, distance, side);
        const double dx = static_cast<double>(q.x) - p.x;
        const double dy = static_cast<double>(q.y) - p.y;
        const double len = outline.lengths[k];
        const CPoint t = side == 1 ? CPoint(RoundHalfAway(d * -dy / len), RoundHalfAway(d * dx / len))
                                   : CPoint(RoundHalfAway(d * dy / len), RoundHalfAway(d * -dx / len));
        return OffsetEdge{CPoint(p.x + t.x, p.y + t.y), CPoint(q.x + t.x, q.y + t.y)};
    };
    const OffsetEdge first = offsetOf(0);
    OffsetEdge previous = first;
    for (size_t i = 2; i < pts.size(); ++i) {
        const OffsetEdge next = offsetOf(i - 1);
        AddCorner(out, previous, next, pts[i - 1], pts[i - 1], distance);
        previous = next;
    }
    AddCorner(out, previous, first, pts.back(), pts[0], distance);
    if (!out.empty()) out.push_back(out.front());
}

void OffsetOutline(CSElement& source, CSElement& target, double distance) {
    if (source.m_PointList.size() <= 2) return;
    if (distance == 0) {
        target.CopyElement(&source);
        return;
    }
    // Kept between calls: the closeness buffers of a sketch's relations move
    // many outlines one after the other.
    static thread_local PreparedOutline prepared;
    static thread_local std::vector<CPoint> moved;
    PrepareOutline(source, prepared);
    PointAppender appender(target);
    target.m_Rect = CRect();
    if (prepared.points.size() < 2) return;

    OffsetOutlinePoints(prepared, distance, moved);
    for (const CPoint& p : moved)
        appender.AddPoint(p);
    appender.Finish();
    target.SetPointMark(true);
}

void OffsetOutlineHull(const PreparedOutline& outline, double distance, PPointList& out) {
    static thread_local std::vector<CPoint> moved;
    static thread_local std::vector<CPoint> hull;
    OffsetOutlinePoints(outline, distance, moved);
    const std::vector<CPoint>* points = &moved;
    if (moved.size() > 3) {
        ConvexHullOfPoints(moved, hull);
        points = &hull;
    } else if (moved.size() == 3) {
        // A closed triangle: its hull is its two points, or one when they
        // are the same.
        moved.pop_back();
        if (moved.front() == moved.back()) moved.pop_back();
    }
    // Into the nodes out has, so that a list filled again and again keeps
    // its storage.
    auto node = out.begin();
    for (const CPoint& p : *points) {
        const PPoint point = MakePPoint(p, CTimeStamp(), 0, PF_LINETO);
        if (node == out.end()) {
            out.push_back(point);
        } else {
            *node = point;
            ++node;
        }
    }
    out.erase(node, out.end());
}

namespace {

template <class Points, class GetXY> bool IsInOutline(const Points& outline, double x, double y, GetXY xy) {
    if (outline.size() < 3) return false;
    bool inside = false;
    const auto* prev = &outline.back();
    for (const auto& p : outline) {
        const CPoint a = xy(*prev), b = xy(p);
        const double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
        if ((y1 > y) != (y2 > y) && x < x1 + (y - y1) * (x2 - x1) / (y2 - y1)) inside = !inside;
        prev = &p;
    }
    return inside;
}

} // namespace

bool IsPointInOutline(const PPointList& outline, double x, double y) {
    return IsInOutline(outline, x, y, [](const PPoint& p) { return p.Pt(); });
}

bool IsPointInOutline(std::span<const CPoint> outline, double x, double y) {
    return IsInOutline(outline, x, y, [](const CPoint& p) { return p; });
}

bool IsPointOnOutline(const PPointList& outline, const CPoint& p) {
    if (outline.empty()) return false;
    const PPoint* prev = &outline.back();
    for (const PPoint& q : outline) {
        const int64_t ax = prev->X, ay = prev->Y, bx = q.X, by = q.Y;
        prev = &q;
        if (p.x < std::min(ax, bx) || p.x > std::max(ax, bx) || p.y < std::min(ay, by) || p.y > std::max(ay, by))
            continue;
        if ((bx - ax) * (p.y - ay) == (by - ay) * (p.x - ax)) return true;
    }
    return false;
}

void ConvexHullToElement(PPointList& list, CSElement& element) {
    if (list.size() <= 2) return;
    const bool closedTriangle =
        list.size() == 3 && list.front().X == list.back().X && list.front().Y == list.back().Y;
    if (&list != &element.m_PointList || closedTriangle) {
        PPointList hull;
        ComputeConvexHull(list, hull);
        element.m_PointList.swap(hull);
        return;
    }
    // The hull of the element's own points replaces them in the nodes they
    // had, as ComputeConvexHull makes its points.
    static thread_local HullPointBuffer buffer;
    const int n = CopyHullPoints(list, buffer);
    const int h = ConvexHull2D(buffer.Pointers, n);
    const bool close = h > 0 && (buffer.Pointers[0]->x != buffer.Pointers[h - 1]->x ||
                                 buffer.Pointers[0]->y != buffer.Pointers[h - 1]->y);
    list.resize(static_cast<size_t>(h) + (close ? 1 : 0));
    auto it = list.begin();
    for (int k = 0; k < h; ++k, ++it) {
        PPoint p;
        p.X = buffer.Pointers[k]->x;
        p.Y = buffer.Pointers[k]->y;
        p.PenSize = 0;
        p.Flag = 0;
        *it = p;
    }
    if (close) *it = list.front();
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
