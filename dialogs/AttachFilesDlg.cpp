/*
 * Runs a modal dialog for editing a list of attached files, with a type and info display and an
 * optional image preview. The entries, the selection and the preview decision live in m_Model, and
 * the controls only mirror it. A handler changes the model first, then ShowList copies entries and
 * selection back to the list box, and UpdateFileInfo refreshes the labels and picture where
 * needed. The constructor loads the model from the caller's list, and OnOK commits it back. Paths
 * are UTF-8 in the model and converted at the toolkit boundary.
 */
#include "dialogs/AttachFilesDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "document/PendrixApp.h"

namespace {

// While this is empty, OnAdd falls back to RunFileDialog.
AttachFileChooser g_Chooser;

// Appends the chosen paths to whatever paths already holds; on cancel it returns false and leaves
// paths untouched.
bool RunFileDialog(wxWindow* parent, std::vector<std::string>& paths) {
    // The dialog opens in the application folder; the working directory
    // stays as it is (the toolkit changes it only when asked to).
    wxFileDialog dialog(parent, "Open", wxString::FromUTF8(GetPendrixApp().m_AppFolder), "",
                        wxString::FromUTF8(AttachFilesFilter()),
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return false;
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    for (const wxString& p : chosen)
        paths.push_back(p.utf8_string());
    return true;
}

} // namespace

// Hands back the replaced chooser so that a caller can put it back later; setting an empty one
// brings the file dialog back.
AttachFileChooser SetAttachFileChooser(AttachFileChooser chooser) {
    AttachFileChooser previous = std::move(g_Chooser);
    g_Chooser = std::move(chooser);
    return previous;
}

CAttachFilesDlg::CAttachFilesDlg(wxWindow* parent, std::list<std::string>& attachments)
    : wxDialog(parent, wxID_ANY, " Attach Files to Sketch"), m_Attachments(attachments) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_List = new wxListBox(this, IdList, wxDefaultPosition, ConvertDialogToPixels(wxSize(180, 120)));
    top->Add(m_List, 1, wxEXPAND | wxALL, 6);
    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(new wxButton(this, IdAdd, "Add"), 0, wxEXPAND | wxBOTTOM, 4);
    side->Add(new wxButton(this, IdRemove, "Remove"), 0, wxEXPAND | wxBOTTOM, 4);
    side->Add(new wxButton(this, IdSetOnTop, "Set on top"), 0, wxEXPAND | wxBOTTOM, 4);
    // The button reads "Close" but carries wxID_OK, so pressing it, or Enter as the default, goes
    // to OnOK and commits the entries.
    auto* close = new wxButton(this, wxID_OK, "Close");
    close->SetDefault();
    side->Add(close, 0, wxEXPAND | wxBOTTOM, 8);
    auto* grid = new wxFlexGridSizer(2, 4, 4);
    grid->Add(new wxStaticText(this, wxID_ANY, "Type:"));
    m_Type = new wxStaticText(this, IdType, "");
    grid->Add(m_Type);
    grid->Add(new wxStaticText(this, wxID_ANY, "Info:"));
    m_Info = new wxStaticText(this, IdInfo, "", wxDefaultPosition, ConvertDialogToPixels(wxSize(60, -1)));
    grid->Add(m_Info);
    side->Add(grid, 0, wxBOTTOM, 6);
    // The framed preview: 77 x 57 dialog units.
    m_PreviewArea = new wxPanel(this, wxID_ANY, wxDefaultPosition, ConvertDialogToPixels(wxSize(77, 57)),
                                wxBORDER_SIMPLE);
    side->Add(m_PreviewArea, 0, wxBOTTOM, 4);
    m_PreviewCheck = new wxCheckBox(this, IdPreview, "Preview");
    side->Add(m_PreviewCheck);
    top->Add(side, 0, wxALL, 6);
    SetSizerAndFit(top);
    SetEscapeId(wxID_CANCEL);

