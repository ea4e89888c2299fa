// The relation classes: pair types, resets, the swap of A and B, the symbol
// position and connector choice, activity, and the description row.
#include "relations/Relation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/Geometry.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"

namespace {

// The values of a binary relation, for comparing two states.
struct RelationState {
    // Copies the values out, so the snapshot stays fixed while the relation is swapped in place. A
    // field is compared only if it is copied here and checked in ExpectSameRelation.
    explicit RelationState(const CSBinRelation& r)
        : m_pObjA(r.m_pObjA), m_pObjB(r.m_pObjB), m_ConnectorA(r.m_ConnectorA), m_ConnectorB(r.m_ConnectorB),
          m_MetricValues(r.m_MetricValues), DMA(r.DMA), DMB(r.DMB), m_Topology(r.m_Topology),
          m_PairType(r.m_PairType), DirPos0(r.DirPos0), DirPos1(r.DirPos1),
          m_InsideLengthA(r.m_InsideLengthA), m_InsideLengthB(r.m_InsideLengthB),
          m_CommonBoundary(r.m_CommonBoundary), m_IntersectionArea(r.m_IntersectionArea),
          m_SymbolPos(r.m_SymbolPos) {}
    CSObject* m_pObjA;
    CSObject* m_pObjB;
    CPoint m_ConnectorA, m_ConnectorB;
    MetricValues m_MetricValues;
    DirectionMatrix DMA, DMB;
    int m_Topology, m_PairType, DirPos0, DirPos1;
    double m_InsideLengthA, m_InsideLengthB, m_CommonBoundary, m_IntersectionArea;
    CPoint m_SymbolPos;
};

// One check for each field, so that a failure names the field. The doubles are compared exactly,
// which is right because swapping back has to restore the same values and not merely close ones.
void ExpectSameRelation(const RelationState& a, const RelationState& b) {
    EXPECT_EQ(a.m_pObjA, b.m_pObjA);
    EXPECT_EQ(a.m_pObjB, b.m_pObjB);
    EXPECT_EQ(a.m_ConnectorA, b.m_ConnectorA);
    EXPECT_EQ(a.m_ConnectorB, b.m_ConnectorB);
    EXPECT_EQ(a.m_MetricValues, b.m_MetricValues);
    EXPECT_EQ(a.DMA, b.DMA);
    EXPECT_EQ(a.DMB, b.DMB);
    EXPECT_EQ(a.m_Topology, b.m_Topology);
    EXPECT_EQ(a.m_PairType, b.m_PairType);
    EXPECT_EQ(a.DirPos0, b.DirPos0);
    EXPECT_EQ(a.DirPos1, b.DirPos1);
    EXPECT_EQ(a.m_InsideLengthA, b.m_InsideLengthA);
    EXPECT_EQ(a.m_InsideLengthB, b.m_InsideLengthB);
    EXPECT_EQ(a.m_CommonBoundary, b.m_CommonBoundary);
    EXPECT_EQ(a.m_IntersectionArea, b.m_IntersectionArea);
    EXPECT_EQ(a.m_SymbolPos, b.m_SymbolPos);
}

CSObject Typed(int type) {
    CSObject o;
    o.m_Type = type;
    return o;
}

TEST(RelationTest, PairTypeOfEveryCombinationInEitherOrder) {
    struct Row {
        int a, b, expected;
    };
    const Row rows[] = {
        {ObjRegion, ObjRegion, 1}, {ObjLine, ObjLine, 2},    {ObjPoint, ObjPoint, 3},
        {ObjLine, ObjRegion, 4},   {ObjRegion, ObjLine, 4},  {ObjLine, ObjPoint, 5},
        {ObjPoint, ObjLine, 5},    {ObjRegion, ObjPoint, 6}, {ObjPoint, ObjRegion, 6},
        {ObjText, ObjRegion, -1},  {ObjLine, ObjCurve, -1},  {ObjUnclassified, ObjLine, -1},
        {ObjCurve, ObjCurve, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.a) + " " + std::to_string(r.b));
        CSObject a = Typed(r.a), b = Typed(r.b);
        // A new relation for each row, because a valid pair type is kept in the relation once it
        // has been found.
        CSBinRelation rel;
        rel.m_pObjA = &a;
        rel.m_pObjB = &b;
        EXPECT_EQ(rel.GetPairType(), r.expected);
        EXPECT_EQ(rel.m_PairType, r.expected);
    }
}

