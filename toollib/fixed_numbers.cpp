#include "toollib/fixed_numbers.h"

namespace toollib {

Text FixedNumberRoutines::ItoS(int16_t, int16_t, const int32_t&) {
    return {};
}

Text FixedNumberRoutines::LtoS(int32_t, int16_t, const int32_t&) {
    return {};
}

Text FixedNumberRoutines::CtoS(core::Currency, int16_t, const int32_t&) {
    return {};
}

} // namespace toollib
