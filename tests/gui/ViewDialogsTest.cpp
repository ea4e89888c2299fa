// The view dialogs driven on the screen: "Scale the Sketch", "View
// Configuration" and " Print Format Selection".
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/time.h>
#include <wx/toplevel.h>

#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "dialogs/PrintFormatDlg.h"
#include "dialogs/ScaleDlg.h"
#include "dialogs/ViewConfigDlg.h"
#include "document/BackgroundImage.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"
#include "support/ImageFiles.h"
#include "support/StrokeSynth.h"
#include "views/PendrixView.h"
#include "views/Printout.h"
#include "views/SketchCanvas.h"

namespace {

// The tests here operate real modal dialogs from inside their own event loop and then check what
// the caller, the settings and the screen show. A test first queues its actions with WhenOpen and
// then makes the blocking call that opens the dialog; the queued code finds the modal dialog here,
// sends events to it, and must end it so that the blocked call can return. The IsModal check skips
// dialogs of the same type that exist but are not running. The fixture supplies the document and
// its view, and puts the changed settings back afterwards.
template <class Dialog> Dialog* OpenDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<Dialog*>(w); d && d->IsModal()) return d;
    return nullptr;
}

// Runs act on the dialog of that type once its modal loop runs; the test
// fails (and the dialog is ended) when none opened.
template <class Dialog> void WhenOpen(std::function<void(Dialog&)> act) {
    // This only queues the call, so it has to come before the call that blocks in the modal loop.
    // The function is copied into the queued event, but whatever it captures by reference must
    // live until the dialog has closed.
    wxTheApp->CallAfter([act] {
        Dialog* d = OpenDialog<Dialog>();
        if (!d) {
            ADD_FAILURE() << "no dialog open";
            return;
        }
        act(*d);
    });
}

void Press(wxDialog& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    // The event goes straight to the dialog's handlers and not through the button. An id with no
    // child window is therefore accepted too, with the dialog itself as the sender.
    click.SetEventObject(dialog.FindWindow(id) ? dialog.FindWindow(id) : &dialog);
    dialog.ProcessWindowEvent(click);
}

class ViewDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        doc = OpenSketchDocument();
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CPendrixView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
        // The settings belong to the application object, which outlives the fixture, so both
        // values are remembered here and restored in TearDown.
        savedShow = app.Settings().SK_ShowAttachmentChk;
        savedMark = app.Settings().ShowSelectedBkgr;
    }
    void TearDown() override {
        app.Settings().SK_ShowAttachmentChk = savedShow;
        app.Settings().ShowSelectedBkgr = savedMark;
        if (doc) {
            doc->GetModel().ClearSketch();
            doc->GetModel().m_Attachments.clear();
            doc->GetModel().FreeImage();
            // The painter keeps a loaded flag of its own, which is reset together with the image
            // the model has just freed.
            view->GetPainter().m_ImageLoaded = 0;
            view->GetCanvas()->Refresh();
            PumpEvents();
        }
    }

    CPendrixApp& app = GetPendrixApp();
    CPendrixWxDoc* doc = nullptr;
    CPendrixView* view = nullptr;
    int savedShow = 0;
    int savedMark = 0;
    // Lives as long as the fixture, so messages raised inside a running dialog are collected too;
    // a test that checks a second message clears the first ones before.
    ScopedMessageCapture messages;
};

// The rows lie on two straight lines that meet at position 20: 4.5 % a step below it and 15 % a
// step above. Position 19 gives 10 + 19 * 4.5 = 95.5, position 21 gives 100 + 15 = 115.
TEST(ScaleDlgMapping, PositionsAndPercents) {
    const struct {
        int position;
        double percent;
    } rows[] = {{0, 10.0}, {19, 95.5}, {20, 100.0}, {21, 115.0}, {40, 400.0}};
    for (const auto& r : rows) {
        EXPECT_DOUBLE_EQ(CScaleDlg::PositionToPercent(r.position), r.percent) << r.position;
        EXPECT_EQ(CScaleDlg::PercentToPosition(r.percent), r.position) << r.percent;
    }
    // Percentages between two positions go to the nearest one: 150 is 3.33 steps above position 20
    // and becomes 23, 800 is 46.67 steps above and becomes 67.
    EXPECT_EQ(CScaleDlg::PercentToPosition(150.0), 23);
    EXPECT_EQ(CScaleDlg::PercentToPosition(800.0), 67) << "beyond the trackbar, which then shows its end";
}

