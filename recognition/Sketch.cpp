/*
 * Keeps the objects of a drawing in one list and hands out their numbers, while raw pointers
 * beside the list name the current object, the current stroke and the selected entries. An object
 * is numbered when it is made and joins the list later through AddObject, which also refits the
 * extent; an object taken out goes back to the caller. Strokes taken off an object go onto the
 * undo stack and leave the current stroke and the stroke selection on the way. The hit tests do
 * their work on a const sketch, and the changeable versions call those and cast the answer back.
 */
#include "recognition/Sketch.h"

#include <algorithm>
#include <utility>

#include "platform/Messages.h"
#include "settings/Settings.h"

// ---- objects ----

std::unique_ptr<CSObject> CSketch::NewObject(const CSObject* source) {
    auto object = std::make_unique<CSObject>();
    // The copy comes before the numbering because it also takes over the source's number, which
    // the next line must overwrite; the other way round two objects would share one number.
    if (source) object->Copy(*source);
    object->m_ObjectNumber = m_NextObjectNumber++;
    object->m_pSketch = this;
    return object;
}

std::unique_ptr<CSObject> CSketch::PreviewCopy(const CSObject& source) const {
    auto object = std::make_unique<CSObject>();
    object->Copy(source);
    // Reads the counter without moving it on. With the counter at 7, two previews in a row are
    // both numbered 7, and so is the object that NewObject makes next.
    object->m_ObjectNumber = m_NextObjectNumber;
    object->m_pSketch = this;
    return object;
}

int CSketch::CountTextObjects() const {
    int count = 0;
    for (const auto& o : m_ObjectList)
        if (o->m_Type == ObjText) ++count;
    return count;
}

void CSketch::NumberSegments(CSObject& object) {
    // The counter goes in as the start and comes back as the last number given, so the segments of
    // the next object go on from there.
    m_SegmentCounter = object.UpdateSegmentation(m_SegmentCounter);
}

void CSketch::ResetNumbering() {
    // Objects already in the list keep their numbers, so numbers repeat unless the list is emptied
    // or renumbered as well.
    m_NextObjectNumber = 0;
    m_StrokeCounter = 0;
    m_SegmentCounter = 0;
}

std::unique_ptr<CSObject> CSketch::NewCurrentObject() {
    auto object = NewObject(nullptr);
    // The sketch keeps a plain pointer while the caller owns the object. Handing the object on to
    // AddObject leaves its address as it is, so the pointer stays good; freeing the object instead
    // needs SetCurrentObject first.
    m_pCurrentObject = object.get();
    return object;
}

CSObject* CSketch::AddObject(std::unique_ptr<CSObject> object) {
    if (!object) return nullptr;
    // Taken before the move, which leaves the unique_ptr empty.
    CSObject* raw = object.get();
    m_ObjectList.push_back(std::move(object));
    // Uses the rectangle the object has at this moment; strokes it gets later need another update
    // of the extent.
    UpdateSketchExtent();
    return raw;
}

bool CSketch::IsInList(const CSObject* object) const {
    // Compares addresses and does not read the object behind the pointer.
    for (const auto& o : m_ObjectList)
        if (o.get() == object) return true;
    return false;
}

CSketch::ObjectPos CSketch::FindPosition(const CSObject* object) {
    const auto pos = std::as_const(*this).FindPosition(object);
    // Erasing the empty range from pos to pos removes nothing, but the container answers it with a
    // changeable iterator. That turns the const position into an ObjectPos without a second walk
    // through the list.
    return m_ObjectList.erase(pos, pos); // the same place, changeable
}

SketchObjectList::const_iterator CSketch::FindPosition(const CSObject* object) const {
    // Answers the end position for an object that is not in the list, so callers compare with
    // end() before they use it.
    return std::find_if(m_ObjectList.begin(), m_ObjectList.end(),
                        [object](const std::unique_ptr<CSObject>& o) { return o.get() == object; });
}

// The sketch owns its objects and their strokes as changeable ones: what a
// const query of it answered may be changed by the holder of the sketch.
CSObject* CSketch::Editable(const CSObject* object) {
    return IsInList(object) ? const_cast<CSObject*>(object) : nullptr;
}

