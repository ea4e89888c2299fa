/*
 * Loads an image file into a packed bitmap with its rows stored bottom first, and separately cuts
 * a 15-bit colour histogram down to a small palette. Loading reads the file whole, takes the
 * picture size from the header of the given type, and applies the size limits before any pixels
 * are unpacked. Uncompressed BMP is then unpacked here; every other type, and a compressed BMP,
 * goes to the shared decoder, which must have been set beforehand or the load ends with
 * PicErrNoDecoder. Steps report an int code, 0 for success, and the first failure ends the load.
 */
#include "platform/ImageLoad.h"

#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <new>
#include <sys/stat.h>

namespace {

// Null until SetImageDecoder is called. It is never deleted here, so whoever sets it must keep it
// alive while it is set.
IImageDecoder* g_Decoder = nullptr;

std::string LowerExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("/\\");
    // A dot before the last separator belongs to a folder name: "a.b/c" has no extension and gives
    // an empty string, while "x/A.BMP" gives "bmp".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot + 1);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

uint16_t ReadBE16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
uint32_t ReadBE32(const uint8_t* p) {
    // Each byte is widened before the shift; a first byte of 0x80 or more shifted as an int would
    // run into the sign bit.
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Takes 64-bit values so that width * height cannot overflow for sizes that came from 32-bit
// header fields.
int CheckLimits(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return PicErrFormat;
    if (width > MaxImageSide || height > MaxImageSide || width * height > MaxImagePixels)
        return PicErrTooLarge;
    return 0;
}

// ---- header sizes, per type ----

int BmpSize(std::span<const uint8_t> b, int& w, int& h) {
    // The two signature bytes are tested before the longer length, so a short file of another type
    // reports PicErrFormat and only a real beginning of a BMP reports PicErrTruncated.
    if (b.size() < 2) return PicErrTruncated;
    if (b[0] != 'B' || b[1] != 'M') return PicErrFormat;
    if (b.size() < BmpFileHeaderSize + 4) return PicErrTruncated;
    const uint32_t headerSize = ReadLE32(b.data() + 14);
    // A 12-byte header is the old core layout, with 16-bit unsigned sizes and no sign to mark the
    // row order.
    if (headerSize == 12) {
        if (b.size() < BmpFileHeaderSize + 12) return PicErrTruncated;
        w = ReadLE16(b.data() + 18);
        h = ReadLE16(b.data() + 20);
        return 0;
    }
    if (headerSize < BmpInfoHeaderSize) return PicErrFormat;
    if (b.size() < BmpFileHeaderSize + BmpInfoHeaderSize) return PicErrTruncated;
    const int64_t width = static_cast<int32_t>(ReadLE32(b.data() + 18));
    const int64_t height = static_cast<int32_t>(ReadLE32(b.data() + 22));
    // A negative height is legal and means that the rows run top down. INT32_MIN is refused
    // because its magnitude does not fit the int returned below.
    if (width <= 0 || height == 0 || height == INT32_MIN) return PicErrFormat;
    w = width > INT32_MAX ? INT32_MAX : static_cast<int>(width);
    h = static_cast<int>(height < 0 ? -height : height);
    return 0;
}

int GifSize(std::span<const uint8_t> b, int& w, int& h) {
    if (b.size() < 6) return PicErrTruncated;
    if (b[0] != 'G' || b[1] != 'I' || b[2] != 'F' || b[3] != '8' || (b[4] != '7' && b[4] != '9') ||
        b[5] != 'a')
        return PicErrFormat;
    if (b.size() < 13) return PicErrTruncated;
    w = ReadLE16(b.data() + 6);
    h = ReadLE16(b.data() + 8);
    // The frames may be larger than the logical screen: the first one is
    // looked at as well.
    size_t at = 13;
    // The low three bits n give a global colour table of 2 << n entries of three bytes. With n = 7
    // that is 256 entries or 768 bytes, so the first block starts at 781.
    if (b[10] & 0x80) at += 3u * (2u << (b[10] & 7));
    while (at < b.size()) {
        const uint8_t kind = b[at];
        if (kind == 0x3B) break;
        // An extension is skipped: two bytes of introducer and label, then a chain of sub-blocks,
        // each led by its length, up to the zero byte that ends it.
        if (kind == 0x21) {
            at += 2;
            while (at < b.size() && b[at] != 0)
                at += 1u + b[at];
            ++at;
            continue;
        }
        if (kind != 0x2C) return PicErrFormat;
        if (at + 9 > b.size()) return PicErrTruncated;
        // The right edge of the frame is its left offset plus its width. A screen 100 wide with a
        // frame at 20 that is 90 wide gives 110.
        w = std::max<int>(w, ReadLE16(b.data() + at + 1) + ReadLE16(b.data() + at + 5));
        h = std::max<int>(h, ReadLE16(b.data() + at + 3) + ReadLE16(b.data() + at + 7));
        return 0;
    }
    // Reached when the data or the trailer comes before any frame, so a GIF without a picture
    // counts as cut short.
    return PicErrTruncated;
}

int PngSize(std::span<const uint8_t> b, int& w, int& h) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Only the signature bytes present are compared, so a file that ends within a correct
    // signature is reported as truncated, not as another format.
    const size_t n = std::min<size_t>(b.size(), 8);
    if (!std::equal(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n), signature)) return PicErrFormat;
    if (b.size() < 24) return PicErrTruncated;
    // The header chunk must come first; its type name sits after the 8 signature bytes and the
    // 4-byte chunk length.
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return PicErrFormat;
    const uint32_t width = ReadBE32(b.data() + 16);
    const uint32_t height = ReadBE32(b.data() + 20);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return PicErrFormat;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return 0;
}

