/*
 * Turns keys, typed characters, pointer drags, timer ticks and command ids into changes of a
 * sketch view: its zoom and scroll position, the lasso, the selection, text typed onto an object,
 * and the display switches. State sits in the view and is read through GetMapping, so each step
 * converts between device and logical units itself and adds m_PanLP where objects are compared.
 * Drags work in pairs: BeginIntuitiveZoom prepares what IntuitiveZoom reads, and AddLassoPoint
 * fills what SelectInLasso evaluates and clears. Typing runs from OnKeyDown, which enters
 * ModeType, through OnChar and OnTimer to ReturnFromTyping, which restores the mode.
 */
#include "presentation/ViewCommands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>
#include <utility>

#include "document/Commands.h"
#include "document/DocumentViews.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "geometry/Geometry.h"
#include "geometry/PPoint.h"
#include "geometry/PointList.h"
#include "geometry/Stroke.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"

namespace {

constexpr int KeyBell = 7;

// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2. Negative positions therefore move up, not
// down, which ApplyZoom corrects for y.
int Trunc(double v) {
    return static_cast<int>(std::trunc(v));
}

// The first operand is widened before the subtraction, so far-apart coordinates cannot overflow an
// int.
double Distance(CPoint a, CPoint b) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

bool IsAlphaNumeric(int code) {
    // Zero and negative codes stop here, since a negative value cast to wint_t would not be a
    // valid argument for iswalnum.
    if (code <= 0) return false;
    return std::iswalnum(static_cast<wint_t>(code)) != 0;
}

bool IsPrintable(int code) {
    // The ASCII range adds space and punctuation; letters and digits beyond it depend on the
    // current locale through iswalnum.
    return IsAlphaNumeric(code) || (code >= 32 && code <= 126);
}

} // namespace

CViewCommands::CViewCommands(CPendrixDoc& doc, ISketchViewHost& host, IViewCommandHost& commandHost)
    : CSketchViewController(doc, host), m_Commands(commandHost) {}

CViewCommands::~CViewCommands() = default;

// ---- repaint requests ----

CRect CViewCommands::ToPaintDevice(const CRect& logical) {
    CRect r = GetPaintMapping().LPtoDP(logical);
    // Logical y grows upward and device y downward, so a mapped rectangle can come out with top
    // and bottom swapped; it is put in order before it is used for a repaint.
    r.NormalizeRect();
    return r;
}

CRect CViewCommands::ToDeviceNormalized(const CRect& logical) {
    CRect r = GetMapping().LPtoDP(logical);
    r.NormalizeRect();
    return r;
}

void CViewCommands::RepaintAll() {
    Host().InvalidateAll(true);
    Host().UpdateNow();
}

// ---- zoom and scrolling ----

void CViewCommands::ApplyZoom(double zoom, bool repaint) {
    // A zoom outside 0.1 to 4.0 is ignored, not clamped, and leaves the view untouched. Callers
    // that want the nearest allowed zoom have to clamp first, as OnFitSketch does.
    if (zoom < 0.1 || zoom > 4.0) return;
    // The centre and the ratio both belong to the old zoom, so they are taken before m_Zoom
    // changes.
    const CPoint c = GetViewCenter();
    const double r = zoom / m_Zoom;
    m_PrevZoom = m_Zoom;
    m_Zoom = zoom;
    const CSize client = Host().GetClientSize();
    // Scales the centre and steps back half a window, so the same spot stays in the middle. With
    // the centre at 400, a window 600 wide and a zoom from 1 to 2, r is 2 and x is (400 - 150) * 2
    // = 500.
    const int x = Trunc((c.x - client.cx / (2 * r)) * r);
    int y = Trunc((c.y - client.cy / (2 * r)) * r);
    if (y < 0) --y;
    if (x >= 0 && y >= 0) {
        // A scroll position cannot be negative, so whatever lies below zero is held in m_PanOffset
        // instead. A target of (-30, 20) gives the offset (-30, 0) and scrolls to (0, 20).
        m_Panned = 0;
        m_PanOffset = CPoint(0, 0);
    } else {
        m_Panned = 1;
        m_PanOffset = CPoint(std::min(x, 0), std::min(y, 0));
    }
    // The scroll range is set for the new zoom before the position is, and both happen with
    // updates locked so that the intermediate state is not drawn.
    m_Commands.LockUpdates(true);
    UpdateScrollSizes();
    Host().ScrollTo(CPoint(std::max(x, 0), std::max(y, 0)));
    m_Commands.LockUpdates(false);
    UpdatePanLP();
    if (repaint) RepaintAll();
    // Read last, since the scrolling above moves the origin.
    m_ViewportOrg = GetMapping().viewportOrg;
}

