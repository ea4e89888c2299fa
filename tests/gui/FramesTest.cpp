// The main frame's light status bar and annotation bar, seen while sketches
// are drawn, processed, annotated and given attachments.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/AnnotationBar.h"
#include "app/CommandBars.h"
#include "app/LightStatusBar.h"
#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "app/SketchViews.h"
#include "dialogs/ObjectAnnotationDlg.h"
#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "presentation/ConfigSheetModel.h"
#include "gui/DialogScript.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"
#include "support/ImageFiles.h"
#include "support/StrokeSynth.h"
#include "views/PendrixView.h"
#include "views/SketchCanvas.h"

namespace {

class FramesTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        ASSERT_TRUE(Docs()->CloseDocuments(true));
        ASSERT_NE(Docs()->CreateDocument(wxString(), wxDOC_NEW), nullptr);
        PumpEvents();
        ASSERT_NE(Doc(), nullptr);
        ASSERT_NE(Bar(), nullptr);
        ASSERT_NE(Frame()->GetAnnotationBar(), nullptr);
        // The light pictures of the program, in the application's bitmap folder.
        const std::filesystem::path bitmaps = GetPendrixApp().m_BitmapPath;
        std::filesystem::create_directories(bitmaps);
        for (const char* name : CLightStatusBar::LightFiles)
            std::filesystem::copy_file(std::filesystem::path(PENDRIX_SOURCE_DIR) / "resources/Bitmaps" / name,
                                       bitmaps / name, std::filesystem::copy_options::overwrite_existing);
        Bar()->LoadLightBitmaps(GetPendrixApp().m_BitmapPath);
        Bar()->Redraw();
    }
    void TearDown() override { SetProgressWatcher(nullptr); }

    static CMainFrame* Frame() { return wxGetApp().GetMainFrame(); }
    static wxDocManager* Docs() { return wxGetApp().GetDocManager(); }
    static CPendrixWxDoc* Doc() { return dynamic_cast<CPendrixWxDoc*>(Docs()->GetCurrentDocument()); }
    static CPendrixDoc& Model() { return Doc()->GetModel(); }
    static CLightStatusBar* Bar() { return Frame()->GetLightStatusBar(); }
    static std::array<int, 3> Lights() { return Bar()->GetLights(); }

    // A line object drawn as the pen-up sequence receives it.
    void DrawObject(CPoint from, CPoint to) {
        synth.PauseBetweenObjects();
        Model().Editor().PenUp(synth.Line(from, to));
    }
    // The colour shown at the middle of a rectangle of the status bar.
    static wxColour ShownAt(const wxRect& r) { return ColourAt(CaptureWindow(Bar()), r); }
    static wxColour ColourAt(const wxImage& shown, const wxRect& r) {
        const wxPoint c(r.x + r.width / 2, r.y + r.height / 2);
        return wxColour(shown.GetRed(c.x, c.y), shown.GetGreen(c.x, c.y), shown.GetBlue(c.x, c.y));
    }
    // The light's colour as the screen shows it: which of the pictures'
    // colours it is nearest to, as a light state; 0 for the bar's ground.
    static int ShownLight(const wxImage& shown, int light) {
        const wxColour c = ColourAt(shown, Bar()->LightRect(light));
        struct Known {
            int state;
            int r, g, b;
        };
        const Known known[] = {{0, 190, 190, 190},        {LightGrey, 150, 150, 150},
                               {LightRed, 220, 30, 30},   {LightYellow, 240, 210, 20},
                               {LightGreen, 30, 180, 40}, {LightBlue, 40, 80, 230}};
        int best = -1;
        int bestDistance = 1 << 30;
        for (const Known& k : known) {
            const int d = (c.Red() - k.r) * (c.Red() - k.r) + (c.Green() - k.g) * (c.Green() - k.g) +
                          (c.Blue() - k.b) * (c.Blue() - k.b);
            if (d < bestDistance) {
                bestDistance = d;
                best = k.state;
            }
        }
        return best;
    }
    static std::array<int, 3> ShownLights() {
        const wxImage shown = CaptureWindow(Bar());
        return {ShownLight(shown, 0), ShownLight(shown, 1), ShownLight(shown, 2)};
    }

    StrokeSynth synth{23};
};

