/*
 * Paints a sketch document on a Canvas. Paint lays down the ground (sheet, background image or
 * hatching of affiliated objects) and hands over to the sketch or the interpreted presentation;
 * PaintOverlay separately draws what is in progress, such as the growing stroke, the band and the
 * lasso. What is drawn later lies on top, so the order of the passes is part of the result.
 * Display switches come from the view state, while the painter keeps an optional picture of the
 * relation buffers and whether the background image loaded. DrawRelationBuffers,
 * RelationBufferParts and RelationBuffersKey must count the same relations in the same order, as
 * the picture is divided and recognised by them.
 */
#include "presentation/SketchPainter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include "document/BackgroundImage.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Messages.h"
#include "presentation/SketchViewController.h"
#include "relations/Relation.h"

namespace {

constexpr Color LabelColor = MakeRGB(152, 68, 121);
constexpr Color HighlightStrokeColor = MakeRGB(216, 19, 130);
constexpr Color DebugKernelColor = MakeRGB(200, 183, 0);
constexpr Color TypedTextColor = MakeRGB(105, 135, 242);
constexpr Color BandOutlineColor = MakeRGB(116, 195, 242);

// End markers of outlines and kernels: 0 shows them, 1 leaves them out.
constexpr int WithMarkers = 0;
constexpr int NoMarkers = 1;

// Whether the rectangle (logical, either orientation) meets the part being
// painted. A canvas without a clip box paints everything.
bool RectVisible(const Canvas& dc, const CRect& rect) {
    const CRect clip = dc.GetClipBox();
    if (clip.IsRectEmpty()) return true;
    // Sorted first, as inflating a rectangle with swapped edges would shrink it.
    CRect r = rect.NormalizedCopy();
    // Strokes and outlines are drawn with pens up to 15 units wide around
    // their points.
    r.InflateRect(15, 15);
    // Touching edges count as meeting. An object from 100 to 200 is tested as 85 to 215, so a clip
    // starting at 210 still gets it drawn.
    return r.left <= clip.right && clip.left <= r.right && r.top <= clip.bottom && clip.top <= r.bottom;
}

// The item at a position counted from 0, found by walking the list. A negative index, the views'
// -1 for no part, and one past the end both give null, so callers need only test the pointer.
// Index 2 counts down 2, 1, 0 and stops at the third item.
template <class List> auto* Nth(List& list, int index) {
    using Item = typename List::value_type;
    if (index < 0) return static_cast<Item*>(nullptr);
    for (Item& item : list)
        if (index-- == 0) return &item;
    return static_cast<Item*>(nullptr);
}

// Sets font, text colour and transparent background for the text of one block and puts the former
// values back when the block ends, also on an early return. The select calls return the former
// values, which is how the members get them. The text extent must be measured while the scope
// lives, since it depends on the font.
class LabelScope {
public:
    LabelScope(Canvas& dc, const Font& font, Color color)
        : m_Dc(dc), m_Font(dc.SelectFont(font)), m_Color(dc.SetTextColor(color)),
          m_Transparent(dc.SetBkTransparent(true)) {}
    ~LabelScope() {
        m_Dc.SetBkTransparent(m_Transparent);
        m_Dc.SetTextColor(m_Color);
        m_Dc.SelectFont(m_Font);
    }
    // A copy would put the old values back a second time.
    LabelScope(const LabelScope&) = delete;
    LabelScope& operator=(const LabelScope&) = delete;

private:
    Canvas& m_Dc;
    Font m_Font;
    Color m_Color;
    bool m_Transparent;
};

// The view's display switches at their defaults, for painting without a view.
struct DefaultView : CSketchViewState {};

} // namespace

void CSketchPainter::Paint(Canvas& dc, CPendrixDoc& doc) {
    DefaultView view;
    // The empty client rectangle keeps DrawSketchArea out, whatever m_AreaSmaller says.
    Paint(dc, doc, view, CRect());
}

