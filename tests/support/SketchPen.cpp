#include "support/SketchPen.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "recognition/SketchObject.h"
#include "support/HandShapes.h"

namespace {

// Far enough off for the stroke analyser to see nothing drawn before.
CSize ApartShift(CPoint near) {
    return CSize(near.x < 5000 ? 5000 : -5000, 0);
}

std::vector<CPoint> Shifted(std::vector<CPoint> points, CSize d) {
    for (CPoint& p : points)
        p += d;
    return points;
}

} // namespace

SketchPen::SketchPen(CPendrixDoc& doc, uint32_t seed) : synth(seed), m_Doc(doc) {
    synth.jitter = 0;
}

bool SketchPen::FinishStroke(const CStroke& stroke) {
    // The object drawn before is assessed when this stroke begins another;
    // that is when handwriting is recognised.
    CPendrixApp& app = GetPendrixApp();
    const int detect = app.Settings().AutoDetectText;
    if (m_DetectNext) app.Settings().AutoDetectText = 1;
    const bool accepted = m_Doc.Editor().PenUp(stroke).accepted;
    app.Settings().AutoDetectText = detect;
    return accepted;
}

CSObject* SketchPen::Draw(const std::function<std::vector<CStroke>(StrokeSynth&, CSize)>& strokes,
                          CSize apart) {
    const CSize shift = apart + CSize(0, -stack * m_Drawn++);
    const std::vector<CStroke> drawn = strokes(synth, shift);
    CSObject* object = nullptr;
    bool first = true;
    bool taken = false;
    for (const CStroke& s : drawn) {
        taken = FinishStroke(s) || taken;
        if (first) {
            m_DetectNext = false;
            first = false;
        }
        object = m_Doc.Sketch().CurrentObject();
    }
    if (!taken) object = nullptr;
    if (object && shift != CSize(0, 0)) {
        if (!object->MoveBy(CPoint(-shift.cx, -shift.cy), &m_Doc.Sketch(), m_Doc.GetActiveView(), 0))
            object = nullptr;
        if (object) {
            object->UpdateGeometry();
            m_Doc.Sketch().UpdateSketchExtent();
        }
    }
    synth.PauseBetweenObjects();
    return object;
}

CSObject* SketchPen::Rect(CPoint tl, CPoint br, bool apart) {
    return Draw([=](StrokeSynth& s, CSize d) { return std::vector<CStroke>{s.Rectangle(tl + d, br + d)}; },
                apart ? ApartShift(tl) : CSize(0, 0));
}

CSObject* SketchPen::Circle(CPoint centre, int radius, bool apart) {
    return Draw([=](StrokeSynth& s, CSize d) { return std::vector<CStroke>{s.Circle(centre + d, radius)}; },
                apart ? ApartShift(centre) : CSize(0, 0));
}

CSObject* SketchPen::Line(const std::vector<CPoint>& vertices, bool apart) {
    return Draw(
        [=](StrokeSynth& s, CSize d) { return std::vector<CStroke>{s.Polyline(Shifted(vertices, d))}; },
        apart ? ApartShift(vertices.front()) : CSize(0, 0));
}

CSObject* SketchPen::Road(CPoint from, CPoint to, int width) {
    return Draw([=](StrokeSynth& s, CSize d) {
        // The second stroke runs beside the first, offset across the road.
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double length = std::max(1.0, std::hypot(dx, dy));
        const CSize across(static_cast<int>(std::lround(-dy / length * width)),
                           static_cast<int>(std::lround(dx / length * width)));
        std::vector<CStroke> out;
        out.push_back(s.Line(from + d, to + d));
        s.Pause(0.3);
        out.push_back(s.Line(from + d + across, to + d + across));
        return out;
    });
}

