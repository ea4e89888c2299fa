// The area a closed outline covers where it crosses or touches itself: every
// point it winds round at least once. The buffer of a line is such an
// outline: where the line turns back on itself, crosses itself or bends
// sharply, the strips of its edges lie on top of each other, and the
// outline winds twice round the sheet they cover twice. A point test that
// counts the outline's crossings takes that sheet for open sheet; the area
// the strips cover is bounded by the pieces of the outline that have
// covered sheet on one side and open sheet on the other.
//
//   std::vector<CoveredRing> rings;
//   if (FindCoveredRings(buffer, rings)) ... // rings bound the covered area
#pragma once

#include <span>
#include <vector>

#include "platform/Types.h"

// Which points an outline that crosses itself covers: those it winds round
// at least once, or those it winds round an odd number of times (the points
// a count of its crossings finds inside it, as a region's point test does).
enum class CoverRule { Winding, EvenOdd };

struct CoveredRing {
    std::vector<CPoint> points; // closed: the last point repeats the first
    bool hole = false;          // bounds open sheet inside the covered area
};

// True when the outline (closed or not) crosses or touches itself, with the
// rings that bound the area it covers, the crossings rounded to the nearest
// unit. False, with no rings, when it neither crosses nor touches itself
// (it covers what it encloses) or when the covered area cannot be traced.
// By the odd rule only an outline that crosses itself is traced: one that
// only touches or runs along itself covers what it encloses.
bool FindCoveredRings(std::span<const CPoint> outline, std::vector<CoveredRing>& rings,
                      CoverRule rule = CoverRule::Winding);
