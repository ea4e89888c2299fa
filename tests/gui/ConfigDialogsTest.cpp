// The configuration sheet and the document dialogs driven on the screen:
// each opens with what its caller preset, takes what the user changes and
// returns it; the sheet writes the configuration file on OK only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/ApplicationTools.h"
#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "dialogs/AttachFilesDlg.h"
#include "dialogs/ConfigSheet.h"
#include "dialogs/DBAnalysisDlg.h"
#include "dialogs/DirSelectionDlg.h"
#include "dialogs/PreferencesDlg.h"
#include "dialogs/RandomDBDlg.h"
#include "dialogs/RotationDlg.h"
#include "dialogs/StoreConfirmDlg.h"
#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "gui/GuiTestSupport.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "support/ImageFiles.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"

namespace fs = std::filesystem;

namespace {

// Returns the first top-level window of type D that is on the screen. A dialog that exists but is
// still hidden is passed over, and null means that the caller has to look again later.
template <class D> D* ShownDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<D*>(w); d && d->IsShown()) return d;
    return nullptr;
}

// Plays the user once the dialog of type D shows (other dialogs may come
// first): a timer looks for it while the program waits in its dialogs. A
// dialog the script left open is cancelled, so that no test waits for a
// user who is not there; a dialog that never comes is reported after half
// a minute.
template <class D> void WhenShown(std::function<void(D&)> script) {
    // On the heap, because WhenShown returns before the dialog opens and the timer has to outlive
    // the call; finish is what frees it.
    auto* timer = new wxTimer;
    const wxLongLong start = wxGetLocalTimeMillis();
    // Runs inside the timer's own event handler, so the timer is only stopped here and its
    // deletion is queued with CallAfter. Deleting it on the spot would destroy the object whose
    // event is still being handled.
    auto finish = [timer] {
        timer->Stop();
        wxTheApp->CallAfter([timer] { delete timer; });
    };
    // The script is captured by value, since the caller's argument is gone by the time the first
    // tick comes.
    timer->Bind(wxEVT_TIMER, [script, start, finish](wxTimerEvent&) {
        D* d = ShownDialog<D>();
        if (!d) {
            // The wait counts from the WhenShown call, not from the opening of the dialog, so
            // whatever the program does before the dialog comes uses up part of the 30 seconds.
            if (wxGetLocalTimeMillis() - start > 30000) {
                finish();
                ADD_FAILURE() << "the dialog did not show";
            }
            return;
        }
        // The timer, and this handler with it, may go while the script
        // runs: the script is the caller's own copy.
        const std::function<void(D&)> run = script;
        // Stopped before the script starts: a script that pumps events would otherwise let another
        // tick find the same dialog and start the script a second time.
        finish();
        run(*d);
        // A script that clicked OK or Cancel has already ended the modal loop, so its result
        // stands. One that returned early from a failed ASSERT, or whose click was refused, still
        // finds the dialog modal and is cancelled here.
        if (d->IsModal()) d->EndModal(wxID_CANCEL);
    });
    // The ticks are delivered by whichever event loop runs, the dialog's modal one included; that
    // is why WhenShown must be called before the call that opens the dialog and blocks.
    timer->Start(20);
}

// Hands the button event straight to the handlers, without the mouse, so the dialog has reacted by
// the time this returns. A missing button fails the test but leaves only this helper; the calling
// script goes on.
void Click(wxWindow* parent, int id) {
    wxWindow* button = parent->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
}

// SetValue changes the box without sending an event, so the event a user's click would cause is
// sent by hand, with the new state in it.
void Toggle(wxWindow* page, int id) {
    auto* box = dynamic_cast<wxCheckBox*>(page->FindWindow(id));
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(!box->GetValue());
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    e.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(e);
}

// As with the check box, setting the slider sends nothing; the event built here is what lets the
// page update the texts that follow the slider.
void Slide(wxWindow* page, int id, int value) {
    auto* slider = dynamic_cast<wxSlider*>(page->FindWindow(id));
    ASSERT_NE(slider, nullptr) << id;
    slider->SetValue(value);
    wxCommandEvent e(wxEVT_SLIDER, id);
    e.SetEventObject(slider);
    e.SetInt(value);
    slider->GetEventHandler()->ProcessEvent(e);
}

