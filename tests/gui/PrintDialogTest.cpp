// Printing through the toolkit's own print dialog, the one the program
// shows: GTK's, driven through its widgets as a user drives it. The printer
// "Print to File" is chosen in its list of printers, the file is named, Print
// is pressed; the printout is then in that PDF file. Print Database from the
// menu, and the result browser's Output > Print as the listing and as the
// grid of sketches: every word of the page is read back from the PDF with
// its box, and must lie where the layout puts it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <regex>
#include <typeinfo>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/module.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/utils.h>

#include "app/PendrixWxDoc.h"
#include "app/SketchViews.h"
#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "dialogs/OutputDlg.h"
#include "dialogs/PrintFormatDlg.h"
#include "dialogs/ResultDlg.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/TextHelpers.h"
#include "platform/Files.h"
#include "gui/DialogScript.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"
#include "presentation/PrintLayout.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"
#include "views/Printout.h"

namespace fs = std::filesystem;

namespace {

struct WidgetSearch {
    GType type;
    std::vector<GtkWidget*> found;
};

void Collect(GtkWidget* widget, gpointer data) {
    auto* search = static_cast<WidgetSearch*>(data);
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, search->type)) search->found.push_back(widget);
    // Every child, the dialog's own inner ones too.
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), Collect, search);
}

std::vector<GtkWidget*> Descendants(GtkWidget* root, GType type) {
    WidgetSearch search{type, {}};
    Collect(root, &search);
    return search.found;
}

// The last shown top-level window of that type.
GtkWidget* ShownWindow(GType type) {
    GtkWidget* window = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* w = all; w; w = w->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(w->data, type) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            window = GTK_WIDGET(w->data);
    g_list_free(all);
    return window;
}

GtkWidget* ShownPrintDialog() {
    return ShownWindow(GTK_TYPE_PRINT_UNIX_DIALOG);
}

GtkWidget* ShownMessageDialog() {
    return ShownWindow(GTK_TYPE_MESSAGE_DIALOG);
}

// Puts the cursor of the printer list on the printer of that name, as a
// click on its row does; false while the list does not hold it yet.
bool ChoosePrinterRow(GtkWidget* dialog, const char* name) {
    for (GtkWidget* w : Descendants(dialog, GTK_TYPE_TREE_VIEW)) {
        GtkTreeView* list = GTK_TREE_VIEW(w);
        GtkTreeModel* model = gtk_tree_view_get_model(list);
        if (!model) continue;
        GtkTreeIter row;
        for (bool more = gtk_tree_model_get_iter_first(model, &row); more;
             more = gtk_tree_model_iter_next(model, &row)) {
            for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column) {
                if (gtk_tree_model_get_column_type(model, column) != G_TYPE_STRING) continue;
                gchar* text = nullptr;
                gtk_tree_model_get(model, &row, column, &text, -1);
                const bool match = text && std::string(text) == name;
                g_free(text);
                if (!match) continue;
                GtkTreePath* path = gtk_tree_model_get_path(model, &row);
                // Chosen anew although it may be chosen already: the
                // printer then takes its options (the file) from the
                // dialog's settings.
                gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(list));
                gtk_tree_view_set_cursor(list, path, nullptr, FALSE);
                gtk_tree_path_free(path);
                return true;
            }
        }
    }
    return false;
}

// What the user does in the print dialog, one step a tick of the main loop
// that runs it: name the file, choose the printer, look, press Print.
struct PrintDialogUser {
    std::string file;       // the PDF file to print into
    std::string screenshot; // the dialog as the user sees it before Print
    int step = 0;
    int ticks = 0;
    bool pressedPrint = false;
    std::string chosenPrinter;
    std::string failure;

    std::string FileUri() const {
        gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
        const std::string text = uri ? uri : "";
        g_free(uri);
        return text;
    }

    static gboolean Tick(gpointer data) { return static_cast<PrintDialogUser*>(data)->Act() ? TRUE : FALSE; }
    static gboolean Watch(gpointer data) {
        auto* user = static_cast<PrintDialogUser*>(data);
        GtkWidget* print = ShownPrintDialog();
        if (!print) return FALSE;
        if (GtkWidget* question = ShownMessageDialog()) {
            user->failure = "the print dialog asked a question";
            gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
            gtk_dialog_response(GTK_DIALOG(print), GTK_RESPONSE_CANCEL);
            return FALSE;
        }
        return TRUE;
    }

