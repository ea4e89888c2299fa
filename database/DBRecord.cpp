/*
 * Holds what is known of one stored sketch: its object and relation descriptions, the Key Array
 * that pairs sketch objects with stored IDs, and the similarity values. The getters and setters by
 * ID or by pair of IDs go through FindObj and FindFirstPair, which answer from a per-thread index
 * built at the first lookup. That index is used again only while the record's identity and the
 * list's change count both match, so code that replaces the lists must call InvalidateIndex. An ID
 * of -1 means no partner and is mostly answered without a message.
 */
#include "database/DBRecord.h"

#include <algorithm>
#include <atomic>

#include "platform/Messages.h"

namespace {

constexpr const char* NoObjectsMessage =
    "Error in CDBRecord::GetObjDescrPtr()!\nNo Object Descriptions in List";
constexpr const char* NoRelationsMessage =
    "Error in CDBRecord::GetRelDescrPtr()!\nNo Relation Descriptions in List";

// A pair in either order has one key.
uint64_t PairKey(int a, int b) {
    // Ordering happens on the signed values, before the casts, so both orders give the same
    // halves: (5, 3) and (3, 5) both become 3 in the upper 32 bits and 5 in the lower. A negative
    // ID still gets a key of its own.
    const auto lo = static_cast<uint32_t>(std::min(a, b));
    const auto hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

// IDs below this, none negative (as the program numbers objects), are
// looked up in tables by ID; any others in sorted (key, position) pairs,
// where the first entry of a key is its first match in list order.
constexpr int TableIds = 64;

// The index of the record looked up last, with the change counts of the
// lists it was built from.
struct LookupIndex {
    uint64_t identity = 0;
    bool objBuilt = false;
    uint64_t objChanges = 0;
    bool objTable = false;
    std::vector<int> objFirst; // by ID: the first position, or -1
    std::vector<std::pair<int, int>> objSorted;
    bool relBuilt = false;
    uint64_t relChanges = 0;
    bool relTable = false;
    int relSide = 0;           // the table's side: the largest ID + 1
    std::vector<int> relFirst; // (lo, hi) at lo * relSide + hi: the first position, or -1
    std::vector<std::pair<uint64_t, int>> relSorted;
};

// One index per thread serves all records, so no lock is needed, but lookups that alternate
// between two records rebuild it at each switch. Finish with one record before going on to the
// next.
thread_local LookupIndex t_Index;

// A different identity only clears the two built flags. The tables keep their room, and each half
// is refilled when its own kind of lookup comes, so a caller that asks for objects alone never
// pays for the relations.
LookupIndex& IndexOf(uint64_t identity) {
    LookupIndex& x = t_Index;
    if (x.identity != identity) {
        x.identity = identity;
        x.objBuilt = false;
        x.relBuilt = false;
    }
    return x;
}

} // namespace

// Numbers start at 1, so none handed out equals the 0 of a fresh index. Relaxed order is enough
// because only the uniqueness of the number matters; no other data is passed between threads
// through it.
uint64_t CDBRecord::NextIdentity() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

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
    // Comes after the lists, since CopyValues also gives this record a new identity. The identity
    // itself is not copied: two records sharing one could later differ while their change counts
    // agree, and one would then be answered from the other's index.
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
    // The source has lost its lists, so an index built for it must no longer be found under its
    // identity.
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
    // A count of 0 or less leaves the old pairs standing; any other count discards them and sets
    // every slot to -1, unmatched.
    if (n <= 0) return;
    m_KeyArray.assign(static_cast<size_t>(n), -1);
}

// Returns the lowest slot that holds the ID. Negative IDs are turned away first, because a search
// for -1 would find an unmatched slot and report it as a match.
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

// Rebuilt from nothing on each call, in rising order; a number held by several slots is still
// listed once.
void CDBRecord::CollectMatchedObjects() {
    m_MatchedObjects.clear();
    const int n = static_cast<int>(m_ObjDescriptions.size());
    for (int k = 0; k < n; ++k)
        if (FindMatch(k) != -1) m_MatchedObjects.push_back(k);
}

// ---- the index ----

void CDBRecord::InvalidateIndex() const {
    // A new number puts the index out of date on whichever thread holds it, without reaching into
    // that thread's storage.
    m_Identity = NextIdentity();
}

int CDBRecord::FindObj(int id) const {
    LookupIndex& x = IndexOf(m_Identity);
    const auto& list = m_ObjDescriptions;
    if (!x.objBuilt || x.objChanges != list.Changes()) {
        int most = -1;
        bool table = true;
        for (const CObjDescription& d : list) {
            // One ID outside the range is enough to send the whole list to the sorted form. An
            // empty list stays with the table, which then has no entries, and each lookup gives
            // -1.
            table = table && d.ID >= 0 && d.ID < TableIds;
            most = std::max(most, d.ID);
        }
        x.objTable = table;
        if (table) {
            x.objFirst.assign(static_cast<size_t>(most + 1), -1);
            // Filled from the back so that the first of several equal IDs is written last and
            // stays. With IDs 4, 2, 4 the table has five entries; entry 4 is set to 2 and then to
            // 0, and entry 2 is 1.
            for (size_t i = list.size(); i-- > 0;)
                x.objFirst[static_cast<size_t>(list[i].ID)] = static_cast<int>(i);
        } else {
            x.objSorted.clear();
            x.objSorted.reserve(list.size());
            for (size_t i = 0; i < list.size(); ++i)
                x.objSorted.emplace_back(list[i].ID, static_cast<int>(i));
            std::sort(x.objSorted.begin(), x.objSorted.end());
        }
        x.objChanges = list.Changes();
        x.objBuilt = true;
    }
    if (x.objTable)
        return id >= 0 && id < static_cast<int>(x.objFirst.size()) ? x.objFirst[static_cast<size_t>(id)] : -1;
    // Positions start at 0, so (id, -1) sorts before every entry of that ID and the search lands
    // on its first position.
    const auto it = std::lower_bound(x.objSorted.begin(), x.objSorted.end(), std::make_pair(id, -1));
    if (it == x.objSorted.end() || it->first != id) return -1;
    return it->second;
}

