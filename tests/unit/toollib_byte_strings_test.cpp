/*
 * Checks length, cuts and the double-byte test on UTF-16 text measured in Shift-JIS bytes. The
 * cuts work on whole characters, so a result can be a byte longer than asked for. Counts are
 * limited to 32,767: going past that raises error 6, and the tests sit right at this edge.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "tests/support/error_of.h"
#include "toollib/kespar_cmd.h"

namespace {

using core::Text;

using testing_support::ErrorOf;

std::string U8(const Text& t) {
    return core::ToUtf8(t);
}

TEST(ByteLen, CountsShiftJisBytes) {
    toollib::KesparCmd k;
    struct Row {
        const char* name;
        Text text;
        int16_t bytes;
    };
    // A character the code page lacks counts as one byte. The emoji is two UTF-16 units, each
    // lacking on its own, hence 2.
    const Row rows[] = {
        {"empty", u"", 0},
        {"ascii", u"ABC", 3},
        {"halfwidth_katakana", u"ｱｲｳｴｵ", 5},
        {"placeholder", u"未登録", 6},
        {"mixed", u"A未", 3},
        {"nul_and_control", Text(u"a\0\r", 3), 3},
        {"fullwidth_latin_and_space", u"Ａ\u3000", 4},
        {"trail_byte_5c", u"ソ表", 4},
        {"missing_from_code_page", u"한", 1},
        {"surrogate_pair_halves", u"😀", 2},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(k.ByteLen(r.text), r.bytes) << r.name;
    }
}

// 16,384 double-byte characters make 32,768 bytes, one too many; 16,383 of them and one ASCII
// letter make exactly 32,767.
TEST(ByteLen, OverflowPast32767) {
    toollib::KesparCmd k;
    EXPECT_EQ(k.ByteLen(Text(32767, u'a')), 32767);
    EXPECT_EQ(ErrorOf([&] { k.ByteLen(Text(32768, u'a')); }), 6);
    // Few enough characters, too many bytes.
    EXPECT_EQ(ErrorOf([&] { k.ByteLen(Text(16384, u'未')); }), 6);
    EXPECT_EQ(k.ByteLen(Text(16383, u'未') + u"a"), 32767);
}

TEST(ByteCuts, LeftRightMidOfMixedText) {
    toollib::KesparCmd k;
    const Text t = u"A未B"; // A byte 1, 未 bytes 2 and 3, B byte 4
    struct Row {
        const char* name;
        Text got, want;
    };
    // A cut inside a character takes all of it: ByteLeft(t, 2) has 1 byte after A, still short of
    // 2, so it adds 未 and returns 3 bytes. ByteMid from byte 3, the second half of 未, also starts
    // with 未. A start below 1 counts as 1, and a negative count means up to the end.
    const Row rows[] = {
        {"left_straddle", k.ByteLeft(t, 2), u"A未"},
        {"left_exact", k.ByteLeft(t, 3), u"A未"},
        {"left_one", k.ByteLeft(t, 1), u"A"},
        {"left_zero", k.ByteLeft(t, 0), u""},
        {"left_negative", k.ByteLeft(t, -5), u""},
        {"left_beyond", k.ByteLeft(t, 10), t},
        {"left_empty", k.ByteLeft(u"", 3), u""},
        {"right_one", k.ByteRight(t, 1), u"B"},
        {"right_straddle", k.ByteRight(t, 2), u"未B"},
        {"right_exact", k.ByteRight(t, 3), u"未B"},
        {"right_all", k.ByteRight(t, 4), t},
        {"right_beyond", k.ByteRight(t, 99), t},
        {"right_zero", k.ByteRight(t, 0), u""},
        {"mid_lead_byte", k.ByteMid(t, 2), u"未B"},
        {"mid_trail_byte", k.ByteMid(t, 3), u"未B"},
        {"mid_last", k.ByteMid(t, 4), u"B"},
        {"mid_beyond", k.ByteMid(t, 5), u""},
        {"mid_zero_start", k.ByteMid(t, 0, 1), u"A"},
        {"mid_negative_start", k.ByteMid(t, -3), t},
        {"mid_one_byte_of_kanji", k.ByteMid(t, 2, 1), u"未"},
        {"mid_two_bytes", k.ByteMid(t, 1, 2), u"A未"},
        {"mid_negative_count", k.ByteMid(t, 1, -1), t},
        {"mid_empty", k.ByteMid(u"", 1, 1), u""},
        {"halfwidth_kana", k.ByteLeft(u"ｶﾀｶﾅ", 2), u"ｶﾀ"},
        {"missing_char_one_byte", k.ByteLeft(u"한한한", 2), u"한한"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.got, r.want) << r.name << ": " << U8(r.got);
    }
}

TEST(ByteCuts, OverflowRules) {
    toollib::KesparCmd k;
    const Text tooLong(32768, u'a');
    // A count of 0 or less returns before the text is looked at.
    EXPECT_EQ(k.ByteLeft(tooLong, 0), u"");
    EXPECT_EQ(k.ByteRight(tooLong, -1), u"");
    // One byte would do, yet 32,768 characters already raise; the kanji text below has 40,000
    // bytes but only 20,000 characters and can be cut.
    EXPECT_EQ(ErrorOf([&] { k.ByteLeft(tooLong, 1); }), 6);
    EXPECT_EQ(ErrorOf([&] { k.ByteRight(tooLong, 1); }), 6);
    EXPECT_EQ(ErrorOf([&] { k.ByteMid(tooLong, 1); }), 6);
    // A double-byte character straddling byte 32,767 takes the running count to 32,768.
    const Text kanji(20000, u'未');
    // The leading letter makes the count odd: 1 + 2 × 16,383 is exactly 32,767, so the cut ends
    // there without overflow.
    EXPECT_EQ(ErrorOf([&] { k.ByteLeft(u"a" + kanji, 32767); }), 0);
    EXPECT_EQ(ErrorOf([&] { k.ByteLeft(kanji, 32767); }), 6);
    EXPECT_EQ(k.ByteLeft(kanji, 32766).size(), 16383u);
    // The start search runs past 32,767 bytes when the start lies beyond them.
    EXPECT_EQ(ErrorOf([&] { k.ByteMid(kanji, 32767); }), 6);
    EXPECT_EQ(k.ByteMid(kanji, 32766, 2), u"未");
    // Counted from the end, four bytes are reached at once, so the text's 40,000 bytes do not
    // matter.
    EXPECT_EQ(k.ByteRight(kanji, 4), u"未未");
}

// Only the first character decides, by its byte count and not by its look: 한 is wide but lacks a
// code, so it is false.
TEST(IsKanji, FirstCharacterIsDoubleByte) {
    toollib::KesparCmd k;
    struct Row {
        Text text;
        bool want;
    };
    const Row rows[] = {{u"漢字", true}, {u"あa", true},         {u"ア", true}, {u"Ａ", true},
                        {u"a漢", false}, {u"ｱ", false},          {u"1", false}, {u"한", false},
                        {u"ソ", true},   {Text(1, u'\0'), false}};
    for (const Row& r : rows) {
        EXPECT_EQ(k.IsKanji(r.text), r.want) << U8(r.text);
    }
    // A text holding one zero character is valid, but an empty one has no first character and
    // raises error 5.
    EXPECT_EQ(ErrorOf([&] { k.IsKanji(u""); }), 5);
}

} // namespace
