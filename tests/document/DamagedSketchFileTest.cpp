// Sketch files the program wrote itself, damaged every way a file gets
// damaged: cut at every byte, a line removed, repeated or added anywhere,
// lines far too long in every section. Each must either open with every
// whole object, the annotation, the attachments and placement that read,
// and one message that names the file and says what was lost; or be
// refused whole with one message that names the file and the line, the
// sketch left as it was. None may open as a success with less than it
// holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "document/DumpFile.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The strokes of the objects as points.
using Drawing = std::vector<std::vector<std::vector<std::array<int, 3>>>>;

Drawing DrawingOf(const CPendrixDoc& doc) {
    Drawing out;
    for (const auto& o : doc.Sketch().Objects()) {
        if (o->m_Type == ObjText) continue;
        auto& object = out.emplace_back();
        for (const StrokePtr& s : o->m_StrokeList) {
            auto& stroke = object.emplace_back();
            for (const PPoint& p : s->m_PointList)
                if (!(p.Flag & PF_REMOVE)) stroke.push_back({p.X, p.Y, p.Flag});
        }
    }
    return out;
}

struct Written {
    std::string text;
    Drawing drawing;
    std::string annotation;
    std::list<std::string> attachments;
    std::array<int, 6> placement{};
};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l;
    return text;
}

// Thousands of files are written and read: in memory where the system has a
// memory file system, as it writes them at once.
class FastFolder {
public:
    explicit FastFolder(const std::string& name) {
        std::error_code ec;
        const fs::path shm = "/dev/shm";
        m_Path = (fs::is_directory(shm, ec) && access(shm.c_str(), W_OK) == 0 ? shm : fs::temp_directory_path()) / name;
        fs::remove_all(m_Path, ec);
        fs::create_directories(m_Path);
    }
    ~FastFolder() {
        std::error_code ec;
        fs::remove_all(m_Path, ec);
    }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path;
};

class DamagedSketchFileTest : public ::testing::Test {
public:
    DamagedSketchFileTest() : folder(CurrentTestFolderName("pendrix-damaged-")) {
        GetSettings().AutoDetectText = 0;
        // Thousands of sketch windows come and go: none writes the settings.
        saveOnExit = GetPendrixApp().Settings().m_SaveOnExit;
        GetPendrixApp().Settings().m_SaveOnExit = 0;
    }
    ~DamagedSketchFileTest() override {
        GetPendrixApp().Settings().m_SaveOnExit = saveOnExit;
        GetPendrixApp().m_DumpFile.Close();
    }

    // A sketch of objects (two regions and lines, related), its annotation
    // and, with attachments, two attached files and their placement,
    // written by the program's own Save.
    Written Write(int objects, bool attachments) {
        CPendrixDoc doc;
        FakeViews views;
        doc.AttachViews(&views);
        StrokeSynth synth(9);
        for (int i = 0; i < objects; ++i) {
            if (i % 2 == 0)
                doc.Editor().PenUp(synth.Rectangle({600 + 1500 * i, -600}, {1400 + 1500 * i, -1300}));
            else
                doc.Editor().PenUp(synth.Line({600 + 1500 * i, -2000}, {1500 + 1500 * i, -2400}));
            synth.PauseBetweenObjects();
        }
        doc.m_SketchLevelObject.SetAnnotation("Harbour and the old road");
        if (attachments) {
            doc.m_Attachments = {(folder.Path() / "notes on the harbour.txt").string(),
                                 (folder.Path() / "road.txt").string()};
            doc.m_ImagePlacement = {-20, 30, 640, 480, 6400, -4800};
        }
        const fs::path p = folder.Path() / "written.dmp";
        std::string error;
        EXPECT_TRUE(doc.SaveDumpFileAs(p.string(), &error)) << error;
        Written w;
        w.text = ReadAll(p);
        w.drawing = DrawingOf(doc);
        w.annotation = doc.m_SketchLevelObject.m_Annotation;
        w.attachments = doc.m_Attachments;
        // As the file keeps it: the height as its absolute value.
        w.placement = {-20, 30, 640, 480, 6400, attachments ? 4800 : 0};
        doc.AttachViews(nullptr);
        return w;
    }

