#include "document/SketchRecovery.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <set>

#include "document/DumpFile.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "recognition/SketchObject.h"
#include "relations/DescriptionTables.h"

namespace SketchRecovery {

namespace {

// The longest stem a kept sketch's name is given: room for the number and
// the extension within the longest name a folder takes.
constexpr size_t MaxStemLength = 200;

// A kept sketch is a dump file followed by what a dump file does not keep,
// and a last line that gives where that part begins.
constexpr const char* MoreTitle = "=== Kept with the sketch ===\n";
constexpr const char* LostWhenRestored =
    "The text objects, object annotations and chosen shapes kept with it could not be put back.";

// The documents Keep passes over, and the kept file each recovered sketch
// came from.
std::set<const CPendrixDoc*>& NotKeptDocs() {
    static std::set<const CPendrixDoc*> docs;
    return docs;
}
std::map<const CPendrixDoc*, std::string>& AdoptedFiles() {
    static std::map<const CPendrixDoc*, std::string> files;
    return files;
}

std::string NamePart(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A name free in folder: name itself, else its stem numbered ("x-2.dmp").
std::string FreePath(const std::string& folder, const std::string& name) {
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    std::string path = folder + name;
    for (int n = 2; std::FILE* taken = std::fopen(path.c_str(), "r"); ++n) {
        std::fclose(taken);
        path = folder + stem + "-" + std::to_string(n) + ext;
    }
    return path;
}

// Moves path into the set-aside folder of its own folder as name; the new
// path, or empty with errno set.
std::string MoveAside(const std::string& path, const std::string& name) {
    const std::string aside = FolderPart(path) + "Set aside/";
    if (!Files::FolderExists(aside) && !Files::CreateFolder(aside)) return {};
    const std::string to = FreePath(aside, name);
    if (std::rename(path.c_str(), to.c_str()) != 0) return {};
    return to;
}

// ---- what a dump file does not keep ----

// One object as it was kept: its block in the dump part and what the
// block does not hold.
struct KeptObject {
    int Block = 0;
    int Text = 0;
    int Weight = 100;
    int ShapeFlags = 0;
    std::array<int, 7> Completeness{};
    std::array<int, 4> LocationValues{};
    std::string Annotation, Interpretation, Location;
    std::list<std::string> Annotations;
};

void PutText(std::string& out, const std::string& text) {
    out += std::to_string(text.size()) + ":" + text + "\n";
}

std::string MoreText(const std::vector<KeptObject>& objects, int blocks) {
    std::string out = MoreTitle;
    out += "blocks " + std::to_string(blocks) + " objects " + std::to_string(objects.size()) + "\n";
    for (const KeptObject& k : objects) {
        out += "object " + std::to_string(k.Block) + " " + std::to_string(k.Text) + " " +
               std::to_string(k.Weight) + " " + std::to_string(k.ShapeFlags);
        for (int c : k.Completeness)
            out += " " + std::to_string(c);
        for (int v : k.LocationValues)
            out += " " + std::to_string(v);
        out += " " + std::to_string(k.Annotations.size()) + "\n";
        PutText(out, k.Annotation);
        PutText(out, k.Interpretation);
        PutText(out, k.Location);
        for (const std::string& a : k.Annotations)
            PutText(out, a);
    }
    return out;
}

// Reads MoreText's layout from text.
class MoreReader {
public:
    explicit MoreReader(const std::string& text) : m_Text(text) {}
    bool Word(const char* word) {
        SkipSpace();
        const size_t n = std::strlen(word);
        if (m_Text.compare(m_At, n, word) != 0) return false;
        m_At += n;
        return true;
    }
    bool Int(int& value) {
        SkipSpace();
        size_t used = 0;
        try {
            value = std::stoi(m_Text.substr(m_At, 12), &used);
        } catch (...) {
            return false;
        }
        m_At += used;
        return true;
    }
    bool Text(std::string& text) {
        int size = 0;
        if (!Int(size) || size < 0 || m_At >= m_Text.size() || m_Text[m_At] != ':') return false;
        ++m_At;
        if (m_Text.size() - m_At < static_cast<size_t>(size) + 1 || m_Text[m_At + size] != '\n') return false;
        text = m_Text.substr(m_At, size);
        m_At += size + 1;
        return true;
    }

private:
    void SkipSpace() {
        while (m_At < m_Text.size() && (m_Text[m_At] == ' ' || m_Text[m_At] == '\n'))
            ++m_At;
    }
    const std::string& m_Text;
    size_t m_At = 0;
};

bool ReadMore(const std::string& text, std::vector<KeptObject>& objects, int& blocks) {
    MoreReader r(text);
    int count = 0;
    if (!r.Word(MoreTitle) || !r.Word("blocks") || !r.Int(blocks) || !r.Word("objects") || !r.Int(count) ||
        count < 0)
        return false;
    objects.clear();
    for (int i = 0; i < count; ++i) {
        KeptObject k;
        int annotations = 0;
        if (!r.Word("object") || !r.Int(k.Block) || !r.Int(k.Text) || !r.Int(k.Weight) ||
            !r.Int(k.ShapeFlags))
            return false;
        for (int& c : k.Completeness)
            if (!r.Int(c)) return false;
        for (int& v : k.LocationValues)
            if (!r.Int(v)) return false;
        if (!r.Int(annotations) || annotations < 0 || !r.Text(k.Annotation) || !r.Text(k.Interpretation) ||
            !r.Text(k.Location))
            return false;
        for (int a = 0; a < annotations; ++a)
            if (!r.Text(k.Annotations.emplace_back())) return false;
        if (k.Block < 0 || k.Block >= blocks) return false;
        objects.push_back(std::move(k));
    }
    return true;
}

// The kept file's text: the dump part, made without processing the sketch
// (the objects' descriptions are made again when it is processed), every
// object's strokes as a block (the text objects' after the others'), then
// what the blocks do not hold.
bool MakeKeptText(CPendrixDoc& doc, const std::string& name, std::string& text) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&buffer, &size);
    if (!f) return false;
    // The header counts the objects as they stand.
    const int processed = doc.m_ObjectsProcessed;
    doc.m_ObjectsProcessed = 1;
    bool ok = doc.PutFileHeader(f, name) == 1;
    doc.m_ObjectsProcessed = processed;
    std::map<const CSObject*, int> blockOf;
    int blocks = 0;
    for (const bool text : {false, true})
        for (const auto& o : doc.Sketch().Objects())
            if ((o->m_Type == ObjText) == text && ok && doc.PutObject(o.get(), f) == 1)
                blockOf[o.get()] = blocks++;
    // An object table without rows: whole, and the weights are kept below.
    ok = ok && std::fputs((DescriptionTables::ObjectTableHead(0) + "\n").c_str(), f) >= 0;
    if (ok && !doc.m_Attachments.empty()) doc.PutAttachments(f);
    ok = std::fclose(f) == 0 && ok;
    std::string dump = ok && buffer ? std::string(buffer, size) : std::string();
    std::free(buffer);
    if (!ok) return false;
    std::vector<KeptObject> kept;
    for (const auto& o : doc.Sketch().Objects()) {
        const auto block = blockOf.find(o.get());
        if (block == blockOf.end()) continue;
        KeptObject k;
        k.Block = block->second;
        k.Text = o->m_Type == ObjText ? 1 : 0;
        k.Weight = o->m_Weight;
        k.ShapeFlags = o->m_ShapeFlags;
        k.Completeness = o->m_Completeness;
        k.LocationValues = o->m_LocationValues;
        k.Annotation = o->m_Annotation;
        k.Interpretation = o->m_Interpretation;
        k.Location = o->m_Location;
        k.Annotations = o->m_Annotations;
        kept.push_back(std::move(k));
    }
    text = dump + MoreText(kept, blocks) + "=== " + std::to_string(dump.size()) + " ===\n";
    return true;
}

// The kept file at path: its dump part and the part kept with it (empty for
// a plain dump file); false with the reason when it cannot be read.
bool ReadKeptFile(const std::string& path, std::string& dump, std::string& more, std::string& error) {
    std::FILE* f = Files::OpenRegularFile(path);
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    std::string text;
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        text.append(chunk, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = std::strerror(EIO);
        return false;
    }
    dump = text;
    more.clear();
    // The last line: "=== <where the kept part begins> ===".
    const size_t last = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string::npos;
    long at = -1;
    if (last != std::string::npos && text.back() == '\n' &&
        std::sscanf(text.c_str() + last + 1, "=== %ld ===", &at) == 1 && at >= 0 &&
        static_cast<size_t>(at) <= last && text.compare(at, std::strlen(MoreTitle), MoreTitle) == 0) {
        dump = text.substr(0, at);
        more = text.substr(at, last + 1 - at);
    }
    return true;
}

// Why the dump part of a kept sketch does not read; empty when it does.
std::string WhyDumpUnreadable(std::string& dump) {
    std::FILE* f = fmemopen(dump.data(), dump.size(), "r");
    if (!f) return std::strerror(errno);
    DumpFileContents contents;
    std::string error;
    const int parsed = DumpFile::Parse(f, contents, error);
    std::fclose(f);
    if (parsed) return {};
    return error.empty() ? std::string("The file is not a Pendrix Dump File!") : error;
}

// Why the kept sketch at path cannot be opened; empty when it can.
std::string WhyUnreadable(const std::string& path) {
    std::string dump, more, error;
    if (!ReadKeptFile(path, dump, more, error)) return error;
    return WhyDumpUnreadable(dump);
}

// Puts back what the blocks do not hold into the objects the dump part
// made (one a block, in block order); false when they do not match.
bool PutBack(CPendrixDoc& doc, const std::vector<KeptObject>& kept, int blocks) {
    SketchObjectList& list = doc.Sketch().Objects();
    if (static_cast<int>(list.size()) != blocks) return false;
    std::vector<CSObject*> byBlock;
    for (const auto& o : list)
        byBlock.push_back(o.get());
    // The objects in their order again: the text objects' blocks came last.
    for (const KeptObject& k : kept) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& o) { return o.get() == byBlock[k.Block]; });
        if (it != list.end()) list.splice(list.end(), list, it);
    }
    CSObject* const current = doc.Sketch().CurrentObject();
    for (const KeptObject& k : kept) {
        CSObject* o = byBlock[k.Block];
        if (k.Text && o->m_Type != ObjText) {
            // Text again as Toggle Text Mode makes it, linked to the object it
            // labels.
            doc.Sketch().SetCurrentObject(o);
            doc.OnToggleTextMode();
        }
        o->m_Weight = k.Weight;
        o->m_ShapeFlags = k.ShapeFlags;
        o->m_Completeness = k.Completeness;
        o->m_LocationValues = k.LocationValues;
        o->m_Interpretation = k.Interpretation;
        o->m_Location = k.Location;
        o->m_Annotations = k.Annotations;
        o->m_Annotation = k.Annotation;
    }
    doc.Sketch().SetCurrentObject(current);
    return true;
}

