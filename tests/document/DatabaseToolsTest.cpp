// The tools over a whole database folder: reprocessing every record,
// the statistics of a folder and the random databases made from a sketch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <sys/resource.h>

#include "document/DatabaseTools.h"
#include "database/QuerySession.h"
#include "database/RecordFiles.h"
#include "document/DatabaseTools.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "document/StatusLights.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "presentation/DocumentDialogs.h"
#include "relations/DescriptionTables.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The first character of the first row of a configuration file: Save on
// exit.
char SaveOnExitRow(const std::string& ini) {
    // Empty lines and lines that begin with '#', a space or ';' are passed over, so the character
    // returned is the first one of the first data row.
    std::istringstream in(ini);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && line[0] != ' ' && line[0] != ';') return line[0];
    // A file without a data row gives the character with code 0, which differs from '1', so the
    // comparisons in the tests fail instead of passing by chance.
    return 0;
}

// A document with views of its own, as the program's windows give one.
struct ViewedDoc {
    // The body runs after both members are built, so the address of views is valid here although
    // views is declared after doc.
    ViewedDoc() { doc.AttachViews(&views); }
    // Members are destroyed in reverse order, views before doc. Detaching first keeps doc from
    // holding a pointer to views that are already gone when its own destructor runs.
    ~ViewedDoc() { doc.AttachViews(nullptr); }
    CPendrixDoc doc;
    FakeViews views;
};

// The program's documents as the tools see them: documents are made,
// saved into a folder of the test and closed on request.
class FakeHost : public IDatabaseToolsHost {
public:
    // The host owns its documents, and the last one is the current document. They are held by
    // pointer so that a reference from Add stays good while the vector grows; it ends when that
    // document is closed.
    std::vector<std::unique_ptr<ViewedDoc>> docs;
    // Put directly before the title when a path is built, so it has to end in a slash, as Base()
    // does.
    std::string saveFolder;
    bool saveCancelled = false;
    // Counts what the tool asks for through CreateDocument. Documents a test puts in with Add are
    // left out of it.
    int created = 0;
    // A path is noted before the save is tried, so this lists attempts, not successes. A cancelled
    // save leaves no entry.
    std::vector<std::string> saved;

    ViewedDoc& Add() {
        docs.push_back(std::make_unique<ViewedDoc>());
        return *docs.back();
    }
    CPendrixDoc* CurrentDocument() override { return docs.empty() ? nullptr : &docs.back()->doc; }
    // The pointers are borrowed and in the order of adding. Closing a document makes its pointer
    // in an earlier list invalid.
    std::vector<CPendrixDoc*> OpenDocuments() override {
        std::vector<CPendrixDoc*> open;
        for (auto& d : docs)
            open.push_back(&d->doc);
        return open;
    }
    bool SaveDocument(CPendrixDoc& doc) override {
        if (saveCancelled) return false;
        const std::string path = saveFolder + doc.m_Title + ".dmp";
        saved.push_back(path);
        return doc.SaveDumpFileAs(path);
    }
    void CloseDocument(CPendrixDoc& doc) override {
        // Erasing moves later pointers down and may destroy the document while further entries are
        // still compared. That holds because the test looks at addresses and does not read through
        // doc.
        std::erase_if(docs, [&doc](const auto& d) { return &d->doc == &doc; });
    }
    void CloseAllDocuments() override { docs.clear(); }
    CPendrixDoc* CreateDocument() override {
        ++created;
        return &Add().doc;
    }
};

// The fixture gives a test its own folder with an empty database folder in it, and captures the
// messages. Text detection is switched off before a stroke is drawn. Most tests store records,
// take a Snapshot, run a tool and compare a second Snapshot with the first.
class DatabaseToolsTest : public ::testing::Test {
public:
    DatabaseToolsTest() : folder(CurrentTestFolderName("pendrix-tools-")) {
        GetSettings().AutoDetectText = 0;
        fs::create_directory(DB());
    }
    fs::path DB() const { return folder.Path() / "database"; }
    std::string Base() const { return folder.Path().string() + "/"; }
    // Base folder and database folder are joined as text, so both end in a slash; together they
    // name the same folder as DB(). A document has to be pointed there before it stores, or its
    // records would not land where Snapshot looks.
    void Point(CPendrixDoc& d) const {
        d.m_Query.m_BaseFolder = Base();
        d.m_Query.m_DBFolder = "database/";
    }
    // count records of sketches drawn with the seeds from seed on.
    void StoreRecords(int count, unsigned seed = 300) const {
        // Each record comes from a fresh document and its own seed, so the sketches differ but are
        // the same on every run. The size handed to DrawSketch cycles: k = 0 to 4 gives 3 to 7,
        // and k = 5 gives 3 again.
        for (int k = 0; k < count; ++k) {
            ViewedDoc v;
            Point(v.doc);
            v.doc.m_ConfirmStore = 0;
            StrokeSynth synth(seed + k);
            DrawSketch(v.doc, synth, 3 + k % 5);
            v.doc.StoreSketchInDB(0);
        }
    }
    // Maps file names to whole contents. Comparing two snapshots therefore shows a changed record,
    // a lost one and a leftover file in one step.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const std::string& n : FolderNames(DB()))
            files[n] = ReadAll(DB() / n);
        return files;
    }
    // What storing the record's sketch straight from a document that read
    // it writes.
    static std::string StoredDirectly(const fs::path& record) {
        // The result depends on the settings in force at the time of the call, so a caller that
        // wants the outcome under new settings has to change them first. The record is opened for
        // update, which is why the caller hands in a copy.
        ViewedDoc v;
        std::FILE* in = std::fopen(record.c_str(), "r+");
        EXPECT_EQ(v.doc.ReadDumpFile(in, 1), 1);
        std::FILE* out = std::tmpfile();
        EXPECT_EQ(v.doc.SaveDumpFile(out), 1);
        GetPendrixApp().m_DumpFile.Release();
        // A stream that was just written needs a repositioning call before it may be read, and the
        // reading has to begin at the first byte.
        std::rewind(out);
        std::string text;
        char buffer[4096];
        // Appending by the count read keeps the last, partly filled buffer right: 10000 bytes
        // arrive as 4096, 4096 and 1808, and the next read gives 0 and ends the loop.
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            text.append(buffer, got);
        std::fclose(out);
        return text;
    }

    // Declared first and so destroyed last: the test folder and the message capture go before the
    // application folder does.
    ScopedAppFolder app;
    ScopedMessageCapture messages;
    TempFolder folder;
};

