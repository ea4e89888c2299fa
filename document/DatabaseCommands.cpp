// The document's database work: storing the sketch as a record file,
// counting the record files of the database folder, and loading one
// record's objects for display. Reading the records into the query
// session's list is the session's (database/QuerySession.cpp).
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "database/QuerySession.h"
#include "database/RecordFiles.h"
#include "document/DumpFile.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "relations/RelationNetwork.h"

namespace {

constexpr const char* StoringText = "Storing the sketch in the database (";
constexpr const char* AssessingText = "Assessing and Updating Objects - Please be patient!";

int CountTextObjects(const SketchObjectList& objects) {
    int n = 0;
    for (const auto& o : objects)
        if (o->m_Type == ObjText) ++n;
    return n;
}

} // namespace

std::string CPendrixDoc::GetDBFolderPath() const {
    return RecordFiles::JoinFolder(m_Query.m_BaseFolder, m_Query.m_DBFolder);
}

bool CPendrixDoc::ObjectsAndRelationsCurrent() const {
    const int n = m_Sketch.GetObjectCount() - CountTextObjects(m_Sketch.Objects());
    const int a = CountProcessedObjects();
    return n >= 2 && a == n && !Network().AllRelations().empty();
}

// ---- counting ----

int CPendrixDoc::AssessObjects() {
    m_RegionCount = m_LineCount = m_PointCount = 0;
    if (m_Sketch.Objects().empty()) return 0;
    if (!m_ObjectsProcessed) {
        if (m_pViews) m_pViews->SetStatusText(AssessingText);
        bool ownBar = false;
        if (m_pViews && !m_pViews->IsProgressBarShown())
            ownBar = CreateProgressBar(2 * (m_Sketch.GetObjectCount() - CountTextObjects(m_Sketch.Objects())), 1);
        FinishPendingAction();
        OnUpdateAllObjects();
        if (m_pViews) m_pViews->SetStatusText("");
        if (ownBar) DestroyProgressBar();
        RefreshStatusLights();
    }
    for (const auto& o : m_Sketch.Objects()) {
        switch (o->m_Type) {
        case ObjRegion:
            ++m_RegionCount;
            break;
        case ObjLine:
            ++m_LineCount;
            break;
        case ObjPoint:
            ++m_PointCount;
            break;
        default:
            break;
        }
    }
    return m_Sketch.GetObjectCount();
}

// ---- storing ----

int CPendrixDoc::StoreSketchInDB(int showStatus) {
    if (m_Sketch.GetObjectCount() - CountTextObjects(m_Sketch.Objects()) <= 0) return 0;
    FinishPendingAction();
    if (m_pViews) {
        m_pViews->SetStatusPaneWidth(m_ProgressPaneWidth);
        if (showStatus) m_pViews->SetStatusText(StoringText + m_Query.m_BaseFolder + ")");
    }
    if (m_Query.m_BaseFolder.empty()) {
        // The application folder is the only sound place left; it is made
        // when it has gone since the start.
        if (!m_AppFolder.empty() && !Files::FolderExists(m_AppFolder) && !Files::CreateFolder(m_AppFolder))
            ShowMessage("Error creating the database directory\nUsing current working directory!");
        m_Query.m_BaseFolder = m_AppFolder;
    }
    if (ObjectsAndRelationsCurrent() && m_pViews && !m_pViews->IsProgressBarShown()) {
        if (CreateProgressBar(100, 1)) {
            for (int i = 0; i < 100; ++i)
                m_pViews->StepProgressBar();
            DestroyProgressBar();
        }
    }
    // The sketch is processed before anything goes to disk; the record is
    // written under a temporary name and takes its number only when it is
    // complete (RecordFiles::CommitRecordFile), so a store that is killed
    // or fails leaves no record, a damaged one least of all.
    ReadyForSave();
    RecordFiles::NewRecord record =
        RecordFiles::BeginRecordFile(GetDBFolderPath(), m_RecordPrefix, m_RecordExtension);

    bool stored = false;
    if (!record.File) {
        // No file to write: the header writer's complaint, with the folder
        // and the system's reason, and nothing is stored.
        ShowMessage(std::string(DumpFile::NoStreamMessage) + "\n\n" + GetDBFolderPath() + "\n" +
                    std::strerror(record.Error ? record.Error : EIO));
    } else {
        stored = WriteDumpFile(record.File, record.Name) == 1;
        const std::string path = record.Path;
        int code = stored ? 0 : (errno ? errno : EIO);
        if (stored) {
            stored = RecordFiles::CommitRecordFile(record, DumpFile::HeaderNameOffset);
            code = record.Error;
        } else {
            RecordFiles::AbandonRecordFile(record);
        }
        if (!stored)
            ShowMessage("Error in CPendrixDoc::StoreSketchInDB()\nThe sketch could not be stored in\n" + path +
                        "\n" + std::strerror(code ? code : EIO));
    }
    if (m_pViews) m_pViews->SetStatusText("");
    RefreshStatusLights();

    if (stored && m_ConfirmStore && m_pViews) {
        int check = m_ConfirmStore;
        if (m_pViews->ConfirmStore(check)) m_ConfirmStore = check;
    }
    return 0;
}

// ---- reading ----

int CPendrixDoc::CountDBFiles() {
    if (!GetActiveView()) return 0;
    const std::string folder = GetDBFolderPath();
    if (!Files::FolderExists(folder)) {
        ShowMessage("The current database is invalid");
        return 0;
    }
    return static_cast<int>(Files::ListDumpFiles(folder).size());
}

// ---- one record's objects ----

SketchObjectList& CPendrixDoc::ReadDBObjectList(const std::string& fileName) {
    const std::string folder = GetDBFolderPath();
    if (!Files::FolderExists(folder)) {
        ShowMessage("Error in CPendrixDoc::ReadDBObjectList()\nThe specified database is invalid");
        return Session().DBObjectList();
    }
    std::FILE* f = RecordFiles::OpenRecordFile(folder + fileName);
    if (!f) {
        ShowMessage("Error in CPendrixDoc::ReadDBObjectList()\nCould not open this DB File");
        return Session().DBObjectList();
    }
    std::string annotation;
    Session().ReadDBHeader(f, nullptr, nullptr, nullptr, nullptr, annotation);
    std::rewind(f);
    // The reader closes the stream in every case.
    ReadDump(f, 2, nullptr, folder + fileName);
    if (!Session().DBObjectList().empty()) {
        m_DBFileName = fileName;
        m_DBFileAnnotation = annotation;
    }
    return Session().DBObjectList();
}

void CPendrixDoc::ClearDBObjectList() {
    for (const auto& o : Session().DBObjectList())
        ForgetObject(o.get());
    Session().DBObjectList().clear();
    m_DBFileName.clear();
    m_DBFileAnnotation.clear();
}
