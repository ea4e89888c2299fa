// The dump file: a sketch saved, opened and saved again; the edge cases of
// writing and reading; damaged and hostile files; safe saving; the shared
// dump stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale.h>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "database/QuerySession.h"
#include "document/DumpFile.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Messages.h"
#include "relations/DescriptionTables.h"
#include "support/CaseNames.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Splits at '\n' and leaves the '\n' out. A final line end adds no empty entry, so "a\n\nb\n"
// gives three lines: "a", "" and "b". Line n of a file is entry n-1, and the size of the result is
// the number of the file's last line, which the expected messages below rely on.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line))
        out.push_back(line);
    return out;
}

// Views that answer the file dialog from a list of paths (empty: Cancel).
struct DialogViews : FakeViews {
    // Used up from the front, one answer per question, so a test lists the paths in the order in
    // which the dialogs will appear.
    std::vector<std::string> answers;
    std::vector<std::string> asked; // the initial names shown
    // Records the initial name before deciding, so a cancelled dialog still shows in asked. Both
    // an exhausted list and an empty string at its front count as Cancel; the empty string is
    // taken off the list and leaves path empty.
    bool AskDumpFilePath(bool, const std::string& initialName, std::string& path) override {
        asked.push_back(initialName);
        if (answers.empty()) return false;
        path = answers.front();
        answers.erase(answers.begin());
        return !path.empty();
    }
};

// The strokes of a document as the file holds them: the points the
// analysis inserted are not part of the drawing.
struct PointRecord {
    int x, y, pen, flag;
    double seconds;
    // Times are compared within half of the third decimal, because the file holds seconds with
    // three decimals. A point timed 1.2344 comes back as 1.234, which is 0.0004 off and still
    // equal, while 1.235 would differ from it. The other fields must match exactly.
    bool operator==(const PointRecord& o) const {
        return x == o.x && y == o.y && pen == o.pen && flag == o.flag &&
               std::fabs(seconds - o.seconds) < 5e-4;
    }
};
using StrokeRecord = std::vector<PointRecord>;
using ObjectRecord = std::vector<StrokeRecord>;

// Turns the sketch into plain nested values, so that two documents can be compared with == without
// sharing pointers. Text objects are skipped because the file has no block for them. The order of
// objects, strokes and points is kept, so a change of order counts as a difference.
std::vector<ObjectRecord> Drawing(const CPendrixDoc& doc) {
    std::vector<ObjectRecord> out;
    for (const auto& o : doc.Sketch().Objects()) {
        if (o->m_Type == ObjText) continue;
        ObjectRecord object;
        for (const StrokePtr& s : o->m_StrokeList) {
            StrokeRecord stroke;
            // Points marked PF_REMOVE are left out, so a document that was drawn and one that was
            // read compare equal even if only one of them carries such points.
            for (const PPoint& p : s->m_PointList)
                if (!(p.Flag & PF_REMOVE))
                    stroke.push_back({p.X, p.Y, p.PenSize, p.Flag, p.Time.GetSeconds()});
            object.push_back(stroke);
        }
        out.push_back(object);
    }
    return out;
}

// What Open must leave alone when it fails.
struct DocSnapshot {
    std::vector<ObjectRecord> drawing;
    int objects;
    std::string annotation;
    std::list<std::string> attachments;
    int saved;
    int nextNumber;
    // Compares member by member and reaches PointRecord's own ==, so the tolerance on times
    // applies here too.
    bool operator==(const DocSnapshot&) const = default;
};

// Takes copies, so the result stays valid while the document changes. The modified flag is stored
// turned round: saved is 1 when nothing is modified.
DocSnapshot Snapshot(const CPendrixDoc& doc) {
    return {Drawing(doc),      doc.Sketch().GetObjectCount(),  doc.m_SketchLevelObject.m_Annotation,
            doc.m_Attachments, doc.IsModified() ? 0 : 1, doc.Sketch().NextObjectNumber()};
}

// The members are built in the order written and destroyed in reverse: app comes first and goes
// last, and views goes before doc. A change of that order changes which of them may still refer to
// another.
class DumpFileTest : public ::testing::Test {
public:
    // Automatic text detection is switched off, so that the counts of regions, lines and text
    // objects follow from what a test draws. The body runs after app has been built, and the
    // documents of the tests are drawn later.
    DumpFileTest() : folder(CurrentTestFolderName("pendrix-dump-")) {
        GetSettings().AutoDetectText = 0;
        doc.AttachViews(&views);
    }
    ~DumpFileTest() override {
        // doc outlives views, since views is destroyed first. Detaching here keeps doc from
        // holding a pointer to a destroyed object while it is itself destroyed.
        doc.AttachViews(nullptr);
        // The dump stream belongs to the application object and not to the test, so a stream left
        // open by a test that stopped at a failed ASSERT would be carried into the next one.
        GetPendrixApp().m_DumpFile.Close();
    }
    fs::path Path(const std::string& name) const { return folder.Path() / name; }

    ScopedAppFolder app;
    ScopedMessageCapture messages;
    TempFolder folder;
    CPendrixDoc doc;
    DialogViews views;
};

// Saves the document as folder/name/town.dmp and answers the file.
std::string SaveIn(CPendrixDoc& d, const TempFolder& folder, const std::string& name) {
    // The header of a dump file contains its file name. Saving under the same name in different
    // folders keeps that line equal, so two saves can be compared byte for byte.
    fs::create_directories(folder.Path() / name);
    const fs::path p = folder.Path() / name / "town.dmp";
    std::string error;
    // A failed save is reported here without ending the calling test, which then compares whatever
    // ReadAll finds.
    EXPECT_TRUE(d.SaveDumpFileAs(p.string(), &error)) << error;
    return ReadAll(p);
}

