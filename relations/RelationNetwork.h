// The document's relation network: which relations exist between the sketch
// objects, and the typed lists that select the ones that matter. The
// network (CRelationNetwork) is a part of the document: it works on the
// sketch's objects and the document's query settings, and reaches the views
// through the small host interface the document implements. This header also holds the
// list types the network shares with the views and dialogs, the free entry
// point of the Voronoi neighbourhood, and the lookup index behind the
// relation list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/PPoint.h"
#include "platform/Types.h"
#include "recognition/SketchObject.h"
#include "relations/MeshEdge.h"
#include "relations/PairStore.h"

class CSObject;
class CSElement;
class CSRelation;
class CSBinRelation;
class CSMultiRelation;
class CDelaunayMesh;
class CRelationNetwork;
class CSketch;
class IRelationViews;
struct CQuerySettings;

// A list of relations that does not own them.
using RelationList = std::list<CSRelation*>;

// RelationListType: selects a relation list; the typed ones are bits of the
// document's m_RLMethod (0 there means all relations).
enum : unsigned {
    ListAll = 0,
    ListVoronoi = 1,
    ListClose = 2,
    ListTemporal = 4,
    ListActive = 128,
};

// The slots of the typed lists (CRelationNetwork::List).
enum : int { SlotActive = 0, SlotVoronoi = 1, SlotClose = 2, SlotTemporal = 3, SlotOther = 4 };

// The slot of a list type; an unknown type answers the Voronoi slot.
int GetRelationListIndex(unsigned type);

// The Voronoi neighbourhood of the document's active objects, computed from
// the constrained Delaunay mesh of their elements: fills m_MeshEdges and the
// Voronoi list; answers the number of relations in that list (0 when the
// sketch has no area to mesh).
int GetVoronoiNeighbors(CRelationNetwork* doc);

// The lookups of the relation list by their objects, so that finding the
// relation of a pair does not walk every relation. It mirrors the list it
// was fed in order: for each unordered pair of objects the first binary
// relation, and every multiple relation in list order. A relation's objects
// are set when it is made and are at most swapped afterwards, so the pair
// a relation is filed under stays its pair.
//
// Each object met gets a serial number in the order it was first filed;
// the pairs sit in a triangle of serials (t, s), s <= t, at t (t + 1) / 2 + s,
// eight bytes a pair and no allocation for each.
class CRelationIndex {
public:
    using SerialMap = std::unordered_map<const CSObject*, uint32_t>;
    void Clear();
    // Clear, the objects' serials handed over to serials (which must be
    // empty) to be freed where the caller likes.
    void ClearInto(SerialMap& serials);
    // Room for the pairs of n objects without growing.
    void Reserve(size_t objects);
    void Add(CSRelation* relation);
    // Add for a binary relation whose objects have the serials s and t
    // (Serial).
    void AddPair(CSBinRelation* pair, uint32_t s, uint32_t t);
    // AddPair in two halves, so that pairs can be filed on several threads
    // at once, each slot by one of them: the pair put in its slot (false
    // when the slot held a pair already), and then the count of pairs
    // filed, the last of them and whether a slot was taken.
    bool FilePair(CSBinRelation* pair, uint32_t s, uint32_t t);
    void AddedPairs(size_t count, const CSRelation* last, bool duplicates);
    // The serial of an object, given it when it has none yet.
    uint32_t Serial(const CSObject* o);
    // The first binary relation between a and b, either order; null if none.
    CSBinRelation* FindPair(const CSObject* a, const CSObject* b) const;
    const std::vector<CSMultiRelation*>& Multiples() const { return m_Multiples; }
    // Some pair of objects was filed with more than one binary relation.
    bool HasDuplicatePairs() const { return m_Duplicates; }
    // How many relations were added since the last Clear.
    size_t Count() const { return m_Count; }
    const CSRelation* Last() const { return m_Last; }

private:
    static constexpr uint32_t NoSerial = ~uint32_t{0};
    uint32_t SerialOf(const CSObject* o) const;
    static size_t Slot(uint32_t s, uint32_t t) {
        if (s > t) std::swap(s, t);
        return size_t{t} * (size_t{t} + 1) / 2 + s;
    }

