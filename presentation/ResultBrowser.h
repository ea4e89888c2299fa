// The result browser without its window: which ranked record is shown, the
// threshold that decides which records are offered, stepping through them,
// the weights and thresholds the user edits and the marks that decide what
// an Update has to run again; and the similarity ranking with its sort and
// the tab-delimited result listing.
//
// The browser works on the document's query state. The values it shows are
// copies that are written back to the document before every operation that
// uses them; all reprocessing is the document's. Records are held by file
// name and looked up again after each operation that can drop or reorder
// the record list.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/Query.h"
#include "geometry/TimeStamp.h"
#include "platform/Types.h"

class CPendrixDoc;
class CDBRecord;
class CDibImage;
class CSObject;
class CSBinRelation;

// The four record buttons "FR", "R", "F", "FF".
enum class RecordStep { First, Previous, Next, Last };

// The relation-model bits of m_RLMethod.
enum : int { ModelVoronoi = 1, ModelCloseness = 2, ModelTemporal = 4 };

// The values of the browser's editable fields (percent).
struct BrowserSettings {
    int Completeness = 0;
    int Geometry = 0;
    int Semantic = 0;
    int Topology = 0;
    int Metric = 0;
    int Direction = 0;
    int AssocThreshold = 0;
    int RankThreshold = 0;
    int RelationModel = 0;
    bool operator==(const BrowserSettings&) const = default;
};

// What the browser shows of the current record; all 0 without one.
struct RecordValues {
    int Rank = 0;
    double Scale = 0.0;
    // Percent.
    double Overall = 0.0;
    double Completeness = 0.0;
    double Geometry = 0.0;
    double Semantic = 0.0;
    double Topology = 0.0;
    double Metric = 0.0;
    double Direction = 0.0;
    int Regions = 0;
    int Lines = 0;
    int Points = 0;
    int Attachments = 0;
};

// The browser's change marks: what an Update has to run again.
struct BrowserMarks {
    bool UpdatePending = false;
    bool ReassociateByHand = false;
    bool AssociateAll = false;
    bool Reassociate = false;
    bool RelationModelChanged = false;
    bool WeightsChanged = false;
    bool DirectionModelChanged = false;
    bool DatabaseChanged = false;
    bool operator==(const BrowserMarks&) const = default;
};

// Which of the browser's buttons are enabled.
struct BrowserButtons {
    bool First = false;    // "FR"
    bool Previous = false; // "R"
    bool Next = false;     // "F"
    bool Last = false;     // "FF"
    bool Update = false;
    bool Output = true;
    bool PrevObject = true;  // "Previous"
    bool NextObject = true;  // "Next"
    bool Info = false;       // "I"
    bool Attachment = false; // "C"
    bool operator==(const BrowserButtons&) const = default;
};

// One sketch object or one binary relation selected, with the record
// objects associated with them; and the last pair a hand association moved.
// Sketch objects are the document's, record objects those of the loaded
// record file; none is owned.
struct BrowserSelection {
    CSObject* Object = nullptr;  // A
    CSObject* Partner = nullptr; // A'
    CSObject* PrevObject = nullptr;
    CSObject* PrevPartner = nullptr;
    CSBinRelation* Relation = nullptr;
    CSObject* RelA = nullptr;
    CSObject* RelB = nullptr;
    CSObject* RelPartnerA = nullptr;
    CSObject* RelPartnerB = nullptr;
};

// The fields and buttons that show the selection.
struct SelectionState {
    int SketchId = 0;
    int RecordId = 0;
    bool IdsEnabled = false;
    double ObjectA = 0.0; // percent
    double ObjectB = 0.0;
    double Relation = 0.0;
    bool ObjectAEnabled = false;
    bool ObjectBEnabled = false;
    bool RelationEnabled = false;
    bool Unassign = false;
    bool TakeOut = false; // "AC"
    bool PutBack = false; // "DAC"
    bool Properties = false;
    bool operator==(const SelectionState&) const = default;
};

// What one Update runs, decided from the marks before anything runs.
struct UpdatePlan {
    int ProgressRange = 0;
    bool AssociateAll = false;     // AssociateDBObjects
    bool Reassociate = false;      // ReAssociateDBObjects
    bool RefreshRelations = false; // RefreshRelations
    bool Full = false;             // ComputeSimilarities in full
    bool Directions = false;       // ComputeDireSimilarities first
    bool operator==(const UpdatePlan&) const = default;
};