// Three generations are compared: drawn, reopened, and reopened again. The first two files may
// differ in one header line, because the text objects are lost on the way. From the second on
// there is no text left to lose, so the third must be identical to the second.
TEST_F(DumpFileTest, ThirtyObjectsSavedOpenedAndSavedAgainGiveTheSameFile) {
    StrokeSynth synth(5);
    DrawSketch(doc, synth, 30);
    // The percent signs would be taken as conversions if the annotation were ever passed to printf
    // as its format, and the double blank would shrink if the line were read word by word.
    doc.m_SketchLevelObject.SetAnnotation("Town centre: 100% sketched,  two %s and %d signs");
    doc.m_Attachments.push_back(folder.Path().string() + "/plan of the town.txt");
    // The last value is negative here but is expected back as 4800: the file holds the height
    // without its sign. The other five values keep theirs, as the -20 shows.
    doc.m_ImagePlacement = {10, -20, 640, 480, 6400, -4800};
    const std::string first = SaveIn(doc, folder, "first");

    CPendrixDoc reopened;
    DialogViews otherViews;
    reopened.AttachViews(&otherViews);
    std::string error;
    ASSERT_TRUE(reopened.OpenDumpFile((folder.Path() / "first/town.dmp").string(), &error)) << error;
    EXPECT_EQ(Drawing(reopened), Drawing(doc));
    EXPECT_EQ(reopened.m_SketchLevelObject.m_Annotation, doc.m_SketchLevelObject.m_Annotation);
    EXPECT_EQ(reopened.m_Attachments, doc.m_Attachments);
    EXPECT_EQ(reopened.m_ImagePlacement, (std::array<int, 6>{10, -20, 640, 480, 6400, 4800}));
    const std::string second = SaveIn(reopened, folder, "second");
    reopened.AttachViews(nullptr);

    // Text objects have no block, so they do not come back: the header's
    // text count is the one line that differs.
    std::vector<std::string> a = Lines(first), b = Lines(second);
    // ASSERT, because the lines below index into both lists and a differing length would make the
    // comparison by line pointless.
    ASSERT_EQ(a.size(), b.size());
    // Entry 3 is the fourth line of the file. Its counts add up to the 30 objects drawn: 14 + 12 +
    // 0 + 4.
    EXPECT_EQ(a[3], "===  14 Regions  12 Lines   0 Points   4 Text Objects ======");
    EXPECT_EQ(b[3], "===  14 Regions  12 Lines   0 Points   0 Text Objects ======");
    // Makes the one permitted difference equal, so that the next comparison covers the rest of the
    // file, tables and attachments included.
    a[3] = b[3];
    EXPECT_EQ(b, a);

    // Without text in it, the sketch comes back the same file byte for byte.
    CPendrixDoc third;
    DialogViews thirdViews;
    third.AttachViews(&thirdViews);
    ASSERT_TRUE(third.OpenDumpFile((folder.Path() / "second/town.dmp").string(), &error)) << error;
    EXPECT_EQ(SaveIn(third, folder, "third"), second);
    third.AttachViews(nullptr);

    // Every kind of object was drawn, and every line and region object has
    // its row, every pair of them its relation row.
    EXPECT_NE(first.find("=== Dump File: town.dmp\n"), std::string::npos);
    // 14 regions and 12 lines give 26 description rows; the 4 text objects have none. Each
    // unordered pair of the 26 has one relation row, which is 26 * 25 / 2 = 325.
    EXPECT_NE(first.find("= Object Descriptions    26 ================================\n"),
              std::string::npos);
    EXPECT_NE(first.find("= Relation Descriptions   325 ==============================\n"),
              std::string::npos);
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

// ---- files written by hand ----

struct HandPoint {
    int x, y, pen;
    double seconds;
    int flag;
};

std::string Header(const std::string& annotation = "No Annotation") {
    const std::string rule(60, '=');
    return rule + "\n=== Dump File: hand.dmp\n" + rule +
           "\n===   1 Regions   0 Lines   0 Points   0 Text Objects ======\n" + rule + "\n=== " + annotation +
           "\n" + rule + "\n\n    X      Y  PenSize   Time    Flag\n";
}

// The column widths matter, since the damaged files are made by searching for exact pieces of
// these lines. The third point of Square becomes "   600   -600   5      2.000      0".
std::string PointLine(const HandPoint& p) {
    char line[128];
    std::snprintf(line, sizeof line, "%6i %6i %3i %10.3f %6i\n", p.x, p.y, p.pen, p.seconds, p.flag);
    return line;
}

// Writes one object with its strokes. The counts come from the sizes of the lists, so a block is
// consistent as made, and a wrong count has to be edited in afterwards. The numbers 1 and 2 in the
// ptr and end lines are fixed, so two blocks in one file carry the same ones.
std::string Block(const std::vector<std::vector<HandPoint>>& strokes) {
    const std::string rule(60, '=');
    char line[128];
    std::snprintf(line, sizeof line, "Object ptr: %8x === %4i ==============================\n", 1,
                  static_cast<int>(strokes.size()));
    std::string b = rule + "\n" + line + rule + "\n";
    for (const auto& s : strokes) {
        std::snprintf(line, sizeof line, "Stroke ptr: %8x === %4i ==============================\n", 2,
                      static_cast<int>(s.size()));
        b += line;
        for (const HandPoint& p : s)
            b += PointLine(p);
        b += "Stroke end:        2 =======================================\n";
    }
    return b + "Object end:        1 =======================================\n" + rule + "\n\n";
}

// The object table a file needs after its blocks (none of its rows: the
// reader takes the objects from the blocks).
std::string Tables() {
    // Without this head a file still opens, but with a message that its object descriptions are
    // missing. Tests that expect no message therefore need it after their block.
    return DescriptionTables::ObjectTableHead(0) + "\n";
}

// A closed outline: the last point lies on the first. The third point is the only one with "   600
// -600" in its line and the only one timed 2.000, so an edit that looks for either text hits that
// point and no other.
const std::vector<HandPoint> Square = {{100, -100, 5, 1.0, 3},
                                       {600, -100, 5, 1.5, 0},
                                       {600, -600, 5, 2.0, 0},
                                       {100, -600, 5, 2.5, 0},
                                       {100, -100, 5, 3.0, 5}};

// Draws a rectangle and a line into d, so that a failed Open has something
// to leave alone.
void DrawTwo(CPendrixDoc& d) {
    // Gives exactly two objects, a number that several tests count on. The strokes have fixed
    // corners, so repeated calls draw in the same places.
    StrokeSynth synth(3);
    d.Editor().PenUp(synth.Rectangle({1000, -1000}, {1600, -1400}));
    synth.PauseBetweenObjects();
    d.Editor().PenUp(synth.Line({3000, -3000}, {3800, -3200}));
}

// Each row runs on a fresh document but shares the fixture's folder and message capture, so rows
// use different file names and the messages are checked and cleared after each row.
TEST_F(DumpFileTest, EdgeCasesOfWritingAndReading) {
    struct Case {
        const char* name;
        // Gets the fixture as a parameter, because the rows are lambdas without captures and reach
        // the test folder through its public Path().
        std::function<void(CPendrixDoc&, DumpFileTest&)> run;
    };
    const Case cases[] = {
        {"two regions and a text object: two blocks, the text counted in the header",
         [](CPendrixDoc& d, DumpFileTest& t) {
             StrokeSynth synth(9);
             d.Editor().PenUp(synth.Rectangle({1000, -1000}, {1600, -1400}));
             synth.PauseBetweenObjects();
             d.Editor().PenUp(synth.Circle({4000, -4000}, 300));
             synth.PauseBetweenObjects();
             // The text object is drawn in write mode, and the mode is set back before saving. It
             // counts in the header as text but gets neither a block nor a row in the tables.
             d.Editor().SetMode(ModeWrite);
             d.Editor().PenUp(synth.ZigZag({7000, -7000}, 4, 15, 80));
             d.Editor().SetMode(ModeSketch);
             ASSERT_TRUE(d.SaveDumpFileAs(t.Path("three.dmp").string()));
             const std::string text = ReadAll(t.Path("three.dmp"));
             const std::vector<std::string> lines = Lines(text);
             EXPECT_EQ(lines[3], "===   2 Regions   0 Lines   0 Points   1 Text Objects ======");
             size_t blocks = 0;
             // rfind with position 0 can match only at the start of the line, so this is a test
             // for a prefix; the result adds 0 or 1 to the count.
             for (const std::string& l : lines)
                 blocks += l.rfind("Object ptr: ", 0) == 0;
             EXPECT_EQ(blocks, 2u);
             EXPECT_NE(text.find("= Object Descriptions     2 ="), std::string::npos);
             // Two objects form one pair, 2 * 1 / 2 = 1, so the relation table has a single row.
             EXPECT_NE(text.find("= Relation Descriptions     1 ="), std::string::npos);
         }},
        {"an empty annotation is written as No Annotation and read back empty",
         [](CPendrixDoc& d, DumpFileTest& t) {
             DrawTwo(d);
             d.m_SketchLevelObject.SetAnnotation("");
             ASSERT_TRUE(d.SaveDumpFileAs(t.Path("plain.dmp").string()));
             EXPECT_EQ(Lines(ReadAll(t.Path("plain.dmp")))[5], "=== No Annotation");
             CPendrixDoc other;
             FakeViews v;
             other.AttachViews(&v);
             // The second document has an annotation of its own before it opens the file. "No
             // Annotation" stands for an empty one and leaves the existing text alone: the result
             // is "kept", neither the placeholder nor an empty string.
             other.m_SketchLevelObject.SetAnnotation("kept");
             ASSERT_TRUE(other.OpenDumpFile(t.Path("plain.dmp").string()));
             EXPECT_EQ(other.m_SketchLevelObject.m_Annotation, "kept");
             other.AttachViews(nullptr);
         }},
        {"opening into a sketch with objects adds the file's objects",
         [](CPendrixDoc& d, DumpFileTest& t) {
             WriteAll(t.Path("one.dmp"), Header() + Block({Square}) + Tables());
             // Drawn before the file is opened, so the file's object must come last in the list,
             // after the two that were there.
             DrawTwo(d);
             const int before = d.Sketch().GetObjectCount();
             ASSERT_TRUE(d.OpenDumpFile(t.Path("one.dmp").string()));
             EXPECT_EQ(d.Sketch().GetObjectCount(), before + 1);
             EXPECT_EQ(d.Sketch().LastObject()->GetFirstElement()->m_PointList.size(), 5u);
             EXPECT_EQ(d.Sketch().LastObject()->GetFirstElement()->m_Color, 0xF28769u);
         }},
        {"points with flag 8 are shown where the file has them; the assessment starts from the two drawn ones",
         [](CPendrixDoc& d, DumpFileTest& t) {
             // Two drawn points with pen 7 enclose two with flag 8 and pen 6. The stroke must open
             // with all four in the file's order, and the different pens and the y of -150 show
             // below which points the stroke's own values were taken from.
             WriteAll(t.Path("flags.dmp"), Header() + Block({{{100, -100, 7, 1.0, 3},
                                                              {300, -100, 6, 1.1, 8},
                                                              {350, -150, 6, 1.2, 8},
                                                              {500, -100, 7, 1.3, 5}}}) +
                                                       Tables());
             ASSERT_TRUE(d.OpenDumpFile(t.Path("flags.dmp").string()));
             ASSERT_EQ(d.Sketch().GetObjectCount(), 1);
             CSObject* o = d.Sketch().FirstObject();
             const CStroke* s = o->GetFirstElement();
             struct Shown {
                 int x, y, pen, flag;
                 bool operator==(const Shown&) const = default;
             };
             std::vector<Shown> shown;
             for (const PPoint& p : s->m_PointList)
                 shown.push_back({p.X, p.Y, p.PenSize, p.Flag});
             EXPECT_EQ(shown, (std::vector<Shown>{
                                  {100, -100, 7, 3}, {300, -100, 6, 8}, {350, -150, 6, 8}, {500, -100, 7, 5}}));
             // The box covers the flagged points too: y runs from -150 to -100, although both
             // drawn points lie at -100. The pen size is 7, that of the drawn points, and not the
             // 6 of the points between them.
             EXPECT_EQ(s->m_Rect, CRect(100, -150, 500, -100));
             EXPECT_EQ(s->m_PenSize, 7);
             // Removes the flag 8 points in place, so the stroke pointer s taken earlier is still
             // used afterwards. The box must be worked out again: with the point at -150 gone its
             // height falls to zero.
             CPendrixDoc::DropAddedPoints(*o);
             ASSERT_EQ(s->m_PointList.size(), 2u);
             EXPECT_EQ(s->m_PointList.front().X, 100);
             EXPECT_EQ(s->m_PointList.back().X, 500);
             EXPECT_EQ(s->m_PointList.front().Flag, 3);
             EXPECT_EQ(s->m_PointList.back().Flag, 5);
             EXPECT_EQ(s->m_Rect, CRect(100, -100, 500, -100));
         }},
        {"a file without attachments gives none and switches the background off",
         [](CPendrixDoc& d, DumpFileTest& t) {
             WriteAll(t.Path("bare.dmp"), Header() + Block({Square}) + Tables());
             // Attachments behave differently from objects: the file's list replaces the old one,
             // even when the file has none. The setting is put to 1 first, so that the 0 checked
             // below must come from the opening.
             d.m_Attachments.push_back("old.bmp");
             GetSettings().SK_ShowAttachmentChk = 1;
             ASSERT_TRUE(d.OpenDumpFile(t.Path("bare.dmp").string()));
             EXPECT_TRUE(d.m_Attachments.empty());
             EXPECT_EQ(GetSettings().SK_ShowAttachmentChk, 0);
             EXPECT_EQ(GetPendrixApp().m_AttachmentFlag, 0);
         }},
        {"time stamps of three decimals come back as written, late in a long session too",
         [](CPendrixDoc& d, DumpFileTest& t) {
             WriteAll(t.Path("late.dmp"),
                      Header() + Block({{{100, -100, 5, 12.340, 0}, {500, -100, 5, 100000.370, 0}}}) + Tables());
             ASSERT_TRUE(d.OpenDumpFile(t.Path("late.dmp").string()));
             const CStroke* s = d.Sketch().FirstObject()->GetFirstElement();
             // Both times go through PointLine, so they are compared as the file would print them,
             // to three decimals. The stored binary value may differ beyond that without harm.
             EXPECT_EQ(PointLine({0, 0, 0, s->m_PointList.front().Time.GetSeconds(), 0}),
                       PointLine({0, 0, 0, 12.340, 0}));
             // Single precision would give 100000.375 here, kept as .38.
             EXPECT_EQ(PointLine({0, 0, 0, s->m_PointList.back().Time.GetSeconds(), 0}),
                       PointLine({0, 0, 0, 100000.370, 0}));
             // The latest time of the sketch must follow the times read from the file, which here
             // lie far beyond the start of a session.
             EXPECT_EQ(d.Sketch().LatestTime().GetSeconds(), s->m_PointList.back().Time.GetSeconds());
         }},
        {"a one-region sketch has no relation table",
         [](CPendrixDoc& d, DumpFileTest& t) {
             StrokeSynth synth(4);
             d.Editor().PenUp(synth.Rectangle({1000, -1000}, {1600, -1400}));
             ASSERT_TRUE(d.SaveDumpFileAs(t.Path("single.dmp").string()));
             const std::string text = ReadAll(t.Path("single.dmp"));
             EXPECT_NE(text.find("= Object Descriptions     1 ="), std::string::npos);
             // One object forms no pair. The table is left out altogether, title included, instead
             // of being written with a count of 0.
             EXPECT_EQ(text.find("Relation"), std::string::npos);
         }},
        {"attachments and their placement are written and read",
         [](CPendrixDoc& d, DumpFileTest& t) {
             DrawTwo(d);
             // The empty name in the middle is dropped when writing, so the title counts 2 and the
             // list read back has two entries. A name may contain blanks and backslashes, because
             // it takes a whole line.
             d.m_Attachments = {"first name.bmp", "", "O:\\drawings\\second.txt"};
             // The order in memory is not the order in the file. The array starts with the origin
             // (-5, 7), then the size (800, 600), then the logical size; the file puts the size
             // first and the origin after it, and writes the last height as 6000 without its sign.
             d.m_ImagePlacement = {-5, 7, 800, 600, 8000, -6000};
             ASSERT_TRUE(d.SaveDumpFileAs(t.Path("att.dmp").string()));
             const std::string text = ReadAll(t.Path("att.dmp"));
             EXPECT_NE(text.find("\n\n============================================================\n"
                                 "= Sketch Attachments     2 =================================\n"
                                 "============================================================\n"
                                 "=    Width   Height   OrgXLP   OrgYLP  WidthLP HeightLP ====\n"
                                 "=      800      600       -5        7     8000     6000\n"
                                 "============================================================\n"
                                 "first name.bmp\nO:\\drawings\\second.txt\n"),
                       std::string::npos);
             CPendrixDoc other;
             FakeViews v;
             other.AttachViews(&v);
             ASSERT_TRUE(other.OpenDumpFile(t.Path("att.dmp").string()));
             EXPECT_EQ(other.m_Attachments,
                       (std::list<std::string>{"first name.bmp", "O:\\drawings\\second.txt"}));
             EXPECT_EQ(other.m_ImagePlacement, (std::array<int, 6>{-5, 7, 800, 600, 8000, 6000}));
             // A name beginning with O starts no object.
             EXPECT_EQ(other.Sketch().GetObjectCount(), 2);
             // The first attachment is no image file that exists here.
             EXPECT_EQ(GetPendrixApp().m_AttachmentFlag, 0);
             other.AttachViews(nullptr);
         }},
        {"a file with CR LF line ends reads as one with LF",
         [](CPendrixDoc& d, DumpFileTest& t) {
             std::string text = Header("Windows sketch") + Block({Square}) + Tables();
             std::string crlf;
             // Replaces the line ends after the text is complete, so the header, the points and
             // the table head all get a CR. One left on the annotation line would show in the last
             // check of this row.
             for (char c : text)
                 crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             WriteAll(t.Path("crlf.dmp"), crlf);
             ASSERT_TRUE(d.OpenDumpFile(t.Path("crlf.dmp").string()));
             ASSERT_EQ(d.Sketch().GetObjectCount(), 1);
             EXPECT_EQ(d.Sketch().FirstObject()->GetFirstElement()->m_PointList.size(), 5u);
             EXPECT_EQ(d.m_SketchLevelObject.m_Annotation, "Windows sketch");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPendrixDoc d;
        FakeViews v;
        d.AttachViews(&v);
        c.run(d, *this);
        d.AttachViews(nullptr);
        // No row expects a message, so whatever was said is a failure, reported under the name of
        // the row that caused it. Clearing then keeps it from being reported again for the next
        // row.
        for (const std::string& text : messages.Texts())
            ADD_FAILURE() << "message: " << text;
        messages.Clear();
    }
}

struct DamagedFile {
    const char* name;
    // Making the text late also keeps the 100 MB line out of memory until its own row runs, and
    // lets a failed edit be reported inside that row's test.
    std::function<std::string()> file; // made in the row's test
    std::string message;
};

// Files the reader must refuse; each is made when its row runs, where an
// edit that finds nothing to change fails the row.
std::vector<DamagedFile> DamagedFiles() {
    // The whole file from which most rows are made by one edit. The rows capture it by copy, since
    // they run long after this function has returned.
    const std::string good = Header("Good") + Block({Square}) + Tables();
    const std::string rule(60, '=');
    // Changes the first occurrence only, in its own copy of the text. The check is an EXPECT
    // because a function that returns a value cannot use ASSERT, so the replacement needs its own
    // guard against a text that was not found.
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // A fixed pattern from a formula, so the file has the same bytes in each run. It begins with a
    // zero byte, where a dump file begins with a row of '='.
    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 7919u) >> 3);
    return {
        {"cut inside the points", [=] { return good.substr(0, good.find("   600   -600")); },
         "Error in: CPendrixDoc::ReadDumpFile()\nThe file ends inside an object block (line 11)"},
        {"stroke count beyond the lines left", [=] { return replace(good, "===    1 ===", "=== 9999 ==="); },
         "Error in: CPendrixDoc::ReadDumpFile()\nA stroke has a damaged point count (line 20)"},
        // The count's field holds eight digits: 21474836 points, and the
        // stroke's end line is no point.
        {"point count of 2^31", [=] { return replace(good, "===    5 =====", "=== 2147483648 ==="); },
         "Error in: CPendrixDoc::ReadDumpFile()\nA point line is damaged (line 19)"},
        {"negative stroke count", [=] { return replace(good, "===    1 ===", "===   -3 ==="); },
         "Error in: CPendrixDoc::ReadDumpFile()\nAn object block has a damaged stroke count (line 11)"},
        {"negative point count", [=] { return replace(good, "===    5 =====", "===   -5 ====="); },
         "Error in: OnGetObject()\n Line with one point detected! (line 13)"},
        {"an object block without strokes", [=] { return replace(good, "===    1 ===", "===    0 ==="); },
         "Error in: CPendrixDoc::ReadDumpFile()\nAn object block has a damaged stroke count (line 11)"},
        {"a stroke of one point", [=] { return replace(good, "===    5 =====", "===    1 ====="); },
         "Error in: OnGetObject()\n Line with one point detected! (line 13)"},
        {"text where a number belongs", [=] { return replace(good, "   600   -600", "   600   abc"); },
         "Error in: CPendrixDoc::ReadDumpFile()\nA point line is damaged (line 16)"},
        {"a count that is text", [=] { return replace(good, "===    1 ===", "===  one ==="); },
         "Error in: CPendrixDoc::ReadDumpFile()\nAn object block has a damaged stroke count (line 11)"},
        {"coordinates beyond the int range",
         [=] { return replace(good, "   600   -600", "   600   -6000000000"); },
         "Error in: CPendrixDoc::ReadDumpFile()\nA point line is damaged (line 16)"},
        {"coordinates far beyond any sheet",
         [=] { return replace(good, "   600   -600", "   600   -2000000000"); },
         "Error in: CPendrixDoc::ReadDumpFile()\n"
         "A point lies beyond the range of sketch coordinates (line 16)"},
        {"a time that is not a number", [=] { return replace(good, "     2.000", "       nan"); },
         "Error in: CPendrixDoc::ReadDumpFile()\nA point line is damaged (line 16)"},
        {"more points than the count", [=] { return replace(good, "===    5 =====", "===    4 ====="); },
         "Error in: CPendrixDoc::ReadDumpFile()\nA stroke holds more points than its count (line 18)"},
        {"a binary file", [=] { return binary; },
         "Error in: CPendrixDoc::ReadDumpFile()\nThe file is not a Pendrix Dump File! (line 1)"},
        {"an empty file", [=] { return std::string(""); },
         "Error in: CPendrixDoc::ReadDumpFile()\nThe file is not a Pendrix Dump File! (line 1)"},
        {"a line of 100 MB where a point belongs",
         [=] { return replace(good, "   600   -600   5      2.000      0", std::string(100u << 20, '7')); },
         "Error in: CPendrixDoc::ReadDumpFile()\n"
         "A line is longer than any a Pendrix Dump File holds (line 16)"},
        {"fewer object blocks than the header counts",
         [=] { return replace(good, "===   1 Regions   0 Lines   0 Points", "===   1 Regions   1 Lines   0 Points"); },
         "Error in: CPendrixDoc::ReadDumpFile()\n"
         "The file holds 1 object blocks where its header counts 2: it is cut short or damaged (line 24)"},
        {"a block that lost its first line",
         [=] { return replace(good, "Object ptr: ", "Object pointer: "); },
         "Error in: CPendrixDoc::ReadDumpFile()\nA line outside the object blocks is damaged (line 13)"},
    };
}

// GoogleTest finds this function by the type of its argument and uses it when it prints a
// parameter. Without it the parameter would be shown as raw bytes.
void PrintTo(const DamagedFile& c, std::ostream* os) {
    *os << c.name;
}

// Adds a parameter to the plain fixture, so the rows get the same document, folder and message
// capture as the other tests.
class DamagedDumpFile : public DumpFileTest, public ::testing::WithParamInterface<DamagedFile> {};

// The document gets objects, an annotation and an attachment first, so that the snapshot has
// something to lose. The refusal must reach the caller's error string and the user with the same
// words, and just once.
TEST_P(DamagedDumpFile, IsRefusedAndLeavesTheSketchAsItWas) {
    const DamagedFile& c = GetParam();
    DrawTwo(doc);
    doc.m_SketchLevelObject.SetAnnotation("before");
    doc.m_Attachments = {"kept.txt"};
    const DocSnapshot before = Snapshot(doc);
    WriteAll(Path("bad.dmp"), c.file());
    std::string error;
    EXPECT_FALSE(doc.OpenDumpFile(Path("bad.dmp").string(), &error));
    // The refusal names the file.
    const std::string said = c.message + "\n\n" + Path("bad.dmp").string();
    EXPECT_EQ(error, said);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{said});
    messages.Clear();
    EXPECT_TRUE(Snapshot(doc) == before);
}

