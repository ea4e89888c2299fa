// The base of the analysed geometry of a sketch object (lines and regions):
// an ordered point list with cached length, rectangle and turning statistics,
// and the element-level queries of the analysis and the relations. A region's
// outline is closed: its last point repeats the first.
#pragma once

#include <cstdint>
#include <iterator>

#include "geometry/PPoint.h"
#include "geometry/TMBR.h"
#include "platform/Types.h"

class CSegment;

class CSElement {
public:
    // A place in the point list; the list's end is the null position.
    using POSITION = PPointList::iterator;

    CSElement() = default;
    CSElement(const CSElement&) = default;
    CSElement(CSElement&&) = default;
    CSElement& operator=(const CSElement&) = default;
    CSElement& operator=(CSElement&&) = default;

    virtual ~CSElement() = default;
    virtual void Offset(CPoint offset);
    // Takes the points, the cached rectangle and the length of other.
    virtual void GetGeometry(const CSElement& other);

    // Hooks for the region element: its orientation member, which turns with
    // the points, and its polygon copy of the points, which follows them.
    virtual int32_t* GetRegionOrientation() { return nullptr; }
    virtual void UpdatePointArray() {}

    // Points, length, rectangle, turning statistics and inner flag; not the type.
    void CopyElement(const CSElement* other);
    void AppendSegment(const CSegment& segment);
    void AddPoint(CPoint point);
    int Clean(int report);
    void Reverse();
    void ResetGeometry();
    // Forgets the measures cached from the points (length, rectangle,
    // turning statistics). Everything that changes the points calls it, so
    // a measure taken later is that of the points as they are.
    void PointsChanged();
    void SetPointMark(bool set);
    void SetPenSize(int penSize);

    POSITION GetHeadPosition() { return m_PointList.begin(); }
    POSITION GetTailPosition() {
        return m_PointList.empty() ? m_PointList.end() : std::prev(m_PointList.end());
    }
    bool IsNullPosition(POSITION pos) const { return pos == m_PointList.end(); }
    // The point at pos; GetNext and GetPrev move pos on (to the null position
    // past either end). A null position is reported and answers a default point.
    PPoint GetNext(POSITION& pos);
    PPoint GetAt(POSITION pos);
    PPoint GetPrev(POSITION& pos);
    // Second point from the head or the tail.
    PPoint& GetSecondHead();
    PPoint& GetSecondTail();
    // 1 with the neighbours of P, 0 when there are none; a line answers 2 at
    // its first and 3 at its last point.
    int GetNeighbours(CPoint p, CPoint& previous, CPoint& next);

    double GetLength();
    // The tight rectangle inflated by 20; the cache keeps the tight one.
    CRect GetBoundingRect() const;
    TMBRRecord GetTMBR();
    double GetTMBRRatio();
    double GetAngularSum(int recompute);
    int GetDirChangeCount(int recompute);
    int GetAbsDirChangeCount(int recompute);
    int GetPerpAngleCount(int recompute);
    double GetDirChangeSum(int recompute);

    bool IsContained(const PPointList& list) const;
    bool HasPoint(CPoint p) const;
    bool HasEdge(CPoint p, CPoint q) const;
    // Mode non-zero over the points, 0 over the edges; -1 without points.
    double GetMinDistance(CPoint p, int mode) const;
    double GetMinDistance(CPoint p, int mode, CPoint& nearest) const;
    CPoint GetClosestOutlinePoint(CPoint p, double& distance) const;
    int IntersectSegment(CPoint a, CPoint b, CPoint& out) const;
    bool IsPartOfBoundary(CPoint p, int mode);
    void InsertIntersections(CSElement* other);

    // -1 none, 1 line, 4 region.
    int32_t m_Type = -1;
    int32_t m_DirChangeCount = 0;
    int32_t m_AbsDirChangeCount = 0; // turns sharper than DirChangeTreshold
    int32_t m_PerpAngleCount = 0;    // turns within PerpTolerance of a right angle
    double m_Length = 0.0;
    // |signed turning sum|; 0 means the turning statistics are not computed.
    double m_DirChangeSum = 0.0;
    double m_AngularSum = 0.0;
    int32_t m_Inner = 0; // lies inside another element of its object
    // Tight; empty means not computed.
    mutable CRect m_Rect;
    PPointList m_PointList;

private:
    PPoint m_NoPoint; // answered by reference when there is no such point
};
