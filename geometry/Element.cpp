/*
 * Edits an element's point list and answers measuring and hit queries on it. Length, rectangle and
 * turning statistics are computed on first demand and kept in members, where 0 or an empty
 * rectangle stands for not computed. PointsChanged puts them back to that state, so an edit that
 * adds or removes points has to be followed by it or must set the members itself. Points are
 * matched by exact integer coordinates. For a region (type 4) the last point repeats the first,
 * which the neighbour and turning code relies on, and its polygon copy is refreshed through
 * UpdatePointArray.
 */
#include "geometry/Element.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "geometry/Geometry.h"
#include "geometry/PointList.h"
#include "geometry/Segment.h"
#include "platform/Messages.h"
#include "settings/Settings.h"

namespace {

// Coordinates alone decide; time stamp, pen size and flags may differ between two points that
// count as the same.
bool SamePosition(const PPoint& a, const PPoint& b) {
    return a.X == b.X && a.Y == b.Y;
}
bool SamePosition(const PPoint& a, CPoint b) {
    return a.X == b.x && a.Y == b.y;
}

// A computed point rather than a recorded one: it carries a default time stamp, and the caller
// chooses just the flag.
PPoint PlainPoint(CPoint p, int32_t flag) {
    return MakePPoint(p, CTimeStamp(), 0, flag);
}

} // namespace

// The list is emptied before other is checked, so a null or empty source leaves this element
// without points.
void CSElement::CopyElement(const CSElement* other) {
    if (other == this) return; // emptying first would lose the points
    m_PointList.clear();
    if (!other || other->m_PointList.empty()) {
        ShowMessage("Error in:CSElement::CopyElement()\nEither the list or the pointer was empty");
        return;
    }
    m_PointList = other->m_PointList;
    m_Length = other->m_Length;
    m_Rect = other->m_Rect;
    m_DirChangeCount = other->m_DirChangeCount;
    m_AbsDirChangeCount = other->m_AbsDirChangeCount;
    m_PerpAngleCount = other->m_PerpAngleCount;
    m_DirChangeSum = other->m_DirChangeSum;
    m_AngularSum = other->m_AngularSum;
    m_Inner = other->m_Inner;
}

// Unlike CopyElement, an empty source leaves this element as it was, and the turning statistics
// are dropped rather than copied.
void CSElement::GetGeometry(const CSElement& other) {
    if (other.m_PointList.empty()) {
        ShowMessage("Error in: CSElement::GetGeometry()\nNo points in List!");
        return;
    }
    if (&other == this) return;
    // Must come before the copies below: it clears m_Rect and m_Length, and called afterwards it
    // would wipe the values taken from other.
    PointsChanged();
    m_PointList = other.m_PointList;
    m_Rect = other.m_Rect;
    m_Length = other.m_Length;
}

void CSElement::AppendSegment(const CSegment& segment) {
    // splice moves nodes out of its source, so it is given a copy and the segment keeps its own
    // points.
    PPointList copy = segment.m_PointList;
    m_PointList.splice(m_PointList.end(), copy);
    PointsChanged();
}

void CSElement::AddPoint(CPoint point) {
    m_PointList.push_back(PlainPoint(point, 0));
    PointsChanged();
}

// Answers the number of points left, so a caller can take a result below 2 as having no edge. The
// report flag governs the messages alone; the list is treated the same either way.
int CSElement::Clean(int report) {
    const size_t n = m_PointList.size();
    if (n == 0) {
        if (report) ShowMessage("CSElement::Clean()/nNo Points in List");
        return 0;
    }
    if (n == 1) {
        if (report) ShowMessage("Error in CSElement::Clean()\n less than 2 points in a segment");
        return 1;
    }
    if (n == 2) {
        if (SamePosition(m_PointList.front(), m_PointList.back())) {
            m_PointList.pop_back();
            PointsChanged();
            if (report)
                ShowMessage(
                    "Error in CSElement::Clean()\nThere are only two points in a segment and they are the "
                    "same!");
        }
        return static_cast<int>(m_PointList.size());
    }
    MergeRepeatedPoints(m_PointList);
    // A smaller list is the sign that points went; otherwise the cached length and turning
    // statistics still hold and are kept.
    if (m_PointList.size() != n) PointsChanged();
    if (m_PointList.size() >= 2) {
        // The rectangle is dropped even when nothing was merged, so the next GetBoundingRect
        // measures the points afresh.
        m_Rect = CRect();
        return static_cast<int>(m_PointList.size());
    }
    if (report) ShowMessage("Error in CSElement::Clean()\n less than 2 points in this segment");
    return 1;
}

