/*
 * Tests how centre lines, the kernels, are built from the outline lines of a line object and what
 * is then made of them. Most tests put hand-made lines into an object, call BuildKernels, and
 * compare the number, points, lengths and order of the kernels with values worked out by hand. The
 * passes CheckKernels, RemoveShortKernels and CombineKernels are also called alone on plain lists,
 * which they change in place. Regions, buffers and drawing come last, since they need kernels that
 * are already built.
 */
#include "recognition/Kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Canvas.h"
#include "platform/Messages.h"
#include "recognition/ObjectAnalysis.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

// The pen size is set after the points are added, because the tests read it back from the single
// points and not from the line.
CSLine Line(const std::vector<CPoint>& points, int penSize = 8) {
    CSLine l;
    for (CPoint p : points)
        l.AddPoint(p);
    l.SetPenSize(penSize);
    return l;
}

// Keeps only the positions, so comparisons made with it say nothing about pen sizes; those are
// checked separately.
std::vector<CPoint> PointsOf(const CSLine& l) {
    std::vector<CPoint> out;
    for (const PPoint& p : l.m_PointList)
        out.push_back(p.Pt());
    return out;
}

// A line object with the given outline lines, its kernels not yet built.
CSObject LineObject(const std::vector<CSLine>& lines) {
    CSObject o;
    // BuildKernels answers 0 for an object of type ObjRegion, so the type has to be set before the
    // kernels are built.
    o.m_Type = ObjLine;
    for (const CSLine& l : lines)
        o.m_OutlineLines.push_back(l);
    return o;
}

// GoogleTest makes a new fixture for each test, so the message capture starts afresh with each
// one; loops over cases within a test share it.
class KernelsTest : public ::testing::Test {
protected:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
};

TEST_F(KernelsTest, RoadOfTwoParallelLinesHasOneCentreLine) {
    struct Case {
        const char* name;
        std::vector<CPoint> a, b;
        size_t messages;
    };
    // Drawn against each other, the centre line is extended at its start
    // back over itself; the check for sharp turns splits at that reversal
    // and the short piece goes, so one centre line remains, without a box.
    const Case cases[] = {
        {"aligned ends", {{1000, -1000}, {2000, -1000}}, {{1000, -1100}, {2000, -1100}}, 0},
        {"aligned ends, drawn against each other",
         {{1000, -1000}, {2000, -1000}},
         {{2000, -1100}, {1000, -1100}},
         0},
        {"one end offset", {{1000, -1000}, {2000, -1000}}, {{1030, -1100}, {2000, -1100}}, 0},
        {"both ends offset", {{1000, -1000}, {2000, -1000}}, {{980, -1100}, {2030, -1100}}, 0},
    };
    for (const Case& c : cases) {
        // The capture is shared by all the cases, so it is emptied here to make the count at the
        // end of the loop belong to this case alone.
        messages.Clear();
        CSObject o = LineObject({Line(c.a), Line(c.b)});
        // This must stop the test on failure, as the lines below take the front of the kernel
        // list. The lines lie at -1000 and -1100, so the centre is at -1050 and the half-width is
        // 50.
        ASSERT_EQ(o.BuildKernels(), 1) << c.name;
        const CSLine& k = o.m_Kernels.front();
        for (const PPoint& p : k.m_PointList) {
            EXPECT_EQ(p.Y, -1050) << c.name;
            // The centre line carries its own half-width, not the simple line width.
            EXPECT_EQ(p.PenSize, 50) << c.name;
        }
        // The shortest stretch shared by both lines is 970 units, from x 1030 to 2000 in the third
        // case, so the bound leaves 10 units to spare.
        EXPECT_GE(o.m_Kernels.front().GetLength(), 960.0) << c.name;
        o.MakeRegionsFromLines();
        ASSERT_EQ(o.m_Regions.size(), 1u);
        // The region is as wide as the road, twice the half-width of 50. A centre line of 1000
        // units gives 100000, and the tolerance of 100 equals one unit of length.
        EXPECT_NEAR(o.m_Regions.front().GetArea(), 100.0 * o.m_Kernels.front().GetLength(), 100.0) << c.name;
        EXPECT_EQ(messages.Texts().size(), c.messages) << c.name;
    }
}

