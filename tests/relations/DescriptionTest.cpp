// Object and relation descriptions: filling, the two tables as written, and
// their readers on good, odd and damaged tables.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Messages.h"
#include "platform/TextScan.h"
#include "relations/DescriptionTables.h"
#include "support/CaseNames.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

// A stream over text, read or written in memory.
struct MemoryFile {
    // Rewinds after filling, so a reader starts at the first byte of the text. With the default
    // empty text the stream serves as an empty output file. fputs stops at a zero byte, so text
    // must not hold one.
    explicit MemoryFile(const std::string& text = "") : file(std::tmpfile()) {
        std::fputs(text.c_str(), file);
        std::rewind(file);
    }
    // The object owns its stream. Closing a stream from tmpfile also deletes the file behind it,
    // so tests leave nothing on disk.
    ~MemoryFile() { std::fclose(file); }
    // Gives the whole content from the start, wherever the last write stopped. It leaves the
    // position at the end, so a test that goes on to read the tables from the same stream must
    // rewind first.
    std::string Text() {
        std::fflush(file);
        std::rewind(file);
        std::string s;
        // Held as an int so that EOF stays distinct from the byte 0xFF.
        int c;
        while ((c = std::fgetc(file)) != EOF)
            s += static_cast<char>(c);
        return s;
    }
    std::FILE* file;
};

std::string Rule(size_t n) {
    return std::string(n, '=');
}

// The fixed lines exactly as the file format has them.
const std::string ObjectHeadOfTwo =
    Rule(60) + "\n= Object Descriptions     2 " + Rule(32) + "\n" + Rule(222) +
    "+++>>>\n= ID Type Cnt   left    top  right bottom   TMBR_A   TMBR_B Alpha  Weight |-> Area/Length "
    "|->Angular "
    "Sum |->Dir Change Sum |-> TMBR Ratio |-> Perp AngleCount |->AbsDir Change Count |->Dir Change Count |-> "
    "VR Count + VR Neighbors\n";
// The title line is 60 wide like the rule above it: 23 characters of title, the count
// right-aligned in six, a blank and 30 signs. The object title is two characters shorter and so
// takes 32 signs.
const std::string RelationHeadOfOne =
    Rule(60) + "\n= Relation Descriptions     1 " + Rule(30) + "\n" + Rule(365) +
    "\n= Topo SubTopo ID0 ID1 DirPos0 DirPos1    ASpA    IASA     ICA   ITSpA   OASpA     OCA   OTSpA    "
    "ParA   "
    "PerpA     AratA    ASpB    IASB     ICB   ITSpB   OASpB     OCB   OTSpB    ParB   PerpB     AratB "
    "MinDist  "
    "Weight  TopoW  MetrW  DireW  DMA00  DMB00  DMA01  DMB01  DMA02  DMB02  DMA9  DMB9  DMA11  DMB11  DMA12  "
    "DMB12  DMA20  DMB20  DMA21  DMB21  DMA22  DMB22\n";

// A whole description with Cnt 3. Several values lie between two printed steps so that rounding
// shows in the row: 1710.256 prints as 1710.26, 372.26 as 372.3 and 0.9876 as 0.988.
CObjDescription RegionOfThree() {
    CObjDescription d;
    d.ID = 5;
    d.Type = 4;
    d.Cnt = 3;
    d.Weight = 100;
    d.left = 120;
    d.top = -2400;
    d.right = 1830;
    d.bottom = -610;
    d.TMBR_A = 1710.256;
    d.TMBR_B = 1790.5;
    d.Alpha = 12.34;
    // Cnt + 1 values: the total, then one for each of the three parts (1000000.04 + 1061000.0 +
    // 999999.96 = 3061000.0). The lists below hold Cnt values each.
    d.AreaLength = {3061000.0, 1000000.04, 1061000.0, 999999.96};
    d.AngularSum = {360.2, 359.9, 361.0};
    d.DirChangeSum = {372.26, 365.0, 380.04};
    d.TMBRRatio = {0.9876, 1.0, 0.5};
    d.PerpAngleCount = {4, 4, 5};
    d.AbsDirChangeCount = {0, 1, 2};
    d.DirChangeCount = {3, 2, 1};
    // A row puts the length of this list before its values, so these two are written as 2, 2, 17.
    d.VRNeighbors = {2, 17};
    return d;
}

