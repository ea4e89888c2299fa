// The point thinning against a frozen copy of its straightforward form: the
// tuned deviation search must pick the same farthest point (the first one
// on equal distances) and answer the same distance, so the same points stay.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "geometry/Geometry.h"
#include "geometry/PointList.h"

namespace {
namespace reference {

// The thinning as it stood before it was tuned, kept word for word (but for
// the qualified call, which the argument types would make ambiguous).
double GetMaxDeviation(int start, int end, const std::vector<SimplifyEntry>& entries, int& index) {
    if (end - start < 2) return 0;
    const CPoint a(entries[start].x, entries[start].y);
    const CPoint b(entries[end].x, entries[end].y);
    double best = -1;
    for (int k = start + 1; k < end; ++k) {
        CPoint nearest;
        double d = GetPointSegmentDistance(a, b, CPoint(entries[k].x, entries[k].y), nearest);
        if (d > best) {
            best = d;
            index = k;
        }
    }
    return best;
}

int SimplifyPointListWithTolerance(PPointList& list, double tolerance) {
    const int n = static_cast<int>(list.size());
    if (n <= 3) return n;
    // A negative tolerance would accept the empty window between two
    // neighbours as a deviation and never move on; nothing lies below 0.
    if (tolerance < 0) tolerance = 0;

    std::vector<SimplifyEntry> entries;
    entries.reserve(list.size());
    for (const PPoint& p : list)
        entries.push_back({p.X, p.Y, (p.Flag & (PF_NODE | PF_REMOVE)) ? 1 : 0});
    entries.front().keep = 1;
    entries.back().keep = 1;

    // Forward variant: the window shrinks to the farthest point, and once its
    // inside is within tolerance the start moves to its end.
    int s = 0;
    int e = n - 1;
    for (;;) {
        int i = s;
        double dist = reference::GetMaxDeviation(s, e, entries, i);
        if (dist > tolerance && i != s + 1) {
            entries[i].keep = 1;
            e = i;
            continue;
        }
        if (dist > tolerance) {
            entries[i].keep = 1;
            s = i;
            if (e != s + 1) continue;
        }
        s = e;
        if (s == n - 1) break;
        e = n - 1;
    }

    int k = n - 1;
    for (auto it = list.end(); it != list.begin(); --k) {
        --it;
        if (!entries[k].keep) it = list.erase(it);
    }
    return static_cast<int>(list.size());
}

} // namespace reference

uint64_t Bits(double v) {
    return std::bit_cast<uint64_t>(v);
}

class Maker {
public:
    explicit Maker(uint32_t seed) : m_Random(seed) {}
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_Random); }

    // Random walks, zig-zags, collinear runs (axis-parallel and sloped, so
    // that many points lie at equal distances), repeated points and points
    // far out, with node and remove flags here and there.
    std::vector<CPoint> Points() {
        std::vector<CPoint> pts;
        const int n = Uniform(0, 160);
        const int kind = Uniform(0, 5);
        const int big = Uniform(0, 3) == 0 ? 20000000 : 2000;
        CPoint p{Uniform(-big, big), Uniform(-big, big)};
        const int dx = Uniform(-5, 5);
        const int dy = Uniform(-5, 5);
        for (int k = 0; k < n; ++k) {
            pts.push_back(p);
            switch (kind) {
            case 0: // random walk
                p = {p.x + Uniform(-9, 9), p.y + Uniform(-9, 9)};
                break;
            case 1: // zig-zag
                p = {p.x + dx, p.y + ((k % 2) ? -Uniform(0, 12) : Uniform(0, 12))};
                break;
            case 2: // straight, with now and then a step aside
                p = {p.x + dx, p.y + dy + (Uniform(0, 9) == 0 ? Uniform(-3, 3) : 0)};
                break;
            case 3: // repeated points and back-tracking
                if (Uniform(0, 2) != 0) p = {p.x + Uniform(-2, 2) * dx, p.y + Uniform(-2, 2) * dy};
                break;
            case 4: // a symmetric comb: equal deviations on both sides
                p = {p.x + 1, (k % 4 == 1) ? 7 : (k % 4 == 3) ? -7 : 0};
                break;
            default: // anywhere in a small box
                p = {Uniform(0, 30), Uniform(0, 30)};
                break;
            }
        }
        return pts;
    }

    PPointList List(const std::vector<CPoint>& pts) {
        PPointList list;
        double t = 1.0;
        for (CPoint q : pts) {
            PPoint p;
            p.X = q.x;
            p.Y = q.y;
            p.Time = CTimeStamp(t);
            p.PenSize = Uniform(1, 5);
            const int roll = Uniform(0, 99);
            p.Flag = roll < 4 ? PF_NODE : roll < 7 ? PF_REMOVE : roll < 9 ? PF_STROKESTART : 0;
            t += 0.01;
            list.push_back(p);
        }
        return list;
    }

private:
    std::mt19937 m_Random;
};

void ExpectSameList(const PPointList& product, const PPointList& expected, const std::string& where) {
    ASSERT_EQ(product.size(), expected.size()) << where;
    int k = 0;
    for (auto p = product.begin(), e = expected.begin(); p != product.end(); ++p, ++e, ++k) {
        ASSERT_EQ(p->X, e->X) << where << " point " << k;
        ASSERT_EQ(p->Y, e->Y) << where << " point " << k;
        ASSERT_EQ(p->Flag, e->Flag) << where << " point " << k;
        ASSERT_EQ(p->PenSize, e->PenSize) << where << " point " << k;
        ASSERT_EQ(Bits(p->Time.GetSeconds()), Bits(e->Time.GetSeconds())) << where << " point " << k;
    }
}