// Length and rectangle do not depend on the direction of the walk, so their cached values stay.
void CSElement::Reverse() {
    if (m_PointList.empty()) return;
    m_PointList.reverse();
    if (m_Type != 4) return;
    // An orientation not yet computed (0) also becomes -1.
    if (int32_t* orientation = GetRegionOrientation()) *orientation = *orientation == -1 ? 1 : -1;
}

// Only a region loses its points here, and its polygon copy is refreshed at once to match the
// emptied list. Other types keep their points and lose just the measures and the inner flag.
void CSElement::ResetGeometry() {
    if (m_Type == 4) {
        m_PointList.clear();
        UpdatePointArray();
    }
    PointsChanged();
    m_Inner = 0;
}

void CSElement::PointsChanged() {
    m_Length = 0;
    m_Rect = CRect();
    m_DirChangeCount = 0;
    m_AbsDirChangeCount = 0;
    m_PerpAngleCount = 0;
    m_DirChangeSum = 0;
    m_AngularSum = 0;
}

// Touches the one flag bit and no position, so other flags survive and the cached measures stay
// valid.
void CSElement::SetPointMark(bool set) {
    for (PPoint& p : m_PointList) {
        if (set)
            p.Flag |= PF_LINETO;
        else
            p.Flag &= ~PF_LINETO;
    }
}

void CSElement::SetPenSize(int penSize) {
    for (PPoint& p : m_PointList)
        p.PenSize = penSize;
}

// A shift changes neither length nor turns, so of the cached measures only the rectangle has to
// follow.
void CSElement::Offset(CPoint offset) {
    if (m_PointList.empty()) return;
    for (PPoint& p : m_PointList) {
        p.X += offset.x;
        p.Y += offset.y;
    }
    // With no usable rectangle it is measured from the points, which have already moved, so it
    // must not be shifted again. A cached one is shifted in step, which saves the walk.
    if (m_Rect.IsRectEmpty()) {
        m_Rect = CRect();
        GetBoundingRect();
    } else {
        m_Rect.OffsetRect(offset);
    }
}

// A null position (walked past an end) is refused like an empty list instead
// of being read: the caller gets a default point and goes on.
PPoint CSElement::GetNext(POSITION& pos) {
    if (m_PointList.empty() || pos == m_PointList.end()) {
        ShowMessage("Fatal error in CSElement::GetNext()\n List is empty!");
        return PPoint();
    }
    return *pos++;
}

PPoint CSElement::GetAt(POSITION pos) {
    if (m_PointList.empty() || pos == m_PointList.end()) {
        ShowMessage("Fatal error in CSElement::GetAt()\n List is empty!");
        return PPoint();
    }
    return *pos;
}

PPoint CSElement::GetPrev(POSITION& pos) {
    if (m_PointList.empty() || pos == m_PointList.end()) {
        ShowMessage("Fatal error in CSElement::GetPrev()\n List is empty!");
        return PPoint();
    }
    const PPoint p = *pos;
    // Stepping back from the first node is not allowed for a list iterator, so the end stands in
    // as the null position there too.
    pos = pos == m_PointList.begin() ? m_PointList.end() : std::prev(pos);
    return p;
}

