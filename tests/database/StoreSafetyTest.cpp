// Storing into a database folder that other copies of the program share:
// a store killed at any moment leaves no record or a whole one, two stores
// at once never share a number, a reader never sees a record in the
// making, and a record whose tables promise other rows than they hold is
// refused by name.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "document/DatabaseTools.h"
#include "database/QuerySession.h"
#include "database/RecordFiles.h"
#include "document/DatabaseTools.h"
#include "document/DumpFile.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "presentation/DocumentDialogs.h"
#include "relations/DescriptionTables.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The fixture gives each test a folder of its own, with a document holding a drawn sketch whose
// stores go to the folder that DB() names. Writers that run at the same time are forked children
// working on copies of this document, so they meet only through the files. The tests then judge a
// store by what is left in the folder, by reading the records back and by the messages captured on
// the way.
class StoreSafetyTest : public ::testing::Test {
public:
    StoreSafetyTest() : folder(CurrentTestFolderName("pendrix-store-")) {
        GetSettings().AutoDetectText = 0;
        doc.AttachViews(&views);
        // The base folder and the database folder both end in a slash; DB() names the same place
        // as a path without one.
        doc.m_Query.m_BaseFolder = folder.Path().string() + "/";
        doc.m_Query.m_DBFolder = "database/";
        fs::create_directory(DB());
        StrokeSynth synth(17);
        DrawSketch(doc, synth, 14);
        doc.m_ConfirmStore = 0;
    }
    // The views are declared after the document and so are destroyed first. Detaching them here
    // keeps the document from holding a pointer to destroyed views while it is torn down itself.
    ~StoreSafetyTest() override { doc.AttachViews(nullptr); }
    fs::path DB() const { return folder.Path() / "database"; }

    // A child that stores the sketch again and again, processing it afresh
    // each time, until it is killed (or has stored count records).
    pid_t StoringChild(int count) {
        // The child gets a copy of the whole fixture, so whatever it does to its document leaves
        // the parent's unchanged.
        const pid_t pid = fork();
        if (pid == 0) {
            for (int k = 0; k < count; ++k) {
                doc.SketchChanged();
                doc.StoreSketchInDB(0);
            }
            // Leaving by _exit keeps the child from returning into the test body and from running
            // exit handlers or flushing stdio buffers copied from the parent.
            _exit(0);
        }
        return pid;
    }

    // Every record of the folder reads whole as a dump file.
    void ExpectEveryRecordWhole() {
        for (const std::string& name : Files::ListDumpFiles(DB().string())) {
            std::FILE* f = Files::OpenRegularFile((DB() / name).string());
            // A failed ASSERT returns from this helper only; the calling test records the failure
            // and goes on.
            ASSERT_NE(f, nullptr) << name;
            DumpFileContents contents;
            std::string error;
            // This is an EXPECT so that a damaged record still reaches the fclose below and the
            // remaining records are checked too.
            EXPECT_EQ(DumpFile::Parse(f, contents, error), 1) << name << ": " << error;
            std::fclose(f);
        }
    }

    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (const std::string& n : FolderNames(DB()))
            if (Files::IsTempFileName(n, RecordFiles::StoringKind)) names.push_back(n);
        return names;
    }

    ScopedAppFolder app;
    ScopedMessageCapture messages;
    TempFolder folder;
    CPendrixDoc doc;
    FakeViews views;
};

TEST_F(StoreSafetyTest, AStoreKilledAtAnyMomentLeavesNoRecordOrAWholeOne) {
    std::mt19937 rng(37);
    // The waits, in milliseconds, vary so that the kills land at different points of a store.
    std::uniform_int_distribution<int> wait(5, 250);
    const auto start = std::chrono::steady_clock::now();
    int kills = 0;
    // At most 12 rounds run, and none starts once 20 seconds have passed; a slow machine may do
    // fewer, but the test asks for at least 3.
    for (; kills < 12 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20); ++kills) {
        const pid_t child = StoringChild(1000);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure that the child has ended before the folder is looked at, and frees
        // its process number, which an unreaped child would still hold.
        waitpid(child, &status, 0);
    }
    EXPECT_GE(kills, 3);
    ExpectEveryRecordWhole();
    // Nothing but whole records is listed: a query reads them all.
    const size_t records = Files::ListDumpFiles(DB().string()).size();
    messages.Clear();
    if (records > 0) {
        EXPECT_EQ(doc.Session().ReadDB(doc.GetDBFolderPath(), nullptr, nullptr, nullptr), static_cast<int>(records));
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    }
    // The next store takes the first free number and clears what the
    // killed ones left behind.
    doc.StoreSketchInDB(0);
    EXPECT_EQ(Files::ListDumpFiles(DB().string()).size(), records + 1);
    EXPECT_TRUE(TempFiles().empty());
    ExpectEveryRecordWhole();
}

