// The printouts on the toolkit's print framework: the sketch page, the
// database grid and the result listing printed to PostScript files through
// the PostScript print factory, turned into pictures by Ghostscript, and
// the print preview on the screen.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>

#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "dialogs/PrintFormatDlg.h"
#include "document/BackgroundImage.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "gui/DialogScript.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"
#include "presentation/PrintLayout.h"
#include "presentation/ViewCommands.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"
#include "views/PendrixView.h"
#include "views/Printout.h"
#include "views/ViewCommandWindow.h"

namespace fs = std::filesystem;

namespace {

// Asks the shell to run gs and goes by its exit status alone, with the output thrown away. The
// tests call this after their checks on the PostScript text, so a machine without Ghostscript
// still runs those and skips only the picture part.
bool HaveGhostscript() {
    return std::system("gs --version >/dev/null 2>&1") == 0;
}

// The first page of the PostScript file as a picture at dpi.
wxImage Rasterise(const std::string& ps, const std::string& png, int dpi) {
    // FIXEDMEDIA together with the letter paper size fixes the picture's size whatever the file
    // asks for: at 60 dpi it is 510 x 660 pixels. The pixel arithmetic in the tests relies on
    // that.
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dFirstPage=1 -dLastPage=1 -sDEVICE=png16m "
                                "-sPAPERSIZE=letter -dFIXEDMEDIA -r" +
                                std::to_string(dpi) + " -sOutputFile='" + png + "' '" + ps +
                                "' >/dev/null 2>&1";
    // A failed conversion comes back as an invalid image, so callers must check IsOk() before they
    // read pixels.
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage image;
    // Silences the toolkit's log while it is in scope. A picture that cannot be loaded then shows
    // up only through IsOk() and not as a log message.
    wxLogNull quiet;
    image.LoadFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG);
    return image;
}

// Keeps a copy for people to look at. Errors go into ec and are dropped, so a screenshot folder
// that cannot be written never fails a test, and a picture from an earlier run is replaced.
void KeepPicture(const std::string& png, const std::string& name) {
    const fs::path dir = PENDRIX_SCREENSHOTS;
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::copy_file(png, dir / name, fs::copy_options::overwrite_existing, ec);
}

// Nearly white still counts as paper: (250, 250, 250) is blank, while (255, 255, 200) is ink
// because one channel below 245 is enough.
bool Inked(const wxImage& image, int x, int y) {
    return image.GetRed(x, y) < 245 || image.GetGreen(x, y) < 245 || image.GetBlue(x, y) < 245;
}

// Inked pixels inside the rectangle (pixels of the picture).
int InkIn(const wxImage& image, const wxRect& r) {
    int n = 0;
    // Clipping keeps the pixel reads inside the image. A rectangle wholly off the page becomes
    // empty and yields 0.
    const wxRect clipped = r.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = clipped.y; y < clipped.GetBottom(); ++y)
        for (int x = clipped.x; x < clipped.GetRight(); ++x)
            n += Inked(image, x, y) ? 1 : 0;
    return n;
}

int PageCount(const std::string& ps) {
    const std::string text = ReadWholeFile(ps);
    int pages = 0;
    // The colon is part of the search text, so the "%%Pages:" total in the header is not counted
    // as a page.
    for (size_t at = text.find("%%Page:"); at != std::string::npos; at = text.find("%%Page:", at + 1))
        ++pages;
    return pages;
}

