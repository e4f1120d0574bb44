// Taking file names and extensions from paths, warning about a missing file, and shortening a
// path to a width in bytes for display.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class FileNameRoutines {
public:
    // When the file does not exist, a stop notice "[ PATH ] が見つかりません。" titled "警告"
    // with the path in upper case; nothing when it does.
    void FileFound(const Text& FileName);
    // The part after the last backslash or colon; the whole text when it holds neither.
    Text GetFileName(const Text& StrPath);
    // The extension of the name part without its dot, or an empty text.
    Text GetFileExt(const Text& FileName);
    // PathName itself when it fits MaxLength bytes, else its two ends of MaxLength / 2 - 2
    // bytes around "..."; u"..." alone for a MaxLength of 5 or less.
    Text FormatPathName(int16_t MaxLength, const Text& PathName);
};

} // namespace toollib
