/*
 * Makes imperfect ellipses and hatches from a seeded generator. Each function draws its variations
 * from random in a fixed order and leaves the strokes to synth, so adding or reordering a draw
 * changes the shapes a seed gives.
 */
#include "support/RoughShapes.h"

#include <cmath>
#include <numbers>

namespace {

int Uniform(std::mt19937& random, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

} // namespace

CStroke RoughEllipse(StrokeSynth& synth, std::mt19937& random, CPoint centre, int radiusX, int radiusY) {
    // Tenths of a degree, 356 to 364 in all. At 364 the last vertex lies 4 degrees past the first.
    const double sweep = 360.0 + Uniform(random, -40, 40) / 10.0;
    std::vector<CPoint> vertices;
    const int n = 72;
    for (int k = 0; k <= n; ++k) {
        const double a = sweep * k / n * std::numbers::pi / 180.0;
        vertices.emplace_back(centre.x + static_cast<int32_t>(std::lround(radiusX * std::cos(a))),
                              centre.y + static_cast<int32_t>(std::lround(radiusY * std::sin(a))));
    }
    return synth.Polyline(vertices);
}

std::vector<CStroke> RoughHatchFrom(StrokeSynth& synth, std::mt19937& random, CPoint start) {
    const double a = Uniform(random, 20, 70) * std::numbers::pi / 180.0;
    const int length = Uniform(random, 120, 300);
    const int gap = Uniform(random, 30, 50);
    const CSize along(static_cast<int>(std::lround(length * std::cos(a))),
                      static_cast<int>(std::lround(length * std::sin(a))));
    // The stroke direction turned a quarter counter-clockwise, scaled to the gap. At 30 degrees
    // and gap 40 it is (-20, 35), so successive strokes step left and up.
    const CSize across(-static_cast<int>(std::lround(gap * std::sin(a))),
                       static_cast<int>(std::lround(gap * std::cos(a))));
    std::vector<CStroke> out;
    const int n = Uniform(random, 4, 7);
    for (int k = 0; k < n; ++k) {
        // Drawn one after the other, y first, so every compiler makes the same hatch.
        const int dy = Uniform(random, -5, 5);
        const int dx = Uniform(random, -5, 5);
        const CPoint from(start.x + k * across.cx + dx, start.y + k * across.cy + dy);
        // Both ends carry the same offset, which varies the spacing, not the direction.
        out.push_back(synth.Line(from, from + along));
        synth.Pause(0.3);
    }
    return out;
}
