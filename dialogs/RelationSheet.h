// The property sheet "Relations": one binary relation between objects A and
// B on four pages (Summary, Topology, Metric, Direction). The pages show
// what the relation has computed and the sentences that describe it; the
// Summary page edits the four relevance weights, and Inverse on the Summary
// and the Direction page exchanges A and B at once. Everything the pages
// decide lives in CRelationSheetModel; the caller reads the weights and the
// Inverse count from it after the sheet has ended.
#pragma once

#include <array>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/propdlg.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/UpDownArrows.h"
#include "platform/Dib.h"
#include "presentation/RelationSheetModel.h"

class CRelationSheet;

// The page shows the model's values again: at opening, when it becomes the
// current page, and after Inverse.
class CRelationPage : public wxPanel {
public:
    CRelationPage(wxWindow* parent, CRelationSheetModel& model) : wxPanel(parent), m_Model(model) {}
    virtual void ShowValues() = 0;

protected:
    CRelationSheetModel& m_Model;
};

// "Summary": the type of the relation, its three sentences, the four
// relevances with their trackbars, a preview of the two objects and Inverse.
class CRelationDlg : public CRelationPage {
public:
    CRelationDlg(wxWindow* parent, CRelationSheetModel& model);
    void ShowValues() override;
    // Each trackbar's position from its relevance.
    void SetSliderPositions();
    bool TransferDataFromWindow() override;
    void OnInverse();

    wxStaticText* m_TypeText = nullptr;      // 1063
    wxStaticText* m_TopologyText = nullptr;  // 1059
    wxStaticText* m_MetricText = nullptr;    // 1066
    wxStaticText* m_DirectionText = nullptr; // 1069
    // Overall 1062, topology 1065, metric 1068, direction 1071.
    std::array<wxTextCtrl*, 4> m_Fields{};
    // Overall 1061, topology 1064, metric 1067, direction 1070.
    std::array<wxSlider*, 4> m_Sliders{};
    wxButton* m_Inverse = nullptr; // 1072

private:
    void OnPaint(wxPaintEvent& event);
    void OnSlider(wxCommandEvent& event);
    void OnFieldKillFocus(wxFocusEvent& event);
    void ReadFields();
};

// "Topology": the topological relation, the conceptual-neighbourhood
// picture of the pair type with the relation's own and the selected
// topology marked, and the resistance of the selected one.
class CTopologyDlg : public CRelationPage {
public:
    CTopologyDlg(wxWindow* parent, CRelationSheetModel& model);
    void ShowValues() override;
    // A left click at a point of the page (pixels).
    void ClickAt(const wxPoint& point);
    bool HasDiagram() const { return m_Diagram.IsLoaded(); }

    wxStaticText* m_RelationText = nullptr;   // 1059
    wxStaticText* m_ResistanceText = nullptr; // 1063

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    CRect MarkerPixels(int code);
    CDib m_Diagram;
    int m_OwnCode = -1; // the relation's code when the page opened
};

// "Metric": A's and B's value of every metric refinement, the rows that
// apply to the pair enabled.
class CMetricDlg : public CRelationPage {
public:
    CMetricDlg(wxWindow* parent, CRelationSheetModel& model);
    void ShowValues() override;

    struct Row {
        wxStaticText* label = nullptr;
        wxTextCtrl* a = nullptr;
        wxTextCtrl* b = nullptr; // null for the minimal distance
        wxTextCtrl* relevance = nullptr;
        CUpDownArrows* spin = nullptr;
    };
    std::array<Row, MetricRowCount> m_Rows;
    wxStaticText* m_RatioPrefix = nullptr; // 1086
};

// "Direction": the direction sentence, the direction matrix as numbers and
// as grey tiles, a preview of the two objects and Inverse.
class CDirectionDlg : public CRelationPage {
public:
    CDirectionDlg(wxWindow* parent, CRelationSheetModel& model);
    void ShowValues() override;
    void OnInverse();

    wxStaticText* m_DirectionText = nullptr; // 1069
    // Rows top to bottom, columns left to right (1077 to 1085).
    std::array<std::array<wxStaticText*, 3>, 3> m_Matrix{};
    wxButton* m_Inverse = nullptr; // 1072

private:
    void OnPaint(wxPaintEvent& event);
};

class CRelationSheet : public wxPropertySheetDialog {
public:
    CRelationSheet(const wxString& caption, wxWindow* parent, int startPage, CRelationSheetModel& model);

    // After Inverse on one page the others show the exchanged relation.
    void ShowAllValues();
    // The Summary page's fields as they stand, Enter on OK included.
    bool TransferDataFromWindow() override;

    CRelationDlg* m_pSummary = nullptr;
    CTopologyDlg* m_pTopology = nullptr;
    CMetricDlg* m_pMetric = nullptr;
    CDirectionDlg* m_pDirection = nullptr;

private:
    void OnPageChanged(wxBookCtrlEvent& event);
};

// The preview of objects A and B shared by the Summary and Direction pages.
struct RelationPreviewStyle {
    CRect pane; // dialog units
    Color colorA;
    Color colorB;
    CRect legendA; // the short line after "Object A:", dialog units
    CRect legendB;
    PreviewRounding rounding;
    bool whiteFill;
};
void DrawRelationPreview(wxWindow* page, Canvas& dc, const CRelationSheetModel& model,
                         const RelationPreviewStyle& style);
