// The framework's document manager with the program's rules: new sketches
// are named Sketch1, Sketch2, ...; the recent-file list keeps five entries;
// Open reads a dump file into the active sketch (into a new one when none is
// open), and a recent file opens in a sketch window of its own.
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

    // Open: into the active sketch, or into a new one that goes again when
    // nothing was read. True when a file was read.
    bool OpenIntoSketch();
    // Opens the file in a new sketch window; false (the sketch window gone,
    // the user told why) when it could not be read.
    bool OpenInNewSketch(const wxString& file);

private:
    void OnUpdateOpen(wxUpdateUIEvent& event);
    void OnUpdateSave(wxUpdateUIEvent& event);
    void OnUpdateRecentFile(wxUpdateUIEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);

    int m_NextSketchNumber = 1;

    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(PendrixDocManager);
};
