// The wx application: starts the toolkit side of Pendrix, owns the document
// manager and the sketch template, and shows the main frame.
#pragma once

#include <memory>

#include <wx/docview.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include "app/WxMessageHandler.h"
#include "platform/ImageLoad.h"
#include "views/WxImageDecoder.h"

class CMainFrame;

class PendrixWxApp : public wxApp {
public:
    // Takes the sketch file named on the command line, then InitInstance.
    bool OnInit() override;
    int OnExit() override;

    // The start of the program's windows: the recent-file list, the sketch
    // template, the main frame shown maximised and the first sketch window.
    bool InitInstance();
    // Creates the main frame, shows it maximised and opens the first sketch
    // window: the file named on the command line when there is one and it
    // can be read, else an empty sketch. False when a window cannot be made.
    bool CreateMainWindow();
    // The session ends: every sketch with unsaved objects is kept in the
    // recovery folder, then every window closes without a question.
    void EndSession();
    // Open documents of the sketch template (0 without the template).
    int GetDocumentCount() const;
    // The dump file named on the command line; taken by the first sketch
    // window that the main window opens.
    void SetStartFile(const wxString& file) { m_StartFile = file; }

    CMainFrame* GetMainFrame() const { return m_MainFrame.get(); }
    wxDocManager* GetDocManager() const { return m_DocManager.get(); }
    // The template of sketch windows, owned by the document manager.
    wxDocTemplate* GetSketchTemplate() const;
    // Whether a document of the sketch template is open.
    bool SketchTemplateHasDocument() const;

private:
    void OnAppAbout(wxCommandEvent& event);
    void RegisterTemplates();
    // Sketches kept when the program was ended last time: asks whether to
    // open them, each in a window of its own, unsaved.
    void OfferKeptSketches();
    void ReleaseShell();

    std::unique_ptr<wxDocManager> m_DocManager; // owns the templates and the documents
    wxWeakRef<CMainFrame> m_MainFrame;
    CWxMessageHandler m_MessageHandler;
    IMessageHandler* m_PreviousHandler = nullptr;
    bool m_HandlerInstalled = false;
    std::unique_ptr<CWxImageDecoder> m_ImageDecoder;
    IImageDecoder* m_PreviousDecoder = nullptr;
    wxString m_StartFile;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(PendrixWxApp);

// Toolkit diagnostics go to standard error, and a failed toolkit assertion
// is reported there instead of stopping in a dialog.
void InstallToolkitDiagnostics();
