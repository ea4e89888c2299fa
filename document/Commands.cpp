/*
 * Describes the commands of a sketch window as constant data and answers lookups on it. Menus,
 * bars and accelerators are plain lists that hold command identifiers, and an identifier leads
 * through FindCommand to the one row of Table that gives its texts, its target and, where the
 * document acts, its handler. The GUI walks a list, takes the item text from MenuLineText and,
 * when a command is chosen, can hand its identifier to RunDocumentCommand, which acts only on rows
 * whose target is the document. The rest must be dispatched by the caller from the row's target.
 * The data is constant and has static storage, so the functions keep no state and need no set-up
 * call.
 */
#include "document/Commands.h"

#include <algorithm>
#include <array>

#include "document/PendrixDoc.h"

namespace {

// Short names for the reach bits keep the rows of the table narrow. They are combined with a
// bitwise or: M | T | C is 0x01 | 0x02 | 0x08 = 0x0B, a command found in the main menu, the tool
// bar and the context menu. The bits do not create a menu item or a button; the lists further down
// do that, so a change in one place has to be repeated by hand in the other.
constexpr unsigned M = ReachMenu, T = ReachToolBar, A = ReachAnnotationBar, C = ReachContextMenu,
                   K = ReachKey;
using enum CommandTarget;

// Sorted by identifier. A document command with a null run is one whose
// handler the document does not have yet: its item shows greyed.
constexpr CommandInfo Table[] = {
    {CmdSketchMode, "S&ketch", "Draw the sketch with the pen\nSketch", M | T | C, Document,
     [](CPendrixDoc& d) { d.OnSketchMode(); }},
    {CmdWriteMode, "&Write", "Write text with the pen\nWrite", M | T | C, Document,
     [](CPendrixDoc& d) { d.OnWriteMode(); }},
    {CmdTypeMode, "&Type", "Type an annotation with the keyboard\nType", C, None, nullptr},
    {CmdUndoButton, "Undo", "Undo the last drawn stroke\nUndo", T, Document,
     [](CPendrixDoc& d) { d.OnUndoButton(); }},
    {CmdSelectMode, "&Select", "Select strokes and objects\nSelect", M | T | C, Document,
     [](CPendrixDoc& d) { d.OnSelectMode(); }},
    {CmdChangeViews, "Toggle Views",
     "Switch between the sketch, the object and the formal view (Shift: backwards)\nToggle Views", T | K,
     Document, [](CPendrixDoc& d) { d.OnChangeviewsButton(); }},
    {CmdSearchDatabase, "Search Database",
     "Search for similar configurations in the database\nSearch Database", T, Document,
     [](CPendrixDoc& d) { d.OnQueryButton(); }},
    {CmdRedoButton, "Redo", "Put the last undone stroke back\nRedo", T, Document,
     [](CPendrixDoc& d) { d.OnRedoButton(); }},
    {CmdUserPreferences, "&User", "Edit the user's preferences\nUser Preferences", M, Application, nullptr},
    {CmdQuery, "&Query!", "Search the currently selected database for similar datasets\nQuery Sketch", M,
     Document, [](CPendrixDoc& d) { d.OnQuery(); }},
    {CmdProcessSketch, "&Sketch", "Process the sketch manually\nProcess the Sketch", M, Document,
     [](CPendrixDoc& d) { d.OnProcessSketch(); }},
    {CmdConfigureView, "C&onfigure View", "Configure what the sketch view shows\nConfigure View", M,
     SketchView, nullptr},
    {CmdAnnotationLabel, "Sketch Annotation: ", "\nSketch Annotation", A, Frame, nullptr},
    {CmdBindButton, "Bind Stroke to previous Object",
     "Bind last drawn stroke to the previous Object\nBind Stroke to previous Object", T, Document,
     [](CPendrixDoc& d) { d.OnBindButton(); }},
    {CmdDetachButton, "Detach from Object",
     "Detach the last stroke from the current Object\nDetach from Object", T, Document,
     [](CPendrixDoc& d) { d.OnDetatchButton(); }},
    {CmdAnnotationEdit, "Sketch Annotation", "Annotation of the whole sketch\nSketch Annotation", A, Frame,
     nullptr},
    {CmdDeleteButton, "&Delete",
     "Delete the selection, the current stroke or the current object (Shift: the sketch)\nDelete", T | C,
     Document, [](CPendrixDoc& d) { d.OnDeleteButton(); }},
    {CmdZoomMode, "&Zoom", "Zoom and pan the sketch; press again to return\nZoom", M | T | C, Document,
     [](CPendrixDoc& d) { d.OnZoomMode(); }},
    {CmdZoomDialog, "&Zoom Dialog", "Set the zoom factor\nZoom Dialog", M, SketchView, nullptr},
    {CmdCenterSketch, "C&enter Sketch", "Center the sketch in the window\nCenter Sketch", M, SketchView,
     nullptr},
    {CmdFitSketch, "Zoom to &Fit", "Fit the sketch to the window\nZoom to Fit", M, SketchView, nullptr},
    {CmdAnnotateObject, "&Annotate", "Annotate the current Object\nAnnotate", C, Document,
     [](CPendrixDoc& d) { d.OnAnnotateObject(); }},
    {CmdShowHideText, "Show/Hide Text Objects", "Show or hide the text objects\nShow/Hide Text Objects",
     T | K, SketchView, nullptr},
    {CmdToggleTextMode, "Toggle Text Mode",
     "Make the current Object a text or a non-text Object\nToggle Text Mode", T, Document,
     [](CPendrixDoc& d) { d.OnToggleTextMode(); }},
    {CmdGroupUngroup, "Group/Ungroup", "Split or merge Objects\nGroup/Ungroup", T, Document,
     [](CPendrixDoc& d) { d.OnGroupUngroupButton(); }},
    {CmdReAssociate, "Re-Associate", "Associate the text Object anew\nRe-Associate", C, Document,
     [](CPendrixDoc& d) { d.OnReAssociate(); }},
    {CmdAnnotateSketch, "&Annotate Sketch", "Annotate the whole sketch\nAnnotate Sketch", C, Document,
     [](CPendrixDoc& d) { d.OnAnnotateSketch(); }},
    {CmdDeleteSketch, "&Delete Sketch", "Delete the entire sketch\nDelete Sketch", C, Document,
     [](CPendrixDoc& d) { d.OnDeleteSketch(); }},
    {CmdSketchView, "&Sketch View", "Show the sketch as drawn\nSketch View", M, SketchView, nullptr},
    {CmdUpdateObjects, "&Objects",
     "Process the objects of the sketch (Shift: all of them anew)\nUpdate Objects", M | T, Document,
     [](CPendrixDoc& d) { d.OnUpdateAllObjects(); }},
    {CmdSegment, "Segment", "Segment the strokes or Objects again\nSegment", K, Document,
     [](CPendrixDoc& d) { d.OnSegment(); }},
    {CmdResetSegmentationAll, "Reset Segmentation",
     "Reset the segmentation of the selection or of all Objects\nReset Segmentation", C | K, Document,
     [](CPendrixDoc& d) { d.OnResetSegmentationAll(); }},
    {CmdResetSegmentation, "Reset Segmentation",
     "Reset the segmentation of the current Object\nReset Segmentation", C, Document,
     [](CPendrixDoc& d) { d.OnResetSegmentation(); }},
    {CmdOpenDumpFile, "&Open...\tShit-Ctrl+G", "Open a Pendrix dump file\nOpen", M | K, Document,
     [](CPendrixDoc& d) { d.OnOpenDumpFile(); }},
    {CmdFileSaveAs, "Save &As... \tShift-Ctrl-P", "Save the sketch under a new name\nSave As", M | K,
     Document, [](CPendrixDoc& d) { d.OnFileSaveAs(); }},
    {CmdGetObject, "Get Object", "Read the next object of the open dump file\nGet Object", K, Document,
     [](CPendrixDoc& d) { d.OnGetObject(); }},
    {CmdProcessObject, "Process Object", "Process the current Object as regions and as lines\nProcess Object",
     K, Document, [](CPendrixDoc& d) { d.OnProcessObject(); }},
    {CmdProcessAllObjects, "Process All Objects",
     "Process every Object as regions and as lines\nProcess All Objects", K, Document,
     [](CPendrixDoc& d) { d.OnProcessAllObjects(); }},
    {CmdToggleInnerParts, "Show Inner Parts", "Show or hide the inner parts of the Objects\nShow Inner Parts",
     K, SketchView, nullptr},
    {CmdProcessObjectRegions, "Process Object Regions",
     "Process the current Object as regions\nProcess Regions", K, Document,
     [](CPendrixDoc& d) { d.OnProcessObjectRegions(); }},
    {CmdProcessObjectLines, "Process Object Lines", "Process the current Object as lines\nProcess Lines", K,
     Document, [](CPendrixDoc& d) { d.OnProcessObjectLines(); }},
    {CmdProcessAllRegions, "Process All Regions", "Process every Object as regions\nProcess All Regions", K,
     Document, [](CPendrixDoc& d) { d.OnProcessAllRegions(); }},
    {CmdProcessAllLines, "Process All Lines", "Process every Object as lines\nProcess All Lines", K, Document,
     [](CPendrixDoc& d) { d.OnProcessAllLines(); }},
    {CmdToggleAnnotations, "Show Annotations", "Show or hide the annotations\nShow Annotations", K,
     SketchView, nullptr},
    {CmdToggleSegments, "Show Segments", "Show or hide the segments\nShow Segments", K, SketchView, nullptr},
    {CmdToggleRegions, "Show Regions", "Show or hide the outline regions\nShow Regions", K, SketchView,
     nullptr},
    {CmdToggleLines, "Show Lines", "Show or hide the outline lines\nShow Lines", K, SketchView, nullptr},
    {CmdToggleAnalysis, "Show Analysis", "Show or hide the analysis information\nShow Analysis", K,
     SketchView, nullptr},
    {CmdToggleObjectGeometry, "Show Object Geometry",
     "Show or hide the outline lines and regions together\nShow Object Geometry", K, SketchView, nullptr},
    {CmdNextLinePart, "Next Line", "Step to the next outline line of the current Object\nNext Line", K,
     SketchView, nullptr},
    {CmdNextRegionPart, "Next Region", "Step to the next region of the current Object\nNext Region", K,
     SketchView, nullptr},
    {CmdToggleHighlight, "Highlight Objects", "Highlight the Object under the mouse\nHighlight Objects", K,
     SketchView, nullptr},
    {CmdFitSketchKey, "Fit Sketch", "Fit the sketch to the window\nFit Sketch", K, SketchView, nullptr},
    {CmdToggleObjectType, "Toggle Object Type",
     "Make the current Object a line or a region\nToggle Object Type", T, Document,
     [](CPendrixDoc& d) { d.OnToggleObjectType(); }},
    {CmdToggleObjectTypeKey, "Toggle Object Type",
     "Make the current Object a line or a region\nToggle Object Type", K, Document,
     [](CPendrixDoc& d) { d.OnToggleObjectTypeKey(); }},
    {CmdToggleKernels, "Show Kernels", "Show or hide the kernels\nShow Kernels", K, SketchView, nullptr},
    {CmdInterpretedView, "&Interpreted View", "Show the objects as they were interpreted\nInterpreted View",
     M, SketchView, nullptr},
    {CmdFormalView, "&Formal View", "Show the objects and relations as a graph\nFormal View", M, SketchView,
     nullptr},
    {CmdUpdateRelations, "&Relations", "Compute the relations between the objects\nUpdate Relations", M | T,
     Document, [](CPendrixDoc& d) { d.OnUpdateAllRelations(); }},
    {CmdLegend, "&Legend", "Show or hide the legend of the formal view\nLegend", M, FormalView, nullptr},
    {CmdEditConfiguration, "&Application", "Edit the application preferences\nApplication Preferences", M,
     Document, [](CPendrixDoc& d) { d.OnEditConfiguration(); }},
    {CmdStoreSketch, "Store Sketch in Database", "Store the sketch in the database\nStore Sketch in Database",
     T, Document, [](CPendrixDoc& d) { d.StoreSketchInDB(1); }},
    {CmdDisplayInfo, "Display &Info", "Show the description of the current Object\nDisplay Info", C, Document,
     [](CPendrixDoc& d) { d.OnDisplayInfo(); }},
    {CmdDeleteSketchAnnotation, "Delete Sketch Annotation",
     "Delete the current sketch annotation\nDelete Sketch Annotation", A, Document,
     [](CPendrixDoc& d) { d.OnDeleteSketchAnnotation(); }},
    {CmdResetPreferences, "&Reset Preferences",
     "Reset all preferences to their default values\nReset Preferences", M, Document,
     [](CPendrixDoc& d) { d.OnResetPreferences(); }},
    {CmdAttachFiles, "A&ttach Files to Sketch", "Attach files to the sketch\nAttach Files to Sketch",
     M | T | C, Document, [](CPendrixDoc& d) { d.OnAttachFiles(); }},
    {CmdShowHideAttachments, "Show\\Hide Attachments",
     "Show or hide the attached image\nShow\\Hide Attachments", T, Document,
     [](CPendrixDoc& d) { d.OnShowHideAttachments(); }},
    {CmdDigitizeMode, "Digitize", "Digitize polygons point by point\nDigitize", T, Document,
     [](CPendrixDoc& d) { d.OnDigitizeMode(); }},
    {CmdAnalyzeSelected, "&Selected", "Show the description of the selected Object\nAnalyze Selected", M,
     SketchView, nullptr},
    {CmdEditDuplicate, "&Duplicate\tCtrl+D", "Duplicate the current Object\nDuplicate", M | K, Document,
     [](CPendrixDoc& d) { d.OnEditDuplicate(); }},
    {CmdEditDelete, "&Delete\tDelete",
     "Delete the selection, the current stroke or the current Object\nDelete", M, Document,
     [](CPendrixDoc& d) { d.OnEditDelete(); }},
    {CmdEditDeleteAll, "D&elete All\tShift+Delete", "Delete the entire sketch\nDelete All", M, Document,
     [](CPendrixDoc& d) { d.OnEditDeleteAll(); }},
    {CmdReprocessDatasets, "&Reprocess Datasets",
     "Process or reprocess a database\nProcess\\Reprocess Database", M, Application, nullptr},
    {CmdPrintDatabase, "Print &Database", "Print the sketches of the database\nPrint Database", M, Document,
     [](CPendrixDoc& d) { d.OnPrintDatabase(); }},
    {CmdRotateSketch, "&Sketch", "Rotate the whole sketch\nRotate Sketch", M, Document,
     [](CPendrixDoc& d) { d.OnRotateSketch(); }},
    {CmdRotateObject, "&Object", "Rotate the current Object\nRotate Object", M, Document,
     [](CPendrixDoc& d) { d.OnRotateObject(); }},
    {CmdCreateRandomDatasets, "&Create Random Datasets",
     "Create random datasets based on the current sketch\nCreate Random Datasets", M, Document,
     [](CPendrixDoc& d) { d.OnCreateRandomDatasets(); }},
    {CmdAnalyzeDatasets, "&Analyze Datasets",
     "Compute statistical information of a database\nAnalyse Database", M, Application, nullptr},
    {CmdApplicationPreferences, "Application Preferences",
     "Edit the application preferences\nApplication Preferences", T, Document,
     [](CPendrixDoc& d) { d.OnApplicationPreferences(); }},
    {CmdToolsMove, "&Move", "\nMove", M, None, nullptr},
    {CmdToolsScale, "S&cale", "\nScale", M, None, nullptr},

    {CmdFileNew, "&New\tCtrl+N", "Create a new document\nNew", M | T | K, Application, nullptr},
    {CmdFileOpen, "&Open...\tCtrl+O", "Open an existing document\nOpen", T | K, Document,
     [](CPendrixDoc& d) { d.OnOpenDumpFile(); }},
    {CmdFileClose, "&Close", "Close the active document\nClose", M, Frame, nullptr},
    {CmdFileSave, "&Save\tCtrl+S", "Save the active document\nSave", M | T | K, Document,
     [](CPendrixDoc& d) { d.OnFileSave(); }},
    {CmdFilePrintSetup, "P&rint Setup...", "Change the printer and printing options\nPrint Setup", M,
     Document, [](CPendrixDoc& d) { d.OnFilePrintSetup(); }},
    {CmdFilePrint, "&Print...\tCtrl+P", "Print the active document\nPrint", M | T | K, Document,
     [](CPendrixDoc& d) { d.OnFilePrint(); }},
    {CmdFilePrintPreview, "Print Pre&view", "Display full pages\nPrint Preview", M, Document,
     [](CPendrixDoc& d) { d.OnFilePrintPreview(); }},
    {CmdFileRecent, "Recent File", "Open this document\nRecent File", M, Application, nullptr},
    {CmdEditCopy, "&Copy\tCtrl+C", "Copy the selection and put it on the Pendrix clipboard\nCopy", M | K,
     Document, [](CPendrixDoc& d) { d.OnEditCopy(); }},
    {CmdEditCut, "Cu&t\tCtrl+X", "Cut the selection and put it on the Pendrix clipboard\nCut", M | K,
     Document, [](CPendrixDoc& d) { d.OnEditCut(); }},
    {CmdEditPaste, "&Paste\tCtrl+V", "Insert the Pendrix clipboard contents\nPaste", M | K, Document,
     [](CPendrixDoc& d) { d.OnEditPaste(); }},
    {CmdEditUndo, "&Undo\tCtrl+Z", "Undo the last drawn stroke\nUndo", M | K, Document,
     [](CPendrixDoc& d) { d.OnEditUndo(); }},
    {CmdWindowCascade, "&Cascade", "Arrange windows so they overlap\nCascade Windows", M, Frame, nullptr},
    {CmdWindowTile, "&Tile", "Arrange windows as non-overlapping tiles\nTile Windows", M, Frame, nullptr},
    {CmdAppAbout, "&About Pendrix...", "Display program information, version number and copyright\nAbout", M,
     Application, nullptr},
    {CmdAppExit, "E&xit", "Quit the application; prompts to save documents\nExit", M, Application, nullptr},
    {CmdHelpTopics, "&Help Topics", "List Help topics\nHelp Topics", M, Application, nullptr},
    {CmdContextHelp, "Context Help", "Display help for clicked on buttons, menus and windows\nHelp", K,
     Application, nullptr},
    {CmdHelp, "Help", "Display help for current task or command\nHelp", K, Application, nullptr},
    {CmdNextPane, "Next Pane", "Switch to the next window pane\nNext Pane", K, Frame, nullptr},
    {CmdPrevPane, "Previous Pane", "Switch back to the previous window pane\nPrevious Pane", K, Frame,
     nullptr},
    {CmdViewToolBar, "&Toolbar", "Show or hide the toolbar\nToggle ToolBar", M, Frame, nullptr},
    {CmdViewStatusBar, "&Status Bar", "Show or hide the status bar\nToggle StatusBar", M, Frame, nullptr},
};

// The nesting is carried by the level alone. "&Rotate" stands at level 1 with no id, so the two
// level 2 lines after it form its popup, and CmdToolsScale, back at level 1, belongs to Tools
// again. Moving a line without adjusting its level therefore puts it into another popup. A command
// may occur more than once: CmdConfigureView reads "&View" under Preferences, where the line
// brings its own text, and "C&onfigure View" under Views, where the text comes from the table.
constexpr MenuLine Main[] = {
    {0, "&File", 0},
    {1, nullptr, CmdFileNew},
    {1, nullptr, CmdOpenDumpFile},
    {1, nullptr, CmdFileClose},
    {1, nullptr, CmdFileSave},
    {1, nullptr, CmdFileSaveAs},
    {1, nullptr, CmdAttachFiles},
    {1, nullptr, 0},
    {1, nullptr, CmdFilePrint},
    {1, nullptr, CmdFilePrintPreview},
    {1, nullptr, CmdPrintDatabase},
    {1, nullptr, CmdFilePrintSetup},
    {1, nullptr, 0},
    {1, nullptr, CmdFileRecent},
    {1, nullptr, 0},
    {1, nullptr, CmdAppExit},
    {0, "&Edit", 0},
    {1, nullptr, CmdEditUndo},
    {1, nullptr, 0},
    {1, nullptr, CmdEditCut},
    {1, nullptr, CmdEditCopy},
    {1, nullptr, CmdEditPaste},
    {1, nullptr, CmdEditDelete},
    {1, nullptr, CmdEditDeleteAll},
    {1, nullptr, 0},
    {1, nullptr, CmdEditDuplicate},
    {0, "&Preferences", 0},
    {1, nullptr, CmdUserPreferences},
    {1, "&View", CmdConfigureView},
    {1, nullptr, CmdEditConfiguration},
    {1, nullptr, 0},
    {1, nullptr, CmdResetPreferences},
    {0, "&Interface", 0},
    {1, nullptr, CmdViewToolBar},
    {1, nullptr, CmdViewStatusBar},
    {0, "&Tools", 0},
    {1, nullptr, CmdSelectMode},
    {1, nullptr, CmdSketchMode},
    {1, nullptr, CmdWriteMode},
    {1, nullptr, CmdZoomMode},
    {1, nullptr, 0},
    {1, nullptr, CmdToolsMove},
    {1, "&Rotate", 0},
    {2, nullptr, CmdRotateObject},
    {2, nullptr, CmdRotateSketch},
    {1, nullptr, CmdToolsScale},
    {1, nullptr, 0},
    {1, "&Database Tools", 0},
    {2, nullptr, CmdAnalyzeDatasets},
    {2, nullptr, CmdReprocessDatasets},
    {2, nullptr, CmdCreateRandomDatasets},
    {0, "&Views", 0},
    {1, nullptr, CmdCenterSketch},
    {1, nullptr, CmdZoomDialog},
    {1, nullptr, CmdFitSketch},
    {1, nullptr, CmdConfigureView},
    {1, nullptr, 0},
    {1, "&Change View", 0},
    {2, nullptr, CmdSketchView},
    {2, nullptr, CmdInterpretedView},
    {2, nullptr, CmdFormalView},
    {1, nullptr, CmdLegend},
    {0, "Analyze", 0},
    {1, nullptr, CmdAnalyzeSelected},
    {1, nullptr, CmdAnalyzeDatasets},
    {0, "Process", 0},
    {1, nullptr, CmdUpdateObjects},
    {1, nullptr, CmdUpdateRelations},
    {1, nullptr, CmdProcessSketch},
    {1, "&Database", CmdReprocessDatasets},
    {1, nullptr, 0},
    {1, nullptr, CmdQuery},
    {0, "Windows", 0},
    {1, nullptr, CmdWindowCascade},
    {1, nullptr, CmdWindowTile},
    {0, "&Help", 0},
    {1, nullptr, CmdHelpTopics},
    {1, nullptr, 0},
    {1, nullptr, CmdAppAbout},
};

// ReachMenu speaks only of the sketch window's menu, which is why CmdFileOpen can stand here
// although its row has no M. CmdFileOpen and CmdFilePrintSetup are marked as document commands in
// the table, and RunDocumentCommand needs a CPendrixDoc to run them, so a caller that shows this
// menu must have a document at hand before it can use that route.
constexpr MenuLine NoDocument[] = {
    {0, "&File", 0},
    {1, nullptr, CmdFileNew},
    {1, "&Open...\tCtrl+O", CmdFileOpen},
    {1, nullptr, 0},
    {1, nullptr, CmdFilePrintSetup},
    {1, nullptr, 0},
    {1, nullptr, CmdFileRecent},
    {1, nullptr, 0},
    {1, nullptr, CmdAppExit},
    {0, "&View", 0},
    {1, nullptr, CmdViewToolBar},
    {1, nullptr, CmdViewStatusBar},
    {0, "&Help", 0},
    {1, nullptr, CmdHelpTopics},
    {1, nullptr, 0},
    {1, nullptr, CmdAppAbout},
};

// Each popup of the context menu ends with the drawing modes; the view
// checks the one in force.
constexpr MenuLine ContextOfObject[] = {
    {0, nullptr, CmdDeleteButton},
    {0, nullptr, CmdAnnotateObject},
    {0, nullptr, CmdDisplayInfo},
    {0, nullptr, CmdResetSegmentation},
    {0, nullptr, 0},
    {0, nullptr, CmdSelectMode},
    {0, nullptr, CmdSketchMode},
    {0, nullptr, CmdWriteMode},
    {0, nullptr, CmdTypeMode},
    {0, nullptr, CmdZoomMode},
};
// The items above the separator concern the sketch rather than one object: CmdDeleteSketch stands
// where the object's popup has CmdDeleteButton, and CmdResetSegmentationAll where it has
// CmdResetSegmentation. The mode items below the separator are the same five, in the same order,
// as in the other two popups, so a new mode has to be added to all three lists.
constexpr MenuLine ContextOfSketch[] = {
    {0, nullptr, CmdDeleteSketch},
    {0, nullptr, CmdAnnotateSketch},
    {0, nullptr, CmdAttachFiles},
    {0, nullptr, CmdResetSegmentationAll},
    {0, nullptr, 0},
    {0, nullptr, CmdSelectMode},
    {0, nullptr, CmdSketchMode},
    {0, nullptr, CmdWriteMode},
    {0, nullptr, CmdTypeMode},
    {0, nullptr, CmdZoomMode},
};
// CmdReAssociate is offered in this popup alone, while annotating, the description and the
// segmentation reset are left to the popup of other objects. As in the other context lists the
// lines are at level 0, because there is no enclosing popup for them to belong to.
constexpr MenuLine ContextOfText[] = {
    {0, nullptr, CmdDeleteButton}, {0, nullptr, CmdReAssociate}, {0, nullptr, 0},
    {0, nullptr, CmdSelectMode},   {0, nullptr, CmdSketchMode},  {0, nullptr, CmdWriteMode},
    {0, nullptr, CmdTypeMode},     {0, nullptr, CmdZoomMode},
};

// Zero can serve as the separator because no command has the identifier 0. A button added here
// needs a row in the table, with T among its reach bits, since its prompt and tool tip are read
// from there. CmdDeleteButton and CmdEditDelete are separate commands with handlers of their own,
// so the button and the Edit menu item can't be swapped without changing which handler runs.
constexpr int ToolBar[] = {
    CmdFileNew,
    CmdFileOpen,
    0,
    CmdApplicationPreferences,
    0,
    CmdFileSave,
    CmdStoreSketch,
    CmdFilePrint,
    CmdAttachFiles,
    0,
    CmdSelectMode,
    CmdSketchMode,
    CmdDigitizeMode,
    CmdWriteMode,
    CmdZoomMode,
    0,
    CmdDeleteButton,
    CmdUndoButton,
    CmdRedoButton,
    0,
    CmdBindButton,
    CmdDetachButton,
    0,
    CmdGroupUngroup,
    0,
    CmdToggleTextMode,
    CmdToggleObjectType,
    0,
    CmdChangeViews,
    CmdShowHideText,
    CmdShowHideAttachments,
    0,
    CmdUpdateObjects,
    CmdUpdateRelations,
    CmdSearchDatabase,
};

// The label and the edit field are listed like buttons but have the frame as their target and no
// handler; only CmdDeleteSketchAnnotation reaches the document. The label's prompt begins with a
// newline, so CommandPrompt gives an empty status text for it and CommandShortName gives "Sketch
// Annotation".
constexpr int Annotation[] = {CmdAnnotationLabel, CmdAnnotationEdit, 0, CmdDeleteSketchAnnotation};

// The modifiers have to be compared as a whole, not bit by bit: 'L' stands here with Ctrl, Alt,
// Alt+Shift and Ctrl+Alt, for four different commands. Each pair of modifiers and key occurs once,
// while a command may have two keys, as copy has Ctrl+C and Ctrl+Insert. Letters must be written
// as capitals because the keys are virtual-key codes: 'S' is 0x53, but a small 's' is 0x73, which
// is the code of KeyF4.
constexpr Accelerator Keys[] = {
    {KeyCtrl, 'N', CmdFileNew},
    {KeyCtrl, 'O', CmdFileOpen},
    {KeyCtrl, 'S', CmdFileSave},
    {KeyCtrl, 'P', CmdFilePrint},
    {KeyCtrl, 'C', CmdEditCopy},
    {KeyCtrl, KeyInsert, CmdEditCopy},
    {KeyCtrl, 'X', CmdEditCut},
    {KeyShift, KeyDelete, CmdEditCut},
    {KeyCtrl, 'V', CmdEditPaste},
    {KeyShift, KeyInsert, CmdEditPaste},
    {KeyCtrl, 'Z', CmdEditUndo},
    {KeyAlt, KeyBackspace, CmdEditUndo},
    {KeyCtrl, 'D', CmdEditDuplicate},
    {KeyCtrl, KeyTab, CmdChangeViews},
    {KeyAlt, 'G', CmdGetObject},
    {KeyAlt | KeyShift, 'G', CmdOpenDumpFile},
    {KeyAlt | KeyShift, 'P', CmdFileSaveAs},
    {KeyAlt, 'L', CmdProcessObjectLines},
    {KeyAlt, 'R', CmdProcessObjectRegions},
    {KeyAlt, 'O', CmdProcessObject},
    {KeyAlt | KeyShift, 'L', CmdProcessAllLines},
    {KeyAlt | KeyShift, 'R', CmdProcessAllRegions},
    {KeyAlt | KeyShift, 'O', CmdProcessAllObjects},
    {KeyAlt, 'S', CmdSegment},
    {KeyAlt | KeyShift, 'S', CmdResetSegmentationAll},
    {0, KeyF9, CmdToggleObjectTypeKey},
    {KeyAlt, 'I', CmdToggleInnerParts},
    {KeyCtrl, 'A', CmdToggleAnnotations},
    {KeyCtrl | KeyShift, 'D', CmdToggleAnalysis},
    {KeyCtrl, 'H', CmdToggleHighlight},
    {KeyCtrl, 'K', CmdToggleKernels},
    {KeyCtrl, 'L', CmdToggleLines},
    {KeyCtrl | KeyAlt, 'L', CmdNextLinePart},
    {KeyCtrl | KeyShift, 'O', CmdToggleObjectGeometry},
    {KeyCtrl, 'R', CmdToggleRegions},
    {KeyCtrl | KeyAlt, 'R', CmdNextRegionPart},
    {KeyCtrl | KeyShift, 'S', CmdToggleSegments},
    {KeyCtrl, 'T', CmdShowHideText},
    {0, KeyF4, CmdFitSketchKey},
    {0, KeyF1, CmdHelp},
    {KeyShift, KeyF1, CmdContextHelp},
    {0, KeyF6, CmdNextPane},
    {KeyShift, KeyF6, CmdPrevPane},
};

// Compares each row with the one before it, which is enough to prove the order of the whole table.
// Being constexpr, it can be evaluated by the compiler in the assertion below and costs nothing
// when the program runs.
constexpr bool SortedById() {
    // The loop starts at 1 because row 0 has no predecessor; a table of one row passes without a
    // comparison.
    for (size_t k = 1; k < std::size(Table); ++k)
        if (Table[k - 1].id >= Table[k].id) return false;
    // Equal identifiers have been refused as well as descending ones, because the test is >= and
    // not >. With two rows of the same identifier the binary search would find the first, and the
    // second could never be reached.
    return true;
}
// FindCommand relies on this order, so a row inserted in the wrong place stops the build instead
// of making lookups miss commands at run time. A new command goes where its number belongs, not
// beside related commands.
static_assert(SortedById(), "the command table is kept in identifier order");

} // namespace

