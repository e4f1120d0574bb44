// Three-dimensional text: one centred line drawn flat, raised or engraved on a drawing surface.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class Text3DRoutines {
public:
};

} // namespace toollib
