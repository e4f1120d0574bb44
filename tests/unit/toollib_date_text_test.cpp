/*
 * Checks three routines that work on date and plain text. ChangeDate strips separators, brings the
 * date to eight characters according to its length, and writes it in one of four forms with an
 * optional separator. GetWeek returns the Japanese weekday character, or empty text for anything
 * that is not a strictly written date. EraseString removes every character of a set; ChangeDate
 * uses it for its separators and so inherits its 16-bit position limit. Its results are compared
 * with a plain reference loop, LiteralErase, on random and on very long texts.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/errors.h"
#include "tests/support/error_of.h"
#include "toollib/kespar_cmd.h"

namespace {

using core::Text;

using testing_support::ErrorOf;

TEST(ChangeDate, FourFormsWithAndWithoutSeparator) {
    toollib::KesparCmd k;
    struct Row {
        const char* name;
        int32_t mode;
        Text date, mask, want;
    };
    // Form 7 puts a century flag before the two-digit year: 1 for the 2000s, 0 for the 1900s.
    // Modes other than 6, 7 and 8 (here 0, 99 and -1) give the era year, which is the year minus
    // 1988: 2000 gives 12, 1985 gives -3. A one-digit era year gets a leading space only when a
    // separator is used.
    const Row rows[] = {
        {"form6", 6, u"2000/01/23", u"", u"000123"},
        {"form6_slash", 6, u"2000/01/23", u"/", u"00/01/23"},
        {"form7", 7, u"2000/01/23", u"", u"1000123"},
        {"form7_slash", 7, u"2000/01/23", u"/", u"100/01/23"},
        {"form8", 8, u"2000/01/23", u"", u"20000123"},
        {"form8_slash", 8, u"2000/01/23", u"/", u"2000/01/23"},
        {"form8_hyphen", 8, u"2000/01/23", u"-", u"2000-01-23"},
        {"era", 0, u"2000/01/23", u"", u"120123"},
        {"era_slash", 0, u"2000/01/23", u"/", u"12/01/23"},
        {"form6_1999", 6, u"1999-12-31", u"", u"991231"},
        {"form7_1999", 7, u"1999-12-31", u"", u"0991231"},
        {"form7_full_stop", 7, u"1999-12-31", u".", u"099.12.31"},
        {"form8_1999", 8, u"1999-12-31", u"", u"19991231"},
        {"era_1999", 99, u"1999-12-31", u"", u"111231"},
        {"era_full_stop", -1, u"1999-12-31", u".", u"11.12.31"},
        {"era_one_digit", 0, u"1995/07/01", u"", u"70701"},
        {"era_one_digit_leading_space", 0, u"1995/07/01", u"/", u" 7/07/01"},
        {"era_zero", 0, u"1988/05/05", u"", u"00505"},
        {"era_negative", 0, u"1985/05/05", u"", u"-30505"},
        {"era_three_digits_kept_whole", 0, u"2100/01/01", u"/", u"112/01/01"},
        {"long_mask_twice", 8, u"20000123", u"--", u"2000--01--23"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(k.ChangeDate(r.mode, r.date, r.mask), r.want) << r.name;
    }
}

TEST(ChangeDate, NormalisesByLength) {
    toollib::KesparCmd k;
    struct Row {
        const char* name;
        Text date, want;
    };
    // Six characters take their century from the year: up to 50 means 20xx, from 51 on 19xx. Seven
    // start with the flag, where anything but 1 means 19xx. Shorter text is filled with zeros on
    // the left and longer text keeps its last eight characters, so 2000.01.23, whose full stops
    // are not removed, ends as 00.01.23.
    const Row rows[] = {
        {"six_1900s", u"991231", u"19991231"},
        {"six_pivot_50_is_2000s", u"500101", u"20500101"},
        {"six_51_is_1900s", u"510101", u"19510101"},
        {"seven_flag_1", u"1000123", u"20000123"},
        {"seven_flag_0", u"0991231", u"19991231"},
        {"seven_flag_other", u"2000123", u"19000123"},
        {"halfwidth_dot_separator", u"2000･01･23", u"20000123"},
        {"mixed_separators_and_spaces", u" 2000-01/23 ", u"20000123"},
        {"seven_left_after_cleanup", u"2000/1/23", u"19000123"},
        {"six_left_after_cleanup", u"2000/1/5", u"20200015"},
        {"short_zero_padded", u"123", u"00000123"},
        {"empty", u"", u"00000000"},
        {"full_stop_not_a_separator", u"2000.01.23", u"00.01.23"},
        {"fullwidth_slash_not_a_separator", u"2000／1／5", u"2000／1／5"},
        {"tab_is_not_trimmed", u"\t20000123", u"20000123"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(k.ChangeDate(8, r.date), r.want) << r.name;
    }
}

TEST(ChangeDate, UnreadableYearsAreTypeMismatch) {
    toollib::KesparCmd k;
    // Only a year that takes part in arithmetic has to be a number: the two-digit year when the
    // century is chosen, and the four-digit year for the era form.
    EXPECT_EQ(ErrorOf([&] { k.ChangeDate(8, u"ab1231"); }), 13);
    EXPECT_EQ(ErrorOf([&] { k.ChangeDate(6, u"1e1231"); }), 13);
    EXPECT_EQ(ErrorOf([&] { k.ChangeDate(0, u"abcd0123"); }), 13);
    EXPECT_EQ(ErrorOf([&] { k.ChangeDate(0, u""); }), 0); // 0000 reads as a number
    // Digits are not checked otherwise: form 8 of a text with letters gives a result.
    EXPECT_EQ(k.ChangeDate(8, u"abcd0123"), u"abcd0123");
    // A sign and a decimal point count as a number in the two-digit year.
    EXPECT_EQ(k.ChangeDate(8, u"+11231"), u"20+11231");
    // 999 minus 1988 is -989, followed by the untouched 0123.
    EXPECT_EQ(k.ChangeDate(0, u"+9990123"), u"-9890123"); // the year +999
}

TEST(ChangeDate, SeparatorBeyond32767Overflows) {
    toollib::KesparCmd k;
    // The separators go through EraseString, whose positions are 16-bit.
    const Text digits(40000, u'1');
    // Length alone does no harm: without a separator no position is ever computed.
    EXPECT_EQ(k.ChangeDate(8, digits), u"11111111");
    EXPECT_EQ(ErrorOf([&] { k.ChangeDate(8, digits + u"/2"); }), 6);
    // The text is longer than 32,767 characters, but both slashes stand within the first eight, so
    // nothing overflows.
    EXPECT_EQ(k.ChangeDate(8, u"2000/01/2" + Text(32760, u'3')), u"33333333");
}

TEST(GetWeek, WeekdayNames) {
    toollib::KesparCmd k;
    struct Row {
        Text date, want;
    };
    // With slashes a one-digit month or day is accepted, with hyphens it is not, and the two may
    // not be mixed. The whole text must match, so a leading space or a trailing letter gives empty
    // text. February 29, 1900 is rejected here, although CheckDate accepts it.
    const Row rows[] = {
        {u"2000/01/23", u"日"},
        {u"1999/12/31", u"金"},
        {u"2000/02/29", u"火"},
        {u"2000-01-24", u"月"},
        {u"2000/1/25", u"火"},
        {u"2026/12/31", u"木"},
        {u"2000/01/22", u"土"},
        {u"2000/1/05", u"水"},
        // Not dates.
        {u"abc", u""},
        {u"", u""},
        {u"2001/02/29", u""},
        {u"1900/02/29", u""},
        {u"2000/13/01", u""},
        {u"2000/00/10", u""},
        {u"2000/01/32", u""},
        {u"2000/01-23", u""},
        {u"20000123", u""},
        {u"2000/01/23x", u""},
        {u" 2000/01/23", u""},
        {u"2000/001/23", u""},
        {u"２０００/01/23", u""},
        {u"0099/01/01", u""},
        // With hyphens the month and day take two digits each.
        {u"2000-1-5", u""},
        {u"2000-01-5", u""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(k.GetWeek(r.date), r.want) << core::ToUtf8(r.date);
    }
}

// The removal as the routine is described: each character of the set in turn, its first
// occurrence removed and the text searched again.
Text LiteralErase(Text t, const Text& set) {
    for (char16_t c : set) {
        // The search restarts at the front after each removal, so positions refer to the already
        // shortened text.
        for (size_t p = t.find(c); p != Text::npos; p = t.find(c)) {
            // p counts from zero while the limit applies to positions counted from one, hence the
            // added 1.
            if (p + 1 > 32767) {
                throw core::RuntimeError(core::kOverflow);
            }
            t.erase(p, 1);
        }
    }
    return t;
}

TEST(EraseString, RemovesEveryCharacterOfTheSet) {
    toollib::KesparCmd k;
    struct Row {
        const char* name;
        Text target, set, want;
    };
    // The set is a list of single characters, not a substring to look for. Case and width must
    // match exactly, and a character listed twice changes nothing.
    const Row rows[] = {
        {"date_separators", u"A-B/C･D", u"-/･", u"ABCD"},
        {"exact_case", u"aAa", u"a", u"A"},
        {"fullwidth_differs", u"Ａ", u"A", u"Ａ"},
        {"empty_set", u"a-b", u"", u"a-b"},
        {"empty_target", u"", u"abc", u""},
        {"set_not_substring", u"a-b/c/-d", u"-/", u"abcd"},
        {"nul", Text(u"a\0b\0", 4), Text(u"\0", 1), u"ab"},
        {"everything", u"ソ表ソ", u"表ソ", u""},
        {"repeated_in_set", u"aabb", u"aba", u""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(k.EraseString(r.target, r.set), r.want) << r.name;
    }
}

TEST(EraseString, SameAsTheLiteralLoopOnRandomTexts) {
    toollib::KesparCmd k;
    // The fixed seed repeats the same 500 texts on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    const Text alphabet = u"ab-/･未ｱ";
    for (int round = 0; round < 500; ++round) {
        Text t, set;
        // At most 29 characters, so the reference loop cannot overflow here; long texts have their
        // own test.
        const size_t len = rng() % 30;
        for (size_t i = 0; i < len; ++i) {
            t.push_back(alphabet[rng() % alphabet.size()]);
        }
        for (size_t i = rng() % 4; i > 0; --i) {
            set.push_back(alphabet[rng() % alphabet.size()]);
        }
        ASSERT_EQ(k.EraseString(t, set), LiteralErase(t, set)) << core::ToUtf8(t);
    }
}

TEST(EraseString, OverflowPastPosition32767) {
    toollib::KesparCmd k;
    // The position within the set is limited in the same way: a set of 32,767 characters passes,
    // one more overflows.
    EXPECT_EQ(ErrorOf([&] { k.EraseString(u"a", Text(32768, u'x')); }), 6);
    EXPECT_EQ(k.EraseString(u"axa", Text(32767, u'x')), u"aa");
    // A long text without the characters passes; one removed beyond 32,767 overflows.
    const Text longText(40000, u'a');
    EXPECT_EQ(k.EraseString(longText, u"-"), longText);
    EXPECT_EQ(ErrorOf([&] { k.EraseString(longText + u"-", u"-"); }), 6);
    // Removed from the front, a later occurrence moves back into range before its turn.
    struct Row {
        const char* name;
        Text target, set;
    };
    // The order of the set decides. In the first row y stands at 38,001, but removing 8,000 x
    // first brings it to 30,001, within range; with the set reversed, y is looked up at 38,001 and
    // overflows. In just_in_range each x is found at 32,767, because the next one moves up into
    // the place of the one removed.
    const Row rows[] = {
        {"front_run_removed_first", Text(8000, u'x') + Text(30000, u'a') + u"y", u"xy"},
        {"front_run_removed_last", Text(8000, u'x') + Text(30000, u'a') + u"y", u"yx"},
        {"just_in_range", Text(32766, u'a') + Text(5000, u'x'), u"x"},
        {"just_beyond", Text(32767, u'a') + Text(3, u'x'), u"x"},
        {"later_rank_waits", Text(20000, u'y') + Text(20000, u'a') + u"x", u"xy"},
        {"earlier_rank_clears", Text(20000, u'y') + Text(20000, u'a') + u"x", u"yx"},
    };
    for (const Row& r : rows) {
        int want = 0;
        Text wantText;
        try {
            wantText = LiteralErase(r.target, r.set);
        } catch (const core::RuntimeError& e) {
            want = e.Number();
        }
        EXPECT_EQ(ErrorOf([&] { k.EraseString(r.target, r.set); }), want) << r.name;
        // Only a run without an error has a text to compare; otherwise wantText is still empty.
        if (want == 0) {
            EXPECT_EQ(k.EraseString(r.target, r.set), wantText) << r.name;
        }
    }
}

} // namespace
