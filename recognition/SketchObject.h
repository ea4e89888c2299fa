// One sketch object: the strokes the stroke analyser grouped together, and
// everything the recognition derives from them (type, segments, regions,
// outline lines, kernels, rectangles, hull, cached measures) or the user
// attaches (annotations, interpretation, location).
//
// Strokes are shared: assigning one object to another, and AddObject, leave
// both objects listing the same strokes, so the list holds shared pointers.
// A stroke therefore lives while an object, the undo stack or the clipboard
// still lists it, and is freed exactly once when the last of them lets go.
#pragma once

#include <array>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "geometry/Line.h"
#include "geometry/PPoint.h"
#include "geometry/Region.h"
#include "geometry/Segment.h"
#include "geometry/Stroke.h"
#include "geometry/TMBR.h"
#include "geometry/TimeStamp.h"
#include "platform/Canvas.h"
#include "platform/Types.h"
#include "recognition/ObjDescription.h"

class CDBRecord;
class CRelationNetwork;
class CSketch;
class ISketchViews;
struct LabelDisplay;
class CSObject;
class CSRelation;

using StrokePtr = std::shared_ptr<CStroke>;
using StrokeList = std::list<StrokePtr>;
// The document's object list: it owns the objects in creation order.
using SketchObjectList = std::list<std::unique_ptr<CSObject>>;

// ObjectType
enum : int {
    ObjUnclassified = -1,
    ObjPoint = 0,
    ObjLine = 1,
    ObjCurve = 2,
    ObjRegion = 4,
    ObjText = 8,
};

// Object flag: the object stands for the whole sketch.
constexpr int SketchLevelFlag = 0x40;

// The colours of the representation.
constexpr Color CurrentObjectColor = 0xF28769;
constexpr Color PreviousObjectColor = 0x5EBC79;
constexpr Color TextObjectColor = 0x794498;
constexpr Color SelectionColor = 0xF2C374;
constexpr Color SegmentColor = 0x8213D8;

// An affiliated object (not owned) and the kind of link: a text object holds
// its labelled object with type 0, the labelled object holds the text with 1.
struct AffiliationEntry {
    CSObject* pObject = nullptr;
    int Type = 0;
};

// One match candidate of the object association.
struct RankEntry {
    int Item = 0;
    double Score = 0.0;
};

class CSObject {
public:
    CSObject();
    // Shares the strokes of other (see operator=).
    CSObject(const CSObject& other);
    // Frees the derived lists; the strokes stay alive for whoever else lists
    // them. Strokes still naming this object as theirs lose that link.
    virtual ~CSObject();

    // Takes over the copied members and shares other's stroke pointers.
    CSObject& operator=(const CSObject& other);
    // As operator=, but every stroke is duplicated (clipboard, paste,
    // duplicate). The duplicates keep other's stroke owner and number.
    void Copy(const CSObject& other);
    static StrokePtr NewElement();

    // ---- strokes ----
    int AddElement(const StrokePtr& stroke);
    int AddObject(CSObject* other);
    // Takes the stroke out of the list; the answer keeps it alive (null when
    // it was not there).
    StrokePtr RemoveElement(CStroke* stroke);
    StrokePtr RemoveLastElement();
    // Lets go of every stroke: a stroke nobody else lists is freed.
    void RemoveAllElements();
    CStroke* GetFirstElement() const;
    CStroke* GetLastElement() const;
    int GetStrokeCount() const { return static_cast<int>(m_StrokeList.size()); }
    bool HasStroke(const CStroke* stroke) const;
    StrokePtr FindStroke(const CStroke* stroke) const;
    void SetStrokeState(int state);
    void SetColor(Color color);

    // ---- analysis state ----
    void ResetAnalysis(int type);
    // Rectangle, start and end point from the strokes; answers the inflation.
    int UpdateGeometry();
    void SimplifyObject();
    // Mode 1 cuts the strokes at the other objects of the list as well
    // (those not yet segmented, no text and not the sketch's current
    // object; no sketch, no current object).
    void ComputeStrokeSegments(const SketchObjectList& objects, const CSketch* sketch, int mode);
    // The segment array rebuilt from the strokes; answers number advanced
    // by the segments cut.
    int UpdateSegmentation(int number);
    void ResetSegments();
    void UpdateTimeSpan();
    void ClearGeometry();