void CSketchPainter::Paint(Canvas& dc, CPendrixDoc& doc, CSketchViewState& view, const CRect& clientLogical) {
    CSObject* current = doc.Sketch().CurrentObject();
    // The part positions index the lists of the current object, so after a change of object they
    // would mark an unrelated part. They go to -1, which Nth turns into null. The old pointer is
    // only compared here, so it may belong to an object that is gone.
    if (current != view.m_pLastCurrent) {
        view.m_LinePartPos = -1;
        view.m_RegionPartPos = -1;
        view.m_pLastCurrent = current;
    }
    // Has to come first: it fills the whole client rectangle and would cover anything painted
    // before.
    if (view.m_AreaSmaller && !clientLogical.IsRectNull())
        DrawSketchArea(dc, clientLogical, doc.ConstSketch().DocSize());

    const std::string main = doc.GetMainAttachment();
    // Image and hatching exclude each other: with an attachment named and switched on, the
    // hatching stays off even if the image cannot be drawn. It also rests while a band or lasso is
    // being drawn.
    if (GetSettings().SK_ShowAttachmentChk && !main.empty()) {
        DrawBackgroundImage(dc, doc, main);
    } else if (current && !view.m_BandActive && !view.m_LassoActive && !current->m_Affiliations.empty()) {
        MarkAffiliatedObjects(dc, current, view);
    }

    if (view.m_ViewMode == ViewSketch)
        PaintSketchPresentation(dc, doc, view);
    else if (view.m_ViewMode == ViewInterpreted)
        PaintInterpretedPresentation(dc, doc, view);
}

