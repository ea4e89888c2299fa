// The drawing-mode commands, the view switch and the editing commands of
// strokes and objects: bind, detach, delete, group and ungroup, and the text
// toggle (Undo and Redo live with the undo stack in PendrixDoc.cpp).
//
// A handler that changes what the sketch window shows ends by repainting the
// changed objects, updating the view at once and recomputing the lights.
#include <algorithm>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Canvas.h"
#include "platform/Messages.h"
#include "relations/Relation.h"

namespace {

// While a bind is pending the two objects show in these colours.
constexpr Color BindSourceColor = MakeRGB(105, 135, 242);
constexpr Color BindTargetColor = MakeRGB(116, 195, 242);

const char* const BindErrorText = "Error in: CPendrixDoc::OnBindButton()";
const char* const ViewNotFoundText = "Error in:\nCould not find the appropriate view!";
const char* const FormalViewFailedText =
    "Error in: CPendrixDoc::OnChangeviewsButton()\nCould not initiate the new View";
const char* const NoElementsText = "Error in: CPendrixDoc::OnDetatchButton()/nNe Elements in this Object!";
const char* const WholeSketchText = "This will delete the entire Sketch!";
const char* const NullObjectInSketchText = "Error in: CPendrixDoc::OnDeleteButton()/nNULL Ptr detected";
const char* const NoCurrentObjectText = "Error in: CPendrixDoc::OnDeleteButton()/nCurrent Ptr is Ptr NULL";
const char* const NullStrokeInListText =
    "Error in: CPendrixDoc::OnDeleteButton()/nElement Ptr in List is NULL";
const char* const NullObjectInListText =
    "Error in: CPendrixDoc::OnDeleteButton()/nObject Ptr in List is NULL";
const char* const NoStrokeObjectText = "Error in: CPendrixDoc::OnDeleteButton()/nObject Ptr NULL";
const char* const NullGroupStrokeText =
    "Error in: CPendrixDoc::OnGroupUngroupButton()/nNULL Element Ptr detected!";

// The code the sketch view's character handler takes without changing the
// typed text.
constexpr int BellCode = 7;

// The active view's presentation; the formal view has its own.
int PresentationOf(const IDocumentViews* v) {
    // With no view the answer is the sketch, so ShowsSketch(nullptr) is true and Delete still
    // works on the sketch when no window is active.
    if (!v) return ViewSketch;
    return v->IsFormalViewActive() ? static_cast<int>(ViewFormal) : v->GetViewMode();
}

bool ShowsSketch(const IDocumentViews* v) {
    return PresentationOf(v) == ViewSketch;
}

// Takes an object that has lost its strokes out of the sketch and frees it.
void DiscardObject(CPendrixDoc& doc, CSObject* object) {
    // Ownership leaves the sketch's list first but stays in this local, so the object is still
    // alive while its affiliates are removed and the document drops its references. Freeing it
    // earlier would hand dead pointers to those two calls.
    std::unique_ptr<CSObject> owned = doc.Sketch().RemoveObjectFromList(object);
    doc.RemoveObjectAffiliates(object, 0);
    doc.ForgetObject(object);
    owned.reset();
}

// Puts the strokes on the undo stack, then reassesses the object or, when
// it has none left, discards it. Strokes that are not the object's are left
// where they are.
void TakeStrokesToUndo(CPendrixDoc& doc, CSObject* object, const std::vector<CStroke*>& strokes) {
    // The look has to be read while the object still has its strokes; it is put to use further
    // down only if the object ends up empty.
    const CPendrixDoc::RemovedObjectLook look = doc.LookBeforeRemoval(*object);
    // The labels stand where the strokes put them: they go, or move.
    doc.TellObjectChanged(object, true);
    for (CStroke* s : strokes) {
        if (!s) {
            ShowMessage(NullStrokeInListText);
            continue;
        }
        if (!object->HasStroke(s)) continue;
        // The stroke is reported while it still belongs to the object; the next line moves it out,
        // and what RemoveElement returns goes straight onto the undo stack.
        doc.TellStrokeChanged(s, true);
        doc.Sketch().AddStrokeToStack(object->RemoveElement(s));
    }
    if (object->GetStrokeCount() > 0) {
        doc.AssessObject(object, -1);
        doc.TellObjectChanged(object, true);
        return;
    }
    // The object was emptied. Its look is recorded for the undo side before DiscardObject frees
    // it; after that the pointer must not be used, so callers clear or replace the selection.
    doc.RememberRemovedObject(look);
    DiscardObject(doc, object);
}

} // namespace

