// Cross-check of the topology of region pairs and of line-region pairs
// against GEOS relate, on seeded random input as the sketch gives it:
// star-shaped regions with integer vertices, and line objects whose kernel
// is a bent polyline with its pen-width buffer (the line's region).
//
// The topology decides near contacts by tolerances that GEOS does not have.
// These disagreements are by design, and the input is kept out of them by
// the margins named below, every one measured with GEOS:
// - separate objects up to max_MeetDistance (15) apart meet; GEOS calls
//   them disjoint. Decided: distance above 15 + MarginDistance;
// - an object inside another within 15 units of its boundary is covered
//   (covers / covered by); GEOS calls it within. Decided: boundaries apart
//   by more than 15 + MarginDistance;
// - containment needs the inner element's rectangle widened by 20 to lie
//   inside the outer object's rectangle (the stroke's rectangle, 8 beyond
//   the outline); implied by the boundary gap above;
// - containment is tested on the vertices only; with the boundaries apart
//   there is no crossing for a vertex test to miss;
// - rectangles that only touch are disjoint at once; the decided distance
//   keeps such pairs out of the meet band anyway;
// - common areas up to MeetTolerance (700) per piece, or up to
//   MeetRelTolerance (5 %) of the smaller object, meet; GEOS overlaps.
//   Decided: every common piece above 700 + MarginArea, the common area
//   above 5 % + MarginRatio of the smaller object;
// - an object with less than MeetTolerance, or 5 %, of its area outside the
//   other is covered by it; GEOS overlaps. Decided: more than 700 +
//   MarginArea and 5 % + MarginRatio of each object outside the other;
// - a line meets a region it runs inside for less than 5 % of its length,
//   the length counting only kernel edges with both ends inside and less
//   the common boundary; GEOS overlaps. Decided: that length, taken from
//   GEOS point tests, less the length within the meet distance of the other
//   outline, less MarginLength per crossing, above 5 % + MarginRatio;
// - two objects whose outlines lie within 3 % of each other in length are
//   equal; random shapes never are;
// - common areas come back with vertices truncated to integers: every
//   decided area lies far from its threshold;
// - outlines in special position (a vertex within a unit of the other
//   outline) take the clipping's jittered retries; such input is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "geometry/Line.h"
#include "geometry/Region.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "support/GeosOracle.h"
#include "support/PairObjects.h"

namespace {

constexpr double MarginDistance = 2.0;
constexpr double MarginArea = 200.0;
constexpr double MarginRatio = 0.03;
constexpr double MarginLength = 25.0;
// The pen width of a kernel: its buffer reaches this far on either side.
constexpr int KernelPen = 8;

class Geos : public GeosContext {
public:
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
    Geom Boundary(const GEOSGeometry* a) const { return Wrap(GEOSBoundary_r(m_Ctx, a)); }
    Geom Buffer(const GEOSGeometry* a, double width) const { return Wrap(GEOSBuffer_r(m_Ctx, a, width, 8)); }
    bool IsValid(const GEOSGeometry* g) const { return GEOSisValid_r(m_Ctx, g) == 1; }
    double Length(const GEOSGeometry* g) const {
        double l = 0;
        GEOSLength_r(m_Ctx, g, &l);
        return l;
    }
    bool Contains(const GEOSGeometry* a, const GEOSGeometry* b) const {
        return GEOSContains_r(m_Ctx, a, b) == 1;
    }
    bool Relate(const GEOSGeometry* a, const GEOSGeometry* b, const char* pattern) const {
        return GEOSRelatePattern_r(m_Ctx, a, b, pattern) == 1;
    }
    // The areas of the polygon pieces of g.
    std::vector<double> PieceAreas(const GEOSGeometry* g) const {
        std::vector<double> out;
        for (int i = 0; i < GEOSGetNumGeometries_r(m_Ctx, g); ++i) {
            const GEOSGeometry* part = GEOSGetGeometryN_r(m_Ctx, g, i);
            if (GEOSGeomTypeId_r(m_Ctx, part) == GEOS_POLYGON && Area(part) > 0) out.push_back(Area(part));
        }
        return out;
    }
    int PointCount(const GEOSGeometry* g) const { return GEOSGetNumGeometries_r(m_Ctx, g); }
    Geom Union(const GEOSGeometry* a, const GEOSGeometry* b) const { return Wrap(GEOSUnion_r(m_Ctx, a, b)); }

