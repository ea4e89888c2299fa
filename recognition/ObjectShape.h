// Shape words of an object (chosen in the object description dialog and
// stored with its description) and their texts. The shape measures of the
// object itself (tight rectangles, label points, repaint areas) are members
// of CSObject.
#pragma once

#include <string>

#include "platform/Canvas.h"
#include "platform/Types.h"

// ShapeFlags
enum : int {
    ShapeBox = 0x01,
    ShapeSquare = 0x02,
    ShapeCircle = 0x04,
    ShapeEllipse = 0x08,
    ShapeStraight = 0x10,
    ShapeCurved = 0x20,
    ShapeComplex = 0x40,
    ShapeMeander = 0x80,
};

inline constexpr const char* NoShapeText = "No Shape assigned";

// NoShapeText for 0, else the names of the set bits joined by ", ".
std::string GetShapeString(int flags);
// The bits of every shape name that occurs in the text (0 for an empty text).
int GetShapeFlags(const std::string& text);

// What the repaint of an object's labels needs of the sketch view that shows
// them: its label font and display switches, and where it writes the
// sketch's own annotation (in logical units).
struct LabelDisplay {
    Font LabelFont;
    bool ShowDebugInfo = false;
    bool ShowAnnotations = false;
    bool ShowObjectInfo = false;
    CPoint SketchAnnotationPos;
};

// Which labels LabelRects measures.
enum : int { LabelsAll = 0, LabelAddress = 1, LabelAnnotation = 2, LabelType = 3 };
