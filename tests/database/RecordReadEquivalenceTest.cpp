// The database read takes each record file whole and reads its lines from
// memory, with a quick conversion for the plain decimals the tables hold.
// Here it is held against the stream read of the same files (header and
// tables through a reader of the open file, as a file too large to read
// whole is still read) and the full number conversion: every field of
// every record must come out the same to the bit, and every record left
// out must be left out for the same reason.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "database/QuerySession.h"
#include "database/RecordFiles.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/TextScan.h"
#include "relations/DescriptionTables.h"
#include "support/DocTestSupport.h"
#include "support/MapSketch.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// ---- the straightforward forms ----

// The full conversion of a word: a leading '+' passed over, the whole word
// a finite number.
bool FullToDouble(std::string_view word, double& value) {
    if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
    if (word.empty()) return false;
    double v = 0.0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// One record file through a reader of the open stream.
struct StreamRead {
    bool opened = false;
    int header = 0;
    RecordFiles::RecordHeader counts;
    int tables = 0;
    RecordDescriptions descriptions;
};

StreamRead ReadByStream(const std::string& path) {
    StreamRead r;
    std::FILE* f = RecordFiles::OpenRecordFile(path);
    if (!f) return r;
    r.opened = true;
    CLineReader reader(f);
    r.header = RecordFiles::ReadRecordHeader(reader, r.counts);
    if (r.header) r.tables = ReadDescriptionTables(reader, r.descriptions);
    std::fclose(f);
    return r;
}

// The tables read word by word with CWordScanner, every line copied: the
// reading as it stands written out, against which the quick scan of the
// rows is held.
namespace literal {

bool FindTitle(CLineReader& reader, const char* title, size_t key, std::string& line) {
    while (reader.ReadLine(line))
        if (line.size() >= key && line.compare(0, key, title, key) == 0) return true;
    return false;
}

bool NextRowLine(CLineReader& reader, std::string& line) {
    while (reader.ReadLine(line))
        if (!CWordScanner(line).AtEnd()) return true;
    return false;
}

bool Int32(CWordScanner& w, int& value) {
    int64_t v = 0;
    if (!w.NextInt64(v) || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

template <class List, class Next> bool Values(CWordScanner& w, int64_t n, List& list, Next next) {
    for (int64_t i = 0; i < n; ++i) {
        typename List::value_type v{};
        if (!next(w, v)) return false;
        list.push_back(v);
    }
    return true;
}

bool ObjectRow(const std::string& line, CObjDescription& d) {
    CWordScanner w(line);
    d.ClearLists();
    if (!w.NextInt(d.ID) || !w.NextInt(d.Type) || !w.NextInt(d.Cnt) || d.Cnt < 0) return false;
    if (!Int32(w, d.left) || !Int32(w, d.top) || !Int32(w, d.right) || !Int32(w, d.bottom)) return false;
    if (!w.NextDouble(d.TMBR_A) || !w.NextDouble(d.TMBR_B) || !w.NextDouble(d.Alpha) || !w.NextInt(d.Weight))
        return false;
    auto dbl = [](CWordScanner& s, double& v) { return s.NextDouble(v); };
    auto num = [](CWordScanner& s, int& v) { return s.NextInt(v); };
    const int64_t n = d.Cnt;
    if (!Values(w, n + 1, d.AreaLength, dbl) || !Values(w, n, d.AngularSum, dbl) ||
        !Values(w, n, d.DirChangeSum, dbl) || !Values(w, n, d.TMBRRatio, dbl) ||
        !Values(w, n, d.PerpAngleCount, num) || !Values(w, n, d.AbsDirChangeCount, num) ||
        !Values(w, n, d.DirChangeCount, num))
        return false;
    int neighbours = 0;
    return w.NextInt(neighbours) && neighbours >= 0 && Values(w, neighbours, d.VRNeighbors, num);
}

bool RelationRow(const std::string& line, CRelDescription& d) {
    CWordScanner w(line);
    if (!w.NextInt(d.Topo) || !w.NextInt(d.SubTopo) || !w.NextInt(d.ID0) || !w.NextInt(d.ID1) ||
        !w.NextInt(d.DirPos0) || !w.NextInt(d.DirPos1))
        return false;
    for (double& m : d.MetricValues)
        if (!w.NextDouble(m)) return false;
    if (!w.NextInt(d.Weight) || !w.NextInt(d.TopoW) || !w.NextInt(d.MetrW) || !w.NextInt(d.DireW)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!w.NextDouble(d.DMA[i][j]) || !w.NextDouble(d.DMB[i][j])) return false;
    return true;
}

template <class Row, class Parse>
int Table(CLineReader& reader, const char* title, size_t key, std::vector<Row>& rows, Parse parse) {
    std::string line;
    int count = 0;
    if (!FindTitle(reader, title, key, line) || line.size() <= key + 1) return 0;
    CWordScanner head(std::string_view(line).substr(key + 1));
    if (!head.NextInt(count) || count < 0) return 0;
    for (int i = 0; i < 2; ++i)
        if (!reader.ReadLine(line)) return 0;
    std::vector<Row> read;
    for (int i = 0; i < count; ++i)
        if (!NextRowLine(reader, line) || !parse(line, read.emplace_back())) return 0;
    if (!NextRowLine(reader, line)) {
        if (reader.TooLong()) return 0;
    } else if (line[line.find_first_not_of(" \t\r\v\f")] != '=') {
        return 0;
    }
    rows.insert(rows.end(), read.begin(), read.end());
    return 1;
}

int Tables(CLineReader& reader, RecordDescriptions& d) {
    RecordDescriptions read;
    if (!Table(reader, "= Object Descriptions ", 21, read.Objects, ObjectRow)) return 0;
    if (!Table(reader, "= Relation Descriptions ", 23, read.Relations, RelationRow)) return 0;
    d = read;
    return 1;
}

} // namespace literal

// ---- field by field ----

bool Same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <class List> bool SameDoubles(const List& a, const List& b) {
    if (a.size() != b.size()) return false;
    auto j = b.begin();
    for (auto i = a.begin(); i != a.end(); ++i, ++j)
        if (!Same(*i, *j)) return false;
    return true;
}

void ExpectSameObject(const CObjDescription& a, const CObjDescription& b) {
    EXPECT_EQ(a.ID, b.ID);
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.Cnt, b.Cnt);
    EXPECT_EQ(a.Weight, b.Weight);
    EXPECT_TRUE(Same(a.ObjSim, b.ObjSim));
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.bottom, b.bottom);
    EXPECT_TRUE(Same(a.Alpha, b.Alpha));
    EXPECT_TRUE(Same(a.TMBR_A, b.TMBR_A));
    EXPECT_TRUE(Same(a.TMBR_B, b.TMBR_B));
    EXPECT_TRUE(SameDoubles(a.AreaLength, b.AreaLength));
    EXPECT_TRUE(SameDoubles(a.TMBRRatio, b.TMBRRatio));
    EXPECT_TRUE(SameDoubles(a.AngularSum, b.AngularSum));
    EXPECT_TRUE(SameDoubles(a.DirChangeSum, b.DirChangeSum));
    EXPECT_EQ(a.PerpAngleCount, b.PerpAngleCount);
    EXPECT_EQ(a.DirChangeCount, b.DirChangeCount);
    EXPECT_EQ(a.AbsDirChangeCount, b.AbsDirChangeCount);
    EXPECT_EQ(a.VRNeighbors, b.VRNeighbors);
}

void ExpectSameRelation(const CRelDescription& a, const CRelDescription& b) {
    EXPECT_EQ(a.Topo, b.Topo);
    EXPECT_EQ(a.SubTopo, b.SubTopo);
    EXPECT_EQ(a.ID0, b.ID0);
    EXPECT_EQ(a.ID1, b.ID1);
    EXPECT_EQ(a.DirPos0, b.DirPos0);
    EXPECT_EQ(a.DirPos1, b.DirPos1);
    EXPECT_EQ(a.Weight, b.Weight);
    EXPECT_EQ(a.TopoW, b.TopoW);
    EXPECT_EQ(a.MetrW, b.MetrW);
    EXPECT_EQ(a.DireW, b.DireW);
    EXPECT_TRUE(Same(a.TopoSim, b.TopoSim));
    EXPECT_TRUE(Same(a.MetrSim, b.MetrSim));
    EXPECT_TRUE(Same(a.DireSim, b.DireSim));
    EXPECT_TRUE(SameDoubles(a.MetricValues, b.MetricValues));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SameDoubles(a.DMA[i], b.DMA[i]));
        EXPECT_TRUE(SameDoubles(a.DMB[i], b.DMB[i]));
    }
}