// DamagedFiles runs twice, for the values and for their names, and must give the same rows in the
// same order both times. That costs little, as the edits wait until a row's file function is
// called.
INSTANTIATE_TEST_SUITE_P(Files, DamagedDumpFile, ::testing::ValuesIn(DamagedFiles()),
                         RowNames(DamagedFiles()));

// Files whose strokes are whole but whose attachments section is damaged or
// cut short: every stroke opens, with the names and the placement that
// read, and one message saying what was lost.
TEST_F(DumpFileTest, DamagedAttachmentsOpenEveryStrokeAndSayWhatWasLost) {
    const std::string good = Header("Good") + Block({Square}) + Tables();
    const std::string rule(60, '=');
    const std::string head = good + "\n" + rule + "\n= Sketch Attachments     2 ===\n" + rule + "\n" +
                             "=    Width   Height   OrgXLP   OrgYLP  WidthLP HeightLP ====\n" +
                             "=      800      600       -5        7     8000     6000\n" + rule + "\n";
    struct Case {
        const char* name;
        std::string file;
        std::list<std::string> attachments;
        std::string lost;
    } cases[] = {
        {"a damaged attachments section", good + "\n" + rule + "\n= Sketch Attachments   many ===\n" + rule + "\n",
         {},
         "the title of its attachments is damaged: the attached files and the placement of the background are "
         "lost (line 30)"},
        {"attachments cut short", head + "first.bmp\n", {"first.bmp"},
         "the file ends inside its attachments: 1 of its 2 attached files is missing (line 35)"},
        {"a lowered attachments count",
         std::string(head).replace(head.find("Attachments     2 ==="), 21, "Attachments     1 ===") + "first.bmp\nsecond.bmp\n",
         {"first.bmp"},
         "its attachments hold more names than their count of 1: the first 1 are taken, 1 line(s) after them left "
         "out (line 36)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPendrixDoc d;
        FakeViews v;
        d.AttachViews(&v);
        WriteAll(Path("bad.dmp"), c.file);
        messages.Clear();
        EXPECT_TRUE(d.OpenDumpFile(Path("bad.dmp").string()));
        EXPECT_EQ(d.Sketch().GetObjectCount(), 1);
        EXPECT_EQ(d.m_Attachments, c.attachments);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"The sketch file\n" + Path("bad.dmp").string() +
                                                              "\nwas read with every stroke of its 1 object(s), but " +
                                                              c.lost + "."});
        // A sketch that lost something on reading counts as modified. It is asked twice because
        // the question itself must not change the answer.
        EXPECT_TRUE(d.IsModified());
        EXPECT_TRUE(d.IsModified());
        d.AttachViews(nullptr);
    }
    messages.Clear();
}

