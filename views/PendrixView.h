// The sketch view: a white document area of DocSizeX by DocSizeY logical
// units (0.1 mm each at zoom 1, y up) on a scrolled canvas in its own child
// frame, with the sketch and its analysis painted on it and the pen input
// taken from it. The view's state and its input logic live in the
// toolkit-free controller; the canvas forwards its events there.
#pragma once

#include <memory>

#include <wx/docview.h>

#include "document/DocumentViews.h"
#include "platform/Canvas.h"
#include "platform/Types.h"
#include "presentation/SketchPainter.h"
#include "presentation/SketchViewController.h"
#include "views/WxLayerPicture.h"

class CSketchCanvas;
class CPendrixDoc;

class CPendrixView : public wxView {
public:
    CPendrixView();
    ~CPendrixView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    // Paints the sketch on a context whose pixels are those of the scrolled
    // document area (its top-left corner at pixel 0, 0).
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    CSketchCanvas* GetCanvas() const { return m_Canvas; }
    // The canvas is being destroyed with its frame.
    void DetachCanvas() { m_Canvas = nullptr; }
    // The sketch this view shows; null once the view is detached.
    CPendrixDoc* GetModel() const;
    CSketchPainter& GetPainter() { return m_Painter; }
    // The view's state and pen input; null before the view is created.
    CSketchViewController* GetController() const { return m_Controller.get(); }

    // Logical units to the pixels of the scrolled document area (its
    // top-left corner at pixel 0, 0), as painting uses them.
    Mapping GetMapping() const;
    // The screen's pixels per inch, as the mapping takes them.
    int PixelsPerInch() const;
    // Logical units to the pixels of the window as it is scrolled now.
    Mapping GetClientMapping() const;

    // The document area in device pixels at zoom 1 for the given resolution.
    static CRect DocumentAreaPixels(int pixelsPerInch);

    int GetViewMode() const { return m_Controller ? m_Controller->m_ViewMode : ViewSketch; }
    void SetViewMode(int mode) {
        if (m_Controller) m_Controller->m_ViewMode = mode;
    }

    // The picture of the relations' buffers the back buffer shows.
    CWxLayerPicture& GetBufferPicture() { return m_BufferPicture; }

    // Everything below the transient drawing, on a context with the mapping;
    // clientLogical is the window's client area for the grey surround.
    void PaintScene(wxDC& dc, const Mapping& mapping, const CRect& clientLogical);
    // The transient drawing of the pen input.
    void PaintTransient(wxDC& dc, const Mapping& mapping);

private:
    void UpdateScrollArea();
    // A picture of the buffers the painting did not wait for is done: the
    // window is painted again to show it.
    void BufferPictureDrawn();

    CSketchCanvas* m_Canvas = nullptr; // owned by the child frame
    // The relations' buffers as the back buffer last showed them.
    CWxLayerPicture m_BufferPicture;
    CSketchPainter m_Painter;
    std::unique_ptr<CSketchViewController> m_Controller;
    // Held while the view lives, for what is called on other threads.
    std::shared_ptr<CPendrixView*> m_Alive;

    wxDECLARE_DYNAMIC_CLASS(CPendrixView);
    wxDECLARE_NO_COPY_CLASS(CPendrixView);
};
