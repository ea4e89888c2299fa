/*
 * Checks how record files get their numbers, which entries open for reading, how a record's header
 * is read and how records left out are reported. A new record lives in one NewRecord:
 * BeginRecordFile picks the lowest free number and opens a stream, the test may write to it, and
 * then CommitRecordFile puts the file under its record name or AbandonRecordFile drops it. These
 * tests use real entries in a temporary folder and look at what it holds afterwards. The header
 * tests pass text through ReadHeader, which puts a line reader on a stream for ReadRecordHeader.
 */
#include "database/RecordFiles.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Files.h"
#include "platform/TextScan.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the caller goes on. A file already there is emptied first.
void Touch(const fs::path& p, const std::string& text = "") {
    std::ofstream(p, std::ios::binary) << text;
}

std::string Rule() {
    return std::string(60, '=');
}

// The header as the dump writer puts it.
std::string Header(const std::string& counts, const std::string& annotationLine) {
    return Rule() + "\n=== Dump File: db00000.dmp\n" + Rule() + "\n" + counts + "\n" + Rule() + "\n" +
           annotationLine + "\n" + Rule() + "\n\n    X      Y  PenSize   Time    Flag\n";
}

const std::string Counts = "===   2 Regions   1 Lines   0 Points   3 Text Objects ======";

int ReadHeader(const std::string& text, RecordFiles::RecordHeader& header) {
    // The stream is opened for reading only, so the text behind the const_cast is not written to.
    std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    // fmemopen may refuse a size of zero, so an empty text is read from an empty temporary file
    // instead.
    if (text.empty()) f = std::tmpfile();
    int whole;
    {
        // The inner block ends the reader before the stream under it is closed; closing is left to
        // this function.
        CLineReader reader(f);
        whole = RecordFiles::ReadRecordHeader(reader, header);
    }
    std::fclose(f);
    return whole;
}

TEST(RecordFilesTest, NamesAndFolders) {
    EXPECT_EQ(RecordFiles::RecordFileName("db", 0, ".dmp"), "db00000.dmp");
    EXPECT_EQ(RecordFiles::RecordFileName("db", 417, ".dmp"), "db00417.dmp");
    EXPECT_EQ(RecordFiles::RecordFileName("db", 99999, ".dmp"), "db99999.dmp");
    struct Case {
        const char* base;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/data/pendrix/", "database/", "/data/pendrix/database/"},
        {"/data/pendrix", "database", "/data/pendrix/database/"},
        {"/data/pendrix/", "/database/", "/data/pendrix/database/"},
        {"C:\\maps\\", "database\\", "C:/maps/database/"},
        {"", "database/", "database/"},
        {"/data/", "", "/data/"},
    };
    // Joining gives one slash between the parts and one at the end, turns backslashes into
    // slashes, and puts no slash before the name when the base is empty.
    for (const Case& c : cases)
        EXPECT_EQ(RecordFiles::JoinFolder(c.base, c.name), c.joined) << c.base << " + " << c.name;
}

