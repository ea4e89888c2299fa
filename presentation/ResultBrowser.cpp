/*
 * Drives the browsing of a ranked query result: it shows one database record at a time, filters
 * the ranking by threshold, lets the user rematch objects by hand and recomputes the similarities
 * on demand. Edits change the settings or the matches at once but merely set marks in m_Marks;
 * Update turns the marks into a plan, runs the steps in order, sorts and finds the shown record
 * again by name. The current record is a position plus a file name, and the selection holds raw
 * pointers into the sketch, the network and the loaded record objects, so it is reset when those
 * are replaced. The later parts place relation symbols, map between panes and sketch units, and
 * build the sortable ranking with its text listing.
 */
#include "presentation/ResultBrowser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>

#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "document/BackgroundImage.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/TextHelpers.h"
#include "platform/DibImage.h"
#include "platform/DibProcessor.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "relations/Relation.h"
#include "relations/RelationNetwork.h"

namespace {

const char* const NoDocText = "Error in CResultDlg::OnInitDialog()\nDoc ptr is NULL!";
const char* const NoObjectsText = "Error in CResultDlg::OnInitDialog()\nNo Sketch Obejcts!";
const char* const NoRecordsText = "Error in CResultDlg::OnInitDialog()\nNo DB Records selected!";
const char* const ProgressText = "Error in CResultDlg::OnInitDialog()\nProblem with Progress Bar";
const char* const PreviousBarText = "Error in CResultDlg::OnUpdateButton()\nThere is a previous Progressbar!";
const char* const NonePassText =
    "No DB record that met the specified threshold has been found!\n\nYou may try "
    "to decrease the Similarity Threshold";
const char* const DatabaseChangedText =
    "The current database has changed!\n\nPlease exit the Result Browser and reload the database";
const char* const DifferentTypesText = "You tried to associate two objects of differnt types.\nIn order for "
                                       "this to work both object's types must be "
                                       "the same: \n\ne.g. Region - Region or Line - Line.";
const char* const PreparingText = "Preparing the Result Dialog";
const char* const ReprocessingText = "Reprocessing and updating the seleced database records";

int CountSelected(const CPendrixDoc& doc) {
    return static_cast<int>(std::count_if(doc.Session().Records().begin(), doc.Session().Records().end(),
                                          [](const CDBRecord& r) { return r.m_Selected != 0; }));
}

} // namespace

CResultBrowser::CResultBrowser(CPendrixDoc* doc) : m_Doc(doc) {
    m_Values.Rank = 1;
}

// Fails without a document, sketch objects or records, in that order. A progress bar left over
// from before is reported and removed but does not stop the opening, and neither does a ranking in
// which no record passes: the browser then opens with cleared values.
bool CResultBrowser::Open(const QueryRun& run) {
    if (!m_Doc) {
        ShowMessage(NoDocText);
        return false;
    }
    if (m_Doc->ConstSketch().Objects().empty()) {
        ShowMessage(NoObjectsText);
        return false;
    }
    if (m_Doc->Session().Records().empty()) {
        ShowMessage(NoRecordsText);
        return false;
    }
    IDocumentViews* views = m_Doc->GetActiveView();
    if (m_Doc->HasProgressBar() || (views && views->IsProgressBarShown())) {
        ShowMessage(ProgressText);
        m_Doc->DestroyProgressBar();
    }
    // The bar goes on where the query left it.
    m_Doc->CreateProgressBar(run.ProgressRange, 1);
    for (int i = 0; i < run.ProgressPosition; ++i)
        m_Doc->StepProgressBar();
    if (views) {
        views->SetStatusPaneWidth(m_Doc->m_ProgressPaneWidth);
        views->SetStatusText(PreparingText);
    }
    m_Doc->StepProgressBar();
    m_Doc->StepProgressBar(); // the icon buttons
    m_Doc->StepProgressBar(); // the spin ranges
    // The settings must be in place before FilterRanking runs, because Passes compares against
    // m_Settings.RankThreshold.
    LoadSettings();
    m_Doc->StepProgressBar();
    FilterRanking();
    m_Doc->StepProgressBar();
    if (m_Passing == 0) {
        ClearValues();
        ShowMessage(NonePassText);
    }
    m_Marks.UpdatePending = false;
    m_Marks.AssociateAll = false;
    // Until this is set, RankThresholdChanged stores a new threshold without filtering, so
    // controls that are filled during opening do not trigger a ranking.
    m_Opened = true;
    m_Doc->DestroyProgressBar();
    if (views) views->SetStatusText("");
    m_Doc->RefreshStatusLights();

    m_Elapsed = run.EndTime;
    m_Elapsed.Diff(run.StartTime);
    // The query's processor readings are milliseconds.
    m_ProcessorTime = CTimeStamp(std::max(0.0, run.EndMs - run.StartMs) * 0.001);
    return true;
}

// ---- settings ----

void CResultBrowser::LoadSettings() {
    if (!m_Doc) return;
    const CQuerySettings& q = m_Doc->m_Query;
    m_Settings.Completeness = q.m_SketchCompWeight;
    m_Settings.Geometry = q.m_GeometryWeight;
    m_Settings.Semantic = q.m_SemanticWeight;
    m_Settings.Topology = q.m_TopologyWeight;
    m_Settings.Metric = q.m_MetricWeight;
    m_Settings.Direction = q.m_DirectionWeight;
    m_Settings.AssocThreshold = q.m_ObjAssessThreshold;
    m_Settings.RankThreshold = q.m_RecordSimThreshold;
    m_Settings.RelationModel = q.m_RLMethod;
}

// The reverse of LoadSettings, field for field; a setting added to one must be added to the other.
// Most actions call this first, so that the document's query holds what the user has entered
// before anything is computed from it.
void CResultBrowser::StoreSettings() {
    if (!m_Doc) return;
    CQuerySettings& q = m_Doc->m_Query;
    q.m_SketchCompWeight = m_Settings.Completeness;
    q.m_GeometryWeight = m_Settings.Geometry;
    q.m_SemanticWeight = m_Settings.Semantic;
    q.m_TopologyWeight = m_Settings.Topology;
    q.m_MetricWeight = m_Settings.Metric;
    q.m_DirectionWeight = m_Settings.Direction;
    q.m_ObjAssessThreshold = m_Settings.AssocThreshold;
    q.m_RecordSimThreshold = m_Settings.RankThreshold;
    q.m_RLMethod = m_Settings.RelationModel;
}

// ---- the current record ----

CDBRecord* CResultBrowser::RecordAt(int position) const {
    if (!m_Doc || position < 0 || position >= m_Doc->GetDBRecordCount()) return nullptr;
    return &*std::next(m_Doc->Session().Records().begin(), position);
}

// The name is compared as well as the position, because sorting or dropping records can put a
// different record at the same place. A stale position then gives null instead of the wrong
// record, and callers treat null as nothing shown.
CDBRecord* CResultBrowser::Current() const {
    CDBRecord* r = RecordAt(m_Position);
    return r && r->m_FileName == m_FileName ? r : nullptr;
}

// The comparison is strict with a small margin, so a record exactly at the threshold fails: with
// threshold 60, a similarity of 0.60 is rejected and 0.61 passes.
bool CResultBrowser::Passes(const CDBRecord& record) const {
    return record.m_TotalSim * 100.0 > m_Settings.RankThreshold + 0.00001;
}

// This resets the pass count along with the record shown, so a caller that still needs m_Passing
// has to set or count it again afterwards.
void CResultBrowser::ClearValues() {
    m_Values = RecordValues();
    m_Passing = 0;
    m_FileName.clear();
    m_DisplayName.clear();
    m_Position = -1;
    m_Sel = BrowserSelection();
}

// Counts the passing records and moves off a current record that no longer passes. With
// similarities 0.9, 0.7 and 0.5, threshold 60 and the third record shown, position 1 becomes
// current and m_Passing is 2. With no current record, the first is taken if it passes. The answer
// tells whether the shown record was changed or cleared, not whether the count changed.
bool CResultBrowser::FilterRanking() {
    m_Passing = 0;
    bool changed = false;
    if (!m_Doc || m_Doc->Session().Records().empty()) {
        ClearValues();
        changed = true;
    } else {
        auto& records = m_Doc->Session().Records();
        CDBRecord* current = Current();
        if (current && !Passes(*current)) {
            ClearValues();
            // The lowest-ranked record that passes.
            int position = static_cast<int>(records.size()) - 1;
            for (auto r = records.rbegin(); r != records.rend(); ++r, --position)
                if (Passes(*r)) {
                    m_Position = position;
                    m_FileName = r->m_FileName;
                    break;
                }
            changed = true;
        } else if (!current && Passes(records.front())) {
            ClearValues();
            m_Position = 0;
            m_FileName = records.front().m_FileName;
            changed = true;
        }
        // Counting stops at the first failure, which relies on the records being sorted by falling
        // total similarity. SortDBRecords must therefore have run after any recomputation.
        for (const CDBRecord& r : records) {
            if (!Passes(r)) break;
            ++m_Passing;
        }
    }
    if (changed && !m_FileName.empty()) {
        const int passing = m_Passing;
        ShowRecord(m_FileName);
        m_Passing = passing;
    }
    return changed;
}

