#include "toollib/fixed_numbers.h"

#include "core/errors.h"
#include "core/format.h"

namespace toollib {
namespace {

// Blank fill: the plain text right-aligned in a field of `width` places, never cut.
Text Aligned(const Text& plain, int16_t width) {
    return core::FormatPlaces(plain, Text(static_cast<size_t>(width), u'@'));
}

Text Fixed(int64_t value, int16_t StrLength, int32_t MaskType) {
    if (StrLength < 0) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    if (StrLength == 0) {
        return core::NumberText(value);
    }
    return MaskType == 0 ? core::FormatZeros(value, StrLength)
                         : Aligned(core::NumberText(value), StrLength);
}

} // namespace

Text FixedNumberRoutines::ItoS(int16_t ConvPara, int16_t StrLength, const int32_t& MaskType) {
    return Fixed(ConvPara, StrLength, MaskType);
}

Text FixedNumberRoutines::LtoS(int32_t ConvPara, int16_t StrLength, const int32_t& MaskType) {
    return Fixed(ConvPara, StrLength, MaskType);
}

Text FixedNumberRoutines::CtoS(core::Currency ConvPara, int16_t StrLength,
                               const int32_t& MaskType) {
    if (StrLength < 0) {
        throw core::RuntimeError(core::kInvalidCall);
    }
    if (StrLength == 0 || MaskType != 0) {
        const Text plain = core::CurrencyText(ConvPara.scaled);
        return StrLength == 0 ? plain : Aligned(plain, StrLength);
    }
    // Zero fill writes whole units, halves away from zero. A value that rounds to zero has no
    // sign: -0.4 gives 00.
    int64_t whole = ConvPara.scaled / 10000;
    const int64_t fraction = ConvPara.scaled % 10000;
    if (fraction >= 5000) {
        ++whole;
    } else if (fraction <= -5000) {
        --whole;
    }
    return core::FormatZeros(whole, StrLength);
}

} // namespace toollib
