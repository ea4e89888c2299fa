// The processing commands: bring the analysis of the objects and the
// relation network up to date, reprocess objects as lines, as regions or as
// both, segment again, and switch an object between line and region.
//
// A command shows a progress bar only when none is shown yet, and destroys
// only the one it made: run from a longer operation (the query, storing, the
// database tools) it steps that operation's bar and leaves the lights to it.
// Each command shows a repeated message text once (ScopedMessageOnce): a
// fault met for every pair of objects would otherwise be a box per pair.
#include <algorithm>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/MessageOnce.h"
#include "platform/Messages.h"
#include "recognition/ObjectAnalysis.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"

namespace {

const char* const NoObjectSelectedText = "There is no Object selected!";
const char* const NoObjectsText = "There is are no objects in this sketch!";

// Both processing steps empty the hull before they know the new type. ProcessRegionsOf refills it
// only for a region and ProcessLinesOf only for a line, so an object that gets another type keeps
// no hull from its former one.
void ClearHull(CSObject& o) {
    o.m_ConvexHull.m_PointList.clear();
    o.m_ConvexHull.ResetAttributes();
}

// The progress bar of one command, made only when none shows.
class OwnProgress {
public:
    // m_Made stays false when a bar already shows or none could be made, and Release then leaves
    // the bar alone. The range is the number of steps the command expects to take.
    OwnProgress(CPendrixDoc& doc, int range) : m_Doc(doc) {
        if (!doc.HasProgressBar()) m_Made = doc.CreateProgressBar(range, 1);
    }
    ~OwnProgress() { Release(); }
    // A copy would carry m_Made along and destroy the same bar a second time.
    OwnProgress(const OwnProgress&) = delete;
    OwnProgress& operator=(const OwnProgress&) = delete;
    // Callable before the end of the scope, because commands test HasProgressBar() after their
    // work to decide about the lights. Clearing m_Made turns the later call from the destructor
    // into a no-op.
    void Release() {
        if (m_Made) m_Doc.DestroyProgressBar();
        m_Made = false;
    }

private:
    CPendrixDoc& m_Doc;
    bool m_Made = false;
};

// Assesses every object that no pen-up has assessed yet (the object drawn
// last, an object whose analysis was reset, an object read from a file) as
// the pen-up assesses the object drawn before a new one, so that every
// command that processes the sketch starts from the same reading.
void AssessPendingObjects(CPendrixDoc& doc) {
    CSObject* const current = doc.Sketch().CurrentObject();
    // The objects are gathered first because DiscardEmptyObject can take an object out of the
    // sketch, which must not happen while its list is being walked.
    std::vector<CSObject*> pending;
    for (const auto& o : doc.Sketch().Objects())
        if (o->m_NeedsAssessment && o->GetStrokeCount() > 0) pending.push_back(o.get());
    for (CSObject* object : pending) {
        doc.AssessObject(object, object->m_Type);
        object->m_NeedsAssessment = 0;
        // An object whose segments all went goes, as after a pen-up.
        doc.DiscardEmptyObject(object);
    }
    // The object that was current may have been discarded in the loop, so its pointer is looked up
    // in the list before it is used again; otherwise no object is current.
    doc.Sketch().SetCurrentObject(current && doc.Sketch().IsInList(current) ? current : nullptr);
}

} // namespace

// ---- shared steps ----

int CPendrixDoc::CountNonTextObjects() const {
    // Text objects are left out because the processing loops skip them without stepping the bar,
    // and the progress ranges are derived from this count.
    return static_cast<int>(std::count_if(m_Sketch.Objects().begin(), m_Sketch.Objects().end(),
                                          [](const auto& o) { return o->m_Type != ObjText; }));
}

// One object with regions or lines is enough to set the flag; it falls back to 0 only when no
// object has either.
void CPendrixDoc::NoteObjectsProcessed() {
    m_ObjectsProcessed = m_Sketch.NoObjectHasRegions() && m_Sketch.NoObjectHasLines() ? 0 : 1;
}

