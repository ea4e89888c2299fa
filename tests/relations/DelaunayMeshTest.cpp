/*
 * Tests the constrained Delaunay mesh by building it from a polygon, adding points and segments,
 * and examining the result as plain data. Make gives the mesh an owner that frees it on any way
 * out of a test. MeshView copies vertices and edges out in its constructor and does not follow
 * later changes, so a new view is needed after an insertion. ExpectValid builds such a view and
 * checks faces, edge count, crossings, the Delaunay property and coverage of the inserted
 * segments. Table tests add exact counts to these checks, while the random ones rely on them
 * alone. Message captures are created before the insertions they watch.
 */
#include "relations/DelaunayMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "support/CaseNames.h"
#include "support/ConvexInput.h"

namespace {

// Equal ends stand for a single point: inserting it adds a vertex but constrains no edge.
struct Seg {
    CPoint2 a, b;
};

// Lets a unique_ptr free the mesh through DelaunayDelete, also when a failed ASSERT returns early
// from a test.
struct MeshDeleter {
    void operator()(CDelaunayMesh* m) const { DelaunayDelete(m); }
};
using MeshPtr = std::unique_ptr<CDelaunayMesh, MeshDeleter>;

// The result is null when the polygon is refused, so callers test it before use. An empty vector
// passes a count of 0.
MeshPtr Make(const std::vector<CPoint2>& poly) {
    return MeshPtr(DelaunayCreate(static_cast<int>(poly.size()), poly.data()));
}

// Twice the signed area of a, b, c: positive when c lies left of the line from a to b, zero when
// the three are collinear. For (0, 0), (10, 0), (10, 10) it gives 10 * 10 - 0 * 10 = 100. The
// operands are widened before the subtraction, so the differences are also taken in long double
// where that type is wider.
long double Orient(const CPoint2& a, const CPoint2& b, const CPoint2& c) {
    return (static_cast<long double>(b.x) - a.x) * (static_cast<long double>(c.y) - a.y) -
           (static_cast<long double>(b.y) - a.y) * (static_cast<long double>(c.x) - a.x);
}

// The mesh seen from outside: vertices, undirected edges and the checks that
// any constrained Delaunay triangulation of a convex domain must pass.
struct MeshView {
    // Filled in the order in which the edges first mention a vertex; Edge::a and Edge::b are
    // indices into this vector.
    std::vector<CPoint2> verts;
    struct Edge {
        int a, b;
        bool constrained;
    };
    std::vector<Edge> edges;
    int hull = 0;          // directed edges with the outside on their left
    std::string faceError; // first face that is neither a triangle nor the outside

    explicit MeshView(CDelaunayMesh& mesh) {
        // Keyed by address, not by coordinates. Two vertices stored separately at the same place
        // would count as two and upset the expected vertex counts, instead of being merged here
        // unnoticed.
        std::map<const CPoint2*, int> index;
        auto id = [&](const CPoint2* p) {
            auto [it, added] = index.emplace(p, static_cast<int>(verts.size()));
            if (added) verts.push_back(*p);
            return it->second;
        };
        // ForEachEdge gives one direction of an edge; Sym adds the other, so the faces on both
        // sides get walked. Walking starts only after the collection is complete.
        std::vector<CEdge*> directed;
        mesh.ForEachEdge([&](CEdge* e) {
            edges.push_back({id(e->Org()), id(e->Dest()), e->IsConstrained()});
            directed.push_back(e);
            directed.push_back(e->Sym());
        });
        for (CEdge* e : directed) {
            CEdge* f = e;
            int n = 0;
            // Lnext goes round the face on the left of e and should come back to e. The cap ends
            // the walk if damaged links form a ring that never returns.
            do {
                f = f->Lnext();
                ++n;
            } while (f != e && n < 100000);
            // Three steps alone do not prove a triangle: when the whole mesh is one triangle, the
            // ring around its outside has three edges too. That ring runs clockwise, so its
            // orientation is negative and it counts as outside.
            const bool triangle = n == 3 && Orient(*e->Org(), *e->Dest(), *e->Lnext()->Dest()) > 0;
            if (triangle) continue;
            // One count per directed edge on the outside. The square with a diagonal has 5 edges
            // and 10 directions; 6 of them belong to the two triangles, which leaves hull = 4.
            ++hull;
            if (!e->IsConstrained() && faceError.empty()) faceError = "unconstrained edge on the outside";
            if (Orient(*e->Org(), *e->Dest(), *e->Lnext()->Dest()) > 0 && n == 3 && faceError.empty())
                faceError = "flat face";
        }
    }

    int Vertices() const { return static_cast<int>(verts.size()); }
    int Edges() const { return static_cast<int>(edges.size()); }

