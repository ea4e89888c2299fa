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

bool FindConvexOutlineWalk(std::span<const CPoint> input, size_t& first, int& turn) {
    if (input.size() < 4 || input.front() != input.back()) return false;
    const size_t n = input.size() - 1; // vertices without the repeated one
    // Exact in 64 bits for coordinates of this size: every vertex is checked
    // before it takes part in a product.
    constexpr int64_t Limit = int64_t{1} << 29;
    auto outside = [](const CPoint& p) {
        return static_cast<uint64_t>(p.x + Limit - 1) > 2 * Limit - 2 ||
               static_cast<uint64_t>(p.y + Limit - 1) > 2 * Limit - 2;
    };
    if (outside(input[0]) || outside(input[1])) return false;
    turn = 0;              // the sign every turn has
    int signChanges = 0;   // of the edges' x steps, zero steps passed over
    int64_t firstStep = 0; // the first x step that is not zero
    int64_t lastStep = 0;
    first = 0;
    // Each edge from the one before: the input repeats its first point at
    // n, so only the last edge's end wraps round.
    int64_t ex = int64_t{input[1].x} - input[0].x, ey = int64_t{input[1].y} - input[0].y;
    for (size_t k = 0; k < n; ++k) {
        const CPoint& a = input[k];
        const CPoint& b = input[k + 1];
        const CPoint& c = input[k + 2 <= n ? k + 2 : 1];
        if (outside(c)) return false;
        const int64_t fx = int64_t{c.x} - b.x, fy = int64_t{c.y} - b.y;
        const int64_t cross = ex * fy - ey * fx;
        const int sign = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (sign == 0 || (turn != 0 && sign != turn)) return false;
        turn = sign;
        if (ex != 0) {
            if (firstStep == 0) firstStep = ex;
            if (lastStep != 0 && (ex > 0) != (lastStep > 0)) ++signChanges;
            lastStep = ex;
        }
        const CPoint& least = input[first];
        if (a.x < least.x || (a.x == least.x && a.y > least.y)) first = k;
        ex = fx;
        ey = fy;
    }
    // Closing the round: the first x step after the last.
    if ((firstStep > 0) != (lastStep > 0)) ++signChanges;
    // Every turn less than half a round one way: the direction goes round
    // once when the x steps change their sign twice, more often for more
    // rounds.
    return signChanges == 2;
}

int SortedConvexHullOfPoints(std::span<const CPoint> input, std::vector<CPoint>& output) {
    output.clear();
    static thread_local HullPointBuffer buffer;
    buffer.Points.clear();
    for (const CPoint& p : input)
        buffer.Points.push_back({p.x, p.y});
    buffer.Pointers.assign(buffer.Points.size() + 1, nullptr);
    for (size_t k = 0; k < buffer.Points.size(); ++k)
        buffer.Pointers[k] = &buffer.Points[k];
    const int h = ConvexHull2D(buffer.Pointers, static_cast<int>(buffer.Points.size()));
    for (int k = 0; k < h; ++k)
        output.push_back({buffer.Pointers[k]->x, buffer.Pointers[k]->y});
    if (h > 0 && output.front() != output.back()) output.push_back(output.front());
    return static_cast<int>(output.size());
}

int ConvexHullOfPoints(std::span<const CPoint> input, std::vector<CPoint>& output) {
    // A convex outline is its own hull.
    size_t first = 0;
    int turn = 0;
    if (!FindConvexOutlineWalk(input, first, turn)) return SortedConvexHullOfPoints(input, output);
    output.clear();
    const size_t n = input.size() - 1;
    size_t at = first;
    for (size_t k = 0; k < n; ++k) {
        output.push_back(input[at]);
        if (turn > 0)
            at = at + 1 == n ? 0 : at + 1;
        else
            at = at == 0 ? n - 1 : at - 1;
    }
    output.push_back(output.front());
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

namespace {

template <class Less> int Chain(std::span<const HullPoint*> V, int n, Less less) {
    std::sort(V.begin(), V.begin() + n, less);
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

bool Lower(const HullPoint* p, const HullPoint* q) {
    return p->x < q->x || (p->x == q->x && p->y > q->y);
}

} // namespace

int MakeChain(std::span<const HullPoint*> V, int n, bool (*compare)(const HullPoint*, const HullPoint*)) {
    // The two orders of the hull are known here, so that the sort can call
    // them directly.
    if (compare == CompareLower)
        return Chain(V, n, [](const HullPoint* p, const HullPoint* q) { return Lower(p, q); });
    if (compare == CompareUpper)
        return Chain(V, n, [](const HullPoint* p, const HullPoint* q) { return Lower(q, p); });
    return Chain(V, n, compare);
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
    return Lower(p, q);
}

bool CompareUpper(const HullPoint* p, const HullPoint* q) {
    return CompareLower(q, p);
}