class RecordReadEquivalenceTest : public ::testing::Test {
public:
    RecordReadEquivalenceTest() : folder(CurrentTestFolderName("pendrix-readeq-")) {
        GetSettings().AutoDetectText = 0;
        fs::create_directory(DB());
    }

    fs::path DB() const { return folder.Path() / "database"; }
    std::string DBFolder() const { return DB().string() + "/"; }

    // Seeded map sketches of 6 to 13 objects, stored by the document as the
    // records of a database are.
    void StoreMaps(int count) {
        for (int k = 0; k < count; ++k) {
            CPendrixDoc maker;
            FakeViews views;
            maker.AttachViews(&views);
            maker.m_Query.m_BaseFolder = folder.Path().string() + "/";
            maker.m_Query.m_DBFolder = "database/";
            maker.m_ConfirmStore = 0;
            const uint32_t seed = 500u + static_cast<uint32_t>(k);
            StrokeSynth synth(seed);
            DrawMapSketch(maker, synth, MakeMapSketch(seed, 6 + k % 8));
            maker.StoreSketchInDB(0);
            maker.AttachViews(nullptr);
        }
    }

    // The folder read as the query reads it, held against the stream read
    // of each listed file; at least atLeast records are read.
    void ExpectReadAsByStream(size_t atLeast) {
        CPendrixDoc doc;
        FakeViews views;
        doc.AttachViews(&views);
        messages.Clear();
        const int read = doc.Session().ReadDB(DBFolder(), nullptr, nullptr, nullptr);
        doc.AttachViews(nullptr);
        std::vector<RecordFiles::SkippedRecord> skipped;
        std::vector<StreamRead> kept;
        std::vector<std::string> keptNames;
        for (const std::string& name : Files::ListDumpFiles(DBFolder())) {
            StreamRead r = ReadByStream(DBFolder() + name);
            if (!r.opened)
                skipped.push_back({name, "it cannot be opened"});
            else if (!r.header)
                skipped.push_back({name, "its header is damaged or cut short"});
            else if (r.tables && !r.descriptions.Objects.empty()) {
                kept.push_back(std::move(r));
                keptNames.push_back(name);
            } else if (r.counts.Regions + r.counts.Lines >= 2)
                skipped.push_back({name, "its description tables are damaged or cut short"});
        }
        EXPECT_EQ(static_cast<size_t>(read), kept.size());
        EXPECT_GE(kept.size(), atLeast);
        const auto& names = doc.Session().ReadRecordNames();
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), keptNames);
        if (skipped.empty())
            EXPECT_TRUE(messages.Texts().empty());
        else
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>({RecordFiles::SkippedRecordsMessage(DBFolder(), skipped)}));
        ASSERT_EQ(doc.Session().Records().size(), kept.size());
        auto r = doc.Session().Records().begin();
        for (size_t i = 0; i < kept.size(); ++i, ++r) {
            SCOPED_TRACE(keptNames[i]);
            EXPECT_EQ(r->m_FileName, keptNames[i]);
            EXPECT_EQ(r->m_Annotation, kept[i].counts.Annotation);
            EXPECT_EQ(r->m_Regions, kept[i].counts.Regions);
            EXPECT_EQ(r->m_Lines, kept[i].counts.Lines);
            EXPECT_EQ(r->m_Points, kept[i].counts.Points);
            EXPECT_EQ(r->m_TextObjects, kept[i].counts.Texts);
            const auto& objects = kept[i].descriptions.Objects;
            const auto& relations = kept[i].descriptions.Relations;
            ASSERT_EQ(r->m_ObjDescriptions.size(), objects.size());
            ASSERT_EQ(r->m_RelDescriptions.size(), relations.size());
            for (size_t k = 0; k < objects.size(); ++k)
                ExpectSameObject(r->m_ObjDescriptions[k], objects[k]);
            for (size_t k = 0; k < relations.size(); ++k)
                ExpectSameRelation(r->m_RelDescriptions[k], relations[k]);
        }
    }

    ScopedAppFolder app;
    ScopedMessageCapture messages;
    TempFolder folder;
};

} // namespace