bool KeepIn(const std::string& folder, const std::string& stem, const std::string& text, std::string& path,
            std::string& why) {
    std::error_code ec;
    if (!Files::FolderExists(folder) && !std::filesystem::create_directories(folder, ec)) {
        why = folder + ": " + (ec ? ec.message() : std::string(std::strerror(ENOTDIR)));
        return false;
    }
    for (int n = 1; n < 10000; ++n) {
        path = folder + stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".dmp";
        std::string reason;
        const Files::NewFileResult result = Files::WriteNewFile(path, text, KeepingSketchKind, reason);
        if (result == Files::NewFileResult::Exists) continue;
        if (result == Files::NewFileResult::Written) return true;
        why = folder + ": " + reason;
        return false;
    }
    why = folder + ": " + std::strerror(EEXIST);
    return false;
}

} // namespace

std::string Folder() {
    return Files::WithTrailingSeparator(GetPendrixApp().m_AppFolder) + "Recovery/";
}

std::string UserFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state == '/') return Files::WithTrailingSeparator(state) + "pendrix/Recovery/";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return Files::WithTrailingSeparator(home) + ".local/state/pendrix/Recovery/";
    return {};
}

std::string SetAsideFolder() {
    return Folder() + "Set aside/";
}

bool Keep(CPendrixDoc& doc, std::string* where, std::string* why) {
    if (where) where->clear();
    if (why) why->clear();
    if (NotKeptDocs().count(&doc) || doc.Sketch().Objects().empty() || !doc.IsModified()) return false;
    // The whole file is made first; nothing is on disk under a kept
    // sketch's name until it is whole. Whatever the writing would ask or
    // report goes to standard error.
    std::string text;
    IMessageHandler* previous = SetMessageHandler(nullptr);
    const bool made = MakeKeptText(doc, NamePart(doc.GetDumpFilePath()), text);
    SetMessageHandler(previous);
    if (!made) {
        if (why) *why = std::strerror(ENOMEM);
        return false;
    }
    // The sketch's own name, numbered when another sketch of that name is
    // kept already.
    std::string stem = doc.m_Title.empty() ? "Sketch" : doc.m_Title;
    for (char& c : stem)
        if (c == '/' || c == '\\') c = '_';
    if (stem.size() > MaxStemLength) {
        size_t keep = MaxStemLength;
        while (keep > 1 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80)
            --keep;
        stem.resize(keep);
    }
    std::string reasons;
    for (const std::string& folder : {Folder(), UserFolder()}) {
        if (folder.empty()) continue;
        std::string path, reason;
        if (!KeepIn(folder, stem, text, path, reason)) {
            reasons += (reasons.empty() ? "" : "; ") + reason;
            continue;
        }
        // A recovered sketch kept again: the file it came from gives way to
        // the new one, which is the next start's.
        const std::string adopted = AdoptedPath(doc);
        if (!adopted.empty() && adopted != path) Files::DeleteFile(adopted);
        Forget(doc);
        doc.SetModifiedFlag(false);
        if (where) *where = path;
        return true;
    }
    if (why) *why = reasons.empty() ? std::string("no folder to keep it in") : reasons;
    return false;
}

