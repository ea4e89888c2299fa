#include "views/Printout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include <wx/filename.h>
#include <wx/printdlg.h>

#include "dialogs/PrintFormatDlg.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"
#include "views/WxCanvas.h"

namespace {

constexpr const char* NotLetterPortrait =
    "Currently only Letter, 8 1/2- by 11-inches, Portrait is supported\nPlease select this setting in your "
    "printer settings for this function.";
constexpr const char* PrintingFailed = "Printing failed";

// The footer font of the sketch page, in logical units (0.1 mm).
Font FooterFont() {
    Font f;
    f.face = "Arial";
    f.height = 30;
    return f;
}

// The page of the printout in millimetres; Letter when the context does not
// say.
wxSize PageMm(const wxPrintout& printout) {
    int w = 0, h = 0;
    printout.GetPageSizeMM(&w, &h);
    if (w <= 0 || h <= 0) return wxSize(216, 279);
    return wxSize(w, h);
}

// Printers leave a border of the paper unprinted. The pages are laid out
// in the printable area inside it, as a printer's own context gives it,
// so nothing is drawn at the very edge of the sheet.
constexpr int UnprintableTenthMm = 64;

// The border in pixels of a context of the given size.
wxPoint UnprintableBorder(const wxSize& mm, const wxSize& dc) {
    return wxPoint(static_cast<int>(UnprintableTenthMm * dc.x / (mm.x * 10.0) + 0.5),
                   static_cast<int>(UnprintableTenthMm * dc.y / (mm.y * 10.0) + 0.5));
}

// Printer pixels at the given resolution (y down), from the printable
// area's corner, onto the context, which may be the printer's own or a
// smaller preview.
Mapping PixelMapping(const wxPrintout& printout, double resolution) {
    const wxSize mm = PageMm(printout);
    const wxSize dc = printout.GetDC()->GetSize();
    Mapping m;
    m.windowExt = CSize(static_cast<int>(mm.x / 25.4 * resolution + 0.5),
                        static_cast<int>(mm.y / 25.4 * resolution + 0.5));
    m.viewportExt = CSize(dc.x, dc.y);
    const wxPoint border = UnprintableBorder(mm, dc);
    m.viewportOrg = CPoint(border.x, border.y);
    return m;
}

// Why printing to the printer data's destination failed, after "Printing
// failed": the file that could not be written and the system's reason, or
// the printer that took no pages.
std::string PrintFailure(const wxPrintData& data) {
    std::string text = PrintingFailed;
    const std::string file = data.GetFilename().utf8_string();
    if (data.GetPrintMode() == wxPRINT_MODE_FILE && !file.empty()) {
        const std::string folder = wxFileName(data.GetFilename()).GetPath().utf8_string();
        text += "\nThe file could not be written:\n" + file;
        if (access(folder.empty() ? "." : folder.c_str(), W_OK) != 0)
            text += "\n" + std::string(std::strerror(errno));
        return text;
    }
    const std::string printer = data.GetPrinterName().utf8_string();
    return text + "\nThe printer " + (printer.empty() ? std::string("") : "\"" + printer + "\" ") +
           "did not take the pages. Choose a printer, or Print to File, in the print dialog.";
}

// The printout on the default printer; with a parent, through the print
// dialog over it, which prints on the printer or into the file chosen there.
bool PrintOnPrinter(wxPrintout& printout, int pages, wxWindow* dialogParent) {
    wxPrintDialogData data(PendrixPrintData());
    data.SetMinPage(1);
    data.SetMaxPage(std::max(pages, 1));
    data.SetFromPage(1);
    data.SetToPage(std::max(pages, 1));
    wxPrinter printer(&data);
    if (printer.Print(dialogParent, &printout, dialogParent != nullptr)) {
        if (dialogParent) PendrixPrintData() = printer.GetPrintDialogData().GetPrintData();
        return true;
    }
    if (dialogParent && wxPrinter::GetLastError() == wxPRINTER_CANCELLED) return false;
    // No one chose to cancel: a printout that did not come out says why.
    ShowMessage(PrintFailure(dialogParent ? printer.GetPrintDialogData().GetPrintData() : PendrixPrintData()));
    return false;
}

} // namespace

wxPrintData& PendrixPrintData() {
    // The program's one default printer, as Print Setup leaves it. The
    // direct printouts need Letter portrait, which the toolkit's default
    // (the locale's paper) seldom is.
    static wxPrintData data = [] {
        wxPrintData d;
        d.SetPaperId(wxPAPER_LETTER);
        d.SetOrientation(wxPORTRAIT);
        return d;
    }();
    return data;
}