// Six line and region objects, far enough apart to be told apart.
void DrawSix(CPendrixDoc& d) {
    StrokeSynth synth(12);
    for (int i = 0; i < 3; ++i) {
        d.Editor().PenUp(synth.Rectangle({1000 + 2500 * i, -1000}, {1800 + 2500 * i, -1600}));
        synth.PauseBetweenObjects();
        d.Editor().PenUp(synth.Line({1000 + 2500 * i, -4000}, {2200 + 2500 * i, -4600}));
        synth.PauseBetweenObjects();
    }
}

// The number (from 1) of the nth line of text that begins with prefix; 0
// when there is none.
long LineStarting(const std::string& text, const std::string& prefix, int nth = 1) {
    const std::vector<std::string> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0 && --nth == 0) return static_cast<long>(i + 1);
    return 0;
}

// Keeps what stands before the first occurrence of from. When from is not found, the test fails
// and the whole text is returned, since substr with npos must not be mistaken for a valid cut.
std::string Cut(const std::string& text, const std::string& from) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.substr(0, at == std::string::npos ? text.size() : at);
}

// Like the edit used for the damaged files, but the search can start further on, which picks an
// occurrence inside a certain table or block. Offsets are given in the unedited text.
std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to, size_t after = 0) {
    const size_t at = text.find(from, after);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Files whose object blocks are whole open with every stroke, whatever their
// description tables lack: those are made from the strokes. Files whose
// blocks are not whole are refused whole, naming the line.
TEST_F(DumpFileTest, FilesWithWholeStrokesOpenAndOthersAreRefusedWhole) {
    DrawSix(doc);
    doc.m_SketchLevelObject.SetAnnotation("Six");
    ASSERT_TRUE(doc.SaveDumpFileAs(Path("six.dmp").string()));
    const std::string six = ReadAll(Path("six.dmp"));
    // These checks establish what the edits below take for granted: exactly six blocks, the row
    // they damage, and 15 relations from 6 * 5 / 2. If the writer's layout changes, the test stops
    // here and not in a row that damages the wrong place.
    ASSERT_GT(LineStarting(six, "Object ptr: ", 6), 0);
    ASSERT_EQ(LineStarting(six, "Object ptr: ", 7), 0);
    // The first object is a region: the damaged object row below changes its type.
    ASSERT_NE(six.find("   0    4 "), std::string::npos);
    ASSERT_NE(six.find("= Relation Descriptions    15 "), std::string::npos);
    const std::vector<ObjectRecord> drawing = Drawing(doc);
    const std::string rule(60, '=');
    // Includes the rule above the title, so that cutting at it leaves no stray rule at the end of
    // the text.
    const std::string objectTable = rule + "\n= Object Descriptions";
    const std::string relationTable = rule + "\n= Relation Descriptions";
    // A hand-made file without the object table. The loop below also recognises its row by
    // comparing the text with this one, as its drawing is not the one of the six objects.
    const std::string oneRegion = Header("Hand") + Block({Square});

    // One row is one way to damage the file of six objects. The expected message is a function of
    // the damaged text, because its line numbers are looked up there and would be wrong if they
    // were taken from the whole file.
    struct Row {
        const char* name;
        std::function<std::string()> file;
        // Opened: what the message says the tables lack (empty: no message);
        // refused: the message.
        std::function<std::string(const std::string& file)> said;
        bool refused = false;
        size_t objects = 6; // opened: the whole objects it holds
    };
    // For messages that do not depend on the file. With an empty text the row expects the file to
    // open silently and unmodified.
    auto lacks = [](const std::string& what) { return [what](const std::string&) { return what; }; };
    // The lambdas capture by reference, which is sound because they are called further down in
    // this same function, while six and the other strings still exist.
    const Row rows[] = {
        {"the last row of the relation table deleted",
         [&] { return six.substr(0, six.rfind('\n', six.size() - 2) + 1); },
         // The table breaks off where the file ends: what followed it is lost.
         [](const std::string& f) {
             // The table breaks off at the last line of the file, so the same number appears twice
             // in the message.
             const std::string line = std::to_string(Lines(f).size());
             return "its relation descriptions are damaged or cut short (line " + line +
                    "); the file ends at line " + line + ": any attached files named after its tables, and the placement of the background, are lost";
         }},
        {"the relation table missing", [&] { return Cut(six, relationTable); },
         [](const std::string& f) {
             return "its relation descriptions are missing; the file ends at line " + std::to_string(Lines(f).size()) +
                    ": any attached files named after its tables, and the placement of the background, are lost";
         }},
        {"a damaged relation row",
         [&] {
             // Finds the start of the line after the column titles, then moves on by one more
             // line, so the damage falls on the second line below them. That is why the expected
             // message adds 2.
             const size_t row = six.find('\n', six.find("= Topo SubTopo")) + 1;
             return ReplaceFirst(six, " ", " x", six.find('\n', row) + 1);
         },
         [](const std::string& f) {
             return "its relation descriptions are damaged or cut short (line " +
                    std::to_string(LineStarting(f, "= Topo SubTopo") + 2) + ")";
         }},
        // Cut after the blocks: what followed the tables is lost with them.
        {"cut after the last object block", [&] { return Cut(six, objectTable); },
         [](const std::string& f) {
             return "its object and relation descriptions are missing; the file ends before the title of its "
                    "attachments: any attached files and the placement of the background are lost (line " +
                    std::to_string(Lines(f).size()) + ")";
         }},
        {"a one-region file cut after its block", [&] { return oneRegion; },
         [](const std::string& f) {
             return "its object descriptions are missing; the file ends before the title of its attachments: any "
                    "attached files and the placement of the background are lost (line " +
                    std::to_string(Lines(f).size()) + ")";
         }},
        {"the object table cut short",
         [&] {
             // Takes one whole row out of the object table, line end included, and joins what is
             // left. The title above still counts six, so the reader looks for one row more than
             // there is.
             const size_t last = six.rfind('\n', six.find(relationTable) - 2);
             return six.substr(0, six.rfind('\n', last - 1) + 1) + six.substr(last + 1);
         },
         // The reader takes the rule after it for the missing row.
         [](const std::string& f) {
             return "its object descriptions are damaged or cut short (line " +
                    std::to_string(LineStarting(f, "= Relation Descriptions") - 1) + ")";
         }},
        {"a damaged object row",
         [&] { return ReplaceFirst(six, "   0    4 ", "   0    x ", six.find("= ID Type")); },
         [](const std::string& f) {
             return "its object descriptions are damaged or cut short (line " +
                    std::to_string(LineStarting(f, "= ID Type") + 1) + ")";
         }},
        {"trailing blanks on every line",
         [&] {
             // Rebuilds the file line by line with blanks and a tab at each end. Titles, points,
             // rules and table rows must be read as if these were not there, without a message.
             std::string out;
             for (const std::string& l : Lines(six))
                 out += l + "  \t \n";
             return out;
         },
         lacks("")},
        {"text lines before the first block and between blocks",
         [&] {
             // Free text is put in at two places. The second search starts at the first "Object
             // end: ", so the note lands between the first two blocks and not before the first
             // one.
             std::string f = ReplaceFirst(six, "Flag\n", "Flag\nDrawn by Tom, 3 May\n\n");
             return ReplaceFirst(f, "\n\n" + rule + "\nObject ptr", "\n\nOn the back: a map\n" + rule + "\nObject ptr",
                                 f.find("Object end: "));
         },
         lacks("")},
        // The whole blocks open; the message says how many are missing.
        {"cut between two object blocks", [&] { return Cut(six, "Object ptr: " + std::string(7, ' ') + "4"); },
         [](const std::string& f) {
             // The cut falls in front of the title of block 4, so its rule is the last line left.
             // Blocks 1 to 3 are whole, and 6 - 3 = 3 are reported missing.
             return "the file ends at line " + std::to_string(Lines(f).size()) +
                    ", 3 of the 6 objects its header counts are missing, and so is all that followed them (the "
                    "description tables, any attached files and the placement of the background)";
         },
         false, 3},
        {"a block that lost its first line", [&] { return ReplaceFirst(six, "Object ptr: ", "Objekt ptr: ", 2000); },
         [](const std::string& f) {
             // The changed title passes as free text, and so does the rule below it. The stroke's
             // title, two lines after the changed one, is the first line that cannot stand outside
             // a block, so that line is the one named.
             return "Error in: CPendrixDoc::ReadDumpFile()\nA line outside the object blocks is damaged (line " +
                    std::to_string(LineStarting(f, "Objekt ptr: ") + 2) + ")";
         },
         true},
        {"a point line damaged inside the last block",
         [&] { return ReplaceFirst(six, ".", ",", six.find("Object ptr: " + std::string(7, ' ') + "6")); },
         [](const std::string& f) {
             // The first "." after the sixth title is in the time of that block's first point.
             // That point is three lines below the title, after the rule and the stroke's title.
             // One bad point in the last block refuses the five good blocks before it as well.
             return "Error in: CPendrixDoc::ReadDumpFile()\nA point line is damaged (line " +
                    std::to_string(LineStarting(f, "Object ptr: " + std::string(7, ' ') + "6") + 3) + ")";
         },
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string file = r.file();
        WriteAll(Path("damaged.dmp"), file);
        const std::string said = r.said(file);
        CPendrixDoc opened;
        FakeViews v;
        opened.AttachViews(&v);
        // The file is opened into a sketch that has content. A refusal must leave these two
        // objects as they are, and a success must add the file's objects after them.
        DrawTwo(opened);
        // Drawing sets the modified flag, so it is cleared here; the flag checked after the
        // opening then shows the effect of the opening alone.
        opened.SetModifiedFlag(false);
        const DocSnapshot before = Snapshot(opened);
        messages.Clear();
        std::string error;
        const bool ok = opened.OpenDumpFile(Path("damaged.dmp").string(), &error);
        if (r.refused) {
            EXPECT_FALSE(ok);
            const std::string named = said + "\n\n" + Path("damaged.dmp").string();
            EXPECT_EQ(error, named);
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{named});
            EXPECT_TRUE(Snapshot(opened) == before);
        } else {
            EXPECT_TRUE(ok) << error;
            std::vector<ObjectRecord> got = Drawing(opened);
            // The two objects it held, then every stroke of the file.
            ASSERT_GE(got.size(), 2u);
            // Drops the two objects drawn beforehand, so that the rest can be compared with the
            // drawing that was saved. The size is asserted first, as erasing two of fewer would go
            // past the end.
            got.erase(got.begin(), got.begin() + 2);
            if (file == oneRegion)
                EXPECT_EQ(got.size(), 1u);
            else
                EXPECT_EQ(got, std::vector<ObjectRecord>(drawing.begin(), drawing.begin() + r.objects));
            // A file that lacked nothing leaves the sketch unmodified; one with a message marks it
            // modified, since saving it again would write something different from what was read.
            if (said.empty()) {
                EXPECT_TRUE(messages.Texts().empty());
                EXPECT_FALSE(opened.IsModified());
            } else {
                // The wording depends on whether the blocks are complete: "of the whole" when some
                // are missing, as with 3 of 6, and "of its" otherwise.
                EXPECT_EQ(messages.Texts(),
                          std::vector<std::string>{"The sketch file\n" + Path("damaged.dmp").string() +
                                                   (r.objects < 6 ? "\nwas read with every stroke of the whole "
                                                                  : "\nwas read with every stroke of its ") +
                                                   std::to_string(file == oneRegion ? 1 : r.objects) +
                                                   " object(s), but " +
                                                   said + ".\nThe descriptions are made again when the sketch is "
                                                          "processed."});
                EXPECT_TRUE(opened.IsModified());
            }
        }
        opened.AttachViews(nullptr);
    }
    messages.Clear();
}

// The fuzz targets start from files this writer made (fuzz/corpus). With
// PENDRIX_WRITE_FUZZ_CORPUS set to a folder they are written there afresh;
// in any case every committed seed must read whole, tables included.
TEST_F(DumpFileTest, SeedCorpusIsReadWhole) {
    // Writes only when the variable is set, so an ordinary run leaves the seeds untouched. The
    // folder must exist already, because saving into a folder that is not there fails.
    if (const char* out = std::getenv("PENDRIX_WRITE_FUZZ_CORPUS")) {
        const struct {
            const char* name;
            int objects;
            bool attachments;
        } seeds[] = {{"seed-one-region.dmp", 1, false},
                     {"seed-three-objects.dmp", 3, false},
                     {"seed-eight-objects.dmp", 8, true}};
        for (const auto& seed : seeds) {
            CPendrixDoc d;
            FakeViews v;
            d.AttachViews(&v);
            StrokeSynth synth(11);
            DrawSketch(d, synth, seed.objects);
            if (seed.attachments) {
                d.m_SketchLevelObject.SetAnnotation("Seed with 50% of the kinds");
                d.m_Attachments = {"map.bmp", "notes.txt"};
                d.m_ImagePlacement = {0, 0, 320, 200, 3200, -2000};
            }
            ASSERT_TRUE(d.SaveDumpFileAs((fs::path(out) / seed.name).string()));
            d.AttachViews(nullptr);
        }
    }
    const fs::path corpus = fs::path(PENDRIX_SOURCE_DIR) / "fuzz" / "corpus";
    int seeds = 0;
    // Reads whatever the folder holds, not just the three names above, so a seed added by hand
    // must meet the same conditions.
    for (const auto& entry : fs::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().string());
        ++seeds;
        std::FILE* f = std::fopen(entry.path().c_str(), "r");
        ASSERT_NE(f, nullptr);
        DumpFileContents contents;
        std::string error;
        // Goes to the parser directly, without a document, so a seed is judged by the reading
        // alone: 1 means that its blocks were read.
        EXPECT_EQ(DumpFile::Parse(f, contents, error), 1) << error;
        EXPECT_FALSE(contents.Objects.empty());
        // Parsing has moved the position in the stream. The tables are then read in a separate
        // pass from the beginning of the file.
        std::rewind(f);
        RecordDescriptions descriptions;
        // A file with one object has no relation table, so reading its tables gives 0 although
        // nothing is damaged. With two or more objects both tables must be there and give 1.
        const bool related = contents.Objects.size() > 1;
        EXPECT_EQ(ReadDescriptionTables(f, descriptions), related ? 1 : 0);
        std::fclose(f);
    }
    // Guards against an empty folder, where the loop above would pass without having checked
    // anything.
    EXPECT_GE(seeds, 3);
}