// Walks the marker segments after the start marker until a frame header gives the size; metadata
// and table segments are stepped over by their length.
int JpgSize(std::span<const uint8_t> b, int& w, int& h) {
    if (b.size() < 2) return PicErrTruncated;
    if (b[0] != 0xFF || b[1] != 0xD8) return PicErrFormat;
    size_t at = 2;
    while (true) {
        while (at < b.size() && b[at] == 0xFF)
            ++at; // fill bytes
        if (at >= b.size()) return PicErrTruncated;
        const uint8_t marker = b[at++];
        if (marker == 0xD9 || marker == 0xDA) return PicErrFormat; // image data before any frame
        // These markers stand alone with no length field; reading one would take the following
        // marker for a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (at + 2 > b.size()) return PicErrTruncated;
        // The length counts its own two bytes, so a value below 2 is invalid, and adding it to at
        // lands on the next marker.
        const size_t length = ReadBE16(b.data() + at);
        if (length < 2) return PicErrFormat;
        // C0 to CF are frame headers except C4, C8 and CC, which share the range but carry no
        // picture size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the length come one byte of sample precision, then the height and the width,
            // in that order.
            if (at + 7 > b.size()) return PicErrTruncated;
            h = ReadBE16(b.data() + at + 3);
            w = ReadBE16(b.data() + at + 5);
            return w > 0 && h > 0 ? 0 : PicErrFormat;
        }
        at += length;
    }
}

int TifSize(std::span<const uint8_t> b, int& w, int& h) {
    if (b.size() < 4) return PicErrTruncated;
    const bool little = b[0] == 'I' && b[1] == 'I';
    const bool big = b[0] == 'M' && b[1] == 'M';
    // Both readers follow the byte order named in the first two bytes. They do not check bounds,
    // so the length tests must stay ahead of each use.
    auto u16 = [&](size_t at) { return little ? ReadLE16(b.data() + at) : ReadBE16(b.data() + at); };
    auto u32 = [&](size_t at) { return little ? ReadLE32(b.data() + at) : ReadBE32(b.data() + at); };
    if ((!little && !big) || u16(2) != 42) return PicErrFormat;
    if (b.size() < 8) return PicErrTruncated;
    const size_t ifd = u32(4);
    if (ifd + 2 > b.size()) return PicErrTruncated;
    const size_t entries = u16(ifd);
    // This one test covers the reads of all entries in the loop: each is 12 bytes, after a 2-byte
    // count.
    if (ifd + 2 + 12 * entries > b.size()) return PicErrTruncated;
    int64_t width = -1, height = -1;
    for (size_t i = 0; i < entries; ++i) {
        const size_t e = ifd + 2 + 12 * i;
        const int tag = u16(e);
        const int type = u16(e + 2);
        // Type 3 is a 16-bit value and type 4 a 32-bit one, both held in the entry itself. Another
        // type gives -1, which the check after the loop refuses.
        const int64_t value = type == 3 ? u16(e + 8) : type == 4 ? u32(e + 8) : -1;
        if (tag == 256) width = value;
        if (tag == 257) height = value;
    }
    if (width <= 0 || height <= 0) return PicErrFormat;
    // Clamped so that a 32-bit size above INT32_MAX does not turn negative in the cast.
    w = width > INT32_MAX ? INT32_MAX : static_cast<int>(width);
    h = height > INT32_MAX ? INT32_MAX : static_cast<int>(height);
    return 0;
}

