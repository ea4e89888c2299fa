// A narrow pair of up and down arrow buttons beside an edit, as the
// relevance columns show them. The toolkit's own spin button has a minimum
// size far wider than the column leaves it and is clipped to a sliver, so
// this one is drawn at whatever size it is given. A click on the upper half
// steps the value up, on the lower half down, within the range; each step
// sends a wxEVT_SPIN event with the new position.
#pragma once

#include <wx/control.h>

class CUpDownArrows : public wxControl {
public:
    CUpDownArrows(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);

    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    int GetValue() const { return m_Value; }
    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestSize() const override { return GetSize(); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void Step(int delta);

    int m_Min = 0;
    int m_Max = 100;
    int m_Value = 0;
};
