#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Files {

std::string GetWorkingDirectory()
{
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    if (ec) return "./";
    return WithTrailingSeparator(p.string());
}

bool SetWorkingDirectory(const std::string& path)
{
    std::error_code ec;
    fs::current_path(NormalizeStoredPath(path), ec);
    return !ec;
}

std::string ProgramFolder()
{
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !program.has_parent_path()) return "";
    return WithTrailingSeparator(program.parent_path().string());
}

bool FolderExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(NormalizeStoredPath(path), ec);
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(NormalizeStoredPath(path), ec);
}

bool CanReadFile(const std::string& path)
{
    if (!FileExists(path)) return false;
    std::ifstream in(NormalizeStoredPath(path), std::ios::binary);
    return static_cast<bool>(in);
}

bool CreateFolder(const std::string& path)
{
    std::error_code ec;
    return fs::create_directory(NormalizeStoredPath(path), ec) && !ec;
}

bool DeleteFile(const std::string& path)
{
    std::error_code ec;
    fs::path p(NormalizeStoredPath(path));
    if (!fs::is_regular_file(p, ec)) return false;
    return fs::remove(p, ec) && !ec;
}

std::FILE* OpenRegularFile(const std::string& path, bool forUpdate) {
    const int fd =
        open(NormalizeStoredPath(path).c_str(), (forUpdate ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = fdopen(fd, forUpdate ? "r+" : "r");
    if (!f) close(fd);
    return f;
}

std::string NormalizeStoredPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string WithTrailingSeparator(std::string path)
{
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path;
}

namespace {

bool HasDumpExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".dmp";
}

} // namespace

std::vector<std::string> ListDumpFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(NormalizeStoredPath(folder.empty() ? std::string(".") : folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec)) continue;
        std::string name = it->path().filename().string();
        if (HasDumpExtension(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<NotAFile> ListDumpNamesNotFiles(const std::string& folder) {
    std::vector<NotAFile> entries;
    std::error_code ec;
    fs::directory_iterator it(NormalizeStoredPath(folder.empty() ? std::string(".") : folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!HasDumpExtension(name)) continue;
        std::error_code targetError;
        const fs::file_status target = fs::status(it->path(), targetError);
        if (fs::is_regular_file(target)) continue;
        std::error_code fec;
        const bool link = fs::is_symlink(fs::symlink_status(it->path(), fec));
        std::string reason = "it is not a regular file";
        if (link && targetError.value() == ELOOP)
            reason = "it is a loop of links";
        else if (link && !fs::exists(target))
            reason = "it is a link to nothing";
        else if (fs::is_directory(target))
            reason = "it is a folder";
        else if (fs::is_fifo(target))
            reason = "it is a pipe";
        entries.push_back({std::move(name), std::move(reason)});
    }
    std::sort(entries.begin(), entries.end(), [](const NotAFile& a, const NotAFile& b) { return a.Name < b.Name; });
    return entries;
}

namespace {

std::string TempMarker(const char* kind) {
    return std::string(".") + kind + "-";
}

// The writer's process number of a temporary name, or 0 when it carries
// none (names of older versions: the marker and six characters).
long TempFileOwner(const std::string& name, const char* kind) {
    const std::string marker = TempMarker(kind);
    const size_t at = name.rfind(marker);
    if (at == std::string::npos) return 0;
    const std::string rest = name.substr(at + marker.size());
    const size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0) return 0;
    long pid = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(rest[i])) || pid > 100000000) return 0;
        pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

} // namespace

int CreateTempFile(const std::string& path, const char* kind, std::string& tempPath) {
    std::string name = NormalizeStoredPath(path) + TempMarker(kind) + std::to_string(getpid()) + "-XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) tempPath = std::move(name);
    return fd;
}

bool IsTempFileName(const std::string& name, const char* kind) {
    const std::string marker = TempMarker(kind);
    const size_t at = name.rfind(marker);
    // The marker, then at least the six characters mkstemp fills in.
    return at != std::string::npos && at > 0 && name.size() >= at + marker.size() + 6;
}

bool RemoveIfStaleTempFile(const std::string& folder, const std::string& name, const char* kind) {
    if (!IsTempFileName(name, kind)) return false;
    const std::string path = WithTrailingSeparator(NormalizeStoredPath(folder.empty() ? std::string(".") : folder)) + name;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const long owner = TempFileOwner(name, kind);
    bool stale = false;
    if (owner > 0)
        stale = owner != getpid() && kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH;
    else
        stale = std::time(nullptr) - st.st_mtime > 3600;
    return stale && unlink(path.c_str()) == 0;
}

int RemoveStaleTempFiles(const std::string& folder, const char* kind) {
    int removed = 0;
    std::error_code ec;
    const fs::path dir(NormalizeStoredPath(folder.empty() ? std::string(".") : folder));
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec))
        removed += RemoveIfStaleTempFile(folder, it->path().filename().string(), kind) ? 1 : 0;
    return removed;
}

