// A layer's picture drawn in pieces on several threads (CWxLayerPicture).
//
// The layer is a sequence of parts, each drawn over those before it, with
// opaque pens and without anti-aliasing: every pixel it draws is wholly the
// colour of the last part that covers it. So the sequence may be cut into
// runs, each drawn on a transparent surface of its own on a thread of its
// own, and the surfaces put together in the order of the runs (a pixel
// takes the colour of the last run that covers it), with the pixels of
// drawing it in one piece.
//
// The toolkit's objects may only be used on the painting thread, so the
// threads draw with cairo alone, through CCairoLineCanvas: lines of solid
// pens, stroked as the window canvas strokes them. A layer that asks for
// anything else is drawn in one piece on the painting thread instead.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Canvas.h"

// cairo's own declarations (cairo.h), for the files that do not see cairo.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// A canvas that keeps what it is given to draw with, and draws no text:
// what the line canvases of the pictures share.
class CLineCanvasBase : public Canvas {
public:
    Pen SelectPen(const Pen& pen) override { return std::exchange(m_Pen, pen); }
    Brush SelectBrush(const Brush& brush) override { return std::exchange(m_Brush, brush); }
    Font SelectFont(const Font& font) override { return std::exchange(m_Font, font); }
    Pen CurrentPen() const override { return m_Pen; }
    Brush CurrentBrush() const override { return m_Brush; }
    DrawMix SetMix(DrawMix mix) override { return std::exchange(m_Mix, mix); }
    // Text is not drawn, nor its colours used.
    Color SetTextColor(Color c) override { return std::exchange(m_TextColor, c); }
    Color SetBkColor(Color c) override { return std::exchange(m_BkColor, c); }
    bool SetBkTransparent(bool transparent) override { return std::exchange(m_BkTransparent, transparent); }

protected:
    Pen m_Pen;
    Brush m_Brush;
    Font m_Font;
    DrawMix m_Mix = DrawMix::Copy;
    Color m_TextColor = 0, m_BkColor = 0xFFFFFF;
    bool m_BkTransparent = false;
};

// A line canvas that can only take lines: whatever else it is asked to draw
// goes to Cannot, and draws nothing.
class CLinesOnlyCanvas : public CLineCanvasBase {
public:
    void Polygon(const std::vector<CPoint>&) override { Cannot(); }
    void Rectangle(const CRect&) override { Cannot(); }
    void Ellipse(const CRect&) override { Cannot(); }
    void Arc(const CRect&, CPoint, CPoint) override { Cannot(); }
    void FillRect(const CRect&, const Brush&) override { Cannot(); }
    void InvertRect(const CRect&) override { Cannot(); }
    void SetPixel(CPoint, Color) override { Cannot(); }
    void TextOut(CPoint, const std::string&) override { Cannot(); }
    CSize GetTextExtent(const std::string&) override {
        Cannot();
        return {};
    }
    int StretchDIBits(const CRect&, CPoint, CSize, std::span<const uint8_t>) override {
        Cannot();
        return 0;
    }

protected:
    virtual void Cannot() = 0;
    // Whether lines can be drawn with the pen and the mix now selected.
    bool SolidCopy() const { return m_Pen.style == PenStyle::Solid && m_Mix == DrawMix::Copy; }
};

// A canvas on a cairo context of a surface of the given size, for a
// thread of its own: it draws the runs of LineTo and the polylines of solid
// pens, one stroke each as they end, as CWxCanvas strokes its held lines on
// the context the toolkit gives it (the toolkit's pen, the same paths,
// lines of odd widths moved onto the pixels' centres where the context
// moves them). Everything else it cannot draw: it draws nothing then, and
// AllDrawn answers false.
class CCairoLineCanvas : public CLinesOnlyCanvas {
public:
    CCairoLineCanvas(cairo_t* cr, const Mapping& mapping, int width, int height, bool offset);
    ~CCairoLineCanvas() override;
    CCairoLineCanvas(const CCairoLineCanvas&) = delete;
    CCairoLineCanvas& operator=(const CCairoLineCanvas&) = delete;

