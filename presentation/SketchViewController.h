// The sketch view without its window: the view's state (display switches,
// drawing values, zoom, the stroke being drawn and every other input state)
// and the pen input that fills it. The window forwards its mouse events as
// (flags, device point) and answers what the controller asks of it through
// ISketchViewHost, so the whole input logic runs without a display.
//
// Units: device points are the window's client pixels; logical points are
// the sketch's units of 0.1 mm at zoom 1, x to the right and y up, the
// document area running from (0, 0) to (DocSizeX, -DocSizeY). Points kept in
// strokes and compared with objects are logical points plus m_PanLP.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "document/Commands.h"
#include "document/DocumentViews.h"
#include "geometry/Stroke.h"
#include "geometry/TimeStamp.h"
#include "platform/Canvas.h"
#include "platform/Types.h"
#include "recognition/SketchObject.h"

class CPendrixDoc;
class CSketch;

// Key and button flags of a mouse event.
enum : unsigned { MK_LBUTTON = 1, MK_SHIFT = 4, MK_CONTROL = 8 };

// The view's cursors, by the numbers of their pictures.
enum ViewCursor : int {
    CursorNone = 0,
    CursorPan = 104,
    CursorZoom = 137,
    CursorDraw = 139,
    CursorType = 141,
    CursorSelect = 142,
    CursorSelectStroke = 143,
    CursorDigi = 144
};

// The colour of the growing stroke and of new strokes.
constexpr Color GrowingStrokeColor = 0xF28769;
constexpr Color NewStrokeColor = MakeRGB(105, 135, 242);
constexpr Color DigitizeColor = 255;

// What the controller needs of the window that shows the sketch.
class ISketchViewHost {
public:
    virtual ~ISketchViewHost() = default;

    virtual CSize GetClientSize() const = 0;
    // The scroll position in device pixels of the document area.
    virtual CPoint GetScrollPosition() const { return {}; }
    virtual void ScrollTo(CPoint /*position*/) {}
    // Pixels per inch of the screen, across and down.
    virtual CSize GetPixelsPerInch() const { return {96, 96}; }

    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    virtual bool HasCapture() const = 0;

    // The sketch under the rectangle (client pixels) changed: paint it anew.
    virtual void Invalidate(const CRect& device, bool erase) = 0;
    virtual void InvalidateAll(bool erase) = 0;
    // Only the transient drawing over the rectangle changed (the growing
    // stroke, rubber lines, the band, the lasso, drag previews).
    virtual void InvalidateOverlay(const CRect& device) = 0;
    // Paint what is invalid now.
    virtual void UpdateNow() = 0;

    virtual void SetCursor(int cursor) = 0;
    // The time of day (CTimeStamp::SetNow) for the points' time stamps.
    virtual CTimeStamp Now() const = 0;

    virtual void SetFocus() {}
    // The keyboard focus to the annotation bar's edit field.
    virtual void FocusAnnotationBar() {}
    // The context menu of the kind at the device point, the drawing mode's
    // item checked and Display Info enabled or not.
    virtual void ShowContextMenu(ContextMenuKind /*kind*/, CPoint /*device*/, int /*checkedCommand*/,
                                 bool /*infoEnabled*/) {}
};

// The smallest rectangle holding the points, left and top the least
// coordinates; empty without points.
CRect PointBounds(std::span<const CPoint> points);

// The members of the sketch view that its painting and its commands read.
struct CSketchViewState {
    CSketchViewState();
    virtual ~CSketchViewState();
    CSketchViewState(const CSketchViewState&) = delete;
    CSketchViewState& operator=(const CSketchViewState&) = delete;

    int m_IsFormalView = 0;
    int m_ViewMode = ViewSketch;
    int m_Active = 0;

    // ---- display switches (1 on) ----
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

    // ---- drawing values ----
    int m_OutlineWidth = 4;
    int m_LineWidth = 4;
    Color m_RegionOutlineColor = MakeRGB(172, 18, 105);
    Color m_KernelColor = MakeRGB(200, 183, 0);
    Color m_HighlightColor = MakeRGB(105, 135, 242);
    Color m_BandColor = MakeRGB(116, 195, 242);
    Color m_StrokeColor = NewStrokeColor;
    Font m_LogFont{"Arial", 40, 400, false};
    Font m_LabelFont{"Arial", 40, 400, false};
    Font m_TypingFont{"Arial", 80, 700, false};
    Font m_FooterFont{"Arial", 30, 400, false};

