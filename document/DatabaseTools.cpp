#include "document/DatabaseTools.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "database/RecordFiles.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchRecovery.h"
#include "platform/EndRequest.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Random.h"

namespace {

constexpr const char* ReadErrorText = "Error reading File:";
constexpr const char* NoFilesText = "No files in the database directory (";
// The temporary files of Reprocess Datasets ("db00003.dmp.reprocess-...").
constexpr const char* ReprocessTempKind = "reprocess";

// Writes the worker's sketch as the record at path: first into a new file
// of the same folder, under a name no listing of record files takes, then
// moved over the record once it is whole on disk. False with the reason
// when it did not get there; the record is then as it was.
bool ReplaceRecord(CPendrixDoc& worker, const std::string& path, std::string& reason) {
    std::string temp;
    const int fd = Files::CreateTempFile(path, ReprocessTempKind, temp);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
    std::FILE* f = fdopen(fd, "w+");
    if (!f) {
        reason = std::strerror(errno);
        close(fd);
        std::remove(temp.c_str());
        return false;
    }
    CPendrixApp& app = GetPendrixApp();
    errno = 0;
    bool ok = worker.SaveDumpFile(f) == 1;
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    int code = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!code) code = errno;
    if (app.m_DumpFile.Get() == f) app.m_DumpFile.Release();
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        std::remove(temp.c_str());
        reason = std::strerror(code ? code : EIO);
    }
    return ok;
}

} // namespace

namespace DatabaseTools {

// ---- Reprocess Datasets ----

bool ReprocessRecord(CPendrixDoc& worker, const std::string& dir, const std::string& name, int i, int n) {
    const std::string path = dir + name;
    std::FILE* f = Files::OpenRegularFile(path, true);
    if (!f) {
        ShowMessage(ReadErrorText + name);
        return false;
    }
    worker.m_StatusSuffix =
        "   Processing: " + name + "  (" + std::to_string(i + 1) + "/" + std::to_string(n) + ")";
    // The reader closes the stream. A record that does not read whole, or
    // reads as no object at all, is not written back: it would come out
    // shorter than it was.
    bool ok = worker.ReadDumpFile(f, 1) == 1 && worker.Sketch().GetObjectCount() > 0;
    if (!ok) {
        ShowMessage(ReadErrorText + name);
    } else {
        if (i == 0) {
            if (IDocumentViews* v = worker.GetActiveView()) {
                v->AllChanged();
                v->ShowChangesNow();
            }
        }
        std::string reason;
        ok = ReplaceRecord(worker, path, reason);
        if (!ok)
            ShowMessage("Error writing File:" + name + "\n" + reason + "\nThe record was left as it was.");
    }
    worker.ClearSketch();
    worker.InitDocument();
    // The file holds the user's values of the two settings the run holds
    // off; they stay off through the reading.
    CPendrixSettings& settings = GetPendrixApp().Settings();
    const int showAttachments = settings.SK_ShowAttachmentChk, saveOnExit = settings.m_SaveOnExit;
    GetPendrixApp().ReadIniFile(&worker.m_Query);
    settings.SK_ShowAttachmentChk = showAttachments;
    settings.m_SaveOnExit = saveOnExit;
    worker.m_StatusSuffix.clear();
    return ok;
}

ReprocessOutcome ReprocessFolder(CPendrixDoc& worker, const std::string& folder) {
    ReprocessOutcome outcome;
    const std::vector<std::string> names = Files::ListDumpFiles(folder);
    outcome.listed = static_cast<int>(names.size());
    if (names.empty()) {
        ShowMessage(NoFilesText + folder + ")");
        return outcome;
    }
    const std::string dir = Files::WithTrailingSeparator(Files::NormalizeStoredPath(folder));
    // No record could be written back into a folder that takes no new file.
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        ShowMessage("The database directory (" + folder + ") cannot be written:\nno record was reprocessed.");
        return outcome;
    }
    // What a reprocessing that was killed left behind.
    Files::RemoveStaleTempFiles(dir, ReprocessTempKind);
    const int n = outcome.listed;
    // The record in the worker is on disk already: an end meanwhile keeps
    // nothing of it as an unsaved sketch, and the records not reached yet
    // stay as they are.
    const SketchRecovery::NotKept record(worker);
    for (int i = 0; i < n && !EndRequest::Requested(); ++i)
        if (ReprocessRecord(worker, dir, names[i], i, n)) ++outcome.rewritten;
    return outcome;
}

