// The modal "Configuration" sheet: the pages Relation Network, DB Query,
// Image Preferences and Processing over the sheet's values
// (presentation/ConfigSheetModel.h). The sheet opens on the page last shown;
// a page is initialised when it is first shown, and OK reads back only the
// pages that were shown. A number that is out of its range, or no number,
// is refused with a message and the sheet stays open on its page.
#pragma once

#include <array>

#include <wx/propdlg.h>

#include "presentation/ConfigSheetModel.h"

#include <wx/panel.h>

class CConfigurationSheet : public wxPropertySheetDialog {
public:
    // Controls that are no number fields.
    enum : int {
        IdAllRelations = 1097,
        IdSubset = 1103,
        IdVoronoi = 1104,
        IdCloseness = 1105,
        IdTemporal = 1101,
        IdObjects = 1106,
        IdStrokes = 1107,
        IdMBR = 1183,
        IdMatrix = 1184,
        IdPath = 1167,
        IdChange = 1168,
        IdSaveOnExit = 1169,
        IdReset = 1172,
        IdSKShow = 1208,
        IdSKGray = 1207,
        IdSKReverse = 1204,
        IdSKColorize = 1205,
        IdSKBrightnessChk = 1206,
        IdSKSlider = 1209,
        IdSKValue = 1210,
        IdColour = 1211,
        IdDBShow = 1015,
        IdDBGray = 1200,
        IdDBReverse = 1212,
        IdDBBrightnessChk = 1201,
        IdDBSlider = 1202,
        IdDBValue = 1203,
        IdDetectText = 1212,
        IdProcessingReset = 1213,
    };

    CConfigurationSheet(wxWindow* parent, CConfigSheetModel& model);

    // The page of the given index (0 to 3); its controls are found below it
    // by their identifiers.
    wxWindow* GetPageWindow(int page) const { return m_Pages[page]; }
    void SelectPage(int page);
    // What OK does: every shown page read back, starting with the current
    // one; false (the sheet stays open on the page) when a field is refused.
    bool ReadBack();

private:
    void BuildRelationPage();
    void BuildQueryPage();
    void BuildImagePage();
    void BuildProcessingPage();
    void ShowRelationPage();
    void ShowQueryPage();
    void ShowImagePage();
    bool ReadPage(int page);
    void PageShown(int page);
    void OnOK(wxCommandEvent& event);

    CConfigSheetModel& m_Model;
    std::array<wxPanel*, 4> m_Pages{};
    wxPanel* m_Swatch = nullptr;
};
