// The closeness buffer of an outline in one go against its steps one at a
// time, and the moved outline against its literal form. OffsetOutlineHull moves a prepared outline and takes the hull of
// the moved points without lists between; the steps are OffsetOutline into
// an element and ConvexHullToElement of that (or the moved points
// themselves when there are too few). ConvexHullOfPoints takes a convex
// outline walked in order as its own hull; ComputeConvexHull sorts every
// point. On seeded outlines and point sets both must give the same points,
// every field of every point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "geometry/ConvexHull.h"
#include "geometry/ElementHelpers.h"
#include "geometry/Geometry.h"
#include "geometry/Region.h"
#include "support/HandShapes.h"
#include "support/PairObjects.h"

namespace {

using FullPoint = std::tuple<int32_t, int32_t, int32_t, int32_t, uint32_t>;

std::vector<FullPoint> FullPoints(const PPointList& list) {
    std::vector<FullPoint> out;
    for (const PPoint& p : list)
        out.emplace_back(p.X, p.Y, p.PenSize, p.Flag, p.Time.GetWord());
    return out;
}

std::vector<CPoint> HullBySorting(const std::vector<CPoint>& pts) {
    PPointList in, out;
    for (const CPoint& c : pts) {
        PPoint p;
        p.X = c.x;
        p.Y = c.y;
        in.push_back(p);
    }
    ComputeConvexHull(in, out);
    std::vector<CPoint> hull;
    for (const PPoint& p : out)
        hull.push_back(p.Pt());
    return hull;
}

// The closed outline through the hull of pts, from its k-th vertex on,
// the other way round when reversed.
std::vector<CPoint> WalkedHull(const std::vector<CPoint>& pts, size_t k, bool reversed) {
    std::vector<CPoint> hull = HullBySorting(pts);
    std::vector<CPoint> out;
    if (hull.size() < 2) return out;
    hull.pop_back();
    for (size_t i = 0; i < hull.size(); ++i) {
        const size_t at = reversed ? (k + hull.size() - i) % hull.size() : (k + i) % hull.size();
        out.push_back(hull[at]);
    }
    out.push_back(out.front());
    return out;
}

std::vector<CPoint> RegularPolygon(CPoint centre, double radius, int corners, int turns, double phase) {
    std::vector<CPoint> out;
    for (int k = 0; k < corners; ++k) {
        const double t = phase + 2 * M_PI * turns * k / corners;
        out.push_back(HandShapes::Round(centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)));
    }
    out.push_back(out.front());
    return out;
}

// The moved outline as first written: each edge moved by GetPerpPoint from
// either end, neighbouring moved edges met by LineIntersection, a corner
// farther than 4 distances from its vertex cut off at the moved edges' ends.
std::vector<CPoint> LiteralOffset(const std::vector<CPoint>& pts, double distance) {
    struct Edge {
        CPoint start, end;
    };
    const int side = distance > 0 ? 1 : -1;
    auto offsetOf = [&](const CPoint& p, const CPoint& q) {
        Edge e;
        GetPerpPoint(e.start, p, q, distance, side);
        GetPerpPoint(e.end, q, p, distance, -side);
        return e;
    };
    std::vector<CPoint> out;
    auto corner = [&](const Edge& previous, const Edge& next, const CPoint& a, const CPoint& b) {
        if (previous.end == next.start) return;
        CPoint c;
        if (LineIntersection(previous.start, previous.end, next.start, next.end, c) != 1) return;
        if (std::min(GetDistance(a, c), GetDistance(b, c)) <= 4.0 * std::fabs(distance)) {
            out.push_back(c);
        } else {
            out.push_back(previous.end);
            out.push_back(next.start);
        }
    };
    if (pts.size() < 2) return out;
    const Edge first = offsetOf(pts[0], pts[1]);
    Edge previous = first;
    for (size_t i = 2; i < pts.size(); ++i) {
        const Edge next = offsetOf(pts[i - 1], pts[i]);
        corner(previous, next, pts[i - 1], pts[i - 1]);
        previous = next;
    }
    corner(previous, first, pts.back(), pts[0]);
    if (!out.empty()) out.push_back(out.front());
    return out;
}

// The buffer by its steps: OffsetOutline of the outline into an element,
// then ConvexHullToElement of that, or the moved points themselves when
// there are too few, marked; with the source as OffsetOutline leaves it.
std::pair<CSRegion, CSRegion> BufferBySteps(const std::vector<CPoint>& pts, double d) {
    CSRegion source = PairObjects::MakeRegion(pts);
    CSRegion work;
    CSRegion moved;
    if (source.m_PointList.size() > 2) {
        OffsetOutline(source, moved, d);
        if (moved.m_PointList.size() > 2)
            ConvexHullToElement(moved.m_PointList, work);
        else
            work.m_PointList = moved.m_PointList;
    }
    work.SetPointMark(true);
    return {source, work};
}