void CResultBrowser::ShowRecordValues(const CDBRecord& r) {
    m_Values.Rank = r.m_Rank;
    m_Values.Scale = r.m_Scale;
    m_Values.Overall = r.m_TotalSim * 100.0;
    m_Values.Completeness = r.m_Completeness * 100.0 + 0.0001;
    m_Values.Geometry = r.m_GeometrySim * 100.0;
    m_Values.Semantic = r.m_SemanticSim * 100.0;
    m_Values.Topology = r.m_TopoSim * 100.0;
    m_Values.Metric = r.m_MetrSim * 100.0;
    m_Values.Direction = r.m_DireSim * 100.0;
    m_Values.Regions = r.m_Regions;
    m_Values.Lines = r.m_Lines;
    m_Values.Points = r.m_Points;
    m_FileName = r.m_FileName;
    m_DisplayName = r.GetDisplayName();
}

// Makes the named record current and loads its objects. A name that is not in the ranking changes
// nothing, which Update relies on when the former record has been dropped.
void CResultBrowser::ShowRecord(const std::string& fileName) {
    if (!m_Doc || m_Doc->Session().Records().empty()) return;
    int position = 0;
    for (CDBRecord& r : m_Doc->Session().Records()) {
        if (r.m_FileName == fileName) {
            // The record objects selected belong to the file shown before.
            m_Sel = BrowserSelection();
            m_Position = position;
            ShowRecordValues(r);
            // The old objects go before the new ones are read, and the matches are marked last
            // because they refer to the objects just loaded. The selection was reset above since
            // its partner pointers point into the list that is cleared here.
            m_Doc->ClearDBObjectList();
            m_Doc->ReadDBObjectList(fileName);
            if (!m_Doc->Session().DBObjectList().empty()) m_Doc->Session().UpdateDBObjectList(r);
            m_Values.Attachments = static_cast<int>(m_Doc->Session().DBAttachments().size());
            m_Doc->Session().MarkMatchedObjects(r);
            return;
        }
        ++position;
    }
}

// A pending Update runs first, so the step is taken in the new ranking and not from a position in
// the old one. With 10 records of which 4 pass, Last goes to position 3, while Next is bounded by
// position 9; it is Buttons that turns Next off at rank 4.
void CResultBrowser::Step(RecordStep step) {
    StoreSettings();
    if (m_Marks.UpdatePending) Update();
    if (!m_Doc || m_Doc->Session().Records().empty()) return;
    const int count = m_Doc->GetDBRecordCount();
    int target = -1;
    switch (step) {
    case RecordStep::First:
        target = 0;
        break;
    case RecordStep::Previous:
        if (m_Position < 0) return;
        target = m_Position > 0 ? m_Position - 1 : 0;
        break;
    case RecordStep::Next:
        if (m_Position < 0) return;
        target = m_Position + 1 < count ? m_Position + 1 : count - 1;
        break;
    case RecordStep::Last:
        if (m_Passing < 1) return;
        target = m_Passing - 1;
        break;
    }
    if (const CDBRecord* r = RecordAt(target)) ShowRecord(r->m_FileName);
}

// Takes names from the top of the ranking until m_Passing of them are collected, so the list ends
// where the threshold cuts.
std::vector<std::string> CResultBrowser::RecordNames() const {
    std::vector<std::string> names;
    if (!m_Doc) return names;
    for (const CDBRecord& r : m_Doc->Session().Records()) {
        if (static_cast<int>(names.size()) >= m_Passing) break;
        names.push_back(r.GetDisplayName());
    }
    return names;
}

// The text may be a file name or an annotation, since the display can use either. When several
// records share an annotation, the highest-ranked one wins.
std::string CResultBrowser::GetRecordName(const std::string& text) const {
    if (!m_Doc) return {};
    for (const CDBRecord& r : m_Doc->Session().Records())
        if (r.m_FileName == text || r.m_Annotation == text) return r.m_FileName;
    return {};
}

// Ignores the text already displayed, so setting the control to the current record does not load
// it again.
void CResultBrowser::ChooseRecord(const std::string& text) {
    StoreSettings();
    if (m_DisplayName.empty() || text.empty() || text == m_DisplayName) return;
    const std::string name = GetRecordName(text);
    if (name.empty()) return;
    ShowRecord(name);
}

// ---- edits ----

void CResultBrowser::MarkAllForReprocessing() {
    if (m_Doc) m_Doc->Session().SelectAllDBRecords(1);
}

// A changed weight needs no new association: with just this mark, PlanUpdate leaves Full false and
// Update calls ComputeSimilarities(0). The association threshold below, in contrast, decides which
// objects may match, so it asks for a complete association.
void CResultBrowser::WeightChanged() {
    m_Marks.UpdatePending = true;
}

void CResultBrowser::AssocThresholdChanged() {
    m_Marks.UpdatePending = true;
    m_Marks.AssociateAll = true;
    MarkAllForReprocessing();
}

// Filters right away instead of waiting for Update, because the threshold changes which records
// are listed and not their similarities. The answer is true when the number of passing records
// differs from before.
bool CResultBrowser::RankThresholdChanged(int threshold) {
    m_Settings.RankThreshold = threshold;
    if (!m_Opened) return false;
    const int before = m_Passing;
    FilterRanking();
    return m_Passing != before;
}

void CResultBrowser::SetAllRelations() {
    if (m_Settings.RelationModel != 0) {
        m_Marks.UpdatePending = true;
        m_Marks.RelationModelChanged = true;
        MarkAllForReprocessing();
    }
    m_Settings.RelationModel = 0;
    StoreSettings();
}

// A model of 0 stands for all relations, so a subset needs at least one bit; the Voronoi bit is
// the starting choice. A subset already in place is kept and marks nothing.
void CResultBrowser::SetSubset() {
    if (m_Settings.RelationModel == 0) {
        m_Settings.RelationModel = ModelVoronoi;
        m_Marks.UpdatePending = true;
        m_Marks.RelationModelChanged = true;
        MarkAllForReprocessing();
    }
    StoreSettings();
}

// Exclusive-or switches a single bit: Voronoi and closeness together become closeness alone when
// the Voronoi bit is toggled. Removing the last bit gives 0 and thereby all relations.
// SetAllRelations then sees 0 already and sets no marks, which is why they are set here in any
// case.
void CResultBrowser::ToggleModelBit(int bit) {
    m_Settings.RelationModel ^= bit;
    if (m_Settings.RelationModel == 0) SetAllRelations();
    m_Marks.UpdatePending = true;
    m_Marks.RelationModelChanged = true;
    MarkAllForReprocessing();
    StoreSettings();
}

// ---- the configuration sheet ----

void CResultBrowser::Config(const std::function<int()>& runSheet) {
    if (!m_Doc) return;
    StoreSettings();
    // A copy by value, taken after the browser's own edits are stored and before the sheet runs,
    // because the sheet writes into the same query settings. The comparisons below need the old
    // values. Any answer other than 1 leaves the marks untouched.
    const CQuerySettings before = m_Doc->m_Query;
    const std::string path = before.m_BaseFolder + before.m_DBFolder;
    const int dirApproach = GetSettings().m_DirRelApproach;
    if (!runSheet || runSheet() != 1) return;

    const CQuerySettings& after = m_Doc->m_Query;
    if (after.m_SketchCompWeight != before.m_SketchCompWeight ||
        after.m_GeometryWeight != before.m_GeometryWeight) {
        m_Marks.UpdatePending = m_Marks.Reassociate = true;
    }
    if (after.m_ObjectCompWeight != before.m_ObjectCompWeight ||
        after.m_RelationCompWeight != before.m_RelationCompWeight) {
        m_Marks.UpdatePending = m_Marks.Reassociate = true;
        m_Doc->Session().SetDBRecordFlags(1, 1);
    }
    // The joined path is compared, not its two parts. This mark blocks Update and the record
    // buttons, since the records shown belong to the former database.
    if (after.m_BaseFolder + after.m_DBFolder != path) m_Marks.UpdatePending = m_Marks.DatabaseChanged = true;
    if (after.m_SemanticWeight != before.m_SemanticWeight ||
        after.m_DirectionWeight != before.m_DirectionWeight ||
        after.m_TopologyWeight != before.m_TopologyWeight || after.m_MetricWeight != before.m_MetricWeight) {
        m_Marks.UpdatePending = m_Marks.WeightsChanged = true;
    }
    if (after.m_ObjAssessThreshold != before.m_ObjAssessThreshold) {
        m_Marks.UpdatePending = m_Marks.AssociateAll = true;
        MarkAllForReprocessing();
    }
    const bool rankChanged = after.m_RecordSimThreshold != before.m_RecordSimThreshold;
    if (after.m_RLMethod != before.m_RLMethod) {
        m_Marks.UpdatePending = m_Marks.RelationModelChanged = true;
        MarkAllForReprocessing();
    }
    if (GetSettings().m_DirRelApproach != dirApproach) {
        m_Marks.UpdatePending = m_Marks.DirectionModelChanged = true;
        MarkAllForReprocessing();
    }
    // The browser's copy is refreshed before filtering, because FilterRanking reads the threshold
    // from m_Settings and not from the document.
    LoadSettings();
    // The new threshold filters at once, as typing it would.
    if (rankChanged) {
        m_Marks.UpdatePending = true;
        FilterRanking();
    }
    if (m_Marks.DatabaseChanged) ShowMessage(DatabaseChangedText);
}

// ---- Update ----

