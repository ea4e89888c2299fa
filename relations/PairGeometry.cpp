#include "relations/PairGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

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

// The squared distance from p to the box of edge a-b. The box distance
// bounds the edge's distance from below, less the up to 0.71 units that the
// rounded perpendicular foot may gain.
double BoxDistanceSquared(CPoint p, double minX, double minY, double maxX, double maxY) {
    const double x = p.x, y = p.y;
    const double dx = x < minX ? minX - x : (x > maxX ? x - maxX : 0.0);
    const double dy = y < minY ? minY - y : (y > maxY ? y - maxY : 0.0);
    return dx * dx + dy * dy;
}

double BoxDistanceSquared(CPoint p, CPoint a, CPoint b) {
    return BoxDistanceSquared(p, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                              std::max(a.y, b.y));
}

// Whether an edge whose box lies that far from the point is farther than
// best: only beyond one unit more, which leaves every least distance as it is.
bool Beyond(double boxSquared, double best) {
    const double limit = best + 1.0;
    return boxSquared > limit * limit;
}

// The least distance of p to the edges of the list, from best on: an edge is
// taken only when strictly nearer.
double PointToEdges(const PPointList& pts, CPoint p, double best) {
    for (auto a = pts.begin(), b = std::next(a); b != pts.end(); ++a, ++b) {
        const CPoint s = a->Pt(), t = b->Pt();
        if (Beyond(BoxDistanceSquared(p, s, t), best)) continue;
        CPoint nearest;
        const double d = GetPointSegmentDistance(s, t, p, nearest);
        if (d < best) best = d;
    }
    return best;
}

// The squared distance from p to the segment of the edge. The distance of
// the point to the edge (GetPointSegmentDistance) falls short of it by no
// more than the 0.71 units of the rounded perpendicular foot, or comes from
// an end point and does not fall short at all.
double SegmentDistanceSquared(CPoint p, const EdgeBox& e) {
    const double dx = static_cast<double>(e.q.x) - e.p.x, dy = static_cast<double>(e.q.y) - e.p.y;
    const double px = static_cast<double>(p.x) - e.p.x, py = static_cast<double>(p.y) - e.p.y;
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? (px * dx + py * dy) / length : 0.0;
    t = t < 0 ? 0.0 : (t > 1 ? 1.0 : t);
    const double ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey;
}

