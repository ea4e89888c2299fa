// One piece of a stroke or of an object outline between two cut points, with
// the links to the segments that meet it at either end and cached measures.
#pragma once

#include <cstdint>
#include <list>

#include "geometry/PPoint.h"
#include "geometry/TimeStamp.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

class CStroke;
class CSObject;

// A link at a segment end: the index of the connected segment in its object's
// segment array, and its point next to the shared node.
struct SegmentLink {
    int32_t Index = 0;
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const SegmentLink&) const = default;
};
using SegmentLinkList = std::list<SegmentLink>;

class CSegment {
public:
    CSegment() = default;
    // Like assignment: the joined mark and the short flag start at 0.
    CSegment(const CSegment& other);
    // Moves keep every member, so a growing container loses nothing.
    CSegment(CSegment&& other) noexcept = default;
    // Leaves the joined mark and the short flag as they are.
    CSegment& operator=(const CSegment& other);
    ~CSegment() = default;

    // Circle at the first point, the polyline, diagonal cross at the last.
    // False when the pen could not be made (nothing drawn).
    bool Draw(Canvas& dc, Color color);
    void Offset(CPoint offset);
    CPoint GetHeadPoint(int offset) const;
    CPoint GetTailPoint(int offset) const;
    void RemoveConnection(int index);
    void ResetAttributes();
    int CleanSegment(int report);
    CRect GetBoundingRect();
    void Reverse();
    void AddSegment(const CSegment& other);
    void AddSegment(const CSegment* other);
    void InsertBefore(const CSegment& other);
    CPoint GetCentroid();
    int GetCount() const { return static_cast<int>(m_PointList.size()); }
    double GetArea();
    bool IsConnectedTo(int index) const;
    double GetMinTime();
    void GetMinMaxTime();
    double GetLength();
    int GetSegmentType();
    // 0 not along, 1 the same ends, 2 other lies along this segment.
    int CompareSegment(const CSegment& other) const;
    void MarkShort(double a, double b);

    int32_t m_Joined = 0; // handled by the super-segment joining; not copied
    int32_t m_Short = 0;  // set by MarkShort; not copied
    int32_t m_Number = 0;
    // -1 untyped, 0 free, 1 linked at one end, 2 self-closed, 3 linked at
    // both ends; the object segmentation also uses 5, 6 and 99 (retired).
    int32_t m_Type = -1;
    int32_t m_Orientation = 0;
    double m_Length = 0.0;
    double m_Area = 0.0;
    CTimeStamp m_MinTime;
    CTimeStamp m_MaxTime;
    CStroke* m_pStroke = nullptr;  // the stroke it was cut from; not owned
    CSObject* m_pObject = nullptr; // the owning object; not owned
    CRect m_Rect;
    CPoint m_Centroid;
    PPointList m_PointList;
    SegmentLinkList m_HeadList;
    SegmentLinkList m_TailList;
};
