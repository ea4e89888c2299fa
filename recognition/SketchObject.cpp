/*
 * Gathers strokes into one drawn object and keeps what is derived from them in step: rectangle,
 * time span, segments, regions, lines and measures. Strokes are shared pointers that other objects
 * or the undo stack may list too, while each stroke names one owner in m_pObject. A change of the
 * stroke list drops the analysis through AfterStrokeChange, which runs ResetAnalysis,
 * ResetSegments and ClearGeometry, and UpdateGeometry then takes the rectangle afresh if strokes
 * are left. Assignment shares the source's strokes, while Copy duplicates them. Linearity and
 * direction are worked out on request and cached until a reset.
 */
#include "recognition/SketchObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/Geometry.h"
#include "geometry/PointList.h"
#include "platform/Messages.h"
#include "recognition/Sketch.h"
#include "recognition/ViewRoles.h"
#include "settings/Settings.h"

namespace {

// A shift moves the points of the record and leaves its area as it is.
void OffsetRecord(TMBRRecord& record, CPoint offset) {
    for (CPoint& p : record.Corners)
        p += offset;
    for (CPoint& p : record.Midpoints)
        p += offset;
}

} // namespace

CSObject::CSObject() = default;

// Starts from an object with default members and then assigns, so the new object shares the
// strokes of the source. Use Copy for strokes of its own.
CSObject::CSObject(const CSObject& other) : CSObject() {
    *this = other;
}

CSObject::~CSObject() {
    // Strokes listed elsewhere too (another object, the undo stack) outlive
    // this object; they must not keep naming it as their owner.
    for (const StrokePtr& s : m_StrokeList)
        if (s && s->m_pObject == this) s->m_pObject = nullptr;
}

// The members an assignment or a copy takes over; strokes, segments and the
// derived lists are handled by the callers.
void CSObject::TakeOver(const CSObject& o) {
    m_Type = o.m_Type;
    m_Flags = o.m_Flags;
    m_PrevType = o.m_PrevType;
    m_Assigned = o.m_Assigned;
    m_MatchValue = o.m_MatchValue;
    m_Simplified = o.m_Simplified;
    m_StrokeState = o.m_StrokeState;
    m_OutlineRegion = o.m_OutlineRegion;
    m_HatchFlag = o.m_HatchFlag;
    m_Matched = o.m_Matched;
    m_Changed = o.m_Changed;
    m_Color = o.m_Color;
    m_Completeness = o.m_Completeness;
    m_Weight = o.m_Weight;
    m_TimeRank = o.m_TimeRank;
    m_ShapeFlags = o.m_ShapeFlags;
    // The number is taken over too, so whoever wants a separate object has to number it
    // afterwards, as CSketch::NewObject does.
    m_ObjectNumber = o.m_ObjectNumber;
    m_Length = o.m_Length;
    m_ElementLength = o.m_ElementLength;
    m_DirChangeSum = o.m_DirChangeSum;
    m_Linearity = o.m_Linearity;
    m_Direction = o.m_Direction;
    m_Area = o.m_Area;
    m_DescriptionLength = o.m_DescriptionLength;
    m_Orientation = o.m_Orientation;
    m_LocationValues = o.m_LocationValues;
    m_NeedsAssessment = o.m_NeedsAssessment;
    m_DirectionFlag = o.m_DirectionFlag;
    m_Interpretation = o.m_Interpretation;
    m_Location = o.m_Location;
    m_Rect = o.m_Rect;
    m_RegionRect = o.m_RegionRect;
    m_OutlineRect = o.m_OutlineRect;
    m_KernelRect = o.m_KernelRect;
    m_StartTime = o.m_StartTime;
    m_EndTime = o.m_EndTime;
    m_StartPoint = o.m_StartPoint;
    m_EndPoint = o.m_EndPoint;
    m_LabelPoints = o.m_LabelPoints;

    // Affiliations are emptied rather than taken over: the object starts with none, whatever the
    // source had.
    m_Affiliations.clear();
    m_Annotations = o.m_Annotations;
    m_Segments = o.m_Segments;
    // Counted from the list just copied, so that list and count agree.
    m_SegmentCount = static_cast<int>(m_Segments.size());
    m_ConvexHull.m_PointList = o.m_ConvexHull.m_PointList;
    m_Regions = o.m_Regions;
    m_OutlineLines = o.m_OutlineLines;
    m_Kernels = o.m_Kernels;
    m_TMBRList = o.m_TMBRList;
}

