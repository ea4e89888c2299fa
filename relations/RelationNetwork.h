// The document's relation network: which relations exist between the sketch
// objects, and the typed lists that select the ones that matter. The
// operations are methods of CPendrixDoc (PendrixDoc.h); this header holds the
// list types they share with the views and dialogs, the free entry point of
// the Voronoi neighbourhood, and the lookup index behind the relation list.
#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <vector>

class CPendrixDoc;
class CSObject;
class CSRelation;
class CSBinRelation;
class CSMultiRelation;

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

// The slots of the document's m_RelationLists.
enum : int { SlotActive = 0, SlotVoronoi = 1, SlotClose = 2, SlotTemporal = 3, SlotOther = 4 };

// The slot of a list type; an unknown type answers the Voronoi slot.
int GetRelationListIndex(unsigned type);

// The Voronoi neighbourhood of the document's active objects, computed from
// the constrained Delaunay mesh of their elements: fills m_MeshEdges and the
// Voronoi list; answers the number of relations in that list (0 when the
// sketch has no area to mesh).
int GetVoronoiNeighbors(CPendrixDoc* doc);

// The lookups of the relation list by their objects, so that finding the
// relation of a pair does not walk every relation. It mirrors the list it
// was fed in order: for each unordered pair of objects the first binary
// relation, and every multiple relation in list order. A relation's objects
// are set when it is made and are at most swapped afterwards, so the pair
// a relation is filed under stays its pair.
class CRelationIndex {
public:
    void Clear();
    // Room for n pairs without growing.
    void Reserve(size_t n) { m_Pairs.reserve(n); }
    void Add(CSRelation* relation);
    // The first binary relation between a and b, either order; null if none.
    CSBinRelation* FindPair(const CSObject* a, const CSObject* b) const;
    const std::vector<CSMultiRelation*>& Multiples() const { return m_Multiples; }
    // How many relations were added since the last Clear.
    size_t Count() const { return m_Count; }
    const CSRelation* Last() const { return m_Last; }

private:
    struct PairKey {
        const CSObject* first;
        const CSObject* second;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const;
    };
    static PairKey KeyOf(const CSObject* a, const CSObject* b);

    std::unordered_map<PairKey, CSBinRelation*, PairHash> m_Pairs;
    std::vector<CSMultiRelation*> m_Multiples;
    size_t m_Count = 0;
    const CSRelation* m_Last = nullptr;
};