TEST_F(FramesTest, LightsChangeColourAsASketchIsDrawnProcessedAndQueried) {
    using Lights3 = std::array<int, 3>;
    EXPECT_EQ(Lights(), (Lights3{LightGrey, LightGrey, LightGrey}));
    EXPECT_EQ(ShownLights(), (Lights3{LightGrey, LightGrey, LightGrey}));

    DrawObject({1000, -1000}, {3000, -1500});
    DrawObject({5000, -4000}, {6000, -6000});
    DrawObject({2000, -7000}, {4500, -7000});
    ASSERT_EQ(Model().Sketch().GetObjectCount(), 3);
    // Drawn: the objects are not all analysed, no relations, nothing for
    // the database yet.
    Model().RefreshStatusLights();
    EXPECT_TRUE(Lights()[0] == LightRed || Lights()[0] == LightYellow) << Lights()[0];
    EXPECT_EQ(Lights()[1], LightRed);
    EXPECT_EQ(Lights()[2], LightGrey);
    EXPECT_EQ(ShownLights(), Lights());
    EXPECT_TRUE(SaveScreenshot("lights-drawn.png"));

    ASSERT_TRUE(RunDocumentCommand(Model(), CmdUpdateObjects));
    PumpEvents();
    EXPECT_EQ(Lights(), (Lights3{LightGreen, LightRed, LightRed}));
    EXPECT_EQ(ShownLights(), Lights());

    ASSERT_TRUE(RunDocumentCommand(Model(), CmdUpdateRelations));
    PumpEvents();
    EXPECT_EQ(Lights(), (Lights3{LightGreen, LightGreen, LightRed}));
    EXPECT_EQ(ShownLights(), Lights());
    EXPECT_TRUE(SaveScreenshot("lights-processed.png"));

    // Queried against a database that holds the sketch itself: the database
    // light is blue while the records are read and compared, and green once
    // the result browser that the query opens is closed.
    ScopedMessageCapture messages;
    DialogScript script;
    script.Then([](wxDialog* browser) { PressId(browser, wxID_OK); });
    // The default database folder of the application folder, made empty;
    // the folders stay the defaults that the configuration file keeps.
    const std::string base = Model().m_Query.m_BaseFolder;
    ASSERT_EQ(base, GetPendrixApp().m_AppFolder);
    ASSERT_EQ(Model().m_Query.m_DBFolder, "database/");
    MakeTestFolder("database");
    Model().m_ConfirmStore = 0;
    Model().StoreSketchInDB(0);
    ASSERT_TRUE(std::filesystem::exists(base + "database/db00000.dmp"));
    std::vector<std::array<int, 3>> during;
    SetProgressWatcher([&](int, int) { during.push_back(Lights()); });
    ASSERT_TRUE(RunDocumentCommand(Model(), CmdQuery));
    SetProgressWatcher(nullptr);
    PumpEvents();
    ASSERT_FALSE(during.empty());
    EXPECT_EQ(during.front(), (Lights3{LightGreen, LightGreen, LightBlue}));
    EXPECT_EQ(Model().GetDBRecordCount(), 1);
    EXPECT_EQ(Lights(), (Lights3{LightGreen, LightGreen, LightGreen}));
    EXPECT_EQ(ShownLights(), Lights());
    EXPECT_TRUE(SaveScreenshot("lights-queried.png"));
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();

    // States outside grey to blue draw nothing at their place.
    Bar()->SetLights(0, 6, LightBlue);
    Bar()->Redraw();
    EXPECT_EQ(ShownLights(), (Lights3{0, 0, LightBlue}));
    // A missing picture leaves its light undrawn.
    Bar()->LoadLightBitmaps(GuiTestRoot() + "/no such folder/");
    EXPECT_FALSE(Bar()->HasLightBitmap(LightBlue));
    Bar()->Redraw();
    EXPECT_EQ(ShownLights(), (Lights3{0, 0, 0}));
    Bar()->LoadLightBitmaps(GetPendrixApp().m_BitmapPath);
    Model().RefreshStatusLights();
    EXPECT_EQ(ShownLights(), (Lights3{LightGreen, LightGreen, LightGreen}));
}

