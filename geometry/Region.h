// The region element: a closed outline (the last point repeats the first)
// with its cached area and orientation, containment tests, drawing, and the
// clipping of regions and lines against it through the double-precision
// polygons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
#include <vector>

#include "geometry/CoveredOutline.h"
#include "geometry/Element.h"
#include "geometry/GeoClipper.h"
#include "geometry/Geometry.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

class CGeoPolygon;
class CSegment;
class CSLine;

class CSRegion : public CSElement {
public:
    CSRegion();
    CSRegion(const CSRegion& other);
    // Moving keeps every field.
    CSRegion(CSRegion&& other) noexcept = default;
    // Takes all points (every field), keeping the segment's orientation.
    explicit CSRegion(const CSegment& segment);
    CSRegion& operator=(const CSRegion& other);
    CSRegion& operator=(CSRegion&& other) noexcept = default;
    ~CSRegion() override;

    // Absolute area, computed while the cache is 0.
    double GetArea();
    // +1 for a signed area of 0 or more (clockwise with y up), -1 otherwise.
    int GetOrientation();
    // The cached orientation without computing it (0: not yet computed).
    int GetCachedOrientation() const { return m_Orientation; }
    void SetOrientation(int orientation) { m_Orientation = orientation; }

    // Copies the point coordinates for polygon drawing.
    void UpdatePointArray() override;
    // The orientation member, for the element's Reverse.
    int32_t* GetRegionOrientation() override { return &m_Orientation; }
    const std::vector<PtArray>& GetPointArray() const { return m_PointArray; }

    void Offset(CPoint offset) override;
    virtual void GetGeometryFrom(const CSElement* other);
    void ResetGeometry();

    // Outline with a circle at the first and a cross at the last point
    // (unless noSymbols); points without PF_LINETO are moved to, not drawn to.
    int Draw(Canvas& dc, Color colour, int width, bool noSymbols);
    // Fills the outline in a light fill colour, without an outline.
    int DrawFilled(Canvas& dc, Color colour);

    // 0 no point of the segment inside, 1 all, 2 some.
    int IsInsideOutline(const CSegment& segment, int mode);
    int IsInside(const CSElement& element, int mode);
    // 1 inside, 0 outside.
    int IsPointInside(CPoint p, int mode);
    // Marks the points that lie inside the outline, as IsInsideOutline
    // tests them: inside holds one entry per point (it is made so when it
    // does not); marks already set stay.
    void MarkPointsInside(const PPointList& points, std::vector<char>& inside) const;

    // The outline as a polygon of +1 orientation, each vertex moved by up to
    // 5 units either way when jitter is set; answers the vertex count.
    int BuildPolygon(CGeoPolygon* out, int jitter);
    // Appends the common parts of the two regions.
    void IntersectRegion(CSRegion& other, std::list<CSRegion>* out);
    // Appends one region made from the polygon's vertices.
    static void AddResultRegions(const CGeoPolygon* polygon, std::list<CSRegion>* out);
    // Appends the pieces of line inside this region.
    void IntersectLine(const CSLine& line, std::list<CSLine>* out);

private:
    // Containment of a list of points, after the argument checks.
    int PointsInside(const PPointList& points) const;
    void ComputeArea();

    double m_Area = 0.0;
    std::vector<PtArray> m_PointArray;
    int32_t m_Orientation = 0;
};

// Finds the common parts of two regions as CSRegion::IntersectRegion does,
// with the same tries and the same parts to the last point, keeping its
// storage between calls: whoever clips many regions keeps one clipper.
class CRegionClipper {
public:
    // The common parts of a and b, in the order a.IntersectRegion(b) appends
    // them; they stay until the next call. Where an outline crosses itself,
    // its area is that of the points a crossing count finds inside it, as
    // the region's point test has it.
    void Intersect(CSRegion& a, CSRegion& b);
    // The same with a given by its points, as a region holding them.
    void Intersect(std::span<const CPoint> a, CSRegion& b);
    // The same where an outline marked as covering (a line's buffer) stands
    // for the area it covers: where it crosses itself, the parts are those
    // of every point it winds round, the sheet its strips cover twice
    // included, not only of the points a crossing count finds inside it.
    void IntersectCovering(CSRegion& a, bool coveringA, CSRegion& b, bool coveringB);

