// Validating a date text typed by a user and comparing it with today (from the clock).
// The loose forms of ChangeDate are read: yyyymmdd, yymmdd or cyymmdd, with or without the
// separators "-", "/" and "･".
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class DateCheckRoutines {
public:
    // 1 today, 0 a valid date after today, 2 a valid date before today, -1 not a calendar date,
    // -2 not 6, 7 or 8 characters once the separators are gone, -3 reads as the number 0.
    // A text that is no number raises type mismatch (13); one beyond 32 bits, overflow (6).
    // February has 29 days in every year divisible by 4, centuries included.
    int16_t CheckDate(const Text& CheckData);
};

} // namespace toollib
