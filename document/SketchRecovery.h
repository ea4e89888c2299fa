// Sketches the program could not ask about before it had to end (the
// session ended, a SIGTERM): each one with unsaved objects is written as a
// dump file into the recovery folder of the application folder, and the next
// start offers to open them again. The same folder keeps the old content of
// a file that Save As writes over in place until the new one is whole.
#pragma once

#include <string>
#include <vector>

class CPendrixDoc;

namespace SketchRecovery {

// The application folder + "Recovery/".
std::string Folder();
// Where a sketch is kept when Folder() cannot be written (the program was
// started in a folder of another user's): a folder of the user's own,
// $XDG_STATE_HOME/pendrix/Recovery/ or else ~/.local/state/pendrix/Recovery/;
// empty when neither can be named. The next start looks in both.
std::string UserFolder();
// Folder() + "Set aside/": files of the recovery folder that the start
// named once and will not offer again (kept sketches that cannot be read,
// the old content of a file whose writing over was cut short). A kept
// sketch of UserFolder() is set aside in UserFolder() + "Set aside/".
std::string SetAsideFolder();

// The temporary files of a sketch being kept ("Sketch1.dmp.recovering-...").
constexpr const char* KeepingSketchKind = "recovering";

// Writes the sketch into the recovery folder (or, where that cannot be
// written, into UserFolder()) when it has objects that were not saved since
// they last changed; true when it was written (the sketch then counts as
// saved), with its path in where. False with the reasons in why when it
// could not be kept anywhere, false with why empty when there was nothing
// to keep. The file is made whole under a temporary name, synced, and only
// then given its name, so a kill on the way leaves no file the next start
// would offer. It is made at once, without processing the sketch: it holds
// the strokes of every object (text objects too), the sketch annotation,
// the attachments, and what a sketch file does not keep: the text objects,
// each object's annotations, weight, chosen shape, interpretation,
// location and relevances. Says nothing: there is no one left to answer.
bool Keep(CPendrixDoc& doc, std::string* where = nullptr, std::string* why = nullptr);

// Full paths of the sketches kept, those of Folder() and then those of
// UserFolder(), each sorted by name.
std::vector<std::string> Kept();

// Reads the kept sketch at path into the document (which must show a
// sketch view): the whole sketch as it was kept. False with the reason
// when it cannot be read; the document is then as it was.
bool Restore(CPendrixDoc& doc, const std::string& path, std::string& error);

// The document now holds the kept sketch at path, still to be saved: the
// file stays until the sketch is saved or closed (Settle), or kept again
// (Keep replaces it with the new copy, which is then the next start's), so
// that a crash or a kill meanwhile loses nothing.
void Adopt(const CPendrixDoc& doc, const std::string& path);
// The kept file the document holds; empty for none.
std::string AdoptedPath(const CPendrixDoc& doc);
// The sketch was saved or the user closed it: the kept file it came from
// goes.
void Settle(const CPendrixDoc& doc);
// The document goes: its kept file, if any, stays for the next start.
void Forget(const CPendrixDoc& doc);

// While one lives, Keep passes over the document: its sketch is on disk
// already (a database record being reprocessed).
class NotKept {
public:
    explicit NotKept(const CPendrixDoc& doc);
    ~NotKept();
    NotKept(const NotKept&) = delete;
    NotKept& operator=(const NotKept&) = delete;

private:
    const CPendrixDoc& m_Doc;
};

// What a start finds in the recovery folder.
struct Review {
    std::vector<std::string> Readable; // kept sketches that read as dump files, sorted by name
    // One text naming every file set aside this time with the reason
    // (empty when none was): kept sketches that cannot be read, and the old
    // content of files whose writing over was cut short.
    std::string Message;
};
// Looks through the recovery folder: what killed writers left half-made
// goes; a kept sketch that does not read is moved into SetAsideFolder()
// (never deleted) and so never offered twice; the old content of a file
// whose writer was killed while it wrote over it is moved there too.
Review ReviewKept();

// Moves the file at path into SetAsideFolder() (numbered when the name is
// taken there) and answers the text naming it with why; the text says so
// when it could not be moved.
std::string SetAside(const std::string& path, const std::string& why);

} // namespace SketchRecovery
