// The sketch view: a white document area of DocSizeX by DocSizeY logical
// units (0.1 mm each at zoom 1, y up) on a scrolled canvas in its own child
// frame.
#pragma once

#include <wx/docview.h>

#include "platform/Types.h"

class CSketchCanvas;

class CPendrixView : public wxView {
public:
    CPendrixView() = default;
    ~CPendrixView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    CSketchCanvas* GetCanvas() const { return m_Canvas; }

    // The document area in device pixels at zoom 1 for the given resolution.
    static CRect DocumentAreaPixels(int pixelsPerInch);

private:
    void UpdateScrollArea();

    CSketchCanvas* m_Canvas = nullptr; // owned by the child frame

    wxDECLARE_DYNAMIC_CLASS(CPendrixView);
    wxDECLARE_NO_COPY_CLASS(CPendrixView);
};
