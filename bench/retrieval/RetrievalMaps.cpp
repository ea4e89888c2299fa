/*
 * Builds random sketch maps for a retrieval benchmark, alters them in controlled ways and draws
 * them as imperfect handwriting into a document. MakeMapPlans lays objects out in the cells of a
 * grid, DistortMap returns a changed copy of a plan, and Hand::Draw turns a plan's ideal strokes
 * into pen points, passing each stroke through Hand::Follow first. A plan holds geometry alone, so
 * one plan can be drawn by several hands. Randomness comes from generators seeded by the caller
 * and handed down by reference, so adding, removing or moving a random draw changes everything
 * generated after it.
 */
#include "retrieval/RetrievalMaps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "document/PendrixDoc.h"
#include "support/SketchPen.h"

namespace {

// Plans use x from 0 to Sheet and y from 0 down to -Sheet, so the top of a map is its largest y.
constexpr double Sheet = 10000.0; // the default sheet's side

int Uniform(std::mt19937& r, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(r);
}

double Real(std::mt19937& r, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(r);
}

// Exact comparison is enough because closed strokes end in a copy of their first vertex, and
// Transform and the border snapping in NewMap treat equal points equally. A two-point side is not
// closed, whatever its ends.
bool IsClosed(const std::vector<MapPoint>& s) {
    return s.size() > 2 && s.front().x == s.back().x && s.front().y == s.back().y;
}

double Distance(MapPoint a, MapPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// A cell's box of the map's grid: left, top, width, height.
struct Box {
    // x and y are the top left corner. At takes fractions of the box with v growing downwards,
    // hence the minus: v = 1 is the bottom edge. Fractions outside 0 to 1 are allowed and land
    // outside the box.
    double x, y, w, h;
    MapPoint At(double u, double v) const { return {x + u * w, y - v * h}; }
};

// Cells are numbered row by row from the top left: with 4 columns, cell 6 is column 2 of row 1.
Box CellBox(const MapPlan& map, int cell) {
    const double cw = map.width / map.columns;
    const double ch = map.height / map.rows;
    return {map.left + (cell % map.columns) * cw, map.top - (cell / map.columns) * ch, cw, ch};
}

// The room an object takes within its cell: a half to four fifths of it,
// placed anywhere inside a margin of a tenth.
Box ObjectBox(const Box& cell, std::mt19937& r) {
    const double w = cell.w * Real(r, 0.5, 0.8);
    const double h = cell.h * Real(r, 0.5, 0.8);
    // The offset uses up what the size left of the inner 80%: an object 0.6 of the cell wide can
    // shift by up to 0.2 of it. The max keeps the range from turning negative through rounding
    // when the size is near 0.8.
    return {cell.x + cell.w * 0.1 + Real(r, 0.0, std::max(0.0, cell.w * 0.8 - w)),
            cell.y - cell.h * 0.1 - Real(r, 0.0, std::max(0.0, cell.h * 0.8 - h)), w, h};
}

// Goes round from the top left by way of the top right, each corner shifted by up to 8% of the box
// on both axes. The result is open; Block closes it and BlockSides joins neighbours.
std::vector<MapPoint> Corners(const Box& b, std::mt19937& r) {
    std::vector<MapPoint> c;
    for (auto [u, v] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
        c.push_back(b.At(u + Real(r, -0.08, 0.08), v + Real(r, -0.08, 0.08)));
    return c;
}

// A closed outline round the box's centre: n vertices at radius f(angle).
template <typename F> std::vector<MapPoint> Outline(const Box& b, int n, F radius) {
    std::vector<MapPoint> v;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * std::numbers::pi * k / n;
        const double f = radius(k, a);
        v.push_back(b.At(0.5 + 0.5 * f * std::cos(a), 0.5 + 0.5 * f * std::sin(a)));
    }
    // The repeated first vertex is what makes IsClosed recognise the outline later.
    v.push_back(v.front());
    return v;
}

// Builds the ideal strokes of a shape inside b; the unsteadiness of a pen is added later by Hand.
// The number and order of strokes matter, since Hand::Draw draws them one by one as a single
// object.
PlannedObject MakeObject(Shape shape, const Box& b, std::mt19937& r) {
    PlannedObject o;
    o.shape = shape;
    switch (shape) {
    case Shape::Block: {
        std::vector<MapPoint> c = Corners(b, r);
        c.push_back(c.front());
        o.strokes.push_back(c);
        break;
    }
    case Shape::BlockSides: {
        const std::vector<MapPoint> c = Corners(b, r);
        // The modulo joins the last corner back to the first, giving four separate strokes of two
        // points each.
        for (size_t k = 0; k < 4; ++k)
            o.strokes.push_back({c[k], c[(k + 1) % 4]});
        break;
    }
    case Shape::Field: {
        const int n = Uniform(r, 5, 7);
        // The radii are drawn before the outline is built, one per vertex, and the lambda just
        // looks them up by index.
        std::vector<double> f(static_cast<size_t>(n));
        for (double& x : f)
            x = Real(r, 0.65, 1.0);
        o.strokes.push_back(Outline(b, n, [&](int k, double) { return f[static_cast<size_t>(k)]; }));
        break;
    }
    case Shape::Round: {
        const double phase = Real(r, 0.0, 2.0 * std::numbers::pi);
        const double lobe = Real(r, 0.0, 0.08);
        o.strokes.push_back(
            Outline(b, 28, [&](int, double a) { return 1.0 - lobe + lobe * std::sin(2 * a + phase); }));
        break;
    }
    case Shape::Road: {
        const bool upright = Uniform(r, 0, 1) == 1;
        const double along = Real(r, 0.3, 0.6);
        const double bend = Real(r, -0.2, 0.2);
        // Taken from the shorter side of the box, so a long stretched road doesn't become wide.
        const double gap = Real(r, 0.1, 0.14) * std::min(b.w, b.h);
        for (int side = 0; side < 2; ++side) {
            std::vector<MapPoint> s;
            for (auto [t, d] : {std::pair{0.0, 0.0}, {0.5, bend}, {1.0, 0.0}}) {
                MapPoint p = upright ? b.At(along + d, t) : b.At(t, along + d);
                (upright ? p.x : p.y) += (upright ? gap : -gap) * side;
                s.push_back(p);
            }
            o.strokes.push_back(s);
        }
        break;
    }
    case Shape::Line: {
        const bool upright = Uniform(r, 0, 1) == 1;
        // At least two vertices, which also keeps the division by n - 1 below valid.
        const int n = Uniform(r, 2, 4);
        std::vector<MapPoint> s;
        for (int k = 0; k < n; ++k) {
            const double t = static_cast<double>(k) / (n - 1);
            const double d = Real(r, 0.1, 0.9);
            s.push_back(upright ? b.At(d, t) : b.At(t, d));
        }
        // Lines may be drawn from either end, so half of them are turned round.
        if (Uniform(r, 0, 1)) std::reverse(s.begin(), s.end());
        o.strokes.push_back(s);
        break;
    }
    case Shape::Label: {
        const MapPoint start = b.At(Real(r, 0.0, 0.4), Real(r, 0.3, 0.7));
        const int teeth = Uniform(r, 4, 7);
        // Tooth sizes are in sheet units and not fractions of the box, so writing keeps its size
        // whatever it is written on. Seven teeth of 95 make a label at most 665 wide, which may
        // run past a small box.
        const double width = Real(r, 60.0, 95.0);
        const double height = Real(r, 150.0, 230.0);
        std::vector<MapPoint> s;
        for (int k = 0; k <= teeth; ++k)
            s.push_back({start.x + k * width, start.y + (k % 2) * height});
        o.strokes.push_back(s);
        break;
    }
    case Shape::Count:
        break;
    }
    return o;
}

Shape RandomShape(std::mt19937& r) {
    // Repeated entries are weights: two in ten for BlockSides, Round and Line, one in ten for the
    // others. The upper bound of 9 below has to follow the length of this table.
    static constexpr Shape Mix[] = {Shape::Block, Shape::BlockSides, Shape::BlockSides, Shape::Field,
                                    Shape::Round, Shape::Round,      Shape::Road,       Shape::Line,
                                    Shape::Line,  Shape::Label};
    return Mix[Uniform(r, 0, 9)];
}

// Scales about from and moves that point onto to. With scale 1 it is a plain shift.
void Transform(PlannedObject& o, MapPoint from, double scale, MapPoint to) {
    for (auto& s : o.strokes)
        for (MapPoint& p : s)
            p = {to.x + (p.x - from.x) * scale, to.y + (p.y - from.y) * scale};
}

// The rectangle round the vertices of objects.
struct Bounds {
    // Starts inside out, so the first vertex added sets all four sides. Until then the width and
    // height are negative and mean nothing.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    void Add(const PlannedObject& o) {
        for (const auto& s : o.strokes)
            for (const MapPoint& p : s) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
    }
};

// The middle of the bounding box, not the mean of the vertices, so closely spaced vertices on one
// side don't pull it.
MapPoint Centre(const PlannedObject& o) {
    Bounds b;
    b.Add(o);
    return {(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2};
}

// The cell an object stands in.
int CellOf(const MapPlan& map, const PlannedObject& o) {
    const MapPoint c = Centre(o);
    // Worked out from the centre because a plan doesn't record cells. With left 1000, width 6000
    // and 4 columns, a centre at x = 4200 gives 3200 / 1500 = 2.13, so column 2. The clamp keeps
    // centres beyond the grid in its outer cells. A line stretched over several cells counts for
    // the one its middle is in.
    const int col =
        std::clamp(static_cast<int>((c.x - map.left) / (map.width / map.columns)), 0, map.columns - 1);
    const int row = std::clamp(static_cast<int>((map.top - c.y) / (map.height / map.rows)), 0, map.rows - 1);
    return row * map.columns + col;
}

// The box of an object that reaches its cell's border on a side chosen by
// side (0 east, 1 south), filling the cell across.
Box TouchingBox(const Box& cell, int side, std::mt19937& r) {
    Box b = ObjectBox(cell, r);
    if (side == 0) {
        // The left edge stays and the width grows until the right edge is the cell's.
        b.w = cell.x + cell.w - b.x;
    } else {
        b.h = b.y - (cell.y - cell.h);
    }
    return b;
}

MapPlan NewMap(std::mt19937& r, bool crowded) {
    MapPlan map;
    map.columns = Uniform(r, 3, 5);
    map.rows = Uniform(r, 3, 4);
    // One cell stays free for the object a query adds.
    const int count = Uniform(r, 6, std::min(15, map.columns * map.rows - 1));
    map.width = Real(r, 5200.0, 6500.0);
    map.height = Real(r, 4800.0, 6500.0);
    map.left = Real(r, 1000.0, Sheet - 1000.0 - map.width);
    // Negative because y falls from 0 at the top of the sheet. The ranges leave at least 1000
    // units free on each side of the grid.
    map.top = -Real(r, 1000.0, Sheet - 1000.0 - map.height);
    std::vector<int> cells(static_cast<size_t>(map.columns * map.rows));
    std::iota(cells.begin(), cells.end(), 0);
    // Objects take the shuffled cells in turn, so no cell is dealt out twice.
    std::shuffle(cells.begin(), cells.end(), r);
    static constexpr Shape First[] = {Shape::Road,  Shape::Block, Shape::Line,
                                      Shape::Round, Shape::Label, Shape::BlockSides};
    for (int k = 0; k < count; ++k) {
        // The first six are fixed so that every map has these shapes. The label comes fifth, when
        // there are already objects it can be written over.
        const Shape shape = k < 6 ? First[k] : RandomShape(r);
        const int cell = cells[static_cast<size_t>(k)];
        Box box = ObjectBox(CellBox(map, cell), r);
        if (shape == Shape::Label && !map.objects.empty() && Uniform(r, 0, 2) < 2) {
            // Written over something drawn before: across a line or road,
            // inside a region.
            const PlannedObject& host =
                map.objects[static_cast<size_t>(Uniform(r, 0, static_cast<int>(map.objects.size()) - 1))];
            // If the object picked is itself a label, the new one goes to its own cell instead.
            if (host.shape != Shape::Label) {
                Bounds b;
                b.Add(host);
                // Copied out of host before the push_back below, which may move the vector's
                // storage and leave the reference dangling.
                box = {b.minX, b.maxY, b.maxX - b.minX, b.maxY - b.minY};
                map.objects.push_back(MakeObject(shape, box, r));
                continue;
            }
        }
        if (crowded && Uniform(r, 0, 2) == 0) {
            const int column = cell % map.columns, row = cell / map.columns;
            if (shape == Shape::Line || shape == Shape::Road) {
                // On across the next one or two cells, through what stands there.
                const int reach = std::min(Uniform(r, 1, 2), map.columns - 1 - column);
                box.w += reach * map.width / map.columns;
            } else if (ExpectedType(shape) == ObjRegion) {
                // Up to the cell's border, where the region beside it may meet it.
                const int side = column + 1 < map.columns && (row + 1 >= map.rows || Uniform(r, 0, 1)) ? 0 : 1;
                box = TouchingBox(CellBox(map, cell), side, r);
            }
        }
        map.objects.push_back(MakeObject(shape, box, r));
    }
    if (crowded) {
        // Whatever reaches a cell's border meets what reaches the facing
        // border of the next cell.
        for (PlannedObject& o : map.objects) {
            if (ExpectedType(o.shape) != ObjRegion) continue;
            for (auto& s : o.strokes)
                for (MapPoint& p : s) {
                    const double cw = map.width / map.columns, ch = map.height / map.rows;
                    // Position in cells from the grid's top left, so whole numbers are grid lines.
                    const double u = (p.x - map.left) / cw, v = (map.top - p.y) / ch;
                    if (std::fabs(u - std::lround(u)) * cw < 0.02 * cw) p.x = map.left + std::lround(u) * cw;
                    if (std::fabs(v - std::lround(v)) * ch < 0.02 * ch) p.y = map.top - std::lround(v) * ch;
                }
        }
    }
    return map;
}

// The same objects in other cells of the same grid.
MapPlan Rearranged(const MapPlan& map, std::mt19937& r) {
    MapPlan out = map;
    std::vector<int> cells(static_cast<size_t>(map.columns * map.rows));
    std::iota(cells.begin(), cells.end(), 0);
    std::shuffle(cells.begin(), cells.end(), r);
    // The shuffled cells are distinct, so this needs at least as many cells as objects, which
    // NewMap ensures. Each object keeps its place within its cell. A label written over another
    // object gets a cell of its own and so parts from it. By chance an object may draw the cell it
    // already had.
    for (size_t k = 0; k < out.objects.size(); ++k) {
        const Box from = CellBox(map, CellOf(map, map.objects[k]));
        const Box to = CellBox(map, cells[k]);
        Transform(out.objects[k], {from.x, from.y}, 1.0, {to.x, to.y});
    }
    return out;
}

} // namespace

const char* ShapeName(Shape s) {
    // No default, so compilers that check switches over enums can point out a shape added without
    // a name. Count and unknown values give an empty string.
    switch (s) {
    case Shape::Block:
        return "block, one stroke";
    case Shape::BlockSides:
        return "block, four strokes";
    case Shape::Field:
        return "field, one stroke";
    case Shape::Round:
        return "roundish closed stroke";
    case Shape::Road:
        return "road, two strokes";
    case Shape::Line:
        return "line";
    case Shape::Label:
        return "label";
    case Shape::Count:
        break;
    }
    return "";
}

// The document's object type a shape should be recognised as. NewMap also uses it to tell regions
// from the rest. A new shape counts as a region until it gets a case here.
int ExpectedType(Shape s) {
    switch (s) {
    case Shape::Road:
    case Shape::Line:
        return ObjLine;
    case Shape::Label:
        return ObjText;
    default:
        return ObjRegion;
    }
}

const char* DistortionName(Distortion d) {
    switch (d) {
    case Distortion::ShiftScale:
        return "shifted and scaled";
    case Distortion::LeftOut:
        return "objects left out";
    case Distortion::Extra:
        return "one extra object";
    case Distortion::Reordered:
        return "another order";
    case Distortion::Jittered:
        return "positions jittered";
    case Distortion::Count:
        break;
    }
    return "";
}

std::vector<MapPlan> MakeMapPlans(int count, uint32_t seed, bool crowded) {
    std::mt19937 r(seed);
    std::vector<MapPlan> maps;
    for (int k = 0; k < count; ++k)
        maps.push_back(k % 5 == 4 ? Rearranged(maps.back(), r) : NewMap(r, crowded));
    return maps;
}

// Returns a changed copy and leaves map as it is. order is emptied first and filled just for
// Reordered; Hand::Draw reads an empty order as the plan's own.
MapPlan DistortMap(const MapPlan& map, Distortion d, uint32_t seed, std::vector<int>& order) {
    std::mt19937 r(seed);
    MapPlan out = map;
    order.clear();
    switch (d) {
    case Distortion::ShiftScale: {
        Bounds b;
        for (const auto& o : out.objects)
            b.Add(o);
        const double minX = b.minX, maxX = b.maxX, minY = b.minY, maxY = b.maxY;
        double scale = Uniform(r, 0, 1) ? Real(r, 0.7, 0.85) : Real(r, 1.15, 1.3);
        // Caps the size so that 300 units stay free all round, which also keeps the ranges for to
        // valid. A map 8000 wide and 6000 high drawn at 1.3 is held to 9400 / 8000 = 1.175.
        scale = std::min(scale, (Sheet - 600.0) / std::max(maxX - minX, maxY - minY));
        const double w = (maxX - minX) * scale;
        const double h = (maxY - minY) * scale;
        const MapPoint to{Real(r, 300.0, Sheet - 300.0 - w), -Real(r, 300.0, Sheet - 300.0 - h)};
        for (auto& o : out.objects)
            Transform(o, {minX, maxY}, scale, to);
        // The grid moves and scales with the objects, so CellOf and CellBox still fit the result.
        out.left = to.x + (map.left - minX) * scale;
        out.top = to.y + (map.top - maxY) * scale;
        out.width *= scale;
        out.height *= scale;
        break;
    }
    case Distortion::LeftOut: {
        // A quarter of the objects, at least 1 and at most 3: 6 objects lose 2, 15 lose 3. The
        // plan must not be empty, as the index is drawn from 0 to size - 1 and the size shrinks
        // with each erase.
        const int drop = std::clamp(static_cast<int>(std::lround(out.objects.size() / 4.0)), 1, 3);
        for (int k = 0; k < drop; ++k)
            out.objects.erase(out.objects.begin() + Uniform(r, 0, static_cast<int>(out.objects.size()) - 1));
        break;
    }
    case Distortion::Extra: {
        std::vector<bool> used(static_cast<size_t>(map.columns * map.rows), false);
        for (const auto& o : map.objects)
            used[static_cast<size_t>(CellOf(map, o))] = true;
        std::vector<int> free;
        for (size_t c = 0; c < used.size(); ++c)
            if (!used[c]) free.push_back(static_cast<int>(c));
        if (free.empty()) break;
        const int cell = free[static_cast<size_t>(Uniform(r, 0, static_cast<int>(free.size()) - 1))];
        // Somewhere among the others, not at the end of the drawing.
        const PlannedObject o = MakeObject(RandomShape(r), ObjectBox(CellBox(map, cell), r), r);
        out.objects.insert(out.objects.begin() + Uniform(r, 0, static_cast<int>(out.objects.size())), o);
        break;
    }
    case Distortion::Reordered: {
        // order[i] is the index of the object drawn as number i. The objects stay where they are
        // in the vector, so indices still match those of the original map.
        order.resize(out.objects.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), r);
        for (auto& o : out.objects) {
            if (o.shape == Shape::Label) continue; // handwriting runs left to right
            // Turns round about one stroke in three, and below half of the stroke sequences. The
            // shapes on paper stay the same; what changes is how they are drawn.
            for (auto& s : o.strokes)
                if (Uniform(r, 0, 2) == 0) std::reverse(s.begin(), s.end());
            if (o.strokes.size() > 1 && Uniform(r, 0, 1)) std::reverse(o.strokes.begin(), o.strokes.end());
        }
        break;
    }
    case Distortion::Jittered: {
        // At most 6% of the grid's longer side: 390 units for a side of 6500. Each object moves by
        // itself and changes size by up to a tenth about its centre, so neighbours shift against
        // each other.
        const double reach = 0.06 * std::max(map.width, map.height);
        for (auto& o : out.objects) {
            const MapPoint c = Centre(o);
            const double a = Real(r, 0.0, 2.0 * std::numbers::pi);
            const double d = Real(r, 0.0, reach);
            Transform(o, c, Real(r, 0.9, 1.1), {c.x + d * std::cos(a), c.y + d * std::sin(a)});
        }
        break;
    }
    case Distortion::Count:
        break;
    }
    return out;
}

