// The command table of a sketch window: every command the main menu, the
// main tool bar, the annotation bar, the sketch view's context menu and the
// accelerator table reach, with its menu text, its status-bar prompt and
// short name, who carries it out and, for the document's own commands, how
// the document runs it. The GUI builds its menus, tool bars and accelerators
// from these lists and keeps no list of commands of its own.
//
// Texts are the program's resources as they are, typos included: menu texts
// carry their '&' mnemonic and, after a tab, the key shown beside them.
#pragma once

#include <span>
#include <string>

class CPendrixDoc;

// The framework's standard commands keep their standard numbers.
enum CommandId : int {
    CmdSketchMode = 32772,
    CmdWriteMode = 32776,
    CmdTypeMode = 32778,
    CmdUndoButton = 32782,
    CmdSelectMode = 32783,
    CmdChangeViews = 32784,
    CmdSearchDatabase = 32786,
    CmdRedoButton = 32787,
    CmdUserPreferences = 32794,
    CmdQuery = 32801,
    CmdProcessSketch = 32802,
    CmdConfigureView = 32803,
    CmdAnnotationLabel = 32806,
    CmdBindButton = 32810,
    CmdDetachButton = 32811,
    CmdAnnotationEdit = 32812,
    CmdDeleteButton = 32813,
    CmdZoomMode = 32814,
    CmdZoomDialog = 32815,
    CmdCenterSketch = 32820,
    CmdFitSketch = 32821,
    CmdAnnotateObject = 32827,
    CmdShowHideText = 32832,
    CmdToggleTextMode = 32834,
    CmdGroupUngroup = 32840,
    CmdReAssociate = 32844,
    CmdAnnotateSketch = 32846,
    CmdDeleteSketch = 32848,
    CmdSketchView = 32849,
    CmdUpdateObjects = 32853,
    CmdSegment = 32854,
    CmdResetSegmentationAll = 32855,
    CmdResetSegmentation = 32856,
    CmdOpenDumpFile = 32858,
    CmdFileSaveAs = 32859,
    CmdGetObject = 32860,
    CmdProcessObject = 32861,
    CmdProcessAllObjects = 32862,
    CmdToggleInnerParts = 32863,
    CmdProcessObjectRegions = 32864,
    CmdProcessObjectLines = 32865,
    CmdProcessAllRegions = 32866,
    CmdProcessAllLines = 32867,
    CmdToggleAnnotations = 32869,
    CmdToggleSegments = 32870,
    CmdToggleRegions = 32871,
    CmdToggleLines = 32872,
    CmdToggleAnalysis = 32873,
    CmdToggleObjectGeometry = 32874,
    CmdNextLinePart = 32875,
    CmdNextRegionPart = 32876,
    CmdToggleHighlight = 32878,
    CmdFitSketchKey = 32879,
    CmdToggleObjectType = 32880,
    CmdToggleObjectTypeKey = 32882,
    CmdToggleKernels = 32883,
    CmdInterpretedView = 32885,
    CmdFormalView = 32886,
    CmdUpdateRelations = 32887,
    CmdLegend = 32889,
    CmdEditConfiguration = 32890,
    CmdStoreSketch = 32891,
    CmdDisplayInfo = 32892,
    CmdDeleteSketchAnnotation = 32894,
    CmdResetPreferences = 32895,
    CmdAttachFiles = 32897,
    CmdShowHideAttachments = 32902,
    CmdDigitizeMode = 32903,
    CmdAnalyzeSelected = 32905,
    CmdEditDuplicate = 32906,
    CmdEditDelete = 32907,
    CmdEditDeleteAll = 32908,
    CmdReprocessDatasets = 32909,
    CmdPrintDatabase = 32911,
    CmdRotateSketch = 32912,
    CmdRotateObject = 32913,
    CmdCreateRandomDatasets = 32915,
    CmdAnalyzeDatasets = 32916,
    CmdApplicationPreferences = 32922,
    // Items of the Tools menu that no code of the program carries out.
    CmdToolsMove = 32930,
    CmdToolsScale = 32931,

