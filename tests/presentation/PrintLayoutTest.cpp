// The printouts laid out and drawn without a printer: the sketch page, the
// grid of sketches and the listing of query results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Messages.h"
#include "presentation/PrintLayout.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

// Checks the cell sizes, the corners and the footer frame in pixels for several grids, including
// column and row counts outside the permitted ranges.
TEST(PrintLayout, PageGridAt300DotsPerInch) {
    struct Row {
        int columns, rows;
        int expectColumns, expectRows, cellWidth, cellHeight;
        CPoint secondCorner, lastCorner;
        CRect frame;
    };
    // The numbers fit together: for 3 x 6 the last column starts at 9 + 2 * 798 = 1605 and ends at
    // 1605 + 789 = 2394, the right edge of the footer frame. The last row ends at 45 + 5 * 490 +
    // 481 = 2976, and the frame starts 9 pixels lower at 2985. A changed cell size has to keep
    // both sums.
    const Row rows[] = {
        {3, 6, 3, 6, 789, 481, {9 + 798, 45}, {9 + 2 * 798, 45 + 5 * 490}, {9, 2985, 2394, 2985 + 71}},
        {2, 4, 2, 4, 1188, 726, {9 + 1197, 45}, {9 + 1197, 45 + 3 * 734}, {9, 2981, 2394, 2981 + 71}},
        {6, 12, 6, 12, 390, 236, {9 + 399, 45}, {9 + 5 * 399, 45 + 11 * 245}, {9, 2985, 2394, 2985 + 71}},
        // Outside 1..6 and 1..12 the grid falls back to 2 x 4.
        {7, 13, 2, 4, 1188, 726, {9 + 1197, 45}, {9 + 1197, 45 + 3 * 734}, {9, 2981, 2394, 2981 + 71}},
        {0, 0, 2, 4, 1188, 726, {9 + 1197, 45}, {9 + 1197, 45 + 3 * 734}, {9, 2981, 2394, 2981 + 71}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.columns) + " x " + std::to_string(r.rows));
        const PageGrid g = ComputePageGrid(r.columns, r.rows, 300.0);
        EXPECT_EQ(g.columns, r.expectColumns);
        EXPECT_EQ(g.rows, r.expectRows);
        EXPECT_EQ(g.cellWidth, r.cellWidth);
        EXPECT_EQ(g.cellHeight, r.cellHeight);
        // This must be an ASSERT, because the checks below index the corners and would read past
        // the end of a shorter vector.
        ASSERT_EQ(g.corners.size(), static_cast<size_t>(g.columns * g.rows));
        EXPECT_EQ(g.corners.front(), CPoint(9, 45));
        // Corners run along a row first: the second one has the same y as the first and lies one
        // column further right.
        EXPECT_EQ(g.corners[1], r.secondCorner);
        EXPECT_EQ(g.corners.back(), r.lastCorner);
        EXPECT_EQ(g.listFrame, r.frame);
    }
}

