#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "core/cp932.h"
#include "core/errors.h"
#include "platform/paths.h"
#include "platform/posix_p.h"

namespace platform {
namespace {

using core::RuntimeError;

bool HasWildcard(core::TextView path) {
    return path.find_first_of(u"*?") != core::TextView::npos;
}

bool HasNul(core::TextView path) {
    return path.find(u'\0') != core::TextView::npos;
}

// The matcher proper: "*" any run of characters, "?" any one, letters without regard to case.
bool MatchesPattern(core::TextView pattern, core::TextView name);

bool SameIgnoringCase(core::TextView a, core::TextView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (core::cp932::FoldCase(a[i]) != core::cp932::FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

// The native path as the file system spells it, as the Windows file system finds names:
// where a name on the way does not exist as written, the one entry of its folder that
// matches it without regard to case stands for it. With no such entry, or with several (the
// choice would be a guess), the name stays as written, so a new file keeps its own case.
std::string FindIgnoringCase(const std::string& native) {
    struct stat st {};
    if (native.empty() || lstat(native.c_str(), &st) == 0) {
        return native;
    }
    size_t end = native.size();
    while (end > 1 && native[end - 1] == '/') {
        --end;
    }
    const size_t slash = native.rfind('/', end - 1);
    if (slash == std::string::npos || end == 1) {
        return native;
    }
    const std::string base = native.substr(slash + 1, end - slash - 1);
    const std::string parent =
        slash == 0 ? std::string("/") : FindIgnoringCase(native.substr(0, slash));
    const std::string prefix = parent == "/" ? parent : parent + "/";
    const std::string trail = native.substr(end);
    if (lstat((prefix + base).c_str(), &st) == 0) {
        return prefix + base + trail;
    }
    posix::Dir dir(parent);
    if (!dir.Valid()) {
        return prefix + base + trail;
    }
    const core::Text want = FromNativeName(base);
    std::string found;
    int matches = 0;
    while (const dirent* e = dir.Next()) {
        const std::string_view name = e->d_name;
        if (name != "." && name != ".." && SameIgnoringCase(FromNativeName(name), want)) {
            found = name;
            ++matches;
        }
    }
    return prefix + (matches == 1 ? found : base) + trail;
}

// The native path of a Windows-form path found as above; false when it has none.
bool NativeFound(core::TextView path, std::string& native) {
    if (path.empty() || !ToNative(path, native)) {
        return false;
    }
    native = FindIgnoringCase(native);
    return true;
}

// The native path of a file to open; a path on a missing drive raises path not found.
std::string NativeOrThrow(core::TextView path) {
    std::string native;
    if (path.empty() || HasWildcard(path) || HasNul(path)) {
        throw RuntimeError(core::kBadFileName, core::Text(path));
    }
    if (!NativeFound(path, native)) {
        throw RuntimeError(core::kPathNotFound, core::Text(path));
    }
    return native;
}

// No file the program writes comes near this size; a larger one is read no further.
constexpr off_t kLargestStoredFile = 16 * 1024 * 1024;

// The temporary files of a writer's own: "." + target name + "." + mark + six characters.
bool IsTemporaryOf(std::string_view name, std::string_view mark) {
    constexpr size_t kRandom = 6;
    if (name.size() < 1 + 1 + 1 + mark.size() + kRandom || name[0] != '.') {
        return false;
    }
    const size_t at = name.size() - kRandom - mark.size();
    return name[at - 1] == '.' && name.substr(at, mark.size()) == mark;
}

FileStamp StampOf(const struct stat& st) {
    FileStamp s;
    s.device = static_cast<uint64_t>(st.st_dev);
    s.inode = static_cast<uint64_t>(st.st_ino);
    s.mode = static_cast<uint32_t>(st.st_mode);
    s.size = static_cast<int64_t>(st.st_size);
    s.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

// The file a symlink chain ends at (the path itself when it is no link); false for a loop.
bool FollowLinks(const std::string& native, std::string& target) {
    target = native;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return true;
        }
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n < 0) {
            return true;
        }
        link.resize(static_cast<size_t>(n));
        target = (!link.empty() && link[0] == '/') ? link : posix::Parent(target) + "/" + link;
    }
    return false;
}

} // namespace

int ErrorNumberFor(int err) {
    switch (err) {
    case ENOENT:
        return core::kFileNotFound;
    case ENOTDIR:
        return core::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return core::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return core::kDiskFull;
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
        return core::kPathFileAccess;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return core::kBadFileName;
    default:
        return core::kDeviceIo;
    }
}

bool CanOpenForReading(core::TextView path) {
    std::string native;
    if (HasWildcard(path) || !NativeFound(path, native)) {
        return false;
    }
    // Without blocking, so a FIFO with no writer does not hold the caller; only a regular file
    // counts, as a FIFO or a device is no file the program can read.
    const posix::Fd fd(open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.Valid()) {
        return false;
    }
    struct stat st {};
    return fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode);
}