// The window's middle measured from the page's origin. Subtracting the viewport origin adds the
// distance scrolled, and the final 0.5 rounds: 801 pixels wide with an origin of -100 and no pan
// gives 400.5 + 100 + 0.5 = 501.
CPoint CViewCommands::GetViewCenter() {
    const CSize client = Host().GetClientSize();
    const CPoint org = GetMapping().viewportOrg;
    return {Trunc(client.cx * 0.5 - org.x + m_PanOffset.x + 0.5),
            Trunc(client.cy * 0.5 - org.y + m_PanOffset.y + 0.5)};
}

CPoint CViewCommands::GetClientCenter() const {
    const CSize client = Host().GetClientSize();
    return {Trunc((client.cx + 1) * 0.5), Trunc((client.cy + 1) * 0.5)};
}

void CViewCommands::UpdateScrollSizes() {
    const Mapping m = GetMapping();
    const CSize doc = m.LPtoDP(Sketch().DocSize());
    // The mapped height may be negative because the y axes run in opposite directions; a scroll
    // size has to be positive.
    m_Commands.SetScrollSize(CSize(std::abs(doc.cx), std::abs(doc.cy)));
    const CSize client = Host().GetClientSize();
    // The two limits have opposite signs: with an extent of 1500 and a client size of 600 in both
    // directions this stores 900 and -900. PanView negates the vertical one, so a change here has
    // to be made there too.
    m_ScrollLimit = CSize(m.viewportExt.cx - client.cx, client.cy - m.viewportExt.cy);
}

// Measures the drag from the corner opposite the quarter of the window that was pressed, so moving
// toward that corner zooms out and moving away zooms in. The corner number is what IntuitiveZoom
// uses to find the same corner again.
void CViewCommands::BeginIntuitiveZoom() {
    const CPoint device = m_DownPoint;
    const CSize client = Host().GetClientSize();
    const int R = client.cx;
    const int B = client.cy;
    const int halfR = R / 2;
    const int halfB = B / 2;
    CPoint corner;
    if (device.x < halfR && device.y < halfB) {
        m_ZoomCorner = 1;
        corner = {R, B};
    } else if (device.x < halfR) {
        m_ZoomCorner = 4;
        corner = {R, 0};
    } else if (device.y < halfB) {
        m_ZoomCorner = 2;
        corner = {0, B};
    } else {
        m_ZoomCorner = 3;
        corner = {0, 0};
    }
    const double d0 = Distance(device, corner);
    m_ZoomStartDist = d0;
    const int D = Trunc(std::sqrt(double(R) * R + double(B) * B));
    const double s = GetSettings().m_ZoomSensitivity;
    // Sets the distances at which the zoom reaches its ends, each half the sensitivity times the
    // window's diagonal away from the start. For 800 by 600 the diagonal is 1000; a press at (200,
    // 150) lies 750 from the far corner, and a sensitivity of 0.5 gives 1000 and 500.
    m_ZoomFarDist = Trunc(D * s * 0.5 + d0);
    m_ZoomNearDist = Trunc(d0 - D * s * 0.5);
}

void CViewCommands::IntuitiveZoom(CPoint device) {
    UpdateCursor();
    const CSize client = Host().GetClientSize();
    double d = 0.0;
    switch (m_ZoomCorner) {
    case 1:
        d = Distance(device, {client.cx, client.cy});
        break;
    case 2:
        d = Distance(device, {0, client.cy});
        break;
    case 3:
        d = Distance(device, {0, 0});
        break;
    case 4:
        d = Distance(device, {client.cx, 0});
        break;
    default:
        break;
    }
    const double d0 = m_ZoomStartDist;
    double z = m_Zoom;
    // Two linear ramps: down toward 0.1 as the pointer nears the corner, up toward 4.0 as it
    // leaves. The factors 0.9 and 3.0 span exactly the way from a zoom of 1.0 to those ends. With
    // a start of 750 and ends at 500 and 1000, a zoom of 1.0 becomes 0.55 at 625 and 2.5 at 875.
    if (d <= d0) {
        if (d <= m_ZoomNearDist)
            z = 0.1;
        else if (d0 != m_ZoomNearDist) // a sensitivity of 0 leaves no ramp to divide by
            z = z - 0.9 * (d0 - d) / (d0 - m_ZoomNearDist);
    } else {
        if (d >= m_ZoomFarDist)
            z = 4.0;
        else if (m_ZoomFarDist != d0)
            z = z + 3.0 * (d - d0) / (m_ZoomFarDist - d0);
    }
    // Changes of 0.01 or less are skipped, which spares a repaint for every tiny pointer movement.
    if (std::fabs(m_LastIntuitiveZoom - z) > 0.01) {
        m_LastIntuitiveZoom = z;
        SetZoomFactor(z);
        Host().UpdateNow();
    }
}