CSObject* SketchPen::Text(CPoint at, int letters) {
    CSObject* text = Draw([=](StrokeSynth& s, CSize d) {
        std::vector<CStroke> out;
        for (int k = 0; k < letters; ++k) {
            out.push_back(s.ZigZag(at + d + CSize(90 * k, 0), 4, 15, 80));
            s.Pause(0.3);
        }
        return out;
    });
    m_DetectNext = true;
    return text;
}

CSObject* SketchPen::Write(const std::vector<std::vector<CPoint>>& strokes) {
    const int mode = m_Doc.Editor().Mode();
    m_Doc.Editor().SetMode(ModeWrite);
    CSObject* text = Draw([&](StrokeSynth& s, CSize) {
        std::vector<CStroke> out;
        for (const auto& part : strokes) {
            out.push_back(s.Polyline(part));
            s.PauseWithinObject();
        }
        return out;
    });
    m_Doc.Editor().SetMode(mode);
    return text;
}

void SketchPen::Finish() {
    CSObject* last = m_Doc.Sketch().CurrentObject();
    if (!last || !last->m_NeedsAssessment) return;
    CPendrixApp& app = GetPendrixApp();
    const int detect = app.Settings().AutoDetectText;
    if (m_DetectNext) app.Settings().AutoDetectText = 1;
    m_Doc.AssessObject(last, last->m_Type);
    last->m_NeedsAssessment = 0;
    app.Settings().AutoDetectText = detect;
    m_DetectNext = false;
}

void PenDocument::Prepare(CSObject* a, CSObject* b) {
    for (const auto& o : doc.Sketch().Objects())
        if (o->m_NeedsAssessment) {
            doc.AssessObject(o.get(), o->m_Type);
            o->m_NeedsAssessment = 0;
        }
    a->InsertKernelIntersections();
    b->InsertKernelIntersections();
    a->InsertIntersectionsWith(b);
    for (CSObject* o : {a, b}) {
        o->RecalcArea();
        o->RecalcLength();
    }
}

void DrawMixedSketch(SketchPen& sketch, int count, uint32_t seed) {
    std::mt19937 random(seed);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(count * 0.8))));
    const int cell = std::min(1400, 9400 / columns);
    int drawn = 0;
    for (int k = 0; drawn < count; ++k) {
        const int x = 300 + cell * (k % columns);
        const int y = -300 - cell * (k / columns);
        const int size = pick(cell * 4 / 10, cell * 6 / 10);
        const int left = count - drawn;
        // Ten kinds in turn, started at a seeded place of the cycle.
        switch ((k + static_cast<int>(seed)) % 10) {
        case 0:
        case 5:
            sketch.Rect({x, y}, {x + size, y - size * 3 / 4});
            ++drawn;
            break;
        case 1:
            sketch.Circle({x + size / 2, y - size / 2}, size / 2);
            ++drawn;
            break;
        case 2:
            sketch.Line({{x, y - pick(0, size)}, {x + size, y - pick(0, size)}});
            ++drawn;
            break;
        case 3:
            sketch.Road({x, y - size / 3}, {x + size, y - size / 2}, std::max(40, size / 8));
            ++drawn;
            break;
        case 4:
            // A rectangle with a circle over its right edge.
            sketch.Rect({x, y}, {x + size * 2 / 3, y - size * 2 / 3});
            ++drawn;
            if (left > 1) {
                sketch.Circle({x + size * 2 / 3, y - size / 3}, size / 4);
                ++drawn;
            }
            break;
        case 6:
            // A rectangle and a line running through it.
            sketch.Rect({x + size / 5, y}, {x + size * 4 / 5, y - size * 3 / 5});
            ++drawn;
            if (left > 1) {
                sketch.Line({{x, y - size * 3 / 10}, {x + size, y - size * 3 / 10 - pick(-20, 20)}});
                ++drawn;
            }
            break;
        case 7:
            if (left > 1) {
                sketch.Text({x, y - size / 2}, pick(3, 5));
                ++drawn;
            } else {
                sketch.Rect({x, y}, {x + size, y - size / 2});
                ++drawn;
            }
            break;
        case 8:
            // A bent line, both bends turning the same way.
            sketch.Line({{x, y}, {x + size / 2, y - size / 5}, {x + size, y - size}});
            ++drawn;
            break;
        case 9:
            // A large square with a small one inside it.
            sketch.Rect({x, y}, {x + size, y - size});
            ++drawn;
            if (left > 1) {
                sketch.Rect({x + size / 3, y - size / 3}, {x + size * 2 / 3, y - size * 2 / 3});
                ++drawn;
            }
            break;
        }
    }
    sketch.Finish();
}

