// The formal view without a window: placement grid, starting positions,
// hit tests, selection, multi-selection, drag and drop, the right button,
// painting and the legend.
#include "presentation/FormalLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/PendrixDoc.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "presentation/FormalSymbols.h"
#include "support/DocTestSupport.h"
#include "support/PairObjects.h"

namespace {

using PairObjects::LineObject;
using PairObjects::RegionObject;
using PairObjects::Square;

// What the layout asked of its window.
struct FakeHost : IFormalViewHost {
    // Kept in the order of the requests: selection tests read the last entry, the drag test reads
    // entries 0 and 1 as the old and the new outline. The erase flag is not recorded.
    std::vector<CRect> invalidated;
    // Counted apart from the rectangles, so a test can tell a repaint of the whole view from one
    // of a neighbourhood.
    int repaintedAll = 0;
    int updates = 0;
    std::vector<CPoint> legendToggles;
    std::vector<CSObject*> objectInfos;
    std::vector<CSBinRelation*> relationSheets;

    void InvalidateRect(const CRect& r, bool) override { invalidated.push_back(r); }
    void InvalidateAll(bool) override { ++repaintedAll; }
    void UpdateNow() override { ++updates; }
    void ToggleLegend(int x, int y) override { legendToggles.emplace_back(x, y); }
    void ShowObjectInfo(CSObject* o) override { objectInfos.push_back(o); }
    void ShowRelationSheet(CSBinRelation* r) override { relationSheets.push_back(r); }
    // Assigns a fresh host over this one in place, so the layout keeps reporting to the same
    // object while lists and counters start again from empty.
    void Clear() { *this = FakeHost{}; }
};

// The document's views with a formal view open: placement requests go to
// the layout, and the formal selection is the layout's.
struct FormalViews : FakeViews {
    // Not owned, and null until the fixture's SetUp fills it in. The overrides below use it
    // unchecked, so it has to be set before the document asks for a placement or a selection.
    CFormalLayout* layout = nullptr;
    // Open, with the sketch view active unless a test says otherwise.
    FormalViews() { formalOpen = true; }
    // The point goes on by reference, so the cell the layout chooses gets back to the document in
    // p.
    void PlaceSymbol(CPoint& p, int kind) override { layout->PlaceSymbol(p, kind); }
    CSObject* GetFormalSelectedObject() const override { return layout->GetSelectedObject(); }
    CSRelation* GetFormalSelectedRelation() const override { return layout->GetSelectedRelation(); }
    void ClearFormalSelectedObject() override { layout->ClearSelectedObject(); }
    void ClearFormalSelectedRelation() override { layout->ClearSelectedRelation(); }
};

// Pictures that record the names drawn, in order, with their places.
struct RecordingPictures : CSymbolPictures {
    struct Drawn {
        std::string name;
        CPoint at;
    };
    std::vector<Drawn> drawn;
    // Names a test wants treated as not loaded. Draw answers false for them and records nothing,
    // which sends the caller down its path for a missing picture.
    std::set<std::string> missing;
    // Canvas and size are ignored. The name and the top left corner are enough for the tests to
    // tell which state a symbol was painted in and where.
    bool Draw(Canvas&, const std::string& name, int x, int y, int, int) override {
        if (missing.count(name)) return false;
        drawn.push_back({name, CPoint(x, y)});
        return true;
    }
    // Searches by the exact top left corner and lets the latest drawing win, since a second
    // painting appends to the same list. An empty string means that nothing was drawn there.
    std::string NameAt(CPoint p) const {
        std::string last;
        for (const Drawn& d : drawn)
            if (d.at == p) last = d.name;
        return last;
    }
};

// Joins a document, its fake views and a layout that reports to a fake host. Derived fixtures must
// call this SetUp first, since it fixes the symbol measures and connects the views.
class FormalLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        // These settings are reached through a global accessor, so they are written before every
        // test. Symbol 48 plus buffer 10 gives the cell of 58 pixels that the expected positions
        // below are multiples of.
        GetSettings().FormalSymbolSize = 48;
        GetSettings().SymbolBuffer = 10;
        GetSettings().MinMoveDist = 5;
        doc.AttachViews(&views);
        views.layout = &layout;
    }
    // Members are destroyed in reverse order, the views before the document. Detaching here keeps
    // the document from holding a pointer to views that are already gone.
    void TearDown() override { doc.AttachViews(nullptr); }

    // The square reaches right and down from (x, y) in the sketch's y-up units: (1000, -1000) with
    // side 400 has its centre at (1200, -1200).
    CSObject* AddRegion(int x, int y, int side = 200) {
        return doc.Sketch().AddObject(RegionObject(Square(x, y, side)));
    }
    CSObject* AddLine(int x, int y, int length = 400) {
        return doc.Sketch().AddObject(LineObject({{x, y}, {x + length, y - 50}}));
    }
    // Two objects make a binary relation, three or more a multiple one, and callers cast the
    // result accordingly. Appending to the active list matters too: placement and painting follow
    // the order of that list.
    CSRelation* Relate(std::vector<CSObject*> objects) {
        CSRelation* r = doc.Network().CreateRelation(objects, objects.size() > 2 ? RelationMultiple : RelationBinary);
        doc.Network().List(SlotActive).push_back(r);
        return r;
    }
    // Places a symbol by hand, as the placement would.
    static void Put(CSObject* o, int x, int y) { o->m_SymbolPos = CPoint(x, y); }
    // Connector and attach points are derived from symbol positions and are not refreshed by
    // setting m_SymbolPos alone, hence the second step. Put the related objects in place first.
    void PutRelation(CSRelation* r, int x, int y) {
        r->m_SymbolPos = CPoint(x, y);
        if (r->m_RelationKind == RelationBinary)
            static_cast<CSBinRelation*>(r)->ComputeConnectors();
        else
            static_cast<CSMultiRelation*>(r)->AssignAttachPoints();
    }
    // Half of the 48 pixel symbol: a symbol at (58, 58) has its centre at (82, 82).
    CPoint Centre(const CPoint& pos) const { return pos + CSize(24, 24); }

    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    // Declared before views, host and layout, because the layout is built from the document and
    // the host, and has to be destroyed before them.
    CPendrixDoc doc;
    FormalViews views;
    FakeHost host;
    CFormalLayout layout{doc, host};
};

// ---- the grid ----

TEST(FormalGridTest, BorderCellsAreMarkedAndTheInteriorIsFree) {
    CFormalGrid grid;
    EXPECT_FALSE(grid.Exists());
    grid.Prepare(5, 4);
    ASSERT_TRUE(grid.Exists());
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r) {
            // In a 5 x 4 grid the columns 0 and 4 and the rows 0 and 3 form the border, 14 cells,
            // which leaves 3 x 2 free cells inside.
            const bool border = c == 0 || c == 4 || r == 0 || r == 3;
            EXPECT_EQ(grid.Cell(c, r), border ? CellBorder : CellFree) << c << "," << r;
        }
    grid.Free();
    EXPECT_FALSE(grid.Exists());
}

