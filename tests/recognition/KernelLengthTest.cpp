// A stroke that ends short of a bar is extended onto it while the kernels
// are built; the kernel's length, the order of the kernels, the object's
// lengths and its direction must all follow the extended kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

double TrueLength(const CSLine& line) {
    double sum = 0.0;
    for (auto it = line.m_PointList.begin(); it != line.m_PointList.end(); ++it)
        if (it != line.m_PointList.begin()) {
            const PPoint& p = *std::prev(it);
            sum += std::hypot(static_cast<double>(it->X - p.X), static_cast<double>(it->Y - p.Y));
        }
    return sum;
}

TEST(KernelLengthTest, StemExtendedOntoTheBarCountsWithItsNewLength) {
    struct Case {
        const char* name;
        CPoint barFrom, barTo, stemFrom, stemTo;
        std::vector<double> lengths; // the kernels, longest first
        double objectLength;
        bool stemFirst;
    };
    // Both stems are 400 long and end 200 short of the bar; near one of the
    // bar's points they are extended onto it and become 600 long.
    const Case cases[] = {
        {"long bar", {1000, -1500}, {2000, -1500}, {1200, -2100}, {1200, -1700}, {1000, 600}, 1600, false},
        {"bar shorter than the extended stem",
         {1000, -1500},
         {1500, -1500},
         {1250, -2100},
         {1250, -1700},
         {600, 500},
         1100,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedAppFolder folder;
        ScopedMessageCapture messages;
        CPendrixDoc doc;
        FakeViews views;
        doc.AttachViews(&views);
        StrokeSynth synth(17);
        ASSERT_TRUE(doc.Editor().PenUp(synth.Line(c.barFrom, c.barTo)).accepted);
        CSObject* drawn = doc.Sketch().CurrentObject();
        synth.PauseWithinObject();
        ASSERT_TRUE(doc.Editor().PenUp(synth.Line(c.stemFrom, c.stemTo)).accepted);
        synth.PauseBetweenObjects();
        ASSERT_TRUE(doc.Editor().PenUp(synth.Line({100, -5000}, {400, -5000})).accepted);
        ASSERT_EQ(drawn->m_Type, ObjLine);

        std::vector<double> lengths;
        for (CSLine& k : drawn->m_Kernels) {
            EXPECT_DOUBLE_EQ(k.GetLength(), TrueLength(k));
            lengths.push_back(std::round(k.GetLength()));
        }
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_NEAR(drawn->m_ElementLength, c.objectLength, 1.0);
        EXPECT_NEAR(drawn->m_DescriptionLength, c.objectLength, 1.0);
        // The direction is the first kernel's: along the stem (0 or 180
        // degrees) or along the bar (90 or 270).
        const double direction = std::fmod(drawn->GetDirection(), 180.0);
        EXPECT_NEAR(direction, c.stemFirst ? 0.0 : 90.0, 1.0);
        EXPECT_TRUE(messages.Texts().empty());
        doc.AttachViews(nullptr);
    }
}

} // namespace
