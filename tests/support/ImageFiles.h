// Picture files written byte by byte for the image tests: BMPs of every
// depth (full and short colour tables, top-down, the old 12-byte header) and
// bare headers of the other types, so that nothing from outside is needed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PackedImage.h"

struct BmpSpec {
    int width = 4;
    int height = 3;
    int bitsPerPixel = 24;
    // For 8 bits or fewer: the colour table written (biClrUsed is its size
    // when it is shorter than 1 << bitsPerPixel).
    Palette colours;
    int headerSize = 40; // 12, 40, 108 or 124
    bool topDown = false;
    int compression = 0;
    // The pixel at (x, y), y counted from the top: a palette index, a 5-5-5
    // word, or 0xRRGGBB.
    std::function<uint32_t(int x, int y)> pixel = [](int, int) { return 0u; };
};

std::vector<uint8_t> MakeBmpFile(const BmpSpec& spec);
// Only the two headers, with any size written into them.
std::vector<uint8_t> MakeBmpHeader(int32_t width, int32_t height, int bitsPerPixel);
// The first bytes of a file of another type that give the picture size.
std::vector<uint8_t> MakePngHeader(uint32_t width, uint32_t height);
std::vector<uint8_t> MakeGifHeader(uint16_t width, uint16_t height);
std::vector<uint8_t> MakeJpgHeader(uint16_t width, uint16_t height);
std::vector<uint8_t> MakeTifHeader(uint32_t width, uint32_t height);
std::vector<uint8_t> MakePcxHeader(uint16_t width, uint16_t height);
std::vector<uint8_t> MakeTgaHeader(uint16_t width, uint16_t height);

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
