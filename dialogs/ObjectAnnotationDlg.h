// "Object Annotation" (or "Sketch Annotation" for the sketch-level object):
// the object's annotation lines in one multi-line edit. OK stores the lines
// in the object; a full stop typed at the start of a new line ends the
// dialog as OK does.
#pragma once

#include <wx/dialog.h>
#include <wx/textctrl.h>

class CSObject;

class CObjectAnnotationDlg : public wxDialog {
public:
    CObjectAnnotationDlg(wxWindow* parent, CSObject* object, const wxString& caption = "Object Annotation");

    // Without an object the dialog ends at once as cancelled.
    int ShowModal() override;
    bool TransferDataFromWindow() override;

    wxTextCtrl* m_Edit = nullptr; // 1003

private:
    void OnChangeText(wxCommandEvent& event);

    CSObject* m_pObject; // not owned
    bool m_Ending = false;
};
