// Every picture type the image loaders name, decoded by the toolkit into
// the program's packed images.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/palette.h>

#include "gui/GuiTestSupport.h"
#include "platform/DibImage.h"
#include "platform/ImageLoad.h"
#include "platform/PackedImage.h"
#include "support/ImageFiles.h"

namespace {

// Writes a small two-coloured picture with the toolkit in each file type, loads it back through
// CDibImage and compares size, depth and one pixel from each half. A second test feeds the same
// loader cut, oversized, misnamed and empty files and expects a particular error code for each.
// TwoTone supplies the picture, PixelAt reads a colour out of the loaded packed image, and Near
// compares colours within a tolerance. Colours are held as 0xRRGGBB throughout.
constexpr uint32_t Top = 0x3366CC;
// The two colours differ by 153 in red, 51 in green and 153 in blue, far more than the largest
// tolerance of 12, so one half cannot pass for the other.
constexpr uint32_t Bottom = 0xCC9933;

// 40 x 30 pixels: the top rows one colour, the bottom rows another.
wxImage TwoTone() {
    wxImage image(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint32_t c = y < 15 ? Top : Bottom;
            // Each cast keeps the low byte only: for 0x3366CC, c >> 8 is 0x3366 and the cast
            // leaves the green 0x66.
            image.SetRGB(x, y, static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                         static_cast<unsigned char>(c));
        }
    return image;
}

uint32_t PixelAt(const CDibImage& image, int x, int y) {
    const PackedImage& p = *image.GetDib();
    // The packed image has 14 bytes in front of the DIB; the layout and pixel readers are given
    // what follows them.
    const std::span<const uint8_t> dib(p.data() + 14, p.size() - 14);
    DibLayout layout;
    EXPECT_TRUE(ReadDibLayout(dib, layout));
    PaletteEntry c;
    EXPECT_TRUE(GetDibPixel(dib, layout, x, y, c));
    return (static_cast<uint32_t>(c.red) << 16) | (c.green << 8) | c.blue;
}

// Compares blue, green and red in turn, each on its own. With a tolerance of 12 a red of 51
// matches 63 but not 64; a tolerance of 0 asks for equality.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

TEST(ImageDecoderTest, EveryNamedTypeLoadsUpright) {
    const std::string folder = MakeTestFolder("decoded");
    struct Case {
        const char* extension;
        wxBitmapType type;
        int tolerance; // lossy types come back near
        // Zero leaves the depth unchecked, as for pcx.
        int bitsPerPixel;
    };
    const Case cases[] = {
        {"bmp", wxBITMAP_TYPE_BMP, 0, 24},   {"png", wxBITMAP_TYPE_PNG, 0, 24},
        {"jpg", wxBITMAP_TYPE_JPEG, 12, 24}, {"tif", wxBITMAP_TYPE_TIFF, 0, 24},
        {"pcx", wxBITMAP_TYPE_PCX, 0, 0},    {"tga", wxBITMAP_TYPE_TGA, 0, 24},
        {"gif", wxBITMAP_TYPE_GIF, 0, 8},
    };
    int loaded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string path = folder + "two-tone." + c.extension;
        bool written = false;
        {
            // Silences the toolkit's log for the writing only; the scope ends before the file is
            // loaded.
            wxLogNull quiet;
            wxImage picture = TwoTone();
            // A GIF is written from a palette.
            if (c.type == wxBITMAP_TYPE_GIF) {
                // Entry 0 is the top colour and entry 1 the bottom one, split into the separate
                // channel arrays that wxPalette takes.
                const unsigned char r[] = {Top >> 16, Bottom >> 16},
                                    g[] = {(Top >> 8) & 0xFF, (Bottom >> 8) & 0xFF},
                                    b[] = {Top & 0xFF, Bottom & 0xFF};
                picture.SetPalette(wxPalette(2, r, g, b));
            }
            written = picture.SaveFile(wxString::FromUTF8(path), c.type);
        }
        if (c.type == wxBITMAP_TYPE_GIF) {
            EXPECT_TRUE(written) << "a GIF to read";
        }
        if (!written) continue; // the toolkit cannot write this type; it may still read it
        CDibImage image;
        ASSERT_EQ(image.Load(path, nullptr, 0, 0), 1) << "error " << image.m_LastError;
        ++loaded;
        EXPECT_EQ(image.GetWidth(), 40);
        EXPECT_EQ(image.GetHeight(), 30);
        if (c.bitsPerPixel) {
            EXPECT_EQ(image.GetBitsPerPixel(), c.bitsPerPixel);
        }
        // Row 2 and row 27 mirror each other in a picture 30 rows high, so one loaded upside down
        // would fail both checks.
        EXPECT_TRUE(Near(PixelAt(image, 5, 2), Top, c.tolerance)) << std::hex << PixelAt(image, 5, 2);
        EXPECT_TRUE(Near(PixelAt(image, 35, 27), Bottom, c.tolerance)) << std::hex << PixelAt(image, 35, 27);
    }
    // There are seven cases, so this fails if even one type was skipped above because it could not
    // be written.
    EXPECT_GE(loaded, 7) << "the toolkit writes every type here";
}

TEST(ImageDecoderTest, DamagedFilesOfEveryTypeGiveTheirCode) {
    const std::string folder = MakeTestFolder("damaged");
    // A whole PNG cut after its header: the decoder refuses it.
    const std::string whole = folder + "whole.png";
    ASSERT_TRUE(TwoTone().SaveFile(wxString::FromUTF8(whole), wxBITMAP_TYPE_PNG));
    std::string bytes = ReadWholeFile(whole);
    // Forty bytes hold the 8-byte signature, the 25-byte IHDR chunk and 7 bytes of the next chunk,
    // so the size can be read but no pixels can.
    bytes.resize(40);
    struct Case {
        const char* name;
        std::vector<uint8_t> content;
        const char* file;
        int error;
    };
    const Case cases[] = {
        {"png cut after its header", std::vector<uint8_t>(bytes.begin(), bytes.end()), "cut.png",
         PicErrFormat},
        {"30000 x 30000 gif", MakeGifHeader(30000, 30000), "huge.gif", PicErrTooLarge},
        {"30000 x 30000 png", MakePngHeader(30000, 30000), "huge.png", PicErrTooLarge},
        {"30000 x 30000 tga", MakeTgaHeader(30000, 30000), "huge.tga", PicErrTooLarge},
        {"30000 x 30000 pcx", MakePcxHeader(30000, 30000), "huge.pcx", PicErrTooLarge},
        {"a bmp named jpg", MakeBmpFile(BmpSpec{}), "bmp.jpg", PicErrFormat},
        {"empty tif", {}, "empty.tif", PicErrEmpty},
    };
    for (const Case& c : cases) {
        const std::string path = folder + c.file;
        WriteBytes(path, c.content);
        // A new image for each case, so that an error code cannot be left over from the case
        // before.
        CDibImage image;
        EXPECT_EQ(image.Load(path, nullptr, 0, 0), 0) << c.name;
        EXPECT_EQ(image.m_LastError, c.error) << c.name;
    }
}

} // namespace