// ---- drawing modes ----

namespace {

// A pending action, such as a bind waiting for its merge, is completed under the old mode before
// the new one is pushed.
void EnterMode(CPendrixDoc& doc, int mode) {
    doc.FinishPendingAction();
    doc.Editor().PushMode(mode);
}

} // namespace

void CPendrixDoc::OnSelectMode() {
    EnterMode(*this, ModeSelect);
}

void CPendrixDoc::OnSketchMode() {
    EnterMode(*this, ModeSketch);
}

void CPendrixDoc::OnWriteMode() {
    EnterMode(*this, ModeWrite);
}

void CPendrixDoc::OnDigitizeMode() {
    EnterMode(*this, ModeDigitize);
}

void CPendrixDoc::OnZoomMode() {
    CPendrixApp& app = GetPendrixApp();
    CSketchEditor& editor = Editor();
    // Zoom works as a switch. The first press saves the current and the previous mode, the second
    // puts both back. From Write with Sketch before it, the pair (Write, Sketch) is stored and
    // restored, so zooming leaves no trace in the mode history. Unlike the other modes this does
    // not go through EnterMode, so a pending action is not finished here.
    if (editor.Mode() == ModeZoom) {
        editor.SetModes(app.m_ZoomReturnMode, app.m_ZoomReturnPrevMode);
        return;
    }
    app.m_ZoomReturnMode = editor.Mode();
    app.m_ZoomReturnPrevMode = editor.PrevMode();
    editor.PushMode(ModeZoom);
}

// ---- the view switch ----

namespace {

// The mode is set before everything is marked as changed, so the immediate repaint at the end
// already draws in the new presentation.
void RedrawAs(IDocumentViews* v, int mode) {
    v->SetViewMode(mode);
    v->AllChanged();
    v->ShowChangesNow();
}

void SwitchToSketchView(IDocumentViews* v) {
    // Read before ActivateSketchView, because activating another window can change which view is
    // the active one, and both the legend and the error case depend on where the switch started.
    const bool fromFormal = v->IsFormalViewActive();
    if (fromFormal) v->CloseLegend();
    if (v->ActivateSketchView()) {
        v->SetViewCaption("Sketch View");
        RedrawAs(v, ViewSketch);
    } else if (fromFormal) {
        ShowMessage(ViewNotFoundText);
    } else {
        // No separate sketch window was activated, but the switch did not start in the formal view
        // either, so the view at hand can show the sketch itself.
        RedrawAs(v, ViewSketch);
    }
}

void SwitchToFormalView(CPendrixDoc& doc, IDocumentViews* v) {
    // An open formal view is refreshed from the document and brought forward; otherwise one is
    // created. If creation fails, the view falls back to the sketch, with its caption, and the
    // function leaves before the formal caption is set.
    if (v->IsFormalViewOpen()) {
        doc.RefreshFormalView();
        v->ShowFormalView();
        v->AllChanged();
    } else if (!v->CreateFormalView()) {
        ShowMessage(FormalViewFailedText);
        RedrawAs(v, ViewSketch);
        v->SetViewCaption("Sketch View");
        return;
    }
    v->SetViewCaption("Formal View");
}

void SwitchToObjectView(CPendrixDoc& doc, IDocumentViews* v) {
    // The object view shows processed results, so a differing count triggers an update first. With
    // 5 non-text objects and 3 processed ones, m_ForceAll is set and the update runs; with 5 and 5
    // it is skipped.
    if (doc.CountNonTextObjects() != doc.CountProcessedObjects()) {
        doc.m_ForceAll = 1;
        doc.OnUpdateAllObjects();
    }
    // With neither regions nor lines in the sketch's objects there is nothing to show, so the
    // current presentation, caption and selection stay as they are.
    if (doc.Sketch().NoObjectHasRegions() && doc.Sketch().NoObjectHasLines()) return;
    doc.Sketch().SetCurrentStroke(nullptr);
    doc.Sketch().ClearObjectSelection();
    doc.Sketch().ClearStrokeSelection();
    v->SetViewCaption("Object View");
    RedrawAs(v, ViewInterpreted);
}

} // namespace

