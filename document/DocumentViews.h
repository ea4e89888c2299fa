// What a sketch document needs of the windows that show it. The GUI
// implements it for its sketch and formal views, status bar and dialogs;
// tests use a fake. A document with no views attached works on: every call
// it would make is then skipped (nothing to repaint, no formal view active).
//
// Every member has a do-nothing default so an implementation overrides only
// what it shows.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "document/ViewDisplayFlags.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

class CSObject;
class CSRelation;
class CSBinRelation;
class CPendrixDoc;
class CRelationSheetModel;
class CConfigSheetModel;
class CDirSelectionModel;
class CRandomDBModel;
struct CDBAnalysisValues;
struct QueryRun;

// The presentation of the active view (the view base's m_ViewMode).
enum ViewMode : int { ViewFormal = 1, ViewSketch = 2, ViewInterpreted = 3 };

// The kinds of symbol the formal view places on its grid.
enum SymbolKind : int { SymbolObject = 1, SymbolRelation = 2 };

// How the sketch page is printed.
enum class SketchPrintMode { WithDialog, Direct, Preview };

// The modal dialogs the document runs.
enum class DocumentDialog {
    ObjectDescription,
    ObjectAnnotation,
    Configuration,
    RelationSheet,
    ResultBrowser
};

class IDocumentViews {
public:
    virtual ~IDocumentViews() = default;

    // The active view: does one exist, and is it the formal view.
    virtual bool HasActiveView() const { return false; }
    virtual bool IsFormalViewActive() const { return false; }
    // Presentation of the active view; ViewSketch when there is none.
    virtual int GetViewMode() const { return ViewSketch; }
    virtual void SetViewMode(int /*mode*/) {}
    // Makes a sketch view of the document the active one; false when there is none.
    virtual bool ActivateSketchView() { return false; }
    // Opens the formal view, or activates it when it is open.
    virtual void ShowFormalView() {}
    // The part of the sketch the active view shows, in logical units.
    virtual CRect GetVisibleLogicalRect() const { return {}; }

    // Repaint requests. The rectangle is in logical units; the view turns it
    // into device units, normalises it and widens it by deviceInflate pixels.
    virtual void InvalidateLogicalRect(const CRect& /*logical*/, int /*deviceInflate*/, bool /*erase*/) {}
    virtual void InvalidateAll(bool /*erase*/) {}
    // Paint what is invalid at once.
    virtual void UpdateNow() {}

    // An object is about to be deleted: drop every pointer to it (the object
    // under the mouse, the highlight, the formal view's selection).
    virtual void ForgetObject(const CSObject* /*object*/) {}
    // Clears the object under the mouse.
    virtual void ClearHighlightObject() {}
    // Closes a polygon being digitized; true when there was one.
    virtual bool EndDigitizing() { return false; }

    // The sketch view's display switches back to strokes and text, as after
    // a sketch is read.
    virtual void ShowStrokesAndText() {}

    // The formal view: open or not, and its symbols.
    virtual bool IsFormalViewOpen() const { return false; }
    virtual void ClearFormalView() {}
    virtual void RefreshFormalView() {}
    // Moves a symbol's top-left corner (pixels) to a free place of the formal
    // view's grid; leaves it where it is when no place is free.
    virtual void PlaceSymbol(CPoint& /*position*/, int /*kind*/) {}

    // Status bar: one progress bar at a time and the status text.
    virtual bool CreateProgressBar(int /*range*/, int /*step*/) { return false; }
    virtual void StepProgressBar() {}
    virtual void DestroyProgressBar() {}
    virtual void SetStatusText(const std::string& /*text*/) {}

    // The annotation bar of the main frame.
    virtual void SetAnnotationText(const std::string& /*text*/) {}
    virtual void EnableAnnotationBar(bool /*enable*/) {}

    // The file dialog of Save As (save true, with the overwrite prompt) or
    // of Open: default extension ".dmp", the filter "Pendrix Dump Files
    // (*.dmp)|*.dmp|All Files (*.*)|*.*||", read-only box hidden, initial
    // name preset. True with the full path chosen; false on Cancel.
    virtual bool AskDumpFilePath(bool /*save*/, const std::string& /*initialName*/, std::string& /*path*/) {
        return false;
    }

