/*
 * Builds a tool bar from a command list, with a label and a text field among its buttons, and
 * carries text from the field to the frame's current document. Typing raises a text event that
 * passes the whole value on; text set by the program raises none, so it does not come back as an
 * edit. Whether the field takes input is held in one flag, which the update handlers read again
 * each time.
 */
#include "app/AnnotationBar.h"

#include "app/CommandBars.h"
#include "app/MainFrame.h"
#include "app/ToolBarPictures.h"
#include "document/Commands.h"
#include "document/PendrixDoc.h"

namespace {
constexpr int LabelWidth = 120;
constexpr int EditWidth = 571;
} // namespace

CAnnotationBar::CAnnotationBar(CMainFrame* frame, const wxFont& font)
    : wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER),
      m_Frame(frame) {
    SetToolBitmapSize(wxSize(ToolBarPictureSize, ToolBarPictureSize));
    for (int command : AnnotationBar()) {
        const CommandInfo* info = FindCommand(command);
        // Zero in the list stands for a separator; the label and the edit become controls, and
        // whatever else is listed becomes a button, with empty texts where FindCommand has no
        // entry.
        switch (command) {
        case 0:
            AddSeparator();
            break;
        case CmdAnnotationLabel:
            m_Label = new wxStaticText(this, WxCommandId(command), info ? wxString::FromUTF8(info->text) : "",
                                       wxDefaultPosition, wxSize(LabelWidth - 4, -1), wxALIGN_LEFT);
            m_Label->SetFont(font);
            AddControl(m_Label);
            break;
        case CmdAnnotationEdit:
            m_Edit = new wxTextCtrl(this, WxCommandId(command), "", wxDefaultPosition,
                                    wxSize(EditWidth - 2, -1), wxBORDER_SUNKEN);
            m_Edit->SetFont(font);
            m_Edit->Bind(wxEVT_TEXT, &CAnnotationBar::OnAnnotationChange, this);
            AddControl(m_Edit);
            break;
        default: {
            const wxString shortName = info ? wxString::FromUTF8(CommandShortName(*info)) : wxString();
            const wxString prompt = info ? wxString::FromUTF8(CommandPrompt(*info)) : wxString();
            AddTool(WxCommandId(command), shortName, ToolBarPicture(command), wxNullBitmap, wxITEM_NORMAL,
                    shortName, prompt);
            break;
        }
        }
    }
    // The pointer over the bar gives the field the keys: over the bar's
    // own background and over its label and field, which get the pointer's
    // events themselves.
    for (wxWindow* w : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_Label),
                        static_cast<wxWindow*>(m_Edit)}) {
        if (!w) continue;
        w->Bind(wxEVT_MOTION, &CAnnotationBar::OnMouseMove, this);
        w->Bind(wxEVT_ENTER_WINDOW, &CAnnotationBar::OnMouseMove, this);
    }
    // The label and the edit are no commands: the frame's greying of what
    // nothing carries out does not reach them.
    // The bar asks for its tools' states, and the windows for their own.
    const auto label = [](wxUpdateUIEvent& event) { event.Enable(true); };
    const auto edit = [this](wxUpdateUIEvent& event) { event.Enable(m_EditEnabled); };
    Bind(wxEVT_UPDATE_UI, label, WxCommandId(CmdAnnotationLabel));
    Bind(wxEVT_UPDATE_UI, edit, WxCommandId(CmdAnnotationEdit));
    if (m_Label) m_Label->Bind(wxEVT_UPDATE_UI, label);
    if (m_Edit) m_Edit->Bind(wxEVT_UPDATE_UI, edit);
    Realize();
}

// The flag has to change along with the control: the next update event sets the enabled state from
// m_EditEnabled and would otherwise undo the call.
void CAnnotationBar::EnableEdit(bool enable) {
    m_EditEnabled = enable;
    m_Edit->Enable(enable);
}

void CAnnotationBar::SetAnnotation(const wxString& text) {
    // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so OnAnnotationChange does not run. Equal
    // text is left alone because replacing it would move the insertion point of a user who is
    // typing.
    if (m_Edit->GetValue() != text) m_Edit->ChangeValue(text);
    m_Edit->Refresh();
    m_Edit->Update();
}

void CAnnotationBar::OnAnnotationChange(wxCommandEvent&) {
    if (CPendrixDoc* doc = m_Frame->GetCurrentModel())
        doc->OnAnnotationEdited(m_Edit->GetValue().utf8_string());
}

void CAnnotationBar::OnMouseMove(wxMouseEvent& event) {
    // A disabled field is passed over, and one that has the focus already is not given it again at
    // each movement.
    if (m_Edit && m_Edit->IsEnabled() && wxWindow::FindFocus() != m_Edit) m_Edit->SetFocus();
    event.Skip();
}
