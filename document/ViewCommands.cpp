/*
 * Carries out what a sketch view does on input: zooming, scrolling, clipping new strokes to the
 * sheet, selecting, typing a text, digitizing a polygon and running the view commands. Sketch data
 * and the selection are kept in the document, while the host supplies scrolling, repainting,
 * timers and the cursor. Points come in three kinds: device pixels, logical units without the pan,
 * and logical units with the pan included, in which the objects are stored. GetPreparedMapping
 * converts between the first two, and m_PanLP is the step to the third, which GetPaintMapping has
 * built in. After a change of m_Zoom or m_PanOffset, UpdatePanLP has to run before anything relies
 * on m_PanLP.
 */
#include "document/ViewCommands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>

#include "document/Commands.h"
#include "document/DocumentViews.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/Geometry.h"
#include "geometry/PPoint.h"
#include "geometry/PointList.h"
#include "geometry/Stroke.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"

namespace {

constexpr int KeyBell = 7;

// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2. Callers that want a positive value rounded
// add 0.5 first.
int Trunc(double v) {
    return static_cast<int>(std::trunc(v));
}

// Widening to double before the subtraction keeps coordinates of opposite sign from overflowing an
// int.
double Distance(CPoint a, CPoint b) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// The crossing of segment a-b with the border of rect nearest to near.
CPoint BorderCrossing(CPoint a, CPoint b, const CRect& rect, CPoint near) {
    // A long segment can cross the border twice, so there is room for two hits and near decides
    // between them.
    std::array<CPoint, 2> hits;
    const int n = GetRectIntersection(a, b, rect, hits);
    if (n == 0) {
        // The segment only touches the border where it lies on it: keep the
        // point clamped onto the area.
        const CRect r = rect.NormalizedCopy();
        // std::clamp needs its lower bound first, and the caller's rectangle has its top above its
        // bottom in a system where y grows upward, hence the normalized copy.
        return {std::clamp(b.x, r.left, r.right), std::clamp(b.y, r.top, r.bottom)};
    }
    if (n == 1) return hits[0];
    // On a tie the first hit wins.
    return Distance(hits[0], near) <= Distance(hits[1], near) ? hits[0] : hits[1];
}

// Appends a character code to UTF-8 text.
void AppendUtf8(std::string& text, int code) {
    // Writes one to four bytes, depending on the size of the code: the lead byte carries the
    // highest bits and each following byte six more. Code 0xE9 takes the second branch: 0xE9 >> 6
    // is 3, giving 0xC3, and the low six bits 0x29 give 0xA9.
    const auto c = static_cast<unsigned>(code);
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Removes the last character (not just its last byte) of UTF-8 text.
void RemoveLastUtf8(std::string& text) {
    // Bytes of the form 10xxxxxx continue a character, so popping goes on until a byte of another
    // form has gone too. For 0xC3 0xA9 the first pass drops 0xA9 and the second drops 0xC3 and
    // returns. Empty text is left as it is.
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) return;
    }
}

// Which codes above ASCII count as letters depends on the C locale in force. Zero and negative
// codes are turned away before the cast, which would make a negative one a huge wide character.
bool IsAlphaNumeric(int code) {
    if (code <= 0) return false;
    return std::iswalnum(static_cast<wint_t>(code)) != 0;
}

// Adds the space and the ASCII punctuation to the letters and digits, so that control codes such
// as Return or Escape do not end up in the typed text.
bool IsPrintable(int code) {
    return IsAlphaNumeric(code) || (code >= 32 && code <= 126);
}

} // namespace

CViewCommands::CViewCommands(CPendrixDoc& doc, IViewCommandHost& host)
    : m_DigiPenSize(GetPendrixApp().m_DigiPenSize), m_Doc(doc), m_Host(host) {}

CViewCommands::~CViewCommands() = default;

// ---- mapping ----

CSize CViewCommands::GetViewportExtent() const {
    // The size of the whole sheet in pixels at the current zoom, with the height negative. Pixels
    // per centimetre are cut to a whole number first, and 100 logical units make a centimetre: at
    // 96 pixels per inch that is 37, so a sheet 2000 units wide at zoom 1 gets 37 * 2000 * 0.01 =
    // 740 pixels.
    const CSize ppi = m_Host.GetPixelsPerInch();
    const int ppcmX = Trunc(ppi.cx / 2.54);
    const int ppcmY = Trunc(ppi.cy / 2.54);
    return {Trunc(ppcmX * double(m_Doc.m_DocSize.cx) * m_Zoom * 0.01 + 0.5),
            Trunc(ppcmY * -double(m_Doc.m_DocSize.cy) * m_Zoom * 0.01 + 0.5)};
}

// The window height is negative and the viewport height positive, so logical y grows upward: the
// sheet runs from y = 0 at its top edge down to -m_DocSize.cy. The viewport origin is the negated
// scroll position, which is why other methods read the scroll position back as -viewportOrg.
Mapping CViewCommands::PreparedMapping(CPoint windowOrg) const {
    const CSize ext = GetViewportExtent();
    const CPoint scroll = m_Host.GetScrollPosition();
    Mapping m;
    m.windowOrg = windowOrg;
    m.windowExt = CSize(m_Doc.m_DocSize.cx, -m_Doc.m_DocSize.cy);
    m.viewportOrg = CPoint(-scroll.x, -scroll.y);
    m.viewportExt = CSize(ext.cx, -ext.cy);
    return m;
}

// Leaves the pan out. Whoever converts a device point with it and compares the result with objects
// must add m_PanLP afterwards, as LassoToLP and SelectInRectangle do.
Mapping CViewCommands::GetPreparedMapping() const {
    return PreparedMapping({0, 0});
}

// Starts the window at m_PanLP, so rectangles of objects, which include the pan, can be converted
// directly. Use this one for invalidating objects, or the repainted area is off by the pan.
Mapping CViewCommands::GetPaintMapping() const {
    return PreparedMapping(m_PanLP);
}

