// Constrained Delaunay triangulation of a sketch, used only to find which
// objects are Voronoi neighbours. The mesh is a quad-edge structure (Guibas
// and Stolfi) bounded by a counterclockwise polygon (y up); sites are added
// incrementally with in-circle flips, and constrained segments are inserted
// so that they appear as chains of edges that are never flipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "relations/MeshEdge.h"

struct CVector2 {
    double x = 0.0;
    double y = 0.0;

    double GetLength() const;
};

struct CPoint2 {
    double x = 0.0;
    double y = 0.0;

    CVector2 operator-(const CPoint2& p) const { return {x - p.x, y - p.y}; }
    CPoint2 operator+(const CVector2& v) const { return {x + v.x, y + v.y}; }
};

// a x + b y + c = 0 with (a, b) the unit normal pointing to the right of p->q,
// so Eval is the signed distance (positive on the right).
struct CLine2 {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;

    CLine2() = default;
    CLine2(const CPoint2& p, const CPoint2& q);
    double Eval(const CPoint2& p) const { return a * p.x + b * p.y + c; }
};

class CQuadEdge;

// One of the four directed edges of a quad-edge: rotation index 0..3, the
// next edge counterclockwise around its origin, and its origin (owned by the
// mesh; null for the dual edges).
class CEdge {
public:
    CEdge* Rot() { return m_Num < 3 ? this + 1 : this - 3; }
    CEdge* InvRot() { return m_Num > 0 ? this - 1 : this + 3; }
    CEdge* Sym() { return m_Num < 2 ? this + 2 : this - 2; }
    CEdge* Onext() { return m_Next; }
    CEdge* Oprev() { return Rot()->Onext()->Rot(); }
    CEdge* Dnext() { return Sym()->Onext()->Sym(); }
    CEdge* Dprev() { return InvRot()->Onext()->InvRot(); }
    CEdge* Lnext() { return InvRot()->Onext()->Rot(); }
    CEdge* Lprev() { return Onext()->Sym(); }

    CPoint2* Org() { return m_Data; }
    CPoint2* Dest() { return Sym()->m_Data; }
    void EndPoints(CPoint2* org, CPoint2* dest) {
        m_Data = org;
        Sym()->m_Data = dest;
    }

    CQuadEdge* Quad() { return m_Quad; }
    bool IsConstrained() const;
    void SetConstrained(int constraint);

private:
    friend class CQuadEdge;
    friend class CDelaunayMesh;

    // Left uninitialised until CQuadEdge::Init: pooled blocks are not written twice.
    int m_Num;
    CEdge* m_Next;
    CPoint2* m_Data;
    CQuadEdge* m_Quad;
};

// Links of the mesh's edge ring: a circular doubly linked list of all
// quad-edges with a sentinel.
struct CRingLink {
    CRingLink* m_Prev;
    CRingLink* m_Next;
};

// Four directed edges: the edge, its rotated dual, its reverse and the other
// dual. It refers to itself, so it never moves: the mesh keeps it in a pool.
class CQuadEdge : public CRingLink {
public:
    CQuadEdge() = default;
    CQuadEdge(const CQuadEdge&) = delete;
    CQuadEdge& operator=(const CQuadEdge&) = delete;

    // Makes this an isolated edge: e and Sym point to themselves, the duals
    // to each other.
    void Init(int constraint);
    CEdge* Edge() { return &m_Edges[0]; }
    int m_Constraint; // 1: constrained, never flipped

private:
    friend class CDelaunayMesh;

    CEdge m_Edges[4];
    size_t m_Index; // own position in the mesh's sampling table
};

inline bool CEdge::IsConstrained() const {
    return m_Quad->m_Constraint != 0;
}
inline void CEdge::SetConstrained(int constraint) {
    m_Quad->m_Constraint = constraint;
}

// Geometric tolerance of the mesh: coincidence, on-edge test and distance
// from a line.
constexpr double DelaunayTolerance = 1e-6;

bool CCW(const CPoint2& a, const CPoint2& b, const CPoint2& c);
bool CW(const CPoint2& a, const CPoint2& b, const CPoint2& c);
bool InCircle(const CPoint2& a, const CPoint2& b, const CPoint2& c, const CPoint2& d);
bool PointsCoincide(const CPoint2& p, const CPoint2& q, double t);
bool RightOf(const CPoint2& x, CEdge* e);
bool LeftOf(const CPoint2& x, CEdge* e);
bool OnEdge(const CPoint2& x, CEdge* e);
bool HasLeftTriangle(CEdge* e);
CPoint2 ProjectOntoSegment(const CPoint2& x, const CPoint2& a, const CPoint2& b);
CPoint2 IntersectLine(CEdge* e, const CLine2& line);

