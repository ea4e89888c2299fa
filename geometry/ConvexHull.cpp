#include "geometry/ConvexHull.h"

#include <algorithm>

int ComputeConvexHull(PPointList&, PPointList& output) {
    output.clear();
    return 0;
}
int CopyHullPoints(const PPointList&, HullPointBuffer& buffer) {
    buffer.Points.clear();
    buffer.Pointers.assign(1, nullptr);
    return 0;
}
int ConvexHull2D(std::span<const HullPoint*>, int) {
    return 0;
}
int MakeChain(std::span<const HullPoint*>, int, bool (*)(const HullPoint*, const HullPoint*)) {
    return 0;
}
bool IsCcw(std::span<const HullPoint* const>, int, int, int) {
    return false;
}
bool CompareLower(const HullPoint* p, const HullPoint* q) {
    return p->x < q->x || (p->x == q->x && p->y > q->y);
}
bool CompareUpper(const HullPoint* p, const HullPoint* q) {
    return CompareLower(q, p);
}
