// What the relation sheet "Relations" shows of one binary relation and what
// it changes: the four relevance weights of the Summary page and the
// Inverse button, which exchanges the relation's objects at once. The four
// pages (Summary, Topology, Metric, Direction) are thin windows over this
// model; everything here can be driven without a window.
//
// Geometry of the pages is in dialog units, as the pages' templates give it;
// the windows turn it into pixels when they draw.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "document/DocumentViewRoles.h"
#include "platform/Types.h"

class CSBinRelation;
class CSObject;

// ---- previews of objects (Summary and Direction pages, object description) ----

// A rectangle of the sketch fitted into a preview pane, keeping proportions
// and centred along the axis with room to spare.
struct PreviewFit {
    // False when the rectangle has neither width nor height: there is no
    // scale, and nothing is drawn.
    bool valid = false;
    double scale = 0.0;
    CPoint origin; // the sketch point drawn at offset: left and bottom of the rectangle
    CPoint offset; // dialog units
};

// The pane shrunk by margin receives the normalised rectangle; offset is the
// margin plus the pane's corner plus the centring.
PreviewFit FitPreview(const CRect& pane, int margin, const CRect& sketchRect);

// The sketch's y axis points up, the pane's down. The Summary page (and the
// object description) round y as trunc(0.5 - d), the Direction page as
// trunc(-d - 0.5).
enum class PreviewRounding { Summary, Direction };
CPoint MapToPreview(const PreviewFit& fit, CPoint p, PreviewRounding rounding);

// ---- the Topology page ----

// The conceptual-neighbourhood picture of a pair type, read from the bitmap
// folder; empty for pair types without one.
std::string GetConceptDiagramFile(int pairType);
// The size of a code's marker in dialog units; (0, 0) without a picture.
CSize GetMarkerSize(int pairType);
// Top-left corner of the code's marker in dialog units; (0, 0) for pair
// types and codes without one.
CPoint GetMarkerPosition(int pairType, int code);
// The code whose region-region marker holds the point (dialog units), in the
// order 0, 1, 7, 3, 4, 5, 6, 2; -1 for none.
int HitTestMarker(CPoint point);

// ---- the Metric page ----

// The refinement groups the page disables together.
enum MetricGroup : int {
    GroupOuterCloseness = 0,
    GroupAlongness = 1,
    GroupSplitting = 2,
    GroupInnerCloseness = 5,
    GroupParallelity = 101,
    GroupRatio = 103,
    GroupNone = -1, // the minimal distance, never disabled
};

struct MetricRow {
    std::string label;
    std::string aText;
    std::string bText; // empty for the minimal distance, which has no B value
    bool hasB = true;
    int group = GroupNone;
    bool enabled = true;
    int relevance = 100;
};

// Rows in the page's order: minimal distance, ratio, inner and outer area
// splitting, inner and outer traversal splitting, alongness splitting,
// inner and outer closeness, parallelity, perpendicularity.
enum : int {
    RowMinDistance = 0,
    RowRatio,
    RowInnerArea,
    RowOuterArea,
    RowInnerTraversal,
    RowOuterTraversal,
    RowAlongness,
    RowInnerCloseness,
    RowOuterCloseness,
    RowParallelity,
    RowPerpendicularity,
    MetricRowCount
};

struct MetricPage {
    std::array<MetricRow, MetricRowCount> rows;
    std::string ratioCaption;
    std::string ratioPrefix;
};

// The values shown, the ratio caption and the rows left enabled for the
// relation's pair type and topology.
MetricPage GetMetricPage(CSBinRelation& relation);

// ---- the Direction page ----

// The grey of a tile for a matrix value; white for 0, black from 1 on.
int TileGrey(double value);
// The value of the relation's first direction matrix shown in grid row r
// (0 top) and column c (0 left): the stored matrix read column-wise.
double MatrixValue(const CSBinRelation& relation, int row, int column);
std::string MatrixText(const CSBinRelation& relation, int row, int column);

// ---- the sheet ----

class CRelationSheetModel {
public:
    // The relation the sheet shows; the four relevances from its weights.
    void SetRelation(CSBinRelation* relation);
    CSBinRelation* GetRelation() const { return m_pRelation; }

    // The Inverse button of the Summary and the Direction page: toggles the
    // inverse flag, exchanges objects A and B of the sheet and of the
    // relation.
    void Inverse();

    // A relevance typed into its field and left: clamped to 0..100.
    void SetRelevance(int which, int value);

    // " Region - Line" and the like: A's kind and B's.
    std::string GetTypeText() const;
    std::string GetTopologyText() const;
    std::string GetMetricText() const;
    std::string GetDirectionText() const;

    // The Topology page: the code the user selected (starts as the
    // relation's own) and its conceptual distance from the relation's code.
    int GetRelationCode() const;
    int GetSelectedCode() const { return m_SelectedCode; }
    std::string GetResistanceText() const;
    // A left click on the picture at point (dialog units): for a region pair
    // a marker hit other than the selected one becomes selected. True when
    // the selection changed.
    bool ClickTopology(CPoint point);

    // The union of the two objects' rectangles, for the previews.
    CRect GetObjectsRect() const;

    // Relevances clamped again: a value typed and confirmed with Enter never
    // left its field.
    std::array<int, 4> GetRelevances() const;
    // The relevances clamped and whether the objects stand exchanged.
    RelationSheetChoice GetChoice() const { return {GetRelevances(), m_Inverse != 0}; }

    CSObject* m_pObjA = nullptr; // not owned
    CSObject* m_pObjB = nullptr; // not owned
    int m_Inverse = 0;           // toggled by every Inverse
    std::array<int, 4> m_Relevance{100, 100, 100, 100};

private:
    CSBinRelation* m_pRelation = nullptr; // not owned
    int m_SelectedCode = -1;
};

// The sheet's model over one relation, run by show (the sheet's window, or a
// test playing the user); show's answer, with choice holding what the user
// left whatever the answer.
bool RunRelationSheetModel(CSBinRelation& relation, RelationSheetChoice& choice,
                           const std::function<bool(CRelationSheetModel&)>& show);
