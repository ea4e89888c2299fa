// The Voronoi neighbourhood of the sketch objects. The active objects'
// element edges are put into a constrained Delaunay mesh bounded by the
// hull of all their points; an unconstrained mesh edge that runs from a
// vertex of one object to a vertex of another says that nothing lies between
// the two, so they are neighbours.
//
// The classification looks up, for both ends of every mesh edge, the
// elements with a vertex there. Walking every element of every object for
// each end would make it quadratic in the sketch; instead the vertices are
// indexed once per classification, each keeping its first four (object,
// element) pairs in object and element order, exactly what the walk finds.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "settings/QuerySettings.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/DelaunayMesh.h"
#include "relations/ObjectRelations.h"
#include "relations/Relation.h"
#include "relations/RelationNetwork.h"

namespace {

constexpr size_t MaxPairsPerEnd = 4;

// Calls f on every element of the object, as CSObject::GetElementsAt and
// CSObject::FindElement walk them: the regions of a region object, the
// kernels of a line object.
template <class F> void ForEachElement(CSObject& o, F&& f) {
    if (o.m_Type == ObjRegion) {
        for (CSRegion& r : o.m_Regions)
            f(static_cast<CSElement&>(r));
    } else if (o.m_Type == ObjLine) {
        for (CSLine& k : o.m_Kernels)
            f(static_cast<CSElement&>(k));
    }
}

uint64_t VertexKey(int32_t x, int32_t y) {
    return (uint64_t{static_cast<uint32_t>(x)} << 32) | static_cast<uint32_t>(y);
}

// The neighbouring vertices of an element as CSElement::HasEdge sees them:
// consecutive points, the last with the first, and for a closed outline the
// first with the one before the closing repeat. Either order.
struct EdgeKey {
    uint64_t p;
    uint64_t q;
    bool operator==(const EdgeKey&) const = default;
};

struct EdgeHash {
    size_t operator()(const EdgeKey& k) const {
        const uint64_t mixed = k.p * 0x9E3779B97F4A7C15ull ^ (k.q * 0xC2B2AE3D27D4EB4Full + (k.q >> 29));
        return static_cast<size_t>(mixed >> 20);
    }
};

EdgeKey MakeEdgeKey(uint64_t a, uint64_t b) {
    return a < b ? EdgeKey{a, b} : EdgeKey{b, a};
}

// The points of the objects' elements, as ForEachElement walks them.
size_t CountPoints(const SketchObjectList& objects) {
    size_t count = 0;
    for (const auto& o : objects)
        ForEachElement(*o, [&count](CSElement& e) { count += e.m_PointList.size(); });
    return count;
}

// The first (object, element) pairs with a vertex at one point, in order.
class PairsAtVertex {
public:
    const CRelationNetwork::ElementAt* begin() const { return m_Pairs.data(); }
    const CRelationNetwork::ElementAt* end() const { return m_Pairs.data() + m_Count; }
    bool Full() const { return m_Count == MaxPairsPerEnd; }
    const CRelationNetwork::ElementAt* Last() const { return m_Count ? &m_Pairs[m_Count - 1] : nullptr; }
    void Add(const CRelationNetwork::ElementAt& at) { m_Pairs[m_Count++] = at; }

private:
    std::array<CRelationNetwork::ElementAt, MaxPairsPerEnd> m_Pairs{};
    size_t m_Count = 0;
};

// A set of keys of fixed size in one array, looked up by open addressing:
// each key's place in a table at most half full. Room for as many keys as
// asked for; a key's number is the order it was first added in.
template <class Key, class Hash> class FlatKeys {
public:
    explicit FlatKeys(size_t most) {
        size_t slots = 16;
        while (slots < 2 * most)
            slots *= 2;
        m_Mask = slots - 1;
        m_Keys.resize(slots);
        m_Numbers.assign(slots, 0);
    }
    // The key's number, the key added when new (added set then).
    uint32_t Add(const Key& key, bool& added) {
        const size_t at = Place(key);
        added = m_Numbers[at] == 0;
        if (added) {
            if (2 * (m_Count + 1) > m_Keys.size()) Grow();
            const size_t free = Place(key);
            m_Keys[free] = key;
            m_Numbers[free] = static_cast<uint32_t>(++m_Count);
            return static_cast<uint32_t>(m_Count - 1);
        }
        return m_Numbers[at] - 1;
    }
    // The key's number, or -1 when it was never added.
    int64_t Find(const Key& key) const {
        const size_t at = Place(key);
        return m_Numbers[at] == 0 ? -1 : int64_t{m_Numbers[at]} - 1;
    }

private:
    size_t Place(const Key& key) const {
        size_t at = Hash()(key) & m_Mask;
        while (m_Numbers[at] != 0 && !(m_Keys[at] == key))
            at = (at + 1) & m_Mask;
        return at;
    }
    void Grow() {
        std::vector<Key> keys;
        std::vector<uint32_t> numbers;
        keys.swap(m_Keys);
        numbers.swap(m_Numbers);
        m_Mask = 2 * keys.size() - 1;
        m_Keys.resize(2 * keys.size());
        m_Numbers.assign(2 * keys.size(), 0);
        for (size_t k = 0; k < keys.size(); ++k) {
            if (numbers[k] == 0) continue;
            const size_t at = Place(keys[k]);
            m_Keys[at] = keys[k];
            m_Numbers[at] = numbers[k];
        }
    }
    std::vector<Key> m_Keys;
    std::vector<uint32_t> m_Numbers; // 0: empty, else the number + 1
    size_t m_Mask = 0;
    size_t m_Count = 0;
};

struct VertexHash {
    size_t operator()(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20); }
};

