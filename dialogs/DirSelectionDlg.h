// " Directory Selection": the folders below a base folder in a list, the
// folder name to type or pick, and the full path it makes. The caller
// presets the chooser's base, name and path and reads them after OK.
#pragma once

#include <wx/dialog.h>

#include "presentation/DocumentDialogs.h"

class wxListBox;
class wxStaticText;
class wxTextCtrl;

class CDirSelectionDlg : public wxDialog {
public:
    // The list box, the full path and the name edit.
    enum : int { IdList = 1179, IdName = 1180, IdPath = 1181 };

    CDirSelectionDlg(wxWindow* parent, CDirSelectionModel& chooser);

    // What OK does; false when the user would not have the folder made
    // (the dialog then ends with Cancel).
    void OnOK(wxCommandEvent& event);
    // The list shows the chooser's listing and the texts its values.
    void ShowValues();

private:
    CDirSelectionModel& m_Chooser;
    wxListBox* m_List = nullptr;
    wxTextCtrl* m_Name = nullptr;
    wxStaticText* m_Path = nullptr;
};
