/*
 * Checks the text formatting helpers against fixed examples: characters laid into @ places,
 * integers padded with zeros, and amounts held as ten-thousandths.
 */
#include <gtest/gtest.h>

#include "core/format.h"

namespace {

using core::Text;

TEST(Format, Templates) {
    EXPECT_EQ(core::FormatPlaces(u"20000123", u"@@@@/@@/@@"), u"2000/01/23");
    // Places fill from the right: five digits for six places leave a space in the first.
    EXPECT_EQ(core::FormatPlaces(u"70701", u"@@/@@/@@"), u" 7/07/01");
    EXPECT_EQ(core::FormatPlaces(u"5", u"@@@"), u"  5");
    EXPECT_EQ(core::FormatPlaces(u"12345", u"@@@"), u"12345");
    EXPECT_EQ(core::FormatPlaces(u"1230101", u"@@/@@/@@"), u"123/01/01");
    EXPECT_EQ(core::FormatPlaces(u"", u""), u"");
    EXPECT_EQ(core::FormatZeros(5, 2), u"05");
    EXPECT_EQ(core::FormatZeros(-5, 3), u"-005");
    EXPECT_EQ(core::FormatZeros(123, 2), u"123");
    EXPECT_EQ(core::FormatZeros(INT64_MIN, 0), u"-9223372036854775808");
    EXPECT_EQ(core::CurrencyText(125000), u"12.5");
    // -4000 / 10000 is -0.4, with trailing zeros dropped.
    EXPECT_EQ(core::CurrencyText(-4000), u"-0.4");
    EXPECT_EQ(core::CurrencyText(123456), u"12.3456");
}

} // namespace
