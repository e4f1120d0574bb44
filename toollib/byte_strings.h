// Measuring and cutting texts by their width in Shift-JIS bytes; a character is never split.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class ByteStringRoutines {
public:
};

} // namespace toollib
