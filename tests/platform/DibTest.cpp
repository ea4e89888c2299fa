// The bitmap classes: CDib, CDibImage and CDibProcessor.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Dib.h"
#include "platform/DibImage.h"
#include "platform/DibProcessor.h"
#include "support/ImageFiles.h"
#include "support/TempFolder.h"

namespace {

// Entries are red, green, blue and a fourth byte left at 0. The order matters: pixel (0, 0) takes
// entry 0 and is red, pixel (1, 0) takes entry 1 and is green, and the expected colours further
// down rest on that.
const Palette kFour = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}};

// Gives 0xRRGGBB, the opposite byte order to Color, where red is 0x0000FF.
uint32_t Rgb(const PaletteEntry& c) {
    return (static_cast<uint32_t>(c.red) << 16) | (c.green << 8) | c.blue;
}

// Fixture that writes bitmap files into a folder of its own and reads pixels back from the packed
// image. GoogleTest builds a new fixture object for each test, so no images or members carry over
// from one test to the next.
class DibTest : public testing::Test {
protected:
    TempFolder folder{CurrentTestFolderName("pendrix-dib-")};

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (folder.Path() / name).string();
        WriteBytes(path, bytes);
        return path;
    }
    std::string WriteBmp(const std::string& name, const BmpSpec& spec) {
        return Write(name, MakeBmpFile(spec));
    }

    // A loaded image of the given depth: palette depths take their colours
    // from kFour, the pixel value (x + y) % 4; the others 0xRRGGBB values.
    void Load(CDibImage& image, int bpp, int width = 4, int height = 3,
              std::function<uint32_t(int, int)> pixel = nullptr) {
        BmpSpec spec;
        spec.width = width;
        spec.height = height;
        spec.bitsPerPixel = bpp;
        if (bpp <= 8) {
            // The table has the full 2^bpp entries. One bit leaves room for just red and green; at
            // 4 and 8 bits the entries after the first four stay at their default.
            spec.colours = Palette(size_t{1} << bpp);
            for (size_t i = 0; i < kFour.size() && i < spec.colours.size(); ++i)
                spec.colours[i] = kFour[i];
        }
        // A caller's function must return what the depth stores: an index up to 8 bits, a packed
        // value at 16, 0xRRGGBB above that.
        spec.pixel = pixel ? pixel : [bpp](int x, int y) {
            const uint32_t i = static_cast<uint32_t>((x + y) % 4);
            if (bpp == 1) return i % 2;
            if (bpp <= 8) return i;
            // Sixteen bits hold five bits per channel: 0x7C00 is full red, 0x03E0 green, 0x001F
            // blue and 0x7FFF white, the same order as kFour.
            if (bpp == 16) return i == 0 ? 0x7C00u : i == 1 ? 0x03E0u : i == 2 ? 0x001Fu : 0x7FFFu;
            return Rgb(kFour[i]);
        };
        // The file name depends on the depth alone, so a second load of the same depth in one test
        // reuses the path. A test may also open the file again by that name.
        ASSERT_EQ(image.Load(WriteBmp("image" + std::to_string(bpp) + ".bmp", spec), nullptr, 0, 0), 1);
    }

    // The colour of pixel (x, y) from the top, as a drawing shows it.
    static uint32_t Pixel(const CDibImage& image, int x, int y) {
        const PackedImage& p = *image.GetDib();
        // The packed image starts with the 14-byte file header, while the layout reader expects
        // the data from the info header on.
        const std::span<const uint8_t> dib(p.data() + 14, p.size() - 14);
        DibLayout layout;
        EXPECT_TRUE(ReadDibLayout(dib, layout));
        PaletteEntry c;
        EXPECT_TRUE(GetDibPixel(dib, layout, x, y, c));
        return Rgb(c);
    }
    static uint8_t RawByte(const CDibImage& image, size_t offset) { return (*image.GetDib())[offset]; }
};

// ---- CDib ----

