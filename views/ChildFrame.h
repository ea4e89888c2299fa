// The child frame in which a sketch window shows its view, maximised inside
// the main frame.
#pragma once

#include <wx/docmdi.h>

class CChildFrame : public wxDocMDIChildFrame {
public:
    CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent);

    wxDECLARE_NO_COPY_CLASS(CChildFrame);
};
