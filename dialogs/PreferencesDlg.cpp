/*
 * Lets the user move sliders over the application's settings, with a text beside each that follows
 * it. The model is filled from the settings when the dialog opens; ShowTexts then copies the
 * slider positions into the model and shows the model's text for each. Reset goes the other way,
 * from the model to the sliders. The settings change only when OK stores the model, so Cancel
 * simply drops it with the dialog.
 */
#include "dialogs/PreferencesDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "document/PendrixApp.h"

namespace {

// The fixed words around one slider. Texts and InDrawing are both read by slider index, so they
// must keep the order and the number of the model's sliders.
struct SliderText {
    const char* label;
    const char* low;
    const char* high;
    const char* unit;
};

// In the order of CPreferencesModel::Sliders().
constexpr SliderText Texts[] = {
    {"Drawing Speed:", "Fast", "Slow", "[sec]"},
    {"Stroke Object Snap Distance:", "Small", "Large", "[mm]"},
    {"Object Closing Snap Distance:", "Small", "Large", "[mm]"},
    {"PenSize:", "Small", "Big", "[mm]"},
    {"Selection Threshold:", "Fine", "Course", "[mm]"},
    {"Smoothing Factor:", "Weak", "Strong", "[ ]"},
};

// The sliders of the "Drawing" group; the others are "Processing".
constexpr bool InDrawing[] = {true, false, false, true, true, false};

} // namespace

CPreferencesDlg::CPreferencesDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Preferences") {
    // Has to come first, as the loop below takes each start position from the model.
    m_Model.FromSettings(GetPendrixApp());
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* drawing = new wxStaticBoxSizer(wxVERTICAL, this, "Drawing");
    auto* processing = new wxStaticBoxSizer(wxVERTICAL, this, "Processing");
    // Six columns for the six cells that each slider adds; one cell more or less would shift every
    // row after it.
    std::array<wxFlexGridSizer*, 2> grids{new wxFlexGridSizer(6, 4, 6), new wxFlexGridSizer(6, 4, 6)};
    const auto& sliders = CPreferencesModel::Sliders();
    for (size_t i = 0; i < sliders.size(); ++i) {
        wxStaticBoxSizer* box = InDrawing[i] ? drawing : processing;
        wxWindow* b = box->GetStaticBox();
        wxFlexGridSizer* g = grids[InDrawing[i] ? 0 : 1];
        // A stored position outside the range moves to the nearest end: with a range of 0 to 10, a
        // 12 starts at 10. ShowTexts then puts the clamped position into the model.
        const int position = std::clamp(m_Model.m_Positions[i], sliders[i].min, sliders[i].max);
        g->Add(new wxStaticText(b, wxID_ANY, Texts[i].label), 0, wxALIGN_CENTER_VERTICAL);
        g->Add(new wxStaticText(b, wxID_ANY, Texts[i].low), 0, wxALIGN_CENTER_VERTICAL);
        m_Sliders[i] = new wxSlider(b, sliders[i].id, position, sliders[i].min, sliders[i].max,
                                    wxDefaultPosition, ConvertDialogToPixels(wxSize(100, -1)));
        g->Add(m_Sliders[i], 0, wxALIGN_CENTER_VERTICAL);
        g->Add(new wxStaticText(b, wxID_ANY, Texts[i].high), 0, wxALIGN_CENTER_VERTICAL);
        // A fixed width keeps the unit behind it in place when the text gets longer or shorter.
        m_Texts[i] =
            new wxStaticText(b, sliders[i].textId, "", wxDefaultPosition,
                             ConvertDialogToPixels(wxSize(24, -1)), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        g->Add(m_Texts[i], 0, wxALIGN_CENTER_VERTICAL);
        g->Add(new wxStaticText(b, wxID_ANY, Texts[i].unit), 0, wxALIGN_CENTER_VERTICAL);
    }
    drawing->Add(grids[0], 0, wxALL, 4);
    processing->Add(grids[1], 0, wxALL, 4);
    top->Add(drawing, 0, wxEXPAND | wxALL, 6);
    top->Add(processing, 0, wxEXPAND | wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IdReset, "Reset"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizerAndFit(top);
    ShowTexts();

    // Slider events are command events and travel up to the dialog, so one handler serves every
    // slider.
    Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { ShowTexts(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); }, IdReset);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Reads the sliders once more, so that what is stored does not depend on a last slider
            // event.
            ShowTexts();
            m_Model.Store(GetPendrixApp());
            EndModal(wxID_OK);
        },
        wxID_OK);
    CentreOnParent();
}

void CPreferencesDlg::ShowTexts() {
    for (size_t i = 0; i < m_Sliders.size(); ++i) {
        // The position goes into the model before the model is asked for its text.
        m_Model.m_Positions[i] = m_Sliders[i]->GetValue();
        m_Texts[i]->SetLabel(wxString::FromUTF8(m_Model.Text(static_cast<int>(i))));
    }
}

// Setting a slider from code sends no slider event, so the texts need the explicit ShowTexts.
void CPreferencesDlg::OnReset() {
    m_Model.Reset();
    for (size_t i = 0; i < m_Sliders.size(); ++i)
        m_Sliders[i]->SetValue(m_Model.m_Positions[i]);
    ShowTexts();
}
