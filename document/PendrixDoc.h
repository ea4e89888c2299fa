// One sketch document: the sketch (CSketch: the objects and their numbering,
// the current object and stroke, the selections, the undo stack of strokes,
// the sketch extent), its editing with the drawing mode (CSketchEditor), the
// relation network, the query session and the query settings. The document
// knows nothing of the window toolkit: what it needs of its windows goes
// through IDocumentViews, and a document without views works (nothing is
// repainted then).
//
// Ownership: the document's sketch owns the objects and the strokes on the
// undo stack, the document the clipboard object. Every other pointer it
// keeps to an object or a stroke is a reference that ForgetObject (and the
// sketch's ForgetStroke) clear before the object or stroke goes away.
// The sketch, the editor, the relation network and the query session are
// reached through Sketch(), Editor(), Network() and Session(); the document
// does not repeat their operations.
#pragma once

#include <array>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "database/QuerySessionHost.h"
#include "document/CommandState.h"
#include "document/DrawingMode.h"
#include "document/DocumentViews.h"
#include "geometry/PPoint.h"
#include "geometry/TimeStamp.h"
#include "platform/DibImage.h"
#include "platform/Types.h"
#include "recognition/Sketch.h"
#include "recognition/SketchObject.h"
#include "relations/MeshEdge.h"
#include "relations/Relation.h"
#include "relations/RelationNetwork.h"
#include "settings/QuerySettings.h"

struct DumpObject;
struct DumpStroke;
class CDBRecord;
class CObjDescription;
class CQuerySession;
class CSketchEditor;


// LightState
enum : int { LightGrey = 1, LightRed = 2, LightYellow = 3, LightGreen = 4, LightBlue = 5 };

class CPendrixDoc : public IRelationNetworkHost, public IQuerySessionHost, public ISymbolPlacer {
public:
    // Initialises and reads the configuration file into the application and
    // this document's query settings.
    CPendrixDoc();
    // Writes the configuration file when the application's Save on exit is
    // set (WriteQuerySettings), then frees everything the document owns.
    virtual ~CPendrixDoc();
    CPendrixDoc(const CPendrixDoc&) = delete;
    CPendrixDoc& operator=(const CPendrixDoc&) = delete;

    void InitDocument();
    // Empties the sketch and sets the query settings to their defaults.
    void ClearSketch();
    // Writes the configuration file with the application's values and the
    // query settings: those this document changed since it read or wrote
    // them last, the others as the file holds them (another window may have
    // chosen them since). False, with a message, where it cannot be written.
    bool WriteQuerySettings();
    // Whether the sketch changed since it was last saved or opened (or the
    // framework declared it unchanged); a sketch with objects that is
    // modified is asked about on close and kept at the end of a session.
    bool IsModified() const { return m_Modified; }
    void SetModifiedFlag(bool modified = true) { m_Modified = modified; }

    // ---- views ----
    // Not owned; null detaches. The views must outlive the attachment.
    void AttachViews(IDocumentViews* views) { m_pViews = views; }
    // The active view, or null when there is none.
    IDocumentViews* GetActiveView() const override;
    bool IsFormalViewActive() const;
    // The news of changes to the active view (nothing without one): an
    // object, a stroke (its hit rectangle), and that the changes so far are
    // to be seen now (ISketchNews).
    void TellObjectChanged(const CSObject* object, bool erase) const;
    void TellStrokeChanged(CStroke* stroke, bool erase) const;
    void ShowChangesNow() const;
    bool CreateProgressBar(int range, int step);
    void DestroyProgressBar();
    // Whether a progress bar shows now, and one step of it (nothing without).
    bool HasProgressBar() const { return m_HasProgressBar; }
    void StepProgressBar() override;
    std::string GetDumpFilePath();

    // ---- the sketch (recognition/Sketch.h) ----
    // The objects, the current object and stroke, the selections, the undo
    // stack and the extent, with the operations on them.
    CSketch& Sketch() { return m_Sketch; }
    const CSketch& Sketch() const { return m_Sketch; }
    // The sketch to read only: the windows read it so, and change it through
    // Editor() and the commands.
    const CSketch& ConstSketch() const { return m_Sketch; }