void CViewCommands::PanView(CPoint device) {
    UpdateCursor();
    const Mapping m = GetMapping();
    m_ViewportOrg = m.viewportOrg;
    // m_StartPoint includes the pan, which the mapping does not know, so the pan is taken off
    // before converting.
    const CPoint start = m.LPtoDP(m_StartPoint - CSize(m_PanLP.x, m_PanLP.y));
    const int dx = start.x - device.x;
    const int dy = start.y - device.y;
    // Scrolls by the distance between the grabbed point and the pointer. With an origin of -100,
    // the point at 300 and the pointer at 250, the target is 50 + 100 = 150. The inner limits keep
    // it between 0 and the scroll limit; the outer one gives 0 when the page is smaller than the
    // window and the limit is negative.
    Host().ScrollTo(CPoint(std::max(std::min(m_ScrollLimit.cx, std::max(dx - m_ViewportOrg.x, 0)), 0),
                           std::max(std::min(-m_ScrollLimit.cy, std::max(dy - m_ViewportOrg.y, 0)), 0)));
}

// ---- lasso and selection ----

void CViewCommands::AddLassoPoint(CPoint device) {
    // The first point also starts the dashes and resets the running length, so emptying m_Lasso is
    // all it takes to begin a new lasso.
    if (m_Lasso.empty()) {
        m_Lasso.assign(1, device);
        m_LassoDashes.assign(1, device);
        m_LassoLength = 0.0;
        m_DashCount = 1;
        return;
    }
    const CPoint last = m_Lasso.back();
    const double b = Distance(device, last);
    const double g = m_LassoLength + b;
    const double dash = GetSettings().DashLength;
    double e = m_DashCount * dash;
    // A point that does not reach the next dash is dropped and the length stays as it was; the
    // next call measures from the last point kept.
    if (e > g) return;
    // A dash length that is not positive would never leave the loop.
    if (dash <= 0.0 || b <= 0.0) {
        m_Lasso.push_back(device);
        m_LassoLength = g;
        return;
    }
    while (e <= g) {
        // Places each dash at its share of the new segment. With 8 units covered, a segment of 10
        // and dashes every 5, the dashes at 10 and 15 fall at 0.2 and 0.7 of the segment; the one
        // at 20 waits for a later point.
        const double f = (e - m_LassoLength) / b;
        m_LassoDashes.emplace_back(Trunc(last.x + f * (device.x - last.x)),
                                   Trunc(last.y + f * (device.y - last.y)));
        ++m_DashCount;
        e = m_DashCount * dash;
    }
    m_Lasso.push_back(device);
    m_LassoLength = g;
}

void CViewCommands::SetRectLasso(int x1, int y1, int x2, int y2) {
    m_Lasso.clear();
    AddLassoPoint({x1, y1});
    AddLassoPoint({x2, y1});
    AddLassoPoint({x2, y2});
    AddLassoPoint({x1, y2});
    // The first corner comes again to close the outline.
    AddLassoPoint({x1, y1});
}

void CViewCommands::ExtendLassoRect(CPoint device) {
    // Grows the rectangle and never shrinks it, so it has to be set to the starting point before a
    // new lasso. It stays in device units until EvaluateLasso converts a copy.
    CRect& r = m_LassoRect;
    r.left = std::min(r.left, device.x);
    r.top = std::min(r.top, device.y);
    r.right = std::max(r.right, device.x);
    r.bottom = std::max(r.bottom, device.y);
}

// Converts the points in place, so it may run once per lasso: a second call would treat logical
// points as device points. SelectInLasso clears the list afterwards.
bool CViewCommands::LassoToLP() {
    if (m_Lasso.empty()) {
        ShowMessage("Error in: CPendrixView::LassoToLP(CDC* pDC)\nLasso is empty!");
        return false;
    }
    const Mapping m = GetMapping();
    // Objects lie in logical units with the pan included.
    for (CPoint& p : m_Lasso)
        p = m.DPtoLP(p) + CSize(m_PanLP.x, m_PanLP.y);
    return true;
}

int CViewCommands::SelectInRectangle() {
    // A band dragged up or to the left has its sides swapped and would count as empty, so it is
    // put in order before the test.
    m_BandRect.NormalizeRect();
    if (m_BandRect.IsRectEmpty()) return 0;
    CRect band = GetMapping().DPtoLP(m_BandRect);
    band.OffsetRect(m_PanLP);
    band.NormalizeRect();
    Doc().Editor().SelectInRectangle(band);
    return 1;
}

int CViewCommands::SelectInLasso() {
    // The old selection goes first, whatever the lasso turns out to hold, so a lasso too short to
    // evaluate still deselects.
    Doc().Editor().Deselect();
    const int result = EvaluateLasso();
    m_Lasso.clear();
    m_LassoDashes.clear();
    return result;
}

