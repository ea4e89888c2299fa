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

// A line of "=" (and blanks after them): the rules of the layout.
bool IsRule(std::string_view line) {
    const size_t end = line.find_last_not_of(" \t");
    if (end == std::string_view::npos || line[0] != '=') return false;
    return line.substr(0, end + 1).find_first_not_of('=') == std::string_view::npos;
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string TrimEnd(std::string_view line) {
    const size_t end = line.find_last_not_of(" \t");
    return std::string(end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1));
}

// The next line, passing over lines too long to hold (counted all the
// same): for the parts of the file read only to find what comes after.
bool ReadPassingOver(CLineReader& reader, std::string& line) {
    for (;;) {
        if (reader.ReadLine(line)) return true;
        if (!reader.PassOverLongLine()) return false;
    }
}

// After a read that failed: whether the file ends there, at the line that
// failed or before it (a file cut short), rather than going on after it.
bool EndsHere(CLineReader& reader) {
    if (reader.TooLong()) {
        reader.PassOverLongLine();
    } else if (!reader.LastLineEnded()) {
        return true;
    }
    std::string next;
    return !ReadPassingOver(reader, next);
}

// What a table that did not read lacks: missing (its title never comes;
// only said where the table is needed) or damaged or cut short at line.
std::string TableLacking(std::FILE* file, const char* what, std::string_view key, bool needed, long line) {
    std::rewind(file);
    CLineReader search(file);
    std::string title;
    bool found = false;
    while (!found && ReadPassingOver(search, title))
        found = StartsWith(title, key);
    if (!found) return needed ? std::string(what) + " are missing" : std::string();
    return std::string(what) + " are damaged or cut short (line " + std::to_string(line) + ")";
}

// What the tables of the file lack, as "its object descriptions are
// missing and its relation descriptions ..."; empty when they are whole.
// The relation table is needed where the sketch had two line or region
// objects to relate: as the object table counts them, else as the header
// does, else as many as there are blocks. The file is read as far as the
// tables reach, once when they are whole. endsInside: a table broke off
// where the file ends (line: there), so what came after the tables is lost.
std::string DescriptionsLacking(std::FILE* file, const DumpFileContents& read, bool& endsInside, long& line) {
    endsInside = false;
    std::rewind(file);
    std::optional<CLineReader> reader(std::in_place, file);
    std::vector<CObjDescription> objectRows;
    std::string objects;
    int64_t related = 0;
    auto broken = [&](const char* what, std::string_view key, bool needed) {
        const long at = reader->LineNumber();
        // Before the title is looked for again: the search reads the same
        // stream.
        const bool ends = EndsHere(*reader);
        std::string lacking = TableLacking(file, what, key, needed, at);
        // A table broken off or missing where the file ends: the file is cut
        // there.
        if (ends && !lacking.empty()) {
            endsInside = true;
            line = at;
        }
        return lacking;
    };
    if (DescriptionTables::ReadObjectTable(*reader, objectRows)) {
        related = static_cast<int64_t>(objectRows.size());
    } else {
        objects = broken("its object descriptions", ObjectTableKey, true);
        related = read.HasCounts ? static_cast<int64_t>(read.Regions) + read.Lines
                                 : static_cast<int64_t>(read.Objects.size());
        // The relation table is looked for from the beginning.
        std::rewind(file);
        reader.emplace(file);
    }
    std::vector<CRelDescription> relationRows;
    std::string relations;
    if (!DescriptionTables::ReadRelationTable(*reader, relationRows))
        relations = broken("its relation descriptions", RelationTableKey, related >= 2);
    if (objects.empty()) return relations;
    if (relations.empty()) return objects;
    if (objects == "its object descriptions are missing" && relations == "its relation descriptions are missing")
        return "its object and relation descriptions are missing";
    return objects + " and " + relations;
}

// "1 of its 2 attached files is", "2 of its 2 attached files are".
std::string OfAttachedFiles(int missing, int count) {
    return std::to_string(missing) + " of its " + std::to_string(count) + " attached files " +
           (missing == 1 ? "is" : "are");
}

// The placement line: "=" and six numbers of nine characters, and at most
// the rule's "=" after them.
bool ParsePlacement(const std::string& line, std::array<int, 6>& values) {
    if (!StartsWith(line, "=")) return false;
    size_t pos = 1;
    for (int i = 0; i < 6; ++i)
        if (!FixedField(line, pos, values[i])) return false;
    return line.find_first_not_of(" \t=", pos) == std::string::npos;
}

} // namespace

