// "Object Description": one object's type, texts, measures, ranks and
// relevances; the user chooses its shape, sets its overall weight and, in
// a preview of the object, drags the direction needle. OK writes the
// object; the caller reads nothing back.
#pragma once

#include <array>
#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/UpDownArrows.h"
#include "presentation/ObjectDialogModels.h"

class CPendrixDoc;
class CSObject;

class CObjectDescriptionDlg : public wxDialog {
public:
    CObjectDescriptionDlg(wxWindow* parent, CSObject* object, CPendrixDoc* doc);

    bool TransferDataFromWindow() override;

    // "Change" beside the annotations runs the annotation dialog for the
    // object; "Change" beside the location runs the location browser.
    // Nothing happens while they are not set.
    std::function<void(CSObject*)> m_Annotate;
    std::function<void()> m_BrowseLocation;

    // The preview's mouse handling, in pixels of the dialog.
    void MouseDown(const wxPoint& point);
    void MouseMove(const wxPoint& point, bool leftDown);
    void DoubleClick(const wxPoint& point);
    // The preview frame in pixels of the dialog.
    CRect FramePixels();

    CObjectDescriptionModel m_Model;

    wxStaticText* m_Type = nullptr;         // 1014
    wxTextCtrl* m_Interpretation = nullptr; // 1015
    wxComboBox* m_Annotations = nullptr;    // 1017
    wxButton* m_ChangeAnnotation = nullptr; // 1037
    wxTextCtrl* m_Location1 = nullptr;      // 1018
    wxTextCtrl* m_Location2 = nullptr;      // 1019
    wxButton* m_ChangeLocation = nullptr;   // 1038
    wxTextCtrl* m_Location = nullptr;       // 1048
    wxChoice* m_Shape = nullptr;            // 1020
    wxStaticText* m_LengthLabel = nullptr;  // 1055
    wxTextCtrl* m_Length = nullptr;         // 1050
    wxTextCtrl* m_LengthPercent = nullptr;  // 1051
    wxTextCtrl* m_LengthRank = nullptr;     // 1052
    wxStaticText* m_AreaLabel = nullptr;    // 1054
    wxTextCtrl* m_Area = nullptr;           // 1025
    wxTextCtrl* m_AreaPercent = nullptr;    // 1042
    wxTextCtrl* m_AreaRank = nullptr;       // 1047
    wxTextCtrl* m_Orientation = nullptr;    // 1043
    wxCheckBox* m_DirectionCheck = nullptr; // 1058
    wxTextCtrl* m_Direction = nullptr;      // 1053
    wxTextCtrl* m_Neighbours = nullptr;     // 1044
    wxTextCtrl* m_Sequence = nullptr;       // 1045
    wxTextCtrl* m_ObjectID = nullptr;       // 1046
    wxSlider* m_WeightSlider = nullptr;     // 1034
    wxTextCtrl* m_Weight = nullptr;         // 1033
    wxPanel* m_Preview = nullptr;           // the frame (134, 166)-(261, 265)
    // Interpretation, annotation, location, shape, area, length, direction.
    std::array<wxTextCtrl*, 7> m_Relevance{};
    std::array<CUpDownArrows*, 7> m_Spins{};

private:
    void ShowValues();
    // The editable fields into the model; false after a message.
    bool ReadValues();
    void DrawPreview(wxDC& dc);
    void InvalidateNeedle();
    void OnOK(wxCommandEvent& event);

    CPendrixDoc* m_pDocument; // not owned
    CPoint m_LastMouse;
};