// Existing segments are kept, so a second pass over the same object works on those of the first.
// m_Segmented becomes 0 although segments now exist: OnUpdateAllObjects reads 0 as still to be
// processed and sets 1 itself when it is done.
void CPendrixDoc::SegmentIfUnsegmented(CSObject* object) {
    if (!object->m_Segments.empty()) return;
    object->ComputeStrokeSegments(m_Sketch.Objects(), &m_Sketch, 1);
    m_Sketch.NumberSegments(*object);
    object->m_Segmented = 0;
}

// Discards the line results and derives them again from the segments, leaving m_Regions untouched
// so that a preceding region pass survives. With shapeOnlyForLines set, as in the pass over all
// objects, the shape is updated only if the type comes out as a line; the commands for one object
// pass false and update it in any case.
void CPendrixDoc::ProcessLinesOf(CSObject* object, bool shapeOnlyForLines) {
    object->m_OutlineLines.clear();
    object->m_Kernels.clear();
    object->m_DescriptionLength = 0.0;
    ClearHull(*object);
    SegmentIfUnsegmented(object);
    if (object->m_Segments.empty()) return; // its strokes went with its segments
    object->GetOutlineLines();
    // DetermineType starts from an unclassified object, not from the type of an earlier run.
    object->m_Type = ObjUnclassified;
    object->DetermineType();
    if (!shapeOnlyForLines || object->m_Type == ObjLine) object->UpdateShape();
    if (object->m_Type == ObjLine) object->GetConvexHull();
    TellObjectChanged(object, true);
    ShowChangesNow();
}

// The counterpart of ProcessLinesOf: it replaces the regions and leaves outline lines and kernels
// as they are. Shape and hull follow only if the object turns out to be a region.
void CPendrixDoc::ProcessRegionsOf(CSObject* object) {
    object->m_Regions.clear();
    object->m_DescriptionLength = 0.0;
    ClearHull(*object);
    SegmentIfUnsegmented(object);
    if (object->m_Segments.empty()) return; // its strokes went with its segments
    object->CleanSegments();
    object->m_Type = ObjUnclassified;
    object->DetermineType();
    if (object->m_Type == ObjRegion) {
        object->UpdateShape();
        object->GetConvexHull();
    }
    TellObjectChanged(object, true);
    ShowChangesNow();
}

// ---- Update Objects, Update Relations ----

void CPendrixDoc::OnUpdateAllObjects() {
    if (IsFormalViewActive()) return;
    ScopedMessageOnce once;
    SetStatusLights(LightBlue, 0, 0);
    m_Reprocessed = 1;
    if (m_pViews) m_pViews->SetProgressPane(m_ProgressPaneWidth);
    // Processing everything makes two passes, regions and then lines, each with one step per
    // non-text object: 5 such objects give a range of 10. While this bar shows, the commands
    // called below find HasProgressBar() true and leave the lights alone.
    OwnProgress progress(*this, 2 * CountNonTextObjects());
    AssessPendingObjects(*this);

    const bool shift = m_pViews && m_pViews->IsShiftDown();
    if (shift || m_ForceAll) {
        // The request to force everything holds for one run only.
        m_ForceAll = 0;
        if (m_pViews) m_pViews->SetStatusText("Updating and processing all sketch objects" + m_StatusSuffix);
        m_Sketch.ResetSegmentCounter();
        OnProcessAllObjects();
        if (m_pViews) m_pViews->SetStatusText("");
        for (const auto& o : m_Sketch.Objects())
            TellObjectChanged(o.get(), true);
    } else {
        m_Sketch.ResetSegmentCounter();
        // OnProcessObject works on the current object, so the loop makes each object current in
        // turn and afterwards restores the one found here.
        CSObject* const current = m_Sketch.CurrentObject();
        for (const auto& o : m_Sketch.Objects()) {
            CSObject* object = o.get();
            m_Sketch.SetCurrentObject(object);
            // The flag alone is not enough: a line without kernels or a region without regions is
            // processed again even when m_Segmented is 1.
            const bool upToDate = object->m_Segmented && object->m_Type != ObjUnclassified &&
                                  !(object->m_Type == ObjLine && object->m_Kernels.empty()) &&
                                  !(object->m_Type == ObjRegion && object->m_Regions.empty());
            if (upToDate) continue;
            OnProcessObject();
            TellObjectChanged(object, true);
            // Set after the processing, because SegmentIfUnsegmented may have put it back to 0 on
            // the way.
            object->m_Segmented = 1;
        }
        m_Sketch.SetCurrentObject(current);
    }
    ShowChangesNow();
    SketchChanged();
    m_Network.RankObjects();
    // The bar must go before the test below; otherwise the command's own bar would look like that
    // of a longer operation and the lights would stay blue.
    progress.Release();
    if (!HasProgressBar()) UpdateStatusLights(1);
}