class PrintoutTest : public testing::Test {
protected:
    // The factory is global to the toolkit and takes over the object passed to it, so it is set
    // once for the suite and must not be deleted here.
    static void SetUpTestSuite() {
        // The generic PostScript printing: printing without a dialog then
        // needs no printing system.
        wxPrintFactory::SetPrintFactory(new wxNativePrintFactory);
    }
    // Printing reads shared print data and shared settings, so both are saved before they are
    // changed. File mode sends the output to the file name in the print data. Attachments start
    // hidden, and only the background test turns them on.
    void SetUp() override {
        doc = OpenSketchDocument();
        ASSERT_NE(doc, nullptr);
        folder = MakeTestFolder("print");
        saved = PendrixPrintData();
        PendrixPrintData().SetPrintMode(wxPRINT_MODE_FILE);
        savedShowAttachments = GetSettings().SK_ShowAttachmentChk;
        GetSettings().SK_ShowAttachmentChk = 0;
    }
    // Runs even when SetUp stopped at a missing document, hence the check of doc. Records and
    // sketch are emptied because the tests put them into the document's own model.
    void TearDown() override {
        PendrixPrintData() = saved;
        GetSettings().SK_ShowAttachmentChk = savedShowAttachments;
        if (doc) {
            CPendrixDoc& model = doc->GetModel();
            model.Session().ClearDBRecords();
            model.ClearSketch();
        }
    }
    // Sets the target in the shared print data, where it stays until the next call, so call this
    // before each printout that needs a file of its own. The name is appended without a separator,
    // so folder has to end in one.
    std::string PrintTo(const std::string& name) {
        const std::string path = folder + name;
        PendrixPrintData().SetFilename(wxString::FromUTF8(path));
        return path;
    }
    // Twelve sketches of two to five objects stored in the database folder.
    void StoreDatabase(int count) { StoreDrawnSketches(doc->GetModel(), folder, count, 40, 4); }

    // Not owned by the fixture, which only borrows the document and never deletes it.
    CPendrixWxDoc* doc = nullptr;
    std::string folder;
    wxPrintData saved;
    int savedShowAttachments = 0;
    // Collects the program's messages for the length of a test, so that tests can compare them or
    // treat any message as a failure.
    ScopedMessageCapture messages;
};

// Checks the PostScript text first, then the picture: the ink above the footer has to lie where
// LayoutSketchPage, called with the same extent, says the sketch goes.
TEST_F(PrintoutTest, TheDrawnSketchFillsItsPageAboveTheFooter) {
    CPendrixDoc& model = doc->GetModel();
    StrokeSynth synth(5);
    DrawSketch(model, synth, 6);
    ASSERT_GT(model.Sketch().GetObjectCount(), 0);
    const std::string ps = PrintTo("sketch.ps");
    doc->GetSketchViews().PrintSketchPage(SketchPrintMode::Direct);
    ASSERT_TRUE(fs::exists(ps));
    EXPECT_EQ(PageCount(ps), 1);
    const std::string text = ReadWholeFile(ps);
    EXPECT_NE(text.find("File: " + GetPendrixApp().m_AppFolder + model.GetDumpFilePath()), std::string::npos)
        << "the footer line";
    // A successful printout is silent. Each message is reported with its text, and the test goes
    // on.
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;

    if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const int dpi = 60;
    const wxImage page = Rasterise(ps, folder + "sketch.png", dpi);
    ASSERT_TRUE(page.IsOk());
    KeepPicture(folder + "sketch.png", "print-sketch.png");
    // The sketch's extent on the page as the layout places it, in the
    // picture's pixels (a Letter page of 2159 x 2794 tenths of a millimetre).
    const SketchPrintLayout l = LayoutSketchPage(CRect(0, 0, 2159, -2794), model.Sketch().Extent(), 30);
    // Tenths of a millimetre to pixels, with 254 of them to the inch. At 60 dpi the page width
    // 2159 becomes 510 pixels and the height 2794 becomes 660.
    const double px = dpi / 254.0;
    // Layout y runs from 0 at the top of the page to -2794 at the bottom, while picture rows grow
    // downwards, hence the minus sign on y.
    const auto at = [&](int x, int y) {
        return wxPoint(static_cast<int>((l.origin.x + x * l.scale) * px),
                       static_cast<int>(-(l.origin.y + y * l.scale) * px));
    };
    // The extent's bottom is its larger y. Of -1000 and -1500, for example, -1000 is nearer the
    // top of the page, so bottom gives the upper corner in the picture and top the lower one.
    const wxPoint topLeft = at(model.Sketch().Extent().left, model.Sketch().Extent().bottom);
    const wxPoint bottomRight = at(model.Sketch().Extent().right, model.Sketch().Extent().top);
    wxRect box(topLeft, bottomRight);
    // Six pixels on each side allow for the width of the strokes and for coordinates cut down to
    // whole pixels.
    box.Inflate(6);
    const int inside = InkIn(page, box);
    // The lowest 20 mm are taken as the footer: 660 - 47.2 gives row 612 at 60 dpi. Ink below that
    // row is left out of the comparison and checked separately.
    const int footerTop = static_cast<int>(page.GetHeight() - 20 / 25.4 * dpi);
    const int all = InkIn(page, wxRect(0, 0, page.GetWidth(), footerTop));
    EXPECT_GT(inside, 200) << "the sketch is printed";
    // Integer arithmetic: with 1000 inked pixels above the footer, at least 981 must lie in the
    // box. This catches a sketch that is shifted or printed at the wrong scale, which the count of
    // 200 alone could miss.
    EXPECT_GT(inside, all * 98 / 100) << "and only where the layout puts it";
    EXPECT_GT(InkIn(page, wxRect(0, footerTop, page.GetWidth(), page.GetHeight() - footerTop)), 50)
        << "the footer box and its text";
}

