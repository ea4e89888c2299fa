// The sketch view's own commands and services, without the window: zoom
// (dialog, fit, intuitive zoom, panning, centring) and the scroll sizes, the
// document-area test, the time stamps of new points and the making of new
// strokes, cutting a stroke at the border of the document area, the dashed
// lasso and the band and lasso selection, the keyboard, typing an
// annotation with its blinking caret, the cursor, the display switches,
// stepping through the parts of the current object and finishing a
// digitized polygon.
//
// The state lives here under the names the view gives it; the window it
// works on is reached through IViewCommandHost, which the GUI answers with
// the scrolled canvas and tests with a fake. Points are logical units (0.1
// mm at zoom 1, y up) unless called device points (pixels of the client
// area).
#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/CommandState.h"
#include "geometry/Geometry.h"
#include "geometry/TimeStamp.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

class CPendrixDoc;
class CSObject;
class CSLine;
class CSRegion;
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

// The view's cursors (resources 104, 137, 139, 141, 142, 143, 144).
enum class ViewCursor { None, Pan, Zoom, Draw, Type, Select, SelectStroke, Digitize };

// The caret blinks on this timer.
constexpr int CaretTimerId = 1;
constexpr int CaretTimerPeriodMs = 500;

// The twelve display switches of the sketch view (1 on, 0 off).
struct ViewSwitches {
    int m_ShowText = 1;
    int m_ShowInnerParts = 0;
    int m_ShowObjectInfo = 0;
    int m_ShowDebugInfo = 0;
    int m_ShowSegments = 0;
    int m_ShowOutlineLines = 1;
    int m_ShowOutlineRegions = 1;
    int m_ShowStrokes = 1;
    int m_ShowAnnotations = 1;
    int m_ShowKernels = 0;
    int m_ShowVoronoi = 0;
    int m_ShowBuffers = 0;
    bool operator==(const ViewSwitches&) const = default;
};

// What the commands need of the sketch view's window.
class IViewCommandHost {
public:
    virtual ~IViewCommandHost() = default;

    // The client area in pixels, and the window's pixels per inch.
    virtual CSize GetClientSize() const = 0;
    virtual CSize GetPixelsPerInch() const { return {96, 96}; }
    // The scrolled window: the pixel of the document area at the client's
    // top-left corner, the size of what can be scrolled, and a scroll that
    // the window keeps within its range.
    virtual CPoint GetScrollPosition() const = 0;
    virtual void SetScrollSize(CSize size) = 0;
    virtual void ScrollTo(CPoint position) = 0;
    // Window updates held back while a zoom rescrolls (lock true) and let go.
    virtual void LockUpdates(bool /*lock*/) {}

    // Repaint requests in device pixels, and painting what is invalid at once.
    virtual void InvalidateDevice(const CRect& /*rect*/, bool /*erase*/) {}
    virtual void InvalidateClient(bool /*erase*/) {}
    virtual void UpdateNow() {}

    virtual void StartTimer(int /*id*/, int /*periodMs*/) {}
    virtual void KillTimer(int /*id*/) {}

    // The extent of text in the font, in logical units of the mapping.
    virtual CSize GetTextExtent(const Font& font, const std::string& text, const Mapping& mapping) = 0;

    virtual void SetCursor(ViewCursor /*cursor*/) {}
    virtual bool HasCapture() const { return false; }
    virtual void ReleaseCapture() {}
    virtual void TakeFocus() {}
    // The keyboard focus goes to the annotation bar's edit field.
    virtual void FocusAnnotationEdit() {}

    // The pen input's handlers that the commands run: the button-up handler
    // (a stroke that leaves the document area ends there) and the
    // right-button handler (the context-menu key).
    virtual void ButtonUp(unsigned /*flags*/, CPoint /*device*/) {}
    virtual void RightButtonDown(unsigned /*flags*/, CPoint /*device*/) {}
    // Draws a piece of the growing stroke at once (logical points).
    virtual void DrawLine(int /*width*/, Color /*color*/, CPoint /*from*/, CPoint /*to*/) {}
    // The object's annotation label needs repainting.
    virtual void InvalidateAnnotationLabel(CSObject* /*object*/) {}
};