TEST(RelationTest, PairTypeIsKeptOnlyWhenValid) {
    CSObject a = Typed(ObjText), b = Typed(ObjRegion);
    CSBinRelation rel;
    rel.m_pObjA = &a;
    rel.m_pObjB = &b;
    // The -1 is an answer but not a kept one: the next call looks at the objects again.
    EXPECT_EQ(rel.GetPairType(), -1);
    // Asked again, after the text turned out to be a line.
    a.m_Type = ObjLine;
    EXPECT_EQ(rel.GetPairType(), 4);
    // Kept from now on.
    a.m_Type = ObjCurve;
    // A curve and a region would give -1, so the 4 can only be the kept value. A relation whose
    // object changes its type goes on answering the old pair type until m_PairType is -1 again.
    EXPECT_EQ(rel.GetPairType(), 4);
    CSBinRelation orphan;
    EXPECT_EQ(orphan.GetPairType(), -1);
}

TEST(RelationTest, NewAndResetRelation) {
    CSBinRelation rel;
    EXPECT_EQ(rel.m_RelationKind, RelationBinary);
    EXPECT_EQ(rel.m_Enabled, 1);
    EXPECT_EQ(rel.m_Topology, -1);
    EXPECT_EQ(rel.m_PairType, -1);
    EXPECT_EQ(rel.m_TrueIntersectionCount, -1);
    EXPECT_EQ(rel.Weight, 100);
    // The description is made when it is first asked for, reset.
    EXPECT_EQ(rel.m_pDescription, nullptr);
    EXPECT_EQ(rel.Description().Topo, -1);

    CSObject a = Typed(ObjRegion), b = Typed(ObjRegion);
    rel.m_pObjA = &a;
    rel.m_pObjB = &b;
    // The values set from here on differ from the fresh ones, so the checks after Reset() cannot
    // pass by chance.
    rel.m_Topology = 3;
    rel.m_PairType = 1;
    rel.DirPos0 = 4;
    rel.DirPos1 = 9;
    rel.m_Enabled = 0;
    rel.m_Matched = rel.m_Changed = 1;
    rel.Weight = rel.TopoW = 7;
    rel.m_MetricValues.fill(2.0);
    rel.DMA[1][2] = 0.5;
    rel.m_MetricDone = rel.m_IntersectionsDone = 1;
    rel.m_TrueIntersectionCount = 4;
    rel.m_IntersectionPoints.push_back({1, 2});
    rel.m_IntersectionRegions.emplace_back();
    rel.m_WorkRegionA.AddPoint({1, 1});
    rel.m_SymbolPos = {50, 60};
    rel.Description().Topo = 3;
    rel.Reset();
    EXPECT_EQ(rel.m_pObjA, nullptr);
    EXPECT_EQ(rel.m_pObjB, nullptr);
    EXPECT_EQ(rel.m_Topology, -1);
    EXPECT_EQ(rel.m_PairType, -1);
    EXPECT_EQ(rel.DirPos0, 0);
    EXPECT_EQ(rel.DirPos1, 0);
    EXPECT_EQ(rel.m_Matched, 0);
    EXPECT_EQ(rel.m_Changed, 0);
    EXPECT_EQ(rel.Weight, 100);
    EXPECT_EQ(rel.TopoW, 100);
    EXPECT_EQ(rel.m_MetricValues, MetricValues{});
    EXPECT_EQ(rel.DMA, DirectionMatrix{});
    EXPECT_EQ(rel.m_MetricDone, 0);
    EXPECT_EQ(rel.m_IntersectionsDone, 0);
    EXPECT_EQ(rel.m_TrueIntersectionCount, -1);
    EXPECT_TRUE(rel.m_IntersectionPoints.empty());
    EXPECT_TRUE(rel.m_IntersectionRegions.empty());
    EXPECT_TRUE(rel.m_WorkRegionA.IsEmpty());
    // Reset() reaches into the description as well once that exists; otherwise Topo would still be
    // 3.
    EXPECT_EQ(rel.Description().Topo, -1);
    // The enabled flag and the symbol's place belong to the views.
    EXPECT_EQ(rel.m_Enabled, 0);
    EXPECT_EQ(rel.m_SymbolPos, CPoint(50, 60));
}

