/*
 * Paints the symbol pictures in memory, keeps them by file name and draws them, and holds the
 * layout tables of the legend. A name is looked up in one table that gives it a shape and a
 * colour; the shape is filled into a raster, and the raster is encoded as a bottom-up 24-bit
 * bitmap. Load fills the store, preferring a file on disk to the painted picture, and Draw reads
 * from that store, so a name has to be loaded before it can be drawn. The name lists, the picture
 * table and the legend rows are tied together only by equal strings.
 */
#include "presentation/FormalSymbols.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/Files.h"

namespace {

// Each name here needs an entry in Specs, or it has no picture when its file is absent. The
// InActive groups cover regions, lines and relations only; there is no such picture for a multiple
// relation.
constexpr std::array<const char*, 23> FormalNames = {
    "Region.bmp",
    "Region2.bmp",
    "Line.bmp",
    "Line2.bmp",
    "Relation.bmp",
    "MultiRelation2.bmp",
    "RegionSelected3.bmp",
    "LineSelected3.bmp",
    "RelationSelected3.bmp",
    "MultiRelationSelected2.bmp",
    "RegionHighLighted.bmp",
    "LineHighLighted.bmp",
    "RelationHighLighted.bmp",
    "MultiRelationHighLighted2.bmp",
    "RegionInActive.bmp",
    "LineInActive.bmp",
    "RelationInActive.bmp",
    "RegionInActiveSel.bmp",
    "LineInActiveSel.bmp",
    "RelationInActiveSel.bmp",
    "RegionInActiveHL.bmp",
    "LineInActiveHL.bmp",
    "RelationInActiveHL.bmp",
};

// The bitmap names used in LegendRows have to be among these, since a row whose picture was not
// loaded stays empty.
constexpr std::array<const char*, 12> LegendNames = {
    "Region.bmp",           "Line.bmp",
    "Relation.bmp",         "MultiRelation2.bmp",
    "RegionSelected3.bmp",  "RegionHighLighted.bmp",
    "RegionInActive.bmp",   "RegionInActiveSel.bmp",
    "RegionInActiveHL.bmp", "DerivedPoint.bmp",
    "DerivedLine.bmp",      "DerivedRegion.bmp",
};

struct Rgb {
    uint8_t r, g, b;
};

enum class Shape { Region, Line, Relation, MultiRelation, Point, PlainLine, Square };

// The colour of a symbol tells its state; the shape tells its kind.
constexpr Rgb Normal[] = {{76, 166, 84}, {52, 98, 196}, {124, 72, 180}, {160, 64, 150}};
// The words in the file names do not match these states: the "Selected3" and
// "MultiRelationSelected2" pictures take the Neighbour colour, and the "HighLighted" ones take
// Selected. The legend labels follow the colours.
constexpr Rgb Selected{222, 46, 46};
constexpr Rgb Neighbour{250, 168, 30};
constexpr Rgb Inactive{168, 168, 168};
constexpr Rgb InactiveNeighbour{228, 198, 140};
constexpr Rgb InactiveSelected{228, 150, 150};
constexpr Rgb Derived{96, 96, 96};

struct PictureSpec {
    const char* name;
    Shape shape;
    Rgb colour;
};

// Moves each channel half of the way to white: 76 becomes 76 + 179 / 2 = 165. The sum is computed
// as int and cannot pass 255, so the cast loses nothing.
Rgb Lighter(Rgb c) {
    auto up = [](uint8_t v) { return static_cast<uint8_t>(v + (255 - v) / 2); };
    return {up(c.r), up(c.g), up(c.b)};
}

// Halves each channel for the rim of a shape: (76, 166, 84) gives (38, 83, 42).
Rgb Darker(Rgb c) {
    return {static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2), static_cast<uint8_t>(c.b / 2)};
}