    // ---- object segmentation (ObjectSegmentation.cpp) ----
    // The regions traced from the segment graph; -1 without segments, else
    // the number of regions kept.
    int CleanSegments();
    void ClearStrokeMarks();
    void CleanUpConnections();
    void UpdateConnections();
    void CleanSpikes();
    void SegmentsReady();
    void CleanSegmentPoints();
    void UpdateSegmentTypes();
    // The tracing works on a copy of the segment array, so these take the
    // array they work on.
    void PruneSegments(std::vector<CSegment>& segments);
    void ReverseSegment(std::vector<CSegment>& segments, int index);
    int IsVisitedEdge(CPoint p1, CPoint p2);
    void AddRegion(const CSegment& segment);
    void MarkInnerRegions();
    void MoveLargestRegionFirst();

    // ---- area and hull (ObjectArea.cpp) ----
    CSegment& GetConvexHull();
    double GetArea();
    double GetRegionArea();

    // ---- measures, cached ----
    double GetLength();
    double GetDirChangeSum();
    double Linearity();
    double GetDirection();

    // ---- geometry changes ----
    void Offset(CPoint offset);
    // True when the object moved. The moved rectangle must stay inside the
    // sketch's document size (the settings' without a sketch) and, with
    // checkView 1, inside the part of the sketch the active view shows (not
    // without a view, nor when it is the formal view).
    bool MoveBy(CPoint offset, const CSketch* sketch, const ISketchViews* view, int checkView);
    bool HasStrokeInRect(const CRect& rect) const;

    // ---- affiliations and annotations ----
    void AddAffiliatedObject(int affiliationType, CSObject* object);
    void RemoveAffiliatedObject(CSObject* object);
    bool IsAffiliatedWith(CSObject* object);
    std::string GetAnnotation() const { return m_Annotation; }
    std::string& GetAnnotationRef() { return m_Annotation; }
    void AddAnnotation(const std::string& text);

    // ---- drawing ----
    void Draw(Canvas& dc);
    void DrawHighlighted(Canvas& dc, Color color, int width) const;
    void DrawScaled(Canvas& dc, Color color, int width, double zoom, CPoint origin);
    void DrawSegments(Canvas& dc);
    void DrawRegionOutline(Canvas& dc, int innerParts, Color color, int width, int flag);
    void DrawOutlineLines(Canvas& dc, int innerParts, Color color, int width, int flag);
    void DrawRegions(Canvas& dc, int innerParts);
    void DrawLinesColored(Canvas& dc, int innerParts, int flag);

    // ---- text detection ----
    // Sum of the strokes' direction change counts, computed at every call.
    int GetDirChangeCount();

    // ---- outline lines ----
    // Rebuilds the outline lines from the segments; answers the number of
    // super segments (1 for fewer than two), -1 without segments.
    int GetOutlineLines();
    // 1 when any segment is linked to another.
    int ObjectIsConnected();
    void AddLine(const CSegment& segment);
    // The buffer regions of the kernels, made on first use for line objects.
    std::list<CSRegion>& GetLineRegions();
    // 1 when the point lies inside a region (region objects) or a kernel
    // buffer (others), else 0.
    int IsInsideOutline(CPoint point, int flag);
    // 0 outside every region, 1 wholly inside every region, 2 otherwise.
    int IsInsideOutline(const CSegment& segment, int flag);
    int IsInsideOutline(const PPointList& points, int flag);
    // Null position: answers the first line and leaves position null. A
    // line of the list: position moves to the next one (null after the
    // last), which is answered. Anything else answers null.
    CSLine* GetNextLine(CSLine*& position);
    void DrawLine(Canvas& dc, CSLine* position, int flag);