void DrawMapOrMixedSketch(SketchPen& sketch, int count, int seed) {
    if (seed % 2)
        DrawMap(sketch, count, static_cast<uint32_t>(seed));
    else
        DrawMixedSketch(sketch, count, static_cast<uint32_t>(seed));
    sketch.Finish();
}

void DrawMap(SketchPen& sketch, int count, uint32_t seed) {
    std::mt19937 random(seed);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // One cell of the area per object, in a seeded order.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
    const int cell = 9400 / columns;
    std::vector<int> cells(static_cast<size_t>(columns * columns));
    for (size_t k = 0; k < cells.size(); ++k)
        cells[k] = static_cast<int>(k);
    std::shuffle(cells.begin(), cells.end(), random);
    for (int k = 0; k < count; ++k) {
        const int c = cells[static_cast<size_t>(k)];
        const int x = 300 + cell * (c % columns) + pick(0, cell / 5);
        const int y = -300 - cell * (c / columns) - pick(0, cell / 5);
        const int size = pick(cell * 5 / 10, cell * 7 / 10);
        const bool last = k + 1 == count;
        switch (pick(0, 19)) {
        case 0:
        case 1: {
            // A road over two to four blocks, across or down the map.
            const int reach = cell * pick(2, 4);
            const int width = std::max(40, cell / 10);
            if (pick(0, 1))
                sketch.Road({x, y - size / 2}, {std::min(9700, x + reach), y - size / 2 - pick(-cell / 4, cell / 4)},
                            width);
            else
                sketch.Road({x + size / 2, y}, {x + size / 2 + pick(-cell / 4, cell / 4), std::max(-9700, y - reach)},
                            width);
            break;
        }
        case 2:
        case 3:
        case 4: {
            // A path or a stream with two or three bends.
            std::vector<CPoint> vertices{{x, y - pick(0, size)}};
            const int bends = pick(2, 3);
            for (int b = 1; b <= bends; ++b)
                vertices.push_back({x + size * b / bends, y - pick(0, size)});
            sketch.Line(vertices);
            break;
        }
        case 5:
        case 6:
            sketch.Circle({x + size / 2, y - size / 2}, size / 2);
            break;
        case 7:
        case 8:
        case 9:
            if (!last) {
                sketch.Text({x, y - size / 3}, pick(3, 6));
                break;
            }
            [[fallthrough]];
        default:
            // A block, wide or tall.
            sketch.Rect({x, y}, {x + size * pick(6, 10) / 10, y - size * pick(6, 10) / 10});
            break;
        }
    }
    sketch.Finish();
}

