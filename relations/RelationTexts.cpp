/*
 * Turns a binary relation's topology code, intersection counts and object centres into English
 * sentences, and looks up how far apart two region topology codes lie. The text functions branch
 * on the pair type first; file-local helpers then choose the wording, from the topology code for
 * regions and from the true intersection count as well for two lines. The relation is passed
 * non-const because asking for its topology may compute the code and store it, and later calls
 * answer the stored one. No state is kept here, and the threshold between far and close is read
 * from the settings on each call.
 */
#include "relations/RelationTexts.h"

#include <string>

#include "geometry/Geometry.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "settings/Settings.h"

namespace {

// The count takes the place of the text's "%d".
std::string WithCount(const std::string& text, int count) {
    // Only the first "%d" is replaced, and a text without one comes back unchanged. With count 3,
    // "have %d common intersections" becomes "have 3 common intersections".
    std::string filled = text;
    const std::string::size_type at = filled.find("%d");
    if (at != std::string::npos) filled.replace(at, 2, std::to_string(count));
    return filled;
}

// The rectangle centres the direction and distance texts measure between.
CPoint RectCentre(const CSObject& o) {
    return o.m_Rect.CenterPoint();
}

// TopoNone, which GetTopologyB answers when one of the objects is missing, falls to the default
// and gives the empty string.
std::string RegionTopologyText(TopologyCode topology) {
    switch (topology) {
    case TopoDisjoint:
        return " Object A is disjoint from Object B";
    case TopoMeet:
        return " Object A meets Object B";
    case TopoOverlap:
        return " Object A and Object B overlap";
    case TopoCovers:
        return " Object A covers Object B";
    case TopoCoveredBy:
        return " Object A is covered by Object B";
    case TopoContains:
        return " Object A contains Object B";
    case TopoContainedBy:
        return " Object A is contained by Object B";
    case TopoEqual:
        return " Object A and Object B are topologically equal";
    default:
        return "";
    }
}

// The same whichever of A and B is the line.
std::string LineRegionTopologyText(TopologyCode topology) {
    switch (topology) {
    case TopoDisjoint:
        return " The line and the region are disjoint";
    case TopoMeet:
        return " The line meets the region";
    case TopoOverlap:
        return " Line and region overlap";
    case TopoCovers:
        return " The region covers the line";
    case TopoCoveredBy:
        return " The line is covered by the region";
    case TopoContains:
    case TopoContainedBy:
        return " The region contains the line";
    default:
        return " line and region overlap";
    }
}

// Two independent tests choose among four sentences. A true intersection with the code "meet"
// reads as meeting, and with any other code as intersecting; without one, "meet" means the lines
// only come near enough to touch.
std::string LineTopologyText(CSBinRelation& relation) {
    const bool crossing = relation.GetTrueInterSectCount() > 0;
    const bool meet = relation.GetTopologyB() == TopoMeet;
    if (crossing) return meet ? " The two lines meet" : " The two lines intersect (overlap) ";
    return meet ? " The two lines touch each other (meet)" : " The two lines are disjoint";
}

// How near A is to B (or to its boundary) for the topologies that leave the
// two apart: A's area against the square of the distance of the centres.
std::string DistanceText(CSBinRelation& relation, TopologyCode topology) {
    const CPendrixSettings& app = GetSettings();
    if (!app.HasSketchDocument() || !relation.m_pObjA || !relation.m_pObjB) return "";
    // Only A's area enters the measure, so exchanging A and B can change the sentence although the
    // distance of the centres stays the same.
    const double a = relation.m_pObjA->GetArea();
    const double h = GetDistance(RectCentre(*relation.m_pObjA), RectCentre(*relation.m_pObjB));
    // Either zero ends in the empty string; with both zero the ratio below would be 0/0.
    if (a == 0 || h == 0) return "";
    const bool isFar = a / (a + h * h) > app.m_CloseDistance;
    switch (topology) {
    case TopoDisjoint:
        return isFar ? "Object A is far from Object B" : "Object A is close to Object B";
    case TopoCoveredBy:
        return isFar ? "Object A is far from the boundary of Object B"
                     : "Object A is close to the boundary of Object B";
    case TopoCovers:
        return isFar ? "Object B is far from the boundary of Object A"
                     : "Object B is close to the boundary of Object A";
    default:
        return "";
    }
}

// Serves region pairs and line-region pairs alike. Only disjoint, covers and covered by go on to
// measure a distance; the other codes have a fixed sentence.
std::string AreaMetricText(CSBinRelation& relation) {
    const TopologyCode topology = relation.GetTopologyB();
    switch (topology) {
    case TopoMeet:
        return " The boundaries of Object A and Object B touch";
    case TopoOverlap:
        return " Object A and Object B have a common area";
    case TopoContains:
        return " Object B is inside of of Object A";
    case TopoContainedBy:
        return " Object A is contained by Object B";
    case TopoEqual:
        return " Object A and Object B have the same Geometry and Metric";
    case TopoDisjoint:
    case TopoCovers:
    case TopoCoveredBy:
        return DistanceText(relation, topology);
    default:
        return "";
    }
}

std::string LineMetricText(CSBinRelation& relation) {
    const int n = relation.GetTrueInterSectCount();
    if (n == 1) return WithCount(" The two lines have %d common intersection", n);
    if (n > 1) return WithCount(" The two lines have %d common intersections", n);
    // Reached only without a true intersection: GetTopologyB can still answer "meet" there, when
    // the least distance is within the meet limit.
    if (relation.GetTopologyB() == TopoMeet) return " The two lines are very close to each other";
    return " The two lines have no common intersection";
}

// Rows and columns: disjoint, meet, overlap, covers, covered by, contains,
// contained by, equal.
constexpr int TopologyDistances[8][8] = {
    {0, 1, 2, 3, 3, 4, 4, 4}, {1, 0, 1, 2, 2, 3, 3, 3}, {2, 1, 0, 1, 1, 2, 2, 2}, {3, 2, 1, 0, 2, 1, 3, 1},
    {3, 2, 1, 2, 0, 3, 1, 1}, {4, 3, 2, 1, 3, 0, 4, 2}, {4, 3, 2, 3, 1, 4, 0, 2}, {4, 3, 2, 1, 1, 2, 2, 0},
};

} // namespace