TEST_F(ViewDialogsTest, TheTrackbarsPercentReachesTheCallerWhicheverWayTheScaleDialogCloses) {
    IDocumentViews& views = doc->GetSketchViews();
    // Escape after moving the trackbar one step up.
    WhenOpen<CScaleDlg>([](CScaleDlg& d) {
        EXPECT_EQ(d.GetTitle(), "Scale the Sketch");
        EXPECT_EQ(d.Slider()->GetValue(), 20);
        EXPECT_EQ(d.PercentText()->GetLabel(), "100");
        d.Slider()->SetValue(21);
        // Setting the value from code does not send the slider event, so it is sent by hand to
        // make the dialog update its text.
        wxCommandEvent moved(wxEVT_SLIDER, CScaleDlg::IDC_SCALE_SLIDER);
        moved.SetEventObject(d.Slider());
        d.Slider()->ProcessWindowEvent(moved);
        EXPECT_EQ(d.PercentText()->GetLabel(), "115");
        SaveScreenshot("scale-dialog.png");
        // wxWidgets dialogs handle Escape in the char hook event, before ordinary key handling.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(&d);
        d.ProcessWindowEvent(escape);
    });
    double percent = 0;
    // The current zoom goes in as a factor, 1.0 for 100 %, while the answer comes back as a
    // percentage.
    ASSERT_TRUE(views.AskScalePercent(1.0, percent));
    EXPECT_DOUBLE_EQ(percent, 115.0);

    // The close box: the trackbar decides, so 150 % comes back as 145 %.
    WhenOpen<CScaleDlg>([](CScaleDlg& d) {
        EXPECT_EQ(d.Slider()->GetValue(), 23);
        // On opening, the text shows the percentage passed in, although position 23 itself stands
        // for 145.
        EXPECT_EQ(d.PercentText()->GetLabel(), "150");
        d.Close();
    });
    ASSERT_TRUE(views.AskScalePercent(1.5, percent));
    EXPECT_DOUBLE_EQ(percent, 145.0);

    // Close after moving to position 19.
    WhenOpen<CScaleDlg>([](CScaleDlg& d) {
        d.Slider()->SetValue(19);
        wxCommandEvent moved(wxEVT_SLIDER, CScaleDlg::IDC_SCALE_SLIDER);
        d.Slider()->ProcessWindowEvent(moved);
        // Only the text is rounded to a whole number; the caller still gets 95.5.
        EXPECT_EQ(d.PercentText()->GetLabel(), "96");
        Press(d, CScaleDlg::IDC_SCALE_CLOSE);
    });
    ASSERT_TRUE(views.AskScalePercent(1.0, percent));
    EXPECT_DOUBLE_EQ(percent, 95.5);
}

constexpr uint32_t ImageColour = 0x3366CC;

uint32_t Rgb(const wxImage& image, int x, int y) {
    // Packs the pixel as red, green, blue from the high byte down, the order in which ImageColour
    // is written.
    return (static_cast<uint32_t>(image.GetRed(x, y)) << 16) | (image.GetGreen(x, y) << 8) |
           image.GetBlue(x, y);
}

// The colour the window shows at the point, waiting a while for the one
// expected (a repaint may still be on its way to the screen).
uint32_t ShownColour(wxWindow* window, CPoint at, uint32_t expected) {
    uint32_t shown = 0;
    // Twenty tries with 50 ms between them give the repaint about a second. The last colour read
    // is returned even when it does not match, so a failed expectation prints what was really on
    // the screen.
    for (int attempt = 0; attempt < 20; ++attempt) {
        shown = Rgb(CaptureWindow(window), at.x, at.y);
        if (shown == expected) break;
        wxMilliSleep(50);
    }
    return shown;
}

