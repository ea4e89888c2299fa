#include "recognition/StrokeSegmentation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

#include "geometry/Geometry.h"
#include "geometry/PointList.h"
#include "geometry/Stroke.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "settings/Settings.h"

int GetSnapDistance() {
    return static_cast<int>(GetSettings().StartEndSnapDist + 0.5);
}

int GetPerpSnapDistance() {
    return static_cast<int>(GetSettings().max_SnapDist2 + 0.5);
}

namespace {

bool Same(const PPoint& a, const PPoint& b) {
    return a.X == b.X && a.Y == b.Y;
}
bool Same(const PPoint& a, CPoint b) {
    return a.X == b.x && a.Y == b.y;
}

CTimeStamp Earlier(const CTimeStamp& t, double step) {
    const double s = t.GetSeconds() - step;
    return CTimeStamp(s < 0 ? 0.0 : s);
}

CTimeStamp Later(const CTimeStamp& t, double step) {
    return CTimeStamp(t.GetSeconds() + step);
}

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
    CRect r(a.X, a.Y, b.X, b.Y);
    r.NormalizeRect();
    r.InflateRect(inflate, inflate);
    return r;
}

// The intersection of two normalised rectangles has an area: what
// IsRectIntersect answers for them, without normalising them again.
bool Overlap(const CRect& a, const CRect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Edges of F per box in the crossing pass: a box that no edge of S comes
// near saves the test of each of its edges.
constexpr size_t EdgeRun = 16;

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
    std::optional<PPoint> start;
    std::optional<PPoint> end;
};

// One run of the crossing pass of S against F: builds the new point list
// of S while it cuts F in place.
class CrossingPass {
public:
    CrossingPass(CStroke& s, CStroke& f, bool ownList, const CRect& rectF)
        : S(s), F(f), own(ownList), m_RectF(rectF) {
        const CPendrixSettings& app = GetSettings();
        snap = GetSnapDistance();
        snap2 = GetPerpSnapDistance();
        vectIntBuf = app.VectIntBuf;
        vectIntDist = app.VectIntDist;
        perpAngle = app.PerpAngleValue;
        dimFact = app.VectIntDimFact;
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
    void InsertAlongEdge(const PPoint& x);
    void STakes(CPoint x, const PPoint& A, PPoint& B);
    void AddRecordsToF();
    void IndexF();

    CStroke& S;
    CStroke& F;
    bool own;
    CRect m_RectF;
    int snap = 0;
    int snap2 = 0;
    int vectIntBuf = 0;
    double vectIntDist = 0;
    double perpAngle = 0;
    double dimFact = 0;

    PPointList NS;
    PPointList::iterator m_ACopy; // A's copy in NS
    bool m_SEndHit = false;       // a crossing fell on an end of an edge of S
    int m_EdgeIndex = 0;          // of (A, B) in S, from 1
    EndRecords m_Records;
    std::optional<PPoint> m_NewLast; // S's prolongation beyond its last point

    // F's points (valid until F's list changes) and the normalised
    // rectangle of each of its edges widened by snap, with the box of each
    // run of EdgeRun of them; made again after F has changed.
    std::vector<const PPoint*> m_FPoints;
    std::vector<CRect> m_FEdgeRects;
    std::vector<CRect> m_FRunBoxes;
    bool m_FChanged = true;
};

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
        PPoint B = *std::next(a);
        const bool lastEdge = std::next(a, 2) == original.end();
        m_Records = EndRecords();
        m_NewLast.reset();
        m_EdgeIndex = i;

        if (IsRectIntersect(EdgeRect(A, B, snap), m_RectF)) {
            if (F.m_PointList.size() < 2) {
                ShowMessage("Error in GetSegments!\nLine with only one point detected");
                return false;
            }
            bool firstOnEdge = true;
            CrossEdgesOfF(A, B, firstOnEdge);
            if (own && !self) {
                SnapEnds(A, B, i, lastEdge);
                AddRecordsToF();
            }
        }
        NS.push_back(B);
        m_ACopy = std::prev(NS.end());
        if (m_NewLast) NS.push_back(*m_NewLast);
    }

    if (NS.size() > S.m_PointList.size() || m_SEndHit || !SameList(NS, S.m_PointList)) S.ExchangePtList(NS);
    S.FrontFlag() |= PF_NODE;
    S.BackFlag() |= PF_NODE;
    return true;
}

