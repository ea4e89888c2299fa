// The picture of the relations' buffers drawn on several threads: the parts
// drawn in runs, each on a surface of its own, and put together in order,
// give the pixels of the layer drawn in one piece.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "presentation/SketchPainter.h"
#include "presentation/SketchViewController.h"
#include "relations/Relation.h"
#include "support/SketchPen.h"
#include "views/LayerPictureWork.h"
#include "views/WxCanvas.h"
#include "views/WxLayerPicture.h"

namespace {

constexpr int Width = 1280;
constexpr int Height = 1024;

struct View : CSketchViewState {};

// The pixels of the two images that differ.
long Differing(const wxImage& a, const wxImage& b) {
    long n = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    for (long k = 0, count = static_cast<long>(a.GetWidth()) * a.GetHeight(); k < count; ++k)
        if (p[3 * k] != q[3 * k] || p[3 * k + 1] != q[3 * k + 1] || p[3 * k + 2] != q[3 * k + 2]) ++n;
    return n;
}

long NotWhite(const wxImage& image) {
    long n = 0;
    const unsigned char* p = image.GetData();
    for (long k = 0, count = static_cast<long>(image.GetWidth()) * image.GetHeight(); k < count; ++k)
        if (p[3 * k] != 255 || p[3 * k + 1] != 255 || p[3 * k + 2] != 255) ++n;
    return n;
}

// The back buffer's frame painted as the sketch window paints it with the
// mapping, with the buffers' picture given (or none).
wxImage Paint(CPendrixDoc& doc, CSketchViewState& view, CWxLayerPicture* picture, const Mapping& mapping) {
    wxBitmap bitmap(Width, Height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CWxCanvas canvas(dc, mapping);
        CSketchPainter painter;
        painter.m_BufferPicture = picture;
        painter.Paint(canvas, doc, view, CRect(0, 0, 0, 0));
    }
    return bitmap.ConvertToImage();
}

wxImage Paint(CPendrixDoc& doc, CSketchViewState& view, CWxLayerPicture* picture) {
    return Paint(doc, view, picture, SketchMapping(CSize(96, 96), doc.Sketch().DocSize(), view.m_Zoom));
}

class BufferPictureTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ScopedMessageCapture messages;
        GetSettings().m_SaveOnExit = 0;
        Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0});
        doc = new CPendrixDoc;
        {
            SketchPen sketch(*doc, 17);
            sketch.synth.jitter = 1;
            DrawMixedSketch(sketch, 100, 5);
            sketch.Finish();
        }
        doc->OnUpdateAllObjects();
        analysed = RunDocumentCommand(*doc, CmdUpdateRelations);
        Clock::SetFixedUtc(std::nullopt);
    }
    static void TearDownTestSuite() {
        delete doc;
        doc = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(analysed);
        view.m_ShowDebugInfo = view.m_ShowKernels = view.m_ShowObjectInfo = 1;
        view.m_ShowSegments = view.m_ShowInnerParts = view.m_ShowVoronoi = view.m_ShowBuffers = 1;
    }
    static CPendrixDoc* doc;
    static bool analysed;
    View view;
};

CPendrixDoc* BufferPictureTest::doc = nullptr;
bool BufferPictureTest::analysed = false;