    // ---- the editing (document/SketchEditor.h) ----
    // The user's edits of the sketch (pen-up, digitizing, picking, typing,
    // dragging) and the tool state they depend on (the drawing mode).
    CSketchEditor& Editor() { return *m_pEditor; }
    const CSketchEditor& Editor() const { return *m_pEditor; }

    // ---- objects ----
    void DeleteObject(CSObject* object, int toUndoStack = 0);
    int DiscardEmptyObject(CSObject* object);
    // Drops every reference the document and its views keep to the object.
    void ForgetObject(const CSObject* object);
    // What an object was, kept when its strokes go on the undo stack and it
    // leaves the sketch, so that Redo brings back a label as a label and an
    // object with its annotations. Taken before the strokes go (taking one
    // out resets the object's analysis); a new undo history forgets the old.
    struct RemovedObjectLook {
        int number = 0;
        bool text = false;
        std::string annotation;
        std::list<std::string> annotations;
    };
    RemovedObjectLook LookBeforeRemoval(const CSObject& object);
    void RememberRemovedObject(const RemovedObjectLook& look) { m_RemovedLooks[look.number] = look; }

    // ---- assessment and representation ----
    // An object read from a file and not assessed since drops the points
    // an analysis added to its strokes (shown as the file has them): its
    // assessment starts from the drawn points.
    static void DropAddedPoints(CSObject& object);
    void AssessObject(CSObject* object, int hint);
    void ResetRepresentation();

    // ---- undo ----
    void OnUndoButton();
    void OnRedoButton();

    // ---- text links, pending actions, typed text ----
    CSObject* AssociateText(CSObject* text);
    void RemoveObjectAffiliates(CSObject* object, int type);
    void FinishPendingAction();
    void ShowAnnotation();

    // ---- housekeeping ----
    int SegmentAllObjects();
    void SketchChanged();
    void ClearFormalView() override;
    void RefreshFormalView() override;
    // Passes a symbol position to the formal view, when there is one, to be
    // moved to a free place of its grid.
    void PlaceSymbol(CPoint& position, int kind) const override;
    // ViewFormal, ViewSketch or ViewInterpreted for the active view.
    void SetViewMode(int mode);
    void RefreshStatusLights();
    void SetDefaultQuerySettings();
    void ClearClipboard();

    // ---- dump file (DumpFile.cpp) ----
    // The File menu. Save As asks for the file through the views' file
    // dialog and writes the sketch; Open asks for a file and adds its
    // objects to the sketch (the sketch is not emptied first); Get Object
    // reads the next object block of the shared dump stream. Each reports
    // its failures through the message service.
    void OnFileSaveAs();
    void OnOpenDumpFile();
    void OnGetObject();
    // Save As and Open without a dialog, for a path chosen by the caller.
    // Saving writes a new file beside path and moves it over path only when
    // all of it is written, so a failed save leaves the previous file as it
    // was; the stored path becomes path. Opening takes the whole file in
    // before the sketch changes, so a file that cannot be read leaves the
    // document as it was. Both answer false on failure with *error (when
    // given) set to the message, which is also shown; saving a sketch
    // without objects writes nothing and answers false without a message.
    // A file that must be written in place (its folder takes no new file,
    // or it is another user's) has its old content kept in the recovery
    // folder until the new one is whole; where it cannot be kept, the save
    // is refused with the reason.
    bool SaveDumpFileAs(const std::string& path, std::string* error = nullptr);
    // The whole file as Save As writes it, with name in its header, made in
    // memory; false (nothing made) when it could not be made.
    bool MakeDumpFileText(const std::string& name, std::string& text);
    bool OpenDumpFile(const std::string& path, std::string* error = nullptr);
    // The whole file. With a stream, it is written there (and kept as the
    // shared dump stream for the caller, who closes it and clears the
    // member); without one, through the file dialog as Save As. 1 when
    // written.
    int SaveDumpFile(std::FILE* stream);
    // target 1: into the sketch; 2: into the loaded stored objects (the
    // stream is then required). Without a stream the shared dump stream is
    // read, else the file dialog asks. The stream read is closed. 1 on
    // success.
    int ReadDumpFile(std::FILE* stream, int target);
    // The parts of the file; each answers 1 when it wrote, 0 otherwise.
    int PutFileHeader(std::FILE* stream, const std::string& name);
    int PutObject(CSObject* object, std::FILE* stream);
    int PutAttachments(std::FILE* stream);
    // The description tables; each answers the number of rows written.
    int OnPutAllObjects(std::FILE* stream);
    int PutAllRelDescriptions(std::FILE* stream);
    // Processes the objects when needed and counts regions, lines and
    // points into m_RegionCount ... m_PointCount; the object count.
    int AssessObjects();

