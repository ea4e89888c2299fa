#include "app/HelpWindow.h"

#include <wx/sizer.h>

#include "document/PendrixApp.h"
#include "platform/Messages.h"
#include "presentation/UserGuide.h"

namespace {
CHelpWindow* g_Open = nullptr;
} // namespace

CHelpWindow* CHelpWindow::Find() {
    return g_Open;
}

CHelpWindow* CHelpWindow::ShowUserGuide(wxWindow* parent) {
    if (!g_Open) {
        std::string html, error;
        if (!UserGuide::ReadPage(GetPendrixApp().UserGuidePath(), html, error)) {
            ShowMessage("The user guide could not be read:\n" + error);
            return nullptr;
        }
        g_Open = new CHelpWindow(parent, wxString::FromUTF8(html));
        // Over the middle of the main window, not at the screen's corner.
        if (parent) g_Open->CentreOnParent();
    }
    g_Open->Show();
    g_Open->Raise();
    // The keys go to the page: it scrolls, and Escape closes it.
    g_Open->m_Page->SetFocus();
    return g_Open;
}

CHelpWindow::CHelpWindow(wxWindow* parent, const wxString& html)
    : wxFrame(parent, wxID_ANY, "Pendrix Help", wxDefaultPosition, wxSize(760, 640)) {
    m_Page = new wxHtmlWindow(this, wxID_ANY);
    m_Page->SetPage(html);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Page, 1, wxEXPAND);
    SetSizer(sizer);
    // Escape closes the window, as it closes the program's other windows
    // that only show something.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            Close();
        else
            event.Skip();
    });
}

CHelpWindow::~CHelpWindow() {
    if (g_Open == this) g_Open = nullptr;
}
