/*
 * Builds a property sheet whose pages show one relation between two objects: a summary, its
 * topology, its metric and its direction. All pages share one model by reference: ShowValues
 * copies from it into a page's controls, and edits go straight into it. Because an edit on one
 * page can change what another shows, the sheet calls ShowValues again on each page that gets
 * selected. Positions are given in dialog units and converted to pixels, for the controls as for
 * the painted parts, so that the two line up.
 */
#include "dialogs/RelationSheet.h"

#include <wx/bookctrl.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/statbox.h>
#include <wx/stdpaths.h>

#include "dialogs/DialogLayout.h"
#include "document/PendrixApp.h"
#include "geometry/Stroke.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "views/WxCanvas.h"

using namespace DialogLayout;

namespace {

// Every page is drawn on this size of template (dialog units).
constexpr int PageWidth = 242;
constexpr int PageHeight = 262;

// With a positive width the label keeps its size when the text changes, and style applies. Without
// one it fits its text and style is ignored, which suits captions that stay the same.
wxStaticText* Label(wxWindow* page, const wxString& text, int x, int y, int width = -1, long style = 0) {
    if (width <= 0) return new wxStaticText(page, wxID_ANY, text, Pos(page, x, y));
    return new wxStaticText(page, wxID_ANY, text, Pos(page, x, y), Size(page, width, 9),
                            style | wxST_NO_AUTORESIZE);
}

// A sentence in a label of fixed width: in a smaller font, down to three
// quarters of the dialog's, where the dialog's is too wide for the label,
// so that its end is not cut off.
void ShowSentence(wxStaticText* label, const std::string& sentence) {
    const wxString text = Text(sentence);
    // Starts from the page's font, not the label's, which may still be reduced from an earlier,
    // longer sentence.
    const wxFont normal = label->GetParent()->GetFont();
    const int room = label->GetClientSize().x;
    const double smallest = normal.GetFractionalPointSize() * 0.75;
    wxFont font = normal;
    label->SetFont(font);
    // Goes down by half points while the text is too wide and the next size is not below the
    // limit. At 9 points the limit is 6.75, so 8.5, 8, 7.5 and 7 are tried and 6.5 is not.
    while (label->GetTextExtent(text).x > room && font.GetFractionalPointSize() - 0.5 >= smallest) {
        font.SetFractionalPointSize(font.GetFractionalPointSize() - 0.5);
        label->SetFont(font);
    }
    label->SetLabel(text);
    // A sentence still too wide is given in full as a tooltip; otherwise the tooltip is emptied,
    // so that none remains from an earlier sentence.
    label->SetToolTip(label->GetTextExtent(text).x > room ? text : wxString());
}

// Takes the four edges and turns them into a position and a size. The page owns the box and
// destroys it, so the pointer is not kept.
void Group(wxWindow* page, const wxString& text, int left, int top, int right, int bottom) {
    new wxStaticBox(page, wxID_ANY, text, Pos(page, left, top), Size(page, right - left, bottom - top));
}

wxTextCtrl* Field(wxWindow* page, int x, int y, int width, bool readOnly) {
    return new wxTextCtrl(page, wxID_ANY, "", Pos(page, x, y), Size(page, width, 12),
                          wxTE_RIGHT | (readOnly ? wxTE_READONLY : 0));
}

// Wraps the canvas's output parameter so that a pen can be made and selected in one expression;
// MakeBrush does the same for brushes.
Pen MakePen(Canvas& dc, int width, Color color) {
    Pen pen;
    dc.CreatePen(PenStyle::Solid, width, color, pen);
    return pen;
}

// The default colour is white, so a solid brush made without a colour paints a white ground.
Brush MakeBrush(Canvas& dc, BrushStyle style, Color color = 0xFFFFFF) {
    Brush brush;
    dc.CreateBrush(style, color, brush);
    return brush;
}

// Each point takes two steps: the fit moves it from the object's coordinates into the pane, in
// dialog units, and ToPixels brings it onto the page.
void DrawStrokes(wxWindow* page, Canvas& dc, CSObject* object, const PreviewFit& fit,
                 PreviewRounding rounding) {
    for (const StrokePtr& stroke : object->m_StrokeList) {
        // A line needs two points, so an empty stroke or a single point is left out.
        if (stroke->m_PointList.size() < 2) continue;
        std::vector<CPoint> points;
        points.reserve(stroke->m_PointList.size());
        for (const PPoint& p : stroke->m_PointList)
            points.push_back(ToPixels(page, MapToPreview(fit, CPoint(p.X, p.Y), rounding)));
        dc.Polyline(points);
    }
}

} // namespace