namespace {

// A pen stop at p: the point repeated, or the pen wobbling a unit about it.
void PenStop(std::mt19937& r, CPoint p, std::vector<CPoint>& out) {
    out.push_back(p);
    const int n = HandShapes::Int(r, 1, 4);
    for (int k = 0; k < n; ++k) {
        if (HandShapes::Int(r, 0, 1)) {
            // Drawn one after the other, y first, so every compiler draws the same wobble.
            const int dy = HandShapes::Int(r, -1, 1);
            const int dx = HandShapes::Int(r, -1, 1);
            out.push_back(p + CSize(dx, dy));
        }
        out.push_back(p);
    }
}

// The points with pen stops at the ends and now and then between.
std::vector<CPoint> WithPenStops(std::mt19937& r, const std::vector<CPoint>& pts) {
    std::vector<CPoint> out;
    for (size_t k = 0; k < pts.size(); ++k) {
        if (k == 0 || k + 1 == pts.size() || HandShapes::Int(r, 0, 15) == 0)
            PenStop(r, pts[k], out);
        else
            out.push_back(pts[k]);
    }
    return out;
}

// A short hook at the end of a line: a few units on, then sharply back.
void Hook(std::mt19937& r, std::vector<CPoint>& pts) {
    if (pts.size() < 2) return;
    const CPoint a = pts[pts.size() - 2], b = pts.back();
    const double turn = HandShapes::Real(r, 2.3, 3.1);
    const double side = HandShapes::Int(r, 0, 1) ? 1 : -1;
    const double heading = std::atan2(b.y - a.y, b.x - a.x) + turn * side;
    const double len = HandShapes::Real(r, 6, 30);
    pts.push_back(HandShapes::Round(b.x + len * std::cos(heading), b.y + len * std::sin(heading)));
}

// Splits a closed loop into three strokes, each beginning where the one
// before ended.
std::vector<std::vector<CPoint>> InThree(const std::vector<CPoint>& loop) {
    const size_t n = loop.size();
    const size_t a = n / 3, b = 2 * n / 3;
    return {std::vector<CPoint>(loop.begin(), loop.begin() + static_cast<long>(a) + 1),
            std::vector<CPoint>(loop.begin() + static_cast<long>(a), loop.begin() + static_cast<long>(b) + 1),
            std::vector<CPoint>(loop.begin() + static_cast<long>(b), loop.end())};
}

// The loop's close changed: run on past the start along the loop, or stop
// short of it.
std::vector<CPoint> LooseClose(std::mt19937& r, std::vector<CPoint> loop) {
    const int how = HandShapes::Int(r, 0, 3);
    if (how == 1 && loop.size() > 6) {
        const size_t on = static_cast<size_t>(HandShapes::Int(r, 1, 3));
        for (size_t k = 1; k <= on; ++k)
        {
            const int dy = HandShapes::Int(r, -4, 4);
            const int dx = HandShapes::Int(r, -4, 4);
            loop.push_back(loop[k] + CSize(dx, dy));
        }
    } else if (how == 2 && loop.size() > 8) {
        loop.resize(loop.size() - static_cast<size_t>(HandShapes::Int(r, 1, 2)));
    }
    return loop;
}

std::vector<CPoint> Clipped(std::vector<CPoint> pts) {
    for (CPoint& p : pts)
        p = CPoint(std::clamp(p.x, 10, 9990), std::clamp(p.y, -9990, -10));
    return pts;
}

} // namespace

