// The direction and metric measures of a pair of objects that a binary
// relation is made of: how an object spreads over the nine tiles around a
// reference rectangle, and how close an object comes to a buffer of itself.
#pragma once

#include <vector>

#include "platform/Types.h"
#include "relations/RelDescription.h"

class CSObject;
class CSRegion;

// The share of the object in each of the nine tiles that the rectangle's
// edges cut the sketch into (x from 0 to 32767, y from 0 down to -32767):
// areas of a region object's regions, lengths of a line object's kernels.
// matrix[i][j] is column i from west to east, row j from north to south;
// the cells sum to 1, or are all 0.111 when the object has nothing in any
// tile. Objects of any other type leave the matrix as it is.
void GetDirectionMatrix(const CRect& rect, CSObject* object, DirectionMatrix& matrix);

// The closeness of an object at a distance: the area of the object's base
// region (its only region or line region, else its convex hull) against the
// convex hull of that region's outline moved out by distance (a / b), or for
// a distance of 0 or less moved in (the share (a - b) / a it loses). work
// receives the moved hull. 0 when there is nothing to measure.
double GetBufferRatio(CSObject* object, double distance, CSRegion& work);

// While one lives, GetBufferRatio finds each object's base region once (as
// the outline moving makes it ready: repeated points merged, turned
// counter-clockwise) and its area, for all the relations measured in the
// meantime, and GetDirectionMatrix the boxes of each object's regions or
// kernels; the objects must not change meanwhile. The values stay those of
// finding them at every call.
class CBufferBaseScope {
public:
    CBufferBaseScope();
    ~CBufferBaseScope();
    CBufferBaseScope(const CBufferBaseScope&) = delete;
    CBufferBaseScope& operator=(const CBufferBaseScope&) = delete;
    // Finds what the scope keeps of each object now, and from then on only
    // answers from it (what it does not hold is found at each call, as
    // without a scope), so that relations may be measured on several
    // threads at once until the outermost scope ends.
    void Settle(const std::vector<CSObject*>& objects);
};

// Whether a relation's closeness buffer moved from a prepared base goes
// straight into the relation (on, the default) or through the work region
// as GetBufferRatio makes it; the points and ratios are the same either
// way. For the tests that hold them to it; not while relations are measured.
void SetDirectClosenessBuffers(bool on);

// Whether CSObject::GetConvexHull finds the object's hull without a message.
bool HullWithoutMessage(const CSObject& object);

// The interval relation of B's interval [bMin, bMax] to A's [aMin, aMax],
// 1 (B wholly before A) to 13 (B wholly after A); 0 when no case applies.
int GetIntervalPosition(int aMin, int aMax, int bMin, int bMax);
