// The sketch view: a white document area of DocSizeX by DocSizeY logical
// units (0.1 mm each at zoom 1, y up) on a scrolled canvas in its own child
// frame, with the background image and the sketch's strokes drawn on it.
#pragma once

#include <wx/docview.h>

#include "document/DocumentViews.h"
#include "document/SketchPainter.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

class CSketchCanvas;
class CPendrixDoc;

class CPendrixView : public wxView {
public:
    CPendrixView() = default;
    ~CPendrixView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    CSketchCanvas* GetCanvas() const { return m_Canvas; }
    // The sketch this view shows; null once the view is detached.
    CPendrixDoc* GetModel() const;
    CSketchPainter& GetPainter() { return m_Painter; }

    // Logical units to the pixels of the scrolled document area (its
    // top-left corner at pixel 0, 0), as painting uses them.
    Mapping GetMapping() const;
    // Logical units to the pixels of the window as it is scrolled now.
    Mapping GetClientMapping() const;

    // The document area in device pixels at zoom 1 for the given resolution.
    static CRect DocumentAreaPixels(int pixelsPerInch);

    int m_ViewMode = ViewSketch;

private:
    void UpdateScrollArea();
    int PixelsPerInch() const;

    CSketchCanvas* m_Canvas = nullptr; // owned by the child frame
    CSketchPainter m_Painter;

    wxDECLARE_DYNAMIC_CLASS(CPendrixView);
    wxDECLARE_NO_COPY_CLASS(CPendrixView);
};
