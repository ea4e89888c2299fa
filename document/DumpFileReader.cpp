// Reading a dump file into memory. Nothing here touches a document: the
// document takes the contents only when the whole file was read.
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "document/DumpFile.h"
#include "geometry/TextHelpers.h"
#include "platform/TextScan.h"
#include "relations/DescriptionTables.h"

namespace DumpFile {

const char* const OnePointStrokeMessage = "Error in: OnGetObject()\n Line with one point detected!";

namespace {

constexpr const char* ReadError = "Error in: CPendrixDoc::ReadDumpFile()\n";
constexpr const char* ColumnHeader = "    X      Y  PenSize   Time    Flag";
// Object blocks come before the description tables and the attachments; a
// line in them that happens to look like a block header must not start an
// object.
constexpr const char* ObjectTableKey = "= Object Descriptions";
constexpr const char* RelationTableKey = "= Relation Descriptions";
constexpr const char* AttachmentsKey = "= Sketch Attachments";
// Far beyond any sheet (10 km, a pen 1 m wide), and far enough inside the
// int range that the geometry's sums and products of coordinates cannot
// overflow.
constexpr int MaxCoordinate = 100000000;
constexpr int MaxPenSize = 10000;

bool StartsWith(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0;
}

std::string AtLine(const CLineReader& reader) {
    return " (line " + std::to_string(reader.LineNumber()) + ")";
}

// The title of a section that follows the object blocks.
bool AfterBlocks(const std::string& line) {
    return StartsWith(line, ObjectTableKey) || StartsWith(line, RelationTableKey) ||
           StartsWith(line, AttachmentsKey);
}

// A line that only stands inside an object block.
bool InsideBlock(const std::string& line) {
    return StartsWith(line, "Stroke ptr: ") || StartsWith(line, "Stroke end: ") || StartsWith(line, "Object end: ");
}

std::string TooLongError(const CLineReader& reader) {
    return std::string(ReadError) + "A line is longer than any a Pendrix Dump File holds" + AtLine(reader);
}

// The count of a "Object ptr: " or "Stroke ptr: " line: characters 23 to 32,
// cleaned to the number in them.
bool BlockCount(const std::string& line, int& count) {
    std::string field = GetString(line, 23, 32);
    CleanString(0, field);
    return TextScan::ToInt(field, count);
}

// A "%i" word: decimal, 0x hexadecimal or (leading 0) octal, within int.
bool ToIntAnyBase(std::string_view word, int& value) {
    bool negative = false;
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    } else if (word.size() > 1 && word[0] == '0') {
        base = 8;
        word.remove_prefix(1);
    }
    if (word.empty()) return false;
    int64_t v = 0;
    for (char c : word) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        if (digit >= base) return false;
        v = v * base + digit;
        if (v > static_cast<int64_t>(INT_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

std::string_view NextWord(std::string_view text, size_t& pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    const size_t start = pos;
    while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    return text.substr(start, pos - start);
}

// "%i %i %i %f %i": X, Y, pen size, seconds, flag; the rest of the line is
// not read.
bool ParsePoint(const std::string& line, DumpPoint& p) {
    size_t pos = 0;
    DumpPoint q;
    if (!ToIntAnyBase(NextWord(line, pos), q.X) || !ToIntAnyBase(NextWord(line, pos), q.Y) ||
        !ToIntAnyBase(NextWord(line, pos), q.PenSize) ||
        !TextScan::ToDouble(NextWord(line, pos), q.Seconds) || !ToIntAnyBase(NextWord(line, pos), q.Flag))
        return false;
    p = q;
    return true;
}

// "%9d" after the leading '=': blanks are passed over, then at most nine
// characters of the number.
bool FixedField(const std::string& line, size_t& pos, int& value) {
    while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos])))
        ++pos;
    const size_t start = pos;
    size_t end = pos;
    if (end < line.size() && (line[end] == '-' || line[end] == '+')) ++end;
    while (end < line.size() && end - start < 9 && std::isdigit(static_cast<unsigned char>(line[end])))
        ++end;
    pos = end;
    return TextScan::ToInt(std::string_view(line).substr(start, end - start), value);
}

// What a table that did not read lacks: missing (its title never comes;
// only said where the table is needed) or damaged or cut short at line.
std::string TableLacking(std::FILE* file, const char* what, std::string_view key, bool needed, long line) {
    std::rewind(file);
    CLineReader search(file);
    std::string_view title;
    if (!search.ReadLineStartingWith(key, title)) return needed ? std::string(what) + " are missing" : std::string();
    return std::string(what) + " are damaged or cut short (line " + std::to_string(line) + ")";
}

