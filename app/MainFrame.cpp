#include "app/MainFrame.h"

#include <wx/display.h>
#include <wx/filehistory.h>
#include <wx/icon.h>
#include <wx/menu.h>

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
    m_FileMenu = new wxMenu;
    m_FileMenu->Append(wxID_NEW, "&New\tCtrl+N", "Create a new sketch");
    m_FileMenu->Append(wxID_OPEN, "&Open...\tCtrl+O", "Open a sketch file");
    m_FileMenu->Append(wxID_SAVE, "&Save\tCtrl+S", "Save the sketch");
    m_FileMenu->Append(wxID_SAVEAS, "Save &As...", "Save the sketch under a new name");
    m_FileMenu->AppendSeparator();
    m_FileMenu->Append(ID_APP_EXIT, "E&xit", "Quit Pendrix");

    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About Pendrix...", "Show the program's name and version");

    auto* bar = new wxMenuBar;
    bar->Append(m_FileMenu, "&File");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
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
wxEND_EVENT_TABLE();
// clang-format on
