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
    SketchRowsMissing, // the file ends before row 17 (inside rows 1 to 16)
    LastRowMissing,    // the file ends inside rows 17 to 120
    Complete,
};

// Reads the rows into app and doc as they come. A byte order mark before
// the first line is read as nothing; lines starting with '#' or ';' before
// row 1 are comments, and the first other line is row 1, whose first word
// is 0 or 1. Each number row takes the word at its start and skips the rest
// of its line. A word that is not a number as a whole ("abc", "12abc",
// "inf"), a number that is not whole in an integer row ("1.5") and a number
// outside the row's range (RowRange; "1e300") give the row its default, and
// outOfRange (when given) receives "key = word (min to max)" for it, with
// ", not a number" or ", not a whole number" after the word where that is
// what is wrong. A folder row holding a line end keeps the folder as it
// was. A file cut short keeps every row read before the cut; each row from
// the first one it does not hold whole (a number or folder the file ends
// in may be cut inside) takes its default (the base folder: the
// application folder), and missing (when given) receives its key, the
// folders as "database folder" and "base folder".
ParseResult Parse(std::istream& in, CPendrixApp& app, CQuerySettings& doc,
                  std::vector<std::string>* outOfRange = nullptr, std::vector<std::string>* missing = nullptr);

// The range of the values a number row (2 to 14, 17 to 120) may hold; false
// for the other rows.
bool RowRange(int row, double& min, double& max);

// Every application row of the file to its default (row 96 to 0).
void RestoreApplicationDefaults(CPendrixApp& app);

} // namespace ConfigFile
