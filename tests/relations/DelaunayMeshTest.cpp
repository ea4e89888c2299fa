#include <gtest/gtest.h>
#include "relations/DelaunayMesh.h"
TEST(DelaunayMesh, Square)
{
    const CPoint2 sq[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    CDelaunayMesh* m = DelaunayCreate(4, sq);
    ASSERT_NE(m, nullptr);
    MeshEdgeList l;
    DelaunayUpdateEdges(m, &l, 0, 0, 1.0);
    EXPECT_EQ(l.size(), 5u);
    DelaunayDelete(m);
}
