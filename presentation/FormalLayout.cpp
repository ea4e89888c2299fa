/*
 * Computes where the symbols of objects and relations stand in the formal view, decides what mouse
 * and key input does to them, and paints them. UpdateLabelPositions or FitLabelPositions gives the
 * objects a first position in pixels; InitialUpdate then builds a cell grid for the client size
 * and settles the objects before the relations. The event methods change selection, drag state and
 * m_SymbolPos and ask the host to repaint the rectangles concerned; Paint draws from that same
 * state. The selection holds raw pointers to objects kept by the sketch, so ForgetObject has to
 * drop an object from it before the object is gone.
 */
#include "presentation/FormalLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/DrawHelpers.h"
#include "platform/Messages.h"
#include "presentation/FormalSymbols.h"

namespace {

constexpr const char* LinePenFailure = "Pen creation failed in DrawCircle()!";
constexpr Color MissingRelationColor = MakeRGB(21, 104, 184);

// Rectangles that meet, borders included.
bool Meet(CRect a, CRect b) {
    // Both rectangles are copies, so they can be put in order here without touching the caller's.
    // The <= comparisons let a rectangle without width or height, such as that of a straight
    // horizontal line, still meet another.
    a.NormalizeRect();
    b.NormalizeRect();
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The objects of a relation whose symbols show beside it: the partner of a
// binary relation, every member of the others (skip may name one to leave
// out).
template <class Visit> void ForEachRelationObject(const CSRelation& relation, Visit visit) {
    // m_RelationKind decides the cast, so it has to agree with the real class of the relation. A
    // relation of any other kind visits nothing, and null partners or members are passed over, so
    // visit gets no null pointer.
    if (relation.m_RelationKind == RelationBinary) {
        const auto& pair = static_cast<const CSBinRelation&>(relation);
        if (pair.m_pObjA) visit(pair.m_pObjA);
        if (pair.m_pObjB) visit(pair.m_pObjB);
    } else if (relation.m_RelationKind == RelationMultiple) {
        for (const RelationMember& m : static_cast<const CSMultiRelation&>(relation).m_Members)
            if (m.pObject) visit(m.pObject);
    }
}

// The list is the network's own, not a copy. Its entries may be null, which is why the loops over
// it test each pointer first.
const RelationList& ActiveRelations(const CPendrixDoc& doc) {
    return doc.Network().List(SlotActive);
}

} // namespace

// ---- the grid ----

void CFormalGrid::Prepare(int columns, int rows) {
    // Freeing first sets both dimensions to 0, so each early return below leaves a grid that
    // exists but has no cells, and PlaceSymbol then leaves positions as they are.
    Free();
    m_Exists = true;
    // A window too small for a single cell has no grid cells at all; the
    // border marking and the clamping of placement need at least one.
    if (columns <= 0 || rows <= 0) return;
    try {
        m_Cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), CellFree);
    } catch (const std::exception&) {
        // One block or nothing: a grid that could not be made has no cells.
        ShowMessage("Error allocating Memory in: CFormalView::PrepareArray()");
        return;
    }
    // The dimensions are set only once the cells are there; set earlier, a failed allocation would
    // leave them describing cells that do not exist.
    m_Columns = columns;
    m_Rows = rows;
    // The outermost cells are closed to objects but open to relations. A grid of one or two
    // columns or rows is all border, so no object finds a cell in it.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            if (c == 0 || c == columns - 1 || r == 0 || r == rows - 1)
                m_Cells[static_cast<size_t>(c) * rows + r] = CellBorder;
}

void CFormalGrid::Free() {
    m_Cells.clear();
    m_Columns = 0;
    m_Rows = 0;
    m_Exists = false;
}

// Cells are stored column by column: with 5 rows, column 2, row 3 is index 2 * 5 + 3 = 13. Outside
// the grid the answer is CellFree, so a caller that looks for a place has to clamp its coordinates
// first.
int CFormalGrid::Cell(int column, int row) const {
    return Inside(column, row) ? m_Cells[static_cast<size_t>(column) * m_Rows + row] : CellFree;
}

