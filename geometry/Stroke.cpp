/*
 * Keeps a drawn stroke as a list of timed points, edits and cleans that list, and measures,
 * hit-tests and draws it. Two kinds of derived state hang on the points. Length, turns, direction
 * and centre are computed on demand, and changes to the points drop them through ForgetMeasures.
 * The rectangle and the start and end points are stored separately and are taken anew from the
 * list by UpdateRect, so edits that bypass it must be followed by that call before direction,
 * centre or hit tests are used. Clean-up tells drawn points from inserted ones by the PF_REMOVE
 * flag.
 */
#include "geometry/Stroke.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "geometry/PointList.h"
#include "platform/Messages.h"
#include "settings/Settings.h"

CStroke::CStroke(CPoint startPoint, CPoint endPoint, const CTimeStamp& startTime, const CTimeStamp& endTime,
                 Color color, int penSize, int strokeNumber)
    : m_Kind(1), m_PenSize(penSize), m_StrokeNumber(strokeNumber), m_StartPoint(startPoint),
      m_EndPoint(endPoint), m_StartTime(startTime), m_EndTime(endTime), m_Color(color) {
    // Only the first point is marked as a node here; UpdateRect later marks both ends.
    Points().push_back(MakePPoint(startPoint, startTime, penSize, PF_NODE));
    Points().push_back(MakePPoint(endPoint, endTime, penSize, 0));
    // The end may lie left of or above the start, so the corners are put in order.
    m_Rect = CRect(startPoint, endPoint).NormalizedCopy();
}

CStroke::CStroke(const CStroke& other) {
    *this = other;
}

CStroke& CStroke::operator=(const CStroke& other) {
    // Without this test, clearing the points below would also empty the source of a
    // self-assignment.
    if (this == &other) return *this;
    m_Kind = other.m_Kind;
    m_StartPoint = other.m_StartPoint;
    m_EndPoint = other.m_EndPoint;
    m_Rect = other.m_Rect;
    m_StartTime = other.m_StartTime;
    m_EndTime = other.m_EndTime;
    m_Color = other.m_Color;
    m_PenSize = other.m_PenSize;
    m_ObjectNumber = other.m_ObjectNumber;
    m_pObject = other.m_pObject;
    m_StrokeNumber = other.m_StrokeNumber;
    m_Length = other.m_Length;
    m_DirChangeCount = other.m_DirChangeCount;
    m_DirChangeSum = other.m_DirChangeSum;
    m_SignedDirChangeSum = other.m_SignedDirChangeSum;
    m_Direction = other.m_Direction;
    m_Center = other.m_Center;
    // The flag has to travel with the measures and the points: it states that the three belong
    // together.
    m_Measured = other.m_Measured;
    m_Simplified = other.m_Simplified;
    m_State = other.m_State;
    // Cleared before the source is checked, so assigning an empty stroke leaves this one empty
    // too, with the other fields already taken over and a message shown.
    Points().clear();
    if (other.m_PointList.empty()) {
        ShowMessage("Error in: CStroke& CStroke::operator=(const CStroke& aStroke)\nThe point list is empty");
        return *this;
    }
    Points() = other.m_PointList.m_List;
    return *this;
}

// Takes over the shape and its measures only; colour, pen size, numbers, times and owner stay.
// Unlike assignment, an empty source leaves this stroke entirely unchanged.
void CStroke::GetGeometry(const CStroke& other) {
    if (other.m_PointList.empty()) {
        ShowMessage("Erros in: CStroke::GetGeometry(const CStroke& aStroke)\nList is Empty");
        return;
    }
    if (this == &other) return;
    m_StartPoint = other.m_StartPoint;
    m_EndPoint = other.m_EndPoint;
    m_Rect = other.m_Rect;
    m_Length = other.m_Length;
    m_DirChangeCount = other.m_DirChangeCount;
    m_DirChangeSum = other.m_DirChangeSum;
    m_SignedDirChangeSum = other.m_SignedDirChangeSum;
    m_Direction = other.m_Direction;
    m_Center = other.m_Center;
    m_Measured = other.m_Measured;
    Points() = other.m_PointList.m_List;
}

