/*
 * Decides which commands are enabled and checked. GetCommandState has CaptureCommandContext copy
 * the document, editor and view state into a plain struct, and ComputeCommandState applies one
 * rule per command id to that copy alone. The result is then limited by the command table, which
 * can switch a document command off but never on. A new rule that needs more state must have it
 * added to the context and filled in during the capture, since the rules never reach back to the
 * document.
 */
#include "document/CommandState.h"

#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "relations/Relation.h"

CommandContext CaptureCommandContext(const CPendrixDoc& doc) {
    CommandContext c;
    const IDocumentViews* v = doc.GetActiveView();
    c.hasActiveView = v != nullptr;
    c.formalActive = v && v->IsFormalViewActive();
    // No view counts as the sketch view, and an active formal view overrides whatever mode the
    // view itself reports.
    c.viewMode = !v               ? static_cast<int>(ViewSketch)
                 : c.formalActive ? static_cast<int>(ViewFormal)
                                  : v->GetViewMode();
    c.drawingMode = doc.Editor().Mode();
    c.objectCount = doc.Sketch().GetObjectCount();
    c.nonTextCount = doc.CountNonTextObjects();
    if (const CSObject* o = doc.Sketch().CurrentObject()) {
        c.hasCurrentObject = true;
        c.currentType = o->m_Type;
        c.currentStrokeCount = o->GetStrokeCount();
    }
    if (const CStroke* s = doc.Sketch().CurrentStroke()) {
        c.hasCurrentStroke = true;
        // A stroke without an owner counts 0, which keeps detaching disabled for it.
        c.currentStrokeOwnerCount = s->m_pObject ? s->m_pObject->GetStrokeCount() : 0;
    }
    c.strokeSelectionCount = static_cast<int>(doc.Sketch().StrokeSelection().size());
    c.objectSelectionCount = static_cast<int>(doc.Sketch().ObjectSelection().size());
    c.undoCount = doc.Sketch().UndoCount();
    c.strokeDrawn = doc.Editor().StrokeDrawn();
    c.objectsProcessed = doc.m_ObjectsProcessed;
    c.relationsExist = doc.m_RelationsExist;
    c.objectsLight = doc.m_ObjectsLight;
    c.hasSketchAnnotation = !doc.m_SketchLevelObject.m_Annotation.empty();
    c.showAttachments = GetSettings().SK_ShowAttachmentChk;
    // formalActive implies a view, so v can be used here without another test.
    if (c.formalActive) {
        if (const CSObject* o = v->GetFormalSelectedObject()) {
            c.formalObjectSelected = true;
            // An object takes precedence over a relation, so at most one of formalObjectSelected
            // and formalRelationSelected is set.
            c.formalObjectActive = o->m_Active != 0;
        } else if (const CSRelation* r = v->GetFormalSelectedRelation()) {
            c.formalRelationSelected = true;
            c.formalRelationEnabled = r->m_Enabled != 0;
        }
        c.formalMultiSelectionCount = static_cast<int>(v->GetFormalMultiSelection().size());
    }
    return c;
}

namespace {

// The sketch view shows the sketch (any presentation but the interpreted
// and the formal one).
bool Presented(const CommandContext& c) {
    return c.viewMode != ViewInterpreted && c.viewMode != ViewFormal;
}

// A current object is enough by itself, even while the object count is 0.
bool HasObjects(const CommandContext& c) {
    return c.hasCurrentObject || c.objectCount > 0;
}

CommandUi Enabled(bool enabled, bool checked = false) {
    return {enabled, checked};
}

// A current stroke decides alone, through the strokes of its owner: an owner with 3 can give one
// up, an owner with 1 cannot. Only without a current stroke does the current object count, and
// then a text object is refused.
CommandUi UpdateDetachStroke(const CommandContext& c) {
    if (!Presented(c)) return Enabled(false);
    if (c.hasCurrentStroke) return Enabled(c.currentStrokeOwnerCount > 1);
    return Enabled(c.hasCurrentObject && c.currentType != ObjText && c.currentStrokeCount > 1);
}

// In the formal view the check mark shows that Delete will switch the
// selected symbol on again.
CommandUi UpdateDelete(const CommandContext& c) {
    if (!c.hasActiveView) return Enabled(false);
    if (c.formalActive) {
        if (c.formalObjectSelected) return Enabled(true, !c.formalObjectActive);
        if (c.formalRelationSelected) return Enabled(true, !c.formalRelationEnabled);
        return Enabled(false);
    }
    // Stricter than Presented: any presentation other than ViewSketch itself disables Delete.
    return Enabled(c.viewMode == ViewSketch && HasObjects(c));
}

// Checked announces a split, unchecked a merge.
CommandUi UpdateGroup(const CommandContext& c) {
    if (c.viewMode == ViewInterpreted) return Enabled(false);
    if (c.viewMode == ViewFormal) return Enabled(c.formalMultiSelectionCount > 1);
    if (!c.hasCurrentObject || c.objectCount == 0) return Enabled(false);
    if (c.hasCurrentStroke || c.strokeSelectionCount > 0) {
        if (c.strokeSelectionCount == c.currentStrokeCount) return Enabled(false);
        if (c.strokeSelectionCount == 1) return Enabled(true, true);
        if (c.strokeSelectionCount >= 2) return Enabled(true, false);
        return c.currentStrokeCount > 1 ? Enabled(true, true) : Enabled(false);
    }
    // Reached only when no stroke is current or selected; any selected object then means a merge,
    // before a split of the current object is considered.
    if (c.objectSelectionCount > 0) return Enabled(true, false);
    if (c.currentType != ObjText && c.currentStrokeCount > 1) return Enabled(true, true);
    return Enabled(false);
}

} // namespace