TEST(FormalGridTest, RingsAreSearchedTopRightBottomLeft) {
    // On a 9 x 9 grid with cells of 10, relation symbols at home cell (4, 4):
    // the home cell, then ring 1 clockwise from its top-left corner, then
    // ring 2 from its top-left corner.
    CFormalGrid grid;
    grid.Prepare(9, 9);
    const std::vector<CPoint> expected = {{4, 4}, {3, 3}, {4, 3}, {5, 3}, {5, 4}, {5, 5}, {4, 5},
                                          {3, 5}, {3, 4}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2},
                                          {6, 3}, {6, 4}, {6, 5}, {6, 6}, {5, 6}, {4, 6}, {3, 6},
                                          {2, 6}, {2, 5}, {2, 4}, {2, 3}};
    // Every pass starts from the same point, so the cells marked by earlier passes push the search
    // on. The 25 entries are the home cell, 8 cells of ring 1 and 16 of ring 2, all clear of the
    // border.
    for (size_t i = 0; i < expected.size(); ++i) {
        CPoint p(45, 49); // truncated to cell (4, 4)
        grid.PlaceSymbol(p, SymbolRelation, 10);
        EXPECT_EQ(p, CPoint(expected[i].x * 10, expected[i].y * 10)) << "placement " << i;
        // The mark is what makes the next pass move on; without it every placement would end at
        // (4, 4) again.
        EXPECT_EQ(grid.Cell(expected[i].x, expected[i].y), CellRelation);
    }
}

TEST(FormalGridTest, ObjectsTakeTheirNeighboursAndNeverABorderCell) {
    // A 5 x 5 grid has one 3 x 3 interior block: the first object takes its
    // middle and marks the whole block.
    CFormalGrid grid;
    grid.Prepare(5, 5);
    CPoint first(20, 20);
    // An object needs its cell and the eight around it free. Cell (2, 2) is the one place in this
    // grid where none of the nine is a border cell.
    grid.PlaceSymbol(first, SymbolObject, 10);
    EXPECT_EQ(first, CPoint(20, 20));
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(grid.Cell(c, r), CellObject);
    // The block reaches up to the border but leaves its marks alone.
    EXPECT_EQ(grid.Cell(0, 0), CellBorder);

    // Nothing is free for a second object: it stays where it was.
    CPoint second(33, 12);
    // The position is not even aligned to a cell: (33, 12) would have become (30, 10) had the grid
    // written its home cell back.
    grid.PlaceSymbol(second, SymbolObject, 10);
    EXPECT_EQ(second, CPoint(33, 12));

    // A relation whose home cell and first ring are taken by the object
    // takes the first border cell of ring 2.
    CPoint relation(20, 20);
    // From home cell (2, 2) ring 1 covers columns and rows 1 to 3, all marked by the object. Ring
    // 2 starts at (0, 0), a border cell, which a relation may take although an object may not.
    grid.PlaceSymbol(relation, SymbolRelation, 10);
    EXPECT_EQ(relation, CPoint(0, 0));
    EXPECT_EQ(grid.Cell(0, 0), CellRelation);
}

TEST(FormalGridTest, HomeCellsOutsideTheGridAreClampedIntoIt) {
    CFormalGrid grid;
    grid.Prepare(6, 6);
    CPoint far(10000, -300);
    // 10000 / 10 = 1000 is cut to the last column 5 and -300 / 10 = -30 to row 0, hence (50, 0).
    // Both lie on the border, so the point is placed there only because this is a relation.
    grid.PlaceSymbol(far, SymbolRelation, 10);
    EXPECT_EQ(far, CPoint(50, 0));
}

TEST(FormalGridTest, AFullGridLeavesThePositionUnchanged) {
    CFormalGrid grid;
    grid.Prepare(4, 3);
    // Twelve relations fill all 4 x 3 cells, the border included, though every one starts from
    // home cell (1, 1).
    for (int i = 0; i < 12; ++i) {
        CPoint p(15, 15);
        grid.PlaceSymbol(p, SymbolRelation, 10);
    }
    CPoint p(15, 15);
    grid.PlaceSymbol(p, SymbolRelation, 10);
    // The point is deliberately off the cell corner: a thirteenth placement that wrote back its
    // home cell would give (10, 10).
    EXPECT_EQ(p, CPoint(15, 15));
}

TEST(FormalGridTest, AGridWithoutColumnsOrRowsPlacesNothing) {
    // With no column or no row there is no cell a home position could be clamped into, so the
    // search has to end before it touches a cell.
    for (const auto& [columns, rows] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        CFormalGrid grid;
        grid.Prepare(columns, rows);
        EXPECT_TRUE(grid.Exists()) << "a prepared grid, even without cells";
        EXPECT_EQ(grid.Columns() * grid.Rows(), 0);
        for (int kind : {SymbolObject, SymbolRelation}) {
            CPoint p(7, 9);
            grid.PlaceSymbol(p, kind, 58);
            // (7, 9) is not a multiple of 58, so a placement in any cell would show as a changed
            // point.
            EXPECT_EQ(p, CPoint(7, 9)) << columns << " x " << rows;
        }
    }
}

// ---- starting positions ----

TEST_F(FormalLayoutTest, LabelPositionsAreTheCentresInWindowPixelsWhenEverythingShows) {
    CSObject* region = AddRegion(1000, -1000, 400); // centre (1200, -1200)
    CSObject* line = AddLine(3000, -2000);
    // 10 logical units a pixel, y up, window scrolled 20 pixels down.
    const Mapping m{{0, 0}, {10, 10}, {0, -20}, {1, -1}};
    // The region's centre (1200, -1200) becomes x = 1200 / 10 = 120 and y = 1200 / 10 - 20 = 100.
    // Both objects lie within the 800 x 600 pixels, so the plain mapping is used without fitting.
    UpdateLabelPositions(doc, m, CSize(800, 600));
    EXPECT_EQ(region->m_SymbolPos, m.LPtoDP(region->GetCenter()));
    EXPECT_EQ(region->m_SymbolPos, CPoint(120, 100));
    EXPECT_EQ(line->m_SymbolPos, m.LPtoDP(line->GetCenter()));
}

TEST_F(FormalLayoutTest, ASketchBeyondTheWindowIsFittedIntoIt) {
    CSObject* a = AddRegion(0, 0, 1000);        // rect (-8, -1008, 1008, 8)
    // At 10 units a pixel this square starts near pixel 900, beyond the window width of 500. One
    // object outside is enough to switch from the plain mapping to the fitted one, for the first
    // object as well.
    CSObject* b = AddRegion(9000, -4000, 1000); // rect (8992, -5008, 10008, -3992)
    doc.Sketch().SetExtent(CRect(0, -5000, 10000, 0));   // min x, min y, max x, max y
    const Mapping m{{0, 0}, {10, 10}, {0, 0}, {1, -1}};
    UpdateLabelPositions(doc, m, CSize(500, 400)); // shows 5000 x 4000 units: b is outside

    // w 10000, h 5000; 500 / 10000 = 0 < 400 / 5000 = 0, so s = 400 / 5000
    // = 0.08; offX = -0 - trunc(-0.5 * (500 - 800)) = -150, offY = -0 -
    // trunc(-0.5 * (400 - 400)) = 0.
    EXPECT_EQ(a->m_SymbolPos, MapLabelPoint(CPoint(500, -500), 0.08, -150, 0));
    // Worked out: x = 350 * 0.08 + 0.5 = 28.5, cut to 28, and y = 500 * 0.08 = 40. The logical y
    // of -500 comes out positive because window pixels count downwards.
    EXPECT_EQ(a->m_SymbolPos, CPoint(static_cast<int>((500 - 150) * 0.08 + 0.5), 40));
    EXPECT_EQ(b->m_SymbolPos, CPoint(static_cast<int>((9500 - 150) * 0.08 + 0.5), 360));
}

