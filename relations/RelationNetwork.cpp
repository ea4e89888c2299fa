// The relation network of the document: making and finding relations, the
// typed lists (closeness, temporal sequence, the active list) and the lists
// of relations each object keeps, the bulk computation of the relations'
// values, the activity of objects and relations, browsing, and the ranking
// of the objects. The Voronoi list is in Voronoi.cpp.
//
// The lists keep the order the operations give them; where an operation
// asks "is it there already", a set of what was put in answers instead of a
// walk over the list, which changes nothing but the time taken.
#include "relations/RelationNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "settings/QuerySettings.h"
#include "geometry/ConvexHull.h"
#include "geometry/Geometry.h"
#include "geometry/PointList.h"
#include "platform/Messages.h"
#include "platform/OrderedWork.h"
#include "recognition/Sketch.h"
#include "recognition/SketchObject.h"
#include "relations/ObjectRelations.h"
#include "relations/PairGeometry.h"
#include "relations/Relation.h"
#include "relations/RelationMetric.h"
#include "relations/RelationViews.h"
#include "settings/Settings.h"

namespace {

const char* const CreateNullObjectText =
    "Error in CPendrixDoc::CreateRelation()\nNULL Ptr for an Object detected, Could not create relation";
const char* const CreateFailedText = "Error in CPendrixDoc::CreateRelation()\nCould not create relation";

// Fewer relations or list nodes than this are freed at once: a thread of
// their own would cost more.
constexpr size_t FreeOnAThread = 256;

// kind 0 takes exactly two objects, kind 1 more than two.
bool FitsKind(size_t count, int kind) {
    return (kind == RelationBinary && count == 2) || (kind == RelationMultiple && count > 2);
}

bool HasNull(std::span<CSObject* const> objects) {
    return std::any_of(objects.begin(), objects.end(), [](const CSObject* o) { return o == nullptr; });
}

std::unique_ptr<CSRelation> MakeRelation(std::span<CSObject* const> objects, int kind) {
    if (kind == RelationBinary) {
        auto pair = std::make_unique<CSBinRelation>();
        pair->m_pObjA = objects[0];
        pair->m_pObjB = objects[1];
        return pair;
    }
    auto group = std::make_unique<CSMultiRelation>();
    for (CSObject* o : objects)
        group->m_Members.push_back({o, 0, 0});
    return group;
}

// Calls f on every object of the relation: A and B, or every member.
template <class F> void ForEachObjectOf(CSRelation* relation, F&& f) {
    if (!relation) return;
    if (relation->m_RelationKind == RelationBinary) {
        auto* pair = static_cast<CSBinRelation*>(relation);
        f(pair->m_pObjA);
        f(pair->m_pObjB);
    } else if (relation->m_RelationKind == RelationMultiple) {
        for (const RelationMember& m : static_cast<CSMultiRelation*>(relation)->m_Members)
            f(m.pObject);
    }
}

CSBinRelation* AsBinary(CSRelation* relation) {
    return relation && relation->m_RelationKind == RelationBinary ? static_cast<CSBinRelation*>(relation)
                                                                  : nullptr;
}

bool Joins(const CSBinRelation* r, const CSObject* a, const CSObject* b) {
    return (r->m_pObjA == a && r->m_pObjB == b) || (r->m_pObjA == b && r->m_pObjB == a);
}

// The centre of a rectangle: each coordinate the integer mean of its edges.
CPoint Centre(const CRect& r) {
    return CPoint(static_cast<int32_t>((int64_t{r.left} + r.right) / 2),
                  static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2));
}

// The centre of an object's rectangle and its area, as the close test reads
// them, each found the first time an object of the sketch is asked for and
// kept in a small table: a walk over all pairs then reads the table instead
// of the objects, which the relations it walks push out of the caches. An
// object not of the sketch is measured at each use.
class CCloseMeasures {
public:
    struct Measures {
        CPoint centre;
        double area = 0.0;
    };

    explicit CCloseMeasures(const SketchObjectList& objects) {
        size_t slots = 16;
        while (slots < 2 * objects.size())
            slots *= 2;
        m_Mask = slots - 1;
        m_Slots.resize(slots);
        for (const auto& o : objects) {
            Slot& slot = m_Slots[Probe(o.get())];
            slot.object = o.get();
        }
    }

    Measures Of(CSObject* object) {
        Slot& slot = m_Slots[Probe(object)];
        if (slot.object != object) return {Centre(object->m_Rect), object->GetArea()};
        if (!slot.measured) {
            slot.measures = {Centre(object->m_Rect), object->GetArea()};
            slot.measured = true;
        }
        return slot.measures;
    }

private:
    struct Slot {
        const CSObject* object = nullptr;
        bool measured = false;
        Measures measures;
    };
    // The object's slot, or the empty one where it would go.
    size_t Probe(const CSObject* object) const {
        size_t at = static_cast<size_t>((reinterpret_cast<uintptr_t>(object) >> 4) * 0x9E3779B97F4A7C15ull) & m_Mask;
        while (m_Slots[at].object && m_Slots[at].object != object)
            at = (at + 1) & m_Mask;
        return at;
    }
    std::vector<Slot> m_Slots;
    size_t m_Mask = 0;
};

// One value per object, ordered highest first; equal values keep their
// order, as the score lists are sorted.
struct Ranked {
    CSObject* object;
    double value;
};

void SortHighestFirst(std::vector<Ranked>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Ranked& a, const Ranked& b) { return a.value > b.value; });
}

} // namespace

// ---- the index ----

int GetRelationListIndex(unsigned type) {
    switch (type) {
    case ListActive:
        return SlotActive;
    case ListVoronoi:
        return SlotVoronoi;
    case ListClose:
        return SlotClose;
    case ListTemporal:
        return SlotTemporal;
    case ListAll:
        return SlotOther;
    default:
        return SlotVoronoi;
    }
}

