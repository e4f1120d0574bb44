// The open, save and folder dialogs.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class CommonDialogRoutines {
public:
};

} // namespace toollib
