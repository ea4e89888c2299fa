#include "geometry/Region.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>
#include <utility>

#include "geometry/DrawHelpers.h"
#include "geometry/ElementHelpers.h"
#include "geometry/GeoPolygon.h"
#include "geometry/Line.h"
#include "geometry/PointList.h"
#include "geometry/Segment.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "settings/Settings.h"

namespace {

constexpr int RegionType = 4;
// Outlines with more points than this are not drawn.
constexpr size_t MaxDrawnPoints = 1000;
// Fill colour of regions, RGB(255, 234, 236).
constexpr Color RegionFillColor = 0xECEAFF;

// A seed for the clipping's retries taken from the outlines themselves
// (FNV-1a over their coordinates), so that the same outlines are always
// moved the same way, whenever they are clipped.
class OutlineSeed {
public:
    void Add(const PPointList& list) {
        for (const PPoint& p : list) {
            Mix(static_cast<uint32_t>(p.X));
            Mix(static_cast<uint32_t>(p.Y));
        }
    }
    uint32_t Value() const { return m_Hash; }

private:
    void Mix(uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            m_Hash ^= (v >> (8 * k)) & 0xffu;
            m_Hash *= 16777619u;
        }
    }
    uint32_t m_Hash = 2166136261u;
};

// The polygon library offers no way to forget a box once widened; a fresh
// outline must start from the sentinels again.
struct GeoBoxAccess : CGeoPolygon {
    static void ResetBox(CGeoPolygon& p) {
        constexpr CGeoPoint CGeoShape::*boxMin = &GeoBoxAccess::m_BoxMin;
        constexpr CGeoPoint CGeoShape::*boxMax = &GeoBoxAccess::m_BoxMax;
        p.*boxMin = CGeoPoint(3.4e37, 3.4e37);
        p.*boxMax = CGeoPoint(-3.4e37, -3.4e37);
    }
};

std::vector<PtArray> NegatedOutline(const PPointList& list, bool& ok) {
    std::vector<PtArray> array;
    ok = ListInArray(list, array, true);
    return array;
}

} // namespace

CSRegion::CSRegion() {
    m_Type = RegionType;
}

CSRegion::CSRegion(const CSRegion& other) : CSElement() {
    m_Type = RegionType;
    CopyElement(&other);
    m_Area = other.m_Area;
    m_Orientation = other.m_Orientation;
    UpdatePointArray();
}

CSRegion::CSRegion(const CSegment& segment) {
    m_Type = RegionType;
    const PPointList& pts = segment.m_PointList;
    if (pts.empty()) return;
    m_PointList = pts;
    m_Orientation = segment.m_Orientation;
    UpdatePointArray();
}

CSRegion& CSRegion::operator=(const CSRegion& other) {
    if (this == &other) return *this;
    CopyElement(&other);
    m_Area = other.m_Area;
    m_Orientation = other.m_Orientation;
    UpdatePointArray();
    return *this;
}

CSRegion::~CSRegion() {
    m_PointArray.clear();
}

void CSRegion::ComputeArea() {
    const double signedArea = ::GetArea(m_PointList);
    m_Area = signedArea < 0 ? -signedArea : signedArea;
    m_Orientation = signedArea >= 0 ? 1 : -1;
}

double CSRegion::GetArea() {
    if (m_Area == 0) ComputeArea();
    return m_Area;
}

int CSRegion::GetOrientation() {
    if (m_Orientation == 0) ComputeArea();
    return m_Orientation;
}

void CSRegion::UpdatePointArray() {
    // The points may have changed (crossings inserted): the area is measured
    // again at its next use. The orientation stays.
    m_Area = 0;
    m_PointArray.clear();
    const PPointList& list = m_PointList;
    m_PointArray.reserve(list.size());
    for (const PPoint& p : list)
        m_PointArray.push_back({p.X, p.Y});
}