uint32_t CRelationIndex::SerialOf(const CSObject* o) const {
    auto it = m_Serials.find(o);
    return it == m_Serials.end() ? NoSerial : it->second;
}

uint32_t CRelationIndex::Serial(const CSObject* o) {
    const auto [it, added] = m_Serials.try_emplace(o, static_cast<uint32_t>(m_Serials.size()));
    if (added) m_Pairs.resize(Slot(it->second, it->second) + 1, nullptr);
    return it->second;
}

void CRelationIndex::Reserve(size_t objects) {
    m_Serials.reserve(objects);
    m_Pairs.reserve(objects * (objects + 1) / 2);
}

void CRelationIndex::Clear() {
    m_Serials.clear();
    m_Pairs.clear();
    m_Multiples.clear();
    m_Count = 0;
    m_Last = nullptr;
    m_Duplicates = false;
}

void CRelationIndex::ClearInto(SerialMap& serials) {
    m_Serials.swap(serials);
    Clear();
}

void CRelationIndex::Add(CSRelation* relation) {
    if (relation && relation->m_RelationKind == RelationBinary) {
        auto* pair = static_cast<CSBinRelation*>(relation);
        const uint32_t s = Serial(pair->m_pObjA);
        AddPair(pair, s, Serial(pair->m_pObjB));
        return;
    }
    ++m_Count;
    m_Last = relation;
    if (relation && relation->m_RelationKind == RelationMultiple)
        m_Multiples.push_back(static_cast<CSMultiRelation*>(relation));
}

void CRelationIndex::AddPair(CSBinRelation* pair, uint32_t s, uint32_t t) {
    AddedPairs(1, pair, !FilePair(pair, s, t));
}

bool CRelationIndex::FilePair(CSBinRelation* pair, uint32_t s, uint32_t t) {
    CSBinRelation*& slot = m_Pairs[Slot(s, t)];
    if (slot) return false;
    slot = pair;
    return true;
}

void CRelationIndex::AddedPairs(size_t count, const CSRelation* last, bool duplicates) {
    m_Count += count;
    m_Last = last;
    if (duplicates) m_Duplicates = true;
}

CSBinRelation* CRelationIndex::FindPair(const CSObject* a, const CSObject* b) const {
    const uint32_t s = SerialOf(a);
    if (s == NoSerial) return nullptr;
    const uint32_t t = a == b ? s : SerialOf(b);
    if (t == NoSerial) return nullptr;
    return m_Pairs[Slot(s, t)];
}

// ---- the network ----

CRelationNetwork::CRelationNetwork(CSketch& sketch, const CQuerySettings& query, IRelationNetworkHost& host)
    : m_Sketch(sketch), m_ObjectList(sketch.Objects()), m_Query(query), m_Host(host) {}

CRelationNetwork::~CRelationNetwork() {
    FinishFreeing();
}

void CRelationNetwork::SetMeanSizes(double regionArea, double lineLength) {
    m_MeanRegionArea = regionArea;
    m_MeanLineLength = lineLength;
}

void CRelationNetwork::ForgetObject(const CSObject* object) {
    for (MeshEdge& e : m_MeshEdges) {
        if (e.object1 == object) {
            e.object1 = nullptr;
            e.element1 = nullptr;
        }
        if (e.object2 == object) {
            e.object2 = nullptr;
            e.element2 = nullptr;
        }
    }
}

const CRelationIndex& CRelationNetwork::RelationIndex() const {
    const CSRelation* last = m_RelationList.empty() ? nullptr : m_RelationList.back();
    if (m_RelationIndex.Count() != m_RelationList.size() || m_RelationIndex.Last() != last) {
        m_RelationIndex.Clear();
        for (CSRelation* r : m_RelationList)
            m_RelationIndex.Add(r);
    }
    return m_RelationIndex;
}

// ---- creating and finding relations ----

CSRelation* CRelationNetwork::AddRelation(std::unique_ptr<CSRelation> relation) {
    if (!relation) return nullptr;
    CSRelation* raw = relation.get();
    // The index follows when it was up to date; otherwise it is rebuilt at
    // its next use anyway.
    const bool inStep = m_RelationIndex.Count() == m_RelationList.size() &&
                        m_RelationIndex.Last() == (m_RelationList.empty() ? nullptr : m_RelationList.back());
    m_OwnedRelations.push_back(std::move(relation));
    m_RelationList.push_back(raw);
    if (inStep) m_RelationIndex.Add(raw);
    return raw;
}

CSRelation* CRelationNetwork::CreateRelation(std::span<CSObject* const> objects, int kind) {
    if (objects.size() < 2 || !FitsKind(objects.size(), kind)) return nullptr;
    if (HasNull(objects)) {
        ShowMessage(CreateNullObjectText);
        return nullptr;
    }
    if (RelationExists(objects)) return nullptr;
    std::unique_ptr<CSRelation> made;
    try {
        made = MakeRelation(objects, kind);
    } catch (const std::bad_alloc&) {
        ShowMessage(CreateFailedText);
        return nullptr;
    }
    CSRelation* relation = made.get();
    for (CSObject* o : objects) {
        o->m_Active = 1;
        // A new relation is in no object's list yet: only an object named
        // twice would meet it there, as the last entry.
        if (o->m_Relations.empty() || o->m_Relations.back() != relation) o->m_Relations.push_back(relation);
    }
    AddRelation(std::move(made));
    return relation;
}

