#include "geometry/EdgeDistance.h"

#include <iterator>

#include "geometry/Element.h"
#include "geometry/Geometry.h"
#include "platform/Messages.h"

namespace EdgeDistance {

// The least distance of p to the edges of the list, from best on: an edge is
// taken only when strictly nearer.
double PointToEdges(const PPointList& pts, CPoint p, double best) {
    for (auto a = pts.begin(), b = std::next(a); b != pts.end(); ++a, ++b) {
        const CPoint s = a->Pt(), t = b->Pt();
        if (Beyond(BoxDistanceSquared(p, s, t), best)) continue;
        CPoint nearest;
        const double d = GetPointSegmentDistance(s, t, p, nearest);
        if (d < best) best = d;
    }
    return best;
}

} // namespace EdgeDistance

double GetMinDistance(const CSElement* element, CPoint point) {
    if (!element || element->m_PointList.size() < 2) {
        ShowMessage("Error in: GetMinDistance()\nElement Ptr is NULL or no points in elements");
        return UndefinedDistance;
    }
    return EdgeDistance::PointToEdges(element->m_PointList, point, UndefinedDistance);
}
