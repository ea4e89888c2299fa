/*
 * Shows an object's description in a form with a preview, with a model between the object and the
 * controls. Load fills the model, ShowValues copies it to the controls, ReadValues takes the typed
 * weight and direction back, and Store is called only from OnOK after the checks. Handlers change
 * the model first and then refresh the controls or the preview from it. The layout is in dialog
 * units, while drawing and mouse handling use the dialog's pixels, so points on the preview panel
 * are shifted by its position.
 */
#include "dialogs/ObjectDescriptionDlg.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/statbox.h>

#include "dialogs/DialogLayout.h"
#include "document/PendrixDoc.h"
#include "geometry/Stroke.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "views/WxCanvas.h"

using namespace DialogLayout;

namespace {

// These index the relevance rows, and the arrays in the constructor and in ShowValues must keep
// the same order. Area comes before length here, although the length row stands above it on
// screen.
enum : int { RelInterpretation, RelAnnotation, RelLocation, RelShape, RelArea, RelLength, RelDirection };

// The text sits 2 units below the row's y to line up with the text inside the edit: a row at 28
// has its label at 30.
wxStaticText* Label(wxWindow* w, const wxString& text, int x, int y) {
    return new wxStaticText(w, wxID_ANY, text, Pos(w, x, y + 2));
}

wxTextCtrl* Edit(wxWindow* w, int x, int y, int width, long style = 0) {
    return new wxTextCtrl(w, wxID_ANY, "", Pos(w, x, y), Size(w, width, 12), style);
}

wxTextCtrl* ReadOnly(wxWindow* w, int x, int y, int width) {
    return Edit(w, x, y, width, wxTE_READONLY | wxTE_RIGHT);
}

Pen MakePen(Canvas& dc, int width, Color color) {
    Pen pen;
    dc.CreatePen(PenStyle::Solid, width, color, pen);
    return pen;
}

} // namespace

