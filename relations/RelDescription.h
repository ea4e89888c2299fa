// The stored description of one related pair of objects: the row of the
// relation table of a dump or record file and an operand of the similarity
// functions.
#pragma once

#include <array>

// Indices into MetricValues: the metric refinement of a pair, A's ten
// values, B's ten values, then the least distance of the two objects, in the
// order of the relation table's columns (relations/DescriptionTables.cpp,
// which checks at compile time that each has its column).
namespace Metric {
enum : int {
    ASpA = 0, // alongness splitting
    IASA,     // inner area splitting
    ICA,      // inner closeness
    ITSpA,    // inner traversal splitting
    OASpA,    // outer area splitting
    OCA,      // outer closeness
    OTSpA,    // outer traversal splitting
    ParA,     // parallelity
    PerpA,    // perpendicularity
    AratA,    // area (or length) ratio
    ASpB,
    IASB,
    ICB,
    ITSpB,
    OASpB,
    OCB,
    OTSpB,
    ParB,
    PerpB,
    AratB,
    MinDist,        // least distance of the two objects, 0.1 mm
    Count,          // the number of values
    BOffset = ASpB, // B's value of index i is at i + BOffset
};
} // namespace Metric

using MetricValues = std::array<double, Metric::Count>;

// A direction matrix, [i][j]: column i of the tiles from west (0) to east
// (2), row j from north (0) to south (2).
using DirectionMatrix = std::array<std::array<double, 3>, 3>;

class CRelDescription {
public:
    CRelDescription() { Reset(); }
    CRelDescription(const CRelDescription&) = default;
    CRelDescription& operator=(const CRelDescription&) = default;
    virtual ~CRelDescription() = default;

    void Reset() {
        Topo = -1;
        SubTopo = -1;
        ID0 = ID1 = 0;
        DirPos0 = DirPos1 = 0;
        Weight = TopoW = MetrW = DireW = 0;
        TopoSim = MetrSim = DireSim = 0.0;
        DMA = {};
        DMB = {};
        ClearMetricValues();
    }
    void ClearMetricValues() { MetricValues.fill(0.0); }

    int Topo = -1;    // TopologyCode
    int SubTopo = -1; // PairType
    int ID0 = 0;      // number of object A
    int ID1 = 0;      // number of object B
    int DirPos0 = 0;  // vertical axis
    int DirPos1 = 0;  // horizontal axis
    int Weight = 0;
    int TopoW = 0;
    int MetrW = 0;
    int DireW = 0;
    // Similarities of a stored pair in the current query; never written.
    double TopoSim = 0.0;
    double MetrSim = 0.0;
    double DireSim = 0.0;
    // The columns ASpA ... AratA, ASpB ... AratB, MinDist.
    std::array<double, Metric::Count> MetricValues{};
    DirectionMatrix DMA{};
    DirectionMatrix DMB{};
};
