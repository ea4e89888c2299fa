// A fresh temporary folder for a test, removed with everything in it when the
// object goes.
#pragma once

#include <filesystem>
#include <string>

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
