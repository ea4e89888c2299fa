/*
 * File access for paths that may be stored with backslashes, and saving that does not lose the old
 * content halfway. New content normally goes to a temporary file beside the target, is synced and
 * then takes the target's name in one step; where that would not do, ReplaceFileContent writes the
 * file over in place and can keep its old content apart until the new one is on disk. Temporary
 * names carry the writer's process number, by which later saves recognise and remove what a dead
 * process left. Failures come back as answers with a reason or errno.
 */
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

// Reads the link Linux keeps to the running program, so the answer does not depend on the working
// directory. Empty when the link cannot be read.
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

// The type is checked first because opening a pipe could wait for a writer; the opening then tells
// whether the permissions allow reading.
bool CanReadFile(const std::string& path)
{
    if (!FileExists(path)) return false;
    std::ifstream in(NormalizeStoredPath(path), std::ios::binary);
    return static_cast<bool>(in);
}

// Makes only the last part of the path, and answers false for a folder that was already there.
// KeepFormerContent therefore asks FolderExists again afterwards.
bool CreateFolder(const std::string& path)
{
    std::error_code ec;
    return fs::create_directory(NormalizeStoredPath(path), ec) && !ec;
}

bool DeleteFile(const std::string& path)
{
    std::error_code ec;
    fs::path p(NormalizeStoredPath(path));
    // fs::remove would also take an empty folder, so anything but a regular file is turned away.
    // For a link to a file, the link itself is removed.
    if (!fs::is_regular_file(p, ec)) return false;
    return fs::remove(p, ec) && !ec;
}

// O_NONBLOCK keeps the opening from waiting on a pipe, and it is taken off again once fstat has
// shown a regular file. Checking the open descriptor rather than the path means the file checked
// is the file used. The caller owns the stream, and closing it closes the descriptor.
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
    // An empty path stays empty, since a separator would turn it into the root folder.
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

namespace {

// Why an entry named like a dump file is no file to read.
std::string NotAFileReason(const fs::path& path) {
    // fs::status follows links and fs::symlink_status does not, so the pair tells a link from its
    // target. The loop is tested first, because a looping link has no existing target either and
    // would pass for a link to nothing.
    std::error_code targetError;
    const fs::file_status target = fs::status(path, targetError);
    std::error_code fec;
    const bool link = fs::is_symlink(fs::symlink_status(path, fec));
    if (link && targetError.value() == ELOOP) return "it is a loop of links";
    if (link && !fs::exists(target)) return "it is a link to nothing";
    if (fs::is_directory(target)) return "it is a folder";
    if (fs::is_fifo(target)) return "it is a pipe";
    return "it is not a regular file";
}

} // namespace

// A folder that cannot be read gives an empty listing, and an error on the way ends it with what
// was found so far. Both lists are sorted because a directory has no order of its own.
DumpListing ListDumpEntries(const std::string& folder) {
    DumpListing listing;
    std::error_code ec;
    fs::directory_iterator it(NormalizeStoredPath(folder.empty() ? std::string(".") : folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!HasDumpExtension(name)) continue;
        // The entry's type comes with the listing; a link is followed.
        std::error_code fec;
        if (it->is_regular_file(fec))
            listing.Files.push_back(std::move(name));
        else
            listing.NotFiles.push_back({std::move(name), NotAFileReason(it->path())});
    }
    std::sort(listing.Files.begin(), listing.Files.end());
    std::sort(listing.NotFiles.begin(), listing.NotFiles.end(),
              [](const NotAFile& a, const NotAFile& b) { return a.Name < b.Name; });
    return listing;
}

std::vector<std::string> ListDumpFiles(const std::string& folder)
{
    return ListDumpEntries(folder).Files;
}