TEST_F(DibTest, DibRefusesWhatIsNoWholeBitmap) {
    BmpSpec spec;
    spec.bitsPerPixel = 8;
    spec.colours = kFour;
    const std::vector<uint8_t> good = MakeBmpFile(spec);
    std::vector<uint8_t> notBm = good;
    notBm[0] = 'X';
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The cuts follow the file layout: 14 + 40 bytes of headers end at 54, and four palette
    // entries take 16 more up to 70. Cutting at 60 therefore leaves 6 bytes of the table, and
    // dropping the final byte leaves the last stored row incomplete.
    const Case cases[] = {
        {"first bytes not BM", notBm},
        {"empty", {}},
        {"shorter than the file header", {'B', 'M', 0, 0}},
        {"headers only", std::vector<uint8_t>(good.begin(), good.begin() + 54)},
        {"colour table cut short", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
        {"last row cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
    };
    CDib dib;
    // A good bitmap goes in first so that each refusal can be checked for leaving it in place.
    ASSERT_EQ(dib.Load(Write("good.bmp", good)), 1);
    for (const Case& c : cases) {
        EXPECT_EQ(dib.Load(Write("bad.bmp", c.bytes)), 0) << c.name;
        // The bitmap loaded before stays.
        EXPECT_EQ(dib.GetWidth(), 4) << c.name;
        EXPECT_EQ(dib.GetColorCount(), 4) << c.name;
    }
    EXPECT_EQ(dib.Load((folder.Path() / "missing.bmp").string()), 0);
}

TEST_F(DibTest, DibColourTableFromTheHeader) {
    BmpSpec deep;
    CDib dib;
    ASSERT_EQ(dib.Load(WriteBmp("deep.bmp", deep)), 1);
    EXPECT_EQ(dib.GetColorCount(), 0);
    EXPECT_TRUE(dib.GetPalette().empty()) << "a 24-bit file has no palette";

    BmpSpec used;
    used.bitsPerPixel = 8;
    used.colours = kFour; // biClrUsed 4
    ASSERT_EQ(dib.Load(WriteBmp("used.bmp", used)), 1);
    // The count comes from the header's used-colours field, not from the depth, which would give
    // 256.
    EXPECT_EQ(dib.GetColorCount(), 4);
    EXPECT_EQ(dib.GetPalette(), kFour);

    BmpSpec full = used;
    full.bitsPerPixel = 4;
    full.colours.resize(16);
    ASSERT_EQ(dib.Load(WriteBmp("full.bmp", full)), 1);
    EXPECT_EQ(dib.GetColorCount(), 16);
}

TEST_F(DibTest, DibDrawsTheWholeBitmapStretched) {
    BmpSpec spec;
    CDib dib;
    RecordingCanvas dc;
    // These calls use the same canvas as the later ones. The count of two recorded calls below
    // thus also shows that a draw without a bitmap sends nothing.
    EXPECT_EQ(dib.Draw(dc, 0, 0), 0) << "nothing loaded";
    EXPECT_EQ(dib.RealizePalette(dc), 0);
    ASSERT_EQ(dib.Load(WriteBmp("a.bmp", spec)), 1);
    EXPECT_EQ(dib.Draw(dc, 10, 20), 1);
    EXPECT_EQ(dib.Draw(dc, 10, 20, 40, -1), 1);
    const auto calls = dc.CallsOf(RecordingCanvas::Op::StretchDIBits);
    ASSERT_EQ(calls.size(), 2u);
    // The recorded points are the target's two corners, then the source origin and the source
    // size. A size of -1, or none, means the bitmap's own: width 40 ends at 10 + 40 = 50, height
    // -1 at 20 + 3 = 23.
    EXPECT_EQ(calls[0].points, (std::vector<CPoint>{{10, 20}, {14, 23}, {0, 0}, {4, 3}}));
    EXPECT_EQ(calls[1].points, (std::vector<CPoint>{{10, 20}, {50, 23}, {0, 0}, {4, 3}}));
    EXPECT_EQ(dib.RealizePalette(dc), 1);
}

// ---- CDibImage ----

TEST_F(DibTest, ImageErrorCodes) {
    CDibImage image;
    // The two failures below treat this image differently: an unknown type leaves it loaded, a
    // missing file drops it. The calls after them need that empty state.
    Load(image, 24);
    EXPECT_EQ(image.Load(Write("notes.xyz", {1, 2, 3}), nullptr, 0, 0), 0);
    EXPECT_EQ(image.m_LastError, DibErrUnknownType);
    EXPECT_EQ(image.GetWidth(), 4) << "an unknown type keeps the image";
    EXPECT_NE(image.GetDib(), nullptr);

    EXPECT_EQ(image.Load((folder.Path() / "gone.bmp").string(), nullptr, 0, 0), 0);
    EXPECT_EQ(image.m_LastError, PicErrNoFile);
    EXPECT_EQ(image.GetDib(), nullptr);

    RecordingCanvas dc;
    EXPECT_EQ(image.Draw(dc, 0, 0), 0);
    EXPECT_EQ(image.m_LastError, DibErrNoImage);
    EXPECT_EQ(image.ReadHeader(), 0);
    EXPECT_EQ(image.m_LastError, DibErrNoImage);
    int rowSize = 0, rowFor = 0;
    EXPECT_EQ(image.LockDib(rowSize, 24, rowFor, -1), nullptr);

    Load(image, 24);
    // With an image loaded again, a canvas that refuses bitmaps gives the third kind of draw
    // failure, with its own code.
    dc.failBitmaps = true;
    EXPECT_EQ(image.Draw(dc, 0, 0), 0);
    EXPECT_EQ(image.m_LastError, DibErrRows);
}

TEST_F(DibTest, ImageDrawKeepsItsPosition) {
    CDibImage image;
    Load(image, 8);
    RecordingCanvas dc;
    ASSERT_EQ(image.Draw(dc, 100, -200, 40, -30), 1);
    // Position is remembered between draws but size is not: the second draw starts at (100, -200)
    // again and falls back to 4 by 3, ending at (104, -197). A negative height, as in the first
    // draw, is passed on with its sign.
    ASSERT_EQ(image.Draw(dc, DibKeepPosition, DibKeepPosition), 1);
    const auto calls = dc.CallsOf(RecordingCanvas::Op::StretchDIBits);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].points, (std::vector<CPoint>{{100, -200}, {140, -230}, {0, 0}, {4, 3}}));
    EXPECT_EQ(calls[1].points, (std::vector<CPoint>{{100, -200}, {104, -197}, {0, 0}, {4, 3}}));
    // A canvas given to Load gets the image at once.
    RecordingCanvas atLoad;
    // Opens the file that Load wrote above for depth 8.
    CDibImage shown((folder.Path() / "image8.bmp").string(), &atLoad, 7, 8);
    EXPECT_EQ(atLoad.Count(RecordingCanvas::Op::StretchDIBits), 1u);
    EXPECT_EQ(shown.m_Position, CPoint(7, 8));
}

