// " Rotation Dialog ": an angle in whole degrees from -360 to 360 on a
// slider.
#pragma once

#include <wx/dialog.h>

class wxSlider;
class wxStaticText;

class CRotationDlg : public wxDialog {
public:
    enum : int { IdSlider = 1263, IdText = 1264 };
    // angle: preset and, after OK, the angle chosen.
    CRotationDlg(wxWindow* parent, int& angle);
    // The slider moved to position.
    void OnSlider(int position);

private:
    int& m_Angle;
    int m_Value;
    wxSlider* m_Slider = nullptr;
    wxStaticText* m_Text = nullptr;
};
