// The annotation bar of the main frame: the label "Sketch Annotation: ", an
// edit field with the sketch annotation of the main frame's current
// document, and the Delete Sketch Annotation button. What the user types
// becomes the sketch annotation at every key.
#pragma once

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

class CMainFrame;

class CAnnotationBar : public wxToolBar {
public:
    // The bar's controls use the frame's font.
    CAnnotationBar(CMainFrame* frame, const wxFont& font);

    // Shows the text; an edit showing it already is left as it is. The
    // program's own change is no edit of the user's: the sketch is not
    // changed by it.
    void SetAnnotation(const wxString& text);
    wxString GetAnnotation() const { return m_Edit->GetValue(); }
    wxTextCtrl* GetEdit() const { return m_Edit; }
    // The edit takes input while a sketch is open.
    void EnableEdit(bool enable);

private:
    void OnAnnotationChange(wxCommandEvent& event);
    void OnMouseMove(wxMouseEvent& event);

    CMainFrame* m_Frame;
    wxStaticText* m_Label = nullptr;
    wxTextCtrl* m_Edit = nullptr;
    bool m_EditEnabled = true;

    wxDECLARE_NO_COPY_CLASS(CAnnotationBar);
};
