/*
 * Cuts two closed outlines against each other and gives the closed outlines of their common area.
 * The edges of both are crossed pairwise, each outline is split at the crossings, the pieces
 * inside or on the border of the other outline are kept, and these are joined end to start into
 * closed parts. Each stage leaves its result in the clipper's arrays for the next, so the stages
 * only work in the order Intersect calls them. The outline class keeps a bounding box and works
 * out its other properties on first use.
 */
#include "geometry/GeoClipper.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/GeoPolygon.h"
#include "geometry/GeoPolygonWalks.h"

using geo_walks::SameWithinTolerance;

namespace {

// Without vertices the box is inside out (minimum 3.4e37, maximum -3.4e37), so every ordinary
// point is beyond it.
bool IsBeyondBox(const CGeoOutline& outline, const CGeoPoint& p) {
    const CGeoPoint& lo = outline.GetBoxMin();
    const CGeoPoint& hi = outline.GetBoxMax();
    return p.X < lo.X - GeoTolerance || p.X > hi.X + GeoTolerance || p.Y < lo.Y - GeoTolerance ||
           p.Y > hi.Y + GeoTolerance;
}

// A point within the tolerance of a rectangle's side line goes on to the walk, as the rectangle
// shortcut has no answer for the boundary.
int16_t Classify(const CGeoOutline& outline, const CGeoPoint& p) {
    if (IsBeyondBox(outline, p)) return GEO_OUTSIDE;
    if (outline.IsRectangle()) {
        // Off the lines of an axis-parallel rectangle by more than the
        // tolerance, only its two edges across the ray's line reach the
        // point, and it is crossed once where it lies between them: the walk
        // answers inside exactly for the rectangle's interior.
        const CGeoPoint& lo = outline.GetBoxMin();
        const CGeoPoint& hi = outline.GetBoxMax();
        if (std::fabs(p.X - lo.X) > GeoTolerance && std::fabs(p.X - hi.X) > GeoTolerance &&
            std::fabs(p.Y - lo.Y) > GeoTolerance && std::fabs(p.Y - hi.Y) > GeoTolerance)
            return lo.X < p.X && p.X < hi.X && lo.Y < p.Y && p.Y < hi.Y ? GEO_INSIDE : GEO_OUTSIDE;
    }
    const std::span<const CGeoPoint> v = outline.GetVertices();
    return geo_walks::ClassifyAmong(
        static_cast<int>(v.size()), [&](int k) -> const CGeoPoint& { return v[k]; }, p);
}

// Half the sum over consecutive vertices, as CGeoPolygon::GetSignedArea.
double SignedArea(std::span<const CGeoPoint> v) {
    // Clockwise outlines (y up) come out positive: (0,0), (0,1), (1,1), (1,0), (0,0) adds 0 + 1 +
    // 1 + 0 and gives 1. No edge is added from last to first, so v must hold the closing repeat.
    double sum = 0.0;
    const CGeoPoint* prev = nullptr;
    for (const CGeoPoint& p : v) {
        if (prev) sum += p.X * prev->Y - p.Y * prev->X;
        prev = &p;
    }
    return sum / 2.0;
}

// A single point counts as closed, being its own front and back; Ring and ChainFragments therefore
// check the size as well.
bool IsClosed(std::span<const CGeoPoint> v) {
    return !v.empty() && SameWithinTolerance(v.front(), v.back());
}

// The outline without the closing repeat of its first vertex.
std::span<const CGeoPoint> Ring(std::span<const CGeoPoint> v) {
    return v.size() > 1 && IsClosed(v) ? v.first(v.size() - 1) : v;
}

// Appends the points, skipping one that repeats the last exactly.
void AppendSkippingRepeats(std::vector<CGeoPoint>& chain, std::span<const CGeoPoint> points) {
    // Joined fragments share their end point, and a crossing at a vertex stands twice in one
    // fragment; the chain needs it once. Points that differ within the tolerance both stay.
    for (const CGeoPoint& p : points) {
        if (!chain.empty() && chain.back().X == p.X && chain.back().Y == p.Y) continue;
        chain.push_back(p);
    }
}

} // namespace

// ---- CGeoOutline ----

void CGeoOutline::Clear() {
    m_Vertices.clear();
    m_BoxMin = CGeoPoint(3.4e37, 3.4e37);
    m_BoxMax = CGeoPoint(-3.4e37, -3.4e37);
    m_Orientation = 0;
    m_Rectangle = -1;
    m_EdgeBoxesFound = false;
}

