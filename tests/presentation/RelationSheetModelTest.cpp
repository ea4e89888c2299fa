// What the relation sheet shows of a relation and what it changes: the
// previews, the topology markers and resistance, the metric rows left
// enabled, the direction matrix, Inverse and the weights the document takes
// back.
#include "presentation/RelationSheetModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "document/PendrixDoc.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "relations/RelationTexts.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

namespace {

// Only the type and the rectangle are set; the rest keeps what the constructor gives. A test whose
// checks depend on real geometry has to draw a sketch instead. The caller owns the object.
std::unique_ptr<CSObject> Typed(int type, CRect rect) {
    auto o = std::make_unique<CSObject>();
    o->m_Type = type;
    o->m_Rect = rect;
    return o;
}

// A relation whose pair type and topology are known already.
struct KnownPair {
    // The topology is written in as given, not worked out: the rectangles lie side by side (x 1000
    // to 1400 and 2000 to 2400) even where a case calls the pair overlapping or equal. The
    // relation gets bare pointers, so it is valid just as long as this pair lives.
    KnownPair(int typeA, int typeB, int topology)
        : a(Typed(typeA, CRect(1000, -1000, 1400, -1400))), b(Typed(typeB, CRect(2000, -1000, 2400, -1400))) {
        rel.m_pObjA = a.get();
        rel.m_pObjB = b.get();
        rel.m_Topology = topology;
    }
    // Declared before the relation on purpose: members are destroyed in reverse order, so the
    // relation goes while the objects it points to still exist.
    std::unique_ptr<CSObject> a, b;
    CSBinRelation rel;
};

// Turning the flags into a set lets one comparison catch both a row that is missing and a row that
// should have been off.
std::set<int> EnabledRows(const MetricPage& page) {
    std::set<int> rows;
    for (int i = 0; i < MetricRowCount; ++i)
        if (page.rows[i].enabled) rows.insert(i);
    return rows;
}

// gtest builds the fixture anew for each test, so neither the folder nor the captured messages
// carry over from one to the next.
class RelationSheetModelTest : public testing::Test {
protected:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
};

// Each case compares the complete set of enabled rows, then ties the relevance to it: 100 for an
// enabled row and 0 for a disabled one in the range from the inner area to the outer closeness.
TEST_F(RelationSheetModelTest, MetricRowsLeftEnabledByPairTypeAndTopology) {
    const std::set<int> distanceRatio{RowMinDistance, RowRatio};
    const std::set<int> splitting{RowInnerArea, RowOuterArea, RowInnerTraversal, RowOuterTraversal};
    // The first set comes in by value, so the shared constants stay as they are. For instance, the
    // ratio and distance rows joined with the alongness row give a set of three.
    auto with = [](std::set<int> a, const std::set<int>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    // Object A is a region in each case; only B's type and the topology vary.
    struct Case {
        const char* name;
        int typeB;
        int topology;
        std::set<int> enabled;
    };
    const Case cases[] = {
        {"disjoint regions", ObjRegion, TopoDisjoint, with(distanceRatio, {RowOuterCloseness})},
        {"meeting regions", ObjRegion, TopoMeet, with(distanceRatio, {RowAlongness})},
        {"covering regions", ObjRegion, TopoCovers, with(distanceRatio, {RowAlongness})},
        {"overlapping regions", ObjRegion, TopoOverlap, with(distanceRatio, splitting)},
        {"contained region", ObjRegion, TopoContainedBy, with(distanceRatio, {RowInnerCloseness})},
        {"equal regions keep every row", ObjRegion, TopoEqual,
         with(with(distanceRatio, splitting),
              {RowAlongness, RowInnerCloseness, RowOuterCloseness, RowParallelity, RowPerpendicularity})},
        {"equal line and region lose the ratio and the parallelity", ObjLine, TopoEqual,
         with(with({RowMinDistance}, splitting), {RowAlongness, RowInnerCloseness, RowOuterCloseness})},
        {"disjoint line and region", ObjLine, TopoDisjoint, {RowMinDistance, RowOuterCloseness}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each case, so nothing set on one relation reaches the next.
        KnownPair p(ObjRegion, c.typeB, c.topology);
        const MetricPage page = GetMetricPage(p.rel);
        EXPECT_EQ(EnabledRows(page), c.enabled);
        // A disabled group reads 0; the parallelity rows keep theirs unless
        // their own group went.
        for (int i = RowInnerArea; i <= RowOuterCloseness; ++i)
            EXPECT_EQ(page.rows[i].relevance, page.rows[i].enabled ? 100 : 0) << i;
    }
    // These two show that a disabled parallelity row need not read 0. The disjoint pair lost the
    // whole group and reads 0; the equal region and line lost the row alone and keep 100.
    KnownPair disjoint(ObjRegion, ObjRegion, TopoDisjoint);
    EXPECT_EQ(GetMetricPage(disjoint.rel).rows[RowParallelity].relevance, 0);
    KnownPair equalLineRegion(ObjRegion, ObjLine, TopoEqual);
    EXPECT_EQ(GetMetricPage(equalLineRegion.rel).rows[RowParallelity].relevance, 100);
}

TEST_F(RelationSheetModelTest, MetricValueTextsAndRatioCaptions) {
    KnownPair p(ObjRegion, ObjRegion, TopoOverlap);
    // The whole part of each value names its slot, so a text such as 19.29 proves that slot 19 was
    // read. The fraction is chosen with care: 0.29 times 100 is slightly under 29 in a double, and
    // plain cutting would show .28.
    for (int i = 0; i < 21; ++i)
        p.rel.m_MetricValues[i] = i + 0.29;
    // Written after the loop so that the pattern value cannot replace it. The page shows it
    // divided by 100: 1234 reads 12.34. The two blanks at the end belong to the texts of the
    // distance and the ratio, not to those of the other rows.
    p.rel.m_MetricValues[Metric::MinDist] = 1234.0;
    const MetricPage page = GetMetricPage(p.rel);
    EXPECT_EQ(page.rows[RowMinDistance].aText, "12.34  ");
    EXPECT_FALSE(page.rows[RowMinDistance].hasB);
    EXPECT_EQ(page.rows[RowRatio].aText, "9.29  ");
    EXPECT_EQ(page.rows[RowRatio].bText, "19.29  ");
    EXPECT_EQ(page.rows[RowInnerArea].aText, "1.29");
    EXPECT_EQ(page.rows[RowInnerArea].bText, "11.29");
    EXPECT_EQ(page.rows[RowAlongness].aText, "0.29");
    EXPECT_EQ(page.rows[RowPerpendicularity].bText, "18.29");
    EXPECT_EQ(page.ratioPrefix, "1:");
    EXPECT_EQ(page.ratioCaption, "Area Ratio ( Ø : A : B ):");

    // The three-part ratio with the leading 1: needs an overlap in which a region takes part. Two
    // overlapping lines and pairs that meet or are disjoint keep the two-part form, and the order
    // of line and region does not change the caption.
    struct Case {
        int typeA, typeB, topology;
        const char* prefix;
        const char* caption;
    };
    const Case cases[] = {
        {ObjLine, ObjLine, TopoOverlap, "", "Length Ratio ( A : B ):"},
        {ObjRegion, ObjRegion, TopoMeet, "", "Area Ratio ( A : B ):"},
        {ObjLine, ObjRegion, TopoOverlap, "1:", "LineArea Ratio ( Ø : A : B ):"},
        {ObjRegion, ObjLine, TopoDisjoint, "", "LineArea Ratio ( A : B ):"},
    };
    for (const Case& c : cases) {
        KnownPair q(c.typeA, c.typeB, c.topology);
        const MetricPage m = GetMetricPage(q.rel);
        EXPECT_EQ(m.ratioPrefix, c.prefix);
        EXPECT_EQ(m.ratioCaption, c.caption);
    }
}

TEST_F(RelationSheetModelTest, DirectionMatrixReadColumnWiseAndTileGreys) {
    KnownPair p(ObjRegion, ObjRegion, TopoDisjoint);
    // Each cell holds a tenth of its own index: DMA[1][2] holds 0.5 and is expected at row 2,
    // column 1 of the grid. A mix-up of rows and columns therefore shows up as a wrong number.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p.rel.DMA[i][j] = 0.1 * (3 * i + j);
    // Grid row r, column c shows stored value 3c + r.
    EXPECT_DOUBLE_EQ(MatrixValue(p.rel, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(MatrixValue(p.rel, 1, 0), 0.1);
    EXPECT_DOUBLE_EQ(MatrixValue(p.rel, 0, 1), 0.1 * 3);
    EXPECT_DOUBLE_EQ(MatrixValue(p.rel, 2, 1), 0.1 * 5);
    EXPECT_DOUBLE_EQ(MatrixValue(p.rel, 0, 2), 0.1 * 6);
    // The first index is the grid's column and the second its row, so this value is read back at
    // row 1, column 0.
    p.rel.DMA[0][1] = 0.29;
    EXPECT_EQ(MatrixText(p.rel, 1, 0), "0.29");

    // The scale is not linear. A linear one would give about 127 for a half and 252 for a
    // hundredth; here they are 108 and 232, so that even a small share stands out from white.
    EXPECT_EQ(TileGrey(0.0), 255);
    EXPECT_EQ(TileGrey(1.0), 0);
    EXPECT_EQ(TileGrey(0.5), 108);
    EXPECT_EQ(TileGrey(0.01), 232);
}

TEST_F(RelationSheetModelTest, MarkersAndTheirHitOrder) {
    EXPECT_EQ(GetMarkerPosition(PairRegionRegion, 3), CPoint(47, 176));
    EXPECT_EQ(GetMarkerPosition(PairLineRegion, 12), CPoint(197, 158));
    // (0, 0) stands for no marker: code 0 has none in the diagram of line and region, and a pair
    // of lines has none here either.
    EXPECT_EQ(GetMarkerPosition(PairLineRegion, 0), CPoint(0, 0));
    EXPECT_EQ(GetMarkerPosition(PairLineLine, 1), CPoint(0, 0));
    EXPECT_EQ(GetMarkerSize(PairRegionRegion), CSize(60, 22));
    EXPECT_EQ(GetMarkerSize(PairLineRegion), CSize(28, 19));
    EXPECT_EQ(GetConceptDiagramFile(PairRegionRegion), "ConceptNeighborRR.bmp");
    EXPECT_EQ(GetConceptDiagramFile(PairPointPoint), "");
    // A marker is 60 by 22, so offsets 0 to 59 and 0 to 21 belong to it. Testing both extreme
    // corners of all eight also shows that no other marker takes the hit there.
    for (int code = 0; code < 8; ++code) {
        const CPoint corner = GetMarkerPosition(PairRegionRegion, code);
        EXPECT_EQ(HitTestMarker(corner), code);
        EXPECT_EQ(HitTestMarker(CPoint(corner.x + 59, corner.y + 21)), code);
    }
    EXPECT_EQ(HitTestMarker(CPoint(20, 70)), -1);
    EXPECT_EQ(HitTestMarker(CPoint(84 + 60, 71)), -1);
}

TEST_F(RelationSheetModelTest, ResistanceOfTheSelectedTopology) {
    KnownPair p(ObjRegion, ObjRegion, TopoCovers);
    CRelationSheetModel sheet;
    // Setting the relation also selects its own topology, which is why the resistance starts at 0.
    sheet.SetRelation(&p.rel);
    EXPECT_EQ(sheet.GetSelectedCode(), TopoCovers);
    EXPECT_EQ(sheet.GetResistanceText(), "0");
    // A click on the relation's own marker changes nothing.
    EXPECT_FALSE(sheet.ClickTopology(GetMarkerPosition(PairRegionRegion, TopoCovers)));
    EXPECT_TRUE(sheet.ClickTopology(GetMarkerPosition(PairRegionRegion, TopoContainedBy)));
    EXPECT_EQ(sheet.GetSelectedCode(), TopoContainedBy);
    EXPECT_EQ(sheet.GetResistanceText(), "3");
    // A click beside the markers reports no change and keeps the earlier selection; it does not
    // fall back to the relation's own topology.
    EXPECT_FALSE(sheet.ClickTopology(CPoint(5, 5)));
    EXPECT_EQ(sheet.GetSelectedCode(), TopoContainedBy);

    // A pair of lines ignores a click even where the diagram of two regions would have a marker,
    // and stays on its own topology.
    KnownPair lines(ObjLine, ObjLine, TopoMeet);
    CRelationSheetModel lineSheet;
    lineSheet.SetRelation(&lines.rel);
    EXPECT_FALSE(lineSheet.ClickTopology(GetMarkerPosition(PairRegionRegion, TopoDisjoint)));
    EXPECT_EQ(lineSheet.GetSelectedCode(), TopoMeet);
    EXPECT_EQ(lineSheet.GetResistanceText(), "0");
}

TEST_F(RelationSheetModelTest, PreviewFits) {
    const CRect pane(100, 43, 195, 108); // 95 x 65 less the margins: 85 x 55
    // A tall union in a wide pane: the height decides, centred across.
    PreviewFit tall = FitPreview(pane, 5, CRect(0, -1000, 100, 0));
    ASSERT_TRUE(tall.valid);
    // The smaller of the two possible scales wins: the width would allow 85 / 100 = 0.85, the
    // height just 55 / 1000 = 0.055.
    EXPECT_DOUBLE_EQ(tall.scale, 55.0 / 1000.0);
    EXPECT_EQ(tall.origin, CPoint(0, 0));
    // At that scale the union is 5.5 wide. Of the 79.5 left over, half is 39.75, cut to 39, so x
    // starts at 144; y starts at the upper margin, 43 + 5 = 48.
    EXPECT_EQ(tall.offset, CPoint(105 + static_cast<int>((85 - 5.5) * 0.5), 48));
    EXPECT_EQ(MapToPreview(tall, CPoint(0, 0), PreviewRounding::Summary), tall.offset);
    // Sketch y grows upwards and pane y downwards, so y = -1000 lands 55 below the offset. The
    // width of 5.5 is rounded up to 6.
    EXPECT_EQ(MapToPreview(tall, CPoint(100, -1000), PreviewRounding::Summary),
              CPoint(tall.offset.x + 6, 48 + 55));
    // A wide union: the width decides, centred vertically.
    PreviewFit wide = FitPreview(pane, 5, CRect(0, 0, 1000, -100));
    ASSERT_TRUE(wide.valid);
    EXPECT_DOUBLE_EQ(wide.scale, 85.0 / 1000.0);
    // The drawn height is 8.5, which leaves 46.5; half of it, 23.25, is cut to 23, so y starts at
    // 71.
    EXPECT_EQ(wide.offset, CPoint(105, 48 + static_cast<int>((55 - 8.5) * 0.5)));
    // The two y roundings differ by one at a whole scaled distance.
    const CPoint p(0, -200);
    // 200 times 0.085 is exactly 17. The summary rounding keeps the 17, the direction rounding
    // gives 16, so the two must not be exchanged.
    EXPECT_EQ(MapToPreview(wide, p, PreviewRounding::Summary).y, wide.offset.y + 17);
    EXPECT_EQ(MapToPreview(wide, p, PreviewRounding::Direction).y, wide.offset.y + 16);
    // One extent 0 still fits; none at all has no scale.
    EXPECT_TRUE(FitPreview(pane, 5, CRect(50, -1000, 50, 0)).valid);
    // With both extents 0 there is nothing to divide the pane by, and the fit is reported as not
    // valid.
    EXPECT_FALSE(FitPreview(pane, 5, CRect(50, -50, 50, -50)).valid);
}

TEST_F(RelationSheetModelTest, SheetShowsTheTextsOfARegionPairAndInverseSwapsTheRoles) {
    PenDocument sketch;
    // B is A moved by 200 to the right and 200 down, both 400 wide. They share a square of 200 by
    // 200, hence the overlap, and A lies to the north-west because y grows upwards.
    CSObject* a = sketch.Rect({1000, -1000}, {1400, -1400});
    CSObject* b = sketch.Rect({1200, -1200}, {1600, -1600});
    sketch.Prepare(a, b);
    CSBinRelation rel;
    rel.m_pObjA = a;
    rel.m_pObjB = b;
    // The metric and the directions have to be filled in before the sheet is asked for its texts,
    // which describe the values stored in the relation.
    rel.GetMetric();
    rel.GetDirections();
    CRelationSheetModel sheet;
    sheet.SetRelation(&rel);
    EXPECT_EQ(sheet.GetTypeText(), " Region - Region");
    EXPECT_EQ(sheet.GetTopologyText(), " Object A and Object B overlap");
    EXPECT_EQ(sheet.GetDirectionText(), " Object A is north-west of Object B");
    EXPECT_EQ(sheet.GetMetricText(), " Object A and Object B have a common area");
    const double aInner = rel.m_MetricValues[Metric::IASA];
    const double bInner = rel.m_MetricValues[Metric::IASB];
    // The swap reaches the relation itself, not just the sheet: its object pointers and its paired
    // metric values change sides. The flag goes from 0 to 1 and back, so a second call restores
    // the first state.
    sheet.Inverse();
    EXPECT_EQ(sheet.m_Inverse, 1);
    EXPECT_EQ(sheet.m_pObjA, b);
    EXPECT_EQ(rel.m_pObjA, b);
    EXPECT_EQ(sheet.GetDirectionText(), " Object A is south-east of Object B");
    EXPECT_DOUBLE_EQ(rel.m_MetricValues[Metric::IASA], bInner);
    sheet.Inverse();
    EXPECT_EQ(sheet.m_Inverse, 0);
    EXPECT_EQ(rel.m_pObjA, a);
    EXPECT_DOUBLE_EQ(rel.m_MetricValues[Metric::IASA], aInner);
    EXPECT_TRUE(sketch.messages.Texts().empty());
}

TEST_F(RelationSheetModelTest, TheDocumentTakesTheWeightsBackAfterOk) {
    struct Case {
        const char* name;
        bool ok;
        // The four numbers are the overall, topology, metric and direction weights, in the order
        // in which the check below reads them from the relation.
        std::array<int, 4> typed;
        int inverses;
        std::array<int, 4> stored;
        int changed;
    };
    // In the Enter case 150 is held to 100 and -5 to 0. The flag still reads 1, since the last
    // weight went from 100 to 0. Cancel drops both the typed weights and the inversion.
    const Case cases[] = {
        {"OK with a new weight", true, {100, 40, 100, 100}, 0, {100, 40, 100, 100}, 1},
        {"OK unchanged", true, {100, 100, 100, 100}, 0, {100, 100, 100, 100}, 0},
        {"Cancel after a change", false, {10, 20, 30, 40}, 1, {100, 100, 100, 100}, 0},
        {"150 confirmed with Enter", true, {150, 100, 100, -5}, 2, {100, 100, 100, 0}, 1},
        {"Inverse once, OK", true, {100, 100, 100, 100}, 1, {100, 100, 100, 100}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KnownPair p(ObjRegion, ObjRegion, TopoCovers);
        FakeViews views; // outlives the document, which calls it as it goes
        CPendrixDoc doc;
        doc.AttachViews(&views);
        // Filled inside the callback and checked after it, so that the weights the sheet offered
        // are seen before the typed ones replace them.
        std::array<int, 4> preset{};
        // Plays the user. The document calls it in place of a dialog, and the answer returned is
        // OK or Cancel.
        views.relationSheet = [&](CRelationSheetModel& sheet) {
            preset = sheet.m_Relevance;
            sheet.m_Relevance = c.typed;
            for (int i = 0; i < c.inverses; ++i)
                sheet.Inverse();
            return c.ok;
        };
        doc.ShowRelationSheet(&p.rel);
        EXPECT_EQ(views.relationSheetRuns, 1);
        EXPECT_EQ(preset, (std::array<int, 4>{100, 100, 100, 100}));
        EXPECT_EQ((std::array<int, 4>{p.rel.Weight, p.rel.TopoW, p.rel.MetrW, p.rel.DireW}), c.stored);
        EXPECT_EQ(p.rel.m_Changed, c.changed);
        // However often Inverse was pressed, the relation reads from A to B again.
        EXPECT_EQ(p.rel.m_pObjA, p.a.get());
        EXPECT_EQ(p.rel.m_Topology, TopoCovers);
    }
    // Without a relation the document does not open a sheet at all, so the callback count stays 0.
    FakeViews views;
    CPendrixDoc doc;
    doc.AttachViews(&views);
    doc.ShowRelationSheet(nullptr);
    EXPECT_EQ(views.relationSheetRuns, 0);
}

} // namespace