// Steps round the three presentations: sketch, object view, formal view and back to the sketch.
// With Shift held the order is reversed, so the sketch leads to the formal view and the object
// view to the sketch.
void CPendrixDoc::OnChangeviewsButton() {
    IDocumentViews* v = GetActiveView();
    if (!v) return;
    v->EndViewTracking();
    if (v->IsFormalViewOpen()) v->ResetFormalSelection();
    Editor().SetPicked(nullptr);
    // Besides choosing the mode, this finishes a pending action through EnterMode, so a bind in
    // progress is settled before the presentation is examined and changed.
    OnSelectMode();

    const int now = PresentationOf(v);
    const bool backwards = v->IsShiftDown();
    if (!backwards) {
        if (now == ViewInterpreted)
            SwitchToFormalView(*this, v);
        else if (now == ViewFormal)
            SwitchToSketchView(v);
        else
            SwitchToObjectView(*this, v);
        return;
    }
    if (now == ViewFormal)
        SetViewMode(ViewInterpreted);
    else if (now == ViewInterpreted)
        SwitchToSketchView(v);
    else
        SwitchToFormalView(*this, v);
}

// ---- bind ----

namespace {

// Clears the target and the pending flag together, so that the next press of Bind starts again
// from the current object.
void CancelBind(CPendrixDoc& doc) {
    doc.Editor().SetBindTarget(nullptr, false);
}

// The current stroke goes to the previous non-text object before its own.
void BindStroke(CPendrixDoc& doc) {
    // Both are fetched up front because the object can be freed further down. An object that is
    // not in the list, or a stroke that is not its own, ends the bind before anything has been
    // moved.
    CSObject* from = doc.Sketch().CurrentObject();
    CStroke* stroke = doc.Sketch().CurrentStroke();
    CSketch::ObjectPos pos = doc.Sketch().FindPosition(from);
    // The stroke leaves its object only when it has somewhere to go.
    if (!from || pos == doc.Sketch().NullPosition() || !from->HasStroke(stroke)) {
        ShowMessage(BindErrorText);
        CancelBind(doc);
        return;
    }
    StrokePtr taken = from->RemoveElement(stroke);
    doc.TellObjectChanged(from, true);
    taken->RemoveMarkedPoints();
    // Step off the stroke's own object, then back to the first non-text one.
    pos = pos == doc.Sketch().Objects().begin() ? doc.Sketch().NullPosition() : std::prev(pos);
    CSObject* to = doc.Sketch().StepPrevNonTextObject(pos);
    // Without an earlier non-text object the stroke goes back to the object it came from, so it is
    // not left without an owner.
    if (!to) to = from;
    to->AddElement(taken);
    doc.TellObjectChanged(to, true);
    if (!taken->m_Simplified) taken->SimplifyElement(2);
    // If that was the object's last stroke, the empty object is removed. The test against the
    // target covers the case where the stroke went back to its own object.
    if (from != to && from->GetStrokeCount() == 0) {
        doc.TellObjectChanged(from, true);
        DiscardObject(doc, from);
    }
    // Set after the discard, since the former current object may just have been freed.
    doc.Sketch().SetCurrentObject(to);
    CancelBind(doc);
    doc.ResetRepresentation();
    doc.ShowChangesNow();
}

// Chooses the object the current object will merge into, one step further
// back at each press; the merge itself waits for FinishPendingAction.
void StepBindTarget(CPendrixDoc& doc) {
    CSObject* current = doc.Sketch().CurrentObject();
    CSketchEditor& editor = doc.Editor();
    // The first press takes the object before the current one; later presses step on from the
    // present target. With A, B and C, none of them text, and C current, the first press picks B
    // and the second A.
    if (!editor.BindTarget()) {
        editor.SetBindTarget(doc.Sketch().GetPrevObject(current), editor.BindPending());
    } else {
        editor.SetBindTarget(doc.Sketch().GetPrevNonTextObject(editor.BindTarget()), editor.BindPending());
        // The search has come back to the current object, which cannot merge with itself. The bind
        // is called off and the normal look restored, which gives the user a way out by pressing
        // on.
        if (editor.BindTarget() == current) {
            CancelBind(doc);
            doc.ResetRepresentation();
            doc.ShowChangesNow();
            return;
        }
    }
    if (!doc.Editor().BindTarget()) {
        ShowMessage(BindErrorText);
        CancelBind(doc);
        doc.Sketch().SetCurrentObject(nullptr);
        return;
    }
    // The bind counts as pending from here on, once a target is known to exist. Until this line
    // the old flag was merely passed along.
    editor.SetBindTarget(editor.BindTarget(), true);
    // The reset comes before the two colours are applied: it clears the marking of the previous
    // target, and run afterwards it could wipe out the new one.
    doc.ResetRepresentation();
    current->SetColor(BindSourceColor);
    doc.Editor().BindTarget()->SetColor(BindTargetColor);
    doc.TellObjectChanged(current, true);
    doc.TellObjectChanged(doc.Editor().BindTarget(), true);
    doc.ShowChangesNow();
}

} // namespace

