#include "recognition/ObjectAnalysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/Geometry.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "settings/Settings.h"

namespace {

// At most this many outline lines are looked at through one hull point.
constexpr size_t MaxLinePlaces = 10;
// The shortest common line is searched from this length down.
constexpr double CommonLineStartLength = 100000.0;

// A hatch stroke is nearly straight: few and small turns.
bool IsHatchStroke(CStroke& s) {
    const CPendrixSettings& app = GetSettings();
    return s.GetDirChangeCount() <= app.DirCountTolerance &&
           s.GetDirChangeSum() <= app.DirChangeSumTolerance &&
           std::fabs(s.GetSignedDirChangeSum()) <= app.DirChangeTolerance;
}

// Three strokes drawn in one direction, their centres nearly on one line that
// runs across the strokes rather than along them.
bool IsHatchWindow(CStroke& a, CStroke& b, CStroke& c) {
    const double tolerance = GetSettings().DirTolerance;
    if (!IsSameDirection(a.GetDirection(), b.GetDirection(), tolerance)) return false;
    if (!IsSameDirection(b.GetDirection(), c.GetDirection(), tolerance)) return false;
    double angle = 0.0;
    const CPoint ca = a.GetCenter();
    const CPoint cb = b.GetCenter();
    const CPoint cc = c.GetCenter();
    if (GetIntersectionAngle(ca, cb, cc, angle) == 2) return false;
    if (angle > 1.5 * tolerance) return false;
    a.m_StartPoint = a.m_PointList.empty() ? CPoint(0, 0) : a.m_PointList.front().Pt();
    double across = 0.0;
    GetIntersectionAngle(a.m_StartPoint, ca, cb, across);
    return across > tolerance;
}

bool SamePoint(const PPoint& p, CPoint q) {
    return p.X == q.x && p.Y == q.y;
}

} // namespace

int IsSameDirection(double a, double b, double tolerance) {
    const double difference = std::max(a, b) - std::min(a, b);
    return difference < tolerance ? 1 : 0;
}

void AnalyzeObject(CSObject* object) {
    if (!object) return;
    object->m_OutlineLines.clear();
    object->m_Kernels.clear();
    object->m_DescriptionLength = 0.0;
    object->m_ConvexHull.m_PointList.clear();
    object->m_ConvexHull.ResetAttributes();

    object->CleanSegments();
    object->m_Type = ObjUnclassified;
    object->GetOutlineLines();
    object->m_Type = ObjUnclassified;
    object->DetermineType();
    // The area measured on the way (to drop small regions, while the object
    // had no type yet) is that of the outline before its type was known:
    // the object's area is its outline's as analysed.
    object->RecalcArea();
    object->UpdateShape();
    object->GetConvexHull();
    object->FindTMBRs();
}

int CSObject::DetermineType() {
    if (m_Type != ObjUnclassified) return m_Type;
    if (!m_Regions.empty()) {
        CSegment& hull = GetConvexHull();
        const double regionArea = GetRegionArea();
        const double hullArea = hull.GetArea();
        const double minAreaCrit = GetSettings().MinAreaCrit;
        m_Type = (hullArea * minAreaCrit >= regionArea || hullArea == 0.0) ? ObjLine : ObjRegion;
    } else if (!m_OutlineLines.empty()) {
        m_Type = ObjLine;
    }
    if (m_Type == ObjLine && DetectHatch() == 1) MakeHatchRegion();
    return m_Type;
}

int CSObject::DetectHatch() {
    if (m_StrokeList.empty()) {
        ShowMessage("Error in CSObject::DetectHatch()\nStroke ptr List is empty!");
        return 0;
    }
    if (m_StrokeList.size() < 3) return 0;
    std::vector<CStroke*> strokes;
    for (const StrokePtr& s : m_StrokeList)
        strokes.push_back(s.get());
    const size_t n = strokes.size();

    // The windows move on by one, two or three strokes, so this ends.
    for (size_t a = 0; a + 2 < n;) {
        // A window is looked at only while a stroke follows it; the first
        // one is looked at in any case, so the last three strokes of a
        // longer sketch are never a window of their own.
        if (a > 0 && a + 3 >= n) break;
        CStroke& sa = *strokes[a];
        CStroke& sb = *strokes[a + 1];
        CStroke& sc = *strokes[a + 2];
        if (!IsHatchStroke(sa)) {
            a += 1;
            continue;
        }
        if (!IsHatchStroke(sb)) {
            a += 2;
            continue;
        }
        if (IsHatchStroke(sc) && IsHatchWindow(sa, sb, sc)) return 1;
        a += 3;
    }
    return 0;
}

