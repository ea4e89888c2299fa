#include <gtest/gtest.h>

#include "platform/Types.h"

TEST(CRect, PointInRectIncludesLeftTopOnly)
{
    CRect r(0, -10, 10, 0);
    EXPECT_TRUE(r.PtInRect({0, -10}));
    EXPECT_FALSE(r.PtInRect({10, -5}));
    EXPECT_FALSE(r.PtInRect({5, 0}));
    EXPECT_FALSE(CRect(10, 0, 0, -10).PtInRect({5, -5}));
}
