// What a sketch document needs of the windows that show it, one role at a
// time: the sketch view's state, the status bar and its progress bar, the
// formal view, the dialogs, printing, and the frame with its bars. The
// roles the layers below the document take (the news of changes, the
// active view's area, the relation symbols) are theirs: recognition/ViewRoles.h and
// relations/RelationViews.h. IDocumentViews (document/DocumentViews.h)
// joins them all; the GUI implements that, while a piece of the model that
// needs one role only can take that role alone.
//
// Every member is pure, so a call the windows do not answer cannot build.
#pragma once

#include <array>
#include <list>
#include <string>
#include <vector>

#include "document/ViewDisplayFlags.h"
#include "platform/Canvas.h"
#include "platform/Types.h"
#include "relations/RelationViews.h"

class CSObject;
class CSRelation;
class CSBinRelation;
class CPendrixDoc;
struct FolderChoice;
struct RandomDatasetsChoice;
struct CDBAnalysisValues;
struct QueryRun;

// The presentation of the active view (the view base's m_ViewMode).
enum ViewMode : int { ViewFormal = 1, ViewSketch = 2, ViewInterpreted = 3 };

// How the sketch page is printed.
enum class SketchPrintMode { WithDialog, Direct, Preview };

// The relevances of a binary relation as the relation sheet's Summary page
// shows them, in its order.
enum : int { RelevanceOverall = 0, RelevanceTopology, RelevanceMetric, RelevanceDirection };

// What the user left on the relation sheet: the four relevances (0 to 100)
// and whether Inverse was pressed an odd number of times (the relation's
// objects stand exchanged then).
struct RelationSheetChoice {
    std::array<int, 4> relevances{100, 100, 100, 100};
    bool inverted = false;
};

// The modal dialogs the document runs.
enum class DocumentDialog {
    ObjectDescription,
    ObjectAnnotation,
    Configuration,
    RelationSheet,
    ResultBrowser
};

// The sketch view's state: what it shows, what it tracks, its mapping.
class IDocumentSketchView {
public:
    virtual ~IDocumentSketchView() = default;

    // An object is about to be deleted: drop every pointer to it (the object
    // under the mouse, the highlight, the formal view's selection).
    virtual void ForgetObject(const CSObject* /*object*/) = 0;
    // Clears the object under the mouse.
    virtual void ClearHighlightObject() = 0;
    // Closes a polygon being digitized; true when there was one.
    virtual bool EndDigitizing() = 0;
    // The active view lets go of the mouse and ends what it was tracking.
    virtual void EndViewTracking() = 0;
    // The sketch view's character handler (Type mode) receives the code.
    virtual void TypeCharacter(int /*code*/) = 0;
    // The sketch view's display switches back to strokes and text, as after
    // a sketch is read.
    virtual void ShowStrokesAndText() = 0;
    // The sketch view shows the outline lines or the outline regions from
    // now on (each only when true).
    virtual void ShowOutlines(bool /*lines*/, bool /*regions*/) = 0;
    // The sketch view: whether the document has one, and its mapping as the
    // view prepares it for painting (logical units to its pixels).
    virtual bool GetSketchMapping(Mapping& /*mapping*/) const = 0;
    // The sketch view's flag that tells it to draw the background image.
    virtual void SetBackgroundFlag(bool /*show*/) = 0;
    // The sketch view at zoom 1.0 with the sketch centred (nothing without
    // a sketch view).
    virtual void ZoomOneAndCenter() = 0;
};

// The status bar: one progress bar at a time, the status text, the lights.
class IDocumentStatusBar {
public:
    virtual ~IDocumentStatusBar() = default;