    // Whether everything asked was drawn.
    bool AllDrawn() const { return m_AllDrawn; }
    // From now on GetClipBox answers this box (logical units) instead of
    // the surface's extent: the layer leaves out what does not meet it.
    void SetCullBox(const CRect& logical) {
        m_Cull = logical;
        m_Culled = true;
    }
    // From now on only the pixels (x0, y0) to (x1, y1), exclusive, are
    // wanted: the segments of lines that stay farther than reach pixels
    // from them, and as far within the surface's edges, are left out
    // (reach must be more than half the widest pen's width).
    void SetDrawBox(int x0, int y0, int x1, int y1, int reach);
    // The widest pen selected on it, in pixels (0 when none).
    int WidestPen() const { return m_WidestPen; }
    // Ends the line being drawn; then the pixels its strokes may have
    // covered: x0, y0, x1, y1 (empty when nothing was drawn).
    void DrawnBox(int& x0, int& y0, int& x1, int& y1);

    const Mapping& GetMapping() const override { return m_Mapping; }
    void SetMapping(const Mapping& m) override {
        EndRun();
        // The draw box is the first mapping's.
        if (m_Boxed && !(m == m_Mapping)) m_AllDrawn = false;
        m_Mapping = m;
    }
    Pen SelectPen(const Pen& pen) override;
    DrawMix SetMix(DrawMix mix) override;
    void MoveTo(CPoint p) override;
    void LineTo(CPoint p) override;
    void Polyline(const std::vector<CPoint>& points) override;
    // The surface's extent.
    CRect GetClipBox() const override;

private:
    void EndRun();
    void Cannot() override {
        EndRun();
        m_AllDrawn = false;
    }

    cairo_t* m_Cr;
    Mapping m_Mapping;
    int m_Width, m_Height;
    bool m_Offset;
    CPoint m_Pos;
    // The run being drawn, in pixels, and its pen.
    std::vector<CPoint> m_Run;
    // Where a piece of it begins after a segment left out, and whether
    // the next segment drawn begins one.
    std::vector<size_t> m_Breaks;
    bool m_Broken = false;
    Pen m_RunPen;
    bool m_AllDrawn = true;
    int m_X0, m_Y0, m_X1, m_Y1;
    CRect m_Cull;
    bool m_Culled = false;
    // The logical box segments must come near to be drawn, and the part
    // of the surface within which the others are left out.
    CRect m_Box, m_Inside;
    bool m_Boxed = false;
    int m_WidestPen = 0;
};

// What a layer's picture is drawn with: paint(layer, first, last) draws the
// parts [first, last) on layer.
using LayerPaint = std::function<void(Canvas& layer, size_t first, size_t last)>;

// Puts a layer's picture drawn with the mapping fromMapping on from onto to
// (image surfaces of the ARGB32 format, of one size: that of the context it
// is shown on), where the mapping toMapping puts it, and draws anew what
// cannot be moved, so that to holds the pixels a new picture drawn with
// toMapping gives. The mappings must have the same scale and put every
// point of the layer by the same whole number of pixels apart (checked: an
// origin moved in device pixels always does; one moved in logical units
// where it is a whole number of pixels, and the points that rounding could
// put otherwise are asked of paint). Drawn anew are the strip that comes
// into view and the margins at the picture's other edges that depend on
// them (what the clip box of the layer canvas leaves out, paint leaving
// out what does not meet GetClipBox; what cairo makes of lines beyond the
// surface's edge): those parts of the layer drawn with CCairoLineCanvas in
// runs on threads (CLayerRuns; in one piece with one thread), with offset
// as it is given. Answers nothing, to untouched, when the mappings differ
// otherwise or by more than most of the picture (a new picture is to be
// drawn then); otherwise whether it was drawn: false when paint drew what
// CCairoLineCanvas cannot or with pens wider than the margin it leaves for
// them (maxPenWidth, logical units), to holding nothing sure then.
std::optional<bool> ShiftLayerPicture(cairo_surface_t* from, cairo_surface_t* to, const Mapping& fromMapping,
                                      const Mapping& toMapping, bool offset, int maxPenWidth, unsigned threads,
                                      size_t parts, const LayerPaint& paint);

