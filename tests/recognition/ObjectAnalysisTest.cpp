#include "recognition/ObjectAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

class ObjectAnalysisTest : public ::testing::Test {
protected:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    StrokeSynth synth{23};

    // An object in the document made of the given strokes, not yet assessed.
    CSObject* Object(const std::vector<CStroke>& strokes) {
        auto o = doc.Sketch().NewObject();
        for (const CStroke& raw : strokes) {
            StrokePtr s = StrokeSynth::Finished(raw);
            EXPECT_NE(s, nullptr);
            if (s) o->AddElement(s);
            synth.Pause(0.3);
        }
        return doc.Sketch().AddObject(std::move(o));
    }
    CSObject* Assessed(const std::vector<CStroke>& strokes) {
        CSObject* o = Object(strokes);
        doc.AssessObject(o, -1);
        return o;
    }
    // Straight 150-unit strokes drawn towards 30 degrees east of north,
    // placed side by side 40 apart along the x axis.
    CStroke HatchStroke(int k, bool reversed = false) {
        const CPoint a(1100 + 40 * k, -1300);
        const CPoint b(1175 + 40 * k, -1170);
        return reversed ? synth.Line(b, a) : synth.Line(a, b);
    }
};

TEST(IsSameDirectionTest, DifferenceIsNotFolded) {
    struct Case {
        double a, b, tolerance;
        int same;
    };
    const Case cases[] = {
        {10, 20, 30, 1},   {20, 10, 30, 1}, {0, 30, 30, 0}, // the tolerance itself is not below it
        {0, 29.99, 30, 1}, {358, 3, 30, 0},                 // across north: 355 apart
        {90, 270, 30, 0},  {45, 45, 0, 0},  {45, 45, 0.1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameDirection(c.a, c.b, c.tolerance), c.same) << c.a << " " << c.b << " " << c.tolerance;
}

TEST_F(ObjectAnalysisTest, TypeFromRegionsAndOutlineLines) {
    struct Case {
        const char* name;
        std::vector<std::vector<CPoint>> strokes;
        int type;
    };
    // A small loop at the end of a long bent line: its region covers far less
    // than 12 percent of the hull.
    std::vector<CPoint> loopAtEnd{{1000, -1000}, {2000, -1000}, {2000, -2000}, {2000, -2060},
                                  {2040, -2060}, {2040, -2020}, {1990, -2020}};
    std::vector<CPoint> arc;
    for (int k = 0; k <= 12; ++k) {
        const double t = M_PI * k / 12.0;
        arc.push_back(
            {static_cast<int>(1500 + 400 * std::cos(t)), static_cast<int>(-1500 + 400 * std::sin(t))});
    }
    const Case cases[] = {
        {"open curve", {arc}, ObjLine},
        {"small loop at the end of a long line", {loopAtEnd}, ObjLine},
        {"closed square",
         {{{1000, -1000}, {1400, -1000}, {1400, -1400}, {1000, -1400}, {1000, -1000}}},
         ObjRegion},
    };
    for (const Case& c : cases) {
        std::vector<CStroke> strokes;
        for (const auto& v : c.strokes)
            strokes.push_back(synth.Polyline(v));
        CSObject* o = Assessed(strokes);
        EXPECT_EQ(o->m_Type, c.type) << c.name;
        if (c.type == ObjLine) {
            EXPECT_FALSE(o->m_Kernels.empty()) << c.name;
        }
    }
    CSObject* circle = Assessed({synth.Circle({3000, -3000}, 300)});
    EXPECT_EQ(circle->m_Type, ObjRegion);
    EXPECT_GT(circle->GetRegionArea(), 0.12 * circle->GetConvexHull().GetArea());
}

TEST_F(ObjectAnalysisTest, MinAreaCritIsReadAtUse) {
    // A square's region fills its hull: only a criterion above 1 makes it a line.
    GetSettings().MinAreaCrit = 1.5;
    CSObject* o = Assessed({synth.Rectangle({1000, -1000}, {1400, -1400})});
    EXPECT_EQ(o->m_Type, ObjLine);
    GetSettings().MinAreaCrit = 0.12;
    doc.AssessObject(o, -1);
    EXPECT_EQ(o->m_Type, ObjRegion);
}

TEST_F(ObjectAnalysisTest, DetermineTypeDecidesOnlyUnclassified) {
    CSObject* o = Assessed({synth.Rectangle({1000, -1000}, {1400, -1400})});
    ASSERT_EQ(o->m_Type, ObjRegion);
    o->m_Type = ObjLine;
    EXPECT_EQ(o->DetermineType(), ObjLine);
    // Without regions and outline lines the type stays open.
    CSObject empty;
    EXPECT_EQ(empty.DetermineType(), ObjUnclassified);
}

TEST_F(ObjectAnalysisTest, HatchWindows) {
    struct Case {
        const char* name;
        std::vector<int> strokes; // 0 hatch stroke, 1 reversed, 2 a bent stroke, 3 end to end
        int hatch;
    };
    const Case cases[] = {
        {"four side by side", {0, 0, 0, 0}, 1},
        {"three side by side", {0, 0, 0}, 1},
        {"alternately up and down", {0, 1, 0, 1}, 0},
        {"end to end along one line", {3, 3, 3}, 0},
        // The window of the last three strokes is never examined.
        {"only the last three", {2, 0, 0, 0}, 0},
        // ... unless another stroke follows it.
        {"the middle three with one after", {2, 0, 0, 0, 0}, 1},
        {"two strokes", {0, 0}, 0},
    };
    for (const Case& c : cases) {
        std::vector<CStroke> strokes;
        int k = 0;
        for (int kind : c.strokes) {
            switch (kind) {
            case 0:
                strokes.push_back(HatchStroke(k));
                break;
            case 1:
                strokes.push_back(HatchStroke(k, k % 2 == 1));
                break;
            case 2:
                strokes.push_back(synth.Polyline({{900, -1300}, {960, -1200}, {900, -1100}, {960, -1000}}));
                break;
            default:
                strokes.push_back(
                    synth.Line({1100 + 90 * k, -1300 + 156 * k}, {1175 + 90 * k, -1170 + 156 * k}));
            }
            ++k;
        }
        CSObject* o = Object(strokes);
        EXPECT_EQ(o->DetectHatch(), c.hatch) << c.name;
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ObjectAnalysisTest, UpwardStrokesEitherSideOfNorthAreNoHatch) {
    // About 358, 2 and 359 degrees: close on the compass, but their plain
    // difference is beyond the tolerance.
    CSObject* o = Object({synth.Line({1100, -1300}, {1095, -1150}), synth.Line({1140, -1300}, {1145, -1150}),
                          synth.Line({1180, -1300}, {1177, -1150})});
    EXPECT_EQ(o->DetectHatch(), 0);
    // Turned a little to the east they are one.
    CSObject* east =
        Object({synth.Line({2100, -1300}, {2110, -1150}), synth.Line({2140, -1300}, {2152, -1150}),
                synth.Line({2180, -1300}, {2191, -1150})});
    EXPECT_EQ(east->DetectHatch(), 1);
}

TEST_F(ObjectAnalysisTest, HatchSettingsAreReadAtUse) {
    GetSettings().DirTolerance = 70.0; // the turn across the strokes (60) is no longer above it
    CSObject* o = Object({HatchStroke(0), HatchStroke(1), HatchStroke(2)});
    EXPECT_EQ(o->DetectHatch(), 0);
    GetSettings().DirTolerance = 30.0;
    GetSettings().DirCountTolerance = -1; // no stroke passes
    EXPECT_EQ(o->DetectHatch(), 0);
    GetSettings().DirCountTolerance = 1;
    EXPECT_EQ(o->DetectHatch(), 1);
}

TEST_F(ObjectAnalysisTest, ObjectWithoutStrokesIsNoHatch) {
    CSObject o;
    EXPECT_EQ(o.DetectHatch(), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Error in CSObject::DetectHatch()\nStroke ptr List is empty!");
}

TEST_F(ObjectAnalysisTest, HatchBecomesOneRegionRoundTheHull) {
    CSObject* o = Assessed({HatchStroke(0), HatchStroke(1), HatchStroke(2), HatchStroke(3)});
    ASSERT_EQ(o->m_Type, ObjRegion);
    ASSERT_EQ(o->m_Regions.size(), 1u);
    CSRegion& r = o->m_Regions.front();
    // The hull of the four strokes' ends, closed: the region area is the
    // parallelogram they span.
    EXPECT_NEAR(r.GetArea(), 120.0 * 130.0, 0.05 * 120.0 * 130.0);
    EXPECT_EQ(r.m_PointList.front().X, r.m_PointList.back().X);
    EXPECT_EQ(r.m_PointList.front().Y, r.m_PointList.back().Y);
    EXPECT_EQ(r.m_PointList.front().Flag, 0);
    // Every hull corner after the first is reached along a stroke or the hull.
    EXPECT_EQ(r.GetPointArray().size(), r.m_PointList.size());
    // A region's kernels are the axes of its tight rectangle.
    EXPECT_EQ(o->m_Kernels.size(), 2u);
    EXPECT_GT(o->m_TMBR.Area, 0.0);
}

TEST_F(ObjectAnalysisTest, LinePiecesAlongTheHull) {
    CSObject o;
    CSLine line;
    for (CPoint p : {CPoint(0, 0), CPoint(10, -1), CPoint(20, -1), CPoint(30, 0)})
        line.AddPoint(p);
    o.m_OutlineLines.push_back(line);
    CSLine other;
    for (CPoint p : {CPoint(30, 0), CPoint(30, -5)})
        other.AddPoint(p);
    o.m_OutlineLines.push_back(other);

    std::vector<CSObject::LinePlace> at0, at30, atMiss;
    EXPECT_EQ(o.FindLinesAtPoint({0, 0}, at0), 1);
    EXPECT_EQ(o.FindLinesAtPoint({30, 0}, at30), 2);
    EXPECT_EQ(o.FindLinesAtPoint({5, 5}, atMiss), 0);
    EXPECT_EQ(at30[0].Position, o.m_OutlineLines.front().m_PointList.end());

    CSLine* common = o.PickCommonLine(at0, at30);
    ASSERT_EQ(common, &o.m_OutlineLines.front());
    EXPECT_EQ(o.PickCommonLine(at0, atMiss), nullptr);
    // Several common lines: the shortest.
    std::vector<CSObject::LinePlace> both = at30;
    EXPECT_EQ(o.PickCommonLine(both, at30), &o.m_OutlineLines.back());

    struct Case {
        CPoint p, q;
        std::vector<CPoint> appended;
    };
    const Case cases[] = {
        {{0, 0}, {30, 0}, {{10, -1}, {20, -1}}},          // forward from the first point up to Q
        {{0, 0}, {99, 9}, {{10, -1}, {20, -1}, {30, 0}}}, // Q missing: to the end
        {{30, 0}, {0, 0}, {{20, -1}, {10, -1}}},          // the line runs from Q: reversed
        {{10, -1}, {20, -1}, {}},                         // the line starts at neither
    };
    for (const Case& c : cases) {
        CSRegion region;
        region.AddPoint({100, 100});
        CSObject::LinePlace place{common, common->m_PointList.begin()};
        o.AppendLinePiece(place, c.p, c.q, region);
        ASSERT_EQ(region.m_PointList.size(), c.appended.size() + 1);
        auto it = std::next(region.m_PointList.begin());
        for (CPoint e : c.appended) {
            EXPECT_EQ(it->Pt(), e);
            EXPECT_TRUE(it->Flag & PF_LINETO);
            ++it;
        }
    }
    // A reversed piece is left out when the region already holds its points.
    CSRegion region;
    region.AddPoint({20, -1});
    o.AppendLinePiece({common, common->m_PointList.begin()}, {30, 0}, {0, 0}, region);
    EXPECT_EQ(region.m_PointList.size(), 1u);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ObjectAnalysisTest, NullAndUnanalysableObjects) {
    AnalyzeObject(nullptr);
    CSObject text;
    text.m_Type = ObjText;
    EXPECT_EQ(text.UpdateShape(), 0);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ObjectAnalysisTest, AnalysisRunsAgainFromScratch) {
    CSObject* o = Assessed({synth.Rectangle({1000, -1000}, {1400, -1400})});
    ASSERT_EQ(o->m_Type, ObjRegion);
    const size_t kernels = o->m_Kernels.size();
    const double area = o->GetArea();
    AnalyzeObject(o);
    AnalyzeObject(o);
    EXPECT_EQ(o->m_Type, ObjRegion);
    EXPECT_EQ(o->m_Kernels.size(), kernels);
    EXPECT_EQ(o->m_Regions.size(), 1u);
    EXPECT_DOUBLE_EQ(o->GetArea(), area);
}

TEST_F(ObjectAnalysisTest, LineObjectShapeLayers) {
    CSObject* o = Assessed({synth.Line({1000, -1000}, {1600, -1000})});
    ASSERT_EQ(o->m_Type, ObjLine);
    ASSERT_EQ(o->m_Kernels.size(), 1u);
    // The regions of a line are its kernels' buffers.
    ASSERT_EQ(o->m_Regions.size(), 1u);
    ASSERT_EQ(o->m_BufferRegions.size(), 1u);
    EXPECT_NEAR(o->GetArea(), 600.0 * 16.0, 0.05 * 600.0 * 16.0);
    EXPECT_NEAR(o->m_ElementLength, 600.0, 1.0);
    EXPECT_NEAR(o->m_DescriptionLength, 600.0, 1.0);
    EXPECT_EQ(o->m_TMBRList.size(), 1u);
    EXPECT_FALSE(o->m_ConvexHull.m_PointList.empty());
}

} // namespace
