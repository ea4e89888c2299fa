// The result browser end to end: sketches stored in a database folder, a
// distorted copy of one of them queried from the program's document; the
// browser opens on the best record, steps with its record buttons, opens
// the similarity ranking, sorts it and saves the listing, and closes with
// the lights of a finished query.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>

#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "database/RecordFiles.h"
#include "dialogs/ConfigSheet.h"
#include "dialogs/IconButton.h"
#include "dialogs/OutputDlg.h"
#include "dialogs/RelationSheet.h"
#include "dialogs/ResultCfgDlg.h"
#include "dialogs/ResultDlg.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "gui/DialogScript.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"
#include "presentation/ViewCommands.h"
#include "relations/Relation.h"
#include "relations/RelationNetwork.h"
#include "relations/RelationTexts.h"
#include "support/ImageFiles.h"
#include "support/MapSketch.h"
#include "support/StrokeSynth.h"
#include "support/ViewPen.h"
#include "views/PendrixView.h"
#include "views/SketchCanvas.h"
#include "views/ViewCommandWindow.h"

namespace {

MapSketch StoredSketch(int k) {
    return MakeMapSketch(700 + 37 * k, 5 + (k * 5) % 9);
}

// The map's objects without its text labels.
std::vector<int> WithoutText(const MapSketch& map) {
    std::vector<int> order;
    for (size_t k = 0; k < map.objects.size(); ++k)
        if (map.objects[k].kind != MapObject::Text) order.push_back(static_cast<int>(k));
    return order;
}

// A click of the left button inside the window, as the mouse gives it.
void Click(wxWindow* w) {
    const wxPoint at(w->GetSize().x / 2, w->GetSize().y / 2);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent e(type);
        e.SetEventObject(w);
        e.SetPosition(at);
        e.m_leftDown = type == wxEVT_LEFT_DOWN;
        w->GetEventHandler()->ProcessEvent(e);
    }
}

// A mouse event of the dialog at a pixel of its client area.
void MouseAt(wxWindow* w, wxEventType type, wxPoint at) {
    wxMouseEvent e(type);
    e.SetEventObject(w);
    e.SetPosition(at);
    w->GetEventHandler()->ProcessEvent(e);
}

std::string Field(wxDialog* d, int id) {
    return static_cast<wxTextCtrl*>(d->FindWindow(id))->GetValue().utf8_string();
}

std::vector<std::string> Column(wxListCtrl* list, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->GetItemCount(); ++i)
        texts.push_back(list->GetItemText(i, column).utf8_string());
    return texts;
}

class ResultBrowserTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        if (wxGetApp().GetDocManager()->GetDocumentsVector().empty())
            wxGetApp().GetDocManager()->CreateDocument(wxString(), wxDOC_NEW);
        PumpEvents();
        wxDoc = dynamic_cast<CPendrixWxDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument());
        ASSERT_NE(wxDoc, nullptr);
        GetSettings().AutoDetectText = 0;
        const std::filesystem::path bitmaps = GetPendrixApp().m_BitmapPath;
        std::filesystem::create_directories(bitmaps);
        for (const char* name : {"CheckOK.bmp", "CheckNOK.bmp"})
            std::filesystem::copy_file(std::filesystem::path(PENDRIX_SOURCE_DIR) / "resources/Bitmaps" / name,
                                       bitmaps / name, std::filesystem::copy_options::overwrite_existing);
        base = MakeTestFolder("browser");
        std::filesystem::create_directories(base + "database");
        for (int k = 0; k < 6; ++k) {
            CPendrixDoc d;
            d.m_Query.m_BaseFolder = base;
            d.m_ConfirmStore = 0;
            StrokeSynth synth(800 + k);
            const MapSketch map = StoredSketch(k);
            DrawMapSketch(d, synth, map, WithoutText(map));
            d.StoreSketchInDB(0);
        }
        CPendrixDoc& doc = Model();
        doc.ClearSketch();
        doc.m_Query.m_BaseFolder = base;
        doc.m_Query.m_DBFolder = "database/";
        doc.m_Query.m_RecordSimThreshold = 0;
        const MapSketch original = StoredSketch(2);
        std::vector<int> order = WithoutText(original);
        std::shuffle(order.begin(), order.end(), std::mt19937(21));
        order.pop_back();
        StrokeSynth synth(2121);
        DrawMapSketch(doc, synth, DistortMapSketch(original, 22, 0.04), order);
        doc.m_SketchLevelObject.m_Annotation = "query of sketch 2";
        PumpEvents();
        messages.Clear();
    }
    void TearDown() override {
        Model().ClearSketch();
        Model().Session().ClearDBRecords();
        // The status bar as the frame began, for the tests that look at it.
        wxGetApp().GetMainFrame()->GetStatusBar()->SetStatusText("Ready", 0);
    }
    CPendrixDoc& Model() { return wxDoc->GetModel(); }
    // The picture StorePictureRecord attaches to its record.
    std::string PicturePath() const { return base + "picture.bmp"; }
    // The browser on the record with the picture, record pictures shown; the
    // steps run on it, then OK closes it.
    void BrowsePictureRecord(const std::function<void(CResultDlg*, CResultBrowser&)>& steps);

    CPendrixWxDoc* wxDoc = nullptr;
    std::string base;
    ScopedMessageCapture messages;
    DialogScript script;
};