// A relation takes its one cell, an object the 3 x 3 block around it. With an object in column 4,
// columns 3 to 5 of its row and of the rows next to it are taken, and the next object in that row
// can stand in column 6 at the earliest.
void CFormalGrid::Mark(int column, int row, int kind) {
    if (!Inside(column, row)) return;
    if (kind == SymbolRelation) {
        m_Cells[static_cast<size_t>(column) * m_Rows + row] = CellRelation;
        return;
    }
    for (int c = column - 1; c <= column + 1; ++c)
        for (int r = row - 1; r <= row + 1; ++r)
            if (Inside(c, r)) m_Cells[static_cast<size_t>(c) * m_Rows + r] = CellObject;
}

// Searches outwards from the cell under the position, ring by ring, and moves the position to the
// top left corner of the first cell that suits the kind. The cell found is marked at once, so the
// order of the calls decides who gets the better place.
void CFormalGrid::PlaceSymbol(CPoint& position, int kind, int cellSize) {
    if (m_Columns <= 0 || m_Rows <= 0 || cellSize <= 0) return;
    const int cx = std::clamp(position.x / cellSize, 0, m_Columns - 1);
    const int cy = std::clamp(position.y / cellSize, 0, m_Rows - 1);
    for (int r = 0;; ++r) {
        // Ring r is the square at distance r around the start cell and has 8 * r cells: 8 for r =
        // 1, 16 for r = 2. Ring 0 is the start cell itself.
        const int count = r == 0 ? 1 : 8 * r;
        bool anyInside = false;
        for (int n = 1; n <= count; ++n) {
            int x = cx, y = cy;
            if (r > 0) {
                // The ring is walked clockwise from its top left corner: top row, right column
                // down, bottom row back to the left, left column up. For r = 1, n = 1 to 3 is the
                // top row, 4 and 5 the right column, 6 and 7 the bottom row and 8 the cell left of
                // the start.
                if (n <= 2 * r + 1) {
                    x = cx - r + n - 1;
                    y = cy - r;
                } else if (n <= 4 * r + 1) {
                    x = cx + r;
                    y = cy - r + n - 2 * r - 1;
                } else if (n <= 6 * r + 1) {
                    x = cx + 5 * r - n + 1;
                    y = cy + r;
                } else {
                    x = cx - r;
                    y = cy + 7 * r - n + 1;
                }
            }
            // This has to be noted before the clamping, after which every cell lies inside.
            anyInside = anyInside || Inside(x, y);
            // Ring cells beyond the grid are drawn back to its edge. For an object that is a
            // border or taken cell and is refused; a relation may settle there.
            x = std::clamp(x, 0, m_Columns - 1);
            y = std::clamp(y, 0, m_Rows - 1);
            const int value = Cell(x, y);
            if (value == CellFree || (kind == SymbolRelation && value == CellBorder)) {
                position = CPoint(x * cellSize, y * cellSize);
                Mark(x, y, kind);
                return;
            }
        }
        // A ring wholly outside means that the grid is used up. This ends the otherwise endless
        // loop, and the position stays unchanged.
        if (!anyInside) return;
    }
}

// ---- starting positions ----

CPoint MapLabelPoint(CPoint centre, double scale, int offsetX, int offsetY) {
    // Sketch y grows upwards and window y downwards, so y is negated along with its offset. Centre
    // (10, 20) with scale 2 and offsets -5 and -50 gives x = (10 - 5) * 2 = 10 and y = (50 - 20) *
    // 2 = 60. Adding 0.5 before the cast rounds values from 0 upwards to the nearest pixel.
    return CPoint(static_cast<int>((centre.x + offsetX) * scale + 0.5),
                  static_cast<int>((-offsetY - centre.y) * scale + 0.5));
}

void FitLabelPositions(CPendrixDoc& doc, CSize clientSize) {
    const CRect& e = doc.ConstSketch().Extent(); // min x, min y, max x, max y
    // A sketch without width or height (all on one line) would divide by 0.
    const int w = std::max(e.right - e.left, 1);
    const int h = std::max(e.bottom - e.top, 1);
    const int cw = clientSize.cx, ch = clientSize.cy;
    const double s = cw / w >= ch / h ? static_cast<double>(ch) / h : static_cast<double>(cw) / w;
    const int offX = -e.left - static_cast<int>(-0.5 * (cw - w * s));
    const int offY = -e.bottom - static_cast<int>(-0.5 * (ch - h * s));
    for (const auto& o : doc.ConstSketch().Objects())
        o->m_SymbolPos = MapLabelPoint(o->m_Rect.NormalizedCopy().CenterPoint(), s, offX, offY);
}

