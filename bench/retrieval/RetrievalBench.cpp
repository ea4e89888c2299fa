// How often the query finds the stored sketch the user means. Generated maps
// (crowded: some objects touch and cross) are drawn by a careful and a rough
// hand, every other map each, and stored through the pen-up sequence and
// Store in Database into a fresh database folder; each is then drawn again
// by a third hand, in five ways (shifted and scaled, objects left out, one
// extra object, another order, positions jittered), and searched for with
// the query. The report gives, per way and overall, how often the map's
// record ranks first (top-1), among the first three (top-3) and the mean
// reciprocal rank (MRR), beside a baseline computed on the same recognised
// objects (see Baseline.h), and the share of objects recognised as what was
// drawn. A sweep repeats the run over the closing snap distance, the
// completeness weight and the association threshold; its best setting and
// the recommended ones are then run on maps of other seeds, held out from
// the choice, which gives the figures to expect of them.
//
//   build/release/bench/pendrix_retrieval_bench             # 60 maps, with the sweep
//   build/release/bench/pendrix_retrieval_bench --short     # 5 maps, a small sweep
//   build/release/bench/pendrix_retrieval_bench --maps 20 --seed 3 --no-sweep
//   build/release/bench/pendrix_retrieval_bench --held-out 4,5 --stored careful --plain
//
// Everything is seeded: the same options print the same figures.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "database/QuerySession.h"
#include "database/RecordFiles.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "retrieval/Baseline.h"
#include "retrieval/RetrievalMaps.h"
#include "support/DocTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int Kinds = static_cast<int>(Distortion::Count);
constexpr int Shapes = static_cast<int>(Shape::Count);

// Which hand draws the stored maps.
enum class StoredHands { Careful, Rough, Mixed };

// The defaults are those of a run without arguments. shortRun only chooses the small sweep; the
// smaller map count and held-out list that go with it are written by Parse.
struct Options {
    int maps = 60;
    uint32_t seed = 1;
    // Seeds of the maps the chosen settings are reported on.
    std::vector<uint32_t> heldOut{2, 3};
    bool sweep = true;
    bool shortRun = false;
    StoredHands stored = StoredHands::Mixed;
    bool crowded = true;
};

HandStyle StoredHandOf(const Options& o, int map) {
    switch (o.stored) {
    case StoredHands::Careful:
        return StoredHand();
    case StoredHands::Rough:
        return RoughStoredHand();
    case StoredHands::Mixed:
        break;
    }
    // Mixed goes by the map's index: maps 0, 2, 4 get the careful hand and maps 1, 3, 5 the rough
    // one, so a map keeps its hand at every snap distance.
    return map % 2 ? RoughStoredHand() : StoredHand();
}

const char* StoredHandsName(StoredHands h) {
    switch (h) {
    case StoredHands::Careful:
        return "careful";
    case StoredHands::Rough:
        return "rough";
    case StoredHands::Mixed:
        break;
    }
    return "careful and the rough (every other map)";
}

// The settings a user can change that move the ranking.
struct Setting {
    double snap;      // StartEndSnapDist (0.1 mm)
    int completeness; // Weight for Sketch Competeness
    int threshold;    // Threshold for object assessment
};

// The reference point of the whole report: the sweep starts with it, the tables mark it, and
// Benchmark::Run puts the global snap distance back to it when done.
const Setting Defaults{25.0, 100, 40};

// Counts over queries, kept as sums so that tallies can be added without loss. Ranks 1, 4 and 0
// give 3 queries, top1 1, top3 1 and a reciprocal sum of 1.25, hence an MRR of 0.417. With no
// queries the three figures are 0 rather than a division by zero.
struct Tally {
    int queries = 0, top1 = 0, top3 = 0;
    double reciprocal = 0;
    void Add(int rank) { // 0: not ranked at all
        ++queries;
        if (rank == 1) ++top1;
        if (rank >= 1 && rank <= 3) ++top3;
        if (rank >= 1) reciprocal += 1.0 / rank;
    }
    // Adding the counts weights each query alike, which averaging the percentages of tallies of
    // different size would not do.
    void Add(const Tally& t) {
        queries += t.queries;
        top1 += t.top1;
        top3 += t.top3;
        reciprocal += t.reciprocal;
    }
    double Top1() const { return queries ? 100.0 * top1 / queries : 0; }
    double Top3() const { return queries ? 100.0 * top3 / queries : 0; }
    double MRR() const { return queries ? reciprocal / queries : 0; }
};