CObjectDescriptionDlg::CObjectDescriptionDlg(wxWindow* parent, CSObject* object, CPendrixDoc* doc)
    : wxDialog(parent, wxID_ANY, "Object Description"), m_pDocument(doc) {
    Label(this, "Relevance:", 222, 4);
    // The relevance column: an edit and a spin per row, the spins disabled.
    const std::array<int, 7> relevanceY{28, 44, 60, 92, 124, 108, 140};
    for (int i = 0; i < 7; ++i) {
        m_Relevance[i] = ReadOnly(this, 222, relevanceY[i], 22);
        // The spin takes its top and height from the edit's real pixels, so the two stay level
        // after the conversion from dialog units.
        const wxRect edit = m_Relevance[i]->GetRect();
        m_Spins[i] = new CUpDownArrows(this, wxID_ANY, wxPoint(Pos(this, 245, 0).x, edit.y),
                                       wxSize(Size(this, 9, 12).x, edit.height));
        m_Spins[i]->SetRange(0, 100);
        m_Spins[i]->Disable();
        Label(this, "%", 256, relevanceY[i]);
    }
    m_Relevance[RelInterpretation]->Disable();

    Label(this, "Object Type:", 7, 14);
    m_Type = new wxStaticText(this, wxID_ANY, "", Pos(this, 70, 16), Size(this, 120, 9));
    Label(this, "Interpretation:", 7, 28);
    m_Interpretation = Edit(this, 70, 28, 148);
    m_Interpretation->Disable();
    Label(this, "Annotation:", 7, 44);
    m_Annotations =
        new wxComboBox(this, wxID_ANY, "", Pos(this, 70, 44), Size(this, 110, 12), 0, nullptr, wxCB_READONLY);
    m_Annotations->Disable();
    m_ChangeAnnotation = new wxButton(this, wxID_ANY, "Change", Pos(this, 183, 43), Size(this, 35, 14));
    Label(this, "Location:", 7, 60);
    m_Location1 = Edit(this, 70, 60, 54);
    m_Location2 = Edit(this, 126, 60, 54);
    m_Location1->Disable();
    m_Location2->Disable();
    m_ChangeLocation = new wxButton(this, wxID_ANY, "Change", Pos(this, 183, 59), Size(this, 35, 14));
    m_Location = Edit(this, 70, 76, 148);
    m_Location->Disable();
    Label(this, "Shape:", 7, 92);
    m_Shape = new wxChoice(this, wxID_ANY, Pos(this, 70, 91), Size(this, 110, 14));

    m_LengthLabel = Label(this, "Length:", 7, 108);
    m_Length = ReadOnly(this, 70, 108, 30);
    Label(this, "cm", 102, 108);
    m_LengthPercent = ReadOnly(this, 118, 108, 24);
    Label(this, "% of Av.", 144, 108);
    m_LengthRank = ReadOnly(this, 174, 108, 20);
    Label(this, "Rank", 196, 108);
    m_AreaLabel = Label(this, "Area:", 7, 124);
    m_Area = ReadOnly(this, 70, 124, 30);
    Label(this, wxString::FromUTF8("cm²"), 102, 124);
    m_AreaPercent = ReadOnly(this, 118, 124, 24);
    Label(this, "% of Av.", 144, 124);
    m_AreaRank = ReadOnly(this, 174, 124, 20);
    Label(this, "Rank", 196, 124);
    Label(this, "Orientation:", 7, 140);
    m_Orientation = ReadOnly(this, 70, 140, 30);
    Label(this, wxString::FromUTF8("°"), 102, 140);
    m_DirectionCheck = new wxCheckBox(this, wxID_ANY, "", Pos(this, 112, 142), Size(this, 10, 10));
    Label(this, "Direction:", 124, 140);
    m_Direction = Edit(this, 160, 140, 34, wxTE_RIGHT);
    Label(this, wxString::FromUTF8("°"), 196, 140);

    Label(this, "Number of Neighbors:", 7, 168);
    m_Neighbours = Edit(this, 90, 168, 30, wxTE_READONLY | wxTE_CENTRE);
    Label(this, "Sequence Number:", 7, 184);
    m_Sequence = Edit(this, 90, 184, 30, wxTE_READONLY | wxTE_CENTRE);
    Label(this, "Object ID:", 7, 200);
    m_ObjectID = Edit(this, 90, 200, 30, wxTE_READONLY | wxTE_CENTRE);
    Label(this, "Overall Weight:", 7, 220);
    m_Weight = Edit(this, 70, 220, 24, wxTE_RIGHT);
    Label(this, "%", 96, 220);
    m_WeightSlider = new wxSlider(this, wxID_ANY, 100, 0, 100, Pos(this, 5, 236), Size(this, 120, 14));

    // The panel covers just the rectangle that FramePixels returns, which lets drawing and hit
    // tests share one set of coordinates.
    const CRect frame = ToPixels(this, DescriptionPreviewFrame);
    m_Preview = new wxPanel(this, wxID_ANY, wxPoint(frame.left, frame.top),
                            wxSize(frame.Width(), frame.Height()), wxFULL_REPAINT_ON_RESIZE);
    new wxButton(this, wxID_OK, "OK", Pos(this, 7, 272), Size(this, 50, 14));
    new wxButton(this, wxID_CANCEL, "Cancel", Pos(this, 62, 272), Size(this, 50, 14));
    SetClientSize(Size(this, 268, 292));

    // Steps of the dialog's opening: the values from the object.
    if (!m_Model.Load(object, doc)) ShowMessage("Error: There is no object selected!");
    ShowValues();

    // The button does nothing without an object, a document and a callback. The callback may
    // change the object's annotations, so the model reads them again before the list is filled.
    m_ChangeAnnotation->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!m_Model.GetObject() || !m_pDocument || !m_Annotate) return;
        m_Annotate(m_Model.GetObject());
        m_Model.RefreshAnnotations();
        ShowValues();
    });
    m_ChangeLocation->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_BrowseLocation) m_BrowseLocation();
    });
    m_Shape->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // The typed weight and direction go into the model first, because ShowValues would
        // otherwise overwrite them with the old numbers.
        ReadValues();
        m_Model.SelectShape(m_Shape->GetSelection());
        ShowValues();
    });
    m_WeightSlider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
        // The slider does not touch the edit itself; ShowValues carries the new weight there from
        // the model.
        m_Model.m_Values.weight = m_WeightSlider->GetValue();
        ShowValues();
    });
    m_Weight->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        int weight = 0;
        // Text that is no integer leaves the model as it was, and ShowValues then puts the last
        // good weight back. The event is skipped because the native control needs to see the focus
        // change.
        if (Parse(m_Weight->GetValue(), weight)) m_Model.m_Values.weight = weight;
        ShowValues();
        event.Skip();
    });
    m_DirectionCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_Model.SetDirectionChecked(m_DirectionCheck->GetValue());
        // The edit follows the model's flag. ReadValues later looks at whether the edit is enabled
        // to decide if the direction is read.
        m_Direction->Enable(m_Model.IsDirectionChecked());
        m_Preview->Refresh(true);
        m_Preview->Update();
    });
    m_Direction->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        double direction = 0.0;
        // Unreadable text leaves the needle where it was. Unlike the weight, the field is not
        // refilled here, so the text stays for the user to correct.
        if (Parse(m_Direction->GetValue(), direction)) m_Model.m_Values.direction = direction;
        m_Preview->Refresh(true);
        event.Skip();
    });
    m_Preview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(m_Preview);
        DrawPreview(dc);
    });
    // Mouse positions are relative to the panel, but the frame is in dialog pixels. With the panel
    // at (300, 200), a click at (10, 15) becomes (310, 215).
    auto dialogPoint = [this](const wxMouseEvent& event) {
        return event.GetPosition() + m_Preview->GetPosition();
    };
    m_Preview->Bind(wxEVT_LEFT_DOWN, [this, dialogPoint](wxMouseEvent& event) {
        MouseDown(dialogPoint(event));
        event.Skip();
    });
    m_Preview->Bind(wxEVT_MOTION, [this, dialogPoint](wxMouseEvent& event) {
        MouseMove(dialogPoint(event), event.LeftIsDown());
        event.Skip();
    });
    m_Preview->Bind(wxEVT_LEFT_DCLICK, [this, dialogPoint](wxMouseEvent& event) {
        DoubleClick(dialogPoint(event));
        event.Skip();
    });
    Bind(wxEVT_BUTTON, &CObjectDescriptionDlg::OnOK, this, wxID_OK);
}