    SerialMap m_Serials;
    std::vector<CSBinRelation*> m_Pairs;
    std::vector<CSMultiRelation*> m_Multiples;
    size_t m_Count = 0;
    const CSRelation* m_Last = nullptr;
    bool m_Duplicates = false;
};

// What the relation network needs of the document that holds it.
class IRelationNetworkHost {
public:
    virtual ~IRelationNetworkHost() = default;
    // The active view, or null when there is none.
    virtual IRelationViews* GetActiveView() const = 0;
    virtual void ClearFormalView() = 0;
    virtual void RefreshFormalView() = 0;
    // One step of the progress bar, when one shows.
    virtual void StepProgressBar() = 0;
};

// The relations between the objects of one sketch: every relation (owned),
// the typed lists, the Voronoi mesh edges, the hull of the active objects
// and the mean object sizes the ranking finds. The sketch (whose objects it
// relates) and the query settings are the document's; the network keeps
// references to them, so the document must outlive it.
class CRelationNetwork {
public:
    CRelationNetwork(CSketch& sketch, const CQuerySettings& query, IRelationNetworkHost& host);
    CRelationNetwork(const CRelationNetwork&) = delete;
    CRelationNetwork& operator=(const CRelationNetwork&) = delete;
    ~CRelationNetwork();

    // Objects are given in order; kind RelationBinary needs two, kind
    // RelationMultiple more. Null when the relation exists already or the
    // objects do not fit the kind.
    CSRelation* CreateRelation(std::span<CSObject* const> objects, int kind);
    // The relation of exactly these objects, or null.
    CSRelation* RelationExists(std::span<CSObject* const> objects);
    // The relation of the objects, found or made, and put in the active list.
    CSRelation* CreateGroupRelation(std::span<CSObject* const> objects, int kind);
    // Takes over a new relation: appended to m_RelationList, owned by the
    // network until ClearRelations.
    CSRelation* AddRelation(std::unique_ptr<CSRelation> relation);
    void RemoveRelation(CSRelation* relation);
    // The first binary relation between a and b, in either order; null when
    // there is none.
    CSBinRelation* FindRelation(const CSObject* a, const CSObject* b) const;
    // What a lists for b (FindListedRelation), else, when a is an object
    // of this network's document, FindRelation(a, b).
    CSBinRelation* FindObjectRelation(CSObject* a, CSObject* b) const;
    // Every relation gone, the objects' relation lists emptied. Many
    // relations are freed on a thread of their own, so that the change to
    // the sketch that drops them does not wait for it; the next relations
    // are made once they are freed.
    void ClearRelations();
    // While a hold lasts, what is cleared waits to be freed until the hold
    // ends, so that quick work beside it, such as a pen-up, does not share
    // the allocator with the freeing; anything that needs the memory again
    // frees it at once. Holds nest.
    class FreeingHold {
    public:
        explicit FreeingHold(CRelationNetwork& network) : m_Network(network) { ++m_Network.m_FreeingHolds; }
        ~FreeingHold() {
            if (--m_Network.m_FreeingHolds == 0) m_Network.StartHeldFreeing();
        }
        FreeingHold(const FreeingHold&) = delete;
        FreeingHold& operator=(const FreeingHold&) = delete;

