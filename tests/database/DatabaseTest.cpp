// The database of record files: storing sketches, reading a folder of
// records into the record list, and loading one record's objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/QuerySession.h"
#include "database/RecordFiles.h"
#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "relations/RelationNetwork.h"
#include "relations/DescriptionTables.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The texts are compared whole, so this one keeps the exact characters of the message, its single
// bracket included. The storing test appends the folder and the system's reason to it.
constexpr const char* NoStreamMessage = "Error in CPendrixDoc::PutFileHeader)\nThe file ptr is NULL!";

// ---- record files written by hand ----

CObjDescription HandObject(int id) {
    CObjDescription d;
    d.ID = id;
    d.Type = ObjRegion;
    d.Cnt = 1;
    d.Weight = 100;
    d.left = 100 * id;
    d.top = -900;
    d.right = 100 * id + 80;
    d.bottom = -800;
    d.TMBR_A = 80;
    d.TMBR_B = 100;
    d.AreaLength = {8000, 8000};
    d.AngularSum = {360};
    d.DirChangeSum = {4};
    d.TMBRRatio = {0.8};
    d.PerpAngleCount = {4};
    d.AbsDirChangeCount = {4};
    d.DirChangeCount = {4};
    return d;
}

// The topology of 0 is a stored value, not a missing one; GetTopology answers -1 for a pair it
// does not find.
CRelDescription HandPair(int a, int b) {
    CRelDescription d;
    d.Topo = 0;
    d.SubTopo = 1;
    d.ID0 = a;
    d.ID1 = b;
    d.DirPos0 = d.DirPos1 = 7;
    d.TopoW = d.MetrW = d.DireW = 100;
    return d;
}

// The header up to the column titles, with no pen points after them. The annotation line is passed
// complete with its leading signs, so that a test can put a line of another form in its place.
std::string HandHeader(const std::string& annotationLine, int regions) {
    const std::string rule(60, '=');
    char counts[128];
    std::snprintf(counts, sizeof counts,
                  "=== %3d Regions %3d Lines %3d Points %3d Text Objects ======", regions, 0, 0, 0);
    return rule + "\n=== Dump File: hand.dmp\n" + rule + "\n" + counts + "\n" + rule + "\n" + annotationLine +
           "\n" + rule + "\n\n    X      Y  PenSize   Time    Flag\n";
}

// A record of n region objects and every pair of them.
std::string HandRecord(int n, const std::string& annotationLine = "=== No Annotation") {
    std::string text = HandHeader(annotationLine, n) + DescriptionTables::ObjectTableHead(n);
    for (int i = 0; i < n; ++i)
        text += DescriptionTables::FormatObjectRow(HandObject(i));
    text += "\n";
    // One object has no pairs, so the record ends without a relation table, as a stored sketch of
    // a single region does.
    if (n < 2) return text;
    // The title has to give the number of rows that follow: 4 objects make 4 * 3 / 2 = 6 pairs.
    text += DescriptionTables::RelationTableHead(n * (n - 1) / 2);
    // Starting j after i gives each pair once, with the lower number first.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            text += DescriptionTables::FormatRelationRow(HandPair(i, j));
    return text;
}

// The rows of a document's tables as it writes them.
struct TableRows {
    std::vector<std::string> objects;
    std::vector<std::string> relations;
    bool operator==(const TableRows&) const = default;
};

// Gathers the rows from the live objects. The relation of each pair is used without a null check,
// so the relations have to be up to date; callers store the sketch first, which sees to that.
TableRows WrittenRows(CPendrixDoc& d) {
    TableRows rows;
    // Only lines and regions have rows in the tables; points and texts appear in the header's
    // counts alone.
    auto related = [](const CSObject* o) { return o->m_Type == ObjLine || o->m_Type == ObjRegion; };
    // An object row also needs a well-formed description, while the pairs below go by type only.
    for (const auto& o : d.Sketch().Objects())
        if (related(o.get()) && o->m_Description.IsWellFormed())
            rows.objects.push_back(DescriptionTables::FormatObjectRow(o->m_Description));
    for (auto p = d.Sketch().Objects().begin(); p != d.Sketch().Objects().end(); ++p) {
        if (!related(p->get())) continue;
        for (auto q = std::next(p); q != d.Sketch().Objects().end(); ++q)
            if (related(q->get()))
                rows.relations.push_back(
                    d.Network().FindObjectRelation(p->get(), q->get())->GetRelDescriptionRow());
    }
    return rows;
}

// Uses the same formatters as WrittenRows, so a difference between the two comes from the values
// and not from the layout.
TableRows ReadRows(const CDBRecord& r) {
    TableRows rows;
    for (const CObjDescription& d : r.m_ObjDescriptions)
        rows.objects.push_back(DescriptionTables::FormatObjectRow(d));
    for (const CRelDescription& d : r.m_RelDescriptions)
        rows.relations.push_back(DescriptionTables::FormatRelationRow(d));
    return rows;
}

// Gives each test a document with fake views and an empty database folder of its own. The members
// are public because the case lambdas reach them through a DatabaseTest reference, which protected
// access would not allow.
class DatabaseTest : public ::testing::Test {
public:
    DatabaseTest() : folder(CurrentTestFolderName("pendrix-db-")) {
        GetSettings().AutoDetectText = 0;
        Attach(doc, views);
        fs::create_directory(DB());
    }
    // views is declared after doc and so is destroyed before it; detaching here keeps the document
    // from holding a pointer to views that are gone.
    ~DatabaseTest() override { doc.AttachViews(nullptr); }