// ---- Reprocess Datasets ----

TEST_F(DatabaseToolsTest, ReprocessingGivesWhatStoringTheReprocessedSketchesGives) {
    StoreRecords(20);
    const auto before = Snapshot();
    // Stops here if the records were not stored, as the comparisons below would otherwise run over
    // too few files and prove nothing.
    ASSERT_EQ(before.size(), 20u);
    // The settings change after the records were made: the reprocess works
    // with the new ones.
    GetSettings().Tolerance2 = 9.0;
    GetSettings().m_RelationDistFact = 2.0;
    std::map<std::string, std::string> expected;
    {
        // The copies lie outside the database folder, under a prefix of their own, so the
        // reprocess does not list them and they do not clash with the fixture's folder. They are
        // removed at the end of this block, before the reprocess runs.
        TempFolder copies(CurrentTestFolderName("pendrix-tools-copies-"));
        for (const auto& [name, text] : before) {
            WriteAll(copies.Path() / name, text);
            // The texts are kept under the record names, so they can be looked up by the names in
            // the later snapshot.
            expected[name] = StoredDirectly(copies.Path() / name);
        }
    }
    ViewedDoc worker;
    const DatabaseTools::ReprocessOutcome outcome = DatabaseTools::ReprocessFolder(worker.doc, DB().string());
    EXPECT_EQ(outcome.listed, 20);
    EXPECT_EQ(outcome.rewritten, 20);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    const auto after = Snapshot();
    ASSERT_EQ(after.size(), 20u) << "no file is left beside the records";
    for (const auto& [name, text] : after) {
        SCOPED_TRACE(name);
        // A name without an expected text would get an empty string from the map and fail here, so
        // a renamed record cannot slip through the count above.
        EXPECT_EQ(text, expected[name]);
        EXPECT_NE(text, before.at(name)) << "the header names the document now";
    }
    EXPECT_EQ(worker.doc.Sketch().GetObjectCount(), 0);
    EXPECT_TRUE(worker.doc.m_StatusSuffix.empty());
    EXPECT_GE(worker.views.allChanged, 1) << "the first record is shown at once";
}

TEST_F(DatabaseToolsTest, AReprocessThatFailsHalfWayLosesNoRecord) {
    StoreRecords(20);
    // Record 10 breaks off in its object blocks; record 14 is empty.
    const fs::path broken = DB() / "db00010.dmp";
    const std::string whole = ReadAll(broken);
    // The first third of the text is kept, so the file starts like a good record and fails later
    // on, unlike record 14, which has nothing to read at all.
    WriteAll(broken, whole.substr(0, whole.size() / 3));
    WriteAll(DB() / "db00014.dmp", "");
    // Taken after the damage, so the two bad records are compared with their damaged contents, not
    // with what was first stored.
    const auto before = Snapshot();

    ViewedDoc worker;
    const DatabaseTools::ReprocessOutcome outcome = DatabaseTools::ReprocessFolder(worker.doc, DB().string());
    // 20 listed records less the two that cannot be read.
    EXPECT_EQ(outcome.rewritten, 18);
    const auto after = Snapshot();
    ASSERT_EQ(after.size(), 20u);
    // A record that cannot be read has to keep its bytes: writing back the part that was read
    // would lose the rest for good.
    EXPECT_EQ(after.at("db00010.dmp"), before.at("db00010.dmp"));
    EXPECT_EQ(after.at("db00014.dmp"), "");
    EXPECT_NE(after.at("db00011.dmp"), before.at("db00011.dmp")) << "the records after it are done";
    const auto& texts = messages.Texts();
    // The message is searched for, not expected at a fixed place, so the order of the messages and
    // others beside these two do not matter.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Error reading File:db00010.dmp"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Error reading File:db00014.dmp"), texts.end());
}

