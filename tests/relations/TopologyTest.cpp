// The topology of pairs of objects drawn with the pen and analysed by the
// document, as the relation processing sees them. A one-stroke object of pen
// size 5 has its rectangle 8 units beyond its stroke; an element counts as
// inside an object only when its rectangle widened by 20 lies within the
// object's rectangle, so a nested square is contained from a gap of 12 on.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "recognition/SketchObject.h"
#include "relations/PairGeometry.h"
#include "relations/Relation.h"
#include "support/CaseNames.h"
#include "support/SketchPen.h"

namespace {

struct TopologyCase {
    const char* name;
    std::function<std::pair<CSObject*, CSObject*>(PenDocument&)> draw;
    int pairType;
    int topology; // A to B
};

const std::vector<TopologyCase> Cases = {
    {"touching rectangles",
     [](PenDocument& s) {
         return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Rect({1416, -1000}, {1816, -1400})};
     },
     1, 0},
    // The rectangles overlap, the outlines do not cross: the distance decides.
    {"10 apart",
     [](PenDocument& s) {
         return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Rect({1410, -1000}, {1810, -1400})};
     },
     1, 1},
    {"equal squares",
     [](PenDocument& s) {
         return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Rect({1000, -1000}, {1400, -1400})};
     },
     1, 7},
    {"nested, A inside",
     [](PenDocument& s) {
         return std::pair{s.Rect({1200, -1200}, {1600, -1600}), s.Rect({1000, -1000}, {1800, -1800})};
     },
     1, 6},
    {"nested, A outside",
     [](PenDocument& s) {
         return std::pair{s.Rect({1000, -1000}, {1800, -1800}), s.Rect({1200, -1200}, {1600, -1600})};
     },
     1, 5},
    // Too close to count as inside: separate, and within the meet distance.
    {"nested 11 from the boundary",
     [](PenDocument& s) {
         return std::pair{s.Rect({1011, -1011}, {1789, -1789}), s.Rect({1000, -1000}, {1800, -1800})};
     },
     1, 1},
    // Inside, and within the meet distance of the boundary: covered.
    {"nested 12 from the boundary",
     [](PenDocument& s) {
         return std::pair{s.Rect({1012, -1012}, {1788, -1788}), s.Rect({1000, -1000}, {1800, -1800})};
     },
     1, 4},
    {"nested 14 from the boundary",
     [](PenDocument& s) {
         return std::pair{s.Rect({1000, -1000}, {1800, -1800}), s.Rect({1014, -1014}, {1786, -1786})};
     },
     1, 3},
    {"nested 15 from the boundary",
     [](PenDocument& s) {
         return std::pair{s.Rect({1015, -1015}, {1785, -1785}), s.Rect({1000, -1000}, {1800, -1800})};
     },
     1, 4},
    {"nested 16 from the boundary",
     [](PenDocument& s) {
         return std::pair{s.Rect({1016, -1016}, {1784, -1784}), s.Rect({1000, -1000}, {1800, -1800})};
     },
     1, 6},
    // Common areas of 20 x 30 and 20 x 40 of two 100 x 100 squares: 6 and 8 %
    // of each, so MeetTolerance alone decides.
    {"common area 600",
     [](PenDocument& s) {
         return std::pair{s.Rect({1000, -1000}, {1100, -1100}), s.Rect({1080, -1070}, {1180, -1170})};
     },
     1, 1},
    {"common area 800",
     [](PenDocument& s) {
         return std::pair{s.Rect({1000, -1000}, {1100, -1100}), s.Rect({1080, -1060}, {1180, -1160})};
     },
     1, 2},
    // Each line's crossing point is a vertex of both once the outlines share
    // their crossings; the piece of A around it crosses B's line, or runs
    // along it where the two share a run.
    {"lines crossing cleanly",
     [](PenDocument& s) {
         return std::pair{s.Line({{1000, -1500}, {2000, -1500}}), s.Line({{1500, -1000}, {1500, -2000}})};
     },
     2, 1},
    {"lines sharing a run",
     [](PenDocument& s) {
         return std::pair{s.Line({{1000, -1500}, {2000, -1500}}),
                          s.Line({{1400, -1500}, {1700, -1500}, {1800, -1800}})};
     },
     2, 2},
    // The length a line runs inside a region counts the part of each kernel
    // edge inside: a straight line, whose kernel is cut only where it
    // crosses the outline, runs two thirds of its length inside.
    {"straight line through a region",
     [](PenDocument& s) {
         return std::pair{s.Line({{900, -1200}, {1500, -1200}}), s.Rect({1000, -1000}, {1400, -1400})};
     },
     4, 2},
    {"line through a region, bent inside it",
     [](PenDocument& s) {
         return std::pair{s.Line({{900, -1200}, {1200, -1240}, {1500, -1200}}),
                          s.Rect({1000, -1000}, {1400, -1400})};
     },
     4, 2},
    {"region crossed by a line, bent inside it",
     [](PenDocument& s) {
         return std::pair{s.Rect({1000, -1000}, {1400, -1400}),
                          s.Line({{900, -1200}, {1200, -1240}, {1500, -1200}})};
     },
     4, 2},
    {"line ending at a region's boundary",
     [](PenDocument& s) {
         return std::pair{s.Rect({1000, -1000}, {1400, -1400}), s.Line({{1400, -1200}, {1900, -1200}})};
     },
     4, 1},
};