void CrossingPass::IndexF() {
    m_FPoints.clear();
    m_FEdgeRects.clear();
    m_FRunBoxes.clear();
    for (const PPoint& p : F.m_PointList)
        m_FPoints.push_back(&p);
    for (size_t j = 0; j + 1 < m_FPoints.size(); ++j) {
        const CRect r = EdgeRect(*m_FPoints[j], *m_FPoints[j + 1], snap).NormalizedCopy();
        m_FEdgeRects.push_back(r);
        if (j % EdgeRun == 0) {
            m_FRunBoxes.push_back(r);
            continue;
        }
        m_FRunBoxes.back().Cover(r);
    }
    m_FChanged = false;
}

// Every edge (C, D) of F, in order, whose rectangle meets the one of (A, B)
// is tested; a run's box holds the rectangles of its edges, so a box that
// does not meet it holds no edge that would be. F's new list is only copied
// out once the first crossing changes it.
void CrossingPass::CrossEdgesOfF(const PPoint& A, PPoint& B, bool& firstOnEdge) {
    const bool self = &S == &F;
    if (m_FChanged) IndexF();
    const CRect rectAB = EdgeRect(A, B, snap).NormalizedCopy();

    PPointList NF;
    bool copying = false;
    auto startCopy = [&](size_t upTo) {
        if (copying) return;
        PPoint f0 = *m_FPoints[0];
        f0.Flag |= PF_NODE;
        NF.push_back(f0);
        for (size_t k = 1; k <= upTo; ++k)
            NF.push_back(*m_FPoints[k]);
        copying = true;
    };
    bool fEndHit = false;

    const size_t edges = m_FEdgeRects.size();
    for (size_t run = 0; run < m_FRunBoxes.size(); ++run) {
        const size_t first = run * EdgeRun;
        const size_t last = std::min(first + EdgeRun, edges);
        if (!Overlap(m_FRunBoxes[run], rectAB)) {
            if (copying)
                for (size_t j = first; j < last; ++j)
                    NF.push_back(*m_FPoints[j + 1]);
            continue;
        }
        for (size_t j = first; j < last; ++j) {
            const PPoint& C = *m_FPoints[j];
            PPoint D = *m_FPoints[j + 1];
            const int edge = static_cast<int>(j) + 1; // from 1, as m_EdgeIndex
            const bool tested = Overlap(m_FEdgeRects[j], rectAB) &&
                                (!self || std::abs(m_EdgeIndex - edge) >= 2) && !(Same(C, A) && Same(D, B));
            if (tested) {
                std::array<CPoint, 2> out;
                const int r = GetSegmentIntersection(A.Pt(), B.Pt(), C.Pt(), D.Pt(), out);
                if (r == 1 || r == 2) {
                    const CPoint X = out[0];
                    if (Same(A, X)) {
                        NS.back().Flag |= PF_NODE;
                        m_SEndHit = true;
                    } else if (Same(B, X)) {
                        B.Flag |= PF_NODE;
                        m_SEndHit = true;
                    } else {
                        const PPoint p = MakePoint(X, MeanTime(A, B), A.PenSize, PF_NODE | PF_REMOVE);
                        if (firstOnEdge)
                            NS.push_back(p);
                        else
                            InsertAlongEdge(p);
                        firstOnEdge = false;
                    }
                    if (!self) {
                        startCopy(j);
                        if (Same(C, X)) {
                            NF.back().Flag |= PF_NODE;
                            fEndHit = true;
                        } else if (Same(D, X)) {
                            D.Flag |= PF_NODE;
                            fEndHit = true;
                        } else {
                            NF.push_back(MakePoint(X, MeanTime(C, D), C.PenSize, PF_NODE | PF_REMOVE));
                        }
                    }
                }
            }
            if (copying) NF.push_back(D);
        }
    }

    if (!self && copying && (NF.size() > F.m_PointList.size() || fEndHit)) {
        F.ExchangePtList(NF);
        F.FrontFlag() |= PF_NODE;
        F.BackFlag() |= PF_NODE;
        F.RemoveDuplicatePoints();
        F.UpdateRect();
        m_FChanged = true;
    }
}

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
    if (Same(end, x)) return;
    const CTimeStamp t = atStart ? Earlier(end.Time, F.m_TimeStep) : Later(end.Time, F.m_TimeStep);
    (atStart ? m_Records.start : m_Records.end) = MakePoint(x, t, end.PenSize, flag);
    (atStart ? F.FrontFlag() : F.BackFlag()) &= ~PF_NODE;
}

