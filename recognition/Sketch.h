// The sketch itself: the objects in drawing order and their numbering, the
// current object and stroke, the stroke, object and lasso selections, the
// undo stack of strokes, the sketch extent and the document size, and the
// latest time stamp. Its operations add, find, step through and take out
// objects, keep the selections and the undo stack, and hit-test strokes and
// objects. It knows nothing of the document or the windows: the document
// (which holds one) repaints, and drops the views' references to an object
// that goes; a sketch alone works.
//
// Ownership: the sketch owns its objects and the strokes on the undo stack.
// Every other pointer it keeps to an object or a stroke is a reference that
// ForgetStroke (and the document's ForgetObject) clear before the object or
// stroke goes away.
//
// Reading: a const sketch answers its current object and stroke, its finds,
// hit tests and steps with const objects and strokes; only the holder of the
// changeable sketch changes them (Editable takes a const answer back).
#pragma once

#include <list>
#include <memory>

#include "geometry/TimeStamp.h"
#include "platform/Types.h"
#include "recognition/SketchObject.h"

class CSketch {
public:
    using ObjectPos = SketchObjectList::iterator;

    CSketch() = default;
    CSketch(const CSketch&) = delete;
    CSketch& operator=(const CSketch&) = delete;

    // ---- objects ----
    SketchObjectList& Objects() { return m_ObjectList; }
    const SketchObjectList& Objects() const { return m_ObjectList; }
    // A new object, not yet in the list, with the next number, naming this
    // sketch as the one that made it; with a source it is a copy of it.
    std::unique_ptr<CSObject> NewObject(const CSObject* source = nullptr);
    // A new object made current, not yet in the list: the caller adds it.
    std::unique_ptr<CSObject> NewCurrentObject();
    // The object at the end of the list, the extent updated; null for null.
    CSObject* AddObject(std::unique_ptr<CSObject> object);
    // Takes the object out of the list; the caller owns it then, and drops
    // the references to it before it frees it. Null (with a message) when
    // the object is not in the list.
    std::unique_ptr<CSObject> RemoveObjectFromList(CSObject* object);
    bool NoObjectHasRegions() const;
    bool NoObjectHasLines() const;
    int GetObjectCount() const { return static_cast<int>(m_ObjectList.size()); }
    bool IsInList(const CSObject* object) const;
    ObjectPos FindPosition(const CSObject* object);
    SketchObjectList::const_iterator FindPosition(const CSObject* object) const;
    // A reader of a const sketch gets its objects and strokes as const; the
    // holder of a changeable sketch gets them changeable.
    const CSObject* FirstObject() const {
        return m_ObjectList.empty() ? nullptr : m_ObjectList.front().get();
    }
    CSObject* FirstObject() { return m_ObjectList.empty() ? nullptr : m_ObjectList.front().get(); }
    const CSObject* LastObject() const { return m_ObjectList.empty() ? nullptr : m_ObjectList.back().get(); }
    CSObject* LastObject() { return m_ObjectList.empty() ? nullptr : m_ObjectList.back().get(); }
    // The sketch's own object or stroke that a const query answered, to
    // change through this sketch; null for null and for what is not the
    // sketch's.
    CSObject* Editable(const CSObject* object);
    CStroke* Editable(const CStroke* stroke);
    // A copy of the object that is no object of the sketch (a preview that
    // follows the mouse): it uses up no number, and names the number the
    // next new object takes.
    std::unique_ptr<CSObject> PreviewCopy(const CSObject& source) const;
    int CountTextObjects() const;

    // ---- numbering ----
    // The number the next new object takes.
    int NextObjectNumber() const { return m_NextObjectNumber; }
    // The next stroke number, used up.
    int TakeStrokeNumber() { return m_StrokeCounter++; }
    int NextStrokeNumber() const { return m_StrokeCounter; }
    // The last segment number given.
    int SegmentCounter() const { return m_SegmentCounter; }
    // The object's segments numbered on from the last one given.
    void NumberSegments(CSObject& object);
    void ResetSegmentCounter() { m_SegmentCounter = 0; }
    // Objects, strokes and segments numbered from 0 again.
    void ResetNumbering();

    // ---- the current object and stroke ----
    const CSObject* CurrentObject() const { return m_pCurrentObject; }
    CSObject* CurrentObject() { return m_pCurrentObject; }
    void SetCurrentObject(CSObject* object) { m_pCurrentObject = object; }
    const CStroke* CurrentStroke() const { return m_pCurrentStroke; }
    CStroke* CurrentStroke() { return m_pCurrentStroke; }
    void SetCurrentStroke(CStroke* stroke) { m_pCurrentStroke = stroke; }
    // Drops the current stroke and the selection's references to the stroke.
    void ForgetStroke(const CStroke* stroke);

