// Ordinary drawing shows no error box: maps of 25 to 200 objects drawn as a
// hand draws them (wobbling strokes, regions closed in one stroke or in
// three, roads of two strokes, lines crossing regions, labels), processed
// with Update Objects and Update Relations, and the boxes counted by text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/Region.h"
#include "recognition/SketchObject.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/HandShapes.h"
#include "support/SketchPen.h"

namespace {

// The boxes ordinary drawing must never show (texts as they begin and end).
const char* const DrawingFaults[][2] = {
    {"Error in: double GetDirection(", "Found twice the same point in line!"},
    {"Error in: DoIntersection()", "No Elements in List"},
    {"Error in: CheckKernels()", "We get something weird back from GetIntersection Angle"},
    {"Error in: CSObject::IsInsideOutline()", "No outline present!"},
};

bool IsFault(const std::string& text, const char* const (&fault)[2]) {
    const std::string head = fault[0], tail = fault[1];
    return text.rfind(head, 0) == 0 && text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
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

// A drawn map of count objects anywhere on the sheet: regions of every
// size, lines and roads across them, labels.
void DrawHandMap(SketchPen& pen, std::mt19937& rng, int count) {
    using HandShapes::Int;
    using HandShapes::Real;
    for (int k = 0; k < count; ++k) {
        const CPoint at(Int(rng, 600, 9400), Int(rng, -9400, -600));
        const int kind = Int(rng, 0, 9);
        if (kind <= 3) {
            const std::vector<CPoint> loop = HandShapes::Loop(rng, at, Real(rng, 60, 600));
            const bool three = Int(rng, 0, 3) == 0;
            pen.Draw([&](StrokeSynth& s, CSize) {
                std::vector<CStroke> out;
                for (const auto& part : three ? InThree(loop) : std::vector<std::vector<CPoint>>{loop}) {
                    out.push_back(s.Polyline(part));
                    s.Pause(0.25);
                }
                return out;
            });
        } else if (kind <= 6) {
            pen.Draw([&](StrokeSynth& s, CSize) {
                return std::vector<CStroke>{
                    s.Polyline(HandShapes::Line(rng, at, Real(rng, 0, 2 * M_PI), Real(rng, 150, 2500)))};
            });
        } else if (kind <= 8) {
            // Two strokes side by side, 60 to 220 units apart.
            const std::vector<CPoint> side = HandShapes::Line(rng, at, Real(rng, 0, 2 * M_PI), Real(rng, 300, 2500));
            const double width = Real(rng, 60, 220);
            const double dx = side.back().x - side.front().x, dy = side.back().y - side.front().y;
            const double len = std::max(1.0, std::hypot(dx, dy));
            std::vector<CPoint> other;
            for (const CPoint& p : side) {
                // Drawn one after the other, y first, so every compiler draws the same road.
                const double offY = Real(rng, -3, 3);
                const double offX = Real(rng, -3, 3);
                other.push_back(HandShapes::Round(p.x - dy / len * width + offX, p.y + dx / len * width + offY));
            }
            if (Int(rng, 0, 1)) std::reverse(other.begin(), other.end());
            pen.Draw([&](StrokeSynth& s, CSize) {
                std::vector<CStroke> out{s.Polyline(side)};
                s.Pause(0.3);
                out.push_back(s.Polyline(other));
                return out;
            });
        } else {
            pen.Text(at, Int(rng, 2, 5));
        }
    }
    pen.Finish();
}

// Draws and processes maps of count objects, sizes drawn between least and
// most, and expects none of the faults' boxes.
void ExpectNoFaultBoxes(int maps, int least, int most) {
    ScopedFixedClock clock;
    ScopedAppFolder folder;
    std::map<std::string, int> shown;
    int unclosed = 0;
    std::mt19937 sizes(3606);
    for (int map = 0; map < maps; ++map) {
        // Mostly small and middle-sized maps, a few large ones.
        const double u = HandShapes::Real(sizes, 0, 1);
        const int count = least + static_cast<int>((most - least) * u * u * u);
        ScopedMessageCapture messages;
        CPendrixDoc doc;
        FakeViews views;
        doc.AttachViews(&views);
        SketchPen pen(doc, 100 + static_cast<uint32_t>(map));
        pen.synth.jitter = 2;
        std::mt19937 rng(7000 + static_cast<uint32_t>(map));
        DrawHandMap(pen, rng, count);
        doc.OnUpdateAllObjects();
        // Every region is closed: its last point repeats its first.
        for (const auto& o : doc.m_ObjectList)
            for (const CSRegion& r : o->m_Regions)
                if (r.m_PointList.size() > 2 && r.m_PointList.front().Pt() != r.m_PointList.back().Pt())
                    ++unclosed;
        doc.OnUpdateAllRelations();
        for (const std::string& t : messages.Texts())
            ++shown[t];
        doc.AttachViews(nullptr);
    }
    for (const auto& fault : DrawingFaults) {
        int n = 0;
        for (const auto& [text, count] : shown)
            if (IsFault(text, fault)) n += count;
        EXPECT_EQ(n, 0) << fault[1];
    }
    EXPECT_EQ(unclosed, 0);
}

TEST(DrawnMapMessages, OrdinaryMapsShowNoErrorBox) {
    ExpectNoFaultBoxes(6, 25, 45);
}

// The long run: 30 maps of 25 to 200 objects (several minutes under the
// sanitizers; run with --gtest_also_run_disabled_tests).
TEST(DrawnMapMessages, DISABLED_ThirtyMapsOf25To200Objects) {
    ExpectNoFaultBoxes(30, 25, 200);
}

} // namespace
