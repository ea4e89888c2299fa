// Saving and opening the sketch as a dump file.
#include "document/DumpFile.h"

#include <algorithm>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "database/QuerySession.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "document/SketchRecovery.h"
#include "geometry/TextHelpers.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "platform/TextScan.h"
#include "recognition/TextDetection.h"
#include "relations/DescriptionTables.h"

namespace {

constexpr const char* NotOpenedMessage = "The file could not be opened!\nPlease try again.";
constexpr const char* ColumnHeader = "    X      Y  PenSize   Time    Flag";
constexpr Color ReadStrokeColor = 0xF28769;

std::string Rule60() {
    return std::string(60, '=') + "\n";
}

// Texts of the user's (annotation, names) are written on one line: a line
// break inside one would end it early and break the file's layout.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

bool Write(std::FILE* f, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), f) == text.size();
}

std::string FileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Strokes with fewer than two points are left out of the file: the reader
// cannot rebuild a stroke from them.
bool IsWritable(const CStroke& s) {
    return s.m_PointList.size() >= 2;
}

// The file at path opened for reading (only reading: a sketch the user may
// read but not write opens, and Save asks for a name it can write); null
// with message naming the file and the system's reason otherwise.
std::FILE* OpenToRead(const std::string& path, std::string& message) {
    // Only a regular file is read, and opened without waiting: a pipe would
    // block for good, a device be read without end.
    std::FILE* f = Files::OpenRegularFile(path);
    if (f) return f;
    std::string reason = std::strerror(errno);
    if (errno == EINVAL) {
        std::error_code ec;
        reason = std::filesystem::is_directory(path, ec) ? std::strerror(EISDIR) : "it is not a regular file";
    }
    message = std::string(NotOpenedMessage) + "\n\n" + path + "\n" + reason;
    return nullptr;
}

// What Open says of a file that read with all it holds whole but lacks
// something: its description tables (missing, damaged or cut short), the
// objects after the last whole block of a file cut short, attachments or
// their placement; empty when it lacks nothing.
std::string LackingMessage(const std::string& path, const DumpFileContents& c) {
    std::string lacking;
    for (const std::string* part : {&c.ObjectsLost, &c.DescriptionsLacking, &c.AttachmentsLost})
        if (!part->empty()) lacking += (lacking.empty() ? "" : "; ") + *part;
    if (lacking.empty()) return {};
    std::string text = path.empty() ? "The sketch was read" : "The sketch file\n" + path + "\nwas read";
    text += c.ObjectsLost.empty() ? " with every stroke of its " : " with every stroke of the whole ";
    text += std::to_string(c.Objects.size()) + " object(s), but " + lacking + ".";
    if (!c.DescriptionsLacking.empty() || !c.ObjectsLost.empty())
        text += "\nThe descriptions are made again when the sketch is processed.";
    return text;
}

// A refusal of the reader with the file it refused.
std::string NamingTheFile(const std::string& error, const std::string& path) {
    return path.empty() ? error : error + "\n\n" + path;
}

// Asks for a file to read until one opens or the user cancels (null).
std::FILE* AskFileToRead(IDocumentViews& views, const std::string& initialName, std::string& chosen) {
    for (;;) {
        if (!views.AskDumpFilePath(false, initialName, chosen)) return nullptr;
        std::string message;
        if (std::FILE* f = OpenToRead(chosen, message)) return f;
        ShowMessage(message);
    }
}

} // namespace

const char* const DumpFile::NoStreamMessage = "Error in CPendrixDoc::PutFileHeader)\nThe file ptr is NULL!";

// ---- writing ----

int CPendrixDoc::PutFileHeader(std::FILE* stream, const std::string& name) {
    if (!stream) {
        ShowMessage(DumpFile::NoStreamMessage);
        return 0;
    }
    AssessObjects();
    const std::string& annotation = m_SketchLevelObject.m_Annotation;
    std::string s = Rule60();
    s += "=== Dump File: ";
    s += OneLine(name);
    s += "\n";
    s += Rule60();
    s += NumberText::Format("=== %3d Regions %3d Lines %3d Points %3d Text Objects ======\n", m_RegionCount,
                            m_LineCount, m_PointCount, m_Sketch.CountTextObjects());
    s += Rule60();
    s += "=== ";
    s += annotation.empty() ? NoAnnotationText : OneLine(annotation);
    s += "\n";
    s += Rule60();
    s += "\n";
    s += ColumnHeader;
    s += "\n";
    return Write(stream, s) ? 1 : 0;
}

