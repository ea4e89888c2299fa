// Whole sketches drawn with synthesised pen input (StrokeSynth) into a
// document, the way a user draws them: each object's strokes in quick
// succession, then a pause; the pen-up sequence groups the strokes into
// objects and assesses each object when the next one is begun.
//
//   SketchPen sketch(doc);
//   CSObject* house = sketch.Rect({1000, -1000}, {1400, -1400});
//   CSObject* road = sketch.Road({500, -2000}, {3000, -2000}, 80);
//   sketch.Text({1000, -900}, 4);   // becomes text when the next object begins
//   sketch.Finish();                // assesses the last object
//
// Objects drawn with `apart` set are drawn far off and moved into place, so
// that they may touch what is drawn already without the stroke analyser
// taking them for part of it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/Stroke.h"
#include "platform/Types.h"
#include "support/StrokeSynth.h"

class CPendrixDoc;
class CSObject;

class SketchPen {
public:
    explicit SketchPen(CPendrixDoc& doc, uint32_t seed = 5);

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
void DrawMixedSketch(SketchPen& sketch, int count, uint32_t seed);

// A drawn map of count objects spread over the whole document: blocks and
// parks (rectangles), ponds (circles), paths and streams (bent lines), roads
// running over several blocks, and labels beside them, each at a seeded
// place of its own cell of the area, as a user sketches a neighbourhood.
void DrawMap(SketchPen& sketch, int count, uint32_t seed);

// A map of count objects drawn in haste anywhere on the sheet, with the
// faults of a hand: regions closed in one stroke or in three, closes that
// overshoot or stop short, pen stops that repeat a point or wobble about
// it, hooks at stroke ends, tiny regions and lines, roads of two strokes
// 60 to 320 units apart that converge or overlap only in part, lines that
// start on or run across what is drawn, regions with a yard drawn inside
// at once, and labels. The same seed draws the same map.
void DrawHandMap(SketchPen& sketch, int count, uint32_t seed);