void CSRegion::Offset(CPoint offset) {
    CSElement::Offset(offset);
    UpdatePointArray();
}

void CSRegion::GetGeometryFrom(const CSElement* other) {
    if (!other || other->m_PointList.empty()) return;
    CSElement::GetGeometry(*other);
    UpdatePointArray();
}

void CSRegion::ResetGeometry() {
    CSElement::ResetGeometry();
    m_PointArray.clear();
    m_Area = 0;
    m_Orientation = 0;
}

int CSRegion::Draw(Canvas& dc, Color colour, int width, bool noSymbols) {
    Pen pen;
    // A pen that cannot be made is not reported; drawing goes on with the
    // pen already selected.
    const bool own = dc.CreatePen(PenStyle::Solid, width, colour, pen);
    const Pen old = own ? dc.SelectPen(pen) : dc.CurrentPen();
    const PPointList& list = m_PointList;
    if (!list.empty() && list.size() <= MaxDrawnPoints) {
        const int size = GetSettings().SymbolSize;
        if (!noSymbols) DrawCircle(dc, list.front().Pt(), width, colour, size);
        dc.MoveTo(list.front().Pt());
        for (auto it = std::next(list.begin()); it != list.end(); ++it) {
            if (it->Flag & PF_LINETO)
                dc.LineTo(it->Pt());
            else
                dc.MoveTo(it->Pt());
        }
        if (!noSymbols) DrawCross2(dc, list.back().Pt(), size, colour);
    }
    if (own) dc.SelectPen(old);
    return own ? 1 : 0;
}

int CSRegion::DrawFilled(Canvas& dc, Color colour) {
    if (m_PointArray.empty()) return 0;
    Brush brush;
    Pen pen;
    const bool ownBrush = dc.CreateBrush(BrushStyle::Solid, RegionFillColor, brush);
    const bool ownPen = dc.CreatePen(PenStyle::Null, 0, colour, pen);
    const Brush oldBrush = ownBrush ? dc.SelectBrush(brush) : dc.CurrentBrush();
    const Pen oldPen = ownPen ? dc.SelectPen(pen) : dc.CurrentPen();
    std::vector<CPoint> pts;
    pts.reserve(m_PointArray.size());
    for (const PtArray& p : m_PointArray)
        pts.emplace_back(p.x, p.y);
    dc.Polygon(pts);
    if (ownPen) dc.SelectPen(oldPen);
    if (ownBrush) dc.SelectBrush(oldBrush);
    return ownBrush && ownPen ? 1 : 0;
}

int CSRegion::PointsInside(const PPointList& points) const {
    bool ok = false;
    const std::vector<PtArray> outline = NegatedOutline(m_PointList, ok);
    int inside = 0, outside = 0;
    for (const PPoint& p : points) {
        if (ok && IsPointInPolygon(outline, p.X, -p.Y))
            ++inside;
        else
            ++outside;
    }
    if (inside == 0) return 0;
    return outside == 0 ? 1 : 2;
}

int CSRegion::IsInsideOutline(const CSegment& segment, int mode) {
    if (m_PointList.empty()) {
        ShowMessage(
            "Error in: CSRegion::IsInsideOutline( CSegment &aSegment, int flag )\nNo outline present!");
        return 0;
    }
    if (segment.m_PointList.empty()) {
        ShowMessage("Error in: CSRegion::IsInsideOutline( CSegment &aSegment, int flag )\nSegment contains "
                    "no points");
        return 0;
    }
    if (mode != 0) {
        ShowMessage(
            "Error in: CSRegion::IsInsideOutline( CSegment &aSegment\nThis method is not yet implemented!!!");
        return 0;
    }
    return PointsInside(segment.m_PointList);
}

int CSRegion::IsInside(const CSElement& element, int mode) {
    if (m_PointList.empty() || element.m_PointList.empty()) {
        ShowMessage("Error in: CSRegion::IsInside\n One of the lists is empty");
        return 0;
    }
    CSegment segment;
    segment.m_PointList = element.m_PointList;
    return IsInsideOutline(segment, mode);
}

