#include "database/RecordFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dirent.h>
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

namespace {

// The number of a record name (prefix, five digits, extension), else -1.
// name is an entry of the listing, read up to its end and no further: one
// pass over its characters, which ends at the first that does not fit.
int RecordNumber(const char* name, std::string_view prefix, std::string_view extension) {
    const char* p = name;
    for (const char c : prefix) {
        // A name holds no NUL: a prefix with one names no record.
        if (c == '\0' || *p != c) return -1;
        ++p;
    }
    int number = 0;
    for (int i = 0; i < 5; ++i, ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) return -1;
        number = number * 10 + static_cast<int>(digit);
    }
    for (const char c : extension) {
        if (c == '\0' || *p != c) return -1;
        ++p;
    }
    return *p == '\0' ? number : -1;
}

// RecordNumber for the entries of one listing, a name at a time as the
// system gives them: a name with the bytes after it that its entry holds
// (room, the end of the name among them). A record name and its end fill
// between 8 and 16 bytes for the usual prefix and extension; those are
// compared as two words against the name's pattern (the digits masked out),
// and only then the digits read.
class RecordNames {
public:
    RecordNames(std::string_view prefix, std::string_view extension)
        : m_Prefix(prefix), m_Extension(extension), m_Length(prefix.size() + 5 + extension.size()) {
        m_Possible = prefix.find('\0') == std::string_view::npos && extension.find('\0') == std::string_view::npos;
        m_Words = m_Length + 1 >= 8 && m_Length + 1 <= 16;
        if (!m_Words) return;
        // The name and its end, the digits masked out.
        unsigned char pattern[16] = {};
        unsigned char mask[16] = {};
        std::memcpy(pattern, prefix.data(), prefix.size());
        std::memcpy(pattern + prefix.size() + 5, extension.data(), extension.size());
        for (size_t i = 0; i <= m_Length; ++i)
            mask[i] = i >= prefix.size() && i < prefix.size() + 5 ? 0 : 0xff;
        const size_t high = m_Length + 1 - 8;
        std::memcpy(&m_Low, pattern, 8);
        std::memcpy(&m_LowMask, mask, 8);
        std::memcpy(&m_High, pattern + high, 8);
        std::memcpy(&m_HighMask, mask + high, 8);
    }

    int Number(const char* name, size_t room) const {
        // A record name and its end take m_Length + 1 bytes of the entry.
        if (!m_Possible || room < m_Length + 1) return -1;
        if (!m_Words) return RecordNumber(name, m_Prefix, m_Extension);
        uint64_t low = 0, high = 0;
        std::memcpy(&low, name, 8);
        std::memcpy(&high, name + (m_Length + 1 - 8), 8);
        // Any other name differs in a byte of the pattern or in a digit: a
        // shorter one ends (NUL) where the pattern has a character or a
        // digit, a longer one has a character where the pattern ends.
        if ((((low ^ m_Low) & m_LowMask) | ((high ^ m_High) & m_HighMask)) != 0) return -1;
        const auto* d = reinterpret_cast<const unsigned char*>(name + m_Prefix.size());
        const unsigned d0 = d[0] - unsigned{'0'}, d1 = d[1] - unsigned{'0'}, d2 = d[2] - unsigned{'0'},
                       d3 = d[3] - unsigned{'0'}, d4 = d[4] - unsigned{'0'};
        if (d0 > 9 || d1 > 9 || d2 > 9 || d3 > 9 || d4 > 9) return -1;
        return static_cast<int>((((d0 * 10 + d1) * 10 + d2) * 10 + d3) * 10 + d4);
    }

private:
    std::string_view m_Prefix, m_Extension;
    size_t m_Length;
    bool m_Possible = true;
    bool m_Words = false;
    uint64_t m_Low = 0, m_LowMask = 0, m_High = 0, m_HighMask = 0;
};

int NextFree(const std::vector<char>& taken, int from) {
    const auto begin = taken.begin() + std::clamp(from, 0, static_cast<int>(taken.size()));
    const auto free = std::find(begin, taken.end(), char{0});
    return free == taken.end() ? -1 : static_cast<int>(free - taken.begin());
}

} // namespace

