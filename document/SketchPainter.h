// The part of the sketch view's screen painting that needs no window: the
// background image behind the sketch, then the objects' strokes. The sketch
// view owns one and paints through it on its window canvas; tests paint on
// the recording canvas.
#pragma once

#include <string>

#include "platform/Canvas.h"

class CPendrixDoc;

class CSketchPainter {
public:
    // Background first (when attachments are shown and there is a main
    // attachment), then every object with its strokes, in list order.
    void Paint(Canvas& dc, CPendrixDoc& doc);
    // Loads the image on first use (at zoom 1), then draws it at the
    // document's placement.
    void DrawBackgroundImage(Canvas& dc, CPendrixDoc& doc, const std::string& fileName);

    // The view's flag: the background image is loaded for this view.
    int m_ImageLoaded = 0;
};
