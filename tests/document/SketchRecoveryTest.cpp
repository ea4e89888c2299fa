// Sketches kept when the program has to end without asking: written into
// the recovery folder of the application folder, readable as dump files.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "document/DatabaseTools.h"
#include "document/DumpFile.h"

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchRecovery.h"
#include "platform/EndRequest.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A variable of the environment set for a test's time.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name) {
        if (const char* was = std::getenv(name)) m_Was = was;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_Was)
            setenv(m_Name, m_Was->c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    const char* m_Name;
    std::optional<std::string> m_Was;
};

class SketchRecoveryTest : public testing::Test {
protected:
    // A sketch of count objects, not saved.
    void Draw(CPendrixDoc& doc, int count, const std::string& title) {
        doc.AttachViews(&views);
        StrokeSynth synth(3);
        DrawSketch(doc, synth, count);
        doc.m_Title = title;
        ASSERT_TRUE(doc.IsModified());
    }

    ScopedAppFolder folder;
    // The user's own folder of the test, never the home of whoever runs it.
    ScopedEnv state{"XDG_STATE_HOME", (folder.Folder() + "state").c_str()};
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
    saved.SetModifiedFlag(false);
    EXPECT_FALSE(SketchRecovery::Keep(saved)) << "saved already";

    CPendrixDoc first, second;
    Draw(first, 3, "Sketch1");
    Draw(second, 2, "Sketch1");
    EXPECT_TRUE(SketchRecovery::Keep(first));
    EXPECT_FALSE(first.IsModified());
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

TEST_F(SketchRecoveryTest, AnApplicationFolderThatCannotBeWrittenKeepsTheSketchInTheUsersOwnOrSaysWhy) {
    // A folder under a regular file can be made by nobody, root included.
    WriteAll(folder.Folder() + "plain", "not a folder");
    const std::string cannot = folder.Folder() + "plain/";
    const std::string state = folder.Folder() + "state/";
    const std::string home = folder.Folder() + "home/";
    struct Case {
        const char* name;
        std::optional<std::string> xdgState, home;
        std::string keptIn; // empty: kept nowhere
    };
    const Case cases[] = {
        {"the state folder of the user", state, home, state + "pendrix/Recovery/"},
        {"no state folder named: under the home", std::nullopt, home,
         home + ".local/state/pendrix/Recovery/"},
        {"a state folder that is not absolute: under the home", std::string("relative"), home,
         home + ".local/state/pendrix/Recovery/"},
        {"the user's own cannot be written either", cannot + "state", cannot + "home", ""},
        {"neither named", std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_STATE_HOME", c.xdgState ? c.xdgState->c_str() : nullptr);
        ScopedEnv homeEnv("HOME", c.home ? c.home->c_str() : nullptr);
        GetPendrixApp().m_AppFolder = cannot + "app/";
        CPendrixDoc doc;
        Draw(doc, 2, "Sketch1");
        std::string where, why;
        const bool kept = SketchRecovery::Keep(doc, &where, &why);
        EXPECT_EQ(kept, !c.keptIn.empty());
        if (kept) {
            EXPECT_EQ(where, c.keptIn + "Sketch1.dmp");
            EXPECT_FALSE(doc.IsModified());
            // The next start, in the same folder, finds and offers it.
            const SketchRecovery::Review review = SketchRecovery::ReviewKept();
            EXPECT_EQ(review.Readable, std::vector<std::string>{where});
            EXPECT_EQ(review.Message, "");
            fs::remove(where);
        } else {
            // Not counted as kept: the caller says why on the terminal.
            EXPECT_TRUE(doc.IsModified()) << "not reported as kept";
            EXPECT_EQ(where, "");
            EXPECT_NE(why.find(cannot + "app/Recovery/"), std::string::npos) << why;
            if (c.home) {
                EXPECT_NE(why.find("Not a directory"), std::string::npos) << why;
            }
            EXPECT_TRUE(SketchRecovery::Kept().empty());
        }
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
        doc.AttachViews(nullptr);
    }
}

TEST_F(SketchRecoveryTest, TextObjectsAnnotationsShapesAndWeightsAreKeptWithTheStrokes) {
    CPendrixDoc doc;
    Draw(doc, 6, "Sketch1");
    std::vector<CSObject*> objects;
    for (const auto& o : doc.Sketch().Objects())
        objects.push_back(o.get());
    ASSERT_GE(objects.size(), 6u);
    // A label in the middle of the list, one at its end; annotations, a
    // shape, a weight and relevances chosen in Object Description.
    for (CSObject* label : {objects[2], objects.back()}) {
        doc.Sketch().SetCurrentObject(label);
        doc.OnToggleTextMode();
        ASSERT_EQ(label->m_Type, ObjText);
    }
    objects[0]->AddAnnotation("River");
    objects[0]->AddAnnotation("Rhine, 3 lines\nand a % sign");
    objects[1]->m_ShapeFlags = 4;
    objects[1]->m_Completeness = {0, 0, 0, 100, 0, 50, 0};
    objects[1]->m_Weight = 35;
    objects[3]->m_Interpretation = "Church";
    objects[3]->m_Location = "North";
    doc.m_SketchLevelObject.SetAnnotation("Old town");
    ASSERT_TRUE(SketchRecovery::Keep(doc));
    ASSERT_EQ(SketchRecovery::Kept().size(), 1u);
    const std::string path = SketchRecovery::Kept()[0];
    EXPECT_EQ(SketchRecovery::ReviewKept().Readable, std::vector<std::string>{path}) << "it reads";

    CPendrixDoc back;
    back.AttachViews(&views);
    std::string error;
    ASSERT_TRUE(SketchRecovery::Restore(back, path, error)) << error;
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    ASSERT_EQ(back.Sketch().GetObjectCount(), doc.Sketch().GetObjectCount());
    EXPECT_EQ(back.Sketch().CountTextObjects(), 2);
    EXPECT_EQ(back.m_SketchLevelObject.m_Annotation, "Old town");
    auto was = doc.Sketch().Objects().begin();
    int i = 0;
    for (const auto& o : back.Sketch().Objects()) {
        SCOPED_TRACE(i++);
        const CSObject& before = **was++;
        EXPECT_EQ(o->m_Type == ObjText, before.m_Type == ObjText);
        EXPECT_EQ(o->GetStrokeCount(), before.GetStrokeCount());
        EXPECT_EQ(o->m_Rect, before.m_Rect) << "the object in its place";
        EXPECT_EQ(o->m_Annotations, before.m_Annotations);
        EXPECT_EQ(o->m_Annotation, before.m_Annotation);
        EXPECT_EQ(o->m_ShapeFlags, before.m_ShapeFlags);
        EXPECT_EQ(o->m_Weight, before.m_Weight);
        EXPECT_EQ(o->m_Completeness, before.m_Completeness);
        EXPECT_EQ(o->m_Interpretation, before.m_Interpretation);
        EXPECT_EQ(o->m_Location, before.m_Location);
    }
    // The labels are linked to what they label, as Toggle Text Mode links them.
    auto label = std::next(back.Sketch().Objects().begin(), 2);
    EXPECT_EQ((*label)->m_Affiliations.empty(), objects[2]->m_Affiliations.empty());

    // A kept part that does not read: the strokes open, and the loss is said.
    std::string text = ReadAll(path);
    const size_t more = text.find("=== Kept with the sketch ===");
    ASSERT_NE(more, std::string::npos);
    text.replace(text.find("object ", more), 7, "thing ");
    WriteAll(path, text);
    CPendrixDoc damaged;
    damaged.AttachViews(&views);
    ASSERT_TRUE(SketchRecovery::Restore(damaged, path, error)) << error;
    EXPECT_EQ(damaged.Sketch().GetObjectCount(), doc.Sketch().GetObjectCount());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find(path), std::string::npos) << messages.Texts()[0];
    EXPECT_NE(messages.Texts()[0].find("could not be put back"), std::string::npos) << messages.Texts()[0];
    for (CPendrixDoc* d : {&doc, &back, &damaged})
        d->AttachViews(nullptr);
}

TEST_F(SketchRecoveryTest, ARecoveredSketchKeepsItsFileUntilItIsSavedOrClosed) {
    CPendrixDoc doc;
    Draw(doc, 3, "Sketch1");
    ASSERT_TRUE(SketchRecovery::Keep(doc));
    const std::string kept = SketchRecovery::Kept().at(0);
    doc.AttachViews(nullptr);

    // Yes at the next start: the sketch is open again, still to be saved.
    CPendrixDoc back;
    back.AttachViews(&views);
    std::string error;
    ASSERT_TRUE(SketchRecovery::Restore(back, kept, error)) << error;
    SketchRecovery::Adopt(back, kept);
    back.SetModifiedFlag(true);
    // A crash or a kill now: the start after it offers the sketch again.
    EXPECT_EQ(SketchRecovery::ReviewKept().Readable, std::vector<std::string>{kept});
    // The session ends again: one copy is kept, the new one.
    ASSERT_TRUE(SketchRecovery::Keep(back));
    ASSERT_EQ(SketchRecovery::Kept().size(), 1u);
    const std::string again = SketchRecovery::Kept()[0];
    EXPECT_EQ(SketchRecovery::AdoptedPath(back), "") << "the new copy is the next start's";
    // The document goes with its file left for the next start.
    SketchRecovery::Adopt(back, again);
    SketchRecovery::Forget(back);
    EXPECT_EQ(SketchRecovery::Kept(), std::vector<std::string>{again});
    // Saved (or closed by the user): the kept file goes.
    SketchRecovery::Adopt(back, again);
    SketchRecovery::Settle(back);
    EXPECT_TRUE(SketchRecovery::Kept().empty());
    EXPECT_EQ(SketchRecovery::AdoptedPath(back), "");
    back.AttachViews(nullptr);
}

TEST_F(SketchRecoveryTest, ADocumentMarkedNotKeptIsPassedOver) {
    CPendrixDoc doc;
    Draw(doc, 2, "db00001");
    {
        const SketchRecovery::NotKept record(doc);
        std::string why;
        EXPECT_FALSE(SketchRecovery::Keep(doc, nullptr, &why));
        EXPECT_EQ(why, "") << "nothing to keep, nothing lost";
    }
    EXPECT_TRUE(SketchRecovery::Keep(doc));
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
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(SketchRecovery::Keep(doc));
    const int oneKeep = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - begin)
                                             .count()) +
                        1;
    std::uniform_int_distribution<int> wait(1, 3 * oneKeep + 20);
    const auto start = std::chrono::steady_clock::now();
    int kills = 0;
    for (; kills < 40 && (kills < 20 || std::chrono::steady_clock::now() - start < std::chrono::seconds(15));
         ++kills) {
        const std::vector<std::string> before = SketchRecovery::Kept();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The end of a session again and again: the sketch kept under
            // the next free name (processed once, so that most kills fall
            // into the writing).
            for (;;) {
                doc.SetModifiedFlag(true);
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
    const std::string former =
        at + "map.dmp." + Files::FormerContentKind + "-" + std::to_string(gone) + "-Ab3xYz";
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
    EXPECT_NE(review.Message.find("The file is not a Pendrix Dump File!"), std::string::npos)
        << review.Message;
    EXPECT_NE(review.Message.find("(line "), std::string::npos)
        << "the cut one names its line: " << review.Message;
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

// ---- an end while a long run works ----

// The program's documents as the database tools see them, each with views.
class ToolsHost : public IDatabaseToolsHost {
public:
    struct Viewed {
        Viewed() { doc.AttachViews(&views); }
        ~Viewed() { doc.AttachViews(nullptr); }
        CPendrixDoc doc;
        FakeViews views;
    };
    std::vector<std::unique_ptr<Viewed>> docs;
    Viewed& Add() { return *docs.emplace_back(std::make_unique<Viewed>()); }
    CPendrixDoc* CurrentDocument() override { return docs.empty() ? nullptr : &docs.back()->doc; }
    std::vector<CPendrixDoc*> OpenDocuments() override {
        std::vector<CPendrixDoc*> open;
        for (auto& d : docs)
            open.push_back(&d->doc);
        return open;
    }
    bool SaveDocument(CPendrixDoc&) override { return false; }
    void CloseDocument(CPendrixDoc& doc) override {
        std::erase_if(docs, [&doc](const auto& d) { return &d->doc == &doc; });
    }
    void CloseAllDocuments() override { docs.clear(); }
    CPendrixDoc* CreateDocument() override { return &Add().doc; }
};

// "Save on exit?" as the next start reads it from the configuration file.
int SaveOnExitInFile() {
    CPendrixApp reader(GetPendrixApp());
    CQuerySettings query;
    reader.Settings().m_SaveOnExit = -1;
    reader.ReadIniFile(&query);
    return reader.Settings().m_SaveOnExit;
}

// What an end signal does in the program: long work is told at once.
void RequestEndOnSignal(int) {
    EndRequest::Request();
}

class LongRunEndTest : public SketchRecoveryTest {
protected:
    // count copies of one drawn sketch as the records of the database
    // folder.
    void MakeDatabase(int count, int objects) {
        fs::create_directories(db);
        CPendrixDoc doc;
        Draw(doc, objects, "record");
        ASSERT_TRUE(doc.SaveDumpFileAs(db + "db00000.dmp"));
        doc.AttachViews(nullptr);
        const std::string record = ReadAll(db + "db00000.dmp");
        for (int k = 1; k < count; ++k)
            WriteAll(db + NumberText::Format("db%05d.dmp", k), record);
    }
    void Point(CQuerySettings& q) const {
        q.m_BaseFolder = folder.Folder();
        q.m_DBFolder = "db/";
    }
    // Runs work in a child process that ends as the program does when
    // work returns; the child writes one byte into the pipe as it starts.
    template <class Work> pid_t Start(Work work, int& ready) {
        int fds[2];
        if (pipe(fds) != 0) return -1;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            struct sigaction action {};
            action.sa_handler = RequestEndOnSignal;
            sigaction(SIGTERM, &action, nullptr);
            const char go = 1;
            if (write(fds[1], &go, 1) != 1) _exit(3);
            work();
            _exit(EndRequest::Requested() ? 0 : 2);
        }
        close(fds[1]);
        char go = 0;
        if (read(fds[0], &go, 1) != 1) go = 0;
        ready = fds[0];
        return child;
    }
    // Waits for the child; how long after since it took to end, or -1
    // when it had not ended after limit.
    static double WaitEnd(pid_t child, std::chrono::steady_clock::time_point since,
                          std::chrono::seconds limit, int& status) {
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() - since > limit) {
                ::kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }
    // The records rewritten since before.
    int Rewritten(const std::string& before) const {
        int n = 0;
        for (const std::string& name : Files::ListDumpFiles(db))
            n += ReadAll(db + name) != before ? 1 : 0;
        return n;
    }

    std::string db = folder.Folder() + "db/";
};

TEST_F(LongRunEndTest, AReprocessEndedBySigtermOrKilledStopsAtItsNextRecordAndLeavesSaveOnExitOnInTheFile) {
    constexpr int Records = 16;
    MakeDatabase(Records, 6);
    const std::string before = ReadAll(db + "db00001.dmp");
    CPendrixApp& app = GetPendrixApp();
    app.Settings().m_SaveOnExit = 1;
    CQuerySettings q;
    q.SetDefaults(folder.Folder());
    Point(q);
    ASSERT_TRUE(app.WriteIniFile(&q));
    ASSERT_EQ(SaveOnExitInFile(), 1);
    auto reprocess = [this] {
        ToolsHost host;
        ToolsHost::Viewed& current = host.Add();
        Point(current.doc.m_Query);
        current.views.dirScript = [](CDirSelectionModel&) { return true; };
        messages.Answer(MsgAnswer::Yes);
        DatabaseTools::ReprocessDatasets(host);
        // The run's worker holds records on disk: it is never kept.
        for (CPendrixDoc* d : host.OpenDocuments())
            if (SketchRecovery::Keep(*d)) _exit(4);
    };
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal == SIGKILL ? "SIGKILL" : "SIGTERM");
        for (const std::string& name : Files::ListDumpFiles(db))
            WriteAll(db + name, before);
        int ready = -1;
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = Start(reprocess, ready);
        ASSERT_GT(child, 0);
        close(ready);
        // Two records done: the time one takes, and the run's rest.
        std::optional<std::chrono::steady_clock::time_point> first;
        for (int done = 0; (done = Rewritten(before)) < 2;) {
            if (done == 1 && !first) first = std::chrono::steady_clock::now();
            ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(120))
                << "the run did not get going";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const auto signalled = std::chrono::steady_clock::now();
        const double perRecord = std::chrono::duration<double>(signalled - first.value_or(started)).count();
        // The file holds the user's value throughout.
        EXPECT_EQ(SaveOnExitInFile(), 1);
        ::kill(child, signal);
        int status = 0;
        const double took = WaitEnd(child, signalled, std::chrono::seconds(120), status);
        ASSERT_GE(took, 0.0) << "still running 120 s after the signal";
        if (signal == SIGTERM) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
            // Ended long before the records left would have been done.
            const double rest = perRecord * (Records - 2);
            std::cout << "ended " << took << " s after SIGTERM; the rest of the run: about " << rest
                      << " s\n";
            EXPECT_LT(Rewritten(before), Records) << "the run stopped at its next record, not at its end";
        }
        EXPECT_EQ(SaveOnExitInFile(), 1) << "Save on exit stays on in the file";
        // Every record is whole: reprocessed or as it was.
        for (const std::string& name : Files::ListDumpFiles(db)) {
            std::string why;
            EXPECT_TRUE(ReadsAsDumpFile(db + name, &why)) << name << ": " << why;
        }
        EXPECT_TRUE(SketchRecovery::Kept().empty()) << "no record is offered as an unsaved sketch";
    }
}

