/*
 * Keeps one picture as a BMP file image in memory, its rows stored bottom up, together with the
 * header fields and palette read from it. Load frees the old picture, reads the new one, fills the
 * header fields, then builds the palette and only then draws, because each step uses what the
 * earlier ones set. Crop and the median-cut palette reach the bytes through LockDib, which checks
 * the block against those fields. Changes raise a version number for drawing caches, and failures
 * are left in m_LastError.
 */
#include "platform/DibImage.h"

#include <algorithm>
#include <new>

namespace {

constexpr int ColourKeys = 32768;

// Drops the low three bits of each channel and packs blue into bits 10 to 14, green into 5 to 9
// and red into 0 to 4. Pure red gives 31, pure blue 31744 and white 32767, the last index below
// ColourKeys.
int ColourKey(int red, int green, int blue) {
    return ((blue & 0xFF) >> 3) << 10 | ((green & 0xFF) >> 3) << 5 | ((red & 0xFF) >> 3);
}

} // namespace

CDibImage::CDibImage(const std::string& fileName, Canvas* dc, int x, int y) {
    Init(false);
    Load(fileName, dc, x, y);
}

void CDibImage::Init(bool keepName) {
    m_LastError = DibErrNone;
    m_ColorTableSize = 0;
    m_MatchFlags.clear();
    m_MatchIndexes.clear();
    m_TransparentIndex = -1;
    m_Position = CPoint(0, 0);
    m_Width = m_Height = 0;
    m_Planes = m_BitsPerPixel = 0;
    m_ColorCount = 0;
    m_FileType = 0;
    m_Palette.clear();
    m_Image.reset();
    if (!keepName) m_FileName.clear();
    Touch();
}

int CDibImage::Load(const std::string& fileName, Canvas* dc, int x, int y) {
    const int type = FileType(fileName);
    m_FileType = type;
    if (type == ImageTypeNone) {
        m_LastError = DibErrUnknownType;
        return 0;
    }
    // Freeing comes before the name is stored because Free clears m_FileName too. From here on the
    // old picture is gone, even if the new one cannot be read.
    Free();
    m_FileName = fileName;
    ImageLoadResult loaded = LoadImageFile(fileName, type);
    if (!loaded.image) {
        m_LastError = loaded.error;
        return 0;
    }
    m_Image = std::move(loaded.image);
    if (type == ImageTypeGIF) m_TransparentIndex = loaded.transparentIndex;
    Touch();
    ReadHeader();
    CreatePalette();
    if (dc) Draw(*dc, x, y, -1, -1, 0, 0);
    return 1;
}

int CDibImage::ReadHeader() {
    if (!m_Image) {
        m_LastError = DibErrNoImage;
        return 0;
    }
    if (m_Image->size() < BmpBitsOffset) {
        m_LastError = DibErrLock;
        return 0;
    }
    const uint8_t* p = m_Image->data();
    m_Width = static_cast<int32_t>(ReadLE32(p + 18));
    m_Height = static_cast<int32_t>(ReadLE32(p + 22));
    m_Planes = ReadLE16(p + 26);
    m_BitsPerPixel = ReadLE16(p + 28);
    // From 16 bits on a pixel holds its colour itself, so there is no table to count. Below that,
    // 4 bits give 16 colours, and 1 bit in 4 planes gives 2 << 3 = 16 as well.
    if (m_BitsPerPixel > 15) {
        m_ColorCount = 0;
    } else {
        m_ColorCount = 1 << m_BitsPerPixel;
        if (m_Planes > 1) m_ColorCount <<= m_Planes - 1;
    }
    m_LastError = DibErrNone;
    return 1;
}

