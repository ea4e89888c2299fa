// What the program promises about its files: a save killed at any moment
// leaves the old file or the new one, never a mix; a file the user may not
// write is never replaced, nor anything but a regular file; a damaged or
// hostile file is refused whole with a message naming the line; several
// copies writing the settings at once never leave a broken file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "document/ConfigFile.h"
#include "document/DumpFile.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchRecovery.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "platform/TextScan.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Beginning of the refusal message. The tests complete it with a blank line, the path, a newline
// and the reason, and compare the whole text, so a changed line break fails them too.
constexpr const char* NotOpened = "The file could not be opened!\nPlease try again.";
// Serves as the user and the group id alike in the chown, setgid and setuid calls below.
constexpr uid_t Nobody = NobodyUser;

// Gives each test its own folder and a sketch already drawn in it. The tests reach files only
// through Path(), so names such as map.dmp cannot clash between them.
class FileSafetyTest : public ::testing::Test {
public:
    // The views are attached before the first stroke is drawn, and text detection is switched off
    // before that, so the whole sketch is drawn under the same conditions.
    FileSafetyTest() : folder(CurrentTestFolderName("pendrix-files-")) {
        GetSettings().AutoDetectText = 0;
        doc.AttachViews(&views);
        StrokeSynth synth(11);
        DrawSketch(doc, synth, 8);
    }
    // The views are declared after the document and so destroyed before it. Detaching them here
    // keeps the document from holding a pointer to a dead object while it is destroyed itself.
    ~FileSafetyTest() override {
        doc.AttachViews(nullptr);
        GetPendrixApp().m_DumpFile.Close();
    }
    fs::path Path(const std::string& name) const { return folder.Path() / name; }

    // The sketch saved once, as the text of a good file.
    std::string GoodFile() {
        // Leaves good.dmp in the folder as a side effect, which one test copies and which shows up
        // in folder listings. EXPECT is used because ASSERT cannot return from a function that
        // gives back a value.
        const fs::path p = Path("good.dmp");
        EXPECT_TRUE(doc.SaveDumpFileAs(p.string()));
        return ReadAll(p);
    }

    // Declaration order matters: destruction runs backwards, so the document goes while the
    // folder, the message capture and the application folder still exist.
    ScopedAppFolder app;
    ScopedMessageCapture messages;
    TempFolder folder;
    CPendrixDoc doc;
    FakeViews views;
};

