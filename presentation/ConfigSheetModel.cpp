/*
 * Moves settings between the document, the application and the sheet's pages. The constructor and
 * the first showing of the relation page copy values in, user actions change those copies, and
 * Apply writes them back once the sheet is accepted. Two things take effect sooner: a weight reset
 * reaches the document at once, and the page last shown is remembered at once. The relation page
 * keeps its choice as a bit mask and derives the state of its controls from it.
 */
#include "presentation/ConfigSheetModel.h"

#include "database/QuerySession.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// The database folder name without its trailing separators. Any other
// character stays: the name must keep naming the folder it named.
std::string WithoutTrailingSeparators(std::string name) {
    // The empty test has to come first, because back() on an empty string is undefined. "maps//"
    // becomes "maps", and a name made only of separators becomes empty.
    while (!name.empty() && IsSeparator(name.back()))
        name.pop_back();
    return name;
}

} // namespace

// ReadField accepts both bounds, so a ring of 1 and a ring of 100 both pass. The table is static,
// which keeps the pointers handed out by FindConfigField valid.
const std::array<FieldRange, 12>& ConfigFieldRanges() {
    static const std::array<FieldRange, 12> ranges{{
        {CfgRing, true, 1, 100},
        {CfgDistanceFactor, false, 0.0, 1000.0},
        {CfgGeometry, true, 0, 100},
        {CfgSemantic, true, 0, 100},
        {CfgTopology, true, 0, 100},
        {CfgMetric, true, 0, 100},
        {CfgDirection, true, 0, 100},
        {CfgCompleteness, true, 0, 100},
        {CfgObjectShare, true, 0, 100},
        {CfgRelationShare, true, 0, 100},
        {CfgObjectThreshold, true, 0, 100},
        {CfgOverallThreshold, true, 0, 100},
    }};
    return ranges;
}

// Returns null for a control without a number range, so callers must test the result.
const FieldRange* FindConfigField(int id) {
    for (const FieldRange& r : ConfigFieldRanges())
        if (r.id == id) return &r;
    return nullptr;
}

// ---- Relation Network page ----

void CRelationCfgPage::Init(const CPendrixDoc* doc, const CPendrixApp& app) {
    // Without a document the mask starts at 5, that is 1 + 4: Voronoi and temporal checked,
    // closeness not.
    if (!doc) {
        m_Model = 5;
        m_Ring = 1;
        m_SequenceMode = 1;
    } else {
        m_Model = doc->m_Query.m_RLMethod;
        m_SequenceMode = doc->m_Query.m_TimeConstraintLevel;
        m_Ring = doc->m_Query.m_VoronoiDepth;
    }
    m_DistanceFactor = app.Settings().m_RelationDistFact;
    // Any non-zero stored approach becomes 1, and Apply later writes that reduced value back.
    m_DirApproach = app.Settings().m_DirRelApproach != 0 ? 1 : 0;
    UpdateControls();
}

// Derives the controls from m_Model. With 5, Voronoi and temporal are checked and the sequence
// radios enabled, while closeness is unchecked and its distance field disabled.
void CRelationCfgPage::UpdateControls() {
    Controls& c = m_Ui;
    if (m_Model != 0) {
        c.subset = true;
        c.all = false;
        c.voronoiCheck = (m_Model & 1) != 0;
        // A clear bit leaves the check's enabled state alone, so the user can still tick it again.
        if (m_Model & 1) c.voronoiEnabled = true;
        m_VoronoiSelected = (m_Model & 1) ? 1 : 0;
        c.ringEnabled = false;
        c.closenessCheck = (m_Model & 2) != 0;
        c.distanceEnabled = (m_Model & 2) != 0;
        c.temporalCheck = (m_Model & 4) != 0;
        c.sequenceEnabled = (m_Model & 4) != 0;
        // Modes other than 1 show as strokes, and Apply then stores them as 0.
        c.objectsRadio = m_SequenceMode == 1;
        c.strokesRadio = m_SequenceMode != 1;
    } else {
        // An empty mask stands for all relations, not for none. The check marks keep their last
        // state and are only disabled.
        c.all = true;
        c.subset = false;
        c.temporalEnabled = c.ringEnabled = c.distanceEnabled = c.closenessEnabled = c.voronoiEnabled =
            c.sequenceEnabled = false;
        m_VoronoiSelected = 0;
    }
}

