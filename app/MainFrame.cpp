#include "app/MainFrame.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/filehistory.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/textentry.h>
#include <wx/toolbar.h>

#include "app/AnnotationBar.h"
#include "app/CommandBars.h"
#include "app/LightStatusBar.h"
#include "app/PendrixWxDoc.h"
#include "document/PendrixDoc.h"
#include "resources/pendrix.xpm"
#include "views/PendrixView.h"
#include "views/ViewCommandWindow.h"

namespace {
// A file name with '&' must not turn a letter of it into a mnemonic.
wxString EscapeMnemonics(wxString text) {
    text.Replace("&", "&&");
    return text;
}
} // namespace

CMainFrame::CMainFrame(wxDocManager* manager)
    // Without a window manager to maximise it, the frame still covers the
    // work area of the screen.
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Pendrix", wxGetClientDisplayRect().GetPosition(),
                          wxGetClientDisplayRect().GetSize(), wxDEFAULT_FRAME_STYLE | wxMAXIMIZE) {
    SetIcon(wxIcon(pendrix_xpm));
    CreateMenus();
    CreatePendrixStatusBar();
    CreateAnnotationBar();
    UpdateRecentFileItems();
}

void CMainFrame::CreateMenus() {
    m_SketchMenus = true;
    ShowMenusFor(false);
    CreateMainToolBar(this);
    SetAcceleratorTable(CreateCommandAccelerators());
    BindFrameCommands(this);
    // Keys that reach the main window itself go to the active sketch view.
    auto passKey = [this](wxKeyEvent& event) {
        wxDocManager* manager = GetDocumentManager();
        if (auto* view = dynamic_cast<CPendrixView*>(manager ? manager->GetCurrentView() : nullptr))
            PassKeyToView(*view, event);
        else
            event.Skip();
    };
    Bind(wxEVT_KEY_DOWN, passKey);
    Bind(wxEVT_KEY_UP, passKey);
    // Shift+Delete, Cut's key in the key table: a sketch window takes it as
    // Delete All, with its question, however the key arrives; a text field
    // keeps its own; elsewhere (the formal view) it cuts.
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            if (dynamic_cast<wxTextEntry*>(wxWindow::FindFocus())) {
                event.Skip();
                return;
            }
            CPendrixDoc* model = GetCurrentModel();
            if (!model) return;
            wxDocManager* manager = GetDocumentManager();
            if (dynamic_cast<CPendrixView*>(manager ? manager->GetCurrentView() : nullptr))
                model->OnEditDeleteAll();
            else
                RunDocumentCommand(*model, CmdEditCut);
        },
        ID_SHIFT_DELETE_KEY);
    if (wxWindow* client = GetClientWindow()) {
        client->Bind(wxEVT_KEY_DOWN, passKey);
        client->Bind(wxEVT_KEY_UP, passKey);
    }
}

void CMainFrame::ShowMenusFor(bool sketchOpen) {
    if (sketchOpen == m_SketchMenus && GetMenuBar()) return;
    m_SketchMenus = sketchOpen;
    wxMenuBar* old = GetMenuBar();
    wxMenuBar* bar = CreateCommandMenuBar(sketchOpen ? MainMenu() : NoDocumentMenu());
    m_FileMenu = bar->GetMenu(0);
    m_RecentRule = nullptr;
    SetMenuBar(bar);
    delete old;
    UpdateRecentFileItems();
    // The tool bar shows its new states at once: the sketch's tools grey
    // as the last sketch window goes, not at some later repaint.
    if (wxToolBar* tools = GetToolBar()) {
        tools->UpdateWindowUI();
        tools->Refresh();
    }
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
    wxDocManager* docs = GetDocumentManager();
    ShowMenusFor(docs && !docs->GetDocuments().empty());
    FollowActiveDocument();
    event.Skip();
}

void CMainFrame::CreatePendrixStatusBar() {
    // The panes are the light status bar's own (OnCreateStatusBar).
    CreateStatusBar(3);
    SetStatusText("Ready", 0);
}

