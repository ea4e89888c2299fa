// The model's drawing interface (platform/Canvas.h) on a wx device context.
//
// The context keeps the toolkit's plain pixel mapping (its own origin may be
// moved for scrolling); every logical coordinate is turned into pixels here
// through the Mapping, so that pens and fonts are not scaled by the toolkit:
// a pen of width 0 is one pixel at any zoom, other widths scale with the
// mapping; fonts get the pixel height of their logical height; text extents
// come back in logical units.
//
// Raster mixes other than Copy are the transient drawing of rubber lines and
// drag outlines. The toolkit cannot erase them by drawing again, so they are
// drawn in plain colours on an overlay (CTransientOverlay), which restores
// the window underneath by itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/overlay.h>
#include <wx/pen.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/Canvas.h"

class CWxCanvas : public Canvas {
public:
    CWxCanvas(wxDC& dc, const Mapping& mapping);
    ~CWxCanvas() override;
    CWxCanvas(const CWxCanvas&) = delete;
    CWxCanvas& operator=(const CWxCanvas&) = delete;

    const Mapping& GetMapping() const override { return m_Mapping; }
    void SetMapping(const Mapping& m) override {
        FlushLines();
        m_Mapping = m;
    }
    Pen SelectPen(const Pen& pen) override;
    Brush SelectBrush(const Brush& brush) override;
    Font SelectFont(const Font& font) override;
    Pen CurrentPen() const override { return m_Pen; }
    Brush CurrentBrush() const override { return m_Brush; }
    DrawMix SetMix(DrawMix mix) override;
    Color SetTextColor(Color c) override;
    Color SetBkColor(Color c) override;
    bool SetBkTransparent(bool transparent) override;

    // A run of LineTo calls with a solid pen is drawn as one joined line
    // instead of one stroke per segment. The runs, polylines and small
    // circles drawn one after the other with one solid pen are held back
    // and given to the toolkit together when the pen changes or anything
    // else is drawn: what lies under them is drawn before them either way.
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
    CRect GetClipBox() const override;
    bool IsPrinting() const override { return m_Printing; }
    void SetClipRect(const CRect& r) override;
    void ResetClip() override;
    int StretchDIBits(const CRect& dest, CPoint srcOrigin, CSize srcSize,
                      std::span<const uint8_t> dib) override;

    void SetPrinting(bool printing) { m_Printing = printing; }
    // Off: every LineTo is drawn at once as a segment of its own, and
    // nothing is held back.
    void SetJoinedLines(bool joined) {
        FlushLines();
        m_JoinedLines = joined;
    }
    // Off: each joined run, polyline and circle is drawn by a call of
    // its own when it ends, and each point, as the device context draws
    // them.
    void SetBatchedLines(bool batched) {
        FlushLines();
        m_BatchedLines = batched;
    }
    // Off: text is laid out by the toolkit each time it is drawn. On (the
    // default), screen contexts keep the layout of each text in each font
    // between paintings and draw it as the toolkit would; printing never
    // does.
    void SetKeptText(bool kept) { m_KeptText = kept; }
    // How many text layouts are kept now.
    static size_t KeptTextLayouts();
    // The pixel width a pen of the given logical width draws with.
    int PenPixels(int logicalWidth) const;
    // The pixel height a font of the given logical height is made with.
    int FontPixels(int logicalHeight) const;

private:
    wxPoint ToDevice(CPoint p) const;
    // The rectangle in device pixels, normalised.
    wxRect ToDevice(const CRect& r) const;
    // The part of the context's surface that can show anything: its clipping
    // box, or its whole extent.
    wxRect DrawableArea() const;
    void ApplyPen();
    void ApplyBrush();
    void ApplyFont();
    // Text colours and background mode are given to the context only when
    // something is drawn.
    void ApplyTextColours();
    // The toolkit's objects for the selected values, made once per canvas:
    // a font is costly to make at a pixel height, and labels switch between
    // the same few fonts and pens all the time.
    struct PenKey;
    PenKey PenKeyOf(const Pen& pen) const;
    wxPen PenFor(const PenKey& key);
    wxGraphicsPen GraphicsPenFor(wxGraphicsContext& gc, const PenKey& key);
    // One pixel in the pen's colour at (x, y), as the context draws a point.
    void DrawPoint(int x, int y);
    // Draws the text with its kept layout; false where this context is not
    // one to keep layouts for.
    bool DrawKeptText(wxGraphicsContext& gc, wxPoint at, const std::string& text);
    // Draws what is held back and gives the context the selected pen and
    // the text colours, before the context draws by itself.
    void PrepareDc();
    wxBrush BrushFor(BrushStyle style, Color color);
    wxFont FontFor(const Font& font);
    struct FontKey;
    FontKey FontKeyOf(const Font& font) const;
    // The points in device pixels, in a buffer kept between calls.
    const std::vector<wxPoint>& DevicePoints(const std::vector<CPoint>& points);
    // Whether lines drawn now may be held back.
    bool HoldsLines() const;
    // The next LineTo starts a new piece: the run ends where it is.
    void EndRun() { m_RunOpen = false; }
    bool HasHeld() const { return !m_Run.empty() || !m_Circles.empty(); }
    // Lines are held back with the selected pen from here on.
    void Hold();
    // Starts a new piece of the held lines at p (device pixels).
    void BeginPiece(wxPoint p);
    // Draws the lines held back.
    void FlushLines();

