/*
 * Runs the result browser's window over m_Browser, which holds the settings, the current record
 * and the selection. The constructor builds and binds the controls, and ShowModal opens the query
 * run and fills them. A typical handler then follows one path: ReadControls moves the spin values
 * into the browser's settings, a browser method does the work, and WriteControls shows the outcome
 * and requests a repaint. While WriteControls runs, m_Writing keeps the change handlers from
 * answering it. The two panes are no child windows; OnPaint draws them on the dialog and OnMouse
 * finds out which one was hit.
 */
#include "dialogs/ResultDlg.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "dialogs/DialogLayout.h"
#include "dialogs/IconButton.h"
#include "dialogs/OutputDlg.h"
#include "dialogs/ResultCfgDlg.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/TextHelpers.h"
#include "platform/DibImage.h"
#include "platform/Messages.h"
#include "relations/Relation.h"
#include "relations/RelationNetwork.h"
#include "views/WxCanvas.h"

using DialogLayout::Text;

namespace {

// OnPaint draws the short bars beside the similarity fields in these colours, the darker one for A
// and the lighter one for B.
const wxColour RelationAColour(21, 104, 184);
const wxColour RelationBColour(116, 195, 242);

// The shown value of a number field: integers as they are, the others
// with the decimals a percentage needs.
wxString Shown(double value) {
    // The C conversion writes a decimal point in any locale, and the precision of 2 turns 12.5
    // into 12.50.
    return wxString::FromCDouble(value, 2);
}

// A similarity in percent as the similarity ranking and its listing write it.
wxString Percentage(double value) {
    return wxString::FromUTF8(DoubleToString(value, 2));
}

// One row of the measures grid: its caption, the id of its read-only similarity field and the id
// of its weight spin. BuildControls and the event bindings loop over the table, but ReadControls
// and WriteControls name the ids one by one, so a new measure has to be added there as well.
struct Measure {
    const char* label;
    int similarity;
    int weight;
};
const Measure Measures[] = {
    {"Completeness", CResultDlg::IDC_SIM_COMPLETENESS, CResultDlg::IDC_W_COMPLETENESS},
    {"Geometry", CResultDlg::IDC_SIM_GEOMETRY, CResultDlg::IDC_W_GEOMETRY},
    {"Semantic", CResultDlg::IDC_SIM_SEMANTIC, CResultDlg::IDC_W_SEMANTIC},
    {"Topology", CResultDlg::IDC_SIM_TOPOLOGY, CResultDlg::IDC_W_TOPOLOGY},
    {"Metric", CResultDlg::IDC_SIM_METRIC, CResultDlg::IDC_W_METRIC},
    {"Direction", CResultDlg::IDC_SIM_DIRECTION, CResultDlg::IDC_W_DIRECTION},
};

// Returns an invalid bitmap when the file can't be loaded, and wxLogNull keeps the toolkit from
// reporting that to the user. OnPaint tests the bitmap with IsOk and draws a coloured square in
// its place.
wxBitmap LoadBitmap(const std::string& name) {
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(Text(GetPendrixApp().m_BitmapPath + name), wxBITMAP_TYPE_ANY)) return wxBitmap();
    return wxBitmap(image);
}

} // namespace

