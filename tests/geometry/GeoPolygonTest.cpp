/*
 * Checks the point list, the points and segments, and the polygon class by hand-worked values
 * instead of an outside reference. Most tests run a table of rows, each with a name that failure
 * messages print, through one loop. The later tests build on what the earlier ones settle:
 * crossings are found and sorted along the edges, outlines are split there into fragments,
 * fragments are classed against the other outline, and the chosen ones are chained into closed
 * polygons. Outlines are written without their closing vertex and closed by a helper; results come
 * back as plain coordinate pairs or summed areas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "geometry/GeoPolygon.h"
#include "support/CaseNames.h"

namespace {

using Pt = std::pair<double, double>;

// The outline as given; Closed repeats the first vertex at the end, as the
// program's polygons do.
std::unique_ptr<CGeoPolygon> Open(const std::vector<Pt>& pts) {
    auto p = std::make_unique<CGeoPolygon>();
    for (const auto& [x, y] : pts)
        p->AddVertex(x, y);
    return p;
}

std::unique_ptr<CGeoPolygon> Closed(std::vector<Pt> pts) {
    auto p = std::make_unique<CGeoPolygon>();
    // The list is taken by value because the closing vertex is appended to it. An empty list stays
    // empty, and a single point becomes two equal vertices, so the degenerate rows still reach the
    // library.
    if (!pts.empty()) pts.push_back(pts.front());
    for (const auto& [x, y] : pts)
        p->AddVertex(x, y);
    return p;
}

// Keeps list order and the closing vertex, so comparing two results with == also fixes the
// starting vertex and the direction of the outline.
std::vector<Pt> Coords(const CGeoShape& s) {
    std::vector<Pt> out;
    for (const auto& v : s.GetVertices().Items())
        out.emplace_back(v->X, v->Y);
    return out;
}

// Takes each area without its sign, since the sign only tells the direction: two disjoint squares
// of signed area -100 must add up to 200 whichever way each is listed.
double TotalArea(const CGeoPointList<CGeoPolygon>& list) {
    double a = 0;
    for (const auto& p : list.Items())
        a += std::fabs(p->GetSignedArea());
    return a;
}

std::shared_ptr<CGeoPoint> P(double x, double y) {
    return std::make_shared<CGeoPoint>(x, y);
}

// Runs counter-clockwise with y upwards, which the library reports as signed area -100 and
// orientation 2.
const std::vector<Pt> Square10 = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

} // namespace

// ---------------------------------------------------------------------------
// The list

TEST(CGeoPointList, CursorStopsAtTheEnds) {
    CGeoPointList<CGeoPoint> list;
    // On an empty list every cursor call here answers null.
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.RemoveCurrent(), nullptr);
    auto a = P(1, 0), b = P(2, 0), c = P(3, 0);
    list.AddTail(a);
    list.AddTail(b);
    list.AddTail(c);
    // AddTail leaves the cursor on the entry just added, and GetIndex counts from 1, so three
    // additions give 3.
    EXPECT_EQ(list.GetIndex(), 3);
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(list.GetCurrent(), c.get());
    EXPECT_EQ(list.GetIndex(), 3);
    EXPECT_EQ(list.GetFirst(), a.get());
    // A refused step leaves the cursor where it was: had GetPrev moved it before the first entry,
    // the GetNext that follows would answer a and not b.
    EXPECT_EQ(list.GetPrev(), nullptr);
    EXPECT_EQ(list.GetNext(), b.get());
    // GoTo counts from 0, unlike GetIndex, so 3 is one past the end of three entries. Both bad
    // positions are refused and the cursor stays on b.
    EXPECT_EQ(list.GoTo(3), nullptr);
    EXPECT_EQ(list.GoTo(-1), nullptr);
    EXPECT_EQ(list.GetCurrent(), b.get());
}

TEST(CGeoPointList, GetNextOverTheSameObjectAnswersNull) {
    CGeoPointList<CGeoPoint> list;
    auto a = P(1, 0);
    list.AddTail(a);
    list.AddTail(a);
    // The count goes by list entries, not by lists: one object entered twice in the same list
    // counts 2.
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(list.GetFirst(), a.get());
    // Null here doesn't mean the end of the list. A loop that stops at the first null from GetNext
    // would stop early when neighbouring entries are the same object; the index shows the step was
    // made.
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(list.GetIndex(), 2); // the cursor did move
}

TEST(CGeoPointList, GoToReachesEveryIndexFromEveryCursor) {
    CGeoPointList<CGeoPoint> list;
    std::vector<std::shared_ptr<CGeoPoint>> pts;
    for (int i = 0; i < 9; ++i) {
        pts.push_back(P(i, 0));
        list.AddTail(pts.back());
    }
    // Tries all 81 pairs of start and target, so the answer may not depend on where the cursor
    // stood or on which way GoTo walks to the target.
    for (int from = 0; from < 9; ++from)
        for (int to = 0; to < 9; ++to) {
            list.GoTo(from);
            EXPECT_EQ(list.GoTo(to), pts[to].get()) << from << "->" << to;
            EXPECT_EQ(list.GetIndex(), to + 1);
        }
}

TEST(CGeoPointList, InsertAndRemoveMoveTheCursorAsDocumented) {
    CGeoPointList<CGeoPoint> list;
    auto a = P(1, 0), b = P(2, 0), c = P(3, 0), d = P(4, 0);
    list.InsertBefore(b); // empty: the only entry
    EXPECT_EQ(list.GetIndex(), 1);
    list.InsertBefore(a); // before the first: new first, index stays 1
    EXPECT_EQ(list.GetIndex(), 1);
    EXPECT_EQ(list.GetCurrent(), a.get());
    list.StepLast();
    // The list is a, b with the cursor on b, so d becomes the third entry and the cursor follows
    // it. Stepping back to b and inserting c then gives a, b, c, d with the cursor on c, again at
    // index 3.
    list.InsertAfter(d); // after the last: new last
    EXPECT_EQ(list.GetIndex(), 3);
    list.StepPrev();
    list.InsertAfter(c);
    EXPECT_EQ(list.GetIndex(), 3);
    std::vector<double> xs;
    for (const auto& e : list.Items())
        xs.push_back(e->X);
    EXPECT_EQ(xs, (std::vector<double>{1, 2, 3, 4}));

    list.GoTo(1); // b
    // The index stays 2 because c moves up into b's place. Only when the last entry goes, as with
    // d below, does the cursor have to fall back to the one before.
    auto removed = list.RemoveCurrent();
    EXPECT_EQ(removed.get(), b.get());
    EXPECT_EQ(b->GetRefCount(), 0);
    EXPECT_EQ(list.GetCurrent(), c.get()); // the next one
    EXPECT_EQ(list.GetIndex(), 2);
    list.StepLast();
    EXPECT_EQ(list.RemoveCurrent().get(), d.get());
    EXPECT_EQ(list.GetCurrent(), c.get()); // the one before, now last
    EXPECT_EQ(list.GetIndex(), 2);
    EXPECT_EQ(list.GetNext(), nullptr);
    // A null object is refused and no entry is made, which the unchanged count of 2 confirms.
    EXPECT_EQ(list.InsertAfter(nullptr), nullptr);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(CGeoPointList, ObjectInTwoListsLivesUntilTheSecondRemoveAll) {
    std::weak_ptr<CGeoPoint> watch;
    CGeoPointList<CGeoPoint> first, second;
    {
        auto p = P(1, 2);
        // The weak pointer doesn't keep the point alive. Once the block ends and p is gone, only
        // the two lists own it, so expiry shows exactly when the last list lets go.
        watch = p;
        first.AddTail(p);
        second.AddTail(p);
        EXPECT_EQ(p->GetRefCount(), 2);
    }
    first.RemoveAll();
    // Must be an ASSERT: the next line dereferences the locked pointer, which would be null if the
    // point had already gone.
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(watch.lock()->GetRefCount(), 1);
    second.RemoveAll();
    EXPECT_TRUE(watch.expired());
}

TEST(CGeoPointList, RemovedEntryIsHandedBackNotDeleted) {
    std::weak_ptr<CGeoPoint> watch;
    CGeoPointList<CGeoPoint> list;
    // The point is passed as a temporary, so the list is its only owner until RemoveCurrent hands
    // it over.
    list.AddTail(P(5, 5));
    watch = std::shared_ptr<CGeoPoint>(list.Items().front());
    auto back = list.RemoveCurrent();
    EXPECT_FALSE(watch.expired());
    // The count is 0 although back still owns the point: GetRefCount tells how many list entries
    // hold an object, not how many shared pointers do.
    EXPECT_EQ(back->GetRefCount(), 0);
    back.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(CGeoPointList, InsertByDistanceOrdersWithinAnEdgeAndRefusesRepeats) {
    CGeoPointList<CGeoVertex> list;
    // Distances are measured from the start of the edge a vertex lies on, so edge 0 is measured
    // from (0,0) and edge 1 from (10,0).
    const CGeoPoint start0(0, 0), start1(10, 0);
    struct Case {
        int edge;
        double x, y;
        bool taken;
    };
    // Entries sort by edge first, then by distance: 14 goes in at distance 4 on edge 1, and 12 at
    // distance 2 later lands before it. The check for repeats ignores the edge, so (4,0) offered
    // for edge 1 is refused because edge 0 already holds that point.
    const Case cases[] = {
        {0, 6, 0, true},  {0, 2, 0, true},  {1, 14, 0, true},
        {0, 4, 0, true},  {1, 12, 0, true}, {0, 2, 0, false}, // same point again
        {1, 4, 0, false},                                     // same point as an entry of edge 0
    };
    for (const Case& c : cases) {
        auto v = std::make_shared<CGeoVertex>(c.edge, CGeoPoint(c.x, c.y));
        CGeoVertex* r = list.InsertByDistance(v, c.edge == 0 ? start0 : start1);
        EXPECT_EQ(r != nullptr, c.taken) << c.x;
        // A refused vertex must be left untouched by the list, so its count stays 0.
        EXPECT_EQ(v->GetRefCount(), c.taken ? 1 : 0);
    }
    std::vector<std::pair<int, double>> order;
    for (const auto& v : list.Items())
        order.emplace_back(v->EdgeIndex, v->Point.X);
    const std::vector<std::pair<int, double>> expected = {{0, 2}, {0, 4}, {0, 6}, {1, 12}, {1, 14}};
    EXPECT_EQ(order, expected);
    // The last entry is (14,0) on edge 1, which is 14 - 10 = 4 from that edge's start and not 14
    // from the origin.
    EXPECT_DOUBLE_EQ(list.Items().back()->Distance, 4.0);

    CGeoVertex* first = list.FindById(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Point.X, 12);
    // FindById passes over entries whose Used is set, so marking the vertex at 12 makes the same
    // call answer the next one on edge 1, at 14. This is how crossings on one edge are taken in
    // order.
    first->Used = 1;
    EXPECT_EQ(list.FindById(1)->Point.X, 14);
    EXPECT_EQ(list.FindById(7), nullptr);
}

// ---------------------------------------------------------------------------
// Points and segments

TEST(GeoPoint, DistanceMidPointBoxAndTruncation) {
    EXPECT_EQ(CGeoPoint(3, 4).GetDistance(CGeoPoint(0, 0)), 5.0);
    EXPECT_EQ(CGeoPoint(1e300, -7).GetDistance(CGeoPoint(1e300, -7)), 0.0);
    CGeoPoint m;
    GetMidPoint(CGeoPoint(2, 2), CGeoPoint(-4, 6), m);
    EXPECT_EQ(m.X, -1);
    EXPECT_EQ(m.Y, 4);

    // Boxes are closed: sharing a single corner counts as overlap, while a gap of 0.1 or 0.5 along
    // one axis is enough to part them.
    const CGeoSegment box{CGeoPoint(0, 0), CGeoPoint(10, 10)};
    EXPECT_TRUE(box.IsBoxOverlap({CGeoPoint(10, 10), CGeoPoint(20, 20)})); // touching corner
    EXPECT_TRUE(box.IsBoxOverlap({CGeoPoint(2, 2), CGeoPoint(3, 3)}));
    EXPECT_FALSE(box.IsBoxOverlap({CGeoPoint(10.5, 0), CGeoPoint(20, 20)}));
    EXPECT_FALSE(box.IsBoxOverlap({CGeoPoint(0, -3), CGeoPoint(10, -0.1)}));

    struct Case {
        double x, y;
        CPoint expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Truncation goes toward zero on both sides, so -2.9 gives -2 and not -3. Values beyond the
    // range of int are held at its ends and NaN gives 0. The lowest int is written as -2147483647
    // - 1 because the literal 2147483648 does not fit an int.
    const Case cases[] = {
        {2.9, -2.9, {2, -2}},
        {-0.999, 0.999, {0, 0}},
        {1234.0, -5678.0, {1234, -5678}},
        {1e12, -1e12, {2147483647, -2147483647 - 1}},
        {nan, 3.5, {0, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncateGeoPoint(CGeoPoint(c.x, c.y)), c.expected) << c.x;
}

TEST(IntersectSegments, Cases) {
    struct Case {
        const char* name;
        Pt a1, b1, a2, b2;
        std::vector<Pt> expected;
    };
    // Vertical segments have no finite slope, so they are tried in both roles. The overlap rows
    // expect the shared stretch from its lower to its upper end, even when a segment runs
    // downwards. In "lines cross outside" the boxes touch at y = 4, but the lines meet at (5,5),
    // beyond the end (4,4), so a box test alone would not rule it out.
    const Case cases[] = {
        {"cross", {0, 0}, {10, 10}, {0, 10}, {10, 0}, {{5, 5}}},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, {{5, 0}, {10, 0}}},
        {"parallel distinct", {0, 0}, {10, 0}, {0, 1}, {10, 1}, {}},
        {"collinear apart", {0, 0}, {4, 0}, {5, 0}, {9, 0}, {}},
        {"boxes apart", {0, 0}, {1, 1}, {5, 0}, {6, -1}, {}},
        {"vertical meets horizontal", {10, 0}, {10, 10}, {5, 5}, {15, 5}, {{10, 5}}},
        {"horizontal meets vertical", {5, 5}, {15, 5}, {10, 0}, {10, 10}, {{10, 5}}},
        {"vertical overlap", {3, 0}, {3, 10}, {3, 12}, {3, 4}, {{3, 4}, {3, 10}}},
        {"vertical parallel", {3, 0}, {3, 10}, {4, 0}, {4, 10}, {}},
        {"q inside p", {0, 0}, {10, 10}, {2, 2}, {3, 3}, {{2, 2}, {3, 3}}},
        {"p inside q", {2, 2}, {3, 3}, {0, 0}, {10, 10}, {{2, 2}, {3, 3}}},
        {"lines cross outside", {0, 0}, {4, 4}, {0, 10}, {6, 4}, {}},
        {"shared end", {0, 0}, {10, 0}, {10, 0}, {10, 10}, {{10, 0}}},
    };
    for (const Case& c : cases) {
        std::array<CGeoPoint, 2> out;
        // Starts at a value no row expects, so a call that leaves the count unset fails even in
        // the rows without an intersection.
        int count = -1;
        const bool r = IntersectSegments(
            {CGeoPoint(c.a1.first, c.a1.second), CGeoPoint(c.b1.first, c.b1.second)},
            {CGeoPoint(c.a2.first, c.a2.second), CGeoPoint(c.b2.first, c.b2.second)}, out, count);
        EXPECT_EQ(r, !c.expected.empty()) << c.name;
        // Stops here on a mismatch, because the loop below uses count to index the expected
        // points.
        ASSERT_EQ(count, static_cast<int>(c.expected.size())) << c.name;
        for (int i = 0; i < count; ++i) {
            EXPECT_DOUBLE_EQ(out[i].X, c.expected[i].first) << c.name;
            EXPECT_DOUBLE_EQ(out[i].Y, c.expected[i].second) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------
// Polygons

TEST(CGeoPolygon, AreaAndOrientation) {
    struct Case {
        const char* name;
        std::vector<Pt> pts; // closed by Closed()
        double area;
        int orientation;
    };
    // Clockwise outlines have positive area and orientation 1, counter-clockwise ones negative
    // area and orientation 2. Zero area, flat or empty, falls under orientation 1.
    const Case cases[] = {
        {"counter-clockwise square", Square10, -100, 2},
        {"clockwise square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 100, 1},
        {"triangle", {{0, 0}, {0, 4}, {3, 0}}, 6, 1},
        {"flat", {{0, 0}, {5, 0}, {10, 0}}, 0, 1},
        {"empty", {}, 0, 1},
    };
    for (const Case& c : cases) {
        auto p = Closed(c.pts);
        EXPECT_DOUBLE_EQ(p->GetSignedArea(), c.area) << c.name;
        EXPECT_EQ(p->GetOrientation(), c.orientation) << c.name;
    }
    // The closing edge is not added: an open outline lacks it.
    EXPECT_DOUBLE_EQ(Closed({{1, 1}, {4, 1}, {1, 5}})->GetSignedArea(), -6);
    // The two stored edges have cross products 1*1 - 4*1 = -3 and 4*5 - 1*1 = 19, half of whose
    // sum is 8; the closing edge would add -4 and bring it to 6. A triangle starting at the origin
    // would not show this, since its closing edge has a cross product of 0.
    EXPECT_DOUBLE_EQ(Open({{1, 1}, {4, 1}, {1, 5}})->GetSignedArea(), -8);
}

// The expected answers are 1 for inside, 2 for outside and 3 for on the outline.
struct ClassifyCase {
    const char* name;
    std::vector<Pt> pts; // closed by Closed()
    Pt p;
    int expected;
};

std::vector<ClassifyCase> ClassifyCases() {
    // A "W"-shaped outline whose inner corners and a flat top lie on y = 5.
    const std::vector<Pt> w = {{0, 0}, {20, 0}, {20, 10}, {15, 10}, {12, 5}, {8, 5}, {5, 10}, {0, 10}};
    // Its left and right corners lie level with its centre, so a horizontal ray from the centre
    // meets a vertex and not the inside of an edge.
    const std::vector<Pt> diamond = {{0, 5}, {5, 0}, {10, 5}, {5, 10}};
    // Distances of 5e-8 from an edge count as on it, on either side, and 2e-7 no longer does, so
    // the tolerance lies between the two. Rows level with vertices check the crossing count: from
    // (8,5) leftwards the outline only touches at (5,5), where both edges go up, and is then
    // crossed once at x = 0, which makes the point inside.
    return {
        {"centre", Square10, {5, 5}, 1},
        {"right of the box", Square10, {15, 5}, 2},
        {"right edge", Square10, {10, 5}, 3},
        {"bottom edge", Square10, {5, 0}, 3},
        {"corner", Square10, {0, 0}, 3},
        {"opposite corner", Square10, {10, 10}, 3},
        {"top edge", Square10, {3, 10}, 3},
        {"just inside", Square10, {9.9999, 0.0001}, 1},
        {"within tolerance of an edge", Square10, {10 - 5e-8, 5}, 3},
        {"a rounding step beyond the bottom edge", Square10, {5, -1e-14}, 3},
        {"within tolerance beyond the right edge", Square10, {10 + 5e-8, 5}, 3},
        {"beyond the box by more than the tolerance", Square10, {5, -2e-7}, 2},
        {"diamond centre, first vertex on the ray", diamond, {5, 5}, 1},
        {"diamond, left of the centre", diamond, {1, 5}, 1},
        {"diamond vertex", diamond, {10, 5}, 3},
        {"diamond box corner", diamond, {1, 1}, 2},
        {"diagonal edge", {{0, 0}, {10, 10}, {10, 0}}, {4, 4}, 3},
        {"right of the flat run, inside", w, {14, 5}, 1},
        {"on the flat run", w, {10, 5}, 3},
        {"left of the flat run, inside", w, {6, 5}, 1},
        {"left of all, inside", w, {2, 5}, 1},
        {"in the notch", w, {10, 8}, 2},
        {"touching vertex to the left", {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}, {8, 5}, 1},
        {"beyond a touching vertex", {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}, {2, 5}, 1},
        {"in the notch above a touching vertex", {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}, {5, 8}, 2},
        {"flat outline", {{0, 0}, {10, 0}}, {4, 0}, 3},
        {"point polygon", {{3, 3}}, {3, 3}, 3},
        {"empty polygon", {}, {0, 0}, 2},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClassifyCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ClassifyCase& c, std::ostream* os) {
    *os << c.name;
}

class PointInPolygon : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(PointInPolygon, IsClassifiedAsTheRowSays) {
    const ClassifyCase& c = GetParam();
    auto poly = Closed(c.pts);
    EXPECT_EQ(poly->Classify(CGeoPoint(c.p.first, c.p.second)), c.expected) << c.name;
}

// The rows and their names come from two separate calls; they match because ClassifyCases builds
// the same rows in the same order each time.
INSTANTIATE_TEST_SUITE_P(Cases, PointInPolygon, ::testing::ValuesIn(ClassifyCases()),
                         RowNames(ClassifyCases()));

TEST(CGeoPolygon, ClassifyPolygon) {
    struct Case {
        const char* name;
        std::vector<Pt> fragment;
        int expected;
    };
    // Vertices are counted as inside, outside or on the outline. With some on it, the larger of
    // the other two groups decides and a tie goes to inside: one in and one out gives 1, one in
    // and two out gives 2. In and out with none on gives -1, as does an empty shape. With every
    // vertex on the outline, exactly two are settled by their midpoint, while three give 3.
    const Case cases[] = {
        {"all outside", {{20, 0}, {30, 0}}, 2},
        {"all inside", {{2, 2}, {3, 3}}, 1},
        {"in and out, none on", {{5, 5}, {15, 5}}, -1},
        {"on and out", {{10, 5}, {15, 5}}, 2},
        {"on, in and out, more out", {{10, 5}, {15, 5}, {16, 5}, {5, 5}}, 2},
        {"on, in and out, in as many", {{10, 5}, {5, 5}, {15, 5}}, 1},
        {"on and in", {{10, 5}, {5, 5}}, 1},
        {"two on, midpoint inside", {{0, 0}, {10, 10}}, 1},
        {"three on", {{0, 0}, {10, 0}, {10, 10}}, 3},
        {"two on, midpoint on", {{0, 0}, {10, 0}}, 3},
        {"empty", {}, -1},
    };
    auto square = Closed(Square10);
    for (const Case& c : cases) {
        CGeoShape s;
        for (const auto& [x, y] : c.fragment)
            s.AddVertex(x, y);
        EXPECT_EQ(square->ClassifyPolygon(s), c.expected) << c.name;
    }
    // Two boundary points whose midpoint lies outside (a notch).
    auto notched = Closed({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 5}, {4, 10}, {0, 10}});
    // Both ends are vertices of the outline, but their midpoint (5,10) lies over the notch that
    // reaches down to (5,5), so the chord is outside.
    CGeoShape chord;
    chord.AddVertex(4, 10);
    chord.AddVertex(6, 10);
    EXPECT_EQ(notched->ClassifyPolygon(chord), 2);
}

TEST(CGeoShape, CopyFromWidensAndKeepsSelf) {
    auto a = Closed(Square10);
    CGeoPolygon b;
    b.AddVertex(-5, -5);
    ASSERT_TRUE(b.CopyFrom(*a));
    EXPECT_EQ(Coords(b), Coords(*a));
    EXPECT_EQ(b.GetBoxMin().X, -5); // widened, not reset
    // The vertices are copies, not shared objects, so changing one shape can't move the other.
    EXPECT_NE(b.GetVertices().Items().front().get(), a->GetVertices().Items().front().get());
    // Copying a shape onto itself must succeed and keep its vertices; emptying the target before
    // reading the source would lose them.
    ASSERT_TRUE(b.CopyFrom(b));
    EXPECT_EQ(Coords(b), Coords(*a));
}

TEST(CGeoShape, MergeIntersectionsSplitsAtCrossings) {
    auto a = Closed(Square10);
    auto b = Closed({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    CGeoPointList<CGeoVertex> la, lb;
    // The outlines cross at (10,5) and (5,10), so each list receives two vertices, numbered by the
    // edges of its own outline.
    ASSERT_TRUE(a->FindOutlineIntersections(*b, la, lb));
    ASSERT_EQ(la.GetCount(), 2);
    ASSERT_EQ(lb.GetCount(), 2);
    CGeoPointList<CGeoShape> fragments;
    ASSERT_TRUE(a->MergeIntersections(la, fragments));
    std::vector<std::vector<Pt>> got;
    for (const auto& f : fragments.Items())
        got.push_back(Coords(*f));
    // Each fragment starts at the crossing where the one before ended. The first starts and the
    // last ends at the outline's own first vertex, so the stretch through (0,0) comes out in two
    // parts that chaining has to join again.
    const std::vector<std::vector<Pt>> expected = {
        {{0, 0}, {10, 0}, {10, 5}}, {{10, 5}, {10, 10}, {5, 10}}, {{5, 10}, {0, 10}, {0, 0}}};
    EXPECT_EQ(got, expected);
    // Merging uses the crossings up: FindById would no longer find them, so a second merge needs
    // freshly found lists.
    for (const auto& v : la.Items())
        EXPECT_EQ(v->Used, 1);

    // A crossing at the outline's own first vertex splits nothing off.
    auto c = Closed({{0, 0}, {-5, 5}, {-5, -5}});
    ASSERT_TRUE(a->FindOutlineIntersections(*c, la, lb));
    ASSERT_TRUE(a->MergeIntersections(la, fragments));
    // The list still held the three fragments from above, so a count of 1 also shows that
    // MergeIntersections empties it first.
    EXPECT_EQ(fragments.GetCount(), 1);
    EXPECT_EQ(Coords(*fragments.Items().front()).size(), 5u);
}

TEST(CGeoPointList, ExtractPolygonsChainsRestartsAndRejects) {
    auto frag = [](std::vector<Pt> pts) {
        auto s = std::make_shared<CGeoShape>();
        for (const auto& [x, y] : pts)
            s->AddVertex(x, y);
        return s;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<Pt>> fragments;
        std::vector<std::vector<Pt>> expected;
    };
    // In the first row the chain from (0,0) to (10,0) goes on with the third fragment and then
    // needs the second, which the scan has already passed, so it must start over. A ring closed
    // within tolerance keeps its own last vertex, (5e-8,0), and is not snapped to the first. Going
    // out to (10,0) and back closes too, but encloses nothing and is dropped.
    const Case cases[] = {
        {"restart from the start of the scan",
         {{{0, 0}, {10, 0}}, {{10, 10}, {0, 0}}, {{10, 0}, {10, 10}}},
         {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}},
        {"exact repeats skipped",
         {{{0, 0}, {0, 0}, {10, 0}}, {{10, 0}, {10, 10}, {0, 0}}},
         {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}},
        {"open chain given up, its later fragment used again",
         {{{50, 50}, {60, 60}}, {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}, {0, 0}}},
         {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}},
        {"zero area rejected", {{{0, 0}, {10, 0}}, {{10, 0}, {0, 0}}}, {}},
        {"closed within tolerance",
         {{{0, 0}, {10, 0}, {10, 10}, {5e-8, 0}}},
         {{{0, 0}, {10, 0}, {10, 10}, {5e-8, 0}}}},
        {"two rings",
         {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {{5, 5}, {6, 5}, {6, 6}, {5, 5}}},
         {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {{5, 5}, {6, 5}, {6, 6}, {5, 5}}}},
        {"an outline chained before is left out, in either direction, from any start",
         {{{0, 0}, {10, 0}, {10, 10}, {0, 0}},
          {{10, 10}, {10, 0}, {0, 0}, {10, 10}},
          {{10, 0}, {10, 10}, {0, 0}, {10, 0}}},
         {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}},
        {"an outline differing in one vertex is kept",
         {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {{0, 0}, {10, 0}, {10, 11}, {0, 0}}},
         {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {{0, 0}, {10, 0}, {10, 11}, {0, 0}}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        CGeoPointList<CGeoShape> k;
        for (const auto& f : c.fragments)
            k.AddTail(frag(f));
        CGeoPointList<CGeoPolygon> r;
        r.AddTail(std::make_shared<CGeoPolygon>()); // emptied first
        // Finding no polygon is not a failure: the rows that expect nothing still have to answer
        // true.
        ASSERT_TRUE(k.ExtractPolygons(r)) << c.name;
        std::vector<std::vector<Pt>> got;
        for (const auto& p : r.Items())
            got.push_back(Coords(*p));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// Fragments stored against the chain order need one scan each; the chain
// still closes.
TEST(CGeoPointList, ExtractPolygonsChainsFragmentsInReverseOrder) {
    const int m = 50;
    auto corner = [&](int i) {
        // The index wraps, so corner 50 is computed exactly as corner 0 and the last fragment ends
        // precisely where the first begins.
        const double t = 2 * 3.14159265358979323846 * (i % m) / m;
        return Pt{std::round(1000 * std::cos(t)), std::round(1000 * std::sin(t))};
    };
    CGeoPointList<CGeoShape> k;
    auto add = [&](int i) {
        auto s = std::make_shared<CGeoShape>();
        s->AddVertex(corner(i).first, corner(i).second);
        s->AddVertex(corner(i + 1).first, corner(i + 1).second);
        k.AddTail(s);
    };
    // Fragment 0 comes first and the rest follow as 49, 48, down to 1, so each next piece of the
    // chain lies just before the one found last.
    add(0);
    for (int i = m - 1; i >= 1; --i)
        add(i);
    CGeoPointList<CGeoPolygon> r;
    ASSERT_TRUE(k.ExtractPolygons(r));
    ASSERT_EQ(r.GetCount(), 1);
    // One vertex for each of the 50 corners and the repeated first one.
    EXPECT_EQ(r.Items().front()->GetCount(), m + 1);
}

TEST(CGeoPolygon, BooleanOperations) {
    const std::vector<Pt> overlap = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
    const std::vector<Pt> inner = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    const std::vector<Pt> far = {{20, 20}, {30, 20}, {30, 30}, {20, 30}};
    const std::vector<Pt> u = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    const std::vector<Pt> bar = {{-5, 20}, {35, 20}, {35, 25}, {-5, 25}};
    struct Case {
        const char* name;
        int code;
        std::vector<Pt> a, b;
        bool reverseB;
        int pieces;
        double area;
    };
    // Codes 1, 2 and 3 are union, intersection and difference. The squares share 5 by 5, which
    // gives 25, 100 + 100 - 25 = 175 and 100 - 25 = 75. The U has area 900 - 200 = 700 and the bar
    // cuts both arms, 10 wide and 5 high, so 100 is shared; 600 remains as the base of 500 and two
    // arm tips of 50.
    const Case cases[] = {
        {"overlapping squares", 2, Square10, overlap, false, 1, 25},
        {"overlapping squares, other way round", 2, Square10, overlap, true, 1, 25},
        {"disjoint", 2, Square10, far, false, 0, 0},
        {"inner inside outer", 2, inner, Square10, false, 1, 36},
        {"outer around inner", 2, Square10, inner, true, 1, 36},
        {"U against a bar", 2, u, bar, false, 2, 100},
        {"union of overlapping squares", 1, Square10, overlap, false, 1, 175},
        {"union of disjoint squares", 1, Square10, far, false, 2, 200},
        {"difference of overlapping squares", 3, Square10, overlap, false, 1, 75},
        {"difference, reversed other", 3, Square10, overlap, true, 1, 75},
        {"difference of disjoint squares", 3, Square10, far, false, 1, 100},
        {"difference of the U minus the bar", 3, u, bar, false, 3, 600},
        {"union of identical squares", 1, Square10, Square10, false, 1, 100},
        {"union of identical squares, other way round", 1, Square10, Square10, true, 1, 100},
        // Both copies of the common boundary are kept, and chain into one outline.
        {"difference of identical squares", 3, Square10, Square10, false, 1, 100},
        {"unknown code", 7, Square10, overlap, false, 0, 0},
    };
    for (const Case& c : cases) {
        auto a = Closed(c.a);
        std::vector<Pt> bp = c.b;
        // Reversed before closing, so the outline also starts at another corner. The results must
        // not depend on the direction of the other polygon.
        if (c.reverseB) bp = std::vector<Pt>(bp.rbegin(), bp.rend());
        auto b = Closed(bp);
        CGeoPointList<CGeoPolygon> r;
        // Only an unknown code makes the call answer false, and the result list then stays empty.
        EXPECT_EQ(a->BooleanOp(c.code, *b, r), c.code >= 1 && c.code <= 3) << c.name;
        EXPECT_EQ(r.GetCount(), c.pieces) << c.name;
        EXPECT_DOUBLE_EQ(TotalArea(r), c.area) << c.name;
    }

    // The corners of the overlap of the two squares.
    auto a = Closed(Square10);
    auto b = Closed(overlap);
    CGeoPointList<CGeoPolygon> r;
    ASSERT_TRUE(a->Intersect(*b, r));
    ASSERT_EQ(r.GetCount(), 1);
    // The ring is the part of a inside b, from (10,5) over (10,10) to (5,10), followed by the part
    // of b inside a. That part runs through b's first vertex (5,5), where b was split into two
    // fragments that are joined again here.
    const std::vector<Pt> corners = {{10, 5}, {10, 10}, {5, 10}, {5, 5}, {10, 5}};
    EXPECT_EQ(Coords(*r.Items().front()), corners);
    // The other polygon's point objects are shared, not changed or kept.
    for (const auto& v : b->GetVertices().Items())
        EXPECT_EQ(v->GetRefCount(), 1);
}

// The crossings of the slanted edges with the other triangle's bottom edge
// come out as y = -24.000000000000007 and -23.999999999999993: the one below
// the box still counts as on the outline.
TEST(CGeoPolygon, CrossingsOnAnAxisParallelBoxEdgeAreKept) {
    const std::vector<Pt> a = {{124, 0}, {-43, -133}, {84, -61}};
    const std::vector<Pt> b = {{37, 60}, {37, -24}, {145, -24}};
    const double common = 166.86469239365536; // 758659944051 / 4546557652
    // The second triangle has legs 108 and 84, so its area is 108 * 84 / 2 = 4536. The union and
    // both differences follow from the two areas and the common part, so one wrong crossing upsets
    // several rows.
    const double areaA = 2433.5, areaB = 4536;
    struct Case {
        const char* name;
        int code;
        bool swapped;
        int pieces;
        double area;
    };
    const Case cases[] = {
        {"intersection", GEO_INTERSECTION, false, 1, common},
        {"intersection, other way round", GEO_INTERSECTION, true, 1, common},
        {"union", GEO_UNION, false, 1, areaA + areaB - common},
        {"union, other way round", GEO_UNION, true, 1, areaA + areaB - common},
        {"difference", GEO_DIFFERENCE, false, 2, areaA - common},
        {"difference, other way round", GEO_DIFFERENCE, true, 2, areaB - common},
    };
    for (const Case& c : cases) {
        // Swapping the two puts the box edge once on the polygon the operation is called on and
        // once on its argument. The intersection and union must not change, while the difference
        // leaves the rest of the other triangle.
        auto pa = Closed(c.swapped ? b : a);
        auto pb = Closed(c.swapped ? a : b);
        CGeoPointList<CGeoPolygon> r;
        ASSERT_TRUE(pa->BooleanOp(c.code, *pb, r)) << c.name;
        EXPECT_EQ(r.GetCount(), c.pieces) << c.name;
        // An absolute tolerance is used because the crossings are rounded, so the area can't be
        // expected to match to the last few bits as in the whole-number cases.
        EXPECT_NEAR(TotalArea(r), c.area, 1e-9) << c.name;
    }
}

// Cases where the outlines touch or share edges: what the operation gives is
// recorded here so that a change shows.
TEST(CGeoPolygon, IntersectionOfTouchingOutlines) {
    struct Case {
        const char* name;
        std::vector<Pt> a, b;
        int pieces;
        double area;
    };
    // Touching along an edge or at a vertex encloses no area and gives no piece. The inner
    // rectangle is 5 by 6 and shares its left side with the square, yet comes out whole with area
    // 30.
    const Case cases[] = {
        {"sharing an edge", Square10, {{10, 0}, {20, 0}, {20, 10}, {10, 10}}, 0, 0},
        {"sharing a vertex", Square10, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 0, 0},
        // Both outlines' boundary fragments are kept; the second copy is left out.
        {"identical", Square10, Square10, 1, 100},
        {"identical, listed from another corner", Square10, {{10, 10}, {0, 10}, {0, 0}, {10, 0}}, 1, 100},
        {"identical, listed the other way", Square10, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1, 100},
        {"inner sharing part of an edge", Square10, {{0, 2}, {5, 2}, {5, 8}, {0, 8}}, 1, 30},
    };
    for (const Case& c : cases) {
        auto a = Closed(c.a);
        auto b = Closed(c.b);
        CGeoPointList<CGeoPolygon> r;
        // An empty intersection still counts as success, so callers have to look at the count and
        // not at the return value to learn whether anything is shared.
        EXPECT_TRUE(a->Intersect(*b, r)) << c.name;
        EXPECT_EQ(r.GetCount(), c.pieces) << c.name;
        EXPECT_DOUBLE_EQ(TotalArea(r), c.area) << c.name;
    }
}

// Degenerate outlines give the neutral answer and always finish.
TEST(CGeoPolygon, DegenerateInputs) {
    struct Case {
        const char* name;
        std::vector<Pt> a, b; // both closed by Closed()
        int pieces;
        double area;
    };
    // The zero-area outlines cross or lie inside the square, but whatever they chain into encloses
    // nothing and is left out. In "collinear edges" both crossings, (10,5) and (5,10), fall on
    // vertices the outline already has, and the area must still be 25.
    const Case cases[] = {
        {"empty against square", {}, Square10, 0, 0},
        {"square against empty", Square10, {}, 0, 0},
        {"both empty", {}, {}, 0, 0},
        {"single point inside", {{5, 5}}, Square10, 0, 0},
        {"repeated points",
         {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}},
         {{5, 5}, {15, 5}, {15, 15}, {5, 15}},
         1,
         25},
        {"zero area against square", {{-5, 5}, {15, 5}, {-5, 5}}, Square10, 0, 0},
        {"zero area inside square", {{2, 5}, {8, 5}, {2, 5}}, Square10, 0, 0},
        {"collinear edges",
         {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}},
         {{5, 5}, {15, 5}, {15, 15}, {5, 15}},
         1,
         25},
        {"all one point", {{3, 3}, {3, 3}, {3, 3}}, {{3, 3}, {3, 3}}, 0, 0},
    };
    for (const Case& c : cases) {
        for (int code = 1; code <= 3; ++code) {
            // Both polygons are built anew for each code, so no operation can see what an earlier
            // one left behind.
            auto a = Closed(c.a);
            auto b = Closed(c.b);
            CGeoPointList<CGeoPolygon> r;
            EXPECT_TRUE(a->BooleanOp(code, *b, r)) << c.name;
            // The expected pieces and area hold for the intersection only; union and difference
            // just have to finish and answer true.
            if (code == GEO_INTERSECTION) {
                EXPECT_EQ(r.GetCount(), c.pieces) << c.name;
                EXPECT_DOUBLE_EQ(TotalArea(r), c.area) << c.name;
            }
        }
    }
}
