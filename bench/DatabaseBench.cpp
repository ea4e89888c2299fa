// Reading a database folder of 1,000 and of 10,000 record files into the
// record list, beside two floors over the same files: a plain read (open,
// read every byte, close) and a tokenisation of their lines (every line read
// and cut into its blank-separated words). The record files are real ones:
// eight sketches of 6 to 13 objects drawn through the pen-up sequence and
// stored by the document, copied round-robin into each folder.
//
// Beside them the whole query of a sketch of 10 objects over the same
// folders (Search Database as the command runs it), and its work after the
// read: association, similarities and ranking of the records read.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "database/RecordFiles.h"
#include "database/Similarity.h"
#include "document/NullDocumentViews.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "support/SketchSynth.h"
#include "support/StrokeSynth.h"

namespace fs = std::filesystem;

namespace {

struct Views : NullDocumentViews {
    bool HasActiveView() const override { return true; }
};

struct Silent : IMessageHandler {
    MsgAnswer Show(const std::string&, MsgButtons) override { return MsgAnswer::OK; }
};

struct RecordFolder {
    std::string path; // with a trailing separator
    std::vector<std::string> names;
    uint64_t bytes = 0;
};

class Folders {
public:
    Folders() : m_Root(fs::temp_directory_path() / ("pendrix-db-bench-" + std::to_string(getpid()))) {
        SetMessageHandler(&m_Silent);
        CPendrixApp& app = GetPendrixApp();
        app.m_SaveOnExit = 0;
        app.m_IniPath = "/nonexistent/pendrix.ini";
        app.AutoDetectText = 0;
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "templates" / "database");
        for (int k = 0; k < 8; ++k) {
            CPendrixDoc doc;
            Views views;
            doc.AttachViews(&views);
            doc.m_Query.m_BaseFolder = (m_Root / "templates").string() + "/";
            doc.m_Query.m_DBFolder = "database/";
            StrokeSynth synth(40 + k);
            DrawSketch(doc, synth, 6 + k);
            doc.StoreSketchInDB(0);
            doc.AttachViews(nullptr);
        }
        m_Templates = Files::ListDumpFiles((m_Root / "templates" / "database").string());
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(m_Root, ec);
        SetMessageHandler(nullptr);
    }
    std::string Root() const { return m_Root.string() + "/"; }
    const RecordFolder& Get(int n) {
        auto it = m_Folders.find(n);
        if (it != m_Folders.end()) return it->second;
        RecordFolder f;
        const fs::path dir = m_Root / std::to_string(n);
        fs::create_directories(dir);
        for (int i = 0; i < n; ++i) {
            const std::string name = RecordFiles::RecordFileName("db", i, ".dmp");
            const fs::path from = m_Root / "templates" / "database" / m_Templates[i % m_Templates.size()];
            fs::copy_file(from, dir / name);
            f.bytes += fs::file_size(from);
        }
        f.path = dir.string() + "/";
        f.names = Files::ListDumpFiles(f.path);
        return m_Folders.emplace(n, std::move(f)).first->second;
    }

private:
    Silent m_Silent;
    fs::path m_Root;
    std::vector<std::string> m_Templates;
    std::map<int, RecordFolder> m_Folders;
};

Folders& TheFolders() {
    static Folders folders;
    return folders;
}

void Report(benchmark::State& state, const RecordFolder& f) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.names.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes));
}

} // namespace