NewRecord BeginRecordFile(const std::string& folder, const std::string& prefix, const std::string& extension,
                          int names) {
    NewRecord r;
    r.Folder = Files::WithTrailingSeparator(Files::NormalizeStoredPath(folder));
    r.Prefix = prefix;
    r.Extension = extension;
    if (names > NameCount) names = NameCount;
    if (names < 0) names = 0;
    r.Taken.assign(static_cast<size_t>(names), 0);
    // One listing gives every name in use: storing into a large database
    // costs no more than into an empty one but for the listing. The
    // entries are taken from the system a block at a time and read in
    // place.
    const int dir = ::open(r.Folder.empty() ? "." : r.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        r.Error = errno;
        return r;
    }
    std::vector<std::string> temporary;
    const RecordNames records(prefix, extension);
    // Zeroed once, so that no byte after a name's end is unset.
    alignas(dirent64) char block[32768] = {};
    for (;;) {
        const ssize_t got = ::getdents64(dir, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        // The end, or a listing that fails part way, ends it as readdir
        // would.
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(block + at);
            if (e->d_reclen < offsetof(dirent64, d_name) || e->d_reclen > got - at) break;
            at += e->d_reclen;
            const int n = records.Number(e->d_name, e->d_reclen - offsetof(dirent64, d_name));
            if (n >= 0 && n < names)
                r.Taken[static_cast<size_t>(n)] = 1;
            else if (n < 0 && Files::IsTempFileName(e->d_name, StoringKind))
                temporary.push_back(e->d_name);
        }
    }
    ::close(dir);
    // What stores that were killed left behind (from the same listing).
    for (const std::string& name : temporary)
        Files::RemoveIfStaleTempFile(r.Folder, name, StoringKind);
    r.Number = NextFree(r.Taken, 0);
    if (r.Number < 0) {
        r.AllNamesTaken = true;
        r.Error = EEXIST;
        return r;
    }
    r.Name = RecordFileName(prefix, r.Number, extension);
    r.Path = r.Folder + r.Name;
    const int fd = Files::CreateTempFile(r.Folder + prefix, StoringKind, r.TempPath);
    if (fd < 0) {
        r.Error = errno;
        return r;
    }
    // Others read a record as they read the user's other files: the mode
    // a new file gets, not the temporary file's own.
    Files::GiveNewFileMode(fd);
    r.File = fdopen(fd, "w+");
    if (!r.File) {
        r.Error = errno;
        ::close(fd);
        ::unlink(r.TempPath.c_str());
        r.TempPath.clear();
    }
    return r;
}

bool CommitRecordFile(NewRecord& r, long nameOffset) {
    if (!r.File) {
        if (!r.Error) r.Error = EBADF;
        return false;
    }
    auto fail = [&r](int code) {
        AbandonRecordFile(r);
        r.Error = code ? code : EIO;
        return false;
    };
    const int fd = fileno(r.File);
    if (std::fflush(r.File) != 0 || std::ferror(r.File) || ::fsync(fd) != 0) return fail(errno);
    bool linked = false; // the temporary name is still there beside the record
    for (;;) {
        if (::link(r.TempPath.c_str(), r.Path.c_str()) == 0) {
            linked = true;
            break;
        }
        int code = errno;
        if (code == EPERM || code == EOPNOTSUPP || code == ENOSYS || code == EMLINK) {
            // A file system without hard links: a rename that never
            // replaces does the same in one step.
            if (::renameat2(AT_FDCWD, r.TempPath.c_str(), AT_FDCWD, r.Path.c_str(), RENAME_NOREPLACE) == 0) break;
            code = errno;
        }
        if (code != EEXIST) return fail(code);
        // Taken since the listing: the next free number, and the header
        // made to name it.
        r.Taken[static_cast<size_t>(r.Number)] = 1;
        r.Number = NextFree(r.Taken, r.Number + 1);
        if (r.Number < 0) {
            r.AllNamesTaken = true;
            return fail(EEXIST);
        }
        const std::string name = RecordFileName(r.Prefix, r.Number, r.Extension);
        if (nameOffset >= 0 && name.size() == r.Name.size() &&
            (::pwrite(fd, name.data(), name.size(), nameOffset) != static_cast<ssize_t>(name.size()) ||
             ::fsync(fd) != 0))
            return fail(errno);
        r.Name = name;
        r.Path = r.Folder + name;
    }
    if (linked) ::unlink(r.TempPath.c_str());
    r.TempPath.clear();
    std::fclose(r.File);
    r.File = nullptr;
    r.Error = 0;
    return true;
}

void AbandonRecordFile(NewRecord& r) {
    if (r.File) std::fclose(r.File);
    r.File = nullptr;
    if (!r.TempPath.empty()) ::unlink(r.TempPath.c_str());
    r.TempPath.clear();
}

std::FILE* OpenRecordFile(const std::string& path) {
    // Opened without waiting, so a pipe put in the file's place after the
    // listing is refused instead of waited for.
    return Files::OpenRegularFile(path);
}

WholeRead ReadWholeRecordFile(const std::string& path, std::vector<char>& buffer, std::string_view& text,
                              size_t limit) {
    text = std::string_view();
    // As OpenRecordFile opens it: without waiting, and only a regular file.
    const int fd = ::open(Files::NormalizeStoredPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return WholeRead::CannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return WholeRead::CannotOpen;
    }
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return WholeRead::Stream;
    }
    // One byte more than the size, so that a file grown since is seen.
    size_t want = static_cast<size_t>(st.st_size) + 1;
    if (buffer.size() < want) buffer.resize(want);
    size_t got = 0;
    for (;;) {
        if (got == buffer.size()) {
            if (got > limit) {
                ::close(fd);
                return WholeRead::Stream;
            }
            buffer.resize(std::min(std::max(buffer.size() * 2, size_t(4096)), limit + 1));
        }
        const size_t asked = buffer.size() - got;
        const ssize_t n = ::read(fd, buffer.data() + got, asked);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return WholeRead::Stream;
        }
        got += static_cast<size_t>(n);
        // A regular file gives less than asked only at its end: no further
        // read is needed to see it.
        if (static_cast<size_t>(n) < asked) break;
    }
    ::close(fd);
    text = std::string_view(buffer.data(), got);
    return WholeRead::Read;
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
