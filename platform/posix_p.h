// The POSIX file-tree primitives the platform's files, shell operations, drives and processes
// share: descriptors (fd.h) and folder listings owned by RAII, native path helpers, folder
// sync, and the atomic replace and copy (temporary file beside the target, every write
// checked, fsync, rename, folder fsync), so a crash leaves the old file or the whole new one.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/fd.h"

namespace platform::posix {

// An owned folder listing, closed with its owner.
class Dir {
public:
    explicit Dir(const std::string& folder) : dir_(opendir(folder.c_str())) {}
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    ~Dir();

    bool Valid() const { return dir_ != nullptr; }
    // The next entry ("." and ".." included), or nullptr at the end.
    const dirent* Next() { return readdir(dir_); }
    // The listing's descriptor, for the *at calls.
    int Fd() const { return dirfd(dir_); }

private:
    DIR* dir_;
};

// The folder part of a native path ("." without one, "/" for a name in the root).
std::string Parent(const std::string& path);
// The last part of a native path.
std::string BaseName(const std::string& path);
// The path without trailing slashes ("/" stays).
std::string StripSlashes(std::string path);

// Writes every byte to a descriptor, resuming after interrupted and partial writes; false on
// the first failure (errno tells why).
bool WriteAll(int fd, const char* data, size_t size);

// Puts a folder's entries on disk; true when they are (a file system without folder sync
// counts as done).
bool SyncFolder(const std::string& folder);

// Whether a failed folder sync after the rename fails the replace.
enum class FolderSync { Required, BestEffort };

// Replaces `target` atomically: `fill` writes the new contents (and may set the mode) into a
// temporary file made from `tempTemplate` (ending in "XXXXXX", in the target's folder) and
// returns 0 or an errno; the file is then fsynced, closed, renamed over the target and the
// folder fsynced. `beforeRename`, when given, runs once the temporary file is on disk and may
// refuse the rename with an errno. Returns 0 or the errno of the first failure (EIO for a
// required folder sync that failed); the temporary file is gone on any failure.
int ReplaceAtomically(const std::string& target, std::string tempTemplate,
                      const std::function<int(int fd)>& fill,
                      FolderSync folderSync = FolderSync::Required,
                      const std::function<int()>& beforeRename = {});

// Copies one regular file (its mode and times too) or symbolic link over `target` through a
// temporary ".name.copy-XXXXXX" beside it. Returns 0 or an errno; EACCES for a source that is
// neither (a device or pipe is no file to copy, and could block the read).
int CopyAtomically(const std::string& source, const std::string& target);

} // namespace platform::posix