int CViewCommands::EvaluateLasso() {
    // Five points or fewer are taken as no lasso, and nothing is selected.
    if (m_Lasso.size() <= 5) return 0;
    CRect lassoRect = GetMapping().DPtoLP(m_LassoRect);
    lassoRect.OffsetRect(m_PanLP);
    lassoRect.NormalizeRect();
    if (!LassoToLP()) return 0;
    std::vector<PtArray> polygon;
    // Copied after LassoToLP, so the polygon is in the same logical units as lassoRect.
    CPointList points(m_Lasso.begin(), m_Lasso.end());
    if (!ListInArray(points, polygon, true)) {
        ShowMessage("Error in: CStroke::IsInsidePolygon(CList<CPoint, CPoint&>* pPointList)");
        return 0;
    }
    Doc().Editor().SelectInLasso(lassoRect, polygon);
    return 1;
}

// ---- keyboard and typing ----

void CViewCommands::OnKeyDown(int key, bool scanned) {
    CPendrixDoc& doc = Doc();
    // Remembered for OnKeyUp, where the deletion happens. Shift is accumulated, so a repeated key
    // press without Shift does not cancel an earlier one with it.
    if (key == ViewKeyDelete) {
        m_DeletePressed = 1;
        m_DeleteWithShift |= doc.Editor().ShiftDown();
    }
    // Control leaves before the pending action is finished, before the highlight is cleared and
    // before the mode logic, so pressing it alone does not end what the user is doing.
    if (key == ViewKeyControl) {
        ReleaseViewCapture();
        m_CtrlDown = 1;
        return;
    }
    m_pHighlightObject = nullptr;
    if (m_Active) {
        if (key == ViewKeyApps) {
            OnRButtonDown(0, m_MousePoint);
            return;
        }
        if (key == ViewKeyDelete && doc.Editor().Mode() == ModeType) {
            OnChar(ViewKeyBack);
            return;
        }
        if (key == ViewKeyTab && Sketch().CurrentObject() && m_ViewMode == ViewSketch) {
            doc.Editor().StepCurrentObject(doc.Editor().ShiftDown());
            RepaintAll();
            return;
        }
        // A letter or digit pressed in another mode starts typing, unless a stroke is being drawn
        // or the current object is itself a text. The previous mode is saved before PushMode so
        // that ReturnFromTyping can hand it back.
        if (doc.Editor().Mode() != ModeType && IsAlphaNumeric(key) && !m_pStroke && scanned &&
            (!Sketch().CurrentObject() || Sketch().CurrentObject()->m_Type != ObjText)) {
            m_SavedPrevMode = doc.Editor().PrevMode();
            doc.Editor().PushMode(ModeType);
        }
        // A stroke being digitized runs over many separate inputs, so a key press must not finish
        // it.
        if (!(doc.Editor().Mode() == ModeDigitize && m_pDigiStroke)) doc.FinishPendingAction();
        if (doc.Editor().Mode() == ModeZoom) {
            m_PanMode = key == ViewKeyShift ? 1 : 0;
        } else if (doc.Editor().Mode() == ModeSelect && !m_pMovedStroke && !m_pPreview && !m_BandActive &&
                   !m_LassoActive) {
            // Shift pressed before the mouse button is marked here and blocks the stroke selection
            // below until a key is released. Shift pressed while the button is down switches that
            // selection on.
            if (key == ViewKeyShift && !m_ButtonDown) m_ShiftFirst = 1;
            if (!m_ShiftFirst) {
                if (key == ViewKeyShift && m_ButtonDown) {
                    m_SelectStroke = 1;
                    m_ShiftPick = 1;
                } else if (key != ViewKeyShift) {
                    m_SelectStroke = 0;
                }
            }
        }
        UpdateCursor();
    }
    // Set last, so the tests above see Shift as it was before this key. It is recorded for an
    // inactive view too.
    if (key == ViewKeyShift) doc.Editor().SetShiftDown(true);
}

void CViewCommands::OnKeyUp(int key) {
    CPendrixDoc& doc = Doc();
    m_CtrlDown = 0;
    // Only a press of Delete the view took deletes: one the key table or a
    // menu took has done its command already. Shift counts as the keys came
    // (held at the press or at the release), not as the keyboard is by the
    // time the release is handled.
    const bool deletePressed = key == ViewKeyDelete && m_DeletePressed;
    const bool deleteWithShift = key == ViewKeyDelete && (m_DeleteWithShift || doc.Editor().ShiftDown());
    // Cleared before the check for an active view, so a press does not linger and delete something
    // at a later release.
    if (key == ViewKeyDelete) m_DeletePressed = m_DeleteWithShift = 0;
    Host().SetFocus();
    if (!m_Active) return;
    if (doc.Editor().Mode() == ModeSelect) {
        if (key == ViewKeyShift && !m_pMovedStroke && !m_pPreview) m_SelectStroke = 0;
        // Any key release in this mode ends the block that OnKeyDown sets for Shift pressed first.
        m_ShiftFirst = 0;
    } else if (doc.Editor().Mode() == ModeZoom && key == ViewKeyShift) {
        m_PanMode = 0;
        doc.Editor().SetShiftDown(false);
        UpdateCursor();
        return;
    }
    if (deletePressed && (Sketch().CurrentStroke() || Sketch().CurrentObject())) {
        // Has to come before OnDeleteButton, which runs the deletion.
        if (deleteWithShift) doc.Editor().SetDeleteWholeSketch(true);
        doc.OnDeleteButton();
        UpdateCursor();
        return;
    }
    if (key == ViewKeyShift) doc.Editor().SetShiftDown(false);
    UpdateCursor();
}

