// The sketch view's screen painting, without a window: the sketch area, the
// background image, the objects with every analysis layer the view's
// switches ask for, the labels, the digitizing stroke, the highlighted parts
// and the typed text; and, drawn last over all of it, the transient drawing
// of the pen input (the growing stroke, rubber lines, the band, the lasso,
// drag and rotation previews). The sketch view owns one and paints through
// it on its window canvas; tests paint on the recording canvas.
//
// The canvas comes with the paint mapping (window origin at the view's pan
// offset) and its clip box is the part to be painted: only what meets it is
// drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Canvas.h"
#include "relations/RelationNetwork.h"

class CPendrixDoc;
class CSObject;
struct CSketchViewState;

// A picture of one layer of the painting, kept between paintings: for a
// layer that costs much to draw and seldom changes, drawn over all below it.
// The layer is a sequence of parts, each drawn over those before it.
class ISketchLayerPicture {
public:
    // The widest pen the layer draws with, in logical units. paint may
    // leave out a part whose points, widened by it, do not meet the layer
    // canvas's clip box (GetClipBox), and only such a part.
    static constexpr int MaxPenWidth = 15;

    virtual ~ISketchLayerPicture() = default;
    // Puts the layer of the given number of parts over what the canvas
    // shows: the picture kept when it was drawn under the same key for a
    // like canvas with dc's mapping, or moved when the mappings differ only
    // in their origins (the key leaves them out), otherwise one that paint
    // draws anew (on canvases of its own with dc's mapping, covering all of
    // dc's surface, or the part of it that came into view). paint(layer,
    // first, last) draws the parts [first, last) over those before them;
    // the picture may have the parts drawn in runs, each on a canvas of
    // its own and on a thread of its own, and put them together in order,
    // when the layer's pens are solid and opaque: paint must only read.
    // False when dc cannot take a picture; nothing is drawn then.
    virtual bool Show(Canvas& dc, uint64_t key, size_t parts,
                      const std::function<void(Canvas& layer, size_t first, size_t last)>& paint) = 0;
    // Called with Show's values before the layers under it are painted on
    // dc: a picture that is not kept may be begun here and drawn on other
    // threads while they are painted, paint called there until the Show
    // that follows on dc, which the painting must come to; what paint
    // reads stays as it is until then.
    virtual void Begin(Canvas& /*dc*/, uint64_t /*key*/, size_t /*parts*/,
                       const std::function<void(Canvas& layer, size_t first, size_t last)>& /*paint*/) {}
    // Ends what Begin began when the painting stops before its Show: the
    // other threads are waited for and read nothing more. Nothing after
    // Show.
    virtual void Abandon() {}
};

class CSketchPainter {
public:
    // Everything below the transient drawing. clientLogical is the window's
    // client area in logical units, for the grey surround.
    void Paint(Canvas& dc, CPendrixDoc& doc, CSketchViewState& view, const CRect& clientLogical);
    // With the view's defaults and no surround.
    void Paint(Canvas& dc, CPendrixDoc& doc);
    // The transient drawing of the pen input.
    void PaintOverlay(Canvas& dc, CPendrixDoc& doc, const CSketchViewState& view);

    // Loads the image on first use, then draws it at the document's
    // placement.
    void DrawBackgroundImage(Canvas& dc, CPendrixDoc& doc, const std::string& fileName);
    // The grey client area with the white document area on it.
    static void DrawSketchArea(Canvas& dc, const CRect& clientLogical, CSize docSize);
    static void DrawLine(Canvas& dc, int width, Color color, CPoint from, CPoint to);
    static void DrawAnnotationLabel(Canvas& dc, CSObject& object, const CSketchViewState& view);
    static void DrawTypeLabel(Canvas& dc, CSObject& object, const CSketchViewState& view);
    static void DrawAddressLabel(Canvas& dc, CSObject& object, const CSketchViewState& view);
    static void MarkAffiliatedObjects(Canvas& dc, CSObject* object, const CSketchViewState& view);
    static void DrawVoronoiEdges(Canvas& dc, const CPendrixDoc& doc);
    // The buffers of the first ready binary relations (all by default).
    static void DrawRelationBuffers(Canvas& dc, const RelationList& relations, size_t ready = SIZE_MAX);
    // The buffers of the binary relations first to last - 1, counted as
    // the first form counts them.
    static void DrawRelationBuffers(Canvas& dc, const RelationList& relations, size_t first, size_t last);
    // How many binary relations the first form draws the buffers of.
    static size_t RelationBufferParts(const RelationList& relations, size_t ready = SIZE_MAX);
    // What the buffers DrawRelationBuffers draws look like, whatever the
    // mapping: the same key for the same points, pens and order. The
    // pictures of the buffers are kept under it and compare the mappings
    // themselves.
    static uint64_t RelationBuffersKey(const RelationList& relations, size_t ready = SIZE_MAX);
    // The object's analysed form as a command shows it at once, whatever the
    // display switches: a region object's regions and outline, a line
    // object's kernels, in the view's colours and pens.
    static void DrawAnalysedForm(Canvas& dc, CSObject& object, const CSketchViewState& view);

    // The view's flag: the background image is loaded for this view.
    int m_ImageLoaded = 0;
    // Where the relations' buffers are kept as a picture (not owned); null
    // draws them at every painting.
    ISketchLayerPicture* m_BufferPicture = nullptr;

private:
    void PaintSketchPresentation(Canvas& dc, CPendrixDoc& doc, CSketchViewState& view);
    void PaintInterpretedPresentation(Canvas& dc, CPendrixDoc& doc, CSketchViewState& view);
};