void CSObject::MakeHatchRegion() {
    if (m_ConvexHull.m_PointList.empty()) GetConvexHull();
    m_Regions.clear();
    CSRegion region;
    const PPointList& hull = m_ConvexHull.m_PointList;
    // Without a hull (no points at all) there is nothing to go round.
    if (!hull.empty()) {
        auto it = hull.begin();
        PPoint previous = *it;
        previous.Flag = 0;
        region.m_PointList.push_back(previous);
        std::vector<LinePlace> before;
        FindLinesAtPoint(previous.Pt(), before);
        for (++it; it != hull.end(); ++it) {
            PPoint current = *it;
            current.Flag = 0;
            std::vector<LinePlace> here;
            FindLinesAtPoint(current.Pt(), here);
            // The hull edge follows the stroke it was drawn along, if any.
            if (CSLine* line = PickCommonLine(before, here)) {
                LinePlace place;
                place.Line = line;
                place.Position = line->m_PointList.begin();
                for (const LinePlace& p : here)
                    if (p.Line == line) place = p;
                AppendLinePiece(place, previous.Pt(), current.Pt(), region);
                current.Flag |= PF_LINETO;
            }
            region.m_PointList.push_back(current);
            previous = current;
            before = std::move(here);
        }
        m_Regions.push_back(std::move(region));
        m_Regions.back().UpdatePointArray();
    }
    m_Type = ObjRegion;
}

int CSObject::FindLinesAtPoint(CPoint point, std::vector<LinePlace>& places) {
    places.clear();
    for (CSLine& line : m_OutlineLines) {
        if (places.size() >= MaxLinePlaces) break;
        for (auto it = line.m_PointList.begin(); it != line.m_PointList.end(); ++it) {
            if (!SamePoint(*it, point)) continue;
            places.push_back({&line, std::next(it)});
            break;
        }
    }
    return static_cast<int>(places.size());
}

CSLine* CSObject::PickCommonLine(const std::vector<LinePlace>& a, const std::vector<LinePlace>& b) {
    std::vector<CSLine*> common;
    for (const LinePlace& pa : a)
        for (const LinePlace& pb : b)
            if (pa.Line == pb.Line && common.size() < MaxLinePlaces) common.push_back(pa.Line);
    if (common.empty()) return nullptr;
    if (common.size() == 1) return common.front();
    CSLine* best = nullptr;
    double bestLength = CommonLineStartLength;
    for (CSLine* line : common) {
        const double length = line->GetLength();
        if (length < bestLength) {
            bestLength = length;
            best = line;
        }
    }
    return best ? best : common.front();
}

void CSObject::AppendLinePiece(const LinePlace& place, CPoint p, CPoint q, CSRegion& region) {
    if (!place.Line || place.Line->m_PointList.empty()) return;
    const PPointList& points = place.Line->m_PointList;
    const PPoint& first = points.front();
    if (SamePoint(first, p)) {
        for (auto it = std::next(points.begin()); it != points.end() && !SamePoint(*it, q); ++it) {
            PPoint copy = *it;
            copy.Flag |= PF_LINETO;
            region.m_PointList.push_back(copy);
        }
        return;
    }
    if (SamePoint(first, q)) {
        PPointList piece;
        for (auto it = std::next(points.begin()); it != points.end() && !SamePoint(*it, p); ++it) {
            PPoint copy = *it;
            copy.Flag |= PF_LINETO;
            piece.push_front(copy);
        }
        // A line running straight from Q to P leaves no piece to add (and
        // nothing to compare).
        if (piece.empty()) return;
        if (!region.IsContained(piece)) region.m_PointList.splice(region.m_PointList.end(), piece);
    }
}

int CSObject::UpdateShape() {
    if (m_Type != ObjLine && m_Type != ObjRegion) return 0;
    m_Kernels.clear();
    m_BufferRegions.clear();
    m_TMBRList.clear();
    m_ConvexHull.m_PointList.clear();
    m_ConvexHull.ResetAttributes();
    m_TMBR.Area = 0.0;

    GetConvexHull();
    if (m_Type == ObjLine) {
        BuildKernels();
        MakeRegionsFromLines();
        GetLineRegions();
        RecalcArea();
        RecalcLength();
    }
    FindTMBRs();
    return 1;
}
