#include "app/MainFrame.h"

#include <wx/display.h>
#include <wx/filehistory.h>
#include <wx/icon.h>
#include <wx/menu.h>

#include "app/CommandBars.h"
#include "resources/pendrix.xpm"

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
    UpdateRecentFileItems();
}

void CMainFrame::CreateMenus() {
    m_SketchMenus = true;
    ShowMenusFor(false);
    CreateMainToolBar(this);
    SetAcceleratorTable(CreateCommandAccelerators());
    BindFrameCommands(this);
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
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
    wxDocManager* docs = GetDocumentManager();
    ShowMenusFor(docs && !docs->GetDocuments().empty());
    event.Skip();
}

void CMainFrame::CreatePendrixStatusBar() {
    wxStatusBar* bar = CreateStatusBar(3);
    // Pane 1 is as wide as its placeholder text; pane 2 is a fixed 60-pixel
    // field at the right end.
    const int widths[3] = {-1, bar->GetTextExtent("Message Line").x + 10, 60};
    const int styles[3] = {wxSB_NORMAL, wxSB_NORMAL, wxSB_FLAT};
    bar->SetStatusWidths(3, widths);
    bar->SetStatusStyles(3, styles);
    SetStatusText("Ready", 0);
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
wxEND_EVENT_TABLE();
// clang-format on