UpdatePlan CResultBrowser::PlanUpdate() const {
    // Translates the marks into steps without changing anything. With 100 records of which 20 are
    // selected, a complete association gives a progress range of 100 + 100 + 20 = 220, a hand
    // association 100 + 20 + 20 = 140, and changed weights alone 100 + 20 = 120.
    UpdatePlan plan;
    if (!m_Doc) return plan;
    const int n = m_Doc->GetDBRecordCount();
    const int selected = CountSelected(*m_Doc);
    const BrowserMarks& m = m_Marks;
    const bool recompute =
        m.RelationModelChanged || m.WeightsChanged || m.AssociateAll || m.ReassociateByHand || m.Reassociate;
    plan.ProgressRange = n;
    if (m.AssociateAll) plan.ProgressRange += n;
    if (m.ReassociateByHand || m.Reassociate) plan.ProgressRange += selected;
    if (recompute) plan.ProgressRange += selected;
    plan.AssociateAll = m.AssociateAll;
    // A complete association takes precedence over the partial one, so Update runs one or the
    // other. The separate direction step is likewise planned just when no full recomputation is.
    plan.Reassociate = !m.AssociateAll && (m.ReassociateByHand || m.Reassociate);
    plan.RefreshRelations = m.RelationModelChanged;
    plan.Full = recompute;
    plan.Directions = !recompute && m.DirectionModelChanged;
    return plan;
}

// Carries out what the marks ask for and leaves them cleared. It must be called while the marks
// and the records' selected flags are still set, since PlanUpdate reads both.
void CResultBrowser::Update() {
    if (!m_Doc) return;
    StoreSettings();
    IDocumentViews* views = m_Doc->GetActiveView();
    m_Doc->SetStatusLights(0, 0, LightBlue);
    m_Doc->m_Reprocessed = 0;
    if (views) {
        views->SetStatusPaneWidth(m_Doc->m_ProgressPaneWidth);
        views->SetStatusText(ReprocessingText);
    }
    const UpdatePlan plan = PlanUpdate();
    if (m_Doc->HasProgressBar() || (views && views->IsProgressBarShown()))
        ShowMessage(PreviousBarText);
    else if (plan.ProgressRange > 0)
        m_Doc->CreateProgressBar(plan.ProgressRange, 1);

    // Association can drop records and sorting moves them: the current
    // record is let go now and found again by its name afterwards.
    const std::string current = m_FileName;
    ClearValues();

    // The order matters: matches first, then the relations, then the similarities computed from
    // both, and sorting last, because FilterRanking expects falling similarities.
    if (plan.AssociateAll)
        m_Doc->Session().AssociateDBObjects();
    else if (plan.Reassociate)
        m_Doc->Session().ReAssociateDBObjects();
    if (plan.RefreshRelations) m_Doc->Network().RefreshRelations();
    if (!m_Doc->Session().Records().empty()) {
        if (plan.Full) {
            m_Doc->Session().ComputeSimilarities(1);
        } else {
            if (plan.Directions) m_Doc->Session().ComputeDireSimilarities();
            m_Doc->Session().ComputeSimilarities(0);
        }
    }
    // The flags are dropped after the work they were set for, so the next plan counts just the
    // records marked from now on.
    m_Doc->Session().SelectAllDBRecords(0);
    m_Doc->Session().SortDBRecords();
    ShowRecord(current);

    if (views) views->SetStatusText("");
    m_Doc->DestroyProgressBar();
    m_Doc->RefreshStatusLights();

    // If the former record was dropped, ShowRecord found nothing and the values are still cleared,
    // so this picks the first passing record. If the former record no longer passes, it moves to
    // the lowest one that does.
    FilterRanking();
    if (m_Passing == 0) {
        ClearValues();
        ShowMessage(NonePassText);
    } else if (m_FileName.empty()) {
        ShowRecord(m_Doc->Session().Records().front().m_FileName);
    }
    // The database mark outlives the reset, because recomputing does not bring the records of the
    // newly chosen folder.
    const bool databaseChanged = m_Marks.DatabaseChanged;
    m_Marks = BrowserMarks();
    m_Marks.DatabaseChanged = databaseChanged;
}

// Pending edits are worked in before the browser goes, unless the database was changed, in which
// case the loaded records no longer belong to the chosen folder. The objects and the image are
// released after that, since Update may load a record again.
void CResultBrowser::Close() {
    StoreSettings();
    if (m_Marks.UpdatePending && !m_Marks.DatabaseChanged) Update();
    if (m_Doc) m_Doc->ClearDBObjectList();
    FreeRecordImage();
}

// ---- the record's attached image ----

RecordImageFrame PlanRecordImage(const CRect& pane, const CRect& bound, const std::array<int, 6>& placement) {
    RecordImageFrame f;
    const PaneMapping m = PaneMapping::Compute(pane, bound);
    const int heightLP = std::abs(placement[PlaceHeightLP]);
    // Sketch units have y up and the stored origin is the image's upper left corner. The
    // rectangle's top field therefore holds the lower edge and its bottom field the upper edge:
    // origin (0, 1000) with size 2000 by 1000 gives (0, 0, 2000, 1000).
    CRect r(placement[PlaceOriginX], placement[PlaceOriginY] - heightLP,
            placement[PlaceOriginX] + placement[PlaceWidthLP], placement[PlaceOriginY]);
    r.NormalizeRect();
    f.Placement = r;
    if (!m.Usable || r.IsRectEmpty()) return f;

    // What the pane covers: the extent widened to the pane on the axis it
    // does not fill, then the margin.
    const CRect b = bound.NormalizedCopy();
    const double pw = pane.right - pane.left - 2 * PaneMapping::Margin;
    const double ph = pane.bottom - pane.top - 2 * PaneMapping::Margin;
    CRect e = b;
    // An offset beyond the margin means that the mapping centred the extent on this axis and left
    // room at both sides. If the pane offers 220 at scale 0.1, it covers 2200 units; an extent
    // 1400 wide is then widened by 400 to the left and right.
    if (m.Offset.x - PaneMapping::Margin - pane.left > 0) {
        const int widen = static_cast<int>((pw / m.Scale - b.Width()) * 0.5);
        e.left -= widen;
        e.right += widen;
    }
    if (m.Offset.y - PaneMapping::Margin - pane.top > 0) {
        const int heighten = static_cast<int>((ph / m.Scale - b.Height()) * 0.5);
        e.top -= heighten;
        e.bottom += heighten;
    }
    e.NormalizeRect();
    const int grow = static_cast<int>(PaneMapping::Margin / m.Scale);
    e.InflateRect(grow, grow);
    f.Extent = e;
    // An image wholly beside the pane shows nothing.
    if (r.right <= e.left || r.left >= e.right || r.top >= e.bottom || r.bottom <= e.top) return f;

    // Image pixels per sketch unit, taken from the width and used for both axes. A width of 0
    // gives 0 and thus an empty crop.
    const double v = placement[PlaceWidthLP] > 0
                         ? static_cast<double>(placement[PlaceWidthPx]) / placement[PlaceWidthLP]
                         : 0.0;
    const int left = static_cast<int>(v * (e.left - r.left));
    const int top = static_cast<int>(v * (r.bottom - e.bottom));
    // The unclamped left and top serve for the far edges, so an image that starts inside the
    // extent keeps its scale. With left = -100 and an extent 600 pixels wide, the crop runs from 0
    // to 500, not to 600.
    f.CropLeft = std::max(0, left);
    f.CropTop = std::max(0, top);
    f.CropRight = left + static_cast<int>(v * (e.right - e.left));
    f.CropBottom = top + static_cast<int>(v * (e.bottom - e.top));

    // The frame begins as the whole pane, and each side is pulled in where the image ends inside
    // the extent. The vertical pair crosses over: the image's bottom field is its upper edge and
    // so sets the frame's top.
    f.Frame = pane;
    if (r.left > e.left) f.Frame.left = m.ToPane(CPoint(r.left, 0)).x;
    if (r.bottom < e.bottom) f.Frame.top = m.ToPane(CPoint(0, r.bottom)).y;
    if (r.right < e.right) f.Frame.right = m.ToPane(CPoint(r.right, 0)).x;
    if (r.top > e.top) f.Frame.bottom = m.ToPane(CPoint(0, r.top)).y;
    f.Usable = !f.Frame.IsRectEmpty();
    return f;
}

// Defined here, where CDibImage is a complete type, which deleting the image held by m_RecordImage
// requires.
CResultBrowser::~CResultBrowser() = default;

void CResultBrowser::FreeRecordImage() {
    m_RecordImage.reset();
    m_ImageFrame = RecordImageFrame();
    m_ImageKey.clear();
}

// Looks at the first attachment alone. The test is for a placement that is not empty, not for a
// usable frame, so the marker also appears for an image that lies wholly beside the pane.
bool CResultBrowser::HasImageMarker(const CRect& pane) const {
    const CDBRecord* record = Current();
    if (!record || !m_Doc || m_Doc->Session().DBAttachments().empty()) return false;
    std::string first = m_Doc->Session().DBAttachments().front();
    int type = 0;
    if (first.empty() || GetFileType(first, type) == 0) return false;
    const RecordImageFrame f = PlanRecordImage(pane, record->GetBoundRect(), m_Doc->m_RecordImagePlacement);
    return !f.Placement.IsRectEmpty();
}

