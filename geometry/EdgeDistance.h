// The least distance of a point to the edges of a point list, and the box
// test that passes over the edges that cannot come nearer than a distance
// already found.
#pragma once

#include <algorithm>

#include "geometry/PPoint.h"
#include "platform/Types.h"

class CSElement;

namespace EdgeDistance {

// The squared distance from p to the box of edge a-b. The box distance
// bounds the edge's distance from below, less the up to 0.71 units that the
// rounded perpendicular foot may gain.
inline double BoxDistanceSquared(CPoint p, double minX, double minY, double maxX, double maxY) {
    const double x = p.x, y = p.y;
    const double dx = x < minX ? minX - x : (x > maxX ? x - maxX : 0.0);
    const double dy = y < minY ? minY - y : (y > maxY ? y - maxY : 0.0);
    return dx * dx + dy * dy;
}

inline double BoxDistanceSquared(CPoint p, CPoint a, CPoint b) {
    return BoxDistanceSquared(p, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                              std::max(a.y, b.y));
}

// Whether an edge whose box lies that far from the point is farther than
// best: only beyond one unit more, which leaves every least distance as it is.
inline bool Beyond(double boxSquared, double best) {
    const double limit = best + 1.0;
    return boxSquared > limit * limit;
}

// The least distance of p to the edges of the list, from best on: an edge is
// taken only when strictly nearer.
double PointToEdges(const PPointList& pts, CPoint p, double best);

} // namespace EdgeDistance

// The least distance of the point to the element's edges; UndefinedDistance,
// after a message, for a null element or one of fewer than two points.
double GetMinDistance(const CSElement* element, CPoint point);
