// Cross-checks of the region clipping and the line buffer against GEOS, on
// seeded random integer input as the sketch gives it.
//
// By-design differences, kept out of the input or allowed for:
// - region results come back with their vertices truncated toward zero, so
//   areas may differ by about the perimeter times one unit;
// - touching, shared or collinear outlines go through the jittered retries
//   and may gain slivers: the inputs are kept in general position (no vertex
//   of one outline within one unit of the other outline);
// - the buffer's corners are integer points, so its area differs from the
//   exact one by about the perimeter times half a unit;
// - bent lines are not compared: their buffer averages the offset corners of
//   neighbouring edges and takes each point's own width, which no library
//   buffer does. Straight lines, also with many collinear points, match a
//   flat-capped buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <random>
#include <vector>

#include "geometry/Line.h"
#include "geometry/Region.h"
#include "platform/Clock.h"
#include "support/GeosOracle.h"

namespace {

class Geos : public GeosContext {
public:
    // Closed ring (the first point repeated at the end).
    Geom Polygon(const std::vector<CPoint>& ring) const {
        const unsigned n = static_cast<unsigned>(ring.size());
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_Ctx, n, 2);
        for (unsigned i = 0; i < n; ++i)
            GEOSCoordSeq_setXY_r(m_Ctx, seq, i, ring[i].x, ring[i].y);
        return Wrap(GEOSGeom_createPolygon_r(m_Ctx, GEOSGeom_createLinearRing_r(m_Ctx, seq), nullptr, 0));
    }
    Geom LineString(const std::vector<CPoint>& pts) const {
        const unsigned n = static_cast<unsigned>(pts.size());
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_Ctx, n, 2);
        for (unsigned i = 0; i < n; ++i)
            GEOSCoordSeq_setXY_r(m_Ctx, seq, i, pts[i].x, pts[i].y);
        return Wrap(GEOSGeom_createLineString_r(m_Ctx, seq));
    }
    Geom Intersection(const GEOSGeometry* a, const GEOSGeometry* b) const {
        return Wrap(GEOSIntersection_r(m_Ctx, a, b));
    }
    Geom SymDifference(const GEOSGeometry* a, const GEOSGeometry* b) const {
        return Wrap(GEOSSymDifference_r(m_Ctx, a, b));
    }
    Geom Boundary(const GEOSGeometry* a) const { return Wrap(GEOSBoundary_r(m_Ctx, a)); }
    Geom FlatBuffer(const GEOSGeometry* line, double width) const {
        return Wrap(GEOSBufferWithStyle_r(m_Ctx, line, width, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 5.0));
    }
    bool IsValid(const GEOSGeometry* g) const { return GEOSisValid_r(m_Ctx, g) == 1; }
    double Length(const GEOSGeometry* g) const {
        double l = 0;
        GEOSLength_r(m_Ctx, g, &l);
        return l;
    }
    int Pieces(const GEOSGeometry* g) const {
        int pieces = 0;
        for (int i = 0; i < GEOSGetNumGeometries_r(m_Ctx, g); ++i) {
            const GEOSGeometry* part = GEOSGetGeometryN_r(m_Ctx, g, i);
            if (GEOSGeomTypeId_r(m_Ctx, part) == GEOS_POLYGON && Area(part) > 0) ++pieces;
        }
        return pieces;
    }
};

// Star-shaped around (cx, cy), closed; sorted distinct angles keep it simple
// before rounding, GEOS validity weeds out rounding accidents.
std::vector<CPoint> RandomStar(std::mt19937& rng, int cx, int cy, int n) {
    std::uniform_int_distribution<int> angle(0, 35999);
    std::vector<int> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(angle(rng));
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    const int rmax = std::uniform_int_distribution<int>(200, 600)(rng);
    std::uniform_int_distribution<int> radius(rmax / 4, rmax);
    std::vector<CPoint> pts;
    for (int a : angles) {
        const double t = a * 3.14159265358979323846 / 18000.0;
        const double r = radius(rng);
        pts.push_back({cx + static_cast<int>(std::lround(r * std::cos(t))),
                       cy + static_cast<int>(std::lround(r * std::sin(t)))});
    }
    if (rng() % 2) std::reverse(pts.begin(), pts.end());
    pts.push_back(pts.front());
    return pts;
}

CSRegion ToRegion(const std::vector<CPoint>& ring) {
    CSRegion r;
    for (const CPoint& p : ring)
        r.AddPoint(p);
    r.UpdatePointArray();
    return r;
}

bool InGeneralPosition(const Geos& geos, const std::vector<CPoint>& a, const GEOSGeometry* other) {
    const auto boundary = geos.Boundary(other);
    for (const CPoint& q : a)
        if (geos.Distance(geos.Point(q.x, q.y).get(), boundary.get()) < 1.0) return false;
    return true;
}

class LineRegionOracle : public ::testing::Test {
protected:
    void SetUp() override {
        UtcTime t;
        t.year = 2026;
        Clock::SetFixedUtc(t);
    }
    void TearDown() override { Clock::SetFixedUtc(std::nullopt); }
    Geos geos;
};

