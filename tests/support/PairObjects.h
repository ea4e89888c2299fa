// Analysed objects made directly from outlines and kernels, for tests of the
// pair geometry that need exact shapes: a region object with one region,
// and a line object with one kernel, its buffer as its region and buffer
// region, as the analysis leaves them. The object's rectangle lies 8 units
// beyond its outline or kernel, as a one-stroke object of pen size 5 has it.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "geometry/Line.h"
#include "geometry/Region.h"
#include "recognition/SketchObject.h"

namespace PairObjects {

constexpr int StrokeInflation = 8;

inline CRect Bounds(const std::vector<CPoint>& pts) {
    CRect r(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
    for (const CPoint& p : pts) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    r.InflateRect(StrokeInflation, StrokeInflation);
    return r;
}

inline CSRegion MakeRegion(const std::vector<CPoint>& ring) {
    CSRegion r;
    for (const CPoint& p : ring)
        r.AddPoint(p);
    r.UpdatePointArray();
    return r;
}

// ring is closed: its last point repeats the first.
inline std::unique_ptr<CSObject> RegionObject(const std::vector<CPoint>& ring) {
    auto o = std::make_unique<CSObject>();
    o->m_Type = ObjRegion;
    o->m_Regions.push_back(MakeRegion(ring));
    o->m_Rect = Bounds(ring);
    return o;
}

// The closed square outline from (x, y) with sides of length side, y up.
inline std::vector<CPoint> Square(int x, int y, int side) {
    return {{x, y}, {x + side, y}, {x + side, y - side}, {x, y - side}, {x, y}};
}

inline CSLine MakeKernel(const std::vector<CPoint>& pts, int penSize) {
    CSLine k;
    for (const CPoint& p : pts) {
        PPoint q;
        q.X = p.x;
        q.Y = p.y;
        q.PenSize = penSize;
        k.m_PointList.push_back(q);
    }
    k.BuildBuffer();
    return k;
}

inline std::unique_ptr<CSObject> LineObject(const std::vector<CPoint>& kernel, int penSize = 8) {
    auto o = std::make_unique<CSObject>();
    o->m_Type = ObjLine;
    CSLine k = MakeKernel(kernel, penSize);
    o->m_Regions.push_back(k.GetBufferRegion());
    o->m_BufferRegions.push_back(k.GetBufferRegion());
    o->m_Kernels.push_back(std::move(k));
    o->m_Rect = Bounds(kernel);
    return o;
}

} // namespace PairObjects
