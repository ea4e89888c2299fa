/*
 * Builds the four pages of the sheet and moves values between their controls and a
 * CConfigSheetModel held by reference, which must outlive the sheet. A Build function creates a
 * page and stores it in m_Pages, the Show functions copy the model into the controls, and ReadPage
 * copies the controls back. Radio buttons, the relation checks, the sliders and the colour change
 * the model at once, while numbers and the other checks wait until the page is left or OK is
 * pressed. The pages must be added in the order of their indexes, as the book's selection, m_Pages
 * and the model share the same numbers.
 */
#include "dialogs/ConfigSheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "dialogs/DirSelectionDlg.h"
#include "dialogs/NumberFields.h"
#include "document/PendrixApp.h"

namespace {

// Null when the page has no such control or it is of another class. The search must start at the
// page and not at the sheet, because identifiers repeat between pages: 1212 is both IdDBReverse on
// the image page and IdDetectText on the processing page.
template <class T> T* Find(wxWindow* page, int id) {
    return dynamic_cast<T*>(page->FindWindow(id));
}

wxCheckBox* Check(wxWindow* page, int id) {
    return Find<wxCheckBox>(page, id);
}

// Setting the value by code raises no checkbox event, so ShowRelationPage can run inside the
// checkbox handler without a loop. A call that leaves out `enabled` also ungreys the control.
void SetCheck(wxWindow* page, int id, bool on, bool enabled = true) {
    if (wxCheckBox* c = Check(page, id)) {
        c->SetValue(on);
        c->Enable(enabled);
    }
}

void SetRadio(wxWindow* page, int id, bool on, bool enabled = true) {
    if (auto* r = Find<wxRadioButton>(page, id)) {
        r->SetValue(on);
        r->Enable(enabled);
    }
}

// 30 is in dialog units, which follow the parent's font; -1 keeps the default height. The edit
// starts empty and gets its number only from the page's Show function.
wxTextCtrl* NumberEdit(wxWindow* parent, int id, bool right = true) {
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, parent->ConvertDialogToPixels(wxSize(30, -1)),
                          right ? wxTE_RIGHT : 0);
}

// Typing in the edit takes digits only; editing and moving keys, and keys
// with Ctrl or Alt (paste, the dialog's shortcuts), go on as usual. Pasted
// text is still checked when the page is left.
void TakeDigitsOnly(wxTextCtrl* edit) {
    // wxEVT_CHAR comes before the edit inserts the character, so returning without Skip drops it.
    // 'a' (97) lies above '9' and only rings the bell, while '5' (53) passes. Backspace (8) is
    // below WXK_SPACE (32) and arrow keys give WXK_NONE, so both are left to the edit. A minus
    // sign or a decimal point is dropped too.
    edit->Bind(wxEVT_CHAR, [](wxKeyEvent& event) {
        const int c = event.GetUnicodeKey();
        const bool printable = c != WXK_NONE && c >= WXK_SPACE && c != WXK_DELETE;
        if (printable && !event.ControlDown() && !event.AltDown() && (c < '0' || c > '9')) {
            wxBell();
            return;
        }
        event.Skip();
    });
}

// A label, a number edit and a unit in a row of the grid.
void AddWeightRow(wxWindow* parent, wxFlexGridSizer* grid, const char* label, int id, bool enabled = true) {
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    wxTextCtrl* edit = NumberEdit(parent, id);
    TakeDigitsOnly(edit);
    text->Enable(enabled);
    edit->Enable(enabled);
    // Exactly three cells, one full row of the three-column grids in BuildQueryPage; one more or
    // less would shift all rows after it.
    grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(edit, 0);
    grid->Add(new wxStaticText(parent, wxID_ANY, "%"), 0, wxALIGN_CENTER_VERTICAL);
}

// The order in which ShowQueryPage fills and ReadPage reads the fields, so of two bad numbers the
// one listed earlier is refused first. An identifier added here also needs a case in QueryValue
// and a field that FindConfigField knows, since both results are dereferenced without a check.
constexpr int QueryFields[] = {CfgCompleteness,    CfgObjectShare,     CfgRelationShare, CfgGeometry,
                               CfgSemantic,        CfgTopology,        CfgMetric,        CfgDirection,
                               CfgObjectThreshold, CfgOverallThreshold};

