/*
 * Carries out on the windows of one document what the sketch model asks of its views: repainting,
 * progress display, the formal view, dialogs and printing. The windows are looked up from the
 * document's view list at each call, so a closed view is simply not found. Invalidating only marks
 * areas, and UpdateNow paints them unless a gauge is shown. A progress run goes from
 * CreateProgressBar through StepProgressBar to DestroyProgressBar, which keeps the hidden gauge
 * for the next run. Three hooks shared by all sketches can replace the file dialog or the relation
 * sheet, or watch the progress.
 */
#include "app/SketchViews.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/mdi.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "app/AnnotationBar.h"
#include "app/LightStatusBar.h"
#include "app/MainFrame.h"
#include "app/PendrixWxDoc.h"
#include "dialogs/AttachFilesDlg.h"
#include "dialogs/ConfigSheet.h"
#include "dialogs/DBAnalysisDlg.h"
#include "dialogs/DirSelectionDlg.h"
#include "dialogs/LocationBrowserDlg.h"
#include "dialogs/ObjectAnnotationDlg.h"
#include "dialogs/ObjectDescriptionDlg.h"
#include "dialogs/PrintFormatDlg.h"
#include "dialogs/RandomDBDlg.h"
#include "dialogs/RelationSheet.h"
#include "dialogs/ResultDlg.h"
#include "dialogs/RotationDlg.h"
#include "dialogs/ScaleDlg.h"
#include "dialogs/StoreConfirmDlg.h"
#include "dialogs/ViewConfigDlg.h"
#include "document/PendrixApp.h"
#include "geometry/PPoint.h"
#include "presentation/FormalLayout.h"
#include "recognition/ObjectShape.h"
#include "presentation/SketchPainter.h"
#include "presentation/ViewCommands.h"
#include "views/FormalView.h"
#include "views/PendrixView.h"
#include "views/Printout.h"
#include "views/SketchCanvas.h"
#include "views/ViewCommandWindow.h"
#include "views/WxCanvas.h"

namespace {

// An unset hook means the ordinary behaviour: the file dialog, the model's relation sheet, and no
// report of progress steps.
FileChooser g_Chooser;
ProgressWatcher g_ProgressWatcher;
RelationSheetRunner g_RelationSheet;

// The dump file pair has to stay first: RunFileDialog takes filter index 0 as the sign that a name
// without an extension gets "dmp".
constexpr const char* DumpFileFilter = "Pendrix Dump Files (*.dmp)|*.dmp|All Files (*.*)|*.*";

// Null when there is no application object or its top window is not a wxFrame, so a caller tests
// the result or uses it only as a dialog's parent.
wxFrame* MainFrame() {
    return wxTheApp ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr;
}

// Null for a main window of another class, which MainFrame() still finds; SetStatusText uses that
// difference to fall back to an ordinary status bar.
CMainFrame* PendrixFrame() {
    return dynamic_cast<CMainFrame*>(MainFrame());
}

CLightStatusBar* LightBar() {
    CMainFrame* frame = PendrixFrame();
    return frame ? frame->GetLightStatusBar() : nullptr;
}

// Pane 0 while no progress bar is shown.
constexpr int PromptPaneWidth = CLightStatusBar::IdlePromptWidth;

// path is written only after OK, so a cancelled dialog leaves the caller's string as it was. The
// initial name is split into folder and file name because the dialog takes them as separate
// arguments.
bool RunFileDialog(bool save, const std::string& initial, std::string& path) {
    const wxFileName name(wxString::FromUTF8(initial));
    long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN;
    wxFileDialog dialog(MainFrame(), save ? "Save As" : "Open", name.GetPath(), name.GetFullName(),
                        DumpFileFilter, style);
    if (dialog.ShowModal() != wxID_OK) return false;
    wxFileName chosen(dialog.GetPath());
    // The dialog's default extension.
    if (save && !chosen.HasExt() && dialog.GetFilterIndex() == 0) chosen.SetExt("dmp");
    path = chosen.GetFullPath().utf8_string();
    return true;
}

// A chooser that is set replaces the dialog altogether, and its answer is passed on unchanged,
// without the extension rule of RunFileDialog.
bool Choose(bool save, const std::string& initial, std::string& path) {
    return g_Chooser ? g_Chooser(save, initial, path) : RunFileDialog(save, initial, path);
}

} // namespace

// The watcher in place before is handed back, so a caller that sets one for a while can restore it
// afterwards. The other two setters below work the same way.
ProgressWatcher SetProgressWatcher(ProgressWatcher watcher) {
    ProgressWatcher previous = std::move(g_ProgressWatcher);
    g_ProgressWatcher = std::move(watcher);
    return previous;
}

FileChooser SetFileChooser(FileChooser chooser) {
    FileChooser previous = std::move(g_Chooser);
    g_Chooser = std::move(chooser);
    return previous;
}

RelationSheetRunner SetRelationSheetRunner(RelationSheetRunner runner) {
    RelationSheetRunner previous = std::move(g_RelationSheet);
    g_RelationSheet = std::move(runner);
    return previous;
}

// The gauge is a child window of the status bar, which outlives a single sketch. Without this call
// the hidden gauge would stay in the bar after its sketch is gone.
CSketchViews::~CSketchViews() {
    if (m_Gauge) m_Gauge->Destroy();
}

