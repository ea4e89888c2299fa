// The crossing pass of the stroke segmentation against a frozen copy of its
// straightforward form: every change made to it for speed must leave each
// point, flag, time and message exactly as the plain all-pairs walk gives
// them, on crossings, overlaps, snaps, loops and degenerate input alike.
#include "recognition/StrokeSegmentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "geometry/Geometry.h"
#include "geometry/PointList.h"
#include "geometry/Stroke.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"

namespace {
namespace reference {

// The segmentation as it stood before it was tuned, kept word for word; only
// CStroke::GetSegments and CStroke::CloseToInterSect became free functions,
// and, as in the product, dots are passed over and a stroke that runs into
// nothing is closed beside its start.

int CloseToInterSect(CStroke& self, int flag) {
    // Tells whether the first node met when walking inward from the chosen end lies closer than
    // MinNodeDistThis. PerpRule and EndPointRule extend an end only on 0, so the 1 given for an
    // empty list or a wrong flag also stops them.
    if (self.m_PointList.empty()) {
        ShowMessage("Error in: CSegment::CloseToInterSect(int flag)\nList is empty");
        return 1;
    }
    if (flag != PF_STROKESTART && flag != PF_STROKEEND) {
        ShowMessage("Error in: CSegment::CloseToInterSect(int flag)\nNo valid argument passed");
        return 1;
    }
    // The limit is measured along the stroke, not as the crow flies. With a limit of 60, a first
    // inner node after 25 units gives 1 and one after 80 gives 0; exactly 60 gives 0 as well.
    const double limit = GetSettings().MinNodeDistThis;
    // The walk leaves out both ends: they are always nodes.
    auto walk = [&](auto begin, auto end) -> int {
        if (begin == end) return -1;
        double path = 0;
        auto previous = begin;
        for (auto it = std::next(begin); it != end; ++it) {
            if (std::next(it) == end) break; // the other end
            path += ::GetDistance(*previous, *it);
            // The first node decides alone; nodes further on are not looked at. If no inner point
            // is a node, the walk ends with -1, which also covers a stroke of two points.
            if (it->Flag & PF_NODE) return path < limit ? 1 : 0;
            previous = it;
        }
        return -1;
    };
    // Reverse iterators let the same walk measure from the last point backwards.
    const int r = flag == PF_STROKESTART ? walk(self.m_PointList.begin(), self.m_PointList.end())
                                         : walk(self.m_PointList.rbegin(), self.m_PointList.rend());
    if (r >= 0) return r;
    // Without an inner node there is nothing close by, so the answer is 0. This path also writes:
    // both ends become nodes, so the call is more than a query.
    self.FrontFlag() |= PF_NODE;
    self.BackFlag() |= PF_NODE;
    return 0;
}

namespace {

// Compares only the position. Two points with different flags, times or pen sizes count as the
// same.
bool Same(const PPoint& a, const PPoint& b) {
    return a.X == b.X && a.Y == b.Y;
}
bool Same(const PPoint& a, CPoint b) {
    return a.X == b.x && a.Y == b.y;
}

// A point put before the start of a stroke gets a time one step earlier, held at 0 so that it does
// not go negative: 0.005 s less a step of 0.01 s gives 0.
CTimeStamp Earlier(const CTimeStamp& t, double step) {
    const double s = t.GetSeconds() - step;
    return CTimeStamp(s < 0 ? 0.0 : s);
}

CTimeStamp Later(const CTimeStamp& t, double step) {
    return CTimeStamp(t.GetSeconds() + step);
}

// A cut point gets the middle of its edge's times wherever on the edge it lies, so two cuts on one
// edge carry the same time.
CTimeStamp MeanTime(const PPoint& a, const PPoint& b) {
    return CTimeStamp((a.Time.GetSeconds() + b.Time.GetSeconds()) / 2.0);
}

PPoint MakePoint(CPoint at, const CTimeStamp& time, int penSize, int flag) {
    PPoint p;
    ResetPPoint(p);
    p.X = at.x;
    p.Y = at.y;
    p.Time = time;
    p.PenSize = penSize;
    p.Flag = flag;
    return p;
}

CRect EdgeRect(const PPoint& a, const PPoint& b, int inflate) {
    // The edge may run in any direction, so the rectangle is normalized before it is inflated:
    // with left 10 and right 0, inflating by 5 first would collapse the width instead of widening
    // it.
    CRect r(a.X, a.Y, b.X, b.Y);
    r.NormalizeRect();
    r.InflateRect(inflate, inflate);
    return r;
}

// Flags count as a difference here, times and pen sizes do not. Run uses this to notice that only
// a node mark has changed.
bool SameList(const PPointList& a, const PPointList& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (!Same(*i, *j) || i->Flag != j->Flag) return false;
    return true;
}

bool AngleNearRight(double angle, double tolerance) {
    return angle >= 90.0 - tolerance && angle <= 90.0 + tolerance;
}

// The extension points recorded for one edge of the stroke being segmented:
// at most one for each end of the other stroke.
struct EndRecords {
    // The records are collected while the rules run for one edge of S and are put into F
    // afterwards by AddRecordsToF. Until then a filled record tells the later rules that this end
    // is already taken.
    std::optional<PPoint> start;
    std::optional<PPoint> end;
};

// One run of the crossing pass of S against F: builds the new point list
// of S while it cuts F in place.
class CrossingPass {
public:
    CrossingPass(CStroke& s, CStroke& f, bool ownList, const CRect& rectF)
        : S(s), F(f), own(ownList), m_RectF(rectF) {
        const CPendrixApp& app = GetPendrixApp();
        snap = GetSnapDistance();
        snap2 = GetPerpSnapDistance();
        vectIntBuf = app.Settings().VectIntBuf;
        vectIntDist = app.Settings().VectIntDist;
        perpAngle = app.Settings().PerpAngleValue;
        dimFact = app.Settings().VectIntDimFact;
    }

