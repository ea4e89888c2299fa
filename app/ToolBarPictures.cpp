/*
 * Draws the toolbar's pictures in code, one per command number, and hands each out as a bitmap
 * with a transparent background. ToolBarPicture makes an empty image, opens a graphics context on
 * it and lets Draw choose the shapes by command. The small helpers share no data but the context,
 * whose pen and brush stay set until the next change, so each picture sets its own before drawing.
 * Later shapes cover earlier ones, which makes the order of calls part of a picture. Coordinates
 * are pixels in a field of roughly 16 by 16, with y growing downwards, and nothing scales them to
 * ToolBarPictureSize.
 */
#include "app/ToolBarPictures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "document/Commands.h"

namespace {

using Gc = wxGraphicsContext;

constexpr double Pi = std::numbers::pi;

// The palette shared by the pictures. Every colour is opaque, so a shape filled with Paper hides
// what lies beneath it instead of letting the toolbar show through.
const wxColour Ink(40, 40, 40);
const wxColour Paper(255, 255, 255);
const wxColour Blue(52, 101, 164);
const wxColour LightBlue(114, 159, 207);
const wxColour Green(78, 154, 6);
const wxColour Red(204, 0, 0);
const wxColour Yellow(237, 212, 0);
const wxColour Orange(245, 121, 0);
const wxColour Grey(136, 138, 133);
const wxColour LightGrey(211, 215, 207);
const wxColour Violet(117, 80, 123);

// The pen is centred on the path, so a width of 1 at coordinate 1.5 covers exactly the pixel from
// 1 to 2. This is why most outlines sit on halves; whole numbers would spread the line over two
// half-tinted pixels.
void Pen(Gc& gc, const wxColour& colour, double width = 1.0) {
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour).Width(width)));
}

// Without a pen a filled shape ends at its geometric edge, half a pen width inside the outlined
// one. It lasts until the next Pen call.
void NoPen(Gc& gc) {
    gc.SetPen(*wxTRANSPARENT_PEN);
}

void Fill(Gc& gc, const wxColour& colour) {
    gc.SetBrush(wxBrush(colour));
}