// Fields not set here keep the defaults of HandStyle, as in the two styles below.
HandStyle StoredHand() {
    HandStyle h;
    h.name = "careful";
    h.crossChance = 0.3;
    return h;
}

HandStyle RoughStoredHand() {
    HandStyle h;
    h.name = "rough";
    h.step = 4.0;
    h.jitter = 2;
    h.dt = 0.009;
    h.wobble = 22.0;
    h.closeGap = 40.0;
    h.closeOver = 60.0;
    h.besideFar = 10.0;
    h.crossChance = 0.4;
    h.cornerGap = 30.0;
    h.cornerOver = 30.0;
    h.hookChance = 0.3;
    h.hook = 25.0;
    h.cornerSlowing = 3;
    return h;
}

HandStyle QueryHand() {
    HandStyle h;
    h.name = "hasty";
    h.step = 5.0;
    h.jitter = 2;
    h.dt = 0.008;
    h.wobble = 30.0;
    h.closeGap = 45.0;
    h.closeOver = 120.0;
    h.besideFar = 15.0;
    h.crossChance = 0.5;
    h.cornerGap = 35.0;
    h.cornerOver = 40.0;
    h.penSize = 4;
    return h;
}

// The path shapes and the stroke synthesiser have separate generators, and the changed seed keeps
// them from starting alike. style has been moved from by the time the body runs, so the settings
// are read from m_Style.
Hand::Hand(HandStyle style, uint32_t seed)
    : m_Style(std::move(style)), m_Random(seed), m_Synth(seed ^ 0x5bd1e995u) {
    m_Synth.step = m_Style.step;
    m_Synth.jitter = m_Style.jitter;
    m_Synth.dt = m_Style.dt;
    m_Synth.penSize = m_Style.penSize;
}

