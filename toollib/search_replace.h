// Searching texts character by character: overwriting matches, finding characters of a set or
// the first control character, and cutting a text at its first NUL.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class SearchReplaceRoutines {
public:
};

} // namespace toollib