TEST_F(DibTest, HeaderAndPalettePerDepth) {
    struct Case {
        int bpp, colours, tableSize;
        size_t palette;
    };
    // The table size is in bytes, four per colour, so 16 colours take 64. Depths above 8 have no
    // table and an empty palette.
    const Case cases[] = {{1, 2, 8, 2},  {4, 16, 64, 16}, {8, 256, 1024, 256},
                          {16, 0, 0, 0}, {24, 0, 0, 0},   {32, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        CDibImage image;
        Load(image, c.bpp);
        EXPECT_EQ(image.GetBitsPerPixel(), c.bpp);
        EXPECT_EQ(image.GetNumColors(), c.colours);
        EXPECT_EQ(image.m_ColorTableSize, c.tableSize);
        EXPECT_EQ(image.GetPalette().size(), c.palette);
        RecordingCanvas dc;
        EXPECT_EQ(image.RealizePalette(dc), 1) << "true colour: nothing to do, and success";
    }
}

TEST_F(DibTest, DeepImageOnAShallowDisplayGetsAMedianCutPalette) {
    CDibImage image;
    // Set before Load, because the palette is already there once loading is done.
    image.m_ScreenBits = 8;
    Load(image, 24);
    EXPECT_EQ(image.GetNumColors(), 256);
    EXPECT_EQ(image.m_ColorTableSize, 1024);
    ASSERT_EQ(image.GetPalette().size(), 256u);
    std::vector<uint32_t> found;
    // The image holds just four colours, so the first four entries must be exactly those. They are
    // sorted before comparing because their order is not part of the contract.
    for (int i = 0; i < 4; ++i)
        found.push_back(Rgb(image.GetPalette()[static_cast<size_t>(i)]));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<uint32_t>{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}));
}

