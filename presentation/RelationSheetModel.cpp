/*
 * Works out what the relation sheet's pages display for one binary relation and keeps the user's
 * edits apart from it until the caller collects them. The free functions are pure lookups and
 * arithmetic for previews, markers, metric rows and direction tiles; the class holds borrowed
 * pointers to the relation and its two objects. SetRelation has to run first, since it loads the
 * weights and the selected topology code that the other methods read. Relevances are edited in the
 * model's own copy and leave through GetChoice, whereas Inverse changes the relation itself at
 * once.
 */
#include "presentation/RelationSheetModel.h"

#include <algorithm>
#include <cmath>

#include "document/PendrixDoc.h"
#include "geometry/TextHelpers.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "relations/RelationTexts.h"

// ---- previews ----

PreviewFit FitPreview(const CRect& pane, int margin, const CRect& sketchRect) {
    // For example, a pane of 100 by 50 with margin 5 leaves 90 by 40. A sketch rectangle of 200 by
    // 50 gives 40 * 200 > 90 * 50, so the width decides: scale 0.45, drawn height 22.5, centreY
    // (40 - 22.5) / 2 = 8 after truncation.
    PreviewFit fit;
    CRect inner = pane;
    inner.DeflateRect(margin, margin);
    const CRect bounds = sketchRect.NormalizedCopy();
    const double width = inner.Width();
    const double height = inner.Height();
    const double boundsWidth = bounds.Width();
    const double boundsHeight = bounds.Height();
    // A rectangle without any extent has no scale: the preview stays empty.
    if (boundsWidth <= 0.0 && boundsHeight <= 0.0) return fit;
    int centreX = 0;
    int centreY = 0;
    // With one extent 0 the other decides; the comparison stands for
    // height / boundsHeight > width / boundsWidth without dividing by 0.
    const bool widthDecides =
        boundsHeight <= 0.0 || (boundsWidth > 0.0 && height * boundsWidth > width * boundsHeight);
    if (widthDecides) {
        fit.scale = width / boundsWidth;
        centreY = static_cast<int>((height - fit.scale * boundsHeight) * 0.5);
    } else {
        fit.scale = height / boundsHeight;
        centreX = static_cast<int>((width - fit.scale * boundsWidth) * 0.5);
    }
    // After normalising, bottom is the larger y, which is the upper edge in the sketch's y-up
    // units. That corner lands on the pane's upper left, so the rest of the rectangle maps to the
    // right and downwards.
    fit.origin = CPoint(bounds.left, bounds.bottom);
    fit.offset = CPoint(margin + pane.left + centreX, margin + pane.top + centreY);
    fit.valid = true;
    return fit;
}

// Points of the fitted rectangle lie at or below the origin, so dy is 0 or negative and the
// negation turns it into a distance downwards. With dy = -2.3 the Summary rounding gives
// trunc(2.8) = 2 and the Direction rounding trunc(1.8) = 1, so the two are not interchangeable.
// The caller must have checked fit.valid, because an invalid fit has scale 0 and sends every point
// to the offset.
CPoint MapToPreview(const PreviewFit& fit, CPoint p, PreviewRounding rounding) {
    const double dx = (p.x - fit.origin.x) * fit.scale;
    const double dy = (p.y - fit.origin.y) * fit.scale;
    const int x = static_cast<int>(dx + 0.5);
    const int y =
        rounding == PreviewRounding::Summary ? static_cast<int>(0.5 - dy) : static_cast<int>(-dy - 0.5);
    return CPoint(x + fit.offset.x, y + fit.offset.y);
}

// ---- Topology page ----

std::string GetConceptDiagramFile(int pairType) {
    switch (pairType) {
    case PairLineRegion:
        return "ConceptNeighborLR.bmp";
    case PairRegionRegion:
        return "ConceptNeighborRR.bmp";
    case PairLineLine:
        return "ConceptNeighborLL.bmp";
    default:
        return {};
    }
}

CSize GetMarkerSize(int pairType) {
    switch (pairType) {
    case PairLineRegion:
        return CSize(28, 19);
    case PairRegionRegion:
    case PairLineLine:
        return CSize(60, 22);
    default:
        return CSize(0, 0);
    }
}