    // The folders are joined as plain strings, so both need their closing slash. Whoever attaches
    // local views must detach them before they go out of scope, and ClearSketch undoes the
    // folders, so this has to be called again after it.
    void Attach(CPendrixDoc& d, FakeViews& v) const {
        d.AttachViews(&v);
        d.m_Query.m_BaseFolder = folder.Path().string() + "/";
        d.m_Query.m_DBFolder = "database/";
    }
    fs::path DB() const { return folder.Path() / "database"; }
    // With the closing slash, as the messages print the folder; DB() is the same place without it,
    // for path joining.
    std::string DBFolder() const { return DB().string() + "/"; }
    // Gives the number of records loaded, not the number of files found.
    int Read() { return doc.Session().ReadDB(doc.GetDBFolderPath(), nullptr, nullptr, nullptr); }
    std::vector<std::string> RecordNames() const {
        std::vector<std::string> names;
        for (const CDBRecord& r : doc.Session().Records())
            names.push_back(r.m_FileName);
        return names;
    }
    // Draws count objects of every kind into the document.
    static void Draw(CPendrixDoc& d, unsigned seed, int count) {
        StrokeSynth synth(seed);
        DrawSketch(d, synth, count);
    }

    // Members are built in this order and destroyed in reverse, so the application folder and the
    // message capture are there before the document and outlast it.
    ScopedAppFolder app;
    ScopedMessageCapture messages;
    TempFolder folder;
    CPendrixDoc doc;
    FakeViews views;
};