    // ---- zoom and scrolling ----
    double m_Zoom = 1.0;
    double m_PrevZoom = 1.0;
    double m_LastIntuitiveZoom = 1.0;
    double m_ZoomStartDist = 0.0;
    double m_ZoomNearDist = 0.0;
    double m_ZoomFarDist = 0.0;
    int m_ZoomCorner = 0;
    int m_MoveCount = 0;
    int m_ZoomEvery = 2;
    CPoint m_PanOffset; // device; both coordinates 0 or negative
    CPoint m_PanLP;     // m_PanOffset in logical units; the window origin
    int m_Panned = 0;
    CPoint m_ViewportOrg; // device
    CSize m_ScrollLimit;  // device
    int m_CenterPending = 1;
    int m_AreaSmaller = 0;

    // ---- pen input and editing ----
    std::unique_ptr<CStroke> m_pStroke; // the stroke being drawn, until button up
    StrokePtr m_pDigiStroke;            // the polygon being digitized; shared with its object once closed
    // Not owned; cleared when the document forgets it.
    const CSObject* m_pHighlightObject = nullptr;
    const CSObject* m_pLastCurrent = nullptr; // compared only, never followed
    CPoint m_StartPoint;                      // logical, pan included
    CPoint m_EndPoint;                        // logical, pan included
    CPoint m_DownPoint;                       // device
    CPoint m_LastPoint;                       // logical, without the pan
    CPoint m_BorderPoint;                     // logical, without the pan
    CPoint m_MousePoint;                      // device
    CTimeStamp m_StartStamp;
    CTimeStamp m_EndStamp;
    CTimeStamp m_DigiStamp;
    int m_PenSize = 0;
    int m_DigiPenSize = 4;
    int m_StrokeNumber = 0;
    int m_DigiCount = 0;
    int m_Straight = 0;
    int m_OutsideSketch = 0;
    int m_PanMode = 0;
    int m_SelectStroke = 0;
    int m_CtrlDown = 0;
    int m_CtrlDrag = 0;
    int m_SavedPrevMode = 0;
    int m_ShiftFirst = 0;
    // The press of Delete that the view took, and whether Shift was held at
    // it: its release deletes (the whole sketch, after the question, when
    // Shift was held at the press or is at the release).
    int m_DeletePressed = 0;
    int m_DeleteWithShift = 0;
    CRect m_BandRect;                  // device
    CRect m_LassoRect;                 // device
    std::vector<CPoint> m_Lasso;       // device
    std::vector<CPoint> m_LassoDashes; // device
    double m_LassoLength = 0.0;
    int m_DashCount = 0;
    // The outline line and the region of the current object that the
    // part-stepping commands highlight, by their place in the object's
    // lists; -1 for none. Places stay valid when the object is processed
    // again, where list positions would not.
    int m_LinePartPos = -1;
    int m_RegionPartPos = -1;

    int m_ButtonDown = 0;
    int m_SkipButtonUp = 0;
    int m_HasSelection = 0;
    int m_ShiftPick = 0;
    int m_AffiliationPick = 0;
    int m_BandActive = 0;
    int m_LassoActive = 0;
    std::unique_ptr<CStroke> m_pMovedStroke; // follows the mouse while a stroke is moved
    std::unique_ptr<CSObject> m_pPreview;    // follows the mouse while an object is moved or turned
    CPoint m_RotationCenter{-1, -1};         // logical; NoPoint for none
    int m_Rotated = 0;
    double m_LastAngle = 0.0;
    CPoint m_DigiAnchor;    // logical, pan included
    CPoint m_DigiRubberEnd; // logical, pan included
    bool m_DigiRubberShown = false;
    // The straight stroke's rubber line from m_LastPoint to m_BorderPoint.
    bool m_RubberShown = false;

    // ---- typed text (logical points; the rectangles in device units) ----
    CPoint m_TypedTextPos;
    CPoint m_CaretPos;
    CSize m_CaretSize;
    CRect m_TypedTextRect;
    CRect m_CaretRect;

    int m_CurCursor = CursorNone;
};

// The sketch view's mapping at the given resolution, zoom and document size:
// the window extent is the document size (y negative), the viewport extent
// trunc(pixels per centimetre x size x zoom x 0.01 + 0.5) with the pixels per
// centimetre truncated. Origins (0, 0).
Mapping SketchMapping(CSize pixelsPerInch, CSize docSize, double zoom);

class CSketchViewController : public CSketchViewState {
public:
    CSketchViewController(CPendrixDoc& doc, ISketchViewHost& host);
    ~CSketchViewController() override;