namespace {

using HandShapes::Int;
using HandShapes::Real;

// One object of the strokes, each a polyline kept on the sheet, drawn with
// short pauses between them.
void DrawParts(SketchPen& pen, std::mt19937& rng, const std::vector<std::vector<CPoint>>& strokes) {
    pen.Draw([&](StrokeSynth& s, CSize) {
        std::vector<CStroke> out;
        for (const auto& part : strokes) {
            out.push_back(s.Polyline(Clipped(part)));
            s.Pause(Real(rng, 0.15, 0.35));
        }
        return out;
    });
}

// One object of DrawHandMap at a seeded place; drawn collects the points of
// the regions.
void DrawHandObject(SketchPen& pen, std::mt19937& rng, std::vector<CPoint>& drawn) {
    auto draw = [&](const std::vector<std::vector<CPoint>>& strokes) { DrawParts(pen, rng, strokes); };
    const int y = Int(rng, -9400, -600);
    const int x = Int(rng, 600, 9400);
    const CPoint at(x, y);
    const int kind = Int(rng, 0, 19);
    if (kind <= 6) {
        // A region; tiny now and then.
        const double radius = kind == 6 ? Real(rng, 12, 45) : Real(rng, 60, 600);
        std::vector<CPoint> loop = HandShapes::Loop(rng, at, radius);
        if (Int(rng, 0, 2) == 0) loop = LooseClose(rng, loop);
        if (Int(rng, 0, 1)) loop = WithPenStops(rng, loop);
        drawn.insert(drawn.end(), loop.begin(), loop.end());
        const bool three = Int(rng, 0, 3) == 0 && loop.size() >= 9;
        draw(three ? InThree(loop) : std::vector<std::vector<CPoint>>{loop});
    } else if (kind == 7) {
        // A region with a yard drawn inside it at once.
        const double radius = Real(rng, 150, 600);
        std::vector<CPoint> outer = HandShapes::Loop(rng, at, radius);
        std::vector<CPoint> inner = HandShapes::Loop(rng, at, radius * Real(rng, 0.2, 0.5));
        drawn.insert(drawn.end(), outer.begin(), outer.end());
        draw({outer, inner});
    } else if (kind <= 10) {
        // A line or a path, tiny now and then, with hooks and pen stops;
        // started on something drawn before now and then.
        const CPoint from = !drawn.empty() && Int(rng, 0, 2) == 0
                                ? drawn[static_cast<size_t>(Int(rng, 0, static_cast<int>(drawn.size()) - 1))]
                                : at;
        const double length = kind == 10 ? Real(rng, 15, 60) : Real(rng, 150, 2500);
        std::vector<CPoint> line = HandShapes::Line(rng, from, Real(rng, 0, 2 * M_PI), length);
        if (Int(rng, 0, 2) == 0) Hook(rng, line);
        if (Int(rng, 0, 3) == 0) std::reverse(line.begin(), line.end());
        if (Int(rng, 0, 2) == 0) Hook(rng, line);
        if (Int(rng, 0, 1)) line = WithPenStops(rng, line);
        if (kind == 10 && Int(rng, 0, 1)) {
            // Two tiny strokes: a small cross.
            // Drawn one after the other, last argument first, so every
            // compiler draws the same cross.
            const double crossLength = Real(rng, 15, 60);
            const double crossAngle = Real(rng, 0, 2 * M_PI);
            const int crossY = Int(rng, -20, 20);
            const int crossX = Int(rng, -20, 20);
            const std::vector<CPoint> other =
                HandShapes::Line(rng, at + CSize(crossX, crossY), crossAngle, crossLength);
            draw({line, other});
        } else {
            draw({line});
        }
    } else if (kind <= 14) {
        // A road: two strokes side by side, narrowing or widening, the
        // second shorter or longer than the first, drawn either way.
        const double sideLength = Real(rng, 200, 2500);
        const double sideAngle = Real(rng, 0, 2 * M_PI);
        std::vector<CPoint> side = HandShapes::Line(rng, at, sideAngle, sideLength);
        const double w0 = Real(rng, 60, 320), w1 = Int(rng, 0, 1) ? w0 : Real(rng, 60, 320);
        const double dx = side.back().x - side.front().x, dy = side.back().y - side.front().y;
        const double len = std::max(1.0, std::hypot(dx, dy));
        const size_t n = side.size();
        const size_t first = Int(rng, 0, 2) == 0 ? static_cast<size_t>(Int(rng, 0, static_cast<int>(n) / 3)) : 0;
        const size_t last = Int(rng, 0, 2) == 0 ? n - static_cast<size_t>(Int(rng, 0, static_cast<int>(n) / 3)) : n;
        std::vector<CPoint> other;
        for (size_t j = first; j < last; ++j) {
            const double f = n > 1 ? static_cast<double>(j) / (n - 1) : 0;
            const double width = w0 + (w1 - w0) * f;
            // Drawn one after the other, y first, so every compiler draws the same road.
            const double offY = Real(rng, -3, 3);
            const double offX = Real(rng, -3, 3);
            other.push_back(HandShapes::Round(side[j].x - dy / len * width + offX,
                                              side[j].y + dx / len * width + offY));
        }
        if (other.size() < 2) other = {side.front() + CSize(0, 100), side.back() + CSize(0, 100)};
        if (Int(rng, 0, 1)) std::reverse(other.begin(), other.end());
        if (Int(rng, 0, 3) == 0) Hook(rng, side);
        if (Int(rng, 0, 1)) side = WithPenStops(rng, side);
        draw({side, other});
    } else {
        pen.Text(at, Int(rng, 2, 5));
    }
}

} // namespace