CSObject& CSObject::operator=(const CSObject& other) {
    if (this == &other) return *this;
    // Done while the old strokes are still listed, because they may live on elsewhere and should
    // not keep inserted points and cut marks. It also has to come before TakeOver, whose values it
    // would wipe out.
    if (!m_Segments.empty()) ResetSegments();
    StrokeList shared = other.m_StrokeList; // other may list strokes we drop
    // A stroke owned by another object keeps its owner. The strokes coming in are not claimed
    // either: they go on naming the owner they had in the source.
    for (const StrokePtr& s : m_StrokeList)
        if (s && s->m_pObject == this) s->m_pObject = nullptr;
    m_StrokeList = std::move(shared);
    TakeOver(other);
    if (m_StrokeList.size() != other.m_StrokeList.size())
        ShowMessage("Error in: CSObject::operator=(const CSObject& aSObject)");
    return *this;
}

void CSObject::Copy(const CSObject& other) {
    if (this == &other) return;
    if (!m_Segments.empty()) ResetSegments();
    m_Segments.clear();
    // The duplicates are built in a list of their own, so this object's strokes stay in place
    // until all the copies exist.
    StrokeList copies;
    for (const StrokePtr& s : other.m_StrokeList) {
        if (!s) continue;
        StrokePtr dup = NewElement();
        *dup = *s; // keeps the source's owner and object number
        dup->m_Straight = s->m_Straight;
        copies.push_back(std::move(dup));
    }
    // The old strokes may still be held by others, so they stop naming this object before the list
    // lets them go.
    for (const StrokePtr& s : m_StrokeList)
        if (s && s->m_pObject == this) s->m_pObject = nullptr;
    m_StrokeList = std::move(copies);
    TakeOver(other);
    // Null entries of the source were skipped above, so the counts differ exactly when there were
    // some: 3 entries with one null give 2 copies and the message.
    if (m_StrokeList.size() != other.m_StrokeList.size())
        ShowMessage("Error in: CSObject::operator=(const CSObject& aSObject)");
}

StrokePtr CSObject::NewElement() {
    return std::make_shared<CStroke>();
}

// ---- strokes ----

void CSObject::AfterStrokeChange() {
    // Type, segments and measures described the old set of strokes, so they all go. The rectangle
    // is not reset here; callers run UpdateGeometry when strokes are left. The object's colour
    // goes back to the default too, so a colour has to be set after the strokes are in.
    ResetAnalysis(ObjUnclassified);
    m_TMBR.Area = 0.0;
}

int CSObject::AddElement(const StrokePtr& stroke) {
    if (!stroke) return 0;
    // Listed before the reset so that the time span, which the reset takes from the list, includes
    // the new stroke.
    m_StrokeList.push_back(stroke);
    // The last object to add a stroke becomes its owner, even if another object still lists it.
    stroke->m_pObject = this;
    stroke->m_ObjectNumber = m_ObjectNumber;
    AfterStrokeChange();
    UpdateGeometry();
    return 1;
}

int CSObject::AddObject(CSObject* other) {
    if (!other) return GetStrokeCount();
    // Works on a copy of the list because AddElement appends to this object's list: with other
    // being this object, the loop would otherwise run over a list that grows with each step.
    // Adding an object of 3 strokes to itself ends with 6 entries. The other object keeps its
    // strokes listed, but they now name this one as owner.
    const StrokeList strokes = other->m_StrokeList; // other may be this
    for (const StrokePtr& s : strokes) {
        if (!s) {
            ShowMessage("Error in: AddObject(CSObject* pObject)\nNULL Ptr Element detected!");
            continue;
        }
        AddElement(s);
    }
    AfterStrokeChange();
    if (!m_StrokeList.empty()) UpdateGeometry();
    return GetStrokeCount();
}

