/*
 * Results are worked out in double and turned into whole coordinates as the last step, and no
 * state is kept between calls. The crossing functions first class each line as vertical,
 * horizontal or sloped, so the slope form is built for sloped lines only and does not divide by
 * zero. The segment test adds box and range checks that the infinite-line test leaves out;
 * GetRectIntersection builds on the first and VectorIntersect on the second. Turning angles come
 * from differences of azimuths, with GetDirection answering for the sloped directions.
 */
#include "geometry/Geometry.h"

#include <cmath>

#include "platform/Messages.h"

int32_t RoundHalfAway(double value) {
    return static_cast<int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

// The two axes round differently: (2.5, 2.5) becomes (3, 2). A whole positive y comes out one
// lower, as 10.0 - 0.5 = 9.5 is cut to 9, so swapping in RoundHalfAway would move points.
CPoint RoundSketchPoint(double x, double y) {
    return {static_cast<int32_t>(x + 0.5), static_cast<int32_t>(y - 0.5)};
}

int32_t TruncateTowardZero(double value) {
    return static_cast<int32_t>(value);
}

// The ends may come in either order. The tolerance keeps a computed coordinate that misses an end
// by a rounding error from being rejected.
bool IsInRange(double value, double a, double b) {
    double lo = a < b ? a : b;
    double hi = a < b ? b : a;
    return lo - GeomTolerance <= value && value <= hi + GeomTolerance;
}

double GetDistance(const CPoint& a, const CPoint& b) {
    // The coordinates are widened before the subtraction, since the difference of two int32_t
    // values can overflow.
    double dx = static_cast<double>(b.x) - a.x;
    double dy = static_cast<double>(b.y) - a.y;
    // Axis-parallel pairs skip the square root and give the exact whole difference.
    if (a.x == b.x) return std::fabs(dy);
    if (a.y == b.y) return std::fabs(dx);
    return std::sqrt(dx * dx + dy * dy);
}

double GetDistance(const PPoint& a, const PPoint& b) {
    return GetDistance(a.Pt(), b.Pt());
}

namespace {

enum class SegClass { Vertical, Horizontal, Sloped };

// The x test comes first, so two equal points count as vertical. Sloped therefore guarantees that
// both dx and dy are non-zero, which Line depends on.
SegClass Classify(const CPoint& a, const CPoint& b) {
    if (a.x == b.x) return SegClass::Vertical;
    if (a.y == b.y) return SegClass::Horizontal;
    return SegClass::Sloped;
}

// Slope dy/dx of the two points in the order given; the intercept is taken
// at the first point.
struct Line {
    double slope;
    double intercept;
    // Build this from a sloped pair only: equal x would divide by zero here, and equal y would
    // make the slope zero and break XAt. The slope member must stay declared before the intercept,
    // whose initialiser reads it.
    Line(const CPoint& a, const CPoint& b)
        : slope((static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x)),
          intercept(a.y - slope * a.x) {}
    double YAt(double x) const { return slope * x + intercept; }
    double XAt(double y) const { return (y - intercept) / slope; }
};

int32_t Min(int32_t a, int32_t b) {
    return a < b ? a : b;
}
int32_t Max(int32_t a, int32_t b) {
    return a < b ? b : a;
}

// Both segments on one line and their boxes overlapping.
int CollinearOverlap(SegClass cls, const CPoint& p1, const CPoint& p2, const CPoint& p3, const CPoint& p4,
                     std::array<CPoint, 2>& out) {
    // The caller has already established the common line and the overlapping boxes, so at least
    // one common point exists. Ranges 0..10 and 10..20 touch in x = 10 and give one point; 0..10
    // and 4..20 give 4 and 10.
    if (cls == SegClass::Horizontal) {
        int32_t min1 = Min(p1.x, p2.x), max1 = Max(p1.x, p2.x);
        int32_t min2 = Min(p3.x, p4.x), max2 = Max(p3.x, p4.x);
        if (max1 == min2) {
            out[0] = {max1, p1.y};
            return 1;
        }
        if (max2 == min1) {
            out[0] = {min1, p1.y};
            return 1;
        }
        out[0] = {Max(min1, min2), p1.y};
        out[1] = {Min(max1, max2), p1.y};
        return 2;
    }
    if (cls == SegClass::Vertical) {
        int32_t min1 = Min(p1.y, p2.y), max1 = Max(p1.y, p2.y);
        int32_t min2 = Min(p3.y, p4.y), max2 = Max(p3.y, p4.y);
        if (max1 == min2) {
            out[0] = {p1.x, max1};
            return 1;
        }
        if (max2 == min1) {
            out[0] = {p1.x, min1};
            return 1;
        }
        // A segment of zero length also arrives here as vertical. If it lies strictly inside the
        // other segment, both answers are that same point and the code is still 2.
        out[0] = {p1.x, Max(min1, min2)};
        out[1] = {p1.x, Min(max1, max2)};
        return 2;
    }
    int32_t min1 = Min(p1.x, p2.x), max1 = Max(p1.x, p2.x);
    int32_t min2 = Min(p3.x, p4.x), max2 = Max(p3.x, p4.x);
    // A single common point takes its y from segment 1's end with that x.
    if (max1 == min2 || max2 == min1) {
        int32_t x = max1 == min2 ? max1 : min1;
        out[0] = p1.x == x ? p1 : p2;
        return 1;
    }
    // On sloped lines only given end points are answered, never computed ones, so no rounding can
    // push the result off the line.
    if (min1 == min2 && max1 == max2) {
        out[0] = p1;
        out[1] = p2;
        return 2;
    }
    if (min1 <= min2 && max2 <= max1) {
        out[0] = p3;
        out[1] = p4;
        return 2;
    }
    if (min2 <= min1 && max1 <= max2) {
        out[0] = p1;
        out[1] = p2;
        return 2;
    }
    // In a partial overlap each segment contributes its end that lies inside the other. For
    // (0,0)-(10,10) and (4,4)-(20,20) this gives (10,10) and then (4,4), so the order need not
    // follow segment 1.
    out[0] = (p1.x >= min2 && p1.x <= max2) ? p1 : p2;
    out[1] = (p3.x >= min1 && p3.x <= max1) ? p3 : p4;
    return 2;
}

// Shared end points of two sloped lines are answered exactly, before any
// computation could move them.
bool SharedEndPoint(const CPoint& p1, const CPoint& p2, const CPoint& p3, const CPoint& p4, CPoint& out) {
    // The order of the comparisons does not matter, because lines of different slope have at most
    // one point in common. When nothing is shared, out is left untouched.
    if (p2 == p3)
        out = p2;
    else if (p1 == p4)
        out = p1;
    else if (p2 == p4)
        out = p2;
    else if (p1 == p3)
        out = p1;
    else
        return false;
    return true;
}

} // namespace

int GetSegmentIntersection(const CPoint& p1, const CPoint& p2, const CPoint& p3, const CPoint& p4,
                           std::array<CPoint, 2>& out) {
    // Cleared first, so entries beyond the answered count read (0, 0).
    out = {};
    // Boxes that merely touch go on to the full test, since segments may meet in an end point.
    // CollinearOverlap relies on this check having passed.
    if (Max(p1.y, p2.y) < Min(p3.y, p4.y) || Min(p1.y, p2.y) > Max(p3.y, p4.y) ||
        Max(p1.x, p2.x) < Min(p3.x, p4.x) || Min(p1.x, p2.x) > Max(p3.x, p4.x))
        return 0;

    SegClass c1 = Classify(p1, p2);
    SegClass c2 = Classify(p3, p4);

    if (c1 != c2) {
        if (c1 == SegClass::Sloped) {
            // One coordinate is taken unchanged from the axis-parallel segment and only the other
            // is computed. The range is tested on the unrounded value, so rounding cannot turn a
            // near miss into a hit.
            Line l1(p1, p2);
            if (c2 == SegClass::Vertical) {
                if (!IsInRange(p3.x, p1.x, p2.x)) return 0;
                double y = l1.YAt(p3.x);
                if (!IsInRange(y, p3.y, p4.y)) return 0;
                out[0] = {p3.x, RoundHalfAway(y)};
                return 1;
            }
            if (!IsInRange(p3.y, p1.y, p2.y)) return 0;
            double x = l1.XAt(p3.y);
            if (!IsInRange(x, p3.x, p4.x)) return 0;
            out[0] = {RoundHalfAway(x), p3.y};
            return 1;
        }
        if (c1 == SegClass::Horizontal) {
            if (c2 == SegClass::Sloped) {
                Line l2(p3, p4);
                double x = l2.XAt(p1.y);
                if (!IsInRange(x, p1.x, p2.x) || !IsInRange(p1.y, p3.y, p4.y)) return 0;
                out[0] = {RoundHalfAway(x), p1.y};
                return 1;
            }
            if (!IsInRange(p1.y, p3.y, p4.y) || !IsInRange(p3.x, p1.x, p2.x)) return 0;
            out[0] = {p3.x, p1.y};
            return 1;
        }
        // Segment 1 vertical.
        if (c2 == SegClass::Sloped) {
            Line l2(p3, p4);
            if (!IsInRange(p1.x, p3.x, p4.x)) return 0;
            double y = l2.YAt(p1.x);
            if (!IsInRange(y, p1.y, p2.y)) return 0;
            out[0] = {p1.x, RoundHalfAway(y)};
            return 1;
        }
        if (!IsInRange(p1.x, p3.x, p4.x) || !IsInRange(p3.y, p1.y, p2.y)) return 0;
        out[0] = {p1.x, p3.y};
        return 1;
    }

    if (c1 == SegClass::Sloped) {
        Line l1(p1, p2);
        Line l2(p3, p4);
        if (l1.slope != l2.slope) {
            if (SharedEndPoint(p1, p2, p3, p4, out[0])) return 1;
            // Setting both line equations equal gives x. For (0,0)-(10,10) and (0,10)-(10,0) the
            // slopes are 1 and -1 and the intercepts 0 and 10, so x = 10 / 2 = 5 and y = 5.
            double x = (l2.intercept - l1.intercept) / (l1.slope - l2.slope);
            if (!IsInRange(x, p1.x, p2.x) || !IsInRange(x, p3.x, p4.x)) return 0;
            out[0] = {RoundHalfAway(x), RoundHalfAway(l1.slope * x + l1.intercept)};
            return 1;
        }
        if (l1.intercept != l2.intercept) return 0;
        return CollinearOverlap(c1, p1, p2, p3, p4, out);
    }
    if (c1 == SegClass::Vertical && p1.x != p3.x) return 0;
    if (c1 == SegClass::Horizontal && p1.y != p3.y) return 0;
    return CollinearOverlap(c1, p1, p2, p3, p4, out);
}

int GetRectIntersection(const CPoint& p1, const CPoint& p2, const CRect& rect, std::array<CPoint, 2>& out) {
    out = {};
    const CPoint edges[4][2] = {
        {{rect.left, rect.top}, {rect.right, rect.top}},
        {{rect.right, rect.bottom}, {rect.right, rect.top}},
        {{rect.right, rect.bottom}, {rect.left, rect.bottom}},
        {{rect.left, rect.top}, {rect.left, rect.bottom}},
    };
    int count = 0;
    for (const auto& edge : edges) {
        std::array<CPoint, 2> hit;
        int r = GetSegmentIntersection(p1, p2, edge[0], edge[1], hit);
        // A stretch along an edge is the complete answer and replaces single points found on
        // earlier edges.
        if (r == 2) {
            out = hit;
            return 2;
        }
        if (r != 1) continue;
        // A crossing at a corner is reported by both edges that meet there. This drops the repeat
        // of the first point, and the next line keeps a repeat of the second from writing past the
        // array.
        if (count >= 1 && out[0] == hit[0]) continue;
        if (count >= 2) continue;
        out[count++] = hit[0];
    }
    return count;
}

double GetPerpFoot(const CPoint& a, const CPoint& b, const CPoint& p, CPoint& foot) {
    double dx = static_cast<double>(b.x) - a.x;
    double dy = static_cast<double>(b.y) - a.y;
    if (dx == 0 && dy != 0) {
        foot = {a.x, p.y};
        return std::fabs(static_cast<double>(p.x) - a.x);
    }
    // Both ends are equal, so there is no line and the foot is the point itself.
    if (dx == 0) {
        foot = a;
        return GetDistance(p, a);
    }
    if (dy == 0) {
        foot = {p.x, a.y};
        return std::fabs(static_cast<double>(p.y) - a.y);
    }
    double m = dy / dx;
    // This solves the line together with its normal through p. For a = (0,0), b = (10,10), p =
    // (0,10) the slope is 1, fx = (10 + 0) / 2 = 5 and fy = 10 - 5 = 5.
    double fx = (m * (m * a.x + (static_cast<double>(p.y) - a.y)) + p.x) / (m * m + 1);
    double fy = p.y + (p.x - fx) / m;
    foot = {RoundHalfAway(fx), RoundHalfAway(fy)};
    // The distance comes from the cross product, not from the rounded foot, so it keeps its
    // fraction: the example above gives 100 / sqrt(200), about 7.07.
    return std::fabs(dx * (static_cast<double>(p.y) - a.y) - dy * (static_cast<double>(p.x) - a.x)) /
           std::sqrt(dx * dx + dy * dy);
}

double GetPerpDistance(const CPoint& a, const CPoint& b, const CPoint& p, CPoint& foot) {
    double d = GetPerpFoot(a, b, p, foot);
    // The foot is known to be on the line, so a box test is enough to place it on the segment. The
    // rounded foot is tested, not the exact one.
    if (IsInRange(foot.x, a.x, b.x) && IsInRange(foot.y, a.y, b.y)) return d;
    foot = {};
    return -1;
}

double GetPointSegmentDistance(const CPoint& a, const CPoint& b, const CPoint& p, CPoint& nearest) {
    double d = GetPerpDistance(a, b, p, nearest);
    // A real distance is never negative, so -1 can only mean that the foot fell outside the
    // segment.
    if (d >= 0) return d;
    double da = GetDistance(p, a);
    double db = GetDistance(p, b);
    if (da < db) {
        nearest = a;
        return da;
    }
    nearest = b;
    return db;
}

// The inputs are passed by value, so min and max may be the same variables as a and b.
void GetMinMax(int a, int b, int& min, int& max) {
    min = a < b ? a : b;
    max = a < b ? b : a;
}

// The outputs must be other objects than the inputs: first is written before the second input is
// read.
void OrderByValue(const KeyedValue& a, const KeyedValue& b, KeyedValue& first, KeyedValue& second) {
    if (b.Key < a.Key) {
        first = b;
        second = a;
    } else {
        first = a;
        second = b;
    }
}

double GetDirection(const CPoint& PtA, const CPoint& PtB, int Mode) {
    double dx = static_cast<double>(PtB.x) - PtA.x;
    double dy = static_cast<double>(PtB.y) - PtA.y;
    if (dx == 0 && dy == 0) {
        ShowMessage("Error in: double GetDirection(CPoint& PtA, CPoint& PtB, int Mode)\n"
                    "Found twice the same point in line!");
        return -1;
    }
    double r;
    if (dx == 0) {
        r = dy > 0 ? 0.0 : Pi;
    } else {
        // The asin form with its tolerance branches, not atan2: stored
        // directions and exact azimuth comparisons depend on its bits.
        double t = std::asin(dx / std::sqrt(dx * dx + dy * dy));
        // asin only yields -90 to 90 degrees, so the signs of dx and dy select the quadrant.
        // Towards (10,-10) t is 45 and the result 180 - 45 = 135; towards (-10,10) t is -45 and
        // the result 315.
        if (dy >= -GeomTolerance && dx >= -GeomTolerance)
            r = t;
        else if (dy >= -GeomTolerance)
            r = t + 2 * Pi;
        else
            r = Pi - t;
    }
    if (Mode == 1) return r * 360 / (2 * Pi);
    if (Mode == 2) return r * 400 / (2 * Pi);
    return r;
}

int LineIntersection(const CPoint& p1, const CPoint& p2, const CPoint& p3, const CPoint& p4, CPoint& out) {
    out = {};
    // Only the same object twice is caught; distinct equal points are not.
    if (&p1 == &p2 || &p3 == &p4) {
        ShowMessage("Error in: int LineIntersection(\nOne line is not sufficienly defined");
        return -2;
    }
    // Equal coordinates in two distinct objects are classed as vertical here, so such a pair acts
    // as the vertical line through its x.
    SegClass c1 = Classify(p1, p2);
    SegClass c2 = Classify(p3, p4);
    if (c1 == SegClass::Vertical) {
        if (c2 == SegClass::Vertical) return p1.x == p3.x ? -1 : 0;
        if (c2 == SegClass::Horizontal)
            out = {p1.x, p3.y};
        else
            out = {p1.x, RoundHalfAway(Line(p3, p4).YAt(p1.x))};
        return 1;
    }
    if (c1 == SegClass::Horizontal) {
        if (c2 == SegClass::Horizontal) return p1.y == p3.y ? -1 : 0;
        if (c2 == SegClass::Vertical)
            out = {p3.x, p1.y};
        else
            out = {RoundHalfAway(Line(p3, p4).XAt(p1.y)), p1.y};
        return 1;
    }
    Line l1(p1, p2);
    if (c2 == SegClass::Vertical) {
        out = {p3.x, RoundHalfAway(l1.YAt(p3.x))};
        return 1;
    }
    if (c2 == SegClass::Horizontal) {
        out = {RoundHalfAway(l1.XAt(p3.y)), p3.y};
        return 1;
    }
    Line l2(p3, p4);
    // Slopes and intercepts are compared exactly, without a tolerance. Equal slopes must leave
    // here, as their difference is the divisor below.
    if (l1.slope == l2.slope) return l1.intercept == l2.intercept ? -1 : 0;
    if (SharedEndPoint(p1, p2, p3, p4, out)) return 1;
    double x = (l2.intercept - l1.intercept) / (l1.slope - l2.slope);
    out = {RoundHalfAway(x), RoundHalfAway(l1.slope * x + l1.intercept)};
    return 1;
}

namespace {

// Direction of a -> b folded into [0, 180) degrees.
double FoldedDirection(const CPoint& a, const CPoint& b) {
    // Also covers equal points, which keeps GetDirection from showing its message.
    if (a.x == b.x) return 0;
    if (a.y == b.y) return 90;
    double d = GetDirection(a, b, 1);
    if (d > 180) d -= 180;
    return d;
}

} // namespace

double VectorIntersect(const CPoint& a, const CPoint& b, std::span<const PtArray> pts, CPoint& out,
                       int buffer, int& position, double& angle, int boxTest, int forwardTest) {
    out = {};
    position = 0;
    angle = 0;
    const size_t count = pts.size();
    // The first test compares addresses, as in LineIntersection. The outputs are already cleared,
    // so callers can read them after an early return.
    if (&a == &b || count < 2) {
        ShowMessage("Error in: double VectorIntersect!");
        return -1;
    }

    // These start values are safe inside the sheet, whose coordinates stay
    // well within them.
    int32_t minX = 32767, minY = 32767, maxX = -32767, maxY = -32767;
    if (boxTest == 1) {
        for (const PtArray& p : pts) {
            if (p.x < minX) minX = p.x;
            if (p.x > maxX) maxX = p.x;
            if (p.y < minY) minY = p.y;
            if (p.y > maxY) maxY = p.y;
        }
    }

    CPoint q1, q2;
    const PtArray& first = pts[0];
    const PtArray& last = pts[count - 1];
    if (count == 2) {
        q1 = {first.x, first.y};
        q2 = {last.x, last.y};
    } else {
        // Three or more points are replaced by their least-squares line of y over x. For (0,0),
        // (10,10), (20,20) the means are 10, sxy and sxx are both 200, and the slope is 1.
        double sx = 0, sy = 0;
        for (const PtArray& p : pts) {
            sx += p.x;
            sy += p.y;
        }
        double mx = sx / static_cast<double>(count);
        double my = sy / static_cast<double>(count);
        double sxy = 0, sxx = 0;
        for (const PtArray& p : pts) {
            sxy += (p.y - my) * (p.x - mx);
            sxx += (p.x - mx) * (p.x - mx);
        }
        // All points share one x, so the slope would divide by zero and the line is vertical.
        if (std::fabs(sxx) <= GeomTolerance) {
            q1 = {first.x, first.y};
            q2 = {first.x, last.y};
        } else if (std::fabs(sxy) > GeomTolerance) {
            double k = sxy / sxx;
            q1 = {first.x, RoundHalfAway(my + k * (first.x - mx))};
            q2 = {last.x, RoundHalfAway(my + k * (last.x - mx))};
        } else {
            q1 = {first.x, first.y};
            q2 = {last.x, first.y};
        }
    }

    int r = LineIntersection(a, b, q1, q2, out);
    // The angle is known whenever the lines meet in one point, also when the
    // crossing is refused below.
    if (r == 1) {
        // Both directions are folded first, so reversing either line does not change the angle. It
        // can exceed 90, and a caller wanting the acute angle folds it again.
        double va = FoldedDirection(a, b);
        double vl = FoldedDirection(q1, q2);
        angle = va > vl ? va - vl : vl - va;
    }

    // The bounds are inclusive, so a crossing on the border of the box is refused as well.
    if (boxTest == 1 && out.x >= minX && out.x <= maxX && out.y >= minY && out.y <= maxY) return -4;
    if (forwardTest) {
        const PtArray& second = pts[1];
        // With pts[0] = (10,0) and pts[1] = (20,0) a crossing at x = 15 is ahead and refused,
        // while x = 5 passes. A crossing exactly at pts[0] is not ahead.
        bool aheadX = (first.x < second.x && out.x > first.x) || (first.x > second.x && out.x < first.x);
        bool aheadY = (first.y < second.y && out.y > first.y) || (first.y > second.y && out.y < first.y);
        if (aheadX || aheadY) return -5;
    }
    if (r == -1) return -1;
    if (r == 0) return -2;
    if (r == -2) return -3;

    double best = UndefinedDistance;
    for (const PtArray& p : pts) {
        double d = GetDistance(out, CPoint(p.x, p.y));
        if (d < best) best = d;
    }

    // Place along a -> b, measured from a in the vector's own direction.
    double c, s, e;
    // The place is measured on one axis only: y for a vertical vector, otherwise x. Buffer is
    // therefore counted in units of that axis, not along the vector.
    if (a.x == b.x) {
        c = out.y;
        s = a.y;
        e = b.y;
    } else {
        c = out.x;
        s = a.x;
        e = b.x;
    }
    // The sign makes u grow from a towards b for either direction. With a.x = 20, b.x = 10 and a
    // crossing at x = 8, u is 12 and len 10, so the crossing lies past b.
    double dir = e >= s ? 1.0 : -1.0;
    double u = dir * (c - s);
    double len = dir * (e - s);
    if (buffer > 0) {
        if (u < -buffer)
            position = -2;
        else if (u < 0)
            position = -1;
        else if (u <= len)
            position = 0;
        else if (u <= len + buffer)
            position = 1;
        else
            position = 2;
    } else {
        if (u < 0)
            position = -1;
        else if (u > len)
            position = 1;
        else
            position = 0;
    }
    return best;
}

namespace {

double Azimuth(const CPoint& from, const CPoint& to) {
    // Axis directions are answered as exact constants, so right angles and reversals between them
    // compare exactly. Callers have ruled out equal points.
    if (from.x == to.x) return to.y > from.y ? 0.0 : 180.0;
    if (from.y == to.y) return to.x > from.x ? 90.0 : 270.0;
    return GetDirection(from, to, 1);
}

} // namespace

int GetIntersectionAngle(const CPoint& a, const CPoint& b, const CPoint& c, double& angle) {
    if (a == b || b == c) {
        angle = 0;
        return -3;
    }
    if (a == c) {
        angle = 180;
        return 2;
    }
    // The difference lies between -360 and 360 and is folded into a half turn. Arriving at 350 and
    // leaving at 10 gives -340, which becomes a right turn of 20.
    double d = Azimuth(b, c) - Azimuth(a, b);
    if (d > -180 && d < 0) {
        angle = std::fabs(d);
        return -1;
    }
    if (d > 0 && d < 180) {
        angle = d;
        return 1;
    }
    if (d < -180) {
        angle = d + 360;
        return 1;
    }
    if (d > 180) {
        angle = std::fabs(d - 360);
        return -1;
    }
    if (d == 0) {
        angle = 0;
        return 0;
    }
    // Only a difference of exactly 180 or -180 is left.
    angle = 180;
    return 2;
}

int GetIntersectionAngle(PtArray a, PtArray b, PtArray c, double& angle) {
    return GetIntersectionAngle(CPoint(a.x, a.y), CPoint(b.x, b.y), CPoint(c.x, c.y), angle);
}

int GetSegmentAngle(CPoint a, CPoint b, CPoint c, CPoint d, double& angle) {
    // Moves the second segment so that it starts at b; d is a copy, so the caller keeps its point.
    // If c equals d the moved point is b and the answer is -3.
    d += b - c;
    return GetIntersectionAngle(a, b, d, angle);
}

CPoint GetPerpPoint(CPoint& out, const CPoint& a, const CPoint& b, double distance, int side) {
    if (a == b || distance == 0) {
        ShowMessage("Error in GetPerpPoint()\nThe two provided points are the same, or the distance was 0!");
        out = {};
        return out;
    }
    double dx = static_cast<double>(b.x) - a.x;
    double dy = static_cast<double>(b.y) - a.y;
    double len = std::sqrt(dx * dx + dy * dy);
    // The sign of distance is dropped, so side alone picks the direction. For a = (0,0), b =
    // (10,0) and distance 5, side 1 gives (0,5) and any other side (0,-5).
    double d = std::fabs(distance);
    if (side == 1)
        out = {a.x + RoundHalfAway(d * -dy / len), a.y + RoundHalfAway(d * dx / len)};
    else
        out = {a.x + RoundHalfAway(d * dy / len), a.y + RoundHalfAway(d * -dx / len)};
    return out;
}

CPoint RotatePoint(double x, double y, double angle) {
    double c = std::cos(angle);
    double s = std::sin(angle);
    // Each call rounds to whole units, so several small rotations can end elsewhere than one
    // rotation by their sum.
    return {RoundHalfAway(x * c - y * s), RoundHalfAway(x * s + y * c)};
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
    // Multiplying by the rounded reciprocal can differ in the last bits from dividing by 180.
    return value * Pi * (1.0 / 180.0);
}