// m_Model is left untouched, so going back to the subset brings back the earlier combination.
// Apply looks at the radio and stores 0 meanwhile.
void CRelationCfgPage::OnAllRelations() {
    Controls& c = m_Ui;
    c.all = true;
    c.subset = false;
    c.temporalEnabled = c.ringEnabled = c.distanceEnabled = c.closenessEnabled = c.voronoiEnabled =
        c.sequenceEnabled = false;
    m_Modified = 1;
    m_VoronoiSelected = 0;
}

void CRelationCfgPage::OnSubsetOfRelations() {
    Controls& c = m_Ui;
    c.all = false;
    c.subset = true;
    // Everything is enabled first because UpdateControls does not turn the closeness and temporal
    // checks back on. It then narrows the distance and sequence fields to the bits that are set.
    c.temporalEnabled = c.distanceEnabled = c.closenessEnabled = c.voronoiEnabled = c.sequenceEnabled = true;
    c.ringEnabled = false;
    // A subset cannot be empty, since 0 would mean all relations, so it starts with Voronoi and a
    // depth of at least 1.
    if (m_Model == 0) {
        m_Model = 1;
        m_VoronoiSelected = 1;
        if (m_Ring < 1) m_Ring = 1;
    }
    UpdateControls();
    m_Modified = 1;
}

// Flips one bit: 5 with bit 4 gives 1, and a further flip of bit 1 gives 0, which switches the
// page to all relations.
void CRelationCfgPage::ToggleBit(int bit) {
    m_Modified = 1;
    m_Model ^= bit;
    UpdateControls();
    if (m_Model == 0) OnAllRelations();
}

void CRelationCfgPage::SetSequenceMode(int mode) {
    m_Modified = 1;
    m_SequenceMode = mode ? 1 : 0;
    m_Ui.objectsRadio = m_SequenceMode == 1;
    m_Ui.strokesRadio = m_SequenceMode == 0;
}

void CRelationCfgPage::Apply(CPendrixDoc* doc, CPendrixApp& app) const {
    if (doc) {
        // The radio decides before the mask, because OnAllRelations keeps the old mask.
        doc->m_Query.m_RLMethod = m_Ui.all ? 0 : m_Model;
        doc->m_Query.m_TimeConstraintLevel = m_Ui.objectsRadio ? 1 : 0;
        doc->m_Query.m_VoronoiDepth = m_Ring;
    }
    // These two belong to the application and are stored even without a document.
    app.Settings().m_RelationDistFact = m_DistanceFactor;
    app.Settings().m_DirRelApproach = m_DirApproach;
}

// ---- DB Query page ----

void CDBQueryPage::ShowWeights(const CPendrixDoc& doc) {
    const CQuerySettings& q = doc.m_Query;
    m_Geometry = q.m_GeometryWeight;
    m_Semantic = q.m_SemanticWeight;
    m_Topology = q.m_TopologyWeight;
    m_Metric = q.m_MetricWeight;
    m_Direction = q.m_DirectionWeight;
    m_Completeness = q.m_SketchCompWeight;
    m_ObjectShare = q.m_ObjectCompWeight;
    m_RelationShare = q.m_RelationCompWeight;
}

void CDBQueryPage::OnResetWeights(CPendrixDoc* doc) {
    if (!doc) return;
    // The page must be refreshed after this reset, or Apply would write the old weights back.
    // Answering No to the question below does not undo it.
    doc->Session().ResetWeights();
    ShowWeights(*doc);
    if (ShowMessage("Should all weights be reset?\n(Sketch object and relation weights)",
                    MsgButtons::YesNo) == MsgAnswer::Yes)
        doc->Session().ResetAllWeights();
}

