// The scrolled window of a sketch view. It owns no drawing of its own: it
// paints the view on a prepared device context.
#pragma once

#include <wx/scrolwin.h>

class CPendrixView;

class CSketchCanvas : public wxScrolledWindow {
public:
    CSketchCanvas(CPendrixView* view, wxWindow* parent);

    // The view is going away; paint nothing more for it.
    void ResetView() { m_View = nullptr; }
    CPendrixView* GetView() const { return m_View; }

    void OnDraw(wxDC& dc) override;

private:
    CPendrixView* m_View; // not owned; the view resets it before it goes

    wxDECLARE_NO_COPY_CLASS(CSketchCanvas);
};
