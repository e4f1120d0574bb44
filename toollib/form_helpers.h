// Form placement, the etched line under a menu bar, and selecting a text box's whole text.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class FormHelperRoutines {
public:
};

} // namespace toollib