// Prints the same document twice with only the attachment setting changed, so a difference in blue
// pixels can come only from that setting.
TEST_F(PrintoutTest, TheBackgroundPictureIsPrintedBehindTheSketchWhenAttachmentsAreShown) {
    const std::string png = folder + "photo.png";
    wxImage picture(300, 200);
    // One flat colour makes the picture easy to find again on the printed page by counting pixels
    // near it.
    picture.SetRGB(wxRect(0, 0, 300, 200), 0x33, 0x66, 0xCC);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG));
    CPendrixDoc& model = doc->GetModel();
    model.m_Attachments = {png};
    ASSERT_EQ(model.LoadImage(png), 1);
    // A stroke across the picture, so that the page shows both.
    const ImagePlacement& p = model.m_ImagePlacement;
    // The line runs corner to corner over the placement LoadImage filled in, so the picture must
    // be loaded before this point.
    StrokeSynth synth(4);
    ASSERT_TRUE(
        model
            .Editor().PenUp(synth.Line({p[PlaceOriginX], p[PlaceOriginY]},
                                     {p[PlaceOriginX] + p[PlaceWidthLP], p[PlaceOriginY] + p[PlaceHeightLP]}))
            .accepted);
    doc->GetSketchViews().SetBackgroundFlag(true);
    // Allows each channel to be off by up to 11, so small colour shifts from printing and
    // rasterising still count. Blue, for example, may lie between 193 and 215.
    const auto bluePixels = [](const wxImage& image) {
        int n = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                n += std::abs(image.GetRed(x, y) - 0x33) < 12 && std::abs(image.GetGreen(x, y) - 0x66) < 12 &&
                             std::abs(image.GetBlue(x, y) - 0xCC) < 12
                         ? 1
                         : 0;
        return n;
    };
    for (int shown : {1, 0}) {
        SCOPED_TRACE(shown ? "attachments shown" : "attachments hidden");
        GetSettings().SK_ShowAttachmentChk = shown;
        const std::string ps = PrintTo(shown ? "image.ps" : "no-image.ps");
        doc->GetSketchViews().PrintSketchPage(SketchPrintMode::Direct);
        ASSERT_TRUE(fs::exists(ps));
        // Checked in both passes: the footer names the background even when the setting keeps the
        // picture itself off the page.
        EXPECT_NE(ReadWholeFile(ps).find("Background: " + png), std::string::npos) << "named in the footer";
        if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
        const wxImage page = Rasterise(ps, folder + "image.png", 60);
        ASSERT_TRUE(page.IsOk());
        if (shown) {
            KeepPicture(folder + "image.png", "print-background.png");
            EXPECT_GT(bluePixels(page), 1000);
        } else {
            // Exactly none, which also shows that neither the stroke nor the footer uses a colour
            // that bluePixels would accept.
            EXPECT_EQ(bluePixels(page), 0);
        }
    }
    // TearDown clears records, sketch and settings only, so the picture, the attachment list and
    // the background flag are taken back here.
    model.FreeImage();
    model.m_Attachments.clear();
    doc->GetSketchViews().SetBackgroundFlag(false);
}

