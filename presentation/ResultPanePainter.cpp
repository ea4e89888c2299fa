/*
 * Paints one of the result browser's two panes per call. Paint first lays down the ground, either
 * the record's image through PaintRecordImage or a plain white frame, then draws the objects and
 * relation symbols under a clip, and adds the caption and the image marker at the end. An object's
 * point takes two steps to the window: the browser's pane mapping brings it into dialog units, and
 * m_ToPixels brings those to pixels. That function is the painter's only state; the document,
 * selection, symbol layouts and image are asked from the browser anew at each call.
 */
#include "presentation/ResultPanePainter.h"

#include <string>
#include <utility>
#include <vector>

#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "presentation/ResultBrowser.h"
#include "platform/DibImage.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "relations/Relation.h"
#include "relations/RelationNetwork.h"

namespace {

const Color White = MakeRGB(255, 255, 255);
const Color Black = MakeRGB(0, 0, 0);
const Color ImageMarkerColour = MakeRGB(105, 135, 242);
const Color CaptionColour = MakeRGB(21, 104, 184);
const Color MatchedColour = MakeRGB(0, 0, 0);
const Color OtherColour = MakeRGB(222, 222, 222);
const Color RelationAColour = MakeRGB(21, 104, 184);
const Color RelationBColour = MakeRGB(116, 195, 242);
const Color SelectedColour = MakeRGB(21, 104, 184);
const Color PreviousColour = MakeRGB(121, 188, 94);
const Color OutOfQueryColour = MakeRGB(216, 19, 130);
const Color SymbolColour = MakeRGB(110, 110, 110);
const Color SelectedSymbolColour = MakeRGB(105, 135, 242);

// The caption's font: 14 pixels high.
const Font CaptionFont{"Arial", 14, 400, false};

void Line(Canvas& dc, CPoint from, CPoint to) {
    dc.MoveTo(from);
    dc.LineTo(to);
}

// Five points for four corners: the top is repeated to close the line. Around (100, 50) with half
// 7 it runs (100, 43), (107, 50), (100, 57), (93, 50), (100, 43).
void Diamond(Canvas& dc, CPoint c, int half) {
    dc.Polyline(
        {{c.x, c.y - half}, {c.x + half, c.y}, {c.x, c.y + half}, {c.x - half, c.y}, {c.x, c.y - half}});
}

Pen PlainPen(Color colour, int width = 1) {
    return Pen{PenStyle::Solid, width, colour};
}

} // namespace

const CRect CResultPanePainter::ImageMarker(460, 166, 464, 169);

CResultPanePainter::CResultPanePainter(std::function<CPoint(CPoint)> toPixels)
    : m_ToPixels(std::move(toPixels)) {}

// The two corners are converted separately, so neighbouring panes round alike where they share a
// corner value; the pixel size is a result and not converted itself.
CRect CResultPanePainter::PanePixels(int pane) const {
    const CRect& r = CResultBrowser::PaneRect(pane);
    return CRect(m_ToPixels(r.TopLeft()), m_ToPixels(r.BottomRight()));
}

void CResultPanePainter::Frame(Canvas& dc, const CRect& corners) {
    // Rectangle leaves out its right and bottom edge, so corners 10 and 20 are passed as 10 and 21
    // to put the border on pixel 20.
    dc.Rectangle(CRect(corners.left, corners.top, corners.right + 1, corners.bottom + 1));
}

