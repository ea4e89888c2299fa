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

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/window.h>

#include "platform/Canvas.h"
#include "presentation/SketchPainter.h"

class CWxLayerPicture;
typedef struct _cairo_surface cairo_surface_t;
typedef struct cairo_path cairo_path_t;
typedef struct _cairo cairo_t;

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
    // instead of one stroke per segment. The runs, polylines, small circles
    // and single pixels drawn with solid pens are held back, by pen, and
    // drawn together when anything else is drawn: what lies under them is
    // drawn before them either way. Lines of one pen are held together
    // across lines of other colours they do not touch. Texts drawn from
    // kept layouts and polygons are held in their place among them, so
    // that the lines held before and after one that they do not touch are
    // drawn together; a run or circle held twice with one pen is drawn once.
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
    // them, in the order they come.
    void SetBatchedLines(bool batched) {
        FlushLines();
        m_BatchedLines = batched;
    }
    // Off: the held lines and polygons are given to the toolkit as paths
    // of its own. On (the default), screen contexts of the cairo renderer
    // stroke the lines on the cairo context the toolkit draws with, with
    // the pen the toolkit sets up there, and fill polygons of a solid brush
    // without a pen there as it fills them: the same paths, the same
    // pixels; printing never does.
    void SetDirectStrokes(bool direct) {
        FlushLines();
        m_DirectStrokes = direct;
    }
    // Off: a text or a polygon is drawn when it comes, after the held
    // batches up to the last one that touches it. On (the default), texts
    // from kept layouts and polygons on graphics contexts are held in
    // their place among the lines (see BatchFor in the source); the pixels
    // are the same.
    void SetHeldDrawings(bool held) {
        FlushLines();
        m_HeldDrawings = held;
    }
    // Off: every run and circle is drawn as often as it comes. On (the
    // default), a run or a whole circle still held when the same one comes
    // again with the same pen is dropped: the later one paints all of its
    // pixels again, in the same colour, over whatever came between.
    void SetDroppedRepeats(bool dropped) {
        FlushLines();
        m_DroppedRepeats = dropped;
    }
    // Off: every held group of lines is stroked. On (the default), screen
    // contexts that draw on pixels of their own keep the pixels a group
    // stroked twice covers, on each thread between paintings, and give
    // them its colour when it comes again, also moved by whole pixels:
    // without anti-aliasing an opaque pen's stroke gives exactly those
    // pixels its colour (see KeptStrokes in the source).
    void SetKeptStrokes(bool kept) {
        FlushLines();
        m_KeptStrokes = kept;
    }
    // How many groups this thread has drawn from their kept pixels.
    static size_t KeptStrokesDrawn();
    // Off: text is laid out by the toolkit each time it is drawn. On (the
    // default), screen contexts keep the layout of each text in each font
    // between paintings and draw it as the toolkit would; printing never
    // does.
    void SetKeptText(bool kept) { m_KeptText = kept; }
    // Puts the picture of a layer of parts over what is drawn, made anew
    // by paint when the key, the context's size or the way of drawing
    // differ from the picture's; false on contexts that cannot take one
    // (see CWxLayerPicture).
    bool ShowLayerPicture(CWxLayerPicture& picture, uint64_t key, size_t parts,
                          const std::function<void(Canvas&, size_t, size_t)>& paint);
    // Begins the picture ShowLayerPicture is to show with the same values,
    // where it is not kept: what is left of it is drawn on other threads
    // meanwhile.
    void BeginLayerPicture(CWxLayerPicture& picture, uint64_t key, size_t parts,
                           const std::function<void(Canvas&, size_t, size_t)>& paint);
    // How many text layouts are kept now.
    static size_t KeptTextLayouts();
    // The pixel width a pen of the given logical width draws with.
    int PenPixels(int logicalWidth) const;
    // The pixel height a font of the given logical height is made with.
    int FontPixels(int logicalHeight) const;