CResultDlg::CResultDlg(wxWindow* parent, CPendrixDoc* doc, const QueryRun& run)
    : wxDialog(parent, wxID_ANY, " Result Browser", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxFULL_REPAINT_ON_RESIZE),
      m_Browser(doc), m_Run(run),
      m_PanePainter([this](CPoint p) { return DialogLayout::ToPixels(this, p); }) {
    // The buffered paint DC in OnPaint needs this style: the toolkit then leaves the background
    // alone and OnPaint clears it in the buffer, which avoids flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_CheckOK = LoadBitmap("CheckOK.bmp");
    m_CheckNOK = LoadBitmap("CheckNOK.bmp");
    // A button event carries no modifier keys, so the state of Shift is asked from the keyboard at
    // the moment a selection step is handled.
    m_ShiftDown = [] { return wxGetKeyState(WXK_SHIFT); };
    // Handed to the browser by OnConfig. Without a document there is nothing to edit and the
    // answer is 0.
    m_EditConfiguration = [doc]() -> int { return doc ? doc->OnEditConfiguration() : 0; };
    BuildControls();
    Bind(wxEVT_PAINT, &CResultDlg::OnPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &CResultDlg::OnCloseWindow, this);
    // Escape closes the browser as Close does: the dialog has no Cancel
    // button for the toolkit to press.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // Other keys must be skipped, or the focused control would never receive them and typing
        // in the spins would stop working.
        if (IsEscapeKey(event))
            CloseBrowser(wxID_CANCEL);
        else
            event.Skip();
    });
    Bind(wxEVT_BUTTON, &CResultDlg::OnClose, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CResultDlg::OnClose, this, wxID_CANCEL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnStep(RecordStep::First); }, IDC_FIRST_RECORD);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnStep(RecordStep::Previous); }, IDC_PREV_RECORD);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnStep(RecordStep::Next); }, IDC_NEXT_RECORD);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnStep(RecordStep::Last); }, IDC_LAST_RECORD);
    Bind(wxEVT_BUTTON, &CResultDlg::OnConfig, this, IDC_CONFIG);
    Bind(wxEVT_BUTTON, &CResultDlg::OnUpdate, this, IDC_UPDATE);
    Bind(wxEVT_BUTTON, &CResultDlg::OnOutput, this, IDC_OUTPUT);
    Bind(wxEVT_BUTTON, &CResultDlg::OnInfo, this, IDC_INFO);
    Bind(wxEVT_BUTTON, &CResultDlg::OnToggleAttachment, this, IDC_ATTACHMENT);
    // Typing in a spin arrives as a text event and its arrows as a spin event, so both are bound
    // to the same handler. One change may therefore reach OnWeight twice, which the handler has to
    // bear.
    for (const Measure& m : Measures) {
        Bind(wxEVT_TEXT, &CResultDlg::OnWeight, this, m.weight);
        Bind(wxEVT_SPINCTRL, &CResultDlg::OnWeight, this, m.weight);
    }
    Bind(wxEVT_TEXT, &CResultDlg::OnAssocThreshold, this, IDC_ASSOC_THRESHOLD);
    Bind(wxEVT_SPINCTRL, &CResultDlg::OnAssocThreshold, this, IDC_ASSOC_THRESHOLD);
    Bind(wxEVT_TEXT, &CResultDlg::OnRankThreshold, this, IDC_RANK_THRESHOLD);
    Bind(wxEVT_SPINCTRL, &CResultDlg::OnRankThreshold, this, IDC_RANK_THRESHOLD);
    Bind(wxEVT_CHOICE, &CResultDlg::OnRecordCombo, this, IDC_RECORD_COMBO);
    for (int id : {IDC_ALL_RELATIONS, IDC_SUBSET})
        Bind(wxEVT_RADIOBUTTON, &CResultDlg::OnRelationModel, this, id);
    for (int id : {IDC_VORONOI, IDC_CLOSENESS, IDC_TEMPORAL})
        Bind(wxEVT_CHECKBOX, &CResultDlg::OnRelationModel, this, id);
    Bind(wxEVT_CHECKBOX, &CResultDlg::OnSelectionButton, this, IDC_SHOW_RELATIONS);
    for (int id :
         {IDC_NEXT_OBJECT, IDC_PREV_OBJECT, IDC_UNASSIGN, IDC_PROPERTIES, IDC_ACTIVATE, IDC_DEACTIVATE})
        Bind(wxEVT_BUTTON, &CResultDlg::OnSelectionButton, this, id);
    // The mouse is bound on the dialog itself because the panes are only painted on it; clicks on
    // the child controls go to those controls.
    Bind(wxEVT_LEFT_UP, &CResultDlg::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CResultDlg::OnMouse, this);
    Bind(wxEVT_RIGHT_UP, &CResultDlg::OnMouse, this);
    // A right click on an icon button, once that click is over.
    Bind(EVT_ICON_BUTTON_RIGHT_CLICK, [this](wxCommandEvent&) { EditImageSettings(); });
}

// Lets the user change the image settings and copies all five values back without looking at
// ShowModal's result, since the dialog has no way to discard them. The attachment icon is set
// afterwards because its toggle mirrors one of the settings, and the repaint shows the panes with
// the new values.
void CResultDlg::EditImageSettings() {
    CResultCfgDlg settings(this);
    settings.ShowModal();
    CPendrixApp& app = GetPendrixApp();
    app.Settings().DB_ShowAttachmentChk = settings.m_ShowAttachment;
    app.Settings().DB_BrightnessChk = settings.m_BrightnessOn;
    app.Settings().DB_GrayScaleChk = settings.m_GrayScale;
    app.Settings().DB_Brightness = settings.m_Brightness;
    app.Settings().DB_ReverseColorChk = settings.m_ReverseColors;
    if (CIconButton* c = IconButton(IDC_ATTACHMENT)) c->SetToggle(app.Settings().DB_ShowAttachmentChk != 0);
    Refresh(false);
}

CResultDlg::~CResultDlg() = default;

// Searches without inserting, so an id that has no icon button gives null and leaves the map
// unchanged. Callers test the result.
CIconButton* CResultDlg::IconButton(int id) const {
    auto it = m_Icons.find(id);
    return it == m_Icons.end() ? nullptr : it->second;
}

wxRect CResultDlg::PaneRect(int pane) const {
    const CRect r = m_PanePainter.PanePixels(pane);
    // The constructor from two points counts both corners as inside: left 10 and right 20 give a
    // width of 11 pixels.
    return wxRect(wxPoint(r.left, r.top), wxPoint(r.right, r.bottom));
}