std::string GetTopologyText(CSBinRelation* relation) {
    if (!relation) return "";
    switch (relation->GetPairType()) {
    case PairRegionRegion:
        return RegionTopologyText(relation->GetTopologyB());
    case PairLineLine:
        return LineTopologyText(*relation);
    case PairLineRegion:
        return LineRegionTopologyText(relation->GetTopologyB());
    default:
        return "";
    }
}

// Each test relies on the earlier ones having failed, so the order matters and a bound belongs to
// the next sector: 22.5 is already "north-east". The azimuth must lie within 0 to 360, as -90
// would come out as "north".
const char* GetDirectionSector(double d) {
    if (d >= 337.5 || d < 22.5) return "north";
    if (d < 67.5) return "north-east";
    if (d < 112.5) return "east";
    if (d < 157.5) return "south-east";
    if (d < 202.5) return "south";
    if (d < 247.5) return "south-west";
    if (d < 292.5) return "west";
    return "north-west";
}

std::string GetDirectionText(CSBinRelation* relation) {
    if (!relation) return "";
    const PairType pairType = relation->GetPairType();
    if (pairType == PairRegionRegion) {
        // Nested regions get no compass direction. Disjoint, meeting, overlapping and equal
        // regions go on to the comparison of centres.
        const TopologyCode t = relation->GetTopologyB();
        if (t == TopoCovers || t == TopoCoveredBy || t == TopoContains || t == TopoContainedBy)
            return " The two regions are inside one another";
    }
    // This asks GetInterSectCount, while the topology and metric texts ask GetTrueInterSectCount;
    // exchanging them could change which line pairs get a direction.
    if (pairType == PairLineLine && relation->GetInterSectCount() != 0)
        return " The direction is influenced by the two lines intersecting each other";
    if (!relation->m_pObjA || !relation->m_pObjB) return "";
    const CPoint a = RectCentre(*relation->m_pObjA);
    const CPoint b = RectCentre(*relation->m_pObjB);
    // The azimuth of A seen from B; the same centre twice is reported there.
    const double d = GetDirection(b, a, 1);
    // Equal centres have no direction between them, so d goes unused in this case.
    if (a == b) return " Object A is on top of Object B";
    return std::string(" Object A is ") + GetDirectionSector(d) + " of Object B";
}

std::string GetMetricText(CSBinRelation* relation) {
    if (!relation) return "";
    switch (relation->GetPairType()) {
    case PairRegionRegion:
    case PairLineRegion:
        return AreaMetricText(*relation);
    case PairLineLine:
        return LineMetricText(*relation);
    default:
        return "";
    }
}

// The codes index the table directly, so its rows and columns must keep the numeric order of the
// topology codes, and the range test must come before the lookup. The table is symmetric, so the
// order of the codes does not matter: 0 and 5 give 4, as do 5 and 0.
int GetTopologyDistance(int pairType, int code1, int code2) {
    if (code1 == code2 || pairType != PairRegionRegion) return 0;
    if (code1 < 0 || code1 > 7 || code2 < 0 || code2 > 7) return 0;
    return TopologyDistances[code1][code2];
}
