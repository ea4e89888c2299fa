// Saving and opening a sketch of 100 objects (regions, lines, roads,
// hatches, text) drawn through the pen-up sequence, and reading the two
// description tables alone, the part of a record file a query reads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "document/DumpFile.h"
#include "document/NullDocumentViews.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"
#include "relations/DescriptionTables.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"

namespace fs = std::filesystem;

namespace {

struct Views : NullDocumentViews {
    bool HasActiveView() const override { return true; }
};

// Answers OK at once, so a message shown during a run does not wait for a user.
struct Silent : IMessageHandler {
    MsgAnswer Show(const std::string&, MsgButtons) override { return MsgAnswer::OK; }
};

class DumpFileFixture : public benchmark::Fixture {
public:
    // Runs before the timed loop and leaves a drawn document, its saved file and that file's bytes
    // in memory for the benchmarks to share. The message handler goes in first, so it is already
    // in place while the document is made, drawn and saved.
    void SetUp(const benchmark::State&) override {
        SetMessageHandler(&silent);
        CPendrixApp& app = GetPendrixApp();
        app.Settings().m_SaveOnExit = 0;
        app.m_IniPath = "/nonexistent/pendrix.ini";
        app.Settings().AutoDetectText = 0;
        // The process id in the folder name keeps two benchmark processes running at once from
        // overwriting each other's file.
        folder = fs::temp_directory_path() / ("pendrix-dump-bench-" + std::to_string(getpid()));
        fs::create_directories(folder);
        path = (folder / "sketch100.dmp").string();
        doc = std::make_unique<CPendrixDoc>();
        doc->AttachViews(&views);
        StrokeSynth synth(13);
        DrawSketch(*doc, synth, 100);
        doc->m_SketchLevelObject.SetAnnotation("A sketch of 100 objects");
        // The first save analyses what is left and builds the relations;
        // the timed saves find everything up to date, as a save after a
        // query does.
        doc->SaveDumpFileAs(path);
        // The text serves twice: its length gives the throughput figures, and its bytes are the
        // input of the table-reading benchmark.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    void TearDown(const benchmark::State&) override {
        // The views are detached before the document is destroyed, and the handler is removed
        // last, once the document is gone. The error code overload keeps a failed folder removal
        // from throwing.
        doc->AttachViews(nullptr);
        doc.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
        SetMessageHandler(nullptr);
    }

    Silent silent;
    Views views;
    fs::path folder;
    std::string path;
    std::string text;
    std::unique_ptr<CPendrixDoc> doc;
};

BENCHMARK_F(DumpFileFixture, SaveSketchOf100Objects)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(doc->SaveDumpFileAs(path));
    // Uses the length of the file saved in SetUp: 20 iterations over a 50,000 byte file report
    // 1,000,000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_F(DumpFileFixture, OpenSketchOf100Objects)(benchmark::State& state) {
    int objects = 0;
    for (auto _ : state) {
        CPendrixDoc opened;
        Views v;
        // The local views are declared after the document and so are destroyed before it. They
        // must be detached at the end of the iteration, or the document would outlive the views it
        // points to.
        opened.AttachViews(&v);
        benchmark::DoNotOptimize(opened.OpenDumpFile(path));
        objects = opened.Sketch().GetObjectCount();
        opened.AttachViews(nullptr);
    }
    state.counters["objects"] = objects;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_F(DumpFileFixture, ReadDescriptionTablesOf100Objects)(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        // Reading from memory keeps the disk out of the timing, and a new stream for each
        // iteration starts again at the first byte.
        std::FILE* f = fmemopen(text.data(), text.size(), "r");
        RecordDescriptions read;
        benchmark::DoNotOptimize(ReadDescriptionTables(f, read));
        std::fclose(f);
        rows = static_cast<int>(read.Objects.size() + read.Relations.size());
    }
    state.counters["rows"] = rows;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

} // namespace