std::vector<std::string> Kept() {
    std::vector<std::string> paths;
    const std::string folders[] = {Folder(), UserFolder()};
    for (const std::string& folder : folders) {
        if (folder.empty() || !Files::FolderExists(folder) || (&folder != folders && folder == folders[0]))
            continue;
        for (const std::string& name : Files::ListDumpFiles(folder))
            paths.push_back(folder + name);
    }
    return paths;
}

bool Restore(CPendrixDoc& doc, const std::string& path, std::string& error) {
    std::string dump, more;
    if (!ReadKeptFile(path, dump, more, error)) return false;
    error = WhyDumpUnreadable(dump);
    if (!error.empty()) return false;
    std::vector<KeptObject> kept;
    int blocks = 0;
    const bool readable = more.empty() || ReadMore(more, kept, blocks);
    std::FILE* f = fmemopen(dump.data(), dump.size(), "r");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    if (doc.ReadDumpFile(f, 1) != 1) {
        error = "The file is not a Pendrix Dump File!";
        return false;
    }
    if (!more.empty() && (!readable || !PutBack(doc, kept, blocks)))
        ShowMessage("A sketch kept when Pendrix was ended:\n" + path + "\n" + LostWhenRestored);
    return true;
}

void Adopt(const CPendrixDoc& doc, const std::string& path) {
    AdoptedFiles()[&doc] = path;
}

