/*
 * Hands document, view and parent to the toolkit's frame and titles it after the document.
 */
#include "views/ChildFrame.h"

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName(), wxDefaultPosition,
                         wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxMAXIMIZE) {}