int CPendrixDoc::PutObject(CSObject* object, std::FILE* stream) {
    if (!object || !stream) {
        ShowMessage(
            "Error in CPendrixDoc::PutObject()\nThere is no Object that can be stored\nor the file ptr is "
            "NULL!");
        return 0;
    }
    int strokes = 0;
    for (const StrokePtr& s : object->m_StrokeList)
        if (IsWritable(*s)) ++strokes;
    if (strokes == 0) return 0;
    std::fseek(stream, 0, SEEK_END);
    const unsigned id = ++m_DumpObjectIdentity;
    std::string b = Rule60();
    b += NumberText::Format("Object ptr: %8x === %4i ==============================\n", id, strokes);
    b += Rule60();
    for (const StrokePtr& s : object->m_StrokeList) {
        if (!IsWritable(*s)) continue;
        const unsigned sid = ++m_DumpStrokeIdentity;
        b += NumberText::Format("Stroke ptr: %8x === %4i ==============================\n", sid,
                                static_cast<int>(s->m_PointList.size()));
        for (const PPoint& p : s->m_PointList)
            b += NumberText::Format("%6i %6i %3i %10.3f %6i\n", p.X, p.Y, p.PenSize, p.Time.GetSeconds(),
                                    p.Flag);
        b += NumberText::Format("Stroke end: %8x =======================================\n", sid);
    }
    b += NumberText::Format("Object end: %8x =======================================\n", id);
    b += Rule60();
    b += "\n";
    if (!Write(stream, b)) return 0;
    std::fflush(stream);
    return 1;
}

int CPendrixDoc::PutAttachments(std::FILE* stream) {
    if (!stream || m_Attachments.empty()) return 0;
    // A placement not worked out yet is completed by loading the image.
    {
        std::string first = m_Attachments.front();
        int type = 0;
        Mapping view;
        const bool incomplete =
            std::find(m_ImagePlacement.begin(), m_ImagePlacement.end(), 0) != m_ImagePlacement.end();
        if (incomplete && GetFileType(first, type) == 1 && m_pViews && m_pViews->GetSketchMapping(view))
            LoadImage(m_Attachments.front());
    }
    // The placement comes from the background image once it is loaded; the
    // file keeps what the document holds.
    int count = 0;
    std::string names;
    // The title counts the names that follow: an empty name has no line.
    for (const std::string& a : m_Attachments) {
        if (a.empty()) continue;
        ++count;
        names += OneLine(a) + "\n";
    }
    const auto& p = m_ImagePlacement;
    const std::string titleEnd = std::string(" ") + std::string(33, '=');
    std::string s = "\n";
    s += Rule60();
    s += NumberText::Format("%s%5d%s\n", "= Sketch Attachments ", count, titleEnd.c_str());
    s += Rule60();
    s += "=    Width   Height   OrgXLP   OrgYLP  WidthLP HeightLP ====\n";
    s += NumberText::Format("=%9d%9d%9d%9d%9d%9d\n", p[2], p[3], p[0], p[1], p[4], std::abs(p[5]));
    s += Rule60();
    s += names;
    return Write(stream, s) ? 1 : 0;
}

int CPendrixDoc::OnPutAllObjects(std::FILE* stream) {
    if (!stream || m_Sketch.Objects().empty()) {
        ShowMessage("Error in OnPutAllObjects()!\nNo Objects of file ptr == NULL");
        return 0;
    }
    // The rows are made first: the title promises exactly the rows that
    // follow, and an object whose description is not whole has none.
    std::string rows;
    int count = 0;
    for (const auto& o : m_Sketch.Objects()) {
        if (o->m_Type != ObjRegion && o->m_Type != ObjLine) continue;
        count += o->AppendObjDescription(rows);
        if (m_pViews) m_pViews->StepProgressBar();
    }
    const bool ok = Write(stream, DescriptionTables::ObjectTableHead(count) + rows + "\n");
    std::fflush(stream);
    return ok ? count : 0;
}

