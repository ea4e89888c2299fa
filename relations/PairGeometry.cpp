#include "relations/PairGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/EdgeDistance.h"
#include "geometry/Element.h"
#include "geometry/Geometry.h"
#include "geometry/Line.h"
#include "geometry/PointList.h"
#include "geometry/Region.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"

namespace {

// The elements an object answers with: 1 when there are some, 0 when its
// kind has none just now, -1 when it is neither a region nor a line object.
// Lines answer with their kernels or their kernels' buffer regions.
int GetPairElements(CSObject* object, bool kernels, std::vector<CSElement*>& out) {
    out.clear();
    if (object->m_Type == ObjRegion) {
        for (CSRegion& r : object->m_Regions)
            out.push_back(&r);
    } else if (object->m_Type == ObjLine) {
        if (kernels) {
            for (CSLine& k : object->m_Kernels)
                out.push_back(&k);
        } else {
            for (CSRegion& r : object->GetLineRegions())
                out.push_back(&r);
        }
    } else {
        return -1;
    }
    return out.empty() ? 0 : 1;
}

// The edge boxes of an element, so that edge pairs whose boxes are apart can
// be passed over: such a pair never crosses.
struct EdgeBox {
    CPoint p, q;
    int32_t minX, minY, maxX, maxY;
};

std::vector<EdgeBox> EdgeBoxes(const CSElement& e) {
    std::vector<EdgeBox> out;
    const PPointList& pts = e.m_PointList;
    if (pts.size() < 2) return out;
    out.reserve(pts.size() - 1);
    for (auto a = pts.begin(), b = std::next(a); b != pts.end(); ++a, ++b) {
        const CPoint p = a->Pt(), q = b->Pt();
        out.push_back({p, q, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)});
    }
    return out;
}

template <class A, class B> bool BoxesApart(const A& a, const B& b) {
    return a.maxY < b.minY || a.minY > b.maxY || a.maxX < b.minX || a.minX > b.maxX;
}

// Consecutive edges are taken in blocks under the box of all their points:
// a block whose box is apart from something (or too far from a point) has
// every one of its edges so, and is passed over whole. The edges that are
// looked at, and their order, stay those of the element.
constexpr size_t EdgeBlock = 16;

struct BlockBox {
    int32_t minX, minY, maxX, maxY;
    size_t first, last; // edges [first, last)
};

std::vector<BlockBox> BlockBoxes(const std::vector<EdgeBox>& edges) {
    std::vector<BlockBox> out;
    out.reserve(edges.size() / EdgeBlock + 1);
    for (size_t first = 0; first < edges.size(); first += EdgeBlock) {
        const size_t last = std::min(edges.size(), first + EdgeBlock);
        BlockBox b{edges[first].minX, edges[first].minY, edges[first].maxX, edges[first].maxY, first, last};
        for (size_t k = first + 1; k < last; ++k) {
            b.minX = std::min(b.minX, edges[k].minX);
            b.minY = std::min(b.minY, edges[k].minY);
            b.maxX = std::max(b.maxX, edges[k].maxX);
            b.maxY = std::max(b.maxY, edges[k].maxY);
        }
        out.push_back(b);
    }
    return out;
}

// The box of all the blocks (of no edge when there are none).
BlockBox Enclosing(const std::vector<BlockBox>& blocks) {
    if (blocks.empty()) return BlockBox{0, 0, 0, 0, 0, 0};
    BlockBox all = blocks.front();
    for (const BlockBox& b : blocks) {
        all.minX = std::min(all.minX, b.minX);
        all.minY = std::min(all.minY, b.minY);
        all.maxX = std::max(all.maxX, b.maxX);
        all.maxY = std::max(all.maxY, b.maxY);
    }
    all.last = blocks.back().last;
    return all;
}

using EdgeDistance::Beyond;
using EdgeDistance::BoxDistanceSquared;