TEST(PlainDecimalTest, EveryWordConvertsAsTheFullConversionDoes) {
    std::vector<std::string> words = {
        "0", "-0", "0.0", "-0.0", "1", "-1", "7.", ".5", "-.5", "+1.5", "+-1.5", "-+1.5", "--1", "-", "+", ".",
        "1.2.3", "1e5", "1E-3", "-2.5e+2", "0x10", "nan", "-nan", "inf", "-inf", "infinity", "1,5", "12a",
        "123456789012345", "-123456789012345", "1234567890123456", "12345678901234567890", "99999999999999.9",
        "999999999999999.9", "0.000000000000001", "0.0000000000000001", "00000000000001.5",
        "000000000000001.5", "1.7976931348623157e308", "1e400", "4.9e-324", "1e-400", "3.14159265358979",
        "2.718281828459045", "0.1", "0.2", "0.3", "9007199254740993", "900719925474099.3", "1710.26",
    };
    std::mt19937 random(12345);
    // What the table writers print: fixed decimals of every width they use,
    // over magnitudes from almost nothing to beyond any sketch.
    const char* formats[] = {"%.1f", "%.2f", "%.3f", "%.4f", "%.0f", "%.6f", "%.9f"};
    for (int i = 0; i < 40000; ++i) {
        const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-6.0, 16.0)(random));
        const double v = std::uniform_real_distribution<double>(-magnitude, magnitude)(random);
        char text[64];
        std::snprintf(text, sizeof text, formats[i % 7], v);
        words.push_back(text);
    }
    for (int i = 0; i < 5000; ++i) {
        // Random digits with a point anywhere, up to 18 of them.
        std::string w = i % 3 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 18);
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) w += '.';
            w += static_cast<char>('0' + random() % 10);
        }
        words.push_back(w);
    }
    for (const std::string& w : words) {
        double expected = -12345.0, actual = -12345.0;
        const bool full = FullToDouble(w, expected);
        const bool quick = TextScan::ToDouble(w, actual);
        ASSERT_EQ(quick, full) << w;
        ASSERT_TRUE(Same(actual, expected)) << w << ": " << actual << " against " << expected;
    }
}