void CStroke::SetPenSize(int penSize) {
    m_PenSize = penSize;
    // The size is stored in the stroke and again in each point, and the two are kept equal here.
    // No cached measure depends on it.
    for (PPoint& p : Points())
        p.PenSize = penSize;
}

void CStroke::AddPoint(CPoint point, int penSize, const CTimeStamp& time) {
    PushBack(MakePPoint(point, time, penSize, 0));
    // The rectangle can only grow here, which spares a walk over the list for every new point. Top
    // is the smallest y and bottom the largest. m_EndPoint is not touched; UpdateRect takes it
    // from the list.
    if (point.x < m_Rect.left) m_Rect.left = point.x;
    if (point.y < m_Rect.top) m_Rect.top = point.y;
    if (point.x > m_Rect.right) m_Rect.right = point.x;
    if (point.y > m_Rect.bottom) m_Rect.bottom = point.y;
}

// Builds the rectangle from nothing, which is needed after points were removed, since it may have
// to shrink. It also marks both ends as nodes; a former end that is now an inner point keeps its
// mark until ClearCutPoints.
void CStroke::UpdateRect() {
    if (m_PointList.empty()) return;
    m_StartPoint = m_PointList.front().Pt();
    m_EndPoint = m_PointList.back().Pt();
    // Starting from a real point rather than from zero keeps the origin out of the result: (10,
    // -20) and (30, -5) give left 10, top -20, right 30, bottom -5.
    CRect r(m_StartPoint, m_StartPoint);
    for (const PPoint& p : m_PointList) {
        if (p.X < r.left) r.left = p.X;
        if (p.Y < r.top) r.top = p.Y;
        if (p.X > r.right) r.right = p.X;
        if (p.Y > r.bottom) r.bottom = p.Y;
    }
    m_Rect = r;
    FrontFlag() |= PF_NODE;
    BackFlag() |= PF_NODE;
}

namespace {

bool SamePosition(const PPoint& a, const PPoint& b) {
    return a.X == b.X && a.Y == b.Y;
}

// Put in by the segmentation and taken out again before the next one.
bool Inserted(const PPoint& p) {
    return (p.Flag & PF_REMOVE) != 0;
}

// kept stays in place of itself and dropped, which lies at the same spot.
// When one of the two was drawn the spot is the user's: kept then stays
// through the clean-up of inserted points and carries the drawn point's
// time and pen size. Two inserted points leave one inserted point.
void MergeInto(PPoint& kept, const PPoint& dropped) {
    // Read before the flags are merged, because the merge may change the mark it tests.
    const bool bothInserted = Inserted(kept) && Inserted(dropped);
    if (Inserted(kept) && !Inserted(dropped)) {
        kept.Time = dropped.Time;
        kept.PenSize = dropped.PenSize;
    }
    if (kept.Flag != dropped.Flag) kept.Flag = MergePointFlags(kept.Flag, dropped.Flag);
    if (bothInserted) kept.Flag |= PF_REMOVE;
}

} // namespace

// On a stroke as drawn (no inserted points) this is the plain clean-up of
// repeated points and spikes. Among the points the segmentation inserted it
// never takes out a drawn point for an inserted one, so that removing the
// inserted points gives back the stroke as drawn.
void CStroke::RemoveDuplicatePoints() {
    PPointList& points = Points();
    if (points.size() < 3) return;
    // Comparing sizes at each exit drops the measures only when a point really went.
    const size_t before = points.size();

    for (auto it = std::next(points.begin()); it != points.end();) {
        auto previous = std::prev(it);
        if (!SamePosition(*previous, *it)) {
            ++it;
            continue;
        }
        MergeInto(*previous, *it);
        // The iterator moves to the next point while its predecessor stays, so a run A A A is
        // folded into a single A.
        it = points.erase(it);
    }

    // With three points, A B A would count as a spike and shrink to one point. Dropping one end
    // instead leaves a drawable A B.
    if (points.size() == 3) {
        if (SamePosition(points.front(), points.back())) {
            // The loop goes by its inserted end when the other end was drawn.
            if (Inserted(points.front()) && !Inserted(points.back()))
                points.pop_front();
            else
                points.pop_back();
            UpdateRect();
        }
        if (points.size() < before) ForgetMeasures();
        return;
    }
    // Only one or two points can be left here, too few for a spike.
    if (points.size() < 4) {
        if (points.size() < before) ForgetMeasures();
        return;
    }

    // Spikes: a point that the pen left and came straight back to. Walk from
    // the tail with later A, middle B and earlier C. A drawn B stays when A
    // or C was inserted: the pen did not come back there, the segmentation
    // did (a crossing and a closing point at the start of an overshooting
    // loop).
    auto a = std::prev(points.end());
    for (;;) {
        if (a == points.begin()) break;
        auto b = std::prev(a);
        if (b == points.begin()) break;
        auto c = std::prev(b);
        // B may go only if it was inserted itself or if both its neighbours were drawn.
        const bool drawnTip = !Inserted(*b) && (Inserted(*a) || Inserted(*c));
        if (SamePosition(*c, *a) && !drawnTip) {
            // C outlives A, so A's data must be merged into it before A is erased.
            MergeInto(*c, *a);
            points.erase(b);
            points.erase(a);
            // A and B are gone, so the walk goes on from C. In P Q R Q S the points R and the
            // second Q are removed, leaving P Q S; A B A B becomes A B.
            a = c;
        } else {
            a = b;
        }
    }
    if (points.size() < before) ForgetMeasures();
}