TEST_F(FormalLayoutTest, ASketchWithoutExtentDividesByNothing) {
    CSObject* a = AddRegion(20000, -20000, 100); // beyond every window
    // Minimum and maximum coincide, so width and height are 0 and a scale computed as window size
    // over extent would divide by zero. The object lies outside the window, which forces the
    // fitting path.
    doc.Sketch().SetExtent(CRect(20000, -20000, 20000, -20000));
    UpdateLabelPositions(doc, Mapping{{0, 0}, {10, 10}, {0, 0}, {1, -1}}, CSize(500, 400));
    // A loose bound on purpose: an infinite or undefined scale cast to int can come out as a huge
    // negative number. The exact position is left open here.
    EXPECT_GT(a->m_SymbolPos.x, -1000000);
}

TEST_F(FormalLayoutTest, NoStartingPositionsWhileTheFormalViewIsActive) {
    CSObject* a = AddRegion(1000, -1000);
    Put(a, 3, 4);
    // m_SymbolPos holds the starting position and later the placed symbol. While the formal view
    // is active an update would overwrite the user's layout, so the call has to leave (3, 4)
    // alone.
    views.formal = true;
    UpdateLabelPositions(doc, Mapping{{0, 0}, {10, 10}, {0, 0}, {1, -1}}, CSize(800, 600));
    EXPECT_EQ(a->m_SymbolPos, CPoint(3, 4));
}

// ---- placing a whole sketch ----

TEST_F(FormalLayoutTest, TwentyObjectsAndTheirRelationsArePlacedOnCellsWithoutOverlap) {
    // Ten regions and ten lines in a loose grid of the sketch, drawn in an
    // order that mixes the two kinds; every neighbour pair related, and one
    // relation of three objects.
    std::vector<CSObject*> objects;
    for (int i = 0; i < 20; ++i) {
        // Five columns and four rows, 1500 units apart. Object 7, for example, is in column 2 of
        // row 1 at (3500, -2000). As five is odd, regions and lines alternate down the columns as
        // well as along the rows.
        const int x = 500 + (i % 5) * 1500, y = -500 - (i / 5) * 1500;
        objects.push_back(i % 2 ? AddLine(x, y, 600) : AddRegion(x, y, 600));
    }
    std::vector<CSRelation*> relations;
    // Nineteen pairs in a chain, including those that run from the end of one row to the start of
    // the next, such as objects 4 and 5.
    for (int i = 0; i + 1 < 20; ++i)
        relations.push_back(Relate({objects[i], objects[i + 1]}));
    // Appended last on purpose, since the end of this test checks that the last relation of the
    // list is placed first. Objects 0, 6 and 12 lie on a diagonal of the sketch.
    relations.push_back(Relate({objects[0], objects[6], objects[12]}));

    // The sketch view shows it all: starting positions are the centres.
    const Mapping m{{0, 0}, {10, 10}, {0, 0}, {1, -1}};
    // The window shows 10000 x 8000 units and the objects end near x = 7100 and y = -5600, so
    // nothing is scaled.
    UpdateLabelPositions(doc, m, CSize(1000, 800));
    // Saved now because InitialUpdate replaces m_SymbolPos with the placed cell, and the replays
    // below need the points the placement started from.
    std::map<const CSObject*, CPoint> start;
    for (CSObject* o : objects)
        start[o] = o->m_SymbolPos;

    layout.InitialUpdate(CSize(1000, 800)); // cells of 58: 17 x 13
    // 1000 / 58 and 800 / 58 are cut to 17 and 13; the strip left over at the right and the bottom
    // holds no cells.
    ASSERT_EQ(layout.Grid().Columns(), 17);
    ASSERT_EQ(layout.Grid().Rows(), 13);

    std::vector<CRect> taken;
    // Checks that a position is the corner of a cell inside the grid and collects its square for
    // the overlap test. Objects and relations share this check; the rule about the border is
    // tested for objects alone.
    auto onCell = [&](CPoint p) {
        EXPECT_EQ(p.x % 58, 0);
        EXPECT_EQ(p.y % 58, 0);
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
        EXPECT_LT(p.x / 58, 17);
        EXPECT_LT(p.y / 58, 13);
        taken.push_back(layout.SymbolRect(p));
    };
    for (CSObject* o : objects) {
        onCell(o->m_SymbolPos);
        // An object never sits on the border.
        EXPECT_GT(o->m_SymbolPos.x / 58, 0);
        // An object needs all eight neighbouring cells, and in column 0 or row 0 some of them
        // would lie outside the grid.
        EXPECT_GT(o->m_SymbolPos.y / 58, 0);
        EXPECT_EQ(layout.Grid().Cell(o->m_SymbolPos.x / 58, o->m_SymbolPos.y / 58), CellObject);
    }
    for (CSRelation* r : relations) {
        onCell(r->m_SymbolPos);
        // Besides the position, the mark in the grid has to say relation, so that no object's cell
        // was handed out twice.
        EXPECT_EQ(layout.Grid().Cell(r->m_SymbolPos.x / 58, r->m_SymbolPos.y / 58), CellRelation);
    }
    // Compares all 780 pairs of the 40 symbols, objects against relations too. Squares of 48
    // pixels in cells of 58 leave a gap of 10, so neighbours must not even touch.
    for (size_t i = 0; i < taken.size(); ++i)
        for (size_t j = i + 1; j < taken.size(); ++j)
            EXPECT_TRUE((taken[i] & taken[j]).IsRectEmpty()) << "symbols " << i << " and " << j << " overlap";

    // The placement order: the regions first, then the lines, each in list
    // order, every one from its starting position. Replaying that order on
    // a fresh grid gives the same cells; any other order would not.
    CFormalGrid replay;
    replay.Prepare(17, 13);
    for (int type : {ObjRegion, ObjLine})
        for (CSObject* o : objects)
            if (o->m_Type == type) {
                CPoint p = start[o];
                replay.PlaceSymbol(p, SymbolObject, 58);
                EXPECT_EQ(p, o->m_SymbolPos);
            }
    // The counter-check: placing in plain list order has to end differently for at least one
    // object. If the two orders agreed, the replay above would prove nothing about regions going
    // first.
    CFormalGrid listOrder;
    listOrder.Prepare(17, 13);
    int differ = 0;
    for (CSObject* o : objects) {
        CPoint p = start[o];
        listOrder.PlaceSymbol(p, SymbolObject, 58);
        differ += p != o->m_SymbolPos;
    }
    EXPECT_GT(differ, 0) << "the sketch must tell the two orders apart";

    // Relations are placed from the last of the active list to the first:
    // the three-object relation, appended last, took its cell first.
    CFormalGrid relationOrder;
    // A fresh grid that holds the objects in their final cells and no relation yet, which is the
    // state in which the first relation is placed.
    relationOrder.Prepare(17, 13);
    for (int type : {ObjRegion, ObjLine})
        for (CSObject* o : objects)
            if (o->m_Type == type)
                relationOrder.Mark(o->m_SymbolPos.x / 58, o->m_SymbolPos.y / 58, SymbolObject);
    // A relation starts from the mean of its objects' placed symbols, in whole pixels, and not
    // from their places in the sketch. That is why objects have to be placed before relations.
    CPoint multiHome((objects[0]->m_SymbolPos.x + objects[6]->m_SymbolPos.x + objects[12]->m_SymbolPos.x) / 3,
                     (objects[0]->m_SymbolPos.y + objects[6]->m_SymbolPos.y + objects[12]->m_SymbolPos.y) /
                         3);
    // With no other relation on this grid, the result matches only if the three-object relation
    // really had first choice of the cells.
    relationOrder.PlaceSymbol(multiHome, SymbolRelation, 58);
    EXPECT_EQ(multiHome, relations.back()->m_SymbolPos);
}