void CResultDlg::BuildControls() {
    // Makes a read-only field whose width is given in dialog units and files it under its id.
    // WriteControls, WriteSelection and OnPaint use those entries without testing them, so a field
    // they name must be created here.
    auto field = [this](int id, int width) {
        auto* f =
            new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(DialogLayout::Size(this, width, 0).x, -1),
                           wxTE_READONLY | wxTE_RIGHT);
        m_Fields[id] = f;
        return f;
    };
    // Weights and thresholds are percentages, hence the common range of 0 to 100. The value starts
    // at 0 and is replaced by the browser's setting in WriteControls.
    auto spin = [this](int id) {
        auto* s = new wxSpinCtrl(this, id, "", wxDefaultPosition,
                                 wxSize(DialogLayout::Size(this, 66, 0).x, -1), wxSP_ARROW_KEYS, 0, 100, 0);
        m_Spins[id] = s;
        return s;
    };
    auto label = [this](const wxString& text) { return new wxStaticText(this, wxID_ANY, text); };
    const int gap = DialogLayout::Size(this, 3, 0).x;

    // The two panes are painted on the dialog above the controls.
    auto* top = new wxBoxSizer(wxVERTICAL);
    // An empty space of 470 by 174 dialog units keeps the sizer from placing controls where the
    // panes are painted. If the painter's panes grow beyond it, the controls will cover them.
    top->Add(DialogLayout::Size(this, 470, 174).x, DialogLayout::Size(this, 470, 174).y);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);

    // Similarities and weights.
    auto* measures = new wxFlexGridSizer(3, gap, gap);
    measures->Add(label(""));
    measures->Add(label("Similarity [%]"));
    measures->Add(label("Weight [%]"));
    for (const Measure& m : Measures) {
        measures->Add(label(m.label), 0, wxALIGN_CENTER_VERTICAL);
        measures->Add(field(m.similarity, 40));
        measures->Add(spin(m.weight));
    }
    measures->Add(label("Overall Similarity:"), 0, wxALIGN_CENTER_VERTICAL);
    measures->Add(field(IDC_OVERALL, 40));
    // The semantic measure is shown but can't be edited. Its weight still passes through
    // ReadControls and WriteControls like the others, so the stored value survives.
    m_Fields[IDC_SIM_SEMANTIC]->Disable();
    m_Spins[IDC_W_SEMANTIC]->Disable();
    middle->Add(measures, 0, wxALL, gap);

    // Thresholds and the relation model.
    auto* model = new wxBoxSizer(wxVERTICAL);
    model->Add(label("Threshold (association)"));
    model->Add(spin(IDC_ASSOC_THRESHOLD));
    model->Add(label("Threshold (ranking)"), 0, wxTOP, gap);
    model->Add(spin(IDC_RANK_THRESHOLD));
    // wxRB_GROUP starts the group and Subset joins it by being created next; a radio button put
    // between the two would become part of the choice.
    m_AllRelations = new wxRadioButton(this, IDC_ALL_RELATIONS, "All Relations", wxDefaultPosition,
                                       wxDefaultSize, wxRB_GROUP);
    m_Subset = new wxRadioButton(this, IDC_SUBSET, "Subset");
    model->Add(m_AllRelations, 0, wxTOP, gap);
    model->Add(m_Subset);
    // The order must match the bits array in WriteControls, which pairs boxes and model bits by
    // index.
    m_ModelBoxes = {new wxCheckBox(this, IDC_VORONOI, "Voronoi Relations"),
                    new wxCheckBox(this, IDC_CLOSENESS, "Closeness"),
                    new wxCheckBox(this, IDC_TEMPORAL, "Temporal Sequence")};
    for (wxCheckBox* b : m_ModelBoxes)
        model->Add(b, 0, wxLEFT, 3 * gap);
    m_ShowRelations = new wxCheckBox(this, IDC_SHOW_RELATIONS, "Show Relations");
    model->Add(m_ShowRelations, 0, wxTOP, gap);
    middle->Add(model, 0, wxALL, gap);

    // The record, the counts and the selection.
    auto* record = new wxBoxSizer(wxVERTICAL);
    auto* rank = new wxBoxSizer(wxHORIZONTAL);
    rank->Add(label("Rank:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    rank->Add(field(IDC_RANK, 28));
    rank->Add(label(" / "), 0, wxALIGN_CENTER_VERTICAL);
    rank->Add(field(IDC_PASSING, 28));
    rank->Add(label("   Scale:  1 : "), 0, wxALIGN_CENTER_VERTICAL);
    rank->Add(field(IDC_SCALE, 44));
    record->Add(rank);
    // The control sorts its entries, so a position in it says nothing about a record's rank.
    // Records are therefore looked up and chosen by their text.
    m_RecordCombo = new wxChoice(this, IDC_RECORD_COMBO, wxDefaultPosition,
                                 wxSize(DialogLayout::Size(this, 200, 0).x, -1), 0, nullptr, wxCB_SORT);
    record->Add(m_RecordCombo, 0, wxTOP | wxEXPAND, gap);
    auto* counts = new wxFlexGridSizer(5, gap, gap);
    counts->Add(label(""));
    for (const char* t : {"Regions", "Lines", "Points", "Attachm."})
        counts->Add(label(t));
    counts->Add(label("Sketch:"), 0, wxALIGN_CENTER_VERTICAL);
    for (int id : {IDC_SK_REGIONS, IDC_SK_LINES, IDC_SK_POINTS, IDC_SK_ATTACHMENTS})
        counts->Add(field(id, 28));
    counts->Add(label("Record:"), 0, wxALIGN_CENTER_VERTICAL);
    for (int id : {IDC_DB_REGIONS, IDC_DB_LINES, IDC_DB_POINTS, IDC_DB_ATTACHMENTS})
        counts->Add(field(id, 28));
    record->Add(counts, 0, wxTOP, gap);

    auto* selection = new wxFlexGridSizer(4, gap, gap);
    selection->Add(label("SK Obj ID:"), 0, wxALIGN_CENTER_VERTICAL);
    selection->Add(field(IDC_SK_OBJ_ID, 28));
    selection->Add(label("Object A : A'"), 0, wxALIGN_CENTER_VERTICAL);
    selection->Add(field(IDC_SIM_OBJECT_A, 36));
    selection->Add(label("DB Obj ID:"), 0, wxALIGN_CENTER_VERTICAL);
    selection->Add(field(IDC_DB_OBJ_ID, 28));
    selection->Add(label("Object B : B'"), 0, wxALIGN_CENTER_VERTICAL);
    selection->Add(field(IDC_SIM_OBJECT_B, 36));
    auto* inOut = new wxBoxSizer(wxHORIZONTAL);
    const wxSize small = DialogLayout::Size(this, 17, 11);
    m_Icons[IDC_DEACTIVATE] = new CIconButton(this, IDC_DEACTIVATE, "DAC", wxDefaultPosition, small);
    m_Icons[IDC_ACTIVATE] = new CIconButton(this, IDC_ACTIVATE, "AC", wxDefaultPosition, small);
    inOut->Add(m_Icons[IDC_DEACTIVATE]);
    inOut->Add(m_Icons[IDC_ACTIVATE]);
    selection->Add(inOut, 0, wxALIGN_CENTER_VERTICAL);
    selection->Add(label(""));
    selection->Add(label("Relation AB : A'B'"), 0, wxALIGN_CENTER_VERTICAL);
    selection->Add(field(IDC_SIM_RELATION, 36));
    record->Add(selection, 0, wxTOP, gap);
    middle->Add(record, 1, wxALL, gap);
    top->Add(middle);

    // Buttons: the selection's, the query's, and the record icons.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (auto [id, text] : std::initializer_list<std::pair<int, const char*>>{{IDC_PREV_OBJECT, "Previous"},
                                                                              {IDC_NEXT_OBJECT, "Next"},
                                                                              {IDC_UNASSIGN, "Unassign"},
                                                                              {IDC_PROPERTIES, "Properties"},
                                                                              {IDC_CONFIG, "Config"},
                                                                              {IDC_UPDATE, "Update"},
                                                                              {IDC_OUTPUT, "Output"},
                                                                              {wxID_OK, "Close"}})
        buttons->Add(new wxButton(this, id, text), 0, wxRIGHT, gap);
    top->Add(buttons, 0, wxLEFT | wxRIGHT, gap);

    auto* icons = new wxBoxSizer(wxHORIZONTAL);
    // Room for the update indicator, painted at the row's left.
    icons->Add(DialogLayout::Size(this, 30, 13).x, DialogLayout::Size(this, 30, 13).y);
    const wxSize wide = DialogLayout::Size(this, 44, 13);
    const wxSize narrow = DialogLayout::Size(this, 16, 13);
    for (auto [id, caption, size] :
         std::initializer_list<std::tuple<int, const char*, wxSize>>{{IDC_FIRST_RECORD, "FR", wide},
                                                                     {IDC_PREV_RECORD, "R", wide},
                                                                     {IDC_INFO, "I", narrow},
                                                                     {IDC_ATTACHMENT, "C", narrow},
                                                                     {IDC_NEXT_RECORD, "F", wide},
                                                                     {IDC_LAST_RECORD, "FF", wide}}) {
        m_Icons[id] = new CIconButton(this, id, caption, wxDefaultPosition, size);
        icons->Add(m_Icons[id], 0, wxRIGHT, 2);
    }
    top->Add(icons, 0, wxALL, gap);
    SetSizerAndFit(top);
    // Enter presses Output, not Close, unless another button has the focus.
    if (auto* output = FindWindow(IDC_OUTPUT)) static_cast<wxButton*>(output)->SetDefault();
    SetEscapeId(wxID_CANCEL);
    SetAffirmativeId(wxID_OK);
}