    private:
        CRelationNetwork& m_Network;
    };
    // m_RelationList for ListAll, the typed lists, null for other types.
    RelationList* GetRelationList(unsigned type);
    int IsRelationListEmpty(unsigned type);
    void RebuildRelationLists();
    void RefreshRelations();
    void BuildTemporalList();
    int BuildActiveRelationList();
    int UpdateObjRelList();
    // What CollectObjectPairs leaves in the objects' relation lists: every
    // relation made, as CreateRelation lists it; or, for a caller that next
    // builds the active list (which lists its relations in the objects
    // afresh) and asks the objects nothing before, nothing yet. The lists
    // are filled all the same when relations existed before or an object
    // belongs to another sketch (its list would answer for the network).
    enum class ObjectLists { Filled, LeftToActiveList };
    void CollectObjectPairs(ObjectLists lists = ObjectLists::Filled);
    void FilterCloseRelations();
    // The hull of the active objects' element points in m_HullPoints; null
    // without objects.
    PPointList* ComputeConvexHull();
    void ClearConvexHull();
    void InsertAllIntersections();
    void ComputeAllTopologies();
    void ComputeAllMetrics();
    void ComputeAllDirections();
    // The three passes above, in their order. On several threads each pair
    // gets its topology, metric and directions in one go (its memory is
    // gone through once), with the values, the progress steps and the
    // messages (every topology's, then every metric's, then every
    // direction's, each in list order) of the three passes one after the
    // other on one thread; on one thread it is those passes.
    void ComputeAllValues();
    void UpdateAllCompleteness();
    void ActivateAllObjects();
    void EnableObjectRelations(CSObject* object, int flag);
    void EnableActiveRelations();
    // Browsing the matched binary relations of the active list, wrapping.
    CSRelation* GetNextActiveRelation(CSRelation* current);
    CSRelation* GetPrevActiveRelation(CSRelation* current);
    void RankObjects();
    // The Voronoi steps (GetVoronoiNeighbors drives them).
    void AddObjectsToMesh(CDelaunayMesh* mesh);
    // The mesh of points that all lie on one line, which bound no area:
    // each point of the active objects' regions and kernels joined to the
    // next one along the line.
    void ChainPointsOnOneLine();
    void ClassifyVoronoiEdges();
    // At most four (object, element) pairs with a vertex at point, in object
    // and element order; answers how many.
    struct ElementAt {
        CSObject* object = nullptr;
        CSElement* element = nullptr;
    };
    int GetObjectsAtPoint(CPoint point, std::array<ElementAt, 4>& found);
    // An element of some object with the edge's ends as neighbouring
    // vertices, or null.
    CSElement* FindElementOfEdge(const MeshEdge& edge);
    int PopulateVoronoiList(int depth);
    // The mesh edges outlive the relations: an edge end that named the
    // object names nothing afterwards.
    void ForgetObject(const CSObject* object);

    // Every relation in creation order. A relation taken out of the list
    // is still freed with the network, which owns it apart from the list.
    RelationList& AllRelations() { return m_RelationList; }
    const RelationList& AllRelations() const { return m_RelationList; }
    // The typed list of a slot (Slot...).
    RelationList& List(int slot) { return m_RelationLists[slot]; }
    const RelationList& List(int slot) const { return m_RelationLists[slot]; }
    std::array<RelationList, 5>& Lists() { return m_RelationLists; }
    const std::array<RelationList, 5>& Lists() const { return m_RelationLists; }
    MeshEdgeList& MeshEdges() { return m_MeshEdges; }
    const MeshEdgeList& MeshEdges() const { return m_MeshEdges; }
    int HullCount() const { return m_HullCount; }
    // The mean area of the regions and length of the lines, as RankObjects
    // found them; 0 before.
    double MeanRegionArea() const { return m_MeanRegionArea; }
    double MeanLineLength() const { return m_MeanLineLength; }
    void SetMeanSizes(double regionArea, double lineLength);
    // The threads the last bulk computation of values (ComputeAll...) ran
    // on; 0 before the first.
    unsigned PairThreadsUsed() const { return m_PairThreadsUsed; }
    // The binary relations whose values the bulk computations computed (a
    // progress step each) since the count was last reset.
    int ProgressCounter() const { return m_ProgressCounter; }
    void ResetProgressCounter() { m_ProgressCounter = 0; }
    // While ComputeAllMetrics runs on several threads, the number of binary
    // relations (in list order) whose closeness buffers are made: the
    // buffers of the others may be in the making and are not to be read.
    // SIZE_MAX otherwise.
    size_t BuffersReady() const { return m_BuffersReady; }

private:
    friend int GetVoronoiNeighbors(CRelationNetwork* doc);
    // compute on every binary relation of m_RelationList, a progress step
    // each, in list order. The relations are independent of each other: on
    // several threads (m_RelationThreads) once their objects are settled
    // (SettleForPairs, then settle on the objects), the steps and messages
    // still coming from the calling thread in list order.
    // With ready set, *ready follows the relations taken, while the run is
    // on several threads. Each relation makes steps progress steps. With
    // threadsOnly, a run that would be on one thread is not made: false.
    template <class F, class S>
    bool ForEachBinaryRelation(F&& compute, S&& settle, size_t* ready = nullptr, int steps = 1,
                               bool threadsOnly = false);
    // Fills the caches of the sketch's region and line objects (those of
    // the pairs) that computing relations fills (areas, lengths, rectangles,
    // line regions, hulls): the computation then only reads the objects.
    // False when an object would change at each use: the pairs are then
    // computed on one thread (as they are when a pair has another object).
    bool SettleForPairs(std::vector<CSObject*>& objects);
    // What CollectObjectPairs does with a block of fresh relations for
    // every pair of the candidates (none related yet), on up to asked
    // threads (0: one per core): the relations' objects, the network's
    // list, the candidates' lists and, given the candidates' serials, the
    // index, as the loop on one thread leaves them (the candidates' lists
    // only with listInObjects). False when it takes one thread, or memory
    // ran out: nothing is listed then.
    bool LinkPairsSideBySide(const std::vector<CSObject*>& candidates, CSBinRelation* block,
                             const std::vector<uint32_t>* serials, unsigned asked, bool listInObjects);