TEST_F(DatabaseToolsTest, AReprocessOnAFullDiskLeavesEveryRecordIntact) {
    StoreRecords(6);
    const auto before = Snapshot();
    // Starts at the largest value so that the first record's size replaces it.
    size_t smallest = SIZE_MAX;
    for (const auto& [name, text] : before)
        smallest = std::min(smallest, text.size());
    // The worker and the outcome are made outside the block, so the limit covers the reprocess
    // alone and is gone before the results are checked.
    ViewedDoc worker;
    DatabaseTools::ReprocessOutcome outcome;
    {
        // No new file can grow beyond half of the smallest record.
        FileSizeLimit limit(smallest / 2);
        outcome = DatabaseTools::ReprocessFolder(worker.doc, DB().string());
    }
    // The files were found but none was replaced. With a smallest record of 3000 bytes the limit
    // is 1500, so even the shortest one cannot be written again in full.
    EXPECT_EQ(outcome.listed, 6);
    EXPECT_EQ(outcome.rewritten, 0);
    EXPECT_EQ(Snapshot(), before) << "every record as it was, and no file left beside them";
    ASSERT_EQ(messages.Texts().size(), 6u);
    // Searching backwards from position 0 can match at the very start only, so this asks whether
    // the message begins with the text. What follows the line break is left open.
    EXPECT_EQ(messages.Texts().front().rfind("Error writing File:db00000.dmp\n", 0), 0u)
        << messages.Texts().front();
}

TEST_F(DatabaseToolsTest, AFolderWithoutRecordsIsSaidAndNothingIsWritten) {
    ViewedDoc worker;
    EXPECT_EQ(DatabaseTools::ReprocessFolder(worker.doc, DB().string()).listed, 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "No files in the database directory (" + DB().string() + ")");
    EXPECT_TRUE(FolderNames(DB()).empty());
}

TEST_F(DatabaseToolsTest, TheReprocessCommandRewritesInPlaceAndReopensTheSketch) {
    StoreRecords(3);
    const auto before = Snapshot();
    CPendrixApp& a = GetPendrixApp();
    // Set to 1 and written to the file before the command runs, so that the checks at the end can
    // tell whether 1 is there again in memory and on disk.
    a.Settings().m_SaveOnExit = 1;
    a.Settings().SK_ShowAttachmentChk = 1;
    CQuerySettings q;
    q.SetDefaults(app.Folder());
    ASSERT_TRUE(a.WriteIniFile(&q));

    FakeHost host;
    host.saveFolder = Base();
    // This reference is good until the command closes the documents. The object count is therefore
    // copied below, and the checks afterwards go through host.docs.
    ViewedDoc& open = host.Add();
    Point(open.doc);
    StrokeSynth synth(77);
    DrawSketch(open.doc, synth, 4);
    const int objects = open.doc.Sketch().GetObjectCount();
    // Added last, so the host reports it as current and its views answer the directory dialog. It
    // stays empty to show that a sketch without objects is not saved.
    ViewedDoc& empty = host.Add(); // the current document
    Point(empty.doc);
    // Returning true without touching the model accepts the folder the dialog offers.
    empty.views.dirScript = [](CDirSelectionModel&) { return true; };
    // The answer has to be lined up before the command starts, as the question comes up while it
    // runs.
    messages.Answer(MsgAnswer::Yes);

    DatabaseTools::ReprocessDatasets(host);

    ASSERT_EQ(host.saved.size(), 1u) << "only the sketch with objects is saved";
    ASSERT_EQ(host.docs.size(), 1u) << "all closed, one new document";
    EXPECT_EQ(host.created, 2) << "the worker and the document at the end";
    const auto after = Snapshot();
    ASSERT_EQ(after.size(), 3u);
    for (const auto& [name, text] : after)
        EXPECT_NE(text, before.at(name)) << name;
    EXPECT_EQ(host.docs[0]->doc.Sketch().GetObjectCount(), objects) << "the saved sketch is read again";
    // Reading the sketch again turns the background off: it has no
    // attachment to show.
    EXPECT_EQ(a.Settings().m_SaveOnExit, 1);
    // The file is read as well as the setting in memory, because the two could differ after a
    // command that writes the file more than once.
    EXPECT_EQ(SaveOnExitRow(ReadAll(a.m_IniPath)), '1') << "Save on exit is 1 in the file again";
}