TEST_F(FormalLayoutTest, AWindowTooSmallForACellPlacesNothing) {
    CSObject* a = AddRegion(1000, -1000);
    Put(a, 5, 6);
    // 50 / 58 gives 0 columns and 400 / 58 gives 6 rows: a grid that exists but has no cell.
    layout.InitialUpdate(CSize(50, 400));
    EXPECT_TRUE(layout.HasGrid());
    EXPECT_EQ(a->m_SymbolPos, CPoint(5, 6));
}

// ---- a small graph for the interaction tests ----

class FormalGraphTest : public FormalLayoutTest {
protected:
    void SetUp() override {
        // Has to come first: the objects and the first layout below need the settings and the
        // attached views.
        FormalLayoutTest::SetUp();
        r1 = AddRegion(500, -500);
        r2 = AddRegion(3000, -500);
        l1 = AddLine(500, -3000);
        l2 = AddLine(3000, -3000);
        // The casts rely on Relate choosing the kind by number: two objects give a binary
        // relation, three a multiple one.
        pair = static_cast<CSBinRelation*>(Relate({r1, r2}));
        group = static_cast<CSMultiRelation*>(Relate({r1, l1, l2}));
        // Builds the grid and places everything once. The fixed positions that follow replace the
        // result, so the tests can work with known pixels.
        layout.InitialUpdate(CSize(1000, 800));
        // The objects form a square with corners at 58 and 290. The pair sits midway between r1
        // and r2 and the group inside the square, and no two symbols touch, so a hit at any centre
        // is unambiguous.
        Put(r1, 58, 58);
        Put(r2, 290, 58);
        Put(l1, 58, 290);
        Put(l2, 290, 290);
        PutRelation(pair, 174, 58);
        PutRelation(group, 174, 232);
        // Drops what the first layout asked for, so a test sees just the requests it caused
        // itself.
        host.Clear();
    }
    // Only presses the button, at the symbol's present centre. Until Release the layout may treat
    // mouse moves as a drag, so tests that go on with another gesture release first where that
    // matters.
    void Click(CSObject* o, bool shift = false) { layout.OnLButtonDown(Centre(o->m_SymbolPos), shift); }
    void Release(CSObject* o) { layout.OnLButtonUp(Centre(o->m_SymbolPos)); }

    CSObject *r1 = nullptr, *r2 = nullptr, *l1 = nullptr, *l2 = nullptr;
    CSBinRelation* pair = nullptr;
    CSMultiRelation* group = nullptr;
};

TEST_F(FormalGraphTest, HitTestsTakeTheSymbolSquareLeftAndTopInclusive) {
    struct Case {
        CPoint point;
        CSObject* object;
        CSRelation* relation;
    } cases[] = {
        {{58, 58}, r1, nullptr},      {{105, 105}, r1, nullptr},      {{106, 80}, nullptr, nullptr},
        {{57, 80}, nullptr, nullptr}, {{290, 337}, l2, nullptr},      {{174, 58}, nullptr, pair},
        {{221, 279}, nullptr, group}, {{222, 279}, nullptr, nullptr},
    };
    // A symbol at 58 covers the pixels 58 to 105, since 58 + 48 = 106 is already outside. The
    // cases take the first and last pixel inside and the neighbours just outside, for objects and
    // for relations.
    for (const Case& c : cases) {
        EXPECT_EQ(layout.ObjectAt(c.point), c.object) << c.point.x << "," << c.point.y;
        EXPECT_EQ(layout.RelationAt(c.point), c.relation) << c.point.x << "," << c.point.y;
    }
    // The point lies in the group's square, 174 to 221 across and 232 to 279 down. It is refused
    // because the second argument limits the test to binary relations.
    EXPECT_EQ(layout.RelationAt(CPoint(200, 250), true), nullptr) << "binary relations only";
}

TEST_F(FormalGraphTest, AClickOnAConnectorLineHitsNoSymbolAndTogglesTheLegend) {
    // The line from r1's centre (82, 82) to the pair's left side midpoint.
    const CPoint onLine((82 + pair->m_ConnectorA.x) / 2, (82 + pair->m_ConnectorA.y) / 2);
    // The midpoint falls in the gap between r1, whose square ends at 106, and the pair, whose
    // square starts at 174. Both checks come before the press to make sure the point really is on
    // neither symbol.
    ASSERT_EQ(layout.ObjectAt(onLine), nullptr);
    ASSERT_EQ(layout.RelationAt(onLine), nullptr);
    layout.OnLButtonDown(onLine, false);
    EXPECT_EQ(layout.GetSelectedObject(), nullptr);
    EXPECT_EQ(layout.GetSelectedRelation(), nullptr);
    ASSERT_EQ(host.legendToggles.size(), 1u);
    EXPECT_EQ(host.legendToggles[0], onLine);
}

TEST_F(FormalGraphTest, ConnectorsJoinEverySymbolCentreToItsRelation) {
    RecordingCanvas dc;
    RecordingPictures pictures;
    layout.Paint(dc, pictures);
    // With all pictures present only connectors are drawn with LineTo. A missing relation picture
    // would add the edges of its replacement to this count.
    const auto lines = dc.CallsOf(RecordingCanvas::Op::LineTo);
    // Two lines of the pair, three of the group, all with the black pen.
    ASSERT_EQ(lines.size(), 5u);
    // The pair was related first, so its two lines come before the group's three.
    EXPECT_EQ(lines[0].points.back(), pair->m_ConnectorA);
    EXPECT_EQ(lines[1].points.back(), pair->m_ConnectorB);
    for (const auto& l : lines)
        EXPECT_EQ(l.pen, (Pen{PenStyle::Solid, 0, 0}));
    // A connector is a MoveTo to the object's centre followed by a LineTo to the relation, so
    // equal indexes in moves and lines belong to the same connector.
    const auto moves = dc.CallsOf(RecordingCanvas::Op::MoveTo);
    EXPECT_EQ(moves[0].points[0], Centre(r1->m_SymbolPos));
    EXPECT_EQ(moves[1].points[0], Centre(r2->m_SymbolPos));
    EXPECT_EQ(moves[2].points[0], Centre(r1->m_SymbolPos));
}

