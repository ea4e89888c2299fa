// The direction relations of a pair of objects: the interval position of B
// against A on each axis and the direction matrices of the two objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/Region.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "relations/RelationMetric.h"
#include "support/GeosOracle.h"
#include "support/SketchPen.h"

namespace {

// An object of the given type whose element rectangle is rect: it has no
// elements, so the rectangle it keeps is the one it answers.
std::unique_ptr<CSObject> WithElementRect(int type, const CRect& rect) {
    auto o = std::make_unique<CSObject>();
    o->m_Type = type;
    if (type == ObjRegion) o->m_RegionRect = rect;
    if (type == ObjLine) o->m_OutlineRect = rect;
    return o;
}

// A rectangle spanning [x0, x1] across and [d0, d1] in depth below the
// sketch's top edge.
CRect Spans(int x0, int x1, int d0, int d1) {
    return CRect(x0, -d1, x1, -d0);
}

// Allen's thirteen relations of B = [h, e] against A = [f, g], read from the
// zones B's two ends fall in: 0 before f, 1 at f, 2 between f and g, 3 at g,
// 4 after g. An end at both of A's ends (a point A) counts as at f. Where a
// degenerate interval has more than one name the earlier row of the
// position list holds: a point B at A's start meets it (2), one at A's end
// finishes it (10).
int AllenPosition(int f, int g, int h, int e) {
    if (f == g) {
        if (e < f) return 1;
        if (e == f) return 2;
        return h < f ? 6 : h == f ? 9 : 13;
    }
    auto zone = [&](int x) { return x < f ? 0 : x == f ? 1 : x < g ? 2 : x == g ? 3 : 4; };
    static constexpr int Table[5][5] = {
        // B's end in zone: 0  1  2  3   4
        {1, 2, 3, 4, 6},   // B starts before A
        {0, 2, 5, 7, 9},   // at A's start
        {0, 0, 8, 10, 11}, // inside A
        {0, 0, 0, 10, 12}, // at A's end
        {0, 0, 0, 0, 13},  // after A
    };
    return Table[zone(h)][zone(e)];
}

TEST(DirectionTest, IntervalPositionsOfTheEdgeCases) {
    struct Row {
        const char* name;
        int a0, a1, b0, b1; // A's and B's interval
        int expected;
    };
    const Row rows[] = {
        {"B wholly after A", 10, 20, 30, 40, 13},
        {"B wholly before A", 30, 40, 10, 20, 1},
        {"B starts where A ends", 0, 10, 10, 20, 12},
        {"B ends where A starts", 10, 20, 0, 10, 2},
        {"identical", 10, 20, 10, 20, 7},
        {"B inside A", 0, 30, 10, 20, 8},
        {"B contains A", 10, 20, 0, 30, 6},
        {"a point B at A's start", 10, 20, 10, 10, 2},
        {"a point B at A's end", 10, 20, 20, 20, 10},
        {"a point A inside B", 15, 15, 10, 20, 6},
    };
    ScopedMessageCapture messages;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Down the sketch on the vertical axis (depth below the top edge,
        // B south of A is after it), and across on the horizontal one.
        auto a = WithElementRect(ObjRegion, Spans(r.a0, r.a1, r.a0, r.a1));
        auto b = WithElementRect(ObjRegion, Spans(r.b0, r.b1, r.b0, r.b1));
        CSBinRelation rel;
        rel.m_pObjA = a.get();
        rel.m_pObjB = b.get();
        rel.GetDirPosition();
        EXPECT_EQ(rel.DirPos0, r.expected);
        EXPECT_EQ(rel.DirPos1, r.expected);
        EXPECT_EQ(rel.InverseDirPos(rel.DirPos0), 14 - r.expected);
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(DirectionTest, PositionsAgreeWithAllensRelationsOnRandomIntervals) {
    std::mt19937 rng(20240615);
    auto interval = [&](int& lo, int& hi) {
        lo = static_cast<int>(rng() % 13);
        hi = static_cast<int>(rng() % 13);
        if (lo > hi) std::swap(lo, hi);
    };
    std::array<int, 14> seenAcross{}, seenDown{};
    ScopedMessageCapture messages;
    for (int k = 0; k < 10000; ++k) {
        int ax0, ax1, ad0, ad1, bx0, bx1, bd0, bd1;
        interval(ax0, ax1);
        interval(ad0, ad1);
        interval(bx0, bx1);
        interval(bd0, bd1);
        const int type = k % 2 ? ObjRegion : ObjLine;
        auto a = WithElementRect(type, Spans(ax0, ax1, ad0, ad1));
        auto b = WithElementRect(ObjRegion, Spans(bx0, bx1, bd0, bd1));
        CSBinRelation rel;
        rel.m_pObjA = a.get();
        rel.m_pObjB = b.get();
        rel.GetDirPosition();
        const int across = AllenPosition(ax0, ax1, bx0, bx1);
        const int down = AllenPosition(ad0, ad1, bd0, bd1);
        ASSERT_EQ(rel.DirPos1, across) << "A [" << ax0 << ", " << ax1 << "] B [" << bx0 << ", " << bx1 << "]";
        ASSERT_EQ(rel.DirPos0, down) << "A [" << ad0 << ", " << ad1 << "] B [" << bd0 << ", " << bd1 << "]";
        ++seenAcross[across];
        ++seenDown[down];
    }
    for (int p = 1; p <= 13; ++p) {
        EXPECT_GT(seenAcross[p], 0) << p;
        EXPECT_GT(seenDown[p], 0) << p;
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(DirectionTest, InverseOfAPosition) {
    ScopedMessageCapture messages;
    CSBinRelation rel;
    EXPECT_EQ(rel.InverseDirPos(3), 11);
    for (int p = 1; p <= 13; ++p)
        EXPECT_EQ(rel.InverseDirPos(p), 14 - p);
    EXPECT_TRUE(messages.Texts().empty());
    for (int p : {0, 14, -1}) {
        messages.Clear();
        EXPECT_EQ(rel.InverseDirPos(p), 0);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Error in CSBinRelation::InverseDirPos()\nUnexpected case"});
    }
}

double CellSum(const DirectionMatrix& m) {
    double s = 0;
    for (const auto& column : m)
        for (double c : column)
            s += c;
    return s;
}

// Pairs drawn with the pen: B lies wholly in one tile around A's rectangle,
// which is A's region or outline rectangle widened by 20 and the pen.
TEST(DirectionTest, AnObjectWhollyInOneTileHasAllOfItsShareThere) {
    struct Row {
        const char* name;
        std::function<std::pair<CSObject*, CSObject*>(PenDocument&)> draw;
        int pairType;
        int column, row; // B's tile around A
        int dirPos0, dirPos1;
    };
    const Row rows[] = {
        {"region east of a region",
         [](PenDocument& s) {
             return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Rect({2000, -1100}, {2300, -1300})};
         },
         1, 2, 1, 8, 13},
        {"region north of a region",
         [](PenDocument& s) {
             return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Rect({1100, -400}, {1300, -700})};
         },
         1, 1, 0, 1, 8},
        {"line south-west of a line",
         [](PenDocument& s) {
             return std::pair{s.Line({{2000, -1000}, {2600, -1100}}), s.Line({{1000, -1600}, {1500, -1900}})};
         },
         2, 0, 2, 13, 1},
        {"line east of a region",
         [](PenDocument& s) {
             return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Line({{1600, -1100}, {2200, -1300}})};
         },
         4, 2, 1, 8, 13},
        {"region west of a line",
         [](PenDocument& s) {
             return std::pair{s.Line({{2000, -1000}, {2000, -1600}}), s.Circle({1300, -1300}, 150)};
         },
         4, 0, 1, 8, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PenDocument sketch;
        auto [a, b] = r.draw(sketch);
        ASSERT_TRUE(a && b && a != b);
        sketch.Prepare(a, b);
        CSBinRelation rel;
        rel.m_pObjA = a;
        rel.m_pObjB = b;
        ASSERT_EQ(rel.GetPairType(), r.pairType);
        rel.GetDirections();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(rel.DMA[i][j], i == r.column && j == r.row ? 1.0 : 0.0, 1e-12) << i << " " << j;
        // A seen from B spreads over the tiles on the opposite side.
        EXPECT_NEAR(CellSum(rel.DMB), 1.0, 1e-9);
        EXPECT_EQ(rel.DMB[r.column][r.row], 0.0);
        EXPECT_GT(rel.DMB[2 - r.column][2 - r.row], 0.0);
        EXPECT_EQ(rel.DirPos0, r.dirPos0);
        EXPECT_EQ(rel.DirPos1, r.dirPos1);
        for (const std::string& t : sketch.messages.Texts())
            ADD_FAILURE() << "message: " << t;
    }
}

TEST(DirectionTest, DirectionsAreComputedOnceWhileTheMatrixHasShares) {
    PenDocument sketch;
    CSObject* a = sketch.Rect({1000, -1000}, {1400, -1400});
    CSObject* b = sketch.Rect({1300, -1300}, {1800, -1700});
    sketch.Prepare(a, b);
    CSBinRelation rel;
    rel.m_pObjA = a;
    rel.m_pObjB = b;
    rel.GetDirections();
    const DirectionMatrix dma = rel.DMA, dmb = rel.DMB;
    EXPECT_NEAR(rel.GetDirMatrixSum(), 1.0, 1e-9);
    EXPECT_GT(rel.DMA[1][1], 0.0); // B overlaps A's rectangle
    EXPECT_GT(rel.DMA[2][2], rel.DMA[1][1]);
    rel.DirPos0 = rel.DirPos1 = 0;
    b->m_Regions.clear();
    rel.GetDirections();
    EXPECT_EQ(rel.DMA, dma);
    EXPECT_EQ(rel.DMB, dmb);
    EXPECT_EQ(rel.DirPos0, 0);
    rel.ResetDirections();
    rel.GetDirections();
    EXPECT_NE(rel.DirPos0, 0);
    EXPECT_TRUE(sketch.messages.Texts().empty());
}

TEST(DirectionTest, ALineWithoutKernelLengthGivesEveryCellTheSameShare) {
    PenDocument sketch;
    CSObject* a = sketch.Rect({1000, -1000}, {1400, -1400});
    CSObject* b = sketch.Line({{1600, -1100}, {2200, -1300}});
    sketch.Prepare(a, b);
    ASSERT_EQ(b->m_Type, ObjLine);
    b->m_Kernels.clear();
    CSBinRelation rel;
    rel.m_pObjA = a;
    rel.m_pObjB = b;
    rel.GetDirections();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(rel.DMA[i][j], 0.111);
    EXPECT_NEAR(CellSum(rel.DMB), 1.0, 1e-9);
    EXPECT_EQ(rel.DirPos1, 13);
    EXPECT_TRUE(sketch.messages.Texts().empty());
}

TEST(DirectionTest, PointPairsHavePositionsOnly) {
    PenDocument sketch;
    CSObject* region = sketch.Rect({1000, -1000}, {1400, -1400});
    CSObject* line = sketch.Line({{1600, -1100}, {2200, -1300}});
    sketch.Prepare(region, line);
    CSObject point, other;
    point.m_Type = ObjPoint;
    other.m_Type = ObjPoint;
    struct Row {
        CSObject* a;
        CSObject* b;
        int pairType;
        int dirPos0, dirPos1;
    };
    // A point object has no elements: its rectangle is the empty one at the
    // sketch's corner, which lies before every other object.
    const Row rows[] = {{&point, &other, 3, 2, 2},
                        {line, &point, 5, 1, 1},
                        {region, &point, 6, 1, 1},
                        {&point, region, 6, 13, 13}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pairType);
        CSBinRelation rel;
        rel.m_pObjA = r.a;
        rel.m_pObjB = r.b;
        ASSERT_EQ(rel.GetPairType(), r.pairType);
        rel.GetDirections();
        EXPECT_EQ(rel.DMA, DirectionMatrix{});
        EXPECT_EQ(rel.DMB, DirectionMatrix{});
        EXPECT_EQ(rel.DirPos0, r.dirPos0);
        EXPECT_EQ(rel.DirPos1, r.dirPos1);
        // The matrices stay empty, so the positions are worked out again.
        rel.DirPos0 = rel.DirPos1 = 0;
        rel.GetDirections();
        EXPECT_EQ(rel.DirPos0, r.dirPos0);
    }
    EXPECT_TRUE(sketch.messages.Texts().empty());
}

TEST(DirectionTest, AMissingObjectIsReported) {
    ScopedMessageCapture messages;
    CSObject a;
    a.m_Type = ObjRegion;
    CSBinRelation rel;
    rel.m_pObjA = &a;
    rel.GetDirections();
    rel.GetDirPosition();
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Error in CSBinRelation::GetDirections()\n one Obj ptr is NULL!"});
    EXPECT_EQ(rel.DirPos0, 0);
    EXPECT_EQ(rel.DirPos1, 0);
    EXPECT_EQ(rel.DMA, DirectionMatrix{});
}

// ---- cross-check of the region matrices against GEOS ----

struct IntPt {
    int x, y;
};

// Star-shaped around (cx, cy): sorted distinct angles with random radii give
// a simple outline before rounding; GEOS validity weeds out the rare
// rounding accident.
std::vector<IntPt> RandomStar(std::mt19937& rng, int cx, int cy, int rmin, int rmax) {
    auto uniform = [&](int lo, int hi) {
        return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1));
    };
    const int n = uniform(3, 24);
    std::vector<int> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(uniform(0, 35999));
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    const int r1 = uniform(rmin, rmax);
    std::vector<IntPt> pts;
    for (int a : angles) {
        const double t = a * 3.14159265358979323846 / 18000.0;
        const double r = uniform(r1 / 3, r1);
        pts.push_back({cx + static_cast<int>(std::lround(r * std::cos(t))),
                       cy + static_cast<int>(std::lround(r * std::sin(t)))});
    }
    if (rng() % 2) std::reverse(pts.begin(), pts.end());
    return pts;
}

