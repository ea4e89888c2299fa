// "Scale the Sketch": a trackbar of 41 positions for the zoom percentage,
// 10 % to 400 %. Whatever way it is closed it ends with OK, and the
// trackbar alone decides the percent.
#pragma once

#include <wx/dialog.h>
#include <wx/slider.h>
#include <wx/stattext.h>

class CScaleDlg : public wxDialog {
public:
    enum { IDC_SCALE_SLIDER = 1000, IDC_SCALE_CLOSE = 1001, IDC_SCALE_TEXT = 1002 };

    // Opened at the given zoom factor (1.0 is 100 %).
    CScaleDlg(wxWindow* parent, double scaleFactor);

    // Positions 0 to 40 to percent and back: 10 % to 100 % in steps of 4.5
    // below the middle, 15 % steps up to 400 % above it.
    static double PositionToPercent(int position);
    static int PercentToPosition(double percent);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxSlider* Slider() const { return m_Slider; }
    wxStaticText* PercentText() const { return m_Text; }

    double m_ScaleFactor = 1.0;
    double m_Percent = 100.0;
    int m_Position = 20;
    wxString m_PercentText = "100";

private:
    void OnScroll(wxCommandEvent& event);
    // Close, Escape and the close box.
    void EndWithOk();
    void ShowPercent();

    wxSlider* m_Slider = nullptr;
    wxStaticText* m_Text = nullptr;
};