void PrintTo(const TopologyCase& c, std::ostream* os) {
    *os << c.name;
}

class TopologyOfAPair : public ::testing::TestWithParam<TopologyCase> {};

TEST_P(TopologyOfAPair, DrawnWithThePen) {
    const TopologyCase& c = GetParam();
    PenDocument sketch;
    auto [a, b] = c.draw(sketch);
    ASSERT_NE(a, b);
    sketch.Prepare(a, b);
    CSBinRelation rel;
    rel.m_pObjA = a;
    rel.m_pObjB = b;
    EXPECT_EQ(rel.GetPairType(), c.pairType);
    EXPECT_EQ(rel.GetTopologyB(), c.topology);
    const double area = rel.GetIntersectionArea();
    const double minDist = rel.m_MetricValues[Metric::MinDist];
    const auto crossings = rel.m_IntersectionPoints;
    const size_t regions = rel.m_IntersectionRegions.size();
    const double insideA = rel.m_InsideLengthA, insideB = rel.m_InsideLengthB, common = rel.m_CommonBoundary;
    const int trueCount = rel.GetTrueInterSectCount();

    // Asked again after the objects lost their geometry: every value is
    // the one computed the first time.
    for (CSObject* o : {a, b}) {
        o->m_Regions.clear();
        o->m_BufferRegions.clear();
        o->m_Kernels.clear();
        o->m_Rect.OffsetRect(5000, 0);
    }
    a->m_Type = ObjText;
    EXPECT_EQ(rel.GetPairType(), c.pairType);
    EXPECT_EQ(rel.GetTopologyB(), c.topology);
    EXPECT_EQ(rel.GetIntersectionArea(), area);
    EXPECT_EQ(rel.GetTrueInterSectCount(), trueCount);
    rel.ComputeBoundaryOverlap();
    EXPECT_EQ(rel.m_MetricValues[Metric::MinDist], minDist);
    EXPECT_EQ(rel.m_IntersectionPoints, crossings);
    EXPECT_EQ(rel.m_IntersectionRegions.size(), regions);
    EXPECT_EQ(rel.m_InsideLengthA, insideA);
    EXPECT_EQ(rel.m_InsideLengthB, insideB);
    EXPECT_EQ(rel.m_CommonBoundary, common);
    for (const std::string& t : sketch.messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

INSTANTIATE_TEST_SUITE_P(Pairs, TopologyOfAPair, ::testing::ValuesIn(Cases), RowNames(Cases));

TEST(TopologyTest, RectanglesThatOnlyTouchAreDisjointWithoutAnyDistanceTest) {
    PenDocument sketch;
    CSObject* a = sketch.Rect({1000, -1000}, {1400, -1400});
    CSObject* b = sketch.Rect({1416, -1000}, {1816, -1400});
    sketch.Prepare(a, b);
    ASSERT_EQ(a->m_Rect.right, b->m_Rect.left);
    CSBinRelation rel;
    rel.m_pObjA = a;
    rel.m_pObjB = b;
    EXPECT_EQ(rel.GetTopologyB(), 0);
    EXPECT_EQ(rel.m_IntersectionsDone, 0);
    EXPECT_EQ(rel.m_MetricValues[Metric::MinDist], 0.0);
    // The common area of a disjoint pair is not looked for.
    EXPECT_EQ(rel.GetIntersectionArea(), 0.0);
}

TEST(TopologyTest, TextAndCurvePairsHaveNoPairTypeAndAreAskedAgain) {
    PenDocument sketch;
    GetSettings().AutoDetectText = 1;
    CSObject* region = sketch.Rect({1000, -1000}, {1400, -1400});
    // Handwriting beside the region.
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(sketch.doc.Editor().PenUp(sketch.synth.ZigZag({3000 + 90 * k, -1300}, 4, 15, 80)).accepted);
        sketch.synth.Pause(0.3);
    }
    CSObject* text = sketch.doc.Sketch().CurrentObject();
    sketch.synth.PauseBetweenObjects();
    CSObject* line = sketch.Line({{1000, -2000}, {1800, -2100}});
    sketch.Prepare(region, line);
    ASSERT_EQ(text->m_Type, ObjText);
    line->m_Type = ObjCurve;

    for (CSObject* other : {text, line}) {
        CSBinRelation rel;
        rel.m_pObjA = region;
        rel.m_pObjB = other;
        EXPECT_EQ(rel.GetPairType(), -1);
        EXPECT_EQ(rel.GetPairType(), -1);
        EXPECT_EQ(rel.m_PairType, -1);
        // Apart: disjoint without looking at the elements.
        EXPECT_EQ(rel.GetTopologyB(), 0);
    }
    line->m_Type = ObjLine;
    CSBinRelation rel;
    rel.m_pObjA = line;
    rel.m_pObjB = region;
    EXPECT_EQ(rel.GetPairType(), 4);
}

} // namespace