// Takes the positions from where the objects stand in the sketch window, so that the formal view
// resembles what the user sees there. While the formal view is active nothing is changed, which
// keeps symbols the user has moved in place.
void UpdateLabelPositions(CPendrixDoc& doc, const Mapping& clientMapping, CSize clientSize) {
    if (doc.ConstSketch().Objects().empty() || doc.IsFormalViewActive()) return;
    // The client area is brought into sketch coordinates to be compared with the objects there.
    // The mapping may turn the y axis over, hence the normalized copy.
    const CRect client = clientMapping.DPtoLP(CRect(0, 0, clientSize.cx, clientSize.cy)).NormalizedCopy();
    // One region or line wholly out of the window is enough to have all objects fitted instead;
    // mixing both mappings would lose their relative places. An object that is partly visible
    // counts as shown.
    bool allShown = true;
    for (const auto& o : doc.ConstSketch().Objects()) {
        if (o->m_Type == ObjRegion && !Meet(o->GetRegionRect(), client)) allShown = false;
        if (o->m_Type == ObjLine && !Meet(o->GetKernelRect(), client)) allShown = false;
    }
    if (!allShown) {
        FitLabelPositions(doc, clientSize);
        return;
    }
    for (const auto& o : doc.ConstSketch().Objects())
        o->m_SymbolPos = clientMapping.LPtoDP(o->GetCenter());
}

// ---- symbol states ----

bool HasFormalSymbol(const CSObject& object) {
    // Objects of other types are neither placed, hit nor painted as normal symbols.
    return object.m_Type == ObjRegion || object.m_Type == ObjLine;
}

const char* ObjectBitmapName(const CSObject& object, SymbolRole role) {
    // Every type but region shows as a line here.
    const bool region = object.m_Type == ObjRegion;
    const bool on = object.m_Active != 0;
    switch (role) {
    case SymbolRole::Normal:
        return region ? (on ? "Region.bmp" : "RegionInActive.bmp") : (on ? "Line.bmp" : "LineInActive.bmp");
    case SymbolRole::Selected:
        return region ? (on ? "RegionHighLighted.bmp" : "RegionInActiveHL.bmp")
                      : (on ? "LineHighLighted.bmp" : "LineInActiveHL.bmp");
    case SymbolRole::Neighbour:
        return region ? (on ? "RegionSelected3.bmp" : "RegionInActiveSel.bmp")
                      : (on ? "LineSelected3.bmp" : "LineInActiveSel.bmp");
    // The multi-selection has no pictures for inactive objects: an inactive one looks like an
    // active one while it is in the set.
    case SymbolRole::MultiSelected:
        return region ? "RegionHighLighted.bmp" : "LineHighLighted.bmp";
    }
    return "";
}

// The inactive pictures are the same for binary and multiple relations, and a multi-selected
// relation looks like a normal one, since only objects are gathered in the multi-selection.
const char* RelationBitmapName(const CSRelation& relation, SymbolRole role) {
    const bool multi = relation.m_RelationKind == RelationMultiple;
    const bool on = relation.m_Enabled != 0;
    switch (role) {
    case SymbolRole::Normal:
    case SymbolRole::MultiSelected:
        return on ? (multi ? "MultiRelation2.bmp" : "Relation.bmp") : "RelationInActive.bmp";
    case SymbolRole::Selected:
        return on ? (multi ? "MultiRelationHighLighted2.bmp" : "RelationHighLighted.bmp")
                  : "RelationInActiveHL.bmp";
    case SymbolRole::Neighbour:
        return on ? (multi ? "MultiRelationSelected2.bmp" : "RelationSelected3.bmp")
                  : "RelationInActiveSel.bmp";
    }
    return "";
}

// ---- the layout ----

CFormalLayout::CFormalLayout(CPendrixDoc& doc, IFormalViewHost& host) : m_Doc(doc), m_Host(host) {
    // Only the symbol size is known here. The cell size and the grid depend on the client area and
    // follow in InitialUpdate.
    const CPendrixApp& app = GetPendrixApp();
    m_SymbolSize = app.Settings().FormalSymbolSize;
    m_HalfX = m_HalfY = app.Settings().FormalSymbolSize / 2;
}