TEST_F(PrintoutTest, ADatabaseOfTwelveRecordsPrintsTwelveThumbnails) {
    StoreDatabase(12);
    CPendrixDoc& model = doc->GetModel();
    const std::string ps = PrintTo("database.ps");
    // Without a list of names the printout takes the sketches in the database folder. Three
    // columns by four rows hold all twelve on one page.
    ASSERT_TRUE(PrintSketchList(model, nullptr, 3, 4, 2, "", 1, 12));
    ASSERT_TRUE(fs::exists(ps));
    EXPECT_EQ(PageCount(ps), 1);
    const std::string text = ReadWholeFile(ps);
    EXPECT_NE(text.find("Page: 1/1"), std::string::npos);
    // Numbering starts at 0, so this is the twelfth and last sketch.
    EXPECT_NE(text.find("db00011.dmp"), std::string::npos);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;

    // 12 names on a 2 x 4 grid are two pages.
    const std::string two = PrintTo("database-2x4.ps");
    // The range is given backwards here and still covers all twelve names: eight on the first page
    // and four on the second.
    ASSERT_TRUE(PrintSketchList(model, nullptr, 2, 4, 2, "", 12, 1));
    EXPECT_EQ(PageCount(two), 2);

    if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const int dpi = 60;
    const wxImage page = Rasterise(ps, folder + "database.png", dpi);
    ASSERT_TRUE(page.IsOk());
    KeepPicture(folder + "database.png", "print-database.png");
    // The layout in printer pixels at 300 dpi; each cell's sketch area is
    // inset by the caption bands and a little more for the frame.
    const PageGrid grid = ComputePageGrid(3, 4, 300.0);
    // From 300 dpi printer pixels to the 60 dpi picture the factor is 0.2, so the insets of 30 and
    // 60 below become 6 and 12 pixels.
    const double k = dpi / 300.0;
    int thumbnails = 0;
    for (const CPoint& c : grid.corners) {
        const wxRect area(static_cast<int>((c.x + 30) * k), static_cast<int>((c.y + 60) * k),
                          static_cast<int>((grid.cellWidth - 60) * k),
                          static_cast<int>((grid.cellHeight - 120) * k));
        // A cell counts once it has more than 20 inked pixels. The insets keep its frame and
        // captions out of the count, so a cell with a caption but no sketch is not taken for a
        // thumbnail.
        thumbnails += InkIn(page, area) > 20 ? 1 : 0;
    }
    EXPECT_EQ(thumbnails, 12);
}