TEST_F(FileSafetyTest, SaveAsReplacesOnlyARegularFileTheUserMayWrite) {
    // Giving files to another user and acting as that user both need the superuser's rights.
    if (geteuid() != 0) GTEST_SKIP() << "needs a second user: the test runs as the superuser in CI";
    const std::string good = GoodFile();
    // In a folder open to everyone, a rename could replace even a file the user may not write. The
    // refusals below must therefore come from a look at the target itself.
    fs::permissions(folder.Path(), fs::perms::all);
    // One target to prepare as the superuser, and what a save by the user nobody must make of it.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool saved;
        std::string reason; // in the message when refused
        // Tells how the file was written: owner 0 after a successful save means the existing file
        // was written in place, while a replaced or newly created file would belong to nobody.
        uid_t owner;        // afterwards
    };
    const Case cases[] = {
        {"another user's file, not writable", [](const fs::path& p) { WriteAll(p, "theirs\n"); chmod(p.c_str(), 0644); },
         false, "Permission denied", 0},
        {"the user's own read-only file",
         [](const fs::path& p) {
             // chmod sets the mode exactly, whatever the umask is. The owner lacks the write right
             // here, so owning the file must not be enough to have it replaced.
             WriteAll(p, "theirs\n");
             chmod(p.c_str(), 0444);
             if (chown(p.c_str(), Nobody, Nobody) != 0) ADD_FAILURE() << "chown";
         },
         false, "Permission denied", Nobody},
        {"a pipe", [](const fs::path& p) { mkfifo(p.c_str(), 0666); }, false, "it is not a regular file", 0},
        {"another user's file the user may write: written in place, the owner stays",
         [](const fs::path& p) { WriteAll(p, "theirs\n"); chmod(p.c_str(), 0666); }, true, "", 0},
        {"a new file", [](const fs::path&) {}, true, "", Nobody},
    };
    // Numbers the targets target0.dmp to target4.dmp, so that no case finds the file of the one
    // before.
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = Path("target" + std::to_string(k++) + ".dmp");
        c.make(p);
        // A pipe must not be read: opening it would wait for a writer that never comes. Its
        // content is taken as empty and only its type is checked afterwards.
        const bool fifo = fs::is_fifo(p);
        const std::string before = fifo ? std::string() : ReadAll(p);
        // The result goes out as a number that tells which check failed: 1 for the wrong outcome,
        // 2 for the wrong error text, 3 when the message shown is not exactly the error returned.
        const int code = AsUser(Nobody, [&] {
            messages.Clear();
            std::string error;
            const bool ok = doc.SaveDumpFileAs(p.string(), &error);
            if (ok != c.saved) return 1;
            if (!ok && error != std::string(NotOpened) + "\n\n" + p.string() + "\n" + c.reason) return 2;
            if (!ok && messages.Texts() != std::vector<std::string>{error}) return 3;
            return 0;
        });
        EXPECT_EQ(code, 0);
        // lstat looks at the name itself, so a symbolic link put in place of the target would not
        // pass for the file.
        struct stat st {};
        ASSERT_EQ(lstat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.owner);
        if (fifo) {
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        } else if (c.saved) {
            const std::string now = ReadAll(p);
            // Compares from the column titles on. What stands above them in the header is not
            // required to be equal between two saves.
            const std::string columns = "    X      Y  PenSize";
            ASSERT_NE(now.find(columns), std::string::npos);
            EXPECT_EQ(now.substr(now.find(columns)), good.substr(good.find(columns))) << "the whole sketch";
        } else {
            EXPECT_EQ(ReadAll(p), before);
        }
    }
    // Nothing but the files themselves: no temporary file left anywhere.
    for (const std::string& n : FolderNames(folder.Path()))
        EXPECT_EQ(n.find(".saving-"), std::string::npos) << n;
}

// A child process saves over the same name without pause and is killed after a random wait. The
// parent then accepts only the first text or a file that parses whole.
TEST_F(FileSafetyTest, ASaveAsKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    StrokeSynth synth(12);
    // Thirty more strokes make the file larger and each save longer, which gives the kills more
    // steps to fall into.
    DrawSketch(doc, synth, 30);
    const fs::path p = Path("map.dmp");
    // Deliberately not a dump file, so a plain text comparison tells whether any save has
    // completed yet.
    WriteAll(p, "the previous sketch\n");
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> wait(1, 120);
    const auto start = std::chrono::steady_clock::now();
    std::string whole;
    // Ends after 12 kills or once 20 seconds have passed, whichever comes first, so a slow machine
    // makes fewer kills instead of running long.
    for (int kill = 0; kill < 12 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20); ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the rest of the test or
            // the fixture's cleanup. Only the kill ends it.
            for (;;) {
                doc.SketchChanged();
                doc.SaveDumpFileAs(p.string());
            }
        }
        // Between 1 and 120 milliseconds, so some kills may come before the first save has
        // finished and others after several.
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(rng)));
        ::kill(child, SIGKILL);
        // Waits until the child is really gone. Before that it could still be changing the file
        // while the parent reads it.
        waitpid(child, nullptr, 0);
        const std::string now = ReadAll(p);
        // After the first completed save the old text is gone for good. From then on both the old
        // and the new content are dump files, and either must parse whole.
        if (now != "the previous sketch\n") {
            std::FILE* f = Files::OpenRegularFile(p.string());
            ASSERT_NE(f, nullptr);
            DumpFileContents contents;
            std::string error;
            EXPECT_EQ(DumpFile::Parse(f, contents, error), 1) << error;
            std::fclose(f);
        }
    }
    // The next save clears what the killed ones left behind.
    ASSERT_TRUE(doc.SaveDumpFileAs(p.string()));
    // The listing must hold the target alone; a temporary file of any killed save would appear
    // here as a second name.
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"map.dmp"});
}