int PcxSize(std::span<const uint8_t> b, int& w, int& h) {
    if (b.empty()) return PicErrTruncated;
    if (b[0] != 0x0A) return PicErrFormat;
    if (b.size() < 128) return PicErrTruncated;
    const int xmin = ReadLE16(b.data() + 4), ymin = ReadLE16(b.data() + 6);
    const int xmax = ReadLE16(b.data() + 8), ymax = ReadLE16(b.data() + 10);
    if (xmax < xmin || ymax < ymin) return PicErrFormat;
    // The bounds are inclusive: xmin 0 and xmax 319 make a width of 320.
    w = xmax - xmin + 1;
    h = ymax - ymin + 1;
    return 0;
}

int TgaSize(std::span<const uint8_t> b, int& w, int& h) {
    // TGA has no signature at its start, so the image type and the colour map flag are all that
    // can tell a foreign file here.
    if (b.size() < 18) return PicErrTruncated;
    const int imageType = b[2];
    const int colourMapType = b[1];
    const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                           imageType == 10 || imageType == 11;
    if (!knownType || colourMapType > 1) return PicErrFormat;
    w = ReadLE16(b.data() + 12);
    h = ReadLE16(b.data() + 14);
    return w > 0 && h > 0 ? 0 : PicErrFormat;
}

int ReadFileBytes(const std::string& storedName, std::vector<uint8_t>& bytes) {
    const std::string name = Files::NormalizeStoredPath(storedName);
    struct stat st {};
    // Only a regular file is accepted, so a folder or a pipe is refused before it is opened.
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return PicErrNoFile;
    // Tested before the buffer is made, so an oversized file costs no memory.
    if (st.st_size > MaxImageFileBytes) return PicErrTooLarge;
    std::ifstream in(name, std::ios::binary);
    if (!in) return PicErrNoFile;
    try {
        bytes.resize(static_cast<size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        return PicErrMemory;
    }
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Cuts the buffer to what was really read, in case the file shrank after its size was taken;
    // the header readers then see the true length.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return PicErrNoFile;
    return bytes.empty() ? PicErrEmpty : 0;
}

} // namespace

// Goes by the extension alone, without regard to case, and never opens the file. Only the listed
// spellings match: "a.JPG" is found, "a.jpeg" gives ImageTypeNone.
int FileType(const std::string& fileName) {
    static const struct {
        const char* ext;
        int type;
    } types[] = {{"bmp", ImageTypeBMP}, {"gif", ImageTypeGIF}, {"pcx", ImageTypePCX}, {"tga", ImageTypeTGA},
                 {"jpg", ImageTypeJPG}, {"tif", ImageTypeTIF}, {"png", ImageTypePNG}};
    const std::string ext = LowerExtension(fileName);
    for (const auto& t : types)
        if (ext == t.ext) return t.type;
    return ImageTypeNone;
}

std::string PicErrorText(int code) {
    switch (code) {
    case 0:
        return "no error";
    case PicErrNoFile:
        return "the file is missing or cannot be read";
    case PicErrEmpty:
        return "the file is empty";
    case PicErrTruncated:
        return "the file is cut short";
    case PicErrFormat:
        return "the file is not an image of the type its name gives, or it is damaged";
    case PicErrTooLarge:
        return "the image is too large";
    case PicErrNoDecoder:
        return "no decoder for this type of image is available";
    case PicErrMemory:
        return "there is not enough memory for the image";
    case -50:
        return "allocating memory for a new image failed";
    case -51:
        return "locking the image memory failed";
    case -200:
        return "the file type is not recognised";
    case -201:
        return "there is no image";
    case -202:
        return "allocating the palette failed";
    case -204:
        return "the image could not be drawn whole";
    }
    return "unknown error";
}