PrinterInfo DefaultPrinterInfo() {
    const wxPrintData& data = PendrixPrintData();
    PrinterInfo info;
    info.opened = data.IsOk();
    const wxSize size = data.GetPaperSize();
    const bool letter = data.GetPaperId() == wxPAPER_LETTER ||
                        (data.GetPaperId() == wxPAPER_NONE && size.x == 216 && size.y == 279);
    info.letterPortrait = letter && data.GetOrientation() == wxPORTRAIT;
    info.yResolution = data.GetQuality() > 0 ? data.GetQuality() : 300.0;
    return info;
}

// ---- the sketch page ----

CSketchPrintout::CSketchPrintout(CPendrixDoc& doc, int palette, bool showImage, const wxString& title)
    : wxPrintout(title), m_Doc(doc), m_Palette(palette), m_ShowImage(showImage) {}

void CSketchPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

bool CSketchPrintout::OnPrintPage(int) {
    wxDC* dc = GetDC();
    if (!dc) return false;
    const wxSize mm = PageMm(*this);
    const wxSize size = dc->GetSize();
    // Tenths of a millimetre, y up, the printable area's top-left corner at
    // (0, 0).
    Mapping m;
    m.windowExt = CSize(mm.x * 10, mm.y * 10);
    m.viewportExt = CSize(size.x, -size.y);
    const wxPoint border = UnprintableBorder(mm, size);
    m.viewportOrg = CPoint(border.x, border.y);
    CWxCanvas canvas(*dc, m);
    canvas.SetPrinting(true);
    const int b = UnprintableTenthMm;
    canvas.FillRect(CRect(-b, b, mm.x * 10 - b, b - mm.y * 10),
                    Brush{BrushStyle::Solid, MakeRGB(255, 255, 255)});
    canvas.SelectFont(FooterFont());
    const int h = canvas.GetTextExtent("Test").cy;
    const CRect page(0, 0, mm.x * 10 - 2 * b, 2 * b - mm.y * 10);
    m_Job.layout = LayoutSketchPage(page, m_Doc.ConstSketch().Extent(), h);
    const std::string file = GetPendrixApp().m_AppFolder + m_Doc.GetDumpFilePath();
    m_Job.footerText = SketchFooterText(file, CurrentPrintStamp(), m_Doc.m_SketchLevelObject.GetAnnotation(),
                                        m_Doc.GetMainAttachment());
    m_Job.colors = PrintPalette(m_Palette);
    m_Job.footerFont = FooterFont();
    m_Job.showImage = m_ShowImage;
    PaintSketchPage(canvas, m_Doc, m_Job);
    return true;
}

// ---- the grid ----

CGridPrintout::CGridPrintout(GridPrintJob job, int columns, int rows)
    : wxPrintout("Test Printing"), m_Job(std::move(job)) {
    m_Grid = ComputePageGrid(columns, rows, m_Job.resolution);
    m_Pages = GridPageCount(static_cast<int>(m_Job.names.size()), m_Job.results, columns, rows);
}

void CGridPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = *pageFrom = 1;
    *maxPage = *pageTo = m_Pages;
}

bool CGridPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc) return false;
    CWxCanvas canvas(*dc, PixelMapping(*this, m_Job.resolution));
    canvas.SetPrinting(true);
    PrintCellFrames(canvas, m_Job, m_Grid, page);
    PrintGridPage(canvas, m_Job, m_Grid, page, m_Pages);
    return true;
}

// ---- the listing ----

CListPrintout::CListPrintout(ListPrintJob job) : wxPrintout("Test Printing"), m_Job(std::move(job)) {}

void CListPrintout::OnPreparePrinting() {
    m_Starts.clear();
    Prepare();
}

void CListPrintout::Prepare() {
    if (!m_Starts.empty()) return;
    // The line height comes from the 2.4 mm font, while the rows are
    // printed in the 3.2 mm one.
    int textHeight = MmToPixels(2.4, m_Job.resolution);
    if (wxDC* dc = GetDC()) {
        CWxCanvas canvas(*dc, PixelMapping(*this, m_Job.resolution));
        canvas.SelectFont(PrintFont(m_Job.resolution, 2.4));
        textHeight = canvas.GetTextExtent("Testgg").cy;
    }
    m_Layout = ComputeListLayout(textHeight, static_cast<int>(m_Job.names.size()), m_Job.resolution);
    m_Starts = PaginateListing(m_Job, m_Layout);
}

void CListPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    Prepare();
    *minPage = *pageFrom = 1;
    *maxPage = *pageTo = PageCount();
}

bool CListPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc || page < 1 || page > PageCount()) return false;
    CWxCanvas canvas(*dc, PixelMapping(*this, m_Job.resolution));
    canvas.SetPrinting(true);
    const int y = page == 1 ? PrintListHeader(&canvas, m_Job, m_Layout)
                            : MmToPixels(3.8, m_Job.resolution) + m_Layout.lineHeight;
    PrintListPage(&canvas, m_Job, m_Layout, m_Starts[page - 1], y, page, PageCount());
    return true;
}

// ---- services ----

bool PrintSketch(CPendrixDoc& doc, wxWindow* parent, bool prompt, bool imageLoaded) {
    CSketchPrintout printout(doc, 2, imageLoaded && GetSettings().SK_ShowAttachmentChk != 0,
                             wxString::FromUTF8(doc.m_Title));
    wxPrintDialogData data(PendrixPrintData());
    data.SetMinPage(1);
    data.SetMaxPage(1);
    data.SetFromPage(1);
    data.SetToPage(1);
    wxPrinter printer(&data);
    const bool printed = printer.Print(parent, &printout, prompt);
    if (printed) {
        PendrixPrintData() = printer.GetPrintDialogData().GetPrintData();
    } else if (wxPrinter::GetLastError() == wxPRINTER_ERROR) {
        ShowMessage(PrintingFailed);
    }
    return printed;
}

bool PreviewSketch(CPendrixDoc& doc, wxWindow* parent, bool imageLoaded) {
    const bool image = imageLoaded && GetSettings().SK_ShowAttachmentChk != 0;
    const wxString title = wxString::FromUTF8(doc.m_Title);
    wxPrintDialogData data(PendrixPrintData());
    auto* preview = new wxPrintPreview(new CSketchPrintout(doc, 2, image, title),
                                       new CSketchPrintout(doc, 2, image, title), &data);
    if (!preview->IsOk()) {
        delete preview;
        ShowMessage(PrintingFailed);
        return false;
    }
    auto* frame = new wxPreviewFrame(preview, parent, "Print Preview", wxDefaultPosition, wxSize(700, 850));
    frame->Initialize();
    frame->Show(true);
    return true;
}

bool PrintSketchList(CPendrixDoc& doc, const std::vector<std::string>* names, int columns, int rows, int,
                     const std::string& annotation, int first, int last, wxWindow* dialogParent) {
    SketchListPlan plan = PlanSketchList(doc, names, columns, annotation, first, last);
    if (!plan.Print) {
        if (!plan.Error.empty()) ShowMessage(plan.Error);
        return false;
    }
    const PrinterInfo printer = DefaultPrinterInfo();
    if (!printer.opened) {
        ShowMessage(PrintFailure(PendrixPrintData()));
        return false;
    }
    if (!printer.letterPortrait) {
        ShowMessage(NotLetterPortrait);
        return false;
    }
    if (plan.Listing) {
        plan.list.resolution = printer.yResolution;
        CListPrintout printout(std::move(plan.list));
        // The page count is known once the printout has its context.
        return PrintOnPrinter(printout, 9999, dialogParent);
    }
    plan.grid.resolution = printer.yResolution;
    CGridPrintout printout(std::move(plan.grid), columns, rows);
    return PrintOnPrinter(printout, printout.PageCount(), dialogParent);
}

void PrintDatabase(CPendrixDoc& doc, wxWindow* parent) {
    CPrintFormatDlg dialog(parent);
    dialog.m_To = doc.CountDBFiles();
    if (dialog.ShowModal() != wxID_OK) return;
    if (!dialog.m_PrintSketches) {
        ShowMessage("Sorry, not yet implemented");
        return;
    }
    // The sketches go where the print dialog says: a printer, or a file.
    PrintSketchList(doc, nullptr, dialog.m_Columns, dialog.m_Rows, 2, "", dialog.m_From, dialog.m_To, parent);
}

void RunPrintSetup(wxWindow* parent) {
    wxPageSetupDialogData data(PendrixPrintData());
    wxPageSetupDialog dialog(parent, &data);
    if (dialog.ShowModal() == wxID_OK) PendrixPrintData() = dialog.GetPageSetupDialogData().GetPrintData();
}