// Shows the browser only if the run can be opened; otherwise it returns wxID_OK and no window
// appears. The order matters: the symbol size comes from the mapping of pane 1, which is asked
// after Open, and the record list must be filled before WriteControls selects the current record
// in it.
int CResultDlg::ShowModal() {
    if (!m_Browser.Open(m_Run)) return wxID_OK;
    m_Browser.LayoutRelationSymbols(SymbolHalfSize());
    FillRecordCombo();
    WriteControls();
    SetTitle(Text(m_Browser.Title()));
    CentreOnScreen();
    return wxDialog::ShowModal();
}

// Takes over the weights and thresholds only. The relation model is missing on purpose of the
// design: OnRelationModel changes it through the browser's own methods. A handler calls this
// before the browser works, because the WriteControls that follows puts the settings back into the
// spins and would overwrite a value not yet read.
void CResultDlg::ReadControls() {
    BrowserSettings& s = m_Browser.m_Settings;
    s.Completeness = m_Spins[IDC_W_COMPLETENESS]->GetValue();
    s.Geometry = m_Spins[IDC_W_GEOMETRY]->GetValue();
    s.Semantic = m_Spins[IDC_W_SEMANTIC]->GetValue();
    s.Topology = m_Spins[IDC_W_TOPOLOGY]->GetValue();
    s.Metric = m_Spins[IDC_W_METRIC]->GetValue();
    s.Direction = m_Spins[IDC_W_DIRECTION]->GetValue();
    s.AssocThreshold = m_Spins[IDC_ASSOC_THRESHOLD]->GetValue();
    s.RankThreshold = m_Spins[IDC_RANK_THRESHOLD]->GetValue();
}