// One pane of the browser: a sketch extent (logical units, y up) fitted
// into a pane rectangle (dialog units, y down) with a margin, centred along
// the axis it does not fill.
struct PaneMapping {
    static constexpr int Margin = 20;
    // An extent of no width or height gives no usable mapping: the pane
    // then shows nothing and picks nothing.
    static PaneMapping Compute(const CRect& pane, const CRect& extent);
    bool Usable = false;
    double Scale = 0.0;  // dialog units per logical unit
    CPoint Origin{0, 0}; // logical: the extent's left and its largest y
    CPoint Offset{0, 0}; // dialog units
    // A logical point in dialog units of the pane's window, and back.
    CPoint ToPane(CPoint p) const;
    CPoint FromPane(CPoint p) const;
};

// Where the record pane shows the record's attached image. The placement
// is the record file's (origin x and y, width and height in pixels, width
// and height in logical units; PlaceOriginX... of document/BackgroundImage.h).
struct RecordImageFrame {
    // An image placed in no area, or outside what the pane covers, or a
    // pane without a usable mapping: nothing to show.
    bool Usable = false;
    // The image's area in record coordinates, normalised (y up: bottom is
    // the image's top edge).
    CRect Placement;
    // What the pane covers in record coordinates, margin included.
    CRect Extent;
    // The part of the image that falls into the pane: pixels of the image,
    // y counted from its top row, the far edges included (CDibImage::Crop).
    int CropLeft = 0, CropTop = 0, CropRight = 0, CropBottom = 0;
    // Where that part goes, dialog units: the pane, or the image's own edge
    // where the image ends inside it.
    CRect Frame;
};
// pane: the record pane in dialog units; bound: the record's rectangle.
RecordImageFrame PlanRecordImage(const CRect& pane, const CRect& bound, const std::array<int, 6>& placement);

// Where the browser draws a relation's symbol in the sketch pane, in sketch
// coordinates: the attachment on A, the symbol side facing A, the centre,
// the side facing B, the attachment on B; and the symbol's square.
struct SymbolLayout {
    std::array<CPoint, 5> Points{};
    CRect Square;
    bool Placed() const { return Points[2] != CPoint(0, 0); }
};

// Ring r (from 1) around m with step c: 8r slots clockwise from the top-left
// corner.
CPoint GetRingPosition(CPoint m, int c, int ring, int slot);

// A click of the mouse in a pane: the left button up, a double click, the
// right button up.
enum class PaneClick { LeftUp, DoubleClick, RightUp };
// What the window does after a click in a pane: nothing; show the changed
// selection; paint the record pane again; switch the attachment off as its
// button does; show the selection, then its properties (Properties), then
// the selection again.
enum class PaneClickAnswer { Nothing, Changed, RecordPaneChanged, ToggleAttachment, Properties };

class CResultBrowser {
public:
    explicit CResultBrowser(CPendrixDoc* doc);
    ~CResultBrowser();

    // Opening: false when the browser is to close at once (what is missing
    // has been said). Shows the best record when it passes the threshold.
    bool Open(const QueryRun& run);
    bool IsOpened() const { return m_Opened; }

    // ---- settings: the fields and the document ----
    void LoadSettings();
    void StoreSettings();
    BrowserSettings m_Settings;

    // ---- the current record ----
    // Null when no record is shown.
    CDBRecord* Current() const;
    // From 0 in the record list; -1 without a current record.
    int Position() const { return m_Position; }
    const std::string& FileName() const { return m_FileName; }
    const std::string& DisplayName() const { return m_DisplayName; }
    const RecordValues& Values() const { return m_Values; }
    // Records from the head of the ranking that pass the threshold.
    int PassingCount() const { return m_Passing; }
    // A record passes when its total in percent exceeds the threshold by
    // more than 0.00001.
    bool Passes(const CDBRecord& record) const;

    // Applies the ranking threshold; true when another record is shown now
    // (or none).
    bool FilterRanking();
    // Shows the record of that file name; nothing happens without one.
    void ShowRecord(const std::string& fileName);
    void ClearValues();
    // The record buttons; a pending Update runs first.
    void Step(RecordStep step);
    // The display names the record box lists: the passing records in rank
    // order (the box sorts them).
    std::vector<std::string> RecordNames() const;
    // A record chosen in the record box by its text; no Update runs.
    void ChooseRecord(const std::string& text);
    // The file name of the first record whose file name or annotation is
    // text; empty for none.
    std::string GetRecordName(const std::string& text) const;

    // ---- edits ----
    void WeightChanged();
    void AssocThresholdChanged();
    // The ranking threshold typed; true when the passing count changed (the
    // record box is filled again).
    bool RankThresholdChanged(int threshold);
    void SetAllRelations();
    void SetSubset();
    // bit: ModelVoronoi, ModelCloseness or ModelTemporal.
    void ToggleModelBit(int bit);

