/*
 * Holds the operations of a line element on its ordered point list: finding midlines between two
 * lines, trimming, joining, and outlining by pen width. IsParallel probes from its own points to
 * the partner and gathers the answers into a midline, which FindParallelStretch lengthens by
 * walking the partner and probing back. ConnectTo picks candidate ends and leaves the joining to
 * JoinEnd; this, Combine, IsCloseTo and TrimAtSharedPoints can change either line. Adding or
 * removing points of a line is followed by PointsChanged. BuildBuffer must run before the buffer
 * is drawn or read as a region.
 */
#include "geometry/Line.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "geometry/DrawHelpers.h"
#include "geometry/ElementHelpers.h"
#include "geometry/Geometry.h"
#include "geometry/PointList.h"
#include "geometry/Region.h"
#include "platform/Messages.h"
#include "settings/Settings.h"

namespace {

constexpr int LineType = 1;

// Perpendicular probe from p along the normal of e against the edges of
// partner. Answers true with the midpoint of p and the nearest accepted hit
// (its half distance as pen size) and the record of that hit.
bool Probe(CPoint p, CPoint e, const PPointList& partner, double maxDistance, PPoint& mid,
           ProbeRecord& record) {
    const double alpha = GetSettings().ParallelAlpha;
    // An edge without y extent has a vertical normal, whose slope cannot be expressed, so that
    // case is carried as a flag and D is not used.
    const bool verticalProbe = e.y == 0;
    const double D = verticalProbe ? 0.0 : -static_cast<double>(e.x) / static_cast<double>(e.y);
    const CPoint pe = p + e;

    double best = UndefinedDistance;
    double bestX = 0, bestY = 0;
    bool found = false;
    // Must come before the loop, whose second iterator starts one past begin.
    if (partner.size() < 2) return false;
    for (auto it = partner.begin(), next = std::next(it); next != partner.end(); ++it, ++next) {
        const CPoint q0 = it->Pt();
        const CPoint q1 = next->Pt();
        // Partner edges that touch either end of the probing edge are skipped, because lines
        // sharing a point would otherwise answer with a distance near zero.
        if (q0 == p || q0 == pe || q1 == p || q1 == pe) continue;
        // From here on p is the origin. The probe is then y = D * x, and the distance of a hit is
        // simply the length of (x, y).
        const double M = q0.x - p.x, L = q0.y - p.y, I = q1.x - p.x, K = q1.y - p.y;
        double x = 0, y = 0;
        bool hit = false;
        // A vertical partner edge meets the probe at x = M, unless the probe is vertical too and
        // thus parallel to it.
        if (M == I) {
            if (!verticalProbe) {
                x = M;
                y = M * D;
                hit = true;
            }
        } else if (L == K) {
            if (verticalProbe) {
                x = 0;
                y = L;
                hit = true;
            } else if (std::fabs(D) > 1e-7) {
                x = L / D;
                y = L;
                hit = true;
            }
        } else {
            // The edge becomes y = S * x + R. Equating this with y = D * x gives x = -R / (S - D),
            // and nearly equal slopes are left without a hit.
            const double S = (L - K) / (M - I);
            const double R = L - M * S;
            if (verticalProbe) {
                x = 0;
                y = R;
                hit = true;
            } else if (std::fabs(D) < 1e-7) {
                x = -R / S;
                y = 0;
                hit = true;
            } else if (std::fabs(S - D) > 1e-7) {
                x = -R / (S - D);
                y = R + S * x;
                hit = true;
            }
        }
        double d = UndefinedDistance;
        // The formulas above treat the partner edge as an infinite line; this keeps only hits
        // within the edge's own extent, ends included.
        if (hit && std::fmin(M, I) <= x && x <= std::fmax(M, I) && std::fmin(L, K) <= y &&
            y <= std::fmax(L, K))
            d = std::sqrt(x * x + y * y);
        // A miss still carries UndefinedDistance and leaves here as well.
        if (d > maxDistance) continue;
        double angle = 0;
        // The probing edge is attached to the end of the partner edge to measure the angle between
        // them. Folding it to at most 90 lets lines drawn in opposite directions count as
        // parallel. Code -3 means that one of the edges has no length.
        const int code = GetIntersectionAngle(q0, q1, q1 + e, angle);
        if (angle > 90) angle = 180 - angle;
        if (!(angle < alpha) || code == -3 || !(d < best)) continue;
        best = d;
        bestX = x;
        bestY = y;
        record = {p, e, q0, q1};
        found = true;
    }
    if (!found) return false;
    // For p = (0,0), e = (10,0) and a partner edge (-5,8)-(15,8) the hit is (0,8) at distance 8.
    // The middle (0,4) rounds to (0,3) under the sketch rule, and the pen size is 8 / 2 = 4.
    const CPoint m = RoundSketchPoint(p.x + bestX / 2, p.y + bestY / 2);
    mid = MakePPoint(m, ZeroTimeStamp, 0, 0);
    mid.PenSize = static_cast<int32_t>(best) / 2;
    return true;
}

// Finds the first occurrence, while FindBackward finds the last. The difference matters for a line
// that passes through the same point twice.
PPointList::const_iterator FindForward(const PPointList& list, CPoint p) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->Pt() == p) return it;
    return list.end();
}

