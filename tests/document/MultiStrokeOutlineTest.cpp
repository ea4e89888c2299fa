// The outline of a region drawn in two, three or four strokes goes all the
// way round, whatever the joins do (MultiStrokeLoops: joins that overshoot
// by up to 150 units, that stop up to 40 short, that overlap the next
// stroke): the traced outline, after the pen-up and again after Update
// Objects, against the drawn loop through GEOS.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "document/PendrixDoc.h"
#include "geometry/Region.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/GeosOracle.h"
#include "support/MultiStrokeLoops.h"
#include "support/SketchPen.h"

namespace {

using MultiStrokeLoops::Mix;

class Geos : public GeosContext {
public:
    // The area the object's segments enclose: the faces of their lines,
    // noded where they cross.
    Geom Enclosed(const std::vector<CSegment>& segments) const {
        std::vector<GEOSGeometry*> lines;
        for (const CSegment& seg : segments) {
            if (seg.m_PointList.size() < 2) continue;
            GEOSCoordSequence* seq =
                GEOSCoordSeq_create_r(m_Ctx, static_cast<unsigned>(seg.m_PointList.size()), 2);
            unsigned i = 0;
            for (const PPoint& p : seg.m_PointList)
                GEOSCoordSeq_setXY_r(m_Ctx, seq, i++, p.X, p.Y);
            lines.push_back(GEOSGeom_createLineString_r(m_Ctx, seq));
        }
        Geom all = Wrap(GEOSGeom_createCollection_r(m_Ctx, GEOS_MULTILINESTRING, lines.data(),
                                                    static_cast<unsigned>(lines.size())));
        return Faces(all.get());
    }
};

// How one shape came out at one reading.
struct Reading {
    int type = -1;
    double cover = 0;    // share of the drawn loop inside the outline
    double within = 0;   // share of the outline inside the drawn loop
    bool closes = false; // the segments enclose 0.9 of the drawn loop
};

struct Drawn {
    bool oneObject = false;
    Reading penUp, updated;
    std::vector<std::string> messages;
};

Reading Read(const Geos& geos, const CSObject& o, const GEOSGeometry* loop) {
    Reading r;
    r.type = o.m_Type;
    if (!o.m_Segments.empty()) {
        const GeosContext::Geom enclosed = geos.Enclosed(o.m_Segments);
        r.closes = geos.CommonArea(enclosed.get(), loop) >= 0.9 * geos.Area(loop);
    }
    if (o.m_Regions.empty()) return r;
    std::vector<CPoint> ring;
    for (const PPoint& p : o.m_Regions.front().m_PointList)
        ring.push_back(p.Pt());
    if (ring.size() < 3) return r;
    if (ring.front() != ring.back()) ring.push_back(ring.front());
    const GeosContext::Geom outline = geos.RingFaces(ring);
    const double common = geos.CommonArea(outline.get(), loop);
    r.cover = common / geos.Area(loop);
    r.within = geos.Area(outline.get()) > 0 ? common / geos.Area(outline.get()) : 0;
    return r;
}

Drawn DrawAndRead(const Geos& geos, const MultiStrokeLoops::Shape& shape, uint32_t seed) {
    Drawn d;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    doc.AttachViews(&views);
    SketchPen pen(doc, seed);
    pen.synth.jitter = 2;
    CSObject* region = pen.Draw([&](StrokeSynth& s, CSize) {
        std::vector<CStroke> out;
        for (const auto& p : shape.strokes) {
            out.push_back(s.Polyline(p));
            s.Pause(0.25);
        }
        return out;
    });
    pen.Finish();
    d.oneObject = region && doc.Sketch().GetObjectCount() == 1 &&
                  region->GetStrokeCount() == static_cast<int>(shape.strokes.size());
    if (d.oneObject) {
        const GeosContext::Geom loop = geos.RingFaces(shape.outline);
        d.penUp = Read(geos, *region, loop.get());
        doc.OnUpdateAllObjects();
        d.updated = Read(geos, *region, loop.get());
    }
    d.messages = messages.Texts();
    doc.AttachViews(nullptr);
    return d;
}

struct Drawing {
    uint32_t seed;
    Mix mix;
    int most = 4; // strokes at the most
};

// count shapes of each mix from seed first on, of up to most strokes.
std::vector<Drawing> DrawingsFrom(uint32_t first, int count, int most = 4) {
    std::vector<Drawing> run;
    for (const Mix mix : {Mix::Any, Mix::LongOvershoots, Mix::Overlaps})
        for (uint32_t seed = first; seed < first + static_cast<uint32_t>(count); ++seed)
            run.push_back({seed, mix, most});
    return run;
}

// Draws the shapes and expects every
// outline a region all the way round: at most one reading in a thousand
// below 0.9 of the drawn loop either way, and none a line where the
// object's segments enclose the loop (where a gap at a join is beyond what
// the segmentation closes, the loop stays open and counts among the
// readings below). No box.
void ExpectOutlinesGoAllTheWayRound(const std::vector<Drawing>& drawings) {
    ScopedFixedClock clock;
    ScopedAppFolder folder;
    const Geos geos;
    int readings = 0, below = 0, open = 0;
    for (const auto& [seed, mix, most] : drawings) {
        const MultiStrokeLoops::Shape shape = MultiStrokeLoops::Draw(seed, mix, most);
        const std::string name =
            "seed " + std::to_string(seed) + ", mix " + std::to_string(int(mix)) + ": " + shape.what;
        const Drawn d = DrawAndRead(geos, shape, seed);
        ASSERT_TRUE(d.oneObject) << name;
        EXPECT_TRUE(d.messages.empty()) << name << ": " << d.messages.front();
        for (const Reading& r : {d.penUp, d.updated}) {
            ++readings;
            if (r.closes) {
                EXPECT_EQ(r.type, ObjRegion) << name;
            } else {
                ++open;
            }
            if (r.type == ObjRegion && r.cover >= 0.9 && r.within >= 0.9) continue;
            ++below;
            std::printf("%s: type %d, cover %.3f, within %.3f%s\n", name.c_str(), r.type, r.cover, r.within,
                        r.closes ? "" : ", left open");
        }
    }
    std::printf("%d readings: %d below 0.9, %d left open\n", readings, below, open);
    EXPECT_LE(below * 1000, readings) << below << " of " << readings << " below 0.9";
}

TEST(MultiStrokeOutlines, GoAllTheWayRound) {
    // Shapes whose outline once went wrong: the walk doubled back along the
    // whole loop past a small loop where the stroke ends cross (a line), a
    // chord cut a corner off (a crossing put into the wrong place of the
    // stroke), and the outline went round the sliver between two strokes
    // that overlap at a join, cutting the shape away (lines). Then a run of
    // others.
    std::vector<Drawing> drawings{{1144, Mix::Any},    {1258, Mix::LongOvershoots}, {1443, Mix::Any, 6},
                                  {2298, Mix::Any, 6}, {1731, Mix::Overlaps, 6},    {2162, Mix::Overlaps, 6}};
    for (const Drawing& d : DrawingsFrom(0, 40))
        drawings.push_back(d);
    ExpectOutlinesGoAllTheWayRound(drawings);
}

// The long run: several thousand shapes. Minutes under the address
// sanitizer, so the optimised builds run it (a test of its own in
// tests/CMakeLists.txt).
TEST(MultiStrokeOutlines, DISABLED_ThousandsGoAllTheWayRound) {
    std::vector<Drawing> drawings = DrawingsFrom(1000, 1500);
    // And shapes of up to six strokes.
    for (const Drawing& d : DrawingsFrom(3000, 500, 6))
        drawings.push_back(d);
    ExpectOutlinesGoAllTheWayRound(drawings);
}

} // namespace