    CPendrixDoc& Doc() const { return m_Doc; }
    // The document's sketch, read only: the view changes it through the
    // document's editor and commands.
    const CSketch& Sketch() const { return m_Sketch; }
    ISketchViewHost& Host() const { return m_Host; }

    // ---- mapping ----
    // Logical units to client pixels as the window is scrolled now, window
    // origin (0, 0): the mapping of the mouse handlers. Sets m_AreaSmaller.
    Mapping GetMapping();
    // The same with the window origin at m_PanLP: the mapping of painting.
    Mapping GetPaintMapping();
    // The document area in device pixels of the scrolled area (viewport
    // origin (0, 0)).
    CSize GetDocumentPixels() const;
    // Paint step 1: m_PanLP from m_PanOffset (or both cleared).
    void UpdatePanLP();

    // ---- mouse events (flags MK_*, device point) ----
    void OnLButtonDown(unsigned flags, CPoint point);
    void OnMouseMove(unsigned flags, CPoint point);
    void OnLButtonUp(unsigned flags, CPoint point);
    void OnLButtonDblClk(unsigned flags, CPoint point);
    void OnRButtonDown(unsigned flags, CPoint point);
    // The pointer left the window (without a drag holding it).
    void OnMouseLeave(unsigned flags, CPoint point);
    // Another window took the mouse: the drag ends as at button up.
    void OnCaptureLost();
    // Releases the mouse capture when the view holds it.
    void ReleaseViewCapture();

    // ---- services of the pen input ----
    bool IsOutsideSketch(CPoint logical) const;
    void GetPointStamp(int& penSize, CTimeStamp& stamp);
    // A new stroke for the drawing mode, or none; numbered strokes take the
    // document's next stroke number.
    std::unique_ptr<CStroke> CreateElement(bool numbered);
    // Keeps a freehand stroke inside the document area; 1 goes on with the
    // point (which may have been moved to the border), 0 skips it.
    int ClipStrokeToSketch(CPoint& logical, unsigned flags);
    void UpdateCursor();
    void CenterSketch();
    // The centring the first paint runs: the document area's middle; a
    // view that is to show its sketch (m_CenterOnObjects) shows the whole
    // of the document's objects (FitSketch), or, where the zoom is fixed,
    // their middle, as far as the scroll position reaches.
    void CenterPending();
    int m_CenterOnObjects = 0;
    // Zooms and scrolls so that the whole sketch is shown, as the view's Fit
    // command does; false where the view does not fit (the zoom is fixed).
    virtual bool FitSketch();

    // Digitizing.
    bool DigiEndCondition(CPoint logical);
    void EndDigitizing(CPoint logical, const CTimeStamp& stamp);
    void ResetDigitizing();

    // The view commands that the pen input starts; they do what the view's
    // commands make of them.
    virtual void BeginIntuitiveZoom();
    virtual void IntuitiveZoom(CPoint device);
    virtual void PanView(CPoint device);
    virtual void AddLassoPoint(CPoint device);
    virtual int SelectInRectangle();
    virtual int SelectInLasso();
    // Ends Type mode as Enter does.
    virtual void FinishTyping();

    // ---- the document lets go of an object ----
    void ForgetObject(const CSObject* object);
    // Ends every drag and lets go of the mouse.
    void EndTracking();

    // The device rectangle that the transient drawing covers now.
    CRect OverlayBounds();

private:
    void PressInSelectMode(unsigned flags);
    void PressInInterpretedView();
    void PressInDigitizeMode(unsigned flags);
    void DragInSelectMode(unsigned flags, CPoint device, CPoint logical);
    void MoveWithoutButton(CPoint device, CPoint logical);
    void FinishDrawnStroke();
    void ApplySelectDrag(CPoint device);
    void CleanUpAfterButtonUp();
    double RotationAngle(CPoint device);
    void MakePreview();

    // Repaint requests in logical (pan included) or device units.
    void InvalidateLogical(const CRect& logical, bool erase, int inflate = 3);
    void InvalidateObject(const CSObject* object, bool erase);
    void InvalidateStrokeRect(const CStroke& stroke, bool erase);
    void OverlayChanged(const CRect& before);
    void OverlaySegment(CPoint fromLogical, CPoint toLogical, int width);

    CPendrixDoc& m_Doc;
    const CSketch& m_Sketch;
    ISketchViewHost& m_Host;
    unsigned m_PressFlags = 0; // the flags of the last button down
    CRect m_StraightRect;      // logical: what the straight stroke's rubber line has covered
};