void CResultPanePainter::Paint(Canvas& dc, CResultBrowser& browser, int pane, bool showRelations) const {
    const CRect r = PanePixels(pane);
    CDibImage* image = nullptr;
    if (pane == 2 && GetSettings().DB_ShowAttachmentChk)
        image = browser.RecordImage(CResultBrowser::PaneRect(2));
    // The result also steers later steps: only over a drawn image can the record's objects be
    // hidden, and only without one is the marker drawn.
    const bool imageShown = image && PaintRecordImage(dc, browser, *image);
    if (!imageShown) {
        dc.SelectPen(PlainPen(Black));
        dc.SelectBrush(Brush{BrushStyle::Solid, White});
        Frame(dc, r);
    }
    CPendrixDoc* doc = browser.Document();
    // Without a document the pane keeps just its ground: no caption, no marker.
    if (!doc) return;

    const CDBRecord* record = browser.Current();
    std::string caption;
    if (pane == 1) {
        const std::string& annotation = doc->m_SketchLevelObject.m_Annotation;
        // An annotation wins over the title. A document titled House without annotation reads
        // "Sketched Query: House.dmp".
        caption = "Sketched Query: " + (annotation.empty() ? doc->m_Title + ".dmp" : annotation);
    } else {
        caption = "Current DB Record: " + (record ? browser.DisplayName() : std::string());
    }

    const SketchObjectList& objects =
        pane == 1 ? doc->ConstSketch().Objects() : doc->Session().DBObjectList();
    // When the mapping is not usable, the objects and symbols are left out, but the caption below
    // is still written.
    const PaneMapping mapping = browser.PaneMappingOf(pane);
    // The record's objects can be hidden only over its picture.
    if (mapping.Usable && (pane == 1 || (record && !(imageShown && browser.RecordObjectsHidden())))) {
        // The clip spares the border: with r from 10 to 20 it runs from 11 up to, but not
        // including, 20.
        dc.SetClipRect(CRect(r.left + 1, r.top + 1, r.right, r.bottom));
        const BrowserSelection& sel = browser.Selection();
        const bool show = pane == 1 && showRelations;
        auto toPixels = [&](CPoint p) { return m_ToPixels(mapping.ToPane(p)); };
        // Gathered once because the symbols are drawn in two rounds: their connecting lines below
        // the objects, their diamonds above them. The layouts are borrowed from the browser for
        // this painting only.
        std::vector<std::pair<CSBinRelation*, const SymbolLayout*>> symbols;
        if (show)
            for (CSRelation* rel : doc->Network().List(SlotActive)) {
                // Relations of another kind give null here and are skipped; of the binary ones,
                // only matched ones with a placed layout get a symbol.
                auto* b = dynamic_cast<CSBinRelation*>(rel);
                const SymbolLayout* layout = b ? browser.Symbol(b) : nullptr;
                if (b && layout && b->m_Matched && layout->Placed()) symbols.push_back({b, layout});
            }
        for (auto [rel, layout] : symbols) {
            dc.SelectPen(PlainPen(rel == sel.Relation ? SelectedSymbolColour : SymbolColour));
            // Of the layout's five points, 0 to 1 and 3 to 4 are the connecting lines; point 2
            // between them is the centre of the diamonds drawn later.
            Line(dc, toPixels(layout->Points[0]), toPixels(layout->Points[1]));
            Line(dc, toPixels(layout->Points[3]), toPixels(layout->Points[4]));
        }
        for (const auto& o : objects) {
            if (o->m_Type == ObjText) continue;
            const CSObject* p = o.get();
            // The match gives the base colour and the chain below overrides it, first hit winning:
            // relation side A, side B, selected, previous. An object that is both RelB and the
            // selected object is thus drawn as side B. A null selection field matches nothing, as
            // p is not null.
            Color colour = p->m_Matched ? MatchedColour : OtherColour;
            if (p == sel.RelA || p == sel.RelPartnerA)
                colour = RelationAColour;
            else if (p == sel.RelB || p == sel.RelPartnerB)
                colour = RelationBColour;
            else if (p == sel.Object || p == sel.Partner)
                colour = SelectedColour;
            else if (p == sel.PrevObject || p == sel.PrevPartner)
                colour = PreviousColour;
            dc.SelectPen(PlainPen(colour, 2));
            for (const StrokePtr& stroke : o->m_StrokeList) {
                // A single point makes no line.
                if (stroke->m_PointList.size() < 2) continue;
                std::vector<CPoint> points;
                points.reserve(stroke->m_PointList.size());
                for (const PPoint& q : stroke->m_PointList)
                    points.push_back(toPixels(q.Pt()));
                dc.Polyline(points);
            }
            if (!o->m_Active) {
                dc.SelectPen(PlainPen(OutOfQueryColour));
                const CRect& b = o->m_Rect;
                Line(dc, toPixels(CPoint(b.left, b.top)), toPixels(CPoint(b.right, b.bottom)));
                Line(dc, toPixels(CPoint(b.left, b.bottom)), toPixels(CPoint(b.right, b.top)));
            }
        }
        // Second round, over the objects, so that strokes do not run across the diamonds.
        for (auto [rel, layout] : symbols) {
            const CPoint c = toPixels(layout->Points[2]);
            dc.SelectPen(PlainPen(rel == sel.Relation ? SelectedSymbolColour : SymbolColour));
            Diamond(dc, c, 7);
            Diamond(dc, c, 4);
            // A relation of weight 0 is crossed out. The cross reaches 14 pixels around the
            // centre, beyond the outer diamond's 7, so it stays visible.
            if (rel->Weight == 0) {
                dc.SelectPen(PlainPen(OutOfQueryColour));
                Line(dc, CPoint(c.x - 14, c.y - 14), CPoint(c.x + 15, c.y + 15));
                Line(dc, CPoint(c.x - 14, c.y + 14), CPoint(c.x + 15, c.y - 15));
            }
        }
        // Lifted so that later drawing on this canvas is not cut to the pane's inside.
        dc.ResetClip();
    }
    dc.SelectFont(CaptionFont);
    dc.SetTextColor(CaptionColour);
    dc.SetBkColor(White);
    dc.SetBkTransparent(true);
    // The point (2, 2) is converted and then added as a distance, which relies on m_ToPixels
    // sending the origin to the origin.
    const CPoint offset = m_ToPixels(CPoint(2, 2));
    dc.TextOut(CPoint(r.left + offset.x, r.top + offset.y), caption);
    if (pane == 2 && !imageShown && browser.HasImageMarker(CResultBrowser::PaneRect(2))) {
        dc.SelectPen(PlainPen(ImageMarkerColour));
        // The null brush keeps the marker an outline, with the pane's ground showing inside.
        dc.SelectBrush(Brush{BrushStyle::Null, White});
        Frame(dc, CRect(m_ToPixels(ImageMarker.TopLeft()), m_ToPixels(ImageMarker.BottomRight())));
    }
}