// The lines of a text in memory against the same bytes read from a stream:
// each kind of read in seeded turns on seeded texts (the key at line starts
// and inside lines, CR LF ends, NUL bytes, empty lines, no last line end,
// lines too long to take), with the same answers, lines and line numbers.
TEST(LineReadTest, LinesFromMemoryReadAsFromAStream) {
    std::mt19937 random(99);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::string key = "= Object Descriptions";
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int lines = pick(40);
        for (int i = 0; i < lines; ++i) {
            switch (pick(10)) {
            case 0: text += key + " 3 ==="; break;
            case 1: text += "x" + key; break;
            case 2: text += key.substr(0, static_cast<size_t>(pick(static_cast<int>(key.size())))); break;
            case 3: text += std::string(1, '\0') + "a\rb"; break;
            case 4: break;
            case 5:
                if (round % 50 == 0) text += std::string(CLineReader::MaxLineLength + static_cast<size_t>(pick(3)), 'w');
                break;
            default: text += std::string(static_cast<size_t>(pick(30)), static_cast<char>('a' + pick(26)));
            }
            if (i + 1 < lines || pick(2)) text += pick(4) ? "\n" : "\r\n";
        }
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
        CLineReader stream(file);
        CLineReader memory{std::string_view(text)};
        for (int step = 0; step < 30; ++step) {
            const int kind = pick(3);
            std::string fromStream, fromMemory;
            bool a = false, b = false;
            if (kind == 0) {
                a = stream.ReadLine(fromStream);
                b = memory.ReadLine(fromMemory);
            } else {
                std::string_view viewA, viewB;
                const std::string_view k = std::string_view(key).substr(0, static_cast<size_t>(1 + pick(21)));
                a = kind == 1 ? stream.ReadLine(viewA) : stream.ReadLineStartingWith(k, viewA);
                b = kind == 1 ? memory.ReadLine(viewB) : memory.ReadLineStartingWith(k, viewB);
                fromStream = viewA;
                fromMemory = viewB;
            }
            ASSERT_EQ(a, b) << "round " << round << " step " << step;
            ASSERT_EQ(fromStream, fromMemory) << "round " << round << " step " << step;
            ASSERT_EQ(stream.TooLong(), memory.TooLong()) << "round " << round << " step " << step;
            ASSERT_EQ(stream.LineNumber(), memory.LineNumber()) << "round " << round << " step " << step;
        }
        std::fclose(file);
    }
}

