// Direction and metric values of a binary relation.
//
// The directions are the interval relation of the two objects' rectangles on
// each axis and the two direction matrices; the metric refines the topology
// by areas, lengths and closeness. Both are computed after the topology and
// cached: the metric by m_MetricDone, the directions while the cells of DMA
// sum to 0 (a point pair keeps zero matrices, so its positions are worked out
// again at every call).
//
// The ratios go into the record files and the metric similarity; a zero area
// or length as a divisor gives 0 for that value instead of an infinity or
// NaN, the same rule the closeness has for a buffer without area.
#include "relations/RelationMetric.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "geometry/CoveredOutline.h"
#include "geometry/ElementHelpers.h"
#include "geometry/Geometry.h"
#include "geometry/Line.h"
#include "geometry/PointList.h"
#include "geometry/Region.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/PairGeometry.h"
#include "relations/Relation.h"

namespace {

// The limits of the tiles beyond the reference rectangle.
constexpr int32_t TileLimit = 32767;

// The share every cell gets when the object lies in none of the tiles.
constexpr double EmptyMatrixCell = 0.111;

// Stands in for the area ratios of an overlap whose common area vanished.
constexpr double NoCommonAreaRatio = 99999.99;
constexpr double LeastCommonArea = 0.0001;

double Ratio(double numerator, double divisor) {
    return divisor == 0.0 ? 0.0 : numerator / divisor;
}

// The points of the closed rectangular region between the two corners.
using TileOutline = std::array<CPoint, 5>;

TileOutline Tile(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {CPoint(x0, y0), CPoint(x1, y0), CPoint(x1, y1), CPoint(x0, y1), CPoint(x0, y0)};
}

// The limits of a tile, whichever way round its corners were given.
struct TileBounds {
    int32_t left, right, bottom, top;
    CRect rect; // the tile region's bounding rectangle, with its margin
};

TileBounds BoundsOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    TileBounds b{std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1), CRect()};
    b.rect = CRect(b.left, b.bottom, b.right, b.top);
    b.rect.InflateRect(20, 20);
    return b;
}

// The box of an element's own points.
struct RegionBox {
    bool empty = true;
    int32_t left = 0, right = 0, bottom = 0, top = 0;
    // What the element measures in a tile it lies clear inside, found at
    // its first use: 1 found, -1 the element is clipped all the same, 0 not
    // yet looked at.
    mutable int wholeFound = 0;
    mutable double whole = 0.0;
};

// The box of an outline's or a line's own points; empty without points.
template <class Element> RegionBox BoxOf(const Element& e) {
    RegionBox b;
    for (const PPoint& p : e.m_PointList) {
        if (b.empty) {
            b = {false, p.X, p.X, p.Y, p.Y};
            continue;
        }
        b.left = std::min(b.left, p.X);
        b.right = std::max(b.right, p.X);
        b.bottom = std::min(b.bottom, p.Y);
        b.top = std::max(b.top, p.Y);
    }
    return b;
}

// A region whose box keeps apart from a tile's by a unit or more has
// nothing in common with it, also where the clipping retries with moved
// outlines: a retry's parts stand only where the outlines' own measure of
// their common part agrees, and that measure finds no piece of either
// outline inside the other (each lies beyond the other's box). Within
// this reach the measure's products are exact, which that takes.
constexpr int32_t ApartReach = 1 << 24;

bool WithinApartReach(const RegionBox& b) {
    return b.left >= -ApartReach && b.right <= ApartReach && b.bottom >= -ApartReach && b.top <= ApartReach;
}

bool KeepsApart(const RegionBox& b, int32_t left, int32_t right, int32_t bottom, int32_t top) {
    if (!WithinApartReach(b)) return false;
    return b.right < left || b.left > right || b.top < bottom || b.bottom > top;
}

