/*
 * Handles the Open and recent-file commands and decides when the file items are enabled. Its event
 * table is searched before the framework's, so these handlers replace the base ones. Open works
 * through a document's model, while a recent file goes through CreateDocument with its path.
 * History changes reach the base first, then the main frame, which rebuilds its menu items from
 * the updated list.
 */
#include "app/PendrixDocManager.h"

#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/filename.h>

#include "app/MainFrame.h"
#include "app/PendrixWxDoc.h"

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

// Each call uses up a number, so after Sketch1 the next name is Sketch2 even if Sketch1 has
// closed.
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

bool PendrixDocManager::OpenIntoSketch() {
    if (auto* doc = dynamic_cast<CPendrixWxDoc*>(GetCurrentDocument())) {
        // A failed read leaves the already open sketch's window in place; only the new sketch made
        // below is closed again.
        const bool read = doc->GetModel().OpenSketchFile(std::string()) == 1;
        if (read) {
            doc->ShowDumpFile();
            doc->UpdateAllViews();
        }
        return read;
    }
    auto* doc = dynamic_cast<CPendrixWxDoc*>(CreateDocument(wxString(), wxDOC_NEW));
    if (!doc) return false;
    if (doc->GetModel().OpenSketchFile(std::string()) == 1) {
        doc->ShowDumpFile();
        doc->UpdateAllViews();
        return true;
    }
    // The true forces the close, so the unused sketch goes even if the document would refuse.
    CloseDocument(doc, true);
    return false;
}

bool PendrixDocManager::OpenInNewSketch(const wxString& file) {
    return CreateDocument(file, wxDOC_SILENT) != nullptr;
}

void PendrixDocManager::OnUpdateOpen(wxUpdateUIEvent& event) {
    event.Enable(true);
}

// Save is there whenever a sketch is active: it asks for the file each time.
void PendrixDocManager::OnUpdateSave(wxUpdateUIEvent& event) {
    event.Enable(GetCurrentDocument() != nullptr);
}

void PendrixDocManager::OnUpdateRecentFile(wxUpdateUIEvent& event) {
    event.Enable(true);
}

void PendrixDocManager::OnOpen(wxCommandEvent&) {
    OpenIntoSketch();
}

void PendrixDocManager::OnRecentFile(wxCommandEvent& event) {
    wxFileHistory* history = GetFileHistory();
    // The id gives the zero-based index: wxID_FILE1 + 2 is entry 2, the third file. The table
    // accepts nine ids but the history holds at most five, hence the range check.
    const size_t n = static_cast<size_t>(event.GetId() - wxID_FILE1);
    if (!history || n >= history->GetCount()) return;
    const wxString file = history->GetHistoryFile(n);
    // A file that has gone leaves the list once it has failed to open.
    if (!OpenInNewSketch(file) && !wxFileName::FileExists(file)) RemoveFileFromHistory(n);
}

// clang-format off
wxBEGIN_EVENT_TABLE(PendrixDocManager, wxDocManager)
    EVT_UPDATE_UI(wxID_OPEN, PendrixDocManager::OnUpdateOpen)
    EVT_UPDATE_UI(wxID_SAVE, PendrixDocManager::OnUpdateSave)
    EVT_UPDATE_UI(wxID_SAVEAS, PendrixDocManager::OnUpdateSave)
    EVT_UPDATE_UI_RANGE(wxID_FILE1, wxID_FILE9, PendrixDocManager::OnUpdateRecentFile)
    EVT_MENU(wxID_OPEN, PendrixDocManager::OnOpen)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, PendrixDocManager::OnRecentFile)
wxEND_EVENT_TABLE();
// clang-format on
