/*
 * Joins the toolkit's document and view framework to a CFormalLayout. The view owns the layout and
 * the symbol pictures; its canvas window forwards painting, mouse and keys to the layout, and the
 * view offers repainting, the legend and the dialogs. The canvas keeps a plain pointer back to the
 * view, which ResetView clears, so an event that comes later finds no layout and does nothing.
 */
#include "views/FormalView.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/docmdi.h>

#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "views/ChildFrame.h"
#include "views/CommandMenus.h"
#include "views/FormalLegend.h"
#include "views/SketchWindowDocument.h"
#include "views/WxCanvas.h"

wxIMPLEMENT_DYNAMIC_CLASS(CFormalView, wxView);

// The client window of the formal view: it paints the view and passes the
// mouse and the keys on.
class CFormalCanvas : public wxWindow {
public:
    CFormalCanvas(CFormalView* view, wxWindow* parent)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
          m_View(view) {
        // wxAutoBufferedPaintDC in OnPaint needs this style; it also stops the toolkit erasing the
        // background first, which would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetBackgroundColour(*wxWHITE);
        Bind(wxEVT_PAINT, &CFormalCanvas::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, &CFormalCanvas::OnLeftDown, this);
        Bind(wxEVT_LEFT_UP, &CFormalCanvas::OnLeftUp, this);
        Bind(wxEVT_MOTION, &CFormalCanvas::OnMotion, this);
        Bind(wxEVT_RIGHT_DOWN, &CFormalCanvas::OnRightDown, this);
        Bind(wxEVT_KEY_UP, &CFormalCanvas::OnKeyUp, this);
        // The toolkit asserts when a window that captures the mouse has no handler for losing it.
        // Nothing needs undoing, as OnLeftUp asks HasCapture itself.
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    }

    void ResetView() { m_View = nullptr; }

private:
    CFormalLayout* Layout() const { return m_View ? m_View->GetLayout() : nullptr; }
    static CPoint At(const wxMouseEvent& e) { return CPoint(e.GetX(), e.GetY()); }

    void OnPaint(wxPaintEvent&) {
        // GTK gives the window its final size only once it is shown: the
        // grid is made for the size of the first picture.
        if (m_View && Layout() && !Layout()->IsInitialised()) m_View->InitialUpdate();
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (m_View) m_View->OnDraw(&dc);
    }
    void OnLeftDown(wxMouseEvent& e) {
        SetFocus();
        // With the mouse captured, the moves and the release of a drag arrive even outside the
        // window. The checks here and in OnLeftUp keep capture and release paired, as the toolkit
        // demands.
        if (!HasCapture()) CaptureMouse();
        if (CFormalLayout* l = Layout()) l->OnLButtonDown(At(e), e.ShiftDown());
        e.Skip();
    }
    void OnLeftUp(wxMouseEvent& e) {
        if (HasCapture()) ReleaseMouse();
        if (CFormalLayout* l = Layout()) l->OnLButtonUp(At(e));
    }
    void OnMotion(wxMouseEvent& e) {
        if (CFormalLayout* l = Layout()) l->OnMouseMove(At(e), e.LeftIsDown());
    }
    void OnRightDown(wxMouseEvent& e) {
        if (CFormalLayout* l = Layout()) l->OnRButtonDown(At(e));
    }
    void OnKeyUp(wxKeyEvent& e) {
        CFormalLayout* l = Layout();
        // The layout has key codes of its own, so the toolkit's are translated here; other keys
        // are just passed on.
        if (l && e.GetKeyCode() == WXK_DELETE) l->OnKeyUp(FormalKeyDelete);
        if (l && e.GetKeyCode() == WXK_SHIFT) l->OnKeyUp(FormalKeyShift);
        e.Skip();
    }

    CFormalView* m_View; // not owned; the view resets it before it goes
};

CFormalView::~CFormalView() {
    CloseLegend();
    // OnClose has already cleared m_Canvas, so this matters for a view deleted without being
    // closed.
    if (m_Canvas) m_Canvas->ResetView();
}

wxWindow* CFormalView::GetCanvas() const {
    return m_Canvas;
}

CPendrixDoc* CFormalView::GetModel() const {
    // Null when the view's document is of another kind or not set; callers check for it.
    auto* doc = dynamic_cast<ISketchWindowDocument*>(GetDocument());
    return doc ? &doc->GetModel() : nullptr;
}

IDocumentDialogRunner* CFormalView::Views() const {
    auto* doc = dynamic_cast<ISketchWindowDocument*>(GetDocument());
    return doc ? &doc->GetDialogRunner() : nullptr;
}

