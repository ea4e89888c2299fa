/*
 * Connects the sketch view's window to its controller: mouse and focus events go in as controller
 * calls, and the controller acts back on the window through the Host. Painting has two layers. The
 * scene is kept in m_Buffer and redrawn only where m_Dirty says so; the transient drawing goes
 * over the copied pixels on the target at each paint. A changed scene therefore has to be marked
 * dirty or the buffer dropped, since a plain refresh only copies the old pixels again. The view
 * and its controller can be null, so code that uses them checks first.
 */
#include "views/SketchCanvas.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include "document/PendrixDoc.h"
#include "views/CommandMenus.h"
#include "views/PendrixView.h"

namespace {

// The left button bit comes from the event's state, so OnMouse sets or clears it itself for
// presses and releases.
unsigned MouseFlags(const wxMouseEvent& e) {
    unsigned flags = 0;
    if (e.LeftIsDown()) flags |= MK_LBUTTON;
    if (e.ShiftDown()) flags |= MK_SHIFT;
    if (e.ControlDown()) flags |= MK_CONTROL;
    return flags;
}

// Swapped corners are put in order first. Corners (10, 5) and (20, 8) give a rectangle at (10, 5)
// of size 11 by 4, which covers pixels 10 to 20 across.
wxRect ToWx(const CRect& r) {
    const CRect n = r.NormalizedCopy();
    // The right and bottom edges belong to the rectangle on the screen.
    return wxRect(n.left, n.top, n.Width() + 1, n.Height() + 1);
}

wxStockCursor StockCursor(int cursor) {
    switch (cursor) {
    case CursorPan:
        return wxCURSOR_SIZING;
    case CursorZoom:
        return wxCURSOR_MAGNIFIER;
    case CursorType:
        return wxCURSOR_IBEAM;
    case CursorSelect:
        return wxCURSOR_ARROW;
    case CursorSelectStroke:
        return wxCURSOR_HAND;
    case CursorDigi:
        return wxCURSOR_CROSS;
    case CursorDraw:
    default:
        return wxCURSOR_PENCIL;
    }
}

} // namespace

class CSketchCanvas::Host : public ISketchViewHost {
public:
    explicit Host(CSketchCanvas& canvas) : m_Canvas(canvas) {}

    CSize GetClientSize() const override {
        const wxSize s = m_Canvas.GetClientSize();
        return CSize(s.x, s.y);
    }
    // With a scroll rate of one pixel per unit, the unscrolled position of the client corner is
    // the scroll offset itself.
    CPoint GetScrollPosition() const override {
        const wxPoint p = m_Canvas.CalcUnscrolledPosition(wxPoint(0, 0));
        return CPoint(p.x, p.y);
    }
    void ScrollTo(CPoint position) override {
        // The toolkit reads -1 as "unchanged".
        m_Canvas.Scroll(std::max(position.x, 0), std::max(position.y, 0));
        // Scrolling from code raises no scroll event, so OnScrolled does not run and the buffer is
        // dropped here.
        m_Canvas.InvalidateBuffer();
        m_Canvas.Refresh(false);
    }
    CSize GetPixelsPerInch() const override {
        const wxSize ppi = m_Canvas.GetPixelsPerInch();
        return CSize(ppi.x > 0 ? ppi.x : 96, ppi.y > 0 ? ppi.y : 96);
    }
    // wxWidgets stacks captures, so a second capture would need a second release; the check keeps
    // the two paired.
    void CaptureMouse() override {
        if (!m_Canvas.HasCapture()) m_Canvas.CaptureMouse();
    }
    void ReleaseMouse() override {
        if (m_Canvas.HasCapture()) m_Canvas.ReleaseMouse();
    }
    bool HasCapture() const override { return m_Canvas.HasCapture(); }
    void Invalidate(const CRect& device, bool erase) override {
        m_Canvas.InvalidateScene(ToWx(device), erase);
    }
    void InvalidateAll(bool) override {
        m_Canvas.InvalidateBuffer();
        m_Canvas.Refresh(false);
    }
    // Leaves the buffered scene as it is: the paint copies the old pixels back, which wipes the
    // previous transient drawing, and draws the new one.
    void InvalidateOverlay(const CRect& device) override { m_Canvas.InvalidateTransient(ToWx(device)); }
    void UpdateNow() override { m_Canvas.Update(); }
    void SetCursor(int cursor) override { m_Canvas.SetCursor(wxCursor(StockCursor(cursor))); }
    CTimeStamp Now() const override {
        CTimeStamp now;
        now.SetNow();
        return now;
    }
    // Setting the focus runs OnFocus, which activates the view and shows the annotation, so it is
    // skipped when the canvas already has it.
    void SetFocus() override {
        if (wxWindow::FindFocus() != &m_Canvas) m_Canvas.SetFocus();
    }
    // PopupMenu returns once the menu is dismissed, so the local owner keeps the menu alive long
    // enough. A checkedCommand of 0 checks nothing.
    void ShowContextMenu(ContextMenuKind kind, CPoint device, int checkedCommand, bool infoEnabled) override {
        std::unique_ptr<wxMenu> menu(CreateContextMenu(kind));
        if (checkedCommand)
            if (wxMenuItem* item = menu->FindItem(WxCommandId(checkedCommand)); item && item->IsCheckable())
                item->Check(true);
        if (wxMenuItem* info = menu->FindItem(WxCommandId(CmdDisplayInfo))) info->Enable(infoEnabled);
        m_Canvas.PopupMenu(menu.get(), wxPoint(device.x, device.y));
    }

private:
    CSketchCanvas& m_Canvas;
};