    bool Act() {
        if (++ticks > 600) { // a minute
            failure = "the print dialog did not come or did not take the choices (step " + std::to_string(step) +
                      ")";
            if (GtkWidget* dialog = ShownPrintDialog()) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return false;
        }
        GtkWidget* dialog = ShownPrintDialog();
        if (!dialog) return step < 4;
        GtkPrintUnixDialog* print = GTK_PRINT_UNIX_DIALOG(dialog);
        switch (step) {
        case 0: {
            // The file's name, as the file field of "Print to File" holds it.
            GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(print);
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, FileUri().c_str());
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
            gtk_print_unix_dialog_set_settings(print, settings);
            g_object_unref(settings);
            ++step;
            return true;
        }
        case 1:
            // The printers come in as their backends find them.
            if (ChoosePrinterRow(dialog, "Print to File")) ++step;
            return true;
        case 2: {
            GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(print);
            if (!printer) return true;
            chosenPrinter = gtk_printer_get_name(printer);
            if (chosenPrinter != "Print to File") return true;
            GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(print);
            const char* shown = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
            if (!shown || shown != FileUri())
                failure = "the print dialog names another file: " + std::string(shown ? shown : "none");
            g_object_unref(settings);
            ++step;
            return true;
        }
        case 3: {
            if (ticks % 10) return true; // let it draw its pages
            gdk_display_sync(gdk_display_get_default());
            const fs::path dir = PENDRIX_SCREENSHOTS;
            std::error_code ec;
            fs::create_directories(dir, ec);
            const std::string command = "import -window root '" + (dir / screenshot).string() + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) failure = "no screenshot of the print dialog";
            ++step;
            return true;
        }
        case 4: {
            GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
            if (!button || !gtk_widget_is_sensitive(button)) return true;
            // A question the dialog asks then (a file to replace) would
            // keep it open: it is watched from beside the press.
            g_timeout_add(200, &PrintDialogUser::Watch, this);
            gtk_button_clicked(GTK_BUTTON(button));
            pressedPrint = true;
            ++step;
            return false;
        }
        default:
            return false;
        }
    }
};

bool HaveGhostscript() {
    return std::system("gs --version >/dev/null 2>&1") == 0;
}

int PdfPages(const std::string& pdf) {
    const std::string text = ReadWholeFile(pdf);
    int pages = 0;
    for (size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
        pages += text.compare(at, 12, "/Type /Pages") != 0;
    return pages;
}

bool HavePoppler() {
    return std::system("pdftotext -v >/dev/null 2>&1") == 0 && std::system("pdftoppm -v >/dev/null 2>&1") == 0;
}

// A word of a PDF page with its box in points from the page's top-left
// corner, as pdftotext reads it.
struct PdfWord {
    std::string text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double Area() const { return std::max(0.0, x1 - x0) * std::max(0.0, y1 - y0); }
};

std::ostream& operator<<(std::ostream& out, const PdfWord& w) {
    return out << '"' << w.text << "\" at (" << w.x0 << ", " << w.y0 << ") - (" << w.x1 << ", " << w.y1 << ")";
}

std::string Unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, c] : entities)
        for (size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at + 1))
            s.replace(at, std::strlen(entity), c);
    return s;
}

