// The window canvas: logical units to pixels through the mapping, one-pixel
// pens, fonts by pixel height, pictures upright, transient drawing on an
// overlay.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/window.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <memory>
#include <vector>

#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "gui/GuiTestSupport.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/PackedImage.h"
#include "presentation/SketchPainter.h"
#include "presentation/SketchViewController.h"
#include "relations/Relation.h"
#include "support/SketchPen.h"
#include "views/TransientOverlay.h"
#include "views/WxCanvas.h"
#include "views/WxLayerPicture.h"

namespace {

struct Offscreen {
    wxBitmap bitmap{300, 300, 24};
    wxMemoryDC dc{bitmap};
    Offscreen() { Clear(); }
    void Clear() {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    wxImage Image() {
        dc.SelectObject(wxNullBitmap);
        wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return image;
    }
};

bool IsWhite(const wxImage& image, int x, int y) {
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}

int DarkInColumn(const wxImage& image, int x) {
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        if (!IsWhite(image, x, y)) ++n;
    return n;
}

TEST(WxCanvasTest, PenWidthZeroIsOnePixelAndOtherWidthsScale) {
    struct Case {
        const char* name;
        int width; // logical units
        double zoom;
        int pixels;
    };
    const Case cases[] = {
        {"width 0", 0, 1.0, 1},
        {"width 0 zoomed in", 0, 4.0, 1},
        {"26 units (2.6 mm) at 96 dpi", 26, 1.0, 10},
        {"53 units", 53, 1.0, 20},
        {"26 units zoomed in twice", 26, 2.0, 20},
        {"1 unit never vanishes", 1, 1.0, 1},
    };
    for (const Case& c : cases) {
        Offscreen o;
        const Mapping m = Mapping::Metric(96, c.zoom);
        {
            CWxCanvas canvas(o.dc, m);
            EXPECT_EQ(canvas.PenPixels(c.width), c.pixels) << c.name;
            canvas.SelectPen(Pen{PenStyle::Solid, c.width, 0});
            canvas.MoveTo(m.DPtoLP(CPoint(40, 150)));
            canvas.LineTo(m.DPtoLP(CPoint(260, 150)));
        }
        EXPECT_EQ(DarkInColumn(o.Image(), 150), c.pixels) << c.name;
    }
}

TEST(WxCanvasTest, FontsTakeThePixelHeightAndExtentsComeBackInLogicalUnits) {
    Offscreen o;
    struct Case {
        double zoom;
        int height, pixels;
    };
    const Case cases[] = {{1.0, 80, 30}, {2.0, 80, 60}, {1.0, 40, 15}, {0.5, 80, 15}};
    for (const Case& c : cases) {
        const Mapping m = Mapping::Metric(96, c.zoom);
        CWxCanvas canvas(o.dc, m);
        EXPECT_EQ(canvas.FontPixels(c.height), c.pixels) << c.zoom;
        Font font;
        font.height = c.height;
        canvas.SelectFont(font);
        const wxSize px = o.dc.GetTextExtent("Pendrix");
        const CSize logical = canvas.GetTextExtent("Pendrix");
        EXPECT_GT(px.y, 0);
        EXPECT_EQ(logical.cx, std::abs(m.DPtoLP(CSize(px.x, px.y)).cx)) << c.zoom;
        EXPECT_EQ(logical.cy, std::abs(m.DPtoLP(CSize(px.x, px.y)).cy)) << c.zoom;
    }
}

TEST(WxCanvasTest, PicturesAreDrawnUprightWithYUp) {
    // 2 x 2 pixels: top row red, green; bottom row blue, white.
    std::vector<uint8_t> rows(16, 0);
    auto put = [&](int row, int x, uint32_t rgb) {
        uint8_t* p = rows.data() + 8 * row + 3 * x;
        p[0] = static_cast<uint8_t>(rgb);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb >> 16);
    };
    put(1, 0, 0xFF0000);
    put(1, 1, 0x00FF00);
    put(0, 0, 0x0000FF);
    put(0, 1, 0xFFFFFF);
    const PackedImage image = MakePackedImage(2, 2, 24, {}, rows);
    const std::span<const uint8_t> dib(image.data() + 14, image.size() - 14);