    // The topology code of polygon a to polygon b by the DE-9IM matrix.
    int Code(const GEOSGeometry* a, const GEOSGeometry* b) const {
        if (Relate(a, b, "FF*FF****")) return TopoDisjoint;
        if (Relate(a, b, "T*F**FFF*")) return TopoEqual;
        if (Relate(a, b, "T*F**F***")) return Relate(a, b, "****F****") ? TopoContainedBy : TopoCoveredBy;
        if (Relate(a, b, "T*****FF*")) return Relate(a, b, "****F****") ? TopoContains : TopoCovers;
        if (Relate(a, b, "T*T***T**")) return TopoOverlap;
        return TopoMeet;
    }
};

std::vector<CPoint> RandomStar(std::mt19937& rng, int cx, int cy, int rmin, int rmax) {
    std::uniform_int_distribution<int> angle(0, 35999);
    std::vector<int> angles;
    const int n = std::uniform_int_distribution<int>(5, 30)(rng);
    for (int i = 0; i < n; ++i)
        angles.push_back(angle(rng));
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    const int r = std::uniform_int_distribution<int>(rmin, rmax)(rng);
    std::uniform_int_distribution<int> radius(r / 2, r);
    std::vector<CPoint> pts;
    for (int a : angles) {
        const double t = a * Pi / 18000.0;
        const double d = radius(rng);
        pts.push_back({cx + static_cast<int>(std::lround(d * std::cos(t))),
                       cy + static_cast<int>(std::lround(d * std::sin(t)))});
    }
    if (rng() % 2) std::reverse(pts.begin(), pts.end());
    pts.push_back(pts.front());
    return pts;
}

// A polyline wandering from (x, y) with steps of minStep to maxStep units,
// turning by up to 40 degrees at each vertex.
std::vector<CPoint> RandomKernel(std::mt19937& rng, int x, int y, int minStep, int maxStep) {
    const int n = std::uniform_int_distribution<int>(4, 9)(rng);
    double heading = std::uniform_real_distribution<double>(0, 2 * Pi)(rng);
    std::vector<CPoint> pts{{x, y}};
    double px = x, py = y;
    for (int i = 1; i < n; ++i) {
        heading += std::uniform_real_distribution<double>(-0.7, 0.7)(rng);
        const double step = std::uniform_int_distribution<int>(minStep, maxStep)(rng);
        px += step * std::cos(heading);
        py += step * std::sin(heading);
        pts.push_back({static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))});
    }
    return pts;
}

// One object of the test and its GEOS polygon (a line object's buffer).
struct TestObject {
    std::unique_ptr<CSObject> object;
    std::vector<CPoint> outline;
    std::vector<CPoint> kernel; // line objects
};

TestObject RegionObject(const std::vector<CPoint>& ring) {
    return {PairObjects::RegionObject(ring), ring, {}};
}

TestObject LineObject(const std::vector<CPoint>& kernel) {
    TestObject t{PairObjects::LineObject(kernel, KernelPen), {}, kernel};
    const CPointList& buffer = t.object->m_Kernels.front().GetBuffer();
    t.outline.assign(buffer.begin(), buffer.end());
    return t;
}

class TopologyOracle : public ::testing::Test {
protected:
    void SetUp() override {
        UtcTime t;
        t.year = 2026;
        Clock::SetFixedUtc(t);
    }
    void TearDown() override { Clock::SetFixedUtc(std::nullopt); }

