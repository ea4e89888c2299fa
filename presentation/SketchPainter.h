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

#include <string>

#include "platform/Canvas.h"
#include "relations/RelationNetwork.h"

class CPendrixDoc;
class CSObject;
struct CSketchViewState;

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
    // The object's analysed form as a command shows it at once, whatever the
    // display switches: a region object's regions and outline, a line
    // object's kernels, in the view's colours and pens.
    static void DrawAnalysedForm(Canvas& dc, CSObject& object, const CSketchViewState& view);

    // The view's flag: the background image is loaded for this view.
    int m_ImageLoaded = 0;

private:
    void PaintSketchPresentation(Canvas& dc, CPendrixDoc& doc, CSketchViewState& view);
    void PaintInterpretedPresentation(Canvas& dc, CPendrixDoc& doc, CSketchViewState& view);
};