    // The document's, not owned.
    IRelationViews* GetActiveView() const { return m_Host.GetActiveView(); }
    void ClearFormalView() { m_Host.ClearFormalView(); }
    void RefreshFormalView() { m_Host.RefreshFormalView(); }
    void StepProgressBar() { m_Host.StepProgressBar(); }
    CSketch& m_Sketch;
    // The sketch's objects.
    SketchObjectList& m_ObjectList;
    const CQuerySettings& m_Query;
    IRelationNetworkHost& m_Host;
    int m_ProgressCounter = 0;

    // The object names this network's document as its own: the network
    // keeps its relations.
    bool KeepsRelationsOf(const CSObject* object) const;
    // The relation index follows m_RelationList; rebuilt when the list has
    // changed behind it.
    const CRelationIndex& RelationIndex() const;
    // What a's FindRelation(b) answers, when the index can tell it without
    // walking a's relations; null when it cannot.
    CSBinRelation* IndexedObjectRelation(CSObject* a, CSObject* b) const;
    // Every relation in creation order; owned through m_OwnedRelations.
    RelationList m_RelationList;
    // Not owned: active, Voronoi, close, temporal, other (Slot...).
    std::array<RelationList, 5> m_RelationLists;
    MeshEdgeList m_MeshEdges;
    std::vector<std::unique_ptr<CSRelation>> m_OwnedRelations;
    // The relations CollectObjectPairs makes, a block at a time.
    CPairStore m_PairBlocks;
    // Relations cleared and being freed on m_Freeing, with the lists that
    // named them, or only the nodes of lists emptied; no object, list or
    // index of the network names them.
    struct ClearedRelations {
        std::vector<std::unique_ptr<CSRelation>> owned;
        CPairStore blocks;
        std::vector<RelationList> lists;
        std::vector<std::list<CSObject*>> objectLists;
        MeshEdgeList meshEdges;
        CRelationIndex::SerialMap serials;
    };
    std::unique_ptr<ClearedRelations> m_pCleared;
    std::thread m_Freeing;
    int m_FreeingHolds = 0;
    // m_pCleared waits for the last hold to end: cleared relations that no
    // thread frees.
    bool FreeingIsHeld() const { return m_pCleared && !m_Freeing.joinable(); }
    void StartHeldFreeing();
    static void FreeAll(ClearedRelations& cleared);
    // Waits until the cleared relations are freed and keeps their spare
    // memory for the next ones.
    void FinishFreeing();
    // What cleared holds freed, on m_Freeing when it is many (count
    // relations or nodes); nothing may be freeing when it is called.
    void FreeApart(std::unique_ptr<ClearedRelations> cleared, size_t count);
    mutable CRelationIndex m_RelationIndex;
    PPointList m_HullPoints;
    int m_HullCount = 0;
    double m_MeanRegionArea = 0.0;
    double m_MeanLineLength = 0.0;
    unsigned m_PairThreadsUsed = 0;
    size_t m_BuffersReady = SIZE_MAX;
};