TEST_F(FormalGraphTest, SelectingAnObjectHighlightsItsNeighbourhood) {
    Click(r2);
    EXPECT_EQ(layout.GetSelectedObject(), r2);
    EXPECT_TRUE(host.legendToggles.empty());
    ASSERT_FALSE(host.invalidated.empty());
    // The last rectangle is compared because a selection may first ask to repaint other places.
    EXPECT_EQ(host.invalidated.back(), layout.ObjectNeighbourhoodRect(*r2));
    EXPECT_EQ(host.updates, 1);

    RecordingPictures pictures;
    RecordingCanvas dc;
    layout.Paint(dc, pictures);
    EXPECT_EQ(pictures.NameAt(r2->m_SymbolPos), "RegionHighLighted.bmp");
    EXPECT_EQ(pictures.NameAt(r1->m_SymbolPos), "RegionSelected3.bmp");
    EXPECT_EQ(pictures.NameAt(pair->m_SymbolPos), "RelationSelected3.bmp");
    EXPECT_EQ(pictures.NameAt(l1->m_SymbolPos), "Line.bmp");
    // The group stays plain although r1 belongs to it: highlighting goes from the selected object
    // through its own relations to their members and stops there.
    EXPECT_EQ(pictures.NameAt(group->m_SymbolPos), "MultiRelation2.bmp");

    // A member of a relation of more objects: every member shows as a
    // neighbour, the selected object too.
    Click(l1);
    // Drops the first painting, so NameAt cannot answer from it for a symbol that the second
    // painting leaves out.
    pictures.drawn.clear();
    layout.Paint(dc, pictures);
    EXPECT_EQ(pictures.NameAt(l1->m_SymbolPos), "LineSelected3.bmp");
    EXPECT_EQ(pictures.NameAt(l2->m_SymbolPos), "LineSelected3.bmp");
    EXPECT_EQ(pictures.NameAt(r1->m_SymbolPos), "RegionSelected3.bmp");
    EXPECT_EQ(pictures.NameAt(group->m_SymbolPos), "MultiRelationSelected2.bmp");
    // The neighbourhood of the earlier selection has to fall back to the plain picture.
    EXPECT_EQ(pictures.NameAt(r2->m_SymbolPos), "Region.bmp");
}

TEST_F(FormalGraphTest, SelectingARelationHighlightsItsObjects) {
    layout.OnLButtonDown(Centre(pair->m_SymbolPos), false);
    EXPECT_EQ(layout.GetSelectedRelation(), pair);
    EXPECT_EQ(host.invalidated.back(), layout.RelationNeighbourhoodRect(*pair));
    // Switched off after the selection was made: pictures are chosen from role and state at the
    // moment of painting, so no new click is needed.
    pair->m_Enabled = 0;
    r2->m_Active = 0;
    RecordingPictures pictures;
    RecordingCanvas dc;
    layout.Paint(dc, pictures);
    EXPECT_EQ(pictures.NameAt(pair->m_SymbolPos), "RelationInActiveHL.bmp");
    EXPECT_EQ(pictures.NameAt(r1->m_SymbolPos), "RegionSelected3.bmp");
    // Role and state combine: r2 is a neighbour of the selected relation and is switched off,
    // while r1 beside it is a neighbour that is still on.
    EXPECT_EQ(pictures.NameAt(r2->m_SymbolPos), "RegionInActiveSel.bmp");
}

TEST_F(FormalGraphTest, NeighbourhoodRectanglesUniteTheSymbolsAround) {
    // r1's neighbourhood: its own square inflated by 5, both relations,
    // the pair's partner and the group's other members; inflated by 5.
    CRect expected(58 - 5, 58 - 5, 290 + 48, 290 + 48);
    // The object's own square is inflated before the union and the whole once more after it, so
    // the left and top edges move out by 10 and the right and bottom by 5: (48, 48, 343, 343).
    expected.InflateRect(5, 5);
    EXPECT_EQ(layout.ObjectNeighbourhoodRect(*r1), expected);
    // Here the union is inflated just once: r1 gives left and top 58 - 5 = 53, r2 gives right 338
    // + 5 = 343.
    EXPECT_EQ(layout.RelationNeighbourhoodRect(*pair), CRect(58 - 5, 58 - 5, 290 + 48 + 5, 58 + 48 + 5));
}

TEST_F(FormalGraphTest, ASecondClickOnTheSelectedObjectOnlySelectsIt) {
    Click(r1);
    layout.OnLButtonUp(Centre(r1->m_SymbolPos));
    // Cleared after press and release, so the zeros below speak for the second press alone.
    host.Clear();
    Click(r1);
    EXPECT_EQ(layout.GetSelectedObject(), r1);
    // The neighbourhood is already on the screen, so the press must set the selection without
    // asking for a repaint.
    EXPECT_TRUE(host.invalidated.empty());
    EXPECT_EQ(host.repaintedAll, 0);
    EXPECT_EQ(host.updates, 0);
    EXPECT_TRUE(layout.GetMultiSelection().empty());
}

TEST_F(FormalGraphTest, ShiftGathersTheObjectsOfAMultiSelection) {
    Click(r1);
    Release(r1);
    // Shift-clicking with an empty multi-selection first gathers the object
    // selected before.
    Click(l1, true);
    EXPECT_EQ(layout.GetMultiSelection(), (std::vector<CSObject*>{r1, l1}));
    EXPECT_EQ(layout.GetSelectedObject(), nullptr) << "a Shift-click does not select";
    // A multi-selection can touch symbols anywhere, so the whole view is repainted. The count
    // includes the plain click before, which asked for a rectangle only.
    EXPECT_EQ(host.repaintedAll, 1);
    Click(l2, true);
    EXPECT_EQ(layout.GetMultiSelection(), (std::vector<CSObject*>{r1, l1, l2}));
    // A member clicked again leaves the multi-selection.
    Click(l1, true);
    // The remaining members keep the order in which they were gathered.
    EXPECT_EQ(layout.GetMultiSelection(), (std::vector<CSObject*>{r1, l2}));
    // Otherwise the next Shift-click could gather an object selected before the multi-selection
    // was made.
    EXPECT_EQ(layout.GetPreviousObject(), nullptr);

    RecordingPictures pictures;
    RecordingCanvas dc;
    layout.Paint(dc, pictures);
    // Members get the picture of a selected object and bring no neighbours with them; l1, which
    // left, is plain again although it shares the group with both.
    EXPECT_EQ(pictures.NameAt(r1->m_SymbolPos), "RegionHighLighted.bmp");
    EXPECT_EQ(pictures.NameAt(l2->m_SymbolPos), "LineHighLighted.bmp");
    EXPECT_EQ(pictures.NameAt(l1->m_SymbolPos), "Line.bmp");

    // Letting Shift go keeps a multi-selection of more than one object; a
    // click without Shift empties it.
    layout.OnKeyUp(FormalKeyShift);
    EXPECT_EQ(layout.GetMultiSelection().size(), 2u);
    Click(r2);
    EXPECT_TRUE(layout.GetMultiSelection().empty());
    EXPECT_EQ(layout.GetSelectedObject(), r2);
}

