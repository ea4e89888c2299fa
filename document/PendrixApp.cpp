#include "document/PendrixApp.h"

#include "platform/Files.h"

CPendrixApp::CPendrixApp()
{
    m_StartTime.SetNow();
    m_AppFolder = Files::GetWorkingDirectory();
    m_BitmapFolder = "Bitmaps/";
    m_BitmapPath = m_AppFolder + m_BitmapFolder;
    m_ResultFolder = "Results/";
    m_ResultPath = m_AppFolder + m_ResultFolder;
    m_IniPath = m_AppFolder + "pendrix.ini";
    RestoreApplicationDefaults();
}

void CPendrixApp::RestoreApplicationDefaults()
{
    // Placeholder until the configuration file lands: value-initialise the
    // file's values from a fresh object.
}

bool CPendrixApp::WriteIniFile(const CQuerySettings*) { return false; }
bool CPendrixApp::ReadIniFile(CQuerySettings*) { return false; }

CPendrixApp& GetPendrixApp()
{
    static CPendrixApp app;
    return app;
}
