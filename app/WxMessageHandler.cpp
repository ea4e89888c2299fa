#include "app/WxMessageHandler.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

namespace {

long StyleFor(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OK:
        return wxOK;
    case MsgButtons::YesNo:
        return wxYES_NO;
    case MsgButtons::OKCancel:
        return wxOK | wxCANCEL;
    case MsgButtons::SaveDiscardCancel:
        return wxYES_NO | wxCANCEL;
    }
    return wxOK;
}

// Texts are UTF-8; a text that is not (an annotation read from an old file)
// is shown byte for byte as Latin-1 rather than dropped.
wxString ToWx(const std::string& text) {
    wxString s = wxString::FromUTF8(text.data(), text.size());
    if (s.empty() && !text.empty()) s = wxString(text.data(), wxConvISO8859_1, text.size());
    return s;
}

wxWindow* DialogParent() {
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() ? top : nullptr;
}

} // namespace

MsgAnswer AnswerFromDialogResult(MsgButtons buttons, int result) {
    switch (buttons) {
    case MsgButtons::OK:
        return MsgAnswer::OK;
    case MsgButtons::YesNo:
        return result == wxID_YES ? MsgAnswer::Yes : MsgAnswer::No;
    case MsgButtons::OKCancel:
        return result == wxID_OK ? MsgAnswer::OK : MsgAnswer::Cancel;
    case MsgButtons::SaveDiscardCancel:
        return result == wxID_YES ? MsgAnswer::Yes : result == wxID_NO ? MsgAnswer::No : MsgAnswer::Cancel;
    }
    return MsgAnswer::OK;
}

MsgAnswer CWxMessageHandler::Show(const std::string& text, MsgButtons buttons) {
    wxMessageDialog dialog(DialogParent(), ToWx(text), "Pendrix", StyleFor(buttons) | wxICON_NONE);
    if (buttons == MsgButtons::SaveDiscardCancel) dialog.SetYesNoCancelLabels("Save", "Don't Save", "Cancel");
    return AnswerFromDialogResult(buttons, dialog.ShowModal());
}