// The table is built on the first call, because Lighter runs at run time, and then lives until the
// program ends. The array size must equal the number of entries: a spare one would have a null
// name, which MakeSymbolPicture would compare with a string.
const std::array<PictureSpec, 26>& Specs() {
    static const std::array<PictureSpec, 26> specs = {{
        {"Region.bmp", Shape::Region, Normal[0]},
        {"Region2.bmp", Shape::Region, Lighter(Normal[0])},
        {"Line.bmp", Shape::Line, Normal[1]},
        {"Line2.bmp", Shape::Line, Lighter(Normal[1])},
        {"Relation.bmp", Shape::Relation, Normal[2]},
        {"MultiRelation2.bmp", Shape::MultiRelation, Normal[3]},
        {"RegionSelected3.bmp", Shape::Region, Neighbour},
        {"LineSelected3.bmp", Shape::Line, Neighbour},
        {"RelationSelected3.bmp", Shape::Relation, Neighbour},
        {"MultiRelationSelected2.bmp", Shape::MultiRelation, Neighbour},
        {"RegionHighLighted.bmp", Shape::Region, Selected},
        {"LineHighLighted.bmp", Shape::Line, Selected},
        {"RelationHighLighted.bmp", Shape::Relation, Selected},
        {"MultiRelationHighLighted2.bmp", Shape::MultiRelation, Selected},
        {"RegionInActive.bmp", Shape::Region, Inactive},
        {"LineInActive.bmp", Shape::Line, Inactive},
        {"RelationInActive.bmp", Shape::Relation, Inactive},
        {"RegionInActiveSel.bmp", Shape::Region, InactiveNeighbour},
        {"LineInActiveSel.bmp", Shape::Line, InactiveNeighbour},
        {"RelationInActiveSel.bmp", Shape::Relation, InactiveNeighbour},
        {"RegionInActiveHL.bmp", Shape::Region, InactiveSelected},
        {"LineInActiveHL.bmp", Shape::Line, InactiveSelected},
        {"RelationInActiveHL.bmp", Shape::Relation, InactiveSelected},
        {"DerivedPoint.bmp", Shape::Point, Derived},
        {"DerivedLine.bmp", Shape::PlainLine, Derived},
        {"DerivedRegion.bmp", Shape::Square, Derived},
    }};
    return specs;
}

// A square of pixels on a white ground, painted by testing each pixel's
// centre against the shape.
class Raster {
public:
    // The ground is opaque white, so the corners around a symbol are painted too when the picture
    // is drawn.
    Raster() { m_Pixels.fill({255, 255, 255}); }

    // Colours the pixels whose centre satisfies inside and leaves the others alone, so later fills
    // cover earlier ones. With centres at half pixels, a disc of radius 20 around 24 spans columns
    // 4 to 43 in the middle rows: 4.5 is 19.5 away, 3.5 is 20.5 away.
    template <class Inside> void Fill(Rgb c, Inside inside) {
        for (int y = 0; y < SymbolPictureSize; ++y)
            for (int x = 0; x < SymbolPictureSize; ++x)
                if (inside(x + 0.5, y + 0.5)) m_Pixels[Index(x, y)] = c;
    }

    // Rows from the top; the bitmap stores them from the bottom.
    PackedImage Encode() const {
        // 48 pixels of 3 bytes make 144 bytes, already a multiple of four as bitmap rows require,
        // so a row has no padding.
        const int rowBytes = GetRowBytes(24, SymbolPictureSize);
        const uint32_t imageBytes = static_cast<uint32_t>(rowBytes * SymbolPictureSize);
        // The buffer starts as zeros, and header fields not written below rely on that: zero
        // compression, for instance, means plain uncompressed pixels.
        PackedImage out(BmpBitsOffset + imageBytes, 0);
        out[0] = 'B';
        out[1] = 'M';
        WriteLE32(&out[2], static_cast<uint32_t>(out.size()));
        WriteLE32(&out[10], static_cast<uint32_t>(BmpBitsOffset));
        uint8_t* info = &out[BmpFileHeaderSize];
        WriteLE32(info, BmpInfoHeaderSize);
        WriteLE32(info + 4, SymbolPictureSize);
        // A positive height declares the rows as stored from the bottom up, which the row address
        // in the loop below has to match.
        WriteLE32(info + 8, SymbolPictureSize);
        WriteLE16(info + 12, 1);
        WriteLE16(info + 14, 24);
        WriteLE32(info + 20, imageBytes);
        // Pixels per metre across and down, about 72 per inch.
        WriteLE32(info + 24, 2835);
        WriteLE32(info + 28, 2835);
        for (int y = 0; y < SymbolPictureSize; ++y) {
            // Picture row 0 goes to the last stored row, 47 * 144 = 6768 bytes into the pixel
            // data, and row 47 goes to the start.
            uint8_t* row = &out[BmpBitsOffset + static_cast<size_t>(rowBytes) * (SymbolPictureSize - 1 - y)];
            for (int x = 0; x < SymbolPictureSize; ++x) {
                const Rgb p = m_Pixels[Index(x, y)];
                // Bitmap pixels are stored blue, green, red.
                row[3 * x] = p.b;
                row[3 * x + 1] = p.g;
                row[3 * x + 2] = p.r;
            }
        }
        return out;
    }

private:
    static size_t Index(int x, int y) { return static_cast<size_t>(y * SymbolPictureSize + x); }
    std::array<Rgb, SymbolPictureSize * SymbolPictureSize> m_Pixels;
};