// The initial size only keeps GTK from laying out scroll bars in no space
// (it complains on standard error); the frame sizes the canvas at once.
CSketchCanvas::CSketchCanvas(CPendrixView* view, wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 300),
                       wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      m_View(view), m_Host(std::make_unique<Host>(*this)) {
    SetBackgroundColour(wxColour(192, 192, 192)); // the surround beyond the document area
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Scroll positions are pixels; every scroll repaints from the buffer.
    SetScrollRate(1, 1);
    // Turns off the moving of window pixels on a scroll. The transient drawing is on the window
    // too, and would be shifted along with the scene.
    EnableScrolling(false, false);
    Bind(wxEVT_LEFT_DOWN, &CSketchCanvas::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CSketchCanvas::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CSketchCanvas::OnMouse, this);
    Bind(wxEVT_MOTION, &CSketchCanvas::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &CSketchCanvas::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &CSketchCanvas::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSketchCanvas::OnCaptureLost, this);
    Bind(wxEVT_SET_FOCUS, &CSketchCanvas::OnFocus, this);
    Bind(wxEVT_SIZE, &CSketchCanvas::OnSizeChanged, this);
    Bind(wxEVT_SHOW, &CSketchCanvas::OnShown, this);
    Bind(wxEVT_DPI_CHANGED, &CSketchCanvas::OnDPIChanged, this);
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CSketchCanvas::OnScrolled, this);
}

// wxWidgets requires a window to give up the mouse before it is destroyed, and the view must not
// keep a pointer to it.
CSketchCanvas::~CSketchCanvas() {
    if (HasCapture()) wxScrolledWindow::ReleaseMouse();
    if (m_View) m_View->DetachCanvas();
}

ISketchViewHost& CSketchCanvas::GetHost() {
    return *m_Host;
}

// ---- repainting ----

void CSketchCanvas::InvalidateScene(const wxRect& rect, bool erase) {
    // Clips to the client area: in a 400 by 300 window, a 20 by 20 rectangle at (390, 290) leaves
    // 10 by 10. The region collects such parts until the next paint redraws them in the buffer.
    const wxRect client(wxPoint(0, 0), wxScrolledWindow::GetClientSize());
    const wxRect r = rect.Intersect(client);
    if (r.IsEmpty()) return;
    m_Dirty.Union(r);
    RefreshRect(r, erase);
}