    // ---- the database of record files (document/DatabaseCommands.cpp) ----
    // The records, their reading, the stored objects shown and the scoring
    // of the query are the session's (database/QuerySession.cpp and the
    // rest of database/).
    CQuerySession& Session() { return *m_pSession; }
    const CQuerySession& Session() const { return *m_pSession; }
    // The base folder and the database folder name, joined.
    std::string GetDBFolderPath() const;
    // Stores the sketch in the database folder as the first record file
    // name that does not exist yet ("db00000.dmp" upward, gaps filled). The
    // file is always made new, and the confirmation comes only after all of
    // it is written; a record that cannot be made or written is said in a
    // message and leaves no file. Always 0.
    int StoreSketchInDB(int showStatus);
    int CountDBFiles();
    // Adds the objects of one record file of the database folder to the
    // loaded stored objects, numbered in file order, for display.
    SketchObjectList& ReadDBObjectList(const std::string& fileName);
    void ClearDBObjectList();

    // ---- background image and sketch utilities (BackgroundImage.cpp) ----
    // Loads and places the background image; 1 when it is loaded and placed.
    int LoadImage(const std::string& fileName);
    void FreeImage();
    void UpdateAttachmentFlag();
    // Union of the objects' normalised rectangles; (0, 0, 0, 0) for none.
    CRect GetObjectsRect(const std::list<CSObject*>& objects) const;
    // Every object turned by angle degrees (counter-clockwise) about the
    // middle of the rectangle of all objects; nothing without objects.
    void RotateSketch(double angle);
    // Every object's analysis reset, its cached TMBR area cleared; text
    // objects stay text objects.
    void ResetAllObjects();
    // The first attachment, or an empty text.
    std::string GetMainAttachment() const;

    // ---- the framework's file hooks (FileCommands.cpp) ----
    // Open: the dump file is read into the sketch, its objects added to
    // those there. An empty path asks for the file. 1 when it was read.
    int OpenSketchFile(const std::string& path);
    // Save As: asks for the file and writes the sketch; 1 when written.
    int SaveSketchFileAs();
    // Save: Save As with objects; without, "There are no objects to store!".
    int OnFileSave();
    // The framework opens a file: what Open answered.
    bool OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path);
    // Before the document is closed: a sketch with objects that has not
    // been saved since its last change asks whether to save it (OK runs
    // Save As). False when the document is to stay open: Cancel, or a Save
    // As that did not save.
    bool SaveModifiedOnClose();

private:
    CSketch m_Sketch;
    // The editing of the sketch; made before InitDocument resets it.
    std::unique_ptr<CSketchEditor> m_pEditor;

