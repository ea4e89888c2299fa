#include "geometry/Region.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "document/PendrixApp.h"
#include "geometry/DrawHelpers.h"
#include "geometry/GeoPolygon.h"
#include "geometry/Line.h"
#include "geometry/PointList.h"
#include "geometry/Segment.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Random.h"

namespace {

constexpr int RegionType = 4;
// Outlines with more points than this are not drawn.
constexpr size_t MaxDrawnPoints = 1000;
// Fill colour of regions, RGB(255, 234, 236).
constexpr Color RegionFillColor = 0xECEAFF;

// Seconds since 1970 of the clock's UTC reading, so that tests that fix the
// clock also fix the jitter.
uint32_t ClockSeed() {
    const UtcTime t = Clock::NowUtc();
    // Days from the civil date (proleptic Gregorian).
    int y = t.year - (t.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned m = static_cast<unsigned>(t.month);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + static_cast<unsigned>(t.day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
    return static_cast<uint32_t>(days * 86400 + t.hour * 3600 + t.minute * 60 + t.second);
}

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
        const int size = GetPendrixApp().SymbolSize;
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

int CSRegion::BuildPolygon(CGeoPolygon* out, int jitter) {
    const PPointList& list = m_PointList;
    if (list.empty() || !out) return 0;
    if (jitter) SeedRand15(ClockSeed());
    if (out->GetCount() > 0) {
        out->GetVertices().RemoveAll();
        GeoBoxAccess::ResetBox(*out);
    }
    auto add = [&](const PPoint& p) {
        double x = p.X, y = p.Y;
        if (jitter) {
            const int r1 = Rand15();
            const int r2 = Rand15();
            x += r1 * 10.0 / 32767 - 5;
            y += r2 * 10.0 / 32767 - 5;
        }
        out->AddVertex(x, y);
    };
    if (GetOrientation() == 1)
        for (auto it = list.begin(); it != list.end(); ++it)
            add(*it);
    else
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            add(*it);
    return out->GetCount();
}

void CSRegion::IntersectRegion(CSRegion& other, std::list<CSRegion>* out) {
    if (!out) return;
    CGeoPolygon pa, pr;
    BuildPolygon(&pa, 0);
    other.BuildPolygon(&pr, 0);
    CGeoPointList<CGeoPolygon> result;
    auto attempt = [&]() {
        if (result.GetCount() == 0) pa.Intersect(pr, result);
        if (result.GetCount() == 0) pr.Intersect(pa, result);
    };
    attempt();
    // Shared or touching edges often defeat the exact clipping; moving the
    // vertices a little usually lets it through.
    if (result.GetCount() == 0) {
        BuildPolygon(&pa, 1);
        attempt();
    }
    if (result.GetCount() == 0) {
        other.BuildPolygon(&pr, 1);
        attempt();
    }
    for (int i = 0; i < result.GetCount(); ++i)
        AddResultRegions(result.GoTo(i), out);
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

void CSRegion::IntersectLine(const CSLine& line, std::list<CSLine>* out) {
    if (!out || line.m_PointList.empty()) return;
    CSLine q;
    line.CollectCrossings(this, &q);
    PPointList& qp = q.m_PointList;
    if (qp.empty()) return;
    AddVertexNeighbours(qp);

    bool ok = false;
    const std::vector<PtArray> outline = NegatedOutline(m_PointList, ok);
    CSLine work;
    bool previousInside = false;
    auto close = [&]() {
        if (!work.m_PointList.empty()) out->push_back(work);
        work.m_PointList.clear();
    };
    for (auto it = qp.begin(); it != qp.end(); ++it) {
        const bool inside = ok && IsPointInPolygon(outline, it->X, -it->Y) != 0;
        const bool last = std::next(it) == qp.end();
        if (inside) {
            // A lone inside point at the very end is dropped.
            if (!(last && !previousInside)) work.m_PointList.push_back(*it);
            if (last && previousInside) close();
        } else if (previousInside) {
            close();
        }
        previousInside = inside;
    }
}