// Reads the settings again, so a changed symbol size takes effect. The steps build on each other:
// cell size, columns and rows, empty grid, objects, relations.
void CFormalLayout::InitialUpdate(CSize client) {
    const CPendrixApp& app = GetPendrixApp();
    m_SymbolSize = app.Settings().FormalSymbolSize;
    m_HalfX = m_HalfY = app.Settings().FormalSymbolSize / 2;
    m_CellSize = app.Settings().FormalSymbolSize + app.Settings().SymbolBuffer;
    // Only whole cells count: symbol size 32 and buffer 8 make cells of 40 pixels, and a client
    // width of 810 gives 20 columns with 10 pixels left over. The test keeps a cell size of 0 from
    // dividing.
    m_Columns = m_CellSize > 0 ? client.cx / m_CellSize : 0;
    m_Rows = m_CellSize > 0 ? client.cy / m_CellSize : 0;
    m_Initialised = true;
    PrepareArray();
    PlaceObjects();
    PlaceRelations();
}

void CFormalLayout::PrepareArray() {
    m_Grid.Prepare(m_Columns, m_Rows);
}

void CFormalLayout::FreeArray() {
    m_Grid.Free();
    m_pSelectedObject = nullptr;
    m_pPrevObject = nullptr;
    m_pSelectedRelation = nullptr;
    m_pPrevRelation = nullptr;
}

void CFormalLayout::PlaceObjects() {
    // All regions are placed before the first line, so where both want the same cell the region
    // gets it and the line moves aside.
    for (int type : {ObjRegion, ObjLine})
        for (const auto& o : m_Doc.ConstSketch().Objects())
            if (o->m_Type == type) PlaceSymbol(o->m_SymbolPos, SymbolObject);
}

void CFormalLayout::PlaceRelations() {
    const RelationList& active = ActiveRelations(m_Doc);
    // The list is walked from its end. The objects have their final m_SymbolPos by now, so
    // ComputePosition can rely on them.
    for (auto it = active.rbegin(); it != active.rend(); ++it) {
        CSRelation* r = *it;
        if (!r) continue;
        if (r->m_RelationKind == RelationBinary)
            static_cast<CSBinRelation*>(r)->ComputePosition(&m_Doc);
        else if (r->m_RelationKind == RelationMultiple)
            static_cast<CSMultiRelation*>(r)->ComputePosition(&m_Doc);
    }
}

void CFormalLayout::PlaceSymbol(CPoint& position, int kind) {
    m_Grid.PlaceSymbol(position, kind, m_CellSize);
}

// ---- hit tests ----

CRect CFormalLayout::SymbolRect(CPoint position) const {
    // Built from the halved size, so an odd symbol size loses a pixel: 33 gives halves of 16 and a
    // rectangle of 32.
    return CRect(position, CSize(2 * m_HalfX, 2 * m_HalfY));
}

CPoint CFormalLayout::SymbolCenter(CPoint position) const {
    return position + CSize(m_HalfX, m_HalfY);
}

CSObject* CFormalLayout::ObjectAt(CPoint point) const {
    for (const auto& o : m_Doc.ConstSketch().Objects())
        if (HasFormalSymbol(*o) && SymbolRect(o->m_SymbolPos).PtInRect(point)) return o.get();
    return nullptr;
}

// With binaryOnly set, a non-null result is known to be a binary relation, which OnRButtonDown
// needs for its cast.
CSRelation* CFormalLayout::RelationAt(CPoint point, bool binaryOnly) const {
    for (CSRelation* r : ActiveRelations(m_Doc)) {
        if (!r || (binaryOnly && r->m_RelationKind != RelationBinary)) continue;
        if (SymbolRect(r->m_SymbolPos).PtInRect(point)) return r;
    }
    return nullptr;
}

// ---- events ----