// The rows come in the order of their identifiers, which is not the order of any menu or bar. The
// span refers to the static table itself, so it stays valid for the whole run and pointers to its
// rows may be kept.
std::span<const CommandInfo> CommandTable() {
    return Table;
}

// A binary search that returns a pointer into the table, which the caller must not free.
// Identifier 0, the mark of a separator, is below the first row's 32772 and gives null like any
// other unknown number.
const CommandInfo* FindCommand(int id) {
    // The search yields the first row whose identifier is not less than the wanted one, which need
    // not be a match: for 32777 it stops at CmdTypeMode, 32778. The comparison takes a row on the
    // left and a plain number on the right, so no dummy CommandInfo has to be built for the
    // search.
    const auto* at = std::lower_bound(std::begin(Table), std::end(Table), id,
                                      [](const CommandInfo& c, int wanted) { return c.id < wanted; });
    // The end test must come first, since for a number above 59393, the last identifier, there is
    // no row to read. The equality test then turns a mere neighbour, such as 32778 found for
    // 32777, into null.
    return at != std::end(Table) && at->id == id ? at : nullptr;
}

// Takes what stands before the first newline and returns it as a new string. The prompt must not
// be null, because a std::string is built from it; a row that gives none has the default empty
// text.
std::string CommandPrompt(const CommandInfo& info) {
    const std::string all = info.prompt;
    // For "\nMove" the newline is at position 0 and the result is empty. Without a newline find
    // returns npos, and substr then takes the whole text, so such a prompt counts entirely as
    // status-bar text.
    return all.substr(0, all.find('\n'));
}

