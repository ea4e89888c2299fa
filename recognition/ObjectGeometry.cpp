// What the relations, the relation network, the views and the commands ask
// of an analysed object: its elements (regions of a region object, kernels
// of a line object) with their points, edges, distances and crossings, its
// centre, lengths and orientation, its relation references and annotations,
// and the turning and scaling of its strokes.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <vector>

#include "geometry/EdgeDistance.h"
#include "geometry/ElementHelpers.h"
#include "geometry/Geometry.h"
#include "geometry/PointList.h"
#include "platform/Messages.h"
#include "recognition/Sketch.h"
#include "recognition/SketchObject.h"
#include "recognition/ViewRoles.h"
#include "settings/Settings.h"

namespace {

// Calls f on every element of the object in order until it answers true;
// answers whether it did.
template <class Object, class F> bool VisitElements(Object& o, F&& f) {
    if (o.m_Type == ObjRegion) {
        for (auto& r : o.m_Regions)
            if (f(r)) return true;
    } else if (o.m_Type == ObjLine) {
        for (auto& k : o.m_Kernels)
            if (f(k)) return true;
    }
    return false;
}

// The union of the elements' bounding rectangles, widened by width.
template <class List> CRect UnionOfBounds(List& elements, int width) {
    CRect u;
    bool first = true;
    for (auto& e : elements) {
        const CRect r = e.GetBoundingRect();
        if (first) {
            u = r;
            first = false;
            continue;
        }
        u.Cover(r);
    }
    u.NormalizeRect();
    u.InflateRect(width, width);
    return u;
}

// A cache is written only when its value changes: an empty rectangle found
// again at each use leaves it alone, so the relations of an object may be
// computed on several threads at once.
template <class List> [[gnu::noinline]] void FindBounds(CRect& cache, List& elements, int width) {
    const CRect found = UnionOfBounds(elements, width);
    if (!(found == cache)) cache = found;
}

template <class List> CRect CachedBounds(CRect& cache, List& elements, int width) {
    if (cache.IsRectEmpty() && !elements.empty()) FindBounds(cache, elements, width);
    return cache;
}

// An edge is sampled at most this many times, so that an interval setting
// near 0 cannot make the walk endless.
constexpr double MostSamplesPerEdge = 1.0e6;

// Containment of a point given in doubles, region by region as
// CSRegion::IsPointInside decides it.
bool InsideAnyRegion(const std::list<CSRegion>& regions, double x, double y) {
    for (const CSRegion& r : regions)
        if (IsPointInOutline(r.m_PointList, x, y)) return true;
    return false;
}

// The length of edge a-b inside the regions: the edge is split where it
// crosses their outlines and each part counts by its middle, so an edge
// with an end on an outline (a crossing the relations inserted) counts by
// the rest of it, and one that leaves and enters again counts what is
// inside.
double InsideLengthOfEdge(const std::list<CSRegion>& regions, CPoint a, CPoint b, double length) {
    const double ax = a.x, ay = a.y;
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    std::vector<double> cuts{0.0, 1.0};
    const int32_t minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const int32_t minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    for (const CSRegion& r : regions) {
        const PPointList& pts = r.m_PointList;
        if (pts.size() < 2) continue;
        // The containment test closes an open outline by its first point.
        for (auto q = std::prev(pts.end()), e = pts.begin(); e != pts.end(); q = e++) {
            if (std::max(q->X, e->X) < minX || std::min(q->X, e->X) > maxX || std::max(q->Y, e->Y) < minY ||
                std::min(q->Y, e->Y) > maxY)
                continue;
            const double ex = static_cast<double>(e->X) - q->X, ey = static_cast<double>(e->Y) - q->Y;
            const double denom = dx * ey - dy * ex;
            if (denom == 0) continue; // parallel: the parts' middles decide
            const double qx = q->X - ax, qy = q->Y - ay;
            const double t = (qx * ey - qy * ex) / denom;
            const double u = (qx * dy - qy * dx) / denom;
            if (t > 0 && t < 1 && u >= 0 && u <= 1) cuts.push_back(t);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    double inside = 0.0;
    bool all = true;
    for (size_t k = 1; k < cuts.size(); ++k) {
        if (cuts[k] == cuts[k - 1]) continue;
        const double mid = (cuts[k] + cuts[k - 1]) / 2;
        if (InsideAnyRegion(regions, ax + mid * dx, ay + mid * dy))
            inside += (cuts[k] - cuts[k - 1]) * length;
        else
            all = false;
    }
    return all ? length : inside;
}

// Each point of s moved to where to(point) puts it; the ends and the
// rectangle follow.
template <class To>
void MoveStrokePoints(CStroke& s, To&& to) {
    for (auto it = s.m_PointList.begin(); it != s.m_PointList.end(); ++it)
        s.MovePoint(it, to(*it));
    s.RemoveDuplicatePoints();
    s.UpdateRect();
}

} // namespace

// ---- elements and counts ----

int CSObject::GetElementCount() const {
    if (m_Type == ObjRegion && !m_Regions.empty()) return static_cast<int>(m_Regions.size());
    if (m_Type == ObjLine) return static_cast<int>(m_OutlineLines.size());
    return 0;
}

int CSObject::HasElements() const {
    return (m_Type == ObjLine && !m_Kernels.empty()) || (m_Type == ObjRegion && !m_Regions.empty()) ? 1 : 0;
}

int CSObject::GetPointCount() const {
    size_t n = 0;
    VisitElements(*this, [&](const CSElement& e) {
        n += e.m_PointList.size();
        return false;
    });
    return static_cast<int>(n);
}

void CSObject::GetAllPoints(PPointList& points) const {
    VisitElements(*this, [&](const CSElement& e) {
        points.insert(points.end(), e.m_PointList.begin(), e.m_PointList.end());
        return false;
    });
}

int CSObject::GetElementsAt(CPoint point, std::list<CSElement*>& elements) {
    int added = 0;
    VisitElements(*this, [&](CSElement& e) {
        if (e.HasPoint(point)) {
            elements.push_back(&e);
            ++added;
        }
        return false;
    });
    return added;
}

CSElement* CSObject::FindElement(CPoint p, CPoint q) {
    CSElement* found = nullptr;
    VisitElements(*this, [&](CSElement& e) {
        if (e.HasEdge(p, q)) found = &e;
        return found != nullptr;
    });
    return found;
}

CRect CSObject::GetElementRect() const {
    if (m_Type == ObjRegion) return GetRegionRect();
    if (m_Type == ObjLine) return GetOutlineRect();
    return CRect();
}

CPoint CSObject::GetCenter() {
    const CRect r = m_Type == ObjRegion || m_Type == ObjLine ? GetElementRect() : m_Rect;
    return r.CenterPoint();
}

CRect CSObject::GetRegionRect() const {
    return CachedBounds(m_RegionRect, m_Regions, m_PenWidth);
}

CRect CSObject::GetOutlineRect() const {
    return CachedBounds(m_OutlineRect, m_OutlineLines, m_PenWidth);
}

CRect CSObject::GetKernelRect() const {
    return CachedBounds(m_KernelRect, m_Kernels, m_PenWidth);
}

void CSObject::ResetCachedRects() {
    m_RegionRect = CRect();
    m_OutlineRect = CRect();
    m_KernelRect = CRect();
}

void CSObject::UpdateRegionArrays() {
    if (m_Type != ObjRegion) return;
    for (CSRegion& r : m_Regions)
        r.UpdatePointArray();
}

CSRegion* CSObject::GetNextRegion(CSRegion*& position) {
    if (m_Regions.empty()) return nullptr;
    if (!position) return &m_Regions.front();
    for (auto it = m_Regions.begin(); it != m_Regions.end(); ++it) {
        if (&*it != position) continue;
        const auto next = std::next(it);
        position = next == m_Regions.end() ? nullptr : &*next;
        return position;
    }
    return nullptr;
}

void CSObject::DrawRegion(Canvas& dc, CSRegion* position, int flag) {
    if (m_Regions.empty() || !position) return;
    // Only a region of this object is drawn; a stale position draws nothing.
    for (CSRegion& r : m_Regions)
        if (&r == position) {
            r.Draw(dc, m_Colors[4], m_LineWidth, flag != 0);
            return;
        }
}

// ---- distances and nearest elements ----

int CSObject::GetNearestElement(CSElement*& element, CPoint point, double& distance) {
    element = nullptr;
    distance = 0.0;
    if (GetElementCount() == 0) return 0;
    double best = UndefinedDistance;
    CSElement* nearest = nullptr;
    if (m_Type == ObjRegion) {
        for (CSRegion& r : m_Regions) {
            // A region without points has no distance (the element answers -1).
            if (r.m_PointList.empty()) continue;
            const double d = r.IsPointInside(point, 0) ? 0.0 : r.GetMinDistance(point, 0);
            if (d < best) {
                best = d;
                nearest = &r;
            }
            if (d == 0.0) break;
        }
    } else if (m_Type == ObjLine) {
        for (CSLine& k : m_Kernels) {
            if (k.m_PointList.empty()) continue;
            const double d = k.GetMinDistance(point, 0);
            if (d < best) {
                best = d;
                nearest = &k;
            }
        }
    }
    if (!nearest) return 0;
    element = nearest;
    distance = best;
    return best < GetSettings().SelectionThreshold ? 1 : 0;
}

CPoint CSObject::GetNearestPoint(CPoint point, double& distance) {
    distance = UndefinedDistance;
    CPoint nearest(0, 0);
    VisitElements(*this, [&](const CSElement& e) {
        if (e.m_PointList.empty()) return false;
        double d = 0.0;
        const CPoint p = e.GetClosestOutlinePoint(point, d);
        if (d < distance) {
            distance = d;
            nearest = p;
        }
        return false;
    });
    return nearest;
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

double CSObject::GetMinDistance(CPoint point) {
    return ::GetMinDistance(this, point);
}

double CSObject::GetStrokeDistance(CPoint point) const {
    double best = UndefinedDistance;
    for (const StrokePtr& s : m_StrokeList) {
        // A stroke without points answers -1: it has no distance.
        const double d = s->GetDistance(point, false);
        if (d >= 0.0 && d < best) best = d;
    }
    return best;
}

int CSObject::GetNeighbourPoints(CPoint point, CPoint& previous, CPoint& next) {
    int answer = 0;
    VisitElements(*this, [&](CSElement& e) {
        answer = e.GetNeighbours(point, previous, next);
        return answer != 0;
    });
    return answer;
}

int CSObject::IntersectSegment(CPoint a, CPoint b, CPoint& crossing) const {
    crossing = CPoint(0, 0);
    int answer = 0;
    VisitElements(*this, [&](const CSElement& e) {
        answer = e.IntersectSegment(a, b, crossing);
        return answer != 0;
    });
    return answer;
}

// ---- intersections with other objects ----

int CSObject::GetRegionIntersections(CSObject* other, std::list<CSRegion>& result) {
    result.clear();
    if (!other || !IsRectIntersect(m_Rect, other->m_Rect)) return 0;
    auto areasOf = [](CSObject& o) -> std::list<CSRegion>& {
        return o.m_Type == ObjRegion ? o.m_Regions : o.m_BufferRegions;
    };
    std::list<CSRegion>& mine = areasOf(*this);
    std::list<CSRegion>& theirs = areasOf(*other);
    if (mine.empty() || theirs.empty()) return 0;
    // One clipper for every pair, its storage kept: the parts are those
    // IntersectRegion appends.
    static thread_local CRegionClipper clipper;
    // A line's buffer stands for the area its strips cover, also where it
    // crosses itself.
    const bool coveringMine = m_Type != ObjRegion, coveringTheirs = other->m_Type != ObjRegion;
    for (CSRegion& a : mine) {
        for (CSRegion& b : theirs) {
            clipper.IntersectCovering(a, coveringMine, b, coveringTheirs);
            clipper.AppendParts(result);
        }
    }
    return static_cast<int>(result.size());
}

int CSObject::ClipRegions(CSRegion& region, std::list<CSRegion>& result) {
    result.clear();
    if (m_Regions.empty() || region.m_PointList.empty()) return 0;
    if (!IsRectIntersect(m_Rect, region.GetBoundingRect())) return 0;
    for (CSRegion& r : m_Regions)
        region.IntersectRegion(r, &result);
    return static_cast<int>(result.size());
}

int CSObject::ClipKernels(CSRegion& region, std::list<CSLine>& result) {
    result.clear();
    if (m_Kernels.empty() || region.m_PointList.empty()) return 0;
    if (!IsRectIntersect(m_Rect, region.GetBoundingRect())) return 0;
    for (const CSLine& k : m_Kernels)
        region.IntersectLine(k, &result);
    return static_cast<int>(result.size());
}

void CSObject::InsertKernelIntersections() {
    if (m_Type != ObjLine || m_Kernels.size() < 2) return;
    for (auto a = m_Kernels.begin(); a != m_Kernels.end(); ++a)
        for (auto b = std::next(a); b != m_Kernels.end(); ++b)
            a->InsertIntersections(&*b);
}

void CSObject::InsertIntersectionsWith(CSObject* other) {
    if (!other || !HasElements() || !other->HasElements()) return;
    VisitElements(*this, [&](CSElement& mine) {
        VisitElements(*other, [&](CSElement& theirs) {
            mine.InsertIntersections(&theirs);
            return false;
        });
        return false;
    });
}

namespace {

// Whether a point lies nearer than the meet distance to an object, as
// GetMinDistance(point) < distance answers. Made for many points: the
// object's edges are gathered once, in blocks with their boxes, and only
// those that could come that near are measured. An edge whose box lies more
// than a unit beyond the distance cannot come nearer (the same bound the
// least distances take); of the others, the first that comes nearer
// answers, which the least of them all would have done too. An object whose
// distance would show a message (no regions, an element of fewer than two
// points) or that has no elements to measure is asked itself.
class CNearTest {
public:
    CNearTest(CSObject& object, double distance, bool gather) : m_Object(object), m_Distance(distance) {
        m_Plain = !gather || !(distance > 0.0) || !std::isfinite(distance) ||
                  (object.m_Type != ObjRegion && object.m_Type != ObjLine) || !object.HasElements();
        if (m_Plain) return;
        const double reach = distance + 1.0;
        m_ReachSquared = reach * reach;
        m_Edges.reserve(static_cast<size_t>(object.GetPointCount()));
        VisitElements(object, [&](const CSElement& e) {
            if (e.m_PointList.size() < 2) m_Plain = true;
            if (m_Plain) return true;
            for (auto q = e.m_PointList.begin(), r = std::next(q); r != e.m_PointList.end(); ++q, ++r) {
                if (m_Blocks.empty() || m_Blocks.back().last - m_Blocks.back().first == BlockEdges ||
                    m_Blocks.back().element != &e)
                    m_Blocks.push_back({&e, m_Edges.size(), m_Edges.size(), {}});
                const CPoint s = q->Pt(), t = r->Pt();
                const Box box{std::min(s.x, t.x), std::min(s.y, t.y), std::max(s.x, t.x), std::max(s.y, t.y)};
                m_Edges.push_back({s, t, box});
                Block& block = m_Blocks.back();
                block.box = block.last == block.first ? box : Union(block.box, box);
                ++block.last;
            }
            return false;
        });
    }

    bool operator()(CPoint p) const {
        if (m_Plain) return m_Object.GetMinDistance(p) < m_Distance;
        for (const Block& b : m_Blocks) {
            if (Far(p, b.box)) continue;
            for (size_t k = b.first; k < b.last; ++k) {
                const Edge& e = m_Edges[k];
                if (Far(p, e.box)) continue;
                CPoint nearest;
                if (GetPointSegmentDistance(e.s, e.t, p, nearest) < m_Distance) return true;
            }
        }
        return false;
    }

private:
    static constexpr size_t BlockEdges = 16;
    struct Box {
        int32_t minX, minY, maxX, maxY;
    };
    struct Edge {
        CPoint s, t;
        Box box;
    };
    struct Block {
        const CSElement* element;
        size_t first, last;
        Box box;
    };
    static Box Union(const Box& a, const Box& b) {
        return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
                std::max(a.maxY, b.maxY)};
    }
    bool Far(CPoint p, const Box& b) const {
        const double x = p.x, y = p.y;
        const double dx = x < b.minX ? b.minX - x : (x > b.maxX ? x - b.maxX : 0.0);
        const double dy = y < b.minY ? b.minY - y : (y > b.maxY ? y - b.maxY : 0.0);
        return dx * dx + dy * dy > m_ReachSquared;
    }

    CSObject& m_Object;
    double m_Distance;
    double m_ReachSquared = 0.0;
    bool m_Plain = true;
    std::vector<Edge> m_Edges;
    std::vector<Block> m_Blocks;
};

// CSObject::GetInsideLength of the edge a-b, with near telling which samples
// lie near the object.
double InsideLengthOfSpan(CSObject& o, CPoint a, CPoint b, double& meetLength, const CNearTest& near) {
    meetLength = 0.0;
    const double length = GetDistance(a, b);
    double inside = 0.0;
    if (o.m_Type == ObjRegion) {
        if (o.m_Regions.empty())
            o.IsInsideOutline(a, 0); // says that there is no region
        else if (a != b)
            inside = InsideLengthOfEdge(o.m_Regions, a, b, length);
    }

    const CPendrixSettings& app = GetSettings();
    const double interval = app.m_MaxInterval;
    double n = 1.0;
    if (interval > 0.0 && length > interval)
        n = std::min(std::floor(length / interval) + 1.0, MostSamplesPerEdge);
    const int count = static_cast<int>(n);

    CPoint previous = a;
    bool previousMet = near(a);
    auto visit = [&](CPoint sample) {
        const bool met = near(sample);
        if (met && previousMet) meetLength += GetDistance(previous, sample);
        previous = sample;
        previousMet = met;
    };
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    for (int i = 1; i < count; ++i)
        visit(CPoint(a.x + static_cast<int32_t>(i * dx / n), a.y + static_cast<int32_t>(i * dy / n)));
    visit(b);
    return inside;
}

double InsideLengthOfPoints(CSObject& o, const PPointList& points, double& meetLength, const CNearTest& near) {
    meetLength = 0.0;
    if (points.size() < 2) return 0.0;
    double inside = 0.0;
    for (auto it = std::next(points.begin()); it != points.end(); ++it) {
        const CPoint p = std::prev(it)->Pt();
        const CPoint q = it->Pt();
        if (p == q) continue;
        double meet = 0.0;
        inside += InsideLengthOfSpan(o, p, q, meet, near);
        meetLength += meet;
    }
    return inside;
}

} // namespace

double CSObject::GetInsideLength(CPoint a, CPoint b, double& meetLength) {
    return InsideLengthOfSpan(*this, a, b, meetLength, CNearTest(*this, GetSettings().m_MinMeetDistance, false));
}

double CSObject::GetInsideLength(const PPointList& points, double& meetLength) {
    return InsideLengthOfPoints(*this, points, meetLength,
                                CNearTest(*this, GetSettings().m_MinMeetDistance, points.size() > 2));
}

double CSObject::GetInsideLength(CSObject* other, double& meetLength) {
    meetLength = 0.0;
    if (!other || !IsRectIntersect(m_Rect, other->m_Rect) || !HasElements()) return 0.0;
    const CNearTest near(*other, GetSettings().m_MinMeetDistance, true);
    double inside = 0.0;
    VisitElements(*this, [&](const CSElement& e) {
        double meet = 0.0;
        inside += InsideLengthOfPoints(*other, e.m_PointList, meet, near);
        meetLength += meet;
        return false;
    });
    return inside;
}

// ---- measures ----

namespace {

double SumElementLengths(CSObject& o) {
    double sum = 0.0;
    VisitElements(o, [&](CSElement& e) {
        sum += e.GetLength();
        return false;
    });
    return sum;
}

} // namespace

// A length of 0 is found again at each use, and not written again (see
// CachedBounds).
double CSObject::GetTotalLength() {
    if (m_ElementLength == 0.0)
        if (const double sum = SumElementLengths(*this); sum != 0.0) m_ElementLength = sum;
    return m_ElementLength;
}

double CSObject::GetDescrLength() {
    if (m_DescriptionLength == 0.0)
        if (const double sum = SumElementLengths(*this); sum != 0.0) m_DescriptionLength = sum;
    return m_DescriptionLength;
}

double CSObject::RecalcLength() {
    m_DescriptionLength = 0.0;
    m_ElementLength = 0.0;
    GetTotalLength();
    return GetDescrLength();
}

double CSObject::GetOrientation() {
    if (m_Orientation == -1.0) {
        if (m_Regions.empty() && m_OutlineLines.empty()) return -1.0;
        if (m_Type == ObjRegion) {
            FindTMBRs();
            m_Orientation = ::GetDirection(m_TMBR.Midpoints[0], m_TMBR.Midpoints[1], 1);
        } else if (m_Type == ObjLine) {
            const double direction = GetDirection();
            m_Orientation = direction == -1.0 ? 0.0 : direction;
        }
    }
    if (m_Orientation > 179.9) m_Orientation -= 180.0;
    return m_Orientation;
}

void CSObject::UpdateCompleteness() {
    enum { Interpretation, Annotation, Location, Shape, Area, Length, Direction };
    m_Completeness = {};
    m_Weight = 100;
    if (!m_Annotations.empty()) m_Completeness[Annotation] = 100;
    if (m_Type == ObjRegion && GetArea() > 0.0) m_Completeness[Area] = 100;
    if (m_Type == ObjLine && GetLength() > 0.0) m_Completeness[Length] = 100;
    if (GetOrientation() != -1.0) m_Completeness[Direction] = 100;
}

void CSObject::ResetWeight() {
    m_Weight = 100;
    m_Description.Weight = 100;
}

// ---- annotations ----

int CSObject::RemoveAnnotation() {
    m_Annotation.clear();
    if (m_Annotations.empty()) return 0;
    m_Annotations.pop_front();
    if (!m_Annotations.empty()) m_Annotation = m_Annotations.front();
    return 1;
}

void CSObject::SetAnnotation(const std::string& text) {
    if (!m_Annotations.empty()) m_Annotations.pop_front();
    if (text.empty()) {
        m_Annotation = m_Annotations.empty() ? std::string() : m_Annotations.front();
        return;
    }
    m_Annotations.push_front(text);
    m_Annotation = text;
}

void CSObject::ClearAnnotations() {
    m_Annotations.clear();
    m_Annotation.clear();
}

// ---- clearing and changing the geometry ----

void CSObject::ResetToText() {
    m_Type = ObjText;
    m_Flags = 0;
    m_RegionRect = CRect();
    m_OutlineRect = CRect();
    m_Length = 0.0;
    m_DirChangeSum = 0.0;
    m_Linearity = 0.0;
    m_Area = 0.0;
    m_ElementLength = 0.0;
    m_DescriptionLength = 0.0;
    m_Completeness = {};
    m_Direction = -1.0;
    m_Orientation = -1.0;
    m_Weight = 100;
    m_Interpretation = NoInterpretationText;
    m_Location = NoLocationText;
    ResetSegments();
    m_ConvexHull.m_PointList.clear();
    m_BufferRegions.clear();
    m_Regions.clear();
    m_OutlineLines.clear();
    m_Kernels.clear();
    m_TMBRList.clear();
    m_TMBR = TMBRRecord();
}

int CSObject::RemoveStroke(const StrokePtr& stroke) {
    if (!stroke || m_StrokeList.empty()) return 0;
    auto it = std::find(m_StrokeList.begin(), m_StrokeList.end(), stroke);
    if (it == m_StrokeList.end()) return 0;
    m_StrokeList.erase(it);
    ResetAnalysis(ObjUnclassified);
    m_TMBR.Area = 0.0;
    if (!m_StrokeList.empty()) UpdateGeometry();
    return 1;
}

void CSObject::SetPenSize(int size) {
    for (const StrokePtr& s : m_StrokeList)
        s->SetPenSize(size);
}

void CSObject::Rotate(double angle, CPoint centre) {
    if (angle == 0.0 || m_StrokeList.empty()) return;
    // An angle that is no number would turn every point into garbage.
    if (!std::isfinite(angle)) return;
    Offset(CPoint(-centre.x, -centre.y));
    const double radians = angle * Pi / 180.0;
    for (const StrokePtr& s : m_StrokeList)
        MoveStrokePoints(*s, [radians](const PPoint& p) { return RotatePPoint(p, radians).Pt(); });
    Offset(centre);
}

void CSObject::RotateAboutCenter(double angle) {
    const CPoint centre(static_cast<int32_t>((m_Rect.left + m_Rect.right) * 0.5),
                        static_cast<int32_t>((m_Rect.top + m_Rect.bottom) * 0.5));
    Rotate(angle, centre);
}

bool CSObject::Scale(double factor, const CSketch* sketch, const ISketchViews* view, int checkView) {
    if (!sketch || factor == 0.0 || m_StrokeList.empty()) return false;
    if (!std::isfinite(factor)) return false;
    factor = std::clamp(factor, 0.1, 10.0);
    if (factor > 1.0) {
        const CRect r = m_Rect.NormalizedCopy();
        const double cx = (r.left + r.right) * 0.5;
        const double cy = (r.top + r.bottom) * 0.5;
        const double left = cx + (r.left - cx) * factor;
        const double right = cx + (r.right - cx) * factor;
        const double top = cy + (r.top - cy) * factor;
        const double bottom = cy + (r.bottom - cy) * factor;
        const CSize size = sketch->DocSize();
        if (left < 0.0 || right > size.cx || top < -size.cy || bottom > 0.0) return false;
        if (checkView == 1) {
            if (!view || view->IsFormalViewActive()) return false;
            const CRect window = view->GetVisibleLogicalRect().NormalizedCopy();
            if (left < window.left || right > window.right || top < window.top || bottom > window.bottom)
                return false;
        }
    }
    const CPoint centre(static_cast<int32_t>((m_Rect.left + m_Rect.right) * 0.5),
                        static_cast<int32_t>((m_Rect.top + m_Rect.bottom) * 0.5));
    Offset(CPoint(-centre.x, -centre.y));
    for (const StrokePtr& s : m_StrokeList)
        MoveStrokePoints(*s, [factor](const PPoint& p) { return RoundSketchPoint(p.X * factor, p.Y * factor); });
    Offset(centre);
    return true;
}