    // Direction does not matter. The first edge joining the two points decides, so a false result
    // means either that there is no such edge or that its constraint flag differs. The match at
    // 1e-9 is much tighter than the offsets of 5e-7 used in the rows, so a vertex that moved by
    // such an amount is not found.
    bool Has(const CPoint2& p, const CPoint2& q, bool constrained) const {
        for (const Edge& e : edges) {
            const CPoint2 &u = verts[e.a], &v = verts[e.b];
            const bool same = (PointsCoincide(u, p, 1e-9) && PointsCoincide(v, q, 1e-9)) ||
                              (PointsCoincide(u, q, 1e-9) && PointsCoincide(v, p, 1e-9));
            if (same) return e.constrained == constrained;
        }
        return false;
    }

    // Two edges cross or one passes through a vertex of the other.
    std::string Crossing() const {
        // Compares all pairs, so the cost grows with the square of the edge count. An empty result
        // means that nothing was found.
        for (size_t i = 0; i < edges.size(); ++i)
            for (size_t j = i + 1; j < edges.size(); ++j) {
                const Edge &e = edges[i], &f = edges[j];
                if (e.a == f.a && e.b == f.b) return "duplicate edge";
                if (e.a == f.b && e.b == f.a) return "duplicate edge";
                const CPoint2 &p1 = verts[e.a], &p2 = verts[e.b], &q1 = verts[f.a], &q2 = verts[f.b];
                // Edges cross when the ends of each lie strictly on opposite sides of the other.
                // For p = (2, 2)-(8, 8) and q = (2, 8)-(8, 2), d1 = -36 and d2 = 36, and d3 and d4
                // differ in sign as well.
                const long double d1 = Orient(q1, q2, p1), d2 = Orient(q1, q2, p2);
                const long double d3 = Orient(p1, p2, q1), d4 = Orient(p1, p2, q2);
                const bool shared = e.a == f.a || e.a == f.b || e.b == f.a || e.b == f.b;
                if (!shared && ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) &&
                    ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
                    return "edges cross";
            }
        return {};
    }

    // Every unconstrained edge between two triangles is locally Delaunay
    // (up to rounding of the test itself).
    int NonDelaunay(CDelaunayMesh& mesh) const {
        int bad = 0;
        mesh.ForEachEdge([&](CEdge* e) {
            if (e->IsConstrained()) return;
            const CPoint2 &o = *e->Org(), &d = *e->Dest();
            // v is the far corner of the triangle left of the edge, w that of the triangle on its
            // right. An unconstrained edge has a triangle on both sides in a valid mesh; the
            // constructor reports one on the outside through faceError.
            const CPoint2& v = *e->Lnext()->Dest();
            const CPoint2& w = *e->Sym()->Lnext()->Dest();
            // Moves w to the origin and adds the squared distance as a third coordinate. The
            // determinant of the three lifted points then tells on which side of their circle w
            // lies.
            auto lift = [&](const CPoint2& p) {
                const long double x = static_cast<long double>(p.x) - w.x;
                const long double y = static_cast<long double>(p.y) - w.y;
                return std::array<long double, 3>{x, y, x * x + y * y};
            };
            // d, v, o run counter-clockwise, which makes det positive when w is inside their
            // circle. With o = (0, 0), d = (10, 10), v = (0, 10), w = (10, 0), the sum is 10000 -
            // 20000 + 10000 = 0: the four points are cocircular and either diagonal is accepted.
            const auto A = lift(d), B = lift(v), C = lift(o);
            const long double det = A[2] * (B[0] * C[1] - C[0] * B[1]) + B[2] * (C[0] * A[1] - A[0] * C[1]) +
                                    C[2] * (A[0] * B[1] - B[0] * A[1]);
            // The sum of the sizes of all terms scales the rounding allowance, so the same
            // relative limit serves small and large coordinates. In the square example it is
            // 40000.
            const long double mag = std::fabs(A[2] * (B[0] * C[1])) + std::fabs(A[2] * C[0] * B[1]) +
                                    std::fabs(B[2] * C[0] * A[1]) + std::fabs(B[2] * A[0] * C[1]) +
                                    std::fabs(C[2] * A[0] * B[1]) + std::fabs(C[2] * B[0] * A[1]);
            if (det > 1e-12L * mag) ++bad;
        });
        return bad;
    }