// A view counts only while it has a canvas, which is why the loops over this list use GetCanvas()
// without a test. The vector is a snapshot in the order of the document's view list, so a change
// to that list does not disturb a loop already running over it.
std::vector<CPendrixView*> CSketchViews::SketchViews() const {
    std::vector<CPendrixView*> views;
    if (!m_Document) return views;
    for (wxObject* o : m_Document->GetViews())
        if (auto* sketch = dynamic_cast<CPendrixView*>(o); sketch && sketch->GetCanvas())
            views.push_back(sketch);
    return views;
}

// Methods that need a single view, for a mapping, a zoom or a dialog's parent, take the first in
// the document's list, whichever window is active.
CPendrixView* CSketchViews::FirstView() const {
    const std::vector<CPendrixView*> views = SketchViews();
    return views.empty() ? nullptr : views.front();
}

bool CSketchViews::HasActiveView() const {
    return FirstView() != nullptr;
}

// The first view answers for all of them, as SetViewMode gives every view the same mode. Without a
// view the answer is ViewSketch.
int CSketchViews::GetViewMode() const {
    CPendrixView* v = FirstView();
    return v ? v->GetViewMode() : ViewSketch;
}

void CSketchViews::SetViewMode(int mode) {
    for (CPendrixView* v : SketchViews())
        v->SetViewMode(mode);
}

// Raising the child frame and activating the view are two steps: the first brings the window
// forward, the second makes the view the document manager's current one. False means that no
// sketch view is open.
bool CSketchViews::ActivateSketchView() {
    CPendrixView* v = FirstView();
    if (!v) return false;
    if (auto* frame = dynamic_cast<wxMDIChildFrame*>(v->GetFrame())) frame->Activate();
    v->Activate(true);
    return true;
}

// The client area in pixels is turned into logical units by the view's mapping. NormalizeRect puts
// the sides in order, which matters if the mapping turns an axis round. Without a view a default
// rectangle is returned.
CRect CSketchViews::GetVisibleLogicalRect() const {
    CPendrixView* v = FirstView();
    if (!v) return {};
    const wxSize client = v->GetCanvas()->GetClientSize();
    CRect r = v->GetClientMapping().DPtoLP(CRect(0, 0, client.x, client.y));
    r.NormalizeRect();
    return r;
}

// The margin is added after the conversion to pixels, so it is equally wide at every zoom. The
// extra 1 takes in the last pixel column and row: with no margin, sides at 10 and 20 give a width
// of 11, which covers pixels 10 to 20.
void CSketchViews::InvalidateLogicalRect(const CRect& logical, int deviceInflate, bool erase) {
    for (CPendrixView* v : SketchViews()) {
        CRect d = v->GetClientMapping().LPtoDP(logical);
        d.NormalizeRect();
        d.InflateRect(deviceInflate, deviceInflate);
        v->GetCanvas()->InvalidateScene(wxRect(d.left, d.top, d.Width() + 1, d.Height() + 1), erase);
    }
}

// The buffer is marked as well as the window, since Refresh by itself only asks the toolkit for a
// paint event. The formal view, if open, is included.
void CSketchViews::InvalidateAll(bool erase) {
    for (CPendrixView* v : SketchViews()) {
        v->GetCanvas()->InvalidateBuffer();
        v->GetCanvas()->Refresh(erase);
    }
    if (CFormalView* formal = FormalView()) formal->InvalidateAll(erase);
}

// Each view has its own label switches, so the label areas are worked out once for each view. They
// are in logical units, and InvalidateLogicalRect then marks them in all the sketch views.
void CSketchViews::InvalidateLabels(const CSObject& object) {
    for (CPendrixView* v : SketchViews()) {
        CSketchViewController* c = v->GetController();
        CSketchCanvas* canvas = v->GetCanvas();
        if (!c || !canvas) continue;
        // The annotation switch matters only for an object that has annotations, while the other
        // two count for any object. When none applies, the view is skipped before a device context
        // is made and text is measured.
        const bool annotation = c->m_ShowAnnotations && !object.m_Annotations.empty();
        if (!annotation && !c->m_ShowDebugInfo && !c->m_ShowObjectInfo) continue;
        LabelDisplay display;
        display.LabelFont = c->m_LabelFont;
        display.ShowDebugInfo = c->m_ShowDebugInfo != 0;
        display.ShowAnnotations = c->m_ShowAnnotations != 0;
        display.ShowObjectInfo = c->m_ShowObjectInfo != 0;
        // The texts are measured as the view writes them.
        wxClientDC dc(canvas);
        // The canvas wrapper carries the view's mapping, so that text measured in the window's
        // font comes out in the logical units InvalidateLogicalRect expects.
        CWxCanvas measure(dc, v->GetClientMapping());
        for (const CRect& r : object.LabelRects(measure, LabelsAll, display))
            InvalidateLogicalRect(r, 0, false);
    }
}

// No pixel margin is added here, unlike in ObjectChanged, so the rectangle must already cover
// everything that is drawn around the changed area.
void CSketchViews::AreaChanged(const CRect& logical, bool erase) {
    InvalidateLogicalRect(logical, 0, erase);
}

// Only the rectangle the object has now is marked. A caller that moves or shrinks an object has to
// report the area it left as well, for example through AreaChanged.
void CSketchViews::ObjectChanged(const CSObject& object, bool erase) {
    InvalidateLogicalRect(object.m_Rect, ObjectMargin, erase);
    // Its labels lie beside it; they are placed by its strokes.
    if (object.GetStrokeCount() > 0) InvalidateLabels(object);
}

