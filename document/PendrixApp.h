// The application object: the folders, the start time, the configuration
// file pendrix.ini, and the tuning values of the analysis it holds
// (CPendrixSettings, Settings()). There is one for the whole run, reached
// through GetPendrixApp(); its settings are the run's one settings object,
// GetSettings(). Every subsystem reads the values at each use, never caching
// them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "document/DumpFile.h"
#include "settings/QuerySettings.h"
#include "geometry/PPoint.h"
#include "settings/Settings.h"

// The settings an application object holds: the run's own (GetSettings())
// for the one application object, a settings object of its own for any
// other. A copy holds a settings object of its own with the same values;
// assigning one to another copies the values into the settings the target
// holds (so that assigning a saved copy to GetPendrixApp() restores
// GetSettings()).
class CAppSettings {
public:
    CAppSettings() : m_Own(std::make_unique<CPendrixSettings>()), m_Settings(m_Own.get()) {}
    explicit CAppSettings(CPendrixSettings& shared) : m_Settings(&shared) {}
    CAppSettings(const CAppSettings& other)
        : m_Own(std::make_unique<CPendrixSettings>(*other.m_Settings)), m_Settings(m_Own.get()) {}
    CAppSettings& operator=(const CAppSettings& other) {
        if (this != &other) *m_Settings = *other.m_Settings;
        return *this;
    }
    CPendrixSettings& Get() const { return *m_Settings; }

private:
    std::unique_ptr<CPendrixSettings> m_Own;
    CPendrixSettings* m_Settings;
};

class CPendrixApp {
public:
    // Records the start time, takes the working directory as the application
    // folder and sets every value of settings of its own to its default.
    // Reads nothing from disk.
    CPendrixApp();
    virtual ~CPendrixApp() = default;
    CPendrixApp(const CPendrixApp&) = default;
    CPendrixApp& operator=(const CPendrixApp&) = default;

    // The tuning values this object holds (for GetPendrixApp(), GetSettings()).
    CPendrixSettings& Settings() { return m_Settings.Get(); }
    const CPendrixSettings& Settings() const { return m_Settings.Get(); }

    // Every application value of the configuration file to its default.
    void RestoreApplicationDefaults();

    // The configuration file, with the document's query settings as rows 2
    // to 16. Write goes through a symbolic link to its target; when the file
    // cannot be written it tells the user through the message service and
    // answers false, and the file already there stays as it was (without a
    // document it writes nothing and says nothing). Read answers true when
    // every row was read; a missing file changes nothing and says nothing,
    // something else under the name (a folder) or a file that cannot be
    // read changes nothing and is named. Bad content is reported through the
    // message service; a file cut short keeps the rows read, the missing
    // ones take their defaults and are named, and the file is written again
    // with what was read.
    bool WriteIniFile(const CQuerySettings* doc);
    bool ReadIniFile(CQuerySettings* doc);
    // The query settings (rows 2 to 16) as the configuration file holds them
    // after its last read or write by this program, or as Reset Preferences
    // left them; null while none is known for the file at m_IniPath. A
    // document writes its own changes over them (CPendrixDoc::
    // WriteQuerySettings), so that a window never writes back values another
    // window has chosen since.
    const CQuerySettings* SavedQuerySettings() const {
        return m_SavedQuery && m_SavedQueryPath == m_IniPath ? &*m_SavedQuery : nullptr;
    }
    void SetSavedQuerySettings(const CQuerySettings& query) {
        m_SavedQuery = query;
        m_SavedQueryPath = m_IniPath;
    }
    // Open documents of the sketch template; the GUI answers it through
    // m_DocumentCounter (0 without the GUI).
    int GetDocumentCount() const { return m_DocumentCounter ? m_DocumentCounter() : 0; }
    std::function<int()> m_DocumentCounter;

    // Removes the configuration file (Reset Preferences), the target of a
    // symbolic link rather than the link; false when there was none to remove.
    bool DeleteIniFile();

    // Folders (each with a trailing separator) and files.
    std::string m_AppFolder;
    std::string m_BitmapFolder;
    std::string m_BitmapPath;
    std::string m_ResultFolder;
    std::string m_ResultPath;
    std::string m_IniPath;
    // The folder of the program's own files, laid out as in its source:
    // the pictures under resources/Bitmaps/ and the user guide README.md.
    // The build puts them beside the executable.
    std::string m_ProgramFolder;
    // The pictures of an application folder that has none of its own come
    // from the program's folder.
    void UseProgramPicturesWhenMissing();
    // The user guide's file in the program's folder.
    std::string UserGuidePath() const { return m_ProgramFolder + "README.md"; }

    CTimeStamp m_StartTime; // time base of every point's time stamp
    int m_ConfigPage = 0;
    int m_AttachmentFlag = 0;
    // The dump stream Save As, Get Object and Open share (DumpFile.h).
    CDumpStream m_DumpFile;

    // ---- status lights (document/StatusLights.cpp) ----
    // Each value from 1 to 5 (LightState) replaces its light; 0 or any other
    // value leaves that light as it is. The status bar draws what the
    // document's views are then told (CPendrixDoc::SetStatusLights).
    void SetStatusLights(int objects, int relations, int database);
    void GetStatusLights(int& objects, int& relations, int& database) const;
    // Objects, relations, database: the values the status bar shows, shared
    // by every document.
    std::array<int, 3> m_StatusLights{1, 1, 1};

    // ---- drawing modes (document/EditingCommands.cpp) ----
    // The drawing mode and the previous mode a document had when it entered
    // Zoom mode; leaving Zoom mode in any document returns to them. Kept once
    // for the whole program, not per document (Sketch and Select at start).
    int m_ZoomReturnMode = 1;
    int m_ZoomReturnPrevMode = 0;

private:
    friend CPendrixApp& GetPendrixApp();
    // The one application object, over the run's settings as they stand.
    explicit CPendrixApp(CPendrixSettings& shared);
    void InitFolders();

    CAppSettings m_Settings;
    std::optional<CQuerySettings> m_SavedQuery;
    std::string m_SavedQueryPath;
};

// The one application object.
CPendrixApp& GetPendrixApp();