TEST_F(DibTest, ClipRectEdgesAndFlags) {
    CDibImage image;
    Load(image, 8, 10, 6);
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        CRect expected;
        int whole, small;
    };
    // Corners are inclusive, so a 10 by 6 image ends at (9, 5). Reversed corners are swapped and
    // then limited to the image: x 20 and -5 become 0 and 9. Small means at most half the pixels:
    // 5 * 6 = 30 of 60 counts, 6 * 6 = 36 does not.
    const Case cases[] = {
        {"-1 everywhere is the whole image", -1, -1, -1, -1, {0, 0, 9, 5}, 1, 0},
        {"the whole image given", 0, 0, 9, 5, {0, 0, 9, 5}, 1, 0},
        {"reversed and beyond", 20, 8, -5, 2, {0, 2, 9, 5}, 0, 0},
        {"half is small", 0, 0, 4, 5, {0, 0, 4, 5}, 0, 1},
        {"more than half", 0, 0, 5, 5, {0, 0, 5, 5}, 0, 0},
    };
    for (const Case& c : cases) {
        // The flags start at -1, a value no row expects, so a flag left unwritten fails the check.
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2, whole = -1, small = -1;
        image.ClipRect(x1, y1, x2, y2, &whole, &small);
        EXPECT_EQ(CRect(x1, y1, x2, y2), c.expected) << c.name;
        EXPECT_EQ(whole, c.whole) << c.name;
        EXPECT_EQ(small, c.small) << c.name;
    }
}

TEST_F(DibTest, CropKeepsThePixelsOfTheRectangle) {
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        CDibImage image;
        Load(image, bpp, 13, 7);
        std::vector<uint32_t> before;
        // The colours are read before cropping, row by row from the top, in the order the cropped
        // image is read afterwards.
        for (int y = 2; y <= 5; ++y)
            for (int x = 3; x <= 12; ++x)
                before.push_back(Pixel(image, x, y));
        // Equal to the image: nothing changes.
        const PackedImage copy = *image.GetDib();
        EXPECT_EQ(image.Crop(-1, -1, -1, -1), 1);
        EXPECT_EQ(*image.GetDib(), copy);
        // From an x inside a byte for the narrow depths, to the right edge,
        // where a whole padded row would reach past the old row.
        ASSERT_EQ(image.Crop(3, 2, 12, 5), 1);
        EXPECT_EQ(image.GetWidth(), 10);
        EXPECT_EQ(image.GetHeight(), 4);
        std::vector<uint32_t> after;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 10; ++x)
                after.push_back(Pixel(image, x, y));
        EXPECT_EQ(after, before);
    }
}

TEST_F(DibTest, NearestColourAlwaysFindsAnEntryAndIsCached) {
    CDibImage image;
    // Both entries lie more than 100000 (squared) from white.
    const uint8_t farTable[] = {0, 0, 0, 0, 40, 0, 0, 0};
    // The second entry, blue 40, is the nearer: 215 * 215 + 2 * 255 * 255 = 176275 against 195075
    // for black. However far the best entry is, its index must come back.
    EXPECT_EQ(image.GetNearestColor(255, 255, 255, farTable, 2), 1);
    // Table bytes run blue, green, red, unused, so these entries are red, blue and green.
    const uint8_t table[] = {0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0};
    CDibImage fresh;
    EXPECT_EQ(fresh.GetNearestColor(250, 3, 0, table, 3), 0);
    EXPECT_EQ(fresh.GetNearestColor(0, 0, 255, table, 3), 1) << "an exact match";
    // The same five-bit colour is answered from the cache, whatever table.
    EXPECT_EQ(fresh.GetNearestColor(252, 1, 2, table + 4, 2), 0);
}

TEST_F(DibTest, DefaultColoursDarkenPerGroup) {
    // Colours come in groups of 16, so 20 entries make one full group and four of a second. Each
    // entry takes four bytes, blue first.
    const std::vector<uint8_t> t = CDibImage::CreateDefaultColors(20);
    ASSERT_EQ(t.size(), 80u);
    auto entry = [&](int i) {
        return (static_cast<uint32_t>(t[4 * i + 2]) << 16) | (t[4 * i + 1] << 8) | t[4 * i];
    };
    EXPECT_EQ(entry(0), 0xFFFFFFu);
    EXPECT_EQ(entry(2), 0xFF0000u);
    EXPECT_EQ(entry(15), 0x5A5A5Au);
    EXPECT_EQ(entry(16), 0x7F7F7Fu) << "second of two groups: half";
    EXPECT_EQ(entry(18), 0x7F0000u);
    EXPECT_TRUE(CDibImage::CreateDefaultColors(0).empty());
}

