// The object's convex hull and area, cached until the analysis is cleared.
#include "geometry/ConvexHull.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "settings/Settings.h"

// Gathers the points of the object's derived shapes into one hull, and sums areas from the best
// shapes at hand. A line gives its outline lines and a region its regions; without these, or for
// other types, the segments serve. GetArea falls back on the hull only for an unclassified object.
// A hull taken before regions or outline lines exist comes from the segments and stays until its
// point list is emptied.
CSegment& CSObject::GetConvexHull() {
    if (!m_ConvexHull.m_PointList.empty()) return m_ConvexHull;
    PPointList points;
    if (m_Type == ObjLine && !m_OutlineLines.empty()) {
        for (const CSLine& l : m_OutlineLines)
            points.insert(points.end(), l.m_PointList.begin(), l.m_PointList.end());
    } else if (m_Type == ObjRegion && !m_Regions.empty()) {
        for (const CSRegion& r : m_Regions)
            points.insert(points.end(), r.m_PointList.begin(), r.m_PointList.end());
    } else {
        if (m_Segments.empty()) {
            // The hull stays empty here, so a later call tries again.
            ShowMessage("Error in CSObject::GetConvexHull()\n No Segments");
            return m_ConvexHull;
        }
        for (const CSegment& s : m_Segments)
            points.insert(points.end(), s.m_PointList.begin(), s.m_PointList.end());
    }
    ComputeConvexHull(points, m_ConvexHull.m_PointList);
    return m_ConvexHull;
}

namespace {

double SumAreas(std::list<CSRegion>& regions) {
    double sum = 0;
    for (CSRegion& r : regions)
        sum += r.GetArea();
    return sum;
}

// Where the buffers of two kernels overlap, the shared part counts twice.
double KernelBufferAreas(const std::list<CSLine>& kernels) {
    double sum = 0;
    for (const CSLine& k : kernels)
        sum += k.GetBufferRegion().GetArea();
    return sum;
}

} // namespace

double CSObject::GetArea() {
    // 0 stands for not yet computed.
    if (m_Area != 0.0) return m_Area;
    const CPendrixSettings& app = GetSettings();
    double area = 0;
    if (m_Type == ObjUnclassified) {
        if (!m_Regions.empty())
            area = SumAreas(m_Regions);
        else if (!m_BufferRegions.empty())
            area = SumAreas(m_BufferRegions);
        else if (!m_Kernels.empty())
            area = KernelBufferAreas(m_Kernels);
        else
            area = GetConvexHull().GetArea();
    } else if (m_Type == ObjRegion && !m_Regions.empty()) {
        area = SumAreas(m_Regions);
    } else if (m_Type == ObjLine) {
        area = !m_BufferRegions.empty() ? SumAreas(m_BufferRegions) : KernelBufferAreas(m_Kernels);
    }
    // Without any buffer area, lengths 30 and 20 with a factor of 4 give 200.
    if (area == 0.0 && m_Type == ObjLine && !m_OutlineLines.empty()) {
        double length = 0;
        for (CSLine& l : m_OutlineLines)
            length += l.GetLength();
        area = length * app.m_LengthToAreaFactor;
    }
    // No branch above handles a point; a factor of 4 gives 16.
    if (m_Type == ObjPoint) area = app.m_LengthToAreaFactor * app.m_LengthToAreaFactor;
    // An area of 0 is found again at each use, and not written again: the
    // relations of an object may be computed on several threads at once.
    if (area != 0.0) m_Area = area;
    return area;
}

// Sums afresh at each call, whatever the type, and leaves m_Area alone; 0 without regions.
double CSObject::GetRegionArea() {
    return SumAreas(m_Regions);
}