TEST_F(DatabaseToolsTest, CancellingTheReprocessLeavesTheSettings) {
    StoreRecords(2);
    const auto before = Snapshot();
    CPendrixApp& a = GetPendrixApp();
    a.Settings().m_SaveOnExit = 1;
    a.Settings().SK_ShowAttachmentChk = 1;
    CQuerySettings q;
    q.SetDefaults(app.Folder());
    ASSERT_TRUE(a.WriteIniFile(&q));
    // The exact bytes serve the first case, where the file must not be written at all. The second
    // case writes it again, so there just the row is checked.
    const std::string ini = ReadAll(a.m_IniPath);
    {
        // The directory dialog is cancelled.
        FakeHost host;
        // No directory script is set on these views, and that stands for cancelling the dialog.
        ViewedDoc& d = host.Add();
        Point(d.doc);
        DatabaseTools::ReprocessDatasets(host);
        EXPECT_EQ(host.docs.size(), 1u);
        EXPECT_EQ(ReadAll(a.m_IniPath), ini) << "nothing written";
    }
    {
        // The question is answered No: the file is written again with the
        // settings as they were.
        FakeHost host;
        ViewedDoc& d = host.Add();
        Point(d.doc);
        d.views.dirScript = [](CDirSelectionModel&) { return true; };
        messages.Answer(MsgAnswer::No);
        DatabaseTools::ReprocessDatasets(host);
        EXPECT_EQ(host.docs.size(), 1u);
        EXPECT_EQ(SaveOnExitRow(ReadAll(a.m_IniPath)), '1');
    }
    {
        // A save that is cancelled stops the command with that sketch open.
        FakeHost host;
        host.saveCancelled = true;
        ViewedDoc& d = host.Add();
        Point(d.doc);
        StrokeSynth synth(5);
        // The sketch needs objects here: an empty one is not offered for saving, and the cancelled
        // save would not be reached.
        DrawSketch(d.doc, synth, 3);
        d.views.dirScript = [](CDirSelectionModel&) { return true; };
        messages.Answer(MsgAnswer::Yes);
        DatabaseTools::ReprocessDatasets(host);
        // The reference d is used below and would dangle if the command had closed the document,
        // so the test ends here in that case.
        ASSERT_EQ(host.docs.size(), 1u);
        EXPECT_EQ(host.docs[0]->doc.Sketch().GetObjectCount(), d.doc.Sketch().GetObjectCount());
        EXPECT_GT(d.doc.Sketch().GetObjectCount(), 0);
        // The open sketches are saved before a worker document is asked for, so a stop at the save
        // leaves the count at 0.
        EXPECT_EQ(host.created, 0);
    }
    EXPECT_EQ(a.Settings().m_SaveOnExit, 1);
    EXPECT_EQ(a.Settings().SK_ShowAttachmentChk, 1);
    // Checked once for the three cases together: none of the ways to stop may touch a record.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DatabaseToolsTest, AMissingDatabaseFolderIsSaidAndNoFileIsTouched) {
    StoreRecords(2);
    const auto before = Snapshot();
    FakeHost host;
    ViewedDoc& d = host.Add();
    Point(d.doc);
    StrokeSynth synth(5);
    DrawSketch(d.doc, synth, 3);
    // The user names a folder that is not there and will not have it made.
    d.views.dirScript = [](CDirSelectionModel& c) {
        // The script goes through the dialog's own OnOK, so the question about making the folder
        // is really asked and gets the No lined up below.
        c.OnChangeName("nowhere");
        return c.OnOK();
    };
    messages.Answer(MsgAnswer::No);
    DatabaseTools::ReprocessDatasets(host);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0],
              "The specified directory does not exist.\n\nDo you want to create a new directory?");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(fs::exists(folder.Path() / "nowhere"));
    ASSERT_EQ(host.docs.size(), 1u) << "the sketch stays open";
    EXPECT_EQ(host.created, 0);
    EXPECT_TRUE(host.saved.empty());
    // Analyze names a folder that has gone.
    d.views.dirScript = [this](CDirSelectionModel& c) {
        // The path is set directly and OnOK is passed by, so the missing folder gets through the
        // dialog and the analysis itself has to report it.
        c.m_Path = Base() + "gone";
        return true;
    };
    // Without this the question from the first half would still be counted, and the check for a
    // single message would fail.
    messages.Clear();
    DatabaseTools::AnalyzeDatasets(host);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "The database directory (" + Base() + "gone) cannot be opened");
    EXPECT_TRUE(d.views.analysesShown.empty());
}

// ---- Analyze Datasets ----

