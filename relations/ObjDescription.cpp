// Filling an object's description from the object, and writing its row.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/DescriptionTables.h"

namespace {

// Widening the first operand to double makes the subtraction itself run in double, so far-apart
// coordinates cannot overflow; (0,0) to (3,4) gives 5.
double Distance(CPoint a, CPoint b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Each call adds one value to each of the six lists, so the same index means the same element in
// all of them.
void AppendElementMeasures(CSElement& e, CObjDescription& d) {
    d.AngularSum.push_back(e.GetAngularSum(1));
    d.DirChangeSum.push_back(e.GetDirChangeSum(0));
    d.TMBRRatio.push_back(e.GetTMBRRatio());
    d.PerpAngleCount.push_back(e.GetPerpAngleCount(0));
    d.DirChangeCount.push_back(e.GetDirChangeCount(0));
    d.AbsDirChangeCount.push_back(e.GetAbsDirChangeCount(0));
}

} // namespace

void CSObject::UpdateDescription() {
    CObjDescription& d = m_Description;
    d.ID = m_ID;
    d.Type = m_Type;
    d.left = m_Rect.left;
    d.top = m_Rect.top;
    d.right = m_Rect.right;
    d.bottom = m_Rect.bottom;
    FindTMBRs();
    d.Alpha = m_TMBR.Angle;
    d.TMBR_A = Distance(m_TMBR.Midpoints[0], m_TMBR.Midpoints[1]);
    d.TMBR_B = Distance(m_TMBR.Midpoints[2], m_TMBR.Midpoints[3]);
    d.Weight = m_Weight;
    // m_Description outlives the call and the lists below grow by push_back, so without this a
    // second update would add to the first one's values.
    d.ClearLists();
    if (m_Type == ObjRegion) {
        d.Cnt = static_cast<int>(m_Regions.size());
        // The whole object's value goes in first, then one per element: three regions give Cnt 3,
        // four AreaLength entries and three in each measure list.
        d.AreaLength.push_back(GetArea());
        for (CSRegion& r : m_Regions)
            d.AreaLength.push_back(r.GetArea());
        for (CSRegion& r : m_Regions)
            AppendElementMeasures(r, d);
    } else if (m_Type == ObjLine) {
        d.Cnt = static_cast<int>(m_Kernels.size());
        d.AreaLength.push_back(GetDescrLength());
        for (CSLine& k : m_Kernels)
            d.AreaLength.push_back(k.GetLength());
        for (CSLine& k : m_Kernels)
            AppendElementMeasures(k, d);
    }
    d.VRNeighbors.assign(m_VoronoiNeighbors.begin(), m_VoronoiNeighbors.end());
}

// Refreshes the description before checking it; out gets a row only if the check passes.
int CSObject::AppendObjDescription(std::string& out) {
    UpdateDescription();
    if (!m_Description.IsWellFormed()) {
        ShowMessage("Error in PutObjDescription\nInconsistancy in List");
        return 0;
    }
    out += DescriptionTables::FormatObjectRow(m_Description);
    return 1;
}

int CSObject::PutObjDescription(std::FILE* file) {
    if (!file) {
        ShowMessage("Error in PutObjDescription()\nFile Ptr == NULL");
        return 0;
    }
    // The row is built in memory first, so a failed check writes nothing to the file.
    std::string row;
    if (!AppendObjDescription(row)) return 0;
    return std::fputs(row.c_str(), file) >= 0 ? 1 : 0;
}
