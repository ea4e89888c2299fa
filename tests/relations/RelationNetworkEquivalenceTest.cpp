// The relation network against a frozen copy of its straightforward form.
// The document finds relations by a pair index, classifies the mesh edges
// through a vertex index and removes duplicates from the lists by sets; the
// plain form walks the relation list for every pair, every element of every
// object for every edge end, the lists for every entry, and puts every
// element pair's crossings in whether their rectangles meet or not. On the same
// pen-drawn sketches both must give the same relations in the same order,
// the same lists, mesh classes, neighbour numbers, object relation lists,
// every relation value and the same messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <set>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "platform/MessageOnce.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/DelaunayMesh.h"
#include "relations/ObjectRelations.h"
#include "relations/Relation.h"
#include "relations/RelationNetwork.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

namespace {
namespace reference {

// The network as first written, walking the lists; it works on the
// document's public state and calls the document only where nothing was
// tuned.

CSBinRelation* FindRelation(CPendrixDoc& doc, const CSObject* a, const CSObject* b) {
    // A pair has no direction here: a relation stored as (a, b) is also found when asked for as
    // (b, a). The first match in list order is returned. The kind must be checked before the cast,
    // since the same list may hold relations of more than two objects.
    for (CSRelation* r : doc.Network().AllRelations()) {
        if (!r || r->m_RelationKind != RelationBinary) continue;
        auto* pair = static_cast<CSBinRelation*>(r);
        if ((pair->m_pObjA == a && pair->m_pObjB == b) || (pair->m_pObjA == b && pair->m_pObjB == a))
            return pair;
    }
    return nullptr;
}

// Two objects go to the pair search. More are compared with each group by size first and then
// member by member, so order plays no part: a group holding C, A, B answers for A, B, C. Fewer
// than two objects give a message and null.
CSRelation* RelationExists(CPendrixDoc& doc, const std::vector<CSObject*>& objects) {
    if (objects.size() < 2) {
        ShowMessage("Error in CPendrixDoc::RelationExists()\nNot enough objects!");
        return nullptr;
    }
    if (objects.size() == 2) return FindRelation(doc, objects[0], objects[1]);
    for (CSRelation* r : doc.Network().AllRelations()) {
        if (!r || r->m_RelationKind != RelationMultiple) continue;
        auto* group = static_cast<CSMultiRelation*>(r);
        if (group->m_Members.size() != objects.size()) continue;
        bool all = true;
        for (const RelationMember& m : group->m_Members)
            if (std::find(objects.begin(), objects.end(), m.pObject) == objects.end()) all = false;
        if (all) return group;
    }
    return nullptr;
}

// The list must hold at least two objects, as the first two become the ends of the pair. When the
// relation exists already nothing is touched, not even the active marks.
void CreateRelation(CPendrixDoc& doc, const std::vector<CSObject*>& objects) {
    if (RelationExists(doc, objects)) return;
    auto pair = std::make_unique<CSBinRelation>();
    pair->m_pObjA = objects[0];
    pair->m_pObjB = objects[1];
    for (CSObject* o : objects) {
        // Marking the object active matters later: PopulateVoronoiList lists a pair only when both
        // its objects are active.
        o->m_Active = 1;
        AddRelationRef(*o, pair.get());
    }
    // The objects already hold the raw pointer by now. Moving the unique_ptr hands over ownership
    // but leaves the relation at the same address, so those references stay good.
    doc.Network().AddRelation(std::move(pair));
}

void CollectObjectPairs(CPendrixDoc& doc) {
    if (doc.Sketch().NoObjectHasRegions() && doc.Sketch().NoObjectHasLines()) return;
    // The inner loop starts after the outer object, so each pair comes up once and no object meets
    // itself: A, B, C give A-B, A-C, B-C. That order becomes the order of the relation list, which
    // the test compares place by place.
    for (auto a = doc.Sketch().Objects().begin(); a != doc.Sketch().Objects().end(); ++a) {
        if ((*a)->m_Type != ObjRegion && (*a)->m_Type != ObjLine) continue;
        for (auto b = std::next(a); b != doc.Sketch().Objects().end(); ++b) {
            if ((*b)->m_Type != ObjRegion && (*b)->m_Type != ObjLine) continue;
            CreateRelation(doc, {a->get(), b->get()});
        }
    }
}

// Tries every element at one end of the edge against every element at the other and keeps the
// strongest class: 1 or 4 for the same element, depending on FindElementOfEdge, 2 for two elements
// of one object, 3 for two objects.
void ClassifyVoronoiEdges(CPendrixDoc& doc) {
    if (doc.Network().MeshEdges().empty() || doc.Sketch().Objects().empty()) return;
    for (MeshEdge& edge : doc.Network().MeshEdges()) {
        std::array<CRelationNetwork::ElementAt, 4> end1, end2;
        const int n1 = doc.Network().GetObjectsAtPoint({edge.x1, edge.y1}, end1);
        const int n2 = doc.Network().GetObjectsAtPoint({edge.x2, edge.y2}, end2);
        // Class 0 stays when either end has no element. The object and element pointers are
        // written only together with a higher class, so they mean something only when the class is
        // above 0.
        edge.edgeClass = 0;
        for (int i = 0; i < n1; ++i)
            for (int j = 0; j < n2; ++j) {
                const CRelationNetwork::ElementAt& p = end1[i];
                const CRelationNetwork::ElementAt& q = end2[j];
                int candidate;
                if (p.element == q.element)
                    candidate = doc.Network().FindElementOfEdge(edge) ? 4 : 1;
                else
                    candidate = p.object == q.object ? 2 : 3;
                // Among classes 1 to 3 the first combination of the highest class wins, because an
                // equal one does not replace it. Class 4 beats them all and does replace an equal
                // one, so there the last combination stays. With candidates 1, 3, 3 the second is
                // kept; with 4, 3 the 4 is kept.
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

void PopulateVoronoiList(CPendrixDoc& doc) {
    RelationList& voronoi = doc.Network().List(SlotVoronoi);
    voronoi.clear();
    std::vector<std::pair<CSObject*, CSObject*>> pairs;
    // Only edges between different objects count, and many edges may join the same two. The pair
    // is noted at its first edge, in either direction, so the order of the Voronoi list follows
    // the order of the mesh edges.
    for (const MeshEdge& e : doc.Network().MeshEdges()) {
        if (e.edgeClass != 3) continue;
        bool known = false;
        for (const auto& [a, b] : pairs)
            if ((a == e.object1 && b == e.object2) || (a == e.object2 && b == e.object1)) known = true;
        if (!known) pairs.emplace_back(e.object1, e.object2);
    }
    for (const auto& o : doc.Sketch().Objects())
        o->m_VoronoiNeighbors.clear();
    for (const auto& [a, b] : pairs) {
        CSBinRelation* r = nullptr;
        // The relations in a's own list have a as one end, and class 3 means that a and b differ,
        // so it is enough to look for b at either end. This relies on the references
        // CreateRelation added; UpdateObjRelList rebuilds them only later.
        for (CSRelation* own : a->m_Relations) {
            if (!own || own->m_RelationKind != RelationBinary) continue;
            auto* pair = static_cast<CSBinRelation*>(own);
            if (pair->m_pObjA == b || pair->m_pObjB == b) {
                r = pair;
                break;
            }
        }
        if (!r) r = FindRelation(doc, a, b);
        if (r) {
            // A pair with an inactive object is passed over silently: neither a list entry nor
            // neighbour numbers. Otherwise each object gets the other's number, so the neighbour
            // lists stay symmetrical.
            if (a->m_Active && b->m_Active) {
                voronoi.push_back(r);
                a->m_VoronoiNeighbors.push_back(b->m_ID);
                b->m_VoronoiNeighbors.push_back(a->m_ID);
            }
        } else if (CSBinRelation* fallback = FindRelation(doc, a, b)) {
            voronoi.push_back(fallback);
        } else {
            ShowMessage("Error in PopulateVoronoiList!\nCould not find appropriate Relation!");
        }
    }
}

// Points on one line: each distinct point joined to the next one along it.
void ChainPointsOnOneLine(CPendrixDoc& doc) {
    PPointList points;
    for (const auto& o : doc.Sketch().Objects())
        if (o->m_Active) o->GetAllPoints(points);
    // The set drops repeated points and sorts by x, then y, which for points on one line is their
    // order along it, a vertical line included. From (5,5), (1,1), (3,3), (1,1) come the edges
    // (1,1)-(3,3) and (3,3)-(5,5).
    std::set<std::pair<int, int>> distinct;
    for (const PPoint& p : points)
        distinct.insert({p.X, p.Y});
    MeshEdgeList& edges = doc.Network().MeshEdges();
    edges.clear();
    // The first test keeps std::next from being called on the end of an empty set. The second
    // stops at the last point, so n distinct points give n - 1 edges, and a single point gives
    // none.
    for (auto it = distinct.begin(); it != distinct.end() && std::next(it) != distinct.end(); ++it) {
        MeshEdge e;
        e.x1 = it->first;
        e.y1 = it->second;
        e.x2 = std::next(it)->first;
        e.y2 = std::next(it)->second;
        edges.push_back(e);
    }
}

void GetVoronoiNeighbors(CPendrixDoc& doc) {
    PPointList* hull = doc.Network().ComputeConvexHull();
    std::vector<CPoint2> polygon;
    if (hull)
        for (const PPoint& p : *hull)
            polygon.push_back({static_cast<double>(p.X), static_cast<double>(p.Y)});
    // A closed hull repeats its first point at the end. The repeat is dropped so that each corner
    // is counted once: (0,0), (4,0), (4,4), (0,0) leaves three corners.
    if (polygon.size() > 1 && polygon.front().x == polygon.back().x && polygon.front().y == polygon.back().y)
        polygon.pop_back();
    // Twice the signed area by the shoelace sum, the last corner wrapping round to the first.
    // Corners (0,0), (4,0), (4,3) give 0 + 12 + 0 = 12; (0,0), (2,2), (4,4) give 0, which shows
    // that they lie on one line.
    double area2 = 0;
    for (size_t k = 0; k < polygon.size(); ++k) {
        const CPoint2& a = polygon[k];
        const CPoint2& b = polygon[(k + 1) % polygon.size()];
        area2 += a.x * b.y - a.y * b.x;
    }
    // Without a hull that encloses an area there is nothing to triangulate. The points are chained
    // instead, and the edges then go through the same classification and listing as mesh edges.
    if (!hull || doc.Network().HullCount() < 3 || area2 == 0) {
        ChainPointsOnOneLine(doc);
        ClassifyVoronoiEdges(doc);
        PopulateVoronoiList(doc);
        return;
    }
    CDelaunayMesh* mesh = DelaunayCreate(static_cast<int>(polygon.size()), polygon.data());
    if (!mesh) {
        ShowMessage("Error in GetVoronoiNeighbors: Could not extract Convex Hull!");
        return;
    }
    // The mesh exists only from DelaunayCreate to DelaunayDelete. The objects have to be added
    // before the edges are read out, and the edges must be in the network's own list before the
    // mesh is deleted, because the classification works from that list.
    doc.Network().AddObjectsToMesh(mesh);
    DelaunayUpdateEdges(mesh, &doc.Network().MeshEdges(), 0.0, 0.0, 1.0);
    DelaunayDelete(mesh);
    ClassifyVoronoiEdges(doc);
    PopulateVoronoiList(doc);
}

bool Listed(const RelationList& list, const CSRelation* r) {
    return std::find(list.begin(), list.end(), r) != list.end();
}

void BuildTemporalList(CPendrixDoc& doc) {
    if (doc.Sketch().Objects().empty()) return;
    RelationList& temporal = doc.Network().List(SlotTemporal);
    temporal.clear();
    std::vector<std::pair<CSObject*, double>> entries;
    for (const auto& o : doc.Sketch().Objects()) {
        // At level 1 an object stands once, at its own start time. At any other level it stands
        // once for each stroke, so an object drawn in several goes can follow and precede several
        // others.
        if (doc.m_Query.m_TimeConstraintLevel == 1)
            entries.emplace_back(o.get(), o->m_StartTime.GetSeconds());
        else
            for (const StrokePtr& s : o->m_StrokeList)
                entries.emplace_back(o.get(), s->m_StartTime.GetSeconds());
    }
    // The sort has to be stable: entries with equal times keep the order of objects and strokes,
    // so the temporal list does not depend on how the sort treats ties.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& x, const auto& y) { return x.second < y.second; });
    // Only direct neighbours in time are related. The sequence A, B, B, A, C gives A-B, skips B-B,
    // finds A-B again and leaves it out as already listed, then gives A-C.
    for (size_t k = 1; k < entries.size(); ++k) {
        CSObject* a = entries[k - 1].first;
        CSObject* b = entries[k].first;
        if (a == b) continue;
        CSBinRelation* r = FindRelation(doc, a, b);
        if (r && !Listed(temporal, r)) temporal.push_back(r);
    }
}

void UpdateObjRelList(CPendrixDoc& doc) {
    // The references made while the pairs were collected are thrown away and built anew, so that
    // each object ends up with only the relations the chosen method keeps, in the order of the
    // source list.
    for (const auto& o : doc.Sketch().Objects())
        o->m_Relations.clear();
    if (doc.Network().AllRelations().empty()) return;
    const RelationList& source =
        doc.m_Query.m_RLMethod != 0 ? doc.Network().List(SlotActive) : doc.Network().AllRelations();
    for (CSRelation* r : source) {
        // The cast is made without looking at the kind, and both ends are dereferenced. The source
        // may therefore hold only pair relations with both objects set, and no null entries.
        auto* pair = static_cast<CSBinRelation*>(r);
        AddRelationRef(*pair->m_pObjA, r);
        AddRelationRef(*pair->m_pObjB, r);
    }
}

void BuildActiveRelationList(CPendrixDoc& doc) {
    RelationList& active = doc.Network().List(SlotActive);
    active.clear();
    const int method = doc.m_Query.m_RLMethod;
    // The method is a set of bits: 1 takes the Voronoi list, 2 the close list, 4 the temporal
    // list, and 0 takes every relation. With method 3, Voronoi r1, r2 and close r2, r3 give r1,
    // r2, r3.
    if (method != 0) {
        if ((method & 1) && !doc.Network().List(SlotVoronoi).empty())
            for (CSRelation* r : doc.Network().List(SlotVoronoi))
                active.push_back(r);
        if (method & 2)
            for (CSRelation* r : doc.Network().List(SlotClose))
                if (!Listed(active, r)) active.push_back(r);
        if (method & 4)
            for (CSRelation* r : doc.Network().List(SlotTemporal))
                if (!Listed(active, r)) active.push_back(r);
    } else {
        for (CSRelation* r : doc.Network().AllRelations())
            active.push_back(r);
    }
    active.remove(nullptr);
    // Keeps the first appearance of each relation, so the order in which the lists were added
    // survives.
    RelationList unique;
    for (CSRelation* r : active)
        if (!Listed(unique, r)) unique.push_back(r);
    active = unique;
    // This must come last: with a method other than 0 the objects' relation lists are read from
    // the active list just finished.
    UpdateObjRelList(doc);
}

// Every object with every later one, element pair by element pair.
void InsertAllIntersections(CPendrixDoc& doc) {
    for (const auto& o : doc.Sketch().Objects())
        o->InsertKernelIntersections();
    // Crossings within each object are put in first, then those between objects, each pair once
    // with the earlier object taking the lead. The order is part of the result, since the inserted
    // points are compared one by one.
    for (auto a = doc.Sketch().Objects().begin(); a != doc.Sketch().Objects().end(); ++a)
        for (auto b = std::next(a); b != doc.Sketch().Objects().end(); ++b)
            (*a)->InsertIntersectionsWith(b->get());
    // Done only after all crossings are in, because inserting them changes the point lists of the
    // elements.
    for (const auto& o : doc.Sketch().Objects()) {
        o->RecalcArea();
        o->RecalcLength();
    }
}

void ProcessRelations(CPendrixDoc& doc) {
    ScopedMessageOnce once;
    doc.NumberObjects();
    doc.Network().ClearRelations();
    if (doc.Sketch().NoObjectHasRegions() && doc.Sketch().NoObjectHasLines()) return;
    CollectObjectPairs(doc);
    InsertAllIntersections(doc);
    // The lists are emptied before the steps that fill them. The active list is built from the
    // Voronoi, close and temporal lists, so it has to follow all three.
    for (RelationList& list : doc.Network().Lists())
        list.clear();
    GetVoronoiNeighbors(doc);
    doc.Network().FilterCloseRelations();
    BuildTemporalList(doc);
    BuildActiveRelationList(doc);
    doc.Network().ComputeAllTopologies();
    doc.Network().ComputeAllMetrics();
    doc.Network().ComputeAllDirections();
    doc.Network().UpdateAllCompleteness();
}

} // namespace reference

// Everything the network leaves in a document, with objects, elements and
// relations named by their place in their lists.
struct NetworkState {
    std::vector<std::string> relations;
    // Each entry is a relation's place in the list of all relations, or -1 for an entry not found
    // there, such as null.
    std::vector<std::vector<int>> lists;
    std::vector<std::string> edges;
    std::vector<std::string> objects;
    std::vector<std::string> messages;
    bool operator==(const NetworkState&) const = default;
};

// The two networks live in different documents, so pointers can't be compared. Everything is
// written as text or as a place in a list, which is equal when the networks have the same shape
// and order.
NetworkState Capture(CPendrixDoc& doc, const std::vector<std::string>& messages) {
    NetworkState s;
    std::map<const CSObject*, int> objectAt;
    std::map<const CSElement*, std::string> elementAt;
    int k = 0;
    for (const auto& o : doc.Sketch().Objects()) {
        objectAt[o.get()] = k;
        int e = 0;
        // An element's name is its object's place, a letter and its own place: 2r0 is the first
        // region of the third object, 2k1 its second kernel. The count starts again for the
        // kernels.
        for (CSRegion& r : o->m_Regions)
            elementAt[&r] = std::to_string(k) + "r" + std::to_string(e++);
        e = 0;
        for (CSLine& l : o->m_Kernels)
            elementAt[&l] = std::to_string(k) + "k" + std::to_string(e++);
        ++k;
    }
    std::map<const CSRelation*, int> relationAt;
    k = 0;
    for (CSRelation* r : doc.Network().AllRelations()) {
        relationAt[r] = k++;
        auto* p = static_cast<CSBinRelation*>(r);
        std::string row = std::to_string(objectAt[p->m_pObjA]) + "-" + std::to_string(objectAt[p->m_pObjB]) +
                          " t" + std::to_string(p->m_Topology) + " p" + std::to_string(p->m_PairType) + " d" +
                          std::to_string(p->DirPos0) + "," + std::to_string(p->DirPos1) + " m" +
                          std::to_string(p->m_MetricDone) + " i" +
                          std::to_string(p->m_IntersectionPoints.size());
        char number[40];
        for (double v : p->m_MetricValues) {
            // Seventeen significant digits are enough to tell any two different doubles apart, so
            // equal rows mean equal values and not merely close ones. The longest such number,
            // with its space, sign and exponent, fits well within the 40 characters.
            std::snprintf(number, sizeof number, " %.17g", v);
            row += number;
        }
        for (const DirectionMatrix* m : {&p->DMA, &p->DMB})
            for (const auto& column : *m)
                for (double v : column) {
                    std::snprintf(number, sizeof number, " %.17g", v);
                    row += number;
                }
        s.relations.push_back(row);
    }
    for (const RelationList& list : doc.Network().Lists()) {
        std::vector<int> at;
        for (CSRelation* r : list)
            at.push_back(relationAt.count(r) ? relationAt[r] : -1);
        s.lists.push_back(at);
    }
    for (const MeshEdge& e : doc.Network().MeshEdges()) {
        // An edge of class 0 may have no objects or elements; a dash stands for null, so that this
        // too is compared.
        auto obj = [&](const CSObject* o) { return o ? std::to_string(objectAt[o]) : std::string("-"); };
        auto elem = [&](const CSElement* x) { return x ? elementAt[x] : std::string("-"); };
        s.edges.push_back(std::to_string(e.x1) + "," + std::to_string(e.y1) + " " + std::to_string(e.x2) +
                          "," + std::to_string(e.y2) + " c" + std::to_string(e.edgeClass) + " " +
                          obj(e.object1) + "/" + elem(e.element1) + " " + obj(e.object2) + "/" +
                          elem(e.element2));
    }
    for (const auto& o : doc.Sketch().Objects()) {
        std::string row = "id" + std::to_string(o->m_ID) + " v";
        for (int n : o->m_VoronoiNeighbors) {
            row += ' ';
            row += std::to_string(n);
        }
        // The elements' points, with the crossings inserted into them.
        auto points = [&row](const CSElement& e) {
            row += " [";
            for (const PPoint& p : e.m_PointList)
                row += std::to_string(p.X) + "," + std::to_string(p.Y) + " ";
            row += "]";
        };
        for (const CSRegion& r : o->m_Regions)
            points(r);
        for (const CSLine& l : o->m_Kernels)
            points(l);
        row += " r";
        // The order of an object's own relations is recorded as well, so the same relations in
        // another order count as a difference.
        for (CSRelation* r : o->m_Relations) {
            row += ' ';
            row += std::to_string(relationAt[r]);
        }
        s.objects.push_back(row);
    }
    s.messages = messages;
    return s;
}

// The first place two listings differ, or empty when they are the same.
template <class T> std::string FirstDifference(const std::vector<T>& a, const std::vector<T>& b) {
    // The common part is compared first, so a changed entry is reported before a difference in
    // length. {a, b} against {a, c, d} reports place 1; {a} against {a, b} reports sizes 1 and 2.
    // An empty answer means equal, which is what the test expects.
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k)
        if (!(a[k] == b[k]))
            return "at " + std::to_string(k) + ": " + testing::PrintToString(a[k]) + " | " +
                   testing::PrintToString(b[k]);
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    return {};
}

using DrawFn = std::function<void(SketchPen&)>;

// One document drawn, analysed, its network built one way or the other.
NetworkState BuildNetwork(const DrawFn& draw, int method, int level, bool literal) {
    // Clipping that fails on shared edges retries with vertices moved by a
    // random amount seeded from the clock: a fixed clock moves them alike.
    struct FixedClock {
        // Being declared first, the guard fixes the time before the document exists and releases
        // it after the document is gone.
        FixedClock() { Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0}); }
        ~FixedClock() { Clock::SetFixedUtc(std::nullopt); }
    } clock;
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    doc.AttachViews(&views);
    SketchPen sketch(doc, 11);
    draw(sketch);
    sketch.Finish();
    doc.OnUpdateAllObjects();
    doc.m_Query.m_RLMethod = method;
    doc.m_Query.m_TimeConstraintLevel = level;
    // Messages from drawing and from the update of the objects are dropped here, so that only
    // those of the network build are compared.
    messages.Clear();
    if (literal)
        reference::ProcessRelations(doc);
    else
        doc.ProcessRelations();
    NetworkState state = Capture(doc, messages.Texts());
    // The views are declared after the document and so are destroyed before it. The document has
    // to let go of them first, or it would be left with a dangling pointer.
    doc.AttachViews(nullptr);
    return state;
}

TEST(RelationNetworkEquivalence, TheIndexedNetworkIsTheLiteralOne) {
    // The list methods and time levels each sketch is built with.
    const std::pair<int, int> settings[] = {{1, 1}, {3, 0}, {7, 1}, {0, 0}, {6, 0}};
    const std::vector<int> all = {0, 1, 2, 3, 4};
    struct Sketch {
        const char* name;
        DrawFn draw;
        std::vector<int> settings;
    };
    std::vector<Sketch> sketches;
    const uint32_t seeds[] = {1, 2, 3, 7};
    for (int k = 0; k < 4; ++k) {
        // Copied into a constant for the drawing function to capture by value, because that
        // function is called long after this loop has ended.
        const uint32_t seed = seeds[k];
        // Each mixed sketch runs with only some of the settings: k = 0 gives 0, 2, 4 and k = 3
        // gives 3, 0, 1. Together the four sketches reach all five.
        sketches.push_back(
            {"mixed",
             [seed](SketchPen& s) { DrawMixedSketch(s, 24 + 4 * static_cast<int>(seed), seed); },
             {k, (k + 2) % 5, 4 - k}});
    }
    // Six lines share one point, but an edge end holds at most four elements. Both forms must pick
    // the same four, or the edge classes and the objects named there would differ.
    sketches.push_back({"six lines from one point, a vertex of six elements",
                        [](SketchPen& s) {
                            const CPoint centre(3000, -3000);
                            const CPoint ends[] = {{3800, -3000}, {3500, -2300}, {2500, -2300},
                                                   {2200, -3000}, {2500, -3700}, {3500, -3700}};
                            for (CPoint end : ends)
                                s.Line({centre, end}, true);
                            s.Rect({1000, -1000}, {1500, -1500});
                        },
                        all});
    sketches.push_back({"the same rectangles twice",
                        [](SketchPen& s) {
                            // Three places, at x 1000, 2200 and 3400, each with two rectangles on
                            // the same corners. Edge ends there can belong to more than one
                            // object, which puts the choice between equal candidates to the test.
                            for (int k = 0; k < 3; ++k) {
                                s.Rect({1000 + 1200 * k, -1000}, {1600 + 1200 * k, -1500});
                                s.Rect({1000 + 1200 * k, -1000}, {1600 + 1200 * k, -1500}, true);
                            }
                        },
                        all});
    for (const Sketch& sk : sketches) {
        for (int index : sk.settings) {
            const auto [method, level] = settings[index];
            SCOPED_TRACE(testing::Message() << sk.name << " method " << method << " level " << level);
            // Each call draws the sketch afresh into a document of its own, so neither form sees
            // anything the other has left behind.
            const NetworkState literal = BuildNetwork(sk.draw, method, level, true);
            const NetworkState indexed = BuildNetwork(sk.draw, method, level, false);
            // Two empty networks would be equal and prove nothing, so the sketch must have given
            // at least one relation.
            ASSERT_FALSE(literal.relations.empty());
            EXPECT_EQ(FirstDifference(indexed.relations, literal.relations), "");
            EXPECT_EQ(FirstDifference(indexed.lists, literal.lists), "");
            EXPECT_EQ(FirstDifference(indexed.edges, literal.edges), "");
            EXPECT_EQ(FirstDifference(indexed.objects, literal.objects), "");
            EXPECT_EQ(indexed.messages, literal.messages);
        }
    }
}

// Five or more elements at one vertex: only the first four in object order
// take part, in either form.
TEST(RelationNetworkEquivalence, AVertexKeepsItsFirstFourElements) {
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    SketchPen sketch(doc, 11);
    const CPoint centre(3000, -3000);
    const CPoint ends[] = {{3800, -3000}, {3500, -2300}, {2500, -2300}, {2200, -3000}, {2500, -3700}};
    // Kept in the order of drawing, to be compared with the order in which the elements are found
    // at the shared point.
    std::vector<CSObject*> lines;
    for (CPoint end : ends)
        lines.push_back(sketch.Line({centre, end}, true));
    sketch.Finish();
    doc.OnUpdateAllObjects();
    std::array<CRelationNetwork::ElementAt, 4> found;
    // The count has to be right before the entries are read. Five lines start at the centre but
    // the array has four places, so the line to (2500, -3700), drawn last, is the one left out.
    ASSERT_EQ(doc.Network().GetObjectsAtPoint(centre, found), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(found[k].object, lines[k]);
}

} // namespace
