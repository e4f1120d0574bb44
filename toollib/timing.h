// Time texts and timer values, elapsed-time measurement and cancellable waits that keep the
// windows responsive.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class TimingRoutines {
public:
};

} // namespace toollib
