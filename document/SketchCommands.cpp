// The commands that serve the sketch as a whole: the program's own
// clipboard and Duplicate, the annotation commands, the object information
// entry point, the two rotations, the attachments and the preferences.
#include <algorithm>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace {

constexpr const char* NoCurrentObjectForAnnotation =
    "Error in: CPendrixDoc::OnAnnotateObject()\nNo Current Object Selected!";
constexpr const char* ResetQuestion = "Do you really want to reset all preferences\nto their default values?";
constexpr size_t AnnotationEditLimit = 1024;
const CPoint PasteOffset(10, 10);

// Copy, Cut, Paste and Duplicate work on the sketch as drawn only.
bool ShowsDrawnSketch(const IDocumentViews* v) {
    return !v || (!v->IsFormalViewActive() && v->GetViewMode() == ViewSketch);
}

bool ShowsNonFormal(const IDocumentViews* v) {
    return v && !v->IsFormalViewActive();
}

// A copy's duplicated strokes still name the object they were copied from;
// they belong to the copy, so that deleting the source leaves no stroke
// naming a freed object and Redo gives a stroke back to its own object.
void TakeOverStrokes(CSObject& copy) {
    for (const StrokePtr& s : copy.m_StrokeList) {
        if (!s) continue;
        s->m_pObject = &copy;
        s->m_ObjectNumber = copy.m_ObjectNumber;
    }
}

} // namespace

// ---- clipboard ----

CSObject* CPendrixDoc::CopyToClipboard(CSObject* object) {
    if (!object) return nullptr;
    ClearClipboard();
    m_pClipboard = m_Sketch.NewObject(object);
    TakeOverStrokes(*m_pClipboard);
    return m_pClipboard.get();
}

void CPendrixDoc::OnEditCopy() {
    ClearClipboard();
    if (ShowsDrawnSketch(GetActiveView()) && m_Sketch.CurrentObject()) CopyToClipboard(m_Sketch.CurrentObject());
}

void CPendrixDoc::OnEditCut() {
    ClearClipboard();
    IDocumentViews* v = GetActiveView();
    if (!ShowsDrawnSketch(v) || !m_Sketch.CurrentObject() || !CopyToClipboard(m_Sketch.CurrentObject())) return;
    m_Sketch.ClearStrokeSelection();
    m_Sketch.ClearObjectSelection();
    m_Sketch.SetCurrentStroke(nullptr);
    // Cut is also Shift+Delete, and Delete with Shift held deletes the whole
    // sketch: what was cut is the current object only.
    if (!(v && v->IsShiftDown()) && !Editor().DeleteWholeSketch()) {
        OnDeleteButton();
        return;
    }
    Editor().SetStrokeDrawn(false);
    FinishPendingAction();
    if (CSObject* current = m_Sketch.CurrentObject()) {
        TellObjectChanged(current, true);
        DeleteObject(current, 1);
    }
    m_Sketch.ClearSelection();
    ResetRepresentation();
    m_Sketch.UpdateSketchExtent();
    ShowChangesNow();
    RefreshStatusLights();
}

void CPendrixDoc::OnEditPaste() {
    if (!ShowsDrawnSketch(GetActiveView()) || !m_pClipboard) return;
    std::unique_ptr<CSObject> copy = m_Sketch.NewObject(m_pClipboard.get());
    TakeOverStrokes(*copy);
    copy->Offset(PasteOffset);
    copy->UpdateGeometry();
    CSObject* added = m_Sketch.AddObject(std::move(copy));
    m_Sketch.SetCurrentObject(added);
    ResetRepresentation();
    TellObjectChanged(added, true);
    ShowChangesNow();
    // The new object goes into the dump file: closing must ask again.
    SetModifiedFlag(true);
}

