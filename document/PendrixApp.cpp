#include "document/PendrixApp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>
#include <unistd.h>

#include "document/ConfigFile.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace {

namespace fs = std::filesystem;

// The kind of the configuration writer's temporary files: each write has a
// name of its own ("pendrix.ini.new-<process>-<six characters>"), so two
// copies of the program writing at once never share one, and a reader sees
// one whole version or the other.
constexpr const char* IniTempKind = "new";

constexpr const char* NoRowsMessage = "Error reading from Pendrix INI file";
constexpr const char* SketchRowsMessage = "Errors occurred while reading the Sketch Configuration from Pendrix INI file";
constexpr const char* LastRowMessage = "Errors occurred while reading the General Configuration from Pendrix INI file";
constexpr const char* MissingRowsMessage =
    "The file ends before these settings, which were given their default values:\n";
constexpr const char* OutOfRangeMessage =
    "These settings are not numbers or lie outside the range the program works with and were replaced by their "
    "defaults (";
constexpr const char* NotSavedMessage = "The settings could not be saved to the file\n";
constexpr const char* NotReadMessage = "The settings could not be read from the file\n";

} // namespace

CPendrixApp::CPendrixApp() {
    InitFolders();
    RestoreApplicationDefaults();
}

// The run's settings start at their defaults (CPendrixSettings) and may have
// been read or set already: they stay as they are.
CPendrixApp::CPendrixApp(CPendrixSettings& shared) : m_Settings(shared) {
    InitFolders();
}

void CPendrixApp::InitFolders() {
    m_StartTime.SetNow();
    m_AppFolder = Files::GetWorkingDirectory();
    m_BitmapFolder = "Bitmaps/";
    m_BitmapPath = m_AppFolder + m_BitmapFolder;
    m_ResultFolder = "Results/";
    m_ResultPath = m_AppFolder + m_ResultFolder;
    m_IniPath = m_AppFolder + "pendrix.ini";
    m_ProgramFolder = Files::ProgramFolder();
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
    std::string reason;
    if (ConfigFile::Compose(*this, *doc, text) &&
        Files::ReplaceFileContent(m_IniPath, text, IniTempKind, reason) == Files::ReplaceResult::Written) {
        SetSavedQuerySettings(*doc);
        return true;
    }
    ShowMessage(NotSavedMessage + m_IniPath);
    return false;
}

bool CPendrixApp::DeleteIniFile() {
    // A symbolic link stays, so that the next write fills its target again.
    const std::string path = Files::FollowLinks(m_IniPath);
    return !path.empty() && Files::DeleteFile(path);
}

bool CPendrixApp::ReadIniFile(CQuerySettings* doc) {
    if (!doc || m_IniPath.empty()) return false;
    // Only a regular file is opened: a folder or a pipe under that name would
    // read as nothing or block. Anything there but no file is named.
    if (!Files::FileExists(m_IniPath)) {
        std::error_code ec;
        const fs::file_status status = fs::status(m_IniPath, ec);
        if (!ec && fs::exists(status))
            ShowMessage(NotReadMessage + m_IniPath + "\n" +
                        (fs::is_directory(status) ? "it is a folder" : "it is not a regular file"));
        return false;
    }
    ConfigFile::ParseResult result;
    std::vector<std::string> outOfRange;
    std::vector<std::string> missing;
    {
        std::ifstream in(m_IniPath, std::ios::binary);
        if (!in) {
            ShowMessage(NotReadMessage + m_IniPath + "\n" + std::strerror(errno));
            return false;
        }
        result = ConfigFile::Parse(in, *this, *doc, &outOfRange, &missing);
    }
    if (!outOfRange.empty()) {
        std::string text = OutOfRangeMessage + m_IniPath + ")\n";
        for (const std::string& value : outOfRange)
            text += "\n" + value;
        ShowMessage(text);
    }

    switch (result) {
    case ConfigFile::ParseResult::NoRows:
        ShowMessage(NoRowsMessage);
        return false;
    case ConfigFile::ParseResult::SketchRowsMissing:
    case ConfigFile::ParseResult::LastRowMissing: {
        // The rows read are kept and the missing ones have their defaults:
        // the file is written again with them, in one step. Where that
        // cannot be done (a full disk) the file stays as it is, and the next
        // start reads the same rows from it again.
        std::string text = result == ConfigFile::ParseResult::SketchRowsMissing ? SketchRowsMessage : LastRowMessage;
        text += std::string("\n") + m_IniPath + "\n\n" + MissingRowsMessage;
        for (size_t i = 0; i < missing.size(); ++i)
            text += (i ? ", " : "") + missing[i];
        ShowMessage(text);
        SetSavedQuerySettings(*doc);
        WriteIniFile(doc);
        return false;
    }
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
    SetSavedQuerySettings(*doc);
    return true;
}

CPendrixApp& GetPendrixApp() {
    static CPendrixApp app(GetSettings());
    return app;
}