// What the tables of the file lack, as "its object descriptions are
// missing and its relation descriptions ..."; empty when they are whole.
// The relation table is needed where the sketch had two line or region
// objects to relate: as the object table counts them, else as the header
// does, else as many as there are blocks. The file is read as far as the
// tables reach, once when they are whole.
std::string DescriptionsLacking(std::FILE* file, const DumpFileContents& read) {
    std::rewind(file);
    std::optional<CLineReader> reader(std::in_place, file);
    std::vector<CObjDescription> objectRows;
    std::string objects;
    int64_t related = 0;
    if (DescriptionTables::ReadObjectTable(*reader, objectRows)) {
        related = static_cast<int64_t>(objectRows.size());
    } else {
        objects = TableLacking(file, "its object descriptions", ObjectTableKey, true, reader->LineNumber());
        related = read.HasCounts ? static_cast<int64_t>(read.Regions) + read.Lines
                                 : static_cast<int64_t>(read.Objects.size());
        // The relation table is looked for from the beginning.
        std::rewind(file);
        reader.emplace(file);
    }
    std::vector<CRelDescription> relationRows;
    std::string relations;
    if (!DescriptionTables::ReadRelationTable(*reader, relationRows))
        relations =
            TableLacking(file, "its relation descriptions", RelationTableKey, related >= 2, reader->LineNumber());
    if (objects.empty()) return relations;
    if (relations.empty()) return objects;
    if (objects == "its object descriptions are missing" && relations == "its relation descriptions are missing")
        return "its object and relation descriptions are missing";
    return objects + " and " + relations;
}

} // namespace

int ParseHeader(CLineReader& reader, DumpFileContents& contents, std::string& error) {
    std::string lines[6];
    int n = 0;
    while (n < 6 && reader.ReadLine(lines[n]))
        ++n;
    if (n < 2 || !StartsWith(lines[1], "=== Dump File:")) {
        error = std::string(ReadError) + "The file is not a Pendrix Dump File!";
        return 0;
    }
    // The counts are only shown; a header whose count line is damaged still
    // opens (they are counted afresh when the sketch is saved).
    contents.Regions = contents.Lines = contents.Points = contents.Texts = 0;
    if (n >= 4 && StartsWith(lines[3], "===")) {
        size_t pos = 3;
        const std::string_view l = lines[3];
        int values[4] = {0, 0, 0, 0};
        int read = 0;
        for (int& v : values) {
            if (!TextScan::ToInt(NextWord(l, pos), v)) break;
            ++read;
            NextWord(l, pos); // "Regions", "Lines", "Points", "Text"
        }
        contents.Regions = values[0];
        contents.Lines = values[1];
        contents.Points = values[2];
        contents.Texts = values[3];
        contents.HasCounts = read == 4;
    }
    std::string annotation = n >= 6 && lines[5].size() > 4 ? lines[5].substr(4) : std::string();
    if (annotation == "No Annotation" || annotation == ColumnHeader || StartsWith(annotation, "=") ||
        annotation.find("ct ptr:") != std::string::npos)
        annotation.clear();
    contents.Annotation = annotation;
    return 1;
}

int ParseNextObject(CLineReader& reader, DumpObject& object, std::string& error, bool strict) {
    error.clear();
    std::string line;
    for (;;) {
        if (!reader.ReadLine(line)) {
            if (reader.TooLong()) error = TooLongError(reader);
            return 0;
        }
        if (AfterBlocks(line)) return 0;
        if (StartsWith(line, "Object ptr: ")) break;
        if (strict && InsideBlock(line)) {
            error = std::string(ReadError) + "A line outside the object blocks is damaged" + AtLine(reader);
            return 0;
        }
    }
    const std::string where = AtLine(reader);
    int strokes = 0;
    if (!BlockCount(line, strokes) || strokes < 1) {
        error = std::string(ReadError) + "An object block has a damaged stroke count" + where;
        return 0;
    }
    auto truncated = [&] {
        error = reader.TooLong() ? TooLongError(reader)
                                 : std::string(ReadError) + "The file ends inside an object block" + where;
        return 0;
    };
    if (!reader.ReadLine(line)) return truncated();
    DumpObject read;
    // The counts come from the file: the loops end with the lines present.
    for (int s = 0; s < strokes; ++s) {
        if (!reader.ReadLine(line)) return truncated();
        int points = 0;
        if (!StartsWith(line, "Stroke ptr: ") || !BlockCount(line, points)) {
            error = std::string(ReadError) + "A stroke has a damaged point count" + AtLine(reader);
            return 0;
        }
        if (points < 2) {
            error = OnePointStrokeMessage;
            return 0;
        }
        DumpStroke stroke;
        for (int i = 0; i < points; ++i) {
            if (!reader.ReadLine(line)) return truncated();
            DumpPoint p;
            if (!ParsePoint(line, p)) {
                error = std::string(ReadError) + "A point line is damaged" + AtLine(reader);
                return 0;
            }
            if (std::abs(p.X) > MaxCoordinate || std::abs(p.Y) > MaxCoordinate ||
                std::abs(p.PenSize) > MaxPenSize) {
                error = std::string(ReadError) + "A point lies beyond the range of sketch coordinates" +
                        AtLine(reader);
                return 0;
            }
            stroke.Points.push_back(p);
        }
        if (!reader.ReadLine(line)) return truncated();
        if (!StartsWith(line, "Stroke end: ")) {
            error = std::string(ReadError) + "A stroke holds more points than its count" + AtLine(reader);
            return 0;
        }
        read.Strokes.push_back(std::move(stroke));
    }
    if (!reader.ReadLine(line)) return truncated();
    if (!StartsWith(line, "Object end: ")) {
        error = std::string(ReadError) + "An object block holds more strokes than its count" + AtLine(reader);
        return 0;
    }
    // The closing rule; a file may end without it.
    reader.ReadLine(line);
    object = std::move(read);
    return 1;
}