    // ---- shape ----
    void DrawConvexHull(Canvas& dc);
    // Clears the cached area and computes it again.
    double RecalcArea();
    // The object's and its elements' tight rectangles; answers the number of
    // elements measured, 0 when nothing was done.
    int FindTMBRs();
    void OffsetTMBRs(CPoint offset);
    // False (nothing drawn) when the pen cannot be made.
    bool DrawTMBRs(Canvas& dc, Color color, int width);
    // Side 0 above, 1 below, 2 left, 3 right of the strokes (kept until the
    // strokes change).
    CPoint GetLabelPoint(int side) const;
    // The rectangle of an annotation written below the object in the label
    // font (an empty text stands for the current annotation); empty when the
    // object has no annotation.
    CRect AnnotationRect(Canvas& dc, const Font& labelFont, const std::string& text = {}) const;
    // The rectangles of the labels the code names, as the display shows them.
    std::vector<CRect> LabelRects(Canvas& dc, int code, const LabelDisplay& display) const;

    // ---- geometry for the relations (ObjectGeometry.cpp) ----
    // The elements of an object are the regions of a region object and the
    // kernels of a line object; other types have none.
    // Regions of a region object, else outline lines of a line object, else 0.
    int GetElementCount() const;
    // 1 when a line object has kernels or a region object has regions.
    int HasElements() const;
    int GetPointCount() const;
    // Appends the points of every element in order.
    void GetAllPoints(PPointList& points) const;
    // Appends the elements with a point at point; answers how many.
    int GetElementsAt(CPoint point, std::list<CSElement*>& elements);
    // The first element in which p and q are neighbours, or null.
    CSElement* FindElement(CPoint p, CPoint q);
    // The region rectangle of a region object, the outline rectangle of a
    // line object, else empty.
    CRect GetElementRect() const;
    CPoint GetCenter();
    // The union of the elements' bounding rectangles, widened by the pen
    // width; cached until ResetCachedRects.
    CRect GetRegionRect() const;
    CRect GetOutlineRect() const;
    CRect GetKernelRect() const;
    void ResetCachedRects();
    void UpdateRegionArrays();
    // Null position: answers the first region and leaves position null. A
    // region of the list: position moves to the next one (null after the
    // last), which is answered. Anything else answers null.
    CSRegion* GetNextRegion(CSRegion*& position);
    void DrawRegion(Canvas& dc, CSRegion* position, int flag);

    // 1 when the nearest element lies below SelectionThreshold; element and
    // distance are those of the nearest one (null and 0 when there is none).
    int GetNearestElement(CSElement*& element, CPoint point, double& distance);
    // The nearest point on the elements' outlines, (0, 0) when there is none.
    CPoint GetNearestPoint(CPoint point, double& distance);
    // Least distance from the point to the elements' edges; 3.4e35 when
    // there is nothing to measure.
    double GetMinDistance(CPoint point);
    // Least distance to the strokes; 3.4e35 without strokes.
    double GetStrokeDistance(CPoint point) const;
    // The first element's answer that is not 0 (see CSElement).
    int GetNeighbourPoints(CPoint point, CPoint& previous, CPoint& next);
    int IntersectSegment(CPoint a, CPoint b, CPoint& crossing) const;

    // The common areas of the two objects (regions of a region object,
    // buffer regions of any other); answers their number.
    int GetRegionIntersections(CSObject* other, std::list<CSRegion>& result);
    // The common parts of region with this object's regions; their number.
    int ClipRegions(CSRegion& region, std::list<CSRegion>& result);
    // The pieces of this object's kernels inside region; their number.
    int ClipKernels(CSRegion& region, std::list<CSLine>& result);
    // Crossings of the kernels with each other become points of both.
    void InsertKernelIntersections();
    // Crossings of this object's elements with other's become points of both.
    void InsertIntersectionsWith(CSObject* other);
    // The length of the edge a-b inside this region object (all or nothing,
    // by its ends); meetLength receives the sampled length that runs within
    // m_MinMeetDistance of the object.
    double GetInsideLength(CPoint a, CPoint b, double& meetLength);
    // Summed over the edges of the polyline.
    double GetInsideLength(const PPointList& points, double& meetLength);
    // This object's elements measured against other.
    double GetInsideLength(CSObject* other, double& meetLength);