    // The model must be filled before ShowList, which reads the entries and the selection from it.
    m_Model.Init(attachments);
    ShowList();
    m_PreviewCheck->SetValue(false);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IdAdd);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, IdRemove);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetOnTop(); }, IdSetOnTop);
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnPreview(); }, IdPreview);
    Bind(wxEVT_BUTTON, &CAttachFilesDlg::OnOK, this, wxID_OK);
    m_List->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
        m_Model.Select(e.GetSelection());
        UpdateFileInfo();
    });
    // A double click removes the entry at once.
    m_List->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnRemove(); });
    m_PreviewArea->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        // The paint DC is created before the early return because a paint handler must always make
        // one; on Windows the area would otherwise stay invalid and be painted again and again.
        wxPaintDC dc(m_PreviewArea);
        if (!m_PreviewCheck->GetValue() || !m_Image.IsOk()) return;
        const wxSize size = m_PreviewArea->GetClientSize();
        // The picture is stretched to the panel without keeping its proportions: a 400 x 100 image
        // in a 150 x 100 panel becomes 150 x 100. Scale needs sizes above zero, hence the lower
        // bound of 1.
        dc.DrawBitmap(wxBitmap(m_Image.Scale(std::max(1, size.x), std::max(1, size.y))), 0, 0);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, size.x, size.y);
    });
    CentreOnParent();
}

void CAttachFilesDlg::ShowList() {
    wxArrayString entries;
    for (const std::string& e : m_Model.m_Entries)
        entries.Add(wxString::FromUTF8(e));
    m_List->Set(entries);
    // Set drops the list box's selection, so it is restored from the model; a negative m_Selected
    // means none. SetSelection sends no event, so callers refresh the file info themselves.
    if (m_Model.m_Selected >= 0) m_List->SetSelection(m_Model.m_Selected);
}

void CAttachFilesDlg::UpdateFileInfo() {
    // The check box state goes in first, since the model's answer decides whether the picture is
    // loaded, cleared or kept.
    m_Model.m_Preview = m_PreviewCheck->GetValue();
    switch (m_Model.UpdateFileInfo()) {
    case CAttachFilesModel::Preview::Load: {
        // Silences the toolkit's error messages while a file that may not be an image is tried;
        // after a failed load m_Image is not Ok and the paint handler draws no picture.
        wxLogNull quiet;
        m_Image = wxImage();
        m_Image.LoadFile(wxString::FromUTF8(m_Model.m_PreviewedPath), wxBITMAP_TYPE_ANY);
        m_PreviewArea->Refresh(false);
        break;
    }
    case CAttachFilesModel::Preview::Clear:
        m_Image = wxImage();
        // The background is erased here because the paint handler draws nothing without an image,
        // so the old picture would remain.
        m_PreviewArea->Refresh(true);
        break;
    case CAttachFilesModel::Preview::Keep:
        break;
    }
    m_Info->SetLabel(wxString::FromUTF8(m_Model.m_Info));
    m_Type->SetLabel(wxString::FromUTF8(m_Model.m_Type));
    Update();
}

void CAttachFilesDlg::OnAdd() {
    std::vector<std::string> paths;
    const bool chosen = g_Chooser ? g_Chooser(paths) : RunFileDialog(this, paths);
    if (chosen) {
        for (const std::string& p : paths)
            m_Model.Add(p);
        // After an add the first entry becomes the selected one, not the newly added file.
        if (!m_Model.m_Entries.empty()) m_Model.Select(0);
        ShowList();
    }
    UpdateFileInfo();
}

void CAttachFilesDlg::OnRemove() {
    // Works on the model's selection, which the list box's selection event keeps current; a double
    // click also ends up here.
    m_Model.Remove();
    ShowList();
    UpdateFileInfo();
}

void CAttachFilesDlg::OnSetOnTop() {
    m_Model.SetOnTop();
    ShowList();
}

void CAttachFilesDlg::OnPreview() {
    m_Model.SetPreview(m_PreviewCheck->GetValue());
    UpdateFileInfo();
}

void CAttachFilesDlg::OnOK(wxCommandEvent&) {
    m_Model.Commit(m_Attachments);
    m_Image = wxImage();
    // EndModal requires that the dialog was run with ShowModal.
    EndModal(wxID_OK);
}
