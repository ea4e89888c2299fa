// Double-precision points, segments and intersection vertices of the polygon
// library the region element clips with. Coordinates are the sketch's logical
// units (0.1 mm, y up) converted to double.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Types.h"

// Range tests of the polygon library accept this much slack; every other
// comparison of coordinates is exact.
constexpr double GeoTolerance = 1e-7;

template <class T> class CGeoPointList;

// Base of everything a CGeoPointList can hold. The count is the number of
// list entries that currently hold the object; lists keep it up to date.
// Lifetime itself rides on the std::shared_ptr the lists store, so an object
// a caller still holds survives its last list.
class CGeoObject {
public:
    CGeoObject() = default;
    // A copy is a new object that no list holds yet.
    CGeoObject(const CGeoObject&) noexcept {}
    CGeoObject& operator=(const CGeoObject&) noexcept { return *this; }
    virtual ~CGeoObject() = default;

    int16_t GetRefCount() const { return m_RefCount; }

private:
    template <class T> friend class CGeoPointList;
    int16_t m_RefCount = 0;
};

class CGeoPoint : public CGeoObject {
public:
    double X = 0.0;
    double Y = 0.0;

    CGeoPoint() = default;
    CGeoPoint(double x, double y) : X(x), Y(y) {}
    CGeoPoint(const CGeoPoint& o) : CGeoObject(), X(o.X), Y(o.Y) {}
    CGeoPoint& operator=(const CGeoPoint& o) {
        X = o.X;
        Y = o.Y;
        return *this;
    }

    // Euclidean distance; exactly 0 for equal coordinates.
    double GetDistance(const CGeoPoint& other) const;
};

// A segment A-B, or with A as minimum and B as maximum corner an
// axis-parallel box.
struct CGeoSegment {
    CGeoPoint A;
    CGeoPoint B;

    // Boxes overlap when they share any point, touching included.
    bool IsBoxOverlap(const CGeoSegment& other) const;
};

// A crossing of two outlines, seen from one of them: it lies on that
// outline's edge EdgeIndex, Distance from the edge's start point.
class CGeoVertex : public CGeoObject {
public:
    int32_t EdgeIndex = 0;
    CGeoPoint Point;
    int32_t Used = 0;
    double Distance = 0.0;

    CGeoVertex() = default;
    CGeoVertex(int32_t edgeIndex, const CGeoPoint& point) : EdgeIndex(edgeIndex), Point(point) {}
};

// Intersection of the segments a1-b1 and a2-b2: the crossing point, or the
// ends of the common part of two collinear segments (at most two points).
// count is the number of points written to out; answers count > 0.
bool IntersectSegments(const CGeoSegment& s1, const CGeoSegment& s2, std::array<CGeoPoint, 2>& out,
                       int& count);

// True when one of the first count entries has exactly p's coordinates.
bool IsPointInList(int count, const std::array<CGeoPoint, 2>& points, const CGeoPoint& p);

// Midpoint, computed from a along the half differences so that coinciding
// points give a itself.
void GetMidPoint(const CGeoPoint& a, const CGeoPoint& b, CGeoPoint& out);

// Integer point taken back from the library: each coordinate truncated
// toward zero (values beyond the 32-bit range are clamped, NaN gives 0).
CPoint TruncateGeoPoint(const CGeoPoint& p);
