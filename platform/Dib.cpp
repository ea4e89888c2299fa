/*
 * Reads a bitmap file into one buffer and draws from it. Load checks everything on a local buffer
 * and assigns the members only once nothing can be refused any more, so a failed load keeps the
 * earlier picture. The size getters read the header inside that buffer each time, and Draw hands
 * the whole buffer, headers included, to the canvas.
 */
#include "platform/Dib.h"

#include <fstream>
#include <iterator>

#include "platform/Files.h"

namespace {
constexpr uint16_t BitmapSignature = 19778; // "BM"
}

int CDib::Load(const std::string& fileName) {
    std::ifstream in(Files::NormalizeStoredPath(fileName), std::ios::binary);
    if (!in) return 0;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    // The length is checked before anything is allocated: a file shorter
    // than its two headers cannot be a bitmap.
    if (length < static_cast<std::streamoff>(BmpBitsOffset) || length > 64 * 1024 * 1024) return 0;

    uint8_t fileHeader[BmpFileHeaderSize];
    if (!in.read(reinterpret_cast<char*>(fileHeader), sizeof fileHeader)) return 0;
    if (ReadLE16(fileHeader) != BitmapSignature) return 0;
    // The file header is left out, so all offsets below count from the information header.
    std::vector<uint8_t> buffer(static_cast<size_t>(length) - BmpFileHeaderSize);
    if (!in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size())))
        return 0;

    // Colour table and pixel rows must lie inside the buffer, or drawing
    // would read past it.
    const int32_t width = static_cast<int32_t>(ReadLE32(buffer.data() + 4));
    const int32_t height = static_cast<int32_t>(ReadLE32(buffer.data() + 8));
    const int bpp = ReadLE16(buffer.data() + 14);
    const uint32_t compression = ReadLE32(buffer.data() + 16);
    // Only uncompressed rows with a positive height are accepted; a negative height, which marks
    // rows stored top down, is refused.
    if (width <= 0 || height <= 0 || compression != 0) return 0;
    int colours = 0;
    if (bpp < 9) {
        const uint32_t used = ReadLE32(buffer.data() + 32);
        if (used > 256) return 0;
        // A count of 0 means the full table for the depth: 1 << 8 = 256 entries at 8 bits.
        colours = used != 0 ? static_cast<int>(used) : 1 << bpp;
    }
    const size_t bits = BmpInfoHeaderSize + 4 * static_cast<size_t>(colours);
    // Multiplied in 64 bits, so a large width and height cannot wrap to a small size that passes
    // the check.
    const uint64_t rows = static_cast<uint64_t>(GetRowBytes(bpp, width)) * static_cast<uint64_t>(height);
    // The order matters: bits is compared first, because the unsigned subtraction would wrap if
    // the table ended beyond the buffer.
    if (GetRowBytes(bpp, width) == 0 || bits > buffer.size() || rows > buffer.size() - bits) return 0;

    m_Buffer = std::move(buffer);
    m_BufferSize = static_cast<int>(m_Buffer.size());
    m_Header = 0;
    m_ColorTable = BmpInfoHeaderSize;
    m_ColorCount = colours;
    m_Bits = bits;

    m_Palette.clear();
    for (int i = 0; i < m_ColorCount; ++i) {
        const uint8_t* e = m_Buffer.data() + m_ColorTable + 4 * static_cast<size_t>(i);
        // The file stores each entry as blue, green, red; the palette takes red first.
        m_Palette.push_back({e[2], e[1], e[0], 0});
    }
    return 1;
}

int CDib::GetWidth() const {
    return IsLoaded() ? static_cast<int32_t>(ReadLE32(m_Buffer.data() + m_Header + 4)) : 0;
}

int CDib::GetHeight() const {
    return IsLoaded() ? static_cast<int32_t>(ReadLE32(m_Buffer.data() + m_Header + 8)) : 0;
}

int CDib::GetBitsPerPixel() const {
    return IsLoaded() ? ReadLE16(m_Buffer.data() + m_Header + 14) : 0;
}

int CDib::Draw(Canvas& dc, int x, int y, int width, int height) {
    if (!IsLoaded()) return 0;
    if (width == -1) width = GetWidth();
    if (height == -1) height = GetHeight();
    // The source is always the whole bitmap. The canvas's row count is not used, so the 1 below
    // says that a bitmap was loaded, not that rows were drawn.
    dc.StretchDIBits(CRect(x, y, x + width, y + height), CPoint(0, 0), CSize(GetWidth(), GetHeight()),
                     m_Buffer);
    return 1;
}

int CDib::RealizePalette(Canvas&) {
    return IsLoaded() ? 1 : 0;
}
