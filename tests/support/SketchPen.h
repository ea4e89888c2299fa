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
//
// A PenDocument is a document of its own with such a pen, for tests of the
// relations between the objects drawn into it; DrawSketch fills a document
// with objects of every kind.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "document/PendrixDoc.h"
#include "geometry/Stroke.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Types.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

class CSObject;

// Holds the time of day while it lives: the clipping's retries move
// outlines by amounts from a generator seeded with it, so tests that clip
// repeat only under a fixed clock.
class ScopedFixedClock {
public:
    ScopedFixedClock() {
        UtcTime now;
        now.year = 2026;
        Clock::SetFixedUtc(now);
    }
    ~ScopedFixedClock() { Clock::SetFixedUtc(std::nullopt); }
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;
};

class SketchPen {
public:
    explicit SketchPen(CPendrixDoc& doc, uint32_t seed = 5);

    // One object of the strokes the function draws with the clock, each
    // shifted by apart (and by the stacking below) and the object then moved
    // back by it; the object the last stroke went to, null when the document
    // took none of the strokes or the object could not be moved into place.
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
    // One object of the polylines written in Write mode, as labels are
    // written: a text object whatever its shape.
    CSObject* Write(const std::vector<std::vector<CPoint>>& strokes);
    // Assesses the last object, as the next stroke would.
    void Finish();

    StrokeSynth synth;
    // When set, the n-th object drawn (from 0) is drawn n times this much
    // below its place, where the stroke analyser cannot take it for part of
    // an earlier object, and then moved into place.
    int stack = 0;

private:
    bool FinishStroke(const CStroke& stroke);

    CPendrixDoc& m_Doc;
    bool m_DetectNext = false; // the object drawn last is to be read as text
    int m_Drawn = 0;           // objects drawn so far
};

// What a PenDocument owns, made before its pen.
struct SketchDocument {
    SketchDocument() { doc.AttachViews(&views); }
    ~SketchDocument() { doc.AttachViews(nullptr); }
    SketchDocument(const SketchDocument&) = delete;
    SketchDocument& operator=(const SketchDocument&) = delete;

    ScopedFixedClock clock;
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
};

// A document with objects drawn into it with the pen, each object stacked
// 4000 units below the one before and moved into place, prepared as the
// relation processing prepares them, for tests of relations between them.
//
//   PenDocument sketch;
//   CSObject* a = sketch.Rect({1000, -1000}, {1400, -1400});
//   CSObject* b = sketch.Line({{1500, -1200}, {1900, -1250}});
//   sketch.Prepare(a, b);
//   CSBinRelation rel;
//   rel.m_pObjA = a;
//   rel.m_pObjB = b;
class PenDocument : public SketchDocument, public SketchPen {
public:
    explicit PenDocument(uint32_t seed = 5) : SketchPen(doc, seed) { stack = 4000; }

    // What the relation processing does before it relates two objects:
    // every object assessed, crossing outlines sharing their crossing
    // points, areas and lengths recomputed.
    void Prepare(CSObject* a, CSObject* b);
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

// A map of count objects for an odd seed, a mixed sketch for an even one,
// drawn from that seed and finished; for tests that run over both kinds.
void DrawMapOrMixedSketch(SketchPen& sketch, int count, int seed);

// A map of count objects drawn in haste anywhere on the sheet, with the
// faults of a hand: regions closed in one stroke or in three, closes that
// overshoot or stop short, pen stops that repeat a point or wobble about
// it, hooks at stroke ends, tiny regions and lines, roads of two strokes
// 60 to 320 units apart that converge or overlap only in part, lines that
// start on or run across what is drawn, regions with a yard drawn inside
// at once, and labels. The same seed draws the same map.
void DrawHandMap(SketchPen& sketch, int count, uint32_t seed);

// DrawHandMap's hand, widened with the small and loose input it meets
// every day: dots and ticks (two points 6 to 9 units apart each way, a
// single click, two clicks on one spot, a tick across one unit, a dot
// inside a region, a dot just before a region drawn in three), labels
// written in Write mode (some with the dot of an i), regions drawn in two
// to four strokes whose joins run on by up to 150 units or stop up to 40
// short, and lines that run back close beside themselves (a hairpin, a
// tight zig-zag), whose buffers cross themselves. The same seed draws the
// same map.
void DrawWideHandMap(SketchPen& sketch, int count, uint32_t seed);
// One object drawn through the document's pen-up sequence: the strokes
// stroke(0) .. stroke(count - 1), between() run before each one after the
// first, in Write mode when text is set; then the pause between objects.
// The object the last stroke went to.
CSObject* DrawObjectStrokes(CPendrixDoc& doc, StrokeSynth& synth, size_t count, bool text,
                            const std::function<CStroke(size_t)>& stroke,
                            const std::function<void()>& between);

// The kinds DrawSketch cycles through, in this order.
enum class SketchKind { Rectangle, Circle, Line, Road, Hatch, Polyline, Text, Count };

SketchKind SketchKindOf(int k);

// Draws the k-th object into its cell through the document's pen-up
// sequence, each object started well after the one before so that the
// stroke analyser keeps them apart: the cell's top left corner is origin,
// its side cell (logical units, y up).
void DrawSketchObject(CPendrixDoc& doc, StrokeSynth& s, int k, CPoint origin, int cell);

// count objects of every kind (regions, lines, roads, hatches, text ...) on
// a square grid of cells over the document area.
//
//   StrokeSynth synth(5);
//   DrawSketch(doc, synth, 30);
void DrawSketch(CPendrixDoc& doc, StrokeSynth& synth, int count);
