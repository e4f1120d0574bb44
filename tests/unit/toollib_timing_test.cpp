/*
 * Checks how KesparCmd turns time texts into seconds and back, runs its stopwatch and waits. The
 * conversion tests are tables fed straight to one object. The stopwatch and wait tests put a fake
 * clock, recorded message boxes and a scripted event pump in place; none of these is handed to the
 * object, so they have to be alive while it is called. Two pieces of state carry over between
 * calls: the start time that DebugWatch(0) leaves for DebugWatch(1), and the cancel flag that
 * DelayCancel sets and the next Delay clears.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "tests/support/error_of.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_pump.h"
#include "tests/support/ui_doubles.h"
#include "toollib/kespar_cmd.h"
#include "ui/services.h"

namespace {

using core::Text;
using testing_support::FakeClock;

using testing_support::ErrorOf;

// The fields are cut by position and not at the colons: hours from the first two characters,
// minutes from the fourth and fifth, seconds from the last two. A field without a number counts as
// 0, and no range is enforced.
TEST(TimeToTimer, FixedPlaces) {
    struct Row {
        const char* name;
        Text in;
        int32_t out;
    };
    // "9:35:07" gives "9:", "5:" and "07", hence 9 hours, 5 minutes and 7 seconds. The single "5"
    // is both the first and the last characters, so it counts as hours and as seconds. ".5" hours
    // becomes 0 before the multiplication; rounding afterwards would give 1800.
    const Row rows[] = {
        {"midnight", u"00:00:00", 0},
        {"afternoon", u"12:34:56", 45296},
        {"last_second", u"23:59:59", 86399},
        {"empty", u"", 0},
        {"no_leading_zero_misread", u"9:35:07", 9 * 3600 + 5 * 60 + 7},
        {"blanks_ignored", u" 1: 2: 3", 3723},
        {"no_numbers", u"ab:cd:ef", 0},
        {"half_rounds_to_even", u".5:00:00", 0},
        {"one_character", u"5", 5 * 3600 + 5},
        {"hours_beyond_day", u"99:99:99", 99 * 3600 + 99 * 60 + 99},
        {"negative_fields", u"-1:00:00", -3600},
    };
    toollib::KesparCmd k;
    for (const Row& r : rows) {
        EXPECT_EQ(k.TimeToTimer(r.in), r.out) << r.name;
    }
}

// Division truncates toward zero, so each part that is not zero carries the sign itself: -65 is 0
// hours, -1 minute and -5 seconds. The sign stands before the two padded digits, and hours grow
// past 99 without wrapping.
TEST(TimerToTime, SignsPerPart) {
    struct Row {
        int32_t in;
        Text out;
    };
    // The last two rows are the ends of int32_t. 2147483647 is 596523 hours with 847 seconds left,
    // which is 14:07; the lowest value leaves one second more, 14:08.
    const Row rows[] = {
        {0, u"00:00:00"},
        {45296, u"12:34:56"},
        {3661, u"01:01:01"},
        {90000, u"25:00:00"},
        {360000, u"100:00:00"},
        {-1, u"00:00:-01"},
        {-65, u"00:-01:-05"},
        {-3661, u"-01:-01:-01"},
        {2147483647, u"596523:14:07"},
        {-2147483647 - 1, u"-596523:-14:-08"},
    };
    toollib::KesparCmd k;
    for (const Row& r : rows) {
        EXPECT_EQ(k.TimerToTime(r.in), r.out) << r.in;
    }
}

// The result is end minus start in seconds, written by the same sign rule as TimerToTime. A text
// without a time means midnight, and one without a date lies on 1899/12/30.
TEST(TimeDiff, ElapsedText) {
    struct Row {
        const char* name;
        Text start;
        Text end;
        Text out;
    };
    // Without dates, 23:59:50 to 00:00:10 is 10 - 86390 = -86380 seconds, hence -23:-59:-40; with
    // dates it is 20 seconds. The largest row is exactly 2147483647 seconds.
    const Row rows[] = {
        {"forward", u"10:15:00", u"10:17:30", u"00:02:30"},
        {"backward", u"10:17:30", u"10:15:00", u"00:-02:-30"},
        {"across_midnight_without_dates", u"23:59:50", u"00:00:10", u"-23:-59:-40"},
        {"across_midnight_with_dates", u"2000/01/23 23:59:50", u"2000/01/24 00:00:10", u"00:00:20"},
        {"dates_alone", u"2000/01/23", u"2000/01/24", u"24:00:00"},
        {"hyphen_dates", u"2000-01-23 10:00:00", u"2000/01/25 11:01:01", u"49:01:01"},
        {"leap_day", u"2000/02/28 00:00:00", u"2000/03/01 00:00:00", u"48:00:00"},
        {"short_forms", u"9:05", u"09:06:00", u"00:01:00"},
        {"same", u"10:00:00", u"10:00:00", u"00:00:00"},
        {"minus_65", u"10:01:05", u"10:00:00", u"00:-01:-05"},
        {"surrounding_blanks", u" 10:00:00 ", u"10:00:01", u"00:00:01"},
        {"time_alone_on_day_zero", u"00:00:00", u"1899/12/30 00:00:01", u"00:00:01"},
        {"largest", u"1900/01/01 00:00:00", u"1968/01/20 03:14:07", u"596523:14:07"},
    };
    toollib::KesparCmd k;
    for (const Row& r : rows) {
        EXPECT_EQ(k.TimeDiff(r.start, r.end), r.out) << r.name;
    }
}

TEST(TimeDiff, Errors) {
    toollib::KesparCmd k;
    // Each entry breaks one reading rule, such as a field out of range, trailing characters, a
    // lone number, a day the month lacks, no blank between date and time, or full-width digits.
    const Text unreadable[] = {u"",
                               u"abc",
                               u"25:00:00",
                               u"10:60:00",
                               u"10:00:60",
                               u"10:00:00x",
                               u"10",
                               u"1:2:3:4",
                               u"2000/02/30 10:00:00",
                               u"2000/01/23x",
                               u"2000/01/2310:00",
                               u"１０:００:００"};
    for (const Text& t : unreadable) {
        // Both argument positions are tried, as either text may be the unreadable one.
        EXPECT_EQ(ErrorOf([&] { k.TimeDiff(t, u"10:00:00"); }), core::kTypeMismatch)
            << core::ToUtf8(t);
        EXPECT_EQ(ErrorOf([&] { k.TimeDiff(u"10:00:00", t); }), core::kTypeMismatch)
            << core::ToUtf8(t);
    }
    // One second more than the largest row above, so the difference no longer fits in int32_t.
    EXPECT_EQ(ErrorOf([&] { k.TimeDiff(u"1900/01/01 00:00:00", u"1968/01/20 03:14:08"); }),
              core::kOverflow);
    // The negative side reaches one second further, so it takes 03:14:09 to get to -2147483649,
    // the first value below the range.
    EXPECT_EQ(ErrorOf([&] { k.TimeDiff(u"1968/01/20 03:14:09", u"1900/01/01 00:00:00"); }),
              core::kOverflow);
    // A time alone lies on the first day of the date count, far from a date of today.
    EXPECT_EQ(ErrorOf([&] { k.TimeDiff(u"10:00:00", u"2000/01/23 10:00:00"); }), core::kOverflow);
}

using testing_support::RecordingBoxes;

// The notice for a stop while no measurement is running, shared by both stopwatch tests.
const Text kStartFirst = u"開始モード( Mode = 0 )で始めて下さい。";

TEST(DebugWatch, StartStopReport) {
    FakeClock clock;
    RecordingBoxes boxes;
    toollib::KesparCmd k;
    // Five seconds on, the clock stands at 10:15:00.7. The report shows 10:15:00, so fractions are
    // dropped; a start taken before the notice closed would read 10:14:55.
    clock.SetTimeOfDay(10 * 3600 + 14 * 60 + 55.7);
    // The measurement starts when the notice is closed, five seconds later.
    boxes.whileShown = [&] { clock.Advance(5); };
    k.DebugWatch(0);
    // Left in place, the hook would move the clock during the later boxes too.
    boxes.whileShown = nullptr;
    // ASSERT and not EXPECT, because the next lines index into the calls and must not run if the
    // box is absent.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].prompt, u"計測を開始します。");
    EXPECT_EQ(boxes.calls[0].buttons, ui::vbOKOnly);
    EXPECT_EQ(boxes.calls[0].title, u"DebugWatch");

    clock.SetTimeOfDay(10 * 3600 + 17 * 60 + 30.9);
    k.DebugWatch(1);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].prompt, u" 開始 : 10:15:00\r\n"
                                     u" 終了 : 10:17:30\r\n"
                                     u"==============\r\n"
                                     u" 経過 : 00:02:30");
    EXPECT_EQ(boxes.calls[1].buttons, ui::vbOKOnly);
    EXPECT_EQ(boxes.calls[1].title, u"DebugWatch");

    // The stopwatch is empty again: a second stop asks for a start.
    k.DebugWatch(1);
    ASSERT_EQ(boxes.calls.size(), 3u);
    EXPECT_EQ(boxes.calls[2].prompt, kStartFirst);
    EXPECT_EQ(boxes.calls[2].buttons, ui::vbOKOnly);
    EXPECT_EQ(boxes.calls[2].title, u"DebugWatch");
}

TEST(DebugWatch, StopBeforeStartRestartAndOtherModes) {
    FakeClock clock;
    RecordingBoxes boxes;
    toollib::KesparCmd k;
    k.DebugWatch(1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].prompt, kStartFirst);

    // Modes other than 0 and 1 show no box, so the count stays at one.
    for (int32_t mode : {2, -1, 100}) {
        k.DebugWatch(mode);
    }
    EXPECT_EQ(boxes.calls.size(), 1u);

    // A start during a measurement restarts it; a measurement across midnight comes out
    // negative, as the time texts carry no date.
    clock.SetTimeOfDay(8 * 3600);
    k.DebugWatch(0);
    clock.SetTimeOfDay(23 * 3600 + 59 * 60 + 50);
    // Had this second start been ignored, the report would begin at 08:00:00.
    k.DebugWatch(0);
    clock.Advance(20);
    k.DebugWatch(1);
    // The four boxes are the request for a start, two start notices and the report.
    ASSERT_EQ(boxes.calls.size(), 4u);
    EXPECT_EQ(boxes.calls[3].prompt, u" 開始 : 23:59:50\r\n"
                                     u" 終了 : 00:00:10\r\n"
                                     u"==============\r\n"
                                     u" 経過 : -23:-59:-40");
}

// Drives Delay without real waiting: the rest between rounds of events moves the fake clock,
// and the pump runs what the test scripts.
class DelayTest : public ::testing::Test {
protected:
    // The lambda keeps only the fixture's address, so it can be built before the members it uses;
    // it must not run until they exist. The round is counted first, so a script sees 1 for the
    // first round.
    testing_support::ScriptedPump pump{[this] {
        ++pumps;
        if (onPump) {
            onPump(pumps);
        }
    }};
    // Runs Delay and gives the time of day it ended at.
    double EndOf(double startTimeOfDay, int16_t seconds) {
        clock.SetTimeOfDay(startTimeOfDay);
        k.Delay(seconds);
        // The value starts again at midnight, so a wait that crosses it ends at a small number.
        return clock.SecondsSinceMidnight();
    }

    FakeClock clock;
    toollib::KesparCmd k;
    // Counts rounds over the whole test, nested waits included; a test that runs several waits
    // resets it where the count matters.
    int pumps = 0;
    std::function<void(int)> onPump;
};

// The end is the start rounded to a whole second, halves to even, plus the seconds asked for.
// 36001.5 rounds to 36002, so three seconds end at 36005, while 36000.5 rounds to 36000 and ends
// at 36003. An end that has already passed returns without resting.
TEST_F(DelayTest, EndFollowsTheRoundedStart) {
    struct Row {
        const char* name;
        double start;
        int16_t seconds;
        double end;
    };
    const double ten = 10 * 3600;
    const Row rows[] = {
        {"rounded_up", ten + 0.6, 3, ten + 4.0},
        {"rounded_down", ten + 0.4, 3, ten + 3.0},
        {"half_to_even_down", ten + 0.5, 3, ten + 3.0},
        {"half_to_even_up", ten + 1.5, 3, ten + 5.0},
        {"whole_second", ten, 1, ten + 1.0},
        {"zero_rounded_up_waits_to_it", ten + 0.6, 0, ten + 1.0},
        {"zero_rounded_down_returns", ten + 0.4, 0, ten + 0.4},
        {"negative_returns", ten + 0.2, -5, ten + 0.2},
    };
    for (const Row& r : rows) {
        pumps = 0;
        EXPECT_NEAR(EndOf(r.start, r.seconds), r.end, 1e-6) << r.name;
        // Even a wait that is over at once lets events run one time.
        EXPECT_GE(pumps, 1) << r.name;
    }
    // Rests stay at a hundredth of a second or less, which keeps events responsive; the tiny
    // addition absorbs floating-point error.
    EXPECT_LE(clock.LongestSleep(), 0.01 + 1e-12);
    EXPECT_GT(clock.LongestSleep(), 0);
}

TEST_F(DelayTest, EventsRunDuringTheWait) {
    // Each round of events takes a tenth of a second of its own.
    onPump = [this](int) { clock.Advance(0.1); };
    const double end = EndOf(10 * 3600, 2);
    EXPECT_GE(end, 10 * 3600 + 2.0 - 1e-9);
    // The end is only checked between rounds, so a wait may overrun by about one round of events.
    EXPECT_LE(end, 10 * 3600 + 2.1 + 1e-9);
    EXPECT_GE(pumps, 10);
}

// From 86399, three seconds lead to 86402, which is 2 on the next day. A start of 86399.7 rounds
// to 86400, midnight itself, and ends at 3.
TEST_F(DelayTest, WaitAcrossMidnightEndsAfterItsTime) {
    const double before = clock.MonotonicSeconds();
    EXPECT_NEAR(EndOf(86399.0, 3), 2.0, 1e-6);
    // The time of day alone could hide a wait a whole day too long; the monotonic clock rules that
    // out.
    EXPECT_NEAR(clock.MonotonicSeconds() - before, 3.0, 1e-6);
    EXPECT_EQ(clock.Today(), (core::Date{2000, 1, 24}));
    // A start that rounds to midnight itself.
    EXPECT_NEAR(EndOf(86399.7, 3), 3.0, 1e-6);
}

TEST_F(DelayTest, CancelFromAHandler) {
    onPump = [this](int n) {
        clock.Advance(0.1);
        if (n == 5) {
            k.DelayCancel();
        }
    };
    const double before = clock.MonotonicSeconds();
    k.Delay(10);
    // The flag is checked right after the events, so no sixth round runs.
    EXPECT_EQ(pumps, 5);
    EXPECT_LT(clock.MonotonicSeconds() - before, 1.0);

    // A cancel with no wait running has no lasting effect: the next Delay clears it.
    k.DelayCancel();
    // With the count reset, the old handler would cancel this wait as well in its fifth round.
    onPump = nullptr;
    pumps = 0;
    EXPECT_NEAR(EndOf(10 * 3600, 1), 10 * 3600 + 1.0, 1e-6);
    EXPECT_GT(pumps, 1);
}

// Round 2 of the outer wait starts the inner one, whose rounds are 3 and 4. The cancel in round 4
// ends the inner wait, which leaves the flag set, so the outer wait ends on it too.
TEST_F(DelayTest, NestedWaitsShareTheFlag) {
    std::vector<std::string> order;
    onPump = [&](int n) {
        clock.Advance(0.1);
        if (n == 2) {
            order.push_back("inner starts");
            k.Delay(5);
            order.push_back("inner ended");
        } else if (n == 4) {
            k.DelayCancel();
        }
    };
    const double before = clock.MonotonicSeconds();
    k.Delay(10);
    order.push_back("outer ended");
    EXPECT_EQ(order, (std::vector<std::string>{"inner starts", "inner ended", "outer ended"}));
    // The outer wait stopped at its check right after the handler that ran the inner one.
    EXPECT_EQ(pumps, 4);
    EXPECT_LT(clock.MonotonicSeconds() - before, 1.0);
}

// Starting a wait clears the flag, so the inner Delay wipes out the cancel made just before it.
// The inner second passes within the outer three, which run to their full length.
TEST_F(DelayTest, InnerWaitClearsACancelForTheOuter) {
    onPump = [&](int n) {
        if (n == 2) {
            k.DelayCancel();
            k.Delay(1);
        }
    };
    const double before = clock.MonotonicSeconds();
    k.Delay(3);
    EXPECT_NEAR(clock.MonotonicSeconds() - before, 3.0, 1e-6);
}

TEST(DelayEventLoop, QueuedHandlerCancels) {
    int argc = 1;
    // QCoreApplication keeps references to argc and argv, so both must outlive it, and the name is
    // a writable array.
    char name[] = "toollib_timing_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    FakeClock clock;
    toollib::KesparCmd k;
    // Should the cancel never arrive, the fake clock still ends the wait (its rests move it).
    const testing_support::ScriptedPump pump([] { QCoreApplication::processEvents(); });

    bool handlerRan = false;
    bool handlerFinished = false;
    int hops = 0;
    // A chain of queued events, the last of which cancels the wait.
    std::function<void()> hop = [&] {
        if (++hops < 3) {
            // Queued, so the next hop runs from the event loop and not inside this call. Hops 1
            // and 2 queue a successor, and hop 3 cancels.
            QMetaObject::invokeMethod(&app, hop, Qt::QueuedConnection);
            return;
        }
        handlerRan = true;
        k.DelayCancel();
        // Shows that DelayCancel returns to its caller; the wait ends only after the handler is
        // done.
        handlerFinished = true;
    };
    QMetaObject::invokeMethod(&app, hop, Qt::QueuedConnection);

    const double before = clock.MonotonicSeconds();
    k.Delay(5);
    EXPECT_TRUE(handlerRan);
    EXPECT_TRUE(handlerFinished);
    EXPECT_EQ(hops, 3);
    // Less than the full five seconds means that the cancel, and not the clock, ended the wait.
    EXPECT_LT(clock.MonotonicSeconds() - before, 5.0);
}

} // namespace
