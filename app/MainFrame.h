// The main frame: the multiple-document frame with the menus of the command
// table (a sketch window's, or the short ones while no sketch is open), the
// recent-file list, the main tool bar, the accelerators and the status bar.
#pragma once

#include <wx/docmdi.h>
#include <wx/font.h>
#include <wx/weakref.h>

#include "views/CommandMenus.h"

class CAnnotationBar;
class CLightStatusBar;
class CPendrixDoc;


class CMainFrame : public wxDocMDIParentFrame {
public:
    explicit CMainFrame(wxDocManager* manager);

    wxMenu* GetFileMenu() const { return m_FileMenu; }

    // Puts the recent-file list between Save As and Exit, numbered from 1;
    // the document manager calls it whenever the list changes.
    void UpdateRecentFileItems();
    // The menus of a sketch window while one is open, else the short ones;
    // the frame follows the documents at every idle pass.
    void ShowMenusFor(bool sketchOpen);
    bool ShowsSketchMenus() const { return m_SketchMenus; }

    // ---- the status bar, the annotation bar and the current document ----
    CLightStatusBar* GetLightStatusBar() const;
    CAnnotationBar* GetAnnotationBar() const { return m_AnnotationBar; }
    // The sketch document whose annotation the annotation bar edits: set
    // when a sketch window becomes the active one, given up when its sketch
    // is cleared or it closes; null while there is none.
    void SetCurrentDocument(wxDocument* doc);
    // Gives the current document up when it is doc (it becomes current again
    // when its window is activated anew).
    void ReleaseCurrentDocument(const wxDocument* doc);
    wxDocument* GetCurrentDocument() const { return m_CurrentDoc.get(); }
    CPendrixDoc* GetCurrentModel() const;

protected:
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

private:
    void CreateAnnotationBar();
    void LayOutBars();
    void OnSize(wxSizeEvent& event);
    // The sketch window that became active makes its document current.
    void FollowActiveDocument();

    CAnnotationBar* m_AnnotationBar = nullptr; // a child window of the frame
    wxFont m_Font;
    wxWeakRef<wxDocument> m_CurrentDoc;
    wxWeakRef<wxDocument> m_LastActiveDoc; // the active document last seen

    void CreateMenus();
    void OnIdle(wxIdleEvent& event);
    void CreatePendrixStatusBar();
    void OnAppExit(wxCommandEvent& event);

    wxMenu* m_FileMenu = nullptr;       // owned by the menu bar
    wxMenuItem* m_RecentRule = nullptr; // separator above the recent files, while there are any
    bool m_SketchMenus = false;

    wxDECLARE_EVENT_TABLE();
    wxDECLARE_NO_COPY_CLASS(CMainFrame);
};
