// " Print Format Selection": a formatted listing or a grid of sketches, the
// grid's columns and rows, and the range of sketches to print.
#pragma once

#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

class CPrintFormatDlg : public wxDialog {
public:
    enum {
        IDC_LISTING = 1222,
        IDC_SKETCHES = 1223,
        IDC_COLUMNS = 1224,
        IDC_ROWS = 1225,
        IDC_FROM = 1226,
        IDC_TO = 1227,
        IDC_PRINT_SETUP = 1228,
    };

    explicit CPrintFormatDlg(wxWindow* parent);

    // Writes the members into the fields; the listing is chosen and the
    // layout fields are disabled, whatever the members say.
    bool TransferDataToWindow() override;
    // Reads and checks the fields; false (with the message, the dialog
    // staying open) for a value outside its range.
    bool TransferDataFromWindow() override;

    wxTextCtrl* Field(int id) const;
    wxRadioButton* Listing() const { return m_Listing; }
    wxRadioButton* Sketches() const { return m_Sketches; }

    int m_From = 1;
    int m_To = 1;
    int m_Columns = 3;
    int m_Rows = 6;
    int m_PrintSketches = 1;

private:
    // Print Sketches (true) or the listing.
    void Choose(bool sketches);
    void EnableLayout(bool enable);

    bool m_SketchesChosen = false;
    wxRadioButton* m_Listing = nullptr;
    wxRadioButton* m_Sketches = nullptr;
    // Hidden partners in each box: setting one clears the choice beside it.
    wxRadioButton* m_ListingOff = nullptr;
    wxRadioButton* m_SketchesOff = nullptr;
    wxTextCtrl* m_ColumnsField = nullptr;
    wxTextCtrl* m_RowsField = nullptr;
    wxTextCtrl* m_FromField = nullptr;
    wxTextCtrl* m_ToField = nullptr;
};