// Prints one ranked list in both forms, as text and as thumbnails. The names decide what is
// printed and in which order, and the session's records supply the values.
TEST_F(PrintoutTest, TheResultListingAndTheResultGrid) {
    StoreDatabase(6);
    CPendrixDoc& model = doc->GetModel();
    StrokeSynth synth(9);
    DrawSketch(model, synth, 4);
    // A ranked result list with similarities of its own.
    std::vector<std::string> names;
    for (int k = 0; k < 6; ++k) {
        CDBRecord r;
        r.m_FileName = "db0000" + std::to_string(k) + ".dmp";
        // Falls from 0.9 to 0.4 over the six records. The first value is looked for below as
        // "0.90" in the listing and as "90.00%" in the grid.
        r.m_TotalSim = 0.9 - 0.1 * k;
        r.m_Completeness = 0.8;
        r.m_GeometrySim = 0.75 - 0.05 * k;
        model.Session().Records().push_back(r);
        names.push_back(r.m_FileName);
    }
    // Goes in third place, so a name without a record has valid ones on both sides and the list
    // grows to seven.
    names.insert(names.begin() + 2, "missing.dmp");

    const std::string listing = PrintTo("listing.ps");
    // Columns of -1 choose the text listing instead of a grid. The range counts names, the one
    // without a record included, hence 7.
    ASSERT_TRUE(PrintSketchList(model, &names, -1, 0, 2, "roads", 7, 1));
    ASSERT_TRUE(fs::exists(listing));
    const std::string text = ReadWholeFile(listing);

    // db00005.dmp belongs to the last record, so finding it shows that the listing went on past
    // the missing name to the end.
    for (const char* expected : {"Listing of Query Results", "Sketch Statistics:", "Weights:", "Rank",
                                 "Record Description / Filename / Sketch Annotation", "db00005.dmp", "0.90",
                                 "Result Annotation: ", "roads", "Page: 1/1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_EQ(text.find("missing.dmp"), std::string::npos) << "a name without a record is not listed";

    const std::string grid = PrintTo("results.ps");
    ASSERT_TRUE(PrintSketchList(model, &names, 2, 4, 2, "roads", 1, 7));
    const std::string gridText = ReadWholeFile(grid);
    EXPECT_NE(gridText.find("Sketched Query"), std::string::npos);
    EXPECT_NE(gridText.find("90.00%"), std::string::npos) << "the similarity of the first record";
    EXPECT_EQ(PageCount(grid), 1) << "the query sketch and seven names fill one 2 x 4 page";

    if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const wxImage listingPage = Rasterise(listing, folder + "listing.png", 60);
    ASSERT_TRUE(listingPage.IsOk());
    // Only the upper half is examined, where the heading and the first rows stand, so ink in the
    // footer cannot satisfy the check.
    EXPECT_GT(InkIn(listingPage, wxRect(0, 0, listingPage.GetWidth(), listingPage.GetHeight() / 2)), 500);
    KeepPicture(folder + "listing.png", "print-listing.png");
    const wxImage gridPage = Rasterise(grid, folder + "results.png", 60);
    ASSERT_TRUE(gridPage.IsOk());
    KeepPicture(folder + "results.png", "print-results.png");
}

TEST_F(PrintoutTest, DirectPrintoutsRefuseAnotherPaperThanLetterPortrait) {
    StoreDatabase(2);
    CPendrixDoc& model = doc->GetModel();
    const std::string ps = PrintTo("a4.ps");
    PendrixPrintData().SetPaperId(wxPAPER_A4);
    EXPECT_FALSE(PrintSketchList(model, nullptr, 3, 4, 2, "", 1, 2));
    // Letter is put back before the page is turned, so the second refusal can come only from the
    // orientation.
    PendrixPrintData().SetPaperId(wxPAPER_LETTER);
    PendrixPrintData().SetOrientation(wxLANDSCAPE);
    EXPECT_FALSE(PrintSketchList(model, nullptr, 3, 4, 2, "", 1, 2));
    EXPECT_FALSE(fs::exists(ps));
    const std::string refused =
        "Currently only Letter, 8 1/2- by 11-inches, Portrait is supported\nPlease select "
        "this setting in your printer settings for this function.";
    // One message for each refused call, and both the same.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{refused, refused}));

    // Afterwards the sketch page prints as before.
    PendrixPrintData().SetOrientation(wxPORTRAIT);
    StrokeSynth synth(2);
    DrawSketch(model, synth, 2);
    // The target is still the a4.ps set above. The refusals left no such file, so its existence
    // now proves that this call printed.
    doc->GetSketchViews().PrintSketchPage(SketchPrintMode::Direct);
    EXPECT_TRUE(fs::exists(ps));

    // An empty database folder.
    messages.Clear();
    model.m_Query.m_DBFolder = "nothing/";
    // The folder has to exist, so that the message is about missing files and not about a missing
    // folder.
    fs::create_directories(folder + "nothing");
    EXPECT_FALSE(PrintSketchList(model, nullptr, 3, 4, 2, "", 1, 2));
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"No files in the database directory (" + folder + "nothing/)"}));
}

