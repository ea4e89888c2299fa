// A query of a pen-drawn sketch of 40 objects against 200 records made from
// its own descriptions (renumbered, resized, shuffled): association,
// similarities and ranking as the query runs them.
//
// The metric stage refreshes the descriptions of the related objects. Within
// one query that is done once per object; BM_MetricEveryPair runs the pair
// comparison outside a query, as it would be done for every pair of every
// record, for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "database/Similarity.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "relations/Relation.h"
#include "support/QuietMessages.h"
#include "support/SketchPen.h"

namespace {

struct Query {
    QuietMessages quiet;
    std::unique_ptr<CPendrixDoc> doc;
    std::list<CDBRecord> records;
};

std::unique_ptr<Query> MakeQuery(int objects, int records) {
    auto q = std::make_unique<Query>();
    CPendrixApp& app = GetPendrixApp();
    app.Settings().m_SaveOnExit = 0;
    app.m_IniPath = "/nonexistent/pendrix.ini";
    Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0});
    q->doc = std::make_unique<CPendrixDoc>();
    CPendrixDoc& doc = *q->doc;
    SketchPen sketch(doc, 17);
    DrawMixedSketch(sketch, objects, 5);
    sketch.Finish();
    doc.OnUpdateAllObjects();
    doc.OnUpdateAllRelations();
    for (const auto& o : doc.Sketch().Objects())
        o->UpdateDescription();

    std::mt19937 random(3);
    for (int r = 0; r < records; ++r) {
        const double k = std::uniform_real_distribution<double>(0.5, 2.0)(random);
        CDBRecord rec;
        rec.m_FileName = "db" + std::to_string(r) + ".dmp";
        rec.m_Selected = 1;
        std::vector<CObjDescription> rows;
        for (const auto& o : doc.Sketch().Objects()) {
            if (o->m_Type != ObjLine && o->m_Type != ObjRegion) continue;
            CObjDescription d = o->m_Description;
            d.TMBR_A *= k;
            d.TMBR_B *= k;
            for (double& v : d.AreaLength)
                v *= d.Type == ObjRegion ? k * k : k;
            rows.push_back(d);
        }
        std::shuffle(rows.begin(), rows.end(), random);
        rec.m_ObjDescriptions = rows;
        std::vector<CRelDescription> pairs;
        for (CSRelation* rel : doc.Network().AllRelations())
            if (rel->m_RelationKind == RelationBinary)
                pairs.push_back(*static_cast<CSBinRelation*>(rel)->GetRelDescription());
        rec.m_RelDescriptions = pairs;
        q->records.push_back(rec);
    }
    return q;
}

Query& SharedQuery() {
    static std::unique_ptr<Query> q = MakeQuery(40, 200);
    return *q;
}

} // namespace

static void BM_Query(benchmark::State& state) {
    Query& q = SharedQuery();
    for (auto _ : state) {
        state.PauseTiming();
        q.doc->Session().Records() = q.records;
        state.ResumeTiming();
        q.doc->Session().AssociateDBObjects();
        q.doc->Session().ComputeSimilarities(1);
        q.doc->Session().SortDBRecords();
    }
}
BENCHMARK(BM_Query)->Unit(benchmark::kMillisecond);

// The metric stage of every record within one query.
static void BM_MetricOnceAQuery(benchmark::State& state) {
    Query& q = SharedQuery();
    q.doc->Session().Records() = q.records;
    q.doc->Session().AssociateDBObjects();
    for (auto _ : state) {
        CQueryScope scope(q.doc->Session());
        for (CDBRecord& rec : q.doc->Session().Records()) {
            q.doc->Session().MarkMatchedObjects(rec);
            q.doc->Session().ComputeMetrSimilarity(rec);
        }
    }
}
BENCHMARK(BM_MetricOnceAQuery)->Unit(benchmark::kMillisecond);

// The same pairs compared outside a query: both objects' descriptions are
// refreshed for every pair of every record.
static void BM_MetricEveryPair(benchmark::State& state) {
    Query& q = SharedQuery();
    q.doc->Session().Records() = q.records;
    q.doc->Session().AssociateDBObjects();
    for (auto _ : state) {
        for (CDBRecord& rec : q.doc->Session().Records()) {
            q.doc->Session().MarkMatchedObjects(rec);
            for (CSRelation* r : q.doc->Network().List(SlotActive)) {
                auto* p = static_cast<CSBinRelation*>(r);
                if (r->m_RelationKind != RelationBinary || !p->m_Enabled || !p->m_pObjA->m_Matched ||
                    !p->m_pObjB->m_Matched)
                    continue;
                benchmark::DoNotOptimize(
                    rec.ComputeMetrSim(p, rec.GetMatch(p->m_pObjA->m_ID), rec.GetMatch(p->m_pObjB->m_ID)));
            }
        }
    }
}
BENCHMARK(BM_MetricEveryPair)->Unit(benchmark::kMillisecond);