TEST_F(StoreSafetyTest, TwoStoresAtOnceAndAReaderMeanwhile) {
    constexpr int PerChild = 4;
    const pid_t a = StoringChild(PerChild);
    const pid_t b = StoringChild(PerChild);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    CPendrixDoc reader;
    FakeViews readerViews;
    reader.AttachViews(&readerViews);
    const std::string db = doc.GetDBFolderPath();
    int reads = 0;
    bool running = true;
    const auto start = std::chrono::steady_clock::now();
    while (running && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        int status = 0;
        // The single | calls waitpid for both children on each pass, where || could skip the
        // second. With WNOHANG it returns 0 while a child runs, its number once it has ended and
        // -1 after that. So with a ended and b running, false | true keeps the loop going.
        running = waitpid(a, &status, WNOHANG) == 0 | waitpid(b, &status, WNOHANG) == 0;
        if (Files::ListDumpFiles(db).empty()) continue;
        messages.Clear();
        // Counted before the read, because a child may add records in between: with 3 listed here,
        // reading 3 or more is right and reading 2 is a failure.
        const size_t before = Files::ListDumpFiles(db).size();
        const int read = reader.Session().ReadDB(db, nullptr, nullptr, nullptr);
        // Whatever was listed was whole; no record is named as damaged.
        EXPECT_GE(read, static_cast<int>(before));
        for (const std::string& m : messages.Texts())
            ADD_FAILURE() << "a read named a record as damaged: " << m;
        ++reads;
    }
    kill(a, SIGKILL);
    kill(b, SIGKILL);
    waitpid(a, nullptr, 0);
    waitpid(b, nullptr, 0);
    reader.AttachViews(nullptr);
    EXPECT_GT(reads, 0);
    // Every store got a number of its own.
    std::vector<std::string> expected;
    // Two children with 4 stores each must give the numbers 0 to 7 without a gap. Comparing the
    // whole folder also shows that no temporary file is left.
    for (int k = 0; k < 2 * PerChild; ++k)
        expected.push_back(RecordFiles::RecordFileName("db", k, ".dmp"));
    EXPECT_EQ(FolderNames(DB()), expected);
    ExpectEveryRecordWhole();
    // Each header names its own file.
    for (const std::string& name : expected)
        EXPECT_NE(ReadAll(DB() / name).find("=== Dump File: " + name + "\n"), std::string::npos) << name;
}

TEST_F(StoreSafetyTest, StaleTemporaryFilesOfStoresGoAndLiveOnesStay) {
    // A process that is gone, and one that is not (the first process).
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    // Once reaped, the child's number no longer belongs to it, which makes the file named after it
    // stale.
    waitpid(gone, nullptr, 0);
    const std::string stale = "db.storing-" + std::to_string(gone) + "-aB3dE9";
    const std::string live = "db.storing-1-Zz9yX8";
    // This one also names the ended process but carries another kind, "saving", so a store must
    // leave it alone.
    const std::string other = "db00000.dmp.saving-" + std::to_string(gone) + "-aB3dE9";
    for (const std::string& n : {stale, live, other})
        WriteAll(DB() / n, "part of a record");
    doc.StoreSketchInDB(0);
    EXPECT_EQ(FolderNames(DB()), (std::vector<std::string>{"db.storing-1-Zz9yX8", "db00000.dmp", other}));
}

TEST_F(StoreSafetyTest, ATableTitleCountOtherThanItsRowsRefusesTheRecordByName) {
    doc.StoreSketchInDB(0);
    doc.StoreSketchInDB(0);
    doc.StoreSketchInDB(0);
    const std::string text = ReadAll(DB() / "db00000.dmp");
    // The title counts in characters 22 to 26 (objects) and 24 to 28
    // (relations).
    const size_t objectTitle = text.find(DescriptionTables::ObjectTitle);
    const size_t relationTitle = text.find(DescriptionTables::RelationTitle);
    ASSERT_NE(objectTitle, std::string::npos);
    ASSERT_NE(relationTitle, std::string::npos);
    const int objects = std::stoi(text.substr(objectTitle + 22, 5));
    const int relations = std::stoi(text.substr(relationTitle + 24, 5));
    // With at least 2 objects the lowered count is still 1 or more, and with at least 1 relation
    // the count of 0 written below differs from the true one.
    ASSERT_GE(objects, 2);
    ASSERT_GE(relations, 1);
    std::string lowered = text;
    // The format keeps the count five characters wide, so nothing after it moves: for 7 objects, "
    // 7" becomes "    6" while all 7 rows stay.
    lowered.replace(objectTitle + 22, 5, NumberText::Format("%5d", objects - 1));
    WriteAll(DB() / "db00001.dmp", lowered);
    std::string none = text;
    none.replace(relationTitle + 24, 5, NumberText::Format("%5d", 0));
    WriteAll(DB() / "db00002.dmp", none);
    messages.Clear();
    EXPECT_EQ(doc.Session().ReadDB(doc.GetDBFolderPath(), nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(doc.Session().Records().size(), 1u);
    EXPECT_EQ(doc.Session().Records().front().m_FileName, "db00000.dmp");
    const std::string reason = "its description tables are damaged or cut short";
    // Both refused records are expected in one message, each with its own reason.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{RecordFiles::SkippedRecordsMessage(
                                    doc.GetDBFolderPath(), {{"db00001.dmp", reason}, {"db00002.dmp", reason}})});
}