// ---- CDibProcessor ----

TEST(DibProcessorScale, ScaleColor) {
    struct Case {
        int percent, in, out;
    };
    // Results are cut, not rounded, and stop at 255: 50 percent of 77 is 38, 200 percent of 200 is
    // 255. Zero cannot grow by multiplying, so above 100 percent it is raised by a rule of its
    // own, from 1 at 101 percent to 254 at 200.
    const Case cases[] = {{100, 77, 77}, {50, 77, 38}, {0, 200, 0},   {200, 100, 200}, {200, 200, 255},
                          {200, 0, 254}, {101, 0, 1},  {150, 0, 126}, {100, 0, 0}};
    for (const Case& c : cases) {
        int r = -1, g = -1, b = -1;
        CDibProcessor::ScaleColor(c.percent, c.in, c.in, c.in, r, g, b);
        EXPECT_EQ(r, c.out) << c.percent << "% of " << c.in;
        EXPECT_EQ(g, c.out);
        EXPECT_EQ(b, c.out);
    }
}

TEST_F(DibTest, BrightnessLimits) {
    CDibImage image;
    Load(image, 24, 2, 1, [](int x, int) { return x == 0 ? 0x000000u : 0x102030u; });
    CDibProcessor processor;
    const PackedImage before = *image.GetDib();
    EXPECT_EQ(processor.Brightness(100, -1, -1, -1, -1, &image), 1);
    EXPECT_EQ(*image.GetDib(), before) << "100 percent changes nothing";
    // No image is passed, so the processor works on the one given in the call before.
    EXPECT_EQ(processor.Brightness(200), 1);
    EXPECT_EQ(Pixel(image, 0, 0), 0xFEFEFEu) << "black at 200 percent";
    EXPECT_EQ(Pixel(image, 1, 0), 0x204060u);

    CDibImage over;
    Load(over, 24, 2, 1, [](int x, int) { return x == 0 ? 0x000000u : 0x102030u; });
    EXPECT_EQ(processor.Brightness(250, -1, -1, -1, -1, &over), 1);
    // Compares the whole packed images, headers included, not just the two pixels.
    EXPECT_EQ(*over.GetDib(), *image.GetDib()) << "250 acts as 200";

    CDibImage bits;
    Load(bits, 1);
    EXPECT_EQ(processor.Brightness(150, -1, -1, -1, -1, &bits), 0) << "1-bit images are refused";
    CDibImage none;
    EXPECT_EQ(processor.Brightness(150, -1, -1, -1, -1, &none), 0);
}