// Clipping a region that keeps clear of the tile's edges gives the region's
// own outline: in the order the clipping builds it in, without repeated
// vertices, its points truncated to where they were. False when the
// clipping would not hand it back whole (an open or flat outline) or the
// area below could round; the caller then clips.
bool WholeRegionArea(CSRegion& r, double& area) {
    // Coordinates of at most 2^16 and fewer than 2^20 vertices keep every
    // product and partial sum of the outline's area an integer a double
    // holds exactly, so the area is the same however its terms are summed.
    constexpr int32_t ExactCoordinate = 1 << 16;
    constexpr size_t ExactVertices = size_t{1} << 20;
    const PPointList& list = r.m_PointList;
    if (list.size() >= ExactVertices) return false;
    const bool forward = r.GetOrientation() == 1;
    const PPoint* first = nullptr;
    const PPoint* last = nullptr;
    size_t count = 0;
    int64_t twiceArea = 0;
    auto add = [&](const PPoint& p) {
        if (last && last->X == p.X && last->Y == p.Y) return true;
        if (p.X > ExactCoordinate || p.X < -ExactCoordinate || p.Y > ExactCoordinate ||
            p.Y < -ExactCoordinate)
            return false;
        if (last) twiceArea += static_cast<int64_t>(last->Y) * p.X - static_cast<int64_t>(p.Y) * last->X;
        if (!first) first = &p;
        last = &p;
        ++count;
        return true;
    };
    if (forward) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (!add(*it)) return false;
    } else {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (!add(*it)) return false;
    }
    if (count <= 2 || first->X != last->X || first->Y != last->Y) return false;
    if (twiceArea == 0) return false;
    // An outline that crosses itself is clipped into the rings of its area.
    std::vector<CPoint> points;
    std::vector<CoveredRing> rings;
    for (const PPoint& p : list)
        points.push_back(p.Pt());
    if (FindCoveredRings(points, rings, CoverRule::EvenOdd)) return false;
    const double signedArea = 0.5 * static_cast<double>(twiceArea);
    area = signedArea < 0 ? -signedArea : signedArea;
    return true;
}

// The box lies strictly inside the tile, clear of all four edges.
bool ClearInside(const RegionBox& b, const TileBounds& t) {
    return b.left > t.left && b.right < t.right && b.bottom > t.bottom && b.top < t.top;
}

// The area of the object's regions clipped to one tile, as
// CSObject::ClipRegions and GetRegionListArea give it. Only a region that
// reaches over one of the tile's edges is clipped: one clear inside the tile
// is there whole, one that keeps apart from it adds nothing.
double ClippedRegionArea(CSObject& object, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         const TileBounds& t, const std::vector<RegionBox>& boxes, CRegionClipper& clipper) {
    // The caller has found that the object's rectangle meets the tile's.
    if (object.m_Regions.empty()) return 0.0;
    // Summed in the order of the clipped parts, as GetRegionListArea does.
    double sum = 0.0;
    const TileOutline tile = Tile(x0, y0, x1, y1);
    size_t k = 0;
    for (CSRegion& r : object.m_Regions) {
        const RegionBox& b = boxes[k++];
        if (!b.empty) {
            if (ClearInside(b, t)) {
                if (b.wholeFound == 0) b.wholeFound = WholeRegionArea(r, b.whole) ? 1 : -1;
                if (b.wholeFound == 1) {
                    sum += b.whole;
                    continue;
                }
            }
            if (KeepsApart(b, t.left, t.right, t.bottom, t.top)) continue;
        }
        clipper.Intersect(std::span<const CPoint>(tile), r);
        for (size_t i = 0; i < clipper.GetPartCount(); ++i)
            sum += clipper.GetPartArea(i);
    }
    return sum;
}

// The length a kernel clear inside a tile keeps when it is clipped: its
// points with the neighbours CSRegion::IntersectLine puts beside every
// vertex, measured in that order, all of it inside.
double WholeKernelLength(const CSLine& kernel) {
    std::vector<CPoint> points;
    points.reserve(kernel.m_PointList.size());
    for (const PPoint& p : kernel.m_PointList)
        points.push_back(p.Pt());
    // A lone point is dropped.
    if (points.size() < 2) return 0.0;
    std::vector<CPoint> withNeighbours;
    withNeighbours.reserve(points.size() * 3);
    withNeighbours.push_back(points.front());
    for (size_t k = 1; k < points.size(); ++k) {
        const CPoint a = points[k - 1];
        const CPoint c = points[k];
        if (c == a) continue;
        std::array<CPoint, 2> offsets;
        GetEndOffsetPoints(a, c, offsets, 1);
        for (const CPoint& o : offsets)
            if (o != a && o != c) withNeighbours.push_back(o);
        withNeighbours.push_back(c);
    }
    const std::vector<CPoint>& piece = withNeighbours.size() > points.size() ? withNeighbours : points;
    double length = 0.0;
    for (size_t k = 1; k < piece.size(); ++k)
        length += GetDistance(piece[k - 1], piece[k]);
    return length;
}

