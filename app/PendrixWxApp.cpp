#include "app/PendrixWxApp.h"

#include <csignal>
#include <cstdio>

#include <wx/config.h>
#include <wx/filehistory.h>
#include <wx/filename.h>

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/PendrixDocManager.h"
#include "app/PendrixWxDoc.h"
#include "document/PendrixApp.h"
#include "document/SketchRecovery.h"
#include "presentation/SketchViewController.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "views/PendrixView.h"

wxIMPLEMENT_APP_NO_MAIN(PendrixWxApp);

namespace {

const char* const ProfileVendor = "Local AppWizard-Generated Applications";
const char* const RecentFileGroup = "/Recent File List";

void ReportAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    std::fprintf(stderr, "pendrix: toolkit assertion \"%s\" failed in %s (%s:%d)%s%s\n",
                 static_cast<const char*>(cond.utf8_str()), static_cast<const char*>(func.utf8_str()),
                 static_cast<const char*>(file.utf8_str()), line, msg.empty() ? "" : ": ",
                 static_cast<const char*>(msg.utf8_str()));
}

// A request to end (a session's end, Ctrl+C in the terminal) ends the
// program: there is no one to answer a question. The toolkit calls this
// from its event loop, not from the signal itself.
void CloseOnSignal(int) {
    wxGetApp().EndSession();
}

} // namespace

void InstallToolkitDiagnostics() {
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(ReportAssert);
}

bool PendrixWxApp::OnInit() {
    // The first argument that is no option names a dump file to open.
    for (int i = 1; i < argc; ++i) {
        if (!argv[i].StartsWith("-")) {
            m_StartFile = argv[i];
            break;
        }
    }
    return InitInstance();
}

bool PendrixWxApp::InitInstance() {
    InstallToolkitDiagnostics();
    CPendrixApp& app = GetPendrixApp();
    SeedRand15FromTime();
    m_PreviousHandler = SetMessageHandler(&m_MessageHandler);
    m_HandlerInstalled = true;
    GetPendrixApp().m_SketchDocumentQuery = [this] { return SketchTemplateHasDocument(); };
    m_ImageDecoder = std::make_unique<CWxImageDecoder>();
    m_PreviousDecoder = SetImageDecoder(m_ImageDecoder.get());
    app.m_DocumentCounter = [this] { return GetDocumentCount(); };

    SetAppName("Pendrix");
    SetVendorName(ProfileVendor);
    wxConfigBase::Set(new wxConfig(GetAppName(), GetVendorName()));

    SetSignalHandler(SIGTERM, CloseOnSignal);
    SetSignalHandler(SIGINT, CloseOnSignal);
    SetSignalHandler(SIGHUP, CloseOnSignal);

    m_DocManager = std::make_unique<PendrixDocManager>();
    wxConfigBase* config = wxConfigBase::Get();
    config->SetPath(RecentFileGroup);
    m_DocManager->FileHistoryLoad(*config);
    config->SetPath("/");

    if (!CreateMainWindow()) {
        std::fprintf(stderr, "pendrix: the main window could not be created\n");
        ReleaseShell();
        return false;
    }
    return true;
}

void PendrixWxApp::RegisterTemplates() {
    new wxDocTemplate(m_DocManager.get(), "Pendrix Dump Files (*.dmp)", "*.dmp", "", "dmp", "Pendrix Sketch",
                      "Sketch View", CLASSINFO(CPendrixWxDoc), CLASSINFO(CPendrixView));
}

int PendrixWxApp::GetDocumentCount() const {
    wxDocTemplate* sketches = GetSketchTemplate();
    if (!sketches || !m_DocManager) return 0;
    int count = 0;
    for (wxDocument* doc : m_DocManager->GetDocumentsVector())
        if (doc->GetDocumentTemplate() == sketches) ++count;
    return count;
}

wxDocTemplate* PendrixWxApp::GetSketchTemplate() const {
    if (!m_DocManager || m_DocManager->GetTemplates().empty()) return nullptr;
    return static_cast<wxDocTemplate*>(m_DocManager->GetTemplates().GetFirst()->GetData());
}

bool PendrixWxApp::SketchTemplateHasDocument() const {
    const wxDocTemplate* sketches = GetSketchTemplate();
    if (!sketches) return false;
    for (auto node = m_DocManager->GetDocuments().GetFirst(); node; node = node->GetNext())
        if (static_cast<wxDocument*>(node->GetData())->GetDocumentTemplate() == sketches) return true;
    return false;
}