TEST_F(FormalGraphTest, ShiftWithoutAPreviousObjectGathersOnlyTheClickedOne) {
    // The fixture has clicked nothing yet, so there is no object selected before that could join.
    Click(r2, true);
    EXPECT_EQ(layout.GetMultiSelection(), (std::vector<CSObject*>{r2}));
    // A multi-selection of one is emptied when Shift is let go.
    layout.OnKeyUp(FormalKeyShift);
    EXPECT_TRUE(layout.GetMultiSelection().empty());
}

TEST_F(FormalGraphTest, ShiftOnNoSymbolTogglesTheLegendAndTestsNoRelation) {
    Click(r1);
    Release(r1);
    // With Shift held only objects are tested. The centre of the pair therefore counts as an empty
    // place and toggles the legend.
    layout.OnLButtonDown(Centre(pair->m_SymbolPos), true);
    EXPECT_EQ(layout.GetSelectedRelation(), nullptr);
    EXPECT_EQ(host.legendToggles.size(), 1u);
    // The object selected before is gathered even though the Shift-click itself hit no object.
    EXPECT_EQ(layout.GetMultiSelection(), (std::vector<CSObject*>{r1}));
}

TEST_F(FormalGraphTest, DragAndDropMovesTheSymbolFromMinMoveDistOn) {
    struct Case {
        CSize drag;
        bool moves;
    } cases[] = {{{4, 0}, false}, {{0, -4}, false}, {{3, 4}, true}, {{-3, -4}, true}, {{348, 406}, true}};
    // (3, 4) has length 5, exactly MinMoveDist, and moves the symbol, so the limit itself counts
    // as a move; neither axis reaches 5 alone. (4, 0) and (0, -4) have length 4 and leave it in
    // place.
    for (const Case& c : cases) {
        // An earlier case may have moved l2, so position and selection are reset before the next
        // one.
        Put(l2, 290, 290);
        layout.ResetSelection();
        const CPoint down = Centre(l2->m_SymbolPos);
        layout.OnLButtonDown(down, false);
        ASSERT_EQ(layout.GetSelectedObject(), l2);
        // The drag goes there in two steps; the outline follows.
        layout.OnMouseMove(down + CSize(c.drag.cx / 2, c.drag.cy / 2), true);
        layout.OnMouseMove(down + c.drag, true);
        EXPECT_TRUE(layout.IsDragging());
        // The press was on the symbol's centre, so the outline's centre is the mouse position
        // itself.
        EXPECT_EQ(layout.GetDragCenter(), down + c.drag);
        layout.OnLButtonUp(down + c.drag);
        // The symbol moves by the drag and is not snapped to a cell: (3, 4) leads to (293, 294).
        // Below the limit it must not shift by even a pixel.
        EXPECT_EQ(l2->m_SymbolPos, c.moves ? CPoint(290, 290) + c.drag : CPoint(290, 290))
            << c.drag.cx << "," << c.drag.cy;
        EXPECT_EQ(layout.GetSelectedObject(), nullptr);
        EXPECT_FALSE(layout.IsDragging());
    }
    // The last drop went to a free place: no symbol is under it but l2.
    const CPoint dropped = Centre(l2->m_SymbolPos);
    // The drop puts l2 at (638, 696), far from the other symbols.
    EXPECT_EQ(layout.ObjectAt(dropped), l2);
    EXPECT_EQ(layout.RelationAt(dropped), nullptr);
}

TEST_F(FormalGraphTest, TheDragOutlineIsPaintedAtTheCurrentCentre) {
    const CPoint down = Centre(r2->m_SymbolPos);
    layout.OnLButtonDown(down, false);
    // Drops the repaint requested by the press, so the two rectangles below come from the move
    // alone.
    host.Clear();
    layout.OnMouseMove(down + CSize(30, 40), true);
    // The places of the old and the new outline are repainted.
    ASSERT_EQ(host.invalidated.size(), 2u);
    // The outline has radius 22 and the repainted square reaches 26 from the centre, which leaves
    // room for the pen of width 2. The second square is the same one moved by (30, 40).
    EXPECT_EQ(host.invalidated[0], CRect(down.x - 26, down.y - 26, down.x + 26, down.y + 26));
    EXPECT_EQ(host.invalidated[1], CRect(down.x + 4, down.y + 14, down.x + 56, down.y + 66));
    RecordingCanvas dc;
    RecordingPictures pictures;
    layout.Paint(dc, pictures);
    const auto arcs = dc.CallsOf(RecordingCanvas::Op::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].pen, (Pen{PenStyle::Solid, 2, MakeRGB(105, 135, 242)}));
    const CPoint c = down + CSize(30, 40);
    // The first two points of an arc are corners of its bounding box. They are normalised because
    // the order of the corners does not matter here.
    EXPECT_EQ(CRect(arcs[0].points[0], arcs[0].points[1]).NormalizedCopy(),
              CRect(c.x - 22, c.y - 22, c.x + 22, c.y + 22));
}

TEST_F(FormalGraphTest, ARelationDroppedElsewhereRecomputesItsConnectors) {
    const CPoint down = Centre(pair->m_SymbolPos);
    const CPoint before = pair->m_ConnectorA;
    layout.OnLButtonDown(down, false);
    layout.OnMouseMove(down + CSize(0, 150), true);
    layout.OnLButtonUp(down + CSize(0, 150));
    EXPECT_EQ(pair->m_SymbolPos, CPoint(174, 208));
    // A fresh relation with the same objects and position computes the reference, so the test does
    // not repeat the connector geometry in numbers.
    CSBinRelation expected;
    expected.m_pObjA = r1;
    expected.m_pObjB = r2;
    expected.m_SymbolPos = pair->m_SymbolPos;
    expected.ComputeConnectors();
    // Lets go of the borrowed objects before this local relation is destroyed; they belong to the
    // document's graph.
    expected.m_pObjA = expected.m_pObjB = nullptr;
    EXPECT_EQ(pair->m_ConnectorA, expected.m_ConnectorA);
    // Guards against a reference that agrees only because nothing changed: after a move of 150
    // pixels down the connector has to be elsewhere.
    EXPECT_NE(pair->m_ConnectorA, before);
}

TEST_F(FormalGraphTest, TheRightButtonOpensObjectInformationOrTheRelationSheet) {
    // Set to zero so that a positive sum afterwards shows that the right click had the means
    // computed again.
    doc.Network().SetMeanSizes(0, 0);
    layout.OnRButtonDown(Centre(l1->m_SymbolPos));
    EXPECT_EQ(host.objectInfos, (std::vector<CSObject*>{l1}));
    EXPECT_GT(doc.Network().MeanRegionArea() + doc.Network().MeanLineLength(), 0)
        << "the objects were ranked first";
    layout.OnRButtonDown(Centre(pair->m_SymbolPos));
    EXPECT_EQ(host.relationSheets, (std::vector<CSBinRelation*>{pair}));
    layout.OnRButtonDown(Centre(group->m_SymbolPos));
    layout.OnRButtonDown(CPoint(700, 700));
    // Neither the group nor the empty place at (700, 700) may add to the counts left by l1 and the
    // pair.
    EXPECT_EQ(host.objectInfos.size(), 1u);
    EXPECT_EQ(host.relationSheets.size(), 1u) << "a relation of more objects opens nothing";
}