// A relation whose cells differ enough that a value printed in a neighbouring column changes the
// row. DamagedTables searches the printed row for some of these values, so changing them here can
// make its edits find nothing.
CRelDescription PairOfTwo() {
    CRelDescription d;
    d.Topo = 1;
    d.SubTopo = 4;
    d.ID0 = 5;
    d.ID1 = 2;
    d.DirPos0 = 3;
    d.DirPos1 = 11;
    for (int i = 0; i < 21; ++i)
        d.MetricValues[i] = 0.1234567 * (i + 1);
    // Columns 9, 19 and 20 are printed with two decimals and the other metric values with four, so
    // these three get values of their own. 250.125 is exact in binary and a tie between two
    // printed values. It prints as 250.12, the text that the inf row of DamagedTables replaces.
    d.MetricValues[9] = 1234.567;
    d.MetricValues[19] = 0.5;
    d.MetricValues[20] = 250.125;
    d.Weight = 100;
    d.TopoW = 90;
    d.MetrW = 80;
    d.DireW = 70;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The nine cells run from 0/9 to 8/9 and those of DMB from 9/9 down to 1/9, so swapped
            // indices or swapped matrices show. For example, cell [1][2] is 0.556 in DMA and 0.444
            // in DMB.
            d.DMA[i][j] = (i * 3 + j) / 9.0;
            d.DMB[i][j] = 1.0 - (i * 3 + j) / 9.0;
        }
    return d;
}

// A description's column of values against a std::vector given the same
// steps: values kept in place and moved to the heap as the list grows,
// copies and moves of either kind, insertions, removals and comparisons.
TEST(DescriptionValuesTest, ListsBehaveAsVectorsOfTheSameValues) {
    // The fixed seed repeats the same steps on the next run, so the round and step named in a
    // failure can be reached again.
    std::mt19937 random(99);
    // Gives 0 to n - 1; n must be above zero.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 300; ++round) {
        DescriptionValues<int, 2> list;
        std::vector<int> model;
        for (int step = 0; step < 40; ++step) {
            // Ten equally likely numbers: three of them append a fresh value, so lists tend to
            // grow, and the default branch is reached by 9 alone.
            switch (pick(10)) {
            case 0:
            case 1:
            case 2: {
                const int v = pick(1000);
                list.push_back(v);
                model.push_back(v);
                break;
            }
            case 3:
                if (!model.empty()) {
                    // A value of the list itself, which growing may move.
                    list.push_back(list.back());
                    model.push_back(model.back());
                }
                break;
            case 4: {
                // The position may equal the size, which inserts at the end. The inserted run has
                // 0 to 3 equal values, so an empty insertion is tried as well.
                const size_t at =
                    model.empty() ? 0 : static_cast<size_t>(pick(static_cast<int>(model.size()) + 1));
                const std::vector<int> more(static_cast<size_t>(pick(4)), pick(50));
                list.insert(list.begin() + at, more.begin(), more.end());
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), more.begin(), more.end());
                break;
            }
            case 5:
                if (!model.empty()) {
                    const int at = pick(static_cast<int>(model.size()));
                    list.erase(list.begin() + at);
                    model.erase(model.begin() + at);
                }
                break;
            // The model takes no step here because copying, moving and assigning must leave the
            // values as they were. The moved-from list is required to be empty, and the last
            // assignment is to itself.
            case 6: {
                DescriptionValues<int, 2> copy = list;
                DescriptionValues<int, 2> moved = std::move(copy);
                EXPECT_TRUE(copy.empty());
                list = moved;
                list = list;
                break;
            }
            // Sends the values through a list that already holds three others, then back into the
            // list they were just moved from. The model again stays as it is.
            case 7: {
                DescriptionValues<int, 2> other{7, 8, 9};
                other = std::move(list);
                list = std::move(other);
                break;
            }
            // Clears one time in four; otherwise reserves room for 0 to 8 values. A reserve below
            // the current size must not drop values, so the model is left alone.
            case 8:
                if (pick(4) == 0) {
                    list.clear();
                    model.clear();
                } else {
                    list.reserve(static_cast<size_t>(pick(9)));
                }
                break;
            // Assigns from a vector of 0 to 4 equal values, replacing whatever the list held, with
            // nothing as one of the cases.
            default: {
                const std::vector<int> values(static_cast<size_t>(pick(5)), pick(9));
                list = values;
                model = values;
                break;
            }
            }
            // Checked after every step, so a failure names the step that caused it and not a later
            // one. Besides equality with the vector, the size and the conversion back to a vector
            // are checked.
            ASSERT_EQ(list, model) << "round " << round << " step " << step;
            ASSERT_EQ(list.size(), model.size());
            ASSERT_EQ(std::vector<int>(list), model);
            // Compares with a list built afresh from the model. The two reached the same values by
            // different steps, and that history must not count in the comparison.
            ASSERT_TRUE((list == DescriptionValues<int, 2>(model)));
        }
    }
    // The shorter list is a prefix of the longer one, so a comparison that looked only at the
    // common values would call them equal.
    const DescriptionValues<double, 1> a{1.5, 2.5};
    const DescriptionValues<double, 1> b{1.5};
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == std::vector<double>({1.5, 2.5}));
}