CSRelation* CRelationNetwork::RelationExists(std::span<CSObject* const> objects) {
    if (objects.size() < 2) {
        ShowMessage("Error in CPendrixDoc::RelationExists()\nNot enough objects!");
        return nullptr;
    }
    if (objects.size() == 2) return FindRelation(objects[0], objects[1]);
    for (CSMultiRelation* group : RelationIndex().Multiples()) {
        if (group->m_Members.size() != objects.size()) continue;
        const bool all =
            std::all_of(group->m_Members.begin(), group->m_Members.end(), [&](const RelationMember& m) {
                return std::find(objects.begin(), objects.end(), m.pObject) != objects.end();
            });
        if (all) return group;
    }
    return nullptr;
}

CSRelation* CRelationNetwork::CreateGroupRelation(std::span<CSObject* const> objects, int kind) {
    if (objects.size() < 2 || !FitsKind(objects.size(), kind)) return nullptr;
    if (HasNull(objects)) {
        ShowMessage(CreateNullObjectText);
        return nullptr;
    }
    CSRelation* relation = RelationExists(objects);
    if (!relation) {
        try {
            relation = AddRelation(MakeRelation(objects, kind));
        } catch (const std::bad_alloc&) {
            ShowMessage(CreateFailedText);
            return nullptr;
        }
    }
    if (CSBinRelation* pair = AsBinary(relation)) {
        pair->m_pObjA = objects[0];
        pair->m_pObjB = objects[1];
    }
    for (CSObject* o : objects) {
        o->m_Active = 1;
        AddRelationRef(*o, relation);
    }
    RelationList& active = m_RelationLists[SlotActive];
    if (std::find(active.begin(), active.end(), relation) == active.end()) active.push_back(relation);
    return relation;
}

CSBinRelation* CRelationNetwork::FindRelation(const CSObject* a, const CSObject* b) const {
    CSBinRelation* found = RelationIndex().FindPair(a, b);
    if (!found || Joins(found, a, b)) return found;
    // A relation that lost its objects since it was filed: the list itself
    // answers.
    for (CSRelation* r : m_RelationList)
        if (CSBinRelation* pair = AsBinary(r); pair && Joins(pair, a, b)) return pair;
    return nullptr;
}

CSBinRelation* CRelationNetwork::FindObjectRelation(CSObject* a, CSObject* b) const {
    if (CSBinRelation* listed = FindListedRelation(*a, b)) return listed;
    return b && KeepsRelationsOf(a) ? FindRelation(a, b) : nullptr;
}

bool CRelationNetwork::KeepsRelationsOf(const CSObject* object) const {
    return object->m_pSketch && object->m_pSketch == &m_Sketch;
}

void CRelationNetwork::RemoveRelation(CSRelation* relation) {
    RelationList& active = m_RelationLists[SlotActive];
    if (active.empty()) return;
    ForEachObjectOf(relation, [relation](CSObject* o) {
        if (o) RemoveRelationRef(*o, relation);
    });
    active.remove(relation);
}

RelationList* CRelationNetwork::GetRelationList(unsigned type) {
    switch (type) {
    case ListAll:
        return &m_RelationList;
    case ListVoronoi:
    case ListClose:
    case ListTemporal:
    case ListActive:
        return &m_RelationLists[GetRelationListIndex(type)];
    default:
        return nullptr;
    }
}

int CRelationNetwork::IsRelationListEmpty(unsigned type) {
    const RelationList* list = GetRelationList(type);
    return list && list->empty() ? 1 : 0;
}

void CRelationNetwork::ClearRelations() {
    FinishFreeing();
    if (m_RelationList.empty()) {
        // Objects never keep a relation the document does not hold.
        for (const auto& o : m_ObjectList) {
            o->m_Relations.clear();
            o->m_RelatedObjects.clear();
        }
        return;
    }
    // Everything that names a relation is emptied here and now; the
    // relations and the nodes of those lists are freed afterwards, many of
    // them on a thread of their own.
    const size_t count = m_RelationList.size();
    auto cleared = std::make_unique<ClearedRelations>();
    cleared->lists.reserve(m_ObjectList.size() + m_RelationLists.size() + 1);
    cleared->objectLists.reserve(m_ObjectList.size());
    for (const auto& o : m_ObjectList) {
        cleared->lists.push_back(std::move(o->m_Relations));
        o->m_Relations.clear();
        cleared->objectLists.push_back(std::move(o->m_RelatedObjects));
        o->m_RelatedObjects.clear();
    }
    cleared->lists.push_back(std::move(m_RelationList));
    m_RelationList.clear();
    for (RelationList& list : m_RelationLists) {
        cleared->lists.push_back(std::move(list));
        list.clear();
    }
    cleared->meshEdges = std::move(m_MeshEdges);
    m_MeshEdges.clear();
    m_RelationIndex.ClearInto(cleared->serials);
    cleared->owned = std::move(m_OwnedRelations);
    m_OwnedRelations.clear();
    m_PairBlocks.MoveRelationsTo(cleared->blocks);
    FreeApart(std::move(cleared), count);
}

void CRelationNetwork::FreeAll(ClearedRelations& cleared) {
    cleared.lists.clear();
    cleared.objectLists.clear();
    cleared.meshEdges.clear();
    cleared.owned.clear();
    cleared.blocks.Clear();
    cleared.serials.clear();
}

void CRelationNetwork::FreeApart(std::unique_ptr<ClearedRelations> cleared, size_t count) {
    m_pCleared = std::move(cleared);
    if (count < FreeOnAThread) {
        FinishFreeing();
        return;
    }
    if (m_FreeingHolds == 0) StartHeldFreeing();
}

void CRelationNetwork::StartHeldFreeing() {
    if (!FreeingIsHeld()) return;
    ClearedRelations* freeing = m_pCleared.get();
    try {
        m_Freeing = std::thread([freeing] { FreeAll(*freeing); });
    } catch (const std::system_error&) {
        // No thread to be had: at once.
        FinishFreeing();
    }
}