TEST_F(PrintoutTest, ThePreviewShowsThePage) {
    CPendrixDoc& model = doc->GetModel();
    StrokeSynth synth(11);
    DrawSketch(model, synth, 5);
    // Printing shows the sketch at its own scale, centred, first.
    auto* view = dynamic_cast<CPendrixView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    CViewCommands* commands = GetViewCommands(view);
    ASSERT_NE(commands, nullptr);
    // Any zoom other than 1.0 would do: it makes the reset done by printing visible in the check
    // below.
    commands->SetZoomFactor(2.0);
    PumpEvents();
    doc->GetSketchViews().PrintSketchPage(SketchPrintMode::Preview);
    PumpEvents();
    EXPECT_DOUBLE_EQ(commands->m_Zoom, 1.0);
    // PrintSketchPage does not hand back the preview frame, so it is looked up among the open
    // top-level windows.
    wxPreviewFrame* frame = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* f = dynamic_cast<wxPreviewFrame*>(w)) frame = f;
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    wxPrintPreviewBase* preview =
        frame->GetControlBar() ? frame->GetControlBar()->GetPrintPreview() : nullptr;
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->GetCanvas(), nullptr);
    EXPECT_EQ(preview->GetMaxPage(), 1);
    EXPECT_TRUE(SaveScreenshot("print-preview.png"));
    // The page on the preview canvas shows the sketch in the colour palette.
    const wxImage shown = CaptureWindow(preview->GetCanvas());
    // Counts bluish pixels. White paper fails on its red of 255 and black on its blue of 0, so
    // only coloured strokes such as (0, 0, 255) are counted.
    int coloured = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            coloured += shown.GetBlue(x, y) > 200 && shown.GetRed(x, y) < 200 ? 1 : 0;
    EXPECT_GT(coloured, 20);
    // A closed frame is destroyed only when events are processed, so the pump that follows removes
    // it before the next test looks at the open windows.
    frame->Close(true);
    PumpEvents();
}

TEST_F(PrintoutTest, PrintDatabasePrintsToTheFileThePrintDialogNames) {
    StoreDatabase(3);
    // Set only to be overruled: the file name chosen in the print dialog must win, and before.ps
    // must never appear.
    const std::string before = PrintTo("before.ps");
    const std::string named = folder + "named.ps";
    DialogScript script;
    // The steps answer the dialogs in the order they open. They are queued before PrintDatabase is
    // called, because that call returns only after its dialogs have closed.
    script.Then([](wxDialog* d) {
        auto* format = dynamic_cast<CPrintFormatDlg*>(d);
        ASSERT_NE(format, nullptr);
        format->Sketches()->SetValue(true);
        // SetValue changes the button without sending an event. The event is sent by hand so that
        // the dialog reacts as it does to a click.
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, CPrintFormatDlg::IDC_SKETCHES);
        chosen.SetEventObject(format->Sketches());
        format->Sketches()->ProcessWindowEvent(chosen);
        PressId(d, wxID_OK);
    });
    script.Then([&named](wxDialog* d) {
        auto* print = dynamic_cast<wxPrintDialogBase*>(d);
        ASSERT_NE(print, nullptr);
        // A reference into the dialog's own data, so the mode and the file name set here are what
        // the caller reads once the dialog ends with OK.
        wxPrintData& data = print->GetPrintDialogData().GetPrintData();
        data.SetPrintMode(wxPRINT_MODE_FILE);
        data.SetFilename(wxString::FromUTF8(named));
        d->EndModal(wxID_OK);
    });
    doc->GetSketchViews().PrintDatabase();
    EXPECT_EQ(script.Opened(), 2) << "the format, then the print dialog";
    ASSERT_TRUE(fs::exists(named));
    EXPECT_EQ(PageCount(named), 1);
    EXPECT_FALSE(fs::exists(before));
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