// The part of a layer's surface that may hold pixels, as far as it is
// known, kept with the surface: the box (x0, y0, x1, y1) it was last drawn
// within, or, unknown, all of it. A surface of cairo's own begins empty;
// one the toolkit drew on is unknown.
void SetSurfaceDrawn(cairo_surface_t* surface, int x0, int y0, int x1, int y1);
void SetSurfaceUnknown(cairo_surface_t* surface);
void SurfaceDrawn(cairo_surface_t* surface, int box[4]);
// Makes the surface transparent where it may hold pixels.
void ClearSurface(cairo_surface_t* surface);

// The pixels of a surface each wholly transparent or wholly opaque, as
// runs of the opaque ones, row by row: those of row y are spans
// [rowStarts[y - y0], rowStarts[y - y0 + 1]), each [x0, x1). Put over a
// context with the operator Over, such a surface gives each pixel of those
// runs its own value and leaves the others as they are.
struct SurfaceSpans {
    int y0 = 0;
    std::vector<uint32_t> rowStarts;
    std::vector<std::pair<int, int>> spans;
};
// Finds the runs of the surface's opaque pixels where it may hold pixels
// and keeps them with it, until it is said to be drawn on again
// (SetSurfaceDrawn, SetSurfaceUnknown); false, nothing kept, when a pixel
// there is neither wholly transparent nor wholly opaque.
bool KeepSurfaceSpans(cairo_surface_t* surface);
// The runs kept with the surface, or null.
const SurfaceSpans* KeptSurfaceSpans(cairo_surface_t* surface);

// draw(cr, first, last, box) draws the parts [first, last) on cr, a context
// on a surface of the picture's size, on a thread of the run's own; it
// answers whether it could draw them all, and box the pixels they may
// cover (x0, y0, x1, y1).
using LayerRunDrawing = std::function<bool(cairo_t* cr, size_t first, size_t last, int box[4])>;

class CLayerRuns {
public:
    // Begins drawing the parts [0, parts) on target, an image surface of
    // the ARGB32 format, transparent, in as many runs as threads (no more
    // than parts), each on a thread of its own. draw is kept until the
    // runs are over. The runs' own surfaces are taken from spare where it
    // holds some of target's size, and given back to it when they are put
    // together (the caller destroys them). The runs are cut where they
    // cost alike by the profile of an earlier drawing (Profile), evenly
    // without one.
    CLayerRuns(cairo_surface_t* target, size_t parts, unsigned threads, LayerRunDrawing draw,
               std::vector<cairo_surface_t*>* spare = nullptr,
               const std::vector<std::pair<double, double>>& profile = {});
    // Waits for the runs.
    ~CLayerRuns();
    CLayerRuns(const CLayerRuns&) = delete;
    CLayerRuns& operator=(const CLayerRuns&) = delete;

    // Waits for the runs and puts them together on the target, on the run
    // threads and the calling thread. False when a run could not be drawn
    // (nor then put together): the target holds nothing sure.
    bool Finish();
    // The runs the parts are drawn in.
    unsigned Runs() const;
    // Once finished, what drawing the parts cost: points (u, c) from (0, 0)
    // to (1, 1), c the share of the processor time the first u of the
    // parts took, in the runs' steps; empty when unknown.
    std::vector<std::pair<double, double>> Profile() const;

private:
    struct Work;
    std::unique_ptr<Work> m_Work;
};

// The lines a layer draws, kept so that they can be drawn again without
// the layer, on any thread: the runs of LineTo and the polylines of solid
// pens drawn with the mix Copy, each a piece of its own with its pen and
// the box of its points. Its clip box is empty, so the layer leaves
// nothing out. Anything else it cannot keep: Complete answers false then.
class CLayerRecord : public CLinesOnlyCanvas {
public:
    explicit CLayerRecord(const Mapping& mapping) : m_Mapping(mapping) {}

    bool Complete() const { return m_Complete; }
    size_t Pieces() const { return m_Pieces.size(); }
    // Draws the pieces [first, last) on layer as the layer drew them,
    // leaving out those whose points, widened by margin (logical units),
    // do not meet layer's clip box, as the layer leaves them out. False,
    // with the rest left out, once stop is set.
    bool Replay(Canvas& layer, size_t first, size_t last, int margin,
                const std::atomic<bool>* stop = nullptr) const;

