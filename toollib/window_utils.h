// Window and control utilities: the close command, the mouse, topmost windows, list scroll
// ranges, twips and pixels, and the library's version notice.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class WindowRoutines {
public:
};

} // namespace toollib
