/*
 * Checks CheckDate, which strips separators from a date text, reads the rest as a number and
 * compares the day with today. It returns 1 for today, 0 for a later day and 2 for an earlier one;
 * -1 means no such day, -2 a wrong number of characters and -3 zero. Text that is no number, or
 * one beyond 32 bits, raises an error instead. A fake clock fixes today, so the results do not
 * depend on the day of the run.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "tests/support/fake_clock.h"
#include "toollib/kespar_cmd.h"

namespace {

using core::Text;

struct Row {
    const char* name;
    Text in;
    int16_t result;
};

class CheckDateTest : public ::testing::Test {
protected:
    // The clock is not handed to k, yet it decides what k takes as today.
    testing_support::FakeClock clock{core::Date{2000, 1, 23}};
    toollib::KesparCmd k;
};

TEST_F(CheckDateTest, ResultsAgainstToday) {
    // Separators go first, so 2000/1/23 becomes the seven digits 2000123; its leading 2 is not 1,
    // which puts year 00 in the 1900s. 2000/1/5 becomes 200015, read as year 2020, month 00. Zero
    // is tested before length, hence -3 for twelve zeros. February 29 is accepted in 1900 and
    // 2100.
    const Row rows[] = {
        {"today_slashes", u"2000/01/23", 1},
        {"today_hyphens", u"2000-01-23", 1},
        {"today_middle_dots", u"2000･01･23", 1},
        {"today_digits", u"20000123", 1},
        {"today_six", u"000123", 1},
        {"today_seven", u"1000123", 1},
        {"tomorrow", u"2000/01/24", 0},
        {"new_years_eve_before", u"1999/12/31", 2},
        {"six_digit_1999", u"991231", 2},
        {"pivot_50_is_2050", u"500101", 0},
        {"pivot_51_is_1951", u"510101", 2},
        {"seven_other_flag_1900s", u"0991231", 2},
        {"leap_2000", u"2000/02/29", 0},
        {"not_leap_2001", u"2001/02/29", -1},
        {"century_1900_counted_leap", u"1900/02/29", 2},
        {"century_2100_counted_leap", u"2100/02/29", 0},
        {"february_30", u"2004/02/30", -1},
        {"april_31", u"2000/04/31", -1},
        {"december_31", u"2000/12/31", 0},
        {"month_13", u"2000/13/01", -1},
        {"month_00", u"2000/00/10", -1},
        {"day_00", u"2000/01/00", -1},
        {"day_32", u"2000/01/32", -1},
        {"seven_left_read_as_1900_01_23", u"2000/1/23", 2},
        {"six_left_2020_month_00", u"2000/1/5", -1},
        {"zero", u"0", -3},
        {"zero_six", u"000000", -3},
        {"zero_with_separators", u"0000-00-00", -3},
        {"zero_before_length", u"000000000000", -3},
        {"five_digits", u"12345", -2},
        {"nine_digits", u"123456789", -2},
        {"leading_blank_nine", u" 20000124", -2},
    };
    for (const Row& r : rows) {
        // -99 is none of the results, so a call that raises also fails the comparison.
        int16_t got = -99;
        try {
            got = k.CheckDate(r.in);
        } catch (const core::RuntimeError& e) {
            ADD_FAILURE() << r.name << " raised " << e.Number();
        }
        EXPECT_EQ(got, r.result) << r.name;
    }
}

TEST_F(CheckDateTest, TodayFollowsTheClock) {
    // k already exists when the date changes, so today must be read at each call and not kept.
    clock.SetToday(core::Date{2000, 2, 29});
    EXPECT_EQ(k.CheckDate(u"2000/02/29"), 1);
    EXPECT_EQ(k.CheckDate(u"2000/01/23"), 2);
    clock.SetToday(core::Date{1999, 12, 31});
    EXPECT_EQ(k.CheckDate(u"991231"), 1);
    EXPECT_EQ(k.CheckDate(u"000101"), 0);
}

TEST_F(CheckDateTest, Errors) {
    struct Bad {
        const char* name;
        Text in;
        int number;
    };
    // Only the half-width middle dot is a separator; the full-width one stays in the text and
    // spoils the number.
    const Bad rows[] = {
        {"empty", u"", core::kTypeMismatch},
        {"only_separators", u"//--", core::kTypeMismatch},
        {"letters", u"abcdefgh", core::kTypeMismatch},
        {"digits_and_letters", u"2000ab23", core::kTypeMismatch},
        {"full_width_digits", u"２０００/０１/２３", core::kTypeMismatch},
        {"full_width_middle_dot_is_no_separator", u"2000・01・23", core::kTypeMismatch},
        {"ten_nines", u"9999999999", core::kOverflow},
        {"beyond_32_bits", u"2147483648", core::kOverflow},
    };
    for (const Bad& r : rows) {
        int number = 0;
        try {
            k.CheckDate(r.in);
        } catch (const core::RuntimeError& e) {
            number = e.Number();
        }
        EXPECT_EQ(number, r.number) << r.name;
    }
    // The largest 32-bit number reads, and is then too long.
    EXPECT_EQ(k.CheckDate(u"2147483647"), -2);
}

} // namespace
