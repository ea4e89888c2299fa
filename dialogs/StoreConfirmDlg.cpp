/*
 * Reports a successful store and asks whether to confirm the next one; the caller's int is held by
 * reference and only the OK handler writes it, so it must outlive the dialog.
 */
#include "dialogs/StoreConfirmDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CStoreConfirmDlg::CStoreConfirmDlg(wxWindow* parent, int& check)
    : wxDialog(parent, wxID_ANY, " Message from Pendrix"), m_Check(check) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "The sketch was successfully stored in the database!"), 0,
             wxALL, 10);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    top->Add(ok, 0, wxALIGN_CENTER | wxALL, 6);
    m_Box = new wxCheckBox(
        this, IdCheck, "Yes, I want to have a confirmation each time\n a sketch is stored in the database.");
    m_Box->SetValue(check != 0);
    top->Add(m_Box, 0, wxALL, 10);
    SetSizerAndFit(top);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Any nonzero preset shows as a tick and comes back as 1: a 5 left ticked returns 1.
            m_Check = m_Box->GetValue() ? 1 : 0;
            EndModal(wxID_OK);
        },
        wxID_OK);
    CentreOnParent();
}