void CSketchViews::AllChanged() {
    InvalidateAll(true);
}

void CSketchViews::ShowChangesNow() {
    UpdateNow();
}

// Update handles the pending paint before it returns, so a change becomes visible in the middle of
// a command instead of at the next turn of the event loop.
void CSketchViews::UpdateNow() {
    // While a progress bar is shown, what was invalidated is painted with
    // its gauge, a frame's time apart, not at every object a command does.
    if (ShownGauge()) return;
    for (CPendrixView* v : SketchViews())
        v->GetCanvas()->Update();
    if (CFormalView* formal = FormalView()) formal->UpdateNow();
}

namespace {
// The steady clock never runs backwards, so a change of the system time cannot make an interval in
// StepProgressBar negative or stretch it.
std::chrono::nanoseconds ProgressClock() {
    return std::chrono::steady_clock::now().time_since_epoch();
}
} // namespace

// Starts a run at position 0; a call while a gauge is shown starts that gauge again. Without a
// status bar the answer is false and no progress state is changed, so later steps find no new
// gauge. A range of zero or less becomes 1.
bool CSketchViews::CreateProgressBar(int range, int step) {
    wxFrame* frame = MainFrame();
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (!bar) return false;
    bar->SetStatusText("", 0);
    wxRect pane;
    bar->GetFieldRect(0, pane);
    const wxSize size = bar->GetClientSize();
    // The left edge comes from pane 0, the height from the whole bar. A gauge 12 high that starts
    // 16 above the bottom leaves 4 pixels free below it.
    const wxPoint at(pane.x + 5, size.y - 16);
    // The gauge a command made before, hidden since, is shown again: making
    // and destroying a control costs a command of a few milliseconds as
    // much as its work.
    if (m_Gauge && m_Gauge->GetParent() == bar) {
        m_Gauge->SetRange(range > 0 ? range : 1);
        m_Gauge->SetValue(0);
        // SetValue only stores the position. Without this call the reused gauge would come back
        // showing where the last command left it.
        m_Gauge->ShowPosition();
        m_Gauge->Move(at);
        // DestroyProgressBar took the identifier away when it hid the gauge, so it has to be given
        // back here.
        m_Gauge->SetId(ID_STATUS_PROGRESSBAR);
        m_Gauge->Show();
    } else {
        // Reached with an old gauge only when that gauge belongs to another status bar. It cannot
        // be reused there, and just one is kept at a time.
        if (m_Gauge) m_Gauge->Destroy();
        m_Gauge = new CProgressGauge(bar, ID_STATUS_PROGRESSBAR, range > 0 ? range : 1, at, wxSize(250, 12),
                                     wxGA_HORIZONTAL | wxGA_SMOOTH);
    }
    // This flag, not the window's own visibility, is what ShownGauge() tests, and with it the
    // painting, the status text and the lights.
    m_GaugeShown = true;
    m_ProgressStep = step;
    m_ProgressDraws = 0;
    // Both marks start at the present moment, so the first draw is due one frame's time after the
    // bar was made, not at the first step. The stride of 1 makes the first step read the clock.
    m_ProgressDrawn = m_ClockRead = ProgressClock();
    m_ClockStride = m_StepsToClock = 1;
    return true;
}

// The gauge is kept between commands, so a non-null m_Gauge does not mean that a bar is up. A null
// answer covers both a hidden gauge and none at all, and callers need just this one test.
CProgressGauge* CSketchViews::ShownGauge() const {
    return m_GaugeShown ? m_Gauge.get() : nullptr;
}

// The stored position moves at every call, while the toolkit draws it only now and then. The
// watcher and GetProgressPosition therefore see each step, even those that never reach the screen.
void CSketchViews::StepProgressBar() {
    CProgressGauge* const gauge = ShownGauge();
    if (!gauge) return;
    const int range = gauge->Range();
    const int before = gauge->GetValue();
    // The last step is cut to the range, so the end is met exactly: with a range of 100 and a step
    // of 30 the positions are 30, 60, 90 and 100.
    const int value = std::min(before + m_ProgressStep, range);
    gauge->SetValue(value);
    // The gauge, and what the status bar was told meanwhile, are drawn a
    // frame's time apart, as the eye sees them, not at every step; a bar
    // that was drawn moving is drawn full at its end. Only paint events are
    // handled: no input while the work goes on.
    const bool full = value >= range && before < range && m_ProgressDraws > 0;
    // The clock is read at every step while steps take a millisecond or
    // more, and at every few steps while they come faster: a draw comes at
    // most a millisecond or two late.
    if (full || --m_StepsToClock <= 0) {
        constexpr std::chrono::nanoseconds frame(1000000000 / ProgressFramesPerSecond);
        constexpr std::chrono::nanoseconds fast(1000000);
        constexpr int MostStepsToClock = 64;
        const std::chrono::nanoseconds now = ProgressClock();
        // The stride doubles while two readings lie less than a millisecond apart, up to 64, and
        // drops to 1 after a longer gap. With fast steps from the start the clock is read at steps
        // 1, 3, 7, 15, 31, 63 and 127, then at every 64th. One slow interval brings back a reading
        // at the very next step.
        m_ClockStride = now - m_ClockRead < fast ? std::min(2 * m_ClockStride, MostStepsToClock) : 1;
        m_StepsToClock = m_ClockStride;
        m_ClockRead = now;
        // Reaching the end counts as full only if something was drawn before. A command that
        // finishes within the first frame's time thus still has a draw count of 0 and goes by
        // without paying for a draw here.
        if (full || now - m_ProgressDrawn >= frame) {
            m_ProgressDrawn = now;
            ++m_ProgressDraws;
            gauge->ShowPosition();
            // ShowPosition only hands the value over; the paint event it causes waits in the queue
            // until the loop handles it. Without a running event loop there is nothing to yield
            // to, and the drawing is left for later.
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
        }
    }
    // The gauge is looked up again because the yield above runs event handlers, and one of them
    // may have ended the progress bar.
    if (g_ProgressWatcher && ShownGauge()) g_ProgressWatcher(m_Gauge->GetValue(), m_Gauge->Range());
}