    // False when the comparison was abandoned; S then keeps its points.
    bool Run();

private:
    void CrossEdgesOfF(const PPoint& A, PPoint& B, bool& firstOnEdge);
    void SnapEnds(const PPoint& A, PPoint& B, int i, bool lastEdge);
    void VectorRule(bool atStart, const PPoint& A, PPoint& B, int i, bool lastEdge);
    void PerpRule(bool atStart, const PPoint& A, PPoint& B);
    void EndPointRule(bool atStart);
    void ExtendEnd(bool atStart, CPoint x, int flag);
    void STakes(CPoint x, const PPoint& A, PPoint& B);
    void AddRecordsToF();

    CStroke& S;
    CStroke& F;
    bool own;
    // A copy taken before the pass and already inflated by the snap distance. It is not recomputed
    // when F is lengthened during the pass.
    CRect m_RectF;
    int snap = 0;
    int snap2 = 0;
    int vectIntBuf = 0;
    double vectIntDist = 0;
    double perpAngle = 0;
    double dimFact = 0;

    PPointList NS;
    // Kept while points are added before, after and behind it, so the list type must leave
    // iterators valid on insertion.
    PPointList::iterator m_ACopy; // A's copy in NS
    bool m_SEndHit = false;       // a crossing fell on an end of an edge of S
    int m_EdgeIndex = 0;          // of (A, B) in S, from 1
    EndRecords m_Records;
    std::optional<PPoint> m_NewLast; // S's prolongation beyond its last point
};

// Walks the edges (A, B) of S once, copying each point into NS and adding cut points between them.
// Crossings are handled first, since they cut F in place, and the snap rules then work on F as it
// stands after those cuts. S itself is replaced only after the last edge, so the rules can go on
// reading its old ends, and in a self-pass its old edges.
bool CrossingPass::Run() {
    const bool self = &S == &F;
    const PPointList original = S.m_PointList; // S changes only at the end
    PPoint first = original.front();
    first.Flag |= PF_NODE;
    NS.push_back(first);
    m_ACopy = NS.begin();

    int i = 1;
    for (auto a = original.begin(); std::next(a) != original.end(); ++a, ++i) {
        const PPoint& A = *a;
        // B is a copy so that the rules can mark it as a node before it goes into NS. The mark is
        // therefore found on the copy in NS, not on A of the next round, which is read from the
        // untouched list.
        PPoint B = *std::next(a);
        const bool lastEdge = std::next(a, 2) == original.end();
        // Extensions belong to one edge of S; left standing, they would be added to F again at the
        // next edge.
        m_Records = EndRecords();
        m_NewLast.reset();
        m_EdgeIndex = i;

        if (IsRectIntersect(EdgeRect(A, B, snap), m_RectF)) {
            // Leaving here throws NS away, so S keeps its points, but cuts made in F by earlier
            // edges of S remain.
            if (F.m_PointList.size() < 2) {
                ShowMessage("Error in GetSegments!\nLine with only one point detected");
                return false;
            }
            bool firstOnEdge = true;
            CrossEdgesOfF(A, B, firstOnEdge);
            // Ends are pulled together only between different strokes of one object. Strokes of
            // another object, and the stroke against itself, are only cut where they really cross.
            if (own && !self) {
                SnapEnds(A, B, i, lastEdge);
                AddRecordsToF();
            }
        }
        // B follows the cut points of its edge and becomes the A of the next one. A prolongation
        // beyond the last point has to come after B, which is why it waits in m_NewLast until now.
        NS.push_back(B);
        m_ACopy = std::prev(NS.end());
        if (m_NewLast) NS.push_back(*m_NewLast);
    }

    // The new list is taken when points were added, an end of an edge was hit, or some position or
    // flag differs. Otherwise only the end flags are set below.
    if (NS.size() > S.m_PointList.size() || m_SEndHit || !SameList(NS, S.m_PointList)) S.ExchangePtList(NS);
    S.FrontFlag() |= PF_NODE;
    S.BackFlag() |= PF_NODE;
    return true;
}

// Tests one edge of S against every edge of F and records each crossing on both sides: in NS for
// S, and in NF, which replaces F's list after the loop. F's own list stays untouched while it is
// being walked.
void CrossingPass::CrossEdgesOfF(const PPoint& A, PPoint& B, bool& firstOnEdge) {
    const bool self = &S == &F;
    const CRect rectAB = EdgeRect(A, B, snap);

    PPointList NF;
    PPoint f0 = F.m_PointList.front();
    f0.Flag |= PF_NODE;
    NF.push_back(f0);
    bool fEndHit = false;

    int j = 1;
    for (auto c = F.m_PointList.begin(); std::next(c) != F.m_PointList.end(); ++c, ++j) {
        const PPoint& C = *c;
        PPoint D = *std::next(c);
        // Within one stroke, an edge and its direct neighbours share points and would always meet,
        // so their numbers must differ by at least 2: edge 3 is tested against 1 and 5, not
        // against 2 or 4. An edge of F with the same two points in the same order as (A, B) is
        // passed over too.
        const bool tested = IsRectIntersect(EdgeRect(C, D, snap), rectAB) &&
                            (!self || std::abs(m_EdgeIndex - j) >= 2) && !(Same(C, A) && Same(D, B));
        if (tested) {
            std::array<CPoint, 2> out;
            const int r = GetSegmentIntersection(A.Pt(), B.Pt(), C.Pt(), D.Pt(), out);
            if (r == 1 || r == 2) {
                // Whether the result is 1 or 2, only the first point is used. If it falls on an
                // end of an edge, that existing point becomes a node and no second point is put on
                // top of it.
                const CPoint X = out[0];
                if (Same(A, X)) {
                    NS.back().Flag |= PF_NODE;
                    m_SEndHit = true;
                } else if (Same(B, X)) {
                    B.Flag |= PF_NODE;
                    m_SEndHit = true;
                } else {
                    // PF_REMOVE marks the point as one added by the segmentation, which tells it
                    // from the drawn points and lets RemoveMarkedPoints work on it later.
                    const PPoint p = MakePoint(X, MeanTime(A, B), A.PenSize, PF_NODE | PF_REMOVE);
                    if (firstOnEdge) {
                        NS.push_back(p);
                    } else {
                        // In order along the edge, among its points.
                        auto at = std::next(m_ACopy);
                        // Edges of F come in F's order, not in order along (A, B). If a first
                        // crossing lies 80 from A and the next one 30, the second has to go before
                        // the first, or the stroke would run back on itself.
                        while (at != NS.end() && GetDistance(*m_ACopy, *at) < GetDistance(*m_ACopy, p))
                            ++at;
                        NS.insert(at, p);
                    }
                    firstOnEdge = false;
                }
                // In a self-pass the partner edge gets its own point when the outer walk reaches
                // it as (A, B), so writing to F here would add the crossing twice.
                if (!self) {
                    if (Same(C, X)) {
                        NF.back().Flag |= PF_NODE;
                        fEndHit = true;
                    } else if (Same(D, X)) {
                        D.Flag |= PF_NODE;
                        fEndHit = true;
                    } else {
                        // One edge of S gives at most one point on (C, D), so appending it between
                        // the two keeps the order. Further edges of S meet F already cut here and
                        // test the shorter pieces.
                        NF.push_back(MakePoint(X, MeanTime(C, D), C.PenSize, PF_NODE | PF_REMOVE));
                    }
                }
            }
        }
        NF.push_back(D);
    }

    // NF is dropped when nothing was added and no end was hit. Otherwise F is replaced at once,
    // and its rectangle and duplicates are put right before the next edge of S reads it.
    if (!self && (NF.size() > F.m_PointList.size() || fEndHit)) {
        F.ExchangePtList(NF);
        F.FrontFlag() |= PF_NODE;
        F.BackFlag() |= PF_NODE;
        F.RemoveDuplicatePoints();
        F.UpdateRect();
    }
}

// The order sets the priority. Only the first rule to fill a record extends that end: prolonging F
// along its own direction comes before dropping a perpendicular, and that before joining the ends
// of S.
void CrossingPass::SnapEnds(const PPoint& A, PPoint& B, int i, bool lastEdge) {
    VectorRule(true, A, B, i, lastEdge);
    VectorRule(false, A, B, i, lastEdge);
    PerpRule(true, A, B);
    PerpRule(false, A, B);
    EndPointRule(true);
    EndPointRule(false);
}

void CrossingPass::ExtendEnd(bool atStart, CPoint x, int flag) {
    const PPoint& end = atStart ? F.m_PointList.front() : F.m_PointList.back();
    // An end that already lies on x needs no extension, and a second point there would only make
    // an edge of no length.
    if (Same(end, x)) return;
    // The new point is timed one step outside the stroke so that times keep their order along it.
    // The old end loses its node mark because it becomes an inner point once the record is added.
    const CTimeStamp t = atStart ? Earlier(end.Time, F.m_TimeStep) : Later(end.Time, F.m_TimeStep);
    (atStart ? m_Records.start : m_Records.end) = MakePoint(x, t, end.PenSize, flag);
    (atStart ? F.FrontFlag() : F.BackFlag()) &= ~PF_NODE;
}

// Gives S a node at x, where F now ends. When x is not an end of the edge, the point goes to the
// back of NS, which is still before B because Run has not added B yet.
void CrossingPass::STakes(CPoint x, const PPoint& A, PPoint& B) {
    if (Same(A, x))
        m_ACopy->Flag |= PF_NODE;
    else if (Same(B, x))
        B.Flag |= PF_NODE;
    else
        NS.push_back(MakePoint(x, MeanTime(A, B), A.PenSize, PF_NODE | PF_REMOVE));
}

// Prolongs F beyond one of its ends along its last edge there and looks where that line meets the
// edge of S. Depending on the position, F alone is lengthened, or S as well when the meeting point
// lies before its first or after its last point.
void CrossingPass::VectorRule(bool atStart, const PPoint& A, PPoint& B, int i, bool lastEdge) {
    const PPoint& E = atStart ? F.m_PointList.front() : F.m_PointList.back();
    // An end with this mark was itself added by an earlier extension. Without this test each
    // further edge of S could lengthen F again.
    if (E.Flag & PF_REMOVE) return;
    const PPoint& N = atStart ? *std::next(F.m_PointList.begin()) : *std::prev(F.m_PointList.end(), 2);
    // Only the outer edges of S may be prolonged to meet F. An inner edge has a neighbour at both
    // ends, so its prolongation would not be part of the stroke.
    const int ext = (i == 1 || lastEdge) ? vectIntBuf : 0;
    const std::array<PtArray, 2> line{PtArray{E.X, E.Y}, PtArray{N.X, N.Y}};
    CPoint X;
    int position = 0;
    double angle = 0;
    const CPoint a = A.Pt();
    const CPoint b = B.Pt();
    double d = VectorIntersect(a, b, line, X, ext, position, angle, 1, 1);
    if (!(d > 0 && d <= vectIntDist && AngleNearRight(angle, perpAngle))) return;

    const int flag = PF_NODE | PF_REMOVE;
    if (position == 0) {
        // The distance may be scaled by the location of X on S and is then held against the limit
        // a second time. For instance, with a limit of 15 and a factor of 2, a distance of 10
        // passes the first test but fails here as 20.
        if (CheckIntSectLocation(S.m_PointList, a, X, S.GetLength()) == 0) d *= dimFact;
        if (d <= vectIntDist) {
            ExtendEnd(atStart, X, flag);
            STakes(X, A, B);
        }
    } else if (position == -1 && ext != 0 && i == 1) {
        // X lies before the first point of S, so both strokes are lengthened to meet there. S gets
        // its point at the front of NS with an earlier time.
        ExtendEnd(atStart, X, flag);
        if (Same(A, X))
            NS.front().Flag |= PF_NODE;
        else
            NS.push_front(MakePoint(X, Earlier(A.Time, S.m_TimeStep), A.PenSize, flag));
    } else if (position == 1 && ext != 0 && lastEdge) {
        // The mirror case beyond the last point of S. B is not in NS yet, so the new point is
        // handed to Run, which appends it behind B.
        ExtendEnd(atStart, X, flag);
        if (Same(B, X))
            B.Flag |= PF_NODE;
        else
            m_NewLast = MakePoint(X, Later(B.Time, S.m_TimeStep), B.PenSize, flag);
    }
}

// Drops a perpendicular from an end of F onto the edge of S and joins them at its foot, unless F
// already has a node near that end or VectorRule has recorded an extension for it.
void CrossingPass::PerpRule(bool atStart, const PPoint& A, PPoint& B) {
    const PPoint& E = atStart ? F.m_PointList.front() : F.m_PointList.back();
    if (E.Flag & PF_REMOVE) return;
    if (CloseToInterSect(F, atStart ? PF_STROKESTART : PF_STROKEEND) != 0) return;
    if (atStart ? m_Records.start.has_value() : m_Records.end.has_value()) return;
    const PPoint& end = atStart ? F.m_PointList.front() : F.m_PointList.back();
    // A cheap test first: an end outside the edge's rectangle grown by snap2 cannot be within
    // snap2 of the edge.
    if (!IsPointInRect(end.Pt(), EdgeRect(A, B, snap2))) return;
    CPoint foot;
    const double d = GetPerpDistance(A.Pt(), B.Pt(), end.Pt(), foot);
    if (d == -1 || d > snap2) return;
    ExtendEnd(atStart, foot, PF_NODE | PF_REMOVE);
    STakes(foot, A, B);
}

// Joins an end of F to an end of S within the snap distance. It does not look at the current edge
// but at the ends of S as they were before the pass, and S gets no new point since its ends are
// nodes anyway.
void CrossingPass::EndPointRule(bool atStart) {
    {
        const PPoint& E = atStart ? F.m_PointList.front() : F.m_PointList.back();
        if (E.Flag & PF_REMOVE) return;
    }
    if (CloseToInterSect(F, atStart ? PF_STROKESTART : PF_STROKEEND) != 0) return;
    const PPoint& sFirst = S.m_PointList.front();
    const PPoint& sLast = S.m_PointList.back();
    // F's start meets S's end first, F's end S's start first: the order in
    // which strokes drawn one after the other usually join.
    const std::array<const PPoint*, 2> targets = atStart ? std::array<const PPoint*, 2>{&sLast, &sFirst}
                                                         : std::array<const PPoint*, 2>{&sFirst, &sLast};
    for (const PPoint* target : targets) {
        const PPoint& end = atStart ? F.m_PointList.front() : F.m_PointList.back();
        std::optional<PPoint>& record = atStart ? m_Records.start : m_Records.end;
        if (GetDistance(end, *target) > snap) continue;
        // The first target within reach wins. If the end already lies exactly on that target, no
        // record is made and the other end of S can still be tried.
        if (record || Same(end, *target)) continue;
        const CTimeStamp t = atStart ? Earlier(end.Time, F.m_TimeStep) : Later(end.Time, F.m_TimeStep);
        // Unlike in ExtendEnd, the new point also inherits the flags of the old end, and an old
        // end marked as the stroke's start or end keeps its node mark.
        record = MakePoint(target->Pt(), t, end.PenSize, end.Flag | PF_NODE | PF_REMOVE);
        if (!(end.Flag & (atStart ? PF_STROKESTART : PF_STROKEEND))) (atStart ? F.FrontFlag() : F.BackFlag()) &= ~PF_NODE;
    }
}

// Runs after all rules for the edge, because they read F's ends and the points next to them, and
// these would shift if an extension were added in between.
void CrossingPass::AddRecordsToF() {
    if (!m_Records.start && !m_Records.end) return;
    if (m_Records.start) {
        m_Records.start->Flag |= PF_STROKESTART;
        F.PushFront(*m_Records.start);
    }
    if (m_Records.end) {
        m_Records.end->Flag |= PF_STROKEEND;
        F.PushBack(*m_Records.end);
    }
    F.RemoveDuplicatePoints();
    F.UpdateRect();
}

} // namespace

// Cuts one stroke against each stroke in the list, changing both. Without a list it takes the
// strokes of its own object, itself included. Each comparison works on the result of the one
// before, so the order of the list affects the points.
void GetSegments(CStroke& self, const std::vector<CStroke*>* strokes) {
    const int snap = GetSnapDistance();
    // Declared outside the branch because strokes may point to it for the rest of the function.
    std::vector<CStroke*> own;
    if (!strokes) {
        if (self.m_pObject)
            for (const StrokePtr& s : self.m_pObject->m_StrokeList)
                own.push_back(s.get());
        strokes = &own;
    }
    if (strokes->empty()) {
        ShowMessage("Error in: CStroke::GetSegments\nStroke list is empty!");
        return;
    }
    if (self.m_PointList.empty()) return;
    // Judged by the first stroke alone, so a list has to hold strokes of one object only.
    const bool ownList = strokes->front() && strokes->front()->m_pObject == self.m_pObject;

    // Computed once, before any cut. Extensions that this stroke gains in the loop do not widen
    // the search.
    CRect search = self.m_Rect.NormalizedCopy();
    search.InflateRect(snap, snap);

    for (CStroke* F : *strokes) {
        // A dot is not compared (it showed "Line with only one point
        // detected" when an edge of this stroke came near it).
        if (!F || F->m_PointList.size() < 2) continue;
        // A stroke of up to three points cannot cross or close on itself.
        if (F == &self && self.m_PointList.size() <= 3) continue;
        CRect rectF = F->GetHitRect().NormalizedCopy();
        rectF.InflateRect(snap, snap);
        if (!IsRectIntersect(search, rectF)) continue;

        CrossingPass pass(self, *F, ownList, rectF);
        // An abandoned comparison also skips the closing and the tidying below.
        if (!pass.Run()) continue;

        // A stroke is closed only after its pass against itself, and only if its ends do not
        // already coincide.
        if (ownList && F == &self && !Same(self.m_PointList.front(), self.m_PointList.back())) {
            const PPoint& first = self.m_PointList.front();
            const PPoint& last = self.m_PointList.back();
            // Closing onto the start is refused for a gap wider than the snap distance and for
            // short strokes, whose ends are near each other anyway: with a snap of 25, a stroke
            // needs a length above 100.
            if (::GetDistance(first, last) > snap || self.GetLength() <= 4.0 * snap ||
                self.PreviousSelfIntersection() == 1) {
                // Closed beside its start when it runs into nothing.
                if (self.FindVectorIntersection() == 0) CloseStrokeBesideStart(self, snap);
            } else {
                const PPoint closing = MakePoint(first.Pt(), Later(last.Time, self.m_TimeStep), last.PenSize,
                                                 PF_NODE | PF_REMOVE);
                // Must come before the PushBack: afterwards BackFlag would refer to the closing
                // point and take away its node mark.
                if (!(last.Flag & PF_STROKEEND)) self.BackFlag() &= ~PF_NODE;
                self.PushBack(closing);
            }
        }
        self.RemoveDuplicatePoints();
        self.UpdateRect();
    }
}

} // namespace reference
} // namespace