wxString TextOf(wxWindow* parent, int id) {
    wxWindow* w = parent->FindWindow(id);
    if (auto* t = dynamic_cast<wxTextCtrl*>(w)) return t->GetValue();
    if (auto* s = dynamic_cast<wxStaticText*>(w)) return s->GetLabel();
    return "<none>";
}

// ChangeValue sends no text event and passes by any filter on typed characters, so a test can put
// in text that the keyboard would not. Where the dialog must react to the edit itself, SetValue is
// needed.
void SetText(wxWindow* parent, int id, const wxString& text) {
    auto* t = dynamic_cast<wxTextCtrl*>(parent->FindWindow(id));
    ASSERT_NE(t, nullptr) << id;
    t->ChangeValue(text);
}

// Line ends are dropped, and a file that cannot be opened gives an empty list.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every test here runs against the one program object and its real configuration file, so the
// fixture keeps a copy of both and puts them back. Messages are captured for the whole test, so no
// message box stops a script and the texts can be checked.
class ConfigDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        doc = OpenSketchDocument();
        ASSERT_NE(doc, nullptr);
        saved = GetPendrixApp();
        // Whether the file was there is remembered apart from its text, because a missing file has
        // to be missing again afterwards, not left behind empty.
        hadIni = fs::exists(saved.m_IniPath);
        if (hadIni) ini = ReadWholeFile(saved.m_IniPath);
    }
    // The tests after these find the program as it started: the settings,
    // the configuration file, the sketches' query settings and the status
    // bar's text.
    void TearDown() override {
        PumpEvents();
        // Brings back all the settings at once, the page the sheet opens on included.
        GetPendrixApp() = saved;
        if (hadIni)
            std::ofstream(saved.m_IniPath, std::ios::binary) << ini;
        else
            fs::remove(saved.m_IniPath);
        // Goes through the manager's list and not through doc, because a test that reprocesses the
        // datasets closes the document that doc pointed to.
        for (wxDocument* d : wxGetApp().GetDocManager()->GetDocumentsVector())
            if (auto* sketch = dynamic_cast<CPendrixWxDoc*>(d)) {
                sketch->GetModel().SetDefaultQuerySettings();
                sketch->GetModel().m_ConfirmStore = 1;
            }
        if (wxStatusBar* bar = wxGetApp().GetMainFrame()->GetStatusBar()) bar->SetStatusText("Ready", 0);
        PumpEvents();
    }
    CPendrixDoc& Model() { return doc->GetModel(); }
    IDocumentViews& Views() { return doc->GetSketchViews(); }

    CPendrixWxDoc* doc = nullptr;
    CPendrixApp saved;
    bool hadIni = false;
    std::string ini;
    ScopedMessageCapture messages;
};

