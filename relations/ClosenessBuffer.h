// The closeness buffer a binary relation keeps of one of its objects: the
// outline GetBufferRatio left in its work region, kept as the points alone.
// A buffer is the convex hull of the object's moved outline with every
// point drawn to from the one before, so its coordinates are all there is
// to it; a relation keeps two for as long as it lives, which is why they
// are kept in one array each.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Types.h"

class CSRegion;

class CClosenessBuffer {
public:
    bool IsEmpty() const { return m_Points.empty(); }
    size_t GetCount() const { return m_Points.size(); }
    std::span<const CPoint> GetPoints() const { return m_Points; }

    // Takes the coordinates of the region's points; the array has no room
    // to spare.
    void Assign(const CSRegion& region);
    void AddPoint(CPoint point) { m_Points.push_back(point); }
    // Empty, its array freed.
    void Clear();

    // Makes work the region with these points, each one drawn to, as the
    // work region of the buffer held it; ToRegion answers a new one.
    void CopyTo(CSRegion& work) const;
    CSRegion ToRegion() const;

    // The outline in a pen of the colour and width, as CSRegion::Draw draws
    // it without its end symbols. Answers 1 when it made its own pen.
    int Draw(Canvas& dc, Color colour, int width) const;

private:
    std::vector<CPoint> m_Points;
};