CRect CObjectDescriptionDlg::FramePixels() {
    return ToPixels(this, DescriptionPreviewFrame);
}

// Copies one way, from the model to the controls, and overwrites anything typed that was not read
// before. ChangeValue sends no text events, so filling the fields does not start further handlers.
void CObjectDescriptionDlg::ShowValues() {
    const ObjectDescriptionValues& v = m_Model.m_Values;
    m_Type->SetLabel(Text(v.type));
    m_Interpretation->ChangeValue(Text(v.interpretation));
    m_Annotations->Clear();
    for (const std::string& line : m_Model.GetAnnotations())
        m_Annotations->Append(Text(line));
    // A read-only combo box shows only its selected entry, so the first line is selected to make
    // the annotations visible.
    if (!m_Model.GetAnnotations().empty()) m_Annotations->SetSelection(0);
    m_Location1->ChangeValue(Text(v.location1));
    m_Location2->ChangeValue(Text(v.location2));
    m_Location->ChangeValue(Text(v.location));
    m_Shape->Clear();
    for (const std::string& entry : m_Model.GetShapeEntries())
        m_Shape->Append(Text(entry));
    m_Shape->SetSelection(m_Model.GetShapeIndex());

    // The order must match the Rel values, since the same index picks the number, the edit and the
    // spin.
    const std::array<int, 7> relevances{v.interpretationRelevance, v.annotationRelevance, v.locationRelevance,
                                        v.shapeRelevance,          v.areaRelevance,       v.lengthRelevance,
                                        v.directionRelevance};
    for (int i = 0; i < 7; ++i) {
        m_Relevance[i]->ChangeValue(Number(relevances[i]));
        // The edit shows the number as it is, while the spin is held to its range: 120 appears as
        // 120 beside a spin at 100.
        m_Spins[i]->SetValue(std::clamp(relevances[i], 0, 100));
    }
    m_Length->ChangeValue(Number(v.length));
    m_LengthPercent->ChangeValue(Number(v.lengthPercent));
    m_LengthRank->ChangeValue(Number(v.lengthRank));
    m_Area->ChangeValue(Number(v.area));
    m_AreaPercent->ChangeValue(Number(v.areaPercent));
    m_AreaRank->ChangeValue(Number(v.areaRank));
    m_Orientation->ChangeValue(Number(v.orientation));
    m_Direction->ChangeValue(Number(v.direction));
    m_Neighbours->ChangeValue(Number(v.neighbours));
    m_Sequence->ChangeValue(Number(v.sequence));
    m_ObjectID->ChangeValue(Number(v.objectID));
    m_Weight->ChangeValue(Number(v.weight));
    m_WeightSlider->SetValue(v.weight);

    // What the object's kind has no use for.
    const bool object = m_Model.GetObject() != nullptr;
    for (wxWindow* w :
         {static_cast<wxWindow*>(m_LengthLabel), static_cast<wxWindow*>(m_Length),
          static_cast<wxWindow*>(m_LengthPercent), static_cast<wxWindow*>(m_Relevance[RelLength])})
        w->Enable(!object || m_Model.HasLength());
    for (wxWindow* w : {static_cast<wxWindow*>(m_AreaLabel), static_cast<wxWindow*>(m_Area),
                        static_cast<wxWindow*>(m_AreaPercent), static_cast<wxWindow*>(m_Relevance[RelArea])})
        w->Enable(!object || m_Model.HasArea());
    const bool direction = !object || m_Model.HasDirection();
    m_DirectionCheck->Enable(direction);
    m_Orientation->Enable(direction);
    m_Relevance[RelDirection]->Enable(direction);
    m_DirectionCheck->SetValue(m_Model.IsDirectionChecked());
    m_Direction->Enable(m_Model.IsDirectionChecked());
}

