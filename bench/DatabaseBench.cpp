// Reading a database folder of 1,000 and of 10,000 record files into the
// record list, beside floors over the same files: a plain read (open, read
// every byte, close), a tokenisation of their lines (every line read and cut
// into its blank-separated words) and the read-and-split floor (each file
// read whole into one buffer and split into lines and words as string_views,
// nothing allocated per word).
//
// The records are distinct: map sketches of 6 to 13 objects (MapSketch),
// each drawn from a seed of its own, drawn through the pen-up sequence,
// processed and stored by the document. Made once and kept between runs in
// bench-records/ beside the build's bench folder (PENDRIX_BENCH_RECORDS
// names another place); the 1,000 folder holds the first 1,000 of the
// 10,000.
//
// Beside them the whole query of a sketch of 10 objects over the same
// folders (Search Database as the command runs it), and its work after the
// read: association, similarities and ranking of the records read.
// Goal: the whole query within 1.5 times the read-and-split floor, which
// BM_QueryBesideTheFloor measures in one case for a warm process and
// BM_FirstQueryBesideTheFloor for the first query of a process beside the
// first floor run of another.
//
// The memory of the query: what it holds at most and what it keeps (the
// ranked record list), per record, counted by the binary's operator new
// (AllocationCount.h); run alone for a resident-size figure of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PENDRIX_BENCH_CALLGRIND 1
#endif

#include "AllocationCount.h"
#include "database/QuerySession.h"
#include "database/RecordFiles.h"
#include "database/Similarity.h"
#include "document/NullDocumentViews.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "support/MapSketch.h"
#include "support/SketchPen.h"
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

constexpr int MostRecords = 10000;
// Changing how the records are made changes this, and the kept ones are
// made again.
constexpr const char* RecordsVersion = "map-sketches-1";

fs::path RecordsRoot() {
    if (const char* named = std::getenv("PENDRIX_BENCH_RECORDS"); named && *named) return named;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::temp_directory_path() : exe.parent_path().parent_path()) / "bench-records";
}

// Record k: a map sketch of 6 to 13 objects of its own seed, stored by the
// document into the empty scratch folder and moved to its number.
void MakeRecord(int k, const fs::path& scratch, const fs::path& into) {
    CPendrixDoc doc;
    Views views;
    doc.AttachViews(&views);
    doc.m_Query.m_BaseFolder = scratch.string() + "/";
    doc.m_Query.m_DBFolder = "database/";
    const uint32_t seed = 1000u + static_cast<uint32_t>(k);
    StrokeSynth synth(seed);
    DrawMapSketch(doc, synth, MakeMapSketch(seed, 6 + k % 8));
    doc.StoreSketchInDB(0);
    doc.AttachViews(nullptr);
    const std::vector<std::string> made = Files::ListDumpFiles((scratch / "database").string());
    for (const std::string& name : made)
        fs::rename(scratch / "database" / name, into / RecordFiles::RecordFileName("db", k, ".dmp"));
}