// Up to 8 bits the palette comes from the picture's own colour table. Deeper pictures get none on
// a display of more than 15 bits, which counts as success, and 256 median-cut colours on a
// shallower one. ReadHeader must have run before.
int CDibImage::CreatePalette() {
    if (!m_Image) {
        m_LastError = DibErrNoImage;
        return 0;
    }
    m_DisplayPlanes = m_ScreenPlanes;
    m_DisplayBits = m_ScreenBits;
    m_ColorTableSize = 0;
    m_Palette.clear();
    Touch();
    if (m_BitsPerPixel > 8) {
        if (m_DisplayBits > 15) {
            m_LastError = DibErrNone;
            return 1;
        }
        // These 256 colours belong to the palette alone: the block of a deeper picture has no
        // table, so LockDib leaves m_ColorCount out of its sum above 8 bits.
        m_ColorCount = 256;
        m_ColorTableSize = 1024;
        int rowSize = 0, rowFor = 0;
        uint8_t* image = LockDib(rowSize, m_BitsPerPixel, rowFor, -1);
        if (!image) return 0;
        const std::vector<uint8_t> table =
            MedianCutColors(256, image + BmpBitsOffset, m_BitsPerPixel, m_Width, m_Height);
        m_Palette = CreateLogPalette(table.data(), 256);
        m_LastError = m_Palette.empty() ? DibErrPalette : DibErrNone;
        return m_Palette.empty() ? 0 : 1;
    }
    m_ColorTableSize = m_ColorCount * 4;
    if (m_Image->size() < BmpBitsOffset + static_cast<size_t>(m_ColorTableSize)) {
        m_LastError = DibErrLock;
        return 0;
    }
    m_Palette = CreateLogPalette(m_Image->data() + BmpBitsOffset, m_ColorCount);
    m_LastError = m_Palette.empty() ? DibErrPalette : DibErrNone;
    return m_Palette.empty() ? 0 : 1;
}

Palette CDibImage::CreateLogPalette(const uint8_t* table, int count) {
    Palette palette;
    if (!table || count <= 0) return palette;
    palette.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = table + 4 * static_cast<size_t>(i);
        palette.push_back({e[2], e[1], e[0], 0});
    }
    return palette;
}

int CDibImage::Draw(Canvas& dc, int x, int y, int width, int height, int xSrc, int ySrc) {
    // The last position stays only when both coordinates are DibKeepPosition. It is stored before
    // the checks, so a failed drawing moves it too.
    if (x != DibKeepPosition || y != DibKeepPosition) m_Position = CPoint(x, y);
    if (width == -1) width = m_Width;
    if (height == -1) height = m_Height;
    if (!m_Image) {
        m_LastError = DibErrNoImage;
        return 0;
    }
    if (m_Image->size() < BmpBitsOffset) {
        m_LastError = DibErrLock;
        return 0;
    }
    const std::span<const uint8_t> dib(m_Image->data() + BmpFileHeaderSize,
                                       m_Image->size() - BmpFileHeaderSize);
    const CRect dest(m_Position.x, m_Position.y, m_Position.x + width, m_Position.y + height);
    const int rows = dc.StretchDIBits(dest, CPoint(xSrc, ySrc), CSize(m_Width, m_Height), dib);
    if (rows != m_Height) {
        m_LastError = DibErrRows;
        return 0;
    }
    m_LastError = DibErrNone;
    return 1;
}

int CDibImage::RealizePalette(Canvas&) {
    if (m_BitsPerPixel > 8 && m_DisplayBits > 8) return 1;
    if (m_Palette.empty()) return 0;
    if (!m_Image) {
        m_LastError = DibErrNoImage;
        return 0;
    }
    // A true-colour canvas maps every colour itself: selecting and
    // realising the palette changes nothing there.
    m_LastError = DibErrNone;
    return 1;
}