// The squared distance from p to the segment of the edge. The distance of
// the point to the edge (GetPointSegmentDistance) falls short of it by no
// more than the 0.71 units of the rounded perpendicular foot, or comes from
// an end point and does not fall short at all.
double SegmentDistanceSquared(CPoint p, const EdgeBox& e, double* towardX = nullptr, double* towardY = nullptr) {
    const double dx = static_cast<double>(e.q.x) - e.p.x, dy = static_cast<double>(e.q.y) - e.p.y;
    const double px = static_cast<double>(p.x) - e.p.x, py = static_cast<double>(p.y) - e.p.y;
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? (px * dx + py * dy) / length : 0.0;
    t = t < 0 ? 0.0 : (t > 1 ? 1.0 : t);
    const double ex = px - t * dx, ey = py - t * dy;
    // From p to the nearest point of the segment, when asked.
    if (towardX) *towardX = -ex;
    if (towardY) *towardY = -ey;
    return ex * ex + ey * ey;
}

// As PointToEdges over the edges and their blocks.
double PointToBlockedEdges(const std::vector<EdgeBox>& edges, const std::vector<BlockBox>& blocks, CPoint p,
                           double best) {
    for (const BlockBox& b : blocks) {
        if (Beyond(BoxDistanceSquared(p, b.minX, b.minY, b.maxX, b.maxY), best)) continue;
        for (size_t k = b.first; k < b.last; ++k) {
            const EdgeBox& e = edges[k];
            if (Beyond(BoxDistanceSquared(p, e.minX, e.minY, e.maxX, e.maxY), best)) continue;
            if (Beyond(SegmentDistanceSquared(p, e), best)) continue;
            CPoint nearest;
            const double d = GetPointSegmentDistance(e.p, e.q, p, nearest);
            if (d < best) best = d;
        }
    }
    return best;
}

// The edges of an element with two points or more, with their blocks and
// the box of them all; nothing for fewer points.
struct ElementEdges {
    std::vector<EdgeBox> edges;
    std::vector<BlockBox> blocks;
    BlockBox all{0, 0, 0, 0, 0, 0};
};

void FindEdges(const CSElement& e, ElementEdges& out) {
    out.edges.clear();
    out.blocks.clear();
    if (e.m_PointList.size() < 2) return;
    out.edges = EdgeBoxes(e);
    out.blocks = BlockBoxes(out.edges);
    out.all = Enclosing(out.blocks);
}

std::unordered_map<const CSElement*, std::unique_ptr<ElementEdges>>* g_EdgeCache = nullptr;
int g_EdgeCacheScopes = 0;
// Once settled, the caches are only read.
bool g_EdgeCacheSettled = false;

// The element's edges kept for the scope; null when none are.
const ElementEdges* KeptEdges(const CSElement* e) {
    if (!g_EdgeCache) return nullptr;
    const auto it = g_EdgeCache->find(e);
    return it == g_EdgeCache->end() ? nullptr : it->second.get();
}

// The element's edges: kept for the scope when one lives, else found into
// local.
const ElementEdges& EdgesOf(const CSElement* e, ElementEdges& local) {
    if (g_EdgeCacheSettled)
        if (const ElementEdges* kept = KeptEdges(e)) return *kept;
    if (!g_EdgeCache || g_EdgeCacheSettled) {
        FindEdges(*e, local);
        return local;
    }
    std::unique_ptr<ElementEdges>& slot = (*g_EdgeCache)[e];
    if (!slot) {
        slot = std::make_unique<ElementEdges>();
        FindEdges(*e, *slot);
    }
    return *slot;
}

// The squared distance between two boxes; no more than that of any point of
// one to any edge box within the other.
double BoxesDistanceSquared(const BlockBox& a, const BlockBox& b) {
    const double dx = a.maxX < b.minX ? static_cast<double>(b.minX) - a.maxX
                                      : (b.maxX < a.minX ? static_cast<double>(a.minX) - b.maxX : 0.0);
    const double dy = a.maxY < b.minY ? static_cast<double>(b.minY) - a.maxY
                                      : (b.maxY < a.minY ? static_cast<double>(a.minY) - b.maxY : 0.0);
    return dx * dx + dy * dy;
}

