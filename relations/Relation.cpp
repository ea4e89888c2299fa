/*
 * Keeps what is known of a relation and places its symbol in the formal view. For a pair, values
 * are computed on demand and cached in the relation; GetRelDescription copies them into the
 * description, from which the table row is formatted. Placement takes the mean of the objects'
 * symbol positions, lets the placer adjust it, and then picks the sides where the connector lines
 * meet the symbol. Binary and multiple relations share the side helpers at the top, which depend
 * on the fixed side order top, right, bottom, left.
 */
#include "relations/Relation.h"

#include <cstdint>
#include <string>
#include <utility>

#include "geometry/Geometry.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "recognition/SketchObject.h"
#include "relations/DescriptionTables.h"
#include "relations/RelationViews.h"
#include "settings/Settings.h"

namespace {

// The four places a connector line can meet a symbol square of side 2h whose
// top-left corner is p, given as the candidates the nearest-side search
// compares with the other symbols' top-left corners; the side midpoints are
// the candidates moved by (h, h). Top, right, bottom, left.
std::array<CPoint, 4> SideCandidates(CPoint p, int h) {
    // With p (100, 50) and h 8 the top candidate is (100, 42); moved by (8, 8) it is (108, 50),
    // the middle of the top side of the square from (100, 50) to (116, 66).
    return {CPoint(p.x, p.y - h), CPoint(p.x + h, p.y), CPoint(p.x, p.y + h), CPoint(p.x - h, p.y)};
}

CPoint SideMidpoint(CPoint candidate, int h) {
    return CPoint(candidate.x + h, candidate.y + h);
}

int OppositeSide(int side) {
    // Works only while the sides are listed in turn around the square: 0 and 2 are top and bottom,
    // and left, 3, gives 5 % 4 = 1, right.
    return (side + 2) % 4;
}

// The candidate nearest to p; the first one on ties.
int NearestSide(const std::array<CPoint, 4>& candidates, CPoint p, double& distance) {
    int best = 0;
    distance = UndefinedDistance;
    for (int k = 0; k < 4; ++k) {
        const double d = GetDistance(p, candidates[k]);
        if (d < distance) {
            distance = d;
            best = k;
        }
    }
    return best;
}

int HalfSymbolSize() {
    return GetSettings().FormalSymbolSize / 2;
}

} // namespace

// ---- CSRelation ----

int CSRelation::AllObjectsActive() {
    // The method is not virtual; each derived class hides it with its own. A call through the base
    // therefore needs this dispatch, while a call on the derived type goes straight there.
    if (m_RelationKind == RelationBinary) {
        auto* binary = dynamic_cast<CSBinRelation*>(this);
        return binary ? binary->AllObjectsActive() : 0;
    }
    auto* multiple = dynamic_cast<CSMultiRelation*>(this);
    return multiple ? multiple->AllObjectsActive() : 0;
}

// ---- CSBinRelation ----

// The members start at the values Reset gives them, so a new relation is
// born reset without the work of resetting it.
CSBinRelation::CSBinRelation() {
    m_RelationKind = RelationBinary;
}

// The members free what they hold; nothing of the relation is reset first.
CSBinRelation::~CSBinRelation() = default;

void CSBinRelation::Reset() {
    m_ConnectorA = CPoint();
    m_ConnectorB = CPoint();
    m_InsideLengthA = 0.0;
    m_InsideLengthB = 0.0;
    m_CommonBoundary = 0.0;
    m_pObjA = nullptr;
    m_pObjB = nullptr;
    m_IntersectionsDone = 0;
    m_MetricDone = 0;
    m_PairType = PairNone;
    m_TrueIntersectionCount = -1;
    DirPos0 = 0;
    DirPos1 = 0;
    m_Matched = 0;
    m_Changed = 0;
    Weight = TopoW = MetrW = DireW = 100;
    m_IntersectionArea = 0.0;
    m_WorkRegionA.Clear();
    m_WorkRegionB.Clear();
    // An existing description is reset in place, not freed, so a reference got from Description()
    // outlives a Reset.
    if (m_pDescription) m_pDescription->Reset();
    m_IntersectionPoints.clear();
    m_TrueIntersections.clear();
    m_IntersectionRegions.clear();
    m_Topology = TopoNone;
    ResetMetric();
    ResetDirections();
}

void CSBinRelation::ResetMetric() {
    m_MetricValues.fill(0.0);
    m_IntersectionArea = 0.0;
    m_MetricDone = 0;
    m_WorkRegionA.Clear();
    m_WorkRegionB.Clear();
}