// Shared by the Summary and Direction pages, which differ only in the style. The pane and the two
// legend lines come before the first return, so they appear without any objects too. B is drawn
// after A and lies on top where they cross.
void DrawRelationPreview(wxWindow* page, Canvas& dc, const CRelationSheetModel& model,
                         const RelationPreviewStyle& style) {
    dc.SelectPen(MakePen(dc, 0, 0));
    // With a null brush the page's own background shows through the pane.
    dc.SelectBrush(MakeBrush(dc, style.whiteFill ? BrushStyle::Solid : BrushStyle::Null));
    dc.Rectangle(ToPixels(page, style.pane));
    dc.SelectPen(MakePen(dc, 3, style.colorA));
    dc.MoveTo(ToPixels(page, style.legendA.TopLeft()));
    dc.LineTo(ToPixels(page, style.legendA.BottomRight()));
    dc.SelectPen(MakePen(dc, 3, style.colorB));
    dc.MoveTo(ToPixels(page, style.legendB.TopLeft()));
    dc.LineTo(ToPixels(page, style.legendB.BottomRight()));
    if (!model.m_pObjA) return;
    // Both objects use the same fit, so their sizes and places relative to each other are kept. An
    // invalid fit leaves the pane empty.
    const PreviewFit fit = FitPreview(style.pane, 5, model.GetObjectsRect());
    if (!fit.valid) return;
    dc.SelectPen(MakePen(dc, 0, style.colorA));
    DrawStrokes(page, dc, model.m_pObjA, fit, style.rounding);
    if (model.m_pObjB) {
        dc.SelectPen(MakePen(dc, 0, style.colorB));
        DrawStrokes(page, dc, model.m_pObjB, fit, style.rounding);
    }
}

// ---- Summary ----

namespace {

// In dialog units. Each legend line is level and 10 long, from 60 to 70, and lies 4 below the top
// of its label: 57 for "Object A:" at 53, 69 for "Object B:" at 65. Moving a label means moving
// its line here.
const RelationPreviewStyle SummaryPreview{CRect(100, 43, 195, 108),
                                          MakeRGB(105, 135, 242),
                                          MakeRGB(216, 19, 130),
                                          CRect(60, 57, 70, 57),
                                          CRect(60, 69, 70, 69),
                                          PreviewRounding::Summary,
                                          false};

// As above for the Direction page, where the labels stand at 66 and 78 and the lines at 69 and 81.
const RelationPreviewStyle DirectionPreview{CRect(115, 40, 228, 125),
                                            MakeRGB(21, 104, 184),
                                            MakeRGB(213, 19, 61),
                                            CRect(62, 69, 72, 69),
                                            CRect(62, 81, 72, 81),
                                            PreviewRounding::Direction,
                                            true};

} // namespace

