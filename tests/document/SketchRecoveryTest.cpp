// Sketches kept when the program has to end without asking: written into
// the recovery folder of the application folder, readable as dump files.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "document/DumpFile.h"

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchRecovery.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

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
    EXPECT_EQ(back.Sketch().GetObjectCount(), first.Sketch().GetObjectCount());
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

TEST_F(SketchRecoveryTest, AKeepKilledAtAnyMomentLeavesEachSketchWholeOrNothingNew) {
    CPendrixDoc doc;
    Draw(doc, 12, "Sketch1");
    const std::string at = SketchRecovery::Folder();
    std::mt19937 rng(49);
    std::string processed;
    ASSERT_TRUE(doc.MakeDumpFileText("Sketch1.dmp", processed));
    // Kills spread over a few keeps' time, so that they fall into every
    // step of one.
    auto begin = std::chrono::steady_clock::now();
    doc.m_Saved = 0;
    ASSERT_TRUE(SketchRecovery::Keep(doc));
    const int oneKeep = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - begin)
                                             .count()) +
                        1;
    std::uniform_int_distribution<int> wait(1, 3 * oneKeep + 20);
    const auto start = std::chrono::steady_clock::now();
    int kills = 0;
    for (; kills < 40 && (kills < 20 || std::chrono::steady_clock::now() - start < std::chrono::seconds(15)); ++kills) {
        const std::vector<std::string> before = SketchRecovery::Kept();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The end of a session again and again: the sketch kept under
            // the next free name (processed once, so that most kills fall
            // into the writing).
            for (;;) {
                doc.m_Saved = 0;
                SketchRecovery::Keep(doc);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(rng)));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // Every sketch there is whole; nothing that is not one is offered.
        for (const std::string& path : SketchRecovery::Kept()) {
            std::string why;
            EXPECT_TRUE(ReadsAsDumpFile(path, &why)) << path << ": " << why;
        }
        EXPECT_GE(SketchRecovery::Kept().size(), before.size());
    }
    EXPECT_GE(kills, 20);
    std::cout << kills << " kills, " << SketchRecovery::Kept().size() << " sketches kept whole\n";
    // The next start: every kept sketch is offered, nothing set aside, and
    // what the killed writers left half-made is gone.
    const SketchRecovery::Review review = SketchRecovery::ReviewKept();
    EXPECT_EQ(review.Message, "");
    EXPECT_EQ(review.Readable, SketchRecovery::Kept());
    EXPECT_FALSE(review.Readable.empty());
    for (const std::string& name : FolderNames(at))
        EXPECT_EQ(name.substr(name.size() - 4), ".dmp") << name;
    doc.AttachViews(nullptr);
}

TEST_F(SketchRecoveryTest, AKeptSketchThatCannotBeOpenedIsNamedOnceAndSetAsideNotDeleted) {
    CPendrixDoc doc;
    Draw(doc, 3, "Sketch1");
    ASSERT_TRUE(SketchRecovery::Keep(doc));
    const std::string at = SketchRecovery::Folder();
    const std::string good = ReadAll(at + "Sketch1.dmp");
    WriteAll(at + "Sketch2.dmp", "");
    // Cut inside its first object block.
    const std::string cut = good.substr(0, good.find("Stroke ptr: ") + 50);
    WriteAll(at + "Sketch3.dmp", cut);
    // The old content of a file whose writing over was cut short: its
    // writer is gone.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string former = at + "map.dmp." + Files::FormerContentKind + "-" + std::to_string(gone) + "-Ab3xYz";
    WriteAll(former, good);

    const SketchRecovery::Review review = SketchRecovery::ReviewKept();
    EXPECT_EQ(review.Readable, std::vector<std::string>{at + "Sketch1.dmp"});
    const std::string aside = SketchRecovery::SetAsideFolder();
    for (const char* name : {"Sketch2.dmp", "Sketch3.dmp"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(review.Message.find(at + name), std::string::npos) << review.Message;
        EXPECT_NE(review.Message.find(aside + name), std::string::npos) << review.Message;
        EXPECT_FALSE(fs::exists(at + name));
        EXPECT_TRUE(fs::exists(aside + name)) << "set aside, not deleted";
    }
    EXPECT_NE(review.Message.find("The file is not a Pendrix Dump File!"), std::string::npos) << review.Message;
    EXPECT_NE(review.Message.find("(line "), std::string::npos) << "the cut one names its line: " << review.Message;
    EXPECT_NE(review.Message.find("wrote over map.dmp in place"), std::string::npos) << review.Message;
    EXPECT_NE(review.Message.find(aside + "map.dmp"), std::string::npos) << review.Message;
    EXPECT_EQ(ReadAll(aside + "map.dmp"), good);
    EXPECT_EQ(ReadAll(aside + "Sketch3.dmp"), cut);

    // The next start names nothing again and offers the same sketch.
    const SketchRecovery::Review again = SketchRecovery::ReviewKept();
    EXPECT_EQ(again.Message, "");
    EXPECT_EQ(again.Readable, review.Readable);
    // A name taken in the set-aside folder is numbered there.
    WriteAll(at + "Sketch2.dmp", "");
    EXPECT_NE(SketchRecovery::ReviewKept().Message.find(aside + "Sketch2-2.dmp"), std::string::npos);
    doc.AttachViews(nullptr);
}

} // namespace
