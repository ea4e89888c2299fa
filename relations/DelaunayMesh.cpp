#include "relations/DelaunayMesh.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "platform/Messages.h"

namespace {

constexpr double Tol = DelaunayTolerance;

double Cross(const CPoint2& a, const CPoint2& b, const CPoint2& c) {
    return (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
}

double Dot(const CVector2& u, const CVector2& v) {
    return u.x * v.x + u.y * v.y;
}

bool IsTriangleFace(CEdge* e) {
    return e->Lnext()->Lnext()->Lnext() == e;
}

// x in the closed triangle left of e (which must be a triangle).
bool InClosedTriangle(const CPoint2& x, CEdge* e) {
    return !RightOf(x, e) && !RightOf(x, e->Lnext()) && !RightOf(x, e->Lprev());
}

bool IsWhole(const CPoint2& p) {
    return std::trunc(p.x) == p.x && std::trunc(p.y) == p.y;
}

// Truncation toward zero that stays defined for values no int can hold.
int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

bool SegmentsTouch(const CPoint2& p1, const CPoint2& p2, const CPoint2& q1, const CPoint2& q2) {
    const double d1 = Cross(q1, q2, p1), d2 = Cross(q1, q2, p2);
    const double d3 = Cross(p1, p2, q1), d4 = Cross(p1, p2, q2);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](const CPoint2& a, const CPoint2& b, const CPoint2& p) {
        return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
               p.y <= std::max(a.y, b.y);
    };
    return (d1 == 0 && onSegment(q1, q2, p1)) || (d2 == 0 && onSegment(q1, q2, p2)) ||
           (d3 == 0 && onSegment(p1, p2, q1)) || (d4 == 0 && onSegment(p1, p2, q2));
}

// The bounding polygon as the mesh needs it: consecutive repeats (and the
// closing repeat of a hull) dropped, counterclockwise. Empty when the polygon
// bounds no area or is not simple; ear cutting would never finish on those.
std::vector<CPoint2> CleanPolygon(int n, const CPoint2* points) {
    std::vector<CPoint2> p;
    for (int i = 0; i < n; ++i)
        if (p.empty() || !PointsCoincide(p.back(), points[i], Tol)) p.push_back(points[i]);
    while (p.size() > 1 && PointsCoincide(p.back(), p.front(), Tol))
        p.pop_back();
    if (p.size() < 3) return {};

    // Flat: every vertex within the tolerance of the line through the first
    // vertex and the one farthest from it.
    size_t far = 0;
    double farDist = 0.0;
    for (size_t i = 1; i < p.size(); ++i) {
        const double d = (p[i] - p[0]).GetLength();
        if (d > farDist) farDist = d, far = i;
    }
    const CLine2 axis(p[0], p[far]);
    bool flat = true;
    for (const CPoint2& q : p)
        if (std::fabs(axis.Eval(q)) > Tol) flat = false;
    if (flat) return {};

    double area2 = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const CPoint2& a = p[i];
        const CPoint2& b = p[(i + 1) % p.size()];
        area2 += a.x * b.y - b.x * a.y;
    }
    if (area2 == 0.0) return {};
    if (area2 < 0) std::reverse(p.begin(), p.end());

    const size_t m = p.size();
    for (size_t i = 0; i < m; ++i)
        for (size_t j = i + 1; j < m; ++j)
            if (PointsCoincide(p[i], p[j], Tol)) return {};
    for (size_t i = 0; i < m; ++i) {
        const CPoint2& a1 = p[i];
        const CPoint2& a2 = p[(i + 1) % m];
        // Adjacent edges may be collinear but must not fold back.
        const CPoint2& a3 = p[(i + 2) % m];
        if (Cross(a1, a2, a3) == 0 && Dot(a2 - a1, a3 - a2) < 0) return {};
        for (size_t j = i + 2; j < m; ++j) {
            if (i == 0 && j == m - 1) continue;
            if (SegmentsTouch(a1, a2, p[j], p[(j + 1) % m])) return {};
        }
    }
    return p;
}

} // namespace

double CVector2::GetLength() const {
    return std::sqrt(x * x + y * y);
}

