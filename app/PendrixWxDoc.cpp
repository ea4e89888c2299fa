#include "app/PendrixWxDoc.h"

#include <wx/filename.h>

wxIMPLEMENT_DYNAMIC_CLASS(CPendrixWxDoc, wxDocument);

CPendrixWxDoc::CPendrixWxDoc() : m_Model(std::make_unique<CPendrixDoc>()), m_Views(this) {
    m_Model->AttachViews(&m_Views);
}

CPendrixWxDoc::~CPendrixWxDoc() {
    // The model still talks to its views while it goes (the background
    // image, the annotation bar); they answer for a document without windows.
    m_Model.reset();
}

bool CPendrixWxDoc::OnNewDocument() {
    if (!wxDocument::OnNewDocument()) return false;
    m_Model->m_Title = GetTitle().utf8_string();
    m_Model->SetModifiedFlag(false);
    return true;
}

bool CPendrixWxDoc::OnOpenDocument(const wxString& file) {
    m_Model->m_Title = wxFileName(file).GetName().utf8_string();
    if (!m_Model->OnOpenDocument(file.utf8_string())) return false;
    SetFilename(file, true);
    SetTitle(wxFileName(file).GetFullName());
    Modify(false);
    UpdateAllViews();
    return true;
}

bool CPendrixWxDoc::OnSaveDocument(const wxString& file) {
    return m_Model->OnSaveDocument(file.utf8_string());
}

bool CPendrixWxDoc::Save() {
    return m_Model->OnFileSave() == 1;
}

bool CPendrixWxDoc::SaveAs() {
    return m_Model->SaveSketchFileAs() == 1;
}

bool CPendrixWxDoc::OnSaveModified() {
    return m_Model->SaveModifiedOnClose();
}

bool CPendrixWxDoc::OnCloseDocument() {
    return wxDocument::OnCloseDocument();
}

bool CPendrixWxDoc::CanCloseFrame(wxView*) {
    // Without a formal view there is nothing to close with the frame: the
    // framework decides.
    return true;
}

bool CPendrixWxDoc::IsModified() const {
    return m_Model && m_Model->IsModified();
}

void CPendrixWxDoc::Modify(bool modified) {
    if (m_Model) m_Model->SetModifiedFlag(modified);
    wxDocument::Modify(modified);
}