    // No vertex of either outline (or of a kernel) within a unit of the
    // other outline.
    bool InGeneralPosition(const TestObject& a, const TestObject& b, const GEOSGeometry* ga,
                           const GEOSGeometry* gb) const {
        auto clear = [&](const std::vector<CPoint>& pts, const GEOSGeometry* other) {
            const auto boundary = geos.Boundary(other);
            for (const CPoint& q : pts)
                if (geos.Distance(geos.Point(q.x, q.y).get(), boundary.get()) < 1.0) return false;
            return true;
        };
        return clear(a.outline, gb) && clear(b.outline, ga) && clear(a.kernel, gb) && clear(b.kernel, ga);
    }

    // The code GEOS gives when no tolerance decides the pair, else -1.
    int DecidedCode(const TestObject& a, const TestObject& b, const GEOSGeometry* ga,
                    const GEOSGeometry* gb) {
        const CPendrixApp& app = GetPendrixApp();
        const int code = geos.Code(ga, gb);
        const auto boundaryA = geos.Boundary(ga), boundaryB = geos.Boundary(gb);
        const double gap = geos.Distance(boundaryA.get(), boundaryB.get());
        switch (code) {
        case TopoDisjoint:
            return geos.Distance(ga, gb) > app.Settings().max_MeetDistance + MarginDistance ? code : -1;
        case TopoContains:
        case TopoContainedBy:
            return gap > app.Settings().max_MeetDistance + MarginDistance ? code : -1;
        case TopoOverlap:
            break;
        default:
            return -1;
        }
        const auto common = geos.Intersection(ga, gb);
        const double total = geos.Area(common.get());
        for (double piece : geos.PieceAreas(common.get()))
            if (piece <= app.Settings().MeetTolerance + MarginArea) return -1;
        if (total / std::min(geos.Area(ga), geos.Area(gb)) <= app.Settings().MeetRelTolerance + MarginRatio) return -1;
        for (const GEOSGeometry* g : {ga, gb}) {
            const double area = geos.Area(g);
            if (area - total <= app.Settings().MeetTolerance + MarginArea) return -1;
            if ((area - total) / area <= app.Settings().MeetRelTolerance + MarginRatio) return -1;
        }
        const TestObject* line = !a.kernel.empty() ? &a : (!b.kernel.empty() ? &b : nullptr);
        if (line) {
            const GEOSGeometry* region = line == &a ? gb : ga;
            const auto regionBoundary = geos.Boundary(region);
            const auto kernel = geos.LineString(line->kernel);
            const double length = geos.Length(kernel.get());
            double inside = 0;
            for (size_t i = 1; i < line->kernel.size(); ++i) {
                const CPoint p = line->kernel[i - 1], q = line->kernel[i];
                if (geos.Contains(region, geos.Point(p.x, p.y).get()) &&
                    geos.Contains(region, geos.Point(q.x, q.y).get()))
                    inside += std::hypot(q.x - p.x, q.y - p.y);
            }
            // The outlines' lengths within the meet distance of each other.
            const double meet = app.Settings().m_MinMeetDistance;
            const auto nearKernel = geos.Buffer(kernel.get(), meet);
            const auto nearBoundary = geos.Buffer(regionBoundary.get(), meet);
            const double common1 = geos.Length(geos.Intersection(kernel.get(), nearBoundary.get()).get());
            const double common2 =
                geos.Length(geos.Intersection(regionBoundary.get(), nearKernel.get()).get());
            const auto crossings = geos.Intersection(kernel.get(), regionBoundary.get());
            const double slack = MarginLength * geos.PointCount(crossings.get());
            if ((inside - (common1 + common2) / 2 - slack) / length < app.Settings().MeetRelToleranceL + MarginRatio)
                return -1;
        }
        return code;
    }

    Geos geos;
};

