// The intersection of two closed outlines as CGeoPolygon::Intersect gives
// it, on plain arrays of points: the same crossings, fragments, point
// classifications and chaining, computed by the same operations in the same
// order, so every result point is the same to the last bit. The clipper
// keeps its arrays between calls; once they have grown, clipping allocates
// nothing. The region element clips with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/GeoPoint.h"

// A closed outline (the first vertex repeated as the last) with its bounding
// box, as a CGeoPolygon holding these vertices has it.
class CGeoOutline {
public:
    void Clear();
    void AddVertex(double x, double y);

    std::span<const CGeoPoint> GetVertices() const { return m_Vertices; }
    int GetCount() const { return static_cast<int>(m_Vertices.size()); }
    const CGeoPoint& GetBoxMin() const { return m_BoxMin; }
    const CGeoPoint& GetBoxMax() const { return m_BoxMax; }
    // As CGeoPolygon::GetOrientation: 1 for a signed area of 0 or more, else 2.
    int16_t GetOrientation() const;
    // The box of each edge k (vertices k and k + 1), minimum then maximum.
    const std::vector<CGeoSegment>& GetEdgeBoxes() const;
    // The outline is an axis-parallel rectangle: five vertices, the last
    // repeating the first, each edge along an axis, turning at every vertex.
    bool IsRectangle() const;

private:
    friend class CGeoClipper;
    std::vector<CGeoPoint> m_Vertices;
    CGeoPoint m_BoxMin{3.4e37, 3.4e37};
    CGeoPoint m_BoxMax{-3.4e37, -3.4e37};
    mutable int16_t m_Orientation = 0; // 0: not yet worked out
    mutable int8_t m_Rectangle = -1;   // -1: not yet worked out
    mutable bool m_EdgeBoxesFound = false;
    mutable std::vector<CGeoSegment> m_EdgeBoxes;
};

class CGeoClipper {
public:
    // The common parts of a and b, as CGeoPolygon::Intersect of a polygon
    // holding a's vertices with one holding b's; they stay until the next
    // call.
    void Intersect(const CGeoOutline& a, const CGeoOutline& b);

    int GetCount() const { return static_cast<int>(m_Parts.size()); }
    // The vertices of part i, in order.
    std::span<const CGeoPoint> GetPart(int i) const;

private:
    // A crossing seen from one outline: on its edge Edge, Distance from the
    // edge's start.
    struct Crossing {
        int32_t Edge;
        CGeoPoint Point;
        double Distance;
    };
    // A run of points in one of the point arrays.
    struct Run {
        size_t begin, end;
    };

    void FindCrossings(const CGeoOutline& a, const CGeoOutline& s);
    static void InsertByDistance(std::vector<Crossing>& list, int32_t edge, const CGeoPoint& p,
                                 const CGeoPoint& edgeStart);
    void KeepFragments(std::span<const CGeoPoint> outline, std::span<const CGeoPoint> whole,
                       std::vector<Crossing>& crossings, const CGeoOutline& against);
    void SplitAtCrossings(std::span<const CGeoPoint> outline, std::vector<Crossing>& crossings);
    void KeepIfInside(Run fragment, const CGeoOutline& against);
    int16_t ClassifyFragment(Run fragment, const CGeoOutline& against) const;
    void ChainFragments();
    // The chain is among the parts already.
    bool IsInResult() const;

    CGeoOutline m_Other; // b in the order that runs with a
    std::vector<Crossing> m_OwnCrossings, m_OtherCrossings;
    std::vector<size_t> m_Order;
    std::vector<CGeoPoint> m_Fragments; // points of the split outline
    std::vector<Run> m_Split;
    std::vector<CGeoPoint> m_KeptPoints;
    std::vector<Run> m_Kept;
    std::vector<uint8_t> m_State;
    std::vector<size_t> m_Taken;
    std::vector<CGeoPoint> m_Chain;
    std::vector<CGeoPoint> m_Points; // the parts' points
    std::vector<Run> m_Parts;
};