void CStroke::SimplifyElement(int mode) {
    const size_t before = m_PointList.size();
    const size_t after = static_cast<size_t>(SimplifyPointList(Points(), mode));
    // Simplifying may drop the outermost points, so the rectangle and both ends are read again.
    if (after < before) {
        ForgetMeasures();
        UpdateRect();
    }
    if (m_PointList.size() < 2)
        ShowMessage(
            "Error in: CStroke::SimplifyElement()\nOuups! We simplified too much! - Line has less than 2 "
            "points");
    // Set even when no point was removed: it records that the step has run, not that it changed
    // something.
    m_Simplified = 1;
}

void CStroke::RemoveMarkedPoints() {
    PPointList& points = Points();
    if (points.empty()) return;
    const size_t before = points.size();
    for (auto it = points.begin(); it != points.end();) {
        if (it->Flag & PF_REMOVE)
            it = points.erase(it);
        else
            ++it;
    }
    if (points.size() < before) ForgetMeasures();
    // If every point was marked, the rectangle and the end points keep their last values.
    if (points.empty()) return;
    // The marked points may have included the old ends, so whichever points are outermost now
    // receive the end flags.
    points.front().Flag |= PF_STROKESTART;
    points.back().Flag |= PF_STROKEEND;
    UpdateRect();
}

void CStroke::ClearCutPoints() {
    PPointList& points = Points();
    if (points.size() < 3) return;
    // The two ends stay out of the loop and keep their flags; with fewer than three points there
    // is nothing in between.
    const auto last = std::prev(points.end());
    for (auto it = std::next(points.begin()); it != last; ++it)
        it->Flag &= ~(PF_NODE | PF_STROKESTART | PF_STROKEEND);
}

// Shortens a closed stroke whose tail runs back over its own beginning. In A B C D B A the second
// and second-to-last points are both B, so the last A goes; C and D differ, which leaves A B C D
// B.
void CStroke::TrimClosedEnd() {
    PPointList& points = Points();
    if (points.empty()) return;
    if (!SamePosition(points.front(), points.back())) return;
    const int n = static_cast<int>(points.size());
    if (n < 3) return;
    // Walkers by index: the forward one from the second point, the backward
    // one from the second-to-last. Only points behind the backward walker
    // are removed, so neither walker ever stands on a removed point; once
    // they have crossed there is nothing left to compare.
    int fi = 1;
    int bi = n - 2;
    auto f = std::next(points.begin());
    auto b = std::prev(points.end(), 2);
    while (fi <= bi) {
        if (!SamePosition(*f, *b)) break;
        points.pop_back();
        ForgetMeasures();
        // Both walkers stand on the same middle point, as in A B A, which is cut to A B.
        if (fi == bi) break;
        ++f;
        ++fi;
        --bi;
        if (bi < 0) break;
        --b;
    }
}

