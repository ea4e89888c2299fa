// The query side of a document: the records of the last database read, the
// objects of the record file last shown, the attachments read with them, the
// readings of the last query, and the association and similarity operations
// that score the records against the sketch. The sketch, its query settings
// and its relation network are the document's, and its progress bar and
// status text are reached through the document (IQuerySessionHost); the
// session keeps references to them, so the document must outlive it.
#pragma once

#include <cstdio>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database/DBRecord.h"
#include "database/Query.h"
#include "database/QuerySessionHost.h"
#include "platform/Files.h"
#include "recognition/Sketch.h"
#include "recognition/SketchObject.h"
#include "relations/RelationNetwork.h"

class CLineReader;
class CObjDescription;
class CQueryScope;
class CQuerySketch;
struct CQuerySettings;

class CQuerySession {
public:
    CQuerySession(CSketch& sketch, CQuerySettings& query, IQuerySessionHost& host, CRelationNetwork& network)
        : m_Sketch(sketch), m_ObjectList(sketch.Objects()), m_Query(query), m_Host(host), m_Network(network) {
    }
    CQuerySession(const CQuerySession&) = delete;
    CQuerySession& operator=(const CQuerySession&) = delete;

    // ---- the records of the database (QuerySession.cpp) ----
    void ClearDBRecords();
    // By file name first, then by display name; null for none.
    CDBRecord* FindDBRecord(const std::string& name);
    void SelectAllDBRecords(int value);
    // selector 0: m_Selected, 1: m_CompletenessOnly of every record.
    void SetDBRecordFlags(int selector, int value);
    // The record's object descriptions onto the loaded stored objects, pair
    // by pair in list order.
    void UpdateDBObjectList(CDBRecord& record);
    // Every record file of folder ("*.dmp" in any case, regular files, by
    // name) into the record list; the number of records read. A record file
    // that cannot be opened or read is left out, and one message names
    // them all. The counts are the sketch's and choose no file.
    int ReadDB(const std::string& folder, int* regions, int* lines, int* points);
    // The reading half of ReadDB, for names already listed.
    // notFiles: entries of the folder with a record's name that are no file
    // to read (Files::ListDumpEntries), named with the files left out.
    int ReadDBRecordFiles(const std::string& folder, const std::vector<std::string>& names,
                          const std::vector<Files::NotAFile>& notFiles = {});
    // The counts and annotation of a record file's header, from the
    // stream's position; 1 when the header is whole, otherwise 0 with the
    // counts 0 and the annotation empty. Null counts are not filled.
    int ReadDBHeader(std::FILE* stream, int* regions, int* lines, int* points, int* text,
                     std::string& annotation);
    // The two description tables of a record file, from the stream's
    // position, as a new record at the end of the record list, named name;
    // the number of object descriptions, and nothing appended when a table
    // is missing or broken. ReadDB reads every record file with it.
    int AddDBRecordFromFile(std::FILE* stream, const std::string& name);
    int AddDBRecordFromFile(CLineReader& reader, const std::string& name);
    // The two description tables of a record file, from the stream's
    // position, into the record (its lists emptied first, m_FileName :=
    // name); with keepOut 0 a copy goes to the record list as well. The
    // number of object descriptions; 0 when a table is missing or broken,
    // and then nothing is appended.
    int ReadDBRecord(std::FILE* stream, const std::string& name, CDBRecord& record, int keepOut);
    int ReadDBRecordInto(std::FILE* stream, const std::string& name, CDBRecord& record);

    // ---- association and similarity over every record (Association.cpp,
    // Similarity.cpp) ----
    // Associates every record, from the last to the first, and drops the
    // records whose Key Array stays empty; the number of records left.
    int AssociateDBObjects();
    // The match values of the pairs the selected records hold now; 1, or 0
    // without records.
    int ReAssociateDBObjects();
    // full: the selected records in full, the others' completeness when they
    // ask for it; else every record's completeness. Then every total. 1, or
    // 0 without records.
    int ComputeSimilarities(int full);
    void ComputeAllCompleteness();
    void ComputeDireSimilarities();
    // Highest total first, equal totals in their order; ranks from 1.
    void SortDBRecords();
    void ResetWeights();
    void ResetAllWeights();

