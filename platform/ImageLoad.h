// The image loaders: every picture file the program reads becomes a packed
// image (platform/PackedImage.h).
//
// Uncompressed ".bmp" files are read here byte by byte, so that their bit
// depth and colour table survive. Every other type, compressed ".bmp" files
// included, is decoded by the installed IImageDecoder (the GUI installs one
// on the window toolkit's decoders); without one such files give
// PicErrNoDecoder. Before any decoding the file's own header is read and its
// picture size checked against MaxImageSide and MaxImagePixels, so that a
// damaged or hostile header never makes a decoder allocate gigabytes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/PackedImage.h"

// FileType answers, by the name's extension (without regard to case).
enum : int {
    ImageTypeNone = 0,
    ImageTypeBMP = 1,
    ImageTypeGIF = 2,
    ImageTypePCX = 3,
    ImageTypeTGA = 4,
    ImageTypeJPG = 5,
    ImageTypeTIF = 6,
    ImageTypePNG = 7,
};

// Error codes of a failed load (what GetLastPicLibError answered). They lie
// apart from the bitmap classes' own codes (-50, -51, -200 to -204).
enum : int {
    PicErrNoFile = -1,    // missing, a folder, or not readable
    PicErrEmpty = -2,     // no bytes at all
    PicErrTruncated = -3, // ends inside its header or its pixels
    PicErrFormat = -4,    // not a file of the type its name gives, or damaged
    PicErrTooLarge = -5,  // picture or file larger than the limits
    PicErrNoDecoder = -6, // nothing installed decodes this type
    PicErrMemory = -7,    // the pixels could not be allocated
};

// Limits of what is loaded at all.
constexpr int MaxImageSide = 16384;
constexpr int64_t MaxImagePixels = 32 * 1024 * 1024;
constexpr int64_t MaxImageFileBytes = 256 * 1024 * 1024;

// The type of an image file from its name: "bmp", "gif", "pcx", "tga",
// "jpg", "tif" and "png"; 0 for anything else.
int FileType(const std::string& fileName);

// A short explanation of an error code, for messages.
std::string PicErrorText(int code);

// What a decoder hands back: the picture top row first, either as red,
// green, blue bytes, or (for palette pictures) as one palette index a pixel
// with its palette of at most 256 entries.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;     // width x height x 3, when there is no palette
    std::vector<uint8_t> indexes; // width x height, with palette
    Palette palette;
    int transparentIndex = -1;
};

class IImageDecoder {
public:
    virtual ~IImageDecoder() = default;
    // Decodes the bytes of a file of the given type; 0 on success, else a
    // PicErr code. The size of the picture has been checked already.
    virtual int Decode(std::span<const uint8_t> bytes, int fileType, DecodedImage& out) = 0;
};

// Installs a decoder (nullptr removes it) and returns the previous one. The
// decoder is not owned.
IImageDecoder* SetImageDecoder(IImageDecoder* decoder);

struct ImageLoadResult {
    std::unique_ptr<PackedImage> image; // null on failure
    int error = 0;                      // 0, or a PicErr code
    int transparentIndex = -1;          // GIF only
};

// Loads a file of the given type (a FileType answer). The answer's image is
// a packed image with a 40-byte header and, for 8 bits or fewer, a full
// colour table: palette pictures become 8-bit images, all others 24-bit.
ImageLoadResult LoadImageFile(const std::string& fileName, int fileType);

// The loaders by type, as the image library named them.
inline ImageLoadResult LoadBMP(const std::string& f) {
    return LoadImageFile(f, ImageTypeBMP);
}
inline ImageLoadResult LoadGIF(const std::string& f) {
    return LoadImageFile(f, ImageTypeGIF);
}

// The picture size that a file's header gives, read without decoding; 0 and
// the size, or PicErrTruncated / PicErrFormat / PicErrEmpty.
int ReadImageSize(std::span<const uint8_t> bytes, int fileType, int& width, int& height);

// An uncompressed BMP file read into a packed image; PicErrNoDecoder when it
// is compressed (the decoder's job), other PicErr codes when it is damaged.
int ParseBmpFile(std::span<const uint8_t> bytes, PackedImage& out);

// The packed image of a decoded picture.
int PackDecodedImage(const DecodedImage& decoded, PackedImage& out);

// Median cut: reduces a histogram of 32768 five-bit colour counts (index
// (blue >> 3) << 10 | (green >> 3) << 5 | (red >> 3)) to at most count
// colours, written as red, green, blue triples into palette (3 x count
// bytes); entries without a colour stay 0.
void MedianCut(const uint16_t* histogram, uint8_t* palette, int count);
