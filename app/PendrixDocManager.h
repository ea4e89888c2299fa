// The framework's document manager with the program's rules: new sketches
// are named Sketch1, Sketch2, ...; the recent-file list keeps five entries;
// the commands that read or write sketch files stay disabled, since the
// program has no sketch file reader or writer to run them with.
#pragma once

#include <wx/docview.h>

constexpr int RecentFileCount = 5;

class PendrixDocManager : public wxDocManager {
public:
    PendrixDocManager();

    wxString MakeNewDocumentName() override;
    wxFileHistory* OnCreateFileHistory() override;
    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t i) override;

private:
    void OnUpdateFileCommand(wxUpdateUIEvent& event);
    void OnFileCommand(wxCommandEvent& event);

    int m_NextSketchNumber = 1;

    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(PendrixDocManager);
};
