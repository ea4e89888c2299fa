// Placing the background image of a sketch: the first attachment, shown
// behind the sketch in the sketch's logical coordinates (y up).
#pragma once

#include <array>

// Origin x and y (logical units), width and height (pixels), width and
// height (logical units; the height is negative, since y points up).
using ImagePlacement = std::array<int, 6>;
enum : int { PlaceOriginX = 0, PlaceOriginY, PlaceWidthPx, PlaceHeightPx, PlaceWidthLP, PlaceHeightLP };

// Where an image of widthPx x heightPx pixels, sx x sy logical units at the
// view's mapping, goes in a document of docX x docY units: an image smaller
// than the document keeps its size and is centred; a larger one is fitted
// to the document's width or height, keeping its aspect, and centred on the
// other axis.
ImagePlacement PlaceBackgroundImage(int widthPx, int heightPx, int sx, int sy, int docX, int docY);
