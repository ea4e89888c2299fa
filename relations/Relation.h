// The relations among sketch objects: a binary relation between two objects
// A and B, which computes and caches everything that is known of the pair
// (pair type, topology, directions, metric) and fills the pair's stored
// description, and a multiple relation among more objects. The document
// creates, owns and deletes them; the formal view places their symbols.
//
// A binary relation always reads from A to B. Each computed value is filled
// the first time it is asked for and kept until Reset: the pair type and the
// topology from -1, the metric by m_MetricDone, the directions while the
// cells of DMA sum to 0, the boundary crossings by m_IntersectionsDone, the
// crossings of the objects' own lines while m_TrueIntersectionCount is -1.
#pragma once

#include <array>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <utility>

#include "geometry/Region.h"
#include "platform/Types.h"
#include "relations/ClosenessBuffer.h"
#include "relations/RelDescription.h"

class CSObject;
class ISymbolPlacer;

// -1 none (the base), 0 binary, 1 multiple.
using RelationKind = int;
enum : int { RelationNone = -1, RelationBinary = 0, RelationMultiple = 1 };

// The kinds of the two objects, either order; -1 for any other combination.
using PairType = int;
enum : int {
    PairNone = -1,
    PairRegionRegion = 1,
    PairLineLine = 2,
    PairPointPoint = 3,
    PairLineRegion = 4,
    PairLinePoint = 5,
    PairRegionPoint = 6,
};

// Always read from A to B; -1 not computed.
using TopologyCode = int;
enum : int {
    TopoNone = -1,
    TopoDisjoint = 0,
    TopoMeet = 1,
    TopoOverlap = 2,
    TopoCovers = 3,
    TopoCoveredBy = 4,
    TopoContains = 5,
    TopoContainedBy = 6,
    TopoEqual = 7,
};

// 1 to 13, the interval relation of B's projection to A's on one axis; the
// inverse of p is 14 - p; 0 unset.
using DirPosition = int;

class CSRelation {
public:
    CSRelation() = default;
    CSRelation(const CSRelation&) = default;
    CSRelation& operator=(const CSRelation&) = default;
    virtual ~CSRelation() = default;

    // 1 when every object of the relation is set and active. Dispatches on
    // m_RelationKind; a relation whose kind does not name its class answers 0.
    int AllObjectsActive();

    RelationKind m_RelationKind = RelationNone;
    int m_Enabled = 1; // takes part in drawing and browsing
    int m_Matched = 0; // both objects matched in the current record
    int m_Changed = 0; // a weight was changed on the relation sheet
    // Top-left corner of the symbol square in the formal view (pixels).
    CPoint m_SymbolPos;
};

// A list that most relations leave empty, made when the first item is put
// in: an empty one takes the room of a pointer, where a list of its own
// would take three, in every one of a sketch's many relations.
template <class T> class COnDemandList {
public:
    using const_iterator = typename std::list<T>::const_iterator;
    using iterator = const_iterator;

    COnDemandList() = default;
    COnDemandList(const COnDemandList& other) {
        if (other.m_List) m_List = std::make_unique<std::list<T>>(*other.m_List);
    }
    COnDemandList& operator=(const COnDemandList& other) {
        if (this != &other) *this = COnDemandList(other);
        return *this;
    }
    COnDemandList(COnDemandList&&) noexcept = default;
    COnDemandList& operator=(COnDemandList&&) noexcept = default;

    bool empty() const { return !m_List || m_List->empty(); }
    size_t size() const { return m_List ? m_List->size() : 0; }
    const_iterator begin() const { return Items().begin(); }
    const_iterator end() const { return Items().end(); }
    // Empty, and no list kept.
    void clear() { m_List.reset(); }
    void push_back(const T& item) { Made().push_back(item); }
    template <class... Args> T& emplace_back(Args&&... args) { return Made().emplace_back(std::forward<Args>(args)...); }

    // The list itself, made now when there is none, for what fills it.
    std::list<T>& Made() {
        if (!m_List) m_List = std::make_unique<std::list<T>>();
        return *m_List;
    }
    const std::list<T>& Items() const {
        static const std::list<T> none;
        return m_List ? *m_List : none;
    }
    bool operator==(const COnDemandList& other) const { return Items() == other.Items(); }

private:
    std::unique_ptr<std::list<T>> m_List;
};

class CSBinRelation : public CSRelation {
public:
    CSBinRelation();
    // A relation belongs to the document's relation list and to the
    // relation lists of its objects: it is not copied.
    CSBinRelation(const CSBinRelation&) = delete;
    CSBinRelation& operator=(const CSBinRelation&) = delete;
    ~CSBinRelation() override;

