/*
 * Checks how the application and query settings are written to the ini file and read back,
 * including damaged files, links, locked folders, missing folders and foreign locales. A fixture
 * gives each of its tests a private folder, an application, query settings and a capture of the
 * messages. Expected files are built from a golden default file by replacing single rows, then
 * written, read and compared as whole texts, since composing the settings again shows each row at
 * once. MeetTolerance is not carried by the file and is therefore checked on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale.h>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "document/ConfigFile.h"
#include "document/PendrixApp.h"
#include "settings/QuerySettings.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The whole message for a file without rows; unlike the others it names no path.
const std::string NoRowsText = "Error reading from Pendrix INI file";
// Opens the message for a file that ends at or before row 16, the last of the two folder rows;
// LastRowText opens the one for a later end.
const std::string SketchRowsText = "Errors occurred while reading the Sketch Configuration from Pendrix INI file";
const std::string LastRowText = "Errors occurred while reading the General Configuration from Pendrix INI file";
const std::string MissingText = "The file ends before these settings, which were given their default values:\n";
const std::string NotSavedText = "The settings could not be saved to the file\n";
const std::string NotReadText = "The settings could not be read from the file\n";
// The path, a closing parenthesis and one line per replaced row follow this text, so it ends in an
// open parenthesis.
const std::string RangeText = "These settings are not numbers or lie outside the range the program works with and "
                              "were replaced by their defaults (";

// Reads in binary, so carriage returns and a missing last line end stay visible to the
// comparisons. A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The stream is closed when the function returns, so the text is on
// file before the code under test opens it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Drops the line feeds but keeps carriage returns. A line feed at the end adds no empty line, so
// "a\nb\n" gives two lines, and a last line without one is still returned.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Puts a line end after each line, the last one included. A count beyond the end is cut to what is
// there; Join(lines, 5) gives just the header.
std::string Join(const std::vector<std::string>& lines, size_t count, const std::string& eol = "\n") {
    std::string s;
    for (size_t i = 0; i < count && i < lines.size(); ++i)
        s += lines[i] + eol;
    return s;
}
std::string Join(const std::vector<std::string>& lines) {
    return Join(lines, lines.size());
}

// Index of row n (1-based) among the lines of a file with its five header lines.
size_t LineOf(int row) {
    return static_cast<size_t>(4 + row);
}

// Replaces the value of a row, keeping its bracket text; folder rows are
// replaced whole.
void SetRow(std::vector<std::string>& lines, int row, const std::string& value) {
    // Works on the line in place, so the lines must still be in golden order with nothing inserted
    // before the row.
    std::string& line = lines[LineOf(row)];
    // Number rows hold the value right-aligned in 12 columns: "77" becomes ten blanks and 77, and
    // the text from column 12 on stays. A longer value pushes that text to the right instead of
    // being cut. Row 1 is left-aligned, and only its first character is replaced.
    if (row == 15 || row == 16)
        line = value;
    else if (row == 1)
        line = value + line.substr(1);
    else
        line = (value.size() < 12 ? std::string(12 - value.size(), ' ') : std::string()) + value +
               line.substr(12);
}

// A decimal point within the 12 value columns of the default marks a row of real numbers. This
// means nothing for the folder rows 15 and 16, which the callers leave out.
bool IsDoubleRow(const std::vector<std::string>& golden, int row) {
    return golden[LineOf(row)].substr(0, 12).find('.') != std::string::npos;
}

// Gives each test a folder of its own with default settings that point into it. m_App and m_Doc
// often serve as the untouched originals from which a test copies its working objects.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the counter does so
        // for the tests within one process.
        static std::atomic<int> serial{0};
        m_Dir = fs::temp_directory_path() /
                ("pendrix-config-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        // A folder left by an earlier process with the same id would bring old files into the
        // test.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        // The closing slash is needed: file names are appended to the folder without one.
        m_App.m_AppFolder = m_Dir.string() + "/";
        m_App.m_IniPath = m_App.m_AppFolder + "pendrix.ini";
        m_Doc.SetDefaults(m_App.m_AppFolder);
        // Remembered so that TearDown can tell whether the code under test left the working
        // directory changed.
        m_CwdBefore = Files::GetWorkingDirectory();
    }
    void TearDown() override {
        EXPECT_EQ(Files::GetWorkingDirectory(), m_CwdBefore) << "working directory not restored";
        // The error code overloads do not throw. Permissions come first, since a test may have
        // locked the folder and its entries could not be removed otherwise.
        std::error_code ec;
        fs::permissions(m_Dir, fs::perms::owner_all, ec);
        fs::remove_all(m_Dir, ec);
    }

    // The default file of this application folder.
    std::string Golden() const {
        // The golden file holds a placeholder where row 16 has the application folder, as that
        // folder differs from run to run. A single replacement is enough, because one row contains
        // it.
        std::string text = ReadText(std::string(PENDRIX_SOURCE_DIR) + "/tests/data/pendrix.ini.golden");
        const std::string mark = "<AppFolder>";
        size_t at = text.find(mark);
        if (at != std::string::npos) text.replace(at, mark.size(), m_App.m_AppFolder);
        return text;
    }
    std::vector<std::string> GoldenLines() const { return SplitLines(Golden()); }

    // The message for a file that ends before row first: every row from
    // there on named by its key (the text in its brackets up to a comma).
    std::string CutMessage(int first) const {
        // Builds the expected text from the golden rows, so a renamed key needs no change here.
        // CutMessage(120) ends in just m_RandDBRecordCount, while CutMessage(16) begins its list
        // with "base folder".
        const std::vector<std::string> lines = GoldenLines();
        std::string names;
        for (int row = first; row <= ConfigFile::RowCount; ++row) {
            // The folder rows have no bracket text, so their names are given here.
            std::string key = row == 15 ? "database folder" : row == 16 ? "base folder" : "";
            if (key.empty()) {
                const std::string& line = lines[LineOf(row)];
                const size_t open = line.find('[');
                // Takes what stands between the first bracket and the next comma or closing
                // bracket: "[m_ZoomSensitivity, 200% of ..." gives m_ZoomSensitivity, and "[Save
                // on exit?]" gives the text without brackets.
                key = line.substr(open + 1, line.find_first_of(",]", open) - open - 1);
            }
            names += (row > first ? ", " : "") + key;
        }
        // Row 16 is the last row of the sketch part, so a file that ends before row 17 or later
        // gets the other opening line.
        return (first <= 16 ? SketchRowsText : LastRowText) + "\n" + m_App.m_IniPath + "\n\n" + MissingText + names;
    }

    // What app and doc would write now (without touching the disk).
    static std::string Composed(const CPendrixApp& app, const CQuerySettings& doc) {
        // Stands in for a comparison of both objects, member by member. It cannot show
        // MeetTolerance, nor digits beyond those written to the file.
        std::string text;
        EXPECT_TRUE(ConfigFile::Compose(app, doc, text));
        return text;
    }

    std::string Ini() const { return ReadText(m_App.m_IniPath); }
    void PutIni(const std::string& text) const { WriteText(m_App.m_IniPath, text); }
    std::string Sub(const std::string& name) const { return m_App.m_AppFolder + name; }

    // Declared first and so destroyed last, after the other members are gone.
    Files::ScopedWorkingDirectory m_KeepCwd; // every test gets its working directory back
    fs::path m_Dir;
    std::string m_CwdBefore;
    CPendrixApp m_App;
    CQuerySettings m_Doc;
    // Texts() lists the messages in the order they were raised. Tests clear it between cases so
    // that each comparison sees the messages of one step.
    ScopedMessageCapture m_Messages;
};

// ---------------------------------------------------------------------------
// Writing

TEST_F(ConfigFileTest, DefaultsWriteTheDefaultFileByteForByte) {
    const std::string golden = Golden();
    // Five header lines and 120 rows. The row arithmetic of LineOf rests on this, so the test
    // stops if it is off.
    ASSERT_EQ(SplitLines(golden).size(), 125u);

    // A freshly constructed application and fresh query settings.
    ASSERT_TRUE(m_App.WriteIniFile(&m_Doc));
    EXPECT_EQ(Ini(), golden);

    // After every value has been changed, the defaults bring the same file
    // back; MeetTolerance is not one of the file's values.
    std::vector<std::string> lines = SplitLines(golden);
    // Rows 2 to 16 are left alone here: they belong to the query settings, which
    // RestoreApplicationDefaults is not given and could not reset.
    SetRow(lines, 1, "0");
    // Each a value of its row's range other than the default.
    for (int row = 17; row <= 120; ++row) {
        double min = 0, max = 0;
        ASSERT_TRUE(ConfigFile::RowRange(row, min, max)) << row;
        const bool real = IsDoubleRow(lines, row);
        auto text = [real](double v) {
            return real ? NumberText::Format("%.3f", v) : std::to_string(static_cast<long long>(v));
        };
        // Hides the outer golden, which is the whole file; this one is the 12 value columns of the
        // row.
        const std::string golden = lines[LineOf(row)].substr(0, 12);
        // Takes the first candidate that lies in range and whose text does not occur in the
        // default. For DB_BrightnessChk, range 0 to 1 and default 0, 7 is out of range and the
        // maximum 1 is taken.
        for (double v : {real ? 7.125 : 7.0, max, min}) {
            if (v < min || v > max || golden.find(text(v)) != std::string::npos) continue;
            SetRow(lines, row, text(v));
            break;
        }
    }
    PutIni(Join(lines));
    ASSERT_TRUE(m_App.ReadIniFile(&m_Doc));
    // Proves that each of these rows really changed on reading. Without it the comparison after
    // the reset could pass for a row that was never read.
    const std::vector<std::string> changed = SplitLines(Composed(m_App, m_Doc));
    for (int row = 17; row <= 120; ++row)
        EXPECT_NE(changed[LineOf(row)], SplitLines(golden)[LineOf(row)]) << row;
    // 123 must survive the reset, as MeetTolerance is not one of the defaults that
    // RestoreApplicationDefaults brings back; m_MeetToleranceRow, which row 96 fills, does return
    // to 0.
    m_App.Settings().MeetTolerance = 123.0;
    m_App.RestoreApplicationDefaults();
    EXPECT_EQ(m_App.Settings().MeetTolerance, 123.0);
    EXPECT_EQ(m_App.Settings().m_MeetToleranceRow, 0);
    EXPECT_EQ(Composed(m_App, m_Doc), golden);
    EXPECT_TRUE(m_Messages.Texts().empty());
}

// The run's settings start as a plain settings object and the application
// object of the run takes them as they are: a plain settings object holds
// the file's defaults.
TEST_F(ConfigFileTest, PlainSettingsHoldTheDefaultFile) {
    // Overwrites whatever the application's constructor did to its settings, so the file shows the
    // defaults of the plain object alone.
    m_App.Settings() = CPendrixSettings();
    ASSERT_TRUE(m_App.WriteIniFile(&m_Doc));
    EXPECT_EQ(Ini(), Golden());
}

// The application object of the run holds the run's settings; a copy holds
// its own, and assigning it back restores them.
TEST_F(ConfigFileTest, TheRunsApplicationHoldsTheRunsSettings) {
    // Compares addresses: both functions must lead to the same object, or a change made through
    // one would not be seen through the other.
    EXPECT_EQ(&GetPendrixApp().Settings(), &GetSettings());
    CPendrixApp saved = GetPendrixApp();
    EXPECT_NE(&saved.Settings(), &GetSettings());
    // Changes the run's value after the copy was taken. The copy must still hold the old one,
    // which shows that it does not refer to the shared settings.
    const double was = GetSettings().m_RelationDistFact;
    GetSettings().m_RelationDistFact = was + 1.0;
    EXPECT_EQ(saved.Settings().m_RelationDistFact, was);
    // Assignment must copy values into the run's settings and not tie the application to those of
    // the copy; the address test after it checks exactly that.
    GetPendrixApp() = saved;
    EXPECT_EQ(GetSettings().m_RelationDistFact, was);
    EXPECT_EQ(&GetPendrixApp().Settings(), &GetSettings());
}

TEST_F(ConfigFileTest, BracketTextsAreWrittenLiterally) {
    ASSERT_TRUE(m_App.WriteIniFile(&m_Doc));
    const std::vector<std::string> lines = SplitLines(Ini());
    struct Case {
        // The rows chosen are those where writing could go astray: percent signs that a format
        // string would take for conversions, brackets within brackets, a degree sign of two UTF-8
        // bytes, the left-aligned row 1 and the folder rows without brackets.
        int row;
        std::string line;
    } cases[] = {
        {39,
         "       0.100 [VectIntPercentage, in %, percentage on both ends of a stroke that accepts a vector "
         "intersection from an other stroke]"},
        {48, "       2.000 [m_ZoomSensitivity, 200% of the diagonal is usable for the intuitive zoom]"},
        {113, "       0.030 [m_MaxEqualRatio, in %,  ratio to capture the equal case]"},
        {102, "      15.000 [PerpTolerance, +/-tolerance for 90\xC2\xB0 angles]"},
        {96,
         "           0 [MeetTolerance, [0.1mm x 0.1mm] if the intersection of two regions is less than this "
         "value it is considered a meet relation]"},
        {107, "      15.000 [DigiSnapDist, snap distance for digitizing mode in LP [0.1mm]"},
        {1, "1            [Save on exit?]"},
        {15, "database/"},
        {16, m_App.m_AppFolder},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lines[LineOf(c.row)], c.line) << "row " << c.row;
    // Line ends are a single line feed, also in rows that hold a folder.
    EXPECT_EQ(Ini().find('\r'), std::string::npos);
}

TEST_F(ConfigFileTest, WriteFailuresAnswerFalseAndKeepTheGoodFile) {
    const std::string good = "good file\n";
    struct Case {
        const char* name;
        // Alters the copies made for this case, so the cases do not influence one another.
        std::function<void(CPendrixApp&, CQuerySettings&)> prepare;
        // True where the path still leads to the good file, so its content can be compared; in the
        // other cases the path leads elsewhere.
        bool keepsGoodFile;
    } cases[] = {
        {"ini path is a folder",
         [&](CPendrixApp& app, CQuerySettings&) {
             app.m_IniPath = Sub("folder.ini");
             fs::create_directory(app.m_IniPath);
         },
         false},
        {"folder does not exist",
         [&](CPendrixApp& app, CQuerySettings&) { app.m_IniPath = Sub("no such folder/pendrix.ini"); },
         false},
        {"link into a folder that does not exist",
         [&](CPendrixApp& app, CQuerySettings&) {
             app.m_IniPath = Sub("dangling.ini");
             // The target's folder is missing, so nothing can be created through the link. A link
             // whose target alone is missing is a different case and can be written.
             fs::create_symlink("no such folder/pendrix.ini", app.m_IniPath);
         },
         false},
        {"loop of links",
         [&](CPendrixApp& app, CQuerySettings&) {
             app.m_IniPath = Sub("loop.ini");
             fs::create_symlink("loop2.ini", app.m_IniPath);
             // The two links point at each other, so following them never reaches a file. The
             // write has to give up instead of going round for ever.
             fs::create_symlink("loop.ini", Sub("loop2.ini"));
         },
         false},
        {"folder with a line end", [&](CPendrixApp&, CQuerySettings& doc) { doc.m_DBFolder = "data\nbase/"; },
         true},
        {"base folder with a line end",
         [&](CPendrixApp&, CQuerySettings& doc) { doc.m_BaseFolder = m_App.m_AppFolder + "x\r/"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPendrixApp app = m_App;
        CQuerySettings doc = m_Doc;
        // Uses the fixture's path, not that of the copy. The good file therefore exists in each
        // case, even where the copy is about to write somewhere else.
        PutIni(good);
        c.prepare(app, doc);
        m_Messages.Clear();
        EXPECT_FALSE(app.WriteIniFile(&doc));
        EXPECT_EQ(m_Messages.Texts(), std::vector<std::string>{NotSavedText + app.m_IniPath});
        if (c.keepsGoodFile) {
            EXPECT_EQ(Ini(), good);
        }
        // A failed write may not leave its half-made new file behind.
        EXPECT_FALSE(fs::exists(app.m_IniPath + ".new"));
    }
    m_Messages.Clear();
    EXPECT_FALSE(m_App.WriteIniFile(nullptr));
    EXPECT_EQ(Ini(), good);
    EXPECT_TRUE(m_Messages.Texts().empty()); // no document, nothing to save
}

// Names of the entries of a folder, sorted.
std::vector<std::string> Entries(const fs::path& folder) {
    // The order of a directory listing is not defined, hence the sorting; callers compare with a
    // sorted list.
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives a folder back its write permission however the test ends, so that it
// can be removed.
struct WritableAgain {
    fs::path folder;
    // The destructor also runs when an ASSERT leaves the test early. The error code keeps it from
    // throwing while the test unwinds.
    ~WritableAgain() {
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, ec);
    }
};

// Replacing the file under the ini path itself would turn the link into a plain file and leave the
// real target outdated. The test therefore looks at the links, at the target and at the entries of
// both folders.
TEST_F(ConfigFileTest, WriteGoesThroughSymbolicLinksToTheirTarget) {
    // A second folder outside the application folder, so that the new file has to be made beside
    // the target and not beside the link.
    TempFolder elsewhere(CurrentTestFolderName("pendrix-config-"));
    const fs::path other = elsewhere.Path();
    fs::create_directory(m_Dir / "real");
    struct Case {
        const char* name;
        // Each link and what it holds; the first is pendrix.ini.
        std::vector<std::pair<std::string, std::string>> links;
        fs::path target;
        bool targetExists;
    } cases[] = {
        {"relative link", {{"pendrix.ini", "real/settings.ini"}}, m_Dir / "real/settings.ini", true},
        {"absolute link to another folder",
         {{"pendrix.ini", (other / "settings.ini").string()}},
         other / "settings.ini",
         true},
        {"two links in a row",
         {{"pendrix.ini", "hop.ini"}, {"hop.ini", (other / "settings.ini").string()}},
         other / "settings.ini",
         true},
        {"link to a file not made yet",
         {{"pendrix.ini", (other / "fresh.ini").string()}},
         other / "fresh.ini",
         false},
    };
    const std::string expected = Composed(m_App, m_Doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The links are made before the target exists. That is allowed, since a symbolic link just
        // stores a path.
        for (const auto& [link, holds] : c.links)
            fs::create_symlink(holds, m_Dir / link);
        if (c.targetExists) WriteText(c.target.string(), "old file\n");
        // Taken after the links were made, so any difference later is something the write left or
        // removed.
        const std::vector<std::string> before = Entries(m_Dir);

        ASSERT_TRUE(m_App.WriteIniFile(&m_Doc));
        EXPECT_EQ(ReadText(c.target.string()), expected);
        // The link must still be a link and hold the same text: a relative one may not come back
        // as an absolute path.
        for (const auto& [link, holds] : c.links) {
            EXPECT_TRUE(fs::is_symlink(m_Dir / link)) << link;
            EXPECT_EQ(fs::read_symlink(m_Dir / link).string(), holds) << link;
        }
        EXPECT_EQ(Entries(m_Dir), before);
        // The target's folder holds the target alone, so no .new file is left beside it either.
        EXPECT_EQ(Entries(c.target.parent_path()), std::vector<std::string>{c.target.filename().string()});

        // Read through the link; Reset Preferences removes the target and
        // keeps the link, which the next write fills again.
        CQuerySettings doc;
        EXPECT_TRUE(m_App.ReadIniFile(&doc));
        // Deleting follows the link as writing does. The remaining link then points at nothing,
        // which is the state the next write has to cope with.
        EXPECT_TRUE(m_App.DeleteIniFile());
        EXPECT_FALSE(fs::exists(c.target));
        EXPECT_TRUE(fs::is_symlink(m_App.m_IniPath));
        ASSERT_TRUE(m_App.WriteIniFile(&m_Doc));
        EXPECT_EQ(ReadText(c.target.string()), expected);
        EXPECT_TRUE(fs::is_symlink(m_App.m_IniPath));

        // Removing a link does not touch its target, so both go separately; the next case needs
        // the name pendrix.ini free and an empty target folder.
        for (const auto& [link, holds] : c.links)
            fs::remove(m_Dir / link);
        fs::remove(c.target);
    }
    EXPECT_TRUE(m_Messages.Texts().empty());
}

// Where the new file cannot be made beside the old one, the old one is
// written over.
TEST_F(ConfigFileTest, WriteOverwritesTheFileWhereNoNewFileCanBeMadeBesideIt) {
    const std::string expected = Composed(m_App, m_Doc);
    // A folder under the name of the new file makes it impossible to create that file, whoever
    // runs the test. Access rights would not stop the superuser.
    fs::create_directory(m_App.m_IniPath + ".new");
    // Writing directly must work both over an existing file and where none exists yet.
    for (bool fileThere : {true, false}) {
        SCOPED_TRACE(fileThere ? "file there" : "no file yet");
        if (fileThere) PutIni("good file\n");
        ASSERT_TRUE(m_App.WriteIniFile(&m_Doc));
        EXPECT_EQ(Ini(), expected);
        // The obstacle must still be there and empty: the write may neither remove it nor put its
        // file inside.
        EXPECT_TRUE(fs::is_directory(m_App.m_IniPath + ".new"));
        EXPECT_TRUE(fs::is_empty(m_App.m_IniPath + ".new"));
        fs::remove(m_App.m_IniPath);
    }
    EXPECT_TRUE(m_Messages.Texts().empty());
}

TEST_F(ConfigFileTest, WriteIntoAReadOnlyFolderUpdatesAWritableFileInPlace) {
    // The superuser may write whatever the permission bits say, so the locked folder would not be
    // locked.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const std::string expected = Composed(m_App, m_Doc);
    const fs::path locked = m_Dir / "locked";
    fs::create_directory(locked);
    // Declared before the permissions change, so the folder can be removed again even if an
    // assertion ends the test in between.
    WritableAgain unlock{locked};
    struct Case {
        const char* name;
        std::string iniPath;
        fs::path file;
    } cases[] = {
        {"file in the folder", (locked / "pendrix.ini").string(), locked / "pendrix.ini"},
        {"link into the folder", m_App.m_IniPath, locked / "settings.ini"},
    };
    fs::create_symlink("locked/settings.ini", m_App.m_IniPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files must exist before the folder is locked, for afterwards no new name can be
        // made in it.
        WriteText(c.file.string(), "good file\n");
    }
    // Read and execute let the folder be listed and entered, but creating or renaming files in it
    // fails. The files themselves stay writable, which leaves overwriting as the way to save.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPendrixApp app = m_App;
        app.m_IniPath = c.iniPath;
        EXPECT_TRUE(app.WriteIniFile(&m_Doc));
        EXPECT_EQ(ReadText(c.file.string()), expected);
        // The names are unchanged, so the contents were updated in place without a file left over.
        EXPECT_EQ(Entries(locked), (std::vector<std::string>{"pendrix.ini", "settings.ini"}));
    }
    EXPECT_TRUE(fs::is_symlink(m_App.m_IniPath));
    EXPECT_TRUE(m_Messages.Texts().empty());
}

TEST_F(ConfigFileTest, UnwritableSettingsGiveAMessageAndKeepTheFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    WritableAgain unlock{m_Dir};
    PutIni("good file\n");
    // Both locks are needed: a read-only file in a writable folder could still be replaced by
    // renaming a new one over it, and a writable file in a locked folder could be overwritten.
    fs::permissions(m_App.m_IniPath, fs::perms::owner_read);
    fs::permissions(m_Dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(m_App.WriteIniFile(&m_Doc));
    EXPECT_EQ(m_Messages.Texts(), std::vector<std::string>{NotSavedText + m_App.m_IniPath});
    EXPECT_EQ(Ini(), "good file\n");
    EXPECT_EQ(Entries(m_Dir), std::vector<std::string>{"pendrix.ini"});
}

// A file cut short is written again (the rows read and the defaults of the
// others) only once that can be done whole: on a full disk it stays as it was.
TEST_F(ConfigFileTest, ACutFileIsKeptWhereItsReplacementCannotBeWritten) {
    std::vector<std::string> lines = GoldenLines();
    // A value other than the default, to tell rows that were read from rows that were filled in.
    SetRow(lines, 46, "12345");
    // Rows 1 to 100 with their line ends, 105 lines in all, so row 101 is the first one missing.
    const std::string cut = Join(lines, LineOf(100) + 1);
    PutIni(cut);
    {
        // The limit lasts for this block. The cut file was put in place before it, so just the
        // rewriting done by ReadIniFile is hindered.
        FileSizeLimit full(1000);
        EXPECT_FALSE(m_App.ReadIniFile(&m_Doc));
    }
    // Two messages in this order: first the rows that were missing, then the failure to save the
    // completed file.
    EXPECT_EQ(m_Messages.Texts(), (std::vector<std::string>{CutMessage(101), NotSavedText + m_App.m_IniPath}));
    EXPECT_EQ(Ini(), cut);
    EXPECT_EQ(Entries(m_Dir), std::vector<std::string>{"pendrix.ini"});
    EXPECT_EQ(m_App.Settings().DocSizeX, 12345) << "a row read before the cut is kept";
    // With room again, the next read writes it whole.
    m_Messages.Clear();
    // Still false although the file is repaired: the answer tells that rows were missing, not
    // whether the rewriting worked.
    EXPECT_FALSE(m_App.ReadIniFile(&m_Doc));
    EXPECT_EQ(m_Messages.Texts(), std::vector<std::string>{CutMessage(101)});
    EXPECT_EQ(Ini(), Join(lines));
}

TEST_F(ConfigFileTest, DeleteIniFileRemovesOnlyTheFile) {
    ASSERT_TRUE(m_App.WriteIniFile(&m_Doc));
    EXPECT_TRUE(m_App.DeleteIniFile());
    EXPECT_FALSE(fs::exists(m_App.m_IniPath));
    // With nothing to delete the answer is false, and no exception or message is needed to tell
    // the caller.
    EXPECT_FALSE(m_App.DeleteIniFile());
    // This folder is empty, so a plain remove would delete it without complaint; DeleteIniFile has
    // to look at what stands under the name first.
    fs::create_directory(m_App.m_IniPath);
    EXPECT_FALSE(m_App.DeleteIniFile());
    EXPECT_TRUE(fs::is_directory(m_App.m_IniPath));
}

// ---------------------------------------------------------------------------
// Round trips

TEST_F(ConfigFileTest, ChangedValuesSurviveWriteAndRead) {
    // Reading checks the folders and replaces missing ones, so both have to exist for the values
    // to come back. The blanks in the names show that folder rows are taken as whole lines.
    fs::create_directories(Sub("base with blanks/my db"));
    CPendrixApp& a = m_App;
    CQuerySettings& d = m_Doc;
    a.Settings().m_SaveOnExit = 0;
    d.m_SketchCompWeight = 7;
    d.m_RelationCompWeight = 3;
    d.m_RecordSimThreshold = 99;
    d.m_RLMethod = 6;
    d.m_TimeConstraintLevel = 0;
    d.m_DBFolder = "my db/";
    d.m_BaseFolder = Sub("base with blanks/");
    a.Settings().SK_ShowAttachmentChk = 1;
    // Written in decimal, as 1193046, like the other whole numbers.
    a.Settings().SK_ColorizeColor = 0x00123456;
    a.Settings().max_TimeSpan = 1.25;
    a.Settings().VectIntPercentage = 0.333;
    // The ends of their ranges.
    a.Settings().DocSizeX = 1000000;
    a.Settings().DocSizeY = 100;
    a.Settings().MinAreaQuof = 0.001;
    // Real values here have at most three decimals, the precision of the file; a fourth would be
    // lost on writing and the comparison after reading would fail.
    a.Settings().ParaAbsolutWidth = 99999.789;
    a.Settings().m_MeetToleranceRow = 42;
    a.Settings().MeetRelTolerance = 0.5;
    a.Settings().m_DeltaScaleS = 9.875;
    a.Settings().m_RandDBRecordCount = 3;
    ASSERT_TRUE(a.WriteIniFile(&d));
    const std::string written = Ini();

    CPendrixApp b = a;
    // The copy starts with the changed values, so it is reset first, and the check before reading
    // shows that it really differs. Otherwise a read that did nothing would pass.
    b.RestoreApplicationDefaults();
    CQuerySettings e;
    e.SetDefaults(b.m_AppFolder);
    ASSERT_NE(Composed(b, e), written);
    ASSERT_TRUE(b.ReadIniFile(&e));
    EXPECT_EQ(e, d);
    EXPECT_EQ(b.Settings().m_SaveOnExit, 0);
    EXPECT_EQ(b.Settings().SK_ColorizeColor, 0x00123456);
    EXPECT_EQ(b.Settings().DocSizeY, 100);
    EXPECT_DOUBLE_EQ(b.Settings().VectIntPercentage, 0.333);
    EXPECT_DOUBLE_EQ(b.Settings().ParaAbsolutWidth, 99999.789);
    // Row 96 brings back 42, while MeetTolerance stays at 700: the two are separate members.
    EXPECT_EQ(b.Settings().m_MeetToleranceRow, 42);
    EXPECT_EQ(b.Settings().MeetTolerance, 700.0);
    EXPECT_EQ(Composed(b, e), written);
    EXPECT_TRUE(m_Messages.Texts().empty());
}

// Random values in every row, each within the range of its row: reading a
// file and writing it again gives the same file, so every row lands in its
// own member and back.
TEST_F(ConfigFileTest, RandomFilesReadAndWriteBackUnchanged) {
    fs::create_directories(Sub("b/db"));
    const std::vector<std::string> golden = GoldenLines();
    // The fixed seed starts the same sequence in each run, so a failure can be repeated with the
    // same library.
    std::mt19937 rng(20261215);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> lines = golden;
        SetRow(lines, 1, rng() % 2 ? "1" : "0");
        for (int row = 2; row <= 120; ++row) {
            // The folder rows get names that exist, or the folder check would replace them and the
            // text written back would differ.
            if (row == 15)
                SetRow(lines, row, "db/");
            else if (row == 16)
                SetRow(lines, row, Sub("b/"));
            else {
                double min = 0, max = 0;
                ASSERT_TRUE(ConfigFile::RowRange(row, min, max)) << row;
                if (IsDoubleRow(golden, row)) {
                    // Real values are drawn as whole thousandths, so they are exact in the file's
                    // three decimals. For a range of 0.1 to 10 that is 100 to 10000, and 1250
                    // becomes "1.250". Rounding the lower end up and the upper end down keeps the
                    // draw inside the range.
                    std::uniform_int_distribution<long long> within(static_cast<long long>(std::ceil(min * 1000)),
                                                                    static_cast<long long>(std::floor(max * 1000)));
                    SetRow(lines, row, NumberText::Format("%.3f", static_cast<double>(within(rng)) / 1000.0));
                } else {
                    std::uniform_int_distribution<long long> within(static_cast<long long>(min),
                                                                    static_cast<long long>(max));
                    SetRow(lines, row, std::to_string(within(rng)));
                }
            }
        }
        const std::string text = Join(lines);
        PutIni(text);
        // Fresh copies for each round, so that no value of an earlier round can hide a row that
        // was not read.
        CPendrixApp app = m_App;
        CQuerySettings doc = m_Doc;
        ASSERT_TRUE(app.ReadIniFile(&doc));
        EXPECT_EQ(app.Settings().MeetTolerance, 700.0);
        // Two rows swapped in reading but not in writing, or the reverse, would show as different
        // text here.
        ASSERT_EQ(Composed(app, doc), text) << "round " << round;
    }
    EXPECT_TRUE(m_Messages.Texts().empty());
}

// ---------------------------------------------------------------------------
// Reading damaged or unusual files

struct BadInputCase {
    // One damaged file and what reading it must lead to. The file function may change the lines it
    // is given and returns the text to put on disk; the check receives the settings after reading
    // and the file as it then stands.
    const char* name;
    std::function<std::string(std::vector<std::string>&)> file; // from the default lines
    std::string message;                                        // empty: none
    // True for a file with all its rows, even if some values were replaced by defaults; false
    // where rows are missing.
    bool answer;
    std::function<void(const CPendrixApp&, const CQuerySettings&, const std::string& iniAfter)> check;
};

TEST_F(ConfigFileTest, BadInput) {
    const CPendrixApp defaults = m_App;
    const std::string golden = Golden();
    const BadInputCase cases[] = {
        {"empty file", [](auto&) { return std::string(); }, NoRowsText, false,
         [&](const CPendrixApp& a, const CQuerySettings& d, const std::string& after) {
             EXPECT_EQ(Composed(a, d), golden);
             // A file without rows is not filled with defaults but stays as it was, here empty.
             EXPECT_EQ(after, "");
         }},
        {"header only", [](auto& l) { return Join(l, 5); }, NoRowsText, false,
         [&](const CPendrixApp& a, const CQuerySettings& d, const std::string&) {
             EXPECT_EQ(Composed(a, d), golden);
         }},
        {"cut after row 10",
         [](auto& l) {
             // Rows 1, 3 and 10 come before the cut and must arrive. Row 11 is lost with the rest,
             // so its member shows the default 50 and not 13.
             SetRow(l, 1, "0");
             SetRow(l, 3, "77");
             SetRow(l, 10, "12");
             SetRow(l, 11, "13"); // beyond the cut
             return Join(l, LineOf(10) + 1);
         },
         CutMessage(11), false,
         [&](const CPendrixApp& a, const CQuerySettings& d, const std::string&) {
             EXPECT_EQ(a.Settings().m_SaveOnExit, 0);
             EXPECT_EQ(d.m_ObjectCompWeight, 77);
             EXPECT_EQ(d.m_ObjAssessThreshold, 12);
             EXPECT_EQ(d.m_RecordSimThreshold, 50);
         }},
        {"cut after row 15",
         [](auto& l) {
             // The backslash is turned into a slash on reading. No such folder exists here, yet
             // the name is kept, since the file ends before the base folder it would belong to.
             SetRow(l, 15, "other\\");
             return Join(l, LineOf(15) + 1);
         },
         CutMessage(16), false,
         [&](const CPendrixApp&, const CQuerySettings& d, const std::string&) {
             EXPECT_EQ(d.m_DBFolder, "other/");
             EXPECT_EQ(d.m_BaseFolder, m_App.m_AppFolder);
         }},
        {"cut after row 60",
         [](auto& l) {
             SetRow(l, 3, "77");
             SetRow(l, 17, "1");
             // Given as 9.5 and expected as 9.500 in the rewritten file: rows are composed anew
             // from the values read, not copied as text.
             SetRow(l, 30, "9.5");
             return Join(l, LineOf(60) + 1);
         },
         CutMessage(61), false,
         [&](const CPendrixApp& a, const CQuerySettings& d, const std::string& after) {
             EXPECT_EQ(d.m_ObjectCompWeight, 77);
             EXPECT_EQ(a.Settings().SK_ShowAttachmentChk, 1);
             EXPECT_EQ(a.Settings().max_TimeSpan, 9.5);
             std::vector<std::string> expected = SplitLines(golden);
             SetRow(expected, 3, "77");
             SetRow(expected, 17, "1");
             SetRow(expected, 30, "9.500");
             EXPECT_EQ(after, Join(expected)); // the rows read, the defaults of the others
         }},
        {"last row missing", [](auto& l) { return Join(l, LineOf(119) + 1); }, CutMessage(120), false,
         [&](const CPendrixApp& a, const CQuerySettings& d, const std::string& after) {
             EXPECT_EQ(Composed(a, d), golden);
             EXPECT_EQ(after, golden);
         }},
        // The last row is there, only not a number: the file is whole, the
        // row named and given its default, every other value kept.
        {"last row not a number",
         [](auto& l) {
             SetRow(l, 46, "12345");
             // Row 119 stands just before the bad one and must still be taken, as must row 46 far
             // above.
             SetRow(l, 119, "4.5");
             SetRow(l, 120, "abc");
             return Join(l);
         },
         RangeText + m_App.m_IniPath + ")\n\nm_RandDBRecordCount = abc, not a number (0 to 10000)", true,
         [&](const CPendrixApp& a, const CQuerySettings&, const std::string&) {
             EXPECT_EQ(a.Settings().DocSizeX, 12345);
             EXPECT_EQ(a.Settings().m_DeltaScaleS, 4.5);
             EXPECT_EQ(a.Settings().m_RandDBRecordCount, 20);
         }},
        {"text where a number belongs",
         [](auto& l) {
             // Rows 19 and 21 hold 1 on both sides of the bad row 20. Had the reader lost its
             // place at the word, one of them would show the wrong value.
             SetRow(l, 19, "1");
             SetRow(l, 20, "abc");
             SetRow(l, 21, "1");
             SetRow(l, 30, "x1.5");
             SetRow(l, 31, "8");
             SetRow(l, 5, "many");
             return Join(l);
         },
         RangeText + m_App.m_IniPath +
             ")\n\nGeometry Weight (object) = many, not a number (0 to 100)"
             "\nDB_BrightnessChk = abc, not a number (0 to 1)\nmax_TimeSpan seconds = x1.5, not a number (0.1 to 10)",
         true,
         [&](const CPendrixApp& a, const CQuerySettings& d, const std::string&) {
             EXPECT_EQ(d.m_GeometryWeight, 100);
             EXPECT_EQ(a.Settings().SK_BrightnessChk, 1);
             EXPECT_EQ(a.Settings().DB_BrightnessChk, 0); // its default, not what it held before reading
             EXPECT_EQ(a.Settings().SK_GrayScaleChk, 1);
             EXPECT_EQ(a.Settings().max_TimeSpan, 0.8);
             EXPECT_EQ(a.Settings().DefaultPenSize, 8);
             EXPECT_EQ(a.Settings().m_RandDBRecordCount, 20);
         }},
        {"numbers with trailing text, out of range, not whole and not finite",
         [](auto& l) {
             // From here to row 34 each value is refused. Digits followed by letters, inf and nan
             // count as not a number; 1.5 is a number but not a whole one; 1e999 is reported as
             // outside the range only.
             SetRow(l, 2, "12abc");
             SetRow(l, 23, "99999999999");
             SetRow(l, 24, "-99999999999");
             SetRow(l, 29, "1e300");
             SetRow(l, 31, "1.5");
             SetRow(l, 32, "inf");
             SetRow(l, 33, "nan");
             SetRow(l, 34, "1e999");
             // The last four are accepted and not named: 2.5e1 is 25, a whole number may be
             // written 3e1 for 30, 1e-999 is too small for a double and becomes 0, and a plus sign
             // is allowed.
             SetRow(l, 35, "2.5e1");
             SetRow(l, 37, "3e1");
             SetRow(l, 38, "1e-999");
             SetRow(l, 39, "+0.25");
             return Join(l);
         },
         // Each named with what it holds, and given its default.
         RangeText + m_App.m_IniPath +
             ")\n\nWeight for Sketch Competeness = 12abc, not a number (0 to 100)"
             "\nSK_Brightness = 99999999999 (0 to 1000)\nDB_Brightness = -99999999999 (0 to 1000)"
             "\nMaxBrightness = 1e300 (1 to 1000)\nDefaultPenSize = 1.5, not a whole number (1 to 20)"
             "\nObjectThreshold = inf, not a number (0 to 1000)\nTextThreshold = nan, not a number (0 to 1000)"
             "\nmax_SnapDist2 = 1e999 (0.1 to 100)",
         true,
         [&](const CPendrixApp& a, const CQuerySettings& d, const std::string&) {
             EXPECT_EQ(d.m_SketchCompWeight, 100);
             EXPECT_EQ(a.Settings().SK_Brightness, 150);
             EXPECT_EQ(a.Settings().DB_Brightness, 150);
             EXPECT_EQ(a.Settings().MaxBrightness, 300);
             EXPECT_EQ(a.Settings().DefaultPenSize, 5);
             EXPECT_EQ(a.Settings().ObjectThreshold, 0.5);
             EXPECT_EQ(a.Settings().TextThreshold, 0.5);
             EXPECT_EQ(a.Settings().max_SnapDist2, 15.0);
             EXPECT_EQ(a.Settings().max_SnapDist, 25.0);
             EXPECT_EQ(a.Settings().VectIntBuf, 30);
             EXPECT_EQ(a.Settings().VectIntDist, 0.0);
             EXPECT_EQ(a.Settings().VectIntPercentage, 0.25);
         }},
        {"CRLF line ends",
         [](auto& l) {
             SetRow(l, 4, "33");
             // The carriage return must go before the folder is used, or it would become part of
             // the name and the folder would not be found.
             SetRow(l, 15, "database\\");
             SetRow(l, 30, "1.5");
             SetRow(l, 120, "7");
             return Join(l, l.size(), "\r\n");
         },
         "", true,
         [&](const CPendrixApp& a, const CQuerySettings& d, const std::string&) {
             EXPECT_EQ(d.m_RelationCompWeight, 33);
             EXPECT_EQ(d.m_DBFolder, "database/");
             EXPECT_EQ(d.m_BaseFolder, m_App.m_AppFolder);
             EXPECT_EQ(a.Settings().max_TimeSpan, 1.5);
             EXPECT_EQ(a.Settings().m_RandDBRecordCount, 7);
         }},
        {"blank lines between number rows, a comment before the header",
         [](auto& l) {
             SetRow(l, 17, "1");
             SetRow(l, 120, "9");
             // The insertions go from the back to the front. Each one moves the lines after it, so
             // LineOf is still right for the next, which lies further up.
             l.insert(l.begin() + static_cast<long>(LineOf(17)), "");
             l.insert(l.begin() + static_cast<long>(LineOf(5)), "\t");
             l.insert(l.begin(), ";  comment");
             return Join(l);
         },
         "", true,
         [&](const CPendrixApp& a, const CQuerySettings&, const std::string&) {
             EXPECT_EQ(a.Settings().SK_ShowAttachmentChk, 1);
             EXPECT_EQ(a.Settings().m_RandDBRecordCount, 9);
         }},
        {"lines far longer than 1023 characters",
         [](auto& l) {
             l[1] += std::string(5000, '=') + "0"; // a chunk of it must not pass for row 1
             // The tail must not pass for row 3: it is part of row 2 however long the line is, and
             // row 3 has to arrive as 66.
             l[LineOf(2)] += std::string(3000, 'x') + " 555";
             SetRow(l, 3, "66");
             // More than two thousand digits for one number, which must be read whole and give
             // 3.25 to the precision of a double.
             SetRow(l, 30, "3.25" + std::string(2000, '0') + "1");
             SetRow(l, 31, "9");
             return Join(l);
         },
         "", true,
         [&](const CPendrixApp& a, const CQuerySettings& d, const std::string&) {
             EXPECT_EQ(a.Settings().m_SaveOnExit, 1);
             EXPECT_EQ(d.m_SketchCompWeight, 100);
             EXPECT_EQ(d.m_ObjectCompWeight, 66);
             EXPECT_DOUBLE_EQ(a.Settings().max_TimeSpan, 3.25);
             EXPECT_EQ(a.Settings().DefaultPenSize, 9);
         }},
    };
    for (const BadInputCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPendrixApp app = defaults;
        // 5 is outside the row's range of 0 to 1, so a case that expects the default also shows
        // that it was really set.
        app.Settings().DB_BrightnessChk = 5;
        CQuerySettings doc = m_Doc;
        // Made anew for each case, because the file function changes the lines.
        std::vector<std::string> lines = SplitLines(golden);
        const std::string written = c.file(lines);
        PutIni(written);
        m_Messages.Clear();
        EXPECT_EQ(app.ReadIniFile(&doc), c.answer);
        if (c.message.empty()) {
            EXPECT_TRUE(m_Messages.Texts().empty());
        } else {
            EXPECT_EQ(m_Messages.Texts(), std::vector<std::string>{c.message});
        }
        // rfind with position 0 tests whether the message begins with the text. Either opening
        // line means that rows were missing.
        const bool cut = c.message.rfind(SketchRowsText, 0) == 0 || c.message.rfind(LastRowText, 0) == 0;
        // With no rows to read, nothing is relied on to replace the 5, so it is put back by hand.
        if (c.message == NoRowsText)
            app.Settings().DB_BrightnessChk = 0; // compare with the defaults
        EXPECT_EQ(app.Settings().MeetTolerance, 700.0);
        // Only a file cut short is written again, with what was read.
        EXPECT_EQ(Ini(), cut ? Composed(app, doc) : written);
        c.check(app, doc, Ini());
    }
}

// A missing file says nothing; anything else under the name is named.
TEST_F(ConfigFileTest, MissingFileOrFolderChangesNothing) {
    const std::string before = Composed(m_App, m_Doc);
    struct Case {
        const char* name;
        std::string path;
        bool makeFolder;
    } cases[] = {
        {"missing file", Sub("pendrix.ini"), false},
        {"missing folder", Sub("nowhere/pendrix.ini"), false},
        {"ini path is a folder", Sub("pendrix.ini"), true},
        {"empty path", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPendrixApp app = m_App;
        app.m_IniPath = c.path;
        // The first case uses the same path while nothing is there yet, so the folder may not be
        // made earlier, and the order of the cases matters.
        if (c.makeFolder) fs::create_directory(c.path);
        CQuerySettings doc = m_Doc;
        m_Messages.Clear();
        EXPECT_FALSE(app.ReadIniFile(&doc));
        EXPECT_EQ(Composed(app, doc), before);
        const std::vector<std::string> named{NotReadText + c.path + "\nit is a folder"};
        EXPECT_EQ(m_Messages.Texts(), c.makeFolder ? named : std::vector<std::string>());
        // Reading must not create the file it did not find.
        EXPECT_FALSE(fs::is_regular_file(c.path));
    }
    EXPECT_FALSE(m_App.ReadIniFile(nullptr));
}

// Row 1 is the first line that is no comment, whatever it holds: 0 or 1,
// anything else named and taken as 1. Every other row keeps its value.
TEST_F(ConfigFileTest, RowOneIsZeroOrOneAndAnythingElseIsNamed) {
    const struct {
        std::string line;
        int expected;
        std::string named; // the value as the message shows it; empty: none
    } cases[] = {
        {"0            [Save on exit?]", 0, ""},
        {"0", 0, ""},
        {"1            [Save on exit?]", 1, ""},
        {"  0 [Save on exit?]", 0, ""},
        {"0x", 1, "0x, not a number"},
        {"2", 1, "2"},
        {"x0", 1, "x0, not a number"},
        {"yes", 1, "yes, not a number"},
        {"", 1, "nothing, not a number"},
        {"\r", 1, "nothing, not a number"},
        {"            ", 1, "nothing, not a number"},
        {"             [Save on exit?]", 1, "[Save, not a number"},
    };
    std::vector<std::string> lines = GoldenLines();
    // Values other than the defaults in the rows behind, so that a first row skipped or read twice
    // would show as a shift.
    SetRow(lines, 2, "42");
    SetRow(lines, 15, "db/");
    fs::create_directory(Sub("db"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        lines[LineOf(1)] = c.line;
        PutIni(Join(lines));
        // Starts from the opposite of the expected value, 1 where 0 is expected, so a read that
        // leaves the member alone fails.
        m_App.Settings().m_SaveOnExit = 1 - c.expected;
        m_Messages.Clear();
        CQuerySettings doc = m_Doc;
        // True even for a first row without a usable value: it is replaced by 1 and named, but the
        // file counts as complete.
        EXPECT_TRUE(m_App.ReadIniFile(&doc));
        EXPECT_EQ(m_App.Settings().m_SaveOnExit, c.expected);
        EXPECT_EQ(doc.m_SketchCompWeight, 42);
        EXPECT_EQ(doc.m_DBFolder, "db/");
        EXPECT_EQ(doc.m_BaseFolder, m_App.m_AppFolder);
        const std::vector<std::string> named{RangeText + m_App.m_IniPath + ")\n\nSave on exit? = " + c.named +
                                             " (0 to 1)"};
        EXPECT_EQ(m_Messages.Texts(), c.named.empty() ? std::vector<std::string>() : named);
    }
}

TEST_F(ConfigFileTest, RowNinetySixNeverSetsMeetTolerance) {
    const struct {
        // The row takes whole numbers that other rows would refuse, negative ones and the largest
        // int among them, since its value is only kept and written back.
        std::string text;
        int row;
    } cases[] = {{"0", 0}, {"1", 1}, {"700", 700}, {"-5", -5}, {"2147483647", 2147483647}, {"junk", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines = GoldenLines();
        SetRow(lines, 96, c.text);
        PutIni(Join(lines));
        // 11 is none of the expected values, so each case has to set the member, the word that
        // falls back to 0 included.
        m_App.Settings().m_MeetToleranceRow = 11;
        // A word that is not a number is named and gives the row its default.
        m_Messages.Clear();
        EXPECT_TRUE(m_App.ReadIniFile(&m_Doc));
        EXPECT_EQ(m_Messages.Texts().size(), c.text == "junk" ? 1u : 0u);
        EXPECT_EQ(m_App.Settings().m_MeetToleranceRow, c.row);
        EXPECT_EQ(m_App.Settings().MeetTolerance, 700.0);
        ASSERT_TRUE(m_App.WriteIniFile(&m_Doc));
        // The value returns to the file right-aligned in 12 columns: -5 becomes ten blanks and -5.
        EXPECT_EQ(SplitLines(Ini())[LineOf(96)].substr(0, 12), NumberText::Format("%12d", c.row));
    }
}

TEST_F(ConfigFileTest, FoldersAreTestedAfterReading) {
    struct Case {
        const char* name;
        // What exists decides the outcome. A missing base folder becomes the application folder; a
        // missing database folder becomes "database/" below the base, which is created if need be.
        // With both missing, "x/" and "@y/" end as "database/" and "@", and database is made in
        // the application folder.
        std::vector<std::string> folders; // made inside the application folder beforehand
        std::string dbRow, baseRow;       // "@" stands for the application folder
        std::string dbFolder, baseFolder; // expected
        std::vector<std::string> exist;   // folders that must exist afterwards
    } cases[] = {
        {"both exist", {"b/db"}, "db/", "@b/", "db/", "@b/", {}},
        {"base missing", {"db"}, "db/", "@gone/", "db/", "@", {}},
        {"Windows base folder", {"db"}, "db\\", "C:\\Pendrix\\", "db/", "@", {}},
        {"empty base folder", {"db"}, "db/", "", "db/", "@", {}},
        {"database folder missing is created", {"b"}, "db/", "@b/", "database/", "@b/", {"b/database"}},
        {"database folder missing, default entered", {"b/database"}, "db/", "@b/", "database/", "@b/", {}},
        {"Windows database folder", {"b/database"}, "database\\", "@b\\", "database/", "@b/", {}},
        {"both missing", {}, "x/", "@y/", "database/", "@", {"database"}},
        {"database folder given absolute", {"abs", "b"}, "@abs/", "@b/", "@abs/", "@b/", {}},
    };
    // Turns the leading @ into the application folder, whose name is not known until the test
    // runs; other texts pass unchanged.
    auto at = [&](std::string s) {
        if (!s.empty() && s[0] == '@') s = m_App.m_AppFolder + s.substr(1);
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Empties the application folder between cases, since folders made by the previous case
        // would change the outcome of the next.
        for (const auto& entry : fs::directory_iterator(m_Dir))
            fs::remove_all(entry.path(), ec);
        for (const std::string& f : c.folders)
            fs::create_directories(Sub(f));
        std::vector<std::string> lines = GoldenLines();
        SetRow(lines, 15, at(c.dbRow));
        std::string base = at(c.baseRow);
        if (c.baseRow.size() > 1 && c.baseRow[0] == '@' && c.baseRow.back() == '\\')
            base = m_App.m_AppFolder + c.baseRow.substr(1); // Windows separators below the folder
        SetRow(lines, 16, base);
        PutIni(Join(lines));
        CQuerySettings doc = m_Doc;
        // A replaced folder is no failure: the answer stays true, and the check after the loop
        // shows that no message was raised either.
        EXPECT_TRUE(m_App.ReadIniFile(&doc));
        EXPECT_EQ(doc.m_DBFolder, at(c.dbFolder));
        EXPECT_EQ(doc.m_BaseFolder, at(c.baseFolder));
        for (const std::string& f : c.exist)
            EXPECT_TRUE(fs::is_directory(Sub(f))) << f;
        EXPECT_EQ(Files::GetWorkingDirectory(), m_CwdBefore);
    }
    EXPECT_TRUE(m_Messages.Texts().empty());
}

// The file as editors and accidents leave it: each variant of a file that
// holds the user's own values keeps every row read in its own place and
// names each problem, and a file written again afterwards holds what was read.
TEST_F(ConfigFileTest, VariantsKeepEveryRowReadInItsPlace) {
    // The user's folders have to exist, or the folder check would replace rows 15 and 16 in the
    // complete files.
    fs::create_directories(Sub("b/db"));
    const std::vector<std::string> golden = GoldenLines();
    // The user's values: each row other than its default.
    std::vector<std::string> user = golden;
    std::mt19937 rng(606);
    SetRow(user, 1, "0");
    for (int row = 2; row <= ConfigFile::RowCount; ++row) {
        if (row == 15 || row == 16) continue;
        double min = 0, max = 0;
        ASSERT_TRUE(ConfigFile::RowRange(row, min, max));
        std::string value;
        // Draws again while the row equals its default, which for a flag of 0 or 1 is likely. Only
        // a row that differs can show whether it was read or filled in.
        do {
            if (IsDoubleRow(golden, row)) {
                std::uniform_int_distribution<long long> within(static_cast<long long>(std::ceil(min * 1000)),
                                                                static_cast<long long>(std::floor(max * 1000)));
                value = NumberText::Format("%.3f", static_cast<double>(within(rng)) / 1000.0);
            } else {
                std::uniform_int_distribution<long long> within(static_cast<long long>(min),
                                                                static_cast<long long>(max));
                value = std::to_string(within(rng));
            }
            SetRow(user, row, value);
        } while (user[LineOf(row)] == golden[LineOf(row)]);
    }
    SetRow(user, 15, "db/");
    SetRow(user, 16, Sub("b/"));
    const std::string userFile = Join(user);
    const std::string bom = "\xEF\xBB\xBF";
    // The first rows of the user's file, the others as the defaults have them.
    auto upTo = [&](int lastRead) {
        // upTo(50) has rows 1 to 50 from the user and rows 51 to 120 from the defaults; upTo(0) is
        // the default file.
        std::vector<std::string> lines = golden;
        for (int row = 1; row <= lastRead; ++row)
            lines[LineOf(row)] = user[LineOf(row)];
        return Join(lines);
    };

    struct Case {
        std::string name;
        std::string file;
        bool answer;
        std::vector<std::string> messages;
        std::string values;      // what the application and the document then hold, as a file
        // False unless given, so entries for files that stay untouched can end with their values.
        bool rewritten = false;  // the file is written again with the values
    };
    std::vector<Case> cases;
    const std::vector<std::string> none;
    cases.push_back({"as written", userFile, true, none, userFile});
    cases.push_back({"byte order mark", bom + userFile, true, none, userFile});
    cases.push_back({"byte order mark and CR LF", bom + Join(user, user.size(), "\r\n"), true, none, userFile});
    // The file is written again without the mark: the expected text is composed from the values
    // alone.
    cases.push_back({"byte order mark, cut after row 50", bom + Join(user, LineOf(50) + 1), false,
                     {CutMessage(51)}, upTo(50), true});
    // Cut at the end of every row, and inside every row (the value of a
    // number row without what follows it, half a folder): the rows before
    // are kept, the rest take their defaults and are named.
    for (int row = 1; row <= ConfigFile::RowCount; ++row) {
        // A cut before row 1 leaves the header alone, which has a message of its own and is added
        // as a separate case below.
        if (row > 1)
            cases.push_back({"cut before row " + std::to_string(row), Join(user, LineOf(row - 1) + 1), false,
                             {CutMessage(row)}, upTo(row - 1), true});
        const std::string& line = user[LineOf(row)];
        // Row 1 keeps its single digit, a number row its 12 value columns, a folder row half of
        // its name. Even a value that looks complete is not taken: without its line end the row
        // counts as missing, since half a number or folder cannot be told from a whole one.
        const size_t inside = row == 1 ? 1 : row == 15 || row == 16 ? line.size() / 2 : 12;
        cases.push_back({"cut inside row " + std::to_string(row), Join(user, LineOf(row)) + line.substr(0, inside),
                         false, {CutMessage(row)}, upTo(row - 1), true});
    }
    // A first row that is empty or holds a word: named, taken as 1, and no
    // other row moves.
    for (const std::string first : {"", "            ", "             [Save on exit?]", "yes", "on [Save on exit?]"}) {
        std::vector<std::string> lines = user;
        lines[LineOf(1)] = first;
        std::vector<std::string> expected = user;
        SetRow(expected, 1, "1");
        // Works out the word the message quotes: the first text between blanks. "on [Save on
        // exit?]" gives on, and a row of blanks gives "nothing". For "yes" no blank follows, so
        // the length comes out huge and substr takes the rest.
        const std::string word = first.empty() || first.find_first_not_of(' ') == std::string::npos
                                     ? "nothing"
                                     : first.substr(first.find_first_not_of(' '),
                                                    first.find(' ', first.find_first_not_of(' ')) -
                                                        first.find_first_not_of(' '));
        const std::string named = RangeText + m_App.m_IniPath + ")\n\nSave on exit? = " + word + ", not a number (0 to 1)";
        cases.push_back({"first row \"" + first + "\"", Join(lines), true, {named}, Join(expected)});
        cases.push_back({"first row \"" + first + "\" with a byte order mark and CR LF",
                         bom + Join(lines, lines.size(), "\r\n"), true, {named}, Join(expected)});
    }
    cases.push_back({"header only", Join(user, 5), false, {NoRowsText}, Join(golden)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutIni(c.file);
        // What a run holds before reading: the user's values, so that a
        // default taken shows.
        CPendrixApp app = m_App;
        CQuerySettings doc = m_Doc;
        // The header-only file is left out because it changes nothing: after loading the user's
        // values they would remain, while the case expects the defaults.
        if (c.name != "header only") {
            PutIni(userFile);
            ASSERT_TRUE(app.ReadIniFile(&doc));
            // The cut file goes back on disk after the user's file was read to fill the settings.
            PutIni(c.file);
        }
        m_Messages.Clear();
        EXPECT_EQ(app.ReadIniFile(&doc), c.answer);
        EXPECT_EQ(m_Messages.Texts(), c.messages);
        EXPECT_EQ(app.Settings().MeetTolerance, 700.0);
        EXPECT_EQ(Composed(app, doc), c.values);
        // A file that was not cut must stay byte for byte as the user left it, with its mark, its
        // line ends and its faulty rows.
        EXPECT_EQ(Ini(), c.rewritten ? c.values : c.file);
    }

    // Something other than a file under the name is named; nothing changes.
    fs::remove(m_App.m_IniPath);
    fs::create_directory(m_App.m_IniPath);
    // The loop worked on copies, so m_App and m_Doc still hold the defaults that the last
    // comparison expects.
    CPendrixApp app = m_App;
    CQuerySettings doc = m_Doc;
    m_Messages.Clear();
    EXPECT_FALSE(app.ReadIniFile(&doc));
    EXPECT_EQ(m_Messages.Texts(), std::vector<std::string>{NotReadText + m_App.m_IniPath + "\nit is a folder"});
    EXPECT_EQ(Composed(app, doc), Golden());
}

// The user's locale may use a decimal comma; the file never does.
TEST_F(ConfigFileTest, NumbersUseTheDecimalPointUnderAnyLocale) {
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    // newlocale answers null where the system lacks the locale, and then there is nothing to test
    // with.
    if (!german) GTEST_SKIP() << "locale de_DE.UTF-8 not installed";
    // uselocale changes the locale of this thread alone. Until it is changed back no ASSERT may
    // stand here, since its early return would leave the comma in force for later tests.
    locale_t previous = uselocale(german);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5"); // the locale is in force for this thread

    m_App.Settings().max_TimeSpan = 1.25;
    m_App.Settings().MinAreaQuof = 0.007;
    // The answers are kept and tested after the locale is restored.
    const bool wrote = m_App.WriteIniFile(&m_Doc);
    const std::string text = Ini();
    CPendrixApp other = m_App;
    other.RestoreApplicationDefaults();
    CQuerySettings doc = m_Doc;
    const bool read = other.ReadIniFile(&doc);

    // The old locale must be back in use before the German one is freed, as a locale still in use
    // may not be freed.
    uselocale(previous);
    freelocale(german);
    ASSERT_TRUE(wrote);
    ASSERT_TRUE(read);
    const std::vector<std::string> lines = SplitLines(text);
    EXPECT_EQ(lines[LineOf(30)].substr(0, 12), "       1.250");
    EXPECT_EQ(lines[LineOf(77)].substr(0, 12), "       0.007");
    EXPECT_EQ(other.Settings().max_TimeSpan, 1.25);
    EXPECT_EQ(other.Settings().MinAreaQuof, 0.007);
    // A value not changed above: a reader expecting a comma would stop at the point and give 0
    // instead of 0.1.
    EXPECT_EQ(other.Settings().VectIntPercentage, 0.1);
}

// The reader on its own, from text: what each outcome leaves behind.
TEST(ConfigFileParse, OutcomesFromText) {
    // Comments start in the first column with # or ;. A line with a blank in front is already row
    // 1, so that file has rows and is merely incomplete. Fourteen numbers without folders still
    // lack part of the sketch rows; with both folders added, only the rows after 16 are missing.
    const struct {
        const char* name;
        std::string text;
        ConfigFile::ParseResult result;
    } cases[] = {
        {"nothing", "", ConfigFile::ParseResult::NoRows},
        {"comments only", "# a\n; b\n", ConfigFile::ParseResult::NoRows},
        {"a row 1 that starts with a blank", "# a\n c\n", ConfigFile::ParseResult::SketchRowsMissing},
        {"comment without line end", "#", ConfigFile::ParseResult::NoRows},
        {"row 1 only", "1\n", ConfigFile::ParseResult::SketchRowsMissing},
        {"numbers but no folders", "1\n2 3 4 5 6 7 8 9 10 11 12 13 14\n",
         ConfigFile::ParseResult::SketchRowsMissing},
        {"folders but no more", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\nd/\nb/\n",
         ConfigFile::ParseResult::LastRowMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPendrixApp app;
        CQuerySettings doc;
        // Parse needs just a stream, so the outcomes can be tested without a file or the fixture's
        // folder.
        std::istringstream in(c.text);
        EXPECT_EQ(ConfigFile::Parse(in, app, doc), c.result);
    }
}

} // namespace
