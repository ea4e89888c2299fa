// "Result Dialog Configuration": how the result browser shows the record's
// attached image behind the record pane. The browser takes the values back
// however the dialog was closed.
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

class CResultCfgDlg : public wxDialog {
public:
    enum {
        IDC_SHOW_ATTACHMENT = 1014,
        IDC_GRAY_SCALE = 1196,
        IDC_BRIGHTNESS_CHK = 1197,
        IDC_BRIGHTNESS = 1198,
        IDC_BRIGHTNESS_TEXT = 1199,
        IDC_REVERSE = 1200,
    };

    // Preset from the application's settings.
    explicit CResultCfgDlg(wxWindow* parent);

    int m_ShowAttachment = 0;
    int m_GrayScale = 0;
    int m_BrightnessOn = 0;
    int m_Brightness = 100;
    int m_ReverseColors = 0;

private:
    void ReadControls();
    void WriteControls();

    wxCheckBox* m_ShowBox = nullptr;
    wxCheckBox* m_GrayBox = nullptr;
    wxCheckBox* m_ReverseBox = nullptr;
    wxCheckBox* m_BrightnessBox = nullptr;
    wxSlider* m_Slider = nullptr;
    wxTextCtrl* m_Percent = nullptr;
};
