#include "geometry/PointList.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <vector>

#include "platform/Messages.h"
#include "settings/Settings.h"

namespace {

// RoundHalfAway, here where the loop below can have it inline.
int32_t RoundedHalfAway(double value) {
    return static_cast<int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

// The bounds of a run of entries.
struct EntryBox {
    int32_t left, top, right, bottom;
};

// The distance of entries from the chord a-b as GetPointSegmentDistance
// gives it, without the nearest point it also works out, and with the
// chord's terms taken out of the loop: the same operations on the same
// operands, so the same doubles, as the per-point call gives.
class ChordDeviation {
public:
    ChordDeviation(CPoint a, CPoint b) : m_A(a), m_B(b) {
        m_Dx = static_cast<double>(b.x) - a.x;
        m_Dy = static_cast<double>(b.y) - a.y;
        m_XLo = (a.x < b.x ? a.x : b.x) - GeomTolerance;
        m_XHi = (a.x < b.x ? b.x : a.x) + GeomTolerance;
        m_YLo = (a.y < b.y ? a.y : b.y) - GeomTolerance;
        m_YHi = (a.y < b.y ? b.y : a.y) + GeomTolerance;
        if (a.x == b.x && a.y == b.y) {
            m_Kind = Point;
        } else if (a.x == b.x) {
            m_Kind = Upright;
        } else if (a.y == b.y) {
            m_Kind = Level;
        } else {
            m_Kind = Sloped;
            m_M = m_Dy / m_Dx;
            m_MAx = m_M * a.x;
            m_Denominator = m_M * m_M + 1;
            m_Length = std::sqrt(m_Dx * m_Dx + m_Dy * m_Dy);
        }
    }

    // The largest distance of the entries in [from, to) and in index the
    // first entry that reaches it; -1 (index untouched) when there is none.
    double Farthest(int from, int to, const std::vector<SimplifyEntry>& entries, int& index) const {
        switch (m_Kind) {
        case Point:
            return FarthestBy(from, to, entries, index, [&](CPoint p) { return GetDistance(p, m_A); });
        case Upright:
            return FarthestBy(from, to, entries, index, [&](CPoint p) {
                const double y = p.y;
                return m_YLo <= y && y <= m_YHi ? std::fabs(static_cast<double>(p.x) - m_A.x) : NearerEnd(p);
            });
        case Level:
            return FarthestBy(from, to, entries, index, [&](CPoint p) {
                const double x = p.x;
                return m_XLo <= x && x <= m_XHi ? std::fabs(static_cast<double>(p.y) - m_A.y) : NearerEnd(p);
            });
        default:
            return FarthestBy(from, to, entries, index, [&](CPoint p) { return FromSlopedChord(p); });
        }
    }

    // Not below the distance of any point in box, for coordinates within
    // ExactReach. Why: every distance is either the distance from the line,
    // |dx (y - ay) - dy (x - ax)| / length (level, upright: |x - ax| or
    // |y - ay|), or the nearer of the distances to a and to b. The first is
    // the absolute value of a function linear in the point, so no point of
    // the box exceeds the largest value at its corners; the second is at
    // most the distance to a and at most the distance to b, each of which is
    // largest at the box's corner farthest from that end. Within ExactReach
    // the differences, products and sums of coordinates are whole numbers
    // below 2^53, which doubles hold exactly, so the computed terms are the
    // exact ones and only the last division or square root rounds, the same
    // way for the point as for the corner: a larger exact value never gives
    // a smaller double. Where every point of the box is measured from the
    // line (its foot inside the chord), the line's bound alone holds. The
    // small margin on top only makes this sturdier.
    double Bound(const EntryBox& box) const {
        const double farA = FarthestCorner(box, m_A);
        const double farB = FarthestCorner(box, m_B);
        const double ends = farA < farB ? farA : farB;
        double line = 0;
        bool allOnTheLine = false; // every point of the box measured from the line
        switch (m_Kind) {
        case Point:
            return Widened(farA);
        case Upright:
            line = std::max(std::fabs(static_cast<double>(box.left) - m_A.x),
                            std::fabs(static_cast<double>(box.right) - m_A.x));
            allOnTheLine = m_YLo <= box.top && box.bottom <= m_YHi;
            break;
        case Level:
            line = std::max(std::fabs(static_cast<double>(box.top) - m_A.y),
                            std::fabs(static_cast<double>(box.bottom) - m_A.y));
            allOnTheLine = m_XLo <= box.left && box.right <= m_XHi;
            break;
        default: {
            double cross = 0;
            // The foot's place along the chord, 0 at a and 1 at b, is linear
            // in the point too. Where it lies at least one unit across and
            // up inside the chord's box, the foot rounded to whole units
            // still lies in that box, and the distance is the line's.
            const double margin = 1.0 / std::min(std::fabs(m_Dx), std::fabs(m_Dy)) + 1e-6;
            const double lengthSquared = m_Dx * m_Dx + m_Dy * m_Dy;
            allOnTheLine = true;
            for (const int32_t x : {box.left, box.right})
                for (const int32_t y : {box.top, box.bottom}) {
                    const double px = static_cast<double>(x) - m_A.x;
                    const double py = static_cast<double>(y) - m_A.y;
                    cross = std::max(cross, std::fabs(m_Dx * py - m_Dy * px));
                    const double along = (m_Dx * px + m_Dy * py) / lengthSquared;
                    if (!(along >= margin && along <= 1 - margin)) allOnTheLine = false;
                }
            line = cross / m_Length;
        }
        }
        if (allOnTheLine) return Widened(line);
        return Widened(line > ends ? line : ends);
    }

    // Coordinates up to this size keep every term of the distances exact.
    static constexpr int32_t ExactReach = 1 << 24;

private:
    enum Kind { Point, Upright, Level, Sloped };

    template <class Distance>
    static double FarthestBy(int from, int to, const std::vector<SimplifyEntry>& entries, int& index,
                             Distance distance) {
        double best = -1;
        for (int k = from; k < to; ++k) {
            const double d = distance(CPoint(entries[k].x, entries[k].y));
            if (d > best) {
                best = d;
                index = k;
            }
        }
        return best;
    }

    double NearerEnd(CPoint p) const {
        const double da = GetDistance(p, m_A);
        const double db = GetDistance(p, m_B);
        return da < db ? da : db;
    }

    double FromSlopedChord(CPoint p) const {
        const double fx = (m_M * (m_MAx + (static_cast<double>(p.y) - m_A.y)) + p.x) / m_Denominator;
        const double fy = p.y + (p.x - fx) / m_M;
        const double footX = RoundedHalfAway(fx);
        const double footY = RoundedHalfAway(fy);
        if (m_XLo <= footX && footX <= m_XHi && m_YLo <= footY && footY <= m_YHi)
            return std::fabs(m_Dx * (static_cast<double>(p.y) - m_A.y) -
                             m_Dy * (static_cast<double>(p.x) - m_A.x)) /
                   m_Length;
        return NearerEnd(p);
    }

    static double FarthestCorner(const EntryBox& box, CPoint end) {
        const double dx = std::max(std::fabs(static_cast<double>(box.left) - end.x),
                                   std::fabs(static_cast<double>(box.right) - end.x));
        const double dy = std::max(std::fabs(static_cast<double>(box.top) - end.y),
                                   std::fabs(static_cast<double>(box.bottom) - end.y));
        return std::sqrt(dx * dx + dy * dy);
    }

    static double Widened(double bound) { return bound * (1 + 1e-9) + 1e-9; }

    CPoint m_A, m_B;
    Kind m_Kind = Point;
    double m_Dx = 0, m_Dy = 0, m_M = 0, m_MAx = 0, m_Denominator = 1, m_Length = 0;
    double m_XLo = 0, m_XHi = 0, m_YLo = 0, m_YHi = 0;
};

// The entries in runs of RunLength with their bounds, so that a long
// window measures only the runs that can hold its farthest entry.
class EntryRuns {
public:
    static constexpr int RunLength = 16;

    explicit EntryRuns(const std::vector<SimplifyEntry>& entries) : m_Entries(entries) {
        m_Usable = true;
        for (size_t first = 0; first < entries.size(); first += RunLength) {
            const size_t last = std::min(entries.size(), first + RunLength);
            EntryBox box{entries[first].x, entries[first].y, entries[first].x, entries[first].y};
            for (size_t k = first; k < last; ++k) {
                const SimplifyEntry& e = entries[k];
                box.left = std::min(box.left, e.x);
                box.right = std::max(box.right, e.x);
                box.top = std::min(box.top, e.y);
                box.bottom = std::max(box.bottom, e.y);
                if (Outside(e.x) || Outside(e.y)) m_Usable = false;
            }
            m_Boxes.push_back(box);
        }
    }

    // What GetMaxDeviation(start, end) answers, to the bit and with the
    // same index. The run with the largest bound is measured first; a run
    // whose bound lies below the largest distance found so far holds no
    // entry that reaches it, and is passed over. On equal distances the
    // first entry wins, as in the plain scan.
    double Farthest(int start, int end, int& index) {
        if (!m_Usable || end - start < 4 * RunLength) return GetMaxDeviation(start, end, m_Entries, index);
        const ChordDeviation chord(CPoint(m_Entries[start].x, m_Entries[start].y),
                                   CPoint(m_Entries[end].x, m_Entries[end].y));
        const int firstRun = (start + 1 + RunLength - 1) / RunLength; // the first run wholly inside
        const int endRun = end / RunLength;                           // one past the last wholly inside
        m_Bounds.clear();
        int widest = firstRun;
        for (int r = firstRun; r < endRun; ++r) {
            m_Bounds.push_back(chord.Bound(m_Boxes[r]));
            if (m_Bounds.back() > m_Bounds[widest - firstRun]) widest = r;
        }
        double best = -1;
        auto measure = [&](int from, int to) {
            int at = index;
            const double d = chord.Farthest(from, to, m_Entries, at);
            if (d > best || (d == best && d >= 0 && at < index)) {
                best = d;
                index = at;
            }
        };
        measure(widest * RunLength, (widest + 1) * RunLength);
        measure(start + 1, firstRun * RunLength);
        for (int r = firstRun; r < endRun; ++r)
            if (r != widest && !(m_Bounds[r - firstRun] < best)) measure(r * RunLength, (r + 1) * RunLength);
        measure(endRun * RunLength, end);
        return best;
    }

private:
    static bool Outside(int32_t v) {
        return v > ChordDeviation::ExactReach || v < -ChordDeviation::ExactReach;
    }

    const std::vector<SimplifyEntry>& m_Entries;
    std::vector<EntryBox> m_Boxes;
    std::vector<double> m_Bounds;
    bool m_Usable = true;
};

} // namespace

int SimplifyPointList(PPointList& list, int mode) {
    const CPendrixSettings& app = GetSettings();
    return SimplifyPointListWithTolerance(list, mode == 1 ? app.Tolerance1 : app.Tolerance2);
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
    EntryRuns runs(entries);

    // Forward variant: the window shrinks to the farthest point, and once its
    // inside is within tolerance the start moves to its end.
    int s = 0;
    int e = n - 1;
    for (;;) {
        int i = s;
        double dist = runs.Farthest(s, e, i);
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

double GetMaxDeviation(int start, int end, const std::vector<SimplifyEntry>& entries, int& index) {
    if (end - start < 2) return 0;
    const ChordDeviation chord(CPoint(entries[start].x, entries[start].y),
                               CPoint(entries[end].x, entries[end].y));
    return chord.Farthest(start + 1, end, entries, index);
}

std::vector<CPoint> PointPositions(const PPointList& list) {
    std::vector<CPoint> pts;
    pts.reserve(list.size());
    for (const PPoint& p : list)
        pts.push_back(p.Pt());
    return pts;
}

void MergeRepeatedPoints(PPointList& list) {
    // A list without repeats stays as it is.
    const auto repeat = std::adjacent_find(list.begin(), list.end(), [](const PPoint& p, const PPoint& q) {
        return p.X == q.X && p.Y == q.Y;
    });
    if (repeat == list.end()) return;
    PPointList kept;
    for (const PPoint& p : list) {
        if (kept.empty() || p.X != kept.back().X || p.Y != kept.back().Y)
            kept.push_back(p);
        else if (p.Flag != kept.back().Flag)
            kept.back().Flag = MergePointFlags(kept.back().Flag, p.Flag);
    }
    list.swap(kept);
}

namespace {

int32_t XOf(const PPoint& p) {
    return p.X;
}
int32_t YOf(const PPoint& p) {
    return p.Y;
}
int32_t XOf(const CPoint& p) {
    return p.x;
}
int32_t YOf(const CPoint& p) {
    return p.y;
}

template <class Points> double SignedAreaOf(const Points& list) {
    if (list.empty()) {
        ShowMessage("Error in: CSegment::GetArea()!\nPointList is empty");
        return 0;
    }
    double sum = 0;
    auto term = [](const auto& p, const auto& q) {
        return static_cast<double>(YOf(p)) * XOf(q) - static_cast<double>(YOf(q)) * XOf(p);
    };
    const typename Points::value_type* prev = nullptr;
    for (const auto& q : list) {
        if (prev) sum += term(*prev, q);
        prev = &q;
    }
    const auto& first = list.front();
    const auto& last = list.back();
    if (XOf(first) != XOf(last) || YOf(first) != YOf(last)) sum += term(last, first);
    return 0.5 * sum;
}

} // namespace

double GetArea(const PPointList& list) {
    return SignedAreaOf(list);
}

double GetArea(std::span<const CPoint> points) {
    return SignedAreaOf(points);
}

namespace {

template <class List, class GetXY> CRect BoundRectOf(CRect& rect, const List& list, GetXY xy) {
    if (list.empty()) {
        ShowMessage("Error in: GetBoundRect()\nList is empty");
        rect = CRect();
        return rect;
    }
    CPoint p0 = xy(list.front());
    rect = CRect(p0.x, p0.y, p0.x, p0.y);
    for (const auto& item : list) {
        CPoint p = xy(item);
        if (p.x < rect.left) rect.left = p.x;
        if (p.x > rect.right) rect.right = p.x;
        if (p.y < rect.top) rect.top = p.y;
        if (p.y > rect.bottom) rect.bottom = p.y;
    }
    return rect;
}

template <class List, class GetXY>
bool CopyToArray(const List& list, std::vector<PtArray>& array, bool negateY, GetXY xy) {
    array.clear();
    if (list.size() < 3) return false;
    try {
        array.reserve(list.size());
    } catch (const std::bad_alloc&) {
        ShowMessage("Error in: BOOL ListInArray(CList<PPoint, PPoint&>* pPointList, long array[][2])\n"
                    "Could not allocate Memory");
        return false;
    }
    for (const auto& item : list) {
        CPoint p = xy(item);
        array.push_back({p.x, negateY ? -p.y : p.y});
    }
    return true;
}

CPoint XYOf(const PPoint& p) {
    return p.Pt();
}
CPoint XYOf(const CPoint& p) {
    return p;
}

} // namespace

CRect GetBoundRect(CRect& rect, const PPointList& list) {
    return BoundRectOf(rect, list, [](const PPoint& p) { return XYOf(p); });
}

CRect GetBoundRect(CRect& rect, const CPointList& list) {
    return BoundRectOf(rect, list, [](const CPoint& p) { return XYOf(p); });
}

bool ListInArray(const PPointList& list, std::vector<PtArray>& array, bool negateY) {
    return CopyToArray(list, array, negateY, [](const PPoint& p) { return XYOf(p); });
}

bool ListInArray(const CPointList& list, std::vector<PtArray>& array, bool negateY) {
    return CopyToArray(list, array, negateY, [](const CPoint& p) { return XYOf(p); });
}

int IsPointInPolygon(std::span<const PtArray> polygon, int32_t x, int32_t y) {
    if (polygon.size() < 3) return 0;
    // Exact products: far coordinates would overflow even 64 bits.
    using Wide = __int128;
    int inside = 0;
    const PtArray* prev = &polygon.back();
    for (const PtArray& cur : polygon) {
        if ((prev->x < x) != (cur.x < x)) {
            const PtArray& p1 = prev->x < cur.x ? *prev : cur;
            const PtArray& p2 = prev->x < cur.x ? cur : *prev;
            Wide lhs = Wide(Wide(y) - p1.y) * Wide(Wide(p2.x) - p1.x);
            Wide rhs = Wide(Wide(p2.y) - p1.y) * Wide(Wide(x) - p1.x);
            if (lhs < rhs) inside = !inside;
        }
        prev = &cur;
    }
    return inside;
}

bool IsPointInRect(const CPoint& point, const CRect& rect) {
    CRect r = rect.NormalizedCopy();
    return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
}

bool IsInSegmentBox(const CPoint& a, const CPoint& b, const CPoint& point) {
    return IsInRange(point.x, a.x, b.x) && IsInRange(point.y, a.y, b.y);
}

bool IsRectInside(const CRect& inner, const CRect& outer) {
    CRect i = inner.NormalizedCopy();
    CRect o = outer.NormalizedCopy();
    return i.top >= o.top && i.bottom <= o.bottom && i.left >= o.left && i.right <= o.right;
}

void GetIntersectRect(CRect& result, const CRect& a, const CRect& b) {
    result.IntersectRect(a.NormalizedCopy(), b.NormalizedCopy());
}

bool IsRectIntersect(const CRect& a, const CRect& b) {
    CRect r;
    GetIntersectRect(r, a, b);
    return !r.IsRectEmpty();
}

void GetSegmentBuffer(const CPoint& a, const CPoint& b, double d1, double d2, double d3, double d4,
                      CPoint& p1, CPoint& p2, CPoint& p3, CPoint& p4) {
    p1 = p2 = p3 = p4 = CPoint();
    if (a == b || (d1 == 0 && d2 == 0 && d3 == 0 && d4 == 0)) return;
    if (d1 > 0)
        GetPerpPoint(p1, a, b, d1, 1);
    else
        p1 = a;
    if (d2 > 0)
        GetPerpPoint(p2, a, b, d2, -1);
    else
        p2 = a;
    if (d3 > 0)
        GetPerpPoint(p3, b, a, d3, -1);
    else
        p3 = b;
    if (d4 > 0)
        GetPerpPoint(p4, b, a, d4, 1);
    else
        p4 = b;
}

void GetEndOffsetPoints(const CPoint& a, const CPoint& b, std::array<CPoint, 2>& result, int step) {
    result = {};
    if (a == b || step <= 0) return;
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    CPoint& p = result[0];
    CPoint& q = result[1];
    if (std::abs(dy) < std::abs(dx)) {
        if (a.x < b.x) {
            p.x = a.x + step;
            q.x = b.x - step;
        } else {
            p.x = a.x - step;
            q.x = b.x + step;
        }
        const double m = dy / dx;
        const double c = a.y - m * a.x;
        p.y = RoundHalfAway(m * p.x + c);
        q.y = RoundHalfAway(m * q.x + c);
        return;
    }
    if (a.y < b.y) {
        p.y = a.y + step;
        q.y = b.y - step;
    } else {
        p.y = a.y - step;
        q.y = b.y + step;
    }
    if (a.x == b.x) {
        p.x = a.x;
        q.x = b.x;
        return;
    }
    const double m = dy / dx;
    const double c = a.y - m * a.x;
    p.x = RoundHalfAway((p.y - c) / m);
    q.x = RoundHalfAway((q.y - c) / m);
}

namespace {

template <class Points, class Moved> int AddNeighboursOf(Points& list, Moved moved) {
    if (list.size() < 2) return 0;
    Points result;
    auto it = list.begin();
    result.push_back(*it);
    const auto* a = &*it;
    for (++it; it != list.end(); ++it) {
        const auto& c = *it;
        if (XOf(c) != XOf(*a) || YOf(c) != YOf(*a)) {
            std::array<CPoint, 2> offsets;
            const CPoint ap(XOf(*a), YOf(*a)), cp(XOf(c), YOf(c));
            GetEndOffsetPoints(ap, cp, offsets, 1);
            for (const CPoint& o : offsets) {
                if (o == ap || o == cp) continue;
                result.push_back(moved(*a, o));
            }
            result.push_back(c);
        }
        a = &c;
    }
    if (result.size() > list.size()) list.swap(result);
    return static_cast<int>(list.size());
}

} // namespace

int AddVertexNeighbours(PPointList& list) {
    return AddNeighboursOf(list, [](const PPoint& a, const CPoint& o) {
        PPoint added = a;
        added.X = o.x;
        added.Y = o.y;
        return added;
    });
}

int AddVertexNeighbours(std::vector<CPoint>& list) {
    return AddNeighboursOf(list, [](const CPoint&, const CPoint& o) { return o; });
}

void InsertPointSorted(PPointList& list, const PPoint& point) {
    if (list.size() < 2) {
        list.push_back(point);
        return;
    }
    const PPoint& last = list.back();
    const PPoint& second = *std::prev(list.end(), 2);
    enum { YFalling, YRising, XRising, XFalling } dir;
    if (second.X == last.X)
        dir = second.Y >= last.Y ? YFalling : YRising;
    else
        dir = second.X < last.X ? XRising : XFalling;

    auto before = [&](const PPoint& q) {
        switch (dir) {
        case YFalling:
            return q.Y > point.Y;
        case YRising:
            return q.Y < point.Y;
        case XRising:
            return q.X < point.X;
        case XFalling:
            return q.X > point.X;
        }
        return false;
    };
    // A point that belongs before the head finds no place and is dropped.
    for (auto it = list.end(); it != list.begin();) {
        --it;
        if (before(*it)) {
            list.insert(std::next(it), point);
            return;
        }
    }
}

namespace {

template <class List, class GetXY>
void SortAlong(const CPoint& from, const CPoint& to, List& list, GetXY xy) {
    if (list.size() < 2 || from == to) {
        ShowMessage("Error in SortPointList!");
        return;
    }
    // std::list::sort is stable: equal keys keep their order.
    if (from.x < to.x)
        list.sort([&](const auto& p, const auto& q) { return xy(p).x < xy(q).x; });
    else if (from.x > to.x)
        list.sort([&](const auto& p, const auto& q) { return xy(p).x > xy(q).x; });
    else if (from.y >= to.y)
        list.sort([&](const auto& p, const auto& q) { return xy(p).y > xy(q).y; });
    else
        list.sort([&](const auto& p, const auto& q) { return xy(p).y < xy(q).y; });
}

} // namespace

void SortPointList(const CPoint& from, const CPoint& to, PPointList& list) {
    SortAlong(from, to, list, [](const PPoint& p) { return XYOf(p); });
}

void SortPointList(const CPoint& from, const CPoint& to, CPointList& list) {
    SortAlong(from, to, list, [](const CPoint& p) { return XYOf(p); });
}

int CheckIntSectLocation(const PPointList& list, const CPoint& point, const CPoint& crossing, double length) {
    if (list.empty()) {
        ShowMessage("Error in: CheckIntSectLocation!\nList is Empty");
        return 0;
    }
    double s = 0;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->Pt() == point) {
            s += GetDistance(it->Pt(), crossing);
            break;
        }
        auto next = std::next(it);
        if (next != list.end()) s += GetDistance(*it, *next);
    }
    // A stroke of no length has no middle part.
    if (length == 0) return 1;
    const double fraction = GetSettings().VectIntPercentage;
    if (s / length > fraction && (length - s) / length > fraction) return 0;
    return 1;
}

int IsVectorContinuation(const CPoint& a, const CPoint& b, const CPoint& c, double maxAngle,
                         double maxDistance) {
    if (GetDistance(b, c) > maxDistance) return 0;
    double angle = 0;
    int r = GetIntersectionAngle(a, b, c, angle);
    return (r == -1 || r == 0 || r == 1) && angle <= maxAngle ? 1 : 0;
}

int IsSegmentContinuation(const CPoint& a, const CPoint& b, const CPoint& c, const CPoint& d,
                          double maxSegmentAngle, double maxAngle, double maxDistance) {
    if (!IsVectorContinuation(a, b, c, maxAngle, maxDistance)) return 0;
    double angle = 0;
    int r = GetSegmentAngle(a, b, c, d, angle);
    return (r == -1 || r == 0 || r == 1) && angle <= maxSegmentAngle ? 1 : 0;
}