void ReadLines(core::TextView path, const std::function<bool(const core::Text&)>& onLine) {
    const std::string native = NativeOrThrow(path);
    // Owned, so a line handler that throws leaves no descriptor open; without blocking, so a
    // FIFO is turned away below rather than waited on.
    const posix::Fd fd(open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.Valid()) {
        const int err = errno;
        // A missing folder on the way is "path not found", a missing file "file not found".
        if (err == ENOENT && !IsFolder(FromNative(posix::Parent(native)))) {
            throw RuntimeError(core::kPathNotFound, core::Text(path));
        }
        throw RuntimeError(ErrorNumberFor(err), core::Text(path));
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode)) {
        throw RuntimeError(core::kPathFileAccess, core::Text(path));
    }
    if (!S_ISREG(st.st_mode)) {
        // A FIFO, a device or a socket is no stored file: it reads as a missing one.
        throw RuntimeError(core::kFileNotFound, core::Text(path));
    }
    off_t left = kLargestStoredFile;
    // Lines are split on the bytes: CR and LF are single bytes that are never the trail byte
    // of a double-byte character in code page 932.
    std::string line;
    bool pendingLf = false; // the previous byte was a CR, so an LF now is skipped
    bool go = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = left > 0 ? read(fd.Get(), buffer, sizeof buffer) : 0;
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int err = errno;
            throw RuntimeError(ErrorNumberFor(err), core::Text(path));
        }
        if (n == 0) {
            break;
        }
        left -= n;
        for (ssize_t i = 0; i < n && go; ++i) {
            const char c = buffer[i];
            if (pendingLf) {
                pendingLf = false;
                if (c == '\n') {
                    continue;
                }
            }
            if (c == '\r') {
                go = onLine(core::cp932::Decode(line));
                line.clear();
                pendingLf = true;
            } else {
                line.push_back(c);
            }
        }
        if (!go) {
            break;
        }
    }
    if (go && !line.empty()) {
        onLine(core::cp932::Decode(line));
    }
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool pendingLf = false;
    for (const char c : bytes) {
        if (pendingLf) {
            pendingLf = false;
            if (c == '\n') {
                continue;
            }
        }
        if (c == '\r') {
            lines.push_back(std::move(line));
            line.clear();
            pendingLf = true;
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

StoredFile ReadStoredFile(core::TextView path) {
    const std::string native = NativeOrThrow(path);
    StoredFile file;
    // Without blocking, so a FIFO is turned away below rather than waited on.
    const posix::Fd fd(open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.Valid()) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            return file;
        }
        // A loop of links, a socket or a device without a driver names no file to read.
        const bool noFile = err == ELOOP || err == ENXIO || err == ENODEV;
        throw RuntimeError(noFile ? core::kPathFileAccess : ErrorNumberFor(err), core::Text(path));
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) {
        throw RuntimeError(ErrorNumberFor(errno), core::Text(path));
    }
    if (!S_ISREG(st.st_mode)) {
        throw RuntimeError(core::kPathFileAccess, core::Text(path));
    }
    file.exists = true;
    file.stamp = StampOf(st);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t settledBefore = (static_cast<int64_t>(now.tv_sec) - 2) * 1000000000 + now.tv_nsec;
    // Contents change with the modification time; a change of the inode alone (its owner or
    // mode) cannot make the same stamp hide other bytes.
    file.settled = file.stamp.modifiedNs < settledBefore;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw RuntimeError(ErrorNumberFor(errno), core::Text(path));
        }
        if (n == 0) {
            break;
        }
        file.bytes.append(buffer, static_cast<size_t>(n));
        if (file.bytes.size() > static_cast<size_t>(kLargestStoredFile)) {
            file.bytes.resize(static_cast<size_t>(kLargestStoredFile));
            file.cut = true;
            break;
        }
    }
    return file;
}

