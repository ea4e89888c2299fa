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
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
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

} // namespace HandShapes