void CRelationNetwork::FinishFreeing() {
    const bool held = FreeingIsHeld();
    if (m_Freeing.joinable()) m_Freeing.join();
    if (!m_pCleared) return;
    if (held) FreeAll(*m_pCleared);
    m_PairBlocks.KeepSpareOf(m_pCleared->blocks);
    m_pCleared.reset();
}

void CRelationNetwork::CollectObjectPairs(ObjectLists lists) {
    FinishFreeing();
    if (m_Sketch.NoObjectHasRegions() && m_Sketch.NoObjectHasLines()) return;
    std::vector<CSObject*> candidates;
    for (const auto& o : m_ObjectList)
        if (o->m_Type == ObjRegion || o->m_Type == ObjLine) candidates.push_back(o.get());
    // What CreateRelation does for each pair, the relations made a block at
    // a time. Pairs of different objects differ from each other, so only a
    // relation made before can make one exist already.
    const bool fresh = m_RelationList.empty();
    const bool listInObjects =
        lists == ObjectLists::Filled || !fresh ||
        !std::all_of(candidates.begin(), candidates.end(), [this](const CSObject* o) { return KeepsRelationsOf(o); });
    auto exists = [&](size_t i, size_t j) { return !fresh && FindRelation(candidates[i], candidates[j]); };
    size_t missing = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
        for (size_t j = i + 1; j < candidates.size(); ++j)
            if (!exists(i, j)) ++missing;
    if (missing == 0) return;
    const CSRelation* last = m_RelationList.empty() ? nullptr : m_RelationList.back();
    const bool inStep = m_RelationIndex.Count() == m_RelationList.size() && m_RelationIndex.Last() == last;
    std::vector<uint32_t> serials(candidates.size());
    if (inStep) {
        if (fresh) m_RelationIndex.Reserve(candidates.size());
        for (size_t i = 0; i < candidates.size(); ++i)
            serials[i] = m_RelationIndex.Serial(candidates[i]);
    }
    // Many relations are made in one block of memory of its own, else (or
    // when that cannot be had) a block at a time from the heap.
    constexpr size_t BlockSize = 64; // about 40 KB
    CSBinRelation* block = nullptr;
    size_t next = 0, size = 0;
    // The making is bound by memory (the system clears the block's pages,
    // the lists' nodes are allocated): a few threads do it as fast as many,
    // and on a busy machine more threads only add waiting for them. Below
    // some tens of thousands of pairs, starting them costs more than they
    // save.
    constexpr unsigned MostThreads = 4;
    constexpr size_t PairsWorthThreads = 32768;
    const unsigned asked = static_cast<unsigned>(std::max(GetSettings().m_RelationThreads, 0));
    const unsigned threads =
        missing < PairsWorthThreads ? 1 : asked == 0 ? MostThreads : std::min(asked, MostThreads);
    if (CPairStore::IsLarge(missing) && (block = m_PairBlocks.Make(missing, threads))) size = missing;
    if (fresh && size == missing && LinkPairsSideBySide(candidates, block, inStep ? &serials : nullptr, threads, listInObjects))
        return;
    for (size_t i = 0; i < candidates.size(); ++i)
        for (size_t j = i + 1; j < candidates.size(); ++j) {
            if (exists(i, j)) continue;
            if (next == size) {
                block = m_PairBlocks.Make(std::min(BlockSize, missing));
                if (!block) {
                    ShowMessage(CreateFailedText);
                    continue;
                }
                size = std::min(BlockSize, missing);
                next = 0;
            }
            CSBinRelation* pair = &block[next++];
            --missing;
            pair->m_pObjA = candidates[i];
            pair->m_pObjB = candidates[j];
            for (CSObject* o : {candidates[i], candidates[j]}) {
                o->m_Active = 1;
                if (listInObjects) o->m_Relations.push_back(pair);
            }
            m_RelationList.push_back(pair);
            if (inStep) m_RelationIndex.AddPair(pair, serials[i], serials[j]);
        }
}

bool CRelationNetwork::LinkPairsSideBySide(const std::vector<CSObject*>& candidates, CSBinRelation* block,
                                           const std::vector<uint32_t>* serials, unsigned asked,
                                           bool listInObjects) {
    const size_t n = candidates.size();
    const size_t count = n * (n - 1) / 2;
    // Where the loop on one thread puts the pair (i, j), i < j.
    auto at = [n](size_t i, size_t j) { return i * (2 * n - i - 1) / 2 + (j - i - 1); };
    // A piece for each object: its row of pairs (i, j > i) and the list of
    // its relations; then pieces of the network's list.
    constexpr size_t PerPiece = 8192;
    const size_t listPieces = (count + PerPiece - 1) / PerPiece;
    const unsigned threads = OrderedWorkThreads(asked, n + listPieces);
    if (threads <= 1) return false;
    std::vector<RelationList> objectLists(listInObjects ? n : 0);
    std::vector<RelationList> listPieceNodes(listPieces);
    try {
        RunInOrder(
            n + listPieces, threads,
            [&](size_t piece) {
                if (piece < n) {
                    const size_t k = piece;
                    for (size_t j = k + 1; j < n; ++j) {
                        CSBinRelation& pair = block[at(k, j)];
                        pair.m_pObjA = candidates[k];
                        pair.m_pObjB = candidates[j];
                    }
                    if (!listInObjects) return;
                    RelationList& list = objectLists[k];
                    for (size_t i = 0; i < k; ++i)
                        list.push_back(&block[at(i, k)]);
                    for (size_t j = k + 1; j < n; ++j)
                        list.push_back(&block[at(k, j)]);
                    return;
                }
                const size_t first = (piece - n) * PerPiece;
                RelationList& list = listPieceNodes[piece - n];
                for (size_t p = first, end = std::min(count, first + PerPiece); p < end; ++p)
                    list.push_back(&block[p]);
            },
            [](size_t) {});
    } catch (const std::bad_alloc&) {
        // The loop on one thread makes them (it sets the objects again).
        return false;
    }
    for (size_t k = 0; k < n; ++k) {
        candidates[k]->m_Active = 1;
        if (listInObjects) candidates[k]->m_Relations.splice(candidates[k]->m_Relations.end(), objectLists[k]);
    }
    for (RelationList& nodes : listPieceNodes)
        m_RelationList.splice(m_RelationList.end(), nodes);
    if (!serials) return true;
    // Each pair in a slot of its own.
    std::vector<char> taken(n, 0);
    RunInOrder(
        n, threads,
        [&](size_t i) {
            for (size_t j = i + 1; j < n; ++j)
                if (!m_RelationIndex.FilePair(&block[at(i, j)], (*serials)[i], (*serials)[j])) taken[i] = 1;
        },
        [](size_t) {});
    m_RelationIndex.AddedPairs(count, &block[count - 1],
                               std::find(taken.begin(), taken.end(), 1) != taken.end());
    return true;
}