std::string FollowLinks(const std::string& path) {
    fs::path p(NormalizeStoredPath(path));
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
        fs::path target = fs::read_symlink(p, ec);
        if (ec) return p.string();
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return {};
}

namespace {

bool WriteAllAt(int fd, const std::string& text, off_t at) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = pwrite(fd, text.data() + done, text.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAllFrom(int fd, std::string& text) {
    text.clear();
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, static_cast<size_t>(n));
        at += n;
    }
}

void SyncFolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The content of the file itself replaced; the old one put back on failure.
ReplaceResult WriteInPlace(const std::string& path, const std::string& text, std::string& reason) {
    // Not waiting on a pipe or device put in the file's place meanwhile.
    int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    const bool readable = fd >= 0;
    if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = fd < 0 ? std::strerror(errno) : "it is not a regular file";
        if (fd >= 0) close(fd);
        return ReplaceResult::Refused;
    }
    std::string old;
    const bool keepOld = readable && ReadAllFrom(fd, old);
    if (WriteAllAt(fd, text, 0) && ftruncate(fd, static_cast<off_t>(text.size())) == 0 && fsync(fd) == 0) {
        close(fd);
        return ReplaceResult::Written;
    }
    reason = std::strerror(errno);
    if (keepOld && WriteAllAt(fd, old, 0)) {
        ftruncate(fd, static_cast<off_t>(old.size()));
        fsync(fd);
    }
    close(fd);
    return ReplaceResult::Failed;
}

} // namespace

ReplaceResult ReplaceFileContent(const std::string& linkPath, const std::string& text, const char* kind,
                                 std::string& reason) {
    reason.clear();
    const std::string path = FollowLinks(linkPath);
    if (path.empty()) {
        reason = std::strerror(ELOOP);
        return ReplaceResult::NotMade;
    }
    struct stat old {};
    const bool exists = stat(path.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode)) {
            reason = "it is not a regular file";
            return ReplaceResult::Refused;
        }
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            reason = std::strerror(errno);
            return ReplaceResult::Refused;
        }
    }
    const std::string parent = fs::path(path).parent_path().string();
    const std::string folder = parent.empty() ? std::string(".") : parent;
    const bool folderWritable = faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    if (exists && (!folderWritable || old.st_uid != geteuid())) return WriteInPlace(path, text, reason);

    RemoveStaleTempFiles(folder, kind);
    std::string temp;
    const int fd = CreateTempFile(path, kind, temp);
    if (fd < 0) {
        reason = std::strerror(errno);
        return ReplaceResult::NotMade;
    }
    if (exists) {
        fchmod(fd, old.st_mode & 07777);
        if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Not a member of the file's group: the file gets the user's.
        }
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    errno = 0;
    bool ok = WriteAllAt(fd, text, 0) && fsync(fd) == 0;
    int code = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        reason = std::strerror(code ? code : EIO);
        return ReplaceResult::Failed;
    }
    SyncFolderOf(path);
    return ReplaceResult::Written;
}

ScopedWorkingDirectory::ScopedWorkingDirectory() : m_Saved(GetWorkingDirectory()) {}
ScopedWorkingDirectory::~ScopedWorkingDirectory() { SetWorkingDirectory(m_Saved); }

} // namespace Files
