/*
 * Checks ItoS, LtoS and CtoS, which write 16-bit, 32-bit and currency values at a minimum width. A
 * fill argument of 0, the default, pads with zeros; any other value pads with blanks. Numbers
 * wider than the width are never cut, width 0 gives the plain number, and a negative width raises
 * error 5.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "tests/support/error_of.h"
#include "toollib/kespar_cmd.h"

namespace {

using core::Currency;
using core::Text;

using testing_support::ErrorOf;

TEST(FixedNumbers, IntegersZeroAndBlankFill) {
    toollib::KesparCmd k;
    struct Row {
        const char* name;
        Text got, want;
    };
    // With zero fill the width counts digits only and the minus comes on top: -7 at width 2 gives
    // -07. With blank fill the minus counts too: -5 at width 3 gives one blank and -5. The calls
    // run while the table is being built, so an error in one of them ends the test before any
    // comparison.
    const Row rows[] = {
        {"day_key_month", k.ItoS(1, 2), u"01"},
        {"day_key_day", k.ItoS(12, 2, 0), u"12"},
        {"blank_fill", k.ItoS(7, 2, 1), u" 7"},
        {"any_nonzero_mask_blanks", k.ItoS(7, 2, -1), u" 7"},
        {"wider_than_width", k.ItoS(100, 2), u"100"},
        {"minus_in_front", k.ItoS(-7, 2), u"-07"},
        {"minus_three", k.ItoS(-5, 3), u"-005"},
        {"zero", k.ItoS(0, 2), u"00"},
        {"blank_negative", k.ItoS(-5, 3, 1), u" -5"},
        {"blank_wider", k.ItoS(12345, 3, 1), u"12345"},
        {"width_zero_plain", k.ItoS(-5, 0), u"-5"},
        {"width_zero_blank", k.ItoS(5, 0, 1), u"5"},
        {"int16_min", k.ItoS(-32768, 6), u"-032768"},
        {"long", k.LtoS(70000, 8), u"00070000"},
        {"long_width_zero", k.LtoS(-1, 0), u"-1"},
        {"long_min", k.LtoS(INT32_MIN, 0), u"-2147483648"},
        {"long_blank", k.LtoS(123456, 8, 2), u"  123456"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.got, r.want) << r.name << ": " << core::ToUtf8(r.got);
    }
}

TEST(FixedNumbers, Currency) {
    toollib::KesparCmd k;
    // Scaled values count ten-thousandths, so 25000 is 2.5.
    auto c = [](int64_t scaled) { return Currency::FromScaled(scaled); };
    struct Row {
        const char* name;
        Text got, want;
    };
    // Zero fill at a width above 0 rounds to a whole number, halves away from zero: 2.5 gives 03,
    // -2.5 gives -03. A value rounded to zero loses its minus. Blank fill and width 0 keep the
    // fraction. The extreme values matter because negating INT64_MIN, or adding a half to
    // INT64_MAX before dividing, does not fit in 64 bits.
    const Row rows[] = {
        {"half_rounds_up", k.CtoS(c(25000), 2), u"03"},
        {"minus_half_rounds_away", k.CtoS(c(-25000), 2), u"-03"},
        {"below_half", k.CtoS(c(24999), 2), u"02"},
        {"width_zero_keeps_fraction", k.CtoS(c(123456), 0), u"12.3456"},
        {"width_zero_zero_fill_too", k.CtoS(c(125000), 0, 0), u"12.5"},
        {"blank_whole", k.CtoS(c(30000), 4, 1), u"   3"},
        {"blank_fraction", k.CtoS(c(125000), 6, 1), u"  12.5"},
        {"blank_below_one", k.CtoS(c(-4000), 5, 1), u" -0.4"},
        {"minus_rounding_to_zero_has_no_sign", k.CtoS(c(-4000), 2), u"00"},
        {"minus_half_below_one", k.CtoS(c(-5000), 2), u"-01"},
        {"largest", k.CtoS(c(INT64_MAX), 0), u"922337203685477.5807"},
        {"smallest", k.CtoS(c(INT64_MIN), 0), u"-922337203685477.5808"},
        {"largest_rounded", k.CtoS(c(INT64_MAX), 1), u"922337203685478"},
        {"smallest_rounded", k.CtoS(c(INT64_MIN), 1), u"-922337203685478"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.got, r.want) << r.name << ": " << core::ToUtf8(r.got);
    }
}

TEST(FixedNumbers, NegativeWidthIsInvalid) {
    toollib::KesparCmd k;
    // The width is rejected under either kind of fill, as the calls with a third argument show.
    EXPECT_EQ(ErrorOf([&] { k.ItoS(1, -1); }), 5);
    EXPECT_EQ(ErrorOf([&] { k.LtoS(1, -1, 1); }), 5);
    EXPECT_EQ(ErrorOf([&] { k.CtoS(Currency::FromWhole(1), -1); }), 5);
    EXPECT_EQ(ErrorOf([&] { k.CtoS(Currency::FromWhole(1), -1, 1); }), 5);
}

} // namespace
