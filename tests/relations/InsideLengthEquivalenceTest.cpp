// The length of one object's outline inside another and the length that
// runs within the meet distance of it, as the topology asks them of every
// crossing pair, against the edge-by-edge form that asks the other object's
// least distance for every sample. The pair form gathers the other object's
// edges once and measures only those near a sample; both must give the same
// bits on pen-drawn sketches, with the crossings of Process Relations
// inserted.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/PointList.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

namespace {

struct Lengths {
    double inside = 0.0;
    double meet = 0.0;
};

// CSObject::GetInsideLength(other) one edge at a time.
Lengths EdgeByEdge(CSObject& object, CSObject& other) {
    Lengths total;
    if (!IsRectIntersect(object.m_Rect, other.m_Rect) || !object.HasElements()) return total;
    auto element = [&](const CSElement& e) {
        const PPointList& points = e.m_PointList;
        double inside = 0.0, meet = 0.0;
        if (points.size() >= 2)
            for (auto it = std::next(points.begin()); it != points.end(); ++it) {
                const CPoint p = std::prev(it)->Pt(), q = it->Pt();
                if (p == q) continue;
                double m = 0.0;
                inside += other.GetInsideLength(p, q, m);
                meet += m;
            }
        total.inside += inside;
        total.meet += meet;
    };
    if (object.m_Type == ObjRegion)
        for (const CSRegion& r : object.m_Regions)
            element(r);
    else
        for (const CSLine& k : object.m_Kernels)
            element(k);
    return total;
}

std::string Bits(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

TEST(InsideLengthEquivalence, ThePairFormIsTheEdgeByEdgeOne) {
    // The clipping's retries move vertices alike under a fixed clock.
    ScopedFixedClock clock;
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    GetSettings().m_SaveOnExit = 0;
    struct Sketch {
        bool map;
        int objects;
        uint32_t seed;
    };
    int compared = 0, meeting = 0;
    for (const Sketch& s : {Sketch{false, 100, 3}, Sketch{true, 100, 4}, Sketch{true, 100, 3}}) {
        SCOPED_TRACE(testing::Message() << (s.map ? "map " : "mixed ") << s.objects << " seed " << s.seed);
        auto doc = std::make_unique<CPendrixDoc>();
        SketchPen sketch(*doc, 17 + s.seed);
        sketch.synth.jitter = 1;
        if (s.map)
            DrawMap(sketch, s.objects, s.seed);
        else
            DrawMixedSketch(sketch, s.objects, s.seed);
        doc->OnUpdateAllObjects();
        doc->NumberObjects();
        doc->Network().ClearRelations();
        doc->Network().CollectObjectPairs();
        doc->Network().InsertAllIntersections();
        for (const auto& a : doc->Sketch().Objects())
            for (const auto& b : doc->Sketch().Objects()) {
                if (a == b || !IsRectIntersect(a->m_Rect, b->m_Rect)) continue;
                const Lengths want = EdgeByEdge(*a, *b);
                double meet = -1.0;
                const double inside = a->GetInsideLength(b.get(), meet);
                ASSERT_EQ(Bits(inside), Bits(want.inside)) << a->m_ID << " in " << b->m_ID;
                ASSERT_EQ(Bits(meet), Bits(want.meet)) << a->m_ID << " near " << b->m_ID;
                ++compared;
                if (want.meet > 0) ++meeting;
            }
    }
    // Enough pairs, and pairs that do run along each other, were compared.
    EXPECT_GT(compared, 100);
    EXPECT_GT(meeting, 20);
}

} // namespace
