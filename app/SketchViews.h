// What the sketch document asks of its windows (document/DocumentViews.h),
// answered by the sketch views of one wx document and the main frame: the
// views repaint, the status bar shows texts and the progress bar, the file
// dialogs ask for dump files.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/docview.h>
#include <wx/weakref.h>

#include "app/ProgressGauge.h"
#include "document/DocumentViews.h"

class CPendrixView;
class CLightStatusBar;
class CFormalView;
class CFormalLayout;
class CSBinRelation;

// The progress bar in the status bar. Window identifiers of the toolkit stay
// below 32767, so the bar takes one above those the frames use.
constexpr int ID_STATUS_PROGRESSBAR = wxID_HIGHEST + 2;

// The file dialog for dump files: save or open, the name offered, and the
// full path chosen; false when cancelled. Tests put their own in its place.
using FileChooser = std::function<bool(bool save, const std::string& initial, std::string& path)>;
// Installs a chooser (an empty one brings back the dialog); answers the one
// before.
FileChooser SetFileChooser(FileChooser chooser);

// Called after every step of a progress bar with its value and range, once
// the bar has been repainted; tests watch long commands with it. Answers the
// watcher before.
using ProgressWatcher = std::function<void(int value, int range)>;
ProgressWatcher SetProgressWatcher(ProgressWatcher watcher);

// What runs the relation sheet for a binary relation; true after OK. Until
// one is installed the sheet opens nothing.
using RelationSheetRunner = std::function<bool(CSBinRelation* relation)>;
// Installs a runner; answers the one before.
RelationSheetRunner SetRelationSheetRunner(RelationSheetRunner runner);

class CSketchViews : public IDocumentViews {
public:
    explicit CSketchViews(wxDocument* document) : m_Document(document) {}
    ~CSketchViews() override;

    bool HasActiveView() const override;
    int GetViewMode() const override;
    void SetViewMode(int mode) override;
    bool ActivateSketchView() override;
    CRect GetVisibleLogicalRect() const override;

    // ---- the news of changes: what each view repaints for them ----
    // The sketch views repaint the area's pixels.
    void AreaChanged(const CRect& logical, bool erase) override;
    // The sketch views repaint the object's rectangle widened by
    // ObjectMargin pixels, and the labels their switches show beside it.
    void ObjectChanged(const CSObject& object, bool erase) override;
    static constexpr int ObjectMargin = 3;
    // Drawn over each sketch view's painted sketch at once.
    void ObjectAnalysed(const CSObject& object) override;
    // Every sketch view and the formal view repaint all, erasing.
    void AllChanged() override;
    void ShowChangesNow() override;
    // The formal view, when it is the active view, repaints the relation's
    // symbol, or all of itself at once for new relation lists.
    void RelationChanged(const CSRelation& relation) override;
    void RelationsChanged() override;

    // ---- the windows' own repainting ----
    // The rectangle is in logical units; each sketch view turns it into its
    // pixels, normalises it and widens it by deviceInflate pixels.
    void InvalidateLogicalRect(const CRect& logical, int deviceInflate, bool erase);
    // Every sketch view and the formal view.
    void InvalidateAll(bool erase);
    // Measured in each sketch view's label font, for the labels its
    // switches show.
    void InvalidateLabels(const CSObject& object);
    // Paints what is invalid at once (with the gauge while a progress bar
    // is shown).
    void UpdateNow();

    bool CreateProgressBar(int range, int step) override;
    // The gauge takes every step's position; it is drawn (and the window's
    // paint events handled) at most ProgressFramesPerSecond times a second,
    // and at the last step when it was drawn before. While it is shown, the
    // status text and the lights are drawn with it.
    void StepProgressBar() override;
    static constexpr int ProgressFramesPerSecond = 30;
    // How often the current gauge was drawn since it was made.
    int GetProgressDraws() const { return m_ProgressDraws; }
    void DestroyProgressBar() override;
    void SetStatusText(const std::string& text) override;

    bool GetSketchMapping(Mapping& mapping) const override;
    void SetBackgroundFlag(bool show) override;
    bool AskDumpFilePath(bool save, const std::string& initialName, std::string& path) override;
    // Read from the keyboard at the moment of asking.
    bool IsShiftDown() const override;

    // The sketch view's state and pen input.
    void ForgetObject(const CSObject* object) override;
    void ClearHighlightObject() override;
    bool EndDigitizing() override;
    void EndViewTracking() override;
    void ShowStrokesAndText() override;
    // Each switch given true goes on in every sketch view, which repaints.
    void ShowOutlines(bool lines, bool regions) override;
    // The main window's caption: the application's name, " - " and the
    // view's name; the active view's frame: the sketch's name, " - " and the
    // view's name.
    void SetViewCaption(const std::string& viewName) override;