TEST_F(ConfigDialogsTest, OkWritesExactlyTheRowsChangedOnEachPage) {
    CPendrixApp& app = GetPendrixApp();
    // With 1 the sheet opens with Voronoi checked; checking closeness as well makes it 3, as the
    // end of the test expects.
    Model().m_Query.m_RLMethod = 1;
    app.m_ConfigPage = 0;
    // Written from the present settings first, so that the lines differing afterwards come from
    // the changes made in the sheet and not from an older file.
    ASSERT_TRUE(app.WriteIniFile(&Model().m_Query));
    const std::vector<std::string> before = Lines(app.m_IniPath);

    WhenShown<CConfigurationSheet>([](CConfigurationSheet& sheet) {
        wxWindow* relations = sheet.GetPageWindow(0);
        EXPECT_TRUE(
            dynamic_cast<wxCheckBox*>(relations->FindWindow(CConfigurationSheet::IdVoronoi))->GetValue());
        EXPECT_EQ(TextOf(relations, CfgDistanceFactor), "4");
        EXPECT_FALSE(relations->FindWindow(CfgRing)->IsEnabled());
        SaveScreenshot("config-relation-network.png");
        Toggle(relations, CConfigurationSheet::IdCloseness);
        EXPECT_TRUE(relations->FindWindow(CfgDistanceFactor)->IsEnabled());

        sheet.SelectPage(1);
        wxWindow* query = sheet.GetPageWindow(1);
        EXPECT_EQ(TextOf(query, CfgGeometry), "100");
        EXPECT_EQ(TextOf(query, CfgObjectThreshold), "40");
        EXPECT_TRUE(query->FindWindow(CfgObjectShare)->IsEnabled())
            << "the Voronoi model after the first page";
        // One value is changed on each of the four pages, and a single OK at the end has to store
        // them all, also those of pages no longer in front.
        SetText(query, CfgGeometry, "80");
        SaveScreenshot("config-db-query.png");

        sheet.SelectPage(2);
        wxWindow* images = sheet.GetPageWindow(2);
        Slide(images, CConfigurationSheet::IdSKSlider, 200);
        EXPECT_EQ(TextOf(images, CConfigurationSheet::IdSKValue), "200");
        SaveScreenshot("config-image-preferences.png");

        sheet.SelectPage(3);
        Toggle(sheet.GetPageWindow(3), CConfigurationSheet::IdDetectText);
        SaveScreenshot("config-processing.png");
        Click(&sheet, wxID_OK);
    });
    // Blocks in the modal sheet while the script above plays the user; 1 means OK, 0 means Cancel.
    EXPECT_EQ(Model().OnEditConfiguration(), 1);
    EXPECT_TRUE(messages.Texts().empty());

    const std::vector<std::string> after = Lines(app.m_IniPath);
    ASSERT_EQ(after.size(), before.size());
    // Rows count from 1 after the header: index 5, the sixth line, is row 1, and index 109 is row
    // 105. A change in the first four header lines would wrap round to a huge number and fail the
    // comparison too.
    std::vector<size_t> rows;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) rows.push_back(i - 4); // five header lines
    // Four rows for the four changes; any further line that differs fails here.
    EXPECT_EQ(rows, (std::vector<size_t>{5, 12, 23, 105}));
    EXPECT_EQ(Model().m_Query.m_GeometryWeight, 80);
    EXPECT_EQ(Model().m_Query.m_RLMethod, 3);
    EXPECT_EQ(app.Settings().SK_Brightness, 200);
    EXPECT_EQ(app.Settings().AutoDetectText, 1);
    EXPECT_EQ(app.m_ConfigPage, 3) << "the sheet opens on the last page next time";
}

TEST_F(ConfigDialogsTest, CancelWritesNothing) {
    CPendrixApp& app = GetPendrixApp();
    // With the file gone beforehand, any writing at all shows as the file being there again.
    std::filesystem::remove(app.m_IniPath);
    const int geometry = Model().m_Query.m_GeometryWeight;
    WhenShown<CConfigurationSheet>([](CConfigurationSheet& sheet) {
        sheet.SelectPage(1);
        SetText(sheet.GetPageWindow(1), CfgGeometry, "12");
        sheet.SelectPage(3);
        Toggle(sheet.GetPageWindow(3), CConfigurationSheet::IdDetectText);
        Click(&sheet, wxID_CANCEL);
    });
    EXPECT_EQ(Model().OnEditConfiguration(), 0);
    EXPECT_FALSE(std::filesystem::exists(app.m_IniPath));
    EXPECT_EQ(Model().m_Query.m_GeometryWeight, geometry);
    // Expects the setting to have been off at the start; the toggle changed only the box on the
    // page.
    EXPECT_EQ(app.Settings().AutoDetectText, 0);
}

