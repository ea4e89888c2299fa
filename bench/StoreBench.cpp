// Storing a sketch of 10 processed objects into a database folder: into an
// empty folder and into one that already holds 10,000 records. Finding the
// first free number takes one listing of the folder, so the second should
// cost no more than the first plus that listing.
//
// BM_StoreBesideTheListing measures the four in one case, so that they meet
// the same machine: each iteration lists the folder of 10,000 records
// (opened, every name read, closed, as the store lists it), stores into it,
// lists the empty folder and stores into that. Each stored record is
// removed again outside the timing, so every store finds the same folder.
// Both the time on the clock (a store syncs its file) and the processor
// time of each, per iteration; the goal is full_store_per_empty_store_and_listing
// (the store into the full folder over the store into the empty one plus
// the listing of the full one) at most 1, in processor time.
//
// The bare listing is the least any listing costs. The product lists a
// database folder with Files::ListDumpFiles wherever the user meets a
// listing (the record count, the database tools, the recovery): each
// iteration lists the full folder that way too, and
// full_store_per_empty_store_and_product_listing compares the store with
// that listing as the anchor (product_listing_per_listing: what the
// product's own listing costs over the bare one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "database/RecordFiles.h"
#include "document/NullDocumentViews.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "support/QuietMessages.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"

namespace fs = std::filesystem;

namespace {

struct Views : NullDocumentViews {
    bool HasActiveView() const override { return true; }
};

// A sketch drawn and processed once, stored into folder (under root),
// which holds existing copies of its record.
class StoringSketch {
public:
    StoringSketch(const fs::path& root, const std::string& folder, int existing)
        : m_Folder(root / folder), m_Next(m_Folder / RecordFiles::RecordFileName("db", existing, ".dmp")) {
        fs::create_directories(m_Folder);
        m_Doc.AttachViews(&m_Views);
        m_Doc.m_Query.m_BaseFolder = root.string() + "/";
        m_Doc.m_Query.m_DBFolder = folder + "/";
        m_Doc.m_ConfirmStore = 0;
        StrokeSynth synth(7);
        DrawSketch(m_Doc, synth, 10);
        // Processed once, so that each store writes only.
        m_Doc.StoreSketchInDB(0);
        const fs::path first = m_Folder / "db00000.dmp";
        for (int k = 1; k < existing; ++k)
            fs::copy_file(first, m_Folder / RecordFiles::RecordFileName("db", k, ".dmp"));
        if (existing == 0) fs::remove(first);
    }
    ~StoringSketch() { m_Doc.AttachViews(nullptr); }
    StoringSketch(const StoringSketch&) = delete;
    StoringSketch& operator=(const StoringSketch&) = delete;

    void Store() { m_Doc.StoreSketchInDB(0); }
    // Removes the record stored last; false when it did not get the first
    // free number.
    bool Remove() { return fs::remove(m_Next); }
    // The folder listed as the store lists it: the number of record names.
    size_t List() const {
        DIR* dir = ::opendir(m_Folder.c_str());
        if (!dir) return 0;
        size_t names = 0;
        while (const dirent* e = ::readdir(dir))
            names += e->d_name[0] == 'd' && e->d_name[1] == 'b';
        ::closedir(dir);
        return names;
    }
    // The folder listed as the product lists it: the number of records.
    size_t ProductList() const { return Files::ListDumpFiles(m_Folder.string()).size(); }

private:
    Views m_Views;
    CPendrixDoc m_Doc;
    fs::path m_Folder;
    fs::path m_Next;
};

// Time on the clock and processor time of one call, added to the sums.
struct Times {
    double wall = 0.0, cpu = 0.0;
};
template <typename F> void Timed(Times& t, F f) {
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = Clock::ProcessorMs();
    f();
    const double c1 = Clock::ProcessorMs();
    t.wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
    t.cpu += c1 - c0;
}

void BM_StoreBesideTheListing(benchmark::State& state) {
    QuietMessages quiet;
    CPendrixApp& app = GetPendrixApp();
    app.Settings().m_SaveOnExit = 0;
    app.m_IniPath = "/nonexistent/pendrix.ini";
    app.Settings().AutoDetectText = 0;
    constexpr int Records = 10000;
    const fs::path root = fs::temp_directory_path() / ("pendrix-store-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    Times listFull, storeFull, listEmpty, storeEmpty, productListFull;
    {
        StoringSketch full(root, "full", Records);
        StoringSketch empty(root, "empty", 0);
        size_t names = 0, products = 0;
        for (auto _ : state) {
            Timed(listFull, [&] { names += full.List(); });
            Timed(productListFull, [&] { products += full.ProductList(); });
            Timed(storeFull, [&] { full.Store(); });
            Timed(listEmpty, [&] { names += empty.List(); });
            Timed(storeEmpty, [&] { empty.Store(); });
            state.PauseTiming();
            if (!full.Remove() || !empty.Remove()) state.SkipWithError("a record did not get the first free number");
            state.ResumeTiming();
        }
        if (names != static_cast<size_t>(Records) * state.iterations() ||
            products != static_cast<size_t>(Records) * state.iterations())
            state.SkipWithError("the listing missed records");
    }
    const double runs = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["full_listing_ms"] = listFull.wall / runs;
    state.counters["full_store_ms"] = storeFull.wall / runs;
    state.counters["empty_listing_ms"] = listEmpty.wall / runs;
    state.counters["empty_store_ms"] = storeEmpty.wall / runs;
    state.counters["full_listing_cpu_ms"] = listFull.cpu / runs;
    state.counters["full_product_listing_ms"] = productListFull.wall / runs;
    state.counters["full_product_listing_cpu_ms"] = productListFull.cpu / runs;
    state.counters["full_store_cpu_ms"] = storeFull.cpu / runs;
    state.counters["empty_listing_cpu_ms"] = listEmpty.cpu / runs;
    state.counters["empty_store_cpu_ms"] = storeEmpty.cpu / runs;
    const double anchor = storeEmpty.cpu + listFull.cpu;
    state.counters["full_store_per_empty_store_and_listing"] = anchor > 0.0 ? storeFull.cpu / anchor : 0.0;
    const double productAnchor = storeEmpty.cpu + productListFull.cpu;
    state.counters["full_store_per_empty_store_and_product_listing"] =
        productAnchor > 0.0 ? storeFull.cpu / productAnchor : 0.0;
    state.counters["product_listing_per_listing"] = listFull.cpu > 0.0 ? productListFull.cpu / listFull.cpu : 0.0;
    state.counters["records"] = Records;
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_StoreBesideTheListing)->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace
