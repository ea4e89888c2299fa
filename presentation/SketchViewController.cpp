/*
 * Turns mouse input on the sketch view into edits of the document and into requests to repaint. A
 * press fixes the start point and the state its mode needs, moves build a transient stroke, band,
 * lasso or preview, and the release hands the result to the document's editor and clears the
 * transient state. Pointer positions arrive in device pixels; GetMapping converts them to logical
 * units without the pan, and m_PanLP is added to get sketch coordinates, so it matters which of
 * the two a member holds. Code that changes what the overlay shows takes OverlayBounds first and
 * passes it to OverlayChanged afterwards.
 */
#include "presentation/SketchViewController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "document/DocumentViews.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "geometry/Geometry.h"
#include "geometry/PPoint.h"
#include "platform/Messages.h"

namespace {

constexpr Color PreviewColor = SelectionColor; // 0xF2C374
constexpr Color DraggedObjectColor = 0xE6E6E6;

double Distance(CPoint a, CPoint b) {
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

// The crossing of segment from-to with the border that lies nearest to near;
// to itself when the segment does not cross it.
CPoint BorderCrossing(CPoint from, CPoint to, const CRect& border, CPoint near) {
    // A segment with both ends outside can cut the border twice, so there is room for two
    // crossings and near decides between them; on equal distances the first one is taken.
    std::array<CPoint, 2> out{};
    const int n = GetRectIntersection(from, to, border, out);
    if (n <= 0) return to;
    if (n == 1) return out[0];
    return Distance(out[0], near) <= Distance(out[1], near) ? out[0] : out[1];
}

} // namespace

// The bounds hold the extreme coordinates themselves, so a single point gives a rectangle of no
// width and height, and the users here inflate the result. With sketch y running downwards into
// negative values, top is the smaller y and thus the lower edge on the screen.
CRect PointBounds(std::span<const CPoint> points) {
    if (points.empty()) return {};
    // Starting from the first point rather than from an empty rectangle keeps the origin out of
    // the bounds.
    CRect r(points.front(), points.front());
    for (const CPoint& p : points) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

CSketchViewState::CSketchViewState() : m_DigiPenSize(GetSettings().m_DigiPenSize) {}
CSketchViewState::~CSketchViewState() = default;

// Maps the document size onto pixels with the top left corner as origin. Logical units are
// hundredths of a centimetre at zoom 1.
Mapping SketchMapping(CSize pixelsPerInch, CSize docSize, double zoom) {
    // Pixels per centimetre are cut to whole numbers: 96 per inch gives 37, so a width of 2100 at
    // zoom 1 becomes 37 * 2100 * 0.01 = 777 pixels.
    const int ppcmX = static_cast<int>(pixelsPerInch.cx / 2.54);
    const int ppcmY = static_cast<int>(pixelsPerInch.cy / 2.54);
    const auto x =
        static_cast<int32_t>(std::trunc(ppcmX * static_cast<double>(docSize.cx) * zoom * 0.01 + 0.5));
    const auto y =
        static_cast<int32_t>(std::trunc(ppcmY * static_cast<double>(-docSize.cy) * zoom * 0.01 + 0.5));
    Mapping m;
    // The negative window height against a positive viewport height turns the y axis: sketch y
    // runs from 0 at the top edge to -docSize.cy at the bottom edge.
    m.windowExt = CSize(docSize.cx, -docSize.cy);
    m.viewportExt = CSize(x, -y);
    return m;
}

// The sketch is read through the const access; changes to it are made through m_Doc.Editor().
CSketchViewController::CSketchViewController(CPendrixDoc& doc, ISketchViewHost& host)
    : m_Doc(doc), m_Sketch(doc.ConstSketch()), m_Host(host) {}

CSketchViewController::~CSketchViewController() = default;

// ---- mapping ----

Mapping CSketchViewController::GetMapping() {
    // The scroll position goes into the viewport origin, but the pan does not go in at all. A
    // point converted back with this mapping therefore still needs m_PanLP to become a sketch
    // coordinate.
    Mapping m = SketchMapping(m_Host.GetPixelsPerInch(), m_Sketch.DocSize(), m_Zoom);
    const CPoint scroll = m_Host.GetScrollPosition();
    m.viewportOrg = CPoint(-scroll.x, -scroll.y);
    const CSize client = m_Host.GetClientSize();
    // A side effect of asking for the mapping: the flag is renewed each time and is 1 as soon as
    // the window exceeds the area in one direction.
    m_AreaSmaller = client.cx > m.viewportExt.cx || client.cy > m.viewportExt.cy ? 1 : 0;
    return m;
}

Mapping CSketchViewController::GetPaintMapping() {
    Mapping m = GetMapping();
    // With the pan as window origin, sketch coordinates can be converted directly. A point p of
    // GetMapping and the point p + m_PanLP here fall on the same pixel.
    m.windowOrg = m_PanLP;
    return m;
}

CSize CSketchViewController::GetDocumentPixels() const {
    // Built without GetMapping, which would also change m_AreaSmaller and could not be called from
    // a const method.
    const Mapping m = SketchMapping(m_Host.GetPixelsPerInch(), m_Sketch.DocSize(), m_Zoom);
    return m.viewportExt;
}

// The logical pan is stored, not derived at each use. It has to be computed again after a change
// of the zoom or of m_PanOffset, since the same number of pixels then covers another logical
// distance.
void CSketchViewController::UpdatePanLP() {
    if (m_Panned) {
        // The offset is a displacement: converted without the origins.
        const CSize s = GetMapping().DPtoLP(CSize(m_PanOffset.x, m_PanOffset.y));
        m_PanLP = CPoint(s.cx, s.cy);
    } else {
        // Without a pan both forms are set to zero together, so that an old pixel offset cannot
        // come back later.
        m_PanOffset = CPoint(0, 0);
        m_PanLP = CPoint(0, 0);
    }
}

// ---- repaint requests ----

void CSketchViewController::InvalidateLogical(const CRect& logical, bool erase, int inflate) {
    // The mapping turns the y axis, which leaves top and bottom swapped. The rectangle must be
    // normalized before it is inflated, or the inflation would shrink its height. The margin
    // inflate is in pixels and does not grow with the zoom.
    CRect d = GetPaintMapping().LPtoDP(logical);
    d.NormalizeRect();
    d.InflateRect(inflate, inflate);
    m_Host.Invalidate(d, erase);
}

void CSketchViewController::InvalidateObject(const CSObject* object, bool erase) {
    // Null is accepted, so callers may pass a highlight, a current object or an editor result
    // without testing it.
    if (!object) return;
    CRect r = object->m_Rect.NormalizedCopy();
    // The widest pen a stroke of it is drawn with.
    r.InflateRect(object->m_LineWidth + 15, object->m_LineWidth + 15);
    InvalidateLogical(r, erase);
}

// The bounds come from the points themselves and not from a stored rectangle, so the stroke needs
// no UpdateRect beforehand. A stroke without points asks for nothing.
void CSketchViewController::InvalidateStrokeRect(const CStroke& stroke, bool erase) {
    if (stroke.m_PointList.empty()) return;
    std::vector<CPoint> points;
    points.reserve(stroke.m_PointList.size());
    for (const PPoint& p : stroke.m_PointList)
        points.push_back(p.Pt());
    // The margin is added in logical units before the conversion, so it scales with the zoom as
    // the pen does.
    CRect r = PointBounds(points);
    r.InflateRect(stroke.m_PenSize + 15, stroke.m_PenSize + 15);
    InvalidateLogical(r, erase);
}

// Returns the device rectangle that covers what the overlay shows at this moment, or an empty one
// when it shows nothing. It reads the live members, so it has to be called while they still
// describe the drawing in question.
CRect CSketchViewController::OverlayBounds() {
    std::vector<CPoint> points; // logical, pan included
    int widest = 0;
    if (m_pStroke) {
        if (m_Straight) {
            if (m_RubberShown) {
                // The rubber line's ends are kept without the pan, which is added here; the points
                // of a stroke are sketch coordinates already and go in as they are.
                points.push_back(m_LastPoint + m_PanLP);
                points.push_back(m_BorderPoint + m_PanLP);
            }
        } else {
            for (const PPoint& p : m_pStroke->m_PointList)
                points.push_back(p.Pt());
        }
        widest = std::max(widest, m_PenSize);
    }
    if (m_DigiRubberShown) {
        points.push_back(m_DigiAnchor);
        points.push_back(m_DigiRubberEnd);
        widest = std::max(widest, m_DigiPenSize);
    }
    if (m_pMovedStroke)
        for (const PPoint& p : m_pMovedStroke->m_PointList)
            points.push_back(p.Pt());
    if (m_pPreview) {
        for (const StrokePtr& s : m_pPreview->m_StrokeList)
            for (const PPoint& p : s->m_PointList)
                points.push_back(p.Pt());
        widest = std::max(widest, m_pPreview->m_LineWidth);
    }
    // Points are gathered in sketch coordinates, pan included, which is why the paint mapping and
    // not GetMapping converts them.
    const Mapping m = GetPaintMapping();
    CRect device;
    if (!points.empty()) {
        device = m.LPtoDP(PointBounds(points));
        device.NormalizeRect();
        // The widest pen is converted as a size, and its absolute value is taken because a mapping
        // may give an extent a negative sign. The full width plus 3 pixels is added on each side.
        const int px = std::abs(m.LPtoDP(CSize(widest, 0)).cx);
        device.InflateRect(px + 3, px + 3);
    }
    if (m_pPreview && m_RotationCenter != NoPoint) {
        // The centre's circle and cross.
        CPoint c = m.LPtoDP(m_RotationCenter);
        // The mark has a fixed size in pixels: 12 on either side of the centre. Right and bottom
        // get 13 because these edges do not belong to the rectangle.
        device |= CRect(c.x - 12, c.y - 12, c.x + 13, c.y + 13);
    }
    if (m_BandActive) {
        // Band and lasso are kept in device pixels and so join the result without going through
        // the mapping.
        CRect band = m_BandRect.NormalizedCopy();
        band.InflateRect(2, 2);
        device |= band;
    }
    if (m_LassoActive) {
        CRect lasso = m_LassoRect.NormalizedCopy();
        lasso.InflateRect(2, 2);
        device |= lasso;
    }
    return device;
}

// Both places need repainting, the one the drawing leaves and the one it takes. When a band
// shrinks from 100 to 60 pixels, the new bounds alone would leave the outer 40 uncleared.
void CSketchViewController::OverlayChanged(const CRect& before) {
    CRect r = before | OverlayBounds();
    if (!r.IsRectEmpty()) m_Host.InvalidateOverlay(r);
}

// Asks to repaint just the newest piece of a growing stroke, so the cost of a move does not rise
// with the stroke's length. The points come without the pan, hence GetMapping.
void CSketchViewController::OverlaySegment(CPoint fromLogical, CPoint toLogical, int width) {
    const Mapping m = GetMapping();
    CRect d(m.LPtoDP(fromLogical), m.LPtoDP(toLogical));
    d.NormalizeRect();
    const int px = std::abs(m.LPtoDP(CSize(width, 0)).cx);
    d.InflateRect(px + 2, px + 2);
    m_Host.InvalidateOverlay(d);
}

// ---- services ----

bool CSketchViewController::IsOutsideSketch(CPoint logical) const {
    // The pan is added here, so callers must pass a point without it; adding it twice would shift
    // the border. Points exactly on the border count as inside.
    const CPoint q = logical + m_PanLP;
    return q.x < 0 || q.x > m_Sketch.DocSize().cx || q.y > 0 || q.y < -m_Sketch.DocSize().cy;
}

void CSketchViewController::GetPointStamp(int& penSize, CTimeStamp& stamp) {
    CPendrixApp& app = GetPendrixApp();
    if (app.Settings().m_TimeRecording) {
        // Times count from the start of the program and are held at 0 or above, should the clock
        // read earlier than the recorded start.
        const double seconds = std::max(0.0, m_Host.Now().GetSeconds() - app.m_StartTime.GetSeconds());
        stamp = m_Doc.Editor().StampPoint(seconds);
    } else {
        stamp = CTimeStamp();
    }
    // The pen size is set whether or not times are recorded. Callers that pass m_PenSize change
    // the pen of the strokes that follow.
    penSize = app.Settings().m_UnitPenSize ? 1 : app.Settings().DefaultPenSize;
}

std::unique_ptr<CStroke> CSketchViewController::CreateElement(bool numbered) {
    // A stroke that is not numbered gets 0 and takes no number from the editor, so the many
    // transient strokes made during a drag use none up.
    m_StrokeNumber = numbered ? m_Doc.Editor().TakeStrokeNumber() : 0;
    m_StrokeColor = NewStrokeColor;
    auto make = [this](int straight) {
        // The stroke runs from m_StartPoint to m_EndPoint with their stamps, so these members and
        // m_PenSize must be up to date before CreateElement is called.
        auto stroke = std::make_unique<CStroke>(m_StartPoint, m_EndPoint, m_StartStamp, m_EndStamp,
                                                m_StrokeColor, m_PenSize, m_StrokeNumber);
        stroke->m_Straight = straight;
        return stroke;
    };
    switch (m_Doc.Editor().Mode()) {
    case ModeSketch:
    case ModeWrite:
    case ModeDigitize: {
        auto stroke = make(m_Straight || m_Doc.Editor().Mode() == ModeDigitize ? 1 : 0);
        m_Doc.Editor().SetStrokeDrawn(true);
        return stroke;
    }
    case ModeSelect:
        // In Select mode a stroke is made only while one is being dragged; otherwise the caller
        // gets null and has to test for it.
        if (m_SelectStroke) return make(m_Straight);
        return nullptr;
    case ModeType:
        return nullptr;
    default:
        // The stroke is abandoned; the program goes on.
        ShowMessage("Not valid Drawing Mode Selection in (CPendrixView::CreateElement)");
        return nullptr;
    }
}

// Keeps freehand drawing inside the document area. It returns 1 when the caller may go on with the
// point and 0 when the move is used up. On leaving the area, logical is changed to the crossing
// with the border.
int CSketchViewController::ClipStrokeToSketch(CPoint& logical, unsigned flags) {
    CRect border(0, 0, m_Sketch.DocSize().cx, -m_Sketch.DocSize().cy);
    // The border is shifted back by the pan because the points compared with it here do not
    // include the pan.
    border.OffsetRect(-m_PanLP.x, -m_PanLP.y);
    if (m_OutsideSketch) {
        if (IsOutsideSketch(logical)) {
            m_StartPoint = logical;
            m_LastPoint = logical;
            return 0;
        }
        GetPointStamp(m_PenSize, m_StartStamp);
        // The stroke begins where the pointer crosses the border. With no pan and a width of 1000,
        // a move from (1100, -500) to (900, -500) starts it at (1000, -500). m_LastPoint keeps
        // that point without the pan, m_StartPoint with it.
        const CPoint entry = BorderCrossing(m_LastPoint, logical, border, logical);
        m_LastPoint = entry;
        m_StartPoint = entry + m_PanLP;
        m_OutsideSketch = 0;
        return 1;
    }
    if (IsOutsideSketch(logical)) {
        GetPointStamp(m_PenSize, m_EndStamp);
        // The crossing nearest to the last inside point is the one where the pointer left.
        const CPoint exit = BorderCrossing(m_LastPoint, logical, border, m_LastPoint);
        logical = exit;
        OverlaySegment(m_LastPoint, exit, m_PenSize);
        m_LastPoint = exit;
        if (m_pStroke) m_pStroke->AddPoint(exit + m_PanLP, m_PenSize, m_EndStamp);
        // The stroke ends at the border.
        OnLButtonUp(flags, GetMapping().LPtoDP(logical));
        // OnLButtonUp has cleared m_ButtonDown, so coming back with the button still held adds
        // nothing to the sketch until the next press. A press that began outside still has
        // m_ButtonDown set and does start a stroke on entry.
        m_OutsideSketch = 1;
        return 0;
    }
    return 1;
}

void CSketchViewController::UpdateCursor() {
    int cursor = CursorDraw;
    const int mode = m_Doc.Editor().Mode();
    switch (mode) {
    case ModeSelect:
        cursor =
            (m_SelectStroke || m_CtrlDrag) && m_ViewMode == ViewSketch ? CursorSelectStroke : CursorSelect;
        break;
    case ModeSketch:
    case ModeWrite:
    case 2:
    case 5:
        cursor = CursorDraw;
        break;
    case ModeType:
        // Without a current object there is nothing to type into, and the cursor stays as it is.
        if (!m_Sketch.CurrentObject()) return;
        cursor = CursorType;
        break;
    case ModeZoom:
        // Panning takes the place of zooming when m_PanMode is set or a background image is
        // present, by the same test OnMouseMove uses.
        cursor = m_PanMode || m_Doc.m_pBackgroundImage ? CursorPan : CursorZoom;
        break;
    case ModeDigitize:
        cursor = CursorDigi;
        break;
    default:
        break;
    }
    if (cursor == m_CurCursor) return;
    m_Host.SetCursor(cursor);
    if (mode != ModeType) m_CurCursor = cursor;
}

void CSketchViewController::CenterSketch() {
    const Mapping m = GetMapping();
    const CSize client = m_Host.GetClientSize();
    // Half the surplus is scrolled away on each side: an area 1000 pixels wide in a window of 600
    // gives (1000 - 600 + 1) * 0.5 = 200.5, cut to 200.
    const int x = static_cast<int>(std::trunc((m.viewportExt.cx - client.cx + 1) * 0.5));
    const int y = static_cast<int>(std::trunc((m.viewportExt.cy - client.cy + 1) * 0.5));
    // A window larger than the area keeps the area at the top left.
    m_Host.ScrollTo(CPoint(std::max(x, 0), std::max(y, 0)));
    m_CenterPending = 0;
}

void CSketchViewController::CenterPending() {
    // When the sketch has no objects the area is centred instead, and m_CenterOnObjects stays set
    // for a later call.
    if (!m_CenterOnObjects || m_Sketch.Objects().empty()) {
        CenterSketch();
        return;
    }
    m_CenterPending = 0;
    m_CenterOnObjects = 0;
    if (FitSketch()) return;
    // The mapping is taken without the scroll position: scroll targets count from the area's top
    // left corner, and GetMapping would mix the present scroll into the result.
    const Mapping m = SketchMapping(m_Host.GetPixelsPerInch(), m_Sketch.DocSize(), m_Zoom);
    const CPoint c = m.LPtoDP(m_Sketch.Extent().CenterPoint());
    const CSize client = m_Host.GetClientSize();
    m_Host.ScrollTo(CPoint(std::max(c.x - client.cx / 2, 0), std::max(c.y - client.cy / 2, 0)));
}

bool CSketchViewController::FitSketch() {
    return false;
}

void CSketchViewController::ReleaseViewCapture() {
    // The test allows a call when the mouse is already gone, as when OnCaptureLost ends in the
    // same clean-up as a real release.
    if (m_Host.HasCapture()) m_Host.ReleaseMouse();
}

// ---- digitizing ----

bool CSketchViewController::DigiEndCondition(CPoint logical) {
    if (!m_pDigiStroke) {
        ShowMessage("Error in CPendrixView::DigiEndCondition()\nNULL ptr");
        return false;
    }
    // A stroke of one point has nothing to close yet.
    if (m_pDigiStroke->m_PointList.size() <= 1) return false;
    const PPoint& first = m_pDigiStroke->m_PointList.front();
    // The point closes the polygon only when it is nearer than the snap distance. With a distance
    // of 10 from a first corner at (0, 0), the point (6, -7) closes it and (6, -8), at exactly 10,
    // does not.
    return Distance(first.Pt(), logical) < GetSettings().DigiSnapDist;
}

// Finishes the digitized stroke: adds the last point, thins the stroke and either drops it or
// gives it to the editor. The point is a sketch coordinate; NoPoint ends the stroke with the
// points it has.
void CSketchViewController::EndDigitizing(CPoint logical, const CTimeStamp& stamp) {
    if (!m_pDigiStroke) return;
    const CPendrixApp& app = GetPendrixApp();
    CStroke& s = *m_pDigiStroke;
    const CPoint first = s.m_PointList.empty() ? CPoint() : s.m_PointList.front().Pt();
    // The area is requested before the points change, while it still covers the stroke as it was
    // shown.
    InvalidateStrokeRect(s, false);
    if (logical != NoPoint) {
        CPoint add = logical;
        // A point within the snap distance is replaced by the first corner itself, so the
        // polygon's ends coincide exactly.
        if (m_StartPoint != first && Distance(first, logical) < app.Settings().DigiSnapDist) add = first;
        s.AddPoint(add, m_DigiPenSize, stamp);
    }
    // Before a double click ends the polygon, its first press may already have added a corner at
    // the same place.
    s.RemoveDuplicatePoints();
    s.SimplifyElement(2);
    s.UpdateRect();
    const size_t n = s.m_PointList.size();
    // Fewer than two points, or a single segment shorter than the setting, make no object.
    if (n < 2 || (n == 2 && s.GetLength() < app.Settings().max_SnapDist2)) {
        // s refers to the stroke that m_pDigiStroke holds, so it has to be used before the pointer
        // is reset.
        InvalidateStrokeRect(s, true);
        m_pDigiStroke.reset();
        ResetDigitizing();
        return;
    }
    s.m_Color = NewStrokeColor;
    InvalidateObject(m_Doc.Editor().Digitize(m_pDigiStroke, m_PenSize), false);
    ResetDigitizing();
}

void CSketchViewController::ResetDigitizing() {
    if (m_DigiRubberShown) {
        // The bounds are taken while the rubber line and its anchor are still in place; clearing
        // m_DigiAnchor first would request the wrong area.
        const CRect before = OverlayBounds();
        m_DigiRubberShown = false;
        OverlayChanged(before);
    }
    m_DigiAnchor = CPoint(0, 0);
    // A count of 0 means no corner, 1 means an anchor without a stroke, and from 2 on
    // m_pDigiStroke holds the corners.
    m_DigiCount = 0;
    m_DigiStamp = CTimeStamp();
    // The stroke has passed to its object, or nobody needs it any more.
    m_pDigiStroke.reset();
}

// ---- the view commands the pen input starts ----

void CSketchViewController::BeginIntuitiveZoom() {}
void CSketchViewController::IntuitiveZoom(CPoint) {}
void CSketchViewController::PanView(CPoint) {}

void CSketchViewController::AddLassoPoint(CPoint device) {
    // The plain trace of the pointer.
    if (m_Lasso.empty()) {
        m_LassoDashes.clear();
        m_LassoLength = 0.0;
        m_DashCount = 1;
    } else {
        // The length adds up from point to point: (0, 0), (3, 4), (3, 10) gives 5 + 6 = 11 pixels.
        m_LassoLength += Distance(m_Lasso.back(), device);
    }
    m_Lasso.push_back(device);
    m_LassoDashes.push_back(device);
}

int CSketchViewController::SelectInRectangle() {
    CRect band = m_BandRect.NormalizedCopy();
    // A click without a move, or a band with no width or no height, selects nothing and gives 0.
    if (band.IsRectEmpty()) return 0;
    // The band is in device pixels, so the paint mapping leads straight to sketch coordinates. The
    // turned y axis makes it necessary to normalize again.
    CRect logical = GetPaintMapping().DPtoLP(band);
    logical.NormalizeRect();
    // One object inside is current without a current stroke.
    if (m_Doc.Editor().SelectInRectangle(logical) == 1) m_Doc.Editor().SelectAt(nullptr, nullptr, false);
    // The 1 says that a rectangle was evaluated, not that something was found in it.
    return 1;
}

int CSketchViewController::SelectInLasso() {
    m_Lasso.clear();
    m_LassoDashes.clear();
    return 0;
}

void CSketchViewController::FinishTyping() {
    // Text is applied only when there is some and an object to take it; the mode goes back in
    // either case.
    if (m_Sketch.CurrentObject() && !m_Doc.Editor().TypedText().empty()) m_Doc.Editor().ApplyTypedText();
    m_Doc.Editor().PopMode(m_SavedPrevMode);
}

// ---- the document lets go ----

void CSketchViewController::ForgetObject(const CSObject* object) {
    // Drops the view's plain pointers to the object, which would otherwise point at nothing once
    // it is deleted.
    if (!object) return;
    if (m_pHighlightObject == object) m_pHighlightObject = nullptr;
    if (m_pLastCurrent == object) {
        m_pLastCurrent = nullptr;
        // The part positions belong to m_pLastCurrent and have no meaning without it, so they go
        // back to -1 together with it.
        m_LinePartPos = -1;
        m_RegionPartPos = -1;
    }
}

// Breaks off the drag without applying it: unlike the release, nothing here goes to the editor or
// the document. The bounds are taken first, as nothing is left to compute them from after the
// members are cleared.
void CSketchViewController::EndTracking() {
    const CRect before = OverlayBounds();
    ReleaseViewCapture();
    m_pStroke.reset();
    m_pMovedStroke.reset();
    m_pPreview.reset();
    m_BandActive = m_LassoActive = 0;
    m_RubberShown = false;
    m_ButtonDown = 0;
    m_Straight = 0;
    m_SelectStroke = 0;
    m_RotationCenter = NoPoint;
    if (!before.IsRectEmpty()) m_Host.InvalidateOverlay(before);
}

// ---- button down ----

void CSketchViewController::OnLButtonDown(unsigned flags, CPoint point) {
    m_pHighlightObject = nullptr;
    m_HasSelection = 0;
    m_CtrlDrag = 0;
    ReleaseViewCapture();
    m_MousePoint = point;
    // DragInSelectMode later compares these flags with the current ones to tell a Shift held at
    // the press from one pressed during the drag.
    m_PressFlags = flags;

    // Typing must be settled before the Deselect further down, since the text goes to the current
    // object.
    if (m_Doc.Editor().Mode() == ModeType) FinishTyping();

    UpdateCursor();
    m_MoveCount = 0;
    m_BandRect = CRect(point, point);
    m_ButtonDown = 1;
    m_DownPoint = point;
    // The view holds the mouse until the button goes up, wherever it goes.
    m_Host.CaptureMouse();

    // In Digitize mode each press is a corner of the polygon being digitized,
    // which the pending action would close.
    if (!(m_Doc.Editor().Mode() == ModeDigitize && m_pDigiStroke)) m_Doc.FinishPendingAction();
    // A rubber line left from digitizing is taken off when the mode has changed meanwhile; the
    // half-made stroke itself is not touched here.
    if (m_pDigiStroke && m_Doc.Editor().Mode() != ModeDigitize && m_DigiRubberShown) {
        const CRect before = OverlayBounds();
        m_DigiRubberShown = false;
        OverlayChanged(before);
    }

    const CPoint logical = GetMapping().DPtoLP(point);
    // m_LastPoint is kept without the pan for the segment drawing and the clipping, m_StartPoint
    // with it because it becomes a point of the stroke.
    m_LastPoint = logical;
    m_StartPoint = logical + m_PanLP;
    m_EndPoint = m_StartPoint;
    GetPointStamp(m_PenSize, m_StartStamp);
    m_EndStamp = m_StartStamp;
    m_OutsideSketch = 0;
    // The mode is read only now, as finishing the typing or the pending action may have changed
    // it.
    const int mode = m_Doc.Editor().Mode();
    // Select mode keeps the selection because the press may rotate the current object or extend
    // the selection.
    if (mode != ModeSelect) m_Doc.Editor().Deselect();
    if (IsOutsideSketch(logical)) {
        // Nothing is begun outside the area, but m_ButtonDown stays set, so a freehand stroke can
        // still start when the pointer moves in.
        m_OutsideSketch = 1;
        return;
    }

    if (m_ViewMode == ViewSketch) {
        switch (mode) {
        case ModeSketch:
            // Shift makes a straight line in Sketch mode only; Write mode enters below this test.
            if (flags & MK_SHIFT) m_Straight = 1;
            [[fallthrough]];
        case ModeWrite:
            m_Doc.Editor().PenDown(m_StartPoint);
            break;
        case ModeZoom:
            BeginIntuitiveZoom();
            break;
        case ModeDigitize:
            PressInDigitizeMode(flags);
            break;
        case ModeSelect:
            PressInSelectMode(flags);
            break;
        default:
            break;
        }
    } else if (m_ViewMode == ViewInterpreted) {
        if (mode == ModeZoom)
            BeginIntuitiveZoom();
        else if (mode == ModeSelect)
            PressInInterpretedView();
    }
}

// The first press sets an anchor, the second makes a stroke from two corners, and later ones add a
// corner or close the polygon. Presses at A, B and C leave m_DigiCount at 3, and a fourth near A
// closes it.
void CSketchViewController::PressInDigitizeMode(unsigned flags) {
    // The second condition covers a stroke that has gone since: the count is out of date and the
    // press starts a new polygon.
    if (m_DigiCount == 0 || (m_DigiCount >= 2 && !m_pDigiStroke)) {
        m_DigiAnchor = m_StartPoint;
        m_DigiRubberEnd = m_StartPoint;
        m_DigiStamp = m_StartStamp;
        m_DigiCount = 1;
        return;
    }
    if (m_DigiCount == 1) {
        const CRect before = OverlayBounds();
        // The stroke gets the stamp kept from the first press as its start and that of this press
        // as its end.
        m_pDigiStroke = std::make_shared<CStroke>(m_DigiAnchor, m_StartPoint, m_DigiStamp, m_StartStamp,
                                                  DigitizeColor, m_DigiPenSize, m_Doc.Editor().TakeStrokeNumber());
        m_DigiAnchor = m_StartPoint;
        m_DigiRubberEnd = m_StartPoint;
        m_DigiCount = 2;
        InvalidateStrokeRect(*m_pDigiStroke, false);
        OverlayChanged(before);
        return;
    }
    // Shift closes the polygon wherever the pointer is; otherwise the press has to be near the
    // first corner.
    if (DigiEndCondition(m_StartPoint) || (flags & MK_SHIFT)) {
        const CRect before = OverlayBounds();
        m_DigiRubberShown = false;
        OverlayChanged(before);
        EndDigitizing(m_StartPoint, m_StartStamp);
        m_Doc.ResetRepresentation();
        m_Doc.RefreshStatusLights();
        m_Doc.NoteObjectsProcessed();
        m_Host.UpdateNow();
        return;
    }
    const CRect before = OverlayBounds();
    m_pDigiStroke->AddPoint(m_StartPoint, m_DigiPenSize, m_StartStamp);
    m_pDigiStroke->UpdateRect();
    // The new corner becomes the anchor, so the next rubber line runs from it.
    m_DigiAnchor = m_StartPoint;
    m_DigiRubberEnd = m_StartPoint;
    ++m_DigiCount;
    InvalidateStrokeRect(*m_pDigiStroke, false);
    OverlayChanged(before);
}

void CSketchViewController::PressInSelectMode(unsigned flags) {
    const CSObject* current = m_Sketch.CurrentObject();
    if ((flags & MK_CONTROL) && current) {
        // Control prepares a rotation about the centre of the current object's rectangle. The
        // angle starts at 0, the value DragInSelectMode measures its first step against.
        m_RotationCenter = current->m_Rect.CenterPoint();
        m_Rotated = 0;
        m_LastAngle = 0.0;
    }
    if (flags & MK_SHIFT) m_ShiftPick = 1;

    const CSObject* object = nullptr;
    const CStroke* stroke = nullptr;
    // A stroke near the point comes first. Only without one is an object taken whose outline
    // surrounds the point, and its first element then stands for the stroke.
    bool picked = m_Sketch.FindNearestStroke(m_StartPoint, object, stroke) && object;
    if (!picked && m_Sketch.FindObjectInsideOutline(m_StartPoint, object) && object) {
        picked = true;
        stroke = object->GetFirstElement();
    }
    if (!picked) {
        if (const CStroke* currentStroke = m_Sketch.CurrentStroke()) {
            // The old selection's area is requested before the editor drops it, while the object
            // can still be found through the stroke.
            InvalidateObject(currentStroke->m_pObject ? currentStroke->m_pObject : current, false);
            m_Doc.Editor().SelectAt(nullptr, nullptr, false);
        }
        // On empty ground Shift starts a lasso and a plain press a band. Both begin at the device
        // point of the press.
        if (m_ShiftPick) {
            m_LassoActive = 1;
            m_Lasso = {m_DownPoint};
            m_LassoDashes = {m_DownPoint};
            m_LassoLength = 0.0;
            m_DashCount = 0;
            m_LassoRect = CRect(m_DownPoint, m_DownPoint);
        } else {
            m_BandActive = 1;
            m_BandRect = CRect(m_DownPoint, m_DownPoint);
        }
        return;
    }
    // Text objects that are not shown cannot be picked.
    if (object->m_Type == ObjText && !m_ShowText) return;

    const CSketchEditor::PressResult result = m_Doc.Editor().SelectAt(object, stroke, m_ShiftPick != 0);
    if (result.linked) m_AffiliationPick = 1;
    // The selection may change other objects than the pressed one, so the editor's list is
    // repainted and not just the hit.
    for (const CSObject* changed : result.changed)
        InvalidateObject(changed, true);
    m_Host.UpdateNow();
    if (m_Sketch.CurrentStroke() || !m_Sketch.StrokeSelection().empty() ||
        !m_Sketch.ObjectSelection().empty()) {
        m_HasSelection = 1;
        InvalidateObject(m_Sketch.CurrentObject(), false);
    }
}

void CSketchViewController::PressInInterpretedView() {
    const CSObject* object = nullptr;
    const CSElement* element = nullptr;
    // The interpreted view marks a line object by its kernels and others by their regions, so the
    // area to repaint differs with the type.
    auto elementRect = [](const CSObject* o) {
        return o->m_Type == ObjLine ? o->GetKernelRect() : o->GetRegionRect();
    };
    if (m_Sketch.FindObjectAtPoint(m_StartPoint, object, element) && object) {
        if (object->m_Type == ObjText) return;
        InvalidateLogical(elementRect(object), false, 0);
        // The object picked before is repainted too, and its rectangle is read before Pick
        // replaces it.
        if (m_Doc.Editor().PickedObject() && m_Doc.Editor().PickedObject() != object)
            InvalidateLogical(elementRect(m_Doc.Editor().PickedObject()), false, 0);
        m_Doc.Editor().Pick(object);
    } else if (m_Doc.Editor().PickedObject()) {
        InvalidateLogical(elementRect(m_Doc.Editor().PickedObject()), false, 0);
        m_Doc.Editor().Pick(nullptr);
    }
    m_Doc.RefreshStatusLights();
    m_Host.UpdateNow();
}

// ---- mouse move ----

void CSketchViewController::OnMouseMove(unsigned flags, CPoint point) {
    m_CtrlDrag = (flags & MK_LBUTTON) && (flags & MK_CONTROL) ? 1 : 0;
    // This covers Control pressed only after the button: the centre was not set by the press, so
    // the first such move sets it.
    if (m_CtrlDrag && m_RotationCenter == NoPoint && m_Sketch.CurrentObject())
        m_RotationCenter = m_Sketch.CurrentObject()->m_Rect.CenterPoint();
    m_MousePoint = point;

    const CSize client = m_Host.GetClientSize();
    // Leaving the window counts as a release at this point: the drag is ended there and its result
    // applied.
    if (point.x < 0 || point.y < 0 || point.x >= client.cx || point.y >= client.cy) {
        // A stroke ends when the pointer leaves the window.
        ReleaseViewCapture();
        m_Host.FocusAnnotationBar();
        m_Active = 0;
        OnLButtonUp(flags, point);
        return;
    }
    if ((flags & MK_CONTROL) && !m_CtrlDrag) return;
    if (m_Sketch.CurrentObject()) m_Host.SetFocus();
    m_Active = 1;
    UpdateCursor();

    // After a double click, moves have no effect until the release clears the flag.
    if (m_SkipButtonUp) return;
    CPoint logical = GetMapping().DPtoLP(point);
    const int mode = m_Doc.Editor().Mode();
    if (!((flags & MK_LBUTTON) || m_CtrlDrag)) {
        MoveWithoutButton(point, logical);
        return;
    }
    // Corners are placed by presses, so a move with the button held adds nothing.
    if (mode == ModeDigitize) return;

    if (GetSettings().HighlightObjects && m_pHighlightObject) {
        InvalidateObject(m_pHighlightObject, true);
        m_pHighlightObject = nullptr;
    }
    // Freehand strokes are clipped here at each move. A straight line is let through and cut at
    // the border further down, because it is rebuilt each time.
    if ((mode == ModeSketch && !m_Straight) || mode == ModeWrite)
        if (!ClipStrokeToSketch(logical, flags)) return;
    m_EndPoint = logical + m_PanLP;
    GetPointStamp(m_PenSize, m_EndStamp);

    switch (mode) {
    case ModeSketch:
    case ModeWrite:
        if (!m_ButtonDown) break;
        if (!m_Straight) {
            // The segment is requested before m_LastPoint moves on, as it starts from the old
            // value.
            OverlaySegment(m_LastPoint, logical, m_PenSize);
            m_LastPoint = logical;
            // The first move makes the stroke from the press point and this one; later moves add
            // to it.
            if (m_pStroke)
                m_pStroke->AddPoint(logical + m_PanLP, m_PenSize, m_EndStamp);
            else
                m_pStroke = CreateElement(false);
            m_Doc.Editor().PenMoved(logical + m_PanLP);
        } else {
            const CRect before = OverlayBounds();
            m_pStroke.reset();
            m_BorderPoint = logical;
            m_RubberShown = true;
            // The rectangle collects the places the line has swept since the press, for
            // FinishDrawnStroke to repaint. Each one is normalized because the line may run in any
            // direction.
            m_StraightRect |= CRect(m_LastPoint + m_PanLP, logical + m_PanLP).NormalizedCopy();
            // The segment ends where it leaves the document area.
            const CRect border(0, 0, m_Sketch.DocSize().cx, -m_Sketch.DocSize().cy);
            if (IsOutsideSketch(logical))
                m_EndPoint = BorderCrossing(m_StartPoint, m_EndPoint, border, m_StartPoint);
            // Made only after the end point has been cut, since CreateElement reads m_EndPoint.
            m_pStroke = CreateElement(false);
            OverlayChanged(before);
        }
        break;
    case ModeZoom:
        if (m_PanMode || m_Doc.m_pBackgroundImage) {
            PanView(point);
        } else {
            if (++m_MoveCount > 32000) m_MoveCount = 0;
            // With m_ZoomEvery at 3 the moves 3, 6 and 9 after the press call IntuitiveZoom. The
            // test for a positive value also keeps the remainder from dividing by zero.
            if (m_ZoomEvery > 0 && m_MoveCount % m_ZoomEvery == 0) IntuitiveZoom(point);
        }
        break;
    case ModeSelect:
        if (m_ViewMode != ViewSketch) break;
        if (m_BandActive) {
            const CRect before = OverlayBounds();
            m_BandRect = CRect(m_DownPoint, point);
            OverlayChanged(before);
        } else if (m_LassoActive) {
            const CRect before = OverlayBounds();
            AddLassoPoint(point);
            m_LassoRect = m_LassoRect.NormalizedCopy() | CRect(point, point);
            // A rectangle of a single point is empty, and a union may leave it out. The edges are
            // therefore stretched by hand: with edges at 10 and 20, a point at x = 35 moves the
            // right one to 35.
            m_LassoRect.left = std::min(m_LassoRect.left, point.x);
            m_LassoRect.top = std::min(m_LassoRect.top, point.y);
            m_LassoRect.right = std::max(m_LassoRect.right, point.x);
            m_LassoRect.bottom = std::max(m_LassoRect.bottom, point.y);
            OverlayChanged(before);
        } else {
            DragInSelectMode(flags, point, logical);
        }
        break;
    default:
        break;
    }
}

void CSketchViewController::MoveWithoutButton(CPoint device, CPoint logical) {
    (void)device;
    const int mode = m_Doc.Editor().Mode();
    if (mode == ModeSelect && GetSettings().HighlightObjects) {
        const CSObject* object = nullptr;
        const CStroke* stroke = nullptr;
        const CSObject* found =
            m_Sketch.FindNearestStroke(logical + m_PanLP, object, stroke) ? object : nullptr;
        // Repaints only when the pointer comes to another object, the old one to lose its mark and
        // the new one to get it. Either may be null.
        if (found != m_pHighlightObject) {
            InvalidateObject(m_pHighlightObject, true);
            m_pHighlightObject = found;
            InvalidateObject(m_pHighlightObject, true);
            m_Host.UpdateNow();
        }
    } else if (mode == ModeDigitize && m_DigiCount >= 1) {
        const CRect before = OverlayBounds();
        // The rubber line runs from the last corner to the pointer, from the first corner on and
        // with no button held.
        m_DigiRubberEnd = logical + m_PanLP;
        m_DigiRubberShown = true;
        OverlayChanged(before);
    }
}

double CSketchViewController::RotationAngle(CPoint device) {
    const Mapping m = GetMapping();
    // The rotation centre is a sketch coordinate, so both pointer positions get the pan before the
    // angle is measured.
    const CPoint down = m.DPtoLP(m_DownPoint) + m_PanLP;
    const CPoint now = m.DPtoLP(device) + m_PanLP;
    double angle = 0.0;
    const int turn = GetIntersectionAngle(down, m_RotationCenter, now, angle);
    // The measured angle is turned into one from 0 to 360 by its direction: 150 gives 180 + 150 =
    // 330 for a turn of -1 and 180 - 150 = 30 otherwise.
    return turn == -1 ? 180.0 + angle : 180.0 - angle;
}

void CSketchViewController::MakePreview() {
    const CSObject* current = m_Sketch.CurrentObject();
    if (!current) return;
    m_pPreview = m_Doc.Editor().BeginPreview(PreviewColor, DraggedObjectColor);
    InvalidateObject(current, false);
}

void CSketchViewController::DragInSelectMode(unsigned flags, CPoint device, CPoint logical) {
    const CSObject* current = m_Sketch.CurrentObject();
    if (!current) return;
    if (m_CtrlDrag && m_RotationCenter != NoPoint) {
        const double angle = RotationAngle(device);
        // Steps of 2 degrees or less are passed over to save rebuilding the preview: after 30, a
        // move to 31.5 draws nothing and one to 32.5 does.
        if (std::fabs(angle - m_LastAngle) <= 2.0) return;
        const CRect before = OverlayBounds();
        m_Rotated = 1;
        m_LastAngle = angle;
        // Each step takes a fresh preview and turns it by the whole angle since the press, so
        // rounding errors do not add up.
        MakePreview();
        if (m_pPreview) m_pPreview->Rotate(angle, m_RotationCenter);
        OverlayChanged(before);
        return;
    }
    // Shift pressed after the button: the drag moves the stroke or object.
    if ((flags & MK_SHIFT) && !(m_PressFlags & MK_SHIFT) && !m_ShiftFirst) {
        // With a current stroke only that stroke is dragged; without one the whole object is, as a
        // preview. m_SelectStroke then stays set until the release, so Shift may be let go during
        // the drag.
        if (!m_pPreview && !m_Sketch.CurrentStroke()) {
            MakePreview();
            m_SelectStroke = 1;
        } else if (m_Sketch.CurrentStroke()) {
            m_SelectStroke = 1;
        }
    }
    if (!m_SelectStroke) return;
    const CRect before = OverlayBounds();
    if (const CStroke* currentStroke = m_Sketch.CurrentStroke()) {
        m_pMovedStroke = CreateElement(false);
        if (!m_pMovedStroke) return;
        *m_pMovedStroke = *currentStroke;
        // The colour is set after the copy, which would overwrite it with the stroke's own.
        m_pMovedStroke->m_Color = PreviewColor;
        const CPoint down = GetMapping().DPtoLP(m_DownPoint);
        // The stroke is copied anew at each move, so it is shifted by the whole way from the
        // press. For a press at x = 100 and moves to 110 and 125 the shifts are 10 and then 25.
        const CSize shift = logical - down;
        m_pMovedStroke->Offset(CPoint(shift.cx, shift.cy));
    } else if (m_pPreview) {
        // The preview keeps its earlier shifts, so it moves only by the last step: 10 and then 15
        // in the same case. m_LastPoint must follow, or steps would be counted twice.
        const CSize step = logical - m_LastPoint;
        m_pPreview->Offset(CPoint(step.cx, step.cy));
        m_LastPoint = logical;
    }
    OverlayChanged(before);
}

// ---- button up ----

void CSketchViewController::OnLButtonUp(unsigned flags, CPoint point) {
    (void)flags;
    m_MousePoint = point;
    m_pHighlightObject = nullptr;
    UpdateCursor();
    // The release can be reached more than once for one press, by leaving the window, losing the
    // mouse or crossing the border. m_ButtonDown lets only the first apply a result.
    if (!m_SkipButtonUp && m_ButtonDown) {
        switch (m_Doc.Editor().Mode()) {
        case ModeSketch:
        case ModeWrite:
            if (m_pStroke) FinishDrawnStroke();
            break;
        case ModeSelect:
            // A moved stroke or preview is applied first; band and lasso are looked at only
            // without one.
            if (m_pMovedStroke || m_pPreview) {
                ApplySelectDrag(point);
            } else if (m_BandActive) {
                CRect band = m_BandRect.NormalizedCopy();
                band.InflateRect(5, 5);
                m_Host.Invalidate(band, true);
                SelectInRectangle();
            } else if (m_LassoActive) {
                CRect lasso = m_LassoRect.NormalizedCopy();
                lasso.InflateRect(5, 5);
                m_Host.Invalidate(lasso, true);
                SelectInLasso();
            }
            m_Doc.ResetRepresentation();
            m_Host.UpdateNow();
            break;
        case ModeType:
        case ModeZoom:
        case ModeDigitize:
            break;
        default:
            // The stroke is dropped (below) and the sketch stays as it was.
            ShowMessage("Not valid Drawing Mode.\n Program will be terminated!)");
            break;
        }
    }
    // Runs even when the release itself was skipped, which is what ends the skipping after a
    // double click.
    CleanUpAfterButtonUp();
}

void CSketchViewController::FinishDrawnStroke() {
    CStroke& s = *m_pStroke;
    // Taken while the transient stroke still exists, so its area can be cleared whether the stroke
    // is kept or not.
    const CRect shown = OverlayBounds();
    // A freehand stroke with too few points is treated as a slip of the pen and dropped; a
    // straight line needs only its two ends and is exempt.
    if (!m_Straight && static_cast<int>(s.m_PointList.size()) < GetSettings().MinPtCount) {
        m_Host.InvalidateOverlay(shown);
        m_Host.UpdateNow();
        return;
    }
    m_ShowStrokes = 1;
    s.SetStartTime(m_StartStamp);
    s.SetEndTime(m_EndStamp);
    s.m_EndPoint = m_EndPoint;
    s.m_Straight = m_Straight;
    CRect covered = shown;
    if (m_Straight) {
        CRect r = GetPaintMapping().LPtoDP(m_StraightRect);
        r.NormalizeRect();
        r.InflateRect(10, 10);
        covered |= r;
    }
    // On acceptance the sketch itself is repainted; on refusal only the overlay has changed.
    const StrokeOutcome outcome = m_Doc.Editor().PenUp(s);
    // The stroke now belongs to the sketch under the transient one.
    if (outcome.accepted)
        m_Host.Invalidate(covered, true);
    else
        m_Host.InvalidateOverlay(covered);
    m_Host.UpdateNow();
}

void CSketchViewController::ApplySelectDrag(CPoint device) {
    const CSObject* current = m_Sketch.CurrentObject();
    if (!current) return;
    if (m_ShowDebugInfo && !m_Doc.Network().MeshEdges().empty()) m_Host.InvalidateAll(true);
    // Requested once here for the old place and again at the end for the new one.
    InvalidateObject(current, true);
    const Mapping m = GetMapping();
    const CPoint down = m.DPtoLP(m_DownPoint);
    const CPoint up = m.DPtoLP(device);
    CSketchEditor& editor = m_Doc.Editor();
    if (m_pMovedStroke && m_Sketch.CurrentStroke()) {
        InvalidateStrokeRect(*m_Sketch.CurrentStroke(), true);
        InvalidateStrokeRect(*m_pMovedStroke, true);
        editor.MoveCurrentStroke(*m_pMovedStroke);
        m_pMovedStroke.reset();
    } else if (m_pPreview) {
        if (m_Rotated) {
            // The angle is measured again at the release point, so the last small step that the
            // preview passed over is still applied.
            const double angle = RotationAngle(device);
            const CRect r = current->m_Rect.NormalizedCopy();
            // Half the diagonal reaches every corner at any angle: a rectangle of 300 by 400 has a
            // diagonal of 500 and needs 250 around the centre. It is measured before the object is
            // turned.
            const int half = static_cast<int>(std::hypot(r.Width(), r.Height()) / 2.0);
            editor.TurnCurrentObject(angle, m_RotationCenter);
            InvalidateLogical(CRect(m_RotationCenter.x - half, m_RotationCenter.y - half,
                                    m_RotationCenter.x + half, m_RotationCenter.y + half),
                              true, 5);
            m_Rotated = 0;
            m_RotationCenter = NoPoint;
        } else {
            // The whole way from press to release is applied at once to the object, which has
            // stayed in place during the drag. The pan would cancel out in the difference and is
            // left out.
            editor.MoveCurrentObject(up - down);
        }
        m_pPreview.reset();
    } else {
        // Nothing left to move (the stroke went meanwhile): settled as it is.
        editor.MoveCurrentStroke(CStroke());
    }
    InvalidateObject(current, true);
    m_Host.UpdateNow();
}

// Brings the view back to rest after a release, whatever the release did. The press code sets
// flags such as m_Straight and m_ShiftPick but does not clear them, so one left over would change
// the meaning of the next press.
void CSketchViewController::CleanUpAfterButtonUp() {
    const CRect before = OverlayBounds();
    if (m_Doc.Editor().Mode() != ModeDigitize) m_pStroke.reset();
    // A preview still here was not applied, for instance because the release was skipped or no
    // object is current. It is dropped, and the object is repainted where it is.
    if (m_pMovedStroke || m_pPreview) {
        m_pMovedStroke.reset();
        m_pPreview.reset();
        m_Doc.ResetRepresentation();
        if (m_Sketch.CurrentObject()) InvalidateObject(m_Sketch.CurrentObject(), true);
    }
    m_RotationCenter = NoPoint;
    m_SkipButtonUp = 0;
    m_PanMode = 0;
    m_SelectStroke = 0;
    m_ShiftPick = 0;
    m_AffiliationPick = 0;
    m_BandActive = 0;
    m_LassoActive = 0;
    m_Straight = 0;
    m_RubberShown = false;
    m_StraightRect = CRect();
    m_ButtonDown = 0;
    m_ShiftFirst = 0;
    if (!before.IsRectEmpty()) m_Host.InvalidateOverlay(before);
    m_Doc.RefreshStatusLights();
    // Comes last, when m_ButtonDown is already 0: a loss of the mouse reported because of this
    // finds nothing to apply a second time.
    ReleaseViewCapture();
}

// ---- double click, right button, leaving ----

void CSketchViewController::OnLButtonDblClk(unsigned flags, CPoint point) {
    (void)flags;
    m_MousePoint = point;
    UpdateCursor();
    // The double click has its own effect, so the release that follows must not be taken as the
    // end of a drag.
    m_SkipButtonUp = 1;
    if (m_Doc.Editor().Mode() == ModeDigitize && m_pDigiStroke) {
        const CRect before = OverlayBounds();
        m_DigiRubberShown = false;
        OverlayChanged(before);
        // A local pen size is used so that asking for the stamp leaves m_PenSize unchanged.
        int penSize = 0;
        CTimeStamp stamp;
        GetPointStamp(penSize, stamp);
        EndDigitizing(GetMapping().DPtoLP(point) + m_PanLP, stamp);
        m_Doc.ResetRepresentation();
        m_Doc.RefreshStatusLights();
        m_Doc.NoteObjectsProcessed();
        m_Host.UpdateNow();
    }
    // Also drops a lone first corner, which has no stroke yet, and does so in every mode.
    ResetDigitizing();
    if (m_ViewMode == ViewSketch) m_Doc.Editor().SwapModes();
}

void CSketchViewController::OnRButtonDown(unsigned flags, CPoint point) {
    (void)flags;
    m_MousePoint = point;
    m_pHighlightObject = nullptr;
    if (m_DigiRubberShown) {
        const CRect before = OverlayBounds();
        m_DigiRubberShown = false;
        OverlayChanged(before);
    }
    m_Doc.FinishPendingAction();
    // The command to tick in the menu; it stays 0 in modes without an entry here, such as
    // Digitize.
    int checked = 0;
    switch (m_Doc.Editor().Mode()) {
    case ModeSelect:
        checked = CmdSelectMode;
        break;
    case ModeSketch:
        checked = CmdSketchMode;
        break;
    case ModeWrite:
        checked = CmdWriteMode;
        break;
    case ModeType:
        checked = CmdTypeMode;
        break;
    case ModeZoom:
        checked = CmdZoomMode;
        break;
    default:
        break;
    }
    const CPoint logical = GetMapping().DPtoLP(point) + m_PanLP;
    const CSObject* object = nullptr;
    const CStroke* stroke = nullptr;
    // Looks in the same order as a press in Select mode, so both buttons find the same object at
    // the same point.
    bool found = m_Sketch.FindNearestStroke(logical, object, stroke) && object;
    if (!found) found = m_Sketch.FindObjectInsideOutline(logical, object) && object;
    if (found) {
        // The object becomes current before the menu opens, and the repaint shows it as such by
        // then.
        m_Doc.Editor().MakeCurrent(object);
        m_Host.UpdateNow();
        // The info entry is asked for only with region and line objects.
        const bool info = object->m_Type == ObjRegion || object->m_Type == ObjLine;
        m_Host.ShowContextMenu(object->m_Type == ObjText ? ContextTextObject : ContextObject, point, checked,
                               info);
    } else {
        m_Host.ShowContextMenu(ContextNoObject, point, checked, false);
    }
}

void CSketchViewController::OnMouseLeave(unsigned flags, CPoint point) {
    const CSize client = m_Host.GetClientSize();
    // A leave reported while the pointer is still over the window (a grab
    // of the toolkit) changes nothing.
    if (point.x >= 0 && point.y >= 0 && point.x < client.cx && point.y < client.cy) return;
    // From here on the leave ends a drag in the same way as a move beyond the window's edge.
    m_MousePoint = point;
    ReleaseViewCapture();
    m_Host.FocusAnnotationBar();
    m_Active = 0;
    OnLButtonUp(flags, point);
}

void CSketchViewController::OnCaptureLost() {
    // The toolkit has taken the mouse already; end the drag as a button up
    // at the last point would.
    OnLButtonUp(0, m_MousePoint);
}