void CFormalLayout::OnLButtonDown(CPoint point, bool shift) {
    // m_pSelectedObject and m_pSelectedRelation are what is highlighted and dragged. The m_pPrev
    // pointers remember the symbol clicked last, also after a drag has cleared the selection, so
    // that the next click can repaint its surroundings.
    m_pSelectedObject = nullptr;
    m_pSelectedRelation = nullptr;
    m_Dragging = 0;
    m_DownPoint = m_LastPoint = point;

    CSObject* object = ObjectAt(point);
    CSRelation* relation = nullptr;
    if (object) {
        // The outline starts at the centre of the symbol, not at the mouse, so it does not jump
        // when the drag begins.
        m_PrevDragCenter = m_CurDragCenter = SymbolCenter(object->m_SymbolPos);
        // A second click on the same symbol only selects it again.
        if (!shift && object == m_pPrevObject) {
            m_pSelectedObject = object;
            return;
        }
    } else if (!shift) {
        relation = RelationAt(point);
        if (relation) {
            m_PrevDragCenter = m_CurDragCenter = SymbolCenter(relation->m_SymbolPos);
            if (relation == m_pPrevRelation) {
                m_pSelectedRelation = relation;
                return;
            }
        }
    }
    // With shift no relation is looked up, so a shift click on a relation symbol also counts as a
    // click beside the symbols.
    if (!object && !relation) m_Host.ToggleLegend(point.x, point.y);

    // The object clicked before the first shift click joins the set by itself: click A, then shift
    // click B gives A and B. gathered remembers it, because a shift click on A itself would
    // otherwise add A here and take it out again below.
    const CSObject* gathered = nullptr;
    if (!shift) {
        if (!m_MultiSelection.empty()) {
            m_MultiSelection.clear();
            m_Host.InvalidateAll(true);
        }
    } else if (m_MultiSelection.empty()) {
        if (m_pPrevObject) {
            m_MultiSelection.push_back(m_pPrevObject);
            gathered = m_pPrevObject;
        }
        m_Host.InvalidateAll(true);
    }

    // The old surroundings have to be requested before the pointers are cleared, as the rectangles
    // are computed from them.
    if (m_pPrevObject) m_Host.InvalidateRect(ObjectNeighbourhoodRect(*m_pPrevObject), true);
    if (m_pPrevRelation) m_Host.InvalidateRect(RelationNeighbourhoodRect(*m_pPrevRelation), true);
    m_pPrevObject = nullptr;
    m_pPrevRelation = nullptr;

    if (object) {
        m_pSelectedObject = m_pPrevObject = object;
        if (!shift) {
            InvalidateSelectedObject();
        } else {
            // ToggleMultiSelection works on m_pSelectedObject, which is why it is set above and
            // cleared only afterwards. Left set, it would let a shift click start a drag and show
            // the object's neighbours.
            if (object != gathered) ToggleMultiSelection();
            m_pSelectedObject = nullptr;
        }
    } else if (relation) {
        m_pSelectedRelation = m_pPrevRelation = relation;
        InvalidateSelectedRelation();
    }
    m_Host.UpdateNow();
}

// Half a symbol to each side of the centre, widened by the pen, so that the whole outline is
// repainted when it moves.
CRect CFormalLayout::OutlineRect(CPoint center) const {
    CRect r(center - CSize(m_HalfX, m_HalfY), center + CSize(m_HalfX, m_HalfY));
    r.InflateRect(m_OutlineWidth, m_OutlineWidth);
    return r;
}

void CFormalLayout::OnMouseMove(CPoint point, bool leftDown) {
    // Mouse messages without a change of place are ignored; otherwise a plain click could count as
    // a drag.
    if (!leftDown || point == m_LastPoint) return;
    m_Dragging = 1;
    // The centre follows the mouse step by step: from 50, with the mouse at x = 100, 103 and 110,
    // it goes to 53 and 60. The symbol itself stays where it is until the button is released.
    m_CurDragCenter += point - m_LastPoint;
    if (m_pSelectedObject || m_pSelectedRelation) {
        // The outline is painted last, at the current centre: the places of
        // the old and of the new outline are repainted.
        m_DragRect = OutlineRect(m_PrevDragCenter);
        m_Host.InvalidateRect(m_DragRect, true);
        m_Host.InvalidateRect(OutlineRect(m_CurDragCenter), true);
    }
    m_LastPoint = point;
    m_PrevDragCenter = m_CurDragCenter;
}

