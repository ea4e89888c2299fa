// A whole sketch drawn through the document's pen-up sequence: objects of
// every kind on a grid of cells across the sheet, each started well after
// the one before so that the stroke analyser keeps them apart.
//
//   StrokeSynth synth(5);
//   DrawSketch(doc, synth, 30); // regions, lines, roads, hatches, text ...
#pragma once

#include <algorithm>
#include <cmath>

#include "document/PendrixDoc.h"
#include "support/StrokeSynth.h"

// The kinds DrawSketch cycles through, in this order.
enum class SketchKind { Rectangle, Circle, Line, Road, Hatch, Polyline, Text, Count };

inline SketchKind SketchKindOf(int k) {
    return static_cast<SketchKind>(k % static_cast<int>(SketchKind::Count));
}

// Draws the k-th object into its cell: the cell's top left corner is
// origin, its side cell (logical units, y up).
inline void DrawSketchObject(CPendrixDoc& doc, StrokeSynth& s, int k, CPoint origin, int cell) {
    const int m = cell / 8;
    const int size = cell * 5 / 8;
    const int x = origin.x + m;
    const int y = origin.y - m;
    auto finish = [&doc](const CStroke& stroke) { doc.FinishStroke(stroke); };
    switch (SketchKindOf(k)) {
    case SketchKind::Rectangle:
        finish(s.Rectangle({x, y}, {x + size, y - size * 2 / 3}));
        break;
    case SketchKind::Circle:
        finish(s.Circle({x + size / 2, y - size / 2}, size / 2));
        break;
    case SketchKind::Line:
        finish(s.Line({x, y}, {x + size, y - size / 3}));
        break;
    case SketchKind::Road:
        finish(s.Line({x, y - size / 3}, {x + size, y - size / 3}));
        s.Pause(0.3);
        finish(s.Line({x, y - size / 3 - size / 8}, {x + size, y - size / 3 - size / 8}));
        break;
    case SketchKind::Hatch:
        for (int i = 0; i < 5; ++i) {
            finish(s.Line({x + size * i / 10, y - size / 2}, {x + size * i / 10 + size / 5, y - size / 4}));
            s.Pause(0.3);
        }
        break;
    case SketchKind::Polyline:
        finish(s.Polyline(
            {{x, y}, {x + size / 2, y - size / 4}, {x + size / 3, y - size}, {x + size, y - size}}));
        break;
    case SketchKind::Text: {
        const int before = doc.m_DrawingMode;
        doc.m_DrawingMode = ModeWrite;
        finish(s.ZigZag({x, y - size / 2}, 4, std::max(4, size / 40), std::max(20, size / 8)));
        doc.m_DrawingMode = before;
        break;
    }
    case SketchKind::Count:
        break;
    }
    s.PauseBetweenObjects();
}

// count objects on a square grid over the document area.
inline void DrawSketch(CPendrixDoc& doc, StrokeSynth& synth, int count) {
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
    const int cell = std::min(doc.m_DocSize.cx, doc.m_DocSize.cy) / columns;
    for (int k = 0; k < count; ++k)
        DrawSketchObject(doc, synth, k, CPoint((k % columns) * cell, -(k / columns) * cell), cell);
}