int CSRegion::IsPointInside(CPoint p, int mode) {
    CSegment segment;
    segment.m_PointList.push_back(MakePPoint(p, ZeroTimeStamp, 0, 0));
    return IsInsideOutline(segment, mode);
}

namespace {

// The points of list as a polygon: from the first to the last when forward,
// else the other way; each vertex moved by up to 5 units on each axis with
// jitter, by a sequence started from seed.
void BuildOutline(const PPointList& list, bool forward, CGeoPolygon* out, int jitter, uint32_t seed) {
    CRand15Sequence random(seed);
    if (out->GetCount() > 0) {
        out->GetVertices().RemoveAll();
        GeoBoxAccess::ResetBox(*out);
    }
    auto add = [&](const PPoint& p) {
        double x = p.X, y = p.Y;
        if (jitter) {
            const int r1 = random.Next();
            const int r2 = random.Next();
            x += r1 * 10.0 / 32767 - 5;
            y += r2 * 10.0 / 32767 - 5;
        }
        out->AddVertex(x, y);
    };
    if (forward)
        for (auto it = list.begin(); it != list.end(); ++it)
            add(*it);
    else
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            add(*it);
}

// The outline without the vertices it shares with other (the crossings the
// relations insert into both outlines), its first point repeated at its end.
// Empty when fewer than three distinct vertices would be left.
PPointList WithoutSharedVertices(const PPointList& list, const PPointList& other) {
    std::vector<std::pair<int32_t, int32_t>> shared;
    shared.reserve(other.size());
    for (const PPoint& p : other)
        shared.emplace_back(p.X, p.Y);
    std::sort(shared.begin(), shared.end());
    PPointList kept;
    for (const PPoint& p : list)
        if (!std::binary_search(shared.begin(), shared.end(), std::make_pair(p.X, p.Y))) kept.push_back(p);
    if (kept.empty()) return kept;
    if (kept.front().X != kept.back().X || kept.front().Y != kept.back().Y) kept.push_back(kept.front());
    if (kept.size() < 4) kept.clear();
    return kept;
}

// The common part of two outlines measured from their edges: the pieces of
// each outline inside the other (split where the outlines cross, each
// piece placed by its middle) bound it, so they give its area (Green's
// theorem, both outlines run the same way round) and its perimeter. Not
// reliable where a piece runs along the other outline.
struct CommonMeasure {
    double twiceArea = 0;
    double perimeter = 0;
    bool reliable = true;
};

void AddInsidePieces(const PPointList& a, bool forward, const PPointList& b, CommonMeasure& m) {
    // Kept between calls: every clipping measures its outlines.
    static thread_local std::vector<CPoint> pa, pb;
    pa.clear();
    pb.clear();
    for (const PPoint& p : a)
        pa.push_back(p.Pt());
    if (!forward) std::reverse(pa.begin(), pa.end());
    for (const PPoint& p : b)
        pb.push_back(p.Pt());
    if (pa.size() < 2 || pb.size() < 3) return;
    // A piece whose middle lies on the other outline runs along it (the two
    // share an edge): which side it counts to is a matter of rounding.
    auto onOutline = [&](double x, double y) {
        for (size_t k = 1; k < pb.size(); ++k) {
            const double x1 = pb[k - 1].x, y1 = pb[k - 1].y, dx = pb[k].x - x1, dy = pb[k].y - y1;
            const double len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            // The length is at least the longer leg: a leg of 1e-6 or more
            // decides without it.
            const double ex = x - x1 - t * dx, ey = y - y1 - t * dy;
            if (std::fabs(ex) >= 1e-6 || std::fabs(ey) >= 1e-6) continue;
            if (std::hypot(ex, ey) < 1e-6) return true;
        }
        return false;
    };
    static thread_local std::vector<double> cuts;
    for (size_t i = 1; i < pa.size(); ++i) {
        const double ax = pa[i - 1].x, ay = pa[i - 1].y;
        const double dx = pa[i].x - ax, dy = pa[i].y - ay;
        if (dx == 0 && dy == 0) continue;
        cuts.assign({0.0, 1.0});
        for (size_t k = 1; k < pb.size(); ++k) {
            const double ex = pb[k].x - pb[k - 1].x, ey = pb[k].y - pb[k - 1].y;
            const double denom = dx * ey - dy * ex;
            if (denom == 0) continue;
            const double qx = pb[k - 1].x - ax, qy = pb[k - 1].y - ay;
            const double t = (qx * ey - qy * ex) / denom;
            const double u = (qx * dy - qy * dx) / denom;
            if (t > 0 && t < 1 && u >= 0 && u <= 1) cuts.push_back(t);
        }
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 1; k < cuts.size(); ++k) {
            if (cuts[k] == cuts[k - 1]) continue;
            const double mid = (cuts[k] + cuts[k - 1]) / 2;
            const double mx = ax + mid * dx, my = ay + mid * dy;
            if (!IsPointInOutline(b, mx, my)) continue;
            if (onOutline(mx, my)) m.reliable = false;
            const double x0 = ax + cuts[k - 1] * dx, y0 = ay + cuts[k - 1] * dy;
            const double x1 = ax + cuts[k] * dx, y1 = ay + cuts[k] * dy;
            m.twiceArea += y0 * x1 - y1 * x0;
            m.perimeter += (cuts[k] - cuts[k - 1]) * std::hypot(dx, dy);
        }
    }
}

