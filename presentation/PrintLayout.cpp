/*
 * Lays out and draws three kinds of printed output: one scaled sketch page, a grid of small
 * sketches, and a text listing of query results. Page measures are constants in millimetres, which
 * MmToPixels turns into pixels at the job's resolution. Layouts are computed first and then handed
 * to the drawing functions, so frames, cells and footers agree. PlanSketchList chooses between
 * grid and listing. Grid cells borrow the document session's object list one record at a time. The
 * listing is paginated by running its own print functions without a canvas. The sketch page works
 * with y upwards, grid and listing with y downwards.
 */
#include "presentation/PrintLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "document/BackgroundImage.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/TextHelpers.h"
#include "platform/DibImage.h"
#include "platform/Files.h"
#include "recognition/SketchObject.h"

namespace {

constexpr double InchPerMm = 0.03937007874015748;
constexpr double TextInset = 1.5;   // texts in cells and footers
constexpr double CaptionBand = 4.5; // caption band of a cell, and the sketch's vertical inset
constexpr double LineGap = 0.2;     // between the two footer lines
// Down the page these add up to 3.8 + 248 + 0.75 + 6 = 258.55 mm in the listing, footer frame
// included, and across it to 0.8 + 202 = 202.8 mm. A change to one of them must keep the sums
// within the paper's printable area.
constexpr double PrintableWidth = 202.0;
constexpr double PrintableHeight = 248.0;
constexpr double TopMargin = 3.8;
constexpr double LeftMargin = 0.8;
constexpr double FooterHeight = 6.0;
constexpr double CellGap = 0.75;
constexpr double LineFactor = 1.2;

// Cuts toward zero, so callers that want rounding add 0.5 themselves.
int Trunc(double v) {
    return static_cast<int>(v);
}

Pen StockPen() {
    return Pen{PenStyle::Solid, 0, 0};
}

// The null brush leaves the inside unpainted, so a frame can be drawn over content that is already
// there.
void Outline(Canvas& dc, const CRect& r, const Pen& pen) {
    const Pen oldPen = dc.SelectPen(pen);
    const Brush oldBrush = dc.SelectBrush(Brush{BrushStyle::Null, 0});
    dc.Rectangle(r);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// The line ends at the right edge of the printable width whatever fromX is, so rules that start in
// different columns still end flush.
void Rule(Canvas& dc, int y, int fromX, double resolution) {
    const Pen old = dc.SelectPen(StockPen());
    dc.MoveTo(CPoint(fromX, y));
    dc.LineTo(CPoint(MmToPixels(LeftMargin, resolution) + MmToPixels(PrintableWidth, resolution), y));
    dc.SelectPen(old);
}

// Text whose right end lies at x.
void TextRightAt(Canvas& dc, int x, int y, const std::string& text) {
    dc.TextOut(CPoint(x - dc.GetTextExtent(text).cx, y), text);
}

std::string TwoDigits(int v) {
    // The remainder by 100 also shortens the year: 2015 becomes "15".
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    return buf;
}

// The footer texts of the grid and of the listing inside the frame, in the
// 2.4 mm font.
void PrintFooterTexts(Canvas& dc, const PrintFooter& footer, const CRect& frame, int page, int pages,
                      double res) {
    const Font old = dc.SelectFont(PrintFont(res, 2.4));
    const int g = MmToPixels(2.0, res);
    const int G = MmToPixels(6.0, res);
    // The width of "Time: " sets the value column for both lines, so date and time start at the
    // same x.
    const CSize timeLabel = dc.GetTextExtent("Time: ");
    const int w = timeLabel.cx;
    const int th = timeLabel.cy;
    const int frameHeight = std::abs(frame.bottom - frame.top);
    // Centres the block of two text lines and the gap between them in the frame's height.
    const int y = frame.top + Trunc((frameHeight - MmToPixels(LineGap, res) - 2 * th) * 0.5);
    const int y2 = y + MmToPixels(LineGap, res) + th;
    const int x = frame.left + MmToPixels(TextInset, res);
    dc.TextOut(CPoint(x, y), "Date:");
    dc.TextOut(CPoint(x + w + g, y), footer.stamp.date);
    dc.TextOut(CPoint(x, y2), "Time:");
    dc.TextOut(CPoint(x + w + g, y2), footer.stamp.time);

    // The second column is placed by the width of the time alone; the date above it is not
    // measured.
    const int x1 = x + w + dc.GetTextExtent(footer.stamp.time).cx + G + g;
    const int queryLabel = dc.GetTextExtent("Query File: ").cx;
    const int valueX = x1 + queryLabel + g;
    dc.TextOut(CPoint(x1, y), "Query File: ");
    dc.TextOut(CPoint(valueX, y), footer.queryFile);
    dc.TextOut(CPoint(x1, y2), "Database: ");
    dc.TextOut(CPoint(valueX, y2), footer.database);
    if (!footer.annotation.empty()) {
        // The annotation starts to the right of the wider of the two values, so neither the query
        // file nor the database name runs into it.
        const int widest =
            std::max(dc.GetTextExtent(footer.queryFile).cx, dc.GetTextExtent(footer.database).cx);
        const int xa = x1 + widest + queryLabel + G + g;
        dc.TextOut(CPoint(xa, y), "Result Annotation: ");
        dc.TextOut(CPoint(xa + dc.GetTextExtent("Result Annotation: ").cx + g, y), footer.annotation);
    }
    const std::string pageText = "Page: " + std::to_string(page) + "/" + std::to_string(pages);
    TextRightAt(dc, frame.right - MmToPixels(TextInset, res), frame.top + (frameHeight - th) / 2, pageText);
    dc.SelectFont(old);
}

void PrintObjectStrokes(Canvas& dc, CSObject& object, const CellTransform& t) {
    for (const StrokePtr& s : object.m_StrokeList) {
        // A stroke of fewer than two points has no line to draw and leaves no mark in the cell.
        if (s->m_PointList.size() < 2) continue;
        std::vector<CPoint> points;
        points.reserve(s->m_PointList.size());
        for (const PPoint& p : s->m_PointList)
            points.push_back(MapToCell(t, p.Pt()));
        dc.Polyline(points);
    }
}

void PrintSketchCell(Canvas& dc, const GridPrintJob& job, const std::string& name, CPoint corner, int width,
                     int height, int number) {
    CPendrixDoc& doc = *job.doc;
    const double res = job.resolution;
    // The name "Original" stands for the document's own sketch. Any other name is read into the
    // session's object list, which this function empties again on both ways out.
    const bool original = name == "Original";
    if (!original) {
        doc.ReadDBObjectList(name);
        MarkMatchedObjects(doc, doc.Session().DBObjectList(), name);
    }
    // This is a reference into the document, not a copy, so the session's list must not be cleared
    // before the last use of objects.
    const SketchObjectList& objects = original ? doc.ConstSketch().Objects() : doc.Session().DBObjectList();
    // Without objects the cell stays blank: the captions are skipped as well as the strokes.
    if (objects.empty()) {
        if (!original) doc.ClearDBObjectList();
        return;
    }
    CDBRecord* record = doc.Session().FindDBRecord(name);
    std::list<CSObject*> raw;
    for (const auto& o : objects)
        raw.push_back(o.get());
    CellTransform t;
    // When no scale can be found, only the strokes are left out; the captions below are still
    // printed.
    if (SetCellTransform(corner, doc.GetObjectsRect(raw), width, height, res, t)) {
        for (const auto& o : objects) {
            // Matched objects stand out by a pen of width 2. For a database record the flags have
            // just been set by MarkMatchedObjects; for the document's sketch they are taken as
            // they are.
            const Pen old = dc.SelectPen(o->m_Matched ? Pen{PenStyle::Solid, 2, 0} : StockPen());
            PrintObjectStrokes(dc, *o, t);
            dc.SelectPen(old);
        }
    }

    const Font oldFont = dc.SelectFont(PrintFont(res, 2.4));
    const bool oldTransparent = dc.SetBkTransparent(true);
    const int b = MmToPixels(CaptionBand, res);
    // Centres one text line in a caption band. At 300 dpi the band is 53 pixels, so a text 31 high
    // gets m = 11, and the lower caption starts 53 - 11 = 42 pixels above the cell's bottom.
    const int m = (b - dc.GetTextExtent("Testgg").cy) / 2;
    const int x = corner.x + MmToPixels(TextInset, res);
    const int right = corner.x + width - MmToPixels(TextInset, res);
    const int bottomLine = corner.y + height + m - b;
    const std::string fileName = original ? doc.GetDumpFilePath() : record ? record->m_FileName : name;
    dc.TextOut(CPoint(x, bottomLine), fileName);
    if (!original && !doc.m_DBFileAnnotation.empty())
        dc.TextOut(CPoint(x, corner.y + m), doc.m_DBFileAnnotation);
    // The cell shows the total similarity as a percentage, 0.5 as 50, whereas the listing prints
    // the same value unscaled.
    if (job.results && record)
        TextRightAt(dc, right, corner.y + m, DoubleToString(record->m_TotalSim * 100.0, 2) + "%");
    TextRightAt(dc, right, bottomLine, original ? std::string("Sketched Query") : std::to_string(number));
    dc.SetBkTransparent(oldTransparent);
    dc.SelectFont(oldFont);
    if (!original) doc.ClearDBObjectList();
}

} // namespace

int MmToPixels(double mm, double resolution) {
    // Rounds to the nearest pixel for lengths that are not negative: 1.5 mm at 300 dpi is 17.72,
    // plus 0.5 gives 18.22, cut to 18.
    return Trunc(mm * InchPerMm * resolution + 0.5);
}

std::array<Color, 10> PrintPalette(int palette) {
    // Palette 1 is a ramp of greys from 10 to 190, palette 2 has shades of blue, green and red,
    // and any other number gives ten times black. PaintSketchPage hands the entries out in turn.
    std::array<Color, 10> colors{};
    if (palette == 1) {
        for (int k = 0; k < 10; ++k)
            colors[k] = MakeRGB(10 + 20 * k, 10 + 20 * k, 10 + 20 * k);
    } else if (palette == 2) {
        colors = {MakeRGB(0, 0, 255),     MakeRGB(115, 115, 255), MakeRGB(184, 184, 255),
                  MakeRGB(229, 229, 255), MakeRGB(0, 255, 0),     MakeRGB(115, 255, 115),
                  MakeRGB(184, 255, 184), MakeRGB(255, 0, 0),     MakeRGB(255, 115, 115),
                  MakeRGB(255, 184, 184)};
    } else {
        colors.fill(MakeRGB(0, 0, 0));
    }
    return colors;
}

// ---- the sketch page ----

SketchPrintLayout LayoutSketchPage(const CRect& page, const CRect& extent, int h, int m, int n) {
    SketchPrintLayout out;
    const double width = page.right - page.left;
    const double height = std::abs(page.bottom - page.top);
    // A square page counts as portrait, and the test on height keeps a page without height from
    // being divided by.
    out.landscape = height > 0 && width / height > 1.0 ? 1 : 0;
    const double x0 = extent.left, y0 = extent.top, x1 = extent.right, y1 = extent.bottom;
    // The width to fit holds the sketch, a margin m on both sides and n more on the left; the
    // height holds the sketch and, above and below, m and h. The smaller of the two scales is used
    // so that both directions fit.
    const double sx = width / (x1 - x0 + 2 * m + n);
    const double sy = std::fabs((page.bottom - page.top) / (y1 - y0 + 2 * (m + h)));
    int ox = 0, oy = 0;
    if (sx < sy) {
        out.scale = sx;
        // Centres the sketch in the direction that has room left. With a page 2400 by 3000, an
        // extent from 0 to 1000 both ways, h = 20, m = 50 and n = 100, sx is 2.0 and sy 2.63. So
        // oy = (3000 - 2200) / 2 = 400, ox = 300, and the origin is (300, 40 - 2000 - 400) = (300,
        // -2360).
        oy = Trunc((height - Trunc((y1 - y0 + 2 * m) * sx)) * 0.5);
        ox = Trunc((m + n) * sx);
    } else {
        out.scale = sy;
        ox = Trunc((width - Trunc((x1 - x0 + 2 * m + n) * sy)) * 0.5);
        // The sketch's top lies one margin below the page's top; the origin
        // below adds the footer's two text heights, taken off again here.
        oy = Trunc(m * sy) + 2 * h;
    }
    const double s = out.scale;
    // Moves the extent's left edge to ox and its largest y to 2 * h - oy, as y grows upwards on
    // this page.
    out.origin = CPoint(ox - Trunc(x0 * s), 2 * h - Trunc(y1 * s) - oy);
    out.pageRect = page;
    // With y upwards the top is the larger value: the box reaches from 4 to 2 * h + 4 above the
    // page's bottom. The left edge stays clear of the extra strip of n scaled units.
    out.footerRect =
        CRect(page.left + Trunc(n * s) + 8, page.bottom + 2 * h + 4, page.right - 4, page.bottom + 4);
    // Puts the text's upper edge half a text height below the box's top. For h = 20 the box spans
    // 4 to 44 above the page's bottom and the text starts at 34, so it ends at 14 and is centred.
    out.footerPos = CPoint(out.footerRect.left + 5, page.bottom - Trunc(-1.5 * h) + 4);
    return out;
}

PrintStamp MakePrintStamp(int year, int month, int day, int hour, int minute, int second) {
    return {TwoDigits(month) + "/" + TwoDigits(day) + "/" + TwoDigits(year),
            TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second)};
}

