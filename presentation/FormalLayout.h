// The formal view without its window: the sketch as a graph of symbols, one
// for every line and region object and one for every relation of the active
// list, placed on the cells of a grid so that they do not overlap. It keeps
// the placement grid, the selection, the multi-selection and the drag of a
// symbol, answers the view's mouse and key events and paints on a Canvas.
// The window (views/FormalView) hands it its events and carries out its
// repaint requests and the windows it opens (IFormalViewHost).
//
// Everything here is in pixels of the view's client area, y down; a
// symbol's position is its top-left corner (m_SymbolPos of the object or the
// relation).
#pragma once

#include <vector>

#include "document/DocumentViews.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

class CPendrixDoc;
class CSObject;
class CSRelation;
class CSBinRelation;
class CSymbolPictures;

// Cell values of the placement grid.
enum : int { CellFree = 0, CellObject = 1, CellRelation = 2, CellBorder = 99 };

// Key codes the view passes to OnKeyUp.
enum : int { FormalKeyShift = 0x10, FormalKeyDelete = 0x2E };

// The placement grid: one cell per symbol place, columns left to right and
// rows downward. Border cells are free for relation symbols only; an object
// symbol takes its cell and the eight around it.
class CFormalGrid {
public:
    // A grid of columns x rows free cells with the border cells marked. A
    // grid without columns or rows has no cells: nothing is placed on it.
    void Prepare(int columns, int rows);
    void Free();
    bool Exists() const { return m_Exists; }
    int Columns() const { return m_Columns; }
    int Rows() const { return m_Rows; }
    int Cell(int column, int row) const;

    // Moves position (a symbol's top-left corner) to the first free cell of
    // the rings around its home cell, and marks that cell for the kind
    // (SymbolKind). Leaves it unchanged when no cell is free.
    void PlaceSymbol(CPoint& position, int kind, int cellSize);
    void Mark(int column, int row, int kind);

private:
    bool Inside(int column, int row) const {
        return column >= 0 && column < m_Columns && row >= 0 && row < m_Rows;
    }
    std::vector<int> m_Cells; // column after column
    int m_Columns = 0;
    int m_Rows = 0;
    bool m_Exists = false;
};

// The object symbols' starting positions from the sketch view: each
// object's centre in the sketch view's client pixels when every line and
// region object shows in its window, else the whole sketch fitted into the
// window (FitLabelPositions). clientMapping maps the sketch's logical units
// to the client pixels as the window is scrolled now. Nothing without
// objects or while the formal view is the active view.
void UpdateLabelPositions(CPendrixDoc& doc, const Mapping& clientMapping, CSize clientSize);
void FitLabelPositions(CPendrixDoc& doc, CSize clientSize);
CPoint MapLabelPoint(CPoint centre, double scale, int offsetX, int offsetY);

// The picture names of the symbol states.
enum class SymbolRole { Normal, Selected, Neighbour, MultiSelected };
const char* ObjectBitmapName(const CSObject& object, SymbolRole role);
const char* RelationBitmapName(const CSRelation& relation, SymbolRole role);

// Only line and region objects have symbols.
bool HasFormalSymbol(const CSObject& object);

// What the formal view's window does for the layout.
class IFormalViewHost {
public:
    virtual ~IFormalViewHost() = default;
    // Repaint requests in client pixels; UpdateNow paints what is invalid.
    virtual void InvalidateRect(const CRect& pixels, bool erase) = 0;
    virtual void InvalidateAll(bool erase) = 0;
    virtual void UpdateNow() = 0;
    // Shows the legend at the client point, or closes it when it is shown.
    virtual void ToggleLegend(int x, int y) = 0;
    virtual void ShowObjectInfo(CSObject* object) = 0;
    virtual void ShowRelationSheet(CSBinRelation* relation) = 0;
};

class CFormalLayout {
public:
    CFormalLayout(CPendrixDoc& doc, IFormalViewHost& host);
    CFormalLayout(const CFormalLayout&) = delete;
    CFormalLayout& operator=(const CFormalLayout&) = delete;

    // The grid for a client area of the given size, then the symbols placed:
    // cell size FormalSymbolSize + SymbolBuffer, as many whole cells as fit.
    void InitialUpdate(CSize client);
    bool IsInitialised() const { return m_Initialised; }

