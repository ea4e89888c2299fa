/*
 * Formats and reads numbers under the "C" locale, so a decimal comma set elsewhere has no effect.
 * Format, VFormat and Scan switch the calling thread's locale for the length of the call, leaving
 * other threads alone. The two parsers pass the locale straight to the library and need no switch.
 */
#include "platform/NumberText.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches this thread to the C locale for its lifetime.
class CLocaleScope {
public:
    CLocaleScope() : m_Old(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_Old); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_Old;
};

} // namespace

namespace NumberText {

std::string VFormat(const char* fmt, va_list args)
{
    CLocaleScope c;
    va_list copy;
    // The first pass uses up the list it is given, so it gets the copy and args stays fresh for
    // the second.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    // n leaves out the closing null: 255 characters still fit in small, 256 need the second pass
    // with 257 bytes.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    return std::string(big.data(), static_cast<size_t>(n));
}

std::string Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string s = VFormat(fmt, args);
    va_end(args);
    return s;
}

int Scan(const char* text, const char* fmt, ...)
{
    CLocaleScope c;
    va_list args;
    va_start(args, fmt);
    int n = std::vsscanf(text, fmt, args);
    va_end(args);
    return n;
}

long long ParseInt(const std::string& text, bool* ok)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    long long v = strtoll_l(begin, &end, 10, CLocale());
    // "12abc" gives 12 with ok true, "abc" gives 0 with ok false. A number out of range is clamped
    // to the nearest limit, and ok stays true.
    if (ok) *ok = end != begin;
    return v;
}

double ParseDouble(const std::string& text, bool* ok)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    double v = strtod_l(begin, &end, CLocale());
    if (ok) *ok = end != begin;
    return v;
}

} // namespace NumberText
