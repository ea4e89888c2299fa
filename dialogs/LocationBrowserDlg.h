// "Location Browser": a place holder for picking a location on a map; it
// shows the map picture of the bitmap folder.
#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>

class CLocationBrowserDlg : public wxDialog {
public:
    explicit CLocationBrowserDlg(wxWindow* parent);
    // The map picture was read.
    bool HasMap() const { return m_Map.IsOk(); }

private:
    void OnPaint(wxPaintEvent& event);
    wxBitmap m_Map;
};