TEST_F(ConfigDialogsTest, AValueOutOfRangeIsRefusedAndTheOldValueKept) {
    CPendrixApp& app = GetPendrixApp();
    // Opens the sheet directly on the query page, so the Relation Network page has not been shown
    // when the script begins.
    app.m_ConfigPage = 1;
    Model().m_Query.m_MetricWeight = 60;
    Model().m_Query.m_RLMethod = 1;
    WhenShown<CConfigurationSheet>([this](CConfigurationSheet& sheet) {
        wxWindow* query = sheet.GetPageWindow(1);
        EXPECT_FALSE(query->FindWindow(CfgObjectShare)->IsEnabled())
            << "the Relation Network page was not shown first";
        // 101 is the first whole number beyond the range. OK is refused with one message, and the
        // field goes back to 60.
        SetText(query, CfgMetric, "101");
        Click(&sheet, wxID_OK);
        EXPECT_TRUE(sheet.IsModal()) << "the sheet stays open";
        EXPECT_EQ(TextOf(query, CfgMetric), "60");
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Texts()[0], "Please enter a whole number from 0 to 100.");
        // Leaving the page checks its fields just as OK does. The first SelectPage is refused; the
        // second one passes although the script corrects nothing, because the refusal has put a
        // valid value back.
        SetText(query, CfgMetric, "sixty");
        sheet.SelectPage(0);
        PumpEvents();
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 1) << "the page is not left";
        EXPECT_EQ(messages.Texts().size(), 2u);
        sheet.SelectPage(0);
        PumpEvents();
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 0);
        // This field takes fractions, so the limit of 1000 is tried with half a unit more.
        SetText(sheet.GetPageWindow(0), CfgDistanceFactor, "1000.5");
        Click(&sheet, wxID_OK);
        EXPECT_TRUE(sheet.IsModal());
        EXPECT_EQ(messages.Texts().back(), "Please enter a number from 0 to 1000.");
        EXPECT_EQ(TextOf(sheet.GetPageWindow(0), CfgDistanceFactor), "4");
        // Both fields hold their old values again, so this OK goes through and the settings come
        // out unchanged.
        Click(&sheet, wxID_OK);
    });
    EXPECT_EQ(Model().OnEditConfiguration(), 1);
    EXPECT_EQ(Model().m_Query.m_MetricWeight, 60);
    EXPECT_DOUBLE_EQ(app.Settings().m_RelationDistFact, 4.0);
}

TEST_F(ConfigDialogsTest, TheWeightFieldsTakeDigitsOnly) {
    CPendrixApp& app = GetPendrixApp();
    app.m_ConfigPage = 1;
    Model().m_Query.m_MetricWeight = 60;
    WhenShown<CConfigurationSheet>([this](CConfigurationSheet& sheet) {
        auto* metric = static_cast<wxTextCtrl*>(sheet.GetPageWindow(1)->FindWindow(CfgMetric));
        ASSERT_NE(metric, nullptr);
        // The old text is selected so that typing replaces it; with it left in place the digits
        // would be added to the 60.
        metric->SetFocus();
        metric->SelectAll();
        // Up to this point the focus may not have reached the field; real key strokes go to
        // whatever window has it.
        for (int i = 0; i < 5; ++i) {
            PumpEvents();
            wxMilliSleep(30);
        }
        wxUIActionSimulator keys;
        // Unlike SetText, the simulator sends key strokes through the window system, so the
        // field's filter sees each character: of "4x-2." only 4 and 2 pass, which gives 42.
        keys.Text("4x-2.");
        // The key strokes arrive as events of their own, so about 400 ms of pumping pass before
        // the field is read.
        for (int i = 0; i < 20; ++i) {
            PumpEvents();
            wxMilliSleep(20);
        }
        EXPECT_EQ(TextOf(sheet.GetPageWindow(1), CfgMetric), "42");
        Click(&sheet, wxID_OK);
    });
    EXPECT_EQ(Model().OnEditConfiguration(), 1);
    EXPECT_EQ(Model().m_Query.m_MetricWeight, 42);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ConfigDialogsTest, TheDirectoryDialogChoosesAFolderByDoubleClick) {
    const std::string root = MakeTestFolder("dirs");
    fs::create_directories(root + "base/first/inner");
    fs::create_directories(root + "base/second");
    FolderChoice chooser;
    chooser.m_Base = root;
    chooser.m_Name = "base/";
    chooser.m_Path = root + "base/";
    chooser.m_AppFolder = GetPendrixApp().m_AppFolder;
    WhenShown<CDirSelectionDlg>([&root](CDirSelectionDlg& d) {
        auto* list = dynamic_cast<wxListBox*>(d.FindWindow(CDirSelectionDlg::IdList));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(TextOf(&d, CDirSelectionDlg::IdName), "base");
        // The list shows folders in square brackets, while the name field shows them without
        // brackets or closing slash.
        const int base = list->FindString("[base]");
        ASSERT_NE(base, wxNOT_FOUND);
        list->SetSelection(base);
        // Selecting the entry sends nothing, so the double click is sent by hand with the entry's
        // index. Entering base then proposes its first subfolder, hence the path base/first/.
        wxCommandEvent e(wxEVT_LISTBOX_DCLICK, CDirSelectionDlg::IdList);
        e.SetEventObject(list);
        e.SetInt(base);
        list->GetEventHandler()->ProcessEvent(e);
        EXPECT_EQ(TextOf(&d, CDirSelectionDlg::IdPath), wxString::FromUTF8(root + "base/first/"));
        EXPECT_EQ(TextOf(&d, CDirSelectionDlg::IdName), "first");
        SaveScreenshot("dialog-directory-selection.png");
        Click(&d, wxID_OK);
    });
    EXPECT_TRUE(Views().RunDirSelectionDialog(chooser));
    // The choice comes back split anew: the entered folder has become the base, and the name is
    // the subfolder below it.
    EXPECT_EQ(chooser.m_Base, root + "base/");
    EXPECT_EQ(chooser.m_Name, "first");
    EXPECT_EQ(chooser.m_Path, root + "base/first/");
}

