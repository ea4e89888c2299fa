// Whole sketches drawn with synthesised pen input (StrokeSynth) into a
// document, the way a user draws them: each object's strokes in quick
// succession, then a pause; the pen-up sequence groups the strokes into
// objects and assesses each object when the next one is begun.
//
//   SketchSynth sketch(doc);
//   CSObject* house = sketch.Rect({1000, -1000}, {1400, -1400});
//   CSObject* road = sketch.Road({500, -2000}, {3000, -2000}, 80);
//   sketch.Text({1000, -900}, 4);   // becomes text when the next object begins
//   sketch.Finish();                // assesses the last object
//
// Objects drawn with `apart` set are drawn far off and moved into place, so
// that they may touch what is drawn already without the stroke analyser
// taking them for part of it.
//
// DrawSketch draws a whole sketch through the document's pen-up sequence:
// objects of every kind on a grid of cells across the sheet, each started
// well after the one before so that the stroke analyser keeps them apart.
//
//   StrokeSynth synth(5);
//   DrawSketch(doc, synth, 30); // regions, lines, roads, hatches, text ...
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "document/PendrixDoc.h"
#include "geometry/Stroke.h"
#include "platform/Types.h"
#include "support/StrokeSynth.h"

class SketchSynth {
public:
    explicit SketchSynth(CPendrixDoc& doc, uint32_t seed = 5);

    // One object of the strokes the function draws with the clock, each
    // shifted by apart and the object then moved back by it; the object the
    // last stroke went to.
    CSObject* Draw(const std::function<std::vector<CStroke>(StrokeSynth&, CSize shift)>& strokes,
                   CSize apart = CSize(0, 0));
    CSObject* Rect(CPoint topLeft, CPoint bottomRight, bool apart = false);
    CSObject* Circle(CPoint centre, int radius, bool apart = false);
    CSObject* Line(const std::vector<CPoint>& vertices, bool apart = false);
    // Two parallel strokes width apart, a line object with one kernel.
    CSObject* Road(CPoint from, CPoint to, int width);
    // Handwritten zig-zag letters from at to the right; the object is
    // assessed as text when the next object is begun (or at Finish).
    CSObject* Text(CPoint at, int letters);
    // Assesses the last object, as the next stroke would.
    void Finish();

    StrokeSynth synth;

private:
    void FinishStroke(const CStroke& stroke);

    CPendrixDoc& m_Doc;
    bool m_DetectNext = false; // the object drawn last is to be read as text
};

// A sketch of count objects for the relation tests and benchmarks: regions
// (rectangles, circles), lines (straight and bent), roads and text, some
// overlapping, crossing or nested, laid out on a grid over the document.
// The same seed draws the same sketch.
void DrawMixedSketch(SketchSynth& sketch, int count, uint32_t seed);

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
