// Starts the wx side of Pendrix the way the program does, runs the tests
// against it and shuts it down again.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/time.h>
#include <wx/window.h>

#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "document/NullDocumentViews.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "gui/GuiTestSupport.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"
#include "views/Printout.h"

namespace {
std::string g_Root;
}

const std::string& GuiTestRoot() {
    return g_Root;
}

std::string MakeTestFolder(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(g_Root) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

void PumpEvents() {
    for (int i = 0; i < 10; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

CPendrixWxDoc* OpenSketchDocument() {
    if (!wxGetApp().GetMainFrame() && !wxGetApp().CreateMainWindow()) return nullptr;
    if (wxGetApp().GetDocManager()->GetDocumentsVector().empty())
        wxGetApp().GetDocManager()->CreateDocument(wxString(), wxDOC_NEW);
    PumpEvents();
    return dynamic_cast<CPendrixWxDoc*>(wxGetApp().GetDocManager()->GetCurrentDocument());
}

namespace {
// Waits until the X server has drawn everything asked of it. The toolkit's
// display library is loaded with the toolkit, so it is looked up, not linked.
void SyncWithDisplay() {
    using DefaultDisplay = void* (*)();
    using Sync = void (*)(void*);
    auto getDisplay = reinterpret_cast<DefaultDisplay>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (getDisplay && sync)
        if (void* display = getDisplay()) sync(display);
}
} // namespace

bool SaveScreenshot(const std::string& name) {
    // A window mapped a moment ago may still be drawing its first frames.
    for (int i = 0; i < 5; ++i) {
        PumpEvents();
        SyncWithDisplay();
        wxMilliSleep(60);
    }
    PumpEvents();
    SyncWithDisplay();
    const std::filesystem::path dir = PENDRIX_SCREENSHOTS;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = (dir / name).string();
    std::filesystem::remove(path, ec);
    const std::string command = "import -window root '" + path + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(path);
}

wxImage CaptureWindow(wxWindow* window) {
    PumpEvents();
    // A repaint the toolkit keeps for its next frame is done now.
    window->Update();
    return CaptureWindowAsShown(window);
}

namespace {
struct PaintCounter : wxEvtHandler {
    int paints = 0;
    void OnPaint(wxPaintEvent& event) {
        ++paints;
        event.Skip();
    }
};
} // namespace

wxImage RepaintAndCaptureWindow(wxWindow* window) {
    PaintCounter counter;
    window->Bind(wxEVT_PAINT, &PaintCounter::OnPaint, &counter);
    window->Refresh(false);
    const wxLongLong until = wxGetLocalTimeMillis() + 2000;
    while (counter.paints == 0 && wxGetLocalTimeMillis() < until) {
        PumpEvents();
        if (counter.paints == 0) wxMilliSleep(2);
    }
    window->Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, &counter);
    PumpEvents();
    return CaptureWindowAsShown(window);
}

wxImage CaptureWindowAsShown(wxWindow* window) {
    SyncWithDisplay();
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxClientDC from(window);
        wxMemoryDC to(bitmap);
        to.Blit(0, 0, size.x, size.y, &from, 0, 0);
    }
    return bitmap.ConvertToImage();
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// What the program holds once it has started: the application's folders
// and settings, and the print settings of the session.
struct StartState {
    CPendrixApp app;
    wxPrintData print;
};
StartState* g_Start = nullptr;

void EmptyFolder(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

// Every test begins where the program begins: in its own empty folder, the
// settings at their defaults and no settings file, the clocks real, one new
// sketch window in a new main window. What an earlier test left (documents,
// windows, files, settings) is given up without a question.
void ReturnToStartState() {
    ScopedMessageCapture messages;
    CPendrixApp& app = GetPendrixApp();
    // The documents that close write no settings file.
    app.Settings().m_SaveOnExit = 0;
    if (wxDocManager* docs = wxGetApp().GetDocManager()) {
        for (wxDocument* doc : docs->GetDocumentsVector())
            doc->Modify(false);
        docs->CloseDocuments(true);
        wxFileHistory* history = docs->GetFileHistory();
        while (history && history->GetCount() > 0)
            docs->RemoveFileFromHistory(0);
    }
    if (CMainFrame* frame = wxGetApp().GetMainFrame()) frame->Destroy();
    PumpEvents();
    Clock::SetFixedUtc(std::nullopt);
    Clock::SetFixedProcessorMs(std::nullopt);
    if (chdir(g_Root.c_str()) != 0) std::perror("pendrix_gui_tests: chdir");
    EmptyFolder(g_Root);
    // The toolkit keeps its list of recent files in the home folder's data
    // folder, which a home folder has.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(g_Root) / ".local/share", ec);
    app = g_Start->app;
    PendrixPrintData() = g_Start->print;
    if (!wxGetApp().CreateMainWindow()) std::fprintf(stderr, "pendrix_gui_tests: no main window\n");
    PumpEvents();
    for (const std::string& text : messages.Texts())
        std::fprintf(stderr, "pendrix_gui_tests: a message while the program was started again: %s\n",
                     text.c_str());
}

class StartStateForEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ReturnToStartState(); }
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);

    char pattern[] = "/tmp/pendrix-gui-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("pendrix_gui_tests: mkdtemp");
        return 1;
    }
    g_Root = pattern;
    // The recent-file profile and the kept sketches go below HOME; keep
    // them out of the user's.
    setenv("HOME", g_Root.c_str(), 1);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        unsetenv(variable);
    if (chdir(g_Root.c_str()) != 0) {
        std::perror("pendrix_gui_tests: chdir");
        return 1;
    }

    GetPendrixApp();
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "pendrix_gui_tests: the toolkit could not start (no display?)\n");
        return 1;
    }
    int status = 1;
    if (wxTheApp->CallOnInit()) {
        StartState start{GetPendrixApp(), PendrixPrintData()};
        g_Start = &start;
        testing::UnitTest::GetInstance()->listeners().Append(new StartStateForEachTest);
        status = RUN_ALL_TESTS();
        g_Start = nullptr;
        wxTheApp->OnExit();
    } else {
        std::fprintf(stderr, "pendrix_gui_tests: the application did not start\n");
    }
    wxEntryCleanup();

    if (chdir("/") == 0) std::filesystem::remove_all(g_Root);
    return status;
}