CRelationDlg::CRelationDlg(wxWindow* parent, CRelationSheetModel& model) : CRelationPage(parent, model) {
    SetMinSize(Size(this, PageWidth, PageHeight));
    Group(this, "Type of Relation", 7, 5, 235, 34);
    m_TypeText = Label(this, "", 15, 18, 210);
    Label(this, "Object A:", 20, 53);
    Label(this, "Object B:", 20, 65);
    m_Inverse = new wxButton(this, wxID_ANY, "Inverse", Pos(this, 200, 90), Size(this, 36, 14));
    Label(this, "Overall Relavance:", 12, 116);

    // Each entry also names the member that receives its label, so that one loop can build all
    // three groups.
    struct Box {
        const char* title;
        const char* relevance;
        int top;
        wxStaticText** text;
    };
    const Box boxes[] = {
        {"Topology", "Relevance of Topology:", 132, &m_TopologyText},
        {"Metric", "Relevance of Metric:", 174, &m_MetricText},
        {"Direction", "Relevance of Topology:", 216, &m_DirectionText},
    };
    // Heights by relevance index: 0 is the overall one, 1 to 3 are the boxes in the order above.
    // m_Fields, m_Sliders and the model's m_Relevance use the same index, so the order must match
    // in all of them.
    const int fieldY[] = {114, 158, 200, 242};
    m_Fields[RelevanceOverall] = Field(this, 90, fieldY[0], 24, false);
    // Everything in a box hangs on its top: Metric at 174 ends at 214, with its sentence at 186
    // and its relevance caption at 202, beside the field at 200.
    for (int i = 0; i < 3; ++i) {
        Group(this, boxes[i].title, 7, boxes[i].top, 235, boxes[i].top + 40);
        *boxes[i].text = Label(this, "", 15, boxes[i].top + 12, 215);
        Label(this, boxes[i].relevance, 15, boxes[i].top + 28);
        m_Fields[i + 1] = Field(this, 100, fieldY[i + 1], 24, false);
    }
    for (int i = 0; i < 4; ++i) {
        // The overall field lies further left, so its slider can start earlier. The width of 232 -
        // x makes all sliders end at 232: 114 units from 118, 104 units from 128.
        const int x = i == 0 ? 118 : 128;
        m_Sliders[i] = new wxSlider(this, wxID_ANY, 0, 0, 100, Pos(this, x, fieldY[i] - 2),
                                    Size(this, 232 - x, 14), wxSL_HORIZONTAL);
        m_Sliders[i]->Bind(wxEVT_SLIDER, &CRelationDlg::OnSlider, this);
        // A number is taken when the field loses the focus, not at each key, so a half-typed one
        // does not move the slider.
        m_Fields[i]->Bind(wxEVT_KILL_FOCUS, &CRelationDlg::OnFieldKillFocus, this);
    }
    m_Inverse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInverse(); });
    Bind(wxEVT_PAINT, &CRelationDlg::OnPaint, this);
}

// Writes the texts and fields but leaves the sliders alone, which lets OnSlider call it during a
// drag.
void CRelationDlg::ShowValues() {
    m_TypeText->SetLabel(Text(m_Model.GetTypeText()));
    ShowSentence(m_TopologyText, m_Model.GetTopologyText());
    ShowSentence(m_MetricText, m_Model.GetMetricText());
    ShowSentence(m_DirectionText, m_Model.GetDirectionText());
    for (int i = 0; i < 4; ++i)
        m_Fields[i]->ChangeValue(Number(m_Model.m_Relevance[i]));
}

// Refreshes the sliders as well as the rest. Setting them from code sends no slider event, so
// OnSlider does not run.
void CRelationDlg::SetSliderPositions() {
    for (int i = 0; i < 4; ++i)
        m_Sliders[i]->SetValue(m_Model.m_Relevance[i]);
    ShowValues();
}

// A text that Parse refuses leaves the model's value as it was, and the next ShowValues puts that
// value back into the field.
void CRelationDlg::ReadFields() {
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        if (Parse(m_Fields[i]->GetValue(), value)) m_Model.m_Relevance[i] = value;
    }
}

bool CRelationDlg::TransferDataFromWindow() {
    // The document clamps what a field still holds when OK is pressed in it.
    ReadFields();
    return true;
}

