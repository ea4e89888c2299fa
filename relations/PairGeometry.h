// The pair geometry behind the topology of a binary relation: crossings of
// two objects' outlines, containment, least distances and lengths.
//
// Only region objects (their regions) and line objects (their kernels, or
// the kernels' buffer regions, the line regions) have elements these work
// on. Least-distance searches start at UndefinedDistance and take a
// candidate only when it is strictly smaller, so ties keep the earlier one.
// Bad arguments are reported through the message service and answer the
// neutral value named with each function. None of these changes an object
// beyond filling its caches.
#pragma once

#include <list>
#include <vector>

#include "geometry/EdgeDistance.h"
#include "geometry/PPoint.h"
#include "platform/Types.h"

class CSBinRelation;
class CSElement;
class CSLine;
class CSObject;
class CSRegion;

// Empties list, then collects the crossings of every element of a with every
// element of b (a's in the outer loop), without repeated points; answers the
// count. The elements are a region object's regions and a line object's
// kernels (mode 1) or line regions (any other mode).
int DoIntersection(CSBinRelation* relation, CSObject* a, CSObject* b, std::list<CPoint>* list, int mode);
// Appends the crossings of the edges of e1 (outer loop) with those of e2: one
// point for a crossing, both ends for a common stretch; answers how many were
// appended. For a line-region pair a line element e2 takes e1's place.
int DoIntersection(CSBinRelation* relation, CSElement* e1, CSElement* e2, std::list<CPoint>* list);
// Keeps the first of equal points, in order; answers the new count.
int RemoveDuplicatePoints(std::list<CPoint>* list);

// 1 when the element's rectangle widened by 20 lies within the object's
// rectangle and every point of the element lies inside the object's outline.
int IsInside(CSElement* element, CSObject* object);
// 1 when a lies within b's rectangle and every region (region object) or
// kernel (line object) of a lies inside b.
int IsInside(CSObject* a, CSObject* b);

// The least element-to-element distance of the two objects' regions or line
// regions; 0 when an object is missing or has no such elements.
double GetMinDistance(CSObject* a, CSObject* b);
// The least distance of any point of either element to the other element.
double GetMinDistance(CSElement* e1, CSElement* e2);

// While one lives, the least-distance searches find each element's edges
// and their boxes once for all the pairs searched in the meantime; the
// elements must not change meanwhile. The distances stay those of finding
// the edges at every search.
class CEdgeCacheScope {
public:
    CEdgeCacheScope();
    ~CEdgeCacheScope();
    CEdgeCacheScope(const CEdgeCacheScope&) = delete;
    CEdgeCacheScope& operator=(const CEdgeCacheScope&) = delete;
    // Finds the edges of the objects' elements now, and from then on only
    // answers from them (what the scope does not hold is found at each
    // search, as without a scope), so that pairs may be searched on several
    // threads at once until the outermost scope ends.
    void Settle(const std::vector<CSObject*>& objects);
};

// Sums of the regions' areas, the lines' lengths and the distances between
// consecutive points; 0 for a missing or empty list.
double GetRegionListArea(std::list<CSRegion>* regions);
double GetLineListLength(std::list<CSLine>* lines);
double GetPolylineLength(const PPointList* points);

// The shorter of the two parts the first kernel of each line object with a
// vertex at (x, y) has on either side of it; the smaller of the two objects'.
double GetMinOverlapLength(CSObject* a, CSObject* b, int x, int y);