// The pointer leads into m_Image, which this object still owns, and goes stale once Crop, Load,
// Free or Init replaces or drops the block. There is no unlock. On failure the two row lengths are
// not written.
uint8_t* CDibImage::LockDib(int& rowSize, int bitsPerPixel, int& rowSizeFor, int width) {
    if (!m_Image) {
        m_LastError = DibErrNoImage;
        return nullptr;
    }
    const size_t rows = static_cast<size_t>(::GetRowBytes(m_BitsPerPixel, m_Width)) *
                        static_cast<size_t>(std::max(m_Height, 0));
    const size_t table = m_BitsPerPixel <= 8 ? static_cast<size_t>(m_ColorCount) * 4 : 0;
    // An image whose rows would not fit its block is never handed out.
    if (m_Image->size() < BmpBitsOffset + table + rows) {
        m_LastError = DibErrLock;
        return nullptr;
    }
    rowSize = ::GetRowBytes(m_BitsPerPixel, m_Width);
    rowSizeFor = ::GetRowBytes(bitsPerPixel, width == -1 ? m_Width : width);
    return m_Image->data();
}

// The -1 values are resolved before the swap, so that an x2 of -1 means the right edge and not a
// point left of x1. In a picture 100 wide, 80 and -1 become 80 and 99, while 80 and 20 become 20
// and 80.
void CDibImage::ClipRect(int& x1, int& y1, int& x2, int& y2, int* isWhole, int* isSmall) const {
    if (x1 == -1) x1 = 0;
    if (y1 == -1) y1 = 0;
    if (x2 == -1) x2 = m_Width - 1;
    if (y2 == -1) y2 = m_Height - 1;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int maxX = std::max(m_Width - 1, 0), maxY = std::max(m_Height - 1, 0);
    x1 = std::clamp(x1, 0, maxX);
    x2 = std::clamp(x2, 0, maxX);
    y1 = std::clamp(y1, 0, maxY);
    y2 = std::clamp(y2, 0, maxY);
    if (isWhole) *isWhole = 1;
    if (isSmall) *isSmall = 0;
    const bool whole = x1 == 0 && y1 == 0 && x2 == m_Width - 1 && y2 == m_Height - 1;
    if (!whole) {
        if (isWhole) *isWhole = 0;
        const unsigned pixels = static_cast<unsigned>(x2 - x1 + 1) * static_cast<unsigned>(y2 - y1 + 1);
        // In a 10 x 10 picture half is 50: columns 0 to 4 over all rows make 50 pixels and count
        // as small, columns 0 to 5 make 60 and do not.
        const unsigned half = static_cast<unsigned>(m_Width) * static_cast<unsigned>(m_Height) / 2;
        if (isSmall && pixels <= half) *isSmall = 1;
    }
}

