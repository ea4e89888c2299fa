#include "support/SketchPen.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "recognition/SketchObject.h"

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
    const int detect = app.AutoDetectText;
    if (m_DetectNext) app.AutoDetectText = 1;
    const bool accepted = m_Doc.FinishStroke(stroke).accepted;
    app.AutoDetectText = detect;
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
        object = m_Doc.m_pCurrentObject;
    }
    if (!taken) object = nullptr;
    if (object && shift != CSize(0, 0)) {
        if (!object->MoveBy(CPoint(-shift.cx, -shift.cy), &m_Doc, 0)) object = nullptr;
        if (object) {
            object->UpdateGeometry();
            m_Doc.UpdateSketchExtent();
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

void SketchPen::Finish() {
    CSObject* last = m_Doc.m_pCurrentObject;
    if (!last || !last->m_NeedsAssessment) return;
    CPendrixApp& app = GetPendrixApp();
    const int detect = app.AutoDetectText;
    if (m_DetectNext) app.AutoDetectText = 1;
    m_Doc.AssessObject(last, last->m_Type);
    last->m_NeedsAssessment = 0;
    app.AutoDetectText = detect;
    m_DetectNext = false;
}

void PenDocument::Prepare(CSObject* a, CSObject* b) {
    for (const auto& o : doc.m_ObjectList)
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

CSObject* DrawObjectStrokes(CPendrixDoc& doc, StrokeSynth& synth, size_t count, bool text,
                            const std::function<CStroke(size_t)>& stroke,
                            const std::function<void()>& between) {
    const int mode = doc.m_DrawingMode;
    if (text) doc.m_DrawingMode = ModeWrite;
    for (size_t k = 0; k < count; ++k) {
        if (k > 0) between();
        doc.FinishStroke(stroke(k));
    }
    CSObject* object = doc.m_pCurrentObject;
    doc.m_DrawingMode = mode;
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
    auto finish = [&doc](const CStroke& stroke) { doc.FinishStroke(stroke); };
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
        const int before = doc.m_DrawingMode;
        doc.m_DrawingMode = ModeWrite;
        finish(s.ZigZag({x, y - size / 2}, 4, std::max(4, size / 40), std::max(20, size / 8)));
        doc.m_DrawingMode = before;
        break;
    }
    case SketchKind::Count:
        break;
    }
    s.PauseBetweenObjects();
}

void DrawSketch(CPendrixDoc& doc, StrokeSynth& synth, int count) {
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
    const int cell = std::min(doc.m_DocSize.cx, doc.m_DocSize.cy) / columns;
    for (int k = 0; k < count; ++k)
        DrawSketchObject(doc, synth, k, CPoint((k % columns) * cell, -(k / columns) * cell), cell);
}
