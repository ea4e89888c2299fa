// Test helpers around the sketch document: a private application folder so
// the document's configuration file never lands in the working directory,
// and a fake of the views that records what the document asks of them.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "database/Query.h"

#include "document/NullDocumentViews.h"
#include "document/PendrixApp.h"
#include "platform/Types.h"
#include "presentation/DocumentDialogs.h"

class CConfigSheetModel;
class CPendrixDoc;
class CRelationSheetModel;

// The user nobody: a second user for tests of the rights to a file.
constexpr unsigned NobodyUser = 65534;

// Runs what in a child process, as the user uid when the test runs as the
// superuser (the permissions of a file bind every other user); answers the
// child's exit code, or -1 when it could not run.
int AsUser(unsigned uid, const std::function<int()>& what);

// Whether the file at path reads whole as a dump file; error (when given)
// receives why not.
bool ReadsAsDumpFile(const std::string& path, std::string* error = nullptr);

// Points the application's folders at a fresh temporary folder while it
// lives and restores every application value afterwards.
class ScopedAppFolder {
public:
    ScopedAppFolder();
    ~ScopedAppFolder();
    ScopedAppFolder(const ScopedAppFolder&) = delete;
    ScopedAppFolder& operator=(const ScopedAppFolder&) = delete;
    const std::string& Folder() const { return m_Folder; }

private:
    CPendrixApp m_Saved;
    std::string m_Folder;
};

// A sketch view (or, with formal set, the formal view) that records the
// document's requests and the news it tells.
class FakeViews : public NullDocumentViews {
public:
    bool formal = false;
    bool formalOpen = false;
    CRect visible{0, -10000, 10000, 0};
    // The news, each kind in the order told.
    struct AreaNews {
        CRect rect;
        bool erase;
    };
    std::vector<AreaNews> areasChanged;
    struct ObjectNews {
        const CSObject* object;
        bool erase;
    };
    std::vector<ObjectNews> objectsChanged;
    // How often the whole sketch changed, and how often the changes were to
    // be shown at once.
    int allChanged = 0;
    int shownNow = 0;
    int formalCleared = 0;
    std::vector<const CSObject*> forgotten;
    std::string annotation;

    int mode = ViewSketch;
    bool hasSketchView = true;
    int formalShown = 0;

    bool HasActiveView() const override { return true; }
    int GetViewMode() const override { return mode; }
    void SetViewMode(int m) override { mode = m; }
    bool ActivateSketchView() override {
        if (!hasSketchView) return false;
        formal = false;
        return true;
    }
    void ShowFormalView() override {
        formal = true;
        ++formalShown;
    }
    void AllChanged() override { ++allChanged; }
    bool IsFormalViewActive() const override { return formal; }
    CRect GetVisibleLogicalRect() const override { return visible; }
    void AreaChanged(const CRect& r, bool erase) override { areasChanged.push_back({r, erase}); }
    void ObjectChanged(const CSObject& o, bool erase) override { objectsChanged.push_back({&o, erase}); }
    // Whether the object was told changed since the news were last cleared.
    bool ToldChanged(const CSObject* o) const {
        return std::any_of(objectsChanged.begin(), objectsChanged.end(),
                           [o](const ObjectNews& n) { return n.object == o; });
    }
    void ShowChangesNow() override { ++shownNow; }
    void ForgetObject(const CSObject* o) override {
        forgotten.push_back(o);
        if (formalObject == o) formalObject = nullptr;
        std::erase(multiSelection, o);
    }
    bool IsFormalViewOpen() const override { return formalOpen; }
    void ClearFormalView() override { ++formalCleared; }
    void SetAnnotationText(const std::string& text) override { annotation = text; }

