// Cross-check of the polygon library against GEOS on seeded random simple
// polygons with integer vertices, as the sketch gives them.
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
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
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

// Star-shaped around (cx, cy): sorted distinct angles with random radii give
// a simple outline before rounding; GEOS validity weeds out the rare
// rounding accident.
std::vector<IntPt> RandomStar(std::mt19937& rng, int cx, int cy) {
    auto uniform = [&](int lo, int hi) {
        return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1));
    };
    const int n = uniform(3, 40);
    std::vector<int> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(uniform(0, 35999));
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    const int rmax = uniform(150, 500);
    std::vector<IntPt> pts;
    for (int a : angles) {
        const double t = a * 3.14159265358979323846 / 18000.0;
        const double r = uniform(rmax / 5, rmax);
        pts.push_back({cx + static_cast<int>(std::lround(r * std::cos(t))),
                       cy + static_cast<int>(std::lround(r * std::sin(t)))});
    }
    if (rng() % 2) std::reverse(pts.begin(), pts.end());
    return pts;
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

} // namespace

TEST(GeoPolygonOracle, BooleanOperationsAndClassificationAgreeWithGeos) {
    Geos geos;
    std::mt19937 rng(20240611u);
    int pairs = 0, crossingPairs = 0, multiPiece = 0, unionHoles = 0, points = 0;
    int attempts = 0;
    while (pairs < 300 && attempts < 5000) {
        ++attempts;
        const auto ra = RandomStar(rng, 500, 500);
        const auto rb = RandomStar(rng, 500 + static_cast<int>(rng() % 801) - 400,
                                   500 + static_cast<int>(rng() % 801) - 400);
        if (ra.size() < 3 || rb.size() < 3) continue;
        auto ga = geos.Polygon(ra);
        auto gb = geos.Polygon(rb);
        if (!GEOSisValid_r(geos.Ctx(), ga.get()) || !GEOSisValid_r(geos.Ctx(), gb.get())) continue;
        if (geos.Area(ga.get()) <= 0 || geos.Area(gb.get()) <= 0) continue;
        auto boundaryA = geos.Wrap(GEOSBoundary_r(geos.Ctx(), ga.get()));
        auto boundaryB = geos.Wrap(GEOSBoundary_r(geos.Ctx(), gb.get()));
        if (!InGeneralPosition(geos, ra, boundaryB.get()) || !InGeneralPosition(geos, rb, boundaryA.get()))
            continue;
        ++pairs;
        const bool crossing = GEOSIntersects_r(geos.Ctx(), boundaryA.get(), boundaryB.get()) == 1;
        if (crossing) ++crossingPairs;

        auto a = ToGeoPolygon(ra);
        auto b = ToGeoPolygon(rb);
        const bool bInsideA = !crossing && GEOSWithin_r(geos.Ctx(), gb.get(), ga.get()) == 1;

        struct Op {
            int code;
            const char* name;
            Geos::Geom expected;
        };
        Op ops[] = {
            {GEO_INTERSECTION, "intersection", geos.Wrap(GEOSIntersection_r(geos.Ctx(), ga.get(), gb.get()))},
            {GEO_UNION, "union", geos.Wrap(GEOSUnion_r(geos.Ctx(), ga.get(), gb.get()))},
            {GEO_DIFFERENCE, "difference", geos.Wrap(GEOSDifference_r(geos.Ctx(), ga.get(), gb.get()))},
        };
        for (Op& op : ops) {
            if (op.code == GEO_DIFFERENCE && bInsideA) continue;
            ASSERT_TRUE(op.expected);
            int pieces = 0, holes = 0;
            geos.CountPieces(op.expected.get(), pieces, holes);
            const double expectedArea =
                holes > 0 ? geos.RingAreas(op.expected.get()) : geos.Area(op.expected.get());
            CGeoPointList<CGeoPolygon> result;
            ASSERT_TRUE(a->BooleanOp(op.code, *b, result));
            if (holes > 0) {
                ASSERT_EQ(op.code, GEO_UNION)
                    << "pair " << pairs; // the other results of simple polygons have none
                ++unionHoles;
            }
            if (op.code == GEO_INTERSECTION && pieces > 1) ++multiPiece;
            EXPECT_EQ(result.GetCount(), pieces + holes) << op.name << ", pair " << pairs;
            EXPECT_NEAR(TotalArea(result), expectedArea, 1e-6 * std::max(expectedArea, 1.0))
                << op.name << ", pair " << pairs;
        }

        // Points off the boundary: a third level with a vertex, so that the
        // ray runs through vertices, a third on the integer grid, a third
        // anywhere.
        auto prepared = GEOSPrepare_r(geos.Ctx(), ga.get());
        for (int i = 0; i < 60; ++i) {
            double x = 0, y = 0;
            if (i % 3 == 0) {
                x = static_cast<double>(rng() % (1400 * 4)) / 4.0 - 200;
                y = ra[rng() % ra.size()].y;
            } else if (i % 3 == 1) {
                x = static_cast<double>(rng() % 1400) - 200;
                y = static_cast<double>(rng() % 1400) - 200;
            } else {
                x = (static_cast<double>(rng() % (1400 * 1024)) - 200 * 1024) / 1024.0;
                y = (static_cast<double>(rng() % (1400 * 1024)) - 200 * 1024) / 1024.0;
            }
            auto pt = geos.Point(x, y);
            if (geos.Distance(pt.get(), boundaryA.get()) < 1e-6) continue;
            ++points;
            const int expected = GEOSPreparedContains_r(geos.Ctx(), prepared, pt.get()) == 1 ? 1 : 2;
            EXPECT_EQ(a->Classify(CGeoPoint(x, y)), expected) << "(" << x << ", " << y << "), pair " << pairs;
        }
        GEOSPreparedGeom_destroy_r(geos.Ctx(), prepared);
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
