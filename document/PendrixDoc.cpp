/*
 * Keeps one sketch document consistent while its objects are made, removed, restored, linked to
 * labels, coloured and shown. Edits follow one pattern: relations and formal view are dropped
 * through SketchChanged, the object leaves the sketch's list into a local owner, its links and
 * references are cleared, and then it is freed. Undo moves strokes to the sketch's stack, and Redo
 * puts them back by object number, with the remembered looks restoring what the strokes alone do
 * not carry. Assessment sorts an object into text or drawing, and text is then tied to the drawing
 * it overlaps most. Most editing steps do nothing while the formal view is active, and without an
 * active view the repaint notices are dropped.
 */
#include "document/PendrixDoc.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "database/QuerySession.h"
#include "document/PendrixApp.h"
#include "document/SketchEditor.h"
#include "geometry/PointList.h"
#include "platform/Messages.h"
#include "recognition/ObjectAnalysis.h"
#include "recognition/StrokeAnalyser.h"
#include "recognition/TextDetection.h"
#include "relations/Relation.h"

// ---- lifecycle ----

CPendrixDoc::CPendrixDoc()
    : m_pEditor(std::make_unique<CSketchEditor>(*this)), m_pSession(std::make_unique<CQuerySession>(m_Sketch, m_Query, *this, m_Network)) {
    // InitDocument puts the defaults into m_Query, so the configuration file has to be read after
    // it or its values would be overwritten. No views are attached yet, so the view calls inside
    // are skipped.
    InitDocument();
    GetPendrixApp().ReadIniFile(&m_Query);
    // The baseline that WriteQuerySettings compares with to find what this document changed.
    m_QueryAsRead = m_Query;
}

// Saves the settings if asked, resets the views' annotation bar, then frees the contents. The
// count tests use 1 and not 0 because this document is still counted while it is being destroyed.
CPendrixDoc::~CPendrixDoc() {
    CPendrixApp& app = GetPendrixApp();
    if (app.Settings().m_SaveOnExit) WriteQuerySettings();
    if (m_pViews) {
        m_pViews->SetAnnotationText("");
        if (app.GetDocumentCount() <= 1) m_pViews->EnableAnnotationBar(false);
        m_pViews->SetCurrentDocument(false);
    }
    m_Network.ClearRelations();
    // Freeing the objects still calls the attached views through ForgetObject, so the views must
    // be alive here or have been detached with AttachViews(nullptr).
    FreeContents();
    app.m_AttachmentFlag = 0;
    // The lights are those of the sketch documents still open.
    if (app.GetDocumentCount() <= 1) RefreshStatusLights();
    m_Sketch.SetCurrentObject(nullptr);
}

// Everything the document owns, freed in an order that never leaves a
// reference to something already gone.
void CPendrixDoc::FreeContents() {
    // Relations name the objects: they go first.
    m_Network.ClearRelations();
    m_Sketch.ClearSelection();
    m_Sketch.ClearLassoList();
    m_Sketch.SetCurrentObject(nullptr);
    m_pEditor->Reset();
    // Each object is forgotten while it is still alive, because ForgetObject walks its stroke
    // list; pop_back then destroys it.
    while (!m_Sketch.Objects().empty()) {
        CSObject* o = m_Sketch.Objects().back().get();
        ForgetObject(o);
        o->RemoveAllElements();
        m_Sketch.Objects().pop_back();
    }
    ClearClipboard();
    // The undo stack goes last: its strokes no longer name any object.
    m_Sketch.ResetUndoStack();
    m_Network.ClearConvexHull();
}

// Brings a new or a live document to its starting state. The folders are set before ClearSketch,
// because that already calls SetDefaultQuerySettings, which reads m_AppFolder and
// m_DefaultDBFolder.
void CPendrixDoc::InitDocument() {
    // Called again on a live document, so what it holds is freed first.
    FreeContents();
    if (m_pViews) {
        m_pViews->SetCurrentDocument(true);
        m_pViews->EnableAnnotationBar(true);
        m_pViews->SetAnnotationText("");
    }
    CPendrixApp& app = GetPendrixApp();
    m_RecordPrefix = "db";
    m_RecordExtension = ".dmp";
    m_DefaultDBFolder = "database/";
    m_AppFolder = app.m_AppFolder;
    m_AcceptAllRecords = 1;
    m_Sketch.SetLatestTime(CTimeStamp());
    m_ProgressPaneWidth = 255;
    Session().ClearDBRecords();
    ClearSketch();
    SetDefaultQuerySettings();
    m_SketchLevelObject.m_Flags |= SketchLevelFlag;
    m_Sketch.SetDocSize(CSize(app.Settings().DocSizeX, app.Settings().DocSizeY));
    // An empty path makes GetDumpFilePath build a new one from the title at its next call.
    m_DumpPath.clear();
    SetStatusLights(LightGrey, LightGrey, LightGrey);
}