// Colour of every new stroke.
constexpr Color NewStrokeColor = MakeRGB(105, 135, 242);

class CViewCommands {
public:
    CViewCommands(CPendrixDoc& doc, IViewCommandHost& host);
    ~CViewCommands();
    CViewCommands(const CViewCommands&) = delete;
    CViewCommands& operator=(const CViewCommands&) = delete;

    CPendrixDoc& Doc() const { return m_Doc; }

    // ---- mapping ----
    // The viewport extent of the current zoom as computed (x positive, y
    // negative for a y-up document).
    CSize GetViewportExtent() const;
    // Logical units to client pixels as the view prepares a client device
    // context: window origin (0, 0), viewport origin at the scroll position.
    Mapping GetPreparedMapping() const;
    // The same with the window origin at m_PanLP, as the view paints.
    Mapping GetPaintMapping() const;
    // The first step of painting: m_PanLP follows m_PanOffset while the
    // view is panned, else both are (0, 0).
    void UpdatePanLP();

    // ---- zoom and scrolling ----
    void ApplyZoom(double zoom, bool repaint);
    void SetZoomFactor(double zoom) { ApplyZoom(zoom, true); }
    void CenterSketch();
    void UpdateScrollSizes();
    CPoint GetViewCenter() const;
    CPoint GetClientCenter() const;
    void BeginIntuitiveZoom(CPoint device);
    void IntuitiveZoom(CPoint device);
    void PanView(CPoint device);

    // ---- the document area, time stamps, new strokes ----
    bool IsOutsideSketch(CPoint p) const;
    void GetPointStamp(int& penSize, CTimeStamp& stamp);
    // A new stroke for the drawing mode, owned by the caller; null when the
    // mode makes none.
    std::unique_ptr<CStroke> CreateElement(bool numbered);
    // Keeps a freehand stroke (m_pStroke) inside the document area: 1 goes on
    // with p, 0 skips it. p may be moved to where the stroke leaves.
    int ClipStrokeToSketch(CPoint& p, unsigned flags);

    // ---- lasso and selection ----
    void AddLassoPoint(CPoint device);
    void SetRectLasso(int x1, int y1, int x2, int y2);
    // Widens m_LassoRect by a device point the lasso passed.
    void ExtendLassoRect(CPoint device);
    // The dashes of the lasso in logical units of the canvas, drawn with a
    // dashed one-pixel black pen.
    void DrawLasso(Canvas& dc) const;
    void RedrawLasso(Canvas& dc) const { DrawLasso(dc); }
    // The lasso's points to logical units of the prepared mapping; false
    // (with its message) for an empty lasso.
    bool LassoToLP();
    int SelectInRectangle();
    int SelectInLasso();

    // ---- keyboard and typing ----
    // key: a virtual-key code; scanned: the key came from the keyboard (it
    // has a scan code), not from a program.
    void OnKeyDown(int key, bool scanned);
    void OnKeyUp(int key);
    void OnChar(int code);
    void OnTimer();

    // ---- cursor ----
    ViewCursor ChooseCursor() const;
    void UpdateCursor();

    // ---- commands ----
    // Runs a command of the view; false for one it does not carry out.
    bool RunCommand(int id);
    // Enabled and checked state of a view command; none for others.
    std::optional<CommandUi> GetCommandState(int id) const;
    void OnZoomDialog();
    void OnFitSketch();
    void OnCenterSketch();
    void OnRedrawSketch();
    void OnNextLinePart();
    void OnNextRegionPart();
    void OnToggleHighlight();
    void OnConfigureView();
    // The display-switch toggles by command id; false for another id.
    bool ToggleSwitch(int id);

    // ---- digitizing ----
    bool DigiEndCondition(CPoint p) const;
    void EndDigitizing(CPoint p, const CTimeStamp& stamp);
    void ResetDigitizing();

