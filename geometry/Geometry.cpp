#include "geometry/Geometry.h"

#include <cmath>

#include "platform/Messages.h"

int32_t RoundHalfAway(double value) {
    return static_cast<int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

CPoint RoundSketchPoint(double x, double y) {
    return {static_cast<int32_t>(x + 0.5), static_cast<int32_t>(y - 0.5)};
}

int32_t TruncateTowardZero(double value) {
    return static_cast<int32_t>(value);
}

double GetDistance(const CPoint&, const CPoint&) {
    return 0;
}
double GetDistance(const PPoint& a, const PPoint& b) {
    return GetDistance(a.Pt(), b.Pt());
}
int GetSegmentIntersection(const CPoint&, const CPoint&, const CPoint&, const CPoint&,
                           std::array<CPoint, 2>& out) {
    out = {};
    return 0;
}
int GetRectIntersection(const CPoint&, const CPoint&, const CRect&, std::array<CPoint, 2>& out) {
    out = {};
    return 0;
}
double GetPerpFoot(const CPoint&, const CPoint&, const CPoint&, CPoint& foot) {
    foot = {};
    return 0;
}
double GetPerpDistance(const CPoint&, const CPoint&, const CPoint&, CPoint& foot) {
    foot = {};
    return -1;
}
double GetPointSegmentDistance(const CPoint&, const CPoint&, const CPoint&, CPoint& nearest) {
    nearest = {};
    return 0;
}
void GetMinMax(int a, int b, int& min, int& max) {
    min = a < b ? a : b;
    max = a < b ? b : a;
}
void OrderByValue(const KeyedValue& a, const KeyedValue& b, KeyedValue& first, KeyedValue& second) {
    first = a;
    second = b;
}
double GetDirection(const CPoint&, const CPoint&, int) {
    return -1;
}
int LineIntersection(const CPoint&, const CPoint&, const CPoint&, const CPoint&, CPoint& out) {
    out = {};
    return 0;
}
double VectorIntersect(const CPoint&, const CPoint&, std::span<const PtArray>, CPoint& out, int,
                       int& position, double& angle, int, int) {
    out = {};
    position = 0;
    angle = 0;
    return -1;
}
int GetIntersectionAngle(const CPoint&, const CPoint&, const CPoint&, double& angle) {
    angle = 0;
    return -3;
}
int GetIntersectionAngle(PtArray a, PtArray b, PtArray c, double& angle) {
    return GetIntersectionAngle(CPoint(a.x, a.y), CPoint(b.x, b.y), CPoint(c.x, c.y), angle);
}
int GetSegmentAngle(CPoint, CPoint, CPoint, CPoint, double& angle) {
    angle = 0;
    return -3;
}
CPoint GetPerpPoint(CPoint& out, const CPoint&, const CPoint&, double, int) {
    out = {};
    return out;
}
CPoint RotatePoint(double x, double y, double angle) {
    return {RoundHalfAway(x * std::cos(angle) - y * std::sin(angle)),
            RoundHalfAway(x * std::sin(angle) + y * std::cos(angle))};
}
PPoint RotatePPoint(const PPoint& p, double angle) {
    PPoint r = p;
    CPoint q = RotatePoint(p.X, p.Y, angle);
    r.X = q.x;
    r.Y = q.y;
    return r;
}
double RadToDeg(double value) {
    return value * 180.0 / Pi;
}
double DegToRad(double value) {
    return value * Pi * (1.0 / 180.0);
}