// What the drawn objects were recognised as, per shape.
struct Recognition {
    // Each drawn object adds one to drawn and one to exactly one of the other five, so those five
    // sum to drawn.
    struct Row {
        int drawn = 0, asDrawn = 0, asRegion = 0, asLine = 0, asOther = 0, merged = 0;
    };
    std::array<Row, Shapes> rows{};
    int Drawn() const {
        int n = 0;
        for (const Row& r : rows)
            n += r.drawn;
        return n;
    }
    int AsDrawn() const {
        int n = 0;
        for (const Row& r : rows)
            n += r.asDrawn;
        return n;
    }
    double Share() const { return Drawn() ? 100.0 * AsDrawn() / Drawn() : 0; }
    // Relies on drawn[k] being the object that came of plan.objects[k], so both must have the same
    // order and drawn must not be the longer one. Objects are counted by pointer first: if three
    // planned shapes come back as A, A and B, the first two count as merged and only B is judged
    // by its type.
    void Add(CPendrixDoc& doc, const MapPlan& plan, const std::vector<CSObject*>& drawn) {
        std::map<const CSObject*, int> uses;
        for (const CSObject* o : drawn)
            if (o) ++uses[o];
        for (size_t k = 0; k < drawn.size(); ++k) {
            const Shape shape = plan.objects[k].shape;
            Row& row = rows[static_cast<size_t>(shape)];
            ++row.drawn;
            const CSObject* o = drawn[k];
            // The order of the tests matters: null is ruled out first, and the sketch's list is
            // asked before m_Type is read below, because an object the sketch has dropped
            // meanwhile must not be dereferenced.
            if (!o || !doc.Sketch().IsInList(o) || uses[o] > 1) {
                ++row.merged;
                continue;
            }
            if (o->m_Type == ExpectedType(shape))
                ++row.asDrawn;
            else if (o->m_Type == ObjRegion)
                ++row.asRegion;
            else if (o->m_Type == ObjLine)
                ++row.asLine;
            else
                ++row.asOther;
        }
    }
};

// The outcome of one run of every query over a list of settings that share
// the snap distance (which changes recognition, so the maps are stored
// again for each).
struct SnapRun {
    double snap = 0;
    std::vector<Setting> settings;
    // [setting][kind]
    std::vector<std::array<Tally, Kinds>> program;
    // One tally per kind and none per setting, since the completeness weight and the threshold do
    // not enter the baseline's cost.
    std::array<Tally, Kinds> baseline{};
    Recognition stored, queried;
    int storedRecords = 0;
    int queriesRun = 0, queriesExpected = 0;
};

// Holds one set of map plans and a temporary folder for the databases made from them. Run can be
// called for several snap distances in turn; each call draws the same plans again into a subfolder
// of its own, so results at different distances differ by the setting and not by the maps.
class Benchmark {
public:
    explicit Benchmark(const Options& o) : m_Options(o), m_Maps(MakeMapPlans(o.maps, o.seed, o.crowded)) {
        // The process number keeps two benchmarks running at once apart, and the seed keeps this
        // object's folder apart from that of a Benchmark with another seed in the same process.
        // Whatever an earlier process of the same number left there is removed first, because
        // record names are worked out from the number of files present.
        m_Root = fs::temp_directory_path() /
                 ("pendrix-retrieval-" + std::to_string(getpid()) + "-" + std::to_string(o.seed));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
    }
    ~Benchmark() {
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }
    // A copy would share the folder, and the first of the two to be destroyed would delete it
    // under the other.
    Benchmark(const Benchmark&) = delete;
    Benchmark& operator=(const Benchmark&) = delete;

