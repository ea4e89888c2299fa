/*
 * Carries out what the pen, keyboard and mouse ask of the sketch: drawing strokes, typing labels,
 * selecting, linking and dragging. A finished pen stroke is filtered, cleaned, numbered and
 * assigned to an object, and is then either taken as an erase gesture or leads to the assessment
 * of the object the pen has just left. Selection works through the sketch's current object,
 * current stroke and selection lists, with the lasso list as a scratch list that is emptied again.
 * The dragging methods change the current object and end in one common settling step. Objects
 * belong to the sketch, and the editor keeps bare pointers to two of them, so an object that goes
 * away must be reported through ForgetObject.
 */
#include "document/SketchEditor.h"

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/PointList.h"
#include "platform/Messages.h"
#include "recognition/Sketch.h"
#include "recognition/StrokeAnalyser.h"

namespace {

// Appends a character code to UTF-8 text.
void AppendUtf8(std::string& text, int code) {
    // The lead byte tells the sequence length and each following byte carries six bits. The code
    // 0x20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
    // EraseTypedCharacter relies on this layout.
    const auto c = static_cast<unsigned>(code);
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

// Duplicates go first, so the size test counts what is left of the stroke; two points or fewer are
// not simplified. Validity is judged on the reduced stroke, and PenUp drops the stroke when the
// answer is false.
bool PrepareFreehandStroke(CStroke& stroke) {
    stroke.RemoveDuplicatePoints();
    if (stroke.m_PointList.size() > 2) stroke.SimplifyElement(1);
    return stroke.IsValidStroke();
}

CSketchEditor::CSketchEditor(CPendrixDoc& doc) : m_Doc(doc), m_Sketch(doc.Sketch()) {}

// The previous mode starts as ModeSelect, so a PopMode or SwapModes before any PushMode leads to
// selecting. The two object pointers are dropped without freeing anything, since the editor does
// not own them.
void CSketchEditor::Reset() {
    m_DrawingMode = ModeSketch;
    m_PrevDrawingMode = ModeSelect;
    m_TypedText.clear();
    m_ShiftDown = 0;
    m_DeleteWholeSketch = 0;
    m_StrokeDrawn = 0;
    m_BindPending = 0;
    m_pBindTarget = nullptr;
    m_pPickedObject = nullptr;
}

// Compares addresses and never looks into the object. The pending flag falls together with the
// bind target, so no binding stays pending for an object that is gone.
void CSketchEditor::ForgetObject(const CSObject* object) {
    if (!object) return;
    if (m_pPickedObject == object) m_pPickedObject = nullptr;
    if (m_pBindTarget == object) {
        m_pBindTarget = nullptr;
        m_BindPending = 0;
    }
}

// ---- the drawing mode ----

void CSketchEditor::PushMode(int mode) {
    // Pushing the mode already in force must change nothing: otherwise the previous mode would be
    // overwritten by the current one and PopMode could not lead back. From ModeSketch, pushing
    // ModeWrite twice and popping once returns to ModeSketch.
    if (m_DrawingMode == mode) return;
    m_PrevDrawingMode = m_DrawingMode;
    m_DrawingMode = mode;
}

// One level is remembered, not a stack, so the caller says which mode counts as the previous one
// from now on.
void CSketchEditor::PopMode(int previous) {
    m_DrawingMode = m_PrevDrawingMode;
    m_PrevDrawingMode = previous;
}

void CSketchEditor::SwapModes() {
    std::swap(m_DrawingMode, m_PrevDrawingMode);
}

void CSketchEditor::SetBindTarget(CSObject* target, bool pending) {
    m_pBindTarget = target;
    m_BindPending = pending ? 1 : 0;
}

// ---- typing ----

void CSketchEditor::TypeCharacter(int code) {
    AppendUtf8(m_TypedText, code);
}

void CSketchEditor::EraseTypedCharacter() {
    // Bytes are taken from the end until one that is not a continuation byte (10xxxxxx) has gone,
    // which removes one whole character. With 61 E2 82 AC the loop drops AC, 82 and E2 and leaves
    // 61. Empty text is left as it is.
    while (!m_TypedText.empty()) {
        const auto byte = static_cast<unsigned char>(m_TypedText.back());
        m_TypedText.pop_back();
        if ((byte & 0xC0) != 0x80) return;
    }
}

// The text goes to the current object, or to the sketch-level object when there is none. It is
// cleared afterwards, so a second call does not add the same label again.
void CSketchEditor::ApplyTypedText() {
    if (m_TypedText.empty()) return;
    if (m_Sketch.CurrentObject()) {
        m_Sketch.CurrentObject()->AddAnnotation(m_TypedText);
    } else {
        m_Doc.m_SketchLevelObject.AddAnnotation(m_TypedText);
        m_Doc.ShowAnnotation();
    }
    m_TypedText.clear();
    m_Doc.ResetRepresentation();
}

// ---- strokes and new objects ----

StrokePtr CSketchEditor::NewStroke(CPoint start, CPoint end, const CTimeStamp& startTime,
                                   const CTimeStamp& endTime, Color color, int penSize, CSObject* owner) {
    // Tested before a stroke number is taken, so a refused call uses none up.
    if (!owner) {
        ShowMessage("Error in: CPendrixDoc::NewStroke()\nNo owner object given");
        return nullptr;
    }
    auto stroke = std::make_shared<CStroke>(start, end, startTime, endTime, color, penSize,
                                            m_Sketch.TakeStrokeNumber());
    stroke->m_Straight = 0;
    // The stroke gets its back pointer and object number here but is not put into the owner's
    // stroke list; that is left to the caller.
    stroke->m_pObject = owner;
    stroke->m_ObjectNumber = owner->m_ObjectNumber;
    return stroke;
}

int CSketchEditor::TakeStrokeNumber() {
    return m_Sketch.TakeStrokeNumber();
}

CTimeStamp CSketchEditor::StampPoint(double secondsSinceStart) {
    CTimeStamp stamp(secondsSinceStart);
    const double latest = m_Sketch.LatestTime().GetSeconds();
    // Keeps the time stamps from running backwards. If the latest stored time is 120 s and a point
    // comes at 3 s, the start time moves back by 120 s and the stamp becomes 123 s. Seconds later
    // counted from the moved start are already past the stored ones, so the shift is not repeated
    // for them.
    if (latest > stamp.GetSeconds()) {
        // A loaded sketch: new points follow its stored ones.
        GetPendrixApp().m_StartTime -= latest;
        stamp += latest;
    }
    m_Sketch.SetLatestTime(stamp);
    return stamp;
}

// The undo stack is reset at the press, before it is known whether PenUp will accept the stroke.
void CSketchEditor::PenDown(CPoint start) {
    m_Sketch.ExtendSketchExtent(start);
    m_Sketch.ResetUndoStack();
}

void CSketchEditor::PenMoved(CPoint point) {
    m_Sketch.ExtendSketchExtent(point);
}

// The sketch takes over ownership of the object; the returned pointer is for use, not for
// deleting.
CSObject* CSketchEditor::AddNewObject(const StrokePtr& stroke) {
    auto object = m_Sketch.NewCurrentObject();
    object->AddElement(stroke);
    return m_Sketch.AddObject(std::move(object));
}

int CSketchEditor::HandleEraseGesture(CSObject* gesture) {
    IDocumentViews* view = m_Doc.GetActiveView();
    if (!gesture) return 0;
    int flag = 0;
    if (IsEraseGesture(*gesture, flag) != 1) return 0;
    // The victim is looked up while the gesture object still exists, because the search needs it.
    // Likewise each area is reported before its object is deleted, as the rectangle is read from
    // the object. A gesture that meets nothing still removes itself and counts as handled.
    CSObject* victim = m_Sketch.FindIntersectingObject(gesture);
    if (view) view->AreaChanged(gesture->m_Rect, true);
    m_Doc.DeleteObject(gesture, 0);
    if (victim) {
        if (view) view->AreaChanged(victim->m_Rect, true);
        m_Doc.DeleteObject(victim, 1);
    }
    if (view) view->ShowChangesNow();
    // The current object was the gesture that has just been deleted, so the pointer must not stay.
    m_Sketch.SetCurrentObject(nullptr);
    m_Doc.ResetRepresentation();
    return 1;
}

// An answer outside the known range is replaced by one that matches where the stroke really is, so
// PenUp can go on with its normal cases.
int CSketchEditor::CheckAnalyserAnswer(int answer, const StrokePtr& stroke) {
    if (answer >= AssignedFirstObject && answer <= AssignedEarlier) return answer;
    ShowMessage("Something went wrong in the Stroke Analyzer (OnLButtonUp)");
    // The stroke is not lost: it stays where it went, or becomes an object
    // of its own.
    for (const auto& o : m_Sketch.Objects()) {
        if (o->HasStroke(stroke.get())) {
            m_Sketch.SetCurrentObject(o.get());
            return AssignedCurrent;
        }
    }
    AddNewObject(stroke);
    return AssignedNewObject;
}

StrokeOutcome CSketchEditor::PenUp(const CStroke& temporary) {
    // The relations the stroke clears are freed once the pen-up is done.
    CRelationNetwork::FreeingHold hold(m_Doc.Network());
    StrokeOutcome outcome;
    const CPendrixApp& app = GetPendrixApp();
    const bool straight = temporary.m_Straight != 0;
    // The minimum point count applies to freehand strokes, as a straight one needs few points.
    // With MinPtCount at 5, a freehand stroke of 4 points is rejected, and its area is reported so
    // that the view repaints it.
    if (!straight && static_cast<int>(temporary.m_PointList.size()) < app.Settings().MinPtCount) {
        if (IDocumentViews* v = m_Doc.GetActiveView()) {
            if (!temporary.m_PointList.empty()) {
                CStroke copy = temporary;
                m_Doc.TellStrokeChanged(&copy, true);
            }
            v->ShowChangesNow();
        }
        return outcome;
    }
    CStroke work;
    if (!temporary.m_PointList.empty()) work = temporary;
    work.m_Straight = temporary.m_Straight;
    if (!straight && !PrepareFreehandStroke(work)) {
        m_Doc.TellStrokeChanged(&work, true);
        m_Doc.ShowChangesNow();
        return outcome;
    }
    // The final stroke keeps its own number, not the temporary one's.
    auto final = std::make_shared<CStroke>();
    // Taken after both rejections, so a dropped stroke uses up no number here.
    const int number = m_Sketch.TakeStrokeNumber();
    *final = work;
    final->m_StrokeNumber = number;
    final->m_Straight = temporary.m_Straight;
    m_StrokeDrawn = 1;
    outcome.accepted = true;

    m_Sketch.ExtendSketchExtent(final->m_EndPoint);
    // Remembered before the assignment, which may make another object current.
    CSObject* previous = m_Sketch.CurrentObject();
    m_Doc.SketchChanged();

    int answer = AssignStrokeToObject(m_Sketch, final, m_DrawingMode == ModeWrite);
    answer = CheckAnalyserAnswer(answer, final);
    outcome.answer = answer;
    if (answer == AssignedNewObject || answer == AssignedEarlier) m_Doc.ResetRepresentation();

    // The added stroke makes an earlier classification obsolete, so the type is set back according
    // to the drawing mode before anything reads it.
    if (m_Sketch.CurrentObject())
        m_Sketch.CurrentObject()->m_Type = m_DrawingMode == ModeWrite ? ObjText : ObjUnclassified;

    // The whole current object is tested as a gesture, not the new stroke alone. After an erasure
    // the previous object is not assessed in this call. Otherwise IsInList comes before any access
    // to previous, because the assignment may have removed that object from the sketch.
    if (HandleEraseGesture(m_Sketch.CurrentObject()) == 1) {
        outcome.erased = true;
        m_Sketch.SetCurrentObject(nullptr);
    } else if (previous && previous != m_Sketch.CurrentObject() && m_Sketch.IsInList(previous)) {
        // Assessment waits until the pen moves on to another object, so an object of several
        // strokes is not assessed after each one. Clearing the flag keeps it from being repeated.
        if (previous->m_NeedsAssessment) {
            if (previous->m_Type == ObjText) previous->SetColor(TextObjectColor);
            m_Doc.TellObjectChanged(previous, true);
            m_Doc.AssessObject(previous, previous->m_Type);
            previous->m_NeedsAssessment = 0;
            if (m_Doc.DiscardEmptyObject(previous) == 1) outcome.previous = previous;
        }
    }
    if (answer == AssignedCurrent) m_Doc.TellObjectChanged(m_Sketch.CurrentObject(), false);
    m_Doc.RefreshStatusLights();
    m_Doc.ShowChangesNow();
    m_Doc.NoteObjectsProcessed();
    return outcome;
}

CSObject* CSketchEditor::Digitize(const StrokePtr& polygon, int penSize) {
    if (!polygon) return nullptr;
    polygon->SetPenSize(penSize);
    CSObject* added = AddNewObject(polygon);
    m_Doc.AssessObject(added, added->m_Type);
    // The pen size is set again on the object after the assessment, in addition to the stroke's
    // own setting above.
    added->SetPenSize(penSize);
    // A new object is a change to keep: the sketch is no longer saved.
    m_Doc.SetModifiedFlag(true);
    return added;
}

// ---- the object view ----

void CSketchEditor::Pick(const CSObject* found) {
    CSObject* object = m_Sketch.Editable(found);
    m_pPickedObject = object;
    // A press beside every object clears the picked object but leaves the current object and the
    // selections alone.
    if (!object) return;
    m_Sketch.SetCurrentObject(object);
    m_Sketch.SetCurrentStroke(nullptr);
    m_Sketch.ClearStrokeSelection();
    m_Sketch.ClearObjectSelection();
}

// ---- selecting ----

CSketchEditor::PressResult CSketchEditor::SelectAt(const CSObject* foundObject, const CStroke* foundStroke,
                                                   bool shift) {
    CSObject* object = m_Sketch.Editable(foundObject);
    CStroke* stroke = m_Sketch.Editable(foundStroke);
    PressResult result;
    if (!object) {
        // A press beside every object lets the current stroke go.
        m_Sketch.SetCurrentStroke(nullptr);
        return result;
    }
    CSObject* current = m_Sketch.CurrentObject();
    const bool textInvolved = object->m_Type == ObjText || (current && current->m_Type == ObjText);
    // Shift-pressing a second object when one of the two is a text toggles the link between them.
    // A link noted on either side counts as existing and is removed from both, so no one-sided
    // link survives.
    if (textInvolved && shift && current && current != object) {
        result.linked = true;
        if (current->IsAffiliatedWith(object) || object->IsAffiliatedWith(current)) {
            current->RemoveAffiliatedObject(object);
            object->RemoveAffiliatedObject(current);
        } else {
            // If both objects are texts, the current one takes the label's part. The label's entry
            // is made with 0 and the other object's with 1, so the two sides can be told apart.
            CSObject* text = current->m_Type == ObjText ? current : object;
            CSObject* other = text == current ? object : current;
            text->AddAffiliatedObject(0, other);
            other->AddAffiliatedObject(1, text);
        }
        result.changed = {current, object};
    } else if (!shift) {
        m_Sketch.ClearStrokeSelection();
        m_Sketch.ClearObjectSelection();
        if (CStroke* currentStroke = m_Sketch.CurrentStroke()) {
            // A stroke that names no object is taken to belong to the current object. Pressing the
            // current stroke again releases it, another stroke of the same object replaces it, and
            // a press on another object makes that object current with no stroke.
            CSObject* owner = currentStroke->m_pObject ? currentStroke->m_pObject : current;
            if (stroke == currentStroke) {
                m_Sketch.SetCurrentStroke(nullptr);
            } else if (owner && owner == object) {
                m_Sketch.SetCurrentStroke(stroke);
            } else {
                m_Sketch.SetCurrentObject(object);
                m_Sketch.SetCurrentStroke(nullptr);
            }
        } else if (object != current) {
            // A label and its object look different while the label is current.
            if (current && current->m_Type == ObjText) {
                result.changed.push_back(current);
                if (!current->m_Affiliations.empty())
                    result.changed.push_back(current->m_Affiliations.front().pObject);
            }
            m_Sketch.SetCurrentObject(object);
            if (object->m_Type == ObjText) result.changed.push_back(object);
        } else if (object->GetStrokeCount() > 1) {
            // The object was current already, so a second press goes down to the stroke under it.
            // An object with a single stroke stays selected as a whole.
            m_Sketch.SetCurrentStroke(stroke);
        }
    } else if (!textInvolved) {
        // Shift without a text extends a selection. Once a stroke is current or selected, the
        // press works on strokes, and just those of the current object; otherwise it works on
        // whole objects.
        if (m_Sketch.CurrentStroke() || !m_Sketch.StrokeSelection().empty()) {
            if (stroke == m_Sketch.CurrentStroke())
                m_Sketch.SetCurrentStroke(nullptr);
            else if (m_Sketch.CurrentStroke())
                m_Sketch.AddToStrokeSelection(m_Sketch.CurrentStroke());
            if (object == m_Sketch.CurrentObject() && stroke) m_Sketch.ToggleStrokeSelection(stroke);
        } else if (current || !m_Sketch.ObjectSelection().empty()) {
            // The current object joins first, so with A current a shift-press on B selects A and
            // B, not B alone.
            if (m_Sketch.ObjectSelection().empty() && current) m_Sketch.AddToObjectSelection(current);
            m_Sketch.ToggleObjectSelection(object);
        }
    }
    m_Doc.ResetRepresentation();
    m_Doc.RefreshStatusLights();
    return result;
}

void CSketchEditor::Deselect() {
    m_Sketch.ClearLassoList();
    m_Sketch.ClearObjectSelection();
    m_Sketch.ClearStrokeSelection();
}

// Takes objects lying inside the rectangle, texts excepted, and returns their number. One object
// just becomes current and the selection list stays empty; with several, all are selected and the
// last becomes current. With none, the current object stays as it was.
int CSketchEditor::SelectInRectangle(const CRect& logical) {
    Deselect();
    for (const auto& o : m_Sketch.Objects())
        if (o->m_Type != ObjText && IsRectInside(o->m_Rect, logical)) m_Sketch.AddToLassoList(o.get());
    if (m_Sketch.LassoList().size() == 1) {
        m_Sketch.SetCurrentObject(m_Sketch.LassoList().front());
    } else if (m_Sketch.LassoList().size() > 1) {
        for (CSObject* o : m_Sketch.LassoList())
            m_Sketch.AddToObjectSelection(o);
        m_Sketch.SetCurrentObject(m_Sketch.LassoList().back());
    }
    const int inside = static_cast<int>(m_Sketch.LassoList().size());
    m_Sketch.ClearLassoList();
    return inside;
}

void CSketchEditor::MakeCurrent(const CSObject* object) {
    m_Sketch.SetCurrentObject(m_Sketch.Editable(object));
    m_Doc.ResetRepresentation();
}

void CSketchEditor::StepCurrentObject(bool back) {
    if (back) {
        m_Sketch.SetCurrentObject(m_Sketch.GetPrevObject(m_Sketch.CurrentObject()));
        m_Sketch.ClearSelection();
    } else {
        m_Sketch.ClearSelection();
        m_Sketch.SetCurrentObject(m_Sketch.GetNextObject(m_Sketch.CurrentObject()));
    }
    m_Doc.ResetRepresentation();
}

namespace {

// The object's strokes inside the lasso (collected into inside when given).
int StrokesInLasso(CSObject& object, const CRect& lassoRect, const std::vector<PtArray>& polygon,
                   std::vector<CStroke*>* inside) {
    // The rectangle test comes first and spares the polygon test for strokes that are clearly
    // outside.
    int j = 0;
    for (const StrokePtr& s : object.m_StrokeList) {
        if (!IsRectIntersect(s->GetHitRect().NormalizedCopy(), lassoRect)) continue;
        if (!s->IsInsidePolygon(polygon)) continue;
        ++j;
        if (inside) inside->push_back(s.get());
    }
    return j;
}

} // namespace

void CSketchEditor::SelectInLasso(const CRect& logical, const std::vector<PtArray>& polygon) {
    Deselect();
    for (const auto& o : m_Sketch.Objects())
        if (o->m_Type != ObjText && IsRectIntersect(o->m_Rect, logical)) m_Sketch.AddToLassoList(o.get());
    int i = 0;
    CSObject* remembered = nullptr;
    for (CSObject* o : m_Sketch.LassoList()) {
        // The rectangle gave mere candidates; here the strokes decide. An object with 3 strokes
        // counts as touched with 1 inside, but enters the object selection with all 3 inside.
        const int j = StrokesInLasso(*o, logical, polygon, nullptr);
        if (j <= 0) continue;
        ++i;
        remembered = o;
        if (j == o->GetStrokeCount()) m_Sketch.AddToObjectSelection(o);
    }
    if (i == 1) {
        // One object was touched. If it was caught partly, its enclosed strokes are selected; if
        // wholly, it becomes the current object and needs no selection list.
        if (m_Sketch.ObjectSelection().empty()) {
            std::vector<CStroke*> inside;
            StrokesInLasso(*remembered, logical, polygon, &inside);
            for (CStroke* s : inside)
                m_Sketch.AddToStrokeSelection(s);
            m_Sketch.SetCurrentObject(remembered);
        } else if (m_Sketch.ObjectSelection().size() == 1) {
            m_Sketch.SetCurrentObject(m_Sketch.ObjectSelection().front());
            m_Sketch.ClearObjectSelection();
        } else {
            ShowMessage("OnLButtonUp - NON valid case in Lasso Selection!");
        }
    } else if (i > 1 && !m_Sketch.ObjectSelection().empty()) {
        // With several objects touched, those caught partly are left out. If 3 are touched and 2
        // are whole, both stay selected and the last is current; if 1 is whole, it becomes current
        // and the list is emptied.
        m_Sketch.SetCurrentObject(m_Sketch.ObjectSelection().back());
        if (m_Sketch.ObjectSelection().size() == 1) m_Sketch.ClearObjectSelection();
    }
    m_Sketch.ClearLassoList();
}

// ---- dragging ----

std::unique_ptr<CSObject> CSketchEditor::BeginPreview(Color color, Color draggedColor) {
    // The caller owns the returned copy, which is null without a current object. The original
    // stays in the sketch and is recoloured for the drag.
    CSObject* current = m_Sketch.CurrentObject();
    if (!current) return nullptr;
    std::unique_ptr<CSObject> preview = m_Sketch.PreviewCopy(*current);
    preview->ResetAnalysis(ObjUnclassified);
    preview->SetColor(color);
    current->SetColor(draggedColor);
    return preview;
}

void CSketchEditor::SettleMovedObject(CSObject& object) {
    // The cached rectangles are dropped before the assessment, so that it does not work from the
    // position before the move.
    object.ResetCachedRects();
    m_Doc.AssessObject(&object, object.m_Type == ObjText ? 8 : -1);
    m_Sketch.UpdateSketchExtent();
    m_StrokeDrawn = 0;
}

void CSketchEditor::MoveCurrentStroke(const CStroke& moved) {
    CSObject* current = m_Sketch.CurrentObject();
    if (!current) return;
    m_Doc.SketchChanged();
    CStroke* stroke = m_Sketch.CurrentStroke();
    if (!stroke) {
        // The stroke went meanwhile: the object is settled as it is.
        SettleMovedObject(*current);
        return;
    }
    // Despite its name the call writes into the sketch's stroke: it takes the geometry over from
    // the moved copy, which is const.
    stroke->GetGeometry(moved);
    if (current->m_Type != ObjText) {
        current->ResetAnalysis(ObjUnclassified);
        m_Doc.AssessObject(current, -1);
        current->FindTMBRs();
    }
    current->UpdateGeometry();
    SettleMovedObject(*current);
}

// A shift leaves the shape as it is, so the analysis is not reset here, unlike when turning the
// object or moving one stroke of it.
void CSketchEditor::MoveCurrentObject(CSize shift) {
    CSObject* current = m_Sketch.CurrentObject();
    if (!current) return;
    m_Doc.SketchChanged();
    current->Offset(CPoint(shift.cx, shift.cy));
    current->UpdateGeometry();
    SettleMovedObject(*current);
}

void CSketchEditor::TurnCurrentObject(double angle, CPoint centre) {
    CSObject* current = m_Sketch.CurrentObject();
    if (!current) return;
    m_Doc.SketchChanged();
    current->Rotate(angle, centre);
    current->ResetAnalysis(ObjUnclassified);
    current->UpdateGeometry();
    SettleMovedObject(*current);
}
