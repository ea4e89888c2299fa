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
#include <numeric>
#include <random>
#include <vector>

#include "document/PendrixDoc.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"

struct MapObject {
    enum Kind { Region, Line, Road, Text } kind = Region;
    // The strokes' vertices, drawn from the first on (logical units, y up).
    std::vector<std::vector<CPoint>> strokes;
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
// document's pen-up sequence; text labels in Write mode.
inline void DrawMapSketch(CPendrixDoc& doc, StrokeSynth& synth, const MapSketch& map,
                          const std::vector<int>& order) {
    for (int k : order) {
        const MapObject& o = map.objects[static_cast<size_t>(k)];
        DrawObjectStrokes(
            doc, synth, o.strokes.size(), o.kind == MapObject::Text,
            [&](size_t s) { return synth.Polyline(o.strokes[s]); }, [&synth] { synth.Pause(0.3); });
    }
}

// All objects in their own order.
inline void DrawMapSketch(CPendrixDoc& doc, StrokeSynth& synth, const MapSketch& map) {
    std::vector<int> order(map.objects.size());
    std::iota(order.begin(), order.end(), 0);
    DrawMapSketch(doc, synth, map, order);
}
