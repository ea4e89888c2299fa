// Seeded pairs of outlines and lines for the clipping tests, of the kinds the
// relations clip: the tiles of a direction matrix laid on, beside and about
// a blob's own vertices, blocks that share edges and corners, blobs whose
// crossings are inserted into both outlines (which only the retries clip),
// outlines run either way round, crossing themselves or repeating points,
// and polylines through, along and about the tiles.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <random>
#include <utility>
#include <vector>

#include "geometry/GeoPolygon.h"
#include "geometry/Line.h"
#include "geometry/Region.h"
#include "platform/Types.h"

namespace clip_shapes {

// Draws from one seeded generator; its own integer arithmetic, so the same
// seed gives the same shapes with any standard library.
class Draw {
public:
    explicit Draw(uint32_t seed) : m_Random(seed) {}
    // 0 .. n - 1
    int Below(int n) { return static_cast<int>(m_Random() % static_cast<uint32_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

private:
    std::mt19937 m_Random;
};

inline std::vector<CPoint> PositionsOf(const PPointList& list) {
    std::vector<CPoint> v;
    for (const PPoint& p : list)
        v.push_back(p.Pt());
    return v;
}

inline CSRegion RegionOf(const std::vector<CPoint>& points) {
    CSRegion r;
    for (const CPoint& p : points)
        r.AddPoint(p);
    r.SetPointMark(true);
    r.UpdatePointArray();
    return r;
}

inline CSLine LineOf(const std::vector<CPoint>& points) {
    CSLine l;
    for (const CPoint& p : points)
        l.AddPoint(p);
    return l;
}

// The closed rectangle between the corners, as the direction matrices
// build their tiles.
inline std::vector<CPoint> Tile(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// A closed star-shaped outline of n vertices about (cx, cy); now and then
// run the other way round, with a repeated point or with two vertices
// swapped so that it crosses itself.
inline std::vector<CPoint> Blob(Draw& d, int32_t cx, int32_t cy, int32_t radius, int n) {
    std::vector<CPoint> v;
    for (int i = 0; i < n; ++i) {
        // Every draw in a statement of its own: the shapes do not hang on
        // the order a compiler evaluates arguments in.
        const double t = 2.0 * 3.14159265358979323846 * i / n;
        const double r = radius * (0.55 + 0.45 * d.Below(1000) / 1000.0);
        v.emplace_back(static_cast<int32_t>(std::lround(cx + r * std::cos(t))),
                       static_cast<int32_t>(std::lround(cy + r * std::sin(t))));
    }
    switch (d.Below(8)) {
    case 0:
        std::reverse(v.begin(), v.end());
        break;
    case 1: {
        const int at = d.Below(n);
        const CPoint repeated = v[static_cast<size_t>(d.Below(n))];
        v.insert(v.begin() + at, repeated);
        break;
    }
    case 2: {
        const int i = d.Below(n);
        const int j = d.Below(n);
        std::swap(v[static_cast<size_t>(i)], v[static_cast<size_t>(j)]);
        break;
    }
    default:
        break;
    }
    v.push_back(v.front());
    return v;
}

// A box about the outline's points: each edge on a vertex's coordinate, a
// unit or two beside it, about the retries' reach from it, or far off.
inline void BoxAbout(Draw& d, const std::vector<CPoint>& v, int32_t& x0, int32_t& y0, int32_t& x1,
                     int32_t& y1) {
    const int offsets[] = {0, 0, 0, 1, -1, 2, -5, 5, 11, -12, 13, 300, -300};
    auto coordinate = [&](bool x) {
        const CPoint& p = v[static_cast<size_t>(d.Below(static_cast<int>(v.size())))];
        const int offset = offsets[d.Below(13)];
        return (x ? p.x : p.y) + offset;
    };
    x0 = coordinate(true);
    x1 = coordinate(true);
    y0 = coordinate(false);
    y1 = coordinate(false);
    if (x0 == x1) x1 += 7;
    if (y0 == y1) y1 -= 7;
}

// Region pairs: count of each kind, the first region clipped against the
// second as the relations do (a tile against an object's region, one region
// against the other).
inline std::vector<std::pair<CSRegion, CSRegion>> RegionPairs(uint32_t seed, int count) {
    Draw d(seed);
    std::vector<std::pair<CSRegion, CSRegion>> pairs;
    for (int k = 0; k < count; ++k) {
        // A tile of a direction matrix over a blob.
        const int32_t cx = d.Between(400, 9000);
        const int32_t cy = -d.Between(400, 9000);
        const int32_t r = d.Between(20, 900);
        const int n = d.Between(4, 90);
        const std::vector<CPoint> blob = Blob(d, cx, cy, r, n);
        int32_t x0, y0, x1, y1;
        BoxAbout(d, blob, x0, y0, x1, y1);
        switch (d.Below(4)) {
        case 0: // beyond the rectangle, out to the sketch's edge
            x1 = d.Below(2) ? 0 : 32767;
            break;
        case 1:
            y1 = d.Below(2) ? 0 : -32767;
            break;
        default:
            break;
        }
        pairs.emplace_back(RegionOf(Tile(x0, y0, x1, y1)), RegionOf(blob));
    }
    for (int k = 0; k < count; ++k) {
        // Blocks sharing an edge, a corner or part of an edge, or overlapping.
        const int32_t x = d.Between(100, 5000);
        const int32_t y = -d.Between(100, 5000);
        const int32_t w = d.Between(20, 700);
        const int32_t h = d.Between(20, 700);
        const int32_t dx =
            std::vector<int32_t>{w, w, 0, w / 2, w - 1, w + 1}[static_cast<size_t>(d.Below(6))];
        const int32_t dy = std::vector<int32_t>{0, h, h, h / 3, 1, -h}[static_cast<size_t>(d.Below(6))];
        const int32_t w2 = d.Between(20, 700);
        const int32_t h2 = d.Between(20, 700);
        std::vector<CPoint> a = Tile(x, y, x + w, y - h);
        std::vector<CPoint> b = Tile(x + dx, y - dy, x + dx + w2, y - dy - h2);
        if (d.Below(2)) std::reverse(b.begin(), b.end());
        pairs.emplace_back(RegionOf(a), RegionOf(b));
    }
    for (int k = 0; k < count; ++k) {
        // Overlapping blobs with their crossings in both outlines.
        const int32_t cx = d.Between(1000, 8000);
        const int32_t cy = -d.Between(1000, 8000);
        const int32_t r = d.Between(30, 800);
        const int n = d.Between(5, 60);
        CSRegion a = RegionOf(Blob(d, cx, cy, r, n));
        const int32_t cx2 = cx + d.Between(-r, r);
        const int32_t cy2 = cy + d.Between(-r, r);
        const int32_t r2 = d.Between(30, 800);
        const int n2 = d.Between(5, 60);
        CSRegion b = RegionOf(Blob(d, cx2, cy2, r2, n2));
        if (d.Below(3) != 0) {
            a.InsertIntersections(&b);
            a.UpdatePointArray();
            b.UpdatePointArray();
        }
        pairs.emplace_back(std::move(a), std::move(b));
    }
    return pairs;
}

// A polyline through, along or about the tile, from the tile's own
// coordinates and points about them.
inline std::vector<CPoint> LineAbout(Draw& d, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t xs[] = {x0, x1, (x0 + x1) / 2};
    const int32_t ys[] = {y0, y1, (y0 + y1) / 2};
    const int offsets[] = {0, 0, 1, -1, 2, -3, 40, -40, 400, -400};
    std::vector<CPoint> v;
    const int n = d.Between(1, 14);
    for (int i = 0; i < n; ++i) {
        const int32_t x = xs[d.Below(3)];
        const int ox = offsets[d.Below(10)];
        const int32_t y = ys[d.Below(3)];
        const int oy = offsets[d.Below(10)];
        CPoint p(x + ox, y + oy);
        if (d.Below(4) == 0 && !v.empty()) p = d.Below(2) ? CPoint(v.back().x, p.y) : CPoint(p.x, v.back().y);
        if (d.Below(10) == 0 && !v.empty()) p = v.back();
        v.push_back(p);
    }
    return v;
}

// Line pairs: a tile or a blob, and a line clipped to it.
inline std::vector<std::pair<CSRegion, CSLine>> LinePairs(uint32_t seed, int count) {
    Draw d(seed);
    std::vector<std::pair<CSRegion, CSLine>> pairs;
    for (int k = 0; k < count; ++k) {
        const int32_t x0 = d.Between(0, 6000);
        const int32_t y0 = -d.Between(0, 6000);
        int32_t x1 = x0 + d.Between(3, 900);
        int32_t y1 = y0 - d.Between(3, 900);
        if (d.Below(5) == 0) x1 = 32767;
        if (d.Below(5) == 0) y1 = -32767;
        const std::vector<CPoint> line = LineAbout(d, x0, y0, x1, y1);
        if (d.Below(4) == 0) {
            const int32_t r = d.Between(10, 500);
            const int n = d.Between(4, 40);
            const std::vector<CPoint> blob = Blob(d, (x0 + x1) / 2, (y0 + y1) / 2, r, n);
            pairs.emplace_back(RegionOf(blob), LineOf(line));
        } else {
            pairs.emplace_back(RegionOf(Tile(x0, y0, x1, y1)), LineOf(line));
        }
    }
    return pairs;
}

} // namespace clip_shapes

namespace clip_shapes {

// The exact clipping of the two outlines, unmoved, gives nothing either
// way round: only the retries can find their common parts.
inline bool ExactClippingIsEmpty(CSRegion& x, CSRegion& y) {
    CGeoPolygon px, py;
    x.BuildPolygon(&px, 0);
    y.BuildPolygon(&py, 0);
    CGeoPointList<CGeoPolygon> exact;
    px.Intersect(py, exact);
    if (exact.GetCount() == 0) py.Intersect(px, exact);
    return exact.GetCount() == 0;
}

// Bit for bit, the common parts of every region pair in both orders, each
// part's points, flags and area; retried counts the pairs whose exact
// clipping came back empty both ways while the tries found parts.
template <class Fingerprint> uint64_t RegionClipFingerprint(uint32_t seed, int count, int* retried) {
    Fingerprint f;
    *retried = 0;
    for (auto& [a, b] : RegionPairs(seed, count)) {
        for (int order = 0; order < 2; ++order) {
            CSRegion& x = order == 0 ? a : b;
            CSRegion& y = order == 0 ? b : a;
            std::list<CSRegion> parts;
            x.IntersectRegion(y, &parts);
            f.Add(parts.size());
            for (CSRegion& part : parts) {
                f.AddPoints(part.m_PointList);
                for (const PPoint& p : part.m_PointList)
                    f.Add(p.Flag);
                f.Add(part.GetArea());
            }
            if (order == 0 && !parts.empty() && ExactClippingIsEmpty(x, y)) ++*retried;
        }
    }
    return f.Value();
}

// Bit for bit, the pieces of every line pair: each piece's points with
// their flags, pen sizes and times, and its length.
template <class Fingerprint> uint64_t LineClipFingerprint(uint32_t seed, int count) {
    Fingerprint f;
    for (auto& [region, line] : LinePairs(seed, count)) {
        std::list<CSLine> pieces;
        region.IntersectLine(line, &pieces);
        f.Add(pieces.size());
        for (CSLine& piece : pieces) {
            f.AddPoints(piece.m_PointList);
            for (const PPoint& p : piece.m_PointList) {
                f.Add(p.Flag);
                f.Add(p.PenSize);
                f.Add(p.Time.GetWord());
            }
            f.Add(piece.GetLength());
        }
    }
    return f.Value();
}

} // namespace clip_shapes