StrokePtr CSObject::RemoveElement(CStroke* stroke) {
    if (!stroke) {
        ShowMessage("Error in: CSObject::RemoveElement(CStroke* pStroke)");
        return nullptr;
    }
    auto it = std::find_if(m_StrokeList.begin(), m_StrokeList.end(),
                           [stroke](const StrokePtr& s) { return s.get() == stroke; });
    if (it == m_StrokeList.end()) {
        // A search in an empty list gives null quietly; a stroke missing from a filled list is
        // reported.
        if (!m_StrokeList.empty()) ShowMessage("Error in: CSObject::RemoveElement(CStroke* pStroke)");
        return nullptr;
    }
    // A second shared pointer keeps the stroke alive after its entry is erased.
    StrokePtr taken = *it;
    m_StrokeList.erase(it);
    AfterStrokeChange();
    // UpdateGeometry reports an empty list as an error, so it is left out when the last stroke has
    // gone, and the old rectangle then stays.
    if (!m_StrokeList.empty()) UpdateGeometry();
    return taken;
}

StrokePtr CSObject::RemoveLastElement() {
    // Null marks the end for callers that empty an object in a loop, such as
    // CSketch::AddObjectToStack.
    if (m_StrokeList.empty()) return nullptr;
    StrokePtr taken = m_StrokeList.back();
    m_StrokeList.pop_back();
    AfterStrokeChange();
    if (!m_StrokeList.empty()) UpdateGeometry();
    return taken;
}

void CSObject::RemoveAllElements() {
    // A stroke that survives here is listed by another holder, which the
    // document makes its owner when this object goes.
    m_StrokeList.clear();
    AfterStrokeChange();
    // The reset above leaves annotations alone, so they are cleared here together with the text
    // that mirrors the first of them.
    m_Annotations.clear();
    m_Annotation.clear();
}

CStroke* CSObject::GetFirstElement() const {
    return m_StrokeList.empty() ? nullptr : m_StrokeList.front().get();
}

CStroke* CSObject::GetLastElement() const {
    return m_StrokeList.empty() ? nullptr : m_StrokeList.back().get();
}

bool CSObject::HasStroke(const CStroke* stroke) const {
    return FindStroke(stroke) != nullptr;
}

StrokePtr CSObject::FindStroke(const CStroke* stroke) const {
    // Answers the shared pointer for a plain one, so that a caller can hold on to the stroke; null
    // when it is not listed.
    for (const StrokePtr& s : m_StrokeList)
        if (s.get() == stroke) return s;
    return nullptr;
}

void CSObject::SetStrokeState(int state) {
    for (const StrokePtr& s : m_StrokeList)
        s->m_State = state;
    m_StrokeState = state;
}

void CSObject::SetColor(Color color) {
    m_Color = color;
    for (const StrokePtr& s : m_StrokeList)
        s->m_Color = color;
}

// ---- analysis state ----