void ReprocessDatasets(IDatabaseToolsHost& host) {
    CPendrixApp& app = GetPendrixApp();
    const int showAttachments = app.Settings().SK_ShowAttachmentChk;
    const int saveOnExit = app.Settings().m_SaveOnExit;
    // The two are off while the command runs, and as they were on every way
    // out. The file never holds them forced off, so that a run cut short
    // (the program killed) leaves the user's values there; once it was
    // written, it is written again on the way out.
    CQuerySettings written;
    bool fileWritten = false;
    auto restore = [&] {
        app.Settings().SK_ShowAttachmentChk = showAttachments;
        app.Settings().m_SaveOnExit = saveOnExit;
    };
    auto hold = [&] {
        app.Settings().SK_ShowAttachmentChk = 0;
        app.Settings().m_SaveOnExit = 0;
    };
    auto finish = [&](const CQuerySettings* query) {
        restore();
        if (fileWritten && query) app.WriteIniFile(query);
    };
    hold();

    CPendrixDoc* doc = host.CurrentDocument();
    if (!doc) {
        ShowMessage("Invalid Document Pointer");
        finish(nullptr);
        return;
    }
    FolderChoice chooser;
    chooser.m_Base = doc->m_Query.m_BaseFolder;
    chooser.m_Name = doc->m_Query.m_DBFolder;
    chooser.m_Path = doc->GetDBFolderPath();
    chooser.m_AppFolder = app.m_AppFolder;
    IDocumentViews* views = doc->GetActiveView();
    if (!views || !views->RunDirSelectionDialog(chooser)) {
        finish(nullptr);
        return;
    }
    doc->m_Query.m_DBFolder = Files::WithTrailingSeparator(chooser.m_Name);
    doc->m_Query.m_BaseFolder = chooser.m_Base;
    restore();
    app.WriteIniFile(&doc->m_Query);
    hold();
    written = doc->m_Query;
    fileWritten = true;

    std::string reopen;
    const std::vector<CPendrixDoc*> open = host.OpenDocuments();
    if (!open.empty()) {
        const MsgAnswer a = ShowMessage(
            "In order to process the database all open documents will be closed (and saved)!\nDo you want to "
            "proceed?\n(The current document will be re-opened after processing the database)",
            MsgButtons::YesNo);
        if (a != MsgAnswer::Yes) {
            finish(&written);
            return;
        }
        for (CPendrixDoc* d : open) {
            if (d->Sketch().GetObjectCount() == 0) continue;
            // A sketch whose save was cancelled stays open, and nothing
            // more is done: closing it would lose it.
            if (!host.SaveDocument(*d)) {
                finish(&written);
                return;
            }
            reopen = d->GetDumpFilePath();
            host.CloseDocument(*d);
        }
    }

    CPendrixDoc* worker = host.CreateDocument();
    // Its constructor read the user's values from the file.
    hold();
    if (!worker) {
        finish(&written);
        return;
    }
    {
        Files::ScopedWorkingDirectory keep;
        const std::string folder = worker->GetDBFolderPath();
        if (!Files::SetWorkingDirectory(folder)) {
            if (ShowMessage("The current Database directory is invalid\nDo you want to change it",
                            MsgButtons::YesNo) == MsgAnswer::Yes &&
                worker->OnEditConfiguration() == 1)
                written = worker->m_Query;
            finish(&written);
            return;
        }
        // Ended meanwhile: the program closes every window.
        if (ReprocessFolder(*worker, folder).listed == 0 || EndRequest::Requested()) {
            finish(&written);
            return;
        }
    }

    host.CloseAllDocuments();
    CPendrixDoc* fresh = host.CreateDocument();
    app.Settings().SK_ShowAttachmentChk = showAttachments;
    app.Settings().m_SaveOnExit = saveOnExit;
    if (fresh) app.WriteIniFile(&fresh->m_Query);
    if (fresh && !reopen.empty()) {
        if (std::FILE* f = std::fopen(reopen.c_str(), "r")) fresh->ReadDumpFile(f, 1);
    }
}

