// Map-like sketches for query tests: regions, lines, roads (two parallel
// strokes) and text labels, each object in a cell of its own on a 4 x 4
// grid over the sheet, with shapes and sizes drawn from a seed. A sketch is
// kept as its shapes' vertices, so that it can be drawn again distorted, in
// another order, or with objects left out.
//
//   MapSketch map = MakeMapSketch(7, 10);           // 10 objects
//   MapSketch copy = DistortMapSketch(map, 3, 0.05); // vertices moved <= 5 %
//   StrokeSynth synth(1);
//   DrawMapSketch(doc, synth, copy, {3, 1, 0, 2});   // in this order
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "document/PendrixDoc.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"

struct MapObject {
    enum Kind { Region, Line, Road, Text, Hatch, Dot } kind = Region;
    // The strokes' vertices, drawn from the first on (logical units, y up).
    std::vector<std::vector<CPoint>> strokes;
    // Drawn right after the object before it (0.3 s later), as a line drawn
    // through a label just written; otherwise after the pause between
    // objects.
    bool rightAfter = false;
};

struct MapSketch {
    std::vector<MapObject> objects;
};

namespace map_sketch_detail {

constexpr int Columns = 4;
constexpr int Cell = 2500; // of the default 10000 x 10000 sheet

inline int Uniform(std::mt19937& r, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(r);
}

inline double Real(std::mt19937& r, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(r);
}

// Keeps a vertex on the sheet (x >= 0, y <= 0) and off its very edge.
inline CPoint OnSheet(double x, double y) {
    return CPoint(static_cast<int>(std::lround(std::clamp(x, 20.0, Columns * Cell - 20.0))),
                  static_cast<int>(std::lround(std::clamp(y, -(Columns * Cell - 20.0), -20.0))));
}

// A label of letters zig-zag letters, each one stroke, from at to the
// right.
inline MapObject Label(std::mt19937& r, CPoint at, int letters) {
    MapObject o;
    o.kind = MapObject::Text;
    const int height = Uniform(r, 40, 90);
    const int width = height * Uniform(r, 5, 8) / 10;
    for (int k = 0; k < letters; ++k) {
        const CPoint origin = at + CSize(k * (width + Uniform(r, 8, 20)), Uniform(r, -4, 4));
        std::vector<CPoint> letter;
        for (int v = 0; v < 5; ++v)
            letter.push_back(OnSheet(origin.x + width * v / 4, origin.y + (v % 2) * height));
        o.strokes.push_back(letter);
    }
    return o;
}

// Five nearly parallel strokes side by side.
inline MapObject HatchAt(std::mt19937& r, CPoint at, int size) {
    MapObject o;
    o.kind = MapObject::Hatch;
    const int step = size / 6;
    for (int k = 0; k < 5; ++k) {
        const int x = at.x + k * step + Uniform(r, -4, 4);
        o.strokes.push_back({OnSheet(x, at.y), OnSheet(x + size / 3, at.y + size / 2 + Uniform(r, -10, 10))});
    }
    return o;
}

// A dot as a hand puts it down: two points 6 to 9 units apart.
inline MapObject DotAt(std::mt19937& r, CPoint at) {
    MapObject o;
    o.kind = MapObject::Dot;
    const int dx = Uniform(r, 6, 9);
    const int dy = Uniform(r, 6, 9) * (Uniform(r, 0, 1) ? 1 : -1);
    o.strokes.push_back({at, OnSheet(at.x + dx, at.y + dy)});
    return o;
}

inline MapObject MakeObject(MapObject::Kind kind, std::mt19937& r, int cell) {
    const double left = (cell % Columns) * Cell + Cell * 0.12;
    const double top = -(cell / Columns) * Cell - Cell * 0.12;
    const double room = Cell * 0.76;
    MapObject o;
    o.kind = kind;
    switch (kind) {
    case MapObject::Region: {
        const double w = room * Real(r, 0.5, 1.0);
        const double h = room * Real(r, 0.4, 1.0);
        const double x = left + Real(r, 0.0, room - w);
        const double y = top - Real(r, 0.0, room - h);
        std::vector<CPoint> v;
        switch (Uniform(r, 0, 2)) {
        case 0: // a block
            v = {OnSheet(x, y), OnSheet(x + w, y), OnSheet(x + w, y - h), OnSheet(x, y - h)};
            break;
        case 1: // a pond
            for (int k = 0; k < 20; ++k) {
                const double a = 2.0 * M_PI * k / 20.0;
                v.push_back(OnSheet(x + w / 2 + w / 2 * std::cos(a), y - h / 2 + h / 2 * std::sin(a)));
            }
            break;
        default: { // a field of irregular outline
            const int n = Uniform(r, 5, 7);
            for (int k = 0; k < n; ++k) {
                const double a = 2.0 * M_PI * k / n;
                const double f = Real(r, 0.7, 1.0);
                v.push_back(
                    OnSheet(x + w / 2 + f * w / 2 * std::cos(a), y - h / 2 + f * h / 2 * std::sin(a)));
            }
            break;
        }
        }
        v.push_back(v.front());
        o.strokes.push_back(v);
        break;
    }
    case MapObject::Line: {
        const int n = Uniform(r, 2, 4);
        std::vector<CPoint> v;
        for (int k = 0; k < n; ++k)
            v.push_back(OnSheet(left + room * k / (n - 1), top - Real(r, 0.1, 0.9) * room));
        if (Uniform(r, 0, 1)) std::reverse(v.begin(), v.end());
        o.strokes.push_back(v);
        break;
    }
    case MapObject::Road: {
        const double y0 = top - Real(r, 0.3, 0.6) * room;
        const double bend = Real(r, -0.2, 0.2) * room;
        const double gap = room * Real(r, 0.08, 0.12);
        for (int side = 0; side < 2; ++side)
            o.strokes.push_back({OnSheet(left, y0 - side * gap),
                                 OnSheet(left + room / 2, y0 + bend - side * gap),
                                 OnSheet(left + room, y0 - side * gap)});
        break;
    }
    case MapObject::Text: {
        const double x = left + Real(r, 0.0, 0.4) * room;
        const double y = top - Real(r, 0.3, 0.7) * room;
        const int teeth = Uniform(r, 4, 7);
        const double width = room * Real(r, 0.03, 0.05);
        const double height = room * Real(r, 0.08, 0.12);
        std::vector<CPoint> v;
        for (int k = 0; k < teeth; ++k)
            v.push_back(OnSheet(x + k * width, y + (k % 2) * height));
        o.strokes.push_back(v);
        break;
    }
    case MapObject::Hatch:
        o = HatchAt(r, OnSheet(left, top - room), static_cast<int>(room));
        break;
    case MapObject::Dot:
        o = DotAt(r, OnSheet(left + room / 2, top - room / 2));
        break;
    }
    return o;
}

} // namespace map_sketch_detail

