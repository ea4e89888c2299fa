// The direction matrices against their straightforward form: every one of
// the nine tiles built as a region and the object's regions or kernels
// clipped to it. The program clips only where an object reaches over a
// tile's edge; on pen-drawn sketches, for every pair of objects and for
// rectangles laid on and about each object's own edges, both must give the
// same matrices to the last bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/Line.h"
#include "geometry/Region.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/PairGeometry.h"
#include "relations/Relation.h"
#include "relations/RelationMetric.h"
#include "support/DocTestSupport.h"
#include "support/PairObjects.h"
#include "support/RelatedHandMap.h"
#include "support/SketchPen.h"

namespace {
namespace reference {

CSRegion Tile(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    CSRegion tile;
    tile.AddPoint(CPoint(x0, y0));
    tile.AddPoint(CPoint(x1, y0));
    tile.AddPoint(CPoint(x1, y1));
    tile.AddPoint(CPoint(x0, y1));
    tile.AddPoint(CPoint(x0, y0));
    tile.SetPointMark(true);
    tile.UpdatePointArray();
    return tile;
}

void GetDirectionMatrix(const CRect& rect, CSObject* object, DirectionMatrix& matrix) {
    if (!object || (object->m_Type != ObjRegion && object->m_Type != ObjLine)) return;
    const int32_t xs[4] = {0, std::min(rect.left, rect.right), std::max(rect.left, rect.right), 32767};
    const int32_t ys[4] = {0, std::max(rect.top, rect.bottom), std::min(rect.top, rect.bottom), -32767};
    double measure[3][3] = {};
    double total = 0.0;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            CSRegion tile = Tile(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            double m = 0.0;
            if (object->m_Type == ObjRegion) {
                std::list<CSRegion> parts;
                object->ClipRegions(tile, parts);
                m = GetRegionListArea(&parts);
            } else {
                std::list<CSLine> pieces;
                object->ClipKernels(tile, pieces);
                m = GetLineListLength(&pieces);
            }
            measure[i][j] = m;
            total += m;
        }
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix[i][j] = total > 0 ? measure[i][j] / total : 0.111;
}

} // namespace reference

// Clipping that fails on shared edges retries with vertices moved by a
// random amount seeded from the clock: a fixed clock moves them alike.
struct FixedClock {
    FixedClock() { Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0}); }
    ~FixedClock() { Clock::SetFixedUtc(std::nullopt); }
};

CRect ReferenceRect(CSObject* o) {
    if (o->m_Type == ObjRegion) return o->GetRegionRect();
    if (o->m_Type == ObjLine) return o->GetOutlineRect();
    return CRect();
}

bool Measured(const CSObject* o) {
    return o->m_Type == ObjRegion || o->m_Type == ObjLine;
}

// The cells that differ in their bits, empty when none does.
std::string Differences(const DirectionMatrix& got, const DirectionMatrix& want) {
    std::ostringstream out;
    out.precision(17);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::bit_cast<uint64_t>(got[i][j]) != std::bit_cast<uint64_t>(want[i][j]))
                out << " [" << i << "][" << j << "] " << got[i][j] << " for " << want[i][j];
    return out.str();
}

std::string Describe(const CRect& r) {
    std::ostringstream out;
    out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    return out.str();
}

// Both ways on the same rectangle, from the same starting matrix.
void ExpectSameMatrix(const CRect& rect, CSObject* object, int& compared) {
    DirectionMatrix got{}, want{};
    GetDirectionMatrix(rect, object, got);
    reference::GetDirectionMatrix(rect, object, want);
    EXPECT_EQ(Differences(got, want), "")
        << "object " << object->m_ObjectNumber << " rectangle " << Describe(rect);
    ++compared;
}

// Every relation of a pair with matrices holds those of the reference, to
// the last bit; seen(DMA, DMB) is told each pair's reference matrices.
void ExpectReferenceMatrices(
    CPendrixDoc& doc, const std::function<void(const DirectionMatrix&, const DirectionMatrix&)>& seen) {
    for (CSRelation* r : doc.Network().AllRelations()) {
        if (!r || r->m_RelationKind != RelationBinary) continue;
        auto* pair = static_cast<CSBinRelation*>(r);
        const PairType type = pair->GetPairType();
        if (type != PairRegionRegion && type != PairLineLine && type != PairLineRegion) continue;
        DirectionMatrix dma{}, dmb{};
        reference::GetDirectionMatrix(ReferenceRect(pair->m_pObjA), pair->m_pObjB, dma);
        reference::GetDirectionMatrix(ReferenceRect(pair->m_pObjB), pair->m_pObjA, dmb);
        EXPECT_EQ(Differences(pair->DMA, dma), "")
            << pair->m_pObjA->m_ObjectNumber << " " << pair->m_pObjB->m_ObjectNumber;
        EXPECT_EQ(Differences(pair->DMB, dmb), "")
            << pair->m_pObjA->m_ObjectNumber << " " << pair->m_pObjB->m_ObjectNumber;
        seen(dma, dmb);
    }
}

