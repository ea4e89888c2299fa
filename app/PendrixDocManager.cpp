#include "app/PendrixDocManager.h"

#include <wx/app.h>
#include <wx/filehistory.h>

#include "app/MainFrame.h"

namespace {
void ShowRecentFiles() {
    if (auto* frame = dynamic_cast<CMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr))
        frame->UpdateRecentFileItems();
}
} // namespace

// Initialised here rather than by the base, so that the base reaches our
// OnCreateFileHistory.
PendrixDocManager::PendrixDocManager() : wxDocManager(0, false) {
    Initialize();
}

wxString PendrixDocManager::MakeNewDocumentName() {
    return wxString::Format("Sketch%d", m_NextSketchNumber++);
}

wxFileHistory* PendrixDocManager::OnCreateFileHistory() {
    return new wxFileHistory(RecentFileCount);
}

void PendrixDocManager::AddFileToHistory(const wxString& file) {
    wxDocManager::AddFileToHistory(file);
    ShowRecentFiles();
}

void PendrixDocManager::RemoveFileFromHistory(size_t i) {
    wxDocManager::RemoveFileFromHistory(i);
    ShowRecentFiles();
}

void PendrixDocManager::OnUpdateFileCommand(wxUpdateUIEvent& event) {
    event.Enable(false);
}

// A disabled item's accelerator may still arrive; it must not reach the
// framework's handlers, which would open or write a file.
void PendrixDocManager::OnFileCommand(wxCommandEvent&) {}

// clang-format off
wxBEGIN_EVENT_TABLE(PendrixDocManager, wxDocManager)
    EVT_UPDATE_UI(wxID_OPEN, PendrixDocManager::OnUpdateFileCommand)
    EVT_UPDATE_UI(wxID_SAVE, PendrixDocManager::OnUpdateFileCommand)
    EVT_UPDATE_UI(wxID_SAVEAS, PendrixDocManager::OnUpdateFileCommand)
    EVT_UPDATE_UI_RANGE(wxID_FILE1, wxID_FILE9, PendrixDocManager::OnUpdateFileCommand)
    EVT_MENU(wxID_OPEN, PendrixDocManager::OnFileCommand)
    EVT_MENU(wxID_SAVE, PendrixDocManager::OnFileCommand)
    EVT_MENU(wxID_SAVEAS, PendrixDocManager::OnFileCommand)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, PendrixDocManager::OnFileCommand)
wxEND_EVENT_TABLE();
// clang-format on
