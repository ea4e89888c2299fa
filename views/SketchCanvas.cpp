#include "views/SketchCanvas.h"

#include "views/PendrixView.h"

// The initial size only keeps GTK from laying out scroll bars in no space
// (it complains on standard error); the frame sizes the canvas at once.
CSketchCanvas::CSketchCanvas(CPendrixView* view, wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 300),
                       wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE),
      m_View(view) {
    SetBackgroundColour(wxColour(192, 192, 192)); // the surround beyond the document area
    SetScrollRate(10, 10);
}

void CSketchCanvas::OnDraw(wxDC& dc) {
    if (m_View) m_View->OnDraw(&dc);
}