void CViewCommands::ReturnFromTyping() {
    CPendrixDoc& doc = Doc();
    doc.Editor().PopMode(m_SavedPrevMode);
    HideCaret();
}

void CViewCommands::HideCaret() {
    m_Commands.KillTimer(CaretTimerId);
    m_CaretTimerRunning = false;
    // The block needs a repaint when it was left inverted; otherwise there is nothing to remove.
    // Repeated calls do no harm.
    if (!m_CaretInverted) return;
    m_CaretInverted = false;
    Host().Invalidate(ToDeviceNormalized(CaretBlockRect()), true);
}

void CViewCommands::LayoutTypedText() {
    const Mapping m = GetMapping();
    const CSize text = m_Commands.GetTextExtent(m_TypingFont, Doc().Editor().TypedText(), m);
    const CSize caret = m_Commands.GetTextExtent(m_TypingFont, "_", m);
    const int cx = text.cx, cy = text.cy, cw = caret.cx, ch = caret.cy;
    m_CaretSize = CSize(cw, ch);
    // Centres the text in the window and keeps its upper left corner; half the height is added
    // because logical y grows upward. For a text of 100 by 20 around (500, -300) the corner is
    // (450, -290), and m_CaretPos lands at x 555.
    m_TypedTextPos = m.DPtoLP(GetClientCenter()) + CSize(-cx / 2, cy / 2);
    const int x = m_TypedTextPos.x, y = m_TypedTextPos.y;
    m_TypedTextRect = CRect(x - 2 * cw, y, x + 2 * cw + cx, y - cy);
    m_CaretPos = CPoint(x + cx + 5, y);
    m_CaretRect = CRect(x + cx + 10, y - ch, x + cx + 10 + cw, y - cy - ch);
    // From here the two rectangles are in device units while m_TypedTextPos and m_CaretPos stay
    // logical. That is why CaretBlockRect is converted at each use and these rectangles are not.
    m_TypedTextRect = ToDeviceNormalized(m_TypedTextRect);
    m_CaretRect = ToDeviceNormalized(m_CaretRect);
}

void CViewCommands::OnChar(int code) {
    CPendrixDoc& doc = Doc();
    if (doc.Editor().Mode() != ModeType || m_ViewMode != ViewSketch) return;
    const CSObject* current = Sketch().CurrentObject();
    if (code == ViewKeyReturn && current) {
        const Mapping m = GetMapping();
        const CSize extent = m_Commands.GetTextExtent(m_TypingFont, doc.Editor().TypedText() + "_", m);
        const CPoint centre = m.DPtoLP(GetClientCenter());
        const CPoint pos(centre.x - extent.cx / 2, centre.y + extent.cy / 2);
        m_TypedTextPos = pos;
        // The text and its caret as last laid out, and the block the text
        // and caret cover now.
        CRect cover = ToDeviceNormalized(CRect(pos.x, pos.y, pos.x + extent.cx, pos.y - extent.cy));
        cover |= m_TypedTextRect;
        cover |= m_CaretRect;
        cover |= ToDeviceNormalized(CaretBlockRect());
        // Requested before ApplyTypedText and HideCaret, while the old layout is still known, so
        // the repaint covers the text's former place.
        Host().Invalidate(cover, true);
        doc.Editor().ApplyTypedText();
        m_Commands.InvalidateAnnotationLabel(current);
        HideCaret();
        Host().UpdateNow();
        ReturnFromTyping();
        return;
    }
    if (code == ViewKeyEscape && current) {
        Host().Invalidate(m_TypedTextRect | m_CaretRect, true);
        doc.Editor().ClearTypedText();
        ReturnFromTyping();
        return;
    }
    // Without an object there is nothing for the text to belong to, so the keyboard focus moves to
    // the annotation bar.
    if (!current) {
        Host().FocusAnnotationBar();
        return;
    }
    if (code != ViewKeyBack && code != KeyBell && IsPrintable(code)) {
        const bool wasEmpty = doc.Editor().TypedText().empty();
        doc.Editor().TypeCharacter(code);
        // The timer starts with the first character, and again if HideCaret stopped it while text
        // remained.
        if (wasEmpty || !m_CaretTimerRunning) {
            m_Commands.StartTimer(CaretTimerId, CaretTimerPeriodMs);
            m_CaretTimerRunning = true;
        }
    } else if (code == ViewKeyBack && !doc.Editor().TypedText().empty()) {
        // The old rectangle is repainted as well, because the shorter text is laid out in a
        // narrower one that would leave the outer edges uncovered.
        Host().Invalidate(m_TypedTextRect, true);
        doc.Editor().EraseTypedCharacter();
    }
    LayoutTypedText();
    Host().Invalidate(m_TypedTextRect, true);
    Host().UpdateNow();
}