    const Mapping& GetMapping() const override { return m_Mapping; }
    void SetMapping(const Mapping&) override { Cannot(); }
    Pen SelectPen(const Pen& pen) override;
    DrawMix SetMix(DrawMix mix) override;
    void MoveTo(CPoint p) override;
    void LineTo(CPoint p) override;
    void Polyline(const std::vector<CPoint>& points) override;
    void SetClipRect(const CRect&) override { Cannot(); }

private:
    struct Piece {
        size_t first = 0, count = 0;
        Pen pen;
        CRect bounds;
        // Drawn as one polyline, or as a run of LineTo from its first point.
        bool polyline = false;
    };
    void Cannot() override { m_Complete = false; }
    // Ends the piece of LineTo being kept.
    void EndPiece();
    Piece& NewPiece(bool polyline);
    void Add(Piece& piece, CPoint p);

    Mapping m_Mapping;
    std::vector<CPoint> m_Points;
    std::vector<Piece> m_Pieces;
    CPoint m_Pos;
    // Whether the last piece is a run of LineTo that goes on.
    bool m_InRun = false;
    bool m_Complete = true;
};

// A layer's picture drawn from its record (CLayerRecord) on a thread of
// its own while the caller goes on: anew, in runs on threads (CLayerRuns),
// or, given the picture drawn with another mapping, moved with the strips
// that come into view drawn (ShiftLayerPicture), where that can be done. The
// caller may wait for it, with or without a deadline, or stop it.
class CLayerPictureJob {
public:
    struct Values {
        // The surface drawn on (ARGB32, of the picture's size), the caller's;
        // what it holds is cleared first, or drawn over wholly.
        cairo_surface_t* target = nullptr;
        // A picture drawn with fromMapping, read only while the job runs,
        // of target's size; null to draw anew.
        cairo_surface_t* from = nullptr;
        Mapping fromMapping, mapping;
        // Lines of odd widths on the pixels' centres.
        bool offset = false;
        // The widest pen of the layer, logical units.
        int maxPenWidth = 0;
        unsigned threads = 1;
        // Where an earlier picture's parts cost alike (CLayerRuns::Profile).
        std::vector<std::pair<double, double>> profile;
        // Surfaces for the runs (CLayerRuns), given back by Spare.
        std::vector<cairo_surface_t*> spare;
        std::shared_ptr<const CLayerRecord> record;
        // Without a record: the layer, of so many parts, recorded first on
        // the job's thread with the mapping, paint only called until
        // WaitRecorded returns; where it cannot be kept whole, the job
        // draws nothing (Ok answers false).
        LayerPaint paint;
        size_t parts = 0;
        // Whether the threads are OrderedWorkThreads of threads and the
        // record's pieces rather than threads itself.
        bool threadsByPieces = false;
        // Called on the job's thread when it is done, unless it was stopped.
        std::function<void()> done;
    };
    explicit CLayerPictureJob(Values values);
    // Stops it and waits.
    ~CLayerPictureJob();
    CLayerPictureJob(const CLayerPictureJob&) = delete;
    CLayerPictureJob& operator=(const CLayerPictureJob&) = delete;

    // Tells it to stop drawing, and waits for its thread.
    void Stop();
    // Waits until the layer is recorded (at once when the job was given
    // its record): from then on the job calls paint no more. The record,
    // null when the layer could not be kept whole.
    std::shared_ptr<const CLayerRecord> WaitRecorded();
    // Waits for it until the deadline; whether it is done.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    void Wait();
    bool Done() const;
    // Once done: whether target holds the picture (false when it was
    // stopped or could not be drawn), and whether it was moved from the
    // earlier picture rather than drawn anew.
    bool Ok() const;
    bool Moved() const;
    // Once done: what the runs cost (empty when unknown or moved), and the
    // surfaces given with the values and those the runs made.
    std::vector<std::pair<double, double>> Profile() const;
    std::vector<cairo_surface_t*> TakeSpare();
    unsigned Threads() const;

private:
    struct Work;
    std::unique_ptr<Work> m_Work;
};
