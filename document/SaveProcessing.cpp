// Bringing the analysis up to date before the sketch is written: the
// objects not yet analysed are analysed, the objects numbered, and a
// relation computed for every pair of line and region objects, so the
// description tables of the file describe the sketch as drawn.
//
// These are the bare steps; the tool bar's commands around them (progress
// bar, status lights, the typed relation lists) build on the same members.
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "recognition/ObjectAnalysis.h"

int CPendrixDoc::CountProcessedObjects() const {
    int n = 0;
    for (const auto& o : m_ObjectList)
        if (o->HasElements()) ++n;
    return n;
}

void CPendrixDoc::OnUpdateAllObjects() {
    if (IsFormalViewActive()) return;
    m_Reprocessed = 1;
    m_SegmentCounter = 0;
    CSObject* const current = m_pCurrentObject;
    for (const auto& holder : m_ObjectList) {
        CSObject* o = holder.get();
        if (o->m_Type == ObjText) continue;
        m_pCurrentObject = o;
        const bool analysed = o->m_Segmented && o->m_Type != ObjUnclassified && o->HasElements();
        if (analysed) continue;
        if (o->m_Segments.empty()) {
            o->ComputeStrokeSegments(m_ObjectList, this, 0);
            m_SegmentCounter = o->UpdateSegmentation(m_SegmentCounter);
        }
        AnalyzeObject(o);
        InvalidateObject(o, true);
        o->m_Segmented = 1;
    }
    m_pCurrentObject = current;
    UpdateViewNow();
    SketchChanged();
    m_ObjectsProcessed = NoObjectHasRegions() && NoObjectHasLines() ? 0 : 1;
}

void CPendrixDoc::NumberObjects() {
    int next = 0;
    int nextText = 1000;
    for (const auto& o : m_ObjectList)
        o->m_ID = o->m_Type == ObjText ? nextText++ : next++;
}

void CPendrixDoc::CollectObjectPairs() {
    auto related = [](const CSObject* o) { return o->m_Type == ObjLine || o->m_Type == ObjRegion; };
    for (auto p = m_ObjectList.begin(); p != m_ObjectList.end(); ++p) {
        if (!related(p->get())) continue;
        for (auto q = std::next(p); q != m_ObjectList.end(); ++q) {
            if (!related(q->get()) || FindRelation(p->get(), q->get())) continue;
            auto relation = std::make_unique<CSBinRelation>();
            relation->m_pObjA = p->get();
            relation->m_pObjB = q->get();
            for (CSObject* o : {p->get(), q->get()}) {
                o->m_Active = 1;
                o->AddRelationRef(relation.get());
            }
            m_RelationList.push_back(std::move(relation));
        }
    }
}

void CPendrixDoc::OnUpdateAllRelations() {
    m_Reprocessed = 1;
    for (const auto& o : m_ObjectList)
        o->m_Active = 1;
    NumberObjects();
    ClearRelations();
    if (NoObjectHasRegions() && NoObjectHasLines()) return;
    CollectObjectPairs();
    for (const auto& r : m_RelationList) {
        if (r->m_RelationKind != RelationBinary) continue;
        auto* pair = static_cast<CSBinRelation*>(r.get());
        pair->GetPairType();
        pair->GetTopologyB();
    }
    for (const auto& r : m_RelationList)
        if (r->m_RelationKind == RelationBinary) static_cast<CSBinRelation*>(r.get())->GetMetric();
    for (const auto& r : m_RelationList)
        if (r->m_RelationKind == RelationBinary) static_cast<CSBinRelation*>(r.get())->GetDirections();
    if (!m_RelationList.empty()) m_RelationsExist = 1;
}