// A further crossing on the edge (A, B) goes among the points NS holds for
// that edge, in order of their distance from A. (Sorted by one coordinate
// over the whole list from its tail, a crossing could go back past A into
// an earlier part of the stroke, and the outline then ran from there to it
// and back: a chord across the shape.)
void CrossingPass::InsertAlongEdge(const PPoint& x) {
    const double d = ::GetDistance(*m_ACopy, x);
    auto at = std::next(m_ACopy);
    while (at != NS.end() && ::GetDistance(*m_ACopy, *at) < d)
        ++at;
    NS.insert(at, x);
}

void CrossingPass::STakes(CPoint x, const PPoint& A, PPoint& B) {
    if (Same(A, x))
        m_ACopy->Flag |= PF_NODE;
    else if (Same(B, x))
        B.Flag |= PF_NODE;
    else
        NS.push_back(MakePoint(x, MeanTime(A, B), A.PenSize, PF_NODE | PF_REMOVE));
}

void CrossingPass::VectorRule(bool atStart, const PPoint& A, PPoint& B, int i, bool lastEdge) {
    const PPoint& E = atStart ? F.m_PointList.front() : F.m_PointList.back();
    if (E.Flag & PF_REMOVE) return;
    const PPoint& N = atStart ? *std::next(F.m_PointList.begin()) : *std::prev(F.m_PointList.end(), 2);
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
        if (CheckIntSectLocation(S.m_PointList, a, X, S.GetLength()) == 0) d *= dimFact;
        if (d <= vectIntDist) {
            ExtendEnd(atStart, X, flag);
            STakes(X, A, B);
        }
    } else if (position == -1 && ext != 0 && i == 1) {
        ExtendEnd(atStart, X, flag);
        if (Same(A, X))
            NS.front().Flag |= PF_NODE;
        else
            NS.push_front(MakePoint(X, Earlier(A.Time, S.m_TimeStep), A.PenSize, flag));
    } else if (position == 1 && ext != 0 && lastEdge) {
        ExtendEnd(atStart, X, flag);
        if (Same(B, X))
            B.Flag |= PF_NODE;
        else
            m_NewLast = MakePoint(X, Later(B.Time, S.m_TimeStep), B.PenSize, flag);
    }
}

void CrossingPass::PerpRule(bool atStart, const PPoint& A, PPoint& B) {
    const PPoint& E = atStart ? F.m_PointList.front() : F.m_PointList.back();
    if (E.Flag & PF_REMOVE) return;
    if (F.CloseToInterSect(atStart ? PF_STROKESTART : PF_STROKEEND) != 0) return;
    if (atStart ? m_Records.start.has_value() : m_Records.end.has_value()) return;
    const PPoint& end = atStart ? F.m_PointList.front() : F.m_PointList.back();
    if (!IsPointInRect(end.Pt(), EdgeRect(A, B, snap2))) return;
    CPoint foot;
    const double d = GetPerpDistance(A.Pt(), B.Pt(), end.Pt(), foot);
    if (d == -1 || d > snap2) return;
    ExtendEnd(atStart, foot, PF_NODE | PF_REMOVE);
    STakes(foot, A, B);
}

void CrossingPass::EndPointRule(bool atStart) {
    {
        const PPoint& E = atStart ? F.m_PointList.front() : F.m_PointList.back();
        if (E.Flag & PF_REMOVE) return;
    }
    if (F.CloseToInterSect(atStart ? PF_STROKESTART : PF_STROKEEND) != 0) return;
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
        if (record || Same(end, *target)) continue;
        const CTimeStamp t = atStart ? Earlier(end.Time, F.m_TimeStep) : Later(end.Time, F.m_TimeStep);
        record = MakePoint(target->Pt(), t, end.PenSize, end.Flag | PF_NODE | PF_REMOVE);
        if (!(end.Flag & (atStart ? PF_STROKESTART : PF_STROKEEND))) (atStart ? F.FrontFlag() : F.BackFlag()) &= ~PF_NODE;
    }
}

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
    m_FChanged = true;
}