// The length of the object's kernels clipped to one tile, as
// CSObject::ClipKernels and GetLineListLength give it. Only a kernel that
// reaches the tile's edges is clipped.
double ClippedKernelLength(CSObject& object, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                           const TileBounds& t, const std::vector<RegionBox>& boxes, CLineClipper& clipper) {
    // The caller has found that the object's rectangle meets the tile's.
    if (object.m_Kernels.empty()) return 0.0;
    // Summed in the order of the clipped pieces, as GetLineListLength does.
    double sum = 0.0;
    const TileOutline tile = Tile(x0, y0, x1, y1);
    size_t k = 0;
    for (const CSLine& kernel : object.m_Kernels) {
        const RegionBox& b = boxes[k++];
        if (b.empty) continue; // IntersectLine has nothing to clip
        if (ClearInside(b, t)) {
            if (b.wholeFound == 0) {
                b.whole = WholeKernelLength(kernel);
                b.wholeFound = 1;
            }
            sum += b.whole;
            continue;
        }
        // Points and edges clear of the tile neither cross it nor lie in it.
        if (b.right < t.left - 1 || b.left > t.right + 1 || b.top < t.bottom - 1 || b.bottom > t.top + 1)
            continue;
        clipper.Intersect(std::span<const CPoint>(tile), kernel);
        for (size_t i = 0; i < clipper.GetPieceCount(); ++i)
            sum += clipper.GetPieceLength(i);
    }
    return sum;
}

// The depth below the sketch's top edge: sketch y values are 0 or less.
int32_t Depth(int32_t y) {
    const int64_t v = y;
    return static_cast<int32_t>(v < 0 ? -v : v);
}

// The boxes of an object's regions (region object) or kernels (line
// object), in their order.
void FindElementBoxes(CSObject* object, std::vector<RegionBox>& boxes) {
    boxes.clear();
    if (object->m_Type == ObjRegion) {
        boxes.reserve(object->m_Regions.size());
        for (CSRegion& r : object->m_Regions)
            boxes.push_back(BoxOf(r));
    } else {
        boxes.reserve(object->m_Kernels.size());
        for (const CSLine& k : object->m_Kernels)
            boxes.push_back(BoxOf(k));
    }
}

// Kept while a CBufferBaseScope lives; only read once settled.
std::unordered_map<const CSObject*, std::vector<RegionBox>>* g_ElementBoxes = nullptr;
bool g_BufferBasesSettled = false;

// Once settled: the kept boxes, else found into local.
[[gnu::noinline]] const std::vector<RegionBox>& SettledElementBoxes(CSObject* object,
                                                                   std::vector<RegionBox>& local) {
    const auto it = g_ElementBoxes->find(object);
    if (it != g_ElementBoxes->end()) return it->second;
    FindElementBoxes(object, local);
    return local;
}

const std::vector<RegionBox>& ElementBoxesOf(CSObject* object, std::vector<RegionBox>& local) {
    if (!g_ElementBoxes) {
        FindElementBoxes(object, local);
        return local;
    }
    if (g_BufferBasesSettled) return SettledElementBoxes(object, local);
    auto [it, added] = g_ElementBoxes->try_emplace(object);
    if (added) FindElementBoxes(object, it->second);
    return it->second;
}

// What each element measures in a tile it lies clear inside, found now
// (ClippedRegionArea and ClippedKernelLength find it at its first use).
void FindWholeMeasures(CSObject* object, const std::vector<RegionBox>& boxes) {
    size_t k = 0;
    if (object->m_Type == ObjRegion) {
        for (CSRegion& r : object->m_Regions) {
            const RegionBox& b = boxes[k++];
            if (!b.empty && b.wholeFound == 0) b.wholeFound = WholeRegionArea(r, b.whole) ? 1 : -1;
        }
    } else {
        for (const CSLine& kernel : object->m_Kernels) {
            const RegionBox& b = boxes[k++];
            if (!b.empty && b.wholeFound == 0) {
                b.whole = WholeKernelLength(kernel);
                b.wholeFound = 1;
            }
        }
    }
}

