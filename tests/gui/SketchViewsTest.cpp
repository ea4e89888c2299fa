// What the sketch model asks of its windows, answered by the sketch view
// and the main frame.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/statusbr.h>
#include <wx/time.h>

#include "app/LightStatusBar.h"
#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "app/SketchViews.h"
#include "gui/GuiTestSupport.h"
#include "presentation/ViewCommands.h"
#include "recognition/SketchObject.h"
#include "views/PendrixView.h"
#include "views/SketchCanvas.h"
#include "views/ViewCommandWindow.h"

namespace {

class SketchViewsTest : public testing::Test {
protected:
    void SetUp() override {
        doc = OpenSketchDocument();
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CPendrixView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
    }
    CPendrixWxDoc* doc = nullptr;
    CPendrixView* view = nullptr;
};

TEST_F(SketchViewsTest, TheModelSeesItsSketchViewThroughTheInterface) {
    IDocumentViews* views = doc->GetModel().GetActiveView();
    ASSERT_EQ(views, &doc->GetSketchViews());
    EXPECT_FALSE(views->IsFormalViewActive());
    EXPECT_EQ(views->GetViewMode(), ViewSketch);
    Mapping m;
    ASSERT_TRUE(views->GetSketchMapping(m));
    EXPECT_EQ(m, view->GetMapping());
    EXPECT_EQ(m.viewportExt, CSize(3700, 3699));
    EXPECT_EQ(m.windowExt, CSize(10000, -10000));
    // Zoomed, the mapping that sizes a background picture stays at zoom 1.
    CViewCommands* commands = GetViewCommands(view);
    ASSERT_NE(commands, nullptr);
    commands->SetZoomFactor(2.0);
    Mapping zoomed;
    ASSERT_TRUE(views->GetSketchMapping(zoomed));
    EXPECT_EQ(zoomed.viewportExt, CSize(3700, 3699));
    EXPECT_EQ(zoomed.windowExt, CSize(10000, -10000));
    EXPECT_NE(view->GetMapping().viewportExt, zoomed.viewportExt);
    commands->SetZoomFactor(1.0);

    // The part shown: the top-left corner of the document, the client area
    // in logical units.
    view->GetCanvas()->Scroll(0, 0);
    PumpEvents();
    const wxSize client = view->GetCanvas()->GetClientSize();
    const CRect visible = views->GetVisibleLogicalRect();
    EXPECT_EQ(visible.left, 0);
    EXPECT_EQ(visible.bottom, 0);
    EXPECT_EQ(visible.Width(), views->GetVisibleLogicalRect().Width());
    EXPECT_EQ(visible.Width(), m.DPtoLP(CSize(client.x, 0)).cx);
    views->SetBackgroundFlag(true);
    EXPECT_EQ(view->GetPainter().m_ImageLoaded, 1);
    views->SetBackgroundFlag(false);
    EXPECT_EQ(view->GetPainter().m_ImageLoaded, 0);
    // The news of changes are taken without complaint.
    views->AreaChanged(CRect(100, -500, 900, -100), true);
    views->AllChanged();
    views->ShowChangesNow();
}

// An object's news repaints its rectangle in the view's pixels widened by
// the margin its outline's pen reaches, at every zoom; an area's news its
// pixels alone.
TEST_F(SketchViewsTest, AnObjectsNewsRepaintsItsRectangleWidenedByTheMargin) {
    IDocumentViews* views = doc->GetModel().GetActiveView();
    CViewCommands* commands = GetViewCommands(view);
    ASSERT_NE(commands, nullptr);
    CSketchCanvas* canvas = view->GetCanvas();
    CSObject object;
    object.m_Rect = CRect(1000, -3000, 4000, -1000);
    for (double zoom : {1.0, 0.5, 2.0}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        commands->SetZoomFactor(zoom);
        canvas->Scroll(0, 0);
        PumpEvents();
        canvas->Update();
        ASSERT_TRUE(canvas->DirtyArea().IsEmpty());
        CRect pixels = view->GetClientMapping().LPtoDP(object.m_Rect);
        pixels.NormalizeRect();
        const wxRect client(wxPoint(0, 0), canvas->GetClientSize());

        views->ObjectChanged(object, true);
        CRect widened = pixels;
        widened.InflateRect(CSketchViews::ObjectMargin, CSketchViews::ObjectMargin);
        EXPECT_EQ(canvas->DirtyArea().GetBox(),
                  wxRect(widened.left, widened.top, widened.Width() + 1, widened.Height() + 1).Intersect(client));
        PumpEvents();
        canvas->Update();

        views->AreaChanged(object.m_Rect, false);
        EXPECT_EQ(canvas->DirtyArea().GetBox(),
                  wxRect(pixels.left, pixels.top, pixels.Width() + 1, pixels.Height() + 1).Intersect(client));
        PumpEvents();
        canvas->Update();
    }
    commands->SetZoomFactor(1.0);
}

TEST_F(SketchViewsTest, ProgressBarAndStatusTextInTheStatusBar) {
    CPendrixDoc& model = doc->GetModel();
    wxStatusBar* bar = wxGetApp().GetMainFrame()->GetStatusBar();
    ASSERT_TRUE(model.CreateProgressBar(10, 2));
    auto* gauge = dynamic_cast<wxGauge*>(bar->FindWindow(ID_STATUS_PROGRESSBAR));
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->GetRange(), 10);
    for (int i = 0; i < 3; ++i)
        doc->GetSketchViews().StepProgressBar();
    EXPECT_EQ(gauge->GetValue(), 6);
    for (int i = 0; i < 5; ++i)
        doc->GetSketchViews().StepProgressBar();
    EXPECT_EQ(gauge->GetValue(), 10) << "never beyond the range";
    const wxPoint at = gauge->GetPosition();
    model.DestroyProgressBar();
    PumpEvents();
    EXPECT_EQ(bar->FindWindow(ID_STATUS_PROGRESSBAR), nullptr);
    EXPECT_FALSE(doc->GetSketchViews().IsProgressBarShown());
    EXPECT_EQ(doc->GetSketchViews().GetProgressPosition(), 0);
    doc->GetSketchViews().StepProgressBar(); // without a bar: nothing

