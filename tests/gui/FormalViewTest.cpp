// The formal view of a drawn sketch in its own window: the graph, a click
// that selects a symbol, the legend, the right button on a relation.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>
#include <wx/docmdi.h>
#include <wx/image.h>
#include <wx/statusbr.h>
#include <wx/time.h>

#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "app/SketchViews.h"
#include "document/SketchEditor.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"
#include "presentation/FormalLayout.h"
#include "support/StrokeSynth.h"
#include "views/FormalLegend.h"
#include "views/FormalView.h"
#include "views/PendrixView.h"

namespace {

// Draws a small sketch through the document model, opens its formal view in the real main window,
// and checks it by sending mouse events to the canvas and reading back pixels. The fixture gives
// each test its own document and replaces the relation sheet with a recorder; the main window is
// shared and stays open between tests. Positions come from the layout, which holds the symbol
// places and the selection, and colours come from captures of the painted window. Events must be
// pumped after each action before its result is read.
uint32_t Rgb(const wxImage& image, CPoint p) {
    return (image.GetRed(p.x, p.y) << 16) | (image.GetGreen(p.x, p.y) << 8) | image.GetBlue(p.x, p.y);
}

// The colours of the program's own symbols, at a symbol's middle.
constexpr uint32_t RegionGreen = 0x4CA654;
// The colours are written as Rgb packs them, red in the highest byte: 0xDE2E2E is red 222, green
// 46, blue 46. They are compared exactly, so a probe must hit a plainly filled part of a symbol,
// not a blended edge.
constexpr uint32_t SelectedRed = 0xDE2E2E;
constexpr uint32_t NeighbourOrange = 0xFAA81E;
constexpr uint32_t RelationPurple = 0x7C48B4;

class FormalViewTest : public testing::Test {
protected:
    void SetUp() override {
        // The main window is created by the first test that needs it and reused by the later ones.
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        // The processing below writes the status bar; the next tests find it
        // as it was.
        if (wxStatusBar* bar = wxGetApp().GetMainFrame()->GetStatusBar()) status = bar->GetStatusText(0);
        wxDocument* created = wxGetApp().GetDocManager()->CreateDocument(wxString(), wxDOC_NEW);
        // The cast gives null both when no document was created and when it has another type, so
        // one assertion covers both.
        doc = dynamic_cast<CPendrixWxDoc*>(created);
        ASSERT_NE(doc, nullptr);
        PumpEvents();
        // The replacement notes the relation and returns without opening a sheet. It captures this
        // fixture, so TearDown has to put the previous runner back before the fixture is gone.
        previousSheet = SetRelationSheetRunner([this](CSBinRelation* r) {
            sheets.push_back(r);
            return false;
        });

        // A sketch drawn with the pen: two rectangles, a line and a circle.
        CPendrixDoc& model = doc->GetModel();
        StrokeSynth synth(3);
        // The strokes are kept as functions because they share one synth: each is made only when
        // its turn comes, after the pause that follows the stroke before it.
        const std::function<CStroke()> strokes[] = {
            [&] { return synth.Rectangle(CPoint(2000, -2000), CPoint(6000, -5000)); },
            [&] { return synth.Line(CPoint(9000, -2500), CPoint(16000, -7000)); },
            [&] { return synth.Circle(CPoint(5000, -11000), 1800); },
            [&] { return synth.Rectangle(CPoint(12000, -10000), CPoint(17000, -14000)); },
            [&] { return synth.Line(CPoint(20000, -3000), CPoint(24000, -12000)); },
        };
        for (const auto& stroke : strokes) {
            ASSERT_TRUE(model.Editor().PenUp(stroke()).accepted);
            synth.PauseBetweenObjects();
        }
        // Five accepted strokes must give five separate objects; if two were joined into one, the
        // later checks would run on another sketch.
        ASSERT_EQ(model.Sketch().GetObjectCount(), 5);
        model.m_ForceAll = 1;
        model.OnUpdateAllObjects();
        model.OnUpdateAllRelations();
        // Messages from the processing above are dropped, so that a test sees only those its own
        // steps cause.
        messages.Clear();
        PumpEvents();
    }
    void TearDown() override {
        SetRelationSheetRunner(previousSheet);
        if (wxStatusBar* bar = wxGetApp().GetMainFrame()->GetStatusBar()) bar->SetStatusText(status, 0);
        // The document is null when SetUp stopped early or when a test has closed it itself; there
        // is nothing left to close then.
        if (!doc) return;
        // Closing a modified document asks whether to save it, even when the close is forced, so
        // the flag is cleared first.
        doc->Modify(false);
        wxGetApp().GetDocManager()->CloseDocument(doc, true);
        PumpEvents();
    }