// count objects (at most 16): a road, a region, a line and a text label
// first, the rest drawn from the seed (mostly regions and lines).
inline MapSketch MakeMapSketch(uint32_t seed, int count) {
    using namespace map_sketch_detail;
    std::mt19937 r(seed);
    std::vector<int> cells(Columns * Columns);
    std::iota(cells.begin(), cells.end(), 0);
    std::shuffle(cells.begin(), cells.end(), r);
    MapSketch map;
    for (int k = 0; k < std::min(count, Columns * Columns); ++k) {
        static constexpr MapObject::Kind First[] = {MapObject::Road, MapObject::Region, MapObject::Line,
                                                    MapObject::Text};
        static constexpr MapObject::Kind Rest[] = {
            MapObject::Region, MapObject::Region, MapObject::Region, MapObject::Region, MapObject::Line,
            MapObject::Line,   MapObject::Line,   MapObject::Text,   MapObject::Text,   MapObject::Road};
        const MapObject::Kind kind = k < 4 ? First[k] : Rest[Uniform(r, 0, 9)];
        map.objects.push_back(MakeObject(kind, r, cells[static_cast<size_t>(k)]));
    }
    return map;
}

// A map of count cells (at most 36, on a 6 x 6 grid) where labels are
// written over what is drawn: across lines and roads, over hatches, inside
// regions beginning at their outline, and now and then a line drawn
// through a label right after it was written; with dots put at the ends of
// lines and on them. Each cell holds one drawn object and what is written
// or dotted over it. The same seed draws the same map.
inline MapSketch MakeLabelledMapSketch(uint32_t seed, int count) {
    using namespace map_sketch_detail;
    constexpr int Grid = 6;
    constexpr int Small = Columns * Cell / Grid;
    std::mt19937 r(seed);
    std::vector<int> cells(Grid * Grid);
    std::iota(cells.begin(), cells.end(), 0);
    std::shuffle(cells.begin(), cells.end(), r);
    MapSketch map;
    for (int k = 0; k < std::min(count, Grid * Grid); ++k) {
        const int cell = cells[static_cast<size_t>(k)];
        const double left = (cell % Grid) * Small + Small * 0.12;
        const double top = -(cell / Grid) * Small - Small * 0.12;
        const int room = static_cast<int>(Small * 0.76);
        const CPoint corner = OnSheet(left, top);
        // An object made for the first cell of the large grid, moved and
        // scaled into this cell.
        auto place = [&](MapObject& o) {
            for (auto& stroke : o.strokes)
                for (CPoint& p : stroke)
                    p = OnSheet(left + (p.x - Cell * 0.12) * Small / Cell, top + (p.y + Cell * 0.12) * Small / Cell);
        };
        switch (Uniform(r, 0, 5)) {
        case 0: { // a label across a line, dots at its ends and on it
            MapObject line;
            line.kind = MapObject::Line;
            const int n = Uniform(r, 2, 4);
            line.strokes.assign(1, {});
            for (int j = 0; j < n; ++j)
                line.strokes[0].push_back(OnSheet(left + room * j / (n - 1), top - Real(r, 0.3, 0.7) * room));
            const std::vector<CPoint> v = line.strokes[0];
            map.objects.push_back(line);
            const CPoint mid((v[0].x + v[1].x) / 2, (v[0].y + v[1].y) / 2);
            map.objects.push_back(Label(r, mid + CSize(-40, -Uniform(r, 10, 40)), Uniform(r, 3, 5)));
            if (Uniform(r, 0, 1)) map.objects.push_back(DotAt(r, v.back() + CSize(Uniform(r, -3, 3), Uniform(r, -3, 3))));
            if (Uniform(r, 0, 1)) map.objects.push_back(DotAt(r, v.front()));
            if (Uniform(r, 0, 2) == 0) map.objects.push_back(DotAt(r, v[v.size() / 2]));
            break;
        }
        case 1: { // a label written on from a line's end
            MapObject line = MakeObject(MapObject::Line, r, 0);
            place(line);
            const CPoint end = line.strokes[0].back();
            map.objects.push_back(line);
            map.objects.push_back(Label(r, end + CSize(Uniform(r, -8, 8), Uniform(r, -8, 8)), Uniform(r, 2, 4)));
            break;
        }
        case 2: { // a label over a hatch
            MapObject hatch = HatchAt(r, corner + CSize(0, -room), room);
            const std::vector<CPoint> middle = hatch.strokes[2];
            map.objects.push_back(hatch);
            const CPoint on((middle[0].x + middle[1].x) / 2, (middle[0].y + middle[1].y) / 2);
            map.objects.push_back(Label(r, on + CSize(-30, 0), Uniform(r, 3, 5)));
            break;
        }
        case 3: { // a label inside a region, begun at its outline
            MapObject region;
            region.kind = MapObject::Region;
            const double w = room * Real(r, 0.6, 1.0), h = room * Real(r, 0.6, 1.0);
            const int n = Uniform(r, 12, 20);
            std::vector<CPoint> v;
            for (int j = 0; j < n; ++j) {
                const double a = M_PI + 2.0 * M_PI * j / n;
                v.push_back(OnSheet(left + w / 2 + w / 2 * std::cos(a), top - h / 2 + h / 2 * std::sin(a)));
            }
            v.push_back(v.front());
            region.strokes.push_back(v);
            map.objects.push_back(region);
            map.objects.push_back(Label(r, v.front() + CSize(Uniform(r, 4, 12), Uniform(r, -6, 6)), Uniform(r, 2, 4)));
            break;
        }
        case 4: { // a road with a label across it
            MapObject road = MakeObject(MapObject::Road, r, 0);
            place(road);
            const CPoint a = road.strokes[0][1], b = road.strokes[1][1];
            map.objects.push_back(road);
            map.objects.push_back(Label(r, CPoint((a.x + b.x) / 2 - 50, (a.y + b.y) / 2 - 30), Uniform(r, 3, 5)));
            break;
        }
        default: { // a label, and a line drawn through it right after
            MapObject label = Label(r, corner + CSize(room / 4, -room / 2), Uniform(r, 3, 5));
            const CPoint at = label.strokes.front().front();
            map.objects.push_back(label);
            MapObject line;
            line.kind = MapObject::Line;
            line.rightAfter = true;
            line.strokes.push_back({OnSheet(at.x - room / 5, at.y + 20), OnSheet(at.x + room * 3 / 4, at.y + 30)});
            map.objects.push_back(line);
            break;
        }
        }
    }
    return map;
}