    // ---- processing: status bar, progress, display switches ----
    // The lights as last shown, and every showing in order.
    std::array<int, 3> lights{0, 0, 0};
    struct LightsShown {
        std::array<int, 3> values;
        bool redraw;
    };
    std::vector<LightsShown> lightsShown;
    // A progress bar can be made unless this is cleared.
    bool progressAvailable = true;
    bool progressShown = false;
    int progressBars = 0; // made so far
    int progressRange = 0;
    int progressStep = 0;
    int progressSteps = 0; // steps of the bar made last
    int progressPane = 0;
    std::vector<std::string> statusTexts;
    // The status pane widths set, and the store confirmation: the user
    // leaves its check at confirmCheck and closes it with OK.
    std::vector<int> paneWidths;
    std::vector<int> confirmPresets;
    int confirmCheck = 1;
    bool shift = false;
    bool outlineLines = false;
    bool outlineRegions = false;
    std::vector<const CSObject*> analysed;
    std::vector<const CSRelation*> changedRelations;
    int relationListsChanged = 0;
    int formalGridFreed = 0;

    void ShowStatusLights(int objects, int relations, int database, bool redraw) override {
        lights = {objects, relations, database};
        lightsShown.push_back({lights, redraw});
    }
    bool CreateProgressBar(int range, int step) override {
        if (!progressAvailable) return false;
        progressShown = true;
        ++progressBars;
        progressRange = range;
        progressStep = step;
        progressSteps = 0;
        return true;
    }
    void StepProgressBar() override {
        if (progressShown) ++progressSteps;
    }
    void DestroyProgressBar() override { progressShown = false; }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void SetProgressPane(int width) override { progressPane = width; }
    bool IsShiftDown() const override { return shift; }
    void ShowOutlines(bool lines, bool regions) override {
        outlineLines = outlineLines || lines;
        outlineRegions = outlineRegions || regions;
    }
    void ObjectAnalysed(const CSObject& o) override { analysed.push_back(&o); }
    void RelationChanged(const CSRelation& r) override { changedRelations.push_back(&r); }
    void RelationsChanged() override { ++relationListsChanged; }
    void FreeFormalGrid() override { ++formalGridFreed; }

    // ---- editing commands: view switch, typing, the formal view's selection ----
    std::vector<std::string> captions;
    int trackingEnded = 0;
    int legendClosed = 0;
    bool formalCreatable = true; // a formal view can be made unless cleared
    int formalCreated = 0;
    std::vector<int> typed;
    CSObject* formalObject = nullptr;     // the selected object symbol
    CSRelation* formalRelation = nullptr; // the selected relation symbol
    std::vector<CSObject*> multiSelection;
    int formalSelectionResets = 0;

    void EndViewTracking() override { ++trackingEnded; }
    void SetViewCaption(const std::string& name) override { captions.push_back(name); }
    void CloseLegend() override { ++legendClosed; }
    bool CreateFormalView() override {
        if (!formalCreatable) return false;
        formalOpen = true;
        formal = true;
        ++formalCreated;
        return true;
    }
    void TypeCharacter(int code) override { typed.push_back(code); }
    CSObject* GetFormalSelectedObject() const override { return formalObject; }
    CSRelation* GetFormalSelectedRelation() const override { return formalRelation; }
    std::vector<CSObject*> GetFormalMultiSelection() const override { return multiSelection; }
    void ClearFormalSelectedObject() override { formalObject = nullptr; }
    void ClearFormalSelectedRelation() override { formalRelation = nullptr; }
    void ClearFormalMultiSelection() override { multiSelection.clear(); }
    void ResetFormalSelection() override {
        formalObject = nullptr;
        formalRelation = nullptr;
        ++formalSelectionResets;
    }

    // The sketch view's mapping: 10 logical units a pixel, y up.
    Mapping mapping{{0, 0}, {10, 10}, {0, 0}, {1, -1}};
    int backgroundFlag = -1; // -1 until the document sets it
    bool GetSketchMapping(Mapping& m) const override {
        if (!hasSketchView) return false;
        m = mapping;
        return true;
    }
    void SetBackgroundFlag(bool show) override { backgroundFlag = show ? 1 : 0; }
    bool IsProgressBarShown() const override { return progressShown; }
    void SetProgressRange(int range) override { progressRange = range; }
    void SetStatusPaneWidth(int width) override { paneWidths.push_back(width); }
    bool ConfirmStore(int& check) override {
        confirmPresets.push_back(check);
        check = confirmCheck;
        return true;
    }

    // ---- relation sheet: the user's work on the sheet, and its outcome ----
    std::function<bool(CRelationSheetModel&)> relationSheet;
    int relationSheetRuns = 0;
    bool RunRelationSheet(CSBinRelation& relation, RelationSheetChoice& choice) override;