bool PendrixWxApp::CreateMainWindow() {
    if (!m_DocManager) return false;
    // Closing the main frame gives up the templates with the documents.
    if (!GetSketchTemplate()) RegisterTemplates();
    auto* frame = new CMainFrame(m_DocManager.get());
    m_MainFrame = frame;
    SetTopWindow(frame);
    // Maximised before it is mapped: the state then holds with or without a
    // window manager to grant it.
    frame->Maximize(true);
    frame->Show(true);
    const wxString start = m_StartFile;
    m_StartFile.clear();
    // A file that cannot be read has been complained about by the sketch;
    // the program then starts with an empty one.
    if (!start.empty() && m_DocManager->CreateDocument(start, wxDOC_SILENT)) return true;
    if (!m_DocManager->CreateDocument(wxString(), wxDOC_NEW)) {
        frame->Destroy();
        return false;
    }
    OfferKeptSketches();
    return true;
}

void PendrixWxApp::EndSession() {
    if (m_DocManager) {
        for (wxDocument* d : m_DocManager->GetDocumentsVector()) {
            if (auto* doc = dynamic_cast<CPendrixWxDoc*>(d); doc && doc->HasModel())
                SketchRecovery::Keep(doc->GetModel());
            // Kept or given up: nothing is left to ask about.
            d->Modify(false);
        }
    }
    if (CMainFrame* frame = GetMainFrame())
        frame->Close(true);
    else
        ExitMainLoop();
}

void PendrixWxApp::OfferKeptSketches() {
    const std::vector<std::string> kept = SketchRecovery::Kept();
    if (kept.empty()) return;
    const std::string question = "Pendrix was ended last time while " + std::to_string(kept.size()) +
                                 " sketch(es) had not been saved. They were kept in\n" + SketchRecovery::Folder() +
                                 "\nDo you want to open them now?\n(No leaves them there.)";
    if (ShowMessage(question, MsgButtons::YesNo) != MsgAnswer::Yes) return;
    for (const std::string& path : kept) {
        auto* doc = dynamic_cast<CPendrixWxDoc*>(m_DocManager->CreateDocument(wxString(), wxDOC_NEW));
        if (!doc) return;
        CPendrixDoc& model = doc->GetModel();
        if (!model.OpenDumpFile(path)) continue;
        Files::DeleteFile(path);
        // The sketch is the user's again, not yet saved anywhere.
        model.m_DumpPath.clear();
        model.m_Title = wxFileName(wxString::FromUTF8(path)).GetName().utf8_string();
        model.m_Saved = 0;
        doc->SetTitle(wxString::FromUTF8(model.m_Title));
        doc->Modify(true);
        // The view shows the recovered objects, wherever on the sheet they
        // were drawn.
        for (CPendrixView* view : doc->GetSketchViews().SketchViews())
            if (CSketchViewController* controller = view->GetController()) controller->m_CenterOnObjects = 1;
        doc->UpdateAllViews();
    }
}

int PendrixWxApp::OnExit() {
    ReleaseShell();
    return wxApp::OnExit();
}

void PendrixWxApp::ReleaseShell() {
    if (m_DocManager) {
        if (wxConfigBase* config = wxConfigBase::Get(false)) {
            config->SetPath(RecentFileGroup);
            m_DocManager->FileHistorySave(*config);
            config->SetPath("/");
        }
        // Closes any document still open, so its destructor still writes the
        // configuration file.
        m_DocManager->Clear(true);
        m_DocManager.reset();
    }
    delete wxConfigBase::Set(nullptr);
    GetPendrixApp().m_SketchDocumentQuery = nullptr;
    if (m_HandlerInstalled) {
        SetMessageHandler(m_PreviousHandler);
        m_HandlerInstalled = false;
    }
    if (m_ImageDecoder) {
        SetImageDecoder(m_PreviousDecoder);
        m_ImageDecoder.reset();
    }
    GetPendrixApp().m_DocumentCounter = nullptr;
}

void PendrixWxApp::OnAppAbout(wxCommandEvent&) {
    CAboutDlg dialog(GetTopWindow());
    dialog.ShowModal();
}

// clang-format off
wxBEGIN_EVENT_TABLE(PendrixWxApp, wxApp)
    EVT_MENU(wxID_ABOUT, PendrixWxApp::OnAppAbout)
wxEND_EVENT_TABLE();
// clang-format on