    // The segment is the union of constrained edges lying on it.
    bool Covers(const Seg& s) const {
        const CVector2 d = s.b - s.a;
        const double len2 = d.x * d.x + d.y * d.y;
        // A segment no longer than 1e-6 has no usable direction, and dividing by len2 would fail
        // for a point. It needs no edge, so it counts as covered.
        if (len2 <= 1e-12) return true;
        const CLine2 line(s.a, s.b);
        std::vector<std::pair<double, double>> pieces;
        for (const Edge& e : edges) {
            if (!e.constrained) continue;
            const CPoint2 &u = verts[e.a], &v = verts[e.b];
            if (std::fabs(line.Eval(u)) > 1e-5 || std::fabs(line.Eval(v)) > 1e-5) continue;
            // Positions along the segment, 0 at s.a and 1 at s.b. For (1, 5)-(6, 5), the edge (1,
            // 5)-(4, 5) gives 0 to 0.6 and (4, 5)-(6, 5) gives 0.6 to 1.
            double tu = ((u.x - s.a.x) * d.x + (u.y - s.a.y) * d.y) / len2;
            double tv = ((v.x - s.a.x) * d.x + (v.y - s.a.y) * d.y) / len2;
            if (tu > tv) std::swap(tu, tv);
            // Edges on the same line that only touch an end of the segment, or lie wholly beyond
            // it, add nothing. In the example above, (6, 5)-(9, 5) starts at 1 and is dropped.
            if (tv < 1e-9 || tu > 1 - 1e-9) continue;
            pieces.push_back({tu, tv});
        }
        std::sort(pieces.begin(), pieces.end());
        // A distance of 1e-6 expressed as a fraction of the segment's length, because the pieces
        // are measured from 0 to 1.
        const double slack = 1e-6 / std::sqrt(len2);
        double reach = 0.0;
        // Sorted by start, the pieces are swept once while reach holds how far the cover extends
        // without a gap. A piece starting beyond reach proves a gap, since the later ones start no
        // earlier.
        for (const auto& [from, to] : pieces) {
            if (from > reach + slack) return false;
            reach = std::max(reach, to);
        }
        return reach >= 1.0 - slack;
    }
};

// Takes the mesh as well as building a view, because the Delaunay test needs the links between
// edges that the view does not keep. Pass only segments that must be fully present: one that was
// refused or that leaves the polygon would fail the coverage check.
void ExpectValid(CDelaunayMesh& mesh, const std::vector<Seg>& segs, const std::string& name) {
    const MeshView view(mesh);
    EXPECT_EQ(view.faceError, "") << name;
    // Holds for a simple polygon filled with triangles, whether convex or not. The square with one
    // diagonal has 4 vertices and 4 outside edges: 3 * 4 - 3 - 4 = 5.
    EXPECT_EQ(view.Edges(), 3 * view.Vertices() - 3 - view.hull) << name << ": Euler count";
    EXPECT_EQ(view.Crossing(), "") << name;
    EXPECT_EQ(view.NonDelaunay(mesh), 0) << name;
    for (const Seg& s : segs)
        EXPECT_TRUE(view.Covers(s)) << name << ": segment (" << s.a.x << ", " << s.a.y << ")-(" << s.b.x
                                    << ", " << s.b.y << ")";
}

// Counter-clockwise. Its corners are cocircular, so both diagonals are valid and tests must not
// expect a particular one unless a segment constrains it.
const std::vector<CPoint2> Square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// ---------------------------------------------------------------------------

TEST(DelaunayMesh, SquareCopiesOutFourBoundaryEdgesAndOneDiagonal) {
    MeshPtr mesh = Make(Square);
    ASSERT_TRUE(mesh);
    MeshEdgeList list(3); // stale content is replaced
    DelaunayUpdateEdges(mesh.get(), &list, 0, 0, 1.0);
    ASSERT_EQ(list.size(), 5u);
    int boundary = 0, inner = 0;
    for (const MeshEdge& e : list) {
        EXPECT_EQ(e.object1, nullptr);
        EXPECT_EQ(e.element2, nullptr);
        if (e.edgeClass == 1) ++boundary;
        if (e.edgeClass == 0) {
            ++inner;
            // Equal spans of 10 in x and y fit either diagonal, in either direction.
            EXPECT_EQ(std::abs(e.x1 - e.x2), 10);
            EXPECT_EQ(std::abs(e.y1 - e.y2), 10);
        }
    }
    EXPECT_EQ(boundary, 4);
    EXPECT_EQ(inner, 1);
}

struct SegmentCase {
    const char* name;
    std::vector<CPoint2> poly;
    std::vector<Seg> segs;
    // Counts for the whole mesh, boundary included. For two crossing segments: 4 corners, 4 ends
    // and 1 crossing make 9 vertices, 3 * 9 - 3 - 4 = 20 edges, and 4 sides plus 4 halves make 8
    // constrained edges. A point on a side also splits that side: the segment from side to side
    // has 6 vertices and 6 outside edges, hence 9 edges, 7 of them constrained.
    int vertices;
    int edges;
    int constrained;
    std::vector<Seg> present; // constrained edges expected
};

std::vector<SegmentCase> SegmentCases() {
    const std::vector<CPoint2> wide = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    return {
        {"main diagonal", Square, {{{0, 0}, {10, 10}}}, 4, 5, 5, {{{0, 0}, {10, 10}}}},
        {"other diagonal", Square, {{{10, 0}, {0, 10}}}, 4, 5, 5, {{{10, 0}, {0, 10}}}},
        {"diagonal reversed", Square, {{{0, 10}, {10, 0}}}, 4, 5, 5, {{{10, 0}, {0, 10}}}},
        {"along a boundary edge", Square, {{{0, 0}, {10, 0}}}, 4, 5, 4, {{{0, 0}, {10, 0}}}},
        {"the same segment twice",
         Square,
         {{{2, 3}, {7, 6}}, {{2, 3}, {7, 6}}},
         6,
         11,
         5,
         {{{2, 3}, {7, 6}}}},
        {"two crossing segments",
         Square,
         {{{2, 2}, {8, 8}}, {{2, 8}, {8, 2}}},
         9,
         20,
         8,
         {{{2, 2}, {5, 5}}, {{5, 5}, {8, 8}}, {{2, 8}, {5, 5}}, {{5, 5}, {8, 2}}}},
        {"through an existing vertex",
         Square,
         {{{5, 5}, {5, 5}}, {{2, 2}, {8, 8}}},
         7,
         14,
         6,
         {{{2, 2}, {5, 5}}, {{5, 5}, {8, 8}}}},
        {"shared end points",
         Square,
         {{{2, 2}, {5, 7}}, {{5, 7}, {8, 2}}, {{8, 2}, {2, 2}}},
         7,
         14,
         7,
         {{{2, 2}, {5, 7}}, {{5, 7}, {8, 2}}, {{8, 2}, {2, 2}}}},
        {"end on a constrained edge",
         Square,
         {{{2, 5}, {8, 5}}, {{5, 5}, {5, 9}}},
         8,
         17,
         7,
         {{{2, 5}, {5, 5}}, {{5, 5}, {8, 5}}, {{5, 5}, {5, 9}}}},
        {"overlapping collinear segments",
         Square,
         {{{1, 5}, {6, 5}}, {{4, 5}, {9, 5}}},
         8,
         17,
         7,
         {{{1, 5}, {4, 5}}, {{4, 5}, {6, 5}}, {{6, 5}, {9, 5}}}},
        {"from a corner across the mesh", wide, {{{0, 0}, {20, 10}}}, 4, 5, 5, {{{0, 0}, {20, 10}}}},
        {"three segments through one point",
         Square,
         {{{2, 2}, {8, 8}}, {{2, 8}, {8, 2}}, {{5, 1}, {5, 9}}},
         11,
         26,
         10,
         {{{5, 1}, {5, 5}}, {{5, 5}, {5, 9}}}},
        {"across five constrained segments",
         Square,
         {{{1, 1}, {1, 9}},
          {{3, 1}, {3, 9}},
          {{5, 1}, {5, 9}},
          {{7, 1}, {7, 9}},
          {{9, 1}, {9, 9}},
          {{0.5, 5}, {9.5, 5}}},
         21,
         56,
         20,
         {{{0.5, 5}, {1, 5}}, {{1, 5}, {3, 5}}, {{9, 5}, {9.5, 5}}, {{5, 1}, {5, 5}}}},
        {"through collinear vertices",
         Square,
         {{{3, 5}, {3, 5}}, {{5, 5}, {5, 5}}, {{7, 5}, {7, 5}}, {{1, 5}, {9, 5}}},
         9,
         20,
         8,
         {{{1, 5}, {3, 5}}, {{3, 5}, {5, 5}}, {{7, 5}, {9, 5}}}},
        {"ends within the tolerance of earlier ends",
         Square,
         {{{2, 2}, {8, 8}}, {{2 + 5e-7, 2}, {8, 8 - 5e-7}}},
         6,
         11,
         5,
         {{{2, 2}, {8, 8}}}},
        {"from a boundary edge to the opposite one",
         Square,
         {{{5, 0}, {5, 10}}},
         6,
         9,
         7,
         {{{5, 0}, {5, 10}}}},
        {"along part of a boundary edge", Square, {{{2, 0}, {8, 0}}}, 6, 9, 6, {{{2, 0}, {8, 0}}}},
        {"a point on the diagonal", Square, {{{5, 5}, {5, 5}}}, 5, 8, 4, {}},
        {"outside the polygon", Square, {{{-5, 5}, {5, 5}}, {{5, 5}, {5, 15}}}, 5, 8, 4, {}},
        {"a point", Square, {{{3, 4}, {3, 4}}}, 5, 8, 4, {}},
        {"within the tolerance of a corner",
         Square,
         {{{4e-7, 3e-7}, {10, 10}}},
         4,
         5,
         5,
         {{{0, 0}, {10, 10}}}},
    };
}

// GoogleTest finds this function by argument type, so it must stay in the namespace of
// SegmentCase. Failures then show the row's name instead of its bytes.
void PrintTo(const SegmentCase& c, std::ostream* os) {
    *os << c.name;
}

class MeshWithSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(MeshWithSegments, HasTheRowsVerticesAndEdges) {
    const SegmentCase& c = GetParam();
    ScopedMessageCapture messages;
    MeshPtr mesh = Make(c.poly);
    ASSERT_TRUE(mesh) << c.name;
    std::vector<Seg> inside;
    for (const Seg& s : c.segs) {
        DelaunayInsert(mesh.get(), s.a.x, s.a.y, s.b.x, s.b.y);
        // Segments reaching outside the polygon leave no constrained edge and must not go to the
        // coverage check. x has no upper limit here because one row's polygon is 20 wide, so a new
        // row that passes the right side would need one.
        const bool in = s.a.x >= 0 && s.a.y >= 0 && s.b.x >= 0 && s.b.y >= 0 && s.a.y <= 10 && s.b.y <= 10;
        if (in) inside.push_back(s);
    }
    const MeshView view(*mesh);
    EXPECT_EQ(view.Vertices(), c.vertices) << c.name;
    EXPECT_EQ(view.Edges(), c.edges) << c.name;
    int constrained = 0;
    for (const auto& e : view.edges)
        constrained += e.constrained;
    EXPECT_EQ(constrained, c.constrained) << c.name;
    for (const Seg& s : c.present)
        EXPECT_TRUE(view.Has(s.a, s.b, true)) << c.name;
    ExpectValid(*mesh, inside, c.name);
    EXPECT_TRUE(messages.Texts().empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MeshWithSegments, ::testing::ValuesIn(SegmentCases()),
                         RowNames(SegmentCases()));

TEST(DelaunayMesh, SitesNearVerticesAndOnEdges) {
    MeshPtr mesh = Make(Square);
    ASSERT_TRUE(mesh);
    // Within the tolerance of a corner: that corner, no new vertex.
    CEdge* e = mesh->InsertSite({10 - 5e-7, 10 + 5e-7}, DelaunayTolerance);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Org()->x, 10.0);
    EXPECT_EQ(e->Org()->y, 10.0);
    EXPECT_EQ(MeshView(*mesh).Vertices(), 4);