void CViewCommands::FinishTyping() {
    // These are the conditions under which OnChar accepts Return, so the text is applied exactly
    // as if the user had pressed it. Otherwise the base class finishes and the caret is removed
    // here.
    if (Doc().Editor().Mode() == ModeType && Sketch().CurrentObject() && m_ViewMode == ViewSketch)
        OnChar(ViewKeyReturn);
    else {
        CSketchViewController::FinishTyping();
        HideCaret();
    }
}

// In logical units and without the pan. The block reaches one caret height down from m_CaretPos,
// which lies level with the top of the text.
CRect CViewCommands::CaretBlockRect() const {
    return CRect(m_CaretPos.x, m_CaretPos.y - m_CaretSize.cy, m_CaretPos.x + m_CaretSize.cx, m_CaretPos.y);
}

void CViewCommands::OnTimer() {
    // No text to type into, or another mode chosen: no caret either.
    if (Doc().Editor().TypedText().empty() || Doc().Editor().Mode() != ModeType) {
        HideCaret();
        return;
    }
    // Each tick flips the caret, so a full blink takes two timer periods.
    m_CaretInverted = !m_CaretInverted;
    ++m_CaretBlinks;
    Host().Invalidate(ToDeviceNormalized(CaretBlockRect()), false);
    Host().Invalidate(m_CaretRect, true);
    Host().UpdateNow();
}

// ---- commands ----

bool CViewCommands::RunCommand(int id) {
    switch (id) {
    case CmdZoomDialog:
        OnZoomDialog();
        return true;
    case CmdCenterSketch:
        OnCenterSketch();
        return true;
    case CmdAnalyzeSelected:
        Doc().OnDisplayInfo();
        return true;
    case CmdFitSketch:
    case CmdFitSketchKey:
        OnFitSketch();
        return true;
    case ViewCmdRedrawSketch:
        OnRedrawSketch();
        return true;
    case CmdConfigureView:
        OnConfigureView();
        return true;
    case CmdFormalView:
        Doc().SetViewMode(ViewFormal);
        return true;
    case CmdSketchView:
        Doc().SetViewMode(ViewSketch);
        return true;
    case CmdInterpretedView:
        Doc().SetViewMode(ViewInterpreted);
        return true;
    case CmdNextLinePart:
        OnNextLinePart();
        return true;
    case CmdNextRegionPart:
        OnNextRegionPart();
        return true;
    case CmdToggleHighlight:
        OnToggleHighlight();
        return true;
    default:
        return ToggleSwitch(id);
    }
}

// An empty result means the view has no say in that command's state; it is not the same as
// disabled.
std::optional<CommandUi> CViewCommands::GetCommandState(int id) const {
    switch (id) {
    case CmdShowHideText:
        return CommandUi{Sketch().CurrentObject() != nullptr || Sketch().GetObjectCount() > 0,
                         m_ShowText != 0};
    case CmdAnalyzeSelected:
        return CommandUi{Sketch().CurrentObject() != nullptr, false};
    default:
        return std::nullopt;
    }
}

bool CViewCommands::ToggleSwitch(int id) {
    CSketchViewState& s = *this;
    // Showing an analysis layer switches the analysis display on with it;
    // hiding it leaves the analysis display as it is.
    auto layer = [&s](int& flag) {
        flag = !flag;
        if (flag) s.m_ShowDebugInfo = 1;
    };
    switch (id) {
    case CmdShowHideText:
        s.m_ShowText = !s.m_ShowText;
        break;
    case CmdToggleInnerParts:
        layer(s.m_ShowInnerParts);
        break;
    case ViewCmdToggleStrokes:
        s.m_ShowStrokes = !s.m_ShowStrokes;
        break;
    case CmdToggleAnnotations:
        s.m_ShowAnnotations = !s.m_ShowAnnotations;
        break;
    case CmdToggleLines:
        layer(s.m_ShowOutlineLines);
        break;
    case CmdToggleRegions:
        layer(s.m_ShowOutlineRegions);
        break;
    case CmdToggleSegments:
        layer(s.m_ShowSegments);
        break;
    case CmdToggleKernels:
        layer(s.m_ShowKernels);
        break;
    case CmdToggleAnalysis:
        s.m_ShowDebugInfo = !s.m_ShowDebugInfo;
        break;
    case CmdToggleObjectGeometry:
        // Both layers go off when both are on; any other combination turns both on. With lines
        // shown and regions hidden, the first use therefore adds the regions.
        if (s.m_ShowOutlineLines && s.m_ShowOutlineRegions) {
            s.m_ShowOutlineLines = 0;
            s.m_ShowOutlineRegions = 0;
        } else {
            s.m_ShowOutlineLines = 1;
            s.m_ShowOutlineRegions = 1;
            s.m_ShowDebugInfo = 1;
        }
        break;
    default:
        return false;
    }
    RepaintAll();
    return true;
}

