/*
 * Checks a rounding multiply-divide, the conversion between logical units and device pixels, and a
 * canvas that records the calls made on it. The multiply-divide runs once per table row; the
 * mapping tests compare fixed points, sizes and rectangles and then sweep a grid of points in both
 * directions. The canvas tests issue calls in a set order and read back the recorded list, so
 * selected pens, the current position and the draw mix show up as state that each call captures.
 * Rounding links the parts: 3 pixels at 2.5 units are 7.5, and both the table and the pixel
 * conversion expect 8.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "platform/Canvas.h"
#include "support/CaseNames.h"

namespace {

// One row: a * b / c must give expected. The name labels the row in failure messages.
struct MulDivCase {
    const char* name;
    int32_t a, b, c, expected;
};

// A result that fits is rounded, with 7.5 going to 8 and -7.5 to -8. A zero divisor or a quotient
// outside 32 bits gives -1, which is also the true result of -2 * 1 / 3, so a caller cannot tell
// failure from that value alone. INT32_MAX * 2 / 1 is 4294967294 and gives -1, while 1000000 *
// 1000000 / 1000 passes 32 bits only in the product and must succeed.
const std::vector<MulDivCase> MulDivCases = {
    {"3 px at 2.5 units a pixel", 3, 5, 2, 8},
    {"negative a", -3, 5, 2, -8},
    {"negative b", 3, -5, 2, -8},
    {"negative c", 3, 5, -2, -8},
    {"all negative", -3, -5, -2, -8},
    {"two negatives", -3, -5, 2, 8},
    {"below the half", 1, 1, 3, 0},
    {"above the half", 2, 1, 3, 1},
    {"negative below the half", -1, 1, 3, 0},
    {"negative above the half", -2, 1, 3, -1},
    {"exact", 6, 4, 3, 8},
    {"zero divisor", 7, 3, 0, -1},
    {"64-bit intermediate", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
    {"large quotient", 1000000, 1000000, 1000, 1000000000},
    {"overflowing quotient", INT32_MAX, 2, 1, -1},
    {"underflowing quotient", INT32_MIN, 2, 1, -1},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MulDivCase. Without it a failing row would print as raw bytes.
void PrintTo(const MulDivCase& c, std::ostream* os) {
    *os << c.name;
}

class MulDivOf : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivOf, RoundsToNearestHalvesAwayFromZero) {
    const MulDivCase& c = GetParam();
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MulDivOf, ::testing::ValuesIn(MulDivCases), RowNames(MulDivCases));

TEST(Mapping, MetricIsYUpAtTheScreenResolution) {
    const Mapping m = Mapping::Metric(96);
    // 100 mm are 1000 logical units and 3.94 inches.
    EXPECT_EQ(m.LPtoDP(CPoint(1000, -1000)), CPoint(378, 378));
    // The sizes below take the sign of the axis: a positive logical height becomes a negative
    // device height, because y runs up in one space and down in the other.
    EXPECT_EQ(m.LPtoDP(CPoint(0, 0)), CPoint(0, 0));
    EXPECT_EQ(m.LPtoDP(CSize(1000, 1000)), CSize(378, -378));
    EXPECT_EQ(m.DPtoLP(CPoint(378, 378)), CPoint(1000, -1000));
    EXPECT_EQ(m.DPtoLP(CSize(378, 378)), CSize(1000, -1000));
    // The corners are mapped one by one and not reordered: top -1000 becomes 378 and bottom 0
    // stays 0, so the device rectangle has its top below its bottom.
    EXPECT_EQ(m.LPtoDP(CRect(0, -1000, 1000, 0)), CRect(0, 378, 378, 0));

    const Mapping zoomed = Mapping::Metric(96, 2.0);
    EXPECT_EQ(zoomed.LPtoDP(CPoint(1000, -1000)), CPoint(756, 756));
    // At zoom 2 an inch of 254 logical units covers 192 pixels, so 8 pixels are 8 * 254 / 192 =
    // 10.58, rounded to 11.
    EXPECT_EQ(zoomed.PixelsToLogical(8), 11);
}

TEST(Mapping, PixelsToLogicalIsUnsigned) {
    struct Case {
        const char* name;
        Mapping m;
        int pixels, expected;
    };
    // Both mappings have 5 units to 2 pixels but carry the minus sign on different extents, so a
    // result that kept the sign would be -8 for one or the other.
    Mapping quarter;
    quarter.windowExt = CSize(5, 5);
    quarter.viewportExt = CSize(2, -2);
    Mapping flipped = quarter;
    flipped.windowExt = CSize(5, -5);
    flipped.viewportExt = CSize(2, 2);
    const Case cases[] = {
        {"2.5 units a pixel", quarter, 3, 8},    {"either axis sign", flipped, 3, 8},
        {"96 ppi", Mapping::Metric(96), 3, 8},   {"96 ppi one pixel", Mapping::Metric(96), 1, 3},
        {"identity", Mapping::Identity(), 7, 7}, {"zero pixels", Mapping::Metric(96), 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m.PixelsToLogical(c.pixels), c.expected) << c.name;

    RecordingCanvas canvas(quarter);
    EXPECT_EQ(canvas.PixelsToLogical(3), 8);
}

TEST(Mapping, DeviceLogicalRoundTrip) {
    Mapping scrolled = Mapping::Metric(96, 1.5);
    // Non-zero origins on both sides make the round trip depend on subtracting one origin and
    // adding the other in the right order.
    scrolled.windowOrg = CPoint(120, -340);
    scrolled.viewportOrg = CPoint(-17, 25);
    const Mapping mappings[] = {Mapping::Metric(96), Mapping::Metric(72, 0.75), scrolled};
    for (const Mapping& m : mappings) {
        // A logical unit is finer than a pixel: a pixel comes back exactly, a
        // logical point within half a pixel plus the last rounding.
        const double unitsPerPixel = static_cast<double>(m.windowExt.cx) / m.viewportExt.cx;
        // At 96 pixels an inch a pixel is 254 / 96 = 2.65 units, so a logical point may move by
        // 1.32 + 0.5 = 1.82 units.
        const double slack = 0.5 * unitsPerPixel + 0.5;
        for (int32_t x = -500; x <= 500; x += 7) {
            for (int32_t y = -500; y <= 500; y += 11) {
                CPoint d(x, y);
                // ASSERT stops at the first bad point; the grid has over 13000 points per mapping.
                ASSERT_EQ(m.LPtoDP(m.DPtoLP(d)), d) << x << "," << y;
                CPoint l(x * 3, y * 3);
                CPoint back = m.DPtoLP(m.LPtoDP(l));
                ASSERT_LE(std::abs(back.x - l.x), slack) << x << "," << y;
                ASSERT_LE(std::abs(back.y - l.y), slack) << x << "," << y;
            }
        }
    }
    const Mapping identity = Mapping::Identity();
    EXPECT_EQ(identity.LPtoDP(CPoint(-12, 34)), CPoint(-12, 34));
    EXPECT_EQ(identity.DPtoLP(CRect(1, 2, 3, 4)), CRect(1, 2, 3, 4));
}

TEST(RecordingCanvas, RecordsCallsWithTheSelectedObjects) {
    RecordingCanvas canvas;
    Pen red;
    ASSERT_TRUE(canvas.CreatePen(PenStyle::Solid, 3, MakeRGB(255, 0, 0), red));
    EXPECT_EQ(red, (Pen{PenStyle::Solid, 3, 0x0000FF}));
    // Selecting returns the pen that was current, here the default one, so that a caller can put
    // it back when done.
    Pen old = canvas.SelectPen(red);
    EXPECT_EQ(old, Pen{});
    canvas.MoveTo({1, 2});
    canvas.LineTo({5, 6});
    canvas.LineTo({7, -8});
    canvas.Rectangle(CRect(0, 0, 4, 4));
    canvas.TextOut({3, 3}, "Sketched Query");
    EXPECT_EQ(canvas.SelectPen(old), red);
    EXPECT_EQ(canvas.CurrentPen(), Pen{});

    EXPECT_EQ(canvas.Count(RecordingCanvas::Op::LineTo), 2u);
    auto lines = canvas.CallsOf(RecordingCanvas::Op::LineTo);
    // A line is recorded with its start as well as its end. The start is the current position,
    // which MoveTo sets and each LineTo advances.
    EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{1, 2}, {5, 6}}));
    EXPECT_EQ(lines[1].points, (std::vector<CPoint>{{5, 6}, {7, -8}}));
    EXPECT_EQ(lines[1].pen, red);
    EXPECT_EQ(canvas.CurrentPosition(), CPoint(7, -8));
    auto rects = canvas.CallsOf(RecordingCanvas::Op::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].points, (std::vector<CPoint>{{0, 0}, {4, 4}}));
    auto texts = canvas.CallsOf(RecordingCanvas::Op::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Sketched Query");

    const RecordingCanvas::Op order[] = {RecordingCanvas::Op::CreatePen, RecordingCanvas::Op::SelectPen,
                                         RecordingCanvas::Op::MoveTo,    RecordingCanvas::Op::LineTo,
                                         RecordingCanvas::Op::LineTo,    RecordingCanvas::Op::Rectangle,
                                         RecordingCanvas::Op::TextOut,   RecordingCanvas::Op::SelectPen};
    ASSERT_EQ(canvas.Calls().size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(canvas.Calls()[i].op, order[i]) << i;

    canvas.Clear();
    EXPECT_TRUE(canvas.Calls().empty());
}

TEST(RecordingCanvas, RefusesPensAndBrushesWhenTold) {
    RecordingCanvas canvas;
    canvas.failPenCreation = true;
    Pen pen{PenStyle::Dot, 9, 0x123456};
    EXPECT_FALSE(canvas.CreatePen(PenStyle::Solid, 2, 0xFF, pen));
    // A refused creation leaves the caller's pen as it was, yet the call is still recorded with
    // the pen that was asked for.
    EXPECT_EQ(pen, (Pen{PenStyle::Dot, 9, 0x123456}));
    auto created = canvas.CallsOf(RecordingCanvas::Op::CreatePen);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].pen, (Pen{PenStyle::Solid, 2, 0xFF}));

    Brush brush{BrushStyle::HatchCross, 0x00FF00};
    EXPECT_TRUE(canvas.CreateBrush(BrushStyle::Solid, 0xFF, brush));
    EXPECT_EQ(brush, (Brush{BrushStyle::Solid, 0xFF}));
    canvas.failBrushCreation = true;
    EXPECT_FALSE(canvas.CreateBrush(BrushStyle::Null, 0, brush));
    EXPECT_EQ(brush, (Brush{BrushStyle::Solid, 0xFF}));

    canvas.failPenCreation = false;
    EXPECT_TRUE(canvas.CreatePen(PenStyle::Solid, 2, 0xFF, pen));
    EXPECT_EQ(pen, (Pen{PenStyle::Solid, 2, 0xFF}));
}

TEST(RecordingCanvas, KeepsMixAndColoursLikeADevice) {
    RecordingCanvas canvas;
    // Each setter returns the previous value, so these pairs also pin the defaults: copy mix,
    // black text, white and opaque background.
    EXPECT_EQ(canvas.SetMix(DrawMix::NotXorPen), DrawMix::Copy);
    canvas.LineTo({4, 4});
    EXPECT_EQ(canvas.SetMix(DrawMix::Copy), DrawMix::NotXorPen);
    EXPECT_EQ(canvas.CallsOf(RecordingCanvas::Op::LineTo)[0].mix, DrawMix::NotXorPen);
    EXPECT_EQ(canvas.SetTextColor(0x794498), 0u);
    EXPECT_EQ(canvas.SetTextColor(0), 0x794498u);
    EXPECT_EQ(canvas.SetBkColor(0), 0xFFFFFFu);
    EXPECT_FALSE(canvas.SetBkTransparent(true));
    EXPECT_TRUE(canvas.SetBkTransparent(false));
    EXPECT_TRUE(canvas.GetClipBox().IsRectNull());
    EXPECT_FALSE(canvas.IsPrinting());
    // Red sits in the lowest byte and blue in the highest, so 0xF28769 has red 0x69.
    EXPECT_EQ(GetRValue(0xF28769), 0x69);
    EXPECT_EQ(GetGValue(0xF28769), 0x87);
    EXPECT_EQ(GetBValue(0xF28769), 0xF2);
    EXPECT_EQ(MakeRGB(0x69, 0x87, 0xF2), 0xF28769u);
}

} // namespace