class DirectionEquivalence : public testing::Test {
protected:
    void SetUp() override {
        GetSettings().m_SaveOnExit = 0;
        m_Doc.AttachViews(&m_Views);
    }
    void TearDown() override { m_Doc.AttachViews(nullptr); }

    // The benchmark's sketch: its seeds and pen.
    void DrawSketch(int count, uint32_t penSeed, uint32_t layoutSeed) {
        SketchPen sketch(m_Doc, penSeed);
        sketch.synth.jitter = 1;
        DrawMixedSketch(sketch, count, layoutSeed);
        sketch.Finish();
        m_Doc.OnUpdateAllObjects();
        m_Doc.NumberObjects();
    }

    std::vector<CSObject*> MeasuredObjects() {
        std::vector<CSObject*> out;
        for (const auto& o : m_Doc.Sketch().Objects())
            if (Measured(o.get())) out.push_back(o.get());
        return out;
    }

    FixedClock m_Clock;
    ScopedAppFolder m_Folder;
    ScopedMessageCapture m_Messages;
    CPendrixDoc m_Doc;
    FakeViews m_Views;
};

TEST_F(DirectionEquivalence, EveryPairOfTheBenchmarkSketch) {
    DrawSketch(100, 17, 5);
    const std::vector<CSObject*> objects = MeasuredObjects();
    ASSERT_GT(objects.size(), 60u);
    int compared = 0;
    for (CSObject* a : objects)
        for (CSObject* b : objects)
            if (a != b) ExpectSameMatrix(ReferenceRect(a), b, compared);
    EXPECT_GT(compared, 3600);
}

