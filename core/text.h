// Texts inside the program are UTF-16, as the windows and the library hold them; they become
// code page 932 bytes only in files and at the ANSI system calls (see cp932.h).
#pragma once

#include <string>
#include <string_view>

namespace core {

using Text = std::u16string;
using TextView = std::u16string_view;

Text FromUtf8(std::string_view utf8);
std::string ToUtf8(TextView text);

// Decimal digits of a whole number, with a minus sign when negative.
Text NumberText(long long value);

} // namespace core
