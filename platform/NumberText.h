// Number text in the C locale, whatever locale the user or the toolkit has
// set: the program's files always use '.' as the decimal point.
#pragma once

#include <cstdarg>
#include <string>

namespace NumberText {

// printf-style formatting in the C locale.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* fmt, va_list args);

// sscanf in the C locale; returns the number of conversions (EOF at end).
int Scan(const char* text, const char* fmt, ...) __attribute__((format(scanf, 2, 3)));

// Leading number of text (after blanks), like strtol / strtod in the C
// locale. ok is false when no digits were read.
long long ParseInt(const std::string& text, bool* ok = nullptr);
double ParseDouble(const std::string& text, bool* ok = nullptr);

} // namespace NumberText