// Empties the sketch and resets counters, lights, attachments, image and query settings. Relations
// go before the objects they name, and objects go through ForgetObject before they are destroyed,
// as in FreeContents.
void CPendrixDoc::ClearSketch() {
    m_Network.ClearRelations();
    m_pSession->DBObjectList().clear();
    while (!m_Sketch.Objects().empty()) {
        CSObject* o = m_Sketch.Objects().back().get();
        ForgetObject(o);
        o->RemoveAllElements();
        m_Sketch.Objects().pop_back();
    }
    if (m_pViews) {
        m_pViews->SetAnnotationText("");
        m_pViews->SetCurrentDocument(false);
    }
    m_SketchLevelObject.ClearAnnotations();
    m_Sketch.ClearLassoList();
    m_pEditor->Reset();
    m_Sketch.ResetNumbering();
    m_RegionCount = m_LineCount = m_PointCount = 0;
    m_LastRotation = 0;
    m_Sketch.SetExtent(CRect(0, 0, 0, 0));
    m_Sketch.SetCurrentObject(nullptr);
    m_Sketch.SetCurrentStroke(nullptr);
    m_Network.SetMeanSizes(0.0, 0.0);
    m_RecordImagePlacement = {};
    m_ForceAll = m_ObjectsProcessed = m_RelationsExist = 0;
    // An emptied sketch is not the one saved (nor is a new one, until the
    // framework says it is).
    m_Modified = true;
    m_Reprocessed = 1;
    m_ConfirmStore = 1;
    // A fresh sketch starts again with the same offset as a new document, whatever an earlier
    // duplicate left here.
    m_DuplicateOffset = CPoint(100, 100);
    m_ProgressRange = 100;
    m_ProgressStep = 10;
    m_Network.ResetProgressCounter();
    m_StatusSuffix.clear();
    m_DBFileName.clear();
    m_DBFileAnnotation.clear();
    m_ObjectsLight = m_RelationsLight = m_DatabaseLight = 0;
    m_pSession->ReadRecordNames().clear();
    m_Attachments.clear();
    m_pSession->DBAttachments().clear();
    m_Sketch.ClearStrokeSelection();
    m_Sketch.ClearObjectSelection();
    m_Network.ClearConvexHull();
    SetDefaultQuerySettings();
    FreeImage();
    ClearClipboard();
}

// Starts from the settings the application has saved, or from this document's own when there are
// none, and lays over them the values that differ between m_QueryAsRead and m_Query.
bool CPendrixDoc::WriteQuerySettings() {
    CPendrixApp& app = GetPendrixApp();
    const CQuerySettings* saved = app.SavedQuerySettings();
    CQuerySettings written = saved ? *saved : m_Query;
    written.TakeChanges(m_QueryAsRead, m_Query);
    if (!app.WriteIniFile(&written)) return false;
    // The baseline moves only after a successful write, so changes that could not be written still
    // count as changes at the next attempt.
    m_QueryAsRead = m_Query;
    return true;
}

// ---- views ----

IDocumentViews* CPendrixDoc::GetActiveView() const {
    // Views can be attached without one being active. Callers that need a window to repaint ask
    // here, while those that only need the attachment use m_pViews directly.
    return m_pViews && m_pViews->HasActiveView() ? m_pViews : nullptr;
}

bool CPendrixDoc::IsFormalViewActive() const {
    IDocumentViews* v = GetActiveView();
    return v && v->IsFormalViewActive();
}

void CPendrixDoc::TellObjectChanged(const CSObject* object, bool erase) const {
    IDocumentViews* v = GetActiveView();
    if (v && object) v->ObjectChanged(*object, erase);
}

void CPendrixDoc::TellStrokeChanged(CStroke* stroke, bool erase) const {
    IDocumentViews* v = GetActiveView();
    // A stroke without points has no area to repaint, so it is left out before its hit rectangle
    // is asked for.
    if (!v || !stroke || stroke->m_PointList.empty()) return;
    v->AreaChanged(stroke->GetHitRect(), erase);
}