// Both tables of text read by the quick scan and word by word: the same
// answer and the same rows. The answer.
int ExpectTablesReadAsWordByWord(const std::string& text) {
    RecordDescriptions quick, word;
    CLineReader quickReader{std::string_view(text)};
    CLineReader wordReader{std::string_view(text)};
    const int q = ReadDescriptionTables(quickReader, quick);
    EXPECT_EQ(q, literal::Tables(wordReader, word));
    EXPECT_EQ(quick.Objects.size(), word.Objects.size());
    EXPECT_EQ(quick.Relations.size(), word.Relations.size());
    for (size_t k = 0; k < quick.Objects.size() && k < word.Objects.size(); ++k)
        ExpectSameObject(quick.Objects[k], word.Objects[k]);
    for (size_t k = 0; k < quick.Relations.size() && k < word.Relations.size(); ++k)
        ExpectSameRelation(quick.Relations[k], word.Relations[k]);
    return q;
}

// The rows of both tables, quick scan against the word-by-word reading, on
// seeded tables of the numbers the writers print and of words of every
// other kind in any place: blanks of every sort, signs, exponents, words
// too long for the quick conversion, numbers out of range, words cut at
// the end of the line.
TEST(RowScanTest, TablesReadAsWordByWord) {
    std::mt19937 random(4711);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::vector<std::string> odd = {
        "0.0000", "0.000", "1.000", "-0.0000", "-0.000", "-1.000", "0.00000", "0.0000.", "0.0000x", "1.0000",
        "0.00", "1.00", "00.000", "10.000", "+0.0000", "+1.000", "1.000e5", "0.000e1", "1.000,", "0.0000-",
        "7.", ".5", "-.5", "-", "+", ".", "1e3", "0x1", "nan", "inf", "-inf", "1,5", "12a", "1.2.3", "--1",
        "+-1", "-+1", "12345678901234567890", "123456789012345678", "1234567890123456789", "999999999999999",
        "99999999.9999999", "1234567.12345678", "12345678.1", "1234567.1", "123.45678901", "2147483647",
        "2147483648", "-2147483648", "-2147483649", "4294967296", "00000000", "000000000", "-00000001",
        "0.0000000000000001", "100", "-7", "0", "-0", "007", "\x01", "0.000\xff",
    };
    auto blanks = [&] {
        static const char* const kinds[] = {" ", " ", " ", "  ", "   ", "        ", "         ", "\t", " \t ", "\v",
                                            "\f", "\r", " \r "};
        return std::string(kinds[pick(13)]);
    };
    // A number as the writers print them, or now and then any other word.
    auto number = [&](bool integer) -> std::string {
        if (pick(40) == 0) return odd[static_cast<size_t>(pick(static_cast<int>(odd.size())))];
        char text[64];
        if (integer) {
            const int width = 1 + pick(7);
            std::snprintf(text, sizeof text, "%*d", width, pick(3) == 0 ? -pick(1000) : pick(100000));
            return text;
        }
        switch (pick(6)) {
        case 0: return "0.0000";
        case 1: return pick(2) ? "0.000" : "1.000";
        default: {
            const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-3.0, 9.0)(random));
            const double v = std::uniform_real_distribution<double>(-magnitude, magnitude)(random);
            const char* formats[] = {"%.1f", "%.2f", "%.3f", "%.4f", "%7.4f", "%9.2f", "%11.1f"};
            std::snprintf(text, sizeof text, formats[pick(7)], v);
            return text;
        }
        }
    };
    auto row = [&](const std::vector<bool>& integers) {
        std::string line = pick(3) ? blanks() : "";
        for (size_t i = 0; i < integers.size(); ++i) {
            if (i > 0) line += blanks();
            line += number(integers[i]);
        }
        // Now and then a word more, or one less, or blanks after the last.
        if (pick(12) == 0) line += blanks() + number(pick(2));
        const char* const anyBlank = " \t\r\v\f";
        const size_t last = line.find_last_not_of(anyBlank);
        if (pick(12) == 0 && last != std::string::npos) {
            const size_t before = line.find_last_of(anyBlank, last);
            line.erase(before == std::string::npos ? 0 : before); // the last word left out
        } else if (pick(12) == 0 && last != std::string::npos) {
            line.erase(last); // the last word cut short
        }
        if (pick(4) == 0) line += blanks();
        return line;
    };
    auto objectRow = [&] {
        const int cnt = pick(8) == 0 ? pick(5) : 1 + pick(2);
        // Now and then a count the values do not follow.
        const int written = pick(12) == 0 ? cnt + 1 : cnt;
        std::vector<bool> integers = {true, true, true, true, false, false, false, true};
        integers.insert(integers.end(), static_cast<size_t>(cnt + 1), false);
        integers.insert(integers.end(), static_cast<size_t>(3 * cnt), false);
        integers.insert(integers.end(), static_cast<size_t>(3 * cnt), true);
        std::string line = std::to_string(pick(20)) + blanks() + (pick(2) ? "4" : "1") + blanks() +
                           std::to_string(written) + blanks() + row(integers);
        const int neighbours = pick(6);
        line += blanks() + std::to_string(neighbours);
        for (int i = 0; i < neighbours + (pick(10) == 0 ? 1 : 0); ++i)
            line += blanks() + std::to_string(pick(14));
        return line;
    };
    auto relationRow = [&] {
        std::vector<bool> integers(6, true);
        integers.insert(integers.end(), 21, false);
        integers.insert(integers.end(), 4, true);
        integers.insert(integers.end(), 18, false);
        return row(integers);
    };
    int readWhole = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = "header\n";
        const int objects = pick(4);
        text += DescriptionTables::ObjectTableHead(objects);
        for (int i = 0; i < objects; ++i)
            text += objectRow() + "\n";
        text += "\n";
        const int relations = pick(5);
        text += DescriptionTables::RelationTableHead(relations);
        for (int i = 0; i < relations; ++i)
            text += relationRow() + (i + 1 < relations || pick(2) ? "\n" : "");
        readWhole += ExpectTablesReadAsWordByWord(text);
        if (HasFailure()) FAIL() << text;
    }
    // Both kinds of outcome come up often.
    EXPECT_GT(readWhole, 300);
    EXPECT_LT(readWhole, 2700);
}