    // On a constrained boundary edge: two constrained halves.
    e = mesh->InsertSite({5, 0}, DelaunayTolerance);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Org()->x, 5.0);
    MeshView view(*mesh);
    EXPECT_EQ(view.Vertices(), 5);
    EXPECT_TRUE(view.Has({0, 0}, {5, 0}, true));
    EXPECT_TRUE(view.Has({5, 0}, {10, 0}, true));
    // The undivided edge must be gone, or it would overlap its two halves.
    EXPECT_FALSE(view.Has({0, 0}, {10, 0}, true));

    // Slightly off a constrained edge: projected onto it.
    e = mesh->InsertSite({10 + 4e-7, 5}, DelaunayTolerance);
    ASSERT_NE(e, nullptr);
    // Exactly 10, not just within the tolerance: a vertex left at the given x would put a bend in
    // the straight right side.
    EXPECT_EQ(e->Org()->x, 10.0);
    EXPECT_DOUBLE_EQ(e->Org()->y, 5.0);

    // Outside: nothing.
    EXPECT_EQ(mesh->InsertSite({20, 20}, DelaunayTolerance), nullptr);
    EXPECT_EQ(MeshView(*mesh).Vertices(), 6);
    ExpectValid(*mesh, {}, "sites");
}

TEST(DelaunayMesh, LocateAnswersEdgeOfTheContainingTriangle) {
    MeshPtr mesh = Make({{0, 0}, {10, 0}, {12, 6}, {6, 12}, {-2, 8}});
    ASSERT_TRUE(mesh);
    std::mt19937 rng(7);
    // The corner (8, 8) comes nearest to the edge (12, 6)-(6, 12), where x + y is 18; its own sum
    // is 16. Changing the range or the polygon needs this check again.
    std::uniform_real_distribution<double> u(0.5, 8.0); // inside the pentagon
    for (int i = 0; i < 30; ++i)
        mesh->InsertSite({u(rng), u(rng)}, DelaunayTolerance);
    for (int i = 0; i < 200; ++i) {
        const CPoint2 x{u(rng), u(rng)};
        CEdge* walk = mesh->Locate(x);
        CEdge* brute = mesh->BruteForceLocate(x);
        ASSERT_NE(walk, nullptr);
        ASSERT_NE(brute, nullptr);
        // The two searches may answer different edges of the same triangle, so the edges are not
        // compared. Instead x must not lie right of any side of the triangle each one names; a
        // point on a side passes.
        for (CEdge* e : {walk, brute}) {
            EXPECT_TRUE(HasLeftTriangle(e));
            EXPECT_FALSE(RightOf(x, e));
            EXPECT_FALSE(RightOf(x, e->Lnext()));
            EXPECT_FALSE(RightOf(x, e->Lprev()));
        }
    }
    EXPECT_EQ(mesh->Locate({50, 50}), nullptr);
}

