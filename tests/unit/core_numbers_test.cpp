/*
 * Pins down how text and doubles become numbers: a lenient reader that takes the number a text
 * starts with, a strict one that wants the whole text to be a number, and rounding, integer
 * division and range checks that throw RuntimeError on values they cannot take.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/numbers.h"

namespace {

using core::Text;

TEST(Numbers, LenientReading) {
    struct Row {
        Text text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number. A text that does not
    // start with one gives 0, and a full-width digit does not count as a digit.
    const Row rows[] = {{u"1月", 1},    {u"", 0},      {u"  12日", 12}, {u"-2.5x", -2.5},
                        {u"abc", 0},    {u"+7", 7},    {u".5", 0.5},    {u"３", 0},
                        {u"1e2x", 100}, {u"\t 31", 31}};
    for (const Row& r : rows) {
        EXPECT_EQ(core::LenientNumber(r.text), r.value) << core::ToUtf8(r.text);
    }
}

TEST(Numbers, StrictReading) {
    EXPECT_EQ(core::StrictNumber(u" 42 "), 42);
    EXPECT_EQ(core::StrictNumber(u"&HA4"), 0xA4);
    EXPECT_EQ(core::StrictNumber(u"&hff"), 255);
    EXPECT_EQ(core::StrictNumber(u"-1.5"), -1.5);
    for (const Text& bad : {Text(u""), Text(u"12a"), Text(u"&H"), Text(u"&HG1"), Text(u"-")}) {
        try {
            core::StrictNumber(bad);
            ADD_FAILURE() << core::ToUtf8(bad);
        } catch (const core::RuntimeError& e) {
            EXPECT_EQ(e.Number(), 13) << core::ToUtf8(bad);
        }
    }
}

TEST(Numbers, RoundingAndIntegerDivision) {
    EXPECT_EQ(core::RoundHalfEven(2.5), 2);
    EXPECT_EQ(core::RoundHalfEven(3.5), 4);
    EXPECT_EQ(core::RoundHalfEven(-2.5), -2);
    EXPECT_EQ(core::RoundHalfAway(-2.5), -3);
    EXPECT_EQ(core::IntDiv(1575, 2), 787);  // 787.5 truncated
    EXPECT_EQ(core::IntDiv(7695, 15), 513); // the tray's left button
    EXPECT_EQ(core::IntDiv(2.5, 1), 2);     // the operand rounds to even first
    EXPECT_EQ(core::IntDiv(-7, 2), -3);     // truncation towards zero
    // 0.4 rounds to 0 before the division, so this divides by zero.
    EXPECT_THROW(core::IntDiv(1, 0.4), core::RuntimeError);
    EXPECT_EQ(core::CheckInt16(32767), 32767);
    EXPECT_THROW(core::CheckInt16(32768), core::RuntimeError);
    EXPECT_THROW(core::CheckInt32(int64_t{1} << 31), core::RuntimeError);
    EXPECT_EQ(core::ToInt16(-32768.4), -32768);
    // 32767.5 rounds to 32768, one past the range, while -32768.4 rounds back to the lowest value.
    EXPECT_THROW(core::ToInt16(32767.5), core::RuntimeError);
}

} // namespace
