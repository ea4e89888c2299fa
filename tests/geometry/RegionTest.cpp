/*
 * Checks how CSRegion measures its outline, answers containment questions, draws itself, survives
 * copying and clips other regions and lines. The fixture restores application defaults and freezes
 * the clock around each test, because the jitter used when building polygons is seeded from the
 * time. Outlines enter through MakeRegion, which fills the point list directly and then refreshes
 * the separate point array that filled drawing reads. Results are read back as plain points, areas
 * or recorded canvas calls and compared with literal values. Area and orientation are cached in
 * the region, so several tests depend on whether they were computed before or after a change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "geometry/GeoPolygon.h"
#include "geometry/Line.h"
#include "geometry/PointList.h"
#include "geometry/Region.h"
#include "geometry/Segment.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

// Readable failure output.
static void PrintTo(const CPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

using Op = RecordingCanvas::Op;
using Pts = std::vector<CPoint>;

// The application settings and the fixed clock outlive a single test, so the fixture sets both up
// before the body and undoes both afterwards. Tests that build jittered polygons rely on this to
// get the same coordinates in each run.
class RegionTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetPendrixApp().RestoreApplicationDefaults();
        // The jitter is seeded from the clock: a fixed reading repeats it.
        UtcTime t;
        // The date itself carries no meaning for the tests. What counts is that the reading stays
        // the same for the whole test, so that two jittered builds can be compared value by value.
        t.year = 2026;
        t.month = 3;
        t.day = 14;
        t.hour = 15;
        t.minute = 9;
        t.second = 26;
        Clock::SetFixedUtc(t);
    }
    void TearDown() override {
        // Passing nullopt lifts the fixed reading. GoogleTest runs TearDown even after a failed
        // ASSERT, so a test that stops early does not leave the clock frozen for the next one.
        Clock::SetFixedUtc(std::nullopt);
        GetPendrixApp().RestoreApplicationDefaults();
    }
};

// Builds a region, segment or line by pushing points straight into m_PointList. That bypasses the
// element's own methods, so nothing derived from the points is refreshed here; regions should go
// through MakeRegion instead. Every point gets the same flag, 0 unless the caller passes one.
template <class T> T MakeElement(const Pts& pts, int32_t flag = 0) {
    T e;
    for (const CPoint& p : pts) {
        PPoint q;
        q.X = p.x;
        q.Y = p.y;
        q.Flag = flag;
        e.m_PointList.push_back(q);
    }
    return e;
}
// The default PF_LINETO flag makes Draw connect the points with lines; with flag 0 it would move
// to them instead. UpdatePointArray has to follow the filling of the list, since DrawFilled reads
// the array and would otherwise not see these points.
CSRegion MakeRegion(const Pts& pts, int32_t flag = PF_LINETO) {
    CSRegion r = MakeElement<CSRegion>(pts, flag);
    r.UpdatePointArray();
    return r;
}

// Drops flags, pen sizes and times, so comparisons made through it cover coordinates and their
// order alone.
Pts PointsOf(const CSElement& e) {
    Pts v;
    for (const PPoint& p : e.m_PointList)
        v.push_back(p.Pt());
    return v;
}

// Closed square from (x0, y0) to (x1, y1), listed with positive signed area.
Pts Square(int x0, int y0, int x1, int y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}

// A closed outline stays closed when reversed, because its first and last points are equal. The
// shape is unchanged and the sign of its area flips, which is how the tests get both orientations
// from one outline.
Pts Reversed(Pts p) {
    return Pts(p.rbegin(), p.rend());
}

// ---------------------------------------------------------------- area and orientation

TEST_F(RegionTest, AreaAndOrientationFollowTheListingDirection) {
    struct Case {
        const char* name;
        Pts outline;
        double area;
        // The sign of the signed area, with zero counted as +1. The triangle has legs of 40 and
        // 30, hence 40 * 30 / 2 = 600; listing it the other way changes this field but not the
        // area, which is reported without sign.
        int orientation;
    } cases[] = {
        {"square, positive signed area", Square(0, 0, 10, 10), 100, 1},
        {"same square listed the other way", Reversed(Square(0, 0, 10, 10)), 100, -1},
        {"triangle", {{0, 0}, {0, -30}, {-40, 0}, {0, 0}}, 600, 1},
        {"triangle the other way", {{0, 0}, {-40, 0}, {0, -30}, {0, 0}}, 600, -1},
        {"flat outline counts as +1", {{0, 0}, {10, 0}, {20, 0}, {0, 0}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSRegion r = MakeRegion(c.outline);
        EXPECT_EQ(r.m_Type, 4);
        EXPECT_DOUBLE_EQ(r.GetArea(), c.area);
        EXPECT_EQ(r.GetOrientation(), c.orientation);
        // A second, untouched region is needed because the first has its cached values filled by
        // now. Asking in the opposite order shows that neither getter depends on the other having
        // run first.
        CSRegion fresh = MakeRegion(c.outline); // orientation first
        EXPECT_EQ(fresh.GetOrientation(), c.orientation);
        EXPECT_DOUBLE_EQ(fresh.GetArea(), c.area);
    }
}

TEST_F(RegionTest, ReverseFlipsTheOrientation) {
    CSRegion never = MakeRegion(Reversed(Square(0, 0, 10, 10)));
    never.Reverse(); // never computed: becomes -1 even though the outline is now +1
    EXPECT_EQ(never.GetCachedOrientation(), -1);
    // A nonzero cached orientation is returned as it stands, without measuring the points again.
    EXPECT_EQ(never.GetOrientation(), -1);

    CSRegion computed = MakeRegion(Reversed(Square(0, 0, 10, 10)));
    // Besides checking the value, this call fills the cache, so the Reverse below has a known -1
    // to negate. Without it the test would repeat the uncomputed case above.
    ASSERT_EQ(computed.GetOrientation(), -1);
    computed.Reverse();
    EXPECT_EQ(computed.GetOrientation(), 1);
    EXPECT_EQ(PointsOf(computed), Square(0, 0, 10, 10));
}

// ---------------------------------------------------------------- containment

TEST_F(RegionTest, IsInsideOutlineCountsInsidePoints) {
    const Pts square = Square(0, -100, 100, 0);
    struct Case {
        const char* name;
        Pts outline;
        Pts points;
        // 1 when all points are inside, 2 when some are, 0 when none is. In the concave case (50,
        // -20) lies between the arms, where x runs from 30 to 70 above y = -70, and is outside,
        // while (10, -10) lies in the left arm: one of two, so 2.
        int answer;
    } cases[] = {
        {"all inside", square, {{10, -10}, {50, -50}}, 1},
        {"one inside, one outside", square, {{10, -10}, {150, -50}}, 2},
        {"none inside", square, {{-10, -10}, {150, -50}}, 0},
        {"other listing direction", Reversed(square), {{10, -10}, {50, -50}}, 1},
        {"outline of two points holds nothing", {{0, 0}, {100, -100}}, {{50, -50}}, 0},
        {"concave outline: point in the notch",
         {{0, 0}, {0, -100}, {100, -100}, {100, 0}, {70, 0}, {70, -70}, {30, -70}, {30, 0}, {0, 0}},
         {{50, -20}, {10, -10}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSRegion r = MakeRegion(c.outline);
        const CSegment s = MakeElement<CSegment>(c.points);
        // The same points go in once as a segment and once as a line, and both entry points must
        // give the same answer.
        EXPECT_EQ(r.IsInsideOutline(s, 0), c.answer);
        const CSLine l = MakeElement<CSLine>(c.points);
        EXPECT_EQ(r.IsInside(l, 0), c.answer);
    }
    CSRegion r = MakeRegion(square);
    EXPECT_EQ(r.IsPointInside({50, -50}, 0), 1);
    EXPECT_EQ(r.IsPointInside({50, 50}, 0), 0);
}

TEST_F(RegionTest, ContainmentErrorsAreReported) {
    // Captures the messages so that they can be compared below. The list must match in number,
    // order and exact text, so adding a call here means adding its message at the same position.
    ScopedMessageCapture capture;
    CSRegion empty;
    CSRegion r = MakeRegion(Square(0, -100, 100, 0));
    const CSegment s = MakeElement<CSegment>({{1, -1}});
    const CSegment none;
    EXPECT_EQ(empty.IsInsideOutline(s, 0), 0);
    EXPECT_EQ(r.IsInsideOutline(none, 0), 0);
    // A nonzero flag is answered with a message and 0, although the point (1, -1) lies inside the
    // square. IsPointInside with flag 2 ends in the same message.
    EXPECT_EQ(r.IsInsideOutline(s, 1), 0);
    EXPECT_EQ(r.IsInside(CSLine(), 0), 0);
    EXPECT_EQ(r.IsPointInside({50, -50}, 2), 0);
    const std::vector<std::string> expected = {
        "Error in: CSRegion::IsInsideOutline( CSegment &aSegment, int flag )\nNo outline present!",
        "Error in: CSRegion::IsInsideOutline( CSegment &aSegment, int flag )\nSegment contains no points",
        "Error in: CSRegion::IsInsideOutline( CSegment &aSegment\nThis method is not yet implemented!!!",
        "Error in: CSRegion::IsInside\n One of the lists is empty",
        "Error in: CSRegion::IsInsideOutline( CSegment &aSegment\nThis method is not yet implemented!!!",
    };
    EXPECT_EQ(capture.Texts(), expected);
}

// ---------------------------------------------------------------- drawing

TEST_F(RegionTest, DrawMovesToPointsWithoutTheLineMark) {
    CSRegion r = MakeRegion(Square(0, 0, 10, 10));
    // Index 2 of the square is (10, 10). Clearing its flag breaks the outline there: of the five
    // points, the first and this one are moved to, and the other three are drawn to.
    std::next(r.m_PointList.begin(), 2)->Flag = 0;
    RecordingCanvas dc;
    const Pen before = dc.CurrentPen();
    EXPECT_EQ(r.Draw(dc, 0x123456, 2, true), 1);
    EXPECT_EQ(dc.CurrentPen(), before);
    ASSERT_EQ(dc.Count(Op::MoveTo), 2u);
    EXPECT_EQ(dc.CallsOf(Op::MoveTo)[1].points[0], CPoint(10, 10));
    ASSERT_EQ(dc.Count(Op::LineTo), 3u);
    EXPECT_EQ(dc.CallsOf(Op::LineTo)[0].pen, (Pen{PenStyle::Solid, 2, 0x123456}));

    dc.Clear();
    // With false as the last argument the end marks are drawn as well, so the three outline
    // strokes are joined by the two strokes of the cross.
    r.Draw(dc, 0x123456, 2, false);
    EXPECT_EQ(dc.Count(Op::Arc), 1u);        // circle at the first point
    EXPECT_EQ(dc.Count(Op::LineTo), 3u + 2); // and the cross at the last
}

TEST_F(RegionTest, DrawSkipsOutlinesOfMoreThanAThousandPoints) {
    struct Case {
        size_t points;
        size_t lines;
    } cases[] = {{1000, 999}, {1001, 0}, {0, 0}};
    // The limit is inclusive: 1000 points give 999 strokes, while 1001 points give none at all
    // rather than a shortened outline. An empty region also draws nothing, yet in all three cases
    // the pen is created and the canvas gets its former pen back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        Pts pts;
        for (size_t i = 0; i < c.points; ++i)
            pts.push_back({static_cast<int>(i), static_cast<int>(i % 7)});
        CSRegion r = MakeRegion(pts);
        RecordingCanvas dc;
        r.Draw(dc, 0, 0, true);
        EXPECT_EQ(dc.Count(Op::LineTo), c.lines);
        EXPECT_EQ(dc.Count(Op::CreatePen), 1u); // the pen is made in every case
        EXPECT_EQ(dc.CurrentPen(), Pen());
    }
    ScopedMessageCapture capture;
    CSRegion r = MakeRegion(Square(0, 0, 10, 10));
    RecordingCanvas dc;
    // When the pen cannot be created, CSRegion::Draw stays silent, unlike CSegment::Draw, which
    // shows a message for the same failure.
    dc.failPenCreation = true;
    r.Draw(dc, 0, 0, true); // not reported
    EXPECT_TRUE(capture.Texts().empty());
}

TEST_F(RegionTest, DrawFilledUsesTheFixedFillAndNoOutline) {
    CSRegion r = MakeRegion(Square(0, 0, 10, 10));
    RecordingCanvas dc;
    const Pen pen = dc.CurrentPen();
    const Brush brush = dc.CurrentBrush();
    EXPECT_EQ(r.DrawFilled(dc, 0x00FF00), 1);
    ASSERT_EQ(dc.Count(Op::Polygon), 1u);
    const auto call = dc.CallsOf(Op::Polygon)[0];
    EXPECT_EQ(call.points, Square(0, 0, 10, 10));
    // The fill colour does not follow the argument. The colour passed in, 0x00FF00, ends up in the
    // pen, whose Null style draws no outline.
    EXPECT_EQ(call.brush, (Brush{BrushStyle::Solid, 0xECEAFF}));
    EXPECT_EQ(call.pen.style, PenStyle::Null);
    EXPECT_EQ(call.pen.color, 0x00FF00u);
    EXPECT_EQ(dc.CurrentPen(), pen);
    EXPECT_EQ(dc.CurrentBrush(), brush);

    // The array follows only this class's own changes.
    r.AddPoint({50, 50});
    dc.Clear();
    r.DrawFilled(dc, 0);
    // AddPoint extended the list to six points, but the polygon still has five because the array
    // was not rebuilt.
    EXPECT_EQ(dc.CallsOf(Op::Polygon)[0].points.size(), 5u);
    r.Offset({1, 1});
    dc.Clear();
    r.DrawFilled(dc, 0);
    // Offset rebuilds the array from the list, so the point added earlier appears from here on.
    EXPECT_EQ(dc.CallsOf(Op::Polygon)[0].points.size(), 6u);

    CSRegion empty;
    dc.Clear();
    EXPECT_EQ(empty.DrawFilled(dc, 0), 0);
    EXPECT_EQ(dc.Count(Op::Polygon), 0u);
}

// ---------------------------------------------------------------- life cycle

TEST_F(RegionTest, CopiesAndMovesKeepAreaOrientationAndArray) {
    CSRegion r = MakeRegion(Reversed(Square(0, 0, 10, 10)));
    ASSERT_DOUBLE_EQ(r.GetArea(), 100);
    const CSRegion copy(r);
    EXPECT_EQ(PointsOf(copy), PointsOf(r));
    // GetArea may store its result and so is not const, whereas the cached orientation and the
    // array can be read from a const region. The cast is needed for this one call.
    EXPECT_DOUBLE_EQ(const_cast<CSRegion&>(copy).GetArea(), 100);
    EXPECT_EQ(copy.GetCachedOrientation(), -1);
    EXPECT_EQ(copy.GetPointArray().size(), 5u);
    // The copy must own its array. With a shared buffer, changing or destroying one region would
    // affect the other.
    EXPECT_NE(copy.GetPointArray().data(), r.GetPointArray().data());

    CSRegion assigned = MakeRegion(Square(0, 0, 5, 5));
    assigned = r;
    EXPECT_EQ(assigned.GetCachedOrientation(), -1);
    EXPECT_EQ(assigned.GetPointArray().size(), 5u);

    // Twenty push_backs make the vector reallocate several times, so the elements are moved or
    // copied repeatedly on the way. Each must arrive with its cache and array intact.
    std::vector<CSRegion> regions;
    for (int i = 0; i < 20; ++i) {
        regions.push_back(MakeRegion(Reversed(Square(0, 0, 10 + i, 10))));
        // Computing the area also fills the cached orientation, which the loop below reads without
        // triggering a computation.
        regions.back().GetArea();
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(regions[i].GetCachedOrientation(), -1);
        EXPECT_EQ(regions[i].GetPointArray().size(), 5u);
    }
}

TEST_F(RegionTest, ConstructionFromASegmentAndGeometryChanges) {
    CSegment s = MakeElement<CSegment>(Square(0, 0, 10, 10), PF_NODE);
    // The listing is that of an outline with orientation +1, so finding -1 in the region shows
    // that the constructor copies the value instead of measuring the points.
    s.m_Orientation = -1; // taken over as it is
    const CSRegion r(s);
    EXPECT_EQ(PointsOf(r), Square(0, 0, 10, 10));
    EXPECT_EQ(r.m_PointList.front().Flag, PF_NODE);
    EXPECT_EQ(r.GetCachedOrientation(), -1);
    EXPECT_EQ(r.GetPointArray().size(), 5u);
    EXPECT_TRUE(CSRegion(CSegment()).m_PointList.empty());

    CSRegion g;
    g.GetGeometryFrom(&r);
    EXPECT_EQ(PointsOf(g), PointsOf(r));
    EXPECT_EQ(g.GetPointArray().size(), 5u);
    // A null source leaves the geometry as it was: the five points stay.
    g.GetGeometryFrom(nullptr);
    EXPECT_EQ(g.m_PointList.size(), 5u);

    // Fills the cache first, so that the 0 expected after ResetGeometry proves it was cleared and
    // not merely never set.
    g.GetArea();
    g.ResetGeometry();
    EXPECT_TRUE(g.m_PointList.empty());
    EXPECT_TRUE(g.GetPointArray().empty());
    EXPECT_EQ(g.GetCachedOrientation(), 0);
}

// ---------------------------------------------------------------- polygons and clipping

TEST_F(RegionTest, BuildPolygonAlwaysRunsWithPositiveOrientation) {
    // The two listings have opposite orientations, but the polygon must come out positive either
    // way, so BuildPolygon walks the second one backwards. The return value is the number of
    // vertices, counting the closing point: 5 for a square.
    for (const Pts& outline : {Square(0, 0, 10, 10), Reversed(Square(0, 0, 10, 10))}) {
        CSRegion r = MakeRegion(outline);
        CGeoPolygon poly;
        ASSERT_EQ(r.BuildPolygon(&poly, 0), 5);
        EXPECT_EQ(poly.GetOrientation(), 1);
        EXPECT_DOUBLE_EQ(poly.GetSignedArea(), 100);
        const CGeoPoint* first = poly.GetVertices().GoTo(0);
        EXPECT_EQ(first->X, 0);
        EXPECT_EQ(first->Y, 0);
        // Built again, the old vertices and box go.
        ASSERT_EQ(r.BuildPolygon(&poly, 0), 5);
        EXPECT_EQ(poly.GetBoxMax().X, 10);
    }
    CSRegion empty;
    CGeoPolygon poly;
    EXPECT_EQ(empty.BuildPolygon(&poly, 0), 0);
    // A null target and an empty region are both answered with 0 vertices.
    EXPECT_EQ(MakeRegion(Square(0, 0, 1, 1)).BuildPolygon(nullptr, 0), 0);
}

TEST_F(RegionTest, BuildPolygonJitterStaysWithinFiveUnits) {
    Pts outline;
    for (int i = 0; i < 200; ++i)
        outline.push_back({i * 13 % 997, -(i * 7 % 503)});
    // The points wrap around by the remainders and form no simple shape; for instance i = 77 gives
    // (1001 % 997, -(539 % 503)) = (4, -36). The test needs many scattered points, not a
    // meaningful area.
    CSRegion r = MakeRegion(outline);
    CGeoPolygon a, b;
    ASSERT_EQ(r.BuildPolygon(&a, 1), 200);
    ASSERT_EQ(r.BuildPolygon(&b, 1), 200);
    // BuildPolygon reverses a region whose orientation is not 1, so vertex i then belongs to
    // outline point 199 - i. Comparing without this mapping would measure distances between
    // unrelated points.
    const bool reversed = r.GetOrientation() != 1;
    bool moved = false;
    for (int i = 0; i < 200; ++i) {
        const CPoint p = outline[reversed ? 199 - i : i];
        const CGeoPoint* v = a.GetVertices().GoTo(i);
        EXPECT_LE(std::fabs(v->X - p.x), 5.0);
        EXPECT_LE(std::fabs(v->Y - p.y), 5.0);
        moved = moved || v->X != p.x || v->Y != p.y;
        // The same clock reading gives the same jitter.
        EXPECT_EQ(v->X, b.GetVertices().GoTo(i)->X);
    }
    // Guards the distance checks above, which would also pass if no jitter were applied at all.
    EXPECT_TRUE(moved);
}

TEST_F(RegionTest, IntersectRegionAppendsTheCommonParts) {
    // Notched region: a U open to the top.
    const Pts u =
        Reversed({{0, 0}, {0, -100}, {100, -100}, {100, 0}, {70, 0}, {70, -70}, {30, -70}, {30, 0}, {0, 0}});
    struct Case {
        const char* name;
        Pts a, b;
        // The overlap of the first pair runs from 50 to 100 on both axes, giving 50 * 50 = 2500.
        // The bar covers y from -50 to -20 and meets the U's arms at x 0 to 30 and 70 to 100,
        // giving two parts of 30 * 30 = 900.
        std::vector<double> areas; // of the appended regions, in order
    } cases[] = {
        {"overlapping squares", Square(0, 0, 100, 100), Square(50, 50, 150, 150), {2500}},
        {"overlap, other listing direction",
         Reversed(Square(0, 0, 100, 100)),
         Square(50, 50, 150, 150),
         {2500}},
        {"disjoint squares", Square(0, 0, 100, 100), Square(200, 0, 300, 100), {}},
        {"nested squares", Square(0, 0, 100, 100), Square(20, 20, 40, 40), {400}},
        {"identical squares", Square(0, 0, 100, 100), Square(0, 0, 100, 100), {10000}},
        {"identical squares, other listing direction",
         Square(0, 0, 100, 100),
         Reversed(Square(0, 0, 100, 100)),
         {10000}},
        {"U against a bar across its arms", u, Square(-10, -50, 110, -20), {900, 900}},
        {"one-point region", Square(0, 0, 100, 100), {{50, 50}}, {}},
        {"empty region", Square(0, 0, 100, 100), {}, {}},
        {"two-point region", {{0, 0}, {100, 100}}, Square(0, 0, 100, 100), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSRegion a = MakeRegion(c.a), b = MakeRegion(c.b);
        std::list<CSRegion> out;
        a.IntersectRegion(b, &out);
        ASSERT_EQ(out.size(), c.areas.size());
        std::vector<double> areas;
        for (CSRegion& r : out) {
            EXPECT_EQ(r.m_Type, 4);
            // Appended regions must come with their array already built, so that a caller can fill
            // them without a further update.
            EXPECT_EQ(r.GetPointArray().size(), r.m_PointList.size());
            areas.push_back(r.GetArea());
        }
        // Sorting makes the check independent of the order in which the parts are appended, so
        // expected areas have to be listed in ascending order.
        std::sort(areas.begin(), areas.end());
        EXPECT_EQ(areas, c.areas);
    }
    CSRegion a = MakeRegion(Square(0, 0, 100, 100)), b = MakeRegion(Square(50, 50, 150, 150));
    std::list<CSRegion> out;
    a.IntersectRegion(b, &out);
    ASSERT_EQ(out.size(), 1u);
    Pts corners = PointsOf(out.front());
    // Four corners plus the closing point.
    EXPECT_EQ(corners.size(), 5u);
    for (const CPoint& p : corners) {
        EXPECT_TRUE(p.x == 50 || p.x == 100);
        EXPECT_TRUE(p.y == 50 || p.y == 100);
    }
    a.IntersectRegion(b, nullptr); // no output list: nothing happens
}

TEST_F(RegionTest, TouchingSquaresGoThroughTheJitter) {
    // Sharing an edge gives no exact result; the jittered attempts may leave
    // a sliver along the shared edge. The jitter is drawn from the two
    // outlines, so the outcome repeats.
    CSRegion a = MakeRegion(Square(0, 0, 100, 100)), b = MakeRegion(Square(100, 0, 200, 100));
    std::list<CSRegion> first, second;
    a.IntersectRegion(b, &first);
    a.IntersectRegion(b, &second);
    // With these outlines: one sliver along the shared edge, flat once its
    // points are truncated.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_DOUBLE_EQ(first.front().GetArea(), 0);
    ASSERT_EQ(first.size(), second.size());
    for (auto i = first.begin(), j = second.begin(); i != first.end(); ++i, ++j) {
        EXPECT_EQ(PointsOf(*i), PointsOf(*j));
        // Each outline may shift by up to 5 units at the shared edge, so a sliver can be at most
        // 10 wide along the edge length of 100. The x check below uses the same 10.
        EXPECT_LT(i->GetArea(), 100 * 10.0); // at most a thin band along the edge
        for (const CPoint& p : PointsOf(*i))
            EXPECT_NEAR(p.x, 100, 10);
    }
}

TEST_F(RegionTest, InsertedCrossingsMeasureTheAreaAgain) {
    // The crossing on the sloped edge, (50, -16.5), rounds to (50, -17):
    // the outline changes, and so does its area.
    CSRegion r = MakeRegion({{0, 0}, {100, -33}, {100, -100}, {0, -100}, {0, 0}});
    const double before = r.GetArea();
    CSLine l = MakeElement<CSLine>({{50, 10}, {50, -60}});
    // The line ends at y = -60 and does not reach the lower edge at -100, so one point is inserted
    // and five become six. The area was 8350; pulling the sloped edge down by 0.5 at its middle
    // takes away 100 * 0.5 / 2 = 25, leaving 8325. The cached area must therefore be dropped by
    // the insertion.
    r.InsertIntersections(&l);
    ASSERT_EQ(r.m_PointList.size(), 6u);
    EXPECT_NE(r.GetArea(), before);
    // The free function measures the list afresh and returns a signed value, hence the fabs.
    EXPECT_DOUBLE_EQ(r.GetArea(), std::fabs(GetArea(r.m_PointList)));
}

TEST_F(RegionTest, AddResultRegionsTruncatesTowardZero) {
    CGeoPolygon g;
    g.AddVertex(5.7, -3.2);
    g.AddVertex(5.7, 20.9);
    g.AddVertex(-7.9, 20.9);
    g.AddVertex(5.7, -3.2);
    std::list<CSRegion> out;
    // Vertices lose their fraction on the way into the region: -3.2 becomes -3 and -7.9 becomes
    // -7, where rounding down would give -4 and -8.
    CSRegion::AddResultRegions(&g, &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(PointsOf(out.front()), (Pts{{5, -3}, {5, 20}, {-7, 20}, {5, -3}}));
    EXPECT_EQ(out.front().m_PointList.front().PenSize, 0);
    EXPECT_EQ(out.front().GetPointArray().size(), 4u);
    CGeoPolygon empty;
    CSRegion::AddResultRegions(&empty, &out);
    CSRegion::AddResultRegions(nullptr, &out);
    CSRegion::AddResultRegions(&g, nullptr);
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(RegionTest, IntersectLineKeepsThePiecesInside) {
    const Pts square = Square(20, -20, 60, 20);
    const Pts u = {{0, 0}, {0, -100}, {100, -100}, {100, 0}, {70, 0}, {70, -70}, {30, -70}, {30, 0}, {0, 0}};
    struct Case {
        const char* name;
        Pts outline, line;
        // A piece holds crossings and line vertices that test inside, together with the inside
        // points one unit before and after them. For the first case the crossings are x = 20 and x
        // = 60: 20 tests outside but its neighbour 21 is kept, then 59 and 60, while 61 is outside
        // again.
        std::vector<Pts> pieces;
    } cases[] = {
        // The left side's boundary points test outside, the right side's
        // inside (the half-open crossing rule).
        {"line through two opposite sides", square, {{0, 0}, {100, 0}}, {{{21, 0}, {59, 0}, {60, 0}}}},
        {"line that stays outside", square, {{0, 50}, {100, 50}}, {}},
        {"outline of two points holds nothing", {{0, 0}, {100, 0}}, {{50, -50}, {50, 50}}, {}},
        {"one-point line inside", square, {{40, 0}}, {}},
        {"line starting inside", square, {{40, 0}, {100, 0}}, {{{40, 0}, {41, 0}, {59, 0}, {60, 0}}}},
        {"line ending inside", square, {{0, 0}, {40, 0}}, {{{21, 0}, {39, 0}, {40, 0}}}},
        {"line across both arms of a U, a vertex in each gap",
         u,
         {{-10, -30}, {15, -30}, {50, -30}, {85, -30}, {110, -30}},
         {{{1, -30}, {14, -30}, {15, -30}, {16, -30}, {29, -30}, {30, -30}},
          {{71, -30}, {84, -30}, {85, -30}, {86, -30}, {99, -30}, {100, -30}}}},
        // The crossings of one edge are taken along the edge, so a single
        // straight edge across the U gives the same pieces as the line with a
        // vertex in each gap, less the vertices.
        {"one straight edge across both arms of a U",
         u,
         {{-10, -30}, {110, -30}},
         {{{1, -30}, {29, -30}, {30, -30}}, {{71, -30}, {99, -30}, {100, -30}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSRegion r = MakeRegion(c.outline);
        const CSLine l = MakeElement<CSLine>(c.line);
        std::list<CSLine> out;
        r.IntersectLine(l, &out);
        std::vector<Pts> pieces;
        for (const CSLine& piece : out)
            pieces.push_back(PointsOf(piece));
        // Pieces are compared in order as well as by content: they follow the direction of the
        // line, so the left arm of the U comes before the right one.
        EXPECT_EQ(pieces, c.pieces);
    }
    CSRegion r = MakeRegion(square);
    std::list<CSLine> out;
    // An empty line adds nothing to the output, and a null output list is accepted without effect.
    r.IntersectLine(CSLine(), &out);
    r.IntersectLine(MakeElement<CSLine>({{0, 0}, {100, 0}}), nullptr);
    EXPECT_TRUE(out.empty());
}

} // namespace
