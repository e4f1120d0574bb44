/*
 * Owns descriptors, splits paths and replaces files so that the target name goes from the old
 * content to the new in one rename. CopyAtomically sends regular files through ReplaceAtomically,
 * which fills, syncs and closes a temporary file; symbolic links are rebuilt under a temporary
 * name. Both ways end in Finish, which renames and then syncs the folder. The replacing and
 * copying functions return 0 or an errno value, and the fill callback must do the same.
 */
#include "platform/posix_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform::posix {

Fd& Fd::operator=(Fd&& other) noexcept {
    // A self-move would otherwise close the descriptor and leave the object holding -1.
    if (this != &other) {
        Close();
        fd_ = other.Release();
    }
    return *this;
}

Fd::~Fd() {
    Close();
}

int Fd::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int Fd::Close() {
    if (fd_ < 0) {
        return 0;
    }
    // The number is given up before close, even if that fails: Linux has freed it by then, and a
    // second close could hit a descriptor opened since.
    const int fd = Release();
    return close(fd) == 0 ? 0 : errno;
}

Dir::~Dir() {
    if (dir_ != nullptr) {
        closedir(dir_);
    }
}

// "a" gives ".", "/a" gives "/" and "/a/b" gives "/a".
std::string Parent(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string StripSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take fewer bytes than asked, so the loop goes on with what is left.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncFolder(const std::string& folder) {
    const Fd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) {
        return false;
    }
    // EINVAL counts as success because some file systems cannot sync a folder and answer with it.
    return fsync(fd.Get()) == 0 || errno == EINVAL;
}

namespace {

// Makes the temporary file of a template; the template then holds its name.
Fd MakeTemporary(std::string& tempTemplate) {
    // mkostemp writes the chosen name over the X's, so it needs a writable buffer that ends in a
    // NUL.
    std::vector<char> name(tempTemplate.begin(), tempTemplate.end());
    name.push_back('\0');
    Fd fd(mkostemp(name.data(), O_CLOEXEC));
    tempTemplate.assign(name.data());
    return fd;
}

int Finish(const std::string& target, const std::string& temp, FolderSync folderSync) {
    if (rename(temp.c_str(), target.c_str()) != 0) {
        // Saved first, since unlink may overwrite errno.
        const int err = errno;
        unlink(temp.c_str());
        return err;
    }
    const bool synced = SyncFolder(Parent(target));
    // The rename has already taken effect here, so EIO speaks of the folder's sync and does not
    // mean that the old target is still in place.
    return synced || folderSync == FolderSync::BestEffort ? 0 : EIO;
}

} // namespace

int ReplaceAtomically(const std::string& target, std::string tempTemplate,
                      const std::function<int(int fd)>& fill, FolderSync folderSync,
                      const std::function<int()>& beforeRename) {
    Fd fd = MakeTemporary(tempTemplate);
    if (!fd.Valid()) {
        return errno;
    }
    int err = fill(fd.Get());
    // The data is synced before the rename, so that a crash cannot leave the new name on content
    // that never reached the disk.
    if (err == 0 && fsync(fd.Get()) != 0) {
        err = errno;
    }
    // Closed even after a failure, but its error counts only when nothing failed earlier.
    const int closed = fd.Close();
    if (err == 0) {
        err = closed;
    }
    // Runs on the complete, closed temporary file; a non-zero result cancels the replacement and
    // becomes the return value.
    if (err == 0 && beforeRename) {
        err = beforeRename();
    }
    if (err != 0) {
        unlink(tempTemplate.c_str());
        return err;
    }
    return Finish(target, tempTemplate, folderSync);
}

int CopyAtomically(const std::string& source, const std::string& target) {
    struct stat st {};
    // lstat, so that a link is copied as a link and not as the file it points to.
    if (lstat(source.c_str(), &st) != 0) {
        return errno;
    }
    // Lies beside the target, because rename works only within one file system: "/d/f" uses
    // "/d/.f.copy-XXXXXX".
    const std::string temp = Parent(target) + "/." + BaseName(target) + ".copy-XXXXXX";
    if (S_ISLNK(st.st_mode)) {
        std::string link(static_cast<size_t>(st.st_size) + 1, '\0');
        const ssize_t n = readlink(source.c_str(), link.data(), link.size());
        if (n < 0) {
            return errno;
        }
        link.resize(static_cast<size_t>(n));
        // The temporary name is reserved as a file, then taken by the link.
        std::string name = temp;
        Fd reserved = MakeTemporary(name);
        if (!reserved.Valid()) {
            return errno;
        }
        reserved.Close();
        // symlink refuses a name that exists, so the reserved file has to go first.
        unlink(name.c_str());
        if (symlink(link.c_str(), name.c_str()) != 0) {
            const int err = errno;
            unlink(name.c_str());
            return err;
        }
        return Finish(target, name, FolderSync::Required);
    }
    // Folders, devices, sockets and pipes end here.
    if (!S_ISREG(st.st_mode)) {
        return EACCES;
    }
    const Fd in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.Valid()) {
        return errno;
    }
    return ReplaceAtomically(target, temp, [&](int out) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(in.Get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return errno;
            }
            if (n == 0) {
                break;
            }
            if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
                return errno;
            }
        }
        // Set after the last write, since writing would move the modification time again.
        const timespec times[2] = {st.st_atim, st.st_mtim};
        fchmod(out, st.st_mode & 07777);
        futimens(out, times);
        return 0;
    });
}

} // namespace platform::posix