// Gives the place of a field's value inside `q` itself, so one loop over QueryFields can serve
// both showing and reading, and writing through the pointer changes the model.
int* QueryValue(CDBQueryPage& q, int id) {
    switch (id) {
    case CfgCompleteness:
        return &q.m_Completeness;
    case CfgObjectShare:
        return &q.m_ObjectShare;
    case CfgRelationShare:
        return &q.m_RelationShare;
    case CfgGeometry:
        return &q.m_Geometry;
    case CfgSemantic:
        return &q.m_Semantic;
    case CfgTopology:
        return &q.m_Topology;
    case CfgMetric:
        return &q.m_Metric;
    case CfgDirection:
        return &q.m_Direction;
    case CfgObjectThreshold:
        return &q.m_ObjectThreshold;
    case CfgOverallThreshold:
        return &q.m_OverallThreshold;
    default:
        return nullptr;
    }
}

} // namespace

// Create makes the window and its book; buttons and pages can be added only after it.
CConfigurationSheet::CConfigurationSheet(wxWindow* parent, CConfigSheetModel& model) : m_Model(model) {
    Create(parent, wxID_ANY, "Configuration");
    CreateButtons(wxOK | wxCANCEL);
    BuildRelationPage();
    BuildQueryPage();
    BuildImagePage();
    BuildProcessingPage();
    // Wide enough for the four tabs side by side.
    GetBookCtrl()->SetMinSize(ConvertDialogToPixels(wxSize(300, -1)));
    // Comes after the last page and the minimum size, because it fits the sheet to what the book
    // holds by then.
    LayoutDialog();

    // OnOK does not skip the event, so the dialog's own OK handling does not run and a refused
    // field can keep the sheet open.
    Bind(wxEVT_BUTTON, &CConfigurationSheet::OnOK, this, wxID_OK);
    // Bound after the pages are added, so events raised while they are built do not reach the two
    // book handlers.
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [this](wxBookCtrlEvent& e) {
        // Leaving a page takes its numbers first; one refused keeps it. The
        // toolkit's book may switch even so: the page is brought back then.
        const int old = e.GetOldSelection();
        if (old >= 0 && !ReadPage(old)) {
            e.Veto();
            // Waits until the book has finished this change, as only then it is known whether the
            // veto held. ChangeSelection sends no page events, so going back neither reads the
            // page again nor runs PageShown, which on the query page would write the model's
            // numbers over the refused text.
            CallAfter([this, old] {
                if (GetBookCtrl()->GetSelection() != old) GetBookCtrl()->ChangeSelection(old);
            });
        }
    });
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
        // Book events climb to parent windows, so the sender is compared to take only those of the
        // sheet's own book.
        if (e.GetEventObject() == GetBookCtrl()) PageShown(e.GetSelection());
    });
    const int start = m_Model.StartPage();
    // ChangeSelection raises no event, so PageShown has to be called by hand for the start page.
    GetBookCtrl()->ChangeSelection(start);
    PageShown(start);
    CentreOnScreen();
}

// SetSelection raises the page events, unlike ChangeSelection, so this acts like a click on the
// tab: the current page is read first and a refused number holds it, and the new page goes through
// PageShown.
void CConfigurationSheet::SelectPage(int page) {
    GetBookCtrl()->SetSelection(page);
}

// WasShown is asked before Activate, to get the answer from before this showing. The relation page
// is filled only the first time, as its handlers keep it up to date afterwards; the query page is
// refilled each time. The other two pages got their values when they were built.
void CConfigurationSheet::PageShown(int page) {
    const bool first = !m_Model.WasShown(page);
    m_Model.Activate(page);
    if (page == CConfigSheetModel::PageRelations && first) ShowRelationPage();
    if (page == CConfigSheetModel::PageQuery) ShowQueryPage();
}

// ---- Relation Network ----