    // ---- the sketch view's commands ----
    // The character goes to the typing of the sketch view.
    void TypeCharacter(int code) override;

    // The sketch views of the document, in the order they were made.
    std::vector<CPendrixView*> SketchViews() const;

    // ---- the main frame's status bar and annotation bar ----
    void ShowStatusLights(int objects, int relations, int database, bool redraw) override;
    void SetProgressPane(int width) override;
    void SetStatusPaneWidth(int width) override;
    void SetAnnotationText(const std::string& text) override;
    void EnableAnnotationBar(bool enable) override;
    void SetCurrentDocument(bool current) override;


    // ---- relation sheet and object dialogs ----
    bool RunRelationSheet(CSBinRelation& relation, RelationSheetChoice& choice) override;
    // The object description and the object (or sketch) annotation dialog;
    // other dialogs answer false.
    bool RunDialog(DocumentDialog which, CSObject* object) override;

    // ---- the formal view ----
    bool IsFormalViewActive() const override;
    void ShowFormalView() override;
    bool IsFormalViewOpen() const override;
    // Lets go of the grid and of every selected symbol.
    void ClearFormalView() override;
    // A formal view without a grid places its symbols afresh, from the
    // sketch view's label positions.
    void RefreshFormalView() override;
    void PlaceSymbol(CPoint& position, int kind) override;
    void FreeFormalGrid() override;
    void CloseLegend() override;
    // The sketch view places the labels, then the formal view is made.
    bool CreateFormalView() override;
    CSObject* GetFormalSelectedObject() const override;
    CSRelation* GetFormalSelectedRelation() const override;
    std::vector<CSObject*> GetFormalMultiSelection() const override;
    void ClearFormalSelectedObject() override;
    void ClearFormalSelectedRelation() override;
    void ClearFormalMultiSelection() override;
    void ResetFormalSelection() override;
    void OpenObjectInfo(CSObject* object) override;
    void OpenRelationSheet(CSBinRelation* relation) override;
    // The formal view of the document, or null.
    CFormalView* FormalView() const;


    // ---- the query: the progress bar as the database read and the query use it ----
    bool IsProgressBarShown() const override;
    void SetProgressRange(int range) override;
    int GetProgressRange() const override;
    int GetProgressPosition() const override;

    // ---- view dialogs and printing ----
    bool AskScalePercent(double scaleFactor, double& percent) override;
    bool ConfigureView(ViewDisplayFlags& flags) override;
    void PrintSketchPage(SketchPrintMode mode) override;
    void PrintDatabase() override;
    void PrintSetup() override;
    bool PrintResultRanking(const std::vector<std::string>& sketches, const std::vector<std::string>& descriptions,
                            const std::string& remarks, int lastItem) override;

    // ---- configuration sheet and document dialogs (dialogs/) ----
    bool RunConfigurationSheet(CPendrixDoc& doc) override;
    void ZoomOneAndCenter() override;
    bool RunAttachmentDialog(std::list<std::string>& attachments) override;
    bool RunDirSelectionDialog(FolderChoice& choice) override;
    void ShowDatabaseAnalysis(const CDBAnalysisValues& values) override;
    bool RunRandomDBDialog(RandomDatasetsChoice& choice) override;
    bool RunRotationDialog(int& angle) override;
    bool ConfirmStore(int& confirmEachTime) override;

    // ---- the result browser ----
    // " Result Browser" over the ranked records, modal; false when its
    // opening checks ended it before it showed.
    bool ShowQueryResult(CPendrixDoc& doc, const QueryRun& run) override;

private:
    CPendrixView* FirstView() const;
    // The formal view's layout, or null without a formal view.
    CFormalLayout* FormalLayout() const;
    // The first sketch view gives the object symbols their starting places.
    void PlaceLabels();

    wxDocument* m_Document;     // not owned: the document owns this object
    // The gauge while a progress bar is shown, null otherwise.
    CProgressGauge* ShownGauge() const;

    wxWeakRef<CProgressGauge> m_Gauge; // owned by the status bar; hidden between commands
    bool m_GaugeShown = false;
    int m_ProgressStep = 10;
    std::chrono::nanoseconds m_ProgressDrawn{0}; // when the gauge was last drawn
    std::chrono::nanoseconds m_ClockRead{0};     // when a step last read the clock
    int m_ClockStride = 1;                       // steps between two readings
    int m_StepsToClock = 1;                      // steps until the next reading
    int m_ProgressDraws = 0;
};
