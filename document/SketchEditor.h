// The edits the user makes on the sketch with the pen, the mouse and the
// keys, each an operation that leaves the sketch consistent, and the tool
// state they depend on: the drawing mode and the one before it, the Shift
// key as the views saw it, the text being typed, the object picked in the
// object view, the bind target, and the marks the Delete and Undo commands
// read. The windows map the mouse to the sketch, draw the rubber bands and
// paint; what the user's gesture does to the sketch is decided here.
//
// Reached through CPendrixDoc::Editor(); it works on that document's sketch
// and tells the document (which tells its views) what to repaint. The
// windows read the sketch only (CPendrixDoc::ConstSketch()), so the objects
// and strokes they name come as const; the editor changes them as its
// sketch's own (CSketch::Editable). It keeps references to objects only as
// the document's ForgetObject lets it (ForgetObject here is called from
// there).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/Geometry.h"

#include "document/DrawingMode.h"
#include "geometry/Stroke.h"
#include "geometry/TimeStamp.h"
#include "platform/Types.h"
#include "recognition/SketchObject.h"

class CPendrixDoc;
class CSketch;

// What the pen-up handling did with a finished stroke.
struct StrokeOutcome {
    bool accepted = false;        // false: the stroke was too short and dropped
    int answer = 0;               // the stroke analyser's answer (AssignedFirstObject ... AssignedEarlier)
    bool erased = false;          // the stroke completed an erase gesture
    CSObject* previous = nullptr; // the object current before, when it was assessed and still exists
};

// The finishing steps of a freehand stroke at pen-up: duplicate points
// merged, thinned when it has more than two points. False when the stroke
// is then too short to keep.
bool PrepareFreehandStroke(CStroke& stroke);

class CSketchEditor {
public:
    explicit CSketchEditor(CPendrixDoc& doc);
    CSketchEditor(const CSketchEditor&) = delete;
    CSketchEditor& operator=(const CSketchEditor&) = delete;

    // The tool state as a new or emptied sketch has it: Sketch mode after
    // Select, nothing typed, picked or pending.
    void Reset();
    // Drops every reference the editor keeps to the object.
    void ForgetObject(const CSObject* object);

    // ---- the drawing mode (DrawingMode) ----
    int Mode() const { return m_DrawingMode; }
    int PrevMode() const { return m_PrevDrawingMode; }
    void SetMode(int mode) { m_DrawingMode = mode; }
    void SetPrevMode(int mode) { m_PrevDrawingMode = mode; }
    void SetModes(int mode, int previous) {
        m_DrawingMode = mode;
        m_PrevDrawingMode = previous;
    }
    // The mode becomes mode and the one it was the previous one; nothing
    // when it is mode already.
    void PushMode(int mode);
    // Back to the previous mode, whose place takes previous.
    void PopMode(int previous);
    // The mode and the previous one change places.
    void SwapModes();

    // ---- keys and marks ----
    bool ShiftDown() const { return m_ShiftDown != 0; }
    void SetShiftDown(bool down) { m_ShiftDown = down ? 1 : 0; }
    // Delete is to ask about the whole sketch (Shift was held with it).
    bool DeleteWholeSketch() const { return m_DeleteWholeSketch != 0; }
    void SetDeleteWholeSketch(bool whole) { m_DeleteWholeSketch = whole ? 1 : 0; }
    // A stroke was drawn since the last command that undoes or moves one.
    bool StrokeDrawn() const { return m_StrokeDrawn != 0; }
    void SetStrokeDrawn(bool drawn) { m_StrokeDrawn = drawn ? 1 : 0; }

    // ---- bind ----
    CSObject* BindTarget() const { return m_pBindTarget; }
    bool BindPending() const { return m_BindPending != 0; }
    // The target the current object is to be bound to (null: none); the
    // bind is pending while there is one.
    void SetBindTarget(CSObject* target, bool pending);