// As PointToEdges over the edges and their blocks; foot, when given, gets
// the nearest point of the nearest edge whenever one is taken.
double PointToBlockedEdges(const std::vector<EdgeBox>& edges, const std::vector<BlockBox>& blocks, CPoint p,
                           double best, CPoint* foot = nullptr) {
    for (const BlockBox& b : blocks) {
        if (Beyond(BoxDistanceSquared(p, b.minX, b.minY, b.maxX, b.maxY), best)) continue;
        for (size_t k = b.first; k < b.last; ++k) {
            const EdgeBox& e = edges[k];
            if (Beyond(BoxDistanceSquared(p, e.minX, e.minY, e.maxX, e.maxY), best)) continue;
            if (Beyond(SegmentDistanceSquared(p, e), best)) continue;
            CPoint nearest;
            const double d = GetPointSegmentDistance(e.p, e.q, p, nearest);
            if (d < best) {
                best = d;
                if (foot) *foot = nearest;
            }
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

// The element's edges: kept for the scope when one lives, else found into
// local.
const ElementEdges& EdgesOf(const CSElement* e, ElementEdges& local) {
    if (!g_EdgeCache) {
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

// How far apart along a direction u (a unit vector) every point of one
// element lies from every edge of the other: at least offset + sign * (p.u)
// for a point p, offset and sign set for the element p belongs to. Each
// edge lies between its ends, so the ends of the other element set the
// offset; the distance of a point to an edge falls short of the distance
// along u by no more than the 0.71 units of a rounded perpendicular foot.
struct Separation {
    bool known = false;
    double ux = 0, uy = 0;
    double offset = 0, sign = 0;
    bool Beyond(CPoint p, double best) const {
        return known && offset + sign * (p.x * ux + p.y * uy) > best + 1.0;
    }
};

// As PointToBlockedEdges for every point of from (the edges' starts and the
// last edge's end) but done, passing over the blocks of points whose box is
// beyond best from all of to's edges, and the points so, or so far apart
// along the separation.
double PointsToBlockedEdges(const ElementEdges& from, const ElementEdges& to, double best, const Separation& apart,
                            const CPoint* done) {
    for (const BlockBox& b : from.blocks) {
        if (Beyond(BoxesDistanceSquared(b, to.all), best)) continue;
        auto take = [&](CPoint p) {
            if ((done && p == *done) || apart.Beyond(p, best)) return;
            if (Beyond(BoxDistanceSquared(p, to.all.minX, to.all.minY, to.all.maxX, to.all.maxY), best)) return;
            best = PointToBlockedEdges(to.edges, to.blocks, p, best);
        };
        for (size_t k = b.first; k < b.last; ++k)
            take(from.edges[k].p);
        if (b.last == from.edges.size()) take(from.edges.back().q);
    }
    return best;
}

// Calls f with every point of the element's edges.
template <class F> void ForEachPoint(const ElementEdges& edges, F f) {
    for (const EdgeBox& e : edges.edges)
        f(e.p);
    f(edges.edges.back().q);
}

// The least distance of any point of either of two elements of two points
// or more to the other's edges, from best on. The least distance is the
// least of all point-edge distances, in whatever order they are taken: the
// point of the first element nearest to the other's box goes first, so that
// the bound the blocks are passed over by is tight from the start, and the
// direction from it to its nearest edge separates the two elements for the
// other points.
double EdgesDistance(const ElementEdges& edges1, const ElementEdges& edges2, double best) {
    const BlockBox& all = edges2.all;
    CPoint nearest = edges1.edges.front().p;
    double least = BoxDistanceSquared(nearest, all.minX, all.minY, all.maxX, all.maxY);
    ForEachPoint(edges1, [&](CPoint p) {
        const double d = BoxDistanceSquared(p, all.minX, all.minY, all.maxX, all.maxY);
        if (d < least) {
            nearest = p;
            least = d;
        }
    });
    Separation from1, from2;
    const CPoint* done = nullptr;
    if (!Beyond(least, best)) {
        done = &nearest;
        CPoint foot = nearest;
        best = PointToBlockedEdges(edges2.edges, edges2.blocks, nearest, best, &foot);
        const double dx = static_cast<double>(foot.x) - nearest.x, dy = static_cast<double>(foot.y) - nearest.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (length > 0) {
            const double ux = dx / length, uy = dy / length;
            double most1 = -UndefinedDistance, least2 = UndefinedDistance;
            ForEachPoint(edges1, [&](CPoint p) { most1 = std::max(most1, p.x * ux + p.y * uy); });
            ForEachPoint(edges2, [&](CPoint q) { least2 = std::min(least2, q.x * ux + q.y * uy); });
            from1 = {true, ux, uy, least2, -1.0};
            from2 = {true, ux, uy, -most1, 1.0};
        }
    }
    best = PointsToBlockedEdges(edges1, edges2, best, from1, done);
    return PointsToBlockedEdges(edges2, edges1, best, from2, nullptr);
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

// The least distance of the elements of ea to those of eb, into best, when
// every element has edges: the pairs are searched from the nearest boxes on,
// and once a pair's boxes lie beyond the least distance found, so do those
// of every pair after it. The least distance does not depend on the order
// the pairs are searched in. False, with best untouched, when an element has
// fewer than two points (the pairs are then searched in their own order).
bool SearchNearestPairsFirst(const std::vector<CSElement*>& ea, const std::vector<CSElement*>& eb, double& best) {
    struct Candidate {
        double boxesSquared;
        const ElementEdges* edges1;
        const ElementEdges* edges2;
    };
    static thread_local std::vector<Candidate> candidates;
    static thread_local std::vector<const ElementEdges*> edgesB;
    if (!g_EdgeCache) return false;
    candidates.clear();
    edgesB.clear();
    ElementEdges unused;
    for (CSElement* e2 : eb) {
        if (!e2 || e2->m_PointList.size() < 2) return false;
        edgesB.push_back(&EdgesOf(e2, unused));
    }
    for (CSElement* e1 : ea) {
        if (!e1 || e1->m_PointList.size() < 2) return false;
        const ElementEdges& edges1 = EdgesOf(e1, unused);
        for (const ElementEdges* edges2 : edgesB) {
            // Nearest first: the pairs are few, a sort by insertion does.
            const Candidate c{BoxesDistanceSquared(edges1.all, edges2->all), &edges1, edges2};
            candidates.push_back(c);
            size_t k = candidates.size() - 1;
            for (; k > 0 && candidates[k - 1].boxesSquared > c.boxesSquared; --k)
                candidates[k] = candidates[k - 1];
            candidates[k] = c;
        }
    }
    double least = UndefinedDistance;
    for (const Candidate& c : candidates) {
        if (Beyond(c.boxesSquared, least)) break;
        const double d = EdgesDistance(*c.edges1, *c.edges2, least);
        if (d < least) least = d;
    }
    best = least;
    return true;
}

} // namespace

CEdgeCacheScope::CEdgeCacheScope() {
    if (g_EdgeCacheScopes++ == 0)
        g_EdgeCache = new std::unordered_map<const CSElement*, std::unique_ptr<ElementEdges>>();
}

CEdgeCacheScope::~CEdgeCacheScope() {
    if (--g_EdgeCacheScopes > 0) return;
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
    // A line object needs its kernels and their buffer regions.
    auto gather = [](CSObject* o, std::vector<CSElement*>& out) {
        if (o->m_Type == ObjLine && o->m_Kernels.empty()) return 0;
        return GetPairElements(o, false, out);
    };
    // Kept between calls: a metric run asks for many pairs.
    static thread_local std::vector<CSElement*> ea, eb;
    const int foundA = gather(a, ea);
    if (foundA < 0) {
        ShowMessage("Error in: GetMinDistance()\nUnhandled case -> Point???");
        return 0.0;
    }
    if (foundA == 0) return 0.0;
    const int foundB = gather(b, eb);
    if (foundB < 0) {
        ShowMessage("Error in: DoIntersection()\nUnhandled case -> Point???");
        return 0.0;
    }
    if (foundB == 0) return 0.0;
    // Each element pair is searched only for distances below the least one
    // found so far: what it passes over could not have been taken.
    double best = UndefinedDistance;
    if (SearchNearestPairsFirst(ea, eb, best)) return best;
    for (CSElement* e1 : ea)
        for (CSElement* e2 : eb) {
            const double d = ElementDistance(e1, e2, best);
            if (d < best) best = d;
        }
    return best;
}

double GetMinDistance(CSElement* e1, CSElement* e2) {
    return ElementDistance(e1, e2, UndefinedDistance);
}

double GetMinDistance(const CSElement* element, CPoint point) {
    if (!element || element->m_PointList.size() < 2) {
        ShowMessage("Error in: GetMinDistance()\nElement Ptr is NULL or no points in elements");
        return UndefinedDistance;
    }
    return PointToEdges(element->m_PointList, point, UndefinedDistance);
}

double GetMinDistance(CSObject* object, CPoint point) {
    if (!object) {
        ShowMessage("Error in: GetMinDistance()\nObject Ptr is NULL");
        return UndefinedDistance;
    }
    double best = UndefinedDistance;
    if (object->m_Type == ObjRegion) {
        if (object->m_Regions.empty()) {
            ShowMessage("Error in: GetMinDistance()\nNo Regions in Object");
            return UndefinedDistance;
        }
        for (const CSRegion& r : object->m_Regions) {
            const double d = GetMinDistance(static_cast<const CSElement*>(&r), point);
            if (d < best) best = d;
        }
    } else if (object->m_Type == ObjLine) {
        if (object->m_Kernels.empty()) {
            ShowMessage("Error in: GetMinDistance()\nNo Kernels in Object");
            return UndefinedDistance;
        }
        for (const CSLine& k : object->m_Kernels) {
            const double d = GetMinDistance(static_cast<const CSElement*>(&k), point);
            if (d < best) best = d;
        }
    }
    return best;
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
        m_TrueIntersectionCount = DoIntersection(this, m_pObjA, m_pObjB, &m_TrueIntersections, 1);
    }
    return m_TrueIntersectionCount;
}

int CSBinRelation::GetInterSectCount() {
    return GetTrueInterSectCount();
}

double CSBinRelation::GetIntersectionArea() {
    if (m_IntersectionArea != 0.0) return m_IntersectionArea;
    if (GetTopologyB() != TopoDisjoint) m_IntersectionArea = GetRegionListArea(&m_IntersectionRegions);
    return m_IntersectionArea;
}
