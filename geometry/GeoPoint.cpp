/*
 * Does the plane geometry under the clipper: distances, box overlap, midpoints, the meeting of two
 * segments and the way back to integer points. Segment intersection rejects by box, compares
 * slopes, and decides whether a point of the line lies on the segment by its distance from the
 * midpoint. The comparisons are exact, without GeoTolerance.
 */
#include "geometry/GeoPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Slope given to a segment whose ends share x; it marks the segment as
// vertical in the crossing computation.
constexpr double VerticalSlope = 32767.0;

double Slope(const CGeoSegment& s) {
    if (s.B.X == s.A.X) return VerticalSlope;
    return (s.B.Y - s.A.Y) / (s.B.X - s.A.X);
}

// Sorts the corners, as IsBoxOverlap needs A as minimum and B as maximum.
CGeoSegment BoxOf(const CGeoSegment& s) {
    return {CGeoPoint(std::min(s.A.X, s.B.X), std::min(s.A.Y, s.B.Y)),
            CGeoPoint(std::max(s.A.X, s.B.X), std::max(s.A.Y, s.B.Y))};
}

void TakePoint(const CGeoPoint& p, std::array<CGeoPoint, 2>& out, int& count) {
    if (count < 2 && !IsPointInList(count, out, p)) out[count++] = p;
}

} // namespace

double CGeoPoint::GetDistance(const CGeoPoint& other) const {
    const double dx = other.X - X;
    const double dy = other.Y - Y;
    if (dx == 0.0 && dy == 0.0) return 0.0;
    return std::sqrt(dx * dx + dy * dy);
}

bool CGeoSegment::IsBoxOverlap(const CGeoSegment& other) const {
    if (other.A.X > B.X || other.B.X < A.X) return false;
    if (other.A.Y > B.Y || other.B.Y < A.Y) return false;
    return true;
}

bool IsPointInList(int count, const std::array<CGeoPoint, 2>& points, const CGeoPoint& p) {
    // Keeps a count beyond the array's two entries from reading past its end.
    const int n = std::clamp(count, 0, static_cast<int>(points.size()));
    for (int i = 0; i < n; ++i)
        if (points[i].X == p.X && points[i].Y == p.Y) return true;
    return false;
}

void GetMidPoint(const CGeoPoint& a, const CGeoPoint& b, CGeoPoint& out) {
    if (a.X == b.X && a.Y == b.Y) {
        out = a;
        return;
    }
    out.X = a.X + (b.X - a.X) / 2.0;
    out.Y = a.Y + (b.Y - a.Y) / 2.0;
}

bool IntersectSegments(const CGeoSegment& p, const CGeoSegment& q, std::array<CGeoPoint, 2>& out,
                       int& count) {
    count = 0;
    if (!BoxOf(p).IsBoxOverlap(BoxOf(q))) return false;

    const double m1 = Slope(p);
    const double m2 = Slope(q);
    CGeoPoint mid1, mid2;
    GetMidPoint(p.A, p.B, mid1);
    GetMidPoint(q.A, q.B, mid2);
    const double h1 = mid1.GetDistance(p.A);
    const double h2 = mid2.GetDistance(q.A);

    if (m1 != m2) {
        CGeoPoint x;
        if (m1 != VerticalSlope && m2 != VerticalSlope) {
            // Both line equations set equal and solved for x. (0,0)-(4,4) and (0,4)-(4,0) have
            // slopes 1 and -1, so x is (4 + 0 - 0 - 0) / 2 = 2, and y is 2.
            x.X = (q.A.Y + m1 * p.A.X - p.A.Y - m2 * q.A.X) / (m1 - m2);
            x.Y = m1 * (x.X - p.A.X) + p.A.Y;
        } else if (m1 == VerticalSlope) {
            x.X = p.A.X;
            x.Y = m2 * (x.X - q.A.X) + q.A.Y;
        } else {
            x.X = q.A.X;
            x.Y = m1 * (x.X - p.A.X) + p.A.Y;
        }
        // The point is on both lines already, so it is on a segment when it is no further from the
        // midpoint than half the length; the ends count.
        if (x.GetDistance(mid1) <= h1 && x.GetDistance(mid2) <= h2) {
            out[0] = x;
            count = 1;
            return true;
        }
        return false;
    }

    // Parallel: only segments on one line have anything in common.
    if (m1 == VerticalSlope) {
        if (p.B.X != q.B.X) return false;
    } else {
        const double c1 = p.A.Y - m1 * p.A.X;
        const double c2 = q.A.Y - m2 * q.A.X;
        if (c1 != c2) return false;
    }
    // Q's ends that lie on P first; P's ends on Q complete the overlap.
    if (q.A.GetDistance(mid1) <= h1) TakePoint(q.A, out, count);
    if (q.B.GetDistance(mid1) <= h1) TakePoint(q.B, out, count);
    // TakePoint drops an end that both share. For p (0,0)-(10,0) and q (4,0)-(15,0), q gives (4,0)
    // and p adds (10,0).
    if (count < 2 && p.A.GetDistance(mid2) <= h2) TakePoint(p.A, out, count);
    if (count < 2 && p.B.GetDistance(mid2) <= h2) TakePoint(p.B, out, count);
    return count > 0;
}

CPoint TruncateGeoPoint(const CGeoPoint& p) {
    auto toInt = [](double v) -> int32_t {
        // NaN is tested first because clamp would pass it on, and converting NaN or a value out of
        // range to an integer is undefined. -2.7 gives -2.
        if (std::isnan(v)) return 0;
        constexpr double lo = std::numeric_limits<int32_t>::min();
        constexpr double hi = std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(std::clamp(v, lo, hi));
    };
    return {toInt(p.X), toInt(p.Y)};
}