PrintStamp CurrentPrintStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The C library counts years from 1900 and months from 0, hence the two corrections.
    return MakePrintStamp(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string SketchFooterText(const std::string& dumpFile, const PrintStamp& stamp,
                             const std::string& annotation, const std::string& attachment) {
    std::string text = "  File: " + dumpFile + "      " + stamp.date + " / " + stamp.time;
    if (!annotation.empty()) text += "      Description: " + annotation;
    if (!attachment.empty()) text += "      Background: " + attachment;
    return text + "  ";
}

void PaintSketchPage(Canvas& dc, CPendrixDoc& doc, const SketchPrintJob& job) {
    const SketchPrintLayout& l = job.layout;
    const double s = l.scale;
    // The image goes first because the strokes and the footer must lie on top of it.
    if (job.showImage && doc.m_pBackgroundImage) {
        const ImagePlacement& p = doc.m_ImagePlacement;
        CDibImage& image = *doc.m_pBackgroundImage;
        image.RealizePalette(dc);
        image.Draw(dc, l.origin.x + Trunc(p[PlaceOriginX] * s), l.origin.y + Trunc(p[PlaceOriginY] * s),
                   Trunc(p[PlaceWidthLP] * s), Trunc(p[PlaceHeightLP] * s), 0, 0);
        // In landscape a strip at the left edge is painted white over the image. The rectangle is
        // normalized before it is widened by 10, since the page's top may be the larger y and the
        // changes to top and bottom would then shrink it.
        if (l.landscape) {
            CRect strip = l.pageRect;
            strip.right = strip.left + Trunc(20 * s);
            strip.NormalizeRect();
            strip.left -= 10;
            strip.top -= 10;
            strip.bottom += 10;
            dc.FillRect(strip, Brush{BrushStyle::Solid, MakeRGB(255, 255, 255)});
            Outline(dc, strip, Pen{PenStyle::Solid, 0, MakeRGB(255, 255, 255)});
        }
    }
    int k = 0;
    // The objects take the colours in list order, and the eleventh starts again with the first.
    for (const auto& o : doc.ConstSketch().Objects())
        o->DrawScaled(dc, job.colors[k++ % 10], job.penWidth, s, l.origin);
    Outline(dc, l.footerRect, StockPen());
    const Font oldFont = dc.SelectFont(job.footerFont);
    const Color oldColor = dc.SetTextColor(MakeRGB(0, 0, 0));
    const bool oldTransparent = dc.SetBkTransparent(true);
    dc.TextOut(l.footerPos, job.footerText);
    dc.SetBkTransparent(oldTransparent);
    dc.SetTextColor(oldColor);
    dc.SelectFont(oldFont);
}

// ---- the grid ----

PageGrid ComputePageGrid(int columns, int rows, double res) {
    PageGrid g;
    // A count out of range is replaced by the default of 2 columns or 4 rows, not moved to the
    // nearest limit: 7 columns become 2.
    g.columns = columns >= 1 && columns <= 6 ? columns : 2;
    g.rows = rows >= 1 && rows <= 12 ? rows : 4;
    // Two columns at 300 dpi: (202 - 0.75) / 2 = 100.625 mm gives cells of 1188 pixels, and with
    // the gap a step of 1197.
    const double cellMmW = (PrintableWidth - (g.columns - 1) * CellGap) / g.columns;
    const double cellMmH = (PrintableHeight - (g.rows - 1) * CellGap) / g.rows;
    g.cellWidth = MmToPixels(cellMmW, res);
    g.cellHeight = MmToPixels(cellMmH, res);
    const int columnStep = MmToPixels(CellGap + cellMmW, res);
    const int rowStep = MmToPixels(CellGap + cellMmH, res);
    const int left = MmToPixels(LeftMargin, res);
    const int top = MmToPixels(TopMargin, res);
    // The corners are stored row by row. PrintCellFrames and PrintGridPage count cells in this
    // order, so both must change with it.
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c)
            g.corners.emplace_back(left + c * columnStep, top + r * rowStep);
    g.listFrame.left = left;
    g.listFrame.top = top + g.rows * rowStep;
    g.listFrame.bottom = g.listFrame.top + MmToPixels(FooterHeight, res);
    // Built from the same rounded step as the cells, so that the footer frame ends with the last
    // column: for two columns at 300 dpi both end 2385 pixels right of the left margin.
    g.listFrame.right = g.columns * columnStep + left - MmToPixels(CellGap, res);
    return g;
}

