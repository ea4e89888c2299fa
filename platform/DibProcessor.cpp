/*
 * Changes the colours of an attached picture inside its own block. Brightness, Invert and Tint
 * turn away what they cannot do and hand over to Apply, which clips the rectangle, locks the block
 * and picks a way by depth: rewriting the colour table, matching against it, or changing the
 * pixels themselves. Greyscale takes the whole picture along its own path. Both raise the image's
 * version after a change, so that cached drawings are made again.
 */
#include "platform/DibProcessor.h"

#include <algorithm>

namespace {

struct Rgb {
    int r, g, b;
};

// The weights add up to 100, so the grey stays in the range of the channels: white gives 255 and
// pure red 76. Greyscale also passes 5-bit channels, where 31 stays 31.
int Grey(int r, int g, int b) {
    return (30 * r + 59 * g + 11 * b) / 100;
}

} // namespace

void CDibProcessor::ScaleColor(int percent, int red, int green, int blue, int& outRed, int& outGreen,
                               int& outBlue) {
    auto scale = [percent](int c) {
        int v = percent * c / 100;
        // At 150 percent, 100 becomes 150 and 200 is held at 255. A 0 can come out above 100
        // percent only from a channel that was 0; it becomes 382 & 0xFF = 126.
        if (v > 255) v = 255;
        // Black would stay black however bright; it is lifted instead.
        if (v == 0 && percent > 100) v = (percent * 255 / 100) & 0xFF;
        return v;
    };
    outRed = scale(red);
    outGreen = scale(green);
    outBlue = scale(blue);
}

// The image given stays attached for later calls. One-bit pictures are refused, and 100 percent
// answers 1 before the block is touched, so the version does not move.
int CDibProcessor::Brightness(int percent, int x1, int y1, int x2, int y2, CDibImage* image) {
    if (image) Attach(image);
    if (!m_pImage || !m_pImage->GetDib() || m_pImage->GetBitsPerPixel() == 1) return 0;
    if (percent == 100) return 1;
    return Apply(Op::Brightness, percent, 0, x1, y1, x2, y2);
}

int CDibProcessor::Invert(int x1, int y1, int x2, int y2, CDibImage* image) {
    if (image) Attach(image);
    if (!m_pImage || !m_pImage->GetDib()) return 0;
    return Apply(Op::Invert, 0, 0, x1, y1, x2, y2);
}

int CDibProcessor::Tint(int x1, int y1, int x2, int y2, Color colour, CDibImage* image) {
    if (image) Attach(image);
    if (!m_pImage || !m_pImage->GetDib() || m_pImage->GetBitsPerPixel() == 1) return 0;
    return Apply(Op::Tint, 0, colour, x1, y1, x2, y2);
}