std::unique_ptr<CSObject> RegionObject(const std::vector<IntPt>& ring) {
    auto o = std::make_unique<CSObject>();
    o->m_Type = ObjRegion;
    CSRegion r;
    for (const IntPt& p : ring)
        r.AddPoint(CPoint(p.x, p.y));
    r.AddPoint(CPoint(ring.front().x, ring.front().y));
    r.SetPointMark(true);
    r.UpdatePointArray();
    o->m_Rect = r.GetBoundingRect();
    o->m_Regions.push_back(std::move(r));
    return o;
}

class Geos : public GeosContext {
public:
    Geom Polygon(const std::vector<IntPt>& ring) const {
        const unsigned n = static_cast<unsigned>(ring.size());
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_Ctx, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i)
            GEOSCoordSeq_setXY_r(m_Ctx, seq, i, ring[i % n].x, ring[i % n].y);
        return Wrap(GEOSGeom_createPolygon_r(m_Ctx, GEOSGeom_createLinearRing_r(m_Ctx, seq), nullptr, 0));
    }
    Geom Box(double x0, double y0, double x1, double y1) const {
        return Polygon({{static_cast<int>(x0), static_cast<int>(y0)},
                        {static_cast<int>(x1), static_cast<int>(y0)},
                        {static_cast<int>(x1), static_cast<int>(y1)},
                        {static_cast<int>(x0), static_cast<int>(y1)}});
    }
    bool IsValid(const GEOSGeometry* g) const { return GEOSisValid_r(m_Ctx, g) == 1; }
    // The area of the common part of a and b; with truncate, of its pieces
    // with every vertex truncated toward zero, as clipped regions take their
    // points back from the double-precision polygons.
    double IntersectionArea(const GEOSGeometry* a, const GEOSGeometry* b, bool truncate) const {
        Geom common = Wrap(GEOSIntersection_r(m_Ctx, a, b));
        if (!common) return 0.0;
        if (!truncate) return Area(common.get());
        double sum = 0;
        for (int k = 0; k < GEOSGetNumGeometries_r(m_Ctx, common.get()); ++k) {
            const GEOSGeometry* piece = GEOSGetGeometryN_r(m_Ctx, common.get(), k);
            if (GEOSGeomTypeId_r(m_Ctx, piece) != GEOS_POLYGON || GEOSisEmpty_r(m_Ctx, piece)) continue;
            const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(m_Ctx, GEOSGetExteriorRing_r(m_Ctx, piece));
            unsigned n = 0;
            GEOSCoordSeq_getSize_r(m_Ctx, seq, &n);
            double twice = 0, px = 0, py = 0;
            for (unsigned i = 0; i < n; ++i) {
                double x = 0, y = 0;
                GEOSCoordSeq_getXY_r(m_Ctx, seq, i, &x, &y);
                x = std::trunc(x);
                y = std::trunc(y);
                if (i > 0) twice += px * y - x * py;
                px = x;
                py = y;
            }
            sum += std::fabs(twice) / 2;
        }
        return sum;
    }

    // B's shares of the nine tiles around rect, [column][row].
    DirectionMatrix Shares(const CRect& rect, const GEOSGeometry* b, bool truncate) const {
        const int xs[4] = {0, rect.left, rect.right, 32767};
        const int ys[4] = {0, rect.bottom, rect.top, -32767};
        double area[3][3], total = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                area[i][j] = IntersectionArea(Box(xs[i], ys[j], xs[i + 1], ys[j + 1]).get(), b, truncate);
                total += area[i][j];
            }
        DirectionMatrix m{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = area[i][j] / total;
        return m;
    }
};