// Converts m_PanOffset, which is in pixels, at the current zoom, so it has to run again after
// m_Zoom changes. With m_Panned at 0 it clears both values, which lets OnFitSketch drop a pan by
// resetting the flag alone.
void CViewCommands::UpdatePanLP() {
    if (m_Panned) {
        // A displacement of the picture, so converted without the scroll
        // position: the scrolled axis must not be shifted twice.
        m_PanLP = CPoint(GetPreparedMapping().DPtoLP(CSize(m_PanOffset.x, m_PanOffset.y)));
    } else {
        m_PanOffset = CPoint(0, 0);
        m_PanLP = CPoint(0, 0);
    }
}

// The y axis changes direction in the conversion, so top and bottom can come out swapped;
// normalizing makes the result usable for uniting and invalidating.
CRect CViewCommands::ToDeviceNormalized(const CRect& logical) const {
    CRect r = GetPreparedMapping().LPtoDP(logical);
    r.NormalizeRect();
    return r;
}

void CViewCommands::RepaintAll() {
    m_Host.InvalidateClient(true);
    m_Host.UpdateNow();
}

// ---- zoom and scrolling ----

void CViewCommands::ApplyZoom(double zoom, bool repaint) {
    // A zoom outside 0.1 to 4.0 is ignored, not clamped: nothing changes, not even m_PrevZoom.
    if (zoom < 0.1 || zoom > 4.0) return;
    // The centre and the ratio must be taken while m_Zoom still has its old value, since
    // GetViewCenter measures in pixels of the old zoom.
    const CPoint c = GetViewCenter();
    const double r = zoom / m_Zoom;
    m_PrevZoom = m_Zoom;
    m_Zoom = zoom;
    const CSize client = m_Host.GetClientSize();
    // The scroll position that keeps the same point of the sheet in the middle. With a client 800
    // wide, a scroll of 100 and a zoom from 1 to 2, the centre is at 500 and x becomes (500 - 800
    // / 4) * 2 = 600; the middle is then at 600 + 400 = 1000, twice 500.
    const int x = Trunc((c.x - client.cx / (2 * r)) * r);
    int y = Trunc((c.y - client.cy / (2 * r)) * r);
    if (y < 0) --y;
    // A scroll position cannot be negative, so whatever lies below zero is kept as a pan of the
    // picture instead. From zoom 1 to 0.5 the same start gives (500 - 800) * 0.5 = -150: the
    // scroll goes to 0 and m_PanOffset.x to -150.
    if (x >= 0 && y >= 0) {
        m_Panned = 0;
        m_PanOffset = CPoint(0, 0);
    } else {
        m_Panned = 1;
        m_PanOffset = CPoint(std::min(x, 0), std::min(y, 0));
    }
    m_Host.LockUpdates(true);
    // The scroll range is set for the new zoom before scrolling, since the new position may lie
    // beyond the range of the old one.
    UpdateScrollSizes();
    m_Host.ScrollTo(CPoint(std::max(x, 0), std::max(y, 0)));
    m_Host.LockUpdates(false);
    // Follows the scrolling and the new zoom, and comes before the repaint, which places the
    // picture by m_PanLP.
    UpdatePanLP();
    if (repaint) RepaintAll();
    m_ViewportOrg = GetPreparedMapping().viewportOrg;
}

// The middle of the view in pixels from the corner of the sheet, with scroll and pan included: a
// client 800 wide scrolled by 100 gives 500. Unlike GetClientCenter, the result is therefore not a
// position in the client area.
CPoint CViewCommands::GetViewCenter() const {
    const CSize client = m_Host.GetClientSize();
    const CPoint org = GetPreparedMapping().viewportOrg;
    return {Trunc(client.cx * 0.5 - org.x + m_PanOffset.x + 0.5),
            Trunc(client.cy * 0.5 - org.y + m_PanOffset.y + 0.5)};
}

// The middle in plain client pixels, ready for DPtoLP; the typed text is laid out around it.
CPoint CViewCommands::GetClientCenter() const {
    const CSize client = m_Host.GetClientSize();
    return {Trunc((client.cx + 1) * 0.5), Trunc((client.cy + 1) * 0.5)};
}

// Has to run again when the zoom or the client size changes, because PanView limits its scrolling
// by m_ScrollLimit.
void CViewCommands::UpdateScrollSizes() {
    const Mapping m = GetPreparedMapping();
    const CSize doc = m.LPtoDP(m_Doc.m_DocSize);
    m_Host.SetScrollSize(CSize(std::abs(doc.cx), std::abs(doc.cy)));
    const CSize client = m_Host.GetClientSize();
    // The two parts have opposite signs: a sheet 1480 by 1110 pixels in a client of 800 by 600
    // gives 680 and -510. PanView negates the height again. If the sheet is smaller than the
    // client, the signs turn round.
    m_ScrollLimit = CSize(m.viewportExt.cx - client.cx, client.cy - m.viewportExt.cy);
}

void CViewCommands::CenterSketch() {
    const Mapping m = GetPreparedMapping();
    const CSize client = m_Host.GetClientSize();
    // A negative position would leave the scroll where it was.
    m_Host.ScrollTo(CPoint(std::max(Trunc((m.viewportExt.cx - client.cx + 1) * 0.5), 0),
                           std::max(Trunc((m.viewportExt.cy - client.cy + 1) * 0.5), 0)));
    m_CenterPending = 0;
}

// Takes as its fixed point the client corner opposite the quadrant where the drag starts, which
// leaves room to move both toward it and away from it. The quadrants are numbered clockwise from
// the top left, and IntuitiveZoom finds the corner again from that number, so both methods must
// keep the same numbering.
void CViewCommands::BeginIntuitiveZoom(CPoint device) {
    const CSize client = m_Host.GetClientSize();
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
    // The distances at which the zoom reaches its limits, half the client diagonal times the
    // sensitivity on either side of the start. For a client of 800 by 600 the diagonal is 1000;
    // with a sensitivity of 0.5 and a start distance of 700, 950 means the largest zoom and 450
    // the smallest.
    const int D = Trunc(std::sqrt(double(R) * R + double(B) * B));
    const double s = GetPendrixApp().m_ZoomSensitivity;
    m_ZoomFarDist = Trunc(D * s * 0.5 + d0);
    m_ZoomNearDist = Trunc(d0 - D * s * 0.5);
}

