#include "app/WxMessageHandler.h"

#include <dlfcn.h>

#include <memory>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/time.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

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

// Whether the window stands on the screen: under a window manager a window
// shown a moment ago is there only once the manager has mapped it. The
// toolkit library is loaded with the program; its headers are not part of
// the build.
bool IsOnScreen(wxWindow* window) {
    using GetWindow = void* (*)(void*);
    using GetState = int (*)(void*);
    static const auto gdkWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto state = reinterpret_cast<GetState>(dlsym(RTLD_DEFAULT, "gdk_window_get_state"));
    constexpr int Withdrawn = 1; // not (yet) mapped by the X server
    if (!gdkWindow || !state || !window->GetHandle()) return true; // nothing to wait for
    void* gdk = gdkWindow(window->GetHandle());
    return gdk && !(state(gdk) & Withdrawn);
}

// Lets the toolkit's own events run (drawing, the window manager's
// answers), not the user's: from the program's loop, or before it runs.
void YieldForTheToolkit() {
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        return;
    }
    wxAppTraits* traits = wxTheApp ? wxTheApp->GetTraits() : nullptr;
    if (!traits) return;
    std::unique_ptr<wxEventLoopBase> loop(traits->CreateEventLoop());
    wxEventLoopActivator active(loop.get());
    loop->YieldFor(wxEVT_CATEGORY_UI);
}

// A box is placed over the middle of its parent when it is shown. Asked for
// while the parent is still on its way to the screen (the questions and
// complaints of the start), it would stand in the screen's corner: it waits
// for the parent, ten seconds at most (a busy machine may take seconds to
// map the main window), letting only the toolkit's own events run
// meanwhile.
void WaitUntilOnScreen(wxWindow* parent) {
    if (!parent || !parent->IsShown() || IsOnScreen(parent)) return;
    const wxLongLong until = wxGetLocalTimeMillis() + 10000;
    while (!IsOnScreen(parent) && wxGetLocalTimeMillis() < until) {
        YieldForTheToolkit();
        wxMilliSleep(5);
    }
    // The window manager's placing and sizing of the parent (maximised, say)
    // arrive after it is mapped: the box waits until the parent's size has
    // held for a few rounds.
    wxSize size = parent->GetSize();
    for (int steady = 0; steady < 4 && wxGetLocalTimeMillis() < until;) {
        YieldForTheToolkit();
        wxMilliSleep(10);
        const wxSize now = parent->GetSize();
        steady = now == size ? steady + 1 : 0;
        size = now;
    }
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
    wxWindow* parent = DialogParent();
    WaitUntilOnScreen(parent);
    // The box names what it is about, when the program said so.
    const std::string& about = MessageCaption();
    const wxString caption = about.empty() ? wxString("Pendrix") : "Pendrix - " + ToWx(about);
    wxMessageDialog dialog(parent, ToWx(text), caption, StyleFor(buttons) | wxICON_NONE);
    if (buttons == MsgButtons::SaveDiscardCancel) dialog.SetYesNoCancelLabels("Save", "Don't Save", "Cancel");
    return AnswerFromDialogResult(buttons, dialog.ShowModal());
}