namespace {

// One drawn stroke before it is handed to an object.
struct StrokeInput {
    // Plain data, so that two separate objects can be built from exactly the same input.
    std::vector<PPoint> points;
};

// Makes random strokes that repeat for the same seed. All choices draw from one generator, so an
// added or removed draw changes everything that follows it for that seed.
class InputMaker {
public:
    explicit InputMaker(uint32_t seed) : m_Random(seed) {}

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_Random); }
    bool Chance(int percent) { return Uniform(0, 99) < percent; }

    // A few strokes in a small square so that they meet often, of mixed
    // kinds.
    std::vector<StrokeInput> Strokes(int count) {
        std::vector<StrokeInput> out;
        for (int k = 0; k < count; ++k)
            out.push_back(Stroke());
        return out;
    }

    StrokeInput Stroke() {
        std::vector<CPoint> pts;
        // Both 7 and 8 fall to the default, so the straight pieces come up twice as often as any
        // other kind.
        switch (Uniform(0, 8)) {
        case 0:
            pts = RandomWalk();
            break;
        case 1:
            pts = ZigZag();
            break;
        case 2:
            pts = GridLine();
            break;
        case 3:
            pts = OnLine();
            break;
        case 4:
            pts = Loop();
            break;
        case 5:
            pts = Tiny();
            break;
        case 6:
            pts = Spiral();
            break;
        default:
            pts = Segmentish();
            break;
        }
        // Repeated points where the pen rested.
        if (Chance(30)) {
            std::vector<CPoint> doubled;
            for (CPoint p : pts) {
                doubled.push_back(p);
                if (Chance(15)) doubled.push_back(p);
            }
            pts = doubled;
        }
        // Done before times are given out, so a reversed stroke still has its times running
        // forward.
        if (Chance(20)) std::reverse(pts.begin(), pts.end());
        return WithAttributes(pts);
    }

