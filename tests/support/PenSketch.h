// A document with objects drawn into it with the pen, prepared as the
// relation processing prepares them, for tests of relations between them.
//
//   PenSketch sketch;
//   CSObject* a = sketch.Rect({1000, -1000}, {1400, -1400});
//   CSObject* b = sketch.Line({{1500, -1200}, {1900, -1250}});
//   sketch.Prepare(a, b);
//   CSBinRelation rel;
//   rel.m_pObjA = a;
//   rel.m_pObjB = b;
#pragma once

#include <functional>
#include <vector>

#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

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

class PenSketch {
public:
    explicit PenSketch(uint32_t seed = 5);
    ~PenSketch();
    PenSketch(const PenSketch&) = delete;
    PenSketch& operator=(const PenSketch&) = delete;

    // Each call draws one object with one stroke and pauses as between
    // objects. Each object after the first is drawn 4000 units lower, where
    // the stroke analyser cannot take it for part of an earlier object, and
    // then moved into place. Null when the document did not take the stroke.
    CSObject* Draw(const std::function<CStroke(CSize shift)>& stroke);
    CSObject* Rect(CPoint topLeft, CPoint bottomRight);
    CSObject* Circle(CPoint centre, int radius);
    CSObject* Line(std::vector<CPoint> vertices);

    // What the relation processing does before it relates two objects:
    // every object assessed, crossing outlines sharing their crossing
    // points, areas and lengths recomputed.
    void Prepare(CSObject* a, CSObject* b);

    ScopedFixedClock clock;
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    StrokeSynth synth;

private:
    int m_Drawn = 0;
};