// The nearest point to p on the edge a-b, rounded to whole units, and its
// distance from p.
CPoint NearestOnEdge(const PPoint& a, const PPoint& b, const PPoint& p, double& distance) {
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    const double squared = dx * dx + dy * dy;
    double t = squared > 0 ? ((double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy) / squared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double x = a.X + t * dx, y = a.Y + t * dy;
    distance = std::hypot(x - p.X, y - p.Y);
    return CPoint(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)));
}

} // namespace

bool CloseStrokeBesideStart(CStroke& s, int snap) {
    const StrokePoints& list = s.m_PointList;
    if (list.size() < 4) return false;
    // An end drawn out onto another stroke is joined there already.
    if ((list.front().Flag | list.back().Flag) & PF_REMOVE) return false;
    const std::vector<CStroke::PointIt> at = [&] {
        std::vector<CStroke::PointIt> v;
        for (auto it = list.begin(); it != list.end(); ++it)
            v.push_back(it);
        return v;
    }();
    const size_t n = at.size();
    const PPoint& p0 = *at[0];
    std::vector<double> along(n, 0.0);
    for (size_t k = 1; k < n; ++k)
        along[k] = along[k - 1] + ::GetDistance(*at[k - 1], *at[k]);
    const double length = along[n - 1];

    // The farthest the stroke went from its start up to each point.
    std::vector<double> farthest(n, 0.0);
    for (size_t k = 1; k < n; ++k)
        farthest[k] = std::max(farthest[k - 1], ::GetDistance(p0, *at[k]));

    // From the end back along the tail: the edge that comes nearest the start.
    double best = snap;
    size_t bestEdge = 0;
    CPoint bestAt;
    bool found = false;
    for (size_t k = n - 1; k-- > 1;) {
        if (k + 1 < n - 1 && (at[k + 1]->Flag & PF_NODE)) break; // the tail crosses something
        const double tailBeyond = length - along[k + 1];
        if (tailBeyond * 4 > along[k + 1]) break; // no short tail any more
        if (farthest[k] <= 2.0 * snap) break;
        double d = 0;
        const CPoint x = NearestOnEdge(*at[k], *at[k + 1], p0, d);
        const double loop = along[k] + ::GetDistance(at[k]->Pt(), x);
        if (loop <= 4.0 * snap || (length - loop) * 4 > loop) continue;
        if (d <= best) {
            best = d;
            bestEdge = k;
            bestAt = x;
            found = true;
        }
    }
    if (!found) return false;
    const PPoint& c = *at[bestEdge];
    const PPoint& d = *at[bestEdge + 1];
    if (Same(d, bestAt) && bestEdge + 1 == n - 1) return false; // the end itself: no tail
    if (Same(c, bestAt))
        s.FlagOf(at[bestEdge]) |= PF_NODE;
    else if (Same(d, bestAt))
        s.FlagOf(at[bestEdge + 1]) |= PF_NODE;
    else
        s.InsertPoint(at[bestEdge + 1], MakePoint(bestAt, MeanTime(c, d), c.PenSize, PF_NODE | PF_REMOVE));
    if (!Same(p0, bestAt)) {
        const PPoint& first = list.front();
        const PPoint start = MakePoint(bestAt, Earlier(first.Time, s.m_TimeStep), first.PenSize,
                                       PF_NODE | PF_STROKESTART | PF_REMOVE);
        s.FrontFlag() &= ~PF_STROKESTART;
        s.PushFront(start);
    }
    return true;
}

void CStroke::ExchangePtList(const PPointList& points) {
    if (points.empty()) {
        ShowMessage(
            "Error in CStroke::ExchangePtList(CList<PPoint, PPoint&> *pPPointList)\nPoint List is empty!");
        return;
    }
    SetPoints(points);
    UpdateRect();
}