void CSBinRelation::ResetDirections() {
    DMA = {};
    DMB = {};
}

void CSBinRelation::ResetWeights() {
    Weight = TopoW = MetrW = DireW = 100;
    // A description made later takes the weights from the relation when it
    // is filled, as an existing one does.
    if (!m_pDescription) return;
    CRelDescription& d = *m_pDescription;
    d.Weight = d.TopoW = d.MetrW = d.DireW = 100;
}

PairType CSBinRelation::GetPairType() {
    // The cached type is not checked against the objects again: after another object is put in,
    // the old type stands until Reset. While an object is missing nothing is stored, so a later
    // call tries again.
    if (m_PairType != PairNone) return m_PairType;
    if (!m_pObjA || !m_pObjB) return PairNone;
    const int a = m_pObjA->m_Type;
    const int b = m_pObjB->m_Type;
    auto is = [a, b](int x, int y) { return (a == x && b == y) || (a == y && b == x); };
    if (is(ObjRegion, ObjRegion))
        m_PairType = PairRegionRegion;
    else if (is(ObjLine, ObjLine))
        m_PairType = PairLineLine;
    else if (is(ObjPoint, ObjPoint))
        m_PairType = PairPointPoint;
    else if (is(ObjLine, ObjRegion))
        m_PairType = PairLineRegion;
    else if (is(ObjLine, ObjPoint))
        m_PairType = PairLinePoint;
    else if (is(ObjRegion, ObjPoint))
        m_PairType = PairRegionPoint;
    return m_PairType;
}

double* CSBinRelation::GetMetric() {
    if (!m_MetricDone) {
        ProcessRRMetric();
        m_MetricDone = 1;
    }
    // Points into the relation's own array, so later resets and swaps show through it.
    return m_MetricValues.data();
}

CRelDescription& CSBinRelation::Description() {
    if (!m_pDescription) m_pDescription = std::make_unique<CRelDescription>();
    return *m_pDescription;
}

CRelDescription* CSBinRelation::GetRelDescription() {
    CRelDescription& d = Description();
    d.Topo = m_Topology;
    d.SubTopo = m_PairType;
    // A missing object leaves the number already in the description, which is 0 only if nothing
    // filled it since its last reset.
    if (m_pObjA) d.ID0 = m_pObjA->m_ID;
    if (m_pObjB) d.ID1 = m_pObjB->m_ID;
    d.DirPos0 = DirPos0;
    d.DirPos1 = DirPos1;
    d.Weight = Weight;
    d.TopoW = TopoW;
    d.MetrW = MetrW;
    d.DireW = DireW;
    d.MetricValues = m_MetricValues;
    d.DMA = DMA;
    d.DMB = DMB;
    return &d;
}

int CSBinRelation::PutRelDescription(std::FILE* file) {
    if (!file) {
        ShowMessage("Error in PutRelDescription()\nFile Ptr == NULL");
        return 0;
    }
    std::fputs(GetRelDescriptionRow().c_str(), file);
    return 0;
}

std::string CSBinRelation::GetRelDescriptionRow() {
    if (!m_MetricDone) {
        GetPairType();
        GetTopologyB();
        GetMetric();
        GetDirections();
    }
    // GetRelDescription only copies, so the values must have been computed before this point.
    return DescriptionTables::FormatRelationRow(*GetRelDescription());
}

