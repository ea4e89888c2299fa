// The drawing interface every Draw method of the model takes.
//
// Coordinates given to a Canvas are logical units (0.1 mm at zoom 1, y up in
// the sketch view). A Mapping turns them into device pixels the classic
// anisotropic way: device = (logical - windowOrg) * viewportExt / windowExt
// + viewportOrg, per axis. Marker sizes given in device pixels are turned
// into logical units with MulDiv rounding (to nearest, halves away from 0).
//
// Pens, brushes and fonts are plain values. Creating one may fail (the
// recording canvas can be told to fail); selecting one returns the one that
// was selected before, so a routine can restore it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Types.h"

// 0x00BBGGRR, red in the low byte.
using Color = uint32_t;
constexpr Color MakeRGB(int r, int g, int b)
{
    return static_cast<Color>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr int GetRValue(Color c) { return static_cast<int>(c & 0xff); }
constexpr int GetGValue(Color c) { return static_cast<int>((c >> 8) & 0xff); }
constexpr int GetBValue(Color c) { return static_cast<int>((c >> 16) & 0xff); }

// MulDiv: a * b / c in 64 bits, rounded to nearest (halves away from zero);
// -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null, InsideFrame };
enum class BrushStyle { Solid, Null, HatchHorizontal, HatchVertical, HatchFDiagonal, HatchBDiagonal, HatchCross, HatchDiagCross };
// Raster mixes: Copy is normal drawing; the others are the transient mixes of
// rubber lines, which the window canvas draws on an overlay.
enum class DrawMix { Copy, XorPen, NotXorPen, Not };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0; // logical units; 0 is a one-pixel pen at any zoom
    Color color = 0;
    bool operator==(const Pen&) const = default;
};

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Color color = 0xFFFFFF;
    bool operator==(const Brush&) const = default;
};

struct Font {
    std::string face = "Arial";
    int height = 0; // logical units
    int weight = 400;
    bool italic = false;
    bool operator==(const Font&) const = default;
};

class Mapping {
public:
    CPoint windowOrg{0, 0};
    CSize windowExt{1, 1};
    CPoint viewportOrg{0, 0};
    CSize viewportExt{1, 1};

    // Identity: one logical unit per pixel, y down.
    static Mapping Identity() { return Mapping{}; }
    // Logical units of 0.1 mm with y up at the given pixels per inch and zoom;
    // logical (0, 0) at device (0, 0).
    static Mapping Metric(int pixelsPerInch, double zoom = 1.0);

    CPoint LPtoDP(CPoint p) const;
    CPoint DPtoLP(CPoint p) const;
    CRect LPtoDP(const CRect& r) const;
    CRect DPtoLP(const CRect& r) const;
    // Sizes (no origins); signs follow the axis directions.
    CSize LPtoDP(CSize s) const;
    CSize DPtoLP(CSize s) const;
    // A length of n device pixels as logical units along y, unsigned:
    // n * |windowExt.cy| / |viewportExt.cy| by MulDiv.
    int PixelsToLogical(int n) const;

    bool operator==(const Mapping&) const = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual const Mapping& GetMapping() const = 0;
    virtual void SetMapping(const Mapping& m) = 0;

    // Pens, brushes and fonts. Create* answers false when the object cannot
    // be made; Select* returns the previous selection.
    virtual bool CreatePen(PenStyle style, int width, Color color, Pen& out);
    virtual bool CreateBrush(BrushStyle style, Color color, Brush& out);
    virtual Pen SelectPen(const Pen& pen) = 0;
    virtual Brush SelectBrush(const Brush& brush) = 0;
    virtual Font SelectFont(const Font& font) = 0;
    virtual Pen CurrentPen() const = 0;
    virtual Brush CurrentBrush() const = 0;
    virtual DrawMix SetMix(DrawMix mix) = 0;
    virtual Color SetTextColor(Color c) = 0;
    virtual Color SetBkColor(Color c) = 0;
    virtual bool SetBkTransparent(bool transparent) = 0;

    virtual void MoveTo(CPoint p) = 0;
    virtual void LineTo(CPoint p) = 0;
    virtual void Polyline(const std::vector<CPoint>& points) = 0;
    virtual void Polygon(const std::vector<CPoint>& points) = 0; // outlined with the pen, filled with the brush
    virtual void Rectangle(const CRect& r) = 0;
    virtual void Ellipse(const CRect& r) = 0;
    // Counter-clockwise arc of the ellipse in r from the ray to start to the ray to end.
    virtual void Arc(const CRect& r, CPoint start, CPoint end) = 0;
    virtual void FillRect(const CRect& r, const Brush& brush) = 0;
    virtual void InvertRect(const CRect& r) = 0;
    virtual void SetPixel(CPoint p, Color c) = 0;
    virtual void TextOut(CPoint p, const std::string& text) = 0;
    // Extent of text in logical units with the selected font.
    virtual CSize GetTextExtent(const std::string& text) = 0;