int CPendrixDoc::PutAllRelDescriptions(std::FILE* stream) {
    if (!stream) {
        ShowMessage("Error in PutAllRelDescriptions()!\nFile ptr == NULL");
        return 0;
    }
    if (Network().AllRelations().empty()) return 0;
    auto related = [](const CSObject* o) { return o->m_Type == ObjLine || o->m_Type == ObjRegion; };
    std::string rows;
    int count = 0;
    bool broken = false;
    for (auto p = m_Sketch.Objects().begin(); p != m_Sketch.Objects().end() && !broken; ++p) {
        if (m_pViews) m_pViews->StepProgressBar();
        if (!related(p->get())) continue;
        for (auto q = std::next(p); q != m_Sketch.Objects().end(); ++q) {
            if (!related(q->get())) continue;
            CSBinRelation* relation = Network().FindObjectRelation(p->get(), q->get());
            if (!relation) {
                ShowMessage("Relation Ptr == NULL! (OnPutAllRelations)");
                broken = true;
                break;
            }
            rows += relation->GetRelDescriptionRow();
            ++count;
        }
    }
    const bool ok = Write(stream, DescriptionTables::RelationTableHead(count) + rows);
    std::fflush(stream);
    return ok ? count : 0;
}

bool CPendrixDoc::ReadyForSave() {
    const int n = CountNonTextObjects();
    const int a = CountProcessedObjects();
    const int objectsLight = n <= 0 ? LightGrey : a == n ? LightGreen : a > 0 ? LightYellow : LightRed;
    int relationsLight = LightGrey;
    if (n >= 2)
        relationsLight = Network().AllRelations().empty() ? LightRed : a == n ? LightGreen : LightYellow;
    if (objectsLight != LightGreen) OnUpdateAllObjects();
    if (relationsLight != LightGreen) OnUpdateAllRelations();
    return true;
}

int CPendrixDoc::WriteDumpFile(std::FILE* stream, const std::string& name) {
    ReadyForSave();
    m_DumpObjectIdentity = 0;
    m_DumpStrokeIdentity = 0;
    if (!PutFileHeader(stream, name)) return 0;
    for (const auto& o : m_Sketch.Objects())
        if (o->m_Type != ObjText) PutObject(o.get(), stream);
    OnPutAllObjects(stream);
    PutAllRelDescriptions(stream);
    PutAttachments(stream);
    std::fflush(stream);
    return std::ferror(stream) ? 0 : 1;
}

int CPendrixDoc::SaveDumpFile(std::FILE* stream) {
    if (m_Sketch.Objects().empty()) return 0;
    CPendrixApp& app = GetPendrixApp();
    if (stream) {
        app.m_DumpFile.Borrow(stream);
        const int ok = WriteDumpFile(stream, FileNamePart(GetDumpFilePath()));
        if (ok) SetModifiedFlag(false);
        return ok;
    }
    IDocumentViews* views = GetActiveView();
    if (!Files::FileExists(GetDumpFilePath())) m_DumpPath.clear();
    for (;;) {
        std::string path;
        if (!views || !views->AskDumpFilePath(true, m_DumpPath, path)) return 0;
        std::string error;
        if (SaveDumpFileAs(path, &error)) return 1;
        if (error.empty()) return 0;
        // Only a file that could not be made is asked for again; a write
        // that failed part way has said why.
        if (error.rfind(NotOpenedMessage, 0) != 0) return 0;
    }
}

bool CPendrixDoc::SaveDumpFileAs(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& message, bool show) {
        if (error) *error = message;
        if (show) ShowMessage(message);
        return false;
    };
    // The file that could not be made, and the system's reason.
    auto notOpened = [&](int code) {
        return fail(std::string(NotOpenedMessage) + "\n\n" + path + "\n" + std::strerror(code), true);
    };
    if (m_Sketch.Objects().empty()) return fail("", false);
    if (path.empty()) return fail(NotOpenedMessage, true);
    std::error_code ec;
    if (std::filesystem::is_directory(Files::FollowLinks(path), ec)) return notOpened(EISDIR);
    CPendrixApp& app = GetPendrixApp();
    // The stream is this save's own: a stream another command left in the
    // shared member is closed, not overwritten.
    app.m_DumpFile.Close();
    const std::string previousPath = m_DumpPath;
    m_DumpPath = path;
    // The whole file is made first; it replaces the old one in one step
    // (Files::ReplaceFileContent), so no reader ever sees it half-written.
    // A file written in place has its old content kept in the recovery
    // folder meanwhile, where the next start finds it should this save be
    // killed on the way.
    std::string text;
    const bool ok = MakeDumpFileText(FileNamePart(path), text);
    std::string reason = ok ? std::string() : std::strerror(ENOMEM);
    const std::string keepFolder = SketchRecovery::Folder();
    const Files::ReplaceResult result =
        ok ? Files::ReplaceFileContent(path, text, "saving", reason, &keepFolder) : Files::ReplaceResult::Failed;
    if (result != Files::ReplaceResult::Written) {
        m_DumpPath = previousPath;
        // Only a regular file the user may write is replaced: anything else
        // (a pipe, a device, a file without the right to write it) is
        // refused with the system's reason.
        if (result == Files::ReplaceResult::Refused || result == Files::ReplaceResult::NotMade)
            return fail(std::string(NotOpenedMessage) + "\n\n" + path + "\n" + reason, true);
        return fail("Error in CPendrixDoc::SaveDumpFile()\nThe file could not be written:\n" + path + "\n" + reason,
                    true);
    }
    SetModifiedFlag(false);
    if (error) error->clear();
    return true;
}