// Needs BeginIntuitiveZoom to have run for this drag. Moving away from the chosen corner enlarges,
// moving toward it shrinks.
void CViewCommands::IntuitiveZoom(CPoint device) {
    UpdateCursor();
    const CSize client = m_Host.GetClientSize();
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
    // Between the limits the change is in proportion to the distance moved and is applied to
    // m_Zoom as it is now. With limits 450 and 950 around 700, a distance of 575 takes off 0.9 *
    // 125 / 250 = 0.45 and one of 825 adds 3.0 * 125 / 250 = 1.5. The factors 0.9 and 3.0 are the
    // ways from zoom 1 to 0.1 and to 4.0.
    double z = m_Zoom;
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
    // Changes of up to 0.01 are passed over, so a pointer that barely moves does not rescale and
    // repaint the view.
    if (std::fabs(m_LastIntuitiveZoom - z) > 0.01) {
        m_LastIntuitiveZoom = z;
        SetZoomFactor(z);
        m_Host.UpdateNow();
    }
}

// Scrolls so that the grabbed point stays under the pointer. With a scroll of 100, the grabbed
// point at pixel 300 and the pointer at 250, the new scroll is 50 + 100 = 150.
void CViewCommands::PanView(CPoint device) {
    UpdateCursor();
    const Mapping m = GetPreparedMapping();
    m_ViewportOrg = m.viewportOrg;
    // m_StartPoint includes the pan, which has to come off before the prepared mapping is used.
    // The point is converted afresh on each call because the previous scroll has moved it on the
    // screen.
    const CPoint start = m.LPtoDP(m_StartPoint - CSize(m_PanLP.x, m_PanLP.y));
    const int dx = start.x - device.x;
    const int dy = start.y - device.y;
    // The inner bounds keep the position within the scroll range; the outermost max covers a sheet
    // smaller than the client, where the limit itself is negative.
    m_Host.ScrollTo(CPoint(std::max(std::min(m_ScrollLimit.cx, std::max(dx - m_ViewportOrg.x, 0)), 0),
                           std::max(std::min(-m_ScrollLimit.cy, std::max(dy - m_ViewportOrg.y, 0)), 0)));
}

// ---- the document area, time stamps, new strokes ----

bool CViewCommands::IsOutsideSketch(CPoint p) const {
    // Expects a point without the pan. Points exactly on the border count as inside, and the y
    // tests look reversed because the sheet extends downward into negative values.
    const CPoint q = p + m_PanLP;
    return q.x < 0 || q.x > m_Doc.m_DocSize.cx || q.y > 0 || q.y < -m_Doc.m_DocSize.cy;
}

// While time is recorded, stamps are seconds since the application's start time and must not fall
// behind the latest stamp of the document. Otherwise the pen size is still set, but the stamp is a
// default one and m_LatestTime stays as it is.
void CViewCommands::GetPointStamp(int& penSize, CTimeStamp& stamp) {
    CPendrixApp& app = GetPendrixApp();
    if (app.m_TimeRecording) {
        CTimeStamp now;
        now.SetNow();
        stamp = now.GetSeconds() - app.m_StartTime.GetSeconds();
        const double latest = m_Doc.m_LatestTime.GetSeconds();
        // If the sketch already holds later stamps, the start time is moved back so that recording
        // goes on after them. With a latest stamp of 50 and a new one of 2, the start moves back
        // by 50 and the stamp becomes 52; a point one second later then gets 53 without any
        // correction.
        if (latest > stamp.GetSeconds()) {
            app.m_StartTime -= latest;
            stamp += latest;
        }
        m_Doc.m_LatestTime = stamp;
    } else {
        stamp = CTimeStamp();
    }
    penSize = app.m_UnitPenSize ? 1 : app.DefaultPenSize;
}

// Builds the stroke from the current start and end points, stamps and pen size, so these have to
// be set before the call. The number is drawn from the counter before the mode is looked at, so a
// numbered call that returns null uses one up as well.
std::unique_ptr<CStroke> CViewCommands::CreateElement(bool numbered) {
    if (numbered)
        m_StrokeNumber = m_Doc.m_StrokeCounter++;
    else
        m_StrokeNumber = 0;
    m_StrokeColor = NewStrokeColor;
    const int mode = m_Doc.m_DrawingMode;
    auto make = [&](int straight) {
        auto stroke = std::make_unique<CStroke>(m_StartPoint, m_EndPoint, m_StartStamp, m_EndStamp,
                                                m_StrokeColor, m_PenSize, m_StrokeNumber);
        stroke->m_Straight = straight;
        return stroke;
    };
    switch (mode) {
    case ModeSketch:
    case ModeWrite:
    case ModeDigitize: {
        // The condition covers both parts of the or: a digitized stroke counts as straight
        // whatever m_Straight says.
        auto stroke = make(m_Straight || mode == ModeDigitize ? 1 : 0);
        m_Doc.m_StrokeDrawn = 1;
        return stroke;
    }
    case ModeSelect:
        // In select mode a stroke is made only while strokes are being picked, and m_StrokeDrawn
        // is left alone, unlike in the drawing modes above.
        if (m_SelectStroke) return make(m_Straight ? 1 : 0);
        return nullptr;
    case ModeType:
        return nullptr;
    default:
        // The drawing is abandoned; the program goes on.
        ShowMessage("Not valid Drawing Mode Selection in (CPendrixView::CreateElement)");
        return nullptr;
    }
}