void CConfigurationSheet::BuildRelationPage() {
    auto* page = new wxPanel(GetBookCtrl());
    m_Pages[0] = page;
    auto* s = new wxBoxSizer(wxVERTICAL);
    const int indent = page->ConvertDialogToPixels(wxSize(12, 0)).x;
    // Takes a window or a sizer alike. A sizer item has one border width, so the indent applies on
    // the right as well: if 12 dialog units make 24 pixels, level 2 gets 6 + 2 * 24 = 54 pixels on
    // both sides.
    auto add = [&](auto* item, int level) {
        s->Add(item, 0, wxLEFT | wxRIGHT, 6 + level * indent);
        s->AddSpacer(6);
    };
    auto row = [&](const char* label, wxWindow* edit) {
        auto* r = new wxBoxSizer(wxHORIZONTAL);
        r->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        r->Add(edit);
        return r;
    };
    s->AddSpacer(8);
    // wxRB_GROUP opens a group that lasts until the next button with that style, so the order of
    // creation matters. All/subset, objects/strokes and MBR/matrix become three pairs that are
    // chosen independently.
    add(new wxRadioButton(page, IdAllRelations, "Consider all possible Object-Object Relations",
                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
        0);
    add(new wxRadioButton(page, IdSubset, "Consider only a Subset of all Relations"), 0);
    add(new wxCheckBox(page, IdVoronoi, "Select Relations according to their \"Voronoi Neighborhood\""), 1);
    add(row("Neighborhood Depth (1-n)", NumberEdit(page, CfgRing)), 2);
    add(new wxCheckBox(page, IdCloseness, "Select Relations according to their closeness to other Objects"),
        1);
    add(row("Distance Factor (0.0 - 1000.0)", NumberEdit(page, CfgDistanceFactor, false)), 2);
    add(new wxCheckBox(page, IdTemporal, "Consider the temporal Sequence in of the Sketch"), 1);
    add(new wxRadioButton(page, IdObjects, "Based on the Sequence of sketched Objects", wxDefaultPosition,
                          wxDefaultSize, wxRB_GROUP),
        2);
    add(new wxRadioButton(page, IdStrokes, "Based on the Sequence of sketched Strokes"), 2);
    s->AddSpacer(8);
    add(new wxRadioButton(page, IdMBR, "MBR Approach for Direction Relations", wxDefaultPosition,
                          wxDefaultSize, wxRB_GROUP),
        0);
    auto* matrix = new wxRadioButton(page, IdMatrix, "Direction Matrix Approach for Direction Relations");
    // ShowRelationPage passes false for this button too, so it stays greyed after each refresh.
    matrix->Disable();
    add(matrix, 0);
    page->SetSizer(s);
    GetBookCtrl()->AddPage(page, "Relation Network");

    CRelationCfgPage& r = m_Model.m_Relations;
    // Command events climb from the buttons to the page, so one handler serves all of them. The
    // model changes first and ShowRelationPage then sets every control from it, so what is checked
    // or greyed is decided in CRelationCfgPage and not here.
    page->Bind(wxEVT_RADIOBUTTON, [this, &r](wxCommandEvent& e) {
        switch (e.GetId()) {
        case IdAllRelations:
            r.OnAllRelations();
            break;
        case IdSubset:
            r.OnSubsetOfRelations();
            break;
        case IdObjects:
            r.SetSequenceMode(1);
            break;
        case IdStrokes:
            r.SetSequenceMode(0);
            break;
        case IdMBR:
            r.m_DirApproach = 0;
            break;
        case IdMatrix:
            r.m_DirApproach = 1;
            break;
        default:
            return;
        }
        ShowRelationPage();
    });
    page->Bind(wxEVT_CHECKBOX, [this, &r](wxCommandEvent& e) {
        // The three checks have separate bits, so they can be combined freely; 0 marks a checkbox
        // that is none of them. The checked state in the event is not used: the bit is flipped in
        // the model, and the refresh sets the check from there.
        const int bit = e.GetId() == IdVoronoi     ? 1
                        : e.GetId() == IdCloseness ? 2
                        : e.GetId() == IdTemporal  ? 4
                                                   : 0;
        if (!bit) return;
        r.ToggleBit(bit);
        ShowRelationPage();
    });
    // Tells the model only that the text was edited; the number itself is taken by ReadPage.
    page->Bind(
        wxEVT_TEXT, [&r](wxCommandEvent&) { r.OnDistanceChanged(); }, CfgDistanceFactor);
}

void CConfigurationSheet::ShowRelationPage() {
    wxWindow* page = m_Pages[0];
    const CRelationCfgPage& r = m_Model.m_Relations;
    const CRelationCfgPage::Controls& c = r.m_Ui;
    SetRadio(page, IdAllRelations, c.all);
    SetRadio(page, IdSubset, c.subset);
    SetCheck(page, IdVoronoi, c.voronoiCheck, c.voronoiEnabled);
    SetCheck(page, IdCloseness, c.closenessCheck, c.closenessEnabled);
    SetCheck(page, IdTemporal, c.temporalCheck, c.temporalEnabled);
    SetRadio(page, IdObjects, c.objectsRadio, c.sequenceEnabled);
    SetRadio(page, IdStrokes, c.strokesRadio, c.sequenceEnabled);
    SetRadio(page, IdMBR, r.m_DirApproach == 0);
    // A non-zero approach in the model is still shown as chosen, although the user cannot pick it.
    SetRadio(page, IdMatrix, r.m_DirApproach != 0, false);
    if (wxWindow* ring = page->FindWindow(CfgRing)) ring->Enable(c.ringEnabled);
    if (wxWindow* dist = page->FindWindow(CfgDistanceFactor)) dist->Enable(c.distanceEnabled);
    ShowNumberField(page, CfgRing, r.m_Ring, true);
    ShowNumberField(page, CfgDistanceFactor, r.m_DistanceFactor, false);
}

// ---- DB Query ----

void CConfigurationSheet::BuildQueryPage() {
    auto* page = new wxPanel(GetBookCtrl());
    m_Pages[1] = page;
    auto* s = new wxBoxSizer(wxVERTICAL);

    // Controls in a static box are children of the box, not of the page. Find still reaches them,
    // since FindWindow searches all levels below the page.
    auto* db = new wxStaticBoxSizer(wxVERTICAL, page, " Database");
    db->Add(new wxStaticText(db->GetStaticBox(), wxID_ANY, "Currently selected database:"), 0, wxALL, 2);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Read-only, as the path changes only through the directory dialog; ReadPage therefore leaves
    // it out.
    row->Add(new wxTextCtrl(db->GetStaticBox(), IdPath, "", wxDefaultPosition,
                            page->ConvertDialogToPixels(wxSize(160, -1)), wxTE_READONLY),
             1, wxRIGHT, 4);
    row->Add(new wxButton(db->GetStaticBox(), IdChange, "Change"));
    db->Add(row, 0, wxEXPAND | wxALL, 2);
    s->Add(db, 0, wxEXPAND | wxALL, 4);

    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    auto* weights = new wxStaticBoxSizer(wxVERTICAL, page, " Weights ");
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    wxWindow* wbox = weights->GetStaticBox();
    AddWeightRow(wbox, grid, "Completeness", CfgCompleteness);
    AddWeightRow(wbox, grid, "- Objects", CfgObjectShare);
    AddWeightRow(wbox, grid, "- Relations", CfgRelationShare);
    AddWeightRow(wbox, grid, "Geometry", CfgGeometry);
    // Greyed for the user, yet its identifier is in QueryFields, so it is filled and read with the
    // rest.
    AddWeightRow(wbox, grid, "Semantic", CfgSemantic, false);
    AddWeightRow(wbox, grid, "Topology", CfgTopology);
    AddWeightRow(wbox, grid, "Metric", CfgMetric);
    AddWeightRow(wbox, grid, "Directionality", CfgDirection);
    weights->Add(grid, 0, wxALL, 4);
    weights->Add(new wxButton(wbox, IdReset, "Reset"), 0, wxALL, 4);
    lower->Add(weights, 0, wxALL, 4);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* thresholds = new wxStaticBoxSizer(wxVERTICAL, page, " Thresholds ");
    auto* tgrid = new wxFlexGridSizer(3, 4, 6);
    AddWeightRow(thresholds->GetStaticBox(), tgrid, "Object Assessment", CfgObjectThreshold);
    AddWeightRow(thresholds->GetStaticBox(), tgrid, "Overall Similarity", CfgOverallThreshold);
    thresholds->Add(tgrid, 0, wxALL, 4);
    right->Add(thresholds, 0, wxALL, 4);
    right->Add(new wxCheckBox(page, IdSaveOnExit, "Save configuration on exit"), 0, wxALL, 8);
    lower->Add(right, 0);
    s->Add(lower);
    page->SetSizer(s);
    GetBookCtrl()->AddPage(page, " DB Query ");

    page->Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Without a document the button does nothing.
            if (!m_Model.m_pDoc) return;
            // The weights the page shows go first; the document's are reset
            // whatever the sheet's outcome.
            m_Model.m_Query.OnResetWeights(m_Model.m_pDoc);
            ShowQueryPage();
        },
        IdReset);
    page->Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The dialog works on a chooser of its own, and TakeDirectory is reached only after
            // OK, so cancelling leaves the page's path alone.
            CDirSelectionModel chooser = m_Model.m_Query.DirectoryChooser(GetPendrixApp().m_AppFolder);
            CDirSelectionDlg dialog(this, chooser);
            if (dialog.ShowModal() != wxID_OK) return;
            m_Model.m_Query.TakeDirectory(chooser);
            // Only the path is rewritten. ShowQueryPage would also put the model's numbers over
            // those typed since the page was last read.
            if (auto* path = Find<wxTextCtrl>(m_Pages[1], IdPath))
                path->ChangeValue(wxString::FromUTF8(m_Model.m_Query.m_PathText));
        },
        IdChange);
}

