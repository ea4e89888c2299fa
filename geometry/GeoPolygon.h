// Closed outlines of the polygon library with point classification, signed
// area and the boolean operations the region element clips with. The
// program's polygons repeat their first vertex as the last one.
#pragma once

#include <cstdint>

#include "geometry/GeoPoint.h"
#include "geometry/GeoPointList.h"
#include "geometry/GeoShape.h"

// Answers of Classify and ClassifyPolygon.
enum GeoPosition : int16_t {
    GEO_INSIDE = 1,
    GEO_OUTSIDE = 2,
    GEO_BOUNDARY = 3,
};

// Codes of BooleanOp.
enum GeoBooleanCode : int {
    GEO_UNION = 1,
    GEO_INTERSECTION = 2,
    GEO_DIFFERENCE = 3,
};

class CGeoPolygon : public CGeoShape {
public:
    // 1 inside, 2 outside, 3 on the outline.
    int16_t Classify(const CGeoPoint& p) const;
    // Beyond the box (with the tolerance): outside without a walk.
    bool IsBeyondBox(const CGeoPoint& p) const;

    // Half the sum over consecutive vertices of x(i+1) y(i) - y(i+1) x(i);
    // no closing edge, since the closing vertex is in the list. Positive for
    // a clockwise outline with y up.
    double GetSignedArea() const;
    // 1 for a signed area of 0 or more, else 2.
    int16_t GetOrientation() const;

    // Position of a fragment against this polygon: 1 inside, 2 outside,
    // 3 on the outline, -1 for an empty fragment or one that would cross the
    // outline, 0 for an unknown point answer.
    int16_t ClassifyPolygon(const CGeoShape& fragment) const;

    // Union (1), intersection (2) or difference this minus other (3) into
    // out. False for another code. The intersection is what the program
    // uses; union and difference are there for completeness.
    bool BooleanOp(int code, const CGeoPolygon& other, CGeoPointList<CGeoPolygon>& out) const;
    bool Intersect(const CGeoPolygon& other, CGeoPointList<CGeoPolygon>& out) const {
        return BooleanOp(GEO_INTERSECTION, other, out);
    }
};