// Hands back the decoder set before, so a caller can restore it later. Null takes the decoder
// away.
IImageDecoder* SetImageDecoder(IImageDecoder* decoder) {
    IImageDecoder* previous = g_Decoder;
    g_Decoder = decoder;
    return previous;
}

// The sizes count only when 0 is returned: a GIF cut short after its screen size leaves them
// filled along with an error. CheckLimits is not applied here, so callers must do that.
int ReadImageSize(std::span<const uint8_t> bytes, int fileType, int& width, int& height) {
    width = height = 0;
    if (bytes.empty()) return PicErrEmpty;
    switch (fileType) {
    case ImageTypeBMP:
        return BmpSize(bytes, width, height);
    case ImageTypeGIF:
        return GifSize(bytes, width, height);
    case ImageTypePCX:
        return PcxSize(bytes, width, height);
    case ImageTypeTGA:
        return TgaSize(bytes, width, height);
    case ImageTypeJPG:
        return JpgSize(bytes, width, height);
    case ImageTypeTIF:
        return TifSize(bytes, width, height);
    case ImageTypePNG:
        return PngSize(bytes, width, height);
    }
    return PicErrFormat;
}

int ParseBmpFile(std::span<const uint8_t> b, PackedImage& out) {
    int width = 0, height = 0;
    if (b.empty()) return PicErrEmpty;
    if (int e = BmpSize(b, width, height)) return e;
    if (int e = CheckLimits(width, height)) return e;
    // BmpSize has succeeded by now, so the header is either the 12-byte one or at least
    // BmpInfoHeaderSize long.
    const uint32_t headerSize = ReadLE32(b.data() + 14);
    const bool core = headerSize == 12;
    const uint8_t* h = b.data() + BmpFileHeaderSize;
    const int bpp = core ? ReadLE16(h + 10) : ReadLE16(h + 14);
    const uint32_t compression = core ? 0 : ReadLE32(h + 16);
    // The sign is read again because BmpSize returned only the magnitude of the height.
    const bool topDown = !core && static_cast<int32_t>(ReadLE32(h + 8)) < 0;
    // This code, rather than PicErrFormat, lets LoadImageFile pass a compressed BMP on to the
    // decoder.
    if (compression != 0) return PicErrNoDecoder;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return PicErrFormat;

    Palette table;
    size_t tableEnd = BmpFileHeaderSize + headerSize;
    if (bpp <= 8) {
        const uint32_t full = 1u << bpp;
        uint32_t used = core ? 0 : ReadLE32(h + 32);
        // Zero stands for a full table, and a larger count is cut to what the depth can address:
        // 300 at 8 bits becomes 256.
        if (used == 0 || used > full) used = full;
        const size_t entrySize = core ? 3 : 4;
        if (tableEnd + entrySize * used > b.size()) return PicErrTruncated;
        for (uint32_t i = 0; i < used; ++i) {
            // Entries are stored blue, green, red, so they are pushed in reverse; the core layout
            // has no fourth byte.
            const uint8_t* e = b.data() + tableEnd + entrySize * i;
            table.push_back({e[2], e[1], e[0], 0});
        }
        tableEnd += entrySize * used;
    }
    size_t bitsAt = ReadLE32(b.data() + 10);
    // An offset pointing into the header or the colour table is moved up to the end of the table.
    if (bitsAt < tableEnd) bitsAt = tableEnd;
    const size_t rowBytes = static_cast<size_t>(GetRowBytes(bpp, width));
    const size_t rowsBytes = rowBytes * static_cast<size_t>(height);
    // The offset is tested first so that the subtraction cannot wrap around.
    if (bitsAt > b.size() || b.size() - bitsAt < rowsBytes) return PicErrTruncated;

    std::vector<uint8_t> rows;
    try {
        rows.resize(rowsBytes);
    } catch (const std::bad_alloc&) {
        return PicErrMemory;
    }
    for (int r = 0; r < height; ++r) {
        // Rows are kept bottom row first.
        const int from = topDown ? height - 1 - r : r;
        std::copy_n(b.data() + bitsAt + rowBytes * static_cast<size_t>(from), rowBytes,
                    rows.data() + rowBytes * static_cast<size_t>(r));
    }
    out = MakePackedImage(width, height, bpp, table, rows);
    return out.empty() ? PicErrFormat : 0;
}

