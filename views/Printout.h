// The printouts of a sketch window on the toolkit's print framework: the
// sketch page (printed with or without the print dialog, and previewed),
// and the grid of sketches and the "Listing of Query Results", which go
// straight to the default printer. The pages are laid out and drawn by the
// model (presentation/PrintLayout.h); here they get a canvas on the printer or
// preview context, scaled from the page size in millimetres to the size of
// the context, so a preview shows what the printer prints.
//
// The default printer is the program's print data (paper, orientation,
// printer, output file), which Print Setup edits; it starts as Letter
// portrait.
#pragma once

#include <string>
#include <vector>

#include <wx/cmndata.h>
#include <wx/print.h>

#include "presentation/PrintLayout.h"

class CPendrixDoc;
class wxWindow;

// The print data of the default printer.
wxPrintData& PendrixPrintData();

// What the direct printouts need to know of the default printer.
struct PrinterInfo {
    bool opened = false; // there is a printer to print on
    bool letterPortrait = false;
    double yResolution = 300.0; // dots per inch
};
PrinterInfo DefaultPrinterInfo();

// The sketch window's page: the sketch fitted into one page.
class CSketchPrintout : public wxPrintout {
public:
    CSketchPrintout(CPendrixDoc& doc, int palette, bool showImage, const wxString& title);
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    CPendrixDoc& m_Doc;
    int m_Palette;
    bool m_ShowImage;
    SketchPrintJob m_Job;
};

// The grid of sketch thumbnails.
class CGridPrintout : public wxPrintout {
public:
    CGridPrintout(GridPrintJob job, int columns, int rows);
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page >= 1 && page <= m_Pages; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    int PageCount() const { return m_Pages; }
    const PageGrid& Grid() const { return m_Grid; }

private:
    GridPrintJob m_Job;
    PageGrid m_Grid;
    int m_Pages = 0;
};

// The "Listing of Query Results".
class CListPrintout : public wxPrintout {
public:
    explicit CListPrintout(ListPrintJob job);
    void OnPreparePrinting() override;
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page >= 1 && page <= PageCount(); }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    int PageCount() {
        Prepare();
        return static_cast<int>(m_Starts.size());
    }

private:
    // The layout and the page breaks, from the context's text height.
    void Prepare();

    ListPrintJob m_Job;
    ListLayout m_Layout;
    std::vector<ListPageStart> m_Starts;
};

// The sketch page through the print dialog (prompt) or straight to the
// default printer; false when nothing was printed. imageLoaded is the
// sketch view's word that it has loaded the background image: the image is
// printed when it is and attachments are shown.
bool PrintSketch(CPendrixDoc& doc, wxWindow* parent, bool prompt, bool imageLoaded = true);
// The preview frame of the sketch page; false when it could not be shown.
bool PreviewSketch(CPendrixDoc& doc, wxWindow* parent, bool imageLoaded = true);

// The grid or the listing of record files on the default printer: with a
// dialog parent through the toolkit's print dialog, which prints them where
// the user chooses there (a printer, or a file), else straight. names: the
// ranked list, or null for every record file of the database folder;
// columns -1 prints the listing; the range is 1-based, in either order. The
// palette is passed on and not used. False when nothing was printed (every
// failure has said why, except a missing printer and a cancelled dialog).
bool PrintSketchList(CPendrixDoc& doc, const std::vector<std::string>* names, int columns, int rows,
                     int palette, const std::string& annotation, int first, int last,
                     wxWindow* dialogParent = nullptr);
// Print Database: the Print Format Selection, then the grid of the database.
void PrintDatabase(CPendrixDoc& doc, wxWindow* parent);
// Print Setup: the printer, paper and orientation of the print data.
void RunPrintSetup(wxWindow* parent);