CStroke* CSketch::Editable(const CStroke* stroke) {
    if (!stroke) return nullptr;
    // Looks through the strokes of the listed objects. A stroke that is on the undo stack and in
    // no object gives null.
    for (const auto& o : m_ObjectList)
        for (const StrokePtr& s : o->m_StrokeList)
            if (s.get() == stroke) return s.get();
    return nullptr;
}

std::unique_ptr<CSObject> CSketch::RemoveObjectFromList(CSObject* object) {
    ObjectPos pos = FindPosition(object);
    if (m_ObjectList.empty() || !object || pos == m_ObjectList.end()) {
        ShowMessage("Error in CPendrixDoc::RemoveObjectFromList(CSObject* pObject)");
        return nullptr;
    }
    // The object has to be moved out first, since erasing the entry while it still owned the
    // object would destroy it.
    std::unique_ptr<CSObject> taken = std::move(*pos);
    m_ObjectList.erase(pos);
    // After the last object has gone the extent keeps its old values.
    if (!m_ObjectList.empty()) UpdateSketchExtent();
    return taken;
}

// ---- the current object and stroke ----

void CSketch::ForgetStroke(const CStroke* stroke) {
    if (!stroke) return;
    // The stroke itself is not changed: the cast is there because the selection holds pointers to
    // changeable strokes, and remove compares addresses.
    if (m_pCurrentStroke == stroke) m_pCurrentStroke = nullptr;
    m_StrokeSelection.remove(const_cast<CStroke*>(stroke));
}

bool CSketch::NoObjectHasRegions() const {
    // An empty list answers true as well.
    for (const auto& o : m_ObjectList)
        if (!o->m_Regions.empty()) return false;
    return true;
}

bool CSketch::NoObjectHasLines() const {
    for (const auto& o : m_ObjectList)
        if (!o->m_OutlineLines.empty()) return false;
    return true;
}

// ---- extent ----

void CSketch::ExtendSketchExtent(CPoint p) {
    // One test per axis is enough as long as left is not greater than right and top not greater
    // than bottom, because then a point can lie beyond one side at most. With x from 0 to 100, a
    // point at 120 moves right to 120 and leaves left alone.
    if (p.x > m_Extent.right)
        m_Extent.right = p.x;
    else if (p.x < m_Extent.left)
        m_Extent.left = p.x;
    if (p.y > m_Extent.bottom)
        m_Extent.bottom = p.y;
    else if (p.y < m_Extent.top)
        m_Extent.top = p.y;
}

void CSketch::UpdateSketchExtent() {
    // Without objects there is no rectangle to start from, so the extent stays as it was.
    if (m_ObjectList.empty()) return;
    bool first = true;
    for (const auto& o : m_ObjectList) {
        const CRect& r = o->m_Rect;
        if (first) {
            // The first rectangle replaces the old extent instead of being joined to it; otherwise
            // the extent could grow but not shrink when an object leaves.
            m_Extent = r;
            first = false;
            continue;
        }
        m_Extent.Cover(r);
    }
}

// ---- selections ----

namespace {

// A selection holds each entry once, in the order it was selected.
template <class T> void AddOnce(std::list<T*>& selection, T* entry) {
    if (std::find(selection.begin(), selection.end(), entry) == selection.end()) selection.push_back(entry);
}

template <class T> void Toggle(std::list<T*>& selection, T* entry) {
    // With A and B selected, toggling A leaves B, and toggling A again gives B, A: an entry that
    // comes back goes to the end.
    auto it = std::find(selection.begin(), selection.end(), entry);
    if (it != selection.end())
        selection.erase(it);
    else
        selection.push_back(entry);
}

} // namespace

void CSketch::AddToStrokeSelection(CStroke* stroke) {
    AddOnce(m_StrokeSelection, stroke);
}

void CSketch::ToggleStrokeSelection(CStroke* stroke) {
    Toggle(m_StrokeSelection, stroke);
}

void CSketch::AddToObjectSelection(CSObject* object) {
    AddOnce(m_ObjectSelection, object);
}

void CSketch::ToggleObjectSelection(CSObject* object) {
    Toggle(m_ObjectSelection, object);
}