// Overwrites all ten edits, so numbers typed but not yet read are lost. It is called only where
// that does no harm: when the page is shown, its numbers having been read on leaving, and after a
// reset.
void CConfigurationSheet::ShowQueryPage() {
    wxWindow* page = m_Pages[1];
    CDBQueryPage& q = m_Model.m_Query;
    for (int id : QueryFields)
        ShowNumberField(page, id, *QueryValue(q, id), true);
    if (auto* path = Find<wxTextCtrl>(page, IdPath)) path->ChangeValue(wxString::FromUTF8(q.m_PathText));
    SetCheck(page, IdSaveOnExit, q.m_SaveOnExit != 0);
    for (int id : {CfgObjectShare, CfgRelationShare})
        if (wxWindow* w = page->FindWindow(id)) w->Enable(q.m_SharesEnabled);
}

// ---- Image Preferences ----

void CConfigurationSheet::BuildImagePage() {
    auto* page = new wxPanel(GetBookCtrl());
    m_Pages[2] = page;
    CImagePrefsPage& im = m_Model.m_Images;
    auto* s = new wxBoxSizer(wxVERTICAL);
    // Adds a slider from 0 to m_MaxBrightness with a read-only edit beside it. Both start from
    // `value` here, because ShowImagePage sets the checks only; later the slider handler keeps
    // them together.
    auto slider = [&](wxWindow* parent, wxSizer* into, int sliderId, int valueId, int value) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(parent, wxID_ANY, "Dark"), 0, wxALIGN_CENTER_VERTICAL);
        row->Add(new wxSlider(parent, sliderId, value, 0, im.m_MaxBrightness, wxDefaultPosition,
                              parent->ConvertDialogToPixels(wxSize(100, -1))),
                 0, wxLEFT | wxRIGHT, 4);
        row->Add(new wxStaticText(parent, wxID_ANY, "Bright"), 0, wxALIGN_CENTER_VERTICAL);
        row->Add(new wxTextCtrl(parent, valueId, wxString::Format("%d", value), wxDefaultPosition,
                                parent->ConvertDialogToPixels(wxSize(24, -1)), wxTE_READONLY | wxTE_RIGHT),
                 0, wxLEFT, 8);
        row->Add(new wxStaticText(parent, wxID_ANY, "%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
        into->Add(row, 0, wxLEFT | wxBOTTOM, 16);
    };

    auto* sketch = new wxStaticBoxSizer(wxVERTICAL, page, " Sketch ");
    wxWindow* sb = sketch->GetStaticBox();
    sketch->Add(new wxCheckBox(sb, IdSKShow, "Show Attachments as Background"), 0, wxALL, 3);
    sketch->Add(new wxCheckBox(sb, IdSKGray, "Change Image to Gray Scale"), 0, wxALL, 3);
    sketch->Add(new wxCheckBox(sb, IdSKReverse, "Reverse Colors"), 0, wxALL, 3);
    auto* colour = new wxBoxSizer(wxHORIZONTAL);
    colour->Add(new wxCheckBox(sb, IdSKColorize, "Colorize Background Image"), 0, wxALIGN_CENTER_VERTICAL);
    colour->Add(new wxButton(sb, IdColour, "Change"), 0, wxLEFT, 8);
    // The swatch: 15 x 11 dialog units, filled with the colour and framed.
    m_Swatch = new wxPanel(sb, wxID_ANY, wxDefaultPosition, sb->ConvertDialogToPixels(wxSize(15, 11)));
    m_Swatch->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(m_Swatch);
        dc.SetPen(*wxBLACK_PEN);
        // The number holds red in its lowest byte and blue in the third: 255 is pure red, 16711680
        // (0xFF0000) pure blue. GetRGB packs a colour in the same order, so the value chosen below
        // can be stored as it is.
        dc.SetBrush(wxBrush(wxColour(static_cast<unsigned long>(m_Model.m_Images.m_Colour))));
        const wxSize size = m_Swatch->GetClientSize();
        dc.DrawRectangle(0, 0, size.x, size.y);
    });
    colour->Add(m_Swatch, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 8);
    sketch->Add(colour, 0, wxALL, 3);
    sketch->Add(new wxCheckBox(sb, IdSKBrightnessChk, "Image Brightness"), 0, wxALL, 3);
    slider(sb, sketch, IdSKSlider, IdSKValue, im.m_SKBrightness);
    s->Add(sketch, 0, wxEXPAND | wxALL, 4);

    auto* result = new wxStaticBoxSizer(wxVERTICAL, page, " Result Dialog Settings");
    wxWindow* rb = result->GetStaticBox();
    result->Add(new wxCheckBox(rb, IdDBShow, "Show Attachments as Background"), 0, wxALL, 3);
    result->Add(new wxCheckBox(rb, IdDBGray, "Change Image to Gray Scale"), 0, wxALL, 3);
    result->Add(new wxCheckBox(rb, IdDBReverse, "Reverse Colors"), 0, wxALL, 3);
    result->Add(new wxCheckBox(rb, IdDBBrightnessChk, "Image Brightness"), 0, wxALL, 3);
    slider(rb, result, IdDBSlider, IdDBValue, im.m_DBBrightness);
    s->Add(result, 0, wxEXPAND | wxALL, 4);
    page->SetSizer(s);
    GetBookCtrl()->AddPage(page, " Image Preferences");
    // Needs m_Pages[2] and all the checks to exist. It runs just this once, so checks changed by
    // the user survive a switch to another tab and back.
    ShowImagePage();

    // Handles both sliders without asking which one moved; storing the other's unchanged position
    // again has no effect.
    page->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        wxWindow* p = m_Pages[2];
        m_Model.m_Images.m_SKBrightness = Find<wxSlider>(p, IdSKSlider)->GetValue();
        m_Model.m_Images.m_DBBrightness = Find<wxSlider>(p, IdDBSlider)->GetValue();
        Find<wxTextCtrl>(p, IdSKValue)->ChangeValue(wxString::Format("%d", m_Model.m_Images.m_SKBrightness));
        Find<wxTextCtrl>(p, IdDBValue)->ChangeValue(wxString::Format("%d", m_Model.m_Images.m_DBBrightness));
    });
    page->Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            wxColourData data;
            data.SetChooseFull(true);
            data.SetColour(wxColour(static_cast<unsigned long>(m_Model.m_Images.m_Colour)));
            wxColourDialog dialog(this, &data);
            // The colour goes into the model as soon as the colour dialog ends with OK, not when
            // the page is read; cancelling keeps the old one.
            if (dialog.ShowModal() != wxID_OK) return;
            m_Model.m_Images.m_Colour = static_cast<int>(dialog.GetColourData().GetColour().GetRGB());
            // The paint handler takes the colour from the model and covers the whole swatch, so a
            // repaint is enough and the background need not be erased first.
            m_Swatch->Refresh(false);
        },
        IdColour);
}