// Returns the prepared image from a one-entry cache. The key joins everything the picture depends
// on: record, attachment, placement, extent, pane and image settings. A further setting that
// affects the picture must be added to it, or a change would leave the old image in place. The
// pointer stays owned by the browser and ends with the next reload.
CDibImage* CResultBrowser::RecordImage(const CRect& pane) {
    std::string key;
    if (const CDBRecord* record = Current(); record && m_Doc && !m_Doc->Session().DBAttachments().empty()) {
        const CPendrixApp& app = GetPendrixApp();
        const CRect b = record->GetBoundRect();
        key = m_FileName + '\n' + m_Doc->Session().DBAttachments().front() + '\n';
        for (int n : m_Doc->m_RecordImagePlacement)
            key += std::to_string(n) + ' ';
        for (int n : {b.left, b.top, b.right, b.bottom, pane.left, pane.top, pane.right, pane.bottom,
                      app.Settings().DB_GrayScaleChk, app.Settings().DB_BrightnessChk, app.Settings().DB_Brightness, app.Settings().DB_ReverseColorChk})
            key += std::to_string(n) + ' ';
    }
    if (key.empty()) {
        FreeRecordImage();
        return nullptr;
    }
    if (key != m_ImageKey) {
        // LoadRecordImage clears the key along with the old image, so the new key is stored
        // afterwards. It is stored even when loading failed, which keeps an unreadable file from
        // being opened again at each call until something in the key changes.
        LoadRecordImage(pane);
        m_ImageKey = key;
    }
    return m_RecordImage.get();
}

// Each early return leaves the browser without an image, because the members are set at the very
// end. The image is cropped before the colour steps, so these work on the visible part alone;
// greyscale comes first, then brightness, then inversion.
void CResultBrowser::LoadRecordImage(const CRect& pane) {
    FreeRecordImage();
    const CDBRecord* record = Current();
    if (!record || !m_Doc || m_Doc->Session().DBAttachments().empty() ||
        m_Doc->Session().DBAttachments().front().empty())
        return;
    std::string name = m_Doc->Session().DBAttachments().front();
    int type = 0;
    if (GetFileType(name, type) == 0) return;
    const RecordImageFrame f = PlanRecordImage(pane, record->GetBoundRect(), m_Doc->m_RecordImagePlacement);
    if (!f.Usable) return;
    // A file that cannot be read leaves the pane white; the loader says
    // nothing and neither does the browser.
    auto image = std::make_unique<CDibImage>(name, nullptr, 0, 0);
    if (image->GetWidth() <= 0 || image->GetHeight() <= 0) return;
    if (!image->Crop(f.CropLeft, f.CropTop, f.CropRight, f.CropBottom)) return;
    const CPendrixApp& app = GetPendrixApp();
    if (app.Settings().DB_GrayScaleChk || app.Settings().DB_BrightnessChk || app.Settings().DB_ReverseColorChk) {
        CDibProcessor processor(image.get());
        if (app.Settings().DB_GrayScaleChk) processor.Greyscale(1);
        if (app.Settings().DB_BrightnessChk) processor.Brightness(app.Settings().DB_Brightness, -1, -1, -1, -1);
        if (app.Settings().DB_ReverseColorChk) processor.Invert(-1, -1, -1, -1);
    }
    m_RecordImage = std::move(image);
    m_ImageFrame = f;
}

// With 5 passing records, rank 1 allows Next and Last, rank 3 all four, and rank 5 First and
// Previous. A rank beyond the passing ones is treated like the last, so the user can get back. A
// changed database overrides this at the end, leaving the record buttons and Update off.
BrowserButtons CResultBrowser::Buttons() const {
    BrowserButtons b;
    const bool hasRecords = m_Doc && !m_Doc->Session().Records().empty();
    if (hasRecords) {
        const int n = m_Passing;
        const int r = m_Values.Rank;
        if (n <= 1) {
            // all four off
        } else if (r == 1) {
            b.Next = b.Last = true;
        } else if (r > 1 && r < n) {
            b.First = b.Previous = b.Next = b.Last = true;
        } else {
            b.First = b.Previous = true;
        }
    }
    b.Info = b.Attachment = Current() != nullptr;
    b.Update = m_Marks.UpdatePending && !m_Marks.DatabaseChanged;
    if (hasRecords && m_Marks.DatabaseChanged) {
        b.First = b.Previous = b.Next = b.Last = false;
        b.Update = b.Output = b.PrevObject = b.NextObject = b.Info = false;
    }
    return b;
}

// ---- the selection and hand association ----

CSObject* CResultBrowser::FindRecordObject(int id) const {
    // A negative number stands for no match, as GetMatch and KeyOf answer it, and gives null
    // without a search. FindQueryObject treats it the same way.
    if (!m_Doc || id < 0) return nullptr;
    for (const auto& o : m_Doc->Session().DBObjectList())
        if (o->m_ID == id) return o.get();
    return nullptr;
}

CSObject* CResultBrowser::FindQueryObject(int id) const {
    if (!m_Doc || id < 0) return nullptr;
    for (const auto& o : m_Doc->ConstSketch().Objects())
        if (o->m_ID == id) return o.get();
    return nullptr;
}

int CResultBrowser::KeyOf(const CSObject* object) const {
    const CDBRecord* r = Current();
    return r && object ? r->GetMatch(object->m_ID) : -1;
}

void CResultBrowser::MarkMatches() {
    if (CDBRecord* r = Current()) m_Doc->Session().MarkMatchedObjects(*r);
}

void CResultBrowser::ClearSelection() {
    m_Sel = BrowserSelection();
}

// Keeps the previous pair that a hand association left behind, so it can still be shown beside the
// new selection; callers that do not want it clear it first. The partner is looked up through the
// record's match and is null for an unmatched object.
void CResultBrowser::SelectObject(CSObject* object) {
    const BrowserSelection previous = m_Sel;
    m_Sel = BrowserSelection();
    m_Sel.PrevObject = previous.PrevObject;
    m_Sel.PrevPartner = previous.PrevPartner;
    m_Sel.Object = object;
    m_Sel.Partner = FindRecordObject(KeyOf(object));
}

// Selecting a relation drops any object selection, so the two exclude each other. Null leaves
// nothing selected.
void CResultBrowser::SelectRelation(CSBinRelation* relation) {
    m_Sel = BrowserSelection();
    m_Sel.Relation = relation;
    if (!relation) return;
    m_Sel.RelA = relation->m_pObjA;
    m_Sel.RelB = relation->m_pObjB;
    m_Sel.RelPartnerA = FindRecordObject(KeyOf(m_Sel.RelA));
    m_Sel.RelPartnerB = FindRecordObject(KeyOf(m_Sel.RelB));
}

void CResultBrowser::StepSelection(bool next, bool shift) {
    StoreSettings();
    if (!m_Doc) return;
    m_Sel.PrevObject = m_Sel.PrevPartner = nullptr;
    // With shift the step goes through the active relations, otherwise through the objects that
    // are not text. The current one is saved before the selection is reset, because it is the
    // starting point of the step. A relation that is not binary fails the cast and leaves an empty
    // selection.
    if (shift) {
        CSBinRelation* current = m_Sel.Relation;
        m_Sel = BrowserSelection();
        if (!Current()) return;
        CSRelation* r = next ? m_Doc->Network().GetNextActiveRelation(current) : m_Doc->Network().GetPrevActiveRelation(current);
        SelectRelation(dynamic_cast<CSBinRelation*>(r));
    } else {
        CSObject* current = m_Sel.Object;
        SelectObject(next ? m_Doc->Sketch().GetNextNonTextObject(current) : m_Doc->Sketch().GetPrevNonTextObject(current));
    }
}

// A symbol wins over an object at the same place. Clicking the selected object again, or an empty
// spot, clears the selection.
void CResultBrowser::PickInSketch(CSBinRelation* symbol, CSObject* object) {
    if (!Current()) return;
    m_Sel.PrevObject = m_Sel.PrevPartner = nullptr;
    if (symbol)
        SelectRelation(symbol);
    else if (object && object != m_Sel.Object)
        SelectObject(object);
    else
        ClearSelection();
}

// With a query object selected, the click matches the two by hand; without one, it selects the
// record object and looks up its query object in the other direction.
void CResultBrowser::PickInRecord(CSObject* recordObject) {
    CDBRecord* r = Current();
    if (!r) return;
    if (!recordObject) {
        ClearSelection();
    } else if (m_Sel.Object) {
        // An object taken out of the query is activated first, so that it can carry a match.
        // SetActive also clears the selected partner, and AssociateObjects then takes its branch
        // for an object without one.
        if (!m_Sel.Object->m_Active) PutBack();
        AssociateObjects(recordObject);
    } else {
        m_Sel = BrowserSelection();
        m_Sel.Partner = recordObject;
        m_Sel.Object = FindQueryObject(r->FindMatch(recordObject->m_ID));
    }
    MarkMatches();
}

// For an object already selected, a double click switches it between in and out of the query
// wherever the click landed; a selected relation has its weight switched.
void CResultBrowser::DoubleClickInSketch(CSObject* object) {
    if (!Current()) return;
    if (!m_Sel.Object && object) {
        SelectObject(object);
    } else if (m_Sel.Object) {
        if (m_Sel.Object->m_Active)
            TakeOut();
        else
            PutBack();
    } else if (m_Sel.Relation) {
        SwitchRelationWeight();
        MarkAllForReprocessing();
    }
}

bool CResultBrowser::RightClickInSketch(CSBinRelation* symbol, CSObject* object) {
    if (!Current()) return false;
    if (symbol) {
        SelectRelation(symbol);
        return true;
    }
    if (object) {
        SelectObject(object);
        return true;
    }
    return false;
}

// Toggling is tied to a displayed image, since hiding the record's objects over an empty pane
// would leave nothing to see.
bool CResultBrowser::DoubleClickInRecord(const CRect& pane) {
    if (!RecordImageShown(pane)) return false;
    m_HideRecordObjects = !m_HideRecordObjects;
    return true;
}