// A page of 2 x 4 has eight cells, so nine sketches need a second page, and so do eight sketches
// plus the query sketch. With 7 x 4 taken literally nine sketches would fit on one page; the
// expected 2 shows that the count uses the same fallback as the grid.
TEST(PrintLayout, PageCountsAndRanges) {
    EXPECT_EQ(GridPageCount(9, false, 2, 4), 2);
    EXPECT_EQ(GridPageCount(8, true, 2, 4), 2) << "the query sketch takes the first cell";
    EXPECT_EQ(GridPageCount(8, false, 2, 4), 1);
    EXPECT_EQ(GridPageCount(12, false, 3, 6), 1);
    EXPECT_EQ(GridPageCount(9, false, 7, 4), 2) << "7 columns fall back to 2";

    int first = 20, last = 1;
    // Both arguments are references and are swapped in place when they come in the wrong order.
    OrderRange(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 20);
    const std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    // The range counts from 1 and includes both ends. Here 20 and 1 are first put in order and
    // then cut to the five names present.
    EXPECT_EQ(SelectRange(names, 20, 1), names) << "reversed and beyond the count";
    EXPECT_EQ(SelectRange(names, 2, 3), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(SelectRange(names, 4, 99), (std::vector<std::string>{"d", "e"}));
    EXPECT_TRUE(SelectRange({}, 1, 5).empty());
}

// A print of record sketches: which names the listing or the grid takes,
// and what is said when there is nothing to print.
TEST(PrintLayout, ASketchListPlanSelectsTheRecordsOrSaysWhyNot) {
    ScopedAppFolder app;
    namespace fs = std::filesystem;
    fs::create_directories(app.Folder() + "database");
    fs::create_directories(app.Folder() + "empty");
    // The expected lists below need the extension matched without regard to case, notes.txt left
    // out and the names sorted, since a directory is read in no fixed order.
    for (const char* name : {"c.dmp", "a.dmp", "b.DMP", "notes.txt"})
        std::ofstream(app.Folder() + "database/" + name) << "x";
    const std::vector<std::string> ranked = {"r1.dmp", "r2.dmp", "r3.dmp", "r4.dmp"};
    const std::vector<std::string> none;
    using Names = std::vector<std::string>;

    // A columns value of -1 asks for the listing, any other for a grid. A null names pointer
    // stands for the files of the database folder, which is not the same as an empty list of
    // ranked names.
    struct Case {
        const char* name;
        const char* dbFolder;
        const std::vector<std::string>* names;
        int columns, first, last;
        bool print;
        std::string error;
        bool listing;
        Names printed;
        int listFirst, listLast;
        bool results;
    };
    const std::string noFiles = "No files in the database directory (" + app.Folder() + "empty/)";
    // A listing keeps all names and carries the range beside them, so 3 and 2 become first 2 and
    // last 3 with four names. A grid cuts the names themselves, so the same range leaves r2.dmp
    // and r3.dmp. A listing without names is refused silently, while a grid with nothing to show
    // gives an error text.
    const Case cases[] = {
        {"the listing, range in either order", "database/", &ranked, -1, 3, 2, true, "", true, ranked, 2, 3,
         false},
        {"the listing, range clamped", "database/", &ranked, -1, -4, 9, true, "", true, ranked, 1, 4, false},
        {"no listing without names", "database/", &none, -1, 1, 2, false, "", false, {}, 0, 0, false},
        {"no listing of the database", "database/", nullptr, -1, 1, 2, false, "", false, {}, 0, 0, false},
        {"the ranked grid", "database/", &ranked, 2, 3, 2, true, "", false, {"r2.dmp", "r3.dmp"}, 0, 0, true},
        {"the database's grid", "database/", nullptr, 3, 1, 9, true, "", false,
         {"a.dmp", "b.DMP", "c.dmp"}, 0, 0, false},
        {"the database's grid, range", "database/", nullptr, 3, 3, 2, true, "", false,
         {"b.DMP", "c.dmp"}, 0, 0, false},
        {"an empty ranked list", "database/", &none, 3, 1, 2, false, "The specified database is empty!",
         false, {}, 0, 0, false},
        {"a missing database folder", "missing/", nullptr, 3, 1, 2, false,
         "Error in CPendrixView::PrintSketchList()\nThe specified database is invalid", false, {}, 0, 0,
         false},
        {"an empty database folder", "empty/", nullptr, 3, 1, 2, false, noFiles, false, {}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPendrixDoc d;
        d.m_Query.m_BaseFolder = app.Folder();
        d.m_Query.m_DBFolder = c.dbFolder;
        // One object is put into the list beforehand so that the check below can tell a list that
        // was emptied from one that was never filled.
        d.Session().DBObjectList().push_back(std::make_unique<CSObject>());
        SketchListPlan plan = PlanSketchList(d, c.names, c.columns, "roads", c.first, c.last);
        EXPECT_EQ(plan.Print, c.print);
        EXPECT_EQ(plan.Error, c.error);
        EXPECT_EQ(plan.Listing, c.listing);
        // Only a grid starts from an empty record object list.
        EXPECT_EQ(d.Session().DBObjectList().empty(), c.columns != -1);
        // Without a print the plan's job has no meaning, so its fields are not compared.
        if (!plan.Print) continue;
        // The plan holds a job for each kind of print, and Listing says which of them is filled.
        const PrintFooter& footer = plan.Listing ? plan.list.footer : plan.grid.footer;
        EXPECT_EQ(footer.annotation, "roads");
        EXPECT_EQ(footer.queryFile, GetPendrixApp().m_AppFolder + d.GetDumpFilePath());
        EXPECT_EQ(footer.database, app.Folder() + c.dbFolder);
        if (plan.Listing) {
            EXPECT_EQ(plan.list.doc, &d);
            EXPECT_EQ(plan.list.names, c.printed);
            EXPECT_EQ(plan.list.first, c.listFirst);
            EXPECT_EQ(plan.list.last, c.listLast);
        } else {
            EXPECT_EQ(plan.grid.doc, &d);
            EXPECT_EQ(plan.grid.names, c.printed);
            EXPECT_EQ(plan.grid.results, c.results);
        }
    }
}

TEST(PrintLayout, CellMappingRoundsTheAxesApart) {
    CellTransform t;
    t.sketchOrigin = CPoint(100, -100);
    t.scale = 0.5;
    t.offset = CPoint(10, 20);
    // Halves go up in x and down in y: 3 * 0.5 + 10 = 11.5 becomes 12, while 3 * 0.5 + 20 = 21.5
    // becomes 21. The y axis is also turned over, as sketch y grows upwards and cell y downwards.
    EXPECT_EQ(MapToCell(t, CPoint(103, -103)), CPoint(12, 21));
    EXPECT_EQ(MapToCell(t, CPoint(101, -101)), CPoint(11, 20));
    EXPECT_EQ(MapToCell(t, CPoint(99, -99)), CPoint(10, 19));

    // A sketch wider than the cell is fitted by its width and centred
    // vertically; the inset is 1.5 mm at the sides, 4.5 mm at top and bottom.
    CellTransform fit;
    ASSERT_TRUE(SetCellTransform(CPoint(9, 45), CRect(0, -1000, 2000, 0), 1188, 726, 300.0, fit));
    // At 300 dots per inch the side inset is 18 pixels, so 1188 - 36 = 1152 pixels remain for a
    // width of 2000, a scale of 0.576.
    EXPECT_DOUBLE_EQ(fit.scale, (1188 - 36) / 2000.0);
    // The origin is the left edge and the greatest y of the sketch. With y upwards that greatest
    // value sits in the rectangle's bottom member.
    EXPECT_EQ(fit.sketchOrigin, CPoint(0, 0));
    // The height of 1000 becomes 576 of the 620 pixels between the insets. Half of the remaining
    // 44 is added to the top inset, giving the offset (27, 45 + 53 + 22) = (27, 120).
    EXPECT_EQ(fit.offset, CPoint(9 + 18, 45 + 53 + static_cast<int>((726 - 106 - 1000 * fit.scale) * 0.5)));
    // A sketch without height (one straight horizontal stroke) has no scale:
    // the cell stays empty instead of dividing by zero.
    EXPECT_FALSE(SetCellTransform(CPoint(9, 45), CRect(0, -500, 2000, -500), 1188, 726, 300.0, fit));
    EXPECT_FALSE(SetCellTransform(CPoint(9, 45), CRect(), 1188, 726, 300.0, fit));
}

TEST(PrintLayout, FooterTextOfTheSketchPage) {
    // The arguments run from year to second, but the date is written month first with a two-digit
    // year, and single digits are padded with a zero.
    const PrintStamp stamp = MakePrintStamp(2026, 3, 7, 9, 5, 2);
    EXPECT_EQ(stamp.date, "03/07/26");
    EXPECT_EQ(stamp.time, "09:05:02");
    // Empty description and background texts drop their labels as well, so the footer then ends
    // after the time.
    EXPECT_EQ(SketchFooterText("/home/u/roads.dmp", stamp, "", ""),
              "  File: /home/u/roads.dmp      03/07/26 / 09:05:02  ");
    EXPECT_EQ(SketchFooterText("s.dmp", stamp, "Lake", "map.bmp"),
              "  File: s.dmp      03/07/26 / 09:05:02      Description: Lake      Background: map.bmp  ");
}

TEST(PrintLayout, SketchPageFitsTheSketchIntoThePage) {
    // A Letter page in tenths of a millimetre, y up.
    const CRect page(0, 0, 2159, -2794);
    const int h = 30;
    struct Row {
        const char* name;
        CRect extent;
    };
    // The rectangles store the lowest y in top and the highest in bottom, the reverse of the page
    // rectangle, whose top is 0 and whose bottom is -2794.
    const Row rows[] = {
        {"wide", CRect(500, -3000, 9500, -1000)},
        {"tall", CRect(1000, -9000, 3000, -500)},
        {"square", CRect(0, -2000, 2000, 0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const SketchPrintLayout l = LayoutSketchPage(page, r.extent, h);
        EXPECT_EQ(l.landscape, 0);
        // Applies scale and origin as whole numbers, cutting each product towards zero before the
        // origin is added.
        const auto map = [&](CPoint p) {
            return CPoint(l.origin.x + static_cast<int>(p.x * l.scale),
                          l.origin.y + static_cast<int>(p.y * l.scale));
        };
        // The upper edge of the drawing comes from extent.bottom, since the highest y is stored
        // there.
        const CPoint topLeft = map(CPoint(r.extent.left, r.extent.bottom));
        const CPoint bottomRight = map(CPoint(r.extent.right, r.extent.top));
        // The whole sketch lies on the page.
        EXPECT_GE(topLeft.x, page.left);
        EXPECT_LE(bottomRight.x, page.right);
        EXPECT_LE(topLeft.y, page.top);
        EXPECT_GT(bottomRight.y, page.bottom);
        // The footer box is measured from the page bottom: with a text height of 30 it reaches
        // from -2794 + 64 = -2730 down to -2790. Its left edge moves with the scale, the other
        // three do not.
        EXPECT_EQ(l.footerRect, CRect(static_cast<int>(20 * l.scale) + 8, page.bottom + 2 * h + 4,
                                      page.right - 4, page.bottom + 4));
        EXPECT_EQ(l.footerPos, CPoint(l.footerRect.left + 5, page.bottom + 45 + 4));
    }
    // The wide sketch as the layout formulas give it.
    const SketchPrintLayout wide = LayoutSketchPage(page, CRect(500, -3000, 9500, -1000), h);
    // Width decides here, and 60 sketch units are added to it as a margin: 2159 / 9060 is about
    // 0.2383.
    EXPECT_DOUBLE_EQ(wide.scale, 2159.0 / (9000 + 60));
    // The height of 2000 plus 40 scales to 486, so centring moves the sketch down by (2794 - 486)
    // / 2 = 1154. The origin then becomes (9 - 119, 60 + 238 - 1154) = (-110, -856).
    const int oy = static_cast<int>((2794 - static_cast<int>(2040 * wide.scale)) * 0.5);
    EXPECT_EQ(wide.origin, CPoint(static_cast<int>(40 * wide.scale) - static_cast<int>(500 * wide.scale),
                                  60 - static_cast<int>(-1000 * wide.scale) - oy));
    // The page's own shape sets the landscape flag, as the sketch here is square.
    EXPECT_EQ(LayoutSketchPage(CRect(0, 0, 2794, -2159), CRect(0, -100, 100, 0), h).landscape, 1);
}

// A document with attached views for the tests that draw. The destructor detaches the views first
// because they are declared after the document and so destroyed before it, which would leave the
// document with a dangling pointer.
class PrintPagesTest : public ::testing::Test {
protected:
    PrintPagesTest() { doc.AttachViews(&views); }
    ~PrintPagesTest() override { doc.AttachViews(nullptr); }

    // count objects of one line each, far enough apart in time to stay apart.
    void DrawLines(int count) {
        StrokeSynth synth(7);
        for (int k = 0; k < count; ++k) {
            // The strokes are nearly parallel verticals 300 units apart; a stroke that is not
            // accepted stops the helper at once.
            ASSERT_TRUE(doc.Editor().PenUp(synth.Line({500 + 300 * k, -500}, {600 + 300 * k, -2500})).accepted);
            synth.PauseBetweenObjects();
        }
        // An ASSERT in a helper leaves only the helper and not the calling test, so a wrong count
        // is reported here while the test runs on.
        ASSERT_EQ(doc.Sketch().GetObjectCount(), count);
    }
    void AddRecord(const std::string& name, double total) {
        // The geometry score is derived as half of the total, so the two columns of a record hold
        // different numbers unless the total is 0.
        CDBRecord r;
        r.m_FileName = name;
        r.m_TotalSim = total;
        r.m_GeometrySim = total / 2;
        doc.Session().Records().push_back(r);
    }

    ScopedAppFolder app;
    CPendrixDoc doc;
    FakeViews views;
};

TEST_F(PrintPagesTest, EveryObjectInItsPaletteColourTheEleventhInTheFirstAgain) {
    // Eleven objects are one more than the ten palette entries, the smallest number that shows the
    // colours starting over.
    DrawLines(11);
    SketchPrintJob job;
    job.layout = LayoutSketchPage(CRect(0, 0, 2159, -2794), doc.Sketch().Extent(), 30);
    job.colors = PrintPalette(2);
    job.footerText = "  File: x  ";
    RecordingCanvas dc;
    PaintSketchPage(dc, doc, job);
    const auto lines = dc.CallsOf(RecordingCanvas::Op::Polyline);
    // Ends the test on a wrong count, because lines[10] is read below without a further check.
    ASSERT_EQ(lines.size(), 11u);
    for (size_t k = 0; k < lines.size(); ++k) {
        // Index 10 gives 10 % 10 = 0, so the eleventh line takes the first colour again, blue in
        // this palette.
        EXPECT_EQ(lines[k].pen.color, job.colors[k % 10]) << k;
        EXPECT_EQ(lines[k].pen.width, 5);
    }
    EXPECT_EQ(lines[10].pen.color, MakeRGB(0, 0, 255));
    const auto texts = dc.CallsOf(RecordingCanvas::Op::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "  File: x  ");
    EXPECT_EQ(texts[0].points.front(), job.layout.footerPos);
    EXPECT_EQ(dc.Count(RecordingCanvas::Op::Rectangle), 1u) << "the footer box";

    // Palette 1 holds greys from dark to light, and palette 0 is black throughout, so objects
    // cannot be told apart by colour there.
    EXPECT_EQ(PrintPalette(1)[0], MakeRGB(10, 10, 10));
    EXPECT_EQ(PrintPalette(1)[9], MakeRGB(190, 190, 190));
    for (Color c : PrintPalette(0))
        EXPECT_EQ(c, MakeRGB(0, 0, 0));
}

TEST_F(PrintPagesTest, GridFramesTheQuerySketchAndFillsTheCellsInOrder) {
    DrawLines(2);
    for (int k = 0; k < 3; ++k)
        AddRecord("db000" + std::to_string(k) + ".dmp", 0.5 + 0.1 * k);
    GridPrintJob job;
    job.doc = &doc;
    job.names = {"db0000.dmp", "db0001.dmp", "db0002.dmp"};
    job.results = true;
    job.footer.stamp = MakePrintStamp(2026, 1, 2, 3, 4, 5);
    job.footer.annotation = "roads";
    // Eight cells for four entries: the empty ones must get no frame, as the count below shows.
    const PageGrid grid = ComputePageGrid(2, 4, 300.0);
    RecordingCanvas dc;
    PrintCellFrames(dc, job, grid, 1);
    const auto frames = dc.CallsOf(RecordingCanvas::Op::Rectangle);
    // Four entries (the query sketch and three records), then the footer box.
    ASSERT_EQ(frames.size(), 5u);
    // The query sketch comes first and has a pen 4 pixels wide. Its frame is moved 3 pixels
    // inwards from the corner (9, 45), whereas the record frames use a pen of width 0 and start
    // exactly on their corners.
    EXPECT_EQ(frames[0].pen.width, 4);
    EXPECT_EQ(frames[0].points[0], CPoint(9 + 3, 45 + 3));
    EXPECT_EQ(frames[1].pen.width, 0);
    EXPECT_EQ(frames[1].points[0], grid.corners[1]);
    EXPECT_EQ(frames[4].points[0], CPoint(grid.listFrame.left, grid.listFrame.top));

    // Drops the recorded frames, so the calls examined next come from PrintGridPage alone.
    dc.Clear();
    // The record files are not on disk: only the query sketch is drawn.
    ScopedMessageCapture messages;
    PrintGridPage(dc, job, grid, 1, 1);
    std::vector<std::string> texts;
    for (const auto& c : dc.CallsOf(RecordingCanvas::Op::TextOut))
        texts.push_back(c.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Sketched Query"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Page: 1/1"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Result Annotation: "), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "01/02/26"), texts.end());
    // The two polylines are the two lines drawn into the document, one call for each.
    EXPECT_EQ(dc.Count(RecordingCanvas::Op::Polyline), 2u);
}

TEST_F(PrintPagesTest, ListingRowsSkipNamesWithoutARecordAndSpaceEveryFifth) {
    std::vector<std::string> names;
    for (int k = 0; k < 12; ++k) {
        names.push_back("r" + std::to_string(k));
        // r3 stays in the list of names but gets no record, so twelve names lead to eleven rows.
        if (k != 3) AddRecord(names.back(), 0.01 * k);
    }
    ListPrintJob job;
    job.doc = &doc;
    job.names = names;
    job.first = 1;
    job.last = 12;
    const ListLayout layout = ComputeListLayout(28, 12, 300.0);
    EXPECT_EQ(layout.lineHeight, 33);
    EXPECT_EQ(layout.listFrame, CRect(9, 2983, 9 + 2386, 2983 + 71));
    RecordingCanvas dc;
    const int y0 = 400;
    // A page start holds two counters: index is the zero-based place in the names and number the
    // next rank to print. They drift apart at r3, so the end is index 12 with number 12, where
    // thirteen would mean a rank was wasted.
    const ListPageStart next = PrintListPage(&dc, job, layout, ListPageStart{0, 1}, y0, 1, 1);
    EXPECT_EQ(next.index, 12u);
    EXPECT_EQ(next.number, 12) << "eleven rows numbered, the name without a record skipped";
    // Rank column: the numbers and their heights.
    std::map<std::string, int> rankY;
    // Names are stored by their y, so a rank can be matched with the name printed at the same
    // height. Ranks are recognised by the left margin x = 9 and a leading digit.
    std::map<int, std::string> rowName;
    for (const auto& c : dc.CallsOf(RecordingCanvas::Op::TextOut)) {
        if (c.points[0].x == 9 && c.text.size() <= 2 && std::isdigit(static_cast<unsigned char>(c.text[0])))
            rankY[c.text] = c.points[0].y;
        if (c.text.size() <= 3 && c.text[0] == 'r') rowName[c.points[0].y] = c.text;
    }
    const int L = layout.lineHeight;
    // With a line height of 33 the first row lies at 400 + 33 + 4 + 16 = 453.
    const int firstRow = y0 + L + 4 + L / 2;
    EXPECT_EQ(rankY["1"], firstRow);
    EXPECT_EQ(rankY["5"], firstRow + 4 * L);
    // After five rows an extra gap of 0.4 lines, cut to 13 pixels, is added: rank 6 lies at 453 +
    // 165 + 13 = 631. Rank 11 has two such gaps and lies at 453 + 330 + 26 = 809.
    EXPECT_EQ(rankY["6"], firstRow + 5 * L + static_cast<int>(0.4 * L));
    EXPECT_EQ(rankY["11"], firstRow + 10 * L + 2 * static_cast<int>(0.4 * L));
    EXPECT_EQ(rowName[rankY["4"]], "r4") << "r3 has no record and takes no rank";
}

TEST_F(PrintPagesTest, ALongListingPrintsEveryRow) {
    std::vector<std::string> names;
    for (int k = 0; k < 400; ++k) {
        names.push_back("r" + std::to_string(k));
        AddRecord(names.back(), 0.5);
    }
    ListPrintJob job;
    job.doc = &doc;
    job.names = names;
    job.first = 1;
    job.last = 400;
    const ListLayout layout = ComputeListLayout(28, 400, 300.0);
    // The page starts are worked out before printing so that the total page count is known when
    // the first page is drawn.
    const std::vector<ListPageStart> starts = PaginateListing(job, layout);
    EXPECT_GT(static_cast<int>(starts.size()), layout.formulaPages) << "the formula alone leaves rows out";
    int printed = 0;
    for (size_t p = 0; p < starts.size(); ++p) {
        RecordingCanvas dc;
        // The first page's rows begin below the header, at the y it returns. Later pages have no
        // header and begin one line below a margin of 3.8 mm, about 45 pixels.
        const int y = p == 0 ? PrintListHeader(&dc, job, layout) : MmToPixels(3.8, 300.0) + layout.lineHeight;
        const ListPageStart next = PrintListPage(&dc, job, layout, starts[p], y, static_cast<int>(p) + 1,
                                                 static_cast<int>(starts.size()));
        // The difference between the ranks at the start and end of a page is the number of rows
        // printed on it; all names have records here, so the sum must reach 400.
        printed += next.number - starts[p].number;
        if (p + 1 < starts.size()) {
            // Paging and printing have to break at the same name. If they disagreed, rows would be
            // lost or printed twice at the page change.
            EXPECT_EQ(next.index, starts[p + 1].index);
        }
    }
    EXPECT_EQ(printed, 400);

    // A short list keeps the formula's page count.
    job.names.resize(10);
    // The range is shortened along with the names, so that it does not reach past the ten that are
    // left.
    job.last = 10;
    const ListLayout shortLayout = ComputeListLayout(28, 10, 300.0);
    EXPECT_EQ(PaginateListing(job, shortLayout).size(), static_cast<size_t>(shortLayout.formulaPages));
}

} // namespace
