// An object assessed again without any change, or moved and then assessed,
// stays what it was: the analysis puts its own points into the strokes and
// takes them out again, and leaves every point the user drew in place.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/PenFixture.h"
#include "support/RoughShapes.h"
#include "support/StrokeSynth.h"

namespace {

// What an assessment made of an object.
struct Outcome {
    int objects = 0;
    int type = 0;
    double area = 0;
    size_t regions = 0;
    size_t kernels = 0;
    std::vector<double> regionAreas;
};

Outcome OutcomeOf(CPendrixDoc& doc, CSObject& o) {
    Outcome r;
    r.objects = static_cast<int>(doc.Sketch().Objects().size());
    r.type = o.m_Type;
    r.area = o.GetArea();
    r.regions = o.m_Regions.size();
    r.kernels = o.m_Kernels.size();
    for (CSRegion& region : o.m_Regions)
        r.regionAreas.push_back(region.GetArea());
    return r;
}

void ExpectSameOutcome(const Outcome& again, const Outcome& first) {
    EXPECT_EQ(again.objects, first.objects);
    EXPECT_EQ(again.type, first.type);
    EXPECT_DOUBLE_EQ(again.area, first.area);
    EXPECT_EQ(again.regions, first.regions);
    EXPECT_EQ(again.kernels, first.kernels);
    EXPECT_EQ(again.regionAreas, first.regionAreas);
}

// The positions and times of a stroke's points.
struct Drawn {
    CPoint at;
    double seconds;
    bool operator==(const Drawn&) const = default;
};

void PrintTo(const Drawn& d, std::ostream* os) {
    *os << "(" << d.at.x << ", " << d.at.y << " at " << d.seconds << " s)";
}

std::vector<Drawn> DrawnPoints(const CStroke& s) {
    std::vector<Drawn> out;
    for (const PPoint& p : s.m_PointList)
        out.push_back({p.Pt(), p.Time.GetSeconds()});
    return out;
}

// A document with a sketch view, drawn into as the pen does.
class ReassessmentTest : public ::testing::Test {
protected:
    ReassessmentTest() { doc.AttachViews(&views); }
    ~ReassessmentTest() override { doc.AttachViews(nullptr); }

    // Feeds the strokes; the last one starts an object far away, which
    // assesses the first object. Answers the first object.
    CSObject* Draw(const std::vector<CStroke>& strokes) {
        CSObject* first = nullptr;
        for (const CStroke& s : strokes) {
            EXPECT_TRUE(doc.Editor().PenUp(s).accepted);
            if (!first) first = doc.Sketch().CurrentObject();
        }
        EXPECT_NE(doc.Sketch().CurrentObject(), first);
        EXPECT_TRUE(first && doc.Sketch().IsInList(first));
        return first;
    }

    void ExpectNoMessages() {
        for (const std::string& t : messages.Texts())
            ADD_FAILURE() << "message: " << t;
    }

    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
};

TEST_F(ReassessmentTest, OneStrokeRectangleStaysARegionWhenAssessedAgain) {
    // The stroke ends 10 units past its start, on the line of its last edge:
    // that edge crosses the first one at the start point, and the closing
    // point lands there as well.
    const std::vector<CStroke> strokes = LoadPenFixture("reassess/rectangle-one-stroke.txt");
    ASSERT_EQ(strokes.size(), 2u);
    ASSERT_TRUE(doc.Editor().PenUp(strokes.front()).accepted);
    CSObject* rectangle = doc.Sketch().CurrentObject();
    ASSERT_NE(rectangle, nullptr);
    // Thinned now as the assessment would, so that the points it starts
    // from are known.
    rectangle->SimplifyObject();
    const std::vector<Drawn> drawn = DrawnPoints(*rectangle->m_StrokeList.front());
    ASSERT_TRUE(doc.Editor().PenUp(strokes.back()).accepted);
    ASSERT_NE(doc.Sketch().CurrentObject(), rectangle);
    ASSERT_EQ(rectangle->GetStrokeCount(), 1);
    const Outcome first = OutcomeOf(doc, *rectangle);
    EXPECT_EQ(first.type, ObjRegion);
    EXPECT_EQ(first.regions, 1u);
    EXPECT_NEAR(first.area, 1.81e6, 0.01e6);

    rectangle->ResetSegments();
    EXPECT_EQ(DrawnPoints(*rectangle->m_StrokeList.front()), drawn);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        doc.AssessObject(rectangle, -1);
        ExpectSameOutcome(OutcomeOf(doc, *rectangle), first);
    }
    ExpectNoMessages();
}

