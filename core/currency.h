// Currency: a signed fixed-point number with four decimal places, held as the value times
// 10,000 in 64 bits (-922,337,203,685,477.5808 to 922,337,203,685,477.5807).
#pragma once

#include <cstdint>

namespace core {

struct Currency {
    int64_t scaled = 0;

    static constexpr Currency FromScaled(int64_t scaled) { return Currency{scaled}; }
    // A whole amount; the caller keeps it within the range (|value| < 922,337,203,685,477).
    static constexpr Currency FromWhole(int64_t value) { return Currency{value * 10000}; }

    friend constexpr bool operator==(const Currency&, const Currency&) = default;
};

} // namespace core
