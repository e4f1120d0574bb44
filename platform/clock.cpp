/*
 * Answers date and time questions from the Linux system clocks, converting to local time where a
 * calendar day matters, and hands callers one current clock through a replaceable service slot.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/service.h"

namespace platform {
namespace {

class SystemClock final : public Clock {
public:
    core::Date Today() override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 become January 2000.
        return core::Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    }
    double SecondsSinceMidnight() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::tm local{};
        localtime_r(&ts.tv_sec, &local);
        // This is the wall-clock reading, not elapsed time: 03:00 gives 10800 even on a day when
        // an hour was skipped.
        return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
               static_cast<double>(ts.tv_nsec) / 1e9;
    }
    double SecondsToNextMidnight() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::tm next{};
        localtime_r(&ts.tv_sec, &next);
        // mktime normalises an overrunning day, so 32 January becomes 1 February.
        next.tm_mday += 1;
        next.tm_hour = next.tm_min = next.tm_sec = 0;
        next.tm_isdst = -1; // the zone's rule for that day, not today's
        const std::time_t midnight = std::mktime(&next);
        return static_cast<double>(midnight - ts.tv_sec) - static_cast<double>(ts.tv_nsec) / 1e9;
    }
    double MonotonicSeconds() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
    }
    void Sleep(double seconds) override {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
};

} // namespace

std::unique_ptr<Clock> MakeLinuxClock() {
    return std::make_unique<SystemClock>();
}

Clock& CurrentClock() {
    return ServiceSeam<Clock, MakeLinuxClock>::Current();
}

void SetClock(Clock* clock) {
    // Must name the same ServiceSeam instantiation as CurrentClock, or the clock set here would
    // not be the one returned there.
    ServiceSeam<Clock, MakeLinuxClock>::Set(clock);
}

} // namespace platform
