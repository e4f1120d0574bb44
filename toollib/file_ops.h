// Copying and moving files through the shell's file operation, and deleting them into the
// trash or for good.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class FileOpRoutines {
public:
};

} // namespace toollib
