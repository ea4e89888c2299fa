// The relation sheet "Relations" as the document runs it for a relation of
// the sketch: what its four pages show, Inverse, the weights and Cancel.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/bookctrl.h>

#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "dialogs/RelationSheet.h"
#include "document/PendrixApp.h"
#include "geometry/TextHelpers.h"
#include "gui/DialogScript.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"
#include "relations/Relation.h"
#include "relations/RelationTexts.h"

namespace {

// Gives UTF-8, so that labels compare with the source's string literals even where they hold
// characters such as Ø.
std::string Label(wxWindow* w) {
    return w->GetLabel().utf8_string();
}

std::string Value(wxTextCtrl* t) {
    return t->GetValue().utf8_string();
}

class RelationSheetTest : public testing::Test {
protected:
    // The pictures are copied into the program's bitmap folder before a sheet is opened. copy_file
    // throws if a resource is missing, so that fails the test at once.
    void SetUp() override {
        doc = OpenSketchDocument();
        ASSERT_NE(doc, nullptr);
        // The pictures of the topology page, from the program's resources.
        const std::filesystem::path bitmaps = GetPendrixApp().m_BitmapPath;
        std::filesystem::create_directories(bitmaps);
        for (const char* name : {"ConceptNeighborRR.bmp", "ConceptNeighborLR.bmp", "ConceptNeighborLL.bmp"})
            std::filesystem::copy_file(std::filesystem::path(PENDRIX_SOURCE_DIR) / "resources/Bitmaps" / name,
                                       bitmaps / name, std::filesystem::copy_options::overwrite_existing);
    }

    // Two overlapping squares: A north-west of B.
    void RegionPair() {
        a = DrawnRegion(PairObjects::Square(1000, -1000, 400));
        // B lies 200 to the right of A and 200 below it, since y grows upwards. That is less than
        // the size of 400, so the squares overlap.
        b = DrawnRegion(PairObjects::Square(1200, -1200, 400));
        Relate();
    }
    // Two lines crossing once.
    void LinePair() {
        a = DrawnLine({{1000, -1500}, {2000, -1500}});
        b = DrawnLine({{1500, -1000}, {1600, -2000}});
        Relate();
    }
    // rel only borrows the two objects, so a and b must stay alive and unchanged while it is used.
    // Metric and directions are computed here because the sheet and the expected texts read them
    // from rel.
    void Relate() {
        rel.m_pObjA = a.get();
        rel.m_pObjB = b.get();
        rel.GetMetric();
        rel.GetDirections();
    }

    // Uses EXPECT and not ASSERT, because ASSERT can only be used in functions that return
    // nothing. On a wrong dialog the caller gets null.
    static CRelationSheet* Sheet(wxDialog* d) {
        auto* sheet = dynamic_cast<CRelationSheet*>(d);
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }

    CPendrixWxDoc* doc = nullptr;
    ScopedMessageCapture messages;
    // Declared before rel, so they are destroyed after it and its raw pointers never outlive the
    // objects.
    std::unique_ptr<CSObject> a, b;
    CSBinRelation rel;
};

// Walks through the four pages in one session, because the weights typed on the first page and the
// Inverse pressed on the last must both still hold when OK closes the sheet.
TEST_F(RelationSheetTest, RegionPairPagesInverseAndAChangedWeight) {
    RegionPair();
    // Taken before the sheet opens, so they describe the pair from A to B. After Inverse the
    // expected direction is therefore written out.
    const std::string topology = GetTopologyText(&rel);
    const std::string metric = GetMetricText(&rel);
    const std::string direction = GetDirectionText(&rel);
    ASSERT_EQ(topology, " Object A and Object B overlap");
    ASSERT_EQ(direction, " Object A is north-west of Object B");
    DialogScript script;
    script.Then([&](wxDialog* d) {
        CRelationSheet* sheet = Sheet(d);
        wxBookCtrlBase* book = sheet->GetBookCtrl();
        ASSERT_EQ(book->GetPageCount(), 4u);
        EXPECT_EQ(d->GetTitle(), "Relations");
        EXPECT_EQ(book->GetPageText(0), "Summary");
        EXPECT_EQ(book->GetPageText(3), "Direction");

        CRelationDlg* summary = sheet->m_pSummary;
        EXPECT_EQ(Label(summary->m_TypeText), " Region - Region");
        EXPECT_EQ(Label(summary->m_TopologyText), topology);
        EXPECT_EQ(Label(summary->m_MetricText), metric);
        EXPECT_EQ(Label(summary->m_DirectionText), direction);
        EXPECT_EQ(Value(summary->m_Fields[RelevanceTopology]), "100");
        EXPECT_EQ(summary->m_Sliders[RelevanceOverall]->GetValue(), 100);
        EXPECT_TRUE(SaveScreenshot("relation-sheet-region-summary.png"));

        // 150 typed and left becomes 100; 40 stays.
        summary->m_Fields[RelevanceOverall]->ChangeValue("150");
        LeaveField(summary->m_Fields[RelevanceOverall]);
        EXPECT_EQ(Value(summary->m_Fields[RelevanceOverall]), "100");
        summary->m_Fields[RelevanceTopology]->ChangeValue("40");
        LeaveField(summary->m_Fields[RelevanceTopology]);
        // The slider follows the typed number once the field is left.
        EXPECT_EQ(summary->m_Sliders[RelevanceTopology]->GetValue(), 40);

        book->SetSelection(1);
        CTopologyDlg* topo = sheet->m_pTopology;
        EXPECT_TRUE(topo->HasDiagram());
        EXPECT_EQ(Label(topo->m_RelationText), topology);
        EXPECT_EQ(Label(topo->m_ResistanceText), "0");
        // A click on the marker of "covers": one step from overlap.
        const wxPoint marker = topo->ConvertDialogToPixels(wxPoint(47 + 30, 176 + 11));
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(topo);
        up.SetPosition(marker);
        // Goes through the page's event handler as a real click would. The line pair's test calls
        // ClickAt directly instead.
        topo->GetEventHandler()->ProcessEvent(up);
        EXPECT_EQ(Label(topo->m_ResistanceText), "1");
        EXPECT_TRUE(SaveScreenshot("relation-sheet-region-topology.png"));

        book->SetSelection(2);
        CMetricDlg* m = sheet->m_pMetric;
        EXPECT_EQ(Label(m->m_Rows[RowRatio].label), "Area Ratio ( Ø : A : B ):");
        EXPECT_EQ(Label(m->m_RatioPrefix), "1:");
        // The expected text is formatted from the relation's own values, so the check does not
        // depend on the exact areas of the squares.
        EXPECT_EQ(Value(m->m_Rows[RowInnerArea].a), DoubleToString(rel.m_MetricValues[Metric::IASA], 2));
        EXPECT_EQ(Value(m->m_Rows[RowInnerArea].b), DoubleToString(rel.m_MetricValues[Metric::IASB], 2));
        EXPECT_TRUE(m->m_Rows[RowInnerArea].a->IsEnabled());
        // Alongness and parallelity do not apply to two regions, so their fields stay disabled,
        // while the inner areas can be edited.
        EXPECT_FALSE(m->m_Rows[RowAlongness].a->IsEnabled());
        EXPECT_FALSE(m->m_Rows[RowParallelity].a->IsEnabled());
        EXPECT_TRUE(SaveScreenshot("relation-sheet-region-metric.png"));

        book->SetSelection(3);
        CDirectionDlg* dir = sheet->m_pDirection;
        EXPECT_EQ(Label(dir->m_DirectionText), direction);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(Label(dir->m_Matrix[r][c]), MatrixText(rel, r, c));
        EXPECT_TRUE(SaveScreenshot("relation-sheet-region-direction.png"));

        // Inverse: B is now the object A of the sheet and of the relation.
        Press(dir->m_Inverse);
        // Inverse swaps the objects in the relation itself and at once, not only in the texts on
        // the page.
        EXPECT_EQ(rel.m_pObjA, b.get());
        EXPECT_EQ(Label(dir->m_DirectionText), " Object A is south-east of Object B");
        EXPECT_EQ(Label(dir->m_Matrix[0][0]), MatrixText(rel, 0, 0));
        // Pressed on the direction page, yet the summary shows it too: the pages share one
        // relation.
        book->SetSelection(0);
        EXPECT_EQ(Label(summary->m_DirectionText), " Object A is south-east of Object B");
        EXPECT_TRUE(SaveScreenshot("relation-sheet-region-summary-inverse.png"));
        PressId(d, wxID_OK);
    });
    // Returns only after the script has closed the sheet, so the checks below see the final state.
    doc->GetModel().ShowRelationSheet(&rel);
    EXPECT_EQ(script.Opened(), 1);
    // The 150 typed was cut to 100, which equals the starting value. Only the topology weight
    // really differs, and that alone sets m_Changed.
    EXPECT_EQ(rel.Weight, 100);
    EXPECT_EQ(rel.TopoW, 40);
    EXPECT_EQ(rel.MetrW, 100);
    EXPECT_EQ(rel.m_Changed, 1);
    // One Inverse: the relation reads from A to B again.
    EXPECT_EQ(rel.m_pObjA, a.get());
    // The swap lasts only as long as the sheet is open, even after OK, while the weights are kept.
    EXPECT_EQ(GetDirectionText(&rel), direction);
    EXPECT_TRUE(messages.Texts().empty());
}

// Changes a weight and the order of the objects, so Cancel has to undo both kinds of change.
TEST_F(RelationSheetTest, CancelChangesNothing) {
    RegionPair();
    DialogScript script;
    script.Then([&](wxDialog* d) {
        CRelationDlg* summary = Sheet(d)->m_pSummary;
        // 10 is within the range and would be kept on OK, so the 100 found afterwards can come
        // only from Cancel.
        summary->m_Fields[RelevanceMetric]->ChangeValue("10");
        LeaveField(summary->m_Fields[RelevanceMetric]);
        Press(summary->m_Inverse);
        PressId(d, wxID_CANCEL);
    });
    doc->GetModel().ShowRelationSheet(&rel);
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_EQ(rel.MetrW, 100);
    EXPECT_EQ(rel.m_Changed, 0);
    EXPECT_EQ(rel.m_pObjA, a.get());
}

TEST_F(RelationSheetTest, LinePairPages) {
    LinePair();
    const std::string topology = GetTopologyText(&rel);
    const std::string metric = GetMetricText(&rel);
    // Guards the premise of the test: if the lines were classed differently, the comparisons in
    // the sheet would check another case.
    ASSERT_EQ(topology, " The two lines meet"); // crossing once without a common run
    ASSERT_EQ(metric, " The two lines have 1 common intersection");
    DialogScript script;
    script.Then([&](wxDialog* d) {
        CRelationSheet* sheet = Sheet(d);
        wxBookCtrlBase* book = sheet->GetBookCtrl();
        EXPECT_EQ(Label(sheet->m_pSummary->m_TypeText), " Line - Line");
        EXPECT_EQ(Label(sheet->m_pSummary->m_TopologyText), topology);
        EXPECT_EQ(Label(sheet->m_pSummary->m_MetricText), metric);
        EXPECT_EQ(Label(sheet->m_pSummary->m_DirectionText), GetDirectionText(&rel));
        EXPECT_TRUE(SaveScreenshot("relation-sheet-line-summary.png"));

        book->SetSelection(1);
        CTopologyDlg* topo = sheet->m_pTopology;
        EXPECT_TRUE(topo->HasDiagram());
        EXPECT_EQ(Label(topo->m_RelationText), topology);
        // No markers for two lines: a click does nothing.
        topo->ClickAt(topo->ConvertDialogToPixels(wxPoint(47 + 30, 176 + 11)));
        EXPECT_EQ(Label(topo->m_ResistanceText), "0");
        EXPECT_TRUE(SaveScreenshot("relation-sheet-line-topology.png"));

        book->SetSelection(2);
        EXPECT_EQ(Label(sheet->m_pMetric->m_Rows[RowRatio].label), "Length Ratio ( A : B ):");
        // Two regions show "1:" here; for two lines the ratio has no leading part.
        EXPECT_EQ(Label(sheet->m_pMetric->m_RatioPrefix), "");
        EXPECT_TRUE(SaveScreenshot("relation-sheet-line-metric.png"));
        book->SetSelection(3);
        EXPECT_EQ(Label(sheet->m_pDirection->m_DirectionText),
                  " The direction is influenced by the two lines intersecting each other");
        // The long sentence is whole, on both pages that show it.
        for (wxStaticText* text : {sheet->m_pDirection->m_DirectionText, sheet->m_pSummary->m_DirectionText})
            EXPECT_LE(text->GetTextExtent(text->GetLabel()).x, text->GetClientSize().x);
        EXPECT_TRUE(SaveScreenshot("relation-sheet-line-direction.png"));
        // Inverse twice leaves everything as it was.
        Press(sheet->m_pDirection->m_Inverse);
        Press(sheet->m_pSummary->m_Inverse);
        EXPECT_EQ(rel.m_pObjA, a.get());
        PressId(d, wxID_OK);
    });
    doc->GetModel().ShowRelationSheet(&rel);
    EXPECT_EQ(script.Opened(), 1);
    // OK without a changed weight does not mark the relation as changed, and neither does a pair
    // of inversions.
    EXPECT_EQ(rel.m_Changed, 0);
    EXPECT_EQ(rel.m_pObjA, a.get());
}

TEST_F(RelationSheetTest, APairWithoutAPictureSaysSo) {
    a = DrawnLine({{1000, -1500}, {2000, -1500}});
    b = std::make_unique<CSObject>();
    b->m_Type = ObjPoint;
    // The rectangle is set by hand and has to enclose the stroke: 1405 to 1410 lies between 1400
    // and 1420, and -1005 to -1012 between -1000 and -1020.
    b->m_Rect = CRect(1400, -1000, 1420, -1020);
    AddStroke(*b, {{1405, -1005}, {1410, -1012}});
    rel.m_pObjA = a.get();
    rel.m_pObjB = b.get();
    // Relate() is not used here, so the topology is given directly. It fits the shapes, with the
    // point about 500 above the line.
    rel.m_Topology = TopoDisjoint;
    DialogScript script;
    script.Then([&](wxDialog* d) {
        CRelationSheet* sheet = Sheet(d);
        EXPECT_EQ(Label(sheet->m_pSummary->m_TypeText), " Line - Point");
        sheet->GetBookCtrl()->SetSelection(1);
        // Region pairs and line pairs have a diagram, this mixed pair has none. The page must
        // still open and can be closed with OK as usual.
        EXPECT_FALSE(sheet->m_pTopology->HasDiagram());
        EXPECT_TRUE(SaveScreenshot("relation-sheet-line-point-topology.png"));
        PressId(d, wxID_OK);
    });
    doc->GetModel().ShowRelationSheet(&rel);
    EXPECT_EQ(script.Opened(), 1);
}

} // namespace