void CGeoOutline::AddVertex(double x, double y) {
    m_Vertices.emplace_back(x, y);
    m_BoxMin.X = std::min(m_BoxMin.X, x);
    m_BoxMin.Y = std::min(m_BoxMin.Y, y);
    m_BoxMax.X = std::max(m_BoxMax.X, x);
    m_BoxMax.Y = std::max(m_BoxMax.Y, y);
    // The cached answers depend on all vertices, so a new one voids them; otherwise FindCrossings
    // could index more edges than there are boxes.
    m_Orientation = 0;
    m_Rectangle = -1;
    m_EdgeBoxesFound = false;
}

int16_t CGeoOutline::GetOrientation() const {
    // The const method writes the member on its first call, as IsRectangle and GetEdgeBoxes do, so
    // first calls on one outline must not run on two threads at once.
    if (m_Orientation == 0) m_Orientation = SignedArea(m_Vertices) >= 0.0 ? 1 : 2;
    return m_Orientation;
}

bool CGeoOutline::IsRectangle() const {
    if (m_Rectangle < 0) {
        const std::vector<CGeoPoint>& v = m_Vertices;
        m_Rectangle = geo_walks::IsAxisRectangle(
                          v.size(), [&](size_t k) { return v[k].X; }, [&](size_t k) { return v[k].Y; })
                          ? 1
                          : 0;
    }
    return m_Rectangle == 1;
}

const std::vector<CGeoSegment>& CGeoOutline::GetEdgeBoxes() const {
    if (m_EdgeBoxesFound) return m_EdgeBoxes;
    m_EdgeBoxes.clear();
    // n vertices give n - 1 boxes. Comparing k + 1 with the size, instead of k with the size minus
    // 1, keeps an empty outline from wrapping around.
    for (size_t k = 0; k + 1 < m_Vertices.size(); ++k) {
        const CGeoPoint& a = m_Vertices[k];
        const CGeoPoint& b = m_Vertices[k + 1];
        m_EdgeBoxes.push_back({CGeoPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)),
                               CGeoPoint(std::max(a.X, b.X), std::max(a.Y, b.Y))});
    }
    m_EdgeBoxesFound = true;
    return m_EdgeBoxes;
}

// ---- CGeoClipper ----

std::span<const CGeoPoint> CGeoClipper::GetPart(int i) const {
    // i must be from 0 to GetCount() - 1; it is not checked. The span points into m_Points, so the
    // next Intersect invalidates it.
    const Run& r = m_Parts[static_cast<size_t>(i)];
    return std::span<const CGeoPoint>(m_Points).subspan(r.begin, r.end - r.begin);
}

void CGeoClipper::Intersect(const CGeoOutline& a, const CGeoOutline& b) {
    m_Parts.clear();
    m_Points.clear();
    // The other outline runs with this one; it holds b's points: b itself
    // where b already runs that way.
    const bool sameOrder = b.GetOrientation() == a.GetOrientation();
    const std::span<const CGeoPoint> bv = b.GetVertices();
    const CGeoOutline* other = &b;
    // ChainFragments joins only the end of one fragment to the start of another, which needs both
    // outlines to go round the same way; otherwise a copy of b is turned.
    if (!sameOrder) {
        m_Other.Clear();
        for (auto it = bv.rbegin(); it != bv.rend(); ++it)
            m_Other.AddVertex(it->X, it->Y);
        other = &m_Other;
    }
    FindCrossings(a, *other);
    m_KeptPoints.clear();
    m_Kept.clear();
    KeepFragments(a.GetVertices(), a.GetVertices(), m_OwnCrossings, *other);
    // The split runs over the turned copy, but an uncrossed b is kept in its own order: a
    // counter-clockwise b wholly inside a clockwise a comes out counter-clockwise.
    KeepFragments(other->GetVertices(), bv, m_OtherCrossings, a);
    ChainFragments();
}

// Within one edge the list stays sorted by distance, but edges may be mixed: a crossing on edge 0
// found after one on edge 2 goes to the end. The point is compared with the whole list, so one
// found with equal coordinates on two neighbouring edges is kept for the first only.
void CGeoClipper::InsertByDistance(std::vector<Crossing>& list, int32_t edge, const CGeoPoint& p,
                                   const CGeoPoint& edgeStart) {
    const double distance = p.GetDistance(edgeStart);
    for (const Crossing& e : list)
        if (e.Point.X == p.X && e.Point.Y == p.Y) return;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->Edge == edge && it->Distance > distance) {
            list.insert(it, Crossing{edge, p, distance});
            return;
        }
    }
    list.push_back(Crossing{edge, p, distance});
}