    CmdFileNew = 57600,
    CmdFileOpen = 57601,
    CmdFileClose = 57602,
    CmdFileSave = 57603,
    CmdFilePrintSetup = 57606,
    CmdFilePrint = 57607,
    CmdFilePrintPreview = 57609,
    CmdFileRecent = 57616, // the place of the recent-file list
    CmdEditCopy = 57634,
    CmdEditCut = 57635,
    CmdEditPaste = 57637,
    CmdEditUndo = 57643,
    CmdWindowCascade = 57650,
    CmdWindowTile = 57651,
    CmdAppAbout = 57664,
    CmdAppExit = 57665,
    CmdHelpTopics = 57667,
    CmdContextHelp = 57669,
    CmdHelp = 57670,
    CmdNextPane = 57680,
    CmdPrevPane = 57681,
    CmdViewToolBar = 59392,
    CmdViewStatusBar = 59393,
};

// Where a command is reached (a set of bits).
enum : unsigned {
    ReachMenu = 0x01,          // the main menu of a sketch window
    ReachToolBar = 0x02,       // the main tool bar
    ReachAnnotationBar = 0x04, // the annotation bar
    ReachContextMenu = 0x08,   // the sketch view's context menu
    ReachKey = 0x10,           // the accelerator table
};

// Who carries a command out in a sketch window.
enum class CommandTarget {
    Document,    // the sketch document
    SketchView,  // the sketch view (display switches, zoom, printing)
    FormalView,  // the formal view
    Application, // the application (new, preferences of the user, database tools, help)
    Frame,       // the frames (close, bars, windows, panes)
    None,        // nothing: the item shows greyed
};

struct CommandInfo {
    int id = 0;
    // The menu text, or the short name of a command without a menu item.
    const char* text = "";
    // The status-bar prompt, a newline, the short name (the tool tip).
    const char* prompt = "";
    unsigned reach = 0;
    CommandTarget target = CommandTarget::None;
    // How the document runs a command of its own; null while the document
    // does not carry it out.
    void (*run)(CPendrixDoc&) = nullptr;
};

std::span<const CommandInfo> CommandTable();
// Null for an identifier that is not in the table.
const CommandInfo* FindCommand(int id);
// The two halves of a prompt: the status-bar text and the short name.
std::string CommandPrompt(const CommandInfo& info);
std::string CommandShortName(const CommandInfo& info);
// Runs a command of the document; false when the document does not carry
// it out.
bool RunDocumentCommand(CPendrixDoc& doc, int id);

// A menu as lines in order. A line with an id is an item; its text, when
// given, replaces the command's own (an item may be named differently in
// different menus). A line without an id and with a text opens a popup whose
// items follow one level deeper; a line without either is a separator.
struct MenuLine {
    int level = 0;
    const char* text = nullptr;
    int id = 0;
};

// The main menu of a sketch window, and the menu while no sketch is open.
std::span<const MenuLine> MainMenu();
std::span<const MenuLine> NoDocumentMenu();

// The sketch view's context menu: one popup for an object, one for the
// sketch (no object under the mouse), one for a text object.
enum ContextMenuKind : int { ContextObject = 0, ContextNoObject = 1, ContextTextObject = 2 };
std::span<const MenuLine> ContextMenu(ContextMenuKind kind);
// The menu text of a command in a menu list; the command's own text when
// the line gives none.
const char* MenuLineText(const MenuLine& line);

// The tool bars' buttons in order; 0 stands for a separator.
std::span<const int> MainToolBar();
std::span<const int> AnnotationBar();

// Keys of the accelerator table: letters and digits as their capitals, the
// others by their virtual-key codes.
enum : unsigned { KeyCtrl = 0x01, KeyShift = 0x02, KeyAlt = 0x04 };
enum : int {
    KeyBackspace = 0x08,
    KeyTab = 0x09,
    KeyInsert = 0x2D,
    KeyDelete = 0x2E,
    KeyF1 = 0x70,
    KeyF4 = 0x73,
    KeyF6 = 0x75,
    KeyF9 = 0x78,
};
struct Accelerator {
    unsigned modifiers = 0;
    int key = 0;
    int id = 0;
};
std::span<const Accelerator> Accelerators();