// Pane 0 gets its idle width and prompt back even if no gauge was shown, so this also undoes a
// SetProgressPane that no CreateProgressBar followed.
void CSketchViews::DestroyProgressBar() {
    // Hidden and kept for the next command; without the bar's identifier,
    // which belongs to a shown gauge.
    if (m_Gauge && m_GaugeShown) {
        m_Gauge->Hide();
        m_Gauge->SetId(wxID_ANY);
    }
    m_GaugeShown = false;
    if (CLightStatusBar* bar = LightBar()) {
        // Shown at the bar's next paint, with the lights the command leaves.
        bar->SetPromptPaneWidth(PromptPaneWidth);
        // The framework's idle prompt, which the bar gave up for the gauge.
        bar->SetStatusText("Ready", 0);
    }
}

// The text is taken as UTF-8. A main window without a light bar shows it in pane 0 of its ordinary
// status bar, and without any status bar it is dropped.
void CSketchViews::SetStatusText(const std::string& text) {
    // Drawn at once, or with the gauge while one is shown: a long operation
    // may write a text at each of its steps.
    if (CLightStatusBar* bar = LightBar())
        bar->SetMessageText(wxString::FromUTF8(text), !ShownGauge());
    else if (wxFrame* frame = MainFrame(); frame && frame->GetStatusBar())
        frame->GetStatusBar()->SetStatusText(wxString::FromUTF8(text), 0);
}

// ---- the main frame's status bar and annotation bar ----

void CSketchViews::ShowStatusLights(int objects, int relations, int database, bool redraw) {
    // The new states are stored in either case; redraw only decides whether they are drawn now or
    // at the next paint.
    CLightStatusBar* bar = LightBar();
    if (!bar) return;
    bar->SetLights(objects, relations, database);
    // Without a redraw the lights show at the bar's next paint, which is
    // asked for here so that a light turned blue for a command does not stay
    // blue once the command is over. While a gauge is shown, they are drawn
    // with it.
    if (redraw && !ShownGauge())
        bar->Redraw();
    else
        bar->Refresh(false);
}

void CSketchViews::SetProgressPane(int width) {
    // Drawn at the bar's next paint: the gauge that goes there is made next.
    if (CLightStatusBar* bar = LightBar()) bar->SetPromptPaneWidth(width);
}

// Both names set the width of the same pane, so the later call wins.
void CSketchViews::SetStatusPaneWidth(int width) {
    SetProgressPane(width);
}

void CSketchViews::SetAnnotationText(const std::string& text) {
    CMainFrame* frame = PendrixFrame();
    CAnnotationBar* bar = frame ? frame->GetAnnotationBar() : nullptr;
    if (!bar) return;
    // Another sketch window's annotation stays in the bar while that window
    // is the current one.
    const wxDocument* current = frame->GetCurrentDocument();
    // With no current document recorded, any sketch may write to the bar. Otherwise only the
    // current one may, so a sketch that changes in the background does not replace the text the
    // user is looking at.
    if (current && current != m_Document) return;
    bar->SetAnnotation(wxString::FromUTF8(text));
}

void CSketchViews::EnableAnnotationBar(bool enable) {
    CMainFrame* frame = PendrixFrame();
    if (CAnnotationBar* bar = frame ? frame->GetAnnotationBar() : nullptr) bar->EnableEdit(enable);
}

// The release names this document too, so the frame is told which sketch steps down and not merely
// that one does.
void CSketchViews::SetCurrentDocument(bool current) {
    CMainFrame* frame = PendrixFrame();
    if (!frame) return;
    if (current)
        frame->SetCurrentDocument(m_Document);
    else
        frame->ReleaseCurrentDocument(m_Document);
}

// mapping is left as it was when no view is open, so the answer must be checked before it is used.
// The page size is the sketch's own; a view without a model falls back to DocSizeX and DocSizeY of
// the settings.
bool CSketchViews::GetSketchMapping(Mapping& mapping) const {
    CPendrixView* v = FirstView();
    if (!v) return false;
    // At zoom 1 whatever the view shows now: a background picture is sized
    // by it, and one loaded while the view is zoomed must get the size it
    // has at zoom 1.
    const CPendrixDoc* model = v->GetModel();
    const CSize ppi(v->PixelsPerInch(), v->PixelsPerInch());
    mapping = SketchMapping(
        ppi, model ? model->Sketch().DocSize() : CSize(GetSettings().DocSizeX, GetSettings().DocSizeY), 1.0);
    return true;
}

// Sets the painters' switch and nothing else. The windows are not invalidated here, so the change
// shows at their next repaint. PrintSketchPage reads the same switch from the first view.
void CSketchViews::SetBackgroundFlag(bool show) {
    for (CPendrixView* v : SketchViews())
        v->GetPainter().m_ImageLoaded = show ? 1 : 0;
}

