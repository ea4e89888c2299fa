#include "geometry/PointList.h"

#include "document/PendrixApp.h"
#include "platform/Messages.h"

int SimplifyPointList(PPointList& list, int) {
    return static_cast<int>(list.size());
}
int SimplifyPointListWithTolerance(PPointList& list, double) {
    return static_cast<int>(list.size());
}
double GetMaxDeviation(int, int, const std::vector<SimplifyEntry>&, int&) {
    return 0;
}
double GetArea(const PPointList&) {
    return 0;
}
CRect GetBoundRect(CRect& rect, const PPointList&) {
    return rect = CRect();
}
CRect GetBoundRect(CRect& rect, const CPointList&) {
    return rect = CRect();
}
bool ListInArray(const PPointList&, std::vector<PtArray>& array, bool) {
    array.clear();
    return false;
}
bool ListInArray(const CPointList&, std::vector<PtArray>& array, bool) {
    array.clear();
    return false;
}
int IsPointInPolygon(std::span<const PtArray>, int32_t, int32_t) {
    return 0;
}
bool IsPointInRect(const CPoint&, const CRect&) {
    return false;
}
bool IsInSegmentBox(const CPoint&, const CPoint&, const CPoint&) {
    return false;
}
bool IsRectInside(const CRect&, const CRect&) {
    return false;
}
void GetIntersectRect(CRect& result, const CRect&, const CRect&) {
    result = CRect();
}
bool IsRectIntersect(const CRect&, const CRect&) {
    return false;
}
void GetSegmentBuffer(const CPoint&, const CPoint&, double, double, double, double, CPoint& p1, CPoint& p2,
                      CPoint& p3, CPoint& p4) {
    p1 = p2 = p3 = p4 = CPoint();
}
void GetEndOffsetPoints(const CPoint&, const CPoint&, std::array<CPoint, 2>& result, int) {
    result = {};
}
int AddVertexNeighbours(PPointList& list) {
    return list.size() < 2 ? 0 : static_cast<int>(list.size());
}
void InsertPointSorted(PPointList&, const PPoint&) {}
void SortPointList(const CPoint&, const CPoint&, PPointList&) {}
void SortPointList(const CPoint&, const CPoint&, CPointList&) {}
int CheckIntSectLocation(const PPointList&, const CPoint&, const CPoint&, double) {
    return 0;
}
int IsVectorContinuation(const CPoint&, const CPoint&, const CPoint&, double, double) {
    return 0;
}
int IsSegmentContinuation(const CPoint&, const CPoint&, const CPoint&, const CPoint&, double, double,
                          double) {
    return 0;
}