void CResultDlg::WriteControls() {
    // Events raised while the controls are being filled must not count as input. Without the flag
    // a handler could read a half-written set of spins back into the settings and start the
    // browser's work again from inside this method.
    m_Writing = true;
    const BrowserSettings& s = m_Browser.m_Settings;
    const std::pair<int, int> spins[] = {{IDC_W_COMPLETENESS, s.Completeness},
                                         {IDC_W_GEOMETRY, s.Geometry},
                                         {IDC_W_SEMANTIC, s.Semantic},
                                         {IDC_W_TOPOLOGY, s.Topology},
                                         {IDC_W_METRIC, s.Metric},
                                         {IDC_W_DIRECTION, s.Direction},
                                         {IDC_ASSOC_THRESHOLD, s.AssocThreshold},
                                         {IDC_RANK_THRESHOLD, s.RankThreshold}};
    // A spin that already holds the value is left alone, so the one the user is typing in doesn't
    // have its text and caret reset after each key.
    for (auto [id, value] : spins)
        if (m_Spins[id]->GetValue() != value) m_Spins[id]->SetValue(value);

    const RecordValues& v = m_Browser.Values();
    const CPendrixDoc* doc = m_Browser.Document();
    // Rewrites a field only when its text differs, which saves needless repainting. ChangeValue,
    // unlike SetValue, sends no text event.
    auto set = [this](int id, const wxString& text) {
        if (m_Fields[id]->GetValue() != text) m_Fields[id]->ChangeValue(text);
    };
    set(IDC_RANK, wxString::Format("%d", v.Rank));
    set(IDC_PASSING, wxString::Format("%d", m_Browser.PassingCount()));
    set(IDC_SCALE, Shown(v.Scale));
    set(IDC_OVERALL, Percentage(v.Overall));
    set(IDC_SIM_COMPLETENESS, Percentage(v.Completeness));
    set(IDC_SIM_GEOMETRY, Percentage(v.Geometry));
    set(IDC_SIM_SEMANTIC, Percentage(v.Semantic));
    set(IDC_SIM_TOPOLOGY, Percentage(v.Topology));
    set(IDC_SIM_METRIC, Percentage(v.Metric));
    set(IDC_SIM_DIRECTION, Percentage(v.Direction));
    set(IDC_DB_REGIONS, wxString::Format("%d", v.Regions));
    set(IDC_DB_LINES, wxString::Format("%d", v.Lines));
    set(IDC_DB_POINTS, wxString::Format("%d", v.Points));
    set(IDC_DB_ATTACHMENTS, wxString::Format("%d", v.Attachments));
    // The sketch's counts come from the document; without one these four fields keep the text they
    // had.
    if (doc) {
        set(IDC_SK_REGIONS, wxString::Format("%d", doc->m_RegionCount));
        set(IDC_SK_LINES, wxString::Format("%d", doc->m_LineCount));
        set(IDC_SK_POINTS, wxString::Format("%d", doc->m_PointCount));
        set(IDC_SK_ATTACHMENTS, wxString::Format("%d", static_cast<int>(doc->m_Attachments.size())));
    }

    // The relation model.
    const int model = s.RelationModel;
    m_AllRelations->SetValue(model == 0);
    m_Subset->SetValue(model != 0);
    const int bits[3] = {ModelVoronoi, ModelCloseness, ModelTemporal};
    for (int i = 0; i < 3; ++i) {
        m_ModelBoxes[static_cast<size_t>(i)]->SetValue(model != 0 && (model & bits[i]));
        m_ModelBoxes[static_cast<size_t>(i)]->Enable(model != 0);
    }

    const BrowserButtons b = m_Browser.Buttons();
    // The last four buttons depend on the selection. They are switched off here and
    // WriteSelection, called further down, enables those that apply, so the two steps can't change
    // places.
    const std::pair<int, bool> enables[] = {{IDC_FIRST_RECORD, b.First},
                                            {IDC_PREV_RECORD, b.Previous},
                                            {IDC_NEXT_RECORD, b.Next},
                                            {IDC_LAST_RECORD, b.Last},
                                            {IDC_UPDATE, b.Update},
                                            {IDC_OUTPUT, b.Output},
                                            {IDC_INFO, b.Info},
                                            {IDC_ATTACHMENT, b.Attachment},
                                            {IDC_PREV_OBJECT, b.PrevObject},
                                            {IDC_NEXT_OBJECT, b.NextObject},
                                            {IDC_UNASSIGN, false},
                                            {IDC_PROPERTIES, false},
                                            {IDC_ACTIVATE, false},
                                            {IDC_DEACTIVATE, false}};
    for (auto [id, enable] : enables)
        if (wxWindow* w = FindWindow(id)) w->Enable(enable);
    if (CIconButton* c = IconButton(IDC_ATTACHMENT)) c->SetToggle(GetSettings().DB_ShowAttachmentChk != 0);
    SelectCurrentRecord();
    WriteSelection();
    m_Writing = false;
    // The background need not be erased, as OnPaint redraws the whole client area from its buffer.
    Refresh(false);
}