TEST_F(ResultBrowserTest, QueryBrowseRankSortSaveAndClose) {
    const std::string best = RecordFiles::RecordFileName("db", 2, ".dmp");
    const std::string listing = base + "ranking.txt";
    std::vector<std::string> ranked;
    std::vector<std::string> sortedByDescription;
    std::string savedText;
    bool browsed = false;

    script.Then([&](wxDialog* d) {
        auto* browser = dynamic_cast<CResultDlg*>(d);
        ASSERT_NE(browser, nullptr);
        EXPECT_TRUE(d->IsModal());
        PumpEvents();
        CResultBrowser& b = browser->Browser();
        // The best record first: the record the query was drawn after.
        EXPECT_EQ(b.FileName(), best);
        EXPECT_EQ(Field(d, CResultDlg::IDC_RANK), "1");
        EXPECT_EQ(Field(d, CResultDlg::IDC_PASSING), "6");
        EXPECT_EQ(d->GetTitle().utf8_string(),
                  "Result Browser   \\   Current Database: " + base + "database/     (6Entries)");
        EXPECT_FALSE(browser->IconButton(CResultDlg::IDC_PREV_RECORD)->IsEnabled());
        EXPECT_TRUE(SaveScreenshot("result-browser.png"));
        for (const CDBRecord& r : Model().Session().Records())
            ranked.push_back(r.m_FileName);

        // F, F, R with the mouse; FF, FR.
        Click(browser->IconButton(CResultDlg::IDC_NEXT_RECORD));
        EXPECT_EQ(Field(d, CResultDlg::IDC_RANK), "2");
        EXPECT_EQ(b.FileName(), ranked[1]);
        Click(browser->IconButton(CResultDlg::IDC_NEXT_RECORD));
        EXPECT_EQ(Field(d, CResultDlg::IDC_RANK), "3");
        Click(browser->IconButton(CResultDlg::IDC_PREV_RECORD));
        EXPECT_EQ(Field(d, CResultDlg::IDC_RANK), "2");
        Click(browser->IconButton(CResultDlg::IDC_LAST_RECORD));
        EXPECT_EQ(Field(d, CResultDlg::IDC_RANK), "6");
        EXPECT_FALSE(browser->IconButton(CResultDlg::IDC_NEXT_RECORD)->IsEnabled());
        Click(browser->IconButton(CResultDlg::IDC_FIRST_RECORD));
        EXPECT_EQ(Field(d, CResultDlg::IDC_RANK), "1");

        // A weight edited: Update is enabled and the indicator says so.
        EXPECT_FALSE(d->FindWindow(CResultDlg::IDC_UPDATE)->IsEnabled());
        auto* weight = static_cast<wxSpinCtrl*>(d->FindWindow(CResultDlg::IDC_W_TOPOLOGY));
        weight->SetValue(60);
        wxSpinEvent spin(wxEVT_SPINCTRL, weight->GetId());
        spin.SetEventObject(weight);
        spin.SetPosition(60);
        weight->GetEventHandler()->ProcessEvent(spin);
        EXPECT_TRUE(d->FindWindow(CResultDlg::IDC_UPDATE)->IsEnabled());
        EXPECT_TRUE(b.m_Marks.UpdatePending);

        // The similarity ranking.
        script.Then([&](wxDialog* o) {
            auto* output = dynamic_cast<COutputDlg*>(o);
            ASSERT_NE(output, nullptr);
            EXPECT_EQ(o->GetTitle(), "Similarity Ranking");
            PumpEvents();
            wxListCtrl* list = output->List();
            ASSERT_EQ(list->GetItemCount(), 7);
            EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Weights", "1", "2", "3", "4", "5", "6"}));
            EXPECT_EQ(list->GetItemText(1, 1).utf8_string(), best);
            // The record shown in the browser has the numbers of its row.
            const int shown[] = {CResultDlg::IDC_OVERALL,      CResultDlg::IDC_SIM_COMPLETENESS,
                                 CResultDlg::IDC_SIM_GEOMETRY, CResultDlg::IDC_SIM_SEMANTIC,
                                 CResultDlg::IDC_SIM_TOPOLOGY, CResultDlg::IDC_SIM_METRIC,
                                 CResultDlg::IDC_SIM_DIRECTION};
            for (int c = 0; c < 7; ++c)
                EXPECT_EQ(list->GetItemText(1, 2 + c).utf8_string(), Field(d, shown[c])) << "column " << 2 + c;
            EXPECT_TRUE(SaveScreenshot("similarity-ranking.png"));
            // Sorted by the description: the record file names ascending,
            // the weights line stays on top.
            wxListEvent click(wxEVT_LIST_COL_CLICK, list->GetId());
            click.SetEventObject(list);
            click.m_col = 1;
            list->GetEventHandler()->ProcessEvent(click);
            std::vector<std::string> names = Column(list, 1);
            EXPECT_EQ(names.front(), "---");
            names.erase(names.begin());
            sortedByDescription = ranked;
            std::sort(sortedByDescription.begin(), sortedByDescription.end());
            EXPECT_EQ(names, sortedByDescription);
            EXPECT_TRUE(SaveScreenshot("similarity-ranking-sorted.png"));

            output->m_ChooseFile = [&](const std::string& folder, const std::string& name,
                                       std::string& path) {
                EXPECT_EQ(folder, GetPendrixApp().m_AppFolder + GetPendrixApp().m_ResultFolder);
                EXPECT_EQ(name,
                          std::filesystem::path(Model().GetDumpFilePath()).filename().string() + ".txt");
                path = listing;
                return true;
            };
            PressId(o, COutputDlg::IDC_SAVE_IN_FILE);
            savedText = ReadWholeFile(listing);
            PressId(o, wxID_OK);
        });
        PressId(d, CResultDlg::IDC_OUTPUT);
        // Close with the update pending: it runs first.
        PressId(d, wxID_OK);
        browsed = true;
    });

    Model().OnQueryButton();
    EXPECT_TRUE(browsed);
    EXPECT_EQ(script.Opened(), 2);
    // The listing names itself and lists the records in the order shown.
    EXPECT_NE(savedText.find("List Filename:\t\t\tranking.txt\n"), std::string::npos);
    EXPECT_NE(savedText.find("SortOrder:\tRecord ID / Name  (Ascending)\n"), std::string::npos);
    size_t at = 0;
    for (const std::string& name : sortedByDescription) {
        at = savedText.find("\t" + name + "\t", at);
        EXPECT_NE(at, std::string::npos) << name;
    }
    EXPECT_NE(savedText.find("# Listing End\n"), std::string::npos);
    // The pending update ran at closing with the new weight, and the query
    // is finished: every light green.
    EXPECT_EQ(Model().m_Query.m_TopologyWeight, 60);
    int objects = 0, relations = 0, database = 0;
    GetPendrixApp().GetStatusLights(objects, relations, database);
    EXPECT_EQ(objects, LightGreen);
    EXPECT_EQ(relations, LightGreen);
    EXPECT_EQ(database, LightGreen);
    EXPECT_TRUE(Model().Session().DBObjectList().empty());
    EXPECT_EQ(std::filesystem::current_path().string() + "/", GetPendrixApp().m_AppFolder);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

// Escape, pressed in one of the browser's fields, closes the browser as
// Close does.
TEST_F(ResultBrowserTest, EscapeClosesTheBrowser) {
    bool closed = false;
    script.Then([&](wxDialog* d) {
        PumpEvents();
        wxWindow* field = d->FindWindow(CResultDlg::IDC_W_TOPOLOGY);
        ASSERT_NE(field, nullptr);
        field->SetFocus();
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(escape);
        closed = !d->IsModal();
        if (!closed) PressId(d, wxID_OK); // never leave the test waiting
    });
    Model().OnQueryButton();
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_TRUE(closed);
    int objects = 0, relations = 0, database = 0;
    GetPendrixApp().GetStatusLights(objects, relations, database);
    EXPECT_EQ(database, LightGreen);
}

// The query drawn with mouse events posted to the sketch window, as a hand
// draws it.
TEST_F(ResultBrowserTest, ASketchDrawnWithTheMouseFindsTheRecordItWasDrawnAfter) {
    CPendrixDoc& doc = Model();
    doc.ClearSketch();
    doc.m_Query.m_BaseFolder = base;
    doc.m_Query.m_DBFolder = "database/";
    doc.m_Query.m_RecordSimThreshold = 0;
    auto* view = dynamic_cast<CPendrixView*>(wxDoc->GetFirstView());
    ASSERT_NE(view, nullptr);
    CViewCommands* commands = GetViewCommands(view);
    ASSERT_NE(commands, nullptr);
    CSketchCanvas* canvas = view->GetCanvas();
    // The whole sheet in the window.
    commands->SetZoomFactor(0.2);
    canvas->Scroll(0, 0);
    PumpEvents();
    CPendrixApp& app = GetPendrixApp();
    doc.Editor().SetMode(ModeSketch);
    commands->m_Active = 1;
    auto send = [&](wxEventType type, CPoint device, bool left) {
        wxMouseEvent e(type);
        e.SetEventObject(canvas);
        e.SetPosition(wxPoint(device.x, device.y));
        e.SetLeftDown(left);
        canvas->GetEventHandler()->ProcessEvent(e);
    };
    // Sketch 2 again by hand, in another order and without one object.
    const MapSketch original = StoredSketch(2);
    std::vector<int> order = WithoutText(original);
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    order.pop_back();
    for (int k : order) {
        for (const std::vector<CPoint>& stroke : original.objects[static_cast<size_t>(k)].strokes) {
            const std::vector<CPoint> path = DevicePath(commands->GetPaintMapping(), stroke);
            send(wxEVT_LEFT_DOWN, path.front(), true);
            for (size_t i = 1; i < path.size(); ++i) {
                app.m_StartTime -= 0.01;
                send(wxEVT_MOTION, path[i], true);
            }
            send(wxEVT_LEFT_UP, path.back(), false);
            app.m_StartTime -= 0.3;
        }
        app.m_StartTime -= 5.0;
    }
    PumpEvents();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), static_cast<int>(order.size()));
    EXPECT_TRUE(SaveScreenshot("query-drawn-with-the-mouse.png"));

    std::string first;
    script.Then([&](wxDialog* d) {
        auto* browser = dynamic_cast<CResultDlg*>(d);
        ASSERT_NE(browser, nullptr);
        first = browser->Browser().FileName();
        PressId(d, wxID_OK);
    });
    doc.OnQueryButton();
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_EQ(first, RecordFiles::RecordFileName("db", 2, ".dmp"));
    commands->SetZoomFactor(1.0);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

