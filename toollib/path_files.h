// Paths and files: separators, creating folders level by level, testing and deleting files.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class PathFileRoutines {
public:
};

} // namespace toollib