// With every display switch on, at three zooms, the picture drawn on 1, 3
// and 8 threads gives the frame the buffers drawn in one piece give, when
// it is made and when it is shown again.
TEST_F(BufferPictureTest, PicturesDrawnOnThreadsGiveThePixelsOfOnePiece) {
    size_t outlines = 0;
    for (CSRelation* r : doc->Network().AllRelations())
        if (auto* bin = dynamic_cast<CSBinRelation*>(r))
            outlines += !bin->m_WorkRegionA.IsEmpty() + !bin->m_WorkRegionB.IsEmpty();
    ASSERT_GT(outlines, 5000u);
    const std::filesystem::path dir = PENDRIX_SCREENSHOTS;
    std::filesystem::create_directories(dir);
    for (const double zoom : {0.27, 1.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        view.m_Zoom = zoom;
        const wxImage onePiece = Paint(*doc, view, nullptr);
        View buffersOnly;
        buffersOnly.m_Zoom = zoom;
        buffersOnly.m_ShowStrokes = buffersOnly.m_ShowText = 0;
        buffersOnly.m_ShowBuffers = 1;
        const wxImage buffers = Paint(*doc, buffersOnly, nullptr);
        const long painted = NotWhite(buffers);
        EXPECT_GT(painted, 50000) << "the buffers cover much of the frame";
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            CWxLayerPicture picture;
            picture.SetThreads(threads);
            const wxImage made = Paint(*doc, view, &picture);
            EXPECT_EQ(picture.TimesDrawn(), 1);
            EXPECT_EQ(picture.ThreadsUsed(), static_cast<unsigned>(threads));
            const wxImage shown = Paint(*doc, view, &picture);
            EXPECT_EQ(picture.TimesDrawn(), 1) << "shown again as it is";
            EXPECT_EQ(Differing(made, onePiece), 0) << "of " << painted << " pixels of the buffers";
            EXPECT_EQ(Differing(shown, onePiece), 0);
            const wxImage madeBuffers = Paint(*doc, buffersOnly, &picture);
            EXPECT_EQ(picture.TimesDrawn(), 1) << "the same buffers under other layers";
            EXPECT_EQ(Differing(madeBuffers, buffers), 0) << "the buffers alone";
            if (threads == 8 && zoom == 0.27) {
                EXPECT_TRUE(made.SaveFile(wxString::FromUTF8((dir / "buffers-on-threads.png").string()),
                                          wxBITMAP_TYPE_PNG));
            }
        }
        std::printf("zoom %g: %ld pixels of the buffers, the same on 1, 3 and 8 threads\n", zoom, painted);
    }
}

// A change of the mapping or of the buffers makes a new picture, with the
// pixels of the new buffers.
TEST_F(BufferPictureTest, AChangeOfTheBuffersOrTheMappingMakesANewPicture) {
    CWxLayerPicture picture;
    picture.SetThreads(3);
    view.m_Zoom = 1.0;
    Paint(*doc, view, &picture);
    EXPECT_EQ(picture.TimesDrawn(), 1);
    view.m_Zoom = 1.1;
    const wxImage zoomed = Paint(*doc, view, &picture);
    EXPECT_EQ(picture.TimesDrawn(), 2) << "another mapping";
    EXPECT_EQ(Differing(zoomed, Paint(*doc, view, nullptr)), 0);
    view.m_Zoom = 1.0;
    Paint(*doc, view, &picture);
    EXPECT_EQ(picture.TimesDrawn(), 3);
    // A buffer moved on the screen.
    CClosenessBuffer* changed = nullptr;
    for (CSRelation* r : doc->Network().AllRelations())
        if (auto* bin = dynamic_cast<CSBinRelation*>(r); bin && bin->m_WorkRegionA.GetCount() > 4) {
            changed = &bin->m_WorkRegionA;
            break;
        }
    ASSERT_NE(changed, nullptr);
    const std::vector<CPoint> before(changed->GetPoints().begin(), changed->GetPoints().end());
    changed->Clear();
    for (const CPoint& p : before)
        changed->AddPoint(CPoint(p.x + 400, p.y - 400));
    const wxImage moved = Paint(*doc, view, &picture);
    EXPECT_EQ(picture.TimesDrawn(), 4) << "other buffers";
    const wxImage expected = Paint(*doc, view, nullptr);
    EXPECT_EQ(Differing(moved, expected), 0);
    changed->Clear();
    for (const CPoint& p : before)
        changed->AddPoint(p);
    Paint(*doc, view, &picture);
    EXPECT_EQ(picture.TimesDrawn(), 5) << "the buffers as they were";
    EXPECT_GT(Differing(moved, Paint(*doc, view, nullptr)), 0) << "the move showed";
}

