// The sketch view's own commands and the services its pen input starts,
// without the window: zoom (dialog, fit, intuitive zoom, panning, centring)
// and the scroll sizes, the dashed lasso and the band and lasso selection,
// the keyboard, typing an annotation with its blinking caret, the display
// switches, stepping through the parts of the current object. The pen
// input's own services (the document-area test, time stamps, new strokes,
// the stroke cut at the border, the cursor, digitizing) are those of the
// controller this builds on.
//
// What the commands need of the window beyond what the pen input needs
// comes through IViewCommandHost; the GUI answers both interfaces with the
// scrolled canvas, tests with fakes. Points are logical units (0.1 mm at
// zoom 1, y up) unless called device points (pixels of the client area).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/CommandState.h"
#include "document/ViewDisplayFlags.h"
#include "geometry/Geometry.h"
#include "platform/Canvas.h"
#include "platform/Types.h"
#include "presentation/SketchViewController.h"

class CPendrixDoc;
class CSObject;
class CStroke;

// Keys the keyboard handlers tell apart (virtual-key codes; letters and
// digits are their capitals).
enum : int {
    ViewKeyBack = 0x08,
    ViewKeyTab = 0x09,
    ViewKeyReturn = 0x0D,
    ViewKeyShift = 0x10,
    ViewKeyControl = 0x11,
    ViewKeyEscape = 0x1B,
    ViewKeyDelete = 0x2E,
    ViewKeyApps = 0x5D,
};

// The two commands of the view that the command table does not list.
enum : int { ViewCmdRedrawSketch = 32822, ViewCmdToggleStrokes = 32868 };

// The caret blinks on this timer.
constexpr int CaretTimerId = 1;
constexpr int CaretTimerPeriodMs = 500;

// What the commands need of the sketch view's window besides the pen
// input's host.
class IViewCommandHost {
public:
    virtual ~IViewCommandHost() = default;

    // The size in pixels of what the window can scroll.
    virtual void SetScrollSize(CSize size) = 0;
    // Window updates held back while a zoom rescrolls (lock true) and let go.
    virtual void LockUpdates(bool /*lock*/) {}
    virtual void StartTimer(int /*id*/, int /*periodMs*/) {}
    virtual void KillTimer(int /*id*/) {}
    // The extent of text in the font, in logical units of the mapping.
    virtual CSize GetTextExtent(const Font& font, const std::string& text, const Mapping& mapping) = 0;
    // The object's annotation label needs repainting.
    virtual void InvalidateAnnotationLabel(const CSObject* /*object*/) {}
};

class CViewCommands : public CSketchViewController {
public:
    CViewCommands(CPendrixDoc& doc, ISketchViewHost& host, IViewCommandHost& commandHost);
    ~CViewCommands() override;

    // ---- zoom and scrolling ----
    void ApplyZoom(double zoom, bool repaint);
    void SetZoomFactor(double zoom) { ApplyZoom(zoom, true); }
    void UpdateScrollSizes();
    CPoint GetViewCenter();
    CPoint GetClientCenter() const;
    // At the button down m_DownPoint.
    void BeginIntuitiveZoom() override;
    void IntuitiveZoom(CPoint device) override;
    void PanView(CPoint device) override;

    // ---- lasso and selection ----
    void AddLassoPoint(CPoint device) override;
    void SetRectLasso(int x1, int y1, int x2, int y2);
    // Widens m_LassoRect by a device point the lasso passed.
    void ExtendLassoRect(CPoint device);
    // The lasso's points to logical units (pan included, as objects lie);
    // false (with its message) for an empty lasso.
    bool LassoToLP();
    int SelectInRectangle() override;
    int SelectInLasso() override;

    // ---- keyboard and typing ----
    // key: a virtual-key code; scanned: the key came from the keyboard (it
    // has a scan code), not from a program.
    void OnKeyDown(int key, bool scanned);
    void OnKeyUp(int key);
    void OnChar(int code);
    void OnTimer();
    // Ends Type mode as Enter does.
    void FinishTyping() override;

    // ---- commands ----
    // Runs a command of the view; false for one it does not carry out.
    bool RunCommand(int id);
    // Enabled and checked state of a view command; none for others.
    std::optional<CommandUi> GetCommandState(int id) const;
    void OnZoomDialog();
    void OnFitSketch();
    bool FitSketch() override;
    void OnCenterSketch();
    void OnRedrawSketch();
    void OnNextLinePart();
    void OnNextRegionPart();
    void OnToggleHighlight();
    void OnConfigureView();
    // The display-switch toggles by command id; false for another id.
    bool ToggleSwitch(int id);
    ViewDisplayFlags GetSwitches() const;
    void SetSwitches(const ViewDisplayFlags& switches);

    // The caret block in logical units: cw by ch from (m_CaretPos.x,
    // m_CaretPos.y - ch); painted inverted while m_CaretInverted is set.
    CRect CaretBlockRect() const;
    bool m_CaretInverted = false;
    // How often the caret was turned.
    int m_CaretBlinks = 0;

private:
    // Logical rectangles to device pixels, normalised: as the mouse
    // handlers map (no pan) and as painting maps (objects, pan included).
    CRect ToDeviceNormalized(const CRect& logical);
    CRect ToPaintDevice(const CRect& logical);
    void RepaintAll();
    void ReturnFromTyping();
    // Stops the caret's blinking and takes a shown caret block off the
    // window.
    void HideCaret();
    bool m_CaretTimerRunning = false;
    // Typing geometry from the typed text at the client centre.
    void LayoutTypedText();
    // The part of the lasso selection that needs the lasso in logical units.
    int EvaluateLasso();

    IViewCommandHost& m_Commands;
};