// One handler for all the sliders: it reads each of them, moved or not, and so relies on
// SetSliderPositions having set the others to the model's values.
void CRelationDlg::OnSlider(wxCommandEvent&) {
    for (int i = 0; i < 4; ++i)
        m_Model.m_Relevance[i] = m_Sliders[i]->GetValue();
    ShowValues();
}

// ReadFields first takes the numbers as typed. Only the field that lost the focus then goes
// through SetRelevance, and SetSliderPositions shows what the model holds after it.
void CRelationDlg::OnFieldKillFocus(wxFocusEvent& event) {
    ReadFields();
    for (int i = 0; i < 4; ++i)
        if (event.GetEventObject() == m_Fields[i]) m_Model.SetRelevance(i, m_Model.m_Relevance[i]);
    SetSliderPositions();
    // The control needs the event for its own focus handling, so it is passed on.
    event.Skip();
}

// The labels are controls and change with ShowValues; the preview is painted and needs the
// Refresh.
void CRelationDlg::OnInverse() {
    m_Model.Inverse();
    ShowValues();
    Refresh(true);
}

void CRelationDlg::OnPaint(wxPaintEvent&) {
    // A paint handler has to create a wxPaintDC even when it draws nothing, or the area may stay
    // marked for painting.
    wxPaintDC dc(this);
    CWxCanvas canvas(dc, PixelMapping());
    DrawRelationPreview(this, canvas, m_Model, SummaryPreview);
}

// ---- Topology ----

namespace {
// In dialog units; both the place of the picture and the area in which ClickAt accepts a click.
const CRect DiagramRect(12, 61, 228, 242);
}

CTopologyDlg::CTopologyDlg(wxWindow* parent, CRelationSheetModel& model) : CRelationPage(parent, model) {
    SetMinSize(Size(this, PageWidth, PageHeight));
    Group(this, "Topological Relation:", 7, 5, 235, 50);
    m_RelationText = Label(this, "", 15, 18, 215);
    Label(this, "Current Resistance Level:", 15, 33);
    m_ResistanceText = Label(this, "", 110, 33, 30);
    Group(this, "Conceptual Neighborhood", 7, 52, 235, 250);
    // The pair type selects the picture, with -1 standing for no relation. Without a file name, or
    // when both loads fail, m_Diagram stays unloaded and OnPaint writes a text in its place.
    const std::string file =
        GetConceptDiagramFile(model.GetRelation() ? model.GetRelation()->GetPairType() : -1);
    if (!file.empty()) {
        // Holds back the toolkit's error messages for both attempts, until the end of this block,
        // as a picture missing in the first folder is an expected case.
        wxLogNull quiet;
        // The bitmap folder of the application folder first; the pictures
        // the program ships beside it otherwise.
        if (!m_Diagram.Load(GetPendrixApp().m_BitmapPath + file)) {
            const wxFileName shipped(wxStandardPaths::Get().GetExecutablePath());
            m_Diagram.Load((shipped.GetPath(wxPATH_GET_SEPARATOR) + "resources/Bitmaps/").utf8_string() +
                           file);
        }
    }
    // Taken once at construction: OnPaint goes on marking this code in grey while clicks move the
    // selection.
    m_OwnCode = model.GetRelationCode();
    Bind(wxEVT_PAINT, &CTopologyDlg::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CTopologyDlg::OnLeftUp, this);
}

void CTopologyDlg::ShowValues() {
    ShowSentence(m_RelationText, m_Model.GetTopologyText());
    m_ResistanceText->SetLabel(Text(m_Model.GetResistanceText()));
}

// The marker's place and size depend on the pair type and are given in dialog units. The result
// can be empty, so OnPaint tests it before drawing.
CRect CTopologyDlg::MarkerPixels(int code) {
    const int pairType = m_Model.GetRelation() ? m_Model.GetRelation()->GetPairType() : -1;
    return ToPixels(this, CRect(GetMarkerPosition(pairType, code), GetMarkerSize(pairType)));
}