    virtual bool CreateProgressBar(int /*range*/, int /*step*/) = 0;
    virtual void StepProgressBar() = 0;
    virtual void DestroyProgressBar() = 0;
    // Whether a progress bar is shown now, and a new range for it.
    virtual bool IsProgressBarShown() const = 0;
    virtual void SetProgressRange(int /*range*/) = 0;
    // The progress bar's upper range and its position now; 0 without a bar.
    virtual int GetProgressRange() const = 0;
    virtual int GetProgressPosition() const = 0;
    virtual void SetStatusText(const std::string& /*text*/) = 0;
    // Width in pixels of the status bar's first pane.
    virtual void SetStatusPaneWidth(int /*width*/) = 0;
    // Status pane 0 without borders and of the given width, where a progress
    // bar goes.
    virtual void SetProgressPane(int /*width*/) = 0;
    // The three status lights (objects, relations, database; LightState
    // values) as the status bar is to show them; redraw says whether the bar
    // is repainted at once or shows them at its next paint.
    virtual void ShowStatusLights(int /*objects*/, int /*relations*/, int /*database*/, bool /*redraw*/) = 0;
};

// The formal view: whether it is open or active, its symbols, its selection.
class IDocumentFormalView {
public:
    virtual ~IDocumentFormalView() = default;

    // Opens the formal view, or activates it when it is open.
    virtual void ShowFormalView() = 0;
    virtual bool IsFormalViewOpen() const = 0;
    virtual void ClearFormalView() = 0;
    virtual void RefreshFormalView() = 0;
    // A new formal view of the document becomes the active view (the sketch
    // view places the object labels first); false when its frame could not
    // be made.
    virtual bool CreateFormalView() = 0;
    // Closes the formal view's legend.
    virtual void CloseLegend() = 0;
    // Moves a symbol's top-left corner (pixels) to a free place of the formal
    // view's grid; leaves it where it is when no place is free.
    virtual void PlaceSymbol(CPoint& /*position*/, int /*kind*/) = 0;
    // Lets go of the grid of placed symbols so the next placement starts
    // afresh.
    virtual void FreeFormalGrid() = 0;

    // The selected object or relation symbol (null when none), and the
    // objects gathered in the multi-selection.
    virtual CSObject* GetFormalSelectedObject() const = 0;
    virtual CSRelation* GetFormalSelectedRelation() const = 0;
    virtual std::vector<CSObject*> GetFormalMultiSelection() const = 0;
    // Clears the selected and the previous object, after repainting the
    // selected object's neighbourhood.
    virtual void ClearFormalSelectedObject() = 0;
    // Clears the selected and the previous relation.
    virtual void ClearFormalSelectedRelation() = 0;
    // Repaints the multi-selected symbols and empties the multi-selection.
    virtual void ClearFormalMultiSelection() = 0;
    // Clears the formal view's selected and previous object and relation,
    // and the formal view shows the formal presentation again.
    virtual void ResetFormalSelection() = 0;
};

// The dialogs the document runs, each modal.
class IDocumentDialogRunner {
public:
    virtual ~IDocumentDialogRunner() = default;