TEST_F(ViewDialogsTest, ViewConfigurationSwitchesTheBackgroundOffAndTheViewRepaintsAtOnce) {
    const std::string png = MakeTestFolder("viewcfg") + "photo.png";
    wxImage picture(300, 200);
    picture.SetRGB(wxRect(0, 0, 300, 200), 0x33, 0x66, 0xCC);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG));
    CPendrixDoc& model = doc->GetModel();
    StrokeSynth synth(4);
    ASSERT_TRUE(model.Editor().PenUp(synth.Line({600, -600}, {1400, -900})).accepted);
    model.m_Attachments = {png};
    app.Settings().SK_ShowAttachmentChk = 1;
    ASSERT_EQ(model.LoadImage(png), 1);
    doc->GetSketchViews().SetBackgroundFlag(true);
    // The image's corner into sight; a point inside the image, away from
    // the stroke.
    const ImagePlacement& p = model.m_ImagePlacement;
    // This mapping gives pixels of the whole document area, as scrolling needs them; the client
    // mapping used further down takes the scroll position into account.
    const CPoint corner = view->GetMapping().LPtoDP(CPoint(p[PlaceOriginX], p[PlaceOriginY]));
    int unitX = 1, unitY = 1;
    view->GetCanvas()->GetScrollPixelsPerUnit(&unitX, &unitY);
    // Scroll counts in scroll units, not pixels: a corner at x = 850 with 10-pixel units scrolls
    // to unit 75, leaving a margin of 100 pixels. The lower limit of 0 matters because -1 means
    // "leave unchanged" to wxWidgets, and a direction that does not scroll may report 0 pixels per
    // unit.
    view->GetCanvas()->Scroll(std::max(corner.x - 100, 0) / std::max(unitX, 1),
                              std::max(corner.y - 100, 0) / std::max(unitY, 1));
    view->GetCanvas()->Refresh();
    PumpEvents();
    // Must be computed after the scrolling, since the client position depends on it. The y axis of
    // the sketch points up, so subtracting 60 moves down into the image.
    const CPoint inside = view->GetClientMapping().LPtoDP(CPoint(p[PlaceOriginX] + 60, p[PlaceOriginY] - 60));
    wxImage before = CaptureWindow(view->GetCanvas());
    // Reading a pixel outside the captured image would be invalid, so the test stops here if the
    // point is not in sight.
    ASSERT_TRUE(inside.x >= 0 && inside.y >= 0 && inside.x < before.GetWidth() &&
                inside.y < before.GetHeight())
        << inside.x << ", " << inside.y;
    EXPECT_EQ(ShownColour(view->GetCanvas(), inside, ImageColour), ImageColour);

    ViewDisplayFlags flags;
    WhenOpen<CViewCfgDlg>([&](CViewCfgDlg& d) {
        // Out of the view's way, so the view can be read from the screen.
        d.Move(wxGetDisplaySize().x - d.GetSize().x - 5, 5);
        PumpEvents();
        SaveScreenshot("view-configuration.png");
        EXPECT_EQ(d.GetTitle(), "View Configuration");
        EXPECT_TRUE(d.Box(CViewCfgDlg::IDC_IMAGE_BACKGROUND)->GetValue());
        EXPECT_TRUE(d.Box(CViewCfgDlg::IDC_SEGMENTS)->IsEnabled());
        // The inner parts depend on the outline lines, which are off in the default flags.
        EXPECT_FALSE(d.Box(CViewCfgDlg::IDC_INNER_PARTS)->IsEnabled());
        d.Click(CViewCfgDlg::IDC_IMAGE_BACKGROUND);
        EXPECT_EQ(app.Settings().SK_ShowAttachmentChk, 0);
        // Read while the dialog is still modal, which shows that the click itself repaints the
        // view and not the closing of the dialog.
        EXPECT_EQ(ShownColour(view->GetCanvas(), inside, 0xFFFFFF), 0xFFFFFFu)
            << "repainted without the background";

        // Outline lines enable the secondary elements; debug off disables
        // the seven debug boxes and keeps their flags.
        d.Click(CViewCfgDlg::IDC_OUTLINE_LINES);
        EXPECT_TRUE(d.Box(CViewCfgDlg::IDC_INNER_PARTS)->IsEnabled());
        EXPECT_EQ(flags.m_ShowOutlineLines, 1) << "every change reaches the view's switches";
        d.Click(CViewCfgDlg::IDC_DEBUG_INFO);
        for (int id : {CViewCfgDlg::IDC_SEGMENTS, CViewCfgDlg::IDC_OUTLINE_REGIONS,
                       CViewCfgDlg::IDC_OUTLINE_LINES, CViewCfgDlg::IDC_INNER_PARTS, CViewCfgDlg::IDC_VORONOI,
                       CViewCfgDlg::IDC_KERNELS, CViewCfgDlg::IDC_BUFFERS})
            EXPECT_FALSE(d.Box(id)->IsEnabled()) << id;
        EXPECT_EQ(flags.m_ShowDebugInfo, 0);
        EXPECT_EQ(flags.m_ShowOutlineLines, 1);
        EXPECT_TRUE(d.Box(CViewCfgDlg::IDC_OUTLINE_LINES)->GetValue());
        d.Click(CViewCfgDlg::IDC_DRAWING_OBJECTS);
        Press(d, wxID_CANCEL);
    });
    // The call is expected to report true although the dialog ended with Cancel.
    ASSERT_TRUE(doc->GetSketchViews().ConfigureView(flags));
    // Cancel undoes nothing.
    EXPECT_EQ(app.Settings().SK_ShowAttachmentChk, 0);
    EXPECT_EQ(flags.m_ShowStrokes, 0);
    EXPECT_EQ(flags.m_ShowDebugInfo, 0);

    // Default switches the standard layers and the background on again.
    WhenOpen<CViewCfgDlg>([&](CViewCfgDlg& d) {
        Press(d, CViewCfgDlg::IDC_DEFAULT);
        EXPECT_TRUE(d.Box(CViewCfgDlg::IDC_SEGMENTS)->IsEnabled());
        Press(d, wxID_OK);
    });
    ASSERT_TRUE(doc->GetSketchViews().ConfigureView(flags));
    // Compares with a freshly constructed set of flags, so the dialog's Default button and the
    // initial values of the struct have to be changed together.
    EXPECT_EQ(flags, ViewDisplayFlags{});
    EXPECT_EQ(app.Settings().SK_ShowAttachmentChk, 1);
    PumpEvents();
    EXPECT_EQ(ShownColour(view->GetCanvas(), inside, ImageColour), ImageColour);
}

