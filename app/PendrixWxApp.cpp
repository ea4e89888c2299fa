#include "app/PendrixWxApp.h"

#include <csignal>
#include <cstdio>
#include <dlfcn.h>

#include <wx/config.h>
#include <wx/filehistory.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/PendrixDocManager.h"
#include "app/PendrixWxDoc.h"
#include "document/PendrixApp.h"
#include "document/SketchRecovery.h"
#include "presentation/SketchViewController.h"
#include "platform/EndRequest.h"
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

// The toolkit's own handlers of the end signals, which CloseOnSignal runs
// from the event loop; the signal itself also tells long work to stop at
// once (EndRequest), so that the loop is reached soon.
constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_ToolkitActions[NSIG];

void RequestEndOnSignal(int signal, siginfo_t* info, void* context) {
    EndRequest::Request();
    const struct sigaction& toolkit = g_ToolkitActions[signal];
    if (toolkit.sa_flags & SA_SIGINFO) {
        if (toolkit.sa_sigaction) toolkit.sa_sigaction(signal, info, context);
    } else if (toolkit.sa_handler != SIG_DFL && toolkit.sa_handler != SIG_IGN && toolkit.sa_handler) {
        toolkit.sa_handler(signal);
    }
}

void SetEndSignalHandlers(wxApp& app) {
    for (int signal : EndSignals) {
        app.SetSignalHandler(signal, CloseOnSignal);
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 ||
            ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == RequestEndOnSignal))
            continue;
        g_ToolkitActions[signal] = current;
        struct sigaction chained = current;
        chained.sa_flags |= SA_SIGINFO;
        chained.sa_sigaction = RequestEndOnSignal;
        sigaction(signal, &chained, nullptr);
    }
}

// A native message box runs the toolkit's own dialog loop, which EndModal
// does not reach: it ends on the dialog's response. The toolkit library is
// loaded with the program; its headers are not part of the build.
bool RespondToNativeDialog(wxDialog* dialog) {
    using ResponseFunction = void (*)(void*, int);
    static const auto respond = reinterpret_cast<ResponseFunction>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    constexpr int DeleteEventResponse = -4; // the window closed by its frame: Cancel
    void* widget = dialog->GetHandle();
    if (!respond || !widget) return false;
    respond(widget, DeleteEventResponse);
    return true;
}

constexpr int EndingPollMilliseconds = 50;

} // namespace

int CModalWindows::Count() {
    int count = 0;
    for (const wxWeakRef<wxDialog>& d : m_Shown)
        count += d ? 1 : 0;
    return count;
}

void CModalWindows::EndAll() {
    // The innermost first; each loop returns once its handler is done.
    for (auto it = m_Shown.rbegin(); it != m_Shown.rend(); ++it) {
        wxDialog* dialog = *it;
        if (!dialog) continue;
        if (dialog->IsModal())
            dialog->EndModal(dialog->GetEscapeId() == wxID_ANY ? wxID_CANCEL : dialog->GetEscapeId());
        else if (dynamic_cast<wxMessageDialog*>(dialog))
            RespondToNativeDialog(dialog);
    }
}

int CModalWindows::Enter(wxDialog* dialog) {
    // Asked to end: the signal may not have been handled yet.
    if (m_Ending || EndRequest::Requested()) return wxID_CANCEL;
    if (Count() == 0) HoldToolTips();
    m_Shown.emplace_back(dialog);
    return wxID_NONE;
}

void CModalWindows::Exit(wxDialog* dialog) {
    for (auto it = m_Shown.begin(); it != m_Shown.end();) {
        if (!*it || it->get() == dialog)
            it = m_Shown.erase(it);
        else
            ++it;
    }
    if (Count() == 0) GiveBackToolTips();
}

namespace {

// The tool bars of the program's windows.
void CollectToolBars(wxWindow* window, std::vector<wxToolBar*>& bars) {
    if (auto* bar = dynamic_cast<wxToolBar*>(window)) bars.push_back(bar);
    for (wxWindow* child : window->GetChildren())
        CollectToolBars(child, bars);
}

// The toolkit asks the window under the pointer for its tool tip again, so
// that a tip whose text went is taken down. The toolkit library is loaded
// with the program; its headers are not part of the build.
void AskForToolTipsAgain() {
    using DefaultDisplay = void* (*)();
    using Query = void (*)(void*);
    static const auto display = reinterpret_cast<DefaultDisplay>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto query = reinterpret_cast<Query>(dlsym(RTLD_DEFAULT, "gtk_tooltip_trigger_tooltip_query"));
    if (!display || !query) return;
    if (void* d = display()) query(d);
}

} // namespace

void CModalWindows::HoldToolTips() {
    m_HeldTips.clear();
    for (wxWindow* top : wxTopLevelWindows) {
        std::vector<wxToolBar*> bars;
        CollectToolBars(top, bars);
        for (wxToolBar* bar : bars) {
            HeldTips held{bar, {}};
            for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
                const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
                if (!tool || tool->IsSeparator() || tool->GetShortHelp().empty()) continue;
                held.tips.emplace_back(tool->GetId(), tool->GetShortHelp());
            }
            for (const auto& [id, tip] : held.tips)
                bar->SetToolShortHelp(id, wxString());
            if (!held.tips.empty()) m_HeldTips.push_back(std::move(held));
        }
    }
    if (!m_HeldTips.empty()) AskForToolTipsAgain();
}

