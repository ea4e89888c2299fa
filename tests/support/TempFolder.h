// A fresh temporary folder for a test, removed with everything in it when the
// object goes.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

class TempFolder {
public:
    // temp_directory_path()/name, emptied first when a previous run left it.
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// prefix + the running test's name + "_" + the process id: a folder name no
// other test, nor a parallel run of this one, uses.
std::string CurrentTestFolderName(const std::string& prefix);

// A file's bytes, empty when it cannot be read; a file written with text.
std::string ReadAll(const std::filesystem::path& p);
void WriteAll(const std::filesystem::path& p, const std::string& text);

// The names of a folder's entries, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

// Sets the largest file this process may write while the object lives;
// writes beyond it then fail (the signal that would end the process is
// ignored), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_Saved{};
    void (*m_Handler)(int) = nullptr;
};
