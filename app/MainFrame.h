// The main frame: the multiple-document frame with the File and Help menus,
// the recent-file list and the status bar.
#pragma once

#include <wx/docmdi.h>

class CMainFrame : public wxDocMDIParentFrame {
public:
    explicit CMainFrame(wxDocManager* manager);

    wxMenu* GetFileMenu() const { return m_FileMenu; }

    // Puts the recent-file list between Save As and Exit, numbered from 1;
    // the document manager calls it whenever the list changes.
    void UpdateRecentFileItems();

private:
    void CreateMenus();
    void CreatePendrixStatusBar();

    wxMenu* m_FileMenu = nullptr;       // owned by the menu bar
    wxMenuItem* m_RecentRule = nullptr; // separator above the recent files, while there are any

    wxDECLARE_NO_COPY_CLASS(CMainFrame);
};