// Goes through one file's life: a save that fails midway, one that replaces the old file, one
// through a link, and then targets that cannot be written. After the failure the old file must be
// whole, nothing else may lie in the folder, and the document must still count as modified.
TEST_F(DumpFileTest, AFailedSaveLeavesThePreviousFileAndSaysSo) {
    StrokeSynth synth(8);
    DrawSketch(doc, synth, 12);
    const fs::path path = Path("kept.dmp");
    WriteAll(path, "the previous sketch\n");
    // Unusual permissions on purpose: a newly created file would hardly get exactly these by
    // default, so finding them again after the save shows that they were carried over.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string error;
    {
        // The limit holds for this block only. It must be gone before the next save, which has to
        // succeed with the same sketch.
        FileSizeLimit limit(2000);
        EXPECT_FALSE(doc.SaveDumpFileAs(path.string(), &error));
    }
    // Compares the beginning only, because the rest of the message is left open here. The caller's
    // text and the one shown to the user must still be the same.
    EXPECT_EQ(
        error.rfind("Error in CPendrixDoc::SaveDumpFile()\nThe file could not be written:\n" + path.string(),
                    0),
        0u);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{error});
    EXPECT_EQ(ReadAll(path), "the previous sketch\n");
    // The folder holds the old file and nothing beside it: the broken attempt left no partial file
    // behind.
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"kept.dmp"});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_NE(doc.m_DumpPath, path.string());
    messages.Clear();

    // Once it can be written, it replaces the old file whole, keeping its
    // permissions, and counts as saved.
    ASSERT_TRUE(doc.SaveDumpFileAs(path.string(), &error)) << error;
    EXPECT_EQ(ReadAll(path).rfind(std::string(60, '=') + "\n=== Dump File: kept.dmp\n", 0), 0u);
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"kept.dmp"});
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_DumpPath, path.string());
    EXPECT_FALSE(doc.IsModified());

    // A link is written through: it stays a link to the new file.
    fs::create_symlink(path, Path("link.dmp"));
    // The name in the header is that of the link, as it was given, while the bytes arrive in the
    // file the link points to. Reading through path shows both.
    ASSERT_TRUE(doc.SaveDumpFileAs(Path("link.dmp").string(), &error)) << error;
    EXPECT_TRUE(fs::is_symlink(Path("link.dmp")));
    EXPECT_EQ(ReadAll(path).rfind(std::string(60, '=') + "\n=== Dump File: link.dmp\n", 0), 0u);

    // A folder that does not exist, a folder as the file, an empty sketch.
    // The message names the file and the system's reason.
    EXPECT_FALSE(doc.SaveDumpFileAs(Path("missing/x.dmp").string(), &error));
    EXPECT_EQ(error, "The file could not be opened!\nPlease try again.\n\n" + Path("missing/x.dmp").string() +
                         "\nNo such file or directory");
    EXPECT_FALSE(doc.SaveDumpFileAs(folder.Path().string(), &error));
    EXPECT_EQ(error, "The file could not be opened!\nPlease try again.\n\n" + folder.Path().string() +
                         "\nIs a directory");
    // Clears the two messages above, so that the last check proves that saving an empty sketch
    // fails silently. It must not leave an empty file behind either.
    messages.Clear();
    CPendrixDoc empty;
    EXPECT_FALSE(empty.SaveDumpFileAs(Path("empty.dmp").string(), &error));
    EXPECT_FALSE(fs::exists(Path("empty.dmp")));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(DumpFileTest, SaveAsAndOpenAskForTheFileAgainUntilItOpensOrTheUserCancels) {
    DrawTwo(doc);
    // The stored path names no file yet: the dialog starts without a name.
    views.answers = {Path("missing/a.dmp").string(), Path("a.dmp").string()};
    doc.OnFileSaveAs();
    EXPECT_EQ(views.asked, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"The file could not be opened!\nPlease try again.\n\n" +
                                                         Path("missing/a.dmp").string() +
                                                         "\nNo such file or directory"});
    EXPECT_TRUE(fs::exists(Path("a.dmp")));
    EXPECT_EQ(doc.m_DumpPath, Path("a.dmp").string());
    messages.Clear();
    // Cancel: nothing written.
    views.asked.clear();
    // No answers are left, so the dialog is cancelled and the result is 0. The name it offered is
    // now the path of the last successful save.
    EXPECT_EQ(doc.SaveDumpFile(nullptr), 0);
    EXPECT_EQ(views.asked, std::vector<std::string>{Path("a.dmp").string()});

    CPendrixDoc other;
    DialogViews otherViews;
    other.AttachViews(&otherViews);
    // The same loop for opening: the first file does not exist, the second is the one just saved.
    // After success the shared stream must be closed again.
    otherViews.answers = {Path("nothing.dmp").string(), Path("a.dmp").string()};
    other.OnOpenDumpFile();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"The file could not be opened!\nPlease try again.\n\n" +
                                                         Path("nothing.dmp").string() +
                                                         "\nNo such file or directory"});
    EXPECT_EQ(other.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(other.m_DumpPath, Path("a.dmp").string());
    EXPECT_FALSE(other.IsModified());
    EXPECT_FALSE(GetPendrixApp().m_DumpFile.IsOpen());
    // Cancel answers 0 and changes nothing.
    EXPECT_EQ(other.ReadDumpFile(nullptr, 1), 0);
    EXPECT_EQ(other.Sketch().GetObjectCount(), 2);
    other.AttachViews(nullptr);
}