// The cut picture is built in a new block and swapped in at the end, so a failure leaves the old
// one as it was. A rectangle covering the whole picture answers 1 without raising the version.
int CDibImage::Crop(int x1, int y1, int x2, int y2) {
    ClipRect(x1, y1, x2, y2);
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (w == m_Width && h == m_Height) return 1;
    int rowSize = 0, newRowSize = 0;
    uint8_t* old = LockDib(rowSize, m_BitsPerPixel, newRowSize, w);
    if (!old) return 0;
    // Deeper images have no colour table in the block, even with a palette
    // made for a shallow display.
    const size_t table = m_BitsPerPixel <= 8 ? static_cast<size_t>(m_ColorCount) * 4 : 0;
    auto fresh = std::make_unique<PackedImage>();
    try {
        fresh->assign(static_cast<size_t>(h) * static_cast<size_t>(newRowSize) + table + BmpBitsOffset, 0);
    } catch (const std::bad_alloc&) {
        m_LastError = DibErrAlloc;
        return 0;
    }
    uint8_t* p = fresh->data();
    std::copy_n(old, BmpBitsOffset, p);
    WriteLE32(p + 34, 0);
    WriteLE32(p + 18, static_cast<uint32_t>(w));
    WriteLE32(p + 22, static_cast<uint32_t>(h));
    std::copy_n(old + BmpBitsOffset, table, p + BmpBitsOffset);

    const uint8_t* oldRows = old + BmpBitsOffset + table;
    uint8_t* newRows = p + BmpBitsOffset + table;
    const int bpp = m_BitsPerPixel;
    const int bytesPerPixel = bpp == 16 ? 2 : bpp == 24 ? 3 : bpp == 32 ? 4 : 1;
    uint32_t imageSize = 0;
    for (int i = 0; i < h; ++i) {
        // Picture row y is stored at height - 1 - y. Cutting 3 rows from y1 = 2 out of 10 reads
        // stored row 7 first and writes it to stored row 2, the top row of the new picture.
        const uint8_t* from =
            oldRows + static_cast<size_t>(m_Height - y1 - i - 1) * static_cast<size_t>(rowSize);
        uint8_t* to = newRows + static_cast<size_t>(h - i - 1) * static_cast<size_t>(newRowSize);
        if (bpp == 1 || bpp == 4) {
            // Pixels narrower than a byte are moved one by one, so that a
            // rectangle starting inside a byte is cut where it starts.
            for (int x = 0; x < w; ++x) {
                const int sx = x1 + x;
                // The leftmost pixel sits in the highest bits: at 1 bit, column 10 is byte 1
                // shifted right by 5; at 4 bits, an even column is the high half. Writing with OR
                // relies on the new block being filled with 0.
                unsigned value = bpp == 1 ? (from[sx / 8] >> (7 - sx % 8)) & 1u
                                          : (sx % 2 == 0 ? from[sx / 2] >> 4 : from[sx / 2] & 0x0Fu);
                if (bpp == 1)
                    to[x / 8] = static_cast<uint8_t>(to[x / 8] | (value << (7 - x % 8)));
                else
                    to[x / 2] = static_cast<uint8_t>(to[x / 2] | (x % 2 == 0 ? value << 4 : value));
            }
        } else {
            // Only the pixels of the row are copied: the padding after them
            // would reach past the old row at the right edge of the image.
            std::copy_n(from + static_cast<size_t>(x1) * bytesPerPixel,
                        static_cast<size_t>(w) * bytesPerPixel, to);
        }
        imageSize += static_cast<uint32_t>(newRowSize);
    }
    WriteLE32(p + 34, imageSize);
    m_Width = w;
    m_Height = h;
    m_Image = std::move(fresh);
    m_LastError = DibErrNone;
    Touch();
    return 1;
}

// Finds the entry with the smallest squared distance and remembers it under the 15-bit key.
// Colours that differ only in their low three bits share a key, so the first one asked for decides
// for the others. Without memory for the cache both vectors stay empty and each call searches.
int CDibImage::GetNearestColor(int red, int green, int blue, const uint8_t* table, int count) {
    if (m_MatchFlags.empty()) {
        try {
            m_MatchFlags.assign(ColourKeys, 0);
            m_MatchIndexes.assign(ColourKeys, 0);
        } catch (const std::bad_alloc&) {
            m_MatchFlags.clear();
            m_MatchIndexes.clear();
        }
    }
    const int key = ColourKey(red, green, blue);
    if (!m_MatchFlags.empty() && m_MatchFlags[static_cast<size_t>(key)])
        return m_MatchIndexes[static_cast<size_t>(key)];
    // The search starts from the first entry, so that some index is always
    // found, however far every entry lies.
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; table && i < count; ++i) {
        const uint8_t* e = table + 4 * static_cast<size_t>(i);
        const long dr = red - e[2], dg = green - e[1], db = blue - e[0];
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
            // Distances are whole numbers, so 0 is an exact match and 1 is a single step in one
            // channel; searching on could gain no more than that step.
            if (d < 2) break;
        }
    }
    if (!m_MatchFlags.empty()) {
        m_MatchFlags[static_cast<size_t>(key)] = 1;
        m_MatchIndexes[static_cast<size_t>(key)] = best;
    }
    return best;
}

