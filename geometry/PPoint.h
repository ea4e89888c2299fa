// The point record of strokes, segments and elements, its flag bits and the
// constants every part of the program sees.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "geometry/TimeStamp.h"
#include "platform/Types.h"

enum PPointFlag : int32_t {
    PF_NODE = 0x01,        // end point or cut point; thinning keeps it
    PF_STROKESTART = 0x02, // first point of a stroke
    PF_STROKEEND = 0x04,   // last point of a stroke
    PF_REMOVE = 0x08,      // added by the analysis, removed before the next segmentation
    PF_LINETO = 0x10,      // outlines: draw a line to this point instead of moving to it
};

// Position in logical units of 0.1 mm (y up), the time the pen passed it, the
// pen size and flag bits. Copied by value.
struct PPoint {
    int32_t X = 0;
    int32_t Y = 0;
    CTimeStamp Time;
    int32_t PenSize = 1;
    int32_t Flag = 0;

    CPoint Pt() const { return {X, Y}; }
};

// Ordered point lists. std::list keeps positions valid across insertions and
// removals elsewhere in the list, as the walking code relies on.
using PPointList = std::list<PPoint>;
using CPointList = std::list<CPoint>;

void ResetPPoint(PPoint& p);

// Flags of the point that stays when an equal neighbour is dropped: the OR of
// both without PF_REMOVE, and without PF_STROKESTART when PF_STROKEEND is set.
int32_t MergePointFlags(int32_t kept, int32_t dropped);

// The point at p with the given time, pen size and flag.
PPoint MakePPoint(CPoint p, const CTimeStamp& time, int32_t penSize, int32_t flag);

extern const std::string NoInterpretationText; // "No Interpretation assigned"
extern const std::string NoLocationText;       // "No Location assigned"
extern const std::string NoAnnotationText;     // "No Annotation"
extern const CTimeStamp ZeroTimeStamp;
constexpr CPoint NoPoint{-1, -1};