private:
    // A square of 400 units with x from 0 to 400 and y from -400 to 0.
    CPoint Anywhere() { return {Uniform(m_Lo, m_Hi), Uniform(-m_Hi, -m_Lo)}; }

    std::vector<CPoint> RandomWalk() {
        std::vector<CPoint> pts{Anywhere()};
        const int n = Uniform(2, 80);
        const int reach = Uniform(1, 12);
        for (int k = 1; k < n; ++k)
            pts.push_back({pts.back().x + Uniform(-reach, reach), pts.back().y + Uniform(-reach, reach)});
        return pts;
    }

    std::vector<CPoint> ZigZag() {
        std::vector<CPoint> pts;
        CPoint p = Anywhere();
        const int teeth = Uniform(2, 40);
        const int w = Uniform(1, 15);
        const int h = Uniform(-40, 40);
        const bool vertical = Chance(30);
        for (int k = 0; k < teeth; ++k) {
            const int a = k * w;
            const int b = (k % 2) ? h : 0;
            pts.push_back(vertical ? CPoint{p.x + b, p.y - a} : CPoint{p.x + a, p.y + b});
        }
        return pts;
    }

    // Horizontal or vertical runs with jitter across, on coarse rows and
    // columns so that several cross one another.
    std::vector<CPoint> GridLine() {
        const bool horizontal = Chance(50);
        const int at = m_Lo + 20 * Uniform(0, (m_Hi - m_Lo) / 20);
        const int from = Uniform(m_Lo, (m_Lo + m_Hi) / 2);
        const int to = Uniform((m_Lo + m_Hi) / 2, m_Hi);
        const int step = Uniform(1, 8);
        const int jitter = Uniform(0, 2);
        std::vector<CPoint> pts;
        for (int v = from; v <= to; v += step) {
            const int j = Uniform(-jitter, jitter);
            pts.push_back(horizontal ? CPoint{v, -at + j} : CPoint{at + j, -v});
        }
        // When the range is shorter than the step, for example from and to both 200, the loop
        // gives a single point; the second one makes it a line.
        if (pts.size() < 2) pts.push_back(horizontal ? CPoint{to + 1, -at} : CPoint{at, -to - 1});
        return pts;
    }

    // Points on one of a few shared lines (axis-parallel or sloped) so that
    // strokes overlap collinearly or run side by side one unit apart.
    std::vector<CPoint> OnLine() {
        static constexpr std::array<std::array<int, 2>, 6> directions{
            {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, -3}, {3, 2}}};
        const auto d = directions[Uniform(0, 5)];
        // About half the lines lie exactly on the shared one. For direction {1, 0} an offset of 1
        // moves the line to {0, 1} beside it.
        const int offset = Uniform(0, 2) * (Chance(50) ? 1 : 0);
        CPoint base{m_Lo + 40 + offset * d[1], -(m_Lo + 200) + offset * d[0]};
        const int first = Uniform(-30, 30);
        const int n = Uniform(2, 40);
        std::vector<CPoint> pts;
        int k = first;
        for (int i = 0; i < n; ++i) {
            pts.push_back({base.x + k * d[0], base.y + k * d[1]});
            k += Uniform(1, 4);
        }
        return pts;
    }

    // Closed or nearly closed outlines: rectangles and polygons whose end
    // stops a little short of (or passes) the start.
    std::vector<CPoint> Loop() {
        const CPoint c = Anywhere();
        const int r = Uniform(10, 120);
        const int n = Uniform(4, 60);
        std::vector<CPoint> pts;
        for (int k = 0; k < n; ++k) {
            const double a = 2 * Pi * k / n;
            pts.push_back({c.x + static_cast<int>(r * std::cos(a)), c.y + static_cast<int>(r * std::sin(a))});
        }
        // A gap of 0 closes the outline exactly. Otherwise the last point lies off the start, at a
        // gap of 3 by 12 units across and 3 down.
        const int gap = Uniform(-2, 3);
        if (gap == 0)
            pts.push_back(pts.front());
        else
            pts.push_back({pts.front().x + gap * 4, pts.front().y - gap});
        return pts;
    }

    std::vector<CPoint> Tiny() {
        const CPoint p = Anywhere();
        std::vector<CPoint> pts{p};
        // With 0 further points the stroke is a dot, which the segmentation has to pass over.
        const int n = Uniform(0, 3);
        for (int k = 0; k < n; ++k)
            pts.push_back(Chance(30) ? p : CPoint{p.x + Uniform(-30, 30), p.y + Uniform(-30, 30)});
        return pts;
    }

    std::vector<CPoint> Spiral() {
        const CPoint c = Anywhere();
        const int n = Uniform(10, 90);
        std::vector<CPoint> pts;
        // About 18 points make one turn and the radius grows by some 14 units in it, so
        // neighbouring turns lie within reach of the wider snap distances.
        for (int k = 0; k < n; ++k) {
            const double a = 0.35 * k;
            const double r = 3 + 0.8 * k;
            pts.push_back({c.x + static_cast<int>(r * std::cos(a)), c.y + static_cast<int>(r * std::sin(a))});
        }
        return pts;
    }

    // Long straight pieces between random vertices, sampled densely: T
    // junctions and ends that stop short of other strokes.
    std::vector<CPoint> Segmentish() {
        std::vector<CPoint> pts;
        CPoint a = Anywhere();
        const int pieces = Uniform(1, 4);
        for (int k = 0; k < pieces; ++k) {
            const CPoint b = Anywhere();
            const int n = Uniform(1, 30);
            // The end of each piece is left out because the next piece begins with it; the last
            // one is added after the loop.
            for (int i = 0; i < n; ++i)
                pts.push_back({a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n});
            a = b;
        }
        pts.push_back(a);
        return pts;
    }

    StrokeInput WithAttributes(const std::vector<CPoint>& pts) {
        StrokeInput s;
        double t = Uniform(0, 1000) * 0.01;
        const int pen = Uniform(1, 9);
        for (size_t k = 0; k < pts.size(); ++k) {
            PPoint p;
            p.X = pts[k].x;
            p.Y = pts[k].y;
            p.Time = CTimeStamp(Chance(5) ? 0.0 : t);
            p.PenSize = Chance(10) ? Uniform(1, 9) : pen;
            const int roll = Uniform(0, 99);
            // Of 100 points about 8 start as nodes, 4 marked for removal and 2 as both, so the
            // pass also meets marks it did not set.
            p.Flag = roll < 8 ? PF_NODE : roll < 12 ? PF_REMOVE : roll < 14 ? (PF_NODE | PF_REMOVE) : 0;
            t += 0.01 * Uniform(0, 3);
            s.points.push_back(p);
        }
        // One stroke in ten lacks its start and end marks, which takes the branches that clear the
        // node mark of an old end.
        if (Chance(90)) {
            s.points.front().Flag |= PF_STROKESTART;
            s.points.back().Flag |= PF_STROKEEND;
        }
        return s;
    }

    std::mt19937 m_Random;
    int m_Lo = 0;
    int m_Hi = 400;
};