void CPendrixDoc::OnBindButton() {
    if (IsFormalViewActive()) return;
    // OnEditUndo asks for this flag, so after a bind it does nothing until the flag is set again.
    Editor().SetStrokeDrawn(false);
    SketchChanged();
    if (IDocumentViews* v = GetActiveView()) v->ClearHighlightObject();
    if (m_Sketch.GetObjectCount() < 2) return;
    // A current stroke takes precedence over its object: the stroke is moved at once, while a
    // whole object only gets a target that further presses can change. FinishPendingAction is
    // deliberately absent from this handler, as it would carry out the merge instead of stepping
    // on.
    if (m_Sketch.CurrentStroke()) {
        BindStroke(*this);
    } else if (m_Sketch.CurrentObject() && m_Sketch.CurrentObject()->m_Type != ObjText) {
        StepBindTarget(*this);
    }
    RefreshStatusLights();
}

// ---- detach ----

void CPendrixDoc::OnDetatchButton() {
    if (IsFormalViewActive()) return;
    Editor().SetStrokeDrawn(false);
    // Finished before the current object is read, because completing a bind can change which
    // object is current and which strokes it holds.
    FinishPendingAction();
    SketchChanged();
    if (m_Sketch.Objects().empty() || !m_Sketch.CurrentObject()) {
        m_Sketch.SetCurrentStroke(nullptr);
        m_Sketch.SetCurrentObject(nullptr);
        m_Sketch.UpdateSketchExtent();
        ResetRepresentation();
        ShowChangesNow();
        RefreshStatusLights();
        return;
    }
    CSObject* object = m_Sketch.CurrentObject();
    if (object->GetStrokeCount() == 0) {
        ShowMessage(NoElementsText);
        return;
    }
    // A single stroke has nothing to be detached from, and a text object is kept whole.
    if (object->GetStrokeCount() == 1 || object->m_Type == ObjText) return;
    // With strokes picked out, the request is the same as splitting them off, so the group command
    // does the work; its own stroke branch is the one that applies.
    if (m_Sketch.CurrentStroke() || !m_Sketch.StrokeSelection().empty()) {
        OnGroupUngroupButton();
        RefreshStatusLights();
        return;
    }
    // Reported before the stroke leaves, so the area it covered is repainted as well. An object of
    // 3 strokes then keeps 2, and the last one forms a new object. That object becomes current, so
    // a second press finds a single stroke and stops.
    TellObjectChanged(object, true);
    StrokePtr last = object->RemoveElement(object->GetLastElement());
    AssessObject(object, -1);
    auto detached = m_Sketch.NewObject();
    detached->AddElement(last);
    AssessObject(detached.get(), -1);
    // The sketch takes ownership here, and the returned raw pointer is what the rest of the
    // handler uses; the local is empty after the move.
    CSObject* added = m_Sketch.AddObject(std::move(detached));
    m_Sketch.SetCurrentObject(added);
    TellObjectChanged(added, true);
    m_Sketch.SetCurrentStroke(nullptr);
    ResetRepresentation();
    ShowChangesNow();
    RefreshStatusLights();
}

