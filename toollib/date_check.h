// Validating date texts and comparing them with today.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class DateCheckRoutines {
public:
};

} // namespace toollib