// ---- Analyze Datasets ----

namespace {

struct RecordCounts {
    int regions = 0, lines = 0, points = 0;
    int objects = 0;
    int pairs = 0;
    int neighbourEntries = 0;
    int elements = 0;
};

double Square(double v) {
    return v * v;
}

} // namespace

bool AnalyzeFolder(CPendrixDoc& doc, const std::string& folder, CDBAnalysisValues& values) {
    values = CDBAnalysisValues();
    if (!Files::FolderExists(folder)) {
        ShowMessage("The database directory (" + folder + ") cannot be opened");
        return false;
    }
    const std::vector<std::string> names = Files::ListDumpFiles(folder);
    if (names.empty()) {
        ShowMessage(NoFilesText + folder + ")");
        return false;
    }
    const std::string dir = Files::WithTrailingSeparator(Files::NormalizeStoredPath(folder));
    const int n = static_cast<int>(names.size());
    const bool bar = doc.CreateProgressBar(2 * n, 1);

    // First pass: the sums. Every record read is kept for the second pass.
    std::vector<RecordCounts> read;
    RecordCounts sum;
    for (const std::string& name : names) {
        doc.StepProgressBar();
        // Reading needs no write permission: a record only the owner may
        // change is still counted.
        std::FILE* f = RecordFiles::OpenRecordFile(dir + name);
        if (!f) {
            ShowMessage(ReadErrorText + name);
            continue;
        }
        RecordCounts c;
        std::string annotation;
        const int header = doc.Session().ReadDBHeader(f, &c.regions, &c.lines, &c.points, nullptr, annotation);
        CDBRecord record;
        const int described = doc.Session().ReadDBRecordInto(f, name, record);
        // A sketch of fewer than two line and region objects has no
        // relation table and is passed over without a word, as the
        // database read does; any other record that does not read is said.
        if (described <= 0 && (!header || c.regions + c.lines >= 2)) ShowMessage(ReadErrorText + name);
        if (described > 0) {
            c.objects = c.regions + c.lines + c.points;
            c.pairs = c.objects * (c.objects - 1) / 2;
            for (const CObjDescription& d : record.m_ObjDescriptions.Items()) {
                c.neighbourEntries += static_cast<int>(d.VRNeighbors.size());
                c.elements += d.Cnt;
            }
            sum.regions += c.regions;
            sum.lines += c.lines;
            sum.points += c.points;
            sum.objects += c.objects;
            sum.pairs += c.pairs;
            sum.neighbourEntries += c.neighbourEntries;
            sum.elements += c.elements;
            read.push_back(c);
        }
        std::fclose(f);
    }

    // The means divide by every listed file, read or not.
    const double files = n;
    const int voronoi = sum.neighbourEntries / 2;
    const double meanObjects = sum.objects / files;
    const double meanRegions = sum.regions / files;
    const double meanLines = sum.lines / files;
    const double meanPoints = sum.points / files;
    const double meanPairs = sum.pairs / files;
    const double meanVoronoi = voronoi / files;
    const double meanNeighbours = 2.0 * voronoi / sum.objects;
    const double meanElements = static_cast<double>(sum.elements) / sum.objects;

    // Second pass: the squared deviations of the records read.
    double dObjects = 0, dRegions = 0, dLines = 0, dPoints = 0, dPairs = 0, dVoronoi = 0, dNeighbours = 0,
           dElements = 0;
    for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
        doc.StepProgressBar();
        if (k >= read.size()) continue;
        const RecordCounts& c = read[k];
        const int recordVoronoi = c.neighbourEntries / 2;
        dObjects += Square(c.objects - meanObjects);
        dRegions += Square(c.regions - meanRegions);
        dLines += Square(c.lines - meanLines);
        dPoints += Square(c.points - meanPoints);
        dPairs += Square(c.pairs - meanPairs);
        dVoronoi += Square(recordVoronoi - meanVoronoi);
        dNeighbours += Square(2.0 * recordVoronoi / c.objects - meanNeighbours);
        dElements += Square(static_cast<double>(c.elements) / c.objects - meanElements);
    }
    if (bar) doc.DestroyProgressBar();

    values.objectTotal = sum.objects;
    values.sketchCount = n;
    values.binaryTotal = sum.pairs;
    values.voronoiTotal = voronoi;
    values.regionTotal = sum.regions;
    values.lineTotal = sum.lines;
    values.pointTotal = sum.points;
    if (n > 1) {
        const auto deviation = [n](double squares) { return std::sqrt(squares / (n - 1)); };
        values.averageParts = meanElements;
        values.averageNeighbours = meanNeighbours;
        values.objectsDeviation = deviation(dObjects);
        values.regionsDeviation = deviation(dRegions);
        values.linesDeviation = deviation(dLines);
        values.pointsDeviation = deviation(dPoints);
        values.binaryDeviation = deviation(dPairs);
        values.voronoiDeviation = deviation(dVoronoi);
        values.neighboursDeviation = deviation(dNeighbours);
        values.partsDeviation = deviation(dElements);
    }
    return true;
}

