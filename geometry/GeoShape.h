// An outline of the polygon library: its vertex objects, shared with other
// shapes where an operation says so, and its bounding box.
#pragma once

#include <memory>
#include <vector>

#include "geometry/GeoPoint.h"
#include "geometry/GeoPointList.h"

class CGeoShape : public CGeoObject {
public:
    CGeoShape() = default;
    CGeoShape(const CGeoShape&) = delete;
    CGeoShape& operator=(const CGeoShape&) = delete;
    ~CGeoShape() override { m_Vertices.RemoveAll(); }

    // Appends the point object itself (not a copy) and widens the box.
    bool AddVertex(std::shared_ptr<CGeoPoint> point);
    bool AddVertex(double x, double y);

    // Replaces the vertices by new points with the other's coordinates. The
    // box is widened, not reset. False when a point could not be allocated;
    // the vertices are then empty.
    bool CopyFrom(const CGeoShape& other);

    // Fills own and others with the crossings of the two outlines, each list
    // seen from its outline. False when the lists could not be filled.
    bool FindOutlineIntersections(const CGeoShape& other, CGeoPointList<CGeoVertex>& own,
                                  CGeoPointList<CGeoVertex>& others) const;

    // Splits the outline at the crossings of intersections into fragments
    // running from one crossing (or the first vertex) to the next crossing
    // (or the last vertex). Marks the crossings used.
    bool MergeIntersections(CGeoPointList<CGeoVertex>& intersections,
                            CGeoPointList<CGeoShape>& fragments) const;

    CGeoPointList<CGeoPoint>& GetVertices() { return m_Vertices; }
    const CGeoPointList<CGeoPoint>& GetVertices() const { return m_Vertices; }
    int GetCount() const { return m_Vertices.GetCount(); }
    const CGeoPoint& GetBoxMin() const { return m_BoxMin; }
    const CGeoPoint& GetBoxMax() const { return m_BoxMax; }

protected:
    // The vertices in order, for index-based walks; valid while the shape
    // is not changed.
    std::vector<const CGeoPoint*> VertexArray() const;

    CGeoPointList<CGeoPoint> m_Vertices;
    CGeoPoint m_BoxMin{3.4e37, 3.4e37};
    CGeoPoint m_BoxMax{-3.4e37, -3.4e37};
};