    // Opens text as a file into a new sketch window, and checks the outcome against what was written. Answers whether it
    // opened (for the callers' counts).
    bool OpenAndCheck(const Written& w, const std::string& text, const std::string& what) {
        SCOPED_TRACE(what);
        const fs::path p = folder.Path() / "damaged.dmp";
        WriteAll(p, text);
        CPendrixDoc doc;
        FakeViews views;
        doc.AttachViews(&views);
        const Drawing before = DrawingOf(doc);
        doc.m_Attachments = {"kept.txt"};
        doc.SetModifiedFlag(false);
        doc.SetModifiedFlag(false);
        messages.Clear();
        std::string error;
        const bool opened = doc.OpenDumpFile(p.string(), &error);
        const std::vector<std::string> said = messages.Texts();
        messages.Clear();
        const Drawing after = DrawingOf(doc);
        doc.AttachViews(nullptr);
        EXPECT_LE(said.size(), 1u);
        const std::string message = said.empty() ? std::string() : said.front();
        if (!opened) {
            // Refused whole: the file and the line named, nothing taken in.
            EXPECT_EQ(message, error);
            EXPECT_NE(message.find(p.string()), std::string::npos) << message;
            EXPECT_NE(message.find("(line "), std::string::npos) << message;
            EXPECT_EQ(after, before);
            EXPECT_EQ(doc.m_Attachments, std::list<std::string>{"kept.txt"});
            EXPECT_FALSE(doc.IsModified());
            return false;
        }
        // Opened: whole objects of the file, in its order.
        const Drawing& read = after;
        EXPECT_LE(read.size(), w.drawing.size());
        EXPECT_TRUE(std::equal(read.begin(), read.end(), w.drawing.begin(),
                               w.drawing.begin() + std::min(read.size(), w.drawing.size())))
            << "an object read differs from the one written";
        EXPECT_EQ(doc.m_SketchLevelObject.m_Annotation, w.annotation);
        // The names read are names written, in their order.
        std::vector<std::string> names(doc.m_Attachments.begin(), doc.m_Attachments.end());
        std::vector<std::string> all(w.attachments.begin(), w.attachments.end());
        EXPECT_LE(names.size(), all.size());
        // Where the names are more than their count, which are the ones
        // counted is not known: the message says so.
        const bool namesInDoubt = message.find("more names than their count") != std::string::npos;
        if (!namesInDoubt) {
            // In their order; a name that could not be read is left out.
            size_t matched = 0;
            auto at = all.begin();
            for (const std::string& n : names) {
                at = std::find(at, all.end(), n);
                if (at == all.end()) break;
                ++at;
                ++matched;
            }
            EXPECT_EQ(matched, names.size()) << "an attachment read differs from the ones written";
        }
        const bool whole = read.size() == w.drawing.size() && names.size() == all.size() &&
                           (all.empty() || doc.m_ImagePlacement == w.placement);
        if (message.empty()) {
            // A success holds all the file holds.
            EXPECT_TRUE(whole) << "opened without a word with less than the file holds";
            EXPECT_FALSE(doc.IsModified());
            return true;
        }
        // One message naming the file and what was lost; the sketch counts
        // as changed.
        EXPECT_NE(message.find(p.string()), std::string::npos) << message;
        if (read.size() < w.drawing.size()) {
            EXPECT_NE(message.find("missing"), std::string::npos) << message;
        }
        if (names.size() < all.size()) {
            EXPECT_NE(message.find("attach"), std::string::npos) << message;
        }
        if (!all.empty() && doc.m_ImagePlacement != w.placement) {
            EXPECT_NE(message.find("placement"), std::string::npos) << message;
        }
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(doc.IsModified());
        return true;
    }

    ScopedAppFolder app;
    ScopedMessageCapture messages;
    FastFolder folder;
    int saveOnExit = 0;
};

