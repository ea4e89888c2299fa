#include "views/TransientOverlay.h"

void CTransientOverlay::Reset() {
    if (m_Active && m_Window) {
        // The overlay puts back what lay under the last frame.
        wxClientDC dc(m_Window);
        wxDCOverlay overlay(m_Overlay, &dc);
        overlay.Clear();
    }
    m_Overlay.Reset();
    m_Active = false;
}
