// Shared pieces of the geometry element tests: a fixture that runs every test
// on the default settings, and the positions of an element's points.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "document/PendrixApp.h"
#include "geometry/PPoint.h"
#include "platform/Types.h"

// Restores every application setting before and after each test, so that a
// test that changes one leaves no trace in the next.
class AppDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { GetPendrixApp().RestoreApplicationDefaults(); }
    void TearDown() override { GetPendrixApp().RestoreApplicationDefaults(); }
};

// The positions of the points of a list, in order.
inline std::vector<CPoint> PositionsOf(const PPointList& list) {
    std::vector<CPoint> v;
    for (const PPoint& p : list)
        v.push_back(p.Pt());
    return v;
}

// The positions of the points of anything with a point list, in order.
template <class Shape> std::vector<CPoint> PointsOf(const Shape& shape) {
    return PositionsOf(shape.m_PointList);
}
