// Paths and files: separators, creating folders level by level, testing and deleting files.
// Paths are Windows-form texts (backslash separators, optional drive part), mapped to the
// native file system by the platform layer at each call.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class PathFileRoutines {
public:
    // CheckStr with a backslash at its end (an empty text gives "\").
    Text AddDirSep(const Text& CheckStr);
    // Creates the folder and every missing level above it, one level per pass, top down,
    // letting waiting window events run before each level. Every failure is ignored.
    // MakeDir is written back with a backslash at its end.
    void DirMake(Text& MakeDir);
    // True when the file exists and can be opened for reading; never raises.
    bool ExistFile(const Text& PathName);
    // Deletes every plain file that matches FileName, whose last part may hold "*" and "?"
    // (case-insensitive); hidden files and folders are left. A file that can be opened but
    // not deleted raises the file error.
    void ExistKill(const Text& FileName);
    // The folder part of a path, up to and including its last backslash, or an empty text.
    Text GetPathName(const Text& FileName);
};

} // namespace toollib