TEST(DelaunayMesh, CopyOutTruncatesTowardZero) {
    MeshPtr mesh = Make({{0, 0}, {10.7, -3.9}, {20, 5}, {3, 9}});
    ASSERT_TRUE(mesh);
    MeshEdgeList list;
    DelaunayUpdateEdges(mesh.get(), &list, 0, 0, 1.0);
    bool found = false;
    // 10.7 becomes 10 and -3.9 becomes -3. Rounding down or to the nearest would give -4, so the
    // negative coordinate is the one that tells them apart.
    for (const MeshEdge& e : list)
        if ((e.x1 == 10 && e.y1 == -3) || (e.x2 == 10 && e.y2 == -3)) found = true;
    EXPECT_TRUE(found);

    // Scale first, then offset, then truncation: 10.7 * 2 + 0.5 = 21.9, -3.9 * 2 - 0.5 = -8.3.
    DelaunayUpdateEdges(mesh.get(), &list, 0.5, -0.5, 2.0);
    found = false;
    for (const MeshEdge& e : list)
        if ((e.x1 == 21 && e.y1 == -8) || (e.x2 == 21 && e.y2 == -8)) found = true;
    EXPECT_TRUE(found);
}

// The relation network finds an edge's element by matching the copied-out
// ends with element vertices exactly, so an integer point put into the mesh
// must come out with its own coordinates, also where it lies on a constrained
// edge (a hull edge or an inserted segment) and is split into it.
struct LatticeCase {
    const char* name;
    std::vector<CPoint2> hull;
    std::vector<Seg> first;     // constrained segments inserted before the points
    std::vector<CPoint2> along; // points inserted afterwards, in a seeded shuffled order
    CPoint2 apex{};             // when set, segments join some of the points to it
    bool withApex = false;
    bool crossings = false; // the first segments cross: computed vertices come out besides the inputs
};

