/*
 * Builds bitmap blocks in memory and reads pixels back out of them. ReadDibLayout checks the
 * header once and records sizes and offsets in a DibLayout; GetDibPixel and RenderDib then index
 * the bytes through that record without further bounds checks on the data. Both turn a row counted
 * from the top into the stored bottom-up order and leave the decoding of a pixel to RowPixel.
 * MakePackedImage goes the other way and puts headers and colour table in front of finished rows.
 * Its result starts with the file header, so the readers need the bytes from BmpFileHeaderSize
 * onwards.
 */
#include "platform/PackedImage.h"

#include <algorithm>
#include <limits>

int GetRowBytes(int bitsPerPixel, int width) {
    if (width < 0) width = 0;
    int64_t bytes = 0;
    switch (bitsPerPixel) {
    case 1:
        bytes = (static_cast<int64_t>(width) + 7) / 8;
        break;
    case 4:
        bytes = (static_cast<int64_t>(width) + 1) / 2;
        break;
    case 16:
        bytes = 2 * static_cast<int64_t>(width);
        break;
    case 24:
        bytes = 3 * static_cast<int64_t>(width);
        break;
    case 32:
        bytes = 4 * static_cast<int64_t>(width);
        break;
    default:
        bytes = width;
        break;
    }
    // At 24 bits a width of 5 gives 15 bytes, padded here to 16.
    bytes = (bytes + 3) / 4 * 4;
    // A row too long for an int answers 0, which ReadDibLayout and MakePackedImage both take as a
    // refusal.
    return bytes > std::numeric_limits<int>::max() ? 0 : static_cast<int>(bytes);
}

// On false the layout may be partly filled, so it must not be used for reading pixels.
bool ReadDibLayout(std::span<const uint8_t> dib, DibLayout& layout) {
    layout = DibLayout{};
    if (dib.size() < BmpInfoHeaderSize) return false;
    const uint8_t* h = dib.data();
    const uint32_t headerSize = ReadLE32(h);
    // Headers longer than 40 bytes are accepted; the colour table is then taken to start right
    // after the stated length.
    if (headerSize < BmpInfoHeaderSize || headerSize > dib.size()) return false;
    const int32_t width = static_cast<int32_t>(ReadLE32(h + 4));
    const int32_t height = static_cast<int32_t>(ReadLE32(h + 8));
    layout.planes = ReadLE16(h + 12);
    layout.bitsPerPixel = ReadLE16(h + 14);
    layout.compression = static_cast<int>(ReadLE32(h + 16));
    if (width <= 0 || height <= 0 || layout.compression != 0) return false;
    switch (layout.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    layout.width = width;
    layout.height = height;
    if (layout.bitsPerPixel <= 8) {
        const uint32_t used = ReadLE32(h + 32);
        const uint32_t full = 1u << layout.bitsPerPixel;
        // A count of 0 or one beyond the depth's range means a full table. A 4-bit image stating
        // 10 colours has 10 entries, so with a 40-byte header its pixels start at byte 80.
        layout.tableEntries = static_cast<int>(used != 0 && used < full ? used : full);
    }
    layout.tableOffset = headerSize;
    layout.bitsOffset = layout.tableOffset + static_cast<size_t>(layout.tableEntries) * 4;
    layout.rowBytes = static_cast<size_t>(GetRowBytes(layout.bitsPerPixel, width));
    if (layout.rowBytes == 0) return false;
    if (layout.bitsOffset > dib.size()) return false;
    const size_t available = dib.size() - layout.bitsOffset;
    // Both factors are below 2^31, so the 64-bit product cannot overflow.
    return static_cast<uint64_t>(layout.rowBytes) * static_cast<uint64_t>(height) <= available;
}

PackedImage MakePackedImage(int width, int height, int bitsPerPixel, const Palette& colours,
                            const std::vector<uint8_t>& rows) {
    if (width <= 0 || height <= 0) return {};
    const size_t rowBytes = static_cast<size_t>(GetRowBytes(bitsPerPixel, width));
    if (rowBytes == 0 || rows.size() != rowBytes * static_cast<size_t>(height)) return {};
    const size_t entries = bitsPerPixel <= 8 ? (size_t{1} << bitsPerPixel) : 0;
    const size_t bitsOffset = BmpBitsOffset + entries * 4;
    // The zero fill matters: compression, colours used and table entries without a given colour
    // are never written below. ReadDibLayout reads a colours-used field of 0 as a full table.
    PackedImage image(bitsOffset + rows.size(), 0);
    uint8_t* p = image.data();
    p[0] = 'B';
    p[1] = 'M';
    WriteLE32(p + 2, static_cast<uint32_t>(image.size()));
    WriteLE32(p + 10, static_cast<uint32_t>(bitsOffset));
    WriteLE32(p + 14, static_cast<uint32_t>(BmpInfoHeaderSize));
    WriteLE32(p + 18, static_cast<uint32_t>(width));
    WriteLE32(p + 22, static_cast<uint32_t>(height));
    WriteLE16(p + 26, 1);
    WriteLE16(p + 28, static_cast<uint32_t>(bitsPerPixel));
    WriteLE32(p + 34, static_cast<uint32_t>(rows.size()));
    // Colours beyond the table size are ignored.
    for (size_t i = 0; i < entries && i < colours.size(); ++i) {
        uint8_t* e = p + BmpBitsOffset + 4 * i;
        e[0] = colours[i].blue;
        e[1] = colours[i].green;
        e[2] = colours[i].red;
    }
    std::copy(rows.begin(), rows.end(), image.begin() + static_cast<std::ptrdiff_t>(bitsOffset));
    return image;
}

namespace {

PaletteEntry TableColour(std::span<const uint8_t> dib, const DibLayout& layout, unsigned index) {
    // A pixel may hold an index past a shortened table; it shows as black instead of reading pixel
    // bytes as a colour.
    if (index >= static_cast<unsigned>(layout.tableEntries)) return {};
    const uint8_t* e = dib.data() + layout.tableOffset + 4 * static_cast<size_t>(index);
    return {e[2], e[1], e[0], 0};
}

// The colour of pixel x in a row that the caller has checked.
PaletteEntry RowPixel(std::span<const uint8_t> dib, const DibLayout& layout, const uint8_t* row, int x) {
    switch (layout.bitsPerPixel) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
        return TableColour(dib, layout, (row[x / 8] >> (7 - x % 8)) & 1u);
    case 4:
        return TableColour(dib, layout, x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0Fu);
    case 8:
        return TableColour(dib, layout, row[x]);
    case 16: {
        // Five bits per colour, red highest, each moved to the top of its byte, so the brightest
        // value is 248, not 255. The cast to a byte drops the green and red bits from blue.
        const unsigned p = ReadLE16(row + 2 * x);
        return {static_cast<uint8_t>((p >> 7) & 0xF8), static_cast<uint8_t>((p >> 2) & 0xF8),
                static_cast<uint8_t>(p << 3), 0};
    }
    case 24:
        return {row[3 * x + 2], row[3 * x + 1], row[3 * x], 0};
    case 32:
        return {row[4 * x + 2], row[4 * x + 1], row[4 * x], 0};
    }
    return {};
}

} // namespace

