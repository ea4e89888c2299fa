// The region element: a closed outline (the last point repeats the first)
// with its cached area and orientation, containment tests, drawing, and the
// clipping of regions and lines against it through the double-precision
// polygons.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "geometry/Element.h"
#include "geometry/Geometry.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

class CGeoPolygon;
class CSegment;
class CSLine;

class CSRegion : public CSElement {
public:
    CSRegion();
    CSRegion(const CSRegion& other);
    // Moving keeps every field.
    CSRegion(CSRegion&& other) noexcept = default;
    // Takes all points (every field), keeping the segment's orientation.
    explicit CSRegion(const CSegment& segment);
    CSRegion& operator=(const CSRegion& other);
    CSRegion& operator=(CSRegion&& other) noexcept = default;
    ~CSRegion() override;

    // Absolute area, computed while the cache is 0.
    double GetArea();
    // +1 for a signed area of 0 or more (clockwise with y up), -1 otherwise.
    int GetOrientation();
    // The cached orientation without computing it (0: not yet computed).
    int GetCachedOrientation() const { return m_Orientation; }
    void SetOrientation(int orientation) { m_Orientation = orientation; }

    // Copies the point coordinates for polygon drawing.
    void UpdatePointArray() override;
    // The orientation member, for the element's Reverse.
    int32_t* GetRegionOrientation() override { return &m_Orientation; }
    const std::vector<PtArray>& GetPointArray() const { return m_PointArray; }

    void Offset(CPoint offset) override;
    virtual void GetGeometryFrom(const CSElement* other);
    void ResetGeometry();

    // Outline with a circle at the first and a cross at the last point
    // (unless noSymbols); points without PF_LINETO are moved to, not drawn to.
    int Draw(Canvas& dc, Color colour, int width, bool noSymbols);
    // Fills the outline in a light fill colour, without an outline.
    int DrawFilled(Canvas& dc, Color colour);

    // 0 no point of the segment inside, 1 all, 2 some.
    int IsInsideOutline(const CSegment& segment, int mode);
    int IsInside(const CSElement& element, int mode);
    // 1 inside, 0 outside.
    int IsPointInside(CPoint p, int mode);

    // The outline as a polygon of +1 orientation, each vertex moved by up to
    // 5 units either way when jitter is set; answers the vertex count.
    int BuildPolygon(CGeoPolygon* out, int jitter);
    // Appends the common parts of the two regions.
    void IntersectRegion(CSRegion& other, std::list<CSRegion>* out);
    // Appends one region made from the polygon's vertices.
    static void AddResultRegions(const CGeoPolygon* polygon, std::list<CSRegion>* out);
    // Appends the pieces of line inside this region.
    void IntersectLine(const CSLine& line, std::list<CSLine>* out);

private:
    // Containment of a list of points, after the argument checks.
    int PointsInside(const PPointList& points) const;
    void ComputeArea();

    double m_Area = 0.0;
    std::vector<PtArray> m_PointArray;
    int32_t m_Orientation = 0;
};
