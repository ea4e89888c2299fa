// Our constrained Delaunay mesh against CGAL's on the same input: 10,000
// random short constrained segments inside a convex hull, in one run.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "relations/DelaunayMesh.h"
#include "support/ConvexInput.h"

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, CGAL::Default, CGAL::Exact_predicates_tag>;

struct Input {
    std::vector<CPoint2> hull;
    std::vector<std::pair<CPoint2, CPoint2>> segs;
};

// The static is filled on the first call and shared afterwards. Both benchmarks call this before
// their timing loops, so generating the input is not timed, and the fixed seed gives both the same
// hull and segments.
const Input& TheInput() {
    static const Input input = [] {
        Input in;
        std::mt19937 rng(2024);
        std::uniform_real_distribution<double> u(0.0, 10000.0);
        std::vector<CPoint2> p;
        for (int i = 0; i < 200; ++i)
            p.push_back({u(rng), u(rng)});
        const std::vector<CPoint2> h = ConvexHullOf<double>(p);
        in.hull = h;
        auto inside = [&](const CPoint2& q) { return StrictlyInsideHull<double>(h, q); };
        std::uniform_real_distribution<double> d(-60.0, 60.0);
        // A candidate is kept only when both ends lie strictly inside the hull, and convexity then
        // puts the whole segment inside. Each end offset is at most 60 per axis, so no segment is
        // longer than about 85.
        while (in.segs.size() < 10000) {
            const CPoint2 a{u(rng), u(rng)};
            const CPoint2 b{a.x + d(rng), a.y + d(rng)};
            if (inside(a) && inside(b)) in.segs.push_back({a, b});
        }
        return in;
    }();
    return input;
}

void BM_DelaunayOurs(benchmark::State& state) {
    const Input& in = TheInput();
    int edges = 0;
    for (auto _ : state) {
        // Creation and deletion sit inside the loop, so they are timed along with the insertions.
        // The edge count has to be read before the mesh is deleted.
        CDelaunayMesh* mesh = DelaunayCreate(static_cast<int>(in.hull.size()), in.hull.data());
        for (const auto& [a, b] : in.segs)
            DelaunayInsert(mesh, a.x, a.y, b.x, b.y);
        edges = mesh->GetQuadEdgeCount();
        DelaunayDelete(mesh);
    }
    state.counters["edges"] = edges;
}
BENCHMARK(BM_DelaunayOurs)->Unit(benchmark::kMillisecond);

void BM_DelaunayCgal(benchmark::State& state) {
    const Input& in = TheInput();
    size_t edges = 0;
    for (auto _ : state) {
        CDT cdt;
        const auto& h = in.hull;
        for (size_t i = 0; i < h.size(); ++i) {
            // The modulo closes the ring: with 5 hull points, i = 4 joins h[4] to h[0].
            const CPoint2 &p = h[i], &q = h[(i + 1) % h.size()];
            cdt.insert_constraint(CDT::Point(p.x, p.y), CDT::Point(q.x, q.y));
        }
        for (const auto& [a, b] : in.segs)
            cdt.insert_constraint(CDT::Point(a.x, a.y), CDT::Point(b.x, b.y));
        // This is three times the vertex count, not a count of edges; the counter below divides by
        // 3 to get the vertices back exactly.
        edges = cdt.number_of_vertices() * 3; // touch the result
        benchmark::DoNotOptimize(edges);
    }
    state.counters["vertices"] = static_cast<double>(edges / 3);
}
BENCHMARK(BM_DelaunayCgal)->Unit(benchmark::kMillisecond);

} // namespace
