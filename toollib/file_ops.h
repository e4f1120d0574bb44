// Copying and moving files through the shell's file operation, and deleting them into the
// trash or for good. Results: 1 done, -1 the shell failed, -9 the user cancelled.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace ui {
class Form;
} // namespace ui

namespace toollib {

using core::Text;

class FileOpRoutines {
public:
    // Copies (modes 0, 2, 4) or moves (1, 3, 5) into DestPath, which is created first; modes
    // 0/1 show nothing, 2/3 the progress, 4/5 progress and questions. A trailing backslash of
    // FileName is removed and written back. A cancel (-9) outranks a failure (-1).
    int16_t Copy(ui::Form& Frm, const int32_t& CopyMode, Text& FileName, const Text& DestPath);
    // Deletes: modes 1 and 3 into the trash, 0 and 2 for good; 0 and 1 let a wildcard take
    // files only. MsgFlag lets the shell ask first. A failure (-1) outranks a cancel (-9).
    int16_t Trash(ui::Form& Frm, const int32_t& TrashMode, const bool& MsgFlag,
                  const Text& FileName);
};

} // namespace toollib
