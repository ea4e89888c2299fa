/*
 * Formats numbers as decimal text and cuts, filters and classifies strings, using ASCII-only
 * character tests. DoubleToString shortens what FormatDouble writes, and FormatDouble lays out the
 * digits and exponent that Ecvt15 reads from scientific notation. The functions keep no state
 * between calls and need no order. Failures show in the result, as "TooBig!", "E", an empty string
 * or 0, and a null pointer or an overlong buffer also brings up a message.
 */
#include "geometry/TextHelpers.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"

namespace {

// Tied to the "%.14e" in Ecvt15: one digit before the point and 14 after it.
constexpr int kDigits = 15;

// Character classes of the C locale, whatever locale the toolkit has set.
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsBlank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsPunct(unsigned char c) {
    return c > ' ' && c < 127 && !IsDigit(c) && !IsLetter(c);
}
char ToUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The 15 significant digits of a finite value and its decimal exponent e,
// with value = 0.d1d2...d15 x 10^e, taken from the C-locale "%.14e" text
// ("d.dddddddddddddde+XX"). Zero gives 15 zeros with e = 1.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
    // Stays false for -0.0, which does not compare below zero, so no "-0." is written.
    bool negative = false;
};

// 1234.5 prints as "1.23450000000000e+03" and gives the digits 123450000000000 with exponent 4.
DecimalDigits Ecvt15(double value) {
    DecimalDigits d;
    d.negative = value < 0;
    std::string text = NumberText::Format("%.14e", std::fabs(value));
    for (char c : text) {
        if (c == 'e' || c == 'E') break;
        if (IsDigit(static_cast<unsigned char>(c))) d.digits += c;
    }
    // Reading the exponent from the rounded text keeps it in step with the digits when rounding
    // carries into a new power of ten.
    size_t ePos = text.find_first_of("eE");
    int exp10 = ePos == std::string::npos ? 0 : static_cast<int>(NumberText::ParseInt(text.substr(ePos + 1)));
    d.exponent = exp10 + 1;
    if (value == 0) d.exponent = 1;
    d.digits.resize(kDigits, '0');
    return d;
}

// Bytes from 128 up, and control characters other than tab to carriage return, belong to no class.
bool InClass(int mode, unsigned char c) {
    switch (mode) {
    case 0:
        return IsDigit(c) || c == '*' || c == '-' || c == '.';
    case 1:
        return IsPunct(c) || IsBlank(c) || IsLetter(c);
    case 2:
        return IsPunct(c) || IsBlank(c) || IsLetter(c) || IsDigit(c);
    default:
        return false;
    }
}

} // namespace

std::string FormatDouble(double value) {
    if (!std::isfinite(value)) return "TooBig!";
    DecimalDigits d = Ecvt15(value);
    const int e = d.exponent;
    // Magnitudes below 1e-12 become an unsigned zero; those from 1e19 up are refused.
    if (e < -11) return "0.000000000000";
    if (e >= 20) return "TooBig!";

    std::string out;
    if (d.negative) out += '-';
    if (e <= 0) {
        out += "0.";
        // 0.05 has e = -1, so one zero goes between "0." and the digits.
        out.append(static_cast<size_t>(-e), '0');
        out += d.digits;
    } else {
        // Positions before the point that the 15 digits do not reach are zeros.
        for (int i = 0; i < e; ++i)
            out += i < kDigits ? d.digits[static_cast<size_t>(i)] : '0';
        out += '.';
        // From e = 15 on no digits are left, and the text ends with the point.
        if (e < kDigits) out += d.digits.substr(static_cast<size_t>(e));
    }
    return out;
}

// Cuts without rounding: 2.999 with 2 decimals gives "2.99". With 0 decimals the point stays, and
// a text with too few decimals is not padded.
std::string DoubleToString(double value, int decimals) {
    std::string text = FormatDouble(value);
    if (decimals < 0) decimals = 0;
    size_t point = text.find('.');
    if (point == std::string::npos) return text;
    size_t keep = point + 1 + static_cast<size_t>(decimals);
    if (text.size() > keep) text.resize(keep);
    return text;
}

// Rounds halves away from zero and returns the scaled integer: 2.25 with 1 decimal returns 23 and
// sets value to 2.3. With 6 decimals the clamp already acts beyond about 2147.48.
int RoundDouble(double& value, int decimals) {
    static const double kScale[] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};
    if (decimals < 0 || decimals > 6) decimals = 6;

    double scaled = value * kScale[decimals] + (value >= 0 ? 0.5 : -0.5);
    // Scaled values outside the 32-bit range are clamped to it; NaN gives 0.
    int32_t n = 0;
    // The limits are uneven because the cast truncates toward zero: anything above -2147483649
    // still lands on INT32_MIN or higher.
    if (scaled >= 2147483648.0)
        n = INT32_MAX;
    else if (scaled <= -2147483649.0)
        n = INT32_MIN;
    else if (scaled == scaled)
        n = static_cast<int32_t>(static_cast<int64_t>(scaled));
    // A division by the exact power of ten gives the double nearest to the
    // rounded decimal (23 / 10 is 2.3, where 23 * 0.1 is 2.3000000000000003).
    value = n / kScale[decimals];
    return n;
}

