/*
 * Lays out a small dialog from nested sizers: the icon beside a column of two texts, and below
 * that row the OK button.
 */
#include "app/AboutDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "resources/pendrix.xpm"

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "About Pendrix") {
    auto* texts = new wxBoxSizer(wxVERTICAL);
    auto* name = new wxStaticText(this, wxID_ANY, "Pendrix Version 0.1");
    name->SetFont(name->GetFont().Bold());
    texts->Add(name, 0, wxBOTTOM, 6);
    texts->Add(new wxStaticText(this, wxID_ANY, "Querying a spatial database by sketch"));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(pendrix_xpm)), 0, wxRIGHT, 12);
    row->Add(texts, 1, wxALIGN_CENTER_VERTICAL);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 1, wxALL | wxEXPAND, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK), 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 12);
    // Fitting gives the dialog its final size, which the centring below works from, so the two
    // calls stay in this order.
    SetSizerAndFit(top);
    CentreOnParent();
}