public:
    // ---- members ----
    // The document's own.
    std::list<std::string> m_Attachments;
    CSObject m_SketchLevelObject;
    CQuerySettings m_Query;
    // m_Query as this document read it from the configuration file or wrote
    // it there last (WriteQuerySettings).
    CQuerySettings m_QueryAsRead;
    int m_ObjectsLight = 0;
    int m_RelationsLight = 0;
    int m_DatabaseLight = 0;
    // Origin x, y (logical), width, height (pixels), width, height (logical).
    std::array<int, 6> m_ImagePlacement{};
    std::unique_ptr<CDibImage> m_pBackgroundImage; // image of the first attachment, or null
    std::array<int, 6> m_RecordImagePlacement{};
    int m_ProgressPaneWidth = 255;
    int m_RegionCount = 0;
    int m_LineCount = 0;
    int m_PointCount = 0;
    int m_LastRotation = 0;
    int m_ForceAll = 0;
    int m_ObjectsProcessed = 0;
    int m_RelationsExist = 0;
    int m_Reprocessed = 1;
    std::string m_Title = "Sketch1";
    std::string m_DumpPath;
    std::string m_DefaultDBFolder = "database/";
    std::string m_StatusSuffix;
    std::string m_DBFileName;
    std::string m_DBFileAnnotation;
    CPoint m_DuplicateOffset{100, 100};
    std::map<int, RemovedObjectLook> m_RemovedLooks;
    int m_ProgressRange = 100;
    int m_ProgressStep = 10;
    int m_ConfirmStore = 1;
    int m_AcceptAllRecords = 1;
    std::string m_RecordPrefix = "db";
    std::string m_RecordExtension = ".dmp";
    std::string m_AppFolder;
    std::unique_ptr<CSObject> m_pClipboard;

    // ==== relation network (relations/RelationNetwork.cpp, relations/Voronoi.cpp) ====
    CRelationNetwork& Network() { return m_Network; }
    const CRelationNetwork& Network() const { return m_Network; }

    // ==== processing state and status lights (document/StatusLights.cpp) ====
    int CountProcessedObjects() const;
    // m_ObjectsProcessed from the sketch: 1 when some object has lines or
    // regions.
    void NoteObjectsProcessed();
    // The three lights computed from the sketch into the light members; with
    // direct 1 written to the status bar without a redraw, else shown.
    void UpdateStatusLights(int direct);
    // CPendrixApp::SetStatusLights, then the views show the result at once.
    void SetStatusLights(int objects, int relations, int database);
    // Loaded database records; none until the database is read.
    int GetDBRecordCount() const;

    // ==== processing commands (document/ProcessingCommands.cpp) ====
    void OnUpdateAllObjects();
    void OnUpdateAllRelations();
    void ProcessRelations();
    void NumberObjects();
    int CountNonTextObjects() const;
    void OnProcessObjectLines();
    void OnProcessObjectRegions();
    void OnProcessObject();
    void OnProcessAllLines();
    void OnProcessAllRegions();
    void OnProcessAllObjects();
    void OnSegment();
    void OnResetSegmentationAll();
    void OnResetSegmentation();
    void OnToggleObjectType();
    void OnToggleObjectTypeKey() { OnToggleObjectType(); }

    // ==== drawing modes and editing commands (document/EditingCommands.cpp) ====
    // The handlers marked sketch only do nothing while the formal view is
    // the active view.
    void OnSelectMode();
    void OnSketchMode();
    void OnWriteMode();
    void OnDigitizeMode();
    // Enters Zoom mode, or leaves it for the modes the program remembered
    // when some document entered it.
    void OnZoomMode();
    // Sketch view -> object view -> formal view -> sketch view; backwards
    // with Shift.
    void OnChangeviewsButton();
    void OnBindButton();    // sketch only
    void OnDetatchButton(); // sketch only
    void OnDeleteButton();
    void OnDeleteSketch();
    void OnEditUndo();
    void OnEditDelete();
    void OnEditDeleteAll();
    void OnGroupUngroupButton();
    void OnToggleTextMode(); // sketch only
    void OnReAssociate();

    // ==== command state (document/CommandState.cpp) ====
    // Enabled and checked for the command; none when the document does not
    // decide it. Asking for Bind while the sketch is presented and has no
    // current object first makes the last object current, so the idle pass
    // gives the sketch a current object again after any command that left
    // none.
    std::optional<CommandUi> GetCommandState(int id);

    // ==== the query (document/QueryCommands.cpp) ====
    // Query!: the query, when the sketch has a current object or any object.
    void OnQuery();
    // Process the Sketch: the objects, then the relations, each only when
    // its stored light is not green; nothing without objects.
    void OnProcessSketch();
    // Search Database: the query itself. The ranked records end in the
    // session's records and the run's readings in its last run, and both go
    // to the views' result browser.
    void OnQueryButton();
    // Objects and relations brought up to date as the status bar's lights
    // say, and every object's description refreshed; nothing without
    // objects.
    void PrepareQuery();

    // ---- printing (PrintCommands.cpp): the views print ----
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnPrintDatabase();
    void OnFilePrintSetup();

    // ==== clipboard, annotation, rotation and document services (document/SketchCommands.cpp) ====
    // The answers of the configuration sheet.
    enum : int { DialogOK = 1, DialogCancel = 2 };
    // The clipboard object: a copy of the object, strokes duplicated, with a
    // number of its own; null for a null object.
    CSObject* CopyToClipboard(CSObject* object);
    // Copy, Cut, Paste and Duplicate act while the active view is missing or
    // shows the sketch as drawn.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditDuplicate();
    // The object description dialog for one object; nothing for null.
    void ShowObjectInfo(CSObject* object);
    // The relation sheet for one binary relation, preset with its four
    // weights (nothing for null). After OK the weights are stored and, when
    // one differs, the relation's changed flag is set; whatever the outcome,
    // an odd number of Inverse presses is undone.
    void ShowRelationSheet(CSBinRelation* relation);
    // The annotation dialog for the object, made current while it runs.
    void AnnotateObject(CSObject* object);
    void OnAnnotateObject();
    void OnAnnotateSketch();
    void OnDeleteSketchAnnotation();
    void OnDisplayInfo();
    // The annotation bar's edit was changed by the user: its text (at most
    // 1024 characters) replaces the first sketch annotation; an empty text
    // removes it and the bar shows the next one.
    void OnAnnotationEdited(const std::string& text);
    void OnRotateSketch();
    void OnRotateObject();
    void OnShowHideAttachments();
    void OnAttachFiles();
    void OnApplicationPreferences();
    void OnResetPreferences();
    // The document is being closed: the last sketch document turns the
    // lights grey.
    void OnCloseDocument();

    // ==== configuration sheet (SketchCommands.cpp), random databases (DatabaseTools.cpp) ====
    // The "Configuration" sheet for this document: applied on OK and the
    // configuration file written; the working directory is the application
    // folder afterwards. 1 for OK, 0 for Cancel (or without views).
    int OnEditConfiguration();
    // Random variations of the sketch stored as a new database (the random
    // database dialog asks where and how much); the sketch is empty after.
    void OnCreateRandomDatasets();

