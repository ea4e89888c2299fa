// The status bar's progress gauge. It takes every position at once (its
// value is always the last one set), but hands it to the toolkit only when
// asked to show it: the toolkit's progress bar re-lays itself out and asks
// for a repaint at each new value, which a command stepping its bar ten
// thousand times would pay for at every step.
#pragma once

#include <algorithm>

#include <wx/gauge.h>

class CProgressGauge : public wxGauge {
public:
    CProgressGauge(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos, const wxSize& size,
                   long style)
        : wxGauge(parent, id, range, pos, size, style), m_Range(wxGauge::GetRange()) {}

    void SetValue(int position) override { m_Position = std::clamp(position, 0, m_Range); }
    int GetValue() const override { return m_Position; }
    void SetRange(int range) override {
        wxGauge::SetRange(range);
        m_Range = wxGauge::GetRange();
        m_Position = std::min(m_Position, m_Range);
        ShowPosition();
    }
    // The range, without a call into the toolkit.
    int Range() const { return m_Range; }
    // Hands the position to the toolkit, which draws it at its next paint.
    void ShowPosition() {
        if (wxGauge::GetValue() != m_Position) wxGauge::SetValue(m_Position);
    }

private:
    int m_Range;
    int m_Position = 0;
};