// Takes the weight and the direction from the fields. The weight is in the model before the
// direction is tested, so a refused direction does not undo it. On failure the field at fault gets
// the focus.
bool CObjectDescriptionDlg::ReadValues() {
    int weight = 0;
    if (!Parse(m_Weight->GetValue(), weight)) {
        ShowMessage("Please enter an integer.");
        m_Weight->SetFocus();
        return false;
    }
    m_Model.m_Values.weight = weight;
    double direction = 0.0;
    // A disabled field is not parsed, and the model keeps the direction it has.
    if (m_Direction->IsEnabled()) {
        if (!Parse(m_Direction->GetValue(), direction)) {
            ShowMessage("Please enter a number.");
            m_Direction->SetFocus();
            return false;
        }
        m_Model.m_Values.direction = direction;
    }
    return true;
}

bool CObjectDescriptionDlg::TransferDataFromWindow() {
    // Parsing comes first because the model's check works on the values just read. An empty string
    // from it means that nothing was refused.
    if (!ReadValues()) return false;
    const std::string failure = m_Model.Validate();
    if (!failure.empty()) {
        ShowMessage(failure);
        return false;
    }
    return true;
}

void CObjectDescriptionDlg::OnOK(wxCommandEvent&) {
    // Without an object nothing is written and the dialog stays open.
    if (!m_Model.GetObject() || !Validate() || !TransferDataFromWindow()) return;
    m_Model.Store();
    EndModal(wxID_OK);
}

