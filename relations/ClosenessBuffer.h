// The closeness buffer a binary relation keeps of one of its objects: the
// outline GetBufferRatio left in its work region, kept as the points alone.
// A buffer is the convex hull of the object's moved outline with every
// point drawn to from the one before, so its coordinates are all there is
// to it; a relation keeps two for as long as it lives, which is why they
// are kept in one array each, and an empty one in no more than a pointer.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "platform/Canvas.h"
#include "platform/Types.h"

class CSRegion;

class CClosenessBuffer {
public:
    bool IsEmpty() const { return !m_Block; }
    size_t GetCount() const { return m_Block ? static_cast<size_t>(m_Block[0].x) : 0; }
    std::span<const CPoint> GetPoints() const {
        return m_Block ? std::span<const CPoint>(m_Block.get() + 1, GetCount()) : std::span<const CPoint>();
    }

    // Takes the coordinates of the region's points.
    void Assign(const CSRegion& region);
    // Takes the points.
    void Assign(std::span<const CPoint> points);
    void AddPoint(CPoint point);
    // Empty, its array freed.
    void Clear() { m_Block.reset(); }

    // Makes work the region with these points, each one drawn to, as the
    // work region of the buffer held it; ToRegion answers a new one.
    void CopyTo(CSRegion& work) const;
    CSRegion ToRegion() const;

    // The outline in a pen of the colour and width, as CSRegion::Draw draws
    // it without its end symbols. Answers 1 when it made its own pen.
    int Draw(Canvas& dc, Color colour, int width) const;

private:
    // An array of exactly the points: null without points; otherwise the
    // count in the x of its first entry and the points after it.
    std::unique_ptr<CPoint[]> m_Block;
    // Room for count points, the count set; the points are not kept.
    CPoint* Allocate(size_t count);
};
