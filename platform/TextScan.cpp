#include "platform/TextScan.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

CLineReader::~CLineReader() {
    std::free(m_Buffer);
}

bool CLineReader::ReadLine(std::string& line) {
    if (m_InMemory) {
        std::string_view view;
        const bool read = ReadLineInMemory(view);
        line.assign(view);
        return read;
    }
    line.clear();
    if (!m_File || m_TooLong) return false;
    // The line is read in pieces, so that its length is known before it is
    // held, and a line without an end in a huge file ends the read instead
    // of taking all memory. fgets does not stop at a NUL byte; its own NUL
    // after the piece is found as the last one in the buffer, which is
    // filled with another byte first.
    size_t piece = 256;
    bool any = false;
    for (;;) {
        if (m_Capacity < piece + 1) {
            char* grown = static_cast<char*>(std::realloc(m_Buffer, piece + 1));
            if (!grown) return false;
            m_Buffer = grown;
            m_Capacity = piece + 1;
        }
        std::memset(m_Buffer, 1, piece + 1);
        if (!std::fgets(m_Buffer, static_cast<int>(piece + 1), m_File)) break;
        any = true;
        const char* end = static_cast<const char*>(memrchr(m_Buffer, '\0', piece + 1));
        const size_t n = end ? static_cast<size_t>(end - m_Buffer) : 0;
        const bool ended = n > 0 && m_Buffer[n - 1] == '\n';
        if (line.size() + n > MaxLineLength + 2) {
            // The rest of the line is passed over, so that a reader that
            // goes on starts at the next line.
            bool rest = ended;
            while (!rest) {
                std::memset(m_Buffer, 1, piece + 1);
                if (!std::fgets(m_Buffer, static_cast<int>(piece + 1), m_File)) break;
                const char* e = static_cast<const char*>(memrchr(m_Buffer, '\0', piece + 1));
                const size_t k = e ? static_cast<size_t>(e - m_Buffer) : 0;
                rest = k > 0 && m_Buffer[k - 1] == '\n';
            }
            m_TooLong = true;
            m_LastLineEnded = rest;
            ++m_LineNumber;
            line.clear();
            return false;
        }
        line.append(m_Buffer, n);
        if (ended) break;
        if (piece < 65536) piece *= 4;
    }
    if (!any) return false;
    m_LastLineEnded = !line.empty() && line.back() == '\n';
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > MaxLineLength) {
        m_TooLong = true;
        ++m_LineNumber;
        line.clear();
        return false;
    }
    ++m_LineNumber;
    return true;
}

bool CLineReader::ReadLine(std::string_view& line) {
    if (m_InMemory) return ReadLineInMemory(line);
    const bool read = ReadLine(m_Line);
    line = m_Line;
    return read;
}

bool CLineReader::ReadLineStartingWith(std::string_view key, std::string_view& line) {
    if (m_InMemory && !m_TooLong && m_Pos < m_Text.size() && !key.empty() && key.size() < 64 &&
        key.find_first_of("\r\n") == std::string_view::npos) {
        // The line that begins with key: this one, or the first after a
        // line end followed by key. No line passed over on the way is too
        // long when the way is no longer than a line may be.
        const std::string_view rest = m_Text.substr(m_Pos);
        size_t at = 0;
        if (rest.substr(0, key.size()) != key) {
            char needle[64];
            needle[0] = '\n';
            std::memcpy(needle + 1, key.data(), key.size());
            const void* found = memmem(rest.data(), rest.size(), needle, key.size() + 1);
            at = found ? static_cast<size_t>(static_cast<const char*>(found) - rest.data()) + 1 : rest.size();
        }
        if (at < rest.size() && at <= MaxLineLength) {
            m_Pos += at;
            return ReadLineInMemory(line);
        }
    }
    while (ReadLine(line))
        if (line.substr(0, key.size()) == key && line.size() >= key.size()) return true;
    return false;
}

