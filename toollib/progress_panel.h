// Progress bars, panels and three-dimensional lines drawn into picture areas.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class ProgressPanelRoutines {
public:
};

} // namespace toollib
