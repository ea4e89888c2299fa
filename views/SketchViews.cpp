/*
 * Carries out a document's window requests with wx. Each request looks its views up anew:
 * questions about the view go to the first one with a canvas, while mode, background flag and
 * repaints go to each of them. With no such view, questions get a default answer and repaints do
 * nothing. The progress bar is one gauge laid over the status bar's first pane; it has to be
 * created before steps or range changes have an effect, and it reads as 0 while absent.
 */
#include "views/SketchViews.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "app/PendrixWxDoc.h"
#include "dialogs/ObjectAnnotationDlg.h"
#include "dialogs/ObjectDescriptionDlg.h"
#include "dialogs/RelationSheet.h"
#include "dialogs/ResultDlg.h"
#include "views/PendrixView.h"
#include "views/SketchCanvas.h"

namespace {

// One chooser for the whole process, shared by the views of each document until it is set again.
FileChooser g_Chooser;

constexpr const char* DumpFileFilter = "Pendrix Dump Files (*.dmp)|*.dmp|All Files (*.*)|*.*";

// Null without an application, or when its top window is not a frame.
wxFrame* MainFrame() {
    return wxTheApp ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr;
}

// Leaves path untouched on cancel. Names go in and come out as UTF-8.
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

bool Choose(bool save, const std::string& initial, std::string& path) {
    return g_Chooser ? g_Chooser(save, initial, path) : RunFileDialog(save, initial, path);
}

} // namespace

FileChooser SetFileChooser(FileChooser chooser) {
    FileChooser previous = std::move(g_Chooser);
    g_Chooser = std::move(chooser);
    return previous;
}

CSketchViews::~CSketchViews() {
    // The status bar may have gone first and deleted the gauge; the weak reference is null then,
    // so it is not destroyed twice.
    if (m_Gauge) m_Gauge->Destroy();
}

// Views without a canvas are left out, which is why callers use GetCanvas() unchecked.
std::vector<CPendrixView*> CSketchViews::SketchViews() const {
    std::vector<CPendrixView*> views;
    if (!m_Document) return views;
    for (wxObject* o : m_Document->GetViews())
        if (auto* sketch = dynamic_cast<CPendrixView*>(o); sketch && sketch->GetCanvas())
            views.push_back(sketch);
    return views;
}

CPendrixView* CSketchViews::FirstView() const {
    const std::vector<CPendrixView*> views = SketchViews();
    return views.empty() ? nullptr : views.front();
}

bool CSketchViews::HasActiveView() const {
    return FirstView() != nullptr;
}

int CSketchViews::GetViewMode() const {
    CPendrixView* v = FirstView();
    return v ? v->m_ViewMode : ViewSketch;
}

// Only stores the mode; a repaint has to be asked for separately.
void CSketchViews::SetViewMode(int mode) {
    for (CPendrixView* v : SketchViews())
        v->m_ViewMode = mode;
}

bool CSketchViews::ActivateSketchView() {
    CPendrixView* v = FirstView();
    if (!v) return false;
    v->Activate(true);
    return true;
}

CRect CSketchViews::GetVisibleLogicalRect() const {
    CPendrixView* v = FirstView();
    if (!v) return {};
    const wxSize client = v->GetCanvas()->GetClientSize();
    CRect r = v->GetClientMapping().DPtoLP(CRect(0, 0, client.x, client.y));
    // Where the logical y axis runs upwards, the converted top and bottom come out swapped.
    r.NormalizeRect();
    return r;
}

void CSketchViews::InvalidateLogicalRect(const CRect& logical, int deviceInflate, bool erase) {
    for (CPendrixView* v : SketchViews()) {
        CRect d = v->GetClientMapping().LPtoDP(logical);
        // Must come before inflating: edges in swapped order would move towards each other instead
        // of apart.
        d.NormalizeRect();
        d.InflateRect(deviceInflate, deviceInflate);
        // The extra pixel takes in the right and bottom edges: device edges 10 to 20 inflated by 2
        // become 8 to 22, a width of 14, and 15 pixels cover 8 through 22.
        v->GetCanvas()->RefreshRect(wxRect(d.left, d.top, d.Width() + 1, d.Height() + 1), erase);
    }
}

void CSketchViews::InvalidateAll(bool erase) {
    for (CPendrixView* v : SketchViews())
        v->GetCanvas()->Refresh(erase);
}

void CSketchViews::UpdateNow() {
    for (CPendrixView* v : SketchViews())
        v->GetCanvas()->Update();
}

