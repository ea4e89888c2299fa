// CDib: a small uncompressed ".bmp" picture of the program (symbols, legend,
// status lights, the result browser's pictures), read from disk whole and
// drawn stretched into a rectangle with the colours of its colour table.
//
// The file is expected to carry a 40-byte information header: the colour
// table is taken from 40 bytes after the start of that header, whatever the
// header's own size field says. The program's bitmaps are all written so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/PackedImage.h"

class CDib {
public:
    CDib() = default;

    // 1 when the file was read, else 0; a file that cannot be a whole bitmap
    // (too short for its header, colour table or pixel rows, or not "BM")
    // gives 0 and leaves the bitmap loaded before as it was.
    int Load(const std::string& fileName);
    // The whole bitmap stretched into (x, y, width, height); -1 for the width
    // or the height is the bitmap's own. 1, or 0 when nothing is loaded.
    int Draw(Canvas& dc, int x, int y, int width = -1, int height = -1);
    // 0 when nothing is loaded, else 1. On a true-colour display there is
    // nothing to realise.
    int RealizePalette(Canvas& dc);

    bool IsLoaded() const { return !m_Buffer.empty(); }
    int GetWidth() const;
    int GetHeight() const;
    int GetBitsPerPixel() const;
    int GetColorCount() const { return m_ColorCount; }
    const Palette& GetPalette() const { return m_Palette; }

private:
    Palette m_Palette;             // empty without a colour table
    std::vector<uint8_t> m_Buffer; // the file without its 14-byte file header
    size_t m_Bits = 0;             // offset of the first pixel row in the buffer
    int m_BufferSize = 0;
    size_t m_Header = 0;     // offset of the information header (0)
    size_t m_ColorTable = 0; // offset of the colour table (40)
    int m_ColorCount = 0;
};
