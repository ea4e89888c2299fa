// One stored sketch as the query sees it: the record file's name and
// annotation, the object and relation descriptions read from its two tables,
// the Key Array that pairs each object of the current sketch with one stored
// object, and every similarity the query computes for it.
//
// Lookups: an object description is found by its ID, a relation description
// by its pair in either order, and in both cases the first match in list
// order is the one used. The query asks for the same pairs over and over, so
// the lookups go through an index, built on first use, that answers exactly
// what walking the list would. Every change of a list that can change its
// keys (adding, removing, replacing, or taking an element for writing)
// makes the next lookup build the index again. The query works through its
// records one at a time, so the index is kept for the record looked up
// last (in each thread), not in every record.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/Types.h"
#include "recognition/ObjDescription.h"
#include "relations/RelDescription.h"

class CQuerySketch;
class CSBinRelation;

// A list of descriptions that counts its changes, so that an index over it
// can tell when it is out of date. Reading through a const list never
// counts; anything that could change an element or the list does. A
// reference or pointer taken for writing is not used to change an ID after
// a lookup of the record has run.
template <class T> class DescriptionList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = typename std::vector<T>::iterator;

    DescriptionList() = default;
    DescriptionList(std::initializer_list<T> items) : m_Items(items) {}
    DescriptionList(std::vector<T> items) : m_Items(std::move(items)) {}
    DescriptionList(const DescriptionList& other) : m_Items(other.m_Items) {}
    DescriptionList(DescriptionList&& other) noexcept : m_Items(std::move(other.Edit())) {}
    // Assigned lists count as changed, whatever the other list counted.
    DescriptionList& operator=(const DescriptionList& other) {
        if (this != &other) Edit() = other.m_Items;
        return *this;
    }
    DescriptionList& operator=(DescriptionList&& other) noexcept {
        if (this != &other) Edit() = std::move(other.Edit());
        return *this;
    }
    DescriptionList& operator=(std::initializer_list<T> items) {
        Edit() = items;
        return *this;
    }

    size_t size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    const_iterator begin() const { return m_Items.begin(); }
    const_iterator end() const { return m_Items.end(); }
    const T& operator[](size_t i) const { return m_Items[i]; }
    const T& front() const { return m_Items.front(); }
    const T& back() const { return m_Items.back(); }
    const std::vector<T>& Items() const { return m_Items; }

    iterator begin() { return Edit().begin(); }
    iterator end() { return Edit().end(); }
    T& operator[](size_t i) { return Edit()[i]; }
    T& front() { return Edit().front(); }
    T& back() { return Edit().back(); }
    void push_back(const T& item) { Edit().push_back(item); }
    void push_back(T&& item) { Edit().push_back(std::move(item)); }
    void clear() { Edit().clear(); }
    void reserve(size_t n) { m_Items.reserve(n); }
    DescriptionList& operator=(std::vector<T> items) {
        Edit() = std::move(items);
        return *this;
    }
    // Writes to an element that leave its key alone (similarities) need not
    // count as a change.
    T& Unindexed(size_t i) { return m_Items[i]; }
    std::vector<T>& Edit() {
        ++m_Changes;
        return m_Items;
    }
    uint64_t Changes() const { return m_Changes; }

private:
    std::vector<T> m_Items;
    uint64_t m_Changes = 0;
};

class CDBRecord {
public:
    CDBRecord() = default;
    // Copies and moves carry everything but m_MatchedObjects, which the
    // result listing collects afresh for each record it lists.
    CDBRecord(const CDBRecord& other);
    CDBRecord(CDBRecord&& other) noexcept;
    CDBRecord& operator=(const CDBRecord& other);
    CDBRecord& operator=(CDBRecord&& other) noexcept;
    virtual ~CDBRecord() = default;

    // ---- Key Array: indexed by sketch object number ----
    // n > 0: n entries, all -1; otherwise the array stays as it is.
    void InitMatches(int n);
    // -1 outside the array.
    int GetMatch(int i) const {
        return i < 0 || i >= GetMatchCount() ? -1 : m_KeyArray[static_cast<size_t>(i)];
    }
    // The first index holding id; -1 for a negative id or none.
    int FindMatch(int id) const;
    // Ignored outside the array.
    void SetMatch(int i, int id);
    int GetMatchCount() const { return static_cast<int>(m_KeyArray.size()); }
    // m_MatchedObjects := every k from 0 to the number of object
    // descriptions - 1 that the Key Array holds, in increasing order.
    void CollectMatchedObjects();

