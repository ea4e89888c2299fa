// The pair geometry of hand-drawn objects against GEOS, on the program's
// own outlines and kernels after the relations have put the crossings into
// both (as Process Relations does): the common area of two crossing
// regions, the share of a line in each tile of the direction matrix and
// that of a region whose outline crosses itself, the closeness buffer of a region, and the length of a line inside a region.
//
// By-design differences allowed for: common areas come back with their
// vertices truncated toward zero, the pieces of a clipped line begin and
// end one unit inside the tile when a crossing falls between grid points,
// and a buffer corner may reach out to its mitre limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <list>
#include <random>
#include <sstream>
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
    Geom MakeValid(const GEOSGeometry* g) const { return Wrap(GEOSMakeValid_r(m_Ctx, g)); }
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

// The shares GEOS gives an object in the nine tiles round rect, each tile's
// measure given by measure(tile).
template <class Measure> DirectionMatrix GeosTileShares(const Geos& geos, const CRect& rect, Measure measure) {
    const double xs[4] = {0, static_cast<double>(std::min(rect.left, rect.right)),
                          static_cast<double>(std::max(rect.left, rect.right)), 32767};
    const double ys[4] = {0, static_cast<double>(std::max(rect.top, rect.bottom)),
                          static_cast<double>(std::min(rect.top, rect.bottom)), -32767};
    DirectionMatrix m{};
    double total = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const auto tile = geos.Box(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            m[i][j] = measure(tile.get());
            total += m[i][j];
        }
    for (auto& column : m)
        for (double& v : column)
            v = total > 0 ? v / total : 0.111;
    return m;
}