// A clipping result agrees with the measure of the common part: off by no
// more than a hundredth and the truncation of its points toward zero.
bool AgreesWithMeasure(const std::list<CSRegion>& parts, const CommonMeasure& m) {
    if (!m.reliable) return true;
    // Neither outline reaches into the other: nothing is common.
    if (m.perimeter == 0) return false;
    double area = 0;
    for (const CSRegion& part : parts)
        area += std::fabs(::GetArea(part.m_PointList));
    const double expected = std::fabs(m.twiceArea) / 2;
    return std::fabs(area - expected) <= 0.01 * expected + 0.5 * m.perimeter + 1;
}

} // namespace

int CSRegion::BuildPolygon(CGeoPolygon* out, int jitter) {
    if (m_PointList.empty() || !out) return 0;
    OutlineSeed seed;
    seed.Add(m_PointList);
    BuildOutline(m_PointList, GetOrientation() == 1, out, jitter, seed.Value());
    return out->GetCount();
}

void CSRegion::IntersectRegion(CSRegion& other, std::list<CSRegion>* out) {
    if (!out) return;
    // The retries move both outlines by a sequence that depends on nothing
    // but the two outlines.
    OutlineSeed hash;
    hash.Add(m_PointList);
    hash.Add(other.m_PointList);
    const uint32_t seed = hash.Value();
    CGeoPolygon pa, pr;
    // The outline of each region as a polygon of +1 orientation, moved by
    // the pair's sequence with jitter.
    auto build = [seed](CSRegion& region, CGeoPolygon& polygon, int jitter) {
        if (!region.m_PointList.empty())
            BuildOutline(region.m_PointList, region.GetOrientation() == 1, &polygon, jitter, seed);
    };
    build(*this, pa, 0);
    build(other, pr, 0);
    CGeoPointList<CGeoPolygon> result;
    // A clipping that comes back with pieces can still have lost or added
    // some where the outlines share vertices; the pieces are checked against
    // the outlines' own measure of their common part. The first result with
    // pieces of the exact and moved tries stands unless a further try
    // agrees with the measure where it did not; a further try counts only
    // where it agrees. Moved outlines of regions that do not meet at all
    // (disjoint, or touching at a point) give nothing.
    CommonMeasure measure;
    bool measured = false;
    std::list<CSRegion> first;
    bool haveFirst = false;
    bool done = false;
    auto attempt = [&](bool further) {
        if (done) return;
        result.RemoveAll();
        pa.Intersect(pr, result);
        if (result.GetCount() == 0) pr.Intersect(pa, result);
        if (result.GetCount() == 0) return;
        std::list<CSRegion> parts;
        for (int i = 0; i < result.GetCount(); ++i)
            AddResultRegions(result.GoTo(i), &parts);
        result.RemoveAll();
        if (!measured) {
            AddInsidePieces(m_PointList, GetOrientation() == 1, other.m_PointList, measure);
            AddInsidePieces(other.m_PointList, other.GetOrientation() == 1, m_PointList, measure);
            measured = true;
        }
        if (AgreesWithMeasure(parts, measure)) {
            out->splice(out->end(), parts);
            done = true;
        } else if (!further && !haveFirst && !(measure.reliable && measure.perimeter == 0)) {
            first = std::move(parts);
            haveFirst = true;
        }
    };
    attempt(false);
    // Shared or touching edges often defeat the exact clipping; moving the
    // vertices a little usually lets it through.
    if (!done && !haveFirst) {
        build(*this, pa, 1);
        attempt(false);
    }
    if (!done && !haveFirst) {
        build(other, pr, 1);
        attempt(false);
    }
    // Every pairing of exact and moved outlines is tried: one outline moved
    // against the other exact may pass where both moved do not.
    if (!done) {
        build(*this, pa, 0);
        build(other, pr, 1);
        attempt(true);
    }
    if (!done && haveFirst) {
        build(*this, pa, 1);
        build(other, pr, 0);
        attempt(true);
        build(other, pr, 1);
        attempt(true);
    }
    // Crossings inserted into both outlines put each one's vertices on the
    // other's edges, which the exact clipping cannot always sort out; without
    // those shared vertices the outlines cross cleanly where they did.
    if (!done) {
        const PPointList ownKept = WithoutSharedVertices(m_PointList, other.m_PointList);
        const PPointList otherKept = WithoutSharedVertices(other.m_PointList, m_PointList);
        if (!ownKept.empty() && !otherKept.empty() &&
            (ownKept.size() < m_PointList.size() || otherKept.size() < other.m_PointList.size())) {
            BuildOutline(ownKept, GetOrientation() == 1, &pa, 0, seed);
            BuildOutline(otherKept, other.GetOrientation() == 1, &pr, 0, seed);
            attempt(true);
            BuildOutline(ownKept, GetOrientation() == 1, &pa, 1, seed);
            attempt(true);
            BuildOutline(otherKept, other.GetOrientation() == 1, &pr, 1, seed);
            attempt(true);
            BuildOutline(ownKept, GetOrientation() == 1, &pa, 0, seed);
            attempt(true);
        }
    }
    if (!done && haveFirst) out->splice(out->end(), first);
    result.RemoveAll();
    pa.GetVertices().RemoveAll();
    pr.GetVertices().RemoveAll();
}