void OrderRange(int& first, int& last) {
    if (first > last) std::swap(first, last);
}

std::vector<std::string> SelectRange(const std::vector<std::string>& names, int first, int last) {
    // The range counts from 1 and includes both ends. Of 10 names, 8 to 20 gives the names 8 to
    // 10, while 20 to 30 is moved to 10 to 10 and gives the last name.
    OrderRange(first, last);
    const int count = static_cast<int>(names.size());
    // The upper limit is kept at 1 or more because std::clamp needs its limits in order, even when
    // there are no names.
    first = std::clamp(first, 1, std::max(count, 1));
    last = std::clamp(last, 1, std::max(count, 1));
    if (count == 0) return {};
    return std::vector<std::string>(names.begin() + (first - 1), names.begin() + last);
}

int GridPageCount(int names, bool results, int columns, int rows) {
    // The resolution does not matter here; the grid is computed just to get the column and row
    // counts after their defaults are applied.
    const PageGrid g = ComputePageGrid(columns, rows, 300.0);
    const int perPage = g.columns * g.rows;
    // Results take one extra cell for the sketch itself: 8 names in a grid of 2 by 4 make 9 cells
    // and so 2 pages.
    const int n = names + (results ? 1 : 0);
    return n / perPage + (n % perPage ? 1 : 0);
}

