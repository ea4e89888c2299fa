/*
 * Builds picture files in memory as byte vectors. Most makers append field after field, so an
 * added or dropped push shifts everything behind it; the PCX and TGA ones fill fixed positions in
 * a zeroed buffer. The Put helpers set the byte order by shifting, whatever the machine's own: low
 * byte first for BMP, GIF and TIFF, high byte first for PNG and JPEG. MakeBmpFile also asks the
 * spec's callback for pixels, and WriteBytes puts a finished buffer on disk.
 */
#include "support/ImageFiles.h"

#include <fstream>

namespace {
// Keeps only the low 16 bits of v.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutBE16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void PutBE32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
} // namespace

std::vector<uint8_t> MakeBmpFile(const BmpSpec& s) {
    const bool core = s.headerSize == 12;
    const size_t entrySize = core ? 3 : 4;
    const size_t entries = s.bitsPerPixel <= 8 ? s.colours.size() : 0;
    const size_t rowBytes = static_cast<size_t>(GetRowBytes(s.bitsPerPixel, s.width));
    // The pixels follow the 14-byte file header, the info header and the table: with 16 colours
    // and a 40-byte header, 14 + 40 + 4 * 16 = 118.
    const size_t bitsAt = 14 + static_cast<size_t>(s.headerSize) + entrySize * entries;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, static_cast<uint32_t>(bitsAt + rowBytes * static_cast<size_t>(s.height)));
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(bitsAt));
    Put32(b, static_cast<uint32_t>(s.headerSize));
    if (core) {
        Put16(b, static_cast<uint32_t>(s.width));
        Put16(b, static_cast<uint32_t>(s.height));
        Put16(b, 1);
        Put16(b, static_cast<uint32_t>(s.bitsPerPixel));
    } else {
        Put32(b, static_cast<uint32_t>(s.width));
        // A negative height, stored as two's complement, marks the rows as running from the top.
        Put32(b, static_cast<uint32_t>(s.topDown ? -s.height : s.height));
        Put16(b, 1);
        Put16(b, static_cast<uint32_t>(s.bitsPerPixel));
        Put32(b, static_cast<uint32_t>(s.compression));
        Put32(b, static_cast<uint32_t>(rowBytes * static_cast<size_t>(s.height)));
        Put32(b, 2835);
        Put32(b, 2835);
        const size_t full = s.bitsPerPixel <= 8 ? size_t{1} << s.bitsPerPixel : 0;
        // Zero stands for a full table: at 8 bits, 16 colours write 16 but 256 write 0.
        Put32(b, static_cast<uint32_t>(entries && entries < full ? entries : 0));
        Put32(b, 0);
        // Changes nothing for a 40-byte header; a 108-byte one gets 68 zero bytes.
        b.resize(14 + static_cast<size_t>(s.headerSize), 0);
    }
    for (size_t i = 0; i < entries; ++i) {
        b.push_back(s.colours[i].blue);
        b.push_back(s.colours[i].green);
        b.push_back(s.colours[i].red);
        if (!core) b.push_back(0);
    }
    for (int r = 0; r < s.height; ++r) {
        // Bottom-up files store the bottom row first.
        const int y = s.topDown ? r : s.height - 1 - r;
        // Starts at zero because the 1- and 4-bit cases OR into it, and unused bytes at the row's
        // end stay zero.
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = s.pixel(x, y);
            switch (s.bitsPerPixel) {
            case 1:
                // The leftmost pixel takes the highest bit: x = 10 lands in byte 1, shifted by 5.
                row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>((v & 1u) << (7 - x % 8));
                break;
            case 4:
                row[static_cast<size_t>(x / 2)] |=
                    static_cast<uint8_t>(x % 2 == 0 ? (v & 15u) << 4 : v & 15u);
                break;
            case 8:
                row[static_cast<size_t>(x)] = static_cast<uint8_t>(v);
                break;
            case 16:
                row[static_cast<size_t>(2 * x)] = static_cast<uint8_t>(v);
                row[static_cast<size_t>(2 * x + 1)] = static_cast<uint8_t>(v >> 8);
                break;
            case 24:
            case 32: {
                // 0xRRGGBB goes out as blue, green, red; at 32 bits the fourth byte stays zero.
                const size_t at = static_cast<size_t>(x) * static_cast<size_t>(s.bitsPerPixel / 8);
                row[at] = static_cast<uint8_t>(v);
                row[at + 1] = static_cast<uint8_t>(v >> 8);
                row[at + 2] = static_cast<uint8_t>(v >> 16);
                break;
            }
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

std::vector<uint8_t> MakeBmpHeader(int32_t width, int32_t height, int bitsPerPixel) {
    std::vector<uint8_t> b = {'B', 'M'};
    // File size and pixel offset are both 14 + 40, as no pixels follow.
    Put32(b, 54);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bitsPerPixel));
    b.resize(54, 0);
    return b;
}