bool CResultPanePainter::PaintRecordImage(Canvas& dc, const CResultBrowser& browser, CDibImage& image) const {
    const CRect pane = PanePixels(2);
    const CRect& f = browser.ImageFrame().Frame;
    const CPoint a = m_ToPixels(f.TopLeft()), b = m_ToPixels(f.BottomRight());
    // The frame's width and height, both corners inside.
    const int width = b.x - a.x + 1, height = b.y - a.y + 1;
    // Draw gets the size less one, so below two pixels nothing would be left to draw. On false the
    // caller paints the white frame instead.
    if (width < 2 || height < 2) return false;
    // The white ground is needed only where the image leaves part of the pane open; an image
    // reaching past all four edges would hide it.
    const bool covers = a.x <= pane.left && a.y <= pane.top && b.x >= pane.right && b.y >= pane.bottom;
    if (!covers) {
        dc.SelectPen(PlainPen(Black));
        dc.SelectBrush(Brush{BrushStyle::Solid, White});
        Frame(dc, pane);
    }
    image.RealizePalette(dc);
    image.Draw(dc, a.x, a.y, width - 1, height - 1);
    // The border comes again after the image, which may have covered it. It is drawn as four lines
    // because Frame would also fill the inside with the selected brush.
    dc.SelectPen(PlainPen(Black));
    Line(dc, CPoint(pane.left, pane.top), CPoint(pane.right, pane.top));
    Line(dc, CPoint(pane.right, pane.top), CPoint(pane.right, pane.bottom));
    Line(dc, CPoint(pane.right, pane.bottom), CPoint(pane.left, pane.bottom));
    Line(dc, CPoint(pane.left, pane.bottom), CPoint(pane.left, pane.top));
    return true;
}
