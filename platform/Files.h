// Folders and files. Paths use '/'; a '\' in a stored path (files written on
// Windows) is read as a separator. Folder paths kept by the program end with
// a separator.
#pragma once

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

// Names (not paths) of the regular files in folder whose name ends in ".dmp",
// matched without regard to case, sorted by name (byte order).
std::vector<std::string> ListDumpFiles(const std::string& folder);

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
