// Numbers written as decimal text of a fixed width, zero-filled or right-aligned with blanks.
// MaskType 0 fills with zeros (minus sign in front), any other value with blanks; the width
// is a minimum, never a cut. A negative StrLength raises 5.
#pragma once

#include <cstdint>

#include "core/currency.h"
#include "core/text.h"

namespace toollib {

using core::Text;

class FixedNumberRoutines {
public:
    // ItoS(1, 2) is u"01"; ItoS(7, 2, 1) is u" 7"; ItoS(-7, 2) is u"-07".
    Text ItoS(int16_t ConvPara, int16_t StrLength, const int32_t& MaskType = 0);
    Text LtoS(int32_t ConvPara, int16_t StrLength, const int32_t& MaskType = 0);
    // Zero fill rounds to whole units, halves away from zero (2.5 gives 03); blank fill keeps
    // up to four decimals (12.5 with width 6 is u"  12.5").
    Text CtoS(core::Currency ConvPara, int16_t StrLength, const int32_t& MaskType = 0);
};

} // namespace toollib
