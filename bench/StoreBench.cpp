// Storing a sketch of 10 processed objects into a database folder: into an
// empty folder and into one that already holds 10,000 records. Finding the
// first free number takes one listing of the folder, so the second should
// cost no more than the first plus that listing, which the third case
// measures on the same folder of 10,000 records in the same run. Each stored
// record is removed again outside the timing, so every store finds the same
// folder.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <filesystem>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "database/RecordFiles.h"
#include "document/NullDocumentViews.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "support/QuietMessages.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"

namespace fs = std::filesystem;

namespace {

struct Views : NullDocumentViews {
    bool HasActiveView() const override { return true; }
};

void StoreInto(benchmark::State& state, int existing) {
    QuietMessages quiet;
    CPendrixApp& app = GetPendrixApp();
    app.Settings().m_SaveOnExit = 0;
    app.m_IniPath = "/nonexistent/pendrix.ini";
    app.Settings().AutoDetectText = 0;
    const fs::path root = fs::temp_directory_path() / ("pendrix-store-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "database");
    {
        CPendrixDoc doc;
        Views views;
        doc.AttachViews(&views);
        doc.m_Query.m_BaseFolder = root.string() + "/";
        doc.m_Query.m_DBFolder = "database/";
        doc.m_ConfirmStore = 0;
        StrokeSynth synth(7);
        DrawSketch(doc, synth, 10);
        // Processed once, so that each store writes only.
        doc.StoreSketchInDB(0);
        const fs::path first = root / "database" / "db00000.dmp";
        const std::string record = first.string();
        for (int k = 1; k < existing; ++k)
            fs::copy_file(first, root / "database" / RecordFiles::RecordFileName("db", k, ".dmp"));
        if (existing == 0) fs::remove(first);
        const fs::path next = root / "database" / RecordFiles::RecordFileName("db", existing, ".dmp");
        for (auto _ : state) {
            doc.StoreSketchInDB(0);
            state.PauseTiming();
            if (!fs::remove(next)) state.SkipWithError("the record did not get the first free number");
            state.ResumeTiming();
        }
        doc.AttachViews(nullptr);
    }
    state.counters["records"] = existing;
    std::error_code ec;
    fs::remove_all(root, ec);
}

void BM_StoreIntoEmptyFolder(benchmark::State& state) {
    StoreInto(state, 0);
}
BENCHMARK(BM_StoreIntoEmptyFolder)->Unit(benchmark::kMillisecond);

void BM_StoreIntoFolderOf10000Records(benchmark::State& state) {
    StoreInto(state, 10000);
}
BENCHMARK(BM_StoreIntoFolderOf10000Records)->Unit(benchmark::kMillisecond);

// The anchor: one listing of a folder of 10,000 record files, every name
// read, as a store lists its folder.
void BM_ListFolderOf10000Records(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("pendrix-list-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string record(6000, 'x');
    for (int k = 0; k < 10000; ++k) {
        std::FILE* f = std::fopen((root / RecordFiles::RecordFileName("db", k, ".dmp")).c_str(), "wb");
        if (!f) {
            state.SkipWithError("cannot make the folder");
            return;
        }
        std::fwrite(record.data(), 1, record.size(), f);
        std::fclose(f);
    }
    size_t names = 0;
    for (auto _ : state) {
        DIR* dir = ::opendir(root.c_str());
        if (!dir) {
            state.SkipWithError("cannot list the folder");
            break;
        }
        while (const dirent* e = ::readdir(dir))
            names += e->d_name[0] == 'd';
        ::closedir(dir);
    }
    benchmark::DoNotOptimize(names);
    state.counters["records"] = 10000;
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_ListFolderOf10000Records)->Unit(benchmark::kMillisecond);

} // namespace