// The layout must come from a successful ReadDibLayout on these same bytes, since only x and y are
// checked here.
bool GetDibPixel(std::span<const uint8_t> dib, const DibLayout& layout, int x, int y, PaletteEntry& colour) {
    if (x < 0 || y < 0 || x >= layout.width || y >= layout.height) return false;
    const uint8_t* row =
        dib.data() + layout.bitsOffset + static_cast<size_t>(layout.height - 1 - y) * layout.rowBytes;
    colour = RowPixel(dib, layout, row, x);
    return true;
}

int RenderDib(std::span<const uint8_t> dib, int xSrc, int ySrc, int srcWidth, int srcHeight, int destWidth,
              int destHeight, int clipX, int clipY, int clipWidth, int clipHeight,
              std::vector<uint8_t>& rgb) {
    rgb.clear();
    DibLayout layout;
    if (!ReadDibLayout(dib, layout)) return 0;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
    // The source rectangle is kept inside the image.
    xSrc = std::clamp(xSrc, 0, layout.width);
    ySrc = std::clamp(ySrc, 0, layout.height);
    // Relies on the clamped xSrc, which keeps the difference from going negative. The trimmed
    // source is still stretched over the full destination size.
    srcWidth = std::min(srcWidth, layout.width - xSrc);
    srcHeight = std::min(srcHeight, layout.height - ySrc);
    if (srcWidth <= 0 || srcHeight <= 0) return 0;
    clipX = std::max(clipX, 0);
    clipY = std::max(clipY, 0);
    clipWidth = std::min(clipWidth, destWidth - clipX);
    clipHeight = std::min(clipHeight, destHeight - clipY);
    // A clip area outside the destination still counts as drawn: the answer is not 0 although rgb
    // is empty.
    if (clipWidth <= 0 || clipHeight <= 0) return srcHeight;

    rgb.resize(static_cast<size_t>(clipWidth) * static_cast<size_t>(clipHeight) * 3);
    // Source column of every destination column, worked out once.
    std::vector<int> columns(static_cast<size_t>(clipWidth));
    // The product is formed in 64 bits, and clipX + i stays below destWidth, so the column stays
    // inside the source. With xSrc 2 and 4 columns stretched to 8, the columns are 2, 2, 3, 3, 4,
    // 4, 5, 5.
    for (int i = 0; i < clipWidth; ++i)
        columns[static_cast<size_t>(i)] =
            xSrc + static_cast<int>((static_cast<int64_t>(clipX + i) * srcWidth) / destWidth);
    // The top destination row shows the top row of the source rectangle,
    // which lies srcHeight - 1 rows above its lower edge.
    const int topRowFromTop = layout.height - (ySrc + srcHeight);
    uint8_t* out = rgb.data();
    for (int j = 0; j < clipHeight; ++j) {
        // For a height of 10, ySrc 2 and srcHeight 3, topRowFromTop is 5; rows 5 to 7 from the top
        // are the stored rows 4 down to 2.
        const int fromTop =
            topRowFromTop + static_cast<int>((static_cast<int64_t>(clipY + j) * srcHeight) / destHeight);
        const uint8_t* row = dib.data() + layout.bitsOffset +
                             static_cast<size_t>(layout.height - 1 - fromTop) * layout.rowBytes;
        for (int i = 0; i < clipWidth; ++i) {
            const PaletteEntry c = RowPixel(dib, layout, row, columns[static_cast<size_t>(i)]);
            *out++ = c.red;
            *out++ = c.green;
            *out++ = c.blue;
        }
    }
    // This is the source height after trimming, not the number of rows in rgb.
    return srcHeight;
}
