// Packed device-independent bitmaps: the whole image of a ".bmp" file in one
// byte block, as the image loaders deliver it and the bitmap classes keep it.
//
// Layout of a packed image: the 14-byte file header ("BM", file size, pixel
// offset), the 40-byte information header from byte 14 (width at 18, height
// at 22, planes at 26, bits per pixel at 28, compression at 30, image size at
// 34, colours used at 46; little-endian), for 8 bits per pixel or fewer the
// colour table from byte 54 (4 bytes an entry: blue, green, red, 0), then the
// pixel rows, bottom row first, each padded to a multiple of 4 bytes.
//
// A DIB is the same without the file header: it starts at the information
// header. The program's own images always carry a 40-byte information header
// and a full colour table (1 << bits per pixel entries).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using PackedImage = std::vector<uint8_t>;

constexpr size_t BmpFileHeaderSize = 14;
constexpr size_t BmpInfoHeaderSize = 40;
constexpr size_t BmpBitsOffset = BmpFileHeaderSize + BmpInfoHeaderSize; // 54

// One palette entry in the order of a logical palette.
struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
    bool operator==(const PaletteEntry&) const = default;
};
using Palette = std::vector<PaletteEntry>;

// Little-endian fields; the caller makes sure the bytes are there.
inline uint16_t ReadLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void WriteLE16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Bytes of one pixel row: 1 bit (width + 7) / 8, 4 bits (width + 1) / 2,
// 16 bits 2 x width, 24 bits 3 x width, 32 bits 4 x width, any other depth
// width; rounded up to a multiple of 4. Negative widths count as 0.
int GetRowBytes(int bitsPerPixel, int width);

// Where the parts of a DIB lie, measured from the start of the information
// header.
struct DibLayout {
    int width = 0;
    int height = 0; // rows; a top-down DIB (negative height field) is refused
    int planes = 0;
    int bitsPerPixel = 0;
    int compression = 0;
    int tableEntries = 0; // colour-table entries present
    size_t tableOffset = 0;
    size_t bitsOffset = 0;
    size_t rowBytes = 0;
};

// Reads and checks the layout of an uncompressed DIB: the header, the colour
// table and every pixel row must lie inside the bytes. False otherwise.
bool ReadDibLayout(std::span<const uint8_t> dib, DibLayout& layout);

// A packed image with a 40-byte header and a full colour table of
// 1 << bitsPerPixel entries for 8 bits or fewer (the given colours first,
// the rest black). rows holds the pixel rows bottom row first, each
// GetRowBytes long. Empty when the sizes do not match.
PackedImage MakePackedImage(int width, int height, int bitsPerPixel, const Palette& colours,
                            const std::vector<uint8_t>& rows);

// The colour of pixel (x, y) of a DIB, y counted from the top row; false
// outside the image.
bool GetDibPixel(std::span<const uint8_t> dib, const DibLayout& layout, int x, int y, PaletteEntry& colour);

// Nearest-neighbour rendering of the source rectangle of a DIB (origin at
// the lower-left pixel, as StretchDIBits counts it) into a destination of
// destWidth x destHeight pixels, upright. Only the part of the destination
// from (clipX, clipY), clipWidth x clipHeight is produced: 3 bytes a pixel
// (red, green, blue), rows top to bottom. Answers the number of source rows
// drawn, 0 when nothing could be drawn.
int RenderDib(std::span<const uint8_t> dib, int xSrc, int ySrc, int srcWidth, int srcHeight, int destWidth,
              int destHeight, int clipX, int clipY, int clipWidth, int clipHeight, std::vector<uint8_t>& rgb);