TEST_F(DatabaseToolsTest, TheStatisticsOfAKnownFolder) {
    StoreRecords(5);
    // One file that cannot be read counts among the sketches.
    WriteAll(DB() / "db00009.dmp", "nothing of a record\n");
    // What the database reader gives, computed here.
    ViewedDoc reader;
    // The reader counts the records it could read, 5, while the analysis further down counts 6
    // sketches with the unreadable file.
    ASSERT_EQ(reader.doc.Session().ReadDB(DB().string(), nullptr, nullptr, nullptr), 5);
    // Drops what the reader said about the unreadable file, so the one message expected at the end
    // is the analysis's own.
    messages.Clear();
    // One row per readable record. The fields share the type double so that one deviation function
    // can take a pointer to whichever is wanted.
    struct Row {
        double objects, regions, lines, points, pairs, voronoi, neighbours, parts;
    };
    std::vector<Row> rows;
    for (const CDBRecord& r : reader.doc.Session().Records()) {
        Row row{};
        row.regions = r.m_Regions;
        row.lines = r.m_Lines;
        row.points = r.m_Points;
        row.objects = row.regions + row.lines + row.points;
        // Unordered pairs of different objects: 4 objects give 4 * 3 / 2 = 6.
        row.pairs = row.objects * (row.objects - 1) / 2;
        // A neighbouring pair is taken to stand in the lists of both its objects, so the entries
        // are halved. With 10 entries and 4 objects that makes 5 pairs and 2 * 5 / 4 = 2.5
        // neighbours per object. The integer division drops an odd entry.
        int vr = 0, cnt = 0;
        for (const CObjDescription& d : r.m_ObjDescriptions) {
            vr += static_cast<int>(d.VRNeighbors.size());
            cnt += d.Cnt;
        }
        row.voronoi = vr / 2;
        row.neighbours = 2.0 * (vr / 2) / row.objects;
        row.parts = static_cast<double>(cnt) / row.objects;
        rows.push_back(row);
    }
    // The unreadable file counts as a sketch, so the means divide by 6 although rows holds 5. It
    // adds no term to the squares in the deviations either.
    const double n = 6;
    Row sum{};
    // Gathered over the whole folder and halved once, not added up from the halves in the rows.
    // Records with 7 and 5 entries show the difference: 3 + 2 = 5 by rows, but 12 / 2 = 6 here.
    double vrEntries = 0, cntSum = 0;
    for (const CDBRecord& r : reader.doc.Session().Records())
        for (const CObjDescription& d : r.m_ObjDescriptions) {
            vrEntries += d.VRNeighbors.size();
            cntSum += d.Cnt;
        }
    for (const Row& r : rows) {
        sum.objects += r.objects;
        sum.regions += r.regions;
        sum.lines += r.lines;
        sum.points += r.points;
        sum.pairs += r.pairs;
    }
    const double voronoi = std::floor(vrEntries / 2);
    // A mean per object over the folder, not the mean of the rows' averages. Sketches with 4
    // objects and 5 pairs, and 2 objects and 1 pair, give 12 / 6 = 2, where averaging 2.5 and 1
    // would give 1.75.
    const double meanNeighbours = 2 * voronoi / sum.objects;
    const double meanParts = cntSum / sum.objects;
    // The sample deviation of one field, chosen by a pointer to member, around a mean the caller
    // passes. The divisor is n - 1 = 5. The mean is a parameter because neighbours and parts use
    // the mean per object, the other fields their sum divided by n.
    auto deviation = [&](auto field, double mean) {
        double s = 0;
        for (const Row& r : rows)
            s += (r.*field - mean) * (r.*field - mean);
        return std::sqrt(s / (n - 1));
    };

    ViewedDoc analyst;
    CDBAnalysisValues v;
    ASSERT_TRUE(DatabaseTools::AnalyzeFolder(analyst.doc, DB().string(), v));
    EXPECT_EQ(v.sketchCount, 6);
    // The totals are whole numbers, which a double holds exactly, so they are compared for
    // equality. The averages and deviations come from divisions and are allowed a rounding
    // difference.
    EXPECT_EQ(v.objectTotal, sum.objects);
    EXPECT_EQ(v.regionTotal, sum.regions);
    EXPECT_EQ(v.lineTotal, sum.lines);
    EXPECT_EQ(v.pointTotal, sum.points);
    EXPECT_EQ(v.binaryTotal, sum.pairs);
    EXPECT_EQ(v.voronoiTotal, voronoi);
    // Guards the comparison above against passing with 0 on both sides.
    EXPECT_GT(v.voronoiTotal, 0);
    EXPECT_DOUBLE_EQ(v.averageNeighbours, meanNeighbours);
    EXPECT_DOUBLE_EQ(v.averageParts, meanParts);
    EXPECT_DOUBLE_EQ(v.objectsDeviation, deviation(&Row::objects, sum.objects / n));
    EXPECT_DOUBLE_EQ(v.regionsDeviation, deviation(&Row::regions, sum.regions / n));
    EXPECT_DOUBLE_EQ(v.linesDeviation, deviation(&Row::lines, sum.lines / n));
    EXPECT_DOUBLE_EQ(v.pointsDeviation, deviation(&Row::points, sum.points / n));
    EXPECT_DOUBLE_EQ(v.binaryDeviation, deviation(&Row::pairs, sum.pairs / n));
    EXPECT_DOUBLE_EQ(v.voronoiDeviation, deviation(&Row::voronoi, voronoi / n));
    EXPECT_DOUBLE_EQ(v.neighboursDeviation, deviation(&Row::neighbours, meanNeighbours));
    EXPECT_DOUBLE_EQ(v.partsDeviation, deviation(&Row::parts, meanParts));
    // Two steps for each of the six files, the unreadable one included. The steps taken have to
    // reach the range, and the bar has to be hidden afterwards.
    EXPECT_EQ(analyst.views.progressRange, 12);
    EXPECT_EQ(analyst.views.progressSteps, 12);
    EXPECT_FALSE(analyst.views.progressShown);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Error reading File:db00009.dmp");
}

