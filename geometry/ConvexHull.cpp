#include "geometry/ConvexHull.h"

#include <algorithm>
#include <utility>

int ComputeConvexHull(PPointList& input, PPointList& output) {
    output.clear();
    if (input.empty()) return 0;

    auto sameXY = [](const PPoint& p, const PPoint& q) { return p.X == q.X && p.Y == q.Y; };
    if (input.size() == 3 && sameXY(input.front(), input.back())) input.pop_back();
    if (input.size() <= 2) {
        if (sameXY(input.front(), input.back())) input.pop_back();
        output = input;
        return static_cast<int>(output.size());
    }

    // Kept between calls: the closeness buffers of a sketch's relations ask
    // for many hulls one after the other. The buffer is filled before the span
    // over its pointers is formed: the order in which a call's arguments are
    // evaluated is unspecified.
    static thread_local HullPointBuffer buffer;
    const int n = CopyHullPoints(input, buffer);
    const int h = ConvexHull2D(buffer.Pointers, n);
    for (int k = 0; k < h; ++k) {
        PPoint p;
        p.X = buffer.Pointers[k]->x;
        p.Y = buffer.Pointers[k]->y;
        p.PenSize = 0;
        p.Flag = 0;
        output.push_back(p);
    }
    if (h > 0 && !sameXY(output.front(), output.back())) output.push_back(output.front());
    return static_cast<int>(output.size());
}

int CopyHullPoints(const PPointList& input, HullPointBuffer& buffer) {
    // Sized to the input: every point takes part, however many there are.
    buffer.Points.clear();
    buffer.Points.reserve(input.size());
    for (const PPoint& p : input)
        buffer.Points.push_back({p.X, p.Y});
    buffer.Pointers.assign(buffer.Points.size() + 1, nullptr);
    for (size_t k = 0; k < buffer.Points.size(); ++k)
        buffer.Pointers[k] = &buffer.Points[k];
    return static_cast<int>(buffer.Points.size());
}

int ConvexHull2D(std::span<const HullPoint*> V, int n) {
    const int u = MakeChain(V, n, CompareLower);
    if (n == 0) return 0;
    V[n] = V[0];
    return u + MakeChain(V.subspan(u), n - u + 1, CompareUpper);
}

int MakeChain(std::span<const HullPoint*> V, int n, bool (*compare)(const HullPoint*, const HullPoint*)) {
    std::sort(V.begin(), V.begin() + n, compare);
    int s = 1;
    for (int i = 2; i < n; ++i) {
        int j = s;
        while (j >= 1 && IsCcw(V, i, j, j - 1))
            --j;
        s = j + 1;
        std::swap(V[s], V[i]);
    }
    return s;
}

bool IsCcw(std::span<const HullPoint* const> V, int i, int j, int k) {
    // Exact products: far coordinates would overflow even 64 bits.
    using Wide = __int128;
    const HullPoint& pi = *V[i];
    const HullPoint& pj = *V[j];
    const HullPoint& pk = *V[k];
    const Wide a = Wide(Wide(pi.x) - pj.x) * Wide(Wide(pk.y) - pj.y);
    const Wide b = Wide(Wide(pi.y) - pj.y) * Wide(Wide(pk.x) - pj.x);
    return a - b <= 0;
}

bool CompareLower(const HullPoint* p, const HullPoint* q) {
    return p->x < q->x || (p->x == q->x && p->y > q->y);
}

bool CompareUpper(const HullPoint* p, const HullPoint* q) {
    return CompareLower(q, p);
}