void CTopologyDlg::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    CWxCanvas canvas(dc, PixelMapping());
    const CRect diagram = ToPixels(this, DiagramRect);
    // A picture that did not load and one that cannot be drawn end the same way, with the text and
    // no markers.
    if (!m_Diagram.IsLoaded() ||
        !m_Diagram.Draw(canvas, diagram.left, diagram.top, diagram.Width(), diagram.Height())) {
        const wxPoint at = Pos(this, 50, 140);
        dc.SetFont(GetFont());
        dc.DrawText("to be implemented - Sorry!", at);
        return;
    }
    // Markers belong to pairs of two regions only; ClickAt makes the same test, so the other pairs
    // show a picture that takes no clicks.
    if (!m_Model.GetRelation() || m_Model.GetRelation()->GetPairType() != PairRegionRegion) return;
    // Without a fill the markers are mere frames and the picture stays visible inside them.
    canvas.SelectBrush(MakeBrush(canvas, BrushStyle::Null));
    const CRect own = MarkerPixels(m_OwnCode);
    if (own.IsRectEmpty()) return;
    canvas.SelectPen(MakePen(canvas, 3, MakeRGB(222, 222, 222)));
    canvas.Rectangle(own);
    // Drawn second, so the blue frame covers the grey one when the selected code is the relation's
    // own.
    const CRect selected = MarkerPixels(m_Model.GetSelectedCode());
    if (selected.IsRectEmpty()) return;
    canvas.SelectPen(MakePen(canvas, 3, MakeRGB(105, 135, 242)));
    canvas.Rectangle(selected);
}

// The point comes in pixels of the page. It is checked against the diagram in pixels and then
// handed to the model in dialog units. Nothing is redrawn unless the model returns true.
void CTopologyDlg::ClickAt(const wxPoint& point) {
    if (!m_Model.GetRelation() || m_Model.GetRelation()->GetPairType() != PairRegionRegion) return;
    if (!ToPixels(this, DiagramRect).PtInRect(CPoint(point.x, point.y))) return;
    if (m_Model.ClickTopology(ToDialogUnits(this, CPoint(point.x, point.y)))) {
        ShowValues();
        Refresh(true);
        // Paints the moved marker at once instead of leaving it to the next paint event.
        Update();
    }
}

void CTopologyDlg::OnLeftUp(wxMouseEvent& event) {
    ClickAt(event.GetPosition());
    event.Skip();
}

// ---- Metric ----

CMetricDlg::CMetricDlg(wxWindow* parent, CRelationSheetModel& model) : CRelationPage(parent, model) {
    SetMinSize(Size(this, PageWidth, PageHeight));
    Group(this, "Metric Relation between Object A and Object B", 5, 3, 237, 250);
    Label(this, "Object A", 112, 15);
    Label(this, "Object B", 155, 15);
    Label(this, "Relevance", 196, 15);
    Group(this, "Overlap", 8, 58, 234, 126);
    Group(this, "Meet/Cover", 8, 128, 234, 152);
    Group(this, "Contains/Inside", 8, 154, 234, 178);
    Group(this, "Disjoint", 8, 180, 234, 232);
    // One height for each row index, placed to fall inside the groups above. Rows of a group are
    // 14 apart, and 26 lie between the last row of one group and the first of the next: 70, 84,
    // 98, 112, then 138.
    const std::array<int, MetricRowCount> rowY{28, 44, 70, 84, 98, 112, 138, 164, 190, 204, 218};
    // Stands between the ratio row's caption and its first field. That caption is therefore 86
    // wide instead of 95: it ends at 98, the prefix runs from 100 to 109, and the field begins at
    // 110.
    m_RatioPrefix = Label(this, "", 100, 46, 9);
    for (int i = 0; i < MetricRowCount; ++i) {
        Row& row = m_Rows[i];
        const int y = rowY[i];
        row.label = Label(this, "", 12, y + 2, i == RowRatio ? 86 : 95);
        row.a = Field(this, 110, y, 40, true);
        // The minimum distance row gets no second field, which is why ShowValues tests row.b
        // before it uses it.
        if (i != RowMinDistance) row.b = Field(this, 153, y, 40, true);
        row.relevance = Field(this, 196, y, 22, true);
        // Beside its edit, as tall as the toolkit made the edit.
        const wxRect edit = row.relevance->GetRect();
        row.spin = new CUpDownArrows(this, wxID_ANY, wxPoint(Pos(this, 219, y).x, edit.y),
                                     wxSize(Size(this, 9, 12).x, edit.height));
        row.spin->SetRange(0, 100);
        // Relevances are only shown on this page: the fields are read-only and the arrows stay
        // disabled.
        row.spin->Disable();
    }
}