// Whole-number arguments give exact points here, with no rounding built up along the row. from
// itself is the first point: {3, 1} with step {3, 1} and count 200 ends at (600, 200), one step
// before the constraint's end (603, 201).
std::vector<CPoint2> LatticePoints(CPoint2 from, CPoint2 step, int count) {
    std::vector<CPoint2> p;
    for (int i = 0; i < count; ++i)
        p.push_back({from.x + step.x * i, from.y + step.y * i});
    return p;
}

TEST(DelaunayMesh, IntegerPointsOnConstrainedEdgesKeepTheirCoordinates) {
    const std::vector<CPoint2> square100 = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const std::vector<CPoint2> square1000 = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    // A constraint cut by 150 others between its lattice points: those then
    // lie on edges that end at computed crossings, a hair off their line.
    std::vector<Seg> cut = {{{0, 0}, {450, 150}}};
    // For k = 1 the vertical at x = 4 meets the constraint at y = 4/3, which a double cannot hold
    // exactly, between the lattice points (3, 1) and (6, 2).
    for (int k = 0; k < 150; ++k)
        cut.push_back({{3.0 * k + 1, 1}, {3.0 * k + 1, 900}});
    const LatticeCase cases[] = {
        {"a point on a hull edge", square100, {}, {{0, 7}}},
        {"a point on a constraint", square1000, {{{0, 0}, {603, 201}}}, {{300, 100}}},
        {"every point of the left hull edge", square1000, {}, LatticePoints({0, 1}, {0, 1}, 999)},
        {"every point of the bottom hull edge", square1000, {}, LatticePoints({1, 0}, {1, 0}, 999)},
        {"every lattice point of a shallow constraint",
         square1000,
         {{{0, 0}, {603, 201}}},
         LatticePoints({3, 1}, {3, 1}, 200),
         {300, 800},
         true},
        {"every lattice point of a steep constraint",
         square1000,
         {{{100, 50}, {700, 950}}},
         LatticePoints({102, 53}, {2, 3}, 299),
         {900, 100},
         true},
        {"every lattice point of a falling diagonal",
         square1000,
         {{{10, 990}, {990, 10}}},
         LatticePoints({11, 989}, {1, -1}, 979)},
        {"every lattice point of a long constraint in a slanted hull",
         {{0, 0}, {7000, 1000}, {6000, 8000}, {-1000, 7000}},
         {{{7, 3}, {1807, 1203}}},
         LatticePoints({10, 5}, {3, 2}, 599),
         {2000, 5000},
         true},
        {"lattice points between crossings",
         square1000,
         cut,
         LatticePoints({3, 1}, {3, 1}, 149),
         {},
         false,
         true},
    };
    for (const LatticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedMessageCapture messages;
        MeshPtr mesh = Make(c.hull);
        ASSERT_TRUE(mesh);
        // Integer pairs, as in the copied-out list, so the comparison below is exact. Only
        // whole-number points may be noted, because the cast would cut off a fraction.
        std::set<std::pair<int, int>> inputs;
        auto note = [&](const CPoint2& p) { inputs.insert({static_cast<int>(p.x), static_cast<int>(p.y)}); };
        for (const CPoint2& p : c.hull)
            note(p);
        std::vector<Seg> segs = c.first;
        for (const Seg& s : c.first) {
            DelaunayInsert(mesh.get(), s.a.x, s.a.y, s.b.x, s.b.y);
            note(s.a);
            note(s.b);
        }
        std::vector<CPoint2> along = c.along;
        // The shuffle makes points split pieces of many different lengths instead of cutting one
        // short piece after another off the same end. The fixed seed repeats the order from run to
        // run.
        std::shuffle(along.begin(), along.end(), std::mt19937(3105));
        for (size_t i = 0; i < along.size(); ++i) {
            const CPoint2& p = along[i];
            note(p);
            // Every seventh point starts a segment to the apex. These segments meet one another
            // only at the apex, so they create no computed vertices and the strict check on moved
            // vertices still applies.
            if (c.withApex && i % 7 == 0) {
                DelaunayInsert(mesh.get(), p.x, p.y, c.apex.x, c.apex.y);
                segs.push_back({p, c.apex});
                note(c.apex);
            } else {
                DelaunayInsert(mesh.get(), p.x, p.y, p.x, p.y);
            }
        }
        EXPECT_TRUE(messages.Texts().empty());

        MeshEdgeList list;
        DelaunayUpdateEdges(mesh.get(), &list, 0, 0, 1.0);
        std::set<std::pair<int, int>> out;
        for (const MeshEdge& e : list) {
            out.insert({e.x1, e.y1});
            out.insert({e.x2, e.y2});
        }
        // Both counters run over all mismatches, but only the first three of each kind are
        // printed. With crossings set, moved stays 0, since computed vertices are expected there;
        // missing is checked in all cases.
        int moved = 0, missing = 0;
        for (const auto& v : out)
            if (!c.crossings && !inputs.count(v) && ++moved <= 3)
                ADD_FAILURE() << "vertex (" << v.first << ", " << v.second << ")";
        for (const auto& v : inputs)
            if (!out.count(v) && ++missing <= 3)
                ADD_FAILURE() << "no vertex (" << v.first << ", " << v.second << ")";
        EXPECT_EQ(moved, 0);
        EXPECT_EQ(missing, 0);
        ExpectValid(*mesh, segs, c.name);
    }
}

