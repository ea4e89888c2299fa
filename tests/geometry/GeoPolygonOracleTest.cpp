// Cross-check of the polygon library against GEOS on seeded random simple
// polygons with integer vertices, as the sketch gives them: star-shaped
// outlines, and outlines that are not star-shaped (combs, random walks made
// simple, rectangular spirals) with axis-parallel edges on their boxes,
// turned, mirrored and sheared.
//
// The inputs are kept in general position: no vertex of one outline lies on
// the other outline (so no touching, shared or collinear edges, where the
// library by design keeps both copies of a shared boundary or loses slivers).
// Two more by-design differences are excluded or mapped:
// - a difference whose subtrahend lies wholly inside the other polygon is
//   given as two outlines, not as one polygon with a hole: such pairs are
//   left out of the difference check;
// - a union that encloses a hole is given as separate outlines, and a
//   polygon that takes part whole (no crossings) keeps its own direction:
//   there each GEOS ring counts as one piece and the areas are compared
//   ring by ring (the sum of the areas enclosed by all outlines).
// Star-shaped pairs must agree in every operation; pairs with a polygon that
// is not star-shaped in at least 99.9 % of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/GeoPolygon.h"
#include "support/GeosOracle.h"

namespace {

struct IntPt {
    int x, y;
};

class Geos : public GeosContext {
public:
    Geom Polygon(const std::vector<IntPt>& ring) const {
        const unsigned n = static_cast<unsigned>(ring.size());
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_Ctx, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i)
            GEOSCoordSeq_setXY_r(m_Ctx, seq, i, ring[i % n].x, ring[i % n].y);
        GEOSGeometry* shell = GEOSGeom_createLinearRing_r(m_Ctx, seq);
        return Wrap(GEOSGeom_createPolygon_r(m_Ctx, shell, nullptr, 0));
    }

    // Polygonal pieces and their holes.
    void CountPieces(const GEOSGeometry* g, int& pieces, int& holes) const {
        pieces = holes = 0;
        const int parts = GEOSGetNumGeometries_r(m_Ctx, g);
        for (int i = 0; i < parts; ++i) {
            const GEOSGeometry* part = GEOSGetGeometryN_r(m_Ctx, g, i);
            if (GEOSGeomTypeId_r(m_Ctx, part) != GEOS_POLYGON || GEOSisEmpty_r(m_Ctx, part)) continue;
            if (Area(part) <= 0) continue;
            ++pieces;
            holes += GEOSGetNumInteriorRings_r(m_Ctx, part);
        }
    }

    // Sum of the areas enclosed by every ring, holes included.
    double RingAreas(const GEOSGeometry* g) const {
        double sum = 0;
        const int parts = GEOSGetNumGeometries_r(m_Ctx, g);
        for (int i = 0; i < parts; ++i) {
            const GEOSGeometry* part = GEOSGetGeometryN_r(m_Ctx, g, i);
            if (GEOSGeomTypeId_r(m_Ctx, part) != GEOS_POLYGON || GEOSisEmpty_r(m_Ctx, part)) continue;
            double holes = 0;
            for (int h = 0; h < GEOSGetNumInteriorRings_r(m_Ctx, part); ++h) {
                GEOSGeometry* ring = GEOSGeom_clone_r(m_Ctx, GEOSGetInteriorRingN_r(m_Ctx, part, h));
                holes += Area(Wrap(GEOSGeom_createPolygon_r(m_Ctx, ring, nullptr, 0)).get());
            }
            sum += Area(part) + 2 * holes;
        }
        return sum;
    }
};

int Uniform(std::mt19937& rng, int lo, int hi) {
    return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1));
}