TEST_F(DatabaseTest, TwentySketchesStoredAreReadBackAsTheyWereDescribed) {
    // What is known of a sketch at the time of storing, kept because its document is gone when the
    // records are read.
    struct Stored {
        TableRows rows;
        int regions, lines, points, texts;
        std::string annotation;
    };
    std::vector<Stored> stored;
    for (int k = 0; k < 20; ++k) {
        CPendrixDoc d;
        FakeViews v;
        Attach(d, v);
        // The seed and the number of objects both vary, the latter from 3 to 8.
        Draw(d, 100 + k, 3 + k % 6);
        if (k % 3 == 0) d.m_SketchLevelObject.SetAnnotation("Sketch " + std::to_string(k));
        // A store that fails returns 0 as well, so the confirmation and the folder's content are
        // what show that it worked.
        EXPECT_EQ(d.StoreSketchInDB(1), 0);
        EXPECT_EQ(v.confirmPresets, std::vector<int>({1})) << k;
        // Taken after the store, which brings the objects and relations up to date; before it the
        // rows could be missing or out of date.
        stored.push_back({WrittenRows(d), d.m_RegionCount, d.m_LineCount, d.m_PointCount, d.Sketch().CountTextObjects(),
                          d.m_SketchLevelObject.m_Annotation});
        // v is destroyed before d at the end of the round, so the document has to let go of it
        // first.
        d.AttachViews(nullptr);
    }
    std::vector<std::string> expectedNames;
    for (int k = 0; k < 20; ++k)
        expectedNames.push_back(RecordFiles::RecordFileName("db", k, ".dmp"));
    EXPECT_EQ(FolderNames(DB()), expectedNames);

    // The loop below advances an iterator twenty times, so a shorter list has to stop the test
    // here.
    ASSERT_EQ(Read(), 20);
    EXPECT_EQ(RecordNames(), expectedNames);
    EXPECT_EQ(std::vector<std::string>(doc.Session().ReadRecordNames().begin(),
                                       doc.Session().ReadRecordNames().end()),
              expectedNames);
    // Record k is compared with sketch k, which relies on the records standing in name order as
    // checked just above.
    auto r = doc.Session().Records().begin();
    for (int k = 0; k < 20; ++k, ++r) {
        SCOPED_TRACE(k);
        // Two empty tables would compare equal, so rows have to be there for the comparison to
        // mean anything.
        EXPECT_FALSE(stored[k].rows.objects.empty());
        EXPECT_FALSE(stored[k].rows.relations.empty());
        EXPECT_EQ(ReadRows(*r), stored[k].rows);
        EXPECT_EQ(r->m_Regions, stored[k].regions);
        EXPECT_EQ(r->m_Lines, stored[k].lines);
        EXPECT_EQ(r->m_Points, stored[k].points);
        EXPECT_EQ(r->m_TextObjects, stored[k].texts);
        EXPECT_EQ(r->m_Annotation, stored[k].annotation);
    }
    // No message is expected at all; each one that came is reported with its text.
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

// Goes through the command and not the method. Each round has a fresh document, so the second
// name, number 1, can only come from looking at the folder.
TEST_F(DatabaseTest, TheStoreCommandStoresTheSketchAsTheNextRecord) {
    for (int k = 0; k < 2; ++k) {
        CPendrixDoc d;
        FakeViews v;
        Attach(d, v);
        Draw(d, 300 + k, 4);
        ASSERT_TRUE(RunDocumentCommand(d, CmdStoreSketch));
        EXPECT_EQ(v.confirmPresets, std::vector<int>({1})) << k;
        d.AttachViews(nullptr);
    }
    EXPECT_EQ(FolderNames(DB()), (std::vector<std::string>{RecordFiles::RecordFileName("db", 0, ".dmp"),
                                                             RecordFiles::RecordFileName("db", 1, ".dmp")}));
    EXPECT_EQ(Read(), 2);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

TEST_F(DatabaseTest, EdgeCases) {
    // The lambdas capture nothing and get the fixture as t, so all cases can stand in one constant
    // table.
    struct Case {
        const char* name;
        std::function<void(DatabaseTest&)> run;
    };
    const Case cases[] = {
        {"an empty folder: the message names it, the working directory stays, no records",
         [](DatabaseTest& t) {
             // Noted before the read, because a read that moved into the folder would have to come
             // back out again.
             const std::string before = Files::GetWorkingDirectory();
             EXPECT_EQ(t.Read(), 0);
             EXPECT_EQ(t.messages.Texts(), std::vector<std::string>({"No files in the database directory (" +
                                                                     t.DBFolder() + ")"}));
             EXPECT_EQ(Files::GetWorkingDirectory(), before);
             EXPECT_TRUE(t.doc.Session().Records().empty());
         }},
        {"a folder whose only record name is a sub-folder: no files, and the sub-folder named",
         [](DatabaseTest& t) {
             // The name has the form of a record, but a folder is no record file. Both messages
             // come, first that there are no files and then the skipped name with its reason.
             fs::create_directory(t.DB() / "db00000.dmp");
             EXPECT_EQ(t.Read(), 0);
             EXPECT_EQ(t.messages.Texts(),
                       std::vector<std::string>(
                           {"No files in the database directory (" + t.DBFolder() + ")",
                            RecordFiles::SkippedRecordsMessage(t.DBFolder(), {{"db00000.dmp", "it is a folder"}})}));
         }},
        {"a missing folder",
         [](DatabaseTest& t) {
             EXPECT_EQ(t.doc.Session().ReadDB(t.DBFolder() + "gone/", nullptr, nullptr, nullptr), 0);
             EXPECT_EQ(t.messages.Texts(),
                       std::vector<std::string>(
                           {"Error in CPendrixDoc::ReadDB()\nThe specified database is invalid"}));
             // An empty path also gives 0 but adds no message; the count stays at the one from the
             // missing folder.
             EXPECT_EQ(t.doc.Session().ReadDB("", nullptr, nullptr, nullptr), 0);
             EXPECT_EQ(t.messages.Texts().size(), 1u);
         }},
        {"the gap: db00000 and db00002 there, the sketch becomes db00001",
         [](DatabaseTest& t) {
             // A store takes the lowest free number. With 0 and 2 taken it gets 1, and the next
             // store, with 0 to 2 taken, gets 3.
             WriteAll(t.DB() / "db00000.dmp", HandRecord(2));
             WriteAll(t.DB() / "db00002.dmp", HandRecord(3));
             Draw(t.doc, 7, 3);
             t.doc.StoreSketchInDB(1);
             EXPECT_EQ(FolderNames(t.DB()),
                       std::vector<std::string>({"db00000.dmp", "db00001.dmp", "db00002.dmp"}));
             // The header has to carry the name that was really chosen.
             EXPECT_NE(ReadAll(t.DB() / "db00001.dmp").find("=== Dump File: db00001.dmp\n"),
                       std::string::npos);
             EXPECT_EQ(ReadAll(t.DB() / "db00002.dmp"), HandRecord(3));
             t.doc.StoreSketchInDB(1);
             EXPECT_TRUE(fs::exists(t.DB() / "db00003.dmp"));
             EXPECT_TRUE(t.messages.Texts().empty());
         }},
        {"no base folder: the sketch goes to the application folder's database",
         [](DatabaseTest& t) {
             t.doc.m_Query.m_BaseFolder.clear();
             const fs::path db = fs::path(t.app.Folder()) / "database";
             // The folder has to be there beforehand, as a store into a missing one fails.
             fs::create_directory(db);
             Draw(t.doc, 9, 3);
             t.doc.StoreSketchInDB(1);
             // The store fills in the empty setting, so the document keeps the application folder
             // as its base from then on.
             EXPECT_EQ(t.doc.m_Query.m_BaseFolder, t.app.Folder());
             EXPECT_TRUE(fs::exists(db / "db00000.dmp"));
             EXPECT_TRUE(t.messages.Texts().empty());
         }},
        {"a single-region record is not read, and nothing is said",
         [](DatabaseTest& t) {
             Draw(t.doc, 8, 1);
             t.doc.StoreSketchInDB(1);
             const std::string single = ReadAll(t.DB() / "db00000.dmp");
             // The count is padded to three places, hence the three blanks before the 1.
             EXPECT_NE(single.find("===   1 Regions"), std::string::npos);
             EXPECT_EQ(single.find("= Relation Descriptions"), std::string::npos);
             WriteAll(t.DB() / "db00001.dmp", HandRecord(2));
             WriteAll(t.DB() / "db00002.dmp", HandRecord(1));
             // Records 0 and 2 have a single object and no relation table. They are left out of
             // the count without a word, unlike damaged files, which are named.
             EXPECT_EQ(t.Read(), 1);
             EXPECT_EQ(t.RecordNames(), std::vector<std::string>({"db00001.dmp"}));
             EXPECT_TRUE(t.messages.Texts().empty());
         }},
        {"\"No Annotation\" and \"ct ptr:\" headers give no annotation",
         [](DatabaseTest& t) {
             WriteAll(t.DB() / "db00000.dmp", HandRecord(2, "=== No Annotation"));
             // The line is recognised by the words inside it, so the reader gets no annotation
             // from it even though it has text.
             WriteAll(t.DB() / "db00001.dmp",
                      HandRecord(2, "Object ptr: 8a3c2f10 ===    1 =============================="));
             WriteAll(t.DB() / "db00002.dmp", HandRecord(2, "=== Harbour and lake"));
             ASSERT_EQ(t.Read(), 3);
             auto r = t.doc.Session().Records().begin();
             EXPECT_EQ(r->m_Annotation, "");
             // Each check moves the iterator on, so the region count at the end belongs to the
             // third record.
             EXPECT_EQ((++r)->m_Annotation, "");
             EXPECT_EQ((++r)->m_Annotation, "Harbour and lake");
             EXPECT_EQ(r->m_Regions, 2);
         }},
        {"FindDBRecord by file name first, then by annotation",
         [](DatabaseTest& t) {
             WriteAll(t.DB() / "db00000.dmp", HandRecord(2, "=== Harbour"));
             // This annotation is the file name of record 0. A search through the annotations
             // first would find this record when asked for that name.
             WriteAll(t.DB() / "db00001.dmp", HandRecord(2, "=== db00000.dmp"));
             WriteAll(t.DB() / "db00002.dmp", HandRecord(2, "=== Harbour"));
             ASSERT_EQ(t.Read(), 3);
             const CDBRecord* first = &t.doc.Session().Records().front();
             const CDBRecord* second = &*std::next(t.doc.Session().Records().begin());
             EXPECT_EQ(t.doc.Session().FindDBRecord("db00000.dmp"), first);
             // Records 0 and 2 share the annotation; the first in the list is the one found.
             EXPECT_EQ(t.doc.Session().FindDBRecord("Harbour"), first);
             EXPECT_EQ(t.doc.Session().FindDBRecord("db00001.dmp"), second);
             EXPECT_EQ(t.doc.Session().FindDBRecord("Lake"), nullptr);
             EXPECT_EQ(t.doc.Session().FindDBRecord(""), nullptr);
             // Clearing the records empties the list of names read as well, so the two stay in
             // step.
             t.doc.Session().ClearDBRecords();
             EXPECT_EQ(t.doc.Session().FindDBRecord("Harbour"), nullptr);
             EXPECT_TRUE(t.doc.Session().ReadRecordNames().empty());
         }},
        {"a second read replaces the records of the first",
         [](DatabaseTest& t) {
             WriteAll(t.DB() / "db00000.dmp", HandRecord(2));
             WriteAll(t.DB() / "db00001.dmp", HandRecord(3));
             EXPECT_EQ(t.Read(), 2);
             // Had the second read appended to the list, there would be three records here and not
             // one.
             fs::remove(t.DB() / "db00000.dmp");
             EXPECT_EQ(t.Read(), 1);
             EXPECT_EQ(t.RecordNames(), std::vector<std::string>({"db00001.dmp"}));
             EXPECT_EQ(t.doc.Session().ReadRecordNames().size(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one document and one folder, so both are brought back to empty before
        // each. The messages are cleared last, so that a case sees only its own.
        fs::remove_all(DB());
        fs::create_directory(DB());
        doc.ClearSketch(); // which sets the folders back as well
        doc.Session().ClearDBRecords();
        Attach(doc, views);
        messages.Clear();
        c.run(*this);
    }
}

// Outside input of every kind in one folder: the sound records load, the
// others are named in one message, and nothing hangs.
TEST_F(DatabaseTest, DamagedAndOddRecordFilesAreLeftOutAndNamed) {
    WriteAll(DB() / "db00000.dmp", HandRecord(2));
    // An empty file has no header to read.
    WriteAll(DB() / "db00001.dmp", "");
    // The first three lines take 61 + 24 + 61 = 146 characters, so a cut at 150 ends just before
    // the number of regions.
    WriteAll(DB() / "db00002.dmp", HandHeader("=== cut", 2).substr(0, 150));
    std::string bigCount = HandRecord(2);
    // The first row claims three elements but holds the values of one.
    const std::string rowStart = "\n   0    4   1 ";
    // The search text includes the line's start and the column widths. If the row format changes,
    // the assertion after it fails here, before a replacement that would hit nothing.
    const size_t row = bigCount.find(rowStart);
    ASSERT_NE(row, std::string::npos);
    // The new text has the same width, so the rest of the row stays where it was and only the
    // claimed count is wrong.
    bigCount.replace(row, rowStart.size(), "\n   0    4   3 ");
    WriteAll(DB() / "db00003.dmp", bigCount);
    std::string moreRelations = HandRecord(3);
    const std::string title = "= Relation Descriptions     3";
    const size_t at = moreRelations.find(title);
    ASSERT_NE(at, std::string::npos);
    // The table holds the 3 rows of 3 objects, so a reader that believes the title runs out of
    // rows after the third.
    moreRelations.replace(at, title.size(), "= Relation Descriptions     9");
    WriteAll(DB() / "db00004.dmp", moreRelations);
    // Relation rows naming objects that have no row: loaded as stored.
    std::string strangers = HandHeader("=== Strangers", 2) + DescriptionTables::ObjectTableHead(2) +
                            DescriptionTables::FormatObjectRow(HandObject(0)) +
                            DescriptionTables::FormatObjectRow(HandObject(1)) + "\n" +
                            DescriptionTables::RelationTableHead(2) +
                            DescriptionTables::FormatRelationRow(HandPair(7, 9)) +
                            DescriptionTables::FormatRelationRow(HandPair(0, 1));
    WriteAll(DB() / "db00005.dmp", strangers);
    // The extension counts in either case, and the name is kept as it is spelled.
    WriteAll(DB() / "db00006.DMP", HandRecord(3, "=== Upper case"));
    fs::create_directory(DB() / "db00007.dmp");
    // The link points to itself, so following it leads to no file.
    fs::create_symlink("db00008.dmp", DB() / "db00008.dmp");
    // Opening a pipe for reading normally waits for a writer, and none comes here; a read that did
    // so would hang the test.
    ASSERT_EQ(mkfifo((DB() / "db00009.dmp").c_str(), 0600), 0);
    // The text has 25 characters; the length of 26 takes in the closing zero byte, so the file
    // holds a zero too.
    WriteAll(DB() / "db00010.dmp", std::string("\x01\x02\xff garbage without lines", 26));
    fs::create_symlink(DB() / "nowhere.dmp", DB() / "db00011.dmp");
    // A sound record of a single object: it is neither loaded nor named among the skipped ones.
    WriteAll(DB() / "db00012.dmp", HandRecord(1));
    WriteAll(DB() / "db00013.dmp", HandRecord(4));
    // Without a record's extension the file is not listed, so its sound content does not matter
    // and no message names it.
    WriteAll(DB() / "notes.txt", HandRecord(2));
    // Listed in name order, because the message is compared as a whole.
    std::vector<RecordFiles::SkippedRecord> skipped = {
        {"db00001.dmp", "its header is damaged or cut short"},
        {"db00002.dmp", "its header is damaged or cut short"},
        {"db00003.dmp", "its description tables are damaged or cut short"},
        {"db00004.dmp", "its description tables are damaged or cut short"},
        // Entries with a record's name that are no file are named too.
        {"db00007.dmp", "it is a folder"},
        {"db00008.dmp", "it is a loop of links"},
        {"db00009.dmp", "it is a pipe"},
        {"db00010.dmp", "its header is damaged or cut short"},
        {"db00011.dmp", "it is a link to nothing"},
    };
    // Permission bits do not stop the root user, for whom the file would open and load as a fifth
    // record. Its name sorts last, so appending it keeps the list in order.
    if (geteuid() != 0) {
        WriteAll(DB() / "db00014.dmp", HandRecord(2));
        chmod((DB() / "db00014.dmp").c_str(), 0);
        skipped.push_back({"db00014.dmp", "it cannot be opened"});
    }

    EXPECT_EQ(Read(), 4);
    EXPECT_EQ(RecordNames(),
              std::vector<std::string>({"db00000.dmp", "db00005.dmp", "db00006.DMP", "db00013.dmp"}));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>({RecordFiles::SkippedRecordsMessage(DBFolder(), skipped)}));
    // The second record is db00005.dmp, the one whose relations name objects 7 and 9.
    CDBRecord& s = *std::next(doc.Session().Records().begin());
    EXPECT_EQ(s.m_Annotation, "Strangers");
    // The pair is stored as (7, 9) and asked the other way round. The 0 is its stored topology; a
    // missing pair would give -1.
    EXPECT_EQ(s.GetTopology(9, 7), 0);
    EXPECT_EQ(s.GetObjDescrPtr(9), nullptr);
    EXPECT_EQ(doc.Session().Records().back().m_ObjDescriptions.size(), 4u);
    // Four objects make six pairs, so both tables were read to their end.
    EXPECT_EQ(doc.Session().Records().back().m_RelDescriptions.size(), 6u);
}

// Files that change between the listing and the reading.
TEST_F(DatabaseTest, RecordsThatVanishOrTurnIntoSomethingElseAfterTheListing) {
    WriteAll(DB() / "db00000.dmp", HandRecord(2));
    WriteAll(DB() / "db00004.dmp", HandRecord(3));
    ASSERT_EQ(mkfifo((DB() / "db00002.dmp").c_str(), 0600), 0);
    fs::create_directory(DB() / "db00003.dmp");
    // The list is made by hand and stands for an earlier look at the folder; db00001.dmp is in it
    // but was never created.
    const std::vector<std::string> listed = {"db00000.dmp", "db00001.dmp", "db00002.dmp", "db00003.dmp",
                                             "db00004.dmp"};
    // With the names given directly the kind of entry is not told apart: the pipe and the folder
    // get the same reason as the missing file. Opening the pipe must not wait for a writer.
    EXPECT_EQ(doc.Session().ReadDBRecordFiles(DBFolder(), listed), 2);
    EXPECT_EQ(RecordNames(), std::vector<std::string>({"db00000.dmp", "db00004.dmp"}));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>({RecordFiles::SkippedRecordsMessage(
                                    DBFolder(), {{"db00001.dmp", "it cannot be opened"},
                                                 {"db00002.dmp", "it cannot be opened"},
                                                 {"db00003.dmp", "it cannot be opened"}})}));
}

TEST_F(DatabaseTest, StoringNeverOverwritesAndSaysWhenItFails) {
    // prepare runs with the sketch already drawn, and the messages are cleared after it, so
    // messages holds only what the store itself says.
    struct Case {
        const char* name;
        std::function<void(DatabaseTest&)> prepare;
        std::vector<std::string> messages; // after the store
        bool confirmed;
        std::function<void(DatabaseTest&)> check;
    };
    const std::string writeFailed =
        "Error in CPendrixDoc::StoreSketchInDB()\nThe sketch could not be stored in\n";
    // The header writer's complaint names the folder and the system's reason.
    const std::string noStream = std::string(NoStreamMessage) + "\n\n" + DBFolder() + "\n";
    const Case cases[] = {
        {"names that exist but cannot be read are passed over, and left as they are",
         [](DatabaseTest& t) {
             // The link leads into a folder that does not exist. The name still counts as taken,
             // and nothing may be created at the link's target.
             fs::create_symlink(t.DB() / "elsewhere" / "record", t.DB() / "db00000.dmp");
             fs::create_directory(t.DB() / "db00001.dmp");
             ASSERT_EQ(mkfifo((t.DB() / "db00002.dmp").c_str(), 0600), 0);
             WriteAll(t.DB() / "db00003.dmp", "not a record");
             // With no permissions the file cannot be read to see what it is; that it exists has
             // to be enough to pass it over.
             chmod((t.DB() / "db00003.dmp").c_str(), 0);
         },
         {},
         true,
         [](DatabaseTest& t) {
             EXPECT_TRUE(fs::exists(t.DB() / "db00004.dmp"));
             EXPECT_FALSE(fs::exists(t.DB() / "elsewhere"));
             EXPECT_TRUE(fs::is_symlink(t.DB() / "db00000.dmp"));
             // The permissions have to come back before the content can be compared.
             chmod((t.DB() / "db00003.dmp").c_str(), 0600);
             EXPECT_EQ(ReadAll(t.DB() / "db00003.dmp"), "not a record");
         }},
        {"a missing database folder: nothing stored, no confirmation",
         [](DatabaseTest& t) { fs::remove_all(t.DB()); },
         {noStream + "No such file or directory"},
         false,
         [](DatabaseTest& t) { EXPECT_FALSE(fs::exists(t.DB())); }},
        {"every name taken: the search stops after the last one",
         [](DatabaseTest& t) {
             // Fills the whole range of names with empty files, so that a later size above 0 would
             // show that one was written to.
             for (int k = 0; k < RecordFiles::NameCount; ++k)
                 close(open((t.DB() / RecordFiles::RecordFileName("db", k, ".dmp")).c_str(),
                            O_CREAT | O_WRONLY, 0644));
         },
         {noStream + "File exists"},
         false,
         [](DatabaseTest& t) {
             size_t n = 0;
             // The number of files is counted as well as their sizes, so a record stored under a
             // name beyond the range would show too.
             for (const auto& e : fs::directory_iterator(t.DB())) {
                 EXPECT_EQ(fs::file_size(e.path()), 0u);
                 ++n;
             }
             EXPECT_EQ(n, static_cast<size_t>(RecordFiles::NameCount));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(DB());
        fs::create_directory(DB());
        // ClearSketch sets the folders back, so Attach has to follow it and come before the store.
        doc.ClearSketch();
        Attach(doc, views);
        Draw(doc, 12, 3);
        c.prepare(*this);
        messages.Clear();
        views.confirmPresets.clear();
        // The return value is 0 whether the store worked or not; the messages and the confirmation
        // tell the cases apart.
        EXPECT_EQ(doc.StoreSketchInDB(1), 0);
        EXPECT_EQ(messages.Texts(), c.messages);
        EXPECT_EQ(views.confirmPresets.empty(), !c.confirmed);
        c.check(*this);
    }

    // A write that fails part way leaves no record behind.
    fs::remove_all(DB());
    fs::create_directory(DB());
    messages.Clear();
    views.confirmPresets.clear();
    {
        // The limit lies below the size of the record, so the writing fails after it has begun.
        // The inner scope ends the limit before the results are checked.
        FileSizeLimit limit(600);
        doc.StoreSketchInDB(1);
    }
    ASSERT_EQ(messages.Texts().size(), 1u);
    // rfind from position 0 tests only whether the text starts this way; the system's reason that
    // follows is left open and printed on failure.
    EXPECT_EQ(messages.Texts()[0].rfind(writeFailed + DBFolder() + "db00000.dmp\n", 0), 0u)
        << messages.Texts()[0];
    EXPECT_TRUE(views.confirmPresets.empty());
    EXPECT_TRUE(FolderNames(DB()).empty());
}

TEST_F(DatabaseTest, ProgressStatusAndConfirmation) {
    Draw(doc, 21, 4);
    const std::string base = folder.Path().string() + "/";
    doc.StoreSketchInDB(1);
    EXPECT_EQ(views.paneWidths, std::vector<int>({255}));
    ASSERT_FALSE(views.statusTexts.empty());
    // The status text names the base folder, without the database folder below it.
    EXPECT_EQ(views.statusTexts.front(), "Storing the sketch in the database (" + base + ")");
    EXPECT_EQ(views.statusTexts.back(), "");
    // The sketch was not yet processed: Update Objects and Update Relations
    // each showed a bar of their own, and the store none.
    EXPECT_EQ(views.progressBars, 2);
    EXPECT_EQ(views.confirmPresets, std::vector<int>({1}));

    // Up to date now: the bar runs through once; the user turns the
    // confirmation off, and the next store asks no more.
    views.statusTexts.clear();
    // Stands for the user clearing the check box in the confirmation that the next store shows.
    views.confirmCheck = 0;
    doc.StoreSketchInDB(0);
    // The fake views count bars over their whole life, so 3 means one more than the two before.
    EXPECT_EQ(views.progressBars, 3);
    EXPECT_EQ(views.progressRange, 100);
    EXPECT_EQ(views.progressSteps, 100);
    EXPECT_FALSE(views.progressShown);
    EXPECT_EQ(views.statusTexts, std::vector<std::string>({""}));
    // The second confirmation is preset to 1 although this store was called with 0, so the preset
    // follows the document's setting, which only becomes 0 with the answer.
    EXPECT_EQ(views.confirmPresets, std::vector<int>({1, 1}));
    EXPECT_EQ(doc.m_ConfirmStore, 0);
    doc.StoreSketchInDB(1);
    // The argument 1 does not bring the confirmation back; the cleared setting decides.
    EXPECT_EQ(views.confirmPresets.size(), 2u);
    EXPECT_EQ(FolderNames(DB()), std::vector<std::string>({"db00000.dmp", "db00001.dmp", "db00002.dmp"}));

    // Reading with a bar shown gives it the range of the work ahead (the
    // active relations and four steps a file) and a step per file.
    views.CreateProgressBar(100, 1);
    EXPECT_EQ(Read(), 3);
    // For three files this is the number of active relations plus 4 * 3 + 5 = 17. Only 3 steps are
    // taken, so the read leaves the bar short of its end.
    EXPECT_EQ(views.progressRange, static_cast<int>(doc.Network().GetRelationList(ListActive)->size()) + 4 * 3 + 5);
    EXPECT_EQ(views.progressSteps, 3);
    views.DestroyProgressBar();
    // A read uses a bar that is there but creates none of its own.
    const int bars = views.progressBars;
    EXPECT_EQ(Read(), 3);
    EXPECT_EQ(views.progressBars, bars);
    EXPECT_TRUE(messages.Texts().empty());

    // A sketch of text alone is not stored.
    CPendrixDoc text;
    FakeViews textViews;
    Attach(text, textViews);
    // In this mode the stroke becomes a text object, which the two assertions below make sure of
    // before the store is tried.
    text.Editor().SetMode(ModeWrite);
    StrokeSynth synth(3);
    text.Editor().PenUp(synth.ZigZag({2000, -2000}, 4, 15, 80));
    ASSERT_EQ(text.Sketch().GetObjectCount(), 1);
    ASSERT_EQ(text.Sketch().FirstObject()->m_Type, ObjText);
    text.StoreSketchInDB(1);
    EXPECT_EQ(FolderNames(DB()).size(), 3u);
    // The store gives up before it shows its first status text.
    EXPECT_TRUE(textViews.statusTexts.empty());
    text.AttachViews(nullptr);
}

TEST_F(DatabaseTest, AssessingCountsAndProcessesOnce) {
    // An empty sketch gives 0, and the check of the status texts further down shows that it puts
    // nothing in the status line.
    EXPECT_EQ(doc.AssessObjects(), 0);
    Draw(doc, 5, 7); // rectangle, circle, line, road, hatch, polyline, text
    // As after a change that the analysis has not caught up with.
    doc.m_ObjectsProcessed = 0;
    const int n = doc.Sketch().GetObjectCount();
    EXPECT_EQ(doc.AssessObjects(), n);
    EXPECT_EQ(views.statusTexts,
              std::vector<std::string>({"Assessing and Updating Objects - Please be patient!", ""}));
    EXPECT_EQ(views.progressBars, 1);
    // Two steps for each object that is not text: with seven objects, one of them text, the range
    // is 12.
    EXPECT_EQ(views.progressRange, 2 * (n - doc.Sketch().CountTextObjects()));
    EXPECT_FALSE(views.progressShown);
    EXPECT_EQ(doc.m_ObjectsProcessed, 1);
    // Counted anew by type, so the counts of the document are held against the sketch and not
    // against themselves.
    int counted = 0;
    for (const auto& o : doc.Sketch().Objects())
        if (o->m_Type == ObjRegion || o->m_Type == ObjLine || o->m_Type == ObjPoint || o->m_Type == ObjText)
            ++counted;
    EXPECT_EQ(doc.m_RegionCount + doc.m_LineCount + doc.m_PointCount + doc.Sketch().CountTextObjects(), counted);
    EXPECT_GE(doc.m_RegionCount, 2);
    EXPECT_GE(doc.m_LineCount, 1);
    // Processed already: counted only.
    EXPECT_EQ(doc.AssessObjects(), n);
    EXPECT_EQ(views.statusTexts.size(), 2u);
    EXPECT_EQ(views.progressBars, 1);
}

TEST_F(DatabaseTest, OneRecordsObjectsForDisplay) {
    Draw(doc, 31, 5);
    doc.m_SketchLevelObject.SetAnnotation("Market square");
    doc.StoreSketchInDB(1);
    // Texts are left out, since the objects loaded from a record have none of them.
    const int blocks = doc.Sketch().GetObjectCount() - doc.Sketch().CountTextObjects();
    ASSERT_EQ(Read(), 1);
    CDBRecord& record = doc.Session().Records().front();

    EXPECT_EQ(doc.CountDBFiles(), 1);
    SketchObjectList& loaded = doc.ReadDBObjectList("db00000.dmp");
    // The call returns the session's own list and no copy, so loaded changes with later reads and
    // clears.
    EXPECT_EQ(&loaded, &doc.Session().DBObjectList());
    ASSERT_EQ(static_cast<int>(loaded.size()), blocks);
    // The loaded objects are numbered from 0 in the order of the file.
    int number = 0;
    for (const auto& o : loaded)
        EXPECT_EQ(o->m_ID, number++);
    EXPECT_EQ(doc.m_DBFileName, "db00000.dmp");
    EXPECT_EQ(doc.m_DBFileAnnotation, "Market square");

    // Each loaded object takes its description's number, type, weight and
    // match value, pair by pair; a sketch of regions and lines only has as
    // many of one as of the other.
    if (loaded.size() == record.m_ObjDescriptions.size()) {
        // SetObjSim writes to the first description with this ID; UpdateDBObjectList then carries
        // the value to the object at the same place in the list.
        record.SetObjSim(record.m_ObjDescriptions[1].ID, 0.75);
        doc.Session().UpdateDBObjectList(record);
        auto d = record.m_ObjDescriptions.begin();
        for (const auto& o : loaded) {
            EXPECT_EQ(o->m_ID, d->ID);
            EXPECT_EQ(o->m_Type, d->Type);
            EXPECT_EQ(o->m_Weight, d->Weight);
            EXPECT_EQ(o->m_MatchValue, d->ObjSim);
            ++d;
        }
        EXPECT_EQ((*std::next(loaded.begin()))->m_MatchValue, 0.75);
    }
    // One description more than the record has, which makes the two numbers differ and brings the
    // first of the expected messages.
    CDBRecord fewer = record;
    fewer.m_ObjDescriptions.push_back(record.m_ObjDescriptions[0]);
    doc.Session().UpdateDBObjectList(fewer);
    doc.ClearDBObjectList();
    EXPECT_TRUE(doc.Session().DBObjectList().empty());
    EXPECT_TRUE(doc.m_DBFileName.empty() && doc.m_DBFileAnnotation.empty());
    // The object list has just been emptied, so this call reports missing objects and not
    // differing numbers.
    doc.Session().UpdateDBObjectList(record);
    EXPECT_EQ(doc.ReadDBObjectList("db00009.dmp").size(), 0u);
    // The folder does not exist. Reading an object list and counting the files each report it in
    // their own words, as the last two messages show.
    doc.m_Query.m_DBFolder = "elsewhere/";
    EXPECT_EQ(doc.ReadDBObjectList("db00000.dmp").size(), 0u);
    EXPECT_EQ(doc.CountDBFiles(), 0);
    // One message for each of the five failing calls, in the order in which they were made.
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>(
                  {"Error in CPendrixDoc::UpdateDBObjectList()!\nNumbers in DB Obj List and Obj Description "
                   "do not match!",
                   "Error in CPendrixDoc::UpdateDBObjectList()!\nNo DB Objects in DB Record List",
                   "Error in CPendrixDoc::ReadDBObjectList()\nCould not open this DB File",
                   "Error in CPendrixDoc::ReadDBObjectList()\nThe specified database is invalid",
                   "The current database is invalid"}));
    // The count has to get by without views, as nothing is attached from here on.
    doc.AttachViews(nullptr);
    EXPECT_EQ(doc.CountDBFiles(), 0);
}

TEST_F(DatabaseTest, CountsRecordFilesAsTheReadListsThem) {
    WriteAll(DB() / "db00000.dmp", "x");
    WriteAll(DB() / "db00001.DMP", "x");
    WriteAll(DB() / "db00002.Dmp", "x");
    WriteAll(DB() / "db00003.txt", "x");
    fs::create_directory(DB() / "folder.dmp");
    fs::create_symlink("loop.dmp", DB() / "loop.dmp");
    // Counting looks at the name and the kind of entry, not at the content, as a single letter is
    // no record. The extension counts in any mix of cases; the folder and the link to itself do
    // not count.
    EXPECT_EQ(doc.CountDBFiles(), 3);
}

TEST_F(DatabaseTest, RecordFlagsAndReadingIntoARecord) {
    WriteAll(DB() / "db00000.dmp", HandRecord(2));
    WriteAll(DB() / "db00001.dmp", HandRecord(3));
    ASSERT_EQ(Read(), 2);
    doc.Session().SelectAllDBRecords(1);
    // The first argument picks the flag, 0 for m_Selected and 1 for m_CompletenessOnly, and the
    // second is the value given to all records.
    doc.Session().SetDBRecordFlags(1, 1);
    // Both flags are checked for 1 afterwards, so the 5 must not have reached either.
    doc.Session().SetDBRecordFlags(7, 5); // no such flag
    for (const CDBRecord& r : doc.Session().Records())
        EXPECT_EQ(std::make_pair(r.m_Selected, r.m_CompletenessOnly), std::make_pair(1, 1));
    doc.Session().SetDBRecordFlags(0, 0);
    EXPECT_EQ(doc.Session().Records().front().m_Selected, 0);

    std::FILE* f = RecordFiles::OpenRecordFile(DBFolder() + "db00001.dmp");
    ASSERT_NE(f, nullptr);
    CDBRecord working;
    EXPECT_EQ(doc.Session().ReadDBRecordInto(f, "db00001.dmp", working), 3);
    EXPECT_EQ(working.m_FileName, "db00001.dmp");
    EXPECT_EQ(working.m_RelDescriptions.size(), 3u);
    // ReadDBRecordInto fills the given record only; the list keeps its two.
    EXPECT_EQ(doc.Session().Records().size(), 2u);
    // The first read used up the tables, so the file has to go back to its start for the second.
    std::rewind(f);
    // Unlike the call before it, ReadDBRecord also appends the record to the list, under the name
    // passed in and not the one in the file.
    EXPECT_EQ(doc.Session().ReadDBRecord(f, "copy.dmp", working, 0), 3);
    EXPECT_EQ(doc.Session().Records().size(), 3u);
    EXPECT_EQ(doc.Session().Records().back().m_FileName, "copy.dmp");
    // At the end of the file there are no tables left to read.
    EXPECT_EQ(doc.Session().ReadDBRecord(f, "again.dmp", working, 0), 0);
    // The failed read leaves the working record without the objects of the read before, and
    // nothing is appended.
    EXPECT_TRUE(working.m_ObjDescriptions.empty());
    EXPECT_EQ(doc.Session().Records().size(), 3u);
    std::fclose(f);
    EXPECT_EQ(doc.Session().ReadDBRecord(nullptr, "none.dmp", working, 0), 0);
    std::string annotation = "stale";
    int regions = 5;
    // With no file the outputs are still reset, so the 5 and the old annotation do not remain.
    // Null is accepted for the counts the caller does not want.
    EXPECT_EQ(doc.Session().ReadDBHeader(nullptr, &regions, nullptr, nullptr, nullptr, annotation), 0);
    EXPECT_EQ(regions, 0);
    EXPECT_EQ(annotation, "");
    // Only the header call reports the missing file; ReadDBRecord with a null file returns 0
    // silently.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>({"Error in CPendrixDoc::ReadDBHeader()"}));
}

// One record file read onto the end of the record list, as the database
// read takes every file: only a record whose tables read is appended, and
// a file read whole leaves the record list as it was when read again.
TEST_F(DatabaseTest, AddingARecordFromAFileAppendsItOnlyWhenItsTablesRead) {
    WriteAll(DB() / "db00000.dmp", HandRecord(2));
    WriteAll(DB() / "db00001.dmp", HandRecord(3));
    WriteAll(DB() / "db00002.dmp", HandRecord(1)); // a single region: no relation table
    ASSERT_EQ(Read(), 2);
    // A copy and not a reference, because the clearing that follows empties the session's own
    // list.
    const std::list<CDBRecord> byReadDB = doc.Session().Records();
    doc.Session().ClearDBRecords();
    // Written after the read above, which would otherwise name it in a message and break the check
    // at the end that there are none.
    WriteAll(DB() / "db00003.dmp", "not a record");

    struct Case {
        const char* name;
        int described; // 0: nothing appended
    };
    // Good and refused files alternate, so a refused one that changed the list would show between
    // the good ones. The good ones come in name order, as the comparison with ReadDB needs.
    const Case cases[] = {{"db00000.dmp", 2}, {"db00002.dmp", 0}, {"db00001.dmp", 3}, {"db00003.dmp", 0}};
    size_t records = 0;
    for (const Case& c : cases) {
        std::FILE* f = RecordFiles::OpenRecordFile(DBFolder() + c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(doc.Session().AddDBRecordFromFile(f, c.name), c.described) << c.name;
        if (c.described > 0) {
            ++records;
            const CDBRecord& added = doc.Session().Records().back();
            EXPECT_EQ(added.m_FileName, c.name);
            EXPECT_EQ(added.m_ObjDescriptions.size(), static_cast<size_t>(c.described)) << c.name;
            // Every pair once: 2 objects give 1 relation and 3 give 3.
            EXPECT_EQ(added.m_RelDescriptions.size(), static_cast<size_t>(c.described * (c.described - 1) / 2))
                << c.name;
            // At the end of the file there are no tables left to read.
            EXPECT_EQ(doc.Session().AddDBRecordFromFile(f, "again.dmp"), 0) << c.name;
        }
        EXPECT_EQ(doc.Session().Records().size(), records) << c.name;
        std::fclose(f);
    }
    EXPECT_EQ(doc.Session().AddDBRecordFromFile(nullptr, "none.dmp"), 0);
    EXPECT_EQ(doc.Session().Records().size(), 2u);
    // The same tables as the database read gives.
    ASSERT_EQ(byReadDB.size(), 2u);
    auto read = byReadDB.begin();
    // Both lists are walked side by side; the sizes were checked before, so read stays within its
    // list.
    for (const CDBRecord& added : doc.Session().Records()) {
        EXPECT_EQ(added.m_FileName, read->m_FileName);
        EXPECT_EQ(ReadRows(added), ReadRows(*read)) << added.m_FileName;
        ++read;
    }
    // The streamed front() is evaluated only when the expectation fails, and then the list has at
    // least one text.
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

} // namespace