// Builds new strokes on each call, so cutting one object cannot change its twin.
std::unique_ptr<CSObject> MakeObject(const std::vector<StrokeInput>& inputs) {
    auto o = std::make_unique<CSObject>();
    for (const StrokeInput& in : inputs) {
        auto s = std::make_shared<CStroke>();
        for (const PPoint& p : in.points)
            s->PushBack(p);
        s->m_PenSize = in.points.empty() ? 1 : in.points.front().PenSize;
        s->UpdateRect();
        o->AddElement(s);
    }
    return o;
}

std::vector<CStroke*> Pointers(const CSObject& o) {
    std::vector<CStroke*> out;
    for (const StrokePtr& s : o.m_StrokeList)
        out.push_back(s.get());
    return out;
}

// Times and lengths are compared bit by bit: a sum taken in another order that differs only in the
// last digit already fails.
uint64_t Bits(double v) {
    return std::bit_cast<uint64_t>(v);
}

// Every point in order and every cached measure the pass touches.
void ExpectSameStroke(const CStroke& product, const CStroke& expected, const std::string& where) {
    // A failed ASSERT leaves only this helper, not the test, so the test itself asks for failures
    // after each round.
    ASSERT_EQ(product.m_PointList.size(), expected.m_PointList.size()) << where;
    int k = 0;
    for (auto p = product.m_PointList.begin(), e = expected.m_PointList.begin();
         p != product.m_PointList.end(); ++p, ++e, ++k) {
        ASSERT_EQ(p->X, e->X) << where << " point " << k;
        ASSERT_EQ(p->Y, e->Y) << where << " point " << k;
        ASSERT_EQ(p->Flag, e->Flag) << where << " point " << k;
        ASSERT_EQ(p->PenSize, e->PenSize) << where << " point " << k;
        ASSERT_EQ(Bits(p->Time.GetSeconds()), Bits(e->Time.GetSeconds())) << where << " point " << k;
    }
    EXPECT_EQ(product.m_Rect, expected.m_Rect) << where;
    EXPECT_EQ(product.m_StartPoint, expected.m_StartPoint) << where;
    EXPECT_EQ(product.m_EndPoint, expected.m_EndPoint) << where;
    EXPECT_EQ(Bits(product.m_Length), Bits(expected.m_Length)) << where;
}

