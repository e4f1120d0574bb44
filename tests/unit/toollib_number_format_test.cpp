/*
 * Pins down the number helpers of KesparCmd with tables of input and exact output, so a change in
 * a single blank shows. ChangeNum lays digits out in a fixed width with grouping and a sign mark;
 * Lconv turns leading zeros and blanks into one another. The tables hold what must succeed, and
 * the Errors tests hold the inputs that raise. The tests share no state, since each one makes its
 * own KesparCmd.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "tests/support/error_of.h"
#include "toollib/kespar_cmd.h"

namespace {

using core::Text;

using testing_support::ErrorOf;

// One call of ChangeNum and its exact result. The name is printed when a check fails; mode picks
// the sign mark and the treatment of zero, and length is the width of the result.
struct ChangeNumRow {
    const char* name;
    int32_t mode;
    int16_t length;
    Text in;
    Text out;
};

TEST(ChangeNum, ModesGroupingWidthAndZero) {
    // The result is filled with blanks on the left or cut on the left, so the low digits survive:
    // 1234567 in width 3 gives 567. Mode 2 puts a backslash before positive numbers, mode 3 puts
    // the sign behind, and mode 4 blanks out a zero. Zero carries no mark in modes 2 and 3. A
    // blank between digits counts as 0, so "1 234" becomes 10,234.
    const ChangeNumRow rows[] = {
        {"plain_grouped", 0, 10, u"1234567", u" 1,234,567"},
        {"cut_from_left", 0, 3, u"1234567", u"567"},
        {"six_digits", 0, 8, u"123456", u" 123,456"},
        {"three_digits", 0, 4, u"123", u" 123"},
        {"negative_six", 0, 9, u"-123456", u" -123,456"},
        {"negative_three", 1, 5, u"-123", u" -123"},
        {"yen_positive", 2, 8, u"12345", u" \\12,345"},
        {"yen_negative", 2, 8, u"-12345", u" -12,345"},
        {"sign_behind_negative", 3, 8, u"-12345", u" 12,345-"},
        {"sign_behind_positive", 3, 6, u"500", u"  500+"},
        {"mode4_positive", 4, 6, u"1234", u" 1,234"},
        {"mode4_zero_blanks", 4, 5, u"0", u"     "},
        {"zero_lone_digit", 0, 5, u"0", u"    0"},
        {"empty_as_zero", 0, 5, u"", u"    0"},
        {"letters_as_zero", 0, 5, u"abc", u"    0"},
        {"lone_minus_as_zero", 3, 3, u"-", u"  0"},
        {"zero_no_mark_mode2", 2, 3, u"000", u"  0"},
        {"zero_no_mark_mode3", 3, 3, u"-0", u"  0"},
        {"mode4_letters_blanks", 4, 2, u"x1", u"  "},
        {"commas_and_blanks", 0, 10, u"  0012,345  ", u"    12,345"},
        {"inner_blank_is_zero", 0, 8, u"1 234", u"  10,234"},
        {"zeros_after_minus", 0, 4, u"-0012", u" -12"},
        {"length_zero_nonzero", 0, 0, u"12", u""},
        {"mode4_length_zero_zero", 4, 0, u"0", u""},
        {"fraction_not_zero", 0, 5, u"0.5", u"   .5"},
        {"full_width_space_kept", 0, 4, u"1\u3000", u"  1\u3000"},
        {"full_width_space_leading_reads_zero", 0, 4, u"\u30001", u"   0"},
        {"nul_dropped_by_replace", 0, 4,
         Text(u"1\0"
              u"2",
              3),
         u"  12"},
    };
    toollib::KesparCmd k;
    for (const ChangeNumRow& r : rows) {
        EXPECT_EQ(k.ChangeNum(r.mode, r.length, r.in), r.out) << r.name;
        // Checks the width apart from the text, so a row whose expected literal was typed one
        // blank short or long fails here, even if ChangeNum returned that same text.
        EXPECT_EQ(k.ChangeNum(r.mode, r.length, r.in).size(), static_cast<size_t>(r.length))
            << r.name;
    }
}

TEST(ChangeNum, Errors) {
    toollib::KesparCmd k;
    EXPECT_EQ(ErrorOf([&] { k.ChangeNum(0, -1, u"12"); }), core::kInvalidCall);
    EXPECT_EQ(ErrorOf([&] { k.ChangeNum(4, -1, u"0"); }), core::kInvalidCall);
    // Length 0 raises only when a lone 0 would have to be shown: "12" in width 0 is cut to nothing
    // in the table above, and mode 4 blanks its zero and returns empty text as well.
    EXPECT_EQ(ErrorOf([&] { k.ChangeNum(0, 0, u"0"); }), core::kInvalidCall);
    EXPECT_EQ(ErrorOf([&] { k.ChangeNum(2, 0, u""); }), core::kInvalidCall);
    EXPECT_EQ(ErrorOf([&] { k.ChangeNum(0, 5, Text(32768, u'1')); }), core::kOverflow);
    // The largest length a signed 16-bit number holds still passes; one character more, in the
    // line before, overflows.
    EXPECT_EQ(ErrorOf([&] { k.ChangeNum(0, 5, Text(32767, u'1')); }), 0);
}

struct LconvRow {
    const char* name;
    int32_t mode;
    Text in;
    Text out;
};

TEST(Lconv, Modes) {
    // Modes 0, 3 and 5 work on leading zeros: blank them, drop them, or blank them but keep a last
    // 0. Modes 1, 2 and 4 turn leading blanks into zeros, and for a text without a number 2 gives
    // all blanks and 4 a single 0 at the end. Mode 3 drops blanks, then zeros, then blanks again,
    // so "  00  7 " leaves "7 " but "0 0" keeps its second 0.
    const LconvRow rows[] = {
        {"suppress_007", 0, u"007", u"  7"},
        {"justify_007", 3, u"007", u"7"},
        {"suppress_or_zero_007", 5, u"007", u"  7"},
        {"suppress_000", 0, u"000", u"   "},
        {"justify_000", 3, u"000", u""},
        {"suppress_or_zero_000", 5, u"000", u"  0"},
        {"fill_blanks_7", 1, u"  7", u"007"},
        {"fill_or_blanks_three_blanks", 2, u"   ", u"   "},
        {"fill_or_zero_three_blanks", 4, u"   ", u"  0"},
        {"fill_three_blanks", 1, u"   ", u"000"},
        {"fill_or_blanks_blanks_then_zeros", 2, u"  00", u"    "},
        {"fill_or_blanks_keeps_number", 2, u" 10", u"010"},
        {"fill_or_zero_blanks_then_zeros", 4, u" 00", u"  0"},
        {"suppress_or_zero_blank_first", 5, u" 00", u" 00"},
        {"justify_blanks_then_zeros", 3, u"  0012", u"12"},
        {"justify_blanks_then_zeros_only", 3, u"  00", u""},
        {"justify_blanks_after_zeros_go_too", 3, u"  00  7 ", u"7 "},
        {"justify_zero_after_blank_stays", 3, u"0 0", u"0"},
        {"suppress_stops_at_first_other", 0, u"0102", u" 102"},
        {"other_mode_unchanged", 9, u" 007", u" 007"},
        {"negative_mode_unchanged", -1, u"00", u"00"},
        {"empty_suppress", 0, u"", u""},
        {"empty_fill_or_blanks", 2, u"", u""},
        {"empty_justify", 3, u"", u""},
        {"full_width_space_not_blank", 3, u"\u30000", u"\u30000"},
        {"full_width_zero_not_zero", 0, u"０0", u"０0"},
    };
    toollib::KesparCmd k;
    for (const LconvRow& r : rows) {
        EXPECT_EQ(k.Lconv(r.mode, r.in), r.out) << r.name;
    }
}

TEST(Lconv, Errors) {
    toollib::KesparCmd k;
    // Modes 4 and 5 raise on empty text, while 0, 2 and 3 hand it back empty in the table above.
    EXPECT_EQ(ErrorOf([&] { k.Lconv(4, u""); }), core::kInvalidCall);
    EXPECT_EQ(ErrorOf([&] { k.Lconv(5, u""); }), core::kInvalidCall);
    EXPECT_EQ(ErrorOf([&] { k.Lconv(0, Text(32768, u'0')); }), core::kOverflow);
}

TEST(MinMax, SmallerAndLarger) {
    toollib::KesparCmd k;
    EXPECT_EQ(k.IsMin(3, -2), -2);
    EXPECT_EQ(k.IsMax(3, -2), 3);
    EXPECT_EQ(k.IsMin(-2, 3), -2);
    EXPECT_EQ(k.IsMax(-2, 3), 3);
    EXPECT_EQ(k.IsMin(5, 5), 5);
    EXPECT_EQ(k.IsMax(5, 5), 5);
    // The two ends of the 16-bit range: their difference, 65535, does not fit in 16 bits, so a
    // comparison by 16-bit subtraction would get the sign wrong.
    EXPECT_EQ(k.IsMin(-32768, 32767), -32768);
    EXPECT_EQ(k.IsMax(-32768, 32767), 32767);
}

TEST(GetBit, LowSixteenBits) {
    struct Row {
        int32_t bit;
        Text out;
    };
    // The highest of the sixteen bits comes first and everything above them is ignored: 65536 has
    // only bit 16 set and gives all zeros, and 0x12345678 shows just 0x5678.
    const Row rows[] = {
        {5, u"0000000000000101"},      {-1, u"1111111111111111"},
        {65536, u"0000000000000000"},  {65535, u"1111111111111111"},
        {0x8000, u"1000000000000000"}, {0x12345678, u"0101011001111000"},
        {-32768, u"1000000000000000"},
    };
    toollib::KesparCmd k;
    for (const Row& r : rows) {
        EXPECT_EQ(k.GetBit(r.bit), r.out) << r.bit;
    }
}

} // namespace
