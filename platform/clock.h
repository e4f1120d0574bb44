// The system clock behind a seam: today's date, the time of day, a monotonic clock for waits
// and the rest between their rounds. Tests install a double to fix today (23 January 2000,
// say) and to drive waits.
#pragma once

#include <memory>

#include "core/civil_date.h"

namespace platform {

class Clock {
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;
    // Today's date in the local time zone.
    virtual core::Date Today() = 0;
    // Seconds since local midnight, with the fraction.
    virtual double SecondsSinceMidnight() = 0;
    // Seconds on a clock that never goes back, for measuring waits.
    virtual double MonotonicSeconds() = 0;
    // Seconds from now to the next local midnight: 23 or 25 hours from a midnight where the
    // clocks change for summer time, so only the system clock knows better than a plain day.
    virtual double SecondsToNextMidnight() { return 86400.0 - SecondsSinceMidnight(); }
    // Rests the calling thread for the given seconds, so a wait keeps no processor busy.
    virtual void Sleep(double seconds) = 0;
};

// The system clock of the local time zone.
std::unique_ptr<Clock> MakeLinuxClock();

// The clock the program reads: the system's, unless a test installed another.
Clock& CurrentClock();
// Installs a clock (not owned); nullptr restores the system clock.
void SetClock(Clock* clock);

} // namespace platform