// The points of an element's edges in order: every edge's start, then the
// last edge's end.
size_t PointCount(const ElementEdges& e) {
    return e.edges.size() + 1;
}
CPoint PointAt(const ElementEdges& e, size_t k) {
    return k < e.edges.size() ? e.edges[k].p : e.edges.back().q;
}

// Whether a point at s along a direction u (a unit vector) lies farther than
// best from everything between lo and hi along u (an edge, or a whole
// element) by more than one unit: every point of an edge lies between its
// ends along u, a distance is no less than the distance along u, and the
// distance of a point to an edge (GetPointSegmentDistance) falls short of
// the true one by no more than the 0.71 units of a rounded perpendicular
// foot. With u zero nothing lies apart.
bool ApartAlong(double s, double lo, double hi, double best) {
    return std::max(lo - s, s - hi) > best + 1.0;
}

// Where the points of an element lie along a direction: one value per
// point (PointAt order) and the least and the largest of them.
struct Along {
    std::vector<double> at;
    double lo = 0, hi = 0;
    void Take(const ElementEdges& e, double ux, double uy) {
        at.resize(PointCount(e));
        lo = UndefinedDistance;
        hi = -UndefinedDistance;
        for (size_t k = 0; k < at.size(); ++k) {
            const CPoint p = PointAt(e, k);
            const double s = p.x * ux + p.y * uy;
            at[k] = s;
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
    }
};

// The least distance of every point of from (but done) to the edges of to,
// from best on, passing over what cannot come below best: blocks of points
// whose box is that far from to's box; points that far from to's box or, by
// more than a unit, from to's points along the direction; edges that far
// from the point along the direction, by box or by segment. The distances
// looked at, and so the least of them, stay those of every point and edge.
double PointsToEdgesApart(const ElementEdges& from, const Along& fromAlong, const ElementEdges& to,
                          const Along& toAlong, double best, const CPoint* done) {
    const size_t n = from.edges.size();
    for (const BlockBox& b : from.blocks) {
        if (Beyond(BoxesDistanceSquared(b, to.all), best)) continue;
        const size_t last = b.last == n ? n + 1 : b.last;
        for (size_t k = b.first; k < last; ++k) {
            const double s = fromAlong.at[k];
            if (ApartAlong(s, toAlong.lo, toAlong.hi, best)) continue;
            const CPoint p = PointAt(from, k);
            if (done && p == *done) continue;
            if (Beyond(BoxDistanceSquared(p, to.all.minX, to.all.minY, to.all.maxX, to.all.maxY), best))
                continue;
            for (const BlockBox& c : to.blocks) {
                if (Beyond(BoxDistanceSquared(p, c.minX, c.minY, c.maxX, c.maxY), best)) continue;
                for (size_t j = c.first; j < c.last; ++j) {
                    const double s0 = toAlong.at[j], s1 = toAlong.at[j + 1];
                    if (ApartAlong(s, std::min(s0, s1), std::max(s0, s1), best)) continue;
                    const EdgeBox& e = to.edges[j];
                    if (Beyond(BoxDistanceSquared(p, e.minX, e.minY, e.maxX, e.maxY), best)) continue;
                    if (Beyond(SegmentDistanceSquared(p, e), best)) continue;
                    CPoint nearest;
                    const double d = GetPointSegmentDistance(e.p, e.q, p, nearest);
                    if (d < best) best = d;
                }
            }
        }
    }
    return best;
}

// The least distance of any point of either of two elements of two points
// or more to the other's edges, from best on. The least distance is the
// least of all point-edge distances, in whatever order they are taken: the
// point of the first element nearest to the other's box goes first, with
// the edge nearest to it, so that best is tight from the start, and the
// direction from that point to that edge separates the two elements for
// the other points and edges.
double EdgesDistance(const ElementEdges& edges1, const ElementEdges& edges2, double best) {
    const BlockBox& all = edges2.all;
    CPoint nearest = edges1.edges.front().p;
    double least = BoxDistanceSquared(nearest, all.minX, all.minY, all.maxX, all.maxY);
    for (size_t k = 1; k < PointCount(edges1); ++k) {
        const CPoint p = PointAt(edges1, k);
        const double d = BoxDistanceSquared(p, all.minX, all.minY, all.maxX, all.maxY);
        if (d < least) {
            nearest = p;
            least = d;
        }
    }
    static thread_local Along along1, along2;
    double ux = 0, uy = 0;
    const CPoint* done = nullptr;
    if (!Beyond(least, best)) {
        // The edge nearest to that point, by the segment, is asked first,
        // then the others the segment distance leaves; blocks of edges
        // beyond best are passed over.
        static thread_local std::vector<double> squares;
        squares.assign(edges2.edges.size(), std::numeric_limits<double>::infinity());
        size_t nearestEdge = 0;
        double nearestSquared = std::numeric_limits<double>::infinity();
        double ex = 0, ey = 0;
        for (const BlockBox& b : edges2.blocks) {
            if (Beyond(BoxDistanceSquared(nearest, b.minX, b.minY, b.maxX, b.maxY), best)) continue;
            for (size_t k = b.first; k < b.last; ++k) {
                double towardX = 0, towardY = 0;
                const double squared = SegmentDistanceSquared(nearest, edges2.edges[k], &towardX, &towardY);
                squares[k] = squared;
                if (squared < nearestSquared) {
                    nearestSquared = squared;
                    nearestEdge = k;
                    ex = towardX;
                    ey = towardY;
                }
            }
        }
        auto ask = [&](size_t k) {
            if (Beyond(squares[k], best)) return;
            const EdgeBox& e = edges2.edges[k];
            CPoint foot;
            const double d = GetPointSegmentDistance(e.p, e.q, nearest, foot);
            if (d < best) best = d;
        };
        ask(nearestEdge);
        for (size_t k = 0; k < squares.size(); ++k)
            if (k != nearestEdge) ask(k);
        done = &nearest;
        const double length = std::sqrt(ex * ex + ey * ey);
        if (length > 0) {
            ux = ex / length;
            uy = ey / length;
        }
    }
    along1.Take(edges1, ux, uy);
    along2.Take(edges2, ux, uy);
    best = PointsToEdgesApart(edges1, along1, edges2, along2, best, done);
    return PointsToEdgesApart(edges2, along2, edges1, along1, best, nullptr);
}

// The least distance of any point of either element to the other element's
// edges, from best on: a distance is taken only when strictly smaller, so
// the answer is best when nothing is nearer.
double ElementDistance(CSElement* e1, CSElement* e2, double best) {
    if (!e1 || !e2 || e1->m_PointList.empty() || e2->m_PointList.empty()) {
        ShowMessage("Error in: GetMinDistance()\nAt least one element ptr is NULL");
        return UndefinedDistance;
    }
    ElementEdges local1, local2;
    const ElementEdges& edges1 = EdgesOf(e1, local1);
    const ElementEdges& edges2 = EdgesOf(e2, local2);
    if (!edges1.blocks.empty() && !edges2.blocks.empty()) return EdgesDistance(edges1, edges2, best);
    for (auto [from, to, toEdges] : {std::tuple{e1, e2, &edges2}, std::tuple{e2, e1, &edges1}}) {
        if (to->m_PointList.size() < 2) {
            // Every point of the other element asks in vain.
            for (size_t i = 0; i < from->m_PointList.size(); ++i) {
                const double d = GetMinDistance(static_cast<const CSElement*>(to), CPoint());
                if (d < best) best = d;
            }
            continue;
        }
        for (const PPoint& p : from->m_PointList)
            best = PointToBlockedEdges(toEdges->edges, toEdges->blocks, p.Pt(), best);
    }
    return best;
}

// An object's elements for its least distances: GetPairElements's answer
// (a line object without kernels has none), the elements and, while a
// scope lives and every element has two points or more, their edges.
struct ObjectElements {
    int found = 0;
    std::vector<CSElement*> elements;
    std::vector<const ElementEdges*> edges;
};

std::unordered_map<const CSObject*, std::unique_ptr<ObjectElements>>* g_ObjectElements = nullptr;

void FindObjectElements(CSObject* o, ObjectElements& out) {
    out.edges.clear();
    out.found = o->m_Type == ObjLine && o->m_Kernels.empty() ? 0 : GetPairElements(o, false, out.elements);
    if (out.found != 1 || !g_EdgeCache) return;
    ElementEdges unused;
    for (CSElement* e : out.elements) {
        // Once settled only the kept edges serve (the search through the
        // elements gives the same distances).
        const ElementEdges* kept = g_EdgeCacheSettled ? KeptEdges(e) : nullptr;
        if (!e || e->m_PointList.size() < 2 || (g_EdgeCacheSettled && !kept)) {
            out.edges.clear();
            return;
        }
        out.edges.push_back(kept ? kept : &EdgesOf(e, unused));
    }
}

// The object's elements: kept for the scope when one lives, else found
// into local.
const ObjectElements& ElementsOf(CSObject* o, ObjectElements& local) {
    if (g_ObjectElements && g_EdgeCacheSettled) {
        const auto it = g_ObjectElements->find(o);
        if (it != g_ObjectElements->end()) return *it->second;
    }
    if (!g_ObjectElements || g_EdgeCacheSettled) {
        FindObjectElements(o, local);
        return local;
    }
    std::unique_ptr<ObjectElements>& slot = (*g_ObjectElements)[o];
    if (!slot) {
        slot = std::make_unique<ObjectElements>();
        FindObjectElements(o, *slot);
    }
    return *slot;
}

// The least distance of the elements of ea to those of eb, every one with
// edges: the pairs are searched from the nearest boxes on, and once a
// pair's boxes lie beyond the least distance found, so do those of every
// pair after it. The least distance does not depend on the order the pairs
// are searched in.
double SearchNearestPairsFirst(const std::vector<const ElementEdges*>& ea,
                               const std::vector<const ElementEdges*>& eb) {
    struct Candidate {
        double boxesSquared; // infinite once searched
        const ElementEdges* edges1;
        const ElementEdges* edges2;
    };
    static thread_local std::vector<Candidate> candidates;
    candidates.clear();
    for (const ElementEdges* edges1 : ea)
        for (const ElementEdges* edges2 : eb)
            candidates.push_back({BoxesDistanceSquared(edges1->all, edges2->all), edges1, edges2});
    double least = UndefinedDistance;
    for (;;) {
        // Nearest first: the pairs are few, and few of them are searched.
        Candidate* next = &candidates.front();
        for (Candidate& c : candidates)
            if (c.boxesSquared < next->boxesSquared) next = &c;
        if (Beyond(next->boxesSquared, least)) break;
        const double d = EdgesDistance(*next->edges1, *next->edges2, least);
        if (d < least) least = d;
        next->boxesSquared = std::numeric_limits<double>::infinity();
    }
    return least;
}

} // namespace