namespace {

std::string TempMarker(const char* kind) {
    return std::string(".") + kind + "-";
}

// The writer's process number of a temporary name, or 0 when it carries
// none (names of older versions: the marker and six characters).
long TempFileOwner(const std::string& name, const char* kind) {
    // With a kind of "save", "a.txt.save-1234-AbCdEf" gives 1234, and "a.txt.save-AbCdEf" gives 0
    // for want of a second dash. The last marker counts, as the file's own name may contain one.
    // The bound on pid stops a long row of digits before it overflows.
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

// Makes the file in the target's own folder, so that a later rename stays within one file system.
// The name is the stem, the marker, the process number and six characters that mkostemp fills in.
// The caller owns the descriptor; on failure it is negative and tempPath is not changed.
int CreateTempFile(const std::string& path, const char* kind, std::string& tempPath) {
    const std::string full = NormalizeStoredPath(path);
    const size_t slash = full.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    std::string stem = slash == std::string::npos ? full : full.substr(slash + 1);
    const std::string suffix = TempMarker(kind) + std::to_string(getpid()) + "-XXXXXX";
    // A name as long as the system allows leaves no room for the suffix:
    // the stem is shortened (at a character's start) so that every name
    // that can be saved has a temporary name too.
    if (stem.size() + suffix.size() > MaxNameLength) {
        size_t keep = suffix.size() < MaxNameLength ? MaxNameLength - suffix.size() : 1;
        // stem[keep] is the first byte to be cut off. If it is a UTF-8 continuation byte (binary
        // 10xxxxxx), the cut would split a character, so it moves back to where that character
        // starts.
        while (keep > 1 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80)
            --keep;
        stem.resize(keep);
    }
    std::string name = folder + stem + suffix;
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) tempPath = std::move(name);
    return fd;
}

// mkostemp makes files that only their owner can open; this gives the mode of an ordinary new
// file, 0644 under a mask of 022. The mask can only be read by setting it, so it is put back at
// once.
void GiveNewFileMode(int fd) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

bool IsTempFileName(const std::string& name, const char* kind) {
    const std::string marker = TempMarker(kind);
    const size_t at = name.rfind(marker);
    // The marker, then at least the six characters mkstemp fills in.
    return at != std::string::npos && at > 0 && name.size() >= at + marker.size() + 6;
}

// A name with a process number is stale once that process is gone: signal 0 sends nothing, and
// only ESRCH means there is none, while EPERM means it runs under another user. The process's own
// files are never stale. A name without a number must be over an hour old.
bool IsStaleTempFile(const std::string& folder, const std::string& name, const char* kind) {
    if (!IsTempFileName(name, kind)) return false;
    const std::string path = WithTrailingSeparator(NormalizeStoredPath(folder.empty() ? std::string(".") : folder)) + name;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const long owner = TempFileOwner(name, kind);
    if (owner > 0) return owner != getpid() && kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH;
    return std::time(nullptr) - st.st_mtime > 3600;
}

bool RemoveIfStaleTempFile(const std::string& folder, const std::string& name, const char* kind) {
    if (!IsStaleTempFile(folder, name, kind)) return false;
    const std::string path = WithTrailingSeparator(NormalizeStoredPath(folder.empty() ? std::string(".") : folder)) + name;
    return unlink(path.c_str()) == 0;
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

// Answers the file a chain of links ends at, which need not exist, so that a rename replaces that
// file and not the link. A relative target counts from the link's folder: /a/link pointing to b/c
// gives /a/b/c. Empty after 40 links, which ReplaceFileContent reports as a loop.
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
        // pwrite may take only part of the text, so the loop goes on from what was written. A
        // result of 0 sets no errno, hence EIO for the callers that turn errno into a reason.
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

// A new or renamed entry is lasting only once its folder is synced as well. Failure is not
// reported, as the file itself is already in place.
void SyncFolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool FolderTakesFiles(const std::string& folder) {
    return faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string FolderOf(const std::string& path) {
    const std::string parent = fs::path(path).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

std::string NameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// text written whole under a temporary name of kind at stem, synced;
// the temporary name, or empty with errno set.
std::string WriteTempFile(const std::string& stem, const char* kind, const std::string& text) {
    std::string temp;
    const int fd = CreateTempFile(stem, kind, temp);
    if (fd < 0) return {};
    GiveNewFileMode(fd);
    bool ok = WriteAllAt(fd, text, 0) && fsync(fd) == 0;
    // The code is saved at once because close and unlink can change errno. A failing close counts
    // as a failed write, since some file systems report write errors only there.
    int code = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok) return temp;
    unlink(temp.c_str());
    errno = code ? code : EIO;
    return {};
}

// The old content of the file at path kept as a file of its own while the
// file is written over in place: in keepFolder when it takes files, else
// beside the file. It is written under a temporary name first and only
// then named as a former content (FormerContentKind), so a copy by that
// name is always whole. Its path, or empty with the reason.
std::string KeepFormerContent(const std::string& path, const std::string& old, const std::string& keepFolder,
                              std::string& reason) {
    std::string folder;
    if (!keepFolder.empty()) {
        const std::string k = NormalizeStoredPath(keepFolder);
        if (!FolderExists(k)) CreateFolder(k);
        if (FolderExists(k) && FolderTakesFiles(k)) folder = WithTrailingSeparator(k);
    }
    if (folder.empty() && FolderTakesFiles(FolderOf(path))) folder = WithTrailingSeparator(FolderOf(path));
    if (folder.empty()) {
        reason = "its folder takes no new file, and no other folder could keep its old content while it is "
                 "written over";
        return {};
    }
    // Sweeps up only copies that were never finished; whole former contents carry the other kind
    // and stay.
    RemoveStaleTempFiles(folder, KeepingKind);
    const std::string temp = WriteTempFile(folder + NameOf(path), KeepingKind, old);
    if (temp.empty()) {
        reason = std::string("its old content could not be kept while it is written over: ") + std::strerror(errno);
        return {};
    }
    // The same name with the kind that says it is whole.
    std::string former = temp;
    const std::string from = TempMarker(KeepingKind);
    // The last marker is the one CreateTempFile added, as the file's own name may hold the same
    // text. The process number and the six characters stay, so the new name is as distinct as the
    // old.
    former.replace(former.rfind(from), from.size(), TempMarker(FormerContentKind));
    if (rename(temp.c_str(), former.c_str()) != 0) {
        reason = std::string("its old content could not be kept while it is written over: ") + std::strerror(errno);
        unlink(temp.c_str());
        return {};
    }
    SyncFolderOf(former);
    return former;
}

// The content of the file itself replaced; the old one put back on failure.
// With keep, the old content is first kept as a file of its own (see
// KeepFormerContent), removed once the new content is whole on disk.
ReplaceResult WriteInPlace(const std::string& path, const std::string& text, std::string& reason, bool keep,
                           const std::string& keepFolder) {
    // Not waiting on a pipe or device put in the file's place meanwhile.
    int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    const bool readable = fd >= 0;
    // A file may allow writing but not reading. It can still be written over, but its old content
    // cannot be put back on failure, and with keep it is refused.
    if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = fd < 0 ? std::strerror(errno) : "it is not a regular file";
        if (fd >= 0) close(fd);
        return ReplaceResult::Refused;
    }
    std::string old;
    const bool keepOld = readable && ReadAllFrom(fd, old);
    std::string former;
    if (keep) {
        if (!keepOld) {
            reason = std::string("its old content cannot be read to keep it while it is written over: ") +
                     std::strerror(readable ? errno : EACCES);
            close(fd);
            return ReplaceResult::Refused;
        }
        former = KeepFormerContent(path, old, keepFolder, reason);
        if (former.empty()) {
            close(fd);
            return ReplaceResult::Refused;
        }
    }
    // The file is cut to length after the writing, as a shorter text would otherwise end in the
    // tail of the old one: 60 bytes over 100 leave 40 to remove. Only after the sync may the kept
    // copy go.
    if (WriteAllAt(fd, text, 0) && ftruncate(fd, static_cast<off_t>(text.size())) == 0 && fsync(fd) == 0) {
        close(fd);
        if (!former.empty() && unlink(former.c_str()) == 0) SyncFolderOf(former);
        return ReplaceResult::Written;
    }
    reason = std::strerror(errno);
    // The reason is taken before this, because putting the old content back changes errno. The
    // kept copy is removed only if the old content is whole and synced again; otherwise it stays
    // as the complete one.
    if (keepOld && WriteAllAt(fd, old, 0) && ftruncate(fd, static_cast<off_t>(old.size())) == 0 && fsync(fd) == 0 &&
        !former.empty())
        unlink(former.c_str());
    close(fd);
    return ReplaceResult::Failed;
}

} // namespace

// Refused means the target was not touched, NotMade that no temporary file could be made or the
// links loop, and Failed that writing or renaming broke off.
ReplaceResult ReplaceFileContent(const std::string& linkPath, const std::string& text, const char* kind,
                                 std::string& reason, const std::string* keepFolder) {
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
        // A rename needs leave to write the folder, not the file, so without this test a
        // write-protected file would be replaced all the same.
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            reason = std::strerror(errno);
            return ReplaceResult::Refused;
        }
    }
    const std::string folder = FolderOf(path);
    const bool folderWritable = FolderTakesFiles(folder);
    // A renamed file belongs to whoever made it, so a file of another user is written in place to
    // keep its owner. So is one whose folder takes no new entry.
    if (exists && (!folderWritable || old.st_uid != geteuid()))
        return WriteInPlace(path, text, reason, keepFolder != nullptr, keepFolder ? *keepFolder : std::string());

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
        GiveNewFileMode(fd);
    }
    errno = 0;
    bool ok = WriteAllAt(fd, text, 0) && fsync(fd) == 0;
    int code = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    // The rename swaps the name over in one step: a reader finds either the old content or the
    // new, never a part. The sync comes before it, so the name does not point to unwritten data.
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