    // Summed lengths of the elements, cached in m_ElementLength.
    double GetTotalLength();
    // The same sum, cached in m_DescriptionLength for the description.
    double GetDescrLength();
    // Both lengths afresh; answers the description length.
    double RecalcLength();
    // Degrees in [0, 180) of the object's main axis, cached; -1 when unknown.
    double GetOrientation();
    void UpdateCompleteness();
    void ResetWeight();

    // ---- description (ObjDescription.cpp) ----
    // Refreshes m_Description from the object; ObjSim stays.
    void UpdateDescription();
    // The object's row of the object table: 1 when written; 0 without a
    // stream or when the description is not whole (after a message).
    int PutObjDescription(std::FILE* file);
    // As PutObjDescription, the row appended to out.
    int AppendObjDescription(std::string& out);

    // ---- association (database/Association.cpp) ----
    // The candidate list: every stored description of the record scored
    // against this object's description at the scale, best first.
    void RankDBRecord(CDBRecord& record, double scale);

    // ---- a loaded stored object (database/QuerySession.cpp) ----
    // Takes number, type, weight and match value from the description;
    // nothing for null.
    void SetFromDBObject(const CObjDescription* description);

    // ---- annotations, clearing and changes of the strokes (ObjectGeometry.cpp) ----
    // 0 without annotations, else 1 after the first one is removed.
    int RemoveAnnotation();
    void SetAnnotation(const std::string& text);
    void ClearAnnotations();
    void ResetToText();
    // Takes the stroke out of the list; the caller's pointer keeps it alive.
    // 1 when it was listed, else 0.
    int RemoveStroke(const StrokePtr& stroke);
    void SetPenSize(int size);
    // Turns the stroke points by angle degrees (counter-clockwise, y up)
    // about centre; the derived geometry only moves, callers reset it.
    void Rotate(double angle, CPoint centre);
    void RotateAboutCenter(double angle);
    // Scales the stroke points about the centre of m_Rect by factor, kept
    // within [0.1, 10]. An enlargement must stay inside the sketch's
    // document size (and, with checkView 1, inside the part of the sketch
    // the active view shows, which must be a sketch view). True when scaled;
    // never without a sketch.
    bool Scale(double factor, const CSketch* sketch, const ISketchViews* view, int checkView);