TEST_F(FormalGraphTest, DeleteSwitchesTheSelectedObjectOff) {
    doc.m_Query.m_RLMethod = 0;
    // The fake views start with the sketch view active, so the test switches to the formal view
    // before pressing Delete.
    views.formal = true;
    Click(r2);
    layout.OnKeyUp(FormalKeyDelete);
    EXPECT_EQ(r2->m_Active, 0);
    // Switching an object off takes its relation with it.
    EXPECT_EQ(pair->m_Enabled, 0);
    // Nothing selected: Delete does nothing.
    layout.OnKeyUp(FormalKeyDelete);
    // A second Delete that toggled the last object would bring r2 back to 1.
    EXPECT_EQ(r2->m_Active, 0);
    RecordingPictures pictures;
    RecordingCanvas dc;
    layout.Paint(dc, pictures);
    // The plain inactive picture, not the highlighted one, also shows that r2 is no longer
    // selected.
    EXPECT_EQ(pictures.NameAt(r2->m_SymbolPos), "RegionInActive.bmp");
    EXPECT_EQ(pictures.NameAt(pair->m_SymbolPos), "RelationInActive.bmp");
}

TEST_F(FormalGraphTest, ForgottenObjectsLeaveSelectionAndMultiSelection) {
    Click(r1);
    Release(r1);
    Click(l1, true);
    Click(r2);
    ASSERT_EQ(layout.GetSelectedObject(), r2);
    // Takes the selected object into the multi-selection, so that r2 is held there and as the
    // selection when it is forgotten.
    layout.ToggleMultiSelection();
    ASSERT_EQ(layout.GetMultiSelection(), (std::vector<CSObject*>{r2}));
    // The layout keeps plain pointers to objects, so a forgotten one has to leave the selection,
    // the previous object and the multi-selection together, or one of them would outlive it.
    layout.ForgetObject(r2);
    EXPECT_EQ(layout.GetSelectedObject(), nullptr);
    EXPECT_EQ(layout.GetPreviousObject(), nullptr);
    EXPECT_TRUE(layout.GetMultiSelection().empty());
}

TEST_F(FormalGraphTest, WithoutAPenNothingIsDrawnAndTheProgramGoesOn) {
    RecordingCanvas dc;
    dc.failPenCreation = true;
    RecordingPictures pictures;
    messages.Clear();
    layout.Paint(dc, pictures);
    // One message although five connectors wait to be drawn: painting gives up at the first pen it
    // cannot create instead of reporting every line.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Pen creation failed in DrawCircle()!"}));
    EXPECT_TRUE(pictures.drawn.empty());
}

TEST_F(FormalGraphTest, AMissingRelationPictureBecomesADiamond) {
    RecordingCanvas dc;
    RecordingPictures pictures;
    pictures.missing = {"Relation.bmp", "Line.bmp"};
    layout.Paint(dc, pictures);
    // The pair's diamond around its centre; a missing line picture is not
    // replaced.
    const auto lines = dc.CallsOf(RecordingCanvas::Op::LineTo);
    // The five connectors come first, then the four edges of the diamond, so the diamond starts at
    // index 5.
    ASSERT_EQ(lines.size(), 5u + 4u);
    const CPoint c = Centre(pair->m_SymbolPos);
    // The first edge ends at the top corner, 24 pixels above the centre: (198, 58) for the pair.
    EXPECT_EQ(lines[5].points.back(), CPoint(c.x, c.y - 24));
    EXPECT_EQ(lines[5].pen, (Pen{PenStyle::Solid, 2, MakeRGB(21, 104, 184)}));
    EXPECT_EQ(pictures.NameAt(l1->m_SymbolPos), "");
    // The pair and the two lines are not recorded, which leaves three of the six symbols.
    EXPECT_EQ(pictures.drawn.size(), 3u); // two regions and the group
}

TEST_F(FormalGraphTest, SymbolsAreDrawnRegionsFirstThenLinesThenRelations) {
    RecordingCanvas dc;
    RecordingPictures pictures;
    layout.Paint(dc, pictures);
    std::vector<std::string> names;
    for (const auto& d : pictures.drawn)
        names.push_back(d.name);
    // Later pictures cover earlier ones where symbols overlap after a drag, so relations stay on
    // top. They are painted in list order, although their placement runs from the last to the
    // first.
    EXPECT_EQ(names, (std::vector<std::string>{"Region.bmp", "Region.bmp", "Line.bmp", "Line.bmp",
                                               "Relation.bmp", "MultiRelation2.bmp"}));
}