TEST_F(ConfigDialogsTest, TheAttachmentDialogPreviewsAddsAndReorders) {
    const std::string dir = MakeTestFolder("attach");
    BmpSpec spec;
    spec.width = 40;
    spec.height = 30;
    // The largest values are 39 * 6 = 234 and 29 * 8 = 232; both fit into one byte, so the shifted
    // colour parts never run into each other.
    spec.pixel = [](int x, int y) { return static_cast<uint32_t>((x * 6) << 16 | (y * 8) << 8 | 0x40); };
    WriteBytes(dir + "map.bmp", MakeBmpFile(spec));
    std::ofstream(dir + "notes.txt") << "notes";
    std::list<std::string> attachments = {dir + "map.bmp", dir + "notes.txt"};
    // Stands in for the file selection, so that the Add button gets its paths at once and opens no
    // further dialog.
    const AttachFileChooser previous = SetAttachFileChooser([&dir](std::vector<std::string>& paths) {
        paths = {dir + "map", dir + "extra.txt"}; // the first begins an entry: refused
        return true;
    });
    WhenShown<CAttachFilesDlg>([](CAttachFilesDlg& d) {
        auto* list = dynamic_cast<wxListBox*>(d.FindWindow(CAttachFilesDlg::IdList));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 2u);
        EXPECT_EQ(list->GetSelection(), 0);
        Toggle(&d, CAttachFilesDlg::IdPreview);
        EXPECT_TRUE(d.HasPreviewImage());
        EXPECT_EQ(TextOf(&d, CAttachFilesDlg::IdInfo), "Image File");
        SaveScreenshot("dialog-attach-files-preview.png");
        Toggle(&d, CAttachFilesDlg::IdPreview);
        EXPECT_FALSE(d.HasPreviewImage());
        SaveScreenshot("dialog-attach-files.png");
        Click(&d, CAttachFilesDlg::IdAdd);
        // Two paths were offered and one was taken: "map" is the beginning of the listed
        // "map.bmp", while "extra.txt" is new.
        EXPECT_EQ(list->GetCount(), 3u);
        list->SetSelection(2);
        // SetSelection alone sends no event, so the dialog is told of the new selection before the
        // button that acts on it is clicked.
        wxCommandEvent select(wxEVT_LISTBOX, CAttachFilesDlg::IdList);
        select.SetEventObject(list);
        select.SetInt(2);
        list->GetEventHandler()->ProcessEvent(select);
        Click(&d, CAttachFilesDlg::IdSetOnTop);
        Click(&d, wxID_OK);
    });
    EXPECT_TRUE(Views().RunAttachmentDialog(attachments));
    // The chooser outlasts the dialog, so the previous one is put back for whatever runs next.
    SetAttachFileChooser(previous);
    EXPECT_EQ(attachments, (std::list<std::string>{dir + "extra.txt", dir + "map.bmp", dir + "notes.txt"}));
}