// An empty result means that there is no rule here, which differs from a disabled command;
// GetCommandState relies on the difference to fall back on the command table.
std::optional<CommandUi> ComputeCommandState(int id, const CommandContext& c) {
    switch (id) {
    case CmdSelectMode:
        // Unlike the other drawing modes, selecting stays available in the interpreted and formal
        // views.
        return Enabled(true, c.drawingMode == ModeSelect);
    case CmdSketchMode:
        return Enabled(Presented(c), c.drawingMode == ModeSketch);
    case CmdWriteMode:
        return Enabled(Presented(c), c.drawingMode == ModeWrite);
    case CmdDigitizeMode:
        return Enabled(Presented(c), c.drawingMode == ModeDigitize);
    case CmdZoomMode:
        return Enabled(Presented(c), c.drawingMode == ModeZoom);
    case CmdBindButton:
        return Enabled(Presented(c) && c.objectCount > 1 && c.hasCurrentObject && c.currentType != ObjText);
    case CmdDetachButton:
        return UpdateDetachStroke(c);
    case CmdUndoButton:
        return Enabled(Presented(c) && c.objectCount > 0 && c.hasCurrentObject && c.strokeDrawn != 0);
    case CmdRedoButton:
        // Depends on the undo count alone and needs no current object, unlike CmdUndoButton above.
        return Enabled(Presented(c) && c.undoCount != 0);
    case CmdDeleteButton:
        return UpdateDelete(c);
    case CmdToggleTextMode:
        return Enabled(Presented(c) && c.hasCurrentObject && c.objectCount > 0,
                       c.hasCurrentObject && c.currentType == ObjText);
    case CmdGroupUngroup:
        return UpdateGroup(c);
    case CmdToggleObjectType:
        // The type can be toggled only between line and region, so text and unclassified objects
        // are refused.
        return Enabled(c.hasCurrentObject && (c.currentType == ObjLine || c.currentType == ObjRegion) &&
                       !c.formalActive);
    case CmdChangeViews:
    case CmdInterpretedView:
        return Enabled(c.objectsProcessed != 0);
    case CmdFormalView:
        // Needs relations on top of processed objects; the interpreted view makes do with the
        // objects.
        return Enabled(c.objectsProcessed != 0 && c.relationsExist != 0);
    case CmdSketchView:
        // Always there: both views carry it out, the formal view as well.
        return Enabled(true);
    case CmdUpdateObjects:
        return Enabled(HasObjects(c));
    case CmdUpdateRelations:
        // Waits for the objects' light to be green and for a second object, as a relation needs
        // two.
        return Enabled(c.objectsLight == LightGreen && c.objectCount > 1);
    case CmdStoreSketch:
        return Enabled(c.nonTextCount > 0);
    case CmdDeleteSketchAnnotation:
        return Enabled(c.hasSketchAnnotation);
    case CmdShowHideAttachments:
        return Enabled(c.hasActiveView && !c.formalActive, c.showAttachments != 0);
    case CmdFilePrint:
    case CmdFilePrintPreview:
        return Enabled(HasObjects(c) && c.hasActiveView && !c.formalActive);
    case CmdCreateRandomDatasets:
        return Enabled(c.objectCount > 0);
    case CmdSearchDatabase:
    case CmdFileSave:
    case CmdProcessSketch:
    case CmdRotateSketch:
    case CmdRotateObject:
        return Enabled(HasObjects(c));
    case CmdAttachFiles:
    case CmdApplicationPreferences:
        return Enabled(true);
    default:
        return std::nullopt;
    }
}

std::optional<CommandUi> CPendrixDoc::GetCommandState(int id) {
    // Asking for this one state can change the document. The reset comes before the snapshot
    // below, so the rule sees its outcome. The mode is worked out as in CaptureCommandContext, and
    // the interpreted and formal views are left alone.
    if (id == CmdBindButton && !m_Sketch.CurrentObject()) {
        const IDocumentViews* v = GetActiveView();
        const int mode = !v                        ? static_cast<int>(ViewSketch)
                         : v->IsFormalViewActive() ? static_cast<int>(ViewFormal)
                                                   : v->GetViewMode();
        if (mode != ViewInterpreted && mode != ViewFormal) ResetRepresentation();
    }
    // A command of the document is enabled only while the document carries
    // it out; its rule, when it has one, decides within that.
    const CommandInfo* info = FindCommand(id);
    // False only for a document command that has no run entry; an id missing from the table, or
    // one aimed at another target, passes.
    const bool runs = !info || info->target != CommandTarget::Document || info->run;
    if (std::optional<CommandUi> rule = ComputeCommandState(id, CaptureCommandContext(*this))) {
        // Only enabled is narrowed; the check mark stays as the rule set it.
        rule->enabled = rule->enabled && runs;
        return rule;
    }
    // With no rule, a document command is enabled exactly when it can run, and for any other the
    // caller gets no answer.
    if (!info || info->target != CommandTarget::Document) return std::nullopt;
    return CommandUi{runs, false};
}