void CSRegion::AddResultRegions(const CGeoPolygon* polygon, std::list<CSRegion>* out) {
    if (!polygon || !out || polygon->GetCount() == 0) return;
    CSRegion region;
    // The list's cursor moves while reading; the polygon itself is unchanged.
    CGeoPointList<CGeoPoint>& vertices = const_cast<CGeoPolygon*>(polygon)->GetVertices();
    for (int i = 0; i < vertices.GetCount(); ++i) {
        const CGeoPoint* v = vertices.GoTo(i);
        if (v) region.AddPoint(TruncateGeoPoint(*v));
    }
    CSRegion assigned;
    assigned = region;
    out->push_back(std::move(assigned));
}

namespace {

// CSLine::CollectCrossings gives the crossings of each edge in the order of
// the region's edges; along the edge, from its start, they make the pieces.
void SortCrossingsAlongEdges(const PPointList& line, PPointList& q) {
    if (line.size() < 2 || q.size() < 4) return;
    auto next = q.begin();
    ++next; // the line's first point
    for (auto p = line.begin(), s = std::next(p); s != line.end() && next != q.end(); ++p, ++s) {
        // The crossings of edge p-s stand before s, none of them equal to s.
        auto run = next;
        while (next != q.end() && (next->X != s->X || next->Y != s->Y))
            ++next;
        if (std::distance(run, next) >= 2) {
            std::vector<PPoint> crossings(run, next);
            const double px = p->X, py = p->Y;
            std::stable_sort(crossings.begin(), crossings.end(), [&](const PPoint& u, const PPoint& v) {
                return std::hypot(u.X - px, u.Y - py) < std::hypot(v.X - px, v.Y - py);
            });
            std::copy(crossings.begin(), crossings.end(), run);
        }
        if (next != q.end()) ++next;
    }
}

} // namespace

