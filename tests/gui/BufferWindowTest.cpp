// The relations' buffers in the real sketch window, every display switch on:
// a picture of them that takes longer than the painting waits is shown by a
// painting of its own when it is done, zoomed or scrolled, and the window
// then shows what one frame drawn with everything at once shows.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "app/SketchViews.h"
#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "gui/GuiTestSupport.h"
#include "platform/Clock.h"
#include "presentation/SketchPainter.h"
#include "presentation/ViewCommands.h"
#include "presentation/SketchViewController.h"
#include "views/PendrixView.h"
#include "views/SketchCanvas.h"
#include "views/ViewCommandWindow.h"
#include "views/WxCanvas.h"
#include "views/WxLayerPicture.h"

namespace {

long DifferingPixels(const wxImage& a, const wxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    long differing = 0;
    const long pixels = static_cast<long>(a.GetWidth()) * a.GetHeight();
    for (long k = 0; k < pixels; ++k)
        if (p[3 * k] != q[3 * k] || p[3 * k + 1] != q[3 * k + 1] || p[3 * k + 2] != q[3 * k + 2]) ++differing;
    return differing;
}

class BufferWindowTest : public testing::Test {
protected:
    void SetUp() override {
        savedSaveOnExit = GetPendrixApp().Settings().m_SaveOnExit;
        GetPendrixApp().Settings().m_SaveOnExit = 0;
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        Docs()->CloseDocuments(true);
        PumpEvents();
        ASSERT_NE(Docs()->CreateDocument(wxString(), wxDOC_NEW), nullptr);
        PumpEvents();
        doc = dynamic_cast<CPendrixWxDoc*>(Docs()->GetCurrentDocument());
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CPendrixView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
        canvas = view->GetCanvas();
        commands = GetViewCommands(view);
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(commands, nullptr);
        CPendrixDoc& model = doc->GetModel();
        DrawAnalysedMixedSketch(model, 40);
        Clock::SetFixedUtc(std::nullopt);
        ASSERT_TRUE(RunDocumentCommand(model, CmdUpdateRelations));
        CSketchViewController& c = *view->GetController();
        c.m_ShowDebugInfo = c.m_ShowKernels = c.m_ShowObjectInfo = 1;
        c.m_ShowSegments = c.m_ShowInnerParts = c.m_ShowVoronoi = c.m_ShowBuffers = 1;
        // No painting waits: every new picture is shown by a painting of
        // its own.
        view->GetBufferPicture().SetWait(std::chrono::steady_clock::duration::zero());
        doc->GetSketchViews().InvalidateAll(true);
        ASSERT_TRUE(Settle());
    }
    void TearDown() override {
        if (view) view->GetBufferPicture().SetWait(std::chrono::milliseconds(10));
        if (doc) doc->GetModel().SetModifiedFlag(false);
        Docs()->CloseDocuments(true);
        PumpEvents();
        GetPendrixApp().Settings().m_SaveOnExit = savedSaveOnExit;
        if (wxGetApp().GetMainFrame()) Docs()->CreateDocument(wxString(), wxDOC_NEW);
        PumpEvents();
    }
    static wxDocManager* Docs() { return wxGetApp().GetDocManager(); }

    // Paints until the picture of the buffers is done and on the screen,
    // at most 120 s: only a guard against a picture that never comes, as
    // the picture is drawn on threads, which a machine busy with other
    // tests (ctest -j) may keep waiting for many seconds.
    bool Settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        CWxLayerPicture& picture = view->GetBufferPicture();
        while (std::chrono::steady_clock::now() < end) {
            PumpEvents();
            canvas->Update();
            if (!picture.Pending() && !picture.NotYetShown()) {
                PumpEvents();
                return true;
            }
            wxMilliSleep(5);
        }
        return false;
    }
    // One frame as the window paints it, everything drawn at once, with
    // the window's mapping and state.
    wxImage Reference() {
        CSketchViewController& state = *view->GetController();
        state.UpdatePanLP();
        const Mapping mapping = view->GetClientMapping();
        const wxSize size = canvas->GetClientSize();
        wxBitmap bitmap(size, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(0, 0, size.x, size.y);
            CWxCanvas layer(dc, mapping);
            CRect client = mapping.DPtoLP(CRect(0, 0, size.x, size.y));
            client.NormalizeRect();
            CSketchPainter painter;
            painter.Paint(layer, doc->GetModel(), state, client);
        }
        return bitmap.ConvertToImage();
    }