// The reference leads into the list, so writing a position through it changes the element without
// dropping its cached measures; the caller then has to call PointsChanged.
PPoint& CSElement::GetSecondHead() {
    if (m_PointList.size() < 2) {
        ShowMessage(
            "Quite fatal Error in: CSElement::GetSecondHead()\nThere are not enough points in this list!!");
        // Reset at each failing call, so that what an earlier caller wrote through the reference
        // does not show up here.
        m_NoPoint = PPoint();
        return m_NoPoint;
    }
    return *std::next(m_PointList.begin());
}

// On a closed outline A B C A this is C, the true predecessor of the repeated first point.
PPoint& CSElement::GetSecondTail() {
    if (m_PointList.size() < 2) {
        ShowMessage(
            "Quite fatal Error in: CSElement::GetSecondHead()\nThere are not enough points in this list!!");
        m_NoPoint = PPoint();
        return m_NoPoint;
    }
    return *std::next(m_PointList.rbegin());
}

// Previous and next are written only when the answer is 1; with 0, 2 or 3 they keep what the
// caller had in them. Types other than line and region answer 0.
int CSElement::GetNeighbours(CPoint p, CPoint& previous, CPoint& next) {
    if (m_PointList.empty() || (m_Type != 1 && m_Type != 4)) return 0;
    if (m_Type == 1) {
        if (SamePosition(m_PointList.front(), p)) return 2;
        if (SamePosition(m_PointList.back(), p)) return 3;
    } else if (SamePosition(m_PointList.front(), p)) {
        // A one-point outline has no second point to give.
        if (m_PointList.size() < 2) return 0;
        // The last point repeats the first, so the predecessor is the one before the last: in A B
        // C A, the point A has next B and previous C.
        next = std::next(m_PointList.begin())->Pt();
        previous = std::next(m_PointList.rbegin())->Pt();
        return 1;
    }
    for (auto it = m_PointList.begin(); it != m_PointList.end(); ++it) {
        if (!SamePosition(*it, p)) continue;
        auto after = std::next(it);
        if (after == m_PointList.end()) return 0;
        // The first point was handled above, so it has a predecessor.
        previous = std::prev(it)->Pt();
        next = after->Pt();
        return 1;
    }
    return 0;
}

// Sums the edges between successive points. A closed outline needs no extra closing edge, since
// its last point repeats the first.
double CSElement::GetLength() {
    if (m_PointList.empty()) {
        ShowMessage("Error in CSElement::GetLength()\n List is empty!");
        return 0;
    }
    if (m_Length == 0) {
        double sum = 0;
        for (auto it = std::next(m_PointList.begin()); it != m_PointList.end(); ++it)
            sum += GetDistance(*std::prev(it), *it);
        // A length of 0 is found again at each use, and not written again:
        // an element may be measured on several threads at once.
        if (sum != 0) m_Length = sum;
        return sum;
    }
    return m_Length;
}

// The points are walked only while the cached rectangle is empty. Points (10,5) and (40,5) give
// the flat tight rectangle (10,5,40,5), which counts as empty and is measured at each call; the
// answer is (-10,-15,60,25).
CRect CSElement::GetBoundingRect() const {
    if (m_Rect.IsRectEmpty() && !m_PointList.empty()) {
        const PPoint& f = m_PointList.front();
        CRect r(f.X, f.Y, f.X, f.Y);
        for (const PPoint& p : m_PointList) {
            r.left = std::min(r.left, p.X);
            r.top = std::min(r.top, p.Y);
            r.right = std::max(r.right, p.X);
            r.bottom = std::max(r.bottom, p.Y);
        }
        // An empty (flat) rectangle is found again at each use, and written
        // only when it changes (see GetLength).
        if (!(r == m_Rect)) m_Rect = r;
    }
    CRect out = m_Rect.NormalizedCopy();
    out.InflateRect(20, 20);
    return out;
}

TMBRRecord CSElement::GetTMBR() {
    if (m_PointList.size() < 2) return TMBRRecord();
    return SearchTMBR(m_PointList, GetBoundingRect());
}