// Compares heads and rows with text spelled out in the test, so a change of width, decimals or
// column order fails here even if the reader were changed to match.
TEST(DescriptionTablesTest, FixedLinesAndRowsAsTheFileFormatGivesThem) {
    EXPECT_EQ(DescriptionTables::ObjectTableHead(2), ObjectHeadOfTwo);
    EXPECT_EQ(DescriptionTables::RelationTableHead(1), RelationHeadOfOne);
    EXPECT_EQ(
        DescriptionTables::FormatObjectRow(RegionOfThree()),
        "   5    4   3    120  -2400   1830   -610  1710.26  1790.50  12.3     100   3061000.0   1000000.0"
        "   1061000.0   1000000.0     360.2     359.9     361.0     372.3     365.0     380.0  0.988  1.000"
        "  0.500   4   4   5   0   1   2   3   2   1   2    2  17\n");
    CObjDescription lonely = RegionOfThree();
    // With no neighbours the row ends after the count. The ten characters checked below are the
    // last DirChangeCount, 1, in four, the count 0 in five, and the line end.
    lonely.VRNeighbors.clear();
    const std::string row = DescriptionTables::FormatObjectRow(lonely);
    // The count 0 as " %3d " and the line end, no neighbour numbers.
    EXPECT_EQ(row.substr(row.size() - 10), "   1   0 \n");
    const CRelDescription r = PairOfTwo();
    char expected[1024];
    // The first 31 cells. The metric values with indices 9 and 19 are nine wide and index 20 is
    // seven wide, all three with two decimals; the rest have four.
    std::snprintf(
        expected, sizeof expected,
        "%6d %7d %3d %3d %7d %7d %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %9.2f %7.4f %7.4f "
        "%7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %9.2f %7.2f %7d %6d %6d %6d",
        1, 4, 5, 2, 3, 11, r.MetricValues[0], r.MetricValues[1], r.MetricValues[2], r.MetricValues[3],
        r.MetricValues[4], r.MetricValues[5], r.MetricValues[6], r.MetricValues[7], r.MetricValues[8],
        r.MetricValues[9], r.MetricValues[10], r.MetricValues[11], r.MetricValues[12], r.MetricValues[13],
        r.MetricValues[14], r.MetricValues[15], r.MetricValues[16], r.MetricValues[17], r.MetricValues[18],
        r.MetricValues[19], r.MetricValues[20], 100, 90, 80, 70);
    std::string expectedRow = expected;
    // The matrices go row by row with the DMA and DMB cells in turn, as the heading lists them.
    // The fourth pair, headed DMA9 and DMB9, is therefore cell [1][0].
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            std::snprintf(expected, sizeof expected, " %6.3f %6.3f", r.DMA[i][j], r.DMB[i][j]);
            expectedRow += expected;
        }
    EXPECT_EQ(DescriptionTables::FormatRelationRow(r), expectedRow + "\n");
}

// Writes and reads both tables while the C library uses a decimal comma. Formatting or parsing
// that followed the locale would print 1710,26 or stop reading at 1710.
TEST(DescriptionTablesTest, NumbersKeepTheDecimalPointUnderACommaLocale) {
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the string that setlocale returns may be overwritten by the next call. The
    // skip below needs no restore, since a failed setlocale leaves the locale as it was.
    const std::string previous = saved ? saved : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const std::string objectRow = DescriptionTables::FormatObjectRow(RegionOfThree());
    const std::string relationRow = DescriptionTables::FormatRelationRow(PairOfTwo());
    MemoryFile f(DescriptionTables::ObjectTableHead(1) + objectRow + "\n" +
                 DescriptionTables::RelationTableHead(1) + relationRow);
    RecordDescriptions read;
    const int answer = ReadDescriptionTables(f.file, read);
    // Restored before the first check: a failed ASSERT returns at once and would leave the comma
    // locale to the tests that follow.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(objectRow.find(','), std::string::npos);
    EXPECT_NE(objectRow.find("1710.26"), std::string::npos);
    EXPECT_EQ(relationRow.find(','), std::string::npos);
    ASSERT_EQ(answer, 1);
    EXPECT_DOUBLE_EQ(read.Objects[0].TMBR_A, 1710.26);
}

