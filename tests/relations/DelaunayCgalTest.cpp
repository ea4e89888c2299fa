// Cross-check of the constrained Delaunay mesh against CGAL's constrained
// Delaunay triangulation. All CGAL code of the tests lives in this file: it
// compiles slowly.
//
// By design the two differ where the Delaunay triangulation is not unique
// (four or more cocircular points) and in the order of edges; the inputs are
// jittered off the integer grid so that no four points are cocircular, and
// edges are compared as sets. Crossing points are computed by each side in its
// own way, so vertices are matched within the mesh tolerance.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/Messages.h"
#include "relations/DelaunayMesh.h"
#include "support/ConvexInput.h"

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, CGAL::Default, CGAL::Exact_predicates_tag>;

struct Seg {
    CPoint2 a, b;
};

struct EdgeSet {
    std::vector<CPoint2> verts;
    std::set<std::pair<int, int>> free; // unconstrained
    std::set<std::pair<int, int>> constrained;
};

// Vertices of both results in one index space, matched within the tolerance.
class VertexIndex {
public:
    int Id(const CPoint2& p) {
        const auto key = std::make_pair(static_cast<long long>(std::floor(p.x * 1e4)),
                                        static_cast<long long>(std::floor(p.y * 1e4)));
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                auto it = m_Cells.find({key.first + dx, key.second + dy});
                if (it == m_Cells.end()) continue;
                for (int id : it->second)
                    if (PointsCoincide(m_Points[id], p, DelaunayTolerance)) return id;
            }
        const int id = static_cast<int>(m_Points.size());
        m_Points.push_back(p);
        m_Cells[key].push_back(id);
        return id;
    }

private:
    std::vector<CPoint2> m_Points;
    std::map<std::pair<long long, long long>, std::vector<int>> m_Cells;
};

std::pair<int, int> Key(int a, int b) {
    return {std::min(a, b), std::max(a, b)};
}

EdgeSet OurEdges(const std::vector<CPoint2>& hull, const std::vector<Seg>& segs, VertexIndex& index) {
    EdgeSet s;
    CDelaunayMesh* mesh = DelaunayCreate(static_cast<int>(hull.size()), hull.data());
    if (!mesh) return s;
    for (const Seg& g : segs)
        DelaunayInsert(mesh, g.a.x, g.a.y, g.b.x, g.b.y);
    std::set<int> verts;
    mesh->ForEachEdge([&](CEdge* e) {
        const int a = index.Id(*e->Org()), b = index.Id(*e->Dest());
        verts.insert(a);
        verts.insert(b);
        (e->IsConstrained() ? s.constrained : s.free).insert(Key(a, b));
    });
    s.verts.resize(verts.size());
    DelaunayDelete(mesh);
    return s;
}

EdgeSet CgalEdges(const std::vector<CPoint2>& hull, const std::vector<Seg>& segs, VertexIndex& index) {
    CDT cdt;
    auto P = [](const CPoint2& p) { return CDT::Point(p.x, p.y); };
    for (size_t i = 0; i < hull.size(); ++i)
        cdt.insert_constraint(P(hull[i]), P(hull[(i + 1) % hull.size()]));
    for (const Seg& g : segs)
        cdt.insert_constraint(P(g.a), P(g.b));
    EdgeSet s;
    for (auto e = cdt.finite_edges_begin(); e != cdt.finite_edges_end(); ++e) {
        const auto& pa = e->first->vertex(CDT::cw(e->second))->point();
        const auto& pb = e->first->vertex(CDT::ccw(e->second))->point();
        const int a = index.Id({pa.x(), pa.y()}), b = index.Id({pb.x(), pb.y()});
        (cdt.is_constrained(*e) ? s.constrained : s.free).insert(Key(a, b));
    }
    s.verts.resize(cdt.number_of_vertices());
    return s;
}

struct CgalCase {
    unsigned seed;
    int segments;
    double maxLength; // 0: end points anywhere in the hull, many crossings
};

class DelaunayCgal : public testing::TestWithParam<CgalCase> {};

TEST_P(DelaunayCgal, SameEdgeSet) {
    const CgalCase c = GetParam();
    std::mt19937 rng(c.seed);
    std::uniform_int_distribution<int> grid(0, 2000);
    std::uniform_real_distribution<double> jitter(-0.25, 0.25);
    auto point = [&]() { return CPoint2{grid(rng) + jitter(rng), grid(rng) + jitter(rng)}; };

    std::vector<CPoint2> cloud;
    for (int i = 0; i < 40; ++i)
        cloud.push_back(point());
    const std::vector<CPoint2> hull = ConvexHullOf<double>(cloud);
    auto inside = [&](const CPoint2& p) {
        for (size_t i = 0; i < hull.size(); ++i) {
            const CPoint2 &a = hull[i], &b = hull[(i + 1) % hull.size()];
            if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) <= 1.0) return false;
        }
        return true;
    };
    std::vector<Seg> segs;
    while (static_cast<int>(segs.size()) < c.segments) {
        const CPoint2 a = point();
        CPoint2 b = point();
        if (c.maxLength > 0) {
            std::uniform_real_distribution<double> d(-c.maxLength, c.maxLength);
            b = {a.x + std::round(d(rng)) + jitter(rng), a.y + std::round(d(rng)) + jitter(rng)};
        }
        if (inside(a) && inside(b)) segs.push_back({a, b});
    }

    ScopedMessageCapture messages;
    VertexIndex index;
    const EdgeSet ours = OurEdges(hull, segs, index);
    const EdgeSet theirs = CgalEdges(hull, segs, index);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(ours.verts.size(), theirs.verts.size());
    EXPECT_EQ(ours.constrained, theirs.constrained);
    EXPECT_EQ(ours.free, theirs.free);
    EXPECT_GT(ours.free.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DelaunayCgal,
                         testing::Values(CgalCase{11, 0, 0}, CgalCase{12, 30, 0}, CgalCase{13, 60, 0},
                                         CgalCase{14, 300, 60}, CgalCase{15, 300, 60}, CgalCase{16, 600, 25},
                                         CgalCase{17, 150, 200}, CgalCase{18, 80, 0}));

} // namespace
