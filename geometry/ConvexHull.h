// Convex hull of a point list by Andrew's monotone chain.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/PPoint.h"
#include "platform/Types.h"

struct HullPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Working storage of one hull computation: the points and one pointer per
// point plus one spare slot, which the chain step writes past the last point.
struct HullPointBuffer {
    std::vector<HullPoint> Points;
    std::vector<const HullPoint*> Pointers;
};

// Empties output and fills it with the closed hull of input (counter-clockwise
// with y up, from the point of least x, largest y among equals; the first
// point repeated at the end). Answers the output count. Inputs of up to three
// points are handled specially and may lose a repeated end point.
int ComputeConvexHull(PPointList& input, PPointList& output);
// The closed hull of more than three points (or three whose first and last
// differ), the points ComputeConvexHull gives for them, into output; answers
// the output count.
int ConvexHullOfPoints(std::span<const CPoint> input, std::vector<CPoint>& output);
// When input is a closed outline (its first point repeated at the end) that
// is strictly convex, every turn the same way and one round in all, its
// vertices are the hull's: first is the vertex the hull starts from (the
// least by CompareLower) and turn 1 when the hull runs on along the input,
// -1 when back. False otherwise.
bool FindConvexOutlineWalk(std::span<const CPoint> input, size_t& first, int& turn);
// The hull ConvexHullOfPoints gives, found by sorting every point.
int SortedConvexHullOfPoints(std::span<const CPoint> input, std::vector<CPoint>& output);

// Copies the input points into buffer and points its pointer array at them.
int CopyHullPoints(const PPointList& input, HullPointBuffer& buffer);

// The hull of the n points of V, in place: answers h, the hull vertices being
// V[0 .. h-1]. V must have room for n + 1 entries.
int ConvexHull2D(std::span<const HullPoint*> V, int n);
// One chain of the hull over V[0 .. n-1] sorted by compare; answers its length.
int MakeChain(std::span<const HullPoint*> V, int n, bool (*compare)(const HullPoint*, const HullPoint*));
// (Pi - Pj) x (Pk - Pj) <= 0; collinear points count as a counter-clockwise turn.
bool IsCcw(std::span<const HullPoint* const> V, int i, int j, int k);
// x ascending, then y descending; CompareUpper is the reverse order.
bool CompareLower(const HullPoint* p, const HullPoint* q);
bool CompareUpper(const HullPoint* p, const HullPoint* q);
