/*
 * Edits a private copy of the display flags plus two application settings through one table-driven
 * set of check boxes. A box event goes to Click, which flips the int that FlagOf finds for the id,
 * brings the boxes into line and calls ApplyToView; OnDefault ends in the same call. The ints hold
 * the state and the boxes only mirror it, so code that changes a flag must refresh its box as
 * well.
 */
#include "dialogs/ViewConfigDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "document/PendrixApp.h"

namespace {
struct BoxText {
    int id;
    const char* text;
};
// The tables fix both the order on screen and the ids entered in m_Boxes. A new box needs a row
// here and a case in FlagOf; without the case a click on it does nothing.
constexpr BoxText GeneralBoxes[] = {
    {CViewCfgDlg::IDC_DRAWING_OBJECTS, "Drawing Objects (Ctrl-D)"},
    {CViewCfgDlg::IDC_TEXT_OBJECTS, "Text Objects (Ctrl-T)"},
    {CViewCfgDlg::IDC_ANNOTATIONS, "Annotations (Ctrl-A)"},
    {CViewCfgDlg::IDC_OBJECT_INFO, "Additional Object Information"},
    {CViewCfgDlg::IDC_IMAGE_BACKGROUND, "Attached Image as Background"},
    {CViewCfgDlg::IDC_MARK_SELECTED, "Mark selected Objects"},
};
constexpr BoxText DebugBoxes[] = {
    {CViewCfgDlg::IDC_DEBUG_INFO, "Enable Debug Information"},
    {CViewCfgDlg::IDC_SEGMENTS, "Segments (Ctrl-Shift-S)"},
    {CViewCfgDlg::IDC_OUTLINE_REGIONS, "Outline Regions (Ctrl-R)"},
    {CViewCfgDlg::IDC_OUTLINE_LINES, "Outline Lines (Ctrl-L)"},
    {CViewCfgDlg::IDC_INNER_PARTS, "Secondary Outline Elements"},
    {CViewCfgDlg::IDC_VORONOI, "Voronoi Triangulation"},
    {CViewCfgDlg::IDC_KERNELS, "Object Kernels"},
    {CViewCfgDlg::IDC_BUFFERS, "Object Buffer Zones"},
};
} // namespace

CViewCfgDlg::CViewCfgDlg(wxWindow* parent, const ViewDisplayFlags& flags, ApplyToViewFn apply)
    : wxDialog(parent, wxID_ANY, "View Configuration"), m_Flags(flags), m_Apply(std::move(apply)) {
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, " Show/Hide");
    // Builds one column and registers its boxes by id. The boxes are children of the static box,
    // not of the dialog, and their events still reach the dialog because command events travel up
    // through the parents.
    const auto column = [&](const char* heading, const auto& boxes) {
        auto* col = new wxBoxSizer(wxVERTICAL);
        col->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, heading), 0, wxBOTTOM, 6);
        for (const BoxText& b : boxes) {
            auto* check = new wxCheckBox(box->GetStaticBox(), b.id, b.text);
            m_Boxes[b.id] = check;
            col->Add(check, 0, wxBOTTOM, 4);
        }
        box->Add(col, 1, wxALL, 8);
    };
    column("Gerneral", GeneralBoxes);
    column("Debug Information", DebugBoxes);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_DEFAULT, "Default"));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    // These two values come from the application's settings, not from the flags passed in. They
    // must be read before UpdateChecks, which copies them into the boxes, and the boxes must exist
    // by then.
    const CPendrixApp& app = GetPendrixApp();
    m_ImageBackground = app.Settings().SK_ShowAttachmentChk;
    m_MarkSelected = app.Settings().ShowSelectedBkgr;
    UpdateChecks();
    EnableDebugChecks();

    Bind(wxEVT_CHECKBOX, &CViewCfgDlg::OnBox, this);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefault(); }, IDC_DEFAULT);
}

wxCheckBox* CViewCfgDlg::Box(int id) const {
    const auto it = m_Boxes.find(id);
    return it == m_Boxes.end() ? nullptr : it->second;
}

