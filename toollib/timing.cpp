#include "toollib/timing.h"

#include <cmath>
#include <optional>

#include "core/civil_date.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/numbers.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "ui/services.h"

namespace toollib {
namespace {

// Between two rounds of events a wait sleeps at most this long: short enough that clicks and
// repaints waiting in the queue run without a felt delay, long enough to leave the processor
// idle.
constexpr double kLongestRest = 0.01;

// A reader over a time or date text, for TimeDiff.
class Reader {
public:
    explicit Reader(const Text& t) : t_(t) {}
    bool AtEnd() const { return i_ == t_.size(); }
    bool Take(char16_t c) {
        if (i_ < t_.size() && t_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    size_t SkipBlanks() {
        const size_t from = i_;
        while (i_ < t_.size() && t_[i_] == u' ') {
            ++i_;
        }
        return i_ - from;
    }
    // Between minDigits and maxDigits decimal digits.
    std::optional<int> Digits(size_t minDigits, size_t maxDigits) {
        int value = 0;
        size_t count = 0;
        while (count < maxDigits && i_ < t_.size() && t_[i_] >= u'0' && t_[i_] <= u'9') {
            value = value * 10 + (t_[i_] - u'0');
            ++i_;
            ++count;
        }
        if (count < minDigits) {
            return std::nullopt;
        }
        return value;
    }
    // True when a date (yyyy/m/d or yyyy-m-d) starts here: four digits and a separator.
    bool DateAhead() const {
        if (i_ + 4 >= t_.size()) {
            return false;
        }
        for (size_t k = 0; k < 4; ++k) {
            if (t_[i_ + k] < u'0' || t_[i_ + k] > u'9') {
                return false;
            }
        }
        return t_[i_ + 4] == u'/' || t_[i_ + 4] == u'-';
    }

private:
    const Text& t_;
    size_t i_ = 0;
};

// Seconds from the start of the date count (30 December 1899, where a time alone lies) to the
// moment the text names; type mismatch (13) when it names none.
int64_t ReadMoment(const Text& text) {
    const core::Date dayZero{1899, 12, 30};
    Reader r(text);
    r.SkipBlanks();
    core::Date date = dayZero;
    bool hasDate = false;
    if (r.DateAhead()) {
        const auto y = r.Digits(4, 4);
        const char16_t sep = r.Take(u'/') ? u'/' : (r.Take(u'-') ? u'-' : 0);
        const auto m = r.Digits(1, 2);
        const auto d = sep != 0 && r.Take(sep) ? r.Digits(1, 2) : std::nullopt;
        if (!y || sep == 0 || !m || !d) {
            throw core::RuntimeError(core::kTypeMismatch);
        }
        date = core::Date{*y, *m, *d};
        if (!core::IsValidDate(date)) {
            throw core::RuntimeError(core::kTypeMismatch);
        }
        hasDate = true;
    }
    int seconds = 0;
    const bool separated = r.SkipBlanks() > 0;
    if (!r.AtEnd()) {
        if (hasDate && !separated) {
            throw core::RuntimeError(core::kTypeMismatch);
        }
        const auto h = r.Digits(1, 2);
        const auto m = r.Take(u':') ? r.Digits(1, 2) : std::nullopt;
        std::optional<int> s = 0;
        if (r.Take(u':')) {
            s = r.Digits(1, 2);
        }
        r.SkipBlanks();
        if (!h || !m || !s || !r.AtEnd() || *h > 23 || *m > 59 || *s > 59) {
            throw core::RuntimeError(core::kTypeMismatch);
        }
        seconds = *h * 3600 + *m * 60 + *s;
    } else if (!hasDate) {
        throw core::RuntimeError(core::kTypeMismatch);
    }
    return (core::DaysFromCivil(date) - core::DaysFromCivil(dayZero)) * 86400 + seconds;
}

// The current time of day as hh:mm:ss, the whole seconds.
Text TimeNow() {
    const double now = platform::CurrentClock().SecondsSinceMidnight();
    const auto whole = static_cast<int32_t>(std::floor(now));
    return core::FormatZeros(whole / 3600, 2) + u":" + core::FormatZeros(whole % 3600 / 60, 2) +
           u":" + core::FormatZeros(whole % 60, 2);
}

const Text kWatchTitle = u"DebugWatch";

} // namespace

int32_t TimingRoutines::TimeToTimer(const Text& TimeStr) {
    const core::TextView t(TimeStr);
    auto field = [](core::TextView f) {
        return static_cast<int32_t>(core::RoundHalfEven(core::LenientNumber(f)));
    };
    const int32_t hour = field(t.substr(0, 2));
    const int32_t minute = t.size() > 3 ? field(t.substr(3, 2)) : 0;
    const int32_t second = field(t.size() > 2 ? t.substr(t.size() - 2) : t);
    return hour * 3600 + minute * 60 + second;
}

Text TimingRoutines::TimerToTime(int32_t TimerValue) {
    const int32_t hours = TimerValue / 3600;
    const int32_t minutes = TimerValue % 3600 / 60;
    const int32_t seconds = TimerValue % 60;
    return core::FormatZeros(hours, 2) + u":" + core::FormatZeros(minutes, 2) + u":" +
           core::FormatZeros(seconds, 2);
}

Text TimingRoutines::TimeDiff(const Text& StartTime, const Text& EndTime) {
    const int64_t start = ReadMoment(StartTime);
    const int64_t end = ReadMoment(EndTime);
    return TimerToTime(core::CheckInt32(end - start));
}

void TimingRoutines::DebugWatch(const int32_t& Mode) {
    if (Mode == 0) {
        ui::MsgBox(u"計測を開始します。", ui::vbOKOnly, kWatchTitle);
        watchStartTime_ = TimeNow();
        return;
    }
    if (Mode != 1) {
        return;
    }
    if (watchStartTime_.empty()) {
        ui::MsgBox(u"開始モード( Mode = 0 )で始めて下さい。", ui::vbOKOnly, kWatchTitle);
        return;
    }
    const Text end = TimeNow();
    const Text report = u" 開始 : " + watchStartTime_ + u"\r\n" + u" 終了 : " + end + u"\r\n" +
                        Text(14, u'=') + u"\r\n" + u" 経過 : " + TimeDiff(watchStartTime_, end);
    ui::MsgBox(report, ui::vbOKOnly, kWatchTitle);
    watchStartTime_.clear();
}

void TimingRoutines::Delay(int16_t DelayTime) {
    delayCanceled_ = false;
    const double timeOfDay = platform::CurrentClock().SecondsSinceMidnight();
    const double started = platform::CurrentClock().MonotonicSeconds();
    // The end lies DelayTime seconds after the rounded start; it is reached on the monotonic
    // clock, so a wait across midnight (when the time of day returns to 0) ends all the same.
    const double wait = core::RoundHalfEven(timeOfDay) + DelayTime - timeOfDay;
    for (;;) {
        platform::PumpEvents();
        if (delayCanceled_) {
            return;
        }
        const double remaining = wait - (platform::CurrentClock().MonotonicSeconds() - started);
        if (remaining <= 0) {
            return;
        }
        platform::CurrentClock().Sleep(remaining < kLongestRest ? remaining : kLongestRest);
    }
}

void TimingRoutines::DelayCancel() {
    delayCanceled_ = true;
}

} // namespace toollib