void CGeoClipper::FindCrossings(const CGeoOutline& a, const CGeoOutline& s) {
    m_OwnCrossings.clear();
    m_OtherCrossings.clear();
    if (a.GetCount() < 2 || s.GetCount() < 2) return;
    if (!CGeoSegment{a.GetBoxMin(), a.GetBoxMax()}.IsBoxOverlap(CGeoSegment{s.GetBoxMin(), s.GetBoxMax()}))
        return;
    const std::span<const CGeoPoint> v1 = a.GetVertices();
    const std::span<const CGeoPoint> v2 = s.GetVertices();
    const std::vector<CGeoSegment>& boxes1 = a.GetEdgeBoxes();
    const std::vector<CGeoSegment>& boxes2 = s.GetEdgeBoxes();
    // Edges whose boxes keep apart do not meet: IntersectSegments would
    // answer so first. Every edge of s lies within s's box.
    auto apart = [](const CGeoSegment& a, const CGeoSegment& b) {
        return b.A.X > a.B.X || b.B.X < a.A.X || b.A.Y > a.B.Y || b.B.Y < a.A.Y;
    };
    const CGeoSegment box2{s.GetBoxMin(), s.GetBoxMax()};
    std::array<CGeoPoint, 2> found;
    for (size_t k = 0; k + 1 < v1.size(); ++k) {
        const CGeoPoint& a1 = v1[k];
        const CGeoPoint& b1 = v1[k + 1];
        if (a1.X == b1.X && a1.Y == b1.Y) continue;
        const CGeoSegment s1{a1, b1};
        const CGeoSegment& box1 = boxes1[k];
        if (apart(box1, box2)) continue;
        for (size_t j = 0; j + 1 < v2.size(); ++j) {
            if (apart(box1, boxes2[j])) continue;
            const CGeoPoint& a2 = v2[j];
            const CGeoPoint& b2 = v2[j + 1];
            if (a2.X == b2.X && a2.Y == b2.Y) continue;
            int count = 0;
            if (!IntersectSegments(s1, CGeoSegment{a2, b2}, found, count)) continue;
            // Overlapping edges give two points. Each goes into both lists, with its distance
            // along the respective edge, so the fragments of both outlines end on identical
            // coordinates and can be chained.
            for (int f = 0; f < count; ++f) {
                InsertByDistance(m_OwnCrossings, static_cast<int32_t>(k), found[f], a1);
                InsertByDistance(m_OtherCrossings, static_cast<int32_t>(j), found[f], a2);
            }
        }
    }
}

void CGeoClipper::KeepFragments(std::span<const CGeoPoint> outline, std::span<const CGeoPoint> whole,
                                std::vector<Crossing>& crossings, const CGeoOutline& against) {
    // This is tested before SplitAtCrossings drops crossings at the outline's ends; if none remain
    // then, the split gives the whole outline as one run.
    if (!crossings.empty()) {
        SplitAtCrossings(outline, crossings);
        for (const Run& r : m_Split)
            KeepIfInside(r, against);
        return;
    }
    // Without crossings the outline is classified whole, as a copy of whole.
    m_Fragments.assign(whole.begin(), whole.end());
    KeepIfInside(Run{0, m_Fragments.size()}, against);
}

void CGeoClipper::SplitAtCrossings(std::span<const CGeoPoint> v, std::vector<Crossing>& crossings) {
    m_Fragments.clear();
    m_Split.clear();
    const size_t n = v.size();
    if (n == 0) return;

    // A crossing at the outline's own start or end would only split off an
    // empty fragment.
    const CGeoPoint& first = v.front();
    const CGeoPoint& last = v.back();
    const int32_t lastEdge = static_cast<int32_t>(n) - 2;
    std::erase_if(crossings, [&](const Crossing& x) {
        return (x.Edge == 0 && x.Point.GetDistance(first) <= GeoTolerance) ||
               (x.Edge == lastEdge && x.Point.GetDistance(last) <= GeoTolerance);
    });

    // The crossings of each edge are taken in their list order: sorted by
    // edge, in place (there are few), keeping that order within an edge.
    m_Order.resize(crossings.size());
    for (size_t k = 0; k < m_Order.size(); ++k) {
        size_t j = k;
        for (; j > 0 && crossings[m_Order[j - 1]].Edge > crossings[k].Edge; --j)
            m_Order[j] = m_Order[j - 1];
        m_Order[j] = k;
    }

    size_t begin = 0;
    m_Fragments.push_back(first);
    size_t next = 0;
    for (size_t i = 0; i < n; ++i) {
        // Each crossing is written twice, ending one run and starting the next: vertices v0, v1,
        // v2 with a crossing x on edge 0 give v0, x, x, v1, v2 and the runs 0 to 2 and 2 to 5,
        // ends not included.
        while (next < m_Order.size() && crossings[m_Order[next]].Edge == static_cast<int32_t>(i)) {
            const CGeoPoint& x = crossings[m_Order[next++]].Point;
            m_Fragments.push_back(x);
            m_Split.push_back({begin, m_Fragments.size()});
            begin = m_Fragments.size();
            m_Fragments.push_back(x);
        }
        if (i < n - 1) m_Fragments.push_back(v[i + 1]);
    }
    // The last run ends at the outline's closing vertex, where the first began; if both are kept,
    // ChainFragments joins them again.
    m_Split.push_back({begin, m_Fragments.size()});
}