// ---- delete ----

namespace {

// In the formal view Delete switches the selected symbol off or on again
// (with Shift a relation goes for good).
void DeleteInFormalView(CPendrixDoc& doc, IDocumentViews* v) {
    if (CSObject* object = v->GetFormalSelectedObject()) {
        // The new state is stored first and then passed on, so the object's relations follow it: a
        // nonzero value becomes 0, and 0 becomes 1.
        object->m_Active = object->m_Active ? 0 : 1;
        doc.Network().EnableObjectRelations(object, object->m_Active);
        v->ClearFormalSelectedRelation();
        // Tests the two lowest bits. A value of 4 gives 0 and merely clears the selected object; 5
        // gives 1, so the relations are refreshed, the active ones enabled and the whole view
        // marked as changed.
        if (doc.m_Query.m_RLMethod & 3) {
            doc.Network().RefreshRelations();
            doc.Network().EnableActiveRelations();
            v->AllChanged();
        } else {
            v->ClearFormalSelectedObject();
        }
        doc.ShowChangesNow();
        doc.RefreshStatusLights();
        return;
    }
    if (CSRelation* relation = v->GetFormalSelectedRelation()) {
        if (v->IsShiftDown()) {
            // Reported before removal, because afterwards the relation may no longer exist to be
            // passed by reference. The selection is cleared below for the same reason.
            v->RelationChanged(*relation);
            doc.Network().RemoveRelation(relation);
        } else {
            // Switching off is unconditional, but switching on needs its objects to be active;
            // otherwise the relation stays off.
            if (relation->m_Enabled)
                relation->m_Enabled = 0;
            else if (relation->AllObjectsActive())
                relation->m_Enabled = 1;
            v->RelationChanged(*relation);
        }
        v->ClearFormalSelectedRelation();
        doc.ShowChangesNow();
    }
    doc.RefreshStatusLights();
}

void DeleteWholeSketch(CPendrixDoc& doc) {
    // The request is used up before the question is asked, so answering Cancel does not turn the
    // next ordinary Delete into a deletion of the whole sketch.
    doc.Editor().SetDeleteWholeSketch(false);
    if (ShowMessage(WholeSketchText, MsgButtons::OKCancel) != MsgAnswer::OK) return;
    // Deleting an object changes the list, so the walk goes over a copy.
    std::vector<CSObject*> all;
    for (const auto& o : doc.Sketch().Objects())
        all.push_back(o.get());
    for (CSObject* o : all) {
        if (!o) {
            ShowMessage(NullObjectInSketchText);
            continue;
        }
        doc.RemoveObjectAffiliates(o, 0);
        doc.TellObjectChanged(o, true);
        doc.DeleteObject(o, 1);
    }
    doc.Sketch().Objects().clear();
    // Emptying the sketch sets the query settings to their defaults; the
    // database folder, relation model, weights and thresholds the user chose
    // in the configuration sheet stay chosen, so the next Store goes where
    // the last one went and the window writes back nothing it did not change.
    const CQuerySettings chosen = doc.m_Query;
    doc.ClearSketch();
    doc.m_Query = chosen;
    doc.Sketch().SetCurrentObject(nullptr);
    doc.Sketch().ClearSelection();
    doc.ResetRepresentation();
    doc.Sketch().UpdateSketchExtent();
    if (IDocumentViews* v = doc.GetActiveView()) {
        v->AllChanged();
        v->ShowChangesNow();
    }
}

void DeleteShownSketchPart(CPendrixDoc& doc, IDocumentViews* v) {
    // The order of the tests decides what goes: the whole sketch on request, then selected
    // strokes, selected objects, the current stroke, and last the current object.
    if ((v && v->IsShiftDown()) || doc.Editor().DeleteWholeSketch()) {
        DeleteWholeSketch(doc);
        doc.RefreshStatusLights();
        return;
    }
    CSObject* current = doc.Sketch().CurrentObject();
    if (!doc.Sketch().StrokeSelection().empty()) {
        if (!current) {
            ShowMessage(NoCurrentObjectText);
            doc.Sketch().ClearSelection();
            doc.ResetRepresentation();
            doc.RefreshStatusLights();
            return;
        }
        doc.TellObjectChanged(current, true);
        // A copy, because removing strokes or discarding their object may alter the selection
        // while TakeStrokesToUndo is still walking through it.
        const std::vector<CStroke*> selected(doc.Sketch().StrokeSelection().begin(), doc.Sketch().StrokeSelection().end());
        TakeStrokesToUndo(doc, current, selected);
    } else if (!doc.Sketch().ObjectSelection().empty()) {
        if (!current) {
            ShowMessage(NoCurrentObjectText);
        } else {
            doc.TellObjectChanged(current, true);
            const std::vector<CSObject*> selected(doc.Sketch().ObjectSelection().begin(), doc.Sketch().ObjectSelection().end());
            for (CSObject* o : selected) {
                if (!o) {
                    ShowMessage(NullObjectInListText);
                    continue;
                }
                doc.TellObjectChanged(o, true);
                doc.DeleteObject(o, 1);
            }
        }
    } else if (doc.Sketch().CurrentStroke()) {
        if (!current)
            ShowMessage(NoStrokeObjectText);
        else
            TakeStrokesToUndo(doc, current, {doc.Sketch().CurrentStroke()});
    } else if (current) {
        // The look is read and the object put on the undo stack while it is intact; DiscardObject
        // frees it right after.
        doc.RememberRemovedObject(doc.LookBeforeRemoval(*current));
        doc.TellObjectChanged(current, true);
        doc.Sketch().AddObjectToStack(current);
        DiscardObject(doc, current);
    }
    // Strokes and objects just removed may still be selected, so the selection is emptied before
    // the look and the extent are worked out anew.
    doc.Sketch().ClearSelection();
    doc.ResetRepresentation();
    doc.Sketch().UpdateSketchExtent();
}

} // namespace

