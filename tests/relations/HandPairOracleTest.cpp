// The pair geometry of hand-drawn objects against GEOS, on the program's
// own outlines and kernels after the relations have put the crossings into
// both (as Process Relations does): the common area of two crossing
// regions, the share of a line in each tile of the direction matrix, the
// closeness buffer of a region, and the length of a line inside a region.
//
// By-design differences allowed for: common areas come back with their
// vertices truncated toward zero, the pieces of a clipped line begin and
// end one unit inside the tile when a crossing falls between grid points,
// and a buffer corner may reach out to its mitre limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "geometry/Line.h"
#include "geometry/Region.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/RelationMetric.h"
#include "support/GeosOracle.h"
#include "support/HandShapes.h"
#include "support/PairObjects.h"
#include "support/SketchPen.h"

namespace {

class Geos : public GeosContext {
public:
    Geom Polygon(const PPointList& ring) const {
        std::vector<CPoint> pts;
        for (const PPoint& p : ring)
            pts.push_back(p.Pt());
        if (pts.front() != pts.back()) pts.push_back(pts.front());
        return Polygon(pts);
    }
    Geom Polygon(const std::vector<CPoint>& ring) const {
        return Wrap(GEOSGeom_createPolygon_r(m_Ctx, GEOSGeom_createLinearRing_r(m_Ctx, Sequence(ring)),
                                             nullptr, 0));
    }
    Geom LineString(const PPointList& line) const {
        std::vector<CPoint> pts;
        for (const PPoint& p : line)
            pts.push_back(p.Pt());
        return Wrap(GEOSGeom_createLineString_r(m_Ctx, Sequence(pts)));
    }
    Geom Box(double x0, double y0, double x1, double y1) const {
        return Wrap(GEOSGeom_createRectangle_r(m_Ctx, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
                                               std::max(y0, y1)));
    }
    Geom Intersection(const GEOSGeometry* a, const GEOSGeometry* b) const {
        return Wrap(GEOSIntersection_r(m_Ctx, a, b));
    }
    Geom Boundary(const GEOSGeometry* a) const { return Wrap(GEOSBoundary_r(m_Ctx, a)); }
    bool IsValid(const GEOSGeometry* g) const { return GEOSisValid_r(m_Ctx, g) == 1; }
    double Length(const GEOSGeometry* g) const {
        double l = 0;
        GEOSLength_r(m_Ctx, g, &l);
        return l;
    }

private:
    GEOSCoordSequence* Sequence(const std::vector<CPoint>& pts) const {
        const unsigned n = static_cast<unsigned>(pts.size());
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_Ctx, n, 2);
        for (unsigned i = 0; i < n; ++i)
            GEOSCoordSeq_setXY_r(m_Ctx, seq, i, pts[i].x, pts[i].y);
        return seq;
    }
};

class HandPairOracle : public ::testing::Test {
protected:
    ScopedFixedClock clock;
    ScopedMessageCapture messages;
    Geos geos;
};

// ---------------------------------------------------------------- common areas

TEST_F(HandPairOracle, CrossingRegionsKeepTheirCommonArea) {
    std::mt19937 rng(3602);
    int compared = 0, within = 0;
    std::string off;
    for (int trial = 0; trial < 1200; ++trial) {
        const double ra = HandShapes::Real(rng, 100, 450);
        const double rb = HandShapes::Real(rng, 60, 450);
        const double gap = HandShapes::Real(rng, 0.2, 1.1) * (ra + rb);
        const double dir = HandShapes::Real(rng, 0, 2 * M_PI);
        const CPoint ca(8000, -8000);
        const CPoint cb = HandShapes::Round(ca.x + gap * std::cos(dir), ca.y + gap * std::sin(dir));
        auto a = PairObjects::RegionObject(HandShapes::Loop(rng, ca, ra));
        auto b = PairObjects::RegionObject(HandShapes::Loop(rng, cb, rb));
        if (!geos.IsValid(geos.Polygon(a->m_Regions.front().m_PointList).get()) ||
            !geos.IsValid(geos.Polygon(b->m_Regions.front().m_PointList).get()))
            continue;
        a->InsertIntersectionsWith(b.get());
        const auto ga = geos.Polygon(a->m_Regions.front().m_PointList);
        const auto gb = geos.Polygon(b->m_Regions.front().m_PointList);
        if (!geos.IsValid(ga.get()) || !geos.IsValid(gb.get())) continue;
        const double expected = geos.Area(geos.Intersection(ga.get(), gb.get()).get());
        if (expected < 500) continue;
        std::list<CSRegion> parts;
        a->GetRegionIntersections(b.get(), parts);
        double area = 0;
        for (CSRegion& p : parts)
            area += p.GetArea();
        ++compared;
        if (std::fabs(area - expected) <= 0.01 * expected)
            ++within;
        else
            off += " trial " + std::to_string(trial) + ": " + std::to_string(area) + " of " + std::to_string(expected);
    }
    EXPECT_GE(compared, 800);
    EXPECT_GE(within, compared * 0.999) << within << " of " << compared << ";" << off;
    EXPECT_TRUE(messages.Texts().empty());
}