// The entry points have already made sure that an image with a block is attached, and that a
// one-bit picture comes only with Op::Invert. An image LockDib refuses answers 0 and keeps the
// error LockDib set.
int CDibProcessor::Apply(Op op, int percent, Color colour, int x1, int y1, int x2, int y2) {
    CDibImage& img = *m_pImage;
    int isWhole = 0;
    img.ClipRect(x1, y1, x2, y2, &isWhole);
    int rowSize = 0, rowFor = 0;
    uint8_t* dib = img.LockDib(rowSize, img.GetBitsPerPixel(), rowFor, -1);
    if (!dib) return 0;
    percent = std::clamp(percent, 0, 200);
    const int tr = static_cast<int>(colour & 0xFF), tg = static_cast<int>((colour >> 8) & 0xFF),
              tb = static_cast<int>(colour >> 16);

    auto change = [&](Rgb c) -> Rgb {
        switch (op) {
        case Op::Brightness: {
            Rgb out{};
            ScaleColor(percent, c.r, c.g, c.b, out.r, out.g, out.b);
            return out;
        }
        case Op::Invert:
            return {255 - c.r, 255 - c.g, 255 - c.b};
        case Op::Tint: {
            // The grey is scaled by each channel of the tint: grey 100 with a tint channel of 128
            // gives 50, and a channel of 255 keeps the full grey.
            const int grey = Grey(c.r, c.g, c.b);
            return {grey * tr / 255, grey * tg / 255, grey * tb / 255};
        }
        }
        return c;
    };

    const int bpp = img.GetBitsPerPixel();
    const int height = img.GetHeight();
    const int colours = bpp <= 8 ? img.GetNumColors() : 0;
    uint8_t* table = dib + BmpBitsOffset;
    uint8_t* bits = table + static_cast<size_t>(colours) * 4;
    // The callers count y from the top while the rows are stored bottom up: in a picture 10 high,
    // y = 0 is stored row 9.
    auto row = [&](int y) {
        return bits + static_cast<size_t>(height - y - 1) * static_cast<size_t>(rowSize);
    };

    if (bpp == 1) {
        // Only inversion reaches here: every pixel bit is flipped.
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                row(y)[x / 8] ^= static_cast<uint8_t>(0x80u >> (x % 8));
    } else if ((bpp == 4 || bpp == 8) && isWhole) {
        // When the whole picture changes, rewriting the table is enough and the pixels keep their
        // indexes. The palette is a copy of the table, so it has to be built again afterwards.
        for (int i = 0; i < colours; ++i) {
            uint8_t* e = table + 4 * static_cast<size_t>(i);
            const Rgb c = change({e[2], e[1], e[0]});
            e[2] = static_cast<uint8_t>(c.r);
            e[1] = static_cast<uint8_t>(c.g);
            e[0] = static_cast<uint8_t>(c.b);
        }
        img.CreatePalette();
    } else if (bpp == 4 || bpp == 8) {
        for (int y = y1; y <= y2; ++y) {
            uint8_t* r = row(y);
            for (int x = x1; x <= x2; ++x) {
                unsigned index = bpp == 8 ? r[x] : (x % 2 == 0 ? r[x / 2] >> 4 : r[x / 2] & 0x0Fu);
                if (index >= static_cast<unsigned>(colours)) continue;
                const uint8_t* e = table + 4 * index;
                const Rgb c = change({e[2], e[1], e[0]});
                // Pixels outside the rectangle share the table, so it must not change here. Each
                // pixel moves to the existing entry nearest its new colour instead, which makes
                // the result only as close as the table allows.
                const int nearest = img.GetNearestColor(c.r, c.g, c.b, table, colours);
                if (bpp == 8)
                    r[x] = static_cast<uint8_t>(nearest);
                else if (x % 2 == 0)
                    r[x / 2] = static_cast<uint8_t>((r[x / 2] & 0x0F) | (nearest << 4));
                else
                    r[x / 2] = static_cast<uint8_t>((r[x / 2] & 0xF0) | (nearest & 0x0F));
            }
        }
    } else if (bpp == 16) {
        // Tinting leaves 16-bit pictures as they are.
        if (op != Op::Tint) {
            for (int y = y1; y <= y2; ++y) {
                uint8_t* r = row(y);
                for (int x = x1; x <= x2; ++x) {
                    const unsigned p = ReadLE16(r + 2 * x);
                    unsigned q = 0;
                    if (op == Op::Invert) {
                        q = ~p & 0x7FFFu;
                    } else {
                        const Rgb c =
                            change({static_cast<int>((p >> 7) & 0xF8), static_cast<int>((p >> 2) & 0xF8),
                                    static_cast<int>((p << 3) & 0xFF)});
                        // Packs the channels back to five bits each. White at 50 percent is read
                        // as 248 a channel, scaled to 124 and stored as 15, giving 0x3DEF.
                        q = static_cast<unsigned>((c.r / 8) << 10 | (c.g & 0xF8) << 2 | (c.b >> 3));
                    }
                    WriteLE16(r + 2 * x, q);
                }
            }
        }
    } else if (bpp == 24 || bpp == 32) {
        const int step = bpp / 8;
        for (int y = y1; y <= y2; ++y) {
            uint8_t* r = row(y);
            for (int x = x1; x <= x2; ++x) {
                uint8_t* px = r + static_cast<size_t>(x) * step;
                if (op == Op::Invert) {
                    for (int k = 0; k < step; ++k)
                        px[k] = static_cast<uint8_t>(255 - px[k]);
                    continue;
                }
                const Rgb c = change({px[2], px[1], px[0]});
                px[2] = static_cast<uint8_t>(c.r);
                px[1] = static_cast<uint8_t>(c.g);
                px[0] = static_cast<uint8_t>(c.b);
            }
        }
    }
    img.Touch();
    img.m_LastError = DibErrNone;
    return 1;
}