TEST(RecordFilesTest, NewRecordsFillTheGapsAndNeverOpenWhatExists) {
    TempFolder folder(CurrentTestFolderName("pendrix-records-"));
    const std::string dir = folder.Path().string();
    Touch(folder.Path() / "db00000.dmp", "kept");
    fs::create_directory(folder.Path() / "db00001.dmp");
    // The target's folder does not exist, so a check that follows the link would find nothing at
    // db00002.dmp. The name must count as taken all the same.
    fs::create_symlink(folder.Path() / "nowhere" / "target", folder.Path() / "db00002.dmp");
    Touch(folder.Path() / "db00004.dmp", "kept too");

    RecordFiles::NewRecord r = RecordFiles::BeginRecordFile(dir, "db", ".dmp");
    ASSERT_NE(r.File, nullptr);
    EXPECT_EQ(r.Name, "db00003.dmp");
    EXPECT_EQ(r.Path, dir + "/db00003.dmp");
    // In the making it has no record name: no listing of records takes it.
    EXPECT_FALSE(fs::exists(folder.Path() / "db00003.dmp"));
    // The folder db00001.dmp and the dangling link db00002.dmp hold their numbers but are not
    // listed as dump files.
    EXPECT_EQ(Files::ListDumpFiles(dir), (std::vector<std::string>{"db00000.dmp", "db00004.dmp"}));
    std::fputs("new", r.File);
    // The second argument is the place of the record's name in the text, counted in bytes; -1 says
    // that the text holds no name to keep up to date.
    ASSERT_TRUE(RecordFiles::CommitRecordFile(r, -1));
    // The commit ends the use of the stream and clears the pointer, so r can take the next record.
    EXPECT_EQ(r.File, nullptr);
    r = RecordFiles::BeginRecordFile(dir, "db", ".dmp");
    ASSERT_NE(r.File, nullptr);
    // Number 3 is now committed and 4 was there from the start, so the next free one is 5.
    EXPECT_EQ(r.Name, "db00005.dmp");
    ASSERT_TRUE(RecordFiles::CommitRecordFile(r, -1));
    // A record given up leaves nothing.
    r = RecordFiles::BeginRecordFile(dir, "db", ".dmp");
    ASSERT_NE(r.File, nullptr);
    EXPECT_EQ(r.Name, "db00006.dmp");
    RecordFiles::AbandonRecordFile(r);
    EXPECT_FALSE(fs::exists(folder.Path() / "db00006.dmp"));
    // What was there is as it was; the dangling link made no file; no
    // temporary file is left.
    std::ifstream kept(folder.Path() / "db00000.dmp");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(fs::exists(folder.Path() / "nowhere"));
    EXPECT_EQ(ReadAll(folder.Path() / "db00003.dmp"), "new");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.Path()))
        ++entries;
    // The six are db00000 to db00005, with the folder and the link among them. A temporary file
    // left behind would make it seven.
    EXPECT_EQ(entries, 6u);

    // The last name taken: no number beyond it.
    r = RecordFiles::BeginRecordFile(dir, "db", ".dmp", 6);
    // The last argument is a bound that is not itself given out: 0 to 5 are taken, and 6, free
    // again since the record was given up, is still refused.
    EXPECT_EQ(r.File, nullptr);
    EXPECT_TRUE(r.AllNamesTaken);

    r = RecordFiles::BeginRecordFile(dir + "/missing", "db", ".dmp");
    EXPECT_EQ(r.File, nullptr);
    // A failure to create the file is kept apart from running out of numbers, and Error then holds
    // the errno value.
    EXPECT_FALSE(r.AllNamesTaken);
    EXPECT_EQ(r.Error, ENOENT);
}

// Only a name of the prefix, five digits and the extension takes a number,
// whatever the lengths of the prefix and the extension.
TEST(RecordFilesTest, OnlyWholeRecordNamesTakeANumber) {
    struct Parts {
        std::string prefix, extension;
    } parts[] = {{"db", ".dmp"}, {"", ""}, {"d", ".x"}, {"sketch-record-", ".dmp"}};
    for (const Parts& p : parts) {
        TempFolder folder(CurrentTestFolderName("pendrix-records-"));
        const std::string dir = folder.Path().string();
        auto name = [&](const std::string& digits) { return p.prefix + digits + p.extension; };
        Touch(folder.Path() / name("00000"));
        Touch(folder.Path() / name("00002"));
        // Near misses of number 1: none of them takes it.
        const std::string misses[] = {name("0001"),      name("000001"),          name("0000x"),
                                      name("0000 1"),    name("00001") + "x",     "x" + name("00001"),
                                      p.prefix + "00001" + p.extension.substr(0, p.extension.size() / 2),
                                      p.prefix.substr(0, p.prefix.size() / 2) + "00001" + p.extension};
        // With an empty prefix and extension, the halved forms come out as 00001 itself, which is
        // no near miss. Creating it would take the number that the test expects to be free.
        for (const std::string& miss : misses)
            if (miss != name("00001")) Touch(folder.Path() / miss);
        RecordFiles::NewRecord r = RecordFiles::BeginRecordFile(dir, p.prefix, p.extension);
        ASSERT_NE(r.File, nullptr) << p.prefix;
        EXPECT_EQ(r.Name, name("00001")) << p.prefix << " " << p.extension;
        RecordFiles::AbandonRecordFile(r);
        // Number 1 is now held by a folder and 2 by a file, so the next record must get 3.
        fs::create_directory(folder.Path() / name("00001"));
        r = RecordFiles::BeginRecordFile(dir, p.prefix, p.extension);
        ASSERT_NE(r.File, nullptr);
        EXPECT_EQ(r.Name, name("00003")) << p.prefix << " " << p.extension;
        RecordFiles::AbandonRecordFile(r);
    }
}

