// The records of a database folder: reading the record files into the
// session's record list, finding and flagging records, and one record's
// descriptions onto the stored objects shown (CSObject::SetFromDBObject).
#include "database/QuerySession.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "database/RecordFiles.h"
#include "platform/EndRequest.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/TextScan.h"
#include "relations/DescriptionTables.h"
#include "relations/RelationNetwork.h"

namespace {

// Both description tables from the reader's position into record, named
// name: the number of object descriptions, 0 when the tables do not read
// (the record's lists are then empty).
int ReadRecordTables(CLineReader& reader, const std::string& name, CDBRecord& record) {
    record.m_ObjDescriptions.clear();
    record.m_RelDescriptions.clear();
    record.m_FileName = name;
    RecordDescriptions read;
    if (!ReadDescriptionTables(reader, read)) return 0;
    record.m_ObjDescriptions = std::move(read.Objects);
    record.m_RelDescriptions = std::move(read.Relations);
    return static_cast<int>(record.m_ObjDescriptions.size());
}

// The entries with a record's name that are no file, as records left out.
std::vector<RecordFiles::SkippedRecord> Skipped(const std::vector<Files::NotAFile>& notFiles) {
    std::vector<RecordFiles::SkippedRecord> skipped;
    for (const Files::NotAFile& e : notFiles)
        skipped.push_back({e.Name, e.Reason});
    return skipped;
}

} // namespace

int CQuerySession::ReadDBHeader(std::FILE* stream, int* regions, int* lines, int* points, int* text,
                                std::string& annotation) {
    RecordFiles::RecordHeader header;
    int whole = 0;
    if (!stream) {
        ShowMessage("Error in CPendrixDoc::ReadDBHeader()");
    } else {
        CLineReader reader(stream);
        whole = RecordFiles::ReadRecordHeader(reader, header);
    }
    if (regions) *regions = header.Regions;
    if (lines) *lines = header.Lines;
    if (points) *points = header.Points;
    if (text) *text = header.Texts;
    annotation = header.Annotation;
    return whole;
}

int CQuerySession::ReadDBRecord(std::FILE* stream, const std::string& name, CDBRecord& record, int keepOut) {
    if (!stream) return 0;
    CLineReader reader(stream);
    const int count = ReadRecordTables(reader, name, record);
    // A record without object descriptions is not read, so it never stands
    // in the list without a name beside it.
    if (keepOut == 0 && count > 0) m_DBRecords.push_back(record);
    return count;
}

int CQuerySession::AddDBRecordFromFile(std::FILE* stream, const std::string& name) {
    if (!stream) return 0;
    CLineReader reader(stream);
    return AddDBRecordFromFile(reader, name);
}

int CQuerySession::AddDBRecordFromFile(CLineReader& reader, const std::string& name) {
    // Read in place: the same as reading into a working record and
    // appending a copy, without the copy.
    const int count = ReadRecordTables(reader, name, m_DBRecords.emplace_back());
    if (count <= 0) m_DBRecords.pop_back();
    return count;
}

int CQuerySession::ReadDBRecordInto(std::FILE* stream, const std::string& name, CDBRecord& record) {
    return ReadDBRecord(stream, name, record, 1);
}

int CQuerySession::ReadDB(const std::string& folder, int* /*regions*/, int* /*lines*/, int* /*points*/) {
    if (folder.empty()) return 0;
    if (!Files::FolderExists(folder)) {
        ShowMessage("Error in CPendrixDoc::ReadDB()\nThe specified database is invalid");
        return 0;
    }
    const Files::DumpListing listing = Files::ListDumpEntries(folder);
    const std::vector<std::string>& names = listing.Files;
    const std::vector<Files::NotAFile>& notFiles = listing.NotFiles;
    if (names.empty()) {
        ShowMessage("No files in the database directory (" + folder + ")");
        if (!notFiles.empty()) ShowMessage(RecordFiles::SkippedRecordsMessage(folder, Skipped(notFiles)));
        return 0;
    }
    return ReadDBRecordFiles(folder, names, notFiles);
}

