// "Preferences" of the user: six sliders for the drawing and the
// processing settings, each with its value; Reset moves the sliders to the
// program's values and OK stores the settings.
#pragma once

#include <array>

#include <wx/dialog.h>

#include "presentation/DocumentDialogs.h"

class wxSlider;
class wxStaticText;

class CPreferencesDlg : public wxDialog {
public:
    enum : int { IdReset = 3 };
    explicit CPreferencesDlg(wxWindow* parent);

    void OnReset();
    // A slider moved: every value text follows its slider.
    void ShowTexts();
    const CPreferencesModel& Model() const { return m_Model; }

private:
    CPreferencesModel m_Model;
    std::array<wxSlider*, 6> m_Sliders{};
    std::array<wxStaticText*, 6> m_Texts{};
};