    // ---- the configuration sheet ----
    // Runs the sheet through runSheet (1 for OK) and marks what it changed.
    void Config(const std::function<int()>& runSheet);

    // ---- Update and closing ----
    UpdatePlan PlanUpdate() const;
    void Update();
    // The way out: settings stored, a pending Update run (unless the
    // database changed), the loaded record objects let go.
    void Close();

    BrowserMarks m_Marks;
    BrowserButtons Buttons() const;

    // ---- the selection and hand association ----
    const BrowserSelection& Selection() const { return m_Sel; }
    void ClearSelection();
    // "Next" and "Previous": with shift through the matched relations of
    // the active list, else through the non-text objects; both wrap.
    void StepSelection(bool next, bool shift);
    // The sketch object with its partner; the relation selection cleared.
    void SelectObject(CSObject* object);
    void SelectRelation(CSBinRelation* relation);
    // Left button up in the sketch pane on a relation symbol or an object
    // (either may be null).
    void PickInSketch(CSBinRelation* symbol, CSObject* object);
    // Left button up in the record pane on a record object (or none).
    void PickInRecord(CSObject* recordObject);
    // Double click in the sketch pane on an object (or none).
    void DoubleClickInSketch(CSObject* object);
    // Right button up in the sketch pane; true when something was hit (the
    // caller then runs Properties).
    bool RightClickInSketch(CSBinRelation* symbol, CSObject* object);
    // Double click in the record pane (dialog units): while the record's
    // image is shown there, the record's objects over it are switched off
    // or on again; true when they were (the pane is to be painted again).
    bool DoubleClickInRecord(const CRect& pane);
    // Right button up in the record pane: true while the record's image is
    // shown there (the caller then hides it, as "C" does).
    bool RightClickInRecord(const CRect& pane);
    // A click in a pane (1 sketch, 2 record, any other none) at a point in
    // dialog units of the window; slack: how far, in dialog units, the
    // pointer can be off; g: the symbols' half-size in sketch units. It
    // counts only while a record is shown and the pane has a usable mapping.
    PaneClickAnswer ClickInPane(PaneClick click, int pane, CPoint at, double slack, bool showRelations,
                                int g);
    // The selected object gets the record object x by hand.
    void AssociateObjects(CSObject* x);
    void Unassign();
    // "AC": the selected object out of the query, or the selected
    // relation's weight switched; "DAC": the object back in, or the weight
    // switched.
    void TakeOut();
    void PutBack();
    // Properties of the selected relation or object; the sheets run
    // through the document.
    void Properties(bool showRelations);
    // "Show Relations" switched: the relation selection is let go.
    void ShowRelationsChanged();
    SelectionState Selected(bool showRelations) const;

    // ---- relation symbols ----
    // Every binary relation of the active list gets a symbol near the middle
    // of its two objects, clear of the objects and of the symbols placed
    // before; g is the symbol's half-size in sketch units.
    void LayoutRelationSymbols(int g);
    // Only the relations of one object again.
    void LayoutObjectRelations(const CSObject* object, int g);
    const SymbolLayout* Symbol(const CSBinRelation* relation) const;
    // The first matched relation of the active list whose symbol holds the
    // sketch point.
    CSBinRelation* HitTestRelation(CPoint point) const;
    // The loaded record object whose strokes come nearest to the record
    // point, nearer than 20 units or than tolerance when that is more (a
    // pixel of the pane spans more than 20 units of a whole sketch), among
    // those whose rectangle, grown by as much, holds it.
    CSObject* HitTestRecordObject(CPoint point, double tolerance = 0.0) const;
    // The sketch object of the nearest stroke, else the first whose outline
    // holds the point. Strokes farther than the document's selection
    // distance count when nearer than tolerance (the pane's pixels).
    CSObject* HitTestQueryObject(CPoint point, double tolerance = 0.0) const;
    // The record objects of the loaded record file and the sketch objects
    // by number; null for none.
    CSObject* FindRecordObject(int id) const;
    CSObject* FindQueryObject(int id) const;

    // ---- the panes ----
    // A pane of the window in dialog units: 1 the query sketch (left), 2
    // the current record (right).
    static const CRect& PaneRect(int pane);
    // The mapping of a pane from its coordinates to dialog units; not
    // usable without a document, or in the record pane without a record.
    PaneMapping PaneMappingOf(int pane) const;

    // ---- window texts ----
    // "Result Browser   \   Current Database: ..." with the record count.
    std::string Title() const;
    // The Info message with both times.
    std::string TimingText() const;
    CTimeStamp Elapsed() const { return m_Elapsed; }
    CTimeStamp ProcessorTime() const { return m_ProcessorTime; }