void CPendrixDoc::ShowChangesNow() const {
    if (IDocumentViews* v = GetActiveView()) v->ShowChangesNow();
}

// Range and step are stored even when there are no views or the bar cannot be made; the answer is
// true only when a bar was created. m_HasProgressBar is set on that path alone and is what lets
// StepProgressBar act.
bool CPendrixDoc::CreateProgressBar(int range, int step) {
    m_ProgressRange = range;
    m_ProgressStep = step;
    m_ProgressPaneWidth = 255;
    if (!m_pViews) return false;
    if (!m_pViews->CreateProgressBar(range, step)) {
        ShowMessage("Error creating the Progress Bar");
        return false;
    }
    m_HasProgressBar = true;
    return true;
}

void CPendrixDoc::DestroyProgressBar() {
    if (m_pViews) m_pViews->DestroyProgressBar();
    m_HasProgressBar = false;
}

void CPendrixDoc::StepProgressBar() {
    if (m_pViews && m_HasProgressBar) m_pViews->StepProgressBar();
}

bool CPendrixDoc::IsViewsProgressBarShown() const {
    return m_pViews && m_pViews->IsProgressBarShown();
}

void CPendrixDoc::SetViewsProgressRange(int range) {
    if (m_pViews) m_pViews->SetProgressRange(range);
}

// Unlike StepProgressBar, this does not look at m_HasProgressBar: the query session may step a bar
// that this document did not create.
void CPendrixDoc::StepViewsProgressBar() {
    if (m_pViews) m_pViews->StepProgressBar();
}

void CPendrixDoc::SetViewsStatusText(const std::string& text) {
    if (m_pViews) m_pViews->SetStatusText(text);
}

// The path is built once and then kept: title "Sketch1" and extension ".dmp" give "Sketch1.dmp",
// and a later change of title has no effect until m_DumpPath is emptied.
std::string CPendrixDoc::GetDumpFilePath() {
    if (m_DumpPath.empty()) m_DumpPath = m_Title + m_RecordExtension;
    return m_DumpPath;
}

// ---- objects ----







void CPendrixDoc::ForgetObject(const CSObject* object) {
    // The object must still be alive, since its stroke list is read below. Nothing is freed here;
    // the caller destroys the object afterwards.
    if (!object) return;
    if (m_Sketch.CurrentObject() == object) m_Sketch.SetCurrentObject(nullptr);
    m_pEditor->ForgetObject(object);
    m_Sketch.DropFromSelections(object);
    for (const StrokePtr& s : object->m_StrokeList)
        m_Sketch.ForgetStroke(s.get());

    // Links and strokes elsewhere that still name the object: a stroke held
    // by another object (a shared or a copied one) takes that object as its
    // owner; one on the undo stack has none.
    auto rehome = [object](CSObject& holder) {
        holder.m_Affiliations.remove_if([object](const AffiliationEntry& e) { return e.pObject == object; });
        // The list holds non-const pointers, so the cast is needed to compare; the object itself
        // is not changed.
        holder.m_RelatedObjects.remove(const_cast<CSObject*>(object));
        for (const StrokePtr& s : holder.m_StrokeList)
            if (s->m_pObject == object) s->m_pObject = &holder;
    };
    // The object's own entry is skipped: its strokes and links go with it, and rehoming it to
    // itself would change nothing useful.
    for (const auto& o : m_Sketch.Objects())
        if (o.get() != object) rehome(*o);
    // The clipboard object and the sketch-level object are not in the sketch's list, so they are
    // handled separately.
    if (m_pClipboard && m_pClipboard.get() != object) rehome(*m_pClipboard);
    rehome(m_SketchLevelObject);
    for (const StrokePtr& s : m_Sketch.UndoStack())
        if (s->m_pObject == object) s->m_pObject = nullptr;
    m_Network.ForgetObject(object);
    if (m_pViews) m_pViews->ForgetObject(object);
}


// An empty undo stack means no stroke is left that could bring an old object back, so the stored
// looks are dropped. This must therefore run before the strokes of the present removal go on the
// stack.
CPendrixDoc::RemovedObjectLook CPendrixDoc::LookBeforeRemoval(const CSObject& object) {
    if (m_Sketch.UndoStack().empty()) m_RemovedLooks.clear();
    return {object.m_ObjectNumber, object.m_Type == ObjText, object.m_Annotation, object.m_Annotations};
}