TEST_F(ConfigDialogsTest, TheAnalysisDialogShowsTheStatistics) {
    CDBAnalysisValues v;
    v.sketchCount = 4;
    v.objectTotal = 22;
    v.binaryTotal = 60;
    v.voronoiTotal = 15;
    v.averageNeighbours = 1.3636;
    // The dialog is given totals and shows ratios: 15 of 60 relations are 25.0 %, 22 objects in 4
    // sketches are 5.5 each, and 1.3636 is cut to two decimals.
    WhenShown<CDBAnalysisDlg>([](CDBAnalysisDlg& d) {
        EXPECT_EQ(TextOf(&d, 1240), "4");
        EXPECT_EQ(TextOf(&d, 1241), "22");
        EXPECT_EQ(TextOf(&d, 1244), "25.0 %");
        EXPECT_EQ(TextOf(&d, 1246), "5.5");
        EXPECT_EQ(TextOf(&d, 1245), "1.36");
        EXPECT_FALSE(d.FindWindow(CDBAnalysisDlg::IdSave)->IsEnabled());
        SaveScreenshot("dialog-database-analysis.png");
        Click(&d, wxID_OK);
    });
    Views().ShowDatabaseAnalysis(v);
}

TEST_F(ConfigDialogsTest, TheStoreConfirmationReturnsItsCheck) {
    // Goes in as 1 and shows as a checked box; the toggle and OK bring it back as 0 through the
    // same variable.
    int check = 1;
    WhenShown<CStoreConfirmDlg>([](CStoreConfirmDlg& d) {
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(d.FindWindow(CStoreConfirmDlg::IdCheck))->GetValue());
        SaveScreenshot("dialog-store-confirmation.png");
        Toggle(&d, CStoreConfirmDlg::IdCheck);
        Click(&d, wxID_OK);
    });
    EXPECT_TRUE(Views().ConfirmStore(check));
    EXPECT_EQ(check, 0);
}

TEST_F(ConfigDialogsTest, ThePreferencesResetAndStore) {
    CPendrixApp& app = GetPendrixApp();
    app.Settings().max_TimeSpan = 2.0;
    app.Settings().DefaultPenSize = 9;
    // Some sliders hold tenths of the setting, as a slider has whole steps only: 2.0 stands at 20,
    // the reset value 0.8 at 8, and 70 is stored as 7.0. The pen size is used as it is.
    WhenShown<CPreferencesDlg>([](CPreferencesDlg& d) {
        EXPECT_EQ(dynamic_cast<wxSlider*>(d.FindWindow(1090))->GetValue(), 20);
        EXPECT_EQ(TextOf(&d, 1089), "2.0");
        EXPECT_EQ(dynamic_cast<wxSlider*>(d.FindWindow(1093))->GetValue(), 9);
        SaveScreenshot("dialog-preferences.png");
        Click(&d, CPreferencesDlg::IdReset);
        EXPECT_EQ(dynamic_cast<wxSlider*>(d.FindWindow(1090))->GetValue(), 8);
        EXPECT_EQ(TextOf(&d, 1089), "0.8");
        // Comes after the reset, so that the stored settings show both the defaults and a later
        // change by the user.
        Slide(&d, 1099, 70);
        EXPECT_EQ(TextOf(&d, 1100), "7.0");
        Click(&d, wxID_OK);
    });
    EXPECT_TRUE(RunApplicationTool(CmdUserPreferences));
    EXPECT_DOUBLE_EQ(app.Settings().max_TimeSpan, 0.8);
    EXPECT_EQ(app.Settings().DefaultPenSize, 6);
    EXPECT_DOUBLE_EQ(app.Settings().Tolerance2, 7.0);
}