void CFormalLayout::OnLButtonUp(CPoint point) {
    // Only a real drag is settled here; a plain click passes by and keeps its selection.
    if (point != m_DownPoint && m_Dragging) {
        const CSize d = point - m_DownPoint;
        // The squares are formed in double, where large distances cannot overflow an int.
        const double distance =
            std::sqrt(static_cast<double>(d.cx) * d.cx + static_cast<double>(d.cy) * d.cy);
        if (m_pSelectedObject || m_pSelectedRelation)
            m_Host.InvalidateRect(OutlineRect(m_CurDragCenter), true);
        // A shorter movement is taken as an unsteady click: the symbol stays and the selection
        // ends. A move of 3 across and 4 down has distance 5, so it counts as a drag when
        // MinMoveDist is 5 or less.
        if (distance < GetSettings().MinMoveDist) {
            if (m_pSelectedObject)
                InvalidateSelectedObject();
            else if (m_pSelectedRelation)
                InvalidateSelectedRelation();
            m_pSelectedObject = nullptr;
            m_pSelectedRelation = nullptr;
        } else if (m_pSelectedObject) {
            // Requested before and after the move, because the rectangle follows m_SymbolPos: the
            // first covers the old place, the second the new one. The symbol is not drawn to a
            // cell, and the grid keeps its old marks.
            InvalidateSelectedObject();
            m_pSelectedObject->m_SymbolPos += d;
            InvalidateSelectedObject();
            m_pSelectedObject = nullptr;
        } else if (m_pSelectedRelation) {
            InvalidateSelectedRelation();
            m_pSelectedRelation->m_SymbolPos += d;
            // The ends of the connector lines are stored as points of their own and do not move
            // with m_SymbolPos. They have to be computed anew before the repaint, or the lines
            // would still lead to the old place.
            if (m_pSelectedRelation->m_RelationKind == RelationBinary)
                static_cast<CSBinRelation*>(m_pSelectedRelation)->ComputeConnectors();
            else if (m_pSelectedRelation->m_RelationKind == RelationMultiple)
                static_cast<CSMultiRelation*>(m_pSelectedRelation)->AssignAttachPoints();
            InvalidateSelectedRelation();
            m_pSelectedRelation = nullptr;
        }
    }
    m_Dragging = 0;
    m_Host.UpdateNow();
}

void CFormalLayout::OnRButtonDown(CPoint point) {
    // Both means at 0 are taken as a ranking not yet made, so it is made before the information is
    // shown.
    if (m_Doc.Network().MeanRegionArea() == 0 && m_Doc.Network().MeanLineLength() == 0) m_Doc.Network().RankObjects();
    if (CSObject* object = ObjectAt(point)) {
        m_Host.ShowObjectInfo(object);
        return;
    }
    // Limited to binary relations, since the sheet takes a CSBinRelation and the cast is
    // unchecked.
    if (CSRelation* relation = RelationAt(point, true))
        m_Host.ShowRelationSheet(static_cast<CSBinRelation*>(relation));
}

void CFormalLayout::OnKeyUp(int key) {
    if (key == FormalKeyDelete) {
        if (m_pSelectedObject || m_pSelectedRelation) m_Doc.OnDeleteButton();
    } else if (key == FormalKeyShift) {
        // Two or more gathered objects stay selected when shift is released; a single one is
        // dropped. After a shift click m_pSelectedObject is null, so ToggleMultiSelection then
        // returns at once and leaves the set alone.
        if (m_MultiSelection.size() > 1) {
            ToggleMultiSelection();
            m_Host.UpdateNow();
        } else {
            ClearMultiSelection();
        }
    }
}

void CFormalLayout::OnAnalyzeSelected() {
    if (m_pSelectedObject)
        m_Host.ShowObjectInfo(m_pSelectedObject);
    else if (m_pSelectedRelation && m_pSelectedRelation->m_RelationKind == RelationBinary)
        m_Host.ShowRelationSheet(static_cast<CSBinRelation*>(m_pSelectedRelation));
}

// ---- selection ----

void CFormalLayout::ToggleMultiSelection() {
    if (!m_pSelectedObject) return;
    const auto it = std::find(m_MultiSelection.begin(), m_MultiSelection.end(), m_pSelectedObject);
    if (it != m_MultiSelection.end()) {
        m_MultiSelection.erase(it);
        // Forgotten here so that, once the set is empty, the next shift click does not gather the
        // object just taken out.
        m_pPrevObject = nullptr;
    } else {
        m_MultiSelection.push_back(m_pSelectedObject);
    }
    InvalidateObject(m_pSelectedObject);
}

void CFormalLayout::ClearSelectedObject() {
    // Has to come before the pointers are cleared, as it does nothing without a selected object.
    InvalidateSelectedObject();
    m_pSelectedObject = nullptr;
    m_pPrevObject = nullptr;
}

// Unlike ClearSelectedObject this requests no repaint; a caller that wants one calls
// InvalidateSelectedRelation first.
void CFormalLayout::ClearSelectedRelation() {
    m_pSelectedRelation = nullptr;
    m_pPrevRelation = nullptr;
}