bool CPendrixDoc::MakeDumpFileText(const std::string& name, std::string& text) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&buffer, &size);
    bool ok = f && WriteDumpFile(f, name) == 1;
    if (f) ok = std::fclose(f) == 0 && ok;
    text = ok && buffer ? std::string(buffer, size) : std::string();
    std::free(buffer);
    return ok;
}

void CPendrixDoc::OnFileSaveAs() {
    SaveDumpFile(nullptr);
}

// ---- reading ----

CSObject* CPendrixDoc::AddDumpObject(const DumpObject& block, int target, int number) {
    std::unique_ptr<CSObject> object = m_Sketch.NewCurrentObject();
    // Each stroke made, with the file's stroke it was read from.
    std::vector<std::pair<CStroke*, const DumpStroke*>> read;
    for (const DumpStroke& s : block.Strokes) {
        StrokePtr stroke;
        const DumpPoint* first = nullptr;
        std::vector<int> flags;
        for (const DumpPoint& p : s.Points) {
            const CTimeStamp time(p.Seconds);
            if (m_Sketch.LatestTime().GetSeconds() < time.GetSeconds()) m_Sketch.SetLatestTime(time);
            if (p.Flag & PF_REMOVE) continue;
            flags.push_back(p.Flag);
            if (!first) {
                first = &p;
            } else if (!stroke) {
                stroke = Editor().NewStroke(CPoint(first->X, first->Y), CPoint(p.X, p.Y), CTimeStamp(first->Seconds),
                                   time, ReadStrokeColor, first->PenSize, object.get());
            } else {
                stroke->AddPoint(CPoint(p.X, p.Y), p.PenSize, time);
            }
        }
        // Fewer than two points left once the inserted ones are skipped: no
        // stroke to make.
        if (!stroke) continue;
        // The points keep the flags they were saved with.
        auto flag = flags.begin();
        for (auto q = stroke->m_PointList.begin(); q != stroke->m_PointList.end(); ++q)
            stroke->FlagOf(q) = *flag++;
        stroke->UpdateRect();
        object->AddElement(stroke);
        read.emplace_back(stroke.get(), &s);
    }
    if (object->GetStrokeCount() == 0) {
        // Nothing of the block could be drawn: the object is not kept.
        m_Sketch.SetCurrentObject(nullptr);
        return nullptr;
    }
    object->UpdateGeometry();
    // The strokes stand as the analysis left them, thinned: a second
    // thinning would take away points of the drawing that the first kept.
    object->m_Simplified = 1;
    if (target == 2) {
        object->m_ID = number;
        object->m_ObjectNumber = number;
        Session().DBObjectList().push_back(std::move(object));
        return Session().DBObjectList().back().get();
    }
    CSObject* raw = object.get();
    if (GetSettings().AutoDetectText) {
        int textCount = m_Sketch.CountTextObjects();
        TextDetection(&textCount, GetActiveView(), raw);
    }
    if (raw->m_Type == ObjText)
        AssociateText(raw);
    else
        RemoveObjectAffiliates(raw, 0);
    m_Sketch.AddObject(std::move(object));
    // The points the analysis added to the drawing (closing points, ends
    // carried to the line they meet) are kept in the file: the object is
    // shown with them, as it was when it was saved. Everything worked out
    // above saw the drawn points alone, as the object's next assessment
    // does (DropAddedPoints).
    if (raw->m_Type != ObjText) {
        bool added = false;
        for (const auto& [stroke, points] : read)
            added = PutBackAddedPoints(*stroke, *points) || added;
        if (added) {
            raw->UpdateGeometry();
            raw->m_ShowsAddedPoints = true;
        }
    }
    return raw;
}

