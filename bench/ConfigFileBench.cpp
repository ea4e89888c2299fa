/*
 * Times the program's settings in four cases: written to and read from a real file through
 * CPendrixApp, and composed and parsed as text in memory through ConfigFile. Each case builds its
 * own TempApp ahead of the timed loop, so making and removing the folder stays out of the figures.
 * In the two file cases a captured message turns the run into an error.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "document/ConfigFile.h"
#include "document/PendrixApp.h"
#include "settings/QuerySettings.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace fs = std::filesystem;

namespace {

// An application whose folder is a fresh temporary folder, removed at the end.
struct TempApp {
    TempApp() {
        dir = fs::temp_directory_path() / ("pendrix-config-bench-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "database");
        // The slash must end the folder, as file names are appended to it directly.
        app.m_AppFolder = dir.string() + "/";
        app.m_IniPath = app.m_AppFolder + "pendrix.ini";
        doc.SetDefaults(app.m_AppFolder);
    }
    ~TempApp() {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    CPendrixApp app;
    CQuerySettings doc;
    ScopedMessageCapture messages;
};

} // namespace

static void BM_WriteIniFile(benchmark::State& state) {
    TempApp t;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.app.WriteIniFile(&t.doc));
    if (!t.messages.Texts().empty()) state.SkipWithError("unexpected message");
}
BENCHMARK(BM_WriteIniFile);

// Reading includes the folder checks that follow every complete read.
static void BM_ReadIniFile(benchmark::State& state) {
    TempApp t;
    // Written once, untimed; after a failure here the loop below runs no pass.
    if (!t.app.WriteIniFile(&t.doc)) state.SkipWithError("could not write the file");
    for (auto _ : state)
        benchmark::DoNotOptimize(t.app.ReadIniFile(&t.doc));
    if (!t.messages.Texts().empty()) state.SkipWithError("unexpected message");
}
BENCHMARK(BM_ReadIniFile);

// The text alone, without the file system.
static void BM_ComposeIniText(benchmark::State& state) {
    TempApp t;
    std::string text;
    for (auto _ : state) {
        ConfigFile::Compose(t.app, t.doc, text);
        benchmark::DoNotOptimize(text.data());
    }
    // The last text's size stands for every pass: 2,000 bytes over 500 passes count as 1,000,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ComposeIniText);

static void BM_ParseIniText(benchmark::State& state) {
    TempApp t;
    std::string text;
    ConfigFile::Compose(t.app, t.doc, text);
    for (auto _ : state) {
        // A stream already read stands at its end, so each pass needs a new one, and copying the
        // text into it is timed too.
        std::istringstream in(text);
        benchmark::DoNotOptimize(ConfigFile::Parse(in, t.app, t.doc));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseIniText);