// Relation rows as the writer lays them out, which the quick scan reads by
// their columns, against the word-by-word reading: seeded values that fit
// their columns (zeros, ones, fractions, sizes) or do not (large, negative),
// and rows changed in one or two places to anything a damaged file could
// hold there while keeping their length: blanks of other kinds, signs,
// points, letters, digits in a column's blanks.
TEST(RowScanTest, RelationRowsByTheirColumnsReadAsWordByWord) {
    std::mt19937 random(1234);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto real = [&](double large) {
        switch (pick(8)) {
        case 0:
        case 1:
        case 2:
            return 0.0;
        case 3:
            return 1.0;
        case 4:
            return -std::uniform_real_distribution<double>(0.0, large)(random);
        case 5:
            return std::uniform_real_distribution<double>(0.0, large)(random);
        default:
            return std::uniform_real_distribution<double>(0.0, 1.0)(random);
        }
    };
    auto integer = [&] {
        switch (pick(6)) {
        case 0:
            return -pick(100);
        case 1:
            return pick(100000000);
        default:
            return pick(100);
        }
    };
    const std::string replacements = " \t\r\v-+.0123456789ex\xff";
    int columnRows = 0;
    for (int round = 0; round < 1500; ++round) {
        const int rows = 1 + pick(6);
        std::string text = "header\n" + DescriptionTables::ObjectTableHead(0) + "\n" +
                           DescriptionTables::RelationTableHead(rows);
        for (int r = 0; r < rows; ++r) {
            CRelDescription d;
            d.Topo = pick(8);
            d.SubTopo = pick(5);
            d.ID0 = integer();
            d.ID1 = integer();
            d.DirPos0 = pick(3) ? pick(15) : integer();
            d.DirPos1 = pick(15);
            const double large = pick(4) ? 9.0 : 1e7;
            for (size_t k = 0; k < d.MetricValues.size(); ++k)
                d.MetricValues[k] =
                    real(k == Metric::AratA || k == Metric::AratB || k == Metric::MinDist ? 1e5 : large);
            d.Weight = pick(4) ? 100 : integer();
            d.TopoW = d.MetrW = d.DireW = pick(4) ? 100 : integer();
            for (auto& row : d.DMA)
                for (double& v : row)
                    v = pick(5) ? real(1.0) : real(large);
            for (auto& row : d.DMB)
                for (double& v : row)
                    v = real(1.0);
            std::string line = DescriptionTables::FormatRelationRow(d);
            line.pop_back();
            const int changes = pick(3);
            for (int c = 0; c < changes; ++c)
                line[static_cast<size_t>(pick(static_cast<int>(line.size())))] =
                    replacements[static_cast<size_t>(pick(static_cast<int>(replacements.size())))];
            if (line.size() == 365) ++columnRows;
            text += line + "\n";
        }
        ExpectTablesReadAsWordByWord(text);
        if (HasFailure()) FAIL() << text;
    }
    // A third of the rows or more keep the writer's layout, the others are
    // wider.
    EXPECT_GT(columnRows, 1500);
}

