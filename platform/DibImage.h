// CDibImage: a picture of any type the image loaders read (the background
// image of a sketch, the previews of attachments), held as a packed image
// (platform/PackedImage.h) with the palette built for it, and drawn
// stretched into a rectangle.
//
// Failures are told by the answer (0) and the last error, never to the user:
// the caller decides what to say.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/ImageLoad.h"
#include "platform/PackedImage.h"

// Result codes of CDibImage (and, for a failed load, the loaders' PicErr
// codes of platform/ImageLoad.h).
enum : int {
    DibErrNone = 0,
    DibErrUnknownType = -200,
    DibErrNoImage = -201,
    DibErrLock = -51,
    DibErrAlloc = -50,
    DibErrPalette = -202,
    DibErrRows = -204,
};

// The position value that Draw reads as "where the image was drawn last".
constexpr int DibKeepPosition = -60000;

class CDibImage {
public:
    CDibImage() = default;
    // Init, then Load with the same arguments.
    CDibImage(const std::string& fileName, Canvas* dc, int x, int y);
    CDibImage(const CDibImage&) = delete;
    CDibImage& operator=(const CDibImage&) = delete;

    // The defaults; with keepName the file name stays.
    void Init(bool keepName = false);
    // 1 when the file was loaded (and drawn at (x, y) when a canvas is
    // given), else 0 with the reason in the last error. An unknown type
    // leaves the image loaded before.
    int Load(const std::string& fileName, Canvas* dc, int x, int y);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetBitsPerPixel() const { return m_BitsPerPixel; }
    int GetNumColors() const { return m_ColorCount; }
    // The packed image; null without one.
    PackedImage* GetDib() { return m_Image.get(); }
    const PackedImage* GetDib() const { return m_Image.get(); }
    const Palette& GetPalette() const { return m_Palette; }

    int Draw(Canvas& dc, int x, int y, int width = -1, int height = -1, int xSrc = 0, int ySrc = 0);
    int RealizePalette(Canvas& dc);
    // The packed image for changing in place (null with the last error set
    // when there is none); rowSize is the image's row length, rowSizeFor the
    // length of a row of the given depth and width (-1: the image's width).
    uint8_t* LockDib(int& rowSize, int bitsPerPixel, int& rowSizeFor, int width);
    static int GetRowBytes(int bitsPerPixel, int width) { return ::GetRowBytes(bitsPerPixel, width); }
    int Crop(int x1, int y1, int x2, int y2);
    // -1 means the image edge; the rectangle ends up ordered and inside the
    // image. isWhole: it is the whole image; isSmall: it is not and holds at
    // most half the pixels.
    void ClipRect(int& x1, int& y1, int& x2, int& y2, int* isWhole = nullptr, int* isSmall = nullptr) const;
    // The palette index whose colour is nearest; table holds count entries
    // of 4 bytes (blue, green, red, 0).
    int GetNearestColor(int red, int green, int blue, const uint8_t* table, int count);
    // Colour tables (4 bytes an entry: blue, green, red, 0).
    std::vector<uint8_t> MedianCutColors(int count, const uint8_t* pixels, int bitsPerPixel, int width,
                                         int height) const;
    static std::vector<uint8_t> CreateDefaultColors(int count);
    static Palette CreateLogPalette(const uint8_t* table, int count);

    int ReadHeader();
    int CreatePalette();
    void Free();

    // Bumped whenever the pixels or the colours change, so that a drawing
    // cache knows when to start again.
    uint32_t GetVersion() const { return m_Version; }
    void Touch() { ++m_Version; }

    // ---- members ----
    int m_LastError = DibErrNone;
    int m_DisplayPlanes = 0;
    int m_DisplayBits = 0;
    // The screen's depth as CreatePalette finds it: true colour here; tests
    // set a shallow one to reach the median-cut palette.
    int m_ScreenPlanes = 1;
    int m_ScreenBits = 24;
    int m_ColorTableSize = 0;
    std::vector<uint8_t> m_MatchFlags; // colour cache of GetNearestColor, 32768 entries once used
    std::vector<int> m_MatchIndexes;
    int m_TransparentIndex = -1;
    CPoint m_Position;
    int m_Width = 0;
    int m_Height = 0;
    int m_Planes = 0;
    int m_BitsPerPixel = 0;
    int m_ColorCount = 0;
    int m_FileType = 0;
    Palette m_Palette;
    std::unique_ptr<PackedImage> m_Image;
    std::string m_FileName;

private:
    uint32_t m_Version = 0;
};