private:
    // The query session's view of the views (IQuerySessionHost); nothing
    // without views.
    bool IsViewsProgressBarShown() const override;
    void SetViewsProgressRange(int range) override;
    void StepViewsProgressBar() override;
    void SetViewsStatusText(const std::string& text) override;
    // Whether both the objects and the relations are up to date.
    bool ObjectsAndRelationsCurrent() const;
    void FreeContents();
    int WriteDumpFile(std::FILE* stream, const std::string& name);
    // shownPath: the file's name for messages, where the stream is given.
    int ReadDump(std::FILE* stream, int target, std::string* failure, const std::string& shownPath = "");
    bool ReadyForSave();
    CSObject* AddDumpObject(const DumpObject& block, int target, int number);
    // The points of a file's stroke that the analysis added, put into the
    // stroke read from it; false when it has none.
    static bool PutBackAddedPoints(CStroke& stroke, const DumpStroke& points);
    // Identities of the blocks of the file being written.
    unsigned m_DumpObjectIdentity = 0;
    unsigned m_DumpStrokeIdentity = 0;
    bool m_Modified = true;
    IDocumentViews* m_pViews = nullptr;
    bool m_HasProgressBar = false;

    // The relations between the objects; after the members it refers to.
    CRelationNetwork m_Network{m_Sketch, m_Query, *this};
    // The query side; after the network and the views it refers to.
    std::unique_ptr<CQuerySession> m_pSession;

    // ---- processing commands ----
    void ProcessLinesOf(CSObject* object, bool shapeOnlyForLines);
    void ProcessRegionsOf(CSObject* object);
    void SegmentIfUnsegmented(CSObject* object);
    // Every non-text object as lines (else as regions), a progress step each.
    void ProcessAllOf(bool lines);
    enum ProcessAs { ProcessAsLines, ProcessAsRegions, ProcessAsBoth };
    void RunProcessAll(ProcessAs as);
};