bool CSketchViews::AskDumpFilePath(bool save, const std::string& initialName, std::string& path) {
    return Choose(save, initialName, path);
}

// Reads the key as it is at the moment of the call, not as it was when the event being handled
// arose.
bool CSketchViews::IsShiftDown() const {
    return wxGetKeyState(WXK_SHIFT);
}

// ---- relation sheet and object dialogs ----

bool CSketchViews::RunRelationSheet(CSBinRelation& relation, RelationSheetChoice& choice) {
    CPendrixView* v = FirstView();
    wxWindow* parent = v ? static_cast<wxWindow*>(v->GetCanvas()) : MainFrame();
    // The dialog is passed as a callback: RunRelationSheetModel supplies the sheet model, the
    // callback shows it, and its answer is true only for OK. The configuration, folder and random
    // database dialogs further down are built the same way.
    return RunRelationSheetModel(relation, choice, [parent](CRelationSheetModel& sheet) {
        CRelationSheet dialog("Relations", parent, 0, sheet);
        return dialog.ShowModal() == wxID_OK;
    });
}

// False means either a cancelled dialog or a kind that has no case here. model stays null when the
// document is not a CPendrixWxDoc, and the cases have to allow for that.
bool CSketchViews::RunDialog(DocumentDialog which, CSObject* object) {
    auto* doc = dynamic_cast<CPendrixWxDoc*>(m_Document);
    CPendrixDoc* model = doc ? &doc->GetModel() : nullptr;
    switch (which) {
    case DocumentDialog::ObjectDescription: {
        CObjectDescriptionDlg dialog(nullptr, object, model);
        // The document annotates the object, so the sketch is marked changed
        // and the view repaints its label.
        dialog.m_Annotate = [this, model](CSObject* o) {
            // The usual way leads through the model. Without one, the annotation dialog is run
            // directly by a nested call, and no sketch is marked as changed.
            if (model)
                model->AnnotateObject(o);
            else
                RunDialog(DocumentDialog::ObjectAnnotation, o);
        };
        // The location browser only shows its map; its answer is not used.
        dialog.m_BrowseLocation = [&dialog] {
            CLocationBrowserDlg browser(&dialog);
            browser.ShowModal();
        };
        return dialog.ShowModal() == wxID_OK;
    }
    case DocumentDialog::ObjectAnnotation: {
        // The flag chooses the caption only; the object goes to the dialog as it is. A null object
        // gets the object caption, since the flag is read only after the null test.
        const bool sketch = object && (object->m_Flags & SketchLevelFlag);
        CObjectAnnotationDlg dialog(MainFrame(), object, sketch ? "Sketch Annotation" : "Object Annotation");
        return dialog.ShowModal() == wxID_OK;
    }
    default:
        return false;
    }
}

// ---- the formal view ----

CFormalView* CSketchViews::FormalView() const {
    if (!m_Document) return nullptr;
    // A formal view counts only while it has a layout, so one that is not yet fully made, or has
    // given its layout up, is not found.
    for (wxObject* o : m_Document->GetViews())
        if (auto* formal = dynamic_cast<CFormalView*>(o); formal && formal->GetLayout()) return formal;
    return nullptr;
}

// The formal view methods below rest on this pointer: while the view is closed it is null, and
// they do nothing or give an empty answer.
CFormalLayout* CSketchViews::FormalLayout() const {
    CFormalView* formal = FormalView();
    return formal ? formal->GetLayout() : nullptr;
}

// The labels are placed for the first sketch view's mapping and window size, even when the formal
// view is what needs them. Without a sketch view they stay where they are.
void CSketchViews::PlaceLabels() {
    auto* doc = dynamic_cast<CPendrixWxDoc*>(m_Document);
    CPendrixView* v = FirstView();
    if (!doc || !v) return;
    const wxSize client = v->GetCanvas()->GetClientSize();
    UpdateLabelPositions(doc->GetModel(), v->GetClientMapping(), CSize(client.x, client.y));
}

// An open view is not enough: it has to be the document manager's current one. RelationChanged and
// RelationsChanged use this to leave a formal view in the background alone.
bool CSketchViews::IsFormalViewActive() const {
    CFormalView* formal = FormalView();
    wxDocManager* manager = m_Document ? m_Document->GetDocumentManager() : nullptr;
    return formal && manager && manager->GetCurrentView() == formal;
}

// An open view is refreshed before it is raised, so its symbols are in place when the window comes
// to the front. If there is none, creating it does the placing, and no refresh is needed.
void CSketchViews::ShowFormalView() {
    CFormalView* formal = FormalView();
    if (!formal) {
        CreateFormalView();
        return;
    }
    RefreshFormalView();
    if (auto* frame = dynamic_cast<wxMDIChildFrame*>(formal->GetFrame())) frame->Activate();
    formal->Activate(true);
}

bool CSketchViews::IsFormalViewOpen() const {
    return FormalView() != nullptr;
}

void CSketchViews::ClearFormalView() {
    if (CFormalLayout* layout = FormalLayout()) {
        layout->FreeArray();
        // The objects may go with the sketch change that cleared the view.
        layout->ClearMultiSelection();
    }
}