// Gives a time to points whose time word is 0. Each run of such points is filled from the known
// times around it: evenly between two, in steps of m_TimeStep when only one side is known, or
// counted from the start when there is none.
void CStroke::FillMissingTimes() {
    const size_t m = m_PointList.size();
    if (m == 0) return;
    // Pointers give access by index, which the list lacks. They stay valid because only times are
    // written and no point is added or removed.
    std::vector<PPoint*> pts;
    pts.reserve(m);
    for (PPoint& p : Points())
        pts.push_back(&p);
    auto timeOf = [&](size_t i) { return pts[i]->Time.GetWord() == 0 ? 0.0 : pts[i]->Time.GetSeconds(); };
    // Counting back from an early time can fall below zero, which is cut off at 0.
    auto setTime = [&](size_t i, double seconds) { pts[i]->Time = CTimeStamp(seconds < 0 ? 0.0 : seconds); };

    // Zero means that no known time has been met so far.
    double prev = 0;
    // Each step moves on by one point, so a time that comes out as 0 is
    // looked at again as missing when the walk reaches it.
    for (size_t i = 0; i < m; ++i) {
        if (pts[i]->Time.GetWord() != 0) {
            prev = timeOf(i);
            continue;
        }
        size_t j = i;
        while (j < m && pts[j]->Time.GetWord() == 0)
            ++j;
        const size_t n = j - i;
        const double step = m_TimeStep;
        if (prev != 0 && j < m) {
            const double t = timeOf(j);
            // Dividing by n + 1 keeps the new times strictly between their neighbours: two missing
            // points between 2.0 and 5.0 receive 3.0 and 4.0.
            for (size_t k = 1; k <= n; ++k)
                setTime(i + k - 1, prev + static_cast<double>(k) * (t - prev) / static_cast<double>(n + 1));
        } else if (prev != 0) {
            for (size_t k = 1; k <= n; ++k)
                setTime(i + k - 1, prev + static_cast<double>(k) * step);
        } else if (j < m) {
            const double t = timeOf(j);
            // Counts back from the first known time: with t = 1.0, a step of 0.25 and two missing
            // points, they receive 0.5 and 0.75.
            for (size_t k = 1; k <= n; ++k)
                setTime(i + k - 1, t - static_cast<double>(n + 1 - k) * step);
        } else {
            // No time anywhere: the run is the whole stroke.
            for (size_t k = 1; k <= n; ++k)
                setTime(i + k - 1, static_cast<double>(k) * step + 0.1);
        }
        // The time just filled in becomes the reference for whatever follows.
        if (pts[i]->Time.GetWord() != 0) prev = timeOf(i);
    }
}

void CStroke::Offset(CPoint offset) {
    if (m_PointList.empty()) return;
    for (PPoint& p : Points()) {
        p.X += offset.x;
        p.Y += offset.y;
    }
    // The centre moves with the points and must go; the other measures are dropped along with it
    // and computed again when asked for.
    if (offset != CPoint(0, 0)) ForgetMeasures();
    m_StartPoint = m_PointList.front().Pt();
    m_EndPoint = m_PointList.back().Pt();
    // Shifting the rectangle gives the same result as measuring the moved points, without marking
    // the ends as UpdateRect does.
    m_Rect.OffsetRect(offset);
}

// Like the other point editors below, this drops the measures but leaves the rectangle and the
// start and end points alone. Call UpdateRect once a series of edits is complete.
CStroke::PointIt CStroke::InsertPoint(PointIt before, const PPoint& point) {
    ForgetMeasures();
    return Points().insert(before, point);
}

CStroke::PointIt CStroke::ErasePoint(PointIt at) {
    ForgetMeasures();
    return Points().erase(at);
}

void CStroke::PushFront(const PPoint& point) {
    ForgetMeasures();
    Points().push_front(point);
}

void CStroke::PushBack(const PPoint& point) {
    ForgetMeasures();
    Points().push_back(point);
}

void CStroke::MovePoint(PointIt at, CPoint to) {
    const auto it = Writable(at);
    // A move to the same spot changes nothing, so the measures survive it.
    if (it->Pt() == to) return;
    ForgetMeasures();
    it->X = to.x;
    it->Y = to.y;
}

void CStroke::SetPoints(PPointList points) {
    ForgetMeasures();
    Points() = std::move(points);
}