// The database read as the query runs it: listing, headers, both tables of
// every record, the record list filled.
static void BM_ReadDatabase(benchmark::State& state) {
    const RecordFolder& f = TheFolders().Get(static_cast<int>(state.range(0)));
    CPendrixDoc doc;
    Views views;
    doc.AttachViews(&views);
    for (auto _ : state) {
        const int read = doc.ReadDB(f.path, nullptr, nullptr, nullptr);
        if (read != static_cast<int>(f.names.size())) state.SkipWithError("records left out");
        benchmark::DoNotOptimize(read);
    }
    doc.AttachViews(nullptr);
    Report(state, f);
}
BENCHMARK(BM_ReadDatabase)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Floor 1: the folder listed, every file opened, read to its end and closed.
static void BM_PlainReadOfTheFiles(benchmark::State& state) {
    const RecordFolder& f = TheFolders().Get(static_cast<int>(state.range(0)));
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        uint64_t bytes = 0;
        for (const std::string& name : Files::ListDumpFiles(f.path)) {
            std::FILE* file = std::fopen((f.path + name).c_str(), "r");
            if (!file) continue;
            size_t n;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
                bytes += n;
            std::fclose(file);
        }
        benchmark::DoNotOptimize(bytes);
    }
    Report(state, f);
}
BENCHMARK(BM_PlainReadOfTheFiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Floor 2: as the plain read, every line taken and cut into its words.
static void BM_TokeniseTheLines(benchmark::State& state) {
    const RecordFolder& f = TheFolders().Get(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        uint64_t words = 0;
        char* line = nullptr;
        size_t capacity = 0;
        for (const std::string& name : Files::ListDumpFiles(f.path)) {
            std::FILE* file = std::fopen((f.path + name).c_str(), "r");
            if (!file) continue;
            ssize_t n;
            while ((n = getline(&line, &capacity, file)) > 0) {
                bool inWord = false;
                for (ssize_t i = 0; i < n; ++i) {
                    const bool blank = std::isspace(static_cast<unsigned char>(line[i])) != 0;
                    if (!blank && !inWord) ++words;
                    inWord = !blank;
                }
            }
            std::fclose(file);
        }
        std::free(line);
        benchmark::DoNotOptimize(words);
    }
    Report(state, f);
}
BENCHMARK(BM_TokeniseTheLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

namespace {

// A status bar with a progress bar, as the query uses it.
struct QueryViews : NullDocumentViews {
    bool shown = false;
    bool HasActiveView() const override { return true; }
    bool CreateProgressBar(int, int) override { return shown = true; }
    void DestroyProgressBar() override { shown = false; }
    bool IsProgressBarShown() const override { return shown; }
};

// The sketch of 10 objects, processed and described once: its lights are
// green, so a query neither processes it again nor changes it.
struct QuerySketch {
    CPendrixDoc doc;
    QueryViews views;
    explicit QuerySketch(int records) {
        doc.AttachViews(&views);
        StrokeSynth synth(77);
        DrawSketch(doc, synth, 10);
        doc.OnUpdateAllObjects();
        doc.OnUpdateAllRelations();
        doc.m_ConfirmStore = 0;
        doc.m_Query.m_BaseFolder = TheFolders().Root();
        doc.m_Query.m_DBFolder = std::to_string(records) + "/";
    }
    ~QuerySketch() { doc.AttachViews(nullptr); }
};

} // namespace

static void BM_QueryDatabase(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RecordFolder& f = TheFolders().Get(n);
    QuerySketch q(n);
    for (auto _ : state) {
        q.doc.OnQueryButton();
        if (q.doc.GetDBRecordCount() != n) state.SkipWithError("records left out");
    }
    Report(state, f);
}
BENCHMARK(BM_QueryDatabase)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The query's work after the read: every record associated, scored and
// ranked, the records read once before.
static void BM_QueryAfterTheRead(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RecordFolder& f = TheFolders().Get(n);
    QuerySketch q(n);
    q.doc.OnQueryButton();
    const std::list<CDBRecord> read = [&] {
        q.doc.ReadDB(f.path, nullptr, nullptr, nullptr);
        return q.doc.m_DBRecords;
    }();
    // Processor time of each stage, per query.
    double association = 0.0, similarities = 0.0, ranking = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        q.doc.m_DBRecords = read;
        state.ResumeTiming();
        CQueryScope scope(q.doc);
        const double t0 = Clock::ProcessorMs();
        q.doc.AssociateDBObjects();
        const double t1 = Clock::ProcessorMs();
        q.doc.SelectAllDBRecords(1);
        q.doc.ComputeSimilarities(1);
        const double t2 = Clock::ProcessorMs();
        q.doc.SortDBRecords();
        const double t3 = Clock::ProcessorMs();
        association += t1 - t0;
        similarities += t2 - t1;
        ranking += t3 - t2;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["association_ms"] = association / runs;
    state.counters["similarities_ms"] = similarities / runs;
    state.counters["ranking_ms"] = ranking / runs;
    Report(state, f);
}
BENCHMARK(BM_QueryAfterTheRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