TEST(DelaunayMesh, NullListShowsMessage) {
    MeshPtr mesh = Make(Square);
    ScopedMessageCapture messages;
    DelaunayUpdateEdges(mesh.get(), nullptr, 0, 0, 1.0);
    // ASSERT rather than EXPECT, because the next line reads element 0.
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Error in UpdateEdges: NULL Ptr detected");
}

TEST(DelaunayMesh, NullMeshIsHarmless) {
    MeshEdgeList list;
    DelaunayInsert(nullptr, 0, 0, 1, 1);
    DelaunayUpdateEdges(nullptr, &list, 0, 0, 1.0);
    DelaunayDelete(nullptr);
    EXPECT_TRUE(list.empty());
}

// Polygons that bound no area would make ear cutting run forever; they give
// no mesh at all, as running out of memory does.
TEST(DelaunayMesh, PolygonsThatBoundNoAreaGiveNoMesh) {
    struct Case {
        const char* name;
        std::vector<CPoint2> poly;
        bool valid;
        int vertices;
    };
    // In the self-crossing row the two lobes run in opposite directions, so their signed areas
    // cancel: -100 + 100 = 0. The valid rows show that repeated neighbours and a closing repeat
    // are dropped (5 points give 4 vertices), that clockwise order is accepted, and that a
    // collinear vertex is kept.
    const Case cases[] = {
        {"empty", {}, false, 0},
        {"two points", {{0, 0}, {5, 5}}, false, 0},
        {"collinear hull with closing repeat", {{0, 0}, {10, 10}, {0, 0}}, false, 0},
        {"collinear hull", {{0, 0}, {5, 5}, {10, 10}}, false, 0},
        {"nearly collinear", {{0, 0}, {5, 5 + 1e-7}, {10, 10}}, false, 0},
        {"one point repeated", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, false, 0},
        {"self-crossing", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false, 0},
        {"triangle with closing repeat", {{0, 0}, {10, 0}, {0, 10}, {0, 0}}, true, 3},
        {"repeated vertex", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 4},
        {"clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true, 4},
        {"collinear vertex on the hull", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 5},
    };
    for (const Case& c : cases) {
        MeshPtr mesh = Make(c.poly);
        EXPECT_EQ(static_cast<bool>(mesh), c.valid) << c.name;
        // A null mesh has already been judged above and must not be dereferenced.
        if (!mesh) continue;
        EXPECT_EQ(MeshView(*mesh).Vertices(), c.vertices) << c.name;
        ExpectValid(*mesh, {}, c.name);
    }
}

// A concave polygon is filled without crossing edges (an ear holding another
// vertex is never cut); a segment that would leave it is refused with a
// message and the mesh stays valid.
TEST(DelaunayMesh, ConcavePolygon) {
    const std::vector<CPoint2> ell = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    MeshPtr mesh = Make(ell);
    ASSERT_TRUE(mesh);
    // Six vertices and six outside edges: 3 * 6 - 3 - 6 = 9, three of them inside the shape.
    EXPECT_EQ(MeshView(*mesh).Edges(), 9);
    ExpectValid(*mesh, {}, "L shape");

    ScopedMessageCapture messages;
    DelaunayInsert(mesh.get(), 1, 1, 9, 2);
    EXPECT_TRUE(messages.Texts().empty());
    ExpectValid(*mesh, {{{1, 1}, {9, 2}}}, "segment inside");
    // At x = 4 this segment is at y = 6.75, above the notch corner (4, 4), so it leaves the
    // polygon there. The capture also covers the earlier insertion, so the single message belongs
    // to this one.
    DelaunayInsert(mesh.get(), 1, 9, 9, 3);
    EXPECT_EQ(messages.Texts().size(), 1u);
    const MeshView view(*mesh);
    EXPECT_EQ(view.faceError, "");
    // The vertex count is read from the view, so the check does not depend on which vertices the
    // refused segment left behind.
    EXPECT_EQ(view.Edges(), 3 * view.Vertices() - 3 - view.hull);
    EXPECT_EQ(view.Crossing(), "");
}

// ---------------------------------------------------------------------------
// Seeded random inputs

struct RandomCase {
    unsigned seed;
    int segments;
    // Limits the offset in x and in y separately, so with 80 a segment can be about 113 long.
    double maxLength; // 0: end points anywhere
    bool integer;     // sketch-like: integer coordinates, degenerate configurations likely
};

class DelaunayRandom : public testing::TestWithParam<RandomCase> {};

TEST_P(DelaunayRandom, InvariantsHold) {
    const RandomCase c = GetParam();
    std::mt19937 rng(c.seed);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    // Integer rows snap to multiples of 10, for example 347.2 to 350. On so coarse a grid, shared
    // ends, collinear points and cocircular points become likely.
    auto coord = [&](double v) { return c.integer ? std::round(v / 10) * 10 : v; };
    std::vector<CPoint2> cloud;
    for (int i = 0; i < 30; ++i)
        cloud.push_back({coord(u(rng)), coord(u(rng))});
    const std::vector<CPoint2> hull = ConvexHullOf<long double>(cloud);
    MeshPtr mesh = Make(hull);
    ASSERT_TRUE(mesh);

    auto inside = [&](const CPoint2& p) { return StrictlyInsideHull<long double>(hull, p); };
    std::vector<Seg> segs;
    ScopedMessageCapture messages;
    // Draws until enough segments lie strictly inside the hull; rejected pairs are not inserted.
    // As the hull is convex, a segment with both ends inside stays inside, which is why no message
    // is expected afterwards.
    while (static_cast<int>(segs.size()) < c.segments) {
        CPoint2 a{coord(u(rng)), coord(u(rng))};
        CPoint2 b{coord(u(rng)), coord(u(rng))};
        if (c.maxLength > 0) {
            std::uniform_real_distribution<double> d(-c.maxLength, c.maxLength);
            b = {coord(a.x + d(rng)), coord(a.y + d(rng))};
        }
        if (!inside(a) || !inside(b)) continue;
        segs.push_back({a, b});
        DelaunayInsert(mesh.get(), a.x, a.y, b.x, b.y);
    }
    EXPECT_TRUE(messages.Texts().empty());
    ExpectValid(*mesh, segs, "seed " + std::to_string(c.seed));
}

INSTANTIATE_TEST_SUITE_P(Seeds, DelaunayRandom,
                         testing::Values(RandomCase{1, 40, 0, false}, RandomCase{2, 40, 0, false},
                                         RandomCase{3, 25, 0, false}, RandomCase{4, 120, 80, false},
                                         RandomCase{5, 120, 80, false}, RandomCase{6, 40, 0, true},
                                         RandomCase{7, 40, 0, true}, RandomCase{8, 150, 60, true},
                                         RandomCase{9, 150, 60, true}, RandomCase{10, 60, 300, false}));

} // namespace
