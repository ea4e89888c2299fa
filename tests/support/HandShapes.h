// Outlines and lines as a hand draws them, for the oracle tests of the pair
// geometry: a loop whose radius wanders slowly, with the small faults of a
// pen stroke (points a few units off the ideal, a hook where a corner was
// turned, a closing overshoot that turns back to the start), and a line
// whose heading drifts. Integer points on the sheet (x >= 0, y <= 0); the
// same generator state draws the same shapes.
//
//   std::mt19937 rng(7);
//   std::vector<CPoint> ring = HandShapes::Loop(rng, {5000, -5000}, 400); // closed
//   std::vector<CPoint> line = HandShapes::Line(rng, {4000, -5000}, 0.3, 900);
//   HandShapes::OneStrokeLoop l = HandShapes::ClosedInOneStroke(rng, {5000, -5000});
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace HandShapes {

inline double Real(std::mt19937& r, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(r);
}

inline int Int(std::mt19937& r, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(r);
}

inline CPoint Round(double x, double y) {
    return CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// A closed loop round centre of about radius: points 8 to 30 units apart,
// the radius wandering by up to a quarter, the shape stretched up to 1.6
// times along a seeded axis, each point up to 2 units off; now and then a
// hook (a short run out and back at a point) and a closing overshoot. The
// last point repeats the first.
inline std::vector<CPoint> Loop(std::mt19937& r, CPoint centre, double radius) {
    const double stretch = Real(r, 1.0, 1.6);
    const double axis = Real(r, 0, M_PI);
    const double a1 = Real(r, 0, 0.15), a2 = Real(r, 0, 0.08), a3 = Real(r, 0, 0.04);
    const double p1 = Real(r, 0, 2 * M_PI), p2 = Real(r, 0, 2 * M_PI), p3 = Real(r, 0, 2 * M_PI);
    const double start = Real(r, 0, 2 * M_PI);
    const bool clockwise = Int(r, 0, 1) == 1;
    auto at = [&](double t, double grow) {
        const double rr = radius * grow * (1 + a1 * std::sin(2 * t + p1) + a2 * std::sin(3 * t + p2) +
                                           a3 * std::sin(5 * t + p3));
        const double u = rr * std::cos(t) * stretch, v = rr * std::sin(t);
        return std::pair<double, double>(centre.x + u * std::cos(axis) - v * std::sin(axis),
                                         centre.y + u * std::sin(axis) + v * std::cos(axis));
    };
    const double step = Real(r, 12, 35);
    const int n = std::max(12, static_cast<int>(2 * M_PI * radius * 1.2 / step));
    const int hookAt = Int(r, 0, 2) == 0 ? Int(r, 2, n - 3) : -1;
    std::vector<CPoint> pts;
    for (int k = 0; k < n; ++k) {
        const double t = start + (clockwise ? -1 : 1) * 2 * M_PI * k / n;
        const auto [x, y] = at(t, 1.0);
        // The offsets are drawn one after the other, y first, so every
        // compiler draws the same loop.
        const double dy = Real(r, -2, 2);
        const double dx = Real(r, -2, 2);
        pts.push_back(Round(x + dx, y + dy));
        if (k == hookAt) {
            // Out and back to the next point: a near reversal, pointing
            // away from the centre.
            const double len = Real(r, 10, 45);
            const double dir = std::atan2(y - centre.y, x - centre.x) + Real(r, -0.6, 0.6);
            pts.push_back(Round(x + len * std::cos(dir), y + len * std::sin(dir)));
        }
    }
    if (Int(r, 0, 1) == 0) {
        // Just past the start and a little outside, then sharply back to it.
        const double t = start + (clockwise ? -1 : 1) * 2 * M_PI / n * Real(r, 0.3, 0.8);
        const auto [x, y] = at(t, Real(r, 1.03, 1.08));
        pts.push_back(Round(x, y));
    }
    pts.push_back(pts.front());
    std::vector<CPoint> out;
    for (const CPoint& p : pts)
        if (out.empty() || out.back() != p) out.push_back(p);
    for (CPoint& p : out)
        p = CPoint(std::max(p.x, 10), std::min(p.y, -10));
    return out;
}

// A line from start, heading (radians, y up) drifting by up to 0.15 a
// point, points 10 to 40 units apart, each up to a unit off, length units
// long.
inline std::vector<CPoint> Line(std::mt19937& r, CPoint start, double heading, double length) {
    std::vector<CPoint> pts{start};
    double x = start.x, y = start.y, run = 0;
    while (run < length) {
        const double step = Real(r, 10, 40);
        heading += Real(r, -0.15, 0.15);
        x += step * std::cos(heading);
        y += step * std::sin(heading);
        run += step;
        const double dy = Real(r, -1, 1);
        const double dx = Real(r, -1, 1);
        const CPoint p = Round(x + dx, y + dy);
        if (p != pts.back()) pts.push_back(CPoint(std::max(p.x, 10), std::min(p.y, -10)));
    }
    return pts;
}

// How the pen ends a closed shape drawn in one stroke: it runs on past the
// start across the stroke's beginning, beside it, or straight on past it,
// or it stops short of the start.
enum class LoopEnd { Crossing, Beside, StraightOn, Short };

struct OneStrokeLoop {
    std::vector<CPoint> stroke;  // the pen's path, from the start round the shape and on
    std::vector<CPoint> outline; // the shape, closed: the last point repeats the first
    LoopEnd end = LoopEnd::Short;
    double by = 0;   // how far the end runs on past the start, or stops short of it
    double side = 0; // how far beside the start the pen comes back
    std::string what;
};

namespace detail {

struct Q {
    double x, y;
};

// The closed path round a shape of kind (0 rectangle, 1 polygon of five to
// eight corners, 2 blob, 3 circle) about centre, size units across, points
// step apart and each a unit or so off (corners exact); the first point is
// where the pen starts: a corner of a rectangle or polygon, mostly.
inline std::vector<Q> ShapePath(std::mt19937& r, int kind, CPoint centre, double size, std::string& what) {
    const double step = Real(r, 12, 30);
    std::vector<Q> path;
    if (kind <= 1) {
        std::vector<Q> corners;
        const double turn = Real(r, 0, 2 * M_PI);
        if (kind == 0) {
            what = "rectangle";
            const double w = size, h = size * Real(r, 0.5, 1.0);
            for (const Q q : {Q{-w / 2, -h / 2}, Q{w / 2, -h / 2}, Q{w / 2, h / 2}, Q{-w / 2, h / 2}})
                corners.push_back(q);
        } else {
            const int n = Int(r, 5, 8);
            what = std::to_string(n) + "-cornered polygon";
            for (int k = 0; k < n; ++k) {
                const double t = 2 * M_PI * (k + Real(r, -0.2, 0.2)) / n;
                const double rr = size / 2 * Real(r, 0.75, 1.0);
                corners.push_back({rr * std::cos(t), rr * std::sin(t)});
            }
        }
        for (Q& q : corners)
            q = {centre.x + q.x * std::cos(turn) - q.y * std::sin(turn),
                 centre.y + q.x * std::sin(turn) + q.y * std::cos(turn)};
        if (Int(r, 0, 1) == 1) std::reverse(corners.begin(), corners.end());
        const size_t first = static_cast<size_t>(Int(r, 0, static_cast<int>(corners.size()) - 1));
        std::rotate(corners.begin(), corners.begin() + static_cast<long>(first), corners.end());
        // Now and then the pen starts part way along the first side.
        const double from = Int(r, 0, 2) == 0 ? Real(r, 0.2, 0.8) : 0.0;
        for (size_t k = 0; k < corners.size(); ++k) {
            const Q a = corners[k], b = corners[(k + 1) % corners.size()];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            const int pieces = std::max(2, static_cast<int>(len / step));
            for (int i = 0; i < pieces; ++i) {
                const double f = double(i) / pieces;
                const double dy = i == 0 ? 0 : Real(r, -1.2, 1.2);
                const double dx = i == 0 ? 0 : Real(r, -1.2, 1.2);
                path.push_back({a.x + f * (b.x - a.x) + dx, a.y + f * (b.y - a.y) + dy});
            }
        }
        if (from > 0) {
            const size_t at = static_cast<size_t>(
                from *
                std::max(2.0, std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y) / step));
            std::rotate(path.begin(), path.begin() + static_cast<long>(std::min(at, path.size() - 1)),
                        path.end());
        }
        return path;
    }
    const bool circle = kind == 3;
    what = circle ? "circle" : "blob";
    const double radius = size / 2;
    const double a1 = circle ? 0 : Real(r, 0, 0.15), a2 = circle ? 0 : Real(r, 0, 0.08);
    const double p1 = Real(r, 0, 2 * M_PI), p2 = Real(r, 0, 2 * M_PI);
    const double stretch = circle ? 1.0 : Real(r, 1.0, 1.5), axis = Real(r, 0, M_PI);
    const double start = Real(r, 0, 2 * M_PI);
    const double sense = Int(r, 0, 1) == 1 ? -1 : 1;
    const int n = std::max(24, static_cast<int>(2 * M_PI * radius / step));
    for (int k = 0; k < n; ++k) {
        const double t = start + sense * 2 * M_PI * k / n;
        const double rr = radius * (1 + a1 * std::sin(2 * t + p1) + a2 * std::sin(3 * t + p2));
        const double u = rr * std::cos(t) * stretch, v = rr * std::sin(t);
        const double dy = Real(r, -1.2, 1.2);
        const double dx = Real(r, -1.2, 1.2);
        path.push_back({centre.x + u * std::cos(axis) - v * std::sin(axis) + dx,
                        centre.y + u * std::sin(axis) + v * std::cos(axis) + dy});
    }
    return path;
}

// The unit normal (to the left of the way round) of the closed path at i.
inline Q NormalAt(const std::vector<Q>& path, size_t i) {
    const size_t n = path.size();
    const Q a = path[(i + n - 1) % n], b = path[(i + 1) % n];
    const double d = std::max(1e-9, std::hypot(b.x - a.x, b.y - a.y));
    return {-(b.y - a.y) / d, (b.x - a.x) / d};
}

} // namespace detail

// A closed shape drawn in one stroke about centre: a rectangle, a polygon of
// five to eight corners, a blob or a circle, 700 to 3500 units across (70
// to 350 mm); the pen goes round from the start and then runs on past it by
// 10 to 160 units (1 to 16 mm) across the stroke's beginning, beside it or
// straight on, coming back 1 to 22 units off the start; or it stops short
// of the start by 3 to 160 units. The same generator state draws the same
// stroke.
inline OneStrokeLoop ClosedInOneStroke(std::mt19937& r, CPoint centre) {
    using detail::Q;
    OneStrokeLoop loop;
    const int kind = Int(r, 0, 3);
    const double size = Real(r, 700, 3500);
    const std::vector<Q> path = detail::ShapePath(r, kind, centre, size, loop.what);
    const size_t n = path.size();
    std::vector<double> arc(n + 1, 0.0); // along the path to each point, and round to the start
    for (size_t i = 1; i <= n; ++i)
        arc[i] = arc[i - 1] + std::hypot(path[i % n].x - path[i - 1].x, path[i % n].y - path[i - 1].y);
    const double round = arc[n];

    const int e = Int(r, 0, 9);
    loop.end = e < 3   ? LoopEnd::Crossing
               : e < 6 ? LoopEnd::Beside
               : e < 8 ? LoopEnd::StraightOn
                       : LoopEnd::Short;
    loop.by = loop.end == LoopEnd::Short ? Real(r, 3, 160) : Real(r, 10, 160);
    const double sign = Int(r, 0, 1) == 1 ? 1.0 : -1.0;
    const double come = loop.end == LoopEnd::Short ? Real(r, -4, 4) : sign * Real(r, 1, 22);
    loop.side = std::fabs(come);
    const double ramp = Real(r, 40, 150);
    // The tail's offset from the path, at s past the start.
    const double cross = Real(r, 0.25, 0.75) * loop.by;
    const double leave = -sign * Real(r, 3, 12);
    const double drift = Real(r, -0.5, 0.8);
    auto offset = [&](double s) {
        if (s <= 0) return s <= -ramp ? 0.0 : come * (s + ramp) / ramp;
        if (loop.end == LoopEnd::Crossing)
            return s <= cross ? come * (1 - s / cross) : leave * (s - cross) / std::max(1.0, loop.by - cross);
        return come * (1 + drift * s / loop.by);
    };
    auto at = [&](size_t i, double s) {
        const Q p = path[i % n], u = detail::NormalAt(path, i % n);
        const double o = offset(s);
        return Round(p.x + u.x * o, p.y + u.y * o);
    };
    std::vector<CPoint> pts;
    const double stop = loop.end == LoopEnd::Short ? round - loop.by : round;
    for (size_t i = 0; i < n && arc[i] <= stop; ++i)
        pts.push_back(at(i, arc[i] - round));
    if (loop.end != LoopEnd::Short) pts.push_back(at(0, 0));
    if (loop.end == LoopEnd::Crossing || loop.end == LoopEnd::Beside) {
        for (size_t i = 1; i < n && arc[i] <= loop.by; ++i)
            pts.push_back(at(i, arc[i]));
    } else if (loop.end == LoopEnd::StraightOn) {
        // On along the way the pen came in.
        size_t j = n - 1;
        while (j > 0 && round - arc[j] < 25)
            --j;
        const CPoint from = pts.back();
        const double hx = path[0].x - path[j].x, hy = path[0].y - path[j].y,
                     h = std::max(1e-9, std::hypot(hx, hy));
        for (double f = 15; f <= loop.by; f += 15)
            pts.push_back(Round(from.x + hx / h * f, from.y + hy / h * f));
    }
    for (const CPoint& p : pts)
        if (loop.stroke.empty() || loop.stroke.back() != CPoint(std::max(p.x, 10), std::min(p.y, -10)))
            loop.stroke.push_back(CPoint(std::max(p.x, 10), std::min(p.y, -10)));
    for (size_t i = 0; i <= n; ++i)
        loop.outline.push_back(Round(path[i % n].x, path[i % n].y));
    const char* ends[] = {"crossing", "beside", "straight on", "short"};
    loop.what += std::string(", ") + ends[static_cast<int>(loop.end)] + " by " +
                 std::to_string(int(loop.by)) + ", " + std::to_string(int(loop.side)) + " off";
    return loop;
}

} // namespace HandShapes
