/*
 * Joins a document window to its drawing: it creates the frame, canvas and controller, works out
 * the mappings from logical units to pixels, and passes paint requests to the painter. The scene
 * and the transient overlay are painted by separate calls, each wrapping the wxDC in a canvas with
 * the mapping it is given. Scene, overlay and scroll area all need the controller, which exists
 * only once creation has succeeded. A buffers' picture finished late comes back through the event
 * loop as a repaint.
 */
#include "views/PendrixView.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/docmdi.h>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "presentation/ViewCommands.h"
#include "views/ChildFrame.h"
#include "views/SketchCanvas.h"
#include "views/SketchWindowDocument.h"
#include "views/ViewCommandWindow.h"
#include "views/WxCanvas.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPendrixView, wxView);

namespace {
// A resolution of zero or less becomes 96, so the mappings never get a scale of nothing: 0 gives
// 96, 120 stays 120.
int ValidPixelsPerInch(int ppi) {
    return ppi > 0 ? ppi : 96;
}
} // namespace

// The shared pointer serves as a life token. The callback holds it only weakly, so a call still
// queued when the view is destroyed finds nothing to lock and does nothing.
CPendrixView::CPendrixView() : m_Alive(std::make_shared<CPendrixView*>(this)) {
    m_Painter.m_BufferPicture = &m_BufferPicture;
    // A picture of the buffers that takes longer than a frame is shown by
    // the painting after it is done, so the window stays quick to answer.
    m_BufferPicture.SetWhenDrawn([alive = std::weak_ptr<CPendrixView*>(m_Alive)] {
        if (wxTheApp)
            wxTheApp->CallAfter([alive] {
                if (const std::shared_ptr<CPendrixView*> view = alive.lock()) (*view)->BufferPictureDrawn();
            });
    });
}

CPendrixView::~CPendrixView() {
    // Dropped before the picture is cleared, so that a notice already queued, or queued meanwhile,
    // no longer reaches this view.
    m_Alive.reset();
    // No picture is drawn for the view once it is gone.
    m_BufferPicture.Clear();
    if (m_Canvas) m_Canvas->ResetView();
}

void CPendrixView::BufferPictureDrawn() {
    // Only when a painting showed less than the picture it was to show.
    if (!m_BufferPicture.NotYetShown() || !m_Canvas) return;
    m_Canvas->InvalidateBuffer();
    m_Canvas->Refresh(false);
}

CRect CPendrixView::DocumentAreaPixels(int pixelsPerInch) {
    const CPendrixApp& app = GetPendrixApp();
    const Mapping m =
        SketchMapping(CSize(pixelsPerInch, pixelsPerInch), CSize(app.Settings().DocSizeX, app.Settings().DocSizeY), 1.0);
    // The document extends from y 0 down to -DocSizeY, so the mapped corners may come out in
    // reverse order; normalizing puts them right.
    CRect area = m.LPtoDP(CRect(0, 0, app.Settings().DocSizeX, -app.Settings().DocSizeY));
    area.NormalizeRect();
    return area;
}

// Null when there is no document or it is of another kind, since the cast yields null for both;
// callers must check.
CPendrixDoc* CPendrixView::GetModel() const {
    auto* doc = dynamic_cast<ISketchWindowDocument*>(GetDocument());
    return doc ? &doc->GetModel() : nullptr;
}

int CPendrixView::PixelsPerInch() const {
    return ValidPixelsPerInch(m_Canvas ? m_Canvas->GetPixelsPerInch().y : 96);
}

Mapping CPendrixView::GetMapping() const {
    if (!m_Controller) {
        const CPendrixApp& app = GetPendrixApp();
        return SketchMapping(CSize(PixelsPerInch(), PixelsPerInch()), CSize(app.Settings().DocSizeX, app.Settings().DocSizeY), 1.0);
    }
    Mapping m = m_Controller->GetPaintMapping();
    // Without the viewport origin, pixels count from the document's own origin, whatever the
    // scroll or pan; GetClientMapping keeps it.
    m.viewportOrg = CPoint(0, 0);
    return m;
}