void CViewCommands::OnZoomDialog() {
    if (Doc().m_pBackgroundImage) return;
    // Preset to the current zoom, so without an active view the same zoom is simply set again.
    double percent = m_Zoom * 100.0;
    if (IDocumentViews* v = Doc().GetActiveView()) v->AskScalePercent(m_Zoom, percent);
    SetZoomFactor(percent * 0.01);
    Host().UpdateNow();
}

namespace {
// The largest zoom that SetZoomFactor takes.
constexpr double MaxFitZoom = 4.0;
} // namespace

void CViewCommands::OnFitSketch() {
    if (Doc().m_pBackgroundImage) return;
    const double redu = GetSettings().m_ViewReduFact;
    const CRect& extent = Sketch().Extent();
    const CSize client = Host().GetClientSize();
    CRect clientLP = GetMapping().DPtoLP(CRect(0, 0, client.cx, client.cy));
    double cw = clientLP.Width();
    double ch = clientLP.top - clientLP.bottom;
    bool tooSmall = false;
    if (redu != 0.0) {
        // The sketch size is divided by the share of the window it may fill, and the direction
        // with the larger ratio decides. With 1000 by 800 visible at zoom 1, a sketch of 400 by
        // 200 and a share of 0.8, W is 500 and H 250; the ratios are 0.5 and 0.3125, so the zoom
        // becomes 1000 / 500 = 2.
        const double W = Trunc((extent.right - extent.left) / redu);
        const double H = Trunc((extent.bottom - extent.top) / redu);
        // An empty or one-dimensional sketch, or a client area of no size,
        // leaves nothing to divide by in that direction: the zoom stays.
        const double ratioH = ch != 0.0 ? H / ch : 0.0;
        const double ratioW = cw != 0.0 ? W / cw : 0.0;
        // A sketch too small to be fitted (a stroke or two) is enlarged as
        // far as the zoom goes and put in the middle of the window, rather
        // than left as it was in a corner.
        const auto fit = [this, &tooSmall](double zoom) {
            tooSmall = zoom > MaxFitZoom;
            SetZoomFactor(std::min(zoom, MaxFitZoom));
        };
        if (ratioH > ratioW) {
            if (H != 0.0) fit(ch * m_Zoom / H);
        } else if (W != 0.0) {
            fit(cw * m_Zoom / W);
        }
    }
    // The fit is reached by scrolling alone, so an earlier pan is dropped before the positions are
    // worked out.
    m_Panned = 0;
    UpdatePanLP();
    // Read again because the zoom has changed the mapping; clientLP, cw and ch are recomputed for
    // the same reason.
    const Mapping m = GetMapping();
    // The sketch's near corner on the page in device units. Vertically it is the extent's bottom,
    // the largest y, with its sign turned because device y runs downward.
    const int sx = Trunc(double(m.viewportExt.cx) / Sketch().DocSize().cx * extent.left);
    const int sy = Trunc(double(m.viewportExt.cy) / Sketch().DocSize().cy * -double(extent.bottom));
    clientLP = m.DPtoLP(CRect(0, 0, client.cx, client.cy));
    cw = clientLP.Width();
    ch = clientLP.top - clientLP.bottom;
    // Steps back by a tenth of the unused share as a margin: a visible width of 500 with a factor
    // of 0.5 gives 25.
    CPoint to(sx + Trunc(cw * (1 - redu) * -0.1), sy + Trunc(ch * (1 - redu) * -0.1));
    // The margin is a share of the client area in logical units, so at a
    // small zoom it grows past the room the fitted sketch leaves and would
    // push its far side out of the window: the scroll then goes no further
    // back than keeps that side in, nor past the near side.
    const CSize far = m.LPtoDP(CPoint(extent.right, extent.top)) - m.viewportOrg;
    to.x = std::max(to.x, std::min(far.cx - client.cx, sx));
    to.y = std::max(to.y, std::min(far.cy - client.cy, sy));
    if (tooSmall) {
        const CSize size = m.LPtoDP(CPoint(extent.right, extent.top)) - m.LPtoDP(CPoint(extent.left, extent.bottom));
        // Puts the sketch's middle on the window's middle. With sx 300, a size of 40 and a window
        // 800 wide this is -80, which the limit below turns into 0, so a sketch near the page's
        // edge stays off centre.
        to = CPoint(sx + size.cx / 2 - client.cx / 2, sy + size.cy / 2 - client.cy / 2);
    }
    Host().ScrollTo(CPoint(std::max(to.x, 0), std::max(to.y, 0)));
    m_ViewportOrg = GetMapping().viewportOrg;
    RepaintAll();
}