    Offscreen o;
    o.dc.SetBackground(*wxBLACK_BRUSH);
    o.dc.Clear();
    const Mapping yUp{{0, 0}, {1, 1}, {0, 0}, {1, -1}};
    {
        CWxCanvas canvas(o.dc, yUp);
        // Origin at the top-left corner, a negative logical height.
        EXPECT_EQ(canvas.StretchDIBits(CRect(20, -20, 60, -60), CPoint(0, 0), CSize(2, 2), dib), 2);
    }
    const wxImage shown = o.Image();
    auto rgb = [&](int x, int y) {
        return (static_cast<uint32_t>(shown.GetRed(x, y)) << 16) | (shown.GetGreen(x, y) << 8) |
               shown.GetBlue(x, y);
    };
    EXPECT_EQ(rgb(25, 25), 0xFF0000u);
    EXPECT_EQ(rgb(55, 25), 0x00FF00u);
    EXPECT_EQ(rgb(25, 55), 0x0000FFu);
    EXPECT_EQ(rgb(55, 55), 0xFFFFFFu);
    EXPECT_EQ(rgb(19, 19), 0u) << "nothing outside the rectangle";
    EXPECT_EQ(rgb(60, 60), 0u);
}

TEST(WxCanvasTest, TransientDrawingLeavesNothingBehind) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "overlay", wxPoint(50, 50), wxSize(320, 240));
    auto* window = new wxWindow(frame, wxID_ANY);
    window->SetBackgroundColour(*wxWHITE);
    frame->Show();
    PumpEvents();
    const Mapping pixels = Mapping::Identity();
    auto blackIn = [](const wxImage& image, int y) {
        int n = 0;
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 64 && image.GetGreen(x, y) < 64 && image.GetBlue(x, y) < 64) ++n;
        return n;
    };
    {
        CTransientOverlay overlay(window);
        for (int y : {40, 60, 80, 100}) {
            overlay.DrawFrame(pixels, [y](Canvas& c) {
                c.SelectPen(Pen{PenStyle::Solid, 0, 0});
                c.MoveTo(CPoint(10, y));
                c.LineTo(CPoint(200, y));
            });
        }
        EXPECT_TRUE(overlay.IsActive());
        const wxImage during = CaptureWindow(window);
        EXPECT_EQ(blackIn(during, 40), 0) << "earlier frames are gone";
        EXPECT_EQ(blackIn(during, 80), 0);
        EXPECT_GT(blackIn(during, 100), 150) << "the last frame shows";
        overlay.Reset();
        const wxImage after = CaptureWindow(window);
        EXPECT_EQ(blackIn(after, 100), 0) << "nothing stays after the drag";
    }
    frame->Destroy();
    PumpEvents();
}

wxColour PixelAt(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Pens, brushes and fonts are made once per value: selecting another value
// draws with that one, and the first comes back unchanged.
TEST(WxCanvasTest, ChangedPensBrushesAndFontsDrawWithTheirNewValues) {
    Offscreen o;
    const Mapping pixels = Mapping::Identity();
    CSize small, large, again;
    {
        CWxCanvas canvas(o.dc, pixels);
        Pen pen{PenStyle::Solid, 0, MakeRGB(255, 0, 0)};
        canvas.SelectPen(pen);
        canvas.MoveTo(CPoint(10, 10));
        canvas.LineTo(CPoint(100, 10));
        pen.color = MakeRGB(0, 0, 255);
        canvas.SelectPen(pen);
        canvas.MoveTo(CPoint(100, 10));
        canvas.LineTo(CPoint(100, 100));
        pen.color = MakeRGB(255, 0, 0);
        canvas.SelectPen(pen);
        canvas.MoveTo(CPoint(10, 30));
        canvas.LineTo(CPoint(90, 30));
        pen.width = 9;
        canvas.SelectPen(pen);
        canvas.MoveTo(CPoint(10, 60));
        canvas.LineTo(CPoint(90, 60));

        Brush brush{BrushStyle::Solid, MakeRGB(0, 255, 0)};
        canvas.SelectPen(Pen{PenStyle::Null, 0, 0});
        canvas.SelectBrush(brush);
        canvas.Rectangle(CRect(150, 10, 200, 60));
        brush.color = MakeRGB(255, 255, 0);
        canvas.SelectBrush(brush);
        canvas.Rectangle(CRect(210, 10, 260, 60));
        canvas.FillRect(CRect(150, 70, 200, 120), Brush{BrushStyle::Solid, MakeRGB(0, 255, 255)});
        canvas.Rectangle(CRect(210, 70, 260, 120));

        Font font;
        font.height = 12;
        canvas.SelectFont(font);
        small = canvas.GetTextExtent("Pendrix");
        font.height = 30;
        canvas.SelectFont(font);
        large = canvas.GetTextExtent("Pendrix");
        font.height = 12;
        canvas.SelectFont(font);
        again = canvas.GetTextExtent("Pendrix");
    }
    const wxImage shown = o.Image();
    EXPECT_EQ(PixelAt(shown, 50, 10), wxColour(255, 0, 0));
    EXPECT_EQ(PixelAt(shown, 100, 50), wxColour(0, 0, 255)) << "the changed pen";
    EXPECT_EQ(PixelAt(shown, 50, 30), wxColour(255, 0, 0)) << "the first pen again";
    EXPECT_EQ(PixelAt(shown, 50, 57), wxColour(255, 0, 0)) << "the wider pen";
    EXPECT_EQ(PixelAt(shown, 50, 33), wxColour(255, 255, 255));
    EXPECT_EQ(PixelAt(shown, 175, 35), wxColour(0, 255, 0));
    EXPECT_EQ(PixelAt(shown, 235, 35), wxColour(255, 255, 0)) << "the changed brush";
    EXPECT_EQ(PixelAt(shown, 175, 95), wxColour(0, 255, 255)) << "the fill's own brush";
    EXPECT_EQ(PixelAt(shown, 235, 95), wxColour(255, 255, 0)) << "the selected brush after the fill";
    EXPECT_GT(large.cy, small.cy);
    EXPECT_GT(large.cx, small.cx);
    EXPECT_EQ(again, small);
}

// Text goes straight to the graphics context: the same pixels as the
// context's own text drawing, on a transparent or an opaque background.
TEST(WxCanvasTest, TextLooksAsTheContextDrawsIt) {
    for (const bool transparent : {true, false}) {
        Offscreen ours, theirs;
        const Mapping pixels = Mapping::Identity();
        Font font;
        font.height = 18;
        wxFont used;
        {
            CWxCanvas canvas(ours.dc, pixels);
            canvas.SelectFont(font);
            canvas.SetTextColor(MakeRGB(152, 68, 121));
            canvas.SetBkColor(MakeRGB(200, 230, 255));
            canvas.SetBkTransparent(transparent);
            canvas.TextOut(CPoint(20, 30), "Region 7f3a");
            canvas.TextOut(CPoint(20, 80), "");
            used = ours.dc.GetFont();
            // What comes after is drawn as usual.
            canvas.SelectPen(Pen{PenStyle::Solid, 0, 0});
            canvas.MoveTo(CPoint(10, 150));
            canvas.LineTo(CPoint(200, 150));
        }
        {
            CWxCanvas canvas(theirs.dc, pixels);
            theirs.dc.SetFont(used);
            theirs.dc.SetTextForeground(wxColour(152, 68, 121));
            theirs.dc.SetTextBackground(wxColour(200, 230, 255));
            theirs.dc.SetBackgroundMode(transparent ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID);
            theirs.dc.DrawText("Region 7f3a", 20, 30);
            theirs.dc.SetPen(*wxBLACK_PEN);
            theirs.dc.DrawLine(10, 150, 200, 150);
        }
        const wxImage a = ours.Image(), b = theirs.Image();
        int differ = 0, drawn = 0;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x) {
                if (PixelAt(a, x, y) != PixelAt(b, x, y)) ++differ;
                if (!IsWhite(a, x, y)) ++drawn;
            }
        EXPECT_EQ(differ, 0) << (transparent ? "transparent" : "opaque");
        EXPECT_GT(drawn, 250) << "the text and the line show";
    }
}

