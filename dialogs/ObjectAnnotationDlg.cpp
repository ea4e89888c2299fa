/*
 * Fills one edit with an object's annotation lines and writes them back through
 * TransferDataFromWindow when the dialog ends with OK. OnChangeText watches each change, cuts text
 * that is too long and ends the dialog after a line with just a full stop. Cancel leaves the
 * object as it was.
 */
#include "dialogs/ObjectAnnotationDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "dialogs/DialogLayout.h"
#include "presentation/ObjectDialogModels.h"
#include "recognition/SketchObject.h"

using namespace DialogLayout;

CObjectAnnotationDlg::CObjectAnnotationDlg(wxWindow* parent, CSObject* object, const wxString& caption)
    : wxDialog(parent, wxID_ANY, caption), m_pObject(object) {
    m_Edit = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, Size(this, 186, 80),
                            wxTE_MULTILINE | wxTE_PROCESS_ENTER);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxBOTTOM, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_Edit, 1, wxEXPAND | wxALL, 7);
    top->Add(buttons, 0, wxTOP | wxRIGHT, 7);
    SetSizerAndFit(top);
    // Filled before the handler is bound and without a text event, so stored text cannot end the
    // dialog while it opens.
    if (m_pObject) m_Edit->ChangeValue(Text(JoinAnnotationLines(m_pObject->m_Annotations)));
    m_Edit->Bind(wxEVT_TEXT, &CObjectAnnotationDlg::OnChangeText, this);
    // The keys go to the text from the start.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        m_Edit->SetFocus();
    });
}

int CObjectAnnotationDlg::ShowModal() {
    if (!m_pObject) return wxID_CANCEL;
    return wxDialog::ShowModal();
}

bool CObjectAnnotationDlg::TransferDataFromWindow() {
    if (m_pObject) StoreAnnotationText(*m_pObject, m_Edit->GetValue().utf8_string());
    return true;
}

void CObjectAnnotationDlg::OnChangeText(wxCommandEvent& event) {
    // A multi-line edit has no length limit of its own.
    wxString value = m_Edit->GetValue();
    // The cut comes before the test for the full stop, so that test sees the text that will be
    // stored. ChangeValue does not call this handler again, but it moves the caret, which is put
    // back at the end.
    if (value.length() > AnnotationTextLimit) {
        value.Truncate(AnnotationTextLimit);
        m_Edit->ChangeValue(value);
        m_Edit->SetInsertionPointEnd();
    }
    const std::string text = value.utf8_string();
    // End after the keystroke has been handled, as OK would.
    if (EndsWithDotLine(text) && !m_Ending) {
        m_Ending = true;
        CallAfter([this] {
            if (TransferDataFromWindow()) EndModal(wxID_OK);
        });
    }
    event.Skip();
}
