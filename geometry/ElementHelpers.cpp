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

// RoundHalfAway, here where the moved outlines call it often.
int32_t RoundAway(double value) {
    return static_cast<int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

// Whether GetDistance(a, c) <= reach; the root is taken only where the
// squares leave it open (a relative margin far above their rounding).
bool WithinReach(const CPoint& a, const CPoint& c, double reach) {
    const double dx = static_cast<double>(c.x) - a.x, dy = static_cast<double>(c.y) - a.y;
    const double squared = dx * dx + dy * dy;
    const double limit = reach * reach;
    if (squared < limit * (1 - 0x1p-40)) return true;
    if (squared > limit * (1 + 0x1p-40)) return false;
    return GetDistance(a, c) <= reach;
}

// Where two moved edges meet, as LineIntersection finds it, with its cases
// in its order and its arithmetic: an edge moved from the outline's runs as
// that one does and has its slope (sloped edges only), which are found once.
int MovedEdgesMeet(const OffsetEdge& e1, double slope1, const OffsetEdge& e2, double slope2, CPoint& out) {
    const CPoint &p1 = e1.start, &p2 = e1.end, &p3 = e2.start, &p4 = e2.end;
    out = {};
    const bool vertical1 = p1.x == p2.x, horizontal1 = !vertical1 && p1.y == p2.y;
    const bool vertical2 = p3.x == p4.x, horizontal2 = !vertical2 && p3.y == p4.y;
    // A line's intercept is taken at its first point.
    auto interceptOf = [](const CPoint& a, double slope) { return a.y - slope * a.x; };
    if (vertical1) {
        if (vertical2) return p1.x == p3.x ? -1 : 0;
        if (horizontal2)
            out = {p1.x, p3.y};
        else
            out = {p1.x, RoundAway(slope2 * p1.x + interceptOf(p3, slope2))};
        return 1;
    }
    if (horizontal1) {
        if (horizontal2) return p1.y == p3.y ? -1 : 0;
        if (vertical2)
            out = {p3.x, p1.y};
        else
            out = {RoundAway((p1.y - interceptOf(p3, slope2)) / slope2), p1.y};
        return 1;
    }
    const double intercept1 = interceptOf(p1, slope1);
    if (vertical2) {
        out = {p3.x, RoundAway(slope1 * p3.x + intercept1)};
        return 1;
    }
    if (horizontal2) {
        out = {RoundAway((p3.y - intercept1) / slope1), p3.y};
        return 1;
    }
    const double intercept2 = interceptOf(p3, slope2);
    if (slope1 == slope2) return intercept1 == intercept2 ? -1 : 0;
    // An end point the two share is the corner, exactly.
    const CPoint* shared = p2 == p3 ? &p2 : (p1 == p4 ? &p1 : (p2 == p4 ? &p2 : (p1 == p3 ? &p1 : nullptr)));
    if (shared) {
        out = *shared;
        return 1;
    }
    const double x = (intercept2 - intercept1) / (slope1 - slope2);
    out = {RoundAway(x), RoundAway(slope1 * x + intercept1)};
    return 1;
}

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
    out.slopes.clear();
    for (size_t k = 1; k < out.points.size(); ++k) {
        const CPoint& p = out.points[k - 1];
        const CPoint& q = out.points[k];
        const double dx = static_cast<double>(q.x) - p.x;
        const double dy = static_cast<double>(q.y) - p.y;
        out.lengths.push_back(std::sqrt(dx * dx + dy * dy));
        out.slopes.push_back(dx != 0 && dy != 0 ? dy / dx : 0.0);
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
        const CPoint t = side == 1 ? CPoint(RoundAway(d * -dy / len), RoundAway(d * dx / len))
                                   : CPoint(RoundAway(d * dy / len), RoundAway(d * -dx / len));
        return OffsetEdge{CPoint(p.x + t.x, p.y + t.y), CPoint(q.x + t.x, q.y + t.y)};
    };
    const double reach = MitreLimit * d;
    // As AddCorner, for edges k - 1 and k moved from edges of two points
    // each, which meet at vertex k.
    auto corner = [&](const OffsetEdge& previous, size_t k, const OffsetEdge& next, size_t j) {
        if (previous.end == next.start) return;
        CPoint c;
        if (MovedEdgesMeet(previous, outline.slopes[k], next, outline.slopes[j], c) != 1) return;
        if (WithinReach(pts[j], c, reach)) {
            out.push_back(c);
            return;
        }
        out.push_back(previous.end);
        out.push_back(next.start);
    };
    const OffsetEdge first = offsetOf(0);
    OffsetEdge previous = first;
    for (size_t i = 2; i < pts.size(); ++i) {
        const OffsetEdge next = offsetOf(i - 1);
        if (pts[i - 2] != pts[i - 1] && pts[i - 1] != pts[i])
            corner(previous, i - 2, next, i - 1);
        else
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

namespace {

// The points of the hull OffsetOutlineHull gives, as a view of the moved
// points or their sorted hull (kept per thread until the next call): from
// first on by step, count of them, then the first again when closed.
struct HullWalk {
    const std::vector<CPoint>* points;
    size_t first, count;
    int step;
    bool closed;
};

HullWalk WalkOffsetOutlineHull(const PreparedOutline& outline, double distance) {
    static thread_local std::vector<CPoint> moved;
    static thread_local std::vector<CPoint> hull;
    OffsetOutlinePoints(outline, distance, moved);
    // A convex moved outline is walked as its own hull.
    HullWalk w{&moved, 0, moved.size(), 1, false};
    if (moved.size() > 3) {
        if (FindConvexOutlineWalk(moved, w.first, w.step)) {
            w.count = moved.size() - 1;
            w.closed = true;
        } else {
            SortedConvexHullOfPoints(moved, hull);
            w = {&hull, 0, hull.size(), 1, false};
        }
    } else if (moved.size() == 3) {
        // A closed triangle: its hull is its two points, or one when they
        // are the same.
        w.count = moved[0] == moved[1] ? 1 : 2;
    }
    return w;
}

template <class Put> void PutHullWalk(const HullWalk& w, Put&& put) {
    const std::vector<CPoint>& from = *w.points;
    size_t at = w.first;
    for (size_t k = 0; k < w.count; ++k) {
        put(from[at]);
        if (w.step > 0)
            at = at + 1 == w.count ? 0 : at + 1;
        else
            at = at == 0 ? w.count - 1 : at - 1;
    }
    if (w.closed) put(from[w.first]);
}

} // namespace

void OffsetOutlineHull(const PreparedOutline& outline, double distance, PPointList& out) {
    const HullWalk walk = WalkOffsetOutlineHull(outline, distance);
    // Into the nodes out has, so that a list filled again and again keeps
    // its storage; nodes out has too many of wait for the next call (on
    // this thread) that needs more, which takes them before new ones.
    static thread_local PPointList spare;
    PPoint point = MakePPoint(CPoint(), CTimeStamp(), 0, PF_LINETO);
    auto node = out.begin();
    PutHullWalk(walk, [&](const CPoint& p) {
        point.X = p.x;
        point.Y = p.y;
        if (node != out.end()) {
            *node = point;
            ++node;
        } else if (!spare.empty()) {
            out.splice(out.end(), spare, spare.begin());
            out.back() = point;
        } else {
            out.push_back(point);
        }
    });
    spare.splice(spare.end(), out, node, out.end());
}

void OffsetOutlineHullPoints(const PreparedOutline& outline, double distance, std::vector<CPoint>& out) {
    const HullWalk walk = WalkOffsetOutlineHull(outline, distance);
    out.resize(walk.count + (walk.closed ? 1 : 0));
    CPoint* to = out.data();
    PutHullWalk(walk, [&](const CPoint& p) { *to++ = p; });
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