TEST_F(DirectionEquivalence, RectanglesOnAndAboutAnObjectsEdges) {
    // Rectangles whose edges fall on each region's or kernel's own box, a step to either
    // side, and about the reach of the clipping's retries, in every
    // combination of the four edges; then random ones about the object.
    DrawSketch(40, 3, 7);
    std::mt19937 random(23);
    const std::vector<CSObject*> objects = MeasuredObjects();
    ASSERT_GT(objects.size(), 25u);
    const int offsets[] = {-400, -13, -12, -11, -1, 0, 1, 11, 12, 13, 400};
    int compared = 0;
    for (CSObject* o : objects) {
        std::vector<CRect> boxes{o->m_Rect.NormalizedCopy()};
        for (CSRegion& r : o->m_Regions) {
            r.m_Rect = CRect();
            CRect box = r.GetBoundingRect();
            box.InflateRect(-20, -20);
            boxes.push_back(box);
        }
        for (CSLine& k : o->m_Kernels) {
            if (k.m_PointList.empty()) continue;
            CRect box(k.m_PointList.front().Pt(), k.m_PointList.front().Pt());
            for (const PPoint& p : k.m_PointList)
                box.UnionRect(box, CRect(p.Pt(), CPoint(p.X + 1, p.Y + 1)));
            box.right -= 1;
            box.bottom -= 1;
            boxes.push_back(box);
        }
        for (const CRect& box : boxes) {
            auto pick = [&]() { return offsets[std::uniform_int_distribution<int>(0, 10)(random)]; };
            for (int k = 0; k < 24; ++k) {
                // One rectangle edge on, near or far from each box edge, the
                // other edges either inside or outside the box.
                const CRect rect(box.left + pick(), box.top + pick(), box.right + pick(),
                                 box.bottom + pick());
                ExpectSameMatrix(rect, o, compared);
            }
            const int w = std::max<int>(1, box.Width());
            const int h = std::max<int>(1, box.Height());
            for (int k = 0; k < 12; ++k) {
                auto around = [&](int lo, int span) {
                    return std::uniform_int_distribution<int>(lo - span / 2, lo + span + span / 2)(random);
                };
                const CRect rect(around(box.left, w), around(box.top, h), around(box.left, w),
                                 around(box.top, h));
                ExpectSameMatrix(rect, o, compared);
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

TEST_F(DirectionEquivalence, ManyRandomPenDrawnPairs) {
    // Two objects each, drawn close together at random so that one reaches
    // over the other's rectangle in all manner of ways.
    std::mt19937 random(41);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int compared = 0;
    for (int round = 0; round < 60; ++round) {
        CPendrixDoc doc;
        SketchPen sketch(doc, static_cast<uint32_t>(round + 1));
        for (int k = 0; k < 2; ++k) {
            const int x = in(1000, 1800);
            const int y = -in(1000, 1800);
            const int size = in(150, 900);
            switch (in(0, 3)) {
            case 0:
                sketch.Rect({x, y}, {x + size, y - in(150, 900)}, k == 1);
                break;
            case 1:
                sketch.Circle({x, y}, size / 2, k == 1);
                break;
            case 2:
                sketch.Line({{x, y}, {x + size, y - in(-400, 400)}, {x + in(0, size), y - size}}, k == 1);
                break;
            default:
                sketch.Road({x, y}, {x + size, y - in(-300, 300)}, in(40, 120));
                break;
            }
        }
        sketch.Finish();
        doc.OnUpdateAllObjects();
        doc.NumberObjects();
        std::vector<CSObject*> objects;
        for (const auto& o : doc.Sketch().Objects())
            if (Measured(o.get())) objects.push_back(o.get());
        for (CSObject* a : objects)
            for (CSObject* b : objects)
                if (a != b) ExpectSameMatrix(ReferenceRect(a), b, compared);
    }
    EXPECT_GT(compared, 80);
}

TEST_F(DirectionEquivalence, TheRelationsOfTheBenchmarkSketchHoldTheMatrices) {
    DrawSketch(100, 17, 5);
    m_Doc.ProcessRelations();
    int checked = 0;
    ExpectReferenceMatrices(m_Doc, [&](const DirectionMatrix&, const DirectionMatrix&) { ++checked; });
    EXPECT_GT(checked, 3000);
}

// Outlines that cross themselves, open ones and flat ones, each in one tile
// of grids laid far from it, beside it and about it: in one tile the
// matrix is decided without clipping only where each outline bounds its
// own area; these are clipped, and must give the clipping's matrix.
TEST(DirectionEquivalenceOfOddOutlines, InOneTileOrOverSeveralTheyGiveTheClippingsMatrix) {
    FixedClock clock;
    ScopedMessageCapture messages;
    const CPoint c(8000, -8000);
    auto at = [&](std::vector<CPoint> ring) {
        for (CPoint& p : ring)
            p = CPoint(p.x + c.x, p.y + c.y);
        return ring;
    };
    const std::vector<std::vector<CPoint>> rings = {
        at({{0, 0}, {400, 300}, {400, 0}, {0, 300}, {0, 0}}), // a bow tie
        at({{0, 0},
            {300, 0},
            {300, 300},
            {150, 300},
            {150, -200},
            {-100, -200},
            {-100, 100},
            {0, 0}}),                                                   // a close past its start
        at({{0, 0}, {500, 0}, {500, 400}, {0, 400}, {0, 0}, {500, 0}}), // closed and running on
        at({{0, 0}, {500, 0}, {500, 400}, {0, 400}}),                   // open
        at({{0, 0}, {300, 0}, {600, 0}, {0, 0}}),                       // flat
        at({{0, 0},
            {200, 0},
            {200, 200},
            {0, 200},
            {0, 0},
            {0, 0},
            {200, 200},
            {200, 0},
            {0, 0}}), // drawn twice, crossing
    };
    const std::vector<CRect> rects = {
        CRect(100, -100, 600, -600),                           // far north-west of it
        CRect(12000, -12000, 13000, -13000),                   // far south-east
        CRect(c.x - 2000, c.y + 2000, c.x - 1000, c.y - 2000), // west of it, over its rows
        CRect(c.x - 50, c.y + 50, c.x + 800, c.y - 800),       // about it
        CRect(c.x + 100, c.y + 100, c.x + 200, c.y - 100),     // through it
        CRect(c.x, c.y, c.x + 500, c.y + 400),                 // on its edges
    };
    int compared = 0;
    for (const std::vector<CPoint>& ring : rings) {
        std::unique_ptr<CSObject> o = PairObjects::RegionObject(ring);
        o->m_ObjectNumber = compared;
        for (const CRect& rect : rects) {
            ExpectSameMatrix(rect, o.get(), compared);
            // In a run, as the relations are measured, too.
            CBufferBaseScope run;
            run.Settle({o.get()});
            ExpectSameMatrix(rect, o.get(), compared);
        }
    }
    EXPECT_EQ(compared, 72);
}

// Hand-drawn maps as a user sketches them in haste (regions closed in one
// stroke or in several, closes past their start, labels, dots and ticks),
// their relations made on one thread and on several: most pairs lie apart,
// one object in a single tile of the other's grid, and every matrix must
// be that of clipping all nine tiles, to the last bit.
class DirectionEquivalenceOnHandMaps : public testing::TestWithParam<HandMap> {};

TEST_P(DirectionEquivalenceOnHandMaps, EveryRelationHoldsTheMatricesOfAllNineTiles) {
    RelatedHandMap map(GetParam(), 300);
    // Most objects lie in one tile of the other's grid.
    int checked = 0, oneTile = 0;
    auto inOneTile = [](const DirectionMatrix& m) {
        int ones = 0;
        for (const auto& column : m)
            for (double cell : column)
                ones += cell == 1.0;
        return ones == 1;
    };
    ExpectReferenceMatrices(map.doc, [&](const DirectionMatrix& dma, const DirectionMatrix& dmb) {
        oneTile += inOneTile(dma) + inOneTile(dmb);
        ++checked;
    });
    EXPECT_GT(checked, 300);
    EXPECT_GT(oneTile, checked) << "most objects lie in one tile of the other's grid";
}

INSTANTIATE_TEST_SUITE_P(Maps, DirectionEquivalenceOnHandMaps,
                         testing::Values(HandMap{false, 7003, 1}, HandMap{false, 7011, 4},
                                         HandMap{true, 9002, 1}, HandMap{true, 9007, 3}),
                         HandMapName);

} // namespace