// Shows the selected pair's ids and similarities and enables what can be done with it. The state
// of Show Relations goes into the query, so the same selection can give different answers when the
// box changes.
void CResultDlg::WriteSelection() {
    const SelectionState s = m_Browser.Selected(m_ShowRelations->GetValue());
    auto set = [this](int id, const wxString& text, bool enable) {
        if (m_Fields[id]->GetValue() != text) m_Fields[id]->ChangeValue(text);
        m_Fields[id]->Enable(enable);
    };
    set(IDC_SK_OBJ_ID, wxString::Format("%d", s.SketchId), s.IdsEnabled);
    set(IDC_DB_OBJ_ID, wxString::Format("%d", s.RecordId), s.IdsEnabled);
    set(IDC_SIM_OBJECT_A, Shown(s.ObjectA), s.ObjectAEnabled);
    set(IDC_SIM_OBJECT_B, Shown(s.ObjectB), s.ObjectBEnabled);
    set(IDC_SIM_RELATION, Shown(s.Relation), s.RelationEnabled);
    // Properties stays disabled while the mark for a changed database is set, even if the
    // selection itself would allow it.
    const bool databaseChanged = m_Browser.m_Marks.DatabaseChanged;
    FindWindow(IDC_UNASSIGN)->Enable(s.Unassign);
    // The two ids read crosswise to the browser's terms: the Activate button takes an object out
    // and the Deactivate button puts it back. OnSelectionButton dispatches them the same way, so
    // both places must change together.
    FindWindow(IDC_ACTIVATE)->Enable(s.TakeOut);
    FindWindow(IDC_DEACTIVATE)->Enable(s.PutBack);
    FindWindow(IDC_PROPERTIES)->Enable(s.Properties && !databaseChanged);
}

// Gives the half size for relation symbols that corresponds to 7 pixels on the screen. The pixels
// become dialog units, and dividing by the scale of pane 1 undoes that pane's scaling: 4 units at
// a scale of 0.25 give 16. The fraction is cut off, and an unusable mapping gives 0 before its
// scale is used.
int CResultDlg::SymbolHalfSize() const {
    const PaneMapping m = Mapping(1);
    if (!m.Usable) return 0;
    const wxSize units = const_cast<CResultDlg*>(this)->ConvertPixelsToDialog(wxSize(0, 7));
    return static_cast<int>(units.y / m.Scale);
}

PaneMapping CResultDlg::Mapping(int pane) const {
    return m_Browser.PaneMappingOf(pane);
}

// Two conversions in a row: the pane's mapping yields dialog units, and the dialog's font then
// decides how many pixels those are.
wxPoint CResultDlg::ToPixels(int pane, CPoint point) const {
    const CPoint q = Mapping(pane).ToPane(point);
    return DialogLayout::Pos(const_cast<CResultDlg*>(this), q.x, q.y);
}

void CResultDlg::OnMouse(wxMouseEvent& event) {
    // The toolkit's own handling follows whatever the browser does.
    event.Skip();
    const wxPoint at = event.GetPosition();
    // Pane 0 means the click hit neither pane. It is still passed on, and the browser decides what
    // such a click does.
    const int pane = PaneRect(1).Contains(at) ? 1 : PaneRect(2).Contains(at) ? 2 : 0;
    const wxEventType type = event.GetEventType();
    // Only three mouse events are bound to this handler, so whatever is neither a left release nor
    // a double click is a right release. Binding a further event needs a case of its own here.
    const PaneClick click = type == wxEVT_LEFT_UP       ? PaneClick::LeftUp
                            : type == wxEVT_LEFT_DCLICK ? PaneClick::DoubleClick
                                                        : PaneClick::RightUp;
    // The panes are laid out in dialog units, so the position and the slack are converted before
    // the browser compares them with what it has drawn.
    const wxPoint units = ConvertPixelsToDialog(at);
    // A few pixels of the pane, as far as the pointer can be off.
    const double slack = ConvertPixelsToDialog(wxSize(6, 0)).x;
    const bool show = m_ShowRelations->GetValue();
    // The answer decides how much is redone. Nothing leaves the window as it is, a change of the
    // record pane repaints just that part, and Changed and Properties go on to the full
    // WriteControls at the end.
    switch (m_Browser.ClickInPane(click, pane, CPoint(units.x, units.y), slack, show, SymbolHalfSize())) {
    case PaneClickAnswer::Nothing:
        return;
    case PaneClickAnswer::RecordPaneChanged:
        // The area is enlarged by 2 dialog units on each side so that drawing on the pane's edge
        // is renewed too.
        RefreshRect(PaneRect(2).Inflate(DialogLayout::Size(this, 2, 2)), false);
        Update();
        return;
    case PaneClickAnswer::ToggleAttachment: {
        wxCommandEvent toggle(wxEVT_BUTTON, IDC_ATTACHMENT);
        OnToggleAttachment(toggle);
        Update();
        return;
    }
    case PaneClickAnswer::Properties:
        // The controls show the clicked selection before Properties runs. They are written a
        // second time after the switch, because Properties may have changed the values.
        WriteControls();
        m_Browser.Properties(show);
        break;
    case PaneClickAnswer::Changed:
        break;
    }
    WriteControls();
    Update();
}