TEST_F(ViewDialogsTest, PrintFormatSelectionReturnsTheFormatGridAndRange) {
    CPrintFormatDlg dialog(wxGetApp().GetMainFrame());
    // Set before ShowModal, because the dialog fills its field from this member on opening; left
    // unedited, 12 comes back at the end.
    dialog.m_To = 12;
    WhenOpen<CPrintFormatDlg>([this](CPrintFormatDlg& d) {
        EXPECT_EQ(d.GetTitle(), " Print Format Selection");
        EXPECT_TRUE(d.Listing()->GetValue());
        EXPECT_FALSE(d.Field(CPrintFormatDlg::IDC_COLUMNS)->IsEnabled());
        EXPECT_FALSE(d.Field(CPrintFormatDlg::IDC_ROWS)->IsEnabled());
        EXPECT_EQ(d.Field(CPrintFormatDlg::IDC_COLUMNS)->GetValue(), "3");
        EXPECT_EQ(d.Field(CPrintFormatDlg::IDC_ROWS)->GetValue(), "6");
        EXPECT_EQ(d.Field(CPrintFormatDlg::IDC_TO)->GetValue(), "12");
        EXPECT_FALSE(d.FindWindow(CPrintFormatDlg::IDC_PRINT_SETUP)->IsEnabled());

        // As with the slider, selecting the radio button from code sends no event; the one sent
        // below is what enables the grid fields.
        d.Sketches()->SetValue(true);
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, CPrintFormatDlg::IDC_SKETCHES);
        chosen.SetEventObject(d.Sketches());
        d.Sketches()->ProcessWindowEvent(chosen);
        EXPECT_TRUE(d.Field(CPrintFormatDlg::IDC_COLUMNS)->IsEnabled());
        EXPECT_TRUE(d.Field(CPrintFormatDlg::IDC_ROWS)->IsEnabled());
        SaveScreenshot("print-format.png");

        // Seven columns are refused and the dialog stays open.
        d.Field(CPrintFormatDlg::IDC_COLUMNS)->SetValue("7");
        Press(d, wxID_OK);
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Please enter an integer between 1 and 6."});
        d.Field(CPrintFormatDlg::IDC_COLUMNS)->SetValue("4");
        d.Field(CPrintFormatDlg::IDC_ROWS)->SetValue("3");
        d.Field(CPrintFormatDlg::IDC_FROM)->SetValue("2");
        Press(d, wxID_OK);
    });
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.m_PrintSketches, 1);
    EXPECT_EQ(dialog.m_Columns, 4);
    EXPECT_EQ(dialog.m_Rows, 3);
    EXPECT_EQ(dialog.m_From, 2);
    EXPECT_EQ(dialog.m_To, 12);

    // The listing, chosen for the database, is not there yet.
    messages.Clear();
    // The last entry is preset to the number of record files.
    const std::string db = doc->GetModel().GetDBFolderPath();
    std::filesystem::create_directories(db);
    // Empty files are enough, as the preset depends on how many there are: two files give "2".
    WriteBytes(db + "db00000.dmp", {});
    WriteBytes(db + "db00001.dmp", {});
    WhenOpen<CPrintFormatDlg>([](CPrintFormatDlg& d) {
        EXPECT_EQ(d.Field(CPrintFormatDlg::IDC_TO)->GetValue(), "2");
        Press(d, wxID_OK);
        // A dialog still open here would keep PrintDatabase from returning and hang the test, so
        // it is ended by force after recording the failure.
        if (d.IsModal()) {
            ADD_FAILURE() << "the dialog stayed open";
            d.EndModal(wxID_CANCEL);
        }
    });
    doc->GetSketchViews().PrintDatabase();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Sorry, not yet implemented"});
    // Left behind, the files would be counted again by a later run using the same folder.
    std::filesystem::remove(db + "db00000.dmp");
    std::filesystem::remove(db + "db00001.dmp");
}

} // namespace