// A name taken between the listing and the commit (another copy storing):
// the record moves on to the next free number, and its header names it.
TEST(RecordFilesTest, ANameTakenMeanwhileMovesTheRecordOnAndItsHeaderWithIt) {
    TempFolder folder(CurrentTestFolderName("pendrix-records-"));
    const std::string dir = folder.Path().string();
    Touch(folder.Path() / "db00001.dmp", "other");
    RecordFiles::NewRecord r = RecordFiles::BeginRecordFile(dir, "db", ".dmp");
    ASSERT_NE(r.File, nullptr);
    ASSERT_EQ(r.Name, "db00000.dmp");
    // The name starts at byte 6, after "head: ", which is the place given to the commit below. The
    // new name is as long as the old, so it can be written over it without moving the rest.
    std::fputs("head: db00000.dmp rest\n", r.File);
    Touch(folder.Path() / "db00000.dmp", "taken meanwhile");
    ASSERT_TRUE(RecordFiles::CommitRecordFile(r, 6));
    // Number 0 was taken after the start and 1 before it, so the commit ends at 2 and r.Name
    // follows.
    EXPECT_EQ(r.Name, "db00002.dmp");
    EXPECT_EQ(ReadAll(folder.Path() / "db00002.dmp"), "head: db00002.dmp rest\n");
    EXPECT_EQ(ReadAll(folder.Path() / "db00000.dmp"), "taken meanwhile");
}

TEST(RecordFilesTest, OnlyRegularFilesOpenForReading) {
    TempFolder folder(CurrentTestFolderName("pendrix-records-"));
    Touch(folder.Path() / "a.dmp", "text");
    fs::create_directory(folder.Path() / "b.dmp");
    // Nothing opens the writing end of this pipe, so an open that waits for a writer would hang
    // the test instead of failing it.
    ASSERT_EQ(mkfifo((folder.Path() / "c.dmp").c_str(), 0600), 0);
    // This link points to itself and never leads to a file, while the next one leads to a regular
    // file and must open.
    fs::create_symlink("d.dmp", folder.Path() / "d.dmp");
    fs::create_symlink("a.dmp", folder.Path() / "e.dmp");
    struct Case {
        const char* name;
        bool opens;
    } cases[] = {{"a.dmp", true},  {"b.dmp", false}, {"c.dmp", false},
                 {"d.dmp", false}, {"e.dmp", true},  {"missing.dmp", false}};
    for (const Case& c : cases) {
        std::FILE* f = RecordFiles::OpenRecordFile((folder.Path() / c.name).string());
        EXPECT_EQ(f != nullptr, c.opens) << c.name;
        if (f) std::fclose(f);
    }
}