std::optional<FileStamp> StampNow(core::TextView path) {
    std::string native;
    if (path.empty() || HasWildcard(path) || HasNul(path) || !NativeFound(path, native)) {
        return std::nullopt;
    }
    struct stat st {};
    if (stat(native.c_str(), &st) == 0) {
        return StampOf(st);
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        return std::nullopt;
    }
    FileStamp unreadable;
    unreadable.size = -1;
    return unreadable;
}

bool ReplaceFile(core::TextView path, const std::string& bytes, std::string_view mark,
                 const std::optional<std::optional<FileStamp>>& expected) {
    std::string target;
    if (!FollowLinks(NativeOrThrow(path), target)) {
        throw RuntimeError(core::kPathFileAccess, core::Text(path));
    }
    const std::string folder = posix::Parent(target);
    struct stat fst {};
    if (stat(folder.c_str(), &fst) != 0 || !S_ISDIR(fst.st_mode)) {
        throw RuntimeError(core::kPathNotFound, core::Text(path));
    }
    struct stat old {};
    const bool hadOld = stat(target.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode)) {
        throw RuntimeError(core::kPathFileAccess, core::Text(path));
    }
    if (hadOld && ((old.st_mode & S_IWUSR) == 0 || access(target.c_str(), W_OK) != 0)) {
        // A read-only file is not replaced, as the classic open for output refuses it.
        throw RuntimeError(core::kPermissionDenied, core::Text(path));
    }
    // The new file keeps the old one's permissions, or the usual ones for a new file.
    const mode_t mode = hadOld ? (old.st_mode & 07777) : [] {
        const mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    constexpr int kChanged = -1;
    const int err = posix::ReplaceAtomically(
        target, folder + "/." + posix::BaseName(target) + "." + std::string(mark) + "XXXXXX",
        [&](int fd) {
            if (!posix::WriteAll(fd, bytes.data(), bytes.size())) {
                return errno;
            }
            fchmod(fd, mode);
            return 0;
        },
        posix::FolderSync::BestEffort,
        [&] {
            if (!expected) {
                return 0;
            }
            struct stat now {};
            const bool there = stat(target.c_str(), &now) == 0;
            const bool same = there ? (expected->has_value() && StampOf(now) == **expected)
                                    : !expected->has_value();
            return same ? 0 : kChanged;
        });
    if (err == kChanged) {
        return false;
    }
    if (err != 0) {
        throw RuntimeError(ErrorNumberFor(err), core::Text(path));
    }
    return true;
}

int RemoveStaleTemporaries(core::TextView folder, std::string_view mark, int olderThanSeconds) {
    std::string native;
    if (!NativeFound(folder, native)) {
        return 0;
    }
    posix::Dir dir(native);
    if (!dir.Valid()) {
        return 0;
    }
    const int dfd = dir.Fd();
    const time_t now = time(nullptr);
    int removed = 0;
    while (const dirent* e = dir.Next()) {
        if (!IsTemporaryOf(e->d_name, mark)) {
            continue;
        }
        struct stat st {};
        if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid() && now - st.st_mtime > olderThanSeconds &&
            unlinkat(dfd, e->d_name, 0) == 0) {
            ++removed;
        }
    }
    return removed;
}

