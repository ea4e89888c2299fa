// The measures a line caches (length, rectangle, turning statistics) must
// describe its points as they are after any operation that changes them:
// the kernel passes sort by length and sum lengths after joining, extending
// and trimming lines whose measures were taken before.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "geometry/Line.h"
#include "geometry/Segment.h"
#include "support/GeometryTestSupport.h"

namespace {

using Pts = std::vector<CPoint>;

class LineMeasuresTest : public AppDefaultsTest {};

CSLine MakeLine(const Pts& pts) {
    CSLine l;
    for (const CPoint& p : pts) {
        PPoint q;
        q.X = p.x;
        q.Y = p.y;
        l.m_PointList.push_back(q);
    }
    return l;
}

// Takes every measure the line caches, as a caller would before the change.
void Measure(CSLine& line) {
    if (line.m_PointList.empty()) return;
    line.GetLength();
    line.GetBoundingRect();
    line.GetAngularSum(0);
}

void ExpectTrueMeasures(CSLine& line, const char* which) {
    SCOPED_TRACE(which);
    if (line.m_PointList.empty()) {
        // Nothing is left to measure; nothing of the old points may linger.
        EXPECT_EQ(line.m_Length, 0.0);
        EXPECT_TRUE(line.m_Rect.IsRectEmpty());
        EXPECT_EQ(line.m_DirChangeSum, 0.0);
        return;
    }
    CSLine fresh;
    fresh.m_PointList = line.m_PointList;
    EXPECT_DOUBLE_EQ(line.GetLength(), fresh.GetLength());
    EXPECT_EQ(line.GetBoundingRect(), fresh.GetBoundingRect());
    EXPECT_DOUBLE_EQ(line.GetAngularSum(0), fresh.GetAngularSum(0));
    EXPECT_DOUBLE_EQ(line.GetDirChangeSum(0), fresh.GetDirChangeSum(0));
    EXPECT_EQ(line.GetAbsDirChangeCount(0), fresh.GetAbsDirChangeCount(0));
    EXPECT_EQ(line.GetPerpAngleCount(0), fresh.GetPerpAngleCount(0));
    EXPECT_EQ(line.GetDirChangeCount(0), fresh.GetDirChangeCount(0));
}

TEST_F(LineMeasuresTest, EveryChangeOfThePointsKeepsTheCachedMeasuresTrue) {
    struct Case {
        const char* name;
        Pts a, b;
        std::function<void(CSLine&, CSLine&)> change;
        size_t aPointsAfter; // shows that the change happened
    };
    // An L-shaped line and partners placed so that each operation acts.
    const Pts bent{{0, -300}, {0, 0}, {300, 0}};
    const Case cases[] = {
        {"Combine with a continuing line",
         bent,
         {{310, 0}, {600, 0}, {600, -300}},
         [](CSLine& a, CSLine& b) { a.Combine(&b); },
         6},
        {"Combine with a single point", bent, {{320, 0}}, [](CSLine& a, CSLine& b) { a.Combine(&b); }, 4},
        {"JoinEnd onto a line ahead",
         bent,
         {{500, -300}, {500, 100}, {700, 100}},
         [](CSLine& a, CSLine& b) { a.JoinEnd(b, 1); },
         4},
        {"ConnectTo a line ahead",
         bent,
         {{500, -300}, {500, 100}, {700, 100}},
         [](CSLine& a, CSLine& b) { a.ConnectTo(b); },
         4},
        {"IsCloseTo trims the partner",
         {{0, -300}, {0, 0}, {1000, 0}},
         {{500, -10}, {800, -10}, {800, -300}, {1100, -300}},
         [](CSLine& a, CSLine& b) { a.IsCloseTo(b); },
         3},
        {"TrimHeadToPoint",
         {{0, 0}, {100, 0}, {100, -100}, {300, -100}, {300, -300}},
         {},
         [](CSLine& a, CSLine&) {
             a.TrimHeadToPoint({100, -100});
         },
         3},
        {"TrimTailToPoint",
         {{0, 0}, {100, 0}, {100, -100}, {300, -100}, {300, -300}},
         {},
         [](CSLine& a, CSLine&) {
             a.TrimTailToPoint({100, -100});
         },
         3},
        {"TrimAtSharedPoints cuts a short end",
         {{0, -300}, {0, 0}, {300, 0}, {320, 0}},
         {{300, -300}, {300, 0}, {300, 300}},
         [](CSLine& a, CSLine& b) { a.TrimAtSharedPoints(&b); },
         3},
        {"Simplify drops a point within the tolerance",
         {{0, -300}, {0, 0}, {150, 2}, {300, 0}},
         {},
         [](CSLine& a, CSLine&) { a.Simplify(1); },
         3},
        {"AddPoint",
         bent,
         {},
         [](CSLine& a, CSLine&) {
             a.AddPoint({300, -300});
         },
         4},
        {"AppendSegment",
         bent,
         {},
         [](CSLine& a, CSLine&) {
             CSegment s;
             s.m_PointList = MakeLine({{300, -300}, {600, -300}}).m_PointList;
             a.AppendSegment(s);
         },
         5},
        {"GetGeometry takes another line's points",
         bent,
         {{0, 0}, {0, 500}, {-500, 500}, {-500, 0}},
         [](CSLine& a, CSLine& b) {
             Measure(b);
             a.GetGeometry(b);
         },
         4},
        // The crossing is rounded to whole units, so both lengths change.
        {"InsertIntersections",
         {{0, 0}, {101, 50}, {101, 300}},
         {{0, 50}, {101, 0}, {300, 0}},
         [](CSLine& a, CSLine& b) { a.InsertIntersections(&b); },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSLine a = MakeLine(c.a), b = MakeLine(c.b);
        Measure(a);
        Measure(b);
        c.change(a, b);
        EXPECT_EQ(a.m_PointList.size(), c.aPointsAfter);
        ExpectTrueMeasures(a, "changed line");
        ExpectTrueMeasures(b, "partner");
    }
}

TEST_F(LineMeasuresTest, MovingAndReversingKeepTheMeasures) {
    // Neither changes a measure, so the cached values stay and stay true.
    CSLine a = MakeLine({{0, -300}, {0, 0}, {300, 0}});
    Measure(a);
    a.Offset({40, -20});
    ExpectTrueMeasures(a, "moved");
    a.Reverse();
    EXPECT_DOUBLE_EQ(a.m_Length, 600.0);
    ExpectTrueMeasures(a, "reversed");
}

} // namespace