void CSBinRelation::SwapObjects() {
    std::swap(m_pObjA, m_pObjB);
    std::swap(m_ConnectorA, m_ConnectorB);
    // Index 0 changes places with 10, and so on up to 9 with 19. MinDist, at 20, belongs to both
    // objects and stays.
    for (int i = 0; i < Metric::BOffset; ++i)
        std::swap(m_MetricValues[i], m_MetricValues[i + Metric::BOffset]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            std::swap(DMA[i][j], DMB[i][j]);
    if (GetPairType() == PairRegionRegion) {
        switch (m_Topology) {
        case TopoCovers:
            m_Topology = TopoCoveredBy;
            break;
        case TopoCoveredBy:
            m_Topology = TopoCovers;
            break;
        case TopoContains:
            m_Topology = TopoContainedBy;
            break;
        case TopoContainedBy:
            m_Topology = TopoContains;
            break;
        // The remaining codes, such as meet, overlap and equal, read the same from either object.
        default:
            break;
        }
    }
}

int CSBinRelation::ComputePosition(const ISymbolPlacer* placer) {
    if (!m_pObjA || !m_pObjB) return 1;
    // A default point marks a symbol not yet placed. Each early return leaves the relation's own
    // position and connectors as they were.
    if (m_pObjA->m_SymbolPos == CPoint() || m_pObjB->m_SymbolPos == CPoint()) return 2;
    if (!placer) return 3;
    const CPoint a = m_pObjA->m_SymbolPos;
    const CPoint b = m_pObjB->m_SymbolPos;
    // Summed in 64 bits, since two large coordinates could overflow 32; the half fits again.
    m_SymbolPos = CPoint(static_cast<int32_t>((int64_t{a.x} + b.x) / 2),
                         static_cast<int32_t>((int64_t{a.y} + b.y) / 2));
    placer->PlaceSymbol(m_SymbolPos, SymbolRelation);
    // Must follow the placer, because the sides are worked out from the final symbol position.
    ComputeConnectors();
    return 0;
}

// Tries two layouts, A on its nearest side with B opposite, then B on its nearest side with A
// opposite, and keeps the cheaper; a tie keeps the first. With the symbol at (100, 100), h 10, A
// at (100, 0), B at (200, 100) and straight-line distances, the first costs 90 + 92.2 and the
// second 90 + 110, so A gets the top and B the bottom.
void CSBinRelation::ComputeConnectors() {
    if (!m_pObjA || !m_pObjB) return;
    const int h = HalfSymbolSize();
    const std::array<CPoint, 4> candidates = SideCandidates(m_SymbolPos, h);
    const CPoint a = m_pObjA->m_SymbolPos;
    const CPoint b = m_pObjB->m_SymbolPos;

    double dA = 0;
    const int i = NearestSide(candidates, a, dA);
    const CPoint opposite1 = SideMidpoint(candidates[OppositeSide(i)], h);
    m_ConnectorA = SideMidpoint(candidates[i], h);
    m_ConnectorB = opposite1;
    const double cost1 = dA + GetDistance(b, opposite1);

    double dB = 0;
    const int j = NearestSide(candidates, b, dB);
    const CPoint opposite2 = SideMidpoint(candidates[OppositeSide(j)], h);
    const double cost2 = dB + GetDistance(a, opposite2);
    if (cost2 < cost1) {
        m_ConnectorB = SideMidpoint(candidates[j], h);
        m_ConnectorA = opposite2;
    }
}

int CSBinRelation::AllObjectsActive() {
    return m_pObjA && m_pObjB && m_pObjA->m_Active && m_pObjB->m_Active ? 1 : 0;
}

// ---- CSMultiRelation ----

int CSMultiRelation::AllObjectsActive() {
    if (m_Members.size() <= 2) return 0;
    for (const RelationMember& m : m_Members)
        if (!m.pObject || !m.pObject->m_Active) return 0;
    return 1;
}

int CSMultiRelation::ComputePosition(const ISymbolPlacer* placer) {
    if (!placer) return 3;
    // A member without its object has no symbol to take part in the mean.
    int64_t sumX = 0, sumY = 0, count = 0;
    for (const RelationMember& m : m_Members) {
        if (!m.pObject) continue;
        sumX += m.pObject->m_SymbolPos.x;
        sumY += m.pObject->m_SymbolPos.y;
        ++count;
    }
    // Returns before the division below when no member has an object, even if the list itself is
    // not empty.
    if (count == 0) return 2;
    // Symbols at (0, 0), (30, 0) and (30, 40) give (20, 13), as the division drops the fraction.
    m_SymbolPos = CPoint(static_cast<int32_t>(sumX / count), static_cast<int32_t>(sumY / count));
    placer->PlaceSymbol(m_SymbolPos, SymbolRelation);
    AssignAttachPoints();
    return 0;
}

void CSMultiRelation::AssignAttachPoints() {
    if (m_Members.empty() || m_SymbolPos == CPoint()) return;
    const int h = HalfSymbolSize();
    const std::array<CPoint, 4> candidates = SideCandidates(m_SymbolPos, h);
    // Members choose independently, so several may share a side; one without an object keeps its
    // old point.
    for (RelationMember& m : m_Members) {
        if (!m.pObject) continue;
        double d = 0;
        const CPoint attach = SideMidpoint(candidates[NearestSide(candidates, m.pObject->m_SymbolPos, d)], h);
        m.x = attach.x;
        m.y = attach.y;
    }
}