int ParseAttachments(CLineReader& reader, DumpFileContents& contents, std::string& error) {
    contents.Attachments.clear();
    contents.HasAttachments = false;
    std::string line;
    bool found = false;
    while (reader.ReadLine(line)) {
        if (GetString(line, 2, 19) == "Sketch Attachments") {
            found = true;
            break;
        }
    }
    if (!found) return 1;
    const std::string where = AtLine(reader);
    int count = 0;
    std::string field = GetString(line, 21, 25);
    size_t at = 0;
    if (!TextScan::ToInt(NextWord(field, at), count) || count < 0) {
        error = std::string(ReadError) + "The attachments section is damaged" + where;
        return 0;
    }
    std::string placement;
    if (!reader.ReadLine(line) || !reader.ReadLine(line) || !reader.ReadLine(placement)) {
        error = std::string(ReadError) + "The attachments section is damaged" + where;
        return 0;
    }
    std::array<int, 6> values{};
    size_t pos = 1;
    bool ok = StartsWith(placement, "=");
    for (int i = 0; ok && i < 6; ++i)
        ok = FixedField(placement, pos, values[i]);
    if (!ok) {
        error = std::string(ReadError) + "The background placement is damaged" + AtLine(reader);
        return 0;
    }
    // The rule after the placement.
    reader.ReadLine(line);
    contents.Placement = values;
    contents.HasAttachments = true;
    // The title counts the names that follow, one a line.
    for (int i = 0; i < count; ++i) {
        if (!reader.ReadLine(line)) {
            error = reader.TooLong() ? TooLongError(reader)
                                     : std::string(ReadError) + "The file ends inside its attachments" + where;
            return 0;
        }
        if (!line.empty()) contents.Attachments.push_back(line);
    }
    // The names end the file: a name after them is one the count left out.
    while (reader.ReadLine(line)) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        error = std::string(ReadError) + "The attachments section holds more names than its count" + AtLine(reader);
        return 0;
    }
    if (reader.TooLong()) {
        error = TooLongError(reader);
        return 0;
    }
    return 1;
}

int Parse(std::FILE* file, DumpFileContents& contents, std::string& error) {
    error.clear();
    if (!file) {
        error = std::string(ReadError) + "No file given";
        return 0;
    }
    std::rewind(file);
    DumpFileContents read;
    {
        CLineReader reader(file);
        if (!ParseHeader(reader, read, error)) {
            if (reader.TooLong()) error = TooLongError(reader);
            return 0;
        }
    }
    std::rewind(file);
    {
        CLineReader reader(file);
        DumpObject object;
        while (ParseNextObject(reader, object, error, true))
            read.Objects.push_back(std::move(object));
        if (!error.empty()) return 0;
        // A file cut between two blocks, or one that lost a block, holds
        // fewer than its header counts (blocks of curves and unclassified
        // objects come on top of them).
        const int64_t counted = static_cast<int64_t>(read.Regions) + read.Lines + read.Points;
        if (read.HasCounts && static_cast<int64_t>(read.Objects.size()) < counted) {
            error = std::string(ReadError) + "The file holds " + std::to_string(read.Objects.size()) +
                    " object blocks where its header counts " + std::to_string(counted) +
                    ": it is cut short or damaged" + AtLine(reader);
            return 0;
        }
    }
    // The description tables are made from the strokes: one that is
    // missing, damaged or cut short is noted, and the strokes still read.
    read.DescriptionsLacking = DescriptionsLacking(file, read);
    std::rewind(file);
    {
        CLineReader reader(file);
        if (!ParseAttachments(reader, read, error)) return 0;
    }
    contents = std::move(read);
    return 1;
}

} // namespace DumpFile

void CDumpStream::Own(std::FILE* file) {
    if (file == m_File) {
        m_Owned = true;
        return;
    }
    Close();
    m_File = file;
    m_Owned = true;
}

void CDumpStream::Borrow(std::FILE* file) {
    if (file == m_File) {
        m_Owned = false;
        return;
    }
    Close();
    m_File = file;
    m_Owned = false;
}

void CDumpStream::Close() {
    if (m_File && m_Owned) std::fclose(m_File);
    m_File = nullptr;
    m_Owned = false;
}

std::FILE* CDumpStream::Release() {
    std::FILE* f = m_File;
    m_File = nullptr;
    m_Owned = false;
    return f;
}