bool CLineReader::PassOverLongLine() {
    if (!m_TooLong) return false;
    m_TooLong = false;
    return true;
}

long CLineReader::LineNumber() const {
    if (!m_InMemory) return m_LineNumber;
    // Every line read ends before m_Pos with its line end, but a last line
    // without one.
    const char* const text = m_Text.data();
    m_CountedLines += std::count(text + m_CountedTo, text + m_Pos, '\n');
    m_CountedTo = m_Pos;
    const bool lastWithoutEnd = m_Pos == m_Text.size() && m_Pos > 0 && m_Text.back() != '\n';
    return m_CountedLines + (lastWithoutEnd ? 1 : 0);
}

bool CLineReader::ReadLineInMemory(std::string_view& line) {
    line = std::string_view();
    if (m_TooLong || m_Pos >= m_Text.size()) return false;
    const char* start = m_Text.data() + m_Pos;
    const size_t left = m_Text.size() - m_Pos;
    // NUL bytes are part of a line here as they are from a stream.
    const auto* end = static_cast<const char*>(std::memchr(start, '\n', left));
    size_t n = end ? static_cast<size_t>(end - start) : left;
    m_Pos += end ? n + 1 : n;
    m_LastLineEnded = end != nullptr;
    if (n > 0 && start[n - 1] == '\r') --n;
    if (n > MaxLineLength) {
        m_TooLong = true;
        return false;
    }
    line = std::string_view(start, n);
    return true;
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

namespace TextScan {

bool ToInt64(std::string_view word, int64_t& value) {
    // Formatted input takes a leading '+' as well.
    if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
    if (word.empty()) return false;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size()) return false;
    value = v;
    return true;
}

bool ToInt(std::string_view word, int& value) {
    int64_t v = 0;
    if (!ToInt64(word, v) || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

namespace {

// The powers of ten that a double holds exactly.
constexpr double ExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The plain decimals the program writes ("-12.345", "7"): with at most 15
// digits in all, the digits are an exact integer and the power of ten
// exact, so their one correctly rounded quotient is the nearest double to
// the decimal, the very value a full conversion gives. Anything else is
// left to the full conversion.
bool PlainDecimal(std::string_view word, double& value) {
    const char* p = word.data();
    const char* const end = p + word.size();
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int count = 0;
    const char* const whole = p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++count) {
        if (count == 15) return false;
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (p == whole) return false;
    int decimals = 0;
    if (p < end && *p == '.') {
        ++p;
        for (; p < end && *p >= '0' && *p <= '9'; ++p, ++count, ++decimals) {
            if (count == 15) return false;
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
        }
        if (decimals == 0) return false;
    }
    if (p != end) return false;
    double v = static_cast<double>(digits);
    if (decimals > 0) v /= ExactPowersOfTen[decimals];
    value = negative ? -v : v;
    return true;
}

} // namespace

bool ToDouble(std::string_view word, double& value) {
    if (PlainDecimal(word, value)) return true;
    if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
    if (word.empty()) return false;
    double v = 0.0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

} // namespace TextScan

std::string_view CWordScanner::NextWord() {
    while (m_Pos < m_Text.size() && IsBlank(m_Text[m_Pos]))
        ++m_Pos;
    const size_t start = m_Pos;
    while (m_Pos < m_Text.size() && !IsBlank(m_Text[m_Pos]))
        ++m_Pos;
    return m_Text.substr(start, m_Pos - start);
}

bool CWordScanner::NextInt(int& value) {
    return TextScan::ToInt(NextWord(), value);
}

bool CWordScanner::NextInt64(int64_t& value) {
    return TextScan::ToInt64(NextWord(), value);
}

bool CWordScanner::NextDouble(double& value) {
    return TextScan::ToDouble(NextWord(), value);
}

bool CWordScanner::AtEnd() {
    while (m_Pos < m_Text.size() && IsBlank(m_Text[m_Pos]))
        ++m_Pos;
    return m_Pos >= m_Text.size();
}