// With toUndoStack 1 the strokes go on the undo stack and the look is kept for Redo; with another
// value the strokes are removed for good. The object pointer is invalid afterwards if the sketch
// owned the object.
void CPendrixDoc::DeleteObject(CSObject* object, int toUndoStack) {
    if (!object || IsFormalViewActive()) return;
    if (toUndoStack == 1) RememberRemovedObject(LookBeforeRemoval(*object));
    for (const StrokePtr& s : object->m_StrokeList)
        m_Sketch.ForgetStroke(s.get());
    SketchChanged();
    if (IDocumentViews* v = GetActiveView()) v->ClearHighlightObject();
    // The local owner keeps the object alive until its affiliates, strokes and remaining
    // references have been dealt with.
    std::unique_ptr<CSObject> owned = m_Sketch.RemoveObjectFromList(object);
    // Done before ForgetObject, which would remove the partners' entries without asking for the
    // partners to be repainted.
    RemoveObjectAffiliates(object, 0);
    if (m_Sketch.CurrentObject() == object) m_Sketch.SetCurrentObject(nullptr);
    if (toUndoStack == 1)
        m_Sketch.AddObjectToStack(object);
    else
        object->RemoveAllElements();
    // An object not in the list is not the document's to free; its
    // references are dropped all the same.
    ForgetObject(object);
    owned.reset();
    m_Sketch.SetCurrentStroke(nullptr);
    RefreshStatusLights();
}

// Answers 1 when the object has strokes and stays. Answers 0 when it was removed, but also for
// null and while the formal view is active, where nothing is removed.
int CPendrixDoc::DiscardEmptyObject(CSObject* object) {
    if (!object || IsFormalViewActive()) return 0;
    if (object->GetStrokeCount() > 0) return 1;
    TellObjectChanged(object, true);
    std::unique_ptr<CSObject> owned = m_Sketch.RemoveObjectFromList(object);
    RemoveObjectAffiliates(object, 0);
    if (m_Sketch.CurrentObject() == object) m_Sketch.SetCurrentObject(nullptr);
    ForgetObject(object);
    owned.reset();
    return 0;
}



// ---- extent ----



// ---- assessment and representation ----

void CPendrixDoc::AssessObject(CSObject* object, int hint) {
    // Detection may turn the object into text. Text loses its annotations and is linked to a
    // drawing; other objects are simplified, segmented, numbered and analysed, in that order. A
    // hint of 8 or 32 leaves out the text detection, while -1, as Undo, Redo and Bind pass it,
    // allows it.
    if (IsFormalViewActive()) return;
    if (!object) {
        ShowMessage("Error in: CPendrixDoc::AssessObject()\nObject Ptr is NULL!");
        return;
    }
    DropAddedPoints(*object);
    if (GetSettings().AutoDetectText && hint != 8 && hint != 32) {
        int textCount = m_Sketch.CountTextObjects();
        TextDetection(&textCount, GetActiveView(), object);
    }
    if (object->m_Type == ObjText) {
        object->ResetAnalysis(ObjText);
        object->m_Annotations.clear();
        object->m_Annotation.clear();
        // The rectangle has to be current before AssociateText, which searches by overlap with it.
        if (object->GetStrokeCount() > 0) object->UpdateGeometry();
        AssociateText(object);
        if (object->m_Type == ObjText) return;
    }
    // Simplification is done once per object and skipped while the m_Simplified flag stands.
    if (!object->m_Simplified) object->SimplifyObject();
    object->ComputeStrokeSegments(m_Sketch.Objects(), &m_Sketch, 0);
    m_Sketch.NumberSegments(*object);
    object->m_Segmented = 0;
    // An object whose segments all went has lost its strokes: nothing is
    // left to analyse, and the caller discards it.
    if (object->GetStrokeCount() == 0) return;
    AnalyzeObject(object);
}

