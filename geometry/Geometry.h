// Integer geometry on sketch points: distances, crossings of segments and
// lines, perpendiculars, azimuths, turning angles and rotation.
//
// Coordinates are logical units (y up). Intermediate arithmetic is double;
// results that are points are integer points whose computed coordinates are
// rounded half away from zero. Other code compares these results exactly and
// stored records depend on them, so the formulas are fixed as they stand.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "geometry/PPoint.h"
#include "platform/Types.h"

// Range tests accept values up to this far outside [lo, hi].
constexpr double GeomTolerance = 1e-7;
// A distance that is not defined; least-distance searches start from it.
constexpr double UndefinedDistance = 3.4e35;
constexpr double Pi = 3.14159265358979323846;

// The three rounding rules of the model, never to be mixed:
// computed integer-geometry coordinates: half away from zero.
int32_t RoundHalfAway(double value);
// points computed from sketch points: x + 0.5 and y - 0.5, each truncated.
CPoint RoundSketchPoint(double x, double y);
// points taken back from double-precision polygons: truncated toward zero.
int32_t TruncateTowardZero(double value);

// lo - tolerance <= value <= hi + tolerance, with lo and hi the smaller and
// the larger of a and b.
bool IsInRange(double value, double a, double b);

// One point of a contiguous point array.
struct PtArray {
    int32_t x = 0;
    int32_t y = 0;
    constexpr bool operator==(const PtArray&) const = default;
};

// A value carried with the key it is ordered by.
struct KeyedValue {
    int Value = 0;
    double Key = 0.0;
};

double GetDistance(const CPoint& a, const CPoint& b);
double GetDistance(const PPoint& a, const PPoint& b);

// Segment p1-p2 against segment p3-p4: 0 none, 1 one point in out[0],
// 2 a common stretch from out[0] to out[1].
int GetSegmentIntersection(const CPoint& p1, const CPoint& p2, const CPoint& p3, const CPoint& p4,
                           std::array<CPoint, 2>& out);
// Crossings of segment p1-p2 with the edges of rect (taken as it is, not
// normalised): the number of distinct points, at most 2.
int GetRectIntersection(const CPoint& p1, const CPoint& p2, const CRect& rect, std::array<CPoint, 2>& out);

// Foot of the perpendicular from p on the infinite line a-b; answers the
// distance of p from that line.
double GetPerpFoot(const CPoint& a, const CPoint& b, const CPoint& p, CPoint& foot);
// Distance of p from segment a-b when the foot lies on it, else -1 with foot (0, 0).
double GetPerpDistance(const CPoint& a, const CPoint& b, const CPoint& p, CPoint& foot);
// As GetPerpDistance, but off the segment the nearer end (b on a tie) is
// the nearest point and its distance is answered.
double GetPointSegmentDistance(const CPoint& a, const CPoint& b, const CPoint& p, CPoint& nearest);

void GetMinMax(int a, int b, int& min, int& max);
// The value with the smaller key first; a keeps the first place on equal keys.
void OrderByValue(const KeyedValue& a, const KeyedValue& b, KeyedValue& first, KeyedValue& second);

// Azimuth of PtB seen from PtA, clockwise from north (the positive y axis):
// Mode 0 radians, 1 degrees, 2 gon, any other radians. -1 for equal points.
double GetDirection(const CPoint& PtA, const CPoint& PtB, int Mode);

// Infinite lines p1-p2 and p3-p4: 1 one point in out, 0 parallel, -1 the
// same line, -2 when a line is given by one and the same point object twice.
int LineIntersection(const CPoint& p1, const CPoint& p2, const CPoint& p3, const CPoint& p4, CPoint& out);

// Intersects the vector a-b with the line fitted through pts. Answers the
// least distance from the crossing to the points, or -1 (bad input or the
// same line), -2 (parallel), -3 (undefined line), -4 (crossing inside the
// points' box), -5 (crossing ahead of pts[0] towards pts[1]). position
// classes the crossing along a-b (extended by buffer at both ends); angle is
// the angle between the two directions in [0, 180).
double VectorIntersect(const CPoint& a, const CPoint& b, std::span<const PtArray> pts, CPoint& out,
                       int buffer, int& position, double& angle, int boxTest, int forwardTest);

// Turn at b going a -> b -> c: 1 right, -1 left, 0 straight on, 2 reversal,
// -3 two equal points; angle receives the unsigned turn in degrees.
int GetIntersectionAngle(const CPoint& a, const CPoint& b, const CPoint& c, double& angle);
int GetIntersectionAngle(PtArray a, PtArray b, PtArray c, double& angle);
// Turn from direction a-b to direction c-d (c-d moved to start at b).
int GetSegmentAngle(CPoint a, CPoint b, CPoint c, CPoint d, double& angle);

// The point |distance| from a, perpendicular to a -> b: side 1 to the left
// (counter-clockwise with y up), any other side to the right. (0, 0) with a
// message when a = b or distance = 0.
CPoint GetPerpPoint(CPoint& out, const CPoint& a, const CPoint& b, double distance, int side);

// Rotation about the origin by angle radians, counter-clockwise with y up.
CPoint RotatePoint(double x, double y, double angle);
// Keeps time, pen size and flags.
PPoint RotatePPoint(const PPoint& p, double angle);

double RadToDeg(double value);
double DegToRad(double value);