// The thinning with a range of tolerances, a negative one included.
TEST(ThinningEquivalence, SameKeptPointsAsThePlainSearch) {
    const double tolerances[] = {-1.0, 0.0, 0.5, 1.0, 2.0, 5.0, 20.0};
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        Maker maker(seed);
        const std::vector<CPoint> pts = maker.Points();
        const PPointList input = maker.List(pts);
        for (double tolerance : tolerances) {
            PPointList product = input;
            PPointList expected = input;
            const int n = SimplifyPointListWithTolerance(product, tolerance);
            const int m = reference::SimplifyPointListWithTolerance(expected, tolerance);
            const std::string where =
                "seed " + std::to_string(seed) + " tolerance " + std::to_string(tolerance);
            ASSERT_EQ(n, m) << where;
            ExpectSameList(product, expected, where);
        }
    }
}

// Every window of random entries: the same distance to the bit and the
// same first farthest index, and the index left alone for short windows.
TEST(ThinningEquivalence, SameDeviationOnEveryWindow) {
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        Maker maker(seed + 10000);
        const std::vector<CPoint> pts = maker.Points();
        std::vector<SimplifyEntry> entries;
        for (CPoint p : pts)
            entries.push_back({p.x, p.y, 0});
        const int n = static_cast<int>(entries.size());
        for (int s = 0; s < n; ++s)
            for (int e = s; e < n; e += 1 + (n > 60 ? maker.Uniform(0, 6) : 0)) {
                int i = -7;
                int j = -7;
                const double d = GetMaxDeviation(s, e, entries, i);
                const double r = reference::GetMaxDeviation(s, e, entries, j);
                ASSERT_EQ(Bits(d), Bits(r)) << "seed " << seed << " window " << s << ".." << e;
                ASSERT_EQ(i, j) << "seed " << seed << " window " << s << ".." << e;
            }
    }
}

// Long strokes, where the search measures runs of points by their bounds
// first: hand-drawn circles and loops closed past their start (the chord
// from start to end is then short or a point), long wobbly lines, straight
// runs whose points lie at equal distances from the chord (ties between
// runs), level and upright strokes, a stroke going back over itself, and
// coordinates beyond the range where the bounds are exact (the plain
// search then).
std::vector<CPoint> LongStroke(int kind, Maker& maker) {
    std::vector<CPoint> pts;
    const int n = maker.Uniform(200, 900);
    const CPoint o{maker.Uniform(-3000, 3000), maker.Uniform(-3000, 3000)};
    for (int k = 0; k < n; ++k) {
        const double t = static_cast<double>(k) / n;
        const int jx = maker.Uniform(-1, 1);
        const int jy = maker.Uniform(-1, 1);
        switch (kind) {
        case 0: { // a circle, closed past its start
            const double a = 2 * 3.14159265358979 * t * 1.08;
            pts.push_back({o.x + static_cast<int>(260 * std::cos(a)) + jx,
                           o.y + static_cast<int>(260 * std::sin(a)) + jy});
            break;
        }
        case 1: // a wobbly line
            pts.push_back({o.x + k * 3, o.y + static_cast<int>(40 * std::sin(t * 17)) + jy});
            break;
        case 2: // straight with a comb of equal steps aside: ties
            pts.push_back({o.x + k * 2, o.y + k + ((k % 8 == 3) ? 6 : (k % 8 == 7) ? -6 : 0)});
            break;
        case 3: // level, then upright
            pts.push_back(k < n / 2 ? CPoint{o.x + k, o.y + (k % 5 == 0 ? jy * 4 : 0)}
                                    : CPoint{o.x + n / 2 + (k % 7 == 0 ? jx * 4 : 0), o.y + k});
            break;
        case 4: // out and back over itself: the chord is a point
            pts.push_back(
                {o.x + (k < n / 2 ? k : n - k) * 2 + jx, o.y + static_cast<int>(30 * std::sin(t * 9)) + jy});
            break;
        case 5: // a spiral
            pts.push_back({o.x + static_cast<int>((50 + 400 * t) * std::cos(t * 25)) + jx,
                           o.y + static_cast<int>((50 + 400 * t) * std::sin(t * 25)) + jy});
            break;
        default: // far out: beyond the bounds' exact range
            pts.push_back(
                {20000000 + k * 5 + jx * 3, -20000000 + static_cast<int>(900 * std::sin(t * 11)) + jy});
            break;
        }
    }
    if (kind == 4) pts.back() = pts.front();
    return pts;
}

TEST(ThinningEquivalence, LongStrokesKeepThePlainSearchsPoints) {
    const double tolerances[] = {0.0, 1.0, 2.0, 5.0, 12.0};
    for (int kind = 0; kind <= 6; ++kind)
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            Maker maker(seed * 97 + static_cast<uint32_t>(kind));
            const PPointList input = maker.List(LongStroke(kind, maker));
            for (double tolerance : tolerances) {
                PPointList product = input;
                PPointList expected = input;
                const int n = SimplifyPointListWithTolerance(product, tolerance);
                const int m = reference::SimplifyPointListWithTolerance(expected, tolerance);
                const std::string where = "kind " + std::to_string(kind) + " seed " + std::to_string(seed) +
                                          " tolerance " + std::to_string(tolerance);
                ASSERT_EQ(n, m) << where;
                ExpectSameList(product, expected, where);
            }
        }
}

} // namespace
