// Print Database through the toolkit's own print dialog, the one the program
// shows: GTK's, driven through its widgets as a user drives it. The printer
// "Print to File" is chosen in its list of printers, the file is named, Print
// is pressed; the grid of thumbnails is then in that PDF file.
#include <cstdlib>
#include <filesystem>
#include <memory>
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
#include "database/QuerySession.h"
#include "dialogs/PrintFormatDlg.h"
#include "document/PendrixDoc.h"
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

GtkWidget* ShownPrintDialog() {
    GtkWidget* dialog = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* w = all; w; w = w->next)
        if (GTK_IS_PRINT_UNIX_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
            dialog = GTK_WIDGET(w->data);
    g_list_free(all);
    return dialog;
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

    static gboolean Tick(gpointer data) { return static_cast<PrintDialogUser*>(data)->Act() ? TRUE : FALSE; }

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
            gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
            gtk_print_unix_dialog_set_settings(print, settings);
            g_free(uri);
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
}

} // namespace