// ---------------------------------------------------------------- direction matrices

// The shares GEOS gives a line's kernels in the nine tiles round rect.
DirectionMatrix GeosShares(const Geos& geos, const CRect& rect, const CSObject& line) {
    const double xs[4] = {0, static_cast<double>(std::min(rect.left, rect.right)),
                          static_cast<double>(std::max(rect.left, rect.right)), 32767};
    const double ys[4] = {0, static_cast<double>(std::max(rect.top, rect.bottom)),
                          static_cast<double>(std::min(rect.top, rect.bottom)), -32767};
    DirectionMatrix m{};
    double total = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const auto tile = geos.Box(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            for (const CSLine& k : line.m_Kernels)
                m[i][j] += geos.Length(geos.Intersection(geos.LineString(k.m_PointList).get(), tile.get()).get());
            total += m[i][j];
        }
    for (auto& column : m)
        for (double& v : column)
            v = total > 0 ? v / total : 0.111;
    return m;
}

double LargestDifference(const DirectionMatrix& a, const DirectionMatrix& b) {
    double worst = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            worst = std::max(worst, std::fabs(a[i][j] - b[i][j]));
    return worst;
}

TEST_F(HandPairOracle, KernelsCrossingTileCornersKeepTheirLength) {
    // Through the centre tile's south-west corner region: in by the south
    // side, out by the west side, at grazing and at steep angles.
    const CRect rect(1050, -2000, 3000, -1000);
    struct Case {
        CPoint from, to;
    };
    const Case cases[] = {{{1200, -2500}, {1000, -1200}}, {{1300, -2100}, {1000, -2025}},
                          {{1400, -2100}, {1000, -1940}}, {{1250, -2100}, {1000, -1850}},
                          {{1150, -2400}, {1000, -1800}}, {{1100, -2100}, {1000, -1860}},
                          {{2900, -900}, {3100, -1300}},  {{2950, -900}, {3200, -1000 - 625}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.x) + "," + std::to_string(c.from.y));
        auto line = PairObjects::LineObject({c.from, c.to});
        DirectionMatrix m{};
        GetDirectionMatrix(rect, line.get(), m);
        EXPECT_LE(LargestDifference(m, GeosShares(geos, rect, *line)), 0.01);
    }
    // The kernel of the example keeps its 480.6 units in the centre tile.
    CSRegion centre;
    for (const CPoint& p : std::vector<CPoint>{{1050, -1000}, {3000, -1000}, {3000, -2000}, {1050, -2000},
                                               {1050, -1000}})
        centre.AddPoint(p);
    std::list<CSLine> pieces;
    centre.IntersectLine(PairObjects::MakeKernel({{1200, -2500}, {1000, -1200}}, 8), &pieces);
    double length = 0;
    for (CSLine& piece : pieces)
        length += piece.GetLength();
    EXPECT_NEAR(length, 480.6, 2.5);
}

TEST_F(HandPairOracle, LineDirectionMatricesAgreeWithGeosClipping) {
    std::mt19937 rng(3603);
    int compared = 0;
    for (int trial = 0; trial < 500; ++trial) {
        const CPoint centre(HandShapes::Int(rng, 3000, 7000), HandShapes::Int(rng, -7000, -3000));
        const int w = HandShapes::Int(rng, 100, 1500), h = HandShapes::Int(rng, 100, 1500);
        const CRect rect(centre.x - w / 2, centre.y - h / 2, centre.x + w / 2, centre.y + h / 2);
        const CPoint start(centre.x + HandShapes::Int(rng, -1500, 1500), centre.y + HandShapes::Int(rng, -1500, 1500));
        auto line = PairObjects::LineObject(
            HandShapes::Line(rng, start, HandShapes::Real(rng, 0, 2 * M_PI), HandShapes::Real(rng, 100, 2500)));
        DirectionMatrix m{};
        GetDirectionMatrix(rect, line.get(), m);
        const double worst = LargestDifference(m, GeosShares(geos, rect, *line));
        EXPECT_LE(worst, 0.01) << "trial " << trial;
        ++compared;
    }
    EXPECT_EQ(compared, 500);
    EXPECT_TRUE(messages.Texts().empty());
}

// ---------------------------------------------------------------- closeness buffers

