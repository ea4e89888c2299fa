/*
 * Shows a scale factor as a percentage on a trackbar of positions 0 to 40. Two straight lines map
 * positions to percent, finer below 100 % and coarser above, and the inverse places the thumb at
 * opening. Moving the trackbar refreshes the percent text, and each way of closing the dialog
 * reads the position once more and ends with OK.
 */
#include "dialogs/ScaleDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace {
// The two lines meet at position 20, where both give 100: 4.5 * 20 + 10 and 15 * 20 - 200.
// Position 0 gives 10 % and position 40 gives 400 %, so changing one constant alone breaks the
// join or the range.
constexpr double LowerStep = 4.5, LowerBase = 10.0;
constexpr double UpperStep = 15.0, UpperBase = -200.0;
} // namespace

double CScaleDlg::PositionToPercent(int position) {
    return position > 20 ? UpperStep * position + UpperBase : LowerStep * position + LowerBase;
}

// Adding 0.5 before the cast rounds to the nearest position, so the round trip is not exact: 150
// gives 23.33, hence position 23, which maps back to 145.
int CScaleDlg::PercentToPosition(double percent) {
    return percent > 100.0 ? static_cast<int>((percent - UpperBase) / UpperStep + 0.5)
                           : static_cast<int>((percent - LowerBase) / LowerStep + 0.5);
}

CScaleDlg::CScaleDlg(wxWindow* parent, double scaleFactor)
    : wxDialog(parent, wxID_ANY, "Scale the Sketch"), m_ScaleFactor(scaleFactor) {
    m_Slider = new wxSlider(this, IDC_SCALE_SLIDER, 20, 0, 40, wxDefaultPosition, wxSize(260, -1),
                            wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    m_Text = new wxStaticText(this, IDC_SCALE_TEXT, "100", wxDefaultPosition, wxSize(50, -1),
                              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    auto* close = new wxButton(this, IDC_SCALE_CLOSE, "Close");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_Text, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxStaticText(this, wxID_ANY, "%"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    row->AddStretchSpacer();
    row->Add(close, 0, wxALIGN_CENTER_VERTICAL);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_Slider, 0, wxEXPAND | wxALL, 10);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    // Opening: the percent of the factor, the nearest trackbar position,
    // the rounded percent as text.
    m_Percent = m_ScaleFactor * 100.0;
    m_Position = PercentToPosition(m_Percent);
    m_PercentText = wxString::Format("%d", static_cast<int>(m_Percent + 0.5));
    m_Slider->SetValue(m_Position);
    m_Text->SetLabel(m_PercentText);

    m_Slider->Bind(wxEVT_SLIDER, &CScaleDlg::OnScroll, this);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndWithOk(); }, IDC_SCALE_CLOSE);
    // Cancel takes the same path as Close, so there is no way to leave with a cancel result.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndWithOk(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndWithOk(); });
    SetEscapeId(IDC_SCALE_CLOSE);
    SetAffirmativeId(IDC_SCALE_CLOSE);
}

void CScaleDlg::ShowPercent() {
    m_PercentText = wxString::Format("%d", static_cast<int>(m_Percent + 0.5)).Left(5);
    m_Text->SetLabel(m_PercentText);
}

void CScaleDlg::OnScroll(wxCommandEvent&) {
    m_Percent = PositionToPercent(m_Slider->GetValue());
    ShowPercent();
}

bool CScaleDlg::TransferDataToWindow() {
    // The opening values were set when the dialog was made; the factor's own
    // percent shows until the trackbar moves.
    return true;
}

bool CScaleDlg::TransferDataFromWindow() {
    m_Position = m_Slider->GetValue();
    m_Percent = PositionToPercent(m_Position);
    ShowPercent();
    return true;
}

// The percent is recomputed from the trackbar here, replacing the exact opening percent even if
// the thumb never moved. EndModal is valid only during ShowModal, so a modeless dialog is hidden
// instead.
void CScaleDlg::EndWithOk() {
    TransferDataFromWindow();
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}