// Text drawn from a kept layout is the text the toolkit lays out itself, in
// every font and colour, on either background, through a clip, on a
// scrolled context, and when the kept layout is used again. Printing keeps
// nothing.
TEST(WxCanvasTest, KeptTextLayoutsDrawAsTheToolkitLaysOut) {
    struct Case {
        const char* name;
        int height, weight;
        bool italic;
        const char* face;
        const char* text;
        bool transparent;
        bool clipped, scrolled;
    };
    const Case cases[] = {
        {"plain", 18, 400, false, "", "Region 7f3a", false, false, false},
        {"transparent", 18, 400, false, "", "Region 7f3a", true, false, false},
        {"bold", 14, 700, false, "", "Line 12", false, false, false},
        {"italic", 24, 400, true, "", "Road", true, false, false},
        {"face", 16, 400, false, "Liberation Serif", "Text 4", false, false, false},
        {"accents", 20, 400, false, "", "Stra\xc3\x9f" "e \xc3\xa9t\xc3\xa9", false, false, false},
        {"latin-1 bytes", 20, 400, false, "", "caf\xe9", false, false, false},
        {"clipped", 30, 400, false, "", "Clipped label", false, true, false},
        {"scrolled", 18, 400, false, "", "Region 7f3a", false, false, true},
        {"tiny", 1, 400, false, "", "0123", false, false, false},
    };
    const Mapping pixels = Mapping::Identity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](bool kept) {
            Offscreen o;
            if (c.scrolled) o.dc.SetDeviceOrigin(-37, -21);
            {
                CWxCanvas canvas(o.dc, pixels);
                canvas.SetKeptText(kept);
                Font font;
                font.height = c.height;
                font.weight = c.weight;
                font.italic = c.italic;
                if (c.face[0]) font.face = c.face;
                canvas.SelectFont(font);
                // Something under the text shows whether its background is
                // drawn.
                canvas.FillRect(CRect(0, 40, 300, 60), Brush{BrushStyle::Solid, MakeRGB(90, 200, 90)});
                if (c.clipped) canvas.SetClipRect(CRect(60, 30, 140, 55));
                canvas.SetTextColor(MakeRGB(152, 68, 121));
                canvas.SetBkColor(MakeRGB(200, 230, 255));
                canvas.SetBkTransparent(c.transparent);
                for (const CPoint at : {CPoint(50, 35), CPoint(63, 120), CPoint(50, 35)})
                    canvas.TextOut(at, c.text);
                canvas.SetTextColor(MakeRGB(0, 0, 200));
                canvas.TextOut(CPoint(70, 200), c.text);
            }
            return o.Image();
        };
        const wxImage toolkit = draw(false);
        for (int round = 0; round < 2; ++round) {
            const wxImage kept = draw(true);
            int differ = 0, drawn = 0;
            for (int y = 0; y < kept.GetHeight(); ++y)
                for (int x = 0; x < kept.GetWidth(); ++x) {
                    if (PixelAt(kept, x, y) != PixelAt(toolkit, x, y)) ++differ;
                    if (!IsWhite(kept, x, y)) ++drawn;
                }
            EXPECT_EQ(differ, 0) << "round " << round;
            if (c.height >= 8) {
                EXPECT_GT(drawn, 6000 + 100) << "the text shows";
            }
        }
    }
    // A printing canvas lays its text out by the toolkit.
    const size_t kept = CWxCanvas::KeptTextLayouts();
    Offscreen o;
    CWxCanvas canvas(o.dc, pixels);
    canvas.SetPrinting(true);
    canvas.TextOut(CPoint(10, 10), "Printed only 9c1e");
    EXPECT_EQ(CWxCanvas::KeptTextLayouts(), kept);
    canvas.SetPrinting(false);
    canvas.TextOut(CPoint(10, 10), "Printed only 9c1e");
    EXPECT_EQ(CWxCanvas::KeptTextLayouts(), kept + 1);
}