    // Region of the window that needs painting, in logical units; a canvas
    // with no such notion answers an empty rectangle (draw everything).
    virtual CRect GetClipBox() const { return {}; }
    // True while printing or previewing.
    virtual bool IsPrinting() const { return false; }
    // What is drawn from now on is cut to r (logical units) until ResetClip;
    // a canvas without clipping draws everything.
    virtual void SetClipRect(const CRect& /*r*/) {}
    virtual void ResetClip() {}

    // Draws the source rectangle of a DIB (platform/PackedImage.h; its origin
    // is the lower-left pixel, as the bitmap rows are stored) stretched into
    // dest, given by two logical corners: (x, y) and (x + width, y + height).
    // Whatever the signs of the extents after mapping, the picture is drawn
    // upright. Answers the number of source rows drawn; 0 when nothing was.
    virtual int StretchDIBits(const CRect& dest, CPoint srcOrigin, CSize srcSize,
                              std::span<const uint8_t> dib) = 0;

    // Convenience for the marker sizes of the drawing helpers.
    int PixelsToLogical(int n) const { return GetMapping().PixelsToLogical(n); }
};

// A canvas that records every call, for tests. It keeps the selected objects
// and the pen position like a device would, and can be told to refuse pens.
class RecordingCanvas : public Canvas {
public:
    enum class Op {
        CreatePen, CreateBrush, SelectPen, SelectBrush, SelectFont, SetMix, SetTextColor, SetBkColor,
        SetBkTransparent, MoveTo, LineTo, Polyline, Polygon, Rectangle, Ellipse, Arc, FillRect, InvertRect,
        SetPixel, TextOut, StretchDIBits, SetClipRect, ResetClip
    };
    struct Call {
        Op op;
        // Positions, or rectangle corners (top-left, bottom-right), arc rays
        // after; for StretchDIBits the destination corners, then the source
        // origin and the source size as a point.
        std::vector<CPoint> points;
        Pen pen;                    // pen selected when the call was made (or the created / selected one)
        Brush brush;                // brush selected when the call was made (or the created / selected one)
        Font font;
        DrawMix mix = DrawMix::Copy;
        std::string text;
        Color color = 0;
    };

    RecordingCanvas() = default;
    explicit RecordingCanvas(const Mapping& m) : m_Mapping(m) {}

    // When set, CreatePen answers false.
    bool failPenCreation = false;
    bool failBrushCreation = false;
    bool printing = false;
    CRect clipBox;
    // When set, StretchDIBits draws nothing and answers 0.
    bool failBitmaps = false;

    const std::vector<Call>& Calls() const { return m_Calls; }
    std::vector<Call> CallsOf(Op op) const;
    size_t Count(Op op) const;
    void Clear() { m_Calls.clear(); }
    CPoint CurrentPosition() const { return m_Pos; }

    const Mapping& GetMapping() const override { return m_Mapping; }
    void SetMapping(const Mapping& m) override { m_Mapping = m; }
    bool CreatePen(PenStyle style, int width, Color color, Pen& out) override;
    bool CreateBrush(BrushStyle style, Color color, Brush& out) override;
    Pen SelectPen(const Pen& pen) override;
    Brush SelectBrush(const Brush& brush) override;
    Font SelectFont(const Font& font) override;
    Pen CurrentPen() const override { return m_Pen; }
    Brush CurrentBrush() const override { return m_Brush; }
    DrawMix SetMix(DrawMix mix) override;
    Color SetTextColor(Color c) override;
    Color SetBkColor(Color c) override;
    bool SetBkTransparent(bool transparent) override;
    void MoveTo(CPoint p) override;
    void LineTo(CPoint p) override;
    void Polyline(const std::vector<CPoint>& points) override;
    void Polygon(const std::vector<CPoint>& points) override;
    void Rectangle(const CRect& r) override;
    void Ellipse(const CRect& r) override;
    void Arc(const CRect& r, CPoint start, CPoint end) override;
    void FillRect(const CRect& r, const Brush& brush) override;
    void InvertRect(const CRect& r) override;
    void SetPixel(CPoint p, Color c) override;
    void TextOut(CPoint p, const std::string& text) override;
    CSize GetTextExtent(const std::string& text) override;
    CRect GetClipBox() const override { return clipBox; }
    bool IsPrinting() const override { return printing; }
    void SetClipRect(const CRect& r) override;
    void ResetClip() override;
    // Records the call; answers the source height as far as the DIB holds
    // that many rows.
    int StretchDIBits(const CRect& dest, CPoint srcOrigin, CSize srcSize,
                      std::span<const uint8_t> dib) override;

private:
    Call& Record(Op op);

    Mapping m_Mapping;
    Pen m_Pen;
    Brush m_Brush;
    Font m_Font;
    DrawMix m_Mix = DrawMix::Copy;
    Color m_TextColor = 0;
    Color m_BkColor = 0xFFFFFF;
    bool m_BkTransparent = false;
    CPoint m_Pos;
    std::vector<Call> m_Calls;
};