void CPendrixDoc::OnEditDuplicate() {
    if (!ShowsDrawnSketch(GetActiveView()) || !m_Sketch.CurrentObject()) return;
    std::unique_ptr<CSObject> copy = m_Sketch.NewObject(m_Sketch.CurrentObject());
    TakeOverStrokes(*copy);
    copy->Offset(m_DuplicateOffset);
    copy->UpdateGeometry();
    CSObject* added = m_Sketch.AddObject(std::move(copy));
    m_Sketch.SetCurrentObject(added);
    ResetRepresentation();
    TellObjectChanged(added, true);
    ShowChangesNow();
    SetModifiedFlag(true);
}

// ---- object information ----

void CPendrixDoc::ShowObjectInfo(CSObject* object) {
    if (object && m_pViews) m_pViews->RunDialog(DocumentDialog::ObjectDescription, object);
}

void CPendrixDoc::OnDisplayInfo() {
    ShowObjectInfo(m_Sketch.CurrentObject());
}

void CPendrixDoc::ShowRelationSheet(CSBinRelation* relation) {
    if (!relation || !m_pViews) return;
    RelationSheetChoice choice;
    if (m_pViews->RunRelationSheet(*relation, choice)) {
        const std::array<int, 4>& values = choice.relevances;
        const bool differs =
            values[RelevanceOverall] != relation->Weight || values[RelevanceTopology] != relation->TopoW ||
            values[RelevanceMetric] != relation->MetrW || values[RelevanceDirection] != relation->DireW;
        if (relation->m_Changed == 0 && differs) relation->m_Changed = 1;
        relation->Weight = values[RelevanceOverall];
        relation->TopoW = values[RelevanceTopology];
        relation->MetrW = values[RelevanceMetric];
        relation->DireW = values[RelevanceDirection];
    }
    // The sheet exchanged the objects at each press.
    if (choice.inverted) relation->SwapObjects();
}

// ---- annotations ----

void CPendrixDoc::OnAnnotateObject() {
    CSObject* object = m_Sketch.CurrentObject();
    if (!object) {
        ShowMessage(NoCurrentObjectForAnnotation);
        return;
    }
    const std::string before = object->m_Annotation;
    const std::list<std::string> listBefore = object->m_Annotations;
    if (!m_pViews || !m_pViews->RunDialog(DocumentDialog::ObjectAnnotation, object)) return;
    if (object->m_Annotations != listBefore || object->m_Annotation != before) {
        SetModifiedFlag(true);
    }
    IDocumentViews* v = GetActiveView();
    if (object == &m_SketchLevelObject || !ShowsNonFormal(v)) return;
    // The labels are written below the object in the view's label font:
    // the view repaints them, old and new.
    v->AllChanged();
    v->ShowChangesNow();
}

void CPendrixDoc::AnnotateObject(CSObject* object) {
    if (!object) return;
    CSObject* const previous = m_Sketch.CurrentObject();
    m_Sketch.SetCurrentObject(object);
    OnAnnotateObject();
    m_Sketch.SetCurrentObject(previous);
}

void CPendrixDoc::OnAnnotateSketch() {
    CSObject* const previous = m_Sketch.CurrentObject();
    m_Sketch.SetCurrentObject(&m_SketchLevelObject);
    OnAnnotateObject();
    ShowAnnotation();
    m_Sketch.SetCurrentObject(previous);
}

void CPendrixDoc::OnDeleteSketchAnnotation() {
    if (m_SketchLevelObject.RemoveAnnotation()) {
        SetModifiedFlag(true);
    }
    ShowAnnotation();
}

void CPendrixDoc::OnAnnotationEdited(const std::string& text) {
    const std::string taken = text.substr(0, AnnotationEditLimit);
    m_SketchLevelObject.SetAnnotation(taken);
    SetModifiedFlag(true);
    if (taken.empty()) ShowAnnotation();
}

// ---- rotations ----