// Ends a stroke at the border when the pen leaves the sheet and starts it there when the pen
// returns. Returns 1 when p lies within the sketch and 0 when it did not; on leaving, p is moved
// to the crossing point.
int CViewCommands::ClipStrokeToSketch(CPoint& p, unsigned flags) {
    // The sheet in the units of p, that is with the pan taken off. Its top is numerically larger
    // than its bottom.
    const CRect border(0 - m_PanLP.x, 0 - m_PanLP.y, m_Doc.m_DocSize.cx - m_PanLP.x,
                       -m_Doc.m_DocSize.cy - m_PanLP.y);
    if (m_OutsideSketch) {
        if (IsOutsideSketch(p)) {
            // Remembers the last point outside, without the pan, so that the segment from it to
            // the first point inside gives the place of entry.
            m_StartPoint = p;
            m_LastPoint = p;
            return 0;
        }
        GetPointStamp(m_PenSize, m_StartStamp);
        const CPoint entry = BorderCrossing(m_StartPoint, p, border, p);
        m_LastPoint = entry;
        // From here on m_StartPoint includes the pan, as the points of a stroke do, while
        // m_LastPoint stays without it for drawing.
        m_StartPoint = entry + CSize(m_PanLP.x, m_PanLP.y);
        m_OutsideSketch = 0;
        return 1;
    }
    if (!IsOutsideSketch(p)) return 1;
    GetPointStamp(m_PenSize, m_EndStamp);
    const CPoint exit = BorderCrossing(m_LastPoint, p, border, m_LastPoint);
    p = exit;
    m_Host.DrawLine(m_PenSize, NewStrokeColor, m_LastPoint, exit);
    m_LastPoint = exit;
    // The crossing point must be in the stroke before ButtonUp is called, so that the stroke being
    // finished there already reaches the border.
    if (m_pStroke) m_pStroke->AddPoint(exit + CSize(m_PanLP.x, m_PanLP.y), m_PenSize, m_EndStamp);
    m_Host.ButtonUp(flags, GetPreparedMapping().LPtoDP(p));
    // Set after ButtonUp, so the release is still handled as one inside the sketch.
    m_OutsideSketch = 1;
    return 0;
}

// ---- lasso and selection ----