SketchListPlan PlanSketchList(CPendrixDoc& doc, const std::vector<std::string>* names, int columns,
                              const std::string& annotation, int first, int last) {
    OrderRange(first, last);
    PrintFooter footer;
    footer.stamp = CurrentPrintStamp();
    footer.queryFile = GetPendrixApp().m_AppFolder + doc.GetDumpFilePath();
    footer.database = doc.GetDBFolderPath();
    footer.annotation = annotation;

    SketchListPlan plan;
    // A column count of -1 asks for the listing. Without names it returns a plan in which neither
    // Print nor an error text has been set here.
    if (columns == -1) {
        if (!names || names->empty()) return plan;
        plan.Print = plan.Listing = true;
        plan.list.doc = &doc;
        plan.list.names = *names;
        // The listing keeps the whole list of names and carries the range beside it, since its
        // ranks start at first. The grid below gets a list already cut to the range.
        plan.list.first = std::max(first, 1);
        plan.list.last = std::min(last, static_cast<int>(names->size()));
        plan.list.footer = footer;
        return plan;
    }

    doc.ClearDBObjectList();
    std::vector<std::string> all;
    if (names && !names->empty()) {
        all = *names;
    } else if (!names) {
        // A null names pointer means the whole database folder. An empty list is something else:
        // it falls through to the error for an empty database.
        const std::string folder = doc.GetDBFolderPath();
        if (!Files::FolderExists(folder)) {
            plan.Error = "Error in CPendrixView::PrintSketchList()\nThe specified database is invalid";
            return plan;
        }
        all = Files::ListDumpFiles(folder);
        if (all.empty()) {
            plan.Error = "No files in the database directory (" + folder + ")";
            return plan;
        }
    }
    if (all.empty()) {
        plan.Error = "The specified database is empty!";
        return plan;
    }
    plan.Print = true;
    plan.grid.doc = &doc;
    plan.grid.names = SelectRange(all, first, last);
    // Names given by the caller count as query results, which adds the cell of the sketch and the
    // similarity captions.
    plan.grid.results = names != nullptr;
    plan.grid.footer = footer;
    return plan;
}

