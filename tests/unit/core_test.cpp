/*
 * Exercises conversion between UTF-16 text and code page 932 or UTF-8, the reading and rounding of
 * numbers, formatting, and calendar dates. The code page tests first sweep whole ranges of
 * characters and byte pairs for round trips, then use small tables for single cases. The remaining
 * tests compare fixed inputs with expected results. Each test works on its own local data, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include "core/civil_date.h"
#include "core/cp932.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/numbers.h"

namespace {

using core::Text;

TEST(Cp932, EveryHeldCharacterSurvivesEncodeThenDecode) {
    size_t held = 0;
    // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the
    // loop.
    for (uint32_t u = 0; u < 0x10000; ++u) {
        const auto c = static_cast<char16_t>(u);
        if (!core::cp932::Holds(c)) {
            continue;
        }
        ++held;
        const std::string bytes = core::cp932::Encode(Text(1, c));
        // ByteWidth must agree with what Encode really writes, as callers may measure a text
        // without encoding it.
        ASSERT_EQ(bytes.size(), static_cast<size_t>(core::cp932::ByteWidth(c))) << u;
        // Code page 932 maps a few characters twice; the decoded character must encode to the
        // same bytes again, which is what a day file relies on.
        const Text back = core::cp932::Decode(bytes);
        ASSERT_EQ(back.size(), 1u) << u;
        EXPECT_EQ(core::cp932::Encode(back), bytes) << u;
    }
    // Keeps the sweep from passing emptily if Holds were to refuse nearly everything.
    EXPECT_GT(held, 7000u);
}

TEST(Cp932, EveryDoubleByteSequenceReadsBackAsTheSameCharacter) {
    // A day file written elsewhere is read and written again: every character a byte pair
    // names must come back as bytes that name the same character (NEC and IBM duplicates may
    // change their bytes, never their character).
    size_t characters = 0;
    size_t sameBytes = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const Text text = core::cp932::Decode(bytes);
            ASSERT_FALSE(text.empty()) << lead << " " << trail;
            // Two characters mean that the bytes were not read as a pair, and the mark stands for
            // an undefined one. The mark is the middle dot, so the pair that names this character
            // is passed over too.
            if (text.size() != 1 || text[0] == core::cp932::kInvalidByteMark) {
                continue;
            }
            ++characters;
            const std::string again = core::cp932::Encode(text);
            // A character that Encode could not find would come back as a single "?", so two bytes
            // show that it was found.
            ASSERT_EQ(again.size(), 2u) << lead << " " << trail;
            ASSERT_EQ(core::cp932::Decode(again), text) << lead << " " << trail;
            sameBytes += again == bytes;
        }
    }
    EXPECT_GT(characters, 7000u);
    // Allows for the duplicates: at most 799 pairs may come back as different bytes for the same
    // character.
    EXPECT_GT(sameBytes, characters - 800);
    for (int b = 0; b < 0x100; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const Text text = core::cp932::Decode(byte);
        ASSERT_EQ(text.size(), 1u) << b;
        // Alone, a byte is a character only in 0x00-0x7F or as half-width katakana in 0xA1-0xDF.
        // Lead bytes without a trail, and the bytes that are neither, decode to one mark each.
        const bool single = b < 0x80 || (b >= 0xA1 && b <= 0xDF);
        if (single) {
            EXPECT_EQ(core::cp932::Encode(text), byte) << b;
        } else {
            EXPECT_EQ(text[0], core::cp932::kInvalidByteMark) << b;
        }
    }
}

TEST(Cp932, WidthsAndCodes) {
    struct Row {
        const char* name;
        char16_t unit;
        int width;
        uint16_t code;
    };
    // The two trail_5c rows have a second byte equal to the ASCII backslash, so code that searches
    // encoded bytes for a backslash would cut these characters in half. A character the code page
    // lacks counts as the "?" that replaces it, with width 1.
    const Row rows[] = {
        {"ascii", u'A', 1, 0x41},
        {"nul", u'\0', 1, 0},
        {"backslash", u'\\', 1, 0x5C},
        {"halfwidth_ka", u'ｶ', 1, 0xB6},
        {"kanji", u'未', 2, 0x96A2},
        {"so_trail_5c", u'ソ', 2, 0x835C},
        {"hyou_trail_5c", u'表', 2, 0x955C},
        {"fullwidth_A", u'Ａ', 2, 0x8260},
        {"ideographic_space", u'\u3000', 2, 0x8140},
        {"missing_hangul", u'한', 1, '?'},
        {"lone_surrogate", u'\xD83D', 1, '?'},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(core::cp932::ByteWidth(r.unit), r.width) << r.name;
        EXPECT_EQ(core::cp932::CodeOf(r.unit), r.code) << r.name;
    }
    // 0x96A2 is 38562, which becomes -26974 when the same 16 bits are read as signed.
    EXPECT_LT(core::cp932::SignedCodeOf(u'未'), 0);
}

TEST(Cp932, DecodeNeverFails) {
    struct Row {
        const char* name;
        std::string bytes;
        Text text;
    };
    // A lead byte with an unusable trail turns into one mark and the trail is read afresh: 81 20
    // gives the mark and then a space. The NUL row passes its lengths explicitly, since a plain
    // literal would end at the NUL.
    const Row rows[] = {
        {"empty", "", u""},
        {"mixed", "A\x96\xa2\xb6", u"A未ｶ"},
        {"lone_lead_at_end", "A\x96", u"A・"},
        {"bad_trail", "\x81\x20Z", u"・ Z"},
        {"undefined_lead", "\xfd\xfeQ", u"・・Q"},
        {"nul_kept", std::string("a\0b", 3), Text(u"a\0b", 3)},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(core::cp932::Decode(r.bytes), r.text) << r.name;
    }
}

TEST(Cp932, EncodeReplacesMissingCharacters) {
    EXPECT_EQ(core::cp932::Encode(u"未登録"), "\x96\xa2\x93\x6f\x98\x5e");
    EXPECT_EQ(core::cp932::Encode(u"a한b"), "a?b");
    EXPECT_EQ(core::cp932::Encode(u"😀"), "??"); // each half of the pair on its own
}

TEST(Text, Utf8BothWays) {
    EXPECT_EQ(core::FromUtf8("A\xe6\x9c\xaa\xef\xbd\xb1"), u"A未ｱ");
    EXPECT_EQ(core::FromUtf8("\xf0\x9f\x98\x80"), u"😀");
    EXPECT_EQ(core::ToUtf8(u"A未ｱ😀"), "A\xe6\x9c\xaa\xef\xbd\xb1\xf0\x9f\x98\x80");
    // Broken sequences become U+FFFD, one per byte, and the next character survives.
    EXPECT_EQ(core::FromUtf8("\xe6\x9c"
                             "A"),
              u"\uFFFD\uFFFDA");
    // 0xC3 announces a second byte, but "(" cannot be one, so only 0xC3 is replaced and "(" is
    // kept.
    EXPECT_EQ(core::FromUtf8("\xc3("), u"\uFFFD(");
    EXPECT_EQ(core::FromUtf8("\xe6"), u"\uFFFD");
    // Half a surrogate pair has no UTF-8 form and is written as U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(core::ToUtf8(u"\xD83D"), "\xef\xbf\xbd");
}

TEST(Numbers, LenientReading) {
    struct Row {
        Text text;
        double value;
    };
    // The longest number at the start counts, after leading blanks: "1e2x" reads as 100 with its
    // exponent, and "abc" as 0.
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
    // Each text fails as a whole: there is nothing to read, something is left over, or a prefix or
    // sign has no digits after it.
    for (const Text& bad : {Text(u""), Text(u"12a"), Text(u"&H"), Text(u"&HG1"), Text(u"-")}) {
        try {
            core::StrictNumber(bad);
            // Reached only if the call above returned instead of throwing.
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
    // The divisor is rounded first as well, and 0.4 becomes 0.
    EXPECT_THROW(core::IntDiv(1, 0.4), core::RuntimeError);
    EXPECT_EQ(core::CheckInt16(32767), 32767);
    EXPECT_THROW(core::CheckInt16(32768), core::RuntimeError);
    EXPECT_THROW(core::CheckInt32(int64_t{1} << 31), core::RuntimeError);
    EXPECT_EQ(core::ToInt16(-32768.4), -32768);
    // The tie goes to the even neighbour 32768, which no longer fits in 16 bits.
    EXPECT_THROW(core::ToInt16(32767.5), core::RuntimeError);
}

TEST(Format, Templates) {
    EXPECT_EQ(core::FormatPlaces(u"20000123", u"@@@@/@@/@@"), u"2000/01/23");
    EXPECT_EQ(core::FormatPlaces(u"70701", u"@@/@@/@@"), u" 7/07/01");
    EXPECT_EQ(core::FormatPlaces(u"5", u"@@@"), u"  5");
    EXPECT_EQ(core::FormatPlaces(u"12345", u"@@@"), u"12345");
    // Surplus characters stay in front of the first place: 01 and 01 fill the last two groups, and
    // 123 is left for the first.
    EXPECT_EQ(core::FormatPlaces(u"1230101", u"@@/@@/@@"), u"123/01/01");
    EXPECT_EQ(core::FormatPlaces(u"", u""), u"");
    EXPECT_EQ(core::FormatZeros(5, 2), u"05");
    // The width counts digits only, so the sign comes on top of the three.
    EXPECT_EQ(core::FormatZeros(-5, 3), u"-005");
    EXPECT_EQ(core::FormatZeros(123, 2), u"123");
    // The magnitude of INT64_MIN does not fit in int64_t, so negating it first would overflow.
    EXPECT_EQ(core::FormatZeros(INT64_MIN, 0), u"-9223372036854775808");
    EXPECT_EQ(core::CurrencyText(125000), u"12.5");
    EXPECT_EQ(core::CurrencyText(-4000), u"-0.4");
    EXPECT_EQ(core::CurrencyText(123456), u"12.3456");
}

TEST(CivilDate, ArithmeticAndWeekdays) {
    EXPECT_EQ(core::AddDays({2026, 12, 30}, 3), (core::Date{2027, 1, 2}));
    EXPECT_EQ(core::AddDays({2000, 2, 28}, 1), (core::Date{2000, 2, 29}));
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, unlike 2000 above.
    EXPECT_EQ(core::AddDays({1900, 2, 28}, 1), (core::Date{1900, 3, 1}));
    EXPECT_EQ(core::AddDays({2000, 3, 1}, -1), (core::Date{2000, 2, 29}));
    // Days count from 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(core::Weekday({2000, 1, 23}), 1); // Sunday
    EXPECT_EQ(core::Weekday({1999, 12, 31}), 6);
    EXPECT_EQ(core::Weekday({2000, 1, 22}), 7);
    EXPECT_TRUE(core::IsLeapYear(2000));
    EXPECT_FALSE(core::IsLeapYear(1900));
    EXPECT_TRUE(core::IsLeapYear(2028));
    EXPECT_EQ(core::DateText({2000, 1, 5}), u"2000/01/05");
}

} // namespace