// Hands out the flag itself for writing. No measure depends on flags, so none is dropped; the
// reference is good only as long as the point stays in the list.
int32_t& CStroke::FlagOf(PointIt at) {
    return Writable(at)->Flag;
}

void CStroke::SetTime(PointIt at, const CTimeStamp& time) {
    Writable(at)->Time = time;
}

// Every measuring method calls this first. When the points have changed it sets the stored values
// to 0, so each is then computed at its first use; otherwise they stand.
void CStroke::KeepMeasuresCurrent() {
    if (m_Measured) return;
    ForgetMeasures();
    // Has to follow ForgetMeasures, which clears this flag.
    m_Measured = true;
}

// The zeros matter as much as the flag, because the measuring methods take 0, or (0, 0) for the
// centre, as "not computed yet".
void CStroke::ForgetMeasures() {
    m_Measured = false;
    m_Length = 0;
    m_DirChangeCount = 0;
    m_DirChangeSum = 0;
    m_SignedDirChangeSum = 0;
    m_Direction = 0;
    m_Center = CPoint(0, 0);
}

double CStroke::GetLength() {
    KeepMeasuresCurrent();
    // A stroke whose length really is 0 is summed again on each call.
    if (m_Length != 0 || m_PointList.empty()) return m_Length;
    double sum = 0;
    for (auto it = std::next(m_PointList.begin()); it != m_PointList.end(); ++it)
        sum += ::GetDistance(*std::prev(it), *it);
    m_Length = sum;
    return m_Length;
}

int CStroke::GetDirChangeCount() {
    KeepMeasuresCurrent();
    // The signed sum serves as the mark for all three turn values, which are computed in one pass.
    // Where it is 0, as on a straight stroke, the pass is repeated.
    if (m_SignedDirChangeSum != 0) return m_DirChangeCount;
    m_DirChangeCount = 0;
    m_SignedDirChangeSum = 0;
    m_DirChangeSum = 0;
    if (m_PointList.empty()) {
        ShowMessage("Error in double CStroke::GetDirChangeCount()/nNo Points in List");
        return 0;
    }
    if (m_PointList.size() < 3) return 0;

    const double threshold = GetSettings().DirChangeTreshold;
    int side = 0;
    auto p0 = m_PointList.begin();
    auto p1 = std::next(p0);
    // Three neighbouring points slide along the stroke, so each inner point is judged by the turn
    // made there.
    for (auto p2 = std::next(p1); p2 != m_PointList.end(); ++p0, ++p1, ++p2) {
        double angle = 0;
        const int code = GetIntersectionAngle(p0->Pt(), p1->Pt(), p2->Pt(), angle);
        if (code == -1)
            m_SignedDirChangeSum -= angle;
        else if (code == 1 || code == 2)
            m_SignedDirChangeSum += angle;
        // Small turns enter the signed sum only. With a threshold of 10, codes 1, -1, 1, -1, 1 and
        // angles 30, 40, 5, 20, 50 give a signed sum of 25, a plain sum of 140 and two changes of
        // direction.
        if (angle > threshold) {
            m_DirChangeSum += angle;
            if (side == 0) {
                side = code;
            } else if (side == 1 && code == -1) {
                ++m_DirChangeCount;
                side = -1;
            } else if (side == -1 && code == 1) {
                ++m_DirChangeCount;
                side = 1;
            }
        }
    }
    return m_DirChangeCount;
}

double CStroke::GetDirChangeSum() {
    KeepMeasuresCurrent();
    // The count is ignored; the call is made for the sums it stores on the way.
    if (m_SignedDirChangeSum == 0) GetDirChangeCount();
    return m_DirChangeSum;
}

double CStroke::GetSignedDirChangeSum() {
    KeepMeasuresCurrent();
    if (m_SignedDirChangeSum == 0) GetDirChangeCount();
    return m_SignedDirChangeSum;
}

// Measured from the stored start and end points, not from the list, so these must be current.
double CStroke::GetDirection() {
    KeepMeasuresCurrent();
    // A dot, or a stroke that ends where it began, has no direction: -1, as
    // GetDirection answers for two equal points, without its report.
    if (m_Direction == 0)
        m_Direction = m_StartPoint == m_EndPoint ? -1.0 : ::GetDirection(m_StartPoint, m_EndPoint, 1);
    return m_Direction;
}

