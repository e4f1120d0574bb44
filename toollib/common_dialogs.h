// The open, save and folder dialogs. Each returns the chosen path, or an empty text when the
// user cancelled or the dialog failed.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace ui {
class Form;
} // namespace ui

namespace toollib {

using core::Text;

class CommonDialogRoutines {
public:
    // Filter in the system's form: description NUL patterns (";"-separated) NUL description ...
    // The first entry is selected; the dialog starts in DefDir.
    Text ShowOpenFile(ui::Form& Frm, const Text& Filter, const Text& DefDir);
    // As ShowOpenFile, asking before an existing file is overwritten.
    Text ShowSaveFile(ui::Form& Frm, const Text& Filter, const Text& DefDir);
    // The folder browser over the whole name space. SelectType names a root the library has
    // no way to produce, so every value shows the desktop (0).
    Text SelectFolder(ui::Form& Frm, const int32_t& SelectType);
};

} // namespace toollib
