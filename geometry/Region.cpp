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
#include "geometry/GeoPolygonWalks.h"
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
    void Add(std::span<const CPoint> points) {
        for (const CPoint& p : points) {
            Mix(static_cast<uint32_t>(p.x));
            Mix(static_cast<uint32_t>(p.y));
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
    // Written only when they change: an area of 0 is found again at each
    // use, and a region may be measured on several threads at once.
    const double area = signedArea < 0 ? -signedArea : signedArea;
    const int32_t orientation = signedArea >= 0 ? 1 : -1;
    if (m_Area != area) m_Area = area;
    if (m_Orientation != orientation) m_Orientation = orientation;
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

void CSRegion::MarkPointsInside(const PPointList& points, std::vector<char>& inside) const {
    if (inside.size() != points.size()) inside.assign(points.size(), 0);
    bool ok = false;
    const std::vector<PtArray> outline = NegatedOutline(m_PointList, ok);
    if (!ok) return;
    size_t k = 0;
    for (const PPoint& p : points) {
        if (!inside[k] && IsPointInPolygon(outline, p.X, -p.Y)) inside[k] = 1;
        ++k;
    }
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

// A fresh outline, its box back at the sentinels.
void ResetOutline(CGeoPolygon& out) {
    if (out.GetCount() > 0) {
        out.GetVertices().RemoveAll();
        GeoBoxAccess::ResetBox(out);
    }
}
void ResetOutline(CGeoOutline& out) {
    out.Clear();
}

// The points as a polygon: from the first to the last when forward, else
// the other way; each vertex moved by up to 5 units on each axis with
// jitter, by a sequence started from seed.
template <class Outline>
void BuildOutline(std::span<const CPoint> points, bool forward, Outline& out, int jitter, uint32_t seed) {
    CRand15Sequence random(seed);
    ResetOutline(out);
    auto add = [&](const CPoint& p) {
        double x = p.x, y = p.y;
        if (jitter) {
            const int r1 = random.Next();
            const int r2 = random.Next();
            x += r1 * 10.0 / 32767 - 5;
            y += r2 * 10.0 / 32767 - 5;
        }
        out.AddVertex(x, y);
    };
    if (forward)
        for (auto it = points.begin(); it != points.end(); ++it)
            add(*it);
    else
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            add(*it);
}

void PositionsOf(const PPointList& list, std::vector<CPoint>& out) {
    out.clear();
    for (const PPoint& p : list)
        out.push_back(p.Pt());
}

bool SamePositions(const PPointList& list, const std::vector<CPoint>& positions) {
    if (list.size() != positions.size()) return false;
    auto q = positions.begin();
    for (const PPoint& p : list) {
        if (p.X != q->x || p.Y != q->y) return false;
        ++q;
    }
    return true;
}

// The outline without the vertices it shares with other (the crossings the
// relations insert into both outlines), its first point repeated at its end.
// Empty when fewer than three distinct vertices would be left.
void WithoutSharedVertices(std::span<const CPoint> list, std::span<const CPoint> other,
                           std::vector<CPoint>& kept) {
    std::vector<std::pair<int32_t, int32_t>> shared;
    shared.reserve(other.size());
    for (const CPoint& p : other)
        shared.emplace_back(p.x, p.y);
    std::sort(shared.begin(), shared.end());
    kept.clear();
    for (const CPoint& p : list)
        if (!std::binary_search(shared.begin(), shared.end(), std::make_pair(p.x, p.y))) kept.push_back(p);
    if (kept.empty()) return;
    if (kept.front() != kept.back()) kept.push_back(kept.front());
    if (kept.size() < 4) kept.clear();
}

// Coordinates within this reach keep every difference and product the
// measure of the common part forms of them, and the difference of two
// products, an integer that a double holds exactly.
constexpr int32_t ExactMeasureReach = 1 << 24;

bool WithinExactMeasureReach(std::span<const CPoint> points) {
    for (const CPoint& p : points)
        if (p.x > ExactMeasureReach || p.x < -ExactMeasureReach || p.y > ExactMeasureReach ||
            p.y < -ExactMeasureReach)
            return false;
    return true;
}

struct PointBox {
    int32_t left, right, bottom, top;
};

PointBox BoxOf(const CPoint& a, const CPoint& b) {
    return {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}

PointBox BoxOf(std::span<const CPoint> points) {
    PointBox box{points.front().x, points.front().x, points.front().y, points.front().y};
    for (const CPoint& p : points)
        box = {std::min(box.left, p.x), std::max(box.right, p.x), std::min(box.bottom, p.y),
               std::max(box.top, p.y)};
    return box;
}

bool KeepApart(const PointBox& a, const PointBox& b) {
    return a.right < b.left || b.right < a.left || a.top < b.bottom || b.top < a.bottom;
}

// The limits of an axis-parallel rectangle outline (a tile), on which the
// outline tests below have answers without walking the edges.
struct RectangleOutline {
    bool is = false;
    int32_t left = 0, right = 0, bottom = 0, top = 0;
};

RectangleOutline RectangleOf(std::span<const CPoint> v) {
    RectangleOutline r;
    r.is = geo_walks::IsAxisRectangle(
        v.size(), [&](size_t k) { return v[k].x; }, [&](size_t k) { return v[k].y; });
    if (r.is) {
        r.left = std::min(v[0].x, v[2].x);
        r.right = std::max(v[0].x, v[2].x);
        r.bottom = std::min(v[0].y, v[2].y);
        r.top = std::max(v[0].y, v[2].y);
    }
    return r;
}

double AbsoluteArea(std::span<const CPoint> part) {
    const double signedArea = ::GetArea(part);
    return signedArea < 0 ? -signedArea : signedArea;
}

} // namespace

int CSRegion::BuildPolygon(CGeoPolygon* out, int jitter) {
    if (m_PointList.empty() || !out) return 0;
    OutlineSeed seed;
    seed.Add(m_PointList);
    const std::vector<CPoint> points = PointPositions(m_PointList);
    BuildOutline(std::span<const CPoint>(points), GetOrientation() == 1, *out, jitter, seed.Value());
    return out->GetCount();
}

void CSRegion::IntersectRegion(CSRegion& other, std::list<CSRegion>* out) {
    if (!out) return;
    CRegionClipper clipper;
    clipper.Intersect(*this, other);
    clipper.AppendParts(*out);
}

// ---- CRegionClipper ----

std::span<const CPoint> CRegionClipper::Parts::part(size_t i) const {
    const size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::span<const CPoint>(points).subspan(begin, ends[i] - begin);
}

std::span<const CPoint> CRegionClipper::GetPart(size_t i) const {
    return m_Parts.part(i);
}

double CRegionClipper::GetPartArea(size_t i) const {
    return AbsoluteArea(m_Parts.part(i));
}

void CRegionClipper::AppendParts(std::list<CSRegion>& out) const {
    for (size_t i = 0; i < GetPartCount(); ++i) {
        CSRegion region;
        for (const CPoint& p : m_Parts.part(i))
            region.AddPoint(p);
        CSRegion assigned;
        assigned = region;
        out.push_back(std::move(assigned));
    }
}

// The common part of two outlines measured from their edges: the pieces of
// each outline inside the other (split where the outlines cross, each
// piece placed by its middle) bound it, so they give its area (Green's
// theorem, both outlines run the same way round) and its perimeter. Not
// reliable where a piece runs along the other outline.
void CRegionClipper::AddInsidePieces(std::span<const CPoint> a, bool forward, std::span<const CPoint> pb) {
    std::span<const CPoint> pa = a;
    if (!forward) {
        m_Reversed.assign(a.rbegin(), a.rend());
        pa = m_Reversed;
    }
    if (pa.size() < 2 || pb.size() < 3) return;
    Measure& m = m_Measure;
    // A piece whose middle lies on the other outline runs along it (the two
    // share an edge): which side it counts to is a matter of rounding.
    // Within the reach of exact products the rounding of the legs below
    // stays far under a thousandth: an edge whose box the point lies beyond
    // by that much has a leg of at least that.
    const bool exact = m_ExactMeasure;
    auto onOutline = [&](double x, double y) {
        for (size_t k = 1; k < pb.size(); ++k) {
            if (exact) {
                constexpr double Clear = 1e-3;
                const double xa = pb[k - 1].x, xb = pb[k].x, ya = pb[k - 1].y, yb = pb[k].y;
                if (x < std::min(xa, xb) - Clear || x > std::max(xa, xb) + Clear ||
                    y < std::min(ya, yb) - Clear || y > std::max(ya, yb) + Clear)
                    continue;
            }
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
    // With exact products the test of two edges below finds a cut exactly
    // where they have a common point, which edges whose boxes keep apart do
    // not have: such edges are passed over.
    const PointBox otherBox = BoxOf(pb);
    // On a rectangle the even-odd test reduces to the half-open limits its
    // two edges across the point's height give, and a point off its lines
    // by the margin is on none of its edges.
    const RectangleOutline rect = RectangleOf(pb);
    auto inOther = [&](double x, double y) {
        if (rect.is) return rect.left <= x && x < rect.right && rect.bottom <= y && y < rect.top;
        return IsPointInOutline(pb, x, y);
    };
    auto onOther = [&](double x, double y) {
        if (rect.is && std::fabs(x - rect.left) >= 1e-6 && std::fabs(x - rect.right) >= 1e-6 &&
            std::fabs(y - rect.bottom) >= 1e-6 && std::fabs(y - rect.top) >= 1e-6)
            return false;
        return onOutline(x, y);
    };
    std::vector<double>& cuts = m_Cuts;
    for (size_t i = 1; i < pa.size(); ++i) {
        const double ax = pa[i - 1].x, ay = pa[i - 1].y;
        const double dx = pa[i].x - ax, dy = pa[i].y - ay;
        if (dx == 0 && dy == 0) continue;
        const PointBox edgeBox = BoxOf(pa[i - 1], pa[i]);
        // An edge apart from the other outline's box is one piece, outside
        // it: its middle lies beyond that box, where the even-odd test
        // meets the outline's edges an even number of times or not at all.
        if (exact && KeepApart(edgeBox, otherBox)) continue;
        // An edge strictly inside a rectangle meets none of its edges: it is
        // one piece, inside, its middle a unit or more off the rectangle's
        // lines, its ends where they are.
        if (exact && rect.is && edgeBox.left > rect.left && edgeBox.right < rect.right &&
            edgeBox.bottom > rect.bottom && edgeBox.top < rect.top) {
            const double x1 = ax + 1.0 * dx, y1 = ay + 1.0 * dy;
            m.twiceArea += ay * x1 - y1 * ax;
            m.perimeter += (1.0 - 0.0) * std::hypot(dx, dy);
            continue;
        }
        cuts.assign({0.0, 1.0});
        for (size_t k = 1; k < pb.size(); ++k) {
            if (exact && KeepApart(edgeBox, BoxOf(pb[k - 1], pb[k]))) continue;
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
            if (!inOther(mx, my)) continue;
            if (onOther(mx, my)) m.reliable = false;
            const double x0 = ax + cuts[k - 1] * dx, y0 = ay + cuts[k - 1] * dy;
            const double x1 = ax + cuts[k] * dx, y1 = ay + cuts[k] * dy;
            m.twiceArea += y0 * x1 - y1 * x0;
            m.perimeter += (cuts[k] - cuts[k - 1]) * std::hypot(dx, dy);
        }
    }
}

// A clipping result agrees with the measure of the common part: off by no
// more than a hundredth and the truncation of its points toward zero.
bool CRegionClipper::AgreesWithMeasure(const Parts& parts) const {
    const Measure& m = m_Measure;
    if (!m.reliable) return true;
    // Neither outline reaches into the other: nothing is common.
    if (m.perimeter == 0) return false;
    double area = 0;
    for (size_t i = 0; i < parts.ends.size(); ++i)
        area += std::fabs(::GetArea(parts.part(i)));
    const double expected = std::fabs(m.twiceArea) / 2;
    return std::fabs(area - expected) <= 0.01 * expected + 0.5 * m.perimeter + 1;
}

double CRegionClipper::MeasureDeviation(const Parts& parts) const {
    const Measure& m = m_Measure;
    if (!m.reliable) return -1;
    double area = 0;
    for (size_t i = 0; i < parts.ends.size(); ++i)
        area += std::fabs(::GetArea(parts.part(i)));
    return std::fabs(area - std::fabs(m.twiceArea) / 2);
}

void CRegionClipper::TakeClipperParts(Parts& out) const {
    out.clear();
    for (int i = 0; i < m_Clipper.GetCount(); ++i) {
        const std::span<const CGeoPoint> polygon = m_Clipper.GetPart(i);
        if (polygon.empty()) continue;
        for (const CGeoPoint& v : polygon)
            out.points.push_back(TruncateGeoPoint(v));
        out.ends.push_back(out.points.size());
    }
}

void CRegionClipper::Attempt(CSRegion& b, bool further) {
    if (m_Done) return;
    m_Clipper.Intersect(m_PolyA, *m_CurrentB);
    const bool reversed = m_Clipper.GetCount() == 0;
    if (reversed) m_Clipper.Intersect(*m_CurrentB, m_PolyA);
    if (m_Clipper.GetCount() == 0) return;
    TakeClipperParts(m_Try);
    if (!m_Measured) {
        AddInsidePieces(m_A, m_OrientationA == 1, m_B);
        AddInsidePieces(m_B, b.GetOrientation() == 1, m_A);
        m_Measured = true;
    }
    // The clipping of a with b and that of b with a can give different
    // parts where the outlines share points. Where the first lies off the
    // measure by more than truncating its points explains, the other
    // stands when it lies nearer by more than that.
    if (!reversed) {
        const double off = MeasureDeviation(m_Try);
        const double slack = 0.25 * m_Measure.perimeter + 1;
        if (off > slack) {
            m_Clipper.Intersect(*m_CurrentB, m_PolyA);
            if (m_Clipper.GetCount() > 0) {
                TakeClipperParts(m_Swapped);
                if (MeasureDeviation(m_Swapped) + slack < off) std::swap(m_Try, m_Swapped);
            }
        }
    }
    if (AgreesWithMeasure(m_Try)) {
        std::swap(m_Parts, m_Try);
        m_Done = true;
    } else if (!further && !m_HaveFirst && !(m_Measure.reliable && m_Measure.perimeter == 0)) {
        std::swap(m_First, m_Try);
        m_HaveFirst = true;
    }
}

void CRegionClipper::Intersect(CSRegion& a, CSRegion& b) {
    IntersectCovering(a, false, b, false);
}

void CRegionClipper::Intersect(std::span<const CPoint> a, CSRegion& b) {
    const std::vector<CoveredRing>& ringsA = RingsOf(a, CoverRule::EvenOdd, m_CoveringA);
    const std::vector<CoveredRing>& ringsB = RingsOf(b, CoverRule::EvenOdd, m_CoveringB);
    IntersectAreas(nullptr, a, ringsA, b, ringsB);
}

void CRegionClipper::IntersectOutlines(CSRegion& a, CSRegion& b) {
    PositionsOf(a.m_PointList, m_A);
    m_OrientationA = m_A.empty() ? 0 : a.GetOrientation();
    IntersectWithA(b);
}

void CRegionClipper::IntersectOutlines(std::span<const CPoint> a, CSRegion& b) {
    m_A.assign(a.begin(), a.end());
    // As a region holding these points measures its orientation.
    m_OrientationA = m_A.empty() ? 0 : (::GetArea(a) >= 0 ? 1 : -1);
    IntersectWithA(b);
}

namespace {

// p lies inside the outline or within a unit of it.
bool InsideOrBeside(std::span<const CPoint> outline, const CPoint& p) {
    if (IsPointInOutline(outline, p.x, p.y)) return true;
    for (size_t k = 1; k < outline.size(); ++k) {
        CPoint nearest;
        if (GetPointSegmentDistance(outline[k - 1], outline[k], p, nearest) <= 1.0) return true;
    }
    return false;
}

} // namespace

const std::vector<CoveredRing>& CRegionClipper::RingsOf(CSRegion& region, CoverRule rule, Covering& cache) {
    if (!cache.found || cache.rule != rule || !SamePositions(region.m_PointList, cache.points)) {
        PositionsOf(region.m_PointList, cache.points);
        FindCoveredRings(cache.points, cache.rings, rule);
        cache.rule = rule;
        cache.found = true;
    }
    return cache.rings;
}

const std::vector<CoveredRing>& CRegionClipper::RingsOf(std::span<const CPoint> points, CoverRule rule,
                                                        Covering& cache) {
    if (!cache.found || cache.rule != rule || !std::ranges::equal(points, cache.points)) {
        cache.points.assign(points.begin(), points.end());
        FindCoveredRings(cache.points, cache.rings, rule);
        cache.rule = rule;
        cache.found = true;
    }
    return cache.rings;
}

void CRegionClipper::IntersectCovering(CSRegion& a, bool coveringA, CSRegion& b, bool coveringB) {
    // An outline that crosses itself stands for the points its rule covers.
    const std::vector<CoveredRing>& ringsA =
        RingsOf(a, coveringA ? CoverRule::Winding : CoverRule::EvenOdd, m_CoveringA);
    const std::vector<CoveredRing>& ringsB =
        RingsOf(b, coveringB ? CoverRule::Winding : CoverRule::EvenOdd, m_CoveringB);
    IntersectAreas(&a, {}, ringsA, b, ringsB);
}

void CRegionClipper::IntersectAreas(CSRegion* regionA, std::span<const CPoint> pointsA,
                                    const std::vector<CoveredRing>& ringsA, CSRegion& b,
                                    const std::vector<CoveredRing>& ringsB) {
    auto clipA = [&](CSRegion& other) {
        if (regionA)
            IntersectOutlines(*regionA, other);
        else
            IntersectOutlines(pointsA, other);
    };
    // An outline that does not cross itself covers what it encloses.
    if (ringsA.empty() && ringsB.empty()) {
        clipA(b);
        return;
    }
    std::vector<CSRegion> regionsB(ringsB.size());
    for (size_t j = 0; j < ringsB.size(); ++j)
        for (const CPoint& p : ringsB[j].points)
            regionsB[j].AddPoint(p);
    // The common parts of every ring of one with every ring of the other:
    // those of two outer rings or two holes are covered by both, those of
    // an outer ring and a hole are open sheet within them.
    Parts covered, open;
    auto append = [](Parts& to, std::span<const CPoint> part) {
        to.points.insert(to.points.end(), part.begin(), part.end());
        to.ends.push_back(to.points.size());
    };
    const size_t countA = ringsA.empty() ? 1 : ringsA.size();
    const size_t countB = ringsB.empty() ? 1 : ringsB.size();
    for (size_t i = 0; i < countA; ++i)
        for (size_t j = 0; j < countB; ++j) {
            CSRegion& other = ringsB.empty() ? b : regionsB[j];
            if (ringsA.empty())
                clipA(other);
            else
                IntersectOutlines(std::span<const CPoint>(ringsA[i].points), other);
            const bool hole = (!ringsA.empty() && ringsA[i].hole) != (!ringsB.empty() && ringsB[j].hole);
            for (size_t k = 0; k < m_Parts.ends.size(); ++k)
                append(hole ? open : covered, m_Parts.part(k));
        }
    // Open sheet is taken out of the covered part round it: its outline
    // joins that part's, run the other way round, so that the part's area
    // is less by its own.
    std::vector<std::vector<size_t>> holesOf(covered.ends.size());
    for (size_t h = 0; h < open.ends.size(); ++h) {
        const std::span<const CPoint> hole = open.part(h);
        size_t best = covered.ends.size(), bestCount = 0;
        for (size_t k = 0; k < covered.ends.size(); ++k) {
            const std::span<const CPoint> part = covered.part(k);
            const size_t count = static_cast<size_t>(
                std::count_if(hole.begin(), hole.end(), [&](const CPoint& p) { return InsideOrBeside(part, p); }));
            if (count > bestCount) {
                bestCount = count;
                best = k;
            }
        }
        if (best < covered.ends.size()) holesOf[best].push_back(h);
    }
    m_Parts.clear();
    for (size_t k = 0; k < covered.ends.size(); ++k) {
        const std::span<const CPoint> part = covered.part(k);
        m_Parts.points.insert(m_Parts.points.end(), part.begin(), part.end());
        const bool clockwise = ::GetArea(part) >= 0;
        for (size_t h : holesOf[k]) {
            const std::span<const CPoint> hole = open.part(h);
            if ((::GetArea(hole) >= 0) == clockwise)
                m_Parts.points.insert(m_Parts.points.end(), hole.rbegin(), hole.rend());
            else
                m_Parts.points.insert(m_Parts.points.end(), hole.begin(), hole.end());
            m_Parts.points.push_back(part.front());
        }
        m_Parts.ends.push_back(m_Parts.points.size());
    }
}

void CRegionClipper::IntersectWithA(CSRegion& b) {
    m_Parts.clear();
    m_First.clear();
    m_Measure = Measure();
    m_Measured = m_HaveFirst = m_Done = false;
    // The exact outline of b stays from the last call where b's points are
    // the same.
    if (!m_ExactBFound || !SamePositions(b.m_PointList, m_B)) {
        PositionsOf(b.m_PointList, m_B);
        m_ExactBFound = false;
    }
    m_ExactMeasure = WithinExactMeasureReach(m_A) && WithinExactMeasureReach(m_B);
    // The retries move both outlines by a sequence that depends on nothing
    // but the two outlines.
    bool seedFound = false;
    uint32_t seedValue = 0;
    auto seed = [&]() {
        if (!seedFound) {
            OutlineSeed hash;
            hash.Add(std::span<const CPoint>(m_A));
            hash.Add(b.m_PointList);
            seedValue = hash.Value();
            seedFound = true;
        }
        return seedValue;
    };
    // The outline of each region as a polygon of +1 orientation, moved by
    // the pair's sequence with jitter.
    auto buildB = [&](int jitter) {
        if (b.m_PointList.empty()) return;
        const bool forward = b.GetOrientation() == 1;
        if (jitter) {
            BuildOutline(std::span<const CPoint>(m_B), forward, m_PolyB, jitter, seed());
            m_CurrentB = &m_PolyB;
            return;
        }
        if (!m_ExactBFound || m_ExactBForward != forward) {
            BuildOutline(std::span<const CPoint>(m_B), forward, m_ExactB, 0, 0);
            m_ExactBFound = true;
            m_ExactBForward = forward;
        }
        m_CurrentB = &m_ExactB;
    };
    auto buildA = [&](int jitter) {
        if (!m_A.empty()) BuildOutline(std::span<const CPoint>(m_A), m_OrientationA == 1, m_PolyA, jitter,
                                       jitter ? seed() : 0);
    };
    m_PolyA.Clear();
    m_PolyB.Clear();
    m_CurrentB = &m_PolyB;
    buildA(0);
    buildB(0);
    // A clipping that comes back with pieces can still have lost or added
    // some where the outlines share vertices; the pieces are checked against
    // the outlines' own measure of their common part. The first result with
    // pieces of the exact and moved tries stands unless a further try
    // agrees with the measure where it did not; a further try counts only
    // where it agrees. Moved outlines of regions that do not meet at all
    // (disjoint, or touching at a point) give nothing.
    Attempt(b, false);
    // Shared or touching edges often defeat the exact clipping; moving the
    // vertices a little usually lets it through.
    if (!m_Done && !m_HaveFirst) {
        buildA(1);
        Attempt(b, false);
    }
    if (!m_Done && !m_HaveFirst) {
        buildB(1);
        Attempt(b, false);
    }
    // Every pairing of exact and moved outlines is tried: one outline moved
    // against the other exact may pass where both moved do not.
    if (!m_Done) {
        buildA(0);
        buildB(1);
        Attempt(b, true);
    }
    if (!m_Done && m_HaveFirst) {
        buildA(1);
        buildB(0);
        Attempt(b, true);
        buildB(1);
        Attempt(b, true);
    }
    // Crossings inserted into both outlines put each one's vertices on the
    // other's edges, which the exact clipping cannot always sort out; without
    // those shared vertices the outlines cross cleanly where they did.
    if (!m_Done) {
        WithoutSharedVertices(m_A, m_B, m_KeptA);
        WithoutSharedVertices(m_B, m_A, m_KeptB);
        if (!m_KeptA.empty() && !m_KeptB.empty() &&
            (m_KeptA.size() < m_A.size() || m_KeptB.size() < m_B.size())) {
            const bool forwardA = m_OrientationA == 1;
            const bool forwardB = b.GetOrientation() == 1;
            BuildOutline(std::span<const CPoint>(m_KeptA), forwardA, m_PolyA, 0, seed());
            BuildOutline(std::span<const CPoint>(m_KeptB), forwardB, m_PolyB, 0, seed());
            m_CurrentB = &m_PolyB;
            Attempt(b, true);
            BuildOutline(std::span<const CPoint>(m_KeptA), forwardA, m_PolyA, 1, seed());
            Attempt(b, true);
            BuildOutline(std::span<const CPoint>(m_KeptB), forwardB, m_PolyB, 1, seed());
            Attempt(b, true);
            BuildOutline(std::span<const CPoint>(m_KeptA), forwardA, m_PolyA, 0, seed());
            Attempt(b, true);
        }
    }
    if (!m_Done && m_HaveFirst) std::swap(m_Parts, m_First);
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
void SortCrossingsAlongEdges(std::span<const CPoint> line, std::vector<CPoint>& q) {
    if (line.size() < 2 || q.size() < 4) return;
    auto next = q.begin();
    ++next; // the line's first point
    for (auto p = line.begin(), s = std::next(p); s != line.end() && next != q.end(); ++p, ++s) {
        // The crossings of edge p-s stand before s, none of them equal to s.
        auto run = next;
        while (next != q.end() && *next != *s)
            ++next;
        if (std::distance(run, next) >= 2) {
            const double px = p->x, py = p->y;
            std::stable_sort(run, next, [&](const CPoint& u, const CPoint& v) {
                return std::hypot(u.x - px, u.y - py) < std::hypot(v.x - px, v.y - py);
            });
        }
        if (next != q.end()) ++next;
    }
}

// CollectCrossings of the line with the outline, handing only the runs of
// edges that come near the outline to it: an edge whose box, widened by a
// unit, keeps clear of every outline edge's box so widened has no crossing
// and adds its end alone.
void CrossingsNearOutline(std::span<const CPoint> line, std::span<const CPoint> outline, std::vector<CPoint>& out,
                          std::vector<CPoint>& part) {
    constexpr int32_t Reach = 1 << 30; // no widened box overflows
    bool within = !line.empty() && !outline.empty();
    int32_t left = 0, right = 0, bottom = 0, top = 0;
    for (size_t k = 0; within && k < outline.size(); ++k) {
        const CPoint& p = outline[k];
        within = p.x > -Reach && p.x < Reach && p.y > -Reach && p.y < Reach;
        left = k == 0 ? p.x : std::min(left, p.x);
        right = k == 0 ? p.x : std::max(right, p.x);
        bottom = k == 0 ? p.y : std::min(bottom, p.y);
        top = k == 0 ? p.y : std::max(top, p.y);
    }
    for (const CPoint& p : line)
        within = within && p.x > -Reach && p.x < Reach && p.y > -Reach && p.y < Reach;
    if (!within) {
        CollectCrossings(line, outline, out);
        return;
    }
    auto clear = [&](const CPoint& p, const CPoint& s) {
        return std::max(p.x, s.x) <= left - 2 || std::min(p.x, s.x) >= right + 2 ||
               std::max(p.y, s.y) <= bottom - 2 || std::min(p.y, s.y) >= top + 2;
    };
    out.clear();
    out.push_back(line.front());
    size_t i = 0;
    while (i + 1 < line.size()) {
        if (clear(line[i], line[i + 1])) {
            out.push_back(line[i + 1]);
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j + 1 < line.size() && !clear(line[j], line[j + 1]))
            ++j;
        // The run's first point is in already.
        CollectCrossings(line.subspan(i, j - i + 1), outline, part);
        out.insert(out.end(), part.begin() + 1, part.end());
        i = j;
    }
}

// AddVertexNeighbours into kept storage.
void AddNeighbours(std::vector<CPoint>& list, std::vector<CPoint>& result) {
    if (list.size() < 2) return;
    result.clear();
    result.push_back(list.front());
    const CPoint* a = &list.front();
    for (size_t k = 1; k < list.size(); ++k) {
        const CPoint& c = list[k];
        if (c != *a) {
            std::array<CPoint, 2> offsets;
            GetEndOffsetPoints(*a, c, offsets, 1);
            for (const CPoint& o : offsets)
                if (o != *a && o != c) result.push_back(o);
            result.push_back(c);
        }
        a = &c;
    }
    if (result.size() > list.size()) list.swap(result);
}

} // namespace

void CSRegion::IntersectLine(const CSLine& line, std::list<CSLine>* out) {
    if (!out) return;
    CLineClipper clipper;
    clipper.Intersect(*this, line);
    clipper.AppendPieces(*out);
}

// ---- CLineClipper ----

std::span<const CPoint> CLineClipper::GetPiece(size_t i) const {
    const size_t begin = i == 0 ? 0 : m_PieceEnds[i - 1];
    return std::span<const CPoint>(m_PiecePoints).subspan(begin, m_PieceEnds[i] - begin);
}

double CLineClipper::GetPieceLength(size_t i) const {
    const std::span<const CPoint> piece = GetPiece(i);
    double sum = 0;
    for (size_t k = 1; k < piece.size(); ++k)
        sum += GetDistance(piece[k - 1], piece[k]);
    return sum;
}

void CLineClipper::AppendPieces(std::list<CSLine>& out) const {
    for (size_t i = 0; i < GetPieceCount(); ++i) {
        CSLine piece;
        for (const CPoint& p : GetPiece(i))
            piece.m_PointList.push_back(MakePPoint(p, CTimeStamp(), 0, 0));
        out.push_back(piece);
    }
}

void CLineClipper::Intersect(const CSRegion& region, const CSLine& line) {
    m_PiecePoints.clear();
    m_PieceEnds.clear();
    if (line.m_PointList.empty()) return;
    PositionsOf(region.m_PointList, m_Outline);
    IntersectWithOutline(&region.m_PointList, line);
}

void CLineClipper::Intersect(std::span<const CPoint> outline, const CSLine& line) {
    m_PiecePoints.clear();
    m_PieceEnds.clear();
    if (line.m_PointList.empty()) return;
    m_Outline.assign(outline.begin(), outline.end());
    IntersectWithOutline(nullptr, line);
}

void CLineClipper::IntersectWithOutline(const PPointList* list, const CSLine& line) {
    PositionsOf(line.m_PointList, m_Line);
    std::vector<CPoint>& qp = m_Crossed;
    CrossingsNearOutline(m_Line, m_Outline, qp, m_Part);
    if (qp.empty()) return;
    SortCrossingsAlongEdges(m_Line, qp);

    // The points one unit inside the ends of every edge, so that every piece
    // between crossings has points off the boundary. At a grazing angle such
    // a point can fall on another edge of the outline; it then takes the
    // side its edge lies on.
    const std::vector<CPoint>& vertices = m_Vertices;
    m_Vertices = qp;
    AddNeighbours(qp, m_WithNeighbours);
    // On a rectangle (a tile) the outline tests below have exact answers
    // from its limits: a point is on it where it lies on one of its four
    // edges, and the half-open even-odd test of its outline with y negated
    // reduces to the half-open limits its two edges along x give.
    const RectangleOutline rect = RectangleOf(m_Outline);
    if (!list && !rect.is) {
        // The outline's points as a region holds them.
        m_OutlineList.clear();
        for (const CPoint& p : m_Outline)
            m_OutlineList.push_back(MakePPoint(p, ZeroTimeStamp, 0, 0));
        list = &m_OutlineList;
    }
    const PPointList& outlineList = list ? *list : m_OutlineList;
    auto onOutline = [&](const CPoint& p) {
        if (!rect.is) return IsPointOnOutline(outlineList, p);
        return ((p.x == rect.left || p.x == rect.right) && rect.bottom <= p.y && p.y <= rect.top) ||
               ((p.y == rect.bottom || p.y == rect.top) && rect.left <= p.x && p.x <= rect.right);
    };
    m_Points.clear();
    // next: the vertex of the crossings' list the walk expects.
    size_t next = 0;
    const bool added = qp.size() > vertices.size(); // else the list is as it was
    for (const CPoint& p : qp) {
        if (!added) {
            m_Points.push_back({p, -1});
            continue;
        }
        while (next > 0 && next < vertices.size() && vertices[next] == vertices[next - 1])
            ++next; // repeated points are gone
        if (next < vertices.size() && p == vertices[next]) {
            m_Points.push_back({p, -1});
            ++next;
            continue;
        }
        // A point beside the ends of the edge before vertex next.
        int side = -1;
        if (next > 0 && next < vertices.size() && onOutline(p)) {
            const CPoint& a = vertices[next - 1];
            const CPoint& c = vertices[next];
            side = IsPointInOutline(m_Outline, (a.x + static_cast<double>(c.x)) / 2,
                                    (a.y + static_cast<double>(c.y)) / 2)
                       ? 1
                       : 0;
        }
        m_Points.push_back({p, side});
    }

    const bool ok = rect.is || ListInArray(outlineList, m_Negated, true);
    const int32_t lowest = std::min(-rect.bottom, -rect.top), highest = std::max(-rect.bottom, -rect.top);
    auto inOutline = [&](const CPoint& p) {
        const int32_t y = -p.y;
        if (rect.is) return rect.left < p.x && p.x <= rect.right && lowest <= y && y < highest;
        return IsPointInPolygon(m_Negated, p.x, y) != 0;
    };
    size_t pieceStart = 0;
    bool previousInside = false;
    auto close = [&]() {
        if (m_PiecePoints.size() > pieceStart) m_PieceEnds.push_back(m_PiecePoints.size());
        pieceStart = m_PiecePoints.size();
    };
    for (size_t k = 0; k < m_Points.size(); ++k) {
        const CPoint& p = m_Points[k].p;
        const bool inside = m_Points[k].side >= 0 ? m_Points[k].side == 1 : ok && inOutline(p);
        const bool last = k + 1 == m_Points.size();
        if (inside) {
            // A lone inside point at the very end is dropped.
            if (!(last && !previousInside)) m_PiecePoints.push_back(p);
            if (last && previousInside) close();
        } else if (previousInside) {
            close();
        }
        previousInside = inside;
    }
    // Points of a piece left open are not kept.
    m_PiecePoints.resize(pieceStart);
}
