// Functions on whole point lists and rectangles: thinning, signed area,
// point in polygon, rectangle tests, bounding rectangles, segment buffers,
// ordering of points along a direction and the continuation tests of lines.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/Geometry.h"
#include "geometry/PPoint.h"
#include "platform/Types.h"

// Working record of the thinning: one per point.
struct SimplifyEntry {
    int32_t x = 0;
    int32_t y = 0;
    int keep = 0; // 1 = keep
};

// Thins list in place with the tolerance Tolerance1 (mode 1) or Tolerance2
// (any other mode) and answers the new count. Lists of up to 3 points stay.
int SimplifyPointList(PPointList& list, int mode);
// The same thinning with an explicit tolerance; a negative one counts as 0.
int SimplifyPointListWithTolerance(PPointList& list, double tolerance);
// Largest distance of the entries strictly between start and end from the
// chord entries[start]-entries[end]; index receives the first entry that
// reaches it. 0 when no entry lies between (index untouched).
double GetMaxDeviation(int start, int end, const std::vector<SimplifyEntry>& entries, int& index);

// The positions of the points, in order (for drawing them as a polyline).
std::vector<CPoint> PointPositions(const PPointList& list);

// Drops every point at the position of the point before it; a dropped
// point's flag is merged into the one kept.
void MergeRepeatedPoints(PPointList& list);

// Signed shoelace area, the list closed for the purpose: positive for a
// clockwise outline with y up. 0 with a message for an empty list.
double GetArea(const PPointList& list);
double GetArea(std::span<const CPoint> points);

// Smallest rectangle (min x, min y, max x, max y) of the points, also stored
// in rect; a zero rectangle with a message for an empty list.
CRect GetBoundRect(CRect& rect, const PPointList& list);
CRect GetBoundRect(CRect& rect, const CPointList& list);

// Copies the points of a list of at least 3 into array (y negated when
// negateY is set) and answers true; shorter lists answer false and leave
// array empty.
bool ListInArray(const PPointList& list, std::vector<PtArray>& array, bool negateY);
bool ListInArray(const CPointList& list, std::vector<PtArray>& array, bool negateY);

// Even-odd test with a half-open crossing rule; 0 for fewer than 3 points.
int IsPointInPolygon(std::span<const PtArray> polygon, int32_t x, int32_t y);
// Inside the normalised rectangle, edges included.
bool IsPointInRect(const CPoint& point, const CRect& rect);
// Within the box of segment a-b widened by the geometric tolerance.
bool IsInSegmentBox(const CPoint& a, const CPoint& b, const CPoint& point);
// inner lies within outer (both normalised per axis), edges included.
bool IsRectInside(const CRect& inner, const CRect& outer);
// Common rectangle of the normalised a and b; all zero when they do not intersect.
void GetIntersectRect(CRect& result, const CRect& a, const CRect& b);
// Rectangles that only touch do not intersect.
bool IsRectIntersect(const CRect& a, const CRect& b);

// Corners of a buffer around segment a-b: p1 left and p2 right of a, p3 left
// and p4 right of b (seen along a -> b). A distance that is not positive
// puts the end point itself in its place. All zero when a = b or all
// distances are 0.
void GetSegmentBuffer(const CPoint& a, const CPoint& b, double d1, double d2, double d3, double d4,
                      CPoint& p1, CPoint& p2, CPoint& p3, CPoint& p4);
// The points step units inside each end of a-b along its dominant axis.
void GetEndOffsetPoints(const CPoint& a, const CPoint& b, std::array<CPoint, 2>& result, int step);
// Puts the points one unit inside each end of every edge into the list;
// answers the count (0 for fewer than 2 points).
int AddVertexNeighbours(PPointList& list);
int AddVertexNeighbours(std::vector<CPoint>& list);
// Inserts point after the last point that lies before it in the running
// direction of the list's last two points; dropped when there is none.
void InsertPointSorted(PPointList& list, const PPoint& point);
// Stable ordering of the points along the direction from -> to.
void SortPointList(const CPoint& from, const CPoint& to, PPointList& list);
void SortPointList(const CPoint& from, const CPoint& to, CPointList& list);

// 0 when the crossing lies in the middle part of the stroke (farther than
// VectIntPercentage of length from both ends), else 1; 0 for an empty list.
int CheckIntSectLocation(const PPointList& list, const CPoint& point, const CPoint& crossing, double length);
// b-c is short enough and turns from a-b by at most maxAngle.
int IsVectorContinuation(const CPoint& a, const CPoint& b, const CPoint& c, double maxAngle,
                         double maxDistance);
int IsSegmentContinuation(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d,
                          double maxSegmentAngle, double maxAngle, double maxDistance);