TEST(OffsetHull, HullOfAWalkedOutlineIsTheSortedHull) {
    std::mt19937 rng(4711);
    std::vector<std::pair<std::string, std::vector<CPoint>>> inputs = {
        {"square", {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}},
        {"square the other way", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}},
        {"square with a point on an edge", {{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}},
        {"square with a notch", {{0, 0}, {0, 100}, {50, 90}, {100, 100}, {100, 0}, {0, 0}}},
        {"square walked twice",
         {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}},
        {"pentagram", RegularPolygon({500, -500}, 300, 5, 2, 0.3)},
        {"seven-pointed star", RegularPolygon({500, -500}, 300, 7, 3, 0.1)},
        {"fine circle", RegularPolygon({500, -500}, 40, 90, 1, 0.0)},
        {"open run", {{0, 0}, {0, 100}, {100, 100}, {100, 0}}},
        {"one point four times", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
        {"collinear", {{0, 0}, {10, 10}, {20, 20}, {0, 0}}},
        {"vertical sides", {{0, 0}, {0, 10}, {5, 20}, {10, 10}, {10, 0}, {0, 0}}},
    };
    for (int k = 0; k < 400; ++k) {
        std::vector<CPoint> cloud;
        const int n = HandShapes::Int(rng, 3, 40);
        const int spread = k % 4 == 0 ? 6 : 2000;
        for (int i = 0; i < n; ++i)
            cloud.push_back({HandShapes::Int(rng, -spread, spread), HandShapes::Int(rng, -spread, spread)});
        inputs.emplace_back("cloud " + std::to_string(k), cloud);
        const size_t start = static_cast<size_t>(HandShapes::Int(rng, 0, n));
        inputs.emplace_back("walked hull " + std::to_string(k), WalkedHull(cloud, start, k % 2 == 1));
        const double radius = HandShapes::Real(rng, 3, 3000);
        inputs.emplace_back("polygon " + std::to_string(k),
                            RegularPolygon({HandShapes::Int(rng, -9000, 9000), HandShapes::Int(rng, -9000, 9000)},
                                           radius, HandShapes::Int(rng, 3, 60), 1, HandShapes::Real(rng, 0, 7)));
    }
    int walked = 0;
    for (const auto& [name, pts] : inputs) {
        if (pts.size() < 4 && (pts.size() < 3 || pts.front() == pts.back())) continue;
        std::vector<CPoint> hull{{99, 99}};
        const int count = ConvexHullOfPoints(pts, hull);
        ASSERT_EQ(hull, HullBySorting(pts)) << name;
        ASSERT_EQ(count, static_cast<int>(hull.size())) << name;
        if (pts.size() > 3 && hull.size() == pts.size()) ++walked;
    }
    EXPECT_GT(walked, 500) << "most walked hulls and polygons are their own hulls";
}

TEST(OffsetHull, BufferInOneGoIsTheBufferOfTheSteps) {
    std::mt19937 rng(90210);
    std::vector<std::vector<CPoint>> outlines = {
        {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}},
        {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}},
        {{0, 0}, {0, 100}, {0, 100}, {100, 100}, {100, 0}, {0, 0}},
        {{0, 0}, {40, 90}, {80, 0}, {120, 90}, {160, 0}, {80, -60}, {0, 0}},
        {{0, 0}, {10, 0}, {0, 0}},
        {{0, 0}, {10, 0}, {10, 0}, {0, 0}},
        {{0, 0}, {10, 0}, {5, 1}, {0, 0}},
        {{0, 0}, {1, 0}, {1, 1}, {0, 0}},
    };
    for (int k = 0; k < 120; ++k) {
        const CPoint centre(HandShapes::Int(rng, 2000, 20000), HandShapes::Int(rng, -20000, -2000));
        const double radius = k % 3 == 0 ? HandShapes::Real(rng, 15, 60) : HandShapes::Real(rng, 60, 900);
        const std::vector<CPoint> loop = HandShapes::Loop(rng, centre, radius);
        outlines.push_back(loop);
        // As a base of several regions is: the hull of the outline.
        outlines.push_back(WalkedHull(loop, 0, k % 2 == 0));
    }
    const double distances[] = {0.5, 1, 3.7, 12.5, 40, 149.99, 1000, 7321.25, -0.5, -1, -3.7, -12.5, -40, -260};
    int compared = 0, hulled = 0;
    for (const std::vector<CPoint>& pts : outlines)
        for (double d : distances) {
            const auto [source, work] = BufferBySteps(pts, d);
            // In one go, from the outline prepared once.
            CSRegion prepared = PairObjects::MakeRegion(pts);
            PPointList once{PPoint{}};
            if (prepared.m_PointList.size() > 2) {
                PreparedOutline outline;
                PrepareOutline(prepared, outline);
                ASSERT_EQ(FullPoints(prepared.m_PointList), FullPoints(source.m_PointList))
                    << "the source is prepared as OffsetOutline prepares it";
                std::vector<CPoint> corners;
                OffsetOutlinePoints(outline, d, corners);
                ASSERT_EQ(corners, LiteralOffset(outline.points, d)) << pts.size() << " points, distance " << d;
                OffsetOutlineHull(outline, d, once);
            } else {
                once.clear();
            }
            ASSERT_EQ(FullPoints(once), FullPoints(work.m_PointList)) << pts.size() << " points, distance " << d;
            ++compared;
            if (work.m_PointList.size() > 3) ++hulled;
        }
    EXPECT_GT(hulled, compared * 9 / 10);
}

} // namespace