void CSketchViews::RefreshFormalView() {
    // A layout that already has a grid is left alone, so calling this repeatedly costs little. To
    // have the symbols placed anew, the array must be freed first, as ClearFormalView and
    // FreeFormalGrid do.
    CFormalLayout* layout = FormalLayout();
    // Before its first real size the view has no grid to place on; its
    // initial update places the symbols then.
    if (!layout || !layout->IsInitialised() || layout->HasGrid()) return;
    PlaceLabels();
    // The array is prepared before anything is placed, and the relations come last, after the
    // objects they connect.
    layout->PrepareArray();
    layout->PlaceObjects();
    layout->PlaceRelations();
}

void CSketchViews::PlaceSymbol(CPoint& position, int kind) {
    if (CFormalLayout* layout = FormalLayout()) layout->PlaceSymbol(position, kind);
}

void CSketchViews::RelationChanged(const CSRelation& relation) {
    if (!IsFormalViewActive()) return;
    if (CFormalLayout* layout = FormalLayout()) layout->InvalidateRelation(&relation);
}

void CSketchViews::RelationsChanged() {
    // The sketch views are marked and painted along with the formal one, but only while the formal
    // view is the current view. RelationChanged has the same condition and marks a single relation
    // without painting at once.
    if (!IsFormalViewActive()) return;
    InvalidateAll(true);
    UpdateNow();
}

void CSketchViews::FreeFormalGrid() {
    if (CFormalLayout* layout = FormalLayout()) layout->FreeArray();
}

void CSketchViews::CloseLegend() {
    if (CFormalView* formal = FormalView()) formal->CloseLegend();
}

bool CSketchViews::CreateFormalView() {
    if (!m_Document) return false;
    // The labels have to be placed before the view exists, because its initial update already
    // places the symbols. RefreshFormalView keeps to the same order.
    PlaceLabels();
    auto* formal = new CFormalView();
    // SetDocument enters the view in the document's list, and the destructor of wxView takes it
    // out again. The delete after a failed OnCreate therefore leaves no dangling entry behind.
    // After a success the framework looks after the view.
    formal->SetDocument(m_Document);
    if (!formal->OnCreate(m_Document, 0)) {
        delete formal;
        return false;
    }
    return true;
}

// Null means either that nothing is selected or that the formal view is closed; IsFormalViewOpen
// tells the two apart. The same holds for the selected relation and for an empty multi-selection.
CSObject* CSketchViews::GetFormalSelectedObject() const {
    CFormalLayout* layout = FormalLayout();
    return layout ? layout->GetSelectedObject() : nullptr;
}

CSRelation* CSketchViews::GetFormalSelectedRelation() const {
    CFormalLayout* layout = FormalLayout();
    return layout ? layout->GetSelectedRelation() : nullptr;
}

std::vector<CSObject*> CSketchViews::GetFormalMultiSelection() const {
    CFormalLayout* layout = FormalLayout();
    return layout ? layout->GetMultiSelection() : std::vector<CSObject*>{};
}

void CSketchViews::ClearFormalSelectedObject() {
    if (CFormalLayout* layout = FormalLayout()) layout->ClearSelectedObject();
}

void CSketchViews::ClearFormalSelectedRelation() {
    if (CFormalLayout* layout = FormalLayout()) layout->ClearSelectedRelation();
}

void CSketchViews::ClearFormalMultiSelection() {
    if (CFormalLayout* layout = FormalLayout()) layout->ClearMultiSelection();
}

void CSketchViews::ResetFormalSelection() {
    if (CFormalLayout* layout = FormalLayout()) layout->ResetSelection();
}

// A null object is stopped here, because RunDialog hands its object to the dialog without a test.
void CSketchViews::OpenObjectInfo(CSObject* object) {
    if (object) RunDialog(DocumentDialog::ObjectDescription, object);
}

void CSketchViews::OpenRelationSheet(CSBinRelation* relation) {
    if (!relation) return;
    // A runner that is set takes the place of the sheet and ends the call. Otherwise the request
    // goes to the model's ShowRelationSheet, not straight to RunRelationSheet above.
    if (g_RelationSheet) {
        g_RelationSheet(relation);
        return;
    }
    if (auto* doc = dynamic_cast<CPendrixWxDoc*>(m_Document)) doc->GetModel().ShowRelationSheet(relation);
}

// ---- the query ----

bool CSketchViews::IsProgressBarShown() const {
    return ShownGauge() != nullptr;
}

void CSketchViews::SetProgressRange(int range) {
    // The position follows a smaller range: at 80 of 100, a new range of 50 gives 50 of 50. The
    // gauge is brought up to date at once, without waiting for the next step.
    if (CProgressGauge* gauge = ShownGauge()) gauge->SetRange(range > 0 ? range : 1);
}

int CSketchViews::GetProgressRange() const {
    // A shown gauge has a range of at least 1, so 0 can only mean that no bar is shown. A position
    // of 0 may also be a bar at its start.
    return ShownGauge() ? m_Gauge->Range() : 0;
}

int CSketchViews::GetProgressPosition() const {
    return ShownGauge() ? m_Gauge->GetValue() : 0;
}

// ---- view dialogs and printing ----

namespace {
// The sketch's own frame comes first, so that a dialog belongs to the window it is about. The main
// frame serves when no view is open.
wxWindow* DialogParent(CPendrixView* view) {
    if (view && view->GetFrame()) return view->GetFrame();
    return MainFrame();
}
} // namespace

// How the dialog was closed is not looked at: percent takes what m_Percent holds then, and the
// answer is always true.
bool CSketchViews::AskScalePercent(double scaleFactor, double& percent) {
    CScaleDlg dialog(DialogParent(FirstView()), scaleFactor);
    dialog.ShowModal();
    percent = dialog.m_Percent;
    return true;
}

