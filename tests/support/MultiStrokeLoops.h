// Closed shapes drawn in two, three or four strokes (or more), as a hand
// draws them: a round loop or a building (a rectangle, a four-cornered plot,
// an L, a five- or six-cornered block) whose strokes meet at joins, each one of
//   - an overshoot: the stroke runs on straight past the join, 10 to 150
//     units, and the next may begin a little before it (a tail of up to 40
//     sticking out backwards);
//   - a short stop: the stroke ends before the join, up to 20 units where
//     the outline runs on smoothly and up to 40 at a corner of 70 to 110
//     degrees (where the segmentation prolongs it onto the next stroke);
//   - an overlap: the stroke runs on along the shape past the join, 10 to
//     150 units, a few units beside the next stroke.
// A building's joins are at its corners, a loop's anywhere. Integer points
// on the sheet (x >= 0, y <= 0); the same seed draws the same shape.
//
//   const MultiStrokeLoops::Shape s = MultiStrokeLoops::Draw(7, MultiStrokeLoops::Mix::Any);
//   // s.outline: the drawn loop, closed; s.strokes: the strokes in drawing order
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace MultiStrokeLoops {

enum class Join { Overshoot, Short, Overlap };
// Which joins a shape gets: each any of the three, each an overshoot of 76
// to 150 units, or each an overlap.
enum class Mix { Any, LongOvershoots, Overlaps };

struct Shape {
    std::vector<CPoint> outline;              // the drawn loop; the last point repeats the first
    std::vector<std::vector<CPoint>> strokes; // in drawing order
    std::string what;                         // for messages: the shape and its joins
};

namespace detail {

inline double Real(std::mt19937& r, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(r);
}

inline int Int(std::mt19937& r, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(r);
}

struct P {
    double x, y;
};

inline CPoint Round(P p) {
    return CPoint(std::max(10, static_cast<int>(std::lround(p.x))),
                  std::min(-10, static_cast<int>(std::lround(p.y))));
}

inline double Dist(P a, P b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The corners of a building round centre, turned by a seeded angle.
inline std::vector<P> Building(std::mt19937& r, P centre, std::string& what) {
    const int kind = Int(r, 0, 3);
    const double w = Real(r, 250, 1200), h = Real(r, 250, 1200);
    std::vector<P> c;
    if (kind == 0) {
        what = "rectangle";
        c = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    } else if (kind == 1) {
        what = "four-cornered plot";
        for (P q : std::vector<P>{{0, 0}, {w, 0}, {w, h}, {0, h}}) {
            const double dy = Real(r, -0.12, 0.12) * h;
            const double dx = Real(r, -0.12, 0.12) * w;
            c.push_back({q.x + dx, q.y + dy});
        }
    } else if (kind == 2) {
        what = "L";
        const double a = Real(r, 0.35, 0.65), b = Real(r, 0.35, 0.65);
        c = {{0, 0}, {w, 0}, {w, b * h}, {a * w, b * h}, {a * w, h}, {0, h}};
    } else {
        const int n = Int(r, 5, 6);
        what = n == 5 ? "five-cornered block" : "six-cornered block";
        const double start = Real(r, 0, 2 * M_PI);
        for (int k = 0; k < n; ++k) {
            const double t = start + 2 * M_PI * (k + Real(r, -0.15, 0.15)) / n;
            const double rr = Real(r, 0.8, 1.0);
            c.push_back({w / 2 + w / 2 * rr * std::cos(t), h / 2 + h / 2 * rr * std::sin(t)});
        }
    }
    const double turn = Real(r, 0, 2 * M_PI);
    for (P& q : c) {
        const double x = q.x - w / 2, y = q.y - h / 2;
        q = {centre.x + x * std::cos(turn) - y * std::sin(turn),
             centre.y + x * std::sin(turn) + y * std::cos(turn)};
    }
    if (Int(r, 0, 1) == 1) std::reverse(c.begin(), c.end());
    return c;
}

// Points along a closed polygon of corners, step apart, each up to a unit
// or two off (the corners taken exactly); the indices of the corners.
inline std::vector<P> AlongCorners(std::mt19937& r, const std::vector<P>& corners, std::vector<size_t>& at) {
    std::vector<P> pts;
    const double step = Real(r, 12, 30);
    for (size_t k = 0; k < corners.size(); ++k) {
        const P a = corners[k], b = corners[(k + 1) % corners.size()];
        at.push_back(pts.size());
        pts.push_back(a);
        const int pieces = std::max(2, static_cast<int>(Dist(a, b) / step));
        for (int i = 1; i < pieces; ++i) {
            const double f = double(i) / pieces;
            const double dy = Real(r, -1.5, 1.5);
            const double dx = Real(r, -1.5, 1.5);
            pts.push_back({a.x + f * (b.x - a.x) + dx, a.y + f * (b.y - a.y) + dy});
        }
    }
    return pts;
}

// A round loop: the radius wandering by up to a fifth, stretched up to 1.6
// times along a seeded axis, points 10 to 30 apart, each up to 2 units off.
inline std::vector<P> RoundLoop(std::mt19937& r, P centre) {
    const double radius = Real(r, 120, 600);
    const double stretch = Real(r, 1.0, 1.6), axis = Real(r, 0, M_PI);
    const double a1 = Real(r, 0, 0.12), a2 = Real(r, 0, 0.06);
    const double p1 = Real(r, 0, 2 * M_PI), p2 = Real(r, 0, 2 * M_PI);
    const double start = Real(r, 0, 2 * M_PI);
    const double sense = Int(r, 0, 1) == 1 ? -1 : 1;
    const double step = Real(r, 10, 30);
    const int n = std::max(16, static_cast<int>(2 * M_PI * radius * 1.2 / step));
    std::vector<P> pts;
    for (int k = 0; k < n; ++k) {
        const double t = start + sense * 2 * M_PI * k / n;
        const double rr = radius * (1 + a1 * std::sin(2 * t + p1) + a2 * std::sin(3 * t + p2));
        const double u = rr * std::cos(t) * stretch, v = rr * std::sin(t);
        const double dy = Real(r, -2, 2);
        const double dx = Real(r, -2, 2);
        pts.push_back({centre.x + u * std::cos(axis) - v * std::sin(axis) + dx,
                       centre.y + u * std::sin(axis) + v * std::cos(axis) + dy});
    }
    return pts;
}

// The direction of the path at index i, looking back (sign -1) or ahead
// (sign 1) over about 25 units; a unit vector.
inline P Heading(const std::vector<P>& loop, size_t i, int sign) {
    const size_t n = loop.size();
    const P from = loop[i % n];
    size_t j = i;
    P to = from;
    for (int k = 0; k < static_cast<int>(n) && Dist(from, to) < 25; ++k) {
        j = sign > 0 ? (j + 1) % n : (j + n - 1) % n;
        to = loop[j];
    }
    const double d = std::max(1e-9, Dist(from, to));
    // Pointing the way the pen moves.
    return sign > 0 ? P{(to.x - from.x) / d, (to.y - from.y) / d}
                    : P{(from.x - to.x) / d, (from.y - to.y) / d};
}

// The turn of the path at index i in degrees (0 straight on).
inline double TurnAt(const std::vector<P>& loop, size_t i) {
    const P a = Heading(loop, i, -1), b = Heading(loop, i, 1);
    return std::acos(std::clamp(a.x * b.x + a.y * b.y, -1.0, 1.0)) * 180 / M_PI;
}

// A straight run from p along u, length units, points about 15 apart
// (without p).
inline std::vector<P> Straight(std::mt19937& r, P p, P u, double length) {
    std::vector<P> out;
    const int pieces = std::max(1, static_cast<int>(length / 15));
    for (int k = 1; k <= pieces; ++k) {
        const double f = length * k / pieces;
        const double dy = Real(r, -1, 1);
        const double dx = Real(r, -1, 1);
        out.push_back({p.x + u.x * f + dx, p.y + u.y * f + dy});
    }
    return out;
}

} // namespace detail

// A shape of seed drawn in two to four strokes (to most), its joins as mix
// says.
inline Shape Draw(uint32_t seed, Mix mix, int most = 4) {
    using namespace detail;
    std::mt19937 r(seed);
    Shape shape;
    const P centre{5000, -5000};
    std::vector<P> loop;
    std::vector<size_t> corners;
    const bool building = Int(r, 0, 1) == 1;
    if (building) {
        loop = AlongCorners(r, Building(r, centre, shape.what), corners);
    } else {
        shape.what = "round loop";
        loop = RoundLoop(r, centre);
    }
    const size_t n = loop.size();
    const int strokes = std::min<int>(Int(r, 2, most), building ? static_cast<int>(corners.size()) : most);
    shape.what += " in " + std::to_string(strokes) + " strokes,";

    // The joins, in order round the loop.
    std::vector<size_t> joins;
    if (building) {
        // strokes of the corners, spread round.
        const size_t first = static_cast<size_t>(Int(r, 0, static_cast<int>(corners.size()) - 1));
        for (int k = 0; k < strokes; ++k)
            joins.push_back(corners[(first + k * corners.size() / strokes) % corners.size()]);
    } else {
        const double first = Real(r, 0, 1);
        for (int k = 0; k < strokes; ++k) {
            const double f = first + (k + Real(r, -0.2, 0.2)) / strokes;
            joins.push_back(static_cast<size_t>((f - std::floor(f)) * n) % n);
        }
        std::sort(joins.begin(), joins.end());
        joins.erase(std::unique(joins.begin(), joins.end()), joins.end());
    }

    // How each stroke ends, and whether the next begins with a tail.
    struct End {
        Join join;
        double length, side, tail;
    };
    std::vector<End> ends;
    for (size_t k = 0; k < joins.size(); ++k) {
        End e{Join::Overshoot, 0, 0, 0};
        if (mix == Mix::Overlaps)
            e.join = Join::Overlap;
        else if (mix == Mix::Any)
            e.join = static_cast<Join>(Int(r, 0, 2));
        e.length = mix == Mix::LongOvershoots ? Real(r, 76, 150) : Real(r, 10, 150);
        e.tail = Int(r, 0, 2) == 0 ? Real(r, 5, 40) : 0.0;
        e.side = Real(r, -5, 5);
        ends.push_back(e);
    }

    for (size_t k = 0; k < joins.size(); ++k) {
        const size_t from = joins[k];
        size_t to = joins[(k + 1) % joins.size()];
        if (to <= from) to += n;
        const Join join = ends[k].join;
        const double turn = TurnAt(loop, to);
        double length = ends[k].length;
        const double side = ends[k].side;
        // A tail only where the stroke before ran on past the join too: the
        // two cross there.
        const End& before = ends[(k + ends.size() - 1) % ends.size()];
        const double tail = before.join == Join::Overshoot ? before.tail : 0.0;

        std::vector<P> pts;
        // The start: at the join, or with a tail sticking out backwards
        // before it.
        if (tail > 0) {
            const P u = Heading(loop, from, 1);
            std::vector<P> back = Straight(r, loop[from % n], {-u.x, -u.y}, tail);
            for (auto it = back.rbegin(); it != back.rend(); ++it)
                pts.push_back(*it);
        }
        for (size_t i = from; i <= to; ++i)
            pts.push_back(loop[i % n]);
        if (join == Join::Overshoot) {
            const P u = Heading(loop, to, -1);
            for (P q : Straight(r, loop[to % n], u, length))
                pts.push_back(q);
            shape.what += " overshoot " + std::to_string(int(length));
        } else if (join == Join::Short) {
            const double most = turn >= 70 && turn <= 110 ? 40 : 20;
            length = Real(r, 3, most);
            // Back along the path by length.
            double left = length;
            while (pts.size() > 2 && left > 0) {
                const P last = pts.back(), prev = pts[pts.size() - 2];
                const double d = Dist(prev, last);
                if (d > left) {
                    pts.back() = {last.x + (prev.x - last.x) * left / d,
                                  last.y + (prev.y - last.y) * left / d};
                    left = 0;
                } else {
                    pts.pop_back();
                    left -= d;
                }
            }
            shape.what += " short " + std::to_string(int(length));
        } else {
            // On along the loop, drifting to side units beside it.
            double run = 0;
            for (size_t i = to + 1; run < length && i < to + n; ++i) {
                const P a = loop[(i - 1) % n], b = loop[i % n];
                run += Dist(a, b);
                const double f = std::min(1.0, run / length);
                const P u = Heading(loop, i, 1);
                pts.push_back({b.x - u.y * side * f, b.y + u.x * side * f});
            }
            shape.what += " overlap " + std::to_string(int(length));
        }
        std::vector<CPoint> stroke;
        for (P q : pts) {
            const CPoint c = Round(q);
            if (stroke.empty() || stroke.back() != c) stroke.push_back(c);
        }
        shape.strokes.push_back(stroke);
    }
    for (size_t i = 0; i <= n; ++i)
        shape.outline.push_back(Round(loop[i % n]));
    return shape;
}

} // namespace MultiStrokeLoops