TEST_F(FileSafetyTest, ASaveAsWritingInPlaceKilledAtAnyMomentLeavesTheOldOrTheNewContentToOpen) {
    StrokeSynth synth(13);
    DrawSketch(doc, synth, 30);
    // A file the user may write in a folder the user may not write: the
    // save writes over the file itself. As the superuser (whom no right
    // binds) the saving child is the user nobody.
    const bool root = geteuid() == 0;
    // The file is saved once while the folder is still open, because the later saves cannot create
    // a name in it.
    const fs::path shut = Path("shut");
    fs::create_directory(shut);
    const fs::path p = shut / "map.dmp";
    ASSERT_TRUE(doc.SaveDumpFileAs(p.string()));
    const std::string recovery = SketchRecovery::Folder();
    fs::create_directories(recovery);
    // The superuser ignores mode bits, so the file and the recovery folder are handed to nobody
    // while the closed folder stays the superuser's with mode 0755. An ordinary user instead takes
    // the write right from himself with 0555.
    if (root) {
        ASSERT_EQ(chown(p.c_str(), Nobody, Nobody), 0);
        ASSERT_EQ(chown(recovery.c_str(), Nobody, Nobody), 0);
        chmod(shut.c_str(), 0755);
    } else {
        chmod(shut.c_str(), 0555);
    }
    // Lists the copies of old content that saves have put in the recovery folder, known by the
    // marker within their names. Other files there are passed over.
    auto formers = [&recovery] {
        std::vector<std::string> found;
        for (const std::string& n : FolderNames(recovery))
            if (n.find(std::string(".") + Files::FormerContentKind + "-") != std::string::npos) found.push_back(n);
        return found;
    };
    // Kills spread over a few saves' time, so that they fall into every
    // step of one.
    auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(doc.SaveDumpFileAs(p.string()));
    // The measured time is cut to whole milliseconds, so 1 is added to keep it above zero. A save
    // of 10.4 ms gives 11 and waits of 1 to 53 ms; one below a millisecond gives 1 and waits of 1
    // to 23 ms.
    const int oneSave = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - begin)
                                             .count()) +
                        1;
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> wait(1, 3 * oneSave + 20);
    const auto start = std::chrono::steady_clock::now();
    // mixed counts files that no longer read, kept counts rounds that left a copy of the old
    // content. Each mixed round must also be a kept one, but a kill can leave a copy while the
    // file itself reads well.
    int kills = 0, mixed = 0, kept = 0;
    // Makes at least 20 kills however long they take, then goes on to at most 60 while 20 seconds
    // have not passed.
    for (; kills < 60 && (kills < 20 || std::chrono::steady_clock::now() - start < std::chrono::seconds(20)); ++kills) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group has to change first, since a process that has given up the superuser's id
            // may no longer change it. _exit leaves without running the parent's cleanup in the
            // child.
            if (root && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(99);
            // Processed once already: most kills fall into the writing.
            for (;;)
                doc.SaveDumpFileAs(p.string());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // The endless loop can end only by the signal. A normal exit, such as status 99, means no
        // save was ever tried as the intended user.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not become the user";
        const std::vector<std::string> left = formers();
        // Each round clears what it finds, so a second copy would mean that the repeated saves of
        // one child pile them up.
        ASSERT_LE(left.size(), 1u);
        std::string why;
        if (!ReadsAsDumpFile(p.string(), &why)) {
            // Killed while it wrote over the file: the old content is kept
            // whole, and the user puts it back.
            ++mixed;
            ASSERT_EQ(left.size(), 1u) << "neither content survives: " << why;
            // The name is appended directly, which relies on the recovery folder's path ending in
            // a slash.
            const std::string former = recovery + left[0];
            EXPECT_TRUE(ReadsAsDumpFile(former, &why)) << why;
            // The temporary stream is closed at the end of this statement, so the content is
            // complete when the next line reads it. Truncating the existing file also keeps its
            // owner, which is checked after the loop.
            std::ofstream(p, std::ios::binary | std::ios::trunc) << ReadAll(former);
            ASSERT_TRUE(ReadsAsDumpFile(p.string()));
        }
        if (!left.empty()) {
            // The next start names it once and sets it aside.
            ++kept;
            // Reviewing must name the file and take the copy out of the recovery folder, so that a
            // second start does not report it again.
            const SketchRecovery::Review review = SketchRecovery::ReviewKept();
            EXPECT_NE(review.Message.find("wrote over map.dmp in place"), std::string::npos) << review.Message;
            EXPECT_TRUE(formers().empty());
            // Starts the next round without copies set aside by this one.
            fs::remove_all(SketchRecovery::SetAsideFolder());
        }
    }
    EXPECT_GE(kills, 20);
    std::cout << kills << " kills: " << mixed << " left the file half-written, " << kept
              << " left its old content kept\n";
    // Nothing was ever made beside the file, and the file is still the
    // user's.
    EXPECT_EQ(FolderNames(shut), std::vector<std::string>{"map.dmp"});
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    // A save that replaced the file would have made it the saving user's anyway; together with the
    // handover above, this shows that no step, the restoring included, changed the owner.
    EXPECT_EQ(st.st_uid, root ? Nobody : geteuid());

    // Where the old content can be kept nowhere, the save is refused with
    // the reason and the file stays as it was.
    const std::string before = ReadAll(p);
    // Remade empty and closed to writing. Under the superuser it now belongs to him, so nobody has
    // no right to create a file in it either.
    fs::remove_all(recovery);
    fs::create_directories(recovery);
    chmod(recovery.c_str(), 0555);
    const int code = AsUser(Nobody, [&] {
        messages.Clear();
        std::string error;
        if (doc.SaveDumpFileAs(p.string(), &error)) return 1;
        // rfind with position 0 can match only at the very beginning, so this tests for a prefix.
        // The reason after it is searched separately.
        if (error.rfind(std::string(NotOpened) + "\n\n" + p.string() + "\n", 0) != 0) return 2;
        if (error.find("no other folder could keep its old content") == std::string::npos) return 3;
        return messages.Texts() == std::vector<std::string>{error} ? 0 : 4;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadAll(p), before);
    // Gives the write right back; without it an ordinary user could not delete map.dmp from this
    // folder.
    chmod(shut.c_str(), 0755);
}