void CFormalLayout::ClearMultiSelection() {
    // The rectangles come from the entries, so the request precedes the clearing.
    InvalidateMultiSelection();
    m_MultiSelection.clear();
}

// Drops the single selection without a repaint and leaves the multi-selection as it is.
void CFormalLayout::ResetSelection() {
    m_pSelectedObject = nullptr;
    m_pPrevObject = nullptr;
    m_pSelectedRelation = nullptr;
    m_pPrevRelation = nullptr;
}

// Compares addresses only and does not look into the object. A pointer left behind would be
// followed by the next Paint or repaint request.
void CFormalLayout::ForgetObject(const CSObject* object) {
    if (!object) return;
    if (m_pSelectedObject == object) m_pSelectedObject = nullptr;
    if (m_pPrevObject == object) m_pPrevObject = nullptr;
    std::erase(m_MultiSelection, object);
}

// ---- repaint requests ----

CRect CFormalLayout::ObjectNeighbourhoodRect(const CSObject& object) const {
    // Covers the symbols DrawSelectedObject paints: the object, its relations and their other
    // objects. If the two drift apart, highlighted symbols remain on the screen after the
    // selection changes.
    CRect area = SymbolRect(object.m_SymbolPos);
    area.InflateRect(5, 5);
    for (const CSRelation* r : object.m_Relations) {
        if (!r) continue;
        area |= SymbolRect(r->m_SymbolPos);
        ForEachRelationObject(*r, [&](const CSObject* o) {
            if (o != &object) area |= SymbolRect(o->m_SymbolPos);
        });
    }
    area.NormalizeRect();
    area.InflateRect(5, 5);
    return area;
}

// The counterpart of DrawSelectedRelation: the relation's symbol and those of its objects, with a
// margin of 5 pixels.
CRect CFormalLayout::RelationNeighbourhoodRect(const CSRelation& relation) const {
    CRect area = SymbolRect(relation.m_SymbolPos);
    ForEachRelationObject(relation, [&](const CSObject* o) { area |= SymbolRect(o->m_SymbolPos); });
    area.InflateRect(5, 5);
    return area;
}

void CFormalLayout::InvalidateObject(const CSObject* object) {
    if (!object) return;
    CRect r = SymbolRect(object->m_SymbolPos);
    r.InflateRect(5, 5);
    m_Host.InvalidateRect(r, true);
}

void CFormalLayout::InvalidateSelectedObject() {
    if (m_pSelectedObject) m_Host.InvalidateRect(ObjectNeighbourhoodRect(*m_pSelectedObject), true);
}

void CFormalLayout::InvalidateSelectedRelation() {
    if (m_pSelectedRelation) m_Host.InvalidateRect(RelationNeighbourhoodRect(*m_pSelectedRelation), true);
}

void CFormalLayout::InvalidateRelation(const CSRelation* relation) {
    if (relation) m_Host.InvalidateRect(RelationNeighbourhoodRect(*relation), true);
}

void CFormalLayout::InvalidateMultiSelection() {
    for (const CSObject* o : m_MultiSelection)
        InvalidateObject(o);
}

// ---- painting ----

void CFormalLayout::DrawObject(Canvas& dc, CSymbolPictures& pictures, const CSObject& object,
                               SymbolRole role) {
    pictures.Draw(dc, ObjectBitmapName(object, role), object.m_SymbolPos.x, object.m_SymbolPos.y,
                  m_SymbolSize, m_SymbolSize);
}

void CFormalLayout::DrawRelation(Canvas& dc, CSymbolPictures& pictures, const CSRelation& relation,
                                 SymbolRole role) {
    const char* name = RelationBitmapName(relation, role);
    const CPoint p = relation.m_SymbolPos;
    const bool drawn = pictures.Draw(dc, name, p.x, p.y, m_SymbolSize, m_SymbolSize);
    // Only an enabled relation that is not multiple gets the diamond in place of a missing
    // picture, and only in its normal state. The name is made a string because comparing two char
    // pointers would compare addresses.
    if (!drawn && role == SymbolRole::Normal && std::string(name) == "Relation.bmp")
        DrawDiamond(dc, SymbolCenter(p), 2, MissingRelationColor, m_SymbolSize / 2);
}