    // Everything back to "not computed", the objects forgotten, the weights
    // 100. The enabled flag and the symbol position stay.
    void Reset();
    void ResetMetric();
    void ResetDirections();
    void ResetWeights();

    // Computed once from the two objects' types; -1 is not kept.
    PairType GetPairType();

    // ---- pair geometry and topology (PairGeometry.cpp) ----
    TopologyCode GetTopologyB();
    // The crossings of the two objects' own lines (kernels of line objects).
    int GetTrueInterSectCount();
    int GetInterSectCount();
    double GetIntersectionArea();
    // The lengths of each outline inside the other and the common boundary.
    void ComputeBoundaryOverlap();
    // Two line objects: they meet when they cross without sharing a long run,
    // or come within a third of the meet distance of each other.
    int IsLineMeet();
    int HasLongOverlap();

    // ---- directions and metric (RelationMetric.cpp) ----
    void GetDirections();
    void GetDirPosition();
    int InverseDirPos(int p);
    double GetDirMatrixSum();
    void ProcessRRMetric();

    // The 21 metric values, computed on first use.
    double* GetMetric();
    // The description filled from the current codes; computes nothing.
    CRelDescription* GetRelDescription();
    // The description as it stands, made (reset) on first use: most
    // relations are never described, and a description is a third of a
    // relation's size.
    CRelDescription& Description();
    // Writes the relation's row of the relation table, computing first what
    // is still missing. Answers 0.
    int PutRelDescription(std::FILE* file);
    // That row as text, with its line end.
    std::string GetRelDescriptionRow();

    // The relation then reads from B to A. Only a region pair has its
    // topology turned; the positions, the pair type, the boundary lengths and
    // the description stay as they are.
    void SwapObjects();

    // The symbol position from the objects' symbols, moved to a free place
    // by the placer: 0 when placed, 1 without both objects, 2 while an
    // object's symbol is unplaced, 3 without a placer.
    int ComputePosition(const ISymbolPlacer* placer);
    // Chooses the sides of the symbol the two connector lines meet.
    void ComputeConnectors();
    int AllObjectsActive();

    // ---- members ----
    // First, beside the kind: the walks over all relations read little else.
    CSObject* m_pObjA = nullptr; // not owned
    CSObject* m_pObjB = nullptr; // not owned
    int Weight = 100;
    int TopoW = 100;
    int MetrW = 100;
    int DireW = 100;
    double m_InsideLengthA = 0.0; // of A's outline inside B; 0 = not yet
    double m_InsideLengthB = 0.0; // of B's outline inside A
    double m_CommonBoundary = 0.0;
    int m_IntersectionsDone = 0;
    int m_MetricDone = 0;
    // Where the connector lines from A's and B's symbols meet this symbol.
    CPoint m_ConnectorA;
    CPoint m_ConnectorB;
    // Once the metric is computed, the closeness buffers of A and of B: the
    // points of the work region each buffer was made in.
    CClosenessBuffer m_WorkRegionA;
    CClosenessBuffer m_WorkRegionB;
    double m_IntersectionArea = 0.0; // 0 = not yet computed
    TopologyCode m_Topology = TopoNone;
    PairType m_PairType = PairNone;
    DirPosition DirPos0 = 0; // vertical axis
    DirPosition DirPos1 = 0; // horizontal axis
    int m_TrueIntersectionCount = -1;
    std::unique_ptr<CRelDescription> m_pDescription; // see Description
    MetricValues m_MetricValues{};
    DirectionMatrix DMA{};
    DirectionMatrix DMB{};
    // Crossings of A's and B's outlines.
    COnDemandList<CPoint> m_IntersectionPoints;
    // Crossings of A's and B's own lines.
    COnDemandList<CPoint> m_TrueIntersections;
    // The common areas of A and B.
    COnDemandList<CSRegion> m_IntersectionRegions;
};

// One object of a multiple relation and where its connector line meets the
// relation's symbol.
struct RelationMember {
    CSObject* pObject = nullptr; // not owned
    int x = 0;
    int y = 0;
};

class CSMultiRelation : public CSRelation {
public:
    CSMultiRelation() { m_RelationKind = RelationMultiple; }

    // 1 with more than two members, every one set and active.
    int AllObjectsActive();
    // 0 when placed, 2 without members, 3 without a placer.
    int ComputePosition(const ISymbolPlacer* placer);
    // Each member's connector meets the side of the symbol nearest to it.
    void AssignAttachPoints();

    std::list<RelationMember> m_Members;
};
