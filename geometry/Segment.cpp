/*
 * Edits, joins, compares and measures a run of points that can be linked to other segments at its
 * head and tail. The measuring methods work on demand and keep their result in the segment; 0, an
 * empty rectangle or a centroid of (0, 0) stands for "not computed yet". Code that changes the
 * points must therefore clear these values, as the joining methods do through ForgetJoinedState.
 * The type comes from the end points first and from the two link lists otherwise. Problems such as
 * an empty list are reported with a message and a neutral result, not with an exception.
 */
#include "geometry/Segment.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "geometry/DrawHelpers.h"
#include "geometry/Geometry.h"
#include "geometry/PointList.h"
#include "platform/Messages.h"
#include "settings/Settings.h"

namespace {

// Compares coordinates only; time, flags and pen size may differ between two points that count as
// the same.
bool SamePosition(const PPoint& a, const PPoint& b) {
    return a.X == b.X && a.Y == b.Y;
}

// The point offset places into [first, last) (size points), the last one for
// an offset past the end; {0, 0} with a message for no points or a negative
// offset.
template <class It>
CPoint PointFromEnd(It first, It last, size_t size, int offset, const char* noPoints, const char* negative) {
    // Must come first: std::prev(last) below needs at least one point.
    if (first == last) {
        ShowMessage(noPoints);
        return {0, 0};
    }
    if (offset < 0) {
        ShowMessage(negative);
        return {0, 0};
    }
    // With reverse iterators "last" is the first point of the stroke: for 4 points, tail offset 1
    // gives the third point and tail offset 9 gives the first.
    if (static_cast<size_t>(offset) >= size) return std::prev(last)->Pt();
    return std::next(first, offset)->Pt();
}

} // namespace

CSegment::CSegment(const CSegment& other) {
    *this = other;
}

CSegment& CSegment::operator=(const CSegment& other) {
    // The measures are copied together with the points they were taken from, so the copy need not
    // compute them again. The stroke and object pointers are shared, not cloned.
    if (this == &other) return *this;
    m_pStroke = other.m_pStroke;
    m_pObject = other.m_pObject;
    m_Number = other.m_Number;
    m_Type = other.m_Type;
    m_Rect = other.m_Rect;
    m_Centroid = other.m_Centroid;
    m_MinTime = other.m_MinTime;
    m_MaxTime = other.m_MaxTime;
    m_Length = other.m_Length;
    m_Area = other.m_Area;
    m_Orientation = other.m_Orientation;
    m_PointList = other.m_PointList;
    m_HeadList = other.m_HeadList;
    m_TailList = other.m_TailList;
    return *this;
}

bool CSegment::Draw(Canvas& dc, Color color) {
    Pen pen;
    // A refused pen abandons this drawing only; the program goes on.
    if (!dc.CreatePen(PenStyle::Solid, 0, color, pen)) {
        ShowMessage("Pen creation failed in CSegment::Draw!");
        return false;
    }
    // The former pen is kept so that it can go back into the canvas before the local pen goes out
    // of scope.
    const Pen old = dc.SelectPen(pen);
    if (!m_PointList.empty()) {
        const int symbolSize = GetSettings().SymbolSize;
        DrawCircle(dc, m_PointList.front().Pt(), 0, color, symbolSize);
        dc.Polyline(PointPositions(m_PointList));
        DrawCross2(dc, m_PointList.back().Pt(), symbolSize, color);
    }
    dc.SelectPen(old);
    return true;
}

void CSegment::Offset(CPoint offset) {
    if (m_PointList.empty()) ShowMessage("Error in: CSegment::Offset(CPoint& Offset)\nNo points in list");
    for (PPoint& p : m_PointList) {
        p.X += offset.x;
        p.Y += offset.y;
    }
    // Shifting changes neither length nor area, so only the stored rectangle and centroid follow
    // the points.
    m_Rect.OffsetRect(offset);
    m_Centroid.Offset(offset);
}

