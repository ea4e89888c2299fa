/*
 * Lays the controls out over a chooser object that is held by reference and so must outlive the
 * dialog. User events go to the chooser first, and the controls are then filled again from its
 * entries, selection, name and path, so the dialog keeps no values of its own. The constructor
 * calls the chooser's Init before the first ShowValues, since ShowValues only copies what the
 * chooser holds.
 */
#include "dialogs/DirSelectionDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDirSelectionDlg::CDirSelectionDlg(wxWindow* parent, CDirSelectionModel& chooser)
    : wxDialog(parent, wxID_ANY, " Directory Selection"), m_Chooser(chooser) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, " Select an existing Directory ");
    m_List =
        new wxListBox(box->GetStaticBox(), IdList, wxDefaultPosition, ConvertDialogToPixels(wxSize(150, 90)));
    box->Add(m_List, 1, wxEXPAND | wxALL, 4);
    top->Add(box, 1, wxEXPAND | wxALL, 6);
    m_Path = new wxStaticText(this, IdPath, "", wxDefaultPosition, ConvertDialogToPixels(wxSize(150, 10)),
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START);
    top->Add(m_Path, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Directory:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_Name = new wxTextCtrl(this, IdName);
    row->Add(m_Name, 1);
    top->Add(row, 0, wxEXPAND | wxALL, 6);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);

    m_Chooser.Init();
    ShowValues();
    // A single click rewrites just the name and the path. The list is not rebuilt, so the user's
    // selection and scroll position stay.
    m_List->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
        m_Chooser.OnSelect(e.GetSelection());
        m_Name->ChangeValue(wxString::FromUTF8(m_Chooser.m_Name));
        m_Path->SetLabel(wxString::FromUTF8(m_Chooser.m_Path));
    });
    m_List->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) {
        m_Chooser.OnDoubleClick(e.GetSelection());
        ShowValues();
    });
    // ChangeValue sends no text event, so what ShowValues or a list click puts in the edit does
    // not come back here. The edit is not rewritten, which keeps the caret in place while typing.
    m_Name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_Chooser.OnChangeName(m_Name->GetValue().utf8_string());
        m_Path->SetLabel(wxString::FromUTF8(m_Chooser.m_Path));
    });
    Bind(wxEVT_BUTTON, &CDirSelectionDlg::OnOK, this, wxID_OK);
    CentreOnParent();
}

void CDirSelectionDlg::ShowValues() {
    wxArrayString entries;
    for (const std::string& e : m_Chooser.m_Entries)
        entries.Add(wxString::FromUTF8(e));
    m_List->Set(entries);
    // Set leaves no entry selected, so a negative index needs no further step.
    if (m_Chooser.m_Selected >= 0) m_List->SetSelection(m_Chooser.m_Selected);
    m_Name->ChangeValue(wxString::FromUTF8(m_Chooser.m_Name));
    m_Path->SetLabel(wxString::FromUTF8(m_Chooser.m_Path));
}

void CDirSelectionDlg::OnOK(wxCommandEvent&) {
    const bool ok = m_Chooser.OnOK();
    ShowValues();
    EndModal(ok ? wxID_OK : wxID_CANCEL);
}