// Every cut at every byte of a small file with attachments (and of the
// tables of one without): a cut in the header is refused, one after whole
// object blocks opens them, one in the tables or the attachments opens
// every stroke.
TEST_F(DamagedSketchFileTest, EveryCutOpensWhatIsWholeOrIsRefusedNamingTheLine) {
    for (const bool attachments : {true, false}) {
        // Small files, so that every byte can be cut: three objects with
        // attachments, two without.
        const Written w = Write(attachments ? 3 : 2, attachments);
        ASSERT_EQ(w.drawing.size(), attachments ? 3u : 2u);
        ASSERT_NE(w.text.find("= Relation Descriptions "), std::string::npos);
        const size_t firstBlock = w.text.find("Object ptr: ");
        size_t refused = 0, partly = 0;
        // A cut exactly where the attachments begin leaves the very file the
        // program writes for the sketch without attachments: nothing tells
        // them apart.
        const size_t section = attachments ? w.text.find("\n" + std::string(60, '=') + "\n= Sketch Attachments")
                                           : std::string::npos;
        // The header and the blocks are cut in the first file; the second
        // is cut in its tables, whose end the writer leaves otherwise.
        const size_t from = attachments ? 0 : w.text.find("= Object Descriptions") - 61;
        for (size_t cut = from; cut < w.text.size(); ++cut) {
            if (cut == section) continue;
            const bool opened = OpenAndCheck(w, w.text.substr(0, cut), "cut at byte " + std::to_string(cut));
            if (!opened) ++refused;
            if (opened && cut < w.text.find("= Object Descriptions")) ++partly;
            // A cut in the header, or before the first block is whole, is
            // refused.
            if (cut < firstBlock) {
                EXPECT_FALSE(opened) << cut;
            }
            if (HasFailure()) break;
        }
        if (attachments) {
            EXPECT_GT(refused, 0u);
            EXPECT_GT(partly, 0u);
        }
    }
}

// A line removed, repeated or followed by an added one, anywhere.
TEST_F(DamagedSketchFileTest, EveryLineRemovedRepeatedOrAddedOpensWhatIsWholeOrIsRefused) {
    for (const bool attachments : {true, false}) {
        const Written w = Write(3, attachments);
        const std::vector<std::string> lines = SplitLines(w.text);
        for (size_t i = 0; i < lines.size(); ++i) {
            std::vector<std::string> removed = lines, repeated = lines, added = lines;
            removed.erase(removed.begin() + static_cast<long>(i));
            repeated.insert(repeated.begin() + static_cast<long>(i), lines[i]);
            added.insert(added.begin() + static_cast<long>(i) + 1, "added by hand\n");
            const std::string at = " line " + std::to_string(i + 1);
            OpenAndCheck(w, Join(removed), "removed" + at);
            OpenAndCheck(w, Join(repeated), "repeated" + at);
            OpenAndCheck(w, Join(added), "added after" + at);
            if (HasFailure()) break;
        }
        // Added after the last line, as a name the count leaves out.
        const std::string more = w.text + "another name.txt\n";
        OpenAndCheck(w, more, "a line added at the end");
    }
}