void CPendrixDoc::OnUpdateAllRelations() {
    ScopedMessageOnce once;
    SetStatusLights(0, LightBlue, 0);
    m_Reprocessed = 1;
    if (m_pViews) {
        m_pViews->SetStatusText("Processing all binary relations between non-text objects" + m_StatusSuffix);
        m_pViews->SetProgressPane(m_ProgressPaneWidth);
    }
    const int n = CountNonTextObjects();
    // There are n * (n - 1) / 2 pairs with three steps each, and the 7 matches the seven steps
    // ProcessRelations makes itself. With n = 5 that is 30 + 7 = 37; with no objects it is 7.
    OwnProgress progress(*this, 3 * n * (n - 1) / 2 + 7);
    m_Network.ActivateAllObjects();
    // The grid is freed before ProcessRelations clears the relations, and RefreshFormalView runs
    // once the new ones are there.
    if (m_pViews && m_pViews->IsFormalViewOpen()) m_pViews->FreeFormalGrid();
    ProcessRelations();
    RefreshFormalView();
    if (!Network().AllRelations().empty()) m_RelationsExist = 1;
    if (IDocumentViews* v = GetActiveView(); v && v->IsFormalViewActive()) {
        v->AllChanged();
        v->ShowChangesNow();
    }
    if (m_pViews) m_pViews->SetStatusText("");
    progress.Release();
    if (!HasProgressBar()) UpdateStatusLights(1);
}

// Numbers follow the order of the list, with text objects counted separately from 1000. The types
// text, line, text, region get 1000, 0, 1001, 1. The two ranges stay apart up to 1000 non-text
// objects. IDs can change from one run to the next when objects were added or removed.
void CPendrixDoc::NumberObjects() {
    int next = 0;
    int nextText = 1000;
    for (const auto& o : m_Sketch.Objects())
        o->m_ID = o->m_Type == ObjText ? nextText++ : next++;
}

// Rebuilds the network from nothing: number the objects, drop the old relations, collect the
// pairs, add the intersections, rebuild the lists and then compute the values. A step added or
// removed here changes the 7 in the range set by OnUpdateAllRelations.
void CPendrixDoc::ProcessRelations() {
    ScopedMessageOnce once;
    NumberObjects();
    StepProgressBar();
    m_Network.ClearRelations();
    StepProgressBar();
    // The old relations are already cleared at this point, so a sketch without any regions or
    // lines ends with none.
    if (m_Sketch.NoObjectHasRegions() && m_Sketch.NoObjectHasLines()) return;
    // The active list below lists the relations in their objects.
    m_Network.CollectObjectPairs(CRelationNetwork::ObjectLists::LeftToActiveList);
    StepProgressBar();
    m_Network.InsertAllIntersections();
    StepProgressBar();
    m_Network.RebuildRelationLists();
    StepProgressBar();
    m_Network.BuildActiveRelationList();
    StepProgressBar();
    m_Network.ComputeAllValues();
    m_Network.UpdateAllCompleteness();
    StepProgressBar();
    // Under OnUpdateAllRelations the bar still shows here, and the lights are left to that
    // command.
    if (!HasProgressBar()) UpdateStatusLights(1);
}

