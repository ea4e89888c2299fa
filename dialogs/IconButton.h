// The result browser's small picture buttons: a picture of our own drawn
// for the caption, raised or sunken, and a toggle state that swaps the two
// (the attachment button shows whether the record image is on). A click or
// a double click is a button press; a right click goes to the parent as an
// IconButtonRightClick event once the click is over.
#pragma once

#include <wx/control.h>

wxDECLARE_EVENT(EVT_ICON_BUTTON_RIGHT_CLICK, wxCommandEvent);

class CIconButton : public wxControl {
public:
    CIconButton(wxWindow* parent, int id, const wxString& caption, const wxPoint& pos, const wxSize& size);

    void SetToggle(bool toggle);
    bool GetToggle() const { return m_Toggle; }
    const wxString& GetCaption() const { return m_Caption; }
    bool AcceptsFocus() const override { return IsEnabled(); }

protected:
    wxSize DoGetBestSize() const override { return GetSize(); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void Click();
    // The picture for the caption, in the rectangle, in colour.
    void DrawPicture(wxDC& dc, const wxRect& r, const wxColour& colour) const;

    wxString m_Caption;
    bool m_Toggle = false;
    bool m_Pressed = false;
};