bool CPendrixDoc::PutBackAddedPoints(CStroke& stroke, const DumpStroke& points) {
    const auto isAdded = [](const DumpPoint& p) { return (p.Flag & PF_REMOVE) != 0; };
    if (std::none_of(points.Points.begin(), points.Points.end(), isAdded)) return false;
    // The drawn points stay as they were made; the added ones come in
    // between them where the file has them.
    PPointList all;
    auto drawn = stroke.m_PointList.begin();
    for (const DumpPoint& p : points.Points) {
        if (isAdded(p))
            all.push_back(MakePPoint(CPoint(p.X, p.Y), CTimeStamp(p.Seconds), p.PenSize, p.Flag));
        else if (drawn != stroke.m_PointList.end())
            all.push_back(*drawn++);
    }
    stroke.SetPoints(std::move(all));
    stroke.UpdateRect();
    return true;
}

void CPendrixDoc::DropAddedPoints(CSObject& object) {
    if (!object.m_ShowsAddedPoints) return;
    object.m_ShowsAddedPoints = false;
    // Assessed or changed since it was read (a stroke put into it or taken
    // out clears them), it shows none.
    if (!object.m_NeedsAssessment) return;
    bool dropped = false;
    for (const StrokePtr& s : object.m_StrokeList) {
        PPointList drawn;
        for (const PPoint& p : s->m_PointList)
            if ((p.Flag & PF_REMOVE) == 0) drawn.push_back(p);
        if (drawn.size() == s->m_PointList.size()) continue;
        s->SetPoints(std::move(drawn));
        s->UpdateRect();
        dropped = true;
    }
    if (dropped) object.UpdateGeometry();
}

int CPendrixDoc::ReadDumpFile(std::FILE* stream, int target) {
    return ReadDump(stream, target, nullptr);
}

int CPendrixDoc::ReadDump(std::FILE* stream, int target, std::string* failure, const std::string& shownPath) {
    CPendrixApp& app = GetPendrixApp();
    // Every way out closes the stream read, and the shared member never
    // keeps a stream that is closed.
    auto closeStream = [&app](std::FILE* f) {
        if (!f) return;
        if (f == app.m_DumpFile.Get()) app.m_DumpFile.Release();
        std::fclose(f);
    };
    if (target != 1 && target != 2) {
        closeStream(stream);
        return 0;
    }
    IDocumentViews* views = GetActiveView();
    if (!views || (target == 1 && IsFormalViewActive()) || (target == 2 && !stream)) {
        closeStream(stream);
        return 0;
    }
    CSObject* const currentBefore = m_Sketch.CurrentObject();
    // Open (the command, or a file named by its path) takes what a file
    // holds whole and says what it lacks; a reader given a stream takes a
    // file only whole, as it may write it back.
    const bool opening = target == 1 && (!stream || !shownPath.empty());
    std::FILE* f = stream;
    std::string chosen;
    std::string path = shownPath;
    if (target == 1 && !f && app.m_DumpFile.IsOpen()) {
        f = app.m_DumpFile.Get();
        path = m_DumpPath;
    }
    if (target == 1 && !f) {
        if (!Files::FileExists(GetDumpFilePath())) m_DumpPath.clear();
        f = AskFileToRead(*views, m_DumpPath, chosen);
        if (!f) return 0;
        path = chosen;
    }
    DumpFileContents contents;
    std::string error;
    int parsed = DumpFile::Parse(f, contents, error);
    if (parsed && !opening && contents.LostWork()) {
        parsed = 0;
        error = contents.LossError;
    }
    // The weights the user gave the objects stand in the object table, one
    // row per line or region object, numbered as the object blocks are.
    std::vector<CObjDescription> rows;
    if (parsed && target == 1) {
        std::rewind(f);
        CLineReader tableReader(f);
        DescriptionTables::ReadObjectTable(tableReader, rows);
    }
    closeStream(f);
    if (!parsed) {
        error = NamingTheFile(error, path);
        if (failure) *failure = error;
        ShowMessage(error);
        return 0;
    }
    if (!chosen.empty()) m_DumpPath = chosen;

    if (target == 1) {
        SketchChanged();
        SetModifiedFlag(false);
        if (!contents.Annotation.empty()) m_SketchLevelObject.SetAnnotation(contents.Annotation);
    }
    const size_t before = target == 1 ? m_Sketch.Objects().size() : Session().DBObjectList().size();
    int number = 0;
    std::vector<CSObject*> blocks;
    for (const DumpObject& block : contents.Objects) {
        blocks.push_back(AddDumpObject(block, target, number));
        if (blocks.back()) ++number;
    }
    for (const CObjDescription& row : rows)
        if (row.ID >= 0 && row.ID < static_cast<int>(blocks.size()) && blocks[row.ID])
            blocks[row.ID]->m_Weight = row.Weight;

    if (target == 1) {
        views->ShowStrokesAndText();
        ResetRepresentation();
        views->AllChanged();
        views->ShowChangesNow();
        ShowAnnotation();
        m_Attachments.clear();
        Session().DBAttachments().clear();
        for (const std::string& a : contents.Attachments)
            m_Attachments.push_back(a);
        if (contents.HasAttachments) {
            const auto& p = contents.Placement;
            m_ImagePlacement = {p[2], p[3], p[0], p[1], p[4], p[5]};
        }
    } else {
        Session().DBAttachments().clear();
        for (const std::string& a : contents.Attachments)
            Session().DBAttachments().push_back(a);
        if (contents.HasAttachments) {
            const auto& p = contents.Placement;
            m_RecordImagePlacement = {p[2], p[3], p[0], p[1], p[4], p[5]};
        }
    }
    // The background: a first attachment of an image type is shown when
    // the setting asks for it; without one the setting goes off.
    const std::list<std::string>& attachments = target == 1 ? m_Attachments : Session().DBAttachments();
    bool background = false;
    if (!attachments.empty() && app.Settings().SK_ShowAttachmentChk) {
        std::string first = attachments.front();
        int type = 0;
        background = GetFileType(first, type) == 1;
    }
    if (background && target == 1) {
        background = LoadImage(attachments.front()) == 1;
        if (!background) FreeImage();
    }
    if (!background) app.Settings().SK_ShowAttachmentChk = 0;
    if (target == 1) {
        UpdateAttachmentFlag();
        RefreshStatusLights();
    } else {
        m_Sketch.SetCurrentObject(currentBefore);
    }
    const size_t after = target == 1 ? m_Sketch.Objects().size() : Session().DBObjectList().size();
    const std::string lacking = target == 1 ? LackingMessage(path, contents) : std::string();
    if (!lacking.empty()) {
        // Every whole stroke is in; what the file lacked is made again or
        // lost, so the sketch is not the file any more (and the file is
        // left as it is until the user saves).
        SetModifiedFlag(true);
        ShowMessage(lacking);
    }
    return after >= before ? 1 : 0;
}