void CSObject::ResetAnalysis(int type) {
    // Puts back what an analysis finds out and leaves the strokes listed. The rectangle, the
    // object number, the annotations and the affiliations stay as they are.
    m_Type = type;
    m_Flags = 0;
    m_PrevType = ObjUnclassified;
    m_Color = CurrentObjectColor;
    m_Length = 0.0;
    m_DirChangeSum = 0.0;
    m_Linearity = 0.0;
    m_Area = 0.0;
    m_DescriptionLength = 0.0;
    // For the direction -1 means not known yet, and GetDirection works it out again on seeing it.
    // Linearity uses 0 in the same way.
    m_Direction = -1.0;
    m_Orientation = -1.0;
    m_Active = 1;
    m_NeedsAssessment = 1;
    m_Segmented = 0;
    m_Simplified = 0;
    m_StrokeState = 0;
    m_OutlineRegion = 0;
    m_Matched = 0;
    m_Assigned = 0;
    m_Changed = 0;
    m_TimeRank = 0;
    m_ShapeFlags = 0;
    m_DirectionFlag = 0;
    m_LocationValues = {};
    m_MatchValue = 0.0;
    m_Completeness = {};
    m_Weight = 100;
    m_Interpretation = NoInterpretationText;
    m_Location = NoLocationText;
    m_RegionRect = CRect();
    m_OutlineRect = CRect();
    // Reaches beyond this object's members: it also takes inserted points and cut marks out of the
    // strokes, which other holders of the same strokes will notice.
    ResetSegments();
    m_ConvexHull.m_PointList.clear();
    m_BufferRegions.clear();
    m_Regions.clear();
    m_OutlineLines.clear();
    m_Kernels.clear();
    m_TMBRList.clear();
    m_TMBR = TMBRRecord();
    // Comes last, when the strokes are back to their drawn points.
    UpdateTimeSpan();
}

int CSObject::UpdateGeometry() {
    if (m_StrokeList.empty()) {
        ShowMessage("Error in: CSObject::UpdateGeometry()\nList is Empty");
        return 0;
    }
    // The label points belonged to the old rectangle, so they are cleared with it.
    m_LabelPoints = {};
    int widest = 0;
    bool first = true;
    for (const StrokePtr& s : m_StrokeList) {
        // The first stroke sets the rectangle outright, so nothing of the old one survives and the
        // rectangle can shrink after a stroke is removed.
        if (first) {
            m_Rect = s->GetHitRect();
            first = false;
        } else {
            m_Rect.left = std::min(m_Rect.left, s->m_Rect.left);
            m_Rect.top = std::min(m_Rect.top, s->m_Rect.top);
            m_Rect.right = std::max(m_Rect.right, s->m_Rect.right);
            m_Rect.bottom = std::max(m_Rect.bottom, s->m_Rect.bottom);
        }
        widest = std::max(widest, s->m_PenSize);
    }
    // Start and end follow the order of the list, not the time stamps: the start of the first
    // stroke and the end of the last.
    m_StartPoint = m_StrokeList.front()->m_StartPoint;
    m_EndPoint = m_StrokeList.back()->m_EndPoint;
    // Half the widest pen, rounded up, so that the rectangle covers the ink and not just the
    // points: a pen of 5 gives 3, a pen of 4 gives 2. The same amount is the return value.
    const int r = (widest + 1) / 2;
    m_Rect.InflateRect(r, r);
    return r;
}

void CSObject::SimplifyObject() {
    if (m_StrokeList.empty()) {
        ShowMessage("Error in: CSObject::SimplifyObject()\nList is Empty");
        return;
    }
    const int threshold = GetSettings().PointThreshold;
    for (const StrokePtr& s : m_StrokeList)
        if (static_cast<int>(s->m_PointList.size()) > threshold) s->SimplifyElement(2);
    m_Simplified = 1;
}

void CSObject::ComputeStrokeSegments(const SketchObjectList& objects, const CSketch* sketch, int mode) {
    if (m_StrokeList.empty() || objects.empty()) return;
    // Points and cut marks of an earlier run must be gone first, or they would count as drawn
    // points in this one. It also clears m_Segmented, which the loop below tests.
    ResetSegments();
    const CSObject* current = sketch ? sketch->CurrentObject() : nullptr;
    const int snap = static_cast<int>(GetSettings().max_SnapDist);
    // Plain pointers are enough here, since m_StrokeList keeps the strokes alive during the loop.
    std::vector<CStroke*> ownStrokes;
    for (const StrokePtr& t : m_StrokeList)
        ownStrokes.push_back(t.get());
    for (const StrokePtr& s : m_StrokeList) {
        // In any mode but 1 the strokes are cut against this object's own strokes; mode 1 goes
        // through the objects of the list instead.
        if (mode != 1) {
            s->GetSegments(&ownStrokes);
            continue;
        }
        const CRect hit = s->GetHitRect();
        for (const auto& o : objects) {
            // Passes over text, the current object and objects already segmented. This object's
            // own flag was just cleared, so if it is in the list and not current, its strokes are
            // also tested against each other.
            if (!o || o->m_Segmented || o->m_Type == ObjText || o.get() == current) continue;
            CRect r = o->m_Rect.NormalizedCopy();
            // Widened by the snap distance so that a stroke ending just short of the other object
            // still counts as meeting it. With a snap of 15, a side from 100 to 200 becomes 85 to
            // 215.
            r.InflateRect(snap, snap);
            if (!IsRectIntersect(r, hit)) continue;
            std::vector<CStroke*> against;
            for (const StrokePtr& t : o->m_StrokeList)
                against.push_back(t.get());
            if (!against.empty()) s->GetSegments(&against);
        }
    }
    m_Segmented = 1;
}

