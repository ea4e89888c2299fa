// The topology of a binary relation and the meet tests behind it.
//
// Not computed yet: the object geometry these tests need is still to come,
// so the topology stays "not computed" and the tests answer their neutral
// values.
#include "relations/PairGeometry.h"
#include "relations/Relation.h"

TopologyCode CSBinRelation::GetTopologyB() {
    return m_Topology;
}

void CSBinRelation::ComputeBoundaryOverlap() {}

int CSBinRelation::IsLineMeet() {
    return 0;
}

int CSBinRelation::HasLongOverlap() {
    return 0;
}