TEST_F(DatabaseToolsTest, OneRecordGivesTheSumsOnly) {
    // With one sketch the divisor n - 1 of the deviations would be 0, so those values stay at 0,
    // and so do the averages per object. The object total above 0 shows that the record was read.
    StoreRecords(1);
    ViewedDoc analyst;
    CDBAnalysisValues v;
    ASSERT_TRUE(DatabaseTools::AnalyzeFolder(analyst.doc, DB().string(), v));
    EXPECT_EQ(v.sketchCount, 1);
    EXPECT_GT(v.objectTotal, 0);
    EXPECT_EQ(v.averageParts, 0.0);
    EXPECT_EQ(v.averageNeighbours, 0.0);
    EXPECT_EQ(v.objectsDeviation, 0.0);
    EXPECT_EQ(v.partsDeviation, 0.0);
    const auto texts = FormatAnalysisTexts(v);
    // The texts are indexed by control number counted from AnalysisFirstControl, so the number is
    // turned into a position by subtraction.
    EXPECT_FALSE(texts[1246 - AnalysisFirstControl].empty()) << "the averages per sketch are shown";
}

TEST_F(DatabaseToolsTest, TheAnalyzeCommandOffersTheDatabaseFolderAndShowsTheResult) {
    StoreRecords(2);
    // Puts the working directory back when the test ends, even after a failed assertion, so the
    // change below does not reach other tests.
    Files::ScopedWorkingDirectory keep;
    ASSERT_TRUE(Files::SetWorkingDirectory(Base()));
    FakeHost host;
    // The document is not given the folder with Point. The working directory set above is the one
    // place where this test names it, so the offer checked below has to come from there.
    ViewedDoc& d = host.Add();
    // A copy that outlives the dialog's model, so the offered values can be checked after the
    // command has returned.
    CDirSelectionModel offered;
    d.views.dirScript = [&offered](CDirSelectionModel& c) {
        offered = c;
        return true;
    };
    DatabaseTools::AnalyzeDatasets(host);
    EXPECT_EQ(offered.m_Base, Base());
    EXPECT_EQ(offered.m_Name, "database");
    EXPECT_EQ(offered.m_Path, Base() + "database");
    ASSERT_EQ(d.views.analysesShown.size(), 1u);
    EXPECT_EQ(d.views.analysesShown[0].sketchCount, 2);
    EXPECT_EQ(Files::GetWorkingDirectory(), Base()) << "the working directory is set back";
    // An empty folder is said and nothing is shown.
    fs::create_directory(folder.Path() / "empty");
    d.views.dirScript = [this](CDirSelectionModel& c) {
        c.m_Path = Base() + "empty";
        return true;
    };
    DatabaseTools::AnalyzeDatasets(host);
    // Still the one result of the first run. The single message below also shows that the first
    // run said nothing.
    EXPECT_EQ(d.views.analysesShown.size(), 1u);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "No files in the database directory (" + Base() + "empty)");
}

// ---- Create Random Datasets ----

class RandomDatasetsTest : public DatabaseToolsTest {
public:
    // The dialog's values as it would store them, into RandDBs/RandDB1 of
    // the application folder.
    CRandomDBModel Settings(int count) const {
        // Starts from what the application offers and then sets the count and the deltas. Sideways
        // and vertical shift differ, so a mix-up of the two would show in the draws.
        CRandomDBModel s;
        s.Init(GetPendrixApp());
        s.m_RecordCount = count;
        s.m_DeltaX = 20;
        s.m_DeltaY = 10;
        s.m_ObjectRotation = 5;
        s.m_ObjectScale = 10;
        s.m_SketchRotation = 2;
        s.m_SketchScale = 2;
        return s;
    }
    // Builds the path and makes nothing. The tests create the folder before they generate, and as
    // create_directory makes one level, the main folder has to be there by then.
    fs::path Made(const CRandomDBModel& s) const { return fs::path(s.m_MainFolder) / s.m_Name; }
};

