// A date-change watch for tests: nothing is watched; the test moves the fake clock as midnight,
// a wake from suspend or a set clock would, and the notice goes out as the system's would.
#pragma once

#include <functional>
#include <utility>

#include "platform/date_change.h"
#include "tests/support/fake_clock.h"

namespace testing_support {

class FakeDateChange final : public platform::DateChangeWatch {
public:
    explicit FakeDateChange(FakeClock& clock) : clock_(clock) {
        platform::SetDateChangeWatch(this);
    }
    ~FakeDateChange() override { platform::SetDateChangeWatch(nullptr); }

    void Start(std::function<void()> notice) override { notice_ = std::move(notice); }

    // Midnight passes: the next day, one second old.
    void PassMidnight() { MoveTo(core::AddDays(clock_.Today(), 1), 1); }
    // The machine wakes `days` days after it was put to sleep (0: the same day), at 8:00.
    void Resume(int days) { MoveTo(core::AddDays(clock_.Today(), days), 8 * 3600); }
    // The clock is set `days` days forward or back, the time of day kept.
    void SetClockBy(int days) {
        MoveTo(core::AddDays(clock_.Today(), days), clock_.SecondsSinceMidnight());
    }

private:
    void MoveTo(core::Date day, double timeOfDay) {
        clock_.SetToday(day);
        clock_.SetTimeOfDay(timeOfDay);
        if (notice_) {
            notice_();
        }
    }

    FakeClock& clock_;
    std::function<void()> notice_;
};

} // namespace testing_support