CEdgeCacheScope::CEdgeCacheScope() {
    if (g_EdgeCacheScopes++ == 0) {
        g_EdgeCache = new std::unordered_map<const CSElement*, std::unique_ptr<ElementEdges>>();
        g_ObjectElements = new std::unordered_map<const CSObject*, std::unique_ptr<ObjectElements>>();
    }
}

void CEdgeCacheScope::Settle(const std::vector<CSObject*>& objects) {
    if (!g_ObjectElements || g_EdgeCacheSettled) return;
    ObjectElements unused; // the scope keeps them
    for (CSObject* o : objects)
        if (o && (o->m_Type == ObjRegion || o->m_Type == ObjLine)) ElementsOf(o, unused);
    g_EdgeCacheSettled = true;
}

CEdgeCacheScope::~CEdgeCacheScope() {
    if (--g_EdgeCacheScopes > 0) return;
    g_EdgeCacheSettled = false;
    delete g_ObjectElements;
    g_ObjectElements = nullptr;
    delete g_EdgeCache;
    g_EdgeCache = nullptr;
}

// ---- crossings ----

int DoIntersection(CSBinRelation* relation, CSObject* a, CSObject* b, std::list<CPoint>* list, int mode) {
    if (!relation || !a || !b || !list) {
        ShowMessage("Error in: DoIntersection()\nAt least one ptr is NULL");
        return 0;
    }
    list->clear();
    std::vector<CSElement*> ea, eb;
    for (auto [object, elements] : {std::pair{a, &ea}, std::pair{b, &eb}}) {
        const int found = GetPairElements(object, mode == 1, *elements);
        if (found < 0) {
            ShowMessage("Error in: DoIntersection()\nUnhandled case -> Point???");
            return 0;
        }
        if (found == 0) {
            ShowMessage("Error in: DoIntersection()\nNo Elements in List");
            return 0;
        }
    }
    for (CSElement* e1 : ea)
        for (CSElement* e2 : eb)
            DoIntersection(relation, e1, e2, list);
    return RemoveDuplicatePoints(list);
}