void CStroke::GetSegments(const std::vector<CStroke*>* strokes) {
    const int snap = GetSnapDistance();
    std::vector<CStroke*> own;
    if (!strokes) {
        if (m_pObject)
            for (const StrokePtr& s : m_pObject->m_StrokeList)
                own.push_back(s.get());
        strokes = &own;
    }
    if (strokes->empty()) {
        ShowMessage("Error in: CStroke::GetSegments\nStroke list is empty!");
        return;
    }
    if (m_PointList.empty()) return;
    const bool ownList = strokes->front() && strokes->front()->m_pObject == m_pObject;

    CRect search = m_Rect.NormalizedCopy();
    search.InflateRect(snap, snap);

    for (CStroke* F : *strokes) {
        // A dot (a stroke the thinning left at one point, a click) has no
        // edge to cross nor an end to snap: there is nothing to compare.
        if (!F || F->m_PointList.size() < 2) continue;
        // A stroke of up to three points cannot cross or close on itself.
        if (F == this && m_PointList.size() <= 3) continue;
        CRect rectF = F->GetHitRect().NormalizedCopy();
        rectF.InflateRect(snap, snap);
        if (!IsRectIntersect(search, rectF)) continue;

        CrossingPass pass(*this, *F, ownList, rectF);
        if (!pass.Run()) continue;

        if (ownList && F == this && !Same(m_PointList.front(), m_PointList.back())) {
            const PPoint& first = m_PointList.front();
            const PPoint& last = m_PointList.back();
            if (::GetDistance(first, last) > snap || GetLength() <= 4.0 * snap ||
                PreviousSelfIntersection() == 1) {
                if (FindVectorIntersection() == 0) CloseStrokeBesideStart(*this, snap);
            } else {
                const PPoint closing =
                    MakePoint(first.Pt(), Later(last.Time, m_TimeStep), last.PenSize, PF_NODE | PF_REMOVE);
                if (!(last.Flag & PF_STROKEEND)) BackFlag() &= ~PF_NODE;
                PushBack(closing);
            }
        }
        RemoveDuplicatePoints();
        UpdateRect();
    }
}

int CStroke::CloseToInterSect(int flag) {
    if (m_PointList.empty()) {
        ShowMessage("Error in: CSegment::CloseToInterSect(int flag)\nList is empty");
        return 1;
    }
    if (flag != PF_STROKESTART && flag != PF_STROKEEND) {
        ShowMessage("Error in: CSegment::CloseToInterSect(int flag)\nNo valid argument passed");
        return 1;
    }
    const double limit = GetSettings().MinNodeDistThis;
    // The walk leaves out both ends: they are always nodes. The path only
    // grows, so once it has reached the limit only the search for a node
    // is left.
    auto walk = [&](auto begin, auto end) -> int {
        if (begin == end) return -1;
        double path = 0;
        auto previous = begin;
        for (auto it = std::next(begin); it != end; ++it) {
            if (std::next(it) == end) break; // the other end
            if (path < limit) path += ::GetDistance(*previous, *it);
            if (it->Flag & PF_NODE) return path < limit ? 1 : 0;
            previous = it;
        }
        return -1;
    };
    const int r = flag == PF_STROKESTART ? walk(m_PointList.begin(), m_PointList.end())
                                         : walk(m_PointList.rbegin(), m_PointList.rend());
    if (r >= 0) return r;
    FrontFlag() |= PF_NODE;
    BackFlag() |= PF_NODE;
    return 0;
}

double CStroke::GetInnerDist(CPoint p, CPoint q) const {
    if (m_PointList.empty()) {
        ShowMessage("Error in: CStroke::GetInnerDist()\nThe List is empty");
        return -1;
    }
    auto matches = [&](const PPoint& x) { return Same(x, p) || Same(x, q); };
    auto it = m_PointList.begin();
    while (it != m_PointList.end() && !matches(*it))
        ++it;
    double path = 0;
    if (it != m_PointList.end()) {
        for (auto next = std::next(it); next != m_PointList.end(); it = next, ++next) {
            path += ::GetDistance(*it, *next);
            if (matches(*next)) return path;
        }
    }
    ShowMessage("Error in: CStroke::GetInnerDist()\nOne of the points is not in this strokes's pointlist");
    return -1;
}

int CStroke::PreviousSelfIntersection() const {
    if (m_PointList.empty()) {
        ShowMessage("Error in: CStroke::PreviousSelfIntersection()\nThe List is empty!");
        return 0;
    }
    if (m_PointList.size() < 2) return 0;
    auto n1 = std::find_if(std::next(m_PointList.begin()), m_PointList.end(),
                           [](const PPoint& x) { return (x.Flag & PF_NODE) != 0; });
    auto n2 = std::find_if(std::next(m_PointList.rbegin()), m_PointList.rend(),
                           [](const PPoint& x) { return (x.Flag & PF_NODE) != 0; });
    if (n1 == m_PointList.end() || n2 == m_PointList.rend()) return 0;
    if (std::next(n1) == m_PointList.end() || std::next(n2) == m_PointList.rend()) return 0;
    if (!Same(*n1, *n2)) return 0;
    const double sum =
        GetInnerDist(m_PointList.front().Pt(), n1->Pt()) + GetInnerDist(m_PointList.back().Pt(), n2->Pt());
    return sum <= GetSettings().MinNodeDistThis ? 1 : 0;
}