void CResultDlg::OnSelectionButton(wxCommandEvent& event) {
    ReadControls();
    const bool show = m_ShowRelations->GetValue();
    switch (event.GetId()) {
    case IDC_NEXT_OBJECT:
        // The test of m_ShiftDown itself guards against an empty function, whose call would throw;
        // Shift then counts as not pressed.
        m_Browser.StepSelection(true, m_ShiftDown && m_ShiftDown());
        break;
    case IDC_PREV_OBJECT:
        m_Browser.StepSelection(false, m_ShiftDown && m_ShiftDown());
        break;
    case IDC_UNASSIGN:
        m_Browser.Unassign();
        break;
    case IDC_PROPERTIES:
        m_Browser.Properties(show);
        break;
    case IDC_ACTIVATE:
        m_Browser.TakeOut();
        break;
    case IDC_DEACTIVATE: {
        // The object is remembered before PutBack, as the selection need not be the same
        // afterwards. Its relation symbols are laid out once it is back, and without a selected
        // object that step is left out.
        CSObject* object = m_Browser.Selection().Object;
        m_Browser.PutBack();
        if (object) m_Browser.LayoutObjectRelations(object, SymbolHalfSize());
        break;
    }
    case IDC_SHOW_RELATIONS:
        m_Browser.ShowRelationsChanged();
        break;
    }
    WriteControls();
}

// Clearing the list also drops its selection. Each caller goes on to WriteControls, which selects
// the current record again.
void CResultDlg::FillRecordCombo() {
    m_RecordCombo->Clear();
    for (const std::string& name : m_Browser.RecordNames())
        m_RecordCombo->Append(Text(name));
}

void CResultDlg::SelectCurrentRecord() {
    if (!m_Browser.Current()) {
        m_RecordCombo->SetSelection(wxNOT_FOUND);
        return;
    }
    // The entry that begins with the display name, in any case.
    const wxString name = Text(m_Browser.DisplayName()).Lower();
    // The first match in the list's sorted order wins when several entries begin with the name. If
    // none does, the selection stays as it was.
    for (unsigned i = 0; i < m_RecordCombo->GetCount(); ++i)
        if (m_RecordCombo->GetString(i).Lower().StartsWith(name)) {
            m_RecordCombo->SetSelection(static_cast<int>(i));
            return;
        }
}

void CResultDlg::OnStep(RecordStep step) {
    ReadControls();
    // A step can change how many records pass the threshold. The count is compared before and
    // after so that the list is rebuilt only when its content is out of date.
    const int passing = m_Browser.PassingCount();
    m_Browser.Step(step);
    if (m_Browser.PassingCount() != passing) FillRecordCombo();
    WriteControls();
}

void CResultDlg::OnWeight(wxCommandEvent&) {
    if (m_Writing) return;
    ReadControls();
    m_Browser.WeightChanged();
    WriteControls();
}

void CResultDlg::OnAssocThreshold(wxCommandEvent&) {
    if (m_Writing) return;
    ReadControls();
    m_Browser.AssocThresholdChanged();
    WriteControls();
}

void CResultDlg::OnRankThreshold(wxCommandEvent&) {
    if (m_Writing) return;
    ReadControls();
    // The browser's answer tells whether the list of records has to be rebuilt; the other fields
    // are written in either case.
    if (m_Browser.RankThresholdChanged(m_Browser.m_Settings.RankThreshold)) FillRecordCombo();
    WriteControls();
}

void CResultDlg::OnRecordCombo(wxCommandEvent&) {
    ReadControls();
    // Without a current display name there is no record to switch from, so the list is emptied and
    // disabled and the browser is not asked.
    if (m_Browser.DisplayName().empty()) {
        m_RecordCombo->Clear();
        m_RecordCombo->Disable();
        return;
    }
    m_Browser.ChooseRecord(m_RecordCombo->GetStringSelection().utf8_string());
    WriteControls();
}

// The three boxes flip a bit in the model; their own state is not read. That works because
// WriteControls has set each box from its bit: a click on a ticked box clears the bit, and the box
// is then written as clear. Calling this twice for one click would undo the change.
void CResultDlg::OnRelationModel(wxCommandEvent& event) {
    if (m_Writing) return;
    ReadControls();
    switch (event.GetId()) {
    case IDC_ALL_RELATIONS:
        m_Browser.SetAllRelations();
        break;
    case IDC_SUBSET:
        m_Browser.SetSubset();
        break;
    case IDC_VORONOI:
        m_Browser.ToggleModelBit(ModelVoronoi);
        break;
    case IDC_CLOSENESS:
        m_Browser.ToggleModelBit(ModelCloseness);
        break;
    case IDC_TEMPORAL:
        m_Browser.ToggleModelBit(ModelTemporal);
        break;
    }
    WriteControls();
}