// ---- reprocessing one object ----

void CPendrixDoc::OnProcessObjectLines() {
    if (IsFormalViewActive()) return;
    if (!m_Sketch.CurrentObject()) {
        ShowMessage(NoObjectSelectedText);
        return;
    }
    if (m_Sketch.CurrentObject()->m_Type == ObjText) return;
    ScopedMessageOnce once;
    const bool alone = !HasProgressBar();
    if (alone) SetStatusLights(LightBlue, 0, 0);
    ProcessLinesOf(m_Sketch.CurrentObject(), false);
    if (m_pViews) m_pViews->ShowOutlines(true, false);
    NoteObjectsProcessed();
    if (alone) RefreshStatusLights();
}

void CPendrixDoc::OnProcessObjectRegions() {
    if (IsFormalViewActive()) return;
    if (!m_Sketch.CurrentObject()) {
        ShowMessage(NoObjectSelectedText);
        return;
    }
    if (m_Sketch.CurrentObject()->m_Type == ObjText) return;
    ScopedMessageOnce once;
    const bool alone = !HasProgressBar();
    if (alone) SetStatusLights(LightBlue, 0, 0);
    ProcessRegionsOf(m_Sketch.CurrentObject());
    if (m_pViews) m_pViews->ShowOutlines(false, true);
    NoteObjectsProcessed();
    if (alone) RefreshStatusLights();
}

// Runs the region pass and then the line pass on the current object. Both results are kept, since
// neither pass clears the other's, but each determines the type anew, so the line pass has the
// last word on it.
void CPendrixDoc::OnProcessObject() {
    if (IsFormalViewActive()) return;
    if (!m_Sketch.CurrentObject()) {
        ShowMessage(NoObjectSelectedText);
        return;
    }
    if (m_Sketch.CurrentObject()->m_Type == ObjText) return;
    ScopedMessageOnce once;
    const bool alone = !HasProgressBar();
    if (alone) SetStatusLights(LightBlue, 0, 0);
    ProcessRegionsOf(m_Sketch.CurrentObject());
    NoteObjectsProcessed();
    ProcessLinesOf(m_Sketch.CurrentObject(), false);
    NoteObjectsProcessed();
    if (m_pViews) m_pViews->ShowOutlines(true, true);
    if (alone) RefreshStatusLights();
}

// ---- reprocessing all objects ----

void CPendrixDoc::ProcessAllOf(bool lines) {
    for (const auto& o : m_Sketch.Objects()) {
        if (o->m_Type == ObjText) continue;
        if (lines)
            ProcessLinesOf(o.get(), true);
        else
            ProcessRegionsOf(o.get());
        StepProgressBar();
    }
    if (m_pViews) m_pViews->ShowOutlines(lines, !lines);
    NoteObjectsProcessed();
}

void CPendrixDoc::OnProcessAllLines() {
    RunProcessAll(ProcessAsLines);
}

void CPendrixDoc::OnProcessAllRegions() {
    RunProcessAll(ProcessAsRegions);
}

void CPendrixDoc::OnProcessAllObjects() {
    RunProcessAll(ProcessAsBoth);
}