void CSObject::ResetSegments() {
    // The strokes stay listed; what was cut out of them or built on top goes. The object counts as
    // not segmented afterwards, so ComputeStrokeSegments can take it up again.
    m_Segments.clear();
    m_SegmentCount = 0;
    m_Segmented = 0;
    m_TMBR.Area = 0.0;
    m_Active = 1;
    // Back to the strokes as drawn: the points the segmentation inserted go,
    // and so do the cut marks it left on drawn points, which would otherwise
    // cut the next segmentation where the first one found no reason to
    // (a region read again as a line).
    for (const StrokePtr& s : m_StrokeList) {
        s->RemoveMarkedPoints();
        s->ClearCutPoints();
    }
    // Regions, outline lines and kernels would no longer fit the strokes once the inserted points
    // are gone.
    ClearGeometry();
}

void CSObject::UpdateTimeSpan() {
    if (m_StrokeList.empty()) {
        m_StartTime = CTimeStamp();
        m_EndTime = CTimeStamp();
        return;
    }
    // Larger than any real time, so the first stroke with a time sets the start. The latest time
    // starts at 0 for the same reason.
    double least = 3.4e35;
    double latest = 0.0;
    for (const StrokePtr& s : m_StrokeList) {
        // Changes the stroke itself and has to come before its times are read.
        s->FillMissingTimes();
        const double t0 = s->m_StartTime.GetSeconds();
        const double t1 = s->m_EndTime.GetSeconds();
        // Start and end are found separately, whatever the order of the strokes: strokes from 2.0
        // to 3.5 and from 1.0 to 3.0 give a span from 1.0 to 3.5.
        if (t0 < least) {
            least = t0;
            m_StartTime = s->m_StartTime;
        }
        if (t1 > latest) {
            latest = t1;
            m_EndTime = s->m_EndTime;
        }
    }
    // When no stroke has an end time above 0, the loop set no end, and the value of an earlier
    // call would remain.
    if (latest == 0.0) m_EndTime = CTimeStamp();
}

void CSObject::ClearGeometry() {
    m_Regions.clear();
    m_SavedRegions.clear();
    m_BufferRegions.clear();
    m_Kernels.clear();
    m_OutlineLines.clear();
    m_TMBRList.clear();
    m_ConvexHull.ResetAttributes();
    m_ConvexHull.m_PointList.clear();
    m_Area = 0.0;
    m_TMBR = TMBRRecord();
    m_DescriptionLength = 0.0;
    // The cached direction may come from a kernel or region that was just emptied, so it has to be
    // found again.
    m_Direction = -1.0;
}

// ---- measures ----

// The sums are taken afresh from the strokes, whose own measures follow
// their points: a segmentation of another object may have put points into
// them since.
double CSObject::GetLength() {
    double sum = 0.0;
    for (const StrokePtr& s : m_StrokeList)
        sum += s->GetLength();
    if (sum != m_Length) m_Length = sum;
    return sum;
}

double CSObject::GetDirChangeSum() {
    double sum = 0.0;
    for (const StrokePtr& s : m_StrokeList)
        sum += s->GetDirChangeSum();
    if (sum != m_DirChangeSum) m_DirChangeSum = sum;
    return sum;
}