void WriteFileAtomically(core::TextView path, const std::string& bytes) {
    // The platform's own temporaries; a stray of a killed write goes with the next write of
    // any file in that folder.
    constexpr std::string_view kMark = "sora-write-";
    std::string native = NativeOrThrow(path);
    std::string target;
    if (FollowLinks(native, target)) {
        RemoveStaleTemporaries(FromNative(posix::Parent(target)), kMark, 60);
    }
    ReplaceFile(path, bytes, kMark);
}

void WriteTextFile(core::TextView path, const std::vector<core::Text>& lines) {
    std::string bytes;
    for (const core::Text& line : lines) {
        bytes += core::cp932::Encode(line);
        bytes += "\r\n";
    }
    WriteFileAtomically(path, bytes);
}

void DeleteFile(core::TextView path) {
    const std::string native = NativeOrThrow(path);
    struct stat st {};
    if (lstat(native.c_str(), &st) != 0) {
        throw RuntimeError(errno == ENOENT ? core::kFileNotFound : ErrorNumberFor(errno),
                           core::Text(path));
    }
    if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0) {
        throw RuntimeError(core::kPathFileAccess, core::Text(path));
    }
    if (unlink(native.c_str()) != 0) {
        const int err = errno;
        throw RuntimeError(err == ENOENT ? core::kFileNotFound : core::kPathFileAccess,
                           core::Text(path));
    }
}

bool CreateFolder(core::TextView path) {
    std::string native;
    if (!NativeFound(path, native)) {
        return false;
    }
    return mkdir(native.c_str(), 0777) == 0;
}

bool IsFolder(core::TextView path) {
    std::string native;
    if (!NativeFound(path, native)) {
        return false;
    }
    struct stat st {};
    return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool UserMayWriteFolder(core::TextView path) {
    std::string native;
    // access() answers for the real user, the one who started the program.
    return IsFolder(path) && NativeFound(path, native) && access(native.c_str(), W_OK | X_OK) == 0;
}

bool WildcardMatch(core::TextView pattern, core::TextView name) {
    if (MatchesPattern(pattern, name)) {
        return true;
    }
    // As the Windows file search does, a pattern ending in ".*" also takes a name without an
    // extension: "*.*" matches every name, "0105.*" matches 0105.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
           name.find(u'.') == core::TextView::npos &&
           MatchesPattern(pattern.substr(0, pattern.size() - 2), name);
}

namespace {

bool MatchesPattern(core::TextView pattern, core::TextView name) {
    // Iterative matcher with one backtrack point: linear for a single "*", never exponential.
    size_t p = 0, n = 0, starP = core::TextView::npos, starN = 0;
    while (n < name.size()) {
        // A "*" is a wildcard first, even where the name holds a "*" too, so its backtrack
        // point is kept.
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' ||
                    core::cp932::FoldCase(pattern[p]) == core::cp932::FoldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starP != core::TextView::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

std::vector<core::Text> ListPlainFiles(core::TextView folder, core::TextView pattern) {
    std::vector<core::Text> names;
    std::string native;
    if (pattern.empty() || !NativeFound(folder.empty() ? core::TextView(u".") : folder, native)) {
        return names;
    }
    posix::Dir dir(native);
    if (!dir.Valid()) {
        return names;
    }
    const int dfd = dir.Fd();
    while (const dirent* e = dir.Next()) {
        if (e->d_name[0] == '.') {
            continue;
        }
        struct stat st {};
        if (fstatat(dfd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        core::Text name = FromNativeName(e->d_name);
        if (WildcardMatch(pattern, name)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

} // namespace platform