// Told whom to call when it is done, the painting does not wait for a
// picture: it shows none, or, scrolled, panned or zoomed, the last one
// where the window put it, until a later painting shows the new one; a picture given up for
// another (the buffers changed while it was drawn) is never shown, nor
// called about. The pixels at the end are those of one frame drawn whole.
TEST_F(BufferPictureTest, APictureNotWaitedForIsShownByTheNextPaintingWithThePixelsOfOnePiece) {
    CWxLayerPicture picture;
    std::atomic<int> calls{0};
    picture.SetWhenDrawn([&calls] { ++calls; }, std::chrono::steady_clock::duration::zero());
    picture.SetThreads(4);
    // The buffers alone, so that the painting comes to them soon.
    view.m_ShowDebugInfo = view.m_ShowKernels = view.m_ShowObjectInfo = 0;
    view.m_ShowSegments = view.m_ShowInnerParts = view.m_ShowVoronoi = 0;
    view.m_Zoom = 0.27;
    Mapping mapping = SketchMapping(CSize(96, 96), doc->Sketch().DocSize(), view.m_Zoom);
    view.m_ShowBuffers = 0;
    const wxImage without = Paint(*doc, view, nullptr, mapping);
    view.m_ShowBuffers = 1;
    const wxImage first = Paint(*doc, view, &picture, mapping);
    std::printf("the new picture was %s the painting\n", picture.Pending() ? "done after" : "done within");
    if (picture.Pending()) {
        EXPECT_TRUE(picture.NotYetShown());
        EXPECT_EQ(Differing(first, without), 0) << "no buffers until the picture is done";
    }
    picture.WaitUntilDrawn();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(Differing(Paint(*doc, view, &picture, mapping), Paint(*doc, view, nullptr, mapping)), 0);
    EXPECT_FALSE(picture.Pending());
    EXPECT_FALSE(picture.NotYetShown());
    EXPECT_EQ(picture.TimesDrawn(), 1);

    // Scrolled: until the moved picture is done, the last one moved with
    // the scroll.
    const Mapping before = mapping;
    mapping.viewportOrg.y -= 250;
    const wxImage scrolled = Paint(*doc, view, &picture, mapping);
    std::printf("the moved picture was %s the painting\n", picture.Pending() ? "done after" : "done within");
    if (picture.Pending()) {
        const wxImage old = Paint(*doc, view, nullptr, before);
        long inside = 0, differing = 0;
        // Away from the strips that come into view, the old pixels 250
        // rows lower.
        for (int y = 100; y < Height - 300; ++y)
            for (int x = 0; x < Width; ++x) {
                const unsigned char* a = scrolled.GetData() + 3 * (static_cast<long>(y) * Width + x);
                const unsigned char* b = old.GetData() + 3 * (static_cast<long>(y + 250) * Width + x);
                ++inside;
                if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++differing;
            }
        EXPECT_EQ(differing, 0) << "the old picture where the scroll put it, of " << inside;
    }
    picture.WaitUntilDrawn();
    EXPECT_EQ(Differing(Paint(*doc, view, &picture, mapping), Paint(*doc, view, nullptr, mapping)), 0);
    EXPECT_EQ(picture.TimesMoved(), 1);

    // Panned by part of a pixel: until the new picture is done, the last
    // one to the nearest pixel, not none.
    auto magenta = [](const wxImage& image) {
        long n = 0;
        const unsigned char* p = image.GetData();
        for (long k = 0, count = static_cast<long>(image.GetWidth()) * image.GetHeight(); k < count; ++k)
            if (p[3 * k] == 216 && p[3 * k + 1] == 19 && p[3 * k + 2] == 130) ++n;
        return n;
    };
    const long shown = magenta(Paint(*doc, view, &picture, mapping));
    ASSERT_GT(shown, 1000);
    mapping.windowOrg.x += 17;
    const wxImage panned = Paint(*doc, view, &picture, mapping);
    std::printf("the panned picture was %s the painting\n", picture.Pending() ? "done after" : "done within");
    EXPECT_GT(magenta(panned), shown / 2);
    picture.WaitUntilDrawn();
    EXPECT_EQ(Differing(Paint(*doc, view, &picture, mapping), Paint(*doc, view, nullptr, mapping)), 0);

    // Zoomed: until the new picture is done, the last one scaled, not none.
    view.m_Zoom = 0.3;
    mapping = SketchMapping(CSize(96, 96), doc->Sketch().DocSize(), view.m_Zoom);
    const wxImage zoomed = Paint(*doc, view, &picture, mapping);
    std::printf("the zoomed picture was %s the painting\n", picture.Pending() ? "done after" : "done within");
    EXPECT_GT(magenta(zoomed), shown / 2);
    picture.WaitUntilDrawn();
    EXPECT_EQ(Differing(Paint(*doc, view, &picture, mapping), Paint(*doc, view, nullptr, mapping)), 0);

    // The buffers change while the picture is drawn: that one is given up.
    const int drawn = picture.TimesDrawn();
    picture.Invalidate();
    Paint(*doc, view, &picture, mapping);
    CClosenessBuffer* changed = nullptr;
    for (CSRelation* r : doc->Network().AllRelations())
        if (auto* bin = dynamic_cast<CSBinRelation*>(r); bin && bin->m_WorkRegionB.GetCount() > 4) {
            changed = &bin->m_WorkRegionB;
            break;
        }
    ASSERT_NE(changed, nullptr);
    const std::vector<CPoint> points(changed->GetPoints().begin(), changed->GetPoints().end());
    changed->Clear();
    for (const CPoint& p : points)
        changed->AddPoint(CPoint(p.x - 700, p.y + 300));
    Paint(*doc, view, &picture, mapping);
    picture.WaitUntilDrawn();
    const wxImage changedFrame = Paint(*doc, view, &picture, mapping);
    EXPECT_EQ(Differing(changedFrame, Paint(*doc, view, nullptr, mapping)), 0);
    EXPECT_LE(picture.TimesDrawn(), drawn + 2);
    changed->Clear();
    for (const CPoint& p : points)
        changed->AddPoint(p);
}