// Shorter span over longer, so the result lies between 0 and 1: spans of 20 and 50 give 0.4. A
// zero span answers 0, which also keeps the division defined.
double CSElement::GetTMBRRatio() {
    const TMBRRecord rec = GetTMBR();
    const double a = GetDistance(rec.Midpoints[0], rec.Midpoints[1]);
    const double b = GetDistance(rec.Midpoints[2], rec.Midpoints[3]);
    if (a == 0 || b == 0) return 0;
    return std::min(a, b) / std::max(a, b);
}

// Fills in all the turning statistics in one walk over a thinned copy and answers the sum of the
// unsigned turns. Two points or fewer have no turn and give 0.
double CSElement::GetAngularSum(int recompute) {
    if (m_PointList.size() <= 2) return 0;
    // Turns that cancel, such as +30 and -30, leave m_DirChangeSum at 0 with an angular sum of 60;
    // that reads as not computed, so such an element is walked again at each call.
    if (m_DirChangeSum != 0 && !recompute) return m_AngularSum;
    const CPendrixSettings& app = GetSettings();
    // Thinning works on a copy, because the element's own points must stay as they are.
    PPointList thinned = m_PointList;
    SimplifyPointListWithTolerance(thinned, app.SmoothFactor);

    m_DirChangeCount = 0;
    m_AbsDirChangeCount = 0;
    m_PerpAngleCount = 0;
    m_DirChangeSum = 0;
    m_AngularSum = 0;
    if (thinned.size() <= 2) return 0;

    const double perpTolerance = app.PerpTolerance;
    const double threshold = app.DirChangeTreshold;
    double signedSum = 0;
    int direction = 0;
    // Takes one vertex p1 with its neighbours. The sign of the turn comes from g and its size from
    // x; m_AngularSum adds sizes, while signedSum lets opposite turns cancel.
    auto turn = [&](const PPoint& p0, const PPoint& p1, const PPoint& p2) {
        double x = 0;
        const int g = GetIntersectionAngle(p0.Pt(), p1.Pt(), p2.Pt(), x);
        if (g == -1)
            signedSum -= x;
        else if (g >= 1)
            signedSum += x;
        // Both bounds are exclusive: with a tolerance of 10, a turn of 85 counts and one of 80 or
        // 100 does not.
        if (90 - perpTolerance < x && x < 90 + perpTolerance) ++m_PerpAngleCount;
        if (x > threshold) ++m_AbsDirChangeCount;
        m_AngularSum += x;
        // Turns at or below the threshold neither count nor alter the remembered direction, so
        // small wobbles do not look like changes. Sharp turns with g of 1, 1, -1, 1 give two
        // changes: the first sets the direction, the third and fourth each reverse it.
        if (x > threshold) {
            if ((direction == 1 && g == -1) || (direction == -1 && g == 1)) {
                ++m_DirChangeCount;
                direction = g;
            } else if (direction == 0) {
                direction = g;
            }
        }
    };
    auto p0 = thinned.begin();
    auto p1 = std::next(p0);
    // Three iterators move in step, so each inner point of the thinned list is the middle one
    // once; the size check above guarantees that the first triple exists.
    for (auto p2 = std::next(p1); p2 != thinned.end(); ++p0, ++p1, ++p2)
        turn(*p0, *p1, *p2);
    // In A B C A the loop has taken the turns at B and C; this adds the one at A, from C through A
    // to B.
    if (m_Type == 4) // the closing vertex of the outline
        turn(*std::next(thinned.rbegin()), thinned.back(), *std::next(thinned.begin()));
    m_DirChangeSum = std::fabs(signedSum);
    return m_AngularSum;
}

namespace {

// One of the turning statistics GetAngularSum fills in: computed afresh when
// recompute is set, else when it is still 0.
template <class T> T TurningStatistic(CSElement& e, int recompute, const T& value) {
    // Value refers to a member of e, so the return below reads what GetAngularSum has just stored.
    // Clearing the sum first matters for two points or fewer, where GetAngularSum returns without
    // touching it.
    if (recompute) {
        e.m_DirChangeSum = 0;
        e.GetAngularSum(recompute);
    } else if (value == 0) {
        // A count that is truly 0 costs no new walk as long as m_DirChangeSum is non-zero, since
        // GetAngularSum then returns at once.
        e.GetAngularSum(0);
    }
    return value;
}

} // namespace