int PackDecodedImage(const DecodedImage& d, PackedImage& out) {
    if (int e = CheckLimits(d.width, d.height)) return e;
    const size_t w = static_cast<size_t>(d.width), h = static_cast<size_t>(d.height);
    // The indexed form is used only with 1 to 256 palette entries and exactly one index per pixel;
    // otherwise rgb must hold exactly three bytes per pixel or the image is refused.
    const bool indexed = !d.palette.empty() && d.palette.size() <= 256 && d.indexes.size() == w * h;
    if (!indexed && d.rgb.size() != w * h * 3) return PicErrFormat;
    const int bpp = indexed ? 8 : 24;
    const size_t rowBytes = static_cast<size_t>(GetRowBytes(bpp, d.width));
    std::vector<uint8_t> rows;
    try {
        // Filling with zero also settles any bytes of a row beyond its pixels, which the loop
        // below does not write.
        rows.assign(rowBytes * h, 0);
    } catch (const std::bad_alloc&) {
        return PicErrMemory;
    }
    for (size_t y = 0; y < h; ++y) {
        // The decoded rows come top first, so row y = 0 goes to the last place, h - 1.
        uint8_t* row = rows.data() + rowBytes * (h - 1 - y);
        if (indexed) {
            std::copy_n(d.indexes.data() + w * y, w, row);
            continue;
        }
        const uint8_t* src = d.rgb.data() + 3 * w * y;
        for (size_t x = 0; x < w; ++x) {
            // Red and blue change places: the source is in red, green, blue order, the packed row
            // in blue, green, red.
            row[3 * x] = src[3 * x + 2];
            row[3 * x + 1] = src[3 * x + 1];
            row[3 * x + 2] = src[3 * x];
        }
    }
    out = MakePackedImage(d.width, d.height, bpp, indexed ? d.palette : Palette{}, rows);
    return out.empty() ? PicErrFormat : 0;
}

ImageLoadResult LoadImageFile(const std::string& fileName, int fileType) {
    ImageLoadResult result;
    std::vector<uint8_t> bytes;
    if ((result.error = ReadFileBytes(fileName, bytes)) != 0) return result;
    int width = 0, height = 0;
    if ((result.error = ReadImageSize(bytes, fileType, width, height)) != 0) return result;
    // Checked on the header's size before decoding, so an image that claims to be huge is refused
    // before memory is taken for its pixels.
    if ((result.error = CheckLimits(width, height)) != 0) return result;

    auto image = std::make_unique<PackedImage>();
    // Starting from this value sends every type but BMP to the decoder, and ParseBmpFile returns
    // the same value for a compressed one. With no decoder set, it becomes the result.
    int error = PicErrNoDecoder;
    if (fileType == ImageTypeBMP) error = ParseBmpFile(bytes, *image);
    if (error == PicErrNoDecoder && g_Decoder) {
        DecodedImage decoded;
        error = g_Decoder->Decode(bytes, fileType, decoded);
        if (error == 0) error = PackDecodedImage(decoded, *image);
        result.transparentIndex = decoded.transparentIndex;
    }
    if (error != 0) {
        result.error = error;
        // The decoder may have filled in an index before it failed, so it is reset; image stays
        // null on every error.
        result.transparentIndex = -1;
        return result;
    }
    result.image = std::move(image);
    return result;
}

// ---- median cut ----