namespace {

// The path cut short by length at its end.
void CutEnd(std::vector<MapPoint>& path, double length) {
    // Drops whole pieces from the end until the rest falls within one, then shortens that. Cutting
    // 50 from a path ending in pieces of 70 and 30 removes the 30 and takes 20 off the 70. Two
    // points are kept even if length isn't used up.
    while (path.size() > 2 && length > 0) {
        const double last = Distance(path[path.size() - 2], path.back());
        if (last > length) {
            const MapPoint a = path[path.size() - 2];
            MapPoint& b = path.back();
            const double f = (last - length) / last;
            b = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
            return;
        }
        length -= last;
        path.pop_back();
    }
}

// The point length further on from the path's end, along its last piece
// (negative: back along it).
MapPoint Beyond(const std::vector<MapPoint>& path, bool atStart, double length) {
    const MapPoint end = atStart ? path.front() : path.back();
    const MapPoint before = atStart ? path[1] : path[path.size() - 2];
    // The path needs two points. The lower bound avoids dividing by zero when they coincide.
    const double d = std::max(1e-9, Distance(before, end));
    return {end.x + (end.x - before.x) / d * length, end.y + (end.y - before.y) / d * length};
}

} // namespace

// Works in a fixed order: divide the ideal path into knots, shift them, treat the closing of
// closed strokes, add hooks. ideal must hold at least one point. The result can have more points
// than the knots and need not end where the ideal does.
std::vector<MapPoint> Hand::Follow(const std::vector<MapPoint>& ideal) {
    const bool closed = IsClosed(ideal);
    // Knots every 70 units, the corners kept, each off the ideal path by a
    // slowly drifting amount.
    // Slowing down at a corner: points close together on either side of it.
    const int slow = m_Style.cornerSlowing;
    auto isCorner = [&](size_t i) {
        if (ideal.size() < 3) return false;
        // The joint of a closed stroke counts as a corner at both ends; the ends of an open one
        // don't.
        if (i == 0 || i + 1 == ideal.size()) return closed;
        const MapPoint a = ideal[i - 1], b = ideal[i], c = ideal[i + 1];
        // remainder brings the difference of headings into -pi to pi. Headings of 3.0 and -3.0
        // differ by 0.28 and not by 6. Above 0.5 radians, about 29 degrees, it is a corner; a
        // circle of 28 vertices turns 0.22 at each and has none.
        const double turn = std::fabs(std::remainder(
            std::atan2(c.y - b.y, c.x - b.x) - std::atan2(b.y - a.y, b.x - a.x), 2 * std::numbers::pi));
        return turn > 0.5;
    };
    std::vector<MapPoint> path{ideal.front()};
    for (size_t i = 1; i < ideal.size(); ++i) {
        const MapPoint a = ideal[i - 1], b = ideal[i];
        const double length = Distance(a, b);
        // A side of 200 gives 3 pieces of 66.7. The minimum of one covers repeated points.
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / 70.0)));
        for (int k = 1; k <= pieces; ++k) {
            const double f = static_cast<double>(k) / pieces;
            if (slow > 0 && k == 1 && isCorner(i - 1))
                for (int s = 1; s <= slow && 3.0 * s < length / (2 * pieces); ++s)
                    path.push_back({a.x + (b.x - a.x) * 3.0 * s / length, a.y + (b.y - a.y) * 3.0 * s / length});
            if (slow > 0 && k == pieces && isCorner(i))
                for (int s = slow; s >= 1; --s)
                    if (3.0 * s < length / (2 * pieces))
                        path.push_back(
                            {b.x - (b.x - a.x) * 3.0 * s / length, b.y - (b.y - a.y) * 3.0 * s / length});
            path.push_back({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
        }
    }
    const double w = m_Style.wobble;
    // Each offset keeps 0.85 of the last one, and this sigma makes the lasting spread w / 2: for w
    // = 22 it is 5.8 a step and 11 overall. The distribution needs a positive sigma, hence the
    // tiny stand-by; with w = 0 the clamp brings the offsets to 0.
    const double sigma = w / 2 * std::sqrt(1 - 0.85 * 0.85);
    std::normal_distribution<double> n(0.0, sigma > 0 ? sigma : 1e-9);
    double ox = Real(m_Random, -w / 2, w / 2), oy = Real(m_Random, -w / 2, w / 2);
    const double firstX = ox, firstY = oy;
    for (size_t k = 0; k < path.size(); ++k) {
        if (k > 0) {
            ox = std::clamp(0.85 * ox + n(m_Random), -w, w);
            oy = std::clamp(0.85 * oy + n(m_Random), -w, w);
        }
        // A closed stroke comes back to where it began.
        double f = 0;
        // The last five points blend towards the first offset with f = 0.2, 0.4, 0.6, 0.8 and 1,
        // so the last one falls exactly on the first and the gap or overlap below is measured from
        // a closed outline.
        if (closed && path.size() > 6 && k + 5 >= path.size()) f = 1.0 - (path.size() - 1 - k) / 5.0;
        path[k].x += ox * (1 - f) + firstX * f;
        path[k].y += oy * (1 - f) + firstY * f;
    }
    if (closed) {
        // Positive leaves a gap of that length, negative draws past the start. With closeGap 45
        // and closeOver 120, about 27% of the strokes stay open.
        const double e = Real(m_Random, -m_Style.closeOver, m_Style.closeGap);
        if (e > 0) {
            CutEnd(path, e);
        } else {
            // Past the start along its first pieces: beside them, a little
            // off, or across them from one side to the other.
            const double over = -e;
            const bool across = Real(m_Random, 0.0, 1.0) < m_Style.crossChance;
            const double off = Real(m_Random, 3.0, std::max(3.0, m_Style.besideFar)) * (Uniform(m_Random, 0, 1) ? 1 : -1);
            // The loop adds to the path it reads, so it stops at the old size and copies a and b
            // before push_back can move them.
            const size_t drawn = path.size();
            double done = 0;
            for (size_t k = 1; k < drawn && done < over; ++k) {
                const MapPoint a = path[k - 1], b = path[k];
                const double piece = std::max(Distance(a, b), 1e-9);
                const double f = std::min(1.0, (over - done) / piece);
                done += f * piece;
                // over is above 0 here, since otherwise the loop wouldn't have been entered. For
                // an overrun of 100 over pieces of 70, t is 0.7 and then 1, and a crossing tail
                // goes from -0.4 * off to -off.
                const double t = done / over; // 0 at the start, 1 at the tail's end
                const double o = across ? off * (1.0 - 2.0 * t) : off;
                const MapPoint n{-(b.y - a.y) / piece, (b.x - a.x) / piece};
                path.push_back({a.x + (b.x - a.x) * f + n.x * o, a.y + (b.y - a.y) * f + n.y * o});
            }
        }
    }
    // Hooks: the pen lands or lifts with a short flick sharply back.
    if (m_Style.hook > 0 && path.size() > 3) {
        for (const bool atStart : {true, false}) {
            if (Real(m_Random, 0.0, 1.0) >= m_Style.hookChance) continue;
            const MapPoint end = atStart ? path.front() : path.back();
            const MapPoint before = atStart ? path[1] : path[path.size() - 2];
            // The direction back into the stroke, turned 0.3 to 0.8 radians to either side, so the
            // tip lies beside the stroke and makes a sharp turn.
            const double back = std::atan2(before.y - end.y, before.x - end.x) +
                                (Uniform(m_Random, 0, 1) ? 1 : -1) * Real(m_Random, 0.3, 0.8);
            const double length = Real(m_Random, 0.3, 1.0) * m_Style.hook;
            const MapPoint tip{end.x + length * std::cos(back), end.y + length * std::sin(back)};
            if (atStart)
                path.insert(path.begin(), tip);
            else
                path.push_back(tip);
        }
    }
    return path;
}

