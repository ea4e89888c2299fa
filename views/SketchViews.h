// What the sketch document asks of its windows (document/DocumentViews.h),
// answered by the sketch views of one wx document and the main frame: the
// views repaint, the status bar shows texts and the progress bar, the file
// dialogs ask for dump files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/docview.h>
#include <wx/gauge.h>
#include <wx/weakref.h>

#include "document/DocumentViews.h"

class CPendrixView;

// The progress bar in the status bar. Window identifiers of the toolkit stay
// below 32767, so the bar takes one above those the frames use.
constexpr int ID_STATUS_PROGRESSBAR = wxID_HIGHEST + 2;

// The file dialog for dump files: save or open, the name offered, and the
// full path chosen; false when cancelled. Tests put their own in its place.
using FileChooser = std::function<bool(bool save, const std::string& initial, std::string& path)>;
// Installs a chooser (an empty one brings back the dialog); answers the one
// before.
FileChooser SetFileChooser(FileChooser chooser);

class CSketchViews : public IDocumentViews {
public:
    explicit CSketchViews(wxDocument* document) : m_Document(document) {}
    ~CSketchViews() override;

    bool HasActiveView() const override;
    int GetViewMode() const override;
    void SetViewMode(int mode) override;
    bool ActivateSketchView() override;
    CRect GetVisibleLogicalRect() const override;
    void InvalidateLogicalRect(const CRect& logical, int deviceInflate, bool erase) override;
    void InvalidateAll(bool erase) override;
    void UpdateNow() override;

    bool CreateProgressBar(int range, int step) override;
    void StepProgressBar() override;
    void DestroyProgressBar() override;
    void SetStatusText(const std::string& text) override;

    bool GetSketchMapping(Mapping& mapping) const override;
    void SetBackgroundFlag(bool show) override;
    void ShowStrokesAndText() override {}
    bool AskDumpFilePath(bool save, const std::string& initialName, std::string& path) override;
    // Read from the keyboard at the moment of asking.
    bool IsShiftDown() const override;

    // The sketch views of the document, in the order they were made.
    std::vector<CPendrixView*> SketchViews() const;

    // ---- relation sheet and object dialogs ----
    bool RunRelationSheet(CRelationSheetModel& sheet) override;
    // The object description and the object (or sketch) annotation dialog;
    // other dialogs answer false.
    bool RunDialog(DocumentDialog which, CSObject* object) override;

    // ---- the query: the progress bar as the database read and the query use it ----
    bool IsProgressBarShown() const override;
    void SetProgressRange(int range) override;
    int GetProgressRange() const override;
    int GetProgressPosition() const override;

    // ---- the result browser ----
    // " Result Browser" over the ranked records, modal; false when its
    // opening checks ended it before it showed.
    bool ShowQueryResult(CPendrixDoc& doc, const QueryRun& run) override;

private:
    CPendrixView* FirstView() const;

    wxDocument* m_Document;     // not owned: the document owns this object
    wxWeakRef<wxGauge> m_Gauge; // owned by the status bar
    int m_ProgressStep = 10;
};