// Star-shaped around (cx, cy): sorted distinct angles with random radii give
// a simple outline before rounding; GEOS validity weeds out the rare
// rounding accident.
std::vector<IntPt> RandomStar(std::mt19937& rng, int cx, int cy) {
    const int n = Uniform(rng, 3, 40);
    std::vector<int> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(Uniform(rng, 0, 35999));
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    const int rmax = Uniform(rng, 150, 500);
    std::vector<IntPt> pts;
    for (int a : angles) {
        const double t = a * 3.14159265358979323846 / 18000.0;
        const double r = Uniform(rng, rmax / 5, rmax);
        pts.push_back({cx + static_cast<int>(std::lround(r * std::cos(t))),
                       cy + static_cast<int>(std::lround(r * std::sin(t)))});
    }
    if (rng() % 2) std::reverse(pts.begin(), pts.end());
    return pts;
}

// A bar with teeth on top and, on every other comb, below; the tips of the
// longest teeth lie on the box.
std::vector<IntPt> Comb(std::mt19937& rng) {
    struct Tooth {
        int a, b, tip;
    };
    const int bar = Uniform(rng, 10, 60);
    const int top = bar + Uniform(rng, 40, 400);
    const int bottom = rng() % 2 ? -Uniform(rng, 30, 300) : 0;
    std::vector<Tooth> up, down;
    int x = 0;
    const int count = Uniform(rng, 2, 8);
    for (int i = 0; i < count; ++i) {
        const int a = x + Uniform(rng, 5, 40);
        x = a + Uniform(rng, 5, 40);
        up.push_back({a, x, rng() % 3 == 0 ? top : Uniform(rng, bar + 10, top)});
    }
    const int length = x + Uniform(rng, 5, 40);
    up[Uniform(rng, 0, count - 1)].tip = top;
    if (bottom < 0) {
        for (x = 0;;) {
            const int a = x + Uniform(rng, 5, 40);
            const int b = a + Uniform(rng, 5, 40);
            if (b + 5 > length) break;
            down.push_back({a, b, rng() % 3 == 0 ? bottom : Uniform(rng, bottom, -10)});
            x = b;
        }
        if (!down.empty()) down[Uniform(rng, 0, static_cast<int>(down.size()) - 1)].tip = bottom;
    }
    std::vector<IntPt> pts{{0, 0}};
    for (const Tooth& t : down) {
        pts.push_back({t.a, 0});
        pts.push_back({t.a, t.tip});
        pts.push_back({t.b, t.tip});
        pts.push_back({t.b, 0});
    }
    pts.push_back({length, 0});
    pts.push_back({length, bar});
    for (auto t = up.rbegin(); t != up.rend(); ++t) {
        pts.push_back({t->b, bar});
        pts.push_back({t->b, t->tip});
        pts.push_back({t->a, t->tip});
        pts.push_back({t->a, bar});
    }
    pts.push_back({0, bar});
    return pts;
}

// The outline of a band of half width w along a rectangular spiral that
// turns left at every corner and widens outward; its outer arms lie on the
// box.
std::vector<IntPt> Spiral(std::mt19937& rng) {
    static const int dx[4] = {1, 0, -1, 0};
    static const int dy[4] = {0, 1, 0, -1};
    const int w = Uniform(rng, 3, 12);
    const int arms = Uniform(rng, 4, 12);
    std::vector<int> length{Uniform(rng, 2 * w + 4, 80), Uniform(rng, 2 * w + 4, 80)};
    for (int k = 2; k < arms; ++k)
        length.push_back(length[k - 2] + 2 * w + Uniform(rng, 4, 30));
    std::vector<IntPt> centre{{0, 0}};
    for (int k = 0; k < arms; ++k)
        centre.push_back({centre.back().x + dx[k % 4] * length[k], centre.back().y + dy[k % 4] * length[k]});
    // Offset of a centre point to the right of the path: the sum of the right
    // normals of the arms meeting there, which for a right angle is the mitre.
    std::vector<IntPt> right, left;
    for (int i = 0; i <= arms; ++i) {
        int nx = 0, ny = 0;
        if (i > 0) nx += dy[(i - 1) % 4], ny -= dx[(i - 1) % 4];
        if (i < arms) nx += dy[i % 4], ny -= dx[i % 4];
        right.push_back({centre[i].x + w * nx, centre[i].y + w * ny});
        left.push_back({centre[i].x - w * nx, centre[i].y - w * ny});
    }
    right.insert(right.end(), left.rbegin(), left.rend());
    return right;
}