bool SetCellTransform(CPoint corner, const CRect& sketchRect, int width, int height, double res,
                      CellTransform& out) {
    // A cell of 1188 by 726 at 300 dpi has insets of 18 and 53, leaving 1152 by 620. A sketch of
    // 576 by 200 gives sx = 2 and sy = 3.1, so the scale is 2 and voff = (620 - 400) / 2 = 110.
    const int inset = MmToPixels(TextInset, res);
    const int band = MmToPixels(CaptionBand, res);
    const double aw = width - 2 * inset;
    const double ah = height - 2 * band;
    const double sw = std::abs(sketchRect.right - sketchRect.left);
    const double sh = std::abs(sketchRect.bottom - sketchRect.top);
    // A sketch of one point or one straight line along an axis has no
    // scale to fit it by.
    if (sw <= 0 || sh <= 0) return false;
    const double sx = aw / sw, sy = ah / sh;
    int hoff = 0, voff = 0;
    if (sx < sy) {
        out.scale = sx;
        voff = Trunc((ah - sh * sx) * 0.5);
    } else {
        out.scale = sy;
        hoff = Trunc((aw - sw * sy) * 0.5);
    }
    // Takes the sketch's left edge and its largest y, in whichever order the rectangle holds them;
    // this point lands at the upper left of the fitted sketch.
    out.sketchOrigin =
        CPoint(std::min(sketchRect.left, sketchRect.right), std::max(sketchRect.top, sketchRect.bottom));
    out.offset = CPoint(corner.x + inset + hoff, corner.y + band + voff);
    return true;
}