PPointList::const_iterator FindBackward(const PPointList& list, CPoint p) {
    for (auto it = list.end(); it != list.begin();) {
        --it;
        if (it->Pt() == p) return it;
    }
    return list.end();
}

// Walks b from start (forwards or backwards), probing towards a from each
// point; every answer goes to the front (atFront) or back of work. The walk
// ends at the first probe without an answer or after the probe at b's end.
int WalkAndProbe(const PPointList& b, PPointList::const_iterator start, bool forwards, const PPointList& a,
                 double maxDistance, PPointList& work, bool atFront) {
    int added = 0;
    // The searches that supply start answer end() for a missing point, so a failed search simply
    // adds nothing.
    if (start == b.end()) return 0;
    auto cur = start;
    for (;;) {
        const bool atEnd = forwards ? std::next(cur) == b.end() : cur == b.begin();
        PPoint mid;
        ProbeRecord rec;
        if (!atEnd) {
            auto next = forwards ? std::next(cur) : std::prev(cur);
            if (!Probe(cur->Pt(), CPoint(next->Pt() - cur->Pt()), a, maxDistance, mid, rec)) break;
            // Adding at the front while moving away from the midline's head keeps the list in
            // order, since each later answer belongs further out.
            atFront ? work.push_front(mid) : work.push_back(mid);
            ++added;
            cur = next;
            continue;
        }
        // Last probe at the end point, pointing back to its neighbour.
        const bool hasNeighbour = forwards ? cur != b.begin() : std::next(cur) != b.end();
        if (hasNeighbour) {
            auto neighbour = forwards ? std::prev(cur) : std::next(cur);
            if (Probe(cur->Pt(), CPoint(neighbour->Pt() - cur->Pt()), a, maxDistance, mid, rec)) {
                atFront ? work.push_front(mid) : work.push_back(mid);
                ++added;
            }
        }
        break;
    }
    return added;
}

std::vector<PtArray> ToArray(const PPointList& list) {
    std::vector<PtArray> v;
    v.reserve(list.size());
    for (const PPoint& p : list)
        v.push_back({p.X, p.Y});
    return v;
}

// The two overloads let CollectCrossingsOf run over sketch points and plain points alike.
CPoint PositionOf(const PPoint& p) {
    return p.Pt();
}
CPoint PositionOf(const CPoint& p) {
    return p;
}

CRect EdgeBox(CPoint a, CPoint b) {
    CRect r(a.x, a.y, b.x, b.y);
    r.NormalizeRect();
    // Widened by one unit so that the box of a horizontal or vertical edge still has an area.
    r.InflateRect(1, 1);
    return r;
}

} // namespace

CSLine::CSLine() {
    m_Type = LineType;
}