TEST_F(TopologyOracle, TopologyAgreesWithGeosRelateWhereNoToleranceDecides) {
    ScopedMessageCapture messages;
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<int> offset(-700, 700), kind(0, 5);
    int byPair[2][8] = {}; // region pairs, line-region pairs

    int total = 0;
    for (int trial = 0; trial < 2500; ++trial) {
        // Pairs of regions, of a line and a region in both orders, and
        // nested pairs: a small shape near the middle of a large one.
        const int k = kind(rng);
        const int cx = 5000, cy = -5000;
        const bool nested = k >= 3;
        const int bx = nested ? cx + offset(rng) / 8 : cx + offset(rng);
        const int by = nested ? cy + offset(rng) / 8 : cy + offset(rng);
        TestObject a, b;
        if (k == 0 || k == 3) {
            a = RegionObject(RandomStar(rng, cx, cy, 300, 700));
            b = RegionObject(RandomStar(rng, bx, by, nested ? 60 : 200, nested ? 200 : 600));
        } else if (k == 1 || k == 4) {
            a = RegionObject(RandomStar(rng, cx, cy, 300, 700));
            b = nested ? LineObject(RandomKernel(rng, bx - 100, by, 20, 50))
                       : LineObject(RandomKernel(rng, bx - 300, by, 80, 160));
        } else {
            a = nested ? LineObject(RandomKernel(rng, cx - 100, cy, 20, 50))
                       : LineObject(RandomKernel(rng, cx - 300, cy, 80, 160));
            b = RegionObject(RandomStar(rng, bx, by, nested ? 500 : 200, nested ? 800 : 600));
        }
        if (trial % 2) std::swap(a, b);
        const auto ga = geos.Polygon(a.outline), gb = geos.Polygon(b.outline);
        if (!geos.IsValid(ga.get()) || !geos.IsValid(gb.get())) continue;
        if (!InGeneralPosition(a, b, ga.get(), gb.get())) continue;
        const int expected = DecidedCode(a, b, ga.get(), gb.get());
        if (expected < 0) continue;

        CSBinRelation rel;
        rel.m_pObjA = a.object.get();
        rel.m_pObjB = b.object.get();
        SCOPED_TRACE("trial " + std::to_string(trial));
        EXPECT_EQ(rel.GetTopologyB(), expected);
        ++byPair[rel.GetPairType() == PairLineRegion][expected];
        ++total;
        if (HasFailure()) return;
    }
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_GE(total, 500);
    // Every decided code, for region pairs and for line-region pairs alike.
    for (int p = 0; p < 2; ++p)
        for (int code : {TopoDisjoint, TopoOverlap, TopoContains, TopoContainedBy})
            EXPECT_GE(byPair[p][code], 50) << (p ? "line-region" : "region-region") << " code " << code;
}

// An object of several regions: a large one and up to three more, apart
// from it or overlapping it, as one-stroke loops and their overshoots leave
// them, each region a star of its own.
TestObject ManyRegionObject(const std::vector<std::vector<CPoint>>& rings) {
    TestObject t{PairObjects::RegionObject(rings.front()), rings.front(), {}};
    CRect& rect = t.object->m_Rect;
    for (size_t k = 1; k < rings.size(); ++k) {
        t.object->m_Regions.push_back(PairObjects::MakeRegion(rings[k]));
        const CRect r = PairObjects::Bounds(rings[k]);
        rect.left = std::min(rect.left, r.left);
        rect.top = std::min(rect.top, r.top);
        rect.right = std::max(rect.right, r.right);
        rect.bottom = std::max(rect.bottom, r.bottom);
    }
    return t;
}