// A line of 1.5 MB (more than any line a sketch file holds) in place of a
// line of each section: one that is not needed is passed over, one that is
// needed is named.
TEST_F(DamagedSketchFileTest, ALineTooLongInAnySectionIsPassedOverOrNamed) {
    const Written w = Write(3, true);
    const std::vector<std::string> lines = SplitLines(w.text);
    auto lineStarting = [&](const std::string& prefix, size_t after = 0) {
        for (size_t i = after; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return i;
        ADD_FAILURE() << prefix;
        return size_t(0);
    };
    const size_t relationTitle = lineStarting("= Relation Descriptions");
    const size_t objectTitle = lineStarting("= Object Descriptions");
    const size_t attachmentsTitle = lineStarting("= Sketch Attachments");
    struct Row {
        const char* name;
        size_t line;
        bool keepsAttachments;
    } rows[] = {
        {"the annotation", 5, false},
        {"a point", lineStarting("Stroke ptr: ") + 1, false},
        {"the empty line after a block", lineStarting("Object end: ") + 2, true},
        {"an object row", objectTitle + 3, true},
        {"a relation row", relationTitle + 3, true},
        {"the last relation row", attachmentsTitle - 3, true},
        {"the first attached file", attachmentsTitle + 5, false},
    };
    const std::string tooLong = std::string(3u << 19, '7') + "\n";
    for (const Row& r : rows) {
        std::vector<std::string> edited = lines;
        edited[r.line] = tooLong;
        const std::string text = Join(edited);
        OpenAndCheck(w, text, r.name);
        if (!r.keepsAttachments) continue;
        // Nothing after the long line is lost: the attachments are read.
        const fs::path p = folder.Path() / "long.dmp";
        WriteAll(p, text);
        CPendrixDoc doc;
        FakeViews views;
        doc.AttachViews(&views);
        EXPECT_TRUE(doc.OpenDumpFile(p.string())) << r.name;
        EXPECT_EQ(doc.m_Attachments, w.attachments) << r.name;
        doc.AttachViews(nullptr);
        messages.Clear();
    }
}

// What the messages say, for the cases the issue names: a file cut after
// its first block, the attachments cut, damaged and over-long.
TEST_F(DamagedSketchFileTest, TheMessagesSayWhatWasLost) {
    const Written w = Write(3, true);
    const std::string path = (folder.Path() / "damaged.dmp").string();
    auto cutAfter = [&](const std::string& key, int nth) {
        size_t at = 0;
        for (int i = 0; i < nth; ++i)
            at = w.text.find(key, at) + 1;
        return w.text.substr(0, w.text.find('\n', at - 1) + 1);
    };
    const std::string afterFirstBlock = cutAfter("Object end: ", 1);
    const std::string title = "= Sketch Attachments     2 ";
    const size_t titleAt = w.text.find(title);
    ASSERT_NE(titleAt, std::string::npos);
    const long titleLine = static_cast<long>(std::count(w.text.begin(), w.text.begin() + titleAt, '\n')) + 1;
    const long lines = static_cast<long>(std::count(w.text.begin(), w.text.end(), '\n'));
    const std::string firstName = *w.attachments.begin() + "\n";
    struct Row {
        const char* name;
        std::string file;
        bool opened;
        std::string said;
    } rows[] = {
        {"cut after the first of three blocks", afterFirstBlock, true,
         "The sketch file\n" + path + "\nwas read with every stroke of the whole 1 object(s), but the file ends at line " +
             std::to_string(std::count(afterFirstBlock.begin(), afterFirstBlock.end(), '\n')) +
             ", 2 of the 3 objects its header counts are missing, and so is all that followed them (the description "
             "tables, any attached files and the placement of the background).\nThe descriptions are made again when the sketch is "
             "processed."},
        {"the last name cut off", w.text.substr(0, w.text.size() - 4), true,
         "The sketch file\n" + path + "\nwas read with every stroke of its 3 object(s), but the file ends inside its "
             "attachments: 1 of its 2 attached files is missing (line " + std::to_string(lines) + ")."},
        {"a name removed",
         w.text.substr(0, w.text.find(firstName)) + w.text.substr(w.text.find(firstName) + firstName.size()), true,
         "The sketch file\n" + path + "\nwas read with every stroke of its 3 object(s), but the file ends inside its "
             "attachments: 1 of its 2 attached files is missing (line " + std::to_string(lines - 1) + ")."},
        {"a name added", w.text + "extra.txt\n", true,
         "The sketch file\n" + path + "\nwas read with every stroke of its 3 object(s), but its attachments hold more "
             "names than their count of 2: the first 2 are taken, 1 line(s) after them left out (line " +
             std::to_string(lines + 1) + ")."},
        {"the placement damaged",
         w.text.substr(0, w.text.find("=      640")) + "=      64x" + w.text.substr(w.text.find("=      640") + 10), true,
         "The sketch file\n" + path + "\nwas read with every stroke of its 3 object(s), but the placement of the "
             "background is damaged and is worked out again (line " + std::to_string(titleLine + 3) + ")."},
        {"cut inside the header", w.text.substr(0, w.text.find(" Regions")), false,
         "Error in: CPendrixDoc::ReadDumpFile()\nThe file ends inside its header (line 4)\n\n" + path},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        WriteAll(path, r.file);
        CPendrixDoc doc;
        FakeViews views;
        doc.AttachViews(&views);
        messages.Clear();
        EXPECT_EQ(doc.OpenDumpFile(path), r.opened);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{r.said});
        if (r.opened) {
            EXPECT_TRUE(doc.IsModified());
            // The file stays as it was until the user saves.
            EXPECT_EQ(ReadAll(path), r.file);
        }
        doc.AttachViews(nullptr);
    }
    messages.Clear();
}

} // namespace
