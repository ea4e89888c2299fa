// The result browser's two panes painted on a Canvas: the query sketch on
// the left and the current record on the right, each in its white frame with
// its caption; the objects coloured by match and selection, crossed when out
// of the query; in the sketch pane the relation symbols, in the record pane
// the record's attached image behind its objects, or the marker of an image
// that is not shown. The browser's window paints through it; tests paint on
// the recording canvas.
//
// The canvas draws in the window's pixels (identity mapping, y down); the
// panes are laid out in dialog units, which the window turns into its
// pixels.
#pragma once

#include <functional>

#include "platform/Canvas.h"
#include "platform/Types.h"

class CDibImage;
class CResultBrowser;

class CResultPanePainter {
public:
    // toPixels: a point of the window in dialog units as its pixel.
    explicit CResultPanePainter(std::function<CPoint(CPoint)> toPixels);

    // Pane 1 (the query sketch) or 2 (the record); showRelations: the
    // sketch pane shows the relation symbols.
    void Paint(Canvas& dc, CResultBrowser& browser, int pane, bool showRelations) const;
    // A pane in pixels of the window, both corners inside the pane.
    CRect PanePixels(int pane) const;

    // The record pane's lower right corner, marked when the record has an
    // image that is not shown; dialog units.
    static const CRect ImageMarker;

private:
    // The record's image in its frame over the record pane; false when
    // nothing could be drawn.
    bool PaintRecordImage(Canvas& dc, const CResultBrowser& browser, CDibImage& image) const;
    // A rectangle through both corners given, with the selected pen and
    // brush.
    static void Frame(Canvas& dc, const CRect& corners);

    std::function<CPoint(CPoint)> m_ToPixels;
};
