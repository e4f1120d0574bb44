// Converting the code of one JIS X 0208 character between row-cell, JIS, EUC and Shift_JIS.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class CodeConvRoutines {
public:
};

} // namespace toollib