// Draws from bottom to top: the current region's fill, debug outlines, the highlight, the objects,
// their labels, the current object's outline, more debug marks, the stroke being digitized, the
// chosen part, typed text and finally the relation buffers. Moving a pass changes what covers
// what.
void CSketchPainter::PaintSketchPresentation(Canvas& dc, CPendrixDoc& doc, CSketchViewState& view) {
    const CPendrixApp& app = GetPendrixApp();
    CSObject* current = doc.Sketch().CurrentObject();
    const int inner = view.m_ShowInnerParts;

    // The relations' buffers lie over everything else. While they are
    // being made on other threads, only those already made are read. A
    // picture of them, where one is kept, is drawn again only when they or
    // the mapping change; then it is begun here and drawn on other threads
    // while the rest is painted.
    const RelationList& relations = doc.Network().AllRelations();
    // Read once for the whole painting. Other threads may hand over more buffers meanwhile, but
    // the key, the part count and the direct drawing at the end must all rest on the same number.
    const size_t buffersReady = view.m_ShowBuffers ? doc.Network().BuffersReady() : 0;
    uint64_t buffersKey = 0;
    size_t bufferParts = 0;
    // Draws the parts from first up to, but not including, last. Other threads may run it while
    // this method goes on, so it and the relations it refers to must outlive their work.
    const auto paintBuffers = [&](Canvas& layer, size_t first, size_t last) {
        DrawRelationBuffers(layer, relations, first, last);
    };
    if (view.m_ShowBuffers && m_BufferPicture) {
        // The picture follows the mapping itself.
        buffersKey = RelationBuffersKey(relations, buffersReady);
        // Can be lower than buffersReady, as it counts no more binary relations than the list
        // holds.
        bufferParts = RelationBufferParts(relations, buffersReady);
        m_BufferPicture->Begin(dc, buffersKey, bufferParts, paintBuffers);
    }
    // A painting that stops before the buffers are shown leaves no thread
    // reading them.
    struct AbandonUnshown {
        ISketchLayerPicture* picture;
        // Runs on each way out, also after a successful Show, so Abandon has to accept a picture
        // already shown. Being declared after paintBuffers, this object is destroyed before it,
        // and the threads are done with the function before it goes.
        ~AbandonUnshown() {
            if (picture) picture->Abandon();
        }
    } abandonUnshown{view.m_ShowBuffers ? m_BufferPicture : nullptr};

    if (app.Settings().ShowSelectedBkgr && current && current->m_Type == ObjRegion &&
        RectVisible(dc, current->GetRegionRect()))
        current->DrawRegions(dc, inner);

    // First debug round, below the strokes; the second, further down, lies over them. Regions are
    // tested by their region rectangle and lines by their kernel rectangle, since those are the
    // shapes drawn here.
    if (view.m_ShowDebugInfo) {
        for (const auto& o : doc.ConstSketch().Objects()) {
            if (o->m_Type == ObjRegion) {
                if (view.m_ShowOutlineRegions && RectVisible(dc, o->GetRegionRect())) {
                    o->DrawRegions(dc, inner);
                    o->DrawRegionOutline(dc, inner, view.m_RegionOutlineColor, view.m_OutlineWidth,
                                         WithMarkers);
                }
            } else if (o->m_Type == ObjLine) {
                if (view.m_ShowOutlineLines && RectVisible(dc, o->GetKernelRect())) {
                    o->DrawKernels(dc, view.m_KernelColor, view.m_LineWidth, WithMarkers);
                    o->DrawLinesColored(dc, inner, WithMarkers);
                }
            }
        }
        if (!doc.Network().MeshEdges().empty() && view.m_ShowVoronoi) DrawVoronoiEdges(dc, doc);
    }

    // Drawn before the objects, so the 15 unit wide stroke shows as a border around the object's
    // own lines.
    if (app.Settings().HighlightObjects && view.m_pHighlightObject)
        view.m_pHighlightObject->DrawHighlighted(dc, HighlightStrokeColor, 15);

    // The objects really drawn, kept so that labels come after the last stroke and are not crossed
    // by a later object. An object hidden by its switch or outside the painted part gets no label
    // either. The pointers are borrowed from the document's list.
    std::vector<CSObject*> shown;
    for (const auto& o : doc.ConstSketch().Objects()) {
        if (!RectVisible(dc, o->m_Rect)) continue;
        // Text objects obey m_ShowText and the others m_ShowStrokes; neither switch affects the
        // other kind.
        if (o->m_Type == ObjText ? !view.m_ShowText : !view.m_ShowStrokes) continue;
        o->Draw(dc);
        shown.push_back(o.get());
    }
    if (view.m_ShowObjectInfo)
        for (CSObject* o : shown)
            if (RectVisible(dc, o->m_Rect)) DrawTypeLabel(dc, *o, view);
    if (view.m_ShowAnnotations)
        for (CSObject* o : shown)
            DrawAnnotationLabel(dc, *o, view);

    // Over the strokes this time, and only while there is no selection in the view; the fill above
    // does not depend on that.
    if (app.Settings().ShowSelectedBkgr && current && !view.m_HasSelection) {
        if (current->m_Type == ObjRegion && RectVisible(dc, current->GetRegionRect()))
            current->DrawRegionOutline(dc, inner, view.m_RegionOutlineColor, view.m_OutlineWidth, NoMarkers);
        else if (current->m_Type == ObjLine && RectVisible(dc, current->GetKernelRect()))
            current->DrawKernels(dc, view.m_KernelColor, 0, NoMarkers);
    }

    if (view.m_ShowDebugInfo) {
        for (const auto& item : doc.ConstSketch().Objects()) {
            CSObject* o = item.get();
            if (!RectVisible(dc, o->m_Rect)) continue;
            DrawAddressLabel(dc, *o, view);
            if (view.m_ShowSegments) o->DrawSegments(dc);
            // The current object is left out here, as the pass above gives it its outline or
            // kernels when that setting is on.
            if (o != current) {
                if (o->m_Type == ObjRegion && view.m_ShowOutlineRegions)
                    o->DrawRegionOutline(dc, inner, o->m_Colors[5], o->m_PenWidth, NoMarkers);
                else if (o->m_Type == ObjLine && view.m_ShowOutlineLines)
                    o->DrawLinesColored(dc, inner, WithMarkers);
            }
            if (view.m_ShowKernels && o->m_Type != ObjText) {
                if (o->m_Type == ObjLine) {
                    o->DrawKernelBuffers(dc);
                    o->DrawKernels(dc, DebugKernelColor, 2, WithMarkers);
                } else if (o->m_Type == ObjRegion) {
                    o->DrawTMBRs(dc, DebugKernelColor, 2);
                }
            }
        }
    }

    if (view.m_pDigiStroke) view.m_pDigiStroke->Draw(dc);

    if (current) {
        // With the position at -1, or past the end of a list that has become shorter, Nth gives
        // null and no part is marked.
        if (CSLine* line = Nth(current->m_OutlineLines, view.m_LinePartPos)) current->DrawLine(dc, line, 0);
        if (CSRegion* region = Nth(current->m_Regions, view.m_RegionPartPos))
            current->DrawRegion(dc, region, 0);
    }

    if (!doc.Editor().TypedText().empty()) {
        LabelScope scope(dc, view.m_TypingFont, TypedTextColor);
        dc.TextOut(view.m_TypedTextPos, doc.Editor().TypedText());
        // The caret is an underscore written as a text of its own; its place is taken from the
        // view and not measured here.
        dc.TextOut(view.m_CaretPos, "_");
    }

    if (view.m_ShowBuffers) {
        // Show gets the same key, parts and function as Begin, so it asks for the picture begun
        // above. If there is no picture or it cannot be shown, the buffers are drawn directly, so
        // they appear either way.
        const bool shown = m_BufferPicture && m_BufferPicture->Show(dc, buffersKey, bufferParts, paintBuffers);
        if (!shown) DrawRelationBuffers(dc, relations, buffersReady);
    }
}