bool CResultBrowser::RightClickInRecord(const CRect& pane) {
    return RecordImageShown(pane);
}

// Turns a mouse event in pane coordinates into an action in sketch units and tells the window what
// to redraw. Panes other than 1 and 2, a missing record or an unusable mapping answer Nothing.
PaneClickAnswer CResultBrowser::ClickInPane(PaneClick click, int pane, CPoint at, double slack,
                                            bool showRelations, int g) {
    if (!Current() || (pane != 1 && pane != 2)) return PaneClickAnswer::Nothing;
    const PaneMapping mapping = PaneMappingOf(pane);
    if (!mapping.Usable) return PaneClickAnswer::Nothing;
    const CPoint p = mapping.FromPane(at);
    // The slack is given in pane units: 3 units at scale 0.1 become a reach of 30 in the sketch.
    const double tolerance = slack / mapping.Scale;
    switch (click) {
    case PaneClick::LeftUp:
        if (pane == 1) {
            PickInSketch(showRelations ? HitTestRelation(p) : nullptr, HitTestQueryObject(p, tolerance));
        } else {
            // An object out of the query gets its relation symbols again.
            CSObject* object = m_Sel.Object;
            // Read before the pick, because PickInRecord may activate the object and move the
            // selection to another one. Afterwards it could not be told whose symbols have to be
            // placed again.
            const bool wasOut = object && !object->m_Active;
            PickInRecord(HitTestRecordObject(p, tolerance));
            if (wasOut) LayoutObjectRelations(object, g);
        }
        return PaneClickAnswer::Changed;
    case PaneClick::DoubleClick: {
        if (pane == 2)
            return DoubleClickInRecord(PaneRect(2)) ? PaneClickAnswer::RecordPaneChanged
                                                    : PaneClickAnswer::Nothing;
        // The object is remembered for the same reason: the double click may put it back into the
        // query, and its relations then need a place.
        CSObject* before = m_Sel.Object;
        const bool wasActive = before && before->m_Active;
        DoubleClickInSketch(HitTestQueryObject(p, tolerance));
        if (before && !wasActive) LayoutObjectRelations(before, g);
        return PaneClickAnswer::Changed;
    }
    case PaneClick::RightUp:
        if (pane == 2)
            return RightClickInRecord(PaneRect(2)) ? PaneClickAnswer::ToggleAttachment
                                                   : PaneClickAnswer::Nothing;
        return RightClickInSketch(HitTestRelation(p), HitTestQueryObject(p, tolerance))
                   ? PaneClickAnswer::Properties
                   : PaneClickAnswer::Changed;
    }
    return PaneClickAnswer::Changed;
}

bool CResultBrowser::RecordImageShown(const CRect& pane) {
    return GetSettings().DB_ShowAttachmentChk && RecordImage(pane) != nullptr;
}

// Matches the selected query object a with record object x. Suppose a = 1 has partner 10 and b = 2
// has partner 20. Picking 20 for a exchanges them: 2 gets 10, 1 gets 20, and both scores become 0.
// If a had no partner, b loses its match instead. In both cases the selection moves on to b, so
// the user can go on with the object that was displaced.
void CResultBrowser::AssociateObjects(CSObject* x) {
    CDBRecord* r = Current();
    CSObject* a = m_Sel.Object;
    if (!r || !a || !x) return;
    if (x->m_Type != a->m_Type) {
        ShowMessage(DifferentTypesText);
        return;
    }
    CSObject* p = m_Sel.Partner;
    CSObject* b = FindQueryObject(r->FindMatch(x->m_ID));
    // When x is already a's partner, nobody is displaced; without this line, a would be treated as
    // the object to exchange with itself.
    if (b == a) b = nullptr;
    if (p) {
        if (b) r->SetMatch(b->m_ID, p->m_ID);
        r->SetMatch(a->m_ID, x->m_ID);
        // The stored score belongs to the former pairing, so it is zeroed until Update computes
        // one for the new pair.
        r->SetObjSim(x->m_ID, 0.0);
        if (b) {
            m_Sel = BrowserSelection();
            m_Sel.PrevObject = a;
            m_Sel.PrevPartner = x;
            m_Sel.Object = b;
            m_Sel.Partner = p;
            r->SetObjSim(p->m_ID, 0.0);
        } else {
            m_Sel.Partner = x;
            m_Sel.PrevObject = m_Sel.PrevPartner = nullptr;
        }
    } else {
        m_Sel.PrevObject = a;
        m_Sel.PrevPartner = x;
        r->SetMatch(a->m_ID, x->m_ID);
        if (b) {
            m_Sel = BrowserSelection();
            m_Sel.PrevObject = a;
            m_Sel.PrevPartner = x;
            m_Sel.Object = b;
            r->SetMatch(b->m_ID, -1);
        } else {
            m_Sel.Partner = x;
            m_Sel.PrevObject = m_Sel.PrevPartner = nullptr;
        }
    }
    MarkMatches();
    m_Marks.UpdatePending = true;
    m_Marks.ReassociateByHand = true;
    // Just this record is selected, so a partial association and recomputation count it alone
    // instead of the whole ranking.
    r->m_Selected = 1;
}

void CResultBrowser::Unassign() {
    CDBRecord* r = Current();
    if (!r || !m_Sel.Object) return;
    r->SetMatch(m_Sel.Object->m_ID, -1);
    MarkMatches();
    ClearSelection();
    m_Marks.UpdatePending = true;
    m_Marks.ReassociateByHand = true;
    r->m_Selected = 1;
}

void CResultBrowser::SwitchRelationWeight() {
    // The caller must have a relation selected. The former weight is not remembered: 60 goes to 0
    // and from there to 100.
    m_Sel.Relation->Weight = m_Sel.Relation->Weight == 0 ? 100 : 0;
    m_Marks.UpdatePending = true;
    m_Marks.WeightsChanged = true;
}

// For a selected relation the argument is ignored and the weight is switched; Selected offers just
// the fitting one of the two buttons. For an object, the active flag, its relations and, when it
// is taken out, its match change together.
void CResultBrowser::SetActive(int active) {
    if (!m_Doc) return;
    if (m_Sel.Relation) {
        SwitchRelationWeight();
    } else if (CSObject* o = m_Sel.Object) {
        o->m_Active = active;
        m_Doc->Network().EnableObjectRelations(o, active);
        if (!active)
            if (CDBRecord* r = Current()) r->SetMatch(o->m_ID, -1);
        MarkMatches();
        // The Voronoi and closeness models choose relations by the objects around them, so adding
        // or removing one can affect relations between the others. The matches are marked again
        // after the refresh.
        if (m_Doc->m_Query.m_RLMethod & (ModelVoronoi | ModelCloseness)) {
            m_Doc->Network().RefreshRelations();
            MarkMatches();
        }
        m_Sel.Partner = nullptr;
        m_Sel.PrevObject = m_Sel.PrevPartner = nullptr;
        m_Marks.AssociateAll = true;
        m_Marks.RelationModelChanged = true;
    } else {
        return;
    }
    MarkAllForReprocessing();
    m_Marks.UpdatePending = true;
}

void CResultBrowser::TakeOut() {
    SetActive(0);
}

void CResultBrowser::PutBack() {
    SetActive(1);
}

// The dialogs report an edit through the m_Changed flag of the relation or object. It is read once
// and reset, so that a later opening without an edit does not ask for another update. A relation
// whose symbols are hidden is not opened.
void CResultBrowser::Properties(bool showRelations) {
    if (!m_Doc) return;
    if (CSBinRelation* rel = m_Sel.Relation) {
        if (!showRelations) return;
        m_Doc->ShowRelationSheet(rel);
        if (rel->m_Changed) {
            m_Marks.UpdatePending = true;
            m_Marks.WeightsChanged = true;
            MarkAllForReprocessing();
        }
        rel->m_Changed = 0;
    } else if (CSObject* o = m_Sel.Object) {
        if (IDocumentViews* views = m_Doc->GetActiveView())
            views->RunDialog(DocumentDialog::ObjectDescription, o);
        if (o->m_Changed) {
            m_Marks.Reassociate = true;
            m_Marks.UpdatePending = true;
            MarkAllForReprocessing();
        }
        o->m_Changed = 0;
        m_Sel.PrevObject = m_Sel.PrevPartner = nullptr;
    }
}

// Drops a selected relation with its four objects when the display of relations is switched; an
// object selection stays as it is.
void CResultBrowser::ShowRelationsChanged() {
    if (!m_Sel.Relation) return;
    m_Sel.Relation = nullptr;
    m_Sel.RelA = m_Sel.RelB = m_Sel.RelPartnerA = m_Sel.RelPartnerB = nullptr;
}

// Gathers the button states and similarity texts for the selection. Without a current record the
// button states are still filled, but the similarities stay at their defaults. Object scores are
// looked up by the record object's number, hence the step through the match.
SelectionState CResultBrowser::Selected(bool showRelations) const {
    SelectionState s;
    const CDBRecord* r = Current();
    if (m_Sel.Object && r) {
        s.SketchId = m_Sel.Object->m_ID;
        s.RecordId = r->GetMatch(m_Sel.Object->m_ID);
        s.IdsEnabled = true;
    }
    if (m_Sel.Relation) {
        s.TakeOut = m_Sel.Relation->Weight != 0;
        s.PutBack = m_Sel.Relation->Weight == 0;
    } else if (m_Sel.Object) {
        s.Unassign = m_Sel.Object->m_Matched != 0;
        s.TakeOut = m_Sel.Object->m_Active != 0;
        s.PutBack = m_Sel.Object->m_Active == 0;
    }
    s.Properties = m_Sel.Object || (m_Sel.Relation && showRelations);
    if (!r) return s;
    if (m_Sel.Object) {
        s.ObjectAEnabled = true;
        s.ObjectA = r->GetObjSim(r->GetMatch(m_Sel.Object->m_ID)) * 100.0;
    } else if (m_Sel.Relation) {
        const int a = KeyOf(m_Sel.RelA);
        const int b = KeyOf(m_Sel.RelB);
        s.ObjectAEnabled = s.ObjectBEnabled = s.RelationEnabled = true;
        s.ObjectA = r->GetObjSim(a) * 100.0;
        s.ObjectB = r->GetObjSim(b) * 100.0;
        s.Relation = r->GetRelSim(a, b) * 100.0;
        if (s.Relation > 0.0) s.Relation += 0.00001;
    }
    return s;
}

