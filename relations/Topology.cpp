// The topology of a binary relation and the meet tests behind it.
//
// The outlines' crossings, containment and the least distance give a first
// code; near contacts then become "meet": separate objects closer than
// max_MeetDistance, common areas that are small in absolute terms
// (MeetTolerance) or against the smaller object (MeetRelTolerance), a line
// that runs inside a region for only a small part of its length
// (MeetRelToleranceL), and two lines that cross without sharing a run
// longer than MinOverlapLength. Common areas that leave little of one object
// outside make it covered by the other. The ratio tests are evaluated as they
// stand in IEEE double: a zero divisor gives an infinity or NaN whose
// comparison decides; no such value is stored.
#include <cmath>

#include "geometry/PointList.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/PairGeometry.h"
#include "relations/Relation.h"
#include "settings/Settings.h"

TopologyCode CSBinRelation::GetTopologyB() {
    if (m_Topology != TopoNone) return m_Topology;
    CSObject* a = m_pObjA;
    CSObject* b = m_pObjB;
    if (!a || !b) {
        ShowMessage("Error in CSBinRelation::GetTopologyB()\n one Obj ptr is NULL!");
        return TopoNone;
    }
    const CPendrixSettings& app = GetSettings();

    CRect common;
    if (!common.IntersectRect(a->m_Rect, b->m_Rect)) {
        m_Topology = TopoDisjoint;
        return m_Topology;
    }

    if (!m_IntersectionsDone) {
        DoIntersection(this, a, b, &m_IntersectionPoints.Made(), 0);
        m_IntersectionsDone = 1;
    }
    const bool crossings = !m_IntersectionPoints.empty();

    if (crossings) {
        a->GetRegionIntersections(b, m_IntersectionRegions.Made());
        ComputeBoundaryOverlap();
        if (a->m_Type == b->m_Type) {
            const double lenA = a->GetTotalLength();
            const double lenB = b->GetTotalLength();
            const double c = m_CommonBoundary;
            if (std::fabs(lenA - c) / lenA < app.m_MaxEqualRatio &&
                std::fabs(lenB - c) / lenB < app.m_MaxEqualRatio) {
                m_Topology = TopoEqual;
                return m_Topology;
            }
        }
    }

    TopologyCode code;
    if (IsInside(a, b))
        code = crossings ? TopoCoveredBy : TopoContainedBy;
    else if (IsInside(b, a))
        code = crossings ? TopoCovers : TopoContains;
    else
        code = crossings ? TopoOverlap : TopoDisjoint;

    double& minDist = m_MetricValues[Metric::MinDist];
    auto leastDistance = [&]() {
        if (!(minDist > 0)) minDist = GetMinDistance(a, b);
        return minDist;
    };

    if (code == TopoDisjoint || code == TopoContains || code == TopoContainedBy) {
        if (leastDistance() <= app.max_MeetDistance) {
            if (code == TopoDisjoint)
                code = TopoMeet;
            else if (code == TopoContains)
                code = TopoCovers;
            else
                code = TopoCoveredBy;
        }
    } else if (code == TopoOverlap && m_IntersectionRegions.empty()) {
        code = leastDistance() <= app.max_MeetDistance ? TopoMeet : TopoDisjoint;
    } else if (code == TopoOverlap) {
        const double total = GetRegionListArea(&m_IntersectionRegions.Made());
        const double n = static_cast<double>(m_IntersectionRegions.size());
        const double areaA = a->GetArea();
        const double areaB = b->GetArea();

        auto meetTest = [&]() {
            if (total / n <= app.MeetTolerance) {
                code = TopoMeet;
                return;
            }
            const double smaller = areaA < areaB ? areaA : areaB;
            if (smaller > 0 && total / smaller <= app.MeetRelTolerance) code = TopoMeet;
        };

        switch (GetPairType()) {
        case PairRegionRegion:
            meetTest();
            break;
        case PairLineLine:
            if (IsLineMeet()) code = TopoMeet;
            break;
        case PairLineRegion: {
            const bool aIsLine = a->m_Type == ObjLine;
            CSObject* line = aIsLine ? a : b;
            const double inside = aIsLine ? m_InsideLengthA : m_InsideLengthB;
            const double r = (inside - m_CommonBoundary) / line->GetTotalLength();
            if (r >= app.MeetRelToleranceL)
                meetTest();
            else
                code = TopoMeet;
            break;
        }
        default:
            break;
        }

        // Little of one object left outside the other: it is covered by it.
        if (areaA <= total + app.MeetTolerance)
            code = TopoCoveredBy;
        else if (areaB <= total + app.MeetTolerance)
            code = TopoCovers;
        if (areaB > areaA) {
            if ((areaA - total) / areaA <= app.MeetRelTolerance) code = TopoCoveredBy;
        } else {
            if ((areaB - total) / areaB <= app.MeetRelTolerance) code = TopoCovers;
        }
    }

    m_Topology = code;
    return m_Topology;
}

void CSBinRelation::ComputeBoundaryOverlap() {
    if (!m_pObjA || !m_pObjB) return;
    const bool needA = !(m_InsideLengthA > 0);
    const bool needB = !(m_InsideLengthB > 0);
    const bool needCommon = !(m_CommonBoundary > 0);
    if (!needA && !needB && !needCommon) return;
    // The common boundary is the mean of what both outlines have in touch
    // with the other object, so it takes both measurements.
    double meetA = 0.0, meetB = 0.0;
    const double insideA = m_pObjA->GetInsideLength(m_pObjB, meetA);
    const double insideB = m_pObjB->GetInsideLength(m_pObjA, meetB);
    if (needA) m_InsideLengthA = insideA;
    if (needB) m_InsideLengthB = insideB;
    if (needCommon) m_CommonBoundary = (meetA + meetB) / 2.0;
}

int CSBinRelation::IsLineMeet() {
    const CPendrixSettings& app = GetSettings();
    if (GetTrueInterSectCount() != 0) return HasLongOverlap() ? 0 : 1;
    if (!m_pObjA || !m_pObjB) return 0;
    double& minDist = m_MetricValues[Metric::MinDist];
    if (!(minDist > 0)) minDist = GetMinDistance(m_pObjA, m_pObjB);
    return minDist <= app.max_MeetDistance / 3.0 ? 1 : 0;
}

int CSBinRelation::HasLongOverlap() {
    if (GetTrueInterSectCount() == 0) return 0;
    const CPendrixSettings& app = GetSettings();
    for (const CPoint& x : m_TrueIntersections) {
        CPoint previous, next;
        if (m_pObjA->GetNeighbourPoints(x, previous, next) != 1) continue;
        CRect piece(previous, next);
        piece.NormalizeRect();
        piece.InflateRect(10, 10);
        if (!IsRectIntersect(piece, m_pObjB->m_Rect)) continue;
        // Only a run the two lines share counts; a clean crossing does not.
        CPoint crossing;
        if (m_pObjB->IntersectSegment(previous, next, crossing) != 2) continue;
        if (GetMinOverlapLength(m_pObjA, m_pObjB, x.x, x.y) > app.MinOverlapLength) return 1;
    }
    return 0;
}
