// The text of pendrix.ini: five header lines, then 120 value rows in a fixed
// order. Rows 2 to 16 are the document's query settings and folders, all
// others belong to the application. Numbers are written and read in the C
// locale, so the file is the same whatever locale the user runs under.
#pragma once

#include <istream>
#include <string>
#include <vector>

class CPendrixApp;
struct CQuerySettings;

namespace ConfigFile {

constexpr int RowCount = 120;
constexpr const char* DefaultDBFolder = "database/";

// The whole file as written. False (text untouched) when a folder holds a
// line end, which the one-line folder rows cannot carry.
bool Compose(const CPendrixApp& app, const CQuerySettings& doc, std::string& text);

// How far a read got.
enum class ParseResult {
    NoRows,            // only comment lines (or nothing) before the end
    SketchRowsMissing, // row 15 or 16 missing
    LastRowMissing,    // row 120 delivered no value
    Complete,
};

// Reads the rows into app and doc as they come, so values read before a
// failure stay. Each number row converts what stands at its start and skips
// the rest of its line; a number that does not convert (or is not finite)
// leaves its value as it was. A number outside its row's range (RowRange)
// takes the row's default instead, and outOfRange (when given) receives
// "key = value (min to max)" for it. A folder row holding a line end keeps
// the folder as it was. Only row 120 is checked for being there.
ParseResult Parse(std::istream& in, CPendrixApp& app, CQuerySettings& doc,
                  std::vector<std::string>* outOfRange = nullptr);

// The range of the values a number row (2 to 14, 17 to 120) may hold; false
// for the other rows.
bool RowRange(int row, double& min, double& max);

// Every application row of the file to its default (row 96 to 0).
void RestoreApplicationDefaults(CPendrixApp& app);

} // namespace ConfigFile