// Needs a selected object; Paint tests for it before the call.
void CFormalLayout::DrawSelectedObject(Canvas& dc, CSymbolPictures& pictures) {
    const CSObject& selected = *m_pSelectedObject;
    DrawObject(dc, pictures, selected, SymbolRole::Selected);
    for (const CSRelation* r : selected.m_Relations) {
        if (!r) continue;
        DrawRelation(dc, pictures, *r, SymbolRole::Neighbour);
        // A binary relation shows the partner; a relation of more objects
        // every member, the selected object among them.
        ForEachRelationObject(*r, [&](const CSObject* o) {
            if (r->m_RelationKind != RelationBinary || o != &selected)
                DrawObject(dc, pictures, *o, SymbolRole::Neighbour);
        });
    }
}

void CFormalLayout::DrawSelectedRelation(Canvas& dc, CSymbolPictures& pictures) {
    // The objects come first, so the highlighted relation lies on top where symbols overlap.
    ForEachRelationObject(*m_pSelectedRelation,
                          [&](const CSObject* o) { DrawObject(dc, pictures, *o, SymbolRole::Neighbour); });
    DrawRelation(dc, pictures, *m_pSelectedRelation, SymbolRole::Selected);
}

// Paints in layers, each over the one before: connector lines, normal symbols, the selection with
// its neighbours, the drag outline, the multi-selection. Highlighted symbols are not left out of
// the normal layer but painted over.
void CFormalLayout::Paint(Canvas& dc, CSymbolPictures& pictures) {
    const RelationList& active = ActiveRelations(m_Doc);

    // The connector lines first, under the symbols. Without a pen the
    // picture is abandoned, not the program.
    Pen pen;
    if (!dc.CreatePen(PenStyle::Solid, 0, MakeRGB(0, 0, 0), pen)) {
        ShowMessage(LinePenFailure);
        return;
    }
    const Pen previous = dc.SelectPen(pen);
    for (const CSRelation* r : active) {
        if (!r) continue;
        if (r->m_RelationKind == RelationBinary) {
            const auto& pair = static_cast<const CSBinRelation&>(*r);
            if (pair.m_pObjA) {
                // The line starts at the centre of the object and is later covered by its symbol,
                // so it seems to start at the symbol's edge.
                dc.MoveTo(SymbolCenter(pair.m_pObjA->m_SymbolPos));
                dc.LineTo(pair.m_ConnectorA);
            }
            if (pair.m_pObjB) {
                dc.MoveTo(SymbolCenter(pair.m_pObjB->m_SymbolPos));
                dc.LineTo(pair.m_ConnectorB);
            }
        } else if (r->m_RelationKind == RelationMultiple) {
            for (const RelationMember& m : static_cast<const CSMultiRelation&>(*r).m_Members) {
                if (!m.pObject) continue;
                dc.MoveTo(SymbolCenter(m.pObject->m_SymbolPos));
                dc.LineTo(CPoint(m.x, m.y));
            }
        }
    }
    // The canvas gets its former pen back before the local one goes out of scope.
    dc.SelectPen(previous);

    // Without objects the relation symbols are left out as well.
    if (!m_Doc.ConstSketch().Objects().empty()) {
        for (int type : {ObjRegion, ObjLine})
            for (const auto& o : m_Doc.ConstSketch().Objects())
                if (o->m_Type == type) DrawObject(dc, pictures, *o, SymbolRole::Normal);
        for (const CSRelation* r : active)
            if (r) DrawRelation(dc, pictures, *r, SymbolRole::Normal);
    }

    if (m_pSelectedObject)
        DrawSelectedObject(dc, pictures);
    else if (m_pSelectedRelation)
        DrawSelectedRelation(dc, pictures);

    // The outline shows where the symbol would go, while the symbol is still painted at its old
    // place. With a symbol size of 32 the radius is 16 - 2 = 14, which keeps the outline within
    // OutlineRect.
    if (m_Dragging) {
        if (m_pSelectedObject)
            DrawCircle(dc, m_CurDragCenter, m_OutlineWidth, m_OutlineColor, m_HalfX - 2);
        else if (m_pSelectedRelation)
            DrawDiamond(dc, m_CurDragCenter, m_OutlineWidth, m_OutlineColor, m_HalfX - 2);
    }

    for (const CSObject* o : m_MultiSelection)
        DrawObject(dc, pictures, *o, SymbolRole::MultiSelected);
}