    CPendrixWxDoc* doc = nullptr;
    CPendrixView* view = nullptr;
    CSketchCanvas* canvas = nullptr;
    CViewCommands* commands = nullptr;
    int savedSaveOnExit = 0;
};

TEST_F(BufferWindowTest, ThePaintingGoesOnWhileThePictureIsDrawnAndTheWindowThenShowsItWhole) {
    CWxLayerPicture& picture = view->GetBufferPicture();
    for (const double zoom : {0.27, 1.0, 3.0}) {
        SCOPED_TRACE(zoom);
        const int drawn = picture.TimesDrawn();
        commands->SetZoomFactor(zoom);
        // The first painting after the zoom does not wait for the picture
        // (it shows it only when it was done before the painting came to
        // it); the painting the picture asks for when done shows it.
        canvas->Refresh(false);
        canvas->Update();
        ASSERT_TRUE(Settle());
        EXPECT_GT(picture.TimesDrawn(), drawn);
        EXPECT_EQ(DifferingPixels(CaptureWindowAsShown(canvas), Reference()), 0);

        // Scrolled down and right, then back past where it began: the
        // picture is moved, and the window shows what a new frame shows.
        const wxSize client = canvas->GetClientSize();
        const wxSize area = canvas->GetVirtualSize();
        if (area.x <= client.x && area.y <= client.y) continue;
        const wxPoint start = canvas->CalcUnscrolledPosition(wxPoint(0, 0));
        const int moved = picture.TimesMoved();
        for (const wxPoint step : {wxPoint(0, 40), wxPoint(30, 0), wxPoint(-1, -1), wxPoint(25, -60)}) {
            const wxPoint at = canvas->CalcUnscrolledPosition(wxPoint(0, 0)) + step;
            canvas->Scroll(std::max(at.x, 0), std::max(at.y, 0));
            canvas->Refresh(false);
            ASSERT_TRUE(Settle());
            EXPECT_EQ(DifferingPixels(CaptureWindowAsShown(canvas), Reference()), 0)
                << "scrolled to " << at.x << ", " << at.y;
        }
        EXPECT_GT(picture.TimesMoved(), moved);
        std::printf("zoom %g: drawn %d times, moved %d times\n", zoom, picture.TimesDrawn(), picture.TimesMoved());
        if (zoom == 3.0) EXPECT_TRUE(SaveScreenshot("buffers-window-scrolled.png"));
        canvas->Scroll(start.x, start.y);
        ASSERT_TRUE(Settle());
    }
}

TEST_F(BufferWindowTest, AChangeOfTheRelationsWhileAPictureIsDrawnShowsTheNewOnes) {
    CWxLayerPicture& picture = view->GetBufferPicture();
    commands->SetZoomFactor(0.27);
    canvas->Refresh(false);
    canvas->Update();
    // The relations are made again while the picture of the old ones is
    // being drawn: the window ends up with the new ones.
    CPendrixDoc& model = doc->GetModel();
    model.DeleteObject(model.Sketch().Objects().front().get());
    ASSERT_TRUE(RunDocumentCommand(model, CmdUpdateRelations));
    doc->GetSketchViews().InvalidateAll(true);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(picture.Pending());
    EXPECT_EQ(DifferingPixels(CaptureWindowAsShown(canvas), Reference()), 0);
}

} // namespace
