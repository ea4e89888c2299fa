// Cross-checks of the integer geometry against Boost.Geometry on seeded
// random integer input. Boost is an independent implementation used here
// only; the inputs leave out the cases where the two differ by design.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/ring.hpp>
#include <boost/geometry/geometries/segment.hpp>

#include "geometry/ConvexHull.h"
#include "geometry/Geometry.h"
#include "geometry/PointList.h"

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BRingCcw = bg::model::ring<BPoint, false, true>; // counter-clockwise, closed
using BRingCw = bg::model::ring<BPoint, true, true>;   // clockwise, closed
using BPolygonCw = bg::model::polygon<BPoint, true, true>;
using BSegment = bg::model::segment<BPoint>;

namespace {

using Wide = __int128;

Wide Cross(CPoint o, CPoint a, CPoint b) {
    return Wide(Wide(a.x) - o.x) * Wide(Wide(b.y) - o.y) - Wide(Wide(a.y) - o.y) * Wide(Wide(b.x) - o.x);
}

PPointList ToList(const std::vector<CPoint>& pts) {
    PPointList list;
    for (const CPoint& c : pts) {
        PPoint p;
        p.X = c.x;
        p.Y = c.y;
        list.push_back(p);
    }
    return list;
}

// A simple polygon around the origin: one vertex at a random radius in each
// of n equal sectors, so that every turn around the origin is less than half
// a circle and the outline is counter-clockwise before any reversal.
std::vector<CPoint> RandomStarPolygon(std::mt19937& rng, bool clockwise) {
    std::uniform_int_distribution<int> count(3, 40), radius(5, 500);
    std::uniform_real_distribution<double> jitter(0.1, 0.9);
    const int n = count(rng);
    std::vector<CPoint> pts;
    for (int k = 0; k < n; ++k) {
        const double a = (k + jitter(rng)) * 2 * Pi / n;
        const double r = radius(rng);
        CPoint p(RoundHalfAway(r * std::cos(a)), RoundHalfAway(r * std::sin(a)));
        if (pts.empty() || (pts.back() != p && Cross({0, 0}, pts.back(), p) > 0)) pts.push_back(p);
    }
    if (pts.size() >= 3 && Cross({0, 0}, pts.back(), pts.front()) <= 0) pts.pop_back();
    if (clockwise) std::reverse(pts.begin(), pts.end());
    return pts;
}

TEST(GeometryOracle, ConvexHullMatchesBoost) {
    std::mt19937 rng(20240611);
    int compared = 0;
    for (int round = 0; round < 3000; ++round) {
        // Small ranges give many duplicate and collinear points.
        const int range = round % 3 == 0 ? 8 : (round % 3 == 1 ? 100 : 30000);
        std::uniform_int_distribution<int> coord(-range, range), count(3, round % 50 == 0 ? 2000 : 60);
        std::vector<CPoint> pts(count(rng));
        for (CPoint& p : pts)
            p = CPoint(coord(rng), coord(rng));
        // Left out by design: all points on one line, where our hull is the
        // segment there and back and Boost's a degenerate ring.
        bool flat = true;
        for (size_t i = 2; i < pts.size() && flat; ++i)
            for (size_t j = 1; j < i && flat; ++j)
                flat = Cross(pts[0], pts[j], pts[i]) == 0;
        if (flat) continue;

        PPointList input = ToList(pts);
        PPointList output;
        const int n = ComputeConvexHull(input, output);
        ASSERT_GE(n, 4);
        std::vector<CPoint> ours;
        for (const PPoint& p : output)
            ours.push_back(p.Pt());
        ASSERT_EQ(ours.front(), ours.back());
        ours.pop_back();

        bg::model::multi_point<BPoint> mp;
        for (const CPoint& p : pts)
            mp.push_back(BPoint(p.x, p.y));
        BRingCcw hull;
        bg::convex_hull(mp, hull);
        std::vector<CPoint> theirs;
        for (const BPoint& p : hull)
            theirs.push_back(CPoint(int32_t(p.x()), int32_t(p.y())));
        if (theirs.size() > 1 && theirs.front() == theirs.back()) theirs.pop_back();

        ASSERT_EQ(ours.size(), theirs.size()) << "round " << round;
        // Our start vertex: least x, largest y among equals.
        auto start = std::find(theirs.begin(), theirs.end(), ours.front());
        ASSERT_NE(start, theirs.end()) << "round " << round;
        std::rotate(theirs.begin(), start, theirs.end());
        EXPECT_EQ(ours, theirs) << "round " << round;
        ++compared;
    }
    EXPECT_GT(compared, 2500);
}

TEST(GeometryOracle, AreaAndItsSignMatchBoost) {
    std::mt19937 rng(77);
    for (int round = 0; round < 3000; ++round) {
        const bool clockwise = round % 2 == 0;
        const std::vector<CPoint> pts = RandomStarPolygon(rng, clockwise);
        if (pts.size() < 3) continue;
        BRingCw ring;
        for (const CPoint& p : pts)
            ring.push_back(BPoint(p.x, p.y));
        ring.push_back(ring.front());
        // Both sides are sums of integer products, exact in double.
        const double expected = bg::area(ring);
        EXPECT_EQ(GetArea(ToList(pts)), expected) << "round " << round;
        EXPECT_EQ(GetArea(ToList(pts)) > 0, clockwise) << "round " << round;
    }
}

TEST(GeometryOracle, PointInPolygonMatchesBoostOffTheBoundary) {
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> coord(-520, 520);
    int compared = 0;
    for (int round = 0; round < 600; ++round) {
        const std::vector<CPoint> pts = RandomStarPolygon(rng, round % 2 == 0);
        if (pts.size() < 3) continue;
        BPolygonCw poly;
        for (const CPoint& p : pts)
            poly.outer().push_back(BPoint(p.x, p.y));
        bg::correct(poly);
        std::vector<PtArray> plain, negated;
        ASSERT_TRUE(ListInArray(ToList(pts), plain, false));
        ASSERT_TRUE(ListInArray(ToList(pts), negated, true));
        for (int k = 0; k < 10; ++k) {
            const CPoint q(coord(rng), coord(rng));
            const BPoint bq(q.x, q.y);
            // Left out by design: points on the boundary, which the half-open
            // rule puts on one side or the other.
            if (bg::covered_by(bq, poly) && !bg::within(bq, poly)) continue;
            const int expected = bg::within(bq, poly) ? 1 : 0;
            EXPECT_EQ(IsPointInPolygon(plain, q.x, q.y), expected) << "round " << round;
            EXPECT_EQ(IsPointInPolygon(negated, q.x, -q.y), expected) << "round " << round;
            ++compared;
        }
    }
    EXPECT_GT(compared, 5000);
}

// Exact crossing parameter along p1-p2 and p3-p4, and the exact point.
struct ExactCrossing {
    long double t, u, x, y;
};

ExactCrossing Exact(CPoint p1, CPoint p2, CPoint p3, CPoint p4) {
    const Wide d = Cross({0, 0}, CPoint(p2.x - p1.x, p2.y - p1.y), CPoint(p4.x - p3.x, p4.y - p3.y));
    const Wide tn = Cross({0, 0}, CPoint(p3.x - p1.x, p3.y - p1.y), CPoint(p4.x - p3.x, p4.y - p3.y));
    const Wide un = Cross({0, 0}, CPoint(p3.x - p1.x, p3.y - p1.y), CPoint(p2.x - p1.x, p2.y - p1.y));
    const Wide xn = Wide(p1.x) * d + tn * (p2.x - p1.x);
    const Wide yn = Wide(p1.y) * d + tn * (p2.y - p1.y);
    const long double ld = static_cast<long double>(d);
    return {static_cast<long double>(tn) / ld, static_cast<long double>(un) / ld,
            static_cast<long double>(xn) / ld, static_cast<long double>(yn) / ld};
}

bool NearHalf(long double v) {
    return std::fabs(v - std::floor(v) - 0.5L) < 1e-6L;
}
bool NearEnd(long double t) {
    return std::fabs(t) < 1e-5L || std::fabs(t - 1) < 1e-5L;
}

TEST(GeometryOracle, SegmentCrossingsMatchBoostRounded) {
    std::mt19937 rng(9001);
    int crossings = 0, misses = 0;
    for (int round = 0; round < 60000 && crossings < 2500; ++round) {
        // Some segments axis-parallel, to reach the mixed cases.
        const int range = 1000;
        std::uniform_int_distribution<int> coord(-range, range);
        CPoint p[4];
        for (CPoint& c : p)
            c = CPoint(coord(rng), coord(rng));
        if (round % 4 == 1) p[1].x = p[0].x;
        if (round % 4 == 2) p[3].y = p[2].y;
        if (round % 8 == 3) {
            p[1].y = p[0].y;
            p[3].x = p[2].x;
        }
        if (p[0] == p[1] || p[2] == p[3]) continue;
        // Left out by design: parallel and collinear pairs (the exact slope
        // and intercept comparison), and crossings within reach of the range
        // tolerance or of a rounding tie, where a double computation may fall
        // on either side.
        if (Cross({0, 0}, CPoint(p[1].x - p[0].x, p[1].y - p[0].y),
                  CPoint(p[3].x - p[2].x, p[3].y - p[2].y)) == 0)
            continue;
        const ExactCrossing e = Exact(p[0], p[1], p[2], p[3]);
        if (NearEnd(e.t) || NearEnd(e.u) || NearHalf(e.x) || NearHalf(e.y)) continue;

        std::array<CPoint, 2> out;
        const int r = GetSegmentIntersection(p[0], p[1], p[2], p[3], out);
        std::vector<BPoint> hits;
        bg::intersection(BSegment(BPoint(p[0].x, p[0].y), BPoint(p[1].x, p[1].y)),
                         BSegment(BPoint(p[2].x, p[2].y), BPoint(p[3].x, p[3].y)), hits);
        ASSERT_EQ(r, static_cast<int>(hits.size())) << "round " << round;
        if (r == 1) {
            EXPECT_EQ(out[0], CPoint(RoundHalfAway(hits[0].x()), RoundHalfAway(hits[0].y())))
                << "round " << round;
            ++crossings;
        } else {
            ++misses;
        }
    }
    EXPECT_GE(crossings, 2500);
    EXPECT_GT(misses, 1000);
}

} // namespace