// The same pen and font at another zoom take the pixels of that zoom.
TEST(WxCanvasTest, ThePenAndFontOfAnotherMappingTakeItsPixels) {
    Offscreen o;
    const Mapping one = Mapping::Metric(96, 1.0), two = Mapping::Metric(96, 2.0);
    const Pen pen{PenStyle::Solid, 26, 0};
    Font font;
    font.height = 80;
    CSize near, far;
    {
        CWxCanvas canvas(o.dc, one);
        canvas.SelectPen(pen);
        canvas.SelectFont(font);
        far = canvas.GetTextExtent("Pendrix");
        canvas.MoveTo(one.DPtoLP(CPoint(40, 50)));
        canvas.LineTo(one.DPtoLP(CPoint(100, 50)));
        canvas.SetMapping(two);
        canvas.SelectPen(pen);
        canvas.SelectFont(font);
        near = canvas.GetTextExtent("Pendrix");
        canvas.MoveTo(two.DPtoLP(CPoint(160, 150)));
        canvas.LineTo(two.DPtoLP(CPoint(220, 150)));
    }
    const wxImage shown = o.Image();
    EXPECT_EQ(DarkInColumn(shown, 70), 10);
    EXPECT_EQ(DarkInColumn(shown, 190), 20);
    // Logical extents: about the same in either zoom, the font being twice
    // the pixels at twice the zoom.
    EXPECT_NEAR(near.cy, far.cy, far.cy / 5);
}

// The end markers of outlines are small circles: far zoomed out they are
// less than a pixel across.
TEST(WxCanvasTest, AnArcOfLessThanAPixelDrawsAPointWithoutComplaint) {
    static int asserts = 0;
    asserts = 0;
    const wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++asserts; });
    Offscreen off;
    {
        // The point is drawn by the time the canvas is done.
        CWxCanvas canvas(off.dc, Mapping::Metric(96, 0.27));
        canvas.SelectPen(Pen{PenStyle::Solid, 0, 0});
        canvas.Arc(CRect(500, -500, 502, -502), CPoint(502, -501), CPoint(502, -501));
    }
    wxSetAssertHandler(previous);
    EXPECT_EQ(asserts, 0);
    const wxImage image = off.Image();
    const CPoint d = Mapping::Metric(96, 0.27).LPtoDP(CPoint(500, -500));
    EXPECT_FALSE(IsWhite(image, d.x, d.y)) << "a point where the arc is";
}