    // ---- the query: the bar's reading and the result browser ----
    // Every run the browser was given, and whether it reports that it ran.
    std::vector<QueryRun> queryResults;
    bool browserRuns = true;
    int GetProgressRange() const override { return progressShown ? progressRange : 0; }
    int GetProgressPosition() const override { return progressShown ? progressSteps * progressStep : 0; }
    bool ShowQueryResult(CPendrixDoc&, const QueryRun& run) override {
        queryResults.push_back(run);
        return browserRuns;
    }

    // ---- clipboard, annotation, rotation and document services ----
    // Every modal dialog run, in order; the script (when set) plays the
    // user and answers whether it ended with OK, else every dialog ends
    // with OK unchanged.
    struct DialogRun {
        DocumentDialog which;
        CSObject* object;
    };
    std::vector<DialogRun> dialogs;
    std::function<bool(DocumentDialog, CSObject*)> dialogScript;
    bool RunDialog(DocumentDialog which, CSObject* object) override {
        dialogs.push_back({which, object});
        return dialogScript ? dialogScript(which, object) : true;
    }
    // The rotation dialog: the presets seen; the user sets rotationAngle and
    // ends with OK unless rotationOK is cleared.
    std::vector<int> rotationPresets;
    int rotationAngle = 0;
    bool rotationOK = true;
    bool RunRotationDialog(int& angle) override {
        rotationPresets.push_back(angle);
        if (rotationOK) angle = rotationAngle;
        return rotationOK;
    }
    // The attachment dialog: the script edits the list.
    int attachmentDialogs = 0;
    std::function<void(std::list<std::string>&)> attachmentScript;
    bool RunAttachmentDialog(std::list<std::string>& files) override {
        ++attachmentDialogs;
        if (attachmentScript) attachmentScript(files);
        return true;
    }
    // Whether the main frame's current document is this one.
    bool currentDocument = false;
    void SetCurrentDocument(bool current) override { currentDocument = current; }

    // ---- the sketch view's scale dialog ----
    // The zoom factors the dialog was opened with; it ends with
    // scalePercent, or with the factor it was given while that is negative.
    std::vector<double> scaleOpened;
    double scalePercent = -1.0;
    bool AskScalePercent(double zoom, double& percent) override {
        scaleOpened.push_back(zoom);
        percent = scalePercent < 0 ? zoom * 100.0 : scalePercent;
        return true;
    }

    // ---- the sketch view's View Configuration dialog ----
    // The switches the dialog was opened with; it ends with configureAnswer
    // when that is set, else with the switches unchanged. With
    // configureRuns clear no dialog is run.
    std::vector<ViewDisplayFlags> configureOpened;
    std::optional<ViewDisplayFlags> configureAnswer;
    bool configureRuns = true;
    bool ConfigureView(ViewDisplayFlags& flags) override {
        if (!configureRuns) return false;
        configureOpened.push_back(flags);
        if (configureAnswer) flags = *configureAnswer;
        return true;
    }

    // ---- configuration sheet and document dialogs ----
    // Each dialog runs its script, which plays the user and answers whether
    // the dialog ended with OK; without a script it is cancelled. The
    // models are made as the windows make them (the random database's
    // preset from the settings, its folder proposed).
    std::function<bool(CConfigSheetModel&)> configScript;
    std::function<bool(CDirSelectionModel&)> dirScript;
    std::function<bool(CRandomDBModel&)> randomScript;
    std::vector<CDBAnalysisValues> analysesShown;
    int zoomResets = 0;
    bool RunConfigurationSheet(CPendrixDoc& doc) override;
    bool RunDirSelectionDialog(FolderChoice& choice) override;
    bool RunRandomDBDialog(RandomDatasetsChoice& choice) override;
    void ShowDatabaseAnalysis(const CDBAnalysisValues& v) override { analysesShown.push_back(v); }
    void ZoomOneAndCenter() override { ++zoomResets; }
};

// Every stroke of the document names a live holder as its object: the
// object that lists it, or (on the undo stack) nothing or a listed object.
// Answers an empty text when all is well, else what is wrong.
std::string CheckStrokeOwners(const CPendrixDoc& doc);
