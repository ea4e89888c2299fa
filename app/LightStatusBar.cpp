#include "app/LightStatusBar.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/log.h>

#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "document/PendrixApp.h"

namespace {

const wxColour Background(190, 190, 190);
const wxColour MarkPen(91, 114, 119);
const wxColour MarkFill(147, 184, 191);
constexpr int LightSize = 14;
constexpr int LightSpacing = 16;
constexpr int LightPane = 2;
constexpr int LightPaneWidth = 60;

// Arial, 16 pixels high, normal weight; the system's metric-compatible face
// stands in where Arial is not installed.
wxFont BarFont() {
    return wxFont(wxFontInfo(wxSize(0, 16)).Family(wxFONTFAMILY_ROMAN).FaceName("Arial"));
}

// A text with the background colour behind it.
void DrawText(wxDC& dc, const wxString& text, int x, int y, const wxColour& colour) {
    dc.SetTextForeground(colour);
    dc.DrawText(text, x, y);
}

} // namespace

const std::array<const char*, 5> CLightStatusBar::LightFiles = {"GreyLt.bmp", "RedLt.bmp", "YellowLt.bmp",
                                                                "GreenLt.bmp", "BlueLt.bmp"};

CLightStatusBar::CLightStatusBar(wxWindow* parent)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE & ~wxSTB_SHOW_TIPS), m_Font(BarFont()) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(m_Font);
    // The prompt pane, the message line as wide as its placeholder, and the
    // light pane without borders, as they are between the commands that
    // show a progress bar: a message shows from the start, not only once a
    // first progress bar has set the prompt pane's width.
    m_MessageWidth = GetTextExtent("Message Line").x + 10;
    SetFieldsCount(3);
    SetPromptPaneWidth(IdlePromptWidth);
    SetStatusText("  ", LightPane);
    // Room for the lights and the attachment mark above the bottom edge.
    SetMinHeight(22);
    LoadLightBitmaps(GetPendrixApp().m_BitmapPath);
}

void CLightStatusBar::LoadLightBitmaps(const std::string& folder) {
    // A missing bitmap is not reported: its light stays undrawn.
    wxLogNull quiet;
    for (size_t k = 0; k < LightFiles.size(); ++k) {
        wxImage image;
        if (image.LoadFile(wxString::FromUTF8(folder + LightFiles[k]), wxBITMAP_TYPE_ANY) && image.IsOk())
            m_LightBitmaps[k] = wxBitmap(image.Scale(LightSize, LightSize, wxIMAGE_QUALITY_NORMAL));
        else
            m_LightBitmaps[k] = wxBitmap();
    }
    Refresh(false);
}

bool CLightStatusBar::HasLightBitmap(int state) const {
    return state >= 1 && state <= 5 && m_LightBitmaps[state - 1].IsOk();
}

void CLightStatusBar::SetLights(int objects, int relations, int database) {
    m_Lights = {objects, relations, database};
}

void CLightStatusBar::SetMessageText(const wxString& text, bool drawNow) {
    if (text == m_WantedMessage) return;
    m_WantedMessage = text;
    // Long operations write it between their steps, while no paint is
    // handled unless they ask for one.
    wxRect pane;
    GetFieldRect(1, pane);
    pane.SetRight(GetClientSize().x - RightMargin);
    RefreshRect(pane, false);
    if (drawNow) Update();
}

void CLightStatusBar::DoUpdateStatusText(int number) {
    wxRect pane;
    if (GetFieldRect(number, pane)) RefreshRect(pane, true);
}

void CLightStatusBar::Redraw() {
    Refresh(true);
    Update();
}

void CLightStatusBar::SetPromptPaneWidth(int width) {
    m_PromptWidth = width;
    const int widths[3] = {width, m_MessageWidth, LightPaneWidth};
    const int styles[3] = {wxSB_FLAT, wxSB_NORMAL, wxSB_FLAT};
    SetStatusWidths(3, widths);
    SetStatusStyles(3, styles);
    Refresh(true);
}

wxRect CLightStatusBar::LightRect(int light) const {
    const wxSize size = GetClientSize();
    return wxRect(size.x - RightMargin + LightSpacing * light, size.y - 17, LightSize, LightSize);
}

wxRect CLightStatusBar::AttachmentMarkRect() const {
    const wxSize size = GetClientSize();
    const int x1 = size.x - RightMargin - 22;
    const int x2 = size.x - RightMargin - 7;
    return wxRect(wxPoint(x1, size.y - 16), wxPoint(x2 - 1, size.y - 5));
}

void CLightStatusBar::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(Background));
    dc.Clear();
    dc.SetFont(m_Font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetTextBackground(Background);
    DrawDatabaseName(dc);
    DrawPromptText(dc);
    DrawMessageLine(dc);
    DrawLights(dc);
    DrawAttachmentMark(dc);
}