// Counts the pixels in 32768 cells of five bits a channel and lets MedianCut reduce them to 256
// colours. Rows are read in stored order, since a count does not depend on it.
std::vector<uint8_t> CDibImage::MedianCutColors(int count, const uint8_t* pixels, int bitsPerPixel, int width,
                                                int height) const {
    if (count <= 0) return {};
    std::vector<uint8_t> table;
    std::vector<uint16_t> histogram;
    try {
        table.assign(static_cast<size_t>(count) * 4, 0);
        histogram.assign(ColourKeys, 0);
    } catch (const std::bad_alloc&) {
        return CreateDefaultColors(count);
    }
    const int rowBytes = ::GetRowBytes(bitsPerPixel, width);
    for (int y = 0; pixels && y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
        for (int x = 0; x < width; ++x) {
            uint8_t blue = 0, green = 0, red = 0;
            if (bitsPerPixel == 16) {
                const unsigned p = ReadLE16(row + 2 * x);
                blue = static_cast<uint8_t>(p << 3);
                green = static_cast<uint8_t>((p >> 2) & 0xF8);
                red = static_cast<uint8_t>((p >> 7) & 0xF8);
            } else if (bitsPerPixel == 24 || bitsPerPixel == 32) {
                const uint8_t* px = row + static_cast<size_t>(x) * (bitsPerPixel / 8);
                blue = px[0];
                green = px[1];
                red = px[2];
            } else {
                continue;
            }
            uint16_t& n = histogram[static_cast<size_t>((blue / 8) * 1024 + (green / 8) * 32 + red / 8)];
            // The count stops at 65535, because a wrap to 0 would make a very common colour look
            // absent.
            if (n != 65535) ++n;
        }
    }
    uint8_t triples[256 * 3] = {};
    MedianCut(histogram.data(), triples, 256);
    for (int i = 0; i < count && i < 256; ++i) {
        uint8_t* e = table.data() + 4 * static_cast<size_t>(i);
        e[0] = triples[3 * i + 2];
        e[1] = triples[3 * i + 1];
        e[2] = triples[3 * i];
    }
    return table;
}

// Repeats sixteen base colours, darker in each further group. With 256 entries there are 16
// groups: the white of entry 0 is 255, that of entry 16 is 255 * 15 / 16 = 239 and that of entry
// 240 is 15. MedianCutColors falls back on these when its memory runs out.
std::vector<uint8_t> CDibImage::CreateDefaultColors(int count) {
    static const uint8_t base[16][3] = {{255, 255, 255}, {0, 0, 0},       {255, 0, 0},     {0, 0, 255},
                                        {0, 255, 0},     {150, 150, 150}, {255, 255, 0},   {0, 150, 150},
                                        {150, 0, 150},   {150, 150, 0},   {0, 255, 255},   {255, 0, 255},
                                        {255, 120, 120}, {120, 255, 120}, {120, 120, 255}, {90, 90, 90}};
    if (count <= 0) return {};
    std::vector<uint8_t> table(static_cast<size_t>(count) * 4, 0);
    const int groups = (count + 15) / 16;
    for (int i = 0; i < count; ++i) {
        const int g = i / 16, k = i % 16;
        uint8_t* e = table.data() + 4 * static_cast<size_t>(i);
        e[2] = static_cast<uint8_t>(base[k][0] * (groups - g) / groups);
        e[1] = static_cast<uint8_t>(base[k][1] * (groups - g) / groups);
        e[0] = static_cast<uint8_t>(base[k][2] * (groups - g) / groups);
    }
    return table;
}

// Size, depth and colour count stay from the old picture until ReadHeader sets them again, so a
// null GetDib is what tells that no picture is held.
void CDibImage::Free() {
    m_Image.reset();
    m_FileName.clear();
    m_MatchFlags.clear();
    m_MatchIndexes.clear();
    m_Palette.clear();
    Touch();
}
