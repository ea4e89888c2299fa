// How well a stored sketch matches the query sketch: the geometric
// similarity of two object descriptions, which also drives the association,
// and the distance tables the record-level similarities read. The record
// similarities themselves are CQuerySession operations (Similarity.cpp).
//
// Every similarity lies between 0 and 1. A record-level value that was
// computed gets 1e-6 added (or is 1e-6 when nothing could be compared), so
// 0 always means "not computed".
//
// While a query runs the sketch does not change. CQueryScope marks that
// time: what the similarities would otherwise derive again for every record
// or every pair (the sketch's mean sizes, the descriptions of the related
// objects, the active pairs) is derived once while it lives, and a message
// repeated in the walk over records and pairs is shown once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/MessageOnce.h"

class CObjDescription;
class CRelDescription;
class CQuerySession;
class CSObject;
class CSBinRelation;

// The similarity added to a computed value so that it is never exactly 0.
constexpr double SimilarityMark = 1e-6;

// Conceptual distances between two TopologyCode values 0 to 7.
extern const std::array<std::array<int16_t, 8>, 8> TopologyDistanceTable;
// Distances between two DirPosition values 0 to 14.
extern const std::array<std::array<int16_t, 15>, 15> DirPosDistanceTable;

// The sketch description against the stored one at the scale (size of the
// sketch to the stored sketch), in 0..1; 0 for a scale not above 0, a missing description, or (with
// sameType) descriptions of different types. Not symmetric: the stored
// description is the measure.
double GetGeometrySimilarity(const CObjDescription* sketch, const CObjDescription* stored, double scale,
                             int sameType);

// The criteria of the geometric similarity that do not depend on the scale,
// for a pair compared at more than one scale (the passes of the
// association): the same pair at any scale then gives the same value as
// GetGeometrySimilarity.
struct GeometryParts {
    bool regions = false; // both of Type 4
    bool lines = false;   // both of Type 1
    double count = 0.0;
    double absTurns = 0.0;
    double turns = 0.0;
    double rightAngles = 0.0;
    double angular = 0.0;
    double dirChange = 0.0;
    double ratio = 0.0;
    double criteria = 10.0; // 9 without element sizes to compare
};
GeometryParts ScaleFreeParts(const CObjDescription& sketch, const CObjDescription& stored);
// The similarity of the two descriptions whose parts those are (of the same
// type when sameType asks for it).
double GetGeometrySimilarity(const CObjDescription& sketch, const CObjDescription& stored, double scale,
                             const GeometryParts& parts);

// The sketch as the query reads it, gathered once per query.
class CQuerySketch {
public:
    // described: every object's description was filled from the object
    // just before, with nothing changed since (as the query prepares the
    // sketch), so the pairs need not refresh them again.
    explicit CQuerySketch(CQuerySession& doc, bool described = false);

    // The objects in list order.
    const std::vector<CSObject*>& Objects() const { return m_Objects; }
    // The first object of the list with that number, or null.
    CSObject* FindByNumber(int number) const;
    // The binary relations of the active list, in list order.
    const std::vector<CSBinRelation*>& ActivePairs() const { return m_ActivePairs; }

    // The sketch's half of the initial scale: mean description length of
    // the active line objects with a length, mean area of the active region
    // objects with an area, and their numbers. Measured on first use.
    struct SizeMeans {
        double length = 0.0;
        double area = 0.0;
        int lines = 0;
        int regions = 0;
    };
    const SizeMeans& Means();

    // The pair's own description, filled once.
    CRelDescription* Description(CSBinRelation& relation);
    // The square root of A's TMBR product over B's (a ratio of linear
    // sizes; 0 without B's), from the two objects' descriptions, which are
    // refreshed the first time a pair asks for either.
    double SizeRatio(CSBinRelation& relation);

private:
    void Refresh(CSObject* object);

    std::vector<CSObject*> m_Objects;
    std::unordered_map<int, CSObject*> m_ByNumber;
    std::vector<CSBinRelation*> m_ActivePairs;
    std::optional<SizeMeans> m_Means;
    std::unordered_set<const CSObject*> m_Refreshed;
    std::unordered_map<const CSBinRelation*, CRelDescription*> m_Descriptions;
    std::unordered_map<const CSBinRelation*, double> m_SizeRatios;
};

// Marks the time of one query on a document. Scopes nest: an inner one
// takes the outer one's sketch and message filter, so a driver that holds
// one across association, similarities and ranking makes them one query.
class CQueryScope {
public:
    // described as for CQuerySketch; it counts only for the outermost scope.
    explicit CQueryScope(CQuerySession& doc, bool described = false);
    ~CQueryScope();
    CQueryScope(const CQueryScope&) = delete;
    CQueryScope& operator=(const CQueryScope&) = delete;

    CQuerySketch& Sketch() { return *m_pSketch; }

private:
    CQuerySession& m_Doc;
    CQuerySketch* m_pSketch = nullptr;          // the document's, while it lives
    std::unique_ptr<CQuerySketch> m_pOwnSketch; // set in the outermost scope
    std::optional<ScopedMessageOnce> m_Once;    // likewise
};