CPoint MapToCell(const CellTransform& t, CPoint p) {
    // The sign change turns the sketch's upward y into the page's downward y.
    return CPoint(Trunc((p.x - t.sketchOrigin.x) * t.scale + 0.5) + t.offset.x,
                  Trunc(-(p.y - t.sketchOrigin.y) * t.scale - 0.5) + t.offset.y);
}

void MarkMatchedObjects(CPendrixDoc& doc, const SketchObjectList& objects, const std::string& name) {
    // With no records, objects, name or matching record the flags keep their old values; otherwise
    // each object is set to 1 or 0, so marks from an earlier record do not remain.
    if (doc.Session().Records().empty() || objects.empty() || name.empty()) return;
    CDBRecord* record = doc.Session().FindDBRecord(name);
    if (!record) return;
    for (const auto& o : objects) {
        const auto& matched = record->m_MatchedObjects;
        o->m_Matched = std::find(matched.begin(), matched.end(), o->m_ObjectNumber) != matched.end() ? 1 : 0;
    }
}

void PrintCellFrames(Canvas& dc, const GridPrintJob& job, const PageGrid& grid, int page) {
    const int perPage = grid.columns * grid.rows;
    if (static_cast<int>(grid.corners.size()) != perPage) return;
    const int total = static_cast<int>(job.names.size()) + (job.results ? 1 : 0);
    // Frames are drawn only for cells that get a sketch. With 11 names and results in a grid of 2
    // by 4 there are 12 cells, so page 2 has 4 frames.
    const int remaining = total - (page - 1) * perPage;
    for (int k = 0; k < perPage && k < remaining; ++k) {
        const CPoint c = grid.corners[k];
        // The sketch's own cell gets a pen of width 4, with its left and top moved in by 3 pixels.
        if (job.results && page == 1 && k == 0)
            Outline(dc, CRect(c.x + 3, c.y + 3, c.x + grid.cellWidth, c.y + grid.cellHeight),
                    Pen{PenStyle::Solid, 4, 0});
        else
            Outline(dc, CRect(c.x, c.y, c.x + grid.cellWidth, c.y + grid.cellHeight), StockPen());
    }
    Outline(dc, grid.listFrame, StockPen());
}

void PrintGridPage(Canvas& dc, const GridPrintJob& job, const PageGrid& grid, int page, int pages) {
    const int perPage = grid.columns * grid.rows;
    for (int k = 0; k < perPage && k < static_cast<int>(grid.corners.size()); ++k) {
        // Counts cells across all pages from 0. With results, cell 0 is the sketch and each name
        // moves on by one: the first cell of page 2 in a grid of 8 is cell 8, which shows names[7]
        // with the number 8.
        const int cell = (page - 1) * perPage + k;
        if (job.results && cell == 0) {
            PrintSketchCell(dc, job, "Original", grid.corners[k], grid.cellWidth, grid.cellHeight, 0);
            continue;
        }
        const int index = cell - (job.results ? 1 : 0);
        if (index >= static_cast<int>(job.names.size())) break;
        PrintSketchCell(dc, job, job.names[index], grid.corners[k], grid.cellWidth, grid.cellHeight,
                        index + 1);
    }
    PrintFooterTexts(dc, job.footer, grid.listFrame, page, pages, job.resolution);
}

// ---- the listing ----

Font PrintFont(double resolution, double mm, bool bold) {
    Font f;
    f.face = "Arial";
    // Millimetres to pixels, rounded: 3.2 mm at 300 dpi is 37.8 and becomes 38.
    f.height = Trunc(resolution * mm / 25.4 + 0.5);
    f.weight = bold ? 700 : 400;
    return f;
}

ListLayout ComputeListLayout(int textHeight, int count, double res) {
    ListLayout l;
    // At least 1, because the next line divides by it.
    l.lineHeight = std::max(Trunc(textHeight * LineFactor), 1);
    l.linesPerPage = std::max(MmToPixels(PrintableHeight, res) / l.lineHeight, 1);
    // An estimate that allows 12 lines besides the rows; PaginateListing uses it as the least
    // number of pages. At 300 dpi a text height of 42 gives lines of 50 and 58 lines a page, so 50
    // names make 62 / 58 + 1 = 2 pages.
    l.formulaPages = count == 0 ? 1 : (count + 12) / l.linesPerPage + 1;
    l.listFrame.top = MmToPixels(CellGap + TopMargin + PrintableHeight, res);
    l.listFrame.left = MmToPixels(LeftMargin, res);
    l.listFrame.bottom = l.listFrame.top + MmToPixels(FooterHeight, res);
    l.listFrame.right = l.listFrame.left + MmToPixels(PrintableWidth, res);
    return l;
}