TEST_F(DumpFileTest, TheSharedDumpStream) {
    StrokeSynth synth(6);
    doc.Editor().PenUp(synth.Rectangle({1000, -1000}, {1600, -1400}));
    synth.PauseBetweenObjects();
    doc.Editor().PenUp(synth.Circle({4000, -4000}, 300));
    synth.PauseBetweenObjects();
    doc.Editor().PenUp(synth.Line({7000, -7000}, {7800, -7300}));
    // Hides the fixture's member of the same name: within this test app is the application object,
    // not the scoped folder.
    CPendrixApp& app = GetPendrixApp();

    // A stream given to Save As stays open and shared until its caller
    // closes it.
    std::FILE* given = std::fopen(Path("given.dmp").c_str(), "w+");
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(doc.SaveDumpFile(given), 1);
    EXPECT_EQ(app.m_DumpFile.Get(), given);
    EXPECT_GE(std::fputs("", given), 0); // still open
    // The caller closes its own stream first, then makes the application let go of it. Without the
    // Release the shared holder would keep a pointer to a closed stream, which the fixture's
    // Close() would meet at the end of the test.
    std::fclose(given);
    app.m_DumpFile.Release();
    const std::string written = ReadAll(Path("given.dmp"));
    // A stream brings no file name with it, so the header shows the document's default name and
    // not given.dmp.
    EXPECT_NE(written.find("=== Dump File: Sketch1.dmp\n"), std::string::npos);

    // Get Object reads one block per command and keeps the stream open.
    CPendrixDoc reader;
    DialogViews readerViews;
    reader.AttachViews(&readerViews);
    readerViews.answers = {Path("given.dmp").string()};
    // The first command asks for the file and reads one block; the second goes on in the stream
    // that is already open, without asking.
    reader.OnGetObject();
    EXPECT_EQ(reader.Sketch().GetObjectCount(), 1);
    EXPECT_TRUE(app.m_DumpFile.IsOpen());
    reader.OnGetObject();
    EXPECT_EQ(reader.Sketch().GetObjectCount(), 2);
    // Open then reads that same file whole, from its beginning, adding to
    // what is there, and closes it.
    EXPECT_EQ(reader.ReadDumpFile(nullptr, 1), 1);
    EXPECT_EQ(reader.Sketch().GetObjectCount(), 5);
    EXPECT_FALSE(app.m_DumpFile.IsOpen());
    EXPECT_EQ(readerViews.asked.size(), 1u);

    // To the end: the stream is closed and the user told.
    CPendrixDoc last;
    DialogViews lastViews;
    last.AttachViews(&lastViews);
    lastViews.answers = {Path("given.dmp").string()};
    // The file has three blocks, so three commands stay silent. Its end is noticed only by the
    // fourth, which adds nothing, closes the stream and tells the user.
    for (int i = 0; i < 3; ++i)
        last.OnGetObject();
    EXPECT_TRUE(messages.Texts().empty());
    last.OnGetObject();
    EXPECT_EQ(last.Sketch().GetObjectCount(), 3);
    EXPECT_FALSE(app.m_DumpFile.IsOpen());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Finished reading the Dump File!"});
    messages.Clear();

    // A broken block: said, its object not made, the stream still open and
    // the next command goes on after it.
    WriteAll(Path("broken.dmp"), Header() + Block({{{1, -1, 5, 1.0, 0}}}) + Block({Square}));
    CPendrixDoc broken;
    DialogViews brokenViews;
    broken.AttachViews(&brokenViews);
    brokenViews.answers = {Path("broken.dmp").string()};
    broken.OnGetObject();
    EXPECT_EQ(broken.Sketch().GetObjectCount(), 0);
    // The half-read object must not remain as the current one, or later commands would work on an
    // object that is not in the sketch.
    EXPECT_EQ(broken.Sketch().CurrentObject(), nullptr);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Error in: OnGetObject()\n Line with one point detected! (line 13)\n\n" +
                                       Path("broken.dmp").string()});
    EXPECT_TRUE(app.m_DumpFile.IsOpen());
    broken.OnGetObject();
    EXPECT_EQ(broken.Sketch().GetObjectCount(), 1);
    app.m_DumpFile.Close();
    // The views were declared after their documents and are destroyed before them, so the
    // documents have to let go of them first.
    for (CPendrixDoc* d : {&reader, &last, &broken})
        d->AttachViews(nullptr);
}