constexpr double Mid = SymbolPictureSize / 2.0;

auto Disc(double cx, double cy, double r) {
    // The shape functions return closures that capture by value, so they stay valid after the
    // arguments are gone. Comparing squares avoids a root.
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

auto Diamond(double a) {
    // The sum of both distances gives a square standing on its corner, reaching a pixels from the
    // middle along each axis.
    return [=](double x, double y) { return std::abs(x - Mid) + std::abs(y - Mid) <= a; };
}

auto Box(double a) {
    return [=](double x, double y) { return std::abs(x - Mid) <= a && std::abs(y - Mid) <= a; };
}

// A stroke of the given width from (x0, y0) to (x1, y1) with round ends.
auto Stroke(double x0, double y0, double x1, double y1, double width) {
    return [=](double x, double y) {
        const double dx = x1 - x0, dy = y1 - y0;
        // t is the place on the segment nearest to the pixel, 0 at the start and 1 at the end; the
        // clamp is what rounds the ends. The two end points must differ, or the divisor is zero.
        const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        const double ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
        // The distance may be at most half the width, squared here: width 6 allows 3, tested as 36
        // / 4 = 9.
        return ex * ex + ey * ey <= width * width / 4;
    };
}

// The darker shape goes down first and the smaller coloured one over it, which leaves a rim.
// Reversing the order would hide the colour.
void Paint(Raster& raster, Shape shape, Rgb c) {
    const Rgb edge = Darker(c);
    switch (shape) {
    case Shape::Region:
        raster.Fill(edge, Disc(Mid, Mid, 20));
        raster.Fill(c, Disc(Mid, Mid, 18));
        break;
    case Shape::Line:
        // A road-like stroke inside a ring.
        raster.Fill(edge, Disc(Mid, Mid, 20));
        raster.Fill(c, Disc(Mid, Mid, 18));
        // White clears the inside and leaves a coloured ring from radius 13 to 18; the slanted
        // stroke with its dark centre line is then laid over it.
        raster.Fill({255, 255, 255}, Disc(Mid, Mid, 13));
        raster.Fill(c, Stroke(16, 31, 32, 17, 6));
        raster.Fill(edge, Stroke(16, 31, 32, 17, 2));
        break;
    case Shape::Relation:
        // Sizes 21 and 18 differ by 3 along the axes, which is about 2.1 pixels across the slanted
        // side, close to the 2-pixel rim of the discs.
        raster.Fill(edge, Diamond(21));
        raster.Fill(c, Diamond(18));
        break;
    case Shape::MultiRelation:
        raster.Fill(edge, Diamond(21));
        raster.Fill(c, Diamond(18));
        for (const auto& [x, y] :
             {std::pair{Mid, Mid - 7}, std::pair{Mid - 6, Mid + 5}, std::pair{Mid + 6, Mid + 5}})
            raster.Fill({255, 255, 255}, Disc(x, y, 3));
        break;
    case Shape::Point:
        raster.Fill(c, Disc(Mid, Mid, 8));
        break;
    case Shape::PlainLine:
        raster.Fill(c, Stroke(8, 38, 40, 10, 6));
        break;
    case Shape::Square:
        raster.Fill(edge, Box(15));
        raster.Fill(c, Box(13));
        break;
    }
}

} // namespace