// The sign is dropped: -7 with width 3 gives "007". A number wider than width gives "E".
std::string IntToPaddedString(int value, int width) {
    // The magnitude as unsigned, so that INT_MIN has one too.
    unsigned int magnitude =
        value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    std::string digits = std::to_string(magnitude);
    if (width < 0 || digits.size() > static_cast<size_t>(width)) return "E";
    return std::string(static_cast<size_t>(width) - digits.size(), '0') + digits;
}

// Both positions count from 0 and are included: 1 to 3 of "abcdef" is "bcd".
std::string GetString(const std::string& text, int first, int last) {
    if (first < 0 || last < 0 || last < first) return {};
    size_t from = static_cast<size_t>(first);
    // Also catches an empty text, for which size() - 1 below would wrap around.
    if (from >= text.size()) return {};
    size_t to = static_cast<size_t>(last);
    if (to >= text.size()) to = text.size() - 1;
    return text.substr(from, to - from + 1);
}

std::string GetString(const char* text, int first, int last) {
    if (!text) {
        ShowMessage("Error in: GetString()!\nNull ptr detected");
        return {};
    }
    return GetString(std::string(text), first, last);
}

// Keeps just the first unbroken run of the class: mode 0 turns "ab12-3c4" into "12-3". An overlong
// buffer or unknown mode leaves the text unchanged and returns its length.
int CleanString(int mode, std::string& buffer) {
    if (buffer.empty()) return 0;
    if (buffer.size() > 1024) {
        ShowMessage("There is problem in CleanString()\nThe input string is too long");
        return static_cast<int>(buffer.size());
    }
    if (mode < 0 || mode > 2) return static_cast<int>(buffer.size());

    size_t start = 0;
    while (start < buffer.size() && !InClass(mode, static_cast<unsigned char>(buffer[start])))
        ++start;
    size_t end = start;
    while (end < buffer.size() && InClass(mode, static_cast<unsigned char>(buffer[end])))
        ++end;
    buffer = buffer.substr(start, end - start);
    return static_cast<int>(buffer.size());
}

// Stops at the first character not allowed, so "Plan 2 (old)" gives "Plan 2". Leading blanks stay.
std::string CleanName(const std::string& text) {
    const size_t limit = text.size() < 1023 ? text.size() : 1023;
    size_t end = 0;
    while (end < limit) {
        unsigned char c = static_cast<unsigned char>(text[end]);
        if (!(IsLetter(c) || IsDigit(c) || IsBlank(c) || c == '_')) break;
        ++end;
    }
    while (end > 0 && IsBlank(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(0, end);
}

int RemoveControlChars(std::string& text) {
    std::string kept;
    kept.reserve(text.size() < 1023 ? text.size() : 1023);
    for (char c : text) {
        // The limit counts characters kept, not characters read.
        if (kept.size() >= 1023) break;
        // Compared as a signed character: bytes from 128 up are negative and go too.
        if (static_cast<signed char>(c) >= 32) kept += c;
    }
    text = std::move(kept);
    return static_cast<int>(text.size());
}

// A return of 0 covers both failure and the known types TXT, DOC and PDF; type tells them apart,
// being 0 on failure.
int GetFileType(std::string& path, int& type) {
    struct Entry {
        const char* ext;
        int type;
        int answer;
    };
    static const Entry kTypes[] = {
        {"TIF", 1, 1}, {"AWD", 2, 1}, {"BMP", 3, 1}, {"PCX", 4, 1},  {"DCX", 5, 1},  {"JPG", 6, 1},
        {"XIF", 7, 1}, {"GIF", 8, 1}, {"WIF", 9, 1}, {"TXT", 10, 0}, {"DOC", 11, 0}, {"PDF", 12, 0},
    };

    type = 0;
    if (path.empty() || !Files::CanReadFile(path)) return 0;
    if (path.back() == '\n') path.pop_back();

    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return 0;
    std::string ext = path.substr(dot + 1);
    // Four-letter forms such as "JPEG" or "TIFF" are therefore not recognised.
    if (ext.size() != 3) return 0;
    for (char& c : ext)
        c = ToUpper(c);
    for (const Entry& e : kTypes) {
        if (ext == e.ext) {
            type = e.type;
            return e.answer;
        }
    }
    return 0;
}
