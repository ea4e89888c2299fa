/*
 * Lets the user edit the parameters of a random database directly in a model that the caller owns.
 * ShowValues fills the controls from the model, and on OK ReadFields carries them back before the
 * model's own OnOK is called. The model's list of field ranges drives both directions, so a number
 * field needs an entry there, a control with the same id and a case in FieldValue. The folder is
 * chosen in a second dialog with a model of its own, which is taken over only when that dialog
 * ends with OK.
 */
#include "dialogs/RandomDBDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/DirSelectionDlg.h"
#include "dialogs/NumberFields.h"
#include "document/PendrixApp.h"

namespace {

// Maps a control id to the value it edits, so that showing and reading can each be one loop.
// RandomRecordCount has no case here: both callers handle it apart. They dereference the result
// for each other field, so a new id in Fields() needs a case too.
double* FieldValue(CRandomDBModel& v, int id) {
    switch (id) {
    case RandomDeltaX:
        return &v.m_DeltaX;
    case RandomDeltaY:
        return &v.m_DeltaY;
    case RandomObjectRotation:
        return &v.m_ObjectRotation;
    case RandomObjectScale:
        return &v.m_ObjectScale;
    case RandomSketchRotation:
        return &v.m_SketchRotation;
    case RandomSketchScale:
        return &v.m_SketchScale;
    default:
        return nullptr;
    }
}

} // namespace