void AnalyzeDatasets(IDatabaseToolsHost& host) {
    const std::vector<CPendrixDoc*> open = host.OpenDocuments();
    if (open.empty()) return;
    CPendrixDoc& doc = *open.front();
    IDocumentViews* views = doc.GetActiveView();
    if (!views) return;
    Files::ScopedWorkingDirectory keep;
    FolderChoice chooser;
    chooser.m_Base = Files::GetWorkingDirectory();
    chooser.m_Name = "database";
    chooser.m_AppFolder = GetPendrixApp().m_AppFolder;
    if (Files::FolderExists(chooser.m_Base + "database")) {
        chooser.m_Path = chooser.m_Base + "database";
    } else {
        chooser.m_Path = chooser.m_Base;
        chooser.m_Name.clear();
    }
    if (!views->RunDirSelectionDialog(chooser) || chooser.m_Path.empty()) return;
    CDBAnalysisValues values;
    if (AnalyzeFolder(doc, chooser.m_Path, values)) views->ShowDatabaseAnalysis(values);
}

// ---- Create Random Datasets ----

void DrawRandomOffsets(const RandomDatasetsChoice& s, CRand15Sequence& random, RandomDraw& draw) {
    auto spread = [&random](double d) {
        const double r = static_cast<double>(random.Next()) / RAND15_MAX;
        return r * (2 * d + 1) - d;
    };
    if (s.m_DeltaX > 0) draw.dx = spread(s.m_DeltaX);
    if (s.m_DeltaY > 0) draw.dy = spread(s.m_DeltaY);
    if (s.m_ObjectRotation > 0) draw.objectRotation = spread(s.m_ObjectRotation);
    if (s.m_SketchRotation > 0) draw.sketchRotation = spread(s.m_SketchRotation);
    if (s.m_ObjectScale > 0) draw.scale = std::clamp(spread(s.m_ObjectScale) * 0.01 + 1, 0.1, 10.0);
}