// Works in passes over the whole sketch: the region fills first, so that no fill covers a
// neighbour's outline, then outlines and kernels, then debug marks, and text last.
void CSketchPainter::PaintInterpretedPresentation(Canvas& dc, CPendrixDoc& doc, CSketchViewState& view) {
    const int inner = view.m_ShowInnerParts;
    const CSObject* picked = doc.Editor().PickedObject();
    for (const auto& o : doc.ConstSketch().Objects())
        if (o->m_Type == ObjRegion && RectVisible(dc, o->GetRegionRect())) o->DrawRegions(dc, inner);
    if (view.m_ShowDebugInfo && !doc.Network().MeshEdges().empty() && view.m_ShowVoronoi)
        DrawVoronoiEdges(dc, doc);

    for (const auto& o : doc.ConstSketch().Objects()) {
        // When nothing is picked, the pointer is null and equals no object, so the normal colours
        // apply throughout.
        const bool isPicked = o.get() == picked;
        if (o->m_Type == ObjRegion) {
            if (!RectVisible(dc, o->GetRegionRect())) continue;
            // The picked object: outline lines at the outline width, the
            // region outline at the line width.
            const Color color = isPicked ? view.m_HighlightColor : view.m_RegionOutlineColor;
            // Hatched regions get their outline lines in addition, below the region outline.
            if (o->m_HatchFlag) o->DrawOutlineLines(dc, inner, color, view.m_OutlineWidth, NoMarkers);
            o->DrawRegionOutline(dc, inner, color, isPicked ? view.m_LineWidth : view.m_OutlineWidth,
                                 NoMarkers);
        } else if (o->m_Type == ObjLine) {
            if (!RectVisible(dc, o->GetKernelRect())) continue;
            if (isPicked) {
                // Two strokes on the same kernel: the highlight at line width, then the kernel
                // colour one unit wide over its middle. With a line width of 5 the highlight stays
                // visible on both sides.
                o->DrawKernels(dc, view.m_HighlightColor, view.m_LineWidth, NoMarkers);
                o->DrawKernels(dc, view.m_KernelColor, 1, NoMarkers);
            } else {
                o->DrawKernels(dc, view.m_KernelColor, view.m_LineWidth, NoMarkers);
            }
        }
    }

    if (view.m_ShowDebugInfo) {
        for (const auto& o : doc.ConstSketch().Objects()) {
            // The debug shapes spread over more than one rectangle, so the test takes the union of
            // the kernel rectangle and, by type, the outline or region rectangle. Both are sorted
            // first, because a union expects left below right and top below bottom.
            CRect r = o->GetKernelRect().NormalizedCopy();
            r |= (o->m_Type == ObjLine ? o->GetOutlineRect() : o->GetRegionRect()).NormalizedCopy();
            if (!RectVisible(dc, r)) continue;
            o->DrawConvexHull(dc);
            if (o->m_Type == ObjLine)
                o->DrawLinesColored(dc, inner, NoMarkers);
            else if (o->m_Type == ObjRegion)
                o->DrawKernels(dc, view.m_KernelColor, view.m_LineWidth, NoMarkers);
        }
    }

    if (view.m_ShowText) {
        for (const auto& o : doc.ConstSketch().Objects())
            if (o->m_Type == ObjText && RectVisible(dc, o->m_Rect)) o->Draw(dc);
        // Nested on purpose of the result: in this presentation annotations need m_ShowText as
        // well as m_ShowAnnotations, whereas the sketch presentation asks only for the latter.
        if (view.m_ShowAnnotations)
            for (const auto& o : doc.ConstSketch().Objects())
                if (o->m_Type != ObjText) DrawAnnotationLabel(dc, *o, view);
    }
}