double CSObject::Linearity() {
    // 0 means not computed, so a result of 0 is worked out again on each call, while any other
    // value is kept until ResetAnalysis.
    if (m_Linearity != 0.0) return m_Linearity;
    const size_t n = m_StrokeList.size();
    if (n == 0) {
        ShowMessage("Error in: double Linearity(CSObject& aObject, int* PriorityFlag)/nNo Points in List");
        return 0.0;
    }
    // Two centres lie on a line whatever the strokes look like and say nothing about it. The
    // average below also divides by n - 2, which would be 0 for two strokes.
    if (n <= 2) return 0.0;
    // Measures how well the stroke centres follow the straight line from the first centre to the
    // last. Centres (0,0), (10,2), (20,1), (30,0) have inner deviations of 2 and 1 over steps of
    // 10, which adds 0.2 and 0.1, and the result is 1 - 0.3 / 2 = 0.85.
    const CPoint c1 = m_StrokeList.front()->GetCenter();
    const CPoint cn = m_StrokeList.back()->GetCenter();
    const double chord = GetDistance(c1, cn);
    const double threshold = GetSettings().LinearityThreshold;
    CPoint prev = c1;
    double sum = 0.0;
    auto it = std::next(m_StrokeList.begin());
    const auto last = std::prev(m_StrokeList.end());
    for (; it != last; ++it) {
        const CPoint c = (*it)->GetCenter();
        CPoint foot;
        const double dev = GetPointSegmentDistance(c1, cn, c, foot);
        const double back = GetDistance(prev, foot);
        // The foot lies outside the box between the previous foot and the last centre when the
        // strokes turn back. A small step back is tolerated: with a chord of 100 and a threshold
        // of 0.2, a step back of 15 passes, while one of 25 makes the whole object not linear.
        if (!IsInSegmentBox(prev, cn, foot)) {
            // A chord of 0 leaves every foot on the one centre, inside the box.
            const double share = chord > 0.0 ? back / chord : std::numeric_limits<double>::infinity();
            if (share >= threshold) {
                m_Linearity = 0.0;
                return 0.0;
            }
        }
        const double adv = back;
        // Each inner stroke adds 1 at most, so the result stays between 0 and 1. A stroke that
        // makes no headway along the chord counts as a full miss, which also avoids a division by
        // 0.
        sum += adv == 0.0 ? 1.0 : std::min(dev / adv, 1.0);
        prev = foot;
    }
    double value = 1.0 - sum / static_cast<double>(n - 2);
    // Tiny values are treated as not linear at all.
    if (value < 0.01) value = 0.0;
    m_Linearity = value;
    return m_Linearity;
}

double CSObject::GetDirection() {
    // Tested before the cache, so an object that ends where it starts has no direction even if one
    // was stored earlier.
    if (m_StartPoint == m_EndPoint) return -1.0;
    if (m_Direction != -1.0) return m_Direction;
    // Like an object that ends where it starts, one whose direction points
    // coincide (a kernel that closes, strokes about one centre) has none.
    auto direction = [](CPoint from, CPoint to) { return from == to ? -1.0 : ::GetDirection(from, to, 1); };
    // The analysed shape goes before the raw strokes: a line uses the ends of its first kernel, a
    // region the first two midpoints of the record of its first region. Without these, one stroke
    // gives its own start and end, and several give the centres of the first and the last.
    if (m_Type == ObjLine && !m_Kernels.empty() && !m_Kernels.front().m_PointList.empty()) {
        const CSLine& k = m_Kernels.front();
        m_Direction = direction(k.m_PointList.front().Pt(), k.m_PointList.back().Pt());
    } else if (m_Type == ObjRegion && !m_Regions.empty()) {
        const TMBRRecord t = m_Regions.front().GetTMBR();
        m_Direction = direction(t.Midpoints[0], t.Midpoints[1]);
    } else if (m_StrokeList.size() == 1) {
        // Needs no test for equal points, since the start and end point were compared at the top.
        // The leading colons pick the free function; without them the member of the same name
        // would hide it.
        m_Direction = ::GetDirection(m_StartPoint, m_EndPoint, 1);
    } else if (!m_StrokeList.empty()) {
        m_Direction = direction(m_StrokeList.front()->GetCenter(), m_StrokeList.back()->GetCenter());
    }
    return m_Direction;
}

