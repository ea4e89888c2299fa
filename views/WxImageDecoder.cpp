/*
 * Turns the bytes of an encoded picture into either palette indexes or plain RGB, using wxWidgets'
 * image handlers. Decode maps the program's file type to a wxBitmapType, loads the picture from
 * memory and checks its size, then tries TakeIndexes. Where that answers false, the pixels are
 * copied as RGB instead. The result is 0 or a PicErr code.
 */
#include "views/WxImageDecoder.h"

#include <map>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/palette.h>

namespace {

wxBitmapType ToWx(int fileType) {
    switch (fileType) {
    case ImageTypeBMP:
        return wxBITMAP_TYPE_BMP;
    case ImageTypeGIF:
        return wxBITMAP_TYPE_GIF;
    case ImageTypePCX:
        return wxBITMAP_TYPE_PCX;
    case ImageTypeTGA:
        return wxBITMAP_TYPE_TGA;
    case ImageTypeJPG:
        return wxBITMAP_TYPE_JPEG;
    case ImageTypeTIF:
        return wxBITMAP_TYPE_TIFF;
    case ImageTypePNG:
        return wxBITMAP_TYPE_PNG;
    }
    return wxBITMAP_TYPE_INVALID;
}

// A palette picture keeps its indexes when every pixel's colour is one of
// its palette's.
bool TakeIndexes(const wxImage& image, DecodedImage& out) {
#if wxUSE_PALETTE
    if (!image.HasPalette()) return false;
    const wxPalette& palette = image.GetPalette();
    const int count = palette.GetColoursCount();
    // At most 256 entries, so that each index fits the uint8_t it is stored in.
    if (count <= 0 || count > 256) return false;
    std::map<unsigned long, int> indexOf;
    Palette entries;
    for (int i = 0; i < count; ++i) {
        unsigned char r = 0, g = 0, b = 0;
        palette.GetRGB(i, &r, &g, &b);
        entries.push_back({r, g, b, 0});
        // The colour is packed into one key: 1, 2, 3 gives 0x010203. emplace keeps the first index
        // of a colour that the palette repeats.
        indexOf.emplace((static_cast<unsigned long>(r) << 16) | (g << 8) | b, i);
    }
    // Relies on Decode having set and bounded the width and height.
    const size_t pixels = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
    const unsigned char* data = image.GetData();
    std::vector<uint8_t> indexes(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned long key =
            (static_cast<unsigned long>(data[3 * i]) << 16) | (data[3 * i + 1] << 8) | data[3 * i + 2];
        const auto found = indexOf.find(key);
        if (found == indexOf.end()) return false;
        indexes[i] = static_cast<uint8_t>(found->second);
    }
    // Filled only once every pixel has matched, so a false answer leaves no half-made palette
    // beside the RGB.
    out.palette = std::move(entries);
    out.indexes = std::move(indexes);
    if (image.HasMask()) {
        const unsigned long key = (static_cast<unsigned long>(image.GetMaskRed()) << 16) |
                                  (image.GetMaskGreen() << 8) | image.GetMaskBlue();
        const auto found = indexOf.find(key);
        // -1 where the mask's colour is not in the palette.
        out.transparentIndex = found == indexOf.end() ? -1 : found->second;
    }
    return true;
#else
    (void)image;
    (void)out;
    return false;
#endif
}

} // namespace

CWxImageDecoder::CWxImageDecoder() {
    // A PNG handler already present stands for all of them being registered.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
}

int CWxImageDecoder::Decode(std::span<const uint8_t> bytes, int fileType, DecodedImage& out) {
    out = DecodedImage{};
    const wxBitmapType type = ToWx(fileType);
    // A known type can still lack a handler in the wxWidgets build.
    if (type == wxBITMAP_TYPE_INVALID || !wxImage::FindHandler(type)) return PicErrNoDecoder;
    // A picture the handler refuses is told by the answer, never in a box.
    wxLogNull quiet;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(in, type) || !image.IsOk()) return PicErrFormat;
    out.width = image.GetWidth();
    out.height = image.GetHeight();
    if (out.width <= 0 || out.height <= 0) return PicErrFormat;
    // Widened before multiplying, so the product cannot overflow an int.
    if (out.width > MaxImageSide || out.height > MaxImageSide ||
        static_cast<int64_t>(out.width) * out.height > MaxImagePixels)
        return PicErrTooLarge;
    if (TakeIndexes(image, out)) return 0;
    const size_t size = static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3;
    out.rgb.assign(image.GetData(), image.GetData() + size);
    return 0;
}
