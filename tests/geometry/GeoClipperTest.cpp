// The flat clipper against the polygon library it stands in for: on a seeded
// table of outlines (tiles over blobs, blocks sharing edges and corners,
// blobs with shared crossings, outlines crossing themselves or repeating
// points), exact and moved as the retries move them, in both orders, the
// parts must be CGeoPolygon::Intersect's to the last bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/GeoClipper.h"
#include "geometry/GeoPolygon.h"
#include "geometry/Region.h"
#include "support/ClipShapes.h"

namespace {

CGeoOutline OutlineOf(const CGeoPolygon& p) {
    CGeoOutline o;
    for (const auto& v : p.GetVertices().Items())
        o.AddVertex(v->X, v->Y);
    return o;
}

void Fill(CGeoPolygon& p, const std::vector<CGeoPoint>& points) {
    for (const CGeoPoint& v : points)
        p.AddVertex(v.X, v.Y);
}

// Where the two results part, empty when they agree bit for bit.
std::string Differences(const CGeoClipper& got, CGeoPointList<CGeoPolygon>& want) {
    std::ostringstream out;
    out.precision(17);
    if (got.GetCount() != want.GetCount()) {
        out << got.GetCount() << " parts for " << want.GetCount();
        return out.str();
    }
    for (int i = 0; i < got.GetCount(); ++i) {
        const auto part = got.GetPart(i);
        CGeoPointList<CGeoPoint>& vertices = want.GoTo(i)->GetVertices();
        if (static_cast<int>(part.size()) != vertices.GetCount()) {
            out << "part " << i << ": " << part.size() << " vertices for " << vertices.GetCount();
            continue;
        }
        for (int k = 0; k < vertices.GetCount(); ++k) {
            const CGeoPoint& v = *vertices.GoTo(k);
            if (std::bit_cast<uint64_t>(part[k].X) != std::bit_cast<uint64_t>(v.X) ||
                std::bit_cast<uint64_t>(part[k].Y) != std::bit_cast<uint64_t>(v.Y))
                out << " part " << i << " vertex " << k << " (" << part[k].X << ", " << part[k].Y << ") for ("
                    << v.X << ", " << v.Y << ")";
        }
    }
    return out.str();
}

// Counts of what the table went through, so that it is known to reach the
// cases it is there for.
struct Reached {
    int compared = 0, withParts = 0, severalParts = 0;
};

void ExpectSameIntersection(CGeoPolygon& a, CGeoPolygon& b, CGeoClipper& clipper, Reached& reached,
                            const std::string& what) {
    CGeoPointList<CGeoPolygon> want;
    a.Intersect(b, want);
    clipper.Intersect(OutlineOf(a), OutlineOf(b));
    EXPECT_EQ(Differences(clipper, want), "") << what;
    ++reached.compared;
    if (want.GetCount() > 0) ++reached.withParts;
    if (want.GetCount() > 1) ++reached.severalParts;
}

TEST(GeoClipper, IntersectsAsThePolygonLibraryDoes) {
    // One clipper for the whole table: what one clipping leaves in its
    // storage must not reach the next.
    CGeoClipper clipper;
    Reached reached;
    for (uint32_t seed : {11u, 12u}) {
        int k = 0;
        for (auto& [x, y] : clip_shapes::RegionPairs(seed, 120)) {
            ++k;
            // Exact, the first moved, the second moved, both moved.
            for (int jitter = 0; jitter < 4; ++jitter) {
                CGeoPolygon a, b;
                x.BuildPolygon(&a, jitter & 1);
                y.BuildPolygon(&b, jitter & 2);
                const std::string what = "seed " + std::to_string(seed) + " pair " + std::to_string(k) +
                                         " jitter " + std::to_string(jitter);
                ExpectSameIntersection(a, b, clipper, reached, what);
                ExpectSameIntersection(b, a, clipper, reached, what + " swapped");
            }
        }
    }
    EXPECT_EQ(reached.compared, 2 * 360 * 8);
    EXPECT_GT(reached.withParts, 2000);
    EXPECT_GT(reached.severalParts, 50);
}

TEST(GeoClipper, DegenerateOutlines) {
    const std::vector<CGeoPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const std::vector<CGeoPoint> reversed{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
    struct Case {
        const char* name;
        std::vector<CGeoPoint> a, b;
    } cases[] = {
        {"empty", square, {}},
        {"empty first", {}, square},
        {"one vertex", square, {{5, 5}}},
        {"two vertices across", square, {{-5, 5}, {15, 5}}},
        {"the same square", square, square},
        {"the same square the other way round", square, reversed},
        {"inside", square, {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}}},
        {"sharing an edge", square, {{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}}},
        {"sharing a corner", square, {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}},
        {"along part of an edge", square, {{3, 10}, {7, 10}, {7, 20}, {3, 20}, {3, 10}}},
        {"repeated vertices", square, {{5, 5}, {5, 5}, {15, 5}, {15, 15}, {15, 15}, {5, 15}, {5, 5}}},
        {"crossing itself", square, {{-5, -5}, {15, 15}, {15, -5}, {-5, 15}, {-5, -5}}},
        {"not closed", square, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}},
        {"flat", square, {{-5, 5}, {15, 5}, {-5, 5}}},
        {"through corners", square, {{-10, 0}, {0, -10}, {20, 10}, {10, 20}, {-10, 0}}},
    };
    CGeoClipper clipper;
    Reached reached;
    for (const Case& c : cases) {
        CGeoPolygon a, b;
        Fill(a, c.a);
        Fill(b, c.b);
        ExpectSameIntersection(a, b, clipper, reached, c.name);
        ExpectSameIntersection(b, a, clipper, reached, std::string(c.name) + " swapped");
    }
}

TEST(GeoOutline, BoxAndOrientationAsThePolygonHasThem) {
    CGeoOutline o;
    EXPECT_EQ(o.GetBoxMin().X, 3.4e37);
    EXPECT_EQ(o.GetBoxMax().Y, -3.4e37);
    for (const CGeoPoint& p : std::vector<CGeoPoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})
        o.AddVertex(p.X, p.Y);
    // Signed area -100 under the library's convention.
    EXPECT_EQ(o.GetOrientation(), 2);
    EXPECT_EQ(o.GetBoxMin().X, 0);
    EXPECT_EQ(o.GetBoxMax().Y, 10);
    ASSERT_EQ(o.GetEdgeBoxes().size(), 4u);
    EXPECT_EQ(o.GetEdgeBoxes()[1].A.X, 10);
    EXPECT_EQ(o.GetEdgeBoxes()[1].B.Y, 10);
    o.Clear();
    for (const CGeoPoint& p : std::vector<CGeoPoint>{{0, 0}, {0, 10}, {10, 10}, {0, 0}})
        o.AddVertex(p.X, p.Y);
    EXPECT_EQ(o.GetOrientation(), 1);
    EXPECT_EQ(o.GetEdgeBoxes().size(), 3u);
    EXPECT_EQ(o.GetBoxMax().X, 10);
}

} // namespace