private:
    friend class CWxLayerPicture;
    // The context's cairo context when it can take a layer's picture, with
    // the picture's size and the canvas's way of drawing lines; null when
    // it cannot.
    void* LayerPictureContext(wxSize& size, unsigned& options) const;
    // Draws the layer with paint as the picture kept by picture, in one
    // piece here, with the canvas's own drawing; false when its surface
    // cannot be made.
    bool DrawLayerPicture(CWxLayerPicture& picture, uint64_t key, wxSize size, unsigned options, size_t parts,
                          const std::function<void(Canvas&, size_t, size_t)>& paint);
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
    // Whether DrawPoint fills the pixel on the cairo context.
    bool FillsPoints() const;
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
    // The next LineTo starts a new piece: the open run is held as it is
    // (and drawn at once where lines are not batched).
    void EndRun();
    // The same without drawing anything; a run held already with the same
    // pen is dropped from where it is (see the source).
    void PlaceOpenRun();
    struct HeldCircle;
    // Holds a whole circle (centre and radius in device pixels); a circle
    // held already with the same pen is dropped from where it is.
    void HoldCircle(const PenKey& pen, const HeldCircle& circle);
    // Starts a new run at p (device pixels) with the selected pen.
    void BeginPiece(wxPoint p);
    // Draws the lines held back.
    void FlushLines();
    struct HeldBox;
    // Draws the lines held back that must be drawn before something that
    // may touch the pixels of the box (and those held before them).
    void FlushLinesMeeting(const HeldBox& box);
    // PrepareDc for drawing within the box.
    void PrepareDcFor(const HeldBox& box);
    struct HeldBatch;
    // The batch a piece of the pen covering the box goes to: the last
    // batch of that pen if nothing of another colour, no text and no
    // polygon held after it touches the box, otherwise a new one at the
    // end. The box is added to it. A run's points, when given, are tested
    // segment by segment against texts and polygons.
    HeldBatch& BatchFor(const PenKey& pen, const HeldBox& box, const wxPoint* run = nullptr,
                        const wxPoint* runEnd = nullptr);
    // The batch a piece would go to, if one held has its pen; nothing is
    // added to it.
    HeldBatch* HeldBatchFor(const PenKey& pen, const HeldBox& box, const wxPoint* run, const wxPoint* runEnd);
    // A new batch at the end, the older half drawn if there is no room.
    HeldBatch& NewBatch();
    // Whether texts and polygons drawn now may be held.
    bool HoldsDrawings() const;
    // Draws a held text as the toolkit draws it.
    void DrawHeldText(const HeldBatch& batch);
    // Draws a held polygon with its pen, brush and text colours.
    void DrawHeldPolygon(const HeldBatch& batch);
    void DrawBatch(HeldBatch& batch);
    // Puts the batch's runs and circles into groups whose pieces lie apart
    // (see GroupHeldPieces in the source); gives the number of groups.
    size_t GroupHeldPieces(HeldBatch& batch);
    // The places of the items of each group (of, the group of each item,
    // -1 for none) in their order, as starts and items (see m_GroupRuns).
    void ListGroupItems(const std::vector<int>& of, size_t groups, std::vector<size_t>& starts,
                        std::vector<size_t>& items);
    // Whether held lines are stroked, and held solid fills filled, on the
    // cairo context directly.
    bool StrokesDirectly(wxGraphicsContext& gc) const;
    // Strokes each group as one path, through the cairo context; false
    // where this context is not one to do so.
    bool StrokeHeldDirectly(wxGraphicsContext& gc, const HeldBatch& batch, size_t groups);
    // Gives the group's kept pixels its colour on the target, the
    // context's own image surface; or keeps them while it strokes the
    // group. False where it drew nothing: the group is to be stroked.
    bool StrokeKept(wxGraphicsContext& gc, cairo_t* cr, cairo_surface_t* target, const HeldBatch& batch, size_t group,
                    double offset);
    // The path of a held circle as the toolkit builds it, kept between
    // paintings.
    static cairo_path_t* CirclePath(wxGraphicsContext& gc, const HeldCircle& circle);
    // The same paths given to the toolkit.
    void StrokeHeldAsToolkitPaths(wxGraphicsContext& gc, const HeldBatch& batch, size_t groups);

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
    // Circles held back: centre (as the context rounds it) and radius.
    struct HeldCircle {
        int x, y;
        double radius, start, end; // angles in radians, clockwise on screen
    };
    // The pixels a held piece may touch, edges included.
    struct HeldBox {
        int left, top, right, bottom;
    };
    // The lines held back with one pen, in device pixels.
    struct HeldBatch {
        PenKey pen{};
        std::vector<wxPoint> run;    // the points of every run
        std::vector<size_t> runEnds; // the end of each run in run
        std::vector<HeldCircle> circles;
        std::vector<wxPoint> pixels; // filled in the pen's colour
        std::vector<HeldBox> boxes;  // of every piece
        HeldBox bounds{};            // of all the boxes
        // The group of each run (-1 for a run of one point or a run
        // dropped) and circle.
        std::vector<int> runGroups, circleGroups;
        // The runs and circles dropped, by their place.
        std::vector<uint8_t> dropped, circlesDropped;
        // A held text instead of lines: its layout (a PangoLayout, with a
        // reference of its own), the point it is drawn at, its background's
        // size and its colours; its one box is the pixels it may touch.
        void* text = nullptr;
        int textX = 0, textY = 0, textWidth = 0, textHeight = 0;
        // A held polygon instead: its points are run, drawn with its pen
        // and brush; the text colours are those of both.
        bool polygon = false;
        PenKey polygonPen{};
        BrushKey polygonBrush{};
        Color textColor = 0, bkColor = 0;
        bool bkTransparent = false;
        // A text or a polygon: one thing with one box.
        bool Single() const { return text || polygon; }
        // Told apart from the batches held before in the same place.
        uint64_t serial = 0;
        void Clear();
    };
    // The batches in drawing order: the first m_BatchCount are held.
    std::vector<HeldBatch> m_Batches;
    size_t m_BatchCount = 0;
    // The run being drawn and its pen.
    std::vector<wxPoint> m_Open;
    PenKey m_OpenPen{};
    bool m_RunOpen = false; // the open run ends at m_Pos
    // Where each run and circle held is, by a hash of its pen and points:
    // the place and serial of its batch, its place among the batch's runs
    // or circles and, for a run, where its points begin and end there.
    struct HeldRun {
        size_t batch;
        uint64_t serial;
        size_t index, begin, end;
    };
    // An open table by hash (never 0, which marks a free slot), at most
    // half full; it is forgotten when nothing is held.
    struct HeldRunSlot {
        uint64_t hash;
        HeldRun run;
    };
    std::vector<HeldRunSlot> m_HeldRuns;
    size_t m_HeldRunsUsed = 0;
    // What held lines were kept in, handed on from one canvas to the next
    // on each thread: painting the same picture again needs as much.
    static std::vector<HeldBatch>& SpareBatches();
    static std::vector<HeldRunSlot>& SpareHeldRuns();
    const HeldRun* FindHeldRun(uint64_t hash) const;
    void KeepHeldRun(uint64_t hash, const HeldRun& run);
    uint64_t m_NextSerial = 0;
    // The boxes of each group's pieces and their bounds, while grouping.
    std::vector<std::vector<HeldBox>> m_GroupBoxes;
    std::vector<HeldBox> m_GroupBounds;
    // The boxes of the batch's pieces being grouped (the runs', then the
    // circles'), which of its runs and circles are left out, and the group
    // of each piece.
    std::vector<HeldBox> m_PieceBoxes;
    std::vector<uint8_t> m_PieceSkipped;
    std::vector<int> m_PieceGroups;
    // Each group's runs and circles, by their places in the batch, in
    // their order: those of group g are [starts[g], starts[g + 1]).
    std::vector<size_t> m_GroupRunStarts, m_GroupRuns, m_GroupCircleStarts, m_GroupCircleItems, m_ListNext;
    // A group's points and run ends while its pixels are looked up, the
    // pixels of its boxes before it is stroked, and the clip's rectangles.
    std::vector<wxPoint> m_GroupPoints;
    std::vector<size_t> m_GroupEnds;
    std::vector<double> m_GroupCircles;
    std::vector<uint32_t> m_BoxPixels;
    struct PixelRect {
        int x, y, width, height;
    };
    std::vector<PixelRect> m_ClipRects;
    // An empty toolkit path, stroked to have the toolkit set its pen up on
    // the cairo context.
    wxGraphicsPath m_EmptyPath;
    // What the toolkit set up on the cairo context for a pen, read back the
    // first time and given to the context itself after that.
    struct CairoPen {
        double red, green, blue, alpha;
        double width;
        int cap, join;
        std::vector<double> dashes;
        double dashOffset;
    };
    std::vector<std::pair<PenKey, CairoPen>> m_CairoPens;
    // Gives the context the pen as the toolkit gives it for a stroke.
    void SetCairoPen(wxGraphicsContext& gc, const PenKey& key);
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
    bool m_DirectStrokes = true;
    bool m_HeldDrawings = true;
    bool m_DroppedRepeats = true;
    bool m_KeptText = true;
    bool m_KeptStrokes = true;
    // The scaling the toolkit gives fonts on this context, asked once;
    // none where it cannot be known.
    bool m_FontScalingAsked = false;
    std::optional<float> m_FontScaling;
    CPoint m_Pos;
};