TEST_F(FramesTest, ProgressGaugeAdvancesDuringProcessRelationsAndIsGoneAfterwards) {
    // A hundred small lines on a grid.
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column) {
            const CPoint at(400 + 900 * column, -400 - 900 * row);
            DrawObject(at, at + CPoint(300, -150 + 30 * ((row + column) % 10)));
        }
    ASSERT_EQ(Model().Sketch().GetObjectCount(), 100);
    ASSERT_TRUE(RunDocumentCommand(Model(), CmdUpdateObjects));
    PumpEvents();
    ASSERT_EQ(Lights()[0], LightGreen);

    std::vector<int> values;
    int range = 0;
    std::vector<std::array<int, 3>> lightsDuring;
    std::vector<wxString> messages;
    SetProgressWatcher([&](int value, int gaugeRange) {
        values.push_back(value);
        range = gaugeRange;
        if (values.size() == 1) {
            lightsDuring.push_back(Lights());
            messages.push_back(Bar()->GetMessageText());
        }
    });
    {
        ActiveEventLoop loop;
        ASSERT_TRUE(RunDocumentCommand(Model(), CmdUpdateRelations));
    }
    SetProgressWatcher(nullptr);

    ASSERT_GT(values.size(), 10u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GT(values.back(), values.front());
    EXPECT_LE(values.back(), range);
    EXPECT_GT(values.back(), range / 2) << "it went most of the way";
    ASSERT_EQ(lightsDuring.size(), 1u);
    EXPECT_EQ(lightsDuring[0][1], LightBlue) << "the relations light is blue while they are processed";
    EXPECT_EQ(messages[0], "Processing all binary relations between non-text objects");

    PumpEvents();
    EXPECT_EQ(Bar()->FindWindow(ID_STATUS_PROGRESSBAR), nullptr);
    EXPECT_FALSE(Doc()->GetSketchViews().IsProgressBarShown());
    EXPECT_EQ(Bar()->GetMessageText(), "");
    EXPECT_EQ(Lights()[1], LightGreen);
    EXPECT_TRUE(SaveScreenshot("progress-done.png"));
}

TEST_F(FramesTest, AnnotationBarShowsTheCurrentDocumentsAnnotationAndEditsReachIt) {
    CAnnotationBar* annotation = Frame()->GetAnnotationBar();
    wxTextCtrl* edit = annotation->GetEdit();
    CPendrixWxDoc* first = Doc();
    EXPECT_EQ(Frame()->GetCurrentDocument(), first);
    EXPECT_EQ(edit->GetValue(), "");
    annotation->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(annotation->GetToolEnabled(WxCommandId(CmdAnnotationEdit)));
    EXPECT_TRUE(edit->IsEnabled());
    EXPECT_TRUE(annotation->FindWindow(WxCommandId(CmdAnnotationLabel))->IsEnabled());

    Model().m_SketchLevelObject.AddAnnotation("Lakeside");
    Model().m_SketchLevelObject.AddAnnotation("Harbour");
    Model().ShowAnnotation();
    EXPECT_EQ(edit->GetValue(), "Lakeside");

    // The user edits: each change becomes the first annotation.
    edit->SetValue("Lakeside park");
    EXPECT_EQ(first->GetModel().m_SketchLevelObject.m_Annotation, "Lakeside park");
    EXPECT_EQ(first->GetModel().m_SketchLevelObject.m_Annotations,
              (std::list<std::string>{"Lakeside park", "Harbour"}));
    EXPECT_TRUE(first->IsModified());
    // Emptying it removes that annotation and shows the next.
    edit->SetValue("");
    EXPECT_EQ(first->GetModel().m_SketchLevelObject.m_Annotations, std::list<std::string>{"Harbour"});
    EXPECT_EQ(edit->GetValue(), "Harbour");
    EXPECT_TRUE(SaveScreenshot("annotation-bar.png"));

    // A second sketch window becomes the current document and shows its own.
    auto* second = dynamic_cast<CPendrixWxDoc*>(Docs()->CreateDocument(wxString(), wxDOC_NEW));
    ASSERT_NE(second, nullptr);
    PumpEvents();
    EXPECT_EQ(Frame()->GetCurrentDocument(), second);
    EXPECT_EQ(edit->GetValue(), "");
    edit->SetValue("Market");
    EXPECT_EQ(second->GetModel().m_SketchLevelObject.m_Annotation, "Market");
    EXPECT_EQ(first->GetModel().m_SketchLevelObject.m_Annotation, "Harbour");

    // Closing it leaves the first sketch's annotation as it was, and the
    // first window shows it again.
    second->Modify(false);
    ASSERT_TRUE(Docs()->CloseDocument(second, true));
    PumpEvents();
    EXPECT_EQ(Frame()->GetCurrentDocument(), first);
    EXPECT_EQ(first->GetModel().m_SketchLevelObject.m_Annotations, std::list<std::string>{"Harbour"});
    EXPECT_EQ(edit->GetValue(), "Harbour");

    // The bar's Delete Sketch Annotation button.
    wxCommandEvent click(wxEVT_TOOL, WxCommandId(CmdDeleteSketchAnnotation));
    click.SetEventObject(annotation);
    annotation->ProcessWindowEvent(click);
    PumpEvents();
    EXPECT_TRUE(first->GetModel().m_SketchLevelObject.m_Annotations.empty());
    EXPECT_EQ(edit->GetValue(), "");
    annotation->UpdateWindowUI();
    EXPECT_FALSE(annotation->GetToolEnabled(WxCommandId(CmdDeleteSketchAnnotation)));

    // Without a sketch window the field takes no input; the next window's
    // sketch has it again.
    first->Modify(false);
    ASSERT_TRUE(Docs()->CloseDocuments(true));
    PumpEvents();
    EXPECT_EQ(Frame()->GetCurrentDocument(), nullptr);
    EXPECT_FALSE(edit->IsEnabled());
    ASSERT_NE(Docs()->CreateDocument(wxString(), wxDOC_NEW), nullptr);
    PumpEvents();
    EXPECT_TRUE(edit->IsEnabled());
    EXPECT_EQ(Frame()->GetCurrentDocument(), Doc());
}