// The counterpart of CommandPrompt: "Undo the last drawn stroke\nUndo" gives "Undo". Only the
// first newline divides the text, so a further one would remain in the short name.
std::string CommandShortName(const CommandInfo& info) {
    const std::string all = info.prompt;
    const auto cut = all.find('\n');
    // The test for npos is needed because npos + 1 wraps round to 0, and substr(0) would return
    // the whole prompt as the short name. A newline at the very end is no special case: cut + 1
    // then equals the length, for which substr returns an empty string rather than throwing.
    return cut == std::string::npos ? std::string() : all.substr(cut + 1);
}

// True means that a handler was called, not that it succeeded, since the handlers return nothing
// to this function. False leaves the document untouched and tells the caller to look elsewhere:
// CmdLegend, for instance, has the formal view as its target. Different commands may end in the
// same handler, as CmdOpenDumpFile and CmdFileOpen both call OnOpenDumpFile.
bool RunDocumentCommand(CPendrixDoc& doc, int id) {
    const CommandInfo* info = FindCommand(id);
    // The null test on info has to stand first, because the other two read through it. The test on
    // run keeps a document row that has no handler from being called through a null function
    // pointer.
    if (!info || info->target != CommandTarget::Document || !info->run) return false;
    info->run(doc);
    return true;
}