// Random descriptions written and read again agree in every written field
// to the printed precision.
TEST(DescriptionTablesTest, TablesReadBackToThePrintedPrecision) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> value(-5000.0, 5000.0);
    std::uniform_int_distribution<int> small(0, 12);
    std::vector<CObjDescription> objects;
    std::vector<CRelDescription> relations;
    for (int k = 0; k < 20; ++k) {
        CObjDescription d;
        d.ID = k;
        d.Type = k % 2 ? 1 : 4;
        d.Cnt = 1 + small(rng) % 4;
        d.Weight = 100 - k;
        d.left = -k * 1000;
        d.top = k * 37;
        // The ends of the 32-bit range, which are wider than their columns. The row grows and
        // later cells shift, so the reader cannot rely on fixed positions. The smallest int is
        // written as a difference because 2147483648 does not fit an int.
        d.right = 2147483647 - k;
        d.bottom = -2147483647 - 1;
        d.TMBR_A = value(rng);
        d.TMBR_B = value(rng);
        d.Alpha = value(rng) / 30.0;
        // Runs to Cnt inclusive for the total and its parts. The values are random, so the first
        // is not the sum of the rest, and the tables must still be read.
        for (int i = 0; i <= d.Cnt; ++i)
            d.AreaLength.push_back(std::fabs(value(rng)) * 300.0);
        for (int i = 0; i < d.Cnt; ++i) {
            d.AngularSum.push_back(value(rng));
            d.DirChangeSum.push_back(value(rng));
            d.TMBRRatio.push_back(std::fabs(value(rng)) / 5000.0);
            d.PerpAngleCount.push_back(small(rng));
            d.AbsDirChangeCount.push_back(small(rng));
            d.DirChangeCount.push_back(small(rng));
        }
        // The count is drawn once, from 0 to 12, so rows without neighbours can occur too. Values
        // reach 1200, one digit more than the column of three.
        for (int i = small(rng); i > 0; --i)
            d.VRNeighbors.push_back(small(rng) * 100);
        objects.push_back(d);
    }
    for (int k = 0; k < 30; ++k) {
        CRelDescription d;
        d.Topo = small(rng) % 8;
        d.SubTopo = 1 + small(rng) % 6;
        d.ID0 = k;
        d.ID1 = k + 1;
        d.DirPos0 = 1 + small(rng);
        d.DirPos1 = 13 - small(rng);
        for (double& m : d.MetricValues)
            m = std::fabs(value(rng)) / 5000.0;
        // The three columns with two decimals get values up to 5000; the others stay within 0 to
        // 1.
        d.MetricValues[9] = std::fabs(value(rng));
        d.MetricValues[19] = std::fabs(value(rng));
        d.MetricValues[20] = std::fabs(value(rng));
        d.Weight = k;
        // Multiples of k, so a swap among the four weight columns shows in every row but the
        // first, where all are 0.
        d.TopoW = 2 * k;
        d.MetrW = 3 * k;
        d.DireW = 4 * k;
        for (auto& row : d.DMA)
            for (double& c : row)
                c = std::fabs(value(rng)) / 5000.0;
        for (auto& row : d.DMB)
            for (double& c : row)
                c = std::fabs(value(rng)) / 5000.0;
        d.TopoSim = 0.5; // never written
        relations.push_back(d);
    }
    // A line ahead of the first title makes the reader search for the table and not expect it at
    // the start of the stream.
    std::string text = "leading lines of the dump file\n" + DescriptionTables::ObjectTableHead(20);
    for (const auto& d : objects)
        text += DescriptionTables::FormatObjectRow(d);
    text += "\n" + DescriptionTables::RelationTableHead(30);
    for (const auto& d : relations)
        text += DescriptionTables::FormatRelationRow(d);
    MemoryFile f(text);
    RecordDescriptions read;
    ASSERT_EQ(ReadDescriptionTables(f.file, read), 1);
    ASSERT_EQ(read.Objects.size(), objects.size());
    ASSERT_EQ(read.Relations.size(), relations.size());
    // The sizes are compared first, since the loop watches only the end of a. The tolerances
    // passed in are half a step of the last printed digit: 0.05 for one decimal, 0.0005 for three.
    auto near = [](const std::vector<double>& a, const std::vector<double>& b, double tolerance) {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (std::fabs(*i - *j) > tolerance) return false;
        return true;
    };
    for (size_t k = 0; k < objects.size(); ++k) {
        const CObjDescription& a = objects[k];
        const CObjDescription& b = read.Objects[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(std::tie(a.ID, a.Type, a.Cnt, a.Weight, a.left, a.top, a.right, a.bottom),
                  std::tie(b.ID, b.Type, b.Cnt, b.Weight, b.left, b.top, b.right, b.bottom));
        EXPECT_NEAR(a.TMBR_A, b.TMBR_A, 0.005);
        EXPECT_NEAR(a.TMBR_B, b.TMBR_B, 0.005);
        EXPECT_NEAR(a.Alpha, b.Alpha, 0.05);
        EXPECT_TRUE(near(a.AreaLength, b.AreaLength, 0.05));
        EXPECT_TRUE(near(a.AngularSum, b.AngularSum, 0.05));
        EXPECT_TRUE(near(a.DirChangeSum, b.DirChangeSum, 0.05));
        EXPECT_TRUE(near(a.TMBRRatio, b.TMBRRatio, 0.0005));
        EXPECT_EQ(a.PerpAngleCount, b.PerpAngleCount);
        EXPECT_EQ(a.AbsDirChangeCount, b.AbsDirChangeCount);
        EXPECT_EQ(a.DirChangeCount, b.DirChangeCount);
        EXPECT_EQ(a.VRNeighbors, b.VRNeighbors);
        // Not a column of the table, so it must still be zero after reading.
        EXPECT_EQ(b.ObjSim, 0.0);
    }
    for (size_t k = 0; k < relations.size(); ++k) {
        const CRelDescription& a = relations[k];
        const CRelDescription& b = read.Relations[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(std::tie(a.Topo, a.SubTopo, a.ID0, a.ID1, a.DirPos0, a.DirPos1, a.Weight, a.TopoW, a.MetrW,
                           a.DireW),
                  std::tie(b.Topo, b.SubTopo, b.ID0, b.ID1, b.DirPos0, b.DirPos1, b.Weight, b.TopoW, b.MetrW,
                           b.DireW));
        // Half a step of the last digit again, chosen by column: 0.005 for the three with two
        // decimals, 0.00005 for the rest. For example, 0.12345678 is printed as 0.1235 and comes
        // back 0.000043 off.
        for (int i = 0; i < 21; ++i)
            EXPECT_NEAR(a.MetricValues[i], b.MetricValues[i], i == 9 || i >= 19 ? 0.005 : 0.00005) << i;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(a.DMA[i][j], b.DMA[i][j], 0.0005);
                EXPECT_NEAR(a.DMB[i][j], b.DMB[i][j], 0.0005);
            }
        // The written descriptions held 0.5 here; zero shows that nothing of it went through the
        // text.
        EXPECT_EQ(b.TopoSim, 0.0);
    }
}

