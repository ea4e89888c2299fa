// A stand-in for the sketch view's window that records what the view
// controller asks of it: captures, repaint requests, cursors, context menus;
// with a clock the test moves on.
#pragma once

#include <vector>

#include "presentation/SketchViewController.h"

class FakeViewHost : public ISketchViewHost {
public:
    CSize client{3700, 3699}; // the whole document area at zoom 1
    CPoint scroll{0, 0};
    CSize ppi{96, 96};
    bool capture = false;
    int captures = 0;
    int releases = 0;
    std::vector<CRect> invalidated; // the sketch
    std::vector<CRect> overlays;    // the transient drawing only
    int allInvalidated = 0;
    int updates = 0;
    std::vector<int> cursors;
    int focused = 0;
    int annotationFocused = 0;
    struct Menu {
        ContextMenuKind kind;
        CPoint at;
        int checked;
        bool info;
    };
    std::vector<Menu> menus;
    std::vector<CPoint> scrolledTo;
    double seconds = 10.0; // the clock's time of day

    CSize GetClientSize() const override { return client; }
    CPoint GetScrollPosition() const override { return scroll; }
    void ScrollTo(CPoint p) override {
        scroll = p;
        scrolledTo.push_back(p);
    }
    CSize GetPixelsPerInch() const override { return ppi; }
    void CaptureMouse() override {
        capture = true;
        ++captures;
    }
    void ReleaseMouse() override {
        capture = false;
        ++releases;
    }
    bool HasCapture() const override { return capture; }
    void Invalidate(const CRect& device, bool) override { invalidated.push_back(device); }
    void InvalidateAll(bool) override { ++allInvalidated; }
    void InvalidateOverlay(const CRect& device) override { overlays.push_back(device); }
    void UpdateNow() override { ++updates; }
    void SetCursor(int cursor) override { cursors.push_back(cursor); }
    CTimeStamp Now() const override { return CTimeStamp(seconds); }
    void SetFocus() override { ++focused; }
    void FocusAnnotationBar() override { ++annotationFocused; }
    void ShowContextMenu(ContextMenuKind kind, CPoint at, int checked, bool info) override {
        menus.push_back({kind, at, checked, info});
    }
};