// Seeded sheets, each a host object of one large region or of two to four
// regions with small regions and lines drawn in it: inside one of its
// regions, or across two that overlap. Inside one of an object's regions is
// inside the object: every pair GEOS finds inside the union of the host's
// regions, with the boundaries further apart than the meet distance, is
// contained by (or covered by, where the guest crosses an outline of the
// host inside the host's other region) the host, and the host contains
// (covers) it.
TEST_F(TopologyOracle, ObjectsInsideOneOfAnObjectsRegionsAreInsideTheObject) {
    ScopedMessageCapture messages;
    std::mt19937 rng(20261218);
    std::uniform_int_distribution<int> regions(1, 4), coin(0, 1), angle(0, 35999);
    const double gapNeeded = GetPendrixApp().Settings().max_MeetDistance + MarginDistance;
    int decided = 0, severalRegions = 0, acrossTwo = 0, lines = 0;
    for (int sheet = 0; sheet < 200; ++sheet) {
        const int cx = 6000, cy = -6000;
        std::vector<std::vector<CPoint>> rings{RandomStar(rng, cx, cy, 400, 800)};
        std::vector<CPoint> centres{{cx, cy}};
        const int count = regions(rng);
        for (int k = 1; k < count; ++k) {
            // Apart from the first region, or overlapping it.
            const double t = angle(rng) * Pi / 18000.0;
            const double d = coin(rng) ? 1900 : std::uniform_int_distribution<int>(300, 600)(rng);
            const CPoint c(cx + static_cast<int>(std::lround(d * std::cos(t))),
                           cy + static_cast<int>(std::lround(d * std::sin(t))));
            rings.push_back(RandomStar(rng, c.x, c.y, 250, 500));
            centres.push_back(c);
        }
        TestObject host = ManyRegionObject(rings);
        auto hostShape = geos.Polygon(rings.front());
        bool valid = geos.IsValid(hostShape.get());
        for (size_t k = 1; k < rings.size() && valid; ++k) {
            auto ring = geos.Polygon(rings[k]);
            valid = geos.IsValid(ring.get());
            if (valid) hostShape = geos.Union(hostShape.get(), ring.get());
        }
        if (!valid) continue;
        const auto hostBoundary = geos.Boundary(hostShape.get());

        for (int g = 0; g < 6; ++g) {
            // Near the middle of one region, or between two that overlap.
            const size_t k = std::uniform_int_distribution<size_t>(0, rings.size() - 1)(rng);
            CPoint at = centres[k];
            if (k > 0 && coin(rng)) at = CPoint((centres[0].x + at.x) / 2, (centres[0].y + at.y) / 2);
            at.x += std::uniform_int_distribution<int>(-80, 80)(rng);
            at.y += std::uniform_int_distribution<int>(-80, 80)(rng);
            const bool line = coin(rng) == 1;
            TestObject guest = line ? LineObject(RandomKernel(rng, at.x - 60, at.y, 15, 35))
                                    : RegionObject(RandomStar(rng, at.x, at.y, 40, 150));
            const auto guestShape = geos.Polygon(guest.outline);
            if (!geos.IsValid(guestShape.get()) || !geos.Contains(hostShape.get(), guestShape.get())) continue;
            const auto guestBoundary = geos.Boundary(guestShape.get());
            if (geos.Distance(guestBoundary.get(), hostBoundary.get()) <= gapNeeded) continue;
            // Inside the object but not inside every one of its regions.
            bool inEvery = true, inOne = false;
            for (const auto& r : rings) {
                const bool in = geos.Contains(geos.Polygon(r).get(), guestShape.get());
                inEvery = inEvery && in;
                inOne = inOne || in;
            }
            for (int order = 0; order < 2; ++order) {
                CSBinRelation rel;
                rel.m_pObjA = order == 0 ? guest.object.get() : host.object.get();
                rel.m_pObjB = order == 0 ? host.object.get() : guest.object.get();
                const int code = rel.GetTopologyB();
                SCOPED_TRACE("sheet " + std::to_string(sheet) + " guest " + std::to_string(g) + " order " +
                             std::to_string(order));
                if (order == 0)
                    EXPECT_TRUE(code == TopoContainedBy || code == TopoCoveredBy) << "code " << code;
                else
                    EXPECT_TRUE(code == TopoContains || code == TopoCovers) << "code " << code;
            }
            ++decided;
            if (!inEvery) ++severalRegions;
            if (!inOne) ++acrossTwo;
            if (line) ++lines;
            if (HasFailure()) return;
        }
    }
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_GE(decided, 400);
    EXPECT_GE(severalRegions, 200);
    EXPECT_GE(acrossTwo, 10);
    EXPECT_GE(lines, 100);
}

} // namespace
