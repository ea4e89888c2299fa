// Placing controls at the dialog-unit positions of the program's dialog
// templates, numbers in the dialogs' edits, and a canvas that draws in the
// pixels of the window it paints.
#pragma once

#include <charconv>
#include <string>

#include <wx/dc.h>
#include <wx/string.h>
#include <wx/window.h>

#include "platform/Canvas.h"
#include "platform/Types.h"

namespace DialogLayout {

inline wxPoint Pos(wxWindow* w, int x, int y) {
    return w->ConvertDialogToPixels(wxPoint(x, y));
}

inline wxSize Size(wxWindow* w, int cx, int cy) {
    return w->ConvertDialogToPixels(wxSize(cx, cy));
}

inline CPoint ToPixels(wxWindow* w, CPoint p) {
    const wxPoint q = w->ConvertDialogToPixels(wxPoint(p.x, p.y));
    return CPoint(q.x, q.y);
}

inline CRect ToPixels(wxWindow* w, const CRect& r) {
    return CRect(ToPixels(w, r.TopLeft()), ToPixels(w, r.BottomRight()));
}

inline CPoint ToDialogUnits(wxWindow* w, CPoint p) {
    const wxPoint q = w->ConvertPixelsToDialog(wxPoint(p.x, p.y));
    return CPoint(q.x, q.y);
}

// A 3-D frame of a button face: light top-left when raised, bottom-right
// when sunken.
inline void Frame3D(wxDC& dc, const wxRect& r, const wxColour& light, const wxColour& dark, bool raised) {
    const wxColour& topLeft = raised ? light : dark;
    const wxColour& bottomRight = raised ? dark : light;
    dc.SetPen(wxPen(topLeft));
    dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetLeft(), r.GetTop());
    dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
    dc.SetPen(wxPen(bottomRight));
    dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
    dc.DrawLine(r.GetRight(), r.GetBottom(), r.GetLeft() - 1, r.GetBottom());
}

inline wxString Text(const std::string& s) {
    return wxString::FromUTF8(s);
}

// As the dialogs show a number: the shortest text that reads back the same
// value ("12.34", "360"), whatever the locale.
inline wxString Number(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return wxString(buffer, result.ptr);
}

inline wxString Number(int value) {
    return wxString::Format("%d", value);
}

// The whole text as a number; false for anything else.
inline bool Parse(const wxString& text, int& value) {
    const std::string s = text.Strip(wxString::both).utf8_string();
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    return !s.empty() && result.ec == std::errc() && result.ptr == s.data() + s.size();
}

inline bool Parse(const wxString& text, double& value) {
    const std::string s = text.Strip(wxString::both).utf8_string();
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    return !s.empty() && result.ec == std::errc() && result.ptr == s.data() + s.size();
}

// Pixels of the painted window, y down.
inline Mapping PixelMapping() {
    return Mapping::Identity();
}

} // namespace DialogLayout
