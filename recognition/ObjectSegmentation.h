// Object segmentation: the CSObject members that cut an object's strokes at
// their nodes into a linked segment graph and trace its regions are declared
// with CSObject in SketchObject.h and built in ObjectSegmentation.cpp. This
// header gives the work record of the node snapping and the region ordering.
#pragma once

#include <list>

#include "geometry/PPoint.h"
#include "geometry/Region.h"

// One node point found in the segments while their ends are snapped
// together: the point as it was, its segment's index and its place in that
// segment's point list.
struct ConnectionNode {
    PPoint Point;
    int Segment = 0;
    PPointList::iterator Position;
};

// Largest area first; regions of equal area keep their order. Answers the
// number of regions.
int SortRegionsByArea(std::list<CSRegion>& regions);