// Maps a box id to the int behind it, so that Click and UpdateChecks need no case per flag. The
// pointer leads into this dialog's own members; an id without a flag, such as IDC_DEFAULT, gives
// null.
int* CViewCfgDlg::FlagOf(int id) {
    switch (id) {
    case IDC_DRAWING_OBJECTS:
        return &m_Flags.m_ShowStrokes;
    case IDC_TEXT_OBJECTS:
        return &m_Flags.m_ShowText;
    case IDC_ANNOTATIONS:
        return &m_Flags.m_ShowAnnotations;
    case IDC_OBJECT_INFO:
        return &m_Flags.m_ShowObjectInfo;
    case IDC_DEBUG_INFO:
        return &m_Flags.m_ShowDebugInfo;
    case IDC_SEGMENTS:
        return &m_Flags.m_ShowSegments;
    case IDC_OUTLINE_REGIONS:
        return &m_Flags.m_ShowOutlineRegions;
    case IDC_OUTLINE_LINES:
        return &m_Flags.m_ShowOutlineLines;
    case IDC_INNER_PARTS:
        return &m_Flags.m_ShowInnerParts;
    case IDC_VORONOI:
        return &m_Flags.m_ShowVoronoi;
    case IDC_KERNELS:
        return &m_Flags.m_ShowKernels;
    case IDC_BUFFERS:
        return &m_Flags.m_ShowBuffers;
    case IDC_IMAGE_BACKGROUND:
        return &m_ImageBackground;
    case IDC_MARK_SELECTED:
        return &m_MarkSelected;
    default:
        return nullptr;
    }
}

void CViewCfgDlg::UpdateChecks() {
    for (auto& [id, box] : m_Boxes)
        if (int* flag = FlagOf(id)) box->SetValue(*flag != 0);
}

// Greys the debug boxes without clearing their flags, so switching debug information back on
// brings the earlier choices back. Each id listed must have a row in the tables, since the result
// of Box is used unchecked.
void CViewCfgDlg::EnableDebugChecks() {
    const bool debug = m_Flags.m_ShowDebugInfo != 0;
    for (int id :
         {IDC_SEGMENTS, IDC_OUTLINE_LINES, IDC_OUTLINE_REGIONS, IDC_VORONOI, IDC_KERNELS, IDC_BUFFERS})
        Box(id)->Enable(debug);
    // Needs debug information and at least one of the two outline layers: with regions on and
    // lines off it is enabled, with both off it is greyed.
    Box(IDC_INNER_PARTS)->Enable(debug && (m_Flags.m_ShowOutlineLines || m_Flags.m_ShowOutlineRegions));
}

void CViewCfgDlg::ApplyToView() {
    CPendrixApp& app = GetPendrixApp();
    app.Settings().SK_ShowAttachmentChk = m_ImageBackground;
    app.Settings().ShowSelectedBkgr = m_MarkSelected;
    if (m_Apply) m_Apply(m_Flags);
}

// Flips the flag rather than reading the box, so a call from code and a real click have the same
// effect. Setting the box afterwards sends no wxEVT_CHECKBOX, so this does not call itself again.
void CViewCfgDlg::Click(int id) {
    int* flag = FlagOf(id);
    if (!flag) return;
    *flag = *flag ? 0 : 1;
    if (id == IDC_OUTLINE_REGIONS || id == IDC_OUTLINE_LINES) {
        Box(id)->SetValue(*flag != 0);
        Box(IDC_INNER_PARTS)->Enable(m_Flags.m_ShowOutlineLines || m_Flags.m_ShowOutlineRegions);
    } else if (id == IDC_DEBUG_INFO) {
        Box(id)->SetValue(*flag != 0);
        EnableDebugChecks();
    } else {
        UpdateChecks();
    }
    ApplyToView();
}

void CViewCfgDlg::OnBox(wxCommandEvent& event) {
    Click(event.GetId());
}

void CViewCfgDlg::OnDefault() {
    // The flags are written directly instead of through Click, so the view is updated once and not
    // once per box. Debug information ends up on with both outline layers off, which leaves
    // IDC_INNER_PARTS greyed after EnableDebugChecks.
    m_Flags.m_ShowStrokes = m_Flags.m_ShowText = m_Flags.m_ShowAnnotations = m_Flags.m_ShowDebugInfo = 1;
    m_ImageBackground = 1;
    m_Flags.m_ShowObjectInfo = m_Flags.m_ShowOutlineLines = m_Flags.m_ShowOutlineRegions = 0;
    m_Flags.m_ShowSegments = m_Flags.m_ShowInnerParts = m_Flags.m_ShowVoronoi = 0;
    m_Flags.m_ShowKernels = m_Flags.m_ShowBuffers = 0;
    UpdateChecks();
    EnableDebugChecks();
    ApplyToView();
}
