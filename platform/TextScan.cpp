#include "platform/TextScan.h"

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
            m_TooLong = true;
            ++m_LineNumber;
            line.clear();
            return false;
        }
        line.append(m_Buffer, n);
        if (ended) break;
        if (piece < 65536) piece *= 4;
    }
    if (!any) return false;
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

bool ToDouble(std::string_view word, double& value) {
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