class VertexIndex {
public:
    VertexIndex(const SketchObjectList& objects, size_t points) : m_Keys(points) {
        m_Vertices.reserve(points);
        for (const auto& o : objects) {
            CSObject* object = o.get();
            ForEachElement(*object, [&](CSElement& e) {
                for (const PPoint& p : e.m_PointList) {
                    bool added = false;
                    const uint32_t number = m_Keys.Add(VertexKey(p.X, p.Y), added);
                    if (added) m_Vertices.emplace_back();
                    PairsAtVertex& at = m_Vertices[number];
                    // An outline passes a vertex more than once (its closing
                    // repeat): the element counts once there.
                    if (!at.Full() && (!at.Last() || at.Last()->element != &e)) at.Add({object, &e});
                }
            });
        }
    }

    const PairsAtVertex* At(int32_t x, int32_t y) const {
        const int64_t number = m_Keys.Find(VertexKey(x, y));
        return number < 0 ? nullptr : &m_Vertices[static_cast<size_t>(number)];
    }

private:
    FlatKeys<uint64_t, VertexHash> m_Keys;
    std::vector<PairsAtVertex> m_Vertices;
};

class EdgeIndex {
public:
    EdgeIndex(const SketchObjectList& objects, size_t points) : m_Edges(points + points / 8) {
        for (const auto& o : objects)
            ForEachElement(*o, [&](CSElement& e) { AddElement(e); });
    }

    bool Has(const MeshEdge& edge) const {
        return m_Edges.Find(MakeEdgeKey(VertexKey(edge.x1, edge.y1), VertexKey(edge.x2, edge.y2))) >= 0;
    }

private:
    void AddElement(const CSElement& e) {
        const PPointList& points = e.m_PointList;
        if (points.empty()) return;
        auto key = [](const PPoint& p) { return VertexKey(p.X, p.Y); };
        bool added = false;
        for (auto it = points.begin(); it != points.end(); ++it) {
            const auto next = std::next(it);
            m_Edges.Add(MakeEdgeKey(key(*it), key(next == points.end() ? points.front() : *next)), added);
        }
        const bool closed = points.size() >= 2 && key(points.front()) == key(points.back());
        if (closed) m_Edges.Add(MakeEdgeKey(key(points.front()), key(*std::next(points.rbegin()))), added);
    }

    FlatKeys<EdgeKey, EdgeHash> m_Edges;
};

// The class one pair of end candidates gives an edge.
int CandidateClass(const CRelationNetwork::ElementAt& p, const CRelationNetwork::ElementAt& q,
                   bool outlineEdge) {
    if (p.element == q.element) return outlineEdge ? 4 : 1;
    return p.object == q.object ? 2 : 3;
}