bool CFormalView::OnCreate(wxDocument* doc, long) {
    auto* parent = wxDynamicCast(wxTheApp->GetTopWindow(), wxDocMDIParentFrame);
    CPendrixDoc* model = GetModel();
    // Checked before anything is made, so a refusal leaves no layout or frame behind. GetModel
    // reads the view's own document rather than doc, so that must be set before OnCreate runs.
    if (!parent || !model || !doc) return false;
    m_Layout = std::make_unique<CFormalLayout>(*model, *this);
    m_Pictures.Load(GetPendrixApp().m_BitmapPath, FormalViewBitmapNames());
    auto* frame = new CChildFrame(doc, this, parent);
    frame->SetTitle(doc->GetUserReadableName() + " - Formal View");
    // The canvas is a child of the frame and is deleted with it; m_Canvas does not own it.
    m_Canvas = new CFormalCanvas(this, frame);
    BindCommands();
    frame->Show(true);
    Activate(true);
    return true;
}

void CFormalView::InitialUpdate() {
    if (!m_Layout || !m_Canvas) return;
    const wxSize client = m_Canvas->GetClientSize();
    m_Layout->InitialUpdate(CSize(client.x, client.y));
    m_Canvas->Refresh();
}

void CFormalView::OnDraw(wxDC* dc) {
    if (!dc || !m_Layout) return;
    // The identity mapping makes layout units equal client pixels, so mouse positions go to the
    // layout unconverted.
    CWxCanvas canvas(*dc, Mapping::Identity());
    m_Layout->Paint(canvas, m_Pictures);
}

void CFormalView::OnUpdate(wxView*, wxObject*) {
    if (m_Canvas) m_Canvas->Refresh();
}

bool CFormalView::OnClose(bool deleteWindow) {
    // The base would close the document with its last view; the sketch
    // views keep it.
    CloseLegend();
    Activate(false);
    if (m_Canvas) {
        // Cut loose before the frame goes, so an event that reaches the canvas meanwhile finds no
        // view. When deleteWindow is false the frame stays, and its canvas paints plain white.
        m_Canvas->ResetView();
        m_Canvas = nullptr;
    }
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

void CFormalView::InvalidateRect(const CRect& pixels, bool erase) {
    if (!m_Canvas) return;
    // wxRect takes a corner and a size, so swapped edges would give a negative width or height.
    const CRect r = pixels.NormalizedCopy();
    m_Canvas->RefreshRect(wxRect(r.left, r.top, r.Width(), r.Height()), erase);
}

void CFormalView::InvalidateAll(bool erase) {
    if (m_Canvas) m_Canvas->Refresh(erase);
}

void CFormalView::UpdateNow() {
    // Paints what is already invalid at once, instead of waiting for the event loop.
    if (m_Canvas) m_Canvas->Update();
}

void CFormalView::ToggleLegend(int x, int y) {
    if (m_Legend) {
        CloseLegend();
        return;
    }
    // The point is a client point; the legend takes it as its place on the
    // screen, as it always did.
    auto* legend = new CFormalLegend(wxPoint(x, y));
    m_Legend = legend;
    legend->Show();
}

void CFormalView::CloseLegend() {
    // The legend has no parent window, so it would outlive the view if it were not destroyed here.
    // Clearing the pointer at once lets the next toggle open a new one, even if the toolkit
    // deletes the old one later.
    if (m_Legend) m_Legend->Destroy();
    m_Legend = nullptr;
}

void CFormalView::OnLegend() {
    ToggleLegend(5, 80);
}

void CFormalView::ShowObjectInfo(CSObject* object) {
    if (IDocumentDialogRunner* v = Views(); v && object) v->OpenObjectInfo(object);
}

void CFormalView::ShowRelationSheet(CSBinRelation* relation) {
    if (IDocumentDialogRunner* v = Views(); v && relation) v->OpenRelationSheet(relation);
}

void CFormalView::BindCommands() {
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnLegend(); }, WxCommandId(CmdLegend));
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& e) {
            e.Enable(true);
            e.Check(m_Legend != nullptr);
        },
        WxCommandId(CmdLegend));
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            if (m_Layout) m_Layout->OnAnalyzeSelected();
        },
        WxCommandId(CmdAnalyzeSelected));
    // The view switch goes to the sketch's own handling, as from the sketch
    // view.
    for (const auto& [command, mode] :
         {std::pair{CmdFormalView, int{ViewFormal}}, std::pair{CmdSketchView, int{ViewSketch}},
          std::pair{CmdInterpretedView, int{ViewInterpreted}}}) {
        // A plain copy, captured by value, so each handler keeps the mode of its own pass after
        // the loop ends.
        const int m = mode;
        Bind(
            wxEVT_MENU,
            [this, m](wxCommandEvent&) {
                if (CPendrixDoc* model = GetModel()) model->SetViewMode(m);
            },
            WxCommandId(command));
    }
}