bool CSketchViews::ConfigureView(ViewDisplayFlags& flags) {
    CPendrixView* view = FirstView();
    // The callback writes to flags while the dialog is still open, so the caller's copy and the
    // windows follow each change. It may hold flags by reference because the dialog is modal and
    // gone before this method returns.
    CViewCfgDlg dialog(DialogParent(view), flags, [this, view, &flags](const ViewDisplayFlags& changed) {
        flags = changed;
        // The view paints from its own switches: they follow every click.
        if (auto* commands = view ? dynamic_cast<CViewCommands*>(view->GetController()) : nullptr)
            commands->SetSwitches(changed);
        InvalidateAll(true);
        UpdateNow();
    });
    // The display flags have been handed over by the callback already; only the background switch
    // is still read from the dialog once it has closed.
    dialog.ShowModal();
    GetSettings().SK_ShowAttachmentChk = dialog.m_ImageBackground;
    return true;
}

void CSketchViews::PrintSketchPage(SketchPrintMode mode) {
    auto* doc = dynamic_cast<CPendrixWxDoc*>(m_Document);
    if (!doc) return;
    CPendrixView* view = FirstView();
    wxWindow* parent = DialogParent(view);
    // Read from the first view's painter, so without a view the sketch is printed as having no
    // picture loaded, and the main frame is the parent.
    const bool imageLoaded = view && view->GetPainter().m_ImageLoaded != 0;
    // The sketch is printed from the view at its own scale, centred.
    ZoomOneAndCenter();
    if (mode == SketchPrintMode::Preview)
        PreviewSketch(doc->GetModel(), parent, imageLoaded);
    else
        PrintSketch(doc->GetModel(), parent, mode == SketchPrintMode::WithDialog, imageLoaded);
}

void CSketchViews::PrintDatabase() {
    // The leading colons name the free function. Without them the name would find this method
    // itself, which takes no arguments, and the call would not compile.
    if (auto* doc = dynamic_cast<CPendrixWxDoc*>(m_Document))
        ::PrintDatabase(doc->GetModel(), DialogParent(FirstView()));
}

void CSketchViews::PrintSetup() {
    RunPrintSetup(DialogParent(FirstView()));
}

// True only when a listing with sketches was printed. False covers a cancelled dialog, a failed
// print and also a listing printed without sketches, so it must not be read as failure alone. The
// second list is not used.
bool CSketchViews::PrintResultRanking(const std::vector<std::string>& sketches, const std::vector<std::string>&,
                                      const std::string& remarks, int lastItem) {
    auto* doc = dynamic_cast<CPendrixWxDoc*>(m_Document);
    if (!doc) return false;
    CPrintFormatDlg dialog(DialogParent(FirstView()));
    dialog.m_To = lastItem;
    if (dialog.ShowModal() != wxID_OK) return false;
    // The listing finds each record's values by its file name.
    const int columns = dialog.m_PrintSketches ? dialog.m_Columns : -1;
    // A column count of -1 stands for a listing without sketches; otherwise the count chosen in
    // the dialog is passed on.
    const bool printed = PrintSketchList(doc->GetModel(), &sketches, columns, dialog.m_Rows, 1, remarks,
                                         dialog.m_From, dialog.m_To, DialogParent(FirstView()));
    return printed && dialog.m_PrintSketches;
}

// ---- the sketch view's state and pen input ----

void CSketchViews::ForgetObject(const CSObject* object) {
    // Controllers and the formal layout can hold plain pointers to an object, m_pHighlightObject
    // among them. All of them have to be told when an object goes, or a later paint or click could
    // use it after it was freed.
    for (CPendrixView* v : SketchViews())
        if (CSketchViewController* c = v->GetController()) c->ForgetObject(object);
    if (CFormalLayout* layout = FormalLayout()) layout->ForgetObject(object);
}

// Clears the pointers only. Nothing is invalidated, so a highlight already on the screen stays
// until the next repaint.
void CSketchViews::ClearHighlightObject() {
    for (CPendrixView* v : SketchViews())
        if (CSketchViewController* c = v->GetController()) c->m_pHighlightObject = nullptr;
}

// Only the first view is asked. True means that a stroke was in progress and has been ended here.
// No pen event lies behind this call, so NoPoint and an empty time stamp are passed instead of a
// position and time.
bool CSketchViews::EndDigitizing() {
    CPendrixView* v = FirstView();
    CSketchViewController* c = v ? v->GetController() : nullptr;
    if (!c || !c->m_pDigiStroke) return false;
    c->EndDigitizing(NoPoint, CTimeStamp());
    return true;
}

void CSketchViews::EndViewTracking() {
    for (CPendrixView* v : SketchViews())
        if (CSketchViewController* c = v->GetController()) c->EndTracking();
}

// Only the switches are set. Unlike ShowOutlines, this asks for no repaint, so the caller has to
// do that.
void CSketchViews::ShowStrokesAndText() {
    for (CPendrixView* v : SketchViews())
        if (CSketchViewController* c = v->GetController()) {
            c->m_ShowStrokes = 1;
            c->m_ShowText = 1;
        }
}