// Whether the hull's vertices (the closing repeat taken off) bound an area:
// three distinct vertices at least, not all on one line.
bool BoundsAnArea(const std::vector<CPoint2>& polygon) {
    if (polygon.size() < 3) return false;
    const CPoint2& o = polygon.front();
    for (size_t i = 1; i + 1 < polygon.size(); ++i)
        for (size_t j = i + 1; j < polygon.size(); ++j) {
            const double cross =
                (polygon[i].x - o.x) * (polygon[j].y - o.y) - (polygon[i].y - o.y) * (polygon[j].x - o.x);
            if (cross != 0.0) return true;
        }
    return false;
}

} // namespace

int GetVoronoiNeighbors(CRelationNetwork* doc) {
    if (!doc) return 0;
    const char* const noHull = "Error in GetVoronoiNeighbors: Could not extract Convex Hull!";
    PPointList* hull = doc->ComputeConvexHull();
    std::vector<CPoint2> polygon;
    if (hull)
        for (const PPoint& p : *hull)
            polygon.push_back({static_cast<double>(p.X), static_cast<double>(p.Y)});
    if (polygon.size() > 1 && polygon.front().x == polygon.back().x && polygon.front().y == polygon.back().y)
        polygon.pop_back();
    if (!hull || doc->m_HullCount < 3 || !BoundsAnArea(polygon)) {
        // One object, a dot or objects on one line: their points bound no
        // area to mesh, and their neighbours are those next to them along
        // the line.
        doc->ChainPointsOnOneLine();
        doc->ClassifyVoronoiEdges();
        return doc->PopulateVoronoiList(doc->m_Query.m_VoronoiDepth);
    }
    CDelaunayMesh* mesh = DelaunayCreate(static_cast<int>(polygon.size()), polygon.data());
    if (!mesh) {
        ShowMessage(noHull);
        return 0;
    }
    doc->AddObjectsToMesh(mesh);
    DelaunayUpdateEdges(mesh, &doc->m_MeshEdges, 0.0, 0.0, 1.0);
    DelaunayDelete(mesh);
    doc->ClassifyVoronoiEdges();
    return doc->PopulateVoronoiList(doc->m_Query.m_VoronoiDepth);
}

// What the triangulation of points on one line holds; those of one spot are
// one vertex.
void CRelationNetwork::ChainPointsOnOneLine() {
    PPointList points;
    for (const auto& o : m_ObjectList)
        if (o->m_Active) o->GetAllPoints(points);
    std::vector<std::pair<int, int>> vertices;
    vertices.reserve(points.size());
    for (const PPoint& p : points)
        vertices.emplace_back(p.X, p.Y);
    // Along a line the points are in the order of x, and of y where x is
    // the same.
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    m_MeshEdges.clear();
    for (size_t k = 0; k + 1 < vertices.size(); ++k) {
        MeshEdge edge;
        edge.x1 = vertices[k].first;
        edge.y1 = vertices[k].second;
        edge.x2 = vertices[k + 1].first;
        edge.y2 = vertices[k + 1].second;
        m_MeshEdges.push_back(edge);
    }
}

void CRelationNetwork::AddObjectsToMesh(CDelaunayMesh* mesh) {
    for (const auto& o : m_ObjectList)
        if (o->m_Active) AddEdgesToMesh(*o, mesh);
}

int CRelationNetwork::GetObjectsAtPoint(CPoint point, std::array<ElementAt, 4>& found) {
    found = {};
    size_t count = 0;
    for (const auto& o : m_ObjectList) {
        std::list<CSElement*> elements;
        o->GetElementsAt(point, elements);
        for (CSElement* e : elements) {
            if (count == found.size()) return static_cast<int>(count);
            found[count++] = {o.get(), e};
        }
    }
    return static_cast<int>(count);
}

CSElement* CRelationNetwork::FindElementOfEdge(const MeshEdge& edge) {
    const CPoint p(edge.x1, edge.y1);
    const CPoint q(edge.x2, edge.y2);
    for (const auto& o : m_ObjectList)
        if (CSElement* e = o->FindElement(p, q)) return e;
    return nullptr;
}