void CLightStatusBar::OnSize(wxSizeEvent& event) {
    // The lights and the database name sit at the right end.
    Refresh(true);
    event.Skip();
}

void CLightStatusBar::DrawPromptText(wxDC& dc) {
    wxRect pane;
    GetFieldRect(0, pane);
    m_ShownPrompt = GetStatusText(0);
    DrawText(dc, m_ShownPrompt, pane.x + 2, pane.y, *wxBLACK);
}

void CLightStatusBar::DrawMessageLine(wxDC& dc) {
    wxRect pane;
    GetFieldRect(1, pane);
    // A long message ends before the database folder name, which stays
    // readable, and shows by its ellipsis that it goes on.
    const int room = std::max(0, m_DatabaseLeft - 6 - pane.x);
    m_ShownMessage = wxControl::Ellipsize(m_WantedMessage, dc, wxELLIPSIZE_END, std::max(0, room - 2));
    const wxDCClipper clip(dc, wxRect(pane.x, 0, room, GetClientSize().y));
    DrawText(dc, m_ShownMessage, pane.x + 2, pane.y, *wxBLACK);
}

wxString CLightStatusBar::DatabaseNameToShow() const {
    PendrixWxApp& app = wxGetApp();
    wxDocManager* docs = app.GetDocManager();
    // The sketch of the active window, which the next command goes to.
    if (auto* active = dynamic_cast<CPendrixWxDoc*>(docs ? docs->GetCurrentDocument() : nullptr);
        active && active->HasModel())
        return wxString::FromUTF8(active->GetModel().m_Query.m_DBFolder);
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParent()))
        if (const CPendrixDoc* current = frame->GetCurrentModel())
            return wxString::FromUTF8(current->m_Query.m_DBFolder);
    const wxDocTemplate* sketches = app.GetSketchTemplate();
    if (!docs || !sketches || app.GetDocumentCount() < 1) return wxString();
    for (wxDocument* doc : docs->GetDocumentsVector()) {
        if (doc->GetDocumentTemplate() != sketches) continue;
        if (auto* sketch = dynamic_cast<CPendrixWxDoc*>(doc); sketch && sketch->HasModel())
            return wxString::FromUTF8(sketch->GetModel().m_Query.m_DBFolder);
        break;
    }
    return wxString();
}

void CLightStatusBar::OnIdle(wxIdleEvent& event) {
    // A database folder chosen in a dialog, or another sketch made current,
    // shows without waiting for something else to repaint the bar.
    if (wxGetApp().GetDocumentCount() >= 1 && DatabaseNameToShow() != m_ShownDatabase) Refresh(true);
    event.Skip();
}

void CLightStatusBar::DrawDatabaseName(wxDC& dc) {
    const wxSize size = GetClientSize();
    m_DatabaseLeft = size.x - RightMargin;
    if (wxGetApp().GetDocumentCount() < 1) return;
    m_ShownDatabase = DatabaseNameToShow();
    // A long folder path keeps its start and its end, and leaves at least
    // half the bar to the messages.
    const wxString drawn =
        wxControl::Ellipsize(m_ShownDatabase, dc, wxELLIPSIZE_MIDDLE, std::max(0, size.x / 2 - RightMargin - 35));
    const int width = dc.GetTextExtent(drawn).x;
    m_DatabaseLeft = size.x - RightMargin - width - 35;
    DrawText(dc, drawn, m_DatabaseLeft, size.y - 18, *wxBLACK);
}

void CLightStatusBar::DrawLights(wxDC& dc) {
    for (int k = 0; k < 3; ++k) {
        const int state = m_Lights[static_cast<size_t>(k)];
        if (!HasLightBitmap(state)) continue;
        const wxRect r = LightRect(k);
        dc.DrawBitmap(m_LightBitmaps[static_cast<size_t>(state - 1)], r.x, r.y, false);
    }
}

void CLightStatusBar::DrawAttachmentMark(wxDC& dc) {
    if (!GetPendrixApp().m_AttachmentFlag) return;
    const wxSize size = GetClientSize();
    const int x1 = size.x - RightMargin - 22;
    const int x2 = size.x - RightMargin - 7;
    const int top = size.y - 16;
    const int bottom = size.y;
    dc.SetPen(wxPen(MarkPen, 1));
    dc.SetBrush(wxBrush(MarkFill));
    dc.DrawRectangle(x1, top, x2 - x1, bottom - 4 - top);
    const wxPoint frame[5] = {{x1, top}, {x2 - 1, top}, {x2 - 1, bottom - 5}, {x1, bottom - 5}, {x1, top}};
    dc.DrawLines(5, frame);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CLightStatusBar, wxStatusBar)
    EVT_PAINT(CLightStatusBar::OnPaint)
    EVT_SIZE(CLightStatusBar::OnSize)
    EVT_IDLE(CLightStatusBar::OnIdle)
wxEND_EVENT_TABLE();
// clang-format on