void CPendrixDoc::OnDeleteButton() {
    Editor().SetStrokeDrawn(false);
    IDocumentViews* v = GetActiveView();
    if (v && v->IsFormalViewActive()) {
        DeleteInFormalView(*this, v);
        return;
    }
    SketchChanged();
    if (v) v->ClearHighlightObject();
    // In typing mode the key belongs to the text being entered. The view gets a character instead,
    // and no stroke or object is deleted.
    if (Editor().Mode() == ModeType) {
        if (v) v->TypeCharacter(BellCode);
        return;
    }
    FinishPendingAction();
    // Outside the sketch presentation nothing is removed; in the object view the handler just
    // repaints and refreshes the lights.
    if (ShowsSketch(v)) DeleteShownSketchPart(*this, v);
    ShowChangesNow();
    RefreshStatusLights();
}

void CPendrixDoc::OnDeleteSketch() {
    // Takes the same path as Delete, with a flag that DeleteShownSketchPart treats like a held
    // Shift key; the user is still asked to confirm.
    Editor().SetDeleteWholeSketch(true);
    OnDeleteButton();
}

void CPendrixDoc::OnEditUndo() {
    if (ShowsSketch(GetActiveView()) && !m_Sketch.Objects().empty() && m_Sketch.CurrentObject() && Editor().StrokeDrawn())
        OnUndoButton();
}

