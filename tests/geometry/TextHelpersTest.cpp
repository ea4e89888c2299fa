/*
 * Pins down the exact output of number formatting, string cutting and file type detection. Most
 * tests walk a local table of named rows, so a failing message carries the row's name.
 * FormatDouble is checked twice: by a fixed table, and by random values against ExpectedFixed,
 * which rebuilds the text from other digits. Tests that expect an error message hold a
 * ScopedMessageCapture while they run and read the texts back from it. The file type tests work on
 * real files, made by their fixture in a folder set up for the test.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "geometry/TextHelpers.h"
#include "platform/Messages.h"
#include "support/CaseNames.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// One row of the FormatDouble table. The name goes into the failure message and into PrintTo;
// expected is the complete text, compared character by character.
struct FormatCase {
    const char* name;
    double value;
    const char* expected;
};

// The rows fix fifteen significant digits, not a fixed number of decimals: 3.5 has 14 decimals,
// 0.5 has 15 and -0.05 has 16. From fifteen digits before the point on, the point stands bare at
// the end. Below 1e-12 the text is a zero with twelve decimals and no sign, while a true zero
// shows fourteen.
const std::vector<FormatCase> FormatCases = {
    {"three and a half", 3.5, "3.50000000000000"},
    {"negative below one", -0.05, "-0.0500000000000000"},
    {"below 1e-12", 1e-13, "0.000000000000"},
    {"negative below 1e-12", -1e-13, "0.000000000000"},
    {"just at 1e-12", 1e-12, "0.00000000000100000000000000"},
    {"from 1e19", 2e19, "TooBig!"},
    {"negative from 1e19", -2e19, "TooBig!"},
    {"1e19 exactly", 1e19, "TooBig!"},
    {"rounds up to 1e19", 9.9999999999999999e18, "TooBig!"},
    {"zero", 0.0, "0.00000000000000"},
    {"negative zero", -0.0, "0.00000000000000"},
    {"exponent zero", 0.5, "0.500000000000000"},
    {"fifteen digits before the point", 1e14, "100000000000000."},
    {"zeros past the fifteen digits", 1e17, "100000000000000000."},
    {"largest below the limit", 9.99e18, "9990000000000000000."},
    {"digits rounded to fifteen", 1.0 / 3.0, "0.333333333333333"},
    {"negative integer", -12.0, "-12.0000000000000"},
    {"infinity", std::numeric_limits<double>::infinity(), "TooBig!"},
    {"not a number", std::numeric_limits<double>::quiet_NaN(), "TooBig!"},
};

// GoogleTest finds this overload by the argument's type and uses it to show a parameter. Without
// it the struct would be printed as raw bytes, pointer values included.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatDoubleOf : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDoubleOf, FixedTextFromFifteenDigits) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatDouble(c.value), c.expected) << c.name;
}

// Makes a separate test of each row, so a single value can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, FormatDoubleOf, ::testing::ValuesIn(FormatCases), RowNames(FormatCases));

// Builds the expected text from an independent digit source: the shortest
// correctly rounded 15-digit scientific form of std::to_chars.
std::string ExpectedFixed(double v) {
    char buf[64];
    // Precision 14 gives one digit, the point and 14 more digits. Taking the absolute value keeps
    // a minus sign from shifting these fixed positions; the sign is put back from v further down.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string sci(buf, res.ptr);
    // Joins the fifteen digits without the point: 3.5 prints as 3.50000000000000e+00 and gives
    // 350000000000000.
    std::string digits = sci.substr(0, 1) + sci.substr(2, 14);
    // Here e counts the digits before the point, one more than the scientific exponent: 3.5 gives
    // 1, 0.5 gives 0 and 0.05 gives -1.
    int e = std::stoi(sci.substr(sci.find('e') + 1)) + 1;
    if (v == 0) e = 1;
    // The exponent is taken after rounding to fifteen digits, so the limits apply to the rounded
    // value. 1e-12 gives e = -11 and still gets digits, 1e-13 gives -12 and becomes the zero text.
    // Returning before the sign is built keeps small negatives unsigned.
    if (e < -11) return "0.000000000000";
    if (e >= 20) return "TooBig!";
    std::string out = v < 0 ? "-" : "";
    // Below one, -e zeros stand between the point and the digits: 0.05 has e = -1 and becomes 0.0
    // followed by the fifteen digits.
    if (e <= 0) return out + "0." + std::string(static_cast<size_t>(-e), '0') + digits;
    // Up to fifteen places the whole part is cut from the digits; beyond that zeros fill up, so
    // 1e17 with e = 18 gets three zeros after its fifteen digits.
    std::string whole = e <= 15 ? digits.substr(0, static_cast<size_t>(e))
                                : digits + std::string(static_cast<size_t>(e - 15), '0');
    return out + whole + "." + (e < 15 ? digits.substr(static_cast<size_t>(e)) : "");
}

TEST(FormatDouble, AgreesWithScientificDigitsOverRandomValues) {
    // The fixed seed repeats the same values on the same standard library, so a failure can be
    // reproduced.
    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    // The range reaches past both limits, 1e-12 and 1e19, so the two fixed answers come up as well
    // as the ordinary digits.
    std::uniform_int_distribution<int> exponent(-16, 21);
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        double v;
        if (i % 4 == 3) {
            // Raw bit patterns cover the far exponents and subnormals.
            uint64_t b = bits(rng);
            // Copying the bytes is the defined way to read an integer's bits as a double.
            // Infinities and NaN are skipped because ExpectedFixed needs an exponent to parse; the
            // fixed table covers them.
            std::memcpy(&v, &b, sizeof v);
            if (!std::isfinite(v)) continue;
        } else {
            v = mantissa(rng) * std::pow(10.0, exponent(rng));
            if (i % 2) v = -v;
        }
        // The C library's "%.14e" is the digit source the formatting relies on.
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.14e", v);
        char viaChars[64];
        auto res = std::to_chars(viaChars, viaChars + sizeof viaChars, v, std::chars_format::scientific, 14);
        // Checked before FormatDouble, so a difference between the two digit sources shows up here
        // and is not mistaken for a formatting error.
        ASSERT_EQ(std::string(printed), std::string(viaChars, res.ptr)) << v;

        std::string text = FormatDouble(v);
        ASSERT_EQ(text, ExpectedFixed(v)) << printed;
        // The longest text ExpectedFixed can build has 29 characters: a minus, a zero and the
        // point, eleven zeros and fifteen digits.
        ASSERT_LE(text.size(), 31u) << printed;
        // The two fixed answers no longer carry the value, so they cannot be read back.
        if (text != "TooBig!" && text != "0.000000000000") {
            // Read back, the text is the value rounded to 15 digits.
            ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(printed, nullptr)) << printed;
        }
    }
}

struct CutCase {
    const char* name;
    double value;
    int decimals;
    const char* expected;
};

// Digits past the count are dropped from the text, which moves the value toward zero: -2.999 with
// one decimal is -2.9. A count beyond the available digits adds no zeros, and a negative count
// acts like zero.
TEST(DoubleToString, CutsWithoutRounding) {
    const CutCase cases[] = {
        {"cut, not rounded", 0.129, 2, "0.12"},
        {"zero decimals keep the point", 12.0, 0, "12."},
        {"more decimals than digits", 3.5, 20, "3.50000000000000"},
        {"negative", -2.999, 1, "-2.9"},
        {"zero", 0.0, 2, "0.00"},
        {"below 1e-12", 1e-13, 2, "0.00"},
        {"too big has no point", 5e19, 2, "TooBig!"},
        {"bare point at 1e14", 1e14, 3, "100000000000000."},
        {"negative count keeps the point", 7.25, -3, "7."},
    };
    for (const CutCase& c : cases)
        EXPECT_EQ(DoubleToString(c.value, c.decimals), c.expected) << c.name;
}

struct RoundCase {
    const char* name;
    double value;
    int decimals;
    int expectedN;
    double expectedValue;
};

// The result comes back twice: as the scaled integer and, through the argument, as that integer
// divided by the power of ten. So 2.25 with one decimal returns 23 and leaves 2.3. Clamping acts
// on the scaled integer, which is why 1e12 with two decimals leaves 21474836.47.
TEST(RoundDouble, HalvesAwayFromZeroAndScalesBack) {
    // The value written back is the double nearest to the rounded decimal.
    const RoundCase cases[] = {
        {"half up", 2.25, 1, 23, 2.3},
        {"half down for negatives", -2.25, 1, -23, -2.3},
        {"one decimal", 0.7, 1, 7, 0.7},
        {"two decimals, negative", -0.57, 2, -57, -0.57},
        {"binary 1.005 is below the half", 1.005, 2, 100, 1.0},
        {"three decimals", 12.345678, 3, 12346, 12.346},
        {"no decimals", 2.5, 0, 3, 3.0},
        {"count above 6 counts as 6", 1.23456789, 9, 1234568, 1.234568},
        {"negative count counts as 6", 0.5, -1, 500000, 0.5},
        {"largest in range", 2147483646.4, 0, 2147483646, 2147483646.0},
        {"largest in range with decimals", 2147483.6474, 3, INT_MAX, 2147483.647},
        {"clamped above", 1e12, 2, INT_MAX, 21474836.47},
        {"clamped below", -1e12, 2, INT_MIN, -21474836.48},
        {"infinity clamped", std::numeric_limits<double>::infinity(), 1, INT_MAX, 214748364.7},
        {"not a number gives zero", std::numeric_limits<double>::quiet_NaN(), 1, 0, 0.0},
    };
    for (const RoundCase& c : cases) {
        // A copy, because the call overwrites its argument and the table is const.
        double v = c.value;
        EXPECT_EQ(RoundDouble(v, c.decimals), c.expectedN) << c.name;
        EXPECT_EQ(v, c.expectedValue) << c.name;
    }
}

struct PadCase {
    const char* name;
    int value;
    int width;
    const char* expected;
};

// A number needing more digits than the width gives "E" instead of a cut number. INT_MIN is the
// hard row: its magnitude, 2147483648, does not fit in an int.
TEST(IntToPaddedString, ZeroPaddedMagnitude) {
    const PadCase cases[] = {
        {"record number", 42, 5, "00042"},
        {"too many digits", 123456, 5, "E"},
        {"sign dropped", -7, 3, "007"},
        {"exact width", 12345, 5, "12345"},
        {"zero", 0, 5, "00000"},
        {"zero width", 0, 0, "E"},
        {"negative width", 3, -2, "E"},
        {"smallest int", INT_MIN, 10, "2147483648"},
        {"smallest int too wide", INT_MIN, 9, "E"},
        {"largest int", INT_MAX, 12, "002147483647"},
    };
    for (const PadCase& c : cases)
        EXPECT_EQ(IntToPaddedString(c.value, c.width), c.expected) << c.name;
}

struct SliceCase {
    const char* name;
    const char* text;
    int first;
    int last;
    const char* expected;
};

// Both ends count, so 3 to 6 gives four characters. Only the last index is clipped; a negative
// first index gives an empty text instead of starting at 0.
TEST(GetString, InclusiveRangeClippedToTheText) {
    const SliceCase cases[] = {
        {"middle", "Objects:   12", 3, 6, "ects"},
        {"one character", "abc", 1, 1, "b"},
        {"clipped at the end", "abcdef", 4, 40, "ef"},
        {"last before first", "abcdef", 3, 2, ""},
        {"first beyond the end", "abc", 3, 9, ""},
        {"negative first", "abc", -1, 1, ""},
        {"empty text", "", 0, 3, ""},
        {"whole text", "abc", 0, 2, "abc"},
    };
    for (const SliceCase& c : cases)
        EXPECT_EQ(GetString(std::string(c.text), c.first, c.last), c.expected) << c.name;
}

TEST(GetString, NullTextShowsMessage) {
    ScopedMessageCapture capture;
    EXPECT_EQ(GetString(static_cast<const char*>(nullptr), 0, 3), "");
    // Must stop the test on failure, since the next line reads element 0. The size is checked
    // again at the end to show that a valid call adds no message.
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0], "Error in: GetString()!\nNull ptr detected");
    EXPECT_EQ(GetString("fixed columns", 6, 12), "columns");
    EXPECT_EQ(capture.Texts().size(), 1u);
}

struct CleanCase {
    const char* name;
    int mode;
    const char* text;
    const char* expected;
};

// Characters before the first match are skipped and the run ends at the first one outside the
// class, so later matches are lost: "3 pears" is not reached. The split literals keep a hex escape
// from swallowing the next letter, since d is itself a hex digit.
TEST(CleanString, KeepsTheFirstTokenOfTheClass) {
    const CleanCase cases[] = {
        {"number in a word", 0, "abc 12.5kg", "12.5"},
        {"word between numbers", 1, "12 apples, 3 pears", " apples, "},
        {"number with sign and star", 0, "  -3.2*4 x", "-3.2*4"},
        {"number from a column", 0, "      17\r\n", "17"},
        {"no number", 0, "none here", ""},
        {"mode 2 keeps digits", 2,
         "\x01\x02"
         "ab 12, c\x7f"
         "d",
         "ab 12, c"},
        {"mode 1 stops at a digit", 1, "Name: x1", "Name: x"},
        {"mode 1 without letters", 1, "123", ""},
        {"other mode unchanged", 3, "abc 12", "abc 12"},
        {"negative mode unchanged", -1, "abc 12", "abc 12"},
        {"empty", 0, "", ""},
    };
    for (const CleanCase& c : cases) {
        std::string buffer = c.text;
        int n = CleanString(c.mode, buffer);
        EXPECT_EQ(buffer, c.expected) << c.name;
        EXPECT_EQ(n, static_cast<int>(buffer.size())) << c.name;
    }
}

TEST(CleanString, TooLongTextIsLeftWithAMessage) {
    ScopedMessageCapture capture;
    // 1024 characters is the longest text still handled; one more is refused, with the text
    // untouched and its full length returned.
    std::string limit(1024, 'x');
    limit[5] = '7';
    EXPECT_EQ(CleanString(0, limit), 1);
    EXPECT_EQ(limit, "7");
    EXPECT_TRUE(capture.Texts().empty());

    std::string longer(1025, 'x');
    const std::string original = longer;
    EXPECT_EQ(CleanString(0, longer), 1025);
    EXPECT_EQ(longer, original);
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0], "There is problem in CleanString()\nThe input string is too long");
}

struct NameCase {
    const char* name;
    std::string text;
    const char* expected;
};

TEST(CleanName, LeadingNameRunWithoutTrailingBlanks) {
    const NameCase cases[] = {
        {"folder with separator", "MyData\\", "MyData"},
        {"blanks and underscores", "Data base_2  \\x", "Data base_2"},
        {"trailing blanks", "abc   ", "abc"},
        {"stops at a dot", "name.ini", "name"},
        {"leading separator", "\\abc", ""},
        {"empty", "", ""},
        {"only 1023 looked at", std::string(1030, 'a'), nullptr},
    };
    for (const NameCase& c : cases) {
        // A null expected marks the long row, whose answer is built here. Comparing a string with
        // a null pointer would be undefined, so the branch is needed.
        if (c.expected)
            EXPECT_EQ(CleanName(c.text), c.expected) << c.name;
        else
            EXPECT_EQ(CleanName(c.text), std::string(1023, 'a')) << c.name;
    }
}

struct ControlCase {
    const char* name;
    std::string text;
    std::string expected;
};

// Both bytes of a UTF-8 letter are dropped, while 0x7f stays. The last row shows that the cap of
// 1023 counts kept characters: if the 50 line breaks counted too, only 973 letters would remain.
TEST(RemoveControlChars, DropsControlAndHighBytes) {
    const ControlCase cases[] = {
        {"tabs and line breaks", "a\tb\r\nc", "abc"},
        {"UTF-8 letters go",
         "Stra\xc3\x9f"
         "e \xc3\xa4"
         "x",
         "Strae x"},
        {"delete stays",
         "a\x7f"
         "b",
         "a\x7f"
         "b"},
        {"blank stays", " x ", " x "},
        {"only control characters", "\x01\x02\x1f", ""},
        {"empty", "", ""},
        {"kept to 1023", std::string(1100, 'z'), std::string(1023, 'z')},
        {"cap after removal", std::string(50, '\n') + std::string(1023, 'k'), std::string(1023, 'k')},
    };
    for (const ControlCase& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(RemoveControlChars(text), static_cast<int>(c.expected.size())) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

class GetFileTypeTest : public ::testing::Test {
protected:
    // The optional lets the folder be created here, once the test is running, and be given up in
    // TearDown.
    void SetUp() override {
        m_Temp.emplace(CurrentTestFolderName("pendrix_filetype_"));
        m_Dir = m_Temp->Path();
    }
    void TearDown() override { m_Temp.reset(); }
    std::string Make(const std::string& name) {
        fs::path p = m_Dir / name;
        // The unnamed stream is closed at the end of this statement, so the file is complete and
        // holds no descriptor when the path is returned.
        std::ofstream(p) << "x";
        return p.string();
    }
    std::optional<TempFolder> m_Temp;
    fs::path m_Dir;
};

// The answer and the type are separate: types 1 to 9 answer 1, while txt, doc and pdf answer 0 yet
// still set 10 to 12. Case does not matter, and only the part after the last dot counts.
TEST_F(GetFileTypeTest, TypeFromThreeLetterExtension) {
    struct Case {
        const char* file;
        int answer;
        int type;
    };
    const Case cases[] = {
        {"a.jpg", 1, 6},  {"a.TIF", 1, 1},        {"a.awd", 1, 2}, {"a.Bmp", 1, 3},  {"a.pcx", 1, 4},
        {"a.dcx", 1, 5},  {"a.xif", 1, 7},        {"a.gif", 1, 8}, {"a.wif", 1, 9},  {"a.txt", 0, 10},
        {"a.doc", 0, 11}, {"a.pdf", 0, 12},       {"a.gz", 0, 0},  {"a.jpeg", 0, 0}, {"a.tiff", 0, 0},
        {"noext", 0, 0},  {"two.dots.gif", 1, 8}, {"a.png", 0, 0},
    };
    for (const Case& c : cases) {
        std::string path = Make(c.file);
        // Starts at -1, a value no row expects, so a call that leaves the type unset is noticed.
        int type = -1;
        EXPECT_EQ(GetFileType(path, type), c.answer) << c.file;
        EXPECT_EQ(type, c.type) << c.file;
    }
}

TEST_F(GetFileTypeTest, MissingOrUnreadableGivesZero) {
    int type = -1;
    std::string missing = (m_Dir / "missing.jpg").string();
    EXPECT_EQ(GetFileType(missing, type), 0);
    EXPECT_EQ(type, 0);

    std::string empty;
    type = -1;
    EXPECT_EQ(GetFileType(empty, type), 0);
    EXPECT_EQ(type, 0);

    // A folder with a fitting extension must not be taken for a bitmap; the name alone would give
    // type 3.
    fs::create_directory(m_Dir / "folder.bmp");
    std::string folder = (m_Dir / "folder.bmp").string();
    type = -1;
    EXPECT_EQ(GetFileType(folder, type), 0);
    EXPECT_EQ(type, 0);
}

TEST_F(GetFileTypeTest, LineBreakAtTheEndIsRemoved) {
    // A name that really ends in a line break is readable; the path loses it.
    std::string path = Make("scan.gif\n");
    int type = 0;
    EXPECT_EQ(GetFileType(path, type), 1);
    EXPECT_EQ(type, 8);
    EXPECT_EQ(path, (m_Dir / "scan.gif").string());
}

// Counts the entries of the Linux folder that lists this process's open descriptors. The
// iterator's own descriptor may be among them, but it adds the same to both counts being compared.
size_t OpenDescriptors() {
    size_t n = 0;
    for (auto it = fs::directory_iterator("/proc/self/fd"); it != fs::directory_iterator(); ++it)
        ++n;
    return n;
}

TEST_F(GetFileTypeTest, ClosesTheFileAtOnce) {
    std::string pdf = Make("doc.pdf");
    // Taken after the file is made, so only the calls below can change the count; one descriptor
    // left open per call would raise it by 200.
    const size_t before = OpenDescriptors();
    int type = 0;
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(GetFileType(pdf, type), 0);
    EXPECT_EQ(type, 12);
    EXPECT_EQ(OpenDescriptors(), before);
}

} // namespace
