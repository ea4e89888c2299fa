/*
 * Shows a document's ranked records in a report list and lets the user re-sort them, write them to
 * a text file or print them. The constructor builds the ranking from the document once; from then
 * on the list control only mirrors m_Ranking, so a sort changes the ranking first and then refills
 * the list from it. Saving and printing take their text from the ranking and the current
 * annotation, not from the list's cells. A null document leaves the list with its column titles
 * alone.
 */
#include "dialogs/OutputDlg.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "dialogs/DialogLayout.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Files.h"
#include "platform/Messages.h"

using DialogLayout::Text;

namespace {

const char* const NoDocText = "Error in COutputDlg::OnInitDialog() : NULL Ptr";
const wxColour ListColour(212, 230, 235);

// On a cancel path is left as it was, so the caller may read it only after true.
bool RunSaveDialog(wxWindow* parent, const std::string& folder, const std::string& name, std::string& path) {
    wxFileDialog dialog(parent, "Save As", Text(folder), Text(name),
                        "Text Files (Tab delimited)(*.txt)|*.txt;*.TXT|All Files (*.*)|*.*",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return false;
    wxFileName chosen(dialog.GetPath());
    // The extension is added under the first filter only: "ranking" becomes "ranking.txt", while
    // "ranking.dat", or a name chosen under All Files, stays as typed.
    if (!chosen.GetFullName().empty() && !chosen.HasExt() && dialog.GetFilterIndex() == 0)
        chosen.SetExt("txt");
    path = chosen.GetFullPath().utf8_string();
    return true;
}

} // namespace

COutputDlg::COutputDlg(wxWindow* parent, CPendrixDoc* doc, const std::string& remarks)
    : wxDialog(parent, wxID_ANY, "Similarity Ranking", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Doc(doc) {
    // The function captures this, so a copy of it must not be called after the dialog is gone.
    m_ChooseFile = [this](const std::string& folder, const std::string& name, std::string& path) {
        return RunSaveDialog(this, folder, name, path);
    };
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_List = new wxListCtrl(this, IDC_RESULT_LIST, wxDefaultPosition, DialogLayout::Size(this, 420, 180),
                            wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
    top->Add(m_List, 1, wxEXPAND | wxALL, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Annotation:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_Remarks = new wxTextCtrl(this, IDC_REMARKS, Text(remarks));
    row->Add(m_Remarks, 1, wxALIGN_CENTER_VERTICAL);
    auto* save = new wxButton(this, IDC_SAVE_IN_FILE, "Save in File");
    auto* print = new wxButton(this, IDC_PRINT, "Print");
    auto* close = new wxButton(this, wxID_OK, "Close");
    row->Add(save, 0, wxLEFT, 6);
    row->Add(print, 0, wxLEFT, 6);
    row->Add(close, 0, wxLEFT, 6);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizerAndFit(top);
    close->SetDefault();
    // There is no Cancel button, so Escape is tied to Close and ends the dialog with wxID_OK as
    // well.
    SetEscapeId(wxID_OK);

    // Column widths from the titles; the description takes the rest.
    const int aligns[CResultRanking::ColumnCount] = {
        wxLIST_FORMAT_RIGHT, wxLIST_FORMAT_LEFT,  wxLIST_FORMAT_RIGHT,
        wxLIST_FORMAT_RIGHT, wxLIST_FORMAT_RIGHT, wxLIST_FORMAT_RIGHT,
        wxLIST_FORMAT_RIGHT, wxLIST_FORMAT_RIGHT, wxLIST_FORMAT_RIGHT};
    int widths[CResultRanking::ColumnCount];
    int others = 0;
    // Column 1 is skipped because its width depends on the sum of the others. These get their
    // title's width plus 25 pixels, except the first, which is measured by the word "Weight" plus
    // 15.
    for (int c = 0; c < CResultRanking::ColumnCount; ++c) {
        if (c == 1) continue;
        const wxString title = c == 0 ? wxString("Weight") : wxString(CResultRanking::ColumnTitles[c]);
        widths[c] = m_List->GetTextExtent(title).x + 15 + (c == 0 ? 0 : 10);
        others += widths[c];
    }
    // Needs the client size that SetSizerAndFit has just settled. With 420 pixels and 300 for the
    // other columns it gets 95; with 360 for the others the 35 left are raised to 80.
    widths[1] = std::max(80, m_List->GetClientSize().x - others - 25);
    for (int c = 0; c < CResultRanking::ColumnCount; ++c)
        m_List->InsertColumn(c, CResultRanking::ColumnTitles[c], aligns[c], widths[c]);

    if (!m_Doc) {
        ShowMessage(NoDocText);
        // Nothing to save or print without a document.
        save->Disable();
        print->Disable();
    } else {
        // Build comes first, as FillResultList reads nothing but the ranking.
        m_Ranking.Build(*m_Doc);
        FillResultList();
    }
    m_List->Bind(wxEVT_LIST_COL_CLICK, &COutputDlg::OnColumnClick, this);
    Bind(wxEVT_BUTTON, &COutputDlg::OnSaveInFile, this, IDC_SAVE_IN_FILE);
    Bind(wxEVT_BUTTON, &COutputDlg::OnPrint, this, IDC_PRINT);
    CentreOnScreen();
}

// Rebuilds all rows in the ranking's present order, so it can follow any change of the ranking. An
// empty ranking leaves the list cleared and its colour unchanged.
void COutputDlg::FillResultList() {
    m_List->DeleteAllItems();
    const auto items = m_Ranking.ListItems();
    if (items.empty()) return;
    m_List->SetBackgroundColour(ListColour);
    for (size_t i = 0; i < items.size(); ++i) {
        const long item = m_List->InsertItem(static_cast<long>(i), Text(items[i][0]));
        for (int c = 1; c < CResultRanking::ColumnCount; ++c)
            m_List->SetItem(item, c, Text(items[i][static_cast<size_t>(c)]));
    }
}

// The ranking decides what a click on a column means; the list is refilled whatever it did.
void COutputDlg::OnColumnClick(wxListEvent& event) {
    m_Ranking.ColumnClick(event.GetColumn());
    FillResultList();
}

void COutputDlg::OnSaveInFile(wxCommandEvent&) {
    if (!m_Doc) return;
    std::string message;
    const std::string folder = CResultRanking::ListingFolder(message);
    // A message here does not stop the save: the file dialog still opens with the folder that came
    // back.
    if (!message.empty()) ShowMessage(message);
    const std::string name = CResultRanking::ListingFileName(*m_Doc);
    std::string path;
    // An empty m_ChooseFile counts as a cancel, since calling an empty std::function throws.
    const bool chosen = m_ChooseFile && m_ChooseFile(folder, name, path);
    // The program's working directory is the application folder whatever
    // happened here.
    struct BackHome {
        // A destructor covers both the cancelled and the completed path, and it runs after
        // SaveListing and its message.
        ~BackHome() { Files::SetWorkingDirectory(GetPendrixApp().m_AppFolder); }
    } home;
    if (!chosen) return;
    message = m_Ranking.SaveListing(*m_Doc, path, m_Remarks->GetValue().utf8_string());
    if (!message.empty()) ShowMessage(message);
}

void COutputDlg::OnPrint(wxCommandEvent&) {
    // Cleared first, so that Printed() tells of the latest attempt: it stays false without a
    // document or an active view.
    m_Printed = false;
    if (!m_Doc) return;
    std::vector<std::string> sketches;
    // The reference makes CollectMatchedObjects work on the record itself, not on a copy. It runs
    // for records without a file name too; only their sketch is left out of the list.
    for (CDBRecord& r : m_Doc->Session().Records()) {
        if (!r.m_FileName.empty()) sketches.push_back(r.m_FileName);
        r.CollectMatchedObjects();
    }
    const int items = m_List->GetItemCount();
    IDocumentViews* views = m_Doc->GetActiveView();
    // The last argument is one less than the number of rows, but at least 1: five rows pass 4, and
    // none, one or two rows pass 1.
    if (views)
        m_Printed = views->PrintResultRanking(sketches, m_Ranking.Descriptions(),
                                              m_Remarks->GetValue().utf8_string(), items > 1 ? items - 1 : 1);
}