// The pointer moved over the bar (real X input) gives its field the keys,
// so that what is typed then becomes the sketch annotation.
TEST_F(FramesTest, ThePointerOverTheAnnotationBarSendsTheKeysToItsField) {
    CAnnotationBar* annotation = Frame()->GetAnnotationBar();
    wxTextCtrl* edit = annotation->GetEdit();
    wxWindow* label = annotation->FindWindow(WxCommandId(CmdAnnotationLabel));
    ASSERT_NE(label, nullptr);
    auto* view = dynamic_cast<CPendrixView*>(Doc()->GetFirstView());
    ASSERT_NE(view, nullptr);
    wxWindow* sketch = view->GetCanvas();
    ASSERT_NE(sketch, nullptr);
    wxWindow* tools = Frame()->GetToolBar();
    ASSERT_NE(tools, nullptr);
    Frame()->Raise();
    const auto settle = [] {
        for (int i = 0; i < 8; ++i) {
            PumpEvents();
            wxMilliSleep(25);
        }
    };
    wxUIActionSimulator input;
    const auto middleOf = [](wxWindow* w) { return w->ClientToScreen(wxPoint(w->GetClientSize().x / 2, 6)); };
    struct Place {
        const char* name;
        wxPoint at;
    };
    const Place places[] = {
        {"the label", middleOf(label)},
        {"the field", middleOf(edit)},
        {"the bar beside the field", annotation->ClientToScreen(wxPoint(edit->GetPosition().x + edit->GetSize().x + 6,
                                                                         annotation->GetClientSize().y / 2))},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        // The keys in the sketch first, the pointer over the main tool bar's
        // empty end (leaving the sketch would give the field the keys too).
        input.MouseMove(tools->ClientToScreen(wxPoint(tools->GetClientSize().x - 8, tools->GetClientSize().y / 2)));
        settle();
        sketch->SetFocus();
        settle();
        ASSERT_NE(wxWindow::FindFocus(), edit);
        input.MouseMove(p.at - wxPoint(3, 0));
        input.MouseMove(p.at);
        settle();
        EXPECT_EQ(wxWindow::FindFocus(), edit);
    }
    // The pointer still over the bar: the keys typed now reach the sketch.
    edit->ChangeValue("");
    input.Text("harbour");
    settle();
    EXPECT_EQ(edit->GetValue(), "harbour");
    EXPECT_EQ(Model().m_SketchLevelObject.m_Annotation, "harbour");
    EXPECT_TRUE(SaveScreenshot("annotation-bar-typed.png"));
}