int CSElement::GetDirChangeCount(int recompute) {
    return TurningStatistic(*this, recompute, m_DirChangeCount);
}

int CSElement::GetAbsDirChangeCount(int recompute) {
    return TurningStatistic(*this, recompute, m_AbsDirChangeCount);
}

int CSElement::GetPerpAngleCount(int recompute) {
    return TurningStatistic(*this, recompute, m_PerpAngleCount);
}

double CSElement::GetDirChangeSum(int recompute) {
    return TurningStatistic(*this, recompute, m_DirChangeSum);
}

// One shared position is enough for true; the element need not lie in the list as a whole. Each
// point is compared with each of the other list until a match is found.
bool CSElement::IsContained(const PPointList& list) const {
    if (m_PointList.empty() || list.empty()) {
        ShowMessage("Error in CSElement::IsContained()\nOne of the lists is empty!");
        return false;
    }
    for (const PPoint& p : m_PointList)
        for (const PPoint& q : list)
            if (SamePosition(p, q)) return true;
    return false;
}

bool CSElement::HasPoint(CPoint p) const {
    return std::any_of(m_PointList.begin(), m_PointList.end(),
                       [&](const PPoint& q) { return SamePosition(q, p); });
}

// The order of p and q does not matter. A position may occur more than once, so the search goes on
// after an occurrence whose neighbours do not match.
bool CSElement::HasEdge(CPoint p, CPoint q) const {
    if (m_PointList.empty()) return false;
    const bool closed = m_PointList.size() >= 2 && SamePosition(m_PointList.front(), m_PointList.back());
    for (auto it = m_PointList.begin(); it != m_PointList.end(); ++it) {
        if (!SamePosition(*it, p)) continue;
        auto after = std::next(it);
        // Neighbours wrap round at both ends, so in an open list the last and first points count
        // as joined: A B C has the edge C-A.
        const PPoint& successor = after == m_PointList.end() ? m_PointList.front() : *after;
        const PPoint& predecessor = it == m_PointList.begin() ? m_PointList.back() : *std::prev(it);
        if (SamePosition(successor, q) || SamePosition(predecessor, q)) return true;
        // On a closed list the wrapped predecessor of the first point is its own repeat, so the
        // point before that is tried as well.
        if (it == m_PointList.begin() && closed && SamePosition(*std::next(m_PointList.rbegin()), q))
            return true;
    }
    return false;
}

double CSElement::GetMinDistance(CPoint p, int mode) const {
    CPoint nearest;
    return GetMinDistance(p, mode, nearest);
}

double CSElement::GetMinDistance(CPoint p, int mode, CPoint& nearest) const {
    nearest = CPoint(0, 0);
    if (m_PointList.empty()) return -1;
    // Also the upper limit of the answer: when nothing is nearer than 10000, or a single point has
    // no edge to measure in mode 0, the result is 10000 and nearest stays (0,0).
    double best = 10000;
    if (mode) {
        for (const PPoint& q : m_PointList) {
            const double d = GetDistance(p, q.Pt());
            if (d < best) {
                best = d;
                nearest = q.Pt();
            }
        }
        return best;
    }
    for (auto it = std::next(m_PointList.begin()); it != m_PointList.end(); ++it) {
        CPoint onEdge;
        const double d = GetPointSegmentDistance(std::prev(it)->Pt(), it->Pt(), p, onEdge);
        // Strictly nearer only, so among equally near edges the first in list order supplies the
        // point.
        if (d < best) {
            best = d;
            nearest = onEdge;
        }
    }
    return best;
}

// Measures to the edges, so the point may lie between two outline points. Without points the
// distance is -1 and the point (0,0).
CPoint CSElement::GetClosestOutlinePoint(CPoint p, double& distance) const {
    CPoint nearest;
    distance = GetMinDistance(p, 0, nearest);
    return nearest;
}