bool CSketchViews::CreateProgressBar(int range, int step) {
    wxFrame* frame = MainFrame();
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    // Leaves an earlier gauge and its step as they are.
    if (!bar) return false;
    if (m_Gauge) m_Gauge->Destroy();
    // The gauge covers this pane, so its text is cleared first.
    bar->SetStatusText("", 0);
    wxRect pane;
    bar->GetFieldRect(0, pane);
    const wxSize size = bar->GetClientSize();
    // The bar deletes the gauge as its child. In a bar 24 pixels high it starts at y 8 and, being
    // 12 high, leaves 4 below it. A range of 0 or less becomes 1.
    auto* gauge =
        new wxGauge(bar, ID_STATUS_PROGRESSBAR, range > 0 ? range : 1, wxPoint(pane.x + 5, size.y - 16),
                    wxSize(250, 12), wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_Gauge = gauge;
    m_ProgressStep = step;
    return true;
}

void CSketchViews::StepProgressBar() {
    if (!m_Gauge) return;
    // Stops at the end of the range: with range 25 and step 10 the values are 10, 20, 25, 25.
    m_Gauge->SetValue(std::min(m_Gauge->GetValue() + m_ProgressStep, m_Gauge->GetRange()));
    // The bar repaints, and no input is handled while the work goes on.
    if (wxTheApp) wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_UI);
}

void CSketchViews::DestroyProgressBar() {
    if (m_Gauge) m_Gauge->Destroy();
    m_Gauge = nullptr;
}

void CSketchViews::SetStatusText(const std::string& text) {
    if (wxFrame* frame = MainFrame(); frame && frame->GetStatusBar())
        frame->GetStatusBar()->SetStatusText(wxString::FromUTF8(text), 0);
}

// Without a view, mapping keeps what the caller put in it.
bool CSketchViews::GetSketchMapping(Mapping& mapping) const {
    CPendrixView* v = FirstView();
    if (!v) return false;
    mapping = v->GetMapping();
    return true;
}

void CSketchViews::SetBackgroundFlag(bool show) {
    for (CPendrixView* v : SketchViews())
        v->GetPainter().m_ImageLoaded = show ? 1 : 0;
}

bool CSketchViews::AskDumpFilePath(bool save, const std::string& initialName, std::string& path) {
    return Choose(save, initialName, path);
}

bool CSketchViews::IsShiftDown() const {
    return wxGetKeyState(WXK_SHIFT);
}

// ---- relation sheet and object dialogs ----

bool CSketchViews::RunRelationSheet(CRelationSheetModel& sheet) {
    CPendrixView* v = FirstView();
    // The cast gives both branches a common type, as canvas and frame pointers do not convert to
    // each other.
    wxWindow* parent = v ? static_cast<wxWindow*>(v->GetCanvas()) : MainFrame();
    CRelationSheet dialog("Relations", parent, 0, sheet);
    return dialog.ShowModal() == wxID_OK;
}

bool CSketchViews::RunDialog(DocumentDialog which, CSObject* object) {
    auto* doc = dynamic_cast<CPendrixWxDoc*>(m_Document);
    // Stays null when the document is of another class; the description dialog is then given no
    // model.
    CPendrixDoc* model = doc ? &doc->GetModel() : nullptr;
    switch (which) {
    case DocumentDialog::ObjectDescription: {
        CObjectDescriptionDlg dialog(nullptr, object, model);
        // Opens the annotation dialog on top of the description dialog, which is still running;
        // its answer is dropped.
        dialog.m_Annotate = [this](CSObject* o) { RunDialog(DocumentDialog::ObjectAnnotation, o); };
        return dialog.ShowModal() == wxID_OK;
    }
    case DocumentDialog::ObjectAnnotation: {
        // A null object counts as not being a sketch and gets the object title.
        const bool sketch = object && (object->m_Flags & SketchLevelFlag);
        CObjectAnnotationDlg dialog(MainFrame(), object, sketch ? "Sketch Annotation" : "Object Annotation");
        return dialog.ShowModal() == wxID_OK;
    }
    default:
        return false;
    }
}

// ---- the query ----

bool CSketchViews::IsProgressBarShown() const {
    return m_Gauge != nullptr;
}

void CSketchViews::SetProgressRange(int range) {
    // Step and position are kept, so from 0 a range of 200 with step 10 takes 20 steps.
    if (m_Gauge) m_Gauge->SetRange(range > 0 ? range : 1);
}

int CSketchViews::GetProgressRange() const {
    return m_Gauge ? m_Gauge->GetRange() : 0;
}

int CSketchViews::GetProgressPosition() const {
    return m_Gauge ? m_Gauge->GetValue() : 0;
}

// ---- the result browser ----

bool CSketchViews::ShowQueryResult(CPendrixDoc& doc, const QueryRun& run) {
    CResultDlg dialog(nullptr, &doc, run);
    dialog.ShowModal();
    // The modal result is ignored: how the user closed the browser does not matter, only whether
    // it opened.
    return dialog.Browser().IsOpened();
}