std::span<const char* const> FormalViewBitmapNames() {
    return FormalNames;
}

std::span<const char* const> LegendBitmapNames() {
    return LegendNames;
}

// The name must match exactly, including case. The picture is painted anew on every call;
// CSymbolPictures keeps the result.
PackedImage MakeSymbolPicture(const std::string& name) {
    for (const PictureSpec& spec : Specs()) {
        if (name != spec.name) continue;
        Raster raster;
        Paint(raster, spec.shape, spec.colour);
        return raster.Encode();
    }
    return {};
}

// The folder is joined to the name as it stands, so it must end with a path separator unless it is
// empty.
void CSymbolPictures::Load(const std::string& folder, std::span<const char* const> names) {
    for (const char* name : names) {
        Picture& picture = m_Pictures[name];
        // Loading a name again starts from an empty picture. Without this an old file bitmap could
        // stay in dib, and Draw prefers dib to the painted picture.
        picture = Picture{};
        const std::string path = folder + name;
        if (Files::FileExists(path))
            picture.dib.Load(path);
        else
            picture.own = MakeSymbolPicture(name);
    }
}

bool CSymbolPictures::IsLoaded(const std::string& name) const {
    const auto it = m_Pictures.find(name);
    return it != m_Pictures.end() && (it->second.dib.IsLoaded() || !it->second.own.empty());
}

bool CSymbolPictures::Draw(Canvas& dc, const std::string& name, int x, int y, int width, int height) {
    // A lookup with find adds no empty entry for an unknown name, as operator[] would.
    const auto it = m_Pictures.find(name);
    if (it == m_Pictures.end()) return false;
    Picture& picture = it->second;
    if (picture.dib.IsLoaded()) return picture.dib.Draw(dc, x, y, width, height) == 1;
    if (picture.own.empty()) return false;
    // StretchDIBits takes a bitmap that begins at its info header, so the 'BM' file header in
    // front is skipped. The span points into the stored picture and copies nothing.
    const std::span<const uint8_t> dib(picture.own.data() + BmpFileHeaderSize,
                                       picture.own.size() - BmpFileHeaderSize);
    dc.StretchDIBits(CRect(x, y, x + width, y + height), CPoint(0, 0),
                     CSize(SymbolPictureSize, SymbolPictureSize), dib);
    return true;
}

// Rows within a group are 11 units apart and symbols are 10 high, which leaves one unit between
// them. The array is static, so the returned span stays valid.
std::span<const LegendRow> LegendRows() {
    // The first two rows follow the first-row position.
    static constexpr LegendRow rows[] = {
        {LegendFirstRow, "Line.bmp", "Line"},
        {LegendFirstRow + 11, "Region.bmp", "Region"},
        {45, "DerivedPoint.bmp", "Point"},
        {56, "DerivedLine.bmp", "Line"},
        {67, "DerivedRegion.bmp", "Region"},
        {93, "Relation.bmp", "Binary Relation"},
        {104, "MultiRelation2.bmp", "Multiple Relation"},
        {130, "Region.bmp", "Normal"},
        {141, "RegionHighLighted.bmp", "Selected"},
        {152, "RegionSelected3.bmp", "Neighbor"},
        {163, "RegionInActiveSel.bmp", "Disabled"},
    };
    return rows;
}

// The boxes are not computed from the rows, so the two tables have to be changed together. The
// Status box, for example, runs from 120 to 177 and holds rows 130 to 163, whose last symbol ends
// at 173.
std::span<const LegendGroup> LegendGroups() {
    static constexpr LegendGroup groups[] = {
        {" Primary Objects ", CRect(3, 2, 3 + 86, 2 + 33)},
        {" Derived Objects ", CRect(3, 37, 3 + 86, 37 + 44)},
        {" Relations ", CRect(3, 83, 3 + 86, 83 + 35)},
        {" Status ", CRect(3, 120, 3 + 86, 120 + 57)},
    };
    return groups;
}