TEST_F(StoreSafetyTest, ARandomDatasetRunGivesTheUsersFoldersAndSettingsBack) {
    fs::create_directory(folder.Path() / "mydb");
    doc.m_Query.m_DBFolder = "mydb/";
    // A value set just for this test, so that the comparison with the saved copy covers more than
    // the folder.
    doc.m_Query.m_TopologyWeight = 37;
    const CQuerySettings chosen = doc.m_Query;
    CRandomDBModel s;
    s.m_RecordCount = 2;
    s.m_MainFolder = (folder.Path() / "RandDBs").string() + "/";
    s.m_Name = "RandDB1";
    fs::create_directories(folder.Path() / "RandDBs" / "RandDB1");
    DatabaseTools::GenerateRandomDatasets(doc, s, 5);
    EXPECT_EQ(FolderNames(folder.Path() / "RandDBs" / "RandDB1"),
              (std::vector<std::string>{"db00000.dmp", "db00001.dmp"}));
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    EXPECT_EQ(doc.m_Query, chosen);
    // This flag lies outside m_Query, so the comparison above does not cover it.
    EXPECT_EQ(doc.m_ConfirmStore, 0);
    // The settings written when the window closes keep the user's folder,
    // and the next store goes there.
    ASSERT_TRUE(GetPendrixApp().WriteIniFile(&doc.m_Query));
    CQuerySettings next;
    next.SetDefaults(GetPendrixApp().m_AppFolder);
    ASSERT_TRUE(GetPendrixApp().ReadIniFile(&next));
    EXPECT_EQ(next.m_DBFolder, "mydb/");
    StrokeSynth synth(3);
    // The run left the sketch empty, so a new one is drawn before storing.
    DrawSketch(doc, synth, 4);
    doc.StoreSketchInDB(0);
    EXPECT_EQ(FolderNames(folder.Path() / "mydb"), std::vector<std::string>{"db00000.dmp"});
    // The fixture's own folder must still be empty, which shows that neither the run nor the last
    // store wrote there.
    EXPECT_TRUE(FolderNames(DB()).empty());
}

TEST_F(StoreSafetyTest, StoredRecordsGetTheModeOfANewFileSoAnotherUsersQueryReadsThem) {
    struct Case {
        mode_t umask;
        mode_t mode;
        bool othersRead;
    };
    // Each mode is 0666 without the bits of the umask: 0666 with 022 gives 0644, with 002 gives
    // 0664 and with 077 gives 0600. Others can read when the last digit contains 4.
    const Case cases[] = {{022, 0644, true}, {002, 0664, true}, {077, 0600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask);
        fs::remove_all(DB());
        // The folder is made anew before the umask changes, so each case starts again at
        // db00000.dmp and the umask under test affects the record, not the folder.
        fs::create_directory(DB());
        const mode_t previous = umask(c.umask);
        doc.SketchChanged();
        doc.StoreSketchInDB(0);
        // The umask holds for the whole process, so it is put back right after the store, before
        // any check can leave the test.
        umask(previous);
        const fs::path record = DB() / "db00000.dmp";
        struct stat st {};
        ASSERT_EQ(stat(record.c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also holds.
        EXPECT_EQ(st.st_mode & 07777, c.mode) << "as Save As makes a new file";
        // Changing to another user needs root; without it only the mode is checked.
        if (geteuid() != 0) continue;
        // Another user's query lists and reads it.
        const int code = AsUser(NobodyUser, [&] {
            ScopedMessageCapture quiet;
            int regions = 0, lines = 0, points = 0;
            // The result is turned into an exit-style code: 0 if exactly one record was read,
            // otherwise 1, which the 077 case expects.
            return doc.Session().ReadDB(DB().string() + "/", &regions, &lines, &points) == 1 ? 0 : 1;
        });
        EXPECT_EQ(code, c.othersRead ? 0 : 1);
    }
}

} // namespace