TEST_F(LongRunEndTest, AQueryEndedBySigtermStopsAtItsNextRecord) {
    constexpr int Records = 400;
    constexpr int Objects = 12;
    MakeDatabase(Records, Objects);
    CPendrixDoc doc;
    Draw(doc, Objects, "Sketch1");
    Point(doc.m_Query);
    // The sketch is processed first: what follows is the query's own run
    // over the records.
    doc.OnProcessSketch();
    // The views say, through a pipe, when the query compares its first
    // record.
    struct TellingViews : FakeViews {
        int told = -1;
        void SetStatusText(const std::string& text) override {
            FakeViews::SetStatusText(text);
            if (told >= 0 && text.rfind("Processing: ", 0) == 0) {
                const char go = 1;
                if (write(told, &go, 1) != 1) _exit(5);
                told = -1;
            }
        }
    } telling;
    doc.AttachViews(&telling);
    auto query = [&doc] { doc.OnQueryButton(); };
    // The records a query compared, as its status line names them.
    const auto compared = [&telling](size_t from) {
        int n = 0;
        for (size_t i = from; i < telling.statusTexts.size(); ++i)
            n += telling.statusTexts[i].rfind("Processing: ", 0) == 0 ? 1 : 0;
        return n;
    };
    query();
    EXPECT_EQ(telling.queryResults.size(), 1u) << "the query ran";
    ASSERT_EQ(compared(0), Records) << "a whole query compares every record";
    // The ended query tells through a second pipe how many records it
    // compared.
    int comparing[2], counts[2];
    ASSERT_EQ(pipe(comparing), 0);
    ASSERT_EQ(pipe(counts), 0);
    telling.told = comparing[1];
    const size_t before = telling.statusTexts.size();
    int ready = -1;
    const pid_t child = Start(
        [&] {
            query();
            const int n = compared(before);
            if (write(counts[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
        },
        ready);
    telling.told = -1;
    ASSERT_GT(child, 0);
    close(ready);
    close(comparing[1]);
    close(counts[1]);
    // The signal comes while the query compares its records.
    char go = 0;
    ASSERT_EQ(read(comparing[0], &go, 1), 1) << "the query compared no record";
    close(comparing[0]);
    const auto signalled = std::chrono::steady_clock::now();
    ::kill(child, SIGTERM);
    int status = 0;
    const double took = WaitEnd(child, signalled, std::chrono::seconds(120), status);
    ASSERT_GE(took, 0.0) << "still running 120 s after the signal";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    int n = -1;
    EXPECT_EQ(read(counts[0], &n, sizeof n), static_cast<ssize_t>(sizeof n)) << "the ended query said nothing";
    close(counts[0]);
    std::cout << "ended " << took << " s after SIGTERM, " << n << " of " << Records << " records compared\n";
    EXPECT_GE(n, 1);
    EXPECT_LT(n, Records) << "the query stopped at its next record, not at its end";
    doc.AttachViews(nullptr);
}

} // namespace