int CDBRecord::FindFirstPair(int a, int b) const {
    LookupIndex& x = IndexOf(m_Identity);
    const auto& list = m_RelDescriptions;
    if (!x.relBuilt || x.relChanges != list.Changes()) {
        int most = -1;
        bool table = true;
        for (const CRelDescription& d : list) {
            table = table && d.ID0 >= 0 && d.ID0 < TableIds && d.ID1 >= 0 && d.ID1 < TableIds;
            most = std::max({most, d.ID0, d.ID1});
        }
        x.relTable = table;
        if (table) {
            const int n = most + 1;
            x.relSide = n;
            // The side is at most 64, so the table never exceeds 4096 entries.
            x.relFirst.assign(static_cast<size_t>(n) * static_cast<size_t>(n), -1);
            // Again from the back, so the earliest description of a pair wins in whichever order
            // its IDs are stored. For (0, 2) followed by (2, 0) the side is 3, both fall on entry
            // 0 * 3 + 2 = 2, and position 0 remains.
            for (size_t i = list.size(); i-- > 0;) {
                const CRelDescription& d = list[i];
                const int lo = std::min(d.ID0, d.ID1);
                const int hi = std::max(d.ID0, d.ID1);
                x.relFirst[static_cast<size_t>(lo * n + hi)] = static_cast<int>(i);
            }
        } else {
            x.relSorted.clear();
            x.relSorted.reserve(list.size());
            for (size_t i = 0; i < list.size(); ++i)
                x.relSorted.emplace_back(PairKey(list[i].ID0, list[i].ID1), static_cast<int>(i));
            std::sort(x.relSorted.begin(), x.relSorted.end());
        }
        x.relChanges = list.Changes();
        x.relBuilt = true;
    }
    if (x.relTable) {
        const int lo = std::min(a, b);
        const int hi = std::max(a, b);
        // As lo is not above hi, these two tests bound both. Without them an ID beyond the side
        // would run into another pair's row: with side 3, (0, 4) would read the entry of (1, 1).
        if (lo < 0 || hi >= x.relSide) return -1;
        return x.relFirst[static_cast<size_t>(lo * x.relSide + hi)];
    }
    const uint64_t key = PairKey(a, b);
    const auto it = std::lower_bound(x.relSorted.begin(), x.relSorted.end(), std::make_pair(key, -1));
    return it == x.relSorted.end() || it->first != key ? -1 : it->second;
}

// ---- object descriptions ----

CObjDescription* CDBRecord::GetObjDescrPtr(int id) {
    if (m_ObjDescriptions.empty()) {
        ShowMessage(NoObjectsMessage);
        return nullptr;
    }
    // The Key Array's unmatched value may be passed straight in and gives null quietly. The
    // message above is for a record with no descriptions at all, whatever the ID.
    if (id == -1) return nullptr;
    const int i = FindObj(id);
    return i < 0 ? nullptr : &m_ObjDescriptions.Unindexed(static_cast<size_t>(i));
}

void CDBRecord::SetObjSim(int id, double value) {
    if (id == -1) return;
    const int i = FindObj(id);
    // ObjSim plays no part in the index, which is keyed by ID alone, so writing it leaves the
    // index right. When an ID occurs twice, only its first description gets the value.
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

// Reads a's neighbour list only, so the answer for (a, b) need not equal the one for (b, a).
int CDBRecord::IsNeighbor(int a, int b) const {
    if (a == -1) return 0;
    const int i = FindObj(a);
    if (i < 0) return 0;
    const auto& n = m_ObjDescriptions[static_cast<size_t>(i)].VRNeighbors;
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

// Gives 1 when the pair's first description is stored as (b, a). A 0 means either stored as asked
// or not stored, so a caller who must tell these apart has to look the pair up first.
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

// Writes to the pair's first description in either order; a pair that is not stored is passed over
// silently, as in the two setters below.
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

// Clears the record's total and every pair's value. GetRelSim counts only values above 0, so
// topology then drops out of its average until it is set again.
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
    // Every description of the pair in list order (the result browser asks
    // for one pair at a time).
    for (const CRelDescription& d : m_RelDescriptions) {
        if (!((d.ID0 == a && d.ID1 == b) || (d.ID0 == b && d.ID1 == a))) continue;
        double sum = 0.0;
        double weights = 0.0;
        // A value of 0 counts as not computed, and its weight is left out too. With weights 0.5,
        // 0.3 and 0.25 and values 0.8, 0 and 0.5 the result is (0.4 + 0.125) / 0.75 = 0.7.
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
        // A description with nothing to average does not end the search: a later one of the same
        // pair may still supply the value. This also keeps the division away from a zero weight.
        if (weights > 0.0) return sum / weights;
    }
    return 0.0;
}

// ---- other ----

std::string CDBRecord::GetDisplayName() const {
    // An annotation of exactly one blank counts as none, so the file name is shown instead of an
    // empty-looking entry.
    if (m_Annotation.empty() || m_Annotation == " ") return m_FileName;
    return m_Annotation;
}