CDirSelectionModel CDBQueryPage::DirectoryChooser(const std::string& appFolder) const {
    CDirSelectionModel d;
    d.m_Base = m_BaseFolder;
    d.m_Name = m_DBFolderName;
    d.m_Path = m_PathText;
    d.m_AppFolder = appFolder;
    return d;
}

// The three values are taken together because the path is made of the other two. Apply stores only
// base and name; the path text is for showing.
void CDBQueryPage::TakeDirectory(const CDirSelectionModel& chosen) {
    m_BaseFolder = chosen.m_Base;
    m_DBFolderName = chosen.m_Name;
    m_PathText = chosen.m_Path;
}

// ---- Image Preferences page ----

void CImagePrefsPage::Load(const CPendrixApp& app) {
    // The upper limit is only read; Store does not write it back.
    m_MaxBrightness = app.Settings().MaxBrightness;
    m_DBGrayScale = app.Settings().DB_GrayScaleChk;
    m_DBBrightnessChk = app.Settings().DB_BrightnessChk;
    m_DBBrightness = app.Settings().DB_Brightness;
    m_DBShowAttachment = app.Settings().DB_ShowAttachmentChk;
    m_DBReverse = app.Settings().DB_ReverseColorChk;
    m_SKGrayScale = app.Settings().SK_GrayScaleChk;
    m_SKBrightnessChk = app.Settings().SK_BrightnessChk;
    m_SKBrightness = app.Settings().SK_Brightness;
    m_SKShowAttachment = app.Settings().SK_ShowAttachmentChk;
    m_SKColorize = app.Settings().SK_ColorizeChk;
    m_SKReverse = app.Settings().SK_ReverseColorChk;
    m_Colour = app.Settings().SK_ColorizeColor;
}

bool CImagePrefsPage::Store(CPendrixApp& app) const {
    bool differed = false;
    auto set = [&differed](int& setting, int value) {
        // The comparison must precede the assignment, and one difference is enough to keep the
        // flag true.
        differed = differed || setting != value;
        setting = value;
    };
    set(app.Settings().SK_BrightnessChk, m_SKBrightnessChk);
    set(app.Settings().DB_BrightnessChk, m_DBBrightnessChk);
    set(app.Settings().SK_Brightness, m_SKBrightness);
    set(app.Settings().DB_Brightness, m_DBBrightness);
    set(app.Settings().SK_ShowAttachmentChk, m_SKShowAttachment);
    set(app.Settings().DB_ShowAttachmentChk, m_DBShowAttachment);
    set(app.Settings().SK_GrayScaleChk, m_SKGrayScale);
    set(app.Settings().DB_GrayScaleChk, m_DBGrayScale);
    set(app.Settings().SK_ColorizeChk, m_SKColorize);
    set(app.Settings().SK_ReverseColorChk, m_SKReverse);
    set(app.Settings().DB_ReverseColorChk, m_DBReverse);
    set(app.Settings().SK_ColorizeColor, m_Colour);
    return differed;
}

// ---- the sheet ----

