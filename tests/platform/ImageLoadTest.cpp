/*
 * Checks how picture files become packed images: a 14-byte file header, a 40-byte info header, a
 * colour table and rows padded to four bytes. Lower-level tests cover row sizes, layout checks,
 * rendering, BMP parsing and reading sizes from headers, mostly on bytes built in memory. The
 * ImageFileTest cases write such bytes to a temporary folder and load them by path, where BMP is
 * read directly and other types go to the installed IImageDecoder. That decoder is shared state,
 * so a test that sets one must put the old one back. The last test covers the reduction of a
 * colour histogram to a palette.
 */
#include "platform/ImageLoad.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/PackedImage.h"
#include "support/ImageFiles.h"
#include "support/TempFolder.h"

namespace {

// Colours of the test pictures: red, green, blue, white.
const Palette kFour = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}};

// Packs a colour as 0xRRGGBB so that two can be compared as one number; the entry's fourth byte is
// left out. Red {255, 0, 0, 0} gives 0xFF0000.
uint32_t Rgb(const PaletteEntry& c) {
    return (static_cast<uint32_t>(c.red) << 16) | (c.green << 8) | c.blue;
}

// The colour of pixel (x, y) of a packed image, y counted from the top.
PaletteEntry PixelOf(const PackedImage& image, int x, int y) {
    // The layout functions take the data from the info header on, so the file header in front is
    // skipped.
    const std::span<const uint8_t> dib(image.data() + BmpFileHeaderSize, image.size() - BmpFileHeaderSize);
    DibLayout layout;
    EXPECT_TRUE(ReadDibLayout(dib, layout));
    PaletteEntry c;
    EXPECT_TRUE(GetDibPixel(dib, layout, x, y, c));
    return c;
}

TEST(PackedImage, RowBytesPerDepth) {
    struct Case {
        int bpp, width, bytes;
    };
    // Rows are padded to a multiple of four bytes: 33 pixels of 1 bit need 5 bytes and take 8, and
    // 5 pixels of 24 bits need 15 and take 16. A depth of 2 gets the 8 bytes that 8 bits per pixel
    // would take. A width of zero or less gives 0.
    const Case cases[] = {{1, 1, 4},   {1, 33, 8},  {4, 9, 8}, {8, 5, 8},  {16, 3, 8},
                          {24, 5, 16}, {32, 3, 12}, {2, 5, 8}, {24, 0, 0}, {8, -4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetRowBytes(c.bpp, c.width), c.bytes) << c.bpp << " bits, width " << c.width;
}

TEST(PackedImage, LayoutRefusesWhatDoesNotFit) {
    // Three 8-bit pixels pad to a 4-byte row, so two rows are 8 bytes. The table takes 256 * 4 =
    // 1024 bytes although four colours are passed in, because the packed form fills it up.
    const PackedImage image = MakePackedImage(3, 2, 8, kFour, std::vector<uint8_t>(8, 1));
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.size(), 54u + 1024u + 8u);
    std::span<const uint8_t> dib(image.data() + 14, image.size() - 14);
    DibLayout layout;
    ASSERT_TRUE(ReadDibLayout(dib, layout));
    EXPECT_EQ(layout.tableEntries, 256);
    EXPECT_EQ(layout.bitsOffset, 40u + 1024u);
    // One byte less than the rows need is already refused, so code that holds a valid layout can
    // read the last row in full.
    EXPECT_FALSE(ReadDibLayout(dib.first(dib.size() - 1), layout)) << "last row cut short";
    EXPECT_FALSE(ReadDibLayout(dib.first(39), layout)) << "header cut short";
    // Rows of the wrong length make no image.
    EXPECT_TRUE(MakePackedImage(3, 2, 8, kFour, std::vector<uint8_t>(7, 1)).empty());
}