TEST_F(FramesTest, AnnotateSketchThroughItsDialogShowsInTheAnnotationBar) {
    wxTextCtrl* edit = Frame()->GetAnnotationBar()->GetEdit();
    DialogScript script;
    wxString caption;
    script.Then([&](wxDialog* d) {
        caption = d->GetTitle();
        auto* dialog = dynamic_cast<CObjectAnnotationDlg*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->m_Edit->SetValue("Old harbour\nFish market");
        PressId(d, wxID_OK);
    });
    Model().SetModifiedFlag(false);
    ASSERT_TRUE(RunDocumentCommand(Model(), CmdAnnotateSketch));
    PumpEvents();
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_EQ(caption, "Sketch Annotation");
    EXPECT_EQ(Model().m_SketchLevelObject.m_Annotations,
              (std::list<std::string>{"Old harbour", "Fish market"}));
    EXPECT_EQ(edit->GetValue(), "Old harbour");
    EXPECT_TRUE(Model().IsModified());
}

TEST_F(FramesTest, InterfaceItemsHideAndShowTheToolBarAndTheStatusBar) {
    for (int command : {CmdViewToolBar, CmdViewStatusBar}) {
        SCOPED_TRACE(command);
        wxWindow* bar = command == CmdViewToolBar ? static_cast<wxWindow*>(Frame()->GetToolBar())
                                                  : static_cast<wxWindow*>(Frame()->GetStatusBar());
        ASSERT_TRUE(bar->IsShown());
        for (bool shown : {false, true}) {
            wxCommandEvent event(wxEVT_MENU, WxCommandId(command));
            Frame()->ProcessWindowEvent(event);
            PumpEvents();
            EXPECT_EQ(bar->IsShown(), shown);
            // The annotation bar stays at the top of the client area, the
            // sketch windows below it.
            EXPECT_EQ(Frame()->GetAnnotationBar()->GetPosition().y, 0);
            EXPECT_EQ(Frame()->GetClientWindow()->GetPosition().y, Frame()->GetAnnotationBar()->GetSize().y);
        }
    }
}

TEST_F(FramesTest, AttachmentMarkAppearsWithAnAttachment) {
    const wxColour ground(190, 190, 190);
    const wxColour fill(147, 184, 191);
    EXPECT_EQ(GetPendrixApp().m_AttachmentFlag, 0);
    EXPECT_EQ(ShownAt(Bar()->AttachmentMarkRect()), ground);

    const std::string picture = MakeTestFolder("attachments") + "map.bmp";
    BmpSpec spec;
    spec.width = 8;
    spec.height = 8;
    WriteBytes(picture, MakeBmpFile(spec));
    Model().m_Attachments.push_back(picture);
    Model().UpdateAttachmentFlag();
    Model().UpdateStatusLights(0);
    EXPECT_EQ(GetPendrixApp().m_AttachmentFlag, 1);
    EXPECT_EQ(ShownAt(Bar()->AttachmentMarkRect()), fill);
    EXPECT_TRUE(SaveScreenshot("attachment-mark.png"));

    Model().m_Attachments.clear();
    Model().UpdateAttachmentFlag();
    Model().UpdateStatusLights(0);
    EXPECT_EQ(ShownAt(Bar()->AttachmentMarkRect()), ground);
}