// Scrolled by whole pixels, across and down, either way, a little and much,
// the picture is moved and what comes into view drawn, with the pixels of
// a new picture; moved back, too. A pan of the window origin by a whole
// number of pixels is moved as well, one by a fraction of a pixel drawn
// anew.
TEST_F(BufferPictureTest, AScrolledPictureIsMovedWithThePixelsOfANewOne) {
    const std::filesystem::path dir = PENDRIX_SCREENSHOTS;
    std::filesystem::create_directories(dir);
    for (const double zoom : {0.27, 1.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        view.m_Zoom = zoom;
        Mapping mapping = SketchMapping(CSize(96, 96), doc->Sketch().DocSize(), zoom);
        mapping.viewportOrg = CPoint(-120, -90);
        CWxLayerPicture picture;
        picture.SetThreads(3);
        Paint(*doc, view, &picture, mapping);
        ASSERT_EQ(picture.TimesDrawn(), 1);
        int moves = 0;
        for (const CPoint step : {CPoint(40, 0), CPoint(-40, 0), CPoint(0, 40), CPoint(0, -40), CPoint(1, 0),
                                  CPoint(0, -1), CPoint(-7, 13), CPoint(25, -31), CPoint(-300, 0), CPoint(0, 250),
                                  CPoint(3, 3), CPoint(-1, -1)}) {
            SCOPED_TRACE(testing::Message() << "scrolled by " << step.x << ", " << step.y);
            mapping.viewportOrg = CPoint(mapping.viewportOrg.x - step.x, mapping.viewportOrg.y - step.y);
            const wxImage moved = Paint(*doc, view, &picture, mapping);
            EXPECT_EQ(picture.TimesMoved(), ++moves);
            EXPECT_EQ(picture.TimesDrawn(), 1) << "moved, not drawn anew";
            const wxImage expected = Paint(*doc, view, nullptr, mapping);
            EXPECT_EQ(Differing(moved, expected), 0);
            EXPECT_GT(NotWhite(expected), 50000);
            if (zoom == 1.0 && step == CPoint(25, -31)) {
                EXPECT_TRUE(moved.SaveFile(wxString::FromUTF8((dir / "buffers-scrolled.png").string()),
                                           wxBITMAP_TYPE_PNG));
            }
        }
        // A scroll by most of the window is a new picture.
        mapping.viewportOrg.y -= 900;
        EXPECT_EQ(Differing(Paint(*doc, view, &picture, mapping), Paint(*doc, view, nullptr, mapping)), 0);
        EXPECT_EQ(picture.TimesDrawn(), 2);
        EXPECT_EQ(picture.TimesMoved(), moves);
        // The window origin moved by logical units: the picture moves when
        // every point of the buffers comes a whole number of pixels away,
        // the same for all (the rounding puts a point that falls on half a
        // pixel between the two origins otherwise), and is drawn anew
        // when not.
        const int32_t w = std::abs(mapping.windowExt.cx), v = std::abs(mapping.viewportExt.cx);
        const int32_t whole = w / std::gcd(w, v);
        for (const int32_t pan : {whole, -whole, 3 * whole, whole / 2 + 1}) {
            SCOPED_TRACE(testing::Message() << "panned by " << pan << " units of " << w << " to " << v << " pixels");
            const int before = picture.TimesMoved();
            Mapping panned = mapping;
            panned.windowOrg.x += pan;
            const int shift = panned.LPtoDP(CPoint(0, 0)).x - mapping.LPtoDP(CPoint(0, 0)).x;
            bool exact = static_cast<int64_t>(pan) * v % w == 0 && std::abs(shift) < Width / 3;
            for (CSRelation* r : doc->Network().AllRelations())
                if (auto* bin = dynamic_cast<CSBinRelation*>(r))
                    for (const CClosenessBuffer* buffer : {&bin->m_WorkRegionA, &bin->m_WorkRegionB})
                        for (const CPoint& p : buffer->GetPoints())
                            exact = exact && panned.LPtoDP(p).x == mapping.LPtoDP(p).x + shift;
            mapping = panned;
            const wxImage shown = Paint(*doc, view, &picture, mapping);
            EXPECT_EQ(picture.TimesMoved(), before + (exact ? 1 : 0));
            EXPECT_EQ(Differing(shown, Paint(*doc, view, nullptr, mapping)), 0);
            std::printf("zoom %g: panned by %d units, %d pixels: %s\n", zoom, pan, shift,
                        exact ? "moved" : "drawn anew");
        }
        std::printf("zoom %g: moved %d times, drawn %d times\n", zoom, picture.TimesMoved(), picture.TimesDrawn());
    }
}

// A layer of crossing lines of two colours and three widths through the
// picture on four threads gives the pixels of the layer drawn on the
// context; one that also asks for what the threads cannot draw is drawn in
// one piece.
TEST(LayerPictureWorkTest, ALayerTheThreadsCannotDrawIsDrawnInOnePiece) {
    constexpr size_t Parts = 200;
    auto layer = [](bool rectangle) {
        return [rectangle](Canvas& dc, size_t first, size_t last) {
            for (size_t k = first; k < last; ++k) {
                const int x = static_cast<int>(k * 37 % 280), y = static_cast<int>(k * 53 % 190);
                Pen pen;
                // Pens of one pixel, of odd and of even widths.
                const int widths[] = {0, 3, 4};
                dc.CreatePen(PenStyle::Solid, widths[k % 3], k % 2 ? MakeRGB(216, 19, 130) : 0, pen);
                const Pen old = dc.SelectPen(pen);
                dc.MoveTo(CPoint(x, y));
                dc.LineTo(CPoint(x + 40, y + static_cast<int>(k % 7) * 5));
                dc.LineTo(CPoint(x + 10, y + 30));
                dc.Polyline({CPoint(x, y + 20), CPoint(x + 25, y + 2), CPoint(x + 30, y + 40)});
                if (rectangle && k == Parts / 2) dc.Rectangle(CRect(x, y, x + 20, y + 20));
                dc.SelectPen(old);
            }
        };
    };
    auto paint = [&](bool rectangle, CWxLayerPicture* picture) {
        wxBitmap bitmap(320, 240, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            CWxCanvas canvas(dc, Mapping::Identity());
            if (picture) {
                EXPECT_TRUE(picture->Show(canvas, rectangle ? 2 : 1, Parts, layer(rectangle)));
            } else {
                layer(rectangle)(canvas, 0, Parts);
            }
        }
        return bitmap.ConvertToImage();
    };
    for (const bool rectangle : {false, true}) {
        SCOPED_TRACE(rectangle ? "with a rectangle" : "lines alone");
        CWxLayerPicture picture;
        picture.SetThreads(4);
        const wxImage shown = paint(rectangle, &picture);
        EXPECT_EQ(picture.ThreadsUsed(), rectangle ? 1u : 4u);
        const wxImage direct = paint(rectangle, nullptr);
        EXPECT_GT(NotWhite(direct), 10000);
        EXPECT_EQ(Differing(shown, direct), 0);
    }
}

// Parts that overlap one another, drawn in runs, each part over those
// before it, whatever run it falls in: the runs put together in order give
// the pixels of one piece, for any number of runs, with as many runs as
// parts and with more threads than parts.
TEST(LayerPictureWorkTest, RunsPutTogetherInOrderGiveThePixelsOfOnePiece) {
    constexpr int W = 301, H = 207;
    constexpr size_t Parts = 40;
    auto draw = [](cairo_t* cr, size_t first, size_t last, int box[4]) {
        box[0] = box[1] = 0;
        box[2] = W;
        box[3] = H;
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cr, 3);
        for (size_t k = first; k < last; ++k) {
            const double x = static_cast<double>(k * 37 % 250), y = static_cast<double>(k * 53 % 170);
            const double colours[3][3] = {{0.85, 0.07, 0.5}, {0, 0, 0}, {0.2, 0.6, 0.1}};
            const double* c = colours[k % 3];
            cairo_set_source_rgb(cr, c[0], c[1], c[2]);
            cairo_rectangle(cr, x + 0.5, y + 0.5, 60, 45);
            if (k % 2) cairo_fill(cr);
            else cairo_stroke(cr);
        }
        return true;
    };
    unsigned runs = 0;
    std::vector<std::pair<double, double>> profile;
    auto picture = [&](size_t parts, unsigned threads) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
        if (threads == 1) {
            int box[4];
            cairo_t* cr = cairo_create(surface);
            draw(cr, 0, parts, box);
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            runs = 1;
        } else {
            CLayerRuns work(surface, parts, threads, draw, nullptr, profile);
            EXPECT_TRUE(work.Finish());
            runs = work.Runs();
            const std::vector<std::pair<double, double>> cost = work.Profile();
            if (parts > 0 && !cost.empty()) {
                EXPECT_EQ(cost.front(), std::make_pair(0.0, 0.0));
                EXPECT_EQ(cost.back().first, 1.0);
                EXPECT_DOUBLE_EQ(cost.back().second, 1.0);
            }
        }
        const unsigned char* data = cairo_image_surface_get_data(surface);
        std::vector<unsigned char> pixels(data, data + static_cast<size_t>(cairo_image_surface_get_stride(surface)) * H);
        cairo_surface_destroy(surface);
        return pixels;
    };
    const std::vector<unsigned char> onePiece = picture(Parts, 1);
    EXPECT_EQ(runs, 1u);
    for (const unsigned threads : {2u, 3u, 7u, 8u, 40u, 64u}) {
        EXPECT_EQ(picture(Parts, threads), onePiece) << threads << " threads";
        EXPECT_EQ(runs, std::min<unsigned>(threads, Parts));
    }
    // Runs cut by the cost of an earlier drawing, even where it is all in
    // a few parts, are other runs with the same pixels.
    for (const auto& cost : {std::vector<std::pair<double, double>>{{0, 0}, {0.1, 0.9}, {1, 1}},
                             std::vector<std::pair<double, double>>{{0, 0}, {0.5, 0}, {0.55, 1}, {1, 1}}}) {
        profile = cost;
        EXPECT_EQ(picture(Parts, 8), onePiece) << "cut by a cost of " << cost.size() << " points";
        EXPECT_EQ(runs, 8u);
    }
    profile.clear();
    EXPECT_EQ(picture(1, 8), picture(1, 1)) << "one part";
    EXPECT_EQ(picture(0, 8), picture(0, 1)) << "no parts";
    // A run its thread cannot draw leaves the picture undone.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    CLayerRuns work(surface, Parts, 3, [](cairo_t*, size_t first, size_t, int box[4]) {
        box[0] = box[1] = box[2] = box[3] = 0;
        return first == 0;
    });
    EXPECT_FALSE(work.Finish());
    EXPECT_FALSE(work.Finish()) << "asked again";
    cairo_surface_destroy(surface);
}