// The three Process All commands share their checks and the lights: blue
// while they run, unless a longer operation that owns the progress bar
// called them.
void CPendrixDoc::RunProcessAll(ProcessAs as) {
    if (IsFormalViewActive()) return;
    if (m_Sketch.Objects().empty()) {
        ShowMessage(NoObjectsText);
        return;
    }
    ScopedMessageOnce once;
    const bool alone = !HasProgressBar();
    if (alone) SetStatusLights(LightBlue, 0, 0);
    if (as == ProcessAsBoth) {
        // All objects lose their old geometry before the first one is processed, so no pass mixes
        // new results with those of an earlier run.
        for (const auto& o : m_Sketch.Objects())
            if (o->m_Type != ObjText) o->ClearGeometry();
        ProcessAllOf(false);
        ProcessAllOf(true);
        // Each pass has switched the views to its own kind of outline, so both kinds are turned on
        // again here.
        if (m_pViews) m_pViews->ShowOutlines(true, true);
    } else {
        ProcessAllOf(as == ProcessAsLines);
    }
    if (alone) RefreshStatusLights();
}

// ---- segmentation ----

void CPendrixDoc::OnSegment() {
    ScopedMessageOnce once;
    if (m_Sketch.CurrentStroke()) {
        m_Sketch.CurrentStroke()->GetSegments(nullptr);
        m_Sketch.SetCurrentStroke(nullptr);
    } else if (!m_Sketch.StrokeSelection().empty()) {
        for (CStroke* s : m_Sketch.StrokeSelection())
            if (s) s->GetSegments(nullptr);
        m_Sketch.ClearStrokeSelection();
    } else if (!m_Sketch.ObjectSelection().empty()) {
        for (CSObject* o : m_Sketch.ObjectSelection()) {
            if (!o || o->m_Type == ObjText) continue;
            o->ComputeStrokeSegments(m_Sketch.Objects(), &m_Sketch, 1);
            m_Sketch.NumberSegments(*o);
            o->m_Segmented = 0;
        }
        m_Sketch.ClearObjectSelection();
    } else {
        for (const auto& o : m_Sketch.Objects()) {
            if (o->m_Type == ObjText) continue;
            o->ComputeStrokeSegments(m_Sketch.Objects(), &m_Sketch, 1);
            o->m_Segmented = 0;
        }
    }
    ResetRepresentation();
    SegmentAllObjects();
    if (m_pViews) {
        m_pViews->AllChanged();
        m_pViews->ShowChangesNow();
    }
}

void CPendrixDoc::OnResetSegmentationAll() {
    ScopedMessageOnce once;
    if (m_Sketch.CurrentStroke()) {
        CStroke* stroke = m_Sketch.CurrentStroke();
        // Removing the marked points alters the stroke's segments, so the object's segments are
        // numbered again and the geometry built on them is dropped.
        stroke->RemoveMarkedPoints();
        if (CSObject* o = stroke->m_pObject) {
            m_Sketch.NumberSegments(*o);
            o->ClearGeometry();
        }
        m_Sketch.SetCurrentStroke(nullptr);
    } else if (!m_Sketch.StrokeSelection().empty()) {
        if (CStroke* first = m_Sketch.StrokeSelection().front(); first && first->m_pObject)
            first->m_pObject->ClearGeometry();
        for (CStroke* s : m_Sketch.StrokeSelection()) {
            if (!s) continue;
            s->RemoveMarkedPoints();
            if (s->m_pObject) m_Sketch.NumberSegments(*s->m_pObject);
        }
        m_Sketch.ClearStrokeSelection();
    } else {
        // Text objects lose their geometry and flag too, but keep their segments.
        auto reset = [](CSObject* o) {
            o->ClearGeometry();
            if (o->m_Type != ObjText) o->ResetSegments();
            o->m_Segmented = 0;
        };
        if (!m_Sketch.ObjectSelection().empty()) {
            for (CSObject* o : m_Sketch.ObjectSelection())
                if (o) reset(o);
        } else {
            // Numbering restarts only when the whole sketch is reset; after a reset of selected
            // objects the others still hold their numbers.
            m_Sketch.ResetSegmentCounter();
            for (const auto& o : m_Sketch.Objects())
                reset(o.get());
        }
        m_Sketch.ClearObjectSelection();
    }
    if (!HasProgressBar()) RefreshStatusLights();
    ResetRepresentation();
    if (m_pViews) {
        m_pViews->AllChanged();
        m_pViews->ShowChangesNow();
    }
}