std::vector<CSObject*> Hand::Draw(CPendrixDoc& doc, const MapPlan& map, const std::vector<int>& order) {
    std::vector<int> sequence = order;
    if (sequence.empty()) {
        sequence.resize(map.objects.size());
        std::iota(sequence.begin(), sequence.end(), 0);
    }
    // Indexed by object and not by drawing order, so drawn[k] belongs to map.objects[k] in a
    // reordered drawing too. Objects missing from order stay null.
    std::vector<CSObject*> drawn(map.objects.size(), nullptr);
    for (int k : sequence) {
        const PlannedObject& o = map.objects[static_cast<size_t>(k)];
        const auto stroke = [&](size_t s) {
            std::vector<MapPoint> ideal = o.strokes[s];
            // A negative length stops short by up to cornerGap, a positive one overshoots by up to
            // cornerOver. Both ends are found from the planned side before it is replaced.
            if (o.shape == Shape::BlockSides && ideal.size() == 2) {
                // Each side stops short of its corners or runs past them.
                const MapPoint a =
                    Beyond(ideal, true, Real(m_Random, -m_Style.cornerGap, m_Style.cornerOver));
                const MapPoint b =
                    Beyond(ideal, false, Real(m_Random, -m_Style.cornerGap, m_Style.cornerOver));
                ideal = {a, b};
            }
            std::vector<CPoint> points;
            // Rounded to whole units and held 5 units inside the sheet, as wobble, hooks and
            // stretched objects can lead beyond the plan.
            for (const MapPoint& p : Follow(ideal))
                points.push_back(
                    CPoint(static_cast<int>(std::lround(std::clamp(p.x, 5.0, Sheet - 5.0))),
                           static_cast<int>(std::lround(std::clamp(p.y, -(Sheet - 5.0), -5.0)))));
            return m_Synth.Polyline(points);
        };
        drawn[static_cast<size_t>(k)] =
            DrawObjectStrokes(doc, m_Synth, o.strokes.size(), o.shape == Shape::Label, stroke,
                              [this] { m_Synth.PauseWithinObject(); });
    }
    return drawn;
}