TEST_F(LineRegionOracle, RegionIntersectionAreasMatchGeos) {
    std::mt19937 rng(20261215);
    int compared = 0, nonEmpty = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const int n1 = std::uniform_int_distribution<int>(3, 40)(rng);
        const int n2 = std::uniform_int_distribution<int>(3, 40)(rng);
        const std::vector<CPoint> a = RandomStar(rng, 0, 0, n1);
        const std::vector<CPoint> b = RandomStar(rng, std::uniform_int_distribution<int>(-700, 700)(rng),
                                                 std::uniform_int_distribution<int>(-700, 700)(rng), n2);
        const auto ga = geos.Polygon(a), gb = geos.Polygon(b);
        if (!geos.IsValid(ga.get()) || !geos.IsValid(gb.get())) continue;
        if (!InGeneralPosition(geos, a, gb.get()) || !InGeneralPosition(geos, b, ga.get())) continue;

        const auto common = geos.Intersection(ga.get(), gb.get());
        const double expected = geos.Area(common.get());
        CSRegion ra = ToRegion(a), rb = ToRegion(b);
        std::list<CSRegion> out;
        ra.IntersectRegion(rb, &out);
        double area = 0;
        for (CSRegion& r : out)
            area += r.GetArea();

        SCOPED_TRACE(trial);
        ++compared;
        if (expected > 0) ++nonEmpty;
        EXPECT_EQ(static_cast<int>(out.size()), geos.Pieces(common.get()));
        // Truncating each vertex moves the outline by less than one unit
        // per axis.
        const double perimeter = geos.Length(common.get());
        EXPECT_NEAR(area, expected, 1.5 * perimeter + 1e-6);
    }
    EXPECT_GT(compared, 200);
    EXPECT_GT(nonEmpty, 100);
}

TEST_F(LineRegionOracle, StraightLineBufferMatchesAFlatCappedBuffer) {
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> coord(-3000, 3000), step(-60, 60), width(1, 150), count(2, 30);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        // Collinear points at equal integer steps: every edge has the same
        // direction, so the averaged corners stay on the offset lines.
        const CPoint start{coord(rng), coord(rng)};
        CSize d(step(rng), step(rng));
        if (d == CSize(0, 0)) d = CSize(1, 0);
        const int n = count(rng);
        const int w = width(rng);
        std::vector<CPoint> pts;
        CSLine line;
        for (int i = 0; i < n; ++i) {
            const CPoint p{start.x + i * d.cx, start.y + i * d.cy};
            pts.push_back(p);
            PPoint q;
            q.X = p.x;
            q.Y = p.y;
            q.PenSize = w;
            line.m_PointList.push_back(q);
        }
        line.BuildBuffer();
        const CPointList& buffer = line.GetBuffer();
        ASSERT_EQ(buffer.size(), 2 * static_cast<size_t>(n) + 1);
        ASSERT_EQ(buffer.front(), buffer.back());

        const auto ours = geos.Polygon(std::vector<CPoint>(buffer.begin(), buffer.end()));
        const auto theirs = geos.FlatBuffer(geos.LineString(pts).get(), w);
        const double perimeter = geos.Length(theirs.get());
        // Integer corners: each is off by at most half a unit per axis.
        EXPECT_NEAR(geos.Area(ours.get()), geos.Area(theirs.get()), perimeter);
        const auto diff = geos.SymDifference(ours.get(), theirs.get());
        EXPECT_LE(geos.Area(diff.get()), perimeter);
    }
}

// No library makes midlines of two lines; the oracle is the construction
// itself: for a pair of parallel lines made by shifting one line sideways,
// every midline point lies on the true midline and carries half the gap.
TEST_F(LineRegionOracle, ParallelMidlinesLieOnTheTrueMidline) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> angle(0, 2 * 3.14159265358979323846);
    std::uniform_int_distribution<int> coord(3500, 6500), gap(10, 190), length(700, 3000);
    int found = 0;
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        const double t = angle(rng);
        const double ux = std::cos(t), uy = std::sin(t);
        const int d = gap(rng), len = length(rng);
        // On the sheet (x >= 0, y <= 0), where the midpoint rule rounds to nearest.
        const double x0 = coord(rng), y0 = -coord(rng);
        auto pt = [](double x, double y) {
            return CPoint(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)));
        };
        const CPoint a0 = pt(x0, y0), a1 = pt(x0 + len * ux, y0 + len * uy);
        // The partner reaches 50 beyond both ends: a probe counts only when
        // it lands on an edge exactly, so rounded ends must not decide it.
        const CPoint b0 = pt(x0 - 50 * ux - d * uy, y0 - 50 * uy + d * ux);
        const CPoint b1 = pt(x0 + (len + 50) * ux - d * uy, y0 + (len + 50) * uy + d * ux);
        CSLine a, b;
        a.AddPoint(a0);
        a.AddPoint(a1);
        b.AddPoint(b0);
        b.AddPoint(b1);
        std::list<CSLine> out;
        ASSERT_EQ(a.IsParallel(b, out), 1);
        ++found;
        const double mx = x0 - d * uy / 2, my = y0 + d * ux / 2;
        const CPoint m0 = pt(mx - 100 * ux, my - 100 * uy);
        const CPoint m1 = pt(mx + (len + 100) * ux, my + (len + 100) * uy);
        const auto midline = geos.LineString({m0, m1});
        for (const PPoint& p : out.front().m_PointList) {
            // Rounded ends and the rounded midpoint each add up to 0.71.
            EXPECT_LE(geos.Distance(geos.Point(p.X, p.Y).get(), midline.get()), 1.5);
            EXPECT_NEAR(p.PenSize, d / 2.0, 1.0);
        }
    }
    EXPECT_EQ(found, 300);
}

} // namespace