    SnapRun Run(double snap, const std::vector<std::pair<int, int>>& weightsAndThresholds);

private:
    // Has to come before drawing, storing or querying. The base folder is passed with its trailing
    // slash, and the query's database folder is the same "database/" that Run creates and counts
    // files in. The document keeps using views until it is detached, so views must last until
    // then.
    void Attach(CPendrixDoc& doc, FakeViews& views, const std::string& base) const {
        doc.AttachViews(&views);
        doc.m_Query.m_BaseFolder = base;
        doc.m_Query.m_DBFolder = "database/";
        doc.m_ConfirmStore = 0;
    }

    Options m_Options;
    std::vector<MapPlan> m_Maps;
    fs::path m_Root;
};

// Works in two passes: first every map is drawn and stored, then every distorted map is drawn once
// and queried under each weight and threshold. The second pass needs the first one finished, since
// a query is ranked against the full database and the baseline against all of storedSeen. names,
// storedSeen and m_Maps share the map's index.
SnapRun Benchmark::Run(double snap, const std::vector<std::pair<int, int>>& weightsAndThresholds) {
    SnapRun run;
    run.snap = snap;
    for (auto [h, t] : weightsAndThresholds)
        run.settings.push_back({snap, h, t});
    run.program.resize(run.settings.size());
    // This is a global setting that recognition reads while the maps are drawn, so it is set
    // before the first stroke and stays the same for stored maps and queries alike.
    GetSettings().StartEndSnapDist = snap;

    // The distance in tenths makes the folder name: 25.0 gives snap250 and 35.0 gives snap350.
    // Records made at one distance are therefore not found by queries at another.
    const fs::path base = m_Root / ("snap" + std::to_string(static_cast<int>(snap * 10)));
    fs::create_directories(base / "database");
    const std::string baseFolder = base.string() + "/";
    const std::string dbFolder = (base / "database").string();

    // The stored maps, drawn by the stored hands.
    const int maps = static_cast<int>(m_Maps.size());
    std::vector<std::string> names(m_Maps.size());
    std::vector<std::vector<SeenObject>> storedSeen(m_Maps.size());
    for (int k = 0; k < maps; ++k) {
        CPendrixDoc doc;
        FakeViews views;
        Attach(doc, views, baseFolder);
        // Each map has a hand seeded for itself, 7919 + 3 = 7922 for map 3 of seed 1. Its random
        // stream thus depends neither on the maps drawn before it nor on the snap distance.
        Hand hand(StoredHandOf(m_Options, k), m_Options.seed * 7919u + static_cast<uint32_t>(k));
        const std::vector<CSObject*> drawn = hand.Draw(doc, m_Maps[static_cast<size_t>(k)]);
        const size_t before = Files::ListDumpFiles(dbFolder).size();
        doc.StoreSketchInDB(0);
        // Success is read off the folder: exactly one more dump file must be there. The new
        // record's number is the count before storing, so the first map is record 0. If nothing
        // was stored the name stays empty, which the queries below take as a map that cannot be
        // found.
        if (Files::ListDumpFiles(dbFolder).size() == before + 1) {
            names[static_cast<size_t>(k)] =
                RecordFiles::RecordFileName("db", static_cast<int>(before), ".dmp");
            ++run.storedRecords;
        }
        run.stored.Add(doc, m_Maps[static_cast<size_t>(k)], drawn);
        storedSeen[static_cast<size_t>(k)] = RecognisedObjects(doc);
        // views is declared after doc and so is destroyed before it; detaching here keeps the
        // document from holding a pointer to views that are gone.
        doc.AttachViews(nullptr);
    }

    // The queries, drawn by the hasty hand.
    for (int k = 0; k < maps; ++k) {
        for (int kind = 0; kind < Kinds; ++kind) {
            // k * Kinds + kind is different for each query. With five kinds, map 2 and kind 3 give
            // 13, so seed 1 yields 104729 + 13 = 104742, and adding maps at the end leaves the
            // earlier queries as they were.
            const uint32_t seed = m_Options.seed * 104729u + static_cast<uint32_t>(k * Kinds + kind);
            std::vector<int> order;
            const MapPlan plan =
                DistortMap(m_Maps[static_cast<size_t>(k)], static_cast<Distortion>(kind), seed, order);
            CPendrixDoc doc;
            FakeViews views;
            Attach(doc, views, baseFolder);
            // The hand gets a seed unlike the one DistortMap was given, so that its jitter does
            // not start from the same value as the distortion's choices.
            Hand hand(QueryHand(), seed ^ 0x9e3779b9u);
            const std::vector<CSObject*> drawn = hand.Draw(doc, plan, order);
            ++run.queriesExpected;
            bool ran = true;
            // The sketch is drawn once and only the two query settings change between rounds, so
            // the settings are compared on identical strokes. The lists the views gathered in the
            // previous round are emptied first.
            for (size_t s = 0; s < run.settings.size(); ++s) {
                doc.m_Query.m_SketchCompWeight = run.settings[s].completeness;
                doc.m_Query.m_ObjAssessThreshold = run.settings[s].threshold;
                views.statusTexts.clear();
                views.lightsShown.clear();
                views.queryResults.clear();
                doc.OnQueryButton();
                // A single setting without a query run makes the whole query count as not run, and
                // main then reports the benchmark as incomplete. The tally is still added to
                // below.
                ran = ran && doc.Session().LastQueryRun().has_value();
                // The record is looked up by file name and its own rank is taken, not its position
                // in the list. It stays 0, a miss, if the record is absent or the map was never
                // stored.
                int rank = 0;
                for (const CDBRecord& r : doc.Session().Records())
                    if (!names[static_cast<size_t>(k)].empty() &&
                        r.m_FileName == names[static_cast<size_t>(k)]) {
                        rank = r.m_Rank;
                        break;
                    }
                run.program[s][static_cast<size_t>(kind)].Add(rank);
                // Recognition and baseline are the same for all settings of this run, so they are
                // counted in the first round only; counting them again would multiply the number
                // of drawn objects by the number of settings.
                if (s == 0) {
                    run.queried.Add(doc, plan, drawn);
                    // The baseline on what the program recognised, stable on ties.
                    const std::vector<SeenObject> seen = RecognisedObjects(doc);
                    const double own = BaselineCost(seen, storedSeen[static_cast<size_t>(k)]);
                    // The baseline rank is one more than the number of stored maps that beat the
                    // right one. On equal cost the lower index goes first: for map 2 at cost 1.2,
                    // against map 0 at 1.2, map 3 at 1.2 and map 4 at 0.9, maps 0 and 4 count as
                    // better and the rank is 3.
                    int better = 0;
                    for (int j = 0; j < maps; ++j) {
                        // A map that was not stored is no candidate here either, so the baseline
                        // chooses among the same records as the program.
                        if (j == k || names[static_cast<size_t>(j)].empty()) continue;
                        const double c = BaselineCost(seen, storedSeen[static_cast<size_t>(j)]);
                        if (c < own || (c == own && j < k)) ++better;
                    }
                    run.baseline[static_cast<size_t>(kind)].Add(
                        names[static_cast<size_t>(k)].empty() ? 0 : better + 1);
                }
            }
            if (ran) ++run.queriesRun;
            doc.AttachViews(nullptr);
        }
    }
    // Puts the global setting back, so that what runs next does not inherit this distance.
    GetSettings().StartEndSnapDist = Defaults.snap;
    return run;
}