int64_t Cross(IntPt o, IntPt a, IntPt b) {
    return static_cast<int64_t>(a.x - o.x) * (b.y - o.y) - static_cast<int64_t>(a.y - o.y) * (b.x - o.x);
}

bool ProperlyCross(IntPt a, IntPt b, IntPt c, IntPt d) {
    const int64_t d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// A random walk closed into a ring, untangled by reversing the stretch
// between two crossing edges until none cross (each reversal shortens the
// ring), then with its lowest, highest, leftmost or rightmost vertex pulled
// level with a neighbour so that an axis-parallel edge lies on the box.
std::vector<IntPt> SimpleWalk(std::mt19937& rng) {
    const int n = Uniform(rng, 6, 30);
    std::vector<IntPt> p{{0, 0}};
    for (int i = 1; i < n; ++i)
        p.push_back({p.back().x + Uniform(rng, -80, 80), p.back().y + Uniform(rng, -80, 80)});
    for (int round = 0; round < 5000; ++round) {
        bool reversed = false;
        for (int i = 0; i < n && !reversed; ++i)
            for (int j = i + 2; j < n && !reversed; ++j) {
                if (i == 0 && j == n - 1) continue;
                if (ProperlyCross(p[i], p[i + 1], p[j], p[(j + 1) % n])) {
                    std::reverse(p.begin() + i + 1, p.begin() + j + 1);
                    reversed = true;
                }
            }
        if (!reversed) break;
    }
    const int sides = Uniform(rng, 1, 15);
    for (int side = 0; side < 4; ++side) {
        if (!(sides & (1 << side))) continue;
        // side 0 lowest, 1 highest, 2 leftmost, 3 rightmost
        auto key = [&](const IntPt& q) {
            const int v = side < 2 ? q.y : q.x;
            return side % 2 == 0 ? v : -v;
        };
        int e = 0;
        for (int i = 1; i < n; ++i)
            if (key(p[i]) < key(p[e])) e = i;
        IntPt& before = p[(e + n - 1) % n];
        IntPt& after = p[(e + 1) % n];
        IntPt& level = key(before) < key(after) ? before : after;
        (side < 2 ? level.y : level.x) = side < 2 ? p[e].y : p[e].x;
    }
    return p;
}

// Turned by a random quarter turn, mirrored on every other call, sheared
// along x on every other call (horizontal edges stay horizontal), listed
// backwards on every other call, with its box centre moved to (cx, cy).
std::vector<IntPt> Placed(std::vector<IntPt> ring, std::mt19937& rng, int cx, int cy) {
    const int turns = Uniform(rng, 0, 3);
    const bool mirror = rng() % 2 == 0;
    const int shear = rng() % 2 ? Uniform(rng, -4, 4) : 0;
    for (IntPt& q : ring) {
        for (int t = 0; t < turns; ++t)
            q = {-q.y, q.x};
        if (mirror) q.x = -q.x;
        q.x += q.y * shear / 8;
    }
    if (rng() % 2) std::reverse(ring.begin(), ring.end());
    int x0 = ring[0].x, x1 = x0, y0 = ring[0].y, y1 = y0;
    for (const IntPt& q : ring) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    for (IntPt& q : ring)
        q = {q.x + cx - (x0 + x1) / 2, q.y + cy - (y0 + y1) / 2};
    return ring;
}

bool HasAxisParallelBoxEdge(const std::vector<IntPt>& ring) {
    int x0 = ring[0].x, x1 = x0, y0 = ring[0].y, y1 = y0;
    for (const IntPt& q : ring) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    for (size_t i = 0; i < ring.size(); ++i) {
        const IntPt& a = ring[i];
        const IntPt& b = ring[(i + 1) % ring.size()];
        if ((a.y == b.y && (a.y == y0 || a.y == y1)) || (a.x == b.x && (a.x == x0 || a.x == x1))) return true;
    }
    return false;
}

std::unique_ptr<CGeoPolygon> ToGeoPolygon(const std::vector<IntPt>& ring) {
    auto p = std::make_unique<CGeoPolygon>();
    for (const IntPt& q : ring)
        p->AddVertex(q.x, q.y);
    p->AddVertex(ring.front().x, ring.front().y);
    return p;
}

bool InGeneralPosition(const Geos& geos, const std::vector<IntPt>& a, const GEOSGeometry* otherBoundary) {
    for (const IntPt& q : a)
        if (geos.Distance(geos.Point(q.x, q.y).get(), otherBoundary) < 1e-6) return false;
    return true;
}

double TotalArea(const CGeoPointList<CGeoPolygon>& list) {
    double a = 0;
    for (const auto& p : list.Items())
        a += std::fabs(p->GetSignedArea());
    return a;
}

// One boolean operation of the library beside GEOS's answer.
struct OpOutcome {
    int code = 0;
    const char* name = "";
    bool ran = false; // both gave a result
    int holes = 0;    // in GEOS's answer
    int expectedPieces = 0, pieces = 0;
    double expectedArea = 0, area = 0;

    bool AreaAgrees() const { return std::fabs(area - expectedArea) <= 1e-6 * std::max(expectedArea, 1.0); }
    bool Agrees() const {
        return ran && (holes == 0 || code == GEO_UNION) && pieces == expectedPieces && AreaAgrees();
    }
};

// A pair of valid polygons in general position, in both forms.
struct Pair {
    std::vector<IntPt> ra, rb;
    Geos::Geom ga, gb, boundaryA, boundaryB;
    bool crossing = false;
};

// Null members when the outlines are not a valid pair in general position.
Pair MakePair(const Geos& geos, std::vector<IntPt> ra, std::vector<IntPt> rb) {
    Pair p;
    p.ra = std::move(ra);
    p.rb = std::move(rb);
    if (p.ra.size() < 3 || p.rb.size() < 3) return p;
    auto ga = geos.Polygon(p.ra);
    auto gb = geos.Polygon(p.rb);
    if (!GEOSisValid_r(geos.Ctx(), ga.get()) || !GEOSisValid_r(geos.Ctx(), gb.get())) return p;
    if (geos.Area(ga.get()) <= 0 || geos.Area(gb.get()) <= 0) return p;
    auto boundaryA = geos.Wrap(GEOSBoundary_r(geos.Ctx(), ga.get()));
    auto boundaryB = geos.Wrap(GEOSBoundary_r(geos.Ctx(), gb.get()));
    if (!InGeneralPosition(geos, p.ra, boundaryB.get()) || !InGeneralPosition(geos, p.rb, boundaryA.get()))
        return p;
    p.crossing = GEOSIntersects_r(geos.Ctx(), boundaryA.get(), boundaryB.get()) == 1;
    p.ga = std::move(ga);
    p.gb = std::move(gb);
    p.boundaryA = std::move(boundaryA);
    p.boundaryB = std::move(boundaryB);
    return p;
}

// Intersection, union and difference of the pair, each beside GEOS; the
// difference is left out when b lies wholly inside a.
std::vector<OpOutcome> CompareOperations(const Geos& geos, const Pair& pair) {
    auto a = ToGeoPolygon(pair.ra);
    auto b = ToGeoPolygon(pair.rb);
    const bool bInsideA = !pair.crossing && GEOSWithin_r(geos.Ctx(), pair.gb.get(), pair.ga.get()) == 1;
    struct Op {
        int code;
        const char* name;
        Geos::Geom expected;
    };
    Op ops[] = {
        {GEO_INTERSECTION, "intersection",
         geos.Wrap(GEOSIntersection_r(geos.Ctx(), pair.ga.get(), pair.gb.get()))},
        {GEO_UNION, "union", geos.Wrap(GEOSUnion_r(geos.Ctx(), pair.ga.get(), pair.gb.get()))},
        {GEO_DIFFERENCE, "difference", geos.Wrap(GEOSDifference_r(geos.Ctx(), pair.ga.get(), pair.gb.get()))},
    };
    std::vector<OpOutcome> outcomes;
    for (Op& op : ops) {
        if (op.code == GEO_DIFFERENCE && bInsideA) continue;
        OpOutcome o;
        o.code = op.code;
        o.name = op.name;
        CGeoPointList<CGeoPolygon> result;
        o.ran = op.expected != nullptr && a->BooleanOp(op.code, *b, result);
        if (op.expected) {
            int pieces = 0;
            geos.CountPieces(op.expected.get(), pieces, o.holes);
            o.expectedPieces = pieces + o.holes;
            o.expectedArea = o.holes > 0 ? geos.RingAreas(op.expected.get()) : geos.Area(op.expected.get());
        }
        o.pieces = result.GetCount();
        o.area = TotalArea(result);
        outcomes.push_back(o);
    }
    return outcomes;
}

std::string Describe(const std::vector<IntPt>& ring) {
    std::ostringstream s;
    for (const IntPt& q : ring)
        s << "(" << q.x << "," << q.y << ")";
    return s.str();
}

// Points off a's boundary classified beside GEOS: a third level with a
// vertex, so that the ray runs through vertices, a third on the integer
// grid, a third anywhere. Answers the number of points compared.
int CompareClassification(const Geos& geos, const Pair& pair, std::mt19937& rng, int count, int pairIndex) {
    auto a = ToGeoPolygon(pair.ra);
    auto prepared = GEOSPrepare_r(geos.Ctx(), pair.ga.get());
    int points = 0;
    for (int i = 0; i < count; ++i) {
        double x = 0, y = 0;
        if (i % 3 == 0) {
            x = static_cast<double>(rng() % (1400 * 4)) / 4.0 - 200;
            y = pair.ra[rng() % pair.ra.size()].y;
        } else if (i % 3 == 1) {
            x = static_cast<double>(rng() % 1400) - 200;
            y = static_cast<double>(rng() % 1400) - 200;
        } else {
            x = (static_cast<double>(rng() % (1400 * 1024)) - 200 * 1024) / 1024.0;
            y = (static_cast<double>(rng() % (1400 * 1024)) - 200 * 1024) / 1024.0;
        }
        auto pt = geos.Point(x, y);
        if (geos.Distance(pt.get(), pair.boundaryA.get()) < 1e-6) continue;
        ++points;
        const int expected = GEOSPreparedContains_r(geos.Ctx(), prepared, pt.get()) == 1 ? 1 : 2;
        EXPECT_EQ(a->Classify(CGeoPoint(x, y)), expected) << "(" << x << ", " << y << "), pair " << pairIndex;
    }
    GEOSPreparedGeom_destroy_r(geos.Ctx(), prepared);
    return points;
}

} // namespace