// A run of segments is drawn as one joined line, and the lines drawn one
// after the other with one pen are given to the toolkit together. Against
// the same sketch drawn call by call, the held-back lines change no pixel;
// against the sketch drawn segment by segment, only pixels at the joins may
// differ, fewer than a tenth of a percent of those painted. The pair of
// pictures of each view is kept for a reviewer: paint-joined-lines.png and
// paint-segment-lines.png for the whole area with every analysis layer,
// the others with the view's name in theirs.
//
// The labels of each view are drawn from layouts kept between paintings:
// painted once to make them and again to use them, both pictures are the
// picture with the toolkit laying each label out (paint-kept-text*.png and
// paint-toolkit-text*.png), to the pixel.
//
// The held lines are stroked on the toolkit's cairo context without its
// path objects: the picture is the one with the toolkit stroking its own
// paths (paint-direct-strokes*.png and paint-toolkit-strokes*.png), to the
// pixel.
TEST(WxCanvasTest, JoinedLinesPaintTheSketchAsSegmentsDo) {
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    DrawAnalysedMixedSketch(doc, 100);
    // A label no other painting of this process draws, so that its layout
    // is new here whatever was painted before (the other labels, object
    // numbers and types, may have been kept by earlier paintings).
    doc.Sketch().FirstObject()->SetAnnotation("joined lines, kept labels");
    Clock::SetFixedUtc(std::nullopt);
    struct Case {
        const char* name; // "" for the first pair's plain names
        double zoom;
        int viewMode;
        bool layers;
    };
    const Case cases[] = {
        {"", 0.27, ViewSketch, true},              // the whole area, every layer
        {"-zoom100", 1.0, ViewSketch, true},        // wider pens, markers as circles
        {"-default", 0.27, ViewSketch, false},      // the view's own defaults
        {"-interpreted", 0.27, ViewInterpreted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name[0] ? c.name : "whole area");
        struct View : CSketchViewState {} view;
        view.m_Zoom = c.zoom;
        view.m_ViewMode = c.viewMode;
        if (c.layers) view.m_ShowDebugInfo = view.m_ShowKernels = view.m_ShowObjectInfo = view.m_ShowAnnotations = 1;
        const Mapping mapping = SketchMapping(CSize(96, 96), doc.Sketch().DocSize(), view.m_Zoom);
        enum class Drawing { Batched, CallByCall, Segments, ToolkitText, ToolkitStrokes, UnkeptStrokes };
        auto paint = [&](Drawing drawing, CPoint moved = CPoint(0, 0), wxRect clip = wxRect()) {
            wxBitmap bitmap(1280, 1024, 24);
            {
                wxMemoryDC dc(bitmap);
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                if (!clip.IsEmpty()) dc.SetClippingRegion(clip);
                Mapping shifted = mapping;
                shifted.viewportOrg = shifted.viewportOrg + moved;
                CWxCanvas canvas(dc, shifted);
                canvas.SetKeptStrokes(drawing != Drawing::UnkeptStrokes);
                canvas.SetJoinedLines(drawing != Drawing::Segments);
                canvas.SetBatchedLines(drawing == Drawing::Batched || drawing == Drawing::ToolkitText ||
                                       drawing == Drawing::ToolkitStrokes);
                canvas.SetKeptText(drawing != Drawing::ToolkitText);
                canvas.SetDirectStrokes(drawing != Drawing::ToolkitStrokes);
                CSketchPainter painter;
                painter.Paint(canvas, doc, view, CRect(0, 0, 0, 0));
            }
            return bitmap.ConvertToImage();
        };
        const size_t keptBefore = CWxCanvas::KeptTextLayouts();
        const wxImage toolkitText = paint(Drawing::ToolkitText);
        EXPECT_EQ(CWxCanvas::KeptTextLayouts(), keptBefore) << "the toolkit's own text keeps nothing";
        const wxImage joined = paint(Drawing::Batched);
        const size_t keptAfter = CWxCanvas::KeptTextLayouts();
        const wxImage callByCall = paint(Drawing::CallByCall);
        const wxImage segments = paint(Drawing::Segments);
        const wxImage keptAgain = paint(Drawing::Batched);
        const wxImage toolkitStrokes = paint(Drawing::ToolkitStrokes);
        EXPECT_EQ(CWxCanvas::KeptTextLayouts(), keptAfter) << "the second painting lays nothing out again";
        // Painted again, and moved by whole pixels as a scroll moves it, the
        // groups of lines come from the pixels kept from the paintings
        // before: the pictures are those of every group stroked.
        const size_t strokesKept = CWxCanvas::KeptStrokesDrawn();
        const CPoint scrolled(-7, -40);
        const wxImage keptStrokes = paint(Drawing::Batched);
        const wxImage movedKept = paint(Drawing::Batched, scrolled);
        EXPECT_GT(CWxCanvas::KeptStrokesDrawn(), strokesKept) << "the lines' pixels are kept";
        const wxImage unkeptStrokes = paint(Drawing::UnkeptStrokes);
        const wxImage movedUnkept = paint(Drawing::UnkeptStrokes, scrolled);
        // Only a part painted anew, as the window paints what was
        // invalidated: the kept pixels outside it are left as they are.
        const wxRect part(333, 211, 397, 263);
        const wxImage partKept = paint(Drawing::Batched, scrolled, part);
        const wxImage partUnkept = paint(Drawing::UnkeptStrokes, scrolled, part);
        // Views at one zoom share their labels' layouts.
        if (c.zoom != 0.27 || !c.name[0]) {
            EXPECT_GT(keptAfter, keptBefore) << "the labels' layouts are kept";
        }
        const std::filesystem::path dir = PENDRIX_SCREENSHOTS;
        std::filesystem::create_directories(dir);
        const std::string suffix = std::string(c.name) + ".png";
        EXPECT_TRUE(joined.SaveFile(wxString::FromUTF8((dir / ("paint-joined-lines" + suffix)).string()),
                                    wxBITMAP_TYPE_PNG));
        EXPECT_TRUE(segments.SaveFile(wxString::FromUTF8((dir / ("paint-segment-lines" + suffix)).string()),
                                      wxBITMAP_TYPE_PNG));
        EXPECT_TRUE(keptAgain.SaveFile(wxString::FromUTF8((dir / ("paint-kept-text" + suffix)).string()),
                                       wxBITMAP_TYPE_PNG));
        EXPECT_TRUE(toolkitText.SaveFile(wxString::FromUTF8((dir / ("paint-toolkit-text" + suffix)).string()),
                                         wxBITMAP_TYPE_PNG));
        EXPECT_TRUE(joined.SaveFile(wxString::FromUTF8((dir / ("paint-direct-strokes" + suffix)).string()),
                                    wxBITMAP_TYPE_PNG));
        EXPECT_TRUE(toolkitStrokes.SaveFile(
            wxString::FromUTF8((dir / ("paint-toolkit-strokes" + suffix)).string()), wxBITMAP_TYPE_PNG));
        auto same = [](const wxImage& a, const wxImage& b, int x, int y) {
            return a.GetRed(x, y) == b.GetRed(x, y) && a.GetGreen(x, y) == b.GetGreen(x, y) &&
                   a.GetBlue(x, y) == b.GetBlue(x, y);
        };
        long painted = 0, differing = 0, heldBackDiffering = 0, keptTextDiffering = 0, directDiffering = 0,
             keptStrokesDiffering = 0;
        for (int y = 0; y < joined.GetHeight(); ++y)
            for (int x = 0; x < joined.GetWidth(); ++x) {
                if (!IsWhite(joined, x, y) || !IsWhite(segments, x, y)) ++painted;
                if (!same(joined, segments, x, y)) ++differing;
                if (!same(joined, callByCall, x, y)) ++heldBackDiffering;
                if (!same(joined, toolkitText, x, y) || !same(keptAgain, toolkitText, x, y)) ++keptTextDiffering;
                if (!same(joined, toolkitStrokes, x, y)) ++directDiffering;
                if (!same(keptStrokes, unkeptStrokes, x, y) || !same(movedKept, movedUnkept, x, y) ||
                    !same(joined, unkeptStrokes, x, y) || !same(partKept, partUnkept, x, y))
                    ++keptStrokesDiffering;
            }
        EXPECT_GT(painted, c.layers ? 20000 : 5000);
        EXPECT_EQ(heldBackDiffering, 0) << "held-back lines against the same lines drawn call by call";
        EXPECT_EQ(keptTextDiffering, 0) << "kept text layouts against the toolkit's own text";
        EXPECT_EQ(directDiffering, 0) << "lines stroked on the cairo context against the toolkit's own paths";
        EXPECT_EQ(keptStrokesDiffering, 0) << "lines from their kept pixels against the lines stroked";
        EXPECT_LT(differing * 1000, painted) << differing << " of " << painted << " painted pixels differ";
        if (!c.name[0]) {
            RecordProperty("differing_pixels", static_cast<int>(differing));
            RecordProperty("painted_pixels", static_cast<int>(painted));
        }
        std::printf("%s: of %ld painted pixels, %ld differ from the segments, %ld from the lines drawn call by call, "
                    "%ld from the toolkit's own text, %ld from the toolkit's own paths\n",
                    c.name[0] ? c.name : "whole area", painted, differing, heldBackDiffering, keptTextDiffering,
                    directDiffering);
    }
}

