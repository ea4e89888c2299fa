#include "views/PendrixView.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/docmdi.h>

#include "app/ChildFrame.h"
#include "document/PendrixApp.h"
#include "platform/Canvas.h"
#include "views/SketchCanvas.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPendrixView, wxView);

namespace {
int PixelsPerInch(int ppi) {
    return ppi > 0 ? ppi : 96;
}
} // namespace

CPendrixView::~CPendrixView() {
    if (m_Canvas) m_Canvas->ResetView();
}

CRect CPendrixView::DocumentAreaPixels(int pixelsPerInch) {
    const CPendrixApp& app = GetPendrixApp();
    CRect area = Mapping::Metric(pixelsPerInch).LPtoDP(CRect(0, 0, app.DocSizeX, -app.DocSizeY));
    area.NormalizeRect();
    return area;
}

bool CPendrixView::OnCreate(wxDocument* doc, long) {
    auto* parent = wxDynamicCast(wxTheApp->GetTopWindow(), wxDocMDIParentFrame);
    if (!parent) return false;
    auto* frame = new CChildFrame(doc, this, parent);
    m_Canvas = new CSketchCanvas(this, frame);
    UpdateScrollArea();
    frame->Show(true);
    Activate(true);
    return true;
}

void CPendrixView::UpdateScrollArea() {
    if (!m_Canvas) return;
    const CRect area = DocumentAreaPixels(PixelsPerInch(m_Canvas->GetDPI().y));
    m_Canvas->SetVirtualSize(area.Width(), area.Height());
}

void CPendrixView::OnDraw(wxDC* dc) {
    if (!dc || !m_Canvas) return;
    const CRect area = DocumentAreaPixels(PixelsPerInch(dc->GetPPI().y));
    dc->SetPen(*wxTRANSPARENT_PEN);
    dc->SetBrush(*wxWHITE_BRUSH);
    dc->DrawRectangle(area.left, area.top, area.Width(), area.Height());
}

void CPendrixView::OnUpdate(wxView*, wxObject*) {
    UpdateScrollArea();
    if (m_Canvas) m_Canvas->Refresh();
}

bool CPendrixView::OnClose(bool deleteWindow) {
    if (!wxView::OnClose(deleteWindow)) return false;
    Activate(false);
    if (m_Canvas) {
        m_Canvas->ResetView();
        m_Canvas = nullptr;
    }
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}
