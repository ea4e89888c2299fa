// The document's query operations, answered by its query session.
#include "database/QuerySession.h"
#include "document/PendrixDoc.h"

// Passes the document's database and query calls on to the session object behind m_pSession, so
// callers can work through the document alone. Arguments go through as they came and results come
// back as the session gave them; nothing is checked, converted or cached on the way, apart from
// the record count. The pointer is used without a test, so the session must exist before any of
// these calls is made. A rule about arguments or call order therefore has to be kept by the
// session or by the caller.
int CPendrixDoc::GetDBRecordCount() const {
    // The container's unsigned size becomes an int, so callers can compare it with signed indices;
    // an empty record list gives 0.
    return static_cast<int>(m_pSession->Records().size());
}

// The counts come back through the pointers and the text through the annotation reference, so the
// caller's own variables are handed over. The stream is not closed at this level.
int CPendrixDoc::ReadDBHeader(std::FILE* stream, int* regions, int* lines, int* points, int* text,
                              std::string& annotation) {
    return m_pSession->ReadDBHeader(stream, regions, lines, points, text, annotation);
}

int CPendrixDoc::ReadDB(const std::string& folder, int* regions, int* lines, int* points) {
    return m_pSession->ReadDB(folder, regions, lines, points);
}

int CPendrixDoc::ReadDBRecordFiles(const std::string& folder, const std::vector<std::string>& names) {
    return m_pSession->ReadDBRecordFiles(folder, names);
}

int CPendrixDoc::ReadDBRecord(std::FILE* stream, const std::string& name, CDBRecord& record, int keepOut) {
    return m_pSession->ReadDBRecord(stream, name, record, keepOut);
}

int CPendrixDoc::AddDBRecordFromFile(std::FILE* stream, const std::string& name) {
    return m_pSession->AddDBRecordFromFile(stream, name);
}

int CPendrixDoc::ReadDBRecordInto(std::FILE* stream, const std::string& name, CDBRecord& record) {
    return m_pSession->ReadDBRecordInto(stream, name, record);
}

void CPendrixDoc::ClearDBRecords() {
    m_pSession->ClearDBRecords();
}

void CPendrixDoc::SelectAllDBRecords(int value) {
    m_pSession->SelectAllDBRecords(value);
}

void CPendrixDoc::SetDBRecordFlags(int selector, int value) {
    m_pSession->SetDBRecordFlags(selector, value);
}

// The session's pointer is returned without a copy or a null test, so a change made through it
// reaches the object the session pointed to.
CDBRecord* CPendrixDoc::FindDBRecord(const std::string& name) {
    return m_pSession->FindDBRecord(name);
}

void CPendrixDoc::UpdateDBObjectList(CDBRecord& record) {
    m_pSession->UpdateDBObjectList(record);
}

int CPendrixDoc::AssociateDBObjects() {
    return m_pSession->AssociateDBObjects();
}

int CPendrixDoc::AssociateRecord(CDBRecord& record) {
    return m_pSession->AssociateRecord(record);
}

int CPendrixDoc::ReAssociateDBObjects() {
    return m_pSession->ReAssociateDBObjects();
}

// Neither this nor GetScale is const, and both take the record by a reference that can be changed,
// so the signatures do not promise a read-only call.
double CPendrixDoc::ComputeScale(CDBRecord& record) {
    return m_pSession->ComputeScale(record);
}

double CPendrixDoc::GetScale(CDBRecord& record) {
    return m_pSession->GetScale(record);
}

void CPendrixDoc::AssignObjects(CDBRecord& record) {
    m_pSession->AssignObjects(record);
}

CSObject* CPendrixDoc::GetBestCandidate() {
    return m_pSession->GetBestCandidate();
}

void CPendrixDoc::AssignCandidate(CDBRecord& record, CSObject* object) {
    m_pSession->AssignCandidate(record, object);
}

void CPendrixDoc::RemoveCandidate(const CSObject* chosen, int item) {
    m_pSession->RemoveCandidate(chosen, item);
}

void CPendrixDoc::ClearCandidates() {
    m_pSession->ClearCandidates();
}

void CPendrixDoc::ApplyAssignmentThreshold(CDBRecord& record) {
    m_pSession->ApplyAssignmentThreshold(record);
}

CSObject* CPendrixDoc::FindObjectByNumber(int number) {
    return m_pSession->FindObjectByNumber(number);
}

CObjDescription* CPendrixDoc::GetObjDescrPtr(int number) {
    return m_pSession->GetObjDescrPtr(number);
}

void CPendrixDoc::ComputeGeometrySimilarity(CDBRecord& record) {
    m_pSession->ComputeGeometrySimilarity(record);
}

void CPendrixDoc::MarkMatchedObjects(CDBRecord& record) {
    m_pSession->MarkMatchedObjects(record);
}

void CPendrixDoc::ComputeTopoSimilarity(CDBRecord& record) {
    m_pSession->ComputeTopoSimilarity(record);
}

void CPendrixDoc::ComputeMetrSimilarity(CDBRecord& record) {
    m_pSession->ComputeMetrSimilarity(record);
}

void CPendrixDoc::ComputeDireSimilarity(CDBRecord& record) {
    m_pSession->ComputeDireSimilarity(record);
}

void CPendrixDoc::ComputeCompleteness(CDBRecord& record) {
    m_pSession->ComputeCompleteness(record);
}

void CPendrixDoc::ComputeTotalSimilarity(CDBRecord& record) {
    m_pSession->ComputeTotalSimilarity(record);
}

// The value of full is not reduced to 0 or 1 here; the session sees the exact int.
int CPendrixDoc::ComputeSimilarities(int full) {
    return m_pSession->ComputeSimilarities(full);
}

// Takes no record, unlike ComputeDireSimilarity, whose name differs only in its ending; it also
// returns nothing, whereas ComputeSimilarities hands back an int.
void CPendrixDoc::ComputeDireSimilarities() {
    m_pSession->ComputeDireSimilarities();
}

void CPendrixDoc::SortDBRecords() {
    m_pSession->SortDBRecords();
}

void CPendrixDoc::ResetWeights() {
    m_pSession->ResetWeights();
}

void CPendrixDoc::ResetAllWeights() {
    m_pSession->ResetAllWeights();
}