std::string AdoptedPath(const CPendrixDoc& doc) {
    const auto it = AdoptedFiles().find(&doc);
    return it == AdoptedFiles().end() ? std::string() : it->second;
}

void Settle(const CPendrixDoc& doc) {
    const std::string path = AdoptedPath(doc);
    if (!path.empty()) Files::DeleteFile(path);
    Forget(doc);
}

void Forget(const CPendrixDoc& doc) {
    AdoptedFiles().erase(&doc);
}

NotKept::NotKept(const CPendrixDoc& doc) : m_Doc(doc) {
    NotKeptDocs().insert(&m_Doc);
}

NotKept::~NotKept() {
    NotKeptDocs().erase(&m_Doc);
}

std::string SetAside(const std::string& path, const std::string& why) {
    std::string text = "A sketch kept when Pendrix was ended cannot be opened:\n" + path + "\n" + why;
    const std::string to = MoveAside(path, NamePart(path));
    if (to.empty())
        text += "\nIt could not be set aside (" + std::string(std::strerror(errno)) + ").";
    else
        text += "\nIt was set aside, not deleted, as\n" + to;
    return text;
}

Review ReviewKept() {
    Review review;
    // What writers that were killed left half-made.
    for (const std::string& at : {Folder(), UserFolder()})
        if (!at.empty() && Files::FolderExists(at)) Files::RemoveStaleTempFiles(at, KeepingSketchKind);
    const std::string folder = Folder();
    if (Files::FolderExists(folder)) Files::RemoveStaleTempFiles(folder, Files::KeepingKind);
    std::vector<std::string> texts;
    for (const std::string& path : Kept()) {
        const std::string why = WhyUnreadable(path);
        if (why.empty())
            review.Readable.push_back(path);
        else
            texts.push_back(SetAside(path, why));
    }
    // The old content of files that Save As wrote over in place when it was
    // killed: whole (it is named so only once synced), and the file itself
    // may hold either content or a mixture of both.
    std::vector<std::string> formers;
    std::error_code ec;
    std::filesystem::directory_iterator it, end;
    if (Files::FolderExists(folder)) it = std::filesystem::directory_iterator(folder, ec);
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (Files::IsStaleTempFile(folder, name, Files::FormerContentKind)) formers.push_back(name);
    }
    std::sort(formers.begin(), formers.end());
    for (const std::string& name : formers) {
        const std::string marker = std::string(".") + Files::FormerContentKind + "-";
        const std::string original = name.substr(0, name.rfind(marker));
        std::string text = "Pendrix was ended while it wrote over " + original +
                           " in place; that file may be damaged.\nIts former content was kept";
        const std::string to = MoveAside(folder + name, original);
        if (to.empty())
            text += " as\n" + folder + name;
        else
            text += " and set aside as\n" + to;
        texts.push_back(text);
    }
    for (const std::string& t : texts)
        review.Message += (review.Message.empty() ? "" : "\n\n") + t;
    return review;
}

} // namespace SketchRecovery