void DrawHandMap(SketchPen& pen, int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<CPoint> drawn; // points of the regions drawn so far
    for (int k = 0; k < count; ++k)
        DrawHandObject(pen, rng, drawn);
    pen.Finish();
}

namespace {

// A loop in parts strokes, each beginning where the one before ended; at
// each join the stroke runs on by up to 150 units (straight on or along
// the loop) or stops up to 40 short.
std::vector<std::vector<CPoint>> InParts(std::mt19937& r, const std::vector<CPoint>& loop, int parts) {
    const size_t n = loop.size();
    std::vector<std::vector<CPoint>> out;
    for (int p = 0; p < parts; ++p) {
        const size_t from = n * static_cast<size_t>(p) / static_cast<size_t>(parts);
        const size_t to = p + 1 == parts ? n - 1 : n * static_cast<size_t>(p + 1) / static_cast<size_t>(parts);
        std::vector<CPoint> part(loop.begin() + static_cast<long>(from), loop.begin() + static_cast<long>(to) + 1);
        if (part.size() < 2) continue;
        const int how = Int(r, 0, 2);
        const double by = how == 2 ? Real(r, 0, 40) : Real(r, 0, 150);
        if (how == 0) {
            // Straight on past the join.
            const CPoint a = part[part.size() - 2], b = part.back();
            const double dx = b.x - a.x, dy = b.y - a.y, l = std::max(1.0, std::hypot(dx, dy));
            part.push_back(HandShapes::Round(b.x + dx / l * by, b.y + dy / l * by));
        } else if (how == 1) {
            // On along the loop, a little outside it.
            double run = 0;
            for (size_t k = to + 1; k < to + n && run < by; ++k) {
                const CPoint q = loop[k % (n - 1)];
                run += std::hypot(double(q.x - part.back().x), double(q.y - part.back().y));
                // Drawn one after the other, y first, so every compiler draws the same stroke.
                const int dy = Int(r, -3, 3);
                const int dx = Int(r, -3, 3);
                part.push_back(q + CSize(dx, dy));
            }
        } else {
            // Short of the join: back along the stroke by that much.
            double left = by;
            while (part.size() > 2 && left > 0) {
                const CPoint a = part[part.size() - 2], b = part.back();
                const double l = std::hypot(double(b.x - a.x), double(b.y - a.y));
                if (l > left) {
                    part.back() = HandShapes::Round(b.x + (a.x - b.x) * left / l, b.y + (a.y - b.y) * left / l);
                    break;
                }
                left -= l;
                part.pop_back();
            }
        }
        out.push_back(part);
    }
    return out;
}

// Handwritten letters of a label from at to the right: zig-zags of four to
// six vertices, now and then the dot of an i over one of them.
std::vector<std::vector<CPoint>> Letters(std::mt19937& r, CPoint at) {
    const int letters = Int(r, 2, 6);
    const int height = Int(r, 30, 90);
    const int width = height * Int(r, 6, 9) / 10;
    std::vector<std::vector<CPoint>> out;
    for (int k = 0; k < letters; ++k) {
        const int space = Int(r, 5, 25);
        const int lift = Int(r, -5, 5);
        const CPoint origin = at + CSize(k * (width + space), lift);
        const int vertices = Int(r, 4, 6);
        std::vector<CPoint> letter;
        for (int v = 0; v < vertices; ++v) {
            const int dy = (v % 2 ? height : 0) + Int(r, -4, 4);
            const int dx = width * v / (vertices - 1) + Int(r, -3, 3);
            letter.push_back(origin + CSize(dx, dy));
        }
        out.push_back(letter);
        if (Int(r, 0, 5) == 0) {
            const CPoint dot = origin + CSize(width / 2, height + Int(r, 12, 30));
            const int dy = Int(r, 6, 9);
            const int dx = Int(r, 6, 9);
            out.push_back({dot, dot + CSize(dx, dy)});
        }
    }
    return out;
}

// A dot as a hand puts it down: two points 6 to 9 units apart each way.
std::vector<CPoint> Dot(std::mt19937& r, CPoint at) {
    // Drawn one after the other, so every compiler draws the same dot.
    const int dy = Int(r, 6, 9);
    const int sy = Int(r, 0, 1) ? 1 : -1;
    const int dx = Int(r, 6, 9);
    const int sx = Int(r, 0, 1) ? 1 : -1;
    return {at, at + CSize(dx * sx, dy * sy)};
}

// A line that runs out and back close beside itself, gap units apart: a
// hairpin, or a zig-zag whose legs meet at sharp corners.
std::vector<CPoint> RunningBack(std::mt19937& r, CPoint at) {
    if (Int(r, 0, 1)) {
        const double gap = Real(r, 6, 40);
        const double heading = Real(r, 0, 2 * M_PI);
        std::vector<CPoint> out = HandShapes::Line(r, at, heading, Real(r, 200, 1500));
        const double dx = out.back().x - out.front().x, dy = out.back().y - out.front().y;
        const double l = std::max(1.0, std::hypot(dx, dy));
        for (size_t k = out.size(); k-- > 0;) {
            const int jy = Int(r, -1, 1);
            const int jx = Int(r, -1, 1);
            out.push_back(HandShapes::Round(out[k].x - dy / l * gap + jx, out[k].y + dx / l * gap + jy));
        }
        return out;
    }
    const int teeth = Int(r, 3, 8);
    const int spacing = Int(r, 8, 30), height = Int(r, 100, 400);
    std::vector<CPoint> out;
    for (int k = 0; k <= teeth; ++k) {
        const int jx = Int(r, -2, 2);
        const int jy = Int(r, -3, 3);
        out.push_back(at + CSize(k * spacing + jx, (k % 2 ? height : 0) + jy));
    }
    return out;
}

} // namespace

