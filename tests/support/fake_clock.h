// A clock for tests: today and the time of day are what the test sets; the monotonic clock
// moves only when the test (or an installed pump) advances it, or a wait rests on it (the
// rest moves the clock instead of sleeping, and the longest one is kept).
#pragma once

#include "platform/clock.h"

namespace testing_support {

class FakeClock final : public platform::Clock {
public:
    explicit FakeClock(core::Date today = {2000, 1, 23}) : today_(today) {
        platform::SetClock(this);
    }
    ~FakeClock() override { platform::SetClock(nullptr); }

    core::Date Today() override { return today_; }
    double SecondsSinceMidnight() override { return secondsSinceMidnight_; }
    double MonotonicSeconds() override { return monotonic_; }
    void Sleep(double seconds) override {
        longestSleep_ = seconds > longestSleep_ ? seconds : longestSleep_;
        Advance(seconds);
    }

    void SetToday(core::Date d) { today_ = d; }
    void SetTimeOfDay(double seconds) { secondsSinceMidnight_ = seconds; }
    // The longest rest a wait took on this clock.
    double LongestSleep() const { return longestSleep_; }
    // Moves both the time of day (wrapping at midnight) and the monotonic clock.
    void Advance(double seconds) {
        monotonic_ += seconds;
        secondsSinceMidnight_ += seconds;
        while (secondsSinceMidnight_ >= 86400) {
            secondsSinceMidnight_ -= 86400;
            today_ = core::AddDays(today_, 1);
        }
    }

private:
    core::Date today_;
    double secondsSinceMidnight_ = 12 * 3600;
    double monotonic_ = 1000;
    double longestSleep_ = 0;
};

} // namespace testing_support
