/*
 * Asks whether to print a listing or sketches, and for the sketch grid and the range. The members
 * carry the values in and out: wxWidgets calls TransferDataToWindow when the dialog is shown and
 * TransferDataFromWindow on OK, where a false keeps it open. The radio buttons only call Choose,
 * which holds the choice in m_SketchesChosen until OK copies it to m_PrintSketches. The fields are
 * checked one after the other, and no member changes unless all of them pass.
 */
#include "dialogs/PrintFormatDlg.h"

#include <cerrno>
#include <cstdlib>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "platform/Messages.h"

namespace {

// The field as an integer within [low, high]; otherwise the framework's
// message, the field gets the focus and false.
bool ReadField(wxTextCtrl* field, int low, int high, int& value) {
    // Blanks at both ends do not count: " 12 " is read as 12.
    const std::string text = field->GetValue().Strip(wxString::both).utf8_string();
    char* end = nullptr;
    errno = 0;
    // Base 10 makes "010" ten. For an empty text strtol is not called and end stays null, which is
    // why the test below asks for empty before it looks at *end.
    const long v = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
    // errno reports a number too large for a long; a character left over catches input such as
    // "3x" or "2.5".
    if (text.empty() || errno != 0 || *end != '\0') {
        ShowMessage("Please enter an integer.");
        field->SetFocus();
        return false;
    }
    // Compared as a long, before the cast below, so that a huge number cannot wrap round into the
    // allowed range.
    if (v < low || v > high) {
        ShowMessage("Please enter an integer between " + std::to_string(low) + " and " +
                    std::to_string(high) + ".");
        field->SetFocus();
        field->SelectAll();
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

} // namespace

// Builds the controls with empty fields; the values come with TransferDataToWindow.
CPrintFormatDlg::CPrintFormatDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, " Print Format Selection") {
    auto* text = new wxStaticBoxSizer(wxVERTICAL, this, " Text Output");
    auto* graphics = new wxStaticBoxSizer(wxVERTICAL, this, " Graphical Output");
    wxWindow* gbox = graphics->GetStaticBox();
    // Each choice lies inside its own box, as a child of the box (a sibling
    // would be drawn over the other box's title). Being in two boxes, they
    // are no toolkit group, and the toolkit clears a choice only by setting
    // another of its group: each has a hidden partner, and Choose keeps
    // exactly one of the two shown set.
    m_Listing = new wxRadioButton(text->GetStaticBox(), IDC_LISTING, "Formatted Listing    (sorted by rank)",
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // Made right after m_Listing and without wxRB_GROUP, which puts it into m_Listing's group. The
    // order of creation therefore matters, here and for the sketches pair.
    m_ListingOff = new wxRadioButton(text->GetStaticBox(), wxID_ANY, "");
    m_Sketches = new wxRadioButton(gbox, IDC_SKETCHES, "Print Sketches", wxDefaultPosition, wxDefaultSize,
                                   wxRB_GROUP);
    m_SketchesOff = new wxRadioButton(gbox, wxID_ANY, "");
    // The partners are in no sizer either, so they take up no room in the boxes.
    m_ListingOff->Hide();
    m_SketchesOff->Hide();
    text->Add(m_Listing, 0, wxALL, 6);
    graphics->Add(m_Sketches, 0, wxALL, 6);
    graphics->Add(new wxStaticText(gbox, wxID_ANY, "Layout for Graphical Output"), 0, wxLEFT | wxRIGHT, 6);
    auto* layout = new wxBoxSizer(wxHORIZONTAL);
    m_ColumnsField = new wxTextCtrl(gbox, IDC_COLUMNS, "", wxDefaultPosition, wxSize(50, -1));
    m_RowsField = new wxTextCtrl(gbox, IDC_ROWS, "", wxDefaultPosition, wxSize(50, -1));
    layout->Add(m_ColumnsField, 0, wxALIGN_CENTER_VERTICAL);
    layout->Add(new wxStaticText(gbox, wxID_ANY, "x"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    layout->Add(m_RowsField, 0, wxALIGN_CENTER_VERTICAL);
    layout->Add(new wxStaticText(gbox, wxID_ANY, "Maximal: 6 x 12"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    graphics->Add(layout, 0, wxALL, 6);

    auto* range = new wxStaticBoxSizer(wxHORIZONTAL, this, " Range");
    wxWindow* rbox = range->GetStaticBox();
    m_FromField = new wxTextCtrl(rbox, IDC_FROM, "", wxDefaultPosition, wxSize(60, -1));
    m_ToField = new wxTextCtrl(rbox, IDC_TO, "", wxDefaultPosition, wxSize(60, -1));
    range->Add(new wxStaticText(rbox, wxID_ANY, "Sketch"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    range->Add(m_FromField, 0, wxALIGN_CENTER_VERTICAL);
    range->Add(new wxStaticText(rbox, wxID_ANY, "-"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    range->Add(m_ToField, 0, wxALIGN_CENTER_VERTICAL);
    range->Add(new wxStaticText(rbox, wxID_ANY, "e.g. 1 - 20"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 6);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxBOTTOM, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxBOTTOM, 6);
    auto* setup = new wxButton(this, IDC_PRINT_SETUP, "Print Setup");
    setup->Disable();
    buttons->Add(setup);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(text, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(graphics, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(range, 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxTOP | wxRIGHT, 10);
    SetSizerAndFit(top);

    // Only the two visible buttons need a handler. SetValue sends no event, so Choose can set any
    // of the four without being called again.
    m_Listing->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Choose(false); });
    m_Sketches->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Choose(true); });
}

// Finds a number field by its control id; any other id, a radio button's included, gives null.
wxTextCtrl* CPrintFormatDlg::Field(int id) const {
    switch (id) {
    case IDC_COLUMNS:
        return m_ColumnsField;
    case IDC_ROWS:
        return m_RowsField;
    case IDC_FROM:
        return m_FromField;
    case IDC_TO:
        return m_ToField;
    default:
        return nullptr;
    }
}

// Sets one button in each box and lets the toolkit clear its partner: for sketches m_ListingOff
// and m_Sketches, for the listing m_Listing and m_SketchesOff.
void CPrintFormatDlg::Choose(bool sketches) {
    m_SketchesChosen = sketches;
    (sketches ? m_ListingOff : m_Listing)->SetValue(true);
    (sketches ? m_Sketches : m_SketchesOff)->SetValue(true);
    EnableLayout(sketches);
}

// Disabled fields keep their numbers, and TransferDataFromWindow still reads them.
void CPrintFormatDlg::EnableLayout(bool enable) {
    m_ColumnsField->Enable(enable);
    m_RowsField->Enable(enable);
}

bool CPrintFormatDlg::TransferDataToWindow() {
    // ChangeValue, unlike SetValue, sends no text event.
    m_FromField->ChangeValue(wxString::Format("%d", m_From));
    m_ToField->ChangeValue(wxString::Format("%d", m_To));
    m_ColumnsField->ChangeValue(wxString::Format("%d", m_Columns));
    m_RowsField->ChangeValue(wxString::Format("%d", m_Rows));
    // Brings the flag, the four radio buttons and the layout fields into one state before the user
    // sees them.
    Choose(false);
    return true;
}

bool CPrintFormatDlg::TransferDataFromWindow() {
    // Works on copies: if From is changed to 5 and Columns is then refused, m_From still has its
    // old value.
    int from = m_From, to = m_To, columns = m_Columns, rows = m_Rows;
    // The chain stops at the first refused field, so the user gets one message and the focus stays
    // on that field.
    if (!ReadField(m_FromField, 1, 10000, from) || !ReadField(m_ToField, 1, 10000, to) ||
        !ReadField(m_ColumnsField, 1, 6, columns) || !ReadField(m_RowsField, 1, 12, rows))
        return false;
    m_From = from;
    m_To = to;
    m_Columns = columns;
    m_Rows = rows;
    m_PrintSketches = m_SketchesChosen ? 1 : 0;
    return true;
}