// A relation's crossing lists hold what was put in them, in order, and
// copies hold the same; an empty one reads as an empty list, made or not.
TEST(RelationTest, CrossingListsAreMadeWhenFilledAndReadAsLists) {
    COnDemandList<CPoint> points;
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(points.size(), 0u);
    EXPECT_EQ(points.begin(), points.end());
    EXPECT_TRUE(points.Items().empty());
    const COnDemandList<CPoint> none = points;
    EXPECT_EQ(none, points);
    // Made() creates the list without putting anything in. Equality goes by contents, so a made
    // but empty list equals one that was never made.
    points.Made();
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(points, none);
    points.push_back({1, 2});
    points.emplace_back(3, 4);
    points.Made().push_back({5, 6});
    EXPECT_EQ(points.Items(), (std::list<CPoint>{{1, 2}, {3, 4}, {5, 6}}));
    COnDemandList<CPoint> copy = points;
    EXPECT_EQ(copy, points);
    copy.push_back({7, 8});
    EXPECT_EQ(points.size(), 3u);
    EXPECT_NE(copy, points);
    copy = points;
    EXPECT_EQ(copy, points);
    COnDemandList<CPoint> moved = std::move(copy);
    EXPECT_EQ(moved, points);
    points.clear();
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(points, none);
    EXPECT_EQ(moved.size(), 3u);
}

TEST(RelationTest, ResetWeightsAlsoResetsTheDescriptionsWeights) {
    CSBinRelation rel;
    // The relation and its description keep separate weights, and both sets have to go back to 100
    // each. A single weight left at 5 would make a sum of 305 instead of 400.
    rel.Weight = rel.TopoW = rel.MetrW = rel.DireW = 5;
    rel.Description().Weight = rel.Description().DireW = 5;
    rel.ResetWeights();
    EXPECT_EQ(rel.Weight + rel.TopoW + rel.MetrW + rel.DireW, 400);
    EXPECT_EQ(rel.Description().Weight + rel.Description().TopoW + rel.Description().MetrW +
                  rel.Description().DireW,
              400);
}

TEST(RelationTest, SwapInvertsTheTopologyOfRegionPairsOnly) {
    struct Row {
        int typeA, typeB, before, after;
    };
    // Codes 3 and 4 change places, and so do 5 and 6, but only when both objects are regions; 2
    // and 7 stay as they are even then. With a line in the pair the code is kept, as in 5 to 5 for
    // a line and a region.
    const Row rows[] = {
        {ObjRegion, ObjRegion, 3, 4}, {ObjRegion, ObjRegion, 4, 3}, {ObjRegion, ObjRegion, 5, 6},
        {ObjRegion, ObjRegion, 6, 5}, {ObjRegion, ObjRegion, 2, 2}, {ObjRegion, ObjRegion, 7, 7},
        {ObjLine, ObjRegion, 5, 5},   {ObjRegion, ObjLine, 3, 3},   {ObjLine, ObjLine, 6, 6},
    };
    for (const Row& r : rows) {
        CSObject a = Typed(r.typeA), b = Typed(r.typeB);
        CSBinRelation rel;
        rel.m_pObjA = &a;
        rel.m_pObjB = &b;
        rel.m_Topology = r.before;
        rel.SwapObjects();
        EXPECT_EQ(rel.m_Topology, r.after) << r.typeA << " " << r.typeB << " " << r.before;
        EXPECT_EQ(rel.m_pObjA, &b);
        EXPECT_EQ(rel.m_pObjB, &a);
    }
}

