// The sentences that describe a relation, and the conceptual distance of two
// topologies.
#include "relations/RelationTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "support/CaseNames.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

namespace {

// An object of the given type with nothing but its rectangle.
std::unique_ptr<CSObject> Typed(int type, CRect rect = CRect(1000, -1400, 1400, -1000)) {
    auto o = std::make_unique<CSObject>();
    o->m_Type = type;
    o->m_Rect = rect;
    return o;
}

// A relation whose topology and crossings count are known already.
struct KnownPair {
    // The two default rectangles are 400 units square with centres at (1200, -1200) and (2200,
    // -1200), so unless a test moves them B lies 1000 units due east of A. The direction and
    // distance expectations below depend on that.
    KnownPair(int typeA, int typeB, int topology, int crossings = 0)
        : a(Typed(typeA)), b(Typed(typeB, CRect(2000, -1400, 2400, -1000))) {
        rel.m_pObjA = a.get();
        rel.m_pObjB = b.get();
        // A value other than -1 counts as already computed, so the text functions take it as
        // given. That matters here because the objects carry a type and a rectangle but no drawn
        // outline.
        rel.m_Topology = topology;
        rel.m_TrueIntersectionCount = crossings;
    }
    // The relation holds raw pointers to these two objects, so the pair has to outlive every use
    // of rel. Being declared after them, rel is also destroyed before them.
    std::unique_ptr<CSObject> a, b;
    CSBinRelation rel;
};

class RelationTextsTest : public testing::Test {
protected:
    ScopedAppFolder folder; // restores the application's values
    // Records the messages raised during a test, so that a test can require silence or one exact
    // text.
    ScopedMessageCapture messages;
};

struct TopologyTextRow {
    int typeA, typeB, topology, crossings;
    const char* expected;
};

// For two lines the crossings count is looked at before the topology: any crossings give "meet" at
// topology 1 and "intersect" otherwise, even at topology 0. With none, only topology 1 counts as
// touching, and 0 and 2 both read as disjoint. Mixed pairs name the line and the region rather
// than A and B, so the order of the types does not matter. The unknown value 9 yields an empty
// text for two regions but the overlap sentence for a line and a region.
const std::vector<TopologyTextRow> TopologyTextRows = {
    {ObjRegion, ObjRegion, 0, 0, " Object A is disjoint from Object B"},
    {ObjRegion, ObjRegion, 1, 0, " Object A meets Object B"},
    {ObjRegion, ObjRegion, 2, 0, " Object A and Object B overlap"},
    {ObjRegion, ObjRegion, 3, 0, " Object A covers Object B"},
    {ObjRegion, ObjRegion, 4, 0, " Object A is covered by Object B"},
    {ObjRegion, ObjRegion, 5, 0, " Object A contains Object B"},
    {ObjRegion, ObjRegion, 6, 0, " Object A is contained by Object B"},
    {ObjRegion, ObjRegion, 7, 0, " Object A and Object B are topologically equal"},
    {ObjRegion, ObjRegion, 9, 0, ""},
    {ObjLine, ObjLine, 1, 2, " The two lines meet"},
    {ObjLine, ObjLine, 2, 1, " The two lines intersect (overlap) "},
    {ObjLine, ObjLine, 0, 3, " The two lines intersect (overlap) "},
    {ObjLine, ObjLine, 1, 0, " The two lines touch each other (meet)"},
    {ObjLine, ObjLine, 2, 0, " The two lines are disjoint"},
    {ObjLine, ObjLine, 0, 0, " The two lines are disjoint"},
    {ObjLine, ObjRegion, 0, 0, " The line and the region are disjoint"},
    {ObjRegion, ObjLine, 1, 0, " The line meets the region"},
    {ObjLine, ObjRegion, 2, 0, " Line and region overlap"},
    {ObjRegion, ObjLine, 3, 0, " The region covers the line"},
    {ObjRegion, ObjLine, 4, 0, " The line is covered by the region"},
    {ObjLine, ObjRegion, 5, 0, " The region contains the line"},
    {ObjRegion, ObjLine, 6, 0, " The region contains the line"},
    {ObjLine, ObjRegion, 7, 0, " line and region overlap"},
    {ObjRegion, ObjLine, 9, 0, " line and region overlap"},
    {ObjPoint, ObjPoint, 0, 0, ""},
    {ObjLine, ObjPoint, 0, 0, ""},
    {ObjRegion, ObjPoint, 0, 0, ""},
    {ObjText, ObjRegion, 0, 0, ""},
};

// Serves both as the source of the test names and as the start of the printed row. A row with a
// type that is not in the map makes at() throw, so a new type needs an entry here too.
std::string Describe(const TopologyTextRow& r) {
    const std::map<int, std::string> words = {
        {ObjRegion, "region"}, {ObjLine, "line"}, {ObjPoint, "point"}, {ObjText, "text"}};
    return words.at(r.typeA) + " " + words.at(r.typeB) + " topology " + std::to_string(r.topology) +
           " crossings " + std::to_string(r.crossings);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TopologyTextRow. The quotes make the leading space of the sentences visible in a failure.
void PrintTo(const TopologyTextRow& r, std::ostream* os) {
    *os << Describe(r) << ": \"" << r.expected << "\"";
}

class TopologyText : public RelationTextsTest, public testing::WithParamInterface<TopologyTextRow> {};

TEST_P(TopologyText, OfAPairOfKnownTopology) {
    const TopologyTextRow& r = GetParam();
    KnownPair p(r.typeA, r.typeB, r.topology, r.crossings);
    EXPECT_EQ(GetTopologyText(&p.rel), r.expected);
    // Holds for the rows with an empty text as well: an unsupported pair of types or an unknown
    // topology is passed over without a message.
    EXPECT_TRUE(messages.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, TopologyText, testing::ValuesIn(TopologyTextRows),
                         RowNames(TopologyTextRows, Describe));

TEST_F(RelationTextsTest, TopologyTextOfNoRelation) {
    EXPECT_EQ(GetTopologyText(nullptr), "");
    EXPECT_TRUE(messages.Texts().empty());
}

// Starts from an uncomputed relation, unlike the pairs above. A ends at x = 1400 and B begins at x
// = 1410, so this also pins that a gap of 10 units still counts as meeting.
TEST_F(RelationTextsTest, TheFirstTextComputesTheTopology) {
    PenDocument sketch;
    CSObject* a = sketch.Rect({1000, -1000}, {1400, -1400});
    CSObject* b = sketch.Rect({1410, -1000}, {1810, -1400});
    sketch.Prepare(a, b);
    CSBinRelation rel;
    rel.m_pObjA = a;
    rel.m_pObjB = b;
    // -1 is the mark for "not computed yet"; if the relation started with another value, the text
    // would not show that the call works the topology out.
    ASSERT_EQ(rel.m_Topology, -1);
    EXPECT_EQ(GetTopologyText(&rel), " Object A meets Object B");
    // The result is stored in the relation and not just used for the sentence, together with the
    // pair type, which is 1 for two regions.
    EXPECT_EQ(rel.m_Topology, 1);
    EXPECT_EQ(rel.m_PairType, 1);
}

// Each sector is 45 degrees wide and centred on its direction, and a boundary belongs to the next
// sector clockwise: 22.4999 is north, 22.5 is north-east. North wraps around zero, so it covers
// 337.5 up to 360 as well as 0 up to 22.5.
TEST_F(RelationTextsTest, SectorBoundaries) {
    struct Row {
        double degrees;
        const char* sector;
    };
    const Row rows[] = {
        {0, "north"},        {22.4999, "north"},    {22.5, "north-east"},     {67.4999, "north-east"},
        {67.5, "east"},      {112.5, "south-east"}, {157.5, "south"},         {202.5, "south-west"},
        {247.5, "west"},     {292.5, "north-west"}, {337.4999, "north-west"}, {337.5, "north"},
        {359.9999, "north"},
    };
    for (const Row& r : rows)
        EXPECT_STREQ(GetDirectionSector(r.degrees), r.sector) << r.degrees;
}

// The sector of A's rectangle centre seen from B's, against the azimuth
// worked out here (clockwise from north, y up), for every offset of up to
// 60 units each way; offsets within a hair of a sector boundary are left
// to the boundary table.
TEST_F(RelationTextsTest, DirectionTextNamesTheSectorOfAAsSeenFromB) {
    // Clockwise from north, because the computed sector number is used as the index.
    const char* const names[] = {"north", "north-east", "east", "south-east",
                                 "south", "south-west", "west", "north-west"};
    int checked = 0;
    for (int dx = -60; dx <= 60; ++dx)
        for (int dy = -60; dy <= 60; ++dy) {
            if (dx == 0 && dy == 0) continue;
            // The arguments are swapped compared with the usual atan2(y, x), which turns the angle
            // into one measured clockwise from north: dx = 1, dy = 0 gives 90, east.
            double azimuth = std::atan2(dx, dy) * 180 / 3.14159265358979323846;
            if (azimuth < 0) azimuth += 360;
            // Degrees past the last sector boundary. Boundaries lie at 22.5 plus multiples of 45,
            // so 67.5 becomes 90 and leaves 0; a value just under 45 is equally close to the next
            // boundary, hence the two-sided check.
            const double fromBoundary = std::fmod(azimuth + 22.5, 45.0);
            if (fromBoundary < 1e-9 || fromBoundary > 45 - 1e-9) continue;
            // The shift by half a sector puts north at index 0 on both sides of zero: 350 becomes
            // 372.5, wraps to 12.5 and gives 0, while 90 becomes 112.5 and gives 2, east.
            const int sector = static_cast<int>(std::fmod(azimuth + 22.5, 360.0) / 45);
            // B's rectangle centre at (2000, -2000), A's moved by the offset.
            KnownPair p(ObjRegion, ObjRegion, 0);
            // B is 200 units wide and A 100, so comparing corners instead of centres would give
            // other directions. With y pointing up, the smaller y goes in as the rectangle's top,
            // which keeps its height positive.
            p.b->m_Rect = CRect(1900, -2100, 2100, -1900);
            p.a->m_Rect = CRect(1950 + dx, -2050 + dy, 2050 + dx, -1950 + dy);
            // An assertion rather than an expectation, so a wrong sector stops the test at its
            // first offset instead of reporting thousands.
            ASSERT_EQ(GetDirectionText(&p.rel), std::string(" Object A is ") + names[sector] + " of Object B")
                << dx << " " << dy;
            ++checked;
        }
    // The grid has 121 * 121 - 1 = 14640 offsets. The floor leaves room for some skipped near a
    // boundary, yet fails if the skipping swallows a large part of the grid.
    EXPECT_GT(checked, 14000);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(RelationTextsTest, DirectionTexts) {
    {
        SCOPED_TRACE("B 100 south of A");
        KnownPair p(ObjRegion, ObjRegion, 0);
        p.b->m_Rect = p.a->m_Rect;
        // A negative y offset moves south, as y points up.
        p.b->m_Rect.OffsetRect(0, -100);
        EXPECT_EQ(GetDirectionText(&p.rel), " Object A is north of Object B");
    }
    // For two regions these topologies replace the compass direction with one fixed sentence,
    // although the centres here are 1000 units apart.
    for (int t : {3, 4, 5, 6}) {
        SCOPED_TRACE(t);
        KnownPair p(ObjRegion, ObjRegion, t);
        EXPECT_EQ(GetDirectionText(&p.rel), " The two regions are inside one another");
    }
    {
        // B lies east of A: A is west of B.
        KnownPair overlap(ObjRegion, ObjRegion, 2);
        EXPECT_EQ(GetDirectionText(&overlap.rel), " Object A is west of Object B");
        // The fixed sentence is for two regions only; a line and a region with topology 5 still
        // get a compass direction.
        KnownPair lineInside(ObjLine, ObjRegion, 5);
        EXPECT_EQ(GetDirectionText(&lineInside.rel), " Object A is west of Object B");
        KnownPair apart(ObjLine, ObjLine, 0, 0);
        EXPECT_EQ(GetDirectionText(&apart.rel), " Object A is west of Object B");
    }
    {
        // Crossings take precedence over the direction for two lines; the pair above, with none,
        // gets its compass direction.
        KnownPair crossing(ObjLine, ObjLine, 1, 2);
        EXPECT_EQ(GetDirectionText(&crossing.rel),
                  " The direction is influenced by the two lines intersecting each other");
    }
    // Has to come before the next block, whose message stays in the capture.
    EXPECT_TRUE(messages.Texts().empty());
    {
        SCOPED_TRACE("the same centre");
        KnownPair p(ObjRegion, ObjRegion, 0);
        // A larger rectangle around the same centre (1200, -1200), so it is the equal centres that
        // count and not equal rectangles. The sentence is still returned, along with exactly one
        // message.
        p.b->m_Rect = CRect(900, -1500, 1500, -900);
        EXPECT_EQ(GetDirectionText(&p.rel), " Object A is on top of Object B");
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Error in: double GetDirection(CPoint& PtA, CPoint& PtB, "
                                           "int Mode)\nFound twice the same point in line!"});
    }
    EXPECT_EQ(GetDirectionText(nullptr), "");
}

TEST_F(RelationTextsTest, MetricTextsOfRegionsAndOfALineAndARegion) {
    struct Row {
        int topology;
        const char* expected;
    };
    // Topologies 0, 3 and 4 are left out because their sentences depend on the distance setting
    // and on an open sketch; the next test covers them.
    const Row rows[] = {
        {1, " The boundaries of Object A and Object B touch"},
        {2, " Object A and Object B have a common area"},
        {5, " Object B is inside of of Object A"},
        {6, " Object A is contained by Object B"},
        {7, " Object A and Object B have the same Geometry and Metric"},
        {9, ""},
    };
    for (int typeB : {ObjRegion, ObjLine})
        for (const Row& r : rows) {
            SCOPED_TRACE(r.expected);
            KnownPair p(ObjRegion, typeB, r.topology);
            EXPECT_EQ(GetMetricText(&p.rel), r.expected);
        }
    for (int typeA : {ObjPoint, ObjText}) {
        KnownPair p(typeA, ObjRegion, 1);
        EXPECT_EQ(GetMetricText(&p.rel), "");
    }
    EXPECT_EQ(GetMetricText(nullptr), "");
}

TEST_F(RelationTextsTest, DistanceWordsWhileASketchIsOpen) {
    struct Row {
        int topology;
        const char* close;
        const char* far;
    };
    const Row rows[] = {
        {0, "Object A is close to Object B", "Object A is far from Object B"},
        {4, "Object A is close to the boundary of Object B", "Object A is far from the boundary of Object B"},
        {3, "Object B is close to the boundary of Object A", "Object B is far from the boundary of Object A"},
    };
    CPendrixApp& app = GetPendrixApp();
    for (int typeB : {ObjRegion, ObjLine})
        for (const Row& r : rows) {
            SCOPED_TRACE(r.close);
            KnownPair p(ObjRegion, typeB, r.topology);
            // The helper sets no area, and without one the distance sentences stay empty. 160000
            // is 400 * 400, the area of A's rectangle.
            p.a->m_Area = 160000;
            // No sketch open: nothing is said.
            app.Settings().m_SketchDocumentQuery = nullptr;
            EXPECT_EQ(GetMetricText(&p.rel), "");
            app.Settings().m_SketchDocumentQuery = [] { return false; };
            EXPECT_EQ(GetMetricText(&p.rel), "");
            app.Settings().m_SketchDocumentQuery = [] { return true; };
            // A's area against its area and the squared distance of the
            // centres never exceeds the default 1.
            EXPECT_EQ(app.Settings().m_CloseDistance, 1.0);
            EXPECT_EQ(GetMetricText(&p.rel), r.close);
            // The far text goes with the larger ratio, that is with the
            // nearer centres.
            app.Settings().m_CloseDistance = 0.5;
            EXPECT_EQ(GetMetricText(&p.rel), r.close); // 160000 / (160000 + 1000^2) < 0.5
            // Brings the centres from 1000 to 100 units apart, which raises the ratio from about
            // 0.14 to about 0.94 and so past the limit of 0.5.
            p.b->m_Rect = CRect(1100, -1400, 1500, -1000);
            EXPECT_EQ(GetMetricText(&p.rel), r.far); // 160000 / (160000 + 100^2) > 0.5
            // Also needed by the next row, which starts by expecting the limit to be 1 again.
            app.Settings().m_CloseDistance = 1.0;
            EXPECT_EQ(GetMetricText(&p.rel), r.close);
            // The same centre, or A without area: nothing is said.
            p.b->m_Rect = p.a->m_Rect;
            EXPECT_EQ(GetMetricText(&p.rel), "");
            // Separates the centres again, so that the missing area alone accounts for the empty
            // text.
            p.b->m_Rect.OffsetRect(500, 0);
            p.a->m_Area = 0;
            EXPECT_EQ(GetMetricText(&p.rel), "");
        }
    // Equal centres are passed over silently here, whereas the direction text raises a message for
    // them.
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(RelationTextsTest, MetricTextsOfTwoLines) {
    struct Row {
        int topology, crossings;
        const char* expected;
    };
    // Any crossings decide the sentence whatever the topology, with the singular form for exactly
    // one. Only without crossings does topology 1 read differently from 0 and 2.
    const Row rows[] = {
        {1, 1, " The two lines have 1 common intersection"},
        {2, 3, " The two lines have 3 common intersections"},
        {1, 12, " The two lines have 12 common intersections"},
        {1, 0, " The two lines are very close to each other"},
        {0, 0, " The two lines have no common intersection"},
        {2, 0, " The two lines have no common intersection"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected);
        KnownPair p(ObjLine, ObjLine, r.topology, r.crossings);
        EXPECT_EQ(GetMetricText(&p.rel), r.expected);
    }
}

TEST_F(RelationTextsTest, DrawnLinesCrossingThreeTimes) {
    PenDocument sketch;
    CSObject* a = sketch.Line({{1000, -1500}, {2000, -1500}});
    // A zigzag between y = -1400 and y = -1600: each of its three segments passes through A's line
    // at y = -1500, at x = 1200, 1400 and 1600.
    CSObject* b = sketch.Line({{1100, -1400}, {1300, -1600}, {1500, -1400}, {1700, -1600}});
    sketch.Prepare(a, b);
    CSBinRelation rel;
    rel.m_pObjA = a;
    rel.m_pObjB = b;
    // The first call on a fresh relation, so it has to count the crossings itself; the stored
    // count is checked next and the direction text then agrees with it.
    EXPECT_EQ(GetMetricText(&rel), " The two lines have 3 common intersections");
    EXPECT_EQ(rel.m_TrueIntersectionCount, 3);
    EXPECT_EQ(GetDirectionText(&rel),
              " The direction is influenced by the two lines intersecting each other");
    EXPECT_TRUE(sketch.messages.Texts().empty());
}

TEST_F(RelationTextsTest, TopologyDistance) {
    EXPECT_EQ(GetTopologyDistance(1, 3, 6), 3);
    EXPECT_EQ(GetTopologyDistance(2, 0, 5), 0);
    EXPECT_EQ(GetTopologyDistance(1, 4, 4), 0);
    EXPECT_EQ(GetTopologyDistance(1, 0, 5), 4);
    EXPECT_EQ(GetTopologyDistance(1, 0, 1), 1);
    EXPECT_EQ(GetTopologyDistance(1, 3, 7), 1);
    // Runs one step beyond the valid topologies 0 to 7 at both ends, so out-of-range values are
    // tried on either side and in both positions.
    for (int c1 = -1; c1 <= 8; ++c1)
        for (int c2 = -1; c2 <= 8; ++c2) {
            const int d = GetTopologyDistance(1, c1, c2);
            EXPECT_EQ(d, GetTopologyDistance(1, c2, c1)) << c1 << " " << c2;
            EXPECT_GE(d, 0);
            EXPECT_LE(d, 4);
            const bool valid = c1 >= 0 && c1 <= 7 && c2 >= 0 && c2 <= 7;
            // A distance of 0 has two meanings: equal topologies, or arguments that cannot be
            // compared. Two different valid topologies are at least 1 apart.
            EXPECT_EQ(d > 0, valid && c1 != c2) << c1 << " " << c2;
            // Distances are defined for pair type 1, two regions; the other types tried here give
            // 0 even for valid, different topologies.
            for (int pairType : {-1, 2, 3, 4, 5, 6})
                EXPECT_EQ(GetTopologyDistance(pairType, c1, c2), 0);
        }
}

} // namespace