// The line-region table is indexed by the code itself, and its entry 0 is a filler because those
// codes start at 1. The range tests come before the lookups, so a negative or too large code
// yields (0, 0) instead of reading past a table.
CPoint GetMarkerPosition(int pairType, int code) {
    static constexpr std::array<CPoint, 8> RegionRegion{
        {{84, 71}, {86, 106}, {86, 142}, {47, 176}, {128, 176}, {12, 211}, {164, 211}, {86, 211}}};
    static constexpr std::array<CPoint, 20> LineRegion{
        {{0, 0},     {107, 72},  {61, 115},  {154, 115}, {38, 136},  {84, 137},  {129, 137},
         {175, 137}, {16, 158},  {61, 158},  {106, 158}, {154, 158}, {197, 158}, {38, 179},
         {84, 179},  {129, 179}, {175, 179}, {61, 201},  {106, 201}, {154, 201}}};
    if (pairType == PairRegionRegion && code >= 0 && code < static_cast<int>(RegionRegion.size()))
        return RegionRegion[code];
    if (pairType == PairLineRegion && code >= 1 && code < static_cast<int>(LineRegion.size()))
        return LineRegion[code];
    return CPoint(0, 0);
}

// The 60 by 22 boxes at these positions do not overlap, so at most one can hold the point and the
// order does not affect the answer; it would if markers were moved onto each other. Point (100,
// 110) falls in the box of code 1, which spans x 86 to 146 and y 106 to 128.
int HitTestMarker(CPoint point) {
    static constexpr std::array<int, 8> Order{0, 1, 7, 3, 4, 5, 6, 2};
    for (int code : Order) {
        const CRect marker(GetMarkerPosition(PairRegionRegion, code), GetMarkerSize(PairRegionRegion));
        if (marker.PtInRect(point)) return code;
    }
    return -1;
}

// ---- Metric page ----

namespace {

std::string TwoDecimals(double value) {
    return DoubleToString(value, 2);
}

struct RowSpec {
    const char* label;
    int index; // A's value; B's is at index + BOffset
    int group;
};

// The entries stand in the order of the Row... constants, because GetMetricPage fills row i from
// entry i and then addresses rows by those constants. A new row needs an entry here as well: a
// missing one would have a null label, which std::string cannot be assigned from. The ratio's
// label is empty here and set later from the caption.
constexpr std::array<RowSpec, MetricRowCount> RowSpecs{{
    {"Minimal Distance:", Metric::MinDist, GroupNone},
    {"", Metric::AratA, GroupRatio},
    {"Inner Area Splitting:", Metric::IASA, GroupSplitting},
    {"Outer Area Splitting:", Metric::OASpA, GroupSplitting},
    {"Inner Traversal Splitting:", Metric::ITSpA, GroupSplitting},
    {"Outer Traversal Splitting:", Metric::OTSpA, GroupSplitting},
    {"Alongness Splitting:", Metric::ASpA, GroupAlongness},
    {"Inner Closeness:", Metric::ICA, GroupInnerCloseness},
    {"Outer Closeness:", Metric::OCA, GroupOuterCloseness},
    {"Parallelity:", Metric::ParA, GroupParallelity},
    {"Perpendicularity:", Metric::PerpA, GroupParallelity},
}};

void DisableGroup(MetricPage& page, int group) {
    for (MetricRow& row : page.rows)
        if (row.group == group) {
            row.enabled = false;
            row.relevance = 0;
        }
    // Whatever the group, the parallelity rows go too (their relevance stays).
    page.rows[RowParallelity].enabled = false;
    page.rows[RowPerpendicularity].enabled = false;
}

// Each topology names the groups to switch off. Disjoint keeps outer closeness, meet and the two
// cover cases keep alongness, overlap keeps the splittings, and the two containment cases keep
// inner closeness. Minimal distance stays on throughout, and the ratio goes off for line-region
// pairs alone. A topology without a case disables nothing by itself.
void EnableByType(MetricPage& page, int topology, int pairType) {
    std::vector<int> groups;
    switch (topology) {
    case TopoDisjoint:
        groups = {GroupAlongness, GroupSplitting, GroupInnerCloseness};
        break;
    case TopoMeet:
    case TopoCovers:
    case TopoCoveredBy:
        groups = {GroupInnerCloseness, GroupSplitting, GroupOuterCloseness};
        break;
    case TopoOverlap:
        groups = {GroupAlongness, GroupOuterCloseness, GroupInnerCloseness};
        break;
    case TopoContains:
    case TopoContainedBy:
        groups = {GroupAlongness, GroupSplitting, GroupOuterCloseness};
        break;
    default:
        break;
    }
    for (int g : groups)
        DisableGroup(page, g);
    // DisableGroup switches the parallelity rows off for any group but zeroes their relevance just
    // when called for their own group, which is why this call is needed. A line-region pair
    // without a matching topology reaches the ratio call alone, so its parallelity rows are off
    // with relevance still 100.
    if (!groups.empty()) DisableGroup(page, GroupParallelity);
    if (pairType == PairLineRegion) DisableGroup(page, GroupRatio);
}

} // namespace

