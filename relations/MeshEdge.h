// One classified edge of the Voronoi mesh that the document keeps after the
// neighbourhood computation. The mesh copies its edges out with the class set
// to the constraint flag; the relation network then classifies them:
//   0 an end touches no object, 1 both ends on one element (not an outline
//   edge), 2 ends on two elements of one object, 3 ends on two different
//   objects (the Voronoi neighbours), 4 an edge of an element's outline.
#pragma once

#include <list>

class CSObject;
class CSElement;

struct MeshEdge {
    int x1 = 0; // origin, sketch units
    int y1 = 0;
    int x2 = 0; // destination
    int y2 = 0;
    // Not owned: the sketch's objects and elements; null until classified.
    CSObject* object1 = nullptr;
    CSObject* object2 = nullptr;
    CSElement* element1 = nullptr;
    CSElement* element2 = nullptr;
    int edgeClass = 0;
};

// Node-stable, so classification results may point into it.
using MeshEdgeList = std::list<MeshEdge>;
