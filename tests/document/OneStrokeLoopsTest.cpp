// A closed shape drawn in one stroke is a region when the pen comes back to
// its start: when the stroke crosses its own beginning, when its tail runs
// on beside the start or straight on past it within the snap distance, or
// when it stops short within it. A stroke that never comes back near its
// start keeps its reading. The shapes (HandShapes::ClosedInOneStroke) are
// drawn through the pen-up sequence, read after the pen-up and again after
// Update Objects, and measured against the drawn shape through GEOS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "geometry/Region.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "recognition/StrokeSegmentation.h"
#include "support/DocTestSupport.h"
#include "support/GeosOracle.h"
#include "support/HandShapes.h"
#include "support/PenFixture.h"
#include "support/SketchPen.h"

namespace {

using HandShapes::LoopEnd;

class Geos : public GeosContext {
public:
    Geom Line(const std::vector<CPoint>& points) const {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_Ctx, static_cast<unsigned>(points.size()), 2);
        for (unsigned i = 0; i < points.size(); ++i)
            GEOSCoordSeq_setXY_r(m_Ctx, seq, i, points[i].x, points[i].y);
        return Wrap(GEOSGeom_createLineString_r(m_Ctx, seq));
    }
    // The area a stroke encloses: the faces of its line, noded where it
    // crosses itself.
    Geom Enclosed(const std::vector<CPoint>& stroke) const { return Faces(Line(stroke).get()); }
};

double DistanceToEdge(CPoint p, CPoint a, CPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
    const double t =
        squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// How near the last quarter of the stroke comes to its first point.
double ComesBackTo(const std::vector<CPoint>& stroke) {
    double length = 0;
    for (size_t k = 1; k < stroke.size(); ++k)
        length += std::hypot(stroke[k].x - stroke[k - 1].x, stroke[k].y - stroke[k - 1].y);
    double along = 0, nearest = 1e300;
    for (size_t k = 1; k < stroke.size(); ++k) {
        along += std::hypot(stroke[k].x - stroke[k - 1].x, stroke[k].y - stroke[k - 1].y);
        if (along >= 0.75 * length)
            nearest = std::min(nearest, DistanceToEdge(stroke.front(), stroke[k - 1], stroke[k]));
    }
    return nearest;
}

struct Reading {
    int type = -1;
    double cover = 0;  // share of the drawn shape inside the outline
    double within = 0; // share of the outline inside the drawn shape
};

Reading Read(const Geos& geos, const CSObject& o, const GEOSGeometry* shape) {
    Reading r;
    r.type = o.m_Type;
    if (o.m_Type != ObjRegion || o.m_Regions.empty()) return r;
    std::vector<CPoint> ring;
    for (const PPoint& p : o.m_Regions.front().m_PointList)
        ring.push_back(p.Pt());
    if (ring.size() < 3) return r;
    const GeosContext::Geom outline = geos.RingFaces(ring);
    const double common = geos.CommonArea(outline.get(), shape);
    r.cover = common / geos.Area(shape);
    r.within = geos.Area(outline.get()) > 0 ? common / geos.Area(outline.get()) : 0;
    return r;
}

// Recorded strokes: a rectangle whose end crosses the first edge 86 units
// past the start (the thinning at the pen-up leaves the two edges side by
// side, 0.4 units apart, without the crossing), and a circle swept through
// 380 degrees whose tail runs 3 to 15 units beside its start. Each is a
// region of the area the stroke encloses, after its pen-up (the next
// stroke far off, or the assessment of the last object) and after Update
// Objects, at the snap distances 25 and 50.
TEST(OneStrokeLoops, RecordedLoopsThatRunOnPastTheirStartAreRegions) {
    struct Case {
        const char* file;
        double area; // what the stroke encloses
    } cases[] = {
        {"closing/loop-crossing-its-start.txt", 6531770},
        {"closing/circle-tail-beside-its-start.txt", 2.8e5},
    };
    for (const Case& c : cases)
        for (const double snap : {25.0, 50.0}) {
            SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(snap));
            ScopedFixedClock clock;
            ScopedAppFolder folder;
            GetPendrixApp().Settings().StartEndSnapDist = snap;
            ScopedMessageCapture messages;
            CPendrixDoc doc;
            FakeViews views;
            doc.AttachViews(&views);
            const std::vector<CStroke> strokes = LoadPenFixture(c.file);
            ASSERT_FALSE(strokes.empty());
            ASSERT_TRUE(doc.Editor().PenUp(strokes.front()).accepted);
            CSObject* loop = doc.Sketch().CurrentObject();
            ASSERT_NE(loop, nullptr);
            for (size_t k = 1; k < strokes.size(); ++k)
                ASSERT_TRUE(doc.Editor().PenUp(strokes[k]).accepted);
            if (strokes.size() == 1) doc.AssessObject(loop, loop->m_Type);
            ASSERT_TRUE(doc.Sketch().IsInList(loop));
            for (int pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE(pass == 0 ? "pen-up" : "Update Objects");
                EXPECT_EQ(loop->m_Type, ObjRegion);
                ASSERT_FALSE(loop->m_Regions.empty());
                EXPECT_NEAR(loop->m_Regions.front().GetArea() / c.area, 1.0, 0.05);
                doc.OnUpdateAllObjects();
            }
            EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
            doc.AttachViews(nullptr);
        }
}

