// The scrolled window of a sketch view. It draws nothing of its own: it
// keeps the painted sketch in a back buffer of its client size, repaints in
// it only what the sketch invalidated, and on every paint copies the buffer
// to the screen and draws the view's transient drawing (the growing stroke,
// rubber lines, the band, the lasso, drag previews) over it. A mouse move
// while a stroke grows therefore repaints a few pixels, and a repaint in the
// middle of a stroke keeps the stroke.
//
// It answers the view controller's requests (ISketchViewHost) and forwards
// its mouse events to it.
#pragma once

#include <functional>
#include <memory>

#include <wx/bitmap.h>
#include <wx/region.h>
#include <wx/scrolwin.h>

#include "presentation/SketchViewController.h"

class CPendrixView;

class CSketchCanvas : public wxScrolledWindow {
public:
    CSketchCanvas(CPendrixView* view, wxWindow* parent);
    ~CSketchCanvas() override;

    // The view is going away; paint nothing more for it.
    void ResetView() { m_View = nullptr; }
    CPendrixView* GetView() const { return m_View; }

    void OnDraw(wxDC& dc) override;

    // Paints what is invalid into the back buffer and the update region of
    // the window from it, as the paint handler does; for tests and
    // benchmarks, onto any context of the client's size.
    void PaintClient(wxDC& target, const wxRegion& update);
    // The whole back buffer must be painted anew (a zoom, a switch).
    void InvalidateBuffer() { m_BufferValid = false; }

    // What the view controller asks of the window.
    ISketchViewHost& GetHost();

    // The display's resolution, asked of the toolkit once and again after a
    // change of size, of resolution or at a paint: every mapping of the
    // sketch needs it, and the toolkit looks the display up at each asking.
    wxSize GetPixelsPerInch() const;

    // Draws over the painted sketch at once: the sketch is first brought up
    // to date, then draw paints into the back buffer with the paint mapping
    // and the window shows it. It stays until that part is painted anew.
    void DrawOverScene(const std::function<void(wxDC& dc, const Mapping& mapping)>& draw);

    // Invalidations of the sketch and of the transient drawing, client pixels.
    void InvalidateScene(const wxRect& rect, bool erase);
    void InvalidateTransient(const wxRect& rect);
    // The client pixels invalidated since the last paint.
    const wxRegion& DirtyArea() const { return m_Dirty; }

private:
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnSizeChanged(wxSizeEvent& event);
    void OnScrolled(wxScrollWinEvent& event);
    void OnShown(wxShowEvent& event);
    void OnDPIChanged(wxDPIChangedEvent& event);

    class Host;
    CPendrixView* m_View; // not owned; the view resets it before it goes
    std::unique_ptr<Host> m_Host;
    wxBitmap m_Buffer;
    wxRegion m_Dirty; // client pixels of the buffer to paint anew
    bool m_BufferValid = false;
    wxPoint m_BufferScroll{-1, -1};
    bool m_CenterQueued = false;
    mutable wxSize m_PixelsPerInch; // asked anew while not positive

    wxDECLARE_NO_COPY_CLASS(CSketchCanvas);
};