// B's region clipped by GEOS with each of the nine tiles of A's rectangle,
// and A's with B's, on seeded random star-shaped regions of 100 to 2000
// units' radius. The clipped regions take their points back truncated toward
// zero, which moves the boundary between two tiles by up to a unit (cells
// then differ by up to about 0.005 on small regions); the GEOS pieces are
// measured with their vertices truncated the same way. Vertices on the tile
// lines are not avoided.
TEST(DirectionTest, RegionMatricesAgreeWithGeosClippingByTheNineTiles) {
    Geos geos;
    std::mt19937 rng(15);
    auto uniform = [&](int lo, int hi) {
        return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1));
    };
    ScopedFixedClock clock;
    ScopedMessageCapture messages;
    double worst = 0, worstRaw = 0;
    int pairs = 0;
    while (pairs < 1000) {
        const int cx = uniform(3500, 6500), cy = uniform(-6500, -3500);
        const std::vector<IntPt> ringA = RandomStar(rng, cx, cy, 300, 1500);
        const std::vector<IntPt> ringB =
            RandomStar(rng, cx + uniform(-2500, 2500), cy + uniform(-2500, 2500), 300, 2000);
        GeosContext::Geom ga = geos.Polygon(ringA), gb = geos.Polygon(ringB);
        if (!geos.IsValid(ga.get()) || !geos.IsValid(gb.get())) continue;
        auto a = RegionObject(ringA), b = RegionObject(ringB);
        const CRect rectA = a->GetRegionRect(), rectB = b->GetRegionRect();
        ++pairs;

        CSBinRelation rel;
        rel.m_pObjA = a.get();
        rel.m_pObjB = b.get();
        rel.GetDirections();
        const DirectionMatrix dma = geos.Shares(rectA, gb.get(), true);
        const DirectionMatrix dmb = geos.Shares(rectB, ga.get(), true);
        const DirectionMatrix rawA = geos.Shares(rectA, gb.get(), false);
        const DirectionMatrix rawB = geos.Shares(rectB, ga.get(), false);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                worst = std::max(
                    {worst, std::fabs(rel.DMA[i][j] - dma[i][j]), std::fabs(rel.DMB[i][j] - dmb[i][j])});
                worstRaw = std::max(
                    {worstRaw, std::fabs(rel.DMA[i][j] - rawA[i][j]), std::fabs(rel.DMB[i][j] - rawB[i][j])});
                ASSERT_NEAR(rel.DMA[i][j], dma[i][j], 0.001) << "pair " << pairs << " cell " << i << " " << j;
                ASSERT_NEAR(rel.DMB[i][j], dmb[i][j], 0.001) << "pair " << pairs << " cell " << i << " " << j;
            }
    }
    RecordProperty("WorstCellDifference", std::to_string(worst));
    RecordProperty("WorstCellDifferenceUntruncated", std::to_string(worstRaw));
    EXPECT_TRUE(messages.Texts().empty());
}

} // namespace