// The words of the first page of the PDF.
std::vector<PdfWord> PdfWords(const std::string& pdf) {
    const std::string html = pdf + ".words.html";
    const std::string command = "pdftotext -q -bbox -f 1 -l 1 '" + pdf + "' '" + html + "'";
    if (std::system(command.c_str()) != 0) return {};
    const std::string text = ReadWholeFile(html);
    static const std::regex word(
        R"re(<word xMin="([0-9.+-]+)" yMin="([0-9.+-]+)" xMax="([0-9.+-]+)" yMax="([0-9.+-]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        words.push_back({Unescape(m[5]), std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

// The first page of the PDF as a PNG picture among the screenshots.
void KeepPageRender(const std::string& pdf, const std::string& name) {
    const fs::path dir = PENDRIX_SCREENSHOTS;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string stem = (dir / fs::path(name).stem()).string();
    const std::string command =
        "pdftoppm -q -png -r 100 -f 1 -l 1 -singlefile '" + pdf + "' '" + stem + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the page of " << pdf << " rendered";
}

// A rectangle on the PDF page, in points.
struct PageBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Holds(const PdfWord& w, double slack = 1.0) const {
        return w.x0 >= x0 - slack && w.x1 <= x1 + slack && w.y0 >= y0 - slack && w.y1 <= y1 + slack;
    }
};
std::ostream& operator<<(std::ostream& out, const PageBox& b) {
    return out << "(" << b.x0 << ", " << b.y0 << ") - (" << b.x1 << ", " << b.y1 << ")";
}

// The printouts are laid out in printer pixels at 300 dpi from the corner
// of the area inside the paper's unprintable border of 6.4 mm.
double PagePoints(int pixels) {
    return pixels * 72.0 / 300.0 + 6.4 / 25.4 * 72.0;
}
PageBox OnPage(const CRect& pixels) {
    return {PagePoints(std::min(pixels.left, pixels.right)), PagePoints(std::min(pixels.top, pixels.bottom)),
            PagePoints(std::max(pixels.left, pixels.right)), PagePoints(std::max(pixels.top, pixels.bottom))};
}

const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text) {
    for (const PdfWord& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

// The word of that text inside the box, else the first of that text.
const PdfWord* FindWordIn(const std::vector<PdfWord>& words, const std::string& text, const PageBox& box) {
    for (const PdfWord& w : words)
        if (w.text == text && box.Holds(w)) return &w;
    return FindWord(words, text);
}

// No two words of the page lie over each other.
void ExpectNoWordOverAnother(const std::vector<PdfWord>& words) {
    int piled = 0;
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j) {
            const PdfWord& a = words[i];
            const PdfWord& b = words[j];
            const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
            const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            // Boxes of neighbouring lines may touch by their font's margins.
            if (w > 0.5 && h > 0.25 * std::min(a.y1 - a.y0, b.y1 - b.y0) && ++piled <= 5)
                ADD_FAILURE() << a << " lies over " << b;
        }
    EXPECT_EQ(piled, 0) << "words lying over others";
}

// The footer box of a grid or listing page: its words inside it, the date
// and the query file on the first line, the time and the database below,
// the page number at its right end.
void ExpectFooterInBox(const std::vector<PdfWord>& words, const CRect& framePixels, const PrintFooter& footer,
                       const std::string& pageText) {
    const PageBox box = OnPage(framePixels);
    SCOPED_TRACE(testing::Message() << "the footer box " << box);
    const PdfWord* date = FindWordIn(words, "Date:", box);
    const PdfWord* time = FindWordIn(words, "Time:", box);
    const PdfWord* query = FindWordIn(words, "Query", box);
    const PdfWord* file = FindWordIn(words, "File:", box);
    const PdfWord* database = FindWordIn(words, "Database:", box);
    const PdfWord* page = FindWordIn(words, "Page:", box);
    const PdfWord* number = FindWordIn(words, pageText, box);
    const PdfWord* queryFile = FindWordIn(words, footer.queryFile, box);
    const PdfWord* databaseFolder = FindWordIn(words, footer.database, box);
    for (const PdfWord* w : {date, time, query, file, database, page, number, queryFile, databaseFolder}) {
        if (!w) {
            ADD_FAILURE() << "a footer word is missing";
            return;
        }
        EXPECT_TRUE(box.Holds(*w)) << *w;
    }
    static const std::regex dateText(R"(\d\d/\d\d/\d\d)"), timeText(R"(\d\d:\d\d:\d\d)");
    const auto inBox = [&](const std::regex& pattern) {
        for (const PdfWord& w : words)
            if (std::regex_match(w.text, pattern)) return box.Holds(w);
        return false;
    };
    EXPECT_TRUE(inBox(dateText)) << "the date";
    EXPECT_TRUE(inBox(timeText)) << "the time";
    // Two lines: Date, Query File and its value on the first.
    for (const PdfWord* w : {query, file, queryFile})
        EXPECT_NEAR(w->y0, date->y0, 0.5) << *w;
    for (const PdfWord* w : {database, databaseFolder})
        EXPECT_NEAR(w->y0, time->y0, 0.5) << *w;
    EXPECT_GT(time->y0, date->y1 - 0.5) << "the time below the date";
    EXPECT_NEAR(time->x0, date->x0, 0.5);
    EXPECT_NEAR(date->x0, box.x0 + 1.5 / 25.4 * 72, 1.0) << "1.5 mm in from the box's left";
    EXPECT_LT(time->x1, query->x0);
    EXPECT_NEAR(databaseFolder->x0, queryFile->x0, 0.5) << "the values in one column";
    EXPECT_NEAR(number->x1, box.x1 - 1.5 / 25.4 * 72, 1.0) << "the page number right-aligned in the box";
    EXPECT_NEAR(page->y0, number->y0, 0.5);
    EXPECT_LT(page->x1, number->x0);
    EXPECT_LT(std::max(queryFile->x1, databaseFolder->x1), page->x0);
}

// Some word of that text lies inside the box.
void ExpectWordIn(const std::vector<PdfWord>& words, const std::string& text, const PageBox& box,
                  const std::string& where) {
    const PdfWord* seen = nullptr;
    for (const PdfWord& w : words) {
        if (w.text != text) continue;
        if (box.Holds(w)) return;
        seen = &w;
    }
    if (seen)
        ADD_FAILURE() << *seen << " lies outside " << where << " " << box;
    else
        ADD_FAILURE() << "\"" << text << "\" is not printed (" << where << ")";
}

PageBox CellBox(const PageGrid& grid, size_t cell) {
    const CPoint c = grid.corners[cell];
    return OnPage(CRect(c.x, c.y, c.x + grid.cellWidth, c.y + grid.cellHeight));
}

class PrintDialogTest : public testing::Test {
protected:
    // The toolkit's native printing is put in place by its module, which
    // makes its print factory.
    static bool NativePrinting() {
        wxPrintFactory* f = wxPrintFactory::GetFactory();
        return f && std::string(typeid(*f).name()).find("wxGtkPrintFactory") != std::string::npos;
    }
    static void UseNativePrinting() {
        wxClassInfo* module = wxClassInfo::FindClass("wxGtkPrintModule");
        ASSERT_NE(module, nullptr);
        std::unique_ptr<wxObject> made(module->CreateObject());
        auto* init = dynamic_cast<wxModule*>(made.get());
        ASSERT_NE(init, nullptr);
        ASSERT_TRUE(init->Init());
        ASSERT_TRUE(NativePrinting());
    }
    static void SetUpTestSuite() {
        // The program prints through the toolkit's native printing; other
        // suites may have put the PostScript printing in its place.
        wasNative = NativePrinting();
        if (!wasNative) UseNativePrinting();
    }
    static void TearDownTestSuite() {
        if (!wasNative) wxPrintFactory::SetPrintFactory(new wxNativePrintFactory);
    }
    void SetUp() override {
        doc = OpenSketchDocument();
        ASSERT_NE(doc, nullptr);
        folder = MakeTestFolder("print-dialog");
        saved = PendrixPrintData();
    }
    void TearDown() override {
        PendrixPrintData() = saved;
        if (doc) {
            doc->GetModel().Session().ClearDBRecords();
            doc->GetModel().ClearSketch();
        }
    }
    void StoreDatabase(int count) { StoreDrawnSketches(doc->GetModel(), folder, count, 70, 3); }

    static inline bool wasNative = true;
    CPendrixWxDoc* doc = nullptr;
    std::string folder;
    wxPrintData saved;
    ScopedMessageCapture messages;
};

TEST_F(PrintDialogTest, PrintDatabaseWritesTheGridIntoTheFileChosenInThePrintDialog) {
    StoreDatabase(4);
    PrintDialogUser user;
    user.file = folder + "database.pdf";
    user.screenshot = "print-database-dialog.png";
    DialogScript script;
    script.Then([&user](wxDialog* d) {
        auto* format = dynamic_cast<CPrintFormatDlg*>(d);
        ASSERT_NE(format, nullptr);
        format->Sketches()->SetValue(true);
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, CPrintFormatDlg::IDC_SKETCHES);
        chosen.SetEventObject(format->Sketches());
        format->Sketches()->ProcessWindowEvent(chosen);
        format->Field(CPrintFormatDlg::IDC_COLUMNS)->SetValue("3");
        format->Field(CPrintFormatDlg::IDC_ROWS)->SetValue("6");
        format->Field(CPrintFormatDlg::IDC_FROM)->SetValue("1");
        EXPECT_EQ(format->Field(CPrintFormatDlg::IDC_TO)->GetValue(), "4") << "the records of the folder";
        // The user's hand in the print dialog that follows.
        g_timeout_add(100, &PrintDialogUser::Tick, &user);
        PressId(d, wxID_OK);
    });
    // The toolkit's print dialog: shown, and left to the user above.
    script.Then([](wxDialog*) {});
    doc->GetSketchViews().PrintDatabase();
    EXPECT_EQ(script.Opened(), 2) << "the format, then the print dialog";
    EXPECT_EQ(user.failure, "");
    EXPECT_EQ(user.chosenPrinter, "Print to File");
    EXPECT_TRUE(user.pressedPrint);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
    ASSERT_TRUE(fs::exists(user.file)) << "the grid is written into the chosen file";
    EXPECT_EQ(ReadWholeFile(user.file).compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(PdfPages(user.file), 1) << "4 sketches fill 4 of the 18 cells of one page";

    if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const int dpi = 60;
    const std::string png = (fs::path(PENDRIX_SCREENSHOTS) / "print-database-dialog-pdf.png").string();
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dFirstPage=1 -dLastPage=1 -sDEVICE=png16m -r" +
                                std::to_string(dpi) + " -sOutputFile='" + png + "' '" + user.file +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    wxImage page;
    {
        wxLogNull quiet;
        ASSERT_TRUE(page.LoadFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG));
    }
    // The cells in printer pixels at 300 dpi, from the corner of the area
    // inside the paper's unprintable border (6.4 mm); each sketch area inset
    // by the caption bands and a little more.
    const PageGrid grid = ComputePageGrid(3, 6, 300.0);
    const double k = dpi / 300.0;
    const int border = static_cast<int>(6.4 / 25.4 * 300.0 + 0.5);
    std::vector<int> ink;
    for (const CPoint& c : grid.corners) {
        const wxRect area(static_cast<int>((c.x + border + 30) * k), static_cast<int>((c.y + border + 60) * k),
                          static_cast<int>((grid.cellWidth - 60) * k), static_cast<int>((grid.cellHeight - 120) * k));
        const wxRect r = area.Intersect(wxRect(0, 0, page.GetWidth(), page.GetHeight()));
        int n = 0;
        for (int y = r.y; y < r.GetBottom(); ++y)
            for (int x = r.x; x < r.GetRight(); ++x)
                n += page.GetRed(x, y) < 245 || page.GetGreen(x, y) < 245 || page.GetBlue(x, y) < 245;
        ink.push_back(n);
    }
    ASSERT_EQ(ink.size(), 18u);
    for (size_t i = 0; i < ink.size(); ++i) {
        if (i < 4)
            EXPECT_GT(ink[i], 20) << "a thumbnail in cell " << i;
        else
            EXPECT_LT(ink[i], 5) << "nothing in cell " << i;
    }

    // Every word at its place: each caption in its cell, the footer's texts
    // in the footer box, none over another.
    if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are not installed";
    KeepPageRender(user.file, "print-database-page.png");
    const std::vector<PdfWord> words = PdfWords(user.file);
    ExpectNoWordOverAnother(words);
    CPendrixDoc& model = doc->GetModel();
    const std::vector<std::string> names = Files::ListDumpFiles(model.GetDBFolderPath());
    ASSERT_EQ(names.size(), 4u);
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string cell = "cell " + std::to_string(k);
        ExpectWordIn(words, names[k], CellBox(grid, k), cell);
        ExpectWordIn(words, std::to_string(k + 1), CellBox(grid, k), cell);
    }
    PrintFooter footer;
    footer.queryFile = GetPendrixApp().m_AppFolder + model.GetDumpFilePath();
    footer.database = model.GetDBFolderPath();
    ExpectFooterInBox(words, grid.listFrame, footer, "1/1");
}

// The result browser's Output > Print, once as the "Listing of Query
// Results" and once as the grid of sketches, each through the print dialog
// into a PDF file.
TEST_F(PrintDialogTest, TheResultListingAndTheResultSketchesPrintEachWordInItsPlace) {
    StoreDatabase(5);
    CPendrixDoc& model = doc->GetModel();
    model.m_Query.m_RecordSimThreshold = 0;
    StrokeSynth synth(72);
    DrawSketch(model, synth, 4);
    PrintDialogUser listingUser;
    listingUser.file = folder + "listing.pdf";
    listingUser.screenshot = "print-listing-dialog.png";
    PrintDialogUser sketchesUser;
    sketchesUser.file = folder + "sketches.pdf";
    sketchesUser.screenshot = "print-result-sketches-dialog.png";
    std::vector<CDBRecord> ranked;
    bool browsed = false;

    DialogScript script;
    script.Then([&](wxDialog* browser) {
        ASSERT_NE(dynamic_cast<CResultDlg*>(browser), nullptr);
        PressId(browser, CResultDlg::IDC_OUTPUT);
        PressId(browser, wxID_OK);
        browsed = true;
    });
    script.Then([&](wxDialog* output) {
        ASSERT_NE(dynamic_cast<COutputDlg*>(output), nullptr);
        for (const CDBRecord& r : model.Session().Records())
            ranked.push_back(r);
        static_cast<wxTextCtrl*>(output->FindWindow(COutputDlg::IDC_REMARKS))->SetValue("roads");
        PressId(output, COutputDlg::IDC_PRINT);
        PressId(output, COutputDlg::IDC_PRINT);
        PressId(output, wxID_OK);
    });
    const auto format = [](PrintDialogUser& user, bool sketches) {
        return [&user, sketches](wxDialog* d) {
            auto* dialog = dynamic_cast<CPrintFormatDlg*>(d);
            ASSERT_NE(dialog, nullptr);
            wxRadioButton* choice = sketches ? dialog->Sketches() : dialog->Listing();
            choice->SetValue(true);
            wxCommandEvent chosen(wxEVT_RADIOBUTTON, choice->GetId());
            chosen.SetEventObject(choice);
            choice->ProcessWindowEvent(chosen);
            dialog->Field(CPrintFormatDlg::IDC_COLUMNS)->SetValue("2");
            dialog->Field(CPrintFormatDlg::IDC_ROWS)->SetValue("4");
            EXPECT_EQ(dialog->Field(CPrintFormatDlg::IDC_FROM)->GetValue(), "1");
            EXPECT_EQ(dialog->Field(CPrintFormatDlg::IDC_TO)->GetValue(), "5") << "the ranked records";
            g_timeout_add(100, &PrintDialogUser::Tick, &user);
            PressId(d, wxID_OK);
        };
    };
    script.Then(format(listingUser, false));
    script.Then([](wxDialog*) {});
    script.Then(format(sketchesUser, true));
    script.Then([](wxDialog*) {});
    model.OnQueryButton();
    EXPECT_TRUE(browsed);
    EXPECT_EQ(script.Opened(), 6) << "the browser, the ranking, then twice the format and the print dialog";
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
    ASSERT_EQ(ranked.size(), 5u);
    for (PrintDialogUser* user : {&listingUser, &sketchesUser}) {
        EXPECT_EQ(user->failure, "") << user->file;
        EXPECT_TRUE(user->pressedPrint) << user->file;
        ASSERT_TRUE(fs::exists(user->file));
        EXPECT_EQ(PdfPages(user->file), 1) << user->file;
    }
    if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are not installed";
    PrintFooter footer;
    footer.queryFile = GetPendrixApp().m_AppFolder + model.GetDumpFilePath();
    footer.database = model.GetDBFolderPath();

    {
        SCOPED_TRACE("the listing");
        KeepPageRender(listingUser.file, "print-listing-page.png");
        const std::vector<PdfWord> words = PdfWords(listingUser.file);
        ExpectNoWordOverAnother(words);
        const ListLayout layout = ComputeListLayout(30, 5, 300.0);
        ExpectFooterInBox(words, layout.listFrame, footer, "1/1");
        const PageBox frame = OnPage(layout.listFrame);
        ExpectWordIn(words, "Result", frame, "the footer box");
        ExpectWordIn(words, "roads", frame, "the footer box");

        // The title and the weights down the left margin, each weight's
        // value on its line in the value column.
        const double left = PagePoints(MmToPixels(0.8, 300.0));
        const PdfWord* title = FindWord(words, "Listing");
        ASSERT_NE(title, nullptr);
        EXPECT_NEAR(title->x0, left, 1.0);
        std::vector<const PdfWord*> values;
        for (const char* label : {"Completeness:", "Geometry:", "Semantic:", "Topology:", "Metric:", "Directions:"}) {
            const PdfWord* l = FindWord(words, label);
            ASSERT_NE(l, nullptr) << label;
            EXPECT_NEAR(l->x0, left, 1.0) << *l;
            EXPECT_GT(l->y0, title->y1) << *l;
            const PdfWord* value = nullptr;
            for (const PdfWord& w : words)
                if (&w != l && std::abs(w.y0 - l->y0) < 0.5 && w.x0 > l->x1) value = &w;
            ASSERT_NE(value, nullptr) << "the value of " << label;
            EXPECT_EQ(value->text.back(), '%') << *value;
            if (!values.empty()) {
                EXPECT_NEAR(value->x0, values.front()->x0, 0.5) << *value;
                EXPECT_GT(l->y0, (values.back()->y0 + values.back()->y1) / 2) << "one line each";
            }
            values.push_back(value);
        }

        // The table: the headings on one line, each row's words in their
        // columns, one row below the other, above the footer box.
        const char* const headings[] = {"Rank",     "Record",   "Similarity", "Completeness", "Geometry",
                                        "Semantic", "Topology", "Metric",     "Directions"};
        std::vector<const PdfWord*> heads;
        for (const char* h : headings) {
            heads.push_back(FindWord(words, h));
            ASSERT_NE(heads.back(), nullptr) << h;
            EXPECT_NEAR(heads.back()->y0, heads.front()->y0, 0.5) << *heads.back();
            EXPECT_GT(heads.back()->y0, values.back()->y1) << "below the header";
        }
        std::vector<PageBox> columns;
        for (size_t k = 0; k < heads.size(); ++k) {
            const double right = k + 1 < heads.size() ? heads[k + 1]->x0 : frame.x1;
            columns.push_back({heads[k]->x0 - 0.5, heads.front()->y1, right, frame.y0});
            EXPECT_LT(heads[k]->x0, right) << *heads[k];
        }
        double above = heads.front()->y1;
        for (size_t r = 0; r < ranked.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r + 1));
            const CDBRecord& record = ranked[r];
            const std::string cells[] = {std::to_string(r + 1),
                                         record.m_FileName,
                                         DoubleToString(record.m_TotalSim, 2),
                                         DoubleToString(record.m_Completeness, 2),
                                         DoubleToString(record.m_GeometrySim, 2),
                                         DoubleToString(record.m_SemanticSim, 2),
                                         DoubleToString(record.m_TopoSim, 2),
                                         DoubleToString(record.m_MetrSim, 2),
                                         DoubleToString(record.m_DireSim, 2)};
            // The row is the line of its file name.
            const PdfWord* name = FindWord(words, record.m_FileName);
            ASSERT_NE(name, nullptr) << record.m_FileName;
            EXPECT_GT(name->y0, above) << "below the row before";
            above = (name->y0 + name->y1) / 2;
            for (size_t k = 0; k < columns.size(); ++k) {
                PageBox cell = columns[k];
                cell.y0 = name->y0 - 0.5;
                cell.y1 = name->y1 + 0.5;
                ExpectWordIn(words, cells[k], cell, std::string("the column ") + headings[k]);
            }
        }
    }
    {
        SCOPED_TRACE("the sketches");
        KeepPageRender(sketchesUser.file, "print-result-sketches-page.png");
        const std::vector<PdfWord> words = PdfWords(sketchesUser.file);
        ExpectNoWordOverAnother(words);
        const PageGrid grid = ComputePageGrid(2, 4, 300.0);
        ExpectFooterInBox(words, grid.listFrame, footer, "1/1");
        ExpectWordIn(words, "roads", OnPage(grid.listFrame), "the footer box");
        ExpectWordIn(words, "Sketched", CellBox(grid, 0), "the query's cell");
        ExpectWordIn(words, "Query", CellBox(grid, 0), "the query's cell");
        for (size_t r = 0; r < ranked.size(); ++r) {
            const std::string cell = "cell " + std::to_string(r + 1);
            ExpectWordIn(words, ranked[r].m_FileName, CellBox(grid, r + 1), cell);
            ExpectWordIn(words, std::to_string(r + 1), CellBox(grid, r + 1), cell);
            ExpectWordIn(words, DoubleToString(ranked[r].m_TotalSim * 100.0, 2) + "%", CellBox(grid, r + 1), cell);
        }
    }
}

} // namespace