    // Switches the views twice and waits for the layout to get its grid. The result is null when
    // there is no formal view, and the wait can run out, so a caller that depends on the grid must
    // check it too.
    CFormalView* OpenFormalView() {
        CPendrixDoc& model = doc->GetModel();
        model.OnChangeviewsButton(); // to the object view
        model.OnChangeviewsButton(); // to the formal view
        // The grid comes with the window's first picture.
        CFormalView* formal = doc->GetSketchViews().FormalView();
        // Painting happens while events are handled, so each round pumps before it sleeps. With
        // 100 rounds of 20 ms the wait gives up after about two seconds.
        for (int i = 0; i < 100 && formal && !formal->GetLayout()->IsInitialised(); ++i) {
            PumpEvents();
            wxMilliSleep(20);
        }
        PumpEvents();
        return formal;
    }
    // What the view shows once everything is painted.
    static wxImage Shown(CFormalView* formal) {
        // Refresh only marks the canvas as out of date; Update paints it at once, so the capture
        // can't show an older picture.
        formal->GetCanvas()->Refresh();
        formal->GetCanvas()->Update();
        return CaptureWindow(formal->GetCanvas());
    }
    // Hands a mouse event straight to the canvas's handlers, without moving the real pointer. The
    // left button is reported as held for a press and for a motion, which makes every motion sent
    // here part of a drag, and as free for a release or a right click.
    static void Send(wxWindow* canvas, wxEventType type, CPoint at, bool shift = false) {
        wxMouseEvent e(type);
        e.m_x = at.x;
        e.m_y = at.y;
        e.m_shiftDown = shift;
        e.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
        e.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(e);
        PumpEvents();
    }