    // ---- one record ----
    int AssociateRecord(CDBRecord& record);
    // The initial scale from the mean sizes and the scale from the pairs;
    // both kept in the record's m_Scale.
    double ComputeScale(CDBRecord& record);
    double GetScale(CDBRecord& record);
    void AssignObjects(CDBRecord& record);
    void AssignCandidate(CDBRecord& record, CSObject* object);
    void ApplyAssignmentThreshold(CDBRecord& record);
    // The parts of a record's similarity: its completeness, the geometry of
    // the pairs and the relations of the matched objects, and the totals.
    void ComputeCompleteness(CDBRecord& record);
    void ComputeObjectCompleteness(CDBRecord& record);
    void ComputeNeighbourRatio(CDBRecord& record);
    int CountMatchedNeighbours(CDBRecord& record, const CSObject* object);
    void MarkMatchedObjects(CDBRecord& record);
    void ComputeGeometrySimilarity(CDBRecord& record);
    void ComputeTopoSimilarity(CDBRecord& record);
    void ComputeMetrSimilarity(CDBRecord& record);
    void ComputeDireSimilarity(CDBRecord& record);
    void ComputeTotalSimilarity(CDBRecord& record);
    void ComputeRecordSimilarity(CDBRecord& record);

    // ---- the sketch's objects as candidates ----
    // The active, unassigned object whose best candidate scores highest
    // (above 0; the earlier object on equal scores), or null.
    CSObject* GetBestCandidate();
    // The stored description at position item leaves the candidate lists of
    // every object but chosen.
    void RemoveCandidate(const CSObject* chosen, int item);
    void ClearCandidates();
    CSObject* FindObjectByNumber(int number);
    CObjDescription* GetObjDescrPtr(int number);

    // The records of the last database read, in the order of
    // ReadRecordNames(). A list, so that the result browser's pointers to
    // records stay valid while it works.
    std::list<CDBRecord>& Records() { return m_DBRecords; }
    const std::list<CDBRecord>& Records() const { return m_DBRecords; }
    std::list<std::string>& ReadRecordNames() { return m_ReadRecordNames; }
    // The objects of the record file last shown (owned).
    SketchObjectList& DBObjectList() { return m_DBObjectList; }
    const SketchObjectList& DBObjectList() const { return m_DBObjectList; }
    // The attachments of the record file last read.
    std::list<std::string>& DBAttachments() { return m_DBAttachments; }
    const std::list<std::string>& DBAttachments() const { return m_DBAttachments; }
    // The readings of the last query that ranked records; none before.
    const std::optional<QueryRun>& LastQueryRun() const { return m_LastQueryRun; }
    void SetLastQueryRun(const std::optional<QueryRun>& run) { m_LastQueryRun = run; }
    // The sketch as the running query reads it; set while a CQueryScope
    // lives (which owns it), else null.
    CQuerySketch* QuerySketch() const { return m_pQuerySketch; }
    // How often the association pairs the objects and refines the scale.
    int AssocPasses() const { return m_AssocPasses; }
    void SetAssocPasses(int passes) { m_AssocPasses = passes; }

private:
    friend class CQuerySketch;
    friend class CQueryScope;

    // AssignObjects for candidate lists that name each stored position at
    // most once and none outside the record, as the ranking makes them.
    void AssignDistinctCandidates(CDBRecord& record);

    // The running query's sketch (QuerySketch) for a pair of the sketch's
    // own objects; null for others and outside a query.
    CQuerySketch* RunningQuery(const CSBinRelation& pair) const;

    // The document's, not owned.
    void StepProgressBar() { m_Host.StepProgressBar(); }
    int GetObjectCount() const { return static_cast<int>(m_ObjectList.size()); }
    CRelationNetwork& Network() { return m_Network; }
    RelationList* GetRelationList(unsigned type) { return m_Network.GetRelationList(type); }
    CSketch& m_Sketch;
    // The sketch's objects.
    SketchObjectList& m_ObjectList;
    CQuerySettings& m_Query;
    IQuerySessionHost& m_Host;
    CRelationNetwork& m_Network;

    std::list<CDBRecord> m_DBRecords;
    std::list<std::string> m_ReadRecordNames;
    SketchObjectList m_DBObjectList;
    std::list<std::string> m_DBAttachments;
    std::optional<QueryRun> m_LastQueryRun;
    CQuerySketch* m_pQuerySketch = nullptr;
    int m_AssocPasses = 2;
};
