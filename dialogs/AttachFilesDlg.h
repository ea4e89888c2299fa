// " Attach Files to Sketch": the document's list of attached files, the
// first of which is the main attachment (the background image), with Add,
// Remove, Set on top and a preview of the selected image. Close ends with
// OK and the list is taken over; Escape leaves it as it was.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/image.h>

#include "presentation/DocumentDialogs.h"

class wxCheckBox;
class wxListBox;
class wxPanel;
class wxStaticText;

// The files Add offers, as full paths; false when cancelled. Tests put
// their own in place of the file dialog; an empty one brings it back.
using AttachFileChooser = std::function<bool(std::vector<std::string>& paths)>;
AttachFileChooser SetAttachFileChooser(AttachFileChooser chooser);

class CAttachFilesDlg : public wxDialog {
public:
    enum : int {
        IdList = 1185,
        IdAdd = 1186,
        IdRemove = 1187,
        IdSetOnTop = 1188,
        IdPreview = 1189,
        IdType = 1190,
        IdInfo = 1191
    };

    CAttachFilesDlg(wxWindow* parent, std::list<std::string>& attachments);

    const CAttachFilesModel& Model() const { return m_Model; }
    // Whether an image is previewed now.
    bool HasPreviewImage() const { return m_Image.IsOk(); }
    void OnAdd();
    void OnRemove();
    void OnSetOnTop();
    void OnPreview();

private:
    void UpdateFileInfo();
    void ShowList();
    void OnOK(wxCommandEvent& event);

    std::list<std::string>& m_Attachments;
    CAttachFilesModel m_Model;
    wxImage m_Image; // the preview, not OK when none
    wxListBox* m_List = nullptr;
    wxCheckBox* m_PreviewCheck = nullptr;
    wxStaticText* m_Info = nullptr;
    wxStaticText* m_Type = nullptr;
    wxPanel* m_PreviewArea = nullptr;
};
