// Converting the code of one JIS X 0208 character between row-cell, JIS, EUC and Shift_JIS.
// Codes travel as four-digit texts; the routine works on the numbers, never on a character.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class CodeConvRoutines {
public:
    // Notations: 0 row-cell (decimal), 1 JIS, 2 EUC, 3 Shift_JIS (hexadecimal, upper case).
    // Each half of Code must read as hexadecimal, else type mismatch (13).
    // CodeConv(3, 0, u"82A0") is u"0402"; a negative row or cell is written as u"-01".
    Text CodeConv(const int32_t& CodeType, const int32_t& ConvType, const Text& Code);
};

} // namespace toollib
