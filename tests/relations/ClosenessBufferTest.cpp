// The closeness buffer a relation keeps: the points of the work region it
// was made in, and drawn as that region draws.
#include "relations/ClosenessBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/Region.h"
#include "platform/Canvas.h"

namespace {

// A closed outline as GetBufferRatio leaves it: every point drawn to.
CSRegion Outline(const std::vector<CPoint>& points) {
    CSRegion region;
    for (CPoint p : points)
        region.AddPoint(p);
    // The marks and the polygon copy are set once the list is complete, because the test reads
    // both back: PF_LINETO on the points and GetPointArray() on the region.
    region.SetPointMark(true);
    region.UpdatePointArray();
    return region;
}

// Both iterators come from separate GetPoints() calls, so this relies on the two calls viewing the
// same storage. The result is a copy and stays valid when the buffer is written again.
std::vector<CPoint> PointsOf(const CClosenessBuffer& buffer) {
    return {buffer.GetPoints().begin(), buffer.GetPoints().end()};
}

// Reduces each point to its coordinates, so comparisons with a buffer leave out flags, pen size
// and time.
std::vector<CPoint> PointsOf(const CSRegion& region) {
    std::vector<CPoint> out;
    for (const PPoint& p : region.m_PointList)
        out.push_back(p.Pt());
    return out;
}

// Both outlines are closed by repeating the first point, so the hexagon counts 7 points and the
// triangle 4.
const std::vector<CPoint> Hexagon = {{900, -900},  {2100, -900}, {2500, -1400}, {2100, -1900},
                                     {900, -1900}, {500, -1400}, {900, -900}};
const std::vector<CPoint> Triangle = {{10, -10}, {40, -10}, {25, -50}, {10, -10}};

TEST(ClosenessBufferTest, KeepsThePointsOfTheRegionItWasMadeIn) {
    struct Row {
        const char* name;
        std::vector<CPoint> points;
    };
    // Ordered from long to empty: the buffer shrinks from 7 points to 4, 1 and 0, then grows from
    // 0 to 7 when the second round starts. Points left over from a longer row would show in the
    // count.
    const Row rows[] = {
        {"a hexagon", Hexagon}, {"a triangle", Triangle}, {"one point", {{7, -3}}}, {"none", {}}};
    CClosenessBuffer buffer;
    EXPECT_TRUE(buffer.IsEmpty());
    // One buffer made again and again, as the metric of a relation is.
    for (int round = 0; round < 2; ++round)
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (round ? " again" : ""));
            const CSRegion made = Outline(row.points);
            buffer.Assign(made);
            EXPECT_EQ(buffer.IsEmpty(), row.points.empty());
            EXPECT_EQ(buffer.GetCount(), row.points.size());
            EXPECT_EQ(PointsOf(buffer), row.points);
            // The region made from it is the one it was taken from.
            CSRegion back = Outline(Triangle);
            buffer.CopyTo(back);
            EXPECT_EQ(PointsOf(back), row.points);
            for (const PPoint& p : back.m_PointList)
                EXPECT_TRUE(p.Flag & PF_LINETO);
            // One point or none encloses no area, so only the two closed outlines are compared by
            // area and polygon copy.
            if (row.points.size() > 2) {
                CSRegion original = made;
                EXPECT_EQ(back.GetArea(), original.GetArea());
                EXPECT_EQ(buffer.ToRegion().GetArea(), original.GetArea());
                EXPECT_EQ(back.GetPointArray(), original.GetPointArray());
            }
        }
}

TEST(ClosenessBufferTest, AddedPointsFollowEachOtherAndClearEmpties) {
    CClosenessBuffer buffer;
    for (CPoint p : Triangle)
        buffer.AddPoint(p);
    EXPECT_EQ(PointsOf(buffer), Triangle);
    // Assign drops the triangle added before it: the list expected below is the hexagon's 7 points
    // and then the added one, 8 in all.
    buffer.Assign(Outline(Hexagon));
    buffer.AddPoint({1, 2});
    std::vector<CPoint> longer = Hexagon;
    longer.push_back({1, 2});
    EXPECT_EQ(PointsOf(buffer), longer);
    buffer.Clear();
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.GetCount(), 0u);
    EXPECT_TRUE(buffer.GetPoints().empty());
}

TEST(ClosenessBufferTest, DrawnAsTheRegionWithoutItsSymbols) {
    struct Row {
        const char* name;
        std::vector<CPoint> points;
        bool failPen;
    };
    std::vector<CPoint> tooMany;
    // The remainder takes the sign of -k, so y runs from 0 down to -6 and starts over: k = 8 gives
    // (8, -1).
    for (int k = 0; k < 1001; ++k)
        tooMany.push_back({k, -k % 7});
    const Row rows[] = {{"a hexagon", Hexagon, false},
                        {"a triangle without its own pen", Triangle, true},
                        {"one point", {{7, -3}}, false},
                        {"more points than are drawn", tooMany, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CSRegion region = Outline(row.points);
        CClosenessBuffer buffer;
        buffer.Assign(region);
        RecordingCanvas fromRegion, fromBuffer;
        // Both canvases get the same setting, so a row with failPen compares the two drawings when
        // no pen can be created.
        fromRegion.failPenCreation = fromBuffer.failPenCreation = row.failPen;
        const int ownRegion = region.Draw(fromRegion, MakeRGB(216, 19, 130), 3, true);
        const int ownBuffer = buffer.Draw(fromBuffer, MakeRGB(216, 19, 130), 3);
        EXPECT_EQ(ownBuffer, ownRegion);
        // Stops the test on a mismatch, since the loop indexes both call lists by the length of
        // the region's.
        ASSERT_EQ(fromBuffer.Calls().size(), fromRegion.Calls().size());
        for (size_t k = 0; k < fromRegion.Calls().size(); ++k) {
            const RecordingCanvas::Call& want = fromRegion.Calls()[k];
            const RecordingCanvas::Call& got = fromBuffer.Calls()[k];
            EXPECT_EQ(got.op, want.op) << k;
            EXPECT_EQ(got.points, want.points) << k;
            EXPECT_EQ(got.pen, want.pen) << k;
        }
    }
}

} // namespace