// ---- geometry changes ----

void CSObject::Offset(CPoint offset) {
    if (m_StrokeList.empty()) ShowMessage("Error in: CSObject::Offset(CPoint& Offset)\n List is Empty");
    for (const StrokePtr& s : m_StrokeList) {
        if (!s) {
            ShowMessage("Error in: CSObject::Offset(CPoint& Offset)\nNull Ptr detected");
            continue;
        }
        s->Offset(offset);
    }
    // Regions, lines, segments, hull and kernels keep coordinates of their own, so each has to be
    // shifted by the same amount or it would stay behind the strokes. Length, area and direction
    // do not change in a shift.
    for (CSRegion& r : m_Regions)
        r.Offset(offset);
    for (CSLine& l : m_OutlineLines)
        l.Offset(offset);
    for (CSegment& s : m_Segments)
        s.Offset(offset);
    if (!m_ConvexHull.m_PointList.empty()) m_ConvexHull.Offset(offset);
    for (CSLine& k : m_Kernels)
        k.Offset(offset);
    if (m_Type != ObjText && m_Type != ObjUnclassified) {
        // A record never computed is found again by the shape analysis; a
        // computed one moves with the object.
        if (m_TMBR.Area != 0.0) {
            OffsetRecord(m_TMBR, offset);
            for (TMBRRecord& t : m_TMBRList)
                OffsetRecord(t, offset);
        }
    }
}

bool CSObject::MoveBy(CPoint offset, const CSketch* sketch, const ISketchViews* view, int checkView) {
    if (offset == CPoint(0, 0)) return false;
    // The check runs on a shifted copy, so a refused move leaves the object untouched.
    CRect moved = m_Rect.NormalizedCopy();
    moved.OffsetRect(offset);
    CSize size(GetSettings().DocSizeX, GetSettings().DocSizeY);
    // The size kept by the sketch goes before the one in the settings, which serves objects
    // checked without a sketch.
    if (sketch) size = sketch->DocSize();
    auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    // The document runs from 0 down to -cy in y and from 0 to cx in x. With a height of 10000, a
    // rectangle from -300 to -100 moved by +150 would reach 50 and is refused; the move is not
    // shortened to fit.
    if (!within(moved.top, -size.cy, 0) || !within(moved.bottom, -size.cy, 0)) return false;
    if (!within(moved.left, 0, size.cx) || !within(moved.right, 0, size.cx)) return false;
    // With any other value the view is not asked, and a null view is fine. With 1 the move needs a
    // view that is not in its formal state, and the whole rectangle has to stay inside the visible
    // part.
    if (checkView == 1) {
        if (!view || view->IsFormalViewActive()) return false;
        const CRect window = view->GetVisibleLogicalRect().NormalizedCopy();
        if (moved.left < window.left || moved.right > window.right || moved.top < window.top ||
            moved.bottom > window.bottom)
            return false;
    }
    Offset(offset);
    return true;
}

bool CSObject::HasStrokeInRect(const CRect& rect) const {
    // Answers at the first stroke that has a point in the rectangle.
    for (const StrokePtr& s : m_StrokeList)
        if (s->HasPointInRect(rect)) return true;
    return false;
}

// ---- affiliations and annotations ----

void CSObject::AddAffiliatedObject(int affiliationType, CSObject* object) {
    if (!object) {
        ShowMessage(
            "Error in: CSObject::AddAffiliatedObject(int AffiliationType, CSObject* pObject)\nNULL ptr "
            "detected!");
        return;
    }
    // Adds the link on this side alone; the other object is not told. The pointer is not owned, so
    // the link has to be removed before that object is freed.
    m_Affiliations.push_back({object, affiliationType});
}

