// The background image of a sketch and the sketch-wide utilities.
#include "document/BackgroundImage.h"

#include <gtest/gtest.h>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Messages.h"
#include "presentation/SketchPainter.h"
#include "support/DocTestSupport.h"
#include "support/ImageFiles.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

namespace {

TEST(PlaceBackgroundImage, CentredOrFittedToTheDocument) {
    struct Case {
        const char* name;
        int widthPx, heightPx, sx, sy, docX, docY;
        ImagePlacement expected;
    };
    const Case cases[] = {
        {"smaller: keeps its size, centred",
         200,
         100,
         2000,
         1000,
         10000,
         10000,
         {4000, -4500, 200, 100, 2000, -1000}},
        {"odd sizes round toward zero", 33, 17, 333, 177, 10000, 10000, {4834, -4912, 33, 17, 333, -177}},
        {"wider: fills the width", 2500, 500, 25000, 5000, 10000, 10000, {0, -4000, 2500, 500, 10000, -2000}},
        {"taller: fills the height",
         300,
         2400,
         3000,
         24000,
         10000,
         10000,
         {4375, 0, 300, 2400, 1250, -10000}},
        {"larger both ways, wider by more",
         4000,
         1500,
         40000,
         15000,
         10000,
         10000,
         {0, -3125, 4000, 1500, 10000, -3750}},
        {"larger both ways by the same whole factor: the height",
         1500,
         1200,
         15000,
         12000,
         10000,
         10000,
         {-1249, 0, 1500, 1200, 12500, -10000}},
        {"as wide as the document",
         1000,
         500,
         10000,
         5000,
         10000,
         10000,
         {0, -2500, 1000, 500, 10000, -5000}},
        {"a document that is not square",
         200,
         100,
         2000,
         1000,
         8000,
         6000,
         {3000, -2500, 200, 100, 2000, -1000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBackgroundImage(c.widthPx, c.heightPx, c.sx, c.sy, c.docX, c.docY), c.expected)
            << c.name;
}

class BackgroundImageTest : public testing::Test {
protected:
    ScopedAppFolder app;
    ScopedMessageCapture messages;
    TempFolder folder{CurrentTestFolderName("pendrix-background-")};
    FakeViews views;
    CPendrixDoc doc;
    StrokeSynth synth{5};

    BackgroundImageTest() { doc.AttachViews(&views); }
    ~BackgroundImageTest() override { doc.AttachViews(nullptr); }

    std::string Bmp(const std::string& name, int width, int height, uint32_t rgb = 0x336699) {
        BmpSpec spec;
        spec.width = width;
        spec.height = height;
        spec.pixel = [rgb](int, int) { return rgb; };
        const std::string path = (folder.Path() / name).string();
        WriteBytes(path, MakeBmpFile(spec));
        return path;
    }
    std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (folder.Path() / name).string();
        WriteBytes(path, bytes);
        return path;
    }
    uint32_t BackgroundPixel(int x, int y) const {
        const PackedImage& p = *doc.m_pBackgroundImage->GetDib();
        std::span<const uint8_t> dib(p.data() + 14, p.size() - 14);
        DibLayout layout;
        EXPECT_TRUE(ReadDibLayout(dib, layout));
        PaletteEntry c;
        EXPECT_TRUE(GetDibPixel(dib, layout, x, y, c));
        return (static_cast<uint32_t>(c.red) << 16) | (c.green << 8) | c.blue;
    }
};

// 200 x 100 pixels at 10 logical units a pixel, centred in the document.
TEST_F(BackgroundImageTest, LoadedAndPlacedAtTheViewsMapping) {
    ASSERT_EQ(doc.LoadImage(Bmp("map.bmp", 200, 100)), 1);
    EXPECT_EQ(doc.m_ImagePlacement, (ImagePlacement{4000, -4500, 200, 100, 2000, -1000}));
    EXPECT_EQ(views.backgroundFlag, 1);
    ASSERT_NE(doc.m_pBackgroundImage, nullptr);
    EXPECT_EQ(doc.m_pBackgroundImage->GetWidth(), 200);
    EXPECT_TRUE(messages.Texts().empty());

    // At 40 units a pixel the same image is larger than the document.
    views.mapping.windowExt = CSize(40, 40);
    ASSERT_EQ(doc.LoadImage(Bmp("big.bmp", 400, 100)), 1);
    EXPECT_EQ(doc.m_ImagePlacement, (ImagePlacement{0, -3750, 400, 100, 10000, -2500}));
}

TEST_F(BackgroundImageTest, EmptyNameFreesThePreviousImage) {
    ASSERT_EQ(doc.LoadImage(Bmp("map.bmp", 20, 10)), 1);
    EXPECT_EQ(doc.LoadImage(""), 0);
    EXPECT_EQ(doc.m_pBackgroundImage, nullptr);
    EXPECT_EQ(doc.m_ImagePlacement, ImagePlacement{});
    EXPECT_EQ(views.backgroundFlag, 0);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(BackgroundImageTest, WithoutASketchViewTheImageGoes) {
    views.hasSketchView = false;
    EXPECT_EQ(doc.LoadImage(Bmp("map.bmp", 20, 10)), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Error in CPendrixDoc::LoadImage()\n View ptr is NULL");
    EXPECT_EQ(doc.m_pBackgroundImage, nullptr);
    EXPECT_EQ(doc.m_ImagePlacement, ImagePlacement{});
}

// Files that are no usable image: the loader's error code and a message
// that names it; the image that failed stays attached (the view does not
// try again at every repaint), and nothing is placed.
TEST_F(BackgroundImageTest, BadImageFilesGiveTheirCodeAndAMessage) {
    BmpSpec good;
    std::vector<uint8_t> bmp = MakeBmpFile(good);
    struct Case {
        const char* name;
        std::string path;
        int error;
    };
    const Case cases[] = {
        {"missing", (folder.Path() / "missing.bmp").string(), PicErrNoFile},
        {"empty", File("empty.bmp", {}), PicErrEmpty},
        {"truncated", File("cut.bmp", std::vector<uint8_t>(bmp.begin(), bmp.end() - 5)), PicErrTruncated},
        {"30000 x 30000 pixels", File("huge.bmp", MakeBmpHeader(30000, 30000, 24)), PicErrTooLarge},
        {"a png named bmp", File("png.bmp", MakePngHeader(20, 10)), PicErrFormat},
        {"a type no loader knows", File("notes.xyz", bmp), DibErrUnknownType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        EXPECT_EQ(doc.LoadImage(c.path), 0);
        ASSERT_NE(doc.m_pBackgroundImage, nullptr);
        EXPECT_EQ(doc.m_pBackgroundImage->m_LastError, c.error);
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_NE(messages.Texts()[0].find("(error " + std::to_string(c.error) + ")"), std::string::npos)
            << messages.Texts()[0];
        EXPECT_NE(messages.Texts()[0].find(c.path), std::string::npos);
        EXPECT_EQ(doc.m_ImagePlacement[PlaceOriginX], 0);
        EXPECT_EQ(doc.m_ImagePlacement[PlaceWidthLP], 0);
        EXPECT_NE(views.backgroundFlag, 1);
    }
}

TEST_F(BackgroundImageTest, PreferencesApplyInTheirOrder) {
    CPendrixApp& settings = GetPendrixApp();
    struct Case {
        const char* name;
        int grey, brightness, reverse, colorize;
        uint32_t pixel;
    };
    // The picture is 0x336699: grey (30 x 51 + 59 x 102 + 11 x 153) / 100 = 92.
    const Case cases[] = {
        {"none", 0, 0, 0, 0, 0x336699},
        {"grey", 1, 0, 0, 0, 0x5C5C5C},
        {"brightness 150", 0, 1, 0, 0, 0x4C99E5},
        {"reversed", 0, 0, 1, 0, 0xCC9966},
        {"grey, then reversed", 1, 0, 1, 0, 0xA3A3A3},
        {"grey, brighter, reversed", 1, 1, 1, 0, 0x757575},
        {"tinted red", 0, 0, 0, 1, 0x5C0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.Settings().SK_GrayScaleChk = c.grey;
        settings.Settings().SK_BrightnessChk = c.brightness;
        settings.Settings().SK_Brightness = 150;
        settings.Settings().SK_ReverseColorChk = c.reverse;
        settings.Settings().SK_ColorizeChk = c.colorize;
        settings.Settings().SK_ColorizeColor = 0x0000FF;
        ASSERT_EQ(doc.LoadImage(Bmp("tone.bmp", 8, 4)), 1);
        EXPECT_EQ(BackgroundPixel(3, 2), c.pixel);
    }
}

TEST_F(BackgroundImageTest, ClearingTheSketchFreesTheImage) {
    ASSERT_EQ(doc.LoadImage(Bmp("map.bmp", 20, 10)), 1);
    doc.ClearSketch();
    EXPECT_EQ(doc.m_pBackgroundImage, nullptr);
    EXPECT_EQ(doc.m_ImagePlacement, ImagePlacement{});
    EXPECT_EQ(views.backgroundFlag, 0);
}

TEST_F(BackgroundImageTest, AttachmentFlagNeedsAnImageFirst) {
    CPendrixApp& settings = GetPendrixApp();
    const std::string text = File("notes.txt", {'a'});
    const std::string png = File("map.png", MakePngHeader(2, 2));
    struct Case {
        const char* name;
        std::vector<std::string> attachments;
        int flag;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"a bmp", {Bmp("a.bmp", 2, 2)}, 1},
        {"a text first", {text, Bmp("b.bmp", 2, 2)}, 0},
        {"a missing bmp", {(folder.Path() / "gone.bmp").string()}, 0},
        {"a png (no attachment image type)", {png}, 0},
    };
    for (const Case& c : cases) {
        doc.m_Attachments.assign(c.attachments.begin(), c.attachments.end());
        settings.m_AttachmentFlag = -1;
        doc.UpdateAttachmentFlag();
        EXPECT_EQ(settings.m_AttachmentFlag, c.flag) << c.name;
        EXPECT_EQ(doc.GetMainAttachment(), c.attachments.empty() ? "" : c.attachments.front()) << c.name;
    }
}

TEST_F(BackgroundImageTest, ObjectsRectAndResetOfEveryObject) {
    EXPECT_EQ(doc.GetObjectsRect({}), CRect(0, 0, 0, 0));
    auto a = doc.Sketch().NewObject();
    a->AddElement(StrokeSynth::Finished(synth.Line({100, -100}, {500, -300})));
    a->m_Rect = CRect(500, -100, 100, -300); // not normalised
    a->m_Type = ObjLine;
    a->m_TMBR.Area = 12.5;
    auto b = doc.Sketch().NewObject();
    b->AddElement(StrokeSynth::Finished(synth.Line({2000, -2000}, {2000, -2600})));
    b->m_Rect = CRect(2000, -2600, 2000, -2000); // no width
    b->m_Type = ObjRegion;
    CSObject* first = doc.Sketch().AddObject(std::move(a));
    CSObject* second = doc.Sketch().AddObject(std::move(b));
    EXPECT_EQ(doc.GetObjectsRect({first}), CRect(100, -300, 500, -100));
    EXPECT_EQ(doc.GetObjectsRect({first, second}), CRect(100, -2600, 2000, -100));

    doc.ResetAllObjects();
    for (CSObject* o : {first, second}) {
        EXPECT_EQ(o->m_Type, ObjUnclassified);
        EXPECT_EQ(o->m_TMBR.Area, 0.0);
    }
}

TEST_F(BackgroundImageTest, RotatingTheSketchTurnsEveryObjectAboutOneCentre) {
    doc.RotateSketch(90.0); // no objects: nothing to do
    auto object = [&](CPoint a, CPoint b) {
        auto o = doc.Sketch().NewObject();
        auto s = std::make_shared<CStroke>(a, b, CTimeStamp(1.0), CTimeStamp(2.0), 0, 5, 0);
        s->m_pObject = o.get();
        o->AddElement(s);
        o->m_Rect = CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        return doc.Sketch().AddObject(std::move(o));
    };
    // Rectangle of all objects (1000, -3001) to (4000, -1000): the centre
    // (2500, -2000) is truncated toward zero.
    CSObject* a = object({1000, -1000}, {2000, -1000});
    CSObject* b = object({3000, -3001}, {4000, -3001});
    auto points = [](CSObject* o) {
        std::vector<CPoint> out;
        for (const PPoint& p : o->m_StrokeList.front()->m_PointList)
            out.push_back(p.Pt());
        return out;
    };
    struct Case {
        const char* name;
        double angle;
        std::vector<CPoint> a, b;
    };
    const Case cases[] = {
        {"0 degrees leaves every point", 0.0, {{1000, -1000}, {2000, -1000}}, {{3000, -3001}, {4000, -3001}}},
        {"90 degrees counter-clockwise", 90.0, {{1500, -3500}, {1500, -2500}}, {{3501, -1500}, {3501, -500}}},
        {"and back", -90.0, {{1000, -1000}, {2000, -1000}}, {{3000, -3001}, {4000, -3001}}},
    };
    for (const Case& c : cases) {
        doc.RotateSketch(c.angle);
        EXPECT_EQ(points(a), c.a) << c.name;
        EXPECT_EQ(points(b), c.b) << c.name;
    }
}

TEST_F(BackgroundImageTest, LatestStrokeNeedsATime) {
    CSObject* object = nullptr;
    CStroke* stroke = nullptr;
    EXPECT_EQ(doc.Sketch().FindLastStroke(object, stroke), 0) << "no objects";
    auto o = doc.Sketch().NewObject();
    auto s = StrokeSynth::Finished(synth.Line({100, -100}, {300, -100}));
    StrokeSynth::SetTimes(*s, 0.0, 0.0);
    o->AddElement(s);
    doc.Sketch().AddObject(std::move(o));
    EXPECT_EQ(doc.Sketch().FindLastStroke(object, stroke), 0);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(stroke, nullptr);
}

// The sketch view paints the background before any stroke.
TEST_F(BackgroundImageTest, PainterDrawsTheBackgroundFirst) {
    ASSERT_TRUE(doc.Editor().PenUp(synth.Line({1000, -1000}, {3000, -2000})).accepted);
    synth.PauseBetweenObjects();
    ASSERT_TRUE(doc.Editor().PenUp(synth.Line({6000, -6000}, {8000, -6500})).accepted);
    doc.m_Attachments = {Bmp("map.bmp", 200, 100)};
    CSketchPainter painter;
    RecordingCanvas dc(views.mapping);

    GetSettings().SK_ShowAttachmentChk = 0;
    painter.Paint(dc, doc);
    EXPECT_EQ(dc.Count(RecordingCanvas::Op::StretchDIBits), 0u) << "attachments are not shown";
    EXPECT_EQ(doc.m_pBackgroundImage, nullptr);

    GetSettings().SK_ShowAttachmentChk = 1;
    dc.Clear();
    painter.Paint(dc, doc);
    EXPECT_EQ(painter.m_ImageLoaded, 1);
    const auto& calls = dc.Calls();
    ASSERT_FALSE(calls.empty());
    size_t image = calls.size();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].op == RecordingCanvas::Op::StretchDIBits) image = i;
    ASSERT_LT(image, calls.size());
    EXPECT_EQ(calls[image].points, (std::vector<CPoint>{{4000, -4500}, {6000, -5500}, {0, 0}, {200, 100}}));
    size_t firstStroke = calls.size();
    for (size_t i = 0; i < calls.size() && firstStroke == calls.size(); ++i)
        if (calls[i].op == RecordingCanvas::Op::Polyline) firstStroke = i;
    EXPECT_LT(image, firstStroke);
    EXPECT_EQ(dc.Count(RecordingCanvas::Op::Polyline), 2u);

    // Painting again draws the same image, without loading it again.
    const CDibImage* loaded = doc.m_pBackgroundImage.get();
    dc.Clear();
    painter.Paint(dc, doc);
    EXPECT_EQ(doc.m_pBackgroundImage.get(), loaded);
    EXPECT_EQ(dc.Count(RecordingCanvas::Op::StretchDIBits), 1u);
}

TEST_F(BackgroundImageTest, PainterLeavesOutObjectsOutsideThePaintedPart) {
    ASSERT_TRUE(doc.Editor().PenUp(synth.Line({1000, -1000}, {3000, -2000})).accepted);
    synth.PauseBetweenObjects();
    ASSERT_TRUE(doc.Editor().PenUp(synth.Line({6000, -6000}, {8000, -6500})).accepted);
    CSketchPainter painter;
    RecordingCanvas dc(views.mapping);
    dc.clipBox = CRect(5000, -7000, 9000, -5000);
    painter.Paint(dc, doc);
    EXPECT_EQ(dc.Count(RecordingCanvas::Op::Polyline), 1u);
}

// ---- the file hooks ----

TEST_F(BackgroundImageTest, SaveAndCloseQuestions) {
    EXPECT_TRUE(doc.SaveModifiedOnClose()) << "an empty sketch closes without a question";
    EXPECT_EQ(doc.OnFileSave(), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "There are no objects to store!");

    ASSERT_TRUE(doc.Editor().PenUp(synth.Line({1000, -1000}, {3000, -2000})).accepted);
    EXPECT_TRUE(doc.IsModified());
    messages.Clear();
    messages.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(doc.SaveModifiedOnClose()) << "Cancel keeps the sketch";
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts()[0], "Do you want to save this sketch?");
    EXPECT_EQ(messages.Buttons()[0], MsgButtons::SaveDiscardCancel);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 1);

    doc.SetModifiedFlag(false);
    messages.Clear();
    EXPECT_TRUE(doc.SaveModifiedOnClose()) << "saved since the last change";
    EXPECT_TRUE(messages.Texts().empty());
}

} // namespace
