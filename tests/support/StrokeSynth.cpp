/*
 * Turns shape outlines into pen strokes with times. Line, Polyline, Rectangle and ZigZag send
 * their vertices through Sample, which fills in the points between them, and then through
 * FromPoints, which stamps each point from the running clock. Circle works out its own points and
 * Straight hands over just its two ends. The shapes and pauses share one random engine and one
 * clock, so the order of calls decides both the jitter and the times.
 */
#include "support/StrokeSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/SketchEditor.h"
#include "geometry/TimeStamp.h"

StrokeSynth::StrokeSynth(uint32_t seed, double startSeconds) : m_Random(seed), m_Now(startSeconds) {}

int StrokeSynth::Jitter() {
    // Leaves before the engine is used: with jitter 0 a stroke takes no random numbers, so later
    // seeded pauses come out differently than with jitter on.
    if (jitter <= 0) return 0;
    std::uniform_int_distribution<int> d(-jitter, jitter);
    return d(m_Random);
}

void StrokeSynth::PauseWithinObject() {
    std::uniform_real_distribution<double> d(0.2, 0.5);
    Pause(d(m_Random));
}

std::vector<CPoint> StrokeSynth::Sample(const std::vector<CPoint>& vertices) {
    std::vector<CPoint> out;
    if (vertices.empty()) return out;
    out.push_back(vertices.front());
    for (size_t i = 1; i < vertices.size(); ++i) {
        const CPoint a = vertices[i - 1];
        const CPoint b = vertices[i];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // Rounded to the nearest count: a length of 500 with step 3 gives 167 pieces, so 166
        // points between the ends. At least one piece keeps the division below valid when two
        // vertices coincide; the repeated vertex is then added again.
        const int pieces = std::max(1, static_cast<int>(std::lround(length / step)));
        for (int k = 1; k < pieces; ++k) {
            const double f = static_cast<double>(k) / pieces;
            // Drawn one after the other, y first, so every compiler makes the same stroke.
            const int jy = Jitter();
            const int jx = Jitter();
            CPoint p(static_cast<int32_t>(std::lround(a.x + f * dx)) + jx,
                     static_cast<int32_t>(std::lround(a.y + f * dy)) + jy);
            out.push_back(p);
        }
        out.push_back(b);
    }
    // Jitter can carry a point over the sheet's edge, such as y = 0 to y = 1. The clamp covers the
    // vertices too, so one given outside the sheet is moved to its edge.
    for (CPoint& p : out) {
        p.x = std::max(p.x, 0);
        p.y = std::min(p.y, 0);
    }
    return out;
}

CStroke StrokeSynth::FromPoints(const std::vector<CPoint>& points, bool straight) {
    // As the view builds it: the stroke is made at the first move from the
    // press and that point, then every further move adds a point.
    const CPoint first = points.front();
    // points must hold at least one point. A single one serves as both press and first move.
    const CPoint second = points.size() > 1 ? points[1] : points.front();
    const CTimeStamp t0(m_Now);
    m_Now += dt;
    const CTimeStamp t1(m_Now);
    CStroke stroke(first, second, t0, t1, color, penSize, 0);
    for (size_t i = 2; i < points.size(); ++i) {
        m_Now += dt;
        stroke.AddPoint(points[i], penSize, CTimeStamp(m_Now));
    }
    stroke.m_Straight = straight ? 1 : 0;
    stroke.SetStartTime(t0);
    // The clock stops at the last point's time, so 11 points at dt 0.01 last 0.1 s. Without a
    // pause the next stroke starts at this same time.
    stroke.SetEndTime(CTimeStamp(m_Now));
    stroke.m_EndPoint = points.back();
    return stroke;
}

CStroke StrokeSynth::Line(CPoint from, CPoint to) {
    return FromPoints(Sample({from, to}), false);
}

CStroke StrokeSynth::Polyline(const std::vector<CPoint>& vertices) {
    return FromPoints(Sample(vertices), false);
}

CStroke StrokeSynth::Rectangle(CPoint tl, CPoint br) {
    return FromPoints(Sample({tl, {br.x, tl.y}, br, {tl.x, br.y}, tl}), false);
}

CStroke StrokeSynth::Circle(CPoint centre, int radius) {
    // The division is cut down to a whole number: radius 100 with step 3 gives 209 points round.
    // The minimum of 8 keeps a tiny circle round.
    const int n = std::max(8, static_cast<int>(2 * std::numbers::pi * radius / step));
    std::vector<CPoint> points;
    for (int k = 0; k <= n; ++k) {
        // k runs to n inclusive, and k % n takes the last point back to angle 0. Neither end gets
        // jitter, so the circle closes exactly.
        const double a = 2 * std::numbers::pi * (k % n) / n;
        CPoint p(centre.x + static_cast<int32_t>(std::lround(radius * std::cos(a))),
                 centre.y + static_cast<int32_t>(std::lround(radius * std::sin(a))));
        if (k > 0 && k < n) {
            // Drawn one after the other, y first, so every compiler makes the same circle.
            const int dy = Jitter();
            const int dx = Jitter();
            p += CSize(dx, dy);
        }
        points.push_back(p);
    }
    for (CPoint& p : points) {
        p.x = std::max(p.x, 0);
        p.y = std::min(p.y, 0);
    }
    return FromPoints(points, false);
}

CStroke StrokeSynth::ZigZag(CPoint start, int teeth, int toothWidth, int height) {
    std::vector<CPoint> vertices{start};
    // Odd k is a peak, even k the baseline, so an odd number of teeth ends at a peak.
    for (int k = 1; k <= teeth; ++k)
        vertices.push_back(CPoint(start.x + k * toothWidth, k % 2 ? start.y + height : start.y));
    return FromPoints(Sample(vertices), false);
}

CStroke StrokeSynth::Straight(CPoint from, CPoint to) {
    return FromPoints({from, to}, true);
}

StrokePtr StrokeSynth::Finished(const CStroke& raw) {
    auto stroke = std::make_shared<CStroke>(raw);
    stroke->m_Straight = raw.m_Straight;
    // Works on the copy, so raw keeps its points. A straight stroke skips this step and is never
    // dropped here.
    if (!raw.m_Straight && !PrepareFreehandStroke(*stroke)) return nullptr;
    return stroke;
}

void StrokeSynth::SetTimes(CStroke& stroke, double startSeconds, double endSeconds) {
    const size_t n = stroke.m_PointList.size();
    size_t k = 0;
    for (auto p = stroke.m_PointList.begin(); p != stroke.m_PointList.end(); ++p) {
        // Spreads the times evenly: five points from 1 to 3 s get 1, 1.5, 2, 2.5 and 3. A lone
        // point gets the start time, which avoids dividing by zero.
        const double f = n > 1 ? static_cast<double>(k) / (n - 1) : 0.0;
        stroke.SetTime(p, CTimeStamp(startSeconds + f * (endSeconds - startSeconds)));
        ++k;
    }
    stroke.SetStartTime(CTimeStamp(startSeconds));
    stroke.SetEndTime(CTimeStamp(endSeconds));
}