// Draws the passing things over a finished painting and only reads the view state. Each block
// selects its own pen and puts the old one back, so the blocks do not depend on each other's
// canvas settings.
void CSketchPainter::PaintOverlay(Canvas& dc, CPendrixDoc& doc, const CSketchViewState& view) {
    (void)doc;
    const CRect clip = dc.GetClipBox();
    if (view.m_pStroke) {
        if (view.m_Straight) {
            if (view.m_RubberShown)
                DrawLine(dc, view.m_PenSize, GrowingStrokeColor, view.m_LastPoint + view.m_PanLP,
                         view.m_BorderPoint + view.m_PanLP);
        } else {
            // Only the pieces that meet the painted part: the stroke grows by
            // one short piece per mouse move.
            Pen pen;
            // CreatePen can fail. Then the current pen is used, and old holds that same pen, so
            // selecting it at the end changes nothing. The same pattern returns in the routines
            // below.
            const bool own = dc.CreatePen(PenStyle::Solid, view.m_PenSize, GrowingStrokeColor, pen);
            const Pen old = own ? dc.SelectPen(pen) : dc.CurrentPen();
            CRect reach = clip.NormalizedCopy();
            // A piece just outside the painted part can still reach in with its thickness, hence
            // the pen's width plus two pixels, converted to logical units so that the allowance
            // holds at any zoom.
            const int margin = view.m_PenSize + dc.PixelsToLogical(2);
            reach.InflateRect(margin, margin);
            // Collects neighbouring visible pieces into one polyline. With points 0 to 5 where
            // pieces 0-1, 1-2 and 4-5 meet the painted part, the run 0, 1, 2 is drawn when piece
            // 2-3 misses, and the run 4, 5 after the loop.
            std::vector<CPoint> run;
            const PPointList& points = view.m_pStroke->m_PointList;
            for (auto it = points.begin(); it != points.end(); ++it) {
                const auto next = std::next(it);
                if (next == points.end()) break;
                const CPoint p = it->Pt(), q = next->Pt();
                // Compares the piece's bounding box, so a slanted piece passing a corner may be
                // drawn needlessly, but none that shows is left out.
                const bool meets = clip.IsRectEmpty() ||
                                   (std::max(p.x, q.x) >= reach.left && std::min(p.x, q.x) <= reach.right &&
                                    std::max(p.y, q.y) >= reach.top && std::min(p.y, q.y) <= reach.bottom);
                if (meets) {
                    // The start point goes in only when a run begins; afterwards each piece adds
                    // its end. A run that is not empty therefore has at least two points.
                    if (run.empty()) run.push_back(p);
                    run.push_back(q);
                } else if (!run.empty()) {
                    dc.Polyline(run);
                    run.clear();
                }
            }
            // Draws the run still open when the stroke ends inside the painted part.
            if (run.size() >= 2) dc.Polyline(run);
            dc.SelectPen(old);
        }
    }
    if (view.m_DigiRubberShown)
        DrawLine(dc, view.m_DigiPenSize, DigitizeColor, view.m_DigiAnchor, view.m_DigiRubberEnd);
    if (view.m_pMovedStroke) view.m_pMovedStroke->Draw(dc);
    if (view.m_pPreview) {
        view.m_pPreview->Draw(dc);
        // The point (-1, -1) means there is no rotation centre, and only the preview is drawn.
        if (view.m_RotationCenter != CPoint(-1, -1)) {
            const CPoint c = view.m_RotationCenter;
            // Converted from pixels, so the circle of radius 10 and the cross with arms of 7 keep
            // their size on the screen when the zoom changes.
            const int r = dc.PixelsToLogical(10);
            const int h = dc.PixelsToLogical(7);
            Pen pen;
            const bool own = dc.CreatePen(PenStyle::Solid, 0, 0, pen);
            const Pen old = own ? dc.SelectPen(pen) : dc.CurrentPen();
            const Brush oldBrush = dc.SelectBrush(Brush{BrushStyle::Null, 0});
            dc.Ellipse(CRect(c.x - r, c.y + r, c.x + r, c.y - r));
            dc.MoveTo(CPoint(c.x - h, c.y));
            dc.LineTo(CPoint(c.x + h, c.y));
            dc.MoveTo(CPoint(c.x, c.y - h));
            dc.LineTo(CPoint(c.x, c.y + h));
            dc.SelectBrush(oldBrush);
            dc.SelectPen(old);
        }
    }
    // The band and the lasso are kept in device units.
    const Mapping& m = dc.GetMapping();
    if (view.m_BandActive) {
        Pen pen;
        const bool own = dc.CreatePen(PenStyle::Solid, 0, BandOutlineColor, pen);
        const Pen old = own ? dc.SelectPen(pen) : dc.CurrentPen();
        const Brush oldBrush = dc.SelectBrush(Brush{BrushStyle::Null, 0});
        // The band can be dragged in any direction, so its corners are sorted before they are
        // converted.
        dc.Rectangle(m.DPtoLP(view.m_BandRect.NormalizedCopy()));
        dc.SelectBrush(oldBrush);
        dc.SelectPen(old);
    }
    if (view.m_LassoActive && view.m_LassoDashes.size() >= 2) {
        Pen pen;
        const bool own = dc.CreatePen(PenStyle::Dash, 0, 0, pen);
        const Pen old = own ? dc.SelectPen(pen) : dc.CurrentPen();
        // The dash marks in pairs, the first to the second, the third to
        // the fourth and so on: a mark left over gets no line.
        const std::vector<CPoint>& marks = view.m_LassoDashes;
        // With five marks, k takes 0 and 2, drawing marks 0 to 1 and 2 to 3.
        for (size_t k = 0; k + 1 < marks.size(); k += 2) {
            dc.MoveTo(m.DPtoLP(marks[k]));
            dc.LineTo(m.DPtoLP(marks[k + 1]));
        }
        dc.SelectPen(old);
    }
}