void GenerateRandomDatasets(CPendrixDoc& doc, const RandomDatasetsChoice& s, uint32_t seed) {
    const int confirm = doc.m_ConfirmStore;
    // The folders and the rest of the query settings are the user's: they
    // are changed for this run only and come back whole afterwards, so that
    // the status bar, the next store and the configuration file written
    // when the window closes all keep the folder the user chose.
    const CQuerySettings query = doc.m_Query;
    doc.m_ConfirmStore = 0;
    doc.m_Query.m_BaseFolder = Files::WithTrailingSeparator(s.m_MainFolder);
    doc.m_Query.m_DBFolder = Files::WithTrailingSeparator(s.m_Name);

    IDocumentViews* view = doc.GetActiveView();
    auto formal = [&doc] { return doc.IsFormalViewActive(); };
    if (doc.CountProcessedObjects() < doc.CountNonTextObjects()) doc.OnUpdateAllObjects();

    // The strokes are thinned once, when an object is first simplified:
    // thinning them again for every record would change every copy even
    // where nothing is to vary.
    std::set<const CSObject*> simplified;
    for (const auto& o : doc.Sketch().Objects())
        if (o->m_Simplified) simplified.insert(o.get());

    // The analysis restarts the shared sequence from the clock now and then
    // (jittered polygons), which must not change the variations drawn here.
    CRand15Sequence random(seed);
    RandomDraw draw;
    const int count = s.m_RecordCount;
    for (int k = 1; k <= count; ++k) {
        doc.m_StatusSuffix = "  (" + std::to_string(k) + "/" + std::to_string(count) + ")";
        for (const auto& owned : doc.Sketch().Objects()) {
            CSObject* o = owned.get();
            // A label stays a label in every record: it is moved, turned and
            // scaled with the rest and linked again, never read as a line.
            const int type = o->m_Type == ObjText ? ObjText : ObjUnclassified;
            o->UpdateGeometry();
            if (!formal()) doc.TellObjectChanged(o, true);
            DrawRandomOffsets(s, random, draw);
            o->m_Type = type;
            o->MoveBy(CPoint(static_cast<int32_t>(draw.dx), static_cast<int32_t>(draw.dy)), &doc.Sketch(),
                      doc.GetActiveView(), s.m_CurrentWindow);
            o->ResetAnalysis(type);
            o->UpdateGeometry();
            o->RotateAboutCenter(draw.objectRotation);
            o->ResetAnalysis(type);
            o->UpdateGeometry();
            if (draw.scale != 0.0)
                o->Scale(draw.scale, &doc.Sketch(), doc.GetActiveView(), s.m_CurrentWindow);
            o->ResetAnalysis(type);
            o->m_TMBR.Area = 0.0;
            o->UpdateGeometry();
            if (!s.m_AnimateOnly) {
                o->m_NeedsAssessment = 0;
                if (simplified.count(o)) o->m_Simplified = 1;
                doc.AssessObject(o, type);
                if (o->m_Simplified) simplified.insert(o);
                o->FindTMBRs();
            }
            if (!formal()) {
                doc.TellObjectChanged(o, true);
                doc.ShowChangesNow();
            }
        }
        doc.RotateSketch(draw.sketchRotation);
        doc.ResetRepresentation();
        if (view) {
            view->AllChanged();
            view->ShowChangesNow();
        }
        if (!s.m_AnimateOnly) {
            doc.StoreSketchInDB(0);
            if (k < count) {
                doc.SetStatusLights(LightGreen, LightRed, LightRed);
                doc.ResetAllObjects();
                doc.SketchChanged();
            }
        }
    }
    doc.m_StatusSuffix.clear();
    doc.m_ConfirmStore = confirm;
    doc.m_Query = query;
    doc.ClearSketch();
    // Clearing the sketch sets the query settings to their defaults.
    doc.m_Query = query;
    doc.m_ConfirmStore = confirm;
    // The lights of the emptied sketch.
    doc.RefreshStatusLights();
    // The window shows the emptied sketch, and says where the sketch went.
    if (IDocumentViews* v = doc.GetActiveView()) {
        v->AllChanged();
        v->ShowChangesNow();
        v->SetStatusText(s.m_AnimateOnly ? std::string("The sketch was animated and is empty now")
                                         : "The sketch went into the random datasets in " +
                                               Files::WithTrailingSeparator(s.m_MainFolder) + s.m_Name +
                                               " and is empty now");
    }
}

} // namespace DatabaseTools

void CPendrixDoc::OnCreateRandomDatasets() {
    if (m_Sketch.Objects().empty()) return;
    RandomDatasetsChoice settings;
    if (!m_pViews || !m_pViews->RunRandomDBDialog(settings)) return;
    DatabaseTools::GenerateRandomDatasets(*this, settings, static_cast<uint32_t>(std::time(nullptr)));
}