// The 10,000 records, made by a few processes side by side when they are
// not kept from an earlier run.
fs::path KeptRecords() {
    const fs::path root = RecordsRoot();
    const fs::path all = root / std::to_string(MostRecords);
    const fs::path stamp = root / "made";
    {
        std::ifstream in(stamp);
        std::string version;
        if (std::getline(in, version) && version == RecordsVersion) return root;
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(all);
    constexpr int Workers = 3;
    std::vector<pid_t> workers;
    for (int w = 0; w < Workers; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            Silent silent;
            SetMessageHandler(&silent);
            const fs::path scratch = root / ("scratch-" + std::to_string(w));
            for (int k = w; k < MostRecords; k += Workers) {
                fs::remove_all(scratch, ec);
                fs::create_directories(scratch / "database");
                MakeRecord(k, scratch, all);
            }
            fs::remove_all(scratch, ec);
            _exit(0);
        }
        workers.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : workers) {
        int status = 0;
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    if (!ok || Files::ListDumpFiles(all.string()).size() != static_cast<size_t>(MostRecords)) {
        std::fprintf(stderr, "pendrix_bench: the records could not be made in %s\n", root.c_str());
        std::exit(1);
    }
    std::ofstream(stamp) << RecordsVersion << "\n";
    return root;
}

class Folders {
public:
    Folders() {
        SetMessageHandler(&m_Silent);
        CPendrixApp& app = GetPendrixApp();
        app.Settings().m_SaveOnExit = 0;
        app.m_IniPath = "/nonexistent/pendrix.ini";
        app.Settings().AutoDetectText = 0;
        m_Root = KeptRecords();
    }
    ~Folders() { SetMessageHandler(nullptr); }
    std::string Root() const { return m_Root.string() + "/"; }
    const RecordFolder& Get(int n) {
        auto it = m_Folders.find(n);
        if (it != m_Folders.end()) return it->second;
        const fs::path dir = m_Root / std::to_string(n);
        if (n != MostRecords && Files::ListDumpFiles(dir.string()).size() != static_cast<size_t>(n)) {
            // The first n of the kept records, linked.
            std::error_code ec;
            fs::remove_all(dir, ec);
            fs::create_directories(dir);
            for (int i = 0; i < n; ++i) {
                const std::string name = RecordFiles::RecordFileName("db", i, ".dmp");
                fs::create_hard_link(m_Root / std::to_string(MostRecords) / name, dir / name);
            }
        }
        RecordFolder f;
        f.path = dir.string() + "/";
        f.names = Files::ListDumpFiles(f.path);
        // Every file read once before any case is timed, so that the first
        // case to read a folder does not pay for bringing it into the page
        // cache and the others not.
        std::vector<char> buffer;
        for (const std::string& name : f.names) {
            f.bytes += fs::file_size(dir / name);
            std::string_view text;
            RecordFiles::ReadWholeRecordFile(f.path + name, buffer, text);
        }
        return m_Folders.emplace(n, std::move(f)).first->second;
    }

private:
    Silent m_Silent;
    fs::path m_Root;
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
        const int read = doc.Session().ReadDB(f.path, nullptr, nullptr, nullptr);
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

// Floor 3, the query's anchor: the folder listed, every file read whole into
// one buffer and split into lines and their words as string_views (nothing
// allocated per word or line). The buffer only grows: it is never filled
// with zeros for a file larger than the one before, which a careful reader
// would not do either.
namespace {

struct SplitCounts {
    uint64_t lines = 0, words = 0, letters = 0;
};

SplitCounts ReadAndSplit(const RecordFolder& f, std::vector<char>& buffer) {
    SplitCounts c;
    for (const std::string& name : Files::ListDumpFiles(f.path)) {
        const int fd = ::open((f.path + name).c_str(), O_RDONLY);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            const auto size = static_cast<size_t>(st.st_size);
            if (buffer.size() < size) buffer.resize(size);
            size_t got = 0;
            while (got < size) {
                const ssize_t n = ::read(fd, buffer.data() + got, size - got);
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
            std::string_view text(buffer.data(), got);
            while (!text.empty()) {
                const size_t end = text.find('\n');
                std::string_view line = text.substr(0, end);
                text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
                ++c.lines;
                size_t i = 0;
                while (i < line.size()) {
                    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
                        ++i;
                    const size_t start = i;
                    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                        ++i;
                    if (i > start) {
                        const std::string_view word = line.substr(start, i - start);
                        ++c.words;
                        c.letters += word.size();
                    }
                }
            }
        }
        ::close(fd);
    }
    return c;
}

} // namespace

static void BM_ReadAndSplitTheFiles(benchmark::State& state) {
    const RecordFolder& f = TheFolders().Get(static_cast<int>(state.range(0)));
    std::vector<char> buffer;
    for (auto _ : state) {
        const SplitCounts c = ReadAndSplit(f, buffer);
        benchmark::DoNotOptimize(c.lines);
        benchmark::DoNotOptimize(c.words);
        benchmark::DoNotOptimize(c.letters);
    }
    Report(state, f);
}
BENCHMARK(BM_ReadAndSplitTheFiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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

// The query's memory: the record list of an earlier query emptied first
// (outside the timing), then the most the query holds at once and what it
// keeps, per record read.
static void BM_QueryMemory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RecordFolder& f = TheFolders().Get(n);
    QuerySketch q(n);
    int64_t peak = 0, kept = 0, allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        q.doc.Session().ClearDBRecords();
        AllocationCount::ResetPeak();
        const AllocationCount::Snapshot before = AllocationCount::Now();
        state.ResumeTiming();
        q.doc.OnQueryButton();
        state.PauseTiming();
        const AllocationCount::Snapshot after = AllocationCount::Now();
        if (q.doc.GetDBRecordCount() != n) state.SkipWithError("records left out");
        peak = std::max(peak, after.Peak - before.Live);
        kept = after.Live - before.Live;
        allocations = after.Allocations - before.Allocations;
        state.ResumeTiming();
    }
    const double records = static_cast<double>(n);
    state.counters["peak_bytes_per_record"] = static_cast<double>(peak) / records;
    state.counters["kept_bytes_per_record"] = static_cast<double>(kept) / records;
    state.counters["allocations_per_record"] = static_cast<double>(allocations) / records;
    state.counters["max_resident_MB"] = static_cast<double>(AllocationCount::MaxResidentBytes()) / 1e6;
    Report(state, f);
}
BENCHMARK(BM_QueryMemory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The query's work after the read: every record associated, scored and
// ranked, the records read once before.
static void BM_QueryAfterTheRead(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RecordFolder& f = TheFolders().Get(n);
    QuerySketch q(n);
    q.doc.OnQueryButton();
    const std::list<CDBRecord> read = [&] {
        q.doc.Session().ReadDB(f.path, nullptr, nullptr, nullptr);
        return q.doc.Session().Records();
    }();
    // Processor time of each stage, per query.
    double association = 0.0, similarities = 0.0, ranking = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        q.doc.Session().Records() = read;
        state.ResumeTiming();
        CQueryScope scope(q.doc.Session());
        const double t0 = Clock::ProcessorMs();
        q.doc.Session().AssociateDBObjects();
        const double t1 = Clock::ProcessorMs();
        q.doc.Session().SelectAllDBRecords(1);
        q.doc.Session().ComputeSimilarities(1);
        const double t2 = Clock::ProcessorMs();
        q.doc.Session().SortDBRecords();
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

namespace {

// The process's minor page faults so far: pages touched for the first time.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The bytes the allocator has taken from the system so far (its heap and
// its separately mapped blocks).
double HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.arena + m.hblkhd);
}

// Passes over more memory than the processor caches hold, so that what ran
// before leaves nothing of its own in them.
void EvictCaches() {
    static std::vector<uint64_t> scratch(size_t{64} << 17); // 64 MB
    uint64_t sum = 0;
    for (uint64_t& v : scratch)
        sum += ++v;
    benchmark::DoNotOptimize(sum);
}

} // namespace

// The query and its floor side by side, warm: each iteration reads and
// splits the folder, then queries it, so both meet the same machine (other
// work on it, the page cache, the clock) within a second of each other.
// Each starts with the processor caches emptied (untimed): otherwise the
// query would find in them the files the floor has just read, and the
// floor the query's records in their place. Their processor times per run,
// and the query's over the floor's: the figure the goal is set on, steadier
// than two cases run minutes apart on a machine whose load changes.
//
// Warm: every file was read once before any case (the page cache holds the
// folder for both), and one query and one floor run before the timing, so
// the heap already holds the memory of a record list and what only the
// first run of a process pays (BM_FirstQueryBesideTheFloor) is not spread
// over the mean. The page faults show it: a few dozen per query.
static void BM_QueryBesideTheFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RecordFolder& f = TheFolders().Get(n);
    QuerySketch q(n);
    std::vector<char> buffer;
    double floor = 0.0, query = 0.0;
    benchmark::DoNotOptimize(ReadAndSplit(f, buffer).words);
    q.doc.OnQueryButton();
    long floorFaults = 0, queryFaults = 0;
    for (auto _ : state) {
        EvictCaches();
        const long f0 = MinorFaults();
        const double t0 = Clock::ProcessorMs();
        const SplitCounts c = ReadAndSplit(f, buffer);
        benchmark::DoNotOptimize(c.words);
        const double t1 = Clock::ProcessorMs();
        floorFaults += MinorFaults() - f0;
        EvictCaches();
        const long f2 = MinorFaults();
        const double t2 = Clock::ProcessorMs();
        q.doc.OnQueryButton();
        const double t3 = Clock::ProcessorMs();
        queryFaults += MinorFaults() - f2;
        if (q.doc.GetDBRecordCount() != n) state.SkipWithError("records left out");
        floor += t1 - t0;
        query += t3 - t2;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floor / runs;
    state.counters["query_ms"] = query / runs;
    state.counters["query_per_floor"] = floor > 0.0 ? query / floor : 0.0;
    state.counters["floor_page_faults"] = static_cast<double>(floorFaults) / runs;
    state.counters["query_page_faults"] = static_cast<double>(queryFaults) / runs;
    Report(state, f);
}
BENCHMARK(BM_QueryBesideTheFloor)->Arg(1000)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- the first run of a process ----
//
// A process of its own (this program started again, running only
// BM_FirstRunInThisProcess) does one thing first: the query, or the floor.
// Both processes are made alike before the timing (the settings, the
// sketch of 10 objects drawn and processed) and start with the page cache
// holding the folder (every file was read once by the case that starts
// them), so neither pays for the other and the first query is compared
// with the first floor, not with a floor that ran on a fresh process's
// behalf. Each then runs its work a second time, which shows what the
// first run alone pays. A process of its own rather than a fork, so that
// the first query finds no heap left by the cases that ran before it.

namespace {

// What one process reports of its two runs.
struct FirstRun {
    double ms[2] = {0, 0};     // processor time of the first and the second run
    double faults[2] = {0, 0}; // minor page faults of each
    double heap[2] = {0, 0};   // bytes the allocator took from the system during each
    double userMs = 0, systemMs = 0; // of the first run
    double ok = 0;
};

// "query 10000 5" or "floor 10000 5": what to run, the folder, and the
// descriptor the report goes to (-1: none, for a run under a profiler).
constexpr const char* FirstRunVariable = "PENDRIX_BENCH_FIRST_RUN";

void UserSystemMs(double& user, double& system) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    user = static_cast<double>(usage.ru_utime.tv_sec) * 1e3 + static_cast<double>(usage.ru_utime.tv_usec) / 1e3;
    system = static_cast<double>(usage.ru_stime.tv_sec) * 1e3 + static_cast<double>(usage.ru_stime.tv_usec) / 1e3;
}

// Under callgrind (valgrind --tool=callgrind), each run's instructions are
// dumped apart ("first query", "second query", ...); elsewhere nothing.
void ProfileStart() {
#ifdef PENDRIX_BENCH_CALLGRIND
    CALLGRIND_ZERO_STATS;
#endif
}
void ProfileEnd([[maybe_unused]] const char* what) {
#ifdef PENDRIX_BENCH_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(what);
#endif
}

void BM_FirstRunInThisProcess(benchmark::State& state) {
    char kind[16] = {};
    int n = 0, fd = -1;
    const char* spec = std::getenv(FirstRunVariable);
    if (!spec || std::sscanf(spec, "%15s %d %d", kind, &n, &fd) != 3) {
        state.SkipWithError("no first run asked for");
        return;
    }
    const bool query = std::string(kind) == "query";
    FirstRun r;
    for (auto _ : state) {
        QuerySketch q(n);
        RecordFolder f;
        f.path = TheFolders().Root() + std::to_string(n) + "/";
        std::vector<char> buffer;
        for (int run = 0; run < 2; ++run) {
            const std::string what = std::string(run == 0 ? "first " : "second ") + kind;
            double u0 = 0, s0 = 0, u1 = 0, s1 = 0;
            UserSystemMs(u0, s0);
            const double h0 = HeapBytes();
            const long f0 = MinorFaults();
            ProfileStart();
            const double t0 = Clock::ProcessorMs();
            if (query)
                q.doc.OnQueryButton();
            else
                benchmark::DoNotOptimize(ReadAndSplit(f, buffer).words);
            const double t1 = Clock::ProcessorMs();
            ProfileEnd(what.c_str());
            r.faults[run] = static_cast<double>(MinorFaults() - f0);
            r.heap[run] = HeapBytes() - h0;
            r.ms[run] = t1 - t0;
            UserSystemMs(u1, s1);
            if (run == 0) {
                r.userMs = u1 - u0;
                r.systemMs = s1 - s0;
            }
        }
        r.ok = !query || q.doc.GetDBRecordCount() == n ? 1 : 0;
    }
    if (fd >= 0 && write(fd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) std::_Exit(1);
}

// Registered only in a process started for it.
[[maybe_unused]] const bool FirstRunRegistered = std::getenv(FirstRunVariable) != nullptr &&
                                benchmark::RegisterBenchmark("BM_FirstRunInThisProcess", BM_FirstRunInThisProcess)
                                        ->Iterations(1) != nullptr;

// Starts this program again to run kind ("query" or "floor") over the
// folder of n records first; false when it could not be run or failed.
bool RunFirst(const char* kind, int n, FirstRun& r) {
    int channel[2];
    if (pipe(channel) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        const std::string spec = std::string(kind) + " " + std::to_string(n) + " " + std::to_string(channel[1]);
        setenv(FirstRunVariable, spec.c_str(), 1);
        char name[] = "pendrix_bench";
        char filter[] = "--benchmark_filter=^BM_FirstRunInThisProcess/";
        char* argv[] = {name, filter, nullptr};
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    close(channel[1]);
    ssize_t got = -1;
    if (pid > 0) {
        got = 0;
        while (got < static_cast<ssize_t>(sizeof r)) {
            const ssize_t k = read(channel[0], reinterpret_cast<char*>(&r) + got, sizeof r - static_cast<size_t>(got));
            if (k <= 0) break;
            got += k;
        }
    }
    close(channel[0]);
    int status = 0;
    const bool exited = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return exited && got == static_cast<ssize_t>(sizeof r) && r.ok == 1;
}

} // namespace

// The first query of a process beside the first floor run of another,
// each a process of its own started for it (RunFirst): their processor
// times, the query's over the floor's, and what each process's second run
// takes. The page faults and the heap growth show what the first query
// pays and a later one does not: the memory of the record list (some 13 KB
// a record), taken from the system and touched for the first time.
// The time shown is the first query's.
static void BM_FirstQueryBesideTheFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RecordFolder& f = TheFolders().Get(n);
    FirstRun sum[2];
    for (auto _ : state) {
        FirstRun r[2];
        if (!RunFirst("floor", n, r[0]) || !RunFirst("query", n, r[1])) {
            state.SkipWithError("a first run's process failed or left records out");
            break;
        }
        for (int k = 0; k < 2; ++k)
            for (int run = 0; run < 2; ++run) {
                sum[k].ms[run] += r[k].ms[run];
                sum[k].faults[run] += r[k].faults[run];
                sum[k].heap[run] += r[k].heap[run];
            }
        sum[1].userMs += r[1].userMs;
        sum[1].systemMs += r[1].systemMs;
        state.SetIterationTime(r[1].ms[0] / 1000.0);
    }
    const double runs = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    const FirstRun& fl = sum[0];
    const FirstRun& qu = sum[1];
    state.counters["floor_ms"] = fl.ms[0] / runs;
    state.counters["query_ms"] = qu.ms[0] / runs;
    state.counters["query_per_floor"] = fl.ms[0] > 0.0 ? qu.ms[0] / fl.ms[0] : 0.0;
    state.counters["floor_page_faults"] = fl.faults[0] / runs;
    state.counters["query_page_faults"] = qu.faults[0] / runs;
    state.counters["query_user_ms"] = qu.userMs / runs;
    state.counters["query_system_ms"] = qu.systemMs / runs;
    state.counters["query_heap_growth_MB"] = qu.heap[0] / runs / 1e6;
    state.counters["second_floor_ms"] = fl.ms[1] / runs;
    state.counters["second_query_ms"] = qu.ms[1] / runs;
    state.counters["second_query_page_faults"] = qu.faults[1] / runs;
    Report(state, f);
}
BENCHMARK(BM_FirstQueryBesideTheFloor)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