// Every vertex of every stroke moved by at most fraction of its object's
// size (the larger side of the rectangle round its vertices), in a seeded
// direction.
inline MapSketch DistortMapSketch(const MapSketch& map, uint32_t seed, double fraction) {
    using namespace map_sketch_detail;
    std::mt19937 r(seed);
    MapSketch out = map;
    for (MapObject& o : out.objects) {
        int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
        for (const auto& s : o.strokes)
            for (const CPoint& p : s) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        const double size = std::max(maxX - minX, maxY - minY);
        for (auto& s : o.strokes) {
            const bool closed = s.size() > 2 && s.front() == s.back();
            for (CPoint& p : s) {
                const double a = Real(r, 0.0, 2.0 * M_PI);
                const double d = Real(r, 0.0, fraction * size);
                p = OnSheet(p.x + d * std::cos(a), p.y + d * std::sin(a));
            }
            if (closed) s.back() = s.front();
        }
    }
    return out;
}

// Draws the objects named by order (positions in map.objects) through the
// document's pen-up sequence; text labels in Write mode. drawn, when given,
// is told of each stroke before its pen-up.
inline void DrawMapSketch(CPendrixDoc& doc, StrokeSynth& synth, const MapSketch& map,
                          const std::vector<int>& order,
                          const std::function<void(const MapObject&, const CStroke&)>& drawn = {}) {
    for (int k : order) {
        const MapObject& o = map.objects[static_cast<size_t>(k)];
        // The pause between objects stands after the one before; drawn
        // right after, the object follows it at once.
        if (o.rightAfter) synth.Pause(0.3 - 3.0);
        DrawObjectStrokes(
            doc, synth, o.strokes.size(), o.kind == MapObject::Text,
            [&](size_t s) {
                CStroke stroke = synth.Polyline(o.strokes[s]);
                if (drawn) drawn(o, stroke);
                return stroke;
            },
            [&synth] { synth.Pause(0.3); });
    }
}

// All objects in their own order.
inline void DrawMapSketch(CPendrixDoc& doc, StrokeSynth& synth, const MapSketch& map) {
    std::vector<int> order(map.objects.size());
    std::iota(order.begin(), order.end(), 0);
    DrawMapSketch(doc, synth, map, order);
}
