// " Message from Pendrix": the store confirmation, with the check that
// asks for it each time.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;

class CStoreConfirmDlg : public wxDialog {
public:
    enum : int { IdCheck = 1150 };
    // check: preset and, after OK, the check as the user left it.
    CStoreConfirmDlg(wxWindow* parent, int& check);

private:
    int& m_Check;
    wxCheckBox* m_Box = nullptr;
};