CPoint CStroke::GetCenter() {
    KeepMeasuresCurrent();
    if (m_Center == CPoint(0, 0)) {
        // The middle of the rectangle, not the mean of the points. Integer division rounds the
        // half width down: left 10 and right 25 give 17.
        m_Center.x = m_Rect.left + (m_Rect.right - m_Rect.left) / 2;
        m_Center.y = m_Rect.top + std::abs(m_Rect.bottom - m_Rect.top) / 2;
    }
    return m_Center;
}

CRect CStroke::GetHitRect() {
    if (m_Rect.IsRectEmpty()) UpdateRect();
    CRect r = m_Rect.NormalizedCopy();
    // The margin gives flat strokes a body: a horizontal line from (10, -20) to (50, -20) with pen
    // size 3 yields left 7, top -23, right 53, bottom -17.
    r.InflateRect(m_PenSize, m_PenSize);
    return r;
}

bool CStroke::IsValidStroke() {
    if (m_PointList.empty()) return false;
    const CPendrixSettings& app = GetSettings();
    // Both limits are inclusive. The point count is tested first, so too short a list is refused
    // without measuring its length.
    return static_cast<int64_t>(m_PointList.size()) >= app.MinPtCount && GetLength() >= app.MinStrokelength;
}

// Side 0 picks the largest y, 1 the smallest y, 2 the smallest x and 3 the largest x. Among equal
// points the first one wins. When no point beats the start value, that start value is the answer.
CPoint CStroke::GetExtremePoint(int side) const {
    if (m_PointList.empty()) {
        ShowMessage("Error in: CStroke::PreviousSelfIntersection()\nThe List is empty!");
        return {0, 0};
    }
    CPoint best;
    switch (side) {
    case 0:
        best = {0, -10000};
        for (const PPoint& p : m_PointList)
            if (p.Y > best.y) best = p.Pt();
        return best;
    case 1:
        best = {0, 0};
        for (const PPoint& p : m_PointList)
            if (p.Y < best.y) best = p.Pt();
        return best;
    case 2:
        best = {10000, 0};
        for (const PPoint& p : m_PointList)
            if (p.X < best.x) best = p.Pt();
        return best;
    case 3:
        best = {0, 0};
        for (const PPoint& p : m_PointList)
            if (p.X > best.x) best = p.Pt();
        return best;
    default:
        return {0, 0};
    }
}

// A coarse test on the bounding rectangle alone: a point in the middle of a large loop counts as
// near, however far away the line is. GetDistance measures the line itself.
bool CStroke::IsNear(CPoint point) const {
    const int threshold = static_cast<int>(GetSettings().SelectionThreshold);
    CRect r = m_Rect.NormalizedCopy();
    r.InflateRect(threshold, threshold);
    return IsPointInRect(point, r);
}

// Answers -1 for an empty stroke and never more than 10000. By points only the recorded points
// count; otherwise the pieces between them do, which also finds a spot halfway along a long piece.
double CStroke::GetDistance(CPoint point, bool byPoints) const {
    if (m_PointList.empty()) return -1;
    double best = 10000;
    if (byPoints) {
        for (const PPoint& p : m_PointList) {
            const double d = ::GetDistance(point, p.Pt());
            if (d < best) best = d;
        }
        return best;
    }
    // A single point has no piece, so the answer is then 10000.
    for (auto it = std::next(m_PointList.begin()); it != m_PointList.end(); ++it) {
        CPoint nearest;
        const double d = GetPointSegmentDistance(std::prev(it)->Pt(), it->Pt(), point, nearest);
        if (d < best) best = d;
    }
    return best;
}

// Tests the recorded points, not the pieces between them: a long piece that crosses the rectangle
// without a point inside is not found.
bool CStroke::HasPointInRect(const CRect& rect) const {
    if (rect.IsRectEmpty() || m_PointList.empty()) return false;
    for (const PPoint& p : m_PointList)
        if (rect.PtInRect(p.Pt())) return true;
    return false;
}