TEST(GeoPolygonOracle, BooleanOperationsAndClassificationAgreeWithGeos) {
    Geos geos;
    std::mt19937 rng(20240611u);
    int pairs = 0, crossingPairs = 0, multiPiece = 0, unionHoles = 0, points = 0;
    int attempts = 0;
    while (pairs < 300 && attempts < 5000) {
        ++attempts;
        auto ra = RandomStar(rng, 500, 500);
        auto rb = RandomStar(rng, 500 + static_cast<int>(rng() % 801) - 400,
                             500 + static_cast<int>(rng() % 801) - 400);
        const Pair pair = MakePair(geos, std::move(ra), std::move(rb));
        if (!pair.ga) continue;
        ++pairs;
        if (pair.crossing) ++crossingPairs;

        for (const OpOutcome& o : CompareOperations(geos, pair)) {
            ASSERT_TRUE(o.ran) << o.name << ", pair " << pairs;
            if (o.holes > 0) {
                ASSERT_EQ(o.code, GEO_UNION)
                    << "pair " << pairs; // the other results of simple polygons have none
                ++unionHoles;
            }
            if (o.code == GEO_INTERSECTION && o.expectedPieces > 1) ++multiPiece;
            EXPECT_EQ(o.pieces, o.expectedPieces) << o.name << ", pair " << pairs;
            EXPECT_NEAR(o.area, o.expectedArea, 1e-6 * std::max(o.expectedArea, 1.0))
                << o.name << ", pair " << pairs;
        }
        points += CompareClassification(geos, pair, rng, 60, pairs);
    }
    // The check must not pass on trivial input.
    EXPECT_EQ(pairs, 300);
    EXPECT_GT(crossingPairs, 150);
    EXPECT_GT(multiPiece, 20);
    EXPECT_GT(points, 10000);
    RecordProperty("union_holes", unionHoles);
    RecordProperty("crossing_pairs", crossingPairs);
    RecordProperty("multi_piece", multiPiece);
    RecordProperty("points", points);
    RecordProperty("attempts", attempts);
}

