// Walks over the vertices of a closed outline that the list-based polygons
// and the flat clipper share, so that both decide alike to the last bit. A
// walk takes the vertex count and a function from a 0-based index to the
// vertex.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "geometry/GeoPoint.h"
#include "geometry/GeoPolygon.h"

namespace geo_walks {

inline bool OnRayLine(const CGeoPoint& q, const CGeoPoint& p) {
    return std::fabs(q.Y - p.Y) <= GeoTolerance;
}

inline bool SameWithinTolerance(const CGeoPoint& a, const CGeoPoint& b) {
    return std::fabs(a.X - b.X) <= GeoTolerance && std::fabs(a.Y - b.Y) <= GeoTolerance;
}

// Where p lies against the outline of the n vertices, p being within its box.
template <class Vertex> int16_t ClassifyAmong(int n, Vertex vertex, const CGeoPoint& p) {
    if (n == 0) return GEO_OUTSIDE;

    // The walk starts after a vertex off the ray's line, so that a run of
    // vertices on the line is always met from its start and walked whole,
    // also where it wraps round the end of the list.
    int start = 0;
    while (start < n && OnRayLine(vertex(start), p))
        ++start;
    if (start == n) return GEO_BOUNDARY; // a flat outline on the ray's line, p within its box
    // k stays below 2n: the index wraps round at most twice.
    auto at = [&](int k) -> const CGeoPoint& {
        int index = start + k;
        while (index >= n)
            index -= n;
        return vertex(index);
    };

    int crossings = 0;
    int i = 1;
    while (i <= n) {
        const CGeoPoint& a = at(i - 1);
        const CGeoPoint& b = at(i);
        if (!OnRayLine(b, p)) {
            const bool reachesY =
                std::min(a.Y, b.Y) - GeoTolerance <= p.Y && p.Y <= std::max(a.Y, b.Y) + GeoTolerance;
            const bool reachesX = a.X <= p.X + GeoTolerance || b.X <= p.X + GeoTolerance;
            if (reachesY && reachesX) {
                if (std::fabs(a.X - b.X) >= GeoTolerance) {
                    auto f = [&](double x, double y) {
                        return (b.Y - a.Y) * x + (a.X - b.X) * y + (b.X * a.Y - a.X * b.Y);
                    };
                    const double fp = f(p.X, p.Y);
                    if (std::fabs(fp) < GeoTolerance) return GEO_BOUNDARY;
                    const CGeoPoint& left = a.X < b.X ? a : b;
                    const double fl = f(left.X, p.Y);
                    if ((fp > 0.0 && fl < GeoTolerance) || (fp < 0.0 && fl > -GeoTolerance)) ++crossings;
                } else {
                    if (p.X - a.X > GeoTolerance)
                        ++crossings;
                    else if (std::fabs(p.X - a.X) <= GeoTolerance)
                        return GEO_BOUNDARY;
                }
            }
            ++i;
            continue;
        }

        // b starts a run of vertices on the ray's line; the edge leaving the
        // run belongs to it. at(n) is the start vertex, off the line, so the
        // run ends within one round.
        int j = i;
        double lo = b.X;
        double hi = b.X;
        while (j < i + n && OnRayLine(at(j + 1), p)) {
            ++j;
            lo = std::min(lo, at(j).X);
            hi = std::max(hi, at(j).X);
        }
        if (p.X >= lo - GeoTolerance && p.X <= hi + GeoTolerance) return GEO_BOUNDARY;
        const CGeoPoint& after = at(j + 1);
        const bool opposite = (a.Y > p.Y) != (after.Y > p.Y);
        if (opposite && b.X < p.X) ++crossings;
        i = j + 2;
    }
    return crossings % 2 == 1 ? GEO_INSIDE : GEO_OUTSIDE;
}

// Position of a fragment of n vertices against an outline, from where
// classify places each vertex: 1 inside, 2 outside, 3 on the outline, -1 for
// an empty fragment or one that would cross the outline, 0 for an unknown
// answer. Two vertices both on the outline are decided by their midpoint.
template <class Vertex, class Classify> int16_t ClassifyFragment(size_t n, Vertex vertex, Classify classify) {
    if (n == 0) return -1;
    int in = 0, out = 0, on = 0;
    for (size_t k = 0; k < n; ++k) {
        switch (classify(vertex(k))) {
        case GEO_INSIDE:
            ++in;
            break;
        case GEO_OUTSIDE:
            ++out;
            break;
        case GEO_BOUNDARY:
            ++on;
            break;
        default:
            return 0;
        }
    }
    if (out > 0) {
        if (on == 0) return in == 0 ? GEO_OUTSIDE : -1;
        if (in == 0) return GEO_OUTSIDE;
        return in < out ? GEO_OUTSIDE : GEO_INSIDE;
    }
    if (in > 0) return GEO_INSIDE;
    if (n == 2) {
        CGeoPoint mid;
        GetMidPoint(vertex(0), vertex(1), mid);
        const int16_t c = classify(mid);
        return (c == GEO_INSIDE || c == GEO_OUTSIDE || c == GEO_BOUNDARY) ? c : 0;
    }
    return GEO_BOUNDARY;
}

// Same vertices in the same cyclic order, in either direction and from any
// start.
template <class VertexQ, class VertexR> bool IsSameOutline(size_t n, VertexQ q, size_t rn, VertexR r) {
    if (n == 0 || rn != n) return false;
    for (size_t s = 0; s < n; ++s) {
        if (!SameWithinTolerance(q(0), r(s))) continue;
        bool forward = true, backward = true;
        for (size_t k = 1; k < n && (forward || backward); ++k) {
            forward = forward && SameWithinTolerance(q(k), r((s + k) % n));
            backward = backward && SameWithinTolerance(q(k), r((s + n - k) % n));
        }
        if (forward || backward) return true;
    }
    return false;
}

// The n points are an axis-parallel rectangle: five, the last repeating the
// first, each edge along an axis and of some length, turning at every point.
template <class X, class Y> bool IsAxisRectangle(size_t n, X x, Y y) {
    if (n != 5 || x(4) != x(0) || y(4) != y(0)) return false;
    auto along = [&](size_t k, bool alongX) {
        return alongX ? y(k) == y(k + 1) && x(k) != x(k + 1) : x(k) == x(k + 1) && y(k) != y(k + 1);
    };
    const bool first = along(0, true);
    return along(0, first) && along(1, !first) && along(2, first) && along(3, !first);
}

} // namespace geo_walks