void CMetricDlg::ShowValues() {
    // Without a relation the page keeps what it shows, at first its empty labels and fields.
    if (!m_Model.GetRelation()) return;
    const MetricPage page = GetMetricPage(*m_Model.GetRelation());
    m_RatioPrefix->SetLabel(Text(page.ratioPrefix));
    for (int i = 0; i < MetricRowCount; ++i) {
        const MetricRow& values = page.rows[i];
        Row& row = m_Rows[i];
        row.label->SetLabel(Text(i == RowMinDistance ? values.label + " (in cm)" : values.label));
        row.a->ChangeValue(Text(values.aText));
        // A row that is not enabled is greyed but still filled.
        row.a->Enable(values.enabled);
        if (row.b) {
            row.b->ChangeValue(Text(values.bText));
            row.b->Enable(values.enabled);
        }
        row.relevance->ChangeValue(Number(values.relevance));
        row.relevance->Enable(values.enabled);
        row.spin->SetValue(values.relevance);
    }
}

// ---- Direction ----

namespace {
// The first tile lies 4 units inside the frame. Three tiles of 32 from 15 end at 111, again 4
// short of the frame's edge at 115; the heights work out the same way. Change the two rectangles
// together.
const CRect MatrixFrame(11, 137, 115, 241);
const CRect FirstTile(15, 141, 47, 173);
} // namespace

CDirectionDlg::CDirectionDlg(wxWindow* parent, CRelationSheetModel& model) : CRelationPage(parent, model) {
    SetMinSize(Size(this, PageWidth, PageHeight));
    Group(this, "Direction", 7, 5, 235, 34);
    m_DirectionText = Label(this, "", 15, 18, 215);
    Label(this, "Object A:", 22, 66);
    Label(this, "Object B:", 22, 78);
    m_Inverse = new wxButton(this, wxID_ANY, "Inverse", Pos(this, 22, 100), Size(this, 40, 14));
    Label(this, "Direction Martix", 11, 127);
    // The numbers stand in the same rows and columns as the painted tiles, 36 apart across and 16
    // down: row 2, column 1 is at 161, 192.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_Matrix[r][c] = Label(this, "0.00", 125 + 36 * c, 160 + 16 * r, 30, wxALIGN_RIGHT);
    m_Inverse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInverse(); });
    Bind(wxEVT_PAINT, &CDirectionDlg::OnPaint, this);
}

void CDirectionDlg::ShowValues() {
    ShowSentence(m_DirectionText, m_Model.GetDirectionText());
    // Without a relation the cells keep the "0.00" from the constructor.
    if (!m_Model.GetRelation()) return;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_Matrix[r][c]->SetLabel(Text(MatrixText(*m_Model.GetRelation(), r, c)));
}

// Inverts the shared model, so the other pages change too; they catch up when they are selected.
void CDirectionDlg::OnInverse() {
    m_Model.Inverse();
    ShowValues();
    Refresh(true);
    Update();
}