// Works on the whole picture, so the stored order of the rows does not matter. A one-bit picture
// is left as it is and still answers 1, with no new version.
int CDibProcessor::Greyscale(int realise, CDibImage* image) {
    if (image) Attach(image);
    if (!m_pImage || !m_pImage->GetDib()) return 0;
    CDibImage& img = *m_pImage;
    int rowSize = 0, rowFor = 0;
    uint8_t* dib = img.LockDib(rowSize, img.GetBitsPerPixel(), rowFor, -1);
    if (!dib) return 0;
    const int bpp = img.GetBitsPerPixel();
    const int width = img.GetWidth(), height = img.GetHeight();
    const int colours = bpp <= 8 ? img.GetNumColors() : 0;
    uint8_t* table = dib + BmpBitsOffset;
    uint8_t* bits = table + static_cast<size_t>(colours) * 4;
    auto row = [&](int y) { return bits + static_cast<size_t>(y) * static_cast<size_t>(rowSize); };
    auto entryGrey = [&](int i) {
        const uint8_t* e = table + 4 * static_cast<size_t>(i);
        return Grey(e[2], e[1], e[0]);
    };

    bool changed = true;
    if (bpp == 4) {
        for (int i = 0; i < colours; ++i) {
            const uint8_t g = static_cast<uint8_t>(entryGrey(i));
            uint8_t* e = table + 4 * static_cast<size_t>(i);
            e[0] = e[1] = e[2] = g;
        }
    } else if (bpp == 8) {
        // The greys are worked out before the table is overwritten. Each pixel then holds its grey
        // level itself, and the table becomes a ramp in which entry j is grey j, so a pixel of 76
        // shows grey 76.
        std::vector<uint8_t> greys(static_cast<size_t>(colours));
        for (int i = 0; i < colours; ++i)
            greys[static_cast<size_t>(i)] = static_cast<uint8_t>(entryGrey(i));
        for (int y = 0; y < height; ++y) {
            uint8_t* r = row(y);
            for (int x = 0; x < width; ++x)
                r[x] = r[x] < colours ? greys[r[x]] : 0;
        }
        // The ramp is written as far as the table reaches.
        for (int j = 0; j < colours; ++j) {
            uint8_t* e = table + 4 * static_cast<size_t>(j);
            e[0] = e[1] = e[2] = static_cast<uint8_t>(j);
        }
    } else if (bpp == 16) {
        for (int y = 0; y < height; ++y) {
            uint8_t* r = row(y);
            for (int x = 0; x < width; ++x) {
                const unsigned p = ReadLE16(r + 2 * x);
                const int g = Grey(static_cast<int>((p >> 10) & 31), static_cast<int>((p >> 5) & 31),
                                   static_cast<int>(p & 31));
                // 1057 is 1024 + 32 + 1, which puts the same five bits into all three channels: 31
                // becomes 32767, white.
                WriteLE16(r + 2 * x, static_cast<unsigned>(g * 1057));
            }
        }
    } else if (bpp == 24 || bpp == 32) {
        const int step = bpp / 8;
        for (int y = 0; y < height; ++y) {
            uint8_t* r = row(y);
            for (int x = 0; x < width; ++x) {
                uint8_t* px = r + static_cast<size_t>(x) * step;
                px[0] = px[1] = px[2] = static_cast<uint8_t>(Grey(px[2], px[1], px[0]));
            }
        }
    } else {
        changed = false;
    }
    if (changed) {
        // For a deep picture on a shallow display this also picks new median-cut colours from the
        // grey pixels.
        img.CreatePalette();
        img.Touch();
    }
    (void)realise; // a true-colour display has no palette to realise
    img.m_LastError = DibErrNone;
    return 1;
}