TEST_F(FileSafetyTest, NamesAsLongAsTheSystemAllowsAreSavedAndOpened) {
    // The temporary name of a save begins with as much of the name as fits.
    std::string accented;
    // Grows by two bytes a turn and stops at exactly 250, so it never ends in half a character.
    while (accented.size() < 250)
        accented += "\xc3\xa9"; // e acute, two bytes
    // With the extension these are 237, 238, 255 and 255 bytes, the last two at the usual Linux
    // limit for one name. Cutting at 248, an even number, keeps 124 whole two-byte letters.
    const std::string names[] = {std::string(233, 'n') + ".dmp", std::string(234, 'n') + ".dmp",
                                 std::string(251, 'n') + ".dmp", accented.substr(0, 248) + "xxx.dmp"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const fs::path p = Path(name);
        ASSERT_TRUE(doc.SaveDumpFileAs(p.string())) << (messages.Texts().empty() ? "" : messages.Texts().back());
        // The second save meets an existing file, so both creating and replacing are tried at each
        // length.
        doc.SketchChanged();
        ASSERT_TRUE(doc.SaveDumpFileAs(p.string())) << "over the file saved before";
        EXPECT_TRUE(ReadsAsDumpFile(p.string()));
        EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{name});
        // Clears the folder for the next name, whose listing must hold nothing but itself.
        fs::remove(p);
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(FileSafetyTest, OpenRefusesADamagedFileWholeAndNamesTheLine) {
    const std::string good = GoodFile();
    // Gives the offset of a key in the good file. A key that is not there fails the test by name,
    // since every cut below is computed from these offsets.
    auto at = [&](const std::string& key) {
        const size_t p = good.find(key);
        EXPECT_NE(p, std::string::npos) << key;
        return p;
    };
    // The end of the first object block.
    const size_t blockEnd = good.find('\n', good.find("\n\n", at("Object end: ")) + 1);
    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    std::string byte = good;
    byte[at("Object ptr: ") + 9] = 'x'; // "Object ptx: "
    // Refused: the strokes are not whole. The cases whose strokes are whole
    // and whose tables are not open (see the next test).
    const Case cases[] = {
        {"one byte changed in an Object ptr line", byte, "A line outside the object blocks is damaged"},
        {"cut inside the header", good.substr(0, at(" Regions")), "The file ends inside its header (line 4)"},
    };
    // Taken before the first refusal: a file that is refused must leave the open sketch and its
    // path exactly as they were.
    const size_t objectsBefore = static_cast<size_t>(doc.Sketch().GetObjectCount());
    const std::string pathBefore = doc.m_DumpPath;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = Path("damaged.dmp");
        WriteAll(p, c.text);
        messages.Clear();
        std::string error;
        EXPECT_FALSE(doc.OpenDumpFile(p.string(), &error));
        // One refusal gives one message. A second one, or none, is a failure even if the text is
        // right.
        ASSERT_EQ(messages.Texts().size(), 1u);
        if (!c.reason.empty()) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
        EXPECT_NE(error.find("(line "), std::string::npos) << error;
        EXPECT_NE(error.find(p.string()), std::string::npos) << error;
        EXPECT_EQ(static_cast<size_t>(doc.Sketch().GetObjectCount()), objectsBefore);
        EXPECT_EQ(doc.m_DumpPath, pathBefore);
    }
    // Cut right after the first object block: that block opens, the message
    // says how many objects are missing, and the file is left as it is.
    const fs::path p = Path("cut.dmp");
    const std::string cut = good.substr(0, blockEnd);
    WriteAll(p, cut);
    CPendrixDoc opened;
    FakeViews v;
    opened.AttachViews(&v);
    messages.Clear();
    EXPECT_TRUE(opened.OpenDumpFile(p.string()));
    EXPECT_EQ(opened.Sketch().GetObjectCount(), 1);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find(p.string()), std::string::npos);
    EXPECT_NE(messages.Texts()[0].find("objects its header counts are missing"), std::string::npos)
        << messages.Texts()[0];
    // The document now differs from what its header promised, so it has to count as changed
    // although nobody drew in it.
    EXPECT_TRUE(opened.IsModified());
    EXPECT_EQ(ReadAll(p), cut);
    // The views die before the document here too, as they are declared after it.
    opened.AttachViews(nullptr);
    messages.Clear();
}