void CDirectionDlg::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    CWxCanvas canvas(dc, PixelMapping());
    DrawRelationPreview(this, canvas, m_Model, DirectionPreview);
    canvas.SelectPen(MakePen(canvas, 3, DirectionPreview.colorA));
    canvas.SelectBrush(MakeBrush(canvas, BrushStyle::Solid));
    canvas.Rectangle(ToPixels(this, MatrixFrame));
    // Only this tile is converted to pixels; the others are placed by multiples of its width.
    // Converting each one by itself could round them to different sizes and leave gaps or
    // overlaps.
    const CRect first = ToPixels(this, FirstTile);
    const int t = first.Width();
    const CSBinRelation* relation = m_Model.GetRelation();
    canvas.SelectPen(MakePen(canvas, 0, MakeRGB(213, 19, 61)));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Without a relation all tiles are white.
            const int grey = relation ? TileGrey(MatrixValue(*relation, r, c)) : 255;
            canvas.SelectBrush(MakeBrush(canvas, BrushStyle::Solid, MakeRGB(grey, grey, grey)));
            const CPoint at(first.left + c * t, first.top + r * t);
            canvas.Rectangle(CRect(at, CSize(t, t)));
        }
    // A smaller square in object A's colour marks the middle tile. The inset is 7 pixels on each
    // side, not dialog units: a tile of 56 pixels gets a square of 42.
    CRect centre(CPoint(first.left + t, first.top + t), CSize(t, t));
    centre.DeflateRect(7, 7);
    canvas.SelectPen(MakePen(canvas, 0, 0));
    canvas.SelectBrush(MakeBrush(canvas, BrushStyle::Solid, DirectionPreview.colorA));
    canvas.Rectangle(centre);
}

// ---- the sheet ----

CRelationSheet::CRelationSheet(const wxString& caption, wxWindow* parent, int startPage,
                               CRelationSheetModel& model) {
    // The book control exists only after Create, and the pages need it as their parent.
    Create(parent, wxID_ANY, caption);
    CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = GetBookCtrl();
    m_pSummary = new CRelationDlg(book, model);
    m_pTopology = new CTopologyDlg(book, model);
    m_pMetric = new CMetricDlg(book, model);
    m_pDirection = new CDirectionDlg(book, model);
    book->AddPage(m_pSummary, "Summary");
    book->AddPage(m_pTopology, "Topology");
    book->AddPage(m_pMetric, "Metric");
    book->AddPage(m_pDirection, "Direction");
    // ShowAllValues leaves the sliders alone, so they get their positions here.
    m_pSummary->SetSliderPositions();
    ShowAllValues();
    LayoutDialog();
    // A number outside the book's pages leaves the first page open. The handler is bound only
    // afterwards, so this selection does not call it; every page already shows its values.
    if (startPage > 0 && startPage < static_cast<int>(book->GetPageCount())) book->SetSelection(startPage);
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CRelationSheet::OnPageChanged, this);
}

void CRelationSheet::ShowAllValues() {
    m_pSummary->ShowValues();
    m_pTopology->ShowValues();
    m_pMetric->ShowValues();
    m_pDirection->ShowValues();
}

bool CRelationSheet::TransferDataFromWindow() {
    // Only the summary page has fields to read back: those of the metric page are read-only, and a
    // click on the topology page goes to the model at once.
    return wxPropertySheetDialog::TransferDataFromWindow() && m_pSummary->TransferDataFromWindow();
}

void CRelationSheet::OnPageChanged(wxBookCtrlEvent& event) {
    // Brings the page up to date with edits made on the others, such as an inversion or a click in
    // the diagram.
    if (auto* page = dynamic_cast<CRelationPage*>(GetBookCtrl()->GetPage(event.GetSelection())))
        page->ShowValues();
    event.Skip();
}