    // ---- database work ----
    // Whether a progress bar is shown now, and a new range for it.
    virtual bool IsProgressBarShown() const { return false; }
    virtual void SetProgressRange(int /*range*/) {}
    // Width in pixels of the status bar's first pane.
    virtual void SetStatusPaneWidth(int /*width*/) {}
    // The store confirmation: "The sketch was successfully stored in the
    // database!" with OK and the check "Yes, I want to have a confirmation
    // each time\n a sketch is stored in the database.", preset from
    // confirmEachTime. True after OK, with confirmEachTime holding the check.
    virtual bool ConfirmStore(int& /*confirmEachTime*/) { return false; }

    // Runs a modal dialog for the given object (null for the sketch);
    // true when it was closed with OK.
    virtual bool RunDialog(DocumentDialog /*which*/, CSObject* /*object*/) { return false; }

    // ---- processing: lights, progress pane, display switches ----
    // The three status lights (objects, relations, database; LightState
    // values) as the status bar is to show them; redraw says whether the bar
    // is repainted at once or shows them at its next paint.
    virtual void ShowStatusLights(int /*objects*/, int /*relations*/, int /*database*/, bool /*redraw*/) {}
    // Status pane 0 without borders and of the given width, where a progress
    // bar goes.
    virtual void SetProgressPane(int /*width*/) {}
    // The Shift key is held now.
    virtual bool IsShiftDown() const { return false; }
    // The sketch view shows the outline lines or the outline regions from
    // now on (each only when true).
    virtual void ShowOutlines(bool /*lines*/, bool /*regions*/) {}
    // Draws the object's analysed form (regions and their outline, or its
    // kernels) on the sketch view at once, in the view's current colours.
    virtual void DrawObjectNow(const CSObject* /*object*/) {}
    // Repaints every view of the document at once.
    virtual void UpdateAllViews() {}
    // The formal view: repaint one relation's symbol; let go of the grid of
    // placed symbols so the next placement starts afresh.
    virtual void InvalidateRelation(const CSRelation* /*relation*/) {}
    virtual void FreeFormalGrid() {}

    // ---- drawing modes, view switch and editing commands ----
    // The active view lets go of the mouse and ends what it was tracking.
    virtual void EndViewTracking() {}
    // The main window's caption and the active view's frame title name the
    // view shown ("Sketch View", "Object View", "Formal View") after the
    // application title.
    virtual void SetViewCaption(const std::string& /*viewName*/) {}
    // Closes the formal view's legend.
    virtual void CloseLegend() {}
    // A new formal view of the document becomes the active view (the sketch
    // view places the object labels first); false when its frame could not
    // be made.
    virtual bool CreateFormalView() { return false; }
    // The sketch view's character handler (Type mode) receives the code.
    virtual void TypeCharacter(int /*code*/) {}

    // The formal view's selection: the selected object or relation symbol
    // (null when none), and the objects gathered in its multi-selection.
    virtual CSObject* GetFormalSelectedObject() const { return nullptr; }
    virtual CSRelation* GetFormalSelectedRelation() const { return nullptr; }
    virtual std::vector<CSObject*> GetFormalMultiSelection() const { return {}; }
    // Clears the selected and the previous object, after repainting the
    // selected object's neighbourhood.
    virtual void ClearFormalSelectedObject() {}
    // Clears the selected and the previous relation.
    virtual void ClearFormalSelectedRelation() {}
    // Repaints the multi-selected symbols and empties the multi-selection.
    virtual void ClearFormalMultiSelection() {}
    // Clears the formal view's selected and previous object and relation,
    // and the formal view shows the formal presentation again.
    virtual void ResetFormalSelection() {}

    // The sketch view: whether the document has one, and its mapping as the
    // view prepares it for painting (logical units to its pixels).
    virtual bool GetSketchMapping(Mapping& /*mapping*/) const { return false; }
    // The sketch view's flag that tells it to draw the background image.
    virtual void SetBackgroundFlag(bool /*show*/) {}

