// Super segments: the segment graph of an object cut at every crossing,
// chained again through its nodes in the straightest direction and joined
// across small gaps. The outline lines of an object (CSObject::GetOutlineLines)
// are made from them. The settings are read from the application at each use.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "geometry/Line.h"
#include "geometry/Segment.h"
#include "platform/Types.h"

class CSObject;

// One possible continuation at a node.
struct SegmentCandidate {
    int32_t X = 0; // the candidate's point next to the node
    int32_t Y = 0;
    double Angle = 0.0;  // turn from the arriving segment, degrees
    double Length = 0.0; // length of the candidate segment
    int32_t Index = 0;   // the candidate's index in the segment array
    int32_t Type = 0;    // its segment type; bit 0x80 marks it taken by a straight pair
};

// Marks a candidate as one end of a straight pair.
constexpr int32_t StraightPairMark = 0x80;

// Chains linked segments through their nodes. The array is replaced by the
// super segments; answers their number (0 for an empty array).
int GetSuperSegments(std::vector<CSegment>& segments, CSObject* owner);

// Joins segments whose ends face each other across a gap. The list is
// replaced by the joined segments when their number changed; answers the
// number of segments in the list.
int GetSuperSegments(std::list<CSegment>& segments);

// The segment index of the best continuation at node n for a segment
// arriving from p, or -1 (no candidate fits, or the candidates form straight
// pairs among themselves).
int GetPreferedSegment(std::vector<SegmentCandidate>& candidates, CPoint p, CPoint n);

// Longest first; lines of equal length keep their order. Answers the count.
int SortLinesByLength(std::list<CSLine>& lines);
