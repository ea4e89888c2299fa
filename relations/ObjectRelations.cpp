/*
 * Feeds an object's element edges to the Delaunay mesh and keeps its list of relation pointers.
 * AddRelationRef and RemoveRelationRef edit that list, while FindListedRelation and
 * CollectRelatedObjects read it. Nothing here deletes a relation; removal only drops the pointer.
 */
#include "relations/ObjectRelations.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "recognition/SketchObject.h"
#include "relations/DelaunayMesh.h"
#include "relations/Relation.h"

void AddEdgesToMesh(const CSObject& object, CDelaunayMesh* mesh) {
    if (!mesh || !object.HasElements()) return;
    auto add = [mesh](const CSElement& e) {
        if (e.m_PointList.size() < 2) return;
        // Joins consecutive points only: three points give two edges. No edge runs from last to
        // first, so a contour closes only if its list repeats the first point.
        for (auto it = std::next(e.m_PointList.begin()); it != e.m_PointList.end(); ++it) {
            const PPoint& p = *std::prev(it);
            DelaunayInsert(mesh, p.X, p.Y, it->X, it->Y);
        }
    };
    if (object.m_Type == ObjRegion) {
        for (const CSRegion& r : object.m_Regions)
            add(r);
    } else {
        for (const CSLine& k : object.m_Kernels)
            add(k);
    }
}

int AddRelationRef(CSObject& object, CSRelation* relation) {
    // A null entry would be followed by every walk over the relations.
    if (!relation) return -1;
    int index = 0;
    for (CSRelation* r : object.m_Relations) {
        if (r == relation) return index;
        ++index;
    }
    object.m_Relations.push_back(relation);
    return index;
}

// Later relations move down by one, so indexes AddRelationRef returned for them no longer hold.
void RemoveRelationRef(CSObject& object, CSRelation* relation) {
    auto it = std::find(object.m_Relations.begin(), object.m_Relations.end(), relation);
    if (it != object.m_Relations.end()) object.m_Relations.erase(it);
}

CSBinRelation* FindListedRelation(const CSObject& object, const CSObject* partner) {
    // An unfinished relation lacks an object; it is no one's relation.
    if (!partner) return nullptr;
    for (CSRelation* r : object.m_Relations) {
        // The kind must be tested before the static_cast, which checks nothing itself.
        if (!r || r->m_RelationKind != RelationBinary) continue;
        auto* pair = static_cast<CSBinRelation*>(r);
        if (pair->m_pObjA == partner || pair->m_pObjB == partner) return pair;
    }
    return nullptr;
}

int CollectRelatedObjects(CSObject& object) {
    if (object.m_Relations.empty()) return 0;
    std::vector<CSObject*> partners;
    auto take = [&](CSObject* o) {
        // The object is normally a side of its own relations, hence the self test. For A, the
        // relations (A,B), (C,A) and (A,B,C) give B, C, in order of first meeting.
        if (o && o != &object && std::find(partners.begin(), partners.end(), o) == partners.end())
            partners.push_back(o);
    };
    for (CSRelation* r : object.m_Relations) {
        if (!r) continue;
        if (r->m_RelationKind == RelationBinary) {
            auto* pair = static_cast<CSBinRelation*>(r);
            take(pair->m_pObjA);
            take(pair->m_pObjB);
        } else if (r->m_RelationKind == RelationMultiple) {
            for (const RelationMember& m : static_cast<CSMultiRelation*>(r)->m_Members)
                take(m.pObject);
        }
    }
    // After a 0, m_RelatedObjects may still hold partners from an earlier call, so go by the
    // returned number.
    if (partners.empty()) return 0;
    object.m_RelatedObjects.assign(partners.begin(), partners.end());
    return static_cast<int>(object.m_RelatedObjects.size());
}
