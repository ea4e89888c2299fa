#include "app/PendrixWxDoc.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/mdi.h>

#include "app/CommandBars.h"
#include "app/PendrixWxApp.h"
#include "document/SketchRecovery.h"
#include "platform/Messages.h"
#include "views/FormalView.h"
#include "views/PendrixView.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPendrixWxDoc, wxDocument);

CPendrixWxDoc::CPendrixWxDoc() : m_Model(std::make_unique<CPendrixDoc>()), m_Views(this) {
    m_Model->AttachViews(&m_Views);
    BindDocumentCommands(*this);
}

CPendrixWxDoc::~CPendrixWxDoc() {
    // The model still talks to its views while it goes (the background
    // image, the annotation bar); they answer for a document without windows.
    SketchRecovery::Forget(*m_Model);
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
    ShowDumpFile();
    UpdateAllViews();
    return true;
}

bool CPendrixWxDoc::OnSaveDocument(const wxString& file) {
    if (!m_Model->OnSaveDocument(file.utf8_string())) return false;
    ShowDumpFile();
    return true;
}

bool CPendrixWxDoc::Save() {
    if (m_Model->OnFileSave() != 1) return false;
    ShowDumpFile();
    return true;
}

bool CPendrixWxDoc::SaveAs() {
    if (m_Model->SaveSketchFileAs() != 1) return false;
    ShowDumpFile();
    return true;
}

void CPendrixWxDoc::ShowDumpFile() {
    // Saved: a sketch recovered from the last run needs its kept copy no
    // more.
    SketchRecovery::Settle(*m_Model);
    if (m_Model->m_DumpPath.empty()) return;
    wxFileName name(wxString::FromUTF8(m_Model->m_DumpPath));
    name.MakeAbsolute();
    const wxString path = name.GetFullPath();
    SetFilename(path, true);
    SetTitle(name.GetFullName());
    // The sketch goes by the name of the file it was written to or read
    // from: printouts, the result listing and a kept copy use it.
    m_Model->m_Title = name.GetName().utf8_string();
    SetDocumentSaved(true);
    if (wxDocManager* manager = GetDocumentManager()) manager->AddFileToHistory(path);
    for (wxObject* o : GetViews())
        if (auto* view = dynamic_cast<wxView*>(o); view && view->GetFrame())
            view->GetFrame()->SetLabel(GetUserReadableName());
}

bool CPendrixWxDoc::OnSaveModified() {
    // The question is about this sketch (Exit asks for each in turn): its
    // window comes to the front first, its name on its tab, and the box
    // names it in its caption.
    if (!m_Model->Sketch().Objects().empty() && m_Model->IsModified()) {
        const std::vector<CPendrixView*> views = m_Views.SketchViews();
        if (!views.empty())
            if (auto* frame = dynamic_cast<wxMDIChildFrame*>(views.front()->GetFrame())) frame->Activate();
    }
    const ScopedMessageCaption about(GetUserReadableName().utf8_string());
    return m_Model->SaveModifiedOnClose();
}

bool CPendrixWxDoc::OnCloseDocument() {
    m_Closing = true;
    // Closed by the user, saved or not: a kept copy it was recovered from
    // goes. The end of the session keeps it (or its new copy) instead.
    if (!wxGetApp().IsEnding()) SketchRecovery::Settle(*m_Model);
    m_Model->OnCloseDocument();
    // The main window's caption named a view of this sketch; none is shown now.
    if (auto* frame = dynamic_cast<wxFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr))
        frame->SetTitle(wxTheApp->GetAppDisplayName());
    return wxDocument::OnCloseDocument();
}

bool CPendrixWxDoc::CanCloseFrame(wxView* view) {
    // The whole sketch closing, the formal view itself, or one of several
    // sketch views: the framework decides.
    if (m_Closing || dynamic_cast<CFormalView*>(view) || m_Views.SketchViews().size() > 1) return true;
    if (CFormalView* formal = m_Views.FormalView(); formal && formal->GetFrame()) {
        formal->GetFrame()->Close(true);
        ShowMessage("In order to close the document\nyou should close the Formal View as well.");
    }
    return true;
}

bool CPendrixWxDoc::IsModified() const {
    return m_Model && m_Model->IsModified();
}

void CPendrixWxDoc::Modify(bool modified) {
    if (m_Model) {
        // The framework declares a document unmodified when it is new, when
        // it closes, and when it is closed by force (the session ends): the
        // sketch has then nothing more to ask about.
        m_Model->SetModifiedFlag(modified);
    }
    wxDocument::Modify(modified);
}