    struct PenKey {
        PenStyle style;
        int pixels;
        Color color;
        bool operator==(const PenKey&) const = default;
    };
    struct BrushKey {
        BrushStyle style;
        Color color;
        bool operator==(const BrushKey&) const = default;
    };
    struct FontKey {
        std::string face;
        int pixels;
        bool bold, italic;
        bool operator==(const FontKey&) const = default;
    };

    wxDC& m_Dc;
    std::vector<std::pair<PenKey, wxPen>> m_Pens;
    std::vector<std::pair<PenKey, wxGraphicsPen>> m_GraphicsPens;
    std::vector<std::pair<BrushKey, wxBrush>> m_Brushes;
    std::vector<std::pair<FontKey, wxFont>> m_Fonts;
    std::vector<wxPoint> m_Points;
    // The lines held back, in device pixels: the points of every piece and
    // the end of each piece in m_Run.
    std::vector<wxPoint> m_Run;
    std::vector<size_t> m_RunEnds;
    // Circles held back: centre (as the context rounds it) and radius.
    struct HeldCircle {
        int x, y;
        double radius, start, end; // angles in radians, clockwise on screen
    };
    std::vector<HeldCircle> m_Circles;
    bool m_RunOpen = false; // the last piece ends at m_Pos
    PenKey m_HeldPen{};      // the pen of the lines held back
    // The graphics context's pen is not the device context's.
    bool m_GcPenStale = false;
    Mapping m_Mapping;
    Pen m_Pen;
    Brush m_Brush;
    Font m_Font;
    DrawMix m_Mix = DrawMix::Copy;
    Color m_TextColor = 0;
    Color m_BkColor = 0xFFFFFF;
    bool m_BkTransparent = false;
    bool m_Printing = false;
    bool m_JoinedLines = true;
    bool m_BatchedLines = true;
    bool m_KeptText = true;
    // The scaling the toolkit gives fonts on this context, asked once;
    // none where it cannot be known.
    bool m_FontScalingAsked = false;
    std::optional<float> m_FontScaling;
    CPoint m_Pos;
};

// Transient drawing over a window: each frame replaces the previous one, and
// Reset gives the window back as it was.
class CTransientOverlay {
public:
    explicit CTransientOverlay(wxWindow* window) : m_Window(window) {}
    ~CTransientOverlay() { m_Overlay.Reset(); }

    // Clears what the previous frame drew and lets paint draw the new one.
    // The mapping goes to the window's client pixels (scrolling included).
    template <class Paint> void DrawFrame(const Mapping& mapping, Paint&& paint);
    // Removes the last frame and ends the transient drawing.
    void Reset();
    bool IsActive() const { return m_Active; }

private:
    wxWeakRef<wxWindow> m_Window;
    wxOverlay m_Overlay;
    bool m_Active = false;
};

#include <wx/dcclient.h>

template <class Paint> void CTransientOverlay::DrawFrame(const Mapping& mapping, Paint&& paint) {
    if (!m_Window) return;
    wxClientDC dc(m_Window);
    wxDCOverlay overlay(m_Overlay, &dc);
    overlay.Clear();
    m_Active = true;
    CWxCanvas canvas(dc, mapping);
    paint(static_cast<Canvas&>(canvas));
}