// ---- the typed lists ----

void CRelationNetwork::FilterCloseRelations() {
    if (m_RelationList.empty()) return;
    RelationList& close = m_RelationLists[SlotClose];
    close.clear();
    const double factor = GetSettings().m_RelationDistFact;
    CCloseMeasures measures(m_ObjectList);
    // The walk waits on memory for each relation's kind and objects: they
    // are asked for some relations ahead.
    constexpr int Ahead = 16;
    auto ahead = m_RelationList.rbegin();
    for (int k = 0; k < Ahead && ahead != m_RelationList.rend(); ++k)
        ++ahead;
    for (auto it = m_RelationList.rbegin(); it != m_RelationList.rend(); ++it) {
        if (ahead != m_RelationList.rend()) {
            if (const CSRelation* later = *ahead) {
                __builtin_prefetch(&later->m_RelationKind);
                __builtin_prefetch(&static_cast<const CSBinRelation*>(later)->m_pObjB);
            }
            ++ahead;
        }
        CSBinRelation* pair = AsBinary(*it);
        if (!pair || !pair->m_pObjA || !pair->m_pObjB) continue;
        const CCloseMeasures::Measures a = measures.Of(pair->m_pObjA);
        const CCloseMeasures::Measures b = measures.Of(pair->m_pObjB);
        const double distance = GetDistance(a.centre, b.centre);
        if (distance < factor * std::sqrt(a.area + b.area)) close.push_back(pair);
    }
}

void CRelationNetwork::BuildTemporalList() {
    if (m_ObjectList.empty()) return;
    RelationList& temporal = m_RelationLists[SlotTemporal];
    temporal.clear();
    struct TimeEntry {
        CSObject* object;
        double seconds;
    };
    std::vector<TimeEntry> entries;
    if (m_Query.m_TimeConstraintLevel == 1) {
        for (const auto& o : m_ObjectList)
            entries.push_back({o.get(), o->m_StartTime.GetSeconds()});
    } else {
        for (const auto& o : m_ObjectList)
            for (const StrokePtr& s : o->m_StrokeList)
                entries.push_back({o.get(), s->m_StartTime.GetSeconds()});
    }
    // Earliest first; strokes or objects of the same time in entry order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TimeEntry& x, const TimeEntry& y) { return x.seconds < y.seconds; });
    std::unordered_set<const CSRelation*> listed;
    for (size_t k = 1; k < entries.size(); ++k) {
        CSObject* a = entries[k - 1].object;
        CSObject* b = entries[k].object;
        if (!a || !b || a == b) continue;
        // Objects without a relation (text, points) link nothing.
        CSBinRelation* pair = FindRelation(a, b);
        if (pair && listed.insert(pair).second) temporal.push_back(pair);
    }
}

int CRelationNetwork::BuildActiveRelationList() {
    RelationList& active = m_RelationLists[SlotActive];
    active.clear();
    const int method = m_Query.m_RLMethod;
    if (method != 0) {
        std::unordered_set<const CSRelation*> present;
        const RelationList& voronoi = m_RelationLists[SlotVoronoi];
        if ((method & ListVoronoi) && !voronoi.empty()) {
            active.insert(active.end(), voronoi.begin(), voronoi.end());
            present.insert(voronoi.begin(), voronoi.end());
        }
        auto addMissing = [&](const RelationList& from) {
            for (CSRelation* r : from)
                if (present.insert(r).second) active.push_back(r);
        };
        if (method & ListClose) addMissing(m_RelationLists[SlotClose]);
        if (method & ListTemporal) addMissing(m_RelationLists[SlotTemporal]);
    } else {
        active.insert(active.end(), m_RelationList.begin(), m_RelationList.end());
    }
    active.remove(nullptr);
    std::unordered_set<const CSRelation*> seen;
    active.remove_if([&seen](const CSRelation* r) { return !seen.insert(r).second; });
    return UpdateObjRelList();
}