TEST(RecordFilesTest, Headers) {
    struct Case {
        const char* name;
        std::string text;
        // 1 for a header read through to its annotation line, 0 for one that is damaged or cut
        // short. With 0 the counts must be zero and the annotation empty, even where the count
        // line itself was sound.
        int whole;
        int regions, lines, points, texts;
        // What follows the first four characters of the line, so "===  " gives one blank. A line
        // that is too short, or that is really a rule, an object header or the column header,
        // gives an empty annotation and still a whole header.
        std::string annotation;
    } cases[] = {
        {"the writer's header", Header(Counts, "=== Lake and roads"), 1, 2, 1, 0, 3, "Lake and roads"},
        {"No Annotation", Header(Counts, "=== No Annotation"), 1, 2, 1, 0, 3, ""},
        {"an object header in the annotation's place",
         Header(Counts, "Object ptr:        1 ===    1 =============================="), 1, 2, 1, 0, 3, ""},
        {"a rule in the annotation's place", Header(Counts, Rule()), 1, 2, 1, 0, 3, ""},
        {"the column header", Header(Counts, "=== " + std::string("    X      Y  PenSize   Time    Flag")), 1,
         2, 1, 0, 3, ""},
        {"a blank annotation", Header(Counts, "===  "), 1, 2, 1, 0, 3, " "},
        {"a short annotation line", Header(Counts, "==="), 1, 2, 1, 0, 3, ""},
        {"wide counts", Header("=== 1234 Regions 56789 Lines   7 Points   0 Text Objects ======", "=== x"), 1,
         1234, 56789, 7, 0, "x"},
        {"CR LF line ends",
         "a\r\nb\r\nc\r\n===   1 Regions   1 Lines   0 Points   0 Text Objects ======\r\nd\r\n=== Pond\r\n",
         1, 1, 1, 0, 0, "Pond"},
        {"empty file", "", 0, 0, 0, 0, 0, ""},
        {"cut short before the counts", Rule() + "\n=== Dump File: x\n" + Rule() + "\n", 0, 0, 0, 0, 0, ""},
        {"cut short in the count line", Rule() + "\nx\n" + Rule() + "\n===   2 Regions   1 Li\n", 0, 0, 0, 0,
         0, ""},
        {"cut short before the annotation", Rule() + "\nx\n" + Rule() + "\n" + Counts + "\n" + Rule() + "\n",
         0, 0, 0, 0, 0, ""},
        {"a count that is no number",
         Header("===   x Regions   1 Lines   0 Points   3 Text Objects ======", "==="), 0, 0, 0, 0, 0, ""},
        {"text that is no dump file", "hello\nworld\n", 0, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        RecordFiles::RecordHeader h;
        // Old values are put in first, so a read that fails without clearing the header shows up.
        h.Regions = 99;
        h.Annotation = "stale";
        EXPECT_EQ(ReadHeader(c.text, h), c.whole) << c.name;
        EXPECT_EQ(h.Regions, c.regions) << c.name;
        EXPECT_EQ(h.Lines, c.lines) << c.name;
        EXPECT_EQ(h.Points, c.points) << c.name;
        EXPECT_EQ(h.Texts, c.texts) << c.name;
        EXPECT_EQ(h.Annotation, c.annotation) << c.name;
    }
    // The first 1022 characters of a long annotation count.
    RecordFiles::RecordHeader h;
    // An annotation that is too long is cut, and the header still counts as whole.
    ASSERT_EQ(ReadHeader(Header(Counts, "=== " + std::string(1500, 'a')), h), 1);
    EXPECT_EQ(h.Annotation, std::string(1022, 'a'));
}

TEST(RecordFilesTest, OneMessageForAllRecordsLeftOut) {
    std::vector<RecordFiles::SkippedRecord> skipped = {
        {"db00003.dmp", "it cannot be opened"}, {"odd\nname.dmp", "its header is damaged or cut short"}};
    // The line break inside the second name comes out as a question mark, which keeps each record
    // on one line.
    EXPECT_EQ(RecordFiles::SkippedRecordsMessage("/maps/database/", skipped),
              "These record files of the database (/maps/database/) could not be read and were left out:\n"
              "db00003.dmp: it cannot be opened\nodd?name.dmp: its header is damaged or cut short");
    for (int i = 0; i < 5000; ++i)
        skipped.push_back({"x.dmp", "it cannot be opened"});
    const std::string text = RecordFiles::SkippedRecordsMessage("f/", skipped);
    // The message has 5002 records to report and lists 20 of them, leaving 4982. One line break
    // follows the heading, 19 part the listed records and one precedes the closing line: 21, or
    // MaxListed + 1.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(RecordFiles::MaxListed) + 1);
    EXPECT_NE(text.find("\n... and 4982 more"), std::string::npos);
}

} // namespace
