// Help > Help Topics: the user guide in a window of its own, one for the
// whole program; Escape closes it.
#pragma once

#include <wx/frame.h>
#include <wx/html/htmlwin.h>

class CHelpWindow : public wxFrame {
public:
    // Shows the guide of the program's folder, in the open window when there
    // is one; says why when the guide cannot be read. The window, or null.
    static CHelpWindow* ShowUserGuide(wxWindow* parent);
    // The open window, or null.
    static CHelpWindow* Find();

    wxHtmlWindow* GetPage() const { return m_Page; }

private:
    CHelpWindow(wxWindow* parent, const wxString& html);
    ~CHelpWindow() override;

    wxHtmlWindow* m_Page = nullptr;
};