void DrawWideHandMap(SketchPen& pen, int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<CPoint> drawn;   // points of the regions drawn so far
    std::vector<CPoint> centres; // centres of the regions drawn in parts
    for (int k = 0; k < count; ++k) {
        const int kind = Int(rng, 0, 11);
        const int x = Int(rng, 600, 9400);
        const int y = Int(rng, -9400, -600);
        const CPoint at(x, y);
        if (kind <= 4) {
            DrawHandObject(pen, rng, drawn);
        } else if (kind <= 6) {
            // Dots and the other tiny input about them.
            switch (Int(rng, 0, 6)) {
            case 0:
            case 1:
                DrawParts(pen, rng, {Dot(rng, at)});
                break;
            case 2:
                DrawParts(pen, rng, {{at}});
                break;
            case 3:
                DrawParts(pen, rng, {{at}, {at}});
                break;
            case 4:
                DrawParts(pen, rng, {{at, at + CSize(1, 0)}});
                break;
            case 5:
                DrawParts(pen, rng, {Dot(rng, centres.empty() ? at : centres[static_cast<size_t>(
                                                                      Int(rng, 0, static_cast<int>(centres.size()) - 1))])});
                break;
            default: {
                DrawParts(pen, rng, {Dot(rng, at)});
                const int cy = Int(rng, -300, 300);
                const int cx = Int(rng, -300, 300);
                const CPoint centre = at + CSize(cx, cy);
                const std::vector<CPoint> loop = HandShapes::Loop(rng, centre, Real(rng, 80, 400));
                drawn.insert(drawn.end(), loop.begin(), loop.end());
                centres.push_back(centre);
                DrawParts(pen, rng, InThree(loop));
                break;
            }
            }
        } else if (kind == 7) {
            // A label beside what was drawn last.
            pen.Write(Letters(rng, at));
        } else if (kind <= 9) {
            const std::vector<CPoint> loop = HandShapes::Loop(rng, at, Real(rng, 60, 600));
            drawn.insert(drawn.end(), loop.begin(), loop.end());
            centres.push_back(at);
            DrawParts(pen, rng, InParts(rng, loop, Int(rng, 2, 4)));
        } else {
            DrawParts(pen, rng, {RunningBack(rng, at)});
        }
    }
    pen.Finish();
}