TEST(RelationTest, SwapExchangesTheHalvesAndTwiceIsTheIdentity) {
    // The fixed seed makes the trials repeat from run to run, so a failing one can be found again.
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> value(0.0, 100.0);
    std::uniform_int_distribution<int> coordinate(0, 900);
    const int types[] = {ObjRegion, ObjLine, ObjPoint, ObjText};
    for (int trial = 0; trial < 200; ++trial) {
        CSObject a = Typed(types[rng() % 4]), b = Typed(types[rng() % 4]);
        CSBinRelation rel;
        rel.m_pObjA = &a;
        rel.m_pObjB = &b;
        // Gives -1 to 7. The cast comes before the subtraction, as an unsigned 0 minus 1 would
        // wrap around.
        rel.m_Topology = static_cast<int>(rng() % 9) - 1;
        for (double& v : rel.m_MetricValues)
            v = value(rng);
        for (auto* m : {&rel.DMA, &rel.DMB})
            for (auto& column : *m)
                for (double& cell : column)
                    cell = value(rng);
        rel.m_ConnectorA = {coordinate(rng), coordinate(rng)};
        rel.m_ConnectorB = {coordinate(rng), coordinate(rng)};
        rel.DirPos0 = 3;
        rel.DirPos1 = 11;
        rel.m_InsideLengthA = value(rng);
        rel.m_CommonBoundary = value(rng);
        // Asked before the snapshot is taken: if the pair type were first found during a swap,
        // m_PairType would differ from the saved -1 and the comparison would fail.
        rel.GetPairType();
        const RelationState before(rel);

        rel.SwapObjects();
        // Values 0 to 9 and 10 to 19 are the two halves, so 3 trades places with 13. MinDist lies
        // outside them, as one distance serves both objects.
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(rel.m_MetricValues[i], before.m_MetricValues[i + 10]);
            EXPECT_EQ(rel.m_MetricValues[i + 10], before.m_MetricValues[i]);
        }
        EXPECT_EQ(rel.m_MetricValues[Metric::MinDist], before.m_MetricValues[Metric::MinDist]);
        EXPECT_EQ(rel.DMA, before.DMB);
        EXPECT_EQ(rel.DMB, before.DMA);
        EXPECT_EQ(rel.m_ConnectorA, before.m_ConnectorB);
        // The positions, the boundary lengths and the description stay.
        EXPECT_EQ(rel.DirPos0, 3);
        EXPECT_EQ(rel.DirPos1, 11);
        EXPECT_EQ(rel.m_InsideLengthA, before.m_InsideLengthA);

        rel.SwapObjects();
        ExpectSameRelation(RelationState(rel), before);
        if (HasFailure()) return;
    }
}

// The formal view's grid: every placement moves the symbol by an offset.
class PlacingViews : public FakeViews {
public:
    CPoint offset{0, 0};
    // One entry for each call, so a test can tell whether the view was asked, how often and for
    // which kind of symbol.
    std::vector<int> kinds;
    void PlaceSymbol(CPoint& p, int kind) override {
        kinds.push_back(kind);
        p += offset;
    }
};

// Holds a region and a line joined in one relation, together with a document. No views are
// attached at first, so a test that needs them attaches its own and detaches them before it ends.
class RelationPositionTest : public ::testing::Test {
protected:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    CSObject a = Typed(ObjRegion), b = Typed(ObjLine);
    CSBinRelation rel;

    void SetUp() override {
        rel.m_pObjA = &a;
        rel.m_pObjB = &b;
    }
};