    // ---- extent, document size, time ----
    // Min x, min y, max x, max y.
    const CRect& Extent() const { return m_Extent; }
    void SetExtent(const CRect& extent) { m_Extent = extent; }
    void ExtendSketchExtent(CPoint point);
    // The union of the objects' rectangles; unchanged without objects.
    void UpdateSketchExtent();
    CSize DocSize() const { return m_DocSize; }
    void SetDocSize(CSize size) { m_DocSize = size; }
    const CTimeStamp& LatestTime() const { return m_LatestTime; }
    void SetLatestTime(const CTimeStamp& time) { m_LatestTime = time; }

    // ---- selections ----
    const std::list<CStroke*>& StrokeSelection() const { return m_StrokeSelection; }
    const std::list<CSObject*>& ObjectSelection() const { return m_ObjectSelection; }
    void AddToStrokeSelection(CStroke* stroke);
    void ToggleStrokeSelection(CStroke* stroke);
    void AddToObjectSelection(CSObject* object);
    void ToggleObjectSelection(CSObject* object);
    // Both selections emptied and the current stroke dropped.
    void ClearSelection();
    // One selection emptied; the current stroke stays.
    void ClearStrokeSelection() { m_StrokeSelection.clear(); }
    void ClearObjectSelection() { m_ObjectSelection.clear(); }
    const std::list<CSObject*>& LassoList() const { return m_LassoList; }
    int LassoCount() const { return m_LassoCount; }
    // The count alone: the query's defaults reset it and leave the list.
    void SetLassoCount(int count) { m_LassoCount = count; }
    void AddToLassoList(CSObject* object);
    // The lasso list emptied and its count 0.
    void ClearLassoList();
    // The object leaves the object selection and the lasso list (the count
    // goes down by the entries taken out).
    void DropFromSelections(const CSObject* object);

    // ---- undo stack ----
    const StrokeList& UndoStack() const { return m_UndoStack; }
    int UndoCount() const { return m_UndoCount; }
    void AddStrokeToStack(const StrokePtr& stroke);
    // Every stroke of the object, last first, onto the stack.
    void AddObjectToStack(CSObject* object);
    // The caller owns the answer; null for an empty stack.
    StrokePtr RemoveElementFromStack();
    void ResetUndoStack();
    // The stroke that ended last and its object; 0 when there is none.
    int FindLastStroke(CSObject*& object, CStroke*& stroke) const;

    // ---- hit tests ----
    // Each answers const on a const sketch and changeable on a changeable
    // one, as the navigation below does.
    // The stroke nearest the point within the selection threshold, of the
    // current object first, then of any object; false without a current
    // object or a stroke near enough.
    bool FindNearestStroke(CPoint point, const CSObject*& object, const CStroke*& stroke) const;
    bool FindNearestStroke(CPoint point, CSObject*& object, CStroke*& stroke);
    bool FindObjectAtPoint(CPoint point, const CSObject*& object, const CSElement*& element) const;
    bool FindObjectAtPoint(CPoint point, CSObject*& object, CSElement*& element);
    bool FindObjectInsideOutline(CPoint point, const CSObject*& object) const;
    bool FindObjectInsideOutline(CPoint point, CSObject*& object);
    // The latest other object with a stroke in the object's rectangle.
    const CSObject* FindIntersectingObject(const CSObject* object) const;
    CSObject* FindIntersectingObject(const CSObject* object);

    // ---- navigation (each wraps round) ----
    const CSObject* GetPrevObject(const CSObject* object) const;
    CSObject* GetPrevObject(const CSObject* object);
    const CSObject* GetNextObject(const CSObject* object) const;
    CSObject* GetNextObject(const CSObject* object);
    const CSObject* GetPrevNonTextObject(const CSObject* object) const;
    CSObject* GetPrevNonTextObject(const CSObject* object);
    const CSObject* GetNextNonTextObject(const CSObject* object) const;
    CSObject* GetNextNonTextObject(const CSObject* object);
    // The end position stands for the null position.
    CSObject* StepPrevNonTextObject(ObjectPos& pos);
    ObjectPos NullPosition() { return m_ObjectList.end(); }
    ObjectPos LastPosition() {
        return m_ObjectList.empty() ? m_ObjectList.end() : std::prev(m_ObjectList.end());
    }

private:
    SketchObjectList m_ObjectList;
    int m_NextObjectNumber = 0;
    int m_StrokeCounter = 0;
    int m_SegmentCounter = 0;
    CSObject* m_pCurrentObject = nullptr;   // not owned
    CStroke* m_pCurrentStroke = nullptr;    // not owned
    std::list<CStroke*> m_StrokeSelection;  // not owned; ForgetStroke clears entries
    std::list<CSObject*> m_ObjectSelection; // not owned; the document's ForgetObject clears entries
    std::list<CSObject*> m_LassoList;       // not owned; the document's ForgetObject clears entries
    int m_LassoCount = 0;
    StrokeList m_UndoStack;
    int m_UndoCount = 0;
    CRect m_Extent;
    CSize m_DocSize{10000, 10000};
    CTimeStamp m_LatestTime;
};
