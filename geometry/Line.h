// The line element: an outline line or a kernel of a sketch object, with the
// buffer polygon around it and the operations the kernel passes are made of
// (midlines of parallel stretches, trimming, joining, extending ends, cutting
// short end pieces, crossings with other elements).
//
// Coordinates are integer logical units (0.1 mm, y up); distances and angles
// are doubles. The settings these operations use are read from the
// application object at each use.
#pragma once

#include <list>
#include <span>
#include <vector>

#include "geometry/Element.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

class CSRegion;

// What one perpendicular probe hit: its base point, its direction and the
// partner edge it accepted. All zero means "none".
struct ProbeRecord {
    CPoint P;
    CPoint e;
    CPoint Q0;
    CPoint Q1;

    bool IsEmpty() const { return P == CPoint() && e == CPoint() && Q0 == CPoint() && Q1 == CPoint(); }
    void Clear() { *this = ProbeRecord(); }
};

class CSLine : public CSElement {
public:
    CSLine();
    // A copy takes the points and cached measures but not the buffer.
    CSLine(const CSLine& other);
    // Moving keeps every field, the buffer included, so containers that
    // relocate lines lose nothing.
    CSLine(CSLine&& other) noexcept = default;
    // Takes the points and cached measures; this line's buffer and type stay.
    CSLine& operator=(const CSLine& other);
    CSLine& operator=(CSLine&& other) noexcept = default;
    ~CSLine() override;

    // Moves the points; the buffer stays where it was.
    void Offset(CPoint offset) override;

    // The line with a circle at its start and a cross at its end (unless
    // noSymbols is set).
    void Draw(Canvas& dc, Color colour, int width, bool noSymbols);
    // The buffer polygon as a polyline.
    void Draw(Canvas& dc, Color colour, int width);

    // Appends the midlines of the stretches where the two lines run side by
    // side; answers their number, -1 when either line has no points.
    int IsParallel(CSLine& other, std::list<CSLine>& out);
    // Extends the midline work at both ends by probing from other towards
    // this line; answers the number of points added.
    int FindParallelStretch(CSLine* work, const ProbeRecord* start, const ProbeRecord* end, CSLine* other);

    // Trims one of the two lines where it runs within CloseToLineValue of the
    // other; answers the number of points removed.
    int IsCloseTo(CSLine& other);
    // Joins other onto the end of this line it continues; other is emptied.
    // 1 after joining a line of two or more points, else 0.
    int Combine(CSLine* other);
    // Extends the ends of both lines that come close to the other line onto
    // it; answers the number of ends joined.
    int ConnectTo(CSLine& other);
    // Left and top inclusive, right and bottom exclusive.
    bool HasPointInRect(const CRect& rect) const;
    // Extends the first (end 0) or last (end 1) point onto other.
    bool JoinEnd(CSLine& other, int end);
    int IntersectSegment(const CPoint& a, const CPoint& b, CPoint& out);
    // Thinning with Tolerance1 (mode 1) or Tolerance2; the new count.
    int Simplify(int mode);
    // Cuts end pieces shorter than MinKernelLength at points both lines share.
    bool TrimAtSharedPoints(CSLine* other);
    // Drop points before (after) the last (first) occurrence of s; the new
    // count, or -1 when s is missing or only at that end already.
    int TrimHeadToPoint(CPoint s);
    int TrimTailToPoint(CPoint s);
    // out receives this line's points with the crossings of e's edges inserted.
    void CollectCrossings(const CSElement* e, CSElement* out) const;

    // Rebuilds the closed buffer polygon from the points' pen sizes.
    void BuildBuffer();
    const CPointList& GetBuffer() const { return m_Buffer; }
    // A region whose outline is the buffer; empty when there is none.
    CSRegion GetBufferRegion() const;

    // Length from the first point to v or from v to the end, whichever is
    // shorter; 0 at the ends, -1 when v is not a point of the line.
    double GetShorterPartLength(CPoint v);

private:
    CPointList m_Buffer;
};

// The points of line with the crossings of outline's edges inserted, as
// CSLine::CollectCrossings gives them.
void CollectCrossings(std::span<const CPoint> line, std::span<const CPoint> outline,
                      std::vector<CPoint>& out);
