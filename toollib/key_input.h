// Keyboard and input-method helpers: remapping control key codes and reading the input
// method's result reading.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class KeyInputRoutines {
public:
};

} // namespace toollib