// ---- relation symbols ----

CPoint GetRingPosition(CPoint m, int c, int ring, int slot) {
    // Walks a square ring clockwise from its upper left corner, with 2 * ring slots to a side. For
    // ring 1, spacing 10 and centre (0, 0), slots 0 to 7 are (-10, 10), (0, 10), (10, 10), (10,
    // 0), (10, -10), (0, -10), (-10, -10) and (-10, 0). Slots must lie in 0 to 8 * ring - 1.
    const int r = ring;
    const int k = slot;
    if (k < 2 * r) return CPoint(m.x - r * c + k * c, m.y + r * c);
    if (k < 4 * r) return CPoint(m.x + r * c, m.y + r * c - (k - 2 * r) * c);
    if (k < 6 * r) return CPoint(m.x + r * c - (k - 4 * r) * c, m.y - r * c);
    return CPoint(m.x - r * c, m.y - r * c + (k - 6 * r) * c);
}

namespace {

// The midpoint of the first axis of the object's tight rectangle.
CPoint CentreOf(const CSObject& o) {
    // Two midpoints at (0, 0) count as not computed, and the centre of the plain rectangle is used
    // instead.
    const auto& mid = o.m_TMBR.Midpoints;
    if (mid[0] == CPoint(0, 0) && mid[1] == CPoint(0, 0))
        return CPoint((o.m_Rect.left + o.m_Rect.right) / 2, (o.m_Rect.top + o.m_Rect.bottom) / 2);
    return CPoint((mid[0].x + mid[1].x) / 2, (mid[0].y + mid[1].y) / 2);
}

// Accepts corners in either order and counts touching edges as meeting. A rectangle without extent
// works too, which is how HitTestRelation tests a single point.
bool Meets(const CRect& a, const CRect& b) {
    return std::min(a.left, a.right) <= std::max(b.left, b.right) &&
           std::min(b.left, b.right) <= std::max(a.left, a.right) &&
           std::min(a.top, a.bottom) <= std::max(b.top, b.bottom) &&
           std::min(b.top, b.bottom) <= std::max(a.top, a.bottom);
}

CRect Square(CPoint c, int half) {
    return CRect(c.x - half, c.y - half, c.x + half, c.y + half);
}

double Distance(CPoint a, CPoint b) {
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

} // namespace

// Places the symbols one after the other, each avoiding those already in m_Symbols. The result
// thus depends on the order of the active list, and the old layouts are cleared first so that they
// do not act as obstacles.
void CResultBrowser::LayoutRelationSymbols(int g) {
    m_Symbols.clear();
    if (!m_Doc) return;
    for (CSRelation* r : m_Doc->Network().List(SlotActive))
        if (auto* b = dynamic_cast<CSBinRelation*>(r)) LayoutRelationSymbol(b, g);
}

void CResultBrowser::LayoutObjectRelations(const CSObject* object, int g) {
    if (!m_Doc || !object) return;
    for (CSRelation* r : m_Doc->Network().List(SlotActive))
        if (auto* b = dynamic_cast<CSBinRelation*>(r); b && (b->m_pObjA == object || b->m_pObjB == object)) {
            // The relation's old place is removed and a new one sought among the remaining
            // symbols, which keep their positions.
            m_Symbols.erase(b);
            LayoutRelationSymbol(b, g);
        }
}

void CResultBrowser::LayoutRelationSymbol(CSBinRelation* relation, int g) {
    if (!relation->m_pObjA || !relation->m_pObjB || m_Doc->ConstSketch().Objects().empty() || g <= 0) return;
    const CPoint ca = CentreOf(*relation->m_pObjA);
    const CPoint cb = CentreOf(*relation->m_pObjB);
    const CPoint m((ca.x + cb.x) / 2, (ca.y + cb.y) / 2);
    // Tells whether a symbol centred at c would be in the way. With g = 10, the centre and the
    // corners of a 40 by 40 square must lie outside the sketch objects' outlines, and an 80 by 80
    // square must not meet another symbol's square. Centres of two symbols then differ by more
    // than 50 on at least one axis.
    auto fails = [&](CPoint c) {
        const CRect near = Square(c, 2 * g);
        const CPoint probes[5] = {c,
                                  {near.left, near.top},
                                  {near.right, near.top},
                                  {near.right, near.bottom},
                                  {near.left, near.bottom}};
        for (const auto& o : m_Doc->ConstSketch().Objects()) {
            if (!Meets(o->m_Rect, near)) continue;
            for (const CPoint& p : probes)
                if (o->IsInsideOutline(p, 0)) return true;
        }
        const CRect wide = Square(c, 4 * g);
        for (const auto& [other, layout] : m_Symbols)
            if (other != relation && !layout.Square.IsRectEmpty() && Meets(layout.Square, wide)) return true;
        return false;
    };
    const int step = 2 * g;
    CPoint c = m;
    // The midpoint between the objects is tried first, then rings around it spaced 2 * g apart, up
    // to ring 29. If no slot is free, c remains at the last slot tried, so the relation still gets
    // a symbol.
    if (fails(c)) {
        bool found = false;
        for (int ring = 1; ring < 30 && !found; ++ring)
            for (int slot = 0; slot < 8 * ring && !found; ++slot) {
                c = GetRingPosition(m, step, ring, slot);
                found = !fails(c);
            }
    }
    // The sides facing A and B: the pairing of opposite sides nearest to both
    // centres, the first on ties.
    const CPoint left(c.x - g, c.y), top(c.x, c.y + g), right(c.x + g, c.y), bottom(c.x, c.y - g);
    const std::pair<CPoint, CPoint> pairings[4] = {
        {left, right}, {top, bottom}, {right, left}, {bottom, top}};
    // With centres at (0, 0) and (100, 0), the symbol at (50, 0) and g = 10, left and right sum to
    // 80, top and bottom to about 102, and right and left to 120. The line therefore leaves on the
    // side towards A and does not cross the square.
    size_t best = 0;
    double bestSum = 0.0;
    for (size_t i = 0; i < 4; ++i) {
        const double sum = Distance(ca, pairings[i].first) + Distance(cb, pairings[i].second);
        if (i == 0 || sum < bestSum) {
            best = i;
            bestSum = sum;
        }
    }
    SymbolLayout layout;
    double d = 0.0;
    // The points run from A to B: A's nearest point, the side facing A, the centre, the side
    // facing B, B's nearest point. The sides are set first because the nearest points are measured
    // from them.
    layout.Points[1] = pairings[best].first;
    layout.Points[2] = c;
    layout.Points[3] = pairings[best].second;
    layout.Points[0] = relation->m_pObjA->GetNearestPoint(layout.Points[1], d);
    layout.Points[4] = relation->m_pObjB->GetNearestPoint(layout.Points[3], d);
    layout.Square = Square(c, g);
    m_Symbols[relation] = layout;
}

// The pointer leads into m_Symbols and holds until that relation is laid out anew or the table is
// cleared; null means that no symbol was placed.
const SymbolLayout* CResultBrowser::Symbol(const CSBinRelation* relation) const {
    auto it = m_Symbols.find(relation);
    return it == m_Symbols.end() ? nullptr : &it->second;
}

// Relations that are not marked as matched are passed over even if they have a layout, and where
// squares meet, the first in the active list answers.
CSBinRelation* CResultBrowser::HitTestRelation(CPoint point) const {
    if (!m_Doc) return nullptr;
    for (CSRelation* r : m_Doc->Network().List(SlotActive)) {
        auto* b = dynamic_cast<CSBinRelation*>(r);
        const SymbolLayout* s = b ? Symbol(b) : nullptr;
        if (s && b->m_Matched && Meets(s->Square, CRect(point.x, point.y, point.x, point.y))) return b;
    }
    return nullptr;
}

// The reach is at least 20 sketch units, even when the pane's tolerance is smaller. Rectangles
// that miss the probe are skipped before the costlier stroke distance, a negative distance counts
// as none, and the nearest stroke wins, with the first object kept on a tie.
CSObject* CResultBrowser::HitTestRecordObject(CPoint point, double tolerance) const {
    if (!m_Doc) return nullptr;
    CSObject* best = nullptr;
    double bestDistance = std::max(20.0, tolerance);
    const int grow = static_cast<int>(bestDistance);
    const CRect probe(point.x - grow, point.y - grow, point.x + grow, point.y + grow);
    for (const auto& o : m_Doc->Session().DBObjectList()) {
        if (o->m_Type == ObjText || !Meets(o->m_Rect, probe)) continue;
        const double d = o->GetStrokeDistance(point);
        if (d >= 0.0 && d < bestDistance) {
            best = o.get();
            bestDistance = d;
        }
    }
    return best;
}

// Tries three ways in turn: the sketch's own nearest-stroke search, then the closest stroke within
// the tolerance, and last an outline that encloses the point. A stroke near the click thus wins
// over a region around it.
CSObject* CResultBrowser::HitTestQueryObject(CPoint point, double tolerance) const {
    if (!m_Doc || m_Doc->ConstSketch().Objects().empty()) return nullptr;
    CSObject* object = nullptr;
    CStroke* stroke = nullptr;
    if (m_Doc->Sketch().FindNearestStroke(point, object, stroke)) return object;
    double best = tolerance;
    for (const auto& o : m_Doc->ConstSketch().Objects()) {
        const double d = o->m_Type == ObjText ? -1.0 : o->GetStrokeDistance(point);
        if (d >= 0.0 && d < best) {
            best = d;
            object = o.get();
        }
    }
    if (object) return object;
    m_Doc->Sketch().FindObjectInsideOutline(point, object);
    return object;
}

std::string CResultBrowser::Title() const {
    std::string title = "Result Browser   \\   Current Database: ";
    if (!m_Doc) return title;
    title += m_Doc->m_Query.m_BaseFolder + m_Doc->m_Query.m_DBFolder;
    title += "     (" + std::to_string(m_Doc->GetDBRecordCount()) + "Entries)";
    return title;
}

std::string CResultBrowser::TimingText() const {
    return "Sorry, not yet implemented!\n\n" + m_Elapsed.Format() + " [s]   Elapsed Time\n" +
           m_ProcessorTime.Format() + " [s]   CPU-Processing Time";
}

// ---- panes ----

const CRect& CResultBrowser::PaneRect(int pane) {
    // These fixed rectangles are shared by the mapping and the click handling, which keeps both in
    // the same coordinates. Any number other than 1 means the record pane.
    static const CRect SketchPane(4, 3, 233, 171);
    static const CRect RecordPane(238, 3, 466, 171);
    return pane == 1 ? SketchPane : RecordPane;
}

PaneMapping CResultBrowser::PaneMappingOf(int pane) const {
    if (!m_Doc) return {};
    if (pane == 1) return PaneMapping::Compute(PaneRect(1), m_Doc->ConstSketch().Extent());
    const CDBRecord* record = Current();
    return record ? PaneMapping::Compute(PaneRect(2), record->GetBoundRect()) : PaneMapping();
}

PaneMapping PaneMapping::Compute(const CRect& pane, const CRect& extent) {
    // Fits the extent into the pane less its margins. For 200 by 100 of room and an extent of 1000
    // by 800, the height limits the scale to 0.125, and the 75 left over in width give dx = 37. An
    // extent or pane without width or height leaves Usable false, and callers must check that
    // before dividing by Scale.
    PaneMapping m;
    const double pw = pane.right - pane.left - 2 * Margin;
    const double ph = pane.bottom - pane.top - 2 * Margin;
    const int left = std::min(extent.left, extent.right);
    const int right = std::max(extent.left, extent.right);
    const int low = std::min(extent.top, extent.bottom);
    const int high = std::max(extent.top, extent.bottom);
    const double w = right - left;
    const double h = high - low;
    if (w <= 0.0 || h <= 0.0 || pw <= 0.0 || ph <= 0.0) return m;
    int dx = 0;
    int dy = 0;
    if (ph / h > pw / w) {
        m.Scale = pw / w;
        dy = static_cast<int>((ph - m.Scale * h) * 0.5);
    } else {
        m.Scale = ph / h;
        dx = static_cast<int>((pw - m.Scale * w) * 0.5);
    }
    // The origin is the upper left corner in y-up units, so the vertical distances in ToPane and
    // FromPane have to be negated.
    m.Origin = CPoint(left, high);
    m.Offset = CPoint(Margin + pane.left + dx, Margin + pane.top + dy);
    m.Usable = true;
    return m;
}

CPoint PaneMapping::ToPane(CPoint p) const {
    return CPoint(static_cast<int>((p.x - Origin.x) * Scale + 0.5) + Offset.x,
                  static_cast<int>(-(p.y - Origin.y) * Scale - 0.5) + Offset.y);
}

// Approximately undoes ToPane: both truncate to whole numbers, so a round trip can shift a point
// slightly. At scale 0.125, one pane unit spans 8 sketch units.
CPoint PaneMapping::FromPane(CPoint p) const {
    if (!Usable) return p;
    return CPoint(static_cast<int>((p.x - Offset.x) / Scale + 0.5) + Origin.x,
                  static_cast<int>(-(p.y - Offset.y) / Scale - 0.5) + Origin.y);
}

// ---- the similarity ranking ----

const std::array<const char*, CResultRanking::ColumnCount> CResultRanking::ColumnTitles = {
    "Rank",     "Record Description", "Overall", "Completeness", "Geometry",
    "Semantic", "Topology",           "Metric",  "Direction"};

namespace {

std::string Lower(std::string s) {
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The number the text begins with, as the C library reads it in the C
// locale; 0 when it begins with none.
double LeadingNumber(const std::string& text) {
    // from_chars accepts neither leading blanks nor a plus sign, so they are skipped by hand. When
    // it finds no number it leaves value unchanged, hence the start at 0.
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '+') ++p;
    double value = 0.0;
    std::from_chars(p, text.c_str() + text.size(), value);
    return value;
}

std::string Percent(double value) {
    return DoubleToString(value * 100.0, 2);
}

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The text is formatted twice, first to learn its length and then to write it. The first pass
    // uses up its argument list, so it gets a copy. The extra byte holds the terminating zero and
    // is cut off again before appending.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        std::string buffer(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        buffer.resize(static_cast<size_t>(n));
        out += buffer;
    }
    va_end(args);
}