// Pairs with at least one comb, simple walk or spiral, against a polygon of
// any kind. Crossings computed on an axis-parallel edge on a polygon's box
// can come out a rounding step beyond the box.
TEST(GeoPolygonOracle, NonStarPolygonsWithAxisParallelBoxEdgesAgreeWithGeos) {
    Geos geos;
    std::mt19937 rng(20260611u);
    const int wanted = 2500;
    int pairs = 0, attempts = 0, crossingPairs = 0, boxEdgePairs = 0, multiPiece = 0, points = 0;
    int operations = 0, agreeing = 0;
    std::ostringstream differing;
    auto make = [&](int kind, int cx, int cy) {
        switch (kind) {
        case 0:
            return Placed(RandomStar(rng, 0, 0), rng, cx, cy);
        case 1:
            return Placed(Comb(rng), rng, cx, cy);
        case 2:
            return Placed(SimpleWalk(rng), rng, cx, cy);
        default:
            return Placed(Spiral(rng), rng, cx, cy);
        }
    };
    while (pairs < wanted && attempts < 20 * wanted) {
        ++attempts;
        const int kindA = Uniform(rng, 1, 3);
        const int kindB = Uniform(rng, 0, 3);
        auto ra = make(kindA, 500, 500);
        // The offsets are drawn one after the other, y first, so every compiler makes the same pair.
        const int offsetY = Uniform(rng, -300, 300);
        const int offsetX = Uniform(rng, -300, 300);
        auto rb = make(kindB, 500 + offsetX, 500 + offsetY);
        if (rng() % 2) std::swap(ra, rb);
        const Pair pair = MakePair(geos, std::move(ra), std::move(rb));
        if (!pair.ga) continue;
        ++pairs;
        if (pair.crossing) ++crossingPairs;
        if (HasAxisParallelBoxEdge(pair.ra) || HasAxisParallelBoxEdge(pair.rb)) ++boxEdgePairs;

        for (const OpOutcome& o : CompareOperations(geos, pair)) {
            ++operations;
            if (o.code == GEO_INTERSECTION && o.expectedPieces > 1) ++multiPiece;
            if (o.Agrees()) {
                ++agreeing;
                continue;
            }
            differing << o.name << " of pair " << pairs << ": " << o.pieces << " pieces of area " << o.area
                      << ", GEOS " << o.expectedPieces << " of area " << o.expectedArea
                      << "\n  A = " << Describe(pair.ra) << "\n  B = " << Describe(pair.rb) << "\n";
        }
        points += CompareClassification(geos, pair, rng, 15, pairs);
    }
    const double rate = operations > 0 ? static_cast<double>(agreeing) / operations : 0.0;
    std::printf("boolean operations agreeing with GEOS: %d of %d (%.3f %%)\n", agreeing, operations,
                100.0 * rate);
    EXPECT_GE(rate, 0.999) << differing.str();
    // The check must not pass on trivial input.
    EXPECT_EQ(pairs, wanted);
    EXPECT_GT(crossingPairs, wanted / 2);
    EXPECT_GT(boxEdgePairs, wanted * 9 / 10);
    EXPECT_GT(multiPiece, wanted / 10);
    EXPECT_GT(points, wanted * 10);
    RecordProperty("operations", operations);
    RecordProperty("agreeing", agreeing);
    RecordProperty("crossing_pairs", crossingPairs);
    RecordProperty("multi_piece", multiPiece);
    RecordProperty("attempts", attempts);
}