// The runs by which a picture is put over the painting (Over puts its
// opaque pixels as they are and leaves the rest) cover exactly its opaque
// pixels, where each is wholly transparent or wholly opaque; a picture with
// a pixel of another kind has none, nor has one drawn on again.
TEST(LayerPictureWorkTest, APicturesOpaqueRunsAreItsOpaquePixels) {
    constexpr int W = 211, H = 97;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 3);
    for (int k = 0; k < 30; ++k) {
        cairo_set_source_rgb(cr, k % 3 ? 0.85 : 0, 0.07 * (k % 5), 0.5);
        cairo_move_to(cr, k * 37 % 200, k * 53 % 90);
        cairo_line_to(cr, k * 71 % 210, k * 29 % 96);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    SetSurfaceDrawn(surface, 0, 0, W, H);
    ASSERT_TRUE(KeepSurfaceSpans(surface));
    const SurfaceSpans* spans = KeptSurfaceSpans(surface);
    ASSERT_NE(spans, nullptr);
    ASSERT_EQ(spans->rowStarts.size(), static_cast<size_t>(H) + 1);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    long opaque = 0, covered = 0;
    for (int y = 0; y < H; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        std::vector<bool> inRun(W, false);
        for (uint32_t k = spans->rowStarts[static_cast<size_t>(y)]; k < spans->rowStarts[static_cast<size_t>(y) + 1]; ++k)
            for (int x = spans->spans[k].first; x < spans->spans[k].second; ++x) {
                inRun[static_cast<size_t>(x)] = true;
                ++covered;
            }
        for (int x = 0; x < W; ++x) {
            EXPECT_EQ(inRun[static_cast<size_t>(x)], row[x] != 0) << x << ", " << y;
            if (row[x]) ++opaque;
        }
    }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(covered, opaque) << "no pixel in two runs";
    // Drawn on again, the picture has no runs until they are found anew.
    SetSurfaceDrawn(surface, 0, 0, W, H);
    EXPECT_EQ(KeptSurfaceSpans(surface), nullptr);
    // A pixel half transparent: no runs.
    cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 0.5);
    cairo_rectangle(cr, 5, 5, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    EXPECT_FALSE(KeepSurfaceSpans(surface));
    EXPECT_EQ(KeptSurfaceSpans(surface), nullptr);
    cairo_surface_destroy(surface);
}

} // namespace
