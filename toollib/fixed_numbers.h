// Numbers written as decimal text of a fixed width, zero-filled or right-aligned with blanks.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class FixedNumberRoutines {
public:
};

} // namespace toollib