// The base is default-constructed and the content then comes from CopyElement, the same path that
// assignment uses.
CSLine::CSLine(const CSLine& other) : CSElement() {
    m_Type = LineType;
    CopyElement(&other);
}

CSLine& CSLine::operator=(const CSLine& other) {
    if (this != &other) CopyElement(&other);
    return *this;
}

CSLine::~CSLine() {
    m_Buffer.clear();
}

void CSLine::Offset(CPoint offset) {
    CSElement::Offset(offset);
}

void CSLine::Draw(Canvas& dc, Color colour, int width, bool noSymbols) {
    Pen pen;
    if (!dc.CreatePen(PenStyle::Solid, width, colour, pen)) {
        // Drawing is skipped rather than ending the program.
        ShowMessage("Pen creation failed in CSLine::Draw!");
        return;
    }
    const Pen old = dc.SelectPen(pen);
    const PPointList& list = m_PointList;
    if (!list.empty()) {
        const int size = GetSettings().SymbolSize;
        // The circle marks the first point and the cross the last, which shows the direction of
        // the line.
        if (!noSymbols) DrawCircle(dc, list.front().Pt(), width, colour, size);
        dc.Polyline(PointPositions(list));
        if (!noSymbols) DrawCross2(dc, list.back().Pt(), size, colour);
    }
    dc.SelectPen(old);
}

void CSLine::Draw(Canvas& dc, Color colour, int width) {
    Pen pen;
    if (!dc.CreatePen(PenStyle::Solid, width, colour, pen)) {
        ShowMessage("Pen creation failed in CSLine::Draw!");
        return;
    }
    // This overload draws the outline in m_Buffer, not the points. With an empty buffer nothing is
    // drawn.
    const Pen old = dc.SelectPen(pen);
    if (!m_Buffer.empty()) dc.Polyline(std::vector<CPoint>(m_Buffer.begin(), m_Buffer.end()));
    dc.SelectPen(old);
}

int CSLine::IsParallel(CSLine& other, std::list<CSLine>& out) {
    PPointList& a = m_PointList;
    const PPointList& b = other.m_PointList;
    if (a.empty() || b.empty()) {
        ShowMessage("Error in: CSLine::IsParallel()\none of the PointLists is empty!");
        return -1;
    }
    const CPendrixSettings& app = GetSettings();
    // The limit follows the shorter line, and a positive ParaAbsolutWidth can only lower it.
    // Lengths 900 and 600 with a fraction of 3 give 200; a width of 150 reduces that to 150, while
    // 250 changes nothing.
    double maxDistance = std::fmin(GetLength(), other.GetLength()) / app.ParallelFraction;
    if (app.ParaAbsolutWidth > 0 && app.ParaAbsolutWidth <= maxDistance) maxDistance = app.ParaAbsolutWidth;

    int appended = 0;
    CSLine work;
    ProbeRecord startRec, endRec, lastAccepted;
    // Closes the current midline. One with fewer than two points has no direction and is dropped;
    // otherwise it is lengthened first and then copied to out. The working line is emptied in both
    // cases, ready for the next stretch.
    auto endStretch = [&]() {
        if (work.m_PointList.size() >= 2) {
            FindParallelStretch(&work, &startRec, &endRec, &other);
            out.push_back(work);
            ++appended;
        }
        work.m_PointList.clear();
        work.PointsChanged();
        endRec.Clear();
    };

    // The point list is not changed while probing, so the snapshot is only
    // the partner's positions.
    const std::vector<PtArray> pts = ToArray(a);
    const size_t n = pts.size();
    for (size_t i = 0; i < n && n >= 2; ++i) {
        const bool last = i + 1 == n;
        const CPoint p{pts[i].x, pts[i].y};
        // The last point has no following edge, so it probes across the edge that leads back to
        // its predecessor.
        const CPoint q = last ? CPoint{pts[i - 1].x, pts[i - 1].y} : CPoint{pts[i + 1].x, pts[i + 1].y};
        PPoint mid;
        ProbeRecord rec;
        const bool answered = Probe(p, CPoint(q - p), b, maxDistance, mid, rec);
        if (answered) {
            if (work.m_PointList.empty()) {
                startRec = rec;
                work.m_PointList.push_back(mid);
            } else {
                const CPoint from = work.m_PointList.back().Pt();
                CPoint x;
                // A further midpoint is taken only if the step to it crosses neither line, so the
                // midline cannot jump over one of them.
                if (other.IntersectSegment(from, mid.Pt(), x) == 0 &&
                    IntersectSegment(from, mid.Pt(), x) == 0)
                    work.m_PointList.push_back(mid);
            }
            // Kept for each answered probe, even when its midpoint was turned away above.
            lastAccepted = rec;
        } else if (!work.m_PointList.empty()) {
            // A point without an answer ends the stretch. The last answered probe tells
            // FindParallelStretch where on the partner to continue the tail.
            endRec = lastAccepted;
            endStretch();
        }
        if (last && !work.m_PointList.empty()) {
            // If the line's own last point still answered, the end record is cleared, and
            // FindParallelStretch then extends the head only.
            if (answered)
                endRec.Clear();
            else
                endRec = lastAccepted;
            endStretch();
        }
    }
    return appended;
}

