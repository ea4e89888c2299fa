#include "platform/TextScan.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sys/types.h>

CLineReader::~CLineReader() {
    std::free(m_Buffer);
}

bool CLineReader::ReadLine(std::string& line) {
    line.clear();
    if (!m_File) return false;
    // getline gives the true length, so a NUL byte inside a line does not
    // cut it short.
    const ssize_t n = getline(&m_Buffer, &m_Capacity, m_File);
    if (n <= 0) return false;
    size_t length = static_cast<size_t>(n);
    if (m_Buffer[length - 1] == '\n') --length;
    if (length > 0 && m_Buffer[length - 1] == '\r') --length;
    line.assign(m_Buffer, length);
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