// Runs each operation on a fresh image and processor and checks the return value, two pixels and
// the version. An answer of 1 does not imply a change: grey at 1 bit and tint at 16 bits succeed
// and leave the pixels alone, while tint at 1 bit is refused with 0.
TEST_F(DibTest, ColourOperationsPerDepth) {
    struct Case {
        const char* name;
        int bpp;
        std::function<int(CDibProcessor&, CDibImage&)> run;
        int answer;
        // Pixels (0, 0) and (1, 0) after; they were red and green.
        uint32_t first, second;
    };
    const Color tint = 0x0000FF; // red
    // On a whole 8-bit image the colours themselves change, so red can become cyan. On a part the
    // palette must serve the other pixels too: cyan is equally far from green, blue and white, and
    // green, the lowest index, wins. Greys weigh the channels, giving 76 (0x4C) for red and 150
    // (0x96) for green. At 16 bits the low three bits are lost, so red's grey becomes 9 * 8 = 72,
    // or 0x48.
    const Case cases[] = {
        {"invert 1 bit", 1, [](CDibProcessor& p, CDibImage& i) { return p.Invert(0, 0, 0, 0, &i); }, 1,
         0x00FF00, 0x00FF00},
        {"invert 8 bits whole", 8,
         [](CDibProcessor& p, CDibImage& i) { return p.Invert(-1, -1, -1, -1, &i); }, 1, 0x00FFFF, 0xFF00FF},
        {"invert 8 bits part: the nearest entry", 8,
         [](CDibProcessor& p, CDibImage& i) { return p.Invert(0, 0, 0, 0, &i); }, 1, 0x00FF00, 0x00FF00},
        {"invert 16 bits", 16, [](CDibProcessor& p, CDibImage& i) { return p.Invert(-1, -1, -1, -1, &i); }, 1,
         0x00F8F8, 0xF800F8},
        {"invert 24 bits", 24, [](CDibProcessor& p, CDibImage& i) { return p.Invert(-1, -1, -1, -1, &i); }, 1,
         0x00FFFF, 0xFF00FF},
        {"invert 32 bits", 32, [](CDibProcessor& p, CDibImage& i) { return p.Invert(-1, -1, -1, -1, &i); }, 1,
         0x00FFFF, 0xFF00FF},
        {"grey 4 bits", 4, [](CDibProcessor& p, CDibImage& i) { return p.Greyscale(0, &i); }, 1, 0x4C4C4C,
         0x969696},
        {"grey 8 bits", 8, [](CDibProcessor& p, CDibImage& i) { return p.Greyscale(1, &i); }, 1, 0x4C4C4C,
         0x969696},
        {"grey 16 bits", 16, [](CDibProcessor& p, CDibImage& i) { return p.Greyscale(0, &i); }, 1, 0x484848,
         0x909090},
        {"grey 24 bits", 24, [](CDibProcessor& p, CDibImage& i) { return p.Greyscale(0, &i); }, 1, 0x4C4C4C,
         0x969696},
        {"grey 1 bit changes nothing", 1, [](CDibProcessor& p, CDibImage& i) { return p.Greyscale(0, &i); },
         1, 0xFF0000, 0x00FF00},
        {"tint 24 bits", 24,
         [tint](CDibProcessor& p, CDibImage& i) { return p.Tint(-1, -1, -1, -1, tint, &i); }, 1, 0x4C0000,
         0x960000},
        {"tint 8 bits whole", 8,
         [tint](CDibProcessor& p, CDibImage& i) { return p.Tint(-1, -1, -1, -1, tint, &i); }, 1, 0x4C0000,
         0x960000},
        {"tint leaves 16 bits", 16,
         [tint](CDibProcessor& p, CDibImage& i) { return p.Tint(-1, -1, -1, -1, tint, &i); }, 1, 0xF80000,
         0x00F800},
        {"tint refuses 1 bit", 1,
         [tint](CDibProcessor& p, CDibImage& i) { return p.Tint(-1, -1, -1, -1, tint, &i); }, 0, 0xFF0000,
         0x00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDibImage image;
        Load(image, c.bpp);
        const uint32_t version = image.GetVersion();
        CDibProcessor processor;
        EXPECT_EQ(c.run(processor, image), c.answer);
        EXPECT_EQ(Pixel(image, 0, 0), c.first);
        EXPECT_EQ(Pixel(image, 1, 0), c.second);
        // The version must move only where the expected colours differ from the red and green the
        // image started with.
        if (c.first != 0xFF0000 || c.second != 0x00FF00) {
            EXPECT_NE(image.GetVersion(), version) << "a drawing cache must start again";
        }
    }
}

TEST_F(DibTest, GreyscaleOfEightBitsWritesIndexesAndTheRamp) {
    CDibImage image;
    Load(image, 8);
    // The image is bound by the constructor here, so the operation needs no image argument.
    CDibProcessor processor(&image);
    ASSERT_EQ(processor.Greyscale(0), 1);
    // Pixel (0, 0) was entry 0, red: its index is now its grey, 76.
    const size_t bits = 54 + 1024;
    // The image has three rows, so the top one is stored last, two rows of 4 bytes into the pixel
    // data: 1078 + 8 = 1086.
    const size_t topRow = bits + 2 * 4; // rows bottom first, 4 bytes each
    EXPECT_EQ(RawByte(image, topRow), 76);
    // Once entry n is the grey n, a pixel's index and its brightness are the same number. Indexes
    // and table must change together, or the pixels would show wrong colours.
    EXPECT_EQ(RawByte(image, 54 + 4 * 76), 76) << "ramp entry 76";
    EXPECT_EQ(image.GetPalette()[200], (PaletteEntry{200, 200, 200, 0}));
}

} // namespace