void NoFill(Gc& gc) {
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void Line(Gc& gc, double x1, double y1, double x2, double y2) {
    gc.StrokeLine(x1, y1, x2, y2);
}

// Fills and outlines the points with the current brush and pen. Without close the last edge gets
// no outline, though the area is still filled; an empty list draws nothing.
void Polygon(Gc& gc, std::initializer_list<wxPoint2DDouble> points, bool close = true) {
    wxGraphicsPath path = gc.CreatePath();
    bool first = true;
    for (const wxPoint2DDouble& p : points) {
        if (first)
            path.MoveToPoint(p);
        else
            path.AddLineToPoint(p);
        first = false;
    }
    if (close) path.CloseSubpath();
    gc.DrawPath(path);
}

// The font height is given in pixels, with width 0 leaving the proportion to the toolkit, so
// letters keep their size next to the other shapes whatever the screen resolution. The point is
// the text's top left corner, and the colour comes from the font, not from the pen or brush.
void Text(Gc& gc, const wxString& text, double x, double y, int pixels, const wxColour& colour,
          bool bold = true) {
    wxFont font(wxFontInfo(wxSize(0, pixels)).Family(wxFONTFAMILY_SWISS).Bold(bold));
    gc.SetFont(font, colour);
    gc.DrawText(text, x, y);
}

// A curved arrow over the top, pointing left (undo) or right (redo).
void TurnArrow(Gc& gc, bool left) {
    Pen(gc, Blue, 2.0);
    NoFill(gc);
    wxGraphicsPath path = gc.CreatePath();
    // With y downwards, clockwise from Pi to 2 Pi runs from (3, 10) over the top at (8, 5) to (13,
    // 10). Both directions share this arc; only the head differs, placed over the left or the
    // right end.
    path.AddArc(8, 10, 5, Pi, 2 * Pi, true);
    gc.StrokePath(path);
    Fill(gc, Blue);
    NoPen(gc);
    if (left)
        Polygon(gc, {{0.5, 9}, {6, 9}, {3, 14}});
    else
        Polygon(gc, {{10, 9}, {15.5, 9}, {13, 14}});
}

// The shape spans y to y + h - 1: with y = 5 and h = 10 the body reaches from 7 to 13, the bottom
// ellipse from 10 to 14 and the lid from 5 to 9. The lid comes last because it must cover the
// body's top edge.
void Cylinder(Gc& gc, double x, double y, double w, double h, const wxColour& colour) {
    Pen(gc, Ink);
    Fill(gc, colour);
    gc.DrawRectangle(x, y + 2, w, h - 4);
    NoPen(gc);
    // Repaints the inner half of the body's top and bottom lines; the inset of 0.5 at each side
    // keeps the side lines.
    gc.DrawRectangle(x + 0.5, y + 2, w - 1, h - 4);
    Pen(gc, Ink);
    gc.DrawEllipse(x, y + h - 5, w, 4);
    Fill(gc, colour.ChangeLightness(130));
    gc.DrawEllipse(x, y, w, 4);
}

// The point is the centre of the lens and r its radius. The handle starts at 0.7 r on both axes,
// about where the rim lies at 45 degrees, and the lens drawn afterwards covers its inner end.
void Magnifier(Gc& gc, double x, double y, double r) {
    Pen(gc, Ink, 2.0);
    Line(gc, x + r * 0.7, y + r * 0.7, x + r * 1.9, y + r * 1.9);
    Pen(gc, Ink, 1.5);
    Fill(gc, wxColour(220, 235, 250));
    gc.DrawEllipse(x - r, y - r, 2 * r, 2 * r);
}

void Page(Gc& gc) {
    Pen(gc, Ink);
    Fill(gc, Paper);
    Polygon(gc, {{3.5, 1.5}, {10, 1.5}, {13.5, 5}, {13.5, 14.5}, {3.5, 14.5}});
    // The triangle folds over the corner that the page outline cuts off, sharing its slanted edge.
    Polygon(gc, {{10, 1.5}, {10, 5}, {13.5, 5}});
}

void Draw(Gc& gc, int command) {
    switch (command) {
    case CmdFileNew:
        Page(gc);
        break;
    case CmdFileOpen:
        Pen(gc, Ink);
        Fill(gc, Orange);
        Polygon(gc, {{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}});
        // The front flap is drawn after the back and shares its bottom edge from 1.5 to 13.5,
        // leaning right to 15.5 at the top.
        Fill(gc, Yellow);
        Polygon(gc, {{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}});
        break;
    case CmdApplicationPreferences: {
        Pen(gc, Ink);
        Fill(gc, Grey);
        wxGraphicsPath gear = gc.CreatePath();
        // Sixteen corners, 22.5 degrees apart, alternate between radius 7 and 5 and give eight
        // teeth: k = 0 lies at (15, 8), k = 1 at about (12.6, 9.9).
        for (int k = 0; k < 16; ++k) {
            const double a = k * Pi / 8.0;
            const double r = k % 2 == 0 ? 7.0 : 5.0;
            const double x = 8 + r * std::cos(a), y = 8 + r * std::sin(a);
            if (k == 0)
                gear.MoveToPoint(x, y);
            else
                gear.AddLineToPoint(x, y);
        }
        gear.CloseSubpath();
        gc.DrawPath(gear);
        Fill(gc, Paper);
        gc.DrawEllipse(5.5, 5.5, 5, 5);
        break;
    }
    case CmdFileSave:
        Pen(gc, Ink);
        Fill(gc, Blue);
        Polygon(gc, {{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}});
        Fill(gc, Paper);
        gc.DrawRectangle(4, 1.5, 8, 5);
        Fill(gc, LightGrey);
        gc.DrawRectangle(3.5, 9, 9, 5.5);
        break;
    case CmdStoreSketch:
        Cylinder(gc, 1.5, 5, 9, 10, LightBlue);
        Fill(gc, Green);
        NoPen(gc);
        Polygon(gc, {{11, 1}, {14, 1}, {14, 5}, {15.5, 5}, {12.5, 9}, {9.5, 5}, {11, 5}});
        break;
    case CmdFilePrint:
        Pen(gc, Ink);
        Fill(gc, Paper);
        gc.DrawRectangle(4.5, 1.5, 7, 6);
        Fill(gc, Grey);
        gc.DrawRectangle(1.5, 6.5, 13, 6);
        Fill(gc, Paper);
        gc.DrawRectangle(4.5, 10.5, 7, 4);
        Fill(gc, Green);
        NoPen(gc);
        gc.DrawRectangle(12, 8, 1.5, 1.5);
        break;
    case CmdAttachFiles: {
        Pen(gc, Ink, 1.5);
        NoFill(gc);
        // One unbroken stroke: each arc begins where the line before it ended, so no joining line
        // appears. The upper arc runs from (6, 4) to (11, 4), the lower from (11, 13) to (5, 13).
        wxGraphicsPath clip = gc.CreatePath();
        clip.MoveToPoint(6, 12);
        clip.AddLineToPoint(6, 4);
        clip.AddArc(8.5, 4, 2.5, Pi, 0, true);
        clip.AddLineToPoint(11, 13);
        clip.AddArc(8, 13, 3, 0, Pi, true);
        clip.AddLineToPoint(5, 6);
        gc.StrokePath(clip);
        break;
    }
    case CmdSelectMode:
        Pen(gc, Ink);
        Fill(gc, Paper);
        Polygon(gc, {{3.5, 1.5}, {3.5, 13}, {6.5, 10}, {9, 15}, {11, 14}, {8.5, 9}, {12.5, 9}});
        break;
    case CmdSketchMode:
        Pen(gc, Ink);
        Fill(gc, Yellow);
        Polygon(gc, {{11, 1.5}, {14.5, 5}, {5.5, 14}, {2, 14.5}, {2.5, 11}});
        Fill(gc, Ink);
        // The dark tip reuses the three lower corners of the yellow shaft, so both must move
        // together.
        Polygon(gc, {{2.5, 11}, {5.5, 14}, {2, 14.5}});
        break;
    case CmdDigitizeMode:
        Pen(gc, Blue, 1.5);
        NoFill(gc);
        Polygon(gc, {{2.5, 12.5}, {5, 3}, {13, 4.5}, {11.5, 13.5}});
        Pen(gc, Ink);
        Fill(gc, Paper);
        // These are the corners of the outline above, repeated; each 3 by 3 handle is centred on
        // one and hides the line beneath it.
        for (const wxPoint2DDouble& p : {wxPoint2DDouble(2.5, 12.5), wxPoint2DDouble(5, 3),
                                         wxPoint2DDouble(13, 4.5), wxPoint2DDouble(11.5, 13.5)})
            gc.DrawRectangle(p.m_x - 1.5, p.m_y - 1.5, 3, 3);
        break;
    case CmdWriteMode:
        Text(gc, "A", 2, 0, 15, Violet);
        Pen(gc, Violet, 1.5);
        Line(gc, 1, 15, 15, 15);
        break;
    case CmdZoomMode:
        Magnifier(gc, 6.5, 6.5, 4.5);
        break;
    case CmdDeleteButton:
        Pen(gc, Red, 3.0);
        Line(gc, 3, 3, 13, 13);
        Line(gc, 13, 3, 3, 13);
        break;
    case CmdUndoButton:
        TurnArrow(gc, true);
        break;
    case CmdRedoButton:
        TurnArrow(gc, false);
        break;
    case CmdBindButton:
        Pen(gc, Ink);
        Fill(gc, LightBlue);
        gc.DrawRectangle(1.5, 5.5, 5, 5);
        Fill(gc, Orange);
        gc.DrawEllipse(10, 5.5, 5, 5);
        Pen(gc, Green, 2.0);
        // The shaft stops at 7.5, inside the head, whose tip touches the square's right edge at
        // 1.5 + 5 = 6.5; a longer shaft would blunt the tip.
        Line(gc, 10, 8, 7.5, 8);
        Fill(gc, Green);
        NoPen(gc);
        Polygon(gc, {{6.5, 8}, {9, 5.5}, {9, 10.5}});
        break;
    case CmdDetachButton:
        Pen(gc, Ink);
        Fill(gc, LightBlue);
        gc.DrawRectangle(1.5, 5.5, 5, 5);
        Fill(gc, Orange);
        gc.DrawEllipse(10.5, 5.5, 5, 5);
        Pen(gc, Red, 1.5);
        // The square ends at 6.5 and the circle begins at 10.5, so the bar at 8.5 stands midway.
        Line(gc, 8.5, 3, 8.5, 13);
        break;
    case CmdGroupUngroup:
        Pen(gc, Grey);
        NoFill(gc);
        // The Pen helper knows only solid lines, so the dashed pen is made here; the next Pen call
        // makes the lines solid again.
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(Grey).Style(wxPENSTYLE_SHORT_DASH)));
        gc.DrawRectangle(0.5, 0.5, 15, 15);
        Pen(gc, Ink);
        Fill(gc, LightBlue);
        gc.DrawRectangle(2.5, 3.5, 5, 5);
        Fill(gc, Orange);
        gc.DrawEllipse(8, 7.5, 6, 6);
        break;
    case CmdToggleTextMode:
        Text(gc, "T", 0, 0, 13, Violet);
        Pen(gc, Ink);
        Fill(gc, LightBlue);
        gc.DrawRectangle(9.5, 8.5, 6, 6);
        break;
    case CmdToggleObjectType:
        Pen(gc, Ink);
        Fill(gc, Green);
        Polygon(gc, {{1.5, 14.5}, {1.5, 6}, {10, 14.5}});
        Pen(gc, Blue, 2.0);
        Line(gc, 5, 2, 15, 12);
        break;
    case CmdChangeViews:
        Pen(gc, Ink);
        Fill(gc, Paper);
        gc.DrawRectangle(1.5, 1.5, 9, 8);
        Fill(gc, LightBlue);
        gc.DrawRectangle(1.5, 1.5, 9, 2);
        Fill(gc, Paper);
        gc.DrawRectangle(5.5, 6.5, 9, 8);
        Fill(gc, LightBlue);
        gc.DrawRectangle(5.5, 6.5, 9, 2);
        break;
    case CmdShowHideText:
        Text(gc, "ab", 0, 2, 11, Violet, false);
        Pen(gc, Ink);
        Line(gc, 1, 14.5, 15, 14.5);
        break;
    case CmdShowHideAttachments:
        Pen(gc, Ink);
        Fill(gc, LightBlue);
        gc.DrawRectangle(1.5, 2.5, 13, 11);
        Fill(gc, Yellow);
        NoPen(gc);
        gc.DrawEllipse(9, 4, 3.5, 3.5);
        Fill(gc, Green);
        Polygon(gc, {{2, 13}, {6.5, 6.5}, {10, 11}, {11.5, 9.5}, {14, 13}});
        break;
    case CmdUpdateObjects:
        Pen(gc, Ink);
        Fill(gc, LightBlue);
        gc.DrawRectangle(1.5, 1.5, 7, 7);
        Fill(gc, Orange);
        gc.DrawEllipse(4.5, 5.5, 7, 7);
        Pen(gc, Green, 2.5);
        Line(gc, 9, 12, 11.5, 14.5);
        Line(gc, 11.5, 14.5, 15.5, 8);
        break;
    case CmdUpdateRelations:
        Pen(gc, Ink, 1.5);
        // The lines join the centres of the three circles, (4, 4), (12, 5) and (7, 12), and go
        // first so that the circles cover their ends.
        Line(gc, 4, 4, 12, 5);
        Line(gc, 4, 4, 7, 12);
        Line(gc, 12, 5, 7, 12);
        Pen(gc, Ink);
        Fill(gc, LightBlue);
        gc.DrawEllipse(1, 1, 6, 6);
        Fill(gc, Orange);
        gc.DrawEllipse(9.5, 2.5, 5, 5);
        Fill(gc, Green);
        gc.DrawEllipse(4.5, 9.5, 5, 5);
        break;
    case CmdSearchDatabase:
        Cylinder(gc, 0.5, 1, 9, 11, LightBlue);
        Magnifier(gc, 10, 9, 3.5);
        break;
    case CmdDeleteSketchAnnotation:
        Pen(gc, Ink);
        Fill(gc, Paper);
        gc.DrawRectangle(0.5, 3.5, 12, 8);
        Pen(gc, Violet);
        Line(gc, 2, 6.5, 10, 6.5);
        Line(gc, 2, 8.5, 8, 8.5);
        Pen(gc, Red, 2.0);
        Line(gc, 9, 9, 15, 15);
        Line(gc, 15, 9, 9, 15);
        break;
    // A command without a picture gets a plain grey frame, so its button does not look empty.
    default:
        Pen(gc, Grey);
        NoFill(gc);
        gc.DrawRectangle(2.5, 2.5, 11, 11);
        break;
    }
}

} // namespace

wxBitmap ToolBarPicture(int command) {
    wxImage image(ToolBarPictureSize, ToolBarPictureSize);
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    // InitAlpha makes the image opaque, so the alpha is cleared here; otherwise the undrawn pixels
    // would show as a solid background.
    std::fill(alpha, alpha + ToolBarPictureSize * ToolBarPictureSize, 0);
    {
        // The context copies its drawing back into the image when it is destroyed. The block ends
        // its life before the image is converted below, and the image must outlive it.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        // When no context can be made, the picture stays fully transparent.
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            Draw(*gc, command);
        }
    }
    return wxBitmap(image);
}