TEST_F(KernelsTest, SingleLineIsItsOwnKernel) {
    // 12 differs from the pen size of 3 given to the outline line below, so finding it on the
    // kernel shows that it came from the setting.
    GetSettings().m_SimpleLineWidth = 12;
    // A zig-zag as the only line: no pass runs, so it is not split either.
    const std::vector<CPoint> zig{{0, -100}, {100, -100}, {10, -120}, {110, -140}};
    CSObject o = LineObject({Line(zig, 3)});
    EXPECT_EQ(o.BuildKernels(), 1);
    ASSERT_EQ(o.m_Kernels.size(), 1u);
    EXPECT_EQ(PointsOf(o.m_Kernels.front()), zig);
    for (const PPoint& p : o.m_Kernels.front().m_PointList)
        EXPECT_EQ(p.PenSize, 12);
    // The outline line itself keeps its pen size.
    EXPECT_EQ(o.m_OutlineLines.front().m_PointList.front().PenSize, 3);
}

// Either missing condition alone gives 0: the first object has an outline line but the wrong type,
// the second has the right type but no lines.
TEST_F(KernelsTest, OnlyLineObjectsWithOutlineLinesHaveKernels) {
    CSObject region = LineObject({Line({{0, 0}, {100, 0}})});
    region.m_Type = ObjRegion;
    EXPECT_EQ(region.BuildKernels(), 0);
    CSObject empty = LineObject({});
    EXPECT_EQ(empty.BuildKernels(), 0);
    EXPECT_TRUE(region.m_Kernels.empty());
}