int DoIntersection(CSBinRelation* relation, CSElement* e1, CSElement* e2, std::list<CPoint>* list) {
    if (!e1 || !e2) {
        ShowMessage("Error in: DoIntersection()\nAt least one element ptr is NULL");
        return 0;
    }
    if (!list) return 0;
    if (relation && relation->GetPairType() == PairLineRegion && e2->m_Type == 1) std::swap(e1, e2);
    const std::vector<EdgeBox> edges1 = EdgeBoxes(*e1);
    const std::vector<EdgeBox> edges2 = EdgeBoxes(*e2);
    const std::vector<BlockBox> blocks2 = BlockBoxes(edges2);
    const BlockBox all2 = Enclosing(blocks2);
    int appended = 0;
    for (const EdgeBox& s : edges1) {
        if (blocks2.empty() || BoxesApart(s, all2)) continue;
        for (const BlockBox& b : blocks2) {
            if (BoxesApart(s, b)) continue;
            for (size_t k = b.first; k < b.last; ++k) {
                const EdgeBox& t = edges2[k];
                if (BoxesApart(s, t)) continue;
                std::array<CPoint, 2> out;
                const int code = GetSegmentIntersection(s.p, s.q, t.p, t.q, out);
                if (code == 1) {
                    list->push_back(out[0]);
                    ++appended;
                } else if (code == 2) {
                    list->push_back(out[0]);
                    list->push_back(out[1]);
                    appended += 2;
                }
            }
        }
    }
    return appended;
}

