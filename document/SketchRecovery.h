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
// Folder() + "Set aside/": files of the recovery folder that the start
// named once and will not offer again (kept sketches that cannot be read,
// the old content of a file whose writing over was cut short).
std::string SetAsideFolder();

// The temporary files of a sketch being kept ("Sketch1.dmp.recovering-...").
constexpr const char* KeepingSketchKind = "recovering";

// Writes the sketch into the recovery folder when it has objects that were
// not saved since they last changed; true when it was written (the sketch
// then counts as saved). The file is made whole under a temporary name,
// synced, and only then given its name, so a kill on the way leaves no
// file the next start would offer. Says nothing: there is no one left to
// answer.
bool Keep(CPendrixDoc& doc);

// Full paths of the sketches kept there, sorted by name.
std::vector<std::string> Kept();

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