// Keeps a reference to the caller's values, which must outlive the dialog.
CRandomDBDlg::CRandomDBDlg(wxWindow* parent, CRandomDBModel& values)
    : wxDialog(parent, wxID_ANY, "Generate Random DB Dialog"), m_Values(values) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Makes an empty field; ShowValues puts in the number once all the controls exist.
    auto number = [this](wxWindow* p, int id) {
        return new wxTextCtrl(p, id, "", wxDefaultPosition, ConvertDialogToPixels(wxSize(30, -1)),
                              wxTE_RIGHT);
    };

    auto* db = new wxStaticBoxSizer(wxVERTICAL, this, " Random Database ");
    wxWindow* d = db->GetStaticBox();
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    name->Add(new wxStaticText(d, wxID_ANY, "Database Name"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Read-only, so that the shown path changes only together with the model, through Change.
    name->Add(new wxTextCtrl(d, IdPath, "", wxDefaultPosition, ConvertDialogToPixels(wxSize(150, -1)),
                             wxTE_READONLY),
              1, wxRIGHT, 4);
    name->Add(new wxButton(d, IdChange, "Change"));
    db->Add(name, 0, wxEXPAND | wxALL, 4);
    auto* count = new wxBoxSizer(wxHORIZONTAL);
    count->Add(new wxStaticText(d, wxID_ANY, "Number of DB Records to be generated:"), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    count->Add(number(d, RandomRecordCount));
    count->Add(new wxStaticText(d, wxID_ANY, "(0 - 10000)"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    db->Add(count, 0, wxALL, 4);
    db->Add(new wxCheckBox(d, IdAnimate, "Animate Only   (Do not actually create Database)"), 0, wxALL, 4);
    top->Add(db, 0, wxEXPAND | wxALL, 6);

    auto* limits = new wxStaticBoxSizer(wxHORIZONTAL, this, " Computational Limits ");
    // wxRB_GROUP begins the group, and the next radio button joins it by following without the
    // flag.
    limits->Add(new wxRadioButton(limits->GetStaticBox(), IdCurrentWindow, "Current Window",
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
                0, wxALL, 4);
    limits->Add(new wxRadioButton(limits->GetStaticBox(), IdDocument, "Entire Document"), 0, wxALL, 4);
    top->Add(limits, 0, wxEXPAND | wxALL, 6);

    auto* random = new wxStaticBoxSizer(wxVERTICAL, this, " Random Parameters ");
    wxWindow* r = random->GetStaticBox();
    auto* grid = new wxFlexGridSizer(5, 4, 6);
    // Adds five cells, one for each column of the grid. An empty group text still makes its label,
    // because a missing cell would shift the rest of the grid.
    auto row = [&](const char* group, const char* label, int id, const char* unit, bool enabled) {
        grid->Add(new wxStaticText(r, wxID_ANY, group), 0, wxALIGN_CENTER_VERTICAL);
        auto* l = new wxStaticText(r, wxID_ANY, label);
        grid->Add(l, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(r, wxID_ANY, "+/-"), 0, wxALIGN_CENTER_VERTICAL);
        wxTextCtrl* edit = number(r, id);
        edit->Enable(enabled);
        l->Enable(enabled);
        grid->Add(edit);
        // The units go through FromUTF8 because the degree sign is not ASCII.
        grid->Add(new wxStaticText(r, wxID_ANY, wxString::FromUTF8(unit)), 0, wxALIGN_CENTER_VERTICAL);
    };
    row("Objects:", "Position (delta X):", RandomDeltaX, "[mm]", true);
    row("", "Position (delta Y):", RandomDeltaY, "[mm]", true);
    row("", "Rotation Angle (alpha):", RandomObjectRotation, "Deg°", true);
    row("", "Pseudo Scale (Morph):", RandomObjectScale, "%", true);
    row("Sketch:", "Rotation Angle (alpha):", RandomSketchRotation, "Deg°", true);
    row("", "Pseudo Scale (Morph):", RandomSketchScale, "%", false);
    random->Add(grid, 0, wxALL, 4);
    top->Add(random, 0, wxEXPAND | wxALL, 6);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);
    ShowValues();
    // This choice has no value in ShowValues: it starts at the current window whenever the dialog
    // opens, and OnOK alone reads it.
    if (auto* current = dynamic_cast<wxRadioButton*>(FindWindow(IdCurrentWindow))) current->SetValue(true);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnChangeDirectory(); }, IdChange);
    // OnOK does not skip the event, so it replaces the toolkit's own handling of OK, and closing
    // the dialog is left to it.
    Bind(wxEVT_BUTTON, &CRandomDBDlg::OnOK, this, wxID_OK);
    CentreOnParent();
}

// Needs all the controls to exist, since it reaches them by their ids.
void CRandomDBDlg::ShowValues() {
    for (const FieldRange& f : CRandomDBModel::Fields()) {
        if (f.id == RandomRecordCount)
            ShowNumberField(this, f.id, m_Values.m_RecordCount, true);
        else
            ShowNumberField(this, f.id, *FieldValue(m_Values, f.id), false);
    }
    if (auto* path = dynamic_cast<wxTextCtrl*>(FindWindow(IdPath)))
        path->ChangeValue(wxString::FromUTF8(m_Values.m_FullPath));
    if (auto* animate = dynamic_cast<wxCheckBox*>(FindWindow(IdAnimate)))
        animate->SetValue(m_Values.m_AnimateOnly != 0);
}

// Writes field by field into the caller's model and stops at the first refusal. The check box is
// read only after every number has passed.
bool CRandomDBDlg::ReadFields() {
    for (const FieldRange& f : CRandomDBModel::Fields()) {
        const bool ok = f.id == RandomRecordCount ? ReadNumberField(this, f, m_Values.m_RecordCount)
                                                  : ReadNumberField(this, f, *FieldValue(m_Values, f.id));
        if (!ok) return false;
    }
    if (auto* animate = dynamic_cast<wxCheckBox*>(FindWindow(IdAnimate)))
        m_Values.m_AnimateOnly = animate->GetValue() ? 1 : 0;
    return true;
}

// The chooser works on copies of the folder values, so a cancel leaves m_Values as it was.
void CRandomDBDlg::OnChangeDirectory() {
    CDirSelectionModel chooser;
    chooser.m_Base = m_Values.m_MainFolder;
    chooser.m_Name = m_Values.m_Name;
    // The path is handed over with a slash added: "/data/random" goes in as "/data/random/".
    chooser.m_Path = m_Values.m_FullPath + "/";
    chooser.m_AppFolder = GetPendrixApp().m_AppFolder;
    CDirSelectionDlg dialog(this, chooser);
    if (dialog.ShowModal() != wxID_OK) return;
    // Comes before the field is refreshed, as the field shows m_FullPath.
    m_Values.TakeDirectory(chooser);
    if (auto* path = dynamic_cast<wxTextCtrl*>(FindWindow(IdPath)))
        path->ChangeValue(wxString::FromUTF8(m_Values.m_FullPath));
}

void CRandomDBDlg::OnOK(wxCommandEvent&) {
    if (!ReadFields()) return;
    auto* current = dynamic_cast<wxRadioButton*>(FindWindow(IdCurrentWindow));
    // Once the fields are read the dialog closes either way: a false from the model's OnOK reaches
    // the caller as wxID_CANCEL, just like a cancel by the user. The flag passed is true for the
    // current window and false for the entire document.
    EndModal(m_Values.OnOK(GetPendrixApp(), current && current->GetValue()) ? wxID_OK : wxID_CANCEL);
}
