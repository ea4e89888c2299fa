#include "document/PendrixApp.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "document/ConfigFile.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace {

// Writes text to a sibling file first and moves it over path only when all
// of it is on disk, so a failed write never leaves a truncated file in place
// of a good one.
bool ReplaceFile(const std::string& path, const std::string& text) {
    if (path.empty() || Files::FolderExists(path)) return false;
    // An existing file that cannot be opened for writing is not replaced.
    if (access(path.c_str(), F_OK) == 0 && (!Files::FileExists(path) || access(path.c_str(), W_OK) != 0))
        return false;
    const std::string temp = path + ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

constexpr const char* NoRowsMessage = "Error reading from Pendrix INI file";
constexpr const char* SketchRowsMessage =
    "Errors occurred while reading the Sketch Configuration from Pendrix INI "
    "file\n\nTry to reset the the configuration or delete the file pendrix.ini";
constexpr const char* LastRowMessage =
    "Errors occurred while reading the General Configuration from Pendrix INI "
    "file\n\nRestoring Application Defaults";

} // namespace

CPendrixApp::CPendrixApp() {
    m_StartTime.SetNow();
    m_AppFolder = Files::GetWorkingDirectory();
    m_BitmapFolder = "Bitmaps/";
    m_BitmapPath = m_AppFolder + m_BitmapFolder;
    m_ResultFolder = "Results/";
    m_ResultPath = m_AppFolder + m_ResultFolder;
    m_IniPath = m_AppFolder + "pendrix.ini";
    RestoreApplicationDefaults();
}

void CPendrixApp::RestoreApplicationDefaults() {
    ConfigFile::RestoreApplicationDefaults(*this);
}

bool CPendrixApp::WriteIniFile(const CQuerySettings* doc) {
    if (!doc) return false;
    std::string text;
    if (!ConfigFile::Compose(*this, *doc, text)) return false;
    return ReplaceFile(m_IniPath, text);
}

bool CPendrixApp::DeleteIniFile() {
    return Files::DeleteFile(m_IniPath);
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