TEST_F(HandPairOracle, ClosenessBuffersStayWithinTheirMitreLimit) {
    // A corner may reach 4 distances out; the buffer's points are integers.
    constexpr double Limit = 4.0;
    std::mt19937 rng(3604);
    int buffers = 0, halfOfRound = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const std::vector<CPoint> ring = HandShapes::Loop(rng, {8000, -8000}, HandShapes::Real(rng, 100, 600));
        const auto outline = geos.Polygon(ring);
        if (!geos.IsValid(outline.get())) continue;
        const auto boundary = geos.Boundary(outline.get());
        auto object = PairObjects::RegionObject(ring);
        for (const double d : {10.0, 45.0, 132.0, 400.0}) {
            CSRegion work;
            const double closeness = GetBufferRatio(object.get(), d, work);
            for (const PPoint& p : work.m_PointList)
                ASSERT_LE(geos.Distance(geos.Point(p.X, p.Y).get(), boundary.get()), Limit * d + 2)
                    << "trial " << trial << " distance " << d;
            // The closeness a round buffer (and its hull) gives.
            const auto round = geos.Wrap(GEOSBuffer_r(geos.Ctx(), outline.get(), d, 8));
            const auto hull = geos.Wrap(GEOSConvexHull_r(geos.Ctx(), round.get()));
            const double roundCloseness = geos.Area(outline.get()) / geos.Area(hull.get());
            if (closeness >= roundCloseness / 2) ++halfOfRound;
            ++buffers;
        }
    }
    EXPECT_GE(buffers, 500);
    EXPECT_EQ(halfOfRound, buffers);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(HandPairOracle, AHookKeepsTheBufferNearTheOutline) {
    // A 450-unit block with a hook at one corner: out 40 units and back.
    const std::vector<CPoint> ring{{1000, -1000}, {1450, -1000}, {1450, -1450}, {1490, -1452},
                                   {1452, -1449}, {1000, -1450}, {1000, -1000}};
    auto object = PairObjects::RegionObject(ring);
    CSRegion work;
    const double closeness = GetBufferRatio(object.get(), 132, work);
    for (const PPoint& p : work.m_PointList) {
        EXPECT_LT(p.X, 1490 + 4 * 132 + 2);
        EXPECT_GT(p.Y, -1452 - 4 * 132 - 2);
    }
    EXPECT_GT(closeness, 0.2);
}

// ---------------------------------------------------------------- inside lengths

TEST_F(HandPairOracle, InsideLengthOfALineAgreesWithGeos) {
    std::mt19937 rng(3605);
    int compared = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const double radius = HandShapes::Real(rng, 150, 700);
        const CPoint centre(8000, -8000);
        const std::vector<CPoint> ring = HandShapes::Loop(rng, centre, radius);
        if (!geos.IsValid(geos.Polygon(ring).get())) continue;
        const double dir = HandShapes::Real(rng, 0, 2 * M_PI);
        const double from = HandShapes::Real(rng, 0.3, 1.8) * radius;
        const CPoint start = HandShapes::Round(centre.x + from * std::cos(dir), centre.y + from * std::sin(dir));
        auto region = PairObjects::RegionObject(ring);
        auto line = PairObjects::LineObject(HandShapes::Line(rng, start, dir + M_PI + HandShapes::Real(rng, -0.8, 0.8),
                                                             HandShapes::Real(rng, 0.5, 3.0) * radius));
        line->InsertIntersectionsWith(region.get());
        const auto polygon = geos.Polygon(region->m_Regions.front().m_PointList);
        if (!geos.IsValid(polygon.get())) continue;
        const CSLine& kernel = line->m_Kernels.front();
        const double expected =
            geos.Length(geos.Intersection(geos.LineString(kernel.m_PointList).get(), polygon.get()).get());
        double meet = 0;
        const double inside = line->GetInsideLength(region.get(), meet);
        EXPECT_NEAR(inside, expected, 0.02 * expected + 1) << "trial " << trial;
        ++compared;
    }
    EXPECT_GE(compared, 250);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(HandPairOracle, InsideLengthGrowsAsALineMovesIntoARegion) {
    double previous = -1;
    for (int x = 700; x <= 1500; x += 20) {
        auto moved = PairObjects::RegionObject(PairObjects::Square(1000, -1000, 600));
        auto line = PairObjects::LineObject({{x - 500, -1300}, {x - 250, -1310}, {x, -1298}});
        line->InsertIntersectionsWith(moved.get());
        double meet = 0;
        const double inside = line->GetInsideLength(moved.get(), meet);
        const double expected = std::clamp(x - 1000.0, 0.0, 500.0);
        EXPECT_NEAR(inside, expected, 0.02 * expected + 1) << "x " << x;
        EXPECT_GE(inside, previous) << "x " << x;
        previous = inside;
    }
}

} // namespace
