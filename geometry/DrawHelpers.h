// Small markers and rectangle outlines. Each helper draws with a solid pen of
// its own and leaves the canvas with the pen and brush it had before.
//
// Marker sizes in device pixels (a value <= 0 counts as 1) are turned into
// logical units through the canvas mapping, so a marker keeps its size on the
// screen at every zoom. Every helper answers true when it drew, false when its
// pen could not be made (the message has then been shown and nothing drawn).
#pragma once

#include "platform/Canvas.h"
#include "platform/Types.h"

// A marker size in device pixels, where a logical size could be meant too.
struct PixelSize {
    int pixels = 1;
};

// Logical length of a marker of the given pixel size.
int MarkerSizeToLogical(const Canvas& dc, int pixels);

// Filled with the brush selected in dc; one-pixel pen.
bool DrawCircle(Canvas& dc, CPoint point, int size, Color color);
// Outline only, radius in logical units.
bool DrawCircle(Canvas& dc, CPoint point, int width, Color color, int radius);
// Outline only, radius from a pixel size.
bool DrawCircle(Canvas& dc, CPoint point, int width, Color color, PixelSize size);
// a in logical units.
bool DrawDiamond(Canvas& dc, CPoint point, int width, Color color, int a);
// Upright cross.
bool DrawCross1(Canvas& dc, CPoint point, int size, Color color);
// Diagonal cross.
bool DrawCross2(Canvas& dc, CPoint point, int size, Color color);
bool DrawRect(Canvas& dc, const CRect& rect, Color color);
// Filled with a solid brush of fill, then outlined.
bool DrawRect(Canvas& dc, const CRect& rect, int width, Color color, Color fill);