void ExpectSameObject(const CSObject& product, const CSObject& expected, const std::string& where) {
    ASSERT_EQ(product.m_StrokeList.size(), expected.m_StrokeList.size()) << where;
    int k = 0;
    for (auto p = product.m_StrokeList.begin(), e = expected.m_StrokeList.begin();
         p != product.m_StrokeList.end(); ++p, ++e, ++k)
        ExpectSameStroke(**p, **e, where + " stroke " + std::to_string(k));
}

struct Settings {
    double startEndSnap;
    double perpSnap;
    int vectIntBuf;
    double vectIntDist;
    double minNodeDist;
};

// The defaults, no snapping at all, a tight and a wide snap, and a
// negative one from a hand-edited configuration.
constexpr Settings SettingCases[] = {
    {25.0, 15.0, 20, 0, 60.0},     {0.0, 0.0, 0, 0, 0.0},     {3.0, 2.0, 5, 10.0, 10.0},
    {60.0, 40.0, 40, 80.0, 200.0}, {-4.0, -3.0, 20, 0, 60.0},
};

class StrokeSegmentationEquivalenceTest : public ::testing::TestWithParam<int> {
protected:
    ScopedAppFolder folder;
};

// The object segmented against itself (and a neighbour object's strokes
// against it) twice over, stroke by stroke as the document does, once by
// the product and once by the frozen copy.
TEST_P(StrokeSegmentationEquivalenceTest, SameCutsAsThePlainAllPairsWalk) {
    const Settings& setting = SettingCases[GetParam()];
    CPendrixApp& app = GetPendrixApp();
    app.Settings().StartEndSnapDist = setting.startEndSnap;
    app.Settings().max_SnapDist2 = setting.perpSnap;
    app.Settings().VectIntBuf = setting.vectIntBuf;
    // A 0 in the table means the distance already in the settings stays in force.
    if (setting.vectIntDist > 0) app.Settings().VectIntDist = setting.vectIntDist;
    app.Settings().MinNodeDistThis = setting.minNodeDist;

    int marked = 0; // so that the cases are known to cut something
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        // The factor keeps the seeds of the five settings apart: seed 1 with setting 2 gives 7921,
        // which no other pair reaches.
        InputMaker maker(seed * 7919 + GetParam());
        const std::vector<StrokeInput> own = maker.Strokes(maker.Uniform(1, 9));
        const std::vector<StrokeInput> other = maker.Strokes(maker.Uniform(0, 4));
        auto product = MakeObject(own);
        auto expected = MakeObject(own);
        auto productOther = MakeObject(other);
        auto expectedOther = MakeObject(other);

        std::vector<std::string> productTexts, expectedTexts;
        const std::string where = "seed " + std::to_string(seed);
        for (int round = 0; round < 2; ++round) {
            {
                ScopedMessageCapture capture;
                const std::vector<CStroke*> list = Pointers(*product);
                const std::vector<CStroke*> others = Pointers(*productOther);
                for (CStroke* s : list) {
                    // The first round passes the list, the second leaves it to the stroke to find
                    // its object's strokes, so both ways in are compared.
                    s->GetSegments(round == 0 ? &list : nullptr);
                    // An empty list would show the error message instead of comparing anything.
                    if (!others.empty()) s->GetSegments(&others);
                }
                productTexts.insert(productTexts.end(), capture.Texts().begin(), capture.Texts().end());
            }
            {
                ScopedMessageCapture capture;
                const std::vector<CStroke*> list = Pointers(*expected);
                const std::vector<CStroke*> others = Pointers(*expectedOther);
                for (CStroke* s : list) {
                    reference::GetSegments(*s, round == 0 ? &list : nullptr);
                    if (!others.empty()) reference::GetSegments(*s, &others);
                }
                expectedTexts.insert(expectedTexts.end(), capture.Texts().begin(), capture.Texts().end());
            }
            const std::string at = where + " round " + std::to_string(round);
            ExpectSameObject(*product, *expected, at);
            ExpectSameObject(*productOther, *expectedOther, at + " other");
            ASSERT_EQ(productTexts, expectedTexts) << at;
            if (::testing::Test::HasFailure()) return;
            // The second round sees the marks of the first, as a repeated
            // segmentation without clean-up would.
        }
        // Counted before the clean-up below takes the marks away.
        for (const StrokePtr& s : expected->m_StrokeList)
            for (const PPoint& q : s->m_PointList)
                if (q.Flag & PF_REMOVE) ++marked;
        // A fresh segmentation after the clean-up of the marks.
        for (auto* o : {product.get(), expected.get()})
            for (const StrokePtr& s : o->m_StrokeList)
                s->RemoveMarkedPoints();
        {
            ScopedMessageCapture capture;
            const std::vector<CStroke*> list = Pointers(*product);
            for (CStroke* s : list)
                s->GetSegments(&list);
            productTexts = capture.Texts();
        }
        {
            ScopedMessageCapture capture;
            const std::vector<CStroke*> list = Pointers(*expected);
            for (CStroke* s : list)
                reference::GetSegments(*s, &list);
            expectedTexts = capture.Texts();
        }
        ExpectSameObject(*product, *expected, where + " after clean-up");
        ASSERT_EQ(productTexts, expectedTexts) << where;
        if (::testing::Test::HasFailure()) return;
    }
    // Guards against an empty success: if the strokes hardly met, both sides would agree without
    // any cut being tested. Every setting has to reach this number by itself.
    EXPECT_GT(marked, 100);
}

