// The modal About box.
#pragma once

#include <wx/dialog.h>

class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);

    wxDECLARE_NO_COPY_CLASS(CAboutDlg);
};
