// Tight minimum bounding rectangle of a point list: the bounding rectangle in
// a turned frame, turned back, and the search over turning angles.
#pragma once

#include <array>

#include "geometry/PPoint.h"
#include "platform/Types.h"

struct TMBRRecord {
    double Area = 0.0;  // width x height in the turned frame
    double Angle = 0.0; // degrees
    // Turned-frame (min x, min y), (max x, min y), (max x, max y), (min x, max y).
    std::array<CPoint, 4> Corners{};
    // Axis A from Midpoints[0] to [1] runs along the longer side; axis B from
    // [2] to [3] along the shorter one.
    std::array<CPoint, 4> Midpoints{};

    bool operator==(const TMBRRecord&) const = default;
};

// The bounding rectangle of list turned by angle (radians), turned back into
// record. 1 on success; 0 with a message for an empty list.
int GetRotateTMBR(const PPointList& list, double angle, TMBRRecord& record);

// The smallest of the axis-parallel candidate start (angle 0) and
// GetRotateTMBR of list at every step of RotDeltaAngle up to a right angle.
TMBRRecord SearchTMBR(const PPointList& list, const CRect& start);

// The smallest of an axis-parallel start candidate (the bounding rectangle
// inflated by 20) and GetRotateTMBR at every step of RotDeltaAngle up to a
// right angle. A record of zeros for fewer than two points.
TMBRRecord GetTMBR(const PPointList& list);