class CDelaunayMesh {
public:
    // The polygon is expected counterclockwise with each vertex once. A
    // polygon that bounds no area (fewer than 3 distinct vertices, all on one
    // line, repeated or crossing vertices) leaves the mesh empty: IsEmpty().
    CDelaunayMesh(int n, const CPoint2* points);
    ~CDelaunayMesh() = default;
    CDelaunayMesh(const CDelaunayMesh&) = delete;
    CDelaunayMesh& operator=(const CDelaunayMesh&) = delete;

    bool IsEmpty() const { return m_Count == 0; }
    // Set after memory ran out inside an insertion: the mesh may then hold an
    // unfilled polygon, and further insertions are skipped.
    bool HasFailed() const { return m_Failed; }
    void SetFailed() { m_Failed = true; }
    int GetQuadEdgeCount() const { return m_Count; }

    // Each quad-edge's first directed edge, in ring order.
    template <class F> void ForEachEdge(F&& f) {
        for (CRingLink* l = m_Ring.m_Next; l != &m_Ring; l = l->m_Next)
            f(static_cast<CQuadEdge*>(l)->Edge());
    }

    CEdge* MakeEdge(int constraint);
    CEdge* MakeEdge(CPoint2* origin, CPoint2* destination, int constraint);
    void DeleteEdge(CEdge* e);
    static void Splice(CEdge* a, CEdge* b);
    CEdge* Connect(CEdge* a, CEdge* b);
    static void Swap(CEdge* e);

    // The edge leaving the site's vertex, or null outside the mesh. A site on
    // a constrained edge splits it; a sketch point (whole coordinates) or a
    // point on the edge's line keeps its coordinates, any other is projected.
    CEdge* InsertSite(const CPoint2& x, double tolerance);
    void InsertSegment(const CPoint2& a, const CPoint2& b);
    CEdge* Locate(const CPoint2& x);
    CEdge* BruteForceLocate(const CPoint2& x);
    void TriangulatePolygon(CEdge* first);
    void UpdateEdges(MeshEdgeList* list, double offsetX, double offsetY, double scale);

private:
    CPoint2* NewPoint(const CPoint2& p);
    CEdge* NearestTriangleEdge(const CPoint2& x, CEdge* e);
    CEdge* SplitEdge(CEdge* e, const CPoint2& x);
    void LegalizeEdge(CEdge* e);
    bool NeedsFlip(CEdge* e);
    bool EarIsEmpty(CEdge* t1, CEdge* e);
    void CompleteDelaunay();
    void NoteNew(CEdge* e);
    CEdge* EdgeFromVertex(CPoint2* v);
    int FlipBudget() const { return 8 * GetQuadEdgeCount() + 64; }
    void StartNear(const CPoint2& x);

    CEdge* m_StartingEdge = nullptr;
    bool m_Failed = false;
    CRingLink m_Ring{&m_Ring, &m_Ring}; // sentinel of the edge ring
    int m_Count = 0;                    // quad-edges in the ring
    // Every quad-edge lives in these blocks; deleted ones wait in m_Free
    // (chained through m_Next) for reuse.
    static constexpr size_t BlockSize = 512;
    std::vector<std::unique_ptr<CQuadEdge[]>> m_Blocks;
    size_t m_BlockUsed = BlockSize;
    CQuadEdge* m_Free = nullptr;
    std::deque<CPoint2> m_Points;         // owns every vertex; deque keeps addresses
    std::vector<CEdge*> m_NewEdges;       // edges made since the last Delaunay completion
    std::vector<CEdge*> m_Stack;          // scratch of LegalizeEdge and CompleteDelaunay
    std::vector<CQuadEdge*> m_Quads;      // the ring's records in any order, for sampling
    uint32_t m_SampleState = 0x9E3779B9u; // own sequence: leaves the program's random numbers alone
};

// The flat interface the relation network calls.
CDelaunayMesh* DelaunayCreate(int n, const CPoint2* points);
void DelaunayInsert(CDelaunayMesh* mesh, double x1, double y1, double x2, double y2);
void DelaunayUpdateEdges(CDelaunayMesh* mesh, MeshEdgeList* list, double offsetX, double offsetY,
                         double scale);
void DelaunayDelete(CDelaunayMesh* mesh);