NewFileResult WriteNewFile(const std::string& path, const std::string& text, const char* kind, std::string& reason) {
    reason.clear();
    const std::string p = NormalizeStoredPath(path);
    const std::string folder = FolderOf(p);
    RemoveStaleTempFiles(folder, kind);
    const std::string temp = WriteTempFile(p, kind, text);
    if (temp.empty()) {
        reason = std::strerror(errno);
        return NewFileResult::Failed;
    }
    // Linked to its name in one step that fails where the name exists.
    int code = link(temp.c_str(), p.c_str()) == 0 ? 0 : errno;
    if (code == EPERM || code == EOPNOTSUPP || code == ENOSYS || code == EMLINK) {
        // A file system without hard links: a rename that never replaces.
        code = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, p.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    }
    // After a link the file has two names and the temporary one goes here. After a rename that
    // name no longer exists and the call does nothing; after a failure it removes the leftover.
    unlink(temp.c_str());
    if (code == EEXIST) return NewFileResult::Exists;
    if (code != 0) {
        reason = std::strerror(code);
        return NewFileResult::Failed;
    }
    SyncFolderOf(p);
    return NewFileResult::Written;
}

// Should the folder be unreadable at the start, "./" is saved and the destructor leaves the
// process where it is.
ScopedWorkingDirectory::ScopedWorkingDirectory() : m_Saved(GetWorkingDirectory()) {}
ScopedWorkingDirectory::~ScopedWorkingDirectory() { SetWorkingDirectory(m_Saved); }

} // namespace Files