int CSLine::FindParallelStretch(CSLine* work, const ProbeRecord* start, const ProbeRecord* end,
                                CSLine* other) {
    if (!work || !start || !end || !other) return 0;
    PPointList& w = work->m_PointList;
    const PPointList& b = other->m_PointList;
    // The start and end angles need two midpoints.
    if (w.size() < 2 || b.empty()) return 0;
    const double maxDistance = std::fmin(GetLength(), other->GetLength()) / GetSettings().ParallelFraction;
    const PPointList& a = m_PointList;

    int added = 0;
    double angle = 0;
    // The walking direction is taken from the midline as a whole: a pen-down
    // hook can make its first (or last) edge point back along the road, and
    // walking the partner that way would run the midline to the far end and
    // back, leaving overlapping kernels. For a midline of two points this is
    // its one edge.
    int code = GetSegmentAngle(w.back().Pt(), w.front().Pt(), start->Q0, start->Q1, angle);
    if (code == -3) return 0;
    if (code == 0 || angle >= 90)
        added += WalkAndProbe(b, FindBackward(b, start->Q0), false, a, maxDistance, w, true);
    else
        added += WalkAndProbe(b, FindForward(b, start->Q1), true, a, maxDistance, w, true);

    // An empty end record means there is no tail to extend, but points added at the head must
    // still be announced.
    if (end->IsEmpty()) {
        if (added > 0) work->PointsChanged();
        return added;
    }
    // The same comparison for the tail, now from front to back, with the answers going to the back
    // of the list. Code -3, for a midline whose ends coincide or an edge without length, leaves
    // the tail as it is.
    code = GetSegmentAngle(w.front().Pt(), w.back().Pt(), end->Q0, end->Q1, angle);
    if (code != -3) {
        if (code == 0 || angle >= 90)
            added += WalkAndProbe(b, FindBackward(b, end->Q0), false, a, maxDistance, w, false);
        else
            added += WalkAndProbe(b, FindForward(b, end->Q1), true, a, maxDistance, w, false);
    }
    if (added > 0) work->PointsChanged();
    return added;
}