int ParseHeader(CLineReader& reader, DumpFileContents& contents, std::string& error) {
    // The writer's header: a rule, the file name, a rule, the counts, a
    // rule, the annotation, a rule, an empty line and the column header.
    constexpr int HeaderLines = 9;
    std::string lines[HeaderLines];
    int n = 0;
    while (n < HeaderLines && reader.ReadLine(lines[n]))
        ++n;
    if (reader.TooLong()) {
        error = TooLongError(reader);
        return 0;
    }
    const std::string_view nameKey = "=== Dump File:";
    const bool begins = n >= 1 && IsRule(lines[0]) &&
                        (n < 2 || StartsWith(lines[1], nameKey) || StartsWith(nameKey, lines[1]));
    // Older files have no annotation line: their blocks begin where it
    // stands.
    const bool older = n >= 6 && lines[5].find("ct ptr:") != std::string::npos;
    if (begins && !older && (n < HeaderLines || !reader.LastLineEnded())) {
        error = std::string(ReadError) + "The file ends inside its header" + AtLine(reader);
        return 0;
    }
    if (n < 2 || !StartsWith(lines[1], nameKey)) {
        const int line = n >= 1 && IsRule(lines[0]) ? 2 : 1;
        error = std::string(ReadError) + "The file is not a Pendrix Dump File! (line " + std::to_string(line) + ")";
        return 0;
    }
    if (!older) {
        // Lines lost, repeated or added would move the annotation and the
        // counts to other lines: the header is read only as it is written.
        for (int i = 0; i < HeaderLines; ++i) {
            bool ok = true;
            switch (i) {
            case 0: case 2: case 4: case 6: ok = IsRule(lines[i]); break;
            case 3: ok = StartsWith(lines[i], "===") && !IsRule(lines[i]); break;
            case 5: ok = StartsWith(lines[i], "=== "); break;
            case 7: ok = IsBlank(lines[i]); break;
            case 8: ok = TrimEnd(lines[i]) == ColumnHeader; break;
            default: break;
            }
            if (!ok) {
                error = std::string(ReadError) + "The header is damaged (line " + std::to_string(i + 1) + ")";
                return 0;
            }
        }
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

int ParseNextObject(CLineReader& reader, DumpObject& object, std::string& error, bool strict, bool* atFileEnd) {
    error.clear();
    if (atFileEnd) *atFileEnd = false;
    std::string line;
    for (;;) {
        if (!reader.ReadLine(line)) {
            // A line too long outside the blocks holds nothing to read.
            if (reader.PassOverLongLine()) continue;
            if (atFileEnd) *atFileEnd = true;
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
            error = std::string(OnePointStrokeMessage) + AtLine(reader);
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

void ParseAttachments(CLineReader& reader, DumpFileContents& contents) {
    contents.Attachments.clear();
    contents.HasAttachments = false;
    contents.AttachmentsLost.clear();
    std::vector<std::string> lost;
    long lostLine = 0;
    auto lose = [&](const std::string& what, long line) {
        lost.push_back(what + " (line " + std::to_string(line) + ")");
        if (lostLine == 0) lostLine = line;
    };
    auto done = [&] {
        if (lost.empty()) return;
        std::string text;
        for (const std::string& l : lost)
            text += (text.empty() ? "" : "; ") + l;
        contents.AttachmentsLost = text;
        if (contents.LostLine == 0) contents.LostLine = lostLine;
        if (contents.LossError.empty())
            contents.LossError = std::string(ReadError) + "The attachments are damaged or cut short: " + text;
    };
    std::string line;
    bool found = false;
    bool relations = false;
    int blanksAtEnd = 0;
    bool ruleAtEnd = false;
    long headWithoutTitle = 0;
    while (ReadPassingOver(reader, line)) {
        if (GetString(line, 2, 19) == "Sketch Attachments" && reader.LastLineEnded()) {
            found = true;
            break;
        }
        if (headWithoutTitle == 0 && StartsWith(line, "=    Width   Height")) headWithoutTitle = reader.LineNumber();
        if (StartsWith(line, RelationTableKey)) relations = true;
        if (IsBlank(line)) {
            ++blanksAtEnd;
        } else {
            blanksAtEnd = 0;
            ruleAtEnd = IsRule(line);
        }
    }
    if (!found && headWithoutTitle > 0) {
        lose("the title of its attachments is missing: the attached files and the placement of the background "
             "are lost",
             headWithoutTitle);
        return done();
    }
    if (!found) {
        // The writer ends the file with its tables; what is left of the
        // beginning of an attachments section (an empty line, a rule, part
        // of the title) tells that one was cut off.
        const long last = reader.LineNumber();
        if (last > 0 && (!reader.LastLineEnded() || ruleAtEnd || blanksAtEnd > (relations ? 0 : 1)))
            lose("the file ends before the title of its attachments: any attached files and the placement of "
                 "the background are lost",
                 last);
        return done();
    }
    const long title = reader.LineNumber();
    int count = 0;
    std::string field = GetString(line, 21, 25);
    size_t at = 0;
    if (!TextScan::ToInt(NextWord(field, at), count) || count < 0) {
        lose("the title of its attachments is damaged: the attached files and the placement of the background "
             "are lost",
             title);
        return done();
    }
    contents.HasAttachments = true;
    // The head of the section: a rule, the column header, the placement and
    // a rule, as the writer puts them; where lines are lost, repeated or
    // added, the lines of "=" up to the first name.
    std::string pending;
    bool havePending = false;
    bool placed = false;
    bool cut = false;
    long placementLine = 0;
    for (int i = 0;; ++i) {
        if (!ReadPassingOver(reader, line)) {
            cut = true;
            break;
        }
        if (!reader.LastLineEnded()) {
            cut = true;
            break;
        }
        if (!StartsWith(line, "=")) {
            pending = line;
            havePending = true;
            break;
        }
        if (!placed && !IsRule(line) && !StartsWith(line, "=    Width")) {
            placementLine = reader.LineNumber();
            placed = ParsePlacement(line, contents.Placement);
        }
        // The writer's head ends with the rule after the placement.
        if (i == 3 && placed && IsRule(line)) break;
    }
    if (!placed) {
        contents.Placement = {};
        if (placementLine > 0)
            lose("the placement of the background is damaged and is worked out again", placementLine);
    }
    if (cut) {
        std::string what;
        if (count > 0) what = OfAttachedFiles(count, count) + " missing";
        if (!placed) what += std::string(what.empty() ? "" : ", and ") + "the placement of the background is lost";
        if (!what.empty()) lose("the file ends inside its attachments: " + what, reader.LineNumber());
        return done();
    }
    if (!placed && placementLine == 0)
        lose("the placement of the background is missing and is worked out again", reader.LineNumber());
    // The title counts the names that follow, one a line.
    int missing = 0;
    for (int i = 0; i < count; ++i) {
        if (havePending) {
            line = pending;
            havePending = false;
        } else if (!reader.ReadLine(line)) {
            if (reader.PassOverLongLine()) {
                lose("the name of an attached file is too long to read", reader.LineNumber());
                continue;
            }
            missing = count - i;
            break;
        }
        if (!reader.LastLineEnded()) {
            // Cut inside the name: it names another file.
            missing = count - i;
            break;
        }
        if (!line.empty()) contents.Attachments.push_back(line);
    }
    if (missing > 0) {
        lose("the file ends inside its attachments: " + OfAttachedFiles(missing, count) + " missing",
             reader.LineNumber());
        return done();
    }
    // The names end the file: a name after them is one the count left out.
    int extra = 0;
    long firstExtra = 0;
    if (havePending && !IsBlank(pending)) {
        ++extra;
        firstExtra = reader.LineNumber();
    }
    while (ReadPassingOver(reader, line)) {
        if (IsBlank(line)) continue;
        if (++extra == 1) firstExtra = reader.LineNumber();
    }
    if (extra > 0)
        lose("its attachments hold more names than their count of " + std::to_string(count) + ": the first " +
                 std::to_string(count) + " are taken, " + std::to_string(extra) + " line(s) after them left out",
             firstExtra);
    done();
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
        if (!ParseHeader(reader, read, error)) return 0;
    }
    std::rewind(file);
    bool blocksCut = false;
    {
        CLineReader reader(file);
        DumpObject object;
        bool atFileEnd = false;
        while (ParseNextObject(reader, object, error, true, &atFileEnd))
            read.Objects.push_back(std::move(object));
        // A file cut short inside or after its blocks: the whole blocks
        // before the cut read, where there are any.
        const bool cut = error.empty() ? atFileEnd : EndsHere(reader);
        const long end = reader.LineNumber();
        const int64_t counted = static_cast<int64_t>(read.Regions) + read.Lines + read.Points;
        const int64_t whole = static_cast<int64_t>(read.Objects.size());
        if (error.empty() && read.HasCounts && whole < counted) {
            error = std::string(ReadError) + "The file holds " + std::to_string(whole) +
                    " object blocks where its header counts " + std::to_string(counted) +
                    ": it is cut short or damaged" + AtLine(reader);
        }
        if (!error.empty()) {
            if (!cut || whole == 0) return 0;
            blocksCut = true;
            read.LostLine = end;
            read.LossError = error;
            error.clear();
            read.ObjectsLost = "the file ends at line " + std::to_string(end) + ", ";
            if (read.HasCounts && whole < counted)
                read.ObjectsLost += std::to_string(counted - whole) + " of the " + std::to_string(counted) +
                                    " objects its header counts are missing";
            else
                read.ObjectsLost += "inside an object block: the objects from there on are missing";
            read.ObjectsLost += ", and so is all that followed them (the description tables, any attached files "
                                "and the placement of the background)";
        }
    }
    if (blocksCut) {
        // The tables and the attachments came after the blocks.
        contents = std::move(read);
        return 1;
    }
    // The description tables are made from the strokes: one that is
    // missing, damaged or cut short is noted, and the strokes still read.
    bool tablesCut = false;
    long tablesEnd = 0;
    read.DescriptionsLacking = DescriptionsLacking(file, read, tablesCut, tablesEnd);
    std::rewind(file);
    {
        CLineReader reader(file);
        ParseAttachments(reader, read);
    }
    if (tablesCut && !read.HasAttachments && read.AttachmentsLost.empty()) {
        // What followed the tables is gone with their end.
        read.AttachmentsLost =
            "the file ends at line " + std::to_string(tablesEnd) + ": any attached files named after its tables, and the placement of the background, are lost";
        read.LostLine = tablesEnd;
        read.LossError = std::string(ReadError) + "The file ends inside its description tables (line " +
                         std::to_string(tablesEnd) + ")";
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