TEST(PackedImage, RenderingStretchesUprightAndClips) {
    // 2 x 2, top row red green, bottom row blue white, at 24 bits.
    std::vector<uint8_t> rows(16, 0);
    // Writes one pixel in the stored form: blue, green, red, with 2 * 3 = 6 bytes of pixels padded
    // to a row of 8.
    auto put = [&](int row, int x, uint32_t rgb) {
        uint8_t* p = rows.data() + 8 * row + 3 * x;
        p[0] = static_cast<uint8_t>(rgb);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb >> 16);
    };
    // Rows are stored bottom first, so row 1 is the top of the picture.
    put(1, 0, 0xFF0000);
    put(1, 1, 0x00FF00);
    put(0, 0, 0x0000FF);
    put(0, 1, 0xFFFFFF);
    const PackedImage image = MakePackedImage(2, 2, 24, {}, rows);
    std::span<const uint8_t> dib(image.data() + 14, image.size() - 14);
    std::vector<uint8_t> rgb;
    // The result matches the height of the source rectangle, 2, and not the 4 rows written.
    ASSERT_EQ(RenderDib(dib, 0, 0, 2, 2, 4, 4, 0, 0, 4, 4, rgb), 2);
    ASSERT_EQ(rgb.size(), 48u);
    // The output differs from the stored form: top row first, red before blue, and no padding, so
    // pixel (x, y) starts at 3 * (4 * y + x).
    auto at = [&](int x, int y) {
        const uint8_t* p = rgb.data() + 3 * (4 * y + x);
        return (static_cast<uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
    };
    // Doubling makes each source pixel a 2 x 2 block, so (0, 0) and (1, 1) are both red.
    EXPECT_EQ(at(0, 0), 0xFF0000u);
    EXPECT_EQ(at(1, 1), 0xFF0000u);
    EXPECT_EQ(at(3, 0), 0x00FF00u);
    EXPECT_EQ(at(0, 3), 0x0000FFu);
    EXPECT_EQ(at(3, 3), 0xFFFFFFu);
    // Only the lower right quarter.
    ASSERT_EQ(RenderDib(dib, 0, 0, 2, 2, 4, 4, 2, 2, 2, 2, rgb), 2);
    // The buffer holds just the clipped part, 2 * 2 * 3 bytes, and shrinks from the 48 of the call
    // before.
    ASSERT_EQ(rgb.size(), 12u);
    EXPECT_EQ((static_cast<uint32_t>(rgb[0]) << 16) | (rgb[1] << 8) | rgb[2], 0xFFFFFFu);
    // The source rectangle counts from the lower left pixel.
    ASSERT_EQ(RenderDib(dib, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, rgb), 1);
    // Source y 1 is the upper row, hence red; counted from the top it would have been blue.
    EXPECT_EQ((static_cast<uint32_t>(rgb[0]) << 16) | (rgb[1] << 8) | rgb[2], 0xFF0000u);
}

TEST(FileType, ByExtensionWithoutRegardToCase) {
    struct Case {
        const char* name;
        int type;
    };
    // The text after the last dot of the last path part decides, so a dot in a folder name doesn't
    // count. "jpeg" is not accepted, only "jpg".
    const Case cases[] = {
        {"a.bmp", ImageTypeBMP},         {"A.BMP", ImageTypeBMP},        {"x.gif", ImageTypeGIF},
        {"p.Pcx", ImageTypePCX},         {"t.tga", ImageTypeTGA},        {"j.jpg", ImageTypeJPG},
        {"t.tif", ImageTypeTIF},         {"p.png", ImageTypePNG},        {"j.jpeg", ImageTypeNone},
        {"a.awd", ImageTypeNone},        {"a.dcx", ImageTypeNone},       {"noext", ImageTypeNone},
        {"dir.bmp/file", ImageTypeNone}, {"two.dots.gif", ImageTypeGIF}, {"", ImageTypeNone}};
    for (const Case& c : cases)
        EXPECT_EQ(FileType(c.name), c.type) << c.name;
}