int RemoveDuplicatePoints(std::list<CPoint>* list) {
    if (!list) return 0;
    if (list->size() < 2) return static_cast<int>(list->size());
    std::vector<CPoint> kept;
    for (auto it = list->begin(); it != list->end();) {
        if (std::find(kept.begin(), kept.end(), *it) != kept.end()) {
            it = list->erase(it);
        } else {
            kept.push_back(*it);
            ++it;
        }
    }
    return static_cast<int>(list->size());
}

// ---- containment ----

int IsInside(CSElement* element, CSObject* object) {
    if (!element || !object) {
        ShowMessage("Error in: IsInside( )\nAt least one ptr is NULL");
        return 0;
    }
    if (!IsRectInside(element->GetBoundingRect(), object->m_Rect)) return 0;
    return object->IsInsideOutline(element->m_PointList, 0) == 1 ? 1 : 0;
}

int IsInside(CSObject* a, CSObject* b) {
    if (!a || !b) {
        ShowMessage("Error in: IsInside( ObjA, ObjB)\nAt least one obj ptr is NULL");
        return 0;
    }
    if (!IsRectInside(a->m_Rect, b->m_Rect)) return 0;
    switch (a->m_Type) {
    case ObjRegion:
        for (CSRegion& r : a->m_Regions)
            if (!IsInside(&r, b)) return 0;
        return 1;
    case ObjLine:
        for (CSLine& k : a->m_Kernels)
            if (!IsInside(&k, b)) return 0;
        return 1;
    case ObjPoint:
        ShowMessage("IsInside( ObjA, ObjB)\nPoint not yet implemented");
        return 0;
    default:
        return 1;
    }
}