std::vector<uint8_t> MakePngHeader(uint32_t width, uint32_t height) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    PutBE32(b, 13);
    for (char c : std::string("IHDR"))
        b.push_back(static_cast<uint8_t>(c));
    PutBE32(b, width);
    PutBE32(b, height);
    // The last five IHDR bytes (8 bits, truecolour), then four in the place of the CRC.
    b.insert(b.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

std::vector<uint8_t> MakeGifHeader(uint16_t width, uint16_t height) {
    std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, width);
    Put16(b, height);
    // Zero flags announce no global colour table, so the image descriptor (0x2C) follows at once.
    b.insert(b.end(), {0, 0, 0});
    b.push_back(0x2C);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, width);
    Put16(b, height);
    b.push_back(0);
    return b;
}

std::vector<uint8_t> MakeJpgHeader(uint16_t width, uint16_t height) {
    std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0xE0};
    // The length counts its own two bytes: 2 + 4 for the name + 10 below.
    PutBE16(b, 16);
    for (char c : std::string("JFIF"))
        b.push_back(static_cast<uint8_t>(c));
    b.insert(b.end(), {0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    b.insert(b.end(), {0xFF, 0xC0});
    PutBE16(b, 17);
    b.push_back(8);
    // JPEG puts height before width.
    PutBE16(b, height);
    PutBE16(b, width);
    b.push_back(3);
    return b;
}

std::vector<uint8_t> MakeTifHeader(uint32_t width, uint32_t height) {
    std::vector<uint8_t> b = {'I', 'I', 42, 0};
    // The directory starts at byte 8, right behind this header; its two entries are tags 256
    // (width) and 257 (height).
    Put32(b, 8);
    Put16(b, 2);
    Put16(b, 256);
    Put16(b, 4);
    Put32(b, 1);
    Put32(b, width);
    Put16(b, 257);
    Put16(b, 4);
    Put32(b, 1);
    Put32(b, height);
    Put32(b, 0);
    return b;
}

std::vector<uint8_t> MakePcxHeader(uint16_t width, uint16_t height) {
    std::vector<uint8_t> b(128, 0);
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    // PCX stores the last column and row, not the size: width 640 gives 639, bytes 0x7F and 0x02.
    b[8] = static_cast<uint8_t>(width - 1);
    b[9] = static_cast<uint8_t>((width - 1) >> 8);
    b[10] = static_cast<uint8_t>(height - 1);
    b[11] = static_cast<uint8_t>((height - 1) >> 8);
    return b;
}

std::vector<uint8_t> MakeTgaHeader(uint16_t width, uint16_t height) {
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = static_cast<uint8_t>(width);
    b[13] = static_cast<uint8_t>(width >> 8);
    b[14] = static_cast<uint8_t>(height);
    b[15] = static_cast<uint8_t>(height >> 8);
    b[16] = 24;
    return b;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps 0x0A bytes from being expanded to line ends on Windows.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