    // ---- members ----
    int m_Type = ObjUnclassified;
    int m_Flags = 0;
    int m_PrevType = ObjUnclassified;
    int m_ID = 0;
    int m_Assigned = 0;
    double m_MatchValue = 0.0;
    int m_Segmented = 0;
    int m_Simplified = 0;
    int m_StrokeState = 0;
    int m_Active = 1;
    int m_OutlineRegion = 0;
    int m_HatchFlag = 0;
    int m_Matched = 0;
    int m_Changed = 0;
    CPoint m_SymbolPos;
    std::list<int> m_VoronoiNeighbors;
    std::vector<RankEntry> m_RankList; // best first
    Color m_Color = CurrentObjectColor;
    int m_SegmentCount = 0;
    int m_PenWidth = 6;
    int m_LineWidth = 8;
    // Interpretation, annotation, location, shape, area, length, direction.
    std::array<int, 7> m_Completeness{};
    int m_Weight = 100;
    int m_AreaRank = 0;
    int m_LengthRank = 0;
    int m_TimeRank = 0;
    int m_ShapeFlags = 0;
    int m_ObjectNumber = 0;
    double m_Length = 0.0;
    double m_ElementLength = 0.0;
    double m_DirChangeSum = 0.0;
    double m_Linearity = 0.0;
    double m_Direction = -1.0;
    double m_Area = 0.0;
    double m_DescriptionLength = 0.0;
    double m_Orientation = -1.0;
    std::array<int, 4> m_LocationValues{};
    int m_NeedsAssessment = 1;
    // Read from a file with the points an analysis added to its strokes and
    // not assessed since: its next assessment starts from the drawn points.
    bool m_ShowsAddedPoints = false;
    int m_DirectionFlag = 0;
    // Outline lines 0x00B7C8, 0x6912AC, 0x00EAFF; 0x8213D8, region fill
    // 0xECEAFF, 0x6912AC.
    std::array<Color, 6> m_Colors{0x00B7C8, 0x6912AC, 0x00EAFF, 0x8213D8, 0xECEAFF, 0x6912AC};
    std::string m_Annotation;
    std::string m_Interpretation = NoInterpretationText;
    std::string m_Location = NoLocationText;
    CRect m_Rect{20000, 0, 0, -20000};
    // The caches of GetRegionRect, GetOutlineRect and GetKernelRect.
    mutable CRect m_RegionRect;
    mutable CRect m_OutlineRect;
    mutable CRect m_KernelRect;
    CTimeStamp m_StartTime;
    CTimeStamp m_EndTime;
    TMBRRecord m_TMBR;
    // The sketch that made the object (CSketch::NewObject); not owned, only
    // compared: it tells whose object it is.
    const CSketch* m_pSketch = nullptr;
    CObjDescription m_Description;
    CPoint m_StartPoint;
    CPoint m_EndPoint;
    // Above, below, left, right; (0, 0) until computed.
    mutable std::array<CPoint, 4> m_LabelPoints{};
    std::vector<CSegment> m_Segments;
    StrokeList m_StrokeList;
    std::list<CSRegion> m_Regions;
    std::list<CSRegion> m_SavedRegions;
    std::list<CSRegion> m_BufferRegions;
    std::list<CSLine> m_OutlineLines;
    // Not owned. The document removes both sides of a link before it
    // deletes either object (RemoveObjectAffiliates).
    std::list<AffiliationEntry> m_Affiliations;
    std::list<std::string> m_Annotations;
    std::list<CPoint> m_VisitedPointsList;
    std::list<CSLine> m_Kernels;
    std::list<TMBRRecord> m_TMBRList;
    // Not owned; kept by the relation network (relations/ObjectRelations.h)
    // and emptied by it whenever it deletes its relations.
    std::list<CSRelation*> m_Relations;
    // Not owned; emptied with the relations.
    std::list<CSObject*> m_RelatedObjects;
    CSegment m_ConvexHull;

    // ---- object analysis and type (ObjectAnalysis.cpp) ----
    // One outline line through a hull point: the line and the place of the
    // point after the matching one.
    struct LinePlace {
        CSLine* Line = nullptr;
        PPointList::iterator Position;
    };
    // The object's type; decided (line, region, hatch) only while it is -1.
    int DetermineType();
    // 1 when the strokes are drawn side by side as a hatch, else 0.
    int DetectHatch();
    // One region round the hatch; the object becomes a region.
    void MakeHatchRegion();
    // Hull, kernels, buffers, area, length and tight rectangles afresh; 1 for
    // line and region objects, else 0 (nothing done).
    int UpdateShape();
    // The outline lines through point (at most 10); answers their number.
    int FindLinesAtPoint(CPoint point, std::vector<LinePlace>& places);
    // The line both lists name (the shortest of several), or null.
    CSLine* PickCommonLine(const std::vector<LinePlace>& a, const std::vector<LinePlace>& b);
    // Appends the line's points between p and q to the region.
    void AppendLinePiece(const LinePlace& line, CPoint p, CPoint q, CSRegion& region);

    // ---- kernels (Kernels.cpp) ----
    // The kernels of a line object with outline lines; answers their number.
    int BuildKernels();
    // A non-region object's regions become its kernels' buffer regions.
    void MakeRegionsFromLines();
    void DrawKernels(Canvas& dc, Color color, int width, int flag);
    void DrawKernelBuffers(Canvas& dc);

private:
    void TakeOver(const CSObject& other);
    void AfterStrokeChange();
};

// The least distance of the point to the object's regions or kernels, as
// CSObject::GetMinDistance answers; UndefinedDistance, after a message, for
// a null object or one without them.
double GetMinDistance(CSObject* object, CPoint point);
