#include "views/FormalLegend.h"

#include <wx/dcbuffer.h>

#include "document/PendrixApp.h"
#include "views/WxCanvas.h"

CFormalLegend::CFormalLegend(const wxPoint& position)
    : wxDialog(nullptr, wxID_ANY, " Formal View Legend", position, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetClientSize(ConvertDialogToPixels(wxSize(LegendDialogSize.cx, LegendDialogSize.cy)));
    Move(position);
    m_Pictures.Load(GetPendrixApp().m_BitmapPath, LegendBitmapNames());
    Bind(wxEVT_PAINT, &CFormalLegend::OnPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &CFormalLegend::OnCloseWindow, this);
    // Escape closes it as the close box does.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CANCEL);
}

CPoint CFormalLegend::ToPixels(CPoint dialogUnits) const {
    const wxPoint p = ConvertDialogToPixels(wxPoint(dialogUnits.x, dialogUnits.y));
    return CPoint(p.x, p.y);
}

int CFormalLegend::SymbolPixels() const {
    return ConvertDialogToPixels(wxSize(LegendSymbolSize, LegendSymbolSize)).x;
}

void CFormalLegend::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    CWxCanvas canvas(dc, Mapping::Identity());
    const int fontPixels = ConvertDialogToPixels(wxSize(0, 8)).y;
    PaintLegend(
        canvas, m_Pictures, [this](CPoint p) { return ToPixels(p); }, SymbolPixels(), fontPixels);
}

void CFormalLegend::OnCloseWindow(wxCloseEvent&) {
    // A closed legend is gone, not hidden: the next toggle makes a new one.
    // The view's weak reference lets go of it by itself.
    Destroy();
}
