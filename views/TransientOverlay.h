#pragma once

#include <wx/dcclient.h>
#include <wx/overlay.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/Canvas.h"
#include "views/WxCanvas.h"

// Transient drawing over a window: each frame replaces the previous one, and
// Reset gives the window back as it was.
class CTransientOverlay {
public:
    explicit CTransientOverlay(wxWindow* window) : m_Window(window) {}
    ~CTransientOverlay() { m_Overlay.Reset(); }

    // Clears what the previous frame drew and lets paint draw the new one.
    // The mapping goes to the window's client pixels (scrolling included).
    template <class Paint> void DrawFrame(const Mapping& mapping, Paint&& paint);
    // Removes the last frame and ends the transient drawing.
    void Reset();
    bool IsActive() const { return m_Active; }

private:
    wxWeakRef<wxWindow> m_Window;
    wxOverlay m_Overlay;
    bool m_Active = false;
};

template <class Paint> void CTransientOverlay::DrawFrame(const Mapping& mapping, Paint&& paint) {
    if (!m_Window) return;
    wxClientDC dc(m_Window);
    wxDCOverlay overlay(m_Overlay, &dc);
    overlay.Clear();
    m_Active = true;
    CWxCanvas canvas(dc, mapping);
    paint(static_cast<Canvas&>(canvas));
}