const char* const Rule = "# "
                         "-----------------------------------------------------------------------------------"
                         "-------------------#\n";

} // namespace

// Takes a snapshot of the records as text. Ranks are counted in the order of the records, which is
// expected to be the sorted ranking; that is why column 2 with direction 1 is recorded without
// sorting here.
void CResultRanking::Build(const CPendrixDoc& doc) {
    const CQuerySettings& q = doc.m_Query;
    const int weights[6] = {q.m_SketchCompWeight, q.m_GeometryWeight, q.m_SemanticWeight,
                            q.m_TopologyWeight,   q.m_MetricWeight,   q.m_DirectionWeight};
    for (int i = 0; i < 6; ++i)
        m_WeightTexts[static_cast<size_t>(i)] = DoubleToString(weights[i], 2);
    m_Rows.clear();
    m_Display.clear();
    int rank = 1;
    for (const CDBRecord& r : doc.Session().Records()) {
        CResultRow row;
        row.Texts = {std::to_string(rank++),   r.m_Annotation.empty() ? r.m_FileName : r.m_Annotation,
                     Percent(r.m_TotalSim),    Percent(r.m_Completeness),
                     Percent(r.m_GeometrySim), Percent(r.m_SemanticSim),
                     Percent(r.m_TopoSim),     Percent(r.m_MetrSim),
                     Percent(r.m_DireSim)};
        row.Total = r.m_TotalSim;
        m_Rows.push_back(std::move(row));
    }
    // The display list points into m_Rows, so it is filled after the last row is in, when adding
    // rows can no longer move them.
    for (const CResultRow& row : m_Rows)
        m_Display.push_back(&row);
    m_SortColumn = 2;
    m_SortDirection = 1;
}

void CResultRanking::ColumnClick(int column) {
    // Rank sorts as Overall does (Sort), yet stays a column of its own here.
    int direction = 1;
    // A click on the current sort column turns the direction round, and a new column starts with
    // direction 1: highest numbers first, or descriptions from A.
    if (column == m_SortColumn) direction = m_SortDirection == 1 ? -1 : 1;
    Sort(column, direction);
}

void CResultRanking::Sort(int column, int direction) {
    struct Key {
        const CResultRow* row;
        double number;
        std::string description;
    };
    // Columns 3 to 8 sort by their own numbers; others, Rank among them, fall back to Overall. The
    // numbers are read back from the rounded texts, so 90.001 and 90.004 both read as 90.00 and
    // count as equal.
    const size_t textColumn = column >= 3 && column <= 8 ? static_cast<size_t>(column) : 2;
    std::vector<Key> keys;
    keys.reserve(m_Rows.size());
    for (const CResultRow& row : m_Rows)
        keys.push_back({&row, LeadingNumber(row.Texts[textColumn]), Lower(row.Texts[1])});
    // Each key goes before the first it precedes: a stable sort.
    auto precedes = [&](const Key& a, const Key& b) {
        if (column == 1) return a.description < b.description;
        if (a.number != b.number) return a.number > b.number;
        // For direction -1 the whole list is reversed afterwards, so equal numbers are put in
        // falling order here. After the reversal they run from A to Z, as they do for direction 1.
        return direction == 1 ? a.description < b.description : a.description > b.description;
    };
    std::stable_sort(keys.begin(), keys.end(), precedes);
    m_Display.clear();
    for (const Key& k : keys)
        m_Display.push_back(k.row);
    if (direction != 1) std::reverse(m_Display.begin(), m_Display.end());
    m_SortColumn = column;
    m_SortDirection = direction;
}

// The weights come first as a row of their own, ahead of the records in display order, so item i
// belongs to display row i - 1. An empty ranking gives no items, not even the weights.
std::vector<std::array<std::string, CResultRanking::ColumnCount>> CResultRanking::ListItems() const {
    std::vector<std::array<std::string, ColumnCount>> items;
    if (m_Display.empty()) return items;
    items.push_back({"Weights", "---", "---", m_WeightTexts[0], m_WeightTexts[1], m_WeightTexts[2],
                     m_WeightTexts[3], m_WeightTexts[4], m_WeightTexts[5]});
    for (const CResultRow* row : m_Display)
        items.push_back(row->Texts);
    return items;
}