CSObject* DrawObjectStrokes(CPendrixDoc& doc, StrokeSynth& synth, size_t count, bool text,
                            const std::function<CStroke(size_t)>& stroke,
                            const std::function<void()>& between) {
    const int mode = doc.Editor().Mode();
    if (text) doc.Editor().SetMode(ModeWrite);
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) between();
        doc.Editor().PenUp(stroke(k));
    }
    CSObject* object = doc.Sketch().CurrentObject();
    doc.Editor().SetMode(mode);
    synth.PauseBetweenObjects();
    return object;
}

SketchKind SketchKindOf(int k) {
    return static_cast<SketchKind>(k % static_cast<int>(SketchKind::Count));
}

void DrawSketchObject(CPendrixDoc& doc, StrokeSynth& s, int k, CPoint origin, int cell) {
    const int m = cell / 8;
    const int size = cell * 5 / 8;
    const int x = origin.x + m;
    const int y = origin.y - m;
    auto finish = [&doc](const CStroke& stroke) { doc.Editor().PenUp(stroke); };
    switch (SketchKindOf(k)) {
    case SketchKind::Rectangle:
        finish(s.Rectangle({x, y}, {x + size, y - size * 2 / 3}));
        break;
    case SketchKind::Circle:
        finish(s.Circle({x + size / 2, y - size / 2}, size / 2));
        break;
    case SketchKind::Line:
        finish(s.Line({x, y}, {x + size, y - size / 3}));
        break;
    case SketchKind::Road:
        finish(s.Line({x, y - size / 3}, {x + size, y - size / 3}));
        s.Pause(0.3);
        finish(s.Line({x, y - size / 3 - size / 8}, {x + size, y - size / 3 - size / 8}));
        break;
    case SketchKind::Hatch:
        for (int i = 0; i < 5; ++i) {
            finish(s.Line({x + size * i / 10, y - size / 2}, {x + size * i / 10 + size / 5, y - size / 4}));
            s.Pause(0.3);
        }
        break;
    case SketchKind::Polyline:
        finish(s.Polyline(
            {{x, y}, {x + size / 2, y - size / 4}, {x + size / 3, y - size}, {x + size, y - size}}));
        break;
    case SketchKind::Text: {
        const int before = doc.Editor().Mode();
        doc.Editor().SetMode(ModeWrite);
        finish(s.ZigZag({x, y - size / 2}, 4, std::max(4, size / 40), std::max(20, size / 8)));
        doc.Editor().SetMode(before);
        break;
    }
    case SketchKind::Count:
        break;
    }
    s.PauseBetweenObjects();
}

void DrawSketch(CPendrixDoc& doc, StrokeSynth& synth, int count) {
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
    const int cell = std::min(doc.Sketch().DocSize().cx, doc.Sketch().DocSize().cy) / columns;
    for (int k = 0; k < count; ++k)
        DrawSketchObject(doc, synth, k, CPoint((k % columns) * cell, -(k / columns) * cell), cell);
}