int CRelationNetwork::UpdateObjRelList() {
    // The objects' lists emptied; when they held many relations (all of
    // them, as CollectObjectPairs leaves them), their nodes are freed on a
    // thread of their own.
    size_t listed = 0;
    for (const auto& o : m_ObjectList)
        listed += o->m_Relations.size();
    if (listed >= FreeOnAThread) {
        FinishFreeing();
        auto cleared = std::make_unique<ClearedRelations>();
        cleared->lists.reserve(m_ObjectList.size());
        for (const auto& o : m_ObjectList) {
            cleared->lists.push_back(std::move(o->m_Relations));
            o->m_Relations.clear();
        }
        FreeApart(std::move(cleared), listed);
    }
    for (const auto& o : m_ObjectList)
        o->m_Relations.clear();
    if (m_RelationList.empty()) return 0;
    const RelationList& source = m_Query.m_RLMethod != 0 ? m_RelationLists[SlotActive] : m_RelationList;
    if (source.empty()) return 0;
    // AddRelationRef adds a relation an object does not list yet. Where no
    // relation is listed twice, a relation reaches an object of the sketch
    // (its list emptied above) a second time only from the same relation,
    // right after it was added: the object's last entry tells. Other
    // objects, and a source with a relation twice, look through the list.
    std::vector<const CSRelation*> order;
    order.reserve(source.size());
    for (const CSRelation* r : source)
        if (r) order.push_back(r);
    std::sort(order.begin(), order.end());
    const bool once = std::adjacent_find(order.begin(), order.end()) == order.end();
    std::vector<const CSObject*> emptied;
    emptied.reserve(m_ObjectList.size());
    for (const auto& o : m_ObjectList)
        emptied.push_back(o.get());
    std::sort(emptied.begin(), emptied.end());
    auto add = [&](CSObject* o, CSRelation* r) {
        if (!once || !std::binary_search(emptied.begin(), emptied.end(), o)) {
            AddRelationRef(*o, r);
            return;
        }
        if (o->m_Relations.empty() || o->m_Relations.back() != r) o->m_Relations.push_back(r);
    };
    int added = 0;
    for (CSRelation* r : source) {
        if (!r) {
            ShowMessage("Error in UpdateObjRelList, NULL Ptr detected");
            continue;
        }
        ForEachObjectOf(r, [&](CSObject* o) {
            if (o) add(o, r);
        });
        ++added;
    }
    return added;
}

void CRelationNetwork::RebuildRelationLists() {
    for (RelationList& list : m_RelationLists)
        list.clear();
    GetVoronoiNeighbors(this);
    FilterCloseRelations();
    BuildTemporalList();
}

void CRelationNetwork::RefreshRelations() {
    for (RelationList& list : m_RelationLists)
        list.clear();
    const int method = m_Query.m_RLMethod;
    if (method & ListClose) FilterCloseRelations();
    if (method & ListVoronoi) GetVoronoiNeighbors(this);
    if (method & ListTemporal) BuildTemporalList();
    BuildActiveRelationList();
    ClearFormalView();
    RefreshFormalView();
    if (IRelationViews* v = GetActiveView()) v->RelationsChanged();
}

// ---- hull and intersections ----

void CRelationNetwork::ClearConvexHull() {
    m_HullPoints.clear();
    m_HullCount = 0;
}

PPointList* CRelationNetwork::ComputeConvexHull() {
    ClearConvexHull();
    if (m_ObjectList.empty()) return nullptr;
    // The points GetAllPoints gives, in that order, in one array: the
    // regions of a region object, the kernels of a line object.
    std::vector<CPoint> points;
    auto take = [&points](const CSElement& e) {
        for (const PPoint& p : e.m_PointList)
            points.push_back(p.Pt());
    };
    for (const auto& o : m_ObjectList) {
        if (!o->m_Active) continue;
        if (o->m_Type == ObjRegion) {
            for (const CSRegion& r : o->m_Regions)
                take(r);
        } else if (o->m_Type == ObjLine) {
            for (const CSLine& k : o->m_Kernels)
                take(k);
        }
    }
    if (points.size() > 3 || (points.size() == 3 && points.front() != points.back())) {
        std::vector<CPoint> hull;
        ConvexHullOfPoints(points, hull);
        for (const CPoint& h : hull) {
            PPoint p;
            p.X = h.x;
            p.Y = h.y;
            p.PenSize = 0;
            m_HullPoints.push_back(p);
        }
    } else if (points.size() > 2) {
        PPointList few;
        for (const auto& o : m_ObjectList)
            if (o->m_Active) o->GetAllPoints(few);
        ::ComputeConvexHull(few, m_HullPoints);
    }
    m_HullCount = static_cast<int>(m_HullPoints.size());
    return &m_HullPoints;
}

