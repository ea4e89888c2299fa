#include "document/PendrixApp.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

#include "document/ConfigFile.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace {

namespace fs = std::filesystem;

// The file that path stands for: symbolic links are followed to their final
// target, so that writing the settings keeps the links. Empty for a loop of
// links.
std::string FollowLinks(const std::string& path) {
    fs::path p(path);
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
        fs::path target = fs::read_symlink(p, ec);
        if (ec) return p.string();
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return {};
}

bool WriteWhole(std::FILE* f, const std::string& text) {
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}

// Overwrites the file itself, for a folder where no file can be made beside
// it. Should the new text not get onto the disk whole, the old one is put
// back.
bool OverwriteFile(const std::string& path, const std::string& text) {
    std::string old;
    const bool hadOld = Files::FileExists(path);
    if (hadOld) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    if (WriteWhole(f, text)) return true;
    if (hadOld) {
        if (std::FILE* back = std::fopen(path.c_str(), "wb")) WriteWhole(back, old);
    }
    return false;
}

// Writes text to a sibling file first and moves it over path only when all
// of it is on disk, so a failed write never leaves a truncated file in place
// of a good one. A symbolic link is written through: the sibling is made
// beside its target. Where no sibling can be made or moved (a folder the user
// may not write, holding a file the user may), the file is overwritten
// instead.
bool ReplaceFile(const std::string& linkPath, const std::string& text) {
    if (linkPath.empty()) return false;
    const std::string path = FollowLinks(linkPath);
    if (path.empty() || Files::FolderExists(path)) return false;
    // An existing file that cannot be opened for writing is not replaced.
    const bool exists = access(path.c_str(), F_OK) == 0;
    if (exists && (!Files::FileExists(path) || access(path.c_str(), W_OK) != 0)) return false;
    const std::string temp = path + ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return OverwriteFile(path, text);
    if (!WriteWhole(f, text)) {
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
    std::remove(temp.c_str());
    return exists && OverwriteFile(path, text);
}

constexpr const char* NoRowsMessage = "Error reading from Pendrix INI file";
constexpr const char* SketchRowsMessage =
    "Errors occurred while reading the Sketch Configuration from Pendrix INI "
    "file\n\nTry to reset the the configuration or delete the file pendrix.ini";
constexpr const char* LastRowMessage =
    "Errors occurred while reading the General Configuration from Pendrix INI "
    "file\n\nRestoring Application Defaults";
constexpr const char* NotSavedMessage = "The settings could not be saved to the file\n";

} // namespace

CPendrixApp::CPendrixApp() {
    m_StartTime.SetNow();
    m_AppFolder = Files::GetWorkingDirectory();
    m_BitmapFolder = "Bitmaps/";
    m_BitmapPath = m_AppFolder + m_BitmapFolder;
    m_ResultFolder = "Results/";
    m_ResultPath = m_AppFolder + m_ResultFolder;
    m_IniPath = m_AppFolder + "pendrix.ini";
    m_ProgramFolder = Files::ProgramFolder();
    RestoreApplicationDefaults();
}

void CPendrixApp::UseProgramPicturesWhenMissing() {
    const std::string shipped = m_ProgramFolder + "resources/" + m_BitmapFolder;
    if (!Files::FolderExists(m_BitmapPath) && !m_ProgramFolder.empty() && Files::FolderExists(shipped))
        m_BitmapPath = shipped;
}

void CPendrixApp::RestoreApplicationDefaults() {
    ConfigFile::RestoreApplicationDefaults(*this);
}

bool CPendrixApp::WriteIniFile(const CQuerySettings* doc) {
    if (!doc) return false;
    std::string text;
    if (ConfigFile::Compose(*this, *doc, text) && ReplaceFile(m_IniPath, text)) return true;
    ShowMessage(NotSavedMessage + m_IniPath);
    return false;
}

bool CPendrixApp::DeleteIniFile() {
    // A symbolic link stays, so that the next write fills its target again.
    const std::string path = FollowLinks(m_IniPath);
    return !path.empty() && Files::DeleteFile(path);
}

bool CPendrixApp::ReadIniFile(CQuerySettings* doc) {
    // Only a regular file is opened: a folder or a pipe under that name would
    // read as nothing or block.
    if (!doc || !Files::FileExists(m_IniPath)) return false;
    ConfigFile::ParseResult result;
    {
        std::ifstream in(m_IniPath, std::ios::binary);
        if (!in) return false;
        result = ConfigFile::Parse(in, *this, *doc);
    }

    switch (result) {
    case ConfigFile::ParseResult::NoRows:
        ShowMessage(NoRowsMessage);
        return false;
    case ConfigFile::ParseResult::SketchRowsMissing:
        ShowMessage(SketchRowsMessage);
        return false;
    case ConfigFile::ParseResult::LastRowMissing:
        ShowMessage(LastRowMessage);
        DeleteIniFile();
        RestoreApplicationDefaults();
        WriteIniFile(doc);
        return false;
    case ConfigFile::ParseResult::Complete:
        break;
    }

    // The folders must lead somewhere: a base folder that cannot be entered
    // falls back to the application folder, and a database folder that cannot
    // be entered from the base folder is replaced by "database", made when
    // missing. The check runs twice, the second time from the base folder
    // entered afresh.
    Files::ScopedWorkingDirectory keep;
    if (!Files::SetWorkingDirectory(doc->m_BaseFolder)) doc->m_BaseFolder = m_AppFolder;
    for (int pass = 0; pass < 2; ++pass) {
        // Relative database names mean nothing outside the base folder.
        if (!Files::SetWorkingDirectory(doc->m_BaseFolder)) break;
        if (!Files::SetWorkingDirectory(doc->m_DBFolder)) {
            if (!Files::SetWorkingDirectory(ConfigFile::DefaultDBFolder))
                Files::CreateFolder(ConfigFile::DefaultDBFolder);
            doc->m_DBFolder = ConfigFile::DefaultDBFolder;
        }
    }
    return true;
}

CPendrixApp& GetPendrixApp() {
    static CPendrixApp app;
    return app;
}