// Stops at the first edge in list order that gives a non-zero code, which need not be the crossing
// nearest to a. When the answer is 0, out is left untouched.
int CSElement::IntersectSegment(CPoint a, CPoint b, CPoint& out) const {
    if (m_PointList.empty()) return 0;
    for (auto it = std::next(m_PointList.begin()); it != m_PointList.end(); ++it) {
        std::array<CPoint, 2> crossing{};
        const int code = GetSegmentIntersection(a, b, std::prev(it)->Pt(), it->Pt(), crossing);
        if (code != 0) {
            out = crossing[0];
            return code;
        }
    }
    return 0;
}

bool CSElement::IsPartOfBoundary(CPoint p, int mode) {
    if (m_PointList.empty()) return false;
    // A cheap refusal before the walk over the points; the rectangle is the inflated one, so it
    // cannot turn away a point of the element.
    if (!IsPointInRect(p, GetBoundingRect())) return false;
    if (mode) {
        ShowMessage("Error in: CSElement::IsPartOfBoundary()\nThis method is not yet implemented!!!");
        return false;
    }
    return HasPoint(p);
}

// Splits the edges of both elements where they cross, so that each crossing becomes a point of
// both lists. Edge (0,0)-(10,0) against (5,-5)-(5,5) puts (5,0) between the ends of each.
void CSElement::InsertIntersections(CSElement* other) {
    if (!other) return;
    if (!IsRectIntersect(GetBoundingRect(), other->GetBoundingRect())) return;

    // Walk a snapshot of this outline: other may be this very element.
    const std::vector<PPoint> mine(m_PointList.begin(), m_PointList.end());
    if (mine.empty()) return;
    bool otherChanged = false;
    PPointList rebuilt;
    rebuilt.push_back(mine.front());
    for (size_t i = 1; i < mine.size(); ++i) {
        const CPoint p = mine[i - 1].Pt();
        const CPoint a = mine[i].Pt();
        PPointList crossings;
        if (!other->m_PointList.empty()) {
            // The other list is rebuilt for each edge of this one, so later edges meet it with the
            // points already inserted.
            PPointList otherRebuilt;
            otherRebuilt.push_back(other->m_PointList.front());
            for (auto it = std::next(other->m_PointList.begin()); it != other->m_PointList.end(); ++it) {
                const CPoint q = std::prev(it)->Pt();
                const CPoint b = it->Pt();
                std::array<CPoint, 2> x{};
                if (GetSegmentIntersection(p, a, q, b, x) > 0) {
                    // A crossing on an end of an edge is already a point of that list, so it is
                    // added only to the list where it falls inside the edge.
                    if (x[0] != p && x[0] != a) crossings.push_back(PlainPoint(x[0], PF_LINETO));
                    if (x[0] != q && x[0] != b) otherRebuilt.push_back(PlainPoint(x[0], PF_LINETO));
                }
                otherRebuilt.push_back(*it);
            }
            // Rebuilding only ever adds points, so equal sizes mean no crossing was inserted, and
            // the list and its measures stay.
            if (otherRebuilt.size() != other->m_PointList.size()) {
                other->m_PointList.swap(otherRebuilt);
                other->PointsChanged();
                otherChanged = true;
            }
        }
        // Crossings were gathered in the order of the other element's edges; they have to run from
        // p to a before they go in, or this outline would double back on itself.
        if (crossings.size() >= 2) SortPointList(p, a, crossings);
        rebuilt.splice(rebuilt.end(), crossings);
        rebuilt.push_back(mine[i]);
    }
    if (rebuilt.size() != m_PointList.size()) {
        m_PointList.swap(rebuilt);
        PointsChanged();
        if (m_Type == 4) UpdatePointArray();
    }
    // Done once after the loop, although the other list may have been replaced for several edges.
    if (otherChanged && other->m_Type == 4) other->UpdatePointArray();
}