MetricPage GetMetricPage(CSBinRelation& relation) {
    MetricPage page;
    const int pairType = relation.GetPairType();
    const MetricValues& v = relation.m_MetricValues;
    for (int i = 0; i < MetricRowCount; ++i) {
        MetricRow& row = page.rows[i];
        row.label = RowSpecs[i].label;
        row.group = RowSpecs[i].group;
        row.aText = TwoDecimals(v[RowSpecs[i].index]);
        if (RowSpecs[i].index + Metric::BOffset < static_cast<int>(v.size()))
            row.bText = TwoDecimals(v[RowSpecs[i].index + Metric::BOffset]);
    }
    // The loop has treated this row like the others and may have given it a B text, so both B
    // fields are reset here. The stored distance is scaled by a hundredth for display: 250 becomes
    // 2.5 before formatting.
    MetricRow& distance = page.rows[RowMinDistance];
    distance.hasB = false;
    distance.bText.clear();
    distance.aText = TwoDecimals(v[Metric::MinDist] * 0.01) + "  ";
    MetricRow& ratio = page.rows[RowRatio];
    ratio.aText = TwoDecimals(v[Metric::AratA]) + "  ";
    ratio.bText = TwoDecimals(v[Metric::AratB]) + "  ";

    const int topology = relation.GetTopologyB();
    if (pairType == PairLineLine) {
        page.ratioCaption = "Length Ratio ( A : B ):";
    } else if (pairType == PairRegionRegion) {
        page.ratioPrefix = topology == TopoOverlap ? "1:" : "";
        page.ratioCaption = topology == TopoOverlap ? "Area Ratio ( Ø : A : B ):" : "Area Ratio ( A : B ):";
    } else {
        page.ratioPrefix = topology == TopoOverlap ? "1:" : "";
        page.ratioCaption =
            topology == TopoOverlap ? "LineArea Ratio ( Ø : A : B ):" : "LineArea Ratio ( A : B ):";
    }
    ratio.label = page.ratioCaption;
    EnableByType(page, topology, pairType);
    return page;
}

// ---- Direction page ----

int TileGrey(double value) {
    // Zero is singled out because the formula adds a step of 20 to the darkness, which sets even a
    // tiny value off from white: 0.01 gives 232. A value of 0.5 gives 108, and from about 0.92 on
    // the result is already clamped to 0.
    if (value == 0.0) return 255;
    const int grey = static_cast<int>(255.0 - (255.0 * value + 20.0) + 0.5);
    return std::clamp(grey, 0, 255);
}

// For rows 0 to 2, k / 3 is the column and k % 3 the row, so the grid shows the stored matrix
// transposed: row 2, column 1 gives k = 5 and reads DMA[1][2].
double MatrixValue(const CSBinRelation& relation, int row, int column) {
    const int k = 3 * column + row;
    return relation.DMA[k / 3][k % 3];
}

std::string MatrixText(const CSBinRelation& relation, int row, int column) {
    return TwoDecimals(MatrixValue(relation, row, column));
}

// ---- the sheet ----