int CStroke::InsertPointAfter(const PPoint& x, CPoint p) {
    if (m_PointList.size() < 2 || (x.X == p.x && x.Y == p.y)) return 0;
    for (auto it = m_PointList.begin(); it != m_PointList.end(); ++it) {
        if (!Same(*it, p)) continue;
        auto next = std::next(it);
        if (next != m_PointList.end() && Same(*next, x)) continue;
        InsertPoint(next, x);
        return 1;
    }
    return 0;
}

int CStroke::FindVectorIntersection() {
    if (m_PointList.size() < 4) return 0;
    const CPendrixSettings& app = GetSettings();
    const int buffer = app.VectIntBuf;
    const double maxDist = app.VectIntDist;
    const double perpAngle = app.PerpAngleValue;
    int extended = 0;

    // Start: the first edge, from the third point on, that the prolonged
    // start of the stroke runs into.
    {
        const PPoint P0 = m_PointList.front();
        const PPoint P1 = *std::next(m_PointList.begin());
        const std::array<PtArray, 2> line{PtArray{P0.X, P0.Y}, PtArray{P1.X, P1.Y}};
        for (auto c = std::next(m_PointList.begin(), 2); std::next(c) != m_PointList.end(); ++c) {
            const PPoint C = *c;
            const PPoint D = *std::next(c);
            const CPoint a = C.Pt();
            const CPoint b = D.Pt();
            CPoint X;
            int position = 0;
            double angle = 0;
            const double d = VectorIntersect(a, b, line, X, buffer, position, angle, 1, 1);
            if (!(d > 0 && position == 0 && d <= maxDist && AngleNearRight(angle, perpAngle))) continue;
            const int flag = PF_NODE | PF_STROKESTART | PF_REMOVE;
            FrontFlag() &= ~PF_STROKESTART;
            PushFront(MakePoint(X, Earlier(P0.Time, m_TimeStep), P0.PenSize, flag));
            // The loop closes at X: a drawn point there becomes the node.
            if (Same(C, X))
                FlagOf(c) |= PF_NODE;
            else if (Same(D, X))
                FlagOf(std::next(c)) |= PF_NODE;
            else
                InsertPointAfter(MakePoint(X, MeanTime(C, D), C.PenSize, flag), a);
            extended = 1;
            break;
        }
    }
    // End: the same from the other side, the edges walked backwards.
    if (m_PointList.size() >= 4) {
        const PPoint P0 = m_PointList.back();
        const PPoint P1 = *std::prev(m_PointList.end(), 2);
        const std::array<PtArray, 2> line{PtArray{P0.X, P0.Y}, PtArray{P1.X, P1.Y}};
        for (auto c = std::next(m_PointList.rbegin(), 2); std::next(c) != m_PointList.rend(); ++c) {
            const PPoint C = *c;            // nearer the end
            const PPoint D = *std::next(c); // nearer the start
            const CPoint a = C.Pt();
            const CPoint b = D.Pt();
            CPoint X;
            int position = 0;
            double angle = 0;
            const double d = VectorIntersect(a, b, line, X, buffer, position, angle, 1, 1);
            if (!(d > 0 && position == 0 && d <= maxDist && AngleNearRight(angle, perpAngle))) continue;
            const int flag = PF_NODE | PF_STROKEEND | PF_REMOVE;
            BackFlag() &= ~PF_STROKEEND;
            PushBack(MakePoint(X, Later(P0.Time, m_TimeStep), P0.PenSize, flag));
            // A reverse walker stands on the point before its base.
            if (Same(C, X))
                FlagOf(std::prev(c.base())) |= PF_NODE;
            else if (Same(D, X))
                FlagOf(std::prev(std::next(c).base())) |= PF_NODE;
            else
                InsertPointAfter(MakePoint(X, MeanTime(C, D), D.PenSize, flag), b);
            extended = 1;
            break;
        }
    }
    return extended;
}
