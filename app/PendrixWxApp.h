// The wx application: starts the toolkit side of Pendrix, owns the document
// manager and the sketch template, and shows the main frame.
#pragma once

#include <memory>
#include <utility>

#include <vector>

#include <wx/docview.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include "app/WxMessageHandler.h"
#include "platform/ImageLoad.h"
#include "views/WxImageDecoder.h"

class CMainFrame;

// The modal windows being shown (message boxes, file dialogs, the
// program's dialogs), so that the end of the session can end their loops;
// once the program is ending, a modal window is not shown at all and
// answers Cancel.
class CModalWindows : public wxModalDialogHook {
public:
    bool m_Ending = false;
    // Modal windows still shown.
    int Count();
    // Asks every modal window shown to end its loop, answering Cancel.
    void EndAll();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    // While a modal window is up the tool bars under it show no tool tips:
    // one the pointer raised before would stay over the modal window, as
    // the pointer never leaves the tool.
    void HoldToolTips();
    void GiveBackToolTips();

    std::vector<wxWeakRef<wxDialog>> m_Shown;
    struct HeldTips {
        wxWeakRef<wxToolBar> bar;
        std::vector<std::pair<int, wxString>> tips; // tool, its short help
    };
    std::vector<HeldTips> m_HeldTips;
};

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
    // recovery folder, then every window closes without a question. A
    // modal window shown meanwhile is ended first (none is shown after),
    // and the windows close once every modal loop has returned.
    void EndSession();
    // Whether the session is ending.
    bool IsEnding() const { return m_Modal.m_Ending; }
    // Open documents of the sketch template (0 without the template).
    int GetDocumentCount() const;
    // The dump file named on the command line; taken by the first sketch
    // window that the main window opens.
    void SetStartFile(const wxString& file) { m_StartFile = file; }
    // Sketches kept when the program was ended last time: asks whether to
    // open them, each in a window of its own, unsaved.
    void OfferKeptSketches();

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
    // The last step of the end of the session, taken as soon as no modal
    // loop nor yield is running under the handler: every window closes.
    void FinishEnding();
    void OnEndingTimer(wxTimerEvent& event);

    std::unique_ptr<wxDocManager> m_DocManager; // owns the templates and the documents
    wxWeakRef<CMainFrame> m_MainFrame;
    CWxMessageHandler m_MessageHandler;
    IMessageHandler* m_PreviousHandler = nullptr;
    bool m_HandlerInstalled = false;
    std::unique_ptr<CWxImageDecoder> m_ImageDecoder;
    IImageDecoder* m_PreviousDecoder = nullptr;
    wxString m_StartFile;
    CModalWindows m_Modal;
    bool m_ModalHookRegistered = false;
    // Made once the toolkit runs (a timer needs the application object).
    std::unique_ptr<wxTimer> m_EndingTimer;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(PendrixWxApp);

// Toolkit diagnostics go to standard error, and a failed toolkit assertion
// is reported there instead of stopping in a dialog.
void InstallToolkitDiagnostics();
