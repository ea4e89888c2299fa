// A hand-drawn map of 45 objects (DrawHandMap, or DrawWideHandMap's wider
// hand) with its objects analysed and its relations made on a given number
// of threads, in a document of its own, for the tests that hold the
// relations' values against their literal forms. The clock, the messages,
// the application folder and the thread setting are held while it lives.
//
//   RelatedHandMap map(HandMap{true, 9002, 3}, 300);
//   for (CSRelation* r : map.doc.Network().AllRelations()) ...
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

// Which map, drawn how, related on how many threads (0: one per core).
struct HandMap {
    bool wide;
    uint32_t seed;
    int threads;
};

// A test name for each map, such as Wide9002On3.
inline std::string HandMapName(const testing::TestParamInfo<HandMap>& info) {
    return std::string(info.param.wide ? "Wide" : "Hand") + std::to_string(info.param.seed) + "On" +
           std::to_string(info.param.threads);
}

// The relation threads setting held at a value while one lives.
class ScopedRelationThreads {
public:
    explicit ScopedRelationThreads(int threads) : m_Before(GetPendrixApp().Settings().m_RelationThreads) {
        GetPendrixApp().Settings().m_RelationThreads = threads;
    }
    ~ScopedRelationThreads() { GetPendrixApp().Settings().m_RelationThreads = m_Before; }
    ScopedRelationThreads(const ScopedRelationThreads&) = delete;
    ScopedRelationThreads& operator=(const ScopedRelationThreads&) = delete;

private:
    int m_Before;
};

struct RelatedHandMap {
    // The pen's seed is penSeed + the map's seed.
    RelatedHandMap(const HandMap& map, uint32_t penSeed) : threads(map.threads) {
        GetPendrixApp().Settings().m_SaveOnExit = 0;
        doc.AttachViews(&views);
        SketchPen pen(doc, penSeed + map.seed);
        pen.synth.jitter = 2;
        if (map.wide)
            DrawWideHandMap(pen, 45, map.seed);
        else
            DrawHandMap(pen, 45, map.seed);
        doc.OnUpdateAllObjects();
        doc.ProcessRelations();
    }
    ~RelatedHandMap() { doc.AttachViews(nullptr); }
    RelatedHandMap(const RelatedHandMap&) = delete;
    RelatedHandMap& operator=(const RelatedHandMap&) = delete;

    ScopedFixedClock clock;
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    ScopedRelationThreads threads;
    CPendrixDoc doc;
    FakeViews views;
};
