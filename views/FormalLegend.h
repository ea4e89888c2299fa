// The legend of the formal view: a small modeless window, " Formal View
// Legend", that explains the symbols. Its rows, group boxes and places are
// presentation/FormalSymbols' legend table in dialog units; the window paints
// them all itself.
#pragma once

#include <wx/dialog.h>

#include "presentation/FormalSymbols.h"

class CFormalLegend : public wxDialog {
public:
    // A window without a parent whose top-left corner goes to position (on
    // the screen), keeping its size.
    explicit CFormalLegend(const wxPoint& position);

    // Dialog units to this window's client pixels.
    CPoint ToPixels(CPoint dialogUnits) const;
    // The side of a legend symbol in pixels.
    int SymbolPixels() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    CSymbolPictures m_Pictures;

    wxDECLARE_NO_COPY_CLASS(CFormalLegend);
};