// A context without a graphics context (the PostScript printer's, a picture
// file's) draws the circles held with the lines as well: an end marker's
// circle shows in the file.
TEST(WxCanvasTest, CirclesShowWhereTheContextHasNoGraphicsContext) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pendrix-wxcanvas-svg";
    std::filesystem::create_directories(dir);
    auto paths = [&](bool circle) {
        const std::filesystem::path file = dir / (circle ? "circle.svg" : "line.svg");
        {
            wxSVGFileDC dc(wxString::FromUTF8(file.string()), 300, 300);
            EXPECT_EQ(dc.GetGraphicsContext(), nullptr);
            CWxCanvas canvas(dc, Mapping::Metric(96, 1.0));
            canvas.SelectPen(Pen{PenStyle::Solid, 0, 0});
            canvas.MoveTo(CPoint(100, -600));
            canvas.LineTo(CPoint(600, -600));
            if (circle) canvas.Arc(CRect(100, -100, 300, -300), CPoint(300, -200), CPoint(300, -200));
        }
        std::FILE* f = std::fopen(file.string().c_str(), "rb");
        EXPECT_NE(f, nullptr) << file;
        std::string text;
        if (f) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                text.append(buffer, n);
            std::fclose(f);
        }
        int count = 0;
        for (size_t at = text.find("<path"); at != std::string::npos; at = text.find("<path", at + 1))
            ++count;
        return count;
    };
    const int withoutCircle = paths(false), withCircle = paths(true);
    EXPECT_GT(withCircle, withoutCircle) << "the circle is written";
    std::filesystem::remove_all(dir);
}

// The pixels of the picture that differ from those of any of the others;
// painted counts those that are not white.
long DifferingPixels(const wxImage& picture, std::initializer_list<const wxImage*> others, long& painted) {
    long differing = 0;
    painted = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            if (!IsWhite(picture, x, y)) ++painted;
            for (const wxImage* other : others)
                if (picture.GetRed(x, y) != other->GetRed(x, y) || picture.GetGreen(x, y) != other->GetGreen(x, y) ||
                    picture.GetBlue(x, y) != other->GetBlue(x, y)) {
                    ++differing;
                    break;
                }
        }
    return differing;
}