    // The next bar starts empty, with its own range and step, in the same
    // place.
    ASSERT_TRUE(model.CreateProgressBar(7, 3));
    auto* again = dynamic_cast<wxGauge*>(bar->FindWindow(ID_STATUS_PROGRESSBAR));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsShown());
    EXPECT_EQ(again->GetRange(), 7);
    EXPECT_EQ(again->GetValue(), 0);
    EXPECT_EQ(again->GetPosition(), at);
    doc->GetSketchViews().StepProgressBar();
    EXPECT_EQ(doc->GetSketchViews().GetProgressPosition(), 3);
    model.DestroyProgressBar();
    PumpEvents();
    EXPECT_EQ(bar->FindWindow(ID_STATUS_PROGRESSBAR), nullptr);

    // The status text is the message line, beside the framework's prompt.
    doc->GetSketchViews().SetStatusText("Reading and processing the selected database");
    EXPECT_EQ(wxGetApp().GetMainFrame()->GetLightStatusBar()->GetMessageText(),
              "Reading and processing the selected database");
    doc->GetSketchViews().SetStatusText("");
    bar->SetStatusText("Ready", 0);
}

TEST_F(SketchViewsTest, TheGaugeTakesEveryStepAndIsDrawnAtMostThirtyTimesASecond) {
    CPendrixDoc& model = doc->GetModel();
    CSketchViews& views = doc->GetSketchViews();
    CLightStatusBar* bar = wxGetApp().GetMainFrame()->GetLightStatusBar();
    PumpEvents();
    ActiveEventLoop loop;
    // As many steps as Update Relations of a sketch of 100 objects takes,
    // each writing the status text, as the query writes a record's name.
    constexpr int Steps = 3 * 4950 + 7;
    ASSERT_TRUE(model.CreateProgressBar(Steps, 1));
    auto* gauge = dynamic_cast<wxGauge*>(bar->FindWindow(ID_STATUS_PROGRESSBAR));
    ASSERT_NE(gauge, nullptr);
    int paints = 0;
    auto countPaint = [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    bar->Bind(wxEVT_PAINT, countPaint);
    std::vector<int> seen;
    seen.reserve(Steps);
    // What the bar shows at the first draw after the pause, halfway.
    int drawsBeforePause = -1;
    wxImage halfway;
    ProgressWatcher before = SetProgressWatcher([&](int value, int) {
        seen.push_back(value);
        if (drawsBeforePause >= 0 && !halfway.IsOk() && views.GetProgressDraws() > drawsBeforePause)
            halfway = CaptureWindowAsShown(bar);
    });
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Steps; ++i) {
        views.SetStatusText("Processing: " + std::to_string(i));
        views.StepProgressBar();
        ASSERT_EQ(gauge->GetValue(), i + 1);
        ASSERT_EQ(views.GetProgressPosition(), i + 1);
        if (i == Steps / 2) {
            wxMilliSleep(80); // one pause longer than a frame
            drawsBeforePause = views.GetProgressDraws();
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SetProgressWatcher(before);
    bar->Unbind(wxEVT_PAINT, countPaint);
    ASSERT_EQ(seen.size(), static_cast<size_t>(Steps));
    for (int i = 0; i < Steps; ++i)
        ASSERT_EQ(seen[static_cast<size_t>(i)], i + 1);
    // Drawn after the pause and, drawn before, at the last step; never more
    // often than the frames the time held (and the last one).
    const int frames = static_cast<int>(seconds * CSketchViews::ProgressFramesPerSecond) + 2;
    EXPECT_GE(views.GetProgressDraws(), 2);
    EXPECT_LE(views.GetProgressDraws(), frames);
    // Drawn in the middle of the work: the gauge's first quarter filled, its
    // last one not, and the status text of that step in the message line.
    ASSERT_TRUE(halfway.IsOk());
    const wxRect g = gauge->GetRect();
    auto column = [&](int x) {
        std::vector<unsigned char> pixels;
        for (int y = g.y; y < g.GetBottom() && y < halfway.GetHeight(); ++y)
            pixels.insert(pixels.end(), {halfway.GetRed(x, y), halfway.GetGreen(x, y), halfway.GetBlue(x, y)});
        return pixels;
    };
    EXPECT_NE(column(g.x + g.width / 4), column(g.x + 3 * g.width / 4));
    std::filesystem::create_directories(PENDRIX_SCREENSHOTS);
    halfway.SaveFile(wxString::FromUTF8(std::string(PENDRIX_SCREENSHOTS) + "/status-bar-halfway.png"),
                     wxBITMAP_TYPE_PNG);
    // The status text took every step's text, and the bar was painted with
    // the gauge, not at every step.
    EXPECT_EQ(bar->GetMessageText(), "Processing: " + std::to_string(Steps - 1));
    EXPECT_GE(paints, 1);
    EXPECT_LE(paints, 2 * views.GetProgressDraws() + 2);
    // A step beyond the range leaves the gauge full.
    views.StepProgressBar();
    EXPECT_EQ(gauge->GetValue(), Steps);
    model.DestroyProgressBar();
    views.SetStatusText("");
    PumpEvents();
}

TEST_F(SketchViewsTest, AShortRunDrawsNoGaugeTheViewWaitsForTheGaugeAndInputForTheEnd) {
    CPendrixDoc& model = doc->GetModel();
    CSketchViews& views = doc->GetSketchViews();
    wxFrame* frame = wxGetApp().GetMainFrame();
    PumpEvents();
    ActiveEventLoop loop;
    // Within a frame: the gauge is never drawn, not even full.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(model.CreateProgressBar(50, 1));
    for (int i = 0; i < 50; ++i)
        views.StepProgressBar();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(views.GetProgressPosition(), 50);
    if (took < std::chrono::milliseconds(30)) {
        EXPECT_EQ(views.GetProgressDraws(), 0);
    }
    model.DestroyProgressBar();

    // While a bar is shown, the sketch view asked to update now is painted
    // with the gauge, or once the command is over.
    int canvasPaints = 0;
    auto countPaint = [&](wxPaintEvent& event) {
        ++canvasPaints;
        event.Skip();
    };
    view->GetCanvas()->Bind(wxEVT_PAINT, countPaint);
    ASSERT_TRUE(model.CreateProgressBar(50, 1));
    for (int i = 0; i < 20; ++i) {
        views.InvalidateAll(false);
        views.UpdateNow();
    }
    EXPECT_EQ(canvasPaints, 0);
    model.DestroyProgressBar();
    views.InvalidateAll(false);
    views.UpdateNow();
    EXPECT_GE(canvasPaints, 1) << "without a bar, at once";
    view->GetCanvas()->Unbind(wxEVT_PAINT, countPaint);

    // A menu command queued while a long one works is handled once that one
    // is over, though its gauge is drawn meanwhile.
    const int command = wxWindow::NewControlId();
    int handled = 0;
    auto onCommand = [&](wxCommandEvent&) { ++handled; };
    frame->Bind(wxEVT_MENU, onCommand, command);
    ASSERT_TRUE(model.CreateProgressBar(3, 1));
    wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, command));
    for (int i = 0; i < 3; ++i) {
        wxMilliSleep(50);
        views.StepProgressBar();
    }
    EXPECT_EQ(views.GetProgressDraws(), 3);
    EXPECT_EQ(handled, 0);
    model.DestroyProgressBar();
    PumpEvents();
    EXPECT_EQ(handled, 1);
    frame->Unbind(wxEVT_MENU, onCommand, command);
}

TEST_F(SketchViewsTest, TheProgressBarAsTheQueryReadsIt) {
    CPendrixDoc& model = doc->GetModel();
    IDocumentViews& views = doc->GetSketchViews();
    EXPECT_FALSE(views.IsProgressBarShown());
    EXPECT_EQ(views.GetProgressRange(), 0);
    EXPECT_EQ(views.GetProgressPosition(), 0);
    ASSERT_TRUE(model.CreateProgressBar(100, 1));
    EXPECT_TRUE(views.IsProgressBarShown());
    // The database read sets the range anew.
    views.SetProgressRange(37);
    for (int i = 0; i < 5; ++i)
        views.StepProgressBar();
    EXPECT_EQ(views.GetProgressRange(), 37);
    EXPECT_EQ(views.GetProgressPosition(), 5);
    model.DestroyProgressBar();
    PumpEvents();
    EXPECT_FALSE(views.IsProgressBarShown());
    EXPECT_EQ(views.GetProgressRange(), 0);
}

} // namespace