// The lines must be read in sequence, since a line's popup is known only from the lines before it.
std::span<const MenuLine> MainMenu() {
    return Main;
}

std::span<const MenuLine> NoDocumentMenu() {
    return NoDocument;
}

// Each list is a complete popup, so the caller picks one kind and does not join lists.
std::span<const MenuLine> ContextMenu(ContextMenuKind kind) {
    // There is no default case, so a compiler that checks switches over enumerations can report a
    // kind added later without a list.
    switch (kind) {
    case ContextObject:
        return ContextOfObject;
    case ContextNoObject:
        return ContextOfSketch;
    case ContextTextObject:
        return ContextOfText;
    }
    // Reached when the value is none of the three enumerators, which a cast from int can produce
    // because the enumeration has int as its fixed underlying type. The caller then gets an empty
    // span, a menu without lines, and not an invalid one.
    return {};
}

// The result is not null for any line of the lists here, but it is empty for a separator and for
// an identifier the table lacks. A caller that wants to recognise a separator should therefore
// test the line's id and text, not this result.
const char* MenuLineText(const MenuLine& line) {
    // The line's own text has to be tried before the table, or an item renamed for one menu would
    // lose that name. It also settles popup headings, which have a text but no command to look up.
    if (line.text) return line.text;
    // A line without an id skips the search and goes straight to the empty text.
    const CommandInfo* info = line.id ? FindCommand(line.id) : nullptr;
    return info ? info->text : "";
}

// These are bare identifiers; after setting the zeros aside, the caller gets a button's texts and
// target by passing each one to FindCommand.
std::span<const int> MainToolBar() {
    return ToolBar;
}

// Uses the same form as the main tool bar, so one routine can walk both, but the entries are not
// all buttons: CmdAnnotationEdit stands for the annotation's edit field.
std::span<const int> AnnotationBar() {
    return Annotation;
}

// The entries are not sorted by key, so finding one means going through the list. An entry names
// only the command, and the table decides who acts: Alt+S gives CmdSegment, whose target is the
// document, and RunDocumentCommand then calls OnSegment. Ctrl+L gives CmdToggleLines, which
// belongs to the sketch view and for which RunDocumentCommand returns false.
std::span<const Accelerator> Accelerators() {
    return Keys;
}