CLine2::CLine2(const CPoint2& p, const CPoint2& q) {
    const double len = (q - p).GetLength();
    if (len == 0.0) return; // no direction: a line that every point is on
    a = (q.y - p.y) / len;
    b = -(q.x - p.x) / len;
    c = -((a * p.x + b * p.y) + (a * q.x + b * q.y)) / 2;
}

void CQuadEdge::Init(int constraint) {
    m_Constraint = constraint;
    m_Index = 0;
    for (int i = 0; i < 4; ++i) {
        m_Edges[i].m_Num = i;
        m_Edges[i].m_Quad = this;
        m_Edges[i].m_Data = nullptr;
    }
    m_Edges[0].m_Next = &m_Edges[0];
    m_Edges[1].m_Next = &m_Edges[3];
    m_Edges[2].m_Next = &m_Edges[2];
    m_Edges[3].m_Next = &m_Edges[1];
}

// ---------------------------------------------------------------------------
// Predicates

bool CCW(const CPoint2& a, const CPoint2& b, const CPoint2& c) {
    return Cross(a, b, c) > 0;
}
bool CW(const CPoint2& a, const CPoint2& b, const CPoint2& c) {
    return Cross(a, b, c) < 0;
}

bool InCircle(const CPoint2& a, const CPoint2& b, const CPoint2& c, const CPoint2& d) {
    const double adx = a.x - d.x, ady = a.y - d.y;
    const double bdx = b.x - d.x, bdy = b.y - d.y;
    const double cdx = c.x - d.x, cdy = c.y - d.y;
    const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                       (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                       (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    return det > 0;
}

bool PointsCoincide(const CPoint2& p, const CPoint2& q, double t) {
    const double dx = p.x - q.x, dy = p.y - q.y;
    return std::fabs(dx) <= t && std::fabs(dy) <= t && dx * dx + dy * dy <= t * t;
}

bool RightOf(const CPoint2& x, CEdge* e) {
    return CCW(x, *e->Dest(), *e->Org());
}
bool LeftOf(const CPoint2& x, CEdge* e) {
    return CW(x, *e->Dest(), *e->Org());
}

bool OnEdge(const CPoint2& x, CEdge* e) {
    const CPoint2& o = *e->Org();
    const CPoint2& d = *e->Dest();
    const double t1 = (x - o).GetLength(), t2 = (x - d).GetLength();
    if (t1 <= Tol || t2 <= Tol) return true;
    const double t3 = (d - o).GetLength();
    if (t1 > t3 || t2 > t3) return false;
    return std::fabs(CLine2(o, d).Eval(x)) <= Tol;
}

// The faces of the mesh are simple polygons, so the third vertex closing the
// face is enough to make it a triangle; it also touches one edge less.
bool HasLeftTriangle(CEdge* e) {
    CPoint2* v = e->Lnext()->Dest();
    if (v != e->Lprev()->Org()) return false;
    return LeftOf(*v, e);
}

CPoint2 ProjectOntoSegment(const CPoint2& x, const CPoint2& a, const CPoint2& b) {
    if ((x - a).GetLength() <= Tol) return a;
    if ((x - b).GetLength() <= Tol) return b;
    const CVector2 ab = b - a;
    const double len2 = Dot(ab, ab);
    if (len2 == 0.0) return a;
    // The parameter is measured from the end nearer to the foot, so that its
    // rounding error is relative to the short part of the edge.
    const double t = Dot(x - a, ab) / len2;
    if (t <= 0.5) return a + CVector2{ab.x * t, ab.y * t};
    const CVector2 ba = a - b;
    const double s = Dot(x - b, ba) / len2;
    return b + CVector2{ba.x * s, ba.y * s};
}

CPoint2 IntersectLine(CEdge* e, const CLine2& line) {
    const CPoint2& o = *e->Org();
    const CPoint2& d = *e->Dest();
    const double eo = line.Eval(o), ed = line.Eval(d);
    if (eo == ed) return o; // parallel: callers only pass crossing edges
    const double s = eo / (eo - ed);
    return o + CVector2{(d.x - o.x) * s, (d.y - o.y) * s};
}

// ---------------------------------------------------------------------------
// Quad-edge operators

CEdge* CDelaunayMesh::MakeEdge(int constraint) {
    CQuadEdge* q = m_Free;
    if (q) {
        m_Free = static_cast<CQuadEdge*>(q->m_Next);
    } else {
        if (m_BlockUsed == BlockSize) {
            m_Blocks.push_back(std::make_unique_for_overwrite<CQuadEdge[]>(BlockSize));
            m_BlockUsed = 0;
        }
        q = &m_Blocks.back()[m_BlockUsed++];
    }
    q->Init(constraint);
    q->m_Prev = m_Ring.m_Prev;
    q->m_Next = &m_Ring;
    m_Ring.m_Prev->m_Next = q;
    m_Ring.m_Prev = q;
    ++m_Count;
    q->m_Index = m_Quads.size();
    m_Quads.push_back(q);
    return q->Edge();
}

CEdge* CDelaunayMesh::MakeEdge(CPoint2* origin, CPoint2* destination, int constraint) {
    CEdge* e = MakeEdge(constraint);
    e->EndPoints(origin, destination);
    return e;
}

void CDelaunayMesh::DeleteEdge(CEdge* e) {
    CQuadEdge* q = e->Quad();
    if (m_StartingEdge && m_StartingEdge->Quad() == q) {
        if (e->Oprev()->Quad() != q)
            m_StartingEdge = e->Oprev();
        else if (e->Sym()->Oprev()->Quad() != q)
            m_StartingEdge = e->Sym()->Oprev();
        else
            m_StartingEdge = nullptr;
    }
    Splice(e, e->Oprev());
    Splice(e->Sym(), e->Sym()->Oprev());
    std::erase_if(m_NewEdges, [q](CEdge* n) { return n->Quad() == q; });
    m_Quads[q->m_Index] = m_Quads.back();
    m_Quads[q->m_Index]->m_Index = q->m_Index;
    m_Quads.pop_back();
    q->m_Prev->m_Next = q->m_Next;
    q->m_Next->m_Prev = q->m_Prev;
    --m_Count;
    q->m_Next = m_Free;
    m_Free = q;
}

void CDelaunayMesh::Splice(CEdge* a, CEdge* b) {
    CEdge* alpha = a->Onext()->Rot();
    CEdge* beta = b->Onext()->Rot();
    CEdge* t1 = b->Onext();
    CEdge* t2 = a->Onext();
    CEdge* t3 = beta->Onext();
    CEdge* t4 = alpha->Onext();
    a->m_Next = t1;
    b->m_Next = t2;
    alpha->m_Next = t3;
    beta->m_Next = t4;
}

CEdge* CDelaunayMesh::Connect(CEdge* a, CEdge* b) {
    CEdge* e = MakeEdge(0);
    Splice(e, a->Lnext());
    Splice(e->Sym(), b);
    e->EndPoints(a->Dest(), b->Org());
    return e;
}

void CDelaunayMesh::Swap(CEdge* e) {
    CEdge* a = e->Oprev();
    CEdge* b = e->Sym()->Oprev();
    Splice(e, a);
    Splice(e->Sym(), b);
    Splice(e, a->Lnext());
    Splice(e->Sym(), b->Lnext());
    e->EndPoints(a->Dest(), b->Dest());
}

CPoint2* CDelaunayMesh::NewPoint(const CPoint2& p) {
    m_Points.push_back(p);
    return &m_Points.back();
}

void CDelaunayMesh::NoteNew(CEdge* e) {
    m_NewEdges.push_back(e);
}

// ---------------------------------------------------------------------------
// Construction

CDelaunayMesh::CDelaunayMesh(int n, const CPoint2* points) {
    if (n < 3 || !points) return;
    const std::vector<CPoint2> p = CleanPolygon(n, points);
    if (p.empty()) return;
    const size_t m = p.size();
    std::vector<CPoint2*> v(m);
    for (size_t i = 0; i < m; ++i)
        v[i] = NewPoint(p[i]);
    std::vector<CEdge*> edges(m);
    for (size_t i = 0; i < m; ++i)
        edges[i] = MakeEdge(v[i], v[(i + 1) % m], 1);
    for (size_t i = 0; i < m; ++i)
        Splice(edges[i]->Sym(), edges[(i + 1) % m]);
    m_StartingEdge = edges[0];
    TriangulatePolygon(edges[0]);
    m_StartingEdge = edges[0];
}

// ---------------------------------------------------------------------------
// Legalisation

// e is unconstrained between two triangles and the far vertex on its right
// lies in the circle through its destination, its left apex and its origin.
// The flip is also refused when rounding made the quadrilateral non-convex:
// in exact arithmetic an in-circle vertex always makes it convex.
bool CDelaunayMesh::NeedsFlip(CEdge* e) {
    if (e->IsConstrained()) return false;
    if (!HasLeftTriangle(e) || !HasLeftTriangle(e->Sym())) return false;
    const CPoint2& o = *e->Org();
    const CPoint2& d = *e->Dest();
    const CPoint2& v = *e->Lnext()->Dest();
    const CPoint2& w = *e->Sym()->Lnext()->Dest();
    if (!InCircle(d, v, o, w)) return false;
    return CCW(o, w, v) && CCW(w, d, v);
}

// Depth first, f before g, as a recursion would; a stack keeps long flip
// cascades off the call stack, and the flip budget ends any cycle that
// rounding could cause.
void CDelaunayMesh::LegalizeEdge(CEdge* e) {
    std::vector<CEdge*>& stack = m_Stack;
    stack.assign(1, e);
    int flips = 0;
    const int budget = FlipBudget();
    while (!stack.empty()) {
        CEdge* x = stack.back();
        stack.pop_back();
        if (!NeedsFlip(x)) continue;
        if (++flips > budget) break;
        CEdge* f = x->Oprev();
        CEdge* g = x->Dnext();
        Swap(x);
        NoteNew(x);
        stack.push_back(g);
        stack.push_back(f);
    }
}

// Local legalisation leaves an edge non-Delaunay when a flip changes the
// triangle on the side it does not look at again. This finishes the job with
// a flip pass over every triangle touched since the last call, so the result
// is the constrained Delaunay triangulation; where the local pass already got
// there it flips nothing. Must run before any edge is deleted.
void CDelaunayMesh::CompleteDelaunay() {
    std::vector<CEdge*>& stack = m_Stack;
    stack.clear();
    for (CEdge* e : m_NewEdges) {
        stack.push_back(e);
        stack.push_back(e->Lnext());
        stack.push_back(e->Lprev());
        stack.push_back(e->Sym()->Lnext());
        stack.push_back(e->Sym()->Lprev());
    }
    m_NewEdges.clear();
    int flips = 0;
    const int budget = FlipBudget();
    while (!stack.empty()) {
        CEdge* x = stack.back();
        stack.pop_back();
        if (!NeedsFlip(x)) continue;
        if (++flips > budget) break;
        CEdge* a = x->Lnext();
        CEdge* b = x->Lprev();
        CEdge* c = x->Sym()->Lnext();
        CEdge* d = x->Sym()->Lprev();
        Swap(x);
        stack.push_back(a);
        stack.push_back(b);
        stack.push_back(c);
        stack.push_back(d);
    }
}

// ---------------------------------------------------------------------------
// Point location

namespace {

// The edge leaving whichever end of e lies at x (the origin first); null when neither does.
CEdge* EdgeFromCoincidentEnd(const CPoint2& x, CEdge* e) {
    if (PointsCoincide(x, *e->Org(), Tol)) return e;
    if (PointsCoincide(x, *e->Dest(), Tol)) return e->Sym();
    return nullptr;
}

} // namespace

CEdge* CDelaunayMesh::NearestTriangleEdge(const CPoint2& x, CEdge* e) {
    CEdge* ln = e->Lnext();
    CEdge* lp = e->Lprev();
    const double d0 = std::fabs(CLine2(*e->Org(), *e->Dest()).Eval(x));
    const double d1 = std::fabs(CLine2(*ln->Org(), *ln->Dest()).Eval(x));
    const double d2 = std::fabs(CLine2(*lp->Org(), *lp->Dest()).Eval(x));
    if (d0 < d1 && d0 < d2) return e;
    return d1 < d2 ? ln : lp;
}

CEdge* CDelaunayMesh::Locate(const CPoint2& x) {
    CEdge* e = m_StartingEdge;
    if (!e) return nullptr;
    const int limit = GetQuadEdgeCount();
    CEdge* answer = nullptr;
    for (int count = 1;; ++count) {
        if (count > limit) return BruteForceLocate(x);
        if (CEdge* end = EdgeFromCoincidentEnd(x, e)) {
            answer = end;
            break;
        }
        if (RightOf(x, e)) e = e->Sym();
        if (HasLeftTriangle(e)) {
            CEdge* lprev = e->Lprev();
            if (PointsCoincide(x, *lprev->Org(), Tol)) {
                answer = lprev;
                break;
            }
            CEdge* onext = e->Onext();
            if (LeftOf(x, onext)) {
                e = onext;
                continue;
            }
            CEdge* dprev = e->Dprev();
            if (LeftOf(x, dprev)) {
                e = dprev;
                continue;
            }
            answer = NearestTriangleEdge(x, e);
            break;
        }
        if (OnEdge(x, e)) {
            answer = e->Sym();
            break;
        }
        if (RightOf(x, e->Oprev())) {
            e = e->Oprev()->Sym();
            continue;
        }
        if (RightOf(x, e->Dnext())) {
            e = e->Dnext()->Sym();
            continue;
        }
        return BruteForceLocate(x);
    }
    m_StartingEdge = answer;
    return answer;
}

CEdge* CDelaunayMesh::BruteForceLocate(const CPoint2& x) {
    CEdge* answer = nullptr;
    for (CRingLink* l = m_Ring.m_Next; l != &m_Ring; l = l->m_Next) {
        CEdge* e = static_cast<CQuadEdge*>(l)->Edge();
        if (CEdge* end = EdgeFromCoincidentEnd(x, e)) {
            answer = end;
            break;
        }
        if (RightOf(x, e)) e = e->Sym();
        if (HasLeftTriangle(e)) {
            CEdge* lprev = e->Lprev();
            if (PointsCoincide(x, *lprev->Org(), Tol)) {
                answer = lprev;
                break;
            }
            if (!RightOf(x, e->Lnext()) && !RightOf(x, lprev)) {
                answer = NearestTriangleEdge(x, e);
                break;
            }
        } else if (OnEdge(x, e)) {
            answer = e->Sym();
            break;
        }
    }
    if (answer) m_StartingEdge = answer;
    return answer;
}

// ---------------------------------------------------------------------------
// Sites

CEdge* CDelaunayMesh::InsertSite(const CPoint2& x, double t) {
    CEdge* e = Locate(x);
    if (!e) return nullptr;
    if (PointsCoincide(x, *e->Org(), t)) return e;
    if (PointsCoincide(x, *e->Dest(), t)) return e->Sym();
    const bool leftTriangle = HasLeftTriangle(e);
    const bool rightTriangle = HasLeftTriangle(e->Sym());
    const bool inLeft = leftTriangle && InClosedTriangle(x, e);
    const bool inRight = rightTriangle && InClosedTriangle(x, e->Sym());
    if (inLeft && PointsCoincide(x, *e->Lprev()->Org(), t)) return e->Lprev();
    if (inRight && PointsCoincide(x, *e->Sym()->Lprev()->Org(), t)) return e->Sym()->Lprev();
    const bool onE = OnEdge(x, e);
    if (!(leftTriangle && (inLeft || onE)) && !(rightTriangle && (inRight || onE))) return nullptr;

    CEdge* leaving = nullptr;
    if (!onE) {
        if (!inLeft || OnEdge(x, e->Lnext()) || OnEdge(x, e->Lprev())) return nullptr;
        CEdge* base = MakeEdge(e->Org(), NewPoint(x), 0);
        NoteNew(base);
        Splice(base, e);
        CEdge* const start = base;
        for (int i = 0; i < 2; ++i) { // the two other corners of the triangle
            base = Connect(e, base->Sym());
            NoteNew(base);
            e = base->Oprev();
        }
        // Flip pass around the new vertex's star.
        const int budget = 4 * FlipBudget();
        for (int step = 0; step < budget; ++step) {
            CEdge* tt = e->Oprev();
            const CPoint2& w = *tt->Dest();
            if (!e->IsConstrained() && RightOf(w, e) && InCircle(*e->Org(), w, *e->Dest(), x) &&
                CCW(*e->Org(), w, x) && CCW(w, *e->Dest(), x)) {
                Swap(e);
                NoteNew(e);
                e = e->Oprev();
            } else if (e->Onext() == start) {
                break;
            } else {
                e = e->Onext()->Lprev();
            }
        }
        leaving = start->Sym();
    } else {
        const CPoint2 p = ProjectOntoSegment(x, *e->Org(), *e->Dest());
        if (PointsCoincide(p, *e->Org(), t)) return e;
        if (PointsCoincide(p, *e->Dest(), t)) return e->Sym();
        // A constrained edge stays straight: a point beside it is moved onto
        // it. A point already on its line, and a point with whole coordinates
        // (a sketch point; the edge may end at a computed crossing and so pass
        // a hair beside it), is kept as it is: its projection would land just
        // beside it, and the copy-out's truncation would then move it by a
        // whole unit, away from the element vertex it has to match.
        const bool keep = !e->IsConstrained() || Cross(*e->Org(), *e->Dest(), x) == 0 || IsWhole(x);
        leaving = SplitEdge(e, keep ? x : p);
    }
    // Flips around a new vertex leave a constrained Delaunay mesh by
    // themselves; only polygon filling needs the completion pass.
    m_NewEdges.clear();
    m_StartingEdge = leaving;
    return leaving;
}

// Splits e at a new vertex p, joins p to the apex of each triangle beside e
// and legalises the outer edges. Returns the edge from p to e's origin.
CEdge* CDelaunayMesh::SplitEdge(CEdge* e, const CPoint2& x) {
    const bool hasLeft = HasLeftTriangle(e);
    const bool hasRight = HasLeftTriangle(e->Sym());
    CEdge* lnext = e->Lnext();
    CEdge* lprev = e->Lprev();
    CEdge* rnext = e->Sym()->Lnext();
    CEdge* rprev = e->Sym()->Lprev();

    CPoint2* dest = e->Dest();
    CEdge* bprev = e->Sym()->Oprev();
    Splice(e->Sym(), bprev); // detach e from its destination
    CPoint2* p = NewPoint(x);
    e->Sym()->m_Data = p;
    CEdge* ne = MakeEdge(p, dest, e->Quad()->m_Constraint);
    Splice(e->Sym(), ne);
    Splice(ne->Sym(), bprev);
    NoteNew(e);
    NoteNew(ne);
    if (hasLeft) NoteNew(Connect(e, lprev));
    if (hasRight) NoteNew(Connect(ne->Sym(), rprev));
    if (hasLeft) {
        LegalizeEdge(lnext);
        LegalizeEdge(lprev);
    }
    if (hasRight) {
        LegalizeEdge(rnext);
        LegalizeEdge(rprev);
    }
    return e->Sym();
}

// ---------------------------------------------------------------------------
// Polygons

// No other vertex of the polygon lies in the closed ear (t1.Org, t1.Dest,
// e.Dest): cutting an ear that holds one would make crossing edges.
bool CDelaunayMesh::EarIsEmpty(CEdge* t1, CEdge* e) {
    const CPoint2& a = *t1->Org();
    const CPoint2& b = *t1->Dest();
    const CPoint2& c = *e->Dest();
    for (CEdge* g = e->Lnext(); g != t1->Lprev(); g = g->Lnext()) {
        const CPoint2* v = g->Dest();
        if (v == t1->Org() || v == t1->Dest() || v == e->Dest()) continue;
        if (Cross(a, b, *v) >= 0 && Cross(b, c, *v) >= 0 && Cross(c, a, *v) >= 0) return false;
    }
    return true;
}

void CDelaunayMesh::TriangulatePolygon(CEdge* first) {
    if (!first) return;
    CEdge* last = first->Lprev();
    // Level 0 cuts only empty convex corners. Should rounding leave no such
    // corner, levels 1 (any convex corner) and 2 (any corner) still close the
    // polygon so the mesh keeps only triangles.
    int level = 0;
    while (!IsTriangleFace(first)) {
        CEdge* t1 = first;
        CEdge* e = first->Lnext();
        bool cut = false;
        while (e != last && !IsTriangleFace(first)) {
            const bool convex = LeftOf(*e->Dest(), t1);
            if (level == 2 || (convex && (level == 1 || EarIsEmpty(t1, e)))) {
                CEdge* side1 = t1;
                CEdge* side2 = e;
                const bool wasFirst = (t1 == first);
                t1 = Connect(e, t1)->Sym();
                NoteNew(t1);
                if (wasFirst) first = t1;
                LegalizeEdge(side1);
                LegalizeEdge(side2);
                cut = true;
            } else {
                t1 = e;
            }
            e = t1->Lnext();
        }
        if (cut)
            level = 0;
        else if (level < 2)
            ++level;
        else
            break; // a face of three edges or fewer: nothing left to cut
    }
    LegalizeEdge(last->Lnext());
    LegalizeEdge(last->Lprev());
    LegalizeEdge(last);
    CompleteDelaunay();
}

// ---------------------------------------------------------------------------
// Segments

CEdge* CDelaunayMesh::EdgeFromVertex(CPoint2* v) {
    CEdge* e = Locate(*v);
    if (e && e->Org() == v) return e;
    for (CRingLink* l = m_Ring.m_Next; l != &m_Ring; l = l->m_Next) {
        CEdge* f = static_cast<CQuadEdge*>(l)->Edge();
        if (f->Org() == v) return f;
        if (f->Dest() == v) return f->Sym();
    }
    return nullptr;
}

// A segment's first end is usually far from where the last one ended; the
// walk of Locate then crosses much of the mesh. Starting it at the nearest of
// four times the cube root of the edge count sampled edge origins shortens it to a
// few steps. The containing triangle, and so the mesh, does not depend on
// where the walk starts.
void CDelaunayMesh::StartNear(const CPoint2& x) {
    if (!m_StartingEdge || m_Quads.empty()) return;
    auto dist2 = [&x](const CPoint2* p) {
        const double dx = p->x - x.x, dy = p->y - x.y;
        return dx * dx + dy * dy;
    };
    CEdge* best = m_StartingEdge;
    double bestDist = dist2(best->Org());
    const int samples = 4 * static_cast<int>(std::cbrt(static_cast<double>(m_Quads.size())));
    for (int i = 0; i < samples; ++i) {
        m_SampleState ^= m_SampleState << 13; // xorshift32
        m_SampleState ^= m_SampleState >> 17;
        m_SampleState ^= m_SampleState << 5;
        // Nothing is nearer than a start at x itself (where the last segment
        // of an outline ended); the samples are drawn all the same, so later
        // walks start where they would.
        if (bestDist == 0.0) continue;
        CEdge* e = m_Quads[m_SampleState % m_Quads.size()]->Edge();
        const double d = dist2(e->Org());
        if (d < bestDist) best = e, bestDist = d;
    }
    m_StartingEdge = best;
}

void CDelaunayMesh::InsertSegment(const CPoint2& a, const CPoint2& b) {
    if (IsEmpty() || m_Failed) return;
    StartNear(a);
    CEdge* ea = InsertSite(a, Tol);
    if (!ea) return;
    CPoint2* va = ea->Org();
    CEdge* eb = InsertSite(b, Tol);
    if (!eb) return;
    CPoint2* vb = eb->Org();
    // The second site's flips may have turned ea away from a's vertex.
    ea = EdgeFromVertex(va);
    if (!ea) return;
    m_StartingEdge = ea;
    if (PointsCoincide(a, b, Tol) || va == vb) return;

    // The walk follows the line between the two vertices (which may lie up to
    // the tolerance away from a and b).
    const CLine2 line(*va, *vb);
    const CVector2 dir = *vb - *va;
    const double full = Dot(dir, dir);
    auto progress = [&](const CPoint2& p) { return Dot(p - *va, dir); };

    CEdge* cur = ea;
    double reached = 0.0;
    const int maxSteps = 4 * GetQuadEdgeCount() + 16;
    bool failed = false;
    for (int step = 0; cur->Org() != vb; ++step) {
        if (step > maxSteps) {
            failed = true;
            break;
        }
        CPoint2* v = cur->Org();
        // An edge ahead along the line, the nearest, or the triangle the line
        // leaves v through.
        CEdge* along = nullptr;
        double alongAt = 0.0;
        CEdge* wedge = nullptr;
        CEdge* s = cur;
        for (int k = 0; k <= GetQuadEdgeCount(); ++k) {
            const CPoint2& d = *s->Dest();
            const double at = progress(d);
            if (s->Dest() == vb ||
                (std::fabs(line.Eval(d)) <= Tol && at > progress(*v) && at <= full + Tol)) {
                if (!along || at < alongAt || s->Dest() == vb) {
                    along = s;
                    alongAt = at;
                }
                if (s->Dest() == vb) break;
            } else if (!wedge && line.Eval(d) > 0 && line.Eval(*s->Onext()->Dest()) < 0 &&
                       HasLeftTriangle(s)) {
                wedge = s;
            }
            s = s->Onext();
            if (s == cur) break;
        }
        if (along) {
            along->SetConstrained(1);
            cur = along->Sym();
        } else if (wedge) {
            CEdge* enter = wedge->Onext()->Sym(); // into v, on the left side
            CEdge* c = wedge->Lnext();            // first crossed edge
            bool deleted = false;
            CEdge* segment = nullptr;
            for (int k = 0; k <= maxSteps; ++k) {
                if (c->IsConstrained()) {
                    const bool nearTriangle = !deleted;
                    CEdge* fromP = SplitEdge(c, IntersectLine(c, line));
                    if (nearTriangle) {
                        // The split joined the new vertex to v already. Search from
                        // the new vertex: its legalisation may have flipped the near
                        // triangle's sides.
                        CEdge* r = fromP;
                        do {
                            if (r->Dest() == v) segment = r->Sym();
                            r = r->Onext();
                        } while (!segment && r != fromP);
                        if (segment) segment->SetConstrained(1);
                    } else {
                        segment = Connect(enter, c->Lnext());
                        segment->SetConstrained(1);
                        NoteNew(segment);
                    }
                    break;
                }
                CEdge* far = c->Sym();
                if (!HasLeftTriangle(far)) break;
                const CPoint2& w = *far->Lnext()->Dest();
                const double ew = line.Eval(w);
                CEdge* next = ew > 0 ? far->Lprev() : far->Lnext();
                CEdge* fromW = far->Lprev();
                DeleteEdge(c);
                deleted = true;
                if (std::fabs(ew) <= Tol) {
                    segment = Connect(enter, fromW);
                    segment->SetConstrained(1);
                    NoteNew(segment);
                    break;
                }
                c = next;
            }
            if (!segment) {
                // Close the opened polygon again before giving up.
                if (deleted) TriangulatePolygon(enter);
                failed = true;
                break;
            }
            TriangulatePolygon(segment);
            TriangulatePolygon(segment->Sym());
            cur = segment->Sym();
        } else {
            failed = true;
            break;
        }
        const double at = progress(*cur->Org());
        if (at <= reached && cur->Org() != vb) {
            failed = true;
            break;
        }
        reached = at;
    }
    m_StartingEdge = cur;
    if (failed) ShowMessage("Error in InsertSegment: the segment could not be inserted");
}

// ---------------------------------------------------------------------------
// Copy-out

void CDelaunayMesh::UpdateEdges(MeshEdgeList* list, double offsetX, double offsetY, double scale) {
    if (!list) {
        ShowMessage("Error in UpdateEdges: NULL Ptr detected");
        return;
    }
    list->clear();
    for (CRingLink* l = m_Ring.m_Next; l != &m_Ring; l = l->m_Next) {
        CEdge* e = static_cast<CQuadEdge*>(l)->Edge();
        MeshEdge m;
        m.x1 = TruncToInt(e->Org()->x * scale + offsetX);
        m.y1 = TruncToInt(e->Org()->y * scale + offsetY);
        m.x2 = TruncToInt(e->Dest()->x * scale + offsetX);
        m.y2 = TruncToInt(e->Dest()->y * scale + offsetY);
        m.edgeClass = e->Quad()->m_Constraint;
        list->push_back(m);
    }
}

// ---------------------------------------------------------------------------
// Flat interface

CDelaunayMesh* DelaunayCreate(int n, const CPoint2* points) {
    try {
        auto mesh = std::make_unique<CDelaunayMesh>(n, points);
        if (mesh->IsEmpty()) return nullptr;
        return mesh.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void DelaunayInsert(CDelaunayMesh* mesh, double x1, double y1, double x2, double y2) {
    if (!mesh || mesh->HasFailed()) return;
    try {
        mesh->InsertSegment({x1, y1}, {x2, y2});
    } catch (const std::bad_alloc&) {
        mesh->SetFailed();
        ShowMessage("Error in DelaunayInsert: out of memory");
    }
}

void DelaunayUpdateEdges(CDelaunayMesh* mesh, MeshEdgeList* list, double offsetX, double offsetY,
                         double scale) {
    if (mesh) mesh->UpdateEdges(list, offsetX, offsetY, scale);
}

void DelaunayDelete(CDelaunayMesh* mesh) {
    delete mesh;
}
