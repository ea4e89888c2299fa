// The metric values of Process Relations against the same measures taken
// one relation at a time. A metric run finds each object's closeness base
// (its region or hull, made ready for moving) once for all its relations;
// measured alone, a relation finds it afresh at every buffer. On pen-drawn
// sketches both must give every metric value and both closeness buffers of
// every relation to the last bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/Region.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

namespace {

struct Measured {
    MetricValues values{};
    std::vector<CPoint> bufferA, bufferB;
};

std::vector<CPoint> Points(const CClosenessBuffer& buffer) {
    return {buffer.GetPoints().begin(), buffer.GetPoints().end()};
}

Measured Take(CSBinRelation& r) {
    return {r.m_MetricValues, Points(r.m_WorkRegionA), Points(r.m_WorkRegionB)};
}

std::string Differences(const Measured& got, const Measured& want) {
    std::ostringstream out;
    out.precision(17);
    for (size_t k = 0; k < got.values.size(); ++k)
        if (std::bit_cast<uint64_t>(got.values[k]) != std::bit_cast<uint64_t>(want.values[k]))
            out << " value " << k << ": " << got.values[k] << " for " << want.values[k];
    if (got.bufferA != want.bufferA) out << " buffer A";
    if (got.bufferB != want.bufferB) out << " buffer B";
    return out.str();
}

using DrawFn = std::function<void(SketchPen&)>;

class MetricEquivalence : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        GetSettings().m_SaveOnExit = 0;
        Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0});
        m_Doc.AttachViews(&m_Views);
    }
    void TearDown() override {
        m_Doc.AttachViews(nullptr);
        Clock::SetFixedUtc(std::nullopt);
    }
    ScopedAppFolder m_Folder;
    ScopedMessageCapture m_Messages;
    CPendrixDoc m_Doc;
    FakeViews m_Views;
};

TEST_P(MetricEquivalence, ARunGivesWhatEachRelationMeasuredAloneGives) {
    const int seed = GetParam();
    SketchPen sketch(m_Doc, 17 + static_cast<uint32_t>(seed));
    sketch.synth.jitter = 1;
    DrawMapOrMixedSketch(sketch, 60, seed);
    m_Doc.OnUpdateAllObjects();
    m_Doc.ProcessRelations();

    int compared = 0, buffered = 0;
    for (CSRelation* relation : m_Doc.Network().AllRelations()) {
        auto* pair = relation && relation->m_RelationKind == RelationBinary ? static_cast<CSBinRelation*>(relation)
                                                                           : nullptr;
        if (!pair) continue;
        const Measured inRun = Take(*pair);
        pair->ResetMetric();
        pair->GetMetric();
        const Measured alone = Take(*pair);
        EXPECT_EQ(Differences(inRun, alone), "")
            << "objects " << pair->m_pObjA->m_ID << " and " << pair->m_pObjB->m_ID;
        ++compared;
        if (!alone.bufferA.empty() || !alone.bufferB.empty()) ++buffered;
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(buffered, compared / 2) << "most pairs of a spread sketch are disjoint and measured by buffers";
}

INSTANTIATE_TEST_SUITE_P(Sketches, MetricEquivalence, testing::Values(3, 4, 5, 8));

} // namespace
