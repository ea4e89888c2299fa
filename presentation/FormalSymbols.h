// The pictures of the formal view's symbols and of its legend, known by the
// names of their bitmap files ("Region.bmp", "LineHighLighted.bmp", ...).
//
// Every name has a picture of the program's own, painted here at 48 by 48
// pixels. A file of that name in the bitmap folder takes the picture's place;
// such a file that cannot be read as a bitmap leaves the symbol without a
// picture (it is then not drawn).
#pragma once

#include <map>
#include <span>
#include <string>

#include "platform/Canvas.h"
#include "platform/Dib.h"
#include "platform/PackedImage.h"

constexpr int SymbolPictureSize = 48;

// The formal view's 23 symbol bitmaps, in the order the view loads them.
std::span<const char* const> FormalViewBitmapNames();
// The legend's 12 bitmaps, in the order the legend loads them.
std::span<const char* const> LegendBitmapNames();

// The program's own picture of a symbol as a packed 24-bit bitmap of
// SymbolPictureSize pixels square; empty for a name it does not know.
PackedImage MakeSymbolPicture(const std::string& name);

class CSymbolPictures {
public:
    virtual ~CSymbolPictures() = default;
    // Loads every name: from folder + name when that file exists, else the
    // program's own picture.
    void Load(const std::string& folder, std::span<const char* const> names);
    // Forgets one picture, as when its file could not be read.
    void Drop(const std::string& name) { m_Pictures.erase(name); }
    bool IsLoaded(const std::string& name) const;
    // The picture stretched into (x, y, width, height); false, drawing
    // nothing, when the name has no picture.
    virtual bool Draw(Canvas& dc, const std::string& name, int x, int y, int width, int height);

private:
    // Read from a file, or (dib not loaded) the program's own picture.
    struct Picture {
        CDib dib;
        PackedImage own;
    };
    std::map<std::string, Picture> m_Pictures;
};

// ---- the legend ----

// One row of the legend: a symbol at (LegendSymbolColumn, y) in dialog
// units beside its label.
struct LegendRow {
    int y;
    const char* bitmap;
    const char* label;
};
// A group box of the legend, in dialog units.
struct LegendGroup {
    const char* caption;
    CRect box; // left, top, right, bottom
};

constexpr int LegendSymbolColumn = 73;
constexpr int LegendFirstRow = 10;
constexpr int LegendSymbolSize = 10; // dialog units
constexpr int LegendLabelColumn = 9;
constexpr CSize LegendDialogSize{92, 181};

// The rows in drawing order, and the four group boxes.
std::span<const LegendRow> LegendRows();
std::span<const LegendGroup> LegendGroups();

// Draws every row's symbol at the pixel position toPixels gives for its
// place in dialog units, symbolPixels wide and high. A row whose picture is
// missing stays empty.
template <class ToPixels>
void DrawLegend(Canvas& dc, CSymbolPictures& pictures, ToPixels toPixels, int symbolPixels) {
    for (const LegendRow& row : LegendRows()) {
        const CPoint p = toPixels(CPoint(LegendSymbolColumn, row.y));
        pictures.Draw(dc, row.bitmap, p.x, p.y, symbolPixels, symbolPixels);
    }
}

// The whole legend: the ground, the group boxes with their captions, each
// row's label and frame, then the symbols (DrawLegend). fontPixels is the
// text height.
template <class ToPixels>
void PaintLegend(Canvas& dc, CSymbolPictures& pictures, ToPixels toPixels, int symbolPixels, int fontPixels) {
    const Color ground = MakeRGB(240, 240, 240);
    const CPoint far = toPixels(CPoint(LegendDialogSize.cx, LegendDialogSize.cy));
    dc.FillRect(CRect(0, 0, far.x, far.y), Brush{BrushStyle::Solid, ground});
    Pen line;
    if (!dc.CreatePen(PenStyle::Solid, 0, MakeRGB(128, 128, 128), line)) return;
    const Pen oldPen = dc.SelectPen(line);
    const Brush oldBrush = dc.SelectBrush(Brush{BrushStyle::Null, 0});
    const Font oldFont = dc.SelectFont(Font{"Arial", fontPixels, 400, false});
    dc.SetTextColor(MakeRGB(0, 0, 0));
    dc.SetBkColor(ground);
    for (const LegendGroup& g : LegendGroups()) {
        const CPoint a = toPixels(g.box.TopLeft()), b = toPixels(g.box.BottomRight());
        dc.Rectangle(CRect(a.x, a.y + fontPixels / 2, b.x, b.y));
        dc.SetBkTransparent(false);
        dc.TextOut(toPixels(CPoint(g.box.left + 4, g.box.top)), g.caption);
    }
    dc.SetBkTransparent(true);
    for (const LegendRow& row : LegendRows()) {
        dc.TextOut(toPixels(CPoint(LegendLabelColumn, row.y + 1)), row.label);
        const CPoint p = toPixels(CPoint(LegendSymbolColumn, row.y));
        dc.Rectangle(CRect(p.x - 1, p.y - 1, p.x + symbolPixels + 1, p.y + symbolPixels + 1));
    }
    dc.SelectFont(oldFont);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    DrawLegend(dc, pictures, toPixels, symbolPixels);
}