void CPendrixDoc::OnRotateSketch() {
    if (m_Sketch.Objects().empty()) return;
    GetPendrixApp().GetStatusLights(m_ObjectsLight, m_RelationsLight, m_DatabaseLight);
    if (m_ObjectsLight != LightGreen) OnUpdateAllObjects();
    int angle = m_LastRotation;
    if (!m_pViews || !m_pViews->RunRotationDialog(angle)) return;
    RotateSketch(angle);
    ResetAllObjects();
    // The objects' rectangles and the sketch's extent follow the turned
    // strokes at once: fitting the sketch, the labels and the marks of the
    // linked labels go by them.
    for (const auto& o : m_Sketch.Objects())
        o->UpdateGeometry();
    m_Sketch.UpdateSketchExtent();
    SketchChanged();
    ResetRepresentation();
    if (IDocumentViews* v = GetActiveView(); ShowsNonFormal(v)) {
        v->AllChanged();
        v->ShowChangesNow();
    }
    m_LastRotation = angle;
    UpdateStatusLights(0);
}

void CPendrixDoc::OnRotateObject() {
    CSObject* object = m_Sketch.CurrentObject();
    if (!object) return;
    if (!object->m_Simplified) object->SimplifyObject();
    int angle = m_LastRotation;
    if (!m_pViews || !m_pViews->RunRotationDialog(angle)) return;
    object->RotateAboutCenter(angle);
    object->ResetAnalysis(ObjUnclassified);
    object->m_TMBR.Area = 0.0;
    object->UpdateGeometry();
    m_Sketch.UpdateSketchExtent();
    SketchChanged();
    ResetRepresentation();
    if (IDocumentViews* v = GetActiveView(); ShowsNonFormal(v)) {
        v->AllChanged();
        v->ShowChangesNow();
    }
    m_LastRotation = angle;
    UpdateStatusLights(0);
}

// ---- attachments and preferences ----

void CPendrixDoc::OnShowHideAttachments() {
    CPendrixApp& app = GetPendrixApp();
    app.Settings().SK_ShowAttachmentChk = app.Settings().SK_ShowAttachmentChk ? 0 : 1;
    if (IDocumentViews* v = GetActiveView(); ShowsNonFormal(v) && !m_Attachments.empty()) {
        v->AllChanged();
        v->ShowChangesNow();
    }
}

void CPendrixDoc::OnAttachFiles() {
    const std::list<std::string> before = m_Attachments;
    const std::string mainBefore = GetMainAttachment();
    if (m_pViews) m_pViews->RunAttachmentDialog(m_Attachments);
    if (GetMainAttachment() != mainBefore) {
        FreeImage();
        if (IDocumentViews* v = GetActiveView(); ShowsNonFormal(v)) {
            v->AllChanged();
            v->ShowChangesNow();
        }
    }
    // The attachments are written into the dump file.
    if (m_Attachments != before) {
        SetModifiedFlag(true);
    }
    UpdateAttachmentFlag();
    UpdateStatusLights(0);
}

int CPendrixDoc::OnEditConfiguration() {
    CPendrixApp& app = GetPendrixApp();
    const bool ok = m_pViews && m_pViews->RunConfigurationSheet(*this);
    Files::SetWorkingDirectory(app.m_AppFolder);
    if (ok) WriteQuerySettings();
    return ok ? 1 : 0;
}

void CPendrixDoc::OnApplicationPreferences() {
    OnEditConfiguration();
}

void CPendrixDoc::OnResetPreferences() {
    if (ShowMessage(ResetQuestion, MsgButtons::YesNo) != MsgAnswer::Yes) return;
    CPendrixApp& app = GetPendrixApp();
    if (!Files::CanReadFile(app.m_IniPath)) return;
    Files::DeleteFile(app.m_IniPath);
    SetDefaultQuerySettings();
    app.RestoreApplicationDefaults();
    // The defaults are what the other windows write back their own changes
    // over.
    m_QueryAsRead = m_Query;
    app.SetSavedQuerySettings(m_Query);
}

// ---- closing ----

void CPendrixDoc::OnCloseDocument() {
    if (GetPendrixApp().GetDocumentCount() <= 1) SetStatusLights(LightGrey, LightGrey, LightGrey);
}