namespace {

struct CutColour {
    uint8_t c[3]; // red, green, blue, five bits each
    uint32_t count;
};

// A half-open range of the colour array. The boxes never overlap and together cover the array, so
// sorting inside one leaves the others intact.
struct CutBox {
    size_t begin, end; // range in the colour array
    uint64_t weight;
    int widestAxis;
    int range;
};

CutBox MakeBox(std::vector<CutColour>& colours, size_t begin, size_t end) {
    // The range starts at -1 so that the comparison below also takes a span of 0, which marks a
    // box of a single colour.
    CutBox box{begin, end, 0, 0, -1};
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
        box.weight += colours[i].count;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min<int>(lo[a], colours[i].c[a]);
            hi[a] = std::max<int>(hi[a], colours[i].c[a]);
        }
    }
    for (int a = 0; a < 3; ++a) {
        // On equal spans the earlier axis stays: red before green before blue.
        if (hi[a] - lo[a] > box.range) {
            box.range = hi[a] - lo[a];
            box.widestAxis = a;
        }
    }
    if (box.range == 0) box.widestAxis = 0;
    return box;
}

} // namespace

// Expects 32768 counts in histogram and room for 3 * count bytes in palette. When the histogram
// has fewer colours than count, the entries left over stay black.
void MedianCut(const uint16_t* histogram, uint8_t* palette, int count) {
    if (!histogram || !palette || count <= 0) return;
    std::fill(palette, palette + 3 * count, 0);
    std::vector<CutColour> colours;
    for (int key = 0; key < 32768; ++key) {
        if (histogram[key] == 0) continue;
        // Red is in the lowest five bits of the key: 31775 is red 31, green 0, blue 31.
        colours.push_back({{static_cast<uint8_t>(key & 31), static_cast<uint8_t>((key >> 5) & 31),
                            static_cast<uint8_t>((key >> 10) & 31)},
                           histogram[key]});
    }
    if (colours.empty()) return;
    std::vector<CutBox> boxes{MakeBox(colours, 0, colours.size())};
    while (static_cast<int>(boxes.size()) < count) {
        // The heaviest box that still spans more than one colour is cut at
        // the median of its widest axis.
        int pick = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].end - boxes[i].begin > 1 && boxes[i].range > 0 &&
                (pick < 0 || boxes[i].weight > boxes[static_cast<size_t>(pick)].weight))
                pick = static_cast<int>(i);
        // Every box is down to one colour, so the palette ends up with fewer entries than asked
        // for.
        if (pick < 0) break;
        CutBox box = boxes[static_cast<size_t>(pick)];
        const int axis = box.widestAxis;
        std::sort(colours.begin() + static_cast<std::ptrdiff_t>(box.begin),
                  colours.begin() + static_cast<std::ptrdiff_t>(box.end),
                  [axis](const CutColour& a, const CutColour& b) { return a.c[axis] < b.c[axis]; });
        uint64_t half = 0;
        size_t cut = box.begin + 1;
        // Stopping one short of the end leaves each side at least one colour. Counts 5, 1, 1, 1
        // weigh 8, and 2 * 5 >= 8 cuts after the first; counts 1, 1, 6 never reach half in the
        // loop and are cut before the last.
        for (size_t i = box.begin; i < box.end - 1; ++i) {
            half += colours[i].count;
            cut = i + 1;
            if (2 * half >= box.weight) break;
        }
        // The lower part keeps the place of the box and the upper part goes to the end, so the
        // order of the palette follows the order of the cuts.
        boxes[static_cast<size_t>(pick)] = MakeBox(colours, box.begin, cut);
        boxes.push_back(MakeBox(colours, cut, box.end));
    }
    // Each entry is the mean of its box's colours weighted by their counts, rounded down.
    for (size_t i = 0; i < boxes.size(); ++i) {
        uint64_t sum[3] = {0, 0, 0};
        for (size_t k = boxes[i].begin; k < boxes[i].end; ++k)
            for (int a = 0; a < 3; ++a)
                sum[a] += static_cast<uint64_t>(colours[k].c[a]) * colours[k].count;
        for (int a = 0; a < 3; ++a) {
            const unsigned five = static_cast<unsigned>(boxes[i].weight ? sum[a] / boxes[i].weight : 0);
            // Repeating the top three bits below stretches five bits over the full byte: 31
            // becomes 255, where a shift alone would give 248, and 16 becomes 132.
            palette[3 * i + static_cast<size_t>(a)] = static_cast<uint8_t>((five << 3) | (five >> 2));
        }
    }
}