INSTANTIATE_TEST_SUITE_P(Settings, StrokeSegmentationEquivalenceTest,
                         ::testing::Range(0, static_cast<int>(std::size(SettingCases))));

// The benchmark's grid of long pen strokes, every one crossing five others,
// with the crossings falling between points and on them.
TEST(StrokeSegmentationEquivalence, LongCrossingStrokes) {
    ScopedAppFolder folder;
    std::mt19937 rng(42);
    std::vector<StrokeInput> inputs;
    for (int k = 0; k < 10; ++k) {
        StrokeInput s;
        for (int i = 0; i < 300; ++i) {
            const int j = std::uniform_int_distribution<int>(-1, 1)(rng);
            PPoint p;
            // Five strokes run across and five down, 149 units apart. Points lie 3 units apart, so
            // of the offsets 149, 298, 447, 596 and 745 only 447 falls on a point, before the
            // jitter of up to one unit.
            p.X = k < 5 ? 500 + 3 * i : 500 + (k - 4) * 149 + j;
            p.Y = k < 5 ? -500 - (k + 1) * 149 + j : -500 - 3 * i;
            // Each stroke lasts 2.99 s and the next begins 3.3 s after its start, so their times
            // do not overlap.
            p.Time = CTimeStamp(1.0 + 3.3 * k + 0.01 * i);
            p.PenSize = 5;
            s.points.push_back(p);
        }
        s.points.front().Flag |= PF_STROKESTART;
        s.points.back().Flag |= PF_STROKEEND;
        inputs.push_back(s);
    }
    auto product = MakeObject(inputs);
    auto expected = MakeObject(inputs);
    const std::vector<CStroke*> p = Pointers(*product);
    const std::vector<CStroke*> e = Pointers(*expected);
    for (CStroke* s : p)
        s->GetSegments(&p);
    for (CStroke* s : e)
        reference::GetSegments(*s, &e);
    ExpectSameObject(*product, *expected, "grid");
}

} // namespace