Tally Overall(const std::array<Tally, Kinds>& kinds) {
    Tally t;
    for (const Tally& k : kinds)
        t.Add(k);
    return t;
}

void PrintKinds(const std::array<Tally, Kinds>& program, const std::array<Tally, Kinds>& baseline) {
    std::printf("  %-20s %7s | %-24s | %-24s\n", "", "", "Pendrix query", "baseline");
    std::printf("  %-20s %7s | %6s %6s %8s   | %6s %6s %8s\n", "query kind", "queries", "top-1", "top-3",
                "MRR", "top-1", "top-3", "MRR");
    auto row = [](const char* name, const Tally& p, const Tally& b) {
        std::printf("  %-20s %7d | %5.1f%% %5.1f%% %8.3f   | %5.1f%% %5.1f%% %8.3f\n", name, p.queries,
                    p.Top1(), p.Top3(), p.MRR(), b.Top1(), b.Top3(), b.MRR());
    };
    for (int k = 0; k < Kinds; ++k)
        row(DistortionName(static_cast<Distortion>(k)), program[static_cast<size_t>(k)],
            baseline[static_cast<size_t>(k)]);
    row("overall", Overall(program), Overall(baseline));
}

void PrintRecognition(const Recognition& stored, const Recognition& queried) {
    std::printf("  %-24s | %-40s | %s\n", "", "stored maps", "queries (hasty hand)");
    std::printf("  %-24s | %5s %8s  %-23s | %5s %8s  %s\n", "drawn as", "count", "as drawn",
                "otherwise R/L/T/merged", "count", "as drawn", "otherwise R/L/T/merged");
    auto row = [](const char* name, const Recognition::Row& a, const Recognition::Row& b) {
        auto share = [](const Recognition::Row& r) { return r.drawn ? 100.0 * r.asDrawn / r.drawn : 0.0; };
        auto otherwise = [](const Recognition::Row& r) {
            char text[64];
            std::snprintf(text, sizeof text, "%d/%d/%d/%d", r.asRegion, r.asLine, r.asOther, r.merged);
            return std::string(text);
        };
        std::printf("  %-24s | %5d %7.1f%%  %-23s | %5d %7.1f%%  %s\n", name, a.drawn, share(a),
                    otherwise(a).c_str(), b.drawn, share(b), otherwise(b).c_str());
    };
    // The totals are summed from the counts, side 0 for stored maps and side 1 for queries, so the
    // last line's share is weighted by how often each shape was drawn.
    Recognition::Row all[2];
    for (int s = 0; s < Shapes; ++s) {
        const auto& a = stored.rows[static_cast<size_t>(s)];
        const auto& b = queried.rows[static_cast<size_t>(s)];
        row(ShapeName(static_cast<Shape>(s)), a, b);
        for (int side = 0; side < 2; ++side) {
            const auto& r = side == 0 ? a : b;
            all[side].drawn += r.drawn;
            all[side].asDrawn += r.asDrawn;
            all[side].asRegion += r.asRegion;
            all[side].asLine += r.asLine;
            all[side].asOther += r.asOther;
            all[side].merged += r.merged;
        }
    }
    row("all objects", all[0], all[1]);
}

