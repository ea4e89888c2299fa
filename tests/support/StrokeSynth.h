// Synthetic pen input for the recognition tests: strokes as the sketch view
// collects them while the pen moves, with a clock that runs like the pen.
//
//   StrokeSynth synth(7);
//   CStroke s = synth.Line({0, -100}, {500, -100}); // points ~3 apart, 10 ms apart
//   synth.PauseWithinObject();                      // 0.2 .. 0.5 s, seeded
//   CStroke t = synth.Rectangle({100, -200}, {400, -500});
//   synth.PauseBetweenObjects();                    // 3 s
//   doc.Editor().PenUp(s);                            // the pen-up sequence
//
// The shape's vertices are taken exactly; the points sampled between them
// carry a small seeded jitter (at most `jitter` units each way), so the
// same seed gives the same strokes. Coordinates are logical units with y up;
// points are kept inside the sheet (x >= 0, y <= 0).
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "geometry/Stroke.h"
#include "platform/Types.h"
#include "recognition/SketchObject.h"

class StrokeSynth {
public:
    explicit StrokeSynth(uint32_t seed = 1, double startSeconds = 1.0);

    // Shapes, drawn from the first vertex on. Each advances the clock by
    // `dt` per point.
    CStroke Line(CPoint from, CPoint to);
    CStroke Polyline(const std::vector<CPoint>& vertices);
    // Closed: from the corner topLeft round and back to it.
    CStroke Rectangle(CPoint topLeft, CPoint bottomRight);
    // Closed: from the point at angle 0 (east) round counter-clockwise.
    CStroke Circle(CPoint centre, int radius);
    // teeth vertices alternately `height` above and at the baseline, each
    // `toothWidth` further right.
    CStroke ZigZag(CPoint start, int teeth, int toothWidth, int height);
    // A straight stroke (Shift held): two points, straight flag set.
    CStroke Straight(CPoint from, CPoint to);

    // The clock.
    void Pause(double seconds) { m_Now += seconds; }
    void PauseWithinObject(); // 0.2 .. 0.5 s
    void PauseBetweenObjects() { Pause(3.0); }
    double Now() const { return m_Now; }
    void SetNow(double seconds) { m_Now = seconds; }

    // The stroke after the pen-up finishing steps (duplicates merged,
    // thinned); null when it would be dropped as too short.
    static StrokePtr Finished(const CStroke& raw);
    // A stroke whose every point has the given time span, for tests that
    // set times by hand.
    static void SetTimes(CStroke& stroke, double startSeconds, double endSeconds);

    double step = 3.0; // distance between sampled points
    int jitter = 1;    // largest jitter of a sampled point
    double dt = 0.01;  // seconds between points
    int penSize = 5;
    Color color = 0xF28769;

private:
    CStroke FromPoints(const std::vector<CPoint>& points, bool straight);
    std::vector<CPoint> Sample(const std::vector<CPoint>& vertices);
    int Jitter();

    std::mt19937 m_Random;
    double m_Now;
};