void CConfigurationSheet::ShowImagePage() {
    wxWindow* p = m_Pages[2];
    const CImagePrefsPage& im = m_Model.m_Images;
    SetCheck(p, IdSKShow, im.m_SKShowAttachment != 0);
    SetCheck(p, IdSKGray, im.m_SKGrayScale != 0);
    SetCheck(p, IdSKReverse, im.m_SKReverse != 0);
    SetCheck(p, IdSKColorize, im.m_SKColorize != 0);
    SetCheck(p, IdSKBrightnessChk, im.m_SKBrightnessChk != 0);
    SetCheck(p, IdDBShow, im.m_DBShowAttachment != 0);
    SetCheck(p, IdDBGray, im.m_DBGrayScale != 0);
    SetCheck(p, IdDBReverse, im.m_DBReverse != 0);
    SetCheck(p, IdDBBrightnessChk, im.m_DBBrightnessChk != 0);
}

// ---- Processing ----

void CConfigurationSheet::BuildProcessingPage() {
    auto* page = new wxPanel(GetBookCtrl());
    m_Pages[3] = page;
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(new wxCheckBox(page, IdDetectText, "Detect Text automatically"), 0, wxALL, 8);
    s->Add(new wxButton(page, IdProcessingReset, "Reset"), 0, wxALL, 8);
    page->SetSizer(s);
    GetBookCtrl()->AddPage(page, " Processing ");
    // Set at building, as PageShown does nothing for this page.
    SetCheck(page, IdDetectText, m_Model.m_AutoDetectText != 0);
}