// The shares GEOS gives a line's kernels in the nine tiles round rect.
DirectionMatrix GeosShares(const Geos& geos, const CRect& rect, const CSObject& line) {
    return GeosTileShares(geos, rect, [&](const GEOSGeometry* tile) {
        double length = 0;
        for (const CSLine& k : line.m_Kernels)
            length += geos.Length(geos.Intersection(geos.LineString(k.m_PointList).get(), tile).get());
        return length;
    });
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

// ---------------------------------------------------------------- regions that cross themselves

// Hand-drawn regions cross themselves where the pen zig-zags over the start
// of the outline, often right on a tile's edge. Their direction matrices
// against GEOS: the tile there loses nothing of the region, no matrix comes
// back empty, and turning the sketch by a quarter or a half turn turns the
// matrix. The clipped parts' points are truncated to units.
constexpr double CellTolerance = 0.01;

// The shares GEOS gives a region in the nine tiles round rect, the region's
// outline made valid: where it crosses itself, its area is that of the
// points a crossing count finds inside it.
DirectionMatrix GeosRegionShares(const Geos& geos, const std::vector<CPoint>& ring, const CRect& rect) {
    const auto region = geos.MakeValid(geos.Polygon(ring).get());
    return GeosTileShares(geos, rect, [&](const GEOSGeometry* tile) {
        return geos.Area(geos.Intersection(region.get(), tile).get());
    });
}

DirectionMatrix MatrixOf(const std::vector<CPoint>& ring, const CRect& rect) {
    const auto object = PairObjects::RegionObject(ring);
    DirectionMatrix m{};
    GetDirectionMatrix(rect, object.get(), m);
    return m;
}

std::string Describe(const DirectionMatrix& m) {
    std::ostringstream out;
    out.precision(4);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            out << " " << m[i][j];
    return out.str();
}

bool AllEmpty(const DirectionMatrix& m) {
    for (const auto& column : m)
        for (double cell : column)
            if (cell != 0.111) return false;
    return true;
}

// The regions and rectangles of a file of "region x,y ..." and "rect
// left,top,right,bottom" lines.
void ReadRegionsAndRects(const std::string& path, std::vector<std::vector<CPoint>>& regions,
                         std::vector<CRect>& rects) {
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "region") {
            regions.emplace_back();
            std::string pair;
            while (words >> pair) {
                CPoint p;
                ASSERT_EQ(std::sscanf(pair.c_str(), "%d,%d", &p.x, &p.y), 2) << line;
                regions.back().push_back(p);
            }
        } else if (kind == "rect") {
            std::string values;
            words >> values;
            CRect r;
            ASSERT_EQ(std::sscanf(values.c_str(), "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom), 4)
                << line;
            rects.push_back(r);
        }
    }
}

// A star-shaped outline about (cx, cy), y up, closed.
std::vector<CPoint> Star(std::mt19937& rng, int cx, int cy, int rmin, int rmax) {
    const int n = std::uniform_int_distribution<int>(6, 24)(rng);
    std::vector<int> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(std::uniform_int_distribution<int>(0, 35999)(rng));
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    const int r = std::uniform_int_distribution<int>(rmin, rmax)(rng);
    std::vector<CPoint> pts;
    for (int a : angles) {
        const double t = a * M_PI / 18000.0;
        const double d = std::uniform_int_distribution<int>(r * 2 / 3, r)(rng);
        pts.push_back({cx + static_cast<int>(std::lround(d * std::cos(t))),
                       cy + static_cast<int>(std::lround(d * std::sin(t)))});
    }
    if (rng() % 2) std::reverse(pts.begin(), pts.end());
    pts.push_back(pts.front());
    return pts;
}

int64_t Cross(const CPoint& o, const CPoint& a, const CPoint& b) {
    return (static_cast<int64_t>(a.x) - o.x) * (static_cast<int64_t>(b.y) - o.y) -
           (static_cast<int64_t>(a.y) - o.y) * (static_cast<int64_t>(b.x) - o.x);
}

bool ProperlyCross(const CPoint& a1, const CPoint& b1, const CPoint& a2, const CPoint& b2) {
    const int64_t d1 = Cross(a2, b2, a1), d2 = Cross(a2, b2, b1);
    const int64_t d3 = Cross(a1, b1, a2), d4 = Cross(a1, b1, b2);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// The pen zig-zags at the start: from the first point a few units back
// along the closing edge and across it, so that the second edge crosses the
// closing edge. Empty when the zig-zag would not cross it.
std::vector<CPoint> WithZigZagAtStart(const std::vector<CPoint>& ring, std::mt19937& rng) {
    const CPoint p0 = ring.front(), p1 = ring[1], last = ring[ring.size() - 2];
    const double lx = last.x - p0.x, ly = last.y - p0.y;
    const double len = std::hypot(lx, ly);
    const double along = std::uniform_int_distribution<int>(4, 9)(rng);
    // Across to the side away from the second point.
    const double side = Cross(p0, last, p1) > 0 ? -1.0 : 1.0;
    const double across = std::uniform_int_distribution<int>(2, 4)(rng) * side;
    const CPoint q(p0.x + static_cast<int>(std::lround((lx * along - ly * across) / len)),
                   p0.y + static_cast<int>(std::lround((ly * along + lx * across) / len)));
    if (!ProperlyCross(q, p1, last, p0)) return {};
    std::vector<CPoint> out{p0, q};
    out.insert(out.end(), ring.begin() + 1, ring.end());
    return out;
}

// Two neighbouring vertices swapped: the outline twists into a bowtie
// between them.
std::vector<CPoint> WithTwist(std::vector<CPoint> ring, std::mt19937& rng) {
    const size_t k = std::uniform_int_distribution<size_t>(1, ring.size() - 3)(rng);
    std::swap(ring[k], ring[k + 1]);
    const size_t n = ring.size();
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t j = i + 2; j + 1 < n; ++j)
            if (!(i == 0 && j == n - 2) && ProperlyCross(ring[i], ring[i + 1], ring[j], ring[j + 1])) return ring;
    return {};
}

// Turned by quarter turns about (cx, cy), exactly.
CPoint Turned(const CPoint& p, int quarters, int cx, int cy) {
    CPoint q = p;
    for (int k = 0; k < quarters; ++k)
        q = CPoint(cx - (q.y - cy), cy + (q.x - cx));
    return q;
}

std::vector<CPoint> Turned(const std::vector<CPoint>& ring, int quarters, int cx, int cy) {
    std::vector<CPoint> out;
    for (const CPoint& p : ring)
        out.push_back(Turned(p, quarters, cx, cy));
    return out;
}

CRect Turned(const CRect& r, int quarters, int cx, int cy) {
    const CPoint a = Turned(CPoint(r.left, r.top), quarters, cx, cy);
    const CPoint b = Turned(CPoint(r.right, r.bottom), quarters, cx, cy);
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// A matrix turned by quarter turns (y up, counterclockwise): what lies east
// then lies north.
DirectionMatrix Turned(const DirectionMatrix& m, int quarters) {
    DirectionMatrix out = m;
    for (int k = 0; k < quarters; ++k) {
        const DirectionMatrix from = out;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                out[1 + (j - 1)][1 - (i - 1)] = from[i][j];
    }
    return out;
}

TEST_F(HandPairOracle, AZigZagOnTheEdgeOfATileLeavesTheTileItsPart) {
    std::vector<std::vector<CPoint>> regions;
    std::vector<CRect> rects;
    ReadRegionsAndRects(std::string(PENDRIX_SOURCE_DIR) + "/tests/data/direction/zigzag-on-tile-edge.txt",
                        regions, rects);
    ASSERT_EQ(regions.size(), 2u);
    ASSERT_EQ(rects.size(), 2u);
    // The first region around the second one's rectangle, and the other way.
    for (int k = 0; k < 2; ++k) {
        const DirectionMatrix got = MatrixOf(regions[k], rects[1 - k]);
        const DirectionMatrix want = GeosRegionShares(geos, regions[k], rects[1 - k]);
        EXPECT_LE(LargestDifference(got, want), CellTolerance)
            << "region " << k << ":" << Describe(got) << " for" << Describe(want);
    }
    // The west tile holds most of the first region.
    EXPECT_NEAR(MatrixOf(regions[0], rects[1])[0][1], 0.845, CellTolerance);
    EXPECT_TRUE(messages.Texts().empty());
}

// Seeded outlines that cross themselves, zig-zagging at their start or
// twisted between two vertices, each around the rectangle of a neighbour
// laid so that one of its edges runs through the zig-zag or anywhere across
// the region; each turned by a quarter and a half turn as well.
TEST_F(HandPairOracle, SelfCrossingOutlinesAgreeWithGeosAndTurnWithTheSketch) {
    std::mt19937 rng(20261218);
    const int cx = 6000, cy = -6000;
    int compared = 0, zigZags = 0, onEdge = 0, turned = 0;
    for (int trial = 0; trial < 480; ++trial) {
        const std::vector<CPoint> star = Star(rng, cx, cy, 250, 600);
        const bool zigZag = trial % 3 != 2;
        const std::vector<CPoint> ring = zigZag ? WithZigZagAtStart(star, rng) : WithTwist(star, rng);
        if (ring.empty()) continue;
        // The neighbour's rectangle: an edge through the start of the
        // outline, or anywhere across the region.
        const int w = std::uniform_int_distribution<int>(150, 500)(rng);
        const int h = std::uniform_int_distribution<int>(150, 500)(rng);
        CRect rect;
        const bool throughStart = zigZag && trial % 2 == 0;
        if (throughStart) {
            const CPoint at = ring[1];
            const int dy = std::uniform_int_distribution<int>(-2, 2)(rng);
            rect = CRect(at.x + 80, at.y + dy - h, at.x + 80 + w, at.y + dy);
            if (rng() % 2) rect = CRect(at.x + 80, at.y + dy, at.x + 80 + w, at.y + dy + h);
        } else {
            const int x = cx + std::uniform_int_distribution<int>(-700, 700)(rng);
            const int y = cy + std::uniform_int_distribution<int>(-700, 700)(rng);
            rect = CRect(x, y - h, x + w, y);
        }
        const DirectionMatrix got = MatrixOf(ring, rect);
        const DirectionMatrix want = GeosRegionShares(geos, ring, rect);
        SCOPED_TRACE("trial " + std::to_string(trial));
        EXPECT_FALSE(AllEmpty(got));
        EXPECT_LE(LargestDifference(got, want), CellTolerance) << Describe(got) << " for" << Describe(want);
        for (int quarters : {1, 2}) {
            const DirectionMatrix turnedMatrix =
                MatrixOf(Turned(ring, quarters, cx, cy), Turned(rect, quarters, cx, cy));
            EXPECT_LE(LargestDifference(turnedMatrix, Turned(got, quarters)), CellTolerance)
                << quarters << " quarter turns:" << Describe(turnedMatrix) << " for"
                << Describe(Turned(got, quarters));
            ++turned;
        }
        ++compared;
        if (zigZag) ++zigZags;
        if (throughStart) ++onEdge;
        if (HasFailure()) return;
    }
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_GE(compared, 300);
    EXPECT_GE(zigZags, 200);
    EXPECT_GE(onEdge, 100);
    EXPECT_GE(turned, 600);
}

} // namespace
