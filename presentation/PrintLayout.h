// The three printouts of a sketch window, laid out and drawn on a Canvas so
// that they need no printer: the sketch page (one page, the sketch fitted
// into it, in a print palette, with a footer line), the grid of sketch
// thumbnails of the database or of a ranked result list, and the "Listing
// of Query Results" table. The GUI hands each page a canvas on the printer
// or the preview and says how many pages there are.
//
// Units: the sketch page is drawn in the sketch's logical units (0.1 mm, y
// up) with the page rectangle given in them. The grid and the listing are
// drawn in printer pixels at the printer's vertical resolution, y down, the
// page's top-left corner at (0, 0).
#pragma once

#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Types.h"

class CPendrixDoc;
class CSObject;

// A length in millimetres as printer pixels at the given dots per inch.
int MmToPixels(double mm, double resolution);

// The ten colours of a print palette: 1 grey, 2 colour, any other black.
std::array<Color, 10> PrintPalette(int palette);

// ---- the sketch page ----

struct SketchPrintLayout {
    double scale = 1.0;
    CPoint origin;
    CRect pageRect;
    CRect footerRect;
    CPoint footerPos;
    int landscape = 0;
};

// page is the printable page in logical units (left, top, right, bottom, y
// up); extent the sketch extent (min x, min y, max x, max y); textHeight
// the height of "Test" in the footer font.
SketchPrintLayout LayoutSketchPage(const CRect& page, const CRect& extent, int textHeight, int margin = 20,
                                   int leftMargin = 20);

// The date and time texts of the footers: month/day/year and
// hours:minutes:seconds, two digits each.
struct PrintStamp {
    std::string date;
    std::string time;
};
PrintStamp MakePrintStamp(int year, int month, int day, int hour, int minute, int second);
PrintStamp CurrentPrintStamp();

std::string SketchFooterText(const std::string& dumpFile, const PrintStamp& stamp,
                             const std::string& annotation, const std::string& attachment);

// What the sketch page draws besides the document's objects.
struct SketchPrintJob {
    SketchPrintLayout layout;
    std::array<Color, 10> colors{};
    std::string footerText;
    Font footerFont;
    // The background image is printed (the setting and the view's flag).
    bool showImage = false;
    int penWidth = 5;
};
void PaintSketchPage(Canvas& dc, CPendrixDoc& doc, const SketchPrintJob& job);

// ---- the grid of sketches and the listing ----

// The values of the footer boxes of the grid and of the listing.
struct PrintFooter {
    PrintStamp stamp;
    std::string queryFile; // the application folder and the document's dump file name
    std::string database;  // the base folder and the database folder
    std::string annotation;
};

struct PageGrid {
    int columns = 2;
    int rows = 4;
    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<CPoint> corners; // top-left corners, row by row
    CRect listFrame;             // the footer box
};
// Columns 1 to 6 (else 2) and rows 1 to 12 (else 4) on a Letter page.
PageGrid ComputePageGrid(int columns, int rows, double resolution);

// The first and last entry (1-based) in order.
void OrderRange(int& first, int& last);
// The names from the first to the last entry of the range, clamped to the
// list.
std::vector<std::string> SelectRange(const std::vector<std::string>& names, int first, int last);

// Pages of a grid printout of so many names; the query sketch takes the
// first cell of a result printout.
int GridPageCount(int names, bool results, int columns, int rows);

struct CellTransform {
    CPoint sketchOrigin; // sketch left, sketch top (its maximum y)
    double scale = 1.0;
    CPoint offset;
};
// False (and the cell is left empty) for a sketch rectangle without width
// or height.
bool SetCellTransform(CPoint corner, const CRect& sketchRect, int width, int height, double resolution,
                      CellTransform& out);
CPoint MapToCell(const CellTransform& t, CPoint p);

struct GridPrintJob {
    CPendrixDoc* doc = nullptr;
    std::vector<std::string> names; // the range already applied
    bool results = false;
    double resolution = 300.0;
    PrintFooter footer;
};
void PrintCellFrames(Canvas& dc, const GridPrintJob& job, const PageGrid& grid, int page);
void PrintGridPage(Canvas& dc, const GridPrintJob& job, const PageGrid& grid, int page, int pages);
// Marks the objects whose numbers the record of that name matched.
void MarkMatchedObjects(CPendrixDoc& doc, const std::list<std::unique_ptr<CSObject>>& objects,
                        const std::string& name);

struct ListPrintJob {
    CPendrixDoc* doc = nullptr;
    std::vector<std::string> names; // the whole list
    int first = 1;                  // range, 1-based, ordered and clamped
    int last = 1;
    double resolution = 300.0;
    PrintFooter footer;
};

// The listing's line height and footer box, from the 2.4 mm font's height
// of "Testgg".
struct ListLayout {
    int lineHeight = 30;
    int linesPerPage = 1;
    int formulaPages = 1; // (count + 12) / lines per page + 1
    CRect listFrame;
};
ListLayout ComputeListLayout(int textHeight, int count, double resolution);

// Where each page of the listing begins: the list position and the running
// number. The listing has as many pages as it needs for its rows, and never
// fewer than the layout's formula gives.
struct ListPageStart {
    size_t index = 0;
    int number = 1;
};
std::vector<ListPageStart> PaginateListing(const ListPrintJob& job, const ListLayout& layout);

// The y where the table starts; nothing is drawn without a canvas.
int PrintListHeader(Canvas* dc, const ListPrintJob& job, const ListLayout& layout);
// One page of rows from start on; answers where the next page begins.
ListPageStart PrintListPage(Canvas* dc, const ListPrintJob& job, const ListLayout& layout,
                            ListPageStart start, int y, int page, int pages);

// ---- a print of record sketches ----

// What a print of record sketches is to print, or why it prints nothing.
// The printer's own checks and its resolution are the caller's.
struct SketchListPlan {
    // Something to print; else Error says why (empty: nothing is said).
    bool Print = false;
    std::string Error;
    // The listing of the names (list), or the grid of sketches (grid).
    bool Listing = false;
    GridPrintJob grid;
    ListPrintJob list;
};
// names: the ranked list, or null for every record file of the database
// folder; columns -1 asks for the listing; the range is 1-based, in either
// order. The grid starts from an empty record object list.
SketchListPlan PlanSketchList(CPendrixDoc& doc, const std::vector<std::string>* names, int columns,
                              const std::string& annotation, int first, int last);

// The 2.4 mm and 3.2 mm fonts of the printouts, in printer pixels.
Font PrintFont(double resolution, double mm, bool bold = false);