TEST_F(ResultBrowserTest, SelectingAndAssociatingByHandWithTheMouse) {
    std::vector<int> keysBefore, keysAfter;
    double totalBefore = 0.0, totalAfter = 0.0;
    int idA = -1, idB = -1, keyA = -1, keyB = -1;
    bool browsed = false;
    script.Then([&](wxDialog* d) {
        auto* browser = dynamic_cast<CResultDlg*>(d);
        ASSERT_NE(browser, nullptr);
        PumpEvents();
        CResultBrowser& b = browser->Browser();
        CDBRecord* record = b.Current();
        ASSERT_NE(record, nullptr);
        const std::string name = record->m_FileName;
        // Two matched sketch objects of one type; A is the one a click on
        // its first stroke point selects.
        CSObject* a = nullptr;
        CSObject* holder = nullptr;
        for (const auto& x : Model().Sketch().Objects()) {
            for (const auto& y : Model().Sketch().Objects()) {
                if (x == y || x->m_Type != y->m_Type || record->GetMatch(x->m_ID) < 0 ||
                    record->GetMatch(y->m_ID) < 0)
                    continue;
                const CPoint p = x->m_StrokeList.front()->m_PointList.front().Pt();
                MouseAt(d, wxEVT_LEFT_UP, browser->ToPixels(1, p));
                if (b.Selection().Object == x.get()) {
                    a = x.get();
                    holder = y.get();
                    break;
                }
                b.ClearSelection();
            }
            if (a) break;
        }
        ASSERT_NE(a, nullptr);
        idA = a->m_ID;
        idB = holder->m_ID;
        keyA = record->GetMatch(idA);
        keyB = record->GetMatch(idB);
        keysBefore = record->m_KeyArray;
        totalBefore = record->m_TotalSim;
        EXPECT_EQ(Field(d, CResultDlg::IDC_SK_OBJ_ID), std::to_string(idA));
        EXPECT_EQ(Field(d, CResultDlg::IDC_DB_OBJ_ID), std::to_string(keyA));
        EXPECT_TRUE(d->FindWindow(CResultDlg::IDC_UNASSIGN)->IsEnabled());
        EXPECT_TRUE(d->FindWindow(CResultDlg::IDC_PROPERTIES)->IsEnabled());
        d->Refresh();
        PumpEvents();
        EXPECT_TRUE(SaveScreenshot("browser-selected-object.png"));

        // A click on B's partner in the record pane: A takes it, B gets A's.
        CSObject* x = b.FindRecordObject(keyB);
        ASSERT_NE(x, nullptr);
        const PPointList& points = x->m_StrokeList.front()->m_PointList;
        const CPoint onX = std::next(points.begin(), static_cast<long>(points.size() / 2))->Pt();
        MouseAt(d, wxEVT_LEFT_UP, browser->ToPixels(2, onX));
        EXPECT_EQ(record->GetMatch(idA), keyB);
        EXPECT_EQ(record->GetMatch(idB), keyA);
        EXPECT_EQ(Field(d, CResultDlg::IDC_SK_OBJ_ID), std::to_string(idB));
        EXPECT_EQ(Field(d, CResultDlg::IDC_DB_OBJ_ID), std::to_string(keyA));
        EXPECT_TRUE(d->FindWindow(CResultDlg::IDC_UPDATE)->IsEnabled());
        d->Refresh();
        PumpEvents();
        EXPECT_TRUE(SaveScreenshot("browser-hand-association.png"));

        // The relations shown, one selected by its symbol.
        auto* show = static_cast<wxCheckBox*>(d->FindWindow(CResultDlg::IDC_SHOW_RELATIONS));
        show->SetValue(true);
        wxCommandEvent toggled(wxEVT_CHECKBOX, show->GetId());
        toggled.SetEventObject(show);
        show->GetEventHandler()->ProcessEvent(toggled);
        const SymbolLayout* symbol = nullptr;
        for (CSRelation* r : Model().Network().List(SlotActive))
            if (auto* rel = dynamic_cast<CSBinRelation*>(r); rel && rel->m_Matched && b.Symbol(rel)) {
                symbol = b.Symbol(rel);
                break;
            }
        ASSERT_NE(symbol, nullptr);
        MouseAt(d, wxEVT_LEFT_UP, browser->ToPixels(1, symbol->Points[2]));
        ASSERT_NE(b.Selection().Relation, nullptr);
        EXPECT_TRUE(static_cast<wxTextCtrl*>(d->FindWindow(CResultDlg::IDC_SIM_RELATION))->IsEnabled());
        d->Refresh();
        PumpEvents();
        EXPECT_TRUE(SaveScreenshot("browser-selected-relation.png"));

        // A right click on an icon button opens the result settings, whose
        // values the browser takes however it is closed.
        const int shown = GetSettings().DB_ShowAttachmentChk;
        bool configured = false;
        script.Then([&](wxDialog* c) {
            EXPECT_EQ(c->GetTitle(), "Result Dialog Configuration");
            auto* box = static_cast<wxCheckBox*>(c->FindWindow(CResultCfgDlg::IDC_SHOW_ATTACHMENT));
            EXPECT_EQ(box->GetValue(), shown != 0);
            box->SetValue(shown == 0);
            configured = true;
            PressId(c, wxID_CANCEL);
        });
        MouseAt(browser->IconButton(CResultDlg::IDC_INFO), wxEVT_RIGHT_UP, wxPoint(3, 3));
        PumpEvents();
        EXPECT_TRUE(configured);
        EXPECT_EQ(GetSettings().DB_ShowAttachmentChk, shown == 0 ? 1 : 0);
        EXPECT_EQ(browser->IconButton(CResultDlg::IDC_ATTACHMENT)->GetToggle(), shown == 0);
        GetSettings().DB_ShowAttachmentChk = shown;

        PressId(d, CResultDlg::IDC_UPDATE);
        const CDBRecord* updated = Model().Session().FindDBRecord(name);
        ASSERT_NE(updated, nullptr);
        keysAfter = updated->m_KeyArray;
        totalAfter = updated->m_TotalSim;
        PressId(d, wxID_OK);
        browsed = true;
    });
    Model().OnQueryButton();
    ASSERT_TRUE(browsed);
    ASSERT_FALSE(keysAfter.empty());
    EXPECT_EQ(keysAfter[static_cast<size_t>(idA)], keyB);
    EXPECT_EQ(keysAfter[static_cast<size_t>(idB)], keyA);
    for (size_t i = 0; i < keysAfter.size(); ++i)
        if (static_cast<int>(i) != idA && static_cast<int>(i) != idB) {
            EXPECT_EQ(keysAfter[i], keysBefore[i]);
        }
    EXPECT_NE(totalAfter, totalBefore);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

// Pixels of the picture inside r whose colour is within 8 of c.
int CountColour(const wxImage& picture, const wxRect& r, const wxColour& c) {
    int count = 0;
    for (int y = std::max(r.y, 0); y <= std::min(r.GetBottom(), picture.GetHeight() - 1); ++y)
        for (int x = std::max(r.x, 0); x <= std::min(r.GetRight(), picture.GetWidth() - 1); ++x)
            if (std::abs(picture.GetRed(x, y) - c.Red()) <= 8 &&
                std::abs(picture.GetGreen(x, y) - c.Green()) <= 8 &&
                std::abs(picture.GetBlue(x, y) - c.Blue()) <= 8)
                ++count;
    return count;
}

// The colour of the picture StorePictureRecord attaches.
const wxColour PictureColour(250, 190, 30);

// The query itself stored once more, with a picture over the left half of
// its objects: it is the best record. Answers its file name.
std::string StorePictureRecord(const std::string& base, const std::string& picture) {
    BmpSpec spec;
    spec.width = 40;
    spec.height = 30;
    spec.pixel = [](int, int) { return 0xFABE1Eu; };
    WriteBytes(picture, MakeBmpFile(spec));
    CPendrixDoc d;
    d.m_Query.m_BaseFolder = base;
    d.m_ConfirmStore = 0;
    const MapSketch original = StoredSketch(2);
    std::vector<int> order = WithoutText(original);
    std::shuffle(order.begin(), order.end(), std::mt19937(21));
    order.pop_back();
    StrokeSynth synth(2121);
    DrawMapSketch(d, synth, DistortMapSketch(original, 22, 0.04), order);
    std::list<CSObject*> all;
    for (const auto& o : d.Sketch().Objects())
        all.push_back(o.get());
    const CRect r = d.GetObjectsRect(all);
    d.m_Attachments = {picture};
    d.m_ImagePlacement = {r.left, r.bottom, spec.width, spec.height, r.Width() / 2, -r.Height()};
    d.StoreSketchInDB(0);
    return RecordFiles::RecordFileName("db", 6, ".dmp");
}

void ResultBrowserTest::BrowsePictureRecord(const std::function<void(CResultDlg*, CResultBrowser&)>& steps) {
    const std::string stored = StorePictureRecord(base, PicturePath());
    CPendrixApp& app = GetPendrixApp();
    const int shownBefore = app.Settings().DB_ShowAttachmentChk;
    app.Settings().DB_ShowAttachmentChk = 1;
    bool browsed = false;
    script.Then([&](wxDialog* d) {
        auto* browser = dynamic_cast<CResultDlg*>(d);
        ASSERT_NE(browser, nullptr);
        CResultBrowser& b = browser->Browser();
        if (b.FileName() != stored) b.ShowRecord(stored);
        ASSERT_EQ(b.FileName(), stored);
        steps(browser, b);
        PressId(d, wxID_OK);
        browsed = true;
    });
    Model().OnQueryButton();
    app.Settings().DB_ShowAttachmentChk = shownBefore;
    ASSERT_TRUE(browsed);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

TEST_F(ResultBrowserTest, TheRecordsAttachedImageLiesBehindItsSketch) {
    const wxColour colour = PictureColour;
    CPendrixApp& app = GetPendrixApp();
    BrowsePictureRecord([&](CResultDlg* browser, CResultBrowser& b) {
        wxDialog* d = browser;
        ASSERT_EQ(Model().Session().DBAttachments(), std::list<std::string>{PicturePath()});
        d->Refresh();
        PumpEvents();
        const wxImage shown = CaptureWindow(d);
        EXPECT_TRUE(SaveScreenshot("browser-attached-image.png"));
        const RecordImageFrame& f = b.ImageFrame();
        ASSERT_TRUE(f.Usable);
        const wxRect pane = browser->PaneRect(2);
        const wxRect frame(browser->ConvertDialogToPixels(wxPoint(f.Frame.left, f.Frame.top)),
                           browser->ConvertDialogToPixels(wxPoint(f.Frame.right, f.Frame.bottom)));
        EXPECT_TRUE(pane.Contains(frame));
        // The picture fills its frame but for the record's own strokes; the
        // pane right of it stays white.
        EXPECT_GT(CountColour(shown, frame, colour), frame.width * frame.height / 2);
        const wxRect right(frame.GetRight() + 2, pane.y + 1, pane.GetRight() - frame.GetRight() - 3,
                           pane.height - 2);
        ASSERT_GT(right.width, 0);
        EXPECT_EQ(CountColour(shown, right, colour), 0);
        EXPECT_GT(CountColour(shown, right, *wxWHITE), right.width * right.height / 2);

        // "C" hides it; the pane's corner tells that there is one.
        Click(browser->IconButton(CResultDlg::IDC_ATTACHMENT));
        EXPECT_EQ(app.Settings().DB_ShowAttachmentChk, 0);
        d->Refresh();
        PumpEvents();
        const wxImage hidden = CaptureWindow(d);
        EXPECT_EQ(CountColour(hidden, pane, colour), 0);
        const wxRect marker(browser->ConvertDialogToPixels(wxPoint(460, 166)),
                            browser->ConvertDialogToPixels(wxPoint(464, 169)));
        EXPECT_GT(CountColour(hidden, marker, wxColour(105, 135, 242)), 0);
    });
}

TEST_F(ResultBrowserTest, ADoubleClickOverTheRecordsImageHidesItsObjectsAndARightClickTheImage) {
    CPendrixApp& app = GetPendrixApp();
    BrowsePictureRecord([&](CResultDlg* browser, CResultBrowser& b) {
        wxDialog* d = browser;
        d->Refresh();
        PumpEvents();
        const wxRect pane = browser->PaneRect(2);
        // The pane inside its frame and below its caption.
        const wxPoint below = browser->ConvertDialogToPixels(wxPoint(0, 24));
        const wxRect inside(pane.x + 3, below.y, pane.width - 6, pane.GetBottom() - 3 - below.y);
        // The record's strokes: the ones paired with the sketch are black.
        auto strokes = [&] {
            d->Refresh();
            PumpEvents();
            return CountColour(CaptureWindow(d), inside, *wxBLACK);
        };
        auto picturePixels = [&] {
            d->Refresh();
            PumpEvents();
            return CountColour(CaptureWindow(d), inside, PictureColour);
        };
        ASSERT_GT(strokes(), 0);
        ASSERT_GT(picturePixels(), 0);
        EXPECT_FALSE(b.RecordObjectsHidden());

        // A double click in the pane's margin, as the mouse gives it: up,
        // double click, up.
        const wxPoint margin = browser->ConvertDialogToPixels(wxPoint(242, 165));
        ASSERT_TRUE(pane.Contains(margin));
        auto doubleClick = [&] {
            for (wxEventType type : {wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP})
                MouseAt(d, type, margin);
        };
        doubleClick();
        EXPECT_TRUE(b.RecordObjectsHidden());
        EXPECT_EQ(strokes(), 0);
        EXPECT_GT(picturePixels(), 0);
        EXPECT_TRUE(SaveScreenshot("result-record-pane-objects-hidden.png"));
        doubleClick();
        EXPECT_FALSE(b.RecordObjectsHidden());
        EXPECT_GT(strokes(), 0);

        // A right click hides the picture as "C" does; the objects hidden
        // over it show again without it, and without the picture neither
        // click does anything.
        doubleClick();
        EXPECT_EQ(strokes(), 0);
        EXPECT_TRUE(browser->IconButton(CResultDlg::IDC_ATTACHMENT)->GetToggle());
        MouseAt(d, wxEVT_RIGHT_UP, margin);
        EXPECT_EQ(app.Settings().DB_ShowAttachmentChk, 0);
        EXPECT_FALSE(browser->IconButton(CResultDlg::IDC_ATTACHMENT)->GetToggle());
        EXPECT_EQ(picturePixels(), 0);
        EXPECT_GT(strokes(), 0);
        doubleClick();
        EXPECT_GT(strokes(), 0);
        MouseAt(d, wxEVT_RIGHT_UP, margin);
        EXPECT_EQ(app.Settings().DB_ShowAttachmentChk, 0);
    });
}

TEST_F(ResultBrowserTest, TheInfoAndImageButtonsAndTheConfigurationSheet) {
    CPendrixApp& app = GetPendrixApp();
    const int shownBefore = app.Settings().DB_ShowAttachmentChk;
    app.Settings().DB_ShowAttachmentChk = 0;
    bool browsed = false;
    script.Then([&](wxDialog* d) {
        auto* browser = dynamic_cast<CResultDlg*>(d);
        ASSERT_NE(browser, nullptr);
        PumpEvents();
        CResultBrowser& b = browser->Browser();
        // "I" shows the query's times and is raised again afterwards.
        CIconButton* info = browser->IconButton(CResultDlg::IDC_INFO);
        ASSERT_TRUE(info->IsEnabled());
        info->SetToggle(true);
        Click(info);
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Texts()[0], "Sorry, not yet implemented!\n\n" + b.Elapsed().Format() +
                                           " [s]   Elapsed Time\n" + b.ProcessorTime().Format() +
                                           " [s]   CPU-Processing Time");
        // A span from the query's start to its end, not a time of day left
        // by a stamp never taken (whose day alone is a day's seconds); the
        // query of this small database may take less than the half of a
        // hundredth of a second that a span rounds to zero.
        EXPECT_LT(b.Elapsed().GetSeconds(), 3600.0);
        EXPECT_FALSE(info->GetToggle());
        messages.Clear();

        // "C" switches the record image on and off, its toggle with it.
        CIconButton* image = browser->IconButton(CResultDlg::IDC_ATTACHMENT);
        EXPECT_FALSE(image->GetToggle());
        Click(image);
        EXPECT_EQ(app.Settings().DB_ShowAttachmentChk, 1);
        EXPECT_TRUE(image->GetToggle());
        Click(image);
        EXPECT_EQ(app.Settings().DB_ShowAttachmentChk, 0);
        EXPECT_FALSE(image->GetToggle());

        // Config: the configuration sheet, cancelled; the browser goes on
        // from the record it showed.
        Click(browser->IconButton(CResultDlg::IDC_NEXT_RECORD));
        const std::string second = b.FileName();
        bool configured = false;
        script.Then([&](wxDialog* c) {
            EXPECT_NE(dynamic_cast<CConfigurationSheet*>(c), nullptr);
            EXPECT_EQ(c->GetTitle(), "Configuration");
            EXPECT_TRUE(c->IsModal());
            configured = true;
            PressId(c, wxID_CANCEL);
        });
        PressId(d, CResultDlg::IDC_CONFIG);
        EXPECT_TRUE(configured);
        EXPECT_EQ(b.FileName(), second);
        EXPECT_EQ(Field(d, CResultDlg::IDC_RANK), "2");
        EXPECT_FALSE(d->FindWindow(CResultDlg::IDC_UPDATE)->IsEnabled());
        EXPECT_FALSE(b.m_Marks.UpdatePending);
        Click(browser->IconButton(CResultDlg::IDC_NEXT_RECORD));
        EXPECT_EQ(Field(d, CResultDlg::IDC_RANK), "3");
        PressId(d, wxID_OK);
        browsed = true;
    });
    Model().OnQueryButton();
    app.Settings().DB_ShowAttachmentChk = shownBefore;
    ASSERT_TRUE(browsed);
    EXPECT_EQ(script.Opened(), 2);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

TEST_F(ResultBrowserTest, AnObjectTakenOutAndPutBackAndARelationsSheetFromTheSketchPane) {
    bool browsed = false;
    script.Then([&](wxDialog* d) {
        auto* browser = dynamic_cast<CResultDlg*>(d);
        ASSERT_NE(browser, nullptr);
        PumpEvents();
        CResultBrowser& b = browser->Browser();
        auto key = [&](const CSObject* o) { return b.Current()->GetMatch(o->m_ID); };
        auto updateEnabled = [&] { return d->FindWindow(CResultDlg::IDC_UPDATE)->IsEnabled(); };
        // The crosses over the objects out of the query.
        auto crosses = [&] {
            d->Refresh();
            PumpEvents();
            return CountColour(CaptureWindow(d), browser->PaneRect(1), wxColour(216, 19, 130));
        };
        // A paired sketch object that a click on its first stroke point selects.
        CSObject* o = nullptr;
        wxPoint at;
        for (const auto& x : Model().Sketch().Objects()) {
            if (x->m_Type == ObjText || key(x.get()) < 0) continue;
            at = browser->ToPixels(1, x->m_StrokeList.front()->m_PointList.front().Pt());
            MouseAt(d, wxEVT_LEFT_UP, at);
            if (b.Selection().Object == x.get()) {
                o = x.get();
                break;
            }
            b.ClearSelection();
        }
        ASSERT_NE(o, nullptr);
        const int paired = key(o);
        ASSERT_EQ(crosses(), 0);

        // "AC" takes it out of the query, "DAC" puts it back.
        CIconButton* out = browser->IconButton(CResultDlg::IDC_ACTIVATE);
        CIconButton* back = browser->IconButton(CResultDlg::IDC_DEACTIVATE);
        EXPECT_EQ(out->GetCaption(), "AC");
        EXPECT_TRUE(out->IsEnabled());
        EXPECT_FALSE(back->IsEnabled());
        EXPECT_FALSE(updateEnabled());
        Click(out);
        EXPECT_EQ(o->m_Active, 0);
        EXPECT_EQ(key(o), -1);
        EXPECT_EQ(Field(d, CResultDlg::IDC_DB_OBJ_ID), "-1");
        EXPECT_FALSE(out->IsEnabled());
        EXPECT_TRUE(back->IsEnabled());
        EXPECT_TRUE(updateEnabled());
        EXPECT_TRUE(b.m_Marks.UpdatePending);
        EXPECT_GT(crosses(), 0);
        EXPECT_TRUE(SaveScreenshot("browser-object-out-of-query.png"));
        Click(back);
        EXPECT_EQ(o->m_Active, 1);
        EXPECT_TRUE(out->IsEnabled());
        EXPECT_FALSE(back->IsEnabled());
        EXPECT_EQ(crosses(), 0);
        PressId(d, CResultDlg::IDC_UPDATE);
        EXPECT_EQ(key(o), paired);
        EXPECT_FALSE(updateEnabled());

        // A double click on it as the mouse gives it: the first up selects
        // it, the double click takes it out, the second up clears the
        // selection; another double click puts it back.
        b.ClearSelection();
        auto doubleClick = [&] {
            for (wxEventType type : {wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP})
                MouseAt(d, type, at);
        };
        doubleClick();
        EXPECT_EQ(o->m_Active, 0);
        EXPECT_EQ(key(o), -1);
        EXPECT_EQ(b.Selection().Object, nullptr);
        EXPECT_TRUE(updateEnabled());
        EXPECT_GT(crosses(), 0);
        doubleClick();
        EXPECT_EQ(o->m_Active, 1);
        EXPECT_EQ(crosses(), 0);
        PressId(d, CResultDlg::IDC_UPDATE);
        EXPECT_EQ(key(o), paired);

        // With the relations shown, a right click on a relation's symbol
        // opens the relation's sheet; Properties opens it again.
        auto* show = static_cast<wxCheckBox*>(d->FindWindow(CResultDlg::IDC_SHOW_RELATIONS));
        show->SetValue(true);
        wxCommandEvent toggled(wxEVT_CHECKBOX, show->GetId());
        toggled.SetEventObject(show);
        show->GetEventHandler()->ProcessEvent(toggled);
        CSBinRelation* rel = nullptr;
        for (CSRelation* r : Model().Network().List(SlotActive))
            if (auto* bin = dynamic_cast<CSBinRelation*>(r); bin && bin->m_Matched && b.Symbol(bin)) {
                rel = bin;
                break;
            }
        ASSERT_NE(rel, nullptr);
        int sheets = 0;
        auto relationSheet = [&](wxDialog* s) {
            auto* sheet = dynamic_cast<CRelationSheet*>(s);
            ASSERT_NE(sheet, nullptr);
            EXPECT_EQ(s->GetTitle(), "Relations");
            EXPECT_EQ(sheet->m_pSummary->m_TopologyText->GetLabel().utf8_string(), GetTopologyText(rel));
            EXPECT_EQ(sheet->m_pSummary->m_DirectionText->GetLabel().utf8_string(), GetDirectionText(rel));
            ++sheets;
            PressId(s, wxID_CANCEL);
        };
        script.Then(relationSheet);
        MouseAt(d, wxEVT_RIGHT_UP, browser->ToPixels(1, b.Symbol(rel)->Points[2]));
        EXPECT_EQ(sheets, 1);
        EXPECT_EQ(b.Selection().Relation, rel);
        EXPECT_TRUE(d->FindWindow(CResultDlg::IDC_PROPERTIES)->IsEnabled());
        script.Then(relationSheet);
        PressId(d, CResultDlg::IDC_PROPERTIES);
        EXPECT_EQ(sheets, 2);
        EXPECT_FALSE(updateEnabled());
        PressId(d, wxID_OK);
        browsed = true;
    });
    Model().OnQueryButton();
    ASSERT_TRUE(browsed);
    EXPECT_EQ(script.Opened(), 3);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

} // namespace