namespace {

// Stores sketches without a window: the store confirmation says yes.
class StoreViews : public NullDocumentViews {
public:
    bool HasActiveView() const override { return true; }
    bool ConfirmStore(int&) override { return true; }
    bool CreateProgressBar(int, int) override { return true; }
};

} // namespace

void DrawAnalysedMixedSketch(CPendrixDoc& doc, int objects) {
    GetSettings().m_SaveOnExit = 0;
    Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0});
    {
        SketchPen sketch(doc, 17);
        sketch.synth.jitter = 1;
        DrawMixedSketch(sketch, objects, 5);
        sketch.Finish();
    }
    doc.OnUpdateAllObjects();
}

void StoreDrawnSketches(CPendrixDoc& model, const std::string& folder, int count, unsigned firstSeed, int sizes) {
    model.m_Query.m_BaseFolder = folder;
    model.m_Query.m_DBFolder = "database/";
    std::filesystem::create_directories(folder + "database");
    for (int k = 0; k < count; ++k) {
        CPendrixDoc d;
        StoreViews v;
        d.AttachViews(&v);
        d.m_Query = model.m_Query;
        StrokeSynth synth(firstSeed + static_cast<unsigned>(k));
        DrawSketch(d, synth, 2 + k % sizes);
        ASSERT_EQ(d.StoreSketchInDB(1), 0) << k;
        d.AttachViews(nullptr);
    }
}
