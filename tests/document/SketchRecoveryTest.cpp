// Sketches kept when the program has to end without asking: written into
// the recovery folder of the application folder, readable as dump files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchRecovery.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"

namespace {

class SketchRecoveryTest : public testing::Test {
protected:
    // A sketch of count objects, not saved.
    void Draw(CPendrixDoc& doc, int count, const std::string& title) {
        doc.AttachViews(&views);
        StrokeSynth synth(3);
        DrawSketch(doc, synth, count);
        doc.m_Title = title;
        ASSERT_EQ(doc.m_Saved, 0);
    }

    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    FakeViews views;
};

TEST_F(SketchRecoveryTest, OnlyUnsavedSketchesWithObjectsAreKeptEachUnderItsName) {
    EXPECT_EQ(SketchRecovery::Folder(), folder.Folder() + "Recovery/");
    EXPECT_TRUE(SketchRecovery::Kept().empty());

    CPendrixDoc empty;
    empty.AttachViews(&views);
    EXPECT_FALSE(SketchRecovery::Keep(empty)) << "nothing to keep";

    CPendrixDoc saved;
    Draw(saved, 2, "harbour");
    saved.m_Saved = 1;
    EXPECT_FALSE(SketchRecovery::Keep(saved)) << "saved already";

    CPendrixDoc first, second;
    Draw(first, 3, "Sketch1");
    Draw(second, 2, "Sketch1");
    EXPECT_TRUE(SketchRecovery::Keep(first));
    EXPECT_EQ(first.m_Saved, 1);
    EXPECT_TRUE(SketchRecovery::Keep(second));
    const std::string at = SketchRecovery::Folder();
    EXPECT_EQ(SketchRecovery::Kept(), (std::vector<std::string>{at + "Sketch1-2.dmp", at + "Sketch1.dmp"}));
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();

    // Each reads back with its objects.
    CPendrixDoc back;
    back.AttachViews(&views);
    ASSERT_TRUE(back.OpenDumpFile(at + "Sketch1.dmp"));
    EXPECT_EQ(back.GetObjectCount(), first.GetObjectCount());
    for (CPendrixDoc* d : {&empty, &saved, &first, &second, &back})
        d->AttachViews(nullptr);
}

TEST_F(SketchRecoveryTest, AFolderThatCannotBeMadeKeepsNothingAndSaysNothing) {
    GetPendrixApp().m_AppFolder = folder.Folder() + "missing/deeper/";
    CPendrixDoc doc;
    Draw(doc, 2, "Sketch1");
    EXPECT_FALSE(SketchRecovery::Keep(doc));
    EXPECT_EQ(doc.m_Saved, 0);
    EXPECT_TRUE(messages.Texts().empty());
    doc.AttachViews(nullptr);
}

} // namespace
