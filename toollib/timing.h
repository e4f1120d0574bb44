// Time texts and timer values, elapsed-time measurement and cancellable waits that keep the
// windows responsive. The stopwatch start and the delay's cancel flag are the library's only
// state; the time of day comes from platform::CurrentClock().
#pragma once

#include <cstdint>

#include "core/text.h"

namespace toollib {

using core::Text;

class TimingRoutines {
public:
    // Seconds since midnight of hh:mm:ss, read at fixed places (hour 1-2, minute 4-5, second
    // from the last two characters); a field without a number reads 0.
    int32_t TimeToTimer(const Text& TimeStr);
    // hh:mm:ss of a count of seconds; hours are not limited to 23, and each negative part has
    // its own sign: -65 is u"00:-01:-05".
    Text TimerToTime(int32_t TimerValue);
    // EndTime - StartTime as TimerToTime writes it. Reads hh:mm[:ss], yyyy/mm/dd and
    // yyyy/mm/dd hh:mm[:ss] (also with "-"); a time alone lies on the day the date count
    // starts. Type mismatch (13) for an unreadable text, overflow (6) past 32 bits.
    Text TimeDiff(const Text& StartTime, const Text& EndTime);
    // Mode 0 starts the stopwatch after its notice is closed; 1 stops it and shows the start,
    // the end and the time elapsed; any other Mode does nothing.
    void DebugWatch(const int32_t& Mode);
    // Waits DelayTime seconds from the time of day rounded to a whole second, letting waiting
    // window events run; DelayCancel from one of them ends the wait after that handler.
    void Delay(int16_t DelayTime);
    void DelayCancel();

private:
    Text watchStartTime_;
    bool delayCanceled_ = false;
};

} // namespace toollib