void CGeoClipper::KeepIfInside(Run fragment, const CGeoOutline& against) {
    const int16_t c = ClassifyFragment(fragment, against);
    // Pieces on the border are kept too, otherwise a shared edge would be missing from the part.
    if (c != GEO_INSIDE && c != GEO_BOUNDARY) return;
    const size_t begin = m_KeptPoints.size();
    // The points are copied because splitting the second outline overwrites m_Fragments.
    m_KeptPoints.insert(m_KeptPoints.end(), m_Fragments.begin() + static_cast<std::ptrdiff_t>(fragment.begin),
                        m_Fragments.begin() + static_cast<std::ptrdiff_t>(fragment.end));
    m_Kept.push_back({begin, m_KeptPoints.size()});
}

int16_t CGeoClipper::ClassifyFragment(Run fragment, const CGeoOutline& against) const {
    const std::span<const CGeoPoint> pts =
        std::span<const CGeoPoint>(m_Fragments).subspan(fragment.begin, fragment.end - fragment.begin);
    return geo_walks::ClassifyFragment(
        pts.size(), [&](size_t k) -> const CGeoPoint& { return pts[k]; },
        [&](const CGeoPoint& p) { return Classify(against, p); });
}

// Takes each free fragment as a start and appends later ones that begin at the chain's end, until
// the chain closes. If it cannot close, its fragments are released for later starts, but not the
// start itself, as scans look only at higher indices.
void CGeoClipper::ChainFragments() {
    const size_t m = m_Kept.size();
    if (m == 0) return;
    enum : uint8_t { Free, Taken, Used };
    m_State.assign(m, Free);
    auto fragment = [&](size_t g) {
        return std::span<const CGeoPoint>(m_KeptPoints)
            .subspan(m_Kept[g].begin, m_Kept[g].end - m_Kept[g].begin);
    };
    for (size_t first = 0; first < m; ++first) {
        if (m_State[first] != Free) continue;
        m_Chain.clear();
        m_Taken.assign(1, first);
        m_State[first] = Taken;
        AppendSkippingRepeats(m_Chain, fragment(first));

        bool closed = IsClosed(m_Chain);
        bool givenUp = m_Chain.empty();
        // Every scan that does not give up takes at least one free
        // fragment, so m scans are the most a chain can need.
        for (size_t scans = 0; !closed && !givenUp; ++scans) {
            if (scans >= m) {
                givenUp = true;
                break;
            }
            bool appended = false;
            // One scan may not do. For the squares (0,0)-(10,10) and (5,5)-(15,15), both
            // counter-clockwise from the lower left, the kept pieces are 0: (10,5), (10,10),
            // (5,10); 1: (5,5), (10,5); 2: (5,10), (5,5). The first scan passes 1 and takes 2, the
            // second takes 1 and closes the part.
            for (size_t g = first + 1; g < m && !closed; ++g) {
                if (m_State[g] != Free) continue;
                const std::span<const CGeoPoint> gv = fragment(g);
                if (gv.empty()) continue;
                if (!SameWithinTolerance(gv.front(), m_Chain.back())) continue;
                AppendSkippingRepeats(m_Chain, gv);
                m_State[g] = Taken;
                m_Taken.push_back(g);
                appended = true;
                closed = IsClosed(m_Chain);
            }
            if (!closed && !appended) givenUp = true;
        }

        if (givenUp) {
            for (size_t t : m_Taken)
                m_State[t] = Free;
            continue;
        }
        for (size_t t : m_Taken)
            m_State[t] = Used;
        // A line run forth and back has area 0, so outlines that merely touch along an edge give
        // no part. The fragments stay used even when the chain is dropped.
        if (m_Chain.size() > 2 && SignedArea(m_Chain) != 0.0 && !IsInResult()) {
            const size_t begin = m_Points.size();
            m_Points.insert(m_Points.end(), m_Chain.begin(), m_Chain.end());
            m_Parts.push_back({begin, m_Points.size()});
        }
    }
}

bool CGeoClipper::IsInResult() const {
    // Where both outlines run along the same boundary, both keep their copy
    // of it, and the copies chain into the same outline twice.
    const std::span<const CGeoPoint> ring = Ring(m_Chain);
    for (int i = 0; i < GetCount(); ++i) {
        // The closing point is left out on both sides, since a copy starting at another vertex
        // repeats a different one.
        const std::span<const CGeoPoint> other = Ring(GetPart(i));
        if (geo_walks::IsSameOutline(
                ring.size(), [&](size_t k) -> const CGeoPoint& { return ring[k]; }, other.size(),
                [&](size_t k) -> const CGeoPoint& { return other[k]; }))
            return true;
    }
    return false;
}
