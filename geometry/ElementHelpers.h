// Point-list functions that work on whole elements: the parallel outline, the
// convex hull as an element, and the split of an element's length at a vertex.
#pragma once

#include <span>
#include <vector>

#include "geometry/Element.h"
#include "geometry/PPoint.h"
#include "platform/Types.h"

// Parallel outline of the closed outline source at distance (positive
// outward) into target. The source is cleaned and, when it runs
// counter-clockwise (y up), reversed first: pass a copy to keep it. Nothing
// happens for a source of 2 points or fewer; distance 0 copies the source.
// A corner whose offset edges meet more than 4 distances from the outline's
// vertex is cut off at the ends of the two offset edges (a bevel), so the
// outline stays within 4 distances of the source.
void OffsetOutline(CSElement& source, CSElement& target, double distance);

// An outline made ready for moving as OffsetOutline makes its source ready:
// its points, and the length and the slope dy / dx (0 for an edge along an
// axis) of each edge (from points[k] to points[k + 1]).
struct PreparedOutline {
    std::vector<CPoint> points;
    std::vector<double> lengths;
    std::vector<double> slopes;
};
// Cleans source and turns it as OffsetOutline does, and takes its points.
void PrepareOutline(CSElement& source, PreparedOutline& out);
// The points OffsetOutline gives a prepared outline of 2 points or more:
// its corners, then the first repeated (nothing for distance 0).
void OffsetOutlinePoints(const PreparedOutline& outline, double distance, std::vector<CPoint>& out);
// The convex hull of the prepared outline moved by distance, as
// ConvexHullToElement makes it of OffsetOutline's points when there are
// more than 2 (else those points themselves), into out: each point with a
// zero time, pen size 0 and PF_LINETO, in the nodes out has as far as they
// go.
void OffsetOutlineHull(const PreparedOutline& outline, double distance, PPointList& out);
// The same points, in the same order, as a plain array.
void OffsetOutlineHullPoints(const PreparedOutline& outline, double distance, std::vector<CPoint>& out);
// Even-odd test of a point given in doubles against an outline of at least
// three points, closed by its first point; a point on the outline may test
// either way.
bool IsPointInOutline(const PPointList& outline, double x, double y);
bool IsPointInOutline(std::span<const CPoint> outline, double x, double y);
// The point lies on an edge of the outline (closed by its first point).
bool IsPointOnOutline(const PPointList& outline, const CPoint& p);
// The convex hull of list becomes element's point list (lists of more than
// 2 points only; list itself may lose a repeated end point).
void ConvexHullToElement(PPointList& list, CSElement& element);
// Length of element's polyline before and after its first vertex equal to
// point; everything counts as before when no vertex is equal.
void GetLengthsAtPoint(const CSElement& element, CPoint point, double& before, double& after);