CPoint CSegment::GetHeadPoint(int offset) const {
    return PointFromEnd(
        m_PointList.begin(), m_PointList.end(), m_PointList.size(), offset,
        "Error in: CSegment::GetHeadPoint(int offset)\nNo points in list",
        "Error in: CSegment::GetHeadPoint(int offset)\nNo negative arguments allowed in function!");
}

CPoint CSegment::GetTailPoint(int offset) const {
    return PointFromEnd(
        m_PointList.rbegin(), m_PointList.rend(), m_PointList.size(), offset,
        "Error in: CSegment::GetTailPoint(int offset)\nNo points in list",
        "Error in: CSegment::GetTailPoint(int offset)\nNo negative arguments allowed in function!");
}

void CSegment::RemoveConnection(int index) {
    // The index is looked for at both ends, since the same segment can meet this one at its head
    // and at its tail.
    auto matches = [index](const SegmentLink& l) { return l.Index == index; };
    m_HeadList.remove_if(matches);
    m_TailList.remove_if(matches);
    // Types 2, 5 and 6 do not depend on the links and survive the loss of one.
    if (m_Type == 2 || m_Type == 5 || m_Type == 6) return;
    const int linkedEnds = (m_HeadList.empty() ? 0 : 1) + (m_TailList.empty() ? 0 : 1);
    // Two linked ends give 3 because 2 already means self-closed; no or one linked end gives 0 or
    // 1 directly.
    m_Type = linkedEnds == 2 ? 3 : linkedEnds;
}

// The points stay, and so does m_Orientation: GetArea sets it anew, as the area is 0 again.
void CSegment::ResetAttributes() {
    m_HeadList.clear();
    m_TailList.clear();
    m_Rect = CRect();
    m_Centroid = CPoint();
    m_pStroke = nullptr;
    m_pObject = nullptr;
    m_Number = 0;
    m_Length = 0;
    m_Area = 0;
    m_Type = -1;
    m_MinTime = CTimeStamp();
    m_MaxTime = CTimeStamp();
}

// Answers the number of points left, from 0 up. The report argument only switches the messages;
// the points are cleaned either way.
int CSegment::CleanSegment(int report) {
    const char* const twoSame =
        "Error in CSegment::CleanSegment()\nThere are only two points in a segment and they are the same!";
    // Drops one of two equal points and the rectangle and centroid taken from both. Callers must
    // have made sure that exactly two points are left.
    auto shrinkEqualPair = [&]() {
        m_PointList.pop_back();
        m_Rect = CRect();
        m_Centroid = CPoint();
        if (report) ShowMessage(twoSame);
    };

    const size_t n = m_PointList.size();
    if (n == 0) {
        if (report) ShowMessage("CSegment::CleanSegment()/nNo Points in List");
        return 0;
    }
    if (n == 1) {
        if (report) ShowMessage("Error in CSegment::CleanSegment()\n less than 2 points in a segment");
        return 1;
    }
    if (n == 2) {
        if (!SamePosition(m_PointList.front(), m_PointList.back())) return 2;
        shrinkEqualPair();
        return 1;
    }

    // Merging can bring a longer list down to one, two or three points, so the short cases are
    // tested again below.
    MergeRepeatedPoints(m_PointList);

    if (m_PointList.size() == 1) {
        if (report) ShowMessage("Error in CSegment::CleanSegment()\n less than 2 points in this segment");
        return 1;
    }
    if (m_PointList.size() == 2 && SamePosition(m_PointList.front(), m_PointList.back())) {
        shrinkEqualPair();
    } else if (m_PointList.size() == 3 && SamePosition(m_PointList.front(), m_PointList.back())) {
        // A three-point list that returns to its start, A B A, encloses nothing and is cut to A B.
        m_PointList.pop_back();
        m_Rect = CRect();
        m_Centroid = CPoint();
        // Should B lie on A as well, one point remains.
        if (SamePosition(m_PointList.front(), m_PointList.back())) {
            m_PointList.pop_back();
            if (report) ShowMessage(twoSame);
        }
    }
    return static_cast<int>(m_PointList.size());
}