// The switches are only turned on here: a false argument leaves its switch as it is and does not
// hide anything. The views are repainted in either case.
void CSketchViews::ShowOutlines(bool lines, bool regions) {
    for (CPendrixView* v : SketchViews())
        if (CSketchViewController* c = v->GetController()) {
            if (lines) c->m_ShowOutlineLines = 1;
            if (regions) c->m_ShowOutlineRegions = 1;
            v->GetCanvas()->InvalidateBuffer();
            v->GetCanvas()->Refresh(false);
        }
}

void CSketchViews::ObjectAnalysed(const CSObject& analysed) {
    // The search below compares addresses, not contents, so a copy of an object is not found and
    // nothing is drawn for it. The find also yields the sketch's own object as non-const without a
    // cast.
    const CSObject* object = &analysed;
    for (CPendrixView* v : SketchViews()) {
        CPendrixDoc* model = v->GetModel();
        CSketchViewController* c = v->GetController();
        if (!model || !c) continue;
        // The sketch's own object, which the drawing may prepare.
        auto found = std::find_if(model->Sketch().Objects().begin(), model->Sketch().Objects().end(),
                                  [object](const auto& o) { return o.get() == object; });
        if (found == model->Sketch().Objects().end()) continue;
        CSObject& target = **found;
        // The callback gets the device context and mapping from the canvas, so the form is drawn
        // in that view's own scale. It captures the object by reference, which the sketch found
        // above still owns.
        v->GetCanvas()->DrawOverScene([&target, c](wxDC& dc, const Mapping& mapping) {
            CWxCanvas canvas(dc, mapping);
            CSketchPainter::DrawAnalysedForm(canvas, target, *c);
        });
    }
}


void CSketchViews::SetViewCaption(const std::string& viewName) {
    const wxString name = wxString::FromUTF8(viewName);
    // wxTheApp needs no test of its own here, as MainFrame() finds a frame only when there is an
    // application object.
    if (wxFrame* frame = MainFrame()) frame->SetTitle(wxTheApp->GetAppDisplayName() + " - " + name);
    if (!m_Document) return;
    wxDocManager* manager = m_Document->GetDocumentManager();
    wxView* active = manager ? manager->GetCurrentView() : nullptr;
    // The manager's current view may belong to another sketch, whose window must not get this
    // document's name. The first view of this sketch is used then.
    if (!active || active->GetDocument() != m_Document) active = FirstView();
    // The child window is labelled with the document, the main window with the application: a
    // document "plan" with the view name "Formal" gives "plan - Formal".
    if (active && active->GetFrame()) active->GetFrame()->SetLabel(m_Document->GetUserReadableName() + " - " + name);
}

// ---- the sketch view's commands ----

void CSketchViews::TypeCharacter(int code) {
    // The character goes to the first sketch view, whichever window has the focus.
    if (CViewCommands* commands = GetViewCommands(FirstView())) commands->OnChar(code);
}

// ---- configuration sheet and document dialogs ----

bool CSketchViews::RunConfigurationSheet(CPendrixDoc& doc) {
    return RunConfigSheetModel(doc, [this](CConfigSheetModel& sheet) {
        CConfigurationSheet dialog(MainFrame(), sheet);
        return dialog.ShowModal() == wxID_OK;
    });
}

void CSketchViews::ZoomOneAndCenter() {
    CPendrixView* view = FirstView();
    if (!view) return;
    if (CViewCommands* commands = GetViewCommands(view)) {
        // The zoom is set before the centring, since a later change of scale would move the sketch
        // out of the middle again.
        commands->ApplyZoom(1.0, false);
        commands->CenterSketch();
    }
    view->GetCanvas()->Refresh(true);
    // The canvas is updated directly and not through UpdateNow, so the view is painted at once
    // even while a gauge is shown.
    view->GetCanvas()->Update();
}

bool CSketchViews::RunAttachmentDialog(std::list<std::string>& attachments) {
    CAttachFilesDlg dialog(MainFrame(), attachments);
    return dialog.ShowModal() == wxID_OK;
}

bool CSketchViews::RunDirSelectionDialog(FolderChoice& choice) {
    return RunDirSelectionModel(choice, [this](CDirSelectionModel& chooser) {
        CDirSelectionDlg dialog(MainFrame(), chooser);
        return dialog.ShowModal() == wxID_OK;
    });
}

void CSketchViews::ShowDatabaseAnalysis(const CDBAnalysisValues& values) {
    CDBAnalysisDlg dialog(MainFrame(), values);
    dialog.ShowModal();
}

bool CSketchViews::RunRandomDBDialog(RandomDatasetsChoice& choice) {
    return RunRandomDBModel(GetPendrixApp(), choice, [this](CRandomDBModel& values) {
        CRandomDBDlg dialog(MainFrame(), values);
        return dialog.ShowModal() == wxID_OK;
    });
}

bool CSketchViews::RunRotationDialog(int& angle) {
    CRotationDlg dialog(MainFrame(), angle);
    return dialog.ShowModal() == wxID_OK;
}

bool CSketchViews::ConfirmStore(int& confirmEachTime) {
    CStoreConfirmDlg dialog(MainFrame(), confirmEachTime);
    return dialog.ShowModal() == wxID_OK;
}

// ---- the result browser ----

bool CSketchViews::ShowQueryResult(CPendrixDoc& doc, const QueryRun& run) {
    // The answer is not which button closed the dialog but whether its browser reports something
    // opened. It has to be asked here, while the dialog and its browser still exist.
    CResultDlg dialog(nullptr, &doc, run);
    dialog.ShowModal();
    return dialog.Browser().IsOpened();
}