// What came of the loops of a run.
struct Tally {
    int loops = 0, closing = 0, away = 0, below = 0;
    uint64_t awayReadings = 1469598103934665603ull; // FNV-1a of the away loops' types
};

// Draws the loops of the seeds, each into a document of its own, and
// expects every loop whose stroke encloses the shape, and every one that
// comes back to within the snap distance of its start (with a margin for
// the thinning at the pen-up), to be a region of at least 0.9 of the drawn
// shape either way, after the pen-up and after Update Objects; no box.
Tally DrawLoops(uint32_t first, uint32_t count) {
    ScopedFixedClock clock;
    ScopedAppFolder folder;
    const Geos geos;
    const double snap = GetSnapDistance();
    Tally tally;
    for (uint32_t seed = first; seed < first + count; ++seed) {
        std::mt19937 rng(seed);
        const HandShapes::OneStrokeLoop loop = HandShapes::ClosedInOneStroke(rng, {5000, -5000});
        const std::string name = "seed " + std::to_string(seed) + ": " + loop.what;
        ScopedMessageCapture messages;
        CPendrixDoc doc;
        FakeViews views;
        doc.AttachViews(&views);
        SketchPen pen(doc, seed);
        pen.synth.jitter = 1;
        pen.synth.step = 5;
        std::vector<CPoint> drawn;
        CSObject* object = pen.Draw([&](StrokeSynth& s, CSize) {
            CStroke stroke = s.Polyline(loop.stroke);
            for (const PPoint& p : stroke.m_PointList)
                drawn.push_back(p.Pt());
            return std::vector<CStroke>{stroke};
        });
        pen.Finish();
        if (!object || doc.Sketch().GetObjectCount() != 1) {
            ADD_FAILURE() << name << ": not one object";
            doc.AttachViews(nullptr);
            continue;
        }
        const GeosContext::Geom shape = geos.RingFaces(loop.outline);
        const GeosContext::Geom enclosed = geos.Enclosed(drawn);
        const bool crosses = geos.CommonArea(enclosed.get(), shape.get()) >= 0.9 * geos.Area(shape.get());
        const double back = std::min(ComesBackTo(drawn), std::hypot(drawn.back().x - drawn.front().x,
                                                                    drawn.back().y - drawn.front().y));
        const bool closing = crosses || back <= snap - 6;
        const bool away = !crosses && back > snap + 6;
        const Reading penUp = Read(geos, *object, shape.get());
        doc.OnUpdateAllObjects();
        const Reading updated = Read(geos, *object, shape.get());
        ++tally.loops;
        for (const Reading& r : {penUp, updated}) {
            if (closing) {
                ++tally.closing;
                const bool good = r.type == ObjRegion && r.cover >= 0.9 && r.within >= 0.9;
                if (!good) ++tally.below;
                EXPECT_TRUE(good) << name << (crosses ? ", crosses" : "") << ", back " << back << ": type "
                                  << r.type << ", cover " << r.cover << ", within " << r.within;
            } else if (away) {
                ++tally.away;
                tally.awayReadings =
                    (tally.awayReadings ^ static_cast<uint64_t>(r.type + 2)) * 1099511628211ull;
            }
        }
        EXPECT_TRUE(messages.Texts().empty()) << name << ": " << messages.Texts().front();
        doc.AttachViews(nullptr);
    }
    std::printf("%d loops: %d closing readings (%d below 0.9), %d away readings, away digest %llu\n",
                tally.loops, tally.closing, tally.below, tally.away,
                static_cast<unsigned long long>(tally.awayReadings));
    return tally;
}

TEST(OneStrokeLoops, CloseWhereTheyComeBackToTheirStart) {
    const Tally t = DrawLoops(1, 40);
    EXPECT_GT(t.closing, 40);
    EXPECT_GT(t.away, 6);
    // The away loops keep the readings they had before strokes were closed
    // beside their start.
    EXPECT_EQ(t.awayReadings, 17853042840518589343ull);
}

// The long run: 1,000 loops. Minutes under the address sanitizer, so the
// optimised builds run it (with the three-stroke loops in
// tests/CMakeLists.txt).
TEST(OneStrokeLoops, DISABLED_ThousandsCloseWhereTheyComeBackToTheirStart) {
    const Tally t = DrawLoops(1000, 1000);
    EXPECT_GT(t.closing, 1200);
    EXPECT_EQ(t.awayReadings, 2827075593203931027ull);
}

} // namespace