void CResultDlg::OnConfig(wxCommandEvent&) {
    ReadControls();
    // Editing the configuration may alter which records pass, so the list is handled as in OnStep.
    const int passing = m_Browser.PassingCount();
    m_Browser.Config(m_EditConfiguration);
    if (m_Browser.PassingCount() != passing) FillRecordCombo();
    WriteControls();
}

void CResultDlg::OnUpdate(wxCommandEvent&) {
    ReadControls();
    // The mark is read before Update, which may reset it. Symbols need a new layout only if the
    // relation model was changed, while the list is refilled after any update.
    const bool relations = m_Browser.m_Marks.RelationModelChanged;
    m_Browser.Update();
    if (relations) m_Browser.LayoutRelationSymbols(SymbolHalfSize());
    FillRecordCombo();
    WriteControls();
}

void CResultDlg::OnOutput(wxCommandEvent&) {
    ReadControls();
    // The settings are stored before the output dialog opens, so that it can work with the current
    // values. This happens even without a document, when the method ends at the next test.
    m_Browser.StoreSettings();
    CPendrixDoc* doc = m_Browser.Document();
    if (!doc) return;
    COutputDlg output(nullptr, doc, doc->m_SketchLevelObject.m_Annotation);
    output.ShowModal();
    // Printing used the loaded record objects.
    if (output.Printed()) m_Browser.ShowRecord(m_Browser.FileName());
    WriteControls();
}

void CResultDlg::OnInfo(wxCommandEvent&) {
    ReadControls();
    m_Browser.StoreSettings();
    ShowMessage(m_Browser.TimingText());
    // The button starts an action and has no lasting state, so its toggle is released after the
    // message.
    if (CIconButton* i = IconButton(IDC_INFO)) i->SetToggle(false);
}

void CResultDlg::OnToggleAttachment(wxCommandEvent&) {
    // The reference makes the flip below act on the application's setting itself, the same one
    // that EditImageSettings writes, so the icon and the settings dialog agree.
    int& show = GetSettings().DB_ShowAttachmentChk;
    show = show ? 0 : 1;
    if (CIconButton* c = IconButton(IDC_ATTACHMENT)) c->SetToggle(show != 0);
    Refresh(false);
}

void CResultDlg::OnClose(wxCommandEvent& event) {
    CloseBrowser(event.GetId() == wxID_OK ? wxID_OK : wxID_CANCEL);
}

void CResultDlg::OnCloseWindow(wxCloseEvent&) {
    CloseBrowser(wxID_CANCEL);
}

// Ends the browser once, whichever way the user took: the Close button, Escape or the window's
// frame. A second call returns at m_Closing, so the browser isn't closed twice. The spins are read
// first to let Close work with the final values. EndModal is valid only for a modal dialog; one
// shown otherwise is hidden.
void CResultDlg::CloseBrowser(int code) {
    if (m_Closing) return;
    m_Closing = true;
    ReadControls();
    m_Browser.Close();
    if (IsModal())
        EndModal(code);
    else
        Hide();
}

// ---- painting ----

void CResultDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();

    // The update indicator left of the record icons.
    const wxPoint at = DialogLayout::Pos(this, 4, 0);
    if (CIconButton* first = IconButton(IDC_FIRST_RECORD)) {
        // The picture is taken as 18 pixels high and centred on the first icon: an icon at y 300
        // with a height of 22 puts it at 302.
        const wxPoint where(at.x, first->GetPosition().y + (first->GetSize().y - 18) / 2);
        const wxBitmap& picture = m_Browser.m_Marks.UpdatePending ? m_CheckNOK : m_CheckOK;
        if (picture.IsOk()) {
            dc.DrawBitmap(picture, where);
        } else {
            // Without the pictures: green when up to date, red while an
            // update is pending.
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(
                wxBrush(m_Browser.m_Marks.UpdatePending ? wxColour(220, 40, 40) : wxColour(40, 170, 60)));
            dc.DrawRectangle(where.x, where.y, 18, 18);
        }
    }
    // The selection marks beside the selection's similarities.
    const BrowserSelection& sel = m_Browser.Selection();
    // The bar starts 4 pixels right of the field, at half its height, and is 10 dialog units long.
    // It follows the field's rectangle, so it stays in place when the layout changes.
    auto mark = [&](int id, const wxColour& colour) {
        const wxRect f = m_Fields[id]->GetRect();
        const int length = DialogLayout::Size(this, 10, 0).x;
        dc.SetPen(wxPen(colour, 3));
        dc.DrawLine(f.GetRight() + 4, f.y + f.height / 2, f.GetRight() + 4 + length, f.y + f.height / 2);
    };
    // A selected object marks only the A field; a selected relation has two objects and marks
    // both.
    if (sel.Object || sel.Relation) mark(IDC_SIM_OBJECT_A, RelationAColour);
    if (sel.Relation) mark(IDC_SIM_OBJECT_B, RelationBColour);
    PaintPane(dc, 1);
    PaintPane(dc, 2);
}

void CResultDlg::PaintPane(wxDC& dc, int pane) {
    // The canvas gets the identity mapping because the painter already converts to pixels with the
    // function passed in the constructor; a second scaling would misplace the drawing.
    CWxCanvas canvas(dc, Mapping::Identity());
    m_PanePainter.Paint(canvas, m_Browser, pane, m_ShowRelations->GetValue());
}