// IsRectIntersect of two rectangles given with their smaller coordinates
// first: their common part is not empty.
bool NormalizedRectsMeet(const CRect& a, const CRect& b) {
    return std::min(a.right, b.right) > std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

// The box around all the element boxes that have points; whether an element
// without points is among them.
struct ElementsExtent {
    RegionBox all;
    bool anyEmpty = false;
};

ElementsExtent ExtentOf(const std::vector<RegionBox>& boxes) {
    ElementsExtent e;
    for (const RegionBox& b : boxes) {
        if (b.empty) {
            e.anyEmpty = true;
            continue;
        }
        if (e.all.empty) {
            e.all.empty = false;
            e.all.left = b.left;
            e.all.right = b.right;
            e.all.bottom = b.bottom;
            e.all.top = b.top;
            continue;
        }
        e.all.left = std::min(e.all.left, b.left);
        e.all.right = std::max(e.all.right, b.right);
        e.all.bottom = std::min(e.all.bottom, b.bottom);
        e.all.top = std::max(e.all.top, b.top);
    }
    return e;
}

// Every element box keeps apart from the tile's box, by more than reach
// on some side.
bool AllApart(const ElementsExtent& e, const TileBounds& t, int32_t reach) {
    if (e.all.empty) return true;
    return KeepsApart(e.all, t.left - reach, t.right + reach, t.bottom - reach, t.top + reach);
}

// An object whose elements all lie clear inside the one tile that is not
// apart from them, each measured whole there, has all of its measure m in
// that tile: the tiles give that cell m / m, exactly 1, and every other
// cell 0 / m, exactly 0; or, when m is 0 (or the object's rectangle misses
// the tile), 0.111 in every cell. Whether m is 0 needs no sum: the whole
// measures are never negative. False, with the matrix untouched, when the
// tiles are to decide: the elements reach more than one tile or over an
// edge, or one of them would be clipped all the same (an outline that
// crosses itself or is open, whose clipped area is not its own).
bool OneTileShare(CSObject& object, const int32_t (&xs)[4], const int32_t (&ys)[4],
                  const bool (&columnApart)[3], const bool (&rowApart)[3], const CRect& objectRect,
                  const RegionBox& all, const std::vector<RegionBox>& boxes, DirectionMatrix& matrix) {
    int column = -1, row = -1, tiles = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (!rowApart[j] && !columnApart[i]) {
                column = i;
                row = j;
                ++tiles;
            }
    if (tiles != 1) return false;
    const TileBounds bounds = BoundsOf(xs[column], ys[row], xs[column + 1], ys[row + 1]);
    if (!ClearInside(all, bounds)) return false;
    bool measured = false;
    if (NormalizedRectsMeet(objectRect, bounds.rect)) {
        size_t k = 0;
        auto whole = [&](const RegionBox& b, auto&& find) {
            if (b.empty) return true; // adds nothing (a region without points never gets here)
            if (b.wholeFound == 0) find(b);
            if (b.wholeFound != 1) return false;
            measured = measured || b.whole > 0;
            return true;
        };
        if (object.m_Type == ObjRegion) {
            for (CSRegion& r : object.m_Regions)
                if (!whole(boxes[k++],
                           [&](const RegionBox& b) { b.wholeFound = WholeRegionArea(r, b.whole) ? 1 : -1; }))
                    return false;
        } else {
            for (const CSLine& kernel : object.m_Kernels)
                if (!whole(boxes[k++], [&](const RegionBox& b) {
                        b.whole = WholeKernelLength(kernel);
                        b.wholeFound = 1;
                    }))
                    return false;
        }
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix[i][j] = !measured ? EmptyMatrixCell : (i == column && j == row ? 1.0 : 0.0);
    return true;
}

// The closeness a line gets from its length alone.
double LengthCloseness(double length, double distance) {
    const double r = Ratio(length, length + distance);
    return r * r;
}

} // namespace

int GetIntervalPosition(int f, int g, int h, int e) {
    // A is [f, g], B is [h, e]; the first row that matches decides, so the
    // ties of degenerate intervals go to the earlier row.
    if (e < f) return 1;
    if (e == f) return 2;
    if (h < f && f < e && e < g) return 3;
    if (h < f && e == g) return 4;
    if (h == f && e < g) return 5;
    if (h < f && e > g) return 6;
    if (h == f && e == g) return 7;
    if (f < h && e < g) return 8;
    if (h == f && e > g) return 9;
    if (f < h && e == g) return 10;
    if (f < h && h < g && g < e) return 11;
    if (h == g) return 12;
    if (h > g) return 13;
    return 0;
}

void GetDirectionMatrix(const CRect& rect, CSObject* object, DirectionMatrix& matrix) {
    if (!object || (object->m_Type != ObjRegion && object->m_Type != ObjLine)) return;
    const int32_t xs[4] = {0, std::min(rect.left, rect.right), std::max(rect.left, rect.right), TileLimit};
    const int32_t ys[4] = {0, std::max(rect.top, rect.bottom), std::min(rect.top, rect.bottom), -TileLimit};
    const bool isRegion = object->m_Type == ObjRegion;

    // The regions' boxes are found once for the nine tiles (once for the
    // scope, when one lives).
    std::vector<RegionBox> local;
    const std::vector<RegionBox>& boxes = ElementBoxesOf(object, local);

    // Kept between calls: every pair clips.
    static thread_local CRegionClipper clipper;
    static thread_local CLineClipper lineClipper;
    // Most tiles lie clear of the object: each element there adds nothing
    // (ClippedRegionArea and ClippedKernelLength pass over every element
    // apart from the tile), so the tile is passed over whole.
    // A tile keeps apart from the elements' box where its column or its row
    // does; a region without points is clipped in every tile all the same.
    const ElementsExtent extent = ExtentOf(boxes);
    const int32_t reach = isRegion ? 0 : 1;
    const RegionBox& all = extent.all;
    const bool apartFound = !(isRegion && extent.anyEmpty) && (all.empty || WithinApartReach(all));
    bool columnApart[3] = {}, rowApart[3] = {};
    if (apartFound) {
        for (int k = 0; k < 3; ++k) {
            columnApart[k] = all.empty || all.right < std::min(xs[k], xs[k + 1]) - reach ||
                             all.left > std::max(xs[k], xs[k + 1]) + reach;
            rowApart[k] = all.empty || all.top < std::min(ys[k], ys[k + 1]) - reach ||
                          all.bottom > std::max(ys[k], ys[k + 1]) + reach;
        }
    }
    const CRect objectRect = object->m_Rect.NormalizedCopy();
    if (apartFound && !all.empty &&
        OneTileShare(*object, xs, ys, columnApart, rowApart, objectRect, all, boxes, matrix))
        return;
    double measure[3][3] = {};
    double total = 0.0;
    for (int j = 0; j < 3; ++j) {
        if (rowApart[j]) continue;
        for (int i = 0; i < 3; ++i) {
            if (columnApart[i]) continue;
            const TileBounds bounds = BoundsOf(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            double m = 0.0;
            if (!NormalizedRectsMeet(objectRect, bounds.rect)) {
                // Nothing of the object is clipped to a tile its rectangle misses.
            } else if (isRegion) {
                // A region without points is clipped all the same.
                if (extent.anyEmpty || !AllApart(extent, bounds, 0))
                    m = ClippedRegionArea(*object, xs[i], ys[j], xs[i + 1], ys[j + 1], bounds, boxes,
                                          clipper);
            } else if (!AllApart(extent, bounds, 1)) {
                m = ClippedKernelLength(*object, xs[i], ys[j], xs[i + 1], ys[j + 1], bounds, boxes,
                                        lineClipper);
            }
            measure[i][j] = m;
            total += m;
        }
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix[i][j] = total > 0 ? measure[i][j] / total : EmptyMatrixCell;
}

namespace {

// An object's base region made ready for moving, as OffsetOutline makes a
// fresh copy of it ready at every call.
struct BufferBase {
    double area = 0.0;  // of the base as found
    bool ready = false; // false: the base is found afresh at every call
    PreparedOutline outline;
};

std::unordered_map<const CSObject*, std::unique_ptr<BufferBase>>* g_BufferBases = nullptr;
bool g_DirectBuffers = true;

bool DirectBuffers() {
    return g_DirectBuffers;
}
int g_BufferBaseScopes = 0;

CSRegion BaseRegion(CSObject* object, std::list<CSRegion>& elements) {
    return elements.size() == 1 ? elements.front() : CSRegion(object->GetConvexHull());
}

[[gnu::noinline]] BufferBase* MakeBufferBase(CSObject* object, std::list<CSRegion>& elements,
                                             std::unique_ptr<BufferBase>& slot) {
    slot = std::make_unique<BufferBase>();
    CSRegion base = BaseRegion(object, elements);
    slot->area = base.GetArea();
    // Bases too small to be moved are left to the full path.
    if (base.m_PointList.size() > 2) {
        PrepareOutline(base, slot->outline);
        slot->ready = true;
    }
    return slot.get();
}

[[gnu::noinline]] BufferBase* SettledBufferBase(CSObject* object) {
    const auto it = g_BufferBases->find(object);
    return it == g_BufferBases->end() ? nullptr : it->second.get();
}

// The kept base of the object; null once the scope is settled and it keeps
// none.
BufferBase* BufferBaseOf(CSObject* object, std::list<CSRegion>& elements) {
    if (g_BufferBasesSettled) return SettledBufferBase(object);
    std::unique_ptr<BufferBase>& slot = (*g_BufferBases)[object];
    if (slot) return slot.get();
    return MakeBufferBase(object, elements, slot);
}

} // namespace

void SetDirectClosenessBuffers(bool on) {
    g_DirectBuffers = on;
}

bool HullWithoutMessage(const CSObject& o) {
    return !o.m_ConvexHull.m_PointList.empty() || (o.m_Type == ObjLine && !o.m_OutlineLines.empty()) ||
           (o.m_Type == ObjRegion && !o.m_Regions.empty()) || !o.m_Segments.empty();
}

CBufferBaseScope::CBufferBaseScope() {
    if (g_BufferBaseScopes++ == 0) {
        g_BufferBases = new std::unordered_map<const CSObject*, std::unique_ptr<BufferBase>>();
        g_ElementBoxes = new std::unordered_map<const CSObject*, std::vector<RegionBox>>();
    }
}

void CBufferBaseScope::Settle(const std::vector<CSObject*>& objects) {
    if (!g_BufferBases || g_BufferBasesSettled) return;
    std::vector<RegionBox> unused; // the scope keeps the boxes
    for (CSObject* o : objects) {
        if (!o || (o->m_Type != ObjRegion && o->m_Type != ObjLine)) continue;
        FindWholeMeasures(o, ElementBoxesOf(o, unused));
        std::list<CSRegion>& elements = o->m_Type == ObjRegion ? o->m_Regions : o->GetLineRegions();
        // A base that would show a message (a hull not to be found) is left
        // to the calls that need it.
        if (!elements.empty() && (elements.size() == 1 || HullWithoutMessage(*o))) BufferBaseOf(o, elements);
    }
    g_BufferBasesSettled = true;
}

CBufferBaseScope::~CBufferBaseScope() {
    if (--g_BufferBaseScopes > 0) return;
    g_BufferBasesSettled = false;
    delete g_BufferBases;
    g_BufferBases = nullptr;
    delete g_ElementBoxes;
    g_ElementBoxes = nullptr;
}

namespace {

// The regions a buffer of the object is made from; null when it has none,
// and GetBufferRatio leaves its work region as it was.
std::list<CSRegion>* BufferElementsOf(CSObject* object) {
    if (!object) return nullptr;
    std::list<CSRegion>* elements = nullptr;
    if (object->m_Type == ObjRegion)
        elements = &object->m_Regions;
    else if (object->m_Type == ObjLine)
        elements = &object->GetLineRegions();
    return elements && !elements->empty() ? elements : nullptr;
}

// GetBufferRatio; with asRegion false only the work region's points are
// of use afterwards (a relation keeps them as its buffer), and a buffer
// moved from a prepared base is measured from its points without the
// region's point array: it is the area GetArea finds of them, and
// OffsetOutlineHull marks every point drawn to already.
double MeasureBuffer(CSObject* object, double distance, CSRegion& work, bool asRegion) {
    std::list<CSRegion>* elements = BufferElementsOf(object);
    if (!elements) return 0.0;

    BufferBase* kept = g_BufferBases && distance != 0 ? BufferBaseOf(object, *elements) : nullptr;
    std::optional<CSRegion> fresh;
    if (!kept || !kept->ready) fresh.emplace(BaseRegion(object, *elements));
    const double a = kept ? kept->area : fresh->GetArea();

    // The buffer replaces whatever the work region held, also when the base
    // is too small to be moved. From a prepared base it goes into the nodes
    // the work region had: one region filled again and again keeps them.
    PPointList nodes;
    if (!fresh) nodes.swap(work.m_PointList);
    work.ResetGeometry();
    if (!fresh) {
        // Moved and hulled from the prepared base in one go, as below.
        work.m_PointList.swap(nodes);
        OffsetOutlineHull(kept->outline, distance, work.m_PointList);
    } else if (distance == 0) {
        OffsetOutline(*fresh, work, distance);
        ConvexHullToElement(work.m_PointList, work);
    } else if (fresh->m_PointList.size() > 2) {
        // Moved into storage kept between calls; the hull of that, or the
        // moved points themselves when too few for one, is the buffer.
        static thread_local CSRegion moved;
        OffsetOutline(*fresh, moved, distance);
        if (moved.m_PointList.size() > 2)
            ConvexHullToElement(moved.m_PointList, work);
        else
            work.m_PointList = moved.m_PointList;
    }
    double b = 0.0;
    if (!fresh && !asRegion) {
        const double signedArea = ::GetArea(work.m_PointList);
        b = signedArea < 0 ? -signedArea : signedArea;
    } else {
        work.SetPointMark(true);
        work.UpdatePointArray();
        b = work.GetArea();
    }

    if (!(b > 0)) return 0.0;
    if (distance > 0) return a / b;
    return Ratio(a - b, a);
}

} // namespace

double GetBufferRatio(CSObject* object, double distance, CSRegion& work) {
    return MeasureBuffer(object, distance, work, true);
}

// ---- CSBinRelation ----

void CSBinRelation::GetDirections() {
    if (GetDirMatrixSum() != 0.0) return;
    if (!m_pObjA || !m_pObjB) {
        ShowMessage("Error in CSBinRelation::GetDirections()\n one Obj ptr is NULL!");
        return;
    }
    auto referenceRect = [](CSObject* o) {
        if (o->m_Type == ObjRegion) return o->GetRegionRect();
        if (o->m_Type == ObjLine) return o->GetOutlineRect();
        return CRect();
    };
    const PairType pairType = GetPairType();
    if (pairType == PairRegionRegion || pairType == PairLineLine || pairType == PairLineRegion) {
        GetDirectionMatrix(referenceRect(m_pObjA), m_pObjB, DMA);
        GetDirectionMatrix(referenceRect(m_pObjB), m_pObjA, DMB);
    }
    GetDirPosition();
}

void CSBinRelation::GetDirPosition() {
    if (!m_pObjA || !m_pObjB) return;
    const CRect a = m_pObjA->GetElementRect();
    const CRect b = m_pObjB->GetElementRect();
    auto position = [](int32_t a0, int32_t a1, int32_t b0, int32_t b1, DirPosition& out) {
        const int p =
            GetIntervalPosition(std::min(a0, a1), std::max(a0, a1), std::min(b0, b1), std::max(b0, b1));
        if (p == 0) {
            ShowMessage("Error in GetDirPosition: Not provided case\n");
            return;
        }
        out = p;
    };
    position(Depth(a.top), Depth(a.bottom), Depth(b.top), Depth(b.bottom), DirPos0);
    position(a.left, a.right, b.left, b.right, DirPos1);
}

int CSBinRelation::InverseDirPos(int p) {
    if (p >= 1 && p <= 13) return 14 - p;
    ShowMessage("Error in CSBinRelation::InverseDirPos()\nUnexpected case");
    return 0;
}

double CSBinRelation::GetDirMatrixSum() {
    double sum = 0.0;
    for (const auto& column : DMA)
        for (double cell : column)
            sum += cell;
    return sum;
}

namespace {

// GetBufferRatio with the relation's buffer as its work region: the buffer
// is made in a region kept between calls, and the relation keeps the points
// the call leaves there. A call that makes no buffer (the object has no
// regions to make one from) leaves the work region, and so the buffer, as
// it was: the buffer is kept as it is. Any other call makes the work region
// anew from its first step (ResetGeometry) on, so what the region held
// before does not matter, and its point nodes are filled again, not freed
// and taken anew.
double BufferRatio(CSObject* object, double distance, CClosenessBuffer& buffer) {
    std::list<CSRegion>* elements = BufferElementsOf(object);
    if (!elements) return 0.0;
    // From a prepared base the buffer's points go straight into the
    // relation's buffer, measured as MeasureBuffer measures them: the same
    // points in the same order, the same area.
    if (g_BufferBases && distance != 0 && DirectBuffers())
        if (BufferBase* kept = BufferBaseOf(object, *elements); kept && kept->ready) {
            static thread_local std::vector<CPoint> points;
            OffsetOutlineHullPoints(kept->outline, distance, points);
            buffer.Assign(points);
            const double signedArea = ::GetArea(std::span<const CPoint>(points));
            const double b = signedArea < 0 ? -signedArea : signedArea;
            if (!(b > 0)) return 0.0;
            if (distance > 0) return kept->area / b;
            return Ratio(kept->area - b, kept->area);
        }
    static thread_local CSRegion work;
    const double ratio = MeasureBuffer(object, distance, work, false);
    buffer.Assign(work);
    return ratio;
}

} // namespace

void CSBinRelation::ProcessRRMetric() {
    CSObject* a = m_pObjA;
    CSObject* b = m_pObjB;
    MetricValues& m = m_MetricValues;
    if (!a || !b) {
        // Nothing to measure; the topology reports the missing object.
        GetTopologyB();
        ShowMessage("Uncovered case in ProcessRRMetric()");
        return;
    }
    const PairType pairType = GetPairType();
    auto measure = [pairType](CSObject* o) {
        return pairType == PairLineLine ? o->GetDescrLength() : o->GetArea();
    };
    m[Metric::AratA] = 1.0;
    m[Metric::AratB] = Ratio(measure(b), measure(a));

    const TopologyCode topology = GetTopologyB();
    if (topology < TopoDisjoint || topology > TopoEqual) {
        ShowMessage("Uncovered case in ProcessRRMetric()");
        return;
    }

    double& minDist = m[Metric::MinDist];
    auto leastDistance = [&]() {
        if (!(minDist > 0)) minDist = GetMinDistance(a, b);
        return minDist;
    };
    const bool aIsLine = a->m_Type == ObjLine;

    switch (topology) {
    case TopoDisjoint: {
        const double d = leastDistance();
        if (pairType == PairRegionRegion) {
            m[Metric::OCA] = BufferRatio(a, d, m_WorkRegionA);
            m[Metric::OCB] = BufferRatio(b, d, m_WorkRegionB);
        } else if (pairType == PairLineLine) {
            m[Metric::OCA] = Ratio(a->GetTotalLength(), a->GetTotalLength() + d);
            m[Metric::OCB] = Ratio(b->GetTotalLength(), b->GetTotalLength() + d);
        } else if (!aIsLine) {
            m[Metric::OCA] = BufferRatio(a, d, m_WorkRegionA);
            m[Metric::OCB] = LengthCloseness(b->GetTotalLength(), d);
        } else {
            m[Metric::OCA] = LengthCloseness(a->GetTotalLength(), d);
            m[Metric::OCB] = BufferRatio(b, d, m_WorkRegionB);
        }
        break;
    }
    case TopoMeet:
    case TopoCovers:
    case TopoCoveredBy:
        m[Metric::ASpA] = Ratio(m_CommonBoundary, a->GetTotalLength());
        m[Metric::ASpB] = Ratio(m_CommonBoundary, b->GetTotalLength());
        break;
    case TopoOverlap: {
        const double common = GetIntersectionArea();
        const double areaA = a->GetArea();
        const double areaB = b->GetArea();
        if (common > LeastCommonArea) {
            m[Metric::AratA] = areaA / common;
            m[Metric::AratB] = areaB / common;
        } else {
            m[Metric::AratA] = NoCommonAreaRatio;
            m[Metric::AratB] = NoCommonAreaRatio;
        }
        m[Metric::IASA] = Ratio(common, areaA);
        m[Metric::IASB] = Ratio(common, areaB);
        m[Metric::OASpA] = Ratio(areaA - common, areaA);
        m[Metric::OASpB] = Ratio(areaB - common, areaB);
        m[Metric::ITSpA] = Ratio(m_InsideLengthA, a->GetTotalLength());
        m[Metric::ITSpB] = Ratio(m_InsideLengthB, b->GetTotalLength());
        m[Metric::OTSpA] = 1.0 - m[Metric::ITSpA];
        m[Metric::OTSpB] = 1.0 - m[Metric::ITSpB];
        break;
    }
    case TopoContains: {
        m[Metric::AratA] = Ratio(a->GetArea(), b->GetArea());
        m[Metric::AratB] = 1.0;
        const double d = leastDistance();
        if (pairType == PairLineRegion && !aIsLine) {
            m[Metric::ICA] = BufferRatio(a, -d, m_WorkRegionA);
            m[Metric::ICB] = LengthCloseness(b->GetTotalLength(), d);
        } else if (pairType == PairLineRegion) {
            m[Metric::ICA] = LengthCloseness(a->GetTotalLength(), d);
            m[Metric::ICB] = BufferRatio(b, d, m_WorkRegionB);
        } else {
            m[Metric::ICA] = BufferRatio(a, -d, m_WorkRegionA);
            m[Metric::ICB] = BufferRatio(b, d, m_WorkRegionB);
        }
        break;
    }
    case TopoContainedBy: {
        const double d = leastDistance();
        m[Metric::ICA] = BufferRatio(a, d, m_WorkRegionA);
        m[Metric::ICB] = BufferRatio(b, -d, m_WorkRegionB);
        break;
    }
    case TopoEqual:
        m[Metric::AratA] = 1.0;
        m[Metric::AratB] = 1.0;
        minDist = 0.0;
        break;
    default:
        break;
    }
}