TEST_F(RandomDatasetsTest, TheDrawsOfAFixedSeed) {
    CRandomDBModel s = Settings(1);
    // The expected values come from the shared sequence and the draws from a separate one with the
    // same seed, so both give the same numbers without using up each other's.
    SeedRand15(4711);
    std::vector<double> r;
    for (int i = 0; i < 10; ++i)
        r.push_back(Rand15() / 32767.0);
    CRand15Sequence random(4711);
    DatabaseTools::RandomDraw d;
    DatabaseTools::DrawRandomOffsets(s, random, d);
    // A delta D spreads a draw r from 0 to 1 over r * (2D + 1) - D. For D = 20 the factor is 41: r
    // = 0 gives -20, r = 0.5 gives 0.5 and r = 1 gives 21. The draws are taken in the order of
    // these checks, so a change of order breaks them.
    EXPECT_DOUBLE_EQ(d.dx, r[0] * 41 - 20);
    EXPECT_DOUBLE_EQ(d.dy, r[1] * 21 - 10);
    EXPECT_DOUBLE_EQ(d.objectRotation, r[2] * 11 - 5);
    EXPECT_DOUBLE_EQ(d.sketchRotation, r[3] * 5 - 2);
    // The draw is read as a percentage around 1: with a delta of 10, r = 0 gives 0.9 and r = 1
    // gives 1.11. The bounds 0.1 and 10 keep the factor positive and finite in size.
    EXPECT_DOUBLE_EQ(d.scale, std::clamp((r[4] * 21 - 10) * 0.01 + 1, 0.1, 10.0));
    // A setting of 0 keeps the value drawn before and draws nothing.
    s.m_DeltaY = 0;
    s.m_ObjectScale = 0;
    SeedRand15(1); // the shared sequence restarted meanwhile changes nothing
    DatabaseTools::DrawRandomOffsets(s, random, d);
    // The first call used r[0] to r[4], so this one goes on at r[5]. The two settings of 0 take no
    // number, which is why the rotations follow directly with r[6] and r[7], while dy and scale
    // still show r[1] and r[4].
    EXPECT_DOUBLE_EQ(d.dx, r[5] * 41 - 20);
    EXPECT_DOUBLE_EQ(d.dy, r[1] * 21 - 10);
    EXPECT_DOUBLE_EQ(d.objectRotation, r[6] * 11 - 5);
    EXPECT_DOUBLE_EQ(d.sketchRotation, r[7] * 5 - 2);
    EXPECT_DOUBLE_EQ(d.scale, std::clamp((r[4] * 21 - 10) * 0.01 + 1, 0.1, 10.0));
    // Nothing drawn at all: no offsets and no scaling.
    DatabaseTools::RandomDraw none;
    CRandomDBModel zero;
    DatabaseTools::DrawRandomOffsets(zero, random, none);
    EXPECT_EQ(none.dx, 0.0);
    // A scale of 0 stands for no scaling; it is not a factor to multiply with.
    EXPECT_EQ(none.scale, 0.0);
}