// The settings run on the held-out seeds' maps, each figure over all of
// them: what a setting picked on the sweep's maps gives on maps it was not
// picked on.
void HeldOut(const Options& options, std::vector<Setting> settings) {
    if (options.heldOut.empty()) return;
    // Once each, grouped by snap distance in the order first named.
    auto same = [](const Setting& a, const Setting& b) {
        return a.snap == b.snap && a.completeness == b.completeness && a.threshold == b.threshold;
    };
    std::vector<Setting> unique;
    // Settings named twice, such as a best setting that is also the default one, would otherwise
    // be run twice and match two rows each below.
    for (const Setting& s : settings)
        if (std::none_of(unique.begin(), unique.end(), [&](const Setting& u) { return same(u, s); }))
            unique.push_back(s);
    std::vector<double> snaps;
    for (const Setting& s : unique)
        if (std::find(snaps.begin(), snaps.end(), s.snap) == snaps.end()) snaps.push_back(s.snap);
    struct Row {
        Setting setting;
        Tally program, baseline;
        Recognition stored, queried;
    };
    std::vector<Row> rows;
    for (const Setting& s : unique)
        rows.push_back({s, {}, {}, {}, {}});
    // Each seed gets a Benchmark with new maps, while hands, map count and crowding stay as in the
    // sweep. The rows live outside this loop and gather the counts of all seeds.
    for (const uint32_t seed : options.heldOut) {
        Options o = options;
        o.seed = seed;
        Benchmark bench(o);
        for (const double snap : snaps) {
            std::vector<std::pair<int, int>> weights;
            for (const Setting& s : unique)
                if (s.snap == snap) weights.push_back({s.completeness, s.threshold});
            const SnapRun run = bench.Run(snap, weights);
            // Rows are matched by value because run.settings holds only the settings of one snap
            // distance, so its index k is not the row's index. As the rows are unique, each
            // setting of a run finds exactly one.
            for (size_t k = 0; k < run.settings.size(); ++k)
                for (Row& row : rows)
                    if (row.setting.snap == snap && row.setting.completeness == run.settings[k].completeness &&
                        row.setting.threshold == run.settings[k].threshold) {
                        row.program.Add(Overall(run.program[k]));
                        row.baseline.Add(Overall(run.baseline));
                        // Only drawn and asDrawn are carried over, which is all that Share needs
                        // for the table; the other counts of these rows remain 0.
                        for (int s = 0; s < Shapes; ++s)
                            for (auto [to, from] : {std::pair{&row.stored, &run.stored}, {&row.queried, &run.queried}}) {
                                Recognition::Row& t = to->rows[static_cast<size_t>(s)];
                                const Recognition::Row& f = from->rows[static_cast<size_t>(s)];
                                t.drawn += f.drawn;
                                t.asDrawn += f.asDrawn;
                            }
                    }
        }
    }
    std::printf("\nHeld-out seeds (");
    for (size_t k = 0; k < options.heldOut.size(); ++k)
        std::printf("%s%u", k ? "," : "", options.heldOut[k]);
    std::printf("; %d maps each, not those the sweep picked on):\n", options.maps);
    std::printf("  %5s %4s %4s | %6s %6s %8s | %-15s | %6s %8s\n", "snap", "h", "thr", "top-1", "top-3", "MRR",
                "recognised s/q", "base-1", "base MRR");
    // The labels go by position in the list passed in: settings[0] must be the defaults and
    // settings[1] the sweep's best, so the caller has to pass at least two. If they are equal the
    // row is marked as the defaults.
    for (const Row& r : rows)
        std::printf("  %5.1f %4d %4d | %5.1f%% %5.1f%% %8.3f | %5.1f%% %5.1f%%  | %5.1f%% %8.3f%s\n", r.setting.snap,
                    r.setting.completeness, r.setting.threshold, r.program.Top1(), r.program.Top3(), r.program.MRR(),
                    r.stored.Share(), r.queried.Share(), r.baseline.Top1(), r.baseline.MRR(),
                    same(r.setting, settings[0]) ? "   (defaults)"
                    : same(r.setting, settings[1]) ? "   (best of the sweep)"
                                                   : "");
}

