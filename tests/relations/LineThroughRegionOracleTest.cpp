// Lines drawn through a region against GEOS, where the line folds so that
// its buffer crosses itself: zigzags whose teeth turn sharply, hairpins
// whose runs lie closer than the buffer's width, and loops. The buffer
// stands for the sheet its strips cover; GEOS gives that sheet from the
// buffer's outline by noding it, forming its faces and keeping those the
// outline winds round. A line that runs through a region overlaps it, and
// their common area is the covered sheet's area inside the region.
//
// By-design differences allowed for: common areas come back with their
// vertices truncated toward zero (and the buffer's own crossings rounded
// to the nearest unit), so an area may differ by about its perimeter times
// one unit; the tolerance meets are kept out of the input by the margins
// named in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "geometry/CoveredOutline.h"
#include "geometry/Line.h"
#include "geometry/Region.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "settings/Settings.h"
#include "support/GeosOracle.h"
#include "support/PairObjects.h"
#include "support/SketchPen.h"

namespace {

// The pen width of a kernel: its buffer reaches this far on either side.
constexpr int KernelPen = 8;

int Winding(const std::vector<CPoint>& ring, double x, double y) {
    int w = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        const double ax = ring[i].x, ay = ring[i].y, bx = ring[i + 1].x, by = ring[i + 1].y;
        const double side = (bx - ax) * (y - ay) - (x - ax) * (by - ay);
        if (ay <= y) {
            if (by > y && side > 0) ++w;
        } else if (by <= y && side < 0) {
            --w;
        }
    }
    return w;
}

