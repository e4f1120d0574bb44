/*
 * Checks day arithmetic across month and year ends, leap years, weekday numbers and date text.
 */
#include <gtest/gtest.h>

#include "core/civil_date.h"

namespace {

using core::Text;

TEST(CivilDate, ArithmeticAndWeekdays) {
    EXPECT_EQ(core::AddDays({2026, 12, 30}, 3), (core::Date{2027, 1, 2}));
    EXPECT_EQ(core::AddDays({2000, 2, 28}, 1), (core::Date{2000, 2, 29}));
    // 1900 divides by 100 but not by 400, so February ends at 28.
    EXPECT_EQ(core::AddDays({1900, 2, 28}, 1), (core::Date{1900, 3, 1}));
    EXPECT_EQ(core::AddDays({2000, 3, 1}, -1), (core::Date{2000, 2, 29}));
    EXPECT_EQ(core::Weekday({2000, 1, 23}), 1); // Sunday
    // Numbering starts at Sunday, making Friday 6 and Saturday 7.
    EXPECT_EQ(core::Weekday({1999, 12, 31}), 6);
    EXPECT_EQ(core::Weekday({2000, 1, 22}), 7);
    EXPECT_TRUE(core::IsLeapYear(2000));
    EXPECT_FALSE(core::IsLeapYear(1900));
    EXPECT_TRUE(core::IsLeapYear(2028));
    EXPECT_EQ(core::DateText({2000, 1, 5}), u"2000/01/05");
}

} // namespace