void CViewCommands::AddLassoPoint(CPoint device) {
    // Keeps the lasso twice, in pixels: m_Lasso holds the outline for the hit test, m_LassoDashes
    // the points at whole multiples of the dash length along it. The first point starts both and
    // resets the measured length.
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
    const double dash = GetPendrixApp().DashLength;
    double e = m_DashCount * dash;
    // A point that does not reach the next dash position is dropped, and the length stays measured
    // up to the last kept point. This also thins out the outline.
    if (e > g) return;
    // A dash length that is not positive would never leave the loop.
    if (dash <= 0.0 || b <= 0.0) {
        m_Lasso.push_back(device);
        m_LassoLength = g;
        return;
    }
    // Places the dash points the new segment passes, by interpolation. With a dash length of 5,
    // nothing measured so far and a segment of 12, points fall at 5/12 and 10/12 of it; the next
    // is due at 15, 3 into the following segment.
    while (e <= g) {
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
    // Emptying m_Lasso is enough for a fresh start, since the first AddLassoPoint resets the
    // dashes, the length and the count. The first corner is given again at the end to close the
    // outline.
    m_Lasso.clear();
    AddLassoPoint({x1, y1});
    AddLassoPoint({x2, y1});
    AddLassoPoint({x2, y2});
    AddLassoPoint({x1, y2});
    AddLassoPoint({x1, y1});
}

// The rectangle can only grow, so it has to be set to the first point when a lasso begins. It
// stays in pixels until EvaluateLasso converts it.
void CViewCommands::ExtendLassoRect(CPoint device) {
    CRect& r = m_LassoRect;
    r.left = std::min(r.left, device.x);
    r.top = std::min(r.top, device.y);
    r.right = std::max(r.right, device.x);
    r.bottom = std::max(r.bottom, device.y);
}

void CViewCommands::DrawLasso(Canvas& dc) const {
    if (m_LassoDashes.empty()) return;
    const Pen old = dc.SelectPen(Pen{PenStyle::Dash, 0, MakeRGB(0, 0, 0)});
    const Mapping& m = dc.GetMapping();
    // Takes the dash points in pairs, drawing from the first to the second and leaving the way to
    // the next pair as a gap. A last point without a partner is not drawn.
    for (auto it = m_LassoDashes.begin(); it != m_LassoDashes.end();) {
        const CPoint from = *it++;
        if (it == m_LassoDashes.end()) break;
        const CPoint to = *it++;
        dc.MoveTo(m.DPtoLP(from));
        dc.LineTo(m.DPtoLP(to));
    }
    dc.SelectPen(old);
}

// Converts m_Lasso in place, so it may run only once for a given lasso; a second run would treat
// logical units as pixels. The dash points stay in pixels.
bool CViewCommands::LassoToLP() {
    if (m_Lasso.empty()) {
        ShowMessage("Error in: CPendrixView::LassoToLP(CDC* pDC)\nLasso is empty!");
        return false;
    }
    const Mapping m = GetPreparedMapping();
    // Objects lie in logical units with the pan included.
    for (CPoint& p : m_Lasso)
        p = m.DPtoLP(p) + CSize(m_PanLP.x, m_PanLP.y);
    return true;
}

int CViewCommands::SelectInRectangle() {
    // An empty rectangle returns 0 before anything is cleared, so the old selection survives a
    // mere click. Past this point the result is 1, even if no object was caught.
    m_BandRect.NormalizeRect();
    if (m_BandRect.IsRectEmpty()) return 0;
    CPendrixDoc& doc = m_Doc;
    doc.m_LassoList.clear();
    doc.m_LassoCount = 0;
    doc.m_ObjectSelection.clear();
    doc.m_StrokeSelection.clear();
    CRect band = GetPreparedMapping().DPtoLP(m_BandRect);
    band.OffsetRect(m_PanLP);
    band.NormalizeRect();
    for (const auto& o : doc.m_ObjectList)
        if (o->m_Type != ObjText && IsRectInside(o->m_Rect, band)) doc.AddToLassoList(o.get());
    // A single object becomes the current one and is not put into the selection; several go into
    // the selection and the last of them becomes current. If none was caught, the current object
    // stays.
    if (doc.m_LassoList.size() == 1) {
        doc.m_pCurrentObject = doc.m_LassoList.front();
    } else if (doc.m_LassoList.size() > 1) {
        for (CSObject* o : doc.m_LassoList)
            doc.AddToObjectSelection(o);
        doc.m_pCurrentObject = doc.m_LassoList.back();
    }
    doc.m_LassoList.clear();
    doc.m_LassoCount = 0;
    return 1;
}

// Counts the strokes of the object inside the polygon, and collects them when inside is given. The
// rectangle test comes first because it is much cheaper than the polygon test. The collected
// pointers still belong to the object.
int CViewCommands::StrokesInLasso(CSObject& object, const CRect& lassoRect,
                                  const std::vector<PtArray>& polygon, std::vector<CStroke*>* inside) {
    int j = 0;
    for (const StrokePtr& s : object.m_StrokeList) {
        if (!IsRectIntersect(s->GetHitRect().NormalizedCopy(), lassoRect)) continue;
        if (!s->IsInsidePolygon(polygon)) continue;
        ++j;
        if (inside) inside->push_back(s.get());
    }
    return j;
}

// Wraps EvaluateLasso so that the lasso and the working list are emptied on whichever way it
// returns. The old selection is cleared first, so even a lasso too small to count removes it.
int CViewCommands::SelectInLasso() {
    CPendrixDoc& doc = m_Doc;
    doc.m_LassoList.clear();
    doc.m_LassoCount = 0;
    doc.m_ObjectSelection.clear();
    doc.m_StrokeSelection.clear();
    const int result = EvaluateLasso();
    m_Lasso.clear();
    m_LassoDashes.clear();
    doc.m_LassoList.clear();
    doc.m_LassoCount = 0;
    return result;
}

int CViewCommands::EvaluateLasso() {
    CPendrixDoc& doc = m_Doc;
    // Counts the points AddLassoPoint kept, not the mouse positions, so a tiny loop is taken as no
    // lasso at all.
    if (m_Lasso.size() <= 5) return 0;
    CRect lassoRect = GetPreparedMapping().DPtoLP(m_LassoRect);
    lassoRect.OffsetRect(m_PanLP);
    lassoRect.NormalizeRect();
    if (!LassoToLP()) return 0;
    std::vector<PtArray> polygon;
    CPointList points(m_Lasso.begin(), m_Lasso.end());
    if (!ListInArray(points, polygon, true)) {
        ShowMessage("Error in: CStroke::IsInsidePolygon(CList<CPoint, CPoint&>* pPointList)");
        return 0;
    }
    // Collects the objects that can have strokes in the lasso by their rectangles, to spare the
    // others the test of their strokes.
    for (const auto& o : doc.m_ObjectList)
        if (o->m_Type != ObjText && IsRectIntersect(o->m_Rect, lassoRect)) doc.AddToLassoList(o.get());
    if (doc.m_LassoList.empty()) return 1;
    int i = 0;
    CSObject* remembered = nullptr;
    // Afterwards i is the number of objects with at least one stroke inside, remembered is the
    // last of them, and the object selection holds those with all their strokes inside.
    for (CSObject* o : doc.m_LassoList) {
        const int j = StrokesInLasso(*o, lassoRect, polygon, nullptr);
        if (j <= 0) continue;
        ++i;
        remembered = o;
        if (j == o->GetStrokeCount()) doc.AddToObjectSelection(o);
    }
    // With one object touched, a partly enclosed one has its enclosed strokes selected, while a
    // wholly enclosed one becomes the current object with an empty selection list, as in
    // SelectInRectangle.
    if (i == 1) {
        if (doc.m_ObjectSelection.empty()) {
            std::vector<CStroke*> inside;
            StrokesInLasso(*remembered, lassoRect, polygon, &inside);
            for (CStroke* s : inside)
                doc.AddToStrokeSelection(s);
            doc.m_pCurrentObject = remembered;
        } else if (doc.m_ObjectSelection.size() == 1) {
            doc.m_pCurrentObject = doc.m_ObjectSelection.front();
            doc.m_ObjectSelection.clear();
        } else {
            ShowMessage("OnLButtonUp - NON valid case in Lasso Selection!");
        }
    } else if (i > 1 && !doc.m_ObjectSelection.empty()) {
        doc.m_pCurrentObject = doc.m_ObjectSelection.back();
        if (doc.m_ObjectSelection.size() == 1) doc.m_ObjectSelection.clear();
    }
    return 1;
}

// ---- keyboard and typing ----

void CViewCommands::OnKeyDown(int key, bool scanned) {
    // Control is dealt with before the test for an active view and returns at once, so it leaves
    // the highlighted object and any pending action as they are.
    CPendrixDoc& doc = m_Doc;
    if (key == ViewKeyControl) {
        if (m_Host.HasCapture()) m_Host.ReleaseCapture();
        m_CtrlDown = 1;
        return;
    }
    m_pHighlightObject = nullptr;
    if (m_Active) {
        if (key == ViewKeyApps) {
            m_Host.RightButtonDown(0, m_MousePoint);
            return;
        }
        // While typing, Delete works like Backspace on the typed text.
        if (key == ViewKeyDelete && doc.m_DrawingMode == ModeType) {
            OnChar(ViewKeyBack);
            return;
        }
        if (key == ViewKeyTab && doc.m_pCurrentObject && m_ViewMode == ViewSketch) {
            if (doc.m_ShiftDown) {
                doc.m_pCurrentObject = doc.GetPrevObject(doc.m_pCurrentObject);
                doc.ClearSelection();
            } else {
                doc.ClearSelection();
                doc.m_pCurrentObject = doc.GetNextObject(doc.m_pCurrentObject);
            }
            doc.ResetRepresentation();
            RepaintAll();
            return;
        }
        // A letter or digit starts typing by itself, unless a stroke is being drawn or the current
        // object is a text. Both modes are remembered: from Sketch with Select before it,
        // m_SavedPrevMode becomes Select and the previous mode Sketch, and ReturnFromTyping undoes
        // exactly that. The character itself is added by OnChar.
        if (doc.m_DrawingMode != ModeType && IsAlphaNumeric(key) && !m_pStroke && scanned &&
            (!doc.m_pCurrentObject || doc.m_pCurrentObject->m_Type != ObjText)) {
            m_SavedPrevMode = doc.m_PrevDrawingMode;
            doc.m_PrevDrawingMode = doc.m_DrawingMode;
            doc.m_DrawingMode = ModeType;
        }
        // A polygon being digitized is exempt, so pressing a key in the middle of it does not
        // finish it.
        if (!(doc.m_DrawingMode == ModeDigitize && m_pDigiStroke)) doc.FinishPendingAction();
        if (doc.m_DrawingMode == ModeZoom) {
            m_PanMode = key == ViewKeyShift ? 1 : 0;
        } else if (doc.m_DrawingMode == ModeSelect && !m_HasMovedStroke && !m_HasPreview && !m_BandActive &&
                   !m_LassoActive) {
            // The order of Shift and the mouse button matters: Shift pressed first sets
            // m_ShiftFirst, which blocks the switch to picking strokes, while Shift pressed with
            // the button already down turns it on.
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
    if (key == ViewKeyShift) doc.m_ShiftDown = 1;
}

void CViewCommands::OnKeyUp(int key) {
    CPendrixDoc& doc = m_Doc;
    m_CtrlDown = 0;
    m_Host.TakeFocus();
    if (!m_Active) return;
    if (doc.m_DrawingMode == ModeSelect) {
        // Releasing Shift ends the picking of strokes, except while a moved stroke or a preview is
        // still in hand.
        if (key == ViewKeyShift && !m_HasMovedStroke && !m_HasPreview) m_SelectStroke = 0;
        m_ShiftFirst = 0;
    } else if (doc.m_DrawingMode == ModeZoom && key == ViewKeyShift) {
        m_PanMode = 0;
        doc.m_ShiftDown = 0;
        UpdateCursor();
        return;
    }
    if (key == ViewKeyDelete && (doc.m_pCurrentStroke || doc.m_pCurrentObject)) {
        doc.OnDeleteButton();
        UpdateCursor();
        return;
    }
    if (key == ViewKeyShift) doc.m_ShiftDown = 0;
    UpdateCursor();
}

// The counterpart of the switch to typing in OnKeyDown. Stopping the timer and resetting the caret
// makes the next typing start with a caret that is not inverted.
void CViewCommands::ReturnFromTyping() {
    CPendrixDoc& doc = m_Doc;
    doc.m_DrawingMode = doc.m_PrevDrawingMode;
    doc.m_PrevDrawingMode = m_SavedPrevMode;
    m_Host.KillTimer(CaretTimerId);
    m_CaretInverted = false;
}

// Centres the text in the client area and puts the caret behind it. In logical units y grows
// upward, so the top of the text is half its height above the centre: a text of 100 by 20 around
// (500, -400) starts at (450, -390). The rectangle is two caret widths wider on both sides, so
// that repainting covers the caret as well.
void CViewCommands::LayoutTypedText() {
    const Mapping m = GetPreparedMapping();
    const CSize text = m_Host.GetTextExtent(m_TypingFont, m_Doc.m_TypedText, m);
    const CSize caret = m_Host.GetTextExtent(m_TypingFont, "_", m);
    const int cx = text.cx, cy = text.cy, cw = caret.cx, ch = caret.cy;
    m_CaretSize = CSize(cw, ch);
    m_TypedTextPos = m.DPtoLP(GetClientCenter()) + CSize(-cx / 2, cy / 2);
    const int x = m_TypedTextPos.x, y = m_TypedTextPos.y;
    m_TypedTextRect = CRect(x - 2 * cw, y, x + 2 * cw + cx, y - cy);
    m_CaretPos = CPoint(x + cx + 5, y);
    m_CaretRect = CRect(x + cx + 10, y - ch, x + cx + 10 + cw, y - cy - ch);
    // The two rectangles are stored in pixels from here on, while m_TypedTextPos, m_CaretPos and
    // m_CaretSize stay logical. Code uniting them has to convert the logical ones first, as OnChar
    // does on Return.
    m_TypedTextRect = ToDeviceNormalized(m_TypedTextRect);
    m_CaretRect = ToDeviceNormalized(m_CaretRect);
}

void CViewCommands::OnChar(int code) {
    CPendrixDoc& doc = m_Doc;
    if (doc.m_DrawingMode != ModeType || m_ViewMode != ViewSketch) return;
    CSObject* current = doc.m_pCurrentObject;
    if (code == ViewKeyReturn && current) {
        const Mapping m = GetPreparedMapping();
        const CSize extent = m_Host.GetTextExtent(m_TypingFont, doc.m_TypedText + "_", m);
        const CPoint centre = m.DPtoLP(GetClientCenter());
        const CPoint pos(centre.x - extent.cx / 2, centre.y + extent.cy / 2);
        m_TypedTextPos = pos;
        // The text and its caret as last laid out, and the block the text
        // and caret cover now.
        CRect cover = ToDeviceNormalized(CRect(pos.x, pos.y, pos.x + extent.cx, pos.y - extent.cy));
        cover |= m_TypedTextRect;
        cover |= m_CaretRect;
        cover |= ToDeviceNormalized(CaretBlockRect());
        // The area is gathered and invalidated before ApplyTypedText, while the layout of the
        // typed text still describes what is on the screen.
        m_Host.InvalidateDevice(cover, true);
        doc.ApplyTypedText();
        m_Host.InvalidateAnnotationLabel(current);
        m_Host.UpdateNow();
        ReturnFromTyping();
        return;
    }
    // Escape drops the text without applying it; the object keeps the annotation it had.
    if (code == ViewKeyEscape && current) {
        m_Host.InvalidateDevice(m_TypedTextRect | m_CaretRect, true);
        doc.m_TypedText.clear();
        ReturnFromTyping();
        return;
    }
    // Without a current object there is nothing to type onto, so the focus moves to the annotation
    // field and this character is not used.
    if (!current) {
        m_Host.FocusAnnotationEdit();
        return;
    }
    if (code != ViewKeyBack && code != KeyBell && IsPrintable(code)) {
        // Asked before appending, because the caret timer is started by the first character only.
        const bool wasEmpty = doc.m_TypedText.empty();
        AppendUtf8(doc.m_TypedText, code);
        if (wasEmpty) m_Host.StartTimer(CaretTimerId, CaretTimerPeriodMs);
    } else if (code == ViewKeyBack && !doc.m_TypedText.empty()) {
        // The old rectangle is invalidated before the character goes: the shorter text gets a
        // narrower one, which would leave the outer edges of the old text on the screen.
        m_Host.InvalidateDevice(m_TypedTextRect, true);
        RemoveLastUtf8(doc.m_TypedText);
    }
    LayoutTypedText();
    m_Host.InvalidateDevice(m_TypedTextRect, true);
    m_Host.UpdateNow();
}

// In logical units, unlike m_CaretRect, so callers convert it before invalidating.
CRect CViewCommands::CaretBlockRect() const {
    return CRect(m_CaretPos.x, m_CaretPos.y - m_CaretSize.cy, m_CaretPos.x + m_CaretSize.cx, m_CaretPos.y);
}

void CViewCommands::OnTimer() {
    // The timer can outlast the text, for example after Backspace has removed the last character;
    // then there is no caret to blink.
    if (m_Doc.m_TypedText.empty()) return;
    m_CaretInverted = !m_CaretInverted;
    ++m_CaretBlinks;
    m_Host.InvalidateDevice(ToDeviceNormalized(CaretBlockRect()), false);
    m_Host.InvalidateDevice(m_CaretRect, true);
    m_Host.UpdateNow();
}

// ---- cursor ----

ViewCursor CViewCommands::ChooseCursor() const {
    switch (m_Doc.m_DrawingMode) {
    case ModeSelect:
        // The cursor for picking strokes belongs to the sketch view; in the other views the plain
        // selection cursor stays.
        return (m_SelectStroke || m_CtrlDrag) && m_ViewMode == ViewSketch ? ViewCursor::SelectStroke
                                                                          : ViewCursor::Select;
    case ModeType:
        // None tells UpdateCursor to leave the cursor as it is.
        return m_Doc.m_pCurrentObject ? ViewCursor::Type : ViewCursor::None;
    case ModeZoom:
        // With a background image the zoom mode shows the pan cursor, in line with OnZoomDialog
        // and OnFitSketch, which do nothing then.
        return m_PanMode || m_Doc.m_pBackgroundImage ? ViewCursor::Pan : ViewCursor::Zoom;
    case ModeDigitize:
        return ViewCursor::Digitize;
    default:
        return ViewCursor::Draw;
    }
}

void CViewCommands::UpdateCursor() {
    const ViewCursor cursor = ChooseCursor();
    if (cursor == ViewCursor::None || cursor == m_CurCursor) return;
    m_Host.SetCursor(cursor);
    if (m_Doc.m_DrawingMode != ModeType) m_CurCursor = cursor;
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
        m_Doc.SetViewMode(ViewFormal);
        return true;
    case CmdSketchView:
        m_Doc.SetViewMode(ViewSketch);
        return true;
    case CmdInterpretedView:
        m_Doc.SetViewMode(ViewInterpreted);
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
        // The remaining ids are tried as display switches; false means that the id is not handled
        // here.
        return ToggleSwitch(id);
    }
}

std::optional<CommandUi> CViewCommands::GetCommandState(int id) const {
    const ViewSwitches& s = m_Switches;
    switch (id) {
    case CmdShowHideText:
        return CommandUi{m_Doc.m_pCurrentObject != nullptr || m_Doc.GetObjectCount() > 0, s.m_ShowText != 0};
    default:
        return std::nullopt;
    }
}

bool CViewCommands::ToggleSwitch(int id) {
    ViewSwitches& s = m_Switches;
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
        // Switches both outlines together: off if both were on, otherwise both on. With lines
        // shown and regions hidden, the first call therefore shows both and the second hides both.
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
    // Reached only by a known switch, as an unknown id has returned already without repainting.
    RepaintAll();
    return true;
}

void CViewCommands::OnZoomDialog() {
    if (m_Doc.m_pBackgroundImage) return;
    // The dialog takes a factor and answers in percent, so 150 becomes a zoom of 1.5. Without an
    // active view the current zoom is set again.
    double percent = m_Zoom * 100.0;
    if (IDocumentViews* v = m_Doc.GetActiveView()) percent = v->RunScaleDialog(m_Zoom);
    SetZoomFactor(percent * 0.01);
    m_Host.UpdateNow();
}

void CViewCommands::OnFitSketch() {
    if (m_Doc.m_pBackgroundImage) return;
    const double redu = GetPendrixApp().m_ViewReduFact;
    const CRect& extent = m_Doc.m_Extent;
    const CSize client = m_Host.GetClientSize();
    CRect clientLP = GetPreparedMapping().DPtoLP(CRect(0, 0, client.cx, client.cy));
    double cw = clientLP.Width();
    // Top minus bottom, because the logical y of the top edge is the larger one; the usual height
    // would be negative.
    double ch = clientLP.top - clientLP.bottom;
    if (redu != 0.0) {
        // redu is the share of the client the sketch should fill. A sketch 750 wide with a redu of
        // 0.75 asks for 1000; if the client shows 2000 at zoom 1, the new zoom is 2000 * 1 / 1000
        // = 2. The direction with the larger ratio is the tighter one and sets the zoom, so the
        // other fits too.
        const double W = Trunc((extent.right - extent.left) / redu);
        const double H = Trunc((extent.bottom - extent.top) / redu);
        // An empty or one-dimensional sketch, or a client area of no size,
        // leaves nothing to divide by in that direction: the zoom stays.
        const double ratioH = ch != 0.0 ? H / ch : 0.0;
        const double ratioW = cw != 0.0 ? W / cw : 0.0;
        if (ratioH > ratioW) {
            if (H != 0.0) SetZoomFactor(ch * m_Zoom / H);
        } else if (W != 0.0) {
            SetZoomFactor(cw * m_Zoom / W);
        }
    }
    // The pan is dropped before the scroll position is worked out, and the mapping is then fetched
    // again because the zoom may have changed.
    m_Panned = 0;
    UpdatePanLP();
    const Mapping m = GetPreparedMapping();
    const int sx = Trunc(double(m.viewportExt.cx) / m_Doc.m_DocSize.cx * extent.left);
    // The extent is stored with its bottom as the larger y, which is the upper edge on the screen,
    // so its negated value is the distance from the top of the sheet.
    const int sy = Trunc(double(m.viewportExt.cy) / m_Doc.m_DocSize.cy * -double(extent.bottom));
    clientLP = m.DPtoLP(CRect(0, 0, client.cx, client.cy));
    cw = clientLP.Width();
    ch = clientLP.top - clientLP.bottom;
    // Steps back a little from the corner of the sketch to leave a margin: with cw at 1000 and a
    // redu of 0.75 that is 25. A sketch close to the edge of the sheet is held at 0.
    m_Host.ScrollTo(CPoint(std::max(sx + Trunc(cw * (1 - redu) * -0.1), 0),
                           std::max(sy + Trunc(ch * (1 - redu) * -0.1), 0)));
    m_ViewportOrg = GetPreparedMapping().viewportOrg;
    RepaintAll();
}

void CViewCommands::OnCenterSketch() {
    CenterSketch();
    m_Host.InvalidateClient(true);
}

void CViewCommands::OnRedrawSketch() {
    m_Host.InvalidateClient(true);
}

void CViewCommands::OnNextLinePart() {
    CSObject* current = m_Doc.m_pCurrentObject;
    if (!current) return;
    if (!m_LinePartPos) {
        m_LinePartPos = current->GetNextLine(m_LinePartPos);
    } else if (!current->GetNextLine(m_LinePartPos)) {
        // With no further line the position returns to null, from which the next call starts over.
        m_LinePartPos = nullptr;
    }
    m_Host.InvalidateDevice(GetPaintMapping().LPtoDP(current->m_Rect).NormalizedCopy(), true);
    m_Host.UpdateNow();
}

void CViewCommands::OnNextRegionPart() {
    CSObject* current = m_Doc.m_pCurrentObject;
    if (!current) return;
    if (!m_RegionPartPos) {
        m_RegionPartPos = current->GetNextRegion(m_RegionPartPos);
    } else if (!current->GetNextRegion(m_RegionPartPos)) {
        m_RegionPartPos = nullptr;
    }
    m_Host.InvalidateDevice(GetPaintMapping().LPtoDP(current->m_Rect).NormalizedCopy(), true);
    m_Host.UpdateNow();
}

void CViewCommands::OnToggleHighlight() {
    CPendrixApp& app = GetPendrixApp();
    app.HighlightObjects = !app.HighlightObjects;
    // Repainting the highlighted object is enough when there is one; otherwise the whole client
    // area is repainted.
    if (m_pHighlightObject)
        m_Host.InvalidateDevice(GetPaintMapping().LPtoDP(m_pHighlightObject->m_Rect).NormalizedCopy(), true);
    else
        m_Host.InvalidateClient(true);
    m_Host.UpdateNow();
}

void CViewCommands::OnConfigureView() {
    CPendrixApp& app = GetPendrixApp();
    // The dialog works on a copy, which is written back afterwards; without an active view the
    // same value goes back unchanged.
    int attachments = app.SK_ShowAttachmentChk;
    if (IDocumentViews* v = m_Doc.GetActiveView()) v->RunViewConfigDialog(m_Switches, attachments);
    app.SK_ShowAttachmentChk = attachments;
}

// ---- digitizing ----

bool CViewCommands::DigiEndCondition(CPoint p) const {
    // True when p comes close enough to the first point to close the polygon. A stroke of a single
    // point cannot be closed, or the second click near the first would end it at once.
    if (!m_pDigiStroke) {
        ShowMessage("Error in CPendrixView::DigiEndCondition()\nNULL ptr");
        return false;
    }
    if (m_pDigiStroke->m_PointList.size() <= 1) return false;
    const PPoint& first = m_pDigiStroke->m_PointList.front();
    return Distance(CPoint(first.X, first.Y), p) < GetPendrixApp().DigiSnapDist;
}

// Turns the digitized points into a new object of the sketch, or drops them if too little is left.
// NoPoint ends the stroke without adding another point.
void CViewCommands::EndDigitizing(CPoint p, const CTimeStamp& stamp) {
    if (!m_pDigiStroke || m_pDigiStroke->m_PointList.empty()) return;
    const CPendrixApp& app = GetPendrixApp();
    CStroke& stroke = *m_pDigiStroke;
    const Mapping paint = GetPaintMapping();
    const CPoint S(stroke.m_PointList.front().X, stroke.m_PointList.front().Y);
    m_Host.InvalidateDevice(stroke.GetInvalidRect(paint), false);
    if (p != NoPoint) {
        // A last point near the first is replaced by the first, so the polygon closes exactly.
        // With a DigiSnapDist of 10, a start at (100, -100) and p at (103, -104), the distance is
        // 5 and (100, -100) is added. While m_StartPoint is still the first point, p is taken as
        // it is.
        if (m_StartPoint == S)
            stroke.AddPoint(p, m_DigiPenSize, stamp);
        else if (Distance(S, p) < app.DigiSnapDist)
            stroke.AddPoint(S, m_DigiPenSize, stamp);
        else
            stroke.AddPoint(p, m_DigiPenSize, stamp);
    }
    // Duplicates and needless points go before the count below, so that repeated clicks on one
    // spot do not pass for a line.
    stroke.RemoveDuplicatePoints();
    stroke.SimplifyElement(2);
    const size_t n = stroke.m_PointList.size();
    if (n < 2 || (n == 2 && stroke.GetLength() < app.max_SnapDist2)) {
        m_Host.InvalidateDevice(stroke.GetInvalidRect(paint), true);
        // The reference stroke is dead after this reset and must not be used again.
        m_pDigiStroke.reset();
        ResetDigitizing();
        return;
    }
    stroke.SetPenSize(m_PenSize);
    stroke.m_Color = NewStrokeColor;
    // Ownership passes from m_pDigiStroke to the object here, so the ResetDigitizing at the end
    // finds nothing to delete.
    StrokePtr finished(m_pDigiStroke.release());
    auto object = m_Doc.NewCurrentObject();
    object->AddElement(finished);
    CSObject* added = m_Doc.AddObject(std::move(object));
    // A new object is a change of the sketch: closing must ask to save it.
    m_Doc.SketchChanged();
    // From here on the object is reached through added, since object was moved into the document.
    m_Doc.AssessObject(added, added->m_Type);
    added->SetPenSize(m_PenSize);
    m_Host.InvalidateDevice(paint.LPtoDP(added->m_Rect).NormalizedCopy(), false);
    ResetDigitizing();
}

// Makes ready for the next polygon; it serves the finished and the dropped stroke alike.
void CViewCommands::ResetDigitizing() {
    m_DigiAnchor = CPoint(0, 0);
    m_DigiCount = 0;
    m_DigiStamp = CTimeStamp();
    // A finished stroke has gone to its object already; one still held here
    // is no longer wanted.
    m_pDigiStroke.reset();
}
