// Presenting numbers: grouping with commas, signs and marks in a fixed width, converting
// leading zeros and blanks, the smaller and larger of two integers, sixteen binary digits.
// The blank is the half-width space alone; full-width spaces are ordinary characters here.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class NumberFormatRoutines {
public:
    // A whole-number text with thousands commas and the mark of ConvMode (2 "\" in front,
    // 3 the sign behind, 4 blanks for zero), right-aligned in exactly Length characters; a
    // longer text loses its leftmost characters. ChangeNum(0, 10, u"1234567") is u" 1,234,567".
    Text ChangeNum(const int32_t& ConvMode, int16_t Length, const Text& ConvStr);
    // Leading zeros and blanks converted: 0 suppress, 1 fill, 2 fill or all blanks, 3 left
    // justify, 4 fill or a lone "0", 5 suppress or a lone "0"; other modes leave the text.
    Text Lconv(const int32_t& ConvMode, const Text& TargetStr);
    int16_t IsMin(int16_t Para1, int16_t Para2);
    int16_t IsMax(int16_t Para1, int16_t Para2);
    // The sixteen binary digits of the low 16 bits of Bit, the most significant first.
    Text GetBit(int32_t Bit);

private:
    // The low 16 bits of Value, unsigned, halved Count times (not at all for Count <= 0).
    static int32_t ShiftRight(int32_t Value, int16_t Count);
};

} // namespace toollib