// Mode 2 reads a file as a stored record. Its objects, attachments and image placement go to
// places of their own, and the sketch being drawn stays as it is: same count, same current object,
// no attachments.
TEST_F(DumpFileTest, ARecordReadAsLoadedStoredObjects) {
    DrawTwo(doc);
    doc.m_Attachments = {"map.bmp"};
    doc.m_ImagePlacement = {1, 2, 3, 4, 5, -6};
    ASSERT_TRUE(doc.SaveDumpFileAs(Path("db00000.dmp").string()));
    CPendrixDoc query;
    FakeViews v;
    query.AttachViews(&v);
    DrawTwo(query);
    // Kept as a pointer, so the check below shows that the very same object is still current after
    // the record was read.
    CSObject* current = query.Sketch().CurrentObject();
    // Without a stream nothing is read.
    EXPECT_EQ(query.ReadDumpFile(nullptr, 2), 0);
    std::FILE* f = std::fopen(Path("db00000.dmp").c_str(), "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(query.ReadDumpFile(f, 2), 1);
    ASSERT_EQ(query.Session().DBObjectList().size(), 2u);
    // The record's objects are numbered from 0 in the order of the file, regardless of the two
    // objects already in the sketch.
    EXPECT_EQ(query.Session().DBObjectList().front()->m_ID, 0);
    EXPECT_EQ(query.Session().DBObjectList().back()->m_ID, 1);
    EXPECT_EQ(query.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(query.Sketch().CurrentObject(), current);
    EXPECT_EQ(query.Session().DBAttachments(), std::list<std::string>{"map.bmp"});
    // The last value was saved from -6 and comes back as 6, as with the placement of an ordinary
    // sketch.
    EXPECT_EQ(query.m_RecordImagePlacement, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(query.m_Attachments.empty());
    EXPECT_EQ(query.ReadDumpFile(nullptr, 3), 0);
    query.AttachViews(nullptr);
}

} // namespace