// Arguments are taken from left to right and a later one overrides an earlier one: "--short --maps
// 20" runs 20 maps with the small sweep, "--maps 20 --short" runs 5. An option whose value is
// absent fails the i + 1 test and ends in the usage text.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--maps" && i + 1 < argc) {
            // At least two maps, so that a query has a wrong record to choose as well as the right
            // one; text that is not a number reads as 0 and also becomes 2.
            o.maps = std::max(2, std::atoi(argv[++i]));
        } else if (a == "--seed" && i + 1 < argc) {
            o.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--held-out" && i + 1 < argc) {
            o.heldOut.clear();
            // Reads numbers up to the first thing that is not one: "4,5" gives 4 and 5, "4;5"
            // gives 4 alone. An empty argument leaves the list empty, and HeldOut then returns
            // without printing.
            for (const char* p = argv[++i]; *p;) {
                char* end = nullptr;
                const unsigned long v = std::strtoul(p, &end, 10);
                if (end == p) break;
                o.heldOut.push_back(static_cast<uint32_t>(v));
                p = *end == ',' ? end + 1 : end;
            }
        } else if (a == "--stored" && i + 1 < argc) {
            const std::string h = argv[++i];
            o.stored = h == "careful" ? StoredHands::Careful : h == "rough" ? StoredHands::Rough : StoredHands::Mixed;
        } else if (a == "--plain") {
            o.crowded = false;
        } else if (a == "--no-sweep") {
            o.sweep = false;
        } else if (a == "--short") {
            o.shortRun = true;
            o.maps = 5;
            o.heldOut = {2};
        } else {
            std::printf("usage: %s [--maps N] [--seed S] [--held-out S1,S2] [--stored careful|rough|mixed]\n"
                        "       [--plain] [--no-sweep] [--short]\n"
                        "  --maps N         stored maps, each queried five ways (default 60)\n"
                        "  --seed S         seed of the maps, hands and distortions the sweep picks on (default 1)\n"
                        "  --held-out S,..  seeds the picked settings are reported on (default 2,3)\n"
                        "  --stored H       the hand of the stored maps (default mixed: every other map rough)\n"
                        "  --plain          maps whose objects neither touch nor cross\n"
                        "  --no-sweep       the default settings only, on the seed\n"
                        "  --short          5 maps and a small sweep: checks that the benchmark runs\n",
                        argv[0]);
            // Asking for help is a success; an unknown or incomplete option ends with 2, which
            // differs from the 1 main returns for an incomplete run.
            std::exit(a == "--help" || a == "-h" ? 0 : 2);
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    // Time is taken from the standard clocks, because the program's own Clock is held at fixed
    // values further down and would show no time passing.
    const auto started = std::chrono::steady_clock::now();
    const std::clock_t processorStarted = std::clock();

    // A private application folder without a configuration file: every
    // setting at its default, nothing written. Fixed clocks: the clipping's
    // retries draw from a generator seeded with the time of day.
    ScopedAppFolder appFolder;
    CPendrixApp& app = GetPendrixApp();
    app.Settings().m_SaveOnExit = 0;
    Clock::SetFixedUtc(UtcTime{2026, 1, 1, 12, 0, 0, 0});
    Clock::SetFixedProcessorMs(0.0);
    ScopedMessageCapture messages; // every message answered OK

    // The sweep: the closing snap distance changes recognition (maps stored
    // and drawn again for each value); completeness weight and association
    // threshold change only the ranking (the same sketches queried again).
    std::vector<std::pair<double, std::vector<std::pair<int, int>>>> sweep{
        {Defaults.snap, {{Defaults.completeness, Defaults.threshold}}}};
    if (options.sweep && options.shortRun) {
        sweep = {{25.0, {{100, 40}, {0, 40}, {100, 25}}}, {50.0, {{100, 40}, {0, 40}}}};
    } else if (options.sweep) {
        // Every weight and threshold at the default snap distance, the
        // telling ones at the others.
        sweep.front().second.clear();
        // Four weights by four thresholds make 16 settings at 25.0, and four more distances with
        // five each make 20, so 36 in all. The pair 100 and 40 has to stay first, since the report
        // reads program[0] of the first run as the default settings.
        for (int h : {100, 50, 25, 0})
            for (int t : {40, 30, 20, 50})
                sweep.front().second.push_back({h, t});
        for (double snap : {35.0, 50.0, 60.0, 75.0})
            sweep.push_back({snap, {{100, 40}, {50, 40}, {25, 40}, {50, 50}, {0, 40}}});
    }

    Benchmark bench(options);
    std::vector<SnapRun> runs;
    for (const auto& [snap, weights] : sweep)
        runs.push_back(bench.Run(snap, weights));

    // This reference, like bestRun below, points into runs, which must not grow from here on.
    const SnapRun& first = runs.front();
    std::printf("Pendrix retrieval benchmark: %d maps (seed %u), %d queries, %d records stored\n",
                options.maps, options.seed, first.queriesExpected, first.storedRecords);
    std::printf("Stored maps (%s) drawn by the %s hand, queries by the %s hand.\n\n",
                options.crowded ? "objects touching and crossing" : "one object a cell",
                StoredHandsName(options.stored), QueryHand().name.c_str());
    std::printf("Default settings (StartEndSnapDist %.1f, Weight for Sketch Competeness %d, "
                "Threshold for object assessment %d):\n",
                Defaults.snap, Defaults.completeness, Defaults.threshold);
    PrintKinds(first.program[0], first.baseline);
    std::printf(
        "\nObjects recognised as drawn (default settings); R/L/T: taken for a region, line, other type:\n");
    PrintRecognition(first.stored, first.queried);

    // The best setting by top-1, then MRR.
    const SnapRun* bestRun = &first;
    size_t best = 0;
    if (options.sweep) {
        std::printf("\nSweep (every query of every map; snap in 0.1 mm, h = Weight for Sketch Competeness, "
                    "thr = Threshold for object assessment):\n");
        std::printf("  %5s %4s %4s | %6s %6s %8s | %-15s | %6s %8s\n", "snap", "h", "thr", "top-1", "top-3",
                    "MRR", "recognised s/q", "base-1", "base MRR");
        for (const SnapRun& r : runs) {
            const Tally b = Overall(r.baseline);
            for (size_t s = 0; s < r.settings.size(); ++s) {
                const Tally t = Overall(r.program[s]);
                const Setting& g = r.settings[s];
                std::printf("  %5.1f %4d %4d | %5.1f%% %5.1f%% %8.3f | %5.1f%% %5.1f%%  | %5.1f%% %8.3f%s\n",
                            g.snap, g.completeness, g.threshold, t.Top1(), t.Top3(), t.MRR(),
                            r.stored.Share(), r.queried.Share(), b.Top1(), b.MRR(),
                            g.snap == Defaults.snap && g.completeness == Defaults.completeness &&
                                    g.threshold == Defaults.threshold
                                ? "   (defaults)"
                                : "");
                // The search starts from the defaults, and a setting must be strictly better to
                // replace the best so far, so ties keep the earlier one. Counts and sums can be
                // compared directly because every setting is given the same queries; the 1e-9
                // keeps rounding in the reciprocal sums from deciding.
                const Tally bt = Overall(bestRun->program[best]);
                if (t.top1 > bt.top1 || (t.top1 == bt.top1 && t.reciprocal > bt.reciprocal + 1e-9)) {
                    bestRun = &r;
                    best = s;
                }
            }
        }
        const Setting& g = bestRun->settings[best];
        std::printf("\nBest of the sweep: StartEndSnapDist %.1f, Weight for Sketch Competeness %d, "
                    "Threshold for object assessment %d:\n",
                    g.snap, g.completeness, g.threshold);
        PrintKinds(bestRun->program[best], bestRun->baseline);
        // The defaults and the best come first, as HeldOut's labels expect. The other six are
        // fixed candidates, run whatever the sweep picked; one that equals the best is run only
        // once.
        HeldOut(options, {{Defaults.snap, Defaults.completeness, Defaults.threshold},
                          g,
                          {25.0, 50, 40},
                          {25.0, 25, 40},
                          {35.0, 50, 50},
                          {50.0, 50, 40},
                          {50.0, 25, 40},
                          {60.0, 25, 40}});
    }

    std::map<std::string, int> counts;
    for (const std::string& text : messages.Texts())
        ++counts[text];
    std::printf("\nMessages answered during the run: %zu", messages.Texts().size());
    // The pairs are turned round to put the count first, and sorting through reverse iterators
    // leaves the largest count at the front. Equal counts fall in reverse order of their text, so
    // the output stays the same from run to run.
    std::vector<std::pair<int, std::string>> frequent;
    for (const auto& [text, n] : counts)
        frequent.push_back({n, text});
    std::sort(frequent.rbegin(), frequent.rend());
    for (size_t k = 0; k < std::min<size_t>(3, frequent.size()); ++k) {
        std::string t = frequent[k].second;
        // A message of several lines is put on one so that the summary stays a single line.
        std::replace(t.begin(), t.end(), '\n', ' ');
        std::printf("%s %d x \"%s\"", k == 0 ? ", most often:" : ";", frequent[k].first, t.c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double processor = static_cast<double>(std::clock() - processorStarted) / CLOCKS_PER_SEC;
    std::printf("\nTime: %.1f s (processor %.1f s)\n", seconds, processor);

    // Complete only when every map was stored and every query ran.
    for (const SnapRun& r : runs)
        if (r.storedRecords != options.maps || r.queriesRun != r.queriesExpected) {
            std::printf("INCOMPLETE: snap %.1f: %d of %d maps stored, %d of %d queries ran\n", r.snap,
                        r.storedRecords, options.maps, r.queriesRun, r.queriesExpected);
            return 1;
        }
    return 0;
}