wxStatusBar* CMainFrame::OnCreateStatusBar(int, long, wxWindowID, const wxString&) {
    return new CLightStatusBar(this);
}

CLightStatusBar* CMainFrame::GetLightStatusBar() const {
    return dynamic_cast<CLightStatusBar*>(GetStatusBar());
}

// ---- the annotation bar ----

void CMainFrame::CreateAnnotationBar() {
    m_Font = wxFont(wxFontInfo(wxSize(0, 16)).Family(wxFONTFAMILY_ROMAN).FaceName("Arial"));
    m_AnnotationBar = new CAnnotationBar(this, m_Font);
    LayOutBars();
}

// The annotation bar sits below the main tool bar, the sketch windows below
// it.
void CMainFrame::LayOutBars() {
    wxWindow* client = GetClientWindow();
    if (!m_AnnotationBar || !client) return;
    const wxSize size = GetClientSize();
    const int height = m_AnnotationBar->IsShown() ? m_AnnotationBar->GetBestSize().y : 0;
    m_AnnotationBar->SetSize(0, 0, size.x, height);
    client->SetSize(0, height, size.x, std::max(0, size.y - height));
}

void CMainFrame::OnSize(wxSizeEvent&) {
    // The frame's own layout would give the sketch windows the whole client
    // area.
    LayOutBars();
}

// ---- the current document ----

void CMainFrame::SetCurrentDocument(wxDocument* doc) {
    m_CurrentDoc = doc;
}

void CMainFrame::ReleaseCurrentDocument(const wxDocument* doc) {
    if (m_CurrentDoc.get() == doc) m_CurrentDoc = nullptr;
}

CPendrixDoc* CMainFrame::GetCurrentModel() const {
    auto* sketch = dynamic_cast<CPendrixWxDoc*>(m_CurrentDoc.get());
    return sketch && sketch->HasModel() ? &sketch->GetModel() : nullptr;
}

void CMainFrame::FollowActiveDocument() {
    wxDocManager* docs = GetDocumentManager();
    wxDocument* active = docs ? docs->GetCurrentDocument() : nullptr;
    if (active == m_LastActiveDoc.get()) return;
    m_LastActiveDoc = active;
    auto* sketch = dynamic_cast<CPendrixWxDoc*>(active);
    if (!sketch || !sketch->HasModel()) return;
    SetCurrentDocument(sketch);
    if (m_AnnotationBar) m_AnnotationBar->EnableEdit(true);
    sketch->GetModel().ShowAnnotation();
}

void CMainFrame::UpdateRecentFileItems() {
    if (!m_FileMenu) return;
    for (int id = wxID_FILE1; id <= wxID_FILE9; ++id) {
        if (m_FileMenu->FindItem(id)) m_FileMenu->Destroy(id);
    }
    if (m_RecentRule) {
        m_FileMenu->Destroy(m_RecentRule);
        m_RecentRule = nullptr;
    }
    wxFileHistory* history = GetDocumentManager() ? GetDocumentManager()->GetFileHistory() : nullptr;
    if (!history || history->GetCount() == 0) return;

    // The list goes right above the separator that precedes Exit.
    size_t pos = 0;
    m_FileMenu->FindChildItem(ID_APP_EXIT, &pos);
    if (pos > 0) --pos;
    m_RecentRule = m_FileMenu->InsertSeparator(pos++);
    for (size_t i = 0; i < history->GetCount() && i < 9; ++i) {
        m_FileMenu->Insert(pos++, wxID_FILE1 + static_cast<int>(i),
                           wxString::Format("&%zu %s", i + 1, EscapeMnemonics(history->GetHistoryFile(i))),
                           "Open this sketch file");
    }
}

void CMainFrame::OnAppExit(wxCommandEvent&) {
    Close();
}

// clang-format off
wxBEGIN_EVENT_TABLE(CMainFrame, wxDocMDIParentFrame)
    EVT_MENU(ID_APP_EXIT, CMainFrame::OnAppExit)
    EVT_IDLE(CMainFrame::OnIdle)
    EVT_SIZE(CMainFrame::OnSize)
wxEND_EVENT_TABLE();
// clang-format on