void CObjectDescriptionDlg::DrawPreview(wxDC& dc) {
    // The panel covers the frame; draw in the dialog's pixels.
    Mapping mapping = PixelMapping();
    const wxPoint at = m_Preview->GetPosition();
    // The negative origin brings dialog pixels onto the panel: with the panel at (300, 200),
    // dialog pixel (310, 215) is drawn at panel pixel (10, 15).
    mapping.viewportOrg = CPoint(-at.x, -at.y);
    CWxCanvas canvas(dc, mapping);
    canvas.SelectPen(MakePen(canvas, 0, 0));
    Brush white;
    canvas.CreateBrush(BrushStyle::Solid, 0xFFFFFF, white);
    canvas.SelectBrush(white);
    const CRect frame = FramePixels();
    canvas.Rectangle(CRect(frame.left, frame.top, frame.right, frame.bottom));
    CSObject* object = m_Model.GetObject();
    // Without an object or a valid fit the preview is just the white frame, and no point is
    // mapped.
    if (!object || !m_Model.GetPreviewFit().valid) return;
    // A point goes through two steps: the model's fit takes it from the object's coordinates to
    // dialog units, and ToPixels takes it on to pixels.
    auto map = [this](int x, int y) { return ToPixels(this, m_Model.MapToPreview(CPoint(x, y))); };
    auto polyline = [&](const PPointList& points) {
        std::vector<CPoint> mapped;
        for (const PPoint& p : points)
            mapped.push_back(map(p.X, p.Y));
        canvas.Polyline(mapped);
    };
    if (m_Model.m_StrokeView) {
        canvas.SelectPen(MakePen(canvas, 3, MakeRGB(105, 135, 242)));
        // A stroke with fewer than two points has no line to draw.
        for (const StrokePtr& stroke : object->m_StrokeList)
            if (stroke->m_PointList.size() > 1) polyline(stroke->m_PointList);
    } else {
        canvas.SelectPen(MakePen(canvas, 2, MakeRGB(216, 19, 130)));
        // A region shows only its first outline, a line object every kernel. Objects of other
        // types show just the boxes drawn below.
        if (object->m_Type == ObjRegion && !object->m_Regions.empty())
            polyline(object->m_Regions.front().m_PointList);
        else if (object->m_Type == ObjLine)
            for (const CSLine& kernel : object->m_Kernels)
                polyline(kernel.m_PointList);
        canvas.SelectPen(MakePen(canvas, 0, MakeRGB(200, 183, 0)));
        for (const TMBRRecord& t : object->m_TMBRList) {
            // Midpoints 0 and 1 are joined, then 2 and 3, which gives the two lines across the
            // box.
            canvas.MoveTo(map(t.Midpoints[0].x, t.Midpoints[0].y));
            canvas.LineTo(map(t.Midpoints[1].x, t.Midpoints[1].y));
            canvas.MoveTo(map(t.Midpoints[2].x, t.Midpoints[2].y));
            canvas.LineTo(map(t.Midpoints[3].x, t.Midpoints[3].y));
            std::vector<CPoint> outline;
            // Five points close the outline: the indices are 0, 1, 2, 3 and 0 again.
            for (int i = 0; i <= 4; ++i)
                outline.push_back(map(t.Corners[i % 4].x, t.Corners[i % 4].y));
            canvas.Polyline(outline);
        }
    }
    // The needle is drawn last so that it lies over the object, from the centre of the frame to
    // the end point for the model's direction.
    if (m_DirectionCheck->GetValue()) {
        canvas.SelectPen(MakePen(canvas, 0, 0));
        canvas.MoveTo(ToPixels(this, DescriptionPreviewFrame.CenterPoint()));
        canvas.LineTo(ToPixels(this, GetNeedleEnd(DescriptionPreviewFrame, m_Model.m_Values.direction)));
    }
}

// Marks the area of the needle for the direction the model holds now, so a change of direction
// needs one call before it and one after.
void CObjectDescriptionDlg::InvalidateNeedle() {
    CRect r(ToPixels(this, DescriptionPreviewFrame.CenterPoint()),
            ToPixels(this, GetNeedleEnd(DescriptionPreviewFrame, m_Model.m_Values.direction)));
    // The needle can point left or up, which swaps the corners. From a centre at (100, 100) to an
    // end at (60, 130), the rectangle becomes 60 to 100 by 100 to 130. Widened by 2 for the pen,
    // it spans 58 to 102 by 98 to 132, and the refresh is 45 by 35 pixels.
    r.NormalizeRect();
    r.InflateRect(2, 2);
    const wxPoint at = m_Preview->GetPosition();
    m_Preview->RefreshRect(wxRect(r.left - at.x, r.top - at.y, r.Width() + 1, r.Height() + 1), true);
}

void CObjectDescriptionDlg::MouseDown(const wxPoint& point) {
    m_LastMouse = CPoint(point.x, point.y);
}

void CObjectDescriptionDlg::MouseMove(const wxPoint& point, bool leftDown) {
    const CPoint p(point.x, point.y);
    if (leftDown && m_Model.m_DirectionFlag && FramePixels().PtInRect(p)) {
        // The old needle must be marked before DragNeedle changes the direction, or its line would
        // stay on the panel. When the drag is taken, the new area is marked as well, and the
        // Update below paints both at once.
        InvalidateNeedle();
        if (m_Model.DragNeedle(FramePixels(), p)) {
            InvalidateNeedle();
            // Only the direction field is rewritten during a drag, without a full ShowValues, so a
            // weight being typed is not lost.
            m_Direction->ChangeValue(Number(m_Model.m_Values.direction));
        }
        m_Preview->Update();
    }
    m_LastMouse = p;
}

void CObjectDescriptionDlg::DoubleClick(const wxPoint& point) {
    if (!FramePixels().PtInRect(CPoint(point.x, point.y))) return;
    // Switches the preview between the raw strokes and the recognised shapes with their boxes. The
    // whole panel is refreshed, since the two views share no lines that could be kept.
    m_Model.m_StrokeView = !m_Model.m_StrokeView;
    m_Preview->Refresh(true);
    m_Preview->Update();
}