TEST_F(RandomDatasetsTest, AFixedSeedGivesTheSameReadableDatabase) {
    // Builds the sketch anew for each database, since generating empties it. The stroke seed 21
    // and the generator seed 99 are the same both times and just the folder name differs, so the
    // files have to match byte for byte.
    auto make = [this](const std::string& name) {
        ViewedDoc v;
        Point(v.doc);
        StrokeSynth synth(21);
        DrawSketch(v.doc, synth, 5);
        CRandomDBModel s = Settings(6);
        s.m_Name = name;
        fs::create_directory(Made(s));
        DatabaseTools::GenerateRandomDatasets(v.doc, s, 99);
        EXPECT_EQ(v.doc.Sketch().GetObjectCount(), 0) << "the sketch is empty afterwards";
        EXPECT_EQ(v.doc.m_ConfirmStore, 1);
        // The lights are those of the empty sketch, not of the last record stored.
        const StatusLightValues empty = ComputeStatusLights(0, 0, 0, 0, v.doc.m_Reprocessed);
        const std::array<int, 3> shown = GetPendrixApp().m_StatusLights;
        EXPECT_EQ((StatusLightValues{shown[0], shown[1], shown[2]}), empty);
        return Made(s);
    };
    const fs::path first = make("RandDB1");
    const fs::path second = make("RandDB2");
    std::vector<std::string> names;
    for (int k = 0; k < 6; ++k)
        names.push_back(RecordFiles::RecordFileName("db", k, ".dmp"));
    EXPECT_EQ(FolderNames(first), names);
    EXPECT_EQ(FolderNames(second), names);
    for (const std::string& n : names)
        EXPECT_EQ(ReadAll(first / n), ReadAll(second / n)) << n;
    EXPECT_NE(ReadAll(first / names[0]), ReadAll(first / names[1])) << "each record is varied";
    ViewedDoc reader;
    EXPECT_EQ(reader.doc.Session().ReadDB(first.string(), nullptr, nullptr, nullptr), 6);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST_F(RandomDatasetsTest, AllDeltasZeroStoreIdenticalCopiesAndAnimatingStoresNothing) {
    ViewedDoc v;
    Point(v.doc);
    StrokeSynth synth(8);
    DrawSketch(v.doc, synth, 4);
    CRandomDBModel s;
    s.Init(GetPendrixApp());
    // Overrides what Init took from the application, as one delta left above 0 would make the
    // copies differ.
    s.m_DeltaX = s.m_DeltaY = s.m_ObjectRotation = s.m_ObjectScale = s.m_SketchRotation = s.m_SketchScale = 0;
    s.m_RecordCount = 3;
    fs::create_directory(Made(s));
    DatabaseTools::GenerateRandomDatasets(v.doc, s, 1);
    EXPECT_EQ(v.doc.Sketch().GetObjectCount(), 0);
    ViewedDoc reader;
    ASSERT_EQ(reader.doc.Session().ReadDB(Made(s).string(), nullptr, nullptr, nullptr), 3);
    // The object rows and then the relation rows of a record go into one list, so two records
    // count as identical when both tables agree in content and order. The assertion on 3 records
    // above makes the indexes 0 to 2 valid.
    std::vector<std::vector<std::string>> tables;
    for (const CDBRecord& r : reader.doc.Session().Records()) {
        std::vector<std::string> rows;
        for (const CObjDescription& d : r.m_ObjDescriptions)
            rows.push_back(DescriptionTables::FormatObjectRow(d));
        for (const CRelDescription& d : r.m_RelDescriptions)
            rows.push_back(DescriptionTables::FormatRelationRow(d));
        tables.push_back(rows);
    }
    EXPECT_EQ(tables[0], tables[1]);
    EXPECT_EQ(tables[1], tables[2]);

    // A second document with the same seed is needed, because the first one's sketch was emptied
    // by the generation.
    ViewedDoc anim;
    Point(anim.doc);
    StrokeSynth synth2(8);
    DrawSketch(anim.doc, synth2, 4);
    CRandomDBModel a = Settings(4);
    a.m_Name = "RandDB9";
    a.m_AnimateOnly = 1;
    fs::create_directory(Made(a));
    DatabaseTools::GenerateRandomDatasets(anim.doc, a, 1);
    EXPECT_TRUE(FolderNames(Made(a)).empty());
    EXPECT_EQ(anim.doc.Sketch().GetObjectCount(), 0);
    // More redraws than the 4 records asked for, so the picture is shown more than once per record
    // on average.
    EXPECT_GT(anim.views.shownNow, 4) << "the sketch moves on screen";
}

// A label written beside a region and a line is a label in every record:
// counted as text, never as a line.
TEST_F(RandomDatasetsTest, ALabelIsTextInEveryRecord) {
    ViewedDoc v;
    StrokeSynth synth(6);
    v.doc.Editor().PenUp(synth.Rectangle({1000, -1000}, {2000, -1800}));
    synth.PauseBetweenObjects();
    v.doc.Editor().PenUp(synth.Polyline({{500, -2500}, {2000, -2800}, {3500, -2600}}));
    synth.PauseBetweenObjects();
    // The mode has to change before the zigzags are drawn: it makes them writing, where in sketch
    // mode they would be taken as drawn objects.
    v.doc.Editor().SetMode(ModeWrite);
    // Three strokes starting at x = 1200, 1290 and 1380, inside the rectangle. The short pause
    // between them, unlike PauseBetweenObjects, keeps them together as the one text counted below.
    for (int k = 0; k < 3; ++k) {
        v.doc.Editor().PenUp(synth.ZigZag({1200 + 90 * k, -1300}, 4, 15, 80));
        synth.Pause(0.3);
    }
    v.doc.Editor().SetMode(ModeSketch);
    synth.PauseBetweenObjects();
    CRandomDBModel s = Settings(3);
    fs::create_directory(Made(s));
    DatabaseTools::GenerateRandomDatasets(v.doc, s, 7);
    const std::vector<std::string> names = FolderNames(Made(s));
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& n : names) {
        std::FILE* in = std::fopen((Made(s) / n).c_str(), "r");
        // Ends the test before a null stream reaches the header reader.
        ASSERT_NE(in, nullptr) << n;
        int regions = 0, lines = 0, points = 0, texts = 0;
        std::string annotation;
        // The counts are read from the header of the stored file, so they show what a reader of
        // the database would be told, not what the document held in memory.
        v.doc.Session().ReadDBHeader(in, &regions, &lines, &points, &texts, annotation);
        std::fclose(in);
        EXPECT_EQ(regions, 1) << n;
        EXPECT_EQ(lines, 1) << n;
        EXPECT_EQ(texts, 1) << n;
    }
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST_F(RandomDatasetsTest, TheCommandRunsTheDialogAndStoresIntoItsFolder) {
    ViewedDoc v;
    Point(v.doc);
    StrokeSynth synth(8);
    DrawSketch(v.doc, synth, 3);
    // Cancel: nothing made but the main folder.
    v.doc.OnCreateRandomDatasets();
    // The cancelled command has to leave the sketch alone, as the second run below works on the
    // same one.
    EXPECT_GT(v.doc.Sketch().GetObjectCount(), 0);
    EXPECT_TRUE(fs::is_directory(app.Folder() + "RandDBs"));
    EXPECT_TRUE(FolderNames(app.Folder() + "RandDBs").empty());
    v.views.randomScript = [](CRandomDBModel& s) {
        // The count is changed before OnOK, which stores the dialog's values in the settings; the
        // check on m_RandDBRecordCount below relies on that. Unlike the tests above, this one
        // makes no folder itself, so RandDB1 has to come from the command.
        s.m_RecordCount = 2;
        return s.OnOK(GetPendrixApp(), true);
    };
    v.doc.OnCreateRandomDatasets();
    EXPECT_EQ(v.doc.Sketch().GetObjectCount(), 0);
    EXPECT_EQ(GetSettings().m_RandDBRecordCount, 2);
    EXPECT_EQ(FolderNames(app.Folder() + "RandDBs/RandDB1"),
              (std::vector<std::string>{"db00000.dmp", "db00001.dmp"}));
}

} // namespace