    size_t GetPartCount() const { return m_Parts.ends.size(); }
    // The points of part i, as the region made from it holds them.
    std::span<const CPoint> GetPart(size_t i) const;
    // The area of part i, as that region's GetArea measures it.
    double GetPartArea(size_t i) const;
    // Appends a region for each part.
    void AppendParts(std::list<CSRegion>& out) const;

private:
    // Parts one after another in one array of points.
    struct Parts {
        std::vector<CPoint> points;
        std::vector<size_t> ends;
        void clear() {
            points.clear();
            ends.clear();
        }
        std::span<const CPoint> part(size_t i) const;
    };

    // The clipping of the outlines as they are, each closed round by itself:
    // right for outlines that do not cross themselves.
    void IntersectOutlines(CSRegion& a, CSRegion& b);
    void IntersectOutlines(std::span<const CPoint> a, CSRegion& b);
    // The common parts of the areas that the rings of a and of b bound
    // (an outline without rings bounds its own); a is regionA, or pointsA
    // where regionA is null.
    void IntersectAreas(CSRegion* regionA, std::span<const CPoint> pointsA, const std::vector<CoveredRing>& ringsA,
                        CSRegion& b, const std::vector<CoveredRing>& ringsB);
    // One try with the outlines as they are built: the parts stand when
    // they agree with the measure of the common part.
    void IntersectWithA(CSRegion& b);
    void Attempt(CSRegion& b, bool further);
    void AddInsidePieces(std::span<const CPoint> a, bool forward, std::span<const CPoint> b);
    bool AgreesWithMeasure(const Parts& parts) const;
    // How far the parts' area lies from the measure of the common part; -1
    // without a reliable measure.
    double MeasureDeviation(const Parts& parts) const;
    void TakeClipperParts(Parts& out) const;

    std::vector<CPoint> m_A, m_B, m_KeptA, m_KeptB;
    CGeoOutline m_PolyA, m_PolyB;
    // b's outline unmoved, kept while b's points stay the same; the outline
    // of b a try uses.
    CGeoOutline m_ExactB;
    bool m_ExactBFound = false, m_ExactBForward = false;
    const CGeoOutline* m_CurrentB = &m_PolyB;
    CGeoClipper m_Clipper;
    Parts m_Parts, m_Try, m_First, m_Swapped;
    // The measure of the common part from the outlines' edges.
    struct Measure {
        double twiceArea = 0;
        double perimeter = 0;
        bool reliable = true;
    } m_Measure;
    bool m_Measured = false, m_HaveFirst = false, m_Done = false;
    int m_OrientationA = 0; // of the region a's points make
    // The outlines' coordinates keep the measure's products exact.
    bool m_ExactMeasure = false;
    std::vector<CPoint> m_Reversed;
    std::vector<double> m_Cuts;
    // The rings of the area the last outlines of a and of b cover by their
    // rule (none: it does not cross itself), kept while their points and
    // the rule stay.
    struct Covering {
        std::vector<CPoint> points;
        std::vector<CoveredRing> rings;
        CoverRule rule = CoverRule::Winding;
        bool found = false;
    };
    const std::vector<CoveredRing>& RingsOf(CSRegion& region, CoverRule rule, Covering& cache);
    const std::vector<CoveredRing>& RingsOf(std::span<const CPoint> points, CoverRule rule, Covering& cache);
    Covering m_CoveringA, m_CoveringB;
};

// Finds the pieces of a line inside a region as CSRegion::IntersectLine
// does, the same pieces to the last point, keeping its storage between
// calls.
class CLineClipper {
public:
    // The pieces of line inside region, in the order region.IntersectLine
    // appends them; they stay until the next call.
    void Intersect(const CSRegion& region, const CSLine& line);
    // The same with the region given by its points.
    void Intersect(std::span<const CPoint> outline, const CSLine& line);

    size_t GetPieceCount() const { return m_PieceEnds.size(); }
    // The points of piece i, as the line made from it holds them.
    std::span<const CPoint> GetPiece(size_t i) const;
    // The length of piece i, as that line's GetLength measures it.
    double GetPieceLength(size_t i) const;
    // Appends a line for each piece.
    void AppendPieces(std::list<CSLine>& out) const;

private:
    struct Point {
        CPoint p;
        int side; // -1: tested, else 1 inside, 0 outside
    };
    void IntersectWithOutline(const PPointList* list, const CSLine& line);

    std::vector<CPoint> m_Line, m_Outline, m_Crossed, m_Vertices;
    PPointList m_OutlineList; // for an outline given by its points
    std::vector<Point> m_Points;
    std::vector<PtArray> m_Negated;
    std::vector<CPoint> m_Part, m_WithNeighbours;
    std::vector<CPoint> m_PiecePoints;
    std::vector<size_t> m_PieceEnds;
};
