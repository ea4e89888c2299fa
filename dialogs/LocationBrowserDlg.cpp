/*
 * Reads the map picture once, when the dialog is built, and stretches it into a framed area at
 * each paint. If the file cannot be read, the bitmap stays invalid and only the frame is drawn.
 * OnPaint repeats the frame's corners that the constructor's layout is built around, so the two
 * must change together.
 */
#include "dialogs/LocationBrowserDlg.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stattext.h>

#include "dialogs/DialogLayout.h"
#include "document/PendrixApp.h"

CLocationBrowserDlg::CLocationBrowserDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Location Browser") {
    {
        // Keeps wxWidgets from reporting a missing or unreadable picture until the end of this
        // block.
        wxLogNull quiet;
        wxImage map;
        if (map.LoadFile(DialogLayout::Text(GetPendrixApp().m_BitmapPath + "map.bmp"), wxBITMAP_TYPE_ANY))
            m_Map = wxBitmap(map);
    }
    // The text above the map's frame at (17, 58)-(170, 165) and OK below
    // it, in dialog units.
    auto* text =
        new wxStaticText(this, wxID_ANY,
                         "At this place, there will be a Location Browser that enables a user to pick a "
                         "location visually or that allows a location search by specifying various "
                         "attributes.",
                         DialogLayout::Pos(this, 17, 10));
    // 153 is the frame's width, 170 - 17, so the text wraps at the frame's right edge.
    text->Wrap(DialogLayout::Size(this, 153, 0).x);
    new wxButton(this, wxID_OK, "OK", DialogLayout::Pos(this, 120, 172), DialogLayout::Size(this, 50, 14));
    SetClientSize(DialogLayout::Size(this, 187, 194));
    Bind(wxEVT_PAINT, &CLocationBrowserDlg::OnPaint, this);
}

void CLocationBrowserDlg::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxPoint a = DialogLayout::Pos(this, 17, 58);
    const wxPoint b = DialogLayout::Pos(this, 170, 165);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRect(a, b).Inflate(1));
    if (!m_Map.IsOk()) return;
    // Scale needs sizes above zero, hence the lower bound of 1. The picture fills the area without
    // keeping its proportions.
    const wxImage scaled = m_Map.ConvertToImage().Scale(std::max(1, b.x - a.x), std::max(1, b.y - a.y));
    dc.DrawBitmap(wxBitmap(scaled), a);
}