namespace {

// An object's elements as CSObject::InsertIntersectionsWith takes them (the
// regions of a region object, the kernels of a line object), each with its
// bounding rectangle, and the rectangle around them all; each rectangle
// normalized, as IsRectIntersect takes them.
struct ElementBoxes {
    std::vector<std::pair<CSElement*, CRect>> elements;
    CRect all;
};

// IsRectIntersect of two normalized rectangles: their common part is not
// empty.
bool Meet(const CRect& a, const CRect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

ElementBoxes BoxesOf(CSObject& o) {
    ElementBoxes boxes;
    auto take = [&boxes](CSElement& e) {
        const CRect r = e.GetBoundingRect();
        if (boxes.elements.empty())
            boxes.all = r;
        else
            boxes.all.Cover(r);
        boxes.elements.emplace_back(&e, r.NormalizedCopy());
    };
    if (!o.HasElements()) return boxes;
    if (o.m_Type == ObjRegion)
        for (CSRegion& r : o.m_Regions)
            take(r);
    else
        for (CSLine& k : o.m_Kernels)
            take(k);
    boxes.all.NormalizeRect();
    return boxes;
}

} // namespace

void CRelationNetwork::InsertAllIntersections() {
    for (const auto& o : m_ObjectList)
        o->InsertKernelIntersections();
    // Every object with every later one, as InsertIntersectionsWith pairs
    // their elements; an element pair whose rectangles do not meet inserts
    // nothing, so it is passed over here. A crossing lies on both edges it
    // is inserted into, within their rectangles: the rectangles taken first
    // stay the elements' rectangles throughout.
    std::vector<ElementBoxes> boxes;
    boxes.reserve(m_ObjectList.size());
    // The rectangles around the objects with elements, side by side, for
    // the walk over every pair.
    std::vector<size_t> withElements;
    std::vector<CRect> around;
    for (const auto& o : m_ObjectList) {
        boxes.push_back(BoxesOf(*o));
        if (boxes.back().elements.empty()) continue;
        withElements.push_back(boxes.size() - 1);
        around.push_back(boxes.back().all);
    }
    for (size_t m = 0; m < withElements.size(); ++m) {
        const ElementBoxes& mine = boxes[withElements[m]];
        for (size_t t = m + 1; t < withElements.size(); ++t) {
            if (!Meet(around[m], around[t])) continue;
            const ElementBoxes& theirs = boxes[withElements[t]];
            for (const auto& [e, r] : mine.elements) {
                if (!Meet(r, theirs.all)) continue;
                for (const auto& [f, q] : theirs.elements)
                    if (Meet(r, q)) e->InsertIntersections(f);
            }
        }
    }
    for (const auto& o : m_ObjectList) {
        o->RecalcArea();
        o->RecalcLength();
    }
}

// ---- bulk computation ----

namespace {

// The measures an element caches; false when one of them would be found
// again at its next use (it has no points).
template <class Element> bool SettleElement(Element& e) {
    if (e.m_PointList.empty()) return false;
    e.GetBoundingRect();
    e.GetLength();
    if constexpr (std::is_same_v<Element, CSRegion>) {
        e.GetOrientation();
        e.GetArea();
    }
    return true;
}

template <class Element> bool SettleElements(std::list<Element>& elements) {
    bool settled = true;
    for (Element& e : elements)
        settled = SettleElement(e) && settled;
    return settled;
}

} // namespace

namespace {

// An object the values of a pair on several threads are found for.
bool Measured(const CSObject* o) {
    return o && (o->m_Type == ObjRegion || o->m_Type == ObjLine);
}

} // namespace

bool CRelationNetwork::SettleForPairs(std::vector<CSObject*>& objects) {
    objects.clear();
    for (const auto& o : m_ObjectList)
        if (Measured(o.get())) objects.push_back(o.get());
    bool settled = true;
    for (CSObject* o : objects) {
        if (o->m_Type == ObjLine) o->GetLineRegions();
        settled = SettleElements(o->m_Regions) && settled;
        settled = SettleElements(o->m_BufferRegions) && settled;
        settled = SettleElements(o->m_Kernels) && settled;
        settled = SettleElements(o->m_OutlineLines) && settled;
        o->GetRegionRect();
        o->GetOutlineRect();
        o->GetKernelRect();
        // An empty hull, a zero area or length is looked for again at each use.
        if (HullWithoutMessage(*o) && o->GetConvexHull().m_PointList.empty()) settled = false;
        if (o->GetArea() == 0.0 || o->GetTotalLength() == 0.0 || o->GetDescrLength() == 0.0) settled = false;
    }
    return settled;
}

template <class F, class S>
bool CRelationNetwork::ForEachBinaryRelation(F&& compute, S&& settle, size_t* ready, int steps,
                                             bool threadsOnly) {
    if (m_RelationList.empty()) return true;
    const unsigned asked = static_cast<unsigned>(std::max(GetSettings().m_RelationThreads, 0));
    unsigned threads = OrderedWorkThreads(asked, m_RelationList.size());
    std::vector<CSBinRelation*> pairs;
    if (threads > 1) {
        pairs.reserve(m_RelationList.size());
        // The relations' objects are objects of the sketch; a pair with a
        // missing object (its message comes from the relation itself) or
        // one of another type is computed on one thread. Looked at as the
        // relation is listed, while it is at hand.
        bool measured = true;
        for (CSRelation* r : m_RelationList)
            if (CSBinRelation* pair = AsBinary(r)) {
                pairs.push_back(pair);
                measured = measured && Measured(pair->m_pObjA) && Measured(pair->m_pObjB);
            }
        threads = OrderedWorkThreads(asked, pairs.size());
        std::vector<CSObject*> objects;
        if (threads > 1 && measured && SettleForPairs(objects))
            settle(objects);
        else
            threads = 1;
    }
    if (threads <= 1 && threadsOnly) return false;
    m_PairThreadsUsed = threads;
    if (threads <= 1) {
        // One after the other, as the relations are listed.
        for (CSRelation* r : m_RelationList) {
            CSBinRelation* pair = AsBinary(r);
            if (!pair) continue;
            pair->GetPairType();
            compute(*pair);
            StepProgressBar();
            ++m_ProgressCounter;
        }
        return true;
    }
    struct Ready {
        size_t* ready;
        ~Ready() {
            if (ready) *ready = SIZE_MAX;
        }
    } allReady{ready};
    if (ready) *ready = 0;
    RunInOrder(
        pairs.size(), threads,
        [&](size_t k) {
            pairs[k]->GetPairType();
            compute(*pairs[k]);
        },
        [&](size_t k) {
            if (ready) *ready = k + 1;
            for (int step = 0; step < steps; ++step) {
                StepProgressBar();
                ++m_ProgressCounter;
            }
        });
    return true;
}

void CRelationNetwork::ComputeAllTopologies() {
    ForEachBinaryRelation([](CSBinRelation& r) { r.GetTopologyB(); }, [](const std::vector<CSObject*>&) {});
}

void CRelationNetwork::ComputeAllMetrics() {
    // The objects stay as they are while their relations are measured.
    CBufferBaseScope bases;
    CEdgeCacheScope edges;
    ForEachBinaryRelation([](CSBinRelation& r) { r.GetMetric(); },
                          [&](const std::vector<CSObject*>& objects) {
                              bases.Settle(objects);
                              edges.Settle(objects);
                          },
                          &m_BuffersReady);
}

void CRelationNetwork::ComputeAllDirections() {
    // The objects stay as they are while their directions are found.
    CBufferBaseScope boxes;
    ForEachBinaryRelation([](CSBinRelation& r) { r.GetDirections(); }, [&](const std::vector<CSObject*>& objects) { boxes.Settle(objects); });
}

namespace {

// The messages of a pass after the first, of pairs computed side by side:
// held until the run is over, then shown as the passes one after the
// other show them (pass by pass, each in list order).
class LaterMessages {
public:
    // f() for the pair, its messages held for the pass.
    template <class F> void Hold(int pass, const CSBinRelation& pair, F&& f) {
        std::vector<HeldMessage> messages;
        std::vector<HeldMessage>* before = HoldMessagesOnThisThread(&messages);
        try {
            f();
        } catch (...) {
            HoldMessagesOnThisThread(before);
            throw;
        }
        HoldMessagesOnThisThread(before);
        if (messages.empty()) return;
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Held.push_back({pass, &pair, std::move(messages)});
    }
    void Show(const RelationList& list) {
        if (m_Held.empty()) return;
        std::unordered_map<const CSRelation*, size_t> position;
        for (const CSRelation* r : list)
            position.emplace(r, position.size());
        std::sort(m_Held.begin(), m_Held.end(), [&](const Held& a, const Held& b) {
            if (a.pass != b.pass) return a.pass < b.pass;
            return position.at(a.pair) < position.at(b.pair);
        });
        for (const Held& h : m_Held)
            for (const HeldMessage& m : h.messages)
                ShowMessage(m.text, m.buttons);
        m_Held.clear();
    }

private:
    struct Held {
        int pass;
        const CSRelation* pair;
        std::vector<HeldMessage> messages;
    };
    std::mutex m_Mutex;
    std::vector<Held> m_Held;
};

} // namespace

void CRelationNetwork::ComputeAllValues() {
    {
        // The objects stay as they are while their relations are measured.
        CBufferBaseScope bases;
        CEdgeCacheScope edges;
        LaterMessages later;
        constexpr int Passes = 3;
        const bool done = ForEachBinaryRelation(
            [&](CSBinRelation& r) {
                r.GetTopologyB();
                later.Hold(1, r, [&r]() {
                    r.GetPairType();
                    r.GetMetric();
                });
                later.Hold(2, r, [&r]() {
                    r.GetPairType();
                    r.GetDirections();
                });
            },
            [&](const std::vector<CSObject*>& objects) {
                bases.Settle(objects);
                edges.Settle(objects);
            },
            &m_BuffersReady, Passes, true);
        if (done) {
            later.Show(m_RelationList);
            return;
        }
    }
    ComputeAllTopologies();
    ComputeAllMetrics();
    ComputeAllDirections();
}

void CRelationNetwork::UpdateAllCompleteness() {
    for (const auto& o : m_ObjectList)
        o->UpdateCompleteness();
}

// ---- activity and browsing ----

void CRelationNetwork::ActivateAllObjects() {
    for (const auto& o : m_ObjectList)
        o->m_Active = 1;
}

void CRelationNetwork::EnableObjectRelations(CSObject* object, int flag) {
    if (!object) return;
    IRelationViews* v = GetActiveView();
    for (CSRelation* r : object->m_Relations) {
        if (!r) continue;
        r->m_Enabled = flag && r->AllObjectsActive() ? 1 : 0;
        if (v) v->RelationChanged(*r);
    }
}

void CRelationNetwork::EnableActiveRelations() {
    for (CSRelation* r : m_RelationLists[SlotActive])
        if (r) r->m_Enabled = 1;
}

namespace {

bool Counts(const CSRelation* r) {
    return r && r->m_RelationKind == RelationBinary && r->m_Matched;
}

// The next counting relation after current in [begin, end), or the first of
// the list when current is not there or nothing counts after it.
template <class It> CSRelation* StepThrough(It begin, It end, CSRelation* current) {
    It first = std::find_if(begin, end, Counts);
    if (first == end) return nullptr;
    if (!current) return *first;
    It at = std::find(begin, end, current);
    if (at == end) return *first;
    It next = std::find_if(std::next(at), end, Counts);
    return next == end ? *first : *next;
}

} // namespace

CSRelation* CRelationNetwork::GetNextActiveRelation(CSRelation* current) {
    const RelationList& active = m_RelationLists[SlotActive];
    if (active.empty()) return nullptr;
    return StepThrough(active.begin(), active.end(), current);
}

CSRelation* CRelationNetwork::GetPrevActiveRelation(CSRelation* current) {
    const RelationList& active = m_RelationLists[SlotActive];
    if (active.empty()) return nullptr;
    return StepThrough(active.rbegin(), active.rend(), current);
}

// ---- ranking ----

void CRelationNetwork::RankObjects() {
    if (m_ObjectList.empty()) return;
    auto rank = [this](int type, double (CSObject::*measure)(), double& mean, int CSObject::*member) {
        std::vector<Ranked> list;
        double sum = 0.0;
        for (const auto& o : m_ObjectList) {
            if (o->m_Type != type) continue;
            const double value = (o.get()->*measure)();
            sum += value;
            list.push_back({o.get(), value});
        }
        mean = list.empty() ? 0.0 : sum / static_cast<double>(list.size());
        SortHighestFirst(list);
        int number = 1;
        for (const Ranked& r : list)
            r.object->*member = number++;
    };
    rank(ObjRegion, &CSObject::GetArea, m_MeanRegionArea, &CSObject::m_AreaRank);
    rank(ObjLine, &CSObject::GetLength, m_MeanLineLength, &CSObject::m_LengthRank);

    // Latest first, then numbered from the end: the earliest gets 1, and of
    // two equal times the later object in the list gets the smaller number.
    std::vector<Ranked> times;
    for (const auto& o : m_ObjectList)
        times.push_back({o.get(), o->m_StartTime.GetSeconds()});
    SortHighestFirst(times);
    int number = 1;
    for (auto it = times.rbegin(); it != times.rend(); ++it)
        it->object->m_TimeRank = number++;
}
