/*
 * Lets the user set how the attached image is shown, working on plain int members instead of on
 * the settings themselves. The constructor presets the members from the application's settings,
 * builds the controls and fills them with WriteControls; ReadControls carries the state back.
 * Nothing here writes the settings, so the caller has to read the members once ShowModal has
 * returned.
 */
#include "dialogs/ResultCfgDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "document/PendrixApp.h"

CResultCfgDlg::CResultCfgDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Result Dialog Configuration") {
    const CPendrixApp& app = GetPendrixApp();
    m_ShowAttachment = app.Settings().DB_ShowAttachmentChk;
    m_GrayScale = app.Settings().DB_GrayScaleChk;
    m_BrightnessOn = app.Settings().DB_BrightnessChk;
    m_Brightness = app.Settings().DB_Brightness;
    m_ReverseColors = app.Settings().DB_ReverseColorChk;

    auto* top = new wxBoxSizer(wxVERTICAL);
    m_ShowBox = new wxCheckBox(this, IDC_SHOW_ATTACHMENT, "Show Attachments as Background");
    m_GrayBox = new wxCheckBox(this, IDC_GRAY_SCALE, "Change Image to Gray Scale");
    m_ReverseBox = new wxCheckBox(this, IDC_REVERSE, "Reverse Colors");
    m_BrightnessBox = new wxCheckBox(this, IDC_BRIGHTNESS_CHK, "Image Brightness");
    for (wxCheckBox* b : {m_ShowBox, m_GrayBox, m_ReverseBox, m_BrightnessBox})
        top->Add(b, 0, wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Dark"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // The upper end is at least 1, so a MaxBrightness of 0 still gives the slider the range 0 to 1
    // instead of an empty one.
    m_Slider = new wxSlider(this, IDC_BRIGHTNESS, m_Brightness, 0, std::max(1, app.Settings().MaxBrightness),
                            wxDefaultPosition, wxSize(200, -1));
    row->Add(m_Slider, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Bright"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    m_Percent = new wxTextCtrl(this, IDC_BRIGHTNESS_TEXT, "", wxDefaultPosition, wxSize(60, -1),
                               wxTE_READONLY | wxTE_RIGHT);
    row->Add(m_Percent, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    row->Add(new wxStaticText(this, wxID_ANY, "%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    top->Add(row, 0, wxEXPAND | wxALL, 4);
    top->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    // Escape presses the Close button, so it runs the handler bound to wxID_CANCEL below.
    SetEscapeId(wxID_CANCEL);
    WriteControls();

    m_Slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        // The check boxes are read first because WriteControls sets them all from the members; a
        // tick made since the last read would otherwise be undone by moving the slider.
        ReadControls();
        m_Brightness = m_Slider->GetValue();
        WriteControls();
    });
    // Every way out keeps what the controls show.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            ReadControls();
            EndModal(wxID_CANCEL);
        },
        wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        ReadControls();
        EndModal(wxID_CANCEL);
    });
}

void CResultCfgDlg::ReadControls() {
    m_ShowAttachment = m_ShowBox->GetValue() ? 1 : 0;
    m_GrayScale = m_GrayBox->GetValue() ? 1 : 0;
    m_ReverseColors = m_ReverseBox->GetValue() ? 1 : 0;
    m_BrightnessOn = m_BrightnessBox->GetValue() ? 1 : 0;
    m_Brightness = m_Slider->GetValue();
}

void CResultCfgDlg::WriteControls() {
    m_ShowBox->SetValue(m_ShowAttachment != 0);
    m_GrayBox->SetValue(m_GrayScale != 0);
    m_ReverseBox->SetValue(m_ReverseColors != 0);
    m_BrightnessBox->SetValue(m_BrightnessOn != 0);
    m_Slider->SetValue(m_Brightness);
    // The slider position is shown unscaled, 80 as "80", whatever the slider's maximum is.
    m_Percent->ChangeValue(wxString::Format("%d", m_Brightness));
}