TEST_F(KernelsTest, SharpTurnsSplitKernels) {
    struct Case {
        const char* name;
        std::vector<std::vector<CPoint>> kernels;
        double maxDeflection;
        int answer;
        std::vector<std::vector<CPoint>> result;
    };
    // A kernel ends at the point where it turns too sharply, and the next starts at the following
    // point, so the segment between them is lost. In the zig-zag the turn at (200, 0) is about 167
    // degrees: above 110 it splits, below 170 it stays. The new piece starts at (20, -40), which
    // is then an end and no longer a turn. A piece left with a single point is dropped.
    const Case cases[] = {
        {"zig-zag split at turns above 110 degrees",
         {{{0, 0}, {200, 0}, {20, -40}, {220, -80}}},
         110.0,
         2,
         {{{0, 0}, {200, 0}}, {{20, -40}, {220, -80}}}},
        {"gentle turns stay",
         {{{0, 0}, {200, 0}, {400, -50}, {600, -150}}},
         110.0,
         1,
         {{{0, 0}, {200, 0}, {400, -50}, {600, -150}}}},
        {"a two-point kernel stays while the other is split",
         {{{0, -500}, {300, -500}}, {{0, 0}, {200, 0}, {20, -40}, {220, -80}}},
         110.0,
         3,
         {{{0, -500}, {300, -500}}, {{0, 0}, {200, 0}}, {{20, -40}, {220, -80}}}},
        {"a step back on itself is a turn of 180 degrees",
         {{{0, 0}, {200, 0}, {198, 0}, {400, 0}}},
         110.0,
         2,
         {{{0, 0}, {200, 0}}, {{198, 0}, {400, 0}}}},
        {"a step back to the point before",
         {{{0, 0}, {100, 50}, {200, 0}, {100, 50}}},
         110.0,
         1,
         {{{0, 0}, {100, 50}, {200, 0}}}},
        {"a step back stays under a limit of 180 degrees",
         {{{0, 0}, {200, 0}, {198, 0}, {400, 0}}},
         180.0,
         1,
         {{{0, 0}, {200, 0}, {198, 0}, {400, 0}}}},
        {"only short kernels: nothing rebuilt", {{{0, 0}, {200, 0}}}, 110.0, 0, {{{0, 0}, {200, 0}}}},
        {"the limit is read at use",
         {{{0, 0}, {200, 0}, {20, -40}, {220, -80}}},
         170.0,
         1,
         {{{0, 0}, {200, 0}, {20, -40}, {220, -80}}}},
        {"a split before the last point leaves a single point",
         {{{0, 0}, {200, 0}, {20, -40}}},
         110.0,
         1,
         {{{0, 0}, {200, 0}}}},
    };
    for (const Case& c : cases) {
        GetSettings().MaxKernelDeflection = c.maxDeflection;
        std::list<CSLine> kernels;
        for (const auto& k : c.kernels)
            kernels.push_back(Line(k));
        // The answer is the number of kernels after the pass, but 0 when no kernel has more than
        // two points; the list then stays as it was.
        EXPECT_EQ(CheckKernels(kernels), c.answer) << c.name;
        // The loop below steps through the kernels by the expected list, so a different size would
        // take the iterator past the end.
        ASSERT_EQ(kernels.size(), c.result.size()) << c.name;
        auto it = kernels.begin();
        for (const auto& r : c.result)
            EXPECT_EQ(PointsOf(*it++), r) << c.name;
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(KernelsTest, RepeatedPointInAKernelMakesNoTurn) {
    // A point repeated at once (a node the centre line passes twice) is
    // one point of the line: the kernel goes on through it whole, without
    // a box, wherever the repeat stands.
    const std::vector<std::vector<CPoint>> kernels = {
        {{0, 0}, {100, 0}, {100, 0}, {200, 0}},
        {{0, 0}, {0, 0}, {100, 0}, {200, 50}},
        {{0, 0}, {100, 0}, {200, 50}, {200, 50}},
        {{0, 0}, {100, 0}, {100, 0}, {100, 0}, {200, 50}, {300, 50}},
    };
    for (const auto& k : kernels) {
        std::list<CSLine> list{Line(k)};
        EXPECT_EQ(CheckKernels(list), 1);
        std::vector<CPoint> once;
        // Builds the expected line by skipping a point equal to the last one kept: (0, 0), (100,
        // 0), (100, 0), (200, 0) becomes three points.
        for (CPoint p : k)
            if (once.empty() || once.back() != p) once.push_back(p);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(PointsOf(list.front()), once);
    }
    // Nothing but one point repeated: a kernel of no length, for the
    // length check to take away.
    std::list<CSLine> dot{Line({{50, 50}, {50, 50}, {50, 50}})};
    EXPECT_EQ(CheckKernels(dot), 1);
    ASSERT_EQ(dot.size(), 1u);
    // Two points are left, not one, so the kernel still has both a start and an end.
    EXPECT_EQ(PointsOf(dot.front()), (std::vector<CPoint>{{50, 50}, {50, 50}}));
    // A length equal to the limit is not enough to stay, so even a limit of 0 takes the dot away
    // and no kernel is left.
    EXPECT_EQ(RemoveShortKernels(dot, 0.0), 0);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// The limit itself counts as short: of lengths 30, 31, 10 and 500, the 30 goes with the 10 and the
// 31 stays.
TEST_F(KernelsTest, ShortKernelsAreRemoved) {
    std::list<CSLine> kernels{Line({{0, 0}, {30, 0}}), Line({{0, -100}, {31, -100}}),
                              Line({{0, -200}, {10, -200}}), Line({{0, -300}, {500, -300}})};
    EXPECT_EQ(RemoveShortKernels(kernels, 30.0), 2);
    ASSERT_EQ(kernels.size(), 2u);
    EXPECT_DOUBLE_EQ(kernels.front().GetLength(), 31.0);
    EXPECT_DOUBLE_EQ(kernels.back().GetLength(), 500.0);
}

TEST_F(KernelsTest, ZigZagOutlineLinesLoseTheirShortPieces) {
    // With two outline lines the passes run: the zig-zag is split at its
    // sharp turns and the 25-unit piece disappears.
    CSObject o =
        LineObject({Line({{0, 0}, {400, 0}, {380, -25}, {780, -25}}), Line({{0, -2000}, {600, -2000}})});
    // The turn at (400, 0) is about 129 degrees, so one piece ends there and the next starts at
    // (380, -25). Each is 400 long, and the separate line of 600 makes the third kernel.
    EXPECT_EQ(o.BuildKernels(), 3);
    ASSERT_EQ(o.m_Kernels.size(), 3u);
    std::vector<double> lengths;
    for (CSLine& k : o.m_Kernels)
        lengths.push_back(k.GetLength());
    EXPECT_EQ(lengths, (std::vector<double>{600.0, 400.0, 400.0}));
}

TEST_F(KernelsTest, KernelsMeetingInLineAreCombined) {
    // The gap from (300, 0) to (400, 0) is 100 units, which the default setting bridges; the limit
    // of 50 set further down does not.
    std::list<CSLine> kernels{Line({{0, 0}, {300, 0}}), Line({{400, 0}, {700, 0}})};
    EXPECT_EQ(CombineKernels(kernels), 1);
    ASSERT_EQ(kernels.size(), 1u);
    EXPECT_EQ(kernels.front().m_PointList.front().Pt(), CPoint(0, 0));
    EXPECT_EQ(kernels.front().m_PointList.back().Pt(), CPoint(700, 0));
    // Beyond ConnsectionWidth they stay apart.
    GetSettings().ConnsectionWidth = 50.0;
    std::list<CSLine> apart{Line({{0, 0}, {300, 0}}), Line({{400, 0}, {700, 0}})};
    EXPECT_EQ(CombineKernels(apart), 2);
}

// The lines are given as 300, 900 and 500 long, so their own order would fail. They lie thousands
// of units apart, so none are combined.
TEST_F(KernelsTest, BuiltKernelsAreSortedLongestFirst) {
    CSObject o = LineObject(
        {Line({{0, 0}, {300, 0}}), Line({{0, -3000}, {0, -3900}}), Line({{5000, -5000}, {5500, -5000}})});
    EXPECT_EQ(o.BuildKernels(), 3);
    std::vector<double> lengths;
    for (CSLine& k : o.m_Kernels)
        lengths.push_back(k.GetLength());
    EXPECT_EQ(lengths, (std::vector<double>{900.0, 500.0, 300.0}));
}

TEST_F(KernelsTest, BufferRegionsOfLineAndRegionObjects) {
    CSObject line = LineObject({Line({{100, -100}, {700, -100}})});
    line.BuildKernels();
    // An empty region is put in beforehand, so that a count of 1 afterwards shows the old regions
    // are replaced and not added to.
    line.m_Regions.push_back(CSRegion());
    line.MakeRegionsFromLines();
    ASSERT_EQ(line.m_Regions.size(), 1u);
    // The buffer reaches 8 units to each side of the line: 600 long by 16 wide, or 9600.
    EXPECT_NEAR(line.m_Regions.front().GetArea(), 600.0 * 16.0, 1.0);
    ASSERT_EQ(line.GetLineRegions().size(), 1u);
    EXPECT_NEAR(line.GetLineRegions().front().GetArea(), 600.0 * 16.0, 1.0);

    RecordingCanvas lineCanvas;
    line.DrawKernelBuffers(lineCanvas);
    EXPECT_FALSE(lineCanvas.Calls().empty());

    // A region object keeps its regions and draws no kernel buffers.
    CSObject region = LineObject({Line({{100, -100}, {700, -100}})});
    // The kernels are built while the object is still a line object; that way the empty canvas at
    // the end is due to the type and not to a lack of kernels.
    region.BuildKernels();
    region.m_Type = ObjRegion;
    CSRegion own;
    for (CPoint p : {CPoint(0, 0), CPoint(10, 0), CPoint(10, -10), CPoint(0, 0)})
        own.AddPoint(p);
    region.m_Regions.push_back(own);
    region.MakeRegionsFromLines();
    ASSERT_EQ(region.m_Regions.size(), 1u);
    EXPECT_EQ(region.m_Regions.front().m_PointList.size(), 4u);
    RecordingCanvas regionCanvas;
    region.DrawKernelBuffers(regionCanvas);
    EXPECT_TRUE(regionCanvas.Calls().empty());
}

TEST_F(KernelsTest, RegionKernelsAreTheAxesOfItsTightRectangles) {
    CPendrixDoc doc;
    StrokeSynth synth(3);
    auto o = doc.Sketch().NewObject();
    o->AddElement(StrokeSynth::Finished(synth.Rectangle({1000, -1000}, {1600, -1400})));
    synth.PauseBetweenObjects();
    o->AddElement(StrokeSynth::Finished(synth.Rectangle({3000, -1000}, {3200, -1200})));
    // The object is moved into the sketch here, so everything after this uses the returned pointer
    // and not o.
    CSObject* object = doc.Sketch().AddObject(std::move(o));
    doc.AssessObject(object, -1);
    ASSERT_EQ(object->m_Type, ObjRegion);
    ASSERT_EQ(object->m_Regions.size(), 2u);
    EXPECT_EQ(object->m_TMBRList.size(), 2u);
    // Each of the two rectangles gives two axes. The longest comes first, so the front kernel is
    // the 600-unit axis of the larger one.
    ASSERT_EQ(object->m_Kernels.size(), 4u);
    // Axis A of the larger rectangle runs along its 600-unit side.
    EXPECT_NEAR(object->m_Kernels.front().GetLength(), 600.0, 3.0);
    for (const CSLine& k : object->m_Kernels)
        EXPECT_EQ(k.m_PointList.size(), 2u);
    // No buffers are drawn for them.
    RecordingCanvas canvas;
    object->DrawKernelBuffers(canvas);
    EXPECT_TRUE(canvas.Calls().empty());
}

TEST_F(KernelsTest, DrawKernelsDrawsEachKernel) {
    CSObject o = LineObject({Line({{0, 0}, {300, 0}}), Line({{0, -3000}, {0, -3900}})});
    o.BuildKernels();
    RecordingCanvas canvas;
    o.DrawKernels(canvas, 0x0000FF, 2, 1);
    // One kernel drawn alone gives the number of calls to expect, so the test does not depend on
    // how many calls a line takes. This works because both kernels have two points.
    RecordingCanvas one;
    CSLine(o.m_Kernels.front()).Draw(one, 0x0000FF, 2, true);
    EXPECT_EQ(canvas.Calls().size(), 2 * one.Calls().size());
}

} // namespace