    // The file dialog of Save As (save true, with the overwrite prompt) or
    // of Open: default extension ".dmp", the filter "Pendrix Dump Files
    // (*.dmp)|*.dmp|All Files (*.*)|*.*||", read-only box hidden, initial
    // name preset. True with the full path chosen; false on Cancel.
    virtual bool AskDumpFilePath(bool /*save*/, const std::string& /*initialName*/,
                                 std::string& /*path*/) = 0;
    // The store confirmation: "The sketch was successfully stored in the
    // database!" with OK and the check "Yes, I want to have a confirmation
    // each time\n a sketch is stored in the database.", preset from
    // confirmEachTime. True after OK, with confirmEachTime holding the check.
    virtual bool ConfirmStore(int& /*confirmEachTime*/) = 0;
    // Runs a modal dialog for the given object (null for the sketch);
    // true when it was closed with OK.
    virtual bool RunDialog(DocumentDialog /*which*/, CSObject* /*object*/) = 0;
    // Runs the sheet "Relations" on its first page over the relation, its
    // relevances preset from the relation's weights; true when it was closed
    // with OK. Whatever the outcome, choice holds what the user left.
    virtual bool RunRelationSheet(CSBinRelation& /*relation*/, RelationSheetChoice& /*choice*/) = 0;
    // The formal view's right button and Selected command: the object
    // information (the object description dialog) of one object, and the
    // relation sheet of one binary relation.
    virtual void OpenObjectInfo(CSObject* /*object*/) = 0;
    virtual void OpenRelationSheet(CSBinRelation* /*relation*/) = 0;
    // The result browser over the document's ranked records, run modally;
    // the status lights are its to recompute when it closes. False when no
    // browser ran.
    virtual bool ShowQueryResult(CPendrixDoc& /*doc*/, const QueryRun& /*run*/) = 0;
    // "Scale the Sketch" opened at the zoom factor; the percent chosen (the
    // dialog always ends with one). False when no dialog was run.
    virtual bool AskScalePercent(double /*scaleFactor*/, double& /*percent*/) = 0;
    // "View Configuration" over the sketch view's display layers: every
    // change goes into flags and the view repaints at once; afterwards the
    // setting SK_ShowAttachmentChk holds the dialog's choice. False when no
    // dialog was run.
    virtual bool ConfigureView(ViewDisplayFlags& /*flags*/) = 0;
    // The rotation dialog, preset with the angle in degrees (-360 to 360);
    // true after OK, with the angle chosen.
    virtual bool RunRotationDialog(int& /*angle*/) = 0;
    // The attachment dialog edits the attached file names in place (the
    // first is the main attachment); true after OK.
    virtual bool RunAttachmentDialog(std::list<std::string>& /*attachments*/) = 0;
    // The "Configuration" sheet over the document's and the application's
    // values; true after OK, when the values are applied to both.
    virtual bool RunConfigurationSheet(CPendrixDoc& /*doc*/) = 0;
    // The directory selection preset with the folder; true after OK, with
    // the folder chosen.
    virtual bool RunDirSelectionDialog(FolderChoice& /*choice*/) = 0;
    // The database analysis dialog showing the values, until closed.
    virtual void ShowDatabaseAnalysis(const CDBAnalysisValues& /*values*/) = 0;
    // The random database dialog, preset from the settings with a new
    // database folder proposed in the application folder's "RandDBs"; true
    // after OK, with what the dialog left (it has then stored its values in
    // the settings).
    virtual bool RunRandomDBDialog(RandomDatasetsChoice& /*choice*/) = 0;
};

// Printing: the sketch page, the database, the printer set-up, the ranking.
class IDocumentPrinting {
public:
    virtual ~IDocumentPrinting() = default;

    // The sketch page through the print dialog, straight to the default
    // printer, or in the preview frame.
    virtual void PrintSketchPage(SketchPrintMode /*mode*/) = 0;
    // Print Database: the print format selection, then the grid of the
    // database's sketches.
    virtual void PrintDatabase() = 0;
    // The printer, paper and orientation of the default printer.
    virtual void PrintSetup() = 0;
    // Print of the result browser's similarity ranking: the print format
    // selection preset with lastItem as its "to", then either the ranked
    // sketches (their record file names) or the listing of the descriptions,
    // with the remarks. True when sketches were printed (the loaded record
    // objects were used).
    virtual bool PrintResultRanking(const std::vector<std::string>& /*sketches*/,
                                    const std::vector<std::string>& /*descriptions*/,
                                    const std::string& /*remarks*/, int /*lastItem*/) = 0;
};

// The main frame and its bars: the active view, the captions, the
// annotation bar, the current document, the keyboard.
class IDocumentFrame {
public:
    virtual ~IDocumentFrame() = default;

    // The active view: does one exist.
    virtual bool HasActiveView() const = 0;
    // Presentation of the active view; ViewSketch when there is none.
    virtual int GetViewMode() const = 0;
    virtual void SetViewMode(int /*mode*/) = 0;
    // Makes a sketch view of the document the active one; false when there is none.
    virtual bool ActivateSketchView() = 0;
    // The main window's caption and the active view's frame title name the
    // view shown ("Sketch View", "Object View", "Formal View") after the
    // application title.
    virtual void SetViewCaption(const std::string& /*viewName*/) = 0;
    // The annotation bar of the main frame.
    virtual void SetAnnotationText(const std::string& /*text*/) = 0;
    virtual void EnableAnnotationBar(bool /*enable*/) = 0;
    // The main frame's current document, whose sketch annotation the
    // annotation bar edits: this document becomes it (true), or gives it up
    // when it holds it (false).
    virtual void SetCurrentDocument(bool /*current*/) = 0;
    // The Shift key is held now.
    virtual bool IsShiftDown() const = 0;
};