namespace {

// A spike: from the base corners up to a tip whose angle is angle (radians),
// on a base of width; turned by heading about the base's middle.
std::vector<CPoint> Spike(CPoint middle, double width, double angle, double heading, bool forward) {
    const double height = width / 2 / std::tan(angle / 2);
    const double c = std::cos(heading), s = std::sin(heading);
    auto at = [&](double x, double y) { return HandShapes::Round(middle.x + x * c - y * s, middle.y + x * s + y * c); };
    std::vector<CPoint> out = {at(-width / 2, 0), at(0, height), at(width / 2, 0), at(0, -width / 3)};
    if (!forward) std::reverse(out.begin(), out.end());
    out.push_back(out.front());
    return out;
}

// A staircase of axis-parallel edges, closed along the diagonal.
std::vector<CPoint> Stairs(CPoint from, int steps, int run, int rise) {
    std::vector<CPoint> out = {from};
    CPoint p = from;
    for (int k = 0; k < steps; ++k) {
        p.x += run;
        out.push_back(p);
        p.y += rise;
        out.push_back(p);
    }
    out.push_back(from);
    return out;
}

} // namespace

// Outlines whose corners test the moved edges' cases: edges along the axes
// next to sloped ones, and tips whose moved corner lies close to the mitre
// reach (4 distances) on either side. The corners must be those of the
// literal form, and the buffer in one go, into lists that hold more or fewer
// points than it, that of the steps.
TEST(OffsetHull, AxisEdgesAndTipsNearTheMitreReachMoveAsWritten) {
    std::mt19937 rng(1979);
    std::vector<std::pair<std::string, std::vector<CPoint>>> outlines = {
        {"rectangle", {{0, 0}, {0, 300}, {500, 300}, {500, 0}, {0, 0}}},
        {"stairs", Stairs({100, -100}, 6, 40, 25)},
        {"stairs down", Stairs({100, -100}, 5, 35, -60)},
        {"axis and slope", {{0, 0}, {0, 200}, {150, 320}, {400, 320}, {400, 0}, {200, -90}, {0, 0}}},
        {"slope and axis", {{0, 0}, {120, 200}, {120, 400}, {300, 400}, {450, 100}, {450, 0}, {0, 0}}},
    };
    for (int k = 0; k < 200; ++k) {
        // sin(tip / 2) = 1 / 4 puts the moved tip at 4 distances.
        const double tip = 2 * std::asin(0.25) + HandShapes::Real(rng, -0.08, 0.08);
        outlines.emplace_back("spike " + std::to_string(k),
                              Spike({HandShapes::Int(rng, -5000, 5000), HandShapes::Int(rng, -5000, 5000)},
                                    HandShapes::Real(rng, 20, 800), tip, k % 8 == 0 ? 0.0 : HandShapes::Real(rng, 0, 7),
                                    k % 2 == 0));
    }
    const double distances[] = {1, 2.5, 7, 19.75, 60, 333.3, -1, -4.5, -30};
    const size_t spares[] = {0, 1, 3, 40};
    int compared = 0, cut = 0;
    for (const auto& [name, pts] : outlines)
        for (double d : distances) {
            CSRegion prepared = PairObjects::MakeRegion(pts);
            PreparedOutline outline;
            PrepareOutline(prepared, outline);
            std::vector<CPoint> corners;
            OffsetOutlinePoints(outline, d, corners);
            const std::vector<CPoint> literal = LiteralOffset(outline.points, d);
            ASSERT_EQ(corners, literal) << name << ", distance " << d;
            if (corners.size() > outline.points.size()) ++cut;
            const CSRegion work = BufferBySteps(pts, d).second;
            for (size_t spare : spares) {
                PPointList once;
                for (size_t i = 0; i < spare; ++i)
                    once.push_back(MakePPoint(CPoint(-7, 7), CTimeStamp(), 3, 1));
                OffsetOutlineHull(outline, d, once);
                ASSERT_EQ(FullPoints(once), FullPoints(work.m_PointList))
                    << name << ", distance " << d << ", " << spare << " points before";
            }
            ++compared;
        }
    EXPECT_EQ(compared, static_cast<int>(outlines.size() * std::size(distances)));
    EXPECT_GT(cut, 100) << "many tips are cut off at the mitre reach";
}
