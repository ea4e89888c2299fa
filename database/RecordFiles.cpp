#include "database/RecordFiles.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "geometry/TextHelpers.h"
#include "platform/Files.h"
#include "platform/TextScan.h"

namespace RecordFiles {

namespace {

constexpr const char* ColumnHeader = "    X      Y  PenSize   Time    Flag";
constexpr size_t AnnotationLength = 1022;

// A name for a message: the listing gives any bytes a file system allows,
// and a line break would break the message's layout.
std::string Printable(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

// The reads of the count line, by position: "%5d" passes over blanks and
// takes at most five characters of a number; the words between are taken
// as so many characters, whatever they are.
class CountLine {
public:
    explicit CountLine(std::string_view line) : m_Line(line) {}
    bool Skip(size_t n) {
        if (m_Line.size() - m_Pos < n) return false;
        m_Pos += n;
        return true;
    }
    bool Number(int& value) {
        while (m_Pos < m_Line.size() && std::isspace(static_cast<unsigned char>(m_Line[m_Pos])))
            ++m_Pos;
        const size_t start = m_Pos;
        size_t end = start;
        if (end < m_Line.size() && (m_Line[end] == '-' || m_Line[end] == '+')) ++end;
        while (end < m_Line.size() && end - start < 5 &&
               std::isdigit(static_cast<unsigned char>(m_Line[end])))
            ++end;
        m_Pos = end;
        return TextScan::ToInt(m_Line.substr(start, end - start), value);
    }

private:
    std::string_view m_Line;
    size_t m_Pos = 0;
};

} // namespace

std::string RecordFileName(const std::string& prefix, int number, const std::string& extension) {
    return prefix + IntToPaddedString(number, 5) + extension;
}

std::string JoinFolder(const std::string& base, const std::string& name) {
    std::string b = Files::NormalizeStoredPath(base);
    std::string n = Files::NormalizeStoredPath(name);
    if (!b.empty()) {
        b = Files::WithTrailingSeparator(b);
        size_t lead = 0;
        while (lead < n.size() && n[lead] == '/')
            ++lead;
        n.erase(0, lead);
    }
    return Files::WithTrailingSeparator(b + n);
}

NewRecord CreateNextRecordFile(const std::string& folder, const std::string& prefix,
                               const std::string& extension, int names) {
    NewRecord r;
    const std::string dir = Files::WithTrailingSeparator(Files::NormalizeStoredPath(folder));
    if (names > NameCount) names = NameCount;
    for (int number = 0; number < names; ++number) {
        const std::string name = RecordFileName(prefix, number, extension);
        const std::string path = dir + name;
        // Made new or not at all: a name that exists in any form (a file
        // that cannot be read, a link, a folder) is passed over.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            r.Error = errno;
            return r;
        }
        r.File = fdopen(fd, "w+");
        if (!r.File) {
            r.Error = errno;
            ::close(fd);
            ::unlink(path.c_str());
            return r;
        }
        r.Name = name;
        r.Path = path;
        return r;
    }
    r.AllNamesTaken = true;
    r.Error = EEXIST;
    return r;
}

std::FILE* OpenRecordFile(const std::string& path) {
    // Opened without waiting, so a pipe put in the file's place after the
    // listing is refused instead of waited for.
    const int fd = ::open(Files::NormalizeStoredPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = fdopen(fd, "r");
    if (!f) ::close(fd);
    return f;
}

int ReadRecordHeader(CLineReader& reader, RecordHeader& header) {
    header = RecordHeader();
    std::string line;
    for (int i = 0; i < 3; ++i)
        if (!reader.ReadLine(line)) return 0;
    if (!reader.ReadLine(line)) return 0;
    RecordHeader read;
    CountLine counts(line);
    if (!counts.Skip(3) || !counts.Number(read.Regions) || !counts.Skip(8) || !counts.Number(read.Lines) ||
        !counts.Skip(6) || !counts.Number(read.Points) || !counts.Skip(8) || !counts.Number(read.Texts))
        return 0;
    if (!reader.ReadLine(line) || !reader.ReadLine(line)) return 0;
    std::string annotation = line.size() > 4 ? line.substr(4, AnnotationLength) : std::string();
    if (annotation == "No Annotation" || annotation == ColumnHeader || annotation.rfind('=', 0) == 0 ||
        annotation.find("ct ptr:") != std::string::npos)
        annotation.clear();
    read.Annotation = std::move(annotation);
    header = std::move(read);
    return 1;
}

std::string SkippedRecordsMessage(const std::string& folder, const std::vector<SkippedRecord>& skipped) {
    std::string text = "These record files of the database (";
    text.append(Printable(folder)).append(") could not be read and were left out:");
    for (size_t i = 0; i < skipped.size() && i < MaxListed; ++i)
        text.append("\n").append(Printable(skipped[i].Name)).append(": ").append(skipped[i].Reason);
    if (skipped.size() > MaxListed)
        text.append("\n... and ").append(std::to_string(skipped.size() - MaxListed)).append(" more");
    return text;
}

} // namespace RecordFiles