int CSLine::IsCloseTo(CSLine& other) {
    if (m_PointList.empty() || other.m_PointList.empty() || &other == this) return 0;
    const double T = GetSettings().CloseToLineValue;
    const PPointList& a = m_PointList;
    const PPointList& b = other.m_PointList;
    // The four entries are this line's front and back measured to the other line, then the other
    // line's front and back measured to this one.
    const double d[4] = {other.GetMinDistance(a.front().Pt(), 0), other.GetMinDistance(a.back().Pt(), 0),
                         GetMinDistance(b.front().Pt(), 0), GetMinDistance(b.back().Pt(), 0)};
    int far = 0;
    for (int i = 1; i < 4; ++i)
        if (d[i] > d[far]) far = i;
    const CPoint F = far == 0   ? a.front().Pt()
                     : far == 1 ? a.back().Pt()
                     : far == 2 ? b.front().Pt()
                                : b.back().Pt();
    // The line owning the far end is the reference; the other one is trimmed.
    CSLine& ref = far >= 2 ? other : *this;
    CSLine& trimmed = far >= 2 ? *this : other;
    const double t1 = far >= 2 ? d[0] : d[2];
    const double t2 = far >= 2 ? d[1] : d[3];
    if (t1 > T && t2 > T) return 0;

    const PPointList& tl = trimmed.m_PointList;
    bool keepOrder;
    if (t1 >= T && t2 < T)
        keepOrder = true;
    else if (t1 < T && t2 < T)
        keepOrder = GetDistance(F, tl.back().Pt()) < GetDistance(F, tl.front().Pt());
    else
        keepOrder = false;

    // Work happens on a copy that replaces the list only if a point was removed, so a reversal
    // alone never reaches the line.
    PPointList copy = tl;
    if (!keepOrder) copy.reverse();
    int removed = 0;
    for (auto it = copy.begin(); it != copy.end();) {
        // Close points are removed wherever they occur, not just at the ends, so the remaining
        // neighbours become joined directly. A line that is close throughout ends up empty.
        if (ref.GetMinDistance(it->Pt(), 0) <= T) {
            it = copy.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    if (removed > 0) {
        trimmed.m_PointList = std::move(copy);
        trimmed.PointsChanged();
    }
    return removed;
}

int CSLine::Combine(CSLine* other) {
    if (!other || other == this) return 0;
    PPointList& a = m_PointList;
    PPointList& b = other->m_PointList;
    if (b.empty() || a.size() < 2) return 0;
    const CPendrixSettings& app = GetSettings();
    const CPoint aLast = a.back().Pt(), aPrev = std::prev(a.end(), 2)->Pt();
    const CPoint aFirst = a.front().Pt(), aSecond = std::next(a.begin())->Pt();

    // A single point has no direction, so only its position relative to the ends of this line is
    // tested. Taking it over empties other but still answers 0; 1 is kept for joining two lines of
    // at least two points.
    if (b.size() == 1) {
        const CPoint q = b.front().Pt();
        if (IsVectorContinuation(aPrev, aLast, q, app.ApertureAngle, app.ConnsectionWidth)) {
            a.push_back(b.front());
        } else if (IsVectorContinuation(aSecond, aFirst, q, app.ApertureAngle, app.ConnsectionWidth)) {
            a.push_front(b.front());
        } else {
            return 0;
        }
        b.clear();
        PointsChanged();
        other->PointsChanged();
        return 0;
    }

    const CPoint bFirst = b.front().Pt(), bSecond = std::next(b.begin())->Pt();
    const CPoint bLast = b.back().Pt(), bPrev = std::prev(b.end(), 2)->Pt();
    auto cont = [&](CPoint p0, CPoint p1, CPoint q0, CPoint q1) {
        return IsSegmentContinuation(p0, p1, q0, q1, app.MaxConDeflection, app.ApertureAngle,
                                     app.ConnsectionWidth) != 0;
    };
    // Four ways to join are tried in turn and the first that fits is used. This line keeps its
    // direction and the other is reversed where needed: A1 A2 and B1 B2 meeting at their last
    // points become A1 A2 B2 B1. The splice moves the points over and leaves b empty.
    if (cont(aPrev, aLast, bFirst, bSecond)) {
        a.splice(a.end(), b);
    } else if (cont(aPrev, aLast, bLast, bPrev)) {
        b.reverse();
        a.splice(a.end(), b);
    } else if (cont(aSecond, aFirst, bLast, bPrev)) {
        a.splice(a.begin(), b);
    } else if (cont(aSecond, aFirst, bFirst, bSecond)) {
        b.reverse();
        a.splice(a.begin(), b);
    } else {
        return 0;
    }
    b.clear();
    PointsChanged();
    other->PointsChanged();
    return 1;
}

int CSLine::ConnectTo(CSLine& other) {
    if (&other == this || m_PointList.size() < 2 || other.m_PointList.size() < 2) return 0;
    const int w = static_cast<int>(GetSettings().ConnsectionWidth);
    // The square is a cheap filter: JoinEnd runs only if some vertex of the target line lies near
    // the end in question.
    auto square = [w](CPoint c) { return CRect(c.x - w, c.y - w, c.x + w, c.y + w); };
    int joined = 0;
    // The four attempts run in sequence on the live lists, so a later one already sees points
    // added by an earlier one. The result is between 0 and 4.
    if (other.HasPointInRect(square(m_PointList.front().Pt())) && JoinEnd(other, 0)) ++joined;
    if (other.HasPointInRect(square(m_PointList.back().Pt())) && JoinEnd(other, 1)) ++joined;
    if (HasPointInRect(square(other.m_PointList.front().Pt())) && other.JoinEnd(*this, 0)) ++joined;
    if (HasPointInRect(square(other.m_PointList.back().Pt())) && other.JoinEnd(*this, 1)) ++joined;
    return joined;
}

bool CSLine::HasPointInRect(const CRect& rect) const {
    for (const PPoint& p : m_PointList)
        if (rect.PtInRect(p.Pt())) return true;
    return false;
}

bool CSLine::JoinEnd(CSLine& other, int end) {
    PPointList& a = m_PointList;
    PPointList& b = other.m_PointList;
    if (&other == this || a.size() < 2 || b.size() < 2) return false;
    const CPendrixSettings& app = GetSettings();
    const CPoint e = end == 0 ? a.front().Pt() : a.back().Pt();
    const CPoint second = end == 0 ? std::next(a.begin())->Pt() : std::prev(a.end(), 2)->Pt();
    // The end comes first and its inner neighbour second. VectorIntersect's box and forward tests
    // then refuse crossings on or behind the last edge, leaving only those reached by prolonging
    // it.
    const PtArray pts[2] = {{e.x, e.y}, {second.x, second.y}};

    for (auto d = b.begin(), f = std::next(d); f != b.end(); ++d, ++f) {
        const CPoint dp = d->Pt(), fp = f->Pt();
        CPoint x;
        int position = 0;
        double angle = 0;
        const double value =
            VectorIntersect(dp, fp, std::span<const PtArray>(pts, 2), x, 0, position, angle, 1, 1);
        if (angle > 90) angle = 180 - angle;
        // Early returns of VectorIntersect can leave position at 0, so the check for a positive
        // value is what rejects its negative codes. It also rejects a crossing exactly at the end.
        if (position != 0 || !(value > 0) || !(value <= app.ConnsectionWidth) ||
            !(angle >= app.MinIntersectionAngle))
            continue;
        // For an end (0,0) with neighbour (-10,0) and an edge (4,-5)-(4,5) the joint is (4,0) at
        // distance 4. Everything but the coordinates is copied from the edge's second point.
        PPoint joint = *f;
        joint.X = x.x;
        joint.Y = x.y;
        // The crossing becomes a vertex of the other line unless it already is one. Both lines
        // then hold a point with identical coordinates, which is what TrimAtSharedPoints looks
        // for.
        if (x != dp && x != fp) {
            b.insert(f, joint);
            other.PointsChanged();
        }
        if (end == 0)
            a.push_front(joint);
        else
            a.push_back(joint);
        PointsChanged();
        // The first edge that fits ends the search, even if a later one would be nearer.
        return true;
    }
    return false;
}

int CSLine::IntersectSegment(const CPoint& a, const CPoint& b, CPoint& out) {
    // Without an edge there is nothing to cross. IsParallel reads this 0 as a free path.
    if (m_PointList.size() < 2) return 0;
    return CSElement::IntersectSegment(a, b, out);
}

int CSLine::Simplify(int mode) {
    if (m_PointList.empty()) return 0;
    const size_t before = m_PointList.size();
    const int count = SimplifyPointList(m_PointList, mode);
    if (m_PointList.size() != before) PointsChanged();
    return count;
}

bool CSLine::TrimAtSharedPoints(CSLine* other) {
    if (!other || m_PointList.empty() || other->m_PointList.empty()) return false;
    const double minLength = GetSettings().MinKernelLength;
    bool found = false;
    // Trimming can remove the point the walk stands on (a point that occurs
    // twice), so the walk goes by index and looks the point up again.
    size_t i = 0;
    while (i < m_PointList.size()) {
        const CPoint s = std::next(m_PointList.begin(), static_cast<std::ptrdiff_t>(i))->Pt();
        size_t headRemoved = 0;
        if (FindForward(other->m_PointList, s) != other->m_PointList.end()) {
            found = true;
            auto trimLine = [&](CSLine& line) {
                double before = 0, after = 0;
                GetLengthsAtPoint(line, s, before, after);
                // A length of 0 means that s is already the end on that side. If both parts are
                // short, the line shrinks to s alone.
                if (before != 0 && before < minLength) {
                    const size_t n = line.m_PointList.size();
                    line.TrimHeadToPoint(s);
                    // Points removed ahead of s shift its index, so they are counted, but only for
                    // the line being walked.
                    if (&line == this) headRemoved += n - line.m_PointList.size();
                }
                if (after != 0 && after < minLength) line.TrimTailToPoint(s);
            };
            trimLine(*this);
            trimLine(*other);
        }
        const size_t count = m_PointList.size();
        if (count == 0) break;
        // If i is 3 and three points went from the head, s is now at 0 and the walk continues at
        // 1. The clamp covers a tail cut that left the list shorter than the index.
        size_t at = i >= headRemoved ? i - headRemoved : 0;
        if (at >= count) at = count - 1;
        i = at + 1;
    }
    return found;
}

int CSLine::TrimHeadToPoint(CPoint s) {
    PPointList& list = m_PointList;
    // The last occurrence is used, so everything up to it goes, loops through s included. The
    // point itself stays; -1 says that nothing was removed.
    auto it = FindBackward(list, s);
    if (it == list.end() || it == list.begin()) return -1;
    list.erase(list.begin(), it);
    PointsChanged();
    return static_cast<int>(list.size());
}

int CSLine::TrimTailToPoint(CPoint s) {
    PPointList& list = m_PointList;
    // Mirrors the head version: the first occurrence is kept and all that follows it goes.
    auto it = FindForward(list, s);
    if (it == list.end() || std::next(it) == list.end()) return -1;
    list.erase(std::next(it), list.end());
    PointsChanged();
    return static_cast<int>(list.size());
}

namespace {

// The points of line a with the crossings of the outline el inserted, each
// handed to add in order.
template <class Points, class Add> void CollectCrossingsOf(const Points& a, const Points& el, Add add) {
    if (a.empty() || el.empty()) return;
    add(PositionOf(a.front()));
    for (auto p = a.begin(), s = std::next(p); s != a.end(); ++p, ++s) {
        const CPoint P = PositionOf(*p), S = PositionOf(*s);
        const CRect box = EdgeBox(P, S);
        // Only edges between listed points are tested, so a closed outline has to repeat its first
        // point at the end.
        for (auto q = el.begin(), r = std::next(q); q != el.end() && r != el.end(); ++q, ++r) {
            const CPoint Q = PositionOf(*q), R = PositionOf(*r);
            if (!IsRectIntersect(box, EdgeBox(Q, R))) continue;
            std::array<CPoint, 2> x;
            const int code = GetSegmentIntersection(P, S, Q, R, x);
            if (code == 1) {
                // A crossing at an end of the edge is left out because that end is handed over
                // anyway.
                if (x[0] != P && x[0] != S) add(x[0]);
            } else if (code == 2) {
                if (x[0] != P && x[0] != S && x[1] != P && x[1] != S) {
                    // Puts a shared stretch in the direction of travel. Going from (20,0) to (0,0)
                    // over an edge covering 5 to 15, the points arrive as 5 and 15 and are swapped
                    // to 15 and 5.
                    if (GetDistance(P, x[1]) < GetDistance(P, x[0])) std::swap(x[0], x[1]);
                    add(x[0]);
                    add(x[1]);
                }
            }
        }
        add(S);
    }
}

} // namespace

void CSLine::CollectCrossings(const CSElement* e, CSElement* out) const {
    if (!e || !out) return;
    // Points are appended to what out already holds. Out must not be e, whose list is still being
    // walked.
    CollectCrossingsOf(m_PointList, e->m_PointList, [out](CPoint p) { out->AddPoint(p); });
}

void CollectCrossings(std::span<const CPoint> line, std::span<const CPoint> outline,
                      std::vector<CPoint>& out) {
    // Unlike the method, this one starts from an empty result, so out must not be the vector
    // behind either input span.
    out.clear();
    CollectCrossingsOf(line, outline, [&out](CPoint p) { out.push_back(p); });
}

void CSLine::BuildBuffer() {
    m_Buffer.clear();
    const PPointList& list = m_PointList;
    if (list.size() < 2) return;
    // The sum is formed in 64 bits because two int32_t coordinates can overflow; the halves are
    // cut towards zero.
    auto half = [](CPoint u, CPoint v) {
        return CPoint(static_cast<int32_t>((static_cast<int64_t>(u.x) + v.x) / 2),
                      static_cast<int32_t>((static_cast<int64_t>(u.y) + v.y) / 2));
    };
    std::vector<CPoint> side1, side2;
    side1.reserve(list.size());
    side2.reserve(list.size());
    CPoint prev3, prev4;
    bool first = true;
    for (auto p0 = list.begin(), p1 = std::next(p0); p1 != list.end(); ++p0, ++p1) {
        // A repeated point has no direction to offset along, and the corner
        // helper would answer the origin for it: such edges add nothing.
        if (p0->Pt() == p1->Pt()) continue;
        CPoint c1, c2, c3, c4;
        if (p0->PenSize <= 0 && p1->PenSize <= 0) {
            // No width at either end: the corners are the end points, as for
            // any single distance that is not positive.
            c1 = c2 = p0->Pt();
            c3 = c4 = p1->Pt();
        } else {
            GetSegmentBuffer(p0->Pt(), p1->Pt(), p0->PenSize, p0->PenSize, p1->PenSize, p1->PenSize, c1, c2,
                             c3, c4);
        }
        if (first) {
            side1.push_back(c1);
            side2.push_back(c2);
            first = false;
        } else {
            // At an inner vertex the end corner of the previous edge and the start corner of this
            // one are averaged, giving one corner per side and closing the gap at the bend.
            side1.push_back(half(prev3, c1));
            side2.push_back(half(prev4, c2));
        }
        prev3 = c3;
        prev4 = c4;
    }
    if (first) return; // every point the same
    side1.push_back(prev3);
    side2.push_back(prev4);
    // The outline runs along side 1, returns along side 2 and repeats its first corner to close. A
    // line of three distinct points gives 3 + 3 + 1 = 7 entries.
    m_Buffer.assign(side1.begin(), side1.end());
    m_Buffer.insert(m_Buffer.end(), side2.rbegin(), side2.rend());
    m_Buffer.push_back(side1.front());
}

// Reads m_Buffer as it stands, so the region has no points if the buffer is empty.
CSRegion CSLine::GetBufferRegion() const {
    CSRegion region;
    for (const CPoint& p : m_Buffer)
        region.AddPoint(p);
    return region;
}

double CSLine::GetShorterPartLength(CPoint v) {
    const PPointList& list = m_PointList;
    if (list.empty()) return -1;
    auto it = FindForward(list, v);
    if (it == list.end()) return -1;
    // At either end one of the parts has no length. This also covers a closed line whose last
    // point equals v.
    if (it == list.begin() || list.back().Pt() == v) return 0;
    double first = 0;
    for (auto p = list.begin(); p != it; ++p)
        first += GetDistance(p->Pt(), std::next(p)->Pt());
    // The remainder is taken from the total length: with 100 in all and 30 up to v, the parts are
    // 30 and 70 and the answer is 30.
    const double rest = GetLength() - first;
    return rest < first ? rest : first;
}
