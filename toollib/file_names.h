// Taking file names and extensions from paths and shortening a path to a width in bytes.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class FileNameRoutines {
public:
};

} // namespace toollib
