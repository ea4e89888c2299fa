// Folders and files. Paths use '/'; a '\' in a stored path (files written on
// Windows) is read as a separator. Folder paths kept by the program end with
// a separator.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace Files {

// The current working directory with a trailing '/'.
std::string GetWorkingDirectory();
// Changes the working directory; false when it does not exist.
bool SetWorkingDirectory(const std::string& path);
// The folder of the running program's executable, with a trailing
// separator; empty when it cannot be told.
std::string ProgramFolder();

bool FolderExists(const std::string& path);
bool FileExists(const std::string& path);       // a regular file
bool CanReadFile(const std::string& path);      // opens for reading and closes at once
bool CreateFolder(const std::string& path);     // one level, like mkdir; true when made
bool DeleteFile(const std::string& path);

// Replaces every '\' by '/'.
std::string NormalizeStoredPath(std::string path);
// Appends '/' unless the path is empty or already ends with a separator.
std::string WithTrailingSeparator(std::string path);

// The file at path as a stream ("r", or "r+" with forUpdate), when it is a
// regular file; null otherwise, errno telling why (EINVAL for a pipe, a
// device, a folder). It is opened without waiting, so a pipe put under the
// name cannot stall the program, nor a device be read without end.
std::FILE* OpenRegularFile(const std::string& path, bool forUpdate = false);

// Names (not paths) of the regular files in folder whose name ends in ".dmp",
// matched without regard to case, sorted by name (byte order).
std::vector<std::string> ListDumpFiles(const std::string& folder);

// An entry of folder that ListDumpFiles leaves out although its name ends
// in ".dmp" (a folder, a pipe, a device, a link to nothing), with why it is
// no file to read ("it is a folder").
struct NotAFile {
    std::string Name;
    std::string Reason;
};

// Both lists of one reading of the folder: the files ListDumpFiles gives,
// and the entries it leaves out, sorted by name.
struct DumpListing {
    std::vector<std::string> Files;
    std::vector<NotAFile> NotFiles;
};
DumpListing ListDumpEntries(const std::string& folder);

// Temporary files. A file is written whole under a temporary name beside its
// final place and only then given that place, so no reader ever takes a file
// in the making for a whole one. A temporary name is the final name (or a
// stem) + "." + kind + "-" + the writer's process number + "-" + six random
// characters, for example "db00003.dmp.saving-4711-Ab3xYz": it never ends in
// ".dmp", so no listing of dump files takes it, and the process number tells
// a file whose writer was killed from one still being written.
//
// A name as long as the system allows (MaxNameLength bytes) leaves no room
// for the suffix: its temporary name begins with as much of the name as
// fits, so every name that can be given has a temporary name too.
//
// Makes and opens such a file beside path (mode 0600, closed on exec); the
// descriptor, or -1 with errno set. tempPath receives its name.
constexpr size_t MaxNameLength = 255;
int CreateTempFile(const std::string& path, const char* kind, std::string& tempPath);
// Gives the open file the mode a new file of the user gets (0666 less the
// umask), so that others read it as they read the user's other files.
void GiveNewFileMode(int fd);
// True for a name that CreateTempFile made for kind.
bool IsTempFileName(const std::string& name, const char* kind);
// True for such a name in folder whose writer is gone (see below).
bool IsStaleTempFile(const std::string& folder, const std::string& name, const char* kind);
// Removes the temporary files of kind in folder whose writer is gone (no
// process of that number is left; files of a process of another user, or
// of a number this system does not know, are left alone unless they carry
// no number and have not been touched for an hour). Answers how many went.
int RemoveStaleTempFiles(const std::string& folder, const char* kind);
// The same for the one entry name of folder (a name a listing gave): true
// when it was such a file and went.
bool RemoveIfStaleTempFile(const std::string& folder, const std::string& name, const char* kind);

// The file that path stands for: symbolic links are followed to their final
// target, so that writing through a link keeps the link. Empty for a loop
// of links.
std::string FollowLinks(const std::string& path);

// How a replacement of a file's content ended.
enum class ReplaceResult {
    Written, // the file holds the new text, whole and synced
    Refused, // nothing was written: the name is not a regular file, or the
             // user may not write it
    NotMade, // nothing was written: no file could be made there
    Failed,  // writing failed part way; the file is as it was
};

// Gives the file at path (through links) the content text, so that it is
// never seen half-written and never replaced without the right to write it.
// Only a regular file that the user may write is replaced; the new text is
// written whole under a temporary name of kind beside it, synced, and
// renamed over it (stale temporary files of kind in that folder are removed
// first). A file the user may write but not replace (a folder the user
// cannot write, or a file of another owner, whose ownership a rename would
// take) is written in place, the old content put back should that fail.
// With keepFolder, the old content is first kept whole as a file of its
// own, named as the file + "." + FormerContentKind + "-" + the process
// number + "-" + six characters, in keepFolder (made when missing) or,
// when it takes no file, beside the file; it is removed once the new
// content is synced, so one left behind means the writer was killed on
// the way. Where neither folder takes it, nothing is written (Refused).
// reason receives the system's reason on anything but Written.
constexpr const char* FormerContentKind = "former";
constexpr const char* KeepingKind = "keeping"; // a former content being written
ReplaceResult ReplaceFileContent(const std::string& path, const std::string& text, const char* kind,
                                 std::string& reason, const std::string* keepFolder = nullptr);

// How the writing of a new file ended.
enum class NewFileResult {
    Written, // the file is there, whole and synced
    Exists,  // something has the name already: nothing was written
    Failed,  // reason tells why; nothing is left behind
};
// Makes the file path with the content text, never replacing anything:
// written whole under a temporary name of kind beside it (mode of a new
// file), synced, then given the name in one step that fails where the
// name exists. No reader sees it half-written, and a writer killed on the
// way leaves no file by that name.
NewFileResult WriteNewFile(const std::string& path, const std::string& text, const char* kind,
                           std::string& reason);

// Restores the working directory it found when it goes out of scope.
class ScopedWorkingDirectory {
public:
    ScopedWorkingDirectory();
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;
    const std::string& Saved() const { return m_Saved; }

private:
    std::string m_Saved;
};

} // namespace Files