bool CPendrixDoc::OpenDumpFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        ShowMessage(message);
        return false;
    };
    if (!GetActiveView())
        return fail("Error in: CPendrixDoc::ReadDumpFile()\nThere is no view to show the sketch");
    if (IsFormalViewActive())
        return fail("Error in: CPendrixDoc::ReadDumpFile()\nThe sketch cannot be read into the Formal View");
    std::string message;
    std::FILE* f = OpenToRead(path, message);
    if (!f) return fail(message);
    if (!ReadDump(f, 1, error, path)) return false;
    m_DumpPath = path;
    if (error) error->clear();
    return true;
}

void CPendrixDoc::OnOpenDumpFile() {
    ReadDumpFile(nullptr, 1);
}

void CPendrixDoc::OnGetObject() {
    if (IsFormalViewActive()) return;
    IDocumentViews* views = GetActiveView();
    SketchChanged();
    CPendrixApp& app = GetPendrixApp();
    if (!app.m_DumpFile.IsOpen()) {
        if (!views) return;
        if (!Files::FileExists(GetDumpFilePath())) m_DumpPath.clear();
        std::string chosen;
        std::FILE* f = AskFileToRead(*views, m_DumpPath, chosen);
        if (!f) return;
        app.m_DumpFile.Own(f);
        m_DumpPath = chosen;
    }
    CLineReader reader(app.m_DumpFile.Get());
    DumpObject block;
    std::string error;
    if (DumpFile::ParseNextObject(reader, block, error)) {
        AddDumpObject(block, 1, 0);
        if (views) {
            views->ShowStrokesAndText();
            ResetRepresentation();
            views->AllChanged();
            views->ShowChangesNow();
        }
        RefreshStatusLights();
        return;
    }
    if (!error.empty()) {
        // A broken block: its object is not made; the stream stays open
        // for the next command, which goes on after the broken lines.
        ShowMessage(NamingTheFile(error, m_DumpPath));
        return;
    }
    app.m_DumpFile.Close();
    ShowMessage("Finished reading the Dump File!");
}