void CRelationSheetModel::SetRelation(CSBinRelation* relation) {
    // A null relation clears the pointers but leaves the relevances and the selected code from
    // before. The inverse flag is not reset in either case.
    m_pRelation = relation;
    m_pObjA = relation ? relation->m_pObjA : nullptr;
    m_pObjB = relation ? relation->m_pObjB : nullptr;
    if (relation) {
        m_Relevance = {relation->Weight, relation->TopoW, relation->MetrW, relation->DireW};
        m_SelectedCode = relation->GetTopologyB();
    }
}

// The model's own object pointers are swapped together with the relation's, so the type text and
// previews keep agreeing with it. A second call restores the order and the flag.
void CRelationSheetModel::Inverse() {
    m_Inverse = !m_Inverse;
    std::swap(m_pObjA, m_pObjB);
    if (m_pRelation) m_pRelation->SwapObjects();
}

void CRelationSheetModel::SetRelevance(int which, int value) {
    if (which < 0 || which >= static_cast<int>(m_Relevance.size())) return;
    m_Relevance[which] = std::clamp(value, 0, 100);
}

std::string CRelationSheetModel::GetTypeText() const {
    auto kindA = [](const CSObject* o) -> const char* {
        if (!o) return "";
        switch (o->m_Type) {
        case ObjPoint:
            return " Point - ";
        case ObjLine:
            return " Line - ";
        case ObjRegion:
            return " Region - ";
        default:
            return "";
        }
    };
    auto kindB = [](const CSObject* o) -> const char* {
        if (!o) return "";
        switch (o->m_Type) {
        case ObjPoint:
            return "Point";
        case ObjLine:
            return "Line";
        case ObjRegion:
            return "Region";
        default:
            return "";
        }
    };
    return std::string(kindA(m_pObjA)) + kindB(m_pObjB);
}

std::string CRelationSheetModel::GetTopologyText() const {
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes no argument. The two methods below do the same.
    return ::GetTopologyText(m_pRelation);
}

std::string CRelationSheetModel::GetMetricText() const {
    return ::GetMetricText(m_pRelation);
}

std::string CRelationSheetModel::GetDirectionText() const {
    return ::GetDirectionText(m_pRelation);
}

int CRelationSheetModel::GetRelationCode() const {
    return m_pRelation ? m_pRelation->GetTopologyB() : TopoNone;
}

std::string CRelationSheetModel::GetResistanceText() const {
    const int own = GetRelationCode();
    if (m_SelectedCode == own) return "0";
    const int pairType = m_pRelation ? m_pRelation->GetPairType() : PairNone;
    return std::to_string(GetTopologyDistance(pairType, m_SelectedCode, own));
}

bool CRelationSheetModel::ClickTopology(CPoint point) {
    if (!m_pRelation || m_pRelation->GetPairType() != PairRegionRegion) return false;
    const int code = HitTestMarker(point);
    if (code < 0 || code == m_SelectedCode) return false;
    m_SelectedCode = code;
    return true;
}

// Both rectangles are normalised first, so the union does not depend on which corner was stored
// first. Without object A the result is empty even when B is set.
CRect CRelationSheetModel::GetObjectsRect() const {
    if (!m_pObjA) return {};
    CRect u = m_pObjA->m_Rect.NormalizedCopy();
    if (m_pObjB) u.Cover(m_pObjB->m_Rect.NormalizedCopy());
    return u;
}

std::array<int, 4> CRelationSheetModel::GetRelevances() const {
    std::array<int, 4> values = m_Relevance;
    for (int& v : values)
        v = std::clamp(v, 0, 100);
    return values;
}

// The choice is filled even when show answers false, so the caller decides whether to apply the
// relevances. An exchange made through Inverse has already reached the relation by then, and the
// choice's flag is how the caller learns of it.
bool RunRelationSheetModel(CSBinRelation& relation, RelationSheetChoice& choice,
                           const std::function<bool(CRelationSheetModel&)>& show) {
    CRelationSheetModel sheet;
    sheet.SetRelation(&relation);
    const bool ok = show(sheet);
    choice = sheet.GetChoice();
    return ok;
}