class Geos : public GeosContext {
public:
    Geom Polygon(const std::vector<CPoint>& ring) const {
        return Wrap(GEOSGeom_createPolygon_r(m_Ctx, GEOSGeom_createLinearRing_r(m_Ctx, Sequence(ring)), nullptr, 0));
    }
    Geom LineString(const std::vector<CPoint>& pts) const {
        return Wrap(GEOSGeom_createLineString_r(m_Ctx, Sequence(pts)));
    }
    // The sheet a closed outline winds round at least once.
    Geom Covered(const std::vector<CPoint>& ring) const {
        const auto noded = Wrap(GEOSNode_r(m_Ctx, LineString(ring).get()));
        const GEOSGeometry* lines[1] = {noded.get()};
        const auto faces = Wrap(GEOSPolygonize_r(m_Ctx, lines, 1));
        std::vector<GEOSGeometry*> kept;
        for (int i = 0; i < GEOSGetNumGeometries_r(m_Ctx, faces.get()); ++i) {
            const GEOSGeometry* face = GEOSGetGeometryN_r(m_Ctx, faces.get(), i);
            const auto inner = Wrap(GEOSPointOnSurface_r(m_Ctx, face));
            double x = 0, y = 0;
            GEOSGeomGetX_r(m_Ctx, inner.get(), &x);
            GEOSGeomGetY_r(m_Ctx, inner.get(), &y);
            if (Winding(ring, x, y) != 0) kept.push_back(GEOSGeom_clone_r(m_Ctx, face));
        }
        const auto all = Wrap(GEOSGeom_createCollection_r(m_Ctx, GEOS_MULTIPOLYGON, kept.data(),
                                                          static_cast<unsigned>(kept.size())));
        return Wrap(GEOSUnaryUnion_r(m_Ctx, all.get()));
    }
    Geom Intersection(const GEOSGeometry* a, const GEOSGeometry* b) const {
        return Wrap(GEOSIntersection_r(m_Ctx, a, b));
    }
    Geom Boundary(const GEOSGeometry* a) const { return Wrap(GEOSBoundary_r(m_Ctx, a)); }
    bool Contains(const GEOSGeometry* a, const GEOSGeometry* b) const { return GEOSContains_r(m_Ctx, a, b) == 1; }
    bool IsValid(const GEOSGeometry* g) const { return GEOSisValid_r(m_Ctx, g) == 1; }
    double Length(const GEOSGeometry* g) const {
        double l = 0;
        GEOSLength_r(m_Ctx, g, &l);
        return l;
    }
    std::vector<double> PieceAreas(const GEOSGeometry* g) const {
        std::vector<double> out;
        for (int i = 0; i < GEOSGetNumGeometries_r(m_Ctx, g); ++i) {
            const GEOSGeometry* part = GEOSGetGeometryN_r(m_Ctx, g, i);
            if (GEOSGeomTypeId_r(m_Ctx, part) == GEOS_POLYGON && Area(part) > 0) out.push_back(Area(part));
        }
        return out;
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

double Real(std::mt19937& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

int Int(std::mt19937& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// A closed region round centre: a radius wandering between half and all
// of radius, points 15 to 40 units apart, either way round.
std::vector<CPoint> Region(std::mt19937& rng, CPoint centre, double radius) {
    const int n = std::max(12, static_cast<int>(2 * M_PI * radius / Real(rng, 15, 40)));
    const double p1 = Real(rng, 0, 2 * M_PI), p2 = Real(rng, 0, 2 * M_PI);
    const double a1 = Real(rng, 0, 0.25), a2 = Real(rng, 0, 0.15);
    const bool clockwise = Int(rng, 0, 1) == 1;
    std::vector<CPoint> ring;
    for (int k = 0; k < n; ++k) {
        const double t = (clockwise ? -1 : 1) * 2 * M_PI * k / n;
        const double r = radius * (1 - a1 - a2 + a1 * std::sin(2 * t + p1) + a2 * std::sin(3 * t + p2));
        const CPoint p(static_cast<int>(std::lround(centre.x + r * std::cos(t))),
                       static_cast<int>(std::lround(centre.y + r * std::sin(t))));
        if (ring.empty() || ring.back() != p) ring.push_back(p);
    }
    ring.push_back(ring.front());
    return ring;
}

enum Fold { Zigzag, Hairpin, Loop, FoldKinds };
const char* const FoldNames[] = {"zigzag", "hairpin", "loop"};

// A line across the sheet from u = -reach to u = reach along heading, on
// the line v = across through centre, with folds of one kind in its middle
// half; every point up to a unit off.
std::vector<CPoint> FoldedLine(std::mt19937& rng, CPoint centre, double reach, double heading, double across,
                               Fold fold) {
    std::vector<std::pair<double, double>> uv; // along, across
    double u = -reach, v = across;
    auto run = [&](double to) {
        while (u < to) {
            u = std::min(to, u + Real(rng, 15, 35));
            uv.push_back({u, v});
        }
    };
    uv.push_back({u, v});
    const int folds = Int(rng, 1, 3);
    for (int f = 0; f < folds; ++f) {
        run(-reach / 2 + reach * (f + Real(rng, 0.1, 0.6)) / folds);
        if (fold == Zigzag) {
            // Steep teeth: each turn sharper than the buffer's width allows.
            const double amplitude = Real(rng, 25, 70);
            for (int k = Int(rng, 4, 10); k > 0; --k) {
                u += Real(rng, 8, 30);
                v = across + (k % 2 ? amplitude : -amplitude) + Real(rng, -5, 5);
                uv.push_back({u, v});
            }
            u += Real(rng, 8, 30);
            v = across;
            uv.push_back({u, v});
        } else if (fold == Hairpin) {
            // Forward, back beside itself, and forward again: closer than
            // the buffer's width.
            const double length = Real(rng, 60, 250);
            const double gap = Real(rng, 3, 14) * (Int(rng, 0, 1) ? 1 : -1);
            const double start = u;
            run(u + length);
            v += gap;
            uv.push_back({u, v});
            while (u > start) {
                u = std::max(start, u - Real(rng, 15, 35));
                uv.push_back({u, v});
            }
            v += gap;
            uv.push_back({u, v});
        } else {
            // Round a circle beside the line and on, crossing itself.
            const double radius = Real(rng, 8, 80);
            const double side = Int(rng, 0, 1) ? 1 : -1;
            const int steps = std::max(8, static_cast<int>(2 * M_PI * radius / Real(rng, 8, 25)));
            const double u0 = u, v0 = v;
            for (int k = 1; k <= steps; ++k) {
                const double t = 2 * M_PI * k / steps;
                uv.push_back({u0 + radius * std::sin(t) + 0.3 * radius * t / (2 * M_PI),
                              v0 + side * radius * (1 - std::cos(t))});
            }
            u = uv.back().first;
        }
    }
    run(reach);
    const double c = std::cos(heading), s = std::sin(heading);
    std::vector<CPoint> pts;
    for (const auto& [pu, pv] : uv) {
        const double dy = Real(rng, -1, 1), dx = Real(rng, -1, 1);
        const CPoint p(static_cast<int>(std::lround(centre.x + pu * c - pv * s + dx)),
                       static_cast<int>(std::lround(centre.y + pu * s + pv * c + dy)));
        if (pts.empty() || pts.back() != p) pts.push_back(p);
    }
    return pts;
}

std::vector<CPoint> PointsOf(const PPointList& list) {
    std::vector<CPoint> out;
    for (const PPoint& p : list)
        out.push_back(p.Pt());
    return out;
}

double AreaOf(std::list<CSRegion>& parts) {
    double area = 0;
    for (CSRegion& p : parts)
        area += p.GetArea();
    return area;
}

class LineThroughRegionOracle : public ::testing::Test {
protected:
    ScopedFixedClock clock;
    ScopedMessageCapture messages;
    Geos geos;
};

TEST_F(LineThroughRegionOracle, TheBufferOfALoopCoversARingRoundItsHole) {
    // Round a square and across its first side: the strips cross near the
    // start, and the sheet inside the loop is open.
    const CSLine kernel =
        PairObjects::MakeKernel({{1100, -1100}, {1500, -1100}, {1500, -1500}, {1150, -1500}, {1150, -1050}}, 8);
    const CPointList& buffer = kernel.GetBuffer();
    const std::vector<CPoint> outline(buffer.begin(), buffer.end());
    std::vector<CoveredRing> rings;
    ASSERT_TRUE(FindCoveredRings(outline, rings));
    ASSERT_EQ(rings.size(), 2u);
    const CoveredRing& outer = rings[0].hole ? rings[1] : rings[0];
    const CoveredRing& hole = rings[0].hole ? rings[0] : rings[1];
    EXPECT_FALSE(outer.hole);
    EXPECT_TRUE(hole.hole);
    const auto covered = geos.Covered(outline);
    const auto shell = geos.Polygon(outer.points), open = geos.Polygon(hole.points);
    // The crossings are rounded to the nearest unit.
    const double slack = geos.Length(geos.Boundary(covered.get()).get());
    EXPECT_NEAR(geos.Area(shell.get()) - geos.Area(open.get()), geos.Area(covered.get()), 0.5 * slack);
    EXPECT_TRUE(geos.Contains(shell.get(), open.get()));
    // Through a region the loop lies in, the common area has the hole.
    auto region = PairObjects::RegionObject(PairObjects::Square(1000, -1000, 700));
    auto line = PairObjects::LineObject({{1100, -1100}, {1500, -1100}, {1500, -1500}, {1150, -1500}, {1150, -900}});
    std::list<CSRegion> parts;
    line->GetRegionIntersections(region.get(), parts);
    const std::vector<CPoint> square = PairObjects::Square(1000, -1000, 700);
    const auto common = geos.Intersection(geos.Covered(PointsOf(line->m_BufferRegions.front().m_PointList)).get(),
                                          geos.Polygon(square).get());
    EXPECT_EQ(parts.size(), 1u);
    EXPECT_NEAR(AreaOf(parts), geos.Area(common.get()), geos.Length(common.get()));
}

TEST_F(LineThroughRegionOracle, ALineDrawnThroughARegionOverlapsItWhateverItsBufferDoes) {
    const CPendrixSettings& app = GetSettings();
    // Kept clear of the tolerance meets: the mean common piece, and the
    // part of the line outside the region, this much above MeetTolerance;
    // the line's run inside the region 30 % of its length or more.
    constexpr double MarginArea = 200;
    constexpr double InsideShare = 0.3;
    constexpr double Sliver = 25;
    std::mt19937 rng(4805);
    int decided = 0, crossingItself = 0, areasWithin = 0;
    int byFold[FoldKinds] = {};
    std::string off;
    for (int trial = 0; trial < 480; ++trial) {
        const CPoint centre(8000, -8000);
        const double radius = Real(rng, 250, 700);
        const std::vector<CPoint> ring = Region(rng, centre, radius);
        const Fold fold = static_cast<Fold>(trial % FoldKinds);
        const std::vector<CPoint> kernel =
            FoldedLine(rng, centre, radius + Real(rng, 120, 300), Real(rng, 0, 2 * M_PI),
                       Real(rng, -0.3, 0.3) * radius, fold);
        auto region = PairObjects::RegionObject(ring);
        auto line = PairObjects::LineObject(kernel, KernelPen);
        line->InsertIntersectionsWith(region.get());
        const std::vector<CPoint> outline = PointsOf(region->m_Regions.front().m_PointList);
        const std::vector<CPoint> buffer = PointsOf(line->m_BufferRegions.front().m_PointList);
        const auto gRegion = geos.Polygon(outline);
        if (!geos.IsValid(gRegion.get())) continue;
        const auto covered = geos.Covered(buffer);
        const auto common = geos.Intersection(covered.get(), gRegion.get());
        const double expected = geos.Area(common.get());
        const auto gKernel = geos.LineString(PointsOf(line->m_Kernels.front().m_PointList));
        const double inside = geos.Length(geos.Intersection(gKernel.get(), gRegion.get()).get());
        // Slivers where an outline runs along the other are left out.
        const std::vector<double> pieces = geos.PieceAreas(common.get());
        if (std::any_of(pieces.begin(), pieces.end(), [](double a) { return a < Sliver; })) continue;
        if (pieces.empty() || inside < InsideShare * geos.Length(gKernel.get())) continue;
        if (expected / static_cast<double>(pieces.size()) < app.MeetTolerance + MarginArea) continue;
        if (geos.Area(covered.get()) - expected < app.MeetTolerance + MarginArea) continue;

        SCOPED_TRACE("trial " + std::to_string(trial) + " (" + FoldNames[fold] + ")");
        ++decided;
        ++byFold[fold];
        if (!geos.IsValid(geos.Polygon(buffer).get())) ++crossingItself;
        for (const bool lineFirst : {true, false}) {
            CSBinRelation rel;
            rel.m_pObjA = lineFirst ? line.get() : region.get();
            rel.m_pObjB = lineFirst ? region.get() : line.get();
            EXPECT_EQ(rel.GetTopologyB(), TopoOverlap) << (lineFirst ? "line to region" : "region to line");
        }
        std::list<CSRegion> parts;
        line->GetRegionIntersections(region.get(), parts);
        const double area = AreaOf(parts);
        if (std::fabs(area - expected) <= geos.Length(common.get()) + 1)
            ++areasWithin;
        else
            off += " trial " + std::to_string(trial) + ": " + std::to_string(area) + " of " + std::to_string(expected);
        if (HasFailure()) return;
    }
    EXPECT_GE(decided, 240);
    for (int f = 0; f < FoldKinds; ++f)
        EXPECT_GE(byFold[f], 60) << FoldNames[f];
    // Most folded lines give buffers that cross themselves.
    EXPECT_GE(crossingItself, decided * 0.8);
    EXPECT_GE(areasWithin, decided * 0.99) << areasWithin << " of " << decided << ";" << off;
    EXPECT_TRUE(messages.Texts().empty());
}

} // namespace
