// One number for everything Process Relations leaves in a document: the
// relations in their order, each one's objects, topology, crossings, common
// regions, lengths, metric values, closeness buffers and directions, the
// typed lists and the objects' areas and lengths, taken bit for bit (FNV-1a
// over the bytes). Two runs that agree on it agree on every value.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "document/PendrixDoc.h"
#include "geometry/Region.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"

class RelationFingerprint {
public:
    uint64_t Value() const { return m_Hash; }

    template <class T> void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            m_Hash ^= b;
            m_Hash *= 1099511628211ull;
        }
    }

    void AddPoints(const PPointList& list) {
        Add(list.size());
        for (const PPoint& p : list) {
            Add(p.X);
            Add(p.Y);
        }
    }

    // As AddPoints hashes the region the points were taken from.
    void AddPoints(std::span<const CPoint> points) {
        Add(points.size());
        for (const CPoint& p : points) {
            Add(p.x);
            Add(p.y);
        }
    }

    void AddRelation(CSBinRelation& r) {
        Add(r.m_pObjA ? r.m_pObjA->m_ID : -1);
        Add(r.m_pObjB ? r.m_pObjB->m_ID : -1);
        Add(static_cast<int>(r.m_Topology));
        Add(static_cast<int>(r.m_PairType));
        Add(r.m_MetricValues);
        Add(r.DMA);
        Add(r.DMB);
        Add(static_cast<int>(r.DirPos0));
        Add(static_cast<int>(r.DirPos1));
        Add(r.m_InsideLengthA);
        Add(r.m_InsideLengthB);
        Add(r.m_CommonBoundary);
        Add(r.m_IntersectionArea);
        Add(r.m_IntersectionPoints.size());
        for (const CPoint& p : r.m_IntersectionPoints)
            Add(p);
        Add(r.m_IntersectionRegions.size());
        for (const CSRegion& region : r.m_IntersectionRegions)
            AddPoints(region.m_PointList);
        AddPoints(r.m_WorkRegionA.GetPoints());
        AddPoints(r.m_WorkRegionB.GetPoints());
    }

    void AddDocument(CPendrixDoc& doc) {
        for (const auto& o : doc.Sketch().Objects()) {
            Add(o->m_ID);
            Add(o->GetArea());
            Add(o->GetTotalLength());
            for (const CSRegion& region : o->m_Regions)
                AddPoints(region.m_PointList);
        }
        Add(doc.Network().AllRelations().size());
        for (CSRelation* r : doc.Network().AllRelations())
            if (r && r->m_RelationKind == RelationBinary) AddRelation(*static_cast<CSBinRelation*>(r));
        for (const RelationList& list : doc.Network().Lists()) {
            Add(list.size());
            for (CSRelation* r : list) {
                auto* pair = r && r->m_RelationKind == RelationBinary ? static_cast<CSBinRelation*>(r) : nullptr;
                Add(pair && pair->m_pObjA ? pair->m_pObjA->m_ID : -1);
                Add(pair && pair->m_pObjB ? pair->m_pObjB->m_ID : -1);
            }
        }
    }

private:
    uint64_t m_Hash = 14695981039346656037ull;
};
