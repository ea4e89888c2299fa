#include "geometry/CoveredOutline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>

namespace {

struct Spot {
    double x, y;
};

bool operator==(const Spot& a, const Spot& b) {
    return a.x == b.x && a.y == b.y;
}

int64_t Cross(const CPoint& o, const CPoint& a, const CPoint& b) {
    return (static_cast<int64_t>(a.x) - o.x) * (static_cast<int64_t>(b.y) - o.y) -
           (static_cast<int64_t>(a.y) - o.y) * (static_cast<int64_t>(b.x) - o.x);
}

int Sign(int64_t v) {
    return (v > 0) - (v < 0);
}

Spot SpotOf(const CPoint& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// A point of an edge where the outline meets itself, at t from the edge's
// start (0) to its end (1).
struct Cut {
    double t;
    Spot at;
};

// The piece of an edge between two neighbouring cuts.
struct Piece {
    Spot from, to;
};

class CCoveredTracer {
public:
    CCoveredTracer(std::span<const CPoint> outline, CoverRule rule) : m_Rule(rule) {
        for (const CPoint& p : outline)
            if (m_V.empty() || m_V.back() != p) m_V.push_back(p);
        while (m_V.size() > 1 && m_V.front() == m_V.back())
            m_V.pop_back();
    }

    bool Trace(std::vector<CoveredRing>& rings) {
        const size_t n = m_V.size();
        if (n < 3) return false;
        m_Cuts.assign(n, {});
        if (!FindCuts()) return false;
        if (m_Rule == CoverRule::EvenOdd && !m_CrossesItself) return false;
        SplitEdges();
        KeepBoundaryPieces();
        return ChainRings(rings);
    }

private:
    const CPoint& Start(size_t i) const { return m_V[i]; }
    const CPoint& End(size_t i) const { return m_V[(i + 1) % m_V.size()]; }

    double ParamOf(size_t i, const CPoint& p) const {
        const double dx = static_cast<double>(End(i).x) - Start(i).x;
        const double dy = static_cast<double>(End(i).y) - Start(i).y;
        return ((p.x - Start(i).x) * dx + (p.y - Start(i).y) * dy) / (dx * dx + dy * dy);
    }

    // p lies on edge i (collinear with it and within its box).
    bool OnEdge(size_t i, const CPoint& p) const {
        const CPoint &a = Start(i), &b = End(i);
        return Cross(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
               std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
    }

    // Every pair of edges whose boxes meet, found by a sweep along x; the
    // cuts where they meet go to both. False when the outline neither
    // crosses itself nor runs along itself.
    bool FindCuts() {
        const size_t n = m_V.size();
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), size_t{0});
        auto left = [&](size_t i) { return std::min(Start(i).x, End(i).x); };
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return left(a) < left(b); });
        bool crossed = false;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = order[k];
            const int32_t right = std::max(Start(i).x, End(i).x);
            const int32_t bottom = std::min(Start(i).y, End(i).y), top = std::max(Start(i).y, End(i).y);
            for (size_t m = k + 1; m < n && left(order[m]) <= right; ++m) {
                const size_t j = order[m];
                if (std::max(Start(j).y, End(j).y) < bottom || std::min(Start(j).y, End(j).y) > top) continue;
                crossed = CutPair(std::min(i, j), std::max(i, j)) || crossed;
            }
        }
        return crossed;
    }

    void AddCut(size_t edge, const CPoint& p) { m_Cuts[edge].push_back({ParamOf(edge, p), SpotOf(p)}); }

    // The cuts of edges i < j; true when they cross or run along each other.
    bool CutPair(size_t i, size_t j) {
        const size_t n = m_V.size();
        const bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
        const CPoint &a1 = Start(i), &b1 = End(i), &a2 = Start(j), &b2 = End(j);
        const int64_t d1 = Cross(a2, b2, a1), d2 = Cross(a2, b2, b1);
        const int64_t d3 = Cross(a1, b1, a2), d4 = Cross(a1, b1, b2);
        if (d1 == 0 && d2 == 0) {
            // On one line: the ends of each that lie on the other cut it;
            // they run along each other where they have more than a point
            // in common.
            for (const CPoint* p : {&a2, &b2})
                if (OnEdge(i, *p)) AddCut(i, *p);
            for (const CPoint* p : {&a1, &b1})
                if (OnEdge(j, *p)) AddCut(j, *p);
            const double ta = ParamOf(i, a2), tb = ParamOf(i, b2);
            return std::min(1.0, std::max(ta, tb)) > std::max(0.0, std::min(ta, tb));
        }
        if (adjacent) return false; // they meet only at their common end
        if (Sign(d1) * Sign(d2) > 0 || Sign(d3) * Sign(d4) > 0) return false;
        if (d1 == 0 || d2 == 0 || d3 == 0 || d4 == 0) {
            // An end of one on the other: it touches there.
            const CPoint& p = d1 == 0 ? a1 : d2 == 0 ? b1 : d3 == 0 ? a2 : b2;
            AddCut(i, p);
            AddCut(j, p);
            return false;
        }
        const double t = static_cast<double>(d1) / static_cast<double>(d1 - d2);
        const double u = static_cast<double>(d3) / static_cast<double>(d3 - d4);
        const Spot at{a1.x + t * (static_cast<double>(b1.x) - a1.x), a1.y + t * (static_cast<double>(b1.y) - a1.y)};
        m_Cuts[i].push_back({t, at});
        m_Cuts[j].push_back({u, at});
        m_CrossesItself = true;
        return true;
    }

    void SplitEdges() {
        for (size_t i = 0; i < m_V.size(); ++i) {
            std::vector<Cut>& cuts = m_Cuts[i];
            cuts.push_back({0.0, SpotOf(Start(i))});
            cuts.push_back({1.0, SpotOf(End(i))});
            std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.t < b.t; });
            for (size_t k = 1; k < cuts.size(); ++k)
                if (!(cuts[k].at == cuts[k - 1].at)) m_Pieces.push_back({cuts[k - 1].at, cuts[k].at});
        }
    }

    // How often the outline winds round (x, y), counterclockwise counted
    // positive with y up.
    int Winding(double x, double y) const {
        int w = 0;
        const size_t n = m_V.size();
        for (size_t i = 0; i < n; ++i) {
            const double ax = Start(i).x, ay = Start(i).y, bx = End(i).x, by = End(i).y;
            const double side = (bx - ax) * (y - ay) - (x - ax) * (by - ay);
            if (ay <= y) {
                if (by > y && side > 0) ++w;
            } else if (by <= y && side < 0) {
                --w;
            }
        }
        return w;
    }

    bool Covers(int winding) const { return m_Rule == CoverRule::Winding ? winding != 0 : winding % 2 != 0; }

    // A piece bounds the covered area when the sheet beside it is covered
    // on one side only; it is turned so that the covered side is on its
    // left (y up). Pieces the outline runs twice the same way are kept once.
    void KeepBoundaryPieces() {
        // Non-crossing edges between integer points keep further apart than
        // this wherever a piece's middle lies.
        constexpr double Beside = 1e-6;
        std::vector<Piece> kept;
        for (const Piece& p : m_Pieces) {
            const double dx = p.to.x - p.from.x, dy = p.to.y - p.from.y;
            const double len = std::hypot(dx, dy);
            const double mx = (p.from.x + p.to.x) / 2, my = (p.from.y + p.to.y) / 2;
            const double nx = -dy / len * Beside, ny = dx / len * Beside;
            const bool coveredLeft = Covers(Winding(mx + nx, my + ny));
            const bool coveredRight = Covers(Winding(mx - nx, my - ny));
            if (coveredLeft == coveredRight) continue;
            kept.push_back(coveredLeft ? p : Piece{p.to, p.from});
        }
        auto less = [](const Piece& a, const Piece& b) {
            if (a.from.x != b.from.x) return a.from.x < b.from.x;
            if (a.from.y != b.from.y) return a.from.y < b.from.y;
            if (a.to.x != b.to.x) return a.to.x < b.to.x;
            return a.to.y < b.to.y;
        };
        std::sort(kept.begin(), kept.end(), less);
        kept.erase(std::unique(kept.begin(), kept.end(),
                               [](const Piece& a, const Piece& b) { return a.from == b.from && a.to == b.to; }),
                   kept.end());
        m_Pieces = std::move(kept);
    }

    static CPoint Nearest(const Spot& s) {
        return CPoint(static_cast<int32_t>(std::lround(s.x)), static_cast<int32_t>(std::lround(s.y)));
    }

    // The kept pieces joined end to start, at the nearest units, into
    // closed rings; where several go on from one point, the one turning
    // most to the left, round the covered sheet on that side, which keeps
    // rings that touch apart.
    bool ChainRings(std::vector<CoveredRing>& rings) {
        struct Link {
            CPoint from, to;
            size_t piece;
        };
        std::vector<Link> links;
        for (size_t k = 0; k < m_Pieces.size(); ++k) {
            const CPoint from = Nearest(m_Pieces[k].from), to = Nearest(m_Pieces[k].to);
            if (from != to) links.push_back({from, to, k});
        }
        auto before = [](const CPoint& a, const CPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
        std::sort(links.begin(), links.end(), [&](const Link& a, const Link& b) { return before(a.from, b.from); });
        std::vector<bool> used(links.size(), false);
        for (size_t first = 0; first < links.size(); ++first) {
            if (used[first]) continue;
            CoveredRing ring;
            double twiceArea = 0;
            size_t at = first;
            ring.points.push_back(links[at].from);
            while (true) {
                used[at] = true;
                const Piece& piece = m_Pieces[links[at].piece];
                twiceArea += piece.from.x * piece.to.y - piece.to.x * piece.from.y;
                const CPoint end = links[at].to;
                ring.points.push_back(end);
                if (end == links[first].from) break;
                auto range = std::equal_range(links.begin(), links.end(), Link{end, end, 0},
                                              [&](const Link& a, const Link& b) { return before(a.from, b.from); });
                size_t next = links.size();
                double sharpest = -10;
                const double ix = piece.to.x - piece.from.x, iy = piece.to.y - piece.from.y;
                for (auto it = range.first; it != range.second; ++it) {
                    const size_t c = static_cast<size_t>(it - links.begin());
                    if (used[c]) continue;
                    const Piece& out = m_Pieces[it->piece];
                    const double ox = out.to.x - out.from.x, oy = out.to.y - out.from.y;
                    const double turn = std::atan2(ix * oy - iy * ox, ix * ox + iy * oy);
                    if (turn > sharpest) {
                        sharpest = turn;
                        next = c;
                    }
                }
                if (next == links.size()) {
                    rings.clear();
                    return false;
                }
                at = next;
            }
            ring.hole = twiceArea < 0;
            if (ring.points.size() >= 4) rings.push_back(std::move(ring));
        }
        if (rings.empty()) return false;
        return true;
    }

    CoverRule m_Rule;
    bool m_CrossesItself = false; // two of its edges cross
    std::vector<CPoint> m_V;
    std::vector<std::vector<Cut>> m_Cuts;
    std::vector<Piece> m_Pieces;
};

// A closed outline of four level and upright edges in turn, none of them
// of no length: a rectangle, which neither crosses nor touches itself.
bool IsRectangle(std::span<const CPoint> o) {
    if (o.size() != 5 || o[4] != o[0]) return false;
    const bool levelFirst = o[0].y == o[1].y;
    for (size_t k = 0; k < 4; ++k) {
        const CPoint a = o[k], b = o[k + 1];
        const bool level = (k % 2 == 0) == levelFirst;
        if (level ? (a.y != b.y || a.x == b.x) : (a.x != b.x || a.y == b.y)) return false;
    }
    return true;
}

} // namespace

bool FindCoveredRings(std::span<const CPoint> outline, std::vector<CoveredRing>& rings, CoverRule rule) {
    rings.clear();
    // The tiles regions are clipped to are rectangles: nothing to trace.
    if (IsRectangle(outline)) return false;
    CCoveredTracer tracer(outline, rule);
    return tracer.Trace(rings);
}
