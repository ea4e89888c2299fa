// Direction and metric values of a binary relation.
//
// The direction positions, the direction matrices and the metric values are
// not computed yet: GetDirPosition, GetDirections and ProcessRRMetric leave
// them as they are (0 after a reset), so a written row carries zeros there.
#include "platform/Messages.h"
#include "relations/Relation.h"

void CSBinRelation::GetDirections() {
    if (GetDirMatrixSum() != 0.0) return;
    if (!m_pObjA || !m_pObjB) {
        ShowMessage("Error in CSBinRelation::GetDirections()\n one Obj ptr is NULL!");
        return;
    }
    GetDirPosition();
}

void CSBinRelation::GetDirPosition() {}

int CSBinRelation::InverseDirPos(int p) {
    if (p >= 1 && p <= 13) return 14 - p;
    ShowMessage("Error in CSBinRelation::InverseDirPos()\nUnexpected case");
    return 0;
}

double CSBinRelation::GetDirMatrixSum() {
    double sum = 0.0;
    for (const auto& column : DMA)
        for (double cell : column)
            sum += cell;
    return sum;
}

void CSBinRelation::ProcessRRMetric() {}