int PrintListHeader(Canvas* dc, const ListPrintJob& job, const ListLayout& layout) {
    const double res = job.resolution;
    const int L = layout.lineHeight;
    const int left = MmToPixels(LeftMargin, res);
    const Font normal = PrintFont(res, 3.2);
    const Font bold = PrintFont(res, 3.2, true);
    CPendrixDoc& doc = *job.doc;
    // Without a canvas nothing is drawn and the function only measures. Each step of y must
    // therefore be the same with and without dc, or the page breaks will not match the printed
    // pages. The value column needs a text width, but it affects x alone.
    int valueX = left;
    Font old;
    if (dc) {
        old = dc->SelectFont(bold);
        valueX = left + dc->GetTextExtent("Attached or Linked Documents").cx;
    }
    const auto text = [&](int x, int y, const std::string& s, const Font& f) {
        if (!dc) return;
        dc->SelectFont(f);
        dc->TextOut(CPoint(x, y), s);
    };
    const auto rule = [&](int y, int x) {
        if (dc) Rule(*dc, y, x, res);
    };
    const auto line = [&](int& y, const std::string& label, const std::string& value) {
        text(left, y, label, normal);
        text(valueX, y, value, normal);
        y += L;
    };
    const auto heading = [&](int& y, const std::string& label) {
        // Leaves about a third of a line free above the heading: with L = 50, y moves down by 15
        // before the text and by 50 after it.
        y += Trunc(1.3 * L) - L;
        text(left, y, label, bold);
        if (dc) rule(y + dc->GetTextExtent(label).cy / 2, valueX);
        y += L;
    };

    int y = MmToPixels(TopMargin, res) + 2 * L;
    text(left, y, "Listing of Query Results", bold);
    y += L;
    rule(y, left);
    rule(y + 4, left);
    y += 4 + Trunc(0.5 * L);
    const std::string annotation = doc.m_SketchLevelObject.GetAnnotation();
    line(y, "Sketch Annotation:", annotation.empty() ? "---" : annotation);
    const std::string attachment = doc.GetMainAttachment();
    line(y, "Head Attachment:", attachment.empty() ? "---" : attachment);

    heading(y, "Sketch Statistics:");
    line(y, "Region Objects:", std::to_string(doc.m_RegionCount));
    line(y, "Line Objects:", std::to_string(doc.m_LineCount));
    line(y, "Point Objects:", std::to_string(doc.m_PointCount));
    line(y, "Attachments:", std::to_string(doc.m_Attachments.size()));

    const CQuerySettings& q = doc.m_Query;
    heading(y, "Weights:");
    line(y, "Completeness:", std::to_string(q.m_SketchCompWeight) + "%");
    line(y, "Geometry:", std::to_string(q.m_GeometryWeight) + "%");
    line(y, "Semantic:", std::to_string(q.m_SemanticWeight) + "%");
    line(y, "Topology:", std::to_string(q.m_TopologyWeight) + "%");
    line(y, "Metric:", std::to_string(q.m_MetricWeight) + "%");
    line(y, "Directions:", std::to_string(q.m_DirectionWeight) + "%");

    const CPendrixApp& app = GetPendrixApp();
    heading(y, "Relational Parameters:");
    if (q.m_RLMethod == 0) {
        line(y, "Relation Model:", "All Relations");
    } else {
        // Each of the three bits adds a line, and only the first line carries the label: a value
        // of 5 prints the Voronoi line and the temporal line. The header's height, and with it the
        // room for rows on page 1, depends on these bits.
        std::vector<std::string> models;
        if (q.m_RLMethod & 1)
            models.push_back("Voronoi Neighborhood, Ring: " + std::to_string(q.m_VoronoiDepth));
        if (q.m_RLMethod & 2)
            models.push_back("Object Closeness Model, Distance Factor:" +
                             DoubleToString(app.Settings().m_RelationDistFact, 2));
        if (q.m_RLMethod & 4)
            models.push_back(std::string("Temporal Sequence, ") +
                             (q.m_TimeConstraintLevel == 1 ? "Objects" : "Strokes"));
        for (size_t k = 0; k < models.size(); ++k)
            line(y, k == 0 ? "Relation Model:" : "", models[k]);
    }
    line(y, "Direction Model:", app.Settings().m_DirRelApproach != 0 ? "Direction Matrix Model" : "MBR Method");

    rule(y, left);
    rule(y + 4, left);
    if (dc) dc->SelectFont(old);
    return y + 4 + L + 4;
}