void CSRegion::IntersectLine(const CSLine& line, std::list<CSLine>* out) {
    if (!out || line.m_PointList.empty()) return;
    CSLine q;
    line.CollectCrossings(this, &q);
    PPointList& qp = q.m_PointList;
    if (qp.empty()) return;
    SortCrossingsAlongEdges(line.m_PointList, qp);

    // The points one unit inside the ends of every edge, so that every piece
    // between crossings has points off the boundary. At a grazing angle such
    // a point can fall on another edge of the outline; it then takes the
    // side its edge lies on.
    const std::vector<PPoint> vertices(qp.begin(), qp.end());
    AddVertexNeighbours(qp);
    struct Point {
        PPoint p;
        int side; // -1: tested, else 1 inside, 0 outside
    };
    std::vector<Point> points;
    points.reserve(qp.size());
    size_t next = 0; // the vertex of the crossings' list the walk expects
    const bool added = qp.size() > vertices.size(); // else the list is as it was
    for (const PPoint& p : qp) {
        if (!added) {
            points.push_back({p, -1});
            continue;
        }
        while (next > 0 && next < vertices.size() && vertices[next].X == vertices[next - 1].X &&
               vertices[next].Y == vertices[next - 1].Y)
            ++next; // repeated points are gone
        if (next < vertices.size() && p.X == vertices[next].X && p.Y == vertices[next].Y) {
            points.push_back({p, -1});
            ++next;
            continue;
        }
        // A point beside the ends of the edge before vertex next.
        int side = -1;
        if (next > 0 && next < vertices.size() && IsPointOnOutline(m_PointList, p.Pt())) {
            const PPoint& a = vertices[next - 1];
            const PPoint& c = vertices[next];
            side = IsPointInOutline(m_PointList, (a.X + static_cast<double>(c.X)) / 2,
                                    (a.Y + static_cast<double>(c.Y)) / 2)
                       ? 1
                       : 0;
        }
        points.push_back({p, side});
    }

    bool ok = false;
    const std::vector<PtArray> outline = NegatedOutline(m_PointList, ok);
    CSLine work;
    bool previousInside = false;
    auto close = [&]() {
        if (!work.m_PointList.empty()) out->push_back(work);
        work.m_PointList.clear();
    };
    for (size_t k = 0; k < points.size(); ++k) {
        const PPoint& p = points[k].p;
        const bool inside = points[k].side >= 0 ? points[k].side == 1
                                                : ok && IsPointInPolygon(outline, p.X, -p.Y) != 0;
        const bool last = k + 1 == points.size();
        if (inside) {
            // A lone inside point at the very end is dropped.
            if (!(last && !previousInside)) work.m_PointList.push_back(p);
            if (last && previousInside) close();
        } else if (previousInside) {
            close();
        }
        previousInside = inside;
    }
}