// Recolours the sketch by role and repaints what changed colour. With several objects the later
// assignments win: neutral, previous object, text, current object, selected objects, selected
// strokes. A text object that is current thus ends in the current colour, and in the selection
// colour if it is also selected. With no current object the last one becomes current, which Undo
// and Redo rely on.
void CPendrixDoc::ResetRepresentation() {
    if (IsFormalViewActive()) return;
    if (m_Sketch.Objects().empty()) {
        m_Sketch.SetCurrentObject(nullptr);
        m_Sketch.SetCurrentStroke(nullptr);
        return;
    }
    CSObject* const currentBefore = m_Sketch.CurrentObject();
    // The colours before, in the order of the list, which this leaves as
    // it is.
    std::vector<Color> objectColors;
    objectColors.reserve(m_Sketch.Objects().size());
    for (const auto& o : m_Sketch.Objects())
        objectColors.push_back(o->m_Color);
    // Stroke colours are kept as well, because selecting one stroke changes its colour while the
    // object's m_Color stays as it was.
    std::map<const CStroke*, Color> strokeColors;
    if (m_Sketch.CurrentObject())
        for (const StrokePtr& s : m_Sketch.CurrentObject()->m_StrokeList)
            strokeColors[s.get()] = s->m_Color;

    // A single object has no previous one, so it is simply made current and the role colours are
    // not needed.
    if (m_Sketch.Objects().size() == 1) {
        CSObject* only = m_Sketch.Objects().front().get();
        if (!only) {
            ShowMessage("Error in: CPendrixDoc::ResetRepresentation()");
        } else {
            m_Sketch.SetCurrentObject(only);
            only->SetColor(CurrentObjectColor);
        }
        if (m_Sketch.CurrentStroke()) m_Sketch.CurrentStroke()->m_Color = SelectionColor;
        for (CStroke* s : m_Sketch.StrokeSelection())
            s->m_Color = SelectionColor;
    } else {
        for (auto it = m_Sketch.Objects().rbegin(); it != m_Sketch.Objects().rend(); ++it)
            (*it)->SetColor(0);
        if (m_Sketch.CurrentObject()) {
            if (CSObject* prev = m_Sketch.GetPrevObject(m_Sketch.CurrentObject())) prev->SetColor(PreviousObjectColor);
        } else {
            // There are at least two objects here, so the last one is expected to have a
            // predecessor; a missing one is reported.
            m_Sketch.SetCurrentObject(m_Sketch.LastObject());
            CSObject* prev = m_Sketch.GetPrevObject(m_Sketch.CurrentObject());
            if (prev)
                prev->SetColor(PreviousObjectColor);
            else
                ShowMessage("Error in: CPendrixDoc::ResetRepresentation()");
        }
        for (const auto& o : m_Sketch.Objects())
            if (o->m_Type == ObjText) o->SetColor(TextObjectColor);
        if (m_Sketch.CurrentObject()) m_Sketch.CurrentObject()->SetColor(CurrentObjectColor);
        if (m_Sketch.CurrentStroke()) {
            // A stroke of a text object is not shown as the current stroke: it is dropped instead
            // of coloured.
            if (m_Sketch.CurrentStroke()->m_pObject && m_Sketch.CurrentStroke()->m_pObject->m_Type == ObjText)
                m_Sketch.SetCurrentStroke(nullptr);
            else
                m_Sketch.CurrentStroke()->m_Color = SelectionColor;
        }
        for (CSObject* o : m_Sketch.ObjectSelection())
            o->SetColor(SelectionColor);
        for (CStroke* s : m_Sketch.StrokeSelection())
            s->m_Color = SelectionColor;
    }

    if (!GetActiveView()) return;
    auto before = objectColors.begin();
    for (const auto& o : m_Sketch.Objects()) {
        // The iterator moves on for every object, even an unchanged one, to stay in step with the
        // list.
        if (*before++ == o->m_Color) continue;
        TellObjectChanged(o.get(), true);
        // Linked objects are repainted along with the one that changed colour. Null partners are
        // ignored by TellObjectChanged.
        for (const AffiliationEntry& e : o->m_Affiliations)
            TellObjectChanged(e.pObject, true);
    }
    // Stroke by stroke comparison makes sense only if the same object is still current, since the
    // saved colours are those of its strokes.
    if (m_Sketch.CurrentObject() && m_Sketch.CurrentObject() == currentBefore) {
        for (const StrokePtr& s : m_Sketch.CurrentObject()->m_StrokeList) {
            auto found = strokeColors.find(s.get());
            if (found != strokeColors.end() && found->second != s->m_Color) TellStrokeChanged(s.get(), true);
        }
    }
}

// ---- selections ----







// ---- undo stack ----