// The circles held with the lines are stroked from paths kept between
// paintings: the first painting, which builds them, the next one, which
// takes them as kept, and the toolkit stroking its own paths give the same
// pixels, for circles of many sizes and pens, apart and overlapping.
TEST(WxCanvasTest, KeptCirclePathsDrawAsTheToolkitBuildsThem) {
    auto paint = [](bool direct) {
        Offscreen o;
        {
            const Mapping m = Mapping::Metric(96, 1.0);
            CWxCanvas canvas(o.dc, m);
            canvas.SetDirectStrokes(direct);
            for (int k = 0; k < 120; ++k) {
                const int widths[] = {0, 3, 8, 13};
                canvas.SelectPen(Pen{PenStyle::Solid, widths[k % 4], k % 3 ? 0 : MakeRGB(216, 19, 130)});
                const CPoint c = m.DPtoLP(CPoint(20 + (k * 37) % 260, 20 + (k * 53) % 260));
                const int r = m.PixelsToLogical(1 + (k * 7) % 23);
                canvas.Arc(CRect(c.x - r, c.y + r, c.x + r, c.y - r), CPoint(c.x + r, c.y), CPoint(c.x + r, c.y));
            }
        }
        return o.Image();
    };
    const wxImage first = paint(true), again = paint(true), toolkit = paint(false);
    long painted = 0;
    const long differing = DifferingPixels(first, {&again, &toolkit}, painted);
    EXPECT_GT(painted, 5000);
    EXPECT_EQ(differing, 0) << "of " << painted << " painted pixels";
}

// Polygons of a solid brush without a pen, held among lines, are filled on
// the cairo context as the toolkit fills them: convex, concave and crossing
// themselves (the even-odd rule), over and under lines, to the pixel the
// toolkit's own and those drawn when they come.
TEST(WxCanvasTest, SolidFillsWithoutAPenFillAsTheToolkitFillsThem) {
    enum class Filling { Direct, Toolkit, AsTheyCome };
    auto paint = [](Filling filling) {
        Offscreen o;
        {
            const Mapping m = Mapping::Metric(96, 1.0);
            CWxCanvas canvas(o.dc, m);
            canvas.SetDirectStrokes(filling != Filling::Toolkit);
            canvas.SetHeldDrawings(filling != Filling::AsTheyCome);
            for (int k = 0; k < 60; ++k) {
                canvas.SelectPen(Pen{PenStyle::Solid, k % 2 ? 0 : 8, k % 3 ? 0 : MakeRGB(216, 19, 130)});
                const CPoint a = m.DPtoLP(CPoint((k * 41) % 280, (k * 29) % 280));
                const CPoint b = m.DPtoLP(CPoint((k * 67 + 90) % 290, (k * 13 + 40) % 290));
                canvas.MoveTo(a);
                canvas.LineTo(b);
                canvas.SelectPen(Pen{PenStyle::Null, 0, 0});
                canvas.SelectBrush(Brush{BrushStyle::Solid, k % 2 ? MakeRGB(230, 230, 230) : MakeRGB(105, 135, 242)});
                std::vector<CPoint> points;
                const int corners = 3 + k % 5;
                for (int c = 0; c < corners; ++c)
                    points.push_back(m.DPtoLP(CPoint((k * 31 + c * 97) % 300, (k * 17 + c * c * 53) % 300)));
                if (k % 4 == 0) points.push_back(points.front());
                canvas.Polygon(points);
            }
        }
        return o.Image();
    };
    const wxImage direct = paint(Filling::Direct), toolkit = paint(Filling::Toolkit),
                  asTheyCome = paint(Filling::AsTheyCome);
    long painted = 0;
    const long differing = DifferingPixels(direct, {&toolkit, &asTheyCome}, painted);
    EXPECT_GT(painted, 20000);
    EXPECT_EQ(differing, 0) << "of " << painted << " painted pixels";
}

// Text extents of the screen's contexts are kept between paintings: each is
// what the context itself measures, for every font and text.
TEST(WxCanvasTest, KeptTextExtentsAreTheContextsOwn) {
    Offscreen o;
    const Mapping mapping = Mapping::Metric(96, 0.5);
    struct Case {
        int height, weight;
        const char* text;
    };
    const Case cases[] = {{40, 400, "7f3a9c10"}, {40, 700, "7f3a9c10"}, {80, 400, "7f3a9c10"},
                          {40, 400, "Region"},   {40, 400, ""},         {30, 400, "Line Line"}};
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            CWxCanvas canvas(o.dc, mapping);
            Font font;
            font.height = c.height;
            font.weight = c.weight;
            canvas.SelectFont(font);
            const CSize kept = canvas.GetTextExtent(c.text);
            // The context's own measure with the font the canvas draws with.
            canvas.TextOut(CPoint(0, 0), "x");
            const wxSize px = o.dc.GetTextExtent(wxString::FromUTF8(c.text));
            const CSize logical = mapping.DPtoLP(CSize(px.x, px.y));
            EXPECT_EQ(kept, CSize(std::abs(logical.cx), std::abs(logical.cy)))
                << c.text << " at " << c.height << "/" << c.weight << ", round " << round;
        }
}