ListPageStart PrintListPage(Canvas* dc, const ListPrintJob& job, const ListLayout& layout, ListPageStart at,
                            int y, int page, int pages) {
    const double res = job.resolution;
    const int L = layout.lineHeight;
    const int left = MmToPixels(LeftMargin, res);
    static const char* const headings[] = {"Rank",       "Record Description / Filename / Sketch Annotation",
                                           "Similarity", "Completeness",
                                           "Geometry",   "Semantic",
                                           "Topology",   "Metric",
                                           "Directions"};
    std::array<int, 9> columns{};
    Font old;
    if (dc) {
        old = dc->SelectFont(PrintFont(res, 3.2, true));
        columns[0] = left;
        // Each column starts 1.2 heading widths after the one before, measured in the bold font,
        // which must be selected by now.
        for (size_t k = 1; k < columns.size(); ++k)
            columns[k] = columns[k - 1] + Trunc(1.2 * dc->GetTextExtent(headings[k - 1]).cx + 0.5);
        for (size_t k = 0; k < columns.size(); ++k)
            dc->TextOut(CPoint(columns[k], y), headings[k]);
        Rule(*dc, y + L, left, res);
        Rule(*dc, y + L + 4, left, res);
        dc->SelectFont(PrintFont(res, 3.2));
    }
    y += L + 4 + Trunc(0.5 * L);
    // Asking for one and a half lines keeps a row, and the rule that may follow it at y + L, above
    // the footer frame.
    while (y + Trunc(1.5 * L) < layout.listFrame.top && at.index < job.names.size() &&
           at.number <= job.last) {
        const std::string& name = job.names[at.index++];
        CDBRecord* record = job.doc->Session().FindDBRecord(name);
        // A name without a record uses up its index but neither a rank nor a line, so the printed
        // ranks stay consecutive.
        if (!record) continue;
        if (dc) {
            std::string description = name;
            if (record->m_FileName != name) description += " (" + record->m_FileName + ")";
            const double values[] = {record->m_TotalSim,    record->m_Completeness, record->m_GeometrySim,
                                     record->m_SemanticSim, record->m_TopoSim,      record->m_MetrSim,
                                     record->m_DireSim};
            dc->TextOut(CPoint(columns[0], y), std::to_string(at.number));
            dc->TextOut(CPoint(columns[1], y), description);
            for (size_t k = 0; k < 7; ++k)
                dc->TextOut(CPoint(columns[k + 2], y), DoubleToString(values[k], 2));
        }
        // After each rank divisible by 5 comes a rule and 0.4 of a line more space: with L = 50
        // the next row is 70 lower. The space is added when measuring too.
        if (at.number % 5 == 0) {
            if (dc) Rule(*dc, y + L, left, res);
            y += L + Trunc(0.4 * L);
        } else {
            y += L;
        }
        ++at.number;
    }
    if (dc) {
        Outline(*dc, layout.listFrame, StockPen());
        PrintFooterTexts(*dc, job.footer, layout.listFrame, page, pages, res);
        dc->SelectFont(old);
    }
    // The first name and rank not yet taken, which is where the next page begins.
    return at;
}

std::vector<ListPageStart> PaginateListing(const ListPrintJob& job, const ListLayout& layout) {
    std::vector<ListPageStart> starts;
    // The index counts from 0 and the rank from 1: a listing from rank 3 starts at index 2.
    ListPageStart at{static_cast<size_t>(std::max(job.first - 1, 0)), job.first};
    for (;;) {
        const bool done = at.index >= job.names.size() || at.number > job.last;
        // Goes on after the last row until the estimated page count is reached, so the listing may
        // end with pages that have headings and a footer but no rows.
        if (done && static_cast<int>(starts.size()) >= layout.formulaPages) break;
        starts.push_back(at);
        // Page 1 starts its rows below the header, later pages one line below the top margin.
        // Printing must pass PrintListPage the same y, or the rows will not fit the starts found
        // here.
        const int y = starts.size() == 1 ? PrintListHeader(nullptr, job, layout)
                                         : MmToPixels(TopMargin, job.resolution) + layout.lineHeight;
        // Run without a canvas to learn where the page ends. The first page may take no row, as
        // the header can fill it; from the second page on that ends the loop, with the page itself
        // still counted.
        const ListPageStart next = PrintListPage(nullptr, job, layout, at, y, 0, 0);
        // A page that takes no row would be followed by endless empty ones.
        if (!done && next.index == at.index && starts.size() > 1) break;
        at = next;
    }
    return starts;
}