void CSketch::ClearSelection() {
    // The lasso list and the current object are not touched here.
    m_StrokeSelection.clear();
    m_ObjectSelection.clear();
    m_pCurrentStroke = nullptr;
}

void CSketch::AddToLassoList(CSObject* object) {
    if (!object) return;
    // Unlike the two selections, this list takes an object again if it is added twice, and the
    // count goes up each time.
    m_LassoList.push_back(object);
    ++m_LassoCount;
}

void CSketch::ClearLassoList() {
    m_LassoList.clear();
    m_LassoCount = 0;
}

void CSketch::DropFromSelections(const CSObject* object) {
    m_ObjectSelection.remove(const_cast<CSObject*>(object));
    // The size is taken before and after because remove takes out every entry equal to the object.
    // If the list goes from 5 entries to 3, the count drops by 2.
    const auto before = m_LassoList.size();
    m_LassoList.remove(const_cast<CSObject*>(object));
    m_LassoCount -= static_cast<int>(before - m_LassoList.size());
}

// ---- undo stack ----

void CSketch::AddStrokeToStack(const StrokePtr& stroke) {
    if (!stroke) {
        ShowMessage("Error in CPendrixDoc::AddStrokeToStack(pStroke)");
        return;
    }
    // The stroke goes onto the stack without the points a segmentation put into it, and without
    // being current or selected, so that no selection names a stroke that has left the drawing.
    stroke->RemoveMarkedPoints();
    ForgetStroke(stroke.get());
    m_UndoStack.push_back(stroke);
    // The count is kept beside the stack and has to change with it at each push and pop.
    ++m_UndoCount;
}

void CSketch::AddObjectToStack(CSObject* object) {
    if (!object) {
        ShowMessage("Error in: AddObjectToStack(CSObject* pObject)");
        return;
    }
    // Done while the object still lists its strokes, so that each of them loses its inserted
    // points and cut marks.
    object->ResetSegments();
    // RemoveLastElement answers null once the object is empty, which ends the loop. Strokes A, B,
    // C are pushed as C, B, A, so popping gives A first and the drawing order comes back.
    while (StrokePtr s = object->RemoveLastElement())
        AddStrokeToStack(s);
}

StrokePtr CSketch::RemoveElementFromStack() {
    if (m_UndoStack.empty()) {
        ShowMessage("Error in:CPendrixDoc::RemoveElementFromStack()");
        return nullptr;
    }
    --m_UndoCount;
    // The copy of the shared pointer keeps the stroke alive when the entry is popped.
    StrokePtr s = m_UndoStack.back();
    m_UndoStack.pop_back();
    return s;
}

void CSketch::ResetUndoStack() {
    if (m_UndoCount > 0) {
        m_UndoStack.clear();
        m_UndoCount = 0;
    }
    // Reached with strokes still present if the count was 0 while the stack was not, which means
    // the two have drifted apart.
    if (!m_UndoStack.empty()) ShowMessage("Error in ResetUndoStack");
}

int CSketch::FindLastStroke(CSObject*& object, CStroke*& stroke) const {
    object = nullptr;
    stroke = nullptr;
    double best = 0.0;
    for (const auto& o : m_ObjectList) {
        for (const StrokePtr& s : o->m_StrokeList) {
            const double t = s->m_EndTime.GetSeconds();
            // The comparison is strict from 0 on: a stroke whose end time is 0 is not found, and
            // of two strokes with the same end time the earlier one in the lists wins. End times
            // of 5.0, 7.5 and 7.5 give the second stroke.
            if (t > best) {
                best = t;
                object = o.get();
                stroke = s.get();
            }
        }
    }
    return stroke ? 1 : 0;
}

// ---- hit tests ----

