#include "relations/DescriptionTables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdarg>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/NumberText.h"
#include "platform/TextScan.h"

namespace {

// The rows read go to the end of rows; into an empty list they go whole.
template <typename T> void AppendRows(std::vector<T>& rows, std::vector<T>& read) {
    if (rows.empty())
        rows = std::move(read);
    else
        rows.insert(rows.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}


// ---- the relation table's columns ----

// One column of the relation table: its text in the column line (the blanks
// before it included), the width of its numbers in a row (the blank before
// them included, but in the first column), the decimals of a real number
// (-1 for an integer) and the value it holds: an integer field, a metric
// value, or a cell of a direction matrix (DMA or DMB, [cell / 3][cell % 3]).
struct RelationColumn {
    std::string_view heading;
    int width;
    int decimals;
    int CRelDescription::* number = nullptr;
    int metric = -1;
    DirectionMatrix CRelDescription::* matrix = nullptr;
    int cell = 0;
};

constexpr RelationColumn Whole(std::string_view heading, int width, int CRelDescription::* number) {
    return {heading, width, -1, number};
}
constexpr RelationColumn Value(std::string_view heading, int width, int decimals, int metric) {
    return {heading, width, decimals, nullptr, metric};
}
constexpr RelationColumn Cell(std::string_view heading, DirectionMatrix CRelDescription::* matrix, int cell) {
    return {heading, 7, 3, nullptr, -1, matrix, cell};
}

// The columns in the order of the file. The headings are the file's own,
// "DMA9" and "DMB9" for the cells [1][0] among them.
constexpr RelationColumn RelationTable[] = {
    Whole("= Topo", 6, &CRelDescription::Topo),
    Whole(" SubTopo", 8, &CRelDescription::SubTopo),
    Whole(" ID0", 4, &CRelDescription::ID0),
    Whole(" ID1", 4, &CRelDescription::ID1),
    Whole(" DirPos0", 8, &CRelDescription::DirPos0),
    Whole(" DirPos1", 8, &CRelDescription::DirPos1),
    Value("    ASpA", 8, 4, Metric::ASpA),
    Value("    IASA", 8, 4, Metric::IASA),
    Value("     ICA", 8, 4, Metric::ICA),
    Value("   ITSpA", 8, 4, Metric::ITSpA),
    Value("   OASpA", 8, 4, Metric::OASpA),
    Value("     OCA", 8, 4, Metric::OCA),
    Value("   OTSpA", 8, 4, Metric::OTSpA),
    Value("    ParA", 8, 4, Metric::ParA),
    Value("   PerpA", 8, 4, Metric::PerpA),
    Value("     AratA", 10, 2, Metric::AratA),
    Value("    ASpB", 8, 4, Metric::ASpB),
    Value("    IASB", 8, 4, Metric::IASB),
    Value("     ICB", 8, 4, Metric::ICB),
    Value("   ITSpB", 8, 4, Metric::ITSpB),
    Value("   OASpB", 8, 4, Metric::OASpB),
    Value("     OCB", 8, 4, Metric::OCB),
    Value("   OTSpB", 8, 4, Metric::OTSpB),
    Value("    ParB", 8, 4, Metric::ParB),
    Value("   PerpB", 8, 4, Metric::PerpB),
    Value("     AratB", 10, 2, Metric::AratB),
    Value(" MinDist", 8, 2, Metric::MinDist),
    Whole("  Weight", 8, &CRelDescription::Weight),
    Whole("  TopoW", 7, &CRelDescription::TopoW),
    Whole("  MetrW", 7, &CRelDescription::MetrW),
    Whole("  DireW", 7, &CRelDescription::DireW),
    Cell("  DMA00", &CRelDescription::DMA, 0),
    Cell("  DMB00", &CRelDescription::DMB, 0),
    Cell("  DMA01", &CRelDescription::DMA, 1),
    Cell("  DMB01", &CRelDescription::DMB, 1),
    Cell("  DMA02", &CRelDescription::DMA, 2),
    Cell("  DMB02", &CRelDescription::DMB, 2),
    Cell("  DMA9", &CRelDescription::DMA, 3),
    Cell("  DMB9", &CRelDescription::DMB, 3),
    Cell("  DMA11", &CRelDescription::DMA, 4),
    Cell("  DMB11", &CRelDescription::DMB, 4),
    Cell("  DMA12", &CRelDescription::DMA, 5),
    Cell("  DMB12", &CRelDescription::DMB, 5),
    Cell("  DMA20", &CRelDescription::DMA, 6),
    Cell("  DMB20", &CRelDescription::DMB, 6),
    Cell("  DMA21", &CRelDescription::DMA, 7),
    Cell("  DMB21", &CRelDescription::DMB, 7),
    Cell("  DMA22", &CRelDescription::DMA, 8),
    Cell("  DMB22", &CRelDescription::DMB, 8),
};
constexpr size_t RelationColumnCount = std::size(RelationTable);

// Every value of a description has its one column: the metric values in the
// order of their enum, each matrix cell once, and nothing else.
consteval bool EveryValueHasItsColumn() {
    int metric = 0;
    int cells[2] = {0, 0};
    for (const RelationColumn& c : RelationTable) {
        const int sources = (c.number != nullptr) + (c.metric >= 0) + (c.matrix != nullptr);
        if (sources != 1 || c.width < 2 || c.decimals >= c.width) return false;
        if (c.metric >= 0 && c.metric != metric++) return false;
        if (c.matrix) {
            const int m = c.matrix == &CRelDescription::DMA ? 0 : 1;
            if (c.cell != cells[m]++) return false;
        }
    }
    return metric == Metric::Count && cells[0] == 9 && cells[1] == 9;
}
static_assert(EveryValueHasItsColumn(), "a value of CRelDescription without its column, or a column out of order");

// ---- the object table's columns ----

// How many values a column of the object table holds in a row: one; the
// total and one per element (Cnt + 1); one per element (Cnt); or as many as
// the row says, their count written first.
enum class Repeat { Once, TotalAndElements, Elements, Counted };

// The value or list of values of an object column.
using ObjectField = std::variant<int CObjDescription::*, double CObjDescription::*,
                                 DescriptionValues<double, 2> CObjDescription::*,
                                 DescriptionValues<double, 1> CObjDescription::*,
                                 DescriptionValues<int, 2> CObjDescription::*,
                                 DescriptionValues<int, 8> CObjDescription::*>;

// One column of the object table: its text in the column line (the blanks
// before it included), the conversion of each of its values (the blank
// before it included, but in the first column), how many values it holds
// and which.
struct ObjectColumn {
    std::string_view heading;
    const char* format;
    Repeat repeat;
    ObjectField field;
};

// The columns in the order of the file, which is not that of the fields.
constexpr ObjectColumn ObjectTable[] = {
    {"= ID", "%4d", Repeat::Once, &CObjDescription::ID},
    {" Type", " %4d", Repeat::Once, &CObjDescription::Type},
    {" Cnt", " %3d", Repeat::Once, &CObjDescription::Cnt},
    {"   left", " %6d", Repeat::Once, &CObjDescription::left},
    {"    top", " %6d", Repeat::Once, &CObjDescription::top},
    {"  right", " %6d", Repeat::Once, &CObjDescription::right},
    {" bottom", " %6d", Repeat::Once, &CObjDescription::bottom},
    {"   TMBR_A", " %8.2f", Repeat::Once, &CObjDescription::TMBR_A},
    {"   TMBR_B", " %8.2f", Repeat::Once, &CObjDescription::TMBR_B},
    {" Alpha", " %5.1f", Repeat::Once, &CObjDescription::Alpha},
    {"  Weight", " %7d", Repeat::Once, &CObjDescription::Weight},
    {" |-> Area/Length", " %11.1f", Repeat::TotalAndElements, &CObjDescription::AreaLength},
    {" |->Angular Sum", " %9.1f", Repeat::Elements, &CObjDescription::AngularSum},
    {" |->Dir Change Sum", " %9.1f", Repeat::Elements, &CObjDescription::DirChangeSum},
    {" |-> TMBR Ratio", " %6.3f", Repeat::Elements, &CObjDescription::TMBRRatio},
    {" |-> Perp AngleCount", " %3d", Repeat::Elements, &CObjDescription::PerpAngleCount},
    {" |->AbsDir Change Count", " %3d", Repeat::Elements, &CObjDescription::AbsDirChangeCount},
    {" |->Dir Change Count", " %3d", Repeat::Elements, &CObjDescription::DirChangeCount},
    {" |-> VR Count + VR Neighbors", " %3d", Repeat::Counted, &CObjDescription::VRNeighbors},
};

// A single value has a column of one value, a list one of many; the count
// of elements comes before the lists that it counts; each list has its
// column.
consteval bool EveryObjectValueHasItsColumn() {
    bool counted = false;
    int lists = 0;
    for (const ObjectColumn& c : ObjectTable) {
        const bool single = c.field.index() < 2;
        if (single != (c.repeat == Repeat::Once)) return false;
        if (std::holds_alternative<int CObjDescription::*>(c.field) &&
            std::get<int CObjDescription::*>(c.field) == &CObjDescription::Cnt)
            counted = true;
        if (!single && !counted) return false;
        lists += single ? 0 : 1;
    }
    return counted && lists == CObjDescription::ListCount;
}
static_assert(EveryObjectValueHasItsColumn(), "a value of CObjDescription without its column");

// ---- texts of the tables ----

// Text of a fixed length, made at compile time.
template <size_t N> struct FixedText {
    char text[N + 1] = {};
};

consteval size_t RelationHeadingLength() {
    size_t n = 0;
    for (const RelationColumn& c : RelationTable)
        n += c.heading.size();
    return n;
}

consteval size_t ObjectHeadingLength() {
    size_t n = 0;
    for (const ObjectColumn& c : ObjectTable)
        n += c.heading.size();
    return n;
}

template <size_t N, class Table> consteval FixedText<N> Heading(const Table& table) {
    FixedText<N> t;
    size_t at = 0;
    for (const auto& c : table)
        for (char ch : c.heading)
            t.text[at++] = ch;
    return t;
}

constexpr auto RelationHeading = Heading<RelationHeadingLength()>(RelationTable);
constexpr auto ObjectHeading = Heading<ObjectHeadingLength()>(ObjectTable);

// The printf conversion of a relation column, with the blank before it but
// in the first column: "%6d", " %7.4f"; written to out when it is given;
// answers its length.
constexpr size_t Conversion(const RelationColumn& c, bool first, char* out) {
    char text[16] = {};
    size_t n = 0;
    if (!first) text[n++] = ' ';
    text[n++] = '%';
    const int width = c.width - (first ? 0 : 1);
    if (width >= 10) text[n++] = static_cast<char>('0' + width / 10);
    text[n++] = static_cast<char>('0' + width % 10);
    if (c.decimals >= 0) {
        text[n++] = '.';
        text[n++] = static_cast<char>('0' + c.decimals);
        text[n++] = 'f';
    } else {
        text[n++] = 'd';
    }
    if (out)
        for (size_t i = 0; i < n; ++i)
            out[i] = text[i];
    return n;
}

consteval size_t RelationFormatLength() {
    size_t n = 0;
    for (size_t k = 0; k < RelationColumnCount; ++k)
        n += Conversion(RelationTable[k], k == 0, nullptr);
    return n;
}

// The conversions of a whole relation row.
constexpr auto RelationRowFormat = [] {
    FixedText<RelationFormatLength()> t;
    size_t at = 0;
    for (size_t k = 0; k < RelationColumnCount; ++k)
        at += Conversion(RelationTable[k], k == 0, t.text + at);
    return t;
}();

// Where column k of a relation row begins, and the length of a row whose
// values all fit their columns.
constexpr std::array<size_t, RelationColumnCount + 1> ColumnStarts = [] {
    std::array<size_t, RelationColumnCount + 1> starts{};
    for (size_t i = 0; i < RelationColumnCount; ++i)
        starts[i + 1] = starts[i] + static_cast<size_t>(RelationTable[i].width);
    return starts;
}();
constexpr size_t RelationRowLength = ColumnStarts[RelationColumnCount];

// printf in the C locale, with a format made from a table.
std::string FormatValues(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = NumberText::VFormat(format, args);
    va_end(args);
    return s;
}

} // namespace

namespace DescriptionTables {

const char* const ObjectTitle = "= Object Descriptions ";
const char* const RelationTitle = "= Relation Descriptions ";
const char* const ObjectColumns = ObjectHeading.text;
const char* const RelationColumns = RelationHeading.text;

namespace {

// Only the first characters of a title line are compared: the count and the
// closing rule follow them.
constexpr size_t ObjectTitleKey = 21;   // "= Object Descriptions"
constexpr size_t RelationTitleKey = 23; // "= Relation Descriptions"

double Finite(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// A value as a row holds it: a real number that is not finite (which no
// reader takes) as 0.
double Written(double v) {
    return Finite(v);
}
int Written(int v) {
    return v;
}

std::string Rule(size_t n) {
    return std::string(n, '=');
}

// The row count after the title: the first word from character at on.
bool TitleCount(std::string_view line, size_t at, int& count) {
    if (line.size() <= at) return false;
    CWordScanner words(std::string_view(line).substr(at));
    return words.NextInt(count) && count >= 0;
}

// Passes over lines up to the one that starts with the first key
// characters of title.
bool FindTitle(CLineReader& reader, const char* title, size_t key, std::string_view& line) {
    return reader.ReadLineStartingWith(std::string_view(title, key), line);
}

bool SkipLines(CLineReader& reader, int n, std::string_view& line) {
    for (int i = 0; i < n; ++i)
        if (!reader.ReadLine(line)) return false;
    return true;
}

// The next line that holds anything but blanks: formatted input passes
// over empty lines between rows.
bool NextRowLine(CLineReader& reader, std::string_view& line) {
    while (reader.ReadLine(line))
        if (!CWordScanner(line).AtEnd()) return true;
    return false;
}

// After the rows a title promised: the table ends there, so the next line
// that holds anything is a rule or title (a line of "=") or the file ends.
// A row there means the title promised fewer rows than follow.
bool TableEndsHere(CLineReader& reader, std::string_view& line) {
    if (!NextRowLine(reader, line)) return !reader.TooLong();
    return line[line.find_first_not_of(" \t\r\v\f")] == '=';
}

// Room for the rows a title promises, as far as any record holds them: a
// larger count from a damaged title grows the list as its rows come.
size_t RowsToReserve(int count) {
    return static_cast<size_t>(std::min(count, 8192));
}

// A plain decimal from p on, as TextScan's exact quick path converts it
// ("-12.345", "7": an optional '-', at most 15 digits, a point only with
// digits after it): the digits as one integer, divided by the power of ten
// of the decimals. Where the number ends (the caller tells whether a word
// may end there), or null for none; value is set only with an end.
const char* PlainDecimalUpTo(const char* p, const char* end, double& value) {
    static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    const char* const whole = p;
    uint64_t digits = 0;
    for (; p < end; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - unsigned('0');
        if (d > 9) break;
        digits = digits * 10 + d;
    }
    if (p == whole) return nullptr;
    int count = static_cast<int>(p - whole);
    int decimals = 0;
    if (p < end && *p == '.') {
        const char* const point = ++p;
        for (; p < end; ++p) {
            const unsigned d = static_cast<unsigned char>(*p) - unsigned('0');
            if (d > 9) break;
            digits = digits * 10 + d;
        }
        decimals = static_cast<int>(p - point);
        if (decimals == 0) return nullptr;
        count += decimals;
    }
    if (count > 15) return nullptr;
    double v = static_cast<double>(digits);
    if (decimals > 0) v /= Powers[decimals];
    value = negative ? -v : v;
    return p;
}

// The words of a row as CWordScanner takes them (separated by blanks, each
// converted whole, a failed word consumed all the same), with the plain
// numbers the tables are written in converted in the one pass over their
// characters. Any other word goes whole to the conversions of TextScan.
//
// The columns are padded with spaces and their numbers are short, so where
// eight characters lie ahead they are taken at once (as one 64-bit word,
// the first character in its lowest byte): the run of spaces or of digits
// is measured in the word, and up to eight digits are turned into their
// number in a few steps. Fewer characters, and longer runs, take the same
// way one character at a time.
class RowScanner {
public:
    explicit RowScanner(std::string_view line) : m_Pos(line.data()), m_End(line.data() + line.size()) {}

    bool Int64(int64_t& value) {
        SkipBlanks();
        const char* const start = m_Pos;
        const char* p = start;
        const bool negative = p < m_End && *p == '-';
        if (negative) ++p;
        uint64_t v = 0;
        const char* const digits = p;
        if (Eight(p)) {
            const uint64_t word = Load(p);
            const int n = DigitsAhead(word);
            if (n < 8) {
                if (n == 0 || !Blank(p[n])) return TextScan::ToInt64(Word(start), value);
                m_Pos = p + n;
                v = DigitsValue(word, n);
                value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
                return true;
            }
        }
        // At most 18 digits: their number fits in 63 bits.
        for (; p < m_End && p - digits < 18; ++p) {
            const unsigned d = static_cast<unsigned char>(*p) - unsigned('0');
            if (d > 9) break;
            v = v * 10 + d;
        }
        if (p > digits && (p == m_End || Blank(*p))) {
            m_Pos = p;
            value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
            return true;
        }
        return TextScan::ToInt64(Word(start), value);
    }

    bool Int(int& value) {
        int64_t v = 0;
        if (!Int64(v) || v < INT32_MIN || v > INT32_MAX) return false;
        value = static_cast<int>(v);
        return true;
    }

    bool Double(double& value) {
        SkipBlanks();
        const char* const start = m_Pos;
        if (PlainDecimal(value)) return true;
        return TextScan::ToDouble(Word(start), value);
    }

    // Characters left: every further word takes at least two of them but
    // the last.
    size_t MostWordsLeft() const { return static_cast<size_t>(m_End - m_Pos) / 2 + 1; }

private:
    static constexpr bool Wide = std::endian::native == std::endian::little;

    static bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    bool Eight(const char* p) const { return Wide && m_End - p >= 8; }

    static uint64_t Load(const char* p) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        return word;
    }

    // The characters of a short text as the word Load gives for them.
    static constexpr uint64_t Bytes(std::string_view text) {
        uint64_t word = 0;
        for (size_t i = text.size(); i-- > 0;)
            word = (word << 8) | static_cast<unsigned char>(text[i]);
        return word;
    }

    // The number of digits the word begins with (8 for all of them). A
    // byte not a digit has a high half other than 3, or reaches past 9 when
    // 6 is added; a carry out of a byte only reaches those after it.
    static int DigitsAhead(uint64_t word) {
        constexpr uint64_t High = 0xF0F0F0F0F0F0F0F0ull;
        constexpr uint64_t Threes = 0x3030303030303030ull;
        const uint64_t other = ((word & High) ^ Threes) | (((word + 0x0606060606060606ull) & High) ^ Threes);
        return other == 0 ? 8 : std::countr_zero(other) / 8;
    }

    // The number of the first n digits of the word, 1 <= n <= 8: the
    // digits moved to the top bytes (below them come zeros, leading zeros
    // of the number), then pairs, fours and the eight combined.
    static uint64_t DigitsValue(uint64_t word, int n) {
        // No borrow reaches the digits: they come first.
        uint64_t v = (word - 0x3030303030303030ull) << (8 * (8 - n));
        v = v * 10 + (v >> 8);
        v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
             (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
            32;
        return v;
    }

    void SkipBlanks() {
        constexpr uint64_t Spaces = 0x2020202020202020ull;
        while (m_Pos < m_End) {
            if (Eight(m_Pos)) {
                const uint64_t other = Load(m_Pos) ^ Spaces; // 0 in the bytes that are spaces
                if (other == 0) {
                    m_Pos += 8;
                    continue;
                }
                m_Pos += std::countr_zero(other) / 8; // the first that is not a space
            }
            if (!Blank(*m_Pos)) return;
            ++m_Pos;
        }
    }

    // The word from start on; the scan goes on after it.
    std::string_view Word(const char* start) {
        const char* p = start;
        while (p < m_End && !Blank(*p))
            ++p;
        m_Pos = p;
        return {start, static_cast<size_t>(p - start)};
    }

    // The words TextScan converts by its exact quick path ("-12.345", "7":
    // an optional '-', at most 15 digits, a point only with digits after
    // it), converted as that path converts them: the digits as one integer,
    // divided by the power of ten of the decimals. False (nothing taken)
    // for any other word.
    bool PlainDecimal(double& value) {
        const char* p = m_Pos;
        if (Eight(p)) {
            // The words most of a relation row holds: the zeros and ones of
            // its metric values and direction matrices.
            constexpr uint64_t Six = 0xFFFFFFFFFFFFull;
            constexpr uint64_t Five = 0xFFFFFFFFFFull;
            const uint64_t word = Load(p);
            if ((word & Six) == Bytes("0.0000") && Blank(p[6])) {
                value = 0.0;
                m_Pos = p + 6;
                return true;
            }
            const uint64_t five = word & Five;
            if ((five == Bytes("0.000") || five == Bytes("1.000")) && Blank(p[5])) {
                value = five == Bytes("1.000") ? 1.0 : 0.0;
                m_Pos = p + 5;
                return true;
            }
        }
        double v = 0.0;
        const char* const stop = PlainDecimalUpTo(p, m_End, v);
        if (!stop || (stop < m_End && !Blank(*stop))) return false;
        value = v;
        m_Pos = stop;
        return true;
    }

    const char* m_Pos;
    const char* m_End;
};

// n values (n from the file: the loop ends at the first word that is not
// there or not a number, so it never runs past the line, and the room made
// for them is no more than the line can hold).
template <typename List, typename Next> bool ReadList(RowScanner& words, int64_t n, List& list, Next next) {
    using T = typename List::value_type;
    list.reserve(list.size() + static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(words.MostWordsLeft()))));
    for (int64_t i = 0; i < n; ++i) {
        T v{};
        if (!next(words, v)) return false;
        list.push_back(v);
    }
    return true;
}

// A value of an object row, read as the scan reads words of its type.
bool ReadValue(RowScanner& words, int& v) {
    return words.Int(v);
}
bool ReadValue(RowScanner& words, double& v) {
    return words.Double(v);
}

bool ParseObjectRow(std::string_view line, CObjDescription& d) {
    RowScanner w(line);
    d.ClearLists();
    auto next = [](RowScanner& s, auto& v) { return ReadValue(s, v); };
    for (const ObjectColumn& c : ObjectTable) {
        // The lists follow the count of elements, which no list may take
        // below 0.
        if (c.repeat != Repeat::Once && d.Cnt < 0) return false;
        const bool read = std::visit(
            [&](auto member) {
                auto& field = d.*member;
                if constexpr (std::is_arithmetic_v<std::remove_reference_t<decltype(field)>>) {
                    return ReadValue(w, field);
                } else {
                    // Straight into the lists: a row that does not read is
                    // not kept.
                    int64_t n = d.Cnt;
                    if (c.repeat == Repeat::TotalAndElements) ++n;
                    if (c.repeat == Repeat::Counted) {
                        int count = 0;
                        if (!w.Int(count) || count < 0) return false;
                        n = count;
                    }
                    return ReadList(w, n, field, next);
                }
            },
            c.field);
        if (!read) return false;
    }
    return true;
}

uint64_t Load(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// The characters of a short text as Load gives them.
constexpr uint64_t TextWord(std::string_view text) {
    uint64_t word = 0;
    for (size_t i = text.size(); i-- > 0;)
        word = (word << 8) | static_cast<unsigned char>(text[i]);
    return word;
}
constexpr uint64_t ZeroOf4 = TextWord("  0.0000");
constexpr uint64_t ZeroOf3 = TextWord("  0.000");
constexpr uint64_t OneOf3 = TextWord("  1.000");

// Whether every byte of the word that mask keeps is a digit (see
// RowScanner::DigitsAhead).
bool AllDigits(uint64_t word, uint64_t mask) {
    constexpr uint64_t High = 0xF0F0F0F0F0F0F0F0ull;
    constexpr uint64_t Threes = 0x3030303030303030ull;
    const uint64_t kept = word & mask;
    const uint64_t other = ((kept & High) ^ (Threes & mask)) |
                           (((kept + (0x0606060606060606ull & mask)) & High) ^ (Threes & mask));
    return (other & mask) == 0;
}

// The word of the column [p, end): the blanks before it (at least one but
// in the first column) are spaces, and it runs to the column's end.
bool ColumnWord(const char* p, const char* end, bool first, const char*& word) {
    const char* q = p;
    while (q < end && *q == ' ')
        ++q;
    if (q == end || (!first && q == p)) return false;
    word = q;
    return true;
}

// The words the scan converts by their digits alone: "-12.345", "7" (an
// optional '-', at most 15 digits, a point only between digits), taken as
// PlainDecimal takes them, so to the same value. False for any other word,
// which the scan then reads.
bool ColumnDecimal(const char* p, const char* end, double& value) {
    double v = 0.0;
    if (PlainDecimalUpTo(p, end, v) != end) return false;
    value = v;
    return true;
}

// An integer of at most nine digits, which no range check can refuse.
bool ColumnInt(const char* p, const char* end, int& value) {
    const bool negative = *p == '-';
    if (negative) ++p;
    if (p == end || end - p > 9) return false;
    int v = 0;
    for (; p < end; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - unsigned('0');
        if (d > 9) return false;
        v = v * 10 + static_cast<int>(d);
    }
    value = negative ? -v : v;
    return true;
}

// A column of a decimal, width 7 or 8 (with its blank) at p, or wider.
// Most such columns hold a blank, a blank and a single digit before the
// point ("  0.2558", "  1.000"): read at once, and to the same value as the
// digits read one by one, the integer of all the digits over the power of
// ten of the decimals. Any other is read as ColumnDecimal reads it.
template <size_t Width>
[[gnu::always_inline]] inline bool ColumnReal(const char* p, const char* last, double& v) {
    if constexpr (std::endian::native == std::endian::little && (Width == 8 || Width == 7)) {
        if (p + Width <= last) {
            const uint64_t w = Width == 8 ? Load(p) : Load(p - 1) >> 8;
            // The zeros and ones first.
            if (w == (Width == 8 ? ZeroOf4 : ZeroOf3)) {
                v = 0.0;
                return true;
            }
            if (Width == 7 && w == OneOf3) {
                v = 1.0;
                return true;
            }
            // Blanks, digit, point, then the decimals up to the column's end.
            constexpr uint64_t Shape = 0x000000002E002020ull;
            constexpr uint64_t ShapeMask = 0x00000000FF00FFFFull;
            constexpr uint64_t DigitMask = Width == 8 ? 0xFFFFFFFF00FF0000ull : 0x00FFFFFF00FF0000ull;
            if ((w & ShapeMask) == Shape && AllDigits(w, DigitMask)) {
                uint64_t digits = ((w >> 16) & 0xFF) - '0';
                for (size_t k = 0; k < Width - 4; ++k)
                    digits = digits * 10 + (((w >> (32 + 8 * k)) & 0xFF) - '0');
                v = static_cast<double>(digits) / (Width == 8 ? 1e4 : 1e3);
                return true;
            }
        }
    }
    const char* word = nullptr;
    return ColumnWord(p, p + Width, false, word) && ColumnDecimal(word, p + Width, v);
}

template <size_t Width> bool ColumnInteger(const char* p, bool first, int& v) {
    const char* word = nullptr;
    return ColumnWord(p, p + Width, first, word) && ColumnInt(word, p + Width, v);
}

// A relation row as FormatRelationRow writes it when every value fits its
// column, which is how nearly every row of every record file reads: each
// word then ends where its column ends, so the words are found by position
// instead of by a scan for blanks.

// The value of column I of a relation row.
template <size_t I, class Description> auto& ColumnField(Description& d) {
    constexpr RelationColumn c = RelationTable[I];
    if constexpr (c.number != nullptr)
        return d.*c.number;
    else if constexpr (c.metric >= 0)
        return d.MetricValues[c.metric];
    else
        return (d.*c.matrix)[c.cell / 3][c.cell % 3];
}

template <size_t I> [[gnu::always_inline]] inline bool ColumnAt(const char* row, const char* last, CRelDescription& d) {
    constexpr RelationColumn c = RelationTable[I];
    constexpr size_t width = static_cast<size_t>(c.width);
    const char* const p = row + ColumnStarts[I];
    if constexpr (c.number != nullptr)
        return ColumnInteger<width>(p, I == 0, ColumnField<I>(d));
    else
        return ColumnReal<width>(p, last, ColumnField<I>(d));
}

// The row by its columns; false (the row then read by the scan, which sets
// every field again) when the line is not laid out so.
template <size_t... I> bool ColumnRelationRow(std::string_view line, CRelDescription& d, std::index_sequence<I...>) {
    if (line.size() != RelationRowLength) return false;
    const char* const p = line.data();
    const char* const last = p + line.size();
    return (ColumnAt<I>(p, last, d) && ...);
}

template <size_t... I> bool ScanRelationRow(RowScanner& w, CRelDescription& d, std::index_sequence<I...>) {
    return (ReadValue(w, ColumnField<I>(d)) && ...);
}

bool ParseRelationRow(std::string_view line, CRelDescription& d) {
    constexpr auto columns = std::make_index_sequence<RelationColumnCount>();
    if (ColumnRelationRow(line, d, columns)) return true;
    RowScanner w(line);
    return ScanRelationRow(w, d, columns);
}

} // namespace

std::string ObjectTableHead(int rows) {
    std::string s = Rule(60) + "\n";
    s += NumberText::Format("%s%5d%s\n", ObjectTitle, rows, (" " + Rule(32)).c_str());
    s += Rule(222) + "+++>>>\n";
    s += ObjectColumns;
    s += "\n";
    return s;
}

std::string RelationTableHead(int rows) {
    std::string s = Rule(60) + "\n";
    s += NumberText::Format("%s%5d%s\n", RelationTitle, rows, (" " + Rule(30)).c_str());
    s += Rule(365) + "\n";
    s += RelationColumns;
    s += "\n";
    return s;
}

std::string FormatObjectRow(const CObjDescription& d) {
    std::string s;
    for (const ObjectColumn& c : ObjectTable)
        std::visit(
            [&](auto member) {
                const auto& field = d.*member;
                if constexpr (std::is_arithmetic_v<std::remove_cvref_t<decltype(field)>>) {
                    s += FormatValues(c.format, Written(field));
                } else {
                    if (c.repeat == Repeat::Counted) s += FormatValues(c.format, static_cast<int>(field.size())) + " ";
                    for (auto v : field)
                        s += FormatValues(c.format, Written(v));
                }
            },
            c.field);
    s += "\n";
    return s;
}

namespace {

// The values of a relation row in the order of its columns.
template <size_t... I> std::string FormatRelationColumns(const CRelDescription& d, std::index_sequence<I...>) {
    return FormatValues(RelationRowFormat.text, Written(ColumnField<I>(d))...);
}

} // namespace

std::string FormatRelationRow(const CRelDescription& d) {
    return FormatRelationColumns(d, std::make_index_sequence<RelationColumnCount>()) + "\n";
}

int ReadObjectTable(CLineReader& reader, std::vector<CObjDescription>& rows) {
    std::string_view line;
    int count = 0;
    if (!FindTitle(reader, ObjectTitle, ObjectTitleKey, line) || !TitleCount(line, ObjectTitleKey + 1, count))
        return 0;
    if (!SkipLines(reader, 2, line)) return 0;
    std::vector<CObjDescription> read;
    read.reserve(RowsToReserve(count));
    // Every row is a line of the file, so a count larger than the file ends
    // at its end.
    for (int i = 0; i < count; ++i)
        if (!NextRowLine(reader, line) || !ParseObjectRow(line, read.emplace_back())) return 0;
    if (!TableEndsHere(reader, line)) return 0;
    AppendRows(rows, read);
    return 1;
}

int ReadRelationTable(CLineReader& reader, std::vector<CRelDescription>& rows) {
    std::string_view line;
    int count = 0;
    if (!FindTitle(reader, RelationTitle, RelationTitleKey, line) ||
        !TitleCount(line, RelationTitleKey + 1, count))
        return 0;
    if (!SkipLines(reader, 2, line)) return 0;
    std::vector<CRelDescription> read;
    read.reserve(RowsToReserve(count));
    // A row read sets every field but the similarities, which start at 0.
    for (int i = 0; i < count; ++i)
        if (!NextRowLine(reader, line) || !ParseRelationRow(line, read.emplace_back())) return 0;
    if (!TableEndsHere(reader, line)) return 0;
    AppendRows(rows, read);
    return 1;
}

} // namespace DescriptionTables

int ReadDescriptionTables(std::FILE* file, RecordDescriptions& descriptions) {
    if (!file) return 0;
    CLineReader reader(file);
    return ReadDescriptionTables(reader, descriptions);
}

int ReadDescriptionTables(CLineReader& reader, RecordDescriptions& descriptions) {
    RecordDescriptions read;
    if (!DescriptionTables::ReadObjectTable(reader, read.Objects)) return 0;
    if (!DescriptionTables::ReadRelationTable(reader, read.Relations)) return 0;
    AppendRows(descriptions.Objects, read.Objects);
    AppendRows(descriptions.Relations, read.Relations);
    return 1;
}
