// The wx application: starts the toolkit side of Pendrix, owns the document
// manager and the sketch template, and shows the main frame.
#pragma once

#include <memory>

#include <wx/docview.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include "app/WxMessageHandler.h"

class CMainFrame;

class PendrixWxApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

    // Creates the main frame, shows it maximised and opens the first, empty
    // sketch window. False when either cannot be made.
    bool CreateMainWindow();

    CMainFrame* GetMainFrame() const { return m_MainFrame.get(); }
    wxDocManager* GetDocManager() const { return m_DocManager.get(); }
    // The template of sketch windows, owned by the document manager.
    wxDocTemplate* GetSketchTemplate() const;
    // Whether a document of the sketch template is open.
    bool SketchTemplateHasDocument() const;

private:
    void OnAppAbout(wxCommandEvent& event);
    void RegisterTemplates();
    void ReleaseShell();

    std::unique_ptr<wxDocManager> m_DocManager; // owns the templates and the documents
    wxWeakRef<CMainFrame> m_MainFrame;
    CWxMessageHandler m_MessageHandler;
    IMessageHandler* m_PreviousHandler = nullptr;
    bool m_HandlerInstalled = false;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(PendrixWxApp);

// Toolkit diagnostics go to standard error, and a failed toolkit assertion
// is reported there instead of stopping in a dialog.
void InstallToolkitDiagnostics();
