// The yardstick the program's ranking is set beside: each stored sketch is
// scored by how well the sketch's recognised objects, reduced to their types
// and centres, can be laid onto the stored sketch's. Centres are normalised
// (mean 0, root mean square distance from it 1) so that shifting and scaling
// change nothing; objects of the same type are paired by an optimal
// assignment that minimises the summed distance, and every object left
// without a partner costs Unpaired. The smaller the cost, the better the
// record.
#pragma once

#include <vector>

class CPendrixDoc;

struct SeenObject {
    int type = 0; // as recognised: line or region
    double x = 0, y = 0;
};

constexpr double Unpaired = 0.5;

// The document's line and region objects as the program recognised them.
std::vector<SeenObject> RecognisedObjects(CPendrixDoc& doc);

double BaselineCost(const std::vector<SeenObject>& sketch, const std::vector<SeenObject>& stored);

// The least-cost assignment of a square cost matrix (Hungarian method):
// for each row the column it is assigned.
std::vector<int> AssignRows(const std::vector<std::vector<double>>& cost);
