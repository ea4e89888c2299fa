// The lines the window canvas holds back: the labels and the filled
// regions are held in their place among them, so that the lines on either
// side of one that do not touch it are drawn together at the end, and a
// run or circle held again with the same pen is drawn once. The picture is
// the one of every label and region drawn when it comes, after the held
// batches up to the last one under it, and of every run and circle drawn
// as often as it comes: with every analysis layer and the labels, and with
// every display switch, at three zooms, to the pixel. Against the lines
// drawn call by call, the pixels that differ are printed (a few where
// lines of one colour cross).
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "document/Commands.h"
#include "document/PendrixDoc.h"
#include "gui/GuiTestSupport.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "presentation/SketchPainter.h"
#include "presentation/SketchViewController.h"
#include "views/WxCanvas.h"

namespace {

struct Frame {
    wxImage image;
    long painted = 0;
};

enum class Flushing { Held, AsTheyCome, CallByCall };

// The sketch with every layer on, painted into a back buffer as the view
// paints it.
Frame PaintFrame(CPendrixDoc& doc, CSketchViewState& view, Flushing flushing) {
    const Mapping mapping = SketchMapping(CSize(96, 96), doc.Sketch().DocSize(), view.m_Zoom);
    wxBitmap bitmap(1280, 1024, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CWxCanvas canvas(dc, mapping);
        canvas.SetHeldDrawings(flushing == Flushing::Held);
        canvas.SetDroppedRepeats(flushing == Flushing::Held);
        canvas.SetBatchedLines(flushing != Flushing::CallByCall);
        CSketchPainter painter;
        painter.Paint(canvas, doc, view, CRect(0, 0, 0, 0));
    }
    Frame frame{bitmap.ConvertToImage()};
    const unsigned char* rgb = frame.image.GetData();
    const long pixels = static_cast<long>(frame.image.GetWidth()) * frame.image.GetHeight();
    for (long k = 0; k < pixels; ++k)
        if (rgb[3 * k] != 255 || rgb[3 * k + 1] != 255 || rgb[3 * k + 2] != 255) ++frame.painted;
    return frame;
}

long DifferingPixels(const wxImage& a, const wxImage& b) {
    const long pixels = static_cast<long>(a.GetWidth()) * a.GetHeight();
    const unsigned char *p = a.GetData(), *q = b.GetData();
    long differing = 0;
    for (long k = 0; k < pixels; ++k)
        if (p[3 * k] != q[3 * k] || p[3 * k + 1] != q[3 * k + 1] || p[3 * k + 2] != q[3 * k + 2]) ++differing;
    return differing;
}

struct View : CSketchViewState {};

// Every analysis layer with the type and address labels; with the
// relations, every display switch.
void ShowEveryLayer(View& view, double zoom, bool relations) {
    view.m_Zoom = zoom;
    view.m_ShowDebugInfo = view.m_ShowKernels = view.m_ShowObjectInfo = 1;
    if (relations) view.m_ShowSegments = view.m_ShowInnerParts = view.m_ShowVoronoi = view.m_ShowBuffers = 1;
}

void ExpectHeldAsDrawn(CPendrixDoc& doc, bool relations, const char* name) {
    const std::filesystem::path dir = PENDRIX_SCREENSHOTS;
    std::filesystem::create_directories(dir);
    for (const double zoom : {0.27, 1.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << name << " at zoom " << zoom);
        View view;
        ShowEveryLayer(view, zoom, relations);
        const Frame held = PaintFrame(doc, view, Flushing::Held);
        const Frame asTheyCome = PaintFrame(doc, view, Flushing::AsTheyCome);
        const Frame callByCall = PaintFrame(doc, view, Flushing::CallByCall);
        EXPECT_GT(held.painted, 20000);
        EXPECT_EQ(held.painted, asTheyCome.painted);
        EXPECT_EQ(DifferingPixels(held.image, asTheyCome.image), 0)
            << "of " << held.painted << " painted pixels, against each label and region drawn as it comes";
        const long apart = DifferingPixels(held.image, callByCall.image);
        EXPECT_LT(apart * 10000, held.painted);
        std::printf(
            "%s at zoom %g: of %ld painted pixels, the held labels, regions and repeats change none; the "
            "lines drawn call by call differ in %ld\n",
            name, zoom, held.painted, apart);
        const std::string file =
            std::string("held-lines-") + name + "-" + std::to_string(static_cast<int>(zoom * 100)) + ".png";
        EXPECT_TRUE(held.image.SaveFile(wxString::FromUTF8((dir / file).string()), wxBITMAP_TYPE_PNG));
    }
}

TEST(HeldLinesTest, HeldLabelsRegionsAndRepeatsGiveTheDrawnPixels) {
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    DrawAnalysedMixedSketch(doc, 100);
    Clock::SetFixedUtc(std::nullopt);
    ExpectHeldAsDrawn(doc, false, "100");
}

TEST(HeldLinesTest, HeldLabelsRegionsAndRepeatsGiveTheDrawnPixelsWithEverySwitch) {
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    DrawAnalysedMixedSketch(doc, 40);
    ASSERT_TRUE(RunDocumentCommand(doc, CmdUpdateRelations));
    Clock::SetFixedUtc(std::nullopt);
    ExpectHeldAsDrawn(doc, true, "40-every-switch");
}

} // namespace