std::vector<std::string> CResultRanking::Descriptions() const {
    std::vector<std::string> names;
    for (const CResultRow* row : m_Display)
        if (!row->Texts[1].empty()) names.push_back(row->Texts[1]);
    return names;
}

// Builds the part of the listing above the table from the query settings and sketch statistics.
// Fields are separated by tabs, and remarks that merely repeat the sketch's annotation are left
// out.
std::string CResultRanking::ListingHeader(CPendrixDoc& doc, const ListingContext& context) const {
    const CQuerySettings& q = doc.m_Query;
    const CPendrixApp& app = GetPendrixApp();
    const std::string& annotation = doc.m_SketchLevelObject.m_Annotation;
    std::string out;
    out += Rule;
    Append(out, "Results\t\t\tDate / Time:\t\t%s\t%s\n", context.Date.c_str(), context.Time.c_str());
    out += Rule;
    Append(out, "Sketch Filename:\t\t\t%s\n", doc.GetDumpFilePath().c_str());
    Append(out, "List Filename:\t\t\t%s\n", context.ListFileName.c_str());
    Append(out, "Database:\t\t\t%s%s\n", q.m_BaseFolder.c_str(), q.m_DBFolder.c_str());
    if (!context.Remarks.empty() && context.Remarks != annotation)
        Append(out, "Remarks:\t\t\t%s\n", context.Remarks.c_str());
    out += Rule;
    out += "Sketch Statistics:\n";
    if (annotation.empty())
        out += "Annotatation:\t\t\t---\n";
    else
        Append(out, "Annotatation:\t\t\t%s\n", annotation.c_str());
    Append(out, "Region Objects:\t\t\t%d\n", doc.m_RegionCount);
    Append(out, "Line Objects:\t\t\t%d\n", doc.m_LineCount);
    Append(out, "Point Objects:\t\t\t%d\n", doc.m_PointCount);
    Append(out, "Attachments:\t\t\t%d\n", static_cast<int>(doc.m_Attachments.size()));
    const std::string main = doc.GetMainAttachment();
    if (main.empty())
        out += "Main Attachment:\t\t\t---\n";
    else
        Append(out, "Main Attachment:\t\t\t%s\n", main.c_str());
    out += Rule;
    Append(out, "Weights (%c):\n", '%');
    const std::pair<const char*, int> weights[6] = {
        {"Completeness:", q.m_SketchCompWeight}, {"Geometry:", q.m_GeometryWeight},
        {"Semantic:", q.m_SemanticWeight},       {"Topology:", q.m_TopologyWeight},
        {"Metric:", q.m_MetricWeight},           {"Directions:", q.m_DirectionWeight}};
    for (const auto& [label, weight] : weights)
        Append(out, "%s\t\t\t%d%%\n", label, weight);
    out += Rule;
    out += "Relation Model:\t\t\t";
    if (q.m_RLMethod == 0) {
        out += "All Relations\n";
    } else {
        bool first = true;
        // Adds one line for each chosen model. The first stands directly after the label, and
        // later ones are indented by three tabs to line up with it.
        auto entry = [&](const std::string& text) {
            if (!first) out += "\t\t\t";
            out += text;
            first = false;
        };
        std::string text;
        if (q.m_RLMethod & ModelVoronoi) {
            text.clear();
            Append(text, "Voronoi Neighborhood\t\t\tRing:\t%d\n", q.m_VoronoiDepth);
            entry(text);
        }
        if (q.m_RLMethod & ModelCloseness) {
            text.clear();
            Append(text, "Object Closeness Model\t\t\tDistance Factor: %5.1f\n", app.Settings().m_RelationDistFact);
            entry(text);
        }
        if (q.m_RLMethod & ModelTemporal)
            entry(std::string("Temporal Sequence\t\t\t") +
                  (q.m_TimeConstraintLevel == 1 ? "Considering Objects\n" : "Considering Strokes\n"));
    }
    out += Rule;
    out += "Direction Model:\t\t\t";
    out += app.Settings().m_DirRelApproach != 0 ? "Direction Matrix Model\n" : "MBR Method\n";
    out += Rule;
    out += "Result Listing:\t\t\tSortOrder:\t";
    switch (m_SortColumn) {
    case 1:
        out += "Record ID / Name  (";
        break;
    case 3:
        out += "Completeness  (";
        break;
    case 4:
        out += "Geometry  (";
        break;
    case 5:
        out += "Semantic  (";
        break;
    case 6:
        out += "Topology  (";
        break;
    case 7:
        out += "Metric (";
        break;
    case 8:
        out += "Direction  (";
        break;
    default:
        out += "Overall Similarity  (";
        break;
    }
    // Direction 1 lists the descriptions from A and the numbers from the
    // highest: the header says which way the rows run.
    const bool ascending = m_SortColumn == 1 ? m_SortDirection == 1 : m_SortDirection != 1;
    out += ascending ? "Ascending)\n" : "Descending)\n";
    out += Rule;
    out += "\n";
    return out;
}

// Writes the rows in the order currently displayed, while each keeps the rank text it got in
// Build. An empty ranking ends after the column titles, without the closing lines.
std::string CResultRanking::ListingTable(const CPendrixDoc& doc) const {
    const CQuerySettings& q = doc.m_Query;
    std::string out;
    Append(out, "Weights:\t\t\t\t\t\t\t%d\t%d\t%d\t%d\t%d\t%d\n", q.m_SketchCompWeight, q.m_GeometryWeight,
           q.m_SemanticWeight, q.m_TopologyWeight, q.m_MetricWeight, q.m_DirectionWeight);
    out += "Rank\tRecord Description / Filename / Sketch "
           "Annotation\t\t\t\t\tSimilarity\tCompleteness\tGeometry\tSemantic\tTopology\tMetric\tDirections\n";
    if (m_Display.empty()) return out;
    for (const CResultRow* row : m_Display) {
        const auto& t = row->Texts;
        Append(out, "%s\t%s\t\t\t\t\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", t[0].c_str(), t[1].c_str(), t[2].c_str(),
               t[3].c_str(), t[4].c_str(), t[5].c_str(), t[6].c_str(), t[7].c_str(), t[8].c_str());
    }
    out += Rule;
    out += "# Listing End\n";
    out += Rule;
    return out;
}

std::string CResultRanking::Listing(CPendrixDoc& doc, const ListingContext& context) const {
    return ListingHeader(doc, context) + ListingTable(doc);
}

namespace {

const char* const ListingFolderText = "Error creating the result directory\nUsing current working directory!";
const char* const ListingNameText = "Please specify a valid file name!";
const char* const ListingNotOpenedText = "Could not write the result file!";
// The kind of the temporary file a listing is written to.
const char* const ListingTempKind = "listing";
const char* const ListingNotWrittenText =
    "Error in COutputDlg::OnSaveInFile()\nCould not write the result file!";

std::string LocalText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The formatted text must fit into 32 bytes including the terminating zero; the date and time
    // formats used below each take 9.
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

} // namespace

std::string CResultRanking::ListingFolder(std::string& message) {
    const CPendrixApp& app = GetPendrixApp();
    const std::string folder = app.m_AppFolder + app.m_ResultFolder;
    std::error_code error;
    // The existence test comes first because create_directories also returns false when the folder
    // is already there. On failure the message is set and the application folder is returned, so
    // the caller has a folder either way and must look at the message to notice.
    if (Files::FolderExists(folder) || std::filesystem::create_directories(folder, error)) return folder;
    message = ListingFolderText;
    return app.m_AppFolder;
}

// Falls back to the document's title when the dump file path has no file name, and appends .txt to
// whichever is used.
std::string CResultRanking::ListingFileName(CPendrixDoc& doc) {
    const std::string name = std::filesystem::path(doc.GetDumpFilePath()).filename().string();
    return (name.empty() ? doc.m_Title : name) + ".txt";
}

// Fills in the local date and time and passes on to the overload below. An empty answer means that
// the listing was written; otherwise the answer is the text to show.
std::string CResultRanking::SaveListing(CPendrixDoc& doc, const std::string& path,
                                        const std::string& remarks) const {
    ListingContext context;
    context.Date = LocalText("%m/%d/%y");
    context.Time = LocalText("%H:%M:%S");
    context.Remarks = remarks;
    return SaveListing(doc, path, context);
}

std::string CResultRanking::SaveListing(CPendrixDoc& doc, const std::string& path,
                                        ListingContext context) const {
    // The listing names its own file, so the name is set in this copy of the context before the
    // text is built. A path that ends in a separator has no file name and is refused before
    // anything is written.
    context.ListFileName = std::filesystem::path(path).filename().string();
    if (context.ListFileName.empty()) return ListingNameText;
    // Written whole beside the old listing and only then put in its place,
    // so that a full disk or a kill on the way leaves the old one as it was.
    const std::string text = Listing(doc, context);
    std::string reason;
    switch (Files::ReplaceFileContent(path, text, ListingTempKind, reason)) {
    case Files::ReplaceResult::Written:
        return std::string();
    case Files::ReplaceResult::Refused:
    case Files::ReplaceResult::NotMade:
        return ListingNotOpenedText;
    case Files::ReplaceResult::Failed:
        break;
    }
    return ListingNotWrittenText;
}
