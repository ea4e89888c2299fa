// What the relation network keeps on a sketch object: the object's edges in
// the Delaunay mesh, and the relations it takes part in (CSObject's
// m_Relations and m_RelatedObjects, which only these and the network fill).
#pragma once

class CDelaunayMesh;
class CSBinRelation;
class CSObject;
class CSRelation;

// Every element edge of the object (its regions, or a line object's kernels)
// becomes a constrained edge of the mesh; nothing for a null mesh.
void AddEdgesToMesh(const CSObject& object, CDelaunayMesh* mesh);

// The relation's index in the object's relations, appended when missing; -1
// for null.
int AddRelationRef(CSObject& object, CSRelation* relation);
// The relation leaves the object's relations.
void RemoveRelationRef(CSObject& object, CSRelation* relation);
// The first binary relation of the object's relations with the partner;
// null when there is none. The relation network of the object's sketch
// answers for the pairs the list lacks (CRelationNetwork::FindObjectRelation).
CSBinRelation* FindListedRelation(const CSObject& object, const CSObject* partner);
// The object's related objects become the partners of its relations, each
// once; answers their number (0, the list untouched, when there is none).
int CollectRelatedObjects(CSObject& object);