TEST(ParseBmpFile, EveryDepthKeepsItsColours) {
    // Diagonal stripes over the four colours: neighbouring pixels differ, so a swapped row or a
    // shifted column shows up.
    auto pattern = [](int x, int y) { return static_cast<uint32_t>((x + y) % 4); };
    struct Case {
        const char* name;
        BmpSpec spec;
    };
    std::vector<Case> cases;
    for (int bpp : {1, 4, 8}) {
        BmpSpec full;
        full.bitsPerPixel = bpp;
        full.colours = Palette(size_t{1} << bpp);
        // Bounded by both sizes because a 1-bit table has room for only red and green.
        for (size_t i = 0; i < kFour.size() && i < full.colours.size(); ++i)
            full.colours[i] = kFour[i];
        // The remainder keeps the index inside the table: at 1 bit, pattern value 3 becomes 1.
        full.pixel = [bpp, pattern](int x, int y) { return pattern(x, y) % (1u << bpp); };
        cases.push_back({"full table", full});
        BmpSpec shortTable = full;
        // Sixteen or 256 entries are cut to the four in use; a 1-bit table has just two and stays
        // as it is.
        shortTable.colours.resize(bpp == 1 ? 2 : 4);
        cases.push_back({"short table", shortTable});
    }
    BmpSpec top;
    top.bitsPerPixel = 24;
    top.topDown = true;
    // Above 8 bits there is no table, so the callback gives the colour itself instead of an index.
    top.pixel = [pattern](int x, int y) { return Rgb(kFour[pattern(x, y)]); };
    cases.push_back({"24 bits top-down", top});
    BmpSpec deep = top;
    deep.topDown = false;
    deep.bitsPerPixel = 32;
    cases.push_back({"32 bits", deep});
    // Copied from the 32-bit case, so the depth has to be set back to 24.
    BmpSpec v5 = deep;
    v5.bitsPerPixel = 24;
    v5.headerSize = 124;
    cases.push_back({"124-byte header", v5});
    BmpSpec core;
    core.bitsPerPixel = 8;
    core.headerSize = 12;
    // The old header has no count of colours: its table is always full.
    core.colours = Palette(256);
    std::copy(kFour.begin(), kFour.end(), core.colours.begin());
    core.pixel = pattern;
    cases.push_back({"12-byte header", core});

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << c.spec.bitsPerPixel << " bits");
        PackedImage image;
        ASSERT_EQ(ParseBmpFile(MakeBmpFile(c.spec), image), 0);
        // Whatever header the file had, 12, 40 or 124 bytes, the packed image has the 40-byte one.
        // Offsets count from the file header: 14 is the header size, 14 + 14 the bit depth, 14 +
        // 32 the number of colours used.
        EXPECT_EQ(ReadLE32(image.data() + 14), 40u);
        EXPECT_EQ(ReadLE16(image.data() + 28), c.spec.bitsPerPixel);
        if (c.spec.bitsPerPixel <= 8) {
            // A count of 0 stands for the full table of the depth, so a short table must be filled
            // up and its count cleared.
            EXPECT_EQ(ReadLE32(image.data() + 46), 0u) << "full table";
        }
        for (int y = 0; y < c.spec.height; ++y)
            for (int x = 0; x < c.spec.width; ++x) {
                // Repeats the reduction made when the file was built: two colours at 1 bit, four
                // elsewhere. PixelOf counts y from the top, so top-down and bottom-up files share
                // this check.
                const uint32_t index = pattern(x, y) % (c.spec.bitsPerPixel == 1 ? 2 : 4);
                EXPECT_EQ(Rgb(PixelOf(image, x, y)), Rgb(kFour[index])) << x << ", " << y;
            }
    }
}

TEST(ParseBmpFile, SixteenBitsAreFiveFiveFive) {
    BmpSpec spec;
    spec.bitsPerPixel = 16;
    spec.width = 2;
    spec.height = 1;
    spec.pixel = [](int x, int) { return x == 0 ? 0x7C00u : 0x001Fu; }; // red, blue
    PackedImage image;
    ASSERT_EQ(ParseBmpFile(MakeBmpFile(spec), image), 0);
    // Five bits are widened by a shift: 31 << 3 = 248 = 0xF8. The low three bits stay 0, so full
    // red does not reach 0xFF.
    EXPECT_EQ(Rgb(PixelOf(image, 0, 0)), 0xF80000u);
    EXPECT_EQ(Rgb(PixelOf(image, 1, 0)), 0x0000F8u);
}

