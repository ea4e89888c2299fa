/*
 * Lets the user pick a whole-degree angle on a slider with a live readout. The dialog works on its
 * own copy of the angle, which slider moves change, and writes it through the caller's reference
 * only on OK. Cancelling therefore leaves the caller's value as it was.
 */
#include "dialogs/RotationDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "presentation/DocumentDialogs.h"

// The dialog keeps a reference to angle, so the caller's variable must outlive it.
CRotationDlg::CRotationDlg(wxWindow* parent, int& angle)
    : wxDialog(parent, wxID_ANY, " Rotation Dialog "), m_Angle(angle), m_Value(angle) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, " Please provide the desired Rotation Angle ");
    wxWindow* b = box->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(b, wxID_ANY, wxString::FromUTF8("-360°")), 0, wxALIGN_CENTER_VERTICAL);
    m_Slider = new wxSlider(b, IdSlider, angle, CRotationModel::Min, CRotationModel::Max, wxDefaultPosition,
                            ConvertDialogToPixels(wxSize(150, -1)));
    m_Slider->SetLineSize(1);
    row->Add(m_Slider, 1, wxLEFT | wxRIGHT, 4);
    row->Add(new wxStaticText(b, wxID_ANY, wxString::FromUTF8("360°")), 0, wxALIGN_CENTER_VERTICAL);
    box->Add(row, 0, wxEXPAND | wxALL, 4);
    auto* value = new wxBoxSizer(wxHORIZONTAL);
    // The fixed width without autoresize keeps the layout still as the number grows from "0" to
    // "-360".
    m_Text = new wxStaticText(b, IdText, wxString::Format("%d", angle), wxDefaultPosition,
                              ConvertDialogToPixels(wxSize(20, -1)), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    value->Add(m_Text);
    value->Add(new wxStaticText(b, wxID_ANY, wxString::FromUTF8("°")), 0, wxLEFT, 2);
    box->Add(value, 0, wxALIGN_CENTER | wxALL, 4);
    top->Add(box, 0, wxEXPAND | wxALL, 6);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);
    m_Slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent& e) { OnSlider(e.GetInt()); });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The result has to be stored before the modal loop ends, since the caller reads it
            // once ShowModal returns.
            m_Angle = m_Value;
            EndModal(wxID_OK);
        },
        wxID_OK);
    CentreOnParent();
}

void CRotationDlg::OnSlider(int position) {
    m_Value = position;
    // Setting the slider too keeps thumb, value and text in step when this public method is called
    // directly.
    m_Slider->SetValue(position);
    m_Text->SetLabel(wxString::Format("%d", m_Value));
}
