/*
 * Turns shape flags into text and back, measures the tight rectangles of an object, and places and
 * sizes its labels. Two results are kept between calls, with zero standing for "not worked out
 * yet": the overall rectangle by its Area, and a label point by the coordinates (0, 0). FindTMBRs
 * fills the records that OffsetTMBRs shifts and DrawTMBRs draws, while GetLabelPoint supplies the
 * anchors from which AnnotationRect and LabelRects build their text boxes.
 */
#include "recognition/ObjectShape.h"

#include <array>
#include <vector>

#include "platform/Messages.h"
#include "recognition/SketchObject.h"

namespace {

struct ShapeName {
    int Flag;
    const char* Name;
};

// The order of the texts: Meander comes before Complex.
constexpr std::array<ShapeName, 8> ShapeNames{{{ShapeBox, "Box"},
                                               {ShapeSquare, "Square"},
                                               {ShapeCircle, "Circle"},
                                               {ShapeEllipse, "Ellipse"},
                                               {ShapeStraight, "Straight"},
                                               {ShapeCurved, "Curved"},
                                               {ShapeMeander, "Meander"},
                                               {ShapeComplex, "Complex"}}};

// The colour of the hull and the tight rectangles in the debug drawing.
constexpr Color HullColor = 0x00B7C8; // RGB(200, 183, 0)

void OffsetRecord(TMBRRecord& record, CPoint offset) {
    for (CPoint& p : record.Corners)
        p += offset;
    for (CPoint& p : record.Midpoints)
        p += offset;
}

void DrawRecord(Canvas& dc, const TMBRRecord& r) {
    // The first corner is repeated to close the outline. Midpoints 0-1 and 2-3 are the two axes,
    // the same pairs FindTMBRs turns into kernels.
    dc.Polyline({r.Corners[0], r.Corners[1], r.Corners[2], r.Corners[3], r.Corners[0]});
    dc.MoveTo(r.Midpoints[0]);
    dc.LineTo(r.Midpoints[1]);
    dc.MoveTo(r.Midpoints[2]);
    dc.LineTo(r.Midpoints[3]);
}

} // namespace

// Zero flags give NoShapeText, but a nonzero value with none of the table's flags gives an empty
// string. Names follow the table's order, not the bit values.
std::string GetShapeString(int flags) {
    if (flags == 0) return NoShapeText;
    std::string text;
    for (const ShapeName& s : ShapeNames) {
        if (!(flags & s.Flag)) continue;
        if (!text.empty()) text += ", ";
        text += s.Name;
    }
    return text;
}

// Looks for the names anywhere in the text, case-sensitively, so separators and order do not
// matter: "Curved, Box" gives ShapeCurved | ShapeBox. This relies on no name in the table being
// part of another.
int GetShapeFlags(const std::string& text) {
    if (text.empty()) return 0;
    int flags = 0;
    for (const ShapeName& s : ShapeNames)
        if (text.find(s.Name) != std::string::npos) flags |= s.Flag;
    return flags;
}

// ---- the object's shape measures ----

void CSObject::DrawConvexHull(Canvas& dc) {
    if (!m_ConvexHull.m_PointList.empty()) m_ConvexHull.Draw(dc, HullColor);
}

double CSObject::RecalcArea() {
    m_Area = 0.0;
    return GetArea();
}

int CSObject::FindTMBRs() {
    // A nonzero Area means the records are already there, so a return of 0 can mean "nothing new
    // measured" as well as a failure.
    if (m_TMBR.Area != 0.0) return 0;
    // A label has no rectangle to describe; it is passed over.
    if (m_Type == ObjText) return 0;
    if (m_Type != ObjLine && m_Type != ObjRegion) {
        ShowMessage("Error in: CSObject::FindTMBRs()\nNot Region nor Line!");
        return 0;
    }
    if (m_Type == ObjRegion && m_Regions.empty()) {
        ShowMessage("Error in: CSObject::FindTMBRs()\nRegion List is empty!");
        m_Kernels.clear();
        return 0;
    }
    if (m_Type == ObjLine && m_Kernels.empty()) {
        ShowMessage("Error in: CSObject::FindTMBRs()\nRegion List is empty!");
        return 0;
    }
    m_TMBRList.clear();
    m_TMBR.Area = 0.0;

    int count = 0;
    if (m_Type == ObjRegion) {
        // A region object's kernels are the axes of its regions' rectangles.
        for (CSRegion& r : m_Regions) {
            const TMBRRecord record = r.GetTMBR();
            m_TMBRList.push_back(record);
            CSLine axisA;
            axisA.AddPoint(record.Midpoints[0]);
            axisA.AddPoint(record.Midpoints[1]);
            CSLine axisB;
            axisB.AddPoint(record.Midpoints[2]);
            axisB.AddPoint(record.Midpoints[3]);
            // Two kernels go in per region but only one record: three regions add six kernels and
            // return 3.
            m_Kernels.push_back(std::move(axisA));
            m_Kernels.push_back(std::move(axisB));
            ++count;
        }
    } else {
        for (CSLine& k : m_Kernels) {
            m_TMBRList.push_back(k.GetTMBR());
            ++count;
        }
    }
    // The count is at least 1 here, as empty lists returned above. A single rectangle serves as
    // the overall one; with several, the overall one is measured round the convex hull.
    if (count == 1) {
        m_TMBR = m_TMBRList.front();
    } else {
        CSElement hull;
        hull.AppendSegment(GetConvexHull());
        m_TMBR = hull.GetTMBR();
    }
    return count;
}

void CSObject::OffsetTMBRs(CPoint offset) {
    // Records measured now come from the geometry as it stands, so the offset is not added to
    // them; the caller must have moved the geometry already.
    if (m_Type != ObjText && m_TMBR.Area == 0.0) {
        FindTMBRs();
        return;
    }
    OffsetRecord(m_TMBR, offset);
    for (TMBRRecord& t : m_TMBRList)
        OffsetRecord(t, offset);
}

bool CSObject::DrawTMBRs(Canvas& dc, Color color, int width) {
    Pen pen;
    // Without the pen the rectangles are left out; the program goes on.
    if (!dc.CreatePen(PenStyle::Solid, width, color, pen)) {
        ShowMessage("Pen creation failed in CSObject::DrawTMBRs()!");
        return false;
    }
    const Pen old = dc.SelectPen(pen);
    // Draws the records as they are stored and measures nothing, so FindTMBRs has to come first.
    DrawRecord(dc, m_TMBR);
    for (const TMBRRecord& t : m_TMBRList)
        DrawRecord(dc, t);
    dc.SelectPen(old);
    return true;
}

// Sides 0 to 3 are top, bottom, left and right, with y growing upwards. The stored point is
// returned without looking at the strokes again, so it must be reset or shifted when they change.
CPoint CSObject::GetLabelPoint(int side) const {
    if (m_Flags & SketchLevelFlag) return {0, 0};
    if (m_StrokeList.empty()) {
        ShowMessage("Error in: CSObject::GetLabelPoint()\nObejct has no strokes!");
        return {0, 0};
    }
    if (side < 0 || side > 3) return {0, 0};
    CPoint& cached = m_LabelPoints[static_cast<size_t>(side)];
    if (cached != CPoint(0, 0)) return cached;

    // The searches start at the sheet's bounds.
    CPoint best = side == 0 ? CPoint(0, -10000) : side == 2 ? CPoint(10000, 0) : CPoint(0, 0);
    for (const StrokePtr& s : m_StrokeList) {
        const CPoint p = s->GetExtremePoint(side);
        const bool better = side == 0   ? p.y > best.y
                            : side == 1 ? p.y < best.y
                            : side == 2 ? p.x < best.x
                                        : p.x > best.x;
        if (better) best = p;
    }
    static constexpr std::array<CPoint, 4> Shift{CPoint(0, 10), CPoint(0, -10), CPoint(-10, 0),
                                                 CPoint(10, 0)};
    // The label stands 10 units outside the extreme point: for side 0, strokes topping out at y
    // -300 and -120 give a label point at y -110.
    cached = best + Shift[static_cast<size_t>(side)];
    return cached;
}

namespace {

// The rectangle of text written at p, its top-left corner (y up).
CRect TextRect(Canvas& dc, CPoint p, const std::string& text) {
    const CSize extent = dc.GetTextExtent(text);
    // With y up the bottom is the smaller value: a 60 by 20 text at (100, -200) spans x 100 to 160
    // and y -200 to -220.
    return CRect(p.x, p.y, p.x + extent.cx, p.y - extent.cy);
}

} // namespace

CRect CSObject::AnnotationRect(Canvas& dc, const Font& labelFont, const std::string& text) const {
    if (m_Annotations.empty()) return {};
    const std::string& shown = text.empty() ? m_Annotation : text;
    // The extent is measured with the selected font, so the label font must be in place before
    // TextRect and the old one put back afterwards.
    const Font old = dc.SelectFont(labelFont);
    const CRect rect = TextRect(dc, GetLabelPoint(1), shown);
    dc.SelectFont(old);
    return rect;
}

// Labels that do not apply are left out rather than returned empty, so a rectangle's index does
// not tell which label it belongs to.
std::vector<CRect> CSObject::LabelRects(Canvas& dc, int code, const LabelDisplay& display) const {
    const Font old = dc.SelectFont(display.LabelFont);
    std::vector<CRect> rects;
    if (display.ShowDebugInfo && (m_Flags & SketchLevelFlag)) {
        // At sketch level this takes the place of the address box and is added whatever the code,
        // at the display's own position, since GetLabelPoint gives (0, 0) there.
        rects.push_back(TextRect(dc, display.SketchAnnotationPos, m_Annotation));
    } else if (display.ShowDebugInfo && (code == LabelsAll || code == LabelAddress)) {
        // The address label ends at the left label point.
        const CPoint p = GetLabelPoint(2);
        // A fixed run of wide letters sets the size, so the box does not depend on the address
        // shown; the type label below does the same with eight.
        const CSize extent = dc.GetTextExtent("MMMMMM");
        rects.push_back(CRect(p.x - extent.cx, p.y, p.x, p.y - extent.cy));
    }
    if (display.ShowAnnotations && (code == LabelsAll || code == LabelAnnotation) && !m_Annotations.empty())
        rects.push_back(TextRect(dc, GetLabelPoint(1), m_Annotation));
    if (display.ShowObjectInfo && (code == LabelsAll || code == LabelType) && m_Type != ObjUnclassified)
        rects.push_back(TextRect(dc, GetLabelPoint(3), "MMMMMMMM"));
    dc.SelectFont(old);
    return rects;
}