TEST_F(PrintoutTest, APrintoutThatCannotBeWrittenSaysWhy) {
    StoreDatabase(2);
    // The subfolder "missing" is never created, so the file cannot be opened for writing.
    const std::string path = folder + "missing/database.ps";
    PendrixPrintData().SetFilename(wxString::FromUTF8(path));
    EXPECT_FALSE(PrintSketchList(doc->GetModel(), nullptr, 3, 4, 2, "", 1, 2));
    // Stops the test if there is no message, since the next line reads the first one.
    ASSERT_EQ(messages.Texts().size(), 1u);
    const std::string& said = messages.Texts()[0];
    // rfind with position 0 tests only the start of the text, so the message has to begin with
    // these words.
    EXPECT_EQ(said.rfind("Printing failed", 0), 0u) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find("No such file or directory"), std::string::npos) << said;
}

TEST_F(PrintoutTest, ThePrintFormatDialogsChoicesLieInTheirBoxesApartAndExcludeEachOther) {
    CPrintFormatDlg dialog(wxGetApp().GetMainFrame());
    dialog.TransferDataToWindow();
    dialog.Show();
    // Lets the window be laid out and drawn. The positions compared below mean nothing before
    // that.
    PumpEvents();
    wxStaticBox* text = nullptr;
    wxStaticBox* graphics = nullptr;
    for (wxWindow* w : dialog.GetChildren())
        if (auto* box = dynamic_cast<wxStaticBox*>(w)) {
            if (box->GetLabel() == " Text Output") text = box;
            if (box->GetLabel() == " Graphical Output") graphics = box;
        }
    ASSERT_NE(text, nullptr);
    ASSERT_NE(graphics, nullptr);
    // Screen coordinates are used throughout, because controls in different boxes measure their
    // positions from different parents.
    EXPECT_FALSE(text->GetScreenRect().Intersects(graphics->GetScreenRect()));
    // The toolkit places a box's own children inside it, below its title.
    EXPECT_EQ(dialog.Listing()->GetParent(), text) << "the listing's choice in the Text Output box";
    EXPECT_EQ(dialog.Sketches()->GetParent(), graphics) << "the sketches' choice in the Graphical Output box";
    EXPECT_EQ(dialog.Field(CPrintFormatDlg::IDC_COLUMNS)->GetParent(), graphics);
    for (wxWindow* box : {static_cast<wxWindow*>(text), static_cast<wxWindow*>(graphics)}) {
        std::vector<wxWindow*> shown;
        for (wxWindow* w : box->GetChildren())
            if (w->IsShown()) shown.push_back(w);
        // With j starting at i + 1 each pair is compared once and no control with itself. Hidden
        // controls were left out above because they cannot cover anything on the screen.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->GetScreenRect().Intersects(shown[j]->GetScreenRect()))
                    << shown[i]->GetLabel() << " over " << shown[j]->GetLabel();
    }
    // One choice at a time.
    EXPECT_TRUE(dialog.Listing()->GetValue());
    EXPECT_FALSE(dialog.Sketches()->GetValue());
    dialog.Sketches()->SetValue(true);
    wxCommandEvent chosen(wxEVT_RADIOBUTTON, CPrintFormatDlg::IDC_SKETCHES);
    chosen.SetEventObject(dialog.Sketches());
    // The two choices sit in different boxes and so have different parents. Sending the event lets
    // the dialog itself turn the other one off, which is what the next checks test.
    dialog.Sketches()->ProcessWindowEvent(chosen);
    EXPECT_FALSE(dialog.Listing()->GetValue());
    EXPECT_TRUE(dialog.Sketches()->GetValue());
    EXPECT_TRUE(SaveScreenshot("print-format-layout.png"));
    dialog.Hide();
}

} // namespace