// ComputePosition answers 0 for success, 1 for a missing object, 2 for an unplaced symbol and 3
// for no document. An object's symbol at (0, 0) counts as unplaced. A failed call leaves the old
// position as it was and shows no message.
TEST_F(RelationPositionTest, UnplacedSymbolsMissingObjectsAndNoDocument) {
    b.m_SymbolPos = {300, 200};
    rel.m_SymbolPos = {7, 8};
    EXPECT_EQ(rel.ComputePosition(&doc), 2); // A's symbol is at (0, 0)
    EXPECT_EQ(rel.m_SymbolPos, CPoint(7, 8));
    a.m_SymbolPos = {100, 0};
    EXPECT_EQ(rel.ComputePosition(nullptr), 3);
    EXPECT_EQ(rel.m_SymbolPos, CPoint(7, 8));
    rel.m_pObjB = nullptr;
    EXPECT_EQ(rel.ComputePosition(&doc), 1);
    EXPECT_EQ(rel.m_SymbolPos, CPoint(7, 8));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(RelationPositionTest, SymbolAtTheMeanOfItsObjectsPlacedOnlyWithAFormalView) {
    a.m_SymbolPos = {101, 40};
    b.m_SymbolPos = {300, 205};
    // Headless: nothing places the symbol.
    EXPECT_EQ(rel.ComputePosition(&doc), 0);
    EXPECT_EQ(rel.m_SymbolPos, CPoint(200, 122));

    PlacingViews views;
    views.offset = {58, 0};
    doc.AttachViews(&views);
    EXPECT_EQ(rel.ComputePosition(&doc), 0);
    EXPECT_EQ(rel.m_SymbolPos, CPoint(200, 122)); // no formal view open
    EXPECT_TRUE(views.kinds.empty());
    views.formalOpen = true;
    // The mean is formed anew at each call, so the offset is added to 200 and not to an earlier
    // placed position.
    EXPECT_EQ(rel.ComputePosition(&doc), 0);
    EXPECT_EQ(rel.m_SymbolPos, CPoint(258, 122));
    EXPECT_EQ(views.kinds, std::vector<int>{SymbolRelation});

    CSObject c = Typed(ObjRegion);
    // One coordinate of 0 is allowed; only both together mean unplaced.
    c.m_SymbolPos = {0, 10};
    CSMultiRelation multi;
    multi.m_Members = {{&a, 0, 0}, {&b, 0, 0}, {&c, 0, 0}};
    EXPECT_EQ(multi.ComputePosition(&doc), 0);
    // (101 + 300 + 0) / 3 and (40 + 205 + 10) / 3, truncated, then placed.
    EXPECT_EQ(multi.m_SymbolPos, CPoint(133 + 58, 85));
    // The views are local and go before the fixture's document, which must not keep their address.
    doc.AttachViews(nullptr);
    CSMultiRelation empty;
    // Without members there is no mean to take, and the answer is 2. With no document either it is
    // 3, so the document is checked first.
    EXPECT_EQ(empty.ComputePosition(&doc), 2);
    EXPECT_EQ(empty.ComputePosition(nullptr), 3);
}

TEST_F(RelationPositionTest, ConnectorArrangementHasTheLesserCost) {
    const int h = GetSettings().FormalSymbolSize / 2;
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> coordinate(1, 1200);
    int second = 0;
    for (int trial = 0; trial < 500; ++trial) {
        a.m_SymbolPos = {coordinate(rng), coordinate(rng)};
        b.m_SymbolPos = {coordinate(rng), coordinate(rng)};
        rel.m_SymbolPos = {coordinate(rng), coordinate(rng)};
        rel.ComputeConnectors();
        // Independently: the side midpoints, and the corner each search
        // compares with.
        const CPoint p = rel.m_SymbolPos;
        // The sides are numbered clockwise: 0 top, 1 right, 2 bottom, 3 left, so opposite sides
        // differ by 2. Each point lies h to the left of and h above the midpoint that mid() gives
        // for the same number.
        const CPoint corner[4] = {{p.x, p.y - h}, {p.x + h, p.y}, {p.x, p.y + h}, {p.x - h, p.y}};
        auto mid = [&](int k) { return CPoint(corner[k].x + h, corner[k].y + h); };
        // The strict comparison keeps the lower side number when two are equally near.
        auto nearest = [&](CPoint s, double& d) {
            int best = 0;
            d = GetDistance(s, corner[0]);
            for (int k = 1; k < 4; ++k)
                if (GetDistance(s, corner[k]) < d) {
                    d = GetDistance(s, corner[k]);
                    best = k;
                }
            return best;
        };
        double dA = 0, dB = 0;
        const int i = nearest(a.m_SymbolPos, dA);
        const int j = nearest(b.m_SymbolPos, dB);
        // Here A takes its nearest side and B the one opposite, so i = 3 leaves side 1 for B. The
        // second cost lets B choose first; on equal costs A's choice stands.
        const double cost1 = dA + GetDistance(b.m_SymbolPos, mid((i + 2) % 4));
        const double cost2 = dB + GetDistance(a.m_SymbolPos, mid((j + 2) % 4));
        if (cost2 < cost1) {
            ++second;
            EXPECT_EQ(rel.m_ConnectorB, mid(j));
            EXPECT_EQ(rel.m_ConnectorA, mid((j + 2) % 4));
        } else {
            EXPECT_EQ(rel.m_ConnectorA, mid(i));
            EXPECT_EQ(rel.m_ConnectorB, mid((i + 2) % 4));
        }
        // The connectors lie on opposite sides of the square.
        EXPECT_EQ(rel.m_ConnectorA.x + rel.m_ConnectorB.x, 2 * (p.x + h));
        EXPECT_EQ(rel.m_ConnectorA.y + rel.m_ConnectorB.y, 2 * (p.y + h));
        if (HasFailure()) return;
    }
    // Both arrangements must have come up, or one branch above would have gone unchecked.
    EXPECT_GT(second, 0);
    EXPECT_LT(second, 500);
}

TEST_F(RelationPositionTest, ConnectorsOfObjectsAboveAndBelow) {
    // A above the symbol, B below: A's line meets the top side.
    rel.m_SymbolPos = {500, 500};
    a.m_SymbolPos = {500, 100};
    b.m_SymbolPos = {500, 900};
    // With half a side of 24, A is 376 from the top point and B 376 from the bottom one. A
    // choosing first costs 376 + 352.8 = 728.8, B choosing first 376 + 400.7 = 776.7; both lead to
    // the same two sides.
    rel.ComputeConnectors();
    EXPECT_EQ(rel.m_ConnectorA, CPoint(524, 500)); // top side midpoint
    EXPECT_EQ(rel.m_ConnectorB, CPoint(524, 548)); // bottom side midpoint
}

TEST(RelationTest, AttachPointsAreTheNearestSideMidpoints) {
    CSObject up = Typed(ObjRegion), right = Typed(ObjRegion), down = Typed(ObjLine), none = Typed(ObjLine);
    up.m_SymbolPos = {500, 10};
    right.m_SymbolPos = {990, 480};
    down.m_SymbolPos = {510, 950};
    CSMultiRelation multi;
    // The null member must be skipped and keep its 3 and 4, which is why it starts with values
    // other than 0.
    multi.m_Members = {{&up, 0, 0}, {&right, 0, 0}, {&down, 0, 0}, {nullptr, 3, 4}};
    multi.AssignAttachPoints(); // unplaced: nothing
    EXPECT_EQ(multi.m_Members.front().x, 0);
    multi.m_SymbolPos = {500, 500};
    multi.AssignAttachPoints();
    std::vector<CPoint> got;
    for (const RelationMember& m : multi.m_Members)
        got.push_back({m.x, m.y});
    const std::vector<CPoint> expected = {{524, 500}, {548, 524}, {524, 548}, {3, 4}};
    EXPECT_EQ(got, expected);
    (void)none;
}

TEST(RelationTest, AllObjectsActive) {
    CSObject a = Typed(ObjRegion), b = Typed(ObjRegion), c = Typed(ObjLine);
    CSBinRelation bin;
    EXPECT_EQ(bin.AllObjectsActive(), 0);
    bin.m_pObjA = &a;
    bin.m_pObjB = &b;
    CSRelation* asBase = &bin;
    EXPECT_EQ(asBase->AllObjectsActive(), 1);
    b.m_Active = 0;
    EXPECT_EQ(asBase->AllObjectsActive(), 0);
    b.m_Active = 1;

    CSMultiRelation multi;
    multi.m_Members = {{&a, 0, 0}, {&b, 0, 0}};
    asBase = &multi;
    EXPECT_EQ(asBase->AllObjectsActive(), 0); // two members are not a multiple relation
    // The third member makes it a valid group; from then on a single inactive or null member is
    // enough for 0.
    multi.m_Members.push_back({&c, 0, 0});
    EXPECT_EQ(asBase->AllObjectsActive(), 1);
    c.m_Active = 0;
    EXPECT_EQ(asBase->AllObjectsActive(), 0);
    c.m_Active = 1;
    multi.m_Members.push_back({nullptr, 0, 0});
    EXPECT_EQ(asBase->AllObjectsActive(), 0);

    // A relation whose kind does not name its class has no objects to ask.
    CSRelation plain;
    EXPECT_EQ(plain.AllObjectsActive(), 0);
    plain.m_RelationKind = RelationBinary;
    // The kind claims a pair, but the object is a plain CSRelation; the answer has to be 0 without
    // reading m_pObjA, which is not there.
    EXPECT_EQ(plain.AllObjectsActive(), 0);
}

TEST(RelationTest, DescriptionTakesTheCurrentCodes) {
    CSObject a = Typed(ObjRegion), b = Typed(ObjLine);
    a.m_ID = 3;
    b.m_ID = 8;
    CSBinRelation rel;
    rel.m_pObjA = &a;
    rel.m_pObjB = &b;
    rel.m_Topology = 2;
    rel.DirPos0 = 5;
    rel.DirPos1 = 12;
    rel.MetrW = 40;
    rel.m_MetricValues[Metric::AratB] = 1.5;
    rel.DMB[2][1] = 1.0;
    // The description belongs to the relation and is filled at this call from its present values,
    // so the caller gets a pointer into the relation and must not delete it.
    const CRelDescription* d = rel.GetRelDescription();
    ASSERT_EQ(d, &rel.Description());
    EXPECT_EQ(d->Topo, 2);
    EXPECT_EQ(d->SubTopo, -1); // the pair type was never asked
    EXPECT_EQ(d->ID0, 3);
    EXPECT_EQ(d->ID1, 8);
    EXPECT_EQ(d->DirPos0, 5);
    EXPECT_EQ(d->DirPos1, 12);
    EXPECT_EQ(d->MetrW, 40);
    EXPECT_EQ(d->Weight, 100);
    EXPECT_EQ(d->MetricValues[Metric::AratB], 1.5);
    EXPECT_EQ(d->DMB[2][1], 1.0);
}

std::string WrittenRow(CSBinRelation& rel, int& answer) {
    // The temporary file is removed when it is closed. Reading needs the rewind first, and the
    // loop puts together a row longer than the buffer.
    std::FILE* f = std::tmpfile();
    answer = rel.PutRelDescription(f);
    std::rewind(f);
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, f))
        text += buffer;
    std::fclose(f);
    return text;
}

