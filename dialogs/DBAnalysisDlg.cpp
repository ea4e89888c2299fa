/*
 * Lays out a read-only table of statistics, all of it in the constructor. FormatAnalysisTexts
 * turns the values into texts once, and each cell picks its text by its control identifier, so the
 * identifiers serve both as window ids and as indexes.
 */
#include "dialogs/DBAnalysisDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// The fixed width and wxST_NO_AUTORESIZE keep the control from shrinking to its text, so the
// numbers line up at the right edge.
wxStaticText* Value(wxWindow* parent, int id, const std::string& text) {
    return new wxStaticText(parent, id, wxString::FromUTF8(text), wxDefaultPosition,
                            parent->ConvertDialogToPixels(wxSize(40, -1)),
                            wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
}

} // namespace

CDBAnalysisDlg::CDBAnalysisDlg(wxWindow* parent, const CDBAnalysisValues& values)
    : wxDialog(parent, wxID_ANY, "  Database Analysis ") {
    const auto texts = FormatAnalysisTexts(values);
    // Not range-checked: an identifier used below must lie within the texts that start at
    // AnalysisFirstControl. The tables use 1240 to 1260 without a gap.
    auto text = [&texts](int id) { return texts[id - AnalysisFirstControl]; };
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "!!! THIS DIALOG IS NOT YET COMPLETE !!!"), 0, wxALL, 6);

    auto* counts = new wxFlexGridSizer(3, 6, 10);
    const struct {
        const char* label;
        int id;
    } rows[] = {{"Number of Sketches", 1240},
                {"Number of Objects", 1241},
                {"Total Binary Relations", 1242},
                {"Number of Voronoi Relations", 1243}};
    for (const auto& r : rows) {
        counts->Add(new wxStaticText(this, wxID_ANY, r.label));
        counts->Add(Value(this, r.id, text(r.id)));
        // Only the Voronoi row has a second value. The others need a spacer in the third column,
        // or the next label would slip into it.
        if (r.id == 1243)
            counts->Add(Value(this, 1244, text(1244)));
        else
            counts->AddSpacer(1);
    }
    top->Add(counts, 0, wxALL, 6);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, " Sketch statistics ");
    wxWindow* b = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, 6, 10);
    grid->AddSpacer(1);
    grid->Add(new wxStaticText(b, wxID_ANY, "Average"));
    grid->Add(new wxStaticText(b, wxID_ANY, "StdDev"));
    // Both identifiers are written out because their distance varies: 1246 goes with 1252, but
    // 1245 with 1258.
    const struct {
        const char* label;
        int average;
        int deviation;
    } stats[] = {{"Objects", 1246, 1252},
                 {"Regions", 1247, 1253},
                 {"Lines", 1248, 1254},
                 {"Points", 1249, 1255},
                 {"Total Binary Relations", 1250, 1256},
                 {"Voronoi Relations", 1251, 1257},
                 {"Average Neighbors", 1245, 1258},
                 {"Average Parts", 1259, 1260}};
    for (const auto& s : stats) {
        grid->Add(new wxStaticText(b, wxID_ANY, s.label));
        grid->Add(Value(b, s.average, text(s.average)));
        grid->Add(Value(b, s.deviation, text(s.deviation)));
    }
    box->Add(grid, 0, wxALL, 4);
    top->Add(box, 0, wxEXPAND | wxALL, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* close = new wxButton(this, wxID_OK, "Close");
    close->SetDefault();
    buttons->Add(close, 0, wxRIGHT, 8);
    // Saving the statistics was never made: the button stays greyed.
    auto* save = new wxButton(this, IdSave, "Save");
    save->Disable();
    buttons->Add(save);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizerAndFit(top);
    // There is no Cancel button, so Escape is made to act as Close.
    SetEscapeId(wxID_OK);
    CentreOnParent();
}
