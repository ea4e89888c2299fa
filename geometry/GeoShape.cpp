/*
 * Keeps a shape's vertices together with their bounding box, finds where two outlines cross, and
 * cuts an outline into fragments at those crossings. FindOutlineIntersections records each
 * crossing with the index of its edge and the distance from that edge's start, and
 * MergeIntersections walks the outline by those indexes. The vertices must therefore not change
 * between the two calls, and each crossing list fits only its own outline.
 */
#include "geometry/GeoShape.h"

#include <algorithm>
#include <new>

bool CGeoShape::AddVertex(std::shared_ptr<CGeoPoint> point) {
    if (!point) return false;
    // Taken before the move empties the argument; the list then keeps the point alive. A refused
    // point leaves the box as it was.
    const CGeoPoint* p = point.get();
    if (!m_Vertices.AddTail(std::move(point))) return false;
    m_BoxMin.X = std::min(m_BoxMin.X, p->X);
    m_BoxMin.Y = std::min(m_BoxMin.Y, p->Y);
    m_BoxMax.X = std::max(m_BoxMax.X, p->X);
    m_BoxMax.Y = std::max(m_BoxMax.Y, p->Y);
    return true;
}

bool CGeoShape::AddVertex(double x, double y) {
    try {
        return AddVertex(std::make_shared<CGeoPoint>(x, y));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CGeoShape::CopyFrom(const CGeoShape& other) {
    // Coordinates first, so that copying a shape onto itself keeps them.
    std::vector<CGeoPoint> coords;
    try {
        coords.reserve(other.m_Vertices.Items().size());
        for (const auto& v : other.m_Vertices.Items())
            coords.emplace_back(v->X, v->Y);
    } catch (const std::bad_alloc&) {
        m_Vertices.RemoveAll();
        return false;
    }
    m_Vertices.RemoveAll();
    for (const auto& c : coords) {
        if (!AddVertex(c.X, c.Y)) {
            m_Vertices.RemoveAll();
            return false;
        }
    }
    return true;
}

// The pointers are borrowed and last only as long as the points do. Running out of memory reaches
// the caller as bad_alloc.
std::vector<const CGeoPoint*> CGeoShape::VertexArray() const {
    std::vector<const CGeoPoint*> out;
    out.reserve(m_Vertices.Items().size());
    for (const auto& v : m_Vertices.Items())
        out.push_back(v.get());
    return out;
}

bool CGeoShape::FindOutlineIntersections(const CGeoShape& other, CGeoPointList<CGeoVertex>& own,
                                         CGeoPointList<CGeoVertex>& others) const {
    own.RemoveAll();
    others.RemoveAll();
    // An outline without edges has no crossings, which counts as success with both lists empty.
    if (GetCount() < 2 || other.GetCount() < 2) return true;
    if (!CGeoSegment{m_BoxMin, m_BoxMax}.IsBoxOverlap(CGeoSegment{other.m_BoxMin, other.m_BoxMax}))
        return true;

    try {
        const auto v1 = VertexArray();
        const auto v2 = other.VertexArray();
        const int c1 = static_cast<int>(v1.size());
        const int c2 = static_cast<int>(v2.size());
        std::array<CGeoPoint, 2> found;
        for (int k = 0; k + 1 < c1; ++k) {
            const CGeoPoint& a1 = *v1[k];
            const CGeoPoint& b1 = *v1[k + 1];
            // An edge without length is skipped but still counted in k, so the indexes keep
            // matching the vertex array.
            if (a1.X == b1.X && a1.Y == b1.Y) continue;
            const CGeoSegment s1{a1, b1};
            for (int j = 0; j + 1 < c2; ++j) {
                const CGeoPoint& a2 = *v2[j];
                const CGeoPoint& b2 = *v2[j + 1];
                if (a2.X == b2.X && a2.Y == b2.Y) continue;
                int count = 0;
                if (!IntersectSegments(s1, CGeoSegment{a2, b2}, found, count)) continue;
                for (int f = 0; f < count; ++f) {
                    // A crossing the list already has is refused and simply dropped.
                    own.InsertByDistance(std::make_shared<CGeoVertex>(k, found[f]), a1);
                    // Each outline gets its own vertex object, since edge index and distance
                    // differ, but with equal coordinates, so that fragments of both outlines can
                    // join later.
                    others.InsertByDistance(std::make_shared<CGeoVertex>(j, found[f]), a2);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CGeoShape::MergeIntersections(CGeoPointList<CGeoVertex>& intersections,
                                   CGeoPointList<CGeoShape>& fragments) const {
    fragments.RemoveAll();
    const auto v = VertexArray();
    const int n = static_cast<int>(v.size());
    if (n == 0) return true;

    // A crossing at the outline's own start or end would only split off an
    // empty fragment.
    const CGeoPoint& first = *v.front();
    const CGeoPoint& last = *v.back();
    intersections.RemoveWhere([&](const CGeoVertex& x) {
        return (x.EdgeIndex == 0 && x.Point.GetDistance(first) <= GeoTolerance) ||
               (x.EdgeIndex == n - 2 && x.Point.GetDistance(last) <= GeoTolerance);
    });

    try {
        auto fragment = std::make_shared<CGeoShape>();
        if (!fragment->AddVertex(first.X, first.Y)) return false;
        // Each crossing is used once, so this loop ends after at most as many
        // rounds as there are crossings.
        for (int i = 0; i < n; ++i) {
            // Crossings of one edge are listed by distance, so the nearest unused one comes first.
            // An edge from (0,0) to (10,0) with crossings at 3 and 7 is cut into 0 to 3, 3 to 7
            // and 7 onwards.
            while (CGeoVertex* x = intersections.FindById(i)) {
                x->Used = 1;
                if (!fragment->AddVertex(x->Point.X, x->Point.Y)) return false;
                if (!fragments.AddTail(fragment)) return false;
                fragment = std::make_shared<CGeoShape>();
                if (!fragment->AddVertex(x->Point.X, x->Point.Y)) return false;
            }
            if (i < n - 1 && !fragment->AddVertex(v[i + 1]->X, v[i + 1]->Y)) return false;
        }
        // The last piece runs to the outline's end; when no crossing was left to split at, it is a
        // copy of the whole outline.
        if (!fragments.AddTail(fragment)) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