    // ---- state ----
    ViewSwitches m_Switches;
    int m_ViewMode = 2; // ViewSketch
    int m_Active = 0;

    double m_Zoom = 1.0;
    double m_PrevZoom = 1.0;
    double m_LastIntuitiveZoom = 1.0;
    double m_ZoomStartDist = 0.0;
    double m_ZoomNearDist = 0.0;
    double m_ZoomFarDist = 0.0;
    int m_ZoomCorner = 0;
    int m_MoveCount = 0;
    int m_ZoomEvery = 2;
    CPoint m_PanOffset; // device
    CPoint m_PanLP;     // logical
    int m_Panned = 0;
    CPoint m_ViewportOrg; // device
    CSize m_ScrollLimit;  // device
    int m_CenterPending = 1;
    int m_AreaSmaller = 0;

    // Pen input (the pen handlers keep most of it).
    std::unique_ptr<CStroke> m_pStroke;     // stroke being drawn
    std::unique_ptr<CStroke> m_pDigiStroke; // polygon being digitized
    CSObject* m_pHighlightObject = nullptr; // not owned
    bool m_HasMovedStroke = false;          // the pen input's m_pMovedStroke is set
    bool m_HasPreview = false;              // the pen input's m_pPreview is set
    CPoint m_StartPoint;
    CPoint m_EndPoint;
    CPoint m_LastPoint;
    CPoint m_MousePoint; // device
    CTimeStamp m_StartStamp;
    CTimeStamp m_EndStamp;
    CTimeStamp m_DigiStamp;
    int m_PenSize = 0;
    int m_DigiPenSize = 4;
    int m_StrokeNumber = 0;
    Color m_StrokeColor = NewStrokeColor;
    int m_Straight = 0;
    int m_OutsideSketch = 0;
    int m_PanMode = 0;
    int m_SelectStroke = 0;
    int m_CtrlDown = 0;
    int m_CtrlDrag = 0;
    int m_SavedPrevMode = 0;
    int m_ShiftFirst = 0;
    int m_ShiftPick = 0;
    int m_ButtonDown = 0;
    int m_BandActive = 0;
    int m_LassoActive = 0;
    CPoint m_DigiAnchor;
    int m_DigiCount = 0;

    CRect m_BandRect;  // device
    CRect m_LassoRect; // device
    std::list<CPoint> m_Lasso;
    std::list<CPoint> m_LassoDashes;
    double m_LassoLength = 0.0;
    int m_DashCount = 0;

    // The outline line and the region of the current object that are
    // highlighted; null for none.
    CSLine* m_LinePartPos = nullptr;
    CSRegion* m_RegionPartPos = nullptr;

    Font m_TypingFont{"Arial", 80, 700, false};
    CPoint m_TypedTextPos;
    CPoint m_CaretPos;
    CSize m_CaretSize;
    CRect m_TypedTextRect; // device
    CRect m_CaretRect;     // device
    // The caret block is shown inverted now, and how often it was turned.
    bool m_CaretInverted = false;
    int m_CaretBlinks = 0;

    ViewCursor m_CurCursor = ViewCursor::None;

    // The caret block in logical units: cw by ch from (m_CaretPos.x,
    // m_CaretPos.y - ch).
    CRect CaretBlockRect() const;

private:
    Mapping PreparedMapping(CPoint windowOrg) const;
    CRect ToDeviceNormalized(const CRect& logical) const;
    void RepaintAll();
    void ReturnFromTyping();
    // Typing geometry from the typed text at the client centre.
    void LayoutTypedText();
    // The part of the lasso selection that needs the lasso in logical units.
    int EvaluateLasso();
    int StrokesInLasso(CSObject& object, const CRect& lassoRect, const std::vector<PtArray>& polygon,
                       std::vector<CStroke*>* inside);

    CPendrixDoc& m_Doc;
    IViewCommandHost& m_Host;
};