void CPendrixDoc::OnUndoButton() {
    // Moves the last stroke of the sketch to the undo stack. An object left without strokes is
    // removed and its look remembered; one that keeps some is assessed again.
    if (IsFormalViewActive()) return;
    SketchChanged();
    if (IDocumentViews* v = GetActiveView()) v->ClearHighlightObject();
    // A pending bind takes the current object as its source, so this has to come before the
    // current object is cleared. It also settles the sketch before the last stroke is looked for.
    FinishPendingAction();
    m_Sketch.SetCurrentObject(nullptr);
    m_Sketch.SetCurrentStroke(nullptr);
    ResetRepresentation();
    if (m_Sketch.Objects().empty()) return;
    CSObject* object = nullptr;
    CStroke* stroke = nullptr;
    if (!m_Sketch.FindLastStroke(object, stroke)) {
        ShowMessage("Error in: CPendrixDoc::OnUndoButton()\nElement has NULL Ptr!");
        return;
    }
    // Taking the stroke out resets the object's analysis, type included:
    // whether it was text is decided by the type it had.
    const bool wasText = object->m_Type == ObjText;
    // Taken before the stroke leaves the object and before it reaches the stack, as
    // LookBeforeRemoval requires. It is stored only if the object disappears.
    const RemovedObjectLook look = LookBeforeRemoval(*object);
    // The object's labels stand where its strokes put them.
    TellObjectChanged(object, true);
    TellStrokeChanged(stroke, true);
    // The shared pointer keeps the stroke alive between leaving the object and reaching the stack.
    StrokePtr taken = object->RemoveElement(stroke);
    m_Sketch.AddStrokeToStack(taken);
    bool survived = true;
    if (object->GetStrokeCount() == 0) {
        RememberRemovedObject(look);
        std::unique_ptr<CSObject> owned = m_Sketch.RemoveObjectFromList(object);
        RemoveObjectAffiliates(object, 0);
        ForgetObject(object);
        owned.reset();
        // From here the object pointer refers to freed memory, so the flag guards its later use.
        survived = false;
    }
    ResetRepresentation();
    if (survived) {
        AssessObject(object, -1);
        TellObjectChanged(object, true);
        m_Sketch.UpdateSketchExtent();
    }
    ShowChangesNow();
    RefreshStatusLights();
}

// Returns one stroke from the undo stack. If an object with the stroke's number exists, the stroke
// joins it; otherwise a new object is made with that number. Two strokes of a deleted object 7
// thus come back in two steps: the first makes an object 7 again, the second finds it and is
// added.
void CPendrixDoc::OnRedoButton() {
    if (IsFormalViewActive()) return;
    SketchChanged();
    FinishPendingAction();
    m_Sketch.SetCurrentObject(nullptr);
    m_Sketch.SetCurrentStroke(nullptr);
    ResetRepresentation();
    if (m_Sketch.UndoStack().empty()) {
        RefreshStatusLights();
        return;
    }
    StrokePtr stroke = m_Sketch.RemoveElementFromStack();
    for (const auto& o : m_Sketch.Objects()) {
        if (o->m_ObjectNumber != stroke->m_ObjectNumber) continue;
        o->AddElement(stroke);
        m_Sketch.SetCurrentObject(o.get());
        AssessObject(o.get(), -1);
        TellObjectChanged(o.get(), true);
        ResetRepresentation();
        m_Sketch.UpdateSketchExtent();
        ShowChangesNow();
        RefreshStatusLights();
        return;
    }
    auto object = m_Sketch.NewCurrentObject();
    object->m_ObjectNumber = stroke->m_ObjectNumber;
    object->AddElement(stroke);
    CSObject* current = m_Sketch.AddObject(std::move(object));
    // The object comes back as it went: a label as a label, with the
    // annotations it had.
    bool restoredText = false;
    // The look is found by object number and erased once used, since further strokes of this
    // object join the existing one.
    if (auto look = m_RemovedLooks.find(current->m_ObjectNumber); look != m_RemovedLooks.end()) {
        if (look->second.text) {
            current->ResetToText();
            restoredText = true;
        }
        current->m_Annotation = look->second.annotation;
        current->m_Annotations = look->second.annotations;
        m_RemovedLooks.erase(look);
    }
    TellObjectChanged(current, true);
    // A label restored as text is not put through detection again, which could decide differently.
    if (GetSettings().AutoDetectText && !restoredText) {
        int textCount = m_Sketch.CountTextObjects();
        TextDetection(&textCount, GetActiveView(), current);
    }
    if (current->m_Type == ObjText)
        AssociateText(current);
    else
        RemoveObjectAffiliates(current, 0);
    ResetRepresentation();
    ShowChangesNow();
    RefreshStatusLights();
}