    // ---- the record's attached image ----
    // The current record's first attachment as the record pane (dialog
    // units) shows it, cut to the pane and processed as the result settings
    // ask; loaded again when the record or those settings changed. Null
    // when there is none or it cannot be read (nothing is said then).
    CDibImage* RecordImage(const CRect& pane);
    const RecordImageFrame& ImageFrame() const { return m_ImageFrame; }
    void FreeRecordImage();
    // Whether the current record has an image attached that could be shown
    // (the pane's marker while it is not shown).
    bool HasImageMarker(const CRect& pane) const;
    // Whether the record pane leaves out the record's objects, also once the
    // image is hidden again; switched by a double click while the image is
    // shown, off when the browser opens.
    bool RecordObjectsHidden() const { return m_HideRecordObjects; }

    CPendrixDoc* Document() const { return m_Doc; }

private:
    void LoadRecordImage(const CRect& pane);
    // The result settings show attachments and the current record's image
    // could be loaded for the pane.
    bool RecordImageShown(const CRect& pane);
    CDBRecord* RecordAt(int position) const;
    void ShowRecordValues(const CDBRecord& record);
    void MarkAllForReprocessing();
    void MarkMatches();
    void SwitchRelationWeight();
    void SetActive(int active);
    // The current record's key of a sketch object; -1 for none.
    int KeyOf(const CSObject* object) const;

    CPendrixDoc* m_Doc; // not owned
    bool m_Opened = false;
    int m_Position = -1;
    std::string m_FileName;
    std::string m_DisplayName;
    RecordValues m_Values;
    int m_Passing = 0;
    BrowserSelection m_Sel;
    void LayoutRelationSymbol(CSBinRelation* relation, int g);
    std::map<const CSBinRelation*, SymbolLayout> m_Symbols;
    CTimeStamp m_Elapsed;
    CTimeStamp m_ProcessorTime;
    std::unique_ptr<CDibImage> m_RecordImage;
    RecordImageFrame m_ImageFrame;
    // What the image was loaded for: record, attachment, placement, pane
    // and the image settings.
    std::string m_ImageKey;
    bool m_HideRecordObjects = false;
};

// ---- the similarity ranking ----

// One line of the ranking: rank, description, overall, completeness,
// geometry, semantic, topology, metric, direction; and the total.
struct CResultRow {
    std::array<std::string, 9> Texts;
    double Total = 0.0;
};

// What the listing's header needs besides the document.
struct ListingContext {
    std::string Date; // MM/DD/YY
    std::string Time; // HH:MM:SS
    std::string ListFileName;
    std::string Remarks;
};

class CResultRanking {
public:
    static constexpr int ColumnCount = 9;
    static const std::array<const char*, ColumnCount> ColumnTitles;

    // The rows of the document's record list in its order, the weight
    // texts, and the sort state of a fresh list (overall, direction 1).
    void Build(const CPendrixDoc& doc);
    // A click on a column header.
    void ColumnClick(int column);
    void Sort(int column, int direction);
    int SortColumn() const { return m_SortColumn; }
    int SortDirection() const { return m_SortDirection; }

    const std::vector<CResultRow>& Rows() const { return m_Rows; }
    // Rows in the order shown.
    const std::vector<const CResultRow*>& Display() const { return m_Display; }
    // The list's lines as shown: the weights line first, then the rows in
    // display order; empty without rows.
    std::vector<std::array<std::string, ColumnCount>> ListItems() const;
    // The non-empty descriptions in display order.
    std::vector<std::string> Descriptions() const;

    // The result listing file's whole text.
    std::string Listing(CPendrixDoc& doc, const ListingContext& context) const;
    std::string ListingHeader(CPendrixDoc& doc, const ListingContext& context) const;
    std::string ListingTable(const CPendrixDoc& doc) const;

    // Save in File. The folder offered: the result folder of the
    // application folder, made when missing; the application folder when it
    // cannot be made, with the message to show.
    static std::string ListingFolder(std::string& message);
    // The name offered: the sketch's file name with ".txt"; a sketch without
    // one offers its title rather than a bare extension.
    static std::string ListingFileName(CPendrixDoc& doc);
    // Writes the listing to the path chosen, dated now; the context's list
    // file name is the path's. Answers the message to show, or empty when
    // the listing was written.
    std::string SaveListing(CPendrixDoc& doc, const std::string& path, const std::string& remarks) const;
    std::string SaveListing(CPendrixDoc& doc, const std::string& path, ListingContext context) const;

private:
    std::vector<CResultRow> m_Rows;
    std::vector<const CResultRow*> m_Display;
    std::array<std::string, 6> m_WeightTexts;
    int m_SortColumn = 2;
    int m_SortDirection = 1;
};