TEST(ImageHeaders, SizeIsReadWithoutDecoding) {
    std::vector<uint8_t> cutPng = MakePngHeader(1, 1);
    // A PNG keeps its width in bytes 16 to 19 and its height in 20 to 23, so this cut leaves the
    // width and loses the height.
    cutPng.resize(20);
    struct Case {
        const char* name;
        int type;
        std::vector<uint8_t> bytes;
        int error, width, height;
    };
    // The given type selects the reader, and contents of another format give PicErrFormat. A
    // negative BMP height marks top-down rows and comes back as 480. Sizes of 30000 are reported
    // without error here; the limit belongs to loading.
    const Case cases[] = {
        {"bmp", ImageTypeBMP, MakeBmpHeader(640, 480, 24), 0, 640, 480},
        {"bmp top-down", ImageTypeBMP, MakeBmpHeader(640, -480, 24), 0, 640, 480},
        {"png", ImageTypePNG, MakePngHeader(30000, 30000), 0, 30000, 30000},
        {"gif", ImageTypeGIF, MakeGifHeader(300, 200), 0, 300, 200},
        {"jpg", ImageTypeJPG, MakeJpgHeader(1024, 768), 0, 1024, 768},
        {"tif", ImageTypeTIF, MakeTifHeader(30000, 30000), 0, 30000, 30000},
        {"pcx", ImageTypePCX, MakePcxHeader(320, 200), 0, 320, 200},
        {"tga", ImageTypeTGA, MakeTgaHeader(64, 48), 0, 64, 48},
        {"empty", ImageTypePNG, {}, PicErrEmpty, 0, 0},
        {"png cut in its header", ImageTypePNG, cutPng, PicErrTruncated, 0, 0},
        {"png named bmp", ImageTypeBMP, MakePngHeader(10, 10), PicErrFormat, 0, 0},
        {"bmp named png", ImageTypePNG, MakeBmpHeader(10, 10, 24), PicErrFormat, 0, 0},
        {"bmp named gif", ImageTypeGIF, MakeBmpHeader(10, 10, 24), PicErrFormat, 0, 0},
        {"bmp named jpg", ImageTypeJPG, MakeBmpHeader(10, 10, 24), PicErrFormat, 0, 0},
        {"bmp named tif", ImageTypeTIF, MakeBmpHeader(10, 10, 24), PicErrFormat, 0, 0},
        {"bmp named pcx", ImageTypePCX, MakeBmpHeader(10, 10, 24), PicErrFormat, 0, 0},
        {"two bytes of bmp", ImageTypeBMP, {'B', 'M'}, PicErrTruncated, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the function set both values. After an error they are not
        // checked.
        int w = -1, h = -1;
        EXPECT_EQ(ReadImageSize(c.bytes, c.type, w, h), c.error) << c.name;
        if (c.error == 0) {
            EXPECT_EQ(w, c.width) << c.name;
            EXPECT_EQ(h, c.height) << c.name;
        }
    }
}

class ImageFileTest : public testing::Test {
protected:
    TempFolder folder{CurrentTestFolderName("pendrix-images-")};
    // Returns the path so that a case table can create its file in the same expression that names
    // it.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (folder.Path() / name).string();
        WriteBytes(path, bytes);
        return path;
    }
};

// Bad files give their error code and no image, before anything large is
// allocated: the huge sizes below are headers only.
TEST_F(ImageFileTest, BadFilesGiveTheirErrorCode) {
    BmpSpec good;
    std::vector<uint8_t> bmp = MakeBmpFile(good);
    struct Case {
        const char* name;
        std::string path;
        int type;
        int error;
    };
    // The cases also fix the order of the checks. The huge PNG gives PicErrTooLarge though no
    // decoder is installed, so size is tested before the decoder is looked for, and only the small
    // PNG gets as far as PicErrNoDecoder. The 30000 x 1 picture has few pixels and is still
    // refused, so a long side alone is enough.
    const Case cases[] = {
        {"missing", (folder.Path() / "missing.bmp").string(), ImageTypeBMP, PicErrNoFile},
        {"a folder", folder.Path().string(), ImageTypeBMP, PicErrNoFile},
        {"empty", Write("empty.bmp", {}), ImageTypeBMP, PicErrEmpty},
        {"header only", Write("cut.bmp", MakeBmpHeader(4, 3, 24)), ImageTypeBMP, PicErrTruncated},
        {"last row cut short", Write("short.bmp", std::vector<uint8_t>(bmp.begin(), bmp.end() - 3)),
         ImageTypeBMP, PicErrTruncated},
        {"30000 x 30000 bmp", Write("huge.bmp", MakeBmpHeader(30000, 30000, 24)), ImageTypeBMP,
         PicErrTooLarge},
        {"30000 x 30000 png", Write("huge.png", MakePngHeader(30000, 30000)), ImageTypePNG, PicErrTooLarge},
        {"30000 x 30000 tif", Write("huge.tif", MakeTifHeader(30000, 30000)), ImageTypeTIF, PicErrTooLarge},
        {"30000 x 1 jpg", Write("wide.jpg", MakeJpgHeader(30000, 1)), ImageTypeJPG, PicErrTooLarge},
        {"png named bmp", Write("png.bmp", MakePngHeader(4, 3)), ImageTypeBMP, PicErrFormat},
        {"width 0", Write("zero.bmp", MakeBmpHeader(0, 3, 24)), ImageTypeBMP, PicErrFormat},
        {"no decoder for png", Write("small.png", MakePngHeader(4, 3)), ImageTypePNG, PicErrNoDecoder},
    };
    for (const Case& c : cases) {
        const ImageLoadResult r = LoadImageFile(c.path, c.type);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.image, nullptr) << c.name;
    }
}