TEST_F(RecordReadEquivalenceTest, StoredMapsReadAsTheStreamReadsThem) {
    StoreMaps(16);
    ExpectReadAsByStream(16);
}

// Damage of every kind the lines can carry, each file beside the sound ones.
TEST_F(RecordReadEquivalenceTest, DamagedRecordsAreLeftOutAsTheStreamLeavesThemOut) {
    StoreMaps(3);
    const std::vector<std::string> names = Files::ListDumpFiles(DBFolder());
    ASSERT_EQ(names.size(), 3u);
    const std::string sound = ReadAll(DB() / names[0]);
    const std::string other = ReadAll(DB() / names[1]);
    ASSERT_GT(sound.size(), 2000u);
    const size_t objects = sound.find("= Object Descriptions");
    const size_t relations = sound.find("= Relation Descriptions");
    ASSERT_NE(objects, std::string::npos);
    ASSERT_NE(relations, std::string::npos);
    auto crlf = [](const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    auto replaceAt = [](std::string text, size_t at, size_t n, const std::string& with) {
        return text.replace(at, n, with);
    };
    const size_t firstRow = sound.find('\n', sound.find('\n', sound.find('\n', objects) + 1) + 1) + 1;
    const size_t lastLine = sound.rfind('\n', sound.size() - 2) + 1;
    int n = 10;
    auto write = [&](const std::string& text) {
        WriteAll(DB() / RecordFiles::RecordFileName("db", n++, ".dmp"), text);
    };
    // Cut anywhere: in the header, in each table, in a row, at a line end.
    for (size_t cut : {size_t(0), size_t(1), size_t(61), size_t(200), objects + 5, firstRow + 7, relations + 3,
                       relations + 500, sound.size() / 2, sound.size() - 1, lastLine})
        write(sound.substr(0, std::min(cut, sound.size())));
    write(crlf(sound));
    write(sound.substr(0, sound.size() - 1)); // no line end after the last row
    write(sound + "\n\n\n");
    write(replaceAt(sound, firstRow + 3, 1, std::string(1, '\0')));    // a NUL in a row
    write(replaceAt(sound, objects - 1, 1, std::string("\r")));       // a lone CR before the title
    write(replaceAt(sound, firstRow, 0, std::string(3000, ' ') + "\n")); // a long line of blanks
    write(replaceAt(sound, firstRow + 2, 0, "+"));
    write(replaceAt(sound, firstRow + 2, 0, "1e"));
    write(sound.substr(0, relations) + other.substr(other.find("= Relation Descriptions")));
    // A line longer than any the reader takes, before and inside the tables.
    write(replaceAt(sound, objects, 0, std::string(CLineReader::MaxLineLength + 1, 'x') + "\n"));
    write(replaceAt(sound, firstRow, 0, std::string(CLineReader::MaxLineLength, '1') + "\n"));
    write(std::string(CLineReader::MaxLineLength + 3, '='));
    // The sound ones, the one with CR LF line ends and the one without the
    // last line end at least.
    ExpectReadAsByStream(3 + 2);
}

// A file too large to read whole is read as a stream, with the same result
// as the same record without the filler.
TEST_F(RecordReadEquivalenceTest, AFileTooLargeToReadWholeIsReadAsAStream) {
    StoreMaps(2);
    const std::vector<std::string> names = Files::ListDumpFiles(DBFolder());
    ASSERT_EQ(names.size(), 2u);
    std::string big = ReadAll(DB() / names[0]);
    const size_t objects = big.find("= Object Descriptions");
    ASSERT_NE(objects, std::string::npos);
    std::string filler;
    while (filler.size() <= RecordFiles::WholeReadLimit)
        filler += std::string(1000, 'f') + "\n";
    big.insert(big.rfind('\n', objects - 2) + 1, filler);
    WriteAll(DB() / "db00007.dmp", big);
    std::vector<char> buffer;
    std::string_view text;
    EXPECT_EQ(RecordFiles::ReadWholeRecordFile(DBFolder() + "db00007.dmp", buffer, text),
              RecordFiles::WholeRead::Stream);
    EXPECT_EQ(RecordFiles::ReadWholeRecordFile(DBFolder() + names[1], buffer, text),
              RecordFiles::WholeRead::Read);
    EXPECT_EQ(text, ReadAll(DB() / names[1]));
    EXPECT_EQ(RecordFiles::ReadWholeRecordFile(DBFolder() + "missing.dmp", buffer, text),
              RecordFiles::WholeRead::CannotOpen);
    EXPECT_EQ(RecordFiles::ReadWholeRecordFile(folder.Path().string(), buffer, text),
              RecordFiles::WholeRead::CannotOpen);
    ExpectReadAsByStream(3);
}
