#include "geometry/TMBR.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/Geometry.h"
#include "geometry/PointList.h"
#include "platform/Messages.h"
#include "settings/Settings.h"

namespace {

// Area, corners and axis end points of rect; the first axis spans the longer side.
TMBRRecord RecordOfRect(const CRect& r) {
    TMBRRecord rec;
    const int64_t width = int64_t(r.right) - r.left;
    const int64_t height = int64_t(r.bottom) - r.top;
    rec.Area = static_cast<double>(width * height);
    rec.Corners = {CPoint(r.left, r.top), CPoint(r.right, r.top), CPoint(r.right, r.bottom),
                   CPoint(r.left, r.bottom)};
    const int32_t mx = static_cast<int32_t>((int64_t(r.left) + r.right) / 2);
    const int32_t my = static_cast<int32_t>((int64_t(r.top) + r.bottom) / 2);
    const CPoint leftMid(r.left, my), rightMid(r.right, my), bottomMid(mx, r.top), topMid(mx, r.bottom);
    if (width > height)
        rec.Midpoints = {leftMid, rightMid, bottomMid, topMid};
    else
        rec.Midpoints = {bottomMid, topMid, leftMid, rightMid};
    return rec;
}

} // namespace

int GetRotateTMBR(const PPointList& list, double angle, TMBRRecord& record) {
    if (list.empty()) {
        ShowMessage("Error in: GetRotateTMBR()\nList is empty");
        return 0;
    }
    // The box of the points turned as RotatePoint turns them, with the
    // angle's cosine and sine taken once for all of them.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    auto turn = [c, s](const PPoint& p) {
        const double x = p.X, y = p.Y;
        return CPoint(RoundHalfAway(x * c - y * s), RoundHalfAway(x * s + y * c));
    };
    const CPoint first = turn(list.front());
    CRect box(first.x, first.y, first.x, first.y);
    for (const PPoint& p : list) {
        const CPoint q = turn(p);
        if (q.x < box.left) box.left = q.x;
        if (q.x > box.right) box.right = q.x;
        if (q.y < box.top) box.top = q.y;
        if (q.y > box.bottom) box.bottom = q.y;
    }

    TMBRRecord rec = RecordOfRect(box);
    rec.Angle = RadToDeg(angle);
    for (CPoint& c : rec.Corners)
        c = RotatePoint(c.x, c.y, -angle);
    for (CPoint& m : rec.Midpoints)
        m = RotatePoint(m.x, m.y, -angle);
    record = rec;
    return 1;
}

TMBRRecord SearchTMBR(const PPointList& list, const CRect& start) {
    TMBRRecord best = RecordOfRect(start);

    const double d = DegToRad(GetSettings().RotDeltaAngle);
    // A step of 0 or less (a hand-edited configuration) would never reach a
    // right angle: only the start candidate is answered then.
    int64_t n = 0;
    if (d > 0) {
        const double steps = std::trunc(Pi / (2 * d));
        n = steps < double(std::numeric_limits<int32_t>::max()) ? static_cast<int64_t>(steps)
                                                                : std::numeric_limits<int32_t>::max();
    }
    for (int64_t i = 1; i <= n; ++i) {
        TMBRRecord rec;
        if (GetRotateTMBR(list, static_cast<double>(i) * d, rec) && rec.Area < best.Area) best = rec;
    }
    return best;
}

TMBRRecord GetTMBR(const PPointList& list) {
    if (list.size() < 2) return TMBRRecord();

    CRect box;
    GetBoundRect(box, list);
    box.InflateRect(20, 20);
    return SearchTMBR(list, box);
}
