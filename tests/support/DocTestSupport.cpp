/*
 * Support for document tests: running code under another user id, checking a dump file, giving the
 * application a temporary folder, answering dialogs from scripts and checking a document's object
 * pointers. ScopedAppFolder changes the shared application object for its lifetime, so whatever
 * reads the folder or ini path must run while it exists. The FakeViews methods pass the test's
 * callbacks to the sheet models in place of a user.
 */
#include "support/DocTestSupport.h"

#include <atomic>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "document/DumpFile.h"
#include "document/PendrixDoc.h"
#include "platform/Files.h"
#include "presentation/ConfigSheetModel.h"
#include "presentation/RelationSheetModel.h"

namespace fs = std::filesystem;

// Runs what in a forked child and returns its exit status, of which only the low 8 bits survive:
// 256 comes back as 0. The uid matters only when running as root; otherwise the child keeps the
// current user. A failed fork or a child ended by a signal gives -1.
int AsUser(unsigned uid, const std::function<int()>& what) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The group goes first, since after setuid the process may no longer change it.
        if (geteuid() == 0 && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(99);
        // _exit skips the exit handlers and stdio buffers inherited from the parent.
        _exit(what());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ReadsAsDumpFile(const std::string& path, std::string* error) {
    std::FILE* f = Files::OpenRegularFile(path);
    if (!f) {
        if (error) *error = "it cannot be opened";
        return false;
    }
    DumpFileContents contents;
    std::string why;
    const bool whole = DumpFile::Parse(f, contents, why) == 1;
    std::fclose(f);
    if (error) *error = why;
    return whole;
}

ScopedAppFolder::ScopedAppFolder() : m_Saved(GetPendrixApp()) {
    static std::atomic<int> serial{0};
    // The pid separates concurrent processes, the serial separates instances within one.
    const fs::path dir = fs::temp_directory_path() /
                         ("pendrix-doc-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    m_Folder = dir.string() + "/";
    CPendrixApp& app = GetPendrixApp();
    app.m_AppFolder = m_Folder;
    app.m_IniPath = m_Folder + "pendrix.ini";
}

ScopedAppFolder::~ScopedAppFolder() {
    GetPendrixApp() = m_Saved;
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(m_Folder, ec);
}

bool FakeViews::RunRelationSheet(CSBinRelation& relation, RelationSheetChoice& choice) {
    ++relationSheetRuns;
    // Without a script the callback answers false, but the run is still counted.
    return RunRelationSheetModel(relation, choice,
                                 [this](CRelationSheetModel& sheet) { return relationSheet && relationSheet(sheet); });
}

bool FakeViews::RunConfigurationSheet(CPendrixDoc& doc) {
    return configScript && RunConfigSheetModel(doc, configScript);
}

bool FakeViews::RunDirSelectionDialog(FolderChoice& choice) {
    return RunDirSelectionModel(choice, [this](CDirSelectionModel& d) { return dirScript && dirScript(d); });
}

bool FakeViews::RunRandomDBDialog(RandomDatasetsChoice& choice) {
    return RunRandomDBModel(GetPendrixApp(), choice,
                            [this](CRandomDBModel& r) { return randomScript && randomScript(r); });
}

// Returns the first broken reference found, or an empty string. Suspect pointers are only looked
// up by address, never dereferenced, so a deleted object can be named safely.
std::string CheckStrokeOwners(const CPendrixDoc& doc) {
    std::set<const CSObject*> live;
    for (const auto& o : doc.Sketch().Objects())
        live.insert(o.get());
    if (doc.m_pClipboard) live.insert(doc.m_pClipboard.get());
    live.insert(&doc.m_SketchLevelObject);
    auto check = [&](const CSObject& holder) -> std::string {
        for (const StrokePtr& s : holder.m_StrokeList) {
            if (!s) return "a null stroke";
            if (s->m_pObject && !live.count(s->m_pObject)) return "a stroke names a deleted object";
        }
        return {};
    };
    for (const auto& o : doc.Sketch().Objects())
        if (auto e = check(*o); !e.empty()) return e;
    if (doc.m_pClipboard)
        if (auto e = check(*doc.m_pClipboard); !e.empty()) return e;
    for (const StrokePtr& s : doc.Sketch().UndoStack())
        if (s->m_pObject && !live.count(s->m_pObject)) return "an undone stroke names a deleted object";
    if (doc.Sketch().CurrentObject() && !live.count(doc.Sketch().CurrentObject())) return "the current object is gone";
    for (const CSObject* o : doc.Sketch().ObjectSelection())
        if (!live.count(o)) return "a selected object is gone";
    for (const CSObject* o : doc.Sketch().LassoList())
        if (!live.count(o)) return "a lasso object is gone";
    for (const auto& o : doc.Sketch().Objects())
        for (const AffiliationEntry& e : o->m_Affiliations)
            if (!live.count(e.pObject)) return "an affiliation names a deleted object";
    return {};
}