bool CSketch::FindNearestStroke(CPoint point, const CSObject*& object, const CStroke*& stroke) const {
    object = nullptr;
    stroke = nullptr;
    if (!m_pCurrentObject) return false;
    const double threshold = GetSettings().SelectionThreshold;
    double best = 100000.0;
    // Shared by both searches below. It keeps the best distance so far and replaces the answer
    // when a stroke is strictly nearer and strictly inside the threshold.
    auto consider = [&](const CSObject* holder) {
        for (const StrokePtr& s : holder->m_StrokeList) {
            if (!s->IsNear(point)) continue;
            // A stroke without points answers -1: it is never near.
            const double d = s->GetDistance(point, false);
            if (d < 0.0 || d >= threshold || d >= best) continue;
            best = d;
            object = holder;
            stroke = s.get();
        }
    };
    consider(m_pCurrentObject);
    // The other objects are asked if the current one has no stroke near enough. With a threshold
    // of 10, a stroke of the current object at distance 8 wins over one of another object at
    // distance 2.
    if (!stroke)
        for (const auto& o : m_ObjectList)
            consider(o.get());
    return stroke != nullptr;
}

bool CSketch::FindNearestStroke(CPoint point, CSObject*& object, CStroke*& stroke) {
    const CSObject* foundObject = nullptr;
    const CStroke* foundStroke = nullptr;
    const bool found = std::as_const(*this).FindNearestStroke(point, foundObject, foundStroke);
    // The casts are allowed because the strokes and objects found were made as changeable ones and
    // the caller holds the changeable sketch.
    object = const_cast<CSObject*>(foundObject);
    stroke = const_cast<CStroke*>(foundStroke);
    return found;
}

bool CSketch::FindObjectAtPoint(CPoint point, const CSObject*& object, const CSElement*& element) const {
    object = nullptr;
    element = nullptr;
    const double threshold = GetSettings().SelectionThreshold;
    const int reach = static_cast<int>(threshold);
    double best = 100000.0;
    for (const auto& o : m_ObjectList) {
        // Line objects are bounded by their outline, the others by their regions. The copy is
        // normalized because PtInRect expects left before right and top before bottom.
        CRect area = (o->m_Type == ObjLine ? o->GetOutlineRect() : o->GetRegionRect()).NormalizedCopy();
        // Widened by the selection threshold, so that a point just outside the rectangle still
        // gets the exact distance test below. The fraction is cut off: a threshold of 7.9 widens
        // by 7.
        area.InflateRect(reach, reach);
        if (!area.PtInRect(point)) continue;
        CSElement* nearest = nullptr;
        double distance = 0.0;
        o->GetNearestElement(nearest, point, distance);
        if (!nearest || distance >= threshold || distance >= best) continue;
        best = distance;
        object = o.get();
        element = nearest;
    }
    return object != nullptr;
}

bool CSketch::FindObjectAtPoint(CPoint point, CSObject*& object, CSElement*& element) {
    const CSObject* foundObject = nullptr;
    const CSElement* foundElement = nullptr;
    const bool found = std::as_const(*this).FindObjectAtPoint(point, foundObject, foundElement);
    object = const_cast<CSObject*>(foundObject);
    element = const_cast<CSElement*>(foundElement);
    return found;
}

bool CSketch::FindObjectInsideOutline(CPoint point, const CSObject*& object) const {
    object = nullptr;
    // Where outlines overlap, the object that comes first in the list is the answer.
    for (const auto& o : m_ObjectList)
        if (o->IsInsideOutline(point, 0)) {
            object = o.get();
            return true;
        }
    return false;
}

bool CSketch::FindObjectInsideOutline(CPoint point, CSObject*& object) {
    const CSObject* found = nullptr;
    const bool inside = std::as_const(*this).FindObjectInsideOutline(point, found);
    object = const_cast<CSObject*>(found);
    return inside;
}

const CSObject* CSketch::FindIntersectingObject(const CSObject* object) const {
    if (!object || m_ObjectList.empty()) return nullptr;
    // Goes from the end of the list so that the latest object wins. The object itself is passed
    // over, as its own strokes lie in its rectangle.
    for (auto it = m_ObjectList.rbegin(); it != m_ObjectList.rend(); ++it) {
        const CSObject* o = it->get();
        if (o != object && o->HasStrokeInRect(object->m_Rect)) return o;
    }
    return nullptr;
}

CSObject* CSketch::FindIntersectingObject(const CSObject* object) {
    // Both versions take the same argument, so without as_const this call would choose itself and
    // never end.
    return const_cast<CSObject*>(std::as_const(*this).FindIntersectingObject(object));
}

// ---- navigation ----