// Tells the caller whether a fit was made; a background image rules it out.
bool CViewCommands::FitSketch() {
    if (Doc().m_pBackgroundImage) return false;
    OnFitSketch();
    return true;
}

void CViewCommands::OnCenterSketch() {
    CenterSketch();
    Host().InvalidateAll(true);
}

void CViewCommands::OnRedrawSketch() {
    Host().InvalidateAll(true);
}

namespace {
// The next place in a list of count parts: none starts at the first, the
// last is followed by none.
int NextPart(int position, int count) {
    if (count <= 0) return -1;
    if (position < 0) return 0;
    // With three parts the calls run -1, 0, 1, 2 and back to -1. A position left from an object
    // with more parts also ends at -1, so it does not index past the list.
    return position + 1 < count ? position + 1 : -1;
}
} // namespace

void CViewCommands::OnNextLinePart() {
    const CSObject* current = Sketch().CurrentObject();
    if (!current) return;
    m_LinePartPos = NextPart(m_LinePartPos, static_cast<int>(current->m_OutlineLines.size()));
    Host().Invalidate(ToPaintDevice(current->m_Rect), true);
    Host().UpdateNow();
}

void CViewCommands::OnNextRegionPart() {
    const CSObject* current = Sketch().CurrentObject();
    if (!current) return;
    m_RegionPartPos = NextPart(m_RegionPartPos, static_cast<int>(current->m_Regions.size()));
    Host().Invalidate(ToPaintDevice(current->m_Rect), true);
    Host().UpdateNow();
}

void CViewCommands::OnToggleHighlight() {
    CPendrixApp& app = GetPendrixApp();
    app.Settings().HighlightObjects = !app.Settings().HighlightObjects;
    // The setting is shared by the whole program, but when the highlighted object is known,
    // repainting its rectangle is enough for this view.
    if (m_pHighlightObject)
        Host().Invalidate(ToPaintDevice(m_pHighlightObject->m_Rect), true);
    else
        Host().InvalidateAll(true);
    Host().UpdateNow();
}

void CViewCommands::OnConfigureView() {
    // The views' dialog puts each change into the view as the user clicks
    // and sets the background image's setting itself.
    ViewDisplayFlags switches = GetSwitches();
    // The dialog works on a copy, which is stored when ConfigureView returns true.
    if (IDocumentViews* v = Doc().GetActiveView(); v && v->ConfigureView(switches)) SetSwitches(switches);
}

namespace {
// Each display switch of the view beside its place in View Configuration.
constexpr std::pair<int CSketchViewState::*, int ViewDisplayFlags::*> DisplaySwitches[] = {
    {&CSketchViewState::m_ShowText, &ViewDisplayFlags::m_ShowText},
    {&CSketchViewState::m_ShowInnerParts, &ViewDisplayFlags::m_ShowInnerParts},
    {&CSketchViewState::m_ShowObjectInfo, &ViewDisplayFlags::m_ShowObjectInfo},
    {&CSketchViewState::m_ShowDebugInfo, &ViewDisplayFlags::m_ShowDebugInfo},
    {&CSketchViewState::m_ShowSegments, &ViewDisplayFlags::m_ShowSegments},
    {&CSketchViewState::m_ShowOutlineLines, &ViewDisplayFlags::m_ShowOutlineLines},
    {&CSketchViewState::m_ShowOutlineRegions, &ViewDisplayFlags::m_ShowOutlineRegions},
    {&CSketchViewState::m_ShowStrokes, &ViewDisplayFlags::m_ShowStrokes},
    {&CSketchViewState::m_ShowAnnotations, &ViewDisplayFlags::m_ShowAnnotations},
    {&CSketchViewState::m_ShowKernels, &ViewDisplayFlags::m_ShowKernels},
    {&CSketchViewState::m_ShowVoronoi, &ViewDisplayFlags::m_ShowVoronoi},
    {&CSketchViewState::m_ShowBuffers, &ViewDisplayFlags::m_ShowBuffers},
};
} // namespace

// Reads through the same table that SetSwitches writes through, so a new switch needs one row
// there; without it the switch would be carried in neither direction.
ViewDisplayFlags CViewCommands::GetSwitches() const {
    ViewDisplayFlags s;
    for (const auto& [view, flags] : DisplaySwitches)
        s.*flags = this->*view;
    return s;
}

void CViewCommands::SetSwitches(const ViewDisplayFlags& s) {
    for (const auto& [view, flags] : DisplaySwitches)
        this->*view = s.*flags;
}