// One case: its name, the text to read, the answer expected from ReadDescriptionTables and the
// number of rows expected.
struct DamagedTable {
    const char* name;
    std::function<std::string()> text; // made in the row's test
    int answer;
    // Serves for both lists: a sound case holds one object and one relation, and a refused one
    // adds neither.
    size_t objects;
};

// Odd and damaged tables; each is made when its row runs, where an edit
// that finds nothing to change fails the row.
std::vector<DamagedTable> DamagedTables() {
    const std::string objectRow = DescriptionTables::FormatObjectRow(RegionOfThree());
    const std::string relationRow = DescriptionTables::FormatRelationRow(PairOfTwo());
    const std::string objects = DescriptionTables::ObjectTableHead(1) + objectRow + "\n";
    const std::string relations = DescriptionTables::RelationTableHead(1) + relationRow;
    // Changes the first match only. In a table the title comes before the rows, so "     1 ="
    // meets the row count there. The text to find must therefore be the first of its kind.
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    auto crlf = [](const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    // With the two it already has, this makes 202 neighbours of four characters each, 808 in all.
    // The 243 characters before them bring the row past 1024.
    CObjDescription many = RegionOfThree();
    for (int i = 0; i < 200; ++i)
        many.VRNeighbors.push_back(i);
    const std::string longRow = DescriptionTables::FormatObjectRow(many);
    // The lambdas capture the strings and helpers by value, because they run in the tests, long
    // after this function has returned. Damage in either table is expected to refuse both: a bad
    // relation cell also drops the sound object row.
    return {
        {"both tables", [=] { return objects + relations; }, 1, 1},
        {"CR LF line ends", [=] { return crlf(objects + relations); }, 1, 1},
        {"a blank line between the header and the rows",
         [=] { return replace(objects, "Neighbors\n", "Neighbors\n\n") + relations; }, 1, 1},
        {"a row of more than 1024 characters",
         [=] { return DescriptionTables::ObjectTableHead(1) + longRow + "\n" + relations; }, 1, 1},
        {"no relation table (a sketch of one object)", [=] { return objects; }, 0, 0},
        {"no tables", [=] { return std::string("=== Dump File: x.dmp\n"); }, 0, 0},
        {"title line cut after its 21 characters",
         [=] {
             // Takes away the count with the blanks around it, so the title is still found but is
             // followed directly by the signs of the rule.
             return replace(objects, "= Object Descriptions     1 ", "= Object Descriptions") + relations;
         },
         0, 0},
        {"row count of 2^31", [=] { return replace(objects, "     1 =", " 2147483648 =") + relations; }, 0,
         0},
        {"row count of 2^31 - 1", [=] { return replace(objects, "     1 =", " 2147483647 =") + relations; },
         0, 0},
        {"negative row count", [=] { return replace(objects, "     1 =", "    -5 =") + relations; }, 0, 0},
        {"row count that is text", [=] { return replace(objects, "     1 =", "   one =") + relations; }, 0,
         0},
        {"more rows counted than written",
         [=] { return replace(objects, "     1 =", "     2 =") + relations; }, 0, 0},
        {"a relation row count beyond its rows",
         [=] { return objects + replace(relations, "     1 =", "     3 ="); }, 0, 0},
        {"a table cut in its header", [=] { return objects.substr(0, 100); }, 0, 0},
        {"nan in a cell", [=] { return replace(objects, "1710.26", "    nan") + relations; }, 0, 0},
        {"inf in a relation cell", [=] { return objects + replace(relations, " 250.12", "    inf"); }, 0, 0},
        {"text where a number belongs", [=] { return replace(objects, "-2400", "north") + relations; }, 0, 0},
        {"a rectangle beyond 32 bits", [=] { return replace(objects, "-2400", "-4294967296") + relations; },
         0, 0},
        {"Cnt larger than its row",
         [=] { return replace(objects, "   5    4   3", "   5    4  30") + relations; }, 0, 0},
        {"Cnt of 2^31 - 1",
         [=] { return replace(objects, "   5    4   3", "   5    4 2147483647") + relations; }, 0, 0},
        {"negative Cnt", [=] { return replace(objects, "   5    4   3", "   5    4  -3") + relations; }, 0,
         0},
        {"a neighbour count beyond the row",
         [=] { return replace(objects, "   2    2  17", " 99999999    2  17") + relations; }, 0, 0},
        {"a negative neighbour count",
         [=] { return replace(objects, "   2    2  17", "  -2    2  17") + relations; }, 0, 0},
    };
}

// GoogleTest calls this to show a case in its messages. It finds the function through the
// namespace of DamagedTable, so the two must stay in the same one.
void PrintTo(const DamagedTable& c, std::ostream* os) {
    *os << c.name;
}

class DescriptionTablesRead : public ::testing::TestWithParam<DamagedTable> {};

// A table that cannot be read whole is not read at all; odd but sound
// layouts read as the plain one.
TEST_P(DescriptionTablesRead, OddAndDamagedTables) {
    const DamagedTable& c = GetParam();
    MemoryFile f(c.text());
    RecordDescriptions read;
    // One object is there beforehand, so the checks can tell adding from replacing. This is why
    // the object counts below are one higher than in the case.
    read.Objects.push_back(CObjDescription());
    EXPECT_EQ(ReadDescriptionTables(f.file, read), c.answer);
    // What was there stays; a failed read adds nothing.
    EXPECT_EQ(read.Objects.size(), 1 + c.objects);
    EXPECT_EQ(read.Relations.size(), c.objects);
    if (c.answer == 1) {
        // Cnt is 3 in every sound case, and AreaLength has one value more. The relation's ID0 is
        // the 5 from PairOfTwo.
        EXPECT_EQ(read.Objects.back().AreaLength.size(), 4u);
        EXPECT_EQ(read.Relations.back().ID0, 5);
    }
    // The same text read from memory reads the same.
    const std::string text = c.text();
    // The reader is given a view, so the text needs a name and must outlive it. With round
    // brackets in place of the braces this line would declare a function.
    CLineReader inMemory{std::string_view(text)};
    RecordDescriptions fromText;
    fromText.Objects.push_back(CObjDescription());
    EXPECT_EQ(ReadDescriptionTables(inMemory, fromText), c.answer);
    EXPECT_EQ(fromText.Objects.size(), 1 + c.objects);
    EXPECT_EQ(fromText.Relations.size(), c.objects);
}

// DamagedTables runs twice, for the cases and for their names, so it must give the same rows in
// the same order each time. Both calls happen before any test runs, which is why the edits with
// their checks wait inside the lambdas.
INSTANTIATE_TEST_SUITE_P(Tables, DescriptionTablesRead, ::testing::ValuesIn(DamagedTables()),
                         RowNames(DamagedTables()));

class DescriptionDocTest : public ::testing::Test {
protected:
    DescriptionDocTest() {
        GetSettings().AutoDetectText = 0;
        doc.AttachViews(&views);
    }
    // Members are destroyed in reverse order, so views goes before doc. Detaching here, while both
    // still exist, keeps the document from holding a pointer to destroyed views.
    ~DescriptionDocTest() override { doc.AttachViews(nullptr); }

    // Objects analysed and related as a save leaves them.
    void Process() {
        // Objects first, because the relations are worked out between the objects as the analysis
        // leaves them.
        doc.OnUpdateAllObjects();
        doc.OnUpdateAllRelations();
    }
    // Builds a point object by hand from a single stroke one unit long, setting the type and the
    // segmented mark directly instead of through the analysis. The geometry is updated after the
    // element is added, since it depends on it.
    CSObject* AddPoint(CPoint at) {
        auto o = doc.Sketch().NewObject();
        o->AddElement(
            doc.Editor().NewStroke(at, CPoint(at.x + 1, at.y), CTimeStamp(90.0), CTimeStamp(90.1), 0, 5, o.get()));
        o->UpdateGeometry();
        o->m_Type = ObjPoint;
        o->m_Segmented = 1;
        // Ownership moves into the sketch and o is empty afterwards, so callers work with the
        // pointer that AddObject returns.
        return doc.Sketch().AddObject(std::move(o));
    }

    ScopedAppFolder app;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    StrokeSynth synth{21};
};

// The sketch holds three objects, but the point gets neither a row nor a relation: two object rows
// and one pair are expected, with both titles giving those numbers.
TEST_F(DescriptionDocTest, TwoRegionsAndAPointGiveTwoRowsAndOnePair) {
    doc.Editor().PenUp(synth.Rectangle({1000, -1000}, {1600, -1400}));
    synth.PauseBetweenObjects();
    doc.Editor().PenUp(synth.Circle({4000, -4000}, 300));
    synth.PauseBetweenObjects();
    doc.OnUpdateAllObjects();
    // Added after the analysis, which would take the point apart again.
    AddPoint({8000, -8000});
    doc.OnUpdateAllRelations();
    MemoryFile f;
    EXPECT_EQ(doc.OnPutAllObjects(f.file), 2);
    EXPECT_EQ(doc.PutAllRelDescriptions(f.file), 1);
    const std::string text = f.Text();
    // rfind with start 0 can match only at the beginning, so this asks whether the text starts
    // with the heading.
    EXPECT_EQ(text.rfind(ObjectHeadOfTwo, 0), 0u);
    EXPECT_NE(text.find(RelationHeadOfOne), std::string::npos);
    // One empty line after the object table, none after the relation table.
    EXPECT_NE(text.find("\n\n" + Rule(60) + "\n= Relation"), std::string::npos);
    EXPECT_NE(text.substr(text.size() - 2), "\n\n");
    // Text() read to the end of the stream, so the tables are read again from the start.
    std::rewind(f.file);
    RecordDescriptions read;
    ASSERT_EQ(ReadDescriptionTables(f.file, read), 1);
    ASSERT_EQ(read.Objects.size(), 2u);
    EXPECT_EQ(read.Objects[0].ID, 0);
    EXPECT_EQ(read.Objects[1].ID, 1);
    ASSERT_EQ(read.Relations.size(), 1u);
    EXPECT_EQ(read.Relations[0].ID0, 0);
    EXPECT_EQ(read.Relations[0].ID1, 1);
    EXPECT_EQ(read.Relations[0].SubTopo, PairRegionRegion);
    EXPECT_EQ(read.Relations[0].Topo, TopoDisjoint);
    // No message is expected on this path; any that was captured fails the test and shows its
    // text.
    for (const std::string& t : messages.Texts())
        ADD_FAILURE() << "message: " << t;
}

TEST_F(DescriptionDocTest, DescriptionIsFilledFromTheObject) {
    doc.Editor().PenUp(synth.Rectangle({1000, -1000}, {1600, -1400}));
    synth.PauseBetweenObjects();
    doc.Editor().PenUp(synth.Line({4000, -4000}, {4900, -4300}));
    Process();
    CSObject* region = doc.Sketch().FirstObject();
    CSObject* line = doc.Sketch().LastObject();
    // Set by hand after the analysis, so that UpdateDescription has to fetch the current values
    // from the object.
    region->m_VoronoiNeighbors = {1, 7};
    region->m_Weight = 80;
    for (CSObject* o : {region, line}) {
        o->UpdateDescription();
        const CObjDescription& d = o->m_Description;
        EXPECT_EQ(d.ID, o->m_ID);
        EXPECT_EQ(d.Type, o->m_Type);
        EXPECT_EQ(std::tie(d.left, d.top, d.right, d.bottom),
                  std::tie(o->m_Rect.left, o->m_Rect.top, o->m_Rect.right, o->m_Rect.bottom));
        EXPECT_EQ(d.Alpha, o->m_TMBR.Angle);
        // The first side length is the distance between midpoints 0 and 1 of the object's
        // rectangle.
        EXPECT_DOUBLE_EQ(d.TMBR_A, std::hypot(o->m_TMBR.Midpoints[0].x - o->m_TMBR.Midpoints[1].x,
                                              o->m_TMBR.Midpoints[0].y - o->m_TMBR.Midpoints[1].y));
        EXPECT_TRUE(d.IsWellFormed());
        EXPECT_EQ(d.VRNeighbors, std::vector<int>(o->m_VoronoiNeighbors.begin(), o->m_VoronoiNeighbors.end()));
    }
    EXPECT_EQ(region->m_Description.Weight, 80);
    // Cnt depends on the type: the number of regions for a region object, the number of kernels
    // for a line. The leading AreaLength value likewise is an area for the one and a length for
    // the other.
    EXPECT_EQ(region->m_Description.Cnt, static_cast<int>(region->m_Regions.size()));
    EXPECT_DOUBLE_EQ(region->m_Description.AreaLength.front(), region->GetArea());
    EXPECT_EQ(line->m_Description.Cnt, static_cast<int>(line->m_Kernels.size()));
    EXPECT_DOUBLE_EQ(line->m_Description.AreaLength.front(), line->GetDescrLength());
    // The ends lie 900 and 300 apart, which gives about 948.7. The tolerance of 10 leaves room for
    // the stroke to differ from the ideal line.
    EXPECT_NEAR(line->m_Description.AreaLength.front(), std::hypot(900.0, 300.0), 10.0);
}

TEST_F(DescriptionDocTest, ObjectsWithoutWholeDescriptionsAndMissingRelationsKeepTheCountsTrue) {
    doc.Editor().PenUp(synth.Rectangle({1000, -1000}, {1600, -1400}));
    synth.PauseBetweenObjects();
    doc.Editor().PenUp(synth.Circle({4000, -4000}, 300));
    synth.PauseBetweenObjects();
    doc.Editor().PenUp(synth.Rectangle({7000, -7000}, {7600, -7400}));
    Process();
    // A region object that lost its regions has no whole description.
    CSObject* broken = doc.Sketch().FirstObject();
    // With the rectangle reset as well, the writer has to work it out again from the empty region
    // list, which gives the first of the messages expected below.
    broken->m_Regions.clear();
    broken->m_TMBR = TMBRRecord();
    // And one pair lost its relation.
    doc.Network().AllRelations().pop_back();
    // The objects' own lists are emptied too, so none of them still lists the removed pair.
    for (const auto& o : doc.Sketch().Objects())
        o->m_Relations.clear();
    MemoryFile f;
    // Three objects less the broken one give two rows, and three pairs less the removed one give
    // two relations.
    EXPECT_EQ(doc.OnPutAllObjects(f.file), 2);
    EXPECT_EQ(doc.PutAllRelDescriptions(f.file), 2);
    const std::string text = f.Text();
    // The titles must give the rows really written, not the three objects in the sketch: a count
    // above the rows makes the reader refuse both tables.
    EXPECT_NE(text.find("= Object Descriptions     2 ="), std::string::npos);
    EXPECT_NE(text.find("= Relation Descriptions     2 ="), std::string::npos);
    // The order matters: the two messages about the broken object come while the object table is
    // written, the one about the missing relation while the second table is.
    const std::vector<std::string> expected{"Error in: CSObject::FindTMBRs()\nRegion List is empty!",
                                            "Error in PutObjDescription\nInconsistancy in List",
                                            "Relation Ptr == NULL! (OnPutAllRelations)"};
    EXPECT_EQ(messages.Texts(), expected);
    std::rewind(f.file);
    RecordDescriptions read;
    ASSERT_EQ(ReadDescriptionTables(f.file, read), 1);
    EXPECT_EQ(read.Objects.size(), 2u);
    EXPECT_EQ(read.Relations.size(), 2u);
}

// Each writer answers 0 and leaves the stream untouched. An empty sketch and a null stream give
// the same message from OnPutAllObjects, while an empty relation list with a valid stream gives
// none. Five calls therefore leave four messages.
TEST_F(DescriptionDocTest, WritersWithoutStreamOrObjects) {
    MemoryFile f;
    EXPECT_EQ(doc.OnPutAllObjects(f.file), 0);
    EXPECT_EQ(doc.OnPutAllObjects(nullptr), 0);
    EXPECT_EQ(doc.PutAllRelDescriptions(nullptr), 0);
    EXPECT_EQ(doc.PutAllRelDescriptions(f.file), 0); // no relations: nothing at all
    CSObject object;
    EXPECT_EQ(object.PutObjDescription(nullptr), 0);
    EXPECT_EQ(f.Text(), "");
    const std::vector<std::string> expected{"Error in OnPutAllObjects()!\nNo Objects of file ptr == NULL",
                                            "Error in OnPutAllObjects()!\nNo Objects of file ptr == NULL",
                                            "Error in PutAllRelDescriptions()!\nFile ptr == NULL",
                                            "Error in PutObjDescription()\nFile Ptr == NULL"};
    EXPECT_EQ(messages.Texts(), expected);
}

} // namespace
