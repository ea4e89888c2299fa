/*
 * Draws two stacked arrow halves and turns mouse presses on them into steps of one. A press goes
 * through OnLeftDown to Step, which clamps, stores and then sends the event, so a handler already
 * reads the new value from GetValue. SetValue and SetRange change the value silently, and none of
 * the three repaints, since the value itself is not drawn.
 */
#include "dialogs/UpDownArrows.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>

#include "dialogs/DialogLayout.h"

namespace {

// One half: a raised face with a triangle pointing up or down.
void DrawHalf(wxDC& dc, const wxRect& r, bool up, bool enabled) {
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(r);
    DialogLayout::Frame3D(dc, r, light, dark, true);
    const wxColour ink = enabled ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)
                                 : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    // The smaller of the two limits keeps the triangle inside the frame: 11 wide and 10 high gives
    // min(4, 4) = 4. Tiny sizes still get 1.
    const int half = std::max(1, std::min((r.width - 3) / 2, r.height / 2 - 1));
    const int cx = r.x + r.width / 2;
    const int cy = r.y + r.height / 2;
    const int tipY = up ? cy - half / 2 : cy + half / 2;
    const int baseY = up ? tipY + half : tipY - half;
    wxPoint points[3] = {wxPoint(cx, tipY), wxPoint(cx - half, baseY), wxPoint(cx + half, baseY)};
    dc.SetPen(wxPen(ink));
    dc.SetBrush(wxBrush(ink));
    dc.DrawPolygon(3, points);
}

} // namespace

CUpDownArrows::CUpDownArrows(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE) {
    // wxAutoBufferedPaintDC needs this style; it also stops the background being erased before
    // painting.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    Bind(wxEVT_PAINT, &CUpDownArrows::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CUpDownArrows::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click, so without this binding fast
    // clicking would lose steps.
    Bind(wxEVT_LEFT_DCLICK, &CUpDownArrows::OnLeftDown, this);
}

void CUpDownArrows::SetRange(int minimum, int maximum) {
    // Swapped bounds are sorted, because std::clamp requires the lower one first.
    m_Min = std::min(minimum, maximum);
    m_Max = std::max(minimum, maximum);
    m_Value = std::clamp(m_Value, m_Min, m_Max);
}

void CUpDownArrows::SetValue(int value) {
    m_Value = std::clamp(value, m_Min, m_Max);
}

void CUpDownArrows::Step(int delta) {
    const int value = std::clamp(m_Value + delta, m_Min, m_Max);
    // At a limit nothing changes, so no event is sent.
    if (value == m_Value) return;
    m_Value = value;
    wxSpinEvent event(wxEVT_SPIN, GetId());
    event.SetEventObject(this);
    event.SetPosition(m_Value);
    ProcessWindowEvent(event);
}

void CUpDownArrows::OnLeftDown(wxMouseEvent& event) {
    if (!IsEnabled()) return;
    Step(event.GetY() < GetClientSize().y / 2 ? 1 : -1);
}

void CUpDownArrows::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    // An odd height gives the lower half the extra pixel (21 splits into 10 and 11), the same
    // split OnLeftDown uses.
    const int upper = size.y / 2;
    DrawHalf(dc, wxRect(0, 0, size.x, upper), true, IsEnabled());
    DrawHalf(dc, wxRect(0, upper, size.x, size.y - upper), false, IsEnabled());
}