void CSketchCanvas::InvalidateTransient(const wxRect& rect) {
    const wxRect client(wxPoint(0, 0), wxScrolledWindow::GetClientSize());
    const wxRect r = rect.Intersect(client);
    if (!r.IsEmpty()) RefreshRect(r, false);
}

void CSketchCanvas::OnDraw(wxDC& dc) {
    // The context comes prepared for the scroll position; the buffer is in
    // client pixels.
    dc.SetDeviceOrigin(0, 0);
    PaintClient(dc, GetUpdateRegion());
}

// Brings the buffer up to date, copies the update region from it to the target, then draws the
// transient layer on the target. An empty update region still refreshes the buffer, which
// DrawOverScene relies on.
void CSketchCanvas::PaintClient(wxDC& target, const wxRegion& update) {
    const wxSize size = wxScrolledWindow::GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    if (!m_View || !m_View->GetController()) {
        target.SetBackground(wxBrush(GetBackgroundColour()));
        target.Clear();
        return;
    }
    CSketchViewController& view = *m_View->GetController();
    if (view.m_CenterPending && !m_CenterQueued) {
        // Scrolling is not for the paint handler: centre right after it.
        m_CenterQueued = true;
        // Runs after the paint, when the view may have lost its controller or the centring may
        // already be done, so both are checked again. m_CenterQueued keeps repeated paints from
        // queuing it twice.
        CallAfter([this] {
            m_CenterQueued = false;
            if (m_View && m_View->GetController() && m_View->GetController()->m_CenterPending)
                m_View->GetController()->CenterPending();
        });
    }
    const wxPoint scroll = CalcUnscrolledPosition(wxPoint(0, 0));
    if (!m_Buffer.IsOk() || m_Buffer.GetSize() != size) {
        m_Buffer.Create(size, 24);
        m_BufferValid = false;
    }
    if (scroll != m_BufferScroll) m_BufferValid = false;
    // A new size, a new scroll position or an explicit invalidation makes the whole client area
    // dirty, whatever m_Dirty held before.
    if (!m_BufferValid) {
        m_Dirty = wxRegion(0, 0, size.x, size.y);
        m_BufferValid = true;
        m_BufferScroll = scroll;
    }
    view.UpdatePanLP();
    const Mapping mapping = view.GetPaintMapping();
    wxMemoryDC buffer(m_Buffer);
    if (!m_Dirty.IsEmpty()) {
        // Redraws the bounding box, not the separate parts: 10 by 10 spots at (0, 0) and (90, 90)
        // redraw 100 by 100 pixels. The clipping keeps pixels outside the box as they are.
        const wxRect box = m_Dirty.GetBox().Intersect(wxRect(wxPoint(0, 0), size));
        if (!box.IsEmpty()) {
            buffer.SetClippingRegion(box);
            buffer.SetPen(*wxTRANSPARENT_PEN);
            buffer.SetBrush(*wxWHITE_BRUSH);
            buffer.DrawRectangle(box);
            // Logical y runs upwards, so top and bottom come out swapped and are put in order for
            // PaintScene.
            CRect client = mapping.DPtoLP(CRect(0, 0, size.x, size.y));
            client.NormalizeRect();
            m_View->PaintScene(buffer, mapping, client);
            buffer.DestroyClippingRegion();
        }
        m_Dirty.Clear();
    }
    for (wxRegionIterator it(update); it; ++it) {
        const wxRect r = it.GetRect();
        target.Blit(r.x, r.y, r.width, r.height, &buffer, r.x, r.y);
    }
    buffer.SelectObject(wxNullBitmap);
    // Drawn on the target and not into the buffer, so the next copy of the same pixels removes it.
    m_View->PaintTransient(target, mapping);
}

