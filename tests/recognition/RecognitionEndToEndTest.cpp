// From pen input to analysed objects: strokes synthesised as the sketch view
// collects them go through the document's pen-up sequence; the object is
// assessed when the next object is started, as while drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Messages.h"
#include "recognition/ObjectShape.h"
#include "recognition/SketchObject.h"
#include "support/CaseNames.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

// The differences are taken in whole units and widened to double only for the root, so a diagonal
// side keeps its fraction.
double Distance(CPoint a, CPoint b) {
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

// The side lengths of a tight rectangle, longer first.
std::pair<double, double> Sides(const TMBRRecord& r) {
    // Two adjacent sides are enough, as opposite sides of a rectangle are equal. This relies on
    // the corners being stored in order round the rectangle; with a diagonal between neighbours
    // the ratio taken in the circle row would be wrong.
    const double a = Distance(r.Corners[0], r.Corners[1]);
    const double b = Distance(r.Corners[1], r.Corners[2]);
    return a >= b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// One row of the table. The draw function returns its strokes finished and in drawing order, and
// takes the synthesiser by reference so that a pause affects the strokes made after it. The check
// receives the object after it has been assessed.
struct EndToEndCase {
    const char* name;
    bool autoDetectText;
    std::function<std::vector<CStroke>(StrokeSynth&)> draw;
    int type;
    std::function<void(CSObject&, CPendrixDoc&)> check;
};

// The test parameters and the row names both come from this table, so a new row needs no further
// registration. Sheet y is negative downwards: -1500 lies below -1100.
const std::vector<EndToEndCase> Cases = {
    {"rectangle in one stroke with a small gap", false,
     [](StrokeSynth& s) {
         // The pen stops at y = -1108, 8 units short of its start at -1100, and the outline must
         // still count as closed.
         return std::vector<CStroke>{
             s.Polyline({{1100, -1100}, {1700, -1100}, {1700, -1500}, {1100, -1500}, {1100, -1108}})};
     },
     ObjRegion,
     [](CSObject& o, CPendrixDoc&) {
         ASSERT_EQ(o.m_Regions.size(), 1u);
         EXPECT_NEAR(o.GetArea(), 600.0 * 400.0, 0.03 * 600.0 * 400.0);
     }},
    {"rectangle in four strokes", false,
     [](StrokeSynth& s) {
         std::vector<CStroke> out;
         // No corner is met exactly. The top ends at (1695, -1100) and the right side begins at
         // (1700, -1104), a gap of about 6 units; the other corners leave 5 to 7. The strokes have
         // to be joined across these gaps to give one region.
         out.push_back(s.Line({1100, -1100}, {1695, -1100}));
         s.PauseWithinObject();
         out.push_back(s.Line({1700, -1104}, {1700, -1495}));
         s.PauseWithinObject();
         out.push_back(s.Line({1696, -1500}, {1104, -1500}));
         s.PauseWithinObject();
         out.push_back(s.Line({1100, -1496}, {1100, -1105}));
         return out;
     },
     ObjRegion,
     [](CSObject& o, CPendrixDoc&) {
         ASSERT_EQ(o.m_Regions.size(), 1u);
         EXPECT_NEAR(o.GetArea(), 600.0 * 400.0, 0.03 * 600.0 * 400.0);
     }},
    {"circle", false,
     [](StrokeSynth& s) {
         return std::vector<CStroke>{s.Circle({1500, -1500}, 300)};
     },
     ObjRegion,
     [](CSObject& o, CPendrixDoc&) {
         ASSERT_EQ(o.m_Regions.size(), 1u);
         // The longer side comes first, so the ratio cannot fall below 1 and the tolerance works
         // as an upper limit of 1.05. With a longer side of 600 the shorter may be no less than
         // about 571.
         const auto [longer, shorter] = Sides(o.m_TMBR);
         EXPECT_NEAR(longer / shorter, 1.0, 0.05);
         EXPECT_NEAR(o.GetArea(), M_PI * 300.0 * 300.0, 0.03 * M_PI * 300.0 * 300.0);
         // Shape words are the user's choice in the description dialog; the
         // analysis assigns none.
         EXPECT_EQ(o.m_ShapeFlags, 0);
         EXPECT_EQ(GetShapeString(o.m_ShapeFlags), "No Shape assigned");
         // A region's kernels are the two axes of its tight rectangle.
         EXPECT_EQ(o.m_Kernels.size(), 2u);
     }},
    {"straight line", false,
     [](StrokeSynth& s) {
         return std::vector<CStroke>{s.Line({1100, -1100}, {1900, -1300})};
     },
     ObjLine,
     [](CSObject& o, CPendrixDoc&) {
         ASSERT_EQ(o.m_Kernels.size(), 1u);
         // The root of 800² + 200² is about 824.6, so a kernel between 819.6 and 829.6 long
         // passes.
         EXPECT_NEAR(o.m_Kernels.front().GetLength(), std::hypot(800.0, 200.0), 5.0);
         EXPECT_EQ(o.m_Kernels.front().m_PointList.front().PenSize, 8);
     }},
    {"road of two parallel strokes", false,
     [](StrokeSynth& s) {
         std::vector<CStroke> out;
         out.push_back(s.Line({1000, -1000}, {2000, -1000}));
         s.Pause(0.3);
         out.push_back(s.Line({1000, -1100}, {2000, -1100}));
         return out;
     },
     ObjLine,
     [](CSObject& o, CPendrixDoc&) {
         // Both strokes remain as outline lines while a single kernel runs midway between them: y
         // = -1050 for strokes at -1000 and -1100, with a pen size of 50, half the distance
         // across. The object is typed as a line and still holds the region between the strokes,
         // 100 by 1000.
         ASSERT_EQ(o.m_OutlineLines.size(), 2u);
         ASSERT_EQ(o.m_Kernels.size(), 1u);
         const CSLine& k = o.m_Kernels.front();
         for (const PPoint& p : k.m_PointList)
             EXPECT_NEAR(p.Y, -1050, 3);
         EXPECT_NEAR(k.m_PointList.front().PenSize, 50, 3);
         ASSERT_EQ(o.m_Regions.size(), 1u);
         EXPECT_NEAR(o.GetArea(), 100.0 * 1000.0, 0.1 * 100.0 * 1000.0);
     }},
    {"plus sign", false,
     [](StrokeSynth& s) {
         std::vector<CStroke> out;
         out.push_back(s.Line({1000, -1500}, {2000, -1500}));
         s.PauseWithinObject();
         out.push_back(s.Line({1500, -1000}, {1500, -2000}));
         return out;
     },
     ObjLine,
     [](CSObject& o, CPendrixDoc&) {
         // Each stroke runs straight on through the crossing.
         ASSERT_EQ(o.m_OutlineLines.size(), 2u);
         // Lines cut at the crossing (1500, -1500) would come out as four pieces of 500 and fail
         // both the count and the length.
         for (CSLine& l : o.m_OutlineLines)
             EXPECT_NEAR(l.GetLength(), 1000.0, 5.0);
     }},
    {"T junction", false,
     [](StrokeSynth& s) {
         std::vector<CStroke> out;
         out.push_back(s.Line({1000, -1500}, {2000, -1500}));
         s.PauseWithinObject();
         // The stem stops at y = -1512, 12 units short of the bar, and is itself 488 long. The
         // check expects 500 within 5, so the stem has to be extended to the bar and not merely
         // kept as drawn.
         out.push_back(s.Line({1500, -2000}, {1500, -1512}));
         return out;
     },
     ObjLine,
     [](CSObject& o, CPendrixDoc&) {
         // The bar continues through the node; the stem is a line of its own.
         ASSERT_EQ(o.m_OutlineLines.size(), 2u);
         // The order matters here: the bar is expected first in the list and the stem second.
         auto it = o.m_OutlineLines.begin();
         EXPECT_NEAR(it->GetLength(), 1000.0, 5.0);
         ++it;
         EXPECT_NEAR(it->GetLength(), 500.0, 5.0);
     }},
    {"hatch of five parallel strokes", false,
     [](StrokeSynth& s) {
         std::vector<CStroke> out;
         for (int k = 0; k < 5; ++k) {
             // Each stroke rises 130 while moving 75 to the right, and starts 40 further along
             // than the one before. Five starts span 4 * 40 = 160, the width used in the check.
             out.push_back(s.Line({1100 + 40 * k, -1300}, {1175 + 40 * k, -1170}));
             s.Pause(0.3);
         }
         return out;
     },
     ObjRegion,
     [](CSObject& o, CPendrixDoc&) {
         ASSERT_EQ(o.m_Regions.size(), 1u);
         // The parallelogram the five strokes span: 160 across, 130 high.
         EXPECT_NEAR(o.m_Regions.front().GetArea(), 160.0 * 130.0, 0.05 * 160.0 * 130.0);
         EXPECT_NEAR(o.GetArea(), 160.0 * 130.0, 0.05 * 160.0 * 130.0);
     }},
    {"zig-zag handwriting", true,
     [](StrokeSynth& s) {
         std::vector<CStroke> out;
         for (int k = 0; k < 5; ++k) {
             out.push_back(s.ZigZag({1150 + 90 * k, -1650}, 4, 15, 80));
             s.Pause(0.3);
         }
         return out;
     },
     ObjText,
     [](CSObject& o, CPendrixDoc& doc) {
         // Counted as text and not analysed further.
         EXPECT_EQ(doc.Sketch().CountTextObjects(), 1);
         EXPECT_EQ(o.m_PrevType, ObjUnclassified);
         EXPECT_TRUE(o.m_Regions.empty());
         EXPECT_TRUE(o.m_Kernels.empty());
     }},
    {"square with a short tail", false,
     [](StrokeSynth& s) {
         std::vector<CStroke> out;
         out.push_back(s.Rectangle({1100, -1100}, {1500, -1500}));
         s.PauseWithinObject();
         out.push_back(s.Line({1500, -1100}, {1530, -1070}));
         return out;
     },
     ObjRegion,
     [](CSObject& o, CPendrixDoc&) {
         ASSERT_EQ(o.m_Regions.size(), 1u);
         EXPECT_NEAR(o.GetArea(), 400.0 * 400.0, 0.03 * 400.0 * 400.0);
         // The tail is pruned from the region and from the outline lines.
         ASSERT_EQ(o.m_OutlineLines.size(), 1u);
         // The four sides add up to 1600. The tail, 30 across and 30 up, is about 42 long, so
         // leaving it on would exceed the tolerance of 5. The area could not show this, since a
         // single line encloses nothing.
         EXPECT_NEAR(o.m_OutlineLines.front().GetLength(), 1600.0, 5.0);
         for (const PPoint& p : o.m_Regions.front().m_PointList)
             EXPECT_LE(p.X, 1505);
         for (const PPoint& p : o.m_OutlineLines.front().m_PointList)
             EXPECT_LE(p.X, 1505);
     }},
    {"square in one stroke crossing over at its last corner", false,
     [](StrokeSynth& s) {
         // The stroke starts at (1070, -1100) and ends at (1100, -1070), crossing itself at (1100,
         // -1100). It is 1660 long as drawn, and 1600 once the two ends are gone.
         return std::vector<CStroke>{
             s.Polyline({{1070, -1100}, {1500, -1100}, {1500, -1500}, {1100, -1500}, {1100, -1070}})};
     },
     ObjRegion,
     [](CSObject& o, CPendrixDoc&) {
         // Both 30-unit ends beyond the crossing are pruned.
         ASSERT_EQ(o.m_Regions.size(), 1u);
         EXPECT_NEAR(o.GetArea(), 400.0 * 400.0, 0.03 * 400.0 * 400.0);
         ASSERT_EQ(o.m_OutlineLines.size(), 1u);
         EXPECT_NEAR(o.m_OutlineLines.front().GetLength(), 1600.0, 5.0);
         for (const PPoint& p : o.m_OutlineLines.front().m_PointList) {
             // The ends stick out to the left and to the top, so these are the two bounds that
             // matter: x = 1070 or y = -1070 would fail.
             EXPECT_GE(p.X, 1095);
             EXPECT_LE(p.Y, -1095);
         }
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const EndToEndCase& c, std::ostream* os) {
    *os << c.name;
}

class PenInput : public ::testing::TestWithParam<EndToEndCase> {};

// Feeds a row's strokes through pen-up, triggers the assessment with one more stroke, then
// compares the type and runs the row's own check.
TEST_P(PenInput, BecomesAnAnalysedObject) {
    const EndToEndCase& c = GetParam();
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    doc.AttachViews(&views);
    // Set for every row, on or off, before the first stroke, so no row depends on what an earlier
    // one left in the settings.
    GetSettings().AutoDetectText = c.autoDetectText ? 1 : 0;
    StrokeSynth synth(17);

    // The draw function runs to its end before the first pen-up, so the document sees finished
    // strokes and the pauses between them exist only in the strokes' own data.
    for (const CStroke& stroke : c.draw(synth))
        ASSERT_TRUE(doc.Editor().PenUp(stroke).accepted);
    // Taken before the extra stroke, which makes another object the current one.
    CSObject* drawn = doc.Sketch().CurrentObject();
    ASSERT_NE(drawn, nullptr);
    const int strokes = drawn->GetStrokeCount();
    // Starting the next object far away and later assesses this one.
    synth.PauseBetweenObjects();
    const StrokeOutcome next = doc.Editor().PenUp(synth.Line({100, -5000}, {400, -5000}));
    ASSERT_TRUE(next.accepted);
    ASSERT_NE(doc.Sketch().CurrentObject(), drawn);
    // Assessment could have taken the object out of the sketch, so membership is asserted before
    // the pointer is used again.
    ASSERT_TRUE(doc.Sketch().IsInList(drawn));
    EXPECT_EQ(drawn->GetStrokeCount(), strokes);
    EXPECT_EQ(drawn->m_NeedsAssessment, 0);

    EXPECT_EQ(drawn->m_Type, c.type);
    // An ASSERT that fails inside the check leaves only that function; the loop over the messages
    // below still runs.
    c.check(*drawn, doc);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
    // The views are declared after the document and so are destroyed before it; detaching them
    // leaves the document no pointer to them.
    doc.AttachViews(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drawn, PenInput, ::testing::ValuesIn(Cases), RowNames(Cases));

} // namespace
