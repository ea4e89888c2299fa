// "View Configuration": the sketch view's display layers switched on and
// off while the user watches. Every click is applied to the view at once;
// neither OK nor Cancel undoes what was applied.
#pragma once

#include <functional>
#include <map>

#include <wx/checkbox.h>
#include <wx/dialog.h>

#include "document/ViewDisplayFlags.h"

class CViewCfgDlg : public wxDialog {
public:
    enum {
        IDC_DEFAULT = 3,
        IDC_DEBUG_INFO = 1004,
        IDC_OBJECT_INFO = 1005,
        IDC_TEXT_OBJECTS = 1006,
        IDC_SEGMENTS = 1007,
        IDC_OUTLINE_REGIONS = 1008,
        IDC_OUTLINE_LINES = 1009,
        IDC_INNER_PARTS = 1010,
        IDC_DRAWING_OBJECTS = 1011,
        IDC_ANNOTATIONS = 1012,
        IDC_VORONOI = 1013,
        IDC_IMAGE_BACKGROUND = 1014,
        IDC_MARK_SELECTED = 1015,
        IDC_KERNELS = 1108,
        IDC_BUFFERS = 1109,
    };
    // apply gets the flags after every change, once the two settings are
    // written; it repaints the view.
    using ApplyToViewFn = std::function<void(const ViewDisplayFlags&)>;

    CViewCfgDlg(wxWindow* parent, const ViewDisplayFlags& flags, ApplyToViewFn apply);

    wxCheckBox* Box(int id) const;
    // Clicks a box as the user would.
    void Click(int id);
    void OnDefault();

    ViewDisplayFlags m_Flags;
    int m_ImageBackground = 0; // SK_ShowAttachmentChk
    int m_MarkSelected = 0;    // ShowSelectedBkgr

private:
    int* FlagOf(int id);
    void UpdateChecks();
    void EnableDebugChecks();
    void ApplyToView();
    void OnBox(wxCommandEvent& event);

    ApplyToViewFn m_Apply;
    std::map<int, wxCheckBox*> m_Boxes;
};