void CPendrixDoc::OnEditDelete() {
    if (ShowsSketch(GetActiveView()) && m_Sketch.CurrentObject()) OnDeleteButton();
}

void CPendrixDoc::OnEditDeleteAll() {
    if (ShowsSketch(GetActiveView()) && m_Sketch.CurrentObject()) OnDeleteSketch();
}

// ---- group and ungroup ----

namespace {

// Several symbols of the formal view gathered by the user become one
// relation of their objects.
void GroupInFormalView(CPendrixDoc& doc, IDocumentViews* v) {
    const std::vector<CSObject*> selected = v->GetFormalMultiSelection();
    // A relation needs at least two members, so a smaller selection is dropped.
    if (selected.size() < 2) {
        v->ClearFormalMultiSelection();
        v->AllChanged();
        return;
    }
    // Two objects give a binary relation, three or more a multiple one. The casts below rely on
    // CreateGroupRelation having built the class that matches this kind.
    const int kind = selected.size() > 2 ? RelationMultiple : RelationBinary;
    if (CSRelation* relation = doc.Network().CreateGroupRelation(selected, kind)) {
        if (kind == RelationMultiple) {
            static_cast<CSMultiRelation*>(relation)->ComputePosition(&doc);
        } else {
            auto* pair = static_cast<CSBinRelation*>(relation);
            pair->ComputePosition(&doc);
            pair->GetPairType();
            pair->GetTopologyB();
            pair->GetMetric();
            pair->GetDirections();
        }
        v->RelationChanged(*relation);
    }
    v->ClearFormalMultiSelection();
    doc.ShowChangesNow();
    doc.RefreshStatusLights();
}

// The strokes leave the current object for one new object, which becomes
// current.
void SplitStrokesOff(CPendrixDoc& doc, const std::vector<CStroke*>& strokes) {
    CSObject* current = doc.Sketch().CurrentObject();
    // Checked before any stroke moves, so a null entry stops the split with the current object
    // unchanged.
    if (std::find(strokes.begin(), strokes.end(), nullptr) != strokes.end()) {
        ShowMessage(NullGroupStrokeText);
        return;
    }
    // Taking strokes out resets the object's type: whether it was text is
    // read before.
    const int type = current->m_Type;
    auto split = doc.Sketch().NewObject();
    for (CStroke* s : strokes)
        if (current->HasStroke(s)) split->AddElement(current->RemoveElement(s));
    // None of the strokes belonged to the current object. The new object has not been added to the
    // sketch, so it simply goes away with its local owner.
    if (split->GetStrokeCount() == 0) return;
    current->m_Type = type;
    current->m_Type = ObjUnclassified;
    CSObject* added = doc.Sketch().AddObject(std::move(split));
    doc.Sketch().ClearStrokeSelection();
    doc.Sketch().SetCurrentObject(added);
    doc.Sketch().SetCurrentStroke(nullptr);
}

void MergeSelectedObjects(CPendrixDoc& doc) {
    // A copy, since taking objects out of the sketch may change the selection. The first entry
    // survives and collects the strokes of the others.
    const std::vector<CSObject*> selected(doc.Sketch().ObjectSelection().begin(), doc.Sketch().ObjectSelection().end());
    CSObject* first = selected.front();
    if (!first) return;
    first->m_Type = ObjUnclassified;
    for (size_t k = 1; k < selected.size(); ++k) {
        CSObject* o = selected[k];
        // Skips null entries, the first object itself and whatever is no longer in the sketch. An
        // object selected twice is therefore merged once: by its second turn it has left the list.
        if (!o || o == first || !doc.Sketch().IsInList(o)) continue;
        std::unique_ptr<CSObject> owned = doc.Sketch().RemoveObjectFromList(o);
        doc.RemoveObjectAffiliates(o, 0);
        first->AddObject(o);
        // The first object lists the strokes now; o goes without them.
        doc.ForgetObject(o);
        owned.reset();
    }
    doc.Sketch().ClearObjectSelection();
    doc.Sketch().SetCurrentObject(first);
}

// Every stroke of the current object becomes an object of its own.
void SplitObject(CPendrixDoc& doc) {
    CSObject* whole = doc.Sketch().CurrentObject();
    // The loop runs over a copy of the list, because RemoveElement takes the strokes out of the
    // original as it goes. Three strokes give three new objects; the emptied one is then discarded
    // and the object of the last stroke becomes current.
    const StrokeList strokes = whole->m_StrokeList;
    CSObject* last = nullptr;
    for (const StrokePtr& s : strokes) {
        auto single = doc.Sketch().NewObject();
        single->AddElement(whole->RemoveElement(s.get()));
        last = doc.Sketch().AddObject(std::move(single));
    }
    DiscardObject(doc, whole);
    doc.Sketch().SetCurrentObject(last);
}

} // namespace

