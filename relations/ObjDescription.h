// The stored description of one sketch object: the row of the object table
// of a dump or record file and an operand of the similarity functions.
#pragma once

#include <vector>

class CObjDescription {
public:
    CObjDescription() = default;
    CObjDescription(const CObjDescription&) = default;
    CObjDescription& operator=(const CObjDescription&) = default;
    CObjDescription(CObjDescription&&) noexcept = default;
    CObjDescription& operator=(CObjDescription&&) noexcept = default;
    virtual ~CObjDescription() = default;

    // A line or region object's description is whole when Area/Length has
    // Cnt + 1 entries and every per-element list Cnt, with Cnt at least 1.
    bool IsWellFormed() const;
    void ClearLists();

    int ID = 0;
    int Type = -1; // ObjectType
    int Cnt = 0;   // regions of a region object, kernels of a line object
    int Weight = 0;
    double ObjSim = 0.0; // match value in the current query; never written
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    double Alpha = 0.0;  // angle of the object's TMBR, degrees
    double TMBR_A = 0.0; // length of the first axis of the object's TMBR
    double TMBR_B = 0.0; // length of the second axis

    // "Area/Length": the total, then one entry per element (Cnt + 1 entries).
    std::vector<double> AreaLength;
    // The per-element columns, Cnt entries each, in element order.
    std::vector<double> TMBRRatio;      // "TMBR Ratio"
    std::vector<double> AngularSum;     // "Angular Sum"
    std::vector<double> DirChangeSum;   // "Dir Change Sum"
    std::vector<int> PerpAngleCount;    // "Perp AngleCount"
    std::vector<int> DirChangeCount;    // "Dir Change Count"
    std::vector<int> AbsDirChangeCount; // "AbsDir Change Count"
    std::vector<int> VRNeighbors;       // "VR Neighbors": numbers of the Voronoi neighbours
};
