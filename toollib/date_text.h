// Date texts: normalising loose date forms and writing them in four forms, weekday names,
// and removing a set of characters from a text.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class DateTextRoutines {
public:
};

} // namespace toollib