void CPendrixDoc::OnGroupUngroupButton() {
    Editor().SetStrokeDrawn(false);
    IDocumentViews* v = GetActiveView();
    if (v && v->IsFormalViewActive()) {
        GroupInFormalView(*this, v);
        return;
    }
    if (v && v->GetViewMode() == ViewInterpreted) return;
    SketchChanged();
    CSObject* current = m_Sketch.CurrentObject();
    if (!current || m_Sketch.Objects().empty()) return;

    // Strokes come before objects. With 4 strokes, selecting 1 to 3 splits those off, while
    // selecting 4 changes nothing, since it would leave an empty object behind. With no selection
    // the current stroke alone is split off, provided others remain.
    if (m_Sketch.CurrentStroke() || !m_Sketch.StrokeSelection().empty()) {
        const int selected = static_cast<int>(m_Sketch.StrokeSelection().size());
        if (selected > 0 && selected != current->GetStrokeCount())
            SplitStrokesOff(*this, {m_Sketch.StrokeSelection().begin(), m_Sketch.StrokeSelection().end()});
        else if (selected == 0 && current->GetStrokeCount() > 1)
            SplitStrokesOff(*this, {m_Sketch.CurrentStroke()});
    } else if (m_Sketch.ObjectSelection().size() >= 2) {
        MergeSelectedObjects(*this);
    } else if (m_Sketch.ObjectSelection().empty() && current->m_Type != ObjText && current->GetStrokeCount() > 1) {
        SplitObject(*this);
    }
    ResetRepresentation();
    ShowChangesNow();
    RefreshStatusLights();
}

// ---- text toggle ----

void CPendrixDoc::OnToggleTextMode() {
    IDocumentViews* v = GetActiveView();
    if (!v || v->IsFormalViewActive()) return;
    SketchChanged();
    CSObject* object = m_Sketch.CurrentObject();
    if (!object) {
        RefreshStatusLights();
        return;
    }
    if (object->m_Type == ObjText) {
        TellObjectChanged(object, true);
        RemoveObjectAffiliates(object, 0);
        // Goes back to the type held before the object became text. If that was text too, it
        // becomes unclassified, as otherwise the toggle would have no effect.
        object->m_Type = object->m_PrevType == ObjText ? ObjUnclassified : object->m_PrevType;
        if (object->GetStrokeCount() > 0) object->SimplifyObject();
        object->ComputeStrokeSegments(m_Sketch.Objects(), &m_Sketch, 1);
        m_Sketch.NumberSegments(*object);
        object->m_Segmented = 0;
        object->ClearAnnotations();
        AssessObject(object, 32);
    } else {
        object->ResetToText();
        m_Sketch.SetCurrentStroke(nullptr);
        // Runs after ResetToText, so the object is already text when it is associated.
        AssociateText(object);
    }
    TellObjectChanged(object, true);
    ResetRepresentation();
    ShowChangesNow();
    RefreshStatusLights();
}

void CPendrixDoc::OnReAssociate() {
    // For a text object the first call removes its affiliates and restores the earlier type; the
    // second makes it text again and so runs AssociateText afresh.
    OnToggleTextMode();
    OnToggleTextMode();
}
