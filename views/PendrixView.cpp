#include "views/PendrixView.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/docmdi.h>

#include "app/ChildFrame.h"
#include "app/PendrixWxDoc.h"
#include "document/PendrixApp.h"
#include "views/SketchCanvas.h"
#include "views/WxCanvas.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPendrixView, wxView);

namespace {
int ValidPixelsPerInch(int ppi) {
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

CPendrixDoc* CPendrixView::GetModel() const {
    auto* doc = dynamic_cast<CPendrixWxDoc*>(GetDocument());
    return doc ? &doc->GetModel() : nullptr;
}

int CPendrixView::PixelsPerInch() const {
    return ValidPixelsPerInch(m_Canvas ? m_Canvas->GetDPI().y : 96);
}

Mapping CPendrixView::GetMapping() const {
    return Mapping::Metric(PixelsPerInch());
}

Mapping CPendrixView::GetClientMapping() const {
    Mapping m = GetMapping();
    if (m_Canvas) {
        const wxPoint origin = m_Canvas->CalcUnscrolledPosition(wxPoint(0, 0));
        m.viewportOrg = CPoint(-origin.x, -origin.y);
    }
    return m;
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
    const CRect area = DocumentAreaPixels(PixelsPerInch());
    m_Canvas->SetVirtualSize(area.Width(), area.Height());
}

void CPendrixView::OnDraw(wxDC* dc) {
    if (!dc || !m_Canvas) return;
    const CRect area = DocumentAreaPixels(ValidPixelsPerInch(dc->GetPPI().y));
    dc->SetPen(*wxTRANSPARENT_PEN);
    dc->SetBrush(*wxWHITE_BRUSH);
    dc->DrawRectangle(area.left, area.top, area.Width(), area.Height());
    CPendrixDoc* model = GetModel();
    if (!model) return;
    CWxCanvas canvas(*dc, Mapping::Metric(ValidPixelsPerInch(dc->GetPPI().y)));
    m_Painter.Paint(canvas, *model);
}

void CPendrixView::OnUpdate(wxView*, wxObject*) {
    UpdateScrollArea();
    if (m_Canvas) m_Canvas->Refresh();
}

bool CPendrixView::OnClose(bool deleteWindow) {
    auto* doc = dynamic_cast<CPendrixWxDoc*>(GetDocument());
    if (doc && !doc->CanCloseFrame(this)) return false;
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
