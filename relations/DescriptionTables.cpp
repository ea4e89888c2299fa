#include "relations/DescriptionTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/NumberText.h"
#include "platform/TextScan.h"

namespace {

// The rows read go to the end of rows; into an empty list they go whole.
template <typename T> void AppendRows(std::vector<T>& rows, std::vector<T>& read) {
    if (rows.empty())
        rows = std::move(read);
    else
        rows.insert(rows.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}

} // namespace

namespace DescriptionTables {

const char* const ObjectTitle = "= Object Descriptions ";
const char* const RelationTitle = "= Relation Descriptions ";
const char* const ObjectColumns =
    "= ID Type Cnt   left    top  right bottom   TMBR_A   TMBR_B Alpha  Weight |-> Area/Length |->Angular "
    "Sum |->Dir Change Sum |-> TMBR Ratio |-> Perp AngleCount |->AbsDir Change Count |->Dir Change Count "
    "|-> VR Count + VR Neighbors";
const char* const RelationColumns =
    "= Topo SubTopo ID0 ID1 DirPos0 DirPos1    ASpA    IASA     ICA   ITSpA   OASpA     OCA   OTSpA    ParA  "
    " PerpA     AratA    ASpB    IASB     ICB   ITSpB   OASpB     OCB   OTSpB    ParB   PerpB     AratB "
    "MinDist  Weight  TopoW  MetrW  DireW  DMA00  DMB00  DMA01  DMB01  DMA02  DMB02  DMA9  DMB9  DMA11  "
    "DMB11  DMA12  DMB12  DMA20  DMB20  DMA21  DMB21  DMA22  DMB22";

namespace {

// Only the first characters of a title line are compared: the count and the
// closing rule follow them.
constexpr size_t ObjectTitleKey = 21;   // "= Object Descriptions"
constexpr size_t RelationTitleKey = 23; // "= Relation Descriptions"

double Finite(double v) {
    return std::isfinite(v) ? v : 0.0;
}

std::string Rule(size_t n) {
    return std::string(n, '=');
}

// The row count after the title: the first word from character at on.
bool TitleCount(const std::string& line, size_t at, int& count) {
    if (line.size() <= at) return false;
    CWordScanner words(std::string_view(line).substr(at));
    return words.NextInt(count) && count >= 0;
}

// Passes over lines up to the one that starts with the first key
// characters of title.
bool FindTitle(CLineReader& reader, const char* title, size_t key, std::string& line) {
    while (reader.ReadLine(line))
        if (line.size() >= key && std::memcmp(line.data(), title, key) == 0) return true;
    return false;
}

bool SkipLines(CLineReader& reader, int n, std::string& line) {
    for (int i = 0; i < n; ++i)
        if (!reader.ReadLine(line)) return false;
    return true;
}

// The next line that holds anything but blanks: formatted input passes
// over empty lines between rows.
bool NextRowLine(CLineReader& reader, std::string& line) {
    while (reader.ReadLine(line))
        if (!CWordScanner(line).AtEnd()) return true;
    return false;
}

// After the rows a title promised: the table ends there, so the next line
// that holds anything is a rule or title (a line of "=") or the file ends.
// A row there means the title promised fewer rows than follow.
bool TableEndsHere(CLineReader& reader, std::string& line) {
    if (!NextRowLine(reader, line)) return !reader.TooLong();
    return line[line.find_first_not_of(" \t\r\v\f")] == '=';
}

// Room for the rows a title promises, as far as any record holds them: a
// larger count from a damaged title grows the list as its rows come.
size_t RowsToReserve(int count) {
    return static_cast<size_t>(std::min(count, 8192));
}

bool ReadInt32(CWordScanner& words, int& value) {
    // Written from 32-bit fields; anything wider is damage.
    int64_t v = 0;
    if (!words.NextInt64(v) || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// n values (n from the file: the loop ends at the first word that is not
// there or not a number, so it never runs past the line).
template <typename T, typename Next>
bool ReadList(CWordScanner& words, int64_t n, std::list<T>& list, Next next) {
    for (int64_t i = 0; i < n; ++i) {
        T v{};
        if (!next(words, v)) return false;
        list.push_back(v);
    }
    return true;
}

bool ParseObjectRow(const std::string& line, CObjDescription& d) {
    CWordScanner w(line);
    d.ClearLists();
    if (!w.NextInt(d.ID) || !w.NextInt(d.Type) || !w.NextInt(d.Cnt) || d.Cnt < 0) return false;
    if (!ReadInt32(w, d.left) || !ReadInt32(w, d.top) || !ReadInt32(w, d.right) || !ReadInt32(w, d.bottom))
        return false;
    if (!w.NextDouble(d.TMBR_A) || !w.NextDouble(d.TMBR_B) || !w.NextDouble(d.Alpha) || !w.NextInt(d.Weight))
        return false;
    auto dbl = [](CWordScanner& s, double& v) { return s.NextDouble(v); };
    auto num = [](CWordScanner& s, int& v) { return s.NextInt(v); };
    // Straight into the lists: a row that does not read is not kept.
    const int64_t n = d.Cnt;
    if (!ReadList(w, n + 1, d.AreaLength, dbl) || !ReadList(w, n, d.AngularSum, dbl) ||
        !ReadList(w, n, d.DirChangeSum, dbl) || !ReadList(w, n, d.TMBRRatio, dbl) ||
        !ReadList(w, n, d.PerpAngleCount, num) || !ReadList(w, n, d.AbsDirChangeCount, num) ||
        !ReadList(w, n, d.DirChangeCount, num))
        return false;
    int vrCount = 0;
    return w.NextInt(vrCount) && vrCount >= 0 && ReadList(w, vrCount, d.VRNeighbors, num);
}

bool ParseRelationRow(const std::string& line, CRelDescription& d) {
    CWordScanner w(line);
    if (!w.NextInt(d.Topo) || !w.NextInt(d.SubTopo) || !w.NextInt(d.ID0) || !w.NextInt(d.ID1) ||
        !w.NextInt(d.DirPos0) || !w.NextInt(d.DirPos1))
        return false;
    for (double& m : d.MetricValues)
        if (!w.NextDouble(m)) return false;
    if (!w.NextInt(d.Weight) || !w.NextInt(d.TopoW) || !w.NextInt(d.MetrW) || !w.NextInt(d.DireW))
        return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!w.NextDouble(d.DMA[i][j]) || !w.NextDouble(d.DMB[i][j])) return false;
    return true;
}

} // namespace

std::string ObjectTableHead(int rows) {
    std::string s = Rule(60) + "\n";
    s += NumberText::Format("%s%5d%s\n", ObjectTitle, rows, (" " + Rule(32)).c_str());
    s += Rule(222) + "+++>>>\n";
    s += ObjectColumns;
    s += "\n";
    return s;
}

std::string RelationTableHead(int rows) {
    std::string s = Rule(60) + "\n";
    s += NumberText::Format("%s%5d%s\n", RelationTitle, rows, (" " + Rule(30)).c_str());
    s += Rule(365) + "\n";
    s += RelationColumns;
    s += "\n";
    return s;
}

std::string FormatObjectRow(const CObjDescription& d) {
    std::string s = NumberText::Format("%4d %4d %3d %6d %6d %6d %6d %8.2f %8.2f %5.1f %7d", d.ID, d.Type,
                                       d.Cnt, d.left, d.top, d.right, d.bottom, Finite(d.TMBR_A),
                                       Finite(d.TMBR_B), Finite(d.Alpha), d.Weight);
    for (double v : d.AreaLength)
        s += NumberText::Format(" %11.1f", Finite(v));
    for (double v : d.AngularSum)
        s += NumberText::Format(" %9.1f", Finite(v));
    for (double v : d.DirChangeSum)
        s += NumberText::Format(" %9.1f", Finite(v));
    for (double v : d.TMBRRatio)
        s += NumberText::Format(" %6.3f", Finite(v));
    for (int v : d.PerpAngleCount)
        s += NumberText::Format(" %3d", v);
    for (int v : d.AbsDirChangeCount)
        s += NumberText::Format(" %3d", v);
    for (int v : d.DirChangeCount)
        s += NumberText::Format(" %3d", v);
    s += NumberText::Format(" %3d ", static_cast<int>(d.VRNeighbors.size()));
    for (int v : d.VRNeighbors)
        s += NumberText::Format(" %3d", v);
    s += "\n";
    return s;
}

std::string FormatRelationRow(const CRelDescription& d) {
    MetricValues m;
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = Finite(d.MetricValues[i]);
    std::string s = NumberText::Format(
        "%6d %7d %3d %3d %7d %7d %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %9.2f %7.4f %7.4f "
        "%7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f %9.2f %7.2f %7d %6d %6d %6d",
        d.Topo, d.SubTopo, d.ID0, d.ID1, d.DirPos0, d.DirPos1, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7],
        m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15], m[16], m[17], m[18], m[19], m[20], d.Weight,
        d.TopoW, d.MetrW, d.DireW);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s += NumberText::Format(" %6.3f %6.3f", Finite(d.DMA[i][j]), Finite(d.DMB[i][j]));
    s += "\n";
    return s;
}

int ReadObjectTable(CLineReader& reader, std::vector<CObjDescription>& rows) {
    std::string line;
    int count = 0;
    if (!FindTitle(reader, ObjectTitle, ObjectTitleKey, line) || !TitleCount(line, ObjectTitleKey + 1, count))
        return 0;
    if (!SkipLines(reader, 2, line)) return 0;
    std::vector<CObjDescription> read;
    read.reserve(RowsToReserve(count));
    // Every row is a line of the file, so a count larger than the file ends
    // at its end.
    for (int i = 0; i < count; ++i)
        if (!NextRowLine(reader, line) || !ParseObjectRow(line, read.emplace_back())) return 0;
    if (!TableEndsHere(reader, line)) return 0;
    AppendRows(rows, read);
    return 1;
}

int ReadRelationTable(CLineReader& reader, std::vector<CRelDescription>& rows) {
    std::string line;
    int count = 0;
    if (!FindTitle(reader, RelationTitle, RelationTitleKey, line) ||
        !TitleCount(line, RelationTitleKey + 1, count))
        return 0;
    if (!SkipLines(reader, 2, line)) return 0;
    std::vector<CRelDescription> read;
    read.reserve(RowsToReserve(count));
    // A row read sets every field but the similarities, which start at 0.
    for (int i = 0; i < count; ++i)
        if (!NextRowLine(reader, line) || !ParseRelationRow(line, read.emplace_back())) return 0;
    if (!TableEndsHere(reader, line)) return 0;
    AppendRows(rows, read);
    return 1;
}

} // namespace DescriptionTables

int ReadDescriptionTables(std::FILE* file, RecordDescriptions& descriptions) {
    if (!file) return 0;
    CLineReader reader(file);
    return ReadDescriptionTables(reader, descriptions);
}

int ReadDescriptionTables(CLineReader& reader, RecordDescriptions& descriptions) {
    RecordDescriptions read;
    if (!DescriptionTables::ReadObjectTable(reader, read.Objects)) return 0;
    if (!DescriptionTables::ReadRelationTable(reader, read.Relations)) return 0;
    AppendRows(descriptions.Objects, read.Objects);
    AppendRows(descriptions.Relations, read.Relations);
    return 1;
}