Mapping CPendrixView::GetClientMapping() const {
    if (m_Controller) return m_Controller->GetPaintMapping();
    Mapping m = GetMapping();
    if (m_Canvas) {
        const wxPoint origin = m_Canvas->CalcUnscrolledPosition(wxPoint(0, 0));
        // Scrolled to pixel (120, 300), the origin becomes (-120, -300), which brings that
        // document pixel to the client's corner.
        m.viewportOrg = CPoint(-origin.x, -origin.y);
    }
    return m;
}

bool CPendrixView::OnCreate(wxDocument* doc, long) {
    auto* parent = wxDynamicCast(wxTheApp->GetTopWindow(), wxDocMDIParentFrame);
    auto* owner = dynamic_cast<ISketchWindowDocument*>(doc);
    if (!parent || !owner) return false;
    auto* frame = new CChildFrame(doc, this, parent);
    m_Canvas = new CSketchCanvas(this, frame);
    // The controller takes the canvas by reference, so the canvas must be created first; the
    // scroll area then needs both.
    m_Controller = CreateViewController(*this, *m_Canvas, owner->GetModel());
    UpdateScrollArea();
    frame->Show(true);
    Activate(true);
    m_Controller->m_Active = 1;
    m_Canvas->SetFocus();
    return true;
}

void CPendrixView::UpdateScrollArea() {
    if (!m_Canvas || !m_Controller) return;
    const CSize area = m_Controller->GetDocumentPixels();
    m_Canvas->SetVirtualSize(area.cx, area.cy);
}

void CPendrixView::PaintScene(wxDC& dc, const Mapping& mapping, const CRect& clientLogical) {
    CPendrixDoc* model = GetModel();
    if (!model || !m_Controller) return;
    // The buffers' picture takes a window's worth of memory: none while they
    // are hidden.
    if (!m_Controller->m_ShowBuffers) m_BufferPicture.Clear();
    CWxCanvas canvas(dc, mapping);
    m_Painter.Paint(canvas, *model, *m_Controller, clientLogical);
}

void CPendrixView::PaintTransient(wxDC& dc, const Mapping& mapping) {
    CPendrixDoc* model = GetModel();
    if (!model || !m_Controller) return;
    CWxCanvas canvas(dc, mapping);
    m_Painter.PaintOverlay(canvas, *model, *m_Controller);
    // The blinking caret of the typed text.
    if (const CViewCommands* commands = GetViewCommands(this); commands && commands->m_CaretInverted)
        canvas.InvertRect(commands->CaretBlockRect());
}

void CPendrixView::OnDraw(wxDC* dc) {
    if (!dc || !m_Canvas || !m_Controller) return;
    // Must precede GetPaintMapping, so that the mapping is read after the pan is updated.
    m_Controller->UpdatePanLP();
    Mapping m = m_Controller->GetPaintMapping();
    m.viewportOrg = CPoint(0, 0);
    const CSize area = m_Controller->GetDocumentPixels();
    dc->SetPen(*wxTRANSPARENT_PEN);
    dc->SetBrush(*wxWHITE_BRUSH);
    dc->DrawRectangle(0, 0, area.cx, area.cy);
    PaintScene(*dc, m, CRect());
}

void CPendrixView::OnUpdate(wxView*, wxObject*) {
    UpdateScrollArea();
    if (m_Canvas) {
        m_Canvas->InvalidateBuffer();
        m_Canvas->Refresh();
    }
}

// Both refusals come before the teardown below, so a close that is turned down leaves canvas and
// frame attached.
bool CPendrixView::OnClose(bool deleteWindow) {
    auto* doc = dynamic_cast<ISketchWindowDocument*>(GetDocument());
    if (doc && !doc->CanCloseFrame(this)) return false;
    if (!wxView::OnClose(deleteWindow)) return false;
    Activate(false);
    if (m_Controller) m_Controller->EndTracking();
    if (m_Canvas) {
        m_Canvas->ResetView();
        // Cleared so that the destructor and later updates do not touch a canvas already detached
        // from the view.
        m_Canvas = nullptr;
    }
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}