// The relations' buffers, kept as a picture between paintings of the back
// buffer, give the pixels of the buffers drawn in every painting: with every
// display switch on, at three zooms, when the picture is made and when it is
// shown again. A part of the frame painted through the picture gets the
// whole frame's pixels there. A change of the buffers makes another picture.
TEST(WxCanvasTest, KeptBufferPictureGivesThePixelsOfTheBuffersDrawn) {
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    DrawAnalysedMixedSketch(doc, 40);
    ASSERT_TRUE(RunDocumentCommand(doc, CmdUpdateRelations));
    Clock::SetFixedUtc(std::nullopt);
    size_t buffers = 0;
    for (CSRelation* r : doc.Network().AllRelations())
        if (auto* bin = dynamic_cast<CSBinRelation*>(r)) buffers += !bin->m_WorkRegionA.IsEmpty();
    ASSERT_GT(buffers, 100u);
    struct View : CSketchViewState {} view;
    view.m_ShowDebugInfo = view.m_ShowKernels = view.m_ShowObjectInfo = 1;
    view.m_ShowSegments = view.m_ShowInnerParts = view.m_ShowVoronoi = view.m_ShowBuffers = 1;
    const std::filesystem::path dir = PENDRIX_SCREENSHOTS;
    std::filesystem::create_directories(dir);
    const wxRect part(310, 170, 420, 530);
    CWxLayerPicture picture;
    int drawn = 0;
    for (const double zoom : {0.27, 1.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        view.m_Zoom = zoom;
        const Mapping mapping = SketchMapping(CSize(96, 96), doc.Sketch().DocSize(), zoom);
        auto paint = [&](CSketchViewState& shown, bool kept, bool inPart) {
            wxBitmap bitmap(1280, 1024, 24);
            {
                wxMemoryDC dc(bitmap);
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                if (inPart) dc.SetClippingRegion(part);
                CWxCanvas canvas(dc, mapping);
                CSketchPainter painter;
                if (kept) painter.m_BufferPicture = &picture;
                painter.Paint(canvas, doc, shown, CRect(0, 0, 0, 0));
            }
            return bitmap.ConvertToImage();
        };
        // The buffers alone, for the part.
        View buffersOnly;
        buffersOnly.m_Zoom = zoom;
        buffersOnly.m_ShowStrokes = buffersOnly.m_ShowText = 0;
        buffersOnly.m_ShowBuffers = 1;
        const wxImage whole = paint(view, false, false);
        const wxImage wholeBuffers = paint(buffersOnly, false, false);
        const wxImage directPart = paint(buffersOnly, false, true);
        // The picture made for a part, shown again for it, then for the
        // whole frame with every layer.
        const wxImage keptPart = paint(buffersOnly, true, true);
        EXPECT_EQ(picture.TimesDrawn(), ++drawn) << "made for the mapping";
        const wxImage keptPartAgain = paint(buffersOnly, true, true);
        const wxImage keptWhole = paint(view, true, false);
        EXPECT_EQ(picture.TimesDrawn(), drawn) << "shown again as it is";
        long painted = 0, differWhole = 0, differPart = 0, directPartEdge = 0;
        for (int y = 0; y < whole.GetHeight(); ++y)
            for (int x = 0; x < whole.GetWidth(); ++x) {
                if (!IsWhite(whole, x, y)) ++painted;
                if (PixelAt(keptWhole, x, y) != PixelAt(whole, x, y)) ++differWhole;
                const wxColour expected =
                    part.Contains(x, y) ? PixelAt(wholeBuffers, x, y) : wxColour(255, 255, 255);
                if (PixelAt(keptPart, x, y) != expected || PixelAt(keptPartAgain, x, y) != expected) ++differPart;
                if (PixelAt(directPart, x, y) != expected) ++directPartEdge;
            }
        EXPECT_GT(painted, 50000);
        EXPECT_EQ(differWhole, 0) << "of " << painted << " painted pixels, the whole frame";
        EXPECT_EQ(differPart, 0) << "the part against the whole frame's buffers there";
        // Lines drawn through a clip may end otherwise at its edge.
        std::printf("zoom %g: of %ld painted pixels, the buffers' picture changes none; the buffers drawn "
                    "through a clip differ from the whole frame's in %ld there\n",
                    zoom, painted, directPartEdge);
        if (zoom == 1.0)
            EXPECT_TRUE(keptWhole.SaveFile(wxString::FromUTF8((dir / "paint-kept-buffers.png").string()),
                                           wxBITMAP_TYPE_PNG));
    }
    // Another buffer is another picture.
    const uint64_t before = CSketchPainter::RelationBuffersKey(doc.Network().AllRelations());
    for (CSRelation* r : doc.Network().AllRelations())
        if (auto* bin = dynamic_cast<CSBinRelation*>(r); bin && !bin->m_WorkRegionA.IsEmpty()) {
            bin->m_WorkRegionA.AddPoint(CPoint(10, -10));
            break;
        }
    EXPECT_NE(CSketchPainter::RelationBuffersKey(doc.Network().AllRelations()), before);
    EXPECT_NE(CSketchPainter::RelationBuffersKey(doc.Network().AllRelations(), 10),
              CSketchPainter::RelationBuffersKey(doc.Network().AllRelations()))
        << "the buffers of fewer relations";
}

} // namespace