void CModalWindows::GiveBackToolTips() {
    for (HeldTips& held : m_HeldTips)
        if (wxToolBar* bar = held.bar)
            for (const auto& [id, tip] : held.tips)
                if (bar->FindById(id)) bar->SetToolShortHelp(id, tip);
    m_HeldTips.clear();
}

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
    GetSettings().m_SketchDocumentQuery = [this] { return SketchTemplateHasDocument(); };
    m_ImageDecoder = std::make_unique<CWxImageDecoder>();
    m_PreviousDecoder = SetImageDecoder(m_ImageDecoder.get());
    app.m_DocumentCounter = [this] { return GetDocumentCount(); };

    SetAppName("Pendrix");
    SetVendorName(ProfileVendor);
    wxConfigBase::Set(new wxConfig(GetAppName(), GetVendorName()));

    if (!m_ModalHookRegistered) {
        m_Modal.Register();
        m_ModalHookRegistered = true;
    }
    if (!m_EndingTimer) {
        m_EndingTimer = std::make_unique<wxTimer>(this);
        Bind(wxEVT_TIMER, &PendrixWxApp::OnEndingTimer, this, m_EndingTimer->GetId());
    }
    SetEndSignalHandlers(*this);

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
    // A new session: an end asked for before has been carried out.
    m_Modal.m_Ending = false;
    EndRequest::Clear();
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
    // the program then starts with an empty one. Sketches kept when the
    // program was ended last time are offered either way.
    if (start.empty() || !m_DocManager->CreateDocument(start, wxDOC_SILENT)) {
        if (IsEnding()) return true;
        if (!m_DocManager->CreateDocument(wxString(), wxDOC_NEW)) {
            frame->Destroy();
            return false;
        }
    }
    if (!IsEnding()) OfferKeptSketches();
    return true;
}

void PendrixWxApp::EndSession() {
    if (!m_Modal.m_Ending) {
        m_Modal.m_Ending = true;
        if (m_DocManager) {
            for (wxDocument* d : m_DocManager->GetDocumentsVector()) {
                if (auto* doc = dynamic_cast<CPendrixWxDoc*>(d); doc && doc->HasModel()) {
                    // Said on the terminal where it went when not where the
                    // user guide says, and when it could be kept nowhere.
                    std::string where, why;
                    const std::string title = doc->GetModel().m_Title;
                    if (SketchRecovery::Keep(doc->GetModel(), &where, &why)) {
                        if (where.rfind(SketchRecovery::Folder(), 0) != 0)
                            std::fprintf(stderr, "pendrix: the unsaved sketch %s was kept in %s\n", title.c_str(),
                                         where.c_str());
                    } else if (!why.empty()) {
                        std::fprintf(stderr, "pendrix: the unsaved sketch %s could not be kept (%s); it is lost\n",
                                     title.c_str(), why.c_str());
                    }
                }
                // Kept or given up: nothing is left to ask about.
                d->Modify(false);
            }
        }
    }
    m_Modal.EndAll();
    FinishEnding();
}

void PendrixWxApp::FinishEnding() {
    // The windows close only from the program's own loop: code waiting in
    // a modal window or a yield further down would find its window gone.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const bool nested = m_Modal.Count() > 0 || !loop || loop != GetMainLoop() || loop->IsYielding();
    if (nested) {
        m_Modal.EndAll();
        if (m_EndingTimer && !m_EndingTimer->IsRunning()) m_EndingTimer->Start(EndingPollMilliseconds);
        return;
    }
    if (m_EndingTimer) m_EndingTimer->Stop();
    if (CMainFrame* frame = GetMainFrame())
        frame->Close(true);
    else
        ExitMainLoop();
}

void PendrixWxApp::OnEndingTimer(wxTimerEvent&) {
    if (IsEnding()) FinishEnding();
}

void PendrixWxApp::OfferKeptSketches() {
    // Kept sketches that cannot be read are named once and set aside.
    const SketchRecovery::Review review = SketchRecovery::ReviewKept();
    if (!review.Message.empty()) ShowMessage(review.Message);
    const std::vector<std::string>& kept = review.Readable;
    if (kept.empty() || IsEnding()) return;
    // The folders that hold them (the user's own where the application
    // folder could not be written).
    std::string folders;
    for (const std::string& path : kept) {
        const std::string folder = path.substr(0, path.find_last_of('/') + 1);
        if (folders.find(folder + "\n") == std::string::npos) folders += folder + "\n";
    }
    const std::string question = "Pendrix was ended last time while " + std::to_string(kept.size()) +
                                 " sketch(es) had not been saved. They were kept in\n" + folders +
                                 "Do you want to open them now?\n(No leaves them there.)";
    if (ShowMessage(question, MsgButtons::YesNo) != MsgAnswer::Yes) return;
    for (const std::string& path : kept) {
        auto* doc = dynamic_cast<CPendrixWxDoc*>(m_DocManager->CreateDocument(wxString(), wxDOC_NEW));
        if (!doc) return;
        CPendrixDoc& model = doc->GetModel();
        std::string error;
        if (!SketchRecovery::Restore(model, path, error)) {
            ShowMessage(SketchRecovery::SetAside(path, error));
            doc->Modify(false);
            m_DocManager->CloseDocument(doc, true);
            continue;
        }
        // The kept file stays until the sketch is saved or closed.
        SketchRecovery::Adopt(model, path);
        // The sketch is the user's again, not yet saved anywhere.
        model.m_DumpPath.clear();
        model.m_Title = wxFileName(wxString::FromUTF8(path)).GetName().utf8_string();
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
    m_EndingTimer.reset();
    if (m_ModalHookRegistered) {
        m_Modal.Unregister();
        m_ModalHookRegistered = false;
    }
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
    GetSettings().m_SketchDocumentQuery = nullptr;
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