namespace {

// The turn at b against an atan2 reading of the same triple. Left out: turns
// within 1e-6 degrees of straight on or of a reversal, where the azimuth
// difference may land exactly on 0 or 180 in one computation only.
TEST(GeometryOracle, TurningAngleMatchesAtan2) {
    std::mt19937 rng(31337);
    std::uniform_int_distribution<int> coord(-300, 300);
    int compared = 0;
    for (int round = 0; round < 5000; ++round) {
        const CPoint a(coord(rng), coord(rng)), b(coord(rng), coord(rng)), c(coord(rng), coord(rng));
        if (a == b || b == c || a == c) continue;
        const double h1 = std::atan2(double(b.y - a.y), double(b.x - a.x));
        const double h2 = std::atan2(double(c.y - b.y), double(c.x - b.x));
        double turn = (h1 - h2) * 180 / Pi; // clockwise positive
        while (turn > 180)
            turn -= 360;
        while (turn <= -180)
            turn += 360;
        if (std::fabs(turn) < 1e-6 || std::fabs(std::fabs(turn) - 180) < 1e-6) continue;
        double angle = 0;
        const int r = GetIntersectionAngle(a, b, c, angle);
        EXPECT_EQ(r, turn > 0 ? 1 : -1) << "round " << round;
        EXPECT_NEAR(angle, std::fabs(turn), 1e-9) << "round " << round;
        ++compared;
    }
    EXPECT_GT(compared, 4900);
}

} // namespace
