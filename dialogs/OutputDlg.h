// "Similarity Ranking": every ranked record with its similarities in a list
// sortable by each column, the tab-delimited result listing written with
// "Save in File", and the ranking printed with "Print". The sort and the
// listing's text are the ranking's own (presentation/ResultBrowser.h).
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "presentation/ResultBrowser.h"

class CPendrixDoc;

class COutputDlg : public wxDialog {
public:
    enum { IDC_RESULT_LIST = 1218, IDC_PRINT = 1219, IDC_SAVE_IN_FILE = 1220, IDC_REMARKS = 1221 };

    // doc may be null: the dialog then opens empty and can only be closed.
    COutputDlg(wxWindow* parent, CPendrixDoc* doc, const std::string& remarks);

    // Printing showed sketches, which used the loaded record objects.
    bool Printed() const { return m_Printed; }
    wxListCtrl* List() const { return m_List; }
    const CResultRanking& Ranking() const { return m_Ranking; }

    // The save dialog: the folder and name offered, the full path chosen;
    // false when cancelled. Tests may put their own in its place.
    std::function<bool(const std::string& folder, const std::string& name, std::string& path)> m_ChooseFile;

private:
    void FillResultList();
    void OnColumnClick(wxListEvent& event);
    void OnSaveInFile(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);

    CPendrixDoc* m_Doc; // not owned
    CResultRanking m_Ranking;
    wxListCtrl* m_List = nullptr;
    wxTextCtrl* m_Remarks = nullptr;
    bool m_Printed = false;
};