// ---- hit tests ----





// ---- navigation ----






// ---- text links, pending actions, typed text ----

CSObject* CPendrixDoc::AssociateText(CSObject* text) {
    if (!text || text->m_Type != ObjText || IsFormalViewActive()) return nullptr;
    RemoveObjectAffiliates(text, 0);
    // The number of non-text objects limits the walk in the search, so it ends even if the
    // backward steps come round to the start.
    const int n = m_Sketch.GetObjectCount() - m_Sketch.CountTextObjects();
    auto search = [&](const CRect& area) {
        CSObject* winner = nullptr;
        double bestRatio = 0.0;
        CSObject* visit = text;
        for (int i = 0; i < n; ++i) {
            visit = m_Sketch.GetPrevNonTextObject(visit);
            if (!visit) break;
            if (visit == text || visit->m_Type == ObjText) continue;
            const CRect& r = visit->m_Rect;
            if (!IsRectIntersect(r, area)) continue;
            CRect common;
            GetIntersectRect(common, r, area);
            // The measure is the share of the object's own rectangle that lies in the area. A 100
            // by 50 object sharing 20 by 50 scores 1000 / 5000 = 0.2, while a 10 by 10 object
            // wholly inside scores 1 and wins.
            const double own = static_cast<double>(r.Width()) * r.Height();
            // A rectangle without area, such as that of an exactly horizontal line, would divide
            // by zero and is passed over.
            if (own == 0.0) continue;
            const double ratio = std::fabs(static_cast<double>(common.Width()) * common.Height() / own);
            // Strictly greater, so mere touching (ratio 0) does not win and the first object
            // visited keeps a tie.
            if (ratio > bestRatio) {
                bestRatio = ratio;
                winner = visit;
            }
        }
        return winner;
    };
    CSObject* winner = search(text->m_Rect);
    if (!winner) {
        // A second search with a margin on each side runs only when the text's own rectangle met
        // nothing, so a direct overlap is preferred to a near one. The rectangle is normalised
        // first so that inflating it widens it.
        CRect wide = text->m_Rect.NormalizedCopy();
        const int buffer = GetSettings().TextBufferWidth;
        wide.InflateRect(buffer, buffer);
        winner = search(wide);
    }
    if (!winner) return nullptr;
    // The link is kept on both sides, with type 1 in the drawing's entry and type 0 in the text's.
    winner->AddAffiliatedObject(1, text);
    text->AddAffiliatedObject(0, winner);
    TellObjectChanged(winner, true);
    return winner;
}

// Removes links from both ends and repaints the partners. Type 0 means every link, so entries
// stored with type 0 cannot be picked out alone; another value removes just the entries of that
// type.
void CPendrixDoc::RemoveObjectAffiliates(CSObject* object, int type) {
    if (IsFormalViewActive()) return;
    if (!object) {
        ShowMessage(
            "Error in: CPendrixDoc::RemoveObjectAffiliates(CSObject* pObject)\nThe Object ptr is NULL");
        return;
    }
    // A copy is walked because RemoveAffiliatedObject changes the object's own list.
    const std::list<AffiliationEntry> entries = object->m_Affiliations;
    for (const AffiliationEntry& e : entries) {
        if (!e.pObject) {
            ShowMessage(
                "Error in: CPendrixDoc::RemoveObjectAffiliates(CSObject* pObject)\nOne of the affiliated "
                "object ptrs is NULL");
            continue;
        }
        if (type != 0 && type != e.Type) continue;
        object->RemoveAffiliatedObject(e.pObject);
        e.pObject->RemoveAffiliatedObject(object);
        TellObjectChanged(e.pObject, true);
    }
}

// Completes a started bind, merging the current object into the bind target, and then ends
// digitizing in the active view. Undo and Redo call it before they touch the strokes.
void CPendrixDoc::FinishPendingAction() {
    if (IsFormalViewActive()) return;
    if (m_pEditor->BindPending()) {
        CSObject* source = m_Sketch.CurrentObject();
        CSObject* target = m_pEditor->BindTarget();
        // The target is cleared before anything else, so the bind is over even when the conditions
        // below fail and nothing is merged.
        m_pEditor->SetBindTarget(nullptr, false);
        if (source && target && source != target && m_Sketch.IsInList(source)) {
            std::unique_ptr<CSObject> owned = m_Sketch.RemoveObjectFromList(source);
            // Links of both objects are dropped because the merged object is assessed anew, which
            // links it again if it turns out to be text.
            RemoveObjectAffiliates(source, 0);
            RemoveObjectAffiliates(target, 0);
            if (!source->m_Simplified && source->GetStrokeCount() > 0) source->SimplifyObject();
            target->AddObject(source);
            // The target lists the strokes now; the source goes without them.
            ForgetObject(source);
            owned.reset();
            m_Sketch.SetCurrentObject(target);
            AssessObject(target, -1);
            ResetRepresentation();
            ShowChangesNow();
        }
    }
    if (IDocumentViews* v = GetActiveView(); v && v->EndDigitizing()) {
        ResetRepresentation();
        v->ShowChangesNow();
    }
}