// Hand-drawn closed shapes: the end stops short of the start or runs past
// it, a little to the side.
CStroke RoughRectangle(StrokeSynth& synth, std::mt19937& random) {
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const CPoint tl(uniform(1000, 2000), -uniform(1000, 2000));
    const CPoint br(tl.x + uniform(150, 900), tl.y - uniform(150, 900));
    const CPoint end(tl.x + uniform(-6, 6), tl.y + uniform(-15, 15));
    return synth.Polyline({tl, {br.x, tl.y}, br, {tl.x, br.y}, end});
}

CStroke RoughCircle(StrokeSynth& synth, std::mt19937& random) {
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const CPoint centre(uniform(1500, 2500), -uniform(1500, 2500));
    const int radius = uniform(80, 500);
    return RoughEllipse(synth, random, centre, radius, radius);
}

std::vector<CStroke> RoughHatch(StrokeSynth& synth, std::mt19937& random) {
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const CPoint start(uniform(1500, 2500), -uniform(1500, 2500));
    return RoughHatchFrom(synth, random, start);
}

enum Shape { ShapeRectangle, ShapeCircle, ShapeHatch };

TEST(ReassessmentProperty, AssessedAgainOrMovedAnObjectStaysWhatItWas) {
    ScopedAppFolder folder;
    int regions = 0;
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        for (const Shape shape : {ShapeRectangle, ShapeCircle, ShapeHatch}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " shape " + std::to_string(shape));
            ScopedMessageCapture messages;
            CPendrixDoc doc;
            FakeViews views;
            doc.AttachViews(&views);
            StrokeSynth synth(seed);
            std::mt19937 random(seed * 7919 + shape);
            const std::vector<CStroke> strokes =
                shape == ShapeRectangle ? std::vector{RoughRectangle(synth, random)}
                : shape == ShapeCircle  ? std::vector{RoughCircle(synth, random)}
                                        : RoughHatch(synth, random);
            for (const CStroke& s : strokes)
                ASSERT_TRUE(doc.Editor().PenUp(s).accepted);
            CSObject* object = doc.Sketch().CurrentObject();
            ASSERT_EQ(object->GetStrokeCount(), static_cast<int>(strokes.size()));
            synth.PauseBetweenObjects();
            ASSERT_TRUE(doc.Editor().PenUp(synth.Line({100, -9000}, {400, -9000})).accepted);
            ASSERT_TRUE(doc.Sketch().IsInList(object));
            const Outcome once = OutcomeOf(doc, *object);
            if (once.type == ObjRegion) ++regions;

            // As Undo, Redo and Bind assess an object again.
            doc.AssessObject(object, -1);
            ExpectSameOutcome(OutcomeOf(doc, *object), once);
            // As the drag of the select mode applies a move.
            object->Offset(CPoint(100, -100));
            object->UpdateGeometry();
            doc.AssessObject(object, -1);
            ExpectSameOutcome(OutcomeOf(doc, *object), once);
            doc.AttachViews(nullptr);
        }
    }
    // Closed shapes and hatches: nearly all of them are regions.
    EXPECT_GE(regions, 140);
}

TEST_F(ReassessmentTest, MovedHatchStaysTheRegionItWas) {
    const std::vector<CStroke> strokes = LoadPenFixture("reassess/hatch-moved.txt");
    ASSERT_GE(strokes.size(), 8u);
    CSObject* hatch = Draw(strokes);
    ASSERT_NE(hatch, nullptr);
    ASSERT_EQ(hatch->GetStrokeCount(), 7);
    const Outcome before = OutcomeOf(doc, *hatch);
    EXPECT_EQ(before.type, ObjRegion);
    EXPECT_EQ(before.regions, 1u);
    EXPECT_NEAR(before.area, 68838.5, 0.5);

    // As the drag of the select mode applies a move.
    const CPoint offset(100, -100);
    hatch->Offset(offset);
    hatch->UpdateGeometry();
    doc.AssessObject(hatch, -1);
    ExpectSameOutcome(OutcomeOf(doc, *hatch), before);
    ExpectNoMessages();
}

} // namespace