bool CStroke::IsInsidePolygon(std::span<const PtArray> polygon) const {
    if (polygon.size() < 3) {
        ShowMessage(
            "Error in: BOOL CStroke::IsInsidePolygon(PtArray *Polygon, int ArrayCount)\nNot enough points in "
            "polygon!");
        return false;
    }
    // One point outside is enough to refuse. The y is negated, so the polygon has to hold its y
    // values with the opposite sign. A stroke without points passes.
    for (const PPoint& p : m_PointList)
        if (!IsPointInPolygon(polygon, p.X, -p.Y)) return false;
    return true;
}

void CStroke::Draw(Canvas& dc) {
    Pen pen;
    // A refused pen abandons this drawing only; the next repaint tries again.
    if (!dc.CreatePen(PenStyle::Solid, m_PenSize, m_Color, pen)) {
        ShowMessage("Pen creation failed in CStroke::Draw!");
        return;
    }
    const Pen old = dc.SelectPen(pen);
    // A straight stroke is drawn from its stored ends alone; the points in between are left out.
    if (m_Straight) {
        dc.MoveTo(m_StartPoint);
        dc.LineTo(m_EndPoint);
    } else if (!m_PointList.empty()) {
        dc.Polyline(PointPositions(m_PointList));
    }
    dc.SelectPen(old);
}

void CStroke::Draw(Canvas& dc, Color color, int width, double zoom, CPoint origin) {
    Pen pen;
    const bool havePen = dc.CreatePen(PenStyle::Solid, width, color, pen);
    if (!havePen) ShowMessage("Pen creation failed in CStroke::Draw!");
    // Without a pen of its own the stroke is drawn with the selected one.
    const Pen old = havePen ? dc.SelectPen(pen) : dc.CurrentPen();
    // Coordinates are cut towards zero before the origin is added: x = 15 at zoom 0.5 with origin
    // 100 gives 7 + 100 = 107.
    if (!m_PointList.empty()) {
        std::vector<CPoint> pts;
        pts.reserve(m_PointList.size());
        for (const PPoint& p : m_PointList)
            pts.emplace_back(static_cast<int32_t>(p.X * zoom) + origin.x,
                             static_cast<int32_t>(p.Y * zoom) + origin.y);
        dc.Polyline(pts);
    }
    if (havePen) dc.SelectPen(old);
}

// Draw reads colour and pen size from the members, so they are swapped for this one call and put
// back afterwards. The pen sizes stored in the points are left alone.
void CStroke::DrawHighlighted(Canvas& dc, Color color, int width) {
    const Color savedColor = m_Color;
    const int savedPenSize = m_PenSize;
    m_Color = color;
    m_PenSize = width;
    Draw(dc);
    m_Color = savedColor;
    m_PenSize = savedPenSize;
}

// Drawing the same figure a second time with this mix restores what was beneath it. To erase,
// repeat the call with the same points, colour, width and end position.
void CStroke::XORDraw(Canvas& dc, Color color, int width, int x, int y) {
    if (m_PointList.size() < 2) return;
    dc.SetMix(DrawMix::NotXorPen);
    Pen pen;
    const bool havePen = dc.CreatePen(PenStyle::Solid, width, color, pen);
    if (!havePen) ShowMessage("Pen creation failed in CStroke::XORDraw!");
    const Pen old = havePen ? dc.SelectPen(pen) : dc.CurrentPen();
    dc.Polyline(PointPositions(m_PointList));
    const CPoint rubberEnd(x, y);
    // NoPoint as the position means that no line is drawn from the last point to the pointer.
    if (rubberEnd != NoPoint) {
        dc.MoveTo(m_PointList.back().Pt());
        dc.LineTo(rubberEnd);
    }
    if (havePen) dc.SelectPen(old);
    // The mix belongs to the canvas, so leaving it set would invert whatever is drawn next.
    dc.SetMix(DrawMix::Copy);
}

CRect CStroke::GetInvalidRect(const Mapping& mapping) {
    if (m_PointList.empty()) return {};
    // The hit rectangle already includes the pen size, so the edges of a thick line are repainted
    // too.
    CRect r = mapping.LPtoDP(GetHitRect());
    // The mapping may turn the y axis round and so swap top and bottom.
    r.NormalizeRect();
    return r;
}
