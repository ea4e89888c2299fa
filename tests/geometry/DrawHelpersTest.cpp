/*
 * Runs the marker and rectangle helpers on a canvas that records its calls, then compares the
 * recorded points, pens and brushes with expected ones. Marker sizes given in pixels are first
 * converted to logical units through the canvas's mapping, so the expected coordinates depend on
 * the mapping each test picks. The helpers create their own pen, draw, and must put the caller's
 * pen back. The last tests make the canvas refuse a brush or a pen: without a brush the outline is
 * still drawn, without a pen nothing is.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geometry/DrawHelpers.h"
#include "platform/Messages.h"

namespace {

using Op = RecordingCanvas::Op;

// logical units per pixel = windowExt.cy / viewportExt.cy (y up: viewport negative).
Mapping UnitsPerPixel(int window, int viewport) {
    // Only the ratio matters: a window of 5 over a viewport of 2 gives 2.5 units a pixel. The
    // viewport's negative height turns the y axis upwards.
    Mapping m;
    m.windowExt = {window, window};
    m.viewportExt = {viewport, -viewport};
    return m;
}

// The size is pixels times window over viewport, rounded to the nearest whole with halves going
// up: 3 * 5 / 2 = 7.5 gives 8. Sizes below one pixel count as one pixel before the conversion, but
// the result can still be 0, as 1 * 1 / 3 shows.
TEST(MarkerSize, PixelsToLogicalWithMulDivRounding) {
    struct Case {
        const char* name;
        Mapping m;
        int pixels;
        int expected;
    };
    const Case cases[] = {
        {"3 px at 2.5 units a pixel", UnitsPerPixel(5, 2), 3, 8},
        {"3 px at 10 units a pixel", UnitsPerPixel(10, 1), 3, 30},
        {"0 counts as 1", UnitsPerPixel(10, 1), 0, 10},
        {"negative counts as 1", UnitsPerPixel(10, 1), -4, 10},
        {"1 px at 1/3 unit rounds to 0", UnitsPerPixel(1, 3), 1, 0},
        {"2 px at 1/3 unit rounds to 1", UnitsPerPixel(1, 3), 2, 1},
        {"identity", Mapping::Identity(), 4, 4},
    };
    for (const Case& c : cases) {
        RecordingCanvas dc(c.m);
        EXPECT_EQ(MarkerSizeToLogical(dc, c.pixels), c.expected) << c.name;
    }
}

TEST(DrawHelpers, MarkersDrawTheirShapes) {
    // At 2.5 units a pixel a marker of 3 pixels reaches 8 units each way, so around this point x
    // runs from 92 to 108 and y from -208 to -192.
    const CPoint p(100, -200);
    struct Case {
        const char* name;
        std::function<bool(Canvas&)> draw;
        Pen pen;
        Op op;
        std::vector<std::vector<CPoint>> shapes; // points of each call of op, in order
    };
    // The third argument changes meaning between overloads. With a colour alone after it, it is
    // the marker's size in pixels and the pen has width 0. With a further size after the colour,
    // it is the pen's width. That further size is in logical units as a plain int, so 7 gives 93
    // to 107, and in pixels as a PixelSize, so 3 gives 92 to 108.
    const Case cases[] = {
        {"filled circle, 3 px at 2.5",
         [&](Canvas& dc) { return DrawCircle(dc, p, 3, 0x0000FF); },
         {PenStyle::Solid, 0, 0x0000FF},
         Op::Ellipse,
         {{{92, -192}, {108, -208}}}},
        {"circle outline of a logical radius",
         [&](Canvas& dc) { return DrawCircle(dc, p, 2, 0x00FF00, 7); },
         {PenStyle::Solid, 2, 0x00FF00},
         Op::Arc,
         {{{93, -193}, {107, -207}, {93, -200}, {93, -200}}}},
        {"circle outline of a pixel size",
         [&](Canvas& dc) { return DrawCircle(dc, p, 1, 0x00FF00, PixelSize{3}); },
         {PenStyle::Solid, 1, 0x00FF00},
         Op::Arc,
         {{{92, -192}, {108, -208}, {92, -200}, {92, -200}}}},
        {"upright cross",
         [&](Canvas& dc) { return DrawCross1(dc, p, 3, 0xFF0000); },
         {PenStyle::Solid, 0, 0xFF0000},
         Op::LineTo,
         {{{100, -192}, {100, -208}}, {{92, -200}, {108, -200}}}},
        {"diagonal cross",
         [&](Canvas& dc) { return DrawCross2(dc, p, 3, 0xFF0000); },
         {PenStyle::Solid, 0, 0xFF0000},
         Op::LineTo,
         {{{92, -192}, {108, -208}}, {{92, -208}, {108, -192}}}},
        {"diamond",
         [&](Canvas& dc) { return DrawDiamond(dc, p, 4, 0x123456, 10); },
         {PenStyle::Solid, 4, 0x123456},
         Op::LineTo,
         {{{90, -200}, {100, -210}},
          {{100, -210}, {110, -200}},
          {{110, -200}, {100, -190}},
          {{100, -190}, {90, -200}}}},
        {"rectangle outline",
         [&](Canvas& dc) { return DrawRect(dc, CRect(10, -50, 40, -20), 0x654321); },
         {PenStyle::Solid, 0, 0x654321},
         Op::LineTo,
         {{{10, -50}, {40, -50}}, {{40, -50}, {40, -20}}, {{40, -20}, {10, -20}}, {{10, -20}, {10, -50}}}},
    };
    for (const Case& c : cases) {
        RecordingCanvas dc(UnitsPerPixel(5, 2));
        // A pen and a brush that no helper would choose, so a failure to restore them can't go
        // unnoticed.
        const Pen before{PenStyle::Dot, 5, 0xABCDEF};
        const Brush brushBefore{BrushStyle::HatchCross, 0x111111};
        dc.SelectPen(before);
        dc.SelectBrush(brushBefore);
        // Forgets the calls of the setup but not the selected pen and brush. The counts below,
        // such as no SelectBrush at all, then cover the helper alone.
        dc.Clear();
        EXPECT_TRUE(c.draw(dc)) << c.name;
        const auto created = dc.CallsOf(Op::CreatePen);
        ASSERT_EQ(created.size(), 1u) << c.name;
        EXPECT_EQ(created[0].pen, c.pen) << c.name;
        const auto calls = dc.CallsOf(c.op);
        // Fatal, because the loop below uses the same index for the calls and the expected shapes.
        ASSERT_EQ(calls.size(), c.shapes.size()) << c.name;
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].points, c.shapes[i]) << c.name << " call " << i;
            // This is the pen recorded with the call itself, so it shows that the new pen was
            // selected before drawing and not merely created.
            EXPECT_EQ(calls[i].pen, c.pen) << c.name << " call " << i;
        }
        EXPECT_EQ(dc.CurrentPen(), before) << c.name;
        EXPECT_EQ(dc.CurrentBrush(), brushBefore) << c.name;
        EXPECT_EQ(dc.Count(Op::SelectBrush), 0u) << c.name;
    }
}

// The helper takes no fill colour: the disc is filled with whatever brush the caller has selected.
TEST(DrawHelpers, FilledCircleUsesTheSelectedBrush) {
    RecordingCanvas dc;
    const Brush brush{BrushStyle::Solid, 0x00AA00};
    dc.SelectBrush(brush);
    DrawCircle(dc, CPoint(0, 0), 1, 0);
    ASSERT_EQ(dc.Count(Op::Ellipse), 1u);
    EXPECT_EQ(dc.CallsOf(Op::Ellipse)[0].brush, brush);
}

// Three pixels at 10 units each make arms of 30 units, so the cross reaches from 470 to 530 and
// from -470 to -530.
TEST(DrawHelpers, CrossArmsAtTenUnitsAPixel) {
    RecordingCanvas dc(UnitsPerPixel(10, 1));
    DrawCross1(dc, CPoint(500, -500), 3, 0);
    const auto lines = dc.CallsOf(Op::LineTo);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{500, -470}, {500, -530}}));
    EXPECT_EQ(lines[1].points, (std::vector<CPoint>{{470, -500}, {530, -500}}));
}

TEST(DrawHelpers, FilledRectangleFillsThenOutlines) {
    RecordingCanvas dc;
    const Pen before{PenStyle::Dash, 1, 7};
    dc.SelectPen(before);
    const CRect r(10, -50, 40, -20);
    // This overload takes the pen's width, the pen's colour and then the fill colour.
    EXPECT_TRUE(DrawRect(dc, r, 3, 0x0000FF, 0xECEAFF));
    const auto& calls = dc.Calls();
    // The size of the call list stands for not found. The loop overwrites each index once, so each
    // keeps the first match.
    size_t fill = calls.size(), firstLine = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == Op::FillRect && fill == calls.size()) fill = i;
        if (calls[i].op == Op::LineTo && firstLine == calls.size()) firstLine = i;
    }
    // Fails as well when there was no fill, since its index would then be the list's size. A
    // missing outline is caught by the count of four lines below.
    ASSERT_LT(fill, firstLine);
    EXPECT_EQ(calls[fill].brush, (Brush{BrushStyle::Solid, 0xECEAFF}));
    EXPECT_EQ(calls[fill].points, (std::vector<CPoint>{{10, -50}, {40, -20}}));
    EXPECT_EQ(dc.Count(Op::LineTo), 4u);
    EXPECT_EQ(dc.CallsOf(Op::LineTo)[0].pen, (Pen{PenStyle::Solid, 3, 0x0000FF}));
    EXPECT_EQ(dc.CurrentPen(), before);
}

// A refused brush is tolerated without a word: the call still returns true, shows no message and
// draws the four sides.
TEST(DrawHelpers, RefusedFillBrushStillOutlinesTheRectangle) {
    RecordingCanvas dc;
    dc.failBrushCreation = true;
    ScopedMessageCapture cap;
    EXPECT_TRUE(DrawRect(dc, CRect(0, -5, 5, 0), 1, 0, 0xFF));
    EXPECT_EQ(dc.Count(Op::FillRect), 0u);
    EXPECT_EQ(dc.Count(Op::LineTo), 4u);
    EXPECT_TRUE(cap.Texts().empty());
    // No pen was selected in this test, so the one put back is the default.
    EXPECT_EQ(dc.CurrentPen(), Pen());
}

TEST(DrawHelpers, RefusedPenGivesTheMessageAndNoDrawing) {
    struct Case {
        std::function<bool(Canvas&)> draw;
        const char* message;
    };
    const CPoint p(10, -10);
    // Each overload has its own row because each creates its own pen. The message names the helper
    // but not the overload.
    const Case cases[] = {
        {[&](Canvas& dc) { return DrawCircle(dc, p, 3, 0); }, "Pen creation failed in DrawCircle()!"},
        {[&](Canvas& dc) { return DrawCircle(dc, p, 1, 0, 5); }, "Pen creation failed in DrawCircle()!"},
        {[&](Canvas& dc) { return DrawCircle(dc, p, 1, 0, PixelSize{3}); },
         "Pen creation failed in DrawCircle()!"},
        {[&](Canvas& dc) { return DrawDiamond(dc, p, 1, 0, 5); }, "Pen creation failed in DrawDiamond()!"},
        {[&](Canvas& dc) { return DrawCross1(dc, p, 3, 0); }, "Pen creation failed in DrawCross1()!"},
        {[&](Canvas& dc) { return DrawCross2(dc, p, 3, 0); }, "Pen creation failed in DrawCross2()!"},
        {[&](Canvas& dc) { return DrawRect(dc, CRect(0, -5, 5, 0), 0); },
         "Pen creation failed in DrawRect()!"},
        {[&](Canvas& dc) { return DrawRect(dc, CRect(0, -5, 5, 0), 1, 0, 0xFF); },
         "Pen creation failed in DrawRect()!"},
    };
    for (const Case& c : cases) {
        RecordingCanvas dc;
        // Set on a new canvas for each row, so the recorded calls and the captured message belong
        // to that row alone.
        dc.failPenCreation = true;
        ScopedMessageCapture cap;
        EXPECT_FALSE(c.draw(dc)) << c.message;
        ASSERT_EQ(cap.Texts().size(), 1u) << c.message;
        EXPECT_EQ(cap.Texts()[0], c.message);
        // The refused creation must be the only call. For the filled rectangle this also means
        // that the pen is created before the fill, so a failure leaves no area filled without an
        // outline.
        ASSERT_EQ(dc.Calls().size(), 1u) << c.message;
        EXPECT_EQ(dc.Calls()[0].op, Op::CreatePen) << c.message;
    }
}

} // namespace