CConfigSheetModel::CConfigSheetModel(CPendrixDoc* doc) : m_pDoc(doc) {
    CPendrixApp& app = GetPendrixApp();
    // A remembered page outside 0 to 3, such as -1 or 4, opens the first page.
    m_StartPage = app.m_ConfigPage >= 0 && app.m_ConfigPage < 4 ? app.m_ConfigPage : 0;
    m_Query.m_SaveOnExit = app.Settings().m_SaveOnExit;
    // Without a document the query fields keep their defaults. The relation page is not filled
    // here but on its first showing.
    if (doc) {
        const CQuerySettings& q = doc->m_Query;
        m_Query.ShowWeights(*doc);
        m_Query.m_ObjectThreshold = q.m_ObjAssessThreshold;
        m_Query.m_OverallThreshold = q.m_RecordSimThreshold;
        m_Query.m_BaseFolder = q.m_BaseFolder;
        // The page holds the bare name and Apply puts one slash back: "maps/" is shown as "maps"
        // and stored as "maps/".
        m_Query.m_DBFolderName = WithoutTrailingSeparators(q.m_DBFolder);
        m_Query.m_PathText = q.m_BaseFolder + q.m_DBFolder;
    }
    m_Images.Load(app);
    m_AutoDetectText = app.Settings().AutoDetectText;
}

void CConfigSheetModel::Activate(int page) {
    // Also protects the index into m_Shown, which has four places.
    if (page < 0 || page > 3) return;
    CPendrixApp& app = GetPendrixApp();
    app.m_ConfigPage = page;
    const bool first = !m_Shown[page];
    m_Shown[page] = true;
    // Only the first showing loads the page; loading again would discard the user's edits.
    if (page == PageRelations && first) m_Relations.Init(m_pDoc, app);
    // Worked out at each showing, since the Voronoi choice may have changed on the other page
    // meanwhile.
    if (page == PageQuery)
        m_Query.m_SharesEnabled = m_Shown[PageRelations] && m_Relations.m_VoronoiSelected != 0;
}

void CConfigSheetModel::Apply() {
    CPendrixApp& app = GetPendrixApp();
    CPendrixDoc* doc = m_pDoc;
    // A relation page never shown still holds its defaults, and applying them would overwrite the
    // document's values.
    if (m_Shown[PageRelations]) m_Relations.Apply(doc, app);
    // Comes after the relation page is applied, so the document already holds the new method and
    // depth. An unmodified page or an empty network needs no refresh.
    if (doc && !doc->Network().AllRelations().empty() && m_Shown[PageRelations] && m_Relations.m_Modified)
        doc->Network().RefreshRelations();
    if (doc) {
        CQuerySettings& q = doc->m_Query;
        q.m_SketchCompWeight = m_Query.m_Completeness;
        q.m_ObjectCompWeight = m_Query.m_ObjectShare;
        q.m_RelationCompWeight = m_Query.m_RelationShare;
        q.m_GeometryWeight = m_Query.m_Geometry;
        q.m_SemanticWeight = m_Query.m_Semantic;
        q.m_TopologyWeight = m_Query.m_Topology;
        q.m_MetricWeight = m_Query.m_Metric;
        q.m_DirectionWeight = m_Query.m_Direction;
        q.m_ObjAssessThreshold = m_Query.m_ObjectThreshold;
        q.m_RecordSimThreshold = m_Query.m_OverallThreshold;
        q.m_BaseFolder = m_Query.m_BaseFolder;
        q.m_DBFolder = WithoutTrailingSeparators(m_Query.m_DBFolderName) + "/";
    }
    app.Settings().m_SaveOnExit = m_Query.m_SaveOnExit;
    const bool imagesChanged = m_Images.Store(app);
    // Store has already run, so this tests the new show setting, not the old one.
    if (doc && imagesChanged && !doc->m_Attachments.empty() && app.Settings().SK_ShowAttachmentChk) {
        doc->LoadImage(doc->GetMainAttachment());
        if (IDocumentViews* v = doc->GetActiveView(); v && !v->IsFormalViewActive()) v->ZoomOneAndCenter();
    }
    if (doc) doc->RefreshStatusLights();
    app.Settings().AutoDetectText = m_AutoDetectText;
}

// When show answers false, Apply is skipped and false is returned.
bool RunConfigSheetModel(CPendrixDoc& doc, const std::function<bool(CConfigSheetModel&)>& show) {
    CConfigSheetModel sheet(&doc);
    if (!show(sheet)) return false;
    sheet.Apply();
    return true;
}
