#include "database/DBRecord.h"

#include <algorithm>

#include "platform/Messages.h"

namespace {

constexpr const char* NoObjectsMessage =
    "Error in CDBRecord::GetObjDescrPtr()!\nNo Object Descriptions in List";
constexpr const char* NoRelationsMessage =
    "Error in CDBRecord::GetRelDescrPtr()!\nNo Relation Descriptions in List";

// A pair in either order has one key.
uint64_t PairKey(int a, int b) {
    const auto lo = static_cast<uint32_t>(std::min(a, b));
    const auto hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

} // namespace

// ---- copying ----

CDBRecord::CDBRecord(const CDBRecord& other) {
    *this = other;
}

CDBRecord::CDBRecord(CDBRecord&& other) noexcept {
    *this = std::move(other);
}

CDBRecord& CDBRecord::operator=(const CDBRecord& other) {
    if (this == &other) return *this;
    m_FileName = other.m_FileName;
    m_Annotation = other.m_Annotation;
    m_ObjDescriptions = other.m_ObjDescriptions;
    m_RelDescriptions = other.m_RelDescriptions;
    m_KeyArray = other.m_KeyArray;
    CopyValues(other);
    return *this;
}

CDBRecord& CDBRecord::operator=(CDBRecord&& other) noexcept {
    if (this == &other) return *this;
    m_FileName = std::move(other.m_FileName);
    m_Annotation = std::move(other.m_Annotation);
    m_ObjDescriptions = std::move(other.m_ObjDescriptions);
    m_RelDescriptions = std::move(other.m_RelDescriptions);
    m_KeyArray = std::move(other.m_KeyArray);
    other.InvalidateIndex();
    CopyValues(other);
    return *this;
}

void CDBRecord::CopyValues(const CDBRecord& other) {
    m_Selected = other.m_Selected;
    m_CompletenessOnly = other.m_CompletenessOnly;
    m_TotalSim = other.m_TotalSim;
    m_Completeness = other.m_Completeness;
    m_ObjCompleteness = other.m_ObjCompleteness;
    m_NeighbourRatio = other.m_NeighbourRatio;
    m_GeometrySim = other.m_GeometrySim;
    m_SemanticSim = other.m_SemanticSim;
    m_TopoSim = other.m_TopoSim;
    m_MetrSim = other.m_MetrSim;
    m_DireSim = other.m_DireSim;
    m_Scale = other.m_Scale;
    m_Rank = other.m_Rank;
    m_Regions = other.m_Regions;
    m_Lines = other.m_Lines;
    m_Points = other.m_Points;
    m_TextObjects = other.m_TextObjects;
    InvalidateIndex();
}

// ---- Key Array ----

void CDBRecord::InitMatches(int n) {
    if (n <= 0) return;
    m_KeyArray.assign(static_cast<size_t>(n), -1);
}

int CDBRecord::GetMatch(int i) const {
    if (i < 0 || i >= GetMatchCount()) return -1;
    return m_KeyArray[static_cast<size_t>(i)];
}

int CDBRecord::FindMatch(int id) const {
    if (id < 0) return -1;
    // The array has one entry per sketch object: a walk is as quick as any
    // index would be, and it changes with every association step.
    const auto it = std::find(m_KeyArray.begin(), m_KeyArray.end(), id);
    return it == m_KeyArray.end() ? -1 : static_cast<int>(it - m_KeyArray.begin());
}

void CDBRecord::SetMatch(int i, int id) {
    if (i < 0 || i >= GetMatchCount()) return;
    m_KeyArray[static_cast<size_t>(i)] = id;
}

void CDBRecord::CollectMatchedObjects() {
    m_MatchedObjects.clear();
    const int n = static_cast<int>(m_ObjDescriptions.size());
    for (int k = 0; k < n; ++k)
        if (FindMatch(k) != -1) m_MatchedObjects.push_back(k);
}

// ---- the index ----

void CDBRecord::InvalidateIndex() const {
    m_ObjIndex = ObjIndex();
    m_RelIndex = RelIndex();
}

int CDBRecord::FindObj(int id) const {
    ObjIndex& x = m_ObjIndex;
    if (!x.built || x.changes != m_ObjDescriptions.Changes()) {
        x.entries.clear();
        x.entries.reserve(m_ObjDescriptions.size());
        for (size_t i = 0; i < m_ObjDescriptions.size(); ++i)
            x.entries.emplace_back(m_ObjDescriptions[i].ID, static_cast<int>(i));
        std::sort(x.entries.begin(), x.entries.end());
        x.changes = m_ObjDescriptions.Changes();
        x.built = true;
    }
    const auto it = std::lower_bound(x.entries.begin(), x.entries.end(), std::make_pair(id, -1));
    if (it == x.entries.end() || it->first != id) return -1;
    return it->second;
}

std::pair<const std::pair<uint64_t, int>*, const std::pair<uint64_t, int>*> CDBRecord::FindPair(int a,
                                                                                                int b) const {
    RelIndex& x = m_RelIndex;
    if (!x.built || x.changes != m_RelDescriptions.Changes()) {
        x.entries.clear();
        x.entries.reserve(m_RelDescriptions.size());
        for (size_t i = 0; i < m_RelDescriptions.size(); ++i)
            x.entries.emplace_back(PairKey(m_RelDescriptions[i].ID0, m_RelDescriptions[i].ID1),
                                   static_cast<int>(i));
        std::sort(x.entries.begin(), x.entries.end());
        x.changes = m_RelDescriptions.Changes();
        x.built = true;
    }
    const uint64_t key = PairKey(a, b);
    const auto lo = std::lower_bound(x.entries.begin(), x.entries.end(), std::make_pair(key, -1));
    auto hi = lo;
    while (hi != x.entries.end() && hi->first == key)
        ++hi;
    const auto* base = x.entries.data();
    return {base + (lo - x.entries.begin()), base + (hi - x.entries.begin())};
}

int CDBRecord::FindFirstPair(int a, int b) const {
    const auto [first, last] = FindPair(a, b);
    return first == last ? -1 : first->second;
}

// ---- object descriptions ----

CObjDescription* CDBRecord::GetObjDescrPtr(int id) {
    if (m_ObjDescriptions.empty()) {
        ShowMessage(NoObjectsMessage);
        return nullptr;
    }
    if (id == -1) return nullptr;
    const int i = FindObj(id);
    return i < 0 ? nullptr : &m_ObjDescriptions.Unindexed(static_cast<size_t>(i));
}

void CDBRecord::SetObjSim(int id, double value) {
    if (id == -1) return;
    const int i = FindObj(id);
    if (i >= 0) m_ObjDescriptions.Unindexed(static_cast<size_t>(i)).ObjSim = value;
}

double CDBRecord::GetObjSim(int id) const {
    if (id == -1) return 0.0;
    const int i = FindObj(id);
    return i < 0 ? 0.0 : m_ObjDescriptions[static_cast<size_t>(i)].ObjSim;
}

CRect CDBRecord::GetBoundRect() const {
    CRect bound;
    for (const CObjDescription& d : m_ObjDescriptions)
        bound.UnionRect(bound, CRect(d.left, d.top, d.right, d.bottom));
    return bound;
}

int CDBRecord::IsNeighbor(int a, int b) const {
    if (a == -1) return 0;
    const int i = FindObj(a);
    if (i < 0) return 0;
    const std::list<int>& n = m_ObjDescriptions[static_cast<size_t>(i)].VRNeighbors;
    return std::find(n.begin(), n.end(), b) != n.end() ? 1 : 0;
}

// ---- relation descriptions ----

CRelDescription* CDBRecord::GetRelDescrPtr(int a, int b) {
    if (m_RelDescriptions.empty()) {
        ShowMessage(NoRelationsMessage);
        return nullptr;
    }
    const int i = FindFirstPair(a, b);
    return i < 0 ? nullptr : &m_RelDescriptions.Unindexed(static_cast<size_t>(i));
}

int CDBRecord::IsInverse(int a, int b) const {
    if (m_RelDescriptions.empty()) {
        ShowMessage(NoRelationsMessage);
        return 0;
    }
    const int i = FindFirstPair(a, b);
    if (i < 0) return 0;
    const CRelDescription& d = m_RelDescriptions[static_cast<size_t>(i)];
    // A pair stored as (a, a) reads as (a, b) first.
    return d.ID0 == a && d.ID1 == b ? 0 : 1;
}

int CDBRecord::GetTopology(int a, int b) const {
    if (a == -1 || b == -1 || m_RelDescriptions.empty()) return -1;
    const int i = FindFirstPair(a, b);
    return i < 0 ? -1 : m_RelDescriptions[static_cast<size_t>(i)].Topo;
}

void CDBRecord::SetTopoSim(int a, int b, double value) {
    if (a == -1 || b == -1 || m_RelDescriptions.empty()) return;
    if (const int i = FindFirstPair(a, b); i >= 0)
        m_RelDescriptions.Unindexed(static_cast<size_t>(i)).TopoSim = value;
}

void CDBRecord::SetMetrSim(int a, int b, double value) {
    if (a == -1 || b == -1 || m_RelDescriptions.empty()) return;
    if (const int i = FindFirstPair(a, b); i >= 0)
        m_RelDescriptions.Unindexed(static_cast<size_t>(i)).MetrSim = value;
}

void CDBRecord::SetDireSim(int a, int b, double value) {
    if (a == -1 || b == -1 || m_RelDescriptions.empty()) return;
    if (const int i = FindFirstPair(a, b); i >= 0)
        m_RelDescriptions.Unindexed(static_cast<size_t>(i)).DireSim = value;
}

void CDBRecord::ResetTopoSim() {
    m_TopoSim = 0.0;
    for (size_t i = 0; i < m_RelDescriptions.size(); ++i)
        m_RelDescriptions.Unindexed(i).TopoSim = 0.0;
}

void CDBRecord::ResetMetrSim() {
    m_MetrSim = 0.0;
    for (size_t i = 0; i < m_RelDescriptions.size(); ++i)
        m_RelDescriptions.Unindexed(i).MetrSim = 0.0;
}

void CDBRecord::ResetDireSim() {
    m_DireSim = 0.0;
    for (size_t i = 0; i < m_RelDescriptions.size(); ++i)
        m_RelDescriptions.Unindexed(i).DireSim = 0.0;
}

double CDBRecord::GetRelSim(int a, int b) const {
    if (a == -1 || b == -1 || m_RelDescriptions.empty()) return 0.0;
    const auto [first, last] = FindPair(a, b);
    for (auto e = first; e != last; ++e) {
        const CRelDescription& d = m_RelDescriptions[static_cast<size_t>(e->second)];
        double sum = 0.0;
        double weights = 0.0;
        if (d.TopoSim > 0.0) {
            sum += d.TopoW * d.TopoSim;
            weights += d.TopoW;
        }
        if (d.MetrSim > 0.0) {
            sum += d.MetrW * d.MetrSim;
            weights += d.MetrW;
        }
        if (d.DireSim > 0.0) {
            sum += d.DireW * d.DireSim;
            weights += d.DireW;
        }
        if (weights > 0.0) return sum / weights;
    }
    return 0.0;
}

// ---- other ----

std::string CDBRecord::GetDisplayName() const {
    if (m_Annotation.empty() || m_Annotation == " ") return m_FileName;
    return m_Annotation;
}
