// The handle types of the classic system calls. Windows, menus and kernel objects are plain
// numbers: the platform layer hands them out and looks them up again.
#pragma once

#include <cstdint>

namespace platform {

using HWND = std::intptr_t;
using HMENU = std::intptr_t;
using HANDLE = std::intptr_t;

inline constexpr HANDLE INVALID_HANDLE_VALUE = -1;

} // namespace platform