const CSObject* CSketch::GetPrevObject(const CSObject* object) const {
    if (m_ObjectList.empty()) return nullptr;
    // Comes before the null and membership tests: a single object is the answer whatever was
    // passed in.
    if (m_ObjectList.size() == 1) return FirstObject();
    if (!object) return LastObject();
    auto pos = FindPosition(object);
    // An object that is not in the list has no neighbour; a null one was already taken as a wish
    // for the last object.
    if (pos == m_ObjectList.end()) return nullptr;
    if (pos == m_ObjectList.begin()) return LastObject();
    return std::prev(pos)->get();
}

CSObject* CSketch::GetPrevObject(const CSObject* object) {
    return const_cast<CSObject*>(std::as_const(*this).GetPrevObject(object));
}

const CSObject* CSketch::GetNextObject(const CSObject* object) const {
    if (m_ObjectList.empty()) return nullptr;
    if (m_ObjectList.size() == 1) return FirstObject();
    if (!object) return FirstObject();
    auto pos = FindPosition(object);
    if (pos == m_ObjectList.end()) return nullptr;
    // Stepping past the last object gives the end position, which wraps to the first.
    ++pos;
    return pos == m_ObjectList.end() ? FirstObject() : pos->get();
}

CSObject* CSketch::GetNextObject(const CSObject* object) {
    return const_cast<CSObject*>(std::as_const(*this).GetNextObject(object));
}

const CSObject* CSketch::GetPrevNonTextObject(const CSObject* object) const {
    if (m_ObjectList.empty()) return nullptr;
    if (!object) return FirstObject();
    auto pos = FindPosition(object);
    if (pos == m_ObjectList.end()) return FirstObject();
    // A reverse iterator made from pos starts at the entry before it, so the object itself is left
    // out of this pass.
    for (auto it = std::make_reverse_iterator(pos); it != m_ObjectList.rend(); ++it)
        if ((*it)->m_Type != ObjText) return it->get();
    // The second pass runs over the whole list from its end and may come back to the object
    // itself, which is the right answer when it is the one object that is not text. A list of text
    // objects alone gives null.
    for (auto it = m_ObjectList.rbegin(); it != m_ObjectList.rend(); ++it)
        if ((*it)->m_Type != ObjText) return it->get();
    return nullptr;
}

CSObject* CSketch::GetPrevNonTextObject(const CSObject* object) {
    return const_cast<CSObject*>(std::as_const(*this).GetPrevNonTextObject(object));
}

const CSObject* CSketch::GetNextNonTextObject(const CSObject* object) const {
    if (m_ObjectList.empty()) return nullptr;
    if (!object) return FirstObject();
    auto pos = FindPosition(object);
    if (pos == m_ObjectList.end()) return FirstObject();
    // Starts behind the object; the pass after it starts at the front, so the search wraps and may
    // end at the object itself.
    for (auto it = std::next(pos); it != m_ObjectList.end(); ++it)
        if ((*it)->m_Type != ObjText) return it->get();
    for (auto it = m_ObjectList.begin(); it != m_ObjectList.end(); ++it)
        if ((*it)->m_Type != ObjText) return it->get();
    return nullptr;
}

CSObject* CSketch::GetNextNonTextObject(const CSObject* object) {
    return const_cast<CSObject*>(std::as_const(*this).GetNextNonTextObject(object));
}

CSObject* CSketch::StepPrevNonTextObject(ObjectPos& pos) {
    if (m_ObjectList.empty()) return nullptr;
    // One pass from pos to the first object and one full pass from the last
    // are enough to meet every object.
    const size_t limit = 2 * m_ObjectList.size() + 1;
    for (size_t i = 0; i < limit; ++i) {
        // The end position means that the walk starts, or starts again, at the last object.
        if (pos == m_ObjectList.end()) pos = std::prev(m_ObjectList.end());
        CSObject* o = pos->get();
        // Moved on before the type test, so pos already names the place for the next call. For a
        // list A, T, B with T a text object, calls from the end give B, then A with T skipped,
        // then B again.
        pos = pos == m_ObjectList.begin() ? m_ObjectList.end() : std::prev(pos);
        if (o->m_Type != ObjText) return o;
    }
    // Reached when the list holds nothing but text objects.
    pos = m_ObjectList.end();
    return nullptr;
}