// ---- least distances ----

double GetMinDistance(CSObject* a, CSObject* b) {
    if (!a || !b) return 0.0;
    // A line object needs its kernels and their buffer regions. Kept between
    // calls: a metric run asks for many pairs.
    static thread_local ObjectElements localA, localB;
    const ObjectElements& ea = ElementsOf(a, localA);
    if (ea.found < 0) {
        ShowMessage("Error in: GetMinDistance()\nUnhandled case -> Point???");
        return 0.0;
    }
    if (ea.found == 0) return 0.0;
    const ObjectElements& eb = ElementsOf(b, localB);
    if (eb.found < 0) {
        ShowMessage("Error in: DoIntersection()\nUnhandled case -> Point???");
        return 0.0;
    }
    if (eb.found == 0) return 0.0;
    if (!ea.edges.empty() && !eb.edges.empty()) return SearchNearestPairsFirst(ea.edges, eb.edges);
    // Each element pair is searched only for distances below the least one
    // found so far: what it passes over could not have been taken.
    double best = UndefinedDistance;
    for (CSElement* e1 : ea.elements)
        for (CSElement* e2 : eb.elements) {
            const double d = ElementDistance(e1, e2, best);
            if (d < best) best = d;
        }
    return best;
}

double GetMinDistance(CSElement* e1, CSElement* e2) {
    return ElementDistance(e1, e2, UndefinedDistance);
}

// ---- sums ----

double GetRegionListArea(std::list<CSRegion>* regions) {
    double sum = 0.0;
    if (regions)
        for (CSRegion& r : *regions)
            sum += r.GetArea();
    return sum;
}

double GetLineListLength(std::list<CSLine>* lines) {
    double sum = 0.0;
    if (lines)
        for (CSLine& l : *lines)
            sum += l.GetLength();
    return sum;
}

double GetPolylineLength(const PPointList* points) {
    double sum = 0.0;
    if (!points || points->size() < 2) return sum;
    for (auto a = points->begin(), b = std::next(a); b != points->end(); ++a, ++b)
        sum += GetDistance(a->Pt(), b->Pt());
    return sum;
}

double GetMinOverlapLength(CSObject* a, CSObject* b, int x, int y) {
    if (!a || !b) {
        ShowMessage("Error in GetMinOverlapLength\nNULL ptr detected");
        return UndefinedDistance;
    }
    if (a->m_Kernels.empty() || b->m_Kernels.empty()) {
        ShowMessage("Error in GetMinOverlapLength\nOne of the KernelLists is empty");
        return UndefinedDistance;
    }
    if (a->m_Type != ObjLine || b->m_Type != ObjLine) {
        ShowMessage("Error in GetMinOverlapLength\nOne of the Objects is not a line");
        return UndefinedDistance;
    }
    const CPoint v(x, y);
    double result = UndefinedDistance;
    for (CSObject* o : {a, b})
        for (CSLine& k : o->m_Kernels)
            if (k.HasPoint(v)) {
                const double length = k.GetShorterPartLength(v);
                if (length < result) result = length;
                break;
            }
    return result;
}

// ---- CSBinRelation: crossings and common area ----

int CSBinRelation::GetTrueInterSectCount() {
    if (!m_pObjA || !m_pObjB) {
        ShowMessage("Error in CSBinRelation::GetTrueInterSectCount()\nNull ptr detected!");
        return 0;
    }
    if (m_TrueIntersectionCount == -1) {
        m_TrueIntersections.clear();
        m_TrueIntersectionCount = DoIntersection(this, m_pObjA, m_pObjB, &m_TrueIntersections.Made(), 1);
    }
    return m_TrueIntersectionCount;
}

int CSBinRelation::GetInterSectCount() {
    return GetTrueInterSectCount();
}

double CSBinRelation::GetIntersectionArea() {
    if (m_IntersectionArea != 0.0) return m_IntersectionArea;
    if (GetTopologyB() != TopoDisjoint) m_IntersectionArea = GetRegionListArea(&m_IntersectionRegions.Made());
    return m_IntersectionArea;
}