int CQuerySession::ReadDBRecordFiles(const std::string& folder, const std::vector<std::string>& names,
                                     const std::vector<Files::NotAFile>& notFiles) {
    const bool progress = m_Host.IsViewsProgressBarShown();
    if (progress)
        m_Host.SetViewsProgressRange(static_cast<int>(GetRelationList(ListActive)->size()) +
                                4 * static_cast<int>(names.size()) + 5);
    ClearDBRecords();
    const std::string dir = Files::WithTrailingSeparator(Files::NormalizeStoredPath(folder));
    std::vector<RecordFiles::SkippedRecord> skipped;
    // One buffer for every file: a record is read whole and then from
    // memory, a file too large for that as a stream through the buffer.
    std::vector<char> buffer(size_t{1} << 16);
    int read = 0;
    for (const std::string& name : names) {
        // The program is ending: nothing is left to read for.
        if (EndRequest::Requested()) break;
        if (progress) m_Host.StepViewsProgressBar();
        std::string_view text;
        const RecordFiles::WholeRead whole = RecordFiles::ReadWholeRecordFile(dir + name, buffer, text);
        std::FILE* f = nullptr;
        if (whole == RecordFiles::WholeRead::Stream) {
            f = RecordFiles::OpenRecordFile(dir + name);
            if (f) std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
        }
        if (whole == RecordFiles::WholeRead::CannotOpen || (whole == RecordFiles::WholeRead::Stream && !f)) {
            skipped.push_back({name, "it cannot be opened"});
            continue;
        }
        // The header and then the tables, from the one reader: the stream's
        // lines or the same lines in memory.
        std::optional<CLineReader> fromFile;
        std::optional<CLineReader> fromText;
        CLineReader& reader = f ? fromFile.emplace(f) : fromText.emplace(text);
        RecordFiles::RecordHeader header;
        if (!RecordFiles::ReadRecordHeader(reader, header)) {
            skipped.push_back({name, "its header is damaged or cut short"});
        } else if (AddDBRecordFromFile(reader, name) > 0) {
            CDBRecord& record = m_DBRecords.back();
            record.m_Regions = header.Regions;
            record.m_Lines = header.Lines;
            record.m_Points = header.Points;
            record.m_TextObjects = header.Texts;
            record.m_Annotation = std::move(header.Annotation);
            m_ReadRecordNames.push_back(name);
            ++read;
        } else {
            // A sketch of fewer than two line and region objects has no
            // relation table and is passed over as it always was; any other
            // record without its tables is damaged.
            if (header.Regions + header.Lines >= 2)
                skipped.push_back({name, "its description tables are damaged or cut short"});
        }
        if (f) std::fclose(f);
    }
    // Entries with a record's name that are no file are named among them,
    // in the order of the names.
    std::vector<RecordFiles::SkippedRecord> others = Skipped(notFiles);
    if (!others.empty()) {
        skipped.insert(skipped.end(), others.begin(), others.end());
        std::stable_sort(skipped.begin(), skipped.end(),
                         [](const RecordFiles::SkippedRecord& a, const RecordFiles::SkippedRecord& b) {
                             return a.Name < b.Name;
                         });
    }
    if (!skipped.empty()) ShowMessage(RecordFiles::SkippedRecordsMessage(folder, skipped));
    return read;
}

void CQuerySession::ClearDBRecords() {
    m_DBRecords.clear();
    m_ReadRecordNames.clear();
}

void CQuerySession::SelectAllDBRecords(int value) {
    SetDBRecordFlags(0, value);
}

void CQuerySession::SetDBRecordFlags(int selector, int value) {
    for (CDBRecord& r : m_DBRecords) {
        if (selector == 0)
            r.m_Selected = value;
        else if (selector == 1)
            r.m_CompletenessOnly = value;
    }
}

CDBRecord* CQuerySession::FindDBRecord(const std::string& name) {
    if (name.empty()) return nullptr;
    for (CDBRecord& r : m_DBRecords)
        if (r.m_FileName == name) return &r;
    for (CDBRecord& r : m_DBRecords)
        if (r.GetDisplayName() == name) return &r;
    return nullptr;
}

void CSObject::SetFromDBObject(const CObjDescription* description) {
    if (!description) return;
    m_ID = description->ID;
    m_Type = description->Type;
    m_Weight = description->Weight;
    m_MatchValue = description->ObjSim;
}

void CQuerySession::UpdateDBObjectList(CDBRecord& record) {
    if (m_DBObjectList.empty()) {
        ShowMessage("Error in CPendrixDoc::UpdateDBObjectList()!\nNo DB Objects in DB Record List");
        return;
    }
    if (m_DBObjectList.size() != record.m_ObjDescriptions.size()) {
        ShowMessage(
            "Error in CPendrixDoc::UpdateDBObjectList()!\nNumbers in DB Obj List and Obj Description do "
            "not match!");
        return;
    }
    auto d = record.m_ObjDescriptions.Items().begin();
    for (const auto& o : m_DBObjectList)
        o->SetFromDBObject(&*d++);
}