// The description tables are made from the strokes: a file whose blocks
// are whole opens with every stroke however its tables are damaged, says
// once what they lacked and counts as changed.
TEST_F(FileSafetyTest, OpenTakesEveryStrokeWhereOnlyTheTablesAreDamaged) {
    const std::string good = GoodFile();
    auto at = [&](const std::string& key) {
        const size_t p = good.find(key);
        EXPECT_NE(p, std::string::npos) << key;
        return p;
    };
    std::string lowered = good;
    // The title with its trailing space is 22 characters long, so this is where the five-character
    // count begins.
    const size_t count = at("= Object Descriptions ") + 22;
    // Writes the count less one at the same width, for example "    8" becomes "    7". Nothing
    // else in the file moves, and the table then holds one row more than its title says.
    lowered.replace(count, 5, NumberText::Format("%5d", std::stoi(good.substr(count, 5)) - 1));
    // Halfway between the two table titles, which is inside the object table.
    const size_t rows = (at("= Object Descriptions") + at("= Relation Descriptions")) / 2;
    const struct {
        const char* name;
        std::string text;
        std::string lacking;
    } cases[] = {
        {"cut right after the last object block", good.substr(0, at("= Object Descriptions") - 61),
         "its object and relation descriptions are missing"},
        {"cut inside the object table", good.substr(0, rows), "its object descriptions are damaged or cut short"},
        {"cut inside the relation table", good.substr(0, at("= Relation Descriptions") + 1200),
         "its relation descriptions are damaged or cut short"},
        {"more rows than the object title counts", lowered, "its object descriptions are damaged or cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = Path("damaged.dmp");
        WriteAll(p, c.text);
        CPendrixDoc opened;
        FakeViews v;
        opened.AttachViews(&v);
        messages.Clear();
        std::string error;
        EXPECT_TRUE(opened.OpenDumpFile(p.string(), &error)) << error;
        // Text objects are left out of the expected number; only the others must come back from
        // the file.
        EXPECT_EQ(opened.Sketch().GetObjectCount(), doc.Sketch().GetObjectCount() - doc.Sketch().CountTextObjects());
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_NE(messages.Texts()[0].find(c.lacking), std::string::npos) << messages.Texts()[0];
        EXPECT_EQ(messages.Texts()[0].rfind("The sketch file\n" + p.string() + "\nwas read with every stroke", 0), 0u);
        EXPECT_TRUE(opened.IsModified());
        EXPECT_EQ(opened.m_DumpPath, p.string());
        // Saved again, the file has whole tables.
        opened.SetModifiedFlag(false);
        ASSERT_TRUE(opened.SaveDumpFileAs(Path("again.dmp").string()));
        CPendrixDoc again;
        FakeViews w;
        again.AttachViews(&w);
        messages.Clear();
        // Opening without any message is the proof: damaged or missing tables would have been
        // reported as above.
        EXPECT_TRUE(again.OpenDumpFile(Path("again.dmp").string()));
        EXPECT_TRUE(messages.Texts().empty());
        again.AttachViews(nullptr);
        opened.AttachViews(nullptr);
    }
}

// A sketch the user may read but not write opens; Save then refuses that
// name with the reason (and the dialog asks for another). One the user may
// not read is named with the system's reason.
TEST_F(FileSafetyTest, OpenReadsAFileTheUserMayOnlyReadAndNamesOneItCannotRead) {
    // Called for the file it leaves in the folder; the text returned is not needed.
    GoodFile();
    // Lets nobody reach the files and also write in the folder, so the refusals below come from
    // the rights of the files alone.
    fs::permissions(folder.Path(), fs::perms::all);
    const fs::path readOnly = Path("read-only.dmp");
    const fs::path unreadable = Path("unreadable.dmp");
    fs::copy_file(Path("good.dmp"), readOnly);
    fs::copy_file(Path("good.dmp"), unreadable);
    // Sets the same right for owner, group and others, so the outcome does not depend on which of
    // them the reader is.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(unreadable, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
    const int objects = doc.Sketch().GetObjectCount() - doc.Sketch().CountTextObjects();
    // Codes 1 to 4 belong to the file that can only be read, 5 to 7 to the one that cannot. Code 7
    // checks that the failed opening left the sketch read before in place.
    const int code = AsUser(Nobody, [&] {
        CPendrixDoc opened;
        FakeViews v;
        opened.AttachViews(&v);
        messages.Clear();
        std::string error;
        if (!opened.OpenDumpFile(readOnly.string(), &error)) return 1;
        if (opened.Sketch().GetObjectCount() != objects || !messages.Texts().empty()) return 2;
        if (opened.SaveDumpFileAs(readOnly.string(), &error)) return 3;
        if (error != std::string(NotOpened) + "\n\n" + readOnly.string() + "\nPermission denied") return 4;
        if (opened.OpenDumpFile(unreadable.string(), &error)) return 5;
        if (error != std::string(NotOpened) + "\n\n" + unreadable.string() + "\nPermission denied") return 6;
        if (opened.Sketch().GetObjectCount() != objects) return 7;
        opened.AttachViews(nullptr);
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(FileSafetyTest, OpenReadsOnlyRegularFilesAndNoEndlessLine) {
    // An ordinary opening of a pipe for reading waits until somebody writes to it. Nobody does
    // here, so the type must be found out without waiting.
    const fs::path fifo = Path("pipe.dmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The link leads to a device that gives zero bytes without end and never a newline, so reading
    // it for a line would never finish.
    fs::create_symlink("/dev/zero", Path("zero.dmp"));
    fs::create_directory(Path("folder.dmp"));
    // A line without an end, longer than any the writer makes.
    const std::string good = GoodFile();
    WriteAll(Path("long.dmp"), good.substr(0, 200) + std::string(CLineReader::MaxLineLength + 10, '7'));
    // The expected texts are complete. A folder and a missing name carry the system's own reason,
    // and the long line is a reading error, since that file could be opened.
    struct Case {
        const char* name;
        fs::path path;
        std::string error;
    } cases[] = {
        {"a pipe", fifo, std::string(NotOpened) + "\n\n" + fifo.string() + "\nit is not a regular file"},
        {"a device", Path("zero.dmp"),
         std::string(NotOpened) + "\n\n" + Path("zero.dmp").string() + "\nit is not a regular file"},
        {"a folder", Path("folder.dmp"), std::string(NotOpened) + "\n\n" + Path("folder.dmp").string() + "\nIs a directory"},
        {"a missing file", Path("missing.dmp"),
         std::string(NotOpened) + "\n\n" + Path("missing.dmp").string() + "\nNo such file or directory"},
        {"an endless line", Path("long.dmp"),
         "Error in: CPendrixDoc::ReadDumpFile()\nA line is longer than any a Pendrix Dump File holds (line 4)\n\n" +
             Path("long.dmp").string()},
    };
    const int objects = doc.Sketch().GetObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(doc.OpenDumpFile(c.path.string(), &error));
        // The bound is generous on purpose: it catches a reader that works through far too much
        // data, not a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.error});
        EXPECT_EQ(doc.Sketch().GetObjectCount(), objects);
    }
}

// ---------------------------------------------------------------------------
// The configuration file

class IniSafetyTest : public ::testing::Test {
public:
    // The settings path is made by plain joining, so the folder gets its slash here. The document
    // defaults are set from the same folder, which keeps the test away from the user's real
    // settings.
    IniSafetyTest() : folder(CurrentTestFolderName("pendrix-ini-")) {
        m_App.m_AppFolder = folder.Path().string() + "/";
        m_App.m_IniPath = m_App.m_AppFolder + "pendrix.ini";
        m_Doc.SetDefaults(m_App.m_AppFolder);
    }
    // The text the program would write for these settings, used to compare whole files and to feed
    // the parser without a file.
    std::string Composed(const CPendrixApp& a, const CQuerySettings& d) const {
        std::string text;
        EXPECT_TRUE(ConfigFile::Compose(a, d, text));
        return text;
    }
    ScopedMessageCapture messages;
    Files::ScopedWorkingDirectory keepCwd;
    TempFolder folder;
    CPendrixApp m_App;
    CQuerySettings m_Doc;
};

TEST_F(IniSafetyTest, CopiesWritingAtOnceNeverLeaveABrokenFile) {
    // Puts a complete file in place before the writers start, so that even the first read has
    // something whole to find.
    ASSERT_TRUE(m_App.WriteIniFile(&m_Doc));
    std::vector<pid_t> writers;
    // Three processes of 150 writes each compete for one file while the parent keeps reading it.
    for (int w = 0; w < 3; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CPendrixApp a = m_App;
            CQuerySettings d = m_Doc;
            for (int k = 0; k < 150; ++k) {
                // Makes the contents differ between writers and rounds while staying within 0 to
                // 99: writer 2 in round 90 gives 104 % 100, which is 4.
                d.m_TopologyWeight = (w * 7 + k) % 100;
                a.Settings().m_RandDBRecordCount = k;
                a.WriteIniFile(&d);
            }
            // Ends the child at once. Returning would run the fixture's cleanup in the child while
            // the parent still uses the folder.
            _exit(0);
        }
        writers.push_back(pid);
    }
    int reads = 0;
    int broken = 0;
    for (;;) {
        bool running = false;
        // waitpid gives 0 only while a child still runs; for one just ended or collected earlier
        // it gives something else. It stands before the || so that it is called for every writer,
        // even when one is already known to run.
        for (pid_t pid : writers)
            running = waitpid(pid, nullptr, WNOHANG) == 0 || running;
        std::ifstream in(m_App.m_IniPath, std::ios::binary);
        // Parsed into fresh copies, so a broken read cannot carry its values over into the next
        // one.
        CPendrixApp a = m_App;
        CQuerySettings d = m_Doc;
        if (ConfigFile::Parse(in, a, d) != ConfigFile::ParseResult::Complete) ++broken;
        ++reads;
        // The check comes after the read, so the last read happens when every writer has ended and
        // sees the final file.
        if (!running) break;
    }
    // Guards against a hollow success: with few reads the writers would hardly have been observed
    // at work.
    EXPECT_GT(reads, 10);
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"pendrix.ini"});
}

TEST_F(IniSafetyTest, ACutFileWithACarriageReturnInAFolderGetsTheDefaultsBack) {
    fs::copy_file(std::string(PENDRIX_SOURCE_DIR) + "/tests/data/files/pendrix-cut-with-cr.ini", m_App.m_IniPath);
    CQuerySettings doc = m_Doc;
    EXPECT_FALSE(m_App.ReadIniFile(&doc));
    ASSERT_TRUE(fs::exists(m_App.m_IniPath)) << "the defaults are written back";
    // Expected is what the application's defaults compose to together with the document settings
    // as the failed read left them, so the file and the memory must agree.
    CPendrixApp defaults = m_App;
    defaults.RestoreApplicationDefaults();
    EXPECT_EQ(ReadAll(m_App.m_IniPath), Composed(defaults, doc));
    EXPECT_EQ(doc.m_DBFolder, m_Doc.m_DBFolder) << "the damaged folder is not taken";
    // It reads whole now.
    messages.Clear();
    // Starts from untouched settings, so the second read stands on the rewritten file alone.
    CQuerySettings again = m_Doc;
    EXPECT_TRUE(m_App.ReadIniFile(&again));
}

TEST_F(IniSafetyTest, ValuesOutsideTheirRangeAreNamedAndTakeTheirDefaults) {
    ASSERT_TRUE(m_App.WriteIniFile(&m_Doc));
    std::string text = ReadAll(m_App.m_IniPath);
    // Replaces the value that stands before the bracketed key on its line, right-aligned in 12
    // columns with a space after it: "0" becomes 11 spaces, the digit and a space. The min keeps
    // the unsigned subtraction from wrapping for a longer value.
    auto setRow = [&text](const std::string& key, const std::string& value) {
        const size_t at = text.find("[" + key);
        ASSERT_NE(at, std::string::npos) << key;
        // For a key on the first line rfind finds nothing, and adding 1 to npos wraps to 0, the
        // start of the text.
        const size_t start = text.rfind('\n', at) + 1;
        text.replace(start, at - start, std::string(12 - std::min<size_t>(12, value.size()), ' ') + value + " ");
    };
    setRow("RotDeltaAngle", "0.000001");
    setRow("BufferSquareSize", "0");
    setRow("DashLength", "-5.000");
    setRow("m_VoronoiDepth", "100000");
    // The one changed value that lies within its range. It must be taken as written and not appear
    // in the message.
    setRow("MinStrokelength", "9.500");
    WriteAll(m_App.m_IniPath, text);
    CQuerySettings doc = m_Doc;
    CPendrixApp app = m_App;
    // Set to something other than the default, so the 1.0 expected below can only come from the
    // default being restored, not from a value left alone.
    app.Settings().RotDeltaAngle = 2.0;
    const auto start = std::chrono::steady_clock::now();
    // A value out of range does not make the read fail; it is only reported, all of them in a
    // single message.
    EXPECT_TRUE(app.ReadIniFile(&doc));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(messages.Texts().size(), 1u);
    const std::string& m = messages.Texts()[0];
    for (const char* named : {"m_VoronoiDepth = 100000 (1 to 100)", "DashLength = -5 (0.1 to 10000)",
                              "BufferSquareSize = 0 (1 to 1000)", "RotDeltaAngle = 1e-06 (0.1 to 90)"})
        EXPECT_NE(m.find(named), std::string::npos) << named << " in " << m;
    EXPECT_EQ(m.find("MinStrokelength"), std::string::npos);
    EXPECT_EQ(app.Settings().RotDeltaAngle, 1.0);
    EXPECT_EQ(app.Settings().BufferSquareSize, 10);
    EXPECT_EQ(app.Settings().DashLength, 5.0);
    EXPECT_EQ(doc.m_VoronoiDepth, 1);
    EXPECT_EQ(app.Settings().MinStrokelength, 9.5);
    // Every row's default lies in its range.
    for (int row = 1; row <= ConfigFile::RowCount; ++row) {
        double min = 0, max = 0;
        if (!ConfigFile::RowRange(row, min, max)) continue;
        EXPECT_LT(min, max) << row;
    }
    CPendrixApp defaults;
    CQuerySettings defaultDoc;
    defaultDoc.SetDefaults(m_App.m_AppFolder);
    // The text is composed before the parser writes into the same two objects, so reading the
    // defaults back cannot alter its own input.
    std::istringstream in(Composed(defaults, defaultDoc));
    std::vector<std::string> outside;
    EXPECT_EQ(ConfigFile::Parse(in, defaults, defaultDoc, &outside), ConfigFile::ParseResult::Complete);
    EXPECT_TRUE(outside.empty());
}

} // namespace