// Resets the current object only and, unlike the command above, does not clear its geometry. With
// m_Segmented at 0 the next OnUpdateAllObjects processes the object again.
void CPendrixDoc::OnResetSegmentation() {
    CSObject* o = m_Sketch.CurrentObject();
    if (!o) return;
    if (o->m_Type != ObjText) o->ResetSegments();
    o->m_Segmented = 0;
    if (m_pViews) {
        m_pViews->AllChanged();
        m_pViews->ShowChangesNow();
    }
    if (!HasProgressBar()) RefreshStatusLights();
}

// ---- the line/region switch ----

void CPendrixDoc::OnToggleObjectType() {
    if (IsFormalViewActive()) return;
    ScopedMessageOnce once;
    SketchChanged();
    IDocumentViews* v = GetActiveView();
    // In the interpreted view the editor's picked object is switched; in other views, or with no
    // active view, it is the sketch's current object.
    CSObject* object = v && v->GetViewMode() == ViewInterpreted ? Editor().PickedObject() : m_Sketch.CurrentObject();
    if (!object) {
        RefreshStatusLights();
        return;
    }
    object->m_DescriptionLength = 0.0;
    ClearHull(*object);
    object->m_HatchFlag = 0;

    bool eraseWhenRedrawn = true;
    if (object->m_Type == ObjRegion && !object->m_OutlineRegion) {
        eraseWhenRedrawn = false;
        // Outline lines from an earlier pass are reused; only an object without any is processed
        // as lines first.
        if (object->m_OutlineLines.empty()) {
            ProcessLinesOf(object, false);
            if (m_pViews) m_pViews->ShowOutlines(true, false);
            NoteObjectsProcessed();
        }
        // The user's switch overrules the type that DetermineType may just have chosen.
        object->m_Type = ObjLine;
        object->m_Kernels.clear();
        object->UpdateShape();
    } else if (object->m_Type == ObjLine) {
        const std::list<CSRegion>& buffers = object->GetLineRegions();
        if (!buffers.empty()) {
            // GetLineRegions hands out a reference, so the list is copied before the object's own
            // regions are overwritten.
            const std::list<CSRegion> copies = buffers;
            object->m_Regions = copies;
            object->m_DescriptionLength = 0.0;
            object->m_OutlineRegion = 1;
            object->m_Type = ObjRegion;
            object->UpdateShape();
        }
    } else if (object->m_Type == ObjRegion) {
        // Saved regions are preferred to a new computation, which could give a different result.
        if (!object->m_SavedRegions.empty()) {
            object->m_Regions = object->m_SavedRegions;
            object->m_DescriptionLength = 0.0;
        } else {
            ProcessRegionsOf(object);
            if (m_pViews) m_pViews->ShowOutlines(false, true);
            NoteObjectsProcessed();
            // The analysis may still see a line in the object. Its regions are then replaced by a
            // hatch region, with the flag set before that is made, and the type is forced to
            // region below.
            if (object->m_Type == ObjLine) {
                object->m_HatchFlag = 1;
                object->m_Regions.clear();
                object->m_ElementLength = 0.0;
                object->MakeHatchRegion();
            }
        }
        object->m_OutlineRegion = 0;
        object->m_Type = ObjRegion;
        object->UpdateShape();
        object->UpdateRegionArrays();
    }
    // An object of another type, such as text, passed through no branch above, so the views are
    // not told of a change.
    if (object->m_Type == ObjLine || object->m_Type == ObjRegion) {
        TellObjectChanged(object, eraseWhenRedrawn);
        ShowChangesNow();
        if (m_pViews) m_pViews->ObjectAnalysed(*object);
    }
    RefreshStatusLights();
}
