// " Result Browser": the query sketch beside the current ranked record,
// stepping through the records that pass the ranking threshold, the
// weights, thresholds and relation model with Update, the configuration
// sheet, the similarity ranking and the query's times. The rules are the
// browser's own (presentation/ResultBrowser.h); this window shows them.
#pragma once

#include <array>
#include <functional>
#include <map>

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "presentation/ResultBrowser.h"
#include "presentation/ResultPanePainter.h"

class CIconButton;
class CSObject;
class wxButton;

class CResultDlg : public wxDialog {
public:
    // Control identifiers of the browser's template.
    enum {
        IDC_SK_REGIONS = 1132,
        IDC_SK_LINES = 1133,
        IDC_SK_POINTS = 1144,
        IDC_SK_ATTACHMENTS = 1148,
        IDC_DB_REGIONS = 1157,
        IDC_DB_LINES = 1158,
        IDC_DB_POINTS = 1159,
        IDC_DB_ATTACHMENTS = 1160,
        IDC_SK_OBJ_ID = 1151,
        IDC_DB_OBJ_ID = 1152,
        IDC_RANK = 1153,
        IDC_PASSING = 1154,
        IDC_SCALE = 1002,
        IDC_OVERALL = 1155,
        IDC_SIM_COMPLETENESS = 1173,
        IDC_SIM_GEOMETRY = 1161,
        IDC_SIM_SEMANTIC = 1162,
        IDC_SIM_TOPOLOGY = 1163,
        IDC_SIM_METRIC = 1164,
        IDC_SIM_DIRECTION = 1165,
        IDC_W_COMPLETENESS = 1150,
        IDC_W_GEOMETRY = 1134,
        IDC_W_SEMANTIC = 1136,
        IDC_W_TOPOLOGY = 1138,
        IDC_W_METRIC = 1140,
        IDC_W_DIRECTION = 1142,
        IDC_ASSOC_THRESHOLD = 1145,
        IDC_RANK_THRESHOLD = 1149,
        IDC_SIM_OBJECT_A = 1168,
        IDC_SIM_OBJECT_B = 1169,
        IDC_SIM_RELATION = 1170,
        IDC_VORONOI = 1104,
        IDC_CLOSENESS = 1146,
        IDC_TEMPORAL = 1101,
        IDC_SHOW_RELATIONS = 1171,
        IDC_NEXT_OBJECT = 1112,
        IDC_PREV_OBJECT = 1111,
        IDC_CONFIG = 1113,
        IDC_UPDATE = 1109,
        IDC_OUTPUT = 1110,
        IDC_UNASSIGN = 1166,
        IDC_PROPERTIES = 1120,
        IDC_ALL_RELATIONS = 1121,
        IDC_SUBSET = 1122,
        IDC_RECORD_COMBO = 1119,
        IDC_FIRST_RECORD = 1115,
        IDC_PREV_RECORD = 1116,
        IDC_NEXT_RECORD = 1117,
        IDC_LAST_RECORD = 1118,
        IDC_ACTIVATE = 1156,
        IDC_DEACTIVATE = 1167,
        IDC_INFO = 1114,
        // 32907 in the template; the toolkit takes identifiers below 32767.
        IDC_ATTACHMENT = 1176,
    };

    // The query's run gives the times and the progress bar to go on with.
    CResultDlg(wxWindow* parent, CPendrixDoc* doc, const QueryRun& run);
    ~CResultDlg() override;

    // Runs the opening checks first; when they fail the dialog does not
    // show and answers wxID_OK.
    int ShowModal() override;

    CResultBrowser& Browser() { return m_Browser; }
    CIconButton* IconButton(int id) const;
    // The sketch pane (left) and the record pane (right) in pixels.
    wxRect PaneRect(int pane) const;
    // The mapping of a pane (1 sketch, 2 record) from its coordinates to
    // dialog units; not usable without an extent.
    PaneMapping Mapping(int pane) const;
    // A sketch or record point in pixels of the dialog.
    wxPoint ToPixels(int pane, CPoint point) const;
    // Whether Shift is held now; tests may answer for the keyboard.
    std::function<bool()> m_ShiftDown;
    // The configuration sheet: 1 for OK. Tests may put their own in its
    // place; by default the document's views run it.
    std::function<int()> m_EditConfiguration;

private:
    void BuildControls();
    // Everything the controls show, from the browser; no change event of
    // the writing counts as an edit.
    void WriteControls();
    void FillRecordCombo();
    void SelectCurrentRecord();

    void OnStep(RecordStep step);
    void OnWeight(wxCommandEvent& event);
    void OnAssocThreshold(wxCommandEvent& event);
    void OnRankThreshold(wxCommandEvent& event);
    void OnRecordCombo(wxCommandEvent& event);
    void OnRelationModel(wxCommandEvent& event);
    void OnConfig(wxCommandEvent& event);
    void OnUpdate(wxCommandEvent& event);
    void OnOutput(wxCommandEvent& event);
    void OnInfo(wxCommandEvent& event);
    void OnToggleAttachment(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void CloseBrowser(int code);
    void OnMouse(wxMouseEvent& event);
    // The result settings; the record image follows them.
    void EditImageSettings();
    void OnSelectionButton(wxCommandEvent& event);
    // The fields and buttons of the selection.
    void WriteSelection();
    // 7 pixels in sketch units, the symbols' half-size.
    int SymbolHalfSize() const;
    void OnPaint(wxPaintEvent& event);
    void PaintPane(wxDC& dc, int pane);
    // Reads the editable fields into the browser's settings.
    void ReadControls();

    CResultBrowser m_Browser;
    QueryRun m_Run;
    CResultPanePainter m_PanePainter;
    bool m_Writing = false;
    bool m_Closing = false;
    wxBitmap m_CheckOK;
    wxBitmap m_CheckNOK;
    std::map<int, wxTextCtrl*> m_Fields;
    std::map<int, wxSpinCtrl*> m_Spins;
    std::map<int, CIconButton*> m_Icons;
    wxChoice* m_RecordCombo = nullptr;
    wxRadioButton* m_AllRelations = nullptr;
    wxRadioButton* m_Subset = nullptr;
    std::array<wxCheckBox*, 3> m_ModelBoxes{};
    wxCheckBox* m_ShowRelations = nullptr;
};