// Draws straight into the buffer and shows it at once. The result lasts until that part of the
// scene is redrawn, as nothing records it for a later paint.
void CSketchCanvas::DrawOverScene(const std::function<void(wxDC& dc, const Mapping& mapping)>& draw) {
    if (!m_View || !m_View->GetController()) return;
    const wxSize size = wxScrolledWindow::GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    // The buffer as a paint would leave it, without waiting for one.
    {
        // The scratch bitmap only gives PaintClient a target and is thrown away with the transient
        // drawing on it; what is kept is the updated m_Buffer. The block ends before the buffer is
        // selected into another context.
        wxBitmap scratch(size, 24);
        wxMemoryDC screen(scratch);
        PaintClient(screen, wxRegion());
    }
    CSketchViewController& view = *m_View->GetController();
    {
        wxMemoryDC buffer(m_Buffer);
        draw(buffer, view.GetPaintMapping());
    }
    Refresh(false);
    Update();
}

// ---- events ----

void CSketchCanvas::OnMouse(wxMouseEvent& event) {
    CSketchViewController* view = m_View ? m_View->GetController() : nullptr;
    if (!view) {
        event.Skip();
        return;
    }
    const unsigned flags = MouseFlags(event);
    const CPoint point(event.GetX(), event.GetY());
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        wxScrolledWindow::SetFocus();
        view->OnLButtonDown(flags | MK_LBUTTON, point);
    } else if (type == wxEVT_LEFT_UP) {
        // The released button must not count as held, whatever state the event reports.
        view->OnLButtonUp(flags & ~static_cast<unsigned>(MK_LBUTTON), point);
    } else if (type == wxEVT_LEFT_DCLICK) {
        view->OnLButtonDblClk(flags | MK_LBUTTON, point);
    } else if (type == wxEVT_MOTION) {
        view->OnMouseMove(flags, point);
    } else if (type == wxEVT_RIGHT_DOWN) {
        view->OnRButtonDown(flags, point);
    } else if (type == wxEVT_LEAVE_WINDOW) {
        // While a drag holds the mouse the moves report the way out.
        if (!HasCapture()) view->OnMouseLeave(flags, point);
    }
    // Other mouse events go on to the toolkit's default handling; a right press ends here.
    event.Skip(type != wxEVT_RIGHT_DOWN);
}

// wxWidgets expects a window that captures the mouse to handle this event, and the controller
// learns here that its drag was cut off.
void CSketchCanvas::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (m_View && m_View->GetController()) m_View->GetController()->OnCaptureLost();
}

// The view is made the active one before its model shows the annotation; a detached view has no
// model and skips both.
void CSketchCanvas::OnFocus(wxFocusEvent& event) {
    if (m_View) {
        if (CPendrixDoc* model = m_View->GetModel()) {
            if (wxDocManager* manager = m_View->GetDocumentManager()) manager->ActivateView(m_View, true);
            model->ShowAnnotation();
        }
        if (CSketchViewController* view = m_View->GetController()) view->UpdateCursor();
    }
    event.Skip();
}

// The resolution is asked for once and cached. The size, show and resolution events reset it to
// (0, 0), which makes the next call ask again.
wxSize CSketchCanvas::GetPixelsPerInch() const {
    if (m_PixelsPerInch.x <= 0 || m_PixelsPerInch.y <= 0) m_PixelsPerInch = GetDPI();
    return m_PixelsPerInch;
}

void CSketchCanvas::OnDPIChanged(wxDPIChangedEvent& event) {
    m_PixelsPerInch = wxSize();
    // The scene was drawn for the old resolution, so none of its pixels can be reused.
    m_BufferValid = false;
    Refresh(false);
    event.Skip();
}

void CSketchCanvas::OnSizeChanged(wxSizeEvent& event) {
    m_PixelsPerInch = wxSize();
    m_BufferValid = false;
    Refresh(false);
    event.Skip();
}

// Skipping the event lets the scrolled window do the actual scrolling; without it the position
// would not change.
void CSketchCanvas::OnScrolled(wxScrollWinEvent& event) {
    m_BufferValid = false;
    event.Skip();
}

void CSketchCanvas::OnShown(wxShowEvent& event) {
    m_PixelsPerInch = wxSize();
    Refresh(false);
    event.Skip();
}
