// Every value Process Relations computes on pen-drawn sketches, held as one
// fingerprint per sketch (RelationFingerprint): the relations, their
// topology, crossings, common regions, metric values, closeness buffers and
// directions, the typed lists, the objects' areas and lengths. The expected
// numbers were taken from the straightforward searches and clippings; a
// faster path must leave every bit as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/RelationFingerprint.h"
#include "support/SketchPen.h"

namespace {

struct SketchCase {
    bool map; // DrawMap, else DrawMixedSketch
    int objects;
    uint32_t seed;
    size_t relations;
    uint64_t fingerprint;
};

class RelationValues : public testing::TestWithParam<SketchCase> {
protected:
    void SetUp() override {
        GetSettings().m_SaveOnExit = 0;
        Clock::SetFixedUtc(UtcTime{2024, 5, 6, 7, 8, 9, 0});
    }
    void TearDown() override { Clock::SetFixedUtc(std::nullopt); }
    ScopedAppFolder m_Folder;
    ScopedMessageCapture m_Messages;
};

TEST_P(RelationValues, ProcessRelationsGivesTheKnownValues) {
    const SketchCase& c = GetParam();
    auto doc = std::make_unique<CPendrixDoc>();
    SketchPen sketch(*doc, 17 + c.seed);
    sketch.synth.jitter = 1;
    if (c.map)
        DrawMap(sketch, c.objects, c.seed);
    else
        DrawMixedSketch(sketch, c.objects, c.seed);
    doc->OnUpdateAllObjects();
    doc->ProcessRelations();
    RelationFingerprint f;
    f.AddDocument(*doc);
    char got[32];
    std::snprintf(got, sizeof got, "0x%016llx", static_cast<unsigned long long>(f.Value()));
    char want[32];
    std::snprintf(want, sizeof want, "0x%016llx", static_cast<unsigned long long>(c.fingerprint));
    EXPECT_EQ(doc->Network().AllRelations().size(), c.relations);
    EXPECT_STREQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Sketches, RelationValues,
    testing::Values(SketchCase{false, 25, 3, 300, 0xfac27026c7a76b31ull},
                    SketchCase{false, 25, 4, 300, 0x673545701585af24ull},
                    SketchCase{false, 60, 3, 1770, 0x0586f7648c905c63ull},
                    SketchCase{false, 60, 4, 1770, 0xbc43f296d56237d9ull},
                    SketchCase{false, 100, 3, 4950, 0x3fe27def4a83e3e8ull},
                    SketchCase{false, 100, 4, 4950, 0x3725e23801142e82ull},
                    SketchCase{true, 25, 3, 300, 0x822d79d8c65175baull},
                    SketchCase{true, 25, 4, 276, 0xe1124017fa5efac5ull},
                    SketchCase{true, 60, 3, 1711, 0xbb17513eb3b694aeull},
                    SketchCase{true, 60, 4, 1711, 0x19f449980a0fbf3dull},
                    SketchCase{true, 100, 3, 4753, 0xd5023a38849351a8ull},
                    SketchCase{true, 100, 4, 4950, 0x77e9fc53e4226142ull},
                    SketchCase{true, 200, 3, 19110, 0x49dd716569cec641ull},
                    SketchCase{true, 200, 4, 19701, 0x140f3a9c324d75b9ull}),
    [](const testing::TestParamInfo<SketchCase>& info) {
        return std::string(info.param.map ? "Map" : "Mixed") + std::to_string(info.param.objects) + "Seed" +
               std::to_string(info.param.seed);
    });

} // namespace
