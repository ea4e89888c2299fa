// One pen stroke: the time-stamped points drawn between pen down and pen up,
// with its drawing attributes and the measures the analysis reads again and
// again (length, turning sums, direction, centre, rectangle).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/Geometry.h"
#include "geometry/PPoint.h"
#include "geometry/TimeStamp.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

class CSObject;

// The points of a stroke. Every reader sees them as a list; only the stroke
// changes them, so that it forgets the measures taken from them whenever
// they change.
class StrokePoints {
public:
    using const_iterator = PPointList::const_iterator;
    using const_reverse_iterator = PPointList::const_reverse_iterator;
    using value_type = PPoint;

    operator const PPointList&() const { return m_List; }
    const PPointList& List() const { return m_List; }
    bool empty() const { return m_List.empty(); }
    size_t size() const { return m_List.size(); }
    const_iterator begin() const { return m_List.begin(); }
    const_iterator end() const { return m_List.end(); }
    const_iterator cbegin() const { return m_List.cbegin(); }
    const_iterator cend() const { return m_List.cend(); }
    const_reverse_iterator rbegin() const { return m_List.rbegin(); }
    const_reverse_iterator rend() const { return m_List.rend(); }
    const PPoint& front() const { return m_List.front(); }
    const PPoint& back() const { return m_List.back(); }

private:
    friend class CStroke;
    PPointList m_List;
};

class CStroke {
public:
    CStroke() = default;
    CStroke(CPoint startPoint, CPoint endPoint, const CTimeStamp& startTime, const CTimeStamp& endTime,
            Color color, int penSize, int strokeNumber);
    // Default construction followed by assignment, so a copy leaves
    // m_Straight and m_TimeStep at their defaults like operator= leaves them.
    CStroke(const CStroke& other);
    // Moves keep every member: a growing container must not lose the
    // members that assignment leaves behind.
    CStroke(CStroke&& other) noexcept = default;
    CStroke& operator=(const CStroke& other);
    ~CStroke() = default;

    // Takes the points and geometric measures of other, nothing else.
    void GetGeometry(const CStroke& other);
    void SetStartTime(const CTimeStamp& t) { m_StartTime = t; }
    void SetEndTime(const CTimeStamp& t) { m_EndTime = t; }
    void SetPenSize(int penSize);

    // Appends a point and widens m_Rect; the start and end points wait for
    // UpdateRect.
    void AddPoint(CPoint point, int penSize, const CTimeStamp& time);
    void UpdateRect();
    void RemoveDuplicatePoints();
    void SimplifyElement(int mode);
    void RemoveMarkedPoints();
    // The cut marks a segmentation left on the drawn points: every point
    // between the ends loses PF_NODE and the stroke-end flags, so the next
    // segmentation starts from the stroke as drawn.
    void ClearCutPoints();
    void TrimClosedEnd();
    void FillMissingTimes();
    void Offset(CPoint offset);
    // An empty list is refused with a message.
    void ExchangePtList(const PPointList& points);

    // The changes of single points. Each one that adds, takes out or moves
    // a point forgets the cached measures; the flags, times and pen sizes
    // enter no measure. The ends and the rectangle wait for UpdateRect.
    using PointIt = StrokePoints::const_iterator;
    PointIt InsertPoint(PointIt before, const PPoint& point);
    PointIt ErasePoint(PointIt at);
    void PushFront(const PPoint& point);
    void PushBack(const PPoint& point);
    void MovePoint(PointIt at, CPoint to);
    // The points replaced as they stand, without the rectangle's update.
    void SetPoints(PPointList points);
    int32_t& FlagOf(PointIt at);
    int32_t& FrontFlag() { return m_PointList.m_List.front().Flag; }
    int32_t& BackFlag() { return m_PointList.m_List.back().Flag; }
    void SetTime(PointIt at, const CTimeStamp& time);

    // Stroke segmentation (StrokeSegmentation.cpp): marks with PF_NODE the
    // places where the drawing is cut, inserting PF_REMOVE points for
    // crossings and for ends snapped onto a stroke. A null list stands for
    // the strokes of this stroke's own object.
    void GetSegments(const std::vector<CStroke*>* strokes);
    // flag 2 the start, 4 the end.
    int CloseToInterSect(int flag);
    double GetInnerDist(CPoint p, CPoint q) const;
    int PreviousSelfIntersection() const;
    int FindVectorIntersection();
    int InsertPointAfter(const PPoint& x, CPoint p);

    // Cached measures; a cache of 0 means "not computed", so a true 0 is
    // computed again at each call. Every change of the points (a point
    // inserted, taken out or moved) forgets them, so a stroke gives the
    // measures of its points as they are, however they came to be.
    double GetLength();
    int GetDirChangeCount();
    double GetDirChangeSum();
    double GetSignedDirChangeSum();
    double GetDirection();
    CPoint GetCenter();
    CRect GetHitRect();
    bool IsValidStroke();
    // Side 0 top, 1 bottom, 2 left, 3 right.
    CPoint GetExtremePoint(int side) const;

    bool IsNear(CPoint point) const;
    // -1 for a stroke without points.
    double GetDistance(CPoint point, bool byPoints) const;
    bool HasPointInRect(const CRect& rect) const;
    // polygon holds the y-negated outline that ListInArray makes on request.
    bool IsInsidePolygon(std::span<const PtArray> polygon) const;

    void Draw(Canvas& dc);
    // For printing: coordinates scaled by zoom, truncated, then moved by origin.
    void Draw(Canvas& dc, Color color, int width, double zoom, CPoint origin);
    void DrawHighlighted(Canvas& dc, Color color, int width);
    // The growing stroke and its rubber segment to (x, y) in the transient
    // mix: drawing the same thing twice takes it away again. NoPoint as
    // (x, y) draws no rubber segment.
    void XORDraw(Canvas& dc, Color color, int width, int x, int y);
    // The device rectangle the view must repaint for this stroke; empty for
    // a stroke without points.
    CRect GetInvalidRect(const Mapping& mapping);

    int32_t m_Kind = 0;
    int32_t m_Simplified = 0;
    int32_t m_State = 0;
    int32_t m_PenSize = 0;
    int32_t m_DirChangeCount = 0;
    int32_t m_Straight = 0;
    int32_t m_StrokeNumber = 0;
    int32_t m_ObjectNumber = 0;
    double m_Length = 0.0;
    double m_DirChangeSum = 0.0;
    double m_SignedDirChangeSum = 0.0;
    double m_Direction = 0.0;
    double m_TimeStep = 0.01; // seconds, for points whose time is missing
    CPoint m_StartPoint;
    CPoint m_EndPoint;
    CPoint m_Center;
    // Empty at first (right < left), so the first point replaces it; the
    // values bound the sheet (x 0..20000, y -20000..0).
    CRect m_Rect{20000, 0, 0, -20000};
    CTimeStamp m_StartTime;
    CTimeStamp m_EndTime;
    Color m_Color = 0;
    CSObject* m_pObject = nullptr; // the owning object; not owned
    StrokePoints m_PointList;      // changed only through the members above

private:
    // Whether the cached measures were taken from these points (or came
    // with them in a copy). A measure set from outside before that counts
    // for nothing: the first reading takes the measures from the points.
    bool m_Measured = false;
    // The list for the stroke's own changes; each caller forgets the
    // measures when it adds, takes out or moves a point.
    PPointList& Points() { return m_PointList.m_List; }
    PPointList::iterator Writable(PointIt at) { return Points().erase(at, at); }
    void ForgetMeasures();
    // Called by every reading of a cached measure.
    void KeepMeasuresCurrent();
};