TEST(RelationTest, DescriptionRow) {
    ScopedMessageCapture messages;
    CSBinRelation rel;
    // 0 is also the answer after a written row, so only the message tells that nothing was
    // written.
    EXPECT_EQ(rel.PutRelDescription(nullptr), 0);
    ASSERT_EQ(messages.Texts(), std::vector<std::string>{"Error in PutRelDescription()\nFile Ptr == NULL"});
    messages.Clear();

    CSObject a = Typed(ObjRegion), b = Typed(ObjRegion);
    a.m_ID = 1;
    b.m_ID = 12;
    rel.m_pObjA = &a;
    rel.m_pObjB = &b;
    rel.m_Topology = 5; // already known: the topology is not asked again
    // Marks the metric values as computed, so that the row prints the ones set here instead of
    // computing them from objects without geometry.
    rel.m_MetricDone = 1;
    rel.DirPos0 = 13;
    rel.DirPos1 = 7;
    rel.m_MetricValues[Metric::ASpA] = 0.25;
    rel.m_MetricValues[Metric::AratA] = 123.456;
    rel.m_MetricValues[Metric::MinDist] = 20.0;
    rel.DMA[0][0] = 1.0;
    rel.DMB[2][2] = 0.111;
    int answer = -1;
    const std::string row = WrittenRow(rel, answer);
    EXPECT_EQ(answer, 0);
    // Topology, pair type, both IDs and both positions come first, then the metric values, the
    // four weights, and DMA and DMB cell by cell. The pair type stays -1 because nothing asks for
    // it once the topology is known. AratA prints with two decimals, so 123.456 becomes 123.46.
    const std::string expected =
        "     5      -1   1  12      13       7  0.2500  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  "
        "0.0000 "
        " 0.0000    123.46  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000      0.00 "
        "  20.00     100    100    100    100  1.000  0.000  0.000  0.000  0.000  0.000  0.000  0.000  0.000 "
        " "
        "0.000  0.000  0.000  0.000  0.000  0.000  0.000  0.000  0.111\n";
    EXPECT_EQ(row, expected);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(RelationTest, DescriptionRowComputesWhatIsMissing) {
    ScopedMessageCapture messages;
    CSObject a = Typed(ObjRegion), b = Typed(ObjLine);
    CSBinRelation rel;
    rel.m_pObjA = &a;
    rel.m_pObjB = &b;
    int answer = -1;
    const std::string row = WrittenRow(rel, answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(rel.m_PairType, 4);
    EXPECT_EQ(rel.m_MetricDone, 1);
    // Six characters, a space and seven more make the 14 compared. The topology is whatever was
    // computed, so only the pair type 4 is fixed.
    EXPECT_EQ(row.substr(0, 14), NumberText::Format("%6d %7d", rel.m_Topology, 4));
}

TEST(RelationTest, InverseDirPos) {
    ScopedMessageCapture messages;
    CSBinRelation rel;
    EXPECT_EQ(rel.InverseDirPos(3), 11);
    EXPECT_EQ(rel.InverseDirPos(13), 1);
    EXPECT_EQ(rel.InverseDirPos(0), 0);
    // The single message comes from the 0, which is handed back unchanged; 3 and 13 are answered
    // silently.
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Error in CSBinRelation::InverseDirPos()\nUnexpected case"});
}

} // namespace