void CSObject::RemoveAffiliatedObject(CSObject* object) {
    if (!object) {
        ShowMessage(
            "Error in: CSObject::AddAffiliatedObject(int AffiliationType, CSObject* pObject)\nFunction "
            "should not be passed a NULL ptr!");
        return;
    }
    // Finds the first entry for the object whatever its affiliation type. An object linked twice,
    // with two types, needs two calls.
    auto it = std::find_if(m_Affiliations.begin(), m_Affiliations.end(),
                           [object](const AffiliationEntry& e) { return e.pObject == object; });
    if (it == m_Affiliations.end()) {
        ShowMessage(
            "Error in: CSObject::AddAffiliatedObject(int AffiliationType, CSObject* pObject)\nObject not "
            "found!");
        return;
    }
    m_Affiliations.erase(it);
}

bool CSObject::IsAffiliatedWith(CSObject* object) {
    if (!object)
        ShowMessage("Error in: CSObject::IsAffiliatedWith(CSObject* pObject)\nSearch for a NULL ptr!?!");
    if (m_Affiliations.empty()) return false;
    for (const AffiliationEntry& e : m_Affiliations)
        if (e.pObject == object) return true;
    return false;
}

void CSObject::AddAnnotation(const std::string& text) {
    if (text.empty()) return;
    // A text that is already there, letter for letter, is not added again.
    if (std::find(m_Annotations.begin(), m_Annotations.end(), text) != m_Annotations.end()) return;
    m_Annotations.push_back(text);
    // Mirrors the first text in the list, so later ones do not replace it: after "door" and then
    // "gate" it is still "door".
    m_Annotation = m_Annotations.front();
}

// ---- drawing ----

void CSObject::Draw(Canvas& dc) {
    for (const StrokePtr& s : m_StrokeList)
        s->Draw(dc);
}

void CSObject::DrawHighlighted(Canvas& dc, Color color, int width) const {
    // Colour and width come from the caller and go to the strokes as arguments; the object's own
    // colour is neither used nor changed.
    for (const StrokePtr& s : m_StrokeList)
        s->DrawHighlighted(dc, color, width);
}

void CSObject::DrawScaled(Canvas& dc, Color color, int width, double zoom, CPoint origin) {
    for (const StrokePtr& s : m_StrokeList)
        s->Draw(dc, color, width, zoom, origin);
}

void CSObject::DrawSegments(Canvas& dc) {
    for (CSegment& s : m_Segments)
        s.Draw(dc, SegmentColor);
}

void CSObject::DrawRegionOutline(Canvas& dc, int innerParts, Color color, int width, int flag) {
    // A region marked with m_OutlineRegion is shown by its outline lines, and its regions are then
    // not drawn; other objects draw the edges of their regions.
    if (m_Type == ObjRegion && m_OutlineRegion) {
        DrawOutlineLines(dc, innerParts, color, width, flag);
        return;
    }
    for (CSRegion& r : m_Regions)
        if (!r.m_Inner || innerParts) r.Draw(dc, color, width, flag != 0);
}

void CSObject::DrawOutlineLines(Canvas& dc, int innerParts, Color color, int width, int flag) {
    for (CSLine& l : m_OutlineLines)
        if (!l.m_Inner || innerParts) l.Draw(dc, color, width, flag != 0);
}

void CSObject::DrawRegions(Canvas& dc, int innerParts) {
    // Fills the regions with a colour from the object's own table, where the outline methods above
    // take their colour from the caller.
    for (CSRegion& r : m_Regions)
        if (!r.m_Inner || innerParts) r.DrawFilled(dc, m_Colors[4]);
}

void CSObject::DrawLinesColored(Canvas& dc, int innerParts, int flag) {
    // Same path as DrawOutlineLines, with colour and pen width taken from the object.
    DrawOutlineLines(dc, innerParts, m_Colors[2], m_PenWidth, flag);
}