    // ---- strokes and new objects ----
    // The next stroke number, used up.
    int TakeStrokeNumber();
    // The time stamp of a point the pen reaches now, seconds after the
    // program's start: a loaded sketch's new points follow its stored ones
    // (the start moves back by its latest time). The sketch's latest time
    // becomes the stamp.
    CTimeStamp StampPoint(double secondsSinceStart);
    // A two-point stroke with the next stroke number; null without an owner.
    StrokePtr NewStroke(CPoint start, CPoint end, const CTimeStamp& startTime, const CTimeStamp& endTime,
                        Color color, int penSize, CSObject* owner);
    // The pen goes down at start (logical) in Sketch or Write mode: the
    // sketch's extent takes the point, and a new stroke discards what Undo
    // collected.
    void PenDown(CPoint start);
    // The pen drawing a freehand stroke passed point: the extent takes it.
    void PenMoved(CPoint point);
    // The pen-up of a freehand or straight stroke in Sketch or Write mode:
    // the temporary stroke the view collected (start and end time and end
    // point set) becomes a final, numbered stroke and goes to an object;
    // a two-stroke cross over an object erases both.
    StrokeOutcome PenUp(const CStroke& temporary);
    // A digitized polygon (closed or open, at least two points) becomes a
    // new object of its own, current and assessed, drawn with penSize.
    CSObject* Digitize(const StrokePtr& polygon, int penSize);
    // The fault path of the pen-up: an analyser answer outside the known
    // ones is reported and the stroke kept in an object of its own.
    int CheckAnalyserAnswer(int answer, const StrokePtr& stroke);
    // Two strokes crossing as an erase gesture: the gesture and the latest
    // object under it are deleted (that one to the undo stack). 1 when the
    // object was such a gesture.
    int HandleEraseGesture(CSObject* gesture);

    // ---- typing ----
    const std::string& TypedText() const { return m_TypedText; }
    // A character (a Unicode code) added to the text being typed.
    void TypeCharacter(int code);
    // The last character (not just its last byte) of the text taken away.
    void EraseTypedCharacter();
    void ClearTypedText() { m_TypedText.clear(); }
    // The typed text becomes an annotation of the current object, or of the
    // sketch without one, and is emptied.
    void ApplyTypedText();

    // ---- the object view ----
    CSObject* PickedObject() const { return m_pPickedObject; }
    // The object picked in the object view (null: none); a picked object
    // becomes the current object, without a current stroke or selections.
    void Pick(const CSObject* object);
    // The picked object alone (the commands of the object view act on it).
    void SetPicked(CSObject* object) { m_pPickedObject = object; }

    // ---- selecting ----
    // A press in Select mode that found object, and its stroke nearest the
    // point (the object's first stroke when it was found by its outline):
    // without shift the object or the stroke becomes current (a second
    // press on the current stroke lets it go); with shift a stroke or
    // object is toggled in the selection, or, when a label is involved,
    // the link between the label and the other object. The colours follow.
    // The answer lists the objects whose look changed beyond their colours
    // (the labels and linked objects); linked is set when the press toggled
    // a link. A press that found no object (null) lets the current stroke
    // go.
    struct PressResult {
        std::vector<CSObject*> changed;
        bool linked = false;
    };
    PressResult SelectAt(const CSObject* object, const CStroke* stroke, bool shift);
    // The objects that are no labels and lie wholly inside the rectangle
    // (logical, pan included): one becomes current, several the selection
    // with the last one current.
    // The number of objects inside.
    int SelectInRectangle(const CRect& logical);
    // The object becomes current (the menu of an object is about it), the
    // colours follow.
    void MakeCurrent(const CSObject* object);
    // The object before (back) or after the current one becomes current,
    // without selections or a current stroke; the colours follow.
    void StepCurrentObject(bool back);
    // No object or stroke selected (the current ones stay).
    void Deselect();
    // The objects that are no labels and touch the lasso's rectangle, by
    // their strokes inside the polygon (logical points): whole objects
    // selected, or the strokes of the one object the lasso cut.
    void SelectInLasso(const CRect& logical, const std::vector<PtArray>& polygon);

    // ---- dragging ----
    // A copy of the current object that follows the mouse while it is moved
    // or turned: it takes no object number. Null without a current object.
    std::unique_ptr<CSObject> BeginPreview(Color color, Color draggedColor);
    // The end of a drag in Select mode: the current stroke takes the moved
    // copy's points, or the current object is moved by shift or turned by
    // angle degrees about centre; the object is analysed again (a label
    // stays a label), the sketch extent follows, and the relations go.
    void MoveCurrentStroke(const CStroke& moved);
    void MoveCurrentObject(CSize shift);
    void TurnCurrentObject(double angle, CPoint centre);

private:
    // The object a stroke or polygon starts: current, in the list.
    CSObject* AddNewObject(const StrokePtr& stroke);
    // The end of every move: the object assessed again where it lies now.
    void SettleMovedObject(CSObject& object);

    CPendrixDoc& m_Doc;
    CSketch& m_Sketch;
    int m_DrawingMode = ModeSketch;
    int m_PrevDrawingMode = ModeSelect;
    std::string m_TypedText;
    int m_ShiftDown = 0;
    int m_DeleteWholeSketch = 0;
    int m_StrokeDrawn = 0;
    int m_BindPending = 0;
    CSObject* m_pBindTarget = nullptr;   // not owned
    CSObject* m_pPickedObject = nullptr; // not owned
};