    // ---- placement ----
    void PrepareArray();
    // Lets go of the grid and of the selected and previous symbols.
    void FreeArray();
    void PlaceObjects();
    void PlaceRelations();
    void PlaceSymbol(CPoint& position, int kind);
    bool HasGrid() const { return m_Grid.Exists(); }
    const CFormalGrid& Grid() const { return m_Grid; }
    int GetCellSize() const { return m_CellSize; }

    // ---- hit tests ----
    CRect SymbolRect(CPoint position) const;
    CPoint SymbolCenter(CPoint position) const;
    // The first line or region object, in list order, whose symbol holds the
    // point; null for none.
    CSObject* ObjectAt(CPoint point) const;
    // The first relation of the active list whose symbol holds the point;
    // with binaryOnly, binary relations only.
    CSRelation* RelationAt(CPoint point, bool binaryOnly = false) const;

    // ---- events ----
    void OnLButtonDown(CPoint point, bool shift);
    void OnMouseMove(CPoint point, bool leftDown);
    void OnLButtonUp(CPoint point);
    void OnRButtonDown(CPoint point);
    void OnKeyUp(int key);
    // The Selected command: the selected object's information, else the
    // selected relation's sheet.
    void OnAnalyzeSelected();

    // ---- selection ----
    CSObject* GetSelectedObject() const { return m_pSelectedObject; }
    CSRelation* GetSelectedRelation() const { return m_pSelectedRelation; }
    CSObject* GetPreviousObject() const { return m_pPrevObject; }
    const std::vector<CSObject*>& GetMultiSelection() const { return m_MultiSelection; }
    bool IsDragging() const { return m_Dragging != 0; }
    CPoint GetDragCenter() const { return m_CurDragCenter; }
    // The selected object's neighbourhood repainted, then the selected and
    // previous object cleared.
    void ClearSelectedObject();
    // The selected and previous relation cleared.
    void ClearSelectedRelation();
    // The multi-selected symbols repainted, the multi-selection emptied.
    void ClearMultiSelection();
    // Selected and previous object and relation cleared.
    void ResetSelection();
    // The object goes away: no selection, previous or multi-selection entry
    // names it any more.
    void ForgetObject(const CSObject* object);
    void ToggleMultiSelection();

    // ---- repaint requests ----
    void InvalidateObject(const CSObject* object);
    void InvalidateSelectedObject();
    void InvalidateSelectedRelation();
    void InvalidateRelation(const CSRelation* relation);
    void InvalidateMultiSelection();
    // The areas those requests cover.
    CRect ObjectNeighbourhoodRect(const CSObject& object) const;
    CRect RelationNeighbourhoodRect(const CSRelation& relation) const;

    // ---- painting ----
    void Paint(Canvas& dc, CSymbolPictures& pictures);

private:
    void DrawObject(Canvas& dc, CSymbolPictures& pictures, const CSObject& object, SymbolRole role);
    void DrawRelation(Canvas& dc, CSymbolPictures& pictures, const CSRelation& relation, SymbolRole role);
    void DrawSelectedObject(Canvas& dc, CSymbolPictures& pictures);
    void DrawSelectedRelation(Canvas& dc, CSymbolPictures& pictures);
    CRect OutlineRect(CPoint center) const;

    CPendrixDoc& m_Doc;
    IFormalViewHost& m_Host;
    bool m_Initialised = false;
    int m_HalfX = 24;
    int m_HalfY = 24;
    CPoint m_DownPoint;
    CPoint m_LastPoint;
    CPoint m_PrevDragCenter;
    CPoint m_CurDragCenter;
    CRect m_DragRect;
    CFormalGrid m_Grid;
    int m_SymbolSize = 48;
    int m_Columns = 0;
    int m_Rows = 0;
    int m_CellSize = 0;
    int m_OutlineWidth = 2;
    int m_Dragging = 0;
    Color m_OutlineColor = MakeRGB(105, 135, 242);
    CSObject* m_pSelectedObject = nullptr; // not owned; ForgetObject clears the four
    CSObject* m_pPrevObject = nullptr;
    CSRelation* m_pSelectedRelation = nullptr; // not owned; FreeArray clears the two
    CSRelation* m_pPrevRelation = nullptr;
    // Not owned; ForgetObject and ClearMultiSelection take objects out.
    std::vector<CSObject*> m_MultiSelection;
};
