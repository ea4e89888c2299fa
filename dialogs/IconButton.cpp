/*
 * Draws a small button by hand and turns mouse and key input into button events. The handlers
 * change the pressed flag and ask for a repaint; OnPaint then works out the whole look from the
 * pressed flag, the toggle flag, the enabled state and the focus. A left press captures the mouse,
 * and the release or the loss of the capture ends the press. Mouse and keyboard both end in Click,
 * which sends the event.
 */
#include "dialogs/IconButton.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "dialogs/DialogLayout.h"

wxDEFINE_EVENT(EVT_ICON_BUTTON_RIGHT_CLICK, wxCommandEvent);

namespace {

const wxColour White(255, 255, 255);
const wxColour Dark(10, 10, 10);
const wxColour Shadow(110, 110, 110);
const wxColour FocusFrame(140, 140, 140);
const wxColour Face(192, 192, 192);

// A triangle pointing left or right with its tip at x.
void Arrow(wxDC& dc, int tip, int cy, int size, bool right) {
    // For a tip at 20 and size 5 pointing right, back is 15, and the triangle runs from (20, cy)
    // to (15, cy - 5) and (15, cy + 5).
    const int back = right ? tip - size : tip + size;
    wxPoint points[3] = {wxPoint(tip, cy), wxPoint(back, cy - size), wxPoint(back, cy + size)};
    dc.DrawPolygon(3, points);
}

} // namespace

CIconButton::CIconButton(wxWindow* parent, int id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS), m_Caption(caption) {
    // wxAutoBufferedPaintDC in OnPaint needs this style. It also stops a separate erase of the
    // background, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetLabel(caption);
    Bind(wxEVT_PAINT, &CIconButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CIconButton::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click in place of a left down. Without
    // this line it would be lost.
    Bind(wxEVT_LEFT_DCLICK, &CIconButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CIconButton::OnLeftUp, this);
    Bind(wxEVT_RIGHT_UP, &CIconButton::OnRightUp, this);
    Bind(wxEVT_KEY_DOWN, &CIconButton::OnKey, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CIconButton::OnCaptureLost, this);
    // The inner frame's colour depends on HasFocus, so both focus changes need a repaint. Skip
    // lets the control's own focus handling go on.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        Refresh();
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        Refresh();
        e.Skip();
    });
}

void CIconButton::SetToggle(bool toggle) {
    m_Toggle = toggle;
    Refresh();
}

void CIconButton::DrawPicture(wxDC& dc, const wxRect& r, const wxColour& colour) const {
    dc.SetPen(wxPen(colour));
    dc.SetBrush(wxBrush(colour));
    const int cy = r.y + r.height / 2;
    const int cx = r.x + r.width / 2;
    // A rectangle 24 wide and 18 high gives min(6, 4) = 4. The lower bound of 2 keeps the arrow
    // visible on tiny buttons.
    const int size = std::max(2, std::min(r.height / 3, r.width / 6));
    if (m_Caption == "F") {
        Arrow(dc, cx + size / 2, cy, size, true);
    } else if (m_Caption == "R") {
        Arrow(dc, cx - size / 2, cy, size, false);
    } else if (m_Caption == "FF") {
        Arrow(dc, cx, cy, size, true);
        // The bar stands one pixel beyond the tip, at cx + 1 and cx + 2; the mirrored case below
        // uses cx - 3 and cx - 2. Its height of 2 * size + 1 matches the triangle from cy - size
        // to cy + size.
        dc.DrawRectangle(cx + 1, cy - size, 2, 2 * size + 1);
    } else if (m_Caption == "FR") {
        Arrow(dc, cx, cy, size, false);
        dc.DrawRectangle(cx - 3, cy - size, 2, 2 * size + 1);
    } else {
        // Letters for the others: in, out of the query, information, image.
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        font.SetPixelSize(wxSize(0, std::max(8, r.height - 6)));
        font.SetWeight(wxFONTWEIGHT_BOLD);
        dc.SetFont(font);
        dc.SetTextForeground(colour);
        const wxString text = m_Caption == "AC"    ? "-"
                              : m_Caption == "DAC" ? "+"
                              : m_Caption == "I"   ? "i"
                                                   : m_Caption;
        const wxSize extent = dc.GetTextExtent(text);
        dc.DrawText(text, cx - extent.x / 2, cy - extent.y / 2);
    }
}

void CIconButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxRect all(GetClientSize());
    dc.SetBackground(wxBrush(Face));
    dc.Clear();
    const bool enabled = IsEnabled();
    // A toggled button shows the pressed look at rest and the normal look
    // while pressed.
    bool sunken = m_Pressed != m_Toggle;
    // A button disabled in the middle of a press ignores the pressed flag and shows its look at
    // rest.
    if (!enabled) sunken = m_Toggle;
    const wxColour picture = !enabled ? Shadow : sunken ? wxColour(21, 104, 184) : Dark;
    wxRect inner = all;
    inner.Deflate(3);
    if (sunken) inner.Offset(1, 1);
    DrawPicture(dc, inner, picture);
    DialogLayout::Frame3D(dc, all, White, Dark, !sunken);
    wxRect second = all;
    second.Deflate(2);
    const wxColour frame = HasFocus() ? FocusFrame : Face;
    DialogLayout::Frame3D(dc, second, frame, frame, !sunken);
}

void CIconButton::OnLeftDown(wxMouseEvent& event) {
    if (!IsEnabled()) return;
    m_Pressed = true;
    // With the capture the release arrives here even when the pointer has left the button.
    // Capturing twice is an error in wxWidgets, and a double click may come with the capture still
    // held.
    if (!HasCapture()) CaptureMouse();
    SetFocus();
    Refresh();
    event.Skip(false);
}

void CIconButton::OnLeftUp(wxMouseEvent& event) {
    // The flag is saved before it is cleared, because a release can arrive without a press that
    // began here. Click comes last, when the capture is free and the state is at rest, as its
    // handler may open another window.
    const bool was = m_Pressed;
    m_Pressed = false;
    if (HasCapture()) ReleaseMouse();
    Refresh();
    if (was && wxRect(GetClientSize()).Contains(event.GetPosition())) Click();
}

// wxWidgets expects a window that captures the mouse to handle this event. The capture is already
// gone, so it must not be released here; the press ends without a click.
void CIconButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_Pressed = false;
    Refresh();
}

void CIconButton::OnRightUp(wxMouseEvent&) {
    // Sent once this click is handled, as a message posted to the parent.
    wxCommandEvent event(EVT_ICON_BUTTON_RIGHT_CLICK, GetId());
    event.SetEventObject(this);
    // wxPostEvent queues a copy, so the local event may go out of scope.
    if (GetParent()) wxPostEvent(GetParent(), event);
}

void CIconButton::OnKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        Click();
        return;
    }
    event.Skip();
}

// The check here serves the keys too, and a button that was disabled between press and release.
// Being a command event, it travels up to the parents when the button has no handler for it.
void CIconButton::Click() {
    if (!IsEnabled()) return;
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}