void CPendrixDoc::ShowAnnotation() {
    if (m_pViews) m_pViews->SetAnnotationText(m_SketchLevelObject.m_Annotation);
}

// ---- housekeeping ----

int CPendrixDoc::SegmentAllObjects() {
    m_Sketch.ResetSegmentCounter();
    for (const auto& o : m_Sketch.Objects())
        if (o->m_Type != ObjText) m_Sketch.NumberSegments(*o);
    return m_Sketch.SegmentCounter();
}

// Called at the start of an edit: relations and the formal view describe the sketch as it was and
// would no longer match it.
void CPendrixDoc::SketchChanged() {
    SetModifiedFlag(true);
    ClearFormalView();
    m_Network.ClearRelations();
}

void CPendrixDoc::ClearFormalView() {
    // It is enough that the formal view is open; it need not be the active one.
    if (m_pViews && m_pViews->IsFormalViewOpen()) m_pViews->ClearFormalView();
}

void CPendrixDoc::RefreshFormalView() {
    if (!GetActiveView()) return;
    if (m_pViews->IsFormalViewOpen()) m_pViews->RefreshFormalView();
}

void CPendrixDoc::PlaceSymbol(CPoint& position, int kind) const {
    // Without an open formal view the position stays as the caller gave it.
    if (m_pViews && m_pViews->IsFormalViewOpen()) m_pViews->PlaceSymbol(position, kind);
}

// Switches the active view and repaints it. The formal and interpreted views need an analysed
// sketch; the drawn sketch is always allowed. A request for the mode already shown, an unknown
// mode or a refused switch returns without a repaint.
void CPendrixDoc::SetViewMode(int mode) {
    IDocumentViews* v = GetActiveView();
    if (!v) return;
    const int now = v->IsFormalViewActive() ? static_cast<int>(ViewFormal) : v->GetViewMode();
    if (now == mode) return;
    // True as soon as some object has regions or lines.
    const bool analysed = !(m_Sketch.NoObjectHasRegions() && m_Sketch.NoObjectHasLines());
    switch (mode) {
    case ViewFormal:
        if (!analysed) return;
        // The sketch view behind the formal one is set to interpreted first, with the selections
        // cleared as on a direct switch to that mode.
        if (now == ViewSketch) {
            m_Sketch.ClearStrokeSelection();
            m_Sketch.ClearObjectSelection();
            v->SetViewMode(ViewInterpreted);
        }
        v->ShowFormalView();
        break;
    case ViewInterpreted:
        if (!analysed) return;
        // Coming from the formal view, the sketch view must be activated before its mode is
        // changed; if that fails, nothing is altered.
        if (v->IsFormalViewActive() && !v->ActivateSketchView()) return;
        m_Sketch.ClearStrokeSelection();
        m_Sketch.ClearObjectSelection();
        v->SetViewMode(ViewInterpreted);
        break;
    case ViewSketch:
        if (v->IsFormalViewActive() && !v->ActivateSketchView()) return;
        v->SetViewMode(ViewSketch);
        break;
    default:
        return;
    }
    v->AllChanged();
    v->ShowChangesNow();
}

void CPendrixDoc::SetDefaultQuerySettings() {
    m_Query.SetDefaults(m_AppFolder);
    // Set after SetDefaults so that the document's own database folder is the one that stays.
    m_Query.m_DBFolder = m_DefaultDBFolder;
    m_pSession->SetAssocPasses(2);
    m_Sketch.SetLassoCount(0);
}

void CPendrixDoc::ClearClipboard() {
    if (!m_pClipboard) return;
    // The clipboard object must still exist here, because ForgetObject reads its strokes.
    ForgetObject(m_pClipboard.get());
    m_pClipboard.reset();
}