TEST_F(ImageFileTest, UncompressedBmpLoadsWithoutADecoder) {
    BmpSpec spec;
    spec.bitsPerPixel = 8;
    spec.colours = kFour;
    // The colour depends on the column alone, so pixel (2, 1) must be entry 2, blue.
    spec.pixel = [](int x, int) { return static_cast<uint32_t>(x % 4); };
    const ImageLoadResult r = LoadBMP(Write("four.bmp", MakeBmpFile(spec)));
    ASSERT_NE(r.image, nullptr);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(Rgb(PixelOf(*r.image, 2, 1)), Rgb(kFour[2]));
}

// A decoder stands in for the toolkit's: what it hands back is packed, and
// it is reached only for types the program does not read itself.
class FakeDecoder : public IImageDecoder {
public:
    int calls = 0;
    int Decode(std::span<const uint8_t>, int, DecodedImage& out) override {
        ++calls;
        out.width = 2;
        out.height = 1;
        out.palette = {{1, 2, 3, 0}, {4, 5, 6, 0}};
        // One index per pixel, in reverse of the palette order, so a loader that ignored the
        // indexes would show the colours swapped.
        out.indexes = {1, 0};
        out.transparentIndex = 1;
        return 0;
    }
};

TEST_F(ImageFileTest, OtherTypesGoThroughTheDecoderAsPaletteImages) {
    FakeDecoder decoder;
    // The setter returns the decoder it replaces, which is needed for the restore below.
    IImageDecoder* previous = SetImageDecoder(&decoder);
    const ImageLoadResult gif = LoadGIF(Write("a.gif", MakeGifHeader(2, 1)));
    const ImageLoadResult huge = LoadGIF(Write("b.gif", MakeGifHeader(30000, 30000)));
    BmpSpec plain;
    const ImageLoadResult bmp = LoadBMP(Write("c.bmp", MakeBmpFile(plain)));
    // Restored before the first ASSERT, which may leave the test early; otherwise the shared
    // pointer would still refer to this local decoder after its end.
    SetImageDecoder(previous);

    ASSERT_NE(gif.image, nullptr);
    EXPECT_EQ(gif.transparentIndex, 1);
    EXPECT_EQ(ReadLE16(gif.image->data() + 28), 8);
    // The first index is 1, so the left pixel takes the second palette entry, {4, 5, 6}.
    EXPECT_EQ(Rgb(PixelOf(*gif.image, 0, 0)), 0x040506u);
    EXPECT_EQ(Rgb(PixelOf(*gif.image, 1, 0)), 0x010203u);
    EXPECT_EQ(huge.error, PicErrTooLarge);
    EXPECT_NE(bmp.image, nullptr);
    // The large gif is refused on its header size and the BMP is read directly, so neither adds to
    // the count.
    EXPECT_EQ(decoder.calls, 1) << "only the small gif is decoded";
}

TEST(MedianCut, FewColoursComeBackWhole) {
    // One counter for each colour of 5 bits per channel: 32 * 32 * 32 = 32768.
    std::vector<uint16_t> histogram(32768, 0);
    // Red is in the low bits and blue in the high ones: pure red gives 31, pure blue 31 << 10 =
    // 31744.
    auto key = [](int r, int g, int b) { return (b >> 3) << 10 | (g >> 3) << 5 | (r >> 3); };
    histogram[static_cast<size_t>(key(255, 0, 0))] = 500;
    histogram[static_cast<size_t>(key(0, 255, 0))] = 20;
    // The largest value a counter can hold; with the others the total is 66055, more than 16 bits
    // can carry.
    histogram[static_cast<size_t>(key(0, 0, 255))] = 65535;
    // Filled with 7 so that an entry left unwritten can be told from one set to 0.
    std::vector<uint8_t> palette(256 * 3, 7);
    MedianCut(histogram.data(), palette.data(), 256);
    std::vector<uint32_t> colours;
    for (int i = 0; i < 3; ++i)
        colours.push_back((static_cast<uint32_t>(palette[3 * i]) << 16) | (palette[3 * i + 1] << 8) |
                          palette[3 * i + 2]);
    // Sorted because the order of the palette entries is not part of what is checked.
    std::sort(colours.begin(), colours.end());
    // Channels come back as 255 although the histogram keeps five bits, so 31 is scaled to the
    // full range and not just shifted to 248.
    EXPECT_EQ(colours, (std::vector<uint32_t>{0x0000FF, 0x00FF00, 0xFF0000}));
    // Byte 9 is the red of entry 3, the first after the three colours.
    EXPECT_EQ(palette[9], 0) << "entries without a colour stay 0";
}

} // namespace
