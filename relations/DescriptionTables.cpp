#include "relations/DescriptionTables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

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

} // namespace

namespace DescriptionTables {

const char* const ObjectTitle = "= Object Descriptions ";
const char* const RelationTitle = "= Relation Descriptions ";
const char* const ObjectColumns =
    "= ID Type Cnt   left    top  right bottom   TMBR_A   TMBR_B Alpha  Weight |-> Area/Length |->Angular "
    "Sum |->Dir Change Sum |-> TMBR Ratio |-> Perp AngleCount |->AbsDir Change Count |->Dir Change Count "
    "|-> VR Count + VR Neighbors";
const char* const RelationColumns =
    "= Topo SubTopo ID0 ID1 DirPos0 DirPos1    ASpA    IASA     ICA   ITSpA   OASpA     OCA   OTSpA    ParA  "
    " PerpA     AratA    ASpB    IASB     ICB   ITSpB   OASpB     OCB   OTSpB    ParB   PerpB     AratB "
    "MinDist  Weight  TopoW  MetrW  DireW  DMA00  DMB00  DMA01  DMB01  DMA02  DMB02  DMA9  DMB9  DMA11  "
    "DMB11  DMA12  DMB12  DMA20  DMB20  DMA21  DMB21  DMA22  DMB22";

namespace {

// Only the first characters of a title line are compared: the count and the
// closing rule follow them.
constexpr size_t ObjectTitleKey = 21;   // "= Object Descriptions"
constexpr size_t RelationTitleKey = 23; // "= Relation Descriptions"

double Finite(double v) {
    return std::isfinite(v) ? v : 0.0;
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

bool ReadInt32(RowScanner& words, int& value) {
    // Written from 32-bit fields; anything wider is damage.
    int64_t v = 0;
    if (!words.Int64(v) || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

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

bool ParseObjectRow(std::string_view line, CObjDescription& d) {
    RowScanner w(line);
    d.ClearLists();
    if (!w.Int(d.ID) || !w.Int(d.Type) || !w.Int(d.Cnt) || d.Cnt < 0) return false;
    if (!ReadInt32(w, d.left) || !ReadInt32(w, d.top) || !ReadInt32(w, d.right) || !ReadInt32(w, d.bottom))
        return false;
    if (!w.Double(d.TMBR_A) || !w.Double(d.TMBR_B) || !w.Double(d.Alpha) || !w.Int(d.Weight)) return false;
    auto dbl = [](RowScanner& s, double& v) { return s.Double(v); };
    auto num = [](RowScanner& s, int& v) { return s.Int(v); };
    // Straight into the lists: a row that does not read is not kept.
    const int64_t n = d.Cnt;
    if (!ReadList(w, n + 1, d.AreaLength, dbl) || !ReadList(w, n, d.AngularSum, dbl) ||
        !ReadList(w, n, d.DirChangeSum, dbl) || !ReadList(w, n, d.TMBRRatio, dbl) ||
        !ReadList(w, n, d.PerpAngleCount, num) || !ReadList(w, n, d.AbsDirChangeCount, num) ||
        !ReadList(w, n, d.DirChangeCount, num))
        return false;
    int vrCount = 0;
    return w.Int(vrCount) && vrCount >= 0 && ReadList(w, vrCount, d.VRNeighbors, num);
}

// A relation row as FormatRelationRow writes it when every value fits its
// column, which is how nearly every row of every record file reads: each
// word then ends where its column ends, so the words are found by position
// instead of by a scan for blanks. The columns' widths, each with the blank
// before it (the first has none): the six numbers 6, 8, 4, 4, 8, 8; A's and
// B's metric values nine of 8 and one of 10 each; the least distance 8; the
// weights 8, 7, 7, 7; the direction matrices eighteen of 7.
constexpr size_t RelationRowLength = 38 + 2 * (9 * 8 + 10) + 8 + 29 + 18 * 7;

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

// The row by its columns; false (the row then read by the scan, which sets
// every field again) when the line is not laid out so.
bool ColumnRelationRow(std::string_view line, CRelDescription& d) {
    if (line.size() != RelationRowLength) return false;
    const char* p = line.data();
    const char* const last = p + line.size();
    if (!ColumnInteger<6>(p, true, d.Topo) || !ColumnInteger<8>(p + 6, false, d.SubTopo) ||
        !ColumnInteger<4>(p + 14, false, d.ID0) || !ColumnInteger<4>(p + 18, false, d.ID1) ||
        !ColumnInteger<8>(p + 22, false, d.DirPos0) || !ColumnInteger<8>(p + 30, false, d.DirPos1))
        return false;
    p += 38;
    for (size_t half = 0; half < 2; ++half) {
        double* const m = d.MetricValues.data() + half * Metric::BOffset;
        for (size_t k = 0; k < 9; ++k, p += 8)
            if (!ColumnReal<8>(p, last, m[k])) return false;
        if (!ColumnReal<10>(p, last, m[9])) return false; // AratA, AratB
        p += 10;
    }
    if (!ColumnReal<8>(p, last, d.MetricValues[Metric::MinDist])) return false;
    p += 8;
    if (!ColumnInteger<8>(p, false, d.Weight) || !ColumnInteger<7>(p + 8, false, d.TopoW) ||
        !ColumnInteger<7>(p + 15, false, d.MetrW) || !ColumnInteger<7>(p + 22, false, d.DireW))
        return false;
    p += 29;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j, p += 14)
            if (!ColumnReal<7>(p, last, d.DMA[i][j]) || !ColumnReal<7>(p + 7, last, d.DMB[i][j]))
                return false;
    return p == last;
}

bool ParseRelationRow(std::string_view line, CRelDescription& d) {
    if (ColumnRelationRow(line, d)) return true;
    RowScanner w(line);
    if (!w.Int(d.Topo) || !w.Int(d.SubTopo) || !w.Int(d.ID0) || !w.Int(d.ID1) || !w.Int(d.DirPos0) ||
        !w.Int(d.DirPos1))
        return false;
    for (double& m : d.MetricValues)
        if (!w.Double(m)) return false;
    if (!w.Int(d.Weight) || !w.Int(d.TopoW) || !w.Int(d.MetrW) || !w.Int(d.DireW)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!w.Double(d.DMA[i][j]) || !w.Double(d.DMB[i][j])) return false;
    return true;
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
    std::string s = NumberText::Format("%4d %4d %3d %6d %6d %6d %6d %8.2f %8.2f %5.1f %7d", d.ID, d.Type,
                                       d.Cnt, d.left, d.top, d.right, d.bottom, Finite(d.TMBR_A),
                                       Finite(d.TMBR_B), Finite(d.Alpha), d.Weight);
    for (double v : d.AreaLength)
        s += NumberText::Format(" %11.1f", Finite(v));
    for (double v : d.AngularSum)
        s += NumberText::Format(" %9.1f", Finite(v));
    for (double v : d.DirChangeSum)
        s += NumberText::Format(" %9.1f", Finite(v));
    for (double v : d.TMBRRatio)
        s += NumberText::Format(" %6.3f", Finite(v));
    for (int v : d.PerpAngleCount)
        s += NumberText::Format(" %3d", v);
    for (int v : d.AbsDirChangeCount)
        s += NumberText::Format(" %3d", v);
    for (int v : d.DirChangeCount)
        s += NumberText::Format(" %3d", v);
    s += NumberText::Format(" %3d ", static_cast<int>(d.VRNeighbors.size()));
    for (int v : d.VRNeighbors)
        s += NumberText::Format(" %3d", v);
    s += "\n";
    return s;
}

std::string FormatRelationRow(const CRelDescription& d) {
    MetricValues m;
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = Finite(d.MetricValues[i]);
    std::string s = NumberText::Format(
        "%6d %7d %3d %3d %7d %7d %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %9.2f %7.4f %7.4f "
        "%7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %9.2f %7.2f %7d %6d %6d %6d",
        d.Topo, d.SubTopo, d.ID0, d.ID1, d.DirPos0, d.DirPos1, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7],
        m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15], m[16], m[17], m[18], m[19], m[20], d.Weight,
        d.TopoW, d.MetrW, d.DireW);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s += NumberText::Format(" %6.3f %6.3f", Finite(d.DMA[i][j]), Finite(d.DMB[i][j]));
    s += "\n";
    return s;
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