    // Owned by the document manager. A test that closes the document must set this to null, or
    // TearDown would close it a second time.
    CPendrixWxDoc* doc = nullptr;
    ScopedMessageCapture messages;
    RelationSheetRunner previousSheet;
    std::vector<CSBinRelation*> sheets;
    wxString status;
};

// The stages build on each other: the selection, the moved symbol and the gathered objects are
// left over from the step before, so their order matters.
TEST_F(FormalViewTest, TheFormalViewShowsTheSketchAsAGraphOfSymbols) {
    CPendrixDoc& model = doc->GetModel();
    // This is a reference to the model's own list, so the check near the end sees the relations as
    // they are after the update.
    const RelationList& active = model.Network().List(SlotActive);
    ASSERT_FALSE(active.empty()) << "the sketch has relations to show";

    CFormalView* formal = OpenFormalView();
    ASSERT_NE(formal, nullptr);
    CSketchViews& views = doc->GetSketchViews();
    EXPECT_TRUE(views.IsFormalViewActive());
    EXPECT_TRUE(model.IsFormalViewActive());
    CFormalLayout* layout = formal->GetLayout();
    ASSERT_TRUE(layout->IsInitialised());
    ASSERT_TRUE(layout->HasGrid());
    EXPECT_GT(layout->Grid().Columns(), 3);
    // The text after the check is evaluated only when it fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();

    // Every symbol on its own cell, drawn where it was placed.
    const wxImage shown = Shown(formal);
    const int cell = layout->GetCellSize();
    std::vector<CPoint> cells;
    for (const auto& o : model.Sketch().Objects()) {
        if (!HasFormalSymbol(*o)) continue;
        // Freshly placed symbols sit at multiples of the cell size. This holds only until a drag,
        // which moves a symbol by any number of pixels.
        EXPECT_EQ(o->m_SymbolPos.x % cell, 0);
        EXPECT_EQ(o->m_SymbolPos.y % cell, 0);
        cells.push_back(o->m_SymbolPos);
        if (o->m_Type == ObjRegion) {
            EXPECT_EQ(Rgb(shown, layout->SymbolCenter(o->m_SymbolPos)), RegionGreen);
        }
    }
    for (const CSRelation* r : active) {
        cells.push_back(r->m_SymbolPos);
        // Other relations take a cell as well, but only enabled binary ones are checked for this
        // colour.
        if (r->m_RelationKind == RelationBinary && r->m_Enabled) {
            EXPECT_EQ(Rgb(shown, layout->SymbolCenter(r->m_SymbolPos)), RelationPurple);
        }
    }
    // Sorting by x and then y brings equal positions together, so adjacent_find meets any
    // duplicate: (0,40), (40,0), (0,40) becomes (0,40), (0,40), (40,0).
    std::sort(cells.begin(), cells.end(),
              [](CPoint a, CPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << "two symbols share a cell";
    EXPECT_TRUE(SaveScreenshot("formal-view.png"));

    // A click on a region selects it and shows its neighbours.
    CSBinRelation* pair = nullptr;
    // Takes the first binary relation with a region on at least one side. The kind is tested
    // before the cast, which itself checks nothing.
    for (CSRelation* r : active)
        if (r->m_RelationKind == RelationBinary && !pair) {
            auto* p = static_cast<CSBinRelation*>(r);
            if (p->m_pObjA->m_Type == ObjRegion || p->m_pObjB->m_Type == ObjRegion) pair = p;
        }
    ASSERT_NE(pair, nullptr);
    // When both sides are regions, A is selected and B becomes the partner.
    CSObject* selected = pair->m_pObjA->m_Type == ObjRegion ? pair->m_pObjA : pair->m_pObjB;
    CSObject* partner = selected == pair->m_pObjA ? pair->m_pObjB : pair->m_pObjA;
    Send(formal->GetCanvas(), wxEVT_LEFT_DOWN, layout->SymbolCenter(selected->m_SymbolPos));
    Send(formal->GetCanvas(), wxEVT_LEFT_UP, layout->SymbolCenter(selected->m_SymbolPos));
    EXPECT_EQ(layout->GetSelectedObject(), selected);
    EXPECT_EQ(views.GetFormalSelectedObject(), selected);
    const wxImage highlighted = Shown(formal);
    EXPECT_EQ(Rgb(highlighted, layout->SymbolCenter(selected->m_SymbolPos)), SelectedRed);
    EXPECT_EQ(Rgb(highlighted, layout->SymbolCenter(pair->m_SymbolPos)), NeighbourOrange);
    // A line symbol has a white middle: look at its ring instead.
    const CPoint partnerCentre = layout->SymbolCenter(partner->m_SymbolPos);
    const CPoint partnerShown = partner->m_Type == ObjRegion ? partnerCentre : partnerCentre + CSize(-15, 0);
    EXPECT_EQ(Rgb(highlighted, partnerShown), NeighbourOrange);
    EXPECT_TRUE(SaveScreenshot("formal-view-selected.png"));

    // The right button on the relation reaches the relation sheet.
    Send(formal->GetCanvas(), wxEVT_RIGHT_DOWN, layout->SymbolCenter(pair->m_SymbolPos));
    // Comparing the whole list also proves that the sheet was asked for exactly once.
    EXPECT_EQ(sheets, (std::vector<CSBinRelation*>{pair}));

    // A drag moves the symbol by the mouse's way.
    CSObject* moved = partner;
    // The old position is copied before the drag, since the symbol's own position changes with it.
    const CPoint from = layout->SymbolCenter(moved->m_SymbolPos), before = moved->m_SymbolPos;
    Send(formal->GetCanvas(), wxEVT_LEFT_DOWN, from);
    Send(formal->GetCanvas(), wxEVT_MOTION, from + CSize(10, 7));
    // Both motions are given from the starting point: the steps are (10,7) and then (11,7), which
    // add up to (21,14). The release at the same point must add nothing.
    Send(formal->GetCanvas(), wxEVT_MOTION, from + CSize(21, 14));
    Send(formal->GetCanvas(), wxEVT_LEFT_UP, from + CSize(21, 14));
    EXPECT_EQ(moved->m_SymbolPos, before + CSize(21, 14));
    EXPECT_EQ(layout->GetSelectedObject(), nullptr);

    // Shift gathers objects; a change of the sketch lets go of them with
    // the grid.
    Send(formal->GetCanvas(), wxEVT_LEFT_DOWN, layout->SymbolCenter(selected->m_SymbolPos));
    Send(formal->GetCanvas(), wxEVT_LEFT_UP, layout->SymbolCenter(selected->m_SymbolPos));
    // The position is read again here, so the click meets the symbol where the drag left it.
    Send(formal->GetCanvas(), wxEVT_LEFT_DOWN, layout->SymbolCenter(moved->m_SymbolPos), true);
    Send(formal->GetCanvas(), wxEVT_LEFT_UP, layout->SymbolCenter(moved->m_SymbolPos), true);
    // The order counts: the plain click puts in the first object and the shift click appends the
    // second.
    EXPECT_EQ(views.GetFormalMultiSelection(), (std::vector<CSObject*>{selected, moved}));
    model.SketchChanged();
    EXPECT_TRUE(views.GetFormalMultiSelection().empty());
    EXPECT_FALSE(layout->HasGrid());
    EXPECT_EQ(layout->GetPreviousObject(), nullptr);
    model.OnUpdateAllRelations();
    EXPECT_TRUE(layout->HasGrid()) << "placed again with the new relations";
    EXPECT_FALSE(active.empty());

    // Back to the sketch view, and to the formal view again.
    model.OnChangeviewsButton();
    PumpEvents();
    EXPECT_FALSE(views.IsFormalViewActive());
    // The views follow each other in a ring: one switch leaves the formal view for the sketch
    // view, and two more pass through the object view back to it.
    model.OnChangeviewsButton();
    model.OnChangeviewsButton();
    PumpEvents();
    EXPECT_TRUE(views.IsFormalViewActive());
    EXPECT_EQ(views.FormalView(), formal) << "the one formal view is shown again";
}

TEST_F(FormalViewTest, TheLegendComesAndGoes) {
    CFormalView* formal = OpenFormalView();
    ASSERT_NE(formal, nullptr);
    CFormalLayout* layout = formal->GetLayout();

    // A click beside every symbol shows the legend at that point.
    CPoint free(0, 0);
    // The point (0,0) stands for "none found yet"; the scan starts at 5, so no real find can equal
    // it. The break leaves only the inner loop, and the outer condition then ends the search.
    for (int y = 5; y < 400 && free == CPoint(0, 0); y += 7)
        for (int x = 5; x < 400; x += 7)
            if (!layout->ObjectAt(CPoint(x, y)) && !layout->RelationAt(CPoint(x, y))) {
                free = CPoint(x, y);
                break;
            }
    Send(formal->GetCanvas(), wxEVT_LEFT_DOWN, free);
    Send(formal->GetCanvas(), wxEVT_LEFT_UP, free);
    CFormalLegend* legend = formal->GetLegend();
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->IsShown());
    EXPECT_EQ(legend->GetTitle(), " Formal View Legend");
    EXPECT_EQ(legend->GetPosition(), wxPoint(free.x, free.y));

    // Its binary relation row shows the relation symbol in its frame.
    const wxImage rows = CaptureWindow(legend);
    // The row's corner is converted to pixels first; half the symbol size, already in pixels, is
    // added afterwards to reach the middle.
    const CPoint at = legend->ToPixels(CPoint(LegendSymbolColumn, 93)) +
                      CSize(legend->SymbolPixels() / 2, legend->SymbolPixels() / 2);
    EXPECT_EQ(Rgb(rows, at), RelationPurple);
    EXPECT_TRUE(SaveScreenshot("formal-view-legend.png"));

    // The Legend command closes it, and shows it again at (5, 80).
    formal->OnLegend();
    PumpEvents();
    EXPECT_EQ(formal->GetLegend(), nullptr);
    formal->OnLegend();
    PumpEvents();
    // The legend is fetched from the view again after each showing, because the earlier pointer
    // belongs to a window that has been closed.
    ASSERT_NE(formal->GetLegend(), nullptr);
    EXPECT_EQ(formal->GetLegend()->GetPosition(), wxPoint(5, 80));

    // Its close box lets the view forget it; the switch to the sketch view
    // closes a legend that is shown.
    formal->GetLegend()->Close();
    PumpEvents();
    EXPECT_EQ(formal->GetLegend(), nullptr);
    formal->OnLegend();
    PumpEvents();
    ASSERT_NE(formal->GetLegend(), nullptr);
    doc->GetModel().OnChangeviewsButton();
    PumpEvents();
    EXPECT_EQ(formal->GetLegend(), nullptr);
}

TEST_F(FormalViewTest, ClosingTheLastSketchWindowTakesTheFormalViewAlong) {
    ASSERT_NE(OpenFormalView(), nullptr);
    wxWindow* sketchFrame = doc->GetSketchViews().SketchViews().front()->GetFrame();
    ASSERT_NE(sketchFrame, nullptr);
    // Only messages caused by the closing may remain, as the list is compared as a whole below.
    messages.Clear();
    doc->Modify(false);
    sketchFrame->Close(true);
    PumpEvents();
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "In order to close the document\nyou should close the Formal View as well."}));
    const auto open = wxGetApp().GetDocManager()->GetDocumentsVector();
    // The pointer is only compared with the open documents and not followed, since the document
    // should be gone by now.
    EXPECT_EQ(std::find(open.begin(), open.end(), doc), open.end()) << "the sketch went with its windows";
    doc = nullptr;
}

// Here the document manager closes the document, not the user's window, and the message about the
// formal view must not appear.
TEST_F(FormalViewTest, ClosingTheSketchClosesItsFormalViewWithoutAQuestion) {
    ASSERT_NE(OpenFormalView(), nullptr);
    messages.Clear();
    doc->Modify(false);
    EXPECT_TRUE(wxGetApp().GetDocManager()->CloseDocument(doc, true));
    PumpEvents();
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    doc = nullptr;
}

} // namespace