CRect CSegment::GetBoundingRect() {
    // A rectangle without width or height counts as empty, so a straight horizontal or vertical
    // segment is measured again on each call.
    if (!m_Rect.IsRectEmpty() || m_PointList.empty()) return m_Rect;
    // Right and bottom start at 0: sketch points lie at x >= 0 and y <= 0.
    CRect r(0x7fff, -32767, 0, 0);
    for (const PPoint& p : m_PointList) {
        r.left = std::min(r.left, p.X);
        r.right = std::max(r.right, p.X);
        r.bottom = std::min(r.bottom, p.Y);
        r.top = std::max(r.top, p.Y);
    }
    // While collecting, top holds the largest y and bottom the smallest; normalizing swaps them.
    // Points (10, -20) and (30, -5) give top -5 and bottom -20, then top -20 and bottom -5.
    r.NormalizeRect();
    m_Rect = r;
    return m_Rect;
}

void CSegment::Reverse() {
    m_PointList.reverse();
}

namespace {

void ReportEmpty(const char* where) {
    ShowMessage(std::string("Error in: CSegment::") + where + "()\nList is empty");
}

} // namespace

namespace {

// What was derived from the points and the links no longer holds once other
// points are joined on.
void ForgetJoinedState(CSegment& s) {
    // m_Orientation may stay because GetArea rewrites it with the area; m_Type stays until
    // GetSegmentType or RemoveConnection derives it again.
    s.m_Rect = CRect();
    s.m_Centroid = CPoint();
    s.m_Length = 0;
    s.m_Area = 0;
    s.m_MinTime = CTimeStamp();
    s.m_MaxTime = CTimeStamp();
    s.m_HeadList.clear();
    s.m_TailList.clear();
}

} // namespace

void CSegment::AddSegment(const CSegment& other) {
    if (other.m_PointList.empty()) {
        ReportEmpty("AddSegment");
        return;
    }
    PPointList copy = other.m_PointList; // other may be this segment
    // Splicing empties the copy, never other. No point is merged at the joint: A B followed by B C
    // gives A B B C.
    m_PointList.splice(m_PointList.end(), copy);
    ForgetJoinedState(*this);
}

void CSegment::AddSegment(const CSegment* other) {
    if (!other) {
        ReportEmpty("AddSegment");
        return;
    }
    AddSegment(*other);
}

void CSegment::InsertBefore(const CSegment& other) {
    if (other.m_PointList.empty()) {
        ReportEmpty("InsertBefore");
        return;
    }
    PPointList copy = other.m_PointList;
    // The inserted points keep their order, so the last point of other comes to lie before the old
    // first point.
    m_PointList.splice(m_PointList.begin(), copy);
    ForgetJoinedState(*this);
}

CPoint CSegment::GetCentroid() {
    if (m_Centroid != CPoint(0, 0) || m_PointList.empty()) return m_Centroid;
    // This is the mean of the points, not the centre of an enclosed area, so densely set points
    // pull it towards them. The 64-bit sums keep long segments from overflowing.
    int64_t sx = 0, sy = 0;
    for (const PPoint& p : m_PointList) {
        sx += p.X;
        sy += p.Y;
    }
    const double count = static_cast<double>(m_PointList.size());
    m_Centroid = RoundSketchPoint(static_cast<double>(sx) / count, static_cast<double>(sy) / count);
    return m_Centroid;
}

double CSegment::GetArea() {
    if (m_Area == 0) {
        // The global GetArea answers a signed value, here split in two: -50 becomes area 50 with
        // orientation -1. m_Orientation is thus only meaningful after this method has run.
        const double signedArea = ::GetArea(m_PointList);
        if (signedArea >= 0) {
            m_Area = signedArea;
            m_Orientation = 1;
        } else {
            m_Area = -signedArea;
            m_Orientation = -1;
        }
    }
    return m_Area;
}

bool CSegment::IsConnectedTo(int index) const {
    auto matches = [index](const SegmentLink& l) { return l.Index == index; };
    return std::any_of(m_HeadList.begin(), m_HeadList.end(), matches) ||
           std::any_of(m_TailList.begin(), m_TailList.end(), matches);
}