    // ---- object descriptions ----
    // Null for -1 or a missing ID; with no object descriptions at all a
    // message says so.
    CObjDescription* GetObjDescrPtr(int id);
    void SetObjSim(int id, double value);
    double GetObjSim(int id) const;
    // The union of the descriptions' rectangles, empty ones left out as the
    // rectangle union does; (0, 0, 0, 0) without any.
    CRect GetBoundRect() const;
    // 1 when the description of a lists b among its Voronoi neighbours.
    int IsNeighbor(int a, int b) const;

    // ---- relation descriptions: pairs in either order ----
    // Null when the pair has none; with no relation descriptions at all a
    // message says so.
    CRelDescription* GetRelDescrPtr(int a, int b);
    // 1 when the pair's first description is stored as (b, a), 0 when as
    // (a, b) or when there is none (with the message of GetRelDescrPtr for
    // an empty list).
    int IsInverse(int a, int b) const;
    // -1 for a or b -1, or when the pair has no description.
    int GetTopology(int a, int b) const;
    // Into the pair's first description; nothing for a or b -1 or none.
    void SetTopoSim(int a, int b, double value);
    void SetMetrSim(int a, int b, double value);
    void SetDireSim(int a, int b, double value);
    // The record's value and that of every relation description to 0.
    void ResetTopoSim();
    void ResetMetrSim();
    void ResetDireSim();
    // The weighted mean of the pair's topology, metric and direction
    // similarities over the parts above 0, from the first description of
    // the pair that has such a part with a positive weight sum; 0 otherwise.
    double GetRelSim(int a, int b) const;

    // ---- pair comparisons of the similarity (database/Similarity.cpp) ----
    // The sketch pair against the stored pair (a, b), in either stored
    // order: metric and direction values; 0 when either cannot be compared.
    // The pair's size ratio and own description come from the running
    // query's sketch when one is given, else afresh.
    double ComputeMetrSim(CSBinRelation* relation, int a, int b, CQuerySketch* query = nullptr);
    double ComputeDireSim(CSBinRelation* relation, int a, int b, CQuerySketch* query = nullptr);

    // The annotation, or the file name when it is empty or a single blank.
    std::string GetDisplayName() const;

    // Drops the lookup index; the next lookup builds it again.
    void InvalidateIndex() const;

    std::string m_FileName;                             // as listed in the database folder
    std::string m_Annotation;                           // from the record file's header
    DescriptionList<CObjDescription> m_ObjDescriptions; // rows of the object table, in file order
    DescriptionList<CRelDescription> m_RelDescriptions; // rows of the relation table, in file order
    int m_Selected = 0;                                 // takes part in the full similarity computation
    int m_CompletenessOnly = 0;                         // unselected, but its completeness is recomputed
    double m_TotalSim = 0.0;
    double m_Completeness = 0.0;
    double m_ObjCompleteness = 0.0;
    double m_NeighbourRatio = 0.0;
    double m_GeometrySim = 0.0;
    double m_SemanticSim = 0.0; // never computed: stays 0 and never enters the total
    double m_TopoSim = 0.0;
    double m_MetrSim = 0.0;
    double m_DireSim = 0.0;
    double m_Scale = 1.0; // size of the sketch to that of the stored sketch
    int m_Rank = 0;       // position after sorting, from 1
    // The counts of the record file's header.
    int m_Regions = 0;
    int m_Lines = 0;
    int m_Points = 0;
    int m_TextObjects = 0;
    // Per sketch object number: the ID of the stored object associated with
    // it, or -1.
    std::vector<int> m_KeyArray;
    std::vector<int> m_MatchedObjects; // stored object numbers the Key Array holds

private:
    // Position of the first description of id; -1 for none.
    int FindObj(int id) const;
    // Position of the pair's first description in list order; -1 for none.
    int FindFirstPair(int a, int b) const;
    // Everything but the name, the annotation, the lists and the matched
    // objects.
    void CopyValues(const CDBRecord& other);

    // Which record an index was built for: a number of its own for every
    // record, and a new one whenever its lists are replaced as a whole.
    static uint64_t NextIdentity();
    mutable uint64_t m_Identity = NextIdentity();
};
