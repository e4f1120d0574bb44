// Drives, free space, media eject, running programs and waiting for them, ending the session.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class SystemRoutines {
public:
};

} // namespace toollib