TEST_F(ConfigDialogsTest, TheRandomDatabaseDialogStoresItsValues) {
    CPendrixApp& app = GetPendrixApp();
    app.Settings().m_DeltaX = 12;
    CRandomDBModel preset;
    // Worked out in the same way before the dialog opens, to know the folder it should propose.
    preset.Init(app);
    const std::string proposed = preset.m_FullPath;
    WhenShown<CRandomDBDlg>([this, &proposed](CRandomDBDlg& d) {
        EXPECT_EQ(TextOf(&d, CRandomDBDlg::IdPath), wxString::FromUTF8(proposed));
        EXPECT_EQ(TextOf(&d, RandomDeltaX), "12");
        EXPECT_EQ(TextOf(&d, RandomRecordCount), "20");
        EXPECT_FALSE(d.FindWindow(RandomSketchScale)->IsEnabled());
        SaveScreenshot("dialog-random-database.png");
        // Twice the upper limit: OK is refused and the dialog stays open for the values that
        // follow.
        SetText(&d, RandomRecordCount, "20000");
        Click(&d, wxID_OK);
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(messages.Texts().back(), "Please enter a whole number from 0 to 10000.");
        EXPECT_NE(wxWindow::FindWindowByLabel("(0 - 10000)", &d), nullptr)
            << "the label beside the count names the range the dialog takes";
        SetText(&d, RandomRecordCount, "5");
        SetText(&d, RandomObjectRotation, "45.5");
        Click(&d, wxID_OK);
    });
    RandomDatasetsChoice values;
    EXPECT_TRUE(Views().RunRandomDBDialog(values));
    // OK stores the values in the program's settings and also returns them in the caller's
    // structure; both are checked.
    EXPECT_EQ(app.Settings().m_RandDBRecordCount, 5);
    EXPECT_DOUBLE_EQ(app.Settings().m_DeltaAlpha, 45.5);
    EXPECT_DOUBLE_EQ(app.Settings().m_DeltaX, 12);
    EXPECT_TRUE(fs::is_directory(proposed)) << "the folder is made";
    EXPECT_EQ(values.m_CurrentWindow, 1);
    EXPECT_EQ(values.m_RecordCount, 5);
    EXPECT_EQ(values.m_FullPath, proposed);
}

TEST_F(ConfigDialogsTest, TheRotationDialogReturnsTheAngle) {
    int angle = 30;
    WhenShown<CRotationDlg>([](CRotationDlg& d) {
        auto* slider = dynamic_cast<wxSlider*>(d.FindWindow(CRotationDlg::IdSlider));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetValue(), 30);
        EXPECT_EQ(slider->GetMin(), -360);
        EXPECT_EQ(slider->GetMax(), 360);
        EXPECT_EQ(TextOf(&d, CRotationDlg::IdText), "30");
        SaveScreenshot("dialog-rotation.png");
        Slide(&d, CRotationDlg::IdSlider, -45);
        EXPECT_EQ(TextOf(&d, CRotationDlg::IdText), "-45");
        Click(&d, wxID_OK);
    });
    EXPECT_TRUE(Views().RunRotationDialog(angle));
    EXPECT_EQ(angle, -45);
    // The second round shows that Cancel leaves the caller's angle alone even though the slider
    // was moved.
    int kept = 10;
    WhenShown<CRotationDlg>([](CRotationDlg& d) {
        Slide(&d, CRotationDlg::IdSlider, 90);
        Click(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(Views().RunRotationDialog(kept));
    EXPECT_EQ(kept, 10);
}

// ---- the database tools through the program's documents ----

// count records drawn into the current sketch and stored into folder; the
// sketch is empty again afterwards.
void StoreRecords(CPendrixDoc& model, const std::string& folder, int count) {
    fs::create_directories(folder + "db");
    // Points the sketch's query settings at the test folder; called again in each round and once
    // after the last, because clearing the sketch loses them.
    auto point = [&model, &folder] {
        model.m_Query.m_BaseFolder = folder;
        model.m_Query.m_DBFolder = "db/";
    };
    for (int k = 0; k < count; ++k) {
        StrokeSynth synth(400 + k, 1000.0 * (k + 1));
        // Record k gets 3 + k objects, so two records hold 3 + 4 = 7 in all, the total that the
        // analysis test expects.
        DrawSketch(model, synth, 3 + k);
        point();
        // Stores without the confirmation dialog, for which no script is waiting here.
        model.m_ConfirmStore = 0;
        model.StoreSketchInDB(0);
        // Clearing the sketch sets the query settings back to their
        // defaults, and the processing shows the objects.
        model.ClearSketch();
        if (IDocumentViews* v = model.GetActiveView()) v->SetViewMode(ViewSketch);
    }
    point();
    // Leaves nothing to be saved, so that closing the document later raises no question.
    model.SetModifiedFlag(false);
}

TEST_F(ConfigDialogsTest, ReprocessDatasetsRewritesTheRecordsInNewSketchWindows) {
    const std::string folder = MakeTestFolder("reprocess");
    StoreRecords(Model(), folder, 3);
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(folder + "db"))
        before[e.path().filename().string()] = ReadWholeFile(e.path().string());
    ASSERT_EQ(before.size(), 3u);
    CPendrixApp& app = GetPendrixApp();
    // Set to 1 only so that the last line can show that the tool leaves the setting as it found
    // it.
    app.Settings().m_SaveOnExit = 1;

    WhenShown<CDirSelectionDlg>([&folder](CDirSelectionDlg& d) {
        EXPECT_EQ(TextOf(&d, CDirSelectionDlg::IdName), "db");
        EXPECT_EQ(TextOf(&d, CDirSelectionDlg::IdPath), wxString::FromUTF8(folder + "db/"));
        Click(&d, wxID_OK);
    });
    // Prepared in advance, as the question about closing the documents comes while
    // RunApplicationTool is still running.
    messages.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(RunApplicationTool(CmdReprocessDatasets));
    PumpEvents();

    ASSERT_EQ(messages.Texts().size(), 1u);
    // rfind with position 0 matches only at the start, so this compares the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(
        messages.Texts()[0].rfind("In order to process the database all open documents will be closed", 0),
        0u);
    for (const auto& [name, text] : before) {
        const std::string now = ReadWholeFile(folder + "db/" + name);
        EXPECT_NE(now, text) << name << " is written again";
        EXPECT_EQ(now.find("=== Dump File: db"), std::string::npos) << "the header names the sketch now";
    }
    EXPECT_EQ(fs::directory_iterator(folder + "db") == fs::directory_iterator(), false);
    // The loop above looks only at the three known names; counting the folder's entries is what
    // would show an extra file.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder + "db"))
        ++files;
    EXPECT_EQ(files, 3) << "nothing is left beside the records";
    EXPECT_EQ(wxGetApp().GetDocumentCount(), 1) << "one new sketch window at the end";
    EXPECT_EQ(app.Settings().m_SaveOnExit, 1);
}