void CRelationNetwork::ClassifyVoronoiEdges() {
    if (m_MeshEdges.empty() || m_ObjectList.empty()) return;
    const size_t points = CountPoints(m_ObjectList);
    const VertexIndex vertices(m_ObjectList, points);
    std::unique_ptr<EdgeIndex> outlines; // made when an edge first needs it
    for (MeshEdge& edge : m_MeshEdges) {
        edge.edgeClass = 0;
        const auto* end1 = vertices.At(edge.x1, edge.y1);
        const auto* end2 = vertices.At(edge.x2, edge.y2);
        if (!end1 || !end2) continue;
        int outlineEdge = -1; // not yet looked up
        for (const ElementAt& p : *end1)
            for (const ElementAt& q : *end2) {
                if (p.element == q.element && outlineEdge < 0) {
                    if (!outlines) outlines = std::make_unique<EdgeIndex>(m_ObjectList, points);
                    outlineEdge = outlines->Has(edge) ? 1 : 0;
                }
                const int candidate = CandidateClass(p, q, outlineEdge == 1);
                if (candidate == 4 || candidate > edge.edgeClass) {
                    edge.edgeClass = candidate;
                    edge.object1 = p.object;
                    edge.element1 = p.element;
                    edge.object2 = q.object;
                    edge.element2 = q.element;
                }
            }
    }
}

// FindObjectRelation(a, b) takes the first binary relation of a's list that
// has b as one of its objects, else asks the network. The lists of the objects
// hold only relations of the network with the object among their objects,
// which keep their pair (see CRelationIndex). When the network holds one
// binary relation for the pair and a belongs to this network's document,
// that relation is the answer whether a's list has it or not.
CSBinRelation* CRelationNetwork::IndexedObjectRelation(CSObject* a, CSObject* b) const {
    if (!a || !b || a == b || !KeepsRelationsOf(a)) return nullptr;
    const CRelationIndex& index = RelationIndex();
    if (index.HasDuplicatePairs()) return nullptr;
    CSBinRelation* r = index.FindPair(a, b);
    return r && ((r->m_pObjA == a && r->m_pObjB == b) || (r->m_pObjA == b && r->m_pObjB == a)) ? r : nullptr;
}

int CRelationNetwork::PopulateVoronoiList(int /*depth*/) {
    // The neighbourhood is the direct one whatever the depth asks.
    RelationList& voronoi = m_RelationLists[SlotVoronoi];
    voronoi.clear();
    std::vector<std::pair<CSObject*, CSObject*>> pairs;
    FlatKeys<uint64_t, VertexHash> seen(m_ObjectList.size() * 4);
    // The pair set's keys: each object's number in the order first met.
    FlatKeys<uint64_t, VertexHash> serial(m_ObjectList.size());
    bool added = false;
    auto serialOf = [&](const CSObject* o) { return serial.Add(reinterpret_cast<uintptr_t>(o), added); };
    for (const MeshEdge& edge : m_MeshEdges) {
        if (edge.edgeClass != 3) continue;
        const uint32_t a = serialOf(edge.object1);
        const uint32_t b = serialOf(edge.object2);
        const uint64_t key = a < b ? (uint64_t{a} << 32 | b) : (uint64_t{b} << 32 | a);
        seen.Add(key, added);
        if (added) pairs.emplace_back(edge.object1, edge.object2);
    }
    for (const auto& o : m_ObjectList)
        o->m_VoronoiNeighbors.clear();
    for (const auto& [a, b] : pairs) {
        CSBinRelation* r = IndexedObjectRelation(a, b);
        if (!r) r = FindObjectRelation(a, b);
        if (r) {
            if (a->m_Active && b->m_Active) {
                voronoi.push_back(r);
                a->m_VoronoiNeighbors.push_back(b->m_ID);
                b->m_VoronoiNeighbors.push_back(a->m_ID);
            }
        } else if (CSBinRelation* fallback = FindRelation(a, b)) {
            voronoi.push_back(fallback);
        } else {
            ShowMessage("Error in PopulateVoronoiList!\nCould not find appropriate Relation!");
        }
    }
    return static_cast<int>(voronoi.size());
}