TEST_F(FramesTest, StatusBarNamesTheDatabaseFolderOfTheNextStoreAndDrawsMessagesAtOnce) {
    CPendrixWxDoc* first = Doc();
    first->GetModel().m_Query.m_DBFolder = "alpha/";
    auto* second = dynamic_cast<CPendrixWxDoc*>(Docs()->CreateDocument(wxString(), wxDOC_NEW));
    ASSERT_NE(second, nullptr);
    second->GetModel().m_Query.m_DBFolder = "beta/";
    PumpEvents();
    ASSERT_EQ(Doc(), second);
    Bar()->Redraw();
    EXPECT_EQ(Bar()->GetShownDatabaseName(), "beta/") << "the current sketch's, which a store uses";

    // Another folder chosen on the configuration sheet shows at once, in
    // the place of the old name.
    const wxSize size = Bar()->GetClientSize();
    const wxRect nameArea(size.x / 2, 0, size.x / 2 - CLightStatusBar::RightMargin - 30, size.y);
    const wxImage before = CaptureWindow(Bar()).GetSubImage(nameArea);
    CConfigSheetModel sheet(&second->GetModel());
    sheet.Activate(CConfigSheetModel::PageQuery);
    sheet.m_Query.m_DBFolderName = "harbour-maps";
    sheet.Apply();
    PumpEvents();
    EXPECT_EQ(Bar()->GetShownDatabaseName(), "harbour-maps/");
    const std::string next = second->GetModel().GetDBFolderPath();
    EXPECT_EQ(next.substr(next.size() - 13), "harbour-maps/") << "where the next store goes: " << next;
    const wxImage after = CaptureWindow(Bar()).GetSubImage(nameArea);
    EXPECT_NE(std::vector<unsigned char>(before.GetData(), before.GetData() + before.GetWidth() * before.GetHeight() * 3),
              std::vector<unsigned char>(after.GetData(), after.GetData() + after.GetWidth() * after.GetHeight() * 3))
        << "the new name is on the screen";
    SaveScreenshot("status-bar-chosen-database.png");
    // A message long enough to reach the name ends before it.
    const wxRect nameEnd(size.x - CLightStatusBar::RightMargin - 60, 0, 20, size.y);
    const wxImage nameAlone = CaptureWindow(Bar()).GetSubImage(nameEnd);
    second->GetSketchViews().SetStatusText(std::string(40, ' ') + std::string(300, 'W'));
    const wxImage nameBeside = CaptureWindow(Bar()).GetSubImage(nameEnd);
    EXPECT_EQ(std::vector<unsigned char>(nameAlone.GetData(), nameAlone.GetData() + nameAlone.GetWidth() * nameAlone.GetHeight() * 3),
              std::vector<unsigned char>(nameBeside.GetData(), nameBeside.GetData() + nameBeside.GetWidth() * nameBeside.GetHeight() * 3))
        << "the database name is not drawn over";
    const wxString drawn = Bar()->GetDrawnMessageText();
    EXPECT_TRUE(drawn.EndsWith(wxString::FromUTF8("\u2026")) || drawn.EndsWith("..."))
        << "a cut message shows that it goes on: " << drawn;
    EXPECT_LT(drawn.length(), 340u);
    // A folder path longer than the bar keeps its end in sight and leaves
    // the message line its room.
    second->GetModel().m_Query.m_DBFolder = "/srv/maps/" + std::string(200, 'd') + "/harbour-maps/";
    second->GetSketchViews().SetStatusText("Storing");
    Bar()->Redraw();
    EXPECT_EQ(Bar()->GetDrawnMessageText(), "Storing") << "a short message is drawn whole";
    SaveScreenshot("status-bar-long-database-folder.png");
    second->GetSketchViews().SetStatusText("");
    second->GetModel().m_Query.m_DBFolder = "beta/";

    // The message line shows what a long operation writes.
    const wxString text = "Processing all binary relations between non-text objects";
    second->GetSketchViews().SetStatusText(text.utf8_string());
    EXPECT_EQ(Bar()->GetMessageText(), text);
    wxRect pane;
    ASSERT_TRUE(Bar()->GetFieldRect(1, pane));
    const wxImage shown = CaptureWindow(Bar());
    bool ink = false;
    for (int x = pane.x; x < pane.x + 60 && !ink; ++x)
        for (int y = pane.y; y < pane.GetBottom() && !ink; ++y)
            ink = shown.GetRed(x, y) < 100 && shown.GetGreen(x, y) < 100 && shown.GetBlue(x, y) < 100;
    EXPECT_TRUE(ink) << "the text is there";

    // A new text is drawn before the call returns, without waiting for the
    // event loop; the text already there is not drawn again.
    int paints = 0;
    const auto count = [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    Bar()->Bind(wxEVT_PAINT, count);
    second->GetSketchViews().SetStatusText("Storing the sketch");
    EXPECT_GE(paints, 1);
    paints = 0;
    second->GetSketchViews().SetStatusText("Storing the sketch");
    EXPECT_EQ(paints, 0);
    EXPECT_TRUE(Bar()->Unbind(wxEVT_PAINT, count));
    second->GetSketchViews().SetStatusText("");
}

} // namespace