double CSegment::GetMinTime() {
    // One pass fills both the earliest and the latest time.
    if (m_MinTime.GetWord() == 0) GetMinMaxTime();
    return m_MinTime.GetSeconds();
}

void CSegment::GetMinMaxTime() {
    if (m_PointList.empty()) {
        ShowMessage("Error in: CSegment::GetMinMaxTime()!\nPointList is empty");
        return;
    }
    double lo = 1000000, hi = 0;
    for (const PPoint& p : m_PointList) {
        const double t = p.Time.GetSeconds();
        if (t < lo) lo = t;
        if (t > hi) hi = t;
    }
    m_MinTime = CTimeStamp(lo);
    m_MaxTime = CTimeStamp(hi);
}

double CSegment::GetLength() {
    if (m_Length != 0 || m_PointList.empty()) return m_Length;
    double sum = 0;
    for (auto it = std::next(m_PointList.begin()); it != m_PointList.end(); ++it)
        sum += GetDistance(*std::prev(it), *it);
    m_Length = sum;
    return m_Length;
}

// Overwrites whatever type was stored, including 5, 6 and 99, unless the list is empty. Equal end
// points win over links, so a closed segment is 2 even when it is linked at both ends.
int CSegment::GetSegmentType() {
    if (m_PointList.empty()) return m_Type;
    if (SamePosition(m_PointList.front(), m_PointList.back())) {
        m_Type = 2;
        if (m_PointList.size() <= 3)
            ShowMessage(
                "Error in CSegment::GetSegmentType()!\nSelfClosed Segment with 3 or less points detected!");
        return m_Type;
    }
    const int linkedEnds = (m_HeadList.empty() ? 0 : 1) + (m_TailList.empty() ? 0 : 1);
    m_Type = linkedEnds == 2 ? 3 : linkedEnds;
    return m_Type;
}

int CSegment::CompareSegment(const CSegment& other) const {
    if (m_PointList.empty() || other.m_PointList.empty()) {
        ShowMessage("Error in: CSegment::CompareSegment()\nOne Point List is empty!");
        return 0;
    }
    // Other must have a second point, as that one decides the direction of the walk.
    if (m_PointList.size() < other.m_PointList.size() || other.m_PointList.size() < 2) return 0;

    const PPoint& first = other.m_PointList.front();
    const PPoint& second = *std::next(other.m_PointList.begin());
    auto p = std::find_if(m_PointList.begin(), m_PointList.end(),
                          [&](const PPoint& q) { return SamePosition(q, first); });
    if (p == m_PointList.end()) return 0;

    bool forward;
    // Forward is tried first, then backward. With A B C D here and C B as other, C is followed by
    // D, not B, but preceded by B, so the walk runs backward.
    if (std::next(p) != m_PointList.end() && SamePosition(*std::next(p), second))
        forward = true;
    else if (p != m_PointList.begin() && SamePosition(*std::prev(p), second))
        forward = false;
    else
        return 0;

    auto o = other.m_PointList.begin();
    auto t = p;
    for (;;) {
        if (!SamePosition(*o, *t)) return 0;
        ++o;
        // Tested before t moves, so that a complete match ends here with t still on a valid point.
        // Running off an end of this segment also stops the walk without counting as a mismatch.
        if (o == other.m_PointList.end()) break;
        if (forward) {
            ++t;
            if (t == m_PointList.end()) break;
        } else {
            if (t == m_PointList.begin()) break;
            --t;
        }
    }

    const PPoint& last = other.m_PointList.back();
    const PPoint& myFirst = m_PointList.front();
    const PPoint& myLast = m_PointList.back();
    // Equal ends count in either direction: A B C against C B A gives 1, while C B against A B C D
    // gives 2.
    if ((SamePosition(first, myFirst) && SamePosition(last, myLast)) ||
        (SamePosition(first, myLast) && SamePosition(last, myFirst)))
        return 1;
    return 2;
}

void CSegment::MarkShort(double a, double b) {
    // The limit is the product of both arguments; a length exactly equal to it is not short.
    m_Short = GetLength() < a * b ? 1 : 0;
}