    // ---- relation sheet ----
    // Runs the sheet "Relations" on its first page over the model the
    // document preset (relation and relevances); true when it was closed
    // with OK. The model keeps the relevances and the Inverse count.
    virtual bool RunRelationSheet(CRelationSheetModel& /*sheet*/) { return false; }

    // ---- the formal view's right button and Selected command ----
    // The object information (the object description dialog) of one object,
    // and the relation sheet of one binary relation.
    virtual void OpenObjectInfo(CSObject* /*object*/) {}
    virtual void OpenRelationSheet(CSBinRelation* /*relation*/) {}


    // ---- the query ----
    // The progress bar's upper range and its position now; 0 without a bar.
    virtual int GetProgressRange() const { return 0; }
    virtual int GetProgressPosition() const { return 0; }
    // The result browser over the document's ranked records, run modally;
    // the status lights are its to recompute when it closes. False when no
    // browser ran.
    virtual bool ShowQueryResult(CPendrixDoc& /*doc*/, const QueryRun& /*run*/) { return false; }

    // ---- view dialogs and printing ----
    // "Scale the Sketch" opened at the zoom factor; the percent chosen (the
    // dialog always ends with one). False when no dialog was run.
    virtual bool AskScalePercent(double /*scaleFactor*/, double& /*percent*/) { return false; }
    // "View Configuration" over the sketch view's display layers: every
    // change goes into flags and the view repaints at once; afterwards the
    // setting SK_ShowAttachmentChk holds the dialog's choice. False when no
    // dialog was run.
    virtual bool ConfigureView(ViewDisplayFlags& /*flags*/) { return false; }
    // The sketch page through the print dialog, straight to the default
    // printer, or in the preview frame.
    virtual void PrintSketchPage(SketchPrintMode /*mode*/) {}
    // Print Database: the print format selection, then the grid of the
    // database's sketches.
    virtual void PrintDatabase() {}
    // The printer, paper and orientation of the default printer.
    virtual void PrintSetup() {}

    // ---- clipboard, annotation, rotation and document services ----
    // The rotation dialog, preset with the angle in degrees (-360 to 360);
    // true after OK, with the angle chosen.
    virtual bool RunRotationDialog(int& /*angle*/) { return false; }
    // The attachment dialog edits the attached file names in place (the
    // first is the main attachment); true after OK.
    virtual bool RunAttachmentDialog(std::list<std::string>& /*attachments*/) { return false; }
    // The main frame's current document, whose sketch annotation the
    // annotation bar edits: this document becomes it (true), or gives it up
    // when it holds it (false).
    virtual void SetCurrentDocument(bool /*current*/) {}

    // ---- configuration sheet, document dialogs, database tools ----
    // The "Configuration" sheet over the sheet's values; true after OK, with
    // the values as the user left them (not yet applied).
    virtual bool RunConfigurationSheet(CConfigSheetModel& /*sheet*/) { return false; }
    // The sketch view at zoom 1.0 with the sketch centred (nothing without
    // a sketch view).
    virtual void ZoomOneAndCenter() {}
    // The directory selection over its preset values; true after OK.
    virtual bool RunDirSelectionDialog(CDirSelectionModel& /*chooser*/) { return false; }
    // The database analysis dialog showing the values, until closed.
    virtual void ShowDatabaseAnalysis(const CDBAnalysisValues& /*values*/) {}
    // The random database dialog; true after OK (it has then stored its
    // values in the settings).
    virtual bool RunRandomDBDialog(CRandomDBModel& /*values*/) { return false; }

    // ---- the result browser's similarity ranking ----
    // Print of the ranking: the print format selection preset with lastItem
    // as its "to", then either the ranked sketches (their record file
    // names) or the listing of the descriptions, with the remarks. True
    // when sketches were printed (the loaded record objects were used).
    virtual bool PrintResultRanking(const std::vector<std::string>& /*sketches*/,
                                    const std::vector<std::string>& /*descriptions*/,
                                    const std::string& /*remarks*/, int /*lastItem*/) {
        return false;
    }
};
