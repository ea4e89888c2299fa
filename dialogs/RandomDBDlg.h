// "Generate Random DB Dialog": where the random database goes, how many
// records, whether only to animate, and how far each object and the sketch
// may move, turn and grow. OK stores the values in the settings (and makes
// the folder unless only animating).
#pragma once

#include <wx/dialog.h>

#include "presentation/DocumentDialogs.h"

class CRandomDBDlg : public wxDialog {
public:
    enum : int {
        IdPath = 1230,
        IdChange = 1229,
        IdAnimate = 1237,
        IdCurrentWindow = 1232,
        IdDocument = 1236
    };

    // The values preset by the caller (CRandomDBModel::Init).
    CRandomDBDlg(wxWindow* parent, CRandomDBModel& values);

    // What OK does: false, with the dialog open, when a field is refused.
    bool ReadFields();
    void OnChangeDirectory();

private:
    void ShowValues();
    void OnOK(wxCommandEvent& event);

    CRandomDBModel& m_Values;
};