// ---- OK ----

bool CConfigurationSheet::ReadPage(int page) {
    // A page that was never shown counts as good. On the first two pages its edits are still
    // empty, and reading them would refuse an OK over numbers the user never saw.
    if (page < 0 || page > 3 || !m_Model.WasShown(page)) return true;
    wxWindow* p = m_Pages[page];
    switch (page) {
    case CConfigSheetModel::PageRelations: {
        CRelationCfgPage& r = m_Model.m_Relations;
        // When the depth is refused the distance is not tried, so the user deals with one field at
        // a time.
        return ReadNumberField(p, *FindConfigField(CfgRing), r.m_Ring) &&
               ReadNumberField(p, *FindConfigField(CfgDistanceFactor), r.m_DistanceFactor);
    }
    case CConfigSheetModel::PageQuery: {
        CDBQueryPage& q = m_Model.m_Query;
        // Stops at the first refused field; those before it have been read by then, and the check
        // for saving on exit keeps its old value.
        for (int id : QueryFields)
            if (!ReadNumberField(p, *FindConfigField(id), *QueryValue(q, id))) return false;
        q.m_SaveOnExit = Check(p, IdSaveOnExit)->GetValue() ? 1 : 0;
        return true;
    }
    case CConfigSheetModel::PageImages: {
        CImagePrefsPage& im = m_Model.m_Images;
        // Dereferences the control unchecked, so each identifier used below must belong to a
        // checkbox on this page.
        auto on = [p](int id) { return Check(p, id)->GetValue() ? 1 : 0; };
        im.m_SKShowAttachment = on(IdSKShow);
        im.m_SKGrayScale = on(IdSKGray);
        im.m_SKReverse = on(IdSKReverse);
        im.m_SKColorize = on(IdSKColorize);
        im.m_SKBrightnessChk = on(IdSKBrightnessChk);
        im.m_DBShowAttachment = on(IdDBShow);
        im.m_DBGrayScale = on(IdDBGray);
        im.m_DBReverse = on(IdDBReverse);
        im.m_DBBrightnessChk = on(IdDBBrightnessChk);
        // The slider handler stores these on every move; reading them again also covers a position
        // set by code, which raises no event.
        im.m_SKBrightness = Find<wxSlider>(p, IdSKSlider)->GetValue();
        im.m_DBBrightness = Find<wxSlider>(p, IdDBSlider)->GetValue();
        return true;
    }
    default:
        m_Model.m_AutoDetectText = Check(p, IdDetectText)->GetValue() ? 1 : 0;
        return true;
    }
}

// The current page goes first, so an error the user can see is reported before one on a hidden
// page: from page 2 the order is 2, 0, 1, 3. With no page selected the index is -1, which ReadPage
// accepts.
bool CConfigurationSheet::ReadBack() {
    const int current = GetBookCtrl()->GetSelection();
    if (!ReadPage(current)) return false;
    for (int page = 0; page < 4; ++page) {
        if (page == current) continue;
        if (!ReadPage(page)) {
            // Brings up the page with the refused field without page events, so the page left is
            // not read again and the refused text is not overwritten by PageShown.
            GetBookCtrl()->ChangeSelection(page);
            return false;
        }
    }
    return true;
}

// EndModal requires that the sheet was opened with ShowModal. On a refusal nothing more happens
// and the sheet stays open.
void CConfigurationSheet::OnOK(wxCommandEvent&) {
    if (ReadBack()) EndModal(wxID_OK);
}
