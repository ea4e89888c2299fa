// Convex outlines for the Delaunay mesh tests and benchmarks: the hull of a
// point cloud and the strict inside test, with the orientation evaluated in
// Real (double, or long double where the caller wants the extra precision).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "relations/DelaunayMesh.h"

template <class Real = double> Real ConvexOrient(const CPoint2& a, const CPoint2& b, const CPoint2& c) {
    return (static_cast<Real>(b.x) - a.x) * (static_cast<Real>(c.y) - a.y) -
           (static_cast<Real>(b.y) - a.y) * (static_cast<Real>(c.x) - a.x);
}

// Counter-clockwise hull (monotone chain); collinear points are dropped.
template <class Real = double> std::vector<CPoint2> ConvexHullOf(std::vector<CPoint2> p) {
    std::sort(p.begin(), p.end(),
              [](const CPoint2& a, const CPoint2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<CPoint2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && ConvexOrient<Real>(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && ConvexOrient<Real>(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// q strictly left of every edge of the counter-clockwise hull.
template <class Real = double> bool StrictlyInsideHull(const std::vector<CPoint2>& hull, const CPoint2& q) {
    for (size_t i = 0; i < hull.size(); ++i)
        if (ConvexOrient<Real>(hull[i], hull[(i + 1) % hull.size()], q) <= 0) return false;
    return true;
}