TEST(FormalSymbolStateTest, EveryRoleHasItsPicture) {
    CSObject region, line, point;
    region.m_Type = ObjRegion;
    line.m_Type = ObjLine;
    point.m_Type = ObjPoint;
    CSBinRelation pair;
    CSMultiRelation group;
    struct Case {
        SymbolRole role;
        bool on;
        const char *region, *line, *binary, *multi;
    } cases[] = {
        {SymbolRole::Normal, true, "Region.bmp", "Line.bmp", "Relation.bmp", "MultiRelation2.bmp"},
        {SymbolRole::Normal, false, "RegionInActive.bmp", "LineInActive.bmp", "RelationInActive.bmp",
         "RelationInActive.bmp"},
        {SymbolRole::Selected, true, "RegionHighLighted.bmp", "LineHighLighted.bmp",
         "RelationHighLighted.bmp", "MultiRelationHighLighted2.bmp"},
        {SymbolRole::Selected, false, "RegionInActiveHL.bmp", "LineInActiveHL.bmp", "RelationInActiveHL.bmp",
         "RelationInActiveHL.bmp"},
        {SymbolRole::Neighbour, true, "RegionSelected3.bmp", "LineSelected3.bmp", "RelationSelected3.bmp",
         "MultiRelationSelected2.bmp"},
        {SymbolRole::Neighbour, false, "RegionInActiveSel.bmp", "LineInActiveSel.bmp",
         "RelationInActiveSel.bmp", "RelationInActiveSel.bmp"},
        {SymbolRole::MultiSelected, false, "RegionHighLighted.bmp", "LineHighLighted.bmp", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The point stands for any type other than region and line, and has to follow the line's
        // pictures in both states.
        region.m_Active = line.m_Active = point.m_Active = c.on;
        pair.m_Enabled = group.m_Enabled = c.on;
        EXPECT_STREQ(ObjectBitmapName(region, c.role), c.region);
        EXPECT_STREQ(ObjectBitmapName(line, c.role), c.line);
        EXPECT_STREQ(ObjectBitmapName(point, c.role), c.line) << "other types show as lines";
        // Objects alone can be multi-selected, so that row has no relation names. It also shows
        // that a multi-selected object which is switched off still gets the highlighted picture of
        // an active one.
        if (c.binary) {
            EXPECT_STREQ(RelationBitmapName(pair, c.role), c.binary);
            EXPECT_STREQ(RelationBitmapName(group, c.role), c.multi);
        }
    }
}

// ---- pictures and legend ----

TEST(FormalSymbolsTest, EveryNameHasAPictureOfItsOwn) {
    std::set<PackedImage> distinct;
    std::set<std::string> names(FormalViewBitmapNames().begin(), FormalViewBitmapNames().end());
    names.insert(LegendBitmapNames().begin(), LegendBitmapNames().end());
    EXPECT_EQ(FormalViewBitmapNames().size(), 23u);
    EXPECT_EQ(LegendBitmapNames().size(), 12u);
    // 23 + 12 = 35 names, of which 9 are in both lists, so the set holds 26.
    EXPECT_EQ(names.size(), 26u);
    for (const std::string& name : names) {
        const PackedImage p = MakeSymbolPicture(name);
        // A row is 48 * 3 = 144 bytes, a multiple of 4, so the bitmap rows need no padding. The
        // assertion also makes sure that the header bytes read next exist.
        ASSERT_EQ(p.size(), BmpBitsOffset + 48u * 48u * 3u) << name;
        // In a BMP file the width is stored at byte 18 and the bits per pixel at byte 28.
        EXPECT_EQ(ReadLE32(&p[18]), 48u);
        EXPECT_EQ(ReadLE16(&p[28]), 24u);
        distinct.insert(p);
    }
    EXPECT_EQ(distinct.size(), names.size()) << "no two symbols look alike";
    // An unknown name gives an empty image, which callers can tell from a picture by its size.
    EXPECT_TRUE(MakeSymbolPicture("Unknown.bmp").empty());
}

TEST(FormalSymbolsTest, AFileInTheBitmapFolderTakesThePicturesPlace) {
    ScopedAppFolder folder;
    const std::string bitmaps = folder.Folder() + "Bitmaps/";
    ASSERT_TRUE(Files::CreateFolder(bitmaps));
    // A readable replacement for the region, a broken file for the line.
    PackedImage replacement = MakeSymbolPicture("Relation.bmp");
    FILE* f = std::fopen((bitmaps + "Region.bmp").c_str(), "wb");
    std::fwrite(replacement.data(), 1, replacement.size(), f);
    std::fclose(f);
    f = std::fopen((bitmaps + "Line.bmp").c_str(), "wb");
    // Starts with the right two letters of a bitmap, so the loader has to find the damage in what
    // follows them.
    std::fputs("BM broken", f);
    std::fclose(f);

    CSymbolPictures pictures;
    pictures.Load(bitmaps, FormalViewBitmapNames());
    EXPECT_TRUE(pictures.IsLoaded("Region.bmp"));
    // A broken file leaves the name without a picture; the built-in one does not step in.
    // Relation.bmp has no file in the folder and is loaded from the built-in pictures.
    EXPECT_FALSE(pictures.IsLoaded("Line.bmp"));
    EXPECT_TRUE(pictures.IsLoaded("Relation.bmp"));
    EXPECT_FALSE(pictures.IsLoaded("DerivedPoint.bmp")) << "not one of the view's names";

    RecordingCanvas dc;
    EXPECT_TRUE(pictures.Draw(dc, "Region.bmp", 10, 20, 48, 48));
    EXPECT_FALSE(pictures.Draw(dc, "Line.bmp", 10, 20, 48, 48));
    EXPECT_TRUE(pictures.Draw(dc, "Relation.bmp", 70, 20, 30, 30));
    const auto drawn = dc.CallsOf(RecordingCanvas::Op::StretchDIBits);
    // Two calls for three attempts: the broken line answered false and must not have touched the
    // canvas. Index 1 is therefore the relation, stretched from (70, 20) to (100, 50).
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].points[0], CPoint(70, 20));
    EXPECT_EQ(drawn[1].points[1], CPoint(100, 50));
}

TEST(FormalLegendTest, TheLegendExplainsTheSymbolsOfTheView) {
    // Every kind and state a sketch's graph can show has its row.
    std::map<std::string, std::string> byLabel;
    for (const LegendRow& row : LegendRows())
        byLabel[row.label] = row.bitmap;
    // A label without a row would yield an empty string from the map, so the comparison fails with
    // a readable message.
    EXPECT_EQ(byLabel["Binary Relation"], "Relation.bmp");
    EXPECT_EQ(byLabel["Multiple Relation"], "MultiRelation2.bmp");
    EXPECT_EQ(byLabel["Selected"], "RegionHighLighted.bmp");
    EXPECT_EQ(byLabel["Neighbor"], "RegionSelected3.bmp");
    EXPECT_EQ(byLabel["Disabled"], "RegionInActiveSel.bmp");

    RecordingCanvas dc;
    RecordingPictures pictures;
    // Its row would be at y = 168, between the derived point at 135 and the derived region at 201.
    // The rows after it must not move up to fill the gap.
    pictures.missing = {"DerivedLine.bmp"};
    // Two pixels a dialog unit across, three down.
    DrawLegend(
        dc, pictures, [](CPoint p) { return CPoint(2 * p.x, 3 * p.y); }, 20);
    // Reduced to name and place, which compare directly with the expected list and check the order
    // of the rows as well.
    std::vector<std::pair<std::string, CPoint>> drawn;
    for (const auto& d : pictures.drawn)
        drawn.emplace_back(d.name, d.at);
    const std::vector<std::pair<std::string, CPoint>> expected = {
        {"Line.bmp", {146, 30}},
        {"Region.bmp", {146, 63}},
        {"DerivedPoint.bmp", {146, 135}},
        {"DerivedRegion.bmp", {146, 201}},
        {"Relation.bmp", {146, 279}},
        {"MultiRelation2.bmp", {146, 312}},
        {"Region.bmp", {146, 390}},
        {"RegionHighLighted.bmp", {146, 423}},
        {"RegionSelected3.bmp", {146, 456}},
        {"RegionInActiveSel.bmp", {146, 489}},
    };
    EXPECT_EQ(drawn, expected) << "the missing derived line leaves its row empty";
}

TEST(FormalLegendTest, TheLegendWindowShowsItsGroupsAndLabels) {
    RecordingCanvas dc;
    RecordingPictures pictures;
    PaintLegend(
        dc, pictures, [](CPoint p) { return CPoint(2 * p.x, 2 * p.y); }, 20, 16);
    std::vector<std::pair<std::string, CPoint>> texts;
    for (const auto& t : dc.CallsOf(RecordingCanvas::Op::TextOut))
        texts.emplace_back(t.text, t.points[0]);
    // The four group titles are written first and the eleven row labels after them, so index 3 is
    // the last title, 4 the first label and 14 the last.
    ASSERT_EQ(texts.size(), 4u + 11u);
    EXPECT_EQ(texts[0], (std::pair<std::string, CPoint>{" Primary Objects ", {14, 4}}));
    EXPECT_EQ(texts[3], (std::pair<std::string, CPoint>{" Status ", {14, 240}}));
    EXPECT_EQ(texts[4], (std::pair<std::string, CPoint>{"Line", {18, 22}}));
    EXPECT_EQ(texts[14], (std::pair<std::string, CPoint>{"Disabled", {18, 328}}));
    // Four group boxes and a frame around every symbol, drawn before the
    // symbols so that a missing one leaves its frame empty.
    EXPECT_EQ(dc.Count(RecordingCanvas::Op::Rectangle), 4u + 11u);
    // No name is missing here, so all eleven rows have their picture, the derived line included.
    EXPECT_EQ(pictures.drawn.size(), 11u);
}

} // namespace