// ---- drawing routines ----

void CSketchPainter::DrawSketchArea(Canvas& dc, const CRect& clientLogical, CSize docSize) {
    Pen pen;
    const bool own = dc.CreatePen(PenStyle::Solid, 1, MakeRGB(110, 110, 110), pen);
    const Pen oldPen = own ? dc.SelectPen(pen) : dc.CurrentPen();
    const Brush oldBrush = dc.SelectBrush(Brush{BrushStyle::Solid, MakeRGB(192, 192, 192)});
    dc.Rectangle(clientLogical);
    // Without a pen the white sheet gets no border line against the grey.
    dc.SelectPen(Pen{PenStyle::Null, 0, 0});
    dc.SelectBrush(Brush{BrushStyle::Solid, MakeRGB(255, 255, 255)});
    // The sheet hangs below the origin, as logical y grows upwards: a size of 800 by 600 gives the
    // rectangle from (0, 0) to (800, -600).
    dc.Rectangle(CRect(0, 0, docSize.cx, -docSize.cy));
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

void CSketchPainter::DrawLine(Canvas& dc, int width, Color color, CPoint from, CPoint to) {
    Pen pen;
    const bool own = dc.CreatePen(PenStyle::Solid, width, color, pen);
    const Pen old = own ? dc.SelectPen(pen) : dc.CurrentPen();
    dc.MoveTo(from);
    dc.LineTo(to);
    dc.SelectPen(old);
}

// Each kind of label asks for its own label point, 1 for the annotation, 2 for the number and 3
// for the type, so that they can be shown together.
void CSketchPainter::DrawAnnotationLabel(Canvas& dc, CSObject& object, const CSketchViewState& view) {
    if (object.m_Annotations.empty()) return;
    LabelScope scope(dc, view.m_LabelFont, LabelColor);
    dc.TextOut(object.GetLabelPoint(1), object.GetAnnotation());
}

void CSketchPainter::DrawTypeLabel(Canvas& dc, CSObject& object, const CSketchViewState& view) {
    // Leaving before the scope is set up means an unclassified object gets no label at all.
    if (object.m_Type == ObjUnclassified) return;
    const char* text = "";
    switch (object.m_Type) {
    case ObjPoint:
        text = "Point";
        break;
    case ObjLine:
        text = "Line";
        break;
    case ObjCurve:
        text = "Curve";
        break;
    case ObjRegion:
        text = "Region";
        break;
    case ObjText:
        text = "Text";
        break;
    default:
        break;
    }
    LabelScope scope(dc, view.m_LabelFont, LabelColor);
    dc.TextOut(object.GetLabelPoint(3), text);
}

void CSketchPainter::DrawAddressLabel(Canvas& dc, CSObject& object, const CSketchViewState& view) {
    // The object's identity as the user meets it elsewhere (the object
    // description, the formal view): its number; a place in memory tells
    // nothing and changes from run to run.
    const std::string text = std::to_string(object.m_ObjectNumber);
    LabelScope scope(dc, view.m_LabelFont, LabelColor);
    CPoint at = object.GetLabelPoint(2);
    // Label point 2 is the right end of the text. With the point at x 200 and a text 30 wide,
    // writing starts at 170. The width is measured after the label font has been selected.
    at.x -= dc.GetTextExtent(text).cx;
    dc.TextOut(at, text);
}

// Hatches the rectangles of the objects the given one is affiliated with, coloured by the entry's
// type: 0 and 1 have a colour, other types are passed over. It runs before the objects are drawn,
// so their strokes lie over the hatching.
void CSketchPainter::MarkAffiliatedObjects(Canvas& dc, CSObject* object, const CSketchViewState& view) {
    if (!object) {
        ShowMessage(
            "Error in: CPendrixView::MarkAffiliatedObjects(CSObject* pObject, CDC* pDC)\nNULL ptr passed!)");
        return;
    }
    if (object->m_Type == ObjText && !view.m_ShowText) return;
    for (const AffiliationEntry& e : object->m_Affiliations) {
        if (!e.pObject) {
            // A null entry ends the marking with a message; the objects hatched before it stay
            // hatched.
            ShowMessage("Error in: CPendrixView::MarkAffiliatedObjects(CSObject* pObject, CDC* pDC)\nNULL "
                        "ptr detected!");
            return;
        }
        if (e.pObject->m_Type == ObjText && view.m_ShowText != 1) continue;
        Color color = 0;
        if (e.Type == 0)
            color = MakeRGB(215, 240, 255);
        else if (e.Type == 1)
            color = MakeRGB(248, 205, 232);
        else
            continue;
        const Brush old = dc.SelectBrush(Brush{BrushStyle::Null, 0});
        dc.FillRect(e.pObject->m_Rect, Brush{BrushStyle::HatchDiagCross, color});
        dc.SelectBrush(old);
    }
}

// One pass over the edge list for each class, so that a pen is made once per class and not once
// per edge. The order of the table decides what covers what: class 3 lies lowest and class 4, in
// colour 0, on top. An edge of a class not in the table is not drawn.
void CSketchPainter::DrawVoronoiEdges(Canvas& dc, const CPendrixDoc& doc) {
    if (doc.Network().MeshEdges().empty()) return;
    struct Pass {
        int edgeClass;
        Color color;
    };
    static constexpr Pass passes[] = {
        {3, MakeRGB(216, 19, 130)}, {2, MakeRGB(105, 135, 242)}, {1, MakeRGB(222, 222, 222)}, {4, 0}};
    for (const Pass& pass : passes) {
        Pen pen;
        const bool own = dc.CreatePen(PenStyle::Solid, 1, pass.color, pen);
        const Pen old = own ? dc.SelectPen(pen) : dc.CurrentPen();
        for (const MeshEdge& e : doc.Network().MeshEdges()) {
            if (e.edgeClass != pass.edgeClass) continue;
            dc.MoveTo(CPoint(e.x1, e.y1));
            dc.LineTo(CPoint(e.x2, e.y2));
        }
        dc.SelectPen(old);
    }
}

void CSketchPainter::DrawRelationBuffers(Canvas& dc, const RelationList& relations, size_t ready) {
    // Only the buffers handed over so far.
    DrawRelationBuffers(dc, relations, 0, ready);
}

// Counts the binary relations but no more than ready. Among five relations with three binary ones,
// ready 2 gives 2 and ready 10 gives 3.
size_t CSketchPainter::RelationBufferParts(const RelationList& relations, size_t ready) {
    size_t k = 0;
    for (CSRelation* r : relations) {
        if (!dynamic_cast<CSBinRelation*>(r)) continue;
        if (k >= ready) break;
        ++k;
    }
    return k;
}

// Positions count binary relations only, from first up to, but not including, last: 2 and 4 draw
// the third and the fourth. It keeps its count in a local and only reads the relations, as other
// threads may draw different ranges onto their own layers.
void CSketchPainter::DrawRelationBuffers(Canvas& dc, const RelationList& relations, size_t first, size_t last) {
    // Only the ones that meet the part being painted.
    size_t k = 0;
    for (CSRelation* r : relations) {
        auto* bin = dynamic_cast<CSBinRelation*>(r);
        if (!bin) continue;
        // Tested before k is raised, so the relation at position last is not touched; its buffers
        // may still be in the making.
        if (k >= last) break;
        if (k++ < first) continue;
        const CClosenessBuffer& a = bin->m_WorkRegionA;
        const CClosenessBuffer& b = bin->m_WorkRegionB;
        // An empty buffer is passed over before its bounds are asked for. Region B is drawn after
        // A and covers it where they cross.
        if (!a.IsEmpty() && RectVisible(dc, PointBounds(a.GetPoints()))) a.Draw(dc, MakeRGB(216, 19, 130), 3);
        if (!b.IsEmpty() && RectVisible(dc, PointBounds(b.GetPoints()))) b.Draw(dc, 0, 3);
    }
}

namespace {

// A 64-bit hash of a sequence of values, a word at a time.
class KeyHash {
public:
    // Each step mixes the value into the result of the former ones, so the order counts as well as
    // the values. The shift brings high bits down, where the multiplication alone would not carry
    // them.
    void Add(uint64_t v) {
        m_Hash = (m_Hash ^ v) * 0x9E3779B97F4A7C15ull;
        m_Hash ^= m_Hash >> 29;
    }
    // x fills the upper 32 bits and y the lower. Going through uint32_t keeps a negative y out of
    // the upper half: (1, -1) becomes 0x00000001FFFFFFFF, not a word of ones only.
    void Add(CPoint p) { Add(static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32 | static_cast<uint32_t>(p.y)); }
    uint64_t Value() const { return m_Hash; }

private:
    uint64_t m_Hash = 0xCBF29CE484222325ull;
};

} // namespace

uint64_t CSketchPainter::RelationBuffersKey(const RelationList& relations, size_t ready) {
    KeyHash hash;
    // The buffers DrawRelationBuffers reads, in its order, each with its
    // colour and every point.
    size_t k = 0;
    for (CSRelation* r : relations) {
        auto* bin = dynamic_cast<CSBinRelation*>(r);
        if (!bin) continue;
        if (k++ >= ready) break;
        for (const CClosenessBuffer* buffer : {&bin->m_WorkRegionA, &bin->m_WorkRegionB}) {
            // The count marks where a buffer ends. Without it, three points in A and one in B
            // would give the same sequence as two in each.
            hash.Add(buffer->GetCount());
            for (const CPoint& p : buffer->GetPoints())
                hash.Add(p);
        }
    }
    // This is not the number from RelationBufferParts: when the loop breaks off, k is already one
    // above ready. Ready 2 gives 3 if more binary relations follow and 2 if there are just two.
    hash.Add(k);
    return hash.Value();
}

void CSketchPainter::DrawBackgroundImage(Canvas& dc, CPendrixDoc& doc, const std::string& fileName) {
    // Loaded only while the document holds no image, so later paintings reuse it and fileName
    // matters only then.
    if (!doc.m_pBackgroundImage) m_ImageLoaded = doc.LoadImage(fileName);
    if (!doc.m_pBackgroundImage || !m_ImageLoaded) return;
    CDibImage& image = *doc.m_pBackgroundImage;
    const ImagePlacement& p = doc.m_ImagePlacement;
    // The palette has to be in place before the image is drawn, or a palette display would show it
    // in wrong colours.
    image.RealizePalette(dc);
    image.Draw(dc, p[PlaceOriginX], p[PlaceOriginY], p[PlaceWidthLP], p[PlaceHeightLP], 0, 0);
}

// Draws a single object as the interpreted presentation shows one that is not picked: a region as
// fill and outline, a line as its kernels. Other types draw nothing. There is no visibility test
// and no hatching's outline lines here.
void CSketchPainter::DrawAnalysedForm(Canvas& dc, CSObject& object, const CSketchViewState& view) {
    if (object.m_Type == ObjRegion) {
        object.DrawRegions(dc, view.m_ShowInnerParts);
        object.DrawRegionOutline(dc, view.m_ShowInnerParts, view.m_RegionOutlineColor, view.m_OutlineWidth,
                                 NoMarkers);
    } else if (object.m_Type == ObjLine) {
        object.DrawKernels(dc, view.m_KernelColor, view.m_LineWidth, NoMarkers);
    }
}
