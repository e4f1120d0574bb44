// Presenting numbers: grouping with commas, signs and marks in a fixed width, converting
// leading zeros and blanks, the smaller and larger of two integers, sixteen binary digits.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class NumberFormatRoutines {
public:
};

} // namespace toollib