TEST_F(ConfigDialogsTest, AnalyzeDatasetsShowsTheStatisticsOfTheChosenFolder) {
    const std::string folder = MakeTestFolder("analyze");
    StoreRecords(Model(), folder, 2);
    // Puts the working directory back when the test ends, also when an ASSERT leaves it early.
    Files::ScopedWorkingDirectory keep;
    ASSERT_TRUE(Files::SetWorkingDirectory(folder));
    WhenShown<CDirSelectionDlg>([&folder](CDirSelectionDlg& d) {
        EXPECT_EQ(TextOf(&d, CDirSelectionDlg::IdPath), wxString::FromUTF8(folder))
            << "no database folder here";
        // SetValue and not SetText: the path below follows the name only through the text event,
        // which SetText does not send.
        dynamic_cast<wxTextCtrl*>(d.FindWindow(CDirSelectionDlg::IdName))->SetValue("db");
        EXPECT_EQ(TextOf(&d, CDirSelectionDlg::IdPath), wxString::FromUTF8(folder + "db/"));
        Click(&d, wxID_OK);
    });
    // Both scripts wait at the same time, but each timer looks only for its own dialog type, so
    // this one acts once the folder has been chosen and the statistics show.
    WhenShown<CDBAnalysisDlg>([](CDBAnalysisDlg& d) {
        EXPECT_EQ(TextOf(&d, 1240), "2");
        EXPECT_EQ(TextOf(&d, 1241), "7") << "3 and 4 objects";
        Click(&d, wxID_OK);
    });
    EXPECT_TRUE(RunApplicationTool(CmdAnalyzeDatasets));
    // The streamed text is evaluated only if the check fails, so the first message is never asked
    // for when the list is empty.
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts()[0];
    // Checked while keep is still alive, so it is the tool itself that must have gone back to the
    // folder.
    EXPECT_EQ(Files::GetWorkingDirectory(), folder) << "the working directory is set back";
}

} // namespace
